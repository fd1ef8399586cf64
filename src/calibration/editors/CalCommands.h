#pragma once
// The calibration commands of an analyzer unit's menu that need no wizard:
//
//   base + 34  CCalTemp         the manifold temperature (dialog 14009),
//                               device request 11 in degrees Celsius
//   base + 35  CCalPressScale   the scale of 1000 mmHg transducers (dialog
//                               14010), device request 8 with their mask
//   base + 36  CCalPress10Torr  the scale of the 10 mmHg transducer (dialog
//                               14011), device request 8 with mask 32
//   base + 44  CCalReset        after a question, device requests 9 and 10
//
// Every command is greyed, and refuses to act when it arrives anyway (from
// a button or an accelerator), unless the unit is not busy, the program is
// in the service mode and, in the secured mode, a user is logged on with the
// audit log on; the 10 mmHg command also needs the 10 mmHg transducer.
//
// A calibration that reaches the analyzer is written into the unit's event
// log as a calibration entry, posted as a message naming the unit, and marks
// the next calibration block for the calibration-folder copy. The scale
// commands log only when the analyzer reports the operation complete, dated
// with the time of the request.
//
// User-interface thread only.
#include <cstdint>
#include <memory>

#include "calibration/CalValues.h"
#include "core/Str.h"
#include "manualcontrol/ManualSrc.h"
#include "ui/MessageFormDlg.h"

class CDateTime;
class CEventServer;
class CFileSpec;
class CInstConfigHalden;
struct zEvent;
namespace NInstLog {
class CInstLogBase;
}

// The entered manifold temperature, kelvin; 283.15 to 373.15, default 298.78.
HALDEN_FORMATTED_VALUE_CLASS(DManifoldTemp, double);
// The applied pressure of a 1000 mmHg transducer scale, mmHg; 600 to 1000,
// default 760.
HALDEN_FORMATTED_VALUE_CLASS(DCalManifoldPress, double);
// The applied pressure of the 10 mmHg transducer scale, mmHg; 8 to 9.75,
// default 9.
HALDEN_FORMATTED_VALUE_CLASS(DCalPress10Torr, double);

// Whether a calibration command of the unit may run now.
bool CalCommandAllowed(const CInstConfigHalden& config);

namespace NCalUnit {
// The unit's status file; empty without a unit.
CFileSpec StatusFile(const std::shared_ptr<CInstConfigHalden>& pConfig);
} // namespace NCalUnit

// What every command object shares: the unit, its manual operations, its
// event log and its registration on the menu.
class CCalCommandBase {
public:
    CCalCommandBase(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                    std::shared_ptr<NInstLog::CInstLogBase> pLog, int nCommandOffset);
    virtual ~CCalCommandBase();
    CCalCommandBase(const CCalCommandBase&) = delete;
    CCalCommandBase& operator=(const CCalCommandBase&) = delete;

    // The menu command; always handled.
    int OnCommand(zEvent* pEvent);
    // Greys or enables the item; other handlers still run.
    int OnSetupMenu(zEvent* pEvent);
    virtual bool IsEnabled() const;
    // Runs the command when it is enabled.
    virtual void Run() = 0;

    UINT GetCommandId() const { return m_nCommandId; }
    const std::shared_ptr<CInstConfigHalden>& GetConfig() const { return m_pConfig; }

protected:
    // The calibration entry, the notice naming the unit, the copy flag.
    void RecordCalibration(const CStr& logText, UINT nNoticeId, const CDateTime& time);
    CStr UnitTitle() const;

    std::shared_ptr<CInstConfigHalden> m_pConfig;
    CManualSrc* m_pManual;
    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
    UINT m_nCommandId;
    CEventServer* m_pServer = nullptr;
};

// ---- manifold temperature -----------------------------------------------------------------------

class CCalTempDlg : public CMessageFormDlg {
public:
    static constexpr UINT IDD = 14009;
    static constexpr UINT IDC_TEMPERATURE = 100;
    static constexpr UINT IDC_TEMPERATURE_UNITS = 101;

    CCalTempDlg(std::shared_ptr<CInstConfigHalden> pConfig, DManifoldTemp& value, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

private:
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    DManifoldTemp& m_Value;
};

class CCalTemp : public CCalCommandBase {
public:
    static constexpr int kCommandOffset = 34;
    static constexpr UINT IDS_LOG = 13071;      // %1% value, %2% unit
    static constexpr UINT IDS_NOTICE = 13106;   // %1% unit

