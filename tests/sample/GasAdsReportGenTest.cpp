// The report run over a sample and its overlays: data sets, the calculation
// and print passes and the error page.
#include "sample/GasAdsReportGen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/Format.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportTableData.h"
#include "sample/ReportRunTestUtil.h"

namespace {

// Types of the run: 103 with two sub-reports, 104 without a sub-report
// switched on, 105 whose calculation fails.
constexpr UINT kTitleA = 8671;
constexpr UINT kTitleB = 11007;
constexpr UINT kTitleC = 4498;

// Every test here writes its sample files first, opens one of them and then constructs the
// generator. The constructor does the whole run, so the expectations follow it directly and all
// file and option changes have to be saved before it.
class ReportRun : public reportrun::CReportRunTest {
protected:
    void SetUp() override
    {
        reportrun::CReportRunTest::SetUp();
        // 105 is set up with two sub-reports just like 103; the extra trailing 0 given to it alone
        // is what makes its calculation fail.
        RegisterTypes({reportrun::TypeConfig(103, 311, kTitleA, 2), reportrun::TypeConfig(104, 312, kTitleB, 0),
                       reportrun::TypeConfig(105, 313, kTitleC, 2, 0)});
    }
    // Returns the type object from the sample's own report list, so the counters read through it
    // belong to this sample's run. The cast result is dereferenced unchecked: the code has to be
    // one that was registered, as a recording type.
    reportrun::CRecordingType& Type(CGasAdsSample& sample, WORD code)
    {
        return *dynamic_cast<reportrun::CRecordingType*>(sample.GetReportOptions()->GetReportList().FindByCode(code));
    }
    // The rows of the error page's table.
    static std::vector<std::string> ErrorRows(const CReportModel& model)
    {
        std::vector<std::string> rows;
        const CDataSetColumn* pColumn = model.FindColumn(CGasAdsReportGen::kErrorColumnKey);
        // The column exists only when the run had something to report. Without it the list is
        // empty, so a test comparing rows fails with a readable difference.
        if (pColumn == nullptr)
            return rows;
        for (const CStr& text : pColumn->GetTexts())
            rows.push_back(smpfile::U(text));
        return rows;
    }
};

TEST_F(ReportRun, ASampleWithoutProblemsGivesOnePagePerSubReportAndNoErrorPage)
{
    // The arguments are the file name, the points, the sample mass and the codes of the selected
    // reports. The tests for a missing mass differ from this one in passing 0.0.
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103});
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    // Data set 0 is the sample itself; overlays would follow from 1 on.
    EXPECT_EQ(gen.GetCount(), 1);
    EXPECT_EQ(gen.GetAt(0)->GetSample(), static_cast<IReportSample*>(sample.get()));
    EXPECT_TRUE(gen.GetPreparationErrors().empty());
    reportrun::CRecordingType& type = Type(*sample, 103);
    EXPECT_EQ(type.m_nCalculations, 1);
    EXPECT_EQ(Type(*sample, 105).m_nCalculations, 0);   // not selected
    ASSERT_EQ(model.GetPageCount(), 2u);
    EXPECT_EQ(reportrun::PageTitles(model),
              (std::vector<std::string>{smpfile::U(type.GetSubReportTitle(0)), smpfile::U(type.GetSubReportTitle(1))}));
    for (std::size_t i = 0; i < model.GetPageCount(); ++i) {
        CReportTypeData* pPage = model.GetPage(i);
        auto* pHeader = dynamic_cast<CReportHeaderData*>(pPage->GetHeaderItem());
        ASSERT_NE(pHeader, nullptr);
        // The header is item 0 of its page. An item count above 1 therefore shows that the type's
        // own print pass added something after it.
        EXPECT_EQ(pPage->GetItem(0), pHeader);
        EXPECT_GT(pPage->GetItemCount(), 1u);   // the type printed below it
    }
    EXPECT_EQ(model.FindColumn(CGasAdsReportGen::kErrorColumnKey), nullptr);
}

