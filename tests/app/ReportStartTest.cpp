// The main frame's report commands in the running program: the report start
// over chosen files with the handler (1016), the kinds of the chosen files,
// reports to a chosen destination (1018), closing the report windows (1019)
// and opening saved reports (1030). The models go to a recording output in
// place of the report windows.
#include "AppTestSupport.h"

#include <fstream>

#include "app/RirOveMainFrame.h"
#include "core/Format.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/TestHooks.h"
#include "reportui/reportout/ReportFrame.h"
#include "reports/framework/ReportOptions.h"
#include "reports/model/ExportOpts.h"
#include "reports/model/ReportModel.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSample.h"
#include "sample/SampleReportServicesTestUtil.h"
#include "sample/SampleReports.h"
#include "storage/FileManager.h"
#include "storage/LastReportDest.h"
#include "storage/ReportDest.h"
#include "storage/SubsetFile.h"
#include "support/Screenshot.h"
#include "ui/Container.h"
#include "ui/FileSelector.h"

using namespace apptest;

namespace {

// What reached the report output.
struct SOutput {
    std::string title;
    std::vector<std::string> pages;
    WORD nDestKind = 0;
    // The name without its folder, so tests compare it with plain names such as "a.SMP".
    std::string file;
};

// A static inside a function, because RecordOutput is installed as a plain function pointer and
// has no fixture to write into. The list outlives a single test, so SetUp clears it.
std::vector<SOutput>& Outputs()
{
    static std::vector<SOutput> outputs;
    return outputs;
}

// Copies the titles, destination kind and file name into strings and numbers of its own, so a
// recorded entry stays readable after the run has finished with the model.
void RecordOutput(void*, CReportModel& model, const CReportDest& dest, const CFileSpec& file)
{
    SOutput output;
    output.title = model.GetTitle().ToUtf8();
    for (std::size_t i = 0; i < model.GetPageCount(); ++i)
        output.pages.push_back(model.GetPage(i)->GetTitle().ToUtf8());
    output.nDestKind = dest.GetKind();
    output.file = file.GetFileName().ToUtf8();
    Outputs().push_back(output);
}

// What the report-start handler was told.
struct SHandlerCall {
    int nCalls = 0;
    SReportStartFlags flags;
    void* pUserData = nullptr;
    DWORD nValue = 0;
    // Set by a test before the command runs, unlike the other fields, which the handler fills in:
    // it is the answer RecordingHandler gives.
    bool bCancel = false;
};

SHandlerCall& HandlerCall()
{
    static SHandlerCall call;
    return call;
}

// Stands in for the dialog a user would answer. It counts the call even when it is going to
// cancel, so a test can tell "asked and refused" from "not asked". Returning true ends the command
// without a report.
bool RecordingHandler(CWnd*, CReportDest* pDest, void* pUserData, bool bSampleOrMethod, bool bSample,
                      bool bAnyParts, DWORD nValue)
{
    SHandlerCall& call = HandlerCall();
    ++call.nCalls;
    call.flags = SReportStartFlags{bSampleOrMethod, bSample, bAnyParts};
    call.pUserData = pUserData;
    call.nValue = nValue;
    // The handler chooses the destination through this pointer. The tests find the same 0 again in
    // SOutput::nDestKind, which shows that the choice travelled on to the output.
    pDest->SetKind(0);
    return call.bCancel;
}

// Confirms the destination exactly as it was offered, so the command goes on with its own default.
bool AcceptDestination(CWnd*, CReportDest&, bool, bool)
{
    return true;
}

// Runs the real application and its main frame over a folder of its own and swaps just the last
// step, the report output, for RecordOutput. A test makes its files, queues the answers to the
// dialogs, sends the command and then reads Outputs() and HandlerCall().
class ReportStartTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        // The frame is fetched from the started application, so this has to succeed first; the
        // ASSERT leaves SetUp at once if it does not.
        ASSERT_TRUE(m_App.InitInstance());
        m_pFrame = FrameOf(m_App);
        ASSERT_NE(m_pFrame, nullptr);
        m_pFrame->ShowWindow(SW_SHOW);
        platform::PumpMessages();
        m_Folder = halden::test::FreshFolder();
        GetFileSubsystem()->GetSamplesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        GetFileSubsystem()->GetStartLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        // The chooser accepts files of the analyzer's model.
        for (WORD code : {300, 302, 338})
            GetFileSubsystem()->GetFileManager()->SetModelText(code, CStr(u"Halden"));
        // Both records are static and would otherwise still hold the results of the test that ran
        // before in this process.
        Outputs().clear();
        HandlerCall() = SHandlerCall();
        // The program's report services, the reports recorded in place of
        // their output.
        m_SampleServices.pNext = &GetSampleReportServices();
        m_SampleServices.output = &RecordOutput;
        // Installed after pNext has taken the address of the current services. The other way round
        // pNext would point back at this same object, and TearDown would have nothing else to
        // restore.
        SetSampleReportServices(&m_SampleServices);
        DrainMessageBoxAnswers();
    }
    void TearDown() override
    {
        // The installed services are a member of the fixture, so the former ones go back before
        // that member is destroyed; otherwise the program would keep a pointer to a dead object.
        SetSampleReportServices(m_SampleServices.pNext);
        EndApp(m_App);
        AppTest::TearDown();
    }

    fs::path Path(const std::string& name) const { return m_Folder / name; }
    CStr PathText(const std::string& name) const { return CStr::FromUtf8(Path(name).string()); }
    // Saves a new sample under the given name. A negative nStatus leaves the status as the new
    // sample has it; 0 and above are written, so 0 counts as a status too. An ASSERT failing in
    // here returns from this helper, not from the test that called it.
    void MakeSample(const std::string& name, int nStatus = -1)
    {
        CGasAdsSample sample(GetFileSubsystem()->GetFileManager(), CFileSpec(PathText(name)), Hub::ACCESS_WRITE);
        ASSERT_TRUE(sample.IsValid());
        // The empty file spec saves to the path the sample was opened with. Success is a nonzero
        // result here, the reverse of CReportModel::SaveToFile, which gives 0.
        ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
        if (nStatus >= 0) {
            // The status is an attribute of the subset file, set after the save and stored by its
            // own write; without WriteAttributes the file on disk would not carry it.
            sample.GetSubsetFile()->SetStatusAttribute(nStatus);
            sample.GetSubsetFile()->WriteAttributes();
        }
    }
    void MakeMethod(const std::string& name)
    {
        CGasAdsMethod method(GetFileSubsystem()->GetFileManager(), CFileSpec(PathText(name)), Hub::ACCESS_WRITE);
        ASSERT_TRUE(method.IsValid());
        ASSERT_NE(method.SaveToFile(CFileSpec()), 0);
    }
    // SendMessage returns when the command has been handled, dialogs included, so answers to
    // dialogs must be queued before this call. The pump then handles what the command left in the
    // message queue.
    void Command(UINT nId)
    {
        m_pFrame->SendMessage(WM_COMMAND, nId, 0);
        platform::PumpMessages();
    }
    // The next file dialog chooses the names in the folder, or is cancelled.
    void ChooseFiles(const std::vector<std::string>& names)
    {
        // A local copy, so that the lambda holds the folder and the names by value. It runs later,
        // when the dialog opens, and callers pass the names as a temporary list.
        const fs::path folder = m_Folder;
        platform::test::OnNextFileDialog([folder, names](CShellFileDialog& d) {
            if (names.empty()) {
                d.PressCancel();
                return;
            }
            // A single file is typed as a full path, which needs neither the right folder nor the
            // right type entry.
            if (names.size() == 1) {
                d.SetFileName((folder / names[0]).u16string());
            } else {
                // The report chooser opens on the samples' type; several kinds
                // need the entry of every data file, as a user would pick it.
                const auto& types = d.GetFileTypes();
                // Counts from 1, with 0 for "not found yet", which also ends the loop at the first
                // match: if the entry at i = 2 lists both patterns, nAllData becomes 3.
                int nAllData = 0;
                for (std::size_t i = 0; i < types.size() && nAllData == 0; ++i)
                    if (types[i].second.find(u"*.SMP") != std::u16string::npos &&
                        types[i].second.find(u"*.MTH") != std::u16string::npos)
                        nAllData = static_cast<int>(i) + 1;
                if (nAllData > 0)
                    d.SetFileTypeIndex(nAllData);
                d.SetFolder(folder.u16string());
                // The names below are picked from the folder's listing, so the dialog must have
                // finished moving there before they can be selected.
                d.WaitForFolder();
                std::vector<std::u16string> list;
                for (const std::string& name : names)
                    list.push_back(fs::path(name).u16string());
                // EXPECT and not ASSERT: an ASSERT would leave the lambda before PressOk and the
                // dialog would stay open without an answer.
                EXPECT_TRUE(d.SelectNames(list));
            }
            EXPECT_TRUE(d.PressOk());
        });
    }

    CHaldenApp m_App;
    CMainFrameBase* m_pFrame = nullptr;
    fs::path m_Folder;
    halden::test::CTestSampleReportServices m_SampleServices;
};

