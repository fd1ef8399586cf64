// A sample's reports and printed items: interactive entries, report runs
// sent to a destination, export items, reference-curve files, imported
// files, and a measured isotherm from the file to a report type.
#include "sample/SampleReports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "core/Format.h"
#include "core/OptionKeys.h"
#include "reports/framework/ReportKinds.h"
#include "reports/model/ReportFont.h"
#include "reports/model/ReportTextData.h"
#include "sample/GasAdsReportGen.h"
#include "sample/GasAdsSampleFiles.h"
#include "sample/ReportRunTestUtil.h"
#include "sample/SampleLog.h"
#include "sample/SampleReportServicesTestUtil.h"
#include "storage/PostWatch.h"
#include "storage/ReportDest.h"

namespace {

// A report type with interactive editors: it remembers how it was opened.
class CInteractiveType : public reportrun::CRecordingType {
public:
    explicit CInteractiveType(halden::test::STestReportTypeConfig config, int editors)
        : reportrun::CRecordingType(std::move(config)), m_nEditors(editors)
    {
    }
    // Copies the editor count along with the recorded configuration; Clone relies on it to give
    // the copy its new owner.
    CInteractiveType(const CInteractiveType& other, CCoordSubset* pOwner)
        : reportrun::CRecordingType(other, pOwner), m_nEditors(other.m_nEditors)
    {
    }
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        // Without this override a clone would be a plain recording type with no editors, and the
        // sample would offer no interactive entries for it.
        return std::make_unique<CInteractiveType>(*this, pOwner);
    }
    int GetInteractiveCount() const override { return m_nEditors; }
    CStr GetInteractiveTitle(int nEditor) const override
    {
        // The title names the type and the editor within it, such as "105/2", so a test can see
        // which editor an overall index was turned into.
        return CStr::FromUtf8(std::to_string(GetReportCode()) + "/" + std::to_string(nEditor));
    }
    bool EditInteractive(void*, CReportType* pIsotherm, GADList* pDataSets, int nEditor) override
    {
        // A missing isotherm is noted as code 0 and a missing data set list as -1, which keeps the
        // latter apart from an empty list with its count of 0.
        s_Opened.push_back({GetReportCode(), nEditor, pIsotherm != nullptr ? pIsotherm->GetReportCode() : WORD(0),
                            pDataSets != nullptr ? pDataSets->GetCount() : -1});
        return true;
    }
    struct SOpened {
        WORD code;
        int editor;
        WORD isotherm;
        int dataSets;
        // Lets whole lists of openings be compared in one check.
        bool operator==(const SOpened&) const = default;
    };
    // Static, so that the original type and its clones write to one list and the test need not
    // find the clone that was opened. The fixture's SetUp empties it.
    static inline std::vector<SOpened> s_Opened;
    int m_nEditors;
};

// What the report output received.
struct SSent {
    std::string title;
    std::size_t pages;
    WORD kind;
    WORD format;
    std::string destFile;
    std::string sampleFile;
};

// A sample that tells when it goes and what output mark it got.
class CWatchedSample : public CGasAdsSample {
public:
    // The flag belongs to the caller and must outlive the sample, since the destructor writes to
    // it.
    CWatchedSample(CFileManager* pManager, const CFileSpec& spec, bool* pDeleted)
        : CGasAdsSample(pManager, spec, MODE_READ), m_pDeleted(pDeleted)
    {
    }
    ~CWatchedSample() override { *m_pDeleted = true; }
    void SetOutputMark(DWORD nMark) override { s_nMark = nMark; }
    // Static because the run destroys the sample before the test can ask for the mark.
    static inline DWORD s_nMark = 0;

private:
    bool* m_pDeleted;
};

// Collects what the report output receives and installs the services for the length of one test.
// The pNext pointer stays null, so questions the test gives no function for go to the default
// services.
class SampleReports : public reportrun::CReportRunTest {
protected:
    void SetUp() override
    {
        reportrun::CReportRunTest::SetUp();
        // The static records outlast a test, so they are emptied here and each test starts from
        // none.
        CInteractiveType::s_Opened.clear();
        CWatchedSample::s_nMark = 0;
        m_Sent.clear();
        // Takes copies of the texts and numbers, because the model and the sample need not exist
        // any more when the checks look at m_Sent.
        m_Services.output = [this](void*, CReportModel& model, const CReportDest& dest, const CFileSpec& file) {
            m_Sent.push_back({smpfile::U(model.GetTitle()), model.GetPageCount(), dest.GetKind(), dest.GetFormat(),
                              smpfile::U(dest.GetFileSpec().GetPath()), smpfile::U(file.GetPath())});
        };
        SetSampleReportServices(&m_Services);
    }
    void TearDown() override
    {
        // The services are a member of this fixture, so the pointer to them has to be withdrawn
        // before the fixture goes. The option key is program-wide and is cleared for the next
        // test.
        SetSampleReportServices(nullptr);
        ClearOptionKey(kOptionKeyInteractiveEntries);
        reportrun::CReportRunTest::TearDown();
    }
    // Type 103 has two editors, 104 has none and 105 has three, five in all. Type 102 is the
    // isotherm that the editors are handed; leaving it out is a case of its own.
    void RegisterInteractiveTypes(bool bWithIsotherm)
    {
        auto* pList = new ReportList();
        pList->SetOwning(1);
        if (bWithIsotherm)
            pList->Add(new reportrun::CRecordingType(reportrun::TypeConfig(102, 310, 8671, 1)));
        pList->Add(new CInteractiveType(reportrun::TypeConfig(103, 311, 8671, 1), 2));
        pList->Add(new reportrun::CRecordingType(reportrun::TypeConfig(104, 312, 8671, 1)));
        pList->Add(new CInteractiveType(reportrun::TypeConfig(105, 313, 8671, 1), 3));
        // A failed ASSERT leaves this helper but not the test that called it, which would go on
        // with the types missing.
        ASSERT_TRUE(m_pFiles->RegisterFileTypeData(CCoordSubset::CODE_SAMPLE, pList));
    }
    std::vector<SSent> m_Sent;
    halden::test::CTestSampleReportServices m_Services;
};

