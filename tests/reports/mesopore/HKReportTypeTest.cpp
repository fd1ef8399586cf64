// The Horvath-Kawazoe report type: the record of version 5 and the older
// versions, plot-kind repairs, the older-file import, the sub-reports and
// their titles, the calculation pass over the measured NaY isotherm with
// its messages, the result getters and the printed tabular report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "PoreTestUtil.h"
#include "core/BinaryIO.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/mesopore/HKReportType.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTypeData.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

using namespace NBinaryIO;

// This definition serves the editor tests as well, so all of them start from a report with the
// same constructor arguments and default settings.
std::unique_ptr<CHorvathKawazoe> poretest::NewHK()
{
    return std::make_unique<CHorvathKawazoe>(nullptr, CFileSpec(), 3, *FindReportKind(RC_HK));
}

namespace {

using poretest::NewHK;
using poretest::ReadRecord;
using poretest::RecordBytes;

// Every text of column c of every table on the page.
std::vector<std::string> PageTexts(const CReportTypeData& page, std::size_t c)
{
    // The texts of all tables are joined in page order into one list. A test can tell that a text
    // is on the page, but not which table holds it.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
        const auto* pTable = dynamic_cast<const CReportTableData*>(page.GetItem(i));
        if (pTable == nullptr || pTable->GetInfo(c) == nullptr || pTable->GetInfo(c)->m_pColumn == nullptr)
            continue;
        // A missing column is skipped and not treated as an error, since tables on one page may
        // differ in their number of columns.
        for (const CStr& t : pTable->GetInfo(c)->m_pColumn->GetTexts())
            out.push_back(t.ToUtf8());
    }
    return out;
}

bool Contains(const std::vector<std::string>& texts, UINT id)
{
    // The id is turned into its text first and must equal a whole cell; a label inside a longer
    // text does not count.
    return std::find(texts.begin(), texts.end(), CStr(id).ToUtf8()) != texts.end();
}

// A record of version 2, 3 or 4 from the type's settings, with the four
// words of versions 3 and 4.
std::string HKOlderRecord(CHKReportType& t, BYTE v, const std::array<WORD, 4>& words = {})
{
    // The fields have no tags, so the reader knows them by their position alone: the order and
    // width of these writes are the format itself and must not be rearranged.
    std::stringstream s;
    WriteU8(s, v);
    // The qualified call writes just the base class part. A virtual call would go to the report
    // type's own version and put its current fields in the middle of the older record.
    t.CReportTypeBase::WriteData(s);
    for (int i = 0; i < 4; ++i)
        WriteU16(s, t.GetFlag(i));
    WriteU16(s, 0);
    WriteU16(s, t.GetIPSource());
    WriteDouble(s, t.GetEnteredIP());
    WriteU16(s, t.GetPoreModel());
    WriteU16(s, t.GetChengYang());
    t.GetPhysParams().Write(s);
    t.GetColumns().Write(s);
    t.GetPlot(0).Write(s);
    t.GetPlot(1).Write(s);
    if (v == 3 || v == 4)
        for (WORD w : words)
            WriteU16(s, w);
    // The range came with version 3, so a version 2 record ends after the two plots.
    if (v >= 3)
        t.GetPressureRange().Write(s);
    // This last word is the smoothed flag; the version 4 test reads it back as 1.
    if (v == 4)
        WriteU16(s, 1);
    return s.str();
}