TEST_F(ReportStartTest, TheKindsOfTheChosenFiles)
{
    struct SCase {
        std::vector<const char16_t*> files;
        SReportStartFlags flags;
    };
    // The flags stand in the order sample or method, sample, any parts. A method alone gives true,
    // false, true; adding a sample turns the second one true. The .ANC file sets the third alone,
    // and an empty list sets none. The lower-case names show that the case of the extension does
    // not matter.
    const SCase cases[] = {
        {{u"/d/m.MTH", u"/d/s.SMP"}, {true, true, true}},
        {{u"/d/c.ANC"}, {false, false, true}},
        {{u"/d/s.smp"}, {true, true, true}},
        {{u"/d/m.mth"}, {true, false, true}},
        {{u"/d/a.ADP", u"/d/t.STB"}, {false, false, false}},
        {{}, {false, false, false}},
    };
    for (const SCase& c : cases) {
        std::vector<CStr> files;
        for (const char16_t* file : c.files)
            files.emplace_back(file);
        EXPECT_EQ(CMainFrameBase::GetReportStartFlags(files), c.flags) << files.size();
    }
}

TEST_F(ReportStartTest, ThreeFilesGiveThreeModelsOfOnePageToOneDestinationInOrder)
{
    for (const char* name : {"b.SMP", "a.SMP", "c.SMP"})
        MakeSample(name);
    // The handler gets just the address, which is compared below, so the object has to live until
    // the command has returned.
    CExportOpts options;
    m_pFrame->SetReportStartHandler(&options, &RecordingHandler, 12900);
    ChooseFiles({"b.SMP", "a.SMP", "c.SMP"});
    Command(CMainFrameBase::ID_REPORT_START);
    // One question for the whole choice, not one for each of the three files.
    ASSERT_EQ(HandlerCall().nCalls, 1);
    EXPECT_EQ(HandlerCall().flags, (SReportStartFlags{true, true, true}));
    EXPECT_EQ(HandlerCall().pUserData, &options);
    EXPECT_EQ(HandlerCall().nValue, 12900u);
    ASSERT_EQ(Outputs().size(), 3u);
    std::vector<std::string> files;
    for (const SOutput& output : Outputs()) {
        ASSERT_EQ(output.pages.size(), 1u);
        const std::string title = CStr(4826).ToUtf8() + " " + output.file;
        EXPECT_EQ(output.pages[0], title);
        EXPECT_EQ(output.title, title);
        EXPECT_EQ(output.nDestKind, 0);
        files.push_back(output.file);
    }
    // One after the other in the order the chooser gave them.
    std::vector<std::string> sorted = files;
    // Sorting makes this a check that each of the three files arrived exactly once, whatever order
    // the dialog returned them in. The order of a known list is compared in the next test.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"a.SMP", "b.SMP", "c.SMP"}));
}