// The texts of the page's section captions, in order.
std::vector<std::string> TextItems(const CReportTypeData& page)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
        const auto* pText = dynamic_cast<const CReportTextData*>(page.GetItem(i));
        // Captions are told from other text items by their exact rectangle, so a changed caption
        // size would make this list empty.
        if (pText != nullptr && pText->GetRect() == SReportRect{30, 0, 775, 20})
            texts.push_back(smpfile::U(pText->GetText()));
    }
    return texts;
}

// Loads the texts by their string ids, so the expected captions follow the program's strings and
// the tests name numbers alone.
std::vector<std::string> Captions(std::initializer_list<UINT> ids)
{
    std::vector<std::string> texts;
    for (UINT id : ids)
        texts.push_back(smpfile::U(CStr(id)));
    return texts;
}

std::string ReadText(const std::filesystem::path& path)
{
    // Binary, so that the "\r\n" line ends reach the comparison unchanged. A file that cannot be
    // opened gives an empty string.
    std::ifstream is(path, std::ios::binary);
    std::ostringstream os;
    os << is.rdbuf();
    return os.str();
}

// ---- interactive entries ----------------------------------------------------------------------------

TEST_F(SampleReports, OptionKey16GivesTwoEntriesWhateverIsSelected)
{
    RegisterInteractiveTypes(true);
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103, 105});
    auto sample = Open("s.SMP", 3);
    // The editors of all types count in list order: 0 and 1 belong to type 103, 2 to 4 to type
    // 105. Type 104 has no editor and takes up no index.
    EXPECT_EQ(sample->GetInteractiveReportCount(), 5);
    EXPECT_EQ(smpfile::U(sample->GetInteractiveReportTitle(0)), "103/0");
    EXPECT_EQ(smpfile::U(sample->GetInteractiveReportTitle(2)), "105/0");
    EXPECT_EQ(smpfile::U(sample->GetInteractiveReportTitle(4)), "105/2");
    // Index 3 passes the two editors of type 103 and becomes editor 1 of type 105. The record also
    // shows that the editor got isotherm 102 and one data set.
    EXPECT_EQ(sample->OpenInteractiveReport(nullptr, 3), 1);
    EXPECT_EQ(CInteractiveType::s_Opened, (std::vector<CInteractiveType::SOpened>{{105, 1, 102, 1}}));

    SetOptionKey(kOptionKeyInteractiveEntries);
    // Two opposite selections, none and all three types, must give the same two entries while the
    // key is set.
    for (const std::vector<WORD>& selected : {std::vector<WORD>{}, std::vector<WORD>{103, 104, 105}}) {
        auto other = Open("s.SMP");
        // The file was saved with 103 and 105 selected, so both are taken out first; otherwise the
        // empty case would not be empty.
        other->GetReportOptions()->DeselectReport(103);
        other->GetReportOptions()->DeselectReport(105);
        for (WORD code : selected)
            other->GetReportOptions()->SelectReport(code);
        EXPECT_EQ(other->GetInteractiveReportCount(), 2);
        EXPECT_EQ(smpfile::U(other->GetInteractiveReportTitle(0)), smpfile::U(CStr(6678)));
        EXPECT_EQ(smpfile::U(other->GetInteractiveReportTitle(1)), "Interactive Reports");
    }
    // Entry 0 opens the first type's editor with sub-entry 0; entry 1 is
    // form 12165, which needs its opener.
    CInteractiveType::s_Opened.clear();
    EXPECT_EQ(sample->OpenInteractiveReport(nullptr, 0), 1);
    EXPECT_EQ(CInteractiveType::s_Opened, (std::vector<CInteractiveType::SOpened>{{103, 0, 102, 1}}));
    // The default services open no form, so the entry reports 0 and not success.
    EXPECT_EQ(sample->OpenInteractiveReport(nullptr, 1), 0);
    CGasAdsSample* pFormSample = nullptr;
    m_Services.interactiveForm = [&](CWnd*, CGasAdsSample& s) {
        pFormSample = &s;
        return true;
    };
    EXPECT_EQ(sample->OpenInteractiveReport(nullptr, 1), 1);
    // The form must be given this very sample and not a copy of it.
    EXPECT_EQ(pFormSample, sample.get());
}

