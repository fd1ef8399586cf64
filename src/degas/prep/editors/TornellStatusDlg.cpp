/*
 * Shows the live state of a station's six ports and sends the user's commands to the unit. The
 * frame's Init stores the unit, creates the window and its form, and the form's constructor fills
 * the rows from GetPortInfo; later changes come from the unit through the frame's setters to the
 * form's. The form keeps the last temperature, set point and valve state of each port, which its
 * buttons and the redraw after a units change use. Frame and form each hold a pointer to the unit,
 * and ForgetUnit clears both.
 */
#include "degas/prep/editors/TornellStatusDlg.h"

#include <algorithm>

#include "analysiscond/AnalysisCondValues.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "degas/prep/Tornell.h"
#include "degas/prep/editors/TornellTempDlg.h"
#include "platform/ui/App.h"
#include "ui/WindowPlacementConv.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVStaticField.h"

namespace {

enum : UINT {
    IDS_VALVE_OPEN = 11081,
    IDS_VALVE_CLOSED = 11082,
    IDS_OPEN_VALVE = 11083,
    IDS_CLOSE_VALVE = 11084,
    IDS_ASK_SKIP = 11085,
    IDS_ASK_CANCEL = 11086,
    IDS_TITLE = 11087,
    IDS_LOG_OPENED = 11113,
    IDS_LOG_CLOSED = 11114,
    IDS_LOG_TEMPERATURE = 11115,
};

// Each kind of button has consecutive ids, one per port, so the distance from the first id is the
// port: temperature button 108 gives 108 - 106 = 2. Without an event the result is -1, which
// IsPort rejects.
int PortOf(const zEvent* pEvent, UINT nFirst)
{
    return pEvent != nullptr ? static_cast<int>(pEvent->id) - static_cast<int>(nFirst) : -1;
}

} // namespace

// ---- the form ------------------------------------------------------------------------

CShowTornellStatusDlg::CShowTornellStatusDlg(CWnd* pParent, CTornell* pUnit)
    : CZVFormView(pParent, kTemplateId), m_pUnit(pUnit)
{
    // The ids of a port are the first id of each kind plus p: port 2 has valve button 102,
    // temperature button 108, skip 115 and cancel 121. Each kind needs six ids of its own, or the
    // handlers would work out the wrong port.
    for (UINT p = 0; p < kPortCount; ++p) {
        const std::pair<UINT, int (CShowTornellStatusDlg::*)(zEvent*)> buttons[] = {
            {IDC_SKIP + p, &CShowTornellStatusDlg::OnSkipClick},
            {IDC_CANCEL + p, &CShowTornellStatusDlg::OnCancelClick},
            {IDC_TEMPERATURE_BUTTON + p, &CShowTornellStatusDlg::OnTemperatureClick},
            {IDC_VALVE + p, &CShowTornellStatusDlg::OnValveClick},
        };
        for (const auto& [nId, handler] : buttons) {
            auto* pButton = new CZVButtonField(nId);
            AddField(pButton);
            pButton->AddHandler<EVT_CLICK>(this, handler, nId, nId);
        }
        for (UINT nId : {IDC_SAMPLE + p, IDC_STATUS + p, IDC_TEMPERATURE + p, IDC_VALVE_STATE + p})
            AddField(new CZVStaticField(nId));
    }
    AttachFields();
    // Without a unit the title stays empty and the rows are not filled.
    if (m_pUnit != nullptr) {
        m_strTitle = CStr(MakeFormatFromId(IDS_TITLE) % m_pUnit->GetStationNumber() % m_pUnit->GetSerial());
        for (int p = 0; p < kPortCount; ++p) {
            const TornellPortInfo info = m_pUnit->GetPortInfo(p);
            SetSampleText(p, info.strSample);
            SetStatusText(p, info.strStatus);
            SetTemperature(p, info.nTemperature);
            SetSetPoint(p, info.nSetPoint);
            SetValve(p, info.nValve);
        }
    }
    if (::IsWindow(GetSafeHwnd()))
        ShowWindow(SW_SHOW);
}

CShowTornellStatusDlg::~CShowTornellStatusDlg() = default;

