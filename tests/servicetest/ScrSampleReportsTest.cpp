// The reports of a script sample: pages only for the reports marked for
// output whose show-if condition holds, numbered by their place in the
// whole list, the description on the first report's page only, the header's
// file line, the information report's status rule and the run result's file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "reports/model/ReportHeaderData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"
#include "scriptreports/ScrRpt.h"
#include "scriptreports/ScrRptList.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ScrSampleReports.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using namespace NScrSampleReports;

namespace {

// A report that shows something or not and counts its printing.
class CShownReport : public CScrRpt {
public:
    // pPrinted points at a counter owned by the fixture. The report only borrows it, so the
    // fixture must outlive the sample that holds the report.
    CShownReport(const CStr& title, bool bShown, int* pPrinted) : m_Title(title), m_bShown(bShown), m_pPrinted(pPrinted)
    {
    }
    // A clone copies the counter's address along with the title and the flag, so printing from a
    // copy of the list still counts into the same int.
    std::unique_ptr<CScrRpt> Clone() const override { return std::make_unique<CShownReport>(*this); }
    short GetKindCode() const override { return KIND_LOG; }
    CStr GetTitle() const override { return m_Title; }
    CReportDataItemBase* AddSettingsTable(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter) override
    {
        // Adds nothing to the page and hands back the item it was given, so the caller's insertion
        // point stays where it was.
        return pAfter;
    }
    CWnd* CreateView(CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, CScrRecordDataRegistry*,
                     CScrCollectedData*, CSampleLog*) override
    {
        return nullptr;
    }
    CReportDataItemBase* AddResults(CReportTypeData& page, CReportModel&, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry* pRegistry, CScrCollectedData* pData, CSampleLog*,
                                    bool) override
    {
        // The samples here never ran, yet a report must still get a registry and a data object.
        // Both checks are non-fatal because the method has to return an item.
        EXPECT_NE(pRegistry, nullptr);
        EXPECT_NE(pData, nullptr);
        // Raised once per call, so the tests can tell a report that was skipped from one that ran
        // but left no page.
        ++*m_pPrinted;
        CReportTextData& text = page.AddTextItem();
        text.SetCaptionText(m_Title);
        (void)pAfter;
        // The new item is returned, in contrast to AddSettingsTable, which adds none and returns
        // pAfter.
        return &text;
    }
    // The answer is fixed when the report is made and ignores the data, so a test sets the show-if
    // result directly.
    bool AnyItemShown(CScrCollectedData*) override { return m_bShown; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream&) override { return 1; }

private:
    CStr m_Title;
    bool m_bShown;
    int* m_pPrinted;
};

class ScrSampleReportsTest : public ::testing::Test {
protected:
    ScrSampleReportsTest() : folder(halden::test::FreshFolder()), manager(CStr(u"HALDEN-1"), false)
    {
        InstallHaldenScriptKind();
    }
    // Runs after the test body's local samples are gone and before the manager is destroyed, so
    // the prototypes are released when those samples no longer need them.
    ~ScrSampleReportsTest() override { ReleaseStepPrototypes(); }

