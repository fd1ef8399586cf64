// The editors of a test's conditions (form 1052) and report options (form
// 1054) over files: the title bound, the load, import and save-as paths,
// the state rules of the load and import buttons, and pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/EditorRegistry.h"
#include "servicetest/editors/ServiceTestEditors.h"
#include "support/WindowTest.h"
#include "core/BinaryIO.h"
#include "core/Logger.h"
#include "scripts/ScrAnlStep.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "servicetest/ScrFileTestUtil.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/editors/ScrPartEditors.h"
#include "servicetest/editors/ScrRptListField.h"
#include "servicetest/editors/ScrRptListSubEdit.h"
#include "servicetest/editors/ScrSmpInfoEditor.h"
#include "storage/FileManager.h"
#include "support/MainWindow.h"
#include "ui/Container.h"
#include "ui/ContainerFrames.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVFormView.h"

using namespace wintest;
namespace fs = std::filesystem;

namespace {

// Drives the part editors in live windows and, after each file operation, compares what the window
// shows with the part object behind it. The fixture gives each test a fresh folder, a file manager
// and a recorded log; a test writes its input files there, opens a part, hands the editor a raw
// pointer to it and calls the editor's load, import or save. Reports carry a number as their only
// content of their own, so a list such as 1, 2, 7 shows at once which file each report came from
// and in what order. Because editors point into the parts, windows must go before parts, and parts
// before the file manager.
class CMarkedRpt : public CScrRpt {
public:
    explicit CMarkedRpt(WORD marker = 0) : m_wMarker(marker) {}
    // Copies through the copy constructor, so the marker and the output flag of the base go along.
    std::unique_ptr<CScrRpt> Clone() const override { return std::make_unique<CMarkedRpt>(*this); }
    short GetKindCode() const override { return KIND_DATA; }
    CStr GetTitle() const override { return CStr::FromUtf8("Report " + std::to_string(m_wMarker)); }
    CReportDataItemBase* AddSettingsTable(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter) override
    {
        return pAfter;
    }
    CWnd* CreateView(CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, CScrRecordDataRegistry*,
                     CScrCollectedData*, CSampleLog*) override
    {
        return nullptr;
    }
    CReportDataItemBase* AddResults(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry*, CScrCollectedData*, CSampleLog*, bool) override
    {
        return pAfter;
    }
    bool AnyItemShown(CScrCollectedData*) override { return true; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 4; }
    WORD ReadData(std::istream& is) override
    {
        // Reads the flag and then the marker, in the order WriteData puts them out. The && stops
        // at the first failed read, and either failure gives 0.
        return NBinaryIO::ReadU8(is, m_bOutput) && NBinaryIO::ReadU16(is, m_wMarker) ? 1 : 0;
    }
    WORD WriteData(std::ostream& os) override
    {
        return NBinaryIO::WriteU8(os, m_bOutput) && NBinaryIO::WriteU16(os, m_wMarker) ? 1 : 0;
    }
    WORD m_wMarker;
};

using scrfiletest::SpecOf;

// Owns the parts and the file manager they were opened with. Tests fill in only the members they
// need, so TearDown has to cope with null ones.
class ScrPartEditorsTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        InstallHaldenScriptKind();
        ClearScrRptKinds();
        // Reports read from a file are made by this factory with marker 0, and ReadData then fills
        // in the stored number. Registering it after the clear makes CMarkedRpt the class for
        // KIND_DATA, which the cast in Markers relies on.
        RegisterScrRptKind(CScrRpt::KIND_DATA, [](int) -> std::unique_ptr<CScrRpt> {
            return std::make_unique<CMarkedRpt>();
        });
        m_Folder = halden::test::FreshFolder();
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks m_pView for null.
        ASSERT_TRUE(AttachLogUIDouble(m_pLog, "scrparts.LOG"));
    }
    void TearDown() override
    {
        // The view goes first because its editors hold raw pointers to the conditions and options
        // released below. The pump lets messages still queued from closing it run while those
        // parts exist.
        if (m_pView != nullptr)
            m_pView->DestroyWindow();
        platform::PumpMessages();
        m_pConditions.reset();
        m_pOptions.reset();
        // Released after both parts, since each was given this manager as a raw pointer.
        m_pManager.reset();
        GetLogger()->Detach();
        ClearScrRptKinds();
        // The editor rows are shared by the whole process. Without this, editors installed by one
        // test would still be there for the next, and the checks that nothing opens before
        // installation would depend on test order.
        ClearEditorRows();
        GetScriptInstrumentKind(CScrInstrumentKind::KIND_ANALYZER).ReleasePrototypes();
        EditorWindowTest::TearDown();
    }
    // A report-options file with reports of those markers.
    fs::path OptionsFile(const char* name, const char16_t* title, std::vector<WORD> markers)
    {
        const fs::path path = m_Folder / name;
        CScrReportOpt options(0, m_pManager.get(), SpecOf(path), Hub::ACCESS_WRITE);
        options.SetTitle(CStr(title));
        for (WORD marker : markers) {
            std::unique_ptr<CScrRpt> p = std::make_unique<CMarkedRpt>(marker);
            // InsertAt takes the pointer by reference, so it needs the named variable p. Inserting
            // at the current count appends, which keeps the file in the order of the markers
            // argument.
            options.GetReportList().InsertAt(p, options.GetReportList().GetCount());
        }
        // An empty file spec saves to the path the options were opened with. EXPECT is used
        // because gtest's ASSERT macros return without a value and so cannot stand in a function
        // that returns a path.
        EXPECT_NE(options.SaveToFile(CFileSpec()), 0);
        return path;
    }
    // Looks only in m_pView, so a test must set that member before it calls this, and the control
    // must exist on that form.
    CWnd* Control(UINT nId) { return m_pView->GetDlgItem(static_cast<int>(nId)); }
    std::vector<WORD> Markers()
    {
        std::vector<WORD> out;
        // Reads the part and not the list on screen, so it proves what a load or import did to the
        // data. The unchecked cast holds because the factory and OptionsFile make nothing but
        // CMarkedRpt.
        for (WORD i = 0; i < m_pOptions->GetReportList().GetCount(); ++i)
            out.push_back(static_cast<CMarkedRpt*>(m_pOptions->GetReportList().GetAt(i))->m_wMarker);
        return out;
    }

    fs::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
    std::unique_ptr<CScrAnalysisCond> m_pConditions;
    std::unique_ptr<CScrReportOpt> m_pOptions;
    // Stays null in a test that opens its own frames and destroys them itself; TearDown then has
    // no view to close.
    CWnd* m_pView = nullptr;
    // Questions put to the log are answered with no, so no test waits for a user. The posts are
    // kept for checking.
    std::shared_ptr<SLogUIRecord> m_pLog = AnsweringLogRecord(LOG_ANSWER_NO);
};

