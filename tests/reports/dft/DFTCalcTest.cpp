// The per-data-set DFT calculation through the program's model library:
// sample checks with their messages, the single fit, and the dual model
// stacking two kernels on one width grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "DFTTestUtil.h"
#include "core/Format.h"
#include "reports/dft/DFTCalc.h"
#include "reports/dft/DFTDualModel.h"
#include "reports/dft/DFTModelList.h"
#include "reports/dft/DFTReportType.h"
#include "reports/framework/ReportKinds.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/RSGraphCurveData.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportErrorList.h"
#include "support/SurfaceAreaTestSupport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using dfttest::Areas;
using dfttest::IsothermOf;
using dfttest::LinearModel;

// Loads a model from the given fields and prepares it with an isotherm computed from those same
// fields, as the dual model needs both its parts ready for their samples. A failed preparation is
// reported but the model is still returned.
std::shared_ptr<CDFTModelBase> PreparedModel(const dfttest::ModelFields& f)
{
    auto model = std::make_shared<CDFTModel>();
    dfttest::Load(*model, f);
    EXPECT_TRUE(model->PrepareForSample(IsothermOf(f, Areas(f.widths.size()))).IsOK());
    return model;
}

// Builds a data set from model points; the caller takes over the returned pointer, either in a
// unique_ptr or by handing it to a GADList.
GAD* NewSet(const std::vector<SDFTPoint>& points, const char16_t* adsorptive, double temperature,
            IReportSample* pSample = nullptr)
{
    std::vector<double> p;
    std::vector<double> q;
    for (const SDFTPoint& point : points) {
        // The points hold relative pressures and the set wants absolute ones: 0.5 becomes 380.
        p.push_back(point.p * 760.0);
        q.push_back(point.q);
    }
    GAD* pSet = halden::test::NewAbsolutePointSet(p, q, temperature, pSample);
    pSet->SetAdsorptive(CStr(adsorptive));
    return pSet;
}

// A second sample read from a file: its data set holds the points given.
class CSecondSample : public IReportSample {
public:
    CReportOptionsBase* GetReportOptions() override { return nullptr; }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"second.smp")); }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& dataSet) override
    {
        // Each point carries both the absolute and the relative pressure, so the two have to be
        // derived from the same value.
        for (const SDFTPoint& point : s_points)
            dataSet.GetPoints().Append(CPressureData(point.p * 760.0, point.p, point.q, 0.0, 0));
        // The first branch has to cover all the points just appended, so the count is taken from
        // the same list.
        dataSet.SetBranchCount(0, static_cast<WORD>(s_points.size()));
        dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
        dataSet.SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, s_dTemperature);
        dataSet.SetAdsorptive(s_strAdsorptive);
        return 0;
    }
    // Prompt 1 supplies the name that the dual fit later reports as its second sample.
    CStr GetPromptValue(int i) const override { return i == 1 ? CStr(u"Second carbon") : CStr(); }

    // The path is ignored and the static points are used instead. The counter lets a test tell
    // whether the calculation got as far as opening a sample.
    static std::unique_ptr<IReportSample> Open(const CStr& /*path*/)
    {
        ++s_nOpened;
        return std::make_unique<CSecondSample>();
    }

    // These are static because the calculation creates the sample itself through the opener, so a
    // test can only prepare it in advance. SetUp gives them their usual values before each test.
    static inline std::vector<SDFTPoint> s_points;
    static inline double s_dTemperature = 87.3;
    static inline CStr s_strAdsorptive = CStr(u"Ar");
    static inline int s_nOpened = 0;
};

class DFTCalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test works in a folder named after itself, so model files changed by one test are
        // not found by another.
        m_program = halden::test::HomeFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(m_program / "models");
        // The two models differ in both sizes, 80 pressures by 100 widths against 70 by 120, so
        // mixing up their rows, columns or order shows in the counts.
        m_first = LinearModel(80, 100, u"N2", 77.35, u"N2 slit");
        m_second = LinearModel(70, 120, u"Ar", 87.3, u"Ar slit");
        // The files have to be complete before the list is created from the folder. Each stream is
        // a temporary that is closed at the end of its statement, so nothing stays in a buffer.
        std::ofstream(m_program / "models" / "n2.df3", std::ios::binary) << dfttest::ModelBytes(m_first);
        std::ofstream(m_program / "models" / "ar.df3", std::ios::binary) << dfttest::ModelBytes(m_second);
        m_sampleFile = m_program / "second.smp";
        // The content does not matter because the opener never reads it, but a regular file has to
        // exist at this path for the second sample to be accepted.
        std::ofstream(m_sampleFile) << "sample";
        // The list is shared by the whole process, so one that is left over is removed before this
        // test's folder is listed.
        DeleteDFTModelList(nullptr);
        CreateDFTModelList(CStr::FromUtf8(m_program.string()), nullptr);
        dft::SetSampleOpener(&CSecondSample::Open);
        CSecondSample::s_points = IsothermOf(m_second, Areas(120));
        CSecondSample::s_dTemperature = 87.3;
        CSecondSample::s_strAdsorptive = CStr(u"Ar");
        CSecondSample::s_nOpened = 0;
        m_settings.model = m_first.id;
        m_settings.secondModel = m_second.id;
    }
    void TearDown() override
    {
        // The opener is shared as well and is taken out again, so later tests do not get this
        // fixture's second sample.
        dft::SetSampleOpener(nullptr);
        DeleteDFTModelList(nullptr);
    }
    // The points always come from the first model; the arguments change only what the set says
    // about itself. A mismatch test therefore differs from a good fit in nothing else.
    std::unique_ptr<GAD> FirstSet(double temperature = 77.35, const char16_t* adsorptive = u"N2")
    {
        return std::unique_ptr<GAD>(NewSet(IsothermOf(m_first, Areas(100)), adsorptive, temperature));
    }
    // The flag, the code and the path are set together. The model identifiers come from SetUp
    // unless a test has replaced them.
    void UseDual(const fs::path& path)
    {
        m_settings.bDual = true;
        m_settings.nCode = dft::kDualModelCode;
        m_settings.strSecondSample = CStr::FromUtf8(path.string());
    }

    fs::path m_program;
    fs::path m_sampleFile;
    dfttest::ModelFields m_first;
    dfttest::ModelFields m_second;
    SDFTCalcSettings m_settings;
    CReportErrorList m_errors;
};

TEST(DFTDualModelTest, MergedGridHasTheLongerCountAndZerosWhereAModelHasNoClass)
{
    // With 40 + 30 pressures and 100 against 120 classes the stacked kernel has 70 rows and 120
    // columns, and the second model's rows begin at row 40.
    const auto a = LinearModel(40, 100, u"N2", 77.35, u"a");
    const auto b = LinearModel(30, 120, u"Ar", 87.3, u"b");
    const auto first = PreparedModel(a);
    const auto second = PreparedModel(b);
    CDFTDualModel dual(first, second);
    ASSERT_TRUE(dual.m_status.IsOK());
    ASSERT_EQ(dual.GetClassCount(), 120u);
    ASSERT_EQ(dual.GetPressureCount(), 70u);
    EXPECT_EQ(dual.GetSplit(), 40u);
    EXPECT_TRUE(dual.IsDual());
    EXPECT_EQ(dual.m_id.GetName(), CStr(u"Dual"));
    EXPECT_EQ(dual.m_id.GetAdsorptive(), CStr(u"N2"));
    // Classes 100 to 119 exist only in the second model. Their width is taken from it alone and
    // the first model's 40 rows hold zeros there, while row 45 is row 45 - 40 = 5 of the second
    // kernel.
    for (std::size_t j = 100; j < 120; ++j) {
        EXPECT_DOUBLE_EQ(dual.m_widths[j], b.widths[j]);
        for (std::size_t i = 0; i < 40; ++i)
            EXPECT_EQ(dual.Kernel(i, j), 0.0) << i << ' ' << j;
        EXPECT_DOUBLE_EQ(dual.Kernel(45, j), second->Kernel(5, j));
    }
    EXPECT_DOUBLE_EQ(dual.Kernel(3, 7), first->Kernel(3, 7));
    EXPECT_DOUBLE_EQ(dual.m_measured[40], second->m_measured[0]);
    EXPECT_EQ(dual.m_usedPressures.m_nUsed, 70);
    // The last indexes count from zero, so they are one less than the 70 rows and 120 classes in
    // use.
    EXPECT_EQ(dual.m_usedPressures.m_nLast, 69);
    EXPECT_EQ(dual.m_usedWidths.m_nLast, 119);
    EXPECT_EQ(dual.m_usedWidths.m_nUsed, 120);
}

