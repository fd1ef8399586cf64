// The text item window: plain text in the item's font, colour and
// alignment, RTF as stored, the written text of wrapped lines, the printed
// piece moved down by four screen pixels, RTF that survives writing and
// reading, the user's edits kept across change notices, the commands of
// its context menu, and a picture of a report window with a text and a
// picture item.
#include <gtest/gtest.h>

#include <QImage>

#include <sstream>

#include "ReportUiTest.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ImageDC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Shell.h"
#include "reports/model/ReportImageData.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/ReportTypeData.h"
#include "reportui/ReportImageWin.h"
#include "reportui/ReportTextStreams.h"
#include "reportui/ReportTextWin.h"
#include "reportui/ReportTypeWin.h"

namespace {

// Each test works on one text item of a page and one window that shows it. SetUp makes the item
// and a visible parent frame but not the item's window, so a test first gives the item its text,
// font and flags and then calls Create(). Later calls on the item reach the open window as change
// notices.
class ReportTextWinTest : public ReportUiTest {
protected:
    // A fatal failure here makes gtest skip the test body but still run TearDown, which therefore
    // touches only the two windows and not m_item, which may still be null.
    void SetUp() override
    {
        ReportUiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, u"TestFrame", u"Report", WS_OVERLAPPED, CRect(0, 0, 640, 480), nullptr, 0));
        m_parent.ShowWindow(SW_SHOW);
        m_item = &m_page.AddTextItem();
        // The rectangle is in hundredths of an inch with inclusive edges: 10 to 309 is 300 wide
        // and 10 to 109 is 100 high. The false argument keeps the call from sending a change
        // notice; tests that want one pass true.
        m_item->SetRect({10, 10, 309, 109}, false);
    }
    // The item window goes before its parent frame, and both go before the base fixture cleans up.
    // Tests that never call Create() pass through here as well.
    void TearDown() override
    {
        m_window.DestroyWindow();
        m_parent.DestroyWindow();
        ReportUiTest::TearDown();
    }
    // A failed ASSERT_TRUE returns only from this helper, so the calling test carries on after it.
    void Create() { ASSERT_TRUE(m_window.CreateWindow(m_item, &m_parent)); }

    static ReportFont RedSerif()
    {
        ReportFont font;
        font.SetUseDefault(false);
        font.SetFont(CStr(u"DejaVu Serif"), 20, 0);
        font.SetBold(true);
        font.SetRGB(200, 0, 0);
        // The style is read back after SetBold so that the bold bit stays in it; only the
        // automatic colour bit is cleared, which lets the explicit red count.
        font.SetStyle(static_cast<BYTE>(font.GetOwn().style & ~RF_AUTOCOLOR));
        return font;
    }
    // The reference document for the RTF tests. It is built afresh on each call and compared as a
    // whole, so paragraphs, runs and formats all have to match. Sizes are in half points: 28 is 14
    // points and 20 is 10 points.
    static SRtfDocument Formatted()
    {
        SRtfDocument doc;
        doc.paragraphs.resize(2);
        SRtfCharFormat title;
        title.face = u"DejaVu Sans";
        title.halfPoints = 28;
        title.bold = true;
        title.hasColour = true;
        title.colour = RGB(0, 0, 160);
        SRtfCharFormat body;
        body.face = u"DejaVu Serif";
        body.halfPoints = 20;
        body.italic = true;
        doc.paragraphs[0].align = ERtfAlign::Center;
        doc.paragraphs[0].runs = {{u"Sample preparation", title}};
        // The degree sign lies outside ASCII, so the RTF writer and reader also have to carry a
        // character that needs escaping or a code page.
        doc.paragraphs[1].runs = {{u"Degassed at 300 \u00b0C for 4 h under vacuum; ", body},
                                  {u"free space measured", {body.face, 20, false, false, true, false, false, 0}}};
        return doc;
    }

    CWnd m_parent;
    CReportTypeData m_page{CStr(u"Page")};
    // Points into m_page, which owns the item, so it must not be deleted here.
    CReportTextData* m_item = nullptr;
    // Declared after m_page, so it is destroyed first and the item it shows outlives it.
    CReportTextWin m_window;
};

