// The report-options editors: the base editor's report list, edit button,
// child frames, optional groups and file loading; the gas-adsorption
// editor's transpiration switch, stem diameter and imported-distributions
// button; the simple sample editor's combo; Edit and the editor frame of the
// options; a failed load that changes nothing; and pictures of the forms.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/EditorRegistry.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/Str.h"
#include "platform/ui/App.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/Wnd.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/model/ReportModel.h"
#include "reportui/reportout/GasAdsReportOptEditor.h"
#include "reportui/reportout/ROBaseEditor.h"
#include "reportui/reportout/ReportOutWindows.h"
#include "storage/BaseRequest.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "support/MainWindow.h"
#include "support/TestReportType.h"
#include "support/Screenshot.h"
#include "support/TestSupport.h"
#include "ui/Container.h"
#include "ui/ContainerFrames.h"
#include "ui/FileSelectCombo.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "support/LogUIDouble.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVFormView.h"
#include "ui/ZVNumericEditField.h"

using halden::test::CTestReportType;
using halden::test::STestReportTypeConfig;

namespace {

namespace fs = std::filesystem;

// SetUp clears this key and gives it to type 105 alone, so the report lists in these tests show
// three of the four prototype types.
constexpr int kOffKey = 21;
// Set by the logo-flag test, where a state change then locks the rule fields. Option keys outlive
// a fixture, so the key is cleared both before and after a test.
constexpr int kSecuredKey = 9;
// GetEditorFormID, the Editor made in OpenOptionEditor and the FindChildFrame lookup in the
// edit-button test all use this id. They must agree, or an open frame is not found again.
constexpr UINT kTypeEditorForm = 11982;
// This form lacks the caption and logo controls, while kEveryGroupForm has them. The pair covers
// the base editor with and without its optional groups.
constexpr UINT kListOnlyForm = 11980;
constexpr UINT kEveryGroupForm = 11981;
constexpr UINT kSimpleForm = 11983;
constexpr UINT kSimpleCombo = 1500;
constexpr UINT IDS_TRANSPIRATION_ROW = 8138;

CFileSpec SpecOf(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

using halden::test::SaveShot;

// A report type with an options editor of its own (form 11982), opened as
// the program's report types open theirs: through the edit mix-in, not as
// a part (its Edit of a part makes nothing).
class CEditableTestType : public CTestReportType, public CEditReportType {
public:
    explicit CEditableTestType(STestReportTypeConfig config) : CTestReportType(std::move(config)) {}
    // Copies the settings of another instance under a new owner; Clone relies on it.
    CEditableTestType(const CEditableTestType& other, CCoordSubset* pOwner) : CTestReportType(other, pOwner) {}
    UINT GetEditorFormID() const override { return kTypeEditorForm; }
    // Returns an object of this same class. A clone made as a plain CTestReportType would lose the
    // editor overrides below, and the edit button would stay disabled for type 104.
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<CEditableTestType>(*this, pOwner);
    }
    // Hands out the mix-in side of the object, which is how a caller holding the report type
    // reaches HasEditableOptions and OpenOptionEditor.
    CEditReportType* GetEditReportType() override { return this; }
    void ImportLegacyOptions(ELegacyRecord, const BYTE*, std::size_t) override {}
    bool HasEditableOptions() const override { return true; }
    // The void pointer carries no type, so the caller must pass exactly a CContainer pointer; a
    // pointer to one of its bases could convert to a wrong address. The new editor is not kept
    // here: it is built on the container, with this type as its object.
    bool OpenOptionEditor(void* pContainer) override
    {
        new Editor(kTypeEditorForm, static_cast<CContainer*>(pContainer), this);
        return true;
    }
};

// Options whose record claims a version this program does not know.
class CNewerOptions : public CGasAdsReportOpt {
public:
    using CGasAdsReportOpt::CGasAdsReportOpt;
    // A file saved through this class carries record version 5, which the loading test expects
    // LoadOptionsFile to refuse. Everything else is inherited, so the version is the difference
    // from an ordinary options file.
    BYTE GetCurrentVersion() const override { return 5; }
};

// A bare form view that hosts the combo sub-editor in the simple-sample test. The sub-editor's
// changes show up in this view's modified flag.
class CFormHost : public CZVFormView {
public:
    CFormHost(CWnd* pFrame, UINT nTemplateId) : CZVFormView(pFrame, nTemplateId) {}
};

// Gives a test a main window, a fresh folder, a file manager and four prototype report types.
// Options are written to real files in the folder and opened again, so the editors work on loaded
// data and not on defaults. The process-wide registries and hooks that a test touches are reset in
// SetUp or TearDown.
class ReportOptionsEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        // The tests compare numbers as text, such as "9.53" and "6.35", so the decimal sign must
        // be a point whatever the machine's locale is.
        std::setlocale(LC_ALL, "C");
        CBaseUnits::Instance().ResetToDefaults();
        ClearOptionKey(kOffKey);
        ClearOptionKey(kSecuredKey);
        m_pMain = m_Main.Open({1000, 760});
        ASSERT_NE(m_pMain, nullptr);
        m_Folder = halden::test::FreshFolder();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
        m_pFiles->GetParamFilesLocation()->SetFolder(CStr::FromUtf8(m_Folder.string() + "/"));
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
        m_pManager->SetIncludeConditions({{0, CStr(u"HALDEN-1"), 2}});
        // Capability 1041 is on by default because most gas-adsorption checks need the
        // transpiration controls visible. A test that wants it off calls UseCapabilities again
        // before it opens its frame.
        UseCapabilities({1041});
        // The prototypes below are added as raw pointers from new and nothing else in the fixture
        // deletes them, so the list has to own them.
        m_Prototypes.SetOwning(1);
        const struct {
            WORD nCode;
            const char16_t* pszTitle;
        } types[] = {{103, u"BET Surface Area"}, {104, u"Langmuir Surface Area"}, {105, u"Hidden Report"},
                     {106, u"t-Plot"}};
        // Data ids are 300 plus the code, so type 103 gets 403 and type 106 gets 406. With 105
        // hidden by its key, list entries 0, 1 and 2 stand for types 103, 104 and 106, and the
        // tests use these indices directly.
        for (const auto& type : types) {
            STestReportTypeConfig config;
            config.nCode = type.nCode;
            config.nDataId = static_cast<WORD>(300 + type.nCode);
            config.nOptionKey = type.nCode == 105 ? kOffKey : 0;
            // Type 104 is the one type with an options editor. Its neighbours 103 and 106 have
            // none, so moving the highlight has to switch the edit button both ways.
            CTestReportType* pType =
                type.nCode == 104 ? new CEditableTestType(config) : new CTestReportType(config);
            pType->SetTitleText(CStr(type.pszTitle));
            m_Prototypes.Add(pType);
        }
        InstallReportOutWindows(nullptr, nullptr);
        // From here posted messages are recorded in m_pLog, which PostsAbout searches.
        AttachLogUIDouble(m_pLog, "roeditors.LOG");
        platform::PumpMessages();
    }
    // The order matters. Editors hold raw pointers to the options, so the windows close before
    // m_Options is cleared, and the options were built on the file manager, so they go before it
    // and the file subsystem.
    void TearDown() override
    {
        if (m_pHost) {
            m_pHost->DestroyWindow();
            delete m_pHost;
            m_pHost = nullptr;
        }
        m_Main.Close();
        GetLogger()->Detach();
        // The installed callbacks capture locals of the test body by reference. Left in place,
        // they would refer to dead variables when a later test clicks the same button.
        SetImportedDistributionsEditor(nullptr);
        SetOverlayFileChooser(nullptr);
        ClearOptionKey(kSecuredKey);
        m_Options.clear();
        m_pManager.reset();
        m_pFiles.reset();
        // The registry is a singleton, so a profile left here would carry its codes into the next
        // test.
        CapabilityRegistry::Instance().Clear();
        platform::test::ClearShownMessageBoxes();
        CBaseUnits::Instance().ResetToDefaults();
    }

    // Replaces the current capabilities instead of adding to them: without the Clear, codes from
    // the SetUp call could survive. An empty list gives a selected profile with no code on.
    static void UseCapabilities(const std::vector<LONG>& codes)
    {
        CapabilityRegistry::Instance().Clear();
        RegisterModelCapabilities(CStr(u"TEST-PROFILE"), CIdFlagMap::WithCodesOn(codes));
        SelectCurrentModel(CStr(u"TEST-PROFILE"));
    }

    fs::path Path(const std::string& name) const { return m_Folder / name; }

    // Returns null when the code is not in the options' list or the entry is not a
    // CTestReportType. The callers use codes from SetUp and dereference the result directly.
    static CTestReportType* TypeOf(CReportOptionsBase& options, WORD nCode)
    {
        return dynamic_cast<CTestReportType*>(options.GetReportList().FindByCode(nCode));
    }

    // A report-options file with a description, caption, selection and a
    // setting of type 103.
    template <class T = CGasAdsReportOpt>
    void WriteOptionsFile(const std::string& name, const char16_t* description, const char16_t* caption,
                          std::vector<WORD> codes, WORD nSetting)
    {
        // T decides the version stamped into the file: the default writes a readable one,
        // CNewerOptions one that is refused. A failing ASSERT here leaves only this helper, so the
        // calling test runs on and fails later on the missing data.
        T options(m_pManager.get(), SpecOf(Path(name)), 4, &m_Prototypes);
        ASSERT_TRUE(options.IsValid());
        options.SetDescription(CStr(description));
        options.SetCaption(CStr(caption));
        // Codes are selected in the order given, and that order is stored: {106, 103} is expected
        // back as {106, 103}, not sorted.
        for (WORD nCode : codes)
            options.SelectReport(nCode);
        TypeOf(options, 103)->m_nSetting = nSetting;
        // An empty file spec saves to the file the object was opened on, and a nonzero result
        // means success. The Flush puts the data on disk before another object opens the same
        // path.
        ASSERT_NE(options.SaveToFile(CFileSpec()), 0);
        options.Flush();
    }
    // The options the test edits, on a file of the folder held for writing.
    CGasAdsReportOpt* NewOptions(const std::string& name = "edit.RPO", LONG mode = 4)
    {
        // The file is written by one object and then opened by a second, so the returned options
        // start with type 104 selected, caption "Mine" and setting 11 as read from disk. Calling
        // again with the same name rewrites the file first.
        WriteOptionsFile(name, u"My options", u"Mine", {104}, 11);
        m_Options.push_back(std::make_unique<CGasAdsReportOpt>(m_pManager.get(), SpecOf(Path(name)), mode,
                                                               &m_Prototypes));
        // The fixture keeps ownership, so the pointer stays valid until TearDown unless the test
        // releases the entry.
        return m_Options.back().get();
    }
    CContainer* OpenFrame(CGasAdsReportOpt* pOptions)
    {
        // The false flag leaves ownership of the options with m_Options. That is why a test can
        // destroy this frame and open another on the same options.
        auto* pFrame = new CContainer(pOptions, false);
        if (!pFrame->Create(CRect(0, 0, 760, 520)))
            return nullptr;
        platform::PumpMessages();
        return pFrame;
    }
    // Returns null for a null frame, a frame without editors, or a first editor of another class.
    // A failed OpenFrame therefore shows up at the caller's ASSERT_NE instead of crashing here.
    static CGasAdsReportOptEditor* EditorOf(CContainer* pFrame)
    {
        if (!pFrame || pFrame->GetEditors().empty())
            return nullptr;
        return dynamic_cast<CGasAdsReportOptEditor*>(pFrame->GetEditors().front());
    }
    // A base editor on a test form inside a plain top window.
    CROBaseEditor* OpenBaseForm(UINT nFormId, CReportOptionsBase* pOptions)
    {
        // The host is kept in m_pHost, and TearDown destroys it. There is room for one host, so a
        // test opens at most one form this way.
        m_pHost = new CWnd();
        m_pHost->CreateEx(0, nullptr, u"Report options", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 760, 520),
                          nullptr, 0);
        // The editor sits directly on a plain window, not in a CContainer, so a test that needs
        // child frames has to use OpenFrame instead.
        auto* pEditor = new CROBaseEditor(nFormId, m_pHost, pOptions);
        platform::PumpMessages();
        return pEditor;
    }
    // Returns false for a missing control as well as for a disabled one. An EXPECT_FALSE on it
    // does not prove that the control exists.
    static bool Enabled(CWnd* pView, UINT nID)
    {
        CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
        return pWnd && (pWnd->GetStyle() & WS_DISABLED) == 0;
    }
    // Looks at the control's own visible style, so a hidden parent does not count, and a missing
    // control reads as not shown.
    static bool Shown(CWnd* pView, UINT nID)
    {
        CWnd* pWnd = pView->GetDlgItem(static_cast<int>(nID));
        return pWnd && (pWnd->GetStyle() & WS_VISIBLE) != 0;
    }
    // The control must be on the form, since its pointer is used unchecked. Trimming lets the
    // tests compare values without padding spaces.
    static std::string Text(CWnd* pView, UINT nID)
    {
        CStr text(pView->GetDlgItem(static_cast<int>(nID))->GetWindowText());
        text.Trim();
        return text.ToUtf8();
    }
    // Keeps the order of selection, so comparisons with a literal list check the order of the
    // codes too.
    static std::vector<WORD> Selected(const CReportOptionsBase& options)
    {
        std::vector<WORD> codes;
        for (WORD i = 0; i < options.GetSelectedCount(); ++i)
            codes.push_back(options.GetSelectedCode(i));
        return codes;
    }
    // The options' record and every type's settings, as stored.
    static std::string Bytes(CReportOptionsBase& options)
    {
        // The loop runs over the whole report list, not just the selected types. A setting changed
        // by a half-done load therefore shows up even in a type that is not selected or not
        // offered.
        std::ostringstream os;
        options.Write(os);
        for (WORD i = 0; i < options.GetReportList().GetCount(); ++i)
            options.GetReportList().GetAt(i)->Write(os);
        return os.str();
    }
    // Skips entries whose item data is negative even when their text matches, and returns -1 when
    // nothing is left. The callers check for that before they choose the entry.
    static int EntryOf(CComboAddBrowseCtrl* pCombo, const char16_t* text)
    {
        for (int i = 0; i < pCombo->GetItemCount(); ++i)
            if (pCombo->GetItemText(i) == CStr(text) && pCombo->GetItemData(i) >= 0)
                return i;
        return -1;
    }
    // The messages posted about a file of the folder.
    int PostsAbout(const std::string& name) const
    {
        // Searches for the full path, so messages about other files of the same folder are not
        // counted.
        const std::u16string path = Path(name).u16string();
        int nCount = 0;
        for (const auto& post : m_pLog->posts)
            nCount += post.text.find(path) != std::u16string::npos ? 1 : 0;
        return nCount;
    }
    // The user toggles the entry's check mark.
    static void Toggle(CZVCheckListBoxField* pList, int nIndex)
    {
        // The new state is the opposite of the current one, so two calls restore the check mark.
        // Pumping lets the editor handle the change before the test reads the options.
        pList->CheckItem(nIndex, !pList->IsChecked(nIndex));
        platform::PumpMessages();
    }
    // The options' state changed: the editor is told of its state bits.
    static void NotifyState(CZVIEditor* pEditor, WORD nBits)
    {
        // The request goes out under the editor's own object key, as a notification about its own
        // options would. Zero bits mean writable here, and the logo-flag test passes 2 for the
        // read-only state.
        CodeRequest request(4, CZVIEditor::REQ_STATE_CHANGED);
        request.SetCodes(nBits, 0, nullptr);
        pEditor->RespondToNotification(pEditor->GetObjectKey(), request);
        platform::PumpMessages();
    }

    // Must be declared before m_Main, which is built from it; members are initialised in order of
    // declaration.
    CWinApp m_App;
    halden::test::CMainWindow m_Main{m_App};
    CMDIFrameWnd* m_pMain = nullptr;
    CWnd* m_pHost = nullptr;
    fs::path m_Folder;
    std::unique_ptr<CFileSubsystem> m_pFiles;
    std::unique_ptr<CFileManager> m_pManager;
    // Options are built with a pointer to this list, so it is declared before m_Options and
    // outlives them.
    ReportList m_Prototypes;
    std::vector<std::unique_ptr<CGasAdsReportOpt>> m_Options;
    std::shared_ptr<SLogUIRecord> m_pLog = std::make_shared<SLogUIRecord>();
};

