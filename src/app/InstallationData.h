#pragma once
// The data files an installation starts with, written beside the program by
// the build (the generator halden_install_data) with the program's own
// writers: the adsorptive files of the analysis gases, the library files of
// the file categories with the folders they list, thickness files of the
// standard thickness equations, the demonstration service tests and
// diagnostic templates of both unit kinds (app/DemoServiceTests.h), and the
// PCP runs' templates. A file that exists already is never written
// again: what the user changed or added stays.
//
// The default sample ("<program>.SMP") is not among them: the program writes
// it at its first start (and whenever it is missing), with the values a
// first sample needs, so that a fresh installation and a deleted file
// behave alike.
//
// The DFT kernel models of the "models" folder are written by the build too
// (tools/make_dft_kernels.py, from InstallData.cmake).
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Str.h"

namespace NInstallationData {

// One analysis gas as its adsorptive file holds it.
struct SGas {
    const char* pszFile;           // file name in the program folder
    const char16_t* pszName;       // the adsorptive's name (attribute 4)
    const char16_t* pszFormula;    // its formula (attribute 6)
    double dNonIdeality;           // per mmHg
    double dDensityConversion;     // liquid volume per volume of gas at STP
    double dHardSphereDiameter;    // angstrom
    double dCrossSection;          // nm2 a molecule
    double dMolecularWeight;       // g/mol
    // Saturation pressure (mmHg) against temperature (K) near the bath;
    // empty: the record's own default table (nitrogen near 77 K).
    std::vector<std::pair<double, double>> saturation;
    // The dosing mode, the adsorptive's transducer word: 1 for krypton,
    // whose analyses measure on the 10 mmHg transducer and count its
    // volume into the manifold's; 0 for the others.
    short nDosingMode;
};

// The gases installed: nitrogen, argon, krypton and carbon dioxide.
std::span<const SGas> GetGases();

// The library categories a fresh installation registers (0 to 5 and 8)
// and the folder each of its library files lists, relative to the program
// folder ("." the program folder itself).
struct SLibrary {
    long nCategory;
    const char* pszFolder;
};
std::span<const SLibrary> GetLibraries();

// The thickness files: file name and thickness-equation kind.
struct SThicknessFile {
    const char* pszFile;
    int nKind;
};
std::span<const SThicknessFile> GetThicknessFiles();
// Relative pressures of the thickness files: 0.01 to 0.95 in steps of 0.01.
std::vector<double> ThicknessPressures();

// The templates of the PCP runs in "data/pcp": one sample file per run
// kind (blank, reference volume, reference, krypton blank, krypton
// reference), with the values of a first sample and the kind's adsorptive.
struct SPCPTemplate {
    const char* pszFile;
    const char* pszAdsorptive;   // installed adsorptive file
    bool bKrypton;               // measured on the 10 mmHg transducer
};
std::span<const SPCPTemplate> GetPCPTemplates();

// Writes every installation file that is missing in the folder (the program
// folder). The paths written are appended to `written`; the first failure
// is described in `error` and ends the writing with false.
bool WriteMissingFiles(const std::filesystem::path& folder, std::vector<std::filesystem::path>& written,
                       std::string& error);

// Lays out a data folder of one's own (HALDEN_HOME) from the installation
// folder of the program named `program` (the executable's base name): what
// the installation holds for a running program (its settings file, the
// gases, the thickness files, the DFT models, the pictures and the help,
// the firmware of the demonstration units, the user menu and the default
// sample) is copied where the data folder lacks it, and then every file
// still missing is written as WriteMissingFiles writes it (the library
// files name their folders relative to the data folder). Nothing that
// exists in the data folder is replaced, and nothing is written into the
// installation folder. Each copy goes to a temporary file that is renamed
// into place, the settings file last, so that a lay-out cut short is
// taken up again at the next start. The data folder is made when missing.
bool LayOutDataFolder(const std::filesystem::path& installation, const std::filesystem::path& data,
                      const std::string& program, std::vector<std::filesystem::path>& written,
                      std::string& error);

// Whether the installation folder holds what a data folder is laid out
// from (the settings file of the program named `program`).
bool IsInstallation(const std::filesystem::path& installation, const std::string& program);

} // namespace NInstallationData
