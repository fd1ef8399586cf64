// The BET calculation pass over data sets made from measured points: the
// fit of the sample, the messages of short and uncovered interpolation
// tables, and the heads that each run's error page shows once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/surface/BETReportType.h"
#include "support/TestSupport.h"

namespace {

// A data set of the adsorption branch of the MCM-41 N2 77 K isotherm in
// stored units, sample mass 1 g, sigma 0.162 nm².
GAD* MeasuredSet()
{
    auto* pSet = new GAD(nullptr);
    WORD n = 0;
    for (const auto& point : halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json")) {
        if (point.bDes)
            continue;
        pSet->GetPoints().Append(CPressureData(point.p * 760.0, point.p, point.q * 22.414, 0.0, 0));
        ++n;
    }
    pSet->SetBranchCount(0, n);
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    return pSet;
}

std::unique_ptr<CBETReportType> NewFittedBET()
{
    auto type = std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
    type->SetFitRange(0.05, 0.20);
    return type;
}

std::size_t Count(const std::vector<CStr>& errors, const CStr& text)
{
    return static_cast<std::size_t>(std::count(errors.begin(), errors.end(), text));
}

TEST(BETPass, SampleFitComesFromItsMeasuredPoints)
{
    auto type = NewFittedBET();
    GADList list;
    ASSERT_TRUE(list.Append(MeasuredSet()));
    ASSERT_EQ(type->Calculate(list), 1);
    const CBETFit& fit = type->Fit(0);
    EXPECT_EQ(fit.GetFittedPressures().size(), 8u);
    EXPECT_NEAR(fit.GetSurfaceArea(), 361.731, 5e-4);
    EXPECT_NEAR(fit.GetC(), 111.281, 5e-4);
    EXPECT_EQ(Count(type->GetErrorList().GetErrors(), CStr(6612u)), 1u);
    std::vector<double> values;
    type->GetResultValues(values, 0);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], fit.GetSurfaceArea());
}

// The analyzer sends pressures in single precision: a point measured at the
// target 0.30 arrives as 0.300000020 (float 0.3 times 760 mmHg, over
// 760 mmHg) and still lies on the range's upper end; a point one part in a
// million past it does not.
TEST(BETPass, APointAtTheRangeEndInSinglePrecisionIsFitted)
{
    const float target = 0.3F;
    const double sent = static_cast<double>(target * 760.0F) / 760.0;
    ASSERT_GT(sent, 0.3);
    EXPECT_NEAR(sent, 0.300000020, 1e-9);
    struct Case {
        double dLast;
        std::size_t nFitted;
    };
    for (const Case& c : {Case{sent, 6u}, Case{0.3, 6u}, Case{0.3000003, 5u}}) {
        auto type = std::make_unique<CBETReportType>(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET));
        type->SetFitRange(0.05, 0.30);
        auto* pSet = new GAD(nullptr);
        const double xs[] = {0.05, 0.10, 0.15, 0.20, 0.25, c.dLast};
        for (double x : xs)
            pSet->GetPoints().Append(CPressureData(x * 760.0, x, 60.0 + 100.0 * x, 0.0, 0));
        pSet->SetBranchCount(0, 6);
        pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
        pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
        GADList list;
        ASSERT_TRUE(list.Append(pSet));
        ASSERT_EQ(type->Calculate(list), 1);
        EXPECT_EQ(type->Fit(0).GetFittedPressures().size(), c.nFitted) << c.dLast;
    }
}

TEST(BETPass, ShortInterpolationTableFailsTheSample)
{
    auto type = NewFittedBET();
    type->SetInterpolationFlag(1);
    type->GetReportPressures().RemoveAll();
    for (double p : {0.3, 0.2, 0.25})
        type->GetReportPressures().Append(CPressureData(0.0, p, 0.0, 0.0, 0));
    GADList list;
    ASSERT_TRUE(list.Append(MeasuredSet()));
    EXPECT_EQ(type->Calculate(list), 0);
    const std::vector<CStr>& errors = type->GetErrorList().GetErrors();
    const auto shortTable = std::find(errors.begin(), errors.end(), CStr(CBETReportType::kShortTable));
    ASSERT_NE(shortTable, errors.end());
    ASSERT_NE(shortTable + 1, errors.end());
    EXPECT_EQ(*(shortTable + 1), CStr(CBETReportType::kTooFewPoints));
    EXPECT_EQ(type->GetFailureFlag(), 1);
    EXPECT_EQ(type->GetSubReportCount(), 3);
    EXPECT_EQ(type->GetSubReportTitle(0), CStr::Concat(CStr(7525u), CStr(kErrorPageNameId)));
}

TEST(BETPass, UncoveredTableClearsTheFit)
{
    auto type = NewFittedBET();
    GADList list;
    ASSERT_TRUE(list.Append(MeasuredSet()));
    ASSERT_EQ(type->Calculate(list), 1);
    type->SetInterpolationFlag(1);
    type->GetReportPressures().RemoveAll();
    const double first = list.GetAt(0)->GetPoints().GetRow(0).GetValue(1);
    for (double p : {first, 0.1, 0.2, 0.3})
        type->GetReportPressures().Append(CPressureData(0.0, p, 0.0, 0.0, 0));
    EXPECT_EQ(type->Calculate(list), 0);
    EXPECT_GE(Count(type->GetErrorList().GetErrors(), CStr(6200u)), 1u);
    EXPECT_FALSE(type->Fit(0).IsValid());
    EXPECT_TRUE(type->Fit(0).GetPressures().empty());
}

TEST(BETPass, HeadsAreAddedOncePerRun)
{
    auto type = NewFittedBET();
    type->SetOption(CBETReportType::OPT_BET_OVERLAYS, 1);
    GADList list;
    ASSERT_TRUE(list.Append(MeasuredSet()));
    ASSERT_TRUE(list.Append(MeasuredSet()));
    ASSERT_EQ(type->Calculate(list), 1);
    const std::vector<CStr> first = type->GetErrorList().GetErrors();
    EXPECT_EQ(Count(first, CStr(6612u)), 1u);
    EXPECT_EQ(Count(first, CStr(6610u)), 1u);
    EXPECT_EQ(Count(first, CStr(6607u)), 1u);
    EXPECT_EQ(Count(first, CStr::Concat(CStr(6606u), CFileSpec().GetCompactPath(54))), 1u);
    // A second pass on the same list adds nothing.
    ASSERT_EQ(type->DoPlotReport(list, 2), 1);
    EXPECT_EQ(type->GetErrorList().GetErrors(), first);
    // A new run empties the list: its page shows the heads again.
    ASSERT_EQ(type->Calculate(list), 1);
    EXPECT_EQ(type->GetErrorList().GetErrors(), first);
    EXPECT_EQ(type->GetSubReportCount(), 2);
    EXPECT_EQ(type->GetFailureMark(1), 0);
}

} // namespace