// The sample text also decides whether skip and cancel can be pressed: an empty text disables
// both. The valve and temperature buttons are not affected.
void CShowTornellStatusDlg::SetSampleText(int nPort, const CStr& text)
{
    if (!IsPort(nPort))
        return;
    const UINT p = static_cast<UINT>(nPort);
    if (CZVField* pField = FindField(IDC_SAMPLE + p))
        pField->SetText(text);
    EnableField(IDC_SKIP + p, !text.IsEmpty());
    EnableField(IDC_CANCEL + p, !text.IsEmpty());
}

void CShowTornellStatusDlg::SetStatusText(int nPort, const CStr& text)
{
    if (!IsPort(nPort))
        return;
    if (CZVField* pField = FindField(IDC_STATUS + static_cast<UINT>(nPort)))
        pField->SetText(text);
}

// The number is kept as well as shown, so that ShowTemperature can format it again in new units
// without asking the unit.
void CShowTornellStatusDlg::SetTemperature(int nPort, WORD nTemperature)
{
    if (!IsPort(nPort))
        return;
    m_Temperatures[static_cast<std::size_t>(nPort)] = nTemperature;
    ShowTemperature(nPort);
}

// Indexes without a range check, so nPort must already be valid.
void CShowTornellStatusDlg::ShowTemperature(int nPort)
{
    CStr text;
    DQxTempTarget(static_cast<double>(m_Temperatures[static_cast<std::size_t>(nPort)])).FormatWithUnits(text, 0);
    text.Trim();
    if (CZVField* pField = FindField(IDC_TEMPERATURE + static_cast<UINT>(nPort)))
        pField->SetText(text);
}

// The set point is not displayed in the row; it is the value the temperature dialog starts with.
void CShowTornellStatusDlg::SetSetPoint(int nPort, WORD nSetPoint)
{
    if (IsPort(nPort))
        m_SetPoints[static_cast<std::size_t>(nPort)] = nSetPoint;
}

WORD CShowTornellStatusDlg::GetSetPoint(int nPort) const
{
    return IsPort(nPort) ? m_SetPoints[static_cast<std::size_t>(nPort)] : 0;
}

// The state field and the button say opposite things: with an open valve the state reads open and
// the button offers to close it. Any value other than 0 counts as open.
void CShowTornellStatusDlg::SetValve(int nPort, WORD nValve)
{
    if (!IsPort(nPort))
        return;
    const UINT p = static_cast<UINT>(nPort);
    m_Valves[p] = nValve;
    if (CZVField* pField = FindField(IDC_VALVE_STATE + p))
        pField->SetText(CStr(nValve != 0 ? UINT(IDS_VALVE_OPEN) : UINT(IDS_VALVE_CLOSED)));
    if (CZVField* pField = FindField(IDC_VALVE + p))
        pField->SetText(CStr(nValve != 0 ? UINT(IDS_CLOSE_VALVE) : UINT(IDS_OPEN_VALVE)));
}

void CShowTornellStatusDlg::OnUnitChanged(CUnitsType, short)
{
    for (int p = 0; p < kPortCount; ++p)
        ShowTemperature(p);
}

void CShowTornellStatusDlg::OnUnitsApplied()
{
    for (int p = 0; p < kPortCount; ++p)
        ShowTemperature(p);
}

// The unit is told while the pointer is still set. After ForgetUnit the pointer is null, so a
// window closed by a departing unit does not call back into it.
void CShowTornellStatusDlg::Close()
{
    if (m_pUnit != nullptr)
        m_pUnit->ForgetStatusWindow();
    m_pUnit = nullptr;
}