TEST(HKReportType, DefaultsAndRecordRoundTrip)
{
    auto t = NewHK();
    EXPECT_EQ(t->GetCode(), 317);
    EXPECT_EQ(t->GetReportCode(), RC_HK);
    EXPECT_EQ(t->GetPlot(0).m_nPlotKind, 2);
    EXPECT_EQ(t->GetPlot(1).m_nPlotKind, 3);
    EXPECT_DOUBLE_EQ(t->GetPressureRange().GetLow(), 1e-9);
    EXPECT_DOUBLE_EQ(t->GetPressureRange().GetHigh(), 0.18);
    EXPECT_DOUBLE_EQ(t->GetEnteredIP(), 3.49e-43);
    for (WORD i = 0; i < 6; ++i)
        EXPECT_EQ(t->GetColumns().GetColumn(i).GetKindWord(), HKColumnArray::kDefaults[i]);
    // Settings are moved away from their defaults before writing. A field that is lost on the way
    // would come back as its default in the new object and fail its check.
    t->SetPoreModel(HK_MODEL_SPHERE);
    t->SetChengYang(1);
    t->SetSmoothed(1);
    t->SetIPSource(HK_IP_ENTERED);
    t->SetEnteredIP(1.5e-43);
    t->SetFlag(3, 1);
    t->GetPlot(1).m_nOverlay = static_cast<HKOverlayEnum>(5);
    t->GetPhysParams().SetSelectedAdsorbent(4);
    const std::string bytes = RecordBytes(*t);
    // GetSize has to agree with the bytes actually written; a field added to the writer but not to
    // the size shows up here.
    EXPECT_EQ(bytes.size(), t->GetSize());
    auto u = NewHK();
    ASSERT_TRUE(ReadRecord(*u, bytes));
    EXPECT_EQ(u->GetPoreModel(), HK_MODEL_SPHERE);
    EXPECT_EQ(u->GetChengYang(), 1);
    EXPECT_EQ(u->GetSmoothed(), 1);
    EXPECT_EQ(u->GetIPSource(), HK_IP_ENTERED);
    EXPECT_DOUBLE_EQ(u->GetEnteredIP(), 1.5e-43);
    EXPECT_EQ(u->GetFlag(3), 1);
    EXPECT_EQ(static_cast<WORD>(u->GetPlot(1).m_nOverlay), 5);
    EXPECT_EQ(u->GetPhysParams().GetSelectedAdsorbent(), 4);
    // Writing the copy again must give the same bytes, which also covers stored fields that have
    // no check of their own above.
    EXPECT_EQ(RecordBytes(*u), bytes);
    halden::test::OfferFuzzSeed("hk_record_v5", bytes);
}

// Records of versions 2, 3 and 4 are built by hand and read by the current type. The last two of
// the four extra words choose the plot kinds, and a later version's fields keep a fixed value when
// an older record lacks them.
TEST(HKReportType, OlderVersionsAndPlotKindRepair)
{
    auto t = NewHK();
    // Version 3: plot words 2 and 7 give kinds 3 and 2.
    halden::test::OfferFuzzSeed("hk_record_v3", HKOlderRecord(*t, 3, {0, 0, 2, 7}));
    halden::test::OfferFuzzSeed("hk_record_v2", HKOlderRecord(*t, 2));
    ASSERT_TRUE(ReadRecord(*t, HKOlderRecord(*t, 3, {0, 0, 2, 7})));
    EXPECT_EQ(t->GetPlot(0).m_nPlotKind, 3);
    EXPECT_EQ(t->GetPlot(1).m_nPlotKind, 2);
    // Version 3 has no smoothed word, so the flag stays 0.
    EXPECT_EQ(t->GetSmoothed(), 0);
    // Version 4 carries the smoothed derivative.
    auto t4 = NewHK();
    ASSERT_TRUE(ReadRecord(*t4, HKOlderRecord(*t4, 4, {0, 0, 1, 2})));
    EXPECT_EQ(t4->GetSmoothed(), 1);
    // The second plot word is 2, which gives kind 3, the same mapping as in version 3.
    EXPECT_EQ(t4->GetPlot(1).m_nPlotKind, 3);
    // Version 2: the range record's own defaults, 0 to 1.
    auto t2 = NewHK();
    ASSERT_TRUE(ReadRecord(*t2, HKOlderRecord(*t2, 2)));
    // The report's own default range, 1e-9 to 0.18, does not survive the read of a version 2
    // record.
    EXPECT_DOUBLE_EQ(t2->GetPressureRange().GetLow(), 0.0);
    EXPECT_DOUBLE_EQ(t2->GetPressureRange().GetHigh(), 1.0);
    EXPECT_EQ(t2->GetPressureRange().IsRelative(), 1);
    // A stored kind of 9 becomes 2 for plot 1 and 3 for plot 2.
    auto t9 = NewHK();
    // The repair happens while reading: the writer stores the 9 as it is, and the new object comes
    // out with a usable kind for each plot.
    t9->GetPlot(0).m_nPlotKind = 9;
    t9->GetPlot(1).m_nPlotKind = 9;
    auto r9 = NewHK();
    ASSERT_TRUE(ReadRecord(*r9, RecordBytes(*t9)));
    EXPECT_EQ(r9->GetPlot(0).m_nPlotKind, 2);
    EXPECT_EQ(r9->GetPlot(1).m_nPlotKind, 3);
    // A record cut short restores the defaults.
    const std::string full = RecordBytes(*t9);
    auto cut = NewHK();
    // Model 2 is set beforehand, so the 0 found afterwards cannot be what the object held before
    // the failed read.
    cut->SetPoreModel(2);
    EXPECT_FALSE(ReadRecord(*cut, full.substr(0, full.size() - 3)));
    EXPECT_EQ(cut->GetPoreModel(), 0);
}

