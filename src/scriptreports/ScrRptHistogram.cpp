/*
 * Builds the histogram graph of a data report and stores its settings. The public AddResults wraps
 * the table in a record reader and hands over to the second AddResults, which places the graph,
 * sets up axes and curves, and then fills the bins. That order matters, because FillBins finds its
 * columns only through the curves that SetUpCurves has added. Both walk the six entries with the
 * same skip rule, entry 0 counting as on whatever its flag, so the n-th position belongs to the
 * n-th curve. ReadData, WriteData and GetSize describe one record layout and must change together.
 */
#include "scriptreports/ScrRptHistogram.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/BinaryIO.h"
#include "numerics/HistogramScale.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptGraph.h"
#include "scriptreports/ScrRptTable.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrRecordData.h"

using namespace NBinaryIO;

namespace {

// Entry 0 starts on channel 0; the other five start on channel 1 but switched off by the flags
// below.
constexpr short kHistogramDefaultChannels[CScrRptHistogram::kHistograms] = {0, 1, 1, 1, 1, 1};
constexpr WORD kHistogramDefaultEnabled[CScrRptHistogram::kHistograms] = {1, 0, 0, 0, 0, 0};
constexpr std::int32_t kHistogramBottom = 650;
constexpr std::int32_t kHistogramGap = 6;

} // namespace

CScrRptHistogram::CScrRptHistogram(int nInstrumentKind)
    : CScrShowIfBase(nInstrumentKind, 0), m_nInstrumentKind(nInstrumentKind)
{
    // The channel and enabled arrays have no initializers of their own, so this call is what gives
    // them values.
    CScrRptHistogram::SetDefaults();
}

CScrRptHistogram::~CScrRptHistogram() = default;

void CScrRptHistogram::SetDefaults()
{
    GetConditions().SetDefaults();
    m_Title = NScrRptText::Load(IDS_DEFAULT_TITLE);
    std::copy(std::begin(kHistogramDefaultChannels), std::end(kHistogramDefaultChannels), m_Channels);
    std::copy(std::begin(kHistogramDefaultEnabled), std::end(kHistogramDefaultEnabled), m_Enabled);
    m_wLinear = 1;
    m_dMinimum = 0.0;
    m_dMaximum = 1.0;
    m_wBins = 128;
}

// 1 is the version byte. 44 is the fixed part: 12 for six channels, 12 for six flags, 2 for the
// scale, 16 for the two ends and 2 for the bin count.
DWORD CScrRptHistogram::GetSize() const { return 1u + GetConditions().GetSize() + m_Title.GetStreamSize() + 44u; }

// Reads the fields in the order WriteData puts them out. A failure returns 0 at once and leaves
// the fields read so far changed.
WORD CScrRptHistogram::ReadData(std::istream& is)
{
    const BYTE nVersion = GetVersion();
    if (!ReadScrItemConditions(is, nVersion, 4, GetConditions()))
        return 0;
    for (short& channel : m_Channels)
        if (!ReadI16(is, channel))
            return 0;
    const bool bTitle = nVersion >= 2 ? m_Title.ReadBinary(is) : ReadScrNarrowField(is, kNarrowTitle, m_Title);
    if (!bTitle)
        return 0;
    for (WORD& enabled : m_Enabled)
        if (!ReadU16(is, enabled))
            return 0;
    return ReadU16(is, m_wLinear) && ReadDouble(is, m_dMinimum) && ReadDouble(is, m_dMaximum) && ReadU16(is, m_wBins)
               ? 1
               : 0;
}

WORD CScrRptHistogram::WriteData(std::ostream& os)
{
    // Once ok turns false the && chain skips every later write, so nothing follows the first
    // failed field.
    bool ok = GetConditions().Write(os) != 0;
    for (short channel : m_Channels)
        ok = ok && WriteI16(os, channel);
    ok = ok && m_Title.WriteBinary(os);
    for (WORD enabled : m_Enabled)
        ok = ok && WriteU16(os, enabled);
    ok = ok && WriteU16(os, m_wLinear) && WriteDouble(os, m_dMinimum) && WriteDouble(os, m_dMaximum) &&
         WriteU16(os, m_wBins);
    return ok ? 1 : 0;
}

bool CScrRptHistogram::Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void*)
{
    return EditScrRptItem(*this, pParent, pRecordSet);
}

CWnd* CScrRptHistogram::CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top,
                                   std::int32_t right, std::int32_t bottom, const CScrRecordSet* pRecordSet,
                                   CScrCollTableData* pTable, CSampleLog* pLog)
{
    return CreateScrRptItemView(*this, SScrRptViewPlace{pParent, pPane, left, top, right, bottom}, pRecordSet, pTable,
                                pLog);
}

