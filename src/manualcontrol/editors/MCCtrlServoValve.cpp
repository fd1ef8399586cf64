/*
 * Implements two servo valve controls on top of the bitmap control, with the value formats they
 * use and the set-point dialog. A double click or menu command arrives in ActuateMenu, which
 * passes it to the hooks SetTarget, Close and ServoToZero, directly or through EditTarget; the
 * hooks are empty here and are filled by subclasses. The state, target and opening are stored from
 * outside, and GetColor, GetLabelText and Draw turn them into the picture. The label formatters
 * are shared by all valves of a class and are replaced whenever one is constructed.
 */
#include "manualcontrol/editors/MCCtrlServoValve.h"

#include "core/UnitTables.h"
#include "manualcontrol/editors/MCCtrlValve.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceData.h"
#include "ui/DialogFonts.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

namespace {

constexpr int kFixed = SNumberFormat::FIXED;

// Both number formats get the same precision, so a pressure shows the same decimals in either; the
// limits and default are in the base unit of the pressure unit list.
TFormatter<double> PressureFormatter(double dLower, double dUpper, double dDefault, int nPrecision)
{
    return TFormatter<double>(dLower, dUpper, dDefault, SNumberFormat(10, nPrecision, kFixed),
                              SNumberFormat(0, nPrecision, kFixed), CUnitList(GasPressure_T::Instance()));
}

// The value brought into its formatter's limits.
void BringIntoLimits(TFormattedNumeric<double>& value)
{
    // A target set through SetTargetValue is not checked, and the dialog's range may be narrower:
    // 1000 enters a 0 to 925 field as 925, and -5 as 0.
    if (value.GetValue() < value.GetLowerLimit())
        value.SetStoredValue(value.GetLowerLimit());
    else if (value.GetValue() > value.GetUpperLimit())
        value.SetStoredValue(value.GetUpperLimit());
}


// An open valve keeps the active colour even under manual control; the tint matters in the
// remaining states.
COLORREF ServoColor(short nState, bool bTint)
{
    if (nState == 1 || nState == 2)
        return kMCActiveColor;
    return bTint ? kMCTintColor : kMCPlainColor;
}

// Clears where the label was last drawn (grown by a pixel to the right and
// downwards) with the context's background colour.
void ClearLabel(CDC* pDC, const CRect& last)
{
    // Reads the background colour as the context has it now, so the caller must clear the label
    // before changing that colour.
    pDC->FillSolidRect(CRect(last.left, last.top, last.right + 1, last.bottom + 1), pDC->GetBkColor());
}

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DTargetPress0, double)
TFormatter<double>& DTargetPress0::Formatter()
{
    // One formatter per class, built on first use and returned by reference: assigning to it
    // changes the format of all values of that class.
    static TFormatter<double> s_formatter = PressureFormatter(0.0, 1050.0, 925.0, 0);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DTargetPress1, double)
TFormatter<double>& DTargetPress1::Formatter()
{
    static TFormatter<double> s_formatter = PressureFormatter(0.0, 1050.0, 925.0, 1);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DMCServoTarget, double)
TFormatter<double>& DMCServoTarget::Formatter()
{
    static TFormatter<double> s_formatter = PressureFormatter(0.0, 925.0, 760.0, 1);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DMCServoTarget0, double)
TFormatter<double>& DMCServoTarget0::Formatter()
{
    static TFormatter<double> s_formatter = PressureFormatter(0.0, 925.0, 760.0, 1);
    return s_formatter;
}

HALDEN_FORMATTED_VALUE_BODY(DMCServoPercentOpen, double)
TFormatter<double>& DMCServoPercentOpen::Formatter()
{
    // The empty unit list makes this a bare number; the label code adds the percent sign itself.
    static TFormatter<double> s_formatter(-300.0, 300.0, 10.0, SNumberFormat(10, 1, kFixed),
                                          SNumberFormat(0, 1, kFixed), CUnitList());
    return s_formatter;
}