// The older record is a flat byte array. The block for this report starts at offset 156 and is 67
// bytes long, so 223 bytes are needed in all; byte 43 lies in the part before the block.
TEST(HKReportType, ImportOfAnOlderFile)
{
    auto t = NewHK();
    std::vector<BYTE> record(156 + 67, 0);
    // In order: the adsorbate's diameter and second length, the adsorbent's diameter and second
    // length, and the entered parameter in units of 1e-43. The checks below find 3.1 and 2.6 in
    // the N2 row, 3.3 and 2.8 in the adsorbent, and 2.5e-43 as the parameter.
    const float f[5] = {3.1f, 2.6f, 3.3f, 2.8f, 2.5f};
    std::memcpy(&record[156], f, sizeof f);
    record[156 + 20] = 1;
    const BYTE kinds[6] = {1, 2, 5, 0, 3, 6};
    std::memcpy(&record[156 + 21], kinds, 6);
    record[156 + 27] = 0;
    record[156 + 47] = 1;
    record[43] = 1;
    // This is a copy and not a reference, so a write to the table's template row during the import
    // would show in the comparison later.
    const CPhysParameter templateRow = t->GetPhysParams().GetAdsorbateTable().GetDefault();
    halden::test::OfferFuzzSeed("hk_record_sm", std::string(record.begin(), record.end()));
    t->ImportOldSettings2(record.data(), record.size());
    // The older column codes differ from today's: code 1 becomes kind 2 and code 2 becomes kind 1,
    // while code 5 stays 5. Copying the bytes straight across would swap the first two columns.
    EXPECT_EQ(t->GetColumns().GetColumn(0).GetKindWord(), 2);
    EXPECT_EQ(t->GetColumns().GetColumn(1).GetKindWord(), 1);
    EXPECT_EQ(t->GetColumns().GetColumn(2).GetKindWord(), 5);
    EXPECT_EQ(t->GetIPSource(), HK_IP_ENTERED);
    EXPECT_NEAR(t->GetEnteredIP(), 2.5e-43, 1e-50);
    EXPECT_EQ(t->GetPhysParams().GetSelectedAdsorbent(), 5);
    // The tolerance is for the stored floats: 3.3 has no exact float value, so the double read
    // back differs slightly from the literal.
    EXPECT_NEAR(t->GetPhysParams().GetAdsorbent(-1).m_dDiameter, 3.3, 1e-6);
    EXPECT_NEAR(t->GetPhysParams().GetAdsorbent(-1).m_dSecondLength, 2.8, 1e-6);
    const CPhysParameter& n2 = t->GetPhysParams().GetAdsorbateByName(CStr(u"N2"));
    EXPECT_NEAR(n2.m_dDiameter, 3.1, 1e-6);
    EXPECT_NEAR(n2.m_dSecondLength, 2.6, 1e-6);
    EXPECT_EQ(t->GetFlag(0), 1);
    EXPECT_EQ(t->GetFlag(1), 0);
    EXPECT_EQ(t->GetFlag(2), 1);
    EXPECT_EQ(t->GetFlag(3), 1);
    EXPECT_EQ(t->GetPoreModel(), HK_MODEL_SLIT);
    // The template row of the table is never written.
    EXPECT_TRUE(t->GetPhysParams().GetAdsorbateTable().GetDefault() == templateRow);
    // A new adsorptive goes into the first empty row.
    t->ImportHKBlock(record.data(), record.size(), CStr(u"Kr"));
    // A new table has three named adsorbates in rows 0 to 2, so Kr lands in row 3.
    EXPECT_EQ(t->GetPhysParams().FindAdsorbate(CStr(u"Kr")), 3);
    // A record too short changes nothing.
    auto u = NewHK();
    // 200 bytes would hold the floats but end inside the block, which needs 223. The import
    // refuses the whole record instead of taking the part that is there.
    u->ImportOldSettings2(record.data(), 200);
    EXPECT_EQ(u->GetIPSource(), HK_IP_COMPUTED);
}

