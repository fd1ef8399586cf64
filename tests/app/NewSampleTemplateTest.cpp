// New samples made through the program's own roads take their analysis
// conditions, adsorptive and report selection from the default sample (File
// > New, the analysis window's New, a quick-start sample) or from a method
// (applied in the sample editor, or by the analysis set-up); a method made
// by the wizard is offered in the sample editor's method list. Each sample
// is checked as saved on disk and read again by a program without a default
// file.
#include "FreshInstallSupport.h"

#include "analysiscond/GasAdsAnalysisCond.h"
#include "app/AnalyzerModels.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "sample/GasAdsMethod.h"
#include "sample/GasAdsSample.h"
#include "sample/editors/MethodWizard.h"
#include "sample/editors/SimpleSampleEditors.h"
#include "storage/FileManager.h"
#include "ui/Container.h"
#include "ui/FileSelectCombo.h"
#include "ui/FrameServices.h"

using namespace apptest;

namespace {

constexpr UINT kNewFileCommand = 1293;

// What a new sample takes from its template.
struct STemplateValues {
    std::vector<double> targets;   // relative target pressures
    std::vector<WORD> reports;     // the selected report codes
    std::string adsorptive;        // the analysis gas's name
    double crossSection = 0.0;

    bool operator==(const STemplateValues&) const = default;
};

std::ostream& operator<<(std::ostream& os, const STemplateValues& v)
{
    os << v.targets.size() << " targets (";
    for (double t : v.targets)
        os << t << ' ';
    os << "), reports (";
    for (WORD r : v.reports)
        os << r << ' ';
    return os << "), " << v.adsorptive << ' ' << v.crossSection;
}

STemplateValues ValuesOf(CGasAdsSample& sample)
{
    STemplateValues values;
    const CPressureTable& table = sample.GetAnalysisCond()->GetPressureTable();
    for (WORD i = 0; i < table.GetCount(); ++i)
        values.targets.push_back(table.GetRow(i).GetValue(1));
    const CGasAdsReportOpt& options = *sample.GetReportOptions();
    for (int i = 0; i < options.GetSelectedCount(); ++i)
        values.reports.push_back(options.GetSelectedCode(i));
    values.adsorptive = sample.GetAdsorptiveData()->GetName().ToUtf8();
    values.crossSection = sample.GetAdsorptiveData()->GetCrossSectionalArea();
    return values;
}

// The sample file as another program reads it: its own file manager, which
// has no default file, so every value comes from the file itself.
STemplateValues StoredValues(const CFileSpec& spec)
{
    CFileManager manager(CStr(NAnalyzerModels::kCurrentModel), true);
    CGasAdsSample sample(&manager, spec, CSampleBase::MODE_READ);
    EXPECT_TRUE(sample.IsValid());
    EXPECT_FALSE(sample.HasReadFailure());
    return ValuesOf(sample);
}

class NewSampleTemplateTest : public FreshInstallTest {
protected:
    void SetUp() override
    {
        FreshInstallTest::SetUp();
        std::string output;
        ASSERT_EQ(Install(&output), 0) << output;
        Start();
        m_pDefault = dynamic_cast<CGasAdsSample*>(GetFileSubsystem()->GetDefaultObject(CGasAdsSample::kDataId));
        ASSERT_NE(m_pDefault, nullptr);
    }

    // The default sample as a lab sets it up: eleven targets, five reports
    // and argon (not the nitrogen a sample falls back on), saved.
    STemplateValues SetUpDefaultSample()
    {
        CPressureTable& table = m_pDefault->GetAnalysisCond()->GetPressureTable();
        table.RemoveAll();
        WORD top = 0;
        for (int i = 1; i <= 11; ++i)
            table.InsertAscending(0.05 * i, top);
        CReportOptionsBase& options = *m_pDefault->GetReportOptions();
        while (options.GetSelectedCount() > 0)
            options.DeselectReport(options.GetSelectedCode(0));
        const CReportListBase& list = options.GetReportList();
        for (WORD i = 0; i < 5 && i < list.GetCount(); ++i)
            options.SelectReport(list.GetAt(i)->GetReportCode());
        EXPECT_NE(m_pDefault->GetAdsorptiveData()->LoadFromFile(SpecOfPath(m_Program / "Ar.ADP"), 3), 0);
        EXPECT_NE(m_pDefault->SaveToFile(CFileSpec()), 0);
        const STemplateValues values = ValuesOf(*m_pDefault);
        EXPECT_EQ(values.targets.size(), 11u);
        EXPECT_EQ(values.reports.size(), 5u);
        EXPECT_EQ(values.adsorptive, "Argon");
        return values;
    }

