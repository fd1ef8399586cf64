// Every report kind a sample's Report Options offers, opened with Edit
// Options... in the installed program: the kind's option editor stands in a
// window of its own that holds the whole form, with its OK and Cancel
// inside, and a title; Edit Options... once more brings that window forward.
// Prints the kinds opened with window and form sizes.
// The f-ratio kind's window, pictured: its reference, its buttons and its
// fields drawn inside it.
// Every kind's window that opens the report-pressures dialog: a range
// confirmed there is the window's change, which its Cancel answered No
// drops and its OK keeps.
#include "FreshInstallSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/TestHooks.h"
#include "reports/framework/PressureRange.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportPressuresHook.h"
#include "reports/framework/ReportType.h"
#include "reports/surface/FPlotReportType.h"
#include "reports/surface/editors/FPlotEditor.h"
#include "reportui/reportout/ROBaseEditor.h"
#include "sample/GasAdsSample.h"
#include "support/Screenshot.h"
#include "support/ShotImage.h"
#include "ui/Container.h"
#include "ui/DialogTemplateSize.h"
#include "ui/Editor.h"
#include "ui/ZVCheckListBoxField.h"
#include "ui/ZVView.h"

using namespace apptest;

namespace {

constexpr UINT kFRatioForm = 11153;

// What one kind's Edit Options... opened.
struct SOpened {
    std::string kind;
    UINT nForm = 0;
    CSize form;     // the form's size on screen
    CRect window;   // the editor's window, screen coordinates
    CRect view;     // the editor's view, screen coordinates
    std::string title;
    std::vector<std::string> outside;   // controls of the window not within it
};

CRect ScreenRect(CWnd* pWnd)
{
    CRect r;
    pWnd->GetWindowRect(&r);
    return r;
}

bool Within(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// Every shown window inside the window, at any depth, in order.
void ShownDescendants(CWnd* pWindow, std::vector<CWnd*>& found)
{
    for (CWnd* p = pWindow->GetWindow(GW_CHILD); p != nullptr; p = p->GetWindow(GW_HWNDNEXT))
        if (p->IsWindowVisible()) {
            found.push_back(p);
            ShownDescendants(p, found);
        }
}

// The window's first shown control of that text (its own buttons).
CWnd* ControlOf(CWnd* pWindow, const std::u16string& text)
{
    std::vector<CWnd*> shown;
    ShownDescendants(pWindow, shown);
    for (CWnd* p : shown)
        if (p->GetWindowText() == text)
            return p;
    return nullptr;
}

class ReportKindEditorFramesTest : public FreshInstallTest {
protected:
    void SetUp() override
    {
        FreshInstallTest::SetUp();
        std::string output;
        ASSERT_EQ(Install(&output), 0) << output;
        Start();
    }

    // File > New, the Full Editor, its Report Options page shown; null when
    // any step fails.
    CROBaseEditor* OpenReportOptions()
    {
        m_pFrame->SendMessage(WM_COMMAND, CMainFrameBase::ID_NEW_FILE, 0);
        platform::PumpMessages();
        m_pSample = nullptr;
        for (CZVViewFrame* p : m_pFrame->GetOpenContainers())
            if (auto* c = dynamic_cast<CContainer*>(p))
                m_pSample = c;
        if (m_pSample == nullptr)
            return nullptr;
        m_pSample->SelectEntry(1);
        platform::PumpMessages();
        const std::vector<Editor*>& pages = m_pSample->GetEditors();
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (auto* pOptions = dynamic_cast<CROBaseEditor*>(pages[i])) {
                m_pSample->SelectView(static_cast<int>(i), false);
                platform::PumpMessages();
                return pOptions;
            }
        return nullptr;
    }

    // Highlights entry i of the report list and clicks Edit Options...: the
    // window it opened, null when it opened none (the button is off, or
    // the click made no window).
    CContainer* EditOptions(CROBaseEditor* pOptions, int i)
    {
        EXPECT_TRUE(platform::test::ChooseListEntry(pOptions, IDC_RO_REPORTS, i));
        platform::PumpMessages();
        CWnd* pButton = pOptions->GetDlgItem(IDC_RO_EDIT_TYPE);
        if (pButton == nullptr || !pButton->IsWindowEnabled())
            return nullptr;
        const int nBefore = m_pSample->GetChildFrameCount();
        EXPECT_TRUE(platform::test::ClickControl(pOptions, IDC_RO_EDIT_TYPE));
        platform::PumpMessages();
        if (m_pSample->GetChildFrameCount() != nBefore + 1)
            return nullptr;
        return m_pSample->GetChildFrame(nBefore);
    }

    CContainer* m_pSample = nullptr;
};

// The settings of a report kind as the sample file holds them.
std::string Bytes(CReportTypeBase& type)
{
    std::ostringstream stream;
    EXPECT_NE(type.Write(stream), 0);
    return stream.str();
}

// The shown button of the window whose caption speaks of pressures and
// opens a dialog ("Report pressures...", "Pressure range..."); null when
// it has none.
CWnd* PressuresButton(CWnd* pWindow)
{
    std::vector<CWnd*> shown;
    ShownDescendants(pWindow, shown);
    for (CWnd* p : shown) {
        std::string text;
        for (char c : CStr(p->GetWindowText()).ToUtf8())
            if (c != '&')
                text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text.find("pressure") != std::string::npos && text.size() > 3 &&
            text.compare(text.size() - 3, 3, "...") == 0)
            return p;
    }
    return nullptr;
}

// The report-pressures dialog as a user who moves the range and confirms.
int g_nPressureDialogs = 0;
bool MoveTheRangeAndConfirm(const SReportPressuresRequest& request)
{
    ++g_nPressureDialogs;
    if (request.pRange == nullptr)
        return false;
    request.pRange->Set(0.061, 0.187, 0);
    return true;
}

TEST_F(ReportKindEditorFramesTest, EveryKindsEditOptionsOpensItsWholeFormInATitledWindow)
{
    CROBaseEditor* pOptions = OpenReportOptions();
    ASSERT_NE(pOptions, nullptr) << "File > New gave no Full Editor with a Report Options page";
    CZVCheckListBoxField* pList = pOptions->GetReportList();
    ASSERT_NE(pList, nullptr);
    ASSERT_GT(pList->GetItemCount(), 10);

    std::vector<SOpened> opened;
    std::vector<std::string> without;
    for (int i = 0; i < pList->GetItemCount(); ++i) {
        const std::string kind = pList->GetItemText(i).ToUtf8();
        CContainer* pChild = EditOptions(pOptions, i);
        CReportTypeBase* pType = pOptions->GetHighlightedType();
        ASSERT_NE(pType, nullptr) << kind;
        if (pChild == nullptr) {
            EXPECT_EQ(pType->GetEditorFormID(), 0u) << kind << ": Edit Options... opened no window";
            without.push_back(kind);
            continue;
        }
        const int nChild = m_pSample->GetChildFrameCount() - 1;
        if (pChild->GetEditors().empty()) {
            ADD_FAILURE() << kind << ": Edit Options... opened an empty window";
            m_pSample->DestroyChildFrame(nChild);
            platform::PumpMessages();
            continue;
        }
        Editor* pEditor = pChild->GetEditors().front();

        SOpened shown;
        shown.kind = kind;
        shown.nForm = pEditor->CZVBaseView::GetTemplateId();
        shown.form = CDialogTemplateSize(shown.nForm).GetSize();
        shown.window = ScreenRect(pChild);
        shown.view = ScreenRect(pEditor);
        shown.title = CStr(pChild->GetWindowText()).ToUtf8();
        // The window's client area holds the view and every control the
        // user needs: its own buttons and the form's.
        CRect client;
        pChild->GetClientRect(&client);
        pChild->ClientToScreen(&client);
        std::vector<CWnd*> controls;
        ShownDescendants(pChild, controls);
        for (CWnd* pControl : controls)
            // (A form's tab-order marks take no room.)
            if (!ScreenRect(pControl).IsRectEmpty() && !Within(ScreenRect(pControl), client))
                shown.outside.push_back(CStr(pControl->GetWindowText()).ToUtf8());
        EXPECT_NE(ControlOf(pChild, u"OK"), nullptr) << kind;
        EXPECT_NE(ControlOf(pChild, u"Cancel"), nullptr) << kind;
        opened.push_back(shown);

        EXPECT_FALSE(shown.title.empty()) << kind << ": the editor's window has no title";
        EXPECT_TRUE(Within(shown.view, client)) << kind << ": the editor's view reaches out of its window";
        EXPECT_GE(shown.view.Width(), shown.form.cx) << kind << ": the window is narrower than its form";
        EXPECT_GE(shown.view.Height(), shown.form.cy) << kind << ": the window is lower than its form";
        EXPECT_TRUE(shown.outside.empty()) << kind << ": " << shown.outside.size()
                                           << " controls lie outside the window, the first \""
                                           << (shown.outside.empty() ? "" : shown.outside.front()) << "\"";
        // Edit Options... once more brings this window forward, no second.
        EXPECT_TRUE(platform::test::ClickControl(pOptions, IDC_RO_EDIT_TYPE));
        platform::PumpMessages();
        EXPECT_EQ(m_pSample->GetChildFrameCount(), nChild + 1)
            << kind << ": Edit Options... once more opened a second window";
        m_pSample->DestroyChildFrame(nChild);
        platform::PumpMessages();
    }

    std::printf("%-28s %6s %-11s %-11s %s\n", "report kind", "form", "form size", "window", "title");
    for (const SOpened& o : opened)
        std::printf("%-28s %6u %4ld x %-4ld %4ld x %-4ld \"%s\"\n", o.kind.c_str(), o.nForm,
                    static_cast<long>(o.form.cx), static_cast<long>(o.form.cy), static_cast<long>(o.window.Width()),
                    static_cast<long>(o.window.Height()), o.title.c_str());
    for (const std::string& kind : without)
        std::printf("%-28s (no option editor)\n", kind.c_str());
    EXPECT_TRUE(std::any_of(opened.begin(), opened.end(), [](const SOpened& o) { return o.nForm == kFRatioForm; }))
        << "the f-ratio kind's Edit Options... opened no window";
}

TEST_F(ReportKindEditorFramesTest, EveryKindsOptionWindowDropsARangeConfirmedInItsPressuresDialogOnCancel)
{
    CROBaseEditor* pOptions = OpenReportOptions();
    ASSERT_NE(pOptions, nullptr) << "File > New gave no Full Editor with a Report Options page";
    CZVCheckListBoxField* pList = pOptions->GetReportList();
    ASSERT_NE(pList, nullptr);
    SetReportPressuresDialog(&MoveTheRangeAndConfirm);
    const auto press = [](CContainer* pWindow, UINT nButton) {
        EXPECT_TRUE(platform::test::ClickControl(pWindow->GetButtonBar(), static_cast<int>(nButton)));
        platform::PumpMessages();
    };
    // Edit Options... of entry i, the pressures button clicked: the window,
    // null when the kind has no window or no such button (then closed).
    const auto changeRange = [&](int i, const std::string& kind) -> CContainer* {
        CContainer* pWindow = EditOptions(pOptions, i);
        if (pWindow == nullptr || pWindow->GetEditors().empty())
            return nullptr;
        CWnd* pButton = PressuresButton(pWindow->GetEditors().front());
        if (pButton == nullptr) {
            press(pWindow, CContainer::IDC_CLOSE);
            return nullptr;
        }
        CWnd* pCancel = pWindow->GetButtonBar()->GetDlgItem(CContainer::IDC_CLOSE);
        EXPECT_TRUE(pCancel != nullptr && pCancel->IsWindowEnabled()) << kind << ": Cancel greyed";
        const int nDialogs = g_nPressureDialogs;
        EXPECT_TRUE(platform::test::ClickControl(pWindow->GetEditors().front(), pButton->GetDlgCtrlID())) << kind;
        platform::PumpMessages();
        EXPECT_EQ(g_nPressureDialogs, nDialogs + 1) << kind << ": its pressures button opened no dialog";
        // (The window's change, which its OK hands to the sample.)
        EXPECT_TRUE(pWindow->IsModified()) << kind << ": the range confirmed left the window unchanged";
        return pWindow;
    };

    std::vector<std::string> tried;
    for (int i = 0; i < pList->GetItemCount(); ++i) {
        const std::string kind = pList->GetItemText(i).ToUtf8();
        ASSERT_TRUE(platform::test::ChooseListEntry(pOptions, IDC_RO_REPORTS, i));
        platform::PumpMessages();
        CReportTypeBase* pType = pOptions->GetHighlightedType();
        ASSERT_NE(pType, nullptr) << kind;
        const std::string before = Bytes(*pType);
        const int nWindows = m_pSample->GetChildFrameCount();

        // Cancel, "Save the changes...?" answered No: the range as before.
        CContainer* pWindow = changeRange(i, kind);
        if (pWindow == nullptr)
            continue;
        tried.push_back(kind);
        ASSERT_TRUE(Bytes(*pType) != before) << kind << ": the range confirmed changed nothing";
        DrainMessageBoxAnswers();
        platform::test::AnswerNextMessageBoxes({IDNO});
        press(pWindow, CContainer::IDC_CLOSE);
        const bool bAsked = platform::test::PendingMessageBoxAnswers() == 0;
        while (platform::test::PendingMessageBoxAnswers() > 0)
            ::MessageBox(nullptr, u"", u"", MB_OK);
        EXPECT_TRUE(bAsked) << kind << ": Cancel asked nothing after the range was confirmed";
        EXPECT_EQ(m_pSample->GetChildFrameCount(), nWindows) << kind << ": Cancel left the window open";
        EXPECT_TRUE(Bytes(*pType) == before) << kind << ": Cancel answered No kept the range confirmed";

        // OK: the range kept.
        pWindow = changeRange(i, kind);
        ASSERT_NE(pWindow, nullptr) << kind;
        const std::string changed = Bytes(*pType);
        press(pWindow, CContainer::IDC_SAVE);
        EXPECT_EQ(m_pSample->GetChildFrameCount(), nWindows) << kind << ": OK left the window open";
        EXPECT_TRUE(Bytes(*pType) == changed) << kind << ": OK dropped the range confirmed";
    }
    // The new sample, never saved, closes without a question at the end.
    m_pSample->SetModifiedAll(false);
    SetReportPressuresDialog(nullptr);
    std::printf("report kinds whose pressures dialog was tried:");
    for (const std::string& kind : tried)
        std::printf(" \"%s\"", kind.c_str());
    std::printf("\n");
    EXPECT_GE(tried.size(), 10u);
}

TEST_F(ReportKindEditorFramesTest, TheFRatioWindowShowsItsReferenceButtonsAndFields)
{
    CROBaseEditor* pOptions = OpenReportOptions();
    ASSERT_NE(pOptions, nullptr);
    CZVCheckListBoxField* pList = pOptions->GetReportList();
    int nEntry = -1;
    for (int i = 0; i < pList->GetItemCount(); ++i)
        if (pList->GetItemText(i) == CStr(u"f-Ratio Method"))
            nEntry = i;
    ASSERT_GE(nEntry, 0) << "Report Options offers no f-Ratio Method";
    CContainer* pWindow = EditOptions(pOptions, nEntry);
    ASSERT_NE(pWindow, nullptr);
    ASSERT_EQ(pWindow->GetEditors().size(), 1u);
    auto* pEditor = dynamic_cast<CFPlotEditor*>(pWindow->GetEditors().front());
    ASSERT_NE(pEditor, nullptr);
    // The sample's own f-ratio settings, with no reference chosen yet.
    EXPECT_EQ(static_cast<CReportTypeBase*>(pEditor->GetType()),
              pOptions->GetOptions()->GetReportList().FindByCode(RC_FRATIO));
    EXPECT_TRUE(pEditor->GetReferenceText().IsEmpty());

    const halden::test::CShotImage shot(halden::test::SaveShot(pWindow, "FRatioOptionsWindow.png"));
    ASSERT_FALSE(shot.IsNull());
    EXPECT_EQ(shot.Size(), halden::test::ShotSize(pWindow));
    // The window's OK and Cancel, the Browse button of the reference and the
    // form's check boxes and limit fields are drawn inside the picture.
    for (const char16_t* text : {u"OK", u"Cancel"}) {
        CWnd* pButton = ControlOf(pWindow, text);
        ASSERT_NE(pButton, nullptr) << CStr(text).ToUtf8();
        EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(pWindow, pButton))) << CStr(text).ToUtf8();
    }
    for (UINT nId : {IDC_FPLOT_BROWSE, IDC_FPLOT_TABLE, IDC_FPLOT_PLOT, IDC_FPLOT_AUTO_X, IDC_FPLOT_Y_MAX}) {
        CWnd* pControl = pEditor->GetDlgItem(static_cast<int>(nId));
        ASSERT_NE(pControl, nullptr) << nId;
        EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(pWindow, pControl))) << nId;
    }
}

} // namespace
