// The graph option dialogs and the Edit operations of the drawers that
// open them.
#include "reportui/graph/GraphDialogs.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/Logger.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBox.h"
#include "reports/model/RSGraphAxisData.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/RSGraphRecords.h"
#include "reports/model/ReportTextData.h"
#include "reportui/DialogNumbers.h"
#include "reportui/ModalDlgManager.h"
#include "reportui/RptFontDialog.h"
#include "reportui/graph/GraphAxisDrawer.h"
#include "reportui/graph/GraphCurveDrawer.h"
#include "reportui/graph/GraphLegendDrawer.h"

namespace {

// Each constant is the first of a run of consecutive string ids. FillList adds the list position
// to it, so marker 3 shows string 5409. The strings must therefore stay in the order of the list
// positions that the dialogs read and store.
constexpr UINT kDrawModeStrings = 5400;  // 5400 to 5403
constexpr UINT kSmoothingStrings = 5404; // 5404, 5405
constexpr UINT kMarkerStrings = 5406;    // 5406 to 5415
constexpr UINT kPenStrings = 5416;       // 5416 to 5420
constexpr UINT kHatchStrings = 5421;     // 5421 to 5427
constexpr UINT kPositionStrings = 5428;  // 5428 to 5436
constexpr UINT kGridStrings = 5437;      // 5437 to 5439
constexpr UINT kWidthCheckString = 5260;

// The order is that of the hatch strings, not of the numeric HS_ values, so the table is needed in
// both directions. Position 0 holds -1, which is also the answer for a position outside the table.
constexpr std::int32_t kHatchOfIndex[7] = {-1, HS_FDIAGONAL, HS_CROSS, HS_DIAGCROSS, HS_BDIAGONAL, HS_HORIZONTAL,
                                           HS_VERTICAL};

// Rebuilds the list from consecutive strings. A selection outside 0 to count - 1 leaves the list
// with nothing selected instead of picking a wrong entry; a control absent from the template is
// skipped.
void FillList(CWnd& dialog, UINT id, UINT firstString, int count, int selection)
{
    auto* list = static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(id)));
    if (list == nullptr)
        return;
    list->ResetContent();
    for (int i = 0; i < count; ++i)
        list->AddString(CStr(firstString + static_cast<UINT>(i)).GetString());
    list->SetCurSel(selection >= 0 && selection < count ? selection : -1);
}

// Gives -1 both for a missing control and for a list without a selection. The OnOK methods raise
// that to 0 before storing it, because the Edit methods narrow the values to unsigned types.
int ListSelection(const CWnd& dialog, UINT id)
{
    const auto* list = static_cast<const CComboBox*>(dialog.GetDlgItem(static_cast<int>(id)));
    return list != nullptr ? list->GetCurSel() : -1;
}

// On cancel the colour keeps its value. On OK it changes the dialog's member at once, but the
// curve record sees it only if the curve dialog itself is closed with OK.
bool PickColour(CWnd* parent, COLORREF& colour)
{
    // Solid colours only, starting from the current one.
    CColorDialog dialog(colour, CC_RGBINIT | 0x00000080, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.GetColor();
    return true;
}

} // namespace

// ---- axis ----------------------------------------------------------------

CRSGraphAxisDlg::CRSGraphAxisDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Copies the members into the controls, so the caller has to fill them before it runs the dialog.
BOOL CRSGraphAxisDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CAPTION, m_caption.ToU16String());
    CheckRadioButton(IDC_LINEAR, IDC_LOG, m_nScale == 0 ? IDC_LINEAR : IDC_LOG);
    CheckDlgButton(IDC_AUTO_MAX, m_bAutoMax ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_AUTO_MIN, m_bAutoMin ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_REVERSED, m_bReversed ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(IDC_MAX, DialogNumberText(m_dMax));
    SetDlgItemText(IDC_MIN, DialogNumberText(m_dMin));
    FillList(*this, IDC_MAJOR_GRID, kGridStrings, 3, m_nMajorGrid);
    FillList(*this, IDC_MINOR_GRID, kGridStrings, 3, m_nMinorGrid);
    // Has to follow the check boxes above, as it reads their state from the controls.
    EnableRange();
    return TRUE;
}