// ---- the base editor --------------------------------------------------------------------------------

TEST_F(ReportOptionsEditorTest, AFormWithoutTheOptionalGroupsStillHasFilesButtonsAndReports)
{
    CGasAdsReportOpt* pOptions = NewOptions();
    CROBaseEditor* pEditor = OpenBaseForm(kListOnlyForm, pOptions);
    ASSERT_NE(pEditor->GetFileList(), nullptr);
    ASSERT_NE(pEditor->GetReportList(), nullptr);
    ASSERT_NE(pEditor->GetOverlayButton(), nullptr);
    ASSERT_NE(pEditor->GetEditTypeButton(), nullptr);
    EXPECT_EQ(pEditor->GetShowCaptionField(), nullptr);
    EXPECT_EQ(pEditor->GetShowLogoField(), nullptr);
    EXPECT_EQ(pEditor->FindField(IDC_RO_LOGO_FILE), nullptr);
    EXPECT_EQ(pEditor->FindField(IDC_RO_LOGO_HEIGHT), nullptr);
    // The type whose option key is off is not offered.
    CZVCheckListBoxField* pList = pEditor->GetReportList();
    // Four prototypes less the hidden type 105 leave three entries. The data of entry 2 is 3,
    // which matches the place of type 106 in the full list counted from zero, so an entry's index
    // and its data can differ.
    ASSERT_EQ(pList->GetItemCount(), 3);
    EXPECT_EQ(pList->GetItemData(2), 3);
    EXPECT_EQ(pList->GetItemText(1), CStr(u"Langmuir Surface Area"));
    EXPECT_FALSE(pList->IsChecked(0));
    EXPECT_TRUE(pList->IsChecked(1));
    EXPECT_FALSE(pList->IsChecked(2));
    // The combo shows the options' description first, then the files, then
    // the browse entry.
    EXPECT_EQ(pEditor->GetFileList()->GetItemText(0), CStr(u"My options"));
    EXPECT_EQ(pEditor->GetFileList()->GetItemText(pEditor->GetFileList()->GetItemCount() - 1),
              pEditor->GetFileList()->GetBrowseText());

    // Toggling a type selects and deselects its code; twice restores.
    Toggle(pList, 0);
    // The file brought 104, and the newly checked 103 is added behind it. Unchecking 104 leaves
    // {103}; checking it again and unchecking 103 ends at {104}, the starting state.
    EXPECT_EQ(Selected(*pOptions), (std::vector<WORD>{104, 103}));
    EXPECT_TRUE(pEditor->IsModified());
    Toggle(pList, 1);
    EXPECT_EQ(Selected(*pOptions), (std::vector<WORD>{103}));
    Toggle(pList, 1);
    Toggle(pList, 0);
    EXPECT_EQ(Selected(*pOptions), (std::vector<WORD>{104}));
    SaveShot(m_pHost, "ReportOptionsForm11980.png");
}

