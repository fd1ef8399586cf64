/*
 * Runs the short calibration commands of a unit: manifold temperature, transducer scales and
 * reset. Each command registers with the menu server under its own id; a setup event greys or
 * enables the item, and a command event runs it if the same check passes. Except for the reset,
 * which only asks a question, Run() holds the unit busy during a modal dialog and hands the result
 * to the manual source. Temperature and reset are logged at once, while the pressure commands log
 * when the device's flag arrives. Each path also marks the calibration information, if present, as
 * having a copy pending.
 */
#include "calibration/editors/CalCommands.h"

#include <cmath>

#include "calibration/CalInfo.h"
#include "core/BaseUnits.h"
#include "core/DateTime.h"
#include "core/Defaults.h"
#include "core/DisplayText.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SystemLog.h"
#include "core/UnitTables.h"
#include "instrument/InstConfigHalden.h"
#include "logs/InstLog.h"
#include "platform/ui/App.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVCheckField.h"
#include "ui/ZVNumericEditField.h"
#include "ui/statemachine/InstrumentControllerBase.h"

namespace {

#define HALDEN_CALCMD_FORMATTER(Units, lower, upper, dDefault, nDecimals)                                   \
    static TFormatter<double> s_formatter(lower, upper, dDefault, SNumberFormat(0, nDecimals, SNumberFormat::FIXED), \
                                          SNumberFormat(0, nDecimals, SNumberFormat::FIXED),                 \
                                          CUnitList(Units::Instance()));                                     \
    return s_formatter

// The value's number in display units, without its unit.
CStr NumberText(const TFormattedNumeric<double>& value)
{
    return DisplayTextOf(value);
}

// The dialog's caption from its template, filled with the unit's name.
void TitleWithUnit(CWnd& dialog, const CStr& unit)
{
    // The caption doubles as the format, so this works once per window: afterwards the placeholder
    // has been replaced.
    const CStr format(dialog.GetWindowText());
    dialog.SetWindowText(CStr(MakeFormat(format) % unit).ToU16String());
}

} // namespace

HALDEN_FORMATTED_VALUE_BODY(DManifoldTemp, double)
TFormatter<double>& DManifoldTemp::Formatter()
{
    // The limits are in kelvin; in Celsius the range is 10 to 100 and the default 25.63.
    HALDEN_CALCMD_FORMATTER(AbsTemp_T, 283.15, 373.15, 298.78, 2);
}

HALDEN_FORMATTED_VALUE_BODY(DCalManifoldPress, double)
TFormatter<double>& DCalManifoldPress::Formatter()
{
    HALDEN_CALCMD_FORMATTER(GasPressure_T, 600.0, 1000.0, 760.0, 2);
}

HALDEN_FORMATTED_VALUE_BODY(DCalPress10Torr, double)
TFormatter<double>& DCalPress10Torr::Formatter()
{
    HALDEN_CALCMD_FORMATTER(GasPressure_T, 8.0, 9.75, 9.0, 4);
}

CFileSpec NCalUnit::StatusFile(const std::shared_ptr<CInstConfigHalden>& pConfig)
{
    return pConfig ? pConfig->GetStatusFileSpec() : CFileSpec();
}

// Decides whether a calibration command may run: the unit must be idle and the program in service
// mode. Menu setup and command arrival both end up here through IsEnabled, so the item's look and
// its effect follow one rule.
bool CalCommandAllowed(const CInstConfigHalden& config)
{
    if (config.IsBusy())
        return false;
    const CDefaults* pDefaults = GetDefaults();
    if (pDefaults == nullptr || !pDefaults->IsServiceMode())
        return false;
    // In secured mode a user name and an enabled system log are required as well.
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        return SystemLogUserNameLength() > 0 && SystemLogIsEnabled() != 0;
    return true;
}

// ---- the shared part ----------------------------------------------------------------------------

CCalCommandBase::CCalCommandBase(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                                 std::shared_ptr<NInstLog::CInstLogBase> pLog, int nCommandOffset)
    : m_pConfig(std::move(pConfig)),
      m_pManual(pManual),
      m_pLog(std::move(pLog)),
      m_nCommandId(static_cast<UINT>((m_pConfig ? m_pConfig->GetUnitIndex() : 0) + nCommandOffset))
{
    // The id is the offset plus the unit index, so one command has a different id for each unit.
    // It is computed from m_pConfig because the parameter has already been moved from, which needs
    // m_pConfig to be initialised first. Without a menu server nothing is registered.
    if (CEventServer* pServer = CInstrumentControllerBase::GetMenuServer()) {
        pServer->AddHandler<EVT_MENU_COMMAND>(this, &CCalCommandBase::OnCommand, m_nCommandId, m_nCommandId);
        pServer->AddHandler<EVT_MENU_SETUP>(this, &CCalCommandBase::OnSetupMenu, m_nCommandId, m_nCommandId);
        m_pServer = pServer;
    }
}

