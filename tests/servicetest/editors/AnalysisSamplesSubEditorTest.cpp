// The field group of a run's file list on host forms with and without the
// new buttons and the template combo: the enabling rule, the editors it
// follows (new file, save as, close without saving), the refused browse,
// the files it may and may not delete, message 1425, and a picture of a
// host with two entries, one open in a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "servicetest/RunListTestSupport.h"
#include "platform/ui/App.h"
#include "platform/ui/Frame.h"
#include "platform/ui/Message.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/WinConst.h"
#include "sample/GasAdsSample.h"
#include "servicetest/ScrSampleInfo.h"
#include "servicetest/ServiceTestSamplesData.h"
#include "servicetest/editors/AnalysisSamplesSubEditor.h"
#include "servicetest/editors/ContainerRunListFrames.h"
#include "support/MainWindow.h"
#include "support/Screenshot.h"
#include "ui/Container.h"
#include "ui/FrameServices.h"
#include "ui/ZVButtonField.h"
#include "ui/Editor.h"
#include "ui/ZVFormView.h"
#include "ui/ZVTextEditField.h"

using namespace runlist;

namespace {

using halden::test::SaveShot;

// Runs the field group on real windows, with the entry list, the group and the sample frames
// working on the same state. Build creates a host form and then the group over m_pList; Click
// presses a control, which may open a frame that the list records as the entry's editor;
// CloseFrame ends it and the entry takes or keeps its file. Control numbers are a base plus the
// entry: 550 New, 600 browse, 650 open, 700 clear, 750 path, 800 identifier, so 651 opens entry 1.
// Messages are pumped after each step so that queued work is done before the checks.
constexpr UINT kPortsForm = 39501;
// The host without New buttons and without a template combo; it has the controls of one entry.
constexpr UINT kTestForm = 39502;

constexpr UINT kSamplePage = 39301;   // a page with one text field, 1101

// A sample whose frame has one page: its description in field 1101.
class CEditableSample : public CGasAdsSample {
public:
    CEditableSample(const CFileSpec& spec, LONG mode) : CGasAdsSample(GetFileManager(), spec, mode) {}
    WORD Edit(CContainer* pContainer) override
    {
        auto* pEditor = new CZVIEditor(kSamplePage, pContainer, this, GetHub(), &m_Spec);
        pEditor->SnapshotObject();
        m_strName = GetDescription();
        // The field is given the address of m_strName, which is a member so that it is still there
        // when Edit has returned.
        pEditor->AddField(new CZVTextEditField(1101, &m_strName, 40));
        pEditor->AttachFields();
        return 1;
    }
    WORD SimpleEdit(CContainer* pContainer) override { return Edit(pContainer); }
    // Has the signature that RegisterObjectFactory expects, so files of code 300 open as this
    // class and their frames get a page.
    static std::unique_ptr<CCoordSubset> Create(const CFileSpec& spec, LONG mode)
    {
        return std::make_unique<CEditableSample>(spec, mode);
    }

private:
    // Initialised after the base class, so GetFileSpec already answers the name passed to the
    // constructor.
    CFileSpec m_Spec = GetFileSpec();
    CStr m_strName;
};

// The main window: counts message 1425.
class CMainDouble : public CMDIFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == CAnalysisSamplesSubEditor::WM_RUN_FILES_CHANGED)
            ++nFilesChanged;
        // The message is counted and still passed on, so the window behaves as it would without
        // the counter.
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
    int nFilesChanged = 0;
};

// The main frame's list of open frames and its new-file command.
class CFrameServicesDouble : public CFrameServices {
public:
    void AddOpenFrame(CContainer* p) override { open.push_back(p); }
    void RemoveOpenFrame(CContainer* p) override { std::erase(open, p); }
    // Answers the first open frame whose object has this file, and null if there is none. Frames
    // without an object are passed over.
    CContainer* FindOpenFrame(const CFileSpec& path) override
    {
        for (CContainer* p : open)
            if (p->GetObject() && p->GetObject()->GetFileSpec() == path)
                return p;
        return nullptr;
    }
    CContainer* NewFileFrame(WORD nDataCode) override
    {
        // Noted before anything can fail, so a test can read which kind was asked for even when no
        // frame is made.
        newCodes.push_back(nDataCode);
        // An empty newFile means that the command gives no frame, as if the user had backed out.
        if (newFile.IsEmpty())
            return nullptr;
        auto* pSample = new CEditableSample(newFile, CSampleBase::MODE_EDIT);
        // With true the frame owns the sample; nothing is on disk until the sample is saved.
        auto* pFrame = new CContainer(pSample, true);
        if (!pFrame->Create(CRect(40, 40, 520, 380)))
            return nullptr;
        pFrame->SetNewFile(true);
        return pFrame;
    }
    // Plain pointers that own nothing; frames enter and leave through the two methods above.
    std::vector<CContainer*> open;
    CFileSpec newFile;
    std::vector<WORD> newCodes;   // the data codes New asked for
};

