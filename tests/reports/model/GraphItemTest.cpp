// Report graph items: the curve with its sub-curve chain, fill band, slots
// and record versions; the graph item with its axes, captions, record,
// column binding, worksheet export and change delivery; graphs in report
// files.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "ReportModelTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"

using namespace NBinaryIO;
using rmtest::ReadFrom;
using rmtest::RecordingSheet;
using rmtest::RecordingView;
using rmtest::U;
using rmtest::Written;

namespace {

// The tests use these bytes to compare whole curves. Column pointers are not part of them: a curve
// read back with null pointers still gives the same record.
std::string CurveRecord(const CRSGraphCurveData& curve)
{
    std::ostringstream os(std::ios::binary);
    curve.WriteCurve(os);
    return os.str();
}

// A curve record of a version, written by hand field by field.
std::string CurveBytes(std::uint8_t nVersion)
{
    std::ostringstream os(std::ios::binary);
    // Version 6 has a fifth slot. Captions, present flags, column ids and axis ids are each
    // written as a separate run over the slots, so all four loops need the same count.
    const int nSlots = nVersion >= 6 ? 5 : 4;
    WriteU8(os, nVersion);
    CStr(u"Adsorption").WriteBinary(os);
    const char16_t* captions[] = {u"x", u"y", u"third", u"labels", u"work"};
    for (int i = 0; i < nSlots; ++i)
        CStr(captions[i]).WriteBinary(os);
    WriteU8(os, 3);              // draw mode
    WriteU8(os, 5);              // marker
    WriteU8(os, 0);              // smoothing
    WriteU8(os, 1);              // visible
    WriteI32(os, 0x112233);      // colour
    WriteI32(os, 2);             // pen style
    WriteI32(os, 0x445566);      // fill colour
    WriteI32(os, 3);             // hatch
    if (nVersion >= 4) {
        WriteU8(os, 0);          // default hatch
        WriteU8(os, 0);          // default width
        WriteU16(os, 7);         // line width
    }
    WriteU8(os, 2);              // label position
    ReportFont font;
    font.SetUseDefault(true);
    font.SetDefaultIndex(8);
    font.Write(os);
    for (int i = 0; i < nSlots; ++i)
        WriteU8(os, 1);
    // Slot i gets column id 10 + i, so slot 4 of a version 6 record carries id 14, which the tests
    // look for.
    for (int i = 0; i < nSlots; ++i)
        WriteI32(os, 10 + i);
    for (int i = 0; i < nSlots; ++i)
        WriteI32(os, i == 0 ? 1 : 2);
    // Fields of later versions stand at the end, apart from the version 4 block above. A version 1
    // record stops after the axis ids, version 2 adds the sub-curve flag, version 3 the fill band
    // and version 5 the legend join.
    if (nVersion >= 2)
        WriteU8(os, 0);          // no sub-curve
    if (nVersion >= 3)
        WriteU16(os, 0);         // no fill band
    if (nVersion >= 5)
        WriteU8(os, 1);          // legend join
    rmtest::SaveFuzzSeed(os.str());
    return os.str();
}

std::unique_ptr<CRSGraphCurveData> Curve(std::int32_t rgb)
{
    auto curve = std::make_unique<CRSGraphCurveData>();
    curve->SetColor(rgb);
    return curve;
}

// The values are 0, scale, 2 * scale and so on: 8 values at 2.5 end at 17.5. The model creates the
// column, and its ids count up from 0 in order of creation, which the later FindColumn calls rely
// on.
CDataSetColumn& Numbers(CReportModel& model, const char16_t* caption, std::size_t n, double scale)
{
    CDataSetColumn& column = model.NewColumn();
    column.SetCaption(CStr(caption));
    for (std::size_t i = 0; i < n; ++i)
        column.AppendDouble(scale * static_cast<double>(i));
    return column;
}

// A view of a graph that records which graph operation received what.
class GraphView : public CReportGraphView {
public:
    // Codes that have an operation of their own do not arrive here. In the test below only 1 and
    // 12 do.
    void OnChange(std::int32_t nCode) override { calls.push_back("change " + std::to_string(nCode)); }
    void OnGraphAxesChanged() override { calls.push_back("axes"); }
    void OnGraphTitleChanged(CReportTextData& title) override
    {
        calls.push_back("title");
        // The address is kept so the test can check that the view was handed the graph's own title
        // item.
        pTitle = &title;
    }
    void OnGraphLegendChanged() override { calls.push_back("legend"); }
    void OnGraphCurvesChanged(const CurveList& curves) override
    {
        calls.push_back("curves " + std::to_string(curves.size()));
    }
    void OnGraphCurveAdded() override { calls.push_back("curve added"); }
    void OnGraphOverlaysChanged() override { calls.push_back("overlays"); }

