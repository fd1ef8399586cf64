// The surface areas of a sample through the BET and Langmuir interfaces,
// and the text of a thickness-curve file.
#include "reports/framework/SurfaceAreaSource.h"
#include "reports/framework/ThicknessCurveText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "support/SurfaceAreaTestSupport.h"

using halden::test::CBETTypeDouble;
using halden::test::CLangmuirTypeDouble;
using halden::test::CSmallLengthUnit;
using halden::test::SAreaTypeRecord;

namespace {

// A sample whose report preparation sets a mass and three points.
class CAreaSample : public IReportSample {
public:
    explicit CAreaSample(CReportOptionsBase* pOptions) : m_pOptions(pOptions) {}
    CReportOptionsBase* GetReportOptions() override { return m_pOptions; }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"/data/area.SMP")); }
    CPressureTableBase* GetCollectedPoints() override { return nullptr; }
    WORD PrepareDataSet(GAD& dataSet) override
    {
        // The count shows how often the caller prepares the sample. Mass and points are filled in
        // whatever nPrepareResult says, so even a reported failure leaves a usable data set.
        ++nPrepared;
        dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, 0.25);
        for (int i = 0; i < 3; ++i)
            dataSet.GetPoints().Append(CPressureData());
        return nPrepareResult;
    }
    CReportOptionsBase* m_pOptions;
    int nPrepared = 0;
    WORD nPrepareResult = 0;
};

// The first flag of each pair decides whether the type is in the list at all, and the area is what
// its double answers. An area can therefore be given for a type that is absent.
struct SAreaCase {
    const char* name;
    bool bBET;             // the report list holds the BET type
    double dBET;
    bool bLangmuir;
    double dLangmuir;
    bool bHasBET;          // expected
    bool bHasLangmuir;
};

} // namespace

TEST(SurfaceAreaSource, AreasComeFromTheTypesOfTheSamplesReportList)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // An area counts if it is finite and above zero, so 0.0, -2.0, NaN and infinity are all
    // dropped, each without affecting the other type. The last two cases give good areas to types
    // that are not in the list, which must yield nothing.
    const SAreaCase cases[] = {
        {"both", true, 361.7, true, 512.25, true, true},
        {"Langmuir only", true, 0.0, true, 480.0, false, true},
        {"BET only", true, 350.0, true, -2.0, true, false},
        {"neither", true, 0.0, true, 0.0, false, false},
        {"not finite", true, nan, true, inf, false, false},
        {"no types", false, 350.0, false, 480.0, false, false},
        {"BET type only", true, 350.0, false, 480.0, true, false},
    };
    for (const SAreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The test keeps its own reference to each record, so it can read what the doubles noted
        // without needing access to the doubles.
        auto pBET = std::make_shared<SAreaTypeRecord>();
        auto pLangmuir = std::make_shared<SAreaTypeRecord>();
        pBET->dArea = c.dBET;
        pLangmuir->dArea = c.dLangmuir;
        ReportList prototypes;
        prototypes.SetOwning(1);
        if (c.bBET)
            prototypes.Add(new CBETTypeDouble(pBET));
        if (c.bLangmuir)
            prototypes.Add(new CLangmuirTypeDouble(pLangmuir));
        // The cast gives the null pointer a type and so settles which constructor is meant. The
        // options are given the address of the list and the sample that of the options, so the
        // three are declared in this order and destroyed in reverse.
        CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &prototypes);
        CAreaSample sample(&options);

        const SSampleSurfaceAreas areas = CalculateSampleSurfaceAreas(sample);
        EXPECT_EQ(areas.bHasBET, c.bHasBET);
        EXPECT_EQ(areas.bHasLangmuir, c.bHasLangmuir);
        // A dropped area must read as 0.0 and not as the refused value. A NaN left in place would
        // fail here too, since it equals nothing.
        EXPECT_EQ(areas.dBET, c.bHasBET ? c.dBET : 0.0);
        EXPECT_EQ(areas.dLangmuir, c.bHasLangmuir ? c.dLangmuir : 0.0);
        // One preparation serves both types, and it also takes place when the list holds neither.
        EXPECT_EQ(sample.nPrepared, 1);
        // The BET type is asked for data set 0 of a list of one prepared
        // set; the Langmuir type calculates over that list first.
        EXPECT_EQ(pBET->nAsked, c.bBET ? 1 : 0);
        EXPECT_EQ(pBET->nCalculated, 0);
        EXPECT_EQ(pLangmuir->nCalculated, c.bLangmuir ? 1 : 0);
        EXPECT_EQ(pLangmuir->nAsked, c.bLangmuir ? 1 : 0);
        for (const auto& pRecord : {pBET, pLangmuir}) {
            // A type that was not in the list has seen no data set, so its record has nothing to
            // compare.
            if (pRecord->nAsked + pRecord->nCalculated == 0)
                continue;
            EXPECT_EQ(pRecord->nDataSets, 1);
            EXPECT_EQ(pRecord->dSampleMass, 0.25);
            EXPECT_EQ(pRecord->nPoints, 3);
        }
    }
}

