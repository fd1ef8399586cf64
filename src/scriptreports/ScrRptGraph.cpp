/*
 * Plots up to six channels of a record table against record time, elapsed time or another channel,
 * and stores, reads and lists the settings for it. The per-axis arrays run in parallel: slot 0 is
 * x, slot 1 the first curve, which is drawn whatever its enabled flag says, and slots 2 to 6 are
 * optional overlays. AddResults first builds axes, columns and curves from the settings;
 * FillCurves then finds the columns again through the curves and loads the points. Both steps skip
 * disabled slots by the same test, which keeps curves and channels in the same order.
 */
#include "scriptreports/ScrRptGraph.h"

#include <algorithm>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Defaults.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTypeData.h"
#include "scriptreports/ScrRptDataItems.h"
#include "scriptreports/ScrRptTable.h"
#include "scripts/ScrAnlSteps.h"
#include "scripts/ScrRecordData.h"

using namespace NBinaryIO;

namespace {

// The -1 for x is not a channel; it is not looked at while the x kind is the default, elapsed
// time, and has to be replaced when x becomes a channel.
constexpr short kAxisDefaultChannels[CScrRptGraph::kAxes] = {-1, 0, 1, 1, 1, 1, 1};
constexpr WORD kAxisDefaultEnabled[CScrRptGraph::kAxes] = {1, 1, 0, 0, 0, 0, 0};
constexpr std::int32_t kGraphBottom = 650;
constexpr std::int32_t kGraphGap = 6;
// Version 1 stored x, the first curve and one overlay.
constexpr WORD kVersion1Axes = 3;

// The element type chooses the stored width: short and WORD take 2 bytes, and everything else is
// read as a double. Reading stops at the first failure, with the earlier elements already
// overwritten.
template <typename T>
bool ReadArray(std::istream& is, T* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        bool ok = false;
        if constexpr (std::is_same_v<T, short>)
            ok = ReadI16(is, pValues[i]);
        else if constexpr (std::is_same_v<T, WORD>)
            ok = ReadU16(is, pValues[i]);
        else
            ok = ReadDouble(is, pValues[i]);
        if (!ok)
            return false;
    }
    return true;
}