TEST_F(ReportTextWinTest, PlainTextShowsInTheItemsOwnFontColourAndAlignment)
{
    m_item->SetCaptionText(CStr(u"Sample: Alumina"));
    m_item->SetFontRecord(RedSerif());
    m_item->SetAlignRight();
    Create();
    const SRtfDocument doc = m_window.GetDocument();
    ASSERT_EQ(doc.paragraphs.size(), 1u);
    EXPECT_EQ(doc.paragraphs[0].align, ERtfAlign::Right);
    ASSERT_EQ(doc.paragraphs[0].runs.size(), 1u);
    const SRtfRun& run = doc.paragraphs[0].runs[0];
    EXPECT_EQ(run.text, u"Sample: Alumina");
    EXPECT_EQ(run.format.face, u"DejaVu Serif");
    // 14.4 points are 28.8 half points, which round to 29.
    EXPECT_EQ(run.format.halfPoints, 29); // 20 hundredths: 288 twips, 14.4 points
    EXPECT_TRUE(run.format.bold);
    EXPECT_FALSE(run.format.italic);
    EXPECT_TRUE(run.format.hasColour);
    EXPECT_EQ(run.format.colour, RGB(200, 0, 0));
    long nStart = 0, nEnd = 0;
    // After creation the caret stands behind the text without a selection: "Sample: Alumina" has
    // 15 characters.
    m_window.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 15);
    EXPECT_EQ(nEnd, 15);
    // The font and alignment follow their change notices.
    m_item->SetLayoutMode();
    // Nothing is called on the window between the item's change and this check, so the centred
    // paragraph can only come from the notice.
    EXPECT_EQ(m_window.GetParaAlignment(), PFA_CENTER);
    ReportFont plain = RedSerif();
    plain.SetBold(false);
    m_item->SetFontRecord(plain);
    EXPECT_FALSE(m_window.GetDocument().paragraphs[0].runs[0].format.bold);
    // Formatting taken over from the item must not count as a user edit, because the modified flag
    // decides whether the window's text is stored back into the item.
    EXPECT_FALSE(m_window.GetModify());
}

TEST_F(ReportTextWinTest, RichTextShowsAsStoredAndOptionsReachTheControl)
{
    // WriteRtf produces the RTF and RtfToStr turns it into the string form the item keeps;
    // StrToRtf with ReadRtf goes the other way.
    m_item->SetRichText(RtfToStr(WriteRtf(Formatted())));
    m_item->SetTextFlag5(true); // read-only
    Create();
    EXPECT_EQ(m_window.GetDocument(), Formatted());
    EXPECT_NE(m_window.GetOptions() & ECO_READONLY, 0u);
    EXPECT_NE(m_window.GetOptions() & ECO_AUTOVSCROLL, 0u);
    EXPECT_NE(m_window.GetOptions() & ECO_AUTOHSCROLL, 0u);
    // The flags now change while the window is open, so the checks below cover the update of a
    // live control, not just the options set at creation.
    m_item->SetTextFlag5(false);
    m_item->SetTextFlag6(true);
    EXPECT_EQ(m_window.GetOptions() & ECO_READONLY, 0u);
    EXPECT_EQ(m_window.GetTextMode(), TM_PLAINTEXT);
    // An empty RTF text leaves the control as it was.
    m_item->SetRichText(CStr());
    EXPECT_EQ(m_window.GetDocument(), Formatted());
}