    std::vector<std::string> calls;
    CReportTextData* pTitle = nullptr;
};

// A model with one page holding a text item and a full graph.
CReportGraphData& BuildGraphModel(CReportModel& model)
{
    // The columns have 10, 8 and 6 values. The different lengths let the export test tell from the
    // row where a block ends which column it came from.
    CDataSetColumn& x = Numbers(model, u"Relative pressure", 10, 0.1);
    CDataSetColumn& y = Numbers(model, u"Quantity adsorbed", 8, 2.5);
    CDataSetColumn& y2 = Numbers(model, u"Desorption", 6, 3.0);
    CDataSetColumn& labels = model.NewColumn();
    labels.SetCaption(CStr(u"Labels"));
    labels.AppendString(CStr(u"a"));
    model.SetTitle(CStr(u"Graphs"));

    CReportTypeData& page = model.AddPage(CStr(u"Isotherm"));
    CReportTextData& text = page.AddTextItem();
    text.SetCaptionText(CStr(u"Above the graph"));
    CReportGraphData& graph = page.AddGraphItem();
    graph.LinkTo(&text, 6);
    graph.SetRect(SReportRect{75, 100, 775, 600});
    graph.AddAxis(0, CReportGraphData::kXAxis, CStr(u"Relative pressure (p/p°)"));
    // The first argument is the kind, the second the id by which curves, overlays and the surface
    // name the axis. The ids 1, 2 and 3 used below refer to these three axes.
    graph.AddAxis(2, CReportGraphData::kLeftAxis, CStr(u"Quantity adsorbed (cm³/g STP)")).SetRange(0, 400);
    graph.AddAxis(3, CReportGraphData::kRightAxis, CStr(u"Right")).DisableScaleOption();
    CRSGraphCurveData& adsorption = graph.AddCurve(CStr(u"Adsorption"), &x, 1, &y, 2, &y2, 3);
    adsorption.SetDataSet(3, &labels, 2);
    adsorption.SetColor(0x0000FF);
    adsorption.SetDrawMode(CRSGraphCurveData::kLineAndMarkers);
    auto sub = std::make_unique<CRSGraphCurveData>();
    sub->SetXData(&x, 1);
    sub->SetYData(&y2, 2);
    sub->SetLegendJoin(1);
    // The sub-curve joins after the parent's colour was set, and joining passes on visibility but
    // not colour. It keeps colour 0, which the version 6 test expects.
    adsorption.AddSubCurve(std::move(sub));
    // The band is the line y = 2x - 1, so it gives 1 at x = 1 when the record is read back.
    adsorption.AddFillBand(2.0, -1.0).SetColor(0x808080);
    graph.AddCurve(CStr(u"Desorption"), &x, 1, &y2, 3);
    graph.AddLineOverlay(1.5, 0.25, 1, 2);
    graph.AddValueLine(0.35, 1, 2).SetPenStyle(2);
    auto surface = std::make_unique<CRSGraphSurfaceData>();
    surface->SetAxes(1, 2, 3);
    // The surface is given column ids, while the curves above take the columns themselves.
    // LinkColumns then looks the ids up in the model's list.
    surface->SetColumnIds(x.GetId(), {y.GetId(), y2.GetId()}, 0);
    surface->LinkColumns(model.GetColumns());
    graph.SetSurface(std::move(surface));
    graph.SetTitle(CStr(u"Isotherm Linear Plot"));
    graph.SetSubTitle(CStr(u"sample 1"));
    graph.SetItemPlacement(2);
    graph.SetOptionByte(7);
    graph.SetOptionWord(-9);
    return graph;
}

// The kind goes in front of the item's own record because ReadItem reads it first to know which
// class to create. These four bytes are the leading 4 in the offsets computed by the record tests
// below.
std::string ItemBytes(const CReportDataItemBase& item)
{
    std::ostringstream os(std::ios::binary);
    WriteI32(os, item.GetKind());
    item.Write(os);
    return os.str();
}

// Gives null when the record cannot be read. pGood reports the stream state afterwards. It stays
// true when a record is read exactly to its end, since only an attempt to read past the end sets
// the eof flag.
std::unique_ptr<CReportDataItemBase> ReadItemBytes(const std::string& bytes, bool* pGood = nullptr)
{
    std::istringstream is(bytes, std::ios::binary);
    auto item = CReportDataItemBase::ReadItem(is);
    if (pGood != nullptr)
        *pGood = is.good();
    return item;
}

} // namespace

// ---- curves ---------------------------------------------------------------------------------------------

TEST(GraphCurve, Defaults)
{
    CRSGraphCurveData curve;
    EXPECT_EQ(curve.GetDrawMode(), 1);
    EXPECT_EQ(curve.GetMarker(), 0);
    EXPECT_EQ(curve.GetSmoothing(), 1);
    EXPECT_TRUE(curve.IsVisible());
    EXPECT_EQ(curve.GetLegendJoin(), 0);
    EXPECT_EQ(curve.GetColor(), 0);
    EXPECT_EQ(curve.GetFillColor(), 0);
    EXPECT_EQ(curve.GetHatch(), -1);
    EXPECT_EQ(curve.GetPenStyle(), 0);
    // These three values and legend join 0 are also what a curve takes when it is read from a
    // record too old to hold the fields, as the OlderVersions test checks.
    EXPECT_EQ(curve.GetDefaultHatch(), 1);
    EXPECT_EQ(curve.GetDefaultWidth(), 1);
    EXPECT_EQ(curve.GetLineWidth(), 1);
    EXPECT_EQ(curve.GetLabelPosition(), 4);
    EXPECT_TRUE(curve.GetLabelFont().GetUseDefault());
    EXPECT_EQ(curve.GetLabelFont().GetDefaultIndex(), 8);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(curve.GetSlot(i).present, 0);
    EXPECT_EQ(curve.GetSubCurve(), nullptr);
    EXPECT_EQ(curve.GetFillBand(), nullptr);
}

TEST(GraphCurve, SetColorFollowsTheSubCurvesThatShareTheOldColour)
{
    // Parent red, sub-curve red, sub-sub-curve green, last red again.
    auto parent = Curve(0xFF);
    CRSGraphCurveData& p = *parent;
    // Each new sub-curve goes directly behind p, so the chain is built from its far end: adding
    // last, green and sub gives p, sub, green, last.
    CRSGraphCurveData& last = p.AddSubCurve(Curve(0xFF));
    CRSGraphCurveData& green = p.AddSubCurve(Curve(0xFF00));
    CRSGraphCurveData& sub = p.AddSubCurve(Curve(0xFF));
    ASSERT_EQ(p.GetSubCurve(), &sub);
    ASSERT_EQ(sub.GetSubCurve(), &green);
    ASSERT_EQ(green.GetSubCurve(), &last);

    // Each curve compares its old colour with that of the next one. p and sub both had 0xFF, so
    // the change passes to sub. There 0xFF meets 0xFF00 in green and stops.
    p.SetColor(0xFF0000);
    EXPECT_EQ(p.GetColor(), 0xFF0000);
    EXPECT_EQ(sub.GetColor(), 0xFF0000);
    EXPECT_EQ(green.GetColor(), 0xFF00);   // the first that differs keeps its own
    EXPECT_EQ(last.GetColor(), 0xFF);      // and the curve behind it is not visited

    // Every chained setter follows the same rule.
    p.SetLineWidth(3);
    // Each property is compared on its own. All four curves still share the default hatch, so the
    // new value runs to the end of the chain although green differs in colour.
    p.SetHatch(4);
    p.SetDrawMode(2);
    p.SetMarker(6);
    // The setter names differ from the getters: SetBoolStyle sets the smoothing, SetLineStyle the
    // pen style and SetIntStyle the fill colour, as the checks below show.
    p.SetBoolStyle(0);
    p.SetLineStyle(1);
    p.SetIntStyle(0x123456);
    p.SetDefaultHatch(0);
    p.SetDefaultWidth(0);
    for (const CRSGraphCurveData* c : {&p, &sub, &green, &last}) {
        EXPECT_EQ(c->GetLineWidth(), 3);
        EXPECT_EQ(c->GetHatch(), 4);
        EXPECT_EQ(c->GetDrawMode(), 2);
        EXPECT_EQ(c->GetMarker(), 6);
        EXPECT_EQ(c->GetSmoothing(), 0);
        EXPECT_EQ(c->GetPenStyle(), 1);
        EXPECT_EQ(c->GetFillColor(), 0x123456);
        EXPECT_EQ(c->GetDefaultHatch(), 0);
        EXPECT_EQ(c->GetDefaultWidth(), 0);
    }
    // A change from the middle of the chain goes only down from there.
    sub.SetLineWidth(5);
    EXPECT_EQ(p.GetLineWidth(), 3);
    EXPECT_EQ(last.GetLineWidth(), 5);
    // p still has its old width 3 while sub now has 5. The comparison fails at the first step and
    // nothing behind p changes.
    p.SetLineWidth(9);
    EXPECT_EQ(p.GetLineWidth(), 9);
    EXPECT_EQ(sub.GetLineWidth(), 5);
    EXPECT_EQ(green.GetLineWidth(), 5);
}

