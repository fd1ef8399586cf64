#pragma once
// The graph item of a data report: one x axis (a time or a channel) and up
// to six curves of recorded channels, each on its own y axis, over the
// record window of the table item (ScrRecordWindow.h).
//
// Axis entry 0 is the x axis, entry k (1 to 6) the y axis of curve k.
//
// Stored record, version 6 (after the version byte; little-endian): the
// show-if conditions record; the record window's fields (u16 step, u16
// start enabled, f64 start, u16 end enabled, f64 end, u16 selector, u16
// first-N, u16 last-N); u16 markers; u16 lines; 7 x i16 axis channels;
// 7 x u16 linear scale; 7 x u16 automatic range; 7 x f64 minima; 7 x f64
// maxima; u16 x kind (0 time stamp in minutes, 1 minutes since the first
// record, 2 the channel of entry 0); u16 relative times; the title (CStr
// record); 7 x u16 curve enabled.
// Older records: version 5 keeps an i32 condition number, older ones none;
// version 1 holds three axis entries (entries 3 to 6 read channel 1,
// linear, automatic, 0 and 0.0); versions 1 and 2 hold one u16 in place of
// the x kind and relative times (nonzero: x kind 0, zero: x kind 2;
// relative 0); version 1 then holds the enabled flag of curve 2 (curves 3
// to 6 off); the title is 64 narrow characters before version 4; the
// curve flags follow it from version 2 on.
#include <cstdint>

#include "scriptreports/ScrRecordWindow.h"
#include "scriptreports/ScrRptItem.h"
#include "scripts/ScrShowIf.h"

class CReportGraphData;

class CScrRptGraph : public CScrRptItem, public CScrShowIfBase {
public:
    static constexpr int kAxes = 7;
    enum : WORD { X_TIME_STAMP = 0, X_ELAPSED = 1, X_CHANNEL = 2 };
    static constexpr UINT IDS_DEFAULT_TITLE = 4491;
    static constexpr UINT IDS_SETTINGS_HEADING = 4529;
    static constexpr UINT IDS_MARKERS = 4444;
    static constexpr UINT IDS_LINES = 4445;
    static constexpr UINT IDS_CURVE_LABEL = 4447;
    static constexpr UINT IDS_X_LABEL = 4461;
    static constexpr UINT IDS_MINUTES = 3318;
    static constexpr std::size_t kNarrowTitle = 64;

    explicit CScrRptGraph(int nInstrumentKind);
    CScrRptGraph(const CScrRptGraph& other) = default;
    ~CScrRptGraph() override;

    // ---- item ------------------------------------------------------------------------------------------
    CStr GetTitle() const override { return m_Title; }
    short GetItemKind() const override { return KIND_GRAPH; }
    bool Edit(CWnd* pParent, const CScrRecordSet* pRecordSet, void* pUnused) override;
    CWnd* CreateView(CWnd* pParent, CWnd* pPane, std::int32_t left, std::int32_t top, std::int32_t right,
                     std::int32_t bottom, const CScrRecordSet* pRecordSet, CScrCollTableData* pTable,
                     CSampleLog* pLog) override;
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrCollTableData* pTable, CSampleLog* pLog,
                                    bool bSuppress, const CStr& reportTitle) override;
    CReportDataItemBase* AddSettings(CReportTypeData& page, CReportModel& model,
                                     CReportDataItemBase* pAfter) override;
    bool IsShown(const CScrConditionOutcomes* pOutcomes) const override { return CScrShowIfBase::IsShown(pOutcomes); }

    // ---- calculation -------------------------------------------------------------------------------
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter,
                                    const CScrRecordSet* pRecordSet, CScrRecordReader* pReader, bool bSuppress);
    // Title, x axis (id 1), six y axes (ids 2 to 7) and the curves.
    void SetUpAxesAndCurves(CReportGraphData& graph, CReportModel& model, const CScrRecordSet* pRecordSet) const;
    // Seven new columns; curve 1 and every enabled curve 2 to 6.
    void SetUpCurves(CReportGraphData& graph, CReportModel& model) const;
    // The points of the record window into the curves' columns; empty
    // curves over no records or when a channel is not recorded.
    void FillCurves(CReportGraphData& graph, const CScrRecordSet* pRecordSet, CScrRecordReader* pReader) const;
    // 3 for markers and lines or neither, 1 for lines, 2 for markers.
    std::uint8_t GetDrawMode() const;

    // ---- fields -----------------------------------------------------------------------------------------
    int GetInstrumentKind() const { return m_nInstrumentKind; }
    void SetTitle(const CStr& title) { m_Title = title; }
    CStr* GetTitleValue() { return &m_Title; }
    SScrRecordWindowSettings& GetWindow() { return m_Window; }
    const SScrRecordWindowSettings& GetWindow() const { return m_Window; }
    WORD m_wMarkers = 0;
    WORD m_wLines = 1;
    short m_Channels[kAxes];
    WORD m_Linear[kAxes];
    WORD m_Auto[kAxes];
    double m_Minima[kAxes];
    double m_Maxima[kAxes];
    WORD m_Enabled[kAxes];
    WORD m_wXKind = X_ELAPSED;

    // ---- record ----------------------------------------------------------------------------------------
    void SetDefaults() override;
    BYTE GetCurrentVersion() const override { return 6; }
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

private:
    int m_nInstrumentKind;
    CStr m_Title;
    SScrRecordWindowSettings m_Window;
};

class CRSGraphAxisData;
namespace NScrRptGraph {
// The user's default grid lines of a horizontal (x) or vertical axis.
void ApplyGrid(CRSGraphAxisData& axis, bool bHorizontal);
} // namespace NScrRptGraph
