/*
 * Runs a process-control report as an idle-time job and lays out its pages. GenerateSPCReport
 * creates the report and lets it be edited, PrintSPCReports queues a CSPCPrint for it, and Step
 * then advances the job by one state per call. The value table has to be built before any page,
 * because the charts, the regressions and the table of values read it through the report's sample
 * list. The page functions take the item to stand below and return their last one, which chains
 * the layout. The finished model leaves through the shared sink, which is read both at the start
 * and at the end of a job.
 */
#include "spc/SPCPrint.h"
#include "core/Seams.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/Defaults.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/VersionInfo.h"
#include "platform/ProgramFolder.h"
#include "reports/model/BitmapFileCache.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTextWidth.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "spc/SPCChartPlan.h"
#include "spc/SPCOutput.h"
#include "spc/SPCReport.h"

namespace {

constexpr UINT IDS_COLUMN_NUMBER = 4625;
constexpr UINT IDS_COLUMN_FILE = 4626;
constexpr UINT IDS_COLUMN_SAMPLE = 4627;
constexpr UINT IDS_COLUMN_DATE = 4628;
constexpr UINT IDS_UNDATED = 4629;
constexpr UINT IDS_EARLIEST = 4630;
constexpr UINT IDS_LATEST = 4631;
constexpr UINT IDS_REPORT_DATE = 4632;
constexpr UINT IDS_BY = 4635;
constexpr UINT IDS_SAMPLE_NUMBER = 4636;
constexpr UINT IDS_SAMPLE_NUMBER_BY_NAME = 4637;
constexpr UINT IDS_MEAN = 4638;
constexpr UINT IDS_DEVIATION = 4639;
constexpr UINT IDS_COEFFICIENT = 4640;
constexpr UINT IDS_CONTROL_POINTS = 4642;
constexpr UINT IDS_VERSUS = 4645;
constexpr UINT IDS_SLOPE = 4646;
constexpr UINT IDS_INTERCEPT = 4647;
constexpr UINT IDS_CORRELATION = 4648;
constexpr UINT IDS_REGRESSION_POINTS = 4649;
constexpr UINT IDS_YEAR = 4653;
constexpr UINT IDS_MINUTES = 4654;
constexpr UINT IDS_DAYS = 4655;

// Charts and text lines span 775 - 75 = 700 units between these two edges.
constexpr std::int32_t kLeft = 75;
constexpr std::int32_t kRight = 775;
// The table of values starts further left: its columns take the whole
// width from there to the right edge (kSPCTableWidth).
constexpr std::int32_t kTableLeft = kRight - kSPCTableWidth;
constexpr std::int32_t kGap = 6;
constexpr std::int32_t kTextHeight = 20;
constexpr std::uint8_t kSquareMarker = 1;
// The low byte holds red and the next one green: 0x0000C0 is red 192, 0x008000 is green 128.
constexpr std::int32_t kCentreColour = 0x00008000;   // green
constexpr std::int32_t kLimitColour = 0x000000C0;    // red
constexpr std::int32_t kSolidPen = 0;
constexpr std::int32_t kDashedPen = 1;

// The local static is built on first use, so a call made during static initialisation still finds
// a constructed sink.
SSPCOutputSink& Sink()
{
    static SSPCOutputSink sink;
    return sink;
}

// Gives local time to the minute, or an empty text when the date cannot be converted. Zero is not
// special here; PrintSPCHeader sorts it out before calling.
CStr DateText(std::int64_t date)
{
    const std::time_t t = static_cast<std::time_t>(date);
    std::tm parts{};
    if (localtime_r(&t, &parts) == nullptr)
        return CStr();
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &parts);
    return CStr::FromUtf8(buffer);
}

// The program's folder with a trailing separator.
CStr ProgramFolder()
{
    CStr folder;
    if (const CDefaults* pDefaults = GetDefaults())
        folder = pDefaults->GetProgramFolder();
    // The platform's folder steps in when there are no defaults or they name no folder.
    if (folder.IsEmpty())
        folder = CStr(platform::GetProgramFolder());
    // FindSPCLogo puts a file name after this folder, hence the separator. An empty folder stays
    // empty, as a lone "/" would mean the root.
    if (!folder.IsEmpty() && folder.GetAt(folder.GetLength() - 1) != u'/')
        folder.AppendChar(u'/');
    return folder;
}

