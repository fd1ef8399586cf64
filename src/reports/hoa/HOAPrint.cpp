/*
 * Turns computed isosteres into a report model of up to three pages: a table, the isosteres with
 * their fitted lines, and heat against quantity. BuildHOAReportModel walks the page selection,
 * fills a header on each page and passes it to that page's builder, which places its own item
 * after it and returns that item as the anchor for what follows. The header values are gathered
 * beforehand by MakeHOAHeaderInfo and shared by the pages.
 */
#include "reports/hoa/HOAPrint.h"

#include <algorithm>
#include <limits>

#include "analysiscond/AnalysisCondValues.h"
#include "core/DateTime.h"
#include "core/HeatOfAdsorptionValues.h"
#include "core/UnitTables.h"
#include "reports/framework/OverlayStyle.h"
#include "reports/framework/ReportPrintText.h"
#include "reports/framework/ReportType.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"

using namespace reportprint;

namespace {

constexpr UINT IDS_QUANTITY_COLUMN = 9072;
constexpr UINT IDS_SLOPE_COLUMN = 9073;
constexpr UINT IDS_INTERCEPT_COLUMN = 9074;
constexpr UINT IDS_HEAT_COLUMN = 9075;
constexpr UINT IDS_HEAT_ERROR_COLUMN = 9076;
constexpr UINT IDS_INVERSE_T_AXIS = 9101;
constexpr UINT IDS_LN_P_AXIS = 9102;
constexpr UINT IDS_QUANTITY_AXIS = 9104;
constexpr UINT IDS_HEAT_AXIS = 9110;
constexpr UINT IDS_HEAT_CURVE = 9111;
constexpr UINT IDS_REPORT_TIME = 8570;
constexpr UINT IDS_USER = 4943;
constexpr std::int32_t kHeaderKind = 4;
// The table spans 775 - 75 = 700, which RightColumn splits into fifths of 140. The graphs share
// only the right edge.
constexpr std::int32_t kLeft = 75;
constexpr std::int32_t kRight = 775;
// The fitted lines: blue.
constexpr std::int32_t kFitColour = 0xFF0000;

void FillHeader(CReportDataItemBase* pItem, const SHOAHeaderInfo& info)
{
    // An item of another type, or a null one, is left alone and the page goes on without header
    // values.
    auto* pHeader = dynamic_cast<CReportHeaderData*>(pItem);
    if (pHeader == nullptr)
        return;
    pHeader->SetCaption(info.title);
    pHeader->SetFlag(info.wTitleFlag != 0 ? 1 : 0);
    // A logo that names no file, or that cannot be drawn, is left out.
    const bool bLogo = info.wLogoFlag != 0 && IsHOARegularFile(info.logoPath) &&
                       pHeader->SetLogoPicture(CStr::FromUtf8(info.logoPath));
    // Follows the outcome rather than the wish: the && chain stops at its first failure, so the
    // picture is loaded only for a flagged, regular file.
    pHeader->SetLogoShown(bLogo ? 1 : 0);
    // Height goes first, the reverse of the field order in the set-up; both are doubles, so a swap
    // would compile unnoticed.
    pHeader->SetLogoSize(info.dLogoHeight, info.dLogoWidth);
    pHeader->SetSampleLine(info.programName);
    pHeader->SetAnalysisInfo(1);
    pHeader->AddPairLine(CStr(IDS_REPORT_TIME), info.dateTime);
    if (!info.userName.IsEmpty())
        pHeader->AddPairLine(CStr(IDS_USER), info.userName);
}

void RightColumn(CReportColumnTable& table, int c, const CStr& heading, const SNumberFormat& format)
{
    table.AddCell(c, heading);
    // The heading is added first and stays even when the column has no info to format.
    if (STableColumnInfo* pInfo = table.GetColumnInfo(c)) {
        pInfo->m_nColumnWidth = (kRight - kLeft) / 5;
        pInfo->SetJustifyRight();
        pInfo->SetNumberFormat(format);
    }
}

CReportDataItemBase* BuildTablePage(const CHOAReport& report, CReportModel& model, CReportTypeData& page,
                                    CReportDataItemBase* pAfter)
{
    CReportColumnTable table(&page, pAfter, CStr(IDS_HOA_TABLE_PAGE), 5, kLeft, kRight, model);
    // Column indexes here must match those of the AppendDouble calls below. Quantity and heat pass
    // through Display before they are stored, while slope and intercept go in as the fit holds
    // them.
    RightColumn(table, 0, Formatted(IDS_QUANTITY_COLUMN, UnitLabel(GasAmountAdsorbed_T::Instance())),
                DVolumeAds().GetDisplayFormat());
    RightColumn(table, 1, CStr(IDS_SLOPE_COLUMN), SNumberFormat(0, 1, SNumberFormat::FIXED));
    RightColumn(table, 2, CStr(IDS_INTERCEPT_COLUMN), SNumberFormat(0, 3, SNumberFormat::FIXED));
    RightColumn(table, 3, CStr(IDS_HEAT_COLUMN), DHeatOfAdsorption().GetDisplayFormat());
    RightColumn(table, 4, CStr(IDS_HEAT_ERROR_COLUMN), DHeatOfAdsorption().GetDisplayFormat());
    // Each isostere adds one value to all five columns, which keeps the rows aligned.
    for (const CHOAIsostere& iso : report.GetIsosteres()) {
        table.AppendDouble(0, Display<DVolumeAds>(iso.GetQuantity()));
        table.AppendDouble(1, iso.GetFit().m_dSlope);
        table.AppendDouble(2, iso.GetFit().m_dIntercept);
        table.AppendDouble(3, Display<DHeatOfAdsorption>(iso.GetHeat()));
        table.AppendDouble(4, Display<DHeatOfAdsorption>(iso.GetHeatError()));
    }
    // The table builder is a local; the caller gets the item it refers to, as the anchor for a
    // following note.
    return &table.GetTableData();
}

// Sets up what both graph pages have in common: the place below the header, a title, a bottom and
// a left axis, both autoscaled, and the grids. Curves are left to the caller.
CReportGraphData& NewGraph(CReportTypeData& page, CReportDataItemBase* pAfter, UINT nTitle, const CStr& xCaption,
                           const CStr& yCaption)
{
    CReportGraphData& graph = page.AddGraphItem();
    graph.SetRect(SReportRect{30, 0, kRight, 600}, true);
    LinkAfter(graph, pAfter, 0);
    graph.SetTitle(CStr(nTitle));
    CRSGraphAxisData& x = graph.AddAxis(CRSGraphAxisData::kBottom, CReportGraphData::kXAxis, xCaption);
    CRSGraphAxisData& y = graph.AddAxis(CRSGraphAxisData::kLeft, CReportGraphData::kLeftAxis, yCaption);
    for (CRSGraphAxisData* pAxis : {&x, &y}) {
        pAxis->EnableScaleOption();
        pAxis->SetReversed(false);
        pAxis->SetAutoScale(true, true);
    }
    ApplyGrids(x, y);
    return graph;
}

// Draws markers without a connecting line. Overlay colour 0 is used on every call, so isosteres
// are not told apart by colour.
void StyleCurve(CRSGraphCurveData& curve)
{
    const auto colour = static_cast<std::int32_t>(GetOverlayColor(0));
    curve.SetBoolStyle(0);
    curve.SetColor(colour);
    curve.SetIntStyle(colour);
    curve.SetLineStyle(0);
    curve.SetMarker(1);
    curve.SetDrawMode(CRSGraphCurveData::kMarkers);
    curve.Show();
}

CReportDataItemBase* BuildIsostereGraph(const CHOAReport& report, CReportModel& model, CReportTypeData& page,
                                        CReportDataItemBase* pAfter)
{
    CReportGraphData& graph = NewGraph(page, pAfter, IDS_HOA_ISOSTERE_PAGE, CStr(IDS_INVERSE_T_AXIS),
                                       Formatted(IDS_LN_P_AXIS, UnitLabel(GasPressure_T::Instance())));
    for (const CHOAIsostere& iso : report.GetIsosteres()) {
        // Both references are used after further NewColumn calls, so adding a column must leave
        // earlier ones where they are.
        CDataSetColumn& x = model.NewColumn();
        CDataSetColumn& y = model.NewColumn();
        // The bounds start crossed, so the first point replaces both. Points at 0.0130 and 0.0126
        // end as xLow 0.0126 and xHigh 0.0130.
        double xLow = std::numeric_limits<double>::max();
        double xHigh = -xLow;
        for (const CZVPoint& pt : iso.GetPoints()) {
            x.AppendDouble(pt.x);
            y.AppendDouble(pt.y);
            xLow = std::min(xLow, pt.x);
            xHigh = std::max(xHigh, pt.x);
        }
        CRSGraphCurveData& curve = graph.AddCurve(CStr(), &x, CReportGraphData::kXAxis, &y, CReportGraphData::kLeftAxis);
        StyleCurve(curve);
        const CLineFit& fit = iso.GetFit();
        // Without a valid fit the markers stand alone; leaving here also avoids creating two empty
        // columns.
        if (fit.m_bValid == 0)
            continue;
        // The fitted line across the isostere's points.
        CDataSetColumn& fx = model.NewColumn();
        CDataSetColumn& fy = model.NewColumn();
        // Two ends are enough for a straight line. With slope -1000 and intercept 15, x = 0.0126
        // gives 2.4 and x = 0.0130 gives 2.0.
        for (double v : {xLow, xHigh}) {
            fx.AppendDouble(v);
            fy.AppendDouble(fit.m_dSlope * v + fit.m_dIntercept);
        }
        auto owned = std::make_unique<CRSGraphCurveData>();
        owned->SetXData(&fx, CReportGraphData::kXAxis);
        owned->SetYData(&fy, CReportGraphData::kLeftAxis);
        // Ownership moves to the isostere's curve and empties the local pointer, so styling goes
        // on through the returned reference.
        CRSGraphCurveData& line = curve.AddSubCurve(std::move(owned));
        line.SetDrawMode(CRSGraphCurveData::kLine);
        line.SetColor(kFitColour);
        line.SetLineStyle(0);
        line.Show();
    }
    return &graph;
}

CReportDataItemBase* BuildHeatGraph(const CHOAReport& report, CReportModel& model, CReportTypeData& page,
                                    CReportDataItemBase* pAfter)
{
    CReportGraphData& graph =
        NewGraph(page, pAfter, IDS_HOA_HEAT_PAGE, Formatted(IDS_QUANTITY_AXIS, UnitLabel(GasAmountAdsorbed_T::Instance())),
                 CStr(IDS_HEAT_AXIS));
    graph.SetItemPlacement(2);
    CDataSetColumn& x = model.NewColumn();
    CDataSetColumn& y = model.NewColumn();
    // Unlike the isostere page, all isosteres feed a single curve, one point each; x and y grow
    // together so that the pairs match.
    for (const CHOAIsostere& iso : report.GetIsosteres()) {
        x.AppendDouble(Display<DVolumeAds>(iso.GetQuantity()));
        y.AppendDouble(Display<DHeatOfAdsorption>(iso.GetHeat()));
    }
    CRSGraphCurveData& curve =
        graph.AddCurve(CStr(IDS_HEAT_CURVE), &x, CReportGraphData::kXAxis, &y, CReportGraphData::kLeftAxis);
    StyleCurve(curve);
    return &graph;
}

// The quantities left out of the report, each on a line of its own, under
// a heading, below the page's last item.
void AddLeftOutNote(const CHOAReport& report, CReportTypeData& page, CReportDataItemBase* pAfter)
{
    // Returning early keeps the heading from standing over an empty list.
    if (report.GetLeftOut().empty())
        return;
    // Each note becomes the anchor of the next, so the lines keep the order of the left-out list.
    CReportDataItemBase* pLast = AddReportNoteItem(page, CStr(IDS_HOA_LEFT_OUT), pAfter);
    for (const SHOALeftOut& leftOut : report.GetLeftOut())
        pLast = AddReportNoteItem(page, HOALeftOutText(leftOut), pLast);
}

} // namespace