// Goes by the check boxes and not by m_bAutoMax and m_bAutoMin, which keep their old values until
// OnOK.
void CRSGraphAxisDlg::EnableRange()
{
    if (CWnd* p = GetDlgItem(IDC_MAX))
        p->EnableWindow(IsDlgButtonChecked(IDC_AUTO_MAX) != BST_CHECKED);
    if (CWnd* p = GetDlgItem(IDC_MIN))
        p->EnableWindow(IsDlgButtonChecked(IDC_AUTO_MIN) != BST_CHECKED);
}

BOOL CRSGraphAxisDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_AUTO_MAX:
        case IDC_AUTO_MIN: EnableRange(); return TRUE;
        // The font dialogs work on this dialog's copies, so cancelling the axis dialog also drops
        // any font chosen here.
        case IDC_CAPTION_FONT: EditReportFont(m_captionFont, this, 0); return TRUE;
        case IDC_LABEL_FONT: EditReportFont(m_labelFont, this, 0); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRSGraphAxisDlg::OnOK()
{
    // Both limits are parsed into locals first. If either fails, the method returns without
    // closing the dialog and without having changed a member. The fields are read even when they
    // are disabled by an automatic limit.
    double dMax = m_dMax;
    double dMin = m_dMin;
    for (auto [id, pValue] : {std::pair{IDC_MAX, &dMax}, std::pair{IDC_MIN, &dMin}})
        if (!GetDlgItemNumber(*this, id, *pValue))
            return;
    m_caption = CStr(GetDlgItemText(IDC_CAPTION));
    // With neither button checked the comparison fails and the scale becomes 0, linear.
    m_nScale = GetCheckedRadioButton(IDC_LINEAR, IDC_LOG) == IDC_LOG ? 1 : 0;
    m_bAutoMax = IsDlgButtonChecked(IDC_AUTO_MAX) == BST_CHECKED;
    m_bAutoMin = IsDlgButtonChecked(IDC_AUTO_MIN) == BST_CHECKED;
    m_bReversed = IsDlgButtonChecked(IDC_REVERSED) == BST_CHECKED;
    m_dMax = dMax;
    m_dMin = dMin;
    // A list without a selection reports -1; unclamped, the cast to std::uint8_t in Edit would
    // turn that into 255.
    m_nMajorGrid = std::max(0, ListSelection(*this, IDC_MAJOR_GRID));
    m_nMinorGrid = std::max(0, ListSelection(*this, IDC_MINOR_GRID));
    CDialog::OnOK();
}

// Copies the axis record into the dialog, runs it, and copies everything back on OK. The dialog
// never holds a reference to the record, so a cancelled run needs no undo.
int CGraphAxisDrawer::Edit(CModalDlgManager* pManager)
{
    CRSGraphAxisDlg dialog(nullptr);
    dialog.m_caption = m_axis.GetCaption();
    dialog.m_nMajorGrid = m_axis.GetMajorGrid();
    dialog.m_nMinorGrid = m_axis.GetMinorGrid();
    dialog.m_bAutoMax = m_axis.IsAutoMaximum();
    dialog.m_bAutoMin = m_axis.IsAutoMinimum();
    dialog.m_bReversed = m_axis.IsReversed();
    // For an automatic limit the box shows the drawer's own value instead of the stored one. OK
    // writes the shown number to the record even if the limit stays automatic, so it is the value
    // in place once the automatic setting is turned off.
    dialog.m_dMax = m_axis.IsAutoMaximum() ? GetMaximum() : m_axis.GetMaximum();
    dialog.m_dMin = m_axis.IsAutoMinimum() ? GetMinimum() : m_axis.GetMinimum();
    dialog.m_nScale = m_axis.IsLinear() ? 0 : 1;
    dialog.m_captionFont = m_axis.GetCaptionFont();
    dialog.m_labelFont = m_axis.GetLabelFont();
    const auto result = static_cast<int>(CModalDlgManager::Run(pManager, dialog));
    if (result != IDOK)
        return result;
    m_axis.SetCaption(dialog.m_caption);
    m_axis.SetMajorGrid(static_cast<std::uint8_t>(dialog.m_nMajorGrid));
    m_axis.SetMinorGrid(static_cast<std::uint8_t>(dialog.m_nMinorGrid));
    m_axis.SetAutoMaximum(dialog.m_bAutoMax);
    m_axis.SetAutoMinimum(dialog.m_bAutoMin);
    m_axis.SetReversed(dialog.m_bReversed);
    m_axis.SetMaximum(dialog.m_dMax);
    m_axis.SetMinimum(dialog.m_dMin);
    // Scale 0 was derived from IsLinear() above, so EnableScaleOption is the linear setting and
    // DisableScaleOption the logarithmic one.
    if (dialog.m_nScale == 0)
        m_axis.EnableScaleOption();
    else
        m_axis.DisableScaleOption();
    m_axis.GetCaptionFont() = dialog.m_captionFont;
    m_axis.GetLabelFont() = dialog.m_labelFont;
    // The axis line, ticks and grid take the label colour.
    m_axis.SetAxisColor(dialog.m_labelFont.GetColor());
    return result;
}

