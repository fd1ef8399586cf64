// A whole run against the demonstration analyzer in the same process: the
// program's device channel and status source on one end of a reliable
// in-memory link, the simulated analyzer on the other, polled tick by tick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisRun.h"
#include "analysis/ParameterBlock.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "gas/MassSpecTable.h"
#include "instrument/DeviceHalden.h"
#include "instrument/InstConfigHalden.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleFileTestUtil.h"
#include "sim/SimulateOper.h"
#include "status/StatusSrc.h"
#include "support/TestSupport.h"

namespace {

class DemoAnalyzerRunTest;

// The run with the demonstration analyzer as its far end.
class CDemoLink : public IAnalysisRunLink, public CDeviceHaldenNotify, public CStatusSnk {
public:
    CDemoLink(CDeviceHalden& device, CStatusSrc& source, CSimulateOper& sim)
        : CStatusSnk(&source), m_Device(device), m_Source(source), m_Sim(sim)
    {
    }

    // ---- IAnalysisRunLink -------------------------------------------------------------
    bool SendBlock(const BYTE* pBlock) override { return m_Device.SendAnalysisBlock(pBlock, this); }
    bool RequestData(BYTE nRequest, int nPort, WORD nIndex) override
    {
        m_Log.push_back(nRequest);
        switch (nRequest) {
        case 17: return m_Source.RequestFreeSpace(nPort, this);
        case 18: return m_Source.RequestSatPressure(nPort, this);
        case 19: return m_Source.RequestSatPressureTable(nPort, this);
        case 20: return m_Source.RequestSatPressureEntry(nPort, nIndex, this);
        case 21: return m_Source.RequestPoints(nPort, this);
        case 22: return m_Source.RequestPoint(nPort, nIndex, this);
        default: return false;
        }
    }
    bool SendPortCommand(BYTE, WORD) override { return true; }
    // The script's first record starts the ports.
    bool SendStartScript(WORD nMask) override
    {
        m_Sim.StartAnalysis(nMask);
        return true;
    }
    void FinishScript() override { m_Log.push_back(10); }
    bool IsDemo() const override { return true; }

    // ---- device channel: reply 102 and the polls -------------------------------------------
    void OnAnalysisBlockAccepted(int nPort) override { m_pRun->OnBlockAccepted(nPort); }
    void OnStatus(const BYTE* p, DWORD n) override
    {
        if (n >= 516)
            m_Source.UpdatePortStatus(p + 320);
    }

    // ---- status source ------------------------------------------------------------------------
    void OnActiveFlags(BYTE a, BYTE b, BYTE c) override { m_pRun->OnActiveFlags(a, b, c); }
    void OnHeldFlags(BYTE a, BYTE b, BYTE c) override { m_pRun->OnHeldFlags(a, b, c); }
    void OnFreeSpaceAvailable(int p, WORD a, WORD b) override { m_pRun->OnFreeSpaceAvailable(p, a, b); }
    void OnSatPressureAvailable(int p, BYTE a, BYTE b, WORD c) override { m_pRun->OnSatPressureAvailable(p, a, b, c); }
    void OnPointsAvailable(int p, WORD a, WORD b) override { m_pRun->OnPointsAvailable(p, a, b); }
    void OnFreeSpaceReply(const BYTE* p, DWORD n) override { m_pRun->OnFreeSpaceReply(p, n); }
    void OnSatPressureReply(const BYTE* p, DWORD n) override { m_pRun->OnSatPressureReply(p, n); }
    void OnSatPressureTableReply(const BYTE* p, DWORD n) override { m_pRun->OnSatPressureTableReply(p, n); }
    void OnSatPressureEntryReply(const BYTE* p, DWORD n) override { m_pRun->OnSatPressureEntryReply(p, n); }
    void OnPointsReply(const BYTE* p, DWORD n) override { m_pRun->OnPointsReply(p, n); }
    void OnPointReply(const BYTE* p, DWORD n) override { m_pRun->OnPointReply(p, n); }

    // What port 0's record says, as the status items bring it.
    void OnPortState(int nPort, BYTE nRunCode, bool, DWORD nRunValue) override
    {
        if (nPort == 0) {
            m_nRunCode = nRunCode;
            m_nRunValue = nRunValue;
        }
    }
    void OnPortProgress(int nPort, BYTE nInProgress, WORD nCount, WORD nTotal) override
    {
        if (nPort == 0) {
            m_nInProgress = nInProgress;
            m_nCount = nCount;
            m_nTotal = nTotal;
        }
    }

