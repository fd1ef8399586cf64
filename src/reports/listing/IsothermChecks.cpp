/*
 * Judges measured isotherm data with four checks of one pattern: gather the values, settle a
 * verdict, add a row through AddRow where there is something to judge, and return true for a
 * problem. FindIsothermSampleData comes first for the free-space and saturation-pressure checks,
 * which read through the interface it returns; the sequence and desorption checks read the points
 * of the GAD directly. No check keeps state for another, so their order is free.
 */
#include "reports/listing/IsothermChecks.h"

#include <cmath>
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/BaseUnits.h"
#include "core/Format.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "reports/framework/ReportType.h"
#include "reports/framework/GAD.h"
#include "reports/model/PointInterpolator.h"
#include "reports/model/ReportTableBuilders.h"
#include "sample/GasAdsSample.h"

IIsothermSampleData::~IIsothermSampleData() = default;

namespace {

// String ids of the check table.
constexpr UINT IDS_CHECK_PASSED = kCheckPassedId;
constexpr UINT IDS_FREE_SPACE = 8400;
constexpr UINT IDS_FREE_SPACE_LOW = 9953;
constexpr UINT IDS_FREE_SPACE_LOW_NOTE = 9954;
constexpr UINT IDS_FREE_SPACE_HIGH = 9955;
constexpr UINT IDS_FREE_SPACE_HIGH_NOTE = 9956;
constexpr UINT IDS_PO_OUT_OF_RANGE = 9957;
constexpr UINT IDS_PO_VARIES = 9958;
constexpr UINT IDS_PO_VARIES_NOTE = 9959;
constexpr UINT IDS_PRESSURE = 6003;
constexpr UINT IDS_QUANTITY = 8763;
constexpr UINT IDS_SEQUENCE = 9960;
constexpr UINT IDS_SEQUENCE_NOTE = 9961;
constexpr UINT IDS_DESORPTION_CHECK = 6707;
constexpr UINT IDS_DESORPTION_OFF = 9962;
constexpr UINT IDS_DESORPTION_OFF_NOTE = 9963;

// A null table turns the row into nothing, so a caller can run a check for its verdict alone. A
// note id of 0 gives an empty note.
void AddRow(CReportParamTable* pTable, const CStr& label, UINT nResult, UINT nNote)
{
    if (pTable == nullptr)
        return;
    pTable->AddRowAndNote(label, CStr(nResult), nNote != 0 ? CStr(nNote) : CStr());
}

// The gas-adsorption sample's collected data and adsorptive.
class CGasAdsSampleData : public IIsothermSampleData {
public:
    explicit CGasAdsSampleData(const CGasAdsSample& sample) : m_Sample(sample) {}

    // Both terms are cleared first, so a sample without collected data yields 0 and 0.
    // CheckFreeSpaceRatio passes that pair, because neither of its strict comparisons holds.
    void GetFreeSpaceTerms(double& first, double& second) const override
    {
        first = 0.0;
        second = 0.0;
        if (const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData())
            pData->ComputeFreeSpaceTerms(first, second);
    }
    WORD GetFreeSpaceMode() const override
    {
        const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
        // Without collected data the mode reads as 0, which CheckDesorptionBranch counts among the
        // narrow-tolerance modes.
        return pData != nullptr ? pData->GetFreespace().GetMode() : 0;
    }
    // A count of 0 for missing data keeps CheckSaturationPressures out of its loop, so the two
    // getters below are not called and the check reports passed.
    WORD GetPoReadingCount() const override
    {
        const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
        return pData != nullptr ? pData->GetPoAndT().GetPoValueCount() : 0;
    }
    WORD GetPoReadingTag(WORD nIndex) const override
    {
        const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
        return pData != nullptr ? pData->GetPoAndT().GetPoValueTag(nIndex) : 0;
    }
    double GetPoAtTag(WORD nTag) const override
    {
        const CGasAdsCollectedData* pData = m_Sample.GetGasAdsCollectedData();
        return pData != nullptr ? pData->GetPoAndT().GetPo(nTag) : 0.0;
    }
    bool GetPsatTableLimits(double& first, double& last) const override
    {
        const CGasAdsAdsorptiveData* pGas = m_Sample.GetAdsorptiveData();
        if (pGas == nullptr || pGas->GetPSatTable().GetCount() == 0)
            return false;
        const CPSatTable& table = pGas->GetPSatTable();
        first = table.GetAt(0).x;
        // The empty table has already been turned away, so count - 1 cannot wrap around in the
        // WORD cast.
        last = table.GetAt(static_cast<WORD>(table.GetCount() - 1)).x;
        return true;
    }
    double GetAdsorptiveMolWeight() const override
    {
        const CGasAdsAdsorptiveData* pGas = m_Sample.GetAdsorptiveData();
        return pGas != nullptr ? pGas->GetMolecularWeight().GetValue() : 0.0;
    }
    bool SkipsFreeSpaceCheck() const override { return m_Sample.GetPartMap().GetFlag(kNoFreeSpaceCheckFlag) != 0; }

private:
    // Held by reference and not owned: the sample must outlive this adapter.
    const CGasAdsSample& m_Sample;
};

} // namespace