// Whether the path names a picture the report windows can draw: a regular
// file that is not an enhanced metafile (which draws nothing on this
// platform; its record carries " EMF" at byte 40).
bool IsDrawablePicture(const CStr& path)
{
    std::vector<unsigned char> head;
    if (path.IsEmpty() || !NPictureFile::ReadRegularFile(path, head, 44))
        return false;
    // The signature fills bytes 40 to 43, so 44 bytes are the least that can prove a metafile. The
    // record type 1 at the start is checked as well, and a shorter head is not taken for a
    // metafile.
    return !(head.size() >= 44 && head[0] == 1 && head[40] == ' ' && head[41] == 'E' && head[42] == 'M' &&
             head[43] == 'F');
}

// The date part alone (the value table's date column).
CStr DayText(std::int64_t date)
{
    // PrintSPCTable hands this function to GetSPCTableRows as the formatter of its dates.
    const std::time_t t = static_cast<std::time_t>(date);
    std::tm parts{};
    if (localtime_r(&t, &parts) == nullptr)
        return CStr();
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &parts);
    return CStr::FromUtf8(buffer);
}

// Six significant digits without trailing zeros: 0.5 stays "0.5", while 1234567 becomes
// "1.23457e+06".
CStr Number(double value)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return CStr::FromUtf8(buffer);
}

CStr Formatted(UINT id, const CStr& argument) { return FormatToStr(MakeFormatFromId(id) % argument); }

// Adds one line of text below pLast and moves pLast on to it, so that successive calls stack their
// lines. With no item before it the line is left unlinked.
CReportTextData& AddText(CReportTypeData& page, CReportDataItemBase*& pLast, const CStr& text)
{
    CReportTextData& item = page.AddTextItem();
    item.SetCaptionText(text);
    item.SetRect(SReportRect{kLeft, 0, kRight, kTextHeight}, true);
    if (pLast != nullptr)
        item.LinkTo(pLast, kGap);
    else
        item.ResetLinks();
    pLast = &item;
    return item;
}

// A kind not listed here falls back to the plain sample number title.
CStr XAxisTitle(WORD kind)
{
    switch (kind) {
    case kSPCXFileName: return CStr(IDS_SAMPLE_NUMBER_BY_NAME);
    case kSPCXDecimalYear: return CStr(IDS_YEAR);
    case kSPCXMinutes: return CStr(IDS_MINUTES);
    case kSPCXDays: return CStr(IDS_DAYS);
    default: return CStr(IDS_SAMPLE_NUMBER);
    }
}

// Automatic scaling is switched off for a planned range so that dMin and dMax hold.
void ApplyRange(CRSGraphAxisData& axis, const SSPCAxisRange& range)
{
    if (range.bAutomatic) {
        axis.SetAutoScale(true, true);
    } else {
        axis.SetAutoScale(false, false);
        axis.SetRange(range.dMin, range.dMax);
    }
}

// A graph item of `height` below pAfter with its two axes and the points.
CReportGraphData& AddPointGraph(CReportTypeData& page, CReportModel& model, CReportDataItemBase* pAfter, int height,
                                const CStr& title, const CStr& xTitle, const CStr& yTitle,
                                const std::vector<double>& x, const std::vector<double>& y,
                                const std::vector<int>* labels)
{
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{kLeft, 0, kRight, height}, true);
    if (pAfter != nullptr)
        graph.LinkTo(pAfter, kGap);
    else
        graph.ResetLinks();
    graph.SetTitle(title);
    graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, xTitle);
    graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, yTitle);
    // The curve is given only the addresses of these columns, which the model makes, so the graph
    // depends on the model staying alive.
    CDataSetColumn& xColumn = model.NewColumn();
    CDataSetColumn& yColumn = model.NewColumn();
    xColumn.SetCaption(xTitle);
    yColumn.SetCaption(yTitle);
    // The length of x drives the loop, so y must hold at least as many values.
    for (std::size_t i = 0; i < x.size(); ++i) {
        xColumn.AppendDouble(x[i]);
        yColumn.AppendDouble(y[i]);
    }
    CRSGraphCurveData& curve =
        graph.AddCurve(yTitle, &xColumn, CReportGraphData::kXAxis, &yColumn, CReportGraphData::kLeftAxis);
    // Only markers are drawn. The lines in the charts are overlays that the callers add, not
    // connections between points.
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.SetMarker(kSquareMarker);
    // Labels are turned into text, one per entry, in a column of their own. Control charts pass
    // null and get none.
    if (labels != nullptr && !labels->empty()) {
        CDataSetColumn& labelColumn = model.NewColumn();
        for (int label : *labels)
            labelColumn.AppendString(CStr::FromUtf8(std::to_string(label)));
        curve.SetDataSet(CRSGraphCurveData::kLabelSlot, &labelColumn, 0);
    }
    return graph;
}

} // namespace

