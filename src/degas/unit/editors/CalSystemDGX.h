#pragma once
// CCalSystemDGX: the calibration object of one networked degas unit. It
// keeps the computer's copy of the unit's calibration record (part 1380 of
// the unit's data file), merges every record the unit reports (reply 101)
// and sends the merged record back where the unit is behind, fetches the
// record again whenever the unit's state changes, loads and saves the
// record from and to files of the user's choice, writes the record's text
// report and the configuration-page summary, and reports the calibration
// that a dialog started once the unit's new record has been merged.
//
// The reads of the calibration dialogs (requests 7 and 8) are queued with
// this object as their requester: a dialog that closes before the reply
// comes leaves nothing behind that the reply could reach; while a dialog is
// open the object hands it the reading.
//
// Strings: 4610/4611 file not read/written (%1% path), 4981/4982 saved and
// loaded (%1% path, %2% unit), 5085/5086 the computer's or the unit's record
// was newer at connection, 11171 to 11176 the calibration logs and
// messages.
//
// User-interface thread.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/FileSpec.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "degas/unit/CalDataKex.h"
#include "degas/unit/ComDGXOp.h"
#include "degas/unit/OperDGX.h"

class CInstConfigKex;
class CInstrumentSystemKex;
class CScrScriptDGX;
class CFileManager;
namespace NInstLog {
class CInstLogBase;
}

// What receives the readings the calibration object fetches for a dialog.
class CCalDGXReadingSink {
public:
    virtual ~CCalDGXReadingSink() = default;
    virtual void OnGaugeReading(float) {}
    virtual void OnTransducerReading(float) {}
};

class CCalSystemDGX : public CComDGXOpFENotify, public COperDGXSnk {
public:
    enum : UINT {
        IDS_SAVED = 4981,           // %1% path, %2% unit
        IDS_LOADED = 4982,          // %1% path, %2% unit
        IDS_COMPUTER_NEWER = 5085,
        IDS_UNIT_NEWER = 5086,
        IDS_NOMINAL_LOG = 11171,
        IDS_NOMINAL_MESSAGE = 11172,    // %1% unit
        IDS_SCALE_LOG = 11173,          // %1% pressure, %2% units
        IDS_SCALE_MESSAGE = 11174,      // %1% pressure, %2% units, %3% unit
        IDS_VACUUM_LOG = 11175,         // %1% vacuum, %2% units
        IDS_VACUUM_MESSAGE = 11176,     // %1% vacuum, %2% units, %3% unit
        IDS_SECTION_NONE = 11177,       // the summary's "None"
        IDS_ZERO_MESSAGE = 11162,       // %1% unit
        IDS_SERVO_MESSAGE = 11163,      // %1% unit
        IDS_ZERO_LOG = 11164,
        IDS_SERVO_LOG = 11165,
        IDS_ZERO_CANCEL = 11262,
        IDS_SERVO_CANCEL = 11263,
    };
    static constexpr int kVacuumLevelCommand = 37;
    static constexpr int kPressureScaleCommand = 39;
    static constexpr std::size_t kCompactPath = 54;
    enum EPending : int { kNone = 0, kPressureScale = 1, kReturnToNominal = 2, kVacuumLevel = 3 };

    // The record is read from the configuration's data file (or the file
    // given). Without a configuration the unit counts as a demonstration
    // unit.
    CCalSystemDGX(CComDGXOpFE* pChannel, std::shared_ptr<CInstConfigKex> pConfig,
                  std::shared_ptr<NInstLog::CInstLogBase> pLog, CFileManager* pManager = nullptr,
                  const CFileSpec& dataFile = CFileSpec());
    ~CCalSystemDGX() override;

    // The unit connected: the calibrated flag from the record, the notice of
    // an incomplete record, the sink attached to the unit's status source
    // (whose replay fetches the record once).
    void Start(COperDGXSrc* pSource);
    // The operation channel, once the unit has connected (a block reported
    // before is merged and saved; what the unit lacks goes to it with the
    // fetch that the start's replay makes).
    void SetChannel(CComDGXOpFE* pChannel);