CReportDataItemBase* CScrRptHistogram::AddResults(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter, const CScrRecordSet* pRecordSet,
                                                  CScrCollTableData* pTable, CSampleLog*, bool bSuppress,
                                                  const CStr&)
{
    std::unique_ptr<CScrRecordReader> pReader = MakeScrRecordReader(pTable);
    return AddResults(page, model, pAfter, pRecordSet, pReader.get(), bSuppress);
}

CReportDataItemBase* CScrRptHistogram::AddResults(CReportTypeData& page, CReportModel& model,
                                                  CReportDataItemBase* pAfter, const CScrRecordSet* pRecordSet,
                                                  CScrRecordReader* pReader, bool bSuppress)
{
    // Handing back pAfter unchanged lets the caller hang its next item on the previous one, as if
    // this item were not there.
    if (bSuppress)
        return pAfter;
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kSettingsLeft, 0, kSettingsRight, kHistogramBottom}, true);
    if (pAfter != nullptr)
        graph.LinkTo(pAfter, kHistogramGap);
    else
        graph.ResetLinks();
    // The columns are created here and filled in the next call; without curves FillBins would
    // return at once.
    SetUpAxesAndCurves(graph, model, pRecordSet);
    FillBins(graph, pRecordSet, pReader);
    return &graph;
}

void CScrRptHistogram::SetUpAxesAndCurves(CReportGraphData& graph, CReportModel& model, const CScrRecordSet*) const
{
    graph.SetTitle(m_Title);
    // All histograms share one x axis, so its caption takes name and unit from entry 0 alone, even
    // when other entries count channels of another unit.
    const WORD nChannel = WORD(m_Channels[0]);
    CRSGraphAxisData& x = graph.AddAxis(0, 1,
                                        NScrRptText::NameAndUnit(NScrRptText::ChannelName(nChannel, m_nInstrumentKind),
                                                                 NScrRptText::ChannelUnit(nChannel, m_nInstrumentKind)));
    CRSGraphAxisData& y = graph.AddAxis(2, 2, CStr(u"Counts"));
    // The x axis keeps the stored ends instead of scaling itself to the data, as the bins are laid
    // over that same stored range.
    x.SetAutoScale(false, false);
    x.SetMinimum(m_dMinimum);
    x.SetMaximum(m_dMaximum);
    if (m_wLinear == 1)
        x.EnableScaleOption();
    else
        x.DisableScaleOption();
    x.SetFixedRangeFlag(0);
    x.SetAxisColor(RGB(128, 128, 128));
    x.SetCaptionColor(RGB(0, 0, 0));
    NScrRptGraph::ApplyGrid(x, true);
    y.SetAutoScale(false, true);
    y.SetMinimum(0.0);
    y.EnableScaleOption();
    y.SetFixedRangeFlag(0);
    NScrRptGraph::ApplyGrid(y, false);
    SetUpCurves(graph, model);
    graph.SetItemPlacement(2);
}

void CScrRptHistogram::SetUpCurves(CReportGraphData& graph, CReportModel& model) const
{
    // Column 0 holds the bin centers shared by every curve, and column i + 1 the counts of entry
    // i. All seven are created even when entries are off, so an entry's column does not depend on
    // the other flags.
    CDataSetColumn* pColumns[kHistograms + 1];
    for (CDataSetColumn*& pColumn : pColumns)
        pColumn = &model.NewColumn();
    for (int i = 0; i < kHistograms; ++i) {
        if (i > 0 && m_Enabled[i] == 0)
            continue;
        // The 1 and 2 are the axis ids given to AddAxis in SetUpAxesAndCurves. With entries 0 and
        // 2 on, the second curve uses column 3.
        CRSGraphCurveData& curve = graph.AddCurve(NScrRptText::ChannelName(WORD(m_Channels[i]), m_nInstrumentKind),
                                                  pColumns[0], 1, pColumns[i + 1], 2);
        curve.Show();
        // The color follows the entry number, not the curve's place in the graph, so a histogram
        // keeps its color when another is switched off.
        curve.SetColor(std::int32_t(GetOverlayColor(WORD(i))));
        curve.SetIntStyle(std::int32_t(GetOverlayColor(WORD(i))));
        curve.SetLineStyle(0);
        curve.SetDrawMode(0);
    }
}

