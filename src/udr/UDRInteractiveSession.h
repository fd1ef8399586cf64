#pragma once
// What the interactive editor of a user-defined report slot does without
// its windows: while a session lives the report type is in interactive mode
// with only this slot selected; the slot's script runs alone and its results
// decide the panes (the first two graphs, the first summary's first
// section) and the notes shown where a pane has nothing (string 10324 for a
// missing graph, 10325 for a missing summary). Ending the session clears
// the slot's selection and the interactive mode.
#include <array>

#include "core/Str.h"
#include "platform/Types.h"

class CUserDefReportType;
class GADList;
struct SUDRGraph;
struct SUDRSummary;

inline constexpr UINT kUDRNoGraphNoteId = 10324;
inline constexpr UINT kUDRNoSummaryNoteId = 10325;

struct SUDRInteractiveLayout {
    bool graphPane0 = false;  // the slot's first graph in pane 0
    bool graphPane2 = false;  // its second graph in pane 2
    bool tablePane = false;   // the first summary's first section at position 1
    CStr tableTitle;
    std::array<UINT, 3> notes{}; // note n's text id, 0 for no note
};

class CUDRInteractiveSession {
public:
    // Nothing is selected or run for a slot outside 0 to 4.
    CUDRInteractiveSession(CUserDefReportType& type, GADList& dataSets, int nSlot);
    ~CUDRInteractiveSession();
    CUDRInteractiveSession(const CUDRInteractiveSession&) = delete;
    CUDRInteractiveSession& operator=(const CUDRInteractiveSession&) = delete;

    // Runs the slot's script again and works out the panes.
    void Recalculate();
    const SUDRInteractiveLayout& GetLayout() const { return m_layout; }
    // The slot's n-th graph (0 or 1) and first summary, or null.
    const SUDRGraph* GetGraph(int n) const;
    const SUDRSummary* GetSummary() const;
    // Sets the slot's range (the dragged one) and recalculates.
    void ApplyRange(double dLow, double dHigh);

private:
    CUserDefReportType& m_type;
    GADList& m_dataSets;
    int m_nSlot;
    SUDRInteractiveLayout m_layout;
};