TEST_F(ScrPartEditorsTest, ReportOptionsLoadImportAndSave)
{
    const fs::path mine = OptionsFile("mine.SRO", u"Daily checks", {1, 2});
    const fs::path other = OptionsFile("other.SRO", u"Weekly checks", {7, 8, 9});
    m_pOptions = std::make_unique<CScrReportOpt>(0, m_pManager.get(), SpecOf(mine), Hub::ACCESS_WRITE);
    ASSERT_TRUE(m_pOptions->IsValid());
    auto* pEditor = new CScrReportOptEditor(m_pOptions.get(), m_pTop);
    m_pView = pEditor;
    pEditor->MoveWindow(0, 0, 640, 420, TRUE);
    platform::PumpMessages();
    EXPECT_EQ(Trimmed(Control(IDC_SCR_OPTIONS_TITLE)->GetWindowText()), "Daily checks");
    ASSERT_NE(pEditor->GetListEditor(), nullptr);
    // Two reports plus the end-of-list entry make three items.
    EXPECT_EQ(pEditor->GetListEditor()->GetField()->GetItemCount(), 3);
    SaveShot(pEditor, "ScrReportOptEditor1054.png");

    // Import at the end (nothing selected): the other file's reports.
    pEditor->GetListEditor()->GetField()->SetSelection(2, true);
    ASSERT_TRUE(pEditor->ImportFrom(SpecOf(other)));
    EXPECT_EQ(Markers(), (std::vector<WORD>{1, 2, 7, 8, 9}));
    // A failed import must leave the list as it was, with neither lost nor half-added reports.
    EXPECT_FALSE(pEditor->ImportFrom(SpecOf(m_Folder / "missing.SRO")));
    EXPECT_EQ(Markers(), (std::vector<WORD>{1, 2, 7, 8, 9}));
    // The record is not emptied during the test, so this shows that something was posted by now,
    // not how many posts the failed import made.
    EXPECT_FALSE(m_pLog->posts.empty());

    // Load: the other file's title and list, the own side-record code.
    const WORD own = m_pOptions->GetSideRecordCode();
    ASSERT_TRUE(pEditor->LoadFrom(SpecOf(other)));
    EXPECT_EQ(m_pOptions->GetTitle(), CStr(u"Weekly checks"));
    EXPECT_EQ(Markers(), (std::vector<WORD>{7, 8, 9}));
    EXPECT_EQ(m_pOptions->GetSideRecordCode(), own);
    EXPECT_EQ(Trimmed(Control(IDC_SCR_OPTIONS_TITLE)->GetWindowText()), "Weekly checks");

    // Save as another file.
    const fs::path copy = m_Folder / "copy.SRO";
    ASSERT_TRUE(pEditor->SaveAs(SpecOf(copy)));
    // A second object reads the copy back from disk, so the check does not rest on what the editor
    // holds in memory.
    CScrReportOpt saved(0, m_pManager.get(), SpecOf(copy), Hub::ACCESS_READ);
    EXPECT_EQ(saved.GetTitle(), CStr(u"Weekly checks"));
    EXPECT_EQ(saved.GetReportList().GetCount(), 3);

    // The load and import buttons follow state bit 4; the title bits 3.
    pEditor->ApplyFieldStateRules(4, false);
    EXPECT_FALSE(Control(IDC_SCR_PART_LOAD)->IsWindowEnabled());
    EXPECT_FALSE(Control(IDC_SCR_PART_IMPORT)->IsWindowEnabled());
    EXPECT_TRUE(Control(IDC_SCR_OPTIONS_TITLE)->IsWindowEnabled());
    // State 1 is the reverse: 1 & 4 is 0 and 1 & 3 is 1. The buttons come back, so the rules
    // follow the state passed in and do not add up over calls.
    pEditor->ApplyFieldStateRules(1, false);
    EXPECT_TRUE(Control(IDC_SCR_PART_LOAD)->IsWindowEnabled());
    EXPECT_FALSE(Control(IDC_SCR_OPTIONS_TITLE)->IsWindowEnabled());
}

