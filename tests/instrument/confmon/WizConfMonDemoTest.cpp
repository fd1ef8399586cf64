// A wizard kind of the tests runs its one-operation script on the
// demonstration analyzer's script channel: the script goes out as one
// message, the end of the script calls the completion hook and sends the
// finish, and the wizard ends once the analyzer reports no script.
#include <gtest/gtest.h>

#include "ConfMonTestSupport.h"
#include "comm/LossyPhysical.h"
#include "comm/VirtualClock.h"
#include "instrument/ScrScriptBase.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"

using namespace confmontest;

namespace {

class CDemoOp : public NWizConfMon::CWizOpScriptCal {
public:
    CDemoOp(CScrCommTransport* pChannel, int* pBuilt) : CWizOpScriptCal(pChannel), m_pBuilt(pBuilt) {}
    void BuildScript(CScrScriptBase& script) override
    {
        ++*m_pBuilt;
        EXPECT_EQ(script.GetCapacity(), 2048u);
        script.AddScriptStart();
        script.AddStepNumber16(0);
    }

private:
    int* m_pBuilt;
};

class CDemoKind : public CTestKind {
public:
    CDemoKind(SWorld& world, CScrCommTransport* pChannel) : CTestKind(world), m_pChannel(pChannel) {}
    std::unique_ptr<CWizConfMonOp> CreateOperation() override
    {
        return std::make_unique<CDemoOp>(m_pChannel, &nBuilt);
    }
    int nBuilt = 0;

private:
    CScrCommTransport* m_pChannel;
};

} // namespace

TEST_F(ConfMonTest, AOneOperationScriptRunsOnTheDemonstrationAnalyzer)
{
    CVirtualClock clock;
    CLossyMedium medium;
    medium.SetReliable(true);
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CScrCommTransport channel{&a};
    CScrCommTransportSim runner{&b, 2};
    CScrSimHalden steps;
    runner.SetStepSimulator(&steps);
    channel.StartReporting();
    medium.Run([&] { return channel.IsReady(); }, 10000, 60000);
    ASSERT_TRUE(channel.IsReady());

    auto pKind = std::make_shared<CDemoKind>(world, &channel);
    auto pWizard = std::make_unique<CWizConfMonWizard>(nullptr, pKind, config, &manager);
    EXPECT_FALSE(pWizard->GetOperation().IsRunning());
    const int nTasks = RunningTasks();
    pWizard->OnEntry();
    pWizard->OnButtonEvent(0);
    EXPECT_EQ(pKind->nBuilt, 1);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_RUNNING);
    medium.Run([&] { return pWizard->GetPhase() == CWizConfMonWizard::PHASE_IDLE; }, 10000, 600000);
    EXPECT_EQ(pWizard->GetPhase(), CWizConfMonWizard::PHASE_IDLE);
    EXPECT_EQ(world.nCompleted, 1);
    EXPECT_EQ(world.nScriptAborted, 0);
    EXPECT_EQ(world.nClosed, 1);
    EXPECT_EQ(runner.GetScriptState(), 0);
    EXPECT_EQ(RunningTasks(), nTasks);
}
