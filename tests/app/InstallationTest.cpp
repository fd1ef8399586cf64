// The data files of a fresh installation: the build's installation step lays
// out the adsorptives, the library files with their folders, the thickness
// files and the DFT models beside the program, never over a user's file;
// the program started on that folder finds them all; a program folder
// without them says once, in the log, where each was looked for and how to
// add it.
#include "FreshInstallSupport.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "analysiscond/GasAdsAnalysisCond.h"
#include "app/AnalyzerModels.h"
#include "app/DemoServiceTests.h"
#include "app/InstallationData.h"
#include "degas/unit/ScrDGXSteps.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/params/Equation.h"
#include "reports/params/ThicknessFile.h"
#include "sample/GasAdsMethod.h"
#include "sample/SampleInformationBase.h"
#include "scripts/ScrAnlScript.h"
#include "scripts/ScrInstrumentKind.h"
#include "servicetest/ScrAnalysisCond.h"
#include "servicetest/ScrReportOpt.h"
#include "servicetest/ScrSample.h"
#include "sample/GasAdsSample.h"
#include "sample/editors/MethodWizard.h"
#include "storage/FileManager.h"
#include "storage/LibraryFile.h"
#include "storage/SubsetFile.h"

using namespace apptest;

namespace {

CFileSpec PathSpec(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

// The library categories the start-up registers.
constexpr LONG kLibraryCategories[] = {0, 1, 2, 3, 4, 5, 8};

class InstallationTest : public FreshInstallTest {};

// An adsorptive file read back as the program reads it.
struct SReadGas {
    explicit SReadGas(const fs::path& path)
        : manager(CStr(NAnalyzerModels::kCurrentModel), true), record(&manager, PathSpec(path), 3, 320, CStr(u"none"))
    {
    }
    CFileManager manager;
    CGasAdsAdsorptiveData record;
};

TEST_F(InstallationTest, TheInstallStepLaysOutTheDataFilesAndLeavesTheUsersOwn)
{
    std::string output;
    ASSERT_EQ(Install(&output), 0) << output;

    NAnalyzerModels::InstallModelTable();
    for (const NInstallationData::SGas& gas : NInstallationData::GetGases()) {
        SCOPED_TRACE(gas.pszFile);
        SReadGas stored(m_Program / gas.pszFile);
        const CGasAdsAdsorptiveData& record = stored.record;
        ASSERT_TRUE(record.IsValid());
        EXPECT_EQ(record.GetName(), CStr(gas.pszName));
        EXPECT_EQ(record.GetFormula(), CStr(gas.pszFormula));
        EXPECT_EQ(record.GetNonIdealityFactor(), gas.dNonIdeality);
        EXPECT_EQ(record.GetDensityConversionFactor(), gas.dDensityConversion);
        EXPECT_EQ(record.GetHardSphereDiameter(), gas.dHardSphereDiameter);
        EXPECT_EQ(record.GetCrossSectionalArea(), gas.dCrossSection);
        EXPECT_EQ(record.GetMolecularWeight().GetValue(), gas.dMolecularWeight);
        // The program's own profile: 1050 mmHg, correction by the factor.
        EXPECT_EQ(record.GetManifoldPressure().GetValue(), 1050.0);
        EXPECT_EQ(record.GetCompressibilityCorrection(), 1);
        // Krypton alone carries the transducer word 1, which a krypton
        // analysis asks of its adsorptive.
        EXPECT_EQ(record.GetDosingMode(), std::u16string_view(gas.pszFormula) == u"Kr" ? 1 : 0);
        const CPSatTable& table = record.GetPSatTable();
        if (gas.saturation.empty()) {
            EXPECT_EQ(table.GetCount(), CPSatTable().GetCount());
        } else {
            ASSERT_EQ(table.GetCount(), gas.saturation.size());
            for (WORD i = 0; i < table.GetCount(); ++i) {
                EXPECT_EQ(table.GetAt(i).x, gas.saturation[i].first);
                EXPECT_EQ(table.GetAt(i).y, gas.saturation[i].second);
            }
        }
        // The chooser shows the name and the model the program opens.
        EXPECT_EQ(stored.record.GetSubsetFile()->GetAttribute(4), CStr(gas.pszName));
        EXPECT_EQ(stored.record.GetSubsetFile()->GetAttribute(6), CStr(gas.pszFormula));
        EXPECT_EQ(stored.record.GetSubsetFile()->GetAttribute(0), CStr(u"Halden"));
    }

    for (LONG category : kLibraryCategories) {
        const fs::path library = m_Program / "Libraries" / (GetLibraryName(category).ToUtf8() + ".library-ms");
        std::vector<CStr> folders;
        ASSERT_TRUE(ReadLibraryFile(PathSpec(library), folders)) << library;
        ASSERT_EQ(folders.size(), 1u);
        // Named relative to the program folder, never by the build's path.
        EXPECT_EQ(folders[0].ToUtf8(), category == 3 ? "Methods/" : "./");
        EXPECT_EQ(ResolveLibraryFolder(folders[0]).ToUtf8(), category == 3 ? Folder("Methods") : Folder());
        EXPECT_TRUE(fs::is_directory(ResolveLibraryFolder(folders[0]).ToUtf8()));
    }

    for (const char* name : {"n2_slit_pores.df3", "n2_cylinder_pores.df3", "n2_energies.df2"})
        EXPECT_GT(fs::file_size(m_Program / "models" / name), 1000u) << name;
    // The model line of a DFT report names each installed model's kind and
    // then what sets it apart, never the kind twice.
    const std::map<std::string, std::string> modelLines = {
        {"n2_slit_pores.df3", "Model: Pore Size, Slit Geometry"},
        {"n2_cylinder_pores.df3", "Model: Pore Size, Cylindrical Geometry"},
        {"n2_energies.df2", "Model: Surface Energy, Langmuir Sites"},
    };
    for (const auto& [name, line] : modelLines) {
        const TModelDescription<CDFTModelID> model(CStr::FromUtf8((m_Program / "models" / name).string()));
        ASSERT_TRUE(model.GetStatus().IsOK()) << name;
        EXPECT_EQ(DFTModelLine(model).ToUtf8(), line) << name;
    }

    // The thickness files hold the program's own equations (in the display
    // unit of thicknesses, nanometres as installed).
    for (const NInstallationData::SThicknessFile& file : NInstallationData::GetThicknessFiles()) {
        SCOPED_TRACE(file.pszFile);
        std::vector<CZVPoint> points;
        ASSERT_TRUE(NThicknessFile::Parse(halden::test::ReadFileText(m_Program / file.pszFile), points));
        ASSERT_EQ(points.size(), 95u);
        EXPECT_DOUBLE_EQ(points.front().x, 0.01);
        EXPECT_DOUBLE_EQ(points.back().x, 0.95);
    }
    std::vector<CZVPoint> harkins;
    ASSERT_TRUE(NThicknessFile::Parse(halden::test::ReadFileText(m_Program / "Harkins and Jura.THK"), harkins));
    HarkinsEquation equation;
    equation.SetDefaults();
    EXPECT_NEAR(harkins[49].y, equation.GetThickness(0.5), 5e-4);   // x = 0.50
    EXPECT_NEAR(harkins[49].y, std::sqrt(13.99 / (0.034 - std::log10(0.5))), 5e-4);

    // The user's own files stay: a changed nitrogen, a library of his own;
    // a removed file comes back.
    {
        CFileManager manager(CStr(NAnalyzerModels::kCurrentModel), true);
        CGasAdsAdsorptiveData mine(&manager, PathSpec(m_Program / "N2.ADP"), 4, 320, CStr(u"none"));
        mine.SetCrossSectionalArea(0.1620001);
        ASSERT_NE(mine.SaveToFile(CFileSpec()), 0);
    }
    const fs::path methods = m_Program / "Libraries" / "Methods.library-ms";
    ASSERT_EQ(WriteLibraryFile(PathSpec(methods), {CStr(u"/lab/methods/")}), 0);
    fs::remove(m_Program / "Kr.ADP");
    fs::remove(m_Program / "models" / "n2_energies.df2");
    const auto arTime = fs::last_write_time(m_Program / "Ar.ADP");

    ASSERT_EQ(Install(&output), 0) << output;
    EXPECT_EQ(SReadGas(m_Program / "N2.ADP").record.GetCrossSectionalArea(), 0.1620001);
    std::vector<CStr> folders;
    ASSERT_TRUE(ReadLibraryFile(PathSpec(methods), folders));
    EXPECT_EQ(folders, std::vector<CStr>{CStr(u"/lab/methods/")});
    EXPECT_EQ(SReadGas(m_Program / "Kr.ADP").record.GetName(), CStr(u"Krypton"));
    EXPECT_TRUE(fs::exists(m_Program / "models" / "n2_energies.df2"));
    EXPECT_EQ(fs::last_write_time(m_Program / "Ar.ADP"), arTime);
}

// Every file below a folder with its size and time of change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> Listing(const fs::path& folder)
{
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> listing;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        listing[name] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    }
    return listing;
}

TEST_F(InstallationTest, AProgramFolderOfItsOwnIsLaidOutFromTheInstallation)
{
    std::string output;
    ASSERT_EQ(Install(&output), 0) << output;
    const std::string program = ProgramBaseName().ToUtf8();
    // The default sample the first start wrote in the installation.
    halden::test::WriteFileText(m_Program / (program + ".SMP"), "default sample");
    halden::test::WriteFileText(m_Program / "menu.txt", "user menu");
    EXPECT_TRUE(NInstallationData::IsInstallation(m_Program, program));
    const auto installed = Listing(m_Program);

    // The installation is read-only: its copies are the user's own.
    fs::permissions(m_Program / (program + ".INI"), fs::perms::owner_read | fs::perms::group_read,
                    fs::perm_options::replace);
    const fs::path data = m_Program.parent_path() / (m_Program.filename().string() + ".data") / "new";
    std::error_code ec;
    fs::remove_all(data.parent_path(), ec);
    std::vector<fs::path> written;
    std::string error;
    ASSERT_TRUE(NInstallationData::LayOutDataFolder(m_Program, data, program, written, error)) << error;
    EXPECT_EQ(Listing(m_Program), installed);

    // The installation's files, byte for byte.
    std::vector<fs::path> copied = {program + ".INI", program + ".SMP", "menu.txt", "Halden.html", "Bkgnd.png",
                                    fs::path("Hardware") / (program + ".BIN"), fs::path("Degix") / "Degix.BIN"};
    for (const NInstallationData::SGas& gas : NInstallationData::GetGases())
        copied.emplace_back(gas.pszFile);
    for (const NInstallationData::SThicknessFile& file : NInstallationData::GetThicknessFiles())
        copied.emplace_back(file.pszFile);
    for (const char* name : {"n2_slit_pores.df3", "n2_cylinder_pores.df3", "n2_energies.df2"})
        copied.push_back(fs::path("models") / name);
    for (const fs::path& relative : copied) {
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::is_regular_file(data / relative));
        EXPECT_EQ(halden::test::ReadFileText(data / relative), halden::test::ReadFileText(m_Program / relative));
        EXPECT_NE(std::find(written.begin(), written.end(), data / relative), written.end());
    }
    // The settings file is the last: its presence marks a whole lay-out.
    EXPECT_EQ(written.back(), data / (program + ".INI"));
    EXPECT_NE(fs::status(data / (program + ".INI")).permissions() & fs::perms::owner_write, fs::perms::none);
    // The library files name their folders relative to the data folder.
    for (LONG category : kLibraryCategories) {
        std::vector<CStr> folders;
        ASSERT_TRUE(ReadLibraryFile(
            PathSpec(data / "Libraries" / (GetLibraryName(category).ToUtf8() + ".library-ms")), folders));
        EXPECT_EQ(folders, std::vector<CStr>{CStr(category == 3 ? u"Methods/" : u"./")});
    }
    EXPECT_TRUE(fs::is_directory(data / "Methods"));
    // No temporary file is left; a second lay-out changes nothing and keeps
    // what the user changed.
    for (const auto& [name, entry] : Listing(data))
        EXPECT_EQ(name.find(".copy"), std::string::npos) << name;
    halden::test::WriteFileText(data / "menu.txt", "my menu");
    const auto laidOut = Listing(data);
    written.clear();
    ASSERT_TRUE(NInstallationData::LayOutDataFolder(m_Program, data, program, written, error)) << error;
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(Listing(data), laidOut);