    static CFileSpec SpecOfPath(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

    // The container a command opened last.
    CContainer* NewestFrame() const
    {
        CContainer* pNewest = nullptr;
        for (CZVViewFrame* p : m_pFrame->GetOpenContainers())
            if (auto* c = dynamic_cast<CContainer*>(p))
                pNewest = c;
        return pNewest;
    }
    // Saves the frame's sample and closes the frame; the sample's file.
    CFileSpec SaveAndClose(CContainer* pFrame)
    {
        const CFileSpec spec = pFrame->GetObject()->GetFileSpec();
        EXPECT_TRUE(pFrame->Save(true));
        pFrame->SendMessage(WM_CLOSE);
        platform::PumpMessages();
        return spec;
    }

    CGasAdsSample* m_pDefault = nullptr;
};

// A fresh installation's first start makes the default-sample file the
// program reads, with values a first sample can be analysed and reported
// with: nitrogen from the installed N2.ADP, eleven targets across the BET
// range and five ticked reports; File > New gives a sample with the same.
TEST_F(NewSampleTemplateTest, AFreshInstallationsDefaultSampleGivesFirstSamplesTargetsReportsAndNitrogen)
{
    const STemplateValues expected{{0.05, 0.075, 0.10, 0.125, 0.15, 0.175, 0.20, 0.225, 0.25, 0.275, 0.30},
                                   {100, 102, 103, 104, 105},
                                   "Nitrogen",
                                   0.162};
    const fs::path file = m_Program / (ProgramBaseName().ToUtf8() + ".SMP");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(m_pDefault->GetFileSpec().GetPath().ToUtf8(), file.string());
    EXPECT_EQ(ValuesOf(*m_pDefault), expected);
    EXPECT_EQ(StoredValues(SpecOfPath(file)), expected);

    // The reports as the report options editor lists them.
    std::vector<std::string> titles;
    const CGasAdsReportOpt& options = *m_pDefault->GetReportOptions();
    for (int i = 0; i < options.GetSelectedCount(); ++i)
        titles.push_back(options.GetReportList().FindByCode(options.GetSelectedCode(i))->GetTitle().ToUtf8());
    EXPECT_EQ(titles, (std::vector<std::string>{"Summary Report", "Isotherm Reports", "BET Reports",
                                                "Langmuir Reports", "t-Plot Reports"}));

    m_pFrame->SendMessage(WM_COMMAND, kNewFileCommand, 0);
    platform::PumpMessages();
    CContainer* pFrame = NewestFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pSample = dynamic_cast<CGasAdsSample*>(pFrame->GetObject());
    ASSERT_NE(pSample, nullptr);
    EXPECT_EQ(ValuesOf(*pSample), expected);
    EXPECT_EQ(StoredValues(SaveAndClose(pFrame)), expected);
}

// A default sample the lab set up stays as it is when the installation
// step runs again.
TEST_F(NewSampleTemplateTest, TheInstallationLeavesAnExistingDefaultSampleAlone)
{
    const STemplateValues expected = SetUpDefaultSample();
    const fs::path file = m_Program / (ProgramBaseName().ToUtf8() + ".SMP");
    const std::string before = halden::test::ReadFileText(file);
    std::string output;
    ASSERT_EQ(Install(&output), 0) << output;
    EXPECT_EQ(output.find(".SMP"), std::string::npos) << output;
    EXPECT_EQ(halden::test::ReadFileText(file), before);
    EXPECT_EQ(StoredValues(SpecOfPath(file)), expected);
}

TEST_F(NewSampleTemplateTest, FileNewTakesTheDefaultSamplesConditionsReportsAndAdsorptive)
{
    const STemplateValues expected = SetUpDefaultSample();

    m_pFrame->SendMessage(WM_COMMAND, kNewFileCommand, 0);
    platform::PumpMessages();
    CContainer* pFrame = NewestFrame();
    ASSERT_NE(pFrame, nullptr);
    auto* pSample = dynamic_cast<CGasAdsSample*>(pFrame->GetObject());
    ASSERT_NE(pSample, nullptr);
    EXPECT_EQ(ValuesOf(*pSample), expected);

    const CFileSpec spec = SaveAndClose(pFrame);
    EXPECT_EQ(spec.GetDriveDirectory().ToUtf8(), Folder());
    EXPECT_EQ(StoredValues(spec), expected);
}

TEST_F(NewSampleTemplateTest, TheAnalysisWindowsNewAndQuickStartSamplesTakeTheDefaultSample)
{
    const STemplateValues expected = SetUpDefaultSample();

    // The analysis window's New button opens a new file of its data kind.
    CContainer* pFrame = GetFrameServices().NewFileFrame(CGasAdsSample::kDataId);
    ASSERT_NE(pFrame, nullptr);
    auto* pSample = dynamic_cast<CGasAdsSample*>(pFrame->GetObject());
    ASSERT_NE(pSample, nullptr);
    EXPECT_EQ(ValuesOf(*pSample), expected);
    EXPECT_EQ(StoredValues(SaveAndClose(pFrame)), expected);

    // A quick-start sample for a port.
    std::unique_ptr<CGasAdsSample> pQuick = CreateSampleForPort();
    ASSERT_NE(pQuick, nullptr);
    EXPECT_EQ(ValuesOf(*pQuick), expected);
    ASSERT_NE(pQuick->SaveToFile(CFileSpec()), 0);
    const CFileSpec quick = pQuick->GetFileSpec();
    pQuick.reset();
    EXPECT_EQ(StoredValues(quick), expected);
}

TEST_F(NewSampleTemplateTest, AWizardMethodIsOfferedInTheSampleEditorAndGivesANewSampleItsValues)
{
    SetUpDefaultSample();

    // The new-method wizard makes a nitrogen method; it goes into the
    // methods library's folder.
    auto* pWizard = new CMethodWizard();
    ASSERT_TRUE(pWizard->CreateChild(CRect()));
    pWizard->FitToPages();
    platform::PumpMessages();
    ASSERT_NE(pWizard->GetPage(1), nullptr) << "the wizard found no nitrogen";
    std::unique_ptr<CGasAdsMethod> pMethod = pWizard->CreateMethod();
    ASSERT_NE(pMethod, nullptr);
    ASSERT_NE(pMethod->SaveToFile(CFileSpec()), 0);
    const CFileSpec methodSpec = pMethod->GetFileSpec();
    const STemplateValues method = ValuesOf(*pMethod);
    pMethod.reset();
    pWizard->DestroyWindow();
    platform::PumpMessages();
    EXPECT_EQ(methodSpec.GetDriveDirectory().ToUtf8(), Folder("Methods"));
    EXPECT_EQ(method.adsorptive, "Nitrogen");
    EXPECT_FALSE(method.targets.empty());
    EXPECT_FALSE(method.reports.empty());

    // File > New: the sample editor's method list offers it.
    m_pFrame->SendMessage(WM_COMMAND, kNewFileCommand, 0);
    platform::PumpMessages();
    CContainer* pFrame = NewestFrame();
    ASSERT_NE(pFrame, nullptr);
    CFileSelectComboField* pMethods = nullptr;
    for (Editor* pEditor : pFrame->GetEditors())
        if (auto* pSimple = dynamic_cast<CGasAdsSimpleSampleEditor*>(pEditor))
            pMethods = pSimple->GetTemplateCombo();
    ASSERT_NE(pMethods, nullptr);
    pMethods->Refresh(true);
    const std::vector<CStr>& offered = pMethods->GetEntryPaths();
    const auto entry = std::find(offered.begin(), offered.end(), methodSpec.GetPath());
    ASSERT_NE(entry, offered.end()) << offered.size() << " entries";
    // The user sees it by its file name (its description is the samples'
    // identifier mark).
    CStr shown;
    for (int i = 0; i < pMethods->GetItemCount(); ++i)
        if (pMethods->GetItemData(i) == static_cast<LONG>(entry - offered.begin()))
            shown = pMethods->GetItemText(i);
    EXPECT_EQ(shown, methodSpec.GetName());

    // Applied to the new sample, the method gives its values.
    auto* pSample = dynamic_cast<CGasAdsSample*>(pFrame->GetObject());
    ASSERT_NE(pSample, nullptr);
    ASSERT_TRUE(pSample->ApplyTemplateFile(methodSpec));
    EXPECT_EQ(ValuesOf(*pSample), method);
    EXPECT_EQ(StoredValues(SaveAndClose(pFrame)), method);

    // The analysis set-up's sample made from the method.
    const CFileSpec port = SpecOfPath(m_Program / "port1.SMP");
    std::unique_ptr<CGasAdsSample> pPort = CreateSampleFromMethod(port, methodSpec);
    ASSERT_NE(pPort, nullptr);
    EXPECT_EQ(ValuesOf(*pPort), method);
    ASSERT_NE(pPort->SaveToFile(CFileSpec()), 0);
    pPort.reset();
    EXPECT_EQ(StoredValues(port), method);
}

} // namespace
