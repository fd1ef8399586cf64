/*
 * Builds and refreshes the isotherm editor's plots and runs its point imports.
 * SetUpInteractiveGraph gives an empty graph its axes and curves; FillInteractiveGraph later
 * refills that graph and finds the curves by position, so it depends on the order in which they
 * were added. Both imports run through ReplacedBy, which watches the collected data while the text
 * is read and reports whether the points were replaced.
 */
#include "reports/listing/IsothermInteractive.h"

#include <istream>

#include "collecteddata/GasAdsCollectedData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportType.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"

namespace isointeractive {

namespace {

// Counts the change groups the collected data announce while it lives.
class CChangeCounter : public ICollectedDataObserver {
public:
    // Registration can fail when no observer place is left. The result is kept so that the
    // destructor removes only a registered observer and ReplacedBy knows whether the count means
    // anything.
    explicit CChangeCounter(CGasAdsCollectedData& data) : m_data(data) { m_bAdded = data.AddObserver(this); }
    ~CChangeCounter() override
    {
        if (m_bAdded)
            m_data.RemoveObserver(this);
    }
    // A copy would carry m_bAdded without being registered itself, and its destructor would then
    // try to remove an observer that was not added.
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

// The isotherm report's own plot titles.
constexpr UINT kLinearPlotTitle = 9555;
constexpr UINT kLogPlotTitle = 9556;

void FillInteractiveGraph(CReportGraphData& graph, const GADList& dataSets, int nCount, WORD nXType, bool bLinear)
{
    if (CRSGraphAxisData* pAxis = graph.GetAxis(CReportGraphData::kXAxis))
        SetUpPressureAxis(*pAxis, nXType, bLinear);
    // Any x type other than X_RELATIVE counts as absolute.
    const bool bAbsolute = nXType != X_RELATIVE;
    for (int i = 0; i < nCount && i < static_cast<int>(dataSets.GetCount()); ++i) {
        const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i));
        if (pSet == nullptr)
            continue;
        for (int branch = 0; branch < 2; ++branch) {
            // Data set 1, for example, fills curve 2 with adsorption and curve 3 with desorption.
            if (CRSGraphCurveData* pCurve = graph.GetCurve(static_cast<std::size_t>(2 * i + branch)))
                CReportType::FillIsothermCurve(*pCurve, *pSet, branch == 0, bAbsolute);
        }
    }
}

void SetUpInteractiveGraph(CReportType& type, CReportModel& model, CReportGraphData& graph, const GADList& dataSets,
                           WORD nXType, bool bLinear)
{
    // The two panes of the editor say which plot each one is.
    graph.SetTitle(CStr(bLinear ? kLinearPlotTitle : kLogPlotTitle));
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, CStr(u"X-Axis"));
    SetUpPressureAxis(x, nXType, bLinear);
    isopane::AddQuantityAxis(graph);
    const int nCount = type.GetCalcCount(dataSets);
    for (int i = 0; i < nCount && i < static_cast<int>(dataSets.GetCount()); ++i) {
        if (const GAD* pSet = dataSets.GetAt(static_cast<WORD>(i)))
            isopane::AddBranchCurves(type, model, graph, *pSet, static_cast<WORD>(i), true);
    }
}

namespace {

// Runs one import and answers whether it replaced the collected points.
template <class Import>
bool ReplacedBy(CGasAdsCollectedData& data, Import&& import)
{
    // The counter has to be registered before the import runs, or the change would go unseen.
    CChangeCounter counter(data);
    const WORD nRead = import();
    // A registered counter decides alone: lines may have been read without any point being stored.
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
    // The text is tested first because the import below dereferences it.
    if (!text.has_value() || !bWritable)
        return false;
    return ReplacedBy(data, [&] { return data.ImportIsothermClipboardText(*text); });
}

} // namespace isointeractive