TEST_F(ReportOptionsEditorTest, TheEditButtonFollowsTheHighlightedTypeAndOpensOneFramePerForm)
{
    CGasAdsReportOpt* pOptions = NewOptions();
    CContainer* pFrame = OpenFrame(pOptions);
    CGasAdsReportOptEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    CZVCheckListBoxField* pList = pEditor->GetReportList();
    // Entry 0, type 103, has no options editor: 1220 stays disabled and a
    // double click does nothing.
    EXPECT_EQ(pList->GetSelection(), 0);
    EXPECT_FALSE(Enabled(pEditor, IDC_RO_EDIT_TYPE));
    // The double click is raised directly, so it does not depend on the disabled button. The
    // handler has to find out for itself that the type has no editor; OpenReportTypeEditor reports
    // that case as -1.
    pList->Raise(pList, EVT_DBLCLK, IDC_RO_REPORTS, 0);
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 0);
    EXPECT_EQ(pEditor->OpenReportTypeEditor(), -1);

    // Entry 1, type 104, has one.
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_RO_REPORTS, 1));
    platform::PumpMessages();
    EXPECT_EQ(pList->GetSelection(), 1);
    EXPECT_TRUE(Enabled(pEditor, IDC_RO_EDIT_TYPE));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_EDIT_TYPE));
    platform::PumpMessages();
    ASSERT_EQ(pFrame->GetChildFrameCount(), 1);
    // FindChildFrame returns an index, so 0 is the first frame and not a failure.
    EXPECT_EQ(pFrame->FindChildFrame(kTypeEditorForm), 0);
    ASSERT_EQ(pFrame->GetChildFrame(0)->GetEditors().size(), 1u);
    // The frame must edit the type object inside these options, not the prototype, or changes
    // would miss the file being edited.
    EXPECT_EQ(pFrame->GetChildFrame(0)->GetObject(), pOptions->GetReportList().FindByCode(104));
    // A second request, by button or double click, shows the open frame.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_EDIT_TYPE));
    pList->Raise(pList, EVT_DBLCLK, IDC_RO_REPORTS, 1);
    platform::PumpMessages();
    EXPECT_EQ(pFrame->GetChildFrameCount(), 1);

    // Back on entry 2, type 106, without an editor.
    ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_RO_REPORTS, 2));
    platform::PumpMessages();
    EXPECT_FALSE(Enabled(pEditor, IDC_RO_EDIT_TYPE));
    // A refresh keeps the highlight and the button, and changes nothing.
    pEditor->SetModified(false);
    // The modified flag was cleared just before, so a true value afterwards could come only from
    // the refresh.
    pEditor->UpdateAllFields();
    platform::PumpMessages();
    EXPECT_EQ(pList->GetSelection(), 2);
    EXPECT_FALSE(Enabled(pEditor, IDC_RO_EDIT_TYPE));
    EXPECT_FALSE(pEditor->IsModified());
    // Moving the highlight through all three entries has left the checked types alone: highlight
    // and check mark are separate.
    EXPECT_EQ(Selected(*pOptions), (std::vector<WORD>{104}));
}