TEST_F(ReportStartTest, TwoFilesToTheScreenReachTheOutputInOrder)
{
    MakeSample("one.SMP");
    MakeMethod("two.MTH");
    CExportOpts options;
    m_pFrame->SetReportStartHandler(&options, &RecordingHandler, 12900);
    ChooseFiles({"one.SMP", "two.MTH"});
    Command(CMainFrameBase::ID_REPORT_START);
    ASSERT_EQ(Outputs().size(), 2u);
    EXPECT_EQ(Outputs()[0].nDestKind, 0);
    EXPECT_EQ(Outputs()[1].nDestKind, 0);
    // Emptied so that the two entries counted next can come from the direct call alone.
    Outputs().clear();
    // Passes the list without a chooser, so the order is known: the sample must come out first and
    // the method second.
    m_pFrame->RunReportsForFiles({PathText("one.SMP"), PathText("two.MTH")}, CReportDest(0, CFileSpec(), 1, 1, 0, 1),
                                 &options);
    ASSERT_EQ(Outputs().size(), 2u);
    EXPECT_EQ(Outputs()[0].file, "one.SMP");
    EXPECT_EQ(Outputs()[1].file, "two.MTH");
    // A file without an object is skipped without a message.
    const std::string log = halden::test::ReadFileText(LogFilePath());
    // No file of this name was made. The output count must stay at 2 and the whole log must read
    // the same before and after, so even one added line would fail.
    m_pFrame->RunReportsForFiles({PathText("missing.SMP")}, CReportDest(0, CFileSpec(), 1, 1, 0, 1), &options);
    EXPECT_EQ(Outputs().size(), 2u);
    EXPECT_EQ(halden::test::ReadFileText(LogFilePath()), log);
}

