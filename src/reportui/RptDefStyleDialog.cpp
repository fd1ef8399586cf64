// The default-style dialog.
#include "reportui/RptDefStyleDialog.h"

#include "core/Logger.h"
#include "core/Str.h"
#include "platform/ui/Controls.h"
#include "reports/model/CurveDefaults.h"
#include "reports/model/ReportFont.h"
#include "reportui/DialogNumbers.h"
#include "reportui/RptFontDialog.h"

namespace {

constexpr UINT kRowStrings = 5250;  // 5250 to 5258: default fonts 1 to 9
constexpr UINT kHeadingString = 5259;
constexpr UINT kWidthCheckString = 5260;
constexpr UINT kHatchStrings = 5421; // 5421 to 5427 in list order

// List position -> hatch.
constexpr int kHatchOfPosition[7] = {-1, HS_FDIAGONAL, HS_CROSS, HS_DIAGCROSS, HS_BDIAGONAL, HS_HORIZONTAL, HS_VERTICAL};

} // namespace

CRptDefStyleDialog::CRptDefStyleDialog(CWnd* parent) : CDialog(IDD, parent) {}

int CRptDefStyleDialog::HatchToListPosition(int hatch)
{
    // The search starts at 1 because 0 is also the answer for no match, so -1 and unknown hatches
    // need no test of their own. An unknown hatch shown at 0 is written back as -1 when OnSave
    // converts the position.
    for (int i = 1; i < 7; ++i) {
        if (kHatchOfPosition[i] == hatch)
            return i;
    }
    return 0;
}

int CRptDefStyleDialog::ListPositionToHatch(int position)
{
    // The range check also covers the -1 that GetCurSel gives when nothing is selected; the table
    // is never read outside its seven entries.
    return position >= 0 && position < 7 ? kHatchOfPosition[position] : -1;
}

BOOL CRptDefStyleDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_FONT_LIST));
    // The column as wide as the control (its template width, less the border).
    RECT width{0, 0, 140, 0};
    MapDialogRect(&width);
    list->InsertColumn(0, CStr(kHeadingString).GetString(), LVCFMT_LEFT, width.right - 4);
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    // Rows count from 0 and the default fonts from 1, so row 0 carries 1 and row 8 carries 9.
    // OnChange takes its font index from this row data, not from the row number.
    for (int i = 0; i < 9; ++i)
        list->InsertItem(i, CStr(kRowStrings + static_cast<UINT>(i)).GetString(), i + 1);
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

    CurveDefaults curves;
    GetCurveDefaults(curves);
    SetDlgItemText(IDC_LINE_WIDTH, DialogIntegerText(curves.lineWidth));
    SetDlgItemText(IDC_FRAME_WIDTH, DialogIntegerText(curves.frameWidth));
    static_cast<CEdit*>(GetDlgItem(IDC_LINE_WIDTH))->SetLimitText(1);
    static_cast<CEdit*>(GetDlgItem(IDC_FRAME_WIDTH))->SetLimitText(1);
    auto* hatch = static_cast<CComboBox*>(GetDlgItem(IDC_HATCH));
    // The strings must stay in the order of kHatchOfPosition, since a list position is all that
    // links them to a hatch.
    for (UINT i = 0; i < 7; ++i)
        hatch->AddString(CStr(kHatchStrings + i).GetString());
    hatch->SetCurSel(HatchToListPosition(curves.fillHatch));
    return TRUE;
}