TEST(GraphCurve, LabelStyleIsNotPassedOnButVisibilityIs)
{
    CRSGraphCurveData parent;
    CRSGraphCurveData& sub = parent.AddSubCurve(std::make_unique<CRSGraphCurveData>());
    CRSGraphCurveData& subsub = sub.AddSubCurve(std::make_unique<CRSGraphCurveData>());
    // The band hangs on the last curve of the chain, so the checks below show that Hide and Show
    // go through every level and into the fill band as well.
    subsub.AddFillBand(1, 0);
    // SetSizeStyle ends up in the label position. It changes this curve alone, so the sub-curve
    // stays at the default 4.
    parent.SetSizeStyle(7);
    parent.SetLabelColor(0x00AA00);
    parent.SetLegendJoin(1);
    EXPECT_EQ(parent.GetLabelPosition(), 7);
    EXPECT_EQ(parent.GetLabelFont().GetOwn().GetColorRef(), 0x00AA00u);
    EXPECT_EQ(sub.GetLabelPosition(), 4);
    EXPECT_EQ(sub.GetLabelFont().GetOwn().GetColorRef(), 0u);
    EXPECT_EQ(sub.GetLegendJoin(), 0);

    sub.Show();   // a differing sub-curve does not stop Hide
    parent.Hide();
    for (const CRSGraphCurveData* c : {&parent, &sub, &subsub})
        EXPECT_FALSE(c->IsVisible());
    EXPECT_FALSE(subsub.GetFillBand()->IsVisible());
    parent.Show();
    for (const CRSGraphCurveData* c : {&parent, &sub, &subsub})
        EXPECT_TRUE(c->IsVisible());
    EXPECT_TRUE(subsub.GetFillBand()->IsVisible());
}

TEST(GraphCurve, AddSubCurveInsertsDirectlyAfterAndTakesVisibility)
{
    CRSGraphCurveData parent;
    parent.Hide();
    auto first = std::make_unique<CRSGraphCurveData>();
    // The reference is taken before the pointer is moved into the parent. Only the ownership
    // moves, the curve stays at its address, so f remains usable.
    CRSGraphCurveData& f = *first;
    parent.AddSubCurve(std::move(first));
    EXPECT_FALSE(f.IsVisible());
    parent.Show();
    auto second = std::make_unique<CRSGraphCurveData>();
    second->Hide();
    // A handed curve with its own chain keeps it; the old sub-curve follows
    // behind that chain.
    CRSGraphCurveData& own = second->AddSubCurve(std::make_unique<CRSGraphCurveData>());
    // The parent is visible and the handed curve hidden, along with its own sub-curve. Both take
    // the parent's state. The links then run from parent to s, to own, to f.
    CRSGraphCurveData& s = parent.AddSubCurve(std::move(second));
    EXPECT_TRUE(s.IsVisible());
    EXPECT_TRUE(own.IsVisible());
    EXPECT_EQ(parent.GetSubCurve(), &s);
    EXPECT_EQ(s.GetSubCurve(), &own);
    EXPECT_EQ(own.GetSubCurve(), &f);
    EXPECT_EQ(f.GetSubCurve(), nullptr);
}

TEST(GraphCurve, SetDataSetSlots)
{
    CReportModel model;
    CDataSetColumn& column = Numbers(model, u"Pressure", 3, 1.0);
    CRSGraphCurveData curve;
    curve.SetDataSet(2, &column, 3);
    // The whole record is compared, so a call with a slot number outside 0 to 4 is shown to change
    // nothing that is stored.
    const std::string before = CurveRecord(curve);
    curve.SetDataSet(5, &column, 1);
    curve.SetDataSet(-1, &column, 1);
    EXPECT_EQ(CurveRecord(curve), before);

    const auto& slot = curve.GetSlot(2);
    EXPECT_EQ(slot.present, 1);
    EXPECT_EQ(slot.columnId, column.GetId());
    EXPECT_EQ(U(slot.caption), "Pressure");
    EXPECT_EQ(slot.axisId, 3);
    EXPECT_EQ(slot.pColumn, &column);
    // A null column clears only the present flag. Id, caption and column pointer stay as they
    // were, and the axis id 9 passed here is ignored in favour of the old 3. slot is a reference,
    // so it shows the state after the call.
    curve.SetDataSet(2, nullptr, 9);
    EXPECT_EQ(slot.present, 0);
    EXPECT_EQ(slot.columnId, column.GetId());
    EXPECT_EQ(U(slot.caption), "Pressure");
    EXPECT_EQ(slot.axisId, 3);
    EXPECT_EQ(slot.pColumn, &column);
}

TEST(GraphCurve, FillBandIsTheLineAgainstTheCurveAxes)
{
    CReportModel model;
    CDataSetColumn& x = Numbers(model, u"x", 2, 1.0);
    CRSGraphCurveData curve;
    curve.SetXData(&x, 1);
    curve.SetYData(&x, 3);
    CRSGraphOverlayData& band = curve.AddFillBand(2.0, 0.5);
    EXPECT_EQ(band.GetKind(), CRSGraphOverlayData::kFunctionLine);
    // 2.0 * 3.0 + 0.5 = 6.5. The axis ids come from the x and y slots that were bound before the
    // band was added.
    EXPECT_EQ(band.Evaluate(3.0), 6.5);
    EXPECT_EQ(band.GetXAxisId(), 1);
    EXPECT_EQ(band.GetYAxisId(), 3);
    EXPECT_TRUE(band.IsVisible());
}