TEST(SampleReportServices, WithoutWindowsTheDefaultsAnswer)
{
    // This test runs without the fixture, so it removes whatever services may be installed before
    // it asks for the defaults.
    SetSampleReportServices(nullptr);
    CSampleReportServices& services = GetSampleReportServices();
    CReportModel model;
    const CReportDest dest(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
    // The defaults refuse the output and the export with false, which lets a caller tell that
    // nothing was shown or written.
    EXPECT_FALSE(services.OutputReportModel(nullptr, model, dest, CFileSpec(u"/samples/a.SMP")));
    EXPECT_FALSE(services.ExportThicknessCurve(nullptr, CFileSpec(u"/samples/a.THK")));
    EXPECT_EQ(services.GetActiveObject(), nullptr);
    // Three states count as reportable unless a service says otherwise: complete, running and
    // entered.
    EXPECT_EQ(services.GetReportableStatusMask(),
              CSampleBase::STATUS_COMPLETE | CSampleBase::STATUS_RUNNING | CSampleBase::STATUS_ENTERED);
    // Installed services answer until they are removed again.
    halden::test::CTestSampleReportServices test;
    test.reportableMask = CSampleBase::STATUS_ENTERED;
    SetSampleReportServices(&test);
    EXPECT_EQ(GetSampleReportServices().GetReportableStatusMask(), CSampleBase::STATUS_ENTERED);
    SetSampleReportServices(nullptr);
    // The same default object must come back after the removal, so a reference taken earlier still
    // names the services in force.
    EXPECT_EQ(&GetSampleReportServices(), &services);
}

TEST_F(SampleReports, WithoutTheIsothermTypeNoInteractiveEntryOpens)
{
    RegisterInteractiveTypes(false);
    MakeMeasured("s.SMP", SomePoints());
    auto sample = Open("s.SMP", 3);
    // The entries are still counted without type 102, but opening one returns 0 and no editor is
    // called, as there is no isotherm to hand it.
    EXPECT_EQ(sample->GetInteractiveReportCount(), 5);
    EXPECT_EQ(sample->OpenInteractiveReport(nullptr, 0), 0);
    EXPECT_TRUE(CInteractiveType::s_Opened.empty());
}

// ---- report runs ----------------------------------------------------------------------------------------

TEST_F(SampleReports, RunSampleReportsSendsTheModelAndAnEcdCopyBesideTheSample)
{
    // The last argument gives the type two pages, which is the page count expected of each model
    // below.
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    const std::string name = "a-sample-with-a-rather-long-file-name-to-shorten.SMP";
    MakeMeasured(name, SomePoints(), 0.5, {103});
    bool bDeleted = false;
    const CReportDest screen(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
    // The run takes over the sample, so the test keeps no pointer to it. The flag set by the
    // destructor and the static mark are what is left to look at.
    RunSampleReports(std::make_unique<CWatchedSample>(m_pManager.get(), Spec(name), &bDeleted), screen, false, true);
    EXPECT_TRUE(bDeleted);
    ASSERT_EQ(m_Sent.size(), 2u);
    const std::string title = smpfile::U(CStr(5036)) + " " + smpfile::U(Spec(name).GetCompactPath(54));
    // These two checks guard the test itself: the name alone has 52 characters, and with its
    // folder the path must be longer than the 54 allowed, or the shortening would not be tried at
    // all.
    EXPECT_LE(Spec(name).GetCompactPath(54).GetLength(), 54);
    EXPECT_LT(Spec(name).GetCompactPath(54).GetLength(), Spec(name).GetPath().GetLength());
    for (const SSent& sent : m_Sent) {
        EXPECT_EQ(sent.title, title);
        EXPECT_EQ(sent.pages, 2u);
        // The title has the shortened path, but the output is still told the full one.
        EXPECT_EQ(sent.sampleFile, Path(name).string());
    }
    // The order matters: first the requested destination, then the file copy. The copy's name is
    // the sample's full name with its extension changed to ECD, in the same folder.
    EXPECT_EQ(m_Sent[0].kind, REPORT_DEST_SCREEN);
    EXPECT_EQ(m_Sent[1].kind, REPORT_DEST_FILE);
    EXPECT_EQ(m_Sent[1].format, EXPORT_FILE_ECD);
    EXPECT_EQ(m_Sent[1].destFile, (m_Folder / "a-sample-with-a-rather-long-file-name-to-shorten.ECD").string());
    // The mark is set in the run that also writes the ECD copy; the run without it further down
    // leaves the mark at 0.
    EXPECT_EQ(CWatchedSample::s_nMark, 1u);

    // Without the ECD flag: one model, no mark.
    m_Sent.clear();
    // The mark and the flag still hold the first run's results and would make the next checks
    // meaningless.
    CWatchedSample::s_nMark = 0;
    bDeleted = false;
    RunSampleReports(std::make_unique<CWatchedSample>(m_pManager.get(), Spec(name), &bDeleted), screen, false, false);
    EXPECT_TRUE(bDeleted);
    EXPECT_EQ(m_Sent.size(), 1u);
    EXPECT_EQ(CWatchedSample::s_nMark, 0u);
}

TEST_F(SampleReports, RunSampleReportsDeletesTheSampleWhenItEndsEarly)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    MakeMeasured("none.SMP", SomePoints());            // nothing selected
    MakeMeasured("one.SMP", SomePoints(), 0.5, {103});
    const CReportDest screen(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
    {
        bool bDeleted = false;
        halden::test::CPostWatch posts;
        RunSampleReports(std::make_unique<CWatchedSample>(m_pManager.get(), Spec("none.SMP"), &bDeleted), screen,
                         false, true);
        EXPECT_TRUE(bDeleted);
        EXPECT_TRUE(m_Sent.empty());
        // Nothing to report is told with the bare file name, without its folder, and exactly once.
        EXPECT_EQ(posts.Posted(),
                  (std::vector<std::string>{smpfile::U(FormatToStr(MakeFormatFromId(4541) % CStr(u"none.SMP")))}));
    }
    {
        // No report-selection dialog is registered: the choice is cancelled.
        bool bDeleted = false;
        halden::test::CPostWatch posts;
        RunSampleReports(std::make_unique<CWatchedSample>(m_pManager.get(), Spec("one.SMP"), &bDeleted), screen,
                         true, true);
        EXPECT_TRUE(bDeleted);
        EXPECT_TRUE(m_Sent.empty());
        // A cancelled choice is no error, so it ends without any notice; the sample is destroyed
        // all the same.
        EXPECT_EQ(posts.Count(), 0u);
    }
    {
        // A sample file: its report run.
        halden::test::CPostWatch posts;
        ReportSampleFile(Spec("one.SMP"), screen, false, false);
        // The first model that any block of this test has sent; the next block expects the same
        // count of 1, which shows that it added none.
        EXPECT_EQ(m_Sent.size(), 1u);
        EXPECT_EQ(posts.Count(), 0u);
    }
    {
        // A path with no file behind it: only the notice.
        halden::test::CPostWatch posts;
        ReportSampleFile(Spec("absent.SMP"), screen, false, false);
        EXPECT_EQ(m_Sent.size(), 1u);
        EXPECT_EQ(posts.Posted(),
                  (std::vector<std::string>{smpfile::U(FormatToStr(MakeFormatFromId(4543) % CStr(u"absent.SMP")))}));
    }
}

TEST_F(SampleReports, ReportabilityNeedsAnAcceptedStatusAndPoints)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    MakeMeasured("s.SMP", SomePoints(), 0.5, {103});
    MakeSample("empty.SMP", "empty", 1);
    CGasAdsSampleFiles hooks;
    auto sample = Open("s.SMP", 3);
    EXPECT_TRUE(sample->IsReportable());
    EXPECT_TRUE(hooks.CanReport(*sample));
    EXPECT_EQ(hooks.GetReportKindCount(*sample), 1);
    EXPECT_EQ(sample->CountSelectedReports(), 1);
    // The status of the measured sample is not in this mask, so it is refused although its points
    // are there.
    m_Services.reportableMask = CSampleBase::STATUS_ENTERED;
    EXPECT_FALSE(sample->IsReportable());
    // Back to the default mask, so that the empty sample below is refused for its missing points
    // and not for the mask.
    m_Services.reportableMask.reset();
    auto empty = Open("empty.SMP", 3);
    EXPECT_FALSE(empty->IsReportable());
}

// ---- printed items --------------------------------------------------------------------------------------

TEST_F(SampleReports, ExportItemsComeInTheirOrderUnderTheirCaptions)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    MakeMeasured("s.SMP", SomePoints());
    auto sample = Open("s.SMP", 3);
    sample->GetSampleLog()->AddEntry(CDateTime(), CStr(u"weighed"), 0);
    CExportOpts options;
    // Both flags are set by hand; the captions of the parameter parts appear without any flag
    // being set here.
    options.Set(CExportOpts::kSampleLog, 1);
    options.Set(CExportOpts::kCollectedData1, 1);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"items"));
    CReportDataItemBase* pLast = sample->AddExportItems(&page, &model, &options, nullptr);
    // The return value is the last item on the page, which a caller can hang further items below.
    EXPECT_EQ(pLast, page.GetItem(page.GetItemCount() - 1));
    // The log's caption 4498 stands last, after the collected data with 8721; the captions before
    // these two belong to the parameter parts.
    EXPECT_EQ(TextItems(page), Captions({4161, 8671, 11007, 8453, 8157, 8540, 8721, 4498}));

    // A caption: its rectangle and font; each item hangs below the one
    // before it.
    const auto* pFirst = dynamic_cast<const CReportTextData*>(page.GetItem(0));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->GetRect(), (SReportRect{30, 0, 775, 20}));
    const SReportFontEntry font = pFirst->GetFont().GetEffective();
    EXPECT_EQ(font.height, 18);
    EXPECT_TRUE(font.style & RF_BOLD);
    EXPECT_FALSE(font.style & RF_ITALIC);
    CReportTypeData& alone = model.AddPage(CStr(u"alone"));
    // With no item to follow, a caption has no link, so it can stand first on a page.
    EXPECT_TRUE(AddSectionCaption(alone, nullptr, 4161)->HasNoLinks());
    // One unbroken chain over the whole page: each item's first link names the item just before
    // it. A part that linked to an earlier item would overlap the ones between.
    for (std::size_t i = 1; i < page.GetItemCount(); ++i)
        EXPECT_EQ(page.GetItem(i)->GetLinkTarget(0), page.GetItem(i - 1)->GetItemId()) << i;

    // Entered data take the other caption; no captions, no caption items.
    sample->GetGasAdsSmpInfo()->m_SampleType = 1;
    CReportTypeData& entered = model.AddPage(CStr(u"entered"));
    sample->AddExportItems(&entered, &model, &options, nullptr);
    // The sample type 1 changes one caption, 8721 to 8720; the other seven and their order stay.
    EXPECT_EQ(TextItems(entered), Captions({4161, 8671, 11007, 8453, 8157, 8540, 8720, 4498}));
    options.Set(CExportOpts::kCaptions, 0);
    CReportTypeData& plain = model.AddPage(CStr(u"plain"));
    sample->AddExportItems(&plain, &model, &options, nullptr);
    EXPECT_TRUE(TextItems(plain).empty());
    // The items themselves are still printed without captions, not just the headings taken away.
    EXPECT_GT(plain.GetItemCount(), 6u);
}