BOOL CRptDefStyleDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_CHANGE: OnChange(); return TRUE;
        case IDC_SAVE: OnSave(); return TRUE;
        case IDC_CLOSE: OnClose(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CRptDefStyleDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_FONT_LIST && header->code == NM_DBLCLK) {
        OnChange();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

// Works on a copy of the default entry, turned into a logical font for the plain font dialog and
// back again. Cancel leaves the default as it was; OK puts the new entry in force at once, but
// only OnSave writes it to the file.
void CRptDefStyleDialog::OnChange()
{
    auto* list = static_cast<CListCtrl*>(GetDlgItem(IDC_FONT_LIST));
    const int row = list->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    const int index = static_cast<int>(list->GetItemData(row));
    SReportFontEntry entry = GetFontDefault(index);

    // The entry as a logical font for this dialog's resolution.
    ReportFont probe;
    // The probe must use its own entry, or the height would come from a default font and not from
    // the copy.
    probe.SetUseDefault(false);
    probe.GetOwn() = entry;
    const int dpi = ParentLogPixelsY(this);
    LOGFONT lf;
    lf.lfHeight = probe.GetLogHeight(dpi);
    lf.lfEscapement = entry.angle;
    lf.lfOrientation = entry.angle;
    lf.lfWeight = (entry.style & RF_BOLD) ? FW_BOLD : FW_DONTCARE;
    lf.lfItalic = (entry.style & RF_ITALIC) ? 1 : 0;
    lf.lfUnderline = (entry.style & RF_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (entry.style & RF_STRIKEOUT) ? 1 : 0;
    const std::u16string& face = entry.face.ToU16String();
    std::copy(face.begin(), face.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(face.size(), 31)),
              lf.lfFaceName);

    CRptFontDialog dialog(nullptr, &lf, kDefaultFontDialogFlags, nullptr, this);
    dialog.SetInitialColor(entry.GetColorRef());
    if (dialog.DoModal() != IDOK)
        return;
    const LOGFONT& chosen = dialog.GetLogFont();
    // Only the four bits the font dialog can change are cleared; the other bits of the style pass
    // through.
    BYTE style = static_cast<BYTE>(entry.style & ~(RF_BOLD | RF_ITALIC | RF_UNDERLINE | RF_STRIKEOUT));
    if (chosen.lfWeight == FW_BOLD)
        style |= RF_BOLD;
    if (chosen.lfItalic)
        style |= RF_ITALIC;
    if (chosen.lfUnderline)
        style |= RF_UNDERLINE;
    if (chosen.lfStrikeOut)
        style |= RF_STRIKEOUT;
    entry.style = style;
    // The pixels go back with the dialog's own resolution, which comes from this same window as
    // dpi above, so the two conversions match.
    entry.height = ReportFontHeightFromPixels(chosen.lfHeight, dialog.GetParentDpi());
    entry.face = CStr(std::u16string(chosen.lfFaceName));
    const COLORREF colour = dialog.GetColor();
    entry.red = static_cast<BYTE>(GetRValue(colour));
    entry.green = static_cast<BYTE>(GetGValue(colour));
    entry.blue = static_cast<BYTE>(GetBValue(colour));
    entry.angle = chosen.lfOrientation;
    SetFontDefault(index, entry); // every font that follows it shows the change
}

int CRptDefStyleDialog::ReadWidth(UINT id)
{
    const std::u16string text = GetDlgItemText(static_cast<int>(id));
    // Only a single digit from 1 to 9 passes: u'7' gives 7, while an empty field or a zero is
    // reported. That leaves 0 free to mean failure.
    if (text.size() == 1 && text[0] >= u'1' && text[0] <= u'9')
        return text[0] - u'0';
    LogPostError(CStr(kWidthCheckString));
    if (CWnd* field = GetDlgItem(static_cast<int>(id)))
        field->SetFocus();
    return 0;
}

void CRptDefStyleDialog::OnSave()
{
    // Both widths are checked before anything is stored, so a bad one leaves the fonts unsaved
    // too.
    const int lineWidth = ReadWidth(IDC_LINE_WIDTH);
    if (!lineWidth)
        return;
    const int frameWidth = ReadWidth(IDC_FRAME_WIDTH);
    if (!frameWidth)
        return;
    const bool fontsSaved = SaveFontDefaults();
    CurveDefaults curves;
    // Starting from the current defaults keeps the fields that this dialog does not show. The new
    // values stay in force even if the file can't be written.
    GetCurveDefaults(curves);
    curves.lineWidth = static_cast<WORD>(lineWidth);
    curves.frameWidth = static_cast<WORD>(frameWidth);
    curves.fillHatch = ListPositionToHatch(static_cast<CComboBox*>(GetDlgItem(IDC_HATCH))->GetCurSel());
    SetCurveDefaults(curves);
    const bool curvesSaved = SaveCurveDefaults();
    if (fontsSaved && curvesSaved) {
        EndDialog(kEndedBySaveOrClose);
        return;
    }
    if (!fontsSaved && !curvesSaved)
        LogPostError(CStr(u"Unable to save font and curve defaults."), this);
    else if (!curvesSaved)
        LogPostError(CStr(u"Unable to save curve defaults."), this);
    else
        LogPostError(CStr(u"Unable to save font defaults."), this);
}

// Font changes were put in force by OnChange and have to be read back; the curve fields are simply
// dropped, because only OnSave takes them over.
void CRptDefStyleDialog::OnClose()
{
    (void)LoadFontDefaults(); // an unreadable file keeps the changes in force
    EndDialog(kEndedBySaveOrClose);
}

bool EditDefaultStyles(CWnd* parent)
{
    CRptDefStyleDialog dialog(parent);
    dialog.DoModal();
    return true;
}
