// The volume calibration wizard: the values it sends for each action, the
// measurement script on the script channel, the nitrogen inlet it needs,
// the progress and results of recorded rows, the guarded cancel, the end
// without rows, the resumption after a restart, the menu rule, a run on the
// demonstration analyzer, and pictures of its four pages.
#include <gtest/gtest.h>

#include <cstdlib>

#include "CalTestSupport.h"
#include "calibration/editors/CalVolume.h"
#include "core/Format.h"
#include "core/RestartCounter.h"
#include "platform/ui/Dialog.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "sim/SimulateOper.h"
#include "instrument/confmon/WizConfMon.h"

using namespace caltest;

// Beginning a task returns the count with the new one included, so one is taken off, and the task
// is ended at once to leave the count as it was. The tests compare it with a value read earlier,
// not with a fixed number.
int caltest::RunningTasks()
{
    const int n = RestartTaskBegin() - 1;
    RestartTaskEnd();
    return n;
}

namespace {

// Builds a reply of four values per row, where the window tests use two, so the wizard must take
// the row width from the header. A row is 4 + 4 * 4 = 20 bytes, and three rows make 12 + 60 = 72.
// Only the first two values are filled; the others stay zero.
std::vector<BYTE> VolumeReply(const std::vector<std::pair<float, float>>& rows)
{
    constexpr WORD nValues = 4;
    std::vector<BYTE> bytes(12 + rows.size() * (4 + 4 * nValues), 0);
    NWire::PutU16(bytes.data() + 2, nValues);
    NWire::PutU16(bytes.data() + 8, static_cast<WORD>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        BYTE* p = bytes.data() + 12 + r * (4 + 4 * nValues);
        NWire::PutFloat(p + 4, rows[r].first);
        NWire::PutFloat(p + 8, rows[r].second);
    }
    return bytes;
}

class CalVolumeTest : public CalUnitTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it makes the info object whose record is written
        // below.
        CalUnitTest::SetUp();
        SCalBlock block = SCalBlock::Defaults();
        // These volumes are exact as floats, so the tests can compare them as doubles without a
        // tolerance.
        block.SetFloat(SCalBlock::W_SYSTEM_VOLUME, 18.25f);
        block.SetFloat(SCalBlock::W_KR_VOLUME, 7.5f);
        block.SetFloat(SCalBlock::W_REFERENCE_VOLUME, 48.5f);
        info->GetRecord().SetBlock(block);
        config->SetFirstGasName(CStr(u"N2"));
    }
    std::unique_ptr<CCalVolumeWizard> NewWizard()
    {
        return std::make_unique<CCalVolumeWizard>(nullptr, config, &manual, log, &script, &manager);
    }
    // Takes a new wizard through the type and conditions pages to the running phase. A failed
    // start is reported but the wizard is returned all the same. It needs the nitrogen inlet that
    // SetUp names.
    std::unique_ptr<CCalVolumeWizard> Running(WORD nRepeats = 3)
    {
        auto pWizard = NewWizard();
        pWizard->OnEntry();
        pWizard->Values().nAction = SCalVolumeValues::MEASURE;
        pWizard->OnButtonEvent(0);
        // The repeat count is set between the two presses, because the second press sends the
        // script that carries it.
        pWizard->Values().repeats = UCalRepeatCount(nRepeats);
        pWizard->OnButtonEvent(0);
        EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_RUNNING);
        return pWizard;
    }
    void Rows(CCalVolumeWizard& wizard, const std::vector<std::pair<float, float>>& rows)
    {
        const auto reply = VolumeReply(rows);
        wizard.OnDataReply(reply.data(), static_cast<DWORD>(reply.size()));
    }
    // Takes the single request sent since the last look and returns its first three floats; the
    // last 4 of its 16 bytes are not checked. Any other count, id or size gives an empty list, so
    // callers assert the size before indexing. Reading empties the record, so a second call for
    // the same send would fail.
    std::vector<double> Volumes13()
    {
        const auto requests = Requests();
        EXPECT_EQ(requests.size(), 1u);
        if (requests.size() != 1 || requests[0].id != 13 || requests[0].bytes.size() != 16)
            return {};
        std::vector<double> values;
        for (int i = 0; i < 3; ++i)
            values.push_back(static_cast<double>(NWire::GetFloat(requests[0].bytes.data() + 4 * i)));
        return values;
    }
};