TEST(GraphCurve, IsEmptyLooksAtTheXColumns)
{
    CReportModel model;
    CDataSetColumn& empty = model.NewColumn();
    CDataSetColumn& full = Numbers(model, u"x", 2, 1.0);
    CRSGraphCurveData curve;
    // A curve without an x column counts as empty, and so does one whose x column holds no values,
    // as the next check shows.
    EXPECT_TRUE(curve.IsEmpty(false));
    curve.SetXData(&empty, 1);
    CRSGraphCurveData& sub = curve.AddSubCurve(std::make_unique<CRSGraphCurveData>());
    EXPECT_TRUE(curve.IsEmpty(true));
    sub.SetXData(&full, 1);
    // With false only this curve's own x column counts, and that one is still empty. With true the
    // filled column of the sub-curve is enough to make the whole chain not empty.
    EXPECT_TRUE(curve.IsEmpty(false));
    EXPECT_FALSE(curve.IsEmpty(true));
}

TEST(GraphCurve, Version6ReadsBackEqual)
{
    CReportModel model;
    CReportGraphData& graph = BuildGraphModel(model);
    const CRSGraphCurveData& curve = *graph.GetCurve(0);
    const std::string bytes = CurveRecord(curve);
    rmtest::SaveFuzzSeed(bytes);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 6);
    // The extra byte shows that the reader stops exactly at the end of the record: X must be the
    // next byte in the stream.
    std::istringstream is(bytes + "X", std::ios::binary);
    CRSGraphCurveData back;
    ASSERT_TRUE(back.ReadCurve(is));
    EXPECT_EQ(is.get(), 'X');
    EXPECT_EQ(CurveRecord(back), bytes);
    EXPECT_EQ(U(back.GetCaption()), "Adsorption");
    EXPECT_EQ(back.GetColor(), 0x0000FF);
    EXPECT_EQ(back.GetDrawMode(), 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.GetSlot(i).present, 1);
        EXPECT_EQ(back.GetSlot(i).columnId, curve.GetSlot(i).columnId);
        EXPECT_EQ(back.GetSlot(i).caption, curve.GetSlot(i).caption);
        EXPECT_EQ(back.GetSlot(i).axisId, curve.GetSlot(i).axisId);
        // The record holds ids and captions but no pointers. A curve read alone stays unbound
        // until ResolveColumns looks its columns up in a list.
        EXPECT_EQ(back.GetSlot(i).pColumn, nullptr);
    }
    ASSERT_NE(back.GetSubCurve(), nullptr);
    EXPECT_EQ(back.GetSubCurve()->GetLegendJoin(), 1);
    EXPECT_EQ(back.GetSubCurve()->GetColor(), 0);   // added after the colour was set
    ASSERT_NE(back.GetFillBand(), nullptr);
    EXPECT_EQ(back.GetFillBand()->GetColor(), 0x808080);
    EXPECT_EQ(back.GetFillBand()->Evaluate(1.0), 1.0);
}

TEST(GraphCurve, WritesTheFieldOrderOfVersion6)
{
    // A curve set up as the hand-written version-6 record says.
    CRSGraphCurveData curve;
    // A round trip only shows that reader and writer agree with each other. Comparing with bytes
    // put together by hand fixes the layout itself, so swapping two fields in both would fail
    // here.
    std::istringstream is(CurveBytes(6), std::ios::binary);
    ASSERT_TRUE(curve.ReadCurve(is));
    EXPECT_EQ(CurveRecord(curve), CurveBytes(6));
    EXPECT_EQ(curve.GetMarker(), 5);
    EXPECT_EQ(curve.GetSmoothing(), 0);
    EXPECT_EQ(curve.GetPenStyle(), 2);
    EXPECT_EQ(curve.GetFillColor(), 0x445566);
    EXPECT_EQ(curve.GetHatch(), 3);
    EXPECT_EQ(curve.GetLineWidth(), 7);
    EXPECT_EQ(curve.GetLabelPosition(), 2);
    EXPECT_EQ(curve.GetSlot(4).columnId, 14);
    EXPECT_EQ(U(curve.GetSlot(4).caption), "work");
}

TEST(GraphCurve, OlderVersions)
{
    struct Case {
        std::uint8_t version;
        int defaultHatch;
        int lineWidth;
        int legendJoin;
    };
    CReportModel model;
    CDataSetColumn& work = Numbers(model, u"work", 1, 1.0);
    // The hand-written record holds line width 7 from version 4 on and legend join 1 from version
    // 5 on. Older records lack them, and the defaults 1 and 0 are expected.
    for (const Case& c : {Case{5, 0, 7, 1}, Case{4, 0, 7, 0}, Case{3, 1, 1, 0}, Case{2, 1, 1, 0}, Case{1, 1, 1, 0}}) {
        SCOPED_TRACE(int(c.version));
        CRSGraphCurveData curve;
        // The curve starts with values that are neither the record's nor the defaults. For version
        // 3, for example, the line width 5 set here must become 1. Leaving absent fields untouched
        // is not enough.
        curve.SetDataSet(4, &work, 3);
        curve.SetDefaultHatch(0);
        curve.SetDefaultWidth(0);
        curve.SetLineWidth(5);
        curve.SetLegendJoin(1);
        curve.AddSubCurve(std::make_unique<CRSGraphCurveData>());
        curve.AddFillBand(1, 1);
        std::istringstream is(CurveBytes(c.version) + "X", std::ios::binary);
        ASSERT_TRUE(curve.ReadCurve(is));
        EXPECT_EQ(is.get(), 'X');
        EXPECT_EQ(curve.GetDefaultHatch(), c.defaultHatch);
        // One table column serves both flags: they came in together with version 4, where the
        // record holds 0 for each, and both default to 1.
        EXPECT_EQ(curve.GetDefaultWidth(), c.defaultHatch);
        EXPECT_EQ(curve.GetLineWidth(), c.lineWidth);
        EXPECT_EQ(curve.GetLegendJoin(), c.legendJoin);
        // Four slots bound, slot 4 cleared.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(curve.GetSlot(i).present, 1);
            EXPECT_EQ(curve.GetSlot(i).columnId, 10 + i);
        }
        EXPECT_EQ(curve.GetSlot(4).present, 0);
        EXPECT_TRUE(curve.GetSlot(4).caption.IsEmpty());
        EXPECT_EQ(curve.GetSlot(4).columnId, 0);
        EXPECT_EQ(curve.GetSlot(4).axisId, 0);
        EXPECT_EQ(curve.GetSlot(4).pColumn, nullptr);
        // The sub-curve and fill band it had are replaced by the record's
        // (none).
        EXPECT_EQ(curve.GetSubCurve(), nullptr);
        EXPECT_EQ(curve.GetFillBand(), nullptr);
    }
}