TEST_F(ScrPartEditorsTest, ConditionsLoadAndSave)
{
    const fs::path other = m_Folder / "hold.SAC";
    {
        // The inner scope ends this object before the editor loads the file, so the title and
        // steps found later come from disk.
        CScrAnalysisCond conditions(0, m_pManager.get(), SpecOf(other), Hub::ACCESS_WRITE);
        conditions.SetTitle(CStr(u"Pressure hold"));
        // Each step goes in at index i, which is the count so far, so the three are appended.
        for (WORD i = 0; i < 3; ++i)
            conditions.GetScript().InsertStep(
                std::unique_ptr<CScrAnlStep>(CreateRepeatStopStep(CScrAnlStep::TYPE_REPEAT_STOP)), i);
        ASSERT_NE(conditions.SaveToFile(CFileSpec()), 0);
    }
    // This test never writes mine.SAC, so the part starts with its default title, which the form
    // shows before the load.
    m_pConditions =
        std::make_unique<CScrAnalysisCond>(0, m_pManager.get(), SpecOf(m_Folder / "mine.SAC"), Hub::ACCESS_WRITE);
    auto* pEditor = new CScrAnalysisCondEditor(m_pConditions.get(), m_pTop);
    m_pView = pEditor;
    pEditor->MoveWindow(0, 0, 640, 420, TRUE);
    platform::PumpMessages();
    EXPECT_EQ(Trimmed(Control(IDC_SCR_CONDITIONS_TITLE)->GetWindowText()), "Script Test Conditions");
    SaveShot(pEditor, "ScrAnalysisCondEditor1052.png");

    ASSERT_TRUE(pEditor->LoadFrom(SpecOf(other)));
    EXPECT_EQ(m_pConditions->GetTitle(), CStr(u"Pressure hold"));
    EXPECT_EQ(m_pConditions->GetScript().GetStepCount(), 3);
    // Loading counts as an edit: the contents now come from hold.SAC, while the part still belongs
    // to mine.SAC.
    EXPECT_TRUE(pEditor->IsModified());
    // The missing file is refused before the three loaded steps are touched.
    EXPECT_FALSE(pEditor->LoadFrom(SpecOf(m_Folder / "missing.SAC")));
    EXPECT_EQ(m_pConditions->GetScript().GetStepCount(), 3);

    pEditor->ApplyFieldStateRules(4, false);
    EXPECT_FALSE(Control(IDC_SCR_PART_LOAD)->IsWindowEnabled());
    EXPECT_TRUE(Control(IDC_SCR_CONDITIONS_TITLE)->IsWindowEnabled());
    // Saving stays possible under state 4, which closes only the ways of replacing the contents.
    EXPECT_TRUE(Control(IDC_SCR_PART_SAVE)->IsWindowEnabled());
}

