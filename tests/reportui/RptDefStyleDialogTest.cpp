// The default-style dialog: the hatch list both ways, "Save" with a curve
// file that cannot be written, Cancel after "Change", "Close" reading the
// font file back, and a picture of the dialog.
#include "reportui/RptDefStyleDialog.h"

#include <functional>

#include "platform/ui/Controls.h"
#include "reportui/RptFontDialog.h"
#include "DialogTestUtil.h"
#include "ReportUiTest.h"
#include "support/ShotImage.h"

class RptDefStyleDialogTest : public ReportUiTest {};

// The qualified name defines a function that its namespace has already declared, so the signature
// has to match. The cast is unchecked: the id must belong to a combo box.
CComboBox* reportuitest::ComboOf(CDialog& dlg, UINT id)
{
    return static_cast<CComboBox*>(dlg.GetDlgItem(static_cast<int>(id)));
}

namespace {

using reportuitest::ComboOf;

// Runs the dialog with the action inside; answers its end code.
INT_PTR RunDialog(std::function<void(CDialog&)> action)
{
    // The action has to be registered before DoModal, which does not return until the dialog ends,
    // so the action must also close the dialog itself.
    platform::test::OnNextModalDialog(std::move(action));
    CRptDefStyleDialog dialog(nullptr);
    return dialog.DoModal();
}

// The font dialog of "Change": picks 14 points, bold, and blue.
void ChangeToFourteenPointBoldBlue(CDialog& fontDlg)
{
    EXPECT_FALSE(fontDlg.GetDlgItem(1533)->IsWindowVisible());
    auto* size = static_cast<CComboBox*>(fontDlg.GetDlgItem(1138));
    // The size is looked up by its text, while style and colour are picked by position: 2 is bold
    // and 12 is blue.
    platform::test::ChooseListEntry(&fontDlg, 1138, size->FindStringExact(-1, u"14"));
    platform::test::ChooseListEntry(&fontDlg, 1137, 2);
    platform::test::ChooseListEntry(&fontDlg, 1139, 12);
    platform::test::ClickControl(&fontDlg, IDOK);
}

} // namespace

TEST_F(RptDefStyleDialogTest, HatchAndListPositionBothWays)
{
    struct Case {
        int hatch;
        int position;
    };
    // Position 0 stands for solid, hatch -1. The list order differs from the numbers of the HS_
    // constants, so a direct cast between them would pick the wrong pattern.
    const Case cases[] = {{HS_HORIZONTAL, 5}, {HS_VERTICAL, 6}, {HS_FDIAGONAL, 1}, {HS_BDIAGONAL, 4},
                          {HS_CROSS, 2},      {HS_DIAGCROSS, 3}, {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CRptDefStyleDialog::HatchToListPosition(c.hatch), c.position) << c.hatch;
        EXPECT_EQ(CRptDefStyleDialog::ListPositionToHatch(c.position), c.hatch) << c.position;
    }
    // Values outside the known hatches, here one past HS_DIAGCROSS and a negative one, fall back
    // to solid.
    EXPECT_EQ(CRptDefStyleDialog::HatchToListPosition(6), 0);
    EXPECT_EQ(CRptDefStyleDialog::HatchToListPosition(-7), 0);

    // Through the dialog: each stored hatch shows at its position with its
    // text, and each position saves its hatch.
    const char16_t* texts[7] = {u"Solid", u"Forward diagonal", u"Cross", u"Diagonal cross", u"Backward diagonal",
                                u"Horizontal", u"Vertical"};
    for (const Case& c : cases) {
        // Line width 2 and frame width 3 differ, so a swap of the two fields would show.
        SetCurveDefaults({2, c.hatch, 3});
        const INT_PTR result = RunDialog([&](CDialog& dlg) {
            CComboBox* hatch = ComboOf(dlg, 1559);
            EXPECT_EQ(hatch->GetCount(), 7);
            EXPECT_EQ(hatch->GetCurSel(), c.position);
            EXPECT_EQ(hatch->GetLBText(hatch->GetCurSel()), texts[c.position]);
            EXPECT_EQ(dlg.GetDlgItemText(1557), u"2");
            EXPECT_EQ(dlg.GetDlgItemText(1561), u"3");
            // The next position is chosen, with 6 wrapping to 0, so over the seven cases each
            // position is saved once. Starting from horizontal at 5, for example, the dialog
            // stores vertical, position 6.
            platform::test::ChooseListEntry(&dlg, 1559, (c.position + 1) % 7);
            platform::test::ClickControl(&dlg, 1536);
        });
        EXPECT_EQ(result, 8);
        // The values in memory are dropped first, so what is read next has to come from the saved
        // file.
        ResetCurveDefaults();
        CurveDefaults saved;
        GetCurveDefaults(saved);
        EXPECT_EQ(saved, (CurveDefaults{2, CRptDefStyleDialog::ListPositionToHatch((c.position + 1) % 7), 3}));
    }
}

