// The file frame: pages and tabs, the Save button under modified marks and
// field errors, child frames that roll their state up, saving in place and
// under a new name, the close prompt, the hub's close requests, titles that
// fit, and the report of a sample file.
#include "FileFrameTestSupport.h"

#include <sys/stat.h>

#include "core/Format.h"
#include "platform/ui/TestHooks.h"
#include "storage/BaseRequest.h"
#include "ui/SaveAsMessageBox.h"
#include "ui/TabPanel.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVComboBoxField.h"

using namespace frametest;
using halden::test::ReadFileBytes;

namespace {

// Records what the frame tells its observers.
class CRecordingObserver : public CContainer::CObserver {
public:
    void OnContainerClosing(CContainer*) override { ++nClosing; }
    void OnContainerSaved(CContainer*) override { ++nSaved; }
    int nClosing = 0;
    int nSaved = 0;
};

class ContainerTest : public FileFrameTest {
protected:
    bool IsOpen(CContainer* pFrame) const
    {
        const auto& children = m_pMain->GetMDIChildren();
        return std::find(children.begin(), children.end(), static_cast<CMDIChildWnd*>(pFrame)) != children.end();
    }
    static bool SaveEnabled(CContainer* pFrame) { return pFrame->GetSaveButton()->IsEnabled(); }
    static void SetError(CFrameEditor* pEditor, bool bError)
    {
        pEditor->NameField()->SetError(!bError, bError ? 1 : 0, true);
    }
};

// A frame on the full editor: the user type 1 chooses it.
CContainer* OpenFullEditor(FileFrameTest& test, CFramePart* pPart)
{
    (void)test;
    auto* pFrame = new CContainer(pPart, true);
    // The full editor is entry 1; the frame starts on the basic editor
    // without a file subsystem, so the test selects it once the frame is
    // there.
    if (!pFrame->Create(CRect(10, 10, 520, 380)))
        return nullptr;
    pFrame->SelectEntry(1);
    platform::PumpMessages();
    return pFrame;
}

// A frame that would open partly outside the main window (here: placed
// near its bottom right corner) is moved so that it lies whole inside the
// client area, at its own size.
TEST_F(ContainerTest, AFrameOpensWholeInsideTheMainWindow)
{
    CContainer* pReference = OpenFrame(NewPart(Path("reference.smp")));
    ASSERT_NE(pReference, nullptr);
    CRect reference;
    pReference->GetWindowRect(&reference);
    CContainer* pFrame = OpenFrame(NewPart(Path("inside.smp")), CRect(900, 650, 1390, 1000));
    ASSERT_NE(pFrame, nullptr);
    platform::PumpMessages();
    CRect area;
    m_pMain->GetMDIClient()->GetClientRect(&area);
    CRect r;
    pFrame->GetWindowRect(&r);
    m_pMain->GetMDIClient()->ScreenToClient(&r);
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, area.right);
    EXPECT_LE(r.bottom, area.bottom);
    EXPECT_EQ(r.Size(), reference.Size());
    EXPECT_GT(r.left + r.Width(), area.right - 10) << "moved only as far as needed";
}

TEST_F(ContainerTest, ANewFileOpensModified)
{
    CContainer* pFrame = OpenFrame(NewPart(Path("new.smp")));
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsModified());
    EXPECT_TRUE(SaveEnabled(pFrame));
    EXPECT_EQ(m_Services.open, std::vector<CContainer*>{pFrame});

    WriteFile(Path("old.smp"), kSampleCode, 3);
    CContainer* pOld = OpenFrame(NewPart(Path("old.smp")));
    ASSERT_NE(pOld, nullptr);
    EXPECT_FALSE(pOld->IsModified());
    EXPECT_FALSE(SaveEnabled(pOld));
}

