#pragma once
// The settings of the five script slots of a user-defined report and the
// state the report type owns for its whole life: the slots' settings, the
// sub-reports each slot's script made in the last calculation, and the
// report's own script list.
//
// Stored record of SUDRConfig (after the version byte, 1; little-endian):
//   enabled            i32 (0 or 1; any nonzero value reads as true)
//   include overlays   i16
//   script id          i32 (0: none)
//   name               a CStr record
//   range              a complete CPressureRange record with its version byte
// The interactive selection flag is never stored.
#include <array>
#include <cstdint>
#include <memory>

#include "core/DataContainer.h"
#include "core/Str.h"
#include "python/UDRScript.h"
#include "reports/framework/PressureRange.h"
#include "udr/UDRScripts.h"

inline constexpr int kUDRSlotCount = 5;
inline constexpr int kUDRMaxScripts = 10;

// The text of the default slot name.
inline constexpr UINT kUDRDefaultNameId = 5652;

struct SUDRConfigBase {
    SUDRConfigBase();
    virtual ~SUDRConfigBase();
    SUDRConfigBase(const SUDRConfigBase&) = default;
    SUDRConfigBase& operator=(const SUDRConfigBase&) = default;

    std::int32_t enabled = 0;
    WORD includeOverlays = 0;   // stored as a 16-bit integer
    std::int32_t scriptId = 0;
    CStr name;
    std::uint8_t interactiveSelection = 0;
};

struct SUDRConfig : SUDRConfigBase, CDataContainer {
    SUDRConfig();
    ~SUDRConfig() override;

    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;
    BYTE GetCurrentVersion() const override { return 1; }

    CPressureRange range;
};

using UDRResultsPtr = std::shared_ptr<UDRResults>;
using UDRConfigs = std::array<std::shared_ptr<SUDRConfig>, kUDRSlotCount>;

struct SUDRState {
    explicit SUDRState(int maxScripts);
    virtual ~SUDRState();
    SUDRState(const SUDRState&) = delete;
    SUDRState& operator=(const SUDRState&) = delete;

    // Copies the state's settings pointers into configs; the number copied.
    virtual int GetConfigs(UDRConfigs& configs) const = 0;

    std::array<UDRResultsPtr, kUDRSlotCount> results;
    std::shared_ptr<CUDRScripts> scripts;
};

struct SUDRGasAdsState : SUDRState {
    explicit SUDRGasAdsState(int maxScripts);
    ~SUDRGasAdsState() override;

    int GetConfigs(UDRConfigs& configs) const override;

    UDRConfigs configs;
};