// Replaces all three functions together. One left empty has a fallback: no output is made, errors
// go to the log, and the sample folder is an empty text.
void SetSPCOutputSink(SSPCOutputSink sink) { Sink() = std::move(sink); }
const SSPCOutputSink& GetSPCOutputSink() { return Sink(); }

// ---- the pages ---------------------------------------------------------------

CStr FindSPCLogo(const CStr& logoFile, const CStr& programFolder)
{
    if (IsDrawablePicture(logoFile))
        return logoFile;
    // The same name in the program's folder, then the program's own logo.
    CFileSpec inProgram(programFolder);
    // Only the file name is carried over: "/old/pics/firm.png" with the program folder "/opt/app/"
    // is looked for as "/opt/app/firm.png".
    inProgram.SetFileName(CFileSpec(logoFile).GetFileName());
    // Without a file name there is nothing to look for under the program's folder, so this try is
    // skipped.
    if (!CFileSpec(logoFile).GetFileName().IsEmpty() && IsDrawablePicture(inProgram.GetPath()))
        return inProgram.GetPath();
    CFileSpec own(programFolder);
    own.SetFileName(CStr(kSPCDefaultLogo));
    return IsDrawablePicture(own.GetPath()) ? own.GetPath() : CStr();
}

CReportDataItemBase* PrintSPCHeader(CSPCReport& report, CReportTypeData& page)
{
    auto* pHeader = dynamic_cast<CReportHeaderData*>(page.AddItem(CReportDataItemBase::kHeader));
    // Null tells the caller that there is no header; the first item after it then starts unlinked
    // instead of following one.
    if (pHeader == nullptr)
        return nullptr;
    pHeader->SetFlag(report.m_bShowTitle != 0 ? 1 : 0);
    pHeader->SetCaption(report.m_Title);
    // A logo that cannot be found or drawn gives way to the program's own;
    // without that the header shows none.
    const CStr logo = report.m_bShowLogo != 0 ? FindSPCLogo(report.m_LogoFile, ProgramFolder()) : CStr();
    // The logo counts as shown only when a file was found and the header accepted it; with an
    // empty path nothing is loaded.
    const bool bLogo = !logo.IsEmpty() && pHeader->SetLogoPicture(logo);
    pHeader->SetLogoShown(bLogo ? 1 : 0);
    pHeader->SetLogoSize(report.m_dLogoHeight, report.m_dLogoWidth);
    pHeader->SetSampleLine(CStr(u"Halden Version ") + CStr::FromUtf8(GetProgramVersionText()));
    // The page covers a list of samples, so the details of a single sample stay empty.
    pHeader->SetSampleInfo(CReportHeaderData::SSampleInfo());
    pHeader->SetAnalysisInfo(1);
    const CSPCSampleList& list = report.GetSampleList();
    // Zero stands for a list without any dated analysis and shows string 4629 in place of a date.
    auto dated = [](std::int64_t date) { return date != 0 ? DateText(date) : CStr(IDS_UNDATED); };
    pHeader->AddPairLineById(IDS_EARLIEST, dated(list.GetEarliestDate()));
    pHeader->AddPairLineById(IDS_LATEST, dated(list.GetLatestDate()));
    // The clock is read for each header. The two pages are made in separate steps, so their report
    // times can differ.
    pHeader->AddPairLineById(IDS_REPORT_DATE, DateText(static_cast<std::int64_t>(std::time(nullptr))));
    return pHeader;
}