TEST_F(CalVolumeTest, EnteringTakesTheAnalyzersVolumesAndMarksTheUnitBusy)
{
    auto pWizard = NewWizard();
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_IDLE);
    EXPECT_FALSE(pWizard->IsButtonVisible(1));
    EXPECT_FALSE(pWizard->IsButtonVisible(2));
    pWizard->OnEntry();
    EXPECT_TRUE(config->IsBusy());
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_TYPE);
    EXPECT_DOUBLE_EQ(pWizard->Values().current.GetValue(), 18.25);
    EXPECT_DOUBLE_EQ(pWizard->Values().currentKr.GetValue(), 7.5);
    // The typed manifold volume starts from the reference volume's word.
    EXPECT_DOUBLE_EQ(pWizard->Values().typed.GetValue(), 48.5);
    // Leaving from the first page frees the unit and sends nothing to the analyzer.
    pWizard->OnButtonEvent(3);
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_IDLE);
    EXPECT_FALSE(config->IsBusy());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(CalVolumeTest, ResendSendsTheAnalyzersWordsAndTypedSendsNoReferenceVolume)
{
    // Taken before the send, so the log entry's time can be checked as not earlier without knowing
    // it exactly.
    const std::int32_t nBefore = NowSeconds();
    {
        auto pWizard = NewWizard();
        pWizard->OnEntry();
        // No action is chosen after entry, so this press also shows that resending is the default.
        pWizard->OnButtonEvent(0);
        EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_IDLE);
        const auto values = Volumes13();
        ASSERT_EQ(values.size(), 3u);
        EXPECT_DOUBLE_EQ(values[0], 18.25);
        EXPECT_DOUBLE_EQ(values[1], 7.5);
        EXPECT_DOUBLE_EQ(values[2], 48.5);
        EXPECT_FALSE(config->IsBusy());
        ASSERT_EQ(log->entries.size(), 1u);
        EXPECT_GE(log->entries[0].nTime, nBefore);
        EXPECT_TRUE(info->IsCopyPending());
        ASSERT_EQ(pLog->posts.size(), 1u);
        EXPECT_EQ(pLog->Utf8(0),
                  CStr(MakeFormatFromId(CCalVolumeWizard::IDS_NOTICE) % config->GetDisplayName()).ToUtf8());
    }
    {
        // The event log and the recorders are shared with the first block, so this send's entry is
        // the second one, at index 1.
        auto pWizard = NewWizard();
        pWizard->OnEntry();
        pWizard->Values().nAction = SCalVolumeValues::TYPED;
        pWizard->Values().typed = DSysVolume(17.75);
        pWizard->Values().typedKr = DKrVolume(6.25);
        pWizard->OnButtonEvent(0);
        const auto values = Volumes13();
        ASSERT_EQ(values.size(), 3u);
        EXPECT_DOUBLE_EQ(values[0], 17.75);
        EXPECT_DOUBLE_EQ(values[1], 6.25);
        // A typed volume was not measured against a reference, so the third word goes out as 0 and
        // not as the 48.5 of the block.
        EXPECT_DOUBLE_EQ(values[2], 0.0);
        ASSERT_EQ(log->entries.size(), 2u);
        EXPECT_NE(log->entries[1].text.find("17.7500"), std::string::npos) << log->entries[1].text;
        EXPECT_NE(log->entries[1].text.find("cm"), std::string::npos) << log->entries[1].text;
    }
}