    CCalTemp(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
             std::shared_ptr<NInstLog::CInstLogBase> pLog);
    void Run() override;
};

// ---- transducer scales --------------------------------------------------------------------------

// The dialog of either scale command: the pressure field 102 (companions 103
// and 104), button 110 asking the analyzer for a reading, and a reading that
// arrives fills the field when it lies within the pressure's limits.
class CCalPressDlgBase : public CMessageFormDlg, public CManualSnk {
public:
    static constexpr UINT IDC_PRESSURE = 102;
    static constexpr UINT IDC_PRESSURE_LABEL = 103;
    static constexpr UINT IDC_PRESSURE_UNITS = 104;
    static constexpr UINT IDC_READ = 110;

    CCalPressDlgBase(UINT nTemplateId, std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                     TFormattedNumeric<double>& pressure, CWnd* pParent);
    ~CCalPressDlgBase() override;
    BOOL OnInitDialog() override;
    // A reading of the analyzer (device reply 109).
    void OnDeviceValue(float value) override;
    // The reading rounded to the field's decimals when within the limits;
    // false when it is out of them (ignored).
    bool TakeReading(float value);
    TFormattedNumeric<double>& GetPressure() { return m_Pressure; }

protected:
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    CManualSrc* m_pManual;
    TFormattedNumeric<double>& m_Pressure;
};

class CCalPressScaleDlg : public CCalPressDlgBase {
public:
    static constexpr UINT IDD = 14010;
    static constexpr UINT IDC_TRANSDUCER_4 = 105;
    static constexpr UINT IDC_TRANSDUCER_0 = 106;
    static constexpr UINT IDC_TRANSDUCER_3 = 109;
    static constexpr UINT IDS_CHECK_109 = 13400;   // %1% the saturation-pressure unit

    CCalPressScaleDlg(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, DCalManifoldPress& pressure,
                      CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // The mask of the checked boxes: 105 0x10, 106 0x01, 107 0x02, 108 0x04,
    // 109 0x08.
    WORD GetMask() const;
    void SetChecks(const WORD checks[5]);

private:
    WORD m_Checks[5] = {1, 0, 0, 0, 0};
};

class CCalPress10TorrDlg : public CCalPressDlgBase {
public:
    static constexpr UINT IDD = 14011;
    CCalPress10TorrDlg(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, DCalPress10Torr& pressure,
                       CWnd* pParent = nullptr);
};

// A scale command waits, as a manual-control sink, for the analyzer's
// completion flag of its request.
class CCalPressCommand : public CCalCommandBase, public CManualSnk {
public:
    CCalPressCommand(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                     std::shared_ptr<NInstLog::CInstLogBase> pLog, int nCommandOffset, UINT nCompletionId);
    ~CCalPressCommand() override;
    // The completion flag (manual item 31).
    void OnDeviceFlag(std::int32_t nFlag) override;
    // Keeps the time and sends device request 8.
    void SendRequest(double pressure, WORD nMask);
    std::int64_t GetPendingTime() const { return m_nPendingTime; }

private:
    UINT m_nCompletionId;
    std::int64_t m_nPendingTime = 0;
};

class CCalPressScale : public CCalPressCommand {
public:
    static constexpr int kCommandOffset = 35;
    static constexpr UINT IDS_DONE = 13105;   // %1% unit
    CCalPressScale(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                   std::shared_ptr<NInstLog::CInstLogBase> pLog);
    void Run() override;
};

class CCalPress10Torr : public CCalPressCommand {
public:
    static constexpr int kCommandOffset = 36;
    static constexpr UINT IDS_DONE = 13115;   // %1% unit
    static constexpr WORD kMask = 32;
    CCalPress10Torr(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
                    std::shared_ptr<NInstLog::CInstLogBase> pLog);
    bool IsEnabled() const override;
    void Run() override;
};

// ---- reset --------------------------------------------------------------------------------------

class CCalReset : public CCalCommandBase {
public:
    static constexpr int kCommandOffset = 44;
    static constexpr UINT IDS_DONE = 13104;       // %1% unit
    static constexpr UINT IDS_QUESTION = 13113;
    CCalReset(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual,
              std::shared_ptr<NInstLog::CInstLogBase> pLog);
    void Run() override;
};