// The type branches must match those of ReadArray, or the fields after the array would be read
// from the wrong place.
template <typename T>
bool WriteArray(std::ostream& os, const T* pValues, int nCount)
{
    for (int i = 0; i < nCount; ++i) {
        bool ok = false;
        if constexpr (std::is_same_v<T, short>)
            ok = WriteI16(os, pValues[i]);
        else if constexpr (std::is_same_v<T, WORD>)
            ok = WriteU16(os, pValues[i]);
        else
            ok = WriteDouble(os, pValues[i]);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

namespace NScrRptGraph {

// Without program defaults the axis keeps the grid it has. The x axis takes its modes from one
// default setting and all the y axes from the other.
void ApplyGrid(CRSGraphAxisData& axis, bool bHorizontal)
{
    const CDefaults* pDefaults = GetDefaults();
    if (pDefaults == nullptr)
        return;
    const SAxisGridModes modes = bHorizontal ? pDefaults->SetGridOptions(true) : pDefaults->SetGridOptionsAlt(true);
    axis.SetMajorGrid(std::uint8_t(modes.nFirst));
    axis.SetMinorGrid(std::uint8_t(modes.nSecond));
}

} // namespace NScrRptGraph

CScrRptGraph::CScrRptGraph(int nInstrumentKind) : CScrShowIfBase(nInstrumentKind, 0), m_nInstrumentKind(nInstrumentKind)
{
    // The class name is spelled out because a virtual call in a constructor would not reach a
    // derived class anyway.
    CScrRptGraph::SetDefaults();
}

CScrRptGraph::~CScrRptGraph() = default;

void CScrRptGraph::SetDefaults()
{
    GetConditions().SetDefaults();
    m_Title = NScrRptText::Load(IDS_DEFAULT_TITLE);
    m_Window = SScrRecordWindowSettings();
    m_wMarkers = 0;
    m_wLines = 1;
    std::copy(std::begin(kAxisDefaultChannels), std::end(kAxisDefaultChannels), m_Channels);
    std::fill(std::begin(m_Linear), std::end(m_Linear), WORD(1));
    std::fill(std::begin(m_Auto), std::end(m_Auto), WORD(1));
    std::fill(std::begin(m_Minima), std::end(m_Minima), 0.0);
    // The range 0 to 1 takes effect only once automatic scaling is switched off for the axis.
    std::fill(std::begin(m_Maxima), std::end(m_Maxima), 1.0);
    std::copy(std::begin(kAxisDefaultEnabled), std::end(kAxisDefaultEnabled), m_Enabled);
    m_wXKind = X_ELAPSED;
}

// The 204 bytes are the fixed part: 7 axes with four 2-byte fields and two doubles each make 168,
// the marker, line, x kind and relative fields make 8, and 28 remain for the record window. A new
// field in WriteData has to be added here too.
DWORD CScrRptGraph::GetSize() const { return 1u + GetConditions().GetSize() + m_Title.GetStreamSize() + 204u; }

// Reads all stored versions in one pass, so the order of the blocks is the order of the fields in
// the file. Fields that an old version lacks are filled in on the way, and a failed read returns 0
// at once.
WORD CScrRptGraph::ReadData(std::istream& is)
{
    const BYTE nVersion = GetVersion();
    if (!ReadScrItemConditions(is, nVersion, 6, GetConditions()) || !ReadScrRecordWindow(is, m_Window) ||
        !ReadU16(is, m_wMarkers) || !ReadU16(is, m_wLines))
        return 0;
    const int nAxes = nVersion <= 1 ? kVersion1Axes : kAxes;
    if (!ReadArray(is, m_Channels, nAxes) || !ReadArray(is, m_Linear, nAxes) || !ReadArray(is, m_Auto, nAxes) ||
        !ReadArray(is, m_Minima, nAxes) || !ReadArray(is, m_Maxima, nAxes))
        return 0;
    // Slots that version 1 did not store get fixed values, so nothing from earlier settings stays
    // in them.
    for (int k = nAxes; k < kAxes; ++k) {
        m_Channels[k] = 1;
        m_Linear[k] = 1;
        m_Auto[k] = 1;
        m_Minima[k] = 0.0;
        m_Maxima[k] = 0.0;
    }
    if (nVersion <= 2) {
        // Versions 1 and 2 kept only a flag for x: 1 gives the time stamp and 0 the channel in
        // slot 0. They had no relative setting, so it is switched off.
        WORD wOldX = 0;
        if (!ReadU16(is, wOldX))
            return 0;
        m_wXKind = wOldX != 0 ? X_TIME_STAMP : X_CHANNEL;
        m_Window.bRelative = 0;
    } else if (!ReadU16(is, m_wXKind) || !ReadU16(is, m_Window.bRelative)) {
        return 0;
    }
    if (nVersion <= 1) {
        // Version 1 has a single flag for its one overlay, placed before the title. The flags are
        // cleared first, so slots 3 to 6 end up off.
        WORD wCurve2 = 0;
        if (!ReadU16(is, wCurve2))
            return 0;
        std::fill(std::begin(m_Enabled), std::end(m_Enabled), WORD(0));
        m_Enabled[0] = 1;
        m_Enabled[1] = 1;
        m_Enabled[2] = wCurve2;
    }
    const bool bTitle = nVersion >= 4 ? m_Title.ReadBinary(is) : ReadScrNarrowField(is, kNarrowTitle, m_Title);
    if (!bTitle)
        return 0;
    // From version 2 on the flags of all axes follow the title, which is why they are read last.
    if (nVersion >= 2 && !ReadArray(is, m_Enabled, kAxes))
        return 0;
    return 1;
}

WORD CScrRptGraph::WriteData(std::ostream& os)
{
    // The relative flag belongs to the window settings but is written after the x kind, apart from
    // the rest of the window, and ReadData expects it there. The chain stops at the first failed
    // write.
    const bool ok = GetConditions().Write(os) != 0 && WriteScrRecordWindow(os, m_Window) && WriteU16(os, m_wMarkers) &&
                    WriteU16(os, m_wLines) && WriteArray(os, m_Channels, kAxes) && WriteArray(os, m_Linear, kAxes) &&
                    WriteArray(os, m_Auto, kAxes) && WriteArray(os, m_Minima, kAxes) &&
                    WriteArray(os, m_Maxima, kAxes) && WriteU16(os, m_wXKind) && WriteU16(os, m_Window.bRelative) &&
                    m_Title.WriteBinary(os) && WriteArray(os, m_Enabled, kAxes);
    return ok ? 1 : 0;
}

bool CScrRptGraph::Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void*)
{
    return EditScrRptItem(*this, pParent, pRecordSet);
}

CWnd* CScrRptGraph::CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                               std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                               CSampleLog* pLog)
{
    return CreateScrRptItemView(*this, SScrRptViewPlace{pParent, pPane, left, top, right, bottom}, pRecordSet, pTable,
                                pLog);
}