class CHost : public CZVFormView {
public:
    CHost(CWnd* pParent, UINT nTemplate) : CZVFormView(pParent, nTemplate) {}
};

// Another listener of a frame's close notification.
struct SCloseListener {
    int OnClose(zEvent*)
    {
        ++nHeard;
        return 0;
    }
    int nHeard = 0;
};

class SubEditorTest : public CRunListTest {
protected:
    void SetUp() override
    {
        platform::EnsureWindowSystem();
        std::setlocale(LC_ALL, "C");
        CRunListTest::SetUp();
        // Samples of code 300 open in frames with a page.
        ClearObjectFactory();
        // Has to follow ClearObjectFactory, which would otherwise remove this registration too.
        RegisterObjectFactory(300, &CEditableSample::Create, 4);
        RegisterSampleFactories();
        // The frames as the start-up installs them.
        InstallContainerRunListFrames();
        m_pMain = m_Main.Open<CMainDouble>({900, 600});
        ASSERT_NE(m_pMain, nullptr);
        // Only the address is handed over, so TearDown has to set it back to null before the
        // fixture's members go.
        SetFrameServices(&m_Services);
        platform::PumpMessages();
    }
    void TearDown() override
    {
        if (m_pHost && ::IsWindow(m_pHost->GetSafeHwnd()))
            m_pHost->DestroyWindow();
        m_pHost = nullptr;
        m_pList.reset();
        // Works on a copy, because a frame that is destroyed may take itself out of open through
        // RemoveOpenFrame, and that would break a loop over the original.
        for (CContainer* p : std::vector<CContainer*>(m_Services.open))
            if (::IsWindow(p->GetSafeHwnd()))
                p->DestroyWindow();
        platform::PumpMessages();
        m_Main.Close();
        SetFrameServices(nullptr);
        SetRunListFrames(nullptr);
        platform::test::ClearShownMessageBoxes();
        CRunListTest::TearDown();
    }

    // A host form on the main window with the field group over the list.
    template <class Group = CAnalysisSamplesSubEditor>
    Group* Build(UINT nTemplate, std::shared_ptr<CAnalysisSamplesData> pList)
    {
        // The fixture shares the list with the group, so a test can look at the entries directly
        // after a click.
        m_pList = std::move(pList);
        m_pHost = new CHost(m_pMain, nTemplate);
        m_pHost->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 720, 260), m_pMain, nTemplate);
        // Comes after Create, because the group makes fields only for controls that the host
        // window already has.
        auto* pGroup = new Group(m_pHost, m_pList, false, 0);
        platform::PumpMessages();
        return pGroup;
    }
    // Three entries for files of code 300, the code CEditableSample is registered under.
    std::shared_ptr<CAnalysisSamplesData> Ports() { return std::make_shared<CAnalysisSamplesData>(300, 3, 1, 0x48); }
    bool Enabled(UINT nId) const
    {
        CWnd* pControl = m_pHost->GetDlgItem(static_cast<int>(nId));
        // A control that does not exist also counts as disabled. A check that expects false
        // therefore does not prove that the control is there.
        return pControl && pControl->IsWindowEnabled();
    }
    // Answers whether the click could be made, not what it led to; the effect has to be checked on
    // the list or the group.
    bool Click(UINT nId)
    {
        const bool bClicked = platform::test::ClickControl(m_pHost, static_cast<int>(nId));
        platform::PumpMessages();
        return bClicked;
    }
    // A frame that owns a sample of the file.
    CContainer* OpenFrame(const std::string& name)
    {
        // The frame owns its sample here, unlike a frame opened from an entry, where the list
        // keeps the object.
        auto* pFrame = new CContainer(new CEditableSample(Spec(name), CSampleBase::MODE_EDIT), true);
        if (!pFrame->Create(CRect(60, 60, 560, 400)))
            return nullptr;
        platform::PumpMessages();
        return pFrame;
    }
    void CloseFrame(CContainer* pFrame)
    {
        // Goes through the close message as a user's close does, with the question about saving,
        // where DestroyWindow in TearDown skips it. The pointer should not be used after this
        // call.
        pFrame->SendMessage(WM_CLOSE, 0, 0);
        platform::PumpMessages();
    }

    CWinApp m_App;
    // Built from m_App, so it has to be declared after it.
    halden::test::CMainWindow m_Main{m_App};
    CMainDouble* m_pMain = nullptr;
    CFrameServicesDouble m_Services;
    CHost* m_pHost = nullptr;
    std::shared_ptr<CAnalysisSamplesData> m_pList;
};

