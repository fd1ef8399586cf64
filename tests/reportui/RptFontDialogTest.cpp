// The report font dialog: the height found from the chosen size, check box
// 1533 and the controls it disables, the colour that EditReportFont keeps,
// and a picture of the dialog.
#include "reportui/RptFontDialog.h"

#include "platform/ui/ColorDialog.h"
#include "platform/ui/Controls.h"
#include "DialogTestUtil.h"
#include "ReportUiTest.h"
#include "support/ShotImage.h"

// Drives the report font dialog from inside its own modal loop. A test queues a handler, then
// calls EditReportFont with a ReportFont; the handler runs while that call is still open, works
// the controls by id and closes the dialog with OK or Cancel. The handler has to be queued first,
// because the call does not return until the dialog has closed. Afterwards the test reads the same
// ReportFont: OK gives true, Cancel gives false. Heights are kept in hundredths of an inch, while
// the size box shows points.
class RptFontDialogTest : public ReportUiTest {};

namespace {

// A control that does not exist counts as disabled. An expected true therefore also proves that
// the id is in the dialog, while an expected false alone would not.
bool Enabled(CDialog& dlg, UINT id)
{
    CWnd* w = dlg.GetDlgItem(static_cast<int>(id));
    return w && w->IsWindowEnabled();
}

using reportuitest::ComboOf;

} // namespace

TEST_F(RptFontDialogTest, ChosenSizeOfSixteenPixelsStoresSeventeen)
{
    ReportFont font;
    font.SetUseDefault(false);
    // The checks in the handler count for nothing if no dialog opens, so the flag records that the
    // handler ran.
    bool ran = false;
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        ran = true;
        EXPECT_EQ(dlg.GetWindowText(), u"Font");
        EXPECT_EQ(ComboOf(dlg, 1138)->GetWindowText(), u"9") << "13 hundredths: 12 pixels, 9 points";
        EXPECT_EQ(ComboOf(dlg, 1137)->GetLBText(ComboOf(dlg, 1137)->GetCurSel()), u"Regular");
        // 12 points at 96 dpi are 16 pixels.
        ASSERT_TRUE(platform::test::ChooseListEntry(&dlg, 1138, ComboOf(dlg, 1138)->FindStringExact(-1, u"12")));
        // Entries are chosen by position here, so this depends on the order of the style list.
        ASSERT_TRUE(platform::test::ChooseListEntry(&dlg, 1137, 3)); // Bold Italic
        ASSERT_TRUE(platform::test::ClickControl(&dlg, 1041));       // underline
        ASSERT_TRUE(platform::test::ChooseListEntry(&dlg, 1136, ComboOf(dlg, 1136)->FindStringExact(-1, u"Courier New")));
        ASSERT_TRUE(platform::test::ChooseListEntry(&dlg, 1139, 9)); // red
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDOK));
    });
    ASSERT_TRUE(EditReportFont(font, nullptr, 0));
    EXPECT_TRUE(ran);
    // 16 pixels at 96 dpi are 16 * 100 / 96 = 16.67 hundredths of an inch, rounded to 17. The way
    // in is the same sum reversed: 13 hundredths are 12.48 pixels, taken as 12, which are 9
    // points.
    EXPECT_EQ(font.GetOwn().height, 17);
    EXPECT_EQ(font.GetOwn().face, CStr(u"Courier New"));
    // RF_AUTOCOLOR stays set although red was chosen; the next check shows that GetColor gives the
    // red all the same.
    EXPECT_EQ(font.GetOwn().style, RF_AUTOCOLOR | RF_BOLD | RF_ITALIC | RF_UNDERLINE);
    EXPECT_EQ(font.GetColor(), RGB(255, 0, 0));
    EXPECT_FALSE(font.GetUseDefault());
}

TEST_F(RptFontDialogTest, OkWithoutChangesKeepsTheHeight)
{
    // None of these heights is a whole number of points: 13 hundredths are 9.36 points and 40 are
    // 28.8. A height worked out again from a rounded size could drift, so an untouched size must
    // give back the stored number exactly.
    for (LONG height : {13, 14, 15, 17, 21, 40}) {
        ReportFont font;
        font.SetUseDefault(false);
        font.SetFont(CStr(u"Arial"), height, 0);
        platform::test::OnNextModalDialog([](CDialog& dlg) { platform::test::ClickControl(&dlg, IDOK); });
        ASSERT_TRUE(EditReportFont(font, nullptr, 0));
        EXPECT_EQ(font.GetOwn().height, height);
    }
}

TEST_F(RptFontDialogTest, UseDefaultDisablesTheFontControlsAndIsKeptOnCancel)
{
    ReportFont font;
    font.SetUseDefault(false);
    font.SetRGB(5, 6, 7);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_EQ(dlg.IsDlgButtonChecked(1533), BST_UNCHECKED);
        // Run while the box is still unchecked, this loop also proves that the listed controls
        // exist, which gives the expected false in the second loop its meaning.
        for (UINT id : CRptFontDialog::kFollowDisabledIds)
            EXPECT_TRUE(Enabled(dlg, id)) << id;
        ASSERT_TRUE(platform::test::ClickControl(&dlg, 1533));
        // The font is read while the dialog is still open, so the click itself has written the
        // flag, not OK.
        EXPECT_TRUE(font.GetUseDefault()) << "stored at once";
        for (UINT id : CRptFontDialog::kFollowDisabledIds)
            EXPECT_FALSE(Enabled(dlg, id)) << id;
        EXPECT_TRUE(Enabled(dlg, 1533));
        EXPECT_TRUE(Enabled(dlg, IDOK));
        Screenshot(&dlg, "report-font-dialog-default.png");
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    // Cancel makes the call return false, yet the flag set by the check box is not rolled back.
    EXPECT_FALSE(EditReportFont(font, nullptr, 0));
    EXPECT_TRUE(font.GetUseDefault());
    // GetOwn reads the font's own fields, so the colour set before the dialog is still there
    // although the font now follows the default.
    EXPECT_EQ(font.GetOwn().GetColorRef(), RGB(5, 6, 7));

    // Unchecked again, the controls come back.
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // The second dialog starts from the flag that the cancelled one left behind, so its box is
        // checked and its controls are disabled from the start.
        EXPECT_EQ(dlg.IsDlgButtonChecked(1533), BST_CHECKED);
        EXPECT_FALSE(Enabled(dlg, 1136));
        ASSERT_TRUE(platform::test::ClickControl(&dlg, 1533));
        for (UINT id : CRptFontDialog::kFollowDisabledIds)
            EXPECT_TRUE(Enabled(dlg, id)) << id;
        ASSERT_TRUE(platform::test::ClickControl(&dlg, IDCANCEL));
    });
    EXPECT_FALSE(EditReportFont(font, nullptr, 0));
    EXPECT_FALSE(font.GetUseDefault());
}