TEST_F(SampleReports, CollectedDataArePrintedOnlyWithDataAndAFlag)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    MakeMeasured("s.SMP", SomePoints());
    auto sample = Open("s.SMP", 3);
    auto collectedCaption = [&](WORD status, WORD flag1, WORD flag2) {
        sample->SetStatus(status);
        CExportOpts options;
        // The parameter parts are switched off so that the collected data's caption is the only
        // one that can appear.
        options.Set(CExportOpts::kParameterParts, 0);
        options.Set(CExportOpts::kCollectedData1, flag1);
        options.Set(CExportOpts::kCollectedData2, flag2);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"p"));
        sample->AddExportItems(&page, &model, &options, nullptr);
        // Asks for more than the one item, since a caption with nothing below it would not count
        // as printed data.
        return TextItems(page) == Captions({8721}) && page.GetItemCount() > 1;
    };
    for (WORD status : {1, 2, 4}) {
        EXPECT_TRUE(collectedCaption(status, 1, 0)) << status;
        EXPECT_TRUE(collectedCaption(status, 0, 1)) << status;
        EXPECT_FALSE(collectedCaption(status, 0, 0)) << status;
    }
    // Status 8 prints nothing even with both flags set, so the flags alone are not enough.
    EXPECT_FALSE(collectedCaption(8, 1, 1));

    // The one-page collected-data report.
    sample->SetStatus(1);
    const CReportDest screen(REPORT_DEST_SCREEN, CFileSpec(), 1, 1, 0, 1);
    sample->ReportCollectedData(screen);
    ASSERT_EQ(m_Sent.size(), 1u);
    EXPECT_EQ(m_Sent[0].pages, 1u);
    EXPECT_EQ(m_Sent[0].sampleFile, Path("s.SMP").string());
}