// Turns each planned chart into a graph followed by its statistics, and returns the last item
// added, or pAfter when the plan is empty.
CReportDataItemBase* PrintSPCControlGraphs(CSPCControl& report, CReportTypeData& page, CReportModel& model,
                                           CReportDataItemBase* pAfter)
{
    CSPCSampleList& table = report.GetSampleList();
    CReportDataItemBase* pLast = pAfter;
    for (const SSPCControlChartPlan& chart : PlanControlCharts(report, table)) {
        // Columns count the variables alone here: column 0 is the first variable, which
        // PrintSPCTable shows in its table column 4.
        const CBaseSPCVariable* pVariable = table.GetTableVariable(static_cast<WORD>(chart.nColumn));
        const CStr yTitle = pVariable != nullptr ? pVariable->GraphTitle() : CStr();
        const CStr xTitle = XAxisTitle(report.m_nXAxisKind);
        CReportGraphData& graph = AddPointGraph(page, model, pLast, chart.nHeight,
                                                FormatToStr(MakeFormatFromId(IDS_BY) % yTitle % xTitle), xTitle,
                                                yTitle, chart.x, chart.y, nullptr);
        // Both axes exist at this point because AddPointGraph adds them to every graph it makes.
        ApplyRange(*graph.GetAxis(CReportGraphData::kXAxis), chart.xAxis);
        ApplyRange(*graph.GetAxis(CReportGraphData::kLeftAxis), chart.yAxis);
        for (const SSPCHorizontalLine& line : chart.lines) {
            // A level line: y = value across the chart.
            CRSGraphOverlayData& overlay =
                graph.AddLineOverlay(0.0, line.dValue, CReportGraphData::kXAxis, CReportGraphData::kLeftAxis);
            // Style 0 is the centre line, solid and green. Any other style is a limit, dashed and
            // red.
            overlay.SetColor(line.nStyle == 0 ? kCentreColour : kLimitColour);
            overlay.SetPenStyle(line.nStyle == 0 ? kSolidPen : kDashedPen);
        }
        // Moving pLast on first puts the statistics below their own chart and the next chart below
        // the statistics.
        pLast = &graph;
        // Without counted points there are no statistics to show, yet the chart itself stays on
        // the page.
        if (chart.stats.n > 0) {
            AddText(page, pLast, Formatted(IDS_MEAN, Number(chart.stats.dMean)));
            AddText(page, pLast, Formatted(IDS_DEVIATION, Number(chart.stats.dDeviation)));
            AddText(page, pLast, Formatted(IDS_COEFFICIENT, Number(chart.stats.dCoefficient)));
            AddText(page, pLast, Formatted(IDS_CONTROL_POINTS, Number(static_cast<double>(chart.stats.n))));
        }
    }
    return pLast;
}

// Works like the control charts, but every graph shares one x variable, and the points can carry
// labels.
CReportDataItemBase* PrintSPCRegressionGraphs(CSPCRegression& report, CReportTypeData& page,
                                              CReportModel& model, CReportDataItemBase* pAfter)
{
    CSPCSampleList& table = report.GetSampleList();
    CReportDataItemBase* pLast = pAfter;
    // Table column 0 is the independent variable. It is the same for all plans, so its title is
    // fetched once before the loop.
    const CBaseSPCVariable* pIndependent = table.GetTableVariable(0);
    const CStr xTitle = pIndependent != nullptr ? pIndependent->GraphTitle() : CStr();
    for (const SSPCRegressionPlan& plan : PlanRegressions(report, table)) {
        const CBaseSPCVariable* pVariable = table.GetTableVariable(static_cast<WORD>(plan.nColumn));
        const CStr yTitle = pVariable != nullptr ? pVariable->GraphTitle() : CStr();
        CReportGraphData& graph =
            AddPointGraph(page, model, pLast, plan.nHeight, FormatToStr(MakeFormatFromId(IDS_VERSUS) % yTitle % xTitle),
                          xTitle, yTitle, plan.x, plan.y, &plan.labels);
        ApplyRange(*graph.GetAxis(CReportGraphData::kXAxis), plan.xAxis);
        ApplyRange(*graph.GetAxis(CReportGraphData::kLeftAxis), plan.yAxis);
        // The overlay takes slope and intercept: 2 and 1 draw y = 2x + 1. With no counted points
        // there is no line and no statistics.
        if (plan.stats.n > 0)
            graph.AddLineOverlay(plan.stats.dSlope, plan.stats.dIntercept, CReportGraphData::kXAxis,
                                 CReportGraphData::kLeftAxis);
        pLast = &graph;
        if (plan.stats.n > 0) {
            AddText(page, pLast, Formatted(IDS_SLOPE, Number(plan.stats.dSlope)));
            AddText(page, pLast, Formatted(IDS_INTERCEPT, Number(plan.stats.dIntercept)));
            AddText(page, pLast, Formatted(IDS_CORRELATION, Number(plan.stats.dCorrelation)));
            AddText(page, pLast, Formatted(IDS_REGRESSION_POINTS, Number(static_cast<double>(plan.stats.n))));
        }
    }
    return pLast;
}

