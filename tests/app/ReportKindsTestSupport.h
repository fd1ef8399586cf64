#pragma once
// Every report kind the program registers, run as a sample's report: the
// sample shapes the report-kind tests run them on, and their fixture, which
// registers the program's report list with every option key a kind needs
// switched on.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/ReportKindCreators.h"
#include "core/OptionKeys.h"
#include "reports/framework/ReportKinds.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "reports/framework/ReportType.h"
#include "sample/ReportRunTestUtil.h"
#include "support/TestReportKinds.h"

namespace reportkinds {

using reportrun::SMeasuredPoint;

// A nitrogen isotherm of a mesoporous solid: an adsorption branch from
// 0.01 to 0.99 and a desorption branch back to 0.35.
inline std::vector<SMeasuredPoint> AdsorptionBranch()
{
    std::vector<SMeasuredPoint> points;
    for (double x : {0.01, 0.03, 0.05, 0.08, 0.11, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99})
        points.push_back({x, 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x)) * (x < 0.6 ? 1.0 : 1.0 + (x - 0.6))});
    return points;
}

inline std::vector<SMeasuredPoint> DesorptionBranch()
{
    std::vector<SMeasuredPoint> points;
    for (double x : {0.95, 0.9, 0.8, 0.7, 0.6, 0.5, 0.45, 0.4, 0.35})
        points.push_back({x, 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x)) * (1.0 + 0.9 * (1.0 - x)), false});
    return points;
}

inline std::vector<SMeasuredPoint> FullIsotherm()
{
    std::vector<SMeasuredPoint> points = AdsorptionBranch();
    for (const SMeasuredPoint& point : DesorptionBranch())
        points.push_back(point);
    return points;
}

// Points of the isotherm all outside [low, high] (relative pressures):
// below the range when there is room, else above it; empty when the range
// leaves no room on either side.
inline std::vector<SMeasuredPoint> OutsideRange(double low, double high)
{
    std::vector<SMeasuredPoint> points;
    if (low > 0.011) {
        for (int i = 1; i <= 5; ++i) {
            const double x = low * (0.1 + 0.15 * i);
            points.push_back({x, 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x))});
        }
    } else if (high < 0.985) {
        for (int i = 1; i <= 5; ++i) {
            const double x = high + (0.99 - high) * 0.2 * i;
            points.push_back({x, 40.0 * 100.0 * x / ((1.0 - x) * (1.0 + 99.0 * x))});
        }
    }
    return points;
}

// The program's registered report list, every kind offered: the option
// keys the kinds need are on while the test runs. A derived fixture may
// move the test's folder (m_Folder) in UseFolder before the report types
// are registered there.
class CReportKindsTest : public reportrun::CReportRunTest {
protected:
    void SetUp() override
    {
        reportrun::CReportRunTest::SetUp();
        UseFolder();
        m_pKept = std::make_unique<halden::test::CReportCreatorsKept>();
        RegisterReportKindCreators();
        for (const SReportKindInfo& kind : GetReportKinds())
            if (kind.nOptionKey != 0 && !IsOptionKeyOn(kind.nOptionKey)) {
                SetOptionKey(kind.nOptionKey);
                m_aKeys.push_back(kind.nOptionKey);
            }
        CFileSpec folder;
        folder.SetDirectoryPath(CStr::FromUtf8(m_Folder.string() + "/"));
        ASSERT_TRUE(RegisterReportTypes(*m_pFiles, m_pManager.get(), folder));
    }
    void TearDown() override
    {
        for (int key : m_aKeys)
            ClearOptionKey(key);
        m_pKept.reset();
        reportrun::CReportRunTest::TearDown();
    }
    virtual void UseFolder() {}

    // The codes of the registered list, in its order.
    std::vector<WORD> RegisteredCodes()
    {
        std::vector<WORD> codes;
        auto sample = Open("list.SMP");
        const CReportListBase& list = sample->GetReportOptions()->GetReportList();
        for (WORD i = 0; i < list.GetCount(); ++i)
            codes.push_back(list.GetAt(i)->GetReportCode());
        return codes;
    }

    // The pressure range of a kind as a new sample has it.
    std::pair<double, double> RangeOf(WORD code)
    {
        auto sample = Open("range.SMP");
        auto* pType = dynamic_cast<CReportType*>(sample->GetReportOptions()->GetReportList().FindByCode(code));
        if (pType == nullptr)
            return {0.0, 1.0};
        return {pType->GetPressureRange().GetLow(), pType->GetPressureRange().GetHigh()};
    }

    // A saved sample with the points and mass, the kind (and the summary,
    // when asked, which borrows the other kinds' results) its only
    // selected reports.
    std::unique_ptr<CGasAdsSample> SampleFor(const std::string& name, WORD code,
                                             const std::vector<SMeasuredPoint>& points, double mass,
                                             bool bWithSummary = false)
    {
        auto sample = Open(name);
        EXPECT_TRUE(sample->IsValid());
        FillMeasured(*sample, points, mass);
        CGasAdsReportOpt* pOptions = sample->GetReportOptions();
        while (pOptions->GetSelectedCount() > 0)
            pOptions->DeselectReport(pOptions->GetSelectedCode(0));
        pOptions->SelectReport(code);
        if (bWithSummary)
            pOptions->SelectReport(RC_SUMMARY);
        EXPECT_NE(sample->SaveToFile(CFileSpec()), 0);
        return sample;
    }

    std::unique_ptr<halden::test::CReportCreatorsKept> m_pKept;
    std::vector<int> m_aKeys;
};

} // namespace reportkinds