CMCCtrlStdServoValve::DDispServoTarget::DDispServoTarget() : TFormattedNumeric<double>(&Formatter(), Formatter().GetDefault()) {}
CMCCtrlStdServoValve::DDispServoTarget::DDispServoTarget(double value) : TFormattedNumeric<double>(&Formatter(), value) {}
TFormatter<double>& CMCCtrlStdServoValve::DDispServoTarget::Formatter()
{
    // These limits and the three decimals hold until the first standard servo valve is
    // constructed, which overwrites the whole formatter.
    static TFormatter<double> s_formatter = PressureFormatter(0.0, 1000.0, 760.0, 3);
    return s_formatter;
}

CMCCtrlHExtServoValve::DDispServoTarget::DDispServoTarget() : TFormattedNumeric<double>(&Formatter(), Formatter().GetDefault()) {}
CMCCtrlHExtServoValve::DDispServoTarget::DDispServoTarget(double value) : TFormattedNumeric<double>(&Formatter(), value) {}
TFormatter<double>& CMCCtrlHExtServoValve::DDispServoTarget::Formatter()
{
    static TFormatter<double> s_formatter = PressureFormatter(0.0, 1000.0, 760.0, 3);
    return s_formatter;
}

CMCCtrlHExtServoValve::DDispServoPctOpen::DDispServoPctOpen() : TFormattedNumeric<double>(&Formatter(), Formatter().GetDefault()) {}
CMCCtrlHExtServoValve::DDispServoPctOpen::DDispServoPctOpen(double value) : TFormattedNumeric<double>(&Formatter(), value) {}
TFormatter<double>& CMCCtrlHExtServoValve::DDispServoPctOpen::Formatter()
{
    // Starts out as a pressure format; the valve's constructor replaces it with the percentage
    // format before a label is drawn.
    static TFormatter<double> s_formatter = PressureFormatter(0.0, 1000.0, 760.0, 3);
    return s_formatter;
}

// ---------------------------------------------------------------------------

CMCServoSetPointDlg::CMCServoSetPointDlg(CWnd* pParent, bool bEditMode, WORD* pMode, TFormattedNumeric<double>* pValue)
    : CMessageFormDlg(pParent, DialogId(bEditMode ? kDlgServoSetPointTarget : kDlgServoSetPoint))
{
    // In edit mode pMode is not used, so the caller's mode comes back unchanged.
    if (!bEditMode)
        AddField(new CZVRadioField(kIdcServoMode0, kIdcServoMode1, pMode));
    AddField(new CZVNumericEditField<double>(kIdcServoTarget, pValue, 0, kIdcServoUnits));
}

// ---------------------------------------------------------------------------

WORD CMCCtrlStdServoValve::BitmapForOrientation(int nOrientation)
{
    switch (nOrientation) {
    case 0: return BitmapId(1068);
    case 2: return BitmapId(1070);
    case 3: return BitmapId(1071);
    default: return BitmapId(1069);
    }
}

CMCCtrlStdServoValve::CMCCtrlStdServoValve(char chKey, int nLabelPosition, int nOrientation, bool bEditMode)
    : CMCCtrlBitmap(BitmapForOrientation(nOrientation), 3, 1, MenuId(kMenuServo), kCursorValve, 1),
      m_nEditMode(bEditMode ? 1 : 0), m_nOrientation(nOrientation), m_nLabelPosition(nLabelPosition)
{
    SetKey(chKey);
    SetNumbered();
    // Copies the formatter into the one shared by the class, so valves built earlier take it over
    // too.
    DDispServoTarget::Formatter() = DTargetPress1::Formatter();
}

// DrawBitmap asks for the colour through this override, so a colour stored with SetColor has no
// effect on a servo valve.
COLORREF CMCCtrlStdServoValve::GetColor() const
{
    return ServoColor(m_nState, m_nTint != 0);
}

// A closed valve cannot be closed again; the other two commands are left as they are.
void CMCCtrlStdServoValve::DoSetupMenu(CMenu* pMenu)
{
    GreyMenuItem(pMenu, kCmdServoClose, m_nState == 0);
}

// Acts as a toggle: a closed valve asks for a set point, one in any other state is closed. It goes
// through the virtual ActuateMenu with a null view, so an override must accept null.
void CMCCtrlStdServoValve::Activate()
{
    ActuateMenu(m_nState == 0 ? kCmdServoSetPoint : kCmdServoClose, nullptr);
}