// Overlay slots and data set numbers are two different countings: GetOverlay takes the slot, GetAt
// the position among the data sets in use. Here slots 0 and 2 are filled and slot 1 is empty, so
// slot 0 becomes data set 1 and slot 2 becomes data set 2, three data sets with the sample.
TEST_F(ReportRun, OverlayEntriesAreUsedInOrderAcrossAnEmptyEntryAndFoundInTheSamplesFolder)
{
    MakeMeasured("ov0.SMP", SomePoints(4));
    MakeMeasured("ov2.SMP", SomePoints(5));
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103});
    {
        // The editing sample lives in its own block, so it has let go of the file before the
        // report opens it again.
        auto sample = Open("s.SMP");
        OverlayList& overlays = sample->GetReportOptions()->GetOverlays();
        overlays.SetFile(0, CStr(u"ov0.SMP"));                    // no folder
        overlays.SetFile(2, CStr::FromUtf8(Path("ov2.SMP").string()));
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    ASSERT_EQ(gen.GetCount(), 3);
    ASSERT_NE(gen.GetOverlay(0), nullptr);
    EXPECT_EQ(gen.GetOverlay(1), nullptr);
    ASSERT_NE(gen.GetOverlay(2), nullptr);
    EXPECT_EQ(gen.GetOverlay(0)->GetOpenMode(), CSampleBase::MODE_SHARED);
    // The bare name was completed with the folder of the sample, so the overlay's path is the full
    // one.
    EXPECT_EQ(smpfile::U(gen.GetOverlay(0)->GetFileSpec().GetPath()), Path("ov0.SMP").string());
    EXPECT_EQ(gen.GetAt(1)->GetSample(), static_cast<IReportSample*>(gen.GetOverlay(0)));
    EXPECT_EQ(gen.GetAt(2)->GetSample(), static_cast<IReportSample*>(gen.GetOverlay(2)));
    // The point counts differ per file (4 in ov0, 5 in ov2), which shows that the second overlay
    // really holds the data of ov2.
    EXPECT_EQ(gen.GetAt(2)->GetPoints().GetCount(), 5);
    EXPECT_EQ(Type(*sample, 103).m_nDataSets, 3);
    EXPECT_TRUE(gen.GetPreparationErrors().empty());
}

TEST_F(ReportRun, AnOverlayWithoutAMassIsLeftOutAndTheErrorPageSaysWhy)
{
    MakeMeasured("weighed.SMP", SomePoints(4), 0.25);
    MakeMeasured("unweighed.SMP", SomePoints(5), 0.0);
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103});
    {
        auto sample = Open("s.SMP");
        // The overlay without a mass comes first on purpose. Leaving it out must not shift the
        // slots: slot 0 gives null, slot 1 still gives the weighed overlay, and that one moves up
        // to data set 1.
        OverlayList& overlays = sample->GetReportOptions()->GetOverlays();
        overlays.SetFile(0, CStr(u"unweighed.SMP"));
        overlays.SetFile(1, CStr(u"weighed.SMP"));
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    ASSERT_EQ(gen.GetCount(), 2);
    EXPECT_EQ(gen.GetOverlay(0), nullptr);
    ASSERT_NE(gen.GetOverlay(1), nullptr);
    EXPECT_EQ(gen.GetAt(1)->GetSample(), static_cast<IReportSample*>(gen.GetOverlay(1)));
    EXPECT_EQ(Type(*sample, 103).m_nDataSets, 2);
    const std::vector<std::string> rows = ErrorRows(model);
    ASSERT_EQ(rows.size(), 1u);
    // The row has to name the file, the reason and the consequence. They are searched for one by
    // one, so the text between them is not fixed by this test.
    EXPECT_NE(rows[0].find(Path("unweighed.SMP").string()), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("The sample mass is zero (0.0000 g)"), std::string::npos) << rows[0];
    EXPECT_NE(rows[0].find("The overlay is left out."), std::string::npos) << rows[0];
}