TEST_F(ContainerTest, AFieldErrorMarksItsTabAndDisablesSaveUntilCleared)
{
    WriteFile(Path("errors.smp"), kSampleCode, 3);
    CContainer* pFrame = OpenFullEditor(*this, NewPart(Path("errors.smp")));
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(pFrame->GetEditors().size(), 2u);
    ASSERT_NE(pFrame->GetTabPanel(), nullptr);
    ASSERT_NE(pFrame->GetViewSelector(), nullptr);
    // The selector: basic and full editor, the full one selected.
    ASSERT_EQ(pFrame->GetViewSelector()->GetItemCount(), 2);
    EXPECT_EQ(pFrame->GetViewSelector()->GetItemText(0).ToUtf8(), "Basic Editor");
    EXPECT_EQ(pFrame->GetViewSelector()->GetSelection(), 1);
    EXPECT_EQ(pFrame->GetShownEntry(), 1);
    CFrameEditor* pSecond = EditorAt(pFrame, 1);

    SetError(pSecond, true);
    EXPECT_TRUE(pFrame->GetTabPanel()->IsTabMarked(1));
    EXPECT_FALSE(pFrame->GetTabPanel()->IsTabMarked(0));
    EXPECT_FALSE(SaveEnabled(pFrame));
    EXPECT_FALSE(pFrame->GetViewSelector()->IsEnabled());
    EXPECT_TRUE(pFrame->AnyViewHasError());

    // Cleared while nothing is modified: Save stays off.
    SetError(pSecond, false);
    EXPECT_FALSE(pFrame->GetTabPanel()->IsTabMarked(1));
    EXPECT_FALSE(SaveEnabled(pFrame));
    EXPECT_TRUE(pFrame->GetViewSelector()->IsEnabled());

    // Modified: an error still blocks Save; clearing it enables Save.
    pSecond->SetModified(true);
    EXPECT_TRUE(SaveEnabled(pFrame));
    SetError(pSecond, true);
    EXPECT_FALSE(SaveEnabled(pFrame));
    SetError(pSecond, false);
    EXPECT_TRUE(SaveEnabled(pFrame));
}

TEST_F(ContainerTest, AChildFrameRollsItsStateUpToItsParent)
{
    WriteFile(Path("parent.smp"), kSampleCode, 3);
    CFramePart* pPart = NewPart(Path("parent.smp"), kSampleCode, true);
    CContainer* pParent = OpenFrame(pPart);
    ASSERT_NE(pParent, nullptr);
    CFrameEditor* pOpener = EditorAt(pParent, 0);
    const int nChild = pParent->AddChildFrame(pOpener, pPart->m_pConditions.get());
    ASSERT_EQ(nChild, 0);
    CContainer* pChild = pParent->GetChildFrame(nChild);
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->GetKind(), CContainer::KIND_CHILD_OBJECT);
    EXPECT_EQ(pChild->GetMode(), CContainer::MODE_DIALOG);
    auto* pChildEditor = new CFrameEditor(pChild, pPart->m_pConditions.get(), kConditionsPage, CStr(u"Gas"));
    pParent->ShowChildFrame(nChild, SW_SHOW);
    platform::PumpMessages();
    EXPECT_EQ(pChild->GetSaveButton()->GetWindowText(), CStr(4046).ToU16String());
    EXPECT_EQ(pParent->FindChildFrame(kConditionsPage), 0);
    EXPECT_EQ(pParent->FindChildFrame(kSamplePage), -1);
    EXPECT_EQ(pChild->GetTopContainer(), pParent);

    // The child's error disables the parent's Save.
    pParent->SetModifiedAll(true);
    ASSERT_TRUE(SaveEnabled(pParent));
    SetError(pChildEditor, true);
    EXPECT_FALSE(SaveEnabled(pParent));
    EXPECT_TRUE(pParent->AnyViewHasError());
    SetError(pChildEditor, false);
    EXPECT_TRUE(SaveEnabled(pParent));
    pParent->SetModifiedAll(false);

    // The child's modified mark makes the parent modified.
    EXPECT_FALSE(pParent->IsModified());
    pChildEditor->SetModified(true);
    EXPECT_TRUE(pParent->IsModified());

    // OK: the parent's own mark is set, the child closes.
    EXPECT_TRUE(pChild->Save(true));
    platform::PumpMessages();
    EXPECT_EQ(pParent->GetChildFrameCount(), 0);
    EXPECT_TRUE(pParent->GetOwnModified());
    EXPECT_TRUE(pParent->IsModified());
    EXPECT_TRUE(SaveEnabled(pParent));
}