// SubReportId turns a position in the printed list into an id: 0 for the table, 1 and 2 for the
// plots, 3 for the error page. A position moves when a flag is off or an error page is added in
// front; the id does not.
TEST(HKReportType, SubReportsAndTitles)
{
    auto t = NewHK();
    t->SetFlag(0, 1);
    t->SetFlag(1, 0);
    t->SetFlag(2, 1);
    // Errors come from a failed pass: a single point in range.
    halden::test::CPointSample sample(u"/data/one.smp", u"one");
    GADList single;
    single.Append(halden::test::NewPointSet({0.01}, {100.0}, 0.162, &sample));
    single.GetAt(0)->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
    // One point is too few for the calculation, so the pass returns 0 and leaves its messages in
    // the error list. That list is what makes the error page appear.
    EXPECT_EQ(t->Calculate(single), 0);
    const auto& errors = t->GetErrorList().GetErrors();
    ASSERT_GE(errors.size(), 3u);
    EXPECT_EQ(errors[errors.size() - 2], CStr(7370));
    EXPECT_EQ(errors.back(), CStr(7371));
    ASSERT_TRUE(t->HasErrorPage());
    // The error page, the table and plot 2 make three; plot 1 is switched off by flag 1.
    EXPECT_EQ(t->GetSubReportCount(), 3);
    EXPECT_EQ(t->SubReportId(0), 3);
    EXPECT_EQ(t->SubReportId(1), 0);
    EXPECT_EQ(t->SubReportId(2), 2);
    // Position 3 is past the last sub-report and gives 3 as well, so an id of 3 does not prove
    // that the position exists.
    EXPECT_EQ(t->SubReportId(3), 3);
    // The getters answer 0 without a result.
    EXPECT_EQ(t->GetResultVolumeValue(), 0.0);
    EXPECT_EQ(t->GetResultPressureValue(), 0.0);
    EXPECT_EQ(t->GetResultWidthValue(), 0.0);

    auto k = NewHK();
    k->SetFlag(0, 0);
    k->GetPlot(0).m_nPlotKind = 2;
    k->GetPlot(1).m_nPlotKind = 2;
    // This new type has not run a pass and has no error page, and its table is off, which leaves
    // the two plots at positions 0 and 1.
    EXPECT_EQ(k->GetSubReportCount(), 2);
    EXPECT_EQ(k->GetSubReportTitle(0), CStr(7360));
    // Two plots of the same kind would have equal titles, so the second one gets a 2 after its
    // text.
    EXPECT_EQ(k->GetSubReportTitle(1), CStr::Concat(CStr(7360), CStr(u" 2")));
}

