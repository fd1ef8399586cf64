// The surface areas of a sample (what the surface-area selector offers)
// with the real BET report type in the sample's report list: the BET area
// is the one the sample's BET report calculates and prints, and the
// independent reference (bet_reference.py) agrees with it.
#include "reports/framework/SurfaceAreaSource.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <locale>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "reports/framework/GAD.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTypeData.h"
#include "reports/surface/BETReportType.h"
#include "reports/surface/SurfaceTestUtil.h"
#include "support/SurfaceAreaTestSupport.h"

using surftest::ColumnTexts;
using surftest::COptionsSample;
using surftest::Measured;
using surftest::NewBET;
using surftest::RunBETReference;
using surftest::SPoints;
using surftest::SReference;
using surftest::Steps;

namespace {

std::string AreaText(double value)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os.setf(std::ios::fixed);
    os.precision(4);
    os << value;
    return os.str();
}

struct SSampleAreaCase {
    const char* name;       // one word: the reference names its lines by it
    SPoints points;         // the sample's adsorption points
    std::size_t nFitted;    // points in the BET fit range; 0: the fit fails
};

} // namespace

TEST(SampleSurfaceAreas, TheBETAreaIsTheOneTheSamplesBETReportPrints)
{
    const std::vector<double> exactX = Steps(0.05, 0.05, 6);
    const SSampleAreaCase cases[] = {
        {"measured_MCM-41", Measured("MCM-41 N2 77K.json", false, 0.0, 1.0), 11},
        {"exact_BET_isotherm", {exactX, halden::test::ExactBETQuantities(exactX, 100.0, 100.0)}, 6},
        {"no_point_in_the_fit_range", {{0.4, 0.5, 0.6}, {120.0, 130.0, 140.0}}, 0},
    };
    std::map<std::string, SPoints> fitted;
    std::map<std::string, double> areas;
    for (const SSampleAreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        ReportList prototypes;
        prototypes.SetOwning(1);
        prototypes.Add(NewBET().release());
        COptionsSample sample(prototypes,
                              [&c](GAD& dataSet) { halden::test::FillPointSet(dataSet, c.points.x, c.points.q); });
        const SSampleSurfaceAreas got = CalculateSampleSurfaceAreas(sample);
        EXPECT_FALSE(got.bHasLangmuir);
        EXPECT_EQ(got.dLangmuir, 0.0);

        // The BET report of the sample, run over a data set it prepares.
        auto* pBET = dynamic_cast<CBETReportType*>(sample.GetReportOptions()->GetReportList().FindByCode(RC_BET));
        ASSERT_NE(pBET, nullptr);
        GADList list;
        auto* pSet = new GAD(&sample);
        ASSERT_TRUE(list.Append(pSet));
        ASSERT_EQ(sample.PrepareDataSet(*pSet), 0);
        (void)pBET->Calculate(list);
        const CBETFit& fit = pBET->Fit(0);
        if (c.nFitted == 0) {
            EXPECT_FALSE(got.bHasBET);
            EXPECT_EQ(got.dBET, 0.0);
            EXPECT_FALSE(fit.IsValid() && fit.GetSurfaceArea() > 0.0);
            continue;
        }
        EXPECT_TRUE(got.bHasBET);
        EXPECT_EQ(got.dBET, fit.GetSurfaceArea());
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"P"));
        (void)pBET->PrintReport(0, model, page, list, nullptr);
        ASSERT_GE(page.GetItemCount(), 1u);
        const std::vector<std::string> values = ColumnTexts(page.GetItem(0), 1);
        ASSERT_FALSE(values.empty());
        EXPECT_EQ(values[0].substr(0, values[0].find(' ')), AreaText(got.dBET));

        // The points the report fitted, for the reference.
        const std::vector<double>& x = fit.GetFittedPressures();
        ASSERT_EQ(x.size(), c.nFitted);
        SPoints& points = fitted[c.name];
        for (double v : x)
            for (std::size_t k = 0; k < c.points.x.size(); ++k)
                if (c.points.x[k] == v) {
                    points.x.push_back(v);
                    points.q.push_back(c.points.q[k]);
                }
        ASSERT_EQ(points.x.size(), c.nFitted);
        areas[c.name] = got.dBET;
    }
    const std::map<std::string, SReference> refs = RunBETReference(fitted);
    ASSERT_EQ(refs.size(), fitted.size());
    for (const auto& [name, area] : areas) {
        SCOPED_TRACE(name);
        EXPECT_NEAR(area, refs.at(name).area, 1e-9 * refs.at(name).area);
    }
    // The published figures of the two isotherms (m²/g).
    EXPECT_NEAR(areas.at("measured_MCM-41"), 358.718, 5e-4);
    EXPECT_NEAR(areas.at("exact_BET_isotherm"), 435.2578, 5e-5);
}