TEST(DFTDualModelTest, GridsMustAgreeClassByClassAndOnAverage)
{
    struct Case {
        double dOne;          // difference at class 3
        double dAll;          // difference at every other class
        bool bOK;
    };
    // A single class may be off by 0.6 but not by 0.7, in either direction. Smaller differences
    // spread over the other nine shared classes are refused between 0.29 and 0.32. NaN has to be
    // refused too, although every comparison with it is false, so a check that only asks whether a
    // difference is too large would miss it.
    const Case cases[] = {
        {0.0, 0.0, true}, {0.6, 0.0, true}, {0.7, 0.0, false}, {0.0, 0.29, true}, {0.0, 0.32, false},
        {-0.7, 0.0, false}, {std::nan(""), 0.0, false},
    };
    for (const Case& c : cases) {
        std::vector<double> a(10);
        std::vector<double> b(12);
        // The second grid has two classes more than the first; the difference is applied only to
        // the ten they share.
        for (std::size_t k = 0; k < b.size(); ++k) {
            b[k] = 5.0 + static_cast<double>(k);
            if (k < a.size())
                a[k] = b[k] + (k == 3 ? c.dOne : c.dAll);
        }
        std::vector<double> merged;
        EXPECT_EQ(CDFTDualModel::MergeWidths(a, b, merged), c.bOK) << c.dOne << ' ' << c.dAll;
        // The merged grid has its full length even when the grids are refused, so only the return
        // value tells whether it may be used.
        ASSERT_EQ(merged.size(), 12u);
        // Class 11 has no partner in the shorter grid and is taken over unchanged.
        EXPECT_DOUBLE_EQ(merged[11], b[11]);
        if (c.bOK) {
            // Shared classes lie halfway between the two: with a difference of 0.6, 8.6 and 8.0
            // merge to 8.3.
            EXPECT_DOUBLE_EQ(merged[3], (a[3] + b[3]) / 2.0);
        }
    }
    // A failing grid leaves a model of kind 0 code 1; a missing model code 0.
    auto a = LinearModel(20, 10, u"N2", 77.35, u"a");
    auto b = LinearModel(20, 12, u"N2", 77.35, u"b");
    // 0.7 at one class is just past what a single class may differ by, so the constructor ends
    // with a failed status instead of throwing.
    b.widths[4] += 0.7;
    CDFTDualModel bad(PreparedModel(a), PreparedModel(b));
    EXPECT_EQ(bad.m_status.GetKind(), 0);
    EXPECT_EQ(bad.m_status.GetCode(), 1);
    // A null second model is accepted by the constructor and reported through the status, so
    // callers have to check the status before using the model.
    CDFTDualModel none(PreparedModel(a), nullptr);
    EXPECT_EQ(none.m_status.GetKind(), 0);
    EXPECT_EQ(none.m_status.GetCode(), 0);
}