TEST(GraphCurve, UnknownVersionsFailTheStream)
{
    for (std::uint8_t version : {0, 7, 255}) {
        SCOPED_TRACE(int(version));
        std::string bytes = CurveBytes(6);
        // Only the version byte changes and the rest stays a good version 6 record, so a failure
        // can come only from the version check.
        bytes[0] = static_cast<char>(version);
        std::istringstream is(bytes, std::ios::binary);
        CRSGraphCurveData curve;
        EXPECT_FALSE(curve.ReadCurve(is));
        EXPECT_TRUE(is.fail());
        EXPECT_TRUE(curve.GetCaption().IsEmpty());   // nothing more was read
    }
    // Every cut of a good record fails.
    const std::string good = CurveBytes(6);
    for (std::size_t n = 0; n < good.size(); ++n) {
        std::istringstream is(good.substr(0, n), std::ios::binary);
        CRSGraphCurveData curve;
        EXPECT_FALSE(curve.ReadCurve(is)) << n;
    }
}

TEST(GraphCurve, SubCurvesNestedDeeperThan64FailTheRead)
{
    // The outer curve does not count towards the limit: 64 sub-curves behind it are read, 65 are
    // refused.
    for (int nSubs : {64, 65}) {
        SCOPED_TRACE(nSubs);
        CRSGraphCurveData top;
        for (int i = 0; i < nSubs; ++i)
            top.AddSubCurve(std::make_unique<CRSGraphCurveData>());
        std::istringstream is(CurveRecord(top), std::ios::binary);
        CRSGraphCurveData back;
        EXPECT_EQ(back.ReadCurve(is), nSubs <= CRSGraphCurveData::kMaxChainDepth);
    }
    // A long chain built in memory is destroyed without deep recursion.
    auto top = std::make_unique<CRSGraphCurveData>();
    // The depth limit holds for reading only, so a chain built in memory may be this long.
    // Destroying it by one nested destructor call per curve could exhaust the stack.
    for (int i = 0; i < 200000; ++i)
        top->AddSubCurve(std::make_unique<CRSGraphCurveData>());
    top.reset();
}

TEST(GraphCurve, WorksheetExport)
{
    CReportModel model;
    CDataSetColumn& x = Numbers(model, u"x", 10, 1.0);
    CDataSetColumn& y = Numbers(model, u"y", 8, 10.0);
    CRSGraphCurveData curve;
    curve.SetCaption(CStr(u"Curve"));
    curve.SetXData(&x, 1);
    curve.SetYData(&y, 2);
    {
        RecordingSheet sheet;
        int rows = 0;
        int columns = 0;
        // The arguments 1 and 2 are the first row and column. The caption goes to row 1, the axis
        // headings to row 2 and the values start in row 3. The 10 rows reported are these two
        // lines plus 8 values.
        curve.ExportToSheet(sheet, CStr(u"X axis"), CStr(u"Y axis"), 1, 2, rows, columns);
        EXPECT_EQ(rows, 10);
        EXPECT_EQ(columns, 2);
        const auto cells = sheet.Cells();
        EXPECT_EQ(cells.at({1, 2}).text, "Curve");
        EXPECT_EQ(cells.at({2, 2}).text, "X axis");
        EXPECT_EQ(cells.at({2, 3}).text, "Y axis");
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(cells.at({3 + i, 2}).value, i);
            EXPECT_EQ(cells.at({3 + i, 3}).value, 10.0 * i);
        }
        // x has 10 values and y has 8. Export stops at the shorter column, so no x stands without
        // its y.
        EXPECT_EQ(cells.count({11, 2}), 0u);   // 8 rows of values, not 10
        EXPECT_EQ(cells.size(), 3u + 16u);
    }
    auto sub = std::make_unique<CRSGraphCurveData>();
    sub->SetCaption(CStr(u"Sub"));
    sub->SetXData(&x, 1);
    sub->SetYData(&x, 2);
    curve.AddSubCurve(std::move(sub));
    RecordingSheet sheet;
    int rows = 0;
    int columns = 0;
    curve.ExportToSheet(sheet, CStr(u"X"), CStr(u"Y"), 0, 0, rows, columns);
    // The sub-curve uses x for both slots and has 10 pairs: two heading rows plus 10 make 12, more
    // than the parent's 10. The blocks stand side by side, so the columns add up to 2 + 2.
    EXPECT_EQ(rows, 12);
    EXPECT_EQ(columns, 4);
    const auto cells = sheet.Cells();
    EXPECT_EQ(cells.at({0, 2}).text, "Sub");
    EXPECT_EQ(cells.at({1, 3}).text, "Y");
    EXPECT_EQ(cells.at({11, 3}).value, 9.0);
}

TEST(GraphCurve, UnresolvedSlotsExportNoValues)
{
    CRSGraphCurveData curve;
    // After the read the slots are marked present and carry ids, but no column is bound to them.
    // Export still counts the caption row and the heading row.
    std::istringstream is(CurveBytes(6), std::ios::binary);
    ASSERT_TRUE(curve.ReadCurve(is));
    RecordingSheet sheet;
    int rows = 0;
    int columns = 0;
    curve.ExportToSheet(sheet, CStr(), CStr(), 0, 0, rows, columns);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, 2);
}

// ---- graph items ----------------------------------------------------------------------------------------