// A frame opens with the keys in the first field of its page, whether it
// holds a new file, a file from disk or a child's form: not on its button
// bar, where Alt with a letter would take the bar's button.
TEST_F(ContainerTest, AFrameOpensWithTheKeysInItsPagesFirstField)
{
    if (!fieldtest::FocusWorks())
        GTEST_SKIP() << "the window system gives no keyboard focus here";
    const auto hasKeys = [] {
        CWnd* pFocus = CWnd::GetFocus();
        return pFocus ? CStr(pFocus->GetWindowText()).ToUtf8() : std::string("nothing");
    };
    WriteFile(Path("kept.smp"), kSampleCode, 3);
    for (const char* name : {"new.smp", "kept.smp"}) {
        SCOPED_TRACE(name);
        CFramePart* pPart = NewPart(Path(name), kSampleCode, true);
        CContainer* pFrame = OpenFrame(pPart);
        ASSERT_NE(pFrame, nullptr);
        CWnd* pFirst = EditorAt(pFrame, 0)->GetDlgItem(1101);
        ASSERT_NE(pFirst, nullptr);
        ASSERT_NE(CWnd::GetFocus(), nullptr);
        EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), pFirst->GetSafeHwnd())
            << "the keys are on \"" << hasKeys() << "\"";

        // The child frame a page opens for its sub-object: its own page's field.
        const int nChild = pFrame->OpenChildFrame(EditorAt(pFrame, 0), kConditionsPage, [&](CContainer* pChild) {
            new CFrameEditor(pChild, pPart->m_pConditions.get(), kConditionsPage, CStr(u"Gas"));
        }, pPart->m_pConditions.get());
        platform::PumpMessages();
        CContainer* pChild = pFrame->GetChildFrame(nChild);
        ASSERT_NE(pChild, nullptr);
        CWnd* pChildFirst = EditorAt(pChild, 0)->GetDlgItem(1101);
        ASSERT_NE(CWnd::GetFocus(), nullptr);
        EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), pChildFirst->GetSafeHwnd())
            << "the keys are on \"" << hasKeys() << "\"";
        pFrame->DestroyWindow();
        platform::PumpMessages();
    }

    // A frame opened while another one has the keys, and the first one made
    // active again: each has them in its own page's field.
    CContainer* pFirst = OpenFrame(NewPart(Path("first.smp")));
    ASSERT_NE(pFirst, nullptr);
    CContainer* pSecond = OpenFrame(NewPart(Path("second.smp")));
    ASSERT_NE(pSecond, nullptr);
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), EditorAt(pSecond, 0)->GetDlgItem(1101)->GetSafeHwnd())
        << "the keys are on \"" << hasKeys() << "\"";
    m_pMain->MDIActivate(pFirst);
    platform::PumpMessages();
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), EditorAt(pFirst, 0)->GetDlgItem(1101)->GetSafeHwnd())
        << "the keys are on \"" << hasKeys() << "\"";
}

// The child's changes answered No when it closes: the parent's Save is as
// it was before the child opened, greyed for a frame with nothing changed
// and on for one changed before.
TEST_F(ContainerTest, AChildsChangesDiscardedLeaveTheParentsSaveAsItWas)
{
    for (const bool bChangedBefore : {false, true}) {
        SCOPED_TRACE(bChangedBefore ? "changed before" : "unchanged");
        const fs::path path = Path(bChangedBefore ? "changed.smp" : "unchanged.smp");
        WriteFile(path, kSampleCode, 3);
        const auto before = ReadFileBytes(path);
        CFramePart* pPart = NewPart(path, kSampleCode, true);
        CContainer* pParent = OpenFrame(pPart);
        ASSERT_NE(pParent, nullptr);
        if (bChangedBefore)
            EditorAt(pParent, 0)->SetModified(true);
        ASSERT_EQ(SaveEnabled(pParent), bChangedBefore);
        CFrameEditor* pChildEditor = nullptr;
        const int nChild = pParent->OpenChildFrame(EditorAt(pParent, 0), kConditionsPage, [&](CContainer* pChild) {
            pChildEditor = new CFrameEditor(pChild, pPart->m_pConditions.get(), kConditionsPage, CStr(u"Gas"));
        }, pPart->m_pConditions.get());
        platform::PumpMessages();
        CContainer* pChild = pParent->GetChildFrame(nChild);
        ASSERT_NE(pChild, nullptr);
        ASSERT_NE(pChildEditor, nullptr);
        pPart->m_pConditions->m_nValue = 7;
        pChildEditor->SetModified(true);
        EXPECT_TRUE(SaveEnabled(pParent)) << "the child's change shows in its parent";

        m_pLog->answers = {LOG_ANSWER_NO};
        pChild->SendMessage(WM_CLOSE);
        platform::PumpMessages();
        EXPECT_EQ(pParent->GetChildFrameCount(), 0);
        EXPECT_EQ(pParent->IsModified(), bChangedBefore);
        EXPECT_EQ(SaveEnabled(pParent), bChangedBefore);
        if (!bChangedBefore) {
            // Close asks nothing and writes nothing.
            const size_t nAsked = m_pLog->posts.size();
            pParent->SendMessage(WM_CLOSE);
            platform::PumpMessages();
            EXPECT_FALSE(IsOpen(pParent));
            EXPECT_EQ(m_pLog->posts.size(), nAsked);
            EXPECT_EQ(ReadFileBytes(path), before);
        } else {
            pParent->DestroyWindow();
            platform::PumpMessages();
        }
    }
}

