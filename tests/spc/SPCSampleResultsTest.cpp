// The process-control values of real sample files: computed from the
// sample's own report results (BET, Langmuir, the summary ...) with the
// report settings stored in the sample, compared with an independent numpy
// computation, recomputed when the sample's settings change, and the
// marking, calculation order and conditions of the recomputation.
#include <gtest/gtest.h>

#include "support/TestReportKinds.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/OptionKeys.h"
#include "reports/framework/ReportKinds.h"
#include "reports/listing/ListingReportTypes.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/mesopore/MesoporeReportTypes.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/SurfaceReportTypes.h"
#include "sample/ReportRunTestUtil.h"
#include "spc/SPCData.h"
#include "spc/SPCSampleList.h"
#include "spc/SPCSampleResults.h"
#include "spc/SPCVarList.h"
#include "support/TestSupport.h"

namespace {

using reportrun::SMeasuredPoint;

constexpr double kMass = 0.5;
constexpr double kDensity = 2.2;
constexpr __time64_t kEnd = 1700003600;

// A nitrogen isotherm of BET shape (C 100, Qm 40 cm³/g STP), each point a
// little off the model so that no fit is exact.
std::vector<SMeasuredPoint> FixturePoints()
{
    const double xs[] = {0.02, 0.06, 0.09, 0.13, 0.17, 0.21, 0.25, 0.29, 0.35, 0.45, 0.55, 0.65};
    std::vector<SMeasuredPoint> points;
    int k = 0;
    for (double x : xs) {
        const double q = 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x));
        points.push_back({x, q * (1.0 + 0.006 * ((k % 3) - 1))});
        ++k;
    }
    return points;
}

std::unique_ptr<CRirOveSPCVarList> RirOveListOf(std::initializer_list<short> ids)
{
    auto list = std::make_unique<CRirOveSPCVarList>(nullptr);
    for (short id : ids)
        list->AddVariable(CRirOveSPCVariable(id, kSPCDefaultFirstParameter, 0.0));
    return list;
}

struct SReference {
    double betArea = 0, c = 0, qm = 0, rBet = 0, langArea = 0, b = 0, vm = 0, rLang = 0, size = 0;
};

// A case of the reference computation: the points and the BET fit range.
struct SReferenceCase {
    const std::vector<SMeasuredPoint>& points;
    double low;
    double high;
};

// The numpy computation of tests/spc/spc_reference.py over each case's
// points, in one python run.
std::vector<SReference> References(const std::filesystem::path& folder, const std::vector<SReferenceCase>& cases)
{
    const std::filesystem::path input = folder / "cases.txt";
    {
        std::ofstream os(input);
        os.precision(17);
        for (std::size_t k = 0; k < cases.size(); ++k) {
            os << "case" << k << " 0.162 " << kDensity << " 760 " << cases[k].low << ' ' << cases[k].high;
            for (const SMeasuredPoint& point : cases[k].points)
                os << ' ' << point.relative << ' ' << point.quantityPerGram;
            os << '\n';
        }
    }
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script = std::string(source ? source : "tests") + "/spc/spc_reference.py";
    int status = -1;
    const std::string out = halden::test::RunPythonScript({script, input.string()}, &status);
    EXPECT_EQ(status, 0) << out;
    std::istringstream is(out);
    std::vector<SReference> references(cases.size());
    for (std::size_t k = 0; k < cases.size(); ++k) {
        std::string name;
        SReference& r = references[k];
        is >> name >> r.betArea >> r.c >> r.qm >> r.rBet >> r.langArea >> r.b >> r.vm >> r.rLang >> r.size;
        EXPECT_FALSE(is.fail()) << out;
        EXPECT_EQ(name, "case" + std::to_string(k)) << out;
    }
    return references;
}

SReference Reference(const std::filesystem::path& folder, const std::vector<SMeasuredPoint>& points, double low,
                     double high)
{
    return References(folder, {{points, low, high}}).front();
}