    // A folder that cannot be made is an error that names it.
    const fs::path blocked = data / (program + ".INI") / "below";
    EXPECT_FALSE(NInstallationData::LayOutDataFolder(m_Program, blocked, program, written, error));
    EXPECT_NE(error.find(blocked.string()), std::string::npos) << error;
    // A folder that is no installation is not laid out from.
    EXPECT_FALSE(NInstallationData::IsInstallation(data / "Methods", program));
    fs::remove_all(data.parent_path(), ec);
}

TEST_F(InstallationTest, TheInstalledGasesFollowTheirPublishedEquations)
{
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source ? source : "tests") + "/app/gas_reference.py";
    for (const NInstallationData::SGas& gas : NInstallationData::GetGases()) {
        if (gas.saturation.empty())
            continue;   // nitrogen: the record's own defaults
        SCOPED_TRACE(gas.pszFile);
        std::vector<std::string> argv{script, CStr(gas.pszFormula).ToUtf8()};
        for (const auto& [pressure, temperature] : gas.saturation) {
            std::ostringstream os;
            os.precision(17);
            os << temperature;
            argv.push_back(os.str());
        }
        int status = -1;
        std::istringstream is(halden::test::RunPythonScript(argv, &status));
        ASSERT_EQ(status, 0);
        for (const auto& [pressure, temperature] : gas.saturation) {
            double reference = 0.0;
            ASSERT_TRUE(is >> reference);
            EXPECT_NEAR(pressure, reference, reference * 1e-6) << temperature << " K";
        }
        std::string label;
        double density = 0.0;
        double nonIdeality = 0.0;
        ASSERT_TRUE(is >> label >> density);
        EXPECT_EQ(label, "density");
        EXPECT_NEAR(gas.dDensityConversion, density, density * 1e-4);
        ASSERT_TRUE(is >> label >> nonIdeality);
        EXPECT_EQ(label, "nonideality");
        EXPECT_NEAR(gas.dNonIdeality, nonIdeality, nonIdeality * 2e-3);
    }
}

