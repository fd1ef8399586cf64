#include "degas/unit/editors/DGXHeaterDlg.h"

#include <cmath>

#include "core/Format.h"
#include "degas/unit/editors/DGXSchematicState.h"
#include "ui/ZVNumericEditField.h"

CDGXHeaterDlg::CDGXHeaterDlg(CDGXSchematicState& state, int nHeater, CWnd* pParent)
    : CMessageFormDlg(pParent, IDD), m_State(state), m_nHeater(nHeater)
{
    const auto [target, ramp] = m_State.HeaterDialogValues(nHeater);
    m_Target.SetStoredValue(target);
    m_Ramp.SetStoredValue(ramp);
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

bool CDGXHeaterDlg::Send()
{
    return m_State.HeaterOn(m_nHeater, m_Ramp.GetValue(), std::floor(m_Target.GetValue() + 0.5));
}

bool CDGXHeaterDlg::Run(CDGXSchematicState& state, int nHeater, CWnd* pParent)
{
    CDGXHeaterDlg dialog(state, nHeater, pParent);
    return dialog.RunModal() && dialog.Send();
}