TEST_F(RptDefStyleDialogTest, SaveWithAnUnwritableCurveFileStaysOpen)
{
    // A directory under the file's name makes writing the file fail.
    std::filesystem::create_directory(ProgramFile("curve.dta"));
    bool stayed = false;
    const INT_PTR result = RunDialog([&](CDialog& dlg) {
        platform::test::ClickControl(&dlg, 1536);
        // Taken between the two clicks, because Cancel closes the dialog and the effect of the
        // failed save could no longer be seen.
        stayed = IsWindow(dlg.GetSafeHwnd()) && dlg.IsWindowVisible();
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Posted(), std::vector<std::string>{"Unable to save curve defaults."});
    // The two files are saved independently: the font file is written although the curve file
    // fails.
    EXPECT_TRUE(std::filesystem::exists(ProgramFile("font.dta")));

    // Both files unwritable.
    std::filesystem::remove(ProgramFile("font.dta"));
    std::filesystem::create_directory(ProgramFile("font.dta"));
    RunDialog([&](CDialog& dlg) {
        platform::test::ClickControl(&dlg, 1536);
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    EXPECT_EQ(Posted().back(), "Unable to save font and curve defaults.");

    // Only the font file.
    std::filesystem::remove(ProgramFile("curve.dta"));
    RunDialog([&](CDialog& dlg) {
        platform::test::ClickControl(&dlg, 1536);
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    EXPECT_EQ(Posted().back(), "Unable to save font defaults.");
}

TEST_F(RptDefStyleDialogTest, WidthOutsideOneToNineIsReportedAndNothingSaved)
{
    RunDialog([&](CDialog& dlg) {
        // The width is checked before either file is written: 0 gives a single message and neither
        // file appears.
        dlg.SetDlgItemText(1557, u"0");
        platform::test::ClickControl(&dlg, 1536);
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(Posted()[0], "Enter a whole number from 1 to 9.");
    EXPECT_FALSE(std::filesystem::exists(ProgramFile("curve.dta")));
    EXPECT_FALSE(std::filesystem::exists(ProgramFile("font.dta")));
}

TEST_F(RptDefStyleDialogTest, CancelAfterChangeKeepsTheChangedDefaultForTheRun)
{
    ReportFont cell; // follows default 4, "Table cells", the fourth row
    cell.SetDefaultIndex(4);
    EXPECT_EQ(cell.GetEffective().height, 13);
    platform::test::OnNextModalDialog([](CDialog& dlg) {
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(1534));
        EXPECT_EQ(list->GetItemCount(), 9);
        EXPECT_EQ(list->GetItemText(0, 0), u"Text");
        EXPECT_EQ(list->GetItemText(3, 0), u"Table cells");
        EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
        // The first row is selected at the start, so its selection is cleared before the fourth
        // row is selected; the click on 1537 then acts on that row alone.
        list->SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
        list->SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        platform::test::ClickControl(&dlg, 1537);
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
    // Actions run in the order of registering: the first serves the style dialog, the second the
    // font dialog that the click on 1537 opens from inside it.
    platform::test::OnNextModalDialog(ChangeToFourteenPointBoldBlue);
    CRptDefStyleDialog dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // 14 points are 19 pixels at 96 dpi: height 20.
    EXPECT_EQ(cell.GetEffective().height, 20);
    EXPECT_EQ(cell.GetEffective().style, RF_AUTOCOLOR | RF_BOLD);
    EXPECT_EQ(cell.GetColor(), RGB(0, 0, 255));
    // Cancel writes no font file but also takes nothing back, so the font change above holds in
    // memory, while the curve defaults keep their built-in values.
    EXPECT_FALSE(std::filesystem::exists(ProgramFile("font.dta")));
    CurveDefaults curves;
    GetCurveDefaults(curves);
    EXPECT_EQ(curves, CurveDefaults{});
}

TEST_F(RptDefStyleDialogTest, CloseReadsTheFontFileBack)
{
    // The set-up removes the font file, so one has to be written here for the dialog to read back.
    ASSERT_TRUE(SaveFontDefaults()); // the built-in table on disk
    ReportFont title;
    title.SetDefaultIndex(5);
    platform::test::OnNextModalDialog([&](CDialog& dlg) {
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(1534));
        list->SetItemState(0, 0, LVIS_SELECTED | LVIS_FOCUSED);
        // A row stands one below the index of its default, so row 4 is default 5, the one that
        // title follows.
        list->SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        platform::test::ClickControl(&dlg, 1537);
        EXPECT_EQ(title.GetEffective().height, 20) << "changed until the file is read back";
        // The change holds up to this click. Button 8 ends the dialog with 8, the same code as a
        // successful save, and the built-in font is back afterwards.
        platform::test::ClickControl(&dlg, 8);
    });
    platform::test::OnNextModalDialog([&](CDialog& fontDlg) {
        ChangeToFourteenPointBoldBlue(fontDlg);
    });
    CRptDefStyleDialog dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), 8);
    EXPECT_EQ(title.GetEffective(), BuiltInFontDefaults()[5]);
}

TEST_F(RptDefStyleDialogTest, Screenshot)
{
    SetCurveDefaults({2, HS_DIAGCROSS, 1});
    RunDialog([&](CDialog& dlg) {
        // The curve defaults in the fields, the report fonts in the list.
        EXPECT_EQ(dlg.GetDlgItemText(CRptDefStyleDialog::IDC_LINE_WIDTH), u"2");
        EXPECT_EQ(dlg.GetDlgItemText(CRptDefStyleDialog::IDC_FRAME_WIDTH), u"1");
        EXPECT_EQ(ComboOf(dlg, CRptDefStyleDialog::IDC_HATCH)->GetCurSel(),
                  CRptDefStyleDialog::HatchToListPosition(HS_DIAGCROSS));
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CRptDefStyleDialog::IDC_FONT_LIST));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetItemCount(), 9);
        const halden::test::CShotImage shot(Screenshot(&dlg, "default-styles-dialog.png"));
        // The picture must match the dialog in size, or the list's rectangle would point at the
        // wrong pixels in it.
        EXPECT_EQ(shot.Size(), halden::test::ShotSize(&dlg));
        CRect rows = halden::test::RectInShot(&dlg, list);
        rows.DeflateRect(3, 3);   // inside the list's frame: the font names
        EXPECT_TRUE(shot.RegionNotBlank(rows));
        platform::test::ClickControl(&dlg, IDCANCEL);
    });
}