CCalCommandBase::~CCalCommandBase()
{
    // The stored pointer is only compared until it proves to be the current server; a replaced or
    // vanished one is not touched.
    if (m_pServer != nullptr && m_pServer == CInstrumentControllerBase::GetMenuServer()) {
        m_pServer->RemoveMenuCommandHandlers(this);
        m_pServer->RemoveMenuSetupHandlers(this);
    }
}

bool CCalCommandBase::IsEnabled() const
{
    return m_pConfig && CalCommandAllowed(*m_pConfig);
}

int CCalCommandBase::OnCommand(zEvent*)
{
    // Posted by a button or an accelerator, the command may arrive while its
    // item is greyed: it does nothing then.
    if (IsEnabled())
        Run();
    return 1;
}

int CCalCommandBase::OnSetupMenu(zEvent*)
{
    if (CWnd* pMain = AfxGetMainWnd())
        if (CMenu* pMenu = pMain->GetMenu())
            pMenu->EnableMenuItem(m_nCommandId, MF_BYCOMMAND | (IsEnabled() ? MF_ENABLED : MF_GRAYED));
    return 0;
}

CStr CCalCommandBase::UnitTitle() const
{
    return m_pConfig ? m_pConfig->GetDisplayName() : CStr();
}

// Leaves the three traces of a calibration: an entry in the unit's log, if it has one, a posted
// notice naming the unit, and the pending copy. The caller passes the time so that the entry and
// the device request can carry the same one.
void CCalCommandBase::RecordCalibration(const CStr& logText, UINT nNoticeId, const CDateTime& time)
{
    if (m_pLog)
        InstLogWriteCalibration(*m_pLog, time, logText, true);
    LogPostMessage(CStr(MakeFormatFromId(nNoticeId) % UnitTitle()));
    if (m_pConfig && m_pConfig->GetCalInfo() != nullptr)
        m_pConfig->GetCalInfo()->SetCopyPending();
}

// ---- manifold temperature -----------------------------------------------------------------------

CCalTempDlg::CCalTempDlg(std::shared_ptr<CInstConfigHalden> pConfig, DManifoldTemp& value, CWnd* pParent)
    : CMessageFormDlg(pParent, IDD), m_pConfig(std::move(pConfig)), m_Value(value)
{
}

BOOL CCalTempDlg::OnInitDialog()
{
    AddField(new CZVNumericEditField<double>(IDC_TEMPERATURE, &m_Value, 0, IDC_TEMPERATURE_UNITS));
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    TitleWithUnit(*this, m_pConfig ? m_pConfig->GetDisplayName() : CStr());
    return bResult;
}

CCalTemp::CCalTemp(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                   std::shared_ptr<NInstLog::CInstLogBase> pLog)
    : CCalCommandBase(std::move(pConfig), pManual, std::move(pLog), kCommandOffset)
{
}

void CCalTemp::Run()
{
    // Checked again because Run() sets the busy state itself and must not clear one that another
    // operation holds.
    if (!m_pConfig || m_pConfig->IsBusy())
        return;
    // Held while the modal dialog processes messages, so that a command arriving meanwhile finds
    // the unit busy and does nothing.
    m_pConfig->SetBusy();
    DManifoldTemp value;
    CCalTempDlg dialog(m_pConfig, value, AfxGetMainWnd());
    if (dialog.RunModal()) {
        CDateTime now;
        now.SetNow();
        CStr units;
        value.GetUnitsText(units);
        RecordCalibration(CStr(MakeFormatFromId(IDS_LOG) % NumberText(value) % units), IDS_NOTICE, now);
        // The value is in kelvin and the request is given Celsius: 298.78 - 273.15 = 25.63. The
        // log text above uses the display unit instead.
        if (m_pManual != nullptr)
            m_pManual->CalRequest11(value.GetValue() - 273.15, static_cast<std::int32_t>(now.GetTime()));
    }
    // Reached after a cancelled dialog as well; otherwise the unit would stay busy.
    m_pConfig->ClearBusy();
}

// ---- transducer scales --------------------------------------------------------------------------