    void OnPortPressures(int nPort, BYTE, float pressure, float) override
    {
        if (nPort == 0)
            m_Pressure = pressure;
    }
    // Port 0's quantity items with the pressure reported beside each.
    void OnPortQuantity(int nPort, BYTE nValid, float quantity) override
    {
        if (nPort == 0 && nValid != 0)
            m_Quantities.emplace_back(m_Pressure, quantity);
    }

    CAnalysisRun* m_pRun = nullptr;
    std::vector<int> m_Log;   // requests, and 10 for the finish message
    float m_Pressure = 0.0F;
    std::vector<std::pair<float, float>> m_Quantities;
    BYTE m_nRunCode = 0;
    DWORD m_nRunValue = 0;
    BYTE m_nInProgress = 0;
    WORD m_nCount = 0;
    WORD m_nTotal = 0;

private:
    CDeviceHalden& m_Device;
    CStatusSrc& m_Source;
    CSimulateOper& m_Sim;
};

class CDemoRun : public CAnalysisRun {
public:
    CDemoRun(IAnalysisRunLink& link, const CInstConfigHalden& config) : CAnalysisRun(link), m_Config(config) {}
    void BuildBlock(int nPort, BYTE* pBlock) override
    {
        NParameterBlock::Build(nPort, GetPortSample(nPort), m_Config, {}, {}, pBlock);
    }

private:
    const CInstConfigHalden& m_Config;
};

class DemoAnalyzerRunTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        medium.SetReliable(true);
        link.m_pRun = &run;
    }
    void TearDown() override
    {
        link.CStatusSnk::Detach();
        for (int i = 0; i < CAnalysisRun::kPorts; ++i)
            run.SetPortSample(i, nullptr);
        CMassSpecTable::ReleaseTable();
        smpfile::CSampleFileTest::TearDown();
    }
    // A sample on port 0 whose analysis measures the targets with the
    // free space measured by the analyzer.
    std::shared_ptr<CGasAdsSample> RunSample(const std::string& name, const std::vector<double>& targets)
    {
        std::shared_ptr<CGasAdsSample> sample = Open(name);
        EXPECT_TRUE(sample->IsValid());
        CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
        cond.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_TABLE);
        cond.GetFreespace().m_eType = FREESPACE_MEASURED;
        cond.GetPressureTable().RemoveAll();
        for (double t : targets)
            cond.GetPressureTable().Append(CPressureData(t * 760.0, t, 0.0, 0.0, 0));
        sample->SetStatus(CAnalysisRun::SAMPLE_BEING_ANALYSED);
        return sample;
    }
    // Starts the run and polls the analyzer until port 0 has stopped and
    // every piece of data is fetched.
    void RunToTheEnd()
    {
        link.CStatusSnk::Attach();
        run.SendBlocks();
        Settle();
        EXPECT_TRUE(run.IsScriptSent());
        bool bWasActive = false;
        for (int nTick = 0; nTick < 400; ++nTick) {
            Poll();
            const bool bActive = sim.GetStatusBlock()[324 + 2] != 0;
            bWasActive = bWasActive || bActive;
            if (bWasActive && !bActive && run.GetPortState(0) == CAnalysisRun::STATE_RUNNING)
                run.OnScriptState(3);   // the script finished with the port
            if (run.GetPortState(0) == CAnalysisRun::STATE_STOPPED && !run.IsBusy() && run.GetQueue().empty())
                break;
        }
        ASSERT_EQ(CAnalysisRun::STATE_STOPPED, run.GetPortState(0));
        Settle();
    }

    void Settle() { medium.Run([] { return false; }, 100, 5000); }
    void Poll()
    {
        ASSERT_TRUE(device.RequestStatus(&link));
        Settle();
    }

    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink program{&medium.End(0)};
    CCommDataLink analyzer{&medium.End(1)};
    CDeviceHalden device{&program, nullptr};
    CSimulateOper sim{&analyzer};
    CStatusSrc source{&device, nullptr, nullptr};
    CInstConfigHalden config{1};
    CDemoLink link{device, source, sim};
    CDemoRun run{link, config};
};