    // Reply 101, also the first report at connection: merge, send back,
    // save, calibrated flag, the messages of a report at connection, the
    // pending calibration's report.
    void OnCalibrationBlock(const BYTE* p72);
    void OnCalibration(const BYTE* p72) override { OnCalibrationBlock(p72); }
    // Any change of the unit's state value fetches the record.
    void OnUnitState(WORD nState) override;

    // The dialogs' OK: request 4, 2 (nominal, Mode 2) or 5, the pending
    // calibration, then request 1. False when the unit could not be asked.
    bool StartPressureScale(double pressure);
    bool StartReturnToNominal();
    bool StartVacuumLevel(double vacuum);
    // The dialogs' read buttons: request 7 or 8 with this object as the
    // requester.
    bool ReadGauge();
    bool ReadTransducer();
    // The dialog that is open (null when none).
    void SetReadingSink(CCalDGXReadingSink* pSink) { m_pReadingSink = pSink; }
    void OnVacuumGauge(float value) override;
    void OnTransducer(float value) override;

    // The zero (or servo) calibration's script finished on the unit: the
    // log entry, the message, and the record fetched to be merged.
    void OnScriptCalibrationFinished(bool bServo);
    // The one-record script of the zero (opcode 14) or servo (15)
    // calibration.
    static void BuildScriptCalibration(bool bServo, CScrScriptDGX& script);

    // Whether the calibration dialogs may open: the unit still there, not
    // busy, service mode on.
    static bool CanOpenDialogs(const CInstConfigKex* pConfig, bool bServiceMode);
    // Whether the zero and servo calibrations may start: neither the unit
    // nor any port busy.
    static bool CanStartScriptCalibration(const CInstConfigKex& config);

    void LoadFromFile(const CFileSpec& file);
    void SaveToFile(const CFileSpec& file);
    void WriteReport(std::u16string& text) const;
    // The configuration page's summary texts, fields 164 to 169 in order.
    std::array<CStr, 6> SummaryTexts() const;

    CCalDataKex& GetData() { return *m_pData; }
    const CCalDataKex& GetData() const { return *m_pData; }
    EPending GetPendingKind() const { return m_PendingKind; }
    double GetPendingValue() const { return m_PendingValue; }
    CComDGXOpFE* GetChannel() const { return m_pChannel; }
    CStr GetUnitName() const;

    // The time source (seconds since 1970; a test sets its own).
    static void SetClock(std::function<std::int32_t()> clock);
    static std::int32_t Now();

private:
    void ReportPending();
    void WriteLog(const CStr& text) const;

    CComDGXOpFE* m_pChannel;
    std::shared_ptr<CInstConfigKex> m_pConfig;
    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
    std::unique_ptr<CCalDataKex> m_pData;
    EPending m_PendingKind = kNone;
    double m_PendingValue = 0;
    CCalDGXReadingSink* m_pReadingSink = nullptr;
};

// The calibration object of a unit object, or null.
CCalSystemDGX* FindDegasCalibration(const void* pUnit);
// The diagnostics record of a connected unit object, or none.
class CDiagDataDGX;
std::shared_ptr<CDiagDataDGX> FindDegasDiagnostics(const void* pUnit);
// The unit's diagnostics record on its current operation source, made when
// the unit has none yet or connected again; null while it is not connected.
std::shared_ptr<CDiagDataDGX> EnsureDegasDiagnostics(CInstrumentSystemKex& unit);

// The section texts of the record's report (Vacuum Gauge, Pressure Offset,
// Pressure Scale, Servo Valve), each ending in its empty lines.
std::u16string CalReportKex(const SCalRecordKex& record);
// A reading rounded to the display decimals of the value (single precision
// when asked); false when the rounded value lies outside the value's
// limits, which then keeps its value.
bool TakeCalReading(TFormattedNumeric<double>& value, double reading, bool bSinglePrecision);