// The result is either the sample itself or the object in the holder, so the caller must not
// delete it and must keep both alive while using it. The holder is left untouched unless an
// adapter is made.
const IIsothermSampleData* FindIsothermSampleData(const GAD& dataSet, std::unique_ptr<IIsothermSampleData>& holder)
{
    IReportSample* pSample = dataSet.GetSample();
    if (pSample == nullptr)
        return nullptr;
    // Tested before the gas-adsorption case, so a sample that implements the interface itself
    // takes precedence over the adapter.
    if (const auto* pData = dynamic_cast<const IIsothermSampleData*>(pSample))
        return pData;
    if (const auto* pGasAds = dynamic_cast<const CGasAdsSample*>(pSample)) {
        holder = std::make_unique<CGasAdsSampleData>(*pGasAds);
        return holder.get();
    }
    return nullptr;
}

bool CheckFreeSpaceRatio(const IIsothermSampleData& data, CReportParamTable* pTable)
{
    double first = 0.0;
    double second = 0.0;
    data.GetFreeSpaceTerms(first, second);
    const CStr label = MakeFormat(CStr(u"%s:")) % CStr(IDS_FREE_SPACE);
    // With first = 10, a second value of 29 is low (30 > 29), 33 passes, and 35 is high (35 > 34).
    if (3.0 * first > second) {
        AddRow(pTable, label, IDS_FREE_SPACE_LOW, IDS_FREE_SPACE_LOW_NOTE);
        return true;
    }
    if (second > 3.4 * first) {
        AddRow(pTable, label, IDS_FREE_SPACE_HIGH, IDS_FREE_SPACE_HIGH_NOTE);
        return true;
    }
    AddRow(pTable, label, IDS_CHECK_PASSED, 0);
    return false;
}

bool CheckSaturationPressures(const IIsothermSampleData& data, CReportParamTable* pTable)
{
    double low = 0.0;
    double high = 0.0;
    const bool bLimits = data.GetPsatTableLimits(low, high);
    bool bOutside = false;
    bool bVaries = false;
    double sum = 0.0;
    const WORD n = data.GetPoReadingCount();
    for (WORD i = 0; i < n; ++i) {
        const double po = data.GetPoAtTag(data.GetPoReadingTag(i));
        // The test relies on the table running from its lowest to its highest pressure. Without
        // limits no reading counts as outside.
        if (bLimits && (po < low || po > high))
            bOutside = true;
        sum += po;
        // The mean already contains the current reading, so the first one never varies and the
        // second deviates by half its distance from the first. For example, 760.000 then 760.015
        // gives a mean of 760.0075 and a deviation of 0.0075, which passes; 760.030 instead
        // deviates by 0.015 and is a variation.
        const double mean = sum / static_cast<double>(i + 1);
        if (std::fabs(po - mean) > kPoVariationLimit)
            bVaries = true;
    }
    const CStr label = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 0);
    // One row is written even when both problems occur, and the out-of-range result wins over the
    // variation.
    if (bOutside)
        AddRow(pTable, label, IDS_PO_OUT_OF_RANGE, 0);
    else if (bVaries)
        AddRow(pTable, label, IDS_PO_VARIES, IDS_PO_VARIES_NOTE);
    else
        AddRow(pTable, label, IDS_CHECK_PASSED, 0);
    return bOutside || bVaries;
}