TEST_F(DemoAnalyzerRunTest, AThreeTargetRunReachesTheCollectedData)
{
    std::shared_ptr<CGasAdsSample> sample = RunSample("demo.SMP", {0.1, 0.2, 0.3});
    run.SetPortSample(0, sample);
    RunToTheEnd();

    const CGasAdsCollectedData& data = *sample->GetGasAdsCollectedData();
    ASSERT_EQ(3, data.GetRowCount());
    for (WORD k = 0; k < 3; ++k) {
        const float p = 0.1F * static_cast<float>(k + 1) * 760.0F;
        EXPECT_EQ(static_cast<double>(p), data.GetPressTable().m_Table.GetRow(k).GetValue(0)) << k;
        EXPECT_EQ(static_cast<double>(p / 10.0F), data.GetPressTable().m_Table.GetRow(k).GetValue(2)) << k;
    }
    EXPECT_FLOAT_EQ(11.1234F, static_cast<float>(data.GetFreespace().m_MeasuredWarm.GetValue()));
    EXPECT_FLOAT_EQ(28.1234F, static_cast<float>(data.GetFreespace().m_MeasuredCold.GetValue()));
    // The finish message follows the last fetch.
    ASSERT_FALSE(link.m_Log.empty());
    EXPECT_EQ(10, link.m_Log.back());
    EXPECT_NE(10, link.m_Log.front());

    run.OnScriptState(0);
    EXPECT_EQ(CAnalysisRun::STATE_FINISHED, run.GetPortState(0));
    EXPECT_EQ(CAnalysisRun::SAMPLE_ANALYSED, sample->GetStatus());
}

// The reduced isotherm of a 0.5 g sample: each point the analyzer recorded
// less the gas in the measured free space, per gram, and the free space the
// sample keeps (less its port's volume beyond the standard port), against
// numpy's computation from what the simulated analyzer reports.
TEST_F(DemoAnalyzerRunTest, TheIsothermIsTheRecordedAmountLessTheFreeSpaceGasPerGram)
{
    const std::vector<double> targets = {0.05, 0.075, 0.1, 0.15, 0.2, 0.25, 0.3};
    std::shared_ptr<CGasAdsSample> sample = RunSample("mass.SMP", targets);
    CGasAdsSmpInfo& info = *sample->GetGasAdsSmpInfo();
    info.GetSampleMassBlock().SetMass(DSampleMass(0.5));
    CGasAdsCollectedData& data = *sample->GetGasAdsCollectedData();
    ASSERT_TRUE(data.HasCapability(1037)) << "the sample keeps no port volume";
    ASSERT_FALSE(data.HasCapability(1032));
    ASSERT_TRUE(data.GetFreespace().UsesNonIdealityFactor());
    // What the run does when it prepares a port: the port's calibrated
    // volume, 0.16 cm³ more than the standard port's.
    const double portVolume = 2.93;
    const CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
    data.SetAnalysisConditions(cond.GetPoAndT(), cond.GetFreespace(),
                               cond.GetAdsorptiveData().GetNonIdealityFactor(), DPortVolume(portVolume));
    run.SetPortSample(0, sample);
    RunToTheEnd();

    ASSERT_EQ(targets.size(), data.GetRowCount());
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::string script =
        std::string(source != nullptr ? source : "tests") + "/analysis/demo_isotherm_reference.py";
    std::vector<std::string> argv = {script, "0", "0.5"};
    for (double value : {data.GetAnalysisTemperature(), data.GetNonIdealityFactor(), data.GetEffectiveFreeSpaceFactor(),
                         data.GetEffectiveNonIdealityCorrection(), portVolume}) {
        std::ostringstream os;
        os.precision(17);
        os << value;
        argv.push_back(os.str());
    }
    for (double t : targets) {
        std::ostringstream os;
        os.precision(17);
        os << static_cast<float>(t);
        argv.push_back(os.str());
    }
    int status = -1;
    const std::string text = halden::test::RunPythonScript(argv, &status);
    ASSERT_EQ(0, status) << text;
    std::istringstream numpy(text);
    double warm = 0.0;
    double cold = 0.0;
    numpy >> warm >> cold;
    ASSERT_FALSE(numpy.fail()) << text;
    EXPECT_NEAR(warm, data.GetFreespace().m_MeasuredWarm.GetValue(), 1e-12);
    EXPECT_NEAR(cold, data.GetFreespace().m_MeasuredCold.GetValue(), 1e-12);
    EXPECT_NEAR(11.1234 - 0.16, warm, 1e-6);
    EXPECT_NEAR(28.1234 - 0.16, cold, 1e-6);

    const CPressureTable& table = data.GetPressTable().m_Table;
    for (WORD k = 0; k < targets.size(); ++k) {
        double p = 0.0;
        double q = 0.0;
        numpy >> p >> q;
        ASSERT_FALSE(numpy.fail()) << text;
        EXPECT_EQ(p, table.GetRow(k).GetValue(0)) << k;
        // The run keeps each point's quantity per gram.
        EXPECT_NEAR(q, table.GetRow(k).GetValue(3), 1e-12 * std::fabs(q)) << k;
    }
    // A report prepares the same quantities, whole sample (per gram times
    // the mass).
    CPressureTable copy = table;
    ASSERT_TRUE(data.ComputeQuantities(-1, copy));
    for (WORD k = 0; k < targets.size(); ++k)
        EXPECT_NEAR(table.GetRow(k).GetValue(3) * 0.5, copy.GetRow(k).GetValue(3), 1e-12) << k;
}