// Markers alone give 2 and lines alone give 1; when both switches are equal the result is 3.
std::uint8_t CScrRptGraph::GetDrawMode() const
{
    if (m_wMarkers != 0 && m_wLines == 0)
        return 2;
    if (m_wMarkers == 0 && m_wLines != 0)
        return 1;
    return 3;
}

CReportDataItemBase* CScrRptGraph::AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                              const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                                              CSampleLog*, bool bSuppress, const CStr&)
{
    // The reader lives only for this call; the other overload borrows it and does not keep it.
    std::unique_ptr<CScrRecordReader> pReader = MakeScrRecordReader(pTable);
    return AddResults(page, model, pAfter, pRecordSet, pReader.get(), bSuppress);
}

CReportDataItemBase* CScrRptGraph::AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                              const CScrRecordSet* pRecordSet, CScrRecordReader* pReader,
                                              bool bSuppress)
{
    // Nothing is added when suppressed, and returning pAfter lets the next item attach to the same
    // predecessor.
    if (bSuppress)
        return pAfter;
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kSettingsLeft, 0, kSettingsRight, kGraphBottom}, true);
    if (pAfter != nullptr)
        graph.LinkTo(pAfter, kGraphGap);
    else
        graph.ResetLinks();
    // The curves must exist before FillCurves, which reaches the data columns only through them.
    SetUpAxesAndCurves(graph, model, pRecordSet);
    FillCurves(graph, pRecordSet, pReader);
    return &graph;
}

void CScrRptGraph::SetUpAxesAndCurves(CReportGraphData& graph, CReportModel& model,
                                      const CScrRecordSet*) const
{
    graph.SetTitle(m_Title);
    CStr xCaption;
    if (m_wXKind == X_TIME_STAMP || m_wXKind == X_ELAPSED)
        xCaption = NScrRptText::NameAndUnit(
            NScrRptText::Load(m_wXKind == X_TIME_STAMP ? CScrRptTable::IDS_TIME_STAMP : CScrRptTable::IDS_ELAPSED),
            NScrRptText::Load(IDS_MINUTES));
    else
        xCaption = NScrRptText::NameAndUnit(NScrRptText::ChannelName(WORD(m_Channels[0]), m_nInstrumentKind),
                                            NScrRptText::ChannelUnit(WORD(m_Channels[0]), m_nInstrumentKind));
    // Counts the first curve as 1 and adds the enabled overlays: with slots 2 and 3 on it is 3,
    // and the y axes are then coloured below. With one overlay it is 2 and they keep their
    // colours.
    int nEnabled = 1;
    for (int k = 2; k < kAxes; ++k)
        nEnabled += m_Enabled[k] != 0 ? 1 : 0;
    for (int k = 0; k < kAxes; ++k) {
        CStr caption = xCaption;
        if (k > 0)
            caption = NScrRptText::NameAndUnit(NScrRptText::ChannelName(WORD(m_Channels[k]), m_nInstrumentKind),
                                               NScrRptText::ChannelUnit(WORD(m_Channels[k]), m_nInstrumentKind));
        // Disabled slots get an axis too, so the axis id is k + 1 for every slot. SetUpCurves
        // relies on this when it ties x to axis 1, the first curve to 2 and, say, slot 4 to 5.
        CRSGraphAxisData& axis = graph.AddAxis(k == 0 ? 0 : (k == 1 ? 2 : 3), k + 1, caption);
        if (m_Auto[k] != 0) {
            axis.SetAutoScale(true, true);
        } else {
            axis.SetAutoScale(false, false);
            axis.SetMinimum(m_Minima[k]);
            axis.SetMaximum(m_Maxima[k]);
        }
        if (m_Linear[k] != 0)
            axis.EnableScaleOption();
        else
            axis.DisableScaleOption();
        axis.SetFixedRangeFlag(0);
        if (k == 0) {
            axis.SetAxisColor(RGB(128, 128, 128));
            axis.SetCaptionColor(RGB(0, 0, 0));
            NScrRptGraph::ApplyGrid(axis, true);
        } else {
            NScrRptGraph::ApplyGrid(axis, false);
            if (nEnabled >= 3) {
                // The same colour index is used for the overlay's curve, so a reader can match an
                // axis to its curve.
                axis.SetAxisColor(GetOverlayColor(WORD(k - 1)));
                axis.SetCaptionColor(GetOverlayColor(WORD(k - 1)));
            }
        }
    }
    SetUpCurves(graph, model);
    graph.SetItemPlacement(2);
}