TEST_F(ReportOptionsEditorTest, AClearLogoFlagKeepsItsGroupDisabledThroughRefreshesAndStateChanges)
{
    // The key is set before the options and the form are made, so the later state change to 2
    // meets a restricted user.
    SetOptionKey(kSecuredKey);
    CGasAdsReportOpt* pOptions = NewOptions();
    // Both flags are cleared before the form opens, so the first check covers the initial enabling
    // and not a reaction to a click.
    pOptions->SetShowLogo(0);
    pOptions->SetShowCaption(0);
    CROBaseEditor* pEditor = OpenBaseForm(kEveryGroupForm, pOptions);
    const UINT group[] = {IDC_RO_LOGO_FILE, IDC_RO_LOGO_BROWSE, IDC_RO_LOGO_HEIGHT, IDC_RO_LOGO_WIDTH,
                          IDC_RO_LOGO_MORE};
    // The show-logo box is expected to stay enabled even when its group is off, because it is the
    // user's way to switch the group on again.
    auto expectGroup = [&](bool bLogo, bool bCaption, const char* where) {
        for (UINT nID : group)
            EXPECT_EQ(Enabled(pEditor, nID), bLogo) << where << " " << nID;
        EXPECT_EQ(Enabled(pEditor, IDC_RO_CAPTION), bCaption) << where;
        EXPECT_TRUE(Enabled(pEditor, IDC_RO_SHOW_LOGO)) << where;
    };
    expectGroup(false, false, "opened");
    pEditor->UpdateAllFields();
    platform::PumpMessages();
    expectGroup(false, false, "refreshed");
    // A restricted user of a read-only state: every rule field off.
    NotifyState(pEditor, 2);
    for (UINT nID : {IDC_RO_SHOW_LOGO, IDC_RO_SHOW_CAPTION, IDC_RO_REPORTS})
        EXPECT_FALSE(Enabled(pEditor, nID)) << nID;
    EXPECT_TRUE(Enabled(pEditor, IDC_RO_OVERLAYS));
    // Writable again: the rules enable the fields, the clear groups stay off.
    NotifyState(pEditor, 0);
    expectGroup(false, false, "writable again");
    EXPECT_TRUE(Enabled(pEditor, IDC_RO_REPORTS));
    // Checking the boxes enables their groups.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_SHOW_LOGO));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_SHOW_CAPTION));
    platform::PumpMessages();
    EXPECT_EQ(pOptions->GetShowLogo(), 1);
    expectGroup(true, true, "checked");
    // A writable notification has to respect the flags in both directions: it must not enable a
    // cleared group, nor disable a checked one.
    NotifyState(pEditor, 0);
    expectGroup(true, true, "checked, notified");
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_SHOW_LOGO));
    platform::PumpMessages();
    EXPECT_EQ(pOptions->GetShowLogo(), 0);
    // Clearing the logo alone leaves the caption enabled, which shows that the two groups are
    // independent.
    expectGroup(false, true, "cleared");
}