void CMCCtrlStdServoValve::ActuateMenu(UINT nCommand, CManualControlViewBase*)
{
    switch (nCommand) {
    case kCmdServoSetPoint: EditTarget(); break;
    case kCmdServoClose: Close(); break;
    case kCmdServoToZero: ServoToZero(); break;
    default: break;
    }
}

// Hooks for subclasses. As they stand they change neither the state nor the stored target, so the
// picture follows when the owner reports the new state.
void CMCCtrlStdServoValve::SetTarget(int, double) {}
void CMCCtrlStdServoValve::Close() {}
void CMCCtrlStdServoValve::ServoToZero() {}

// Mode flag and state are set together so that the next set-point dialog starts with the mode in
// which the valve is shown open.
void CMCCtrlStdServoValve::ShowOpen()
{
    m_nMode = 0;
    m_nState = 1;
}

void CMCCtrlStdServoValve::ShowOpenMode1()
{
    m_nMode = 1;
    m_nState = 2;
}

CStr CMCCtrlStdServoValve::GetLabelText() const
{
    CStr strText;
    if (m_nState == 1 || m_nState == 2)
        DDispServoTarget(m_dTarget).FormatWithUnits(strText, 0);
    return strText;
}

void CMCCtrlStdServoValve::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    // The bitmap comes first because the first drawing sets m_cx and m_cy, from which the label is
    // placed.
    CMCCtrlBitmap::Draw(pDC);
    const std::u16string text = GetLabelText().ToU16String();
    const int nSaved = pDC->SaveDC();
    // The old rectangle is cleared even if the new text is empty; this is how the label disappears
    // when the valve closes.
    ClearLabel(pDC, m_LabelRect);
    pDC->SelectObject(GetHeavyDialogFont());
    pDC->SetBkMode(TRANSPARENT);
    const CSize extent = text.empty() ? CSize(0, 0) : pDC->GetTextExtent(text);
    const int w = extent.cx;
    const int h = extent.cy;
    CRect rect(m_x, m_y, m_x + w, m_y + h);
    switch (m_nLabelPosition) {
    // Centres the text on the valve, with a gap of 2 pixels: for a valve 32 wide and a text 60
    // wide and 14 high, the shift is -14 across and -16 up.
    case 0: rect.OffsetRect((m_cx - w) / 2, -h - 2); break;
    case 1: rect.OffsetRect((m_cx - w) / 2, m_cy + 2); break;
    case 2: rect.OffsetRect(-w - 2, (m_cy - h) / 2); break;
    default: rect.OffsetRect(m_cx + 2, (m_cy - h) / 2); break;
    }
    const UINT nFlags = m_nLabelPosition >= 0 && m_nLabelPosition <= 2 ? (DT_RIGHT | DT_VCENTER) : DT_VCENTER;
    pDC->DrawText(text, &rect, nFlags);
    // Kept for the next drawing, which must clear this area and not the one of the new text.
    m_LabelRect = rect;
    pDC->RestoreDC(nSaved);
}

