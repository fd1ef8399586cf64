#pragma once
// Helpers of the report-run tests: samples with measured points, report
// types that remember what the run gave them, and a fixture that registers
// a list of them as the program's report list for samples.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collecteddata/GasAdsCollectedData.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/MassSpecTable.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/model/ReportModel.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleFileTestUtil.h"
#include "storage/FileSubsystem.h"
#include "support/TestReportType.h"
#include "sample/NitrogenSampleSetup.h"

namespace reportrun {

// What a report type saw of the data sets when it calculated.
struct SSeenDataSet {
    std::array<double, GAD::kPropertyCount> properties{};
    std::vector<std::pair<double, double>> points;   // (relative pressure, quantity per gram)
};

// A test report type that records the data sets of its last calculation.
class CRecordingType : public halden::test::CTestReportType {
public:
    explicit CRecordingType(halden::test::STestReportTypeConfig config) : CTestReportType(std::move(config)) {}
    CRecordingType(const CRecordingType& other, CCoordSubset* pOwner) : CTestReportType(other, pOwner) {}
    std::unique_ptr<CReportTypeBase> Clone(CCoordSubset* pOwner) const override
    {
        return std::make_unique<CRecordingType>(*this, pOwner);
    }
    WORD DoPlotReport(GADList& dataSets, int nCount) override
    {
        ++m_nCalculations;
        m_Seen.clear();
        m_nDataSets = dataSets.GetCount();
        for (WORD i = 0; i < dataSets.GetCount(); ++i) {
            SSeenDataSet seen;
            const GAD* pSet = dataSets.GetAt(i);
            for (int p = 0; p < GAD::kPropertyCount; ++p)
                seen.properties[static_cast<std::size_t>(p)] = pSet->GetProperty(p);
            GAD::PointTable points;
            pSet->SelectPoints(points, 1, GetReportCode(), AllPointsPressureRange(), GAD::BRANCH_BOTH, false);
            for (const CZVPoint& point : points)
                seen.points.emplace_back(point.x, point.y);
            m_Seen.push_back(std::move(seen));
        }
        return CTestReportType::DoPlotReport(dataSets, nCount);
    }
    int m_nCalculations = 0;
    int m_nDataSets = -1;
    std::vector<SSeenDataSet> m_Seen;
};

inline halden::test::STestReportTypeConfig TypeConfig(WORD code, WORD dataId, UINT titleId, int subReports,
                                                      WORD calculated = 1)
{
    halden::test::STestReportTypeConfig config;
    config.nCode = code;
    config.nDataId = dataId;
    config.nTitleId = titleId;
    config.nSubReports = subReports;
    config.nCalculateResult = calculated;
    return config;
}

struct SMeasuredPoint {
    double relative;
    double quantityPerGram;
    bool bAdsorption = true;
};

class CReportRunTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        m_pFiles = std::make_unique<CFileSubsystem>(CStr(u"HALDEN-1"));
    }
    void TearDown() override
    {
        // The program's gas table lives on the subsystem's file manager.
        CMassSpecTable::ReleaseTable();
        m_pFiles.reset();
        smpfile::CSampleFileTest::TearDown();
    }
    // Registers the types as the sample's report list (owned by the list).
    void RegisterTypes(const std::vector<halden::test::STestReportTypeConfig>& configs)
    {
        auto* pList = new ReportList();
        pList->SetOwning(1);
        for (const auto& config : configs)
            pList->Add(new CRecordingType(config));
        ASSERT_TRUE(m_pFiles->RegisterFileTypeData(CCoordSubset::CODE_SAMPLE, pList));
    }
    // A saved sample, status 1, N2 at 77.35 K with Po 760 mmHg, its points
    // entered through the collected data's setters with the amounts that
    // give the quantities per gram asked for.
    void MakeMeasured(const std::string& name, const std::vector<SMeasuredPoint>& points, double mass = 0.5,
                      const std::vector<WORD>& selected = {})
    {
        auto sample = Open(name);
        ASSERT_TRUE(sample->IsValid());
        FillMeasured(*sample, points, mass);
        for (WORD code : selected)
            sample->GetReportOptions()->SelectReport(code);
        ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    }
    static void FillMeasured(CGasAdsSample& sample, const std::vector<SMeasuredPoint>& points, double mass)
    {
        halden::test::SetNitrogenAt77K(sample, mass, 760.0);
        CGasAdsCollectedData& data = *sample.GetGasAdsCollectedData();
        WORD i = 0;
        WORD adsorption = 0;
        for (const SMeasuredPoint& point : points) {
            const double absolute = point.relative * 760.0;
            data.SetPoint(i, absolute, data.QuantityToAmount(point.quantityPerGram, absolute), 0,
                          point.bAdsorption ? 1 : 0);
            ++i;
            if (point.bAdsorption)
                adsorption = i;
        }
        data.GetPressTable().SetAdsorptionCount(adsorption);
        sample.SetStatus(CSampleBase::STATUS_COMPLETE);
    }
    // A few points of a smooth isotherm.
    static std::vector<SMeasuredPoint> SomePoints(int n = 6)
    {
        std::vector<SMeasuredPoint> points;
        for (int i = 0; i < n; ++i)
            points.push_back({0.05 + 0.1 * i, 20.0 + 15.0 * i});
        return points;
    }
    std::unique_ptr<CFileSubsystem> m_pFiles;
};

inline std::vector<std::string> PageTitles(const CReportModel& model)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < model.GetPageCount(); ++i)
        titles.push_back(model.GetPage(i)->GetTitle().ToUtf8());
    return titles;
}

} // namespace reportrun