// The report's class decides which graphs are made. For any other class nothing is added and
// pAfter comes back, so later items can still be linked.
CReportDataItemBase* PrintSPCGraphs(CSPCReport& report, CReportTypeData& page, CReportModel& model,
                                    CReportDataItemBase* pAfter)
{
    if (auto* pControl = dynamic_cast<CSPCControl*>(&report))
        return PrintSPCControlGraphs(*pControl, page, model, pAfter);
    if (auto* pRegression = dynamic_cast<CSPCRegression*>(&report))
        return PrintSPCRegressionGraphs(*pRegression, page, model, pAfter);
    return pAfter;
}

namespace {

// What each column of the table of values needs to show its texts whole,
// in hundredths of an inch with the cell's margins (`needs`): the file
// names, the dates and the values (which stand right) on one line, the
// sample names' and headings' widest words; and what the cells alone need
// (`floors`).
struct SSPCTableNeeds {
    std::vector<int> needs;
    std::vector<int> floors;
};

SSPCTableNeeds SPCTableNeeds(CReportColumnTable& table)
{
    constexpr int kMargins = 10;
    const ReportFont& data = table.GetTableData().GetDataFont();
    const ReportFont& heading = table.GetTableData().GetHeadingFont();
    SSPCTableNeeds result;
    for (int c = 0; c < table.GetColumnCount(); ++c) {
        STableColumnInfo* pInfo = table.GetColumnInfo(c);
        // A missing column still gets an entry, which keeps both vectors in step with the column
        // numbers.
        if (pInfo == nullptr) {
            result.needs.push_back(0);
            result.floors.push_back(0);
            continue;
        }
        int nCells = 0;
        for (std::size_t r = 0; r < pInfo->GetRowCount(); ++r) {
            // Column 2 holds the sample names, which may break between words, so its widest single
            // word counts. The other columns are measured by their whole text.
            const CStr text = pInfo->GetCellText(r);
            nCells = std::max(nCells, c == 2 ? EstimateReportWordWidth(text, data)
                                             : EstimateReportTextWidth(text, data));
        }
        // The need includes the heading's widest word, the floor leaves it out. With cells of 60
        // and a heading word of 80, the need is 80 + 10 = 90 and the floor 60 + 10 = 70.
        result.needs.push_back(std::max(nCells, EstimateReportWordWidth(pInfo->m_strHeading, heading)) + kMargins);
        result.floors.push_back(nCells + kMargins);
    }
    return result;
}

} // namespace