void CMCCtrlStdServoValve::EditTarget()
{
    // A working copy, so that cancelling the dialog leaves the valve's mode untouched.
    WORD nMode = m_nMode;
    bool bOK = false;
    double dValue = 0.0;
    if (!m_nEditMode) {
        DMCServoTarget value(m_dTarget);
        BringIntoLimits(value);
        CMCServoSetPointDlg dlg(nullptr, false, &nMode, &value);
        bOK = dlg.RunModal();
        dValue = value.GetValue();
    } else {
        // Same sequence with the other value class, whose formatter governs the limits in this
        // dialog.
        DMCServoTarget0 value(m_dTarget);
        BringIntoLimits(value);
        CMCServoSetPointDlg dlg(nullptr, true, &nMode, &value);
        bOK = dlg.RunModal();
        dValue = value.GetValue();
    }
    if (!bOK)
        return;
    // SetTarget runs before the mode flag changes, so an override must use its nMode argument and
    // not GetModeFlag. The value is not stored in m_dTarget here; the label shows it once
    // SetTargetValue is called.
    SetTarget(nMode, dValue);
    m_nMode = nMode != 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------

CMCCtrlHExtServoValve::CMCCtrlHExtServoValve(char chKey, bool bFlavour)
    : CMCCtrlBitmap(BitmapId(2018), 3, 1, MenuId(kMenuServo), kCursorValve, 1), m_nLabelBelow(bFlavour ? 0 : 1)
{
    SetKey(chKey);
    SetNumbered();
    // The flavour chooses whole numbers or one decimal. As the formatter is shared, the valve
    // constructed last decides for all valves of this class.
    DDispServoTarget::Formatter() = bFlavour ? DTargetPress0::Formatter() : DTargetPress1::Formatter();
    DDispServoPctOpen::Formatter() = DMCServoPercentOpen::Formatter();
}

COLORREF CMCCtrlHExtServoValve::GetColor() const
{
    return ServoColor(m_nState, m_nTint != 0);
}

void CMCCtrlHExtServoValve::DoSetupMenu(CMenu* pMenu)
{
    GreyMenuItem(pMenu, kCmdServoClose, m_nState == 0);
}

void CMCCtrlHExtServoValve::Activate()
{
    ActuateMenu(m_nState == 0 ? kCmdServoSetPoint : kCmdServoClose, nullptr);
}

void CMCCtrlHExtServoValve::ActuateMenu(UINT nCommand, CManualControlViewBase*)
{
    switch (nCommand) {
    case kCmdServoSetPoint: EditTarget(); break;
    case kCmdServoClose: Close(); break;
    case kCmdServoToZero: ServoToZero(); break;
    default: break;
    }
}

// EditTarget is a hook here too, unlike in the standard valve: the set-point command opens no
// dialog unless a subclass supplies one.
void CMCCtrlHExtServoValve::SetTarget(int, double) {}
void CMCCtrlHExtServoValve::Close() {}
void CMCCtrlHExtServoValve::ServoToZero() {}
void CMCCtrlHExtServoValve::EditTarget() {}

// Changes label content and bitmap together. ChangeBitmap runs even if the choice is the same, and
// nothing is redrawn until the next Draw.
void CMCCtrlHExtServoValve::SetShowTarget(bool bShow)
{
    m_nShowTarget = bShow ? 1 : 0;
    ChangeBitmap(BitmapId(bShow ? 1025 : 2018));
}

CStr CMCCtrlHExtServoValve::GetLabelText() const
{
    CStr strText;
    if (m_nState == 0)
        return strText;
    if (m_nShowTarget) {
        DDispServoTarget(m_dTarget).FormatWithUnits(strText, 0);
    } else {
        // The edit format carries no unit, so the sign is appended by hand.
        DDispServoPctOpen(m_dPercentOpen).FormatForEdit(strText);
        strText.Append(CStr(u" %"));
    }
    return strText;
}

void CMCCtrlHExtServoValve::Draw(CDC* pDC)
{
    if (!pDC)
        return;
    // As in the standard valve, the bitmap must be drawn before the label, since it may set the
    // size used below.
    CMCCtrlBitmap::Draw(pDC);
    const std::u16string text = GetLabelText().ToU16String();
    const int nSaved = pDC->SaveDC();
    ClearLabel(pDC, m_LabelRect);
    pDC->SelectObject(GetHeavyDialogFont());
    pDC->SetBkMode(TRANSPARENT);
    const CSize extent = text.empty() ? CSize(0, 0) : pDC->GetTextExtent(text);
    const int left = m_x + (m_cx - extent.cx) / 2;
    // The label touches the valve without a gap: for a valve at y = 100 and 32 high, a text 14
    // high starts at 132 below it or at 86 above it.
    const int top = m_nLabelBelow ? m_y + m_cy : m_y - extent.cy;
    CRect rect(left, top, left + extent.cx, top + extent.cy);
    pDC->DrawText(text, &rect, DT_CENTER | DT_VCENTER);
    m_LabelRect = rect;
    pDC->RestoreDC(nSaved);
}