TEST_F(DFTCalcTest, SingleFitStoresTheDistributionAndTheIsotherm)
{
    // The set is made from the first model's own kernel, so the model can reproduce it almost
    // exactly and the tolerances below can be tight.
    const auto set = FirstSet();
    CDFTResult result{CDFTRegularization(0)};
    ASSERT_TRUE(dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr));
    EXPECT_TRUE(m_errors.GetErrors().empty());
    EXPECT_EQ(result.m_model.GetName(), CStr(u"N2 slit"));
    // With one sample the split equals the number of points: everything lies before it and no
    // second isotherm follows.
    EXPECT_EQ(result.m_nIsothermSplit, 80u);
    EXPECT_EQ(result.m_isoPressure.size(), 80u);
    EXPECT_EQ(result.m_nFitSplit, static_cast<DWORD>(result.GetFitCount()));
    // The same fit as on the model prepared directly for the isotherm.
    CDFTResult direct{CDFTRegularization(0)};
    // This goes around the library and the sample checks, so agreement shows that neither changes
    // the kernel or the data on the way to the fit.
    CDFTFit fit(direct, PreparedModel(m_first), 0.0);
    ASSERT_TRUE(fit.IsOK());
    ASSERT_EQ(result.GetClassCount(), direct.GetClassCount());
    ASSERT_EQ(result.GetClassCount(), 100u);
    for (std::size_t j = 0; j < 100; ++j)
        EXPECT_NEAR(result.m_incArea[j], direct.m_incArea[j], 1e-9) << j;
    // The deviation is compared with the last measured amount, which makes the limit independent
    // of the isotherm's scale.
    EXPECT_LT(result.GetFitStdDev(), 1e-5 * result.m_fitMeasured.back());
}

TEST_F(DFTCalcTest, SampleThatDoesNotMatchTheModelIsToldAndHasNoResult)
{
    struct Case {
        double dTemperature;
        const char16_t* pszAdsorptive;
        UINT nMessage;        // 0: it matches
    };
    // The adsorptive is compared without regard to case. A temperature 1.99 above the model's
    // 77.35 still passes, while 2.00 above and 2.05 below are refused.
    const Case cases[] = {
        {77.35, u"n2", 0}, {79.34, u"N2", 0}, {79.35, u"N2", dft::IDS_TEMPERATURE_MISMATCH},
        {75.3, u"N2", dft::IDS_TEMPERATURE_MISMATCH}, {77.35, u"Ar", dft::IDS_ADSORPTIVE_MISMATCH},
    };
    for (const Case& c : cases) {
        // The list keeps its messages between calls, so without clearing it the count of 1 would
        // be wrong from the second refused case on.
        m_errors.Clear();
        const auto set = FirstSet(c.dTemperature, c.pszAdsorptive);
        CDFTResult result;
        const bool ok = dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr);
        EXPECT_EQ(ok, c.nMessage == 0) << c.dTemperature;
        if (c.nMessage == 0) {
            EXPECT_TRUE(m_errors.GetErrors().empty());
            continue;
        }
        ASSERT_EQ(m_errors.GetErrors().size(), 1u);
        // The sample's adsorptive comes first and the model's second. The temperature message
        // follows the same order.
        const CStr expected = c.nMessage == dft::IDS_ADSORPTIVE_MISMATCH
                                  ? FormatToStr(MakeFormatFromId(c.nMessage) % CStr(c.pszAdsorptive) % CStr(u"N2"))
                                  : CStr();
        if (c.nMessage == dft::IDS_ADSORPTIVE_MISMATCH) {
            EXPECT_EQ(m_errors.GetErrors()[0], expected);
        } else {
            // Both temperatures as bath temperatures: the number and its unit.
            char sample[32];
            // Three decimals and the unit are part of the expected text: 79.35 is written as
            // 79.350 K.
            std::snprintf(sample, sizeof sample, "%.3f K", c.dTemperature);
            EXPECT_EQ(m_errors.GetErrors()[0], FormatToStr(MakeFormatFromId(c.nMessage) % CStr::FromUtf8(sample) %
                                                           CStr(u"77.350 K")));
        }
    }
}