// The reason picks the message, and the arguments must follow the order its text expects: the
// quantity first, then the counts or the temperature.
CStr HOALeftOutText(const SHOALeftOut& leftOut)
{
    CStr quantity;
    DVolumeAds(leftOut.dQuantity).FormatWithUnits(quantity, 0);
    switch (leftOut.reason) {
    case EHOALeftOut::NotReached:
        return FormatToStr(MakeFormatFromId(IDS_HOA_LEFT_OUT_NOT_REACHED) % quantity %
                           static_cast<unsigned>(leftOut.nPoints) % static_cast<unsigned>(leftOut.nChecked));
    // The braces confine temperature to this case; otherwise the jump to the next label would
    // cross its initialisation, which C++ rejects.
    case EHOALeftOut::OneTemperature: {
        CStr temperature;
        DBathTemp(leftOut.dTemperature).FormatWithUnits(temperature, 0);
        return FormatToStr(MakeFormatFromId(IDS_HOA_LEFT_OUT_ONE_TEMPERATURE) % quantity %
                           static_cast<unsigned>(leftOut.nPoints) % temperature);
    }
    // Leaves the switch for the return below, which also gives a text to a value outside the
    // listed reasons.
    case EHOALeftOut::NotShared:
        break;
    }
    return FormatToStr(MakeFormatFromId(IDS_HOA_LEFT_OUT_NOT_SHARED) % quantity);
}

