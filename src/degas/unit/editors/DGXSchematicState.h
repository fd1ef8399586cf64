#pragma once
// What the manual-control schematic of a networked degas unit shows and
// sends, apart from its drawing: the layout of 39 lines of 78 cells with
// its controls (valves M1-M9, servo valve J1, heaters F1-F6, read-outs B1
// and B2, labels O1 "Vacuum" and O2 "Backfill"), the state each control
// shows from the unit's manual status, and the manual commands the
// controls send.
//
// B1 (vacuum gauge) is shown while the gauge is below 950 and the
// transducer below 2, or in service mode; switching service mode shows the
// remembered gauge reading at once (below 950 or in service mode). B2 shows
// the transducer. Heater targets and current temperatures are kept rounded
// to whole degrees; a current temperature of 900 or more shows "---".
//
// User-interface thread.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Str.h"
#include "degas/unit/ManualDGX.h"

struct SDGXLayoutControl {
    char letter = 0;
    int number = 0;
    int line = 0;
    int column = 0;
};

// The layout's lines (39 of 78 characters, from resources/manualcontrol/
// degas_unit.txt) and the controls found in them: every letter of the
// unit's palette (M, B, F, O, J) with the digit after it; pipe pieces,
// blanks and the "-" cells of larger controls are skipped.
const std::vector<std::string>& DGXSchematicLayout();
// The rows of a layout text: one line per row, "NNN:" (the row's number from
// 000) followed by a blank and the row, or nothing for a blank row; rows are
// padded to 78 columns. Empty when the text breaks that form (a number out
// of sequence, a row longer than 78 columns, not 39 rows).
std::vector<std::string> ParseDGXLayout(const char* pszText);
std::vector<SDGXLayoutControl> DGXSchematicControls();

class CDGXSchematicState : public CManualDGXSnk {
public:
    static constexpr int kValves = 9;
    static constexpr int kHeaters = 6;
    static constexpr double kGaugeLimit = 950.0;
    static constexpr double kTransducerLimit = 2.0;
    static constexpr int kHotLimit = 900;
    static constexpr int kLines = 39;
    static constexpr int kColumns = 78;
    enum : UINT {
        IDS_OPEN_VALVES = 13010,
        IDS_NO_VALVE = 13011,
        IDS_GAUGE_LINE = 11294,
        IDS_TRANSDUCER_LINE = 11295,
        IDS_HEATER_ON_LINE = 11298,
        IDS_HEATER_OFF_LINE = 11299,
    };

    struct SHeater {
        bool on = false;
        std::uint16_t target = 10;
        std::uint16_t current = 0;
        double ramp = 10.0;
    };
    struct SServo {
        double shownTarget = 0;
        int state = 0;   // 2 while controlling
    };

    // The commands go to the source; the state follows it as a sink of its
    // own unless bAttach is false (then its owner hands it the reports).
    explicit CDGXSchematicState(CManualDGXSrc* pSource, bool bServiceMode, bool bAttach = true);
    ~CDGXSchematicState() override;

    void OnVacuumGauge(float gauge, float transducer) override;
    void OnTransducer(float transducer) override;
    void OnServo(const SServoStateDGX* pServo) override;
    void OnValve(int nValve, bool bOpen) override;
    void OnHeater(int nPort, bool bOn, double target, double ramp, double current) override;
    void OnAnyChange() override;
    void SetServiceMode(bool bOn);

    // The read-outs' texts (B1 empty while hidden).
    const CStr& GaugeText() const { return m_GaugeText; }
    const CStr& TransducerText() const { return m_TransducerText; }
    bool IsValveOpen(int n) const { return n >= 1 && n <= kValves && m_Valves[static_cast<std::size_t>(n - 1)]; }
    const SHeater& Heater(int n) const { return m_Heaters[static_cast<std::size_t>(n - 1)]; }
    const SServo& Servo() const { return m_Servo; }
    // Heater n's texts: current ("---" when hot), target and ramp (empty
    // while off).
    CStr HeaterCurrentText(int n) const;
    CStr HeaterTargetText(int n) const;
    CStr HeaterRampText(int n) const;
    // The heater dialog's starting values: target and ramp brought into
    // their classes' limits, a ramp below 0.15 replaced by 10.0.
    std::pair<double, double> HeaterDialogValues(int n) const;
    // What the schematic shows, as a screen reader reads it, one line each:
    // the open valves (13010, 13011 for none), the two read-outs (11294,
    // 11295) and each heater with the texts it draws (11298 on, 11299 off).
    CStr Description() const;

    // The same texts and starting values for a heater's stored numbers.
    static CStr FormatHeaterCurrent(std::uint16_t current);
    static CStr FormatHeaterTarget(bool bOn, std::uint16_t target);
    static CStr FormatHeaterRamp(bool bOn, double ramp);
    static std::pair<double, double> HeaterDialogStart(std::uint16_t target, double ramp);
    // A reported temperature kept in whole degrees (nearest, 0 to 65535).
    static std::uint16_t WholeDegrees(double x);
    bool IsServiceMode() const { return m_bServiceMode; }
    // The source went away: the commands send nothing from now on.
    void ForgetSource() { m_pSourceOwn = nullptr; }
    double GetLastGauge() const { return m_LastGauge; }

    // The controls' commands (valve and heater numbers from 1).
    bool OpenValve(int n);
    bool CloseValve(int n);
    bool PulseValve(int n);
    bool ServoOpen(double target);
    bool ServoClose();
    bool ServoPulse();
    bool HeaterOn(int n, double ramp, double target);
    bool HeaterOff(int n);

    // Redraws: called after a change with the controls that changed.
    int GetRedrawCount() const { return m_nRedraws; }

private:
    void ShowGauge(bool bShown);

    CManualDGXSrc* m_pSourceOwn;
    bool m_bServiceMode;
    double m_LastGauge = 0;
    CStr m_GaugeText;
    CStr m_TransducerText;
    std::array<bool, kValves> m_Valves{};
    std::array<SHeater, kHeaters> m_Heaters{};
    SServo m_Servo;
    int m_nRedraws = 0;
};