// A zero mass is treated differently in the sample than in an overlay: nothing is left out and no
// calculation starts. The type gets a single page under its own title, in place of its two
// sub-report pages, holding the header and a one-column table with the message.
TEST_F(ReportRun, ASampleWithoutAMassGetsItsTypesMessagesInsteadOfTheirPages)
{
    MakeMeasured("s.SMP", SomePoints(), 0.0, {103});
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    reportrun::CRecordingType& type = Type(*sample, 103);
    EXPECT_EQ(type.m_nCalculations, 0);   // refused before it began
    EXPECT_TRUE(type.WasRefusedForMass());
    ASSERT_EQ(model.GetPageCount(), 1u);
    CReportTypeData* pPage = model.GetPage(0);
    EXPECT_EQ(smpfile::U(pPage->GetTitle()), smpfile::U(type.GetTitle()));
    ASSERT_EQ(pPage->GetItemCount(), 2u);
    auto* pTable = dynamic_cast<CReportTableData*>(pPage->GetItem(1));
    ASSERT_NE(pTable, nullptr);
    ASSERT_EQ(pTable->GetInfoCount(), 1u);
    EXPECT_EQ(smpfile::U(pTable->GetInfo(0)->m_pColumn->GetText(0)),
              "The sample mass is zero (0.0000 g): no result per gram can be reported. "
              "Enter the sample mass and report again.");
}

TEST_F(ReportRun, AMissingOverlayFileIsALineOfTheErrorPage)
{
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103});
    {
        auto sample = Open("s.SMP");
        sample->GetReportOptions()->GetOverlays().SetFile(3, CStr(u"gone.SMP"));
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    EXPECT_EQ(gen.GetCount(), 1);
    // The expected row is built from the same text resource as the real one, so a damaged resource
    // could spoil both alike and still compare equal. The search for the path below rules that
    // out.
    const std::string expected =
        smpfile::U(FormatToStr(MakeFormatFromId(5009) % CStr::FromUtf8(Path("gone.SMP").string())));
    EXPECT_NE(expected.find(Path("gone.SMP").string()), std::string::npos);
    EXPECT_EQ(ErrorRows(model), (std::vector<std::string>{expected}));
    // One error page in front, then the two sub-report pages of 103: a missing overlay does not
    // stop the report.
    ASSERT_EQ(model.GetPageCount(), 3u);
    CReportTypeData* pErrors = model.GetPage(0);
    EXPECT_EQ(smpfile::U(pErrors->GetTitle()), "Error Report");
    ASSERT_NE(dynamic_cast<CReportHeaderData*>(pErrors->GetHeaderItem()), nullptr);
    ASSERT_EQ(pErrors->GetItemCount(), 2u);
    auto* pTable = dynamic_cast<CReportTableData*>(pErrors->GetItem(1));
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(smpfile::U(pTable->GetTitle()), "Report Preparation Errors");
    EXPECT_EQ(pTable->GetRect(), (SReportRect{75, 0, 775, 50}));
    ASSERT_EQ(pTable->GetInfoCount(), 1u);
    EXPECT_EQ(pTable->GetInfo(0)->m_nColumnWidth, 500);
    // A comparison of pointers: the table has to refer to the column object held by the model, not
    // to a copy with the same text.
    EXPECT_EQ(pTable->GetInfo(0)->m_pColumn, model.FindColumn(48000));
    for (int flag : {0, 1, 2})
        EXPECT_FALSE(pTable->IsTableFlagSet(flag)) << flag;
}

TEST_F(ReportRun, TypesWithoutSubReportsAndFailedCalculations)
{
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103, 104, 105});
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    reportrun::CRecordingType& a = Type(*sample, 103);
    reportrun::CRecordingType& b = Type(*sample, 104);
    reportrun::CRecordingType& c = Type(*sample, 105);
    // A type with no sub-report switched on is still calculated once, and so is the one that
    // fails; the difference between the three shows only in the pages and the error rows.
    for (reportrun::CRecordingType* pType : {&a, &b, &c})
        EXPECT_EQ(pType->m_nCalculations, 1);
    // The only row is for B: text 8116, two blanks, then text 8118 with B's title filled in. C's
    // failed calculation adds no row here; it shows as a page of its own, titled with the type
    // instead of its two sub-reports.
    const std::string line =
        smpfile::U(CStr(8116)) + "  " + smpfile::U(FormatToStr(MakeFormatFromId(8118) % b.GetTitle()));
    EXPECT_EQ(ErrorRows(model), (std::vector<std::string>{line}));
    // The error page, A's two sub-reports, nothing for B, one page for C.
    EXPECT_EQ(reportrun::PageTitles(model), (std::vector<std::string>{"Error Report", smpfile::U(a.GetSubReportTitle(0)),
                                                           smpfile::U(a.GetSubReportTitle(1)), smpfile::U(c.GetTitle())}));
}