SHOAHeaderInfo MakeHOAHeaderInfo(const CHOADefinition& def, const CStr& programName, const CStr& userName)
{
    SHOAHeaderInfo info;
    info.wTitleFlag = def.m_wTitleFlag;
    info.title = CStr::FromUtf8(def.m_title);
    info.wLogoFlag = def.m_wLogoFlag;
    // Kept as the original byte string because FillHeader tests it as a file path before
    // converting it.
    info.logoPath = def.m_logoPath;
    info.dLogoWidth = def.m_dLogoWidth;
    info.dLogoHeight = def.m_dLogoHeight;
    info.programName = programName;
    // The clock is read once here, so pages built from the same info show the same time.
    CDateTime now;
    now.SetNow();
    info.dateTime = now.GetDateTimeText();
    info.userName = userName;
    return info;
}

std::unique_ptr<CReportModel> BuildHOAReportModel(const CHOAReport& report, const CHOADefinition& def,
                                                  const SHOAHeaderInfo& header)
{
    auto pModel = std::make_unique<CReportModel>();
    // Printer and file destinations leave the model's own title unset.
    if (def.m_wDestination == CHOADefinition::DEST_SCREEN)
        pModel->SetTitle(CStr(IDS_HOA_TITLE));
    // The order is that of EPage and m_awPages, and of the branches below; a new page has to be
    // added to all of them.
    static constexpr UINT kPageTitles[3] = {IDS_HOA_TABLE_PAGE, IDS_HOA_ISOSTERE_PAGE, IDS_HOA_HEAT_PAGE};
    bool bFirst = true;
    for (int i = 0; i < 3; ++i) {
        // With every page deselected the model is returned without pages, and the left-out note
        // appears nowhere.
        if (def.m_awPages[i] == 0)
            continue;
        CReportTypeData& page = pModel->AddPage(CStr(kPageTitles[i]));
        CReportDataItemBase* pHeader = page.AddItem(kHeaderKind);
        FillHeader(pHeader, header);
        CReportDataItemBase* pLast = nullptr;
        if (i == 0)
            pLast = BuildTablePage(report, *pModel, page, pHeader);
        else if (i == 1)
            pLast = BuildIsostereGraph(report, *pModel, page, pHeader);
        else
            pLast = BuildHeatGraph(report, *pModel, page, pHeader);
        // The quantities without a heat are named once, where the report
        // begins.
        if (bFirst)
            AddLeftOutNote(report, page, pLast);
        // Reached only for a page that was built: with a selection of {0, 1, 1} the note goes on
        // the isostere page and not on the heat page.
        bFirst = false;
    }
    return pModel;
}

// Derives the file name from the first sample's path by replacing its base name. With no samples
// there is no path to start from, and a default spec is returned.
CFileSpec HOAReportFileSpec(const CHOAReport& report)
{
    if (report.GetSamples().empty())
        return CFileSpec();
    CFileSpec spec(CStr::FromUtf8(report.GetSamples().front().GetFile()));
    spec.SetBaseName(CStr(u"HOAReport"));
    return spec;
}
