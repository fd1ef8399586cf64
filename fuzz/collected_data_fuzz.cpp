// Reads arbitrary bytes as collected-data records (every version from 1 to
// 13, the older reader of versions 1 and 2 included) and as collected point
// tables, then runs every calculation on what was read: relative pressures,
// quantities, compositions, thermal transpiration, report preparation and
// the upgrades of older amounts. The first byte chooses the record and
// whether its owner's file holds the full gas-amount form; the rest is the
// record with its version byte. A record that was read must write exactly
// GetSize bytes; nothing may crash, hang or allocate without bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "analysiscond/ReportListLink.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"

// The pressure tables number the point-selecting report types as the
// program's registered report list does.
#include "../tests/analysiscond/ReportListDouble.h"

namespace {
[[maybe_unused]] const bool s_bReportListRegistered = anltest::RegisterPointSelectingReportList();
} // namespace

namespace {

template <class T>
bool ReadAndCheck(T& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    const bool read = record.Read(is) != 0;
    std::ostringstream os(std::ios::out | std::ios::binary);
    record.Write(os);
    if (os.str().size() != record.GetSize())
        std::abort();
    return read;
}

class Owner : public CCoordSubset {
public:
    explicit Owner(bool bFull) : CCoordSubset(static_cast<CFileManager*>(nullptr))
    {
        const CStr model(bFull ? u"FuzzCollectedFull" : u"FuzzCollectedPlain");
        RegisterModelCapabilities(model, bFull ? CIdFlagMap{{1032, 1}, {1065, 1}, {1037, 1}}
                                               : CIdFlagMap{{1032, 0}, {1065, 0}});
        SetCapabilitiesFromText(model);
    }
    WORD GetCode() const override { return 300; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

class Options : public ICollectedReportOptions {
public:
    bool UsesThermalTranspiration() const override { return true; }
    double GetTubeDiameter() const override { return 3.0; }
    bool SmoothsLowPressure() const override { return true; }
    bool GetRangeMode(WORD code, int& mode) const override
    {
        mode = code & 1;
        return true;
    }
    void SetRange(WORD, double lo, double hi) override
    {
        if (std::isnan(lo) || std::isnan(hi))
            std::abort();
    }
    void SetSummaryPointPressures(double, double) override {}
};

class Info : public ICollectedSampleInfo {
public:
    double GetCollectedSampleMass() const override { return 0.25; }
    double GetCollectedSampleDensity() const override { return 2.0; }
    bool IsDensityShownAsZero() const override { return false; }
    WORD GetCollectedModeWord() const override { return 0; }
};

struct Context {
    explicit Context(bool bFull) : owner(bFull), adsorptive(&owner, 320, CStr(u"N2"))
    {
        adsorptive.SetNonIdealityFactor(6.2e-5);
        adsorptive.SetHardSphereDiameter(3.6);
    }
    Owner owner;
    CGasAdsAdsorptiveData adsorptive;
};

void Calculate(CGasAdsCollectedData& data, Context& context)
{
    static Info s_info;
    data.SetAdsorptive(&context.adsorptive, nullptr);
    data.SetSampleInformation(&s_info);
    data.CheckMassSpecData();
    data.Recalculate(-1, true);
    if (data.GetRowCount() > 0)
        data.Recalculate(static_cast<short>(data.GetRowCount() - 1), false);
    SPreparedCollectedData prepared;
    Options options;
    if (data.PrepareForReport(prepared, &options) > 3)
        std::abort();
    double warm = 0.0;
    double cold = 0.0;
    data.ComputeFreeSpaceTerms(warm, cold);
    data.QuantityToAmount(1.0, 100.0);
    data.RunUpgrades(5);
    data.GetPressTable().UpgradeVersion1(options, data);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const bool s_settings = [] {
        NCollectedDataSettings::ResetForTests(CFileSpec(CStr(u"/nonexistent/halden-fuzz.ini")));
        return true;
    }();
    (void)s_settings;
    static Context s_plain(false);
    static Context s_full(true);
    Context& context = (data[0] & 1) != 0 ? s_full : s_plain;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    if ((data[0] & 2) != 0) {
        CGasCollPressTable table(NReportListLink::GetFileTypeData(NReportListLink::kPressureTableDataId));
        ReadAndCheck(table, bytes);
        table.GetDesorptionCount();
        return 0;
    }
    CGasAdsCollectedData collected(&context.owner);
    if (ReadAndCheck(collected, bytes))
        Calculate(collected, context);
    return 0;
}
