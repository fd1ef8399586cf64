// The report text control: RTF in and out, the formatting keys with Ctrl
// on a selection, at the caret and in whole-text mode, undo, automatic
// height and the content height.
#include <algorithm>
#include <memory>
#include <vector>

#include <QTest>
#include <QWidget>

#include "ReportUiTest.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/Dialog.h"
#include "reportui/RptFontDialog.h"
#include "reportui/RptRichEditCtrl.h"

namespace {

// Runs a live report text control inside a visible top window and checks its text, formats,
// selection and size after commands. Commands arrive in three ways: direct calls of OnCtrlKey,
// PressKey on the window, and QTest key events on the Qt widget. The last two are followed by
// PumpMessages, so that waiting messages are handled before the checks. SetUp creates the parent
// before the control, and TearDown destroys them in the reverse order. The tests count positions
// in the starting text: 0 to 5 are "Outgas", 6 is the space and 7 to 10 are "rate".
class RptRichEditCtrlTest : public ReportUiTest {
protected:
    void SetUp() override
    {
        ReportUiTest::SetUp();
        m_pTop = std::make_unique<CWnd>();
        ASSERT_TRUE(m_pTop->CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                     CRect(0, 0, 500, 300), nullptr, 0));
        ASSERT_TRUE(m_Edit.Create(CRect(10, 10, 410, 110), m_pTop.get(), 7460));
        m_Edit.SetText(u"Outgas rate\r\nLeak test passed");
    }
    // The control is a member, not a heap object, so its window is destroyed here while both the
    // object and its parent still exist.
    void TearDown() override
    {
        m_Edit.DestroyWindow();
        m_pTop->DestroyWindow();
        ReportUiTest::TearDown();
    }
    // Asks for the format by position and leaves the selection as it was; tests that read the
    // selection after calling this rely on that.
    bool Bold(long position) const { return (m_Edit.GetCharFormatAt(position).dwEffects & CFE_BOLD) != 0; }
    // The control's widget, for key presses as the keyboard sends them.
    static QWidget* Keys(CWnd& wnd) { return platform::WidgetOf(wnd.m_hWnd); }
    // The rectangle is in screen coordinates, so tests compare its sizes, or its corner with that
    // of another window rectangle, and not with the coordinates given to Create.
    CRect WindowRect() const
    {
        CRect rect;
        m_Edit.GetWindowRect(&rect);
        return rect;
    }

    std::unique_ptr<CWnd> m_pTop;
    CRptRichEditCtrl m_Edit;
};

TEST_F(RptRichEditCtrlTest, RtfInAndOut)
{
    CStr before;
    m_Edit.GetRtfText(before);
    // Empty RTF is ignored and does not clear the control, so the text written out afterwards is
    // the same as before.
    m_Edit.SetRtfText(CStr());
    CStr after;
    m_Edit.GetRtfText(after);
    EXPECT_EQ(after, before);

    m_Edit.SetRtfText(CStr(u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Pump \\b service \\b0 due\\par}"));
    // The closing \par ends the single paragraph and adds no line break to the plain text.
    EXPECT_EQ(m_Edit.GetText(), u"Pump service due");
    CStr rtf;
    m_Edit.GetRtfText(rtf);
    // A second control reads what the first one wrote, so this checks the written RTF and not just
    // the state of the first control.
    CRptRichEditCtrl other;
    ASSERT_TRUE(other.Create(CRect(0, 0, 200, 50), m_pTop.get(), 7461));
    other.SetRtfText(rtf);
    EXPECT_EQ(other.GetText(), u"Pump service due");
    // "Pump " takes positions 0 to 4, so 6 is the "e" of the bold word "service".
    EXPECT_TRUE((other.GetCharFormatAt(6).dwEffects & CFE_BOLD) != 0);
    other.DestroyWindow();
}

TEST_F(RptRichEditCtrlTest, CtrlBOnASelectionAndAtTheCaretAndUndo)
{
    // Nothing to undo: nothing changes.
    const std::string before = m_Edit.StreamOutRtf();
    EXPECT_FALSE(m_Edit.CanUndo());
    // The key counts as handled even when there is nothing to undo.
    EXPECT_TRUE(m_Edit.OnCtrlKey('Z'));
    EXPECT_EQ(m_Edit.StreamOutRtf(), before);

    m_Edit.SetFocus();
    m_Edit.SetSel(0, 6);
    // This press goes through the window's key handling, while the OnCtrlKey calls further down go
    // straight to the command.
    ASSERT_TRUE(platform::test::PressKey(&m_Edit, 'B', platform::test::MK_CONTROL_KEY));
    platform::PumpMessages();
    EXPECT_TRUE(Bold(0));
    EXPECT_TRUE(Bold(5));
    // The end of a selection is exclusive: 0 to 6 covers "Outgas", and 7 is already the "r" of
    // "rate".
    EXPECT_FALSE(Bold(7));
    long start = 0;
    long end = 0;
    m_Edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 6);
    // Again: bold off.
    EXPECT_TRUE(m_Edit.OnCtrlKey('B'));
    EXPECT_FALSE(Bold(0));

    // At the caret without a selection: the word there.
    m_Edit.SetSel(14, 14);
    EXPECT_TRUE(m_Edit.OnCtrlKey('B'));
    // The caret stands inside "Leak" on the second line, and the character before it turns bold
    // too, so the command took the word and not just what is typed next.
    EXPECT_TRUE(Bold(13));
    EXPECT_FALSE(Bold(0));
    EXPECT_TRUE(m_Edit.CanUndo());
    EXPECT_TRUE(m_Edit.OnCtrlKey('Z'));
    EXPECT_FALSE(Bold(13));
}