TEST_F(DFTCalcTest, ModelMissingFromTheLibraryIsToldWithTheFolder)
{
    // Only the name is changed and the rest of the identifier still fits the sample, so the
    // refusal shows that no other model is used in place of the one asked for.
    m_settings.model.SetName(u"no such model");
    const auto set = FirstSet();
    CDFTResult result;
    EXPECT_FALSE(dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr));
    ASSERT_EQ(m_errors.GetErrors().size(), 1u);
    EXPECT_EQ(m_errors.GetErrors()[0], FormatToStr(MakeFormatFromId(dft::IDS_MODEL_NOT_IN_LIBRARY) %
                                                   CStr(u"no such model") % GetDFTModelList()->GetFolder()));
}

TEST_F(DFTCalcTest, AModelFileThatCannotBeReadIsToldWithItsPath)
{
    // The library listed the file; its kernel is cut short since.
    const fs::path file = m_program / "models" / "n2.df3";
    // Half of the bytes are left. The list was created in SetUp while the file was whole, so the
    // model is still offered and the failure comes only when it is loaded.
    const std::string bytes = dfttest::ModelBytes(m_first);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    const auto set = FirstSet();
    CDFTResult result;
    EXPECT_FALSE(dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr));
    ASSERT_EQ(m_errors.GetErrors().size(), 1u);
    // Find returns -1 for a text that is absent. Both the file and the model's name have to be in
    // the message.
    EXPECT_NE(m_errors.GetErrors()[0].Find(u"n2.df3"), -1) << m_errors.GetErrors()[0].ToUtf8();
    EXPECT_NE(m_errors.GetErrors()[0].Find(u"N2 slit"), -1) << m_errors.GetErrors()[0].ToUtf8();
}

// Settings made before any model was chosen hold the identifier's defaults:
// the sample is calculated with the library's model for its adsorptive and
// temperature, and a sample the library has no model for is told so.
TEST_F(DFTCalcTest, SettingsThatNameNoModelUseTheLibraryModelOfTheSample)
{
    struct Case {
        const char16_t* pszAdsorptive;
        double dTemperature;
        const char16_t* pszModel;   // null: no model, a message
        const char16_t* pszAt;      // the message's temperature, with its unit
    };
    // 77.0 is 0.35 away from the N2 model and still finds it. N2 at 87.3 finds none although a
    // model for that temperature exists, because that one is for Ar: both properties have to fit
    // the same model.
    const Case cases[] = {
        {u"N2", 77.35, u"N2 slit", nullptr}, {u"n2", 77.0, u"N2 slit", nullptr}, {u"Ar", 87.3, u"Ar slit", nullptr},
        {u"CO2", 273.15, nullptr, u"CO2 at 273.150 K;"}, {u"N2", 87.3, nullptr, u"N2 at 87.300 K;"},
    };
    for (const Case& c : cases) {
        m_errors.Clear();
        // A default identifier is put in for each case, replacing the first model that SetUp
        // selected.
        m_settings.model = CDFTModelID();
        const auto set = FirstSet(c.dTemperature, c.pszAdsorptive);
        EXPECT_TRUE(dft::NamesNoModel(m_settings.model));
        const CDFTModelID chosen = dft::ModelForDataSet(m_settings.model, *set);
        if (c.pszModel != nullptr) {
            EXPECT_EQ(chosen.GetName(), CStr(c.pszModel)) << CStr(c.pszAdsorptive).ToUtf8();
        } else {
            // When nothing fits, the identifier that comes back still names no model, so the
            // caller can use the same test on it as on the settings.
            EXPECT_TRUE(dft::NamesNoModel(chosen));
        }
        CDFTResult result;
        const bool ok = dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr);
        // For Ar only the choice of model is checked. Its set holds points computed from the N2
        // model, so the outcome of that fit says nothing here.
        if (c.pszModel != nullptr && CStr(c.pszModel) == CStr(u"N2 slit")) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(result.m_model.GetName(), CStr(u"N2 slit"));
            EXPECT_TRUE(m_errors.GetErrors().empty());
        } else if (c.pszModel == nullptr) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(m_errors.GetErrors().size(), 1u);
            // The adsorptive, the sample's bath temperature with its unit and
            // the folder looked in.
            char kelvin[32];
            std::snprintf(kelvin, sizeof kelvin, "%.3f K", c.dTemperature);
            EXPECT_EQ(m_errors.GetErrors()[0], FormatToStr(MakeFormatFromId(dft::IDS_NO_MODEL_FOR_SAMPLE) %
                                                           CStr(c.pszAdsorptive) % CStr::FromUtf8(kelvin) %
                                                           GetDFTModelList()->GetFolder()));
            // Looks for the adsorptive, temperature and unit as literal text, independent of the
            // format string used to build the expected message above.
            EXPECT_NE(m_errors.GetErrors()[0].Find(c.pszAt), -1) << m_errors.GetErrors()[0].ToUtf8();
        }
    }
    // A model the user chose is kept, also when another would fit.
    m_settings.model = m_second.id;
    // The sample is N2, yet the Ar model is returned: only an identifier that names no model is
    // replaced.
    EXPECT_EQ(dft::ModelForDataSet(m_settings.model, *FirstSet()).GetName(), CStr(u"Ar slit"));
}

