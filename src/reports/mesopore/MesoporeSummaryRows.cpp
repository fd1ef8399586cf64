// What the pore-size kinds (BJH and Dollimore-Heal, Horvath-Kawazoe, MP)
// give the summary page, its checks and the control charts.
#include <array>
#include <cmath>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "reports/framework/SummaryRows.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/mesopore/MPMethodReportType.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/SurfaceArea.h"
#include "reports/model/Thickness.h"

namespace {

// The summary rows of one BJH or Dollimore-Heal kind.
struct SPoreSummaryRows {
    WORD nCode;
    UINT nAreaTitle;
    ESummaryItem eArea;
    bool bAreaPrintf;     // the area with three decimals, whatever its format
    bool bOwnUnits;       // the range in the limits' own units
    UINT nVolumeTitle;
    ESummaryItem eVolume;
    UINT nWidthLabel;
    ESummaryItem eWidth;
};

// Rows are found by code, so their order is free, but the ids and summary items within a row must
// belong to the same kind.
constexpr std::array<SPoreSummaryRows, 4> kPoreSummaryRows{{
    {RC_BJH_ADS, 7505, SI_BJH_ADS_AREA, true, false, 7517, SI_BJH_ADS_VOLUME, 7530, SI_BJH_ADS_WIDTH},
    {RC_BJH_DES, 7506, SI_BJH_DES_AREA, false, false, 7518, SI_BJH_DES_VOLUME, 7531, SI_BJH_DES_WIDTH},
    {RC_DH_ADS, 7508, SI_DH_ADS_AREA, true, true, 7519, SI_DH_ADS_VOLUME, 7538, SI_DH_ADS_WIDTH},
    {RC_DH_DES, 7509, SI_DH_DES_AREA, false, true, 7520, SI_DH_DES_VOLUME, 7539, SI_DH_DES_WIDTH},
}};

// Gives null for a code outside the four kinds, and AddSummaryRows then adds nothing.
const SPoreSummaryRows* PoreSummaryRowsOf(WORD nCode)
{
    for (const SPoreSummaryRows& rows : kPoreSummaryRows)
        if (rows.nCode == nCode)
            return &rows;
    return nullptr;
}

// Area, volume or average width of a BJH or Dollimore-Heal kind's last calculation.
std::optional<double> PoreValue(CBJHBaseReportType& type, EKindValue which)
{
    // Reads the stored values without calculating, so callers must first make sure there is a
    // result. Value kinds of other reports give an empty optional.
    switch (which) {
    case EKindValue::PoreArea: return type.GetCumulativeAreaValue();
    case EKindValue::PoreVolume: return type.GetCumulativeVolumeValue();
    case EKindValue::PoreWidth: return type.GetAverageWidthValue();
    default: return std::nullopt;
    }
}

std::optional<double> HKValue(const CHKReportType& type, EKindValue which)
{
    switch (which) {
    case EKindValue::HKVolume: return type.GetResultVolumeValue();
    case EKindValue::HKWidth: return type.GetResultWidthValue();
    default: return std::nullopt;
    }
}

// The pattern must take the number first and the unit text second: "%.3f %s" with 12.34567 prints
// 12.346 and the unit.
CStr PrintfValue(const char16_t* pattern, double value, const CStr& text)
{
    return FormatToStr(MakeFormat(CStr(pattern)) % value % text);
}

} // namespace

// ---- BJH and Dollimore-Heal ------------------------------------------------------------------------------

