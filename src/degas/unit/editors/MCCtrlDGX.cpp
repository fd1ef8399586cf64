/*
 * Turns the user's actions on the schematic's valves, servo valve and port heaters into calls on
 * the manual source, and draws the heater's three text rows. Commands and display take separate
 * paths: a command only calls the source, and a heater's shown values change later, in SetReport.
 * Copies made from a control share its source pointer, which may be null, and every command then
 * sends nothing. Link numbers on the schematic start at 1, while the source counts valves and
 * ports from 0.
 */
#include "degas/unit/editors/MCCtrlDGX.h"

#include "core/Format.h"
#include "degas/unit/CalValuesDGX.h"
#include "degas/unit/ManualDGX.h"
#include "degas/unit/editors/DGXHeaterDlg.h"
#include "degas/unit/editors/DGXSchematicState.h"
#include "platform/ui/App.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ResourceData.h"
#include "ui/DialogFonts.h"

namespace {

constexpr short kVertical = 1;
constexpr double kServoToZeroTarget = -10.0;

// A function-local static is built on first use, so a runner can be set whatever the order of
// static initialisation. While it is empty, ActuateMenu falls back to the program's dialog.
CMCCtrlDGXHeater::SettingsRunner& Runner()
{
    static CMCCtrlDGXHeater::SettingsRunner s_runner;
    return s_runner;
}

bool RunSettingsDialog(CMCCtrlDGXHeater& heater)
{
    // The callback holds the heater by reference, so the heater must outlive the dialog's use of
    // it. It passes the ramp first and then the target, as Open expects.
    return CDGXHeaterDlg::Run(
        heater.GetNumber(), heater.GetTarget(), heater.GetRamp(),
        [&heater](double ramp, double target) { return heater.Open(ramp, target); }, AfxGetMainWnd());
}

} // namespace

// ---- valve ----------------------------------------------------------------------------------

CMCCtrlValveKex::CMCCtrlValveKex(CManualDGXSrc* pSource, char chKey)
    : CMCCtrlValve(kVertical, 0, chKey), m_pSource(pSource)
{
    ChangeBitmap(BitmapId(kBitmapDGXValve));
}

std::unique_ptr<CMCControl> CMCCtrlValveKex::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlValveKex>(m_pSource, 0);
    PlaceCopy(position, chSuffix, pCopy.get());
    return pCopy;
}

// The shown state follows the unit's next report, not the click.
void CMCCtrlValveKex::Open()
{
    // Valve 1 on the schematic is index 0 for the source.
    if (m_pSource != nullptr)
        (void)m_pSource->OpenValve(m_nLinkNumber - 1);
}

void CMCCtrlValveKex::Close()
{
    if (m_pSource != nullptr)
        (void)m_pSource->CloseValve(m_nLinkNumber - 1);
}

void CMCCtrlValveKex::Pulse()
{
    if (m_pSource != nullptr)
        (void)m_pSource->PulseValve(m_nLinkNumber - 1);
}

// ---- servo valve ----------------------------------------------------------------------------

CMCCtrlServoValveKex::CMCCtrlServoValveKex(CManualDGXSrc* pSource, char chKey, int nLabelPosition, int nOrientation,
                                           BYTE nFlag)
    : CMCCtrlStdServoValve(chKey, nLabelPosition, nOrientation, nFlag != 0), m_pSource(pSource), m_nFlag(nFlag)
{
    ChangeBitmap(BitmapId(kBitmapDGXServo));
}

std::unique_ptr<CMCControl> CMCCtrlServoValveKex::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlServoValveKex>(m_pSource, 0, m_nLabelPosition, m_nOrientation, m_nFlag);
    PlaceCopy(position, chSuffix, pCopy.get());
    return pCopy;
}

void CMCCtrlServoValveKex::SetTarget(int, double dValue)
{
    // The mode argument is ignored: a new set point always goes out with the on flag.
    if (m_pSource != nullptr)
        (void)m_pSource->SetServo(true, dValue);
}

void CMCCtrlServoValveKex::Close()
{
    // The off command still carries a target, so the one the control holds is sent along.
    if (m_pSource != nullptr)
        (void)m_pSource->SetServo(false, m_dTarget);
}

void CMCCtrlServoValveKex::ServoToZero()
{
    // Unlike Close, this is an on command, with -10 as its set point.
    if (m_pSource != nullptr)
        (void)m_pSource->SetServo(true, kServoToZeroTarget);
}

// ---- port heater ----------------------------------------------------------------------------

void CMCCtrlDGXHeater::SetSettingsRunner(SettingsRunner runner) { Runner() = std::move(runner); }

CMCCtrlDGXHeater::CMCCtrlDGXHeater(CManualDGXSrc* pSource, char chKey)
    : CMCCtrlBitmap(BitmapId(kBitmapDGXHeater), 2, 1, MenuId(kMenuDGXHeater), kCursorDGXHeater, 1), m_pSource(pSource)
{
    SetKey(chKey);
    SetNumbered();
}