TEST_F(RptFontDialogTest, FollowingTheDefaultTakesTheDefaultsColourAndKeepsItsOwnFields)
{
    // The entry is read, changed in its colour alone and written back, so its other fields keep
    // their values.
    SReportFontEntry four = GetFontDefault(4);
    four.red = 0;
    four.green = 0;
    four.blue = 200;
    SetFontDefault(4, four);
    ReportFont font;
    font.SetUseDefault(false);
    font.SetDefaultIndex(4);
    font.SetFont(CStr(u"Courier New"), 30, 0);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        platform::test::ChooseListEntry(&dlg, 1138, 0); // 8 points, then follow the default
        platform::test::ClickControl(&dlg, 1533);
        platform::test::ClickControl(&dlg, IDOK);
    });
    ASSERT_TRUE(EditReportFont(font, nullptr, 0));
    EXPECT_TRUE(font.GetUseDefault());
    // The 8 points chosen before the box was checked are dropped: the height is still 30, and the
    // face is kept too. The colour is the exception, since the default's blue is written into the
    // font's own fields.
    EXPECT_EQ(font.GetOwn().height, 30);
    EXPECT_EQ(font.GetOwn().face, CStr(u"Courier New"));
    EXPECT_EQ(font.GetOwn().GetColorRef(), RGB(0, 0, 200));
}

TEST_F(RptFontDialogTest, CustomColourThroughTheColourChooser)
{
    ReportFont font;
    font.SetUseDefault(false);
    // The answer has to wait before the last colour entry is chosen, because that choice opens the
    // colour chooser within the handler.
    platform::test::AnswerNextColorDialogs({RGB(10, 20, 40)});
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        CComboBox* colour = ComboOf(dlg, 1139);
        EXPECT_EQ(colour->GetLBText(colour->GetCurSel()), u"Black");
        platform::test::ChooseListEntry(&dlg, 1139, colour->GetCount() - 1);
        EXPECT_EQ(colour->GetLBText(colour->GetCurSel()), u"Custom...");
        platform::test::ClickControl(&dlg, IDOK);
    });
    ASSERT_TRUE(EditReportFont(font, nullptr, 0));
    // No answer left over means that the colour chooser really opened and took it.
    EXPECT_EQ(platform::test::PendingColorDialogAnswers(), 0);
    EXPECT_EQ(font.GetColor(), RGB(10, 20, 40));
}

TEST_F(RptFontDialogTest, WithoutEffectsTheEffectsAreHidden)
{
    ReportFont font;
    font.SetUseDefault(false);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(1040)->IsWindowVisible());
        EXPECT_FALSE(dlg.GetDlgItem(1139)->IsWindowVisible());
        // The face list stays visible, so the flag hides the effects and not the whole dialog.
        EXPECT_TRUE(dlg.GetDlgItem(1136)->IsWindowVisible());
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    EXPECT_FALSE(EditReportFont(font, nullptr, kReportFontDialogFlagsNoEffects));
}

TEST_F(RptFontDialogTest, Screenshot)
{
    ReportFont font;
    font.SetUseDefault(false);
    font.SetFont(CStr(u"Times New Roman"), 25, 0);
    font.SetBold(true);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        // The dialog shows the font's own face and style, and its sample
        // drew the text in them.
        EXPECT_EQ(dlg.GetWindowText(), u"Font");
        EXPECT_EQ(ComboOf(dlg, CRptFontDialog::IDC_FACE)->GetWindowText(), u"Times New Roman");
        CComboBox* style = ComboOf(dlg, CRptFontDialog::IDC_STYLE);
        EXPECT_EQ(style->GetLBText(style->GetCurSel()), u"Bold");
        EXPECT_EQ(ComboOf(dlg, CRptFontDialog::IDC_SIZE)->GetWindowText(), u"18") << "25 hundredths: 18 points";
        const halden::test::CShotImage shot(Screenshot(&dlg, "report-font-dialog.png"));
        // The picture must have the dialog's size, or the sample's rectangle below would be looked
        // up in the wrong place.
        EXPECT_EQ(shot.Size(), halden::test::ShotSize(&dlg));
        CWnd* sample = dlg.GetDlgItem(CRptFontDialog::IDC_SAMPLE);
        ASSERT_NE(sample, nullptr);
        // With text in the sample, a blank region in the picture can only mean that the text was
        // not drawn.
        EXPECT_FALSE(sample->GetWindowText().empty());
        EXPECT_TRUE(shot.RegionNotBlank(halden::test::RectInShot(&dlg, sample)));
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    EXPECT_FALSE(EditReportFont(font, nullptr, 0));
}
