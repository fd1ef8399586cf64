#pragma once
// The zero and servo-valve calibrations of a networked degas unit, run by
// the unit itself under the confirm-and-monitor wizard: a confirmation page
// (7023 zero, 7024 servo), Start sends a one-record script on the unit's
// script channel (opcode 14 zero, 15 servo, no payload), the monitor page
// (7025) shows the transducer pressure while the script runs, and when the
// unit reports the script completed the calibration object logs the
// calibration (11164 / 11165), tells the user (11162 / 11163 with the unit's
// name) and fetches the unit's record to merge it.
//
//   kind    record  window (command offset, placement key, title)
//   zero    1352    38  "CalDGXZeroWindow"   11158
//   servo   1355    40  "CalDGXServoWindow"  11160
//
// The window's command is enabled while the wizard runs, or else while
// neither the unit nor any of its ports is busy. Cancelling a running
// calibration first asks 11262 / 11263; a confirmed cancel is written to the
// unit's event log (11264 / 11265) and the script is aborted.
//
// User-interface thread.
#include <functional>
#include <memory>

#include "degas/unit/ManualDGX.h"
#include "degas/unit/ScrScriptDGX.h"
#include "ui/ZVFormView.h"
#include "instrument/confmon/WizConfMon.h"

class CCalDGXMonitor;
class CCalSystemDGX;
class CInstConfigKex;
class CInstrumentSystemKex;
class CScrCommTransport;

class CWizConfMonTypeDGX : public CWizConfMonType {
public:
    enum : UINT {
        IDD_ZERO = 7023,
        IDD_SERVO = 7024,
        IDD_MONITOR = 7025,
        IDS_ZERO_TITLE = 11158,
        IDS_SERVO_TITLE = 11160,
        IDS_ZERO_CANCEL = 11262,
        IDS_SERVO_CANCEL = 11263,
        IDS_ZERO_CANCELLED = 11264,
        IDS_SERVO_CANCELLED = 11265,
    };
    static constexpr WORD kZeroCode = 1352;
    static constexpr WORD kServoCode = 1355;
    static constexpr WORD kZeroCommand = 38;
    static constexpr WORD kServoCommand = 40;

    // What finds the unit's calibration object when the script completes
    // (none once the unit has gone).
    using CalibrationFinder = std::function<CCalSystemDGX*()>;

    CWizConfMonTypeDGX(const SWizConfMonKind& kind, bool bServo, std::shared_ptr<CInstConfigKex> pConfig,
                       CScrCommTransport* pScript, CManualDGXSrc* pManual, CalibrationFinder findCalibration);
    ~CWizConfMonTypeDGX() override;

    bool IsServo() const { return m_bServo; }
    // The calibration's one-record script.
    void BuildScript(CScrScriptDGX& script) const;

    // Neither the unit nor any of its ports busy.
    bool IsAvailable() override;
    CStr GetCancelLogText() override;
    CStr GetCancelText() override;
    CStr GetCancelTitle() override;
    void OnScriptCompleted() override;
    CZVFrameInterface* CreateMonitorView(CWizzardView* pHost, CWizConfMonWizard& wizard) override;

    CScrCommTransport* GetScriptChannel() const { return m_pScript; }
    CCalDGXMonitor* GetMonitorView() const { return m_pMonitor; }
    // The monitor page went (its window was destroyed).
    void DropMonitorView() { m_pMonitor = nullptr; }

private:
    bool m_bServo;
    std::shared_ptr<CInstConfigKex> m_pConfig;
    CScrCommTransport* m_pScript;
    CManualDGXSrc* m_pManual;
    CalibrationFinder m_FindCalibration;
    CCalDGXMonitor* m_pMonitor = nullptr;
};

// The operation of a calibration kind: its script in a 2048-byte builder of
// the degas unit, sent on the script channel.
template <class TType>
class TWizConfMonOp : public NWizConfMon::CWizOpScriptCal {
public:
    TWizConfMonOp(CScrCommTransport* pChannel, const TType& type) : CWizOpScriptCal(pChannel), m_Type(type) {}

    void Start() override
    {
        CScrScriptDGX script(CScrDGXTypes::kCalibrationCapacity);
        BuildScript(script);
        if (GetChannel() != nullptr && !script.IsOverflowed())
            (void)GetChannel()->SendScript(script, kStepNumber);
    }
    void BuildScript(CScrScriptBase& script) override
    {
        if (auto* pScript = dynamic_cast<CScrScriptDGX*>(&script))
            m_Type.BuildScript(*pScript);
    }

private:
    const TType& m_Type;
};

class CCalTypeDGXZero : public CWizConfMonTypeDGX {
public:
    CCalTypeDGXZero(std::shared_ptr<CInstConfigKex> pConfig, CScrCommTransport* pScript, CManualDGXSrc* pManual,
                    CalibrationFinder findCalibration);
    std::unique_ptr<CWizConfMonOp> CreateOperation() override;
    static const SWizConfMonKind& Kind();
};

class CCalTypeDGXServo : public CWizConfMonTypeDGX {
public:
    CCalTypeDGXServo(std::shared_ptr<CInstConfigKex> pConfig, CScrCommTransport* pScript, CManualDGXSrc* pManual,
                     CalibrationFinder findCalibration);
    std::unique_ptr<CWizConfMonOp> CreateOperation() override;
    static const SWizConfMonKind& Kind();
};

// The page shown while a calibration runs: the transducer pressure (172,
// label 171) as the unit's manual status reports it.
class CCalDGXMonitor : public CZVFormView, public CManualDGXSnk {
public:
    enum : UINT { IDC_PRESSURE_LABEL = 171, IDC_PRESSURE = 172 };

    CCalDGXMonitor(CWnd* pFrame, CManualDGXSrc* pSource, CWizConfMonTypeDGX* pOwner);
    ~CCalDGXMonitor() override;

    void OnTransducer(float transducer) override;
    const CStr& GetPressureText() const { return m_PressureText; }

private:
    CWizConfMonTypeDGX* m_pOwner;
    CStr m_PressureText;
};

// The zero and servo calibration windows of a connected unit (their
// controllers kept by the unit until it goes).
class CWizConfMon;
void AddDegasCalibrationWizards(CInstrumentSystemKex& unit);
// The controller of a unit's zero or servo calibration window; null before
// the unit connected and after it went.
CWizConfMon* FindDegasCalibrationWizard(const void* pUnit, bool bServo);