std::unique_ptr<CMCControl> CMCCtrlDGXHeater::Copy(CPoint position, char chSuffix)
{
    auto pCopy = std::make_unique<CMCCtrlDGXHeater>(m_pSource, 0);
    PlaceCopy(position, chSuffix, pCopy.get());
    return pCopy;
}

COLORREF CMCCtrlDGXHeater::GetColor() const
{
    // The reported on state wins over the tint, which shows only while the heater is off.
    if (m_nState == 1)
        return kMCActiveColor;
    return m_nTint ? kMCTintColor : kMCPlainColor;
}

void CMCCtrlDGXHeater::DoSetupMenu(CMenu* pMenu)
{
    GreyMenuItem(pMenu, kCmdDGXHeaterOff, m_nState != 1);
}

void CMCCtrlDGXHeater::Activate()
{
    // Activation works as a toggle: a heater reported on is switched off at once, any other opens
    // its settings.
    ActuateMenu(m_nState == 1 ? kCmdDGXHeaterOff : kCmdDGXHeaterSettings, nullptr);
}

void CMCCtrlDGXHeater::ActuateMenu(UINT nCommand, CManualControlViewBase*)
{
    if (nCommand == kCmdDGXHeaterSettings)
        (void)(Runner() ? Runner()(*this) : RunSettingsDialog(*this));
    else if (nCommand == kCmdDGXHeaterOff)
        (void)Close();
}

bool CMCCtrlDGXHeater::Open(double ramp, double target)
{
    // An unnumbered heater would give port index -1, so it sends nothing. The arguments change
    // places here: Open(5, 200) becomes a source call with target 200, then ramp 5.
    return m_pSource != nullptr && m_nLinkNumber >= 1 &&
           m_pSource->SetHeater(m_nLinkNumber - 1, true, target, ramp);
}

bool CMCCtrlDGXHeater::Close()
{
    return m_pSource != nullptr && m_nLinkNumber >= 1 &&
           m_pSource->SetHeater(m_nLinkNumber - 1, false, m_nTarget, m_dRamp);
}

bool CMCCtrlDGXHeater::SetReport(bool bOn, std::uint16_t target, double ramp, std::uint16_t current)
{
    const short nState = bOn ? 1 : 0;
    // The comparison must come before the members are overwritten, or no change would ever be
    // seen.
    const bool bChanged = nState != m_nState || target != m_nTarget || current != m_nCurrent || ramp != m_dRamp;
    m_nState = nState;
    m_nTarget = target;
    m_dRamp = ramp;
    m_nCurrent = current;
    return bChanged;
}

CStr CMCCtrlDGXHeater::LabelText(int nRow)
{
    CStr units;
    DDGXHeaterTemp().GetUnitsText(units);
    const char16_t* pszFormat = nRow == 0 ? u"Current (%1%):" : nRow == 1 ? u"Target (%1%):" : u"Ramp (%1%/min):";
    return FormatToStr(MakeFormat(CStr(pszFormat)) % units);
}

CStr CMCCtrlDGXHeater::ValueText(int nRow) const
{
    // Rows 1 and 2 are given the on state because their text depends on it; the current
    // temperature is shown either way.
    switch (nRow) {
    case 0: return CDGXSchematicState::FormatHeaterCurrent(m_nCurrent);
    case 1: return CDGXSchematicState::FormatHeaterTarget(IsOn(), m_nTarget);
    default: return CDGXSchematicState::FormatHeaterRamp(IsOn(), m_dRamp);
    }
}

void CMCCtrlDGXHeater::Draw(CDC* pDC)
{
    if (pDC == nullptr)
        return;
    CMCCtrlBitmap::Draw(pDC);
    const int nSaved = pDC->SaveDC();
    const COLORREF background = pDC->GetBkColor();
    CBrush brush;
    brush.CreateSolidBrush(background);
    pDC->SelectStockObject(NULL_PEN);
    pDC->SelectObject(&brush);
    pDC->SelectObject(GetHeavyDialogFont());
    pDC->SetBkMode(TRANSPARENT);
    // The first row starts 8 pixels above the bitmap's bottom edge. With that edge at y = 100 the
    // rows begin at 92, 106 and 120, and the last ends at 134.
    const int nTop = m_y + m_cy - kFirstRowAboveBottom;
    for (int nRow = 0; nRow < 3; ++nRow) {
        const int t = nTop + nRow * kRowHeight;
        const int b = t + kRowHeight;
        // Heater 1 writes the labels that the heaters of the row share.
        if (m_nLinkNumber == 1) {
            CRect label(m_x - kLabelWidth, t, m_x, b);
            pDC->Rectangle(label);
            pDC->DrawText(LabelText(nRow).ToU16String(), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        // The value box begins 5 pixels left of the bitmap and so overlaps the label box, which
        // ends at m_x. Drawing it second keeps the value on top.
        CRect value(m_x - kValueLeft, t, m_x + kValueRight, b);
        pDC->Rectangle(value);
        pDC->DrawText(ValueText(nRow).ToU16String(), &value, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // Restoring deselects the brush before its destructor deletes it; GDI must not delete a brush
    // that is still selected.
    pDC->RestoreDC(nSaved);
}