void ExpectRel(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

class SPCSampleResultsTest : public reportrun::CReportRunTest {
protected:
    void SetUp() override
    {
        reportrun::CReportRunTest::SetUp();
        RegisterMesoporeReportTypes();
        RegisterSurfaceReportTypes();
        RegisterDubininReportType();
        RegisterListingReportTypes();
        // The kinds without a type of their own here (the DFT types) are
        // made as test kinds.
        m_pKinds = std::make_unique<halden::test::CTestReportKinds>();
        CFileSpec folder;
        folder.SetDirectoryPath(CStr::FromUtf8(m_Folder.string() + "/"));
        ASSERT_TRUE(RegisterReportTypes(*m_pFiles, m_pManager.get(), folder));
        CMakeSPCData::ResetRegistration();
        m_pMaker = std::make_unique<CRirOveMakeSPCData>();
    }
    void TearDown() override
    {
        m_pMaker.reset();
        m_pKinds.reset();
        CMakeSPCData::ResetRegistration();
        reportrun::CReportRunTest::TearDown();
    }

    // The fixture sample: its points, mass, density, end time and user
    // parameters 1 and 3 (parameter 2 omitted), saved with status 1.
    void MakeFixture(const std::string& name, const std::vector<SMeasuredPoint>& points)
    {
        auto sample = Open(name);
        ASSERT_TRUE(sample->IsValid());
        FillMeasured(*sample, points, kMass);
        sample->GetGasAdsSmpInfo()->m_MassBlock.m_Density = DSampleDensity(kDensity);
        sample->GetGasAdsCollectedData()->SetEndTime(kEnd);
        CUserParameterList& parameters = sample->GetGasAdsSmpInfo()->GetUserParameterList();
        const double values[] = {1.5, 2.5, 3.5};
        for (WORD k = 0; k < 3; ++k) {
            parameters.GetAt(k).m_Value = values[k];
            parameters.GetAt(k).m_Omit = k == 1 ? 1 : 0;
        }
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }

    // The values object of the sample file through the program's maker.
    std::unique_ptr<CBaseSPCData> Values(const std::string& name)
    {
        std::unique_ptr<CBaseSPCData> data;
        EXPECT_TRUE(IsSPCResultSuccess(m_pMaker->Make(m_pManager.get(), Spec(name), data)));
        return data;
    }

    // The results object after marking `ids` and calculating.
    std::unique_ptr<CSPCSampleResults> Results(const std::string& name, std::initializer_list<short> ids)
    {
        auto results = CSPCSampleResults::Open(m_pManager.get(), Spec(name));
        if (results) {
            for (short id : ids)
                results->Mark(id);
            results->Calculate();
        }
        return results;
    }

    static double Value(const CBaseSPCData& data, short id)
    {
        double value = std::nan("");
        EXPECT_TRUE(data.Lookup(CRirOveSPCVariable(id), value)) << id;
        return value;
    }

    // The BET type of the sample file's own report options.
    CBETReportType* BETOf(CGasAdsSample& sample)
    {
        return dynamic_cast<CBETReportType*>(sample.GetReportOptions()->GetReportList().FindByCode(RC_BET));
    }

    std::unique_ptr<halden::test::CTestReportKinds> m_pKinds;
    std::unique_ptr<CRirOveMakeSPCData> m_pMaker;
};

TEST_F(SPCSampleResultsTest, BETAndLangmuirValuesAgainstNumpy)
{
    const std::vector<SMeasuredPoint> points = FixturePoints();
    MakeFixture("fixture.SMP", points);
    const SReference ref = Reference(m_Folder, points, 0.05, 0.3);

    auto list = RirOveListOf({100, 108, 119, 120, 121, 109, 122, 123, 124, 146, 143, 144, 145, 105, 106});
    auto data = Values("fixture.SMP");
    ASSERT_TRUE(data);
    auto* pOwn = dynamic_cast<CRirOveSPCData*>(data.get());
    ASSERT_NE(pOwn, nullptr);
    ASSERT_TRUE(pOwn->Recalculate(*list, 0, 1));

    EXPECT_EQ(data->GetDate(), kEnd);
    ExpectRel(Value(*data, 100), kMass, 1e-12, "mass");
    ExpectRel(Value(*data, 108), ref.betArea, 1e-7, "BET area");
    ExpectRel(Value(*data, 119), ref.c, 1e-7, "BET C");
    ExpectRel(Value(*data, 120), ref.qm, 1e-7, "BET Qm");
    ExpectRel(Value(*data, 121), ref.rBet, 1e-9, "BET r");
    ExpectRel(Value(*data, 109), ref.langArea, 1e-7, "Langmuir area");
    ExpectRel(Value(*data, 122), ref.b, 1e-7, "Langmuir b");
    ExpectRel(Value(*data, 123), ref.vm, 1e-7, "Langmuir Vm");
    ExpectRel(Value(*data, 124), ref.rLang, 1e-9, "Langmuir r");
    ExpectRel(Value(*data, 146), ref.size, 1e-7, "particle size");
    EXPECT_NEAR(Value(*data, 105), 77.35, 1e-9);
    EXPECT_NEAR(Value(*data, 106), 760.0, 1e-9);
    // User parameter 2 is omitted: no value for 144, but 143 and 145.
    EXPECT_EQ(Value(*data, 143), 1.5);
    EXPECT_EQ(Value(*data, 145), 3.5);
    double none = 0.0;
    EXPECT_FALSE(data->Lookup(CRirOveSPCVariable(144), none));
    // The values follow the list order, absent ones left out.
    ASSERT_EQ(data->GetCount(), 14);
    EXPECT_EQ(data->GetVariables().GetItem(0)->GetId(), 100);
    EXPECT_EQ(data->GetVariables().GetItem(13)->GetId(), 106);

    // Stored and clean: a new values object reads them back without
    // recomputing.
    data.reset();
    auto again = Values("fixture.SMP");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->IsDirty(false));
    ExpectRel(Value(*again, 108), ref.betArea, 1e-7, "BET area stored");
}