TEST_F(ReportTextWinTest, WrappedLinesAreWrittenAsOneLine)
{
    m_item->SetCaptionText(CStr(u"abcdef"));
    Create();
    bool wrapped = false;
    // The width at which the text breaks depends on the font, so the window is narrowed pixel by
    // pixel until "abcdef" splits into "abc" and "def". Without a space the break falls inside the
    // word. If no width does it, the assertion after the loop ends the test.
    for (int width = 200; width > 4 && !wrapped; --width) {
        m_window.MoveWindow(0, 0, width, 100);
        wrapped = m_window.GetLineCount() == 2 && m_window.GetLine(0) == u"abc";
    }
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(m_window.GetLine(1), u"def");
    CWideTextStream stream;
    m_window.WriteText(stream);
    // The wrap adds no break of its own: the text comes out whole, with one line end before it and
    // one after it.
    EXPECT_EQ(stream.GetText(), u"\r\nabcdef\r\n");
    CEcdWriter ecd;
    m_window.WriteECD(ecd);
    // The ECD writer gets no bytes from a text item, even when the item holds text.
    EXPECT_TRUE(ecd.GetBytes().empty());
    // Empty lines write nothing of their own.
    m_item->SetCaptionText(CStr(u"a\r\n\r\nb"));
    // The stream still holds the first output, and the comparison below is with its whole content.
    stream.Clear();
    m_window.WriteText(stream);
    // Real line ends are dropped too: "a", an empty line and "b" are joined to "ab".
    EXPECT_EQ(stream.GetText(), u"\r\nab\r\n");
}

TEST_F(ReportTextWinTest, APrintedPieceMovesDownByFourScreenPixels)
{
    m_item->SetCaptionText(CStr(u"Printed text"));
    ReportFont font = RedSerif();
    font.SetRGB(0, 0, 0);
    m_item->SetFontRecord(font);
    Create();
    CImageDC printer;
    // A square of 1500 pixels at 600 dots per inch, or 2.5 inches a side, stands in for the
    // printer page.
    ASSERT_TRUE(printer.Create(1500, 1500, 600));
    const CRect page(0, 0, 1500, 1500);
    // The pieces exist only after Paginate, so it has to run before the piece and print calls.
    // This text makes a single piece, with index 0; index 1 gives an empty rectangle below.
    ASSERT_EQ(m_window.Paginate(&printer, page, page), 0);
    const CRect piece = m_window.GetPieceRect(0);
    const CRect printed = m_window.GetPrintedRect(&printer, 0);
    EXPECT_EQ(printed.top - piece.top, 25); // 600 x 4 / 96
    EXPECT_EQ(printed.bottom - piece.bottom, 25);
    EXPECT_EQ(printed.left, piece.left);
    EXPECT_EQ(m_window.GetPrintedRect(&printer, 1), CRect());
    EXPECT_EQ(m_window.PrintPage(&printer, 0, page), m_window.GetPrinterRect(&printer));
    EXPECT_EQ(m_window.PrintPage(&printer, 1, page), CRect());
    // The picture is saved and read back to check where the ink really lies, not only what the
    // rectangles say.
    const std::filesystem::path file = halden::test::HomeFolder() / "printed-text.png";
    ASSERT_TRUE(printer.SaveToFile(platform::Utf8ToUtf16(file.string())));
    const QImage image(QString::fromStdString(file.string()));
    // Starting at the image height means that a blank page would pass the check on top; the count
    // of dark pixels rules that out.
    int top = image.height();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 128) {
                top = std::min(top, y);
                ++dark;
            }
    EXPECT_GT(dark, 100);
    EXPECT_GE(top, printed.top);
}

TEST_F(ReportTextWinTest, FormattedTextSurvivesAnRtfWriteAndRead)
{
    m_item->SetRichText(RtfToStr(WriteRtf(Formatted())));
    Create();
    // Out of the control into another item, through the report file's
    // record of the item, into another window.
    CReportTypeData page(CStr(u"Other"));
    CReportTextData& copy = page.AddTextItem();
    copy.SetRect(m_item->GetRect(), false);
    copy.SetRichText(m_window.StreamOutText());
    std::stringstream record;
    ASSERT_TRUE(copy.Write(record));
    CReportTextData read;
    ASSERT_TRUE(read.Read(record));
    // The record must keep the kind of text as well as the characters, or the next window would
    // show the RTF source as plain text.
    EXPECT_FALSE(read.IsPlainText());
    CReportTextWin other;
    ASSERT_TRUE(other.CreateWindow(&read, &m_parent));
    EXPECT_EQ(other.GetDocument(), Formatted());
    // The window is closed while the item it shows and its parent frame still exist.
    other.DestroyWindow();
}