void CBJHBaseReportType::AddSummaryRows(CSummaryRows& rows)
{
    const SPoreSummaryRows* pOwn = PoreSummaryRowsOf(GetReportCode());
    if (pOwn == nullptr)
        return;
    const CStr V = CSummaryRows::PoreDimensionText();
    // A lambda, so the label is formatted only when a row needs it. The area and volume rows share
    // it; the width row has a label of its own.
    auto rangeLabel = [&] {
        DPoreSize low(GetLowerPoreLimit());
        DPoreSize high(GetUpperPoreLimit());
        const CStr smallLength = CSummaryRows::UnitText(SmallLength_T::Instance());
        const CStr lowUnit = pOwn->bOwnUnits ? CSummaryRows::UnitsOf(low) : smallLength;
        const CStr highUnit = pOwn->bOwnUnits ? CSummaryRows::UnitsOf(high) : smallLength;
        return FormatToStr(MakeFormatFromId(7507) % CSummaryRows::EditText(low) % lowUnit %
                           CSummaryRows::EditText(high) % highUnit % V);
    };
    // Each pass handles one section of the page, so a kind adds at most one quantity per call.
    switch (rows.GetSection()) {
    case SUMMARY_SURFACE_AREA:
        // Calculates stands before the value is read because the getters return what the last
        // calculation left. It is also asked before IsOn, so it runs even for an item that is
        // switched off.
        if (rows.Calculates(*this) && rows.IsOn(pOwn->eArea)) {
            rows.AddHeadingRow(pOwn->nAreaTitle);
            DSurfaceArea area(GetCumulativeAreaValue());
            rows.AddTextRow(rangeLabel(), pOwn->bAreaPrintf ? PrintfValue(u"%.3f %s", area.GetDisplayValue(),
                                                                          CSummaryRows::UnitsOf(area))
                                                            : CSummaryRows::WithUnits(area));
        }
        break;
    case SUMMARY_PORE_VOLUME:
        if (rows.Calculates(*this) && rows.IsOn(pOwn->eVolume)) {
            rows.AddHeadingRow(pOwn->nVolumeTitle);
            rows.AddTextRow(rangeLabel(), CSummaryRows::WithUnits(DPoreVolume(GetCumulativeVolumeValue())));
        }
        break;
    case SUMMARY_PORE_SIZE:
        if (rows.Calculates(*this) && rows.IsOn(pOwn->eWidth)) {
            // The label's second insert depends on the active pore dimension unit: text 7524 for
            // unit code 30, text 7523 for the others.
            const CStr W(static_cast<UINT>(
                CBaseUnits::Instance().GetActiveUnit(BJHPoreDim_T::Instance()) == 30 ? 7524 : 7523));
            rows.AddTextRow(FormatToStr(MakeFormatFromId(pOwn->nWidthLabel) % V % W),
                            CSummaryRows::WithUnits(DPoreSize(GetAverageWidthValue())));
        }
        break;
    default: break;
    }
}

std::optional<double> CBJHBaseReportType::GetChartValue(EKindValue which, GADList& /*dataSets*/)
{
    // A chart reads the result already held for data set 0 and starts no calculation, unlike
    // GetCheckValue; a result marked invalid counts as none.
    const SBJHResult* pResult = GetResult(0);
    if (pResult == nullptr || pResult->valid == 0)
        return std::nullopt;
    return PoreValue(*this, which);
}

