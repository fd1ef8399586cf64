// The script input taken from a report run's data set: the point table's
// relative and absolute pressures and quantities, the branch counts, the
// exclusions for the user-defined report, the data-set values and the
// imported pore-size sets of the sample's report options.
#include <gtest/gtest.h>

#include "analysiscond/PressureTable.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/ReportOptions.h"
#include "support/TestReportType.h"
#include "udr/GasAdsPyScript.h"

using halden::test::CTestReportType;
using halden::test::STestReportTypeConfig;

namespace {

// A sample whose report options hold the user-defined kind (124) and the
// BET kind (103); the test fills its points.
class CScriptSample : public IReportSample, public IScriptSampleValues {
public:
    CScriptSample() : m_Options(static_cast<CCoordSubset*>(nullptr), &Prototypes()), m_Collected(&m_Options.GetReportList())
    {
        m_Options.SetReportSample(this);
    }
    CReportOptionsBase* GetReportOptions() override { return &m_Options; }
    CFileSpec GetSampleFileSpec() const override { return CFileSpec(CStr(u"/data/s.SMP")); }
    CPressureTableBase* GetCollectedPoints() override { return &m_Collected; }
    WORD PrepareDataSet(GAD& dataSet) override
    {
        dataSet.CopyPoints(m_Collected);
        dataSet.SetBranchCount(0, m_nAdsorption);
        dataSet.SetBranchCount(1, m_nDesorption);
        dataSet.SetProperty(GAD::PROP_SAMPLE_MASS, m_dMass);
        dataSet.SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.35);
        dataSet.SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
        return 0;
    }
    CStr GetSampleDescription() const override { return CStr(u"Alumina"); }
    double GetSampleMass() const override { return m_dMass; }
    double GetSampleDensity() const override { return 3.95; }
    double GetMolecularWeight() const override { return 28.0134; }
    double GetWarmFreeSpace() const override { return 21.5; }
    double GetColdFreeSpace() const override { return 60.25; }

    void AddRow(double p, double q) { m_Collected.Append(CPressureData(760.0 * p, p, q, 0.0, 0)); }

    static const ReportList& Prototypes()
    {
        static const ReportList* s_pList = [] {
            auto* pList = new ReportList();
            pList->SetOwning(1);
            STestReportTypeConfig udr;
            udr.nCode = 124;
            udr.nDataId = 339;
            pList->Add(new CTestReportType(udr));
            STestReportTypeConfig bet;
            bet.nCode = 103;
            bet.nDataId = 311;
            pList->Add(new CTestReportType(bet));
            return pList;
        }();
        return *s_pList;
    }

    CGasAdsReportOpt m_Options;
    CPressureTable m_Collected;
    WORD m_nAdsorption = 0;
    WORD m_nDesorption = 0;
    double m_dMass = 0.0;
};

TEST(ScriptInputDataSet, PointsValuesExclusionsAndImports)
{
    CScriptSample sample;
    // Adsorption 0.1, 0.3, 0.5, 0.9; desorption 0.9 (shared), 0.6, 0.2.
    for (double p : {0.1, 0.3, 0.5, 0.9, 0.6, 0.2})
        sample.AddRow(p, 100.0 * p);
    sample.m_nAdsorption = 4;
    sample.m_nDesorption = 3;
    sample.m_dMass = 0.5;
    sample.m_Options.GetImportedPoreData().Append(CImportedPoreDataSet(CStr(u"Hg"), {3000, 300}, {0.1, 0.2}));
    GADList dataSets;
    auto* pSet = new GAD(&sample);
    sample.PrepareDataSet(*pSet);
    dataSets.Append(pSet);
    // The second adsorption point is left out of user-defined reports.
    ShortArray flags(4);
    flags[0] = 0;
    flags[1] = 1;
    flags[2] = 0;
    flags[3] = 0;
    pSet->SetPointFlags(true, 124, flags);

    auto results = std::make_shared<UDRResults>();
    const CPressureRange range(0.1, 0.6, 1);
    CGasAdsPyScript job(results, CStr(), {{103, CStr(u"bet")}}, range, dataSets, 1, CStr());
    ASSERT_EQ(job.GetData().size(), 1u);
    const auto& data = *job.GetData()[0];
    EXPECT_EQ(data.relative, (std::vector<double>{0.1, 0.5, 0.6, 0.2}));
    EXPECT_EQ(data.absolute, (std::vector<double>{76.0, 380.0, 456.0, 152.0}));
    EXPECT_EQ(data.quantities, (std::vector<double>{20.0, 100.0, 120.0, 40.0}));
    EXPECT_EQ(data.adsorptionCount, 2);
    EXPECT_EQ(data.numbers.at(u"sample mass"), 0.5);
    EXPECT_EQ(data.numbers.at(u"analysis temperature"), 77.35);
    EXPECT_EQ(data.numbers.at(u"molecular csa"), 0.162);
    EXPECT_EQ(data.numbers.at(u"cold freespace"), 60.25);
    EXPECT_EQ(data.numbers.size() + data.texts.size(), 11u);
    EXPECT_EQ(data.texts.at(u"sample description"), CStr(u"Alumina"));
    EXPECT_EQ(data.texts.at(u"analysis gas"), CStr(u"N2"));
    // The keyword's record is named after it; the test type has no results.
    ASSERT_EQ(job.GetResults().size(), 1u);
    ASSERT_EQ(job.GetResults()[0].size(), 1u);
    EXPECT_EQ(job.GetResults()[0][0]->name, CStr(u"bet"));
    EXPECT_TRUE(job.GetResults()[0][0]->values.empty());
    // Over the whole range the shared turning point comes once, counted
    // with the adsorption branch.
    CGasAdsPyScript all(results, CStr(), {}, CPressureRange(0.0, 1.0, 1), dataSets, 1, CStr());
    EXPECT_EQ(all.GetData()[0]->relative, (std::vector<double>{0.1, 0.5, 0.9, 0.6, 0.2}));
    EXPECT_EQ(all.GetData()[0]->adsorptionCount, 3);
    ASSERT_EQ(job.GetImports().size(), 1u);
    EXPECT_EQ(job.GetImports()[0]->name, CStr(u"Hg"));
    EXPECT_EQ(job.GetImports()[0]->x, (std::vector<double>{3000, 300}));
    EXPECT_EQ(job.GetImports()[0]->y, (std::vector<double>{0.1, 0.2}));
}

} // namespace