// Has no fields of its own. Tests put groups on it by passing it as their parent.
class CNoviceForm : public CZVFormView {
public:
    explicit CNoviceForm(CWnd* pParent) : CZVFormView(pParent, 39510) {}
};

TEST_F(ScrPartEditorsTest, NoviceGroupsLoadTheChosenFile)
{
    const fs::path other = OptionsFile("other.SRO", u"Weekly checks", {7, 8});
    // No file is written at this path, so choosing it later has to fail.
    const fs::path test = m_Folder / "test.SVT";
    m_pOptions = std::make_unique<CScrReportOpt>(0, m_pManager.get(), SpecOf(m_Folder / "mine.SRO"), Hub::ACCESS_WRITE);
    m_pConditions =
        std::make_unique<CScrAnalysisCond>(0, m_pManager.get(), SpecOf(m_Folder / "mine.SAC"), Hub::ACCESS_WRITE);
    auto* pForm = new CNoviceForm(m_pTop);
    m_pView = pForm;
    // The same class serves both parts and takes its file mask from the part it is given: *.SAC
    // for conditions, *.SRO for report options.
    auto* pConditions = new CScrPartNoviceSubEditor(pForm, m_pConditions.get());
    auto* pOptions = new CScrPartNoviceSubEditor(pForm, m_pOptions.get());
    platform::PumpMessages();
    ASSERT_NE(pConditions->GetCombo(), nullptr);
    ASSERT_NE(pOptions->GetCombo(), nullptr);
    ASSERT_NE(pOptions->GetListEditor(), nullptr);
    EXPECT_EQ(pConditions->GetCombo()->GetMask(), CStr(u"*.SAC"));
    EXPECT_EQ(pOptions->GetCombo()->GetMask(), CStr(u"*.SRO"));

    // Cleared first, so that a set flag after the load can only come from LoadChosen.
    pForm->SetModified(false);
    ASSERT_TRUE(pOptions->LoadChosen(SpecOf(other)));
    EXPECT_EQ(m_pOptions->GetTitle(), CStr(u"Weekly checks"));
    EXPECT_EQ(Markers(), (std::vector<WORD>{7, 8}));
    EXPECT_TRUE(pForm->IsModified());
    EXPECT_EQ(pOptions->GetListEditor()->GetField()->GetItemCount(), 3);
    SaveShot(pForm, "ScrNoviceGroups.png");
    // Cleared again, because the successful load has just set it and the failed one must be seen
    // to leave it alone.
    pForm->SetModified(false);
    EXPECT_FALSE(pConditions->LoadChosen(SpecOf(test)));
    EXPECT_FALSE(pForm->IsModified());
}