TEST(HKReportType, PassOverNaYWithOverlayAndModels)
{
    auto t = NewHK();
    t->GetPlot(0).m_nOverlay = static_cast<HKOverlayEnum>(NHK::OV_CYLINDER);
    halden::test::CPointSample sample(u"/data/nay.smp", u"NaY");
    halden::test::CPointSample bad(u"/data/bad.smp", u"bad");
    GADList sets;
    sets.Append(halden::test::NewMeasuredSet("NaY N2 77K.json", true, &sample));
    sets.Append(halden::test::NewPointSet({0.01}, {100.0}, 0.162, &bad));
    for (WORD i = 0; i < 2; ++i) {
        sets.GetAt(i)->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
        sets.GetAt(i)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    }
    // Set 0 decides the return value. The second set fails with its single point, which is
    // recorded for that set and on the error page.
    ASSERT_EQ(t->CalculateSets(sets, 2), 1);
    EXPECT_FALSE(t->IsFailed(0));
    EXPECT_TRUE(t->IsFailed(1));
    EXPECT_TRUE(t->HasErrorPage());
    const HKResultData* r = t->GetResult(0);
    ASSERT_NE(r, nullptr);
    EXPECT_GT(r->m_nCount, 20);
    EXPECT_EQ(t->GetResultVolumeValue(), r->m_dMaxVolume);
    EXPECT_EQ(t->GetResultPressureValue(), r->m_dPressureAtMax);
    EXPECT_EQ(t->GetResultWidthValue(), r->m_dMedianWidth);
    EXPECT_GT(r->m_dMaxVolume, 0.0);
    ASSERT_NE(t->GetModelResult(HK_MODEL_CYLINDER), nullptr);
    // Slit is the report's own model. Its result is reached through GetResult, and the model
    // results hold just the extra ones that overlays asked for.
    EXPECT_EQ(t->GetModelResult(HK_MODEL_SLIT), nullptr);
    EXPECT_EQ(t->GetModelResult(HK_MODEL_CYLINDER)->m_nOk, 1);
    // A second pass adds neither the sample head nor the note again.
    const std::size_t before = t->GetErrorList().GetErrors().size();
    // The list is not emptied between passes, so both the messages that must appear once and those
    // that repeat can be counted afterwards.
    t->DoPlotReport(sets, 2);
    const auto& errors = t->GetErrorList().GetErrors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(6612)), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(6610)), 1);
    EXPECT_GT(errors.size(), before);   // the failed overlay's message again
    // The failed overlay (one point in range) is told as such, not as a
    // report this version does not offer.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(7370)), 2);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), CStr(8121)), 0);
    std::vector<double> widths, increments;
    t->GetPoreResults(widths, increments, 0);
    ASSERT_EQ(widths.size(), t->GetResult(0)->m_nCount);
    double total = 0.0;
    for (double v : increments)
        total += v;
    // The increments are the steps between neighbouring cumulative volumes, so their sum has to
    // return to the volume at the last point.
    EXPECT_NEAR(total, t->GetResult(0)->m_aVolumes[widths.size() - 1], 1e-12);
    // The vector still holds the widths of set 0. It is emptied first, so that an empty vector
    // after the call means that the failed set added nothing.
    widths.clear();
    t->GetPoreResults(widths, increments, 1);   // the failed overlay
    EXPECT_TRUE(widths.empty());
    EXPECT_TRUE(t->FillColumns());
    // The result is fetched again, since a second pass and the column fill have run after r was
    // taken.
    ASSERT_NE(t->GetResult(0), nullptr);
    EXPECT_EQ(t->GetColumns().GetColumn(3).GetCount(), t->GetResult(0)->m_nCount);
}

// Labels are read from column 0 and messages from column 1. The first half prints a full report
// after a pass; the second prints from a type that has never calculated.
TEST(HKReportType, TabularReportTables)
{
    auto t = NewHK();
    halden::test::CPointSample sample(u"/data/nay.smp", u"NaY");
    GADList sets;
    sets.Append(halden::test::NewMeasuredSet("NaY N2 77K.json", true, &sample));
    sets.GetAt(0)->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.355);
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    ASSERT_EQ(t->CalculateSets(sets, 1), 1);
    CReportModel model;
    CReportTypeData page;
    CReportDataItemBase* pLast = t->PrintTabular(page, model, nullptr);
    ASSERT_NE(pLast, nullptr);
    // Table 2 without the correction has no monolayer row.
    const std::vector<std::string> labels = PageTexts(page, 0);
    EXPECT_TRUE(Contains(labels, 7311));
    EXPECT_TRUE(Contains(labels, 7320));   // slit: the σ rows
    // The monolayer belongs to the Cheng-Yang correction, which is off by default, so its row must
    // be left out and not printed with a zero.
    EXPECT_FALSE(Contains(labels, 7336));

    // Too few points: only 7370.
    auto few = NewHK();
    CReportTypeData page2;
    few->PrintTabular(page2, model, nullptr);
    EXPECT_TRUE(Contains(PageTexts(page2, 1), 7370));
    // The message is the one item on the page; printing stops there and adds no result tables
    // without values.
    EXPECT_EQ(page2.GetItemCount(), 1u);
    EXPECT_FALSE(Contains(PageTexts(page2, 0), 7311));
}

} // namespace