void CScrRptGraph::SetUpCurves(CReportGraphData& graph, CReportModel& model) const
{
    // A column is made for every slot, but only those of x, the first curve and the enabled
    // overlays are attached to curves. All curves share the x column.
    CDataSetColumn* pColumns[kAxes];
    for (CDataSetColumn*& pColumn : pColumns)
        pColumn = &model.NewColumn();
    const std::uint8_t nMode = GetDrawMode();
    auto style = [nMode](CRSGraphCurveData& curve) {
        curve.Show();
        curve.SetBoolStyle(0);
        curve.SetLineStyle(0);
        curve.SetDrawMode(nMode);
    };
    CRSGraphCurveData& first = graph.AddCurve(NScrRptText::ChannelName(WORD(m_Channels[1]), m_nInstrumentKind),
                                              pColumns[0], 1, pColumns[1], 2);
    first.SetMarker(1);
    first.SetColor(std::int32_t(RGB(255, 0, 0)));
    style(first);
    for (int k = 2; k < kAxes; ++k) {
        if (m_Enabled[k] == 0)
            continue;
        CRSGraphCurveData& curve = graph.AddCurve(NScrRptText::ChannelName(WORD(m_Channels[k]), m_nInstrumentKind),
                                                  pColumns[0], 1, pColumns[k], k + 1);
        curve.SetMarker(std::uint8_t(k % 10));
        curve.SetColor(std::int32_t(GetOverlayColor(WORD(k - 1))));
        style(curve);
    }
}