TEST_F(SubEditorTest, FieldsExistOnlyForTheHostsControls)
{
    CAnalysisSamplesSubEditor* pPorts = Build(kPortsForm, Ports());
    // For i = 2 the numbers are 552, 602, 652, 702, 752 and 802, the last ones the form has to
    // offer for three entries.
    for (UINT i = 0; i < 3; ++i)
        for (UINT id : {550u, 600u, 650u, 700u, 750u, 800u})
            EXPECT_NE(pPorts->FindField(id + i), nullptr) << id + i;
    EXPECT_NE(pPorts->GetTemplateCombo(), nullptr);
    // The first host goes before the second is built, because Build overwrites m_pHost.
    m_pHost->DestroyWindow();
    platform::PumpMessages();

    CAnalysisSamplesSubEditor* pTest = Build(kTestForm, std::make_shared<CAnalysisSamplesData>(300, 1, 1, 8));
    EXPECT_EQ(pTest->FindField(550), nullptr);
    EXPECT_EQ(pTest->GetTemplateCombo(), nullptr);
    for (UINT id : {600u, 650u, 700u, 750u, 800u})
        EXPECT_NE(pTest->FindField(id), nullptr) << id;
}

TEST_F(SubEditorTest, EnablingRuleFollowsTheObjectAndTheEditor)
{
    CAnalysisSamplesSubEditor* pGroup = Build(kPortsForm, Ports());
    // One row for each mix of object and editor. An empty entry offers New and browse; a filled
    // one offers everything; an editor without an object, which is a new file not yet taken in,
    // locks it all; with both, only open stays, to get back to the frame.
    struct SCase {
        bool bObject;
        bool bEditor;
        bool ident, bNew, browse, open, clear;
    };
    const SCase cases[] = {
        {false, false, false, true, true, false, false},
        {true, false, true, true, true, true, true},
        {false, true, false, false, false, false, false},
        {true, true, false, false, false, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bObject) + std::to_string(c.bEditor));
        // The two flags are passed in directly while the list stays empty, so the result shows the
        // rule alone and not the state of the entry.
        pGroup->UpdateEntryControls(1, c.bObject, c.bEditor);
        EXPECT_EQ(Enabled(801), c.ident);
        EXPECT_EQ(Enabled(551), c.bNew);
        EXPECT_EQ(Enabled(601), c.browse);
        EXPECT_EQ(Enabled(651), c.open);
        EXPECT_EQ(Enabled(701), c.bObject && !c.bEditor);
        EXPECT_FALSE(Enabled(751));   // the path is display only
    }
}