TEST_F(SPCSampleResultsTest, RecomputedWhenTheSampleSettingsChange)
{
    const std::vector<SMeasuredPoint> points = FixturePoints();
    MakeFixture("settings.SMP", points);
    const std::vector<SReference> refs = References(m_Folder, {{points, 0.05, 0.3}, {points, 0.05, 0.2}});
    const SReference& narrowed = refs[1];
    auto list = RirOveListOf({108, 119});
    {
        auto data = Values("settings.SMP");
        ASSERT_TRUE(dynamic_cast<CRirOveSPCData&>(*data).Recalculate(*list, 0, 1));
        ExpectRel(Value(*data, 108), refs[0].betArea, 1e-7, "first range");
    }
    // A clean sample is not computed again, whatever its settings.
    {
        auto data = Values("settings.SMP");
        EXPECT_FALSE(dynamic_cast<CRirOveSPCData&>(*data).Recalculate(*list, 0, 1));
    }
    // The user narrows the BET fit range of the sample: saving its parts
    // marks it dirty.
    {
        auto sample = Open("settings.SMP");
        ASSERT_TRUE(sample->IsValid());
        CBETReportType* pBET = BETOf(*sample);
        ASSERT_NE(pBET, nullptr);
        pBET->SetFitRange(0.05, 0.2);
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    EXPECT_EQ(smpfile::Attr(Path("settings.SMP"), 7), "Dirty");
    {
        auto data = Values("settings.SMP");
        EXPECT_TRUE(data->IsDirty(false));
        // Without storing: the new values in memory, the file still dirty.
        ASSERT_TRUE(dynamic_cast<CRirOveSPCData&>(*data).Recalculate(*list, 0, 0));
        ExpectRel(Value(*data, 108), narrowed.betArea, 1e-7, "narrowed range");
        ExpectRel(Value(*data, 119), narrowed.c, 1e-7, "narrowed C");
    }
    EXPECT_EQ(smpfile::Attr(Path("settings.SMP"), 7), "Dirty");
    {
        // Store flag 0 recomputes at every build; storing makes it clean.
        auto data = Values("settings.SMP");
        EXPECT_TRUE(dynamic_cast<CRirOveSPCData&>(*data).Recalculate(*list, 0, 1));
    }
    EXPECT_EQ(smpfile::Attr(Path("settings.SMP"), 7), "Clean");
    auto stored = Values("settings.SMP");
    ExpectRel(Value(*stored, 108), narrowed.betArea, 1e-7, "stored narrowed");
}

TEST_F(SPCSampleResultsTest, ValueTableOfTheSampleFiles)
{
    const std::vector<SMeasuredPoint> points = FixturePoints();
    MakeFixture("a.SMP", points);
    std::vector<SMeasuredPoint> higher = points;
    for (SMeasuredPoint& point : higher)
        point.quantityPerGram *= 1.25;
    MakeFixture("b.SMP", higher);
    auto list = RirOveListOf({108, 109});
    CSPCSampleList table;
    table.SetFiles({Spec("a.SMP"), Spec("missing.SMP"), Spec("b.SMP")});
    auto variables = std::make_unique<CRirOveSPCVarTable>();
    variables->Append(CRirOveSPCVariable(109, 760.0, 0.0).Clone());
    variables->Append(CRirOveSPCVariable(108, 760.0, 0.0).Clone());
    table.BeginTable(std::move(variables));
    for (WORD i = 0; i < 3; ++i)
        table.ProcessFile(m_pManager.get(), i, false, false, list.get());
    EXPECT_EQ(table.GetRowAt(0).present[1], 1);
    const std::vector<SReference> refs = References(m_Folder, {{points, 0.05, 0.3}, {higher, 0.05, 0.3}});
    ExpectRel(table.GetRowAt(0).value[1], refs[0].betArea, 1e-7, "row a");
    ExpectRel(table.GetRowAt(2).value[1], refs[1].betArea, 1e-7, "row b");
    ExpectRel(table.GetRowAt(2).value[0], refs[1].langArea, 1e-7, "row b Langmuir");
    // A missing file keeps its row without values.
    EXPECT_EQ(table.GetRowAt(1).present[0], 0);
    EXPECT_EQ(table.GetRowAt(1).nDate, 0);
}

TEST_F(SPCSampleResultsTest, MarksAndTheCalculationOrder)
{
    MakeFixture("order.SMP", FixturePoints());
    struct Case {
        std::vector<short> ids;
        std::vector<WORD> marked;
    };
    const Case cases[] = {
        {{100, 101, 134, 135, 102, 103, 104, 105, 106, 143, 144, 145, 0, 157}, {}},
        {{108}, {RC_BET, RC_SUMMARY}},
        {{146}, {RC_BET, RC_SUMMARY}},
        {{153}, {RC_SUMMARY}},
        {{110, 116}, {RC_TPLOT}},
        {{125, 126, 151, 152}, {RC_BJH_ADS, RC_BJH_DES, RC_DH_ADS, RC_DH_DES}},
        {{127, 131, 136, 141, 138, 140, 155}, {RC_DUBININ, RC_MP, RC_ALPHA_S, RC_HK, RC_DFT_PORE_SIZE,
                                               RC_DFT_SURFACE_ENERGY, RC_DFT_DUAL_MODEL}},
    };
    for (const Case& c : cases) {
        auto results = CSPCSampleResults::Open(m_pManager.get(), Spec("order.SMP"));
        ASSERT_TRUE(results);
        for (short id : c.ids)
            results->Mark(id);
        for (WORD code : CSPCSampleResults::GetCalculationOrder()) {
            const bool expected = std::find(c.marked.begin(), c.marked.end(), code) != c.marked.end();
            EXPECT_EQ(results->IsMarked(code), expected) << code << " for " << c.ids.front();
        }
    }

    // Whatever the list order, the calculation follows the fixed order.
    auto results = Results("order.SMP", {136, 124, 141, 117, 108, 116, 131});
    ASSERT_TRUE(results);
    std::vector<WORD> pass;
    for (WORD code : results->GetCalculated())
        if (pass.empty() || pass.back() != code)
            pass.push_back(code);
    // The summary's preparation calculates nothing the pass has calculated
    // already, so the pass reads MP, BET, Langmuir, t-Plot, BJH adsorption,
    // (summary), alpha-s, Horvath-Kawazoe.
    EXPECT_EQ(pass, (std::vector<WORD>{RC_MP, RC_BET, RC_LANGMUIR, RC_TPLOT, RC_BJH_ADS, RC_ALPHA_S, RC_HK}));
}

TEST_F(SPCSampleResultsTest, BETAloneRunsTheSummaryAndBETTwice)
{
    MakeFixture("bet.SMP", FixturePoints());
    auto results = Results("bet.SMP", {108});
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->IsAvailable(RC_SUMMARY));
    EXPECT_TRUE(results->IsAvailable(RC_BET));
    EXPECT_EQ(results->GetCalculationCount(RC_BET), 1);
    double area = 0.0;
    ASSERT_TRUE(results->GetValue(108, area));
    EXPECT_EQ(results->GetCalculationCount(RC_BET), 2);
    EXPECT_GT(area, 0.0);
    // The summary's preparation ran: its widths found the BET area valid.
    auto* pSummary = dynamic_cast<CSummaryReportType*>(results->GetType(RC_SUMMARY));
    ASSERT_NE(pSummary, nullptr);
    EXPECT_TRUE(pSummary->IsBETResultValid());
    // Langmuir was calculated by the preparation (the pass had not).
    EXPECT_EQ(results->GetCalculationCount(RC_LANGMUIR), 1);
    EXPECT_FALSE(results->IsMarked(RC_LANGMUIR));
}