// ---- curve ---------------------------------------------------------------

CRSGraphCurveDlg::CRSGraphCurveDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The search starts at 1, so -1 and any style not in the table both give position 0. HS_CROSS
// gives 2. A style the table lacks is therefore written back as -1 when the dialog is closed with
// OK.
int CRSGraphCurveDlg::HatchToIndex(std::int32_t nHatch)
{
    for (int i = 1; i < 7; ++i)
        if (kHatchOfIndex[i] == nHatch)
            return i;
    return 0;
}

// Inverse of HatchToIndex for the styles in the table; the range test keeps a bad position from
// reading past the array.
std::int32_t CRSGraphCurveDlg::IndexToHatch(int nIndex)
{
    return nIndex >= 0 && nIndex < 7 ? kHatchOfIndex[nIndex] : -1;
}

BOOL CRSGraphCurveDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CAPTION, m_caption.ToU16String());
    FillList(*this, IDC_DRAW_MODE, kDrawModeStrings, 4, m_nDrawMode);
    FillList(*this, IDC_MARKER, kMarkerStrings, 10, m_nMarker);
    // The list has two entries, so any nonzero smoothing value is shown as the second one and
    // comes back from OnOK as 1.
    FillList(*this, IDC_SMOOTHING, kSmoothingStrings, 2, m_nSmoothing != 0 ? 1 : 0);
    FillList(*this, IDC_PEN_STYLE, kPenStrings, 5, m_nPenIndex);
    FillList(*this, IDC_HATCH, kHatchStrings, 7, m_nHatchIndex);
    FillList(*this, IDC_LABEL_POSITION, kPositionStrings, 9, m_nLabelPosition);
    // The width is edited as a single digit. A stored width of 12 is clamped and shows as 9, and
    // OK then stores 9.
    SetDlgItemText(IDC_WIDTH, std::u16string(1, static_cast<char16_t>(u'0' + std::clamp(m_nWidth, 0, 9))));
    // One character is all that OnOK accepts, so longer input is stopped while typing.
    if (auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_WIDTH)))
        edit->SetLimitText(1);
    CheckDlgButton(IDC_DEFAULT_WIDTH, m_bDefaultWidth ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_DEFAULT_HATCH, m_bDefaultHatch ? BST_CHECKED : BST_UNCHECKED);
    EnableControls();
    return TRUE;
}

void CRSGraphCurveDlg::Enable(UINT id, bool bOn)
{
    if (CWnd* p = GetDlgItem(static_cast<int>(id)))
        p->EnableWindow(bOn ? TRUE : FALSE);
}

// Works from the current list selection, since m_nDrawMode changes only in OnOK. Mode 0 opens the
// hatch and fill controls, 1 the line controls, 2 the marker controls and 3 both lines and
// markers. In mode 3 with the default width ticked, marker, smoothing, pen and line colour are
// enabled but the width is not. With no selection (-1) all of these are disabled.
void CRSGraphCurveDlg::EnableControls()
{
    const int m = ListSelection(*this, IDC_DRAW_MODE);
    const bool bMarkers = m == 2 || m == 3;
    const bool bLines = m == 1 || m == 3;
    const bool bDefaultWidth = IsDlgButtonChecked(IDC_DEFAULT_WIDTH) == BST_CHECKED;
    const bool bDefaultHatch = IsDlgButtonChecked(IDC_DEFAULT_HATCH) == BST_CHECKED;
    Enable(IDC_MARKER, bMarkers);
    Enable(IDC_MARKER_LABEL, bMarkers);
    Enable(IDC_SMOOTHING, bLines);
    Enable(IDC_SMOOTHING_LABEL, bLines);
    Enable(IDC_PEN_STYLE, bLines);
    Enable(IDC_PEN_LABEL, bLines);
    Enable(IDC_LINE_COLOUR, bMarkers || bLines);
    Enable(IDC_DEFAULT_WIDTH, bMarkers || bLines);
    Enable(IDC_WIDTH, (bMarkers || bLines) && !bDefaultWidth);
    Enable(IDC_WIDTH_LABEL, (bMarkers || bLines) && !bDefaultWidth);
    Enable(IDC_DEFAULT_HATCH, m == 0);
    Enable(IDC_HATCH, m == 0 && !bDefaultHatch);
    Enable(IDC_HATCH_LABEL, m == 0 && !bDefaultHatch);
    Enable(IDC_FILL_COLOUR, m == 0 && !bDefaultHatch);
    // The label position depends on the curve having a label column, not on the draw mode. That
    // flag is set once by Edit and does not change while the dialog runs.
    Enable(IDC_LABEL_POSITION, m_bHasLabels);
    Enable(IDC_POSITION_LABEL, m_bHasLabels);
}

