#pragma once
// The logic behind the process-control dialogs: the ticks of the variable
// chooser (57 positions, check boxes 1800 + position; 135 stands before
// 134) and the checks of the report option dialogs before they close.
#include <array>

#include "platform/Types.h"

class CBaseSPCVarList;
class CSPCControl;
class CSPCRegression;

inline constexpr int kSPCChooserPositions = 57;
inline constexpr UINT kSPCChooserFirstControl = 1800;
inline constexpr UINT kSPCErrorNoVariable = 5023;
inline constexpr UINT kSPCErrorNoSample = 5024;

// The variable id at a chooser position, and the position of an id (-1
// outside the catalogue).
short SPCChooserId(int position);
int SPCChooserPosition(short id);

class CSPCChooserTicks {
public:
    // Position p is ticked when the list holds its id.
    explicit CSPCChooserTicks(const CBaseSPCVarList& list);

    WORD& Working(int position) { return m_Working[static_cast<std::size_t>(position)]; }
    WORD Saved(int position) const { return m_Saved[static_cast<std::size_t>(position)]; }
    // A user parameter marked to be omitted (index 0 to 2) is unticked;
    // its box is hidden.
    void OmitUserParameter(int index);
    // OK: the saved ticks take the working ones, and the list becomes the
    // empty variable followed by a variable (first parameter `first`,
    // second 0) per ticked position, in position order.
    void Commit(CBaseSPCVarList& list, double first);

private:
    std::array<WORD, kSPCChooserPositions> m_Saved{};
    std::array<WORD, kSPCChooserPositions> m_Working{};
};

// The check of the control-chart dialog's OK: 0 to close, else the message
// (no graph with a variable, then no sample to report on).
UINT CheckSPCControlOptions(CSPCControl& report);
// The check of the regression dialog's OK over the four selected list
// indexes (0 = none): no independent or no dependent variable, then no
// sample.
UINT CheckSPCRegressionOptions(CSPCRegression& report, const std::array<int, 4>& selected);
