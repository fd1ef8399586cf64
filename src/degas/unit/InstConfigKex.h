#pragma once
// The configuration of one networked degas unit: unit number n, section
// "Degix %d" of the settings file, command base (n - 1) x 100 + 3100, the
// calibrated flag and six port-busy flags (all clear at every start).
//
// Command offsets from the base: +0 manual control, +1 schematic window,
// +2 status window, +4 log window, +7 service-test analysis, +12 user
// diagnostics, +31 to +34 degas, evacuate, backfill and quick-start
// windows, +36 diagnostics window, +37 to +40 calibrations, +60 and +61 load
// and save a calibration file.
//
// The configuration dialog is made by the unit's editors (they install the
// maker at start-up); without one, Configure does nothing.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "logs/InstConfigBase.h"

class CInstConfigKex : public CInstConfigBase {
public:
    static constexpr int kMenuBase = 3100;
    static constexpr int kPortCount = 6;
    static constexpr UINT IDS_DISPLAY_NAME_KEX = 11281;   // %1% unit number, %2% serial

    // What the configuration dialog is told and answers.
    struct SDialogArgs {
        CStr strDisplayName;
        CStr strIdentity1;
        CStr strIdentity2;
        CStr strIdentity3;
        CStr strSerial;
        bool bRemovalAllowed = false;
    };
    enum class EDialogResult { kCancelled, kAccepted, kRemove };
    // Runs the dialog modally; the configuration's data contributors are
    // told of it (NotifyConfigDialog) through the dialog maker.
    using DialogRunner = std::function<EDialogResult(CInstConfigKex& config, const SDialogArgs& args)>;
    static void SetDialogRunner(DialogRunner runner);
    // What removes the unit when the dialog asks for it (the unit object).
    using UnitRemover = std::function<void(int nUnit)>;
    static void SetUnitRemover(UnitRemover remover);

    explicit CInstConfigKex(int nUnit);
    ~CInstConfigKex() override;

    // String 11281 with the unit number and the serial, by value.
    CStr GetDisplayName() const override;
    bool GetKindFlag() const override { return true; }
    void Configure() override;

    bool IsPortBusy(int nPort) const;
    void SetPortBusy(int nPort);
    void ClearPortBusy(int nPort);
    bool HasFreePort() const;
    void SetCalibrated(bool bCalibrated) { m_bCalibrated = bCalibrated ? 1 : 0; }
    // Demonstration units count as calibrated.
    bool IsCalibrated() const { return IsDemo() || m_bCalibrated != 0; }

private:
    BYTE m_bCalibrated = 0;
    std::array<BYTE, kPortCount> m_PortBusy{};
};

std::shared_ptr<CInstConfigKex> CreateConfigKex(int nUnit);

// The text of unit message nMessage filled with the values (each passed as a
// double); an unknown message gives its number's fallback text.
CStr FormatDegixMessage(int nMessage, int nCount, const float* pValues,
                        const std::shared_ptr<CInstConfigBase>& pConfig);
// The text of a unit message or port state that has none of its own: the
// text nTextId with the number and the values.
constexpr UINT IDS_DEGIX_MESSAGE_ANY = 13204;   // %1% message number, %2% values
constexpr UINT IDS_DEGIX_STATE_ANY = 13205;     // %1% state code, %2% values
constexpr UINT IDS_DEGIX_NO_VALUES = 13203;
CStr FormatDegixFallback(UINT nTextId, int nNumber, int nCount, const float* pValues);