TEST_F(ReportTextWinTest, AnEditSurvivesAChangeNotice)
{
    m_item->SetCaptionText(CStr(u"abc"));
    m_item->SetFontRecord(RedSerif());
    Create();
    // A second control that can take the focus, since leaving the text window is what stores an
    // edit.
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 300, 200, 320), &m_parent, 7));
    m_window.SetFocus();
    platform::PumpMessages();
    // The caret starts behind the text, so it is moved to the front; the typed X then gives
    // "Xabc".
    m_window.SetSel(0, 0);
    ASSERT_TRUE(platform::test::TypeKeys(&m_window, u"X"));
    EXPECT_TRUE(m_window.GetModify());
    EXPECT_TRUE(m_item->IsPlainText()); // stored only when the focus goes
    other.SetFocus();
    platform::PumpMessages();
    // Where the focus change did not reach the window, the message is sent by hand, with the
    // window that gains the focus as its parameter. The checks below then do not depend on how the
    // platform handles activation.
    if (m_item->IsPlainText())
        m_window.SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(other.GetSafeHwnd()), 0);
    EXPECT_FALSE(m_item->IsPlainText());
    EXPECT_FALSE(m_window.GetModify());
    SRtfDocument stored;
    ASSERT_TRUE(ReadRtf(StrToRtf(m_item->GetText()), stored));
    EXPECT_EQ(stored.PlainText(), u"Xabc");
    // The typed character takes on the item's red, so the first run still has that colour after
    // the edit has become RTF.
    EXPECT_EQ(stored.paragraphs[0].runs[0].format.colour, RGB(200, 0, 0));
    // A change notice shows the item again: the edit stays.
    m_item->SetRect({20, 20, 319, 119}, true);
    m_window.RespondToChange(0);
    EXPECT_EQ(m_window.GetText(), u"Xabc");
    // Nothing edited since: losing the focus stores nothing.
    const CStr before = m_item->GetText();
    // The modified flag was cleared when the edit was stored, so this call must leave the item's
    // text exactly as it is.
    m_window.StoreEdits();
    EXPECT_EQ(m_item->GetText(), before);
    other.DestroyWindow();
}