void CScrRptHistogram::InitScale(HistogramScale& scale) const
{
    double dLow = m_dMinimum;
    double dHigh = m_dMaximum;
    const bool bLog = m_wLinear == 0;
    if (bLog) {
        // Written as a negated comparison so that NaN is replaced too. A logarithmic range stored
        // as 0 to 1 is binned from 1e-30 to 1.
        if (!(dLow > 0.0))
            dLow = kLogFloor;
        if (!(dHigh > 0.0))
            dHigh = kLogFloor;
    }
    // Ends that are not numbers make no bins.
    if (!std::isfinite(dLow) || !std::isfinite(dHigh))
        dLow = dHigh = 0.0;
    scale.Init(m_wBins, dLow, dHigh, bLog ? HistogramScale::Logarithmic : HistogramScale::Linear);
}

void CScrRptHistogram::FillBins(CReportGraphData& graph, const CScrRecordSet* pRecordSet,
                                CScrRecordReader* pReader) const
{
    CRSGraphCurveData* pFirst = graph.GetCurve(0);
    if (pFirst == nullptr)
        return;
    std::vector<CDataSetColumn*> yColumns;
    // Clearing comes before all checks, so each early return below leaves empty curves and no old
    // points. The x column is shared, so clearing it through the first curve is enough.
    if (CDataSetColumn* pX = pFirst->GetXDataSet())
        pX->Clear();
    for (std::size_t i = 0; CRSGraphCurveData* pCurve = graph.GetCurve(i); ++i) {
        CDataSetColumn* pY = pCurve->GetYDataSet();
        if (pY != nullptr)
            pY->Clear();
        // A missing column is stored as null rather than skipped, which keeps the index equal to
        // the curve's number.
        yColumns.push_back(pY);
    }
    if (pReader == nullptr || pRecordSet == nullptr || pReader->GetRecordCount() == 0)
        return;
    const WORD nRecorded = pRecordSet->GetRecordedChannelCount();
    std::vector<WORD> positions;
    for (int i = 0; i < kHistograms; ++i) {
        if (i > 0 && m_Enabled[i] == 0)
            continue;
        const WORD nPosition = FindRecordedChannel(WORD(m_Channels[i]), pRecordSet);
        // FindRecordedChannel answers the channel count for an absent channel. One absent channel
        // among the enabled entries leaves all curves empty, not just its own.
        if (nPosition >= nRecorded)
            return;
        positions.push_back(nPosition);
    }
    std::vector<HistogramScale> scales(positions.size());
    // Every scale gets the same range and bin count, so the bin centers of the first one hold for
    // all of them.
    for (HistogramScale& scale : scales)
        InitScale(scale);
    const DWORD nCount = pReader->GetRecordCount();
    for (DWORD r = 0; r < nCount; ++r)
        for (std::size_t h = 0; h < positions.size(); ++h) {
            // The reader is addressed by the channel's position in the record set, not by its
            // channel id.
            const double value = double(pReader->GetRecordValue(r, positions[h]));
            if (std::isfinite(value))
                scales[h].Add(value, 1.0);
        }
    // Entry 0 is never skipped above, so there is at least one scale and front() is valid.
    const std::uint32_t nBins = scales.front().GetBinCount();
    std::vector<double> values(nBins);
    for (std::uint32_t b = 0; b < nBins; ++b)
        values[b] = scales.front().BinCenter(b);
    if (CDataSetColumn* pX = pFirst->GetXDataSet())
        pX->SetDouble(values.data(), values.size());
    for (std::size_t h = 0; h < positions.size() && h < yColumns.size(); ++h) {
        // The buffer that held the bin centers is reused for each histogram's counts, which works
        // because the bin counts are equal.
        for (std::uint32_t b = 0; b < nBins; ++b)
            values[b] = scales[h].BinValue(b);
        if (yColumns[h] != nullptr)
            yColumns[h]->SetDouble(values.data(), values.size());
    }
}

CReportDataItemBase* CScrRptHistogram::AddSettings(CReportTypeData& page, CReportModel& model,
                                                   CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, NScrRptText::Load(IDS_SETTINGS_HEADING), kSettingsLeft, kSettingsRight,
                            model);
    table.SetWidthFraction(0.5);
    table.AddTextRow(kTitleLabelId, m_Title);
    CScrShowIfBase::AddSettings(table);
    for (int i = 0; i < kHistograms; ++i) {
        // The same rule as in SetUpCurves: entry 0 counts as on whatever its flag says. Entries
        // that are off still get a row, with the "none" text, so the table has six channel rows in
        // every case.
        const bool bOn = i == 0 || m_Enabled[i] != 0;
        table.AddRow(NScrRptText::Numbered(CScrRptGraph::IDS_CURVE_LABEL, i),
                     bOn ? NScrRptText::ChannelName(WORD(m_Channels[i]), m_nInstrumentKind)
                         : NScrRptText::Load(CScrRptTable::IDS_NONE));
    }
    return &table.GetTableData();
}