// A form's child frame is made once: opening it again shows that frame
// again, hidden or minimised as it may be, instead of making a second; once
// it is gone a new one is made; a frame in which no editor was made is not
// kept.
TEST_F(ContainerTest, OpeningAFormsChildFrameAgainShowsTheOneThatIsOpen)
{
    CFramePart* pPart = NewPart(Path("reopen.smp"), kSampleCode, true);
    CContainer* pParent = OpenFrame(pPart);
    ASSERT_NE(pParent, nullptr);
    CFrameEditor* pOpener = EditorAt(pParent, 0);
    CFramePart* pGas = pPart->m_pConditions.get();
    int nMade = 0;
    auto make = [&](CContainer* pChild) {
        ++nMade;
        new CFrameEditor(pChild, pGas, kConditionsPage, CStr(u"Gas"));
    };
    auto open = [&] {
        const int nIndex = pParent->OpenChildFrame(pOpener, kConditionsPage, make, pGas);
        platform::PumpMessages();
        return nIndex;
    };
    const size_t nFrames = m_pMain->GetMDIChildren().size();
    EXPECT_EQ(pParent->ShowOpenChildFrame(kConditionsPage), -1);

    ASSERT_EQ(open(), 0);
    CContainer* pChild = pParent->GetChildFrame(0);
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(nMade, 1);
    EXPECT_EQ(pChild->GetKind(), CContainer::KIND_CHILD_OBJECT);
    EXPECT_EQ(pChild->GetObject(), pGas);
    EXPECT_FALSE(pChild->OwnsObject());
    ASSERT_EQ(pChild->GetEditors().size(), 1u);
    EXPECT_TRUE(pChild->IsWindowVisible());
    EXPECT_EQ(m_pMain->GetMDIChildren().size(), nFrames + 1);

    // Open, hidden and minimised: the same frame each time, shown again.
    struct SCase {
        const char* name;
        int nShowCommand;
    };
    for (const SCase& c : {SCase{"open", SW_SHOW}, SCase{"hidden", SW_HIDE}, SCase{"minimised", SW_MINIMIZE}}) {
        SCOPED_TRACE(c.name);
        pChild->ShowWindow(c.nShowCommand);
        platform::PumpMessages();
        EXPECT_EQ(open(), 0);
        EXPECT_EQ(nMade, 1);
        EXPECT_EQ(pParent->GetChildFrameCount(), 1);
        EXPECT_EQ(pParent->GetChildFrame(0), pChild);
        EXPECT_EQ(m_pMain->GetMDIChildren().size(), nFrames + 1);
        EXPECT_TRUE(pChild->IsWindowVisible());
        EXPECT_FALSE(pChild->IsIconic());
    }
    EXPECT_EQ(pParent->ShowOpenChildFrame(kConditionsPage, true), 0);

    // Closed: the next opening makes a new frame.
    pParent->DestroyChildFrame(0);
    platform::PumpMessages();
    ASSERT_EQ(pParent->GetChildFrameCount(), 0);
    EXPECT_EQ(pParent->ShowOpenChildFrame(kConditionsPage), -1);
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(nMade, 2);
    ASSERT_NE(pParent->GetChildFrame(0), nullptr);
    EXPECT_TRUE(pParent->GetChildFrame(0)->IsWindowVisible());
    EXPECT_EQ(m_pMain->GetMDIChildren().size(), nFrames + 1);

    // A frame for an editor alone; when its editor is not made it goes.
    bool bMade = false;
    EXPECT_EQ(pParent->OpenChildFrame(pOpener, kSamplePage, [&](CContainer*) { return bMade; }), -1);
    platform::PumpMessages();
    EXPECT_EQ(pParent->GetChildFrameCount(), 1);
    EXPECT_EQ(m_pMain->GetMDIChildren().size(), nFrames + 1);
    bMade = true;
    const int nAlone = pParent->OpenChildFrame(pOpener, kSamplePage, [&](CContainer* pAlone) {
        new CFrameEditor(pAlone, nullptr, kSamplePage, CStr(u"Alone"));
        return bMade;
    });
    platform::PumpMessages();
    ASSERT_EQ(nAlone, 1);
    EXPECT_EQ(pParent->GetChildFrame(nAlone)->GetKind(), CContainer::KIND_CHILD_EDITOR);
    EXPECT_EQ(pParent->FindChildFrame(kSamplePage), 1);
    EXPECT_EQ(m_pMain->GetMDIChildren().size(), nFrames + 2);
}