TEST_F(ReportOptionsEditorTest, TheLogoChooserSetsTheFileAndACancelChangesNothing)
{
    CGasAdsReportOpt* pOptions = NewOptions();
    CROBaseEditor* pEditor = OpenBaseForm(kEveryGroupForm, pOptions);
    const fs::path logo = Path("brand.EMF");
    halden::test::WriteFileText(logo, "picture");
    // The action has to be queued before the click, because the dialog runs inside the click and
    // takes the next queued action.
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) { d.PressCancel(); });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_LOGO_BROWSE));
    platform::PumpMessages();
    EXPECT_EQ(pOptions->GetLogoFile(), CStr(CReportOptionsBase::kDefaultLogo));
    EXPECT_FALSE(pEditor->IsModified());
    platform::test::OnNextFileDialog([&](CShellFileDialog& d) {
        d.SetFileName(logo.u16string());
        EXPECT_TRUE(d.PressOk());
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_LOGO_BROWSE));
    platform::PumpMessages();
    EXPECT_EQ(pOptions->GetLogoFile(), CStr(logo.u16string()));
    EXPECT_EQ(Text(pEditor, IDC_RO_LOGO_FILE), logo.string());
    EXPECT_TRUE(pEditor->IsModified());
    // Zero left over proves that both clicks really opened a dialog. Without this, the cancel case
    // would also pass if no dialog had appeared.
    EXPECT_EQ(platform::test::PendingFileDialogActions(), 0);
}

