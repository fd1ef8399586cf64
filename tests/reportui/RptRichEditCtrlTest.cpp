// The report text control: RTF in and out, the formatting keys with Ctrl
// on a selection, at the caret and in whole-text mode, undo, automatic
// height and the content height.
#include <algorithm>
#include <memory>
#include <vector>

#include "ReportUiTest.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WinConst.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/Dialog.h"
#include "reportui/RptFontDialog.h"
#include "reportui/RptRichEditCtrl.h"

namespace {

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
    void TearDown() override
    {
        m_Edit.DestroyWindow();
        m_pTop->DestroyWindow();
        ReportUiTest::TearDown();
    }
    bool Bold(long position) const { return (m_Edit.GetCharFormatAt(position).dwEffects & CFE_BOLD) != 0; }

    std::unique_ptr<CWnd> m_pTop;
    CRptRichEditCtrl m_Edit;
};

TEST_F(RptRichEditCtrlTest, RtfInAndOut)
{
    CStr before;
    m_Edit.GetRtfText(before);
    m_Edit.SetRtfText(CStr());
    CStr after;
    m_Edit.GetRtfText(after);
    EXPECT_EQ(after, before);

    m_Edit.SetRtfText(CStr(u"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Pump \\b service \\b0 due\\par}"));
    EXPECT_EQ(m_Edit.GetText(), u"Pump service due");
    CStr rtf;
    m_Edit.GetRtfText(rtf);
    CRptRichEditCtrl other;
    ASSERT_TRUE(other.Create(CRect(0, 0, 200, 50), m_pTop.get(), 7461));
    other.SetRtfText(rtf);
    EXPECT_EQ(other.GetText(), u"Pump service due");
    EXPECT_TRUE((other.GetCharFormatAt(6).dwEffects & CFE_BOLD) != 0);
    other.DestroyWindow();
}

TEST_F(RptRichEditCtrlTest, CtrlBOnASelectionAndAtTheCaretAndUndo)
{
    // Nothing to undo: nothing changes.
    const std::string before = m_Edit.StreamOutRtf();
    EXPECT_FALSE(m_Edit.CanUndo());
    EXPECT_TRUE(m_Edit.OnCtrlKey('Z'));
    EXPECT_EQ(m_Edit.StreamOutRtf(), before);

    m_Edit.SetFocus();
    m_Edit.SetSel(0, 6);
    ASSERT_TRUE(platform::test::PressKey(&m_Edit, 'B', platform::test::MK_CONTROL_KEY));
    platform::PumpMessages();
    EXPECT_TRUE(Bold(0));
    EXPECT_TRUE(Bold(5));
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
    EXPECT_TRUE(Bold(13));
    EXPECT_FALSE(Bold(0));
    EXPECT_TRUE(m_Edit.CanUndo());
    EXPECT_TRUE(m_Edit.OnCtrlKey('Z'));
    EXPECT_FALSE(Bold(13));
}

TEST_F(RptRichEditCtrlTest, WholeTextModeAlignsEveryParagraphAndKeepsTheSelection)
{
    m_Edit.SetWholeTextMode(true);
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
    m_Edit.SetSel(0, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(m_Edit.OnCtrlKey(CRptRichEditCtrl::kVkAdd));
    m_Edit.GetWindowRect(&rect);
    EXPECT_GT(rect.Height(), nBefore);
    EXPECT_EQ(rect.Height(), m_Edit.GetContentHeight());
    platform::PumpMessages();
    const auto path = halden::test::HomeFolder() / "RptRichEditCtrl.png";
    EXPECT_TRUE(platform::test::SaveScreenshot(m_pTop.get(), path.u16string()));
    if (const char* pszDir = std::getenv("HALDEN_SCREENSHOT_DIR"); pszDir && *pszDir)
        EXPECT_TRUE(platform::test::SaveScreenshot(
            m_pTop.get(), (std::filesystem::path(pszDir) / "RptRichEditCtrl.png").u16string()));
}

TEST_F(RptRichEditCtrlTest, MenuCommandsCutAndPaste)
{
    m_Edit.SetText(u"Outgas rate");
    m_Edit.SetSel(0, 7);
    std::vector<UINT> items;
    platform::test::OnNextPopupMenu([&items](CMenu& menu) {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            items.push_back(menu.GetMenuItemID(i));
        return UINT(CRptRichEditCtrl::kCmdBold);
    });
    m_Edit.OnRButtonDown(0, CPoint(5, 5));
    platform::PumpMessages();
    EXPECT_EQ(platform::test::PendingPopupMenuAnswers(), 0);
    EXPECT_NE(std::find(items.begin(), items.end(), UINT(CRptRichEditCtrl::kCmdUndo)), items.end());
    EXPECT_TRUE(Bold(0));

    EXPECT_TRUE(m_Edit.OnCtrlKey('X'));
    EXPECT_EQ(m_Edit.GetText(), u"rate");
    EXPECT_EQ(platform::GetClipboardText(), u"Outgas ");
    m_Edit.SetSel(4, 4);
    EXPECT_TRUE(m_Edit.OnCtrlKey('V'));
    EXPECT_EQ(m_Edit.GetText(), u"rateOutgas ");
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
    EXPECT_EQ(platform::test::PendingModalActions(), 0);
    EXPECT_TRUE((m_Edit.GetCharFormatAt(0).dwEffects & CFE_UNDERLINE) != 0);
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
    EXPECT_EQ(narrow.GetContentHeight(), 0);
    narrow.DestroyWindow();
}

} // namespace