TEST_F(InstallationTest, AFreshInstallStartsWithItsLibrariesGasesAndModels)
{
    std::string output;
    ASSERT_EQ(Install(&output), 0) << output;
    Start();

    for (LONG category : kLibraryCategories)
        EXPECT_TRUE(IsShellLibraryAvailable(category)) << category;
    const std::string log = LogText();
    EXPECT_EQ(log.find(CStr(UINT{5666}).ToUtf8()), std::string::npos) << log;
    EXPECT_EQ(log.find("are looked for in"), std::string::npos) << log;

    // The method wizard finds its nitrogen.
    CFileSpec spec;
    CStr text;
    ASSERT_TRUE(CMethodWizard::FindDefaultAdsorptive(spec, text));
    EXPECT_EQ(spec.GetPath().ToUtf8(), (m_Program / "N2.ADP").string());
    EXPECT_EQ(text, CStr(u"Nitrogen"));

    // The default sample and a new sample take nitrogen.
    auto* pDefault = dynamic_cast<CGasAdsSample*>(GetFileSubsystem()->GetDefaultObject(CGasAdsSample::kDataId));
    ASSERT_NE(pDefault, nullptr);
    EXPECT_EQ(pDefault->GetAdsorptiveData()->GetName(), CStr(u"Nitrogen"));
    EXPECT_EQ(pDefault->GetAdsorptiveData()->GetCrossSectionalArea(), 0.162);

    // The DFT reports have their models.
    ASSERT_NE(GetDFTModelList(), nullptr);
    EXPECT_EQ(GetDFTModelList()->GetCount(), 3u);
}