TEST_F(ReportOptionsEditorTest, TheOverlayButtonRunsTheChooser)
{
    CGasAdsReportOpt* pOptions = NewOptions();
    CROBaseEditor* pEditor = OpenBaseForm(kListOnlyForm, pOptions);
    bool bConfirm = false;
    // The chooser fills in two files even when it returns false. The first click thus shows that
    // the return value, not the filled list, decides whether the overlays are taken over.
    SetOverlayFileChooser([&](const std::vector<CStr>&, std::vector<CStr>& chosen) {
        chosen = {CStr(u"/a.SMP"), CStr(u"/b.SMP")};
        return bConfirm;
    });
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_OVERLAYS));
    EXPECT_FALSE(pEditor->IsModified());
    EXPECT_TRUE(pOptions->AreOverlaysEmpty());
    bConfirm = true;
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_OVERLAYS));
    EXPECT_TRUE(pEditor->IsModified());
    EXPECT_EQ(pOptions->GetOverlays().GetFile(1), CStr(u"/b.SMP"));
}

TEST_F(ReportOptionsEditorTest, AChosenFileIsTakenOverEachTimeAndMarksTheViewModified)
{
    // Written before the frame opens so that the file list can offer it. Its selection, caption
    // and setting 42 differ from the edited file's {104}, "Mine" and 11, so a load cannot be
    // mistaken for the old state.
    WriteOptionsFile("other.RPO", u"Other options", u"Theirs", {106, 103}, 42);
    CGasAdsReportOpt* pOptions = NewOptions();
    CContainer* pFrame = OpenFrame(pOptions);
    CGasAdsReportOptEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_FALSE(pEditor->IsModified());
    // The second pass chooses the same file again after the caption and setting were changed. It
    // fails if the editor skips a file because it was the last one loaded.
    for (int nTime = 0; nTime < 2; ++nTime) {
        SCOPED_TRACE(nTime);
        pOptions->SetCaption(CStr(u"changed"));
        TypeOf(*pOptions, 103)->m_nSetting = 5;
        // Looked up afresh in each pass, since a load changes the list and the entry may have
        // moved.
        const int nEntry = EntryOf(pEditor->GetFileList(), u"Other options");
        ASSERT_GE(nEntry, 0);
        ASSERT_TRUE(platform::test::ChooseListEntry(pEditor, IDC_RO_FILES, nEntry));
        platform::PumpMessages();
        EXPECT_EQ(pOptions->GetCaption(), CStr(u"Theirs"));
        EXPECT_EQ(pOptions->GetDescription(), CStr(u"Other options"));
        EXPECT_EQ(Selected(*pOptions), (std::vector<WORD>{106, 103}));
        EXPECT_EQ(TypeOf(*pOptions, 103)->m_nSetting, 42);
        EXPECT_TRUE(pEditor->IsModified());
        EXPECT_TRUE(pEditor->GetReportList()->IsChecked(2));
        EXPECT_EQ(Text(pEditor, IDC_RO_CAPTION), "Theirs");
        // The list shows the new description as its current entry.
        EXPECT_EQ(pEditor->GetFileList()->GetItemText(0), CStr(u"Other options"));
        EXPECT_EQ(PostsAbout("other.RPO"), 0);
        pEditor->SetModified(false);
    }
    // The own file keeps its kind and model attributes.
    EXPECT_EQ(pOptions->GetSubsetFile()->GetAttribute(2), CStr(u"ROpts"));
}

TEST_F(ReportOptionsEditorTest, AFileThatCannotBeReadPostsOneErrorAndChangesNothing)
{
    // Not a container file; a container file without options; options of a
    // record version this program does not read.
    halden::test::WriteFileText(Path("text.RPO"), "not a container file at all");
    {
        // A readable container file that holds a report type and no options. The inner scope ends
        // the object's life before the editor tries the file.
        STestReportTypeConfig config;
        CTestReportType lone(m_pManager.get(), SpecOf(Path("lone.RPO")), 4, config);
        ASSERT_NE(lone.SaveToFile(CFileSpec()), 0);
        lone.Flush();
    }
    WriteOptionsFile<CNewerOptions>("newer.RPO", u"Newer", u"Future", {106}, 99);
    CGasAdsReportOpt* pOptions = NewOptions();
    CContainer* pFrame = OpenFrame(pOptions);
    CGasAdsReportOptEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    const std::string before = Bytes(*pOptions);
    // The last name, missing.RPO, is never written, so an absent file is covered as well. Posts
    // are cleared for each name so that the count of one belongs to this load.
    for (const char* name : {"text.RPO", "lone.RPO", "newer.RPO", "missing.RPO"}) {
        SCOPED_TRACE(name);
        m_pLog->posts.clear();
        EXPECT_FALSE(pEditor->LoadOptionsFile(SpecOf(Path(name))));
        EXPECT_EQ(PostsAbout(name), 1);
        EXPECT_EQ(Bytes(*pOptions), before);
        EXPECT_EQ(Text(pEditor, IDC_RO_CAPTION), "Mine");
        EXPECT_FALSE(pEditor->IsModified());
        EXPECT_EQ(pEditor->GetFileList()->GetItemText(0), CStr(u"My options"));
    }
}

// ---- the gas-adsorption editor -----------------------------------------------------------------------