TEST_F(CalVolumeTest, StartSendsTheSeventyTwoByteScriptWithTheNitrogenInlet)
{
    // Read before the start so that the wizard's own restart task shows as one more, and its end
    // as a return to this number.
    const int nTasks = RunningTasks();
    auto pWizard = Running(3);
    EXPECT_EQ(RunningTasks(), nTasks + 1);
    EXPECT_EQ(pWizard->GetButtonEnabledFlag(0), 0);
    ASSERT_NE(pWizard->GetCancelGuard(), nullptr);
    // Only the last message is examined, so others sent before the script do not matter.
    const auto messages = ScriptMessages();
    ASSERT_FALSE(messages.empty());
    const auto& sent = messages.back();
    EXPECT_EQ(sent.id, 3);
    ASSERT_EQ(sent.bytes.size(), SCalVolumeValues::kScriptLength);
    EXPECT_EQ(NWire::GetI32(sent.bytes.data()), 32760);
    EXPECT_EQ(NWire::GetI32(sent.bytes.data() + 16), 32761);
    EXPECT_EQ(NWire::GetI32(sent.bytes.data() + 32), 13);
    // The count given to Running travels at offset 40.
    EXPECT_EQ(NWire::GetI16(sent.bytes.data() + 40), 3);
    EXPECT_EQ(NWire::GetI16(sent.bytes.data() + 48), 8);   // the first gas name's valve
    EXPECT_FLOAT_EQ(NWire::GetFloat(sent.bytes.data() + 56), 50.0f);
    EXPECT_FLOAT_EQ(NWire::GetFloat(sent.bytes.data() + 64), 0.0f);
    // The end of the script must also end the restart task, even when no rows were recorded.
    pWizard->OnScriptState(0);
    EXPECT_EQ(RunningTasks(), nTasks);
}

TEST_F(CalVolumeTest, WithoutANitrogenInletNoScriptGoesAndTheConditionsStay)
{
    config->SetFirstGasName(CStr(u"Ar"));
    auto pWizard = NewWizard();
    pWizard->OnEntry();
    pWizard->Values().nAction = SCalVolumeValues::MEASURE;
    pWizard->OnButtonEvent(0);
    // Empties the record before the start is tried, so that the check below covers that press
    // alone.
    ScriptMessages();
    pWizard->OnButtonEvent(0);
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_CONDITIONS);
    EXPECT_TRUE(ScriptMessages().empty());
    ASSERT_FALSE(pLog->posts.empty());
    EXPECT_EQ(pLog->Last().ToUtf8(), CStr(CCalVolumeWizard::IDS_NO_NITROGEN).ToUtf8());
}

TEST_F(CalVolumeTest, ProgressFollowsTheRowsAndTheResultsSendTheLastOrTheAverages)
{
    // With three repeats the progress shows the one under way: 1 with no rows, 2 after one row,
    // and still 3 after three rows, since it does not pass the total.
    auto pWizard = Running(3);
    const std::string progress1 = CStr(MakeFormatFromId(CCalVolumeWizard::IDS_PROGRESS) % 1 % 3).ToUtf8();
    EXPECT_EQ(pWizard->ProgressText().ToUtf8(), progress1);
    Rows(*pWizard, {{18.1234f, 7.0411f}});
    EXPECT_EQ(pWizard->ProgressText().ToUtf8(), CStr(MakeFormatFromId(CCalVolumeWizard::IDS_PROGRESS) % 2 % 3).ToUtf8());
    Rows(*pWizard, {{18.1234f, 7.0411f}, {18.1301f, 7.0399f}, {18.1189f, 7.0425f}});
    EXPECT_EQ(pWizard->ProgressText().ToUtf8(), CStr(MakeFormatFromId(CCalVolumeWizard::IDS_PROGRESS) % 3 % 3).ToUtf8());
    // State 3 already takes the cancel guard away and sends message 10, but the results page waits
    // for state 0.
    pWizard->OnScriptState(3);
    EXPECT_EQ(pWizard->GetCancelGuard(), nullptr);
    const auto finish = ScriptMessages();
    ASSERT_FALSE(finish.empty());
    EXPECT_EQ(finish.back().id, 10);
    pWizard->OnScriptState(0);
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_RESULTS);
    EXPECT_EQ(pWizard->GetButtonEnabledFlag(0), 1);

    // The averages of all three (numpy: 18.124133..., population deviation).
    pWizard->Values().nAction = SCalVolumeValues::AVERAGES;
    pWizard->OnAverageCountChanged();
    // The expected mean comes from the rows as floats. The decimals as written would give
    // 18.1241333333, about 1e-7 away and outside the tolerance of 1e-9.
    EXPECT_NEAR(pWizard->Values().mean, 18.124133427937824, 1e-9);
    pWizard->OnButtonEvent(0);
    const auto values = Volumes13();
    ASSERT_EQ(values.size(), 3u);
    // The request carries floats, so the sent mean can match the wizard's double only after both
    // are rounded to float.
    EXPECT_FLOAT_EQ(static_cast<float>(values[0]), static_cast<float>(18.124133427937824));
    EXPECT_DOUBLE_EQ(values[1], 0.0);   // no 10 mmHg transducer: the krypton mean stays 0
    EXPECT_DOUBLE_EQ(values[2], 50.0);
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_IDLE);
}