// An editor opened under one key may be built on another form (a report
// kind's options on the form they share with its other kinds): opening it
// again under its key shows the frame that is open, not a second one.
TEST_F(ContainerTest, AChildFrameOpenedUnderAKeyIsFoundByThatKey)
{
    CFramePart* pPart = NewPart(Path("keyed.smp"), kSampleCode, true);
    CContainer* pParent = OpenFrame(pPart);
    ASSERT_NE(pParent, nullptr);
    CFrameEditor* pOpener = EditorAt(pParent, 0);
    int nMade = 0;
    auto open = [&] {
        const int nIndex = pParent->OpenChildFrame(pOpener, kSamplePage, [&](CContainer* pChild) {
            ++nMade;
            new CFrameEditor(pChild, nullptr, kConditionsPage, CStr(u"Shared form"));
        });
        platform::PumpMessages();
        return nIndex;
    };
    const size_t nFrames = m_pMain->GetMDIChildren().size();
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(nMade, 1);
    EXPECT_EQ(pParent->GetChildFrameCount(), 1);
    EXPECT_EQ(m_pMain->GetMDIChildren().size(), nFrames + 1);
    EXPECT_EQ(pParent->FindChildFrame(kSamplePage), 0);
    EXPECT_EQ(pParent->FindChildFrame(kConditionsPage), 0);
}

TEST_F(ContainerTest, SavingAnUnmodifiedFrameLeavesTheFileAlone)
{
    WriteFile(Path("same.smp"), kSampleCode, 3);
    const auto before = ReadFileBytes(Path("same.smp"));
    CContainer* pFrame = OpenFrame(NewPart(Path("same.smp")));
    ASSERT_NE(pFrame, nullptr);
    CRecordingObserver observer;
    pFrame->AddObserver(&observer);
    pFrame->AddObserver(&observer);
    EXPECT_TRUE(pFrame->Save(true));
    EXPECT_EQ(ReadFileBytes(Path("same.smp")), before);
    EXPECT_EQ(observer.nSaved, 0);
    pFrame->RemoveObserver(&observer);
}