TEST_F(RptRichEditCtrlTest, WholeTextModeAlignsEveryParagraphAndKeepsTheSelection)
{
    m_Edit.SetWholeTextMode(true);
    // The selection lies within the first paragraph, so a right-aligned second paragraph can only
    // come from whole-text mode.
    m_Edit.SetSel(2, 4);
    EXPECT_TRUE(m_Edit.OnCtrlKey('R'));
    const SRtfDocument doc = m_Edit.GetDocument();
    ASSERT_EQ(doc.paragraphs.size(), 2u);
    for (const SRtfParagraph& paragraph : doc.paragraphs)
        EXPECT_EQ(paragraph.align, ERtfAlign::Right);
    long start = 0;
    long end = 0;
    m_Edit.GetSel(start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    // Bold takes the whole text too.
    EXPECT_TRUE(m_Edit.OnCtrlKey('B'));
    EXPECT_TRUE(Bold(0));
    // Position 20 is in the second line, far outside the selection of 2 to 4.
    EXPECT_TRUE(Bold(20));
}

TEST_F(RptRichEditCtrlTest, AutomaticHeightGrowsWithTheSize)
{
    m_Edit.SetText(u"One line");
    m_Edit.SetAutoHeight(true);
    CRect rect;
    m_Edit.GetWindowRect(&rect);
    const int nBefore = rect.Height();
    EXPECT_GT(nBefore, 0);
    // Three enlarged characters are enough, because a line is as high as its tallest text.
    m_Edit.SetSel(0, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_Edit.OnCtrlKey(CRptRichEditCtrl::kVkAdd));
    m_Edit.GetWindowRect(&rect);
    EXPECT_GT(rect.Height(), nBefore);
    // The window is exactly as high as its content, with nothing added for a border.
    EXPECT_EQ(rect.Height(), m_Edit.GetContentHeight());
    platform::PumpMessages();
    Screenshot(m_pTop.get(), "RptRichEditCtrl.png");
}

TEST_F(RptRichEditCtrlTest, MenuCommandsCutAndPaste)
{
    m_Edit.SetText(u"Outgas rate");
    m_Edit.SetSel(0, 7);
    std::vector<UINT> items;
    // The handler stands in for the user: it notes the ids on offer and returns the command to be
    // carried out.
    platform::test::OnNextPopupMenu([&items](CMenu& menu) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            items.push_back(menu.GetMenuItemID(i));
        return UINT(CRptRichEditCtrl::kCmdBold);
    });
    m_Edit.OnRButtonDown(0, CPoint(5, 5));
    platform::PumpMessages();
    // No answer left over proves that the right click opened the menu.
    EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0);
    EXPECT_NE(std::find(items.begin(), items.end(), UINT(CRptRichEditCtrl::kCmdUndo)), items.end());
    EXPECT_TRUE(Bold(0));

    // The selection of 0 to 7 has survived the bold command, so the cut takes "Outgas " with its
    // space.
    EXPECT_TRUE(m_Edit.OnCtrlKey('X'));
    EXPECT_EQ(m_Edit.GetText(), u"rate");
    EXPECT_EQ(platform::GetClipboardText(), u"Outgas ");
    m_Edit.SetSel(4, 4);
    EXPECT_TRUE(m_Edit.OnCtrlKey('V'));
    EXPECT_EQ(m_Edit.GetText(), u"rateOutgas ");
    // One undo takes back the paste alone; the earlier cut stays.
    EXPECT_TRUE(m_Edit.OnCtrlKey('Z'));
    EXPECT_EQ(m_Edit.GetText(), u"rate");
}

