/*
 * Passes an interactive editor's questions and changes on to the objects that hold the answers:
 * the report type for the range and the switches, the first data set for the point flags, and the
 * type's parent for the sample's report options. It keeps no setting of its own, only references,
 * so both the type and the list must outlive it. Where there is no data set or no report options,
 * the methods return a default or do nothing.
 */
#include "reports/surface/editors/ReportInteractiveTarget.h"

#include "analysiscond/AnalysisCondValues.h"
#include "collecteddata/ShortArray.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"

WORD CReportTypeTarget::GetReportCode() const { return m_type.GetReportCode(); }

std::size_t CReportTypeTarget::GetDataSetCount() const { return m_dataSets.GetCount(); }

void CReportTypeTarget::GetPressureRange(double& dLow, double& dHigh) const
{
    dLow = m_type.GetPressureRange().GetLow();
    dHigh = m_type.GetPressureRange().GetHigh();
}

void CReportTypeTarget::SetPressureRange(double dLow, double dHigh, bool bRelative)
{
    m_type.GetPressureRange().Set(dLow, dHigh, bRelative ? 1 : 0);
}

// Reads the flags kept under this report's code for one branch. The list is cleared first, so
// without a data set the caller gets an empty list and not its old contents.
void CReportTypeTarget::GetPointFlags(bool bAdsorption, std::vector<std::uint16_t>& flags) const
{
    flags.clear();
    const GAD* pSet = m_dataSets.GetCount() > 0 ? m_dataSets.GetAt(0) : nullptr;
    if (pSet == nullptr)
        return;
    ShortArray marks;
    pSet->GetPointFlags(bAdsorption, m_type.GetReportCode(), marks);
    for (DWORD i = 0; i < marks.GetCount(); ++i)
        flags.push_back(static_cast<std::uint16_t>(marks[i]));
}

void CReportTypeTarget::SetPointFlags(bool bAdsorption, const std::vector<std::uint16_t>& flags)
{
    GAD* pSet = m_dataSets.GetCount() > 0 ? m_dataSets.GetAt(0) : nullptr;
    // An empty list leaves the stored flags as they are, so passing one does not clear them.
    if (pSet == nullptr || flags.empty())
        return;
    ShortArray marks(static_cast<DWORD>(flags.size()));
    for (std::size_t i = 0; i < flags.size(); ++i)
        marks[static_cast<DWORD>(i)] = static_cast<short>(flags[i]);
    pSet->SetPointFlags(bAdsorption, m_type.GetReportCode(), marks);
}

double CReportTypeTarget::ToDisplayPressure(double dStored) const { return DPressureAbs(dStored).GetDisplayValue(); }

// The reverse of ToDisplayPressure: SetValue takes the number in the user's unit and GetValue
// gives it back as stored.
double CReportTypeTarget::FromDisplayPressure(double dShown) const
{
    DPressureAbs value;
    value.SetValue(dShown);
    return value.GetValue();
}

bool CReportTypeTarget::GetShowOverlays() const { return m_type.GetInteractiveOverlays() != 0; }

void CReportTypeTarget::SetShowOverlays(bool bOn) { m_type.SetInteractiveOverlays(bOn ? 1 : 0); }

bool CReportTypeTarget::GetShowImportedData() const { return m_type.GetShowImported() != 0; }

void CReportTypeTarget::SetShowImportedData(bool bOn) { m_type.SetShowImported(bOn ? 1 : 0); }

void CReportTypeTarget::SetInteractiveMode(bool bOn) { m_type.SetOverlayFlag(bOn ? 1 : 0); }

// Null when the type has no parent or its parent is not a CReportOptionsBase, so callers have to
// test the result.
CReportOptionsBase* CReportTypeTarget::GetOptions() const
{
    return dynamic_cast<CReportOptionsBase*>(m_type.GetParent());
}

bool CReportTypeTarget::IsReportSelected() const
{
    const CReportOptionsBase* pOptions = GetOptions();
    // A type without report options counts as selected, and SetReportSelected then changes
    // nothing.
    return pOptions == nullptr || pOptions->IsReportCodeSelected(m_type.GetReportCode());
}

void CReportTypeTarget::SetReportSelected(bool bSelected)
{
    CReportOptionsBase* pOptions = GetOptions();
    if (pOptions == nullptr)
        return;
    if (bSelected)
        pOptions->SelectReport(m_type.GetReportCode());
    else
        pOptions->DeselectReport(m_type.GetReportCode());
}

bool CReportTypeTarget::HasOverlayFiles() const
{
    const CReportOptionsBase* pOptions = GetOptions();
    return pOptions != nullptr && !pOptions->AreOverlaysEmpty();
}

bool CReportTypeTarget::SelectOverlayFiles()
{
    CReportOptionsBase* pOptions = GetOptions();
    return pOptions != nullptr && pOptions->ChooseOverlayFiles() != 0;
}

std::size_t CReportTypeTarget::GetImportedCount() const
{
    // Imported pore data is reached through CReportOptionsSubset. With other options, or none, the
    // cast gives null, the count is 0 and PasteImportedData returns false.
    const auto* pOptions = dynamic_cast<const CReportOptionsSubset*>(GetOptions());
    return pOptions != nullptr ? pOptions->GetImportedPoreData().GetCount() : 0;
}

bool CReportTypeTarget::PasteImportedData()
{
    auto* pOptions = dynamic_cast<CReportOptionsSubset*>(GetOptions());
    return pOptions != nullptr && pOptions->GetImportedPoreData().PasteFromClipboard(nullptr);
}

void CReportTypeTarget::DrawIsotherm(CReportModel& model, CReportGraphData& graph, bool bAdsorption, bool bRelative,
                                     bool bOverlays)
{
    m_type.BuildIsothermPane(model, graph, m_dataSets, bAdsorption, bRelative, bOverlays);
}