std::optional<double> CBJHBaseReportType::GetCheckValue(EKindValue which, GADList& dataSets)
{
    // A check takes the calculated value as it is, when it is a number.
    if (Calculate(dataSets) == 0)
        return std::nullopt;
    const std::optional<double> value = PoreValue(*this, which);
    // The optional is tested before it is dereferenced; a NaN or an infinity is turned into no
    // value.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

std::optional<double> CBJHBaseReportType::GetPoreDiameterAt(double x, const CStr& adsorptive) const
{
    // The work is done on a temporary clone rather than on this const object, and the clone is
    // freed on return. If it is not a BJH kind there is no value.
    std::unique_ptr<CReportTypeBase> pCopy = Clone(nullptr);
    auto* pKernel = dynamic_cast<CBJHBaseReportType*>(pCopy.get());
    if (pKernel == nullptr)
        return std::nullopt;
    return pKernel->PoreDiameterAt(x, adsorptive);
}

// ---- Horvath-Kawazoe -------------------------------------------------------------------------------------

void CHKReportType::AddSummaryRows(CSummaryRows& rows)
{
    const bool bVolume = rows.IsOn(SI_HK_PORE_VOLUME);
    const bool bWidth = rows.IsOn(SI_HK_PORE_WIDTH);
    // The cheap tests come first, so the calculation is asked for only in the right section and
    // with an item switched on. OpenTable follows them, which avoids a table without rows.
    if (rows.GetSection() != SUMMARY_HORVATH_KAWAZOE || !(bVolume || bWidth) || !rows.Calculates(*this))
        return;
    rows.OpenTable(7656);
    if (bVolume) {
        // The volume's label names the relative pressure it belongs to, formatted as the edit
        // fields show it.
        CStr pressure;
        DPressureRel(GetResultPressureValue()).FormatForEdit(pressure);
        rows.AddTextRow(
            FormatToStr(MakeFormatFromId(7532) % CSummaryRows::UnitText(GasRelativePressure_T::Instance()) % pressure),
            CSummaryRows::WithUnits(DPoreVolume(GetResultVolumeValue())));
    }
    if (bWidth)
        rows.AddValueRow(7533, DPoreWidth3(GetResultWidthValue()));
}

std::optional<double> CHKReportType::GetChartValue(EKindValue which, GADList& /*dataSets*/)
{
    if (GetResult(0) == nullptr)
        return std::nullopt;
    return HKValue(*this, which);
}

std::optional<double> CHKReportType::GetCheckValue(EKindValue which, GADList& dataSets)
{
    // A check reads the values whenever the calculation answers.
    if (Calculate(dataSets) == 0)
        return std::nullopt;
    return HKValue(*this, which);
}

// ---- MP --------------------------------------------------------------------------------------------------

void CMPMethodReportType::AddSummaryRows(CSummaryRows& rows)
{
    const bool bArea = rows.IsOn(SI_MP_AREA);
    const bool bVolume = rows.IsOn(SI_MP_VOLUME);
    const bool bRadius = rows.IsOn(SI_MP_HYDRAULIC_RADIUS);
    // As with Horvath-Kawazoe, Calculates is asked last. It must still come before the thickness
    // getters below, which give 0 when there is no result.
    if (rows.GetSection() != SUMMARY_MP || !(bArea || bVolume || bRadius) || !rows.Calculates(*this))
        return;
    rows.OpenTable(7661);
    const DLength first = GetSmallestThickness();
    const DLength last = GetLargestThickness();
    // The smallest and largest thickness, each with its unit, label both the area and the volume
    // row; the hydraulic radius row goes without a range.
    const CStr range = FormatToStr(MakeFormatFromId(7541) % CSummaryRows::EditText(first) %
                                   CSummaryRows::UnitsOf(first) % CSummaryRows::EditText(last) %
                                   CSummaryRows::UnitsOf(last));
    if (bArea) {
        rows.AddHeadingRow(7537);
        rows.AddTextRow(range, CSummaryRows::WithUnits(GetTotalSurfaceArea()));
    }
    if (bVolume) {
        const DPoreVolume volume = GetTotalPoreVolume();
        rows.AddHeadingRow(7540);
        rows.AddTextRow(range, PrintfValue(u"%.4f %s", volume.GetDisplayValue(), CSummaryRows::UnitsOf(volume)));
    }
    if (bRadius)
        rows.AddValueRow(7542, GetMeanHydraulicRadius());
}

std::optional<double> CMPMethodReportType::GetChartValue(EKindValue which, GADList& /*dataSets*/)
{
    // The getters answer 0 without a result, so this test is what keeps a chart from plotting a
    // false zero.
    if (GetResult(0) == nullptr)
        return std::nullopt;
    // GetValue hands out the stored value, whereas the summary rows above print values in display
    // units.
    switch (which) {
    case EKindValue::MPArea: return GetTotalSurfaceArea().GetValue();
    case EKindValue::MPVolume: return GetTotalPoreVolume().GetValue();
    case EKindValue::MPRadius: return GetMeanHydraulicRadius().GetValue();
    default: return std::nullopt;
    }
}
