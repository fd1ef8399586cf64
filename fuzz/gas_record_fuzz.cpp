// Fuzz target: arbitrary bytes read as an adsorptive record and as a
// fluid-property model.
//
// Each input is read
//   - as an adsorptive record (its first byte the version byte) by a record
//     without a file, once with every capability the record consults in
//     force and once with none; a record that reads is written again, its
//     size must be what GetSize says, and the written record must read back;
//   - as a "*.FPI" text file; a model that reads is written as text again;
//   - as the binary form of a fluid-property model inside a compressibility
//     record; one that reads is written and must read back;
//   - as an adsorptive file: written to disk and opened like a user's file,
//     with the older compressibility parts of records of versions 5 to 8.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "core/Logger.h"
#include "gas/CompressibilityDataContainer.h"
#include "gas/FluidPropertyModel.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/FileManager.h"

namespace {

std::filesystem::path g_Folder;
std::unique_ptr<CFileManager> g_pManager;

const CStr kAllCapabilities(u"FUZZ-ALL");
const CStr kNoCapabilities(u"FUZZ-NONE");

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadAsRecord(const std::string& bytes, const CStr& profile)
{
    SelectCurrentModel(profile);
    // No manager: the record has no file and keeps its defaults until read.
    CGasAdsAdsorptiveData record(nullptr, CFileSpec(), 4, CGasAdsAdsorptiveData::kDataId, CStr(u"N2"));
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (record.Read(is) == 0)
        return;
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(record.Write(os) != 0);
    const std::string written = os.str();
    Check(written.size() == record.GetSize());
    CGasAdsAdsorptiveData again(nullptr, CFileSpec(), 4, CGasAdsAdsorptiveData::kDataId, CStr(u"N2"));
    std::istringstream back(written, std::ios::in | std::ios::binary);
    Check(again.Read(back) != 0);
    record.GetMaxDosePressure(77.35);
    record.GetPSatTable().GetSaturationTemperature(760.0);
}

void ReadAsText(const std::string& bytes)
{
    CFluidPropertyModel model;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    const int status = model.ReadText(is);
    if (status == CFluidPropertyModel::STATUS_OK || status == CFluidPropertyModel::STATUS_ROW_LENGTH) {
        std::ostringstream os(std::ios::out | std::ios::binary);
        Check(model.WriteText(os) == CFluidPropertyModel::STATUS_OK);
        model.LookupWithFallback(100.0, 77.35);
        double value = 0.0;
        model.SaturationTemperatureAt(value, 760.0, true);
    }
}

void ReadAsBinary(const std::string& bytes)
{
    CCompressibilityDataContainer container;
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    if (container.Read(is) == 0)
        return;
    std::ostringstream os(std::ios::out | std::ios::binary);
    Check(container.Write(os) != 0);
    Check(os.str().size() == container.GetSize());
    CCompressibilityDataContainer again;
    std::istringstream back(os.str(), std::ios::in | std::ios::binary);
    Check(again.Read(back) != 0);
    container.GetLiquidMolarVolume(80.0);
}

void ReadAsFile(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path path = g_Folder / "input.ADP";
    {
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        os.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SelectCurrentModel(kAllCapabilities);
    CGasAdsAdsorptiveData record(g_pManager.get(), CFileSpec(CStr::FromUtf8(path.string())), 3,
                                 CGasAdsAdsorptiveData::kDataId, CStr(u"N2"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "halden-gas-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_Folder = pattern;
    LogAttachWindow(std::make_unique<halden::fuzz::CSilentLog>(g_Folder));
    // The manager exists before the exit handler is registered, so that the
    // handler runs while the storage layer's own static objects still live.
    g_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
    std::atexit([] {
        g_pManager.reset();
        std::error_code ec;
        std::filesystem::remove_all(g_Folder, ec);
    });

    RegisterModelCapabilities(kAllCapabilities,
                              CIdFlagMap::WithCodesOn({1029, 1030, 1034, 1037, 1041, 1044, 1045, 1046, 1047, 1048,
                                                       1050, 1055, 1056, 1057, 1061, 1062}));
    RegisterModelCapabilities(kNoCapabilities, CIdFlagMap());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadAsRecord(bytes, kAllCapabilities);
    ReadAsRecord(bytes, kNoCapabilities);
    ReadAsText(bytes);
    ReadAsBinary(bytes);
    ReadAsFile(data, size);
    return 0;
}