TEST(GraphItem, Defaults)
{
    CReportGraphData graph;
    EXPECT_EQ(graph.GetKind(), CReportDataItemBase::kGraph);
    EXPECT_EQ(graph.GetClassCode(), 7430);
    EXPECT_EQ(graph.GetOwnVersion(), 17);
    EXPECT_EQ(graph.GetOptionByte(), 0);
    EXPECT_EQ(graph.GetOptionWord(), 0);
    EXPECT_EQ(graph.GetSurface(), nullptr);
    EXPECT_EQ(graph.GetLegend().GetPlacement(), 0);
    EXPECT_TRUE(graph.GetLegend().GetFont().GetUseDefault());
    EXPECT_EQ(graph.GetLegend().GetFont().GetDefaultIndex(), 9);
    const CReportTextData& title = graph.GetTitleItem();
    const CReportTextData& subtitle = graph.GetSubTitleItem();
    EXPECT_EQ(title.GetAlignment(), 1);
    EXPECT_EQ(subtitle.GetAlignment(), 1);
    EXPECT_EQ(title.GetTextFlags() & 0x50, 0x50);   // flags 4 and 6
    EXPECT_EQ(subtitle.GetTextFlags() & 0x50, 0x50);
    EXPECT_TRUE(title.GetFont().GetUseDefault());
    EXPECT_EQ(title.GetFont().GetDefaultIndex(), 5);
    // This default also serves a version 16 record, which has no subtitle: the subtitle's font
    // index is then expected to be 1.
    EXPECT_EQ(subtitle.GetFont().GetDefaultIndex(), 1);
    EXPECT_EQ(CReportDataItemBase::CreateItem(CReportDataItemBase::kGraph)->GetKind(), CReportDataItemBase::kGraph);
}

TEST(GraphItem, GetAxisReturnsTheFirstOfAnId)
{
    CReportGraphData graph;
    // Two axes of different kinds share id 2, and the one added first is found. The references are
    // used after more axes were added, so the list must not move its axes when it grows.
    CRSGraphAxisData& first = graph.AddAxis(2, 2, CStr(u"first"));
    graph.AddAxis(3, 2, CStr(u"second"));
    CRSGraphAxisData& x = graph.AddAxis(0, 1, CStr(u"x"));
    EXPECT_EQ(graph.GetAxis(2), &first);
    EXPECT_EQ(graph.GetAxis(1), &x);
    EXPECT_EQ(graph.GetAxis(3), nullptr);
    EXPECT_EQ(first.GetKind(), 2);
    EXPECT_EQ(U(first.GetCaption()), "first");
    EXPECT_EQ(graph.GetAxes().GetCount(), 3u);

    first.SetRange(1, 2);
    EXPECT_FALSE(first.IsViewSaved());
    // UpdateAxes is what saves the range. The 1 to 2 set before it comes back through RestoreView,
    // and the later 5 to 6 is dropped.
    graph.UpdateAxes();
    first.SetRange(5, 6);
    first.RestoreView();
    EXPECT_EQ(first.GetMinimum(), 1);
    EXPECT_EQ(first.GetMaximum(), 2);
}

TEST(GraphItem, OverlaysAndCurves)
{
    CReportModel model;
    CReportGraphData& graph = BuildGraphModel(model);
    ASSERT_EQ(graph.GetOverlayCount(), 2u);
    const CRSGraphOverlayData& line = *graph.GetOverlay(0);
    EXPECT_EQ(line.GetKind(), CRSGraphOverlayData::kFunctionLine);
    // 1.5 * 2.0 + 0.25 = 3.25, from the slope and offset given to AddLineOverlay.
    EXPECT_EQ(line.Evaluate(2.0), 3.25);
    EXPECT_EQ(line.GetXAxisId(), 1);
    EXPECT_EQ(line.GetYAxisId(), 2);
    const CRSGraphOverlayData& value = *graph.GetOverlay(1);
    EXPECT_EQ(value.GetKind(), CRSGraphOverlayData::kVerticalLine);
    EXPECT_EQ(value.GetX(), 0.35);
    EXPECT_EQ(graph.GetOverlay(2), nullptr);

    ASSERT_EQ(graph.GetCurveCount(), 2u);
    const CRSGraphCurveData& curve = *graph.GetCurve(0);
    EXPECT_EQ(U(curve.GetCaption()), "Adsorption");
    EXPECT_EQ(curve.GetXDataSet(), model.FindColumn(0));
    EXPECT_EQ(curve.GetYDataSet(), model.FindColumn(1));
    EXPECT_EQ(curve.GetSlot(2).pColumn, model.FindColumn(2));
    EXPECT_EQ(curve.GetSlot(2).axisId, 3);
    // The second curve was added without a third column, so its slot 2 stays unset.
    EXPECT_EQ(graph.GetCurve(1)->GetSlot(2).present, 0);
    EXPECT_EQ(graph.GetCurve(2), nullptr);
}

TEST(GraphItem, ChangeCodesSixToElevenReachTheGraphOperations)
{
    CReportGraphData graph;
    GraphView graphView;
    RecordingView<CReportDataItemBase> plainView;
    graph.Attach(&graphView);
    graph.Attach(&plainView);
    CReportModel model;
    CDataSetColumn& x = Numbers(model, u"x", 2, 1.0);
    // Adding the curve sends code 10 by itself. That is why the loop below leaves 10 out and why
    // the plain view sees it first.
    graph.AddCurve(CStr(u"c"), &x, 1, &x, 2);
    for (std::int32_t code : {6, 7, 8, 9, 11, 1, 12})
        graph.Notify(code);
    graph.MoveTo(10, 10);
    // Codes 6 to 11 are turned into axes, title, legend, curves, curve added and overlays. The
    // final "change 1" comes from MoveTo. The plain view has no such operations and gets the bare
    // codes in the same order.
    EXPECT_EQ(graphView.calls, (std::vector<std::string>{"curve added", "axes", "title", "legend", "curves 1",
                                                         "overlays", "change 1", "change 12", "change 1"}));
    EXPECT_EQ(graphView.pTitle, &graph.GetTitleItem());
    EXPECT_EQ(plainView.codes, (std::vector<std::int32_t>{10, 6, 7, 8, 9, 11, 1, 12, 1}));

    // Binding the columns delivers the curve change once.
    graphView.calls.clear();
    graph.ResolveColumns(model.GetColumns());
    EXPECT_EQ(graphView.calls, (std::vector<std::string>{"curves 1"}));
    // The graph remembers the address of the list it was given and does not make a copy.
    EXPECT_EQ(graph.GetColumnList(), &model.GetColumns());
}