TEST_F(DFTCalcTest, DualModelFitsBothIsothermsOnTheMergedGrid)
{
    // SetUp has prepared the second sample from the Ar model, so both isotherms come from the
    // fixture's two kernels.
    UseDual(m_sampleFile);
    const auto set = FirstSet();
    CDFTResult result{CDFTRegularization(0)};
    SDFTSecondSample second;
    ASSERT_TRUE(dft::CalculateDataSet(result, *set, m_settings, m_errors, &second));
    EXPECT_TRUE(m_errors.GetErrors().empty());
    EXPECT_EQ(CSecondSample::s_nOpened, 1);
    EXPECT_EQ(result.m_strSecondSample, CStr(u"Second carbon"));
    EXPECT_EQ(result.m_secondModel.GetName(), CStr(u"Ar slit"));
    // The first isotherm takes the points 0 to 79 and the second 80 to 149, so 80 + 70 = 150 in
    // all. The split is the index at which the second begins.
    EXPECT_EQ(result.m_nIsothermSplit, 80u);
    EXPECT_EQ(result.m_isoPressure.size(), 150u);
    EXPECT_EQ(result.m_nFitSplit, 80u);
    EXPECT_EQ(result.GetFitCount(), 150u);
    // The merged grid has the larger class count of the two, 120 and not 100.
    ASSERT_EQ(result.GetClassCount(), 120u);
    EXPECT_EQ(second.strName, CStr(u"Second carbon"));
    EXPECT_EQ(second.points.size(), 70u);
    // One flag for each point, so the two lists can be walked together.
    EXPECT_EQ(second.excluded.size(), 70u);
    // One distribution reproduces both isotherms.
    for (std::size_t k = 0; k < result.GetFitCount(); ++k)
        EXPECT_NEAR(result.GetResidual(k), 0.0, 1e-3 * result.m_fitMeasured[k] + 1e-6) << k;
    // Index 80 is the first point after the split and has to be the second model's lowest row,
    // which shows that the isotherms are stacked and not sorted together.
    EXPECT_DOUBLE_EQ(result.m_fitPressure[80], m_second.pressures[0]);
}

TEST_F(DFTCalcTest, DualModelWithAWrongSecondAdsorptiveIsToldAndHasNoResult)
{
    UseDual(m_sampleFile);
    // The sample is created only when the calculation opens it, so changing the static here is
    // early enough.
    CSecondSample::s_strAdsorptive = CStr(u"Kr");
    const auto set = FirstSet();
    CDFTResult result;
    EXPECT_FALSE(dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr));
    ASSERT_EQ(m_errors.GetErrors().size(), 1u);
    EXPECT_EQ(m_errors.GetErrors()[0],
              FormatToStr(MakeFormatFromId(dft::IDS_ADSORPTIVE_MISMATCH) % CStr(u"Kr") % CStr(u"Ar")));
    // A refused second sample leaves no widths behind, so the first sample is not quietly fitted
    // alone.
    EXPECT_TRUE(result.m_width.empty());

    m_errors.Clear();
    CSecondSample::s_strAdsorptive = CStr(u"Ar");
    // 77.35 is about 10 away from the Ar model's temperature while the adsorptive is right again,
    // so this reaches the other check.
    CSecondSample::s_dTemperature = 77.35;
    EXPECT_FALSE(dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr));
    ASSERT_EQ(m_errors.GetErrors().size(), 1u);
    // The temperature message names no adsorptive, which tells it apart from the one before.
    EXPECT_EQ(m_errors.GetErrors()[0].Find(u"Ar"), -1);
}

