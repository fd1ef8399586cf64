// What the DFT kinds give the summary page and the control charts.
#include "reports/dft/DFTReportType.h"
#include "reports/framework/SummaryRows.h"

namespace {

// The summary section and item word of a DFT kind; false for another code.
bool DFTSummarySlot(WORD nCode, ESummarySection& section, ESummaryItem& item)
{
    switch (nCode) {
    case RC_DFT_PORE_SIZE: section = SUMMARY_DFT_PORE_SIZE; item = SI_DFT_PORE_SIZE; return true;
    case RC_DFT_SURFACE_ENERGY: section = SUMMARY_DFT_SURFACE_ENERGY; item = SI_DFT_SURFACE_ENERGY; return true;
    case RC_DFT_DUAL_MODEL: section = SUMMARY_DFT_DUAL_MODEL; item = SI_DFT_DUAL_MODEL; return true;
    default: return false;
    }
}

} // namespace

void CDFTReportType::AddSummaryRows(CSummaryRows& rows)
{
    ESummarySection section = SUMMARY_DFT_PORE_SIZE;
    ESummaryItem item = SI_DFT_PORE_SIZE;
    if (!DFTSummarySlot(GetReportCode(), section, item) || rows.GetSection() != section || !rows.IsOn(item) ||
        !rows.Calculates(*this) || !HasPrimaryResult())
        return;
    CReportDataItemBase* pAfter = rows.GetLast();
    rows.AddBlock(AddSummaryBlock(rows.GetPage(), rows.GetModel(), pAfter));
}

std::optional<double> CDFTReportType::GetChartValue(EKindValue which, GADList& /*dataSets*/)
{
    switch (which) {
    case EKindValue::DFTArea: return GetCumulativeArea();
    case EKindValue::DFTVolume: return GetTotalPoreVolume();
    default: return std::nullopt;
    }
}

bool CDFTReportType::HasChartResult() const { return HasPrimaryResult() && GetResult(0) != nullptr; }