TEST_F(SubEditorTest, NewFileEntersTheEntryOnlyOnceSavedAndClosed)
{
    CAnalysisSamplesSubEditor* pGroup = Build(kPortsForm, Ports());
    // Gives the New command of the services double a file to make a frame for.
    m_Services.newFile = Spec("NEW1.SMP");
    ASSERT_TRUE(Click(550));
    CContainer* pFrame = m_pList->GetEntryEditor(0);
    ASSERT_NE(pFrame, nullptr);
    // A new file passes through three stages: expected while its frame is open, replacement once
    // it is saved, and the entry's own file after the close. Until then the list must not show it,
    // or a run could start with a file that does not exist yet.
    EXPECT_EQ(pGroup->GetExpectedFile(0), Spec("NEW1.SMP"));
    EXPECT_TRUE(m_pList->GetEntryFile(0).IsEmpty());
    EXPECT_EQ(m_pList->GetSampleEntry(0), nullptr);
    // With a frame at work on the entry, a second New or a browse would leave two files competing
    // for it.
    EXPECT_FALSE(Enabled(550));
    EXPECT_FALSE(Enabled(600));

    // Saved: the entry waits for the close.
    ASSERT_NE(pFrame->GetObject()->SaveToFile(CFileSpec()), 0);
    EXPECT_EQ(pGroup->GetReplacementFile(0), Spec("NEW1.SMP"));
    EXPECT_TRUE(m_pList->GetEntryFile(0).IsEmpty());
    const int nBefore = m_pMain->nFilesChanged;
    CloseFrame(pFrame);
    EXPECT_EQ(m_pList->GetEntryFile(0), Spec("NEW1.SMP"));
    ASSERT_NE(m_pList->GetSampleEntry(0), nullptr);
    EXPECT_EQ(m_pList->GetEntryEditor(0), nullptr);
    // The replacement has been used up. If it stayed, a later close could bring the old name back
    // into the entry.
    EXPECT_TRUE(pGroup->GetReplacementFile(0).IsEmpty());
    EXPECT_EQ(smpfile::U(pGroup->GetPathText(0)), smpfile::U(Spec("NEW1.SMP").GetCompactPath(54)));
    // Only a rise is asked for, since saving and closing may each report a change.
    EXPECT_GT(m_pMain->nFilesChanged, nBefore);
    EXPECT_TRUE(Enabled(650));
    EXPECT_TRUE(Enabled(700));

    // A new file closed without saving leaves the entry empty.
    m_Services.newFile = Spec("NEW2.SMP");
    ASSERT_TRUE(Click(551));
    CContainer* pSecond = m_pList->GetEntryEditor(1);
    ASSERT_NE(pSecond, nullptr);
    // Two answers are queued so that a second question would be declined as well.
    m_pLog->answers = {LOG_ANSWER_NO, LOG_ANSWER_NO};   // do not save
    CloseFrame(pSecond);
    EXPECT_EQ(m_pList->GetEntryEditor(1), nullptr);
    EXPECT_TRUE(m_pList->GetEntryFile(1).IsEmpty());
    // The name was only planned: declining to save leaves no file behind and the entry can be
    // filled again.
    EXPECT_FALSE(fs::exists(Path("NEW2.SMP")));
}

// New makes a file of the kind the entries hold: a sample for the ports of
// an analysis; for a service test's list, whose data code is the wizard's
// record code (1055, which no file object answers), a service-test file of
// the unit's kind.
TEST_F(SubEditorTest, NewMakesAFileOfTheKindTheEntriesHold)
{
    // The expected code comes from what the entries hold. For service tests the unit's kind
    // decides, 1050 for kind 0 and 1620 for kind 1, and the list's own code makes no difference:
    // 1055 and 1058 both give 1620 on kind 1.
    struct SCase {
        const char* pszList;
        std::shared_ptr<CAnalysisSamplesData> pList;
        WORD nExpected;
    };
    const SCase cases[] = {
        {"analysis ports", Ports(), 300},
        {"analyzer service test", std::make_shared<CServiceTestSamplesData>(1055, 0), 1050},
        {"degas-unit service test", std::make_shared<CServiceTestSamplesData>(1055, 1), 1620},
        {"degas-unit user diagnostic", std::make_shared<CServiceTestSamplesData>(1058, 1), 1620},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszList);
        Build(kPortsForm, c.pList);
        // newFile stays empty in this test, so New asks for its code and gets no frame to clean
        // up. Clearing the codes keeps the passes apart.
        m_Services.newCodes.clear();
        ASSERT_TRUE(Click(550));
        EXPECT_EQ(m_Services.newCodes, std::vector<WORD>{c.nExpected});
        m_pHost->DestroyWindow();
        m_pHost = nullptr;
        platform::PumpMessages();
    }
}