// Fills the table in order: headings, rows, alignment and number formats, then the widths fitted
// to the finished texts.
CReportDataItemBase* PrintSPCTable(const CSPCSampleList& list, CReportTypeData& page, CReportModel& model,
                                   CReportDataItemBase* pAfter, const CStr& title)
{
    const int variables = list.NumCols();
    const std::vector<int> widths = GetSPCTableWidths(variables);
    // Four fixed columns come before the variables: with three variables there are seven columns,
    // and the values stand in columns 4 to 6.
    CReportColumnTable table(&page, pAfter, title, static_cast<std::uint16_t>(4 + variables), kTableLeft, kRight,
                             model);
    table.AddCell(0, CStr(IDS_COLUMN_NUMBER));
    table.AddCell(1, CStr(IDS_COLUMN_FILE));
    table.AddCell(2, CStr(IDS_COLUMN_SAMPLE));
    table.AddCell(3, CStr(IDS_COLUMN_DATE));
    for (int v = 0; v < variables; ++v) {
        const CBaseSPCVariable* pVariable = list.GetTableVariable(static_cast<WORD>(v));
        // A missing variable gets an empty heading but keeps its column, so the values after it do
        // not shift.
        table.AddCell(4 + v, pVariable != nullptr ? pVariable->ColumnTitle() : CStr());
    }
    for (const SSPCTableRow& row : GetSPCTableRows(list, &DayText)) {
        table.AppendValue(0, row.number);
        table.AppendValue(1, row.fileName);
        table.AppendValue(2, row.sampleName);
        table.AppendValue(3, row.date);
        // Each row must carry at least one value per variable, since the values are taken by
        // column index.
        for (int v = 0; v < variables; ++v)
            table.AppendDouble(4 + v, row.values[static_cast<std::size_t>(v)]);
    }
    // The row numbers and the dates stand right, the names left.
    for (int c : {0, 3})
        if (STableColumnInfo* pInfo = table.GetColumnInfo(c))
            pInfo->SetJustifyRight();
    // The values show in the active units with their class's number format.
    for (int v = 0; v < variables; ++v)
        if (const CBaseSPCVariable* pVariable = list.GetTableVariable(static_cast<WORD>(v)))
            if (STableColumnInfo* pInfo = table.GetColumnInfo(4 + v)) {
                pInfo->SetJustifyRight();
                pInfo->SetNumberFormat(pVariable->GetFormattedDouble().GetDisplayFormat());
            }
    // Measured only now because the estimates are made from the cell texts, which need the rows
    // and the number formats in place.
    const SSPCTableNeeds needs = SPCTableNeeds(table);
    const std::vector<int> fitted = FitSPCTableWidths(widths, needs.needs, needs.floors);
    for (int c = 0; c < static_cast<int>(fitted.size()); ++c)
        if (STableColumnInfo* pInfo = table.GetColumnInfo(c))
            pInfo->m_nColumnWidth = fitted[static_cast<std::size_t>(c)];
    return &table.GetTableData();
}

// ---- the print job ---------------------------------------------------------

CSPCPrint::CSPCPrint(std::unique_ptr<CSPCReport> report, std::unique_ptr<CReportModel> model)
    : m_pReport(std::move(report)), m_pModel(std::move(model))
{
    // The parameters are empty after the moves above, so the title has to be built from the
    // members.
    m_pModel->SetTitle(GetSPCModelTitle(m_pReport->GetDest().GetKind(), m_pReport->GetReportTitle()));
}

// Deletes a table job that has not ended; after a normal end the pointer is null. This body runs
// before the members are destroyed, so the job goes while the report and the variable list it was
// given still exist.
CSPCPrint::~CSPCPrint() { delete m_pJob; }