TEST(GraphItem, WorksheetExport)
{
    CReportModel model;
    CReportGraphData& graph = BuildGraphModel(model);
    // A curve whose axes are unknown gets empty headings.
    graph.AddCurve(CStr(u"Stray"), model.FindColumn(0), 8, model.FindColumn(2), 9);
    RecordingSheet sheet;
    int rows = 0;
    int columns = 0;
    // Export starts at row 2 and column 1. The title takes row 2, the subtitle row 3, and the
    // blocks begin in row 5. From left to right they use columns 1 to 4, 5 and 6, 7 and 8, and 9
    // to 11.
    graph.ExportToSheet(sheet, 2, 1, rows, columns);
    // Curves: 4 columns (with its sub-curve), 2, 2; the surface 1 + 2.
    EXPECT_EQ(columns, 4 + 2 + 2 + 3);
    EXPECT_EQ(rows, 10 + 4);   // the surface's 10 x values are the longest
    const auto cells = sheet.Cells();
    EXPECT_EQ(cells.at({2, 1}).text, "Isotherm Linear Plot");
    EXPECT_EQ(cells.at({3, 1}).text, "sample 1");
    EXPECT_EQ(cells.at({5, 1}).text, "Adsorption");
    EXPECT_EQ(cells.at({6, 1}).text, "Relative pressure (p/p°)");
    EXPECT_EQ(cells.at({6, 2}).text, "Quantity adsorbed (cm³/g STP)");
    EXPECT_EQ(cells.at({5, 5}).text, "Desorption");
    // Desorption was added against axis 3, so its y heading is that axis' caption and not the one
    // of axis 2.
    EXPECT_EQ(cells.at({6, 6}).text, "Right");
    EXPECT_EQ(cells.at({5, 7}).text, "Stray");
    EXPECT_EQ(cells.at({6, 7}).text, "");
    EXPECT_EQ(cells.at({6, 8}).text, "");
    EXPECT_EQ(cells.at({7, 8}).value, 0.0);
    // Values start in row 7 below caption and heading, so row 12 holds the sixth value of the
    // third column: 5 * 3.0 = 15.
    EXPECT_EQ(cells.at({12, 8}).value, 15.0);
    // The surface block: x values and the two value columns.
    EXPECT_EQ(cells.at({5, 9}).value, 0.0);
    // The surface has no heading rows, so its ten x values fill rows 5 to 14. The last is computed
    // as 0.1 * 9, hence the comparison that allows for rounding.
    EXPECT_DOUBLE_EQ(cells.at({14, 9}).value, 0.9);
    EXPECT_EQ(cells.at({12, 10}).value, 17.5);
    // The first value column has 8 values in rows 5 to 12, ending at 7 * 2.5 = 17.5. The row after
    // it stays without a cell.
    EXPECT_EQ(cells.count({13, 10}), 0u);
}

TEST(ReportFileGraph, GraphReadsBackWholeAndWritesTheSameBytes)
{
    CReportModel model;
    CReportGraphData& graph = BuildGraphModel(model);
    const std::string bytes = Written(model);

    CReportModel back;
    ASSERT_TRUE(ReadFrom(back, bytes));
    ASSERT_EQ(back.GetPageCount(), 1u);
    const CReportTypeData& page = *back.GetPage(0);
    ASSERT_EQ(page.GetItemCount(), 2u);
    ASSERT_EQ(page.GetItem(1)->GetKind(), CReportDataItemBase::kGraph);
    const auto& read = static_cast<const CReportGraphData&>(*page.GetItem(1));
    EXPECT_EQ(read.GetItemId(), graph.GetItemId());
    EXPECT_EQ(read.GetRect(), graph.GetRect());
    // The link is compared by item id: the graph read back must name the text item of its own
    // page.
    EXPECT_EQ(read.GetLinkTarget(0), page.GetItem(0)->GetItemId());
    EXPECT_EQ(read.GetOptionByte(), 7);
    EXPECT_EQ(read.GetOptionWord(), -9);
    EXPECT_EQ(read.GetAxes().GetCount(), 3u);
    EXPECT_EQ(read.GetAxis(2)->GetMaximum(), 400);
    // DisableScaleOption was called on this axis when the graph was built. It must survive the
    // file as an axis that is not linear.
    EXPECT_FALSE(read.GetAxis(3)->IsLinear());
    EXPECT_EQ(U(read.GetTitleItem().GetText()), "Isotherm Linear Plot");
    EXPECT_EQ(U(read.GetSubTitleItem().GetText()), "sample 1");
    EXPECT_EQ(read.GetLegend().GetPlacement(), 2);
    ASSERT_NE(read.GetSurface(), nullptr);
    EXPECT_EQ(read.GetSurface()->GetValueColumns().size(), 2u);
    EXPECT_EQ(read.GetSurface()->GetXColumn(), back.FindColumn(0));
    EXPECT_EQ(read.GetOverlayCount(), 2u);
    // The model binds the curves to its own columns after reading.
    ASSERT_EQ(read.GetCurveCount(), 2u);
    const CRSGraphCurveData& curve = *read.GetCurve(0);
    EXPECT_EQ(curve.GetXDataSet(), back.FindColumn(0));
    EXPECT_EQ(curve.GetYDataSet(), back.FindColumn(1));
    EXPECT_EQ(curve.GetSlot(3).pColumn, back.FindColumn(3));
    ASSERT_NE(curve.GetSubCurve(), nullptr);
    EXPECT_EQ(curve.GetSubCurve()->GetYDataSet(), back.FindColumn(2));

    EXPECT_EQ(Written(back), bytes);
    RecordingSheet a;
    RecordingSheet b;
    int rows = 0;
    int columns = 0;
    graph.ExportToSheet(a, 0, 0, rows, columns);
    // The page is reached through a const reference but the export is not a const method. The cast
    // is allowed because back itself is not const.
    const_cast<CReportGraphData&>(read).ExportToSheet(b, 0, 0, rows, columns);
    EXPECT_EQ(a.Cells().size(), b.Cells().size());
}