// Refuses each replace and save, so the information editor can be opened with a valid parts object
// without a test file behind it.
class CNoParts : public CScrTestFileParts {
public:
    bool ReplaceParts(const CFileSpec&) override { return false; }
    bool SaveAs(const CFileSpec&) override { return false; }
    int GetLastFileError() const override { return 2; }
};

TEST_F(ScrPartEditorsTest, PartsOpenTheirEditorsOnceTheLibraryIsInstalled)
{
    m_pConditions =
        std::make_unique<CScrAnalysisCond>(0, m_pManager.get(), SpecOf(m_Folder / "frame.SAC"), Hub::ACCESS_WRITE);
    m_pOptions = std::make_unique<CScrReportOpt>(0, m_pManager.get(), SpecOf(m_Folder / "frame.SRO"), Hub::ACCESS_WRITE);
    // Written to disk now because the last step of the test opens the same file for reading.
    ASSERT_NE(m_pOptions->SaveToFile(CFileSpec()), 0);
    CScrSampleInfo info(0, m_pManager.get());
    CNoParts parts;

    // Without the editor library nothing opens.
    EXPECT_EQ(m_pConditions->Edit(nullptr), 0);
    EXPECT_EQ(m_pOptions->Edit(nullptr), 0);
    EXPECT_EQ(info.EditInFile(nullptr, nullptr, &parts), 0);
    EXPECT_EQ(m_pConditions->CreateNoviceSubEditor(nullptr), nullptr);
    EXPECT_EQ(info.CreateNoviceSubEditor(nullptr), nullptr);

    InstallServiceTestEditors();
    CWinApp app;
    halden::test::CMainWindow main(app);
    ASSERT_NE(main.Open({1000, 760}), nullptr);

    // A frame of the conditions shows their editor; the test file adds its
    // information's editor to the same frame.
    auto* pFrame = new CContainer(m_pConditions.get(), false);
    ASSERT_TRUE(pFrame->Create(CRect(0, 0, 900, 700)));
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetEditors().size(), 1U);
    EXPECT_NE(dynamic_cast<CScrAnalysisCondEditor*>(pFrame->GetEditors().front()), nullptr);
    // Given an existing frame, the call adds to it instead of opening another: the editor count
    // goes from 1 to 2 and the new one is last.
    EXPECT_EQ(info.EditInFile(pFrame, nullptr, &parts), 1);
    ASSERT_EQ(pFrame->GetEditors().size(), 2U);
    EXPECT_NE(dynamic_cast<CScrSmpInfoEditor*>(pFrame->GetEditors().back()), nullptr);
    // Closed here and not in TearDown, because the frame uses info and parts, which are locals of
    // this test, and pFrame is reused next.
    pFrame->DestroyWindow();
    platform::PumpMessages();

    pFrame = new CContainer(m_pOptions.get(), false);
    ASSERT_TRUE(pFrame->Create(CRect(0, 0, 900, 700)));
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetEditors().size(), 1U);
    auto* pOptionsEditor = dynamic_cast<CScrReportOptEditor*>(pFrame->GetEditors().front());
    ASSERT_NE(pOptionsEditor, nullptr);
    EXPECT_NE(pOptionsEditor->GetListEditor(), nullptr);
    pFrame->DestroyWindow();
    platform::PumpMessages();

    // A part that may not be edited opens no frame.
    CScrReportOpt readOnly(0, m_pManager.get(), SpecOf(m_Folder / "frame.SRO"), Hub::ACCESS_READ);
    EXPECT_EQ(OpenEditorFrame(readOnly), nullptr);

    // Closes the main window while the app object it was built on is still in scope.
    main.Close();
}