// The analyzer's quantity item of each point, as the status source hands it
// to the status views, is per gram of the sample whose mass the program puts
// in the port's parameter block: for a 0.25 g sample the demonstration's
// amount 0.075 cm³ STP per mmHg over 0.25 g.
TEST_F(DemoAnalyzerRunTest, TheStatusQuantityIsPerGramOfTheSampleInTheBlock)
{
    const std::vector<double> targets = {0.1, 0.2, 0.3};
    std::shared_ptr<CGasAdsSample> sample = RunSample("quarter.SMP", targets);
    sample->GetGasAdsSmpInfo()->GetSampleMassBlock().SetMass(DSampleMass(0.25));
    run.SetPortSample(0, sample);
    RunToTheEnd();
    std::vector<std::pair<float, float>> points;
    for (const auto& item : link.m_Quantities)
        if (points.empty() || points.back() != item)
            points.push_back(item);
    ASSERT_EQ(targets.size(), points.size());
    for (std::size_t k = 0; k < targets.size(); ++k) {
        SCOPED_TRACE(k);
        const double p = static_cast<float>(targets[k]) * 760.0;
        EXPECT_NEAR(p, points[k].first, 1e-4);
        EXPECT_NEAR(0.075 * p / 0.25, points[k].second, 1e-5 * p);
    }
}

// What the status source tells of port 0 in each phase of the simulated
// run: the run code (which the status views turn into the phase shown) is 0
// through the free space and the saturation pressure, 2 while the points are
// taken and 3 while the run finishes; the run value is the progress in
// percent; the point count shows while the port is active.
TEST_F(DemoAnalyzerRunTest, TheStatusItemsFollowTheAnalyzersPhases)
{
    run.SetPortSample(0, RunSample("status.SMP", {0.1, 0.2, 0.3, 0.4}));
    link.CStatusSnk::Attach();
    run.SendBlocks();
    Settle();
    ASSERT_TRUE(run.IsScriptSent());

    struct SShown {
        int nPhase;
        BYTE nRunCode;
        DWORD nRunValue;
        BYTE nInProgress;
        WORD nCount;
        bool operator==(const SShown& o) const
        {
            return nPhase == o.nPhase && nRunCode == o.nRunCode && nRunValue == o.nRunValue &&
                   nInProgress == o.nInProgress && nCount == o.nCount;
        }
    };
    std::vector<SShown> shown;
    bool bWasActive = false;
    for (int nTick = 0; nTick < 200; ++nTick) {
        Poll();
        const bool bActive = sim.GetStatusBlock()[324 + 2] != 0;
        bWasActive = bWasActive || bActive;
        const SShown now{sim.GetPhase(0), link.m_nRunCode, link.m_nRunValue, link.m_nInProgress, link.m_nCount};
        if (shown.empty() || !(shown.back() == now))
            shown.push_back(now);
        if (bWasActive && !bActive)
            break;
    }
    EXPECT_EQ(4, link.m_nTotal);
    const std::vector<SShown> expected = {
        {1, 0, 0, 1, 0},     // started
        {1, 0, 20, 1, 0},    // warm free space
        {2, 0, 40, 1, 0},    // cold free space
        {3, 0, 60, 1, 0},    // saturation pressure (none measured: the sample enters it)
        {4, 0, 60, 1, 0},    // the operator (nothing to wait for)
        {5, 2, 0, 1, 0},     // the points
        {5, 2, 25, 1, 1},
        {5, 2, 50, 1, 2},
        {5, 2, 75, 1, 3},
        {6, 2, 100, 1, 4},
        {6, 3, 50, 1, 4},    // finishing
        {0, 0, 0, 0, 4},     // ended
    };
    std::ostringstream seen;
    for (const SShown& x : shown)
        seen << " {" << x.nPhase << ", " << int(x.nRunCode) << ", " << x.nRunValue << ", " << int(x.nInProgress)
             << ", " << x.nCount << "}";
    ASSERT_EQ(expected.size(), shown.size()) << seen.str();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].nPhase, shown[i].nPhase) << i;
        EXPECT_EQ(expected[i].nRunCode, shown[i].nRunCode) << i;
        EXPECT_EQ(expected[i].nRunValue, shown[i].nRunValue) << i;
        EXPECT_EQ(expected[i].nInProgress, shown[i].nInProgress) << i;
        EXPECT_EQ(expected[i].nCount, shown[i].nCount) << i;
    }
}