// Two kernels whose pore widths do not line up cannot share one
// distribution: the report says so.
TEST_F(DFTCalcTest, DualModelWhoseGridsDisagreeIsToldAndHasNoResult)
{
    auto shifted = LinearModel(70, 120, u"Ar", 87.3, u"Ar shifted");
    // Every class 0.35 off the first model's: the mean difference is above
    // the tolerance of 0.3.
    for (double& width : shifted.widths)
        width += 0.35;
    std::ofstream(m_program / "models" / "arshift.df3", std::ios::binary) << dfttest::ModelBytes(shifted);
    // The list was made before this file was written, so it has to be built again for the new
    // model to be found by its identifier.
    DeleteDFTModelList(nullptr);
    CreateDFTModelList(CStr::FromUtf8(m_program.string()), nullptr);
    // The points come from the shifted model itself, so the second sample passes its own checks
    // and only the comparison of the grids can fail.
    CSecondSample::s_points = IsothermOf(shifted, Areas(120));
    m_settings.secondModel = shifted.id;
    UseDual(m_sampleFile);
    const auto set = FirstSet();
    CDFTResult result;
    EXPECT_FALSE(dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr));
    ASSERT_EQ(m_errors.GetErrors().size(), 1u);
    const CStr expected =
        FormatToStr(MakeFormatFromId(dft::IDS_DUAL_GRIDS_DISAGREE) % CStr(u"N2 slit") % CStr(u"Ar shifted"));
    EXPECT_EQ(m_errors.GetErrors()[0], expected);
    EXPECT_NE(expected.Find(u"Ar shifted"), -1);
    EXPECT_TRUE(result.m_width.empty());

    // The dual-model report type lists it on its error page.
    auto type = std::make_unique<CDFTDualModelReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DFT_DUAL_MODEL));
    type->m_model = m_first.id;
    type->m_secondModel = shifted.id;
    type->m_strSecondSample = CStr::FromUtf8(m_sampleFile.string());
    GADList sets;
    sets.Append(NewSet(IsothermOf(m_first, Areas(100)), u"N2", 77.35));
    type->Calculate(sets);
    EXPECT_FALSE(type->HasPrimaryResult());
    // The rows may hold other lines as well, so the message is searched for and not expected at a
    // fixed place.
    const std::vector<CStr> rows = type->GetErrorList().GetPageRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), expected), rows.end());
}

TEST_F(DFTCalcTest, DualModelNamingNoReadableFileFailsWithThePath)
{
    const fs::path missing = m_program / "missing.smp";
    fs::create_directories(m_program / "folder.smp");
    // A path that does not exist, a folder and a device: none of them is a regular file, and all
    // three give the same message.
    const fs::path paths[] = {missing, m_program / "folder.smp", fs::path("/dev/null")};
    for (const fs::path& path : paths) {
        m_errors.Clear();
        UseDual(path);
        const auto set = FirstSet();
        CDFTResult result;
        EXPECT_FALSE(dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr)) << path;
        ASSERT_EQ(m_errors.GetErrors().size(), 1u);
        EXPECT_EQ(m_errors.GetErrors()[0], FormatToStr(MakeFormatFromId(dft::IDS_SECOND_SAMPLE_MISSING) %
                                                       CStr::FromUtf8(path.string())));
    }
    // The opener was never called, so the path is checked before an attempt is made to read a
    // sample.
    EXPECT_EQ(CSecondSample::s_nOpened, 0);

    // An empty path fits the first sample alone.
    m_errors.Clear();
    // The dual flag stays set here; the empty path alone makes the calculation fall back to the
    // first model and its 100 classes.
    UseDual(fs::path());
    const auto set = FirstSet();
    CDFTResult result;
    ASSERT_TRUE(dft::CalculateDataSet(result, *set, m_settings, m_errors, nullptr));
    EXPECT_EQ(result.GetClassCount(), 100u);
    EXPECT_TRUE(result.m_strSecondSample.IsEmpty());
}