TEST_F(ContainerTest, SavingInPlaceWritesTheObjectAndClearsTheMarks)
{
    WriteFile(Path("saved.smp"), kSampleCode, 3);
    CFramePart* pPart = NewPart(Path("saved.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    CRecordingObserver observer;
    pFrame->AddObserver(&observer);
    pPart->m_nValue = 77;
    EditorAt(pFrame, 0)->SetModified(true);
    EXPECT_TRUE(pFrame->Save(true));
    EXPECT_FALSE(pFrame->IsModified());
    EXPECT_FALSE(SaveEnabled(pFrame));
    EXPECT_EQ(observer.nSaved, 1);
    EXPECT_EQ(m_Services.forgotten, std::vector<std::string>{Path("saved.smp").string()});
    pFrame->RemoveObserver(&observer);

    CFramePart reread(m_pManager.get(), SpecOf(Path("saved.smp")), Hub::ACCESS_READ, kSampleCode);
    EXPECT_EQ(reread.m_nValue, 77);
    EXPECT_EQ(reread.GetSubsetFile()->GetAttribute(0).ToUtf8(), "Halden");
}

TEST_F(ContainerTest, AnotherFamilysFileAsksBeforeASaveUnderANewName)
{
    WriteFile(Path("other.smp"), kSampleCode, 3, CStr(u"Korvo-9"));
    const auto before = ReadFileBytes(Path("other.smp"));
    CFramePart* pPart = NewPart(Path("other.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    pPart->m_nValue = 12;
    EditorAt(pFrame, 0)->SetModified(true);

    std::u16string shown;
    platform::test::OnNextModalDialog([&shown](CDialog& dialog) {
        auto& box = static_cast<CSaveAsMessageBox&>(dialog);
        shown = box.GetMessage().ToU16String();
        EXPECT_EQ(dialog.GetDlgItem(CSaveAsMessageBox::IDC_MESSAGE)->GetWindowText(), shown);
        platform::test::ClickControl(&dialog, IDCANCEL);
    });
    EXPECT_FALSE(pFrame->Save(true));
    EXPECT_EQ(shown, CStr(MakeFormatFromId(4721) % CStr(u"Korvo-9")).ToU16String());
    EXPECT_EQ(ReadFileBytes(Path("other.smp")), before);
    EXPECT_TRUE(pFrame->IsModified());
    EXPECT_TRUE(m_Services.saveAsCalls.empty());

    // OK: the main frame's save-as writes it.
    m_Services.bSaveAsResult = true;
    platform::test::OnNextModalDialog([](CDialog& dialog) { platform::test::ClickControl(&dialog, IDOK); });
    EXPECT_TRUE(pFrame->Save(false));
    EXPECT_EQ(m_Services.saveAsCalls, std::vector<bool>{false});
    EXPECT_FALSE(pFrame->IsModified());
}

TEST_F(ContainerTest, ANewFileIsSavedInPlaceWhateverItsModel)
{
    CFramePart* pPart = NewPart(Path("fresh.smp"));
    pPart->GetSubsetFile()->SetAttribute(0, CStr(u"Korvo-9"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(pFrame->IsModified());
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_TRUE(pFrame->Save(true));
    EXPECT_TRUE(fs::exists(Path("fresh.smp")));
    EXPECT_FALSE(pFrame->IsModified());
    EXPECT_TRUE(m_Services.saveAsCalls.empty());
    CFramePart reread(m_pManager.get(), SpecOf(Path("fresh.smp")), Hub::ACCESS_READ, kSampleCode);
    EXPECT_EQ(reread.GetSubsetFile()->GetAttribute(0).ToUtf8(), "Halden");
}

TEST_F(ContainerTest, AMissingFolderOrAReadOnlyFileWritesNothing)
{
    // The folder goes after the part was made.
    fs::create_directories(Path("gone"));
    CFramePart* pGone = NewPart(Path("gone/a.smp"));
    CContainer* pFrame = OpenFrame(pGone);
    ASSERT_NE(pFrame, nullptr);
    fs::remove_all(Path("gone"));
    EXPECT_FALSE(pFrame->Save(true));
    EXPECT_TRUE(m_pLog->Contains(CStr(MakeFormatFromId(5026) % CStr::FromUtf8(Path("gone/a.smp").string())).ToUtf8(),
                                 LOG_KIND_ERROR));
    EXPECT_TRUE(pFrame->IsModified());
    EXPECT_FALSE(fs::exists(Path("gone/a.smp")));

    WriteFile(Path("locked.smp"), kSampleCode, 3);
    CFramePart* pLocked = NewPart(Path("locked.smp"));
    CContainer* pLockedFrame = OpenFrame(pLocked);
    ASSERT_NE(pLockedFrame, nullptr);
    pLocked->m_nValue = 9;
    EditorAt(pLockedFrame, 0)->SetModified(true);
    const auto before = ReadFileBytes(Path("locked.smp"));
    fs::permissions(Path("locked.smp"), fs::perms::owner_read | fs::perms::group_read);
    const bool bCanStillWrite = ::access(Path("locked.smp").c_str(), W_OK) == 0;   // root ignores the bits
    if (!bCanStillWrite) {
        EXPECT_FALSE(pLockedFrame->Save(true));
        EXPECT_TRUE(m_pLog->Contains(CStr(MakeFormatFromId(5027) % CStr::FromUtf8(Path("locked.smp").string())).ToUtf8(),
                                     LOG_KIND_ERROR));
        EXPECT_EQ(ReadFileBytes(Path("locked.smp")), before);
        EXPECT_TRUE(pLockedFrame->IsModified());
    }
    fs::permissions(Path("locked.smp"), fs::perms::owner_all);
}

TEST_F(ContainerTest, AFailedSaveAsInSaveAsModeKeepsTheFrameAndTellsNoObserver)
{
    CFramePart* pPart = NewPart(Path("untitled.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    pFrame->SetSaveAsMode(true);
    EXPECT_EQ(pFrame->GetSaveButton()->GetWindowText(), CStr(4048).ToU16String());
    CRecordingObserver observer;
    pFrame->AddObserver(&observer);
    pFrame->SetCloseAfterSave();
    m_Services.bSaveAsResult = false;
    EXPECT_FALSE(pFrame->Save(true));
    platform::PumpMessages();
    EXPECT_TRUE(IsOpen(pFrame));
    EXPECT_TRUE(pFrame->IsModified());
    EXPECT_TRUE(pFrame->IsSaveAsMode());
    EXPECT_EQ(observer.nSaved, 0);
    EXPECT_EQ(m_Services.saveAsCalls, std::vector<bool>{true});

    // A save-as that succeeds leaves save-as mode and tells the observers.
    m_Services.bSaveAsResult = true;
    pFrame->SetModifiedAll(false);
    pFrame->SetModifiedAll(true);
    EXPECT_TRUE(pFrame->Save(true));
    EXPECT_EQ(observer.nSaved, 1);
    EXPECT_FALSE(pFrame->IsSaveAsMode());
    EXPECT_EQ(pFrame->GetSaveButton()->GetWindowText(), CStr(4047).ToU16String());
    // Close-after-save: the frame goes once it was saved.
    platform::PumpMessages();
    EXPECT_FALSE(IsOpen(pFrame));
    EXPECT_EQ(observer.nClosing, 1);
}

TEST_F(ContainerTest, ClosingAModifiedFrameAsksFirst)
{
    WriteFile(Path("close.smp"), kSampleCode, 3);
    CFramePart* pPart = NewPart(Path("close.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    const auto before = ReadFileBytes(Path("close.smp"));
    pPart->m_nValue = 50;
    EditorAt(pFrame, 0)->SetModified(true);

    // Cancel keeps it.
    m_pLog->answers = {LOG_ANSWER_CANCEL};
    pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    ASSERT_TRUE(IsOpen(pFrame));
    EXPECT_TRUE(pFrame->IsModified());
    EXPECT_TRUE(m_pLog->Contains(CStr(MakeFormatFromId(4040) % pFrame->GetTitleText()).ToUtf8(), LOG_KIND_YESNOCANCEL));

    // No: the object is read again and the frame closes without writing.
    CRecordingObserver observer;
    pFrame->AddObserver(&observer);
    m_pLog->answers = {LOG_ANSWER_NO};
    pFrame->SendMessage(WM_CLOSE);
    platform::PumpMessages();
    EXPECT_FALSE(IsOpen(pFrame));
    EXPECT_EQ(observer.nClosing, 1);
    EXPECT_EQ(ReadFileBytes(Path("close.smp")), before);
}

TEST_F(ContainerTest, ClosingWithAFieldErrorAsksAndDiscardsOnYes)
{
    WriteFile(Path("bad.smp"), kSampleCode, 3);
    CFramePart* pPart = NewPart(Path("bad.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    pPart->m_nValue = 99;
    CFrameEditor* pEditor = EditorAt(pFrame, 0);
    pEditor->SetModified(true);
    SetError(pEditor, true);

    m_pLog->answers = {LOG_ANSWER_NO};
    EXPECT_FALSE(pFrame->CanClose());
    // Yes discards the changes: No is the default answer.
    EXPECT_TRUE(m_pLog->Contains(CStr(4042).ToUtf8(), LOG_KIND_YESNO_DEFAULT_NO));
    EXPECT_EQ(pPart->m_nValue, 99);

    m_pLog->answers = {LOG_ANSWER_YES};
    EXPECT_TRUE(pFrame->CanClose());
    EXPECT_EQ(pPart->m_nValue, 3);   // read again from the file
    EXPECT_FALSE(pFrame->IsModified());
    // Saving with the error was refused with 4041.
    SetError(pEditor, true);
    pEditor->SetModified(true);
    EXPECT_FALSE(pFrame->Save(true));
    EXPECT_TRUE(m_pLog->Contains(CStr(4041).ToUtf8(), LOG_KIND_ERROR));
}

TEST_F(ContainerTest, HubCloseRequestsAreAnsweredByTheFrame)
{
    WriteFile(Path("hub.smp"), kSampleCode, 3);
    CFramePart* pPart = NewPart(Path("hub.smp"));
    CContainer* pFrame = OpenFrame(pPart);
    ASSERT_NE(pFrame, nullptr);
    const SEventSourceKey key = pPart->GetFileName();
    CFrameEditor* pEditor = EditorAt(pFrame, 0);

    // Another request, or another file: not concerned.
    CBaseRequest plain(0, 4);
    EXPECT_EQ(pFrame->RespondToRequest(key, plain), CBaseZVI::ANSWER_NOT_CONCERNED);
    CBaseRequest close(0, 2);
    EXPECT_EQ(pFrame->RespondToRequest(SEventSourceKey{0, CStr(u"/x.smp")}, close), CBaseZVI::ANSWER_NOT_CONCERNED);

    // Modified, answered No: refused, the frame stays.
    pEditor->SetModified(true);
    m_pLog->answers = {LOG_ANSWER_NO};
    EXPECT_EQ(pFrame->RespondToRequest(key, close), CBaseZVI::ANSWER_REFUSE);
    platform::PumpMessages();
    EXPECT_TRUE(IsOpen(pFrame));
    EXPECT_TRUE(m_pLog->Contains(CStr(MakeFormatFromId(4416) % pFrame->GetTitleText()).ToUtf8(), LOG_KIND_YESNO));

    // An error: 4415 and refused.
    SetError(pEditor, true);
    CBaseRequest close8(0, 8);
    EXPECT_EQ(pFrame->RespondToRequest(key, close8), CBaseZVI::ANSWER_REFUSE);
    EXPECT_TRUE(m_pLog->Contains(CStr(MakeFormatFromId(4415) % pFrame->GetTitleText()).ToUtf8(), LOG_KIND_ERROR));
    SetError(pEditor, false);

    // Not modified: agreed, and the frame closes.
    pFrame->SetModifiedAll(false);
    EXPECT_EQ(pFrame->RespondToRequest(key, close), CBaseZVI::ANSWER_AGREE);
    platform::PumpMessages();
    EXPECT_FALSE(IsOpen(pFrame));
}

TEST(ContainerTitleTest, ALongPathIsShortenedUntilItFits)
{
    const CFileSpec spec(u"/data/samples/very/long/folder/names/here/quartz-sand.smp");
    const CStr suffix(u" Model: Halden");
    auto length = [](const CStr& text) { return text.GetLength(); };
    const CStr full = CContainer::FitTitle(spec, suffix, 1000, length);
    EXPECT_EQ(full.ToUtf8(), spec.GetPath().ToUtf8() + " Model: Halden");
    // Each width between the name's bound and the whole path gives the
    // longest compact form that fits.
    const int nName = spec.GetFileName().GetLength();
    for (int nAvailable = suffix.GetLength() + nName + 12; nAvailable < full.GetLength(); ++nAvailable) {
        const CStr title = CContainer::FitTitle(spec, suffix, nAvailable, length);
        ASSERT_LE(title.GetLength(), nAvailable) << nAvailable;
        const int nPathChars = title.GetLength() - suffix.GetLength();
        if (title.ToUtf8() == "quartz-sand.smp Model: Halden")
            continue;
        // No longer compact form fits: one character more would not.
        const CStr longer = spec.GetCompactPath(nPathChars + 1);
        EXPECT_GT(longer.GetLength() + suffix.GetLength(), nAvailable) << nAvailable;
    }
    // Once the compact form is no longer than the name plus 6: the name.
    EXPECT_EQ(CContainer::FitTitle(spec, suffix, nName + suffix.GetLength() + 3, length).ToUtf8(),
              "quartz-sand.smp Model: Halden");
}

TEST_F(ContainerTest, WithoutTheSampleWindowsASampleFileIsNotReported)
{
    WriteFile(Path("quartz.smp"), kSampleCode, 1);
    const CReportDest dest(0, CFileSpec(), 1, 1, 0, 1);
    SetSampleFiles(nullptr);
    m_pLog->posts.clear();
    GetSampleFiles().ReportSampleFile(SpecOf(Path("quartz.smp")), dest, false, false);
    SetSampleFiles(&m_Samples);
    ASSERT_EQ(m_pLog->posts.size(), 1u);
    EXPECT_EQ(m_pLog->Utf8(0), CStr(MakeFormatFromId(4543) % CStr(u"quartz.smp")).ToUtf8());
    EXPECT_EQ(m_pManager->GetOpenFileCount(), 0u);
    EXPECT_TRUE(m_Samples.reported.empty());
}

TEST_F(ContainerTest, ModelGroupsChooseTheFrameIcon)
{
    EXPECT_EQ(CContainer::IconForModel(CStr(u"Halden"), 2002), 201);
    EXPECT_EQ(CContainer::IconForModel(CStr(u"Halvik"), 2002), 201);
    EXPECT_EQ(CContainer::IconForModel(CStr(u"Halden-TS"), 2002), 202);
    EXPECT_EQ(CContainer::IconForModel(CStr(u"Halvik-TS"), 2002), 202);
    EXPECT_EQ(CContainer::IconForModel(CStr(u"Korvo-9"), 2002), 2002);
    WriteFile(Path("icon.smp"), kSampleCode, 1);
    CContainer* pFrame = OpenFrame(NewPart(Path("icon.smp")));
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetIconId(), 201);
}

} // namespace

namespace {

// Choosing an extra editor in the view selector gives the frame its share
// of the main window, the first time it is chosen as much as later.
TEST_F(ContainerTest, AnExtraEditorsFrameTakesItsShareOfTheMainWindow)
{
    m_Samples.bCanReport = true;
    CFramePart* pPart = NewPart(Path("extra.smp"));
    pPart->m_nExtraEditors = 1;
    CContainer* pFrame = OpenFullEditor(*this, pPart);
    ASSERT_NE(pFrame, nullptr);
    pFrame->SelectEntry(0);
    platform::PumpMessages();
    CRect area;
    m_pMain->GetMDIClient()->GetClientRect(&area);
    CRect basic;
    pFrame->GetWindowRect(&basic);
    ASSERT_LT(basic.Width(), area.Width() * 8 / 10) << "the basic editor's frame is smaller than the share";
    pFrame->SelectEntry(2);
    platform::PumpMessages();
    CRect r;
    pFrame->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), area.Width() * 8 / 10);
    EXPECT_EQ(r.Height(), area.Height() * 8 / 10);
}

} // namespace
