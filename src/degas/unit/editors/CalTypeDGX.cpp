/*
 * Provides the zero and servo calibration wizards, which run a script on the unit while a monitor
 * page shows the transducer pressure. Two small types supply the window record, page and operation
 * of each kind; their shared base builds the script and tells the calibration object when it has
 * completed. AddDegasCalibrationWizards makes a controller for each kind on connection and hands
 * it to the unit, keeping only weak references here. A type and its monitor page point at each
 * other, so each unlinks itself when destroyed.
 */
#include "degas/unit/editors/CalTypeDGX.h"

#include <array>
#include <map>

#include "core/Format.h"
#include "degas/unit/CalValuesDGX.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "logs/InstLog.h"
#include "storage/FileManager.h"
#include "instrument/confmon/WizConfMonCtrl.h"
#include "degas/unit/editors/CalSystemDGX.h"
#include "platform/ui/Wnd.h"
#include "ui/statemachine/WizzardView.h"

namespace {

constexpr DWORD kWindowIcon = 200;

// Each kind has one static record, refilled on every call and returned by reference, so
// SWizConfMonKind can keep its address. An offset other than kZeroCommand selects the servo
// record.
const SInstrumentWindowInfo& WindowInfo(WORD nOffset, const char16_t* pszKey, DWORD nTitle)
{
    static SInstrumentWindowInfo s_zero;
    static SInstrumentWindowInfo s_servo;
    SInstrumentWindowInfo& info = nOffset == CWizConfMonTypeDGX::kZeroCommand ? s_zero : s_servo;
    info.nCommandOffset = nOffset;
    info.bOpenAtStart = 0;
    info.strPlacementKey = CStr(pszKey);
    info.nTitleId = nTitle;
    info.nIconId = kWindowIcon;
    info.nAltTitleId = 0;
    return info;
}

} // namespace

// ---- the kinds ------------------------------------------------------------------------------

CWizConfMonTypeDGX::CWizConfMonTypeDGX(const SWizConfMonKind& kind, bool bServo,
                                       std::shared_ptr<CInstConfigKex> pConfig, CScrCommTransport* pScript,
                                       CManualDGXSrc* pManual, CalibrationFinder findCalibration)
    : CWizConfMonType(kind),
      m_bServo(bServo),
      m_pConfig(std::move(pConfig)),
      m_pScript(pScript),
      m_pManual(pManual),
      m_FindCalibration(std::move(findCalibration))
{
}

CWizConfMonTypeDGX::~CWizConfMonTypeDGX()
{
    // The page holds a plain pointer to this type, so an open window is closed before the type
    // goes.
    if (m_pMonitor != nullptr && m_pMonitor->GetSafeHwnd() != nullptr)
        m_pMonitor->DestroyWindow();
}

void CWizConfMonTypeDGX::BuildScript(CScrScriptDGX& script) const
{
    CCalSystemDGX::BuildScriptCalibration(m_bServo, script);
}

bool CWizConfMonTypeDGX::IsAvailable()
{
    return m_pConfig != nullptr && CCalSystemDGX::CanStartScriptCalibration(*m_pConfig);
}

CStr CWizConfMonTypeDGX::GetCancelLogText() { return CStr(m_bServo ? IDS_SERVO_CANCELLED : IDS_ZERO_CANCELLED); }

CStr CWizConfMonTypeDGX::GetCancelText() { return CStr(m_bServo ? IDS_SERVO_CANCEL : IDS_ZERO_CANCEL); }

CStr CWizConfMonTypeDGX::GetCancelTitle()
{
    CStr title;
    title.LoadResString(m_bServo ? IDS_SERVO_TITLE : IDS_ZERO_TITLE);
    return m_pConfig != nullptr ? FormatToStr(MakeFormat(title) % m_pConfig->GetDisplayName()) : title;
}

void CWizConfMonTypeDGX::OnScriptCompleted()
{
    // The finder is asked only now, so a unit whose calibration object has gone yields null and
    // the completion is not reported.
    if (CCalSystemDGX* pCal = m_FindCalibration ? m_FindCalibration() : nullptr)
        pCal->OnScriptCalibrationFinished(m_bServo);
}

CZVFrameInterface* CWizConfMonTypeDGX::CreateMonitorView(CWizzardView* pHost, CWizConfMonWizard&)
{
    if (pHost == nullptr || pHost->GetOwnerFrame() == nullptr)
        return nullptr;
    // The type keeps only a plain pointer to the page; the page's destructor takes it back through
    // DropMonitorView.
    m_pMonitor = new CCalDGXMonitor(pHost->GetOwnerFrame(), m_pManual, this);
    return m_pMonitor;
}

CCalTypeDGXZero::CCalTypeDGXZero(std::shared_ptr<CInstConfigKex> pConfig, CScrCommTransport* pScript,
                                 CManualDGXSrc* pManual, CalibrationFinder findCalibration)
    : CWizConfMonTypeDGX(Kind(), false, std::move(pConfig), pScript, pManual, std::move(findCalibration))
{
}

std::unique_ptr<CWizConfMonOp> CCalTypeDGXZero::CreateOperation()
{
    return std::make_unique<TWizConfMonOp<CCalTypeDGXZero>>(GetScriptChannel(), *this);
}