TEST(ReportFileGraph, ReadGraphHasUnresolvedSlotsUntilResolveColumns)
{
    CReportModel model;
    CReportGraphData& graph = BuildGraphModel(model);
    // The item is read on its own, outside a model, so nothing binds its columns yet. In the test
    // above the model did that as part of reading the file.
    auto item = ReadItemBytes(ItemBytes(graph));
    ASSERT_NE(item, nullptr);
    auto& read = static_cast<CReportGraphData&>(*item);
    const CRSGraphCurveData& curve = *read.GetCurve(0);
    EXPECT_EQ(curve.GetSlot(0).present, 1);
    EXPECT_EQ(curve.GetXDataSet(), nullptr);
    EXPECT_EQ(curve.GetYDataSet(), nullptr);

    // A list whose column 1 carries another caption: that slot stays
    // unresolved, the others bind by id and caption.
    CReportModel other;
    // The new columns get ids 0 and 1 again, so the slots of the curve find them by id and the
    // caption decides.
    Numbers(other, u"Relative pressure", 1, 1.0);
    Numbers(other, u"Renamed", 1, 1.0);
    read.ResolveColumns(other.GetColumns());
    EXPECT_EQ(curve.GetXDataSet(), other.FindColumn(0));
    EXPECT_EQ(curve.GetSlot(0).present, 1);
    EXPECT_EQ(curve.GetYDataSet(), nullptr);
    EXPECT_EQ(curve.GetSlot(1).present, 1);
    EXPECT_EQ(curve.GetSlot(2).pColumn, nullptr);   // no column 2 at all
    // A failed match leaves the slot's id, caption and present flag alone, so a later call with a
    // fitting list can still bind it.
    read.ResolveColumns(model.GetColumns());
    EXPECT_EQ(curve.GetYDataSet(), model.FindColumn(1));
}

TEST(ReportFileGraph, AnEmptyStoredCaptionBindsByIdAlone)
{
    CReportModel model;
    // The slot stores the column's empty caption. With nothing to compare, id 0 alone binds it to
    // a column that has a caption.
    CDataSetColumn& x = Numbers(model, u"", 2, 1.0);
    CReportGraphData graph;
    graph.AddCurve(CStr(u"c"), &x, 1, &x, 2);
    auto item = ReadItemBytes(ItemBytes(graph));
    ASSERT_NE(item, nullptr);
    CReportModel other;
    Numbers(other, u"Any caption", 2, 1.0);
    item->ResolveColumns(other.GetColumns());
    EXPECT_EQ(static_cast<CReportGraphData&>(*item).GetCurve(0)->GetXDataSet(), other.FindColumn(0));
}

TEST(ReportFileGraph, Version16ReadsOnlyTheTitle)
{
    CReportGraphData graph;
    graph.SetTitle(CStr(u"Title"));
    graph.SetSubTitle(CStr(u"Subtitle"));
    graph.SetItemPlacement(2);
    std::ostringstream common(std::ios::binary);
    graph.WriteCommon(common);
    std::ostringstream subtitle(std::ios::binary);
    graph.GetSubTitleItem().Write(subtitle);
    std::string bytes = ItemBytes(graph);
    // A version 16 record is made by cutting the subtitle's bytes out of a version 17 one. The
    // search runs from the end and takes the last match.
    const std::size_t at = bytes.rfind(subtitle.str());
    ASSERT_NE(at, std::string::npos);
    bytes.erase(at, subtitle.str().size());
    // The version follows the four bytes of the kind, the common part and two more bytes. The
    // check for 17 below stops the test if that layout moves, before a wrong byte is changed.
    const std::size_t version = 4 + common.str().size() + 2;
    ASSERT_EQ(static_cast<unsigned char>(bytes[version]), 17);
    bytes[version] = 16;
    rmtest::SaveFuzzSeed(bytes);

    bool good = false;
    auto item = ReadItemBytes(bytes, &good);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(good);
    const auto& read = static_cast<const CReportGraphData&>(*item);
    EXPECT_EQ(read.GetReadVersion(), 16);
    EXPECT_EQ(U(read.GetTitleItem().GetText()), "Title");
    EXPECT_TRUE(read.GetSubTitleItem().GetText().IsEmpty());
    EXPECT_EQ(read.GetSubTitleItem().GetFont().GetDefaultIndex(), 1);
    EXPECT_EQ(read.GetLegend().GetPlacement(), 2);
    // Written again it is a whole version-17 record.
    auto again = ReadItemBytes(ItemBytes(read));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(static_cast<const CReportGraphData&>(*again).GetReadVersion(), 17);
    EXPECT_EQ(U(static_cast<const CReportGraphData&>(*again).GetTitleItem().GetText()), "Title");
}

TEST(ReportFileGraph, CountsBeyondTheBytesLeftFail)
{
    CReportGraphData graph;
    graph.AddAxis(0, 1, CStr(u"x"));
    std::ostringstream common(std::ios::binary);
    graph.WriteCommon(common);
    // The axis count stands nine bytes after the common part. The offset is confirmed further
    // down, where the curve count computed from it must read as four zero bytes.
    const std::size_t axisCount = 4 + common.str().size() + 4 + 1 + 4;
    const std::string good = ItemBytes(graph);
    ASSERT_NE(ReadItemBytes(good), nullptr);
    // The graph has one axis, so 2 is just one too many. The others are the largest signed value,
    // the lowest negative one and -1 when taken as signed 32-bit numbers. Each must fail the read
    // instead of leading to a huge allocation.
    for (std::uint32_t count : {2u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[axisCount + static_cast<std::size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
        bool good2 = true;
        EXPECT_EQ(ReadItemBytes(bytes, &good2), nullptr);
        EXPECT_FALSE(good2);
    }
    // The curve count right after the one axis.
    std::ostringstream axis(std::ios::binary);
    graph.GetAxis(1)->WriteTo(axis);
    std::string bytes = good;
    const std::size_t curveCount = axisCount + 4 + axis.str().size();
    ASSERT_EQ(bytes.substr(curveCount, 4), std::string(4, '\0'));
    // Setting the highest byte turns the count 0 into 0x10000000, over 268 million curves, far
    // more than the remaining bytes could hold.
    bytes[curveCount + 3] = 0x10;
    EXPECT_EQ(ReadItemBytes(bytes), nullptr);
}

TEST(ReportFileGraph, EveryCutOfAGraphFileReadsWithoutHarm)
{
    CReportModel model;
    BuildGraphModel(model);
    const std::string good = Written(model);
    for (std::size_t n = 0; n < good.size(); n += 5) {
        CReportModel back;
        // The result is not checked, since a cut file may or may not be accepted. What counts is
        // the state the model is left in.
        ReadFrom(back, good.substr(0, n));
        EXPECT_LE(back.GetPageCount(), 1u);
        // What was read writes back to a file that reads again the same.
        const std::string first = Written(back);
        CReportModel again;
        ASSERT_TRUE(ReadFrom(again, first));
        EXPECT_EQ(Written(again), first);
    }
}