TEST(SurfaceAreaSource, AFailedPreparationStillReachesTheTypesAndNoOptionsGiveNothing)
{
    auto pBET = std::make_shared<SAreaTypeRecord>();
    pBET->dArea = 200.0;
    ReportList prototypes;
    prototypes.SetOwning(1);
    prototypes.Add(new CBETTypeDouble(pBET));
    CGasAdsReportOpt options(static_cast<CCoordSubset*>(nullptr), &prototypes);
    CAreaSample sample(&options);
    // A nonzero result does not stop the calculation: the BET type is still asked, and its 200.0
    // counts.
    sample.nPrepareResult = 3;
    EXPECT_TRUE(CalculateSampleSurfaceAreas(sample).bHasBET);
    EXPECT_EQ(pBET->nAsked, 1);

    CAreaSample bare(nullptr);
    const SSampleSurfaceAreas none = CalculateSampleSurfaceAreas(bare);
    EXPECT_FALSE(none.bHasBET);
    EXPECT_FALSE(none.bHasLangmuir);
    // Without options the sample is not even prepared, so the options have to be checked first.
    EXPECT_EQ(bare.nPrepared, 0);
}

// ---- the thickness-curve text -----------------------------------------------------------------------------

namespace {

// A data set of the given rows (relative pressure, quantity) and values.
std::unique_ptr<GAD> DataSet(const std::vector<std::pair<double, double>>& rows, double mass, double conversion)
{
    auto pSet = std::make_unique<GAD>(nullptr);
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, mass);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, conversion);
    for (const auto& [p, q] : rows) {
        CPressureData row;
        // Value 0 is 760 times the relative pressure, so 0.15 gives 114. The expected lines begin
        // with 0.15, which shows that the text takes its pressure from value 1. The quantity goes
        // into value 3, and value 2 stays as constructed.
        row.GetValue(0) = p * 760.0;
        row.GetValue(1) = p;
        row.GetValue(3) = q;
        pSet->GetPoints().Append(row);
    }
    return pSet;
}

// A decimal comma, to show that the text ignores the process locale.
class CCommaPunct : public std::numpunct<char> {
protected:
    char do_decimal_point() const override { return ','; }
};

} // namespace