TEST_F(ReportOptionsEditorTest, TheSwitchEnablesTheDiameterWhichKeepsItsValueAndRange)
{
    CGasAdsReportOpt* pOptions = NewOptions();
    CContainer* pFrame = OpenFrame(pOptions);
    CGasAdsReportOptEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    ASSERT_NE(pEditor->GetTranspirationField(), nullptr);
    ASSERT_NE(pEditor->GetDiameterField(), nullptr);
    EXPECT_TRUE(Shown(pEditor, IDC_RO_TRANSPIRATION));
    EXPECT_TRUE(Shown(pEditor, IDC_RO_TUBE_DIAMETER));
    // The stored default appears even while the switch is off: the field is disabled, not emptied.
    EXPECT_EQ(Text(pEditor, IDC_RO_TUBE_DIAMETER), "9.53");
    EXPECT_FALSE(Enabled(pEditor, IDC_RO_TUBE_DIAMETER));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_TRANSPIRATION));
    platform::PumpMessages();
    EXPECT_EQ(pOptions->GetOptionWord(), 1);
    EXPECT_TRUE(Enabled(pEditor, IDC_RO_TUBE_DIAMETER));
    SaveShot(pFrame, "ReportOptionsForm11001.png");

    // Outside 1 to 12 the value is refused.
    auto typeDiameter = [&](const char16_t* text) {
        // Moving the focus to the report list is what commits the typed text. Without it the value
        // would still be pending when the checks run.
        pEditor->GetDlgItem(IDC_RO_TUBE_DIAMETER)->SetFocus();
        ASSERT_TRUE(platform::test::TypeText(pEditor, IDC_RO_TUBE_DIAMETER, text));
        pEditor->GetDlgItem(IDC_RO_REPORTS)->SetFocus();
        platform::PumpMessages();
    };
    // 0.5 lies below the range and 12.5 and 15 above it. In all three cases the stored 9.53 stays
    // and the field keeps its error.
    for (const char16_t* text : {u"0.5", u"12.5", u"15"}) {
        typeDiameter(text);
        EXPECT_DOUBLE_EQ(pOptions->GetTubeDiameter(), 9.53);
        EXPECT_TRUE(pEditor->GetDiameterField()->HasError());
    }
    // 6.35 is inside the range, so it also has to clear the error left by the refused 15.
    typeDiameter(u"6.35");
    EXPECT_FALSE(pEditor->GetDiameterField()->HasError());
    EXPECT_DOUBLE_EQ(pOptions->GetTubeDiameter(), 6.35);
    // Unchecking disables the diameter and keeps it.
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_TRANSPIRATION));
    platform::PumpMessages();
    EXPECT_EQ(pOptions->GetOptionWord(), 0);
    EXPECT_FALSE(Enabled(pEditor, IDC_RO_TUBE_DIAMETER));
    EXPECT_DOUBLE_EQ(pOptions->GetTubeDiameter(), 6.35);
    EXPECT_EQ(Text(pEditor, IDC_RO_TUBE_DIAMETER), "6.35");
    // A refresh rewrites the field values and must not enable the diameter as a side effect.
    pEditor->UpdateAllFields();
    EXPECT_FALSE(Enabled(pEditor, IDC_RO_TUBE_DIAMETER));
}

TEST_F(ReportOptionsEditorTest, WithoutCapability1041NeitherSwitchNorDiameterShowsOrPrints)
{
    UseCapabilities({});
    CGasAdsReportOpt* pOptions = NewOptions();
    // The switch is turned on in the options themselves, so a missing row in the export is due to
    // the missing capability and not to a cleared switch.
    pOptions->SetTranspirationCorrection(1);
    CContainer* pFrame = OpenFrame(pOptions);
    CGasAdsReportOptEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    for (UINT nID : {IDC_RO_TRANSPIRATION, IDC_RO_TUBE_DIAMETER, IDC_RO_TUBE_DIAMETER_LABEL,
                     IDC_RO_TUBE_DIAMETER_UNIT})
        EXPECT_FALSE(Shown(pEditor, nID)) << nID;
    EXPECT_TRUE(Shown(pEditor, IDC_RO_REPORTS));

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"p"));
    ASSERT_NE(pOptions->AddExportItems(&page, &model, nullptr, nullptr), nullptr);
    // The label is built from the string id and compared with every text of every column, so the
    // row is caught wherever the export might place it.
    const CStr label(IDS_TRANSPIRATION_ROW);
    for (std::size_t i = 0; i < model.GetColumns().GetCount(); ++i)
        for (const CStr& text : model.GetColumns().GetAt(i)->GetTexts())
            EXPECT_FALSE(text == label);
}

TEST_F(ReportOptionsEditorTest, TheImportedDistributionsButtonWaitsForItsEditor)
{
    CGasAdsReportOpt* pOptions = NewOptions();
    {
        CContainer* pFrame = OpenFrame(pOptions);
        CGasAdsReportOptEditor* pEditor = EditorOf(pFrame);
        ASSERT_NE(pEditor, nullptr);
        ASSERT_NE(pEditor->GetImportedButton(), nullptr);
        EXPECT_FALSE(Enabled(pEditor, IDC_RO_IMPORTED));
        // A writable state normally enables fields, but with no editor installed this button has
        // to stay off.
        NotifyState(pEditor, 0);
        EXPECT_FALSE(Enabled(pEditor, IDC_RO_IMPORTED));
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }
    std::vector<void*> parents;
    bool bChanged = false;
    // Installed before the second frame opens, which then shows the button enabled. The result of
    // the callback decides whether the view becomes modified: false on the first click, true on
    // the second.
    SetImportedDistributionsEditor([&](CReportOptionsSubset& options, void* pParent) {
        EXPECT_EQ(&options, pOptions);
        parents.push_back(pParent);
        return bChanged;
    });
    CContainer* pFrame = OpenFrame(pOptions);
    CGasAdsReportOptEditor* pEditor = EditorOf(pFrame);
    ASSERT_NE(pEditor, nullptr);
    EXPECT_TRUE(Enabled(pEditor, IDC_RO_IMPORTED));
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_IMPORTED));
    EXPECT_FALSE(pEditor->IsModified());
    bChanged = true;
    ASSERT_TRUE(platform::test::ClickControl(pEditor, IDC_RO_IMPORTED));
    EXPECT_TRUE(pEditor->IsModified());
    ASSERT_EQ(parents.size(), 2u);
    // The hook receives a void pointer, so the address must be that of the CWnd part of the
    // editor. With several base classes it can differ from the editor's own address, hence the
    // cast to CWnd first.
    EXPECT_EQ(parents[0], static_cast<void*>(static_cast<CWnd*>(pEditor)));
}

