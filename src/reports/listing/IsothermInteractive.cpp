#include "reports/listing/IsothermInteractive.h"

#include <algorithm>
#include <istream>
#include <utility>
#include <limits>

#include "collecteddata/GasAdsCollectedData.h"
#include "core/UnitTables.h"
#include "reports/framework/GAD.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/framework/ReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"

using reportprint::Display;
using reportprint::Formatted;
using reportprint::UnitLabel;
using reportprint::UnitText;

namespace isointeractive {

namespace {

CPressureRange UnlimitedRange()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    return CPressureRange(-inf, inf, 0);
}

// Counts the change groups the collected data announce while it lives.
class CChangeCounter : public ICollectedDataObserver {
public:
    explicit CChangeCounter(CGasAdsCollectedData& data) : m_data(data) { m_bAdded = data.AddObserver(this); }
    ~CChangeCounter() override
    {
        if (m_bAdded)
            m_data.RemoveObserver(this);
    }
    CChangeCounter(const CChangeCounter&) = delete;
    CChangeCounter& operator=(const CChangeCounter&) = delete;
    void OnCollectedDataChanged(CGasAdsCollectedData& /*data*/) override { ++m_nChanges; }
    bool IsAdded() const { return m_bAdded; }
    int GetChanges() const { return m_nChanges; }

private:
    CGasAdsCollectedData& m_data;
    bool m_bAdded = false;
    int m_nChanges = 0;
};

} // namespace

CStr PressureAxisCaption(WORD nXType)
{
    if (nXType == X_RELATIVE)
        return Formatted(IDS_AXIS_RELATIVE, UnitLabel(GasRelativePressure_T::Instance()));
    if (nXType == X_ABSOLUTE)
        return Formatted(IDS_AXIS_ABSOLUTE, UnitLabel(GasPressure_T::Instance()));
    return CStr();
}

bool SetUpPressureAxis(CRSGraphAxisData& axis, WORD nXType, bool bLinear)
{
    const CStr caption = PressureAxisCaption(nXType);
    if (axis.GetCaption() == caption)
        return false;
    axis.SetCaption(caption);
    if (bLinear)
        axis.EnableScaleOption();
    else
        axis.DisableScaleOption();
    axis.SetReversed(false);
    if (const CDefaults* pDefaults = GetDefaults()) {
        const SAxisGridModes modes = pDefaults->SetGridOptions(true);
        axis.SetMajorGrid(static_cast<std::uint8_t>(modes.nFirst));
        axis.SetMinorGrid(static_cast<std::uint8_t>(modes.nSecond));
    }
    if (!bLinear) {
        axis.SetAutoScale(true, true);
        return true;
    }
    axis.SetMinimum(0.0);
    if (nXType == X_RELATIVE) {
        axis.SetAutoScale(false, false);
        axis.SetMaximum(1.0);
    } else {
        axis.SetAutoScale(false, true);
    }
    return true;
}

void FillIsothermCurve(CRSGraphCurveData& curve, const GAD& dataSet, bool bAdsorption, bool bAbsoluteX)
{
    CDataSetColumn* pX = curve.GetXDataSet();
    CDataSetColumn* pY = curve.GetYDataSet();
    if (pX != nullptr)
        pX->Clear();
    if (pY != nullptr)
        pY->Clear();
    GAD::PointTable points;
    dataSet.SelectPoints(points, bAbsoluteX ? 0 : 1, RC_ISOTHERM, UnlimitedRange(),
                         bAdsorption ? GAD::BRANCH_ADSORPTION : GAD::BRANCH_DESORPTION, false);
    if (!bAdsorption && points.GetCount() <= 1)
        return;
    for (WORD i = 0; i < points.GetCount(); ++i) {
        const CZVPoint& point = points.GetAt(i);
        const double x = bAbsoluteX ? Display<DPressureAbs>(point.x) : Display<DPressureRel>(point.x);
        if (pX != nullptr)
            pX->AppendDouble(x);
        if (pY != nullptr)
            pY->AppendDouble(Display<DVolumeAds>(point.y));
    }
}

void FillInteractiveGraph(CReportGraphData& graph, const GADList& dataSets, int nCount, WORD nXType, bool bLinear)
{
    if (CRSGraphAxisData* pAxis = graph.GetAxis(CReportGraphData::kXAxis))
        SetUpPressureAxis(*pAxis, nXType, bLinear);
    const bool bAbsolute = nXType != X_RELATIVE;
    for (int i = 0; i < nCount && i < static_cast<int>(dataSets.GetCount()); ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        if (pSet == nullptr)
            continue;
        for (int branch = 0; branch < 2; ++branch) {
            if (CRSGraphCurveData* pCurve = graph.GetCurve(static_cast<std::size_t>(2 * i + branch)))
                FillIsothermCurve(*pCurve, *pSet, branch == 0, bAbsolute);
        }
    }
}