TEST_F(RptRichEditCtrlTest, CtrlFAppliesTheFontDialogsChoiceToTheSelection)
{
    m_Edit.SetSel(0, 6);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        EXPECT_TRUE(platform::test::ClickControl(&dlg, int(CRptFontDialog::IDC_UNDERLINE)));
        EXPECT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    EXPECT_TRUE(m_Edit.OnCtrlKey('F'));
    // No action left over proves that Ctrl+F opened the dialog.
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_TRUE((m_Edit.GetCharFormatAt(0).dwEffects & CFE_UNDERLINE) != 0);
    // Position 8 is in "rate", outside the selection, and must not be underlined.
    EXPECT_FALSE((m_Edit.GetCharFormatAt(8).dwEffects & CFE_UNDERLINE) != 0);
    // Cancel changes nothing.
    const std::string before = m_Edit.StreamOutRtf();
    platform::test::OnNextModalDialog([](CDialog& dlg) { EXPECT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL)); });
    EXPECT_TRUE(m_Edit.OnCtrlKey('F'));
    EXPECT_EQ(m_Edit.StreamOutRtf(), before);
}

TEST_F(RptRichEditCtrlTest, NoContentHeightWithoutAWindowOrAWidth)
{
    CRptRichEditCtrl none;
    EXPECT_EQ(none.GetContentHeight(), 0);
    CRptRichEditCtrl narrow;
    ASSERT_TRUE(narrow.Create(CRect(0, 0, 0, 40), m_pTop.get(), 7462));
    // This control has a window but no width to lay text out in, and the answer is 0 as it is for
    // a control without a window.
    EXPECT_EQ(narrow.GetContentHeight(), 0);
    narrow.DestroyWindow();
}

TEST_F(RptRichEditCtrlTest, ANewControlWritesVerdanaAt144TwipsAndHasAnIdOfItsOwn)
{
    CRptRichEditCtrl first;
    CRptRichEditCtrl second;
    // Without an id in the call the control supplies its own, so two controls in one parent stay
    // apart and GetDlgItem finds the right one.
    ASSERT_TRUE(first.Create(CRect(10, 150, 210, 200), m_pTop.get()));
    ASSERT_TRUE(second.Create(CRect(220, 150, 420, 200), m_pTop.get()));
    EXPECT_EQ(UINT(first.GetDlgCtrlID()), first.GetOwnControlId());
    EXPECT_NE(first.GetDlgCtrlID(), second.GetDlgCtrlID());
    EXPECT_EQ(m_pTop->GetDlgItem(first.GetDlgCtrlID()), &first);
    // The window text names the window; the text itself starts empty.
    EXPECT_EQ(first.GetWindowText(), u"My Rich Edit Window");
    EXPECT_EQ(first.GetText(), u"");
    EXPECT_EQ(first.GetEdgeSizes(), CSize(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)));
    EXPECT_EQ(first.GetLastWindowRect().Width(), 200);
    EXPECT_EQ(first.GetLastWindowRect().Height(), 50);
    // The client area is as wide as the window, which is why the border offsets are zero even
    // though the edge sizes hold the system's values.
    EXPECT_EQ(first.GetLastClientRect().Width(), 200);
    EXPECT_EQ(first.GetBorderOffsets(), CSize(0, 0));

    // What the user types takes the starting format.
    first.SetFocus();
    QTest::keyClicks(Keys(first), "Leak");
    platform::PumpMessages();
    EXPECT_EQ(first.GetText(), u"Leak");
    // Positions 0 and 3 are the first and last characters of "Leak". A twip is a twentieth of a
    // point, so 144 twips are 7.2 points.
    for (long position : {0L, 3L}) {
        const CHARFORMAT cf = first.GetCharFormatAt(position);
        EXPECT_EQ(std::u16string(cf.szFaceName), u"Verdana") << position;
        EXPECT_EQ(cf.yHeight, 144) << position;
        EXPECT_EQ(cf.dwEffects, DWORD(CFE_AUTOCOLOR)) << position;
    }

    // A resize is taken again.
    first.MoveWindow(10, 150, 300, 60, TRUE);
    platform::PumpMessages();
    EXPECT_EQ(first.GetLastWindowRect().Width(), 300);
    EXPECT_EQ(first.GetLastClientRect().Height(), 60);
    first.DestroyWindow();
    second.DestroyWindow();
}