TEST_F(CalVolumeTest, TheLastValuesGoAsReceived)
{
    auto pWizard = Running(2);
    // Both rows are exact as floats, so what is sent can be compared without a tolerance.
    Rows(*pWizard, {{18.5f, 7.25f}, {18.75f, 7.125f}});
    // State 4 before state 0 still leads to the results here, because rows were recorded.
    pWizard->OnScriptState(4);
    pWizard->OnScriptState(0);
    ASSERT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_RESULTS);
    // The action is left over from the start. On the results page the same value means sending the
    // last repeat.
    EXPECT_EQ(pWizard->Values().nAction, SCalVolumeValues::MEASURE);
    pWizard->OnButtonEvent(0);
    const auto values = Volumes13();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_DOUBLE_EQ(values[0], 18.75);
    // The last krypton volume is sent even without the 10 mmHg transducer, unlike the krypton
    // mean, which stays 0.
    EXPECT_DOUBLE_EQ(values[1], 7.125);
    EXPECT_DOUBLE_EQ(values[2], 50.0);
}

TEST_F(CalVolumeTest, OnlyAConfirmedCancelAbortsAndAScriptWithoutRowsClosesTheWizard)
{
    auto pWizard = Running(3);
    // Drops the start script from the record, so the next checks see only what the cancel sends.
    ScriptMessages();
    pWizard->OnButtonEvent(3);
    EXPECT_TRUE(ScriptMessages().empty());
    ASSERT_NE(pWizard->GetCancelGuard(), nullptr);
    EXPECT_TRUE(pWizard->GetCancelGuard()->IsOpen());
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_RUNNING);
    // Confirming sends message 9 and writes the log entry; opening the question did neither.
    pWizard->GetCancelGuard()->OnDialogOK();
    auto messages = ScriptMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 9);
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].text, CStr(CCalVolumeWizard::IDS_CANCEL_LOG).ToUtf8());
    pWizard->OnScriptState(4);
    pWizard->OnScriptState(0);
    // No row was recorded, so the end of the script goes straight to idle, frees the unit and
    // sends no volumes.
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_IDLE);
    EXPECT_FALSE(config->IsBusy());
    EXPECT_TRUE(Requests().empty());
}

TEST_F(CalVolumeTest, AMeasurementRunningAtTheEndIsTakenUpAgainWhileTheChannelIsReady)
{
    {
        // The wizard is destroyed at the end of this block while still running, which stands for
        // the program ending in the middle of a measurement.
        auto pWizard = Running(3);
    }
    // The unit outlives the wizard here, so its busy mark has to be cleared by hand before the
    // next one is made.
    config->ClearBusy();
    // The channel has not reported yet: the measurement is dropped.
    {
        auto pWizard = NewWizard();
        EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_IDLE);
    }
    {
        // The wizard above dropped the saved measurement, so a new one has to be started and left
        // running for the second case.
        auto pWizard = Running(3);
    }
    config->ClearBusy();
    std::vector<BYTE> status(CScrCommTransport::kStatusSize, 0);
    status[4] = 1;
    ASSERT_TRUE(farScript.QueueMessage(11, status.data(), static_cast<DWORD>(status.size())));
    // The status has to be delivered before the wizard is made, since the choice between taking up
    // and dropping is made in its constructor.
    Settle();
    ASSERT_TRUE(script.IsReady());
    // Read when the earlier wizards are gone, so the one task more belongs to the resumed
    // measurement.
    const int nTasks = RunningTasks();
    auto pWizard = NewWizard();
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_RUNNING);
    EXPECT_TRUE(pWizard->IsResumed());
    EXPECT_TRUE(config->IsBusy());
    EXPECT_EQ(RunningTasks(), nTasks + 1);
    Rows(*pWizard, {{18.5f, 7.25f}});
    pWizard->OnScriptState(0);
    EXPECT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_RESULTS);
    EXPECT_DOUBLE_EQ(pWizard->Values().last, 18.5);
    pWizard->OnButtonEvent(3);
    EXPECT_FALSE(config->IsBusy());
}