    // Makes a sample with both prompts and the comment filled in. The sample is given the address
    // of the fixture's manager, so it must be destroyed before the fixture is.
    std::unique_ptr<CScrSample> NewSample(const std::string& name)
    {
        auto pSample = std::make_unique<CScrSample>(0, &manager, CFileSpec(CStr::FromUtf8((folder / name).string())),
                                                    CSampleBase::MODE_DEGAS, false);
        // Non-fatal, since the ASSERT macros return without a value and cannot be used in a
        // function that returns the sample.
        EXPECT_TRUE(pSample->IsValid());
        // Prompt 1 is the value the page header shows beside "Test:" and that GetDescription
        // returns; prompt 2 is the one beside "Operator:".
        pSample->GetSampleInfo()->SetPromptValue(1, CStr(u"Leak test of port 2"));
        pSample->GetSampleInfo()->SetPromptValue(2, CStr(u"J. Smith"));
        pSample->GetSampleInfo()->m_Comments = CStr(u"Port 2 held for ten minutes.");
        return pSample;
    }
    // Reports (title, output, shown) appended to the sample's list.
    void AddReports(CScrSample& sample, const std::vector<std::tuple<const char16_t*, bool, bool>>& reports)
    {
        CScrRptList& list = sample.GetReportOptions()->GetReportList();
        for (const auto& [title, bOutput, bShown] : reports) {
            // Held as a pointer to the base class because InsertAt is handed the variable itself,
            // and the list holds CScrRpt objects of differing kinds.
            std::unique_ptr<CScrRpt> pReport = std::make_unique<CShownReport>(CStr(title), bShown, &printed);
            pReport->SetOutputEnabled(bOutput);
            // Inserting at the current count appends, so the order of the vector is the order of
            // the list. The page numbers the tests expect follow from it: entry 0 is report 1.
            ASSERT_TRUE(list.InsertAt(pReport, list.GetCount()));
        }
    }
    static CReportHeaderData& HeaderOf(const CReportTypeData& page)
    {
        auto* pHeader = dynamic_cast<CReportHeaderData*>(page.GetHeaderItem());
        EXPECT_NE(pHeader, nullptr);
        return *pHeader;
    }
    // Compares whole cells, not parts of them, and looks through every column. A search for "Test"
    // therefore does not find "Test:", which the negative checks rely on.
    static bool HeaderHolds(const CReportHeaderData& header, const CStr& text)
    {
        for (std::size_t i = 0; i < header.GetColumns().GetCount(); ++i) {
            const CDataSetColumn* pColumn = header.GetColumns().GetAt(i);
            for (const CStr& cell : pColumn->GetTexts())
                if (cell == text)
                    return true;
        }
        return false;
    }