TEST_F(RptRichEditCtrlTest, AnAutomaticHeightControlIsFittedWhenItIsCreated)
{
    CRptRichEditCtrl fitted;
    // Set before the window exists, so the fitting has to happen during Create. The rectangle asks
    // for a height of 140, more than the empty text needs, and the width of 200 is kept.
    fitted.SetAutoHeight(true);
    ASSERT_TRUE(fitted.Create(CRect(10, 150, 210, 290), m_pTop.get()));
    CRect rect;
    fitted.GetWindowRect(&rect);
    EXPECT_EQ(rect.Height(), fitted.GetContentHeight());
    EXPECT_LT(rect.Height(), 140);
    EXPECT_EQ(rect.Width(), 200);
    fitted.DestroyWindow();
}

TEST_F(RptRichEditCtrlTest, WholeTextFormatTakesEveryCharacterAndPutsTheCaretAtTheEnd)
{
    m_Edit.SetSel(2, 4);
    CHARFORMAT cf;
    // The mask names the fields that count: bold, size and face. The height of 240 twips is 12
    // points.
    cf.dwMask = CFM_BOLD | CFM_SIZE | CFM_FACE;
    cf.dwEffects = CFE_BOLD;
    cf.yHeight = 240;
    const std::u16string_view face = u"Arial";
    std::copy(face.begin(), face.end(), cf.szFaceName);
    m_Edit.SetWholeTextFormat(cf);
    const long nLength = m_Edit.GetTextLength();
    // The positions run from the first character to the last one at nLength - 1; all but the first
    // lie outside the selection of 2 to 4, which must not limit the format.
    for (long position : {0L, 6L, 12L, nLength - 1}) {
        const CHARFORMAT got = m_Edit.GetCharFormatAt(position);
        EXPECT_TRUE((got.dwEffects & CFE_BOLD) != 0) << position;
        EXPECT_EQ(got.yHeight, 240) << position;
        EXPECT_EQ(std::u16string(got.szFaceName), u"Arial") << position;
    }
    long start = 0;
    long end = 0;
    m_Edit.GetSel(start, end);
    EXPECT_EQ(start, nLength);
    EXPECT_EQ(end, nLength);
    EXPECT_EQ(m_Edit.GetText(), u"Outgas rate\r\nLeak test passed");

    // With automatic height the control follows the larger text.
    m_Edit.SetAutoHeight(true);
    const int nBefore = WindowRect().Height();
    // From 12 points to 24: the mask still includes the size, so the same structure can be applied
    // again.
    cf.yHeight = 480;
    m_Edit.SetWholeTextFormat(cf);
    EXPECT_GT(WindowRect().Height(), nBefore);
    EXPECT_EQ(WindowRect().Height(), m_Edit.GetContentHeight());

    CRptRichEditCtrl none;
    // Without a window the call must simply do nothing.
    none.SetWholeTextFormat(cf);
    EXPECT_EQ(none.GetTextLength(), 0);
}