TEST_F(SampleReports, ParameterItemsEndWithTheTranspirationTableWhenItIsOn)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    MakeMeasured("s.SMP", SomePoints());
    auto sample = Open("s.SMP", 3);
    auto lastTitle = [&](bool bSwitch) {
        // Set on each call, so the order of the two checks below does not matter.
        sample->GetReportOptions()->SetTranspirationCorrection(bSwitch ? 1 : 0);
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"p"));
        CReportDataItemBase* pLast = sample->AddParameterItems(page, model, nullptr);
        EXPECT_EQ(pLast, page.GetItem(page.GetItemCount() - 1));
        const auto* pTable = dynamic_cast<const CReportTableData*>(pLast);
        // An empty title stands for a last item that is no table, so both checks can compare plain
        // strings.
        return pTable != nullptr ? smpfile::U(pTable->GetTitle()) : std::string();
    };
    // The file has capability 1041 (the fixture's profile).
    EXPECT_NE(lastTitle(false), smpfile::U(CStr(8682)));
    EXPECT_EQ(lastTitle(true), smpfile::U(CStr(8682)));
}

// ---- reference curves and imported files ---------------------------------------------------------------

TEST_F(SampleReports, AReferenceCurveHasOneLinePerPointRelativeToTheQuantityAt04)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    // A point at exactly 0.4: the curve passes through it.
    const std::vector<reportrun::SMeasuredPoint> points = {
        {0.05, 30.0}, {0.1, 40.0}, {0.2, 55.0}, {0.3, 62.5}, {0.4, 80.0}, {0.6, 100.0}, {0.8, 133.0}};
    MakeMeasured("s.SMP", points);
    auto sample = Open("s.SMP", 3);
    const std::filesystem::path target = m_Folder / "s.ALS";
    ASSERT_TRUE(sample->ExportReferenceCurve(Spec("s.ALS")));
    const std::string text = ReadText(target);
    std::string expected;
    for (const reportrun::SMeasuredPoint& point : points) {
        // Each line has the relative pressure, a tab, the quantity divided by 80 and "\r\n". The
        // point 0.05 with 30.0 gives 0.05 and 0.375, and the one at 0.4 gives 1.
        char line[64];
        // The relative pressures come back from absolute pressures / Po.
        std::snprintf(line, sizeof line, "%.9g\t%.4g\r\n", point.relative * 760.0 / 760.0,
                      point.quantityPerGram / 80.0);
        expected += line;
    }
    // Compares the file as a whole, so an extra heading or a missing last line end would show up
    // too.
    EXPECT_EQ(text, expected);
}