CCalPressDlgBase::CCalPressDlgBase(UINT nTemplateId, std::shared_ptr<CInstConfigHalden> pConfig,
                                   CManualSrc* pManual, TFormattedNumeric<double>& pressure, CWnd* pParent)
    : CMessageFormDlg(pParent, nTemplateId),
      CManualSnk(pManual),
      m_pConfig(std::move(pConfig)),
      m_pManual(pManual),
      m_Pressure(pressure)
{
    if (pManual != nullptr)
        Connect();
}

CCalPressDlgBase::~CCalPressDlgBase() { Disconnect(); }

BOOL CCalPressDlgBase::OnInitDialog()
{
    AddField(new CZVNumericEditField<double>(IDC_PRESSURE, &m_Pressure, IDC_PRESSURE_LABEL, IDC_PRESSURE_UNITS));
    auto* pRead = new CZVButtonField(IDC_READ);
    if (AddField(pRead) == pRead)
        pRead->AddHandlerRecord(
            EVT_CLICK, this,
            [this](zEvent*) {
                // Only asks for a reading; a value comes in through OnDeviceValue and replaces the
                // entered pressure if it is in range.
                if (m_pManual != nullptr)
                    m_pManual->CalRequest27();
                return 1;
            },
            IDC_READ, IDC_READ);
    const BOOL bResult = CMessageFormDlg::OnInitDialog();
    TitleWithUnit(*this, m_pConfig ? m_pConfig->GetDisplayName() : CStr());
    return bResult;
}

void CCalPressDlgBase::OnDeviceValue(float value) { TakeReading(value); }

bool CCalPressDlgBase::TakeReading(float value)
{
    // Rounds half up to the decimals shown: with two, p is 100 and 759.996 becomes floor(75999.6 +
    // 0.5) / 100 = 760.00.
    const int nDecimals = m_Pressure.GetDisplayFormat().m_nPrecision;
    const float p = std::pow(10.0f, static_cast<float>(nDecimals));
    const float rounded = std::floor(value * p + 0.5f) / p;
    // The rounded number is tested, so 599.996 passes a lower limit of 600. A reading outside the
    // range leaves the earlier pressure.
    if (!m_Pressure.IsInRange(static_cast<double>(rounded)))
        return false;
    m_Pressure.SetStoredValue(static_cast<double>(rounded));
    if (GetSafeHwnd() != nullptr)
        UpdateAllFields();
    return true;
}

CCalPressScaleDlg::CCalPressScaleDlg(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                                     DCalManifoldPress& pressure, CWnd* pParent)
    : CCalPressDlgBase(IDD, std::move(pConfig), pManual, pressure, pParent)
{
}

BOOL CCalPressScaleDlg::OnInitDialog()
{
    // The five control ids must be consecutive from IDC_TRANSDUCER_4, because check i is tied to
    // that id plus i.
    for (UINT i = 0; i < 5; ++i)
        AddField(new CZVCheckField(IDC_TRANSDUCER_4 + i, &m_Checks[i]));
    const BOOL bResult = CCalPressDlgBase::OnInitDialog();
    const CStr label = CBaseUnits::Instance().GetUnitLabel(CUnitList(GasPo_T::Instance()), 0);
    if (CWnd* pBox = GetDlgItem(static_cast<int>(IDC_TRANSDUCER_3)))
        pBox->SetWindowText(CStr(MakeFormatFromId(IDS_CHECK_109) % label).ToU16String());
    return bResult;
}

WORD CCalPressScaleDlg::GetMask() const
{
    // One bit for each check in the order of the controls, whose first is transducer 4: it has
    // 0x10, not 0x01. Checks 0 and 2 set give 0x10 | 0x02 = 0x12.
    static constexpr WORD kBits[5] = {0x10, 0x01, 0x02, 0x04, 0x08};
    WORD nMask = 0;
    for (int i = 0; i < 5; ++i)
        if (m_Checks[i] != 0)
            nMask = static_cast<WORD>(nMask | kBits[i]);
    return nMask;
}

void CCalPressScaleDlg::SetChecks(const WORD checks[5])
{
    for (int i = 0; i < 5; ++i)
        m_Checks[i] = checks[i];
    if (GetSafeHwnd() != nullptr)
        UpdateAllFields();
}

CCalPress10TorrDlg::CCalPress10TorrDlg(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                                       DCalPress10Torr& pressure, CWnd* pParent)
    : CCalPressDlgBase(IDD, std::move(pConfig), pManual, pressure, pParent)
{
}

CCalPressCommand::CCalPressCommand(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                                   std::shared_ptr<NInstLog::CInstLogBase> pLog, int nCommandOffset,
                                   UINT nCompletionId)
    : CCalCommandBase(std::move(pConfig), pManual, std::move(pLog), nCommandOffset),
      CManualSnk(pManual),
      m_nCompletionId(nCompletionId)
{
    if (pManual != nullptr)
        Connect();
}

