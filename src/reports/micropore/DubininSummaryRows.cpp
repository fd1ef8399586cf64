// What the Dubinin kind gives the summary page and the control charts.
#include "reports/framework/SummaryRows.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/SurfaceArea.h"

void CDubininReportType::AddSummaryRows(CSummaryRows& rows)
{
    // The switches are read up front, so Calculates, the last test, is reached only in the Dubinin
    // section and with at least one row wanted.
    const bool bDRArea = rows.IsOn(SI_DR_AREA);
    const bool bDRVolume = rows.IsOn(SI_DR_VOLUME);
    const bool bDAArea = rows.IsOn(SI_DA_AREA);
    const bool bDAVolume = rows.IsOn(SI_DA_VOLUME);
    if (rows.GetSection() != SUMMARY_DUBININ || !(bDRArea || bDRVolume || bDAArea || bDAVolume) ||
        !rows.Calculates(*this))
        return;
    // Each method's table follows its output word.
    if (GetOutputWord(1) != 0 && (bDRArea || bDRVolume)) {
        // The table opens only once a row is certain to follow, so a method with both items off
        // leaves no empty table.
        rows.OpenTable(7657);
        if (bDRArea)
            rows.AddValueRow(7534, DSurfaceArea(GetRadushkevichAreaValue()));
        if (bDRVolume)
            rows.AddValueRow(7535, DMonolayerCapacity(GetRadushkevichVolumeValue()));
    }
    if (GetOutputWord(0) != 0 && (bDAArea || bDAVolume)) {
        rows.OpenTable(7660);
        if (bDAArea)
            rows.AddValueRow(7534, DSurfaceArea(GetAstakhovAreaValue()));
        if (bDAVolume)
            rows.AddValueRow(7536, DPoreVolume(GetAstakhovVolumeValue()));
    }
}

std::optional<double> CDubininReportType::GetChartValue(EKindValue which, GADList& /*dataSets*/)
{
    const bool bFirst = which == EKindValue::DAArea || which == EKindValue::DAVolume;
    const bool bSecond = which == EKindValue::DRArea || which == EKindValue::DRVolume;
    if (!bFirst && !bSecond)
        return std::nullopt;
    // An empty optional keeps "no value" apart from 0, which the value getters return without a
    // result. With output word 1 at 0, DRArea gives nothing even when the sample has a result.
    if (GetOutputWord(bFirst ? 0 : 1) == 0 || GetResult(0) == nullptr)
        return std::nullopt;
    switch (which) {
    case EKindValue::DAArea: return GetAstakhovAreaValue();
    case EKindValue::DAVolume: return GetAstakhovVolumeValue();
    case EKindValue::DRArea: return GetRadushkevichAreaValue();
    // Only DRVolume gets here: the other three have their cases and anything else has already
    // left.
    default: return GetRadushkevichVolumeValue();
    }
}