TEST_F(InstallationTest, ThePCPRunsFindTheirTemplatesReadyToRun)
{
    std::string output;
    ASSERT_EQ(Install(&output), 0) << output;
    NAnalyzerModels::InstallModelTable();
    // One template per run kind, in the order of the kinds, each a sample
    // file with the first sample's targets and reports and the kind's gas:
    // the krypton kinds measure on the 10 mmHg transducer.
    const char* const kinds[] = {"TMPL-NB.TPL", "TMPL-VB.TPL", "TMPL-NR.TPL", "TMPL-KB.TPL", "TMPL-KR.TPL"};
    ASSERT_EQ(NInstallationData::GetPCPTemplates().size(), 5u);
    for (int kind = 0; kind < 5; ++kind) {
        const NInstallationData::SPCPTemplate& entry = NInstallationData::GetPCPTemplates()[kind];
        SCOPED_TRACE(entry.pszFile);
        EXPECT_STREQ(entry.pszFile, kinds[kind]);
        const bool bKrypton = kind >= 3;
        EXPECT_EQ(entry.bKrypton, bKrypton);
        CFileManager manager(CStr(NAnalyzerModels::kCurrentModel), true);
        CGasAdsSample sample(&manager, PathSpec(m_Program / "data" / "pcp" / entry.pszFile), CSampleBase::MODE_READ);
        ASSERT_TRUE(sample.IsValid());
        const CGasAdsAnalysisCond* pCond = sample.GetAnalysisCond();
        ASSERT_NE(pCond, nullptr);
        EXPECT_EQ(pCond->GetAdsorptiveData().GetName(), CStr(bKrypton ? u"Krypton" : u"Nitrogen"));
        EXPECT_EQ(pCond->GetAdsorptiveData().GetDosingMode(),
                  bKrypton ? CGasAdsAdsorptiveData::DOSING_SECOND : CGasAdsAdsorptiveData::DOSING_FIRST);
        const std::vector<double> targets = CGasAdsDefaultSample::GetFirstUseTargets();
        ASSERT_EQ(pCond->GetPressureTable().GetCount(), targets.size());
    }
    // A template the service engineer changed stays.
    const fs::path blank = m_Program / "data" / "pcp" / "TMPL-NB.TPL";
    const auto time = fs::last_write_time(blank);
    ASSERT_EQ(Install(&output), 0) << output;
    EXPECT_EQ(fs::last_write_time(blank), time);
}