BOOL CRSGraphCurveDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // These four controls are the ones that trigger a new pass over the enabled states; a new
    // control that others depend on has to be added here.
    if ((code == CBN_SELCHANGE && (id == IDC_DRAW_MODE || id == IDC_SMOOTHING)) ||
        (code == BN_CLICKED && (id == IDC_DEFAULT_WIDTH || id == IDC_DEFAULT_HATCH))) {
        EnableControls();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_LINE_COLOUR) {
        PickColour(this, m_lineColour);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDC_FILL_COLOUR) {
        PickColour(this, m_fillColour);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The width is checked before any member is assigned. A rejected width shows the message, puts the
// focus back in the field and leaves the dialog open, as the base OnOK is not reached.
void CRSGraphCurveDlg::OnOK()
{
    const std::u16string width = GetDlgItemText(IDC_WIDTH);
    if (width.size() != 1 || width[0] < u'1' || width[0] > u'9') {
        LogPostError(CStr(kWidthCheckString), this);
        if (CWnd* p = GetDlgItem(IDC_WIDTH))
            p->SetFocus();
        return;
    }
    // Turns the digit into its value, so '7' gives 7; the check above limits the result to 1 to 9.
    m_nWidth = width[0] - u'0';
    m_caption = CStr(GetDlgItemText(IDC_CAPTION));
    // Disabled lists are read as well, so a marker chosen earlier survives a switch to a mode that
    // draws only lines. A list without a selection is stored as 0.
    m_nDrawMode = std::max(0, ListSelection(*this, IDC_DRAW_MODE));
    m_nMarker = std::max(0, ListSelection(*this, IDC_MARKER));
    m_nSmoothing = std::max(0, ListSelection(*this, IDC_SMOOTHING));
    m_nPenIndex = std::max(0, ListSelection(*this, IDC_PEN_STYLE));
    m_nHatchIndex = std::max(0, ListSelection(*this, IDC_HATCH));
    m_nLabelPosition = std::max(0, ListSelection(*this, IDC_LABEL_POSITION));
    m_bDefaultWidth = IsDlgButtonChecked(IDC_DEFAULT_WIDTH) == BST_CHECKED;
    m_bDefaultHatch = IsDlgButtonChecked(IDC_DEFAULT_HATCH) == BST_CHECKED;
    CDialog::OnOK();
}

// Same round trip as for the axis, with pen and hatch styles translated to list positions on the
// way in.
int CGraphCurveDrawer::Edit(CModalDlgManager* pManager)
{
    CRSGraphCurveDlg dialog(nullptr);
    dialog.m_caption = m_curve.GetCaption();
    dialog.m_nDrawMode = m_curve.GetDrawMode();
    dialog.m_nMarker = m_curve.GetMarker();
    dialog.m_nSmoothing = m_curve.GetSmoothing();
    dialog.m_nLabelPosition = m_curve.GetLabelPosition();
    dialog.m_lineColour = static_cast<COLORREF>(m_curve.GetColor());
    dialog.m_nPenIndex = CRSGraphCurveDlg::PenToIndex(m_curve.GetPenStyle());
    dialog.m_fillColour = static_cast<COLORREF>(m_curve.GetFillColor());
    dialog.m_nHatchIndex = CRSGraphCurveDlg::HatchToIndex(m_curve.GetHatch());
    // Tells the dialog whether the label slot is filled; it is passed in only and never written
    // back.
    dialog.m_bHasLabels = m_curve.GetSlot(CRSGraphCurveData::kLabelSlot).present != 0;
    dialog.m_bDefaultHatch = m_curve.GetDefaultHatch() != 0;
    dialog.m_bDefaultWidth = m_curve.GetDefaultWidth() != 0;
    dialog.m_nWidth = m_curve.GetLineWidth();
    const auto result = static_cast<int>(CModalDlgManager::Run(pManager, dialog));
    if (result != IDOK)
        return result;
    m_curve.SetCaption(dialog.m_caption);
    m_curve.SetDrawMode(static_cast<std::uint8_t>(dialog.m_nDrawMode));
    m_curve.SetMarker(static_cast<std::uint8_t>(dialog.m_nMarker));
    // The setter names differ from the getters used above: SetBoolStyle takes the smoothing,
    // SetSizeStyle the label position and SetIntStyle the fill colour.
    m_curve.SetBoolStyle(static_cast<std::uint8_t>(dialog.m_nSmoothing));
    m_curve.SetSizeStyle(static_cast<std::uint8_t>(dialog.m_nLabelPosition));
    m_curve.SetColor(static_cast<std::int32_t>(dialog.m_lineColour));
    m_curve.SetIntStyle(static_cast<std::int32_t>(dialog.m_fillColour));
    // No reverse mapping is needed here, because PenToIndex keeps 1 to 4 as they are. A pen style
    // outside that range was shown as position 0 and is stored as 0.
    m_curve.SetLineStyle(dialog.m_nPenIndex);
    m_curve.SetHatch(CRSGraphCurveDlg::IndexToHatch(dialog.m_nHatchIndex));
    m_curve.SetDefaultHatch(dialog.m_bDefaultHatch ? 1 : 0);
    m_curve.SetDefaultWidth(dialog.m_bDefaultWidth ? 1 : 0);
    m_curve.SetLineWidth(static_cast<std::uint16_t>(dialog.m_nWidth));
    return result;
}

// ---- title ---------------------------------------------------------------

int CGraphTitleDrawer::Edit(CModalDlgManager* pManager)
{
    // Only the main title and its font are edited here; the subtitle record is not touched.
    CRSGraphTitleDlg dialog(nullptr);
    dialog.m_text = m_title.GetText();
    dialog.m_font = m_title.GetFont();
    const auto result = static_cast<int>(CModalDlgManager::Run(pManager, dialog));
    // Must return before m_title is used again: with result 3 this drawer no longer exists, so
    // even reading a member would be invalid.
    if (result != IDOK)
        return result;
    m_title.SetCaptionText(dialog.m_text);
    m_title.SetFontRecord(dialog.m_font);
    return result;
}

// ---- legend --------------------------------------------------------------

CRSGraphLegendDlg::CRSGraphLegendDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CRSGraphLegendDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // An out-of-range placement would name a radio button outside the group, so it falls back to
    // the first. Closing with OK then stores that 0.
    const int placement = m_nPlacement >= 0 && m_nPlacement < kPlacements ? m_nPlacement : 0;
    // The button ids run in placement order from 1501 to 1508, so placement 4 checks 1505.
    // Renumbering one of them breaks this and the subtraction in OnOK.
    CheckRadioButton(IDC_PLACEMENT, IDC_PLACEMENT + kPlacements - 1, IDC_PLACEMENT + placement);
    return TRUE;
}

