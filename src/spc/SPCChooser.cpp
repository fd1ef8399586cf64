/*
 * Maps chooser positions to variable ids and keeps the ticks in two copies. Dialog edits touch the
 * working copy, and Commit alone moves them to the saved copy and the variable list. The option
 * checks return the first error found, or 0.
 */
#include "spc/SPCChooser.h"

#include "spc/SPCReport.h"

// The two exceptions must mirror those in SPCChooserPosition, or an id would not lead back to its
// position.
short SPCChooserId(int position)
{
    if (position < 0 || position >= kSPCChooserPositions)
        return 0;
    if (position == 34)
        return 135;
    if (position == 35)
        return 134;
    return static_cast<short>(kSPCFirstId + position);
}

int SPCChooserPosition(short id)
{
    if (id < kSPCFirstId || id > kSPCLastId)
        return -1;
    if (id == 135)
        return 34;
    if (id == 134)
        return 35;
    return id - kSPCFirstId;
}

CSPCChooserTicks::CSPCChooserTicks(const CBaseSPCVarList& list)
{
    for (int p = 0; p < kSPCChooserPositions; ++p)
        m_Saved[static_cast<std::size_t>(p)] = list.Find(SPCChooserId(p)) != -1 ? 1 : 0;
    m_Working = m_Saved;
}

// Positions 43 to 45 belong to the user parameters. The list keeps the variable until Commit.
void CSPCChooserTicks::OmitUserParameter(int index)
{
    if (index >= 0 && index < 3)
        m_Working[static_cast<std::size_t>(43 + index)] = 0;
}

// The list is rebuilt from nothing, so parameters its variables had before are replaced by `first`
// and 0.
void CSPCChooserTicks::Commit(CBaseSPCVarList& list, double first)
{
    m_Saved = m_Working;
    list.ClearList();
    for (int p = 0; p < kSPCChooserPositions; ++p)
        if (m_Saved[static_cast<std::size_t>(p)] != 0)
            list.AddVariable(CRirOveSPCVariable(SPCChooserId(p), first, 0.0));
}

namespace {

bool HasSamples(CSPCReport& report)
{
    return report.GetSampleList().GetAllSamples() || !report.GetSampleList().GetFiles().empty();
}

} // namespace

UINT CheckSPCControlOptions(CSPCControl& report)
{
    bool anyVariable = false;
    for (int g = 0; g < CSPCControl::kGraphCount; ++g)
        anyVariable = anyVariable || report.GetGraph(g).HasVariable();
    if (!anyVariable)
        return kSPCErrorNoVariable;
    if (!HasSamples(report))
        return kSPCErrorNoSample;
    return 0;
}

UINT CheckSPCRegressionOptions(CSPCRegression& report, const std::array<int, 4>& selected)
{
    if (selected[0] == 0)
        return kSPCErrorNoVariable;
    if (selected[1] == 0 && selected[2] == 0 && selected[3] == 0)
        return kSPCErrorNoVariable;
    if (!HasSamples(report))
        return kSPCErrorNoSample;
    return 0;
}