namespace {

// The quantity axis (id 2) from 0 up, with the vertical axes' grid.
void AddQuantityAxis(CReportGraphData& graph)
{
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis,
                                        Formatted(IDS_AXIS_QUANTITY, UnitText<DVolumeAds>(), CStr()));
    y.EnableScaleOption();
    y.SetReversed(false);
    if (const CDefaults* pDefaults = GetDefaults()) {
        const SAxisGridModes modes = pDefaults->SetGridOptionsAlt(true);
        y.SetMajorGrid(static_cast<std::uint8_t>(modes.nFirst));
        y.SetMinorGrid(static_cast<std::uint8_t>(modes.nSecond));
    }
    y.SetAutoScale(false, true);
    y.SetMinimum(0.0);
}

CStr CurveCaption(const GAD& dataSet, bool bAdsorption)
{
    CStr caption = dataSet.GetSample() != nullptr ? dataSet.GetSample()->GetPromptValue(1) : CStr();
    caption += u" : ";
    caption.Append(CStr(bAdsorption ? IDS_ADSORPTION : IDS_DESORPTION));
    return caption;
}

// The two curves of data set i, the branch named first first.
std::pair<CRSGraphCurveData*, CRSGraphCurveData*> AddBranchCurves(CReportType& type, CReportModel& model,
                                                                  CReportGraphData& graph, const GAD& dataSet, WORD i,
                                                                  bool bAdsorptionFirst)
{
    CRSGraphCurveData& first = type.AddOverlayCurve(graph, model, CurveCaption(dataSet, bAdsorptionFirst),
                                                    CReportGraphData::kXAxis, CReportGraphData::kLeftAxis, i, 0, 0, 0);
    CRSGraphCurveData& second = type.AddOverlayCurve(graph, model, CurveCaption(dataSet, !bAdsorptionFirst),
                                                     CReportGraphData::kXAxis, CReportGraphData::kLeftAxis, i, 0, 0, 1);
    if (i == 0)
        second.SetColor(static_cast<std::int32_t>(FadeColor(GetOverlayColor(0), kOverlayFillFade)));
    return {&first, &second};
}

} // namespace

void SetUpInteractiveGraph(CReportType& type, CReportModel& model, CReportGraphData& graph, const GADList& dataSets,
                           WORD nXType, bool bLinear)
{
    graph.SetTitle(CStr(IDS_TITLE));
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr(u"X-Axis"));
    SetUpPressureAxis(x, nXType, bLinear);
    AddQuantityAxis(graph);
    const int nCount = type.GetCalcCount(dataSets);
    for (int i = 0; i < nCount && i < static_cast<int>(dataSets.GetCount()); ++i) {
        if (const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i)))
            AddBranchCurves(type, model, graph, *pSet, static_cast<WORD>(i), true);
    }
}

void BuildIsothermPane(CReportType& type, CReportModel& model, CReportGraphData& graph, const GADList& dataSets,
                       bool bAdsorptionFirst, bool bRelativeX, bool bAllDataSets)
{
    graph.SetTitle(CStr(IDS_TITLE));
    // Set up afresh: a new pane has no caption yet.
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr());
    SetUpPressureAxis(x, bRelativeX ? X_RELATIVE : X_ABSOLUTE, true);
    AddQuantityAxis(graph);
    const WORD nSets = bAllDataSets ? static_cast<WORD>(dataSets.GetCount())
                                    : static_cast<WORD>(std::min<std::size_t>(dataSets.GetCount(), 1));
    for (WORD i = 0; i < nSets; ++i) {
        const GAD* pSet = dataSets.GetAt(i);
        if (pSet == nullptr)
            continue;
        auto [pFirst, pSecond] = AddBranchCurves(type, model, graph, *pSet, i, bAdsorptionFirst);
        pFirst->SetDrawMode(CRSGraphCurveData::kLine);
        pSecond->SetDrawMode(CRSGraphCurveData::kLine);
        if (i == 0) {
            pFirst->SetMarker(1);
            pFirst->SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
        }
        FillIsothermCurve(*pFirst, *pSet, bAdsorptionFirst, !bRelativeX);
        FillIsothermCurve(*pSecond, *pSet, !bAdsorptionFirst, !bRelativeX);
    }
}

namespace {

// Runs one import and answers whether it replaced the collected points.
template <class Import>
bool ReplacedBy(CGasAdsCollectedData& data, Import&& import)
{
    CChangeCounter counter(data);
    const WORD nRead = import();
    if (counter.IsAdded())
        return counter.GetChanges() > 0;
    // Every observer place taken: the points were replaced when a line was
    // read and the table holds points now.
    return nRead > 0 && data.GetRowCount() > 0;
}

} // namespace

bool ImportPoints(CGasAdsCollectedData& data, std::istream& is, const CFileSpec* pFile, bool bWritable)
{
    if (!bWritable)
        return false;
    return ReplacedBy(data, [&] { return data.ImportIsothermText(is, pFile); });
}

bool ImportClipboardPoints(CGasAdsCollectedData& data, const std::optional<CStr>& text, bool bWritable)
{
    if (!text.has_value() || !bWritable)
        return false;
    return ReplacedBy(data, [&] { return data.ImportIsothermClipboardText(*text); });
}

} // namespace isointeractive