BOOL CRSGraphLegendDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_FONT) {
        // Changes the dialog's copy of the font; the legend record gets it in Edit after OK.
        EditReportFont(m_font, this, kReportFontDialogFlagsNoEffects);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRSGraphLegendDlg::OnOK()
{
    const int checked = GetCheckedRadioButton(IDC_PLACEMENT, IDC_PLACEMENT + kPlacements - 1);
    // Button 1506 gives placement 5. With nothing checked the call returns 0, which is below the
    // first id, and the placement becomes 0.
    m_nPlacement = checked >= static_cast<int>(IDC_PLACEMENT) ? checked - static_cast<int>(IDC_PLACEMENT) : 0;
    CDialog::OnOK();
}

int CGraphLegendDrawer::Edit(CModalDlgManager* pManager)
{
    CRSGraphLegendDlg dialog(nullptr);
    dialog.m_nPlacement = m_legend.GetPlacement();
    dialog.m_font = m_legend.GetFont();
    const auto result = static_cast<int>(CModalDlgManager::Run(pManager, dialog));
    if (result != IDOK)
        return result;
    // Draw reads the placement directly from the record but takes sizes from the last Measure, so
    // the legend has to be measured again before it is next drawn.
    m_legend.SetPlacement(static_cast<std::uint8_t>(dialog.m_nPlacement));
    m_legend.GetFont() = dialog.m_font;
    return result;
}