TEST_F(SPCSampleResultsTest, ConditionsOfTheValues)
{
    MakeFixture("cond.SMP", FixturePoints());
    // Status 8 changes nothing: the values object stays as it was.
    {
        auto sample = Open("nodata.SMP");
        ASSERT_TRUE(sample->IsValid());
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
        ASSERT_EQ(sample->GetStatus(), CSampleBase::STATUS_NO_DATA);
    }
    auto list = RirOveListOf({100, 108});
    {
        auto data = Values("nodata.SMP");
        EXPECT_FALSE(dynamic_cast<CRirOveSPCData&>(*data).Recalculate(*list, 1, 1));
        EXPECT_EQ(data->GetCount(), 0);
        EXPECT_EQ(data->GetDate(), 0);
    }
    EXPECT_EQ(smpfile::Attr(Path("nodata.SMP"), 7), "Dirty");

    // Only the empty variable: the date, no values, still dirty.
    {
        auto empty = RirOveListOf({});
        auto data = Values("cond.SMP");
        EXPECT_TRUE(dynamic_cast<CRirOveSPCData&>(*data).Recalculate(*empty, 0, 1));
        EXPECT_EQ(data->GetDate(), kEnd);
        EXPECT_EQ(data->GetCount(), 0);
        EXPECT_TRUE(data->IsDirty(false));
    }

    // A type the sample's list lacks stays unavailable; the DFT types need a
    // result besides.
    auto results = Results("cond.SMP", {155, 156, 138, 125, 114, 115, 153, 154});
    ASSERT_TRUE(results);
    double value = 0.0;
    EXPECT_FALSE(results->IsAvailable(RC_DFT_DUAL_MODEL));
    EXPECT_FALSE(results->GetValue(155, value));
    EXPECT_FALSE(results->GetValue(156, value));
    EXPECT_FALSE(results->GetValue(138, value));
    // No point near 0.95: no single-point total pore volume and no 4V/A
    // width of either branch (never a zero in their place).
    EXPECT_TRUE(results->IsAvailable(RC_SUMMARY));
    EXPECT_FALSE(results->GetValue(114, value));
    EXPECT_FALSE(results->GetValue(115, value));
    EXPECT_FALSE(results->GetValue(153, value));
    EXPECT_FALSE(results->GetValue(154, value));
    // Ids outside the catalogue give nothing.
    EXPECT_FALSE(results->GetValue(0, value));
    EXPECT_FALSE(results->GetValue(157, value));
}