TEST_F(SubEditorTest, SavedUnderAnotherNameTheEntryFollowsTheNewFileOnClose)
{
    MakeSample("a.SMP", "first");
    auto pList = Ports();
    // The entry is filled before the group exists, so the group has to pick up what the list
    // already holds.
    ASSERT_TRUE(pList->SetEntryFile(0, Spec("a.SMP"), true, true));
    CAnalysisSamplesSubEditor* pGroup = Build(kPortsForm, pList);
    ASSERT_TRUE(Click(650));
    CContainer* pFrame = m_pList->GetEntryEditor(0);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_FALSE(Enabled(700));
    EXPECT_FALSE(pFrame->OwnsObject());   // the list keeps the object

    // Saved through the list's entry while the frame is open; the object is the one the frame
    // shows, so the group learns the new name and keeps it until the close.
    ASSERT_NE(m_pList->GetSampleEntry(0)->SaveToFile(Spec("b.SMP")), 0);
    EXPECT_EQ(pGroup->GetReplacementFile(0), Spec("b.SMP"));
    CloseFrame(pFrame);
    EXPECT_EQ(m_pList->GetEntryFile(0), Spec("b.SMP"));
    EXPECT_EQ(m_pList->GetEntryEditor(0), nullptr);
    // The close drops the editor but not the object, because the list and not the frame owned it.
    ASSERT_NE(m_pList->GetSampleEntry(0), nullptr);
    EXPECT_TRUE(fs::exists(Path("a.SMP")));   // the old file stays
    EXPECT_TRUE(Enabled(700));
}

TEST_F(SubEditorTest, ClosedWithoutSavingTheEntryKeepsItsFileAndForgetsTheEditor)
{
    MakeSample("a.SMP", "first");
    auto pList = Ports();
    ASSERT_TRUE(pList->SetEntryFile(2, Spec("a.SMP"), true, true));
    Build(kPortsForm, pList);
    // Uses entry 2, so a mix-up of control number and entry index would show: 652 - 650 = 2.
    ASSERT_TRUE(Click(652));
    CContainer* pFrame = m_pList->GetEntryEditor(2);
    ASSERT_NE(pFrame, nullptr);
    // Holding the object makes the later comparison a true identity check: the entry must keep
    // this very object and not load the file again.
    const auto pObject = m_pList->GetSampleEntry(2);
    CloseFrame(pFrame);
    EXPECT_EQ(m_pList->GetEntryEditor(2), nullptr);
    EXPECT_EQ(m_pList->GetEntryFile(2), Spec("a.SMP"));
    EXPECT_EQ(m_pList->GetSampleEntry(2), pObject);
    // The identifier was locked while the frame was open and can be typed in again once the editor
    // is forgotten.
    EXPECT_TRUE(Enabled(802));
}