const SWizConfMonKind& CCalTypeDGXZero::Kind()
{
    // Built once, on the first call. Kind is static, so the constructor can pass its result to the
    // base before the object itself exists.
    static const SWizConfMonKind kind{kZeroCode, &WindowInfo(kZeroCommand, u"CalDGXZeroWindow", IDS_ZERO_TITLE),
                                      IDD_ZERO};
    return kind;
}

CCalTypeDGXServo::CCalTypeDGXServo(std::shared_ptr<CInstConfigKex> pConfig, CScrCommTransport* pScript,
                                   CManualDGXSrc* pManual, CalibrationFinder findCalibration)
    : CWizConfMonTypeDGX(Kind(), true, std::move(pConfig), pScript, pManual, std::move(findCalibration))
{
}

std::unique_ptr<CWizConfMonOp> CCalTypeDGXServo::CreateOperation()
{
    return std::make_unique<TWizConfMonOp<CCalTypeDGXServo>>(GetScriptChannel(), *this);
}

const SWizConfMonKind& CCalTypeDGXServo::Kind()
{
    static const SWizConfMonKind kind{kServoCode,
                                      &WindowInfo(kServoCommand, u"CalDGXServoWindow", IDS_SERVO_TITLE), IDD_SERVO};
    return kind;
}

// ---- the monitor page -----------------------------------------------------------------------

CCalDGXMonitor::CCalDGXMonitor(CWnd* pFrame, CManualDGXSrc* pSource, CWizConfMonTypeDGX* pOwner)
    : CZVFormView(pFrame, CWizConfMonTypeDGX::IDD_MONITOR), m_pOwner(pOwner)
{
    // The pressure and its label appear once the page holds the first
    // reading.
    for (UINT nId : {IDC_PRESSURE_LABEL, IDC_PRESSURE})
        if (CWnd* pItem = GetDlgItem(static_cast<int>(nId)))
            pItem->ShowWindow(SW_HIDE);
    // Attaching in the constructor's body matters: the bases are complete by then, so a reading
    // delivered during the call reaches this class's OnTransducer.
    CManualDGXSnk::Attach(pSource);
    for (UINT nId : {IDC_PRESSURE_LABEL, IDC_PRESSURE})
        if (CWnd* pItem = GetDlgItem(static_cast<int>(nId)))
            pItem->ShowWindow(SW_SHOW);
}

CCalDGXMonitor::~CCalDGXMonitor()
{
    // Readings are stopped first so that none arrives while the page is being destroyed. The
    // owner's pointer is dropped only if it still names this page, because CreateMonitorView may
    // already have replaced it with a newer one.
    CManualDGXSnk::Detach();
    if (m_pOwner != nullptr && m_pOwner->GetMonitorView() == this)
        m_pOwner->DropMonitorView();
}

void CCalDGXMonitor::OnTransducer(float transducer)
{
    CStr text;
    DMC1000Torr(static_cast<double>(transducer)).FormatWithUnits(text, 0);
    m_PressureText = text;
    if (CWnd* pItem = GetDlgItem(static_cast<int>(IDC_PRESSURE)))
        pItem->SetWindowText(text.ToU16String());
}

// ---- the unit's windows ---------------------------------------------------------------------

namespace {

// The controllers of every unit that connected; the units own them.
std::map<const void*, std::array<std::weak_ptr<CWizConfMon>, 2>>& Wizards()
{
    static std::map<const void*, std::array<std::weak_ptr<CWizConfMon>, 2>> s_wizards;
    return s_wizards;
}

} // namespace

CWizConfMon* FindDegasCalibrationWizard(const void* pUnit, bool bServo)
{
    const auto it = Wizards().find(pUnit);
    // The share made by lock ends with this statement, so the returned pointer is good only while
    // the unit keeps the controller. An expired entry gives null.
    return it != Wizards().end() ? it->second[bServo ? 1 : 0].lock().get() : nullptr;
}

void AddDegasCalibrationWizards(CInstrumentSystemKex& unit)
{
    CInstrumentDGX* pInstrument = unit.GetInstrument();
    const std::shared_ptr<CInstConfigKex>& pConfig = unit.GetKexConfig();
    if (pInstrument == nullptr || pConfig == nullptr)
        return;
    const void* pKey = &unit;
    // The finder captures the unit's address and looks the object up at each call, so the types
    // hold no pointer to a calibration object that may have been erased.
    auto find = [pKey] { return FindDegasCalibration(pKey); };
    // The order fixes the slots used below: index 0 is zero and index 1 is servo, as
    // FindDegasCalibrationWizard expects.
    std::shared_ptr<CWizConfMonType> types[] = {
        std::make_shared<CCalTypeDGXZero>(pConfig, pInstrument->GetScriptChannel(), pInstrument->GetManualSource(),
                                          find),
        std::make_shared<CCalTypeDGXServo>(pConfig, pInstrument->GetScriptChannel(), pInstrument->GetManualSource(),
                                           find)};
    // An entry goes only when both its controllers have gone. A unit that connects again keeps its
    // key and has both slots overwritten in the loop.
    std::erase_if(Wizards(), [](const auto& entry) { return entry.second[0].expired() && entry.second[1].expired(); });
    for (std::size_t i = 0; i < 2; ++i) {
        types[i]->SetInstLog(unit.GetInstLog());
        auto pController = std::make_shared<CWizConfMon>(unit.GetWindowUnit(), pConfig, types[i], GetFileManager());
        Wizards()[pKey][i] = pController;
        unit.KeepPart(std::move(pController));
    }
}