TEST_F(ReportTextWinTest, ContextMenuCommandsSetAlignmentFontAndCopy)
{
    m_item->SetCaptionText(CStr(u"Copy me"));
    ReportFont font = RedSerif();
    m_item->SetFontRecord(font);
    Create();
    CMenu menu;
    ASSERT_TRUE(m_window.LoadContextMenu(menu));
    CMenu* popup = menu.GetSubMenu(0);
    std::vector<UINT> ids;
    // Separators have the identifier 0 and are left out. The comparison below also fixes the order
    // of the commands.
    for (int i = 0; i < popup->GetMenuItemCount(); ++i)
        if (popup->GetMenuItemID(i) != 0)
            ids.push_back(popup->GetMenuItemID(i));
    EXPECT_EQ(ids, (std::vector<UINT>{34009, 34010, 34011, 34012, 34013}));

    m_window.SendMessage(WM_COMMAND, CReportTextWin::ID_TEXT_ALIGN_CENTER, 0);
    // The item counts alignments as 0 for left, 1 for centre and 2 for right, while the control
    // uses the PFA constants; each command must change both.
    EXPECT_EQ(m_item->GetAlignment(), 1);
    EXPECT_EQ(m_window.GetParaAlignment(), PFA_CENTER);
    m_window.SendMessage(WM_COMMAND, CReportTextWin::ID_TEXT_ALIGN_RIGHT, 0);
    EXPECT_EQ(m_item->GetAlignment(), 2);
    EXPECT_EQ(m_window.GetParaAlignment(), PFA_RIGHT);
    m_window.SendMessage(WM_COMMAND, CReportTextWin::ID_TEXT_ALIGN_LEFT, 0);
    EXPECT_EQ(m_item->GetAlignment(), 0);
    EXPECT_EQ(m_window.GetParaAlignment(), PFA_LEFT);

    // The handler is set before the command is sent, because SendMessage does not return until the
    // modal dialog is closed.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        ASSERT_TRUE(platform::test::ChooseListEntry(&dlg, 1137, 3)); // Bold Italic
        platform::test::ClickControl(&dlg, IDOK);
    });
    m_window.SendMessage(WM_COMMAND, CReportTextWin::ID_TEXT_FONT, 0);
    EXPECT_EQ(m_item->GetFont().GetOwn().style & (RF_BOLD | RF_ITALIC), RF_BOLD | RF_ITALIC);
    EXPECT_TRUE(m_window.GetDocument().paragraphs[0].runs[0].format.italic);
    // Cancelled: the font stays.
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        // Another entry than the current style is chosen, so a cancelled dialog that still applied
        // its choice would be noticed.
        platform::test::ChooseListEntry(&dlg, 1137, 0);
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    m_window.SendMessage(WM_COMMAND, CReportTextWin::ID_TEXT_FONT, 0);
    EXPECT_EQ(m_item->GetFont().GetOwn().style & (RF_BOLD | RF_ITALIC), RF_BOLD | RF_ITALIC);

    // Copy without a selection takes the whole text and keeps the caret.
    platform::SetClipboardText(u"old");
    // Positions 3 to 3 are a bare caret. Copying the whole text must not leave it selected, so the
    // same pair is expected afterwards.
    m_window.SetSel(3, 3);
    m_window.SendMessage(WM_COMMAND, CReportTextWin::ID_TEXT_COPY, 0);
    EXPECT_EQ(platform::GetClipboardText(), u"Copy me");
    long nStart = 0, nEnd = 0;
    m_window.GetSel(nStart, nEnd);
    EXPECT_EQ(nStart, 3);
    EXPECT_EQ(nEnd, 3);
    // With a selection only the selection.
    m_window.SetSel(5, 7);
    m_window.SendMessage(WM_COMMAND, CReportTextWin::ID_TEXT_COPY, 0);
    EXPECT_EQ(platform::GetClipboardText(), u"me");
    // This number is not among the menu's commands, and RunCommand reports that by returning
    // false.
    EXPECT_FALSE(m_window.RunCommand(34014));

    // An RTF text keeps its formats at other notices, takes a new alignment
    // from the menu and keeps that too.
    m_item->SetRichText(RtfToStr(WriteRtf(Formatted())));
    // Only the height changes, but the notice makes the window show the item again; the formats of
    // the RTF must not be replaced by the item's own font.
    m_item->SetRect({10, 10, 309, 129}, true);
    EXPECT_EQ(m_window.GetDocument(), Formatted());
    m_window.SendMessage(WM_COMMAND, CReportTextWin::ID_TEXT_ALIGN_RIGHT, 0);
    SRtfDocument stored;
    ASSERT_TRUE(ReadRtf(StrToRtf(m_item->GetText()), stored));
    ASSERT_EQ(stored.paragraphs.size(), 2u);
    // The command aligns both paragraphs, not just the one with the caret, and writes the result
    // to the item at once, without waiting for the focus to go.
    for (const SRtfParagraph& p : stored.paragraphs)
        EXPECT_EQ(p.align, ERtfAlign::Right);
    EXPECT_EQ(stored.paragraphs[0].runs, Formatted().paragraphs[0].runs);
    m_window.RespondToChange(0);
    EXPECT_EQ(m_window.GetDocument(), stored);
}

