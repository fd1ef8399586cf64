/*
 * Runs a modal dialog in which the user enters a calibration value or fetches one from the unit,
 * then passes the accepted value to the calibration object. Read only queues a request; the reply
 * comes back later through the reading sink and goes through TakeReading into the field. Each
 * dialog's OnInitDialog adds its own fields and then calls the shared one, which adds the Read
 * button before the form itself is initialised. Run sends only after the modal loop ends with OK.
 */
#include "degas/unit/editors/CalDGXDialogs.h"

#include <cstdio>

#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/ZVRadioField.h"

// ---- the shared part ---------------------------------------------------------------------

CCalDGXModalDlg::CCalDGXModalDlg(CCalSystemDGX& cal, UINT nTemplateId, UINT nCaptionId, CWnd* pParent)
    : CMessageFormDlg(pParent, nTemplateId), m_Cal(cal), m_nCaptionId(nCaptionId)
{
    // The object keeps one plain sink pointer, so a second dialog would replace the first; the
    // destructor clears it, and a late reply then finds no dialog.
    m_Cal.SetReadingSink(this);
}

CCalDGXModalDlg::~CCalDGXModalDlg() { m_Cal.SetReadingSink(nullptr); }

BOOL CCalDGXModalDlg::OnInitDialog()
{
    auto* pRead = new CZVButtonField(IDC_READ);
    if (AddField(pRead) == pRead)
        pRead->AddHandlerRecord(
            EVT_CLICK, this,
            [this](zEvent*) {
                Read();
                return 1;
            },
            IDC_READ, IDC_READ);
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    SetWindowText(CStr(MakeFormatFromId(m_nCaptionId) % m_Cal.GetUnitName()).ToU16String());
    return bResult;
}

bool CCalDGXModalDlg::TakeReading(TFormattedNumeric<double>& value, double reading, bool bSinglePrecision,
                                  UINT nOutsideId)
{
    if (TakeCalReading(value, reading, bSinglePrecision)) {
        // Without a window the value is still taken; only the redraw is left out.
        if (GetSafeHwnd() != nullptr)
            UpdateAllFields();
        return true;
    }
    // The message shows the reading rounded by snprintf to the field's decimals, and its treatment
    // of halves can differ from that of TakeCalReading.
    const int n = value.GetDisplayFormat().m_nPrecision;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", n, reading);
    CStr units;
    value.GetUnitsText(units);
    const CStr inner(MakeFormatFromId(nOutsideId) % CStr::FromUtf8(text) % units);
    LogPostMessage(CStr(MakeFormatFromId(IDS_NOT_CHANGED) % inner));
    return false;
}

// ---- pressure scale ------------------------------------------------------------------------

CCalDGXPressScale::CCalDGXPressScale(CCalSystemDGX& cal, CWnd* pParent)
    : CCalDGXModalDlg(cal, IDD, IDS_CAPTION, pParent)
{
}

BOOL CCalDGXPressScale::OnInitDialog()
{
    auto* pChoice = new CZVRadioField(IDC_NOMINAL, IDC_SCALE, &m_nChoice);
    AddField(pChoice);
    auto* pPressure =
        new CZVNumericEditField<double>(IDC_PRESSURE, &m_Pressure, IDC_PRESSURE_LABEL, IDC_PRESSURE_UNITS);
    AddField(pPressure);
    pChoice->EnableWhenChecked(pPressure, IDC_SCALE);
    return CCalDGXModalDlg::OnInitDialog();
}

void CCalDGXPressScale::OnTransducerReading(float value)
{
    TakeReading(m_Pressure, static_cast<double>(value), false, IDS_PRESSURE_OUTSIDE);
}

bool CCalDGXPressScale::Send()
{
    // With choice 0 the entered pressure is not used, whatever the disabled field still holds.
    return m_nChoice == 0 ? m_Cal.StartReturnToNominal() : m_Cal.StartPressureScale(m_Pressure.GetValue());
}

bool CCalDGXPressScale::Run(CCalSystemDGX& cal, CWnd* pParent)
{
    CCalDGXPressScale dialog(cal, pParent);
    return dialog.RunModal() && dialog.Send();
}

// ---- vacuum level ----------------------------------------------------------------------------

CCalDGXVacLevel::CCalDGXVacLevel(CCalSystemDGX& cal, CWnd* pParent)
    : CCalDGXModalDlg(cal, IDD, IDS_CAPTION, pParent)
{
}

BOOL CCalDGXVacLevel::OnInitDialog()
{
    AddField(new CZVNumericEditField<double>(IDC_VACUUM, &m_Vacuum, IDC_VACUUM_LABEL, IDC_VACUUM_UNITS));
    return CCalDGXModalDlg::OnInitDialog();
}

void CCalDGXVacLevel::OnGaugeReading(float value)
{
    TakeReading(m_Vacuum, static_cast<double>(value), true, IDS_VACUUM_OUTSIDE);
}

bool CCalDGXVacLevel::Run(CCalSystemDGX& cal, CWnd* pParent)
{
    CCalDGXVacLevel dialog(cal, pParent);
    return dialog.RunModal() && dialog.Send();
}