TEST_F(SPCSampleResultsTest, ParticleSizeIsZeroWithoutDensity)
{
    MakeFixture("dense.SMP", FixturePoints());
    {
        auto sample = Open("dense.SMP");
        sample->GetGasAdsSmpInfo()->m_MassBlock.m_Density = DSampleDensity(0.0);
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto results = Results("dense.SMP", {146});
    double size = -1.0;
    ASSERT_TRUE(results->GetValue(146, size));
    EXPECT_EQ(size, 0.0);
}

TEST_F(SPCSampleResultsTest, StartUpRegistersTheMakers)
{
    m_pMaker.reset();
    CMakeSPCData::ResetRegistration();
    RegisterSPCDataMaker();
    // The sample results are the program's own unless a test sets others.
    EXPECT_EQ(GetSPCSampleResultsMaker(), &MakeSPCSampleResults);
    ASSERT_NE(CMakeSPCData::GetRegistered(), nullptr);
    EXPECT_NE(dynamic_cast<const CRirOveMakeSPCData*>(CMakeSPCData::GetRegistered()), nullptr);
    // A second call keeps the maker.
    const CMakeSPCData* pFirst = CMakeSPCData::GetRegistered();
    RegisterSPCDataMaker();
    EXPECT_EQ(CMakeSPCData::GetRegistered(), pFirst);
    // A file that is not there gives no results.
    EXPECT_EQ(MakeSPCSampleResults(m_pManager.get(), Spec("absent.SMP")), nullptr);
    EXPECT_EQ(MakeSPCSampleResults(nullptr, Spec("absent.SMP")), nullptr);
}


TEST_F(SPCSampleResultsTest, DualModelIdsGetNoValueUnderOptionKey16)
{
    MakeFixture("dual.SMP", FixturePoints());
    {
        // The program's list holds the dual-model type.
        auto results = Results("dual.SMP", {155, 156});
        ASSERT_TRUE(results);
        EXPECT_NE(results->GetType(RC_DFT_DUAL_MODEL), nullptr);
    }
    // A program started with option key 16 registers no dual-model type.
    CMassSpecTable::ReleaseTable();
    m_pFiles.reset();
    m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
    SetOptionKey(kOptionKeyWithoutLateKinds);
    CFileSpec folder;
    folder.SetDirectoryPath(CStr::FromUtf8(m_Folder.string() + "/"));
    const bool bRegistered = RegisterReportTypes(*m_pFiles, m_pManager.get(), folder);
    MakeFixture("key16.SMP", FixturePoints());
    auto results = Results("key16.SMP", {155, 156});
    ClearOptionKey(kOptionKeyWithoutLateKinds);
    ASSERT_TRUE(bRegistered);
    ASSERT_TRUE(results);
    EXPECT_TRUE(results->IsMarked(RC_DFT_DUAL_MODEL));
    EXPECT_EQ(results->GetType(RC_DFT_DUAL_MODEL), nullptr);
    EXPECT_FALSE(results->IsAvailable(RC_DFT_DUAL_MODEL));
    double value = 0.0;
    EXPECT_FALSE(results->GetValue(155, value));
    EXPECT_FALSE(results->GetValue(156, value));
    auto list = RirOveListOf({155, 156, 100});
    auto data = Values("key16.SMP");
    ASSERT_TRUE(dynamic_cast<CRirOveSPCData&>(*data).Recalculate(*list, 0, 0));
    EXPECT_EQ(data->GetCount(), 1);
}
TEST_F(SPCSampleResultsTest, DubininSecondMethodOnlyWhenSelected)
{
    // A microporous isotherm of Dubinin-Radushkevich shape.
    std::vector<SMeasuredPoint> points;
    for (double x : {1e-5, 3e-5, 1e-4, 2e-4, 5e-4, 1e-3, 3e-3, 0.01, 0.02, 0.05, 0.1, 0.2, 0.3}) {
        const double l = std::log(1.0 / x);
        points.push_back({x, 200.0 * std::exp(-0.012 * l * l)});
    }
    MakeFixture("micro.SMP", points);
    auto list = RirOveListOf({127, 128, 129, 130, 131});
    {
        auto results = Results("micro.SMP", {127, 128, 129, 130, 131});
        ASSERT_TRUE(results);
        ASSERT_TRUE(results->IsAvailable(RC_DUBININ));
        double value = 0.0;
        EXPECT_TRUE(results->GetValue(127, value));
        EXPECT_GT(value, 0.0);
        EXPECT_TRUE(results->GetValue(128, value));
        // Output word 1 is off in a new sample: no second method.
        EXPECT_FALSE(results->GetValue(129, value));
        EXPECT_FALSE(results->GetValue(130, value));
    }
    {
        auto sample = Open("micro.SMP");
        auto* pDubinin = dynamic_cast<CDubininReportType*>(
            sample->GetReportOptions()->GetReportList().FindByCode(RC_DUBININ));
        ASSERT_NE(pDubinin, nullptr);
        pDubinin->OutputWord(1) = 1;
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    auto data = Values("micro.SMP");
    ASSERT_TRUE(dynamic_cast<CRirOveSPCData&>(*data).Recalculate(*list, 0, 0));
    double value = 0.0;
    EXPECT_TRUE(data->Lookup(CRirOveSPCVariable(129), value));
    EXPECT_TRUE(data->Lookup(CRirOveSPCVariable(130), value));
    EXPECT_GT(value, 0.0);
}

} // namespace
