// The data block that the volume and port-volume wizards follow while the
// analyzer measures: one request outstanding at a time, asked again on the
// channel's news or after a loss while the measurement runs, and the
// outstanding mark kept in each wizard's record.
#include <gtest/gtest.h>

#include <memory>

#include "CalTestSupport.h"
#include "calibration/CalDataRequester.h"
#include "calibration/editors/CalVolume.h"
#include "calibration/editors/CalWizards.h"

using namespace caltest;

namespace {

class CRequester : public CCalDataRequester {
public:
    using CCalDataRequester::CCalDataRequester;
    using CCalDataRequester::RequestDataIfNone;
    BYTE nMark = 0;
    bool bMeasuring = false;

protected:
    BYTE& DataRequestedMark() override { return nMark; }
    bool IsMeasuring() const override { return bMeasuring; }
};

class CalDataRequesterTest : public CalUnitTest {
protected:
    // The data requests (message 2, both words 0) the channel sent since
    // the last call.
    int DataRequests()
    {
        int n = 0;
        for (const auto& m : ScriptMessages()) {
            if (m.id != 2)
                continue;
            EXPECT_EQ(m.bytes, (std::vector<BYTE>{0, 0, 0, 0}));
            ++n;
        }
        return n;
    }
};

TEST_F(CalDataRequesterTest, OneRequestAtATimeWhileMeasuring)
{
    enum EEvent { CHANNEL, LOST, IF_NONE };
    struct SCase {
        const char* name;
        bool bMeasuring;
        BYTE nMarkBefore;
        EEvent event;
        int nRequests;
        BYTE nMarkAfter;
    };
    const SCase cases[] = {
        {"news while measuring", true, 0, CHANNEL, 1, 1},
        {"news with one outstanding", true, 1, CHANNEL, 0, 1},
        {"news while idle", false, 0, CHANNEL, 0, 0},
        {"loss while measuring", true, 1, LOST, 1, 1},
        {"loss while idle", false, 1, LOST, 0, 0},
        {"asked when none is outstanding", false, 0, IF_NONE, 1, 1},
        {"not asked with one outstanding", true, 1, IF_NONE, 0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CRequester requester(&script);
        requester.bMeasuring = c.bMeasuring;
        requester.nMark = c.nMarkBefore;
        ScriptMessages();
        switch (c.event) {
        case CHANNEL: requester.OnChannel(0, 1, 2, 3); break;
        case LOST: requester.OnRequestLost(2); break;
        case IF_NONE: requester.RequestDataIfNone(); break;
        }
        EXPECT_EQ(DataRequests(), c.nRequests);
        EXPECT_EQ(requester.nMark, c.nMarkAfter);
    }
}

TEST_F(CalDataRequesterTest, WithoutAChannelNothingIsMarked)
{
    CRequester requester(nullptr);
    requester.bMeasuring = true;
    requester.OnChannel(0, 0, 0, 0);
    requester.OnRequestLost(2);
    EXPECT_EQ(requester.nMark, 0);
}

TEST_F(CalDataRequesterTest, BothWizardsFollowTheirMeasurementAlike)
{
    config->SetFirstGasName(CStr(u"N2"));
    // A running wizard: the news asks once, a loss asks again, and the ended
    // script asks only when no request is outstanding.
    auto follow = [this](auto& wizard) {
        EXPECT_EQ(DataRequests(), 0);
        wizard.OnChannel(0, 0, 0, 0);
        wizard.OnChannel(0, 0, 0, 0);
        EXPECT_EQ(DataRequests(), 1);
        EXPECT_EQ(wizard.Values().bDataRequested, 1);
        wizard.OnRequestLost(2);
        EXPECT_EQ(DataRequests(), 1);
        wizard.OnScriptState(4);
        EXPECT_EQ(DataRequests(), 0);
        wizard.OnScriptState(0);
    };
    {
        CCalVolumeWizard wizard(nullptr, config, &manual, log, &script, &manager);
        wizard.OnEntry();
        wizard.OnChannel(0, 0, 0, 0);   // not measuring yet
        wizard.Values().nAction = SCalVolumeValues::MEASURE;
        wizard.OnButtonEvent(0);
        wizard.OnButtonEvent(0);
        ASSERT_EQ(wizard.GetPhase(), SCalVolumeValues::PHASE_RUNNING);
        follow(wizard);
    }
    {
        CCalPortVolumesWizard wizard(SCalWizardUnit{config, &manual, log, &script, nullptr, &manager});
        wizard.OnEntry();
        wizard.OnChannel(0, 0, 0, 0);   // not measuring yet
        wizard.OnButtonEvent(0);
        ASSERT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_RUNNING);
        follow(wizard);
        wizard.OnButtonEvent(3);
    }
    EXPECT_FALSE(config->IsBusy());
}

} // namespace