TEST_F(ScrPartEditorsTest, NoviceViewShowsTheTestOperatorAndShortCode)
{
    // Needed before the groups are made; without it CreateNoviceSubEditor returns null.
    InstallServiceTestEditors();
    m_pConditions =
        std::make_unique<CScrAnalysisCond>(0, m_pManager.get(), SpecOf(m_Folder / "mine.SAC"), Hub::ACCESS_WRITE);
    m_pOptions = std::make_unique<CScrReportOpt>(0, m_pManager.get(), SpecOf(m_Folder / "mine.SRO"), Hub::ACCESS_WRITE);
    CScrSampleInfo info(0, m_pManager.get());
    info.m_PromptValue1 = CStr(u"Leak rate, port 2");
    info.m_PromptValue2 = CStr(u"J. Doe");
    info.m_ShortText = CStr(u"LR");
    auto* pForm = new CNoviceForm(m_pTop);
    m_pView = pForm;
    ASSERT_NE(m_pConditions->CreateNoviceSubEditor(pForm), nullptr);
    ASSERT_NE(m_pOptions->CreateNoviceSubEditor(pForm), nullptr);
    CSubEditor* pGroup = info.CreateNoviceSubEditor(pForm);
    ASSERT_NE(pGroup, nullptr);
    // Comes after the three groups are created, so that their fields are there to be attached.
    pForm->AttachFields();
    pForm->MoveWindow(0, 0, 640, 470, TRUE);
    platform::PumpMessages();

    struct SCase {
        UINT nID;
        int nMax;
        const char* text;
    };
    // Each case pairs a control with its length limit and the value set on info above. The short
    // code, for instance, is limited to 3 and shows LR.
    for (const SCase& c : {SCase{IDC_SCR_NOVICE_TEST, 51, "Leak rate, port 2"}, SCase{IDC_SCR_NOVICE_OPERATOR, 41, "J. Doe"},
                           SCase{IDC_SCR_SHORT_CODE, 3, "LR"}}) {
        // The field is looked up in the information group and its text on the form, so both the
        // limit and the display are checked. The id in the message tells which case failed.
        auto* pField = dynamic_cast<CZVTextEditField*>(pGroup->FindField(c.nID));
        ASSERT_NE(pField, nullptr) << c.nID;
        EXPECT_EQ(pField->GetMaxLength(), c.nMax) << c.nID;
        EXPECT_EQ(Trimmed(Control(c.nID)->GetWindowText()), c.text) << c.nID;
    }
    // The test sets no label texts, so these are the defaults.
    EXPECT_EQ(Trimmed(Control(IDC_SCR_NOVICE_TEST_LABEL)->GetWindowText()), "Test");
    EXPECT_EQ(Trimmed(Control(IDC_SCR_NOVICE_OPERATOR_LABEL)->GetWindowText()), "Operator");
    // Only two prompt values are set here; the third prompt must be hidden together with its
    // label.
    EXPECT_FALSE(Control(IDC_SCR_NOVICE_PROMPT3)->IsWindowVisible());
    EXPECT_FALSE(Control(IDC_SCR_NOVICE_PROMPT3_LABEL)->IsWindowVisible());
    SaveShot(pForm, "ScrNoviceTestView.png");
}

} // namespace