int CShowTornellStatusDlg::OnValveClick(zEvent* pEvent)
{
    const int p = PortOf(pEvent, IDC_VALVE);
    if (!IsPort(p) || m_pUnit == nullptr)
        return 1;
    // Sends the opposite of the last state the unit reported. m_Valves is not changed here; it
    // follows only when the unit pushes the new state through SetValve. Ports count from 0 in the
    // code and from 1 in the log, so port 2 is logged as 3.
    if (m_Valves[static_cast<std::size_t>(p)] != 0) {
        // Written only once the command is queued: a command that never
        // went out leaves no trace in the sample's log.
        if (m_pUnit->SetValve(p, false))
            m_pUnit->WriteLog(p, CStr(MakeFormatFromId(IDS_LOG_CLOSED) % (p + 1)));
    } else if (m_pUnit->SetValve(p, true)) {
        m_pUnit->WriteLog(p, CStr(MakeFormatFromId(IDS_LOG_OPENED) % (p + 1)));
    }
    return 1;
}

int CShowTornellStatusDlg::OnTemperatureClick(zEvent* pEvent)
{
    const int p = PortOf(pEvent, IDC_TEMPERATURE_BUTTON);
    if (!IsPort(p))
        return 1;
    // The dialog opens on the port's set point, not on its measured temperature. A set point
    // outside the limits is moved to the nearer limit first, so the dialog starts with a permitted
    // value.
    DQxTempTarget value(static_cast<double>(m_SetPoints[static_cast<std::size_t>(p)]));
    value.SetStoredValue(std::clamp(value.GetValue(), value.GetLowerLimit(), value.GetUpperLimit()));
    CTornellTempDlg dialog(this, p, value);
    // The unit is tested after the dialog closes, because it can go while the modal dialog is
    // handling messages.
    if (!dialog.RunModal() || dialog.GetResult() != 0 || m_pUnit == nullptr)
        return 1;
    // The cast drops any fraction, so 350.7 is sent as 350.
    const int nTemperature = static_cast<int>(dialog.GetValue().GetValue());
    if (!m_pUnit->SetTemperature(p, static_cast<unsigned>(nTemperature)))
        return 1;   // nothing went out: nothing is logged
    // The log entry shows the temperature as formatted for editing, with its units text, rather
    // than the whole number sent to the unit.
    CStr units;
    dialog.GetValue().GetUnitsText(units);
    CStr shown;
    dialog.GetValue().FormatForEdit(shown);
    shown.Trim();
    m_pUnit->WriteLog(p, CStr(MakeFormatFromId(IDS_LOG_TEMPERATURE) % shown % units % (p + 1)));
    return 1;
}

int CShowTornellStatusDlg::OnSkipClick(zEvent* pEvent)
{
    const int p = PortOf(pEvent, IDC_SKIP);
    if (!IsPort(p) || m_pUnit == nullptr)
        return 1;
    // m_pUnit is tested again after the answer, since the unit may have called ForgetUnit while
    // the question was open.
    if (LogAskYesNo(CStr(MakeFormatFromId(IDS_ASK_SKIP) % (p + 1)), this) == LOG_ANSWER_YES && m_pUnit != nullptr)
        (void)m_pUnit->Skip(p);
    return 1;
}

int CShowTornellStatusDlg::OnCancelClick(zEvent* pEvent)
{
    const int p = PortOf(pEvent, IDC_CANCEL);
    if (!IsPort(p) || m_pUnit == nullptr)
        return 1;
    // The second test of m_pUnit has the same reason as in OnSkipClick.
    if (LogAskYesNo(CStr(MakeFormatFromId(IDS_ASK_CANCEL) % (p + 1)), this) == LOG_ANSWER_YES && m_pUnit != nullptr)
        (void)m_pUnit->Cancel(p);
    return 1;
}

// ---- the frame -----------------------------------------------------------------------

CShowTornellStatusFrame::CShowTornellStatusFrame(const CRect& rect)
    : m_Rect(rect)
    , m_Placement(CSettingsFile(MakePrivateSettingsFileSpec()), CStr(u"TornellWnd"), CStr(u"TQStatusWndLoc"), true)
{
}

CShowTornellStatusFrame::~CShowTornellStatusFrame() = default;