TEST_F(ReportRun, AnOptionKeyThatIsOffLeavesTheTypeOut)
{
    // A fresh file subsystem replaces the one from SetUp, so that 106 is registered in a program
    // where nothing has switched option key 21 on.
    m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
    auto keyed = reportrun::TypeConfig(106, 314, kTitleA, 1);
    keyed.nOptionKey = 21;
    RegisterTypes({keyed});
    MakeMeasured("s.SMP", SomePoints(), 0.5, {106});
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    // The type is in the sample's list and selected, yet it is neither calculated nor printed.
    // There is no error page for it either, hence zero pages.
    EXPECT_EQ(Type(*sample, 106).m_nCalculations, 0);
    EXPECT_EQ(model.GetPageCount(), 0u);
}

TEST_F(ReportRun, WithoutAModelOnlyTheDataSetsAreMade)
{
    MakeMeasured("ov.SMP", SomePoints(4));
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103});
    {
        auto sample = Open("s.SMP");
        sample->GetReportOptions()->GetOverlays().SetFile(0, CStr(u"ov.SMP"));
        sample->GetReportOptions()->GetOverlays().SetFile(1, CStr(u"gone.SMP"));
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("s.SMP", 3);
    // A null model ends the run after the data sets. Overlays are still opened and the missing
    // file is still recorded as one preparation error, but no type is calculated.
    CGasAdsReportGen gen(sample.get(), nullptr);
    EXPECT_EQ(gen.GetCount(), 2);
    EXPECT_EQ(gen.GetAt(1)->GetPoints().GetCount(), 4);
    EXPECT_EQ(gen.GetPreparationErrors().size(), 1u);
    EXPECT_EQ(Type(*sample, 103).m_nCalculations, 0);
}

TEST_F(ReportRun, AFailedPreparationStaysInTheListAndNamesTheOverlay)
{
    MakeMeasured("ov.SMP", SomePoints(4));
    {
        // No analysis temperature: the preparation fails.
        auto overlay = Open("ov.SMP");
        overlay->GetGasAdsCollectedData()->GetPoAndT().m_BathTemp = DBathTemp(0.0);
        ASSERT_NE(overlay->SaveToFile(CFileSpec()), 0);
    }
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103});
    {
        auto sample = Open("s.SMP");
        sample->GetGasAdsCollectedData()->GetPoAndT().m_BathTemp = DBathTemp(0.0);
        sample->GetReportOptions()->GetOverlays().SetFile(0, CStr(u"ov.SMP"));
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    // Unlike an overlay without a mass, a data set whose preparation failed keeps its place, so
    // the type below still sees two.
    EXPECT_EQ(gen.GetCount(), 2);
    const std::string message =
        smpfile::U(CGasAdsCollectedData::GetPrepareMessage(CGasAdsCollectedData::PREPARE_NO_TEMPERATURE));
    // An empty message would make the rows compared below say nothing about the failure.
    ASSERT_FALSE(message.empty());
    // The sample's row is the message and a line break. The overlay's row starts with a line break
    // and a line made of text 4523 and the file path, so the reader can tell which file the same
    // message is about.
    EXPECT_EQ(ErrorRows(model), (std::vector<std::string>{
                                    message + "\n",
                                    "\n" + smpfile::U(CStr(4523)) + " " + Path("ov.SMP").string() + "\n" + message + "\n",
                                }));
    EXPECT_EQ(Type(*sample, 103).m_nDataSets, 2);
}

TEST_F(ReportRun, AnOverlayThatIsNoSampleIsLeftOutSilently)
{
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103});
    {
        // The block closes the stream, so the bytes are on the disk before anything tries to open
        // the file.
        std::ofstream os(Path("junk.SMP"), std::ios::binary);
        os << "not a container file";
    }
    {
        auto sample = Open("s.SMP");
        sample->GetReportOptions()->GetOverlays().SetFile(0, CStr(u"junk.SMP"));
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto sample = Open("s.SMP", 3);
    CReportModel model;
    CGasAdsReportGen gen(sample.get(), &model);
    EXPECT_EQ(gen.GetCount(), 1);
    EXPECT_EQ(gen.GetOverlay(0), nullptr);
    // The file exists but cannot be read as a sample. That gives no error row, whereas a file that
    // is not there does.
    EXPECT_TRUE(gen.GetPreparationErrors().empty());
}

} // namespace