// Does one state's work and returns this to be called again. Null means that the job has ended and
// the object no longer exists.
CInteruptFunc* CSPCPrint::Step()
{
    CSPCSampleList& list = m_pReport->GetSampleList();
    switch (m_nState) {
    case 0: {
        // An all-samples list is refilled before the table job is made, so the job works on the
        // refreshed files. A fixed choice of samples is left as it is.
        if (list.GetAllSamples())
            list.RefreshFileList(m_pReport->GetManager(), Sink().sampleFolder ? Sink().sampleFolder() : CStr());
        auto table = std::make_unique<CRirOveSPCVarTable>();
        WORD kind = 0;
        m_pReport->FillVarTable(*table, kind);
        // The job gets a plain pointer to the report's variable list, so the report must outlive
        // it.
        m_pJob = list.BuildTable(std::move(table), kind, m_pReport->m_bRecalculateAll != 0,
                                 m_pReport->m_nWriteBack != 0, &m_pReport->GetVarList(), m_pReport->GetManager());
        m_nState = 1;
        return this;
    }
    case 1:
        // The returned pointer replaces the old one, which must not be used again after the call.
        // Null marks the end, and a job that was null from the start ends this state in the same
        // way.
        if (m_pJob != nullptr)
            m_pJob = m_pJob->Step();
        if (m_pJob == nullptr)
            m_nState = 2;
        return this;
    case 2: {
        CReportTypeData& page = m_pModel->AddPage(CStr(kSPCPrintTitleId));
        CReportDataItemBase* pLast = PrintSPCHeader(*m_pReport, page);
        // The returned item is not needed, as nothing follows the graphs on this page.
        PrintSPCGraphs(*m_pReport, page, *m_pModel, pLast);
        m_nState = 3;
        return this;
    }
    case 3:
        // Without the table of values the second page is left out and the job goes straight to the
        // output.
        m_nState = m_pReport->m_bPrintTable != 0 ? 4 : 6;
        return this;
    case 4: {
        CReportTypeData& page = m_pModel->AddPage(m_pReport->GetReportTitle());
        CReportDataItemBase* pLast = PrintSPCHeader(*m_pReport, page);
        PrintSPCTable(list, page, *m_pModel, pLast, m_pReport->m_Title);
        m_nState = 5;
        return this;
    }
    case 5:
        m_nState = 6;
        return this;
    default:
        Output();
        // The job owns itself, so it must have been made with new, and no member may be touched
        // after this line.
        delete this;
        return nullptr;
    }
}

void CSPCPrint::Output()
{
    CFileSpec spec;
    CStr folder;
    // The folder text is filled even on failure, so the message can name it. The model is then
    // dropped together with the job.
    if (!GetSPCOutputSpec(m_pReport->GetSampleList(), spec, folder)) {
        const CStr text = FormatToStr(MakeFormatFromId(kSPCNoFolderErrorId) % folder);
        if (Sink().error)
            Sink().error(text);
        else
            LogPostError(text);
        return;
    }
    // The model now belongs to the output function. The destination and the spec go by reference
    // and end with this job, so a receiver that works later needs its own copies.
    if (Sink().output)
        Sink().output(std::move(m_pModel), m_pReport->GetDest(), spec);
}

// ---- running a report -------------------------------------------------------

bool PrintSPCReports(std::unique_ptr<CSPCReport> report, CParallelQueue& queue,
                     const SSPCWriteBackSettings& settings)
{
    // Must come before the report is moved into the job, which later reads the decided value when
    // it starts the table.
    report->m_nWriteBack =
        DecideSPCWriteBack(report->m_bRecalculateAll != 0, report->m_nWriteBack, settings);
    // The queue gets a bare pointer; the job deletes itself at the end of its last step.
    return queue.AddFunction(new CSPCPrint(std::move(report), std::make_unique<CReportModel>()));
}

bool GenerateSPCReport(CFileManager* pManager, const CFileSpec& dataFile, int kind,
                       std::unique_ptr<CBaseSPCVarList> list, const std::function<bool(CSPCReport&)>& edit,
                       CParallelQueue& queue, const SSPCWriteBackSettings& settings)
{
    std::unique_ptr<CSPCReport> report;
    // Every kind other than 0 makes a regression.
    if (kind == 0)
        report = std::make_unique<CSPCControl>(pManager, dataFile, std::move(list));
    else
        report = std::make_unique<CSPCRegression>(pManager, dataFile, std::move(list));
    // A missing edit function counts as Cancel. The report, and the list it took over, are
    // destroyed on return.
    if (!edit || !edit(*report))
        return false;
    return PrintSPCReports(std::move(report), queue, settings);
}

// This library's seam (core/Seams.h).
const CSeam kSPCOutputSinkSeam("SPC report output", "spc", CSeam::FMissingParts([] {
    // The sink is read when the seam is asked, so functions installed after start-up are seen.
    const SSPCOutputSink& s = Sink();
    return MissingSeamParts({{"output", static_cast<bool>(s.output)},
                             {"error", static_cast<bool>(s.error)},
                             {"sampleFolder", static_cast<bool>(s.sampleFolder)}});
}));