// When a port's frame closes, or the port takes the file its frame saved,
// that port is shown again and the other ports keep what the user typed in
// their fields.
TEST_F(SubEditorTest, AnEntrysFrameEndingLeavesWhatWasTypedForAnotherEntry)
{
    // The three ways a frame can end each reach the entry along a different path, and each path
    // refreshes port 1's controls.
    enum EEnd { OPENED_CLOSED, OPENED_SAVED_ELSEWHERE_CLOSED, NEW_SAVED_CLOSED };
    struct SCase {
        const char* pszWhat;
        EEnd end;
        const char* pszFollowed;   // the file port 1 holds at the end
    };
    const SCase cases[] = {
        {"opened, closed", OPENED_CLOSED, "a.SMP"},
        {"opened, saved under another name, closed", OPENED_SAVED_ELSEWHERE_CLOSED, "a-copy.SMP"},
        {"new, saved (its save notification), closed", NEW_SAVED_CLOSED, "NEW1.SMP"},
    };
    MakeSample("a.SMP", "port one");
    MakeSample("b.SMP", "port two");
    const std::u16string typed = u"typed for port two";
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        auto pList = Ports();
        ASSERT_TRUE(pList->SetEntryFile(0, Spec("a.SMP"), true, true));
        ASSERT_TRUE(pList->SetEntryFile(1, Spec("b.SMP"), true, true));
        CAnalysisSamplesSubEditor* pGroup = Build(kPortsForm, pList);
        ASSERT_TRUE(platform::test::TypeText(m_pHost, 801, typed));
        // Moving the focus away makes field 801 hand its text to the group. The check below makes
        // sure of that before the frame is opened.
        m_pHost->GetDlgItem(800)->SetFocus();
        platform::PumpMessages();
        ASSERT_EQ(smpfile::U(pGroup->GetIdentifierText(1)), CStr(typed).ToUtf8());   // the field took it

        // Used only by the case that clicks New; the other two open the file already in the entry.
        m_Services.newFile = Spec(c.pszFollowed);
        ASSERT_TRUE(Click(c.end == NEW_SAVED_CLOSED ? 550 : 650));
        CContainer* pFrame = m_pList->GetEntryEditor(0);
        ASSERT_NE(pFrame, nullptr);
        if (c.end == OPENED_SAVED_ELSEWHERE_CLOSED) {
            ASSERT_NE(m_pList->GetSampleEntry(0)->SaveToFile(Spec(c.pszFollowed)), 0);
        }
        if (c.end == NEW_SAVED_CLOSED) {
            ASSERT_NE(pFrame->GetObject()->SaveToFile(CFileSpec()), 0);
            // With the save notification the entry takes the file at once. In the earlier test,
            // which saves without notifying, the entry stays empty until the close.
            pFrame->NotifySaved();
            platform::PumpMessages();
            EXPECT_EQ(m_pList->GetEntryFile(0), Spec(c.pszFollowed)) << "once saved";
            EXPECT_EQ(m_pHost->GetDlgItem(801)->GetWindowText(), typed) << "once saved";
        }
        CloseFrame(pFrame);
        EXPECT_EQ(m_pList->GetEntryFile(0), Spec(c.pszFollowed));
        EXPECT_EQ(smpfile::U(pGroup->GetPathText(0)), smpfile::U(Spec(c.pszFollowed).GetCompactPath(54)));
        // The window's text and the group's value are checked separately, since a refresh could
        // overwrite either one and leave the other.
        EXPECT_EQ(m_pHost->GetDlgItem(801)->GetWindowText(), typed);
        EXPECT_EQ(smpfile::U(pGroup->GetIdentifierText(1)), CStr(typed).ToUtf8());
        m_pHost->DestroyWindow();
        m_pHost = nullptr;
        // Drops the list with its samples so that the next case starts from a.SMP with no object
        // left from this one.
        m_pList.reset();
        platform::PumpMessages();
    }
}

TEST_F(SubEditorTest, FileOpenInAFrameIsSharedAndOtherListenersStillHearItsClose)
{
    MakeSample("a.SMP", "open elsewhere");
    CContainer* pFrame = OpenFrame("a.SMP");
    ASSERT_NE(pFrame, nullptr);
    SCloseListener other;
    pFrame->AddHandler<EVT_LIFECYCLE>(&other, &SCloseListener::OnClose, 16);
    // The same listener is registered under two numbers, which makes the count at the end
    // meaningful: one close must be heard once in all.
    pFrame->AddHandler<EVT_LIFECYCLE>(&other, &SCloseListener::OnClose, 1426);
    auto pList = Ports();
    Build(kPortsForm, pList);
    // The file is already open, so the entry takes the frame's own object instead of loading a
    // second copy, and ownership moves from the frame to the list.
    ASSERT_TRUE(m_pList->SetEntryFile(0, Spec("a.SMP"), true, true));
    EXPECT_EQ(m_pList->GetEntryEditor(0), pFrame);
    EXPECT_EQ(m_pList->GetSampleEntry(0).get(), static_cast<CSampleBase*>(pFrame->GetObject()));
    EXPECT_FALSE(pFrame->OwnsObject());

    // Letting go of the entry hands ownership back to the frame. Otherwise the open frame would be
    // left with an object that nobody keeps alive.
    m_pList->ReleaseEntry(0);
    EXPECT_TRUE(pFrame->OwnsObject());
    EXPECT_NE(pFrame->GetOwningHandle(), nullptr);
    EXPECT_EQ(m_pList->GetEntryEditor(0), nullptr);
    // The group has stopped following this frame by now, and removing its handlers must not have
    // removed those of others.
    CloseFrame(pFrame);
    EXPECT_EQ(other.nHeard, 1);
    EXPECT_TRUE(fs::exists(Path("a.SMP")));
}