// Replaces the points of all curves. The columns are emptied before any check, so when there are
// no records, or a needed channel is not recorded, the graph ends up empty and shows no old
// points.
void CScrRptGraph::FillCurves(CReportGraphData& graph, const CScrRecordSet* pRecordSet,
                              CScrRecordReader* pReader) const
{
    CRSGraphCurveData* pFirst = graph.GetCurve(0);
    if (pFirst == nullptr)
        return;
    std::vector<CDataSetColumn*> yColumns;
    if (CDataSetColumn* pX = pFirst->GetXDataSet())
        pX->Clear();
    for (std::size_t i = 0; CRSGraphCurveData* pCurve = graph.GetCurve(i); ++i) {
        CDataSetColumn* pY = pCurve->GetYDataSet();
        if (pY != nullptr)
            pY->Clear();
        // A null column is stored as well, because index i must stay the number of the curve.
        yColumns.push_back(pY);
    }
    if (pReader == nullptr || pRecordSet == nullptr || pReader->GetRecordCount() == 0)
        return;
    const WORD nRecorded = pRecordSet->GetRecordedChannelCount();
    WORD nXPosition = 0;
    if (m_wXKind == X_CHANNEL) {
        nXPosition = FindRecordedChannel(WORD(m_Channels[0]), pRecordSet);
        // A position at or past the number of recorded channels means that the set does not record
        // the channel.
        if (nXPosition >= nRecorded)
            return;
    }
    std::vector<WORD> positions;
    for (int k = 1; k < kAxes; ++k) {
        // This must be the same test as in SetUpCurves. With slots 1, 3 and 5 in use, the
        // positions are 0, 1 and 2, just like the curves.
        if (k >= 2 && m_Enabled[k] == 0)
            continue;
        const WORD nPosition = FindRecordedChannel(WORD(m_Channels[k]), pRecordSet);
        // One missing channel leaves the whole graph without points, not just its own curve.
        if (nPosition >= nRecorded)
            return;
        positions.push_back(nPosition);
    }
    // The smaller count bounds both lists, so a graph with fewer curves than the settings ask for
    // is not overrun.
    const std::size_t nCurves = std::min(positions.size(), yColumns.size());
    const SScrRecordWindow window = ComputeScrRecordWindow(m_Window, *pReader);
    const DWORD nPoints = window.GetPointCount();
    // Elapsed time counts from record 0, even when the window starts later. The empty table was
    // ruled out above, so record 0 exists.
    const DWORD nT0 = pReader->GetRecordTime(0);
    std::vector<double> xs(nPoints);
    std::vector<std::vector<double>> ys(nCurves, std::vector<double>(nPoints));
    for (DWORD p = 0; p < nPoints; ++p) {
        // The window thins the records: with first record 100 and step 5, point 3 is record 115.
        const DWORD r = window.nFirst + p * window.nStep;
        const DWORD nTime = pReader->GetRecordTime(r);
        if (m_wXKind == X_TIME_STAMP)
            xs[p] = double(nTime) / 60000.0;
        else if (m_wXKind == X_ELAPSED)
            xs[p] = double(DWORD(nTime - nT0)) / 60000.0;
        else
            xs[p] = double(pReader->GetRecordValue(r, nXPosition));
        for (std::size_t c = 0; c < nCurves; ++c)
            ys[c][p] = double(pReader->GetRecordValue(r, positions[c]));
    }
    if (CDataSetColumn* pX = pFirst->GetXDataSet())
        pX->SetDouble(xs.data(), xs.size());
    for (std::size_t c = 0; c < nCurves; ++c)
        if (yColumns[c] != nullptr)
            yColumns[c]->SetDouble(ys[c].data(), ys[c].size());
}

CReportDataItemBase* CScrRptGraph::AddSettings(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter)
{
    CReportParamTable table(&page, pAfter, NScrRptText::Load(IDS_SETTINGS_HEADING), kSettingsLeft, kSettingsRight,
                            model);
    table.SetWidthFraction(0.5);
    table.AddTextRow(kTitleLabelId, m_Title);
    CScrShowIfBase::AddSettings(table);
    table.AddYesNoRow(IDS_MARKERS, m_wMarkers != 0);
    table.AddYesNoRow(IDS_LINES, m_wLines != 0);
    CStr x;
    if (m_wXKind == X_TIME_STAMP)
        x = NScrRptText::Load(CScrRptTable::IDS_TIME_STAMP);
    else if (m_wXKind == X_ELAPSED)
        x = NScrRptText::Load(CScrRptTable::IDS_ELAPSED);
    else
        x = NScrRptText::ChannelName(WORD(m_Channels[0]), m_nInstrumentKind);
    table.AddTextRow(IDS_X_LABEL, x);
    for (int k = 1; k < kAxes; ++k) {
        // Slot 1 is listed by its channel whatever its flag, as it is drawn that way; a disabled
        // overlay still gets its row, with the text for none.
        const bool bOn = k == 1 || m_Enabled[k] != 0;
        table.AddRow(NScrRptText::Numbered(IDS_CURVE_LABEL, k),
                     bOn ? NScrRptText::ChannelName(WORD(m_Channels[k]), m_nInstrumentKind)
                         : NScrRptText::Load(CScrRptTable::IDS_NONE));
    }
    return &table.GetTableData();
}