bool CShowTornellStatusFrame::Init(CTornell& unit)
{
    // Set before CreateChild, because CreateViews passes this pointer to the form, whose
    // constructor reads the ports from it.
    m_pUnit = &unit;
    // On failure no member may be touched any more, and the caller must drop its pointer to the
    // frame.
    if (!CreateChild(m_Rect))
        return false;   // the frame deleted itself
    if (m_pForm != nullptr) {
        SetActiveView(m_pForm);
        SetWindowText(m_pForm->GetTitleText().GetString());
    }
    SetMinTrackSize(CRect(0, 0, 0, 0));
    // Attached only after the window exists, since SetPlacement and Show act on its handle.
    m_Placement.Attach(this, true);
    ShowWindow(SW_SHOW);
    Activate();
    return true;
}

bool CShowTornellStatusFrame::CreateViews()
{
    // m_pForm stays null until the form's constructor has returned. A change pushed through the
    // frame in the meantime is dropped by the null tests in the setters below.
    m_pForm = new CShowTornellStatusDlg(this, m_pUnit);
    AddView(m_pForm);
    return true;
}

void CShowTornellStatusFrame::SetSampleText(int nPort, const CStr& text)
{
    if (m_pForm != nullptr)
        m_pForm->SetSampleText(nPort, text);
}

void CShowTornellStatusFrame::SetStatusText(int nPort, const CStr& text)
{
    if (m_pForm != nullptr)
        m_pForm->SetStatusText(nPort, text);
}

void CShowTornellStatusFrame::SetTemperature(int nPort, WORD nTemperature)
{
    if (m_pForm != nullptr)
        m_pForm->SetTemperature(nPort, nTemperature);
}

void CShowTornellStatusFrame::SetSetPoint(int nPort, WORD nSetPoint)
{
    if (m_pForm != nullptr)
        m_pForm->SetSetPoint(nPort, nSetPoint);
}

void CShowTornellStatusFrame::SetValve(int nPort, WORD nValve)
{
    if (m_pForm != nullptr)
        m_pForm->SetValve(nPort, nValve);
}

// The form's pointer is the one the buttons and Close use, so clearing the frame's alone would not
// be enough.
void CShowTornellStatusFrame::ForgetUnit()
{
    m_pUnit = nullptr;
    if (m_pForm != nullptr)
        m_pForm->ForgetUnit();
}

void CShowTornellStatusFrame::Restore()
{
    // SW_SHOWNORMAL also brings a maximized window back to its normal size.
    if (IsIconic())
        ShowWindow(SW_RESTORE);
    else
        ShowWindow(SW_SHOWNORMAL);
    Activate();
}

// The frame may be gone when DestroyWindow returns, so nothing may use the object afterwards.
void CShowTornellStatusFrame::Destroy()
{
    DestroyWindow();
}

// On failure placement is left as the caller passed it.
bool CShowTornellStatusFrame::GetPlacement(SWindowPlacement& placement)
{
    WINDOWPLACEMENT wp;
    if (!GetWindowPlacement(&wp))
        return false;
    placement = FromWindowPlacement(wp);
    return true;
}

void CShowTornellStatusFrame::SetPlacement(const SWindowPlacement& placement)
{
    WINDOWPLACEMENT wp = ToWindowPlacement(placement);
    SetWindowPlacement(&wp);
}

void CShowTornellStatusFrame::Show(int showCmd)
{
    ShowWindow(showCmd);
}

void CShowTornellStatusFrame::RepaintMainWindow()
{
    if (CWnd* pMain = AfxGetMainWnd())
        pMain->Invalidate(TRUE);
}

// OnDestroying detaches too, because Destroy goes straight to DestroyWindow without a request to
// close.
void CShowTornellStatusFrame::OnClosing()
{
    m_Placement.Detach(this, false);
}

void CShowTornellStatusFrame::OnDestroying()
{
    // Closed by the unit: the placement is kept all the same.
    m_Placement.Detach(this, false);
}

void CShowTornellStatusFrame::OnSizeChanged(UINT, int cx, int cy)
{
    // Size changes can arrive before the form or its window exists. The form never gets smaller
    // than the minimum, and a smaller frame shows only part of it: a client area of 500 x 700
    // gives a form of 763 x 700.
    if (m_pForm != nullptr && ::IsWindow(m_pForm->GetSafeHwnd()))
        m_pForm->MoveWindow(CRect(0, 0, std::max(cx, kMinWidth), std::max(cy, kMinHeight)), TRUE);
}