TEST_F(SubEditorTest, BrowsingAFileAnotherEntryHoldsIsRefused)
{
    MakeSample("a.SMP", "first");
    MakeSample("b.SMP", "second");
    // Declared after SetUp installed the container frames, so from here on this double answers for
    // them.
    CFramesDouble chooser;   // no frames; the chooser answers
    auto pList = Ports();
    ASSERT_TRUE(pList->SetEntryFile(0, Spec("a.SMP"), true, true));
    pList->ClearAssigned(0);
    Build(kPortsForm, pList);
    ASSERT_TRUE(pList->SetEntryFile(1, Spec("b.SMP"), true, true));
    chooser.m_Chosen = {Spec("a.SMP")};
    // Clears earlier messages, so that the error below can only come from the browse.
    ClearPosts();
    const int nBefore = m_pMain->nFilesChanged;
    ASSERT_TRUE(Click(601));
    // The refusal names the file already in use, and both entries stay as they were: the same file
    // may not stand in two entries.
    EXPECT_EQ(Errors(), std::vector<std::string>{Text(4988, CStr(u"a.SMP"))});
    EXPECT_EQ(m_pList->GetEntryFile(1), Spec("b.SMP"));
    EXPECT_EQ(m_pList->GetEntryFile(0), Spec("a.SMP"));
    EXPECT_EQ(m_pMain->nFilesChanged, nBefore + 1);   // the browse itself ended
}

TEST_F(SubEditorTest, ClearDeletesOnlyFilesTheGroupMadeFromATemplate)
{
    MakeSample("mine.SMP", "browsed by the user");
    CFramesDouble chooser;
    CAnalysisSamplesSubEditor* pGroup = Build(kPortsForm, Ports());
    chooser.m_Chosen = {Spec("mine.SMP")};
    ASSERT_TRUE(Click(600));
    ASSERT_EQ(m_pList->GetEntryFile(0), Spec("mine.SMP"));
    // Taken from the sample's description, which shows that the chosen file was loaded and not
    // just its name noted.
    EXPECT_EQ(smpfile::U(pGroup->GetIdentifierText(0)), "browsed by the user");

    // Cleared: a browsed file survives, with the template combo present.
    ASSERT_NE(pGroup->GetTemplateCombo(), nullptr);
    const int nBefore = m_pMain->nFilesChanged;
    ASSERT_TRUE(Click(700));
    EXPECT_TRUE(m_pList->GetEntryFile(0).IsEmpty());
    EXPECT_TRUE(fs::exists(Path("mine.SMP")));
    EXPECT_EQ(m_pMain->nFilesChanged, nBefore + 1);

    // Without the group's own making, a file is never deleted.
    ASSERT_TRUE(m_pList->SetEntryFile(1, Spec("made.SMP"), false, false));
    EXPECT_FALSE(pGroup->IsTemplateMade(Spec("made.SMP")));
    // The entry was filled through the list and not through the group, so the controls have to be
    // brought up to date before 701 can be clicked.
    pGroup->UpdateAll();
    ASSERT_TRUE(Click(701));
    EXPECT_TRUE(fs::exists(Path("made.SMP")));
}

// Names the template's files T1.SMP, T2.SMP ... in the test's folder.
class CNamingGroup : public CAnalysisSamplesSubEditor {
public:
    using CAnalysisSamplesSubEditor::CAnalysisSamplesSubEditor;
    // Starts from the template's path to stay in its folder, then replaces base name and
    // extension. The counter only goes up, so a name is not used twice by one group: the first
    // template gives T1 to T3, the next starts at T4.
    void MakeNewFileName(CFileSpec& file, const CFileSpec& templateFile) override
    {
        file = templateFile;
        file.SetBaseName(CStr::FromUtf8("T" + std::to_string(++m_nNext)));
        file.SetExtension(CStr(u".SMP"));
    }
    int m_nNext = 0;
};

