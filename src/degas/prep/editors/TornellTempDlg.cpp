/*
 * Edits its own copy of a temperature in a numeric field bound to that copy, which the caller
 * reads with GetValue after the dialog closes.
 */
#include "degas/prep/editors/TornellTempDlg.h"

#include "core/Format.h"
#include "ui/ZVNumericEditField.h"

CTornellTempDlg::CTornellTempDlg(CWnd* pOwner, int nPort, const DQxTempTarget& value)
    : CMessageFormDlg(pOwner, kTemplateId), m_nPort(nPort), m_Value(value)
{
}

CTornellTempDlg::~CTornellTempDlg() = default;

BOOL CTornellTempDlg::OnInitDialog()
{
    AddField(new CZVNumericEditField<double>(IDC_VALUE, &m_Value, 0, IDC_UNITS));
    return CMessageFormDlg::OnInitDialog();
}

bool CTornellTempDlg::AttachFields()
{
    const bool bResult = CMessageFormDlg::AttachFields();
    // The label is a format of the port number.
    const CStr format(GetDlgItemText(static_cast<int>(IDC_LABEL)));
    // The label's own text is the format, so it is read before being overwritten; port 2 appears
    // as 3.
    SetDlgItemText(static_cast<int>(IDC_LABEL), CStr(MakeFormat(format) % (m_nPort + 1)).GetString());
    return bResult;
}