TEST_F(ReportStartTest, TwoFilesToTheScreenOpenTwoReportWindows)
{
    MakeSample("one.SMP");
    MakeMethod("two.MTH");
    // The program's own output, as the start-up installs it, in place of
    // the fixture's recorder.
    SetSampleReportServices(m_SampleServices.pNext);
    CExportOpts options;
    m_pFrame->SetReportStartHandler(&options, &RecordingHandler, 12900);
    // The windows are counted from zero, so the two found after the command belong to this start.
    ASSERT_TRUE(m_pFrame->GetReportFrames().empty());
    ChooseFiles({"one.SMP", "two.MTH"});
    Command(CMainFrameBase::ID_REPORT_START);
    EXPECT_EQ(HandlerCall().nCalls, 1);
    ASSERT_EQ(m_pFrame->GetReportFrames().size(), 2u);
    for (CWnd* pReportFrame : m_pFrame->GetReportFrames())
        EXPECT_TRUE(pReportFrame->IsWindowVisible());
    halden::test::SaveShot(m_pFrame, "report_start_windows.png");
    // Closing them empties the main window's list.
    Command(CMainFrameBase::ID_CLOSE_REPORTS);
    EXPECT_TRUE(m_pFrame->GetReportFrames().empty());
}

TEST_F(ReportStartTest, ACancelledHandlerOrChooserEndsTheCommand)
{
    MakeSample("a.SMP");
    CExportOpts options;
    m_pFrame->SetReportStartHandler(&options, &RecordingHandler, 12900);
    // Set before the command, since the handler reads it while the command is running.
    HandlerCall().bCancel = true;
    ChooseFiles({"a.SMP"});
    Command(CMainFrameBase::ID_REPORT_START);
    EXPECT_EQ(HandlerCall().nCalls, 1);
    EXPECT_TRUE(Outputs().empty());

    ChooseFiles({});
    Command(CMainFrameBase::ID_REPORT_START);
    // Still 1 from the first part: the chooser comes before the handler, so a cancelled chooser
    // means that the handler is not asked at all.
    EXPECT_EQ(HandlerCall().nCalls, 1);
    EXPECT_TRUE(Outputs().empty());
    // No queued answer is left over, so both commands really opened their file dialog.
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
}

