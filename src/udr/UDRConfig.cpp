/*
 * Sets up, loads and saves the settings of a script slot, and creates the slots a report state
 * owns. The record's size, reader and writer must agree on the same fields in the same order.
 */
#include "udr/UDRConfig.h"

#include "core/BinaryIO.h"

SUDRConfigBase::SUDRConfigBase() : name(kUDRDefaultNameId) {}

SUDRConfigBase::~SUDRConfigBase() = default;

SUDRConfig::SUDRConfig()
{
    SetDefaults();
}

SUDRConfig::~SUDRConfig() = default;

void SUDRConfig::SetDefaults()
{
    enabled = 0;
    includeOverlays = 0;
    interactiveSelection = 0;
    scriptId = 0;
    name = CStr(kUDRDefaultNameId);
    range.SetDefaults();
}

DWORD SUDRConfig::GetSize() const
{
    // The version byte, then 4 + 2 + 4 bytes for the three integers. A 20-byte name and an 18-byte
    // range give 49.
    return 1 + 10 + name.GetStreamSize() + range.GetSize();
}

WORD SUDRConfig::ReadData(std::istream& is)
{
    // Read into locals first, so a record that breaks off early leaves these members at their old
    // values.
    std::int32_t bEnabled = 0;
    std::uint16_t overlays = 0;
    std::int32_t id = 0;
    CStr text;
    if (!NBinaryIO::ReadI32(is, bEnabled) || !NBinaryIO::ReadU16(is, overlays) || !NBinaryIO::ReadI32(is, id) ||
        !text.ReadBinary(is))
        return 0;
    if (range.Read(is) == 0)
        return 0;
    enabled = bEnabled != 0 ? 1 : 0;
    includeOverlays = overlays;
    scriptId = id;
    name = text;
    return is.fail() ? 0 : 1;
}

WORD SUDRConfig::WriteData(std::ostream& os)
{
    if (!NBinaryIO::WriteI32(os, enabled != 0 ? 1 : 0) || !NBinaryIO::WriteU16(os, includeOverlays) ||
        !NBinaryIO::WriteI32(os, scriptId) || !name.WriteBinary(os))
        return 0;
    if (range.Write(os) == 0)
        return 0;
    return os.good() ? 1 : 0;
}

SUDRState::SUDRState(int maxScripts) : scripts(std::make_shared<CUDRScripts>(maxScripts)) {}

SUDRState::~SUDRState() = default;

SUDRGasAdsState::SUDRGasAdsState(int maxScripts) : SUDRState(maxScripts)
{
    // Each slot gets its own object, so the pointers can be used without a null test.
    for (auto& config : configs)
        config = std::make_shared<SUDRConfig>();
}

SUDRGasAdsState::~SUDRGasAdsState() = default;

int SUDRGasAdsState::GetConfigs(UDRConfigs& out) const
{
    // The caller shares the settings objects, so a change made through out reaches this state.
    out = configs;
    return kUDRSlotCount;
}
