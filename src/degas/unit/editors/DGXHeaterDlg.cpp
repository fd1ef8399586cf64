/*
 * Asks for one port heater's target and ramp and hands the answer to a callback. The schematic
 * constructor forwards to the one taking plain numbers, supplying a callback onto the state's
 * HeaterOn. Each Run shows the dialog modally, then Send reads back the two values that the edit
 * fields are bound to.
 */
#include "degas/unit/editors/DGXHeaterDlg.h"

#include <cmath>

#include "core/Format.h"
#include "degas/unit/editors/DGXSchematicState.h"
#include "ui/ZVNumericEditField.h"

// The callback holds the state by reference, so the state must outlive the dialog. nHeater must be
// 1 to 6, as Heater indexes without a check.
CDGXHeaterDlg::CDGXHeaterDlg(CDGXSchematicState& state, int nHeater, CWnd* pParent)
    : CDGXHeaterDlg(nHeater, state.Heater(nHeater).target, state.Heater(nHeater).ramp,
                    [&state, nHeater](double ramp, double target) { return state.HeaterOn(nHeater, ramp, target); },
                    pParent)
{
}

CDGXHeaterDlg::CDGXHeaterDlg(int nHeater, std::uint16_t target, double ramp, Sender send, CWnd* pParent)
    : CMessageFormDlg(pParent, IDD), m_Send(std::move(send)), m_nHeater(nHeater)
{
    const auto [startTarget, startRamp] = CDGXSchematicState::HeaterDialogStart(target, ramp);
    m_Target.SetStoredValue(startTarget);
    m_Ramp.SetStoredValue(startRamp);
}

BOOL CDGXHeaterDlg::OnInitDialog()
{
    AddField(new CZVNumericEditField<double>(IDC_TARGET, &m_Target, IDC_TARGET_LABEL, IDC_TARGET_UNITS));
    AddField(new CZVNumericEditField<double>(IDC_RAMP, &m_Ramp, 0, 0));
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    SetWindowText(CStr(MakeFormat(CStr(u"Port %1% Heater Settings")) % m_nHeater).ToU16String());
    CStr units;
    DDGXHeaterTemp().GetUnitsText(units);
    if (CWnd* pUnits = GetDlgItem(static_cast<int>(IDC_RAMP_UNITS)))
        pUnits->SetWindowText(CStr(MakeFormat(CStr(u"%1%/min")) % units).ToU16String());
    return bResult;
}

// Rounds the target to the nearest degree, so 149.5 goes out as 150. An empty callback gives
// false.
bool CDGXHeaterDlg::Send()
{
    return m_Send && m_Send(m_Ramp.GetValue(), std::floor(m_Target.GetValue() + 0.5));
}

// False means either a cancel, where && skips Send, or a command that was not sent.
bool CDGXHeaterDlg::Run(CDGXSchematicState& state, int nHeater, CWnd* pParent)
{
    CDGXHeaterDlg dialog(state, nHeater, pParent);
    return dialog.RunModal() && dialog.Send();
}

bool CDGXHeaterDlg::Run(int nHeater, std::uint16_t target, double ramp, Sender send, CWnd* pParent)
{
    CDGXHeaterDlg dialog(nHeater, target, ramp, std::move(send), pParent);
    return dialog.RunModal() && dialog.Send();
}