TEST_F(SubEditorTest, TemplateRecreatesTheEntriesAndDeletesOnlyItsOwnFiles)
{
    MakeSample("template.SMP", "from the template");
    MakeSample("mine.SMP", "the user's");
    auto pList = Ports();
    // A user's file sits in the last entry before the template is applied, to show that it is
    // replaced in the entry but left on disk.
    ASSERT_TRUE(pList->SetEntryFile(2, Spec("mine.SMP"), true, true));
    auto* pGroup = Build<CNamingGroup>(kPortsForm, pList);
    const int nBefore = m_pMain->nFilesChanged;
    pGroup->ApplyTemplate(Spec("template.SMP"));
    platform::PumpMessages();
    // All three entries change, yet the main window is told once.
    EXPECT_EQ(m_pMain->nFilesChanged, nBefore + 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CFileSpec made = Spec("T" + std::to_string(i + 1) + ".SMP");
        EXPECT_EQ(m_pList->GetEntryFile(i), made);
        EXPECT_TRUE(pGroup->IsTemplateMade(made));
        EXPECT_TRUE(fs::exists(Path("T" + std::to_string(i + 1) + ".SMP")));
    }
    EXPECT_TRUE(fs::exists(Path("mine.SMP")));   // the user's file was only let go of
    // Existing is not enough: the description shows that the template was not written over the
    // user's file.
    EXPECT_EQ(smpfile::U(Open("mine.SMP")->GetDescription()), "the user's");

    // Clearing a template-made entry deletes its file.
    ASSERT_TRUE(Click(700));
    EXPECT_FALSE(fs::exists(Path("T1.SMP")));
    EXPECT_TRUE(m_pList->GetEntryFile(0).IsEmpty());
    // Choosing the template again replaces the group's own files.
    pGroup->ApplyTemplate(Spec("template.SMP"));
    EXPECT_FALSE(fs::exists(Path("T2.SMP")));
    EXPECT_FALSE(fs::exists(Path("T3.SMP")));
    // T1 went with the clear and T2 and T3 with the second template, so entry 0 gets the next
    // unused name.
    EXPECT_EQ(m_pList->GetEntryFile(0), Spec("T4.SMP"));
    // The template is only a source and must outlast the deletion of the files made from it.
    EXPECT_TRUE(fs::exists(Path("template.SMP")));
    EXPECT_TRUE(fs::exists(Path("mine.SMP")));
}

TEST_F(SubEditorTest, ServiceTestHostShowsTheTestsInformation)
{
    MakeSample("t.SMP", "weekly leak check");
    CFramesDouble chooser;
    // A one-entry list of plain samples is enough here, since the host's form and not the list's
    // class decides which fields there are.
    CAnalysisSamplesSubEditor* pGroup = Build(kTestForm, std::make_shared<CAnalysisSamplesData>(300, 1, 1, 8));
    chooser.m_Chosen = {Spec("t.SMP")};
    ASSERT_TRUE(Click(600));
    EXPECT_EQ(m_pList->GetEntryFile(0), Spec("t.SMP"));
    // Control 1117 is filled from the chosen file's description without a click of its own.
    EXPECT_EQ(smpfile::U(CStr(m_pHost->GetDlgItemText(1117))), "weekly leak check");
    // Clearing never deletes without the template combo.
    ASSERT_TRUE(Click(700));
    EXPECT_TRUE(fs::exists(Path("t.SMP")));
    (void)pGroup;
}

TEST_F(SubEditorTest, ScreenshotOfTwoEntriesOneOpenInAFrame)
{
    MakeSample("PORT-A.SMP", "alumina 12");
    MakeSample("PORT-B.SMP", "silica gel");
    auto pList = Ports();
    ASSERT_TRUE(pList->SetEntryFile(0, Spec("PORT-A.SMP"), true, true));
    ASSERT_TRUE(pList->SetEntryFile(1, Spec("PORT-B.SMP"), true, true));
    Build(kPortsForm, pList);
    // Opens entry 1 only, so the picture shows one entry locked by its frame beside one that is
    // free.
    ASSERT_TRUE(Click(651));
    ASSERT_NE(m_pList->GetEntryEditor(1), nullptr);
    EXPECT_FALSE(Enabled(701));
    EXPECT_TRUE(Enabled(700));
    m_pHost->ShowWindow(SW_SHOW);
    // Lets the window finish drawing before its picture is taken.
    platform::PumpMessages();
    SaveShot(m_pHost, "RunListTwoEntries.png");
}

} // namespace