CCalPressCommand::~CCalPressCommand() { Disconnect(); }

void CCalPressCommand::SendRequest(double pressure, WORD nMask)
{
    CDateTime now;
    now.SetNow();
    // Set before the request goes out, so an answer that arrives during the call already finds it.
    // A later request overwrites it, so only one is awaited at a time.
    m_nPendingTime = static_cast<std::int64_t>(now.GetTime());
    if (m_pManual != nullptr)
        m_pManual->CalRequest8(static_cast<double>(static_cast<float>(pressure)),
                               static_cast<std::int32_t>(m_nPendingTime & 0xFFFFFFFF), nMask);
}

void CCalPressCommand::OnDeviceFlag(std::int32_t nFlag)
{
    // A pending time of 0 means that no request is waiting, so a flag raised by something else is
    // ignored, as is a flag of 0.
    if (m_nPendingTime == 0 || nFlag == 0)
        return;
    // The log entry carries the time of the request, the one sent along with it, not that of the
    // answer.
    const CDateTime when(static_cast<__time64_t>(m_nPendingTime));
    const CStr text(MakeFormatFromId(m_nCompletionId) % UnitTitle());
    LogPostMessage(text);
    if (m_pLog)
        InstLogWriteCalibration(*m_pLog, when, text, true);
    if (m_pConfig && m_pConfig->GetCalInfo() != nullptr)
        m_pConfig->GetCalInfo()->SetCopyPending();
    // Ends the wait, so a second flag for the same request writes no second entry.
    m_nPendingTime = 0;
}

CCalPressScale::CCalPressScale(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                               std::shared_ptr<NInstLog::CInstLogBase> pLog)
    : CCalPressCommand(std::move(pConfig), pManual, std::move(pLog), kCommandOffset, IDS_DONE)
{
}

void CCalPressScale::Run()
{
    if (!m_pConfig || m_pConfig->IsBusy())
        return;
    m_pConfig->SetBusy();
    DCalManifoldPress pressure;
    CCalPressScaleDlg dialog(m_pConfig, m_pManual, pressure, AfxGetMainWnd());
    if (dialog.RunModal()) {
        // With no transducer checked, OK sends nothing and starts no wait.
        const WORD nMask = dialog.GetMask();
        if (nMask != 0)
            SendRequest(pressure.GetValue(), nMask);
    }
    m_pConfig->ClearBusy();
}

CCalPress10Torr::CCalPress10Torr(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                                 std::shared_ptr<NInstLog::CInstLogBase> pLog)
    : CCalPressCommand(std::move(pConfig), pManual, std::move(pLog), kCommandOffset, IDS_DONE)
{
}

bool CCalPress10Torr::IsEnabled() const
{
    // The order matters: the base check fails without a configuration, and the second half
    // dereferences it.
    return CCalCommandBase::IsEnabled() && m_pConfig->Has10mmHgTransducer();
}

void CCalPress10Torr::Run()
{
    if (!m_pConfig || m_pConfig->IsBusy())
        return;
    m_pConfig->SetBusy();
    DCalPress10Torr pressure;
    CCalPress10TorrDlg dialog(m_pConfig, m_pManual, pressure, AfxGetMainWnd());
    if (dialog.RunModal())
        SendRequest(pressure.GetValue(), kMask);
    m_pConfig->ClearBusy();
}

// ---- reset --------------------------------------------------------------------------------------

CCalReset::CCalReset(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                     std::shared_ptr<NInstLog::CInstLogBase> pLog)
    : CCalCommandBase(std::move(pConfig), pManual, std::move(pLog), kCommandOffset)
{
}

void CCalReset::Run()
{
    // Anything but OK ends here, before the log or the device has been touched.
    if (LogAskOkCancelId(IDS_QUESTION) != LOG_ANSWER_OK)
        return;
    CDateTime now;
    now.SetNow();
    const CStr text(MakeFormatFromId(IDS_DONE) % UnitTitle());
    LogPostMessage(text);
    // Written before the requests go out, with no wait for an answer from the device, unlike the
    // pressure commands.
    if (m_pLog)
        InstLogWriteCalibration(*m_pLog, now, text, true);
    CCalInfo* pInfo = m_pConfig ? m_pConfig->GetCalInfo() : nullptr;
    if (pInfo != nullptr)
        pInfo->SetCopyPending();
    if (m_pManual != nullptr)
        m_pManual->CalRequest9();
    if (pInfo != nullptr)
        pInfo->SetCopyPending();
    if (m_pManual != nullptr)
        m_pManual->CalRequest10();
}
