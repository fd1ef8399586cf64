// Fuzz target: arbitrary bytes imported as older programs' data files and
// as isotherm texts.
//
// The first byte chooses the input: 0 an "SI" file, 1 an "SM" file, 2 an
// "SK" file, 3 a "*.VQT" file, 4 an isotherm text read from a file, 5 the
// same bytes as clipboard text. For the data files the rest is the file,
// up to the size of its record; what lies beyond is the gas file
// ("GASDAT.DAT" or "GASDATM.DAT" in the parent of the data folder; none
// when nothing is left). A data file is imported into a new sample, which
// must hold no more targets and points than the record has room for; a
// sample that was imported is saved, and must open again without a failed
// part. A text is imported into collected data whose points then
// recalculate. Nothing may crash, hang or allocate without bound.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Logger.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/OlderGasTables.h"
#include "platform/TextConv.h"
#include "sample/GasAdsSample.h"
#include "sample/OlderDataImport.h"
#include "runlink/CapabilityRegistry.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"

namespace {

namespace fs = std::filesystem;

fs::path g_Folder;
std::unique_ptr<CFileManager> g_pManager;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream os(path, std::ios::binary | std::ios::trunc);
    os.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(os.good());
}

CFileSpec SpecOf(const fs::path& path)
{
    return CFileSpec(CStr::FromUtf8(path.string()));
}

// The collected data of a text import, nested in a part of the sample
// family, with an adsorptive.
class Owner : public CCoordSubset {
public:
    Owner() : CCoordSubset(static_cast<CFileManager*>(nullptr)) {}
    WORD GetCode() const override { return 300; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

void ImportText(const std::uint8_t* data, std::size_t size, bool bClipboard)
{
    Owner owner;
    CGasAdsAdsorptiveData adsorptive(&owner, 320, CStr(u"N2"));
    CGasAdsCollectedData collected(&owner);
    collected.SetAdsorptive(&adsorptive, nullptr);
    collected.GetPoAndT().m_Po = DPoPress(760.0);
    const std::string text(reinterpret_cast<const char*>(data), size);
    WORD nRead = 0;
    if (bClipboard) {
        nRead = collected.ImportIsothermClipboardText(CStr(platform::AnsiToUtf16(text).c_str()));
    } else {
        std::istringstream is(text, std::ios::in | std::ios::binary);
        const CFileSpec spec(SpecOf(g_Folder / "isotherm.TXT"));
        nRead = collected.ImportIsothermText(is, &spec);
    }
    Check(collected.GetRowCount() <= nRead);
    collected.Recalculate(-1, true);
}

void ImportFile(int nKind, const std::uint8_t* data, std::size_t size)
{
    static const char* const kNames[] = {"SI01.DAT", "sm02.dat", "Sk03.Dat", "RUN04.vqt"};
    const std::size_t recordSize = nKind == 3 ? NOlderData::kVqtRecordSize : NOlderData::kSampleRecordSize;
    const std::size_t fileSize = std::min(size, recordSize);
    const fs::path dataFolder = g_Folder / "data";
    const fs::path source = dataFolder / kNames[nKind];
    WriteFile(source, data, fileSize);
    std::error_code ec;
    for (const char* gas : {"GASDAT.DAT", "GASDATM.DAT"})
        fs::remove(g_Folder / gas, ec);
    if (size > recordSize)
        WriteFile(g_Folder / (nKind == 1 ? "GASDATM.DAT" : "GASDAT.DAT"), data + recordSize, size - recordSize);

    const fs::path target = g_Folder / "target.SMP";
    const fs::path copy = g_Folder / "copy.SMP";
    fs::remove(target, ec);
    fs::remove(copy, ec);
    NOlderGases::ResetTables();
    bool bImported = false;
    {
        CGasAdsSample sample(g_pManager.get(), SpecOf(target), 4);
        Check(sample.IsValid() && sample.HasAllParts());
        CStr errors;
        bImported = sample.ImportOlderData(errors, SpecOf(source)) != 0;
        const WORD maxTargets = nKind == 3 ? 1999 : 200;
        const WORD maxPoints = nKind == 3 ? 1000 : 200;
        Check(sample.GetAnalysisCond()->GetPressureTable().GetCount() <= maxTargets);
        Check(sample.GetGasAdsCollectedData()->GetRowCount() <= maxPoints);
        Check(sample.GetGasAdsCollectedData()->GetPointCount() <= maxPoints);
        Check(NOlderGases::GetSiGas(1).name.GetLength() <= NOlderGases::kMaxNameLength);
        Check(NOlderGases::GetSmGas(0).symbol.GetLength() <= NOlderGases::kMaxSymbolLength);
        if (bImported) {
            sample.GetGasAdsCollectedData()->Recalculate(-1, true);
            Check(sample.SaveToFile(SpecOf(copy)) != 0);
        }
    }
    if (bImported) {
        CGasAdsSample again(g_pManager.get(), SpecOf(copy), 3);
        Check(again.IsValid() && !again.HasReadFailure());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string pattern = (fs::temp_directory_path() / "halden-older-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    g_Folder = pattern;
    fs::create_directories(g_Folder / "data");
    LogAttachWindow(std::make_unique<halden::fuzz::CSilentLog>(g_Folder));
    halden::fuzz::UseNoSyncIO();
    NCollectedDataSettings::ResetForTests(SpecOf(g_Folder / "none.ini"));
    // The manager exists before the exit handler is registered, so that the
    // handler runs while the storage layer's own static objects still live.
    g_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), true);
    RegisterModelCapabilities(CStr(u"FUZZ-OLDER"), CIdFlagMap::WithCodesOn({1032, 1037, 1059}));
    SelectCurrentModel(CStr(u"FUZZ-OLDER"));
    RegisterSampleFactories();
    std::atexit([] {
        g_pManager.reset();
        std::error_code ec;
        fs::remove_all(g_Folder, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int nKind = data[0] % 6;
    if (nKind >= 4)
        ImportText(data + 1, size - 1, nKind == 5);
    else
        ImportFile(nKind, data + 1, size - 1);
    return 0;
}
