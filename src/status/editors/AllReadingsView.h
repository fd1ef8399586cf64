#pragma once
// The all-readings views: a form that lists an instrument's raw readings as
// they arrive with every status reply, two readings per line with the unit
// of each line, from a table of line descriptors.
//
// CAllReadingsView shows any such table; CAllReadingsViewHxxx is the
// analyzer's form (template 14040): its seven lines read single floats of
// the status reply, the manifold temperature at 4 and 32 and six pressures
// at 8 to 28 and 40 to 60 (the last of each group from the 10 mmHg
// transducer, whose line stays hidden for the life of a view made while
// the unit has no such transducer). Label 1602 names the saturation
// pressure in the user's pressure symbols.
//
// Readings are kept in internal units and formatted in the user's active
// units when they arrive and after a change of units. A reading whose bytes
// lie beyond the reply keeps its previous value.
#include <map>
#include <memory>
#include <vector>

#include "core/BaseUnits.h"
#include "core/Formatter.h"
#include "status/StatusSrc.h"
#include "ui/ZVFormView.h"

class CInstConfigHalden;
class CZVStaticField;

// One line of readings.
struct SReadingLineDesc {
    WORD nFirstControl;          // the first reading's static; the line's key
    WORD nSecondControl;         // 0: no second reading
    DWORD nUnitControl;          // 0: no unit text
    DWORD nFirstOffset;          // byte offsets of the single floats in the reply
    DWORD nSecondOffset;
    TFormatter<double>* pFormatter;
    WORD nUnitString;            // shown instead of the formatter's unit text; 0 none
};

class CAllReadingsView : public CZVFormView, public CBaseUnitsNotify {
public:
    struct SLine {
        CZVStaticField* pFirst = nullptr;
        CZVStaticField* pSecond = nullptr;
        CZVStaticField* pUnit = nullptr;
        double first = 0.0;
        double second = 0.0;
        TFormatter<double>* pFormatter = nullptr;
        WORD nUnitString = 0;
    };

    CAllReadingsView(CWnd* pParent, UINT nTemplateId, const CRect& rect = CRect());
    ~CAllReadingsView() override;

    // Creates and registers the fields of every line, attaches them and
    // shows the window.
    void BuildLines(const std::vector<SReadingLineDesc>& table);
    // Takes each line's readings from the reply, then ShowReadings.
    void TakeReadings(const BYTE* pReply, DWORD nSize, const std::vector<SReadingLineDesc>& table);
    void ShowReadings();

    const std::map<WORD, SLine>& GetLines() const { return m_Lines; }

    void OnUnitChanged(CUnitsType type, short nUnit) override;
    void OnUnitsApplied() override;

private:
    static CStr Format(const TFormatter<double>* pFormatter, double value);

    std::map<WORD, SLine> m_Lines;
};

class CAllReadingsViewHxxx : public CAllReadingsView {
public:
    static constexpr UINT IDD_ALL_READINGS = 14040;
    static constexpr UINT IDC_PO_LABEL = 1602;
    static constexpr UINT IDC_10MMHG_LABEL = 1603;
    static constexpr WORD IDS_PO_SYMBOL_38 = 3367;
    static constexpr WORD IDS_PO_SYMBOL_39 = 3371;

    // The analyzer's table, made on first use and shared by every view.
    static const std::vector<SReadingLineDesc>& AnalyzerLines();

    CAllReadingsViewHxxx(CWnd* pParent, CStatusSrc* pSource, const std::shared_ptr<CInstConfigHalden>& pConfig,
                         const CRect& rect = CRect());
    ~CAllReadingsViewHxxx() override;

    int GetPreferredWidth() override;
    int GetPreferredHeight() override;

private:
    // The view's status sink: every status reply goes to TakeReadings.
    class CSink : public CStatusSnk {
    public:
        CSink(CStatusSrc* pSource, CAllReadingsViewHxxx* pView);
        ~CSink() override;
        void OnStatusBlock(const BYTE* pReply, DWORD nSize) override;

    private:
        CAllReadingsViewHxxx* m_pView;
    };

    CSink m_Sink;
};