// A run on the demonstration analyzer reaches the relative pressures the
// user targeted, whatever the adsorptive and wherever p° comes from: the
// entered p°, a single measurement (the option-4 initial p° until it is
// taken), a measurement with every point, or those shifted through the
// single one. Each point's p/p° is its target within single precision, and
// lies between 0 and 1; its pressure is the target times the run's p°.
struct SPoCase {
    const char16_t* pszFormula;
    WORD nPoOption;   // 0 entered, 4 once, 5 with every point, 6 shifted
    double dPo;       // entered, or the initial p° of a single measurement
};

void PrintTo(const SPoCase& c, std::ostream* os)
{
    *os << CStr(c.pszFormula).ToUtf8() << ", p° option " << c.nPoOption << ", " << c.dPo << " mmHg";
}

class DemoAnalyzerPoTest : public DemoAnalyzerRunTest, public testing::WithParamInterface<SPoCase> {};

TEST_P(DemoAnalyzerPoTest, ARunReachesItsTargets)
{
    const SPoCase& c = GetParam();
    const std::vector<double> targets = {0.05, 0.1, 0.2, 0.3, 0.5, 0.8, 0.995};
    std::shared_ptr<CGasAdsSample> sample = RunSample("po.SMP", targets);
    CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
    cond.GetAdsorptiveData().SetFormula(CStr(c.pszFormula));
    cond.GetPoAndT().SetPoSelection(c.nPoOption);
    cond.GetPoAndT().SetPo(c.dPo);
    CGasAdsCollectedData& data = *sample->GetGasAdsCollectedData();
    data.SetAnalysisConditions(cond.GetPoAndT(), cond.GetFreespace(), cond.GetAdsorptiveData().GetNonIdealityFactor(),
                               DPortVolume(0.0));
    run.SetPortSample(0, sample);
    RunToTheEnd();

    data.Recalculate(-1, true);
    const CPressureTable& table = data.GetPressTable().m_Table;
    ASSERT_EQ(targets.size(), table.GetCount());
    for (WORD k = 0; k < targets.size(); ++k) {
        SCOPED_TRACE(k);
        const double relative = table.GetRow(k).GetValue(1);
        const double target = static_cast<float>(targets[k]);
        EXPECT_GT(relative, 0.0);
        EXPECT_LT(relative, 1.0);
        EXPECT_NEAR(target, relative, 2e-7 * target);
        EXPECT_NEAR(target * static_cast<float>(c.dPo), table.GetRow(k).GetValue(0), 2e-7 * target * c.dPo);
    }
}

INSTANTIATE_TEST_SUITE_P(AdsorptivesAndPo, DemoAnalyzerPoTest,
                         testing::Values(SPoCase{u"N2", 0, 760.0}, SPoCase{u"Kr", 0, 2.5},
                                         SPoCase{u"Ar", 0, 740.25}, SPoCase{u"CO2", 0, 26142.0},
                                         SPoCase{u"N2", 5, 760.0}, SPoCase{u"Kr", 5, 1.75},
                                         SPoCase{u"Kr", 4, 2.5}, SPoCase{u"CO2", 4, 26142.0},
                                         SPoCase{u"Ar", 6, 750.0}, SPoCase{u"N2", 6, 765.5}));

} // namespace