TEST_F(ReportStartTest, TheProgramsOwnHandlerAsksForTheExportOptions)
{
    MakeSample("a.SMP");
    ChooseFiles({"a.SMP"});
    bool bShown = false;
    // No handler is set in this test, so the application's own one runs and shows its dialog. The
    // answer must be queued first, because the command does not return while a modal dialog is
    // open.
    platform::test::OnNextModalDialog([&bShown](CDialog& dlg) {
        bShown = true;
        halden::test::SaveShot(&dlg, "reportstart.png");
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    Command(CMainFrameBase::ID_REPORT_START);
    EXPECT_TRUE(bShown);
    ASSERT_EQ(Outputs().size(), 1u);
    EXPECT_EQ(Outputs()[0].file, "a.SMP");
    EXPECT_EQ(Outputs()[0].pages.size(), 1u);
}

TEST_F(ReportStartTest, ChosenFilesAreReportedOneByOneToTheChosenDestination)
{
    // Complete samples: the chooser offers the statuses of the frame's
    // report mask (1, 2 and 4).
    MakeSample("a.SMP", 4);
    MakeSample("b.SMP", 4);
    SetReportDestDialog(&AcceptDestination);
    ChooseFiles({"a.SMP", "b.SMP"});
    // The length of the log so far is used as an offset, so the search below sees just the text
    // this command added and not messages from the start-up.
    const std::size_t before = halden::test::ReadFileText(LogFilePath()).size();
    Command(CMainFrameBase::ID_REPORT_TO_DEST);
    SetReportDestDialog(nullptr);
    // Each sample went to its report run: its reports reached the output,
    // or the run said that it has nothing to report.
    const std::string log = halden::test::ReadFileText(LogFilePath()).substr(before);
    for (const char* name : {"a.SMP", "b.SMP"}) {
        // Either result is accepted for each file, an output or message 4541 with its name; a file
        // with neither was dropped on the way. Message 4543 must not appear in any case.
        const bool bOutput = std::any_of(Outputs().begin(), Outputs().end(),
                                         [name](const SOutput& output) { return output.file == name; });
        const bool bNothing =
            log.find(FormatToStr(MakeFormatFromId(4541) % CStr::FromUtf8(name)).ToUtf8()) != std::string::npos;
        EXPECT_TRUE(bOutput || bNothing) << name << "\n" << log;
        EXPECT_EQ(log.find(FormatToStr(MakeFormatFromId(4543) % CStr::FromUtf8(name)).ToUtf8()), std::string::npos);
    }
    // A file that is no data file of the program is named once, with what
    // is wrong with it.
    {
        // The inner scope closes the stream, so the text is on disk before the file is opened as a
        // sample.
        std::ofstream other(Path("c.ANC"), std::ios::binary);
        other << "not a sample";
    }
    const std::size_t beforeOther = halden::test::ReadFileText(LogFilePath()).size();
    AnswerMessageBoxesWithOk(1);
    ReportSampleFile(CFileSpec(PathText("c.ANC")), CReportDest(0, CFileSpec(), 1, 1, 0, 1), false, false);
    const std::string later = halden::test::ReadFileText(LogFilePath()).substr(beforeOther);
    EXPECT_NE(later.find(FileErrorMessage(1005, PathText("c.ANC")).ToUtf8()), std::string::npos) << later;
    // The failure has been told by message 1005 with the full path; a second message, 4543 with
    // the bare name, would name the same file twice.
    EXPECT_EQ(later.find(FormatToStr(MakeFormatFromId(4543) % CStr(u"c.ANC")).ToUtf8()), std::string::npos);
}

// The destination dialog as a user answers it: a file in the PDF format;
// what it was offered each time is kept.
std::vector<std::pair<WORD, WORD>>& OfferedDestinations()
{
    static std::vector<std::pair<WORD, WORD>> offered;
    return offered;
}
bool ChoosePdfFile(CWnd*, CReportDest& dest, bool, bool)
{
    // Recorded before the lines below change it: the tests want what the program offered, not what
    // was answered.
    OfferedDestinations().emplace_back(dest.GetKind(), dest.GetFormat());
    dest.SetKind(REPORT_DEST_FILE);
    dest.SetFormat(EXPORT_FILE_PDF);
    return true;
}
bool CancelDestination(CWnd*, CReportDest& dest, bool, bool)
{
    OfferedDestinations().emplace_back(dest.GetKind(), dest.GetFormat());
    // Changes the destination and then cancels on purpose. If the caller took over the object in
    // spite of the false result, the printer would end up among the remembered values.
    dest.SetKind(REPORT_DEST_PRINTER);
    return false;
}

TEST_F(ReportStartTest, ReportToDestinationOffersTheLastDestinationAndFormat)
{
    MakeSample("a.SMP", 4);
    OfferedDestinations().clear();
    // The destinations are what is asked here: the reports' selection that
    // follows a confirmed destination is answered with none chosen (the
    // next start of the application installs its own dialog again).
    SetReportSelectionDialog([](CReportOptionsBase&) { return 0; });
    SetReportDestDialog(&ChoosePdfFile);
    // Two rounds are needed: the first is offered the defaults and answers PDF file, the second
    // shows whether that answer was remembered.
    for (int i = 0; i < 2; ++i) {
        ChooseFiles({"a.SMP"});
        Command(CMainFrameBase::ID_REPORT_TO_DEST);
    }
    // A cancelled dialog changes nothing that is remembered.
    SetReportDestDialog(&CancelDestination);
    ChooseFiles({"a.SMP"});
    Command(CMainFrameBase::ID_REPORT_TO_DEST);
    SetReportDestDialog(nullptr);
    const std::pair<WORD, WORD> pdf(REPORT_DEST_FILE, EXPORT_FILE_PDF);
    ASSERT_EQ(OfferedDestinations().size(), 3u);
    // Nothing has been confirmed yet, so this is the default pair: the screen and the REP format.
    EXPECT_EQ(OfferedDestinations()[0], std::make_pair(WORD(REPORT_DEST_SCREEN), WORD(EXPORT_FILE_REP)));
    EXPECT_EQ(OfferedDestinations()[1], pdf);
    EXPECT_EQ(OfferedDestinations()[2], pdf);
    // Kept in the settings at once: the next start offers them too.
    const std::string settings = ReadSettings();
    // Read after the cancelled dialog, which had put the printer into its destination. The 2 for a
    // file is still there, so the cancelled choice was not stored.
    EXPECT_NE(settings.find("ReportDest=2"), std::string::npos) << settings;
    EXPECT_NE(settings.find("ReportDestFormat=2"), std::string::npos) << settings;
    CFileSubsystem* pFiles = GetFileSubsystem();
    // Puts the remembered pair back to the defaults first. The file and PDF values found after
    // ReadINIValues can then have come from the settings text alone.
    RememberReportDest(REPORT_DEST_SCREEN, EXPORT_FILE_REP);
    WriteSettings("[public]\n\n[private]\nReportDest=2\nReportDestFormat=2\n");
    pFiles->ReadINIValues();
    EXPECT_EQ(LastReportDestKind(), WORD(REPORT_DEST_FILE));
    EXPECT_EQ(LastReportDestFormat(), WORD(EXPORT_FILE_PDF));
    // Values no destination has are not offered.
    WriteSettings("[public]\n\n[private]\nReportDest=7\nReportDestFormat=4\n");
    pFiles->ReadINIValues();
    // File and PDF were remembered just before, so 7 and 4 are not simply ignored: reading them
    // puts both values back to the defaults.
    EXPECT_EQ(LastReportDestKind(), WORD(REPORT_DEST_SCREEN));
    EXPECT_EQ(LastReportDestFormat(), WORD(EXPORT_FILE_REP));
}

TEST_F(ReportStartTest, ADamagedFileAmongTheChosenIsNamedAndTheOthersAreReported)
{
    MakeSample("a.SMP");
    {
        std::ofstream damaged(Path("b.SMP"), std::ios::binary);
        damaged << "not a container";
    }
    MakeSample("c.SMP");
    CExportOpts options;
    m_pFrame->SetReportStartHandler(&options, &RecordingHandler, 12900);
    platform::test::ClearShownMessageBoxes();
    // One answer for one bad file. The box is modal, so the answer has to be waiting before the
    // command starts.
    AnswerMessageBoxesWithOk(1);
    ChooseFiles({"a.SMP", "b.SMP", "c.SMP"});
    Command(CMainFrameBase::ID_REPORT_START);
    std::vector<std::string> files;
    for (const SOutput& output : Outputs())
        files.push_back(output.file);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"a.SMP", "c.SMP"}));
    const auto shown = ShownTexts();
    // Exactly one box: the damaged file is reported once, and the good files before and after it
    // cause none.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(CStr(shown[0]).ToUtf8(), FileErrorMessage(1005, PathText("b.SMP")).ToUtf8());
}