TEST_F(RptRichEditCtrlTest, EscapeWithAutomaticHeightFitsTheTextAndGivesTheParentTheFocus)
{
    m_Edit.SetAutoHeight(true);
    const CRect fitted = WindowRect();
    ASSERT_EQ(fitted.Height(), m_Edit.GetContentHeight());
    // Taller than the text (a resize alone does not fit it).
    m_Edit.SetWindowPos(nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    platform::PumpMessages();
    // If the window were not really taller now, the check after Escape would pass without any
    // fitting.
    ASSERT_EQ(WindowRect().Height(), 200);
    m_Edit.SetFocus();
    platform::PumpMessages();
    ASSERT_EQ(CWnd::GetFocus(), &m_Edit);

    QTest::keyClick(Keys(m_Edit), Qt::Key_Escape);
    platform::PumpMessages();
    EXPECT_EQ(WindowRect().Height(), fitted.Height());
    // Escape changes the height alone: the width given by the resize and the top left corner stay.
    EXPECT_EQ(WindowRect().Width(), 400);
    EXPECT_EQ(WindowRect().TopLeft(), fitted.TopLeft());
    EXPECT_EQ(CWnd::GetFocus(), m_pTop.get());
    EXPECT_EQ(m_Edit.GetText(), u"Outgas rate\r\nLeak test passed");
}

TEST_F(RptRichEditCtrlTest, EscapeScrollsALongTextBackToItsTop)
{
    std::u16string text;
    // Forty lines are far more than a control 100 pixels high can show, so there is something to
    // scroll. The letter starts over after 26 lines.
    for (int i = 0; i < 40; ++i)
        text += u"Pressure reading " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\r\n";
    m_Edit.SetText(text);
    m_Edit.SetFocus();
    m_Edit.LineScroll(20);
    platform::PumpMessages();
    // Makes sure that the text has really left its top before Escape is tried.
    ASSERT_GT(m_Edit.GetFirstVisibleLine(), 10);

    QTest::keyClick(Keys(m_Edit), Qt::Key_Escape);
    platform::PumpMessages();
    EXPECT_EQ(m_Edit.GetFirstVisibleLine(), 0);
    // Without automatic height the size stays.
    EXPECT_EQ(WindowRect().Height(), 100);
    // The focus goes to the parent without automatic height as well.
    EXPECT_EQ(CWnd::GetFocus(), m_pTop.get());
}

TEST_F(RptRichEditCtrlTest, TabsAndCtrlCharactersStayOutOfTheText)
{
    m_Edit.SetText(u"rate");
    m_Edit.SetFocus();
    m_Edit.SetSel(4, 4);
    QTest::keyClick(Keys(m_Edit), Qt::Key_Tab);
    QTest::keyClick(Keys(m_Edit), Qt::Key_S);
    QTest::keyClick(Keys(m_Edit), Qt::Key_Q, Qt::ControlModifier);
    platform::PumpMessages();
    // The "s" arrives at the caret behind "rate", while the Tab before it and the Ctrl+Q after it
    // add no character.
    EXPECT_EQ(m_Edit.GetText(), u"rates");

    // Ctrl+B from the keyboard on a selection.
    m_Edit.SetSel(0, 4);
    QTest::keyClick(Keys(m_Edit), Qt::Key_B, Qt::ControlModifier);
    platform::PumpMessages();
    EXPECT_TRUE(Bold(0));
    // Position 4 is the "s", the first character after the selection.
    EXPECT_FALSE(Bold(4));
    EXPECT_EQ(m_Edit.GetText(), u"rates");
}

TEST_F(RptRichEditCtrlTest, CtrlNumericPadPlusMakesAOneLineTextTaller)
{
    m_Edit.SetText(u"One line");
    m_Edit.SetAutoHeight(true);
    const int nBefore = WindowRect().Height();
    m_Edit.SetFocus();
    m_Edit.SetSel(0, 3);
    // Sizes go in steps of 72 twips as the text keeps them, in half points
    // (so from 7 points, 140 twips, to 10.5).
    QTest::keyClick(Keys(m_Edit), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    platform::PumpMessages();
    // 140 + 72 = 212 twips are 10.6 points; the nearest half point is 10.5, which is 210 twips.
    EXPECT_EQ(m_Edit.GetCharFormatAt(0).yHeight, 210);
    QTest::keyClick(Keys(m_Edit), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    platform::PumpMessages();
    const int nGrown = WindowRect().Height();
    EXPECT_GT(nGrown, nBefore);
    EXPECT_EQ(nGrown, m_Edit.GetContentHeight());
    // The plus key is taken as a command and leaves no "+" in the text.
    EXPECT_EQ(m_Edit.GetText(), u"One line");
    // Numeric-pad minus takes it back down.
    QTest::keyClick(Keys(m_Edit), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(Keys(m_Edit), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    platform::PumpMessages();
    // The rounding cancels out over two steps each way: 210 + 72 = 282 becomes 280, then 280 - 72
    // = 208 becomes 210, and 210 - 72 = 138 becomes 140.
    EXPECT_EQ(m_Edit.GetCharFormatAt(0).yHeight, 140);
    EXPECT_LT(WindowRect().Height(), nGrown);
    EXPECT_EQ(m_Edit.GetText(), u"One line");
}

} // namespace