TEST_F(SampleReports, NoReferenceCurveWithoutPointsOrAQuantityAt04)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    MakeSample("empty.SMP", "empty", 1);
    // The quantity at 0.4 is 0 here and cannot serve as a divisor. Points are there, so this case
    // has its own notice, 9302 and not 9301.
    MakeMeasured("zero.SMP", {{0.1, 0.0}, {0.4, 0.0}, {0.6, 0.0}});
    {
        auto sample = Open("empty.SMP", 3);
        halden::test::CPostWatch posts;
        EXPECT_FALSE(sample->ExportReferenceCurve(Spec("e.ALS")));
        EXPECT_EQ(posts.Posted(),
                  (std::vector<std::string>{smpfile::U(FormatToStr(MakeFormatFromId(9301) % Spec("e.ALS").GetPath()))}));
        // No file may appear when the export is refused, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(m_Folder / "e.ALS"));
    }
    {
        auto sample = Open("zero.SMP", 3);
        halden::test::CPostWatch posts;
        EXPECT_FALSE(sample->ExportReferenceCurve(Spec("z.ALS")));
        EXPECT_EQ(posts.Posted(),
                  (std::vector<std::string>{smpfile::U(FormatToStr(MakeFormatFromId(9302) % Spec("z.ALS").GetPath()))}));
        EXPECT_FALSE(std::filesystem::exists(m_Folder / "z.ALS"));
    }
}

TEST_F(SampleReports, AFullDiskKeepsThePreviousReferenceCurve)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    // The curve has to come out longer than the 64 bytes allowed below, or the write would succeed
    // and test nothing.
    MakeMeasured("s.SMP", SomePoints(40));
    auto sample = Open("s.SMP", 3);
    const std::filesystem::path target = m_Folder / "s.ALS";
    {
        // The earlier curve is short enough to compare in full; it must come through the failed
        // export byte for byte.
        std::ofstream os(target, std::ios::binary);
        os << "0.1\t1\r\n";
    }
    // The program's gas table is written when first used: before the limit.
    (void)CMassSpecTable::GetTable();
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. While it is ignored
    // the write fails with an error instead, as on a full disk.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Lowers the soft limit alone. The hard limit stays as it was, so the old value can be set
    // again without special rights.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    halden::test::CPostWatch posts;
    // The result is kept and checked later, because the limit holds for the whole process and has
    // to be lifted before other files are written.
    const bool bWritten = sample->ExportReferenceCurve(Spec("s.ALS"));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(ReadText(target), "0.1\t1\r\n");
    EXPECT_EQ(posts.Posted(),
              (std::vector<std::string>{smpfile::U(FormatToStr(MakeFormatFromId(5027) % Spec("s.ALS").GetPath()))}));
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(m_Folder))
        entries.push_back(entry.path().filename().string());
    // Exactly one name contains "s.ALS", so a partly written file under a similar name must not be
    // left beside the old curve.
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                            [](const std::string& name) { return name.find("s.ALS") != std::string::npos; }),
              1);
}

TEST_F(SampleReports, ASampleExportsItsCurvesToItsRelatedFilesFromTheActiveSample)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    MakeMeasured("s.SMP", SomePoints());
    // Attaching the sample to its file gives it its related file types:
    // kind 10 "*.THK" and kind 9 "*.ALS", which Save As offers.
    auto sample = Open("s.SMP", 3);
    std::vector<std::pair<LONG, std::string>> types;
    for (const SObjectTag& type : sample->GetRelatedFileTypes())
        types.emplace_back(type.nCode, smpfile::U(type.name));
    // The list is expected with code 9 before code 10.
    EXPECT_EQ(types, (std::vector<std::pair<LONG, std::string>>{{9, "*.ALS"}, {10, "*.THK"}}));

    std::vector<std::string> thickness;
    m_Services.thicknessCurve = [&](CWnd*, const CFileSpec& target) {
        thickness.push_back(smpfile::U(target.GetPath()));
        return true;
    };
    // No active sample: nothing happens.
    EXPECT_EQ(sample->OpenRelatedFile(Spec("t.THK")), 1);
    EXPECT_EQ(sample->OpenRelatedFile(Spec("r.ALS")), 1);
    EXPECT_TRUE(thickness.empty());
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "r.ALS"));

    // The export works on the active object, not on the sample whose method is called; here they
    // are made the same.
    m_Services.activeObject = [&]() -> CCoordSubset* { return sample.get(); };
    EXPECT_EQ(sample->OpenRelatedFile(Spec("t.THK")), 1);
    // The thickness curve goes to the service with the full path, while the reference curve is
    // written by the sample without one.
    EXPECT_EQ(thickness, (std::vector<std::string>{Path("t.THK").string()}));
    EXPECT_EQ(sample->OpenRelatedFile(Spec("r.ALS")), 1);
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "r.ALS"));
    // An extension that is neither of the two is passed over: still 1, and no file.
    EXPECT_EQ(sample->OpenRelatedFile(Spec("x.TXT")), 1);
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "x.TXT"));
}

// ---- a measured isotherm, end to end ---------------------------------------------------------------------