TEST_F(InstallationTest, WhatIsMissingIsLoggedOnceWithItsFolderAndHowToAddIt)
{
    Start();
    EXPECT_FALSE(IsShellLibraryAvailable(0));
    CFileSpec spec;
    CStr text;
    // Each search says that the nitrogen file is missing.
    AnswerMessageBoxesWithOk(2);
    EXPECT_FALSE(CMethodWizard::FindDefaultAdsorptive(spec, text));
    EXPECT_FALSE(CMethodWizard::FindDefaultAdsorptive(spec, text));
    DrainMessageBoxAnswers();
    ASSERT_NE(GetDFTModelList(), nullptr);
    EXPECT_EQ(GetDFTModelList()->GetCount(), 0u);
    const std::string log = LogText();
    auto told = [&](UINT id, const std::string& folder) {
        std::string line = CStr(id).ToUtf8();
        line.replace(line.find("%1%"), 3, folder);
        return Count(log, line);
    };
    EXPECT_EQ(told(5667, Folder("Libraries")), 1u) << log;
    EXPECT_EQ(told(24906, Folder()), 1u) << log;
    EXPECT_EQ(told(9319, Folder("models")), 1u) << log;
    EXPECT_EQ(Count(log, CStr(UINT{5666}).ToUtf8()), 1u) << log;
    EXPECT_EQ(Count(log, CStr(UINT{24903}).ToUtf8()), 2u) << log;
}

// The demonstration service tests and diagnostic templates: one of each for
// the analyzer and for the degas unit, each a test file of its unit's kind
// with its step script, never written over a user's file.
TEST_F(InstallationTest, TheDemonstrationServiceTestsAreTestFilesOfTheirUnits)
{
    std::string output;
    ASSERT_EQ(Install(&output), 0) << output;
    NDemoServiceTests::RegisterTestKinds();
    // The step kinds afresh: another test may have released them.
    InstallHaldenScriptKind();
    RegisterDegixScriptKind();
    CFileManager manager(CStr(NAnalyzerModels::kCurrentModel), true);
    int nAnalyzer = 0;
    int nDegas = 0;
    for (const NDemoServiceTests::STest& test : NDemoServiceTests::GetTests()) {
        SCOPED_TRACE(test.pszFile);
        const std::string name = test.pszFile;
        EXPECT_EQ(name.substr(name.rfind('.')), test.nKind == 1 ? ".SVT-Kex" : ".SVT");
        (test.nKind == 1 ? nDegas : nAnalyzer) += 1;
        CScrSample sample(test.nKind, &manager, PathSpec(m_Program / test.pszFile), CSampleBase::MODE_READ, true);
        ASSERT_TRUE(sample.IsValid());
        EXPECT_EQ(sample.GetCode(), CScrSample::CodeOfKind(test.nKind));
        ASSERT_NE(sample.GetSampleInfo(), nullptr);
        EXPECT_EQ(sample.GetSampleInfo()->GetDescription(), CStr(test.pszText));
        // The text is also the free text a diagnostic's choice shows, and
        // the description file lists show.
        EXPECT_EQ(sample.GetSampleInfo()->m_Comments.ToUtf8(), CStr(test.pszText).ToUtf8());
        EXPECT_EQ(manager.GetAttributeText(PathSpec(m_Program / test.pszFile), 4).ToUtf8(),
                  CStr(test.pszText).ToUtf8());
        EXPECT_GE(sample.GetConditions()->GetScript().GetStepCount(), 3);
        // (Its data report is read with the report kinds of the program's
        // start: the service-test journeys run it.)
        EXPECT_NE(sample.GetReportOptions(), nullptr);
    }
    EXPECT_EQ(nAnalyzer, 2);
    EXPECT_EQ(nDegas, 2);

    // A test the user changed stays as it is.
    const fs::path changed = m_Program / NDemoServiceTests::GetTests()[0].pszFile;
    { std::ofstream(changed, std::ios::trunc) << "mine"; }
    ASSERT_EQ(Install(&output), 0) << output;
    EXPECT_EQ(halden::test::ReadFileText(changed), "mine");
    ReleaseStepPrototypes();
    GetScriptInstrumentKind(1).ReleasePrototypes();
}

} // namespace