TEST_F(CalVolumeTest, AMeasurementRunsOnTheDemonstrationAnalyzer)
{
    // The demonstration analyzer's script side on a link of its own; it
    // records i + V (manifold) and i + V/2 (krypton) for repeat i of a
    // reference volume V.
    CLossyMedium demo;
    // This link is separate from the fixture's medium. The script runs over it, while the volumes
    // sent at the end still go over the fixture's link, where Volumes13 reads them.
    demo.SetReliable(true);
    CCommDataLink demoA{&demo.End(0)};
    CCommDataLink demoB{&demo.End(1)};
    CScrCommTransport channel{&demoA};
    CSimulateOper device{&demoB};
    CScrCommTransportSim runner{&demoB, CScrCommTransport::kDefaultChannel};
    CScrSimHalden steps{&device};
    runner.SetStepSimulator(&steps);
    channel.StartReporting();
    // Runs the link until the channel has reported, as the wizard below is to start its script on
    // a ready channel.
    demo.Run([&] { return channel.IsReady(); }, 10000, 60000);
    ASSERT_TRUE(channel.IsReady());
    // Needed for the krypton mean of 26 checked below; without the transducer it would stay 0.
    config->Set10mmHgTransducer(true);

    auto pWizard = std::make_unique<CCalVolumeWizard>(nullptr, config, &manual, log, &channel, &manager);
    pWizard->OnEntry();
    pWizard->Values().nAction = SCalVolumeValues::MEASURE;
    pWizard->OnButtonEvent(0);
    pWizard->Values().repeats = UCalRepeatCount(3);
    pWizard->Values().reference = DRefVolume(50.0);
    pWizard->OnButtonEvent(0);
    ASSERT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_RUNNING);
    // The run also stops when its limit is reached, so the phase is asserted afterwards to tell an
    // end from a timeout.
    demo.Run([&] { return pWizard->GetPhase() != SCalVolumeValues::PHASE_RUNNING; }, 10000, 600000);
    ASSERT_EQ(pWizard->GetPhase(), SCalVolumeValues::PHASE_RESULTS);
    EXPECT_EQ(runner.GetScriptState(), 0);
    const SCalVolumeValues& values = pWizard->Values();
    EXPECT_EQ(values.nCompleted, 3);
    // Repeats count from 0, so the last of three gives 2 + 50 = 52 and for krypton 2 + 25 = 27.
    EXPECT_DOUBLE_EQ(values.last, 52.0);
    EXPECT_DOUBLE_EQ(values.lastKr, 27.0);
    // numpy: mean and population deviation of 50, 51, 52 and of 25, 26, 27.
    EXPECT_NEAR(values.mean, 51.0, 1e-12);
    // The distances from the mean are -1, 0 and 1, so the deviation is the root of 2/3. Dividing
    // by 2 instead of 3 would give 1.
    EXPECT_NEAR(values.deviation, 0.816496580927726, 1e-12);
    EXPECT_NEAR(values.meanKr, 26.0, 1e-12);
    EXPECT_NEAR(values.deviationKr, 0.816496580927726, 1e-12);

    // The averages were already worked out when the results came, so choosing the action is
    // enough; the count has not changed.
    pWizard->Values().nAction = SCalVolumeValues::AVERAGES;
    pWizard->OnButtonEvent(0);
    const auto sent = Volumes13();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_DOUBLE_EQ(sent[0], 51.0);
    EXPECT_DOUBLE_EQ(sent[1], 26.0);
    EXPECT_DOUBLE_EQ(sent[2], 50.0);
    EXPECT_FALSE(config->IsBusy());
}

} // namespace
