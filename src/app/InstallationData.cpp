#include "app/InstallationData.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "app/AnalyzerModels.h"
#include "app/DemoServiceTests.h"
#include "core/FileSpec.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "reports/params/Equation.h"
#include "reports/params/ThicknessFile.h"
#include "reports/params/UserDefinedEquation.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSample.h"
#include "storage/FileManager.h"
#include "storage/LibraryFile.h"
#include "ui/FileLibraries.h"

namespace NInstallationData {

namespace {

namespace fs = std::filesystem;

// Nitrogen is the adsorptive record's own default (its constants and its
// saturation table near 77 K). The other gases:
// - non-ideality factor: -B / (R T) per mmHg, B the second virial
//   coefficient at the bath temperature from the Tsonopoulos correlation
//   (argon 87.3 K, krypton 77.35 K, carbon dioxide 273.15 K; for krypton,
//   used below 3 mmHg, the correction stays under 0.1 %);
// - density conversion factor: the liquid's molar volume over 22414 cm3
//   (argon at 87.3 K, 1.3954 g/cm3; krypton at its boiling point,
//   2.413 g/cm3; carbon dioxide saturated at 273.15 K, 0.92743 g/cm3);
// - hard-sphere diameter: the Lennard-Jones collision diameter (Svehla);
// - cross-sectional area: the customary values 0.142 (Ar), 0.210 (Kr) and
//   0.170 nm2 (CO2);
// - saturation pressures: argon from the vapour-pressure equation of
//   Tegeler, Span and Wagner (1999), carbon dioxide from that of Span and
//   Wagner (1996), krypton (a solid at 77 K) from the sublimation line
//   through its triple point (115.775 K, 73.53 kPa) with a sublimation
//   enthalpy of 11.15 kJ/mol.
const SGas kGases[] = {
    {"N2.ADP", u"Nitrogen", u"N2", 0.000062, 0.0015468, 3.86, 0.162, 28.01, {}, CGasAdsAdsorptiveData::DOSING_FIRST},
    {"Ar.ADP", u"Argon", u"Ar", 0.0000447, 0.0012773, 3.542, 0.142, 39.948,
     {{625.5738, 85.5}, {660.8553, 86.0}, {697.653, 86.5}, {736.0097, 87.0}, {747.8271, 87.15},
      {759.7899, 87.3}, {771.8991, 87.45}, {784.1561, 87.6}, {817.5722, 88.0}, {860.8653, 88.5}},
     CGasAdsAdsorptiveData::DOSING_FIRST},
    {"Kr.ADP", u"Krypton", u"Kr", 0.000244, 0.0015494, 3.655, 0.210, 83.798,
     {{1.116473, 75.4}, {1.240721, 75.85}, {1.393022, 76.35}, {1.579484, 76.9}, {1.671309, 77.15},
      {1.748139, 77.35}, {1.828076, 77.55}, {1.954046, 77.85}, {2.181104, 78.35}, {2.431155, 78.85}},
     CGasAdsAdsorptiveData::DOSING_SECOND},
    {"CO2.ADP", u"Carbon Dioxide", u"CO2", 0.00000889, 0.0021171, 3.941, 0.170, 44.01,
     {{24682.99, 271.0}, {25016.32, 271.5}, {25352.95, 272.0}, {25692.91, 272.5}, {26036.21, 273.0},
      {26139.86, 273.15}, {26243.82, 273.3}, {26382.89, 273.5}, {26732.97, 274.0}, {27086.47, 274.5}},
     CGasAdsAdsorptiveData::DOSING_FIRST},
};

// The categories that the start-up registers (adsorptives, analysis
// conditions, degas conditions, methods, report options, samples, sample
// tubes): parameter files and samples live in the program folder, methods in
// a folder of their own. The library files name them relative to the
// program folder, so that they hold wherever the folder is.
const SLibrary kLibraries[] = {
    {0, "."}, {1, "."}, {2, "."}, {3, "Methods"}, {4, "."}, {5, "."}, {8, "."},
};

const SThicknessFile kThicknessFiles[] = {
    {"Halsey.THK", Equation::HALSEY},
    {"Harkins and Jura.THK", Equation::HARKINS_JURA},
    {"Carbon Black STSA.THK", Equation::CARBON_BLACK},
    {"Broekhoff-de Boer.THK", Equation::BROEKHOFF_DE_BOER},
    {"Kruk-Jaroniec-Sayari.THK", Equation::KRUK_JARONIEC_SAYARI},
};

// The PCP runs' templates, in the order of the run kinds 0 to 4.
const SPCPTemplate kPCPTemplates[] = {
    {"TMPL-NB.TPL", "N2.ADP", false}, {"TMPL-VB.TPL", "N2.ADP", false}, {"TMPL-NR.TPL", "N2.ADP", false},
    {"TMPL-KB.TPL", "Kr.ADP", true},  {"TMPL-KR.TPL", "Kr.ADP", true},
};

CFileSpec SpecOf(const fs::path& path)
{
    return CFileSpec(CStr::FromUtf8(path.string()));
}

CStr FolderText(const char* pszFolder)
{
    return CStr::FromUtf8(std::string(pszFolder) + "/");
}

bool Exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool WriteGas(CFileManager& manager, const SGas& gas, const fs::path& path, std::string& error)
{
    constexpr LONG kWriteMode = 4;
    constexpr LONG kAdsorptiveId = 320;
    CGasAdsAdsorptiveData record(&manager, SpecOf(path), kWriteMode, kAdsorptiveId, CStr(gas.pszFormula));
    if (!record.IsValid()) {
        error = "cannot create " + path.string();
        return false;
    }
    record.SetName(CStr(gas.pszName));
    record.SetFormula(CStr(gas.pszFormula));
    record.SetNonIdealityFactor(gas.dNonIdeality);
    record.SetDensityConversionFactor(gas.dDensityConversion);
    record.SetHardSphereDiameter(gas.dHardSphereDiameter);
    record.SetCrossSectionalArea(gas.dCrossSection);
    record.GetMolecularWeight().SetStoredValue(gas.dMolecularWeight);
    record.SetDosingMode(gas.nDosingMode);
    if (!gas.saturation.empty()) {
        CPSatTable& table = record.GetPSatTable();
        table.RemoveAll();
        table.SetSize(static_cast<WORD>(gas.saturation.size()));
        for (std::size_t i = 0; i < gas.saturation.size(); ++i)
            table.GetAt(static_cast<WORD>(i)) = CZVPoint(gas.saturation[i].first, gas.saturation[i].second);
    }
    if (record.SaveToFile(CFileSpec()) == 0) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

bool WritePCPTemplate(CFileManager& manager, const SPCPTemplate& entry, const fs::path& folder, const fs::path& path,
                      std::string& error)
{
    CGasAdsSample sample(&manager, SpecOf(path), CSampleBase::MODE_EDIT);
    if (!sample.IsValid() || !CGasAdsDefaultSample::SetFirstUseValues(sample, SpecOf(folder / entry.pszAdsorptive))) {
        error = "cannot create " + path.string();
        return false;
    }
    if (entry.bKrypton)
        sample.GetAnalysisCond()->GetAdsorptiveData().SetDosingMode(CGasAdsAdsorptiveData::DOSING_SECOND);
    sample.SetDescription(CStr::FromUtf8(path.stem().string()));
    if (sample.SaveToFile(CFileSpec()) == 0) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::unique_ptr<Equation> MakeEquation(int nKind)
{
    std::unique_ptr<Equation> pEquation;
    switch (nKind) {
    case Equation::HALSEY: pEquation = std::make_unique<HalseyEquation>(); break;
    case Equation::HARKINS_JURA: pEquation = std::make_unique<HarkinsEquation>(); break;
    case Equation::CARBON_BLACK: pEquation = std::make_unique<CCarbonEquation>(); break;
    case Equation::BROEKHOFF_DE_BOER: pEquation = std::make_unique<BroekhoffDeBoerEquation>(); break;
    case Equation::KRUK_JARONIEC_SAYARI: pEquation = std::make_unique<KrukJaroniecSayariEquation>(); break;
    default: return nullptr;
    }
    pEquation->SetDefaults();
    return pEquation;
}

bool WriteThickness(const SThicknessFile& file, const fs::path& path, std::string& error)
{
    std::unique_ptr<Equation> pEquation = MakeEquation(file.nKind);
    if (!pEquation) {
        error = "no thickness equation for " + path.string();
        return false;
    }
    UserDefinedEquation curve;
    curve.RemoveAllPoints();
    for (double x : ThicknessPressures()) {
        const double t = pEquation->GetThickness(x);
        if (t > 0.0 && std::isfinite(t))
            curve.AddPoint(CZVPoint(x, t));
    }
    if (const int code = NThicknessFile::Export(path.string(), curve); code != 0) {
        error = "cannot write " + path.string() + ": " + std::strerror(code);
        return false;
    }
    return true;
}

// Copies one file through a temporary file beside the target, renamed into
// place: an interrupted copy never leaves a half file under the name.
bool CopyInto(const fs::path& from, const fs::path& to, std::vector<fs::path>& written, std::string& error)
{
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (ec) {
        error = "cannot make " + to.parent_path().string() + ": " + ec.message();
        return false;
    }
    const fs::path temporary = to.parent_path() / ("." + to.filename().string() + ".copy");
    fs::remove(temporary, ec);
    if (!fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, ec) || ec) {
        error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    // The copy is the user's own, also when the installation's files are
    // read-only.
    fs::permissions(temporary, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (!ec)
        fs::rename(temporary, to, ec);
    if (ec) {
        error = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        fs::remove(temporary, ec);
        return false;
    }
    written.push_back(to);
    return true;
}

// Copies the installation's file (a path relative to both folders) when
// the installation has it and the data folder does not.
bool CopyMissing(const fs::path& installation, const fs::path& data, const fs::path& relative,
                 std::vector<fs::path>& written, std::string& error)
{
    std::error_code ec;
    const fs::path from = installation / relative;
    if (!fs::is_regular_file(from, ec) || Exists(data / relative))
        return true;
    return CopyInto(from, data / relative, written, error);
}

} // namespace

std::span<const SGas> GetGases()
{
    return kGases;
}

std::span<const SLibrary> GetLibraries()
{
    return kLibraries;
}

std::span<const SPCPTemplate> GetPCPTemplates()
{
    return kPCPTemplates;
}

std::span<const SThicknessFile> GetThicknessFiles()
{
    return kThicknessFiles;
}

std::vector<double> ThicknessPressures()
{
    std::vector<double> pressures;
    for (int i = 1; i <= 95; ++i)
        pressures.push_back(i / 100.0);
    return pressures;
}

bool WriteMissingFiles(const fs::path& folder, std::vector<fs::path>& written, std::string& error)
{
    std::error_code ec;
    fs::create_directories(folder / "Libraries", ec);
    if (ec) {
        error = "cannot make " + (folder / "Libraries").string() + ": " + ec.message();
        return false;
    }

    // The files carry the program's own model and capability profile.
    NAnalyzerModels::InstallModelTable();
    CFileManager manager(CStr(NAnalyzerModels::kCurrentModel), true);
    for (const SGas& gas : kGases) {
        const fs::path path = folder / gas.pszFile;
        if (Exists(path))
            continue;
        if (!WriteGas(manager, gas, path, error))
            return false;
        written.push_back(path);
    }

    const fs::path pcp = folder / "data" / "pcp";
    fs::create_directories(pcp, ec);
    if (ec) {
        error = "cannot make " + pcp.string() + ": " + ec.message();
        return false;
    }
    for (const SPCPTemplate& entry : kPCPTemplates) {
        const fs::path path = pcp / entry.pszFile;
        if (Exists(path))
            continue;
        if (!WritePCPTemplate(manager, entry, folder, path, error))
            return false;
        written.push_back(path);
    }

    for (const SLibrary& library : kLibraries) {
        const fs::path listed = std::string_view(library.pszFolder) != "." ? folder / library.pszFolder : folder;
        fs::create_directories(listed, ec);
        if (ec) {
            error = "cannot make " + listed.string() + ": " + ec.message();
            return false;
        }
        const fs::path path =
            folder / "Libraries" / (GetLibraryName(library.nCategory).ToUtf8() + ".library-ms");
        if (Exists(path))
            continue;
        if (const int code = WriteLibraryFile(SpecOf(path), {FolderText(library.pszFolder)}); code != 0) {
            error = "cannot write " + path.string() + ": " + std::strerror(code);
            return false;
        }
        written.push_back(path);
    }

    for (const SThicknessFile& file : kThicknessFiles) {
        const fs::path path = folder / file.pszFile;
        if (Exists(path))
            continue;
        if (!WriteThickness(file, path, error))
            return false;
        written.push_back(path);
    }

    for (const NDemoServiceTests::STest& test : NDemoServiceTests::GetTests()) {
        const fs::path path = folder / test.pszFile;
        if (Exists(path))
            continue;
        if (!NDemoServiceTests::WriteTest(manager, test, path, error))
            return false;
        written.push_back(path);
    }
    return true;
}

} // namespace NInstallationData

namespace NInstallationData {

bool IsInstallation(const fs::path& installation, const std::string& program)
{
    std::error_code ec;
    return !program.empty() && fs::is_regular_file(installation / (program + ".INI"), ec);
}

bool LayOutDataFolder(const fs::path& installation, const fs::path& data, const std::string& program,
                      std::vector<fs::path>& written, std::string& error)
{
    std::error_code ec;
    fs::create_directories(data, ec);
    if (ec) {
        error = "cannot make " + data.string() + ": " + ec.message();
        return false;
    }
    std::vector<fs::path> files = {
        program + ".SMP", "Halden.html", "Bkgnd.png", "ZovCenterIcon.emf", "zovlogo.emf", "menu.txt",
        fs::path("Hardware") / (program + ".BIN"), fs::path("Degix") / "Degix.BIN",
    };
    for (const SGas& gas : kGases)
        files.emplace_back(gas.pszFile);
    for (const SThicknessFile& file : kThicknessFiles)
        files.emplace_back(file.pszFile);
    // The DFT models: every file of the installation's "models" folder.
    for (fs::directory_iterator it(installation / "models", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(fs::path("models") / it->path().filename());
    }
    for (const fs::path& relative : files) {
        if (!CopyMissing(installation, data, relative, written, error))
            return false;
    }
    if (!WriteMissingFiles(data, written, error))
        return false;
    // The settings file last: its presence marks a complete lay-out.
    return CopyMissing(installation, data, program + ".INI", written, error);
}

} // namespace NInstallationData