TEST_F(ReportTextWinTest, FitToContentSetsTheItemsHeightWithoutANotice)
{
    m_item->SetCaptionText(CStr(u"one\r\ntwo\r\nthree"));
    Create();
    const SReportRect before = m_item->GetRect();
    CRect client;
    m_window.GetClientRect(&client);
    const int nHeightBefore = client.Height();
    m_window.FitToContent();
    const SReportRect after = m_item->GetRect();
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    const int nPixels = m_window.GetContentHeight();
    // The edges are inclusive, so the height is bottom - top + 1. At 96 dots per inch, content of
    // 48 pixels would be 50 hundredths, which puts the bottom at top + 49.
    EXPECT_EQ(after.bottom - after.top + 1, CReportDataItemViewBase::ToHundredths(nPixels, 96));
    // Makes sure the call did something: the three lines must not happen to need the 100
    // hundredths the item had before.
    EXPECT_NE(after.bottom, before.bottom);
    m_window.GetClientRect(&client);
    EXPECT_EQ(client.Height(), nHeightBefore) << "no notice: the window keeps its size";
}

// The factory picks the window class by the kind of item; the dynamic casts check the class that
// was really made behind the base pointer.
TEST_F(ReportTextWinTest, TextAndPictureKindsHaveTheirWindows)
{
    CReportImageData picture;
    auto text = CReportDataItemViewBase::CreateItemWindow(CReportDataItemBase::kText, m_item);
    auto image = CReportDataItemViewBase::CreateItemWindow(CReportDataItemBase::kImage, &picture);
    EXPECT_NE(dynamic_cast<CReportTextWin*>(text.get()), nullptr);
    EXPECT_NE(dynamic_cast<CReportImageWin*>(image.get()), nullptr);
}

TEST_F(ReportTextWinTest, ReportWindowWithATextAndAPictureScreenshot)
{
    const std::filesystem::path logo =
        std::filesystem::path(std::getenv("HALDEN_TEST_SOURCE")) / ".." / "src" / "app" / "install" / "zovlogo.emf";
    // The picture is copied into the working directory because the item is given a bare file name
    // below. Overwriting keeps a second run from failing on the copy left by the first.
    std::filesystem::copy_file(logo, "logo.emf", std::filesystem::copy_options::overwrite_existing);
    CReportTypeData page(CStr(u"Report"));
    CReportTextData& text = page.AddTextItem();
    text.SetRect({20, 20, 399, 139}, false);
    text.SetRichText(RtfToStr(WriteRtf(Formatted())));
    // AddItem returns the base type, and the kind passed in is what makes this cast valid; a null
    // result stays null and is caught by the assertion.
    auto* picture = static_cast<CReportImageData*>(page.AddItem(CReportDataItemBase::kImage));
    ASSERT_NE(picture, nullptr);
    picture->SetRect({420, 20, 619, 119}, false);
    ASSERT_TRUE(picture->SetFile(CStr(u"logo.emf")));

    // Declared after the page, so the window is gone before the items it links to.
    CReportTypeWin window(1);
    ASSERT_TRUE(window.Create(CStr(u"Body"), CRect(0, 0, 640, 240), &m_parent));
    // Link creates one window per item in the order the items were added, so index 0 is the text
    // and index 1 the picture.
    window.Link(&page);
    ASSERT_EQ(window.GetItemWindowCount(), 2u);
    auto* textWin = dynamic_cast<CReportTextWin*>(window.GetItemWindow(0));
    auto* imageWin = dynamic_cast<CReportImageWin*>(window.GetItemWindow(1));
    ASSERT_NE(textWin, nullptr);
    ASSERT_NE(imageWin, nullptr);
    EXPECT_EQ(textWin->GetDocument(), Formatted());
    // Waiting messages are handled and painting is forced first, so the screenshots show finished
    // windows.
    platform::PumpMessages();
    window.UpdateWindow();
    Screenshot(&window, "report-window-text-and-picture.png");
    Screenshot(textWin, "report-text-window.png");
    Screenshot(imageWin, "report-picture-window.png");
    EXPECT_TRUE(imageWin->HoldsPicture());

    for (const char* name : {"report-text-window.png", "report-picture-window.png"}) {
        const QImage image(QString::fromStdString((halden::test::HomeFolder() / name).string()));
        ASSERT_FALSE(image.isNull()) << name;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += image.pixelColor(x, y).lightness() < 200;
        EXPECT_GT(inked, 200) << name;
    }
}

} // namespace