bool CheckPressureSequence(const GAD& sample, CReportParamTable* pTable)
{
    const CPressureTable& rows = sample.GetPoints();
    const double mass = sample.GetProperty(GAD::PROP_SAMPLE_MASS);
    // Starting from 0 means the first row is compared too: a negative quantity at a pressure of 0
    // or more is already a problem, while a negative pressure ends the adsorption branch at once.
    double previousP = 0.0;
    double previousQ = 0.0;
    bool bAdsorption = true;
    bool bProblem = false;
    for (WORD r = 0; r < rows.GetCount(); ++r) {
        const CPressureData& row = rows.GetRow(r);
        const double p = DPressureAbs(row.GetValue(0)).GetDisplayValue();
        const double stored = row.GetValue(3);
        // Dividing by the mass only when it is above 0 avoids a division by zero; otherwise the
        // total quantity is compared.
        const double q = DVolumeAds(mass > 0.0 ? stored / mass : stored).GetDisplayValue();
        if (bAdsorption) {
            if (p < previousP)
                bAdsorption = false;
            else if (q < previousQ)
                bProblem = true;
        } else if (p > previousP || q > previousQ) {
            bProblem = true;
        }
        // Each row is measured against its direct neighbour, not against the highest value so far.
        // Equal neighbours pass, as the comparisons are strict.
        previousP = p;
        previousQ = q;
    }
    const CStr label = CStr::Concat(CStr::Concat(CStr(IDS_PRESSURE), u"/"), CStr(IDS_QUANTITY));
    AddRow(pTable, label, bProblem ? IDS_SEQUENCE : IDS_CHECK_PASSED, bProblem ? IDS_SEQUENCE_NOTE : 0);
    return bProblem;
}

bool CheckDesorptionBranch(const GAD& sample, WORD nFreeSpaceMode, CReportParamTable* pTable)
{
    const CPressureTable& rows = sample.GetPoints();
    const WORD nAdsorption = sample.GetBranchCount(0);
    // Returns before AddRow, so a table without desorption points gets neither a row nor a
    // problem.
    if (rows.GetCount() <= nAdsorption)
        return false;
    const double mass = sample.GetProperty(GAD::PROP_SAMPLE_MASS);
    auto perGram = [mass](double q) { return mass > 0.0 ? q / mass : q; };
    std::vector<CZVPoint> points;
    points.reserve(rows.GetCount());
    for (WORD r = 0; r < rows.GetCount(); ++r)
        points.emplace_back(rows.GetRow(r).GetValue(0), perGram(rows.GetRow(r).GetValue(3)));
    CPointInterpolator curve;
    const bool bBuilt = curve.Build(points, points.size(), 0);
    const bool bNarrow = nFreeSpaceMode == 0 || nFreeSpaceMode == 1;
    // The allowance grows with relative pressure: at 0.5 the narrow pair gives 0.056 * 0.5 + 0.017
    // = 0.045, and the wide pair 0.194 * 0.5 + 0.056 = 0.153.
    const double a = bNarrow ? kDesorptionSlopeNarrow : kDesorptionSlopeWide;
    const double b = bNarrow ? kDesorptionOffsetNarrow : kDesorptionOffsetWide;
    bool bProblem = false;
    // Desorption rows follow the adsorption rows, so their count is the index of the first one.
    // The bBuilt condition keeps a curve that failed to build from being evaluated; bProblem then
    // stays false.
    for (WORD r = nAdsorption; bBuilt && r < rows.GetCount(); ++r) {
        const CPressureData& row = rows.GetRow(r);
        const double q = perGram(row.GetValue(3));
        if (std::fabs(q - curve.Evaluate(row.GetValue(0))) > a * row.GetValue(1) + b)
            bProblem = true;
    }
    AddRow(pTable, CStr(IDS_DESORPTION_CHECK), bProblem ? IDS_DESORPTION_OFF : IDS_CHECK_PASSED,
           bProblem ? IDS_DESORPTION_OFF_NOTE : 0);
    return bProblem;
}