TEST_F(DFTCalcTest, DualReportTypeKeepsTheSecondIsothermForItsEditor)
{
    auto type = std::make_unique<CDFTDualModelReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_DFT_DUAL_MODEL));
    type->m_model = m_first.id;
    type->m_secondModel = m_second.id;
    type->m_strSecondSample = CStr::FromUtf8(m_sampleFile.string());
    type->m_secondRange.Set(1e-9, 0.5, 1);
    EXPECT_TRUE(type->SecondSampleExists());
    GADList sets;
    // The list takes the data set over, hence the release.
    sets.Append(FirstSet().release());
    ASSERT_EQ(type->CalculateSets(sets, 1), 1);
    EXPECT_FALSE(type->HasErrors());
    ASSERT_TRUE(type->HasPrimaryResult());
    EXPECT_TRUE(type->GetResult(0)->HasSecondIsotherm());
    EXPECT_EQ(type->GetSecondSample().points.size(), 70u);

    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"second"));
    CReportGraphData& graph = page.AddGraphItem();
    CRSGraphCurveData& curve =
        graph.AddCurve(CStr(u"second"), &model.NewColumn(), CReportGraphData::kXAxis, &model.NewColumn(),
                       CReportGraphData::kLeftAxis);
    // The second pass fills the same curve again. The counts have to stay at 70, so a refill
    // replaces the earlier points and does not add to them.
    for (int pass = 0; pass < 2; ++pass) {
        type->FillSecondIsothermCurves(curve, model);
        ASSERT_EQ(curve.GetXDataSet()->GetCount(), 70u);
        const CRSGraphCurveData::SDataSlot& slot = curve.GetSlot(CRSGraphCurveData::kWorkSlot);
        ASSERT_NE(slot.pColumn, nullptr);
        ASSERT_EQ(slot.pColumn->GetCount(), 70u);
        std::size_t inside = 0;
        // Both ends of the range belong to it, matching the limits set on the report type above.
        for (const SDFTPoint& point : type->GetSecondSample().points)
            inside += point.p >= 1e-9 && point.p <= 0.5 ? 1 : 0;
        double flagged = 0.0;
        for (std::size_t i = 0; i < 70; ++i)
            flagged += slot.pColumn->GetNumbers()[i];
        // The work column holds a number for each point, and their sum has to equal the number of
        // points inside the range.
        EXPECT_EQ(flagged, static_cast<double>(inside));
        // Points have to lie on both sides of the limit; otherwise a column that flags everything
        // or nothing would pass as well.
        EXPECT_GT(inside, 0u);
        EXPECT_LT(inside, 70u);
    }
}

TEST(DFTCalcPathTest, CanonicalPathOfARegularFileOnly)
{
    const fs::path folder = halden::test::HomeFolder() / "canonical";
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "a.smp") << "x";
    // The detour through sub and back has to disappear, so that one file always gives the same
    // path however it was entered.
    const CStr canonical = dft::CanonicalSampleFile(CStr::FromUtf8((folder / "sub" / ".." / "a.smp").string()));
    EXPECT_EQ(canonical, CStr::FromUtf8(fs::canonical(folder / "a.smp").string()));
    // An empty path, a folder and a device all give an empty text, which callers can take as
    // having no usable sample file.
    EXPECT_TRUE(dft::CanonicalSampleFile(CStr()).IsEmpty());
    EXPECT_TRUE(dft::CanonicalSampleFile(CStr::FromUtf8((folder / "sub").string())).IsEmpty());
    EXPECT_TRUE(dft::CanonicalSampleFile(CStr(u"/dev/zero")).IsEmpty());
}

} // namespace