TEST_F(ReportOptionsEditorTest, EditAndTheEditorFrameOpenTheFormForAnEditablePartOnly)
{
    CGasAdsReportOpt* pShown = NewOptions();
    CContainer* pFrame = OpenEditorFrame(*pShown);
    ASSERT_NE(pFrame, nullptr);
    // The frame owns the part from here.
    (void)m_Options.back().release();
    // The released slot stays in m_Options as a null entry. The next NewOptions call adds behind
    // it, so back() is the new options again.
    ASSERT_NE(EditorOf(pFrame), nullptr);
    // The qualified call uses the version in CZVBaseView and bypasses any override.
    EXPECT_EQ(EditorOf(pFrame)->CZVBaseView::GetTemplateId(), CGasAdsReportOpt::kEditorFormId);
    pFrame->DestroyWindow();
    platform::PumpMessages();
    // Read, not held for writing: no frame.
    CGasAdsReportOpt* pRead = NewOptions("read.RPO", 3);
    // Mode 3 opens the file for reading, where the other tests use 4. No frame takes the part
    // over, so m_Options still owns it.
    EXPECT_EQ(OpenEditorFrame(*pRead), nullptr);
    // Without the registered editors the part builds no view.
    CGasAdsReportOpt* pOptions = NewOptions();
    // Done last, because the frame at the start of this test needs the registered editors.
    // Afterwards Edit returns 0 and the sub-editor is null, so callers must be ready for both.
    RemoveEditorRow(RecordEditors(CGasAdsReportOpt::kDataId));
    EXPECT_EQ(pOptions->Edit(nullptr), 0);
    EXPECT_EQ(pOptions->CreateNoviceSubEditor(nullptr, kSimpleCombo), nullptr);
}

// ---- the simple sample editor's combo -------------------------------------------------------------------

TEST_F(ReportOptionsEditorTest, TheSimpleEditorsComboTakesOverAFileOrChangesNothing)
{
    WriteOptionsFile("other.RPO", u"Other options", u"Theirs", {106}, 42);
    halden::test::WriteFileText(Path("broken.RPO"), "not a container file at all");
    CGasAdsReportOpt* pOptions = NewOptions();
    m_pHost = new CWnd();
    m_pHost->CreateEx(0, nullptr, u"Simple sample", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 200),
                      nullptr, 0);
    auto* pView = new CFormHost(m_pHost, kSimpleForm);
    // The options build the sub-editor on the host view, attached to the combo with this control
    // id. The cast gives null for another class as well as for a missing sub-editor.
    auto* pSub = dynamic_cast<CNoviceReportsSubEditor*>(pOptions->CreateNoviceSubEditor(pView, kSimpleCombo));
    ASSERT_NE(pSub, nullptr);
    platform::PumpMessages();
    CFileSelectComboField* pCombo = pSub->GetCombo();
    EXPECT_EQ(pCombo->GetItemText(0), CStr(u"My options"));
    EXPECT_GE(EntryOf(pCombo, u"Other options"), 0);
    SaveShot(m_pHost, "ReportOptionsSimpleCombo.png");

    const std::string before = Bytes(*pOptions);
    // The broken file is tried before the good one, so the unchanged bytes and clear modified flag
    // are compared with the freshly opened state.
    EXPECT_FALSE(pSub->LoadOptionsFile(SpecOf(Path("broken.RPO"))));
    EXPECT_EQ(PostsAbout("broken.RPO"), 1);
    EXPECT_EQ(Bytes(*pOptions), before);
    EXPECT_FALSE(pView->IsModified());

    // As in the full editor, the same file is chosen twice, with the caption changed in between,
    // to show that a repeated choice loads again.
    for (int nTime = 0; nTime < 2; ++nTime) {
        SCOPED_TRACE(nTime);
        pOptions->SetCaption(CStr(u"changed"));
        const int nEntry = EntryOf(pCombo, u"Other options");
        ASSERT_GE(nEntry, 0);
        ASSERT_TRUE(platform::test::ChooseListEntry(pView, kSimpleCombo, nEntry));
        platform::PumpMessages();
        EXPECT_EQ(pOptions->GetCaption(), CStr(u"Theirs"));
        EXPECT_EQ(Selected(*pOptions), (std::vector<WORD>{106}));
        // Type 103 is not selected in the chosen file, yet its setting 42 arrives: a load takes
        // over the settings of unselected types too.
        EXPECT_EQ(TypeOf(*pOptions, 103)->m_nSetting, 42);
        EXPECT_TRUE(pView->IsModified());
        EXPECT_EQ(pCombo->GetItemText(0), CStr(u"Other options"));
        pView->SetModified(false);
    }
    EXPECT_EQ(PostsAbout("other.RPO"), 0);
}

} // namespace