// The MCM-41 N2 isotherm at 77 K (pyGAPS test data): relative pressures and
// loadings in mmol/g, adsorption points first.
std::vector<reportrun::SMeasuredPoint> ReadMcm41()
{
    // The variable names the folder of the test sources; without it the path starts at "tests"
    // below the working directory.
    const char* pszSource = std::getenv("HALDEN_TEST_SOURCE");
    const std::filesystem::path file =
        std::filesystem::path(pszSource != nullptr ? pszSource : "tests") / "data/isotherms/MCM-41 N2 77K.json";
    const std::string text = ReadText(file);
    EXPECT_FALSE(text.empty()) << file;
    std::vector<reportrun::SMeasuredPoint> points;
    // The pattern allows no braces inside, so it finds the innermost objects, which are the single
    // points.
    const std::regex entry(R"(\{([^{}]*)\})");
    const std::regex loading(R"("loading":\s*([-0-9.eE+]+))");
    const std::regex pressure(R"("pressure":\s*([-0-9.eE+]+))");
    // The search begins at the data section, so objects that come earlier in the file cannot be
    // taken for points.
    const std::size_t start = text.find("\"isotherm_data\"");
    for (auto it = std::sregex_iterator(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), entry);
         it != std::sregex_iterator(); ++it) {
        const std::string body = (*it)[1].str();
        std::smatch l;
        std::smatch p;
        // An object without both values is no measured point and is skipped.
        if (!std::regex_search(body, l, loading) || !std::regex_search(body, p, pressure))
            continue;
        // mmol/g to cm³ STP/g.
        constexpr double kStpPerMmol = 22.414;
        // One mmol of gas takes up 22.414 cm³ at standard conditions, so 10 mmol/g becomes 224.14
        // cm³/g. A point counts as adsorption unless its object contains "des" in quotes.
        points.push_back({std::stod(p[1].str()), std::stod(l[1].str()) * kStpPerMmol,
                          body.find("\"des\"") == std::string::npos});
    }
    return points;
}

TEST_F(SampleReports, TheMcm41IsothermReachesAReportTypeAsTheFileHoldsIt)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 1)});
    const std::vector<reportrun::SMeasuredPoint> points = ReadMcm41();
    // Guards the reading above: a pattern that missed some points would otherwise just make the
    // test smaller.
    ASSERT_EQ(points.size(), 67u);
    MakeMeasured("mcm41.SMP", points, 0.1025, {103});
    auto sample = Open("mcm41.SMP", 3);
    CReportModel model;
    sample->RunReports(model);
    // Looks the type up in the sample's own options, since that is the one the run used and whose
    // records count.
    auto* pType = dynamic_cast<reportrun::CRecordingType*>(sample->GetReportOptions()->GetReportList().FindByCode(103));
    ASSERT_NE(pType, nullptr);
    ASSERT_EQ(pType->m_nCalculations, 1);
    ASSERT_EQ(pType->m_Seen.size(), 1u);
    const reportrun::SSeenDataSet& seen = pType->m_Seen[0];
    EXPECT_DOUBLE_EQ(seen.properties[GAD::PROP_DENSITY_CONVERSION], 0.0015468);
    // The mass given to MakeMeasured must reach the report type unchanged, as the quantities per
    // gram depend on it.
    EXPECT_DOUBLE_EQ(seen.properties[GAD::PROP_SAMPLE_MASS], 0.1025);
    EXPECT_DOUBLE_EQ(seen.properties[GAD::PROP_CROSS_SECTION], 0.162);
    EXPECT_DOUBLE_EQ(seen.properties[GAD::PROP_HARD_SPHERE_DIAMETER], 3.54);
    EXPECT_DOUBLE_EQ(seen.properties[GAD::PROP_ANALYSIS_TEMPERATURE], 77.35);
    ASSERT_EQ(seen.points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Compared with a small tolerance because the values are converted on their way through
        // the file and back, and rounding may change the last digits.
        EXPECT_NEAR(seen.points[i].first, points[i].relative, 1e-12) << i;
        EXPECT_NEAR(seen.points[i].second, points[i].quantityPerGram, 1e-9) << i;
    }
    EXPECT_EQ(model.GetPageCount(), 1u);
}

// ---- validated options and summary controls ------------------------------------------------------------

// The validation report: it validates the codes the test names.
class CValidationType : public reportrun::CRecordingType {
public:
    explicit CValidationType(halden::test::STestReportTypeConfig config) : reportrun::CRecordingType(std::move(config)) {}
    CValidationType(const CValidationType& other, CCoordSubset* pOwner) : reportrun::CRecordingType(other, pOwner) {}
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        // The sample works with clones, so the class has to survive cloning for its validation
        // answer to be asked at all.
        return std::make_unique<CValidationType>(*this, pOwner);
    }
    WORD GetValidationSwitch(WORD nCode) const override
    {
        // Answers 1 for a code in s_Codes and 0 for others, so each case chooses the validated
        // types by filling that list.
        return std::find(s_Codes.begin(), s_Codes.end(), nCode) != s_Codes.end() ? 1 : 0;
    }
    // Static, so that changing it between cases also reaches the clone that the open sample
    // already holds.
    static inline std::vector<WORD> s_Codes;
};

// A type with options: its table is a text item naming it.
class COptionsType : public reportrun::CRecordingType {
public:
    explicit COptionsType(halden::test::STestReportTypeConfig config) : reportrun::CRecordingType(std::move(config)) {}
    COptionsType(const COptionsType& other, CCoordSubset* pOwner) : reportrun::CRecordingType(other, pOwner) {}
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<COptionsType>(*this, pOwner);
    }
    bool HasOptions() const override { return true; }
    CReportDataItemBase* PrintOptions(CReportTypeData& page, CReportModel&, CReportDataItemBase* pAfter,
                                      bool bShow) override
    {
        CReportTextData& text = page.AddTextItem();
        // The text carries the code and the show flag, which tells a test which type printed and
        // what it was asked for.
        text.SetCaptionText(CStr::FromUtf8("options " + std::to_string(GetReportCode()) + (bShow ? " shown" : "")));
        // Linked below the item given, and returned as the new last item, so the next type's
        // options can follow it.
        text.LinkTo(pAfter, 6);
        return &text;
    }
};