TEST(ThicknessCurveText, FactorOfAreaMassAndConversion)
{
    // The object is not passed to the formatter; constructing it is what selects the unit of the
    // text. The same factor gives 15.468 under this one and 1.5468 under the one in the block
    // below.
    const CSmallLengthUnit angstrom(1);
    // S = 100, m = 0.5 g, c = 0.0015468: a quantity of 50 gives 15.468 Å.
    const auto pSet = DataSet({{0.15, 50.0}}, 0.5, 0.0015468);
    const double factor = ThicknessFactor(*pSet, 100.0);
    // The factor is 0.0015468 / 50 * 10000 = 0.30936. Neighbouring doubles of this size lie about
    // 5.6e-17 apart, so the tolerance leaves room for one rounding step, and reordering the
    // arithmetic may already exceed it.
    EXPECT_NEAR(factor, 0.0015468 / (0.5 * 100.0) * 10000.0, 1e-16);
    EXPECT_NEAR(50.0 * factor, 15.468, 1e-12);
    EXPECT_EQ(FormatThicknessCurve(*pSet, 1, factor), "0.15\t15.468\r\n");
    {
        // The thickness in the user's unit.
        const CSmallLengthUnit nm(0);
        EXPECT_EQ(FormatThicknessCurve(*pSet, 1, factor), "0.15\t1.5468\r\n");
    }

    // No positive finite mass or area: no factor.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is listed because every ordered comparison with it is false, so a plain test for "zero
    // or less" would let it through. The answer is 0.0 instead of a division by zero or a negative
    // factor.
    for (double mass : {0.0, -0.5, nan})
        EXPECT_EQ(ThicknessFactor(*DataSet({}, mass, 0.0015468), 100.0), 0.0) << mass;
    for (double area : {0.0, -1.0, nan, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(ThicknessFactor(*pSet, area), 0.0) << area;
}

TEST(ThicknessCurveText, TwentyPointsGiveTwentyLinesWithSixDigitsInTheCLocale)
{
    const CSmallLengthUnit angstrom(1);
    // Pressures and quantities are paired by index, so both lists need the same length. The values
    // cover the turns of %g: 1e-5 prints with an exponent, 0.00025 without, and 3.3 * 0.30936 =
    // 1.020888 is rounded to 1.02089. The quantity 0 still gets its line.
    const std::vector<double> ps = {1e-5, 2.5e-4, 0.001, 0.005, 0.01, 0.02, 0.05, 0.075, 0.1, 0.125,
                                    0.15, 0.2,    0.25,  0.3,   0.35, 0.4,  0.5,  0.7,   0.9, 0.995};
    const std::vector<double> qs = {0.0,  0.35, 1.0,  3.3,  7.25, 12.5, 25.0, 31.0,  40.0,  44.4,
                                    50.0, 55.5, 61.0, 66.6, 72.2, 80.0, 95.0, 120.0, 150.0, 3000.0};
    std::vector<std::pair<double, double>> rows;
    for (std::size_t i = 0; i < ps.size(); ++i)
        rows.emplace_back(ps[i], qs[i]);
    const auto pSet = DataSet(rows, 0.5, 0.0015468);
    // Python: "%g\t%g\r\n" % (p, q * 0.30936) for each row.
    const std::string expected =
        "1e-05\t0\r\n0.00025\t0.108276\r\n0.001\t0.30936\r\n0.005\t1.02089\r\n0.01\t2.24286\r\n"
        "0.02\t3.867\r\n0.05\t7.734\r\n0.075\t9.59016\r\n0.1\t12.3744\r\n0.125\t13.7356\r\n"
        "0.15\t15.468\r\n0.2\t17.1695\r\n0.25\t18.871\r\n0.3\t20.6034\r\n0.35\t22.3358\r\n"
        "0.4\t24.7488\r\n0.5\t29.3892\r\n0.7\t37.1232\r\n0.9\t46.404\r\n0.995\t928.08\r\n";
    // Streams created from here on would write a comma unless given another locale. The new locale
    // owns the facet and deletes it with its last reference.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CCommaPunct));
    const std::string text = FormatThicknessCurve(*pSet, 20, ThicknessFactor(*pSet, 100.0));
    // Put back before the comparison, so that the checks and later tests do not run with the
    // comma.
    std::locale::global(previous);
    EXPECT_EQ(text, expected);
    std::size_t lines = 0;
    // Stepping over both characters of the line end keeps the search from finding the same one
    // again.
    for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2)
        ++lines;
    EXPECT_EQ(lines, 20U);
}

TEST(ThicknessCurveText, RowsBeyondTheCountAndNonFiniteValuesHaveNoLine)
{
    const CSmallLengthUnit angstrom(1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The factor is 0.001 / (1.0 * 10.0) * 10000 = 1, so each thickness in the text equals its
    // quantity.
    const auto pSet = DataSet({{0.1, 10.0}, {0.2, nan}, {0.3, 30.0}, {0.4, 40.0}}, 1.0, 0.001);
    const double factor = ThicknessFactor(*pSet, 10.0);   // 1
    // The count limits the rows looked at, not the lines written: of the first three rows the NaN
    // one is dropped, and the fourth does not take its place.
    EXPECT_EQ(FormatThicknessCurve(*pSet, 3, factor), "0.1\t10\r\n0.3\t30\r\n");
    // A count above the number of rows stops at the last row, here the fourth.
    EXPECT_EQ(FormatThicknessCurve(*pSet, 99, factor), "0.1\t10\r\n0.3\t30\r\n0.4\t40\r\n");
    EXPECT_EQ(FormatThicknessCurve(*pSet, 0, factor), "");
    // A negative count acts like zero and gives an empty text.
    EXPECT_EQ(FormatThicknessCurve(*pSet, -1, factor), "");
}