    fs::path folder;
    CFileManager manager;
    // Each test gets a new fixture, so the count starts at 0 and needs no reset.
    int printed = 0;
};

TEST_F(ScrSampleReportsTest, SelectedReportsKeepTheirListNumbersAndOnlyTheFirstCarriesTheDescription)
{
    auto pSample = NewSample("T1.SVT");
    // The second report would show something but is not marked for output. Positions 1 and 3
    // remain, which gives the titles "Pressures - 1" and "Valves - 3" rather than a second page
    // numbered 2.
    AddReports(*pSample, {{u"Pressures", true, true}, {u"Leak rate", false, true}, {u"Valves", true, true}});
    EXPECT_EQ(pSample->CountSelectedReports(), 2);
    CReportModel model;
    pSample->RunReports(model);
    ASSERT_EQ(model.GetPageCount(), 2u);
    EXPECT_EQ(model.GetPage(0)->GetTitle().ToUtf8(), "Pressures - 1");
    EXPECT_EQ(model.GetPage(1)->GetTitle().ToUtf8(), "Valves - 3");
    EXPECT_EQ(printed, 2);
    // The first page's paragraph is the comment text; the test itself is a
    // labelled line of every page.
    const CStr note = HeaderOf(*model.GetPage(0)).GetNoteItem().GetText();
    EXPECT_NE(note.ToUtf8().find("Port 2 held for ten minutes."), std::string::npos);
    // The test's name must not appear a second time in the paragraph, since it already has its own
    // labelled line.
    EXPECT_EQ(note.ToUtf8().find("Leak test of port 2"), std::string::npos);
    for (std::size_t i = 0; i < 2; ++i) {
        const CReportHeaderData& header = HeaderOf(*model.GetPage(i));
        // Label and value are looked for as separate cells; a header that joined them into "Test:
        // Leak test of port 2" would fail here.
        for (const char16_t* text : {u"Test:", u"Leak test of port 2", u"Operator:", u"J. Smith"})
            EXPECT_TRUE(HeaderHolds(header, CStr(text))) << "page " << i << ": " << CStr(text).ToUtf8();
        // The prompt's bare caption must not stand in a cell of its own beside the one with the
        // colon.
        EXPECT_FALSE(HeaderHolds(header, CStr(u"Test")));
    }
    EXPECT_TRUE(HeaderOf(*model.GetPage(1)).GetNoteItem().GetText().IsEmpty());
    // Compared with the string resource instead of a literal, so a change of the resource's
    // wording does not break the test.
    EXPECT_EQ(HeaderOf(*model.GetPage(0)).GetCaptionItem().GetText().ToUtf8(), CStr(IDS_ITEM_CAPTION).ToUtf8());
}

TEST_F(ScrSampleReportsTest, WithoutTheFirstReportNoPageCarriesTheDescriptionAndAFailedConditionPrintsNothing)
{
    auto pSample = NewSample("T2.SVT");
    // Each of the first two reports fails one condition: the first is not marked for output, the
    // second is marked but has nothing to show. The third passes both and keeps its number 3.
    AddReports(*pSample, {{u"Pressures", false, true}, {u"Leak rate", true, false}, {u"Valves", true, true}});
    CReportModel model;
    // The return value is the number of reports printed, not the number marked for output, which
    // would be 2 here.
    EXPECT_EQ(PrintReports(*pSample, model), 1);
    ASSERT_EQ(model.GetPageCount(), 1u);
    EXPECT_EQ(model.GetPage(0)->GetTitle().ToUtf8(), "Valves - 3");
    // The description belongs to place 1 in the list, not to the first page that happens to be
    // printed, so leaving out report 1 leaves the note empty.
    EXPECT_TRUE(HeaderOf(*model.GetPage(0)).GetNoteItem().GetText().IsEmpty());
    EXPECT_EQ(printed, 1);
}

TEST_F(ScrSampleReportsTest, TheFileLineCarriesThePathShortenedTo54Characters)
{
    // These two folder names are 61 characters long with their separator, so the path exceeds 54
    // wherever the fresh folder lies.
    const std::string deep = "a-rather-long-folder-name-for-service-tests/and-another-level";
    fs::create_directories(folder / deep);
    auto pSample = NewSample(deep + "/SERVICE-TEST-OF-UNIT-1.SVT");
    AddReports(*pSample, {{u"Pressures", true, true}});
    CReportModel model;
    PrintReports(*pSample, model);
    ASSERT_EQ(model.GetPageCount(), 1u);
    const CStr full = pSample->GetFileSpec().GetPath();
    const CStr shortened = pSample->GetFileSpec().GetCompactPath(54);
    // Guards the last two checks: a path that already fitted could come back unchanged from
    // GetCompactPath, and then one text would have to be both present and absent.
    ASSERT_GT(full.ToUtf8().size(), 54u);
    EXPECT_LE(shortened.ToU16String().size(), 54u);
    EXPECT_TRUE(HeaderHolds(HeaderOf(*model.GetPage(0)), shortened));
    EXPECT_FALSE(HeaderHolds(HeaderOf(*model.GetPage(0)), full));
}

TEST_F(ScrSampleReportsTest, ASampleWithoutRunListsNoRecordedDataInItsInformationReport)
{
    // Returns the number of items on the information page for one status. The status is part of
    // the file name, as in "S8.SVT", so each call works with a file of its own.
    auto itemCount = [&](WORD nStatus) {
        auto pSample = NewSample("S" + std::to_string(nStatus) + ".SVT");
        pSample->SetStatus(nStatus);
        CReportModel model;
        BuildInformationReport(*pSample, model);
        EXPECT_EQ(model.GetPageCount(), 1u);
        EXPECT_EQ(model.GetTitle().ToUtf8(),
                  CStr(IDS_INFO_TITLE).ToUtf8() + "  :  S" + std::to_string(nStatus) + ".SVT");
        return model.GetPage(0)->GetItemCount();
    };
    // Status 1 serves as the baseline. Comparing with it, rather than with a fixed count, keeps
    // the test valid when lines are added to the report. Statuses 8, 32 and 64 must give exactly
    // one item less, and 2, 16 and 128 the same number.
    const std::size_t nWithData = itemCount(1);
    for (WORD nStatus : {WORD(8), WORD(32), WORD(64)})
        EXPECT_EQ(itemCount(nStatus), nWithData - 1) << nStatus;
    for (WORD nStatus : {WORD(2), WORD(16), WORD(128)})
        EXPECT_EQ(itemCount(nStatus), nWithData) << nStatus;
}

TEST_F(ScrSampleReportsTest, TheRunResultLiesBesideTheSampleWithTheExtensionEcd)
{
    // Neither file is created: the result's name is derived from the text of the sample's path
    // alone.
    const CFileSpec spec(CStr::FromUtf8((folder / "RUN00001.SVT").string()));
    const CFileSpec ecd = RunResultSpec(spec);
    EXPECT_EQ(ecd.GetDriveDirectory(), spec.GetDriveDirectory());
    EXPECT_EQ(ecd.GetName(), spec.GetName());
    EXPECT_EQ(ecd.GetFileName().ToUtf8(), "RUN00001.ecd");
}

TEST_F(ScrSampleReportsTest, TestsOfBothKindsOfOneNameKeepTheirOwnResults)
{
    // test file, run result, native report
    const struct {
        // The extension .SVT is replaced, in upper or lower case. The extension .SVT-Kex is kept
        // and the result's extension added after it; if it were replaced too, both kinds of "Demo
        // Service Test" would share one .ecd and one .REP file. A name without an extension just
        // gains one.
        const char* test;
        const char* ecd;
        const char* rep;
    } cases[] = {
        {"Demo Service Test.SVT", "Demo Service Test.ecd", "Demo Service Test.REP"},
        {"Demo Service Test.SVT-Kex", "Demo Service Test.SVT-Kex.ecd", "Demo Service Test.SVT-Kex.REP"},
        {"lower.svt", "lower.ecd", "lower.REP"},
        {"lower.svt-kex", "lower.svt-kex.ecd", "lower.svt-kex.REP"},
        {"Degi00001.SVT", "Degi00001.ecd", "Degi00001.REP"},
        {"plain", "plain.ecd", "plain.REP"},
    };
    for (const auto& c : cases) {
        const CFileSpec spec(CStr::FromUtf8((folder / c.test).string()));
        const CFileSpec ecd = RunResultSpec(spec);
        const CFileSpec rep = RunResultSpec(spec, kNativeReportExtension);
        EXPECT_EQ(ecd.GetDriveDirectory(), spec.GetDriveDirectory()) << c.test;
        EXPECT_EQ(ecd.GetFileName().ToUtf8(), c.ecd) << c.test;
        EXPECT_EQ(rep.GetFileName().ToUtf8(), c.rep) << c.test;
        EXPECT_EQ(fs::path(ecd.GetPath().ToUtf8()), folder / c.ecd) << c.test;
        // No result file has been written so far, so the answer must be false for every name,
        // including those whose test name differs only by its kind.
        EXPECT_FALSE(HasRunResults(spec)) << c.test;
    }
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next line looks for it.
    std::ofstream(folder / "Demo Service Test.ecd") << "analyzer";
    EXPECT_TRUE(HasRunResults(CFileSpec(CStr::FromUtf8((folder / "Demo Service Test.SVT").string()))));
    EXPECT_FALSE(HasRunResults(CFileSpec(CStr::FromUtf8((folder / "Demo Service Test.SVT-Kex").string()))));
    // A native report alone, with no .ecd file beside it, is enough for a test to count as having
    // results.
    std::ofstream(folder / "Demo Service Test.SVT-Kex.REP") << "degas";
    EXPECT_TRUE(HasRunResults(CFileSpec(CStr::FromUtf8((folder / "Demo Service Test.SVT-Kex").string()))));
}

TEST(ScrSampleHeaderLabel, APromptCaptionEndsWithOneColon)
{
    // A colon already at the end is not doubled, an empty caption stays empty instead of becoming
    // a lone colon, and other punctuation does not count: "Batch no." becomes "Batch no.:".
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Test", u"Test:"}, {u"Operator", u"Operator:"}, {u"Sample:", u"Sample:"}, {u"", u""},
        {u"Batch no.", u"Batch no.:"}, {u":", u":"},
    };
    for (const auto& [caption, label] : cases)
        EXPECT_EQ(HeaderLabel(CStr(caption)).ToUtf8(), CStr(label).ToUtf8()) << CStr(caption).ToUtf8();
}

TEST_F(ScrSampleReportsTest, TheTestIsTheFilesDescriptionInFileLists)
{
    auto pSample = NewSample("T5.SVT");
    EXPECT_EQ(pSample->GetDescription().ToUtf8(), "Leak test of port 2");
    // Setting the description writes through to prompt 1, so there is one stored text and the two
    // cannot drift apart.
    pSample->SetDescription(CStr(u"Manifold leak"));
    EXPECT_EQ(pSample->GetSampleInfo()->GetPromptValue(1).ToUtf8(), "Manifold leak");
    ASSERT_NE(pSample->SaveToFile(CFileSpec()), 0);
    // Copied before the reset, because the sample that supplies it is gone afterwards. The
    // attribute is then read from the saved file, not from a sample still in memory.
    const CFileSpec spec = pSample->GetFileSpec();
    pSample.reset();
    EXPECT_EQ(manager.GetAttributeText(spec, 4).ToUtf8(), "Manifold leak");
}

} // namespace