// A form that records what the sample did with its controls.
class CRecordingForm : public ISummaryForm {
public:
    // One control can be declared missing. The default 0 matches none of the ids used here, so a
    // fresh form has them all.
    bool HasControl(UINT nId) const override { return nId != m_nMissing; }
    void HideControl(UINT nId) override { m_Calls.push_back("hide " + std::to_string(nId)); }
    void FillControl(UINT nId, CCoordSubset& part) override
    {
        // Notes the control and the code of the part offered for it, for example "fill 11785 302".
        m_Calls.push_back("fill " + std::to_string(nId) + " " + std::to_string(part.GetCode()));
    }
    UINT m_nMissing = 0;
    std::vector<std::string> m_Calls;
};

// Takes text items of any rectangle, unlike TextItems, because the option texts here do not have
// the caption's size.
std::vector<std::string> AllTexts(const CReportTypeData& page)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
        if (const auto* pText = dynamic_cast<const CReportTextData*>(page.GetItem(i)))
            texts.push_back(smpfile::U(pText->GetText()));
    }
    return texts;
}

TEST_F(SampleReports, TheValidationReportListsTheOptionsOfTheValidatedTypes)
{
    auto* pList = new ReportList();
    pList->SetOwning(1);
    pList->Add(new COptionsType(reportrun::TypeConfig(103, 311, 8671, 1)));
    // This type has no options of its own; the first case validates it and still expects no text
    // for it.
    pList->Add(new reportrun::CRecordingType(reportrun::TypeConfig(104, 312, 8671, 1)));
    pList->Add(new COptionsType(reportrun::TypeConfig(105, 313, 8671, 1)));
    pList->Add(new CValidationType(reportrun::TypeConfig(122, 333, 8671, 1)));
    ASSERT_TRUE(m_pFiles->RegisterFileTypeData(CCoordSubset::CODE_SAMPLE, pList));
    MakeMeasured("s.SMP", SomePoints());
    auto sample = Open("s.SMP", 3);
    CReportOptionsBase* pOptions = sample->GetReportOptions();
    struct SCase {
        std::vector<WORD> validated;
        WORD request;
        std::vector<std::string> texts;
    };
    // The cases cover the show flag on, the show flag off with one type, and no validated type at
    // all, where the single text 10016 takes the place of the options.
    const std::vector<SCase> cases = {
        {{103, 104, 105}, 1, {"options 103 shown", "options 105 shown"}},
        {{105}, 0, {"options 105"}},
        {{}, 1, {smpfile::U(CStr(10016))}},
    };
    for (const SCase& c : cases) {
        CValidationType::s_Codes = c.validated;
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"v"));
        CReportDataItemBase* pLast = sample->AddReportOptionItems(page, model, pOptions, c.request, nullptr);
        // The table with the title 9950 stands first in each case, even when no options follow it.
        auto* pTable = dynamic_cast<CReportTableData*>(page.GetItem(0));
        ASSERT_NE(pTable, nullptr);
        EXPECT_EQ(smpfile::U(pTable->GetTitle()), smpfile::U(CStr(9950)));
        EXPECT_EQ(pTable->GetRect(), (SReportRect{75, 0, 775, 50}));
        EXPECT_EQ(AllTexts(page), c.texts);
        EXPECT_EQ(pLast, page.GetItem(page.GetItemCount() - 1));
    }
    // The list is static and would otherwise still name validated codes in a later test.
    CValidationType::s_Codes.clear();
}

TEST_F(SampleReports, SummaryControlsAreFilledByTheParts)
{
    RegisterTypes({reportrun::TypeConfig(103, 311, 8671, 2)});
    MakeMeasured("s.SMP", SomePoints());
    auto sample = Open("s.SMP", 3);
    CRecordingForm form;
    // Takes the control 11787 away, so the expected calls below do not mention it.
    form.m_nMissing = 11787;
    sample->SetUpSummaryControls(form);
    // The fixture's files lack capability 1039; the adsorptive control is
    // missing.
    ASSERT_NE(GetFileSubsystem(), nullptr);
    // Whether the degas conditions show is a setting of the file subsystem, so the test reads it
    // and expects either one fill or two hidden controls.
    const bool bDegas = GetFileSubsystem()->GetShowDegasConditions() != 0;
    std::vector<std::string> expected = {"hide 11781", "hide 11780"};
    if (bDegas)
        expected.push_back("fill 11783 725");
    else
        expected.insert(expected.end(), {"hide 11783", "hide 11782"});
    expected.insert(expected.end(), {"fill 11785 302", "fill 11789 304"});
    // Compares the whole sequence, so an extra call or another order fails as well.
    EXPECT_EQ(form.m_Calls, expected);

    // With capability 1039 the tube fills its control; with the adsorptive
    // control the adsorptive fills it.
    UseCapabilities({1037, 1039, 1041, 1045, 1056});
    // Opened again after the change, so that the sample is set up under the new capabilities.
    auto withTube = Open("s.SMP", 3);
    CRecordingForm full;
    withTube->SetUpSummaryControls(full);
    // Makes sure there are enough calls before the list is indexed from its end.
    ASSERT_GE(full.m_Calls.size(), 4u);
    EXPECT_EQ(full.m_Calls.front(), "fill 11781 1021");
    // The adsorptive's control is filled second to last; the first form had no such call because
    // its control was missing.
    EXPECT_EQ(full.m_Calls[full.m_Calls.size() - 2], "fill 11787 320");
}

} // namespace