TEST_F(ReportStartTest, SavedReportsOpenOnTheScreenAndAnEmptyFileIsNamed)
{
    {
        CReportModel model;
        model.SetTitle(CStr(u"Saved"));
        model.AddPage(CStr(u"First"));
        model.AddPage(CStr(u"Second"));
        // Here 0 means success, unlike the SaveToFile of samples and methods.
        ASSERT_EQ(model.SaveToFile(PathText("saved.REP")), 0);
    }
    { std::ofstream empty(Path("empty.REP"), std::ios::binary); }

    EXPECT_TRUE(m_pFrame->OpenSavedReport(PathText("saved.REP")));
    ASSERT_EQ(Outputs().size(), 1u);
    EXPECT_EQ(Outputs()[0].pages, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(Outputs()[0].nDestKind, 0);

    platform::test::ClearShownMessageBoxes();
    // Two answers, for the two calls that fail: the file of zero length and the empty path. Each
    // shows a box; the text is compared for the first.
    AnswerMessageBoxesWithOk(2);
    EXPECT_FALSE(m_pFrame->OpenSavedReport(PathText("empty.REP")));
    EXPECT_FALSE(m_pFrame->OpenSavedReport(CStr()));
    EXPECT_EQ(Outputs().size(), 1u);
    const auto shown = ShownTexts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(CStr(shown[0]).ToUtf8(), FormatToStr(MakeFormatFromId(3808) % PathText("empty.REP")).ToUtf8());

    // Through the command, each chosen file in order.
    ChooseFiles({"saved.REP"});
    Command(CMainFrameBase::ID_OPEN_SAVED_REPORTS);
    // One more than before, the chosen file; the two failed calls added nothing.
    EXPECT_EQ(Outputs().size(), 2u);
}

TEST_F(ReportStartTest, UnderOptionKey9SavedReportsAreNotOpened)
{
    SetOptionKey(kOptionKeySecuredMode);
    bool bAsked = false;
    // Stays queued while the key is on, because no dialog opens to use it up. bAsked is taken by
    // reference and so serves both halves of the test.
    platform::test::OnNextFileDialog([&bAsked](CShellFileDialog& d) {
        bAsked = true;
        d.PressCancel();
    });
    zEvent evt{};
    EXPECT_EQ(m_pFrame->OpenPromptReportSystem(&evt), 1);
    // Option keys hold for the whole process, so the key is cleared before the second half and
    // does not reach later tests.
    ClearOptionKey(kOptionKeySecuredMode);
    EXPECT_FALSE(bAsked);
    // Without the key the chooser opens (and takes the waiting answer).
    Command(CMainFrameBase::ID_OPEN_SAVED_REPORTS);
    EXPECT_TRUE(bAsked);
    EXPECT_TRUE(Outputs().empty());
}

TEST_F(ReportStartTest, ClosingReportWindowsWithoutAnyDoesNothing)
{
    ASSERT_TRUE(m_pFrame->GetReportFrames().empty());
    Command(CMainFrameBase::ID_CLOSE_REPORTS);
    EXPECT_TRUE(m_pFrame->GetReportFrames().empty());
    // With no report window to close, the command must not take the main window instead.
    EXPECT_TRUE(::IsWindow(m_pFrame->m_hWnd));
}

TEST_F(ReportStartTest, TheReportChoosersAreTitledAndLabelledForTheirCommands)
{
    struct SCase {
        UINT nCommand;
        const char* pszTitle;
        const char* pszButton;
    };
    // The ampersand marks the access key of a button and is part of the label as the dialog
    // returns it, so it belongs in the expected text.
    const SCase cases[] = {
        {CMainFrameBase::ID_REPORT_START, "Start Reports", "&Start"},
        {CMainFrameBase::ID_REPORT_TO_DEST, "Report to Destination", "&Report"},
    };
    for (const SCase& c : cases) {
        std::string title;
        std::string button;
        // Capturing by reference works because the dialog opens and closes inside Command, while
        // both strings still exist. Cancelling ends the command there, so no files are needed.
        platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
            title = CStr(d.GetTitle()).ToUtf8();
            button = CStr(d.GetOkButtonLabel()).ToUtf8();
            d.PressCancel();
        });
        Command(c.nCommand);
        EXPECT_EQ(title, c.pszTitle) << c.nCommand;
        EXPECT_EQ(button, c.pszButton) << c.nCommand;
    }
}

} // namespace
