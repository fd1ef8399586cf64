// The port-volume, servo-valve, pressure-zero and transducer-match
// calibration wizards: their scripts byte for byte, the nitrogen inlet, the
// recorded port volumes with their statistics (against numpy), what a
// finished script logs, posts and marks, the guarded cancel, their stored
// records and the resumption after a restart, the menu rules, the calibration
// system's secured-mode close, and runs on the demonstration analyzer.
#include <gtest/gtest.h>

#include <sstream>

#include "CalTestSupport.h"
#include "calibration/editors/CalSystem.h"
#include "calibration/editors/CalVolume.h"
#include "calibration/editors/CalWizards.h"
#include "collecteddata/SampleTubeData.h"
#include "core/Format.h"
#include "core/OptionKeys.h"
#include "core/RestartCounter.h"
#include "sim/ScrCommTransportSim.h"
#include "sim/ScrSimHalden.h"
#include "sim/SimulateOper.h"
#include "instrument/confmon/WizConfMon.h"

using namespace caltest;

namespace {

// Builds the data reply the port-volume wizard reads: a 12-byte header, then 8 bytes per row, of
// which the first four stay 0 and the last four hold the float. Three rows make 36 bytes, with the
// values at offsets 16, 24 and 32.
std::vector<BYTE> SingleValueReply(const std::vector<float>& rows)
{
    constexpr WORD nValues = 1;
    std::vector<BYTE> bytes(12 + rows.size() * (4 + 4 * nValues), 0);
    NWire::PutU16(bytes.data() + 2, nValues);
    NWire::PutU16(bytes.data() + 8, static_cast<WORD>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        NWire::PutFloat(bytes.data() + 12 + r * (4 + 4 * nValues) + 4, rows[r]);
    return bytes;
}

std::string StringTableText(UINT nId) { return CStr(nId).ToUtf8(); }

// Gives the record's body alone. A wizard's GetSize is one byte larger, for example 15 against the
// zero record's 14. The check is an EXPECT because an ASSERT cannot be used in a function that
// returns a value.
template <class TValues>
std::vector<BYTE> RecordBytes(const TValues& values)
{
    std::ostringstream os;
    EXPECT_TRUE(values.WriteRecord(os));
    const std::string s = os.str();
    return std::vector<BYTE>(s.begin(), s.end());
}

class CalWizardsTest : public CalUnitTest {
protected:
    void SetUp() override
    {
        CalUnitTest::SetUp();
        // Makes the first inlet the nitrogen inlet, which the scripts below carry as valve 8.
        // Tests that need a unit without nitrogen rename it to "Ar".
        config->SetFirstGasName(CStr(u"N2"));
    }
    // Without an argument the wizard talks to the fixture's script channel, whose messages the
    // helpers below read. The demonstration test passes its own channel instead.
    SCalWizardUnit Unit(CScrCommTransport* pChannel = nullptr)
    {
        return SCalWizardUnit{config, &manual, log, pChannel != nullptr ? pChannel : &script, nullptr, &manager};
    }
    // The script the channel sent last (message 3).
    std::vector<BYTE> SentScript()
    {
        // ScriptMessages hands over what was sent since the last call and thereby uses it up.
        // Tests call it without reading the result to drop earlier messages, and a second look at
        // the same batch finds nothing.
        const auto messages = ScriptMessages();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if (it->id == 3)
                return it->bytes;
        return {};
    }
    // This also uses up the waiting messages. Two ids from one batch cannot be checked by two
    // calls, so the tests check for 9 before the state change that causes 10.
    bool SentMessage(BYTE nId)
    {
        for (const auto& m : ScriptMessages())
            if (m.id == nId)
                return true;
        return false;
    }
    void Rows(CCalPortVolumesWizard& wizard, const std::vector<float>& rows)
    {
        const auto reply = SingleValueReply(rows);
        wizard.OnDataReply(reply.data(), static_cast<DWORD>(reply.size()));
    }
    // The far end sends a status message in which only byte 4 is set, and the channel counts as
    // ready once that has arrived. Nothing here takes the readiness back, so it holds for the rest
    // of the test.
    void MakeChannelReady()
    {
        std::vector<BYTE> status(CScrCommTransport::kStatusSize, 0);
        status[4] = 1;
        ASSERT_TRUE(farScript.QueueMessage(11, status.data(), static_cast<DWORD>(status.size())));
        Settle();
        ASSERT_TRUE(script.IsReady());
    }
};

// ---- port volumes -------------------------------------------------------------------------------

TEST_F(CalWizardsTest, PortVolumeScriptIsFiftySixBytesWithTheNitrogenValveOrZero)
{
    // Three steps, each an id and a payload length of four bytes followed by the payload: 16 + 16
    // + 24 = 56 bytes. The third step starts at 32 and its payload at 40, which puts the valve at
    // byte 48.
    const std::vector<BYTE> expected8 = {
        0xF8, 0x7F, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0,   // 32760: one record set
        0xF9, 0x7F, 0, 0, 8, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0,   // 32761: set 0, one value
        12,   0,    0, 0, 16, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    for (const char16_t* gas : {u"N2", u"Ar"}) {
        config->SetFirstGasName(CStr(gas));
        CCalPortVolumesWizard wizard(Unit());
        wizard.OnEntry();
        EXPECT_TRUE(config->IsBusy());
        // Drops what entering the wizard may have sent, so that only the messages of the start
        // button are searched for the script.
        ScriptMessages();
        wizard.OnButtonEvent(0);
        EXPECT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_RUNNING);
        std::vector<BYTE> expected = expected8;
        expected[48] = gas[0] == u'N' ? 8 : 0;   // no "N2" inlet: valve 0, no error
        EXPECT_EQ(SentScript(), expected);
        EXPECT_EQ(expected.size(), SCalPortVolumesValues::kScriptLength);
        // The stopped script leaves the wizard on its results page, and button 3 then frees the
        // unit for the next gas.
        wizard.OnScriptState(4);
        wizard.OnScriptState(0);
        wizard.OnButtonEvent(3);
        EXPECT_FALSE(config->IsBusy());
    }
    EXPECT_TRUE(pLog->posts.empty());
}

TEST_F(CalWizardsTest, PortVolumeRowsGoInPortOrderWithTheirProgress)
{
    CCalPortVolumesWizard wizard(Unit());
    wizard.OnEntry();
    wizard.OnButtonEvent(0);
    auto progress = [](int a, int b) {
        return CStr(MakeFormatFromId(CCalPortVolumesWizard::IDS_PROGRESS) % a % b).ToUtf8();
    };
    EXPECT_EQ(wizard.ProgressText().ToUtf8(), progress(1, 3));
    // The rows are dealt to the ports in turn, so the fourth is the first port's second repeat and
    // the counts become 2, 1 and 1. The progress shows the complete rounds plus one: 4 / 3 rounds
    // down to 1, which gives round 2.
    Rows(wizard, {0.3125f, 0.4210f, 0.5500f, 0.3150f});
    const auto& v = wizard.Values();
    EXPECT_EQ(v.stats[0].Count(), 2);
    EXPECT_EQ(v.stats[1].Count(), 1);
    EXPECT_EQ(v.stats[2].Count(), 1);
    EXPECT_EQ(wizard.ProgressText().ToUtf8(), progress(2, 3));
    // Every reply holds all rows so far; a tenth row is ignored.
    Rows(wizard, {0.3125f, 0.4210f, 0.5500f, 0.3150f, 0.4190f, 0.5520f, 0.3110f, 0.4200f, 0.5510f, 9.0f});
    EXPECT_EQ(wizard.ProgressText().ToUtf8(), progress(4, 3));
    EXPECT_EQ(v.stats[0].Count(), 3);
    // numpy over the float32 rows: mean and population deviation.
    EXPECT_NEAR(v.Mean(0), 0.3128333290417989, 1e-12);
    // The population deviation divides by the count. The differences from the mean are about
    // -0.00033, 0.00217 and -0.00183, whose squares add up to 8.17e-6; a third of that has the
    // root 0.00165. Dividing by two would give 0.00202.
    EXPECT_NEAR(v.Deviation(0), 0.0016499186646740582, 1e-12);
    EXPECT_NEAR(v.Mean(1), 0.41999999682108563, 1e-12);
    EXPECT_NEAR(v.Deviation(1), 0.0008164982356355571, 1e-12);
    // Indexed by port, then by repeat: this is the ninth row. It also shows that the tenth row,
    // 9.0, has overwritten nothing.
    EXPECT_DOUBLE_EQ(v.volumes[2][2], static_cast<double>(0.5510f));
    // A finished script can no longer be cancelled, so the guard goes at state 3, while the
    // results page waits for state 0.
    wizard.OnScriptState(3);
    EXPECT_EQ(wizard.GetCancelGuard(), nullptr);
    wizard.OnScriptState(0);
    EXPECT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_RESULTS);
    EXPECT_EQ(wizard.GetButtonEnabledFlag(0), 1);
    wizard.OnButtonEvent(3);
}

TEST_F(CalWizardsTest, SendWritesRequestTwelveLogsSixArgumentsAndPostsTheNotice)
{
    // Taken before the run, so that the time sent with the request can be checked against a lower
    // bound.
    const std::int32_t nBefore = NowSeconds();
    CCalPortVolumesWizard wizard(Unit());
    wizard.OnEntry();
    wizard.OnButtonEvent(0);
    // Two rounds of three ports. The means are those of the two measured repeats only, for example
    // (1.0 + 1.5) / 2 = 1.25; the unmeasured third repeat, shown as 0, must not enter them.
    Rows(wizard, {1.0f, 2.0f, 3.0f, 1.5f, 2.5f, 3.5f});
    wizard.OnScriptState(3);
    wizard.OnScriptState(0);
    // Two rounds: the third repeat's values are 0.
    EXPECT_DOUBLE_EQ(wizard.Values().volumes[0][2], 0.0);
    // Empties the requests and the posts of the run itself, so that what is counted below comes
    // from the Send button alone.
    Requests();
    pLog->posts.clear();
    wizard.OnButtonEvent(0);
    EXPECT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_IDLE);
    EXPECT_FALSE(config->IsBusy());
    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].id, 12);
    // Three floats, the mean of each port in order, followed by a 32-bit time in seconds.
    ASSERT_EQ(requests[0].bytes.size(), 16u);
    EXPECT_FLOAT_EQ(NWire::GetFloat(requests[0].bytes.data()), 1.25f);
    EXPECT_FLOAT_EQ(NWire::GetFloat(requests[0].bytes.data() + 4), 2.25f);
    EXPECT_FLOAT_EQ(NWire::GetFloat(requests[0].bytes.data() + 8), 3.25f);
    EXPECT_GE(NWire::GetI32(requests[0].bytes.data() + 12), nBefore);
    ASSERT_EQ(log->entries.size(), 1u);
    CStr units;
    DPortVolume().GetUnitsText(units);
    EXPECT_EQ(log->entries[0].text, CStr(MakeFormatFromId(CCalPortVolumesWizard::IDS_LOG) % CStr(u"1.2500") % units %
                                         CStr(u"2.2500") % units % CStr(u"3.2500") % units)
                                        .ToUtf8());
    EXPECT_TRUE(info->IsCopyPending());
    ASSERT_EQ(pLog->posts.size(), 1u);
    EXPECT_EQ(pLog->Utf8(0),
              CStr(MakeFormatFromId(CCalPortVolumesWizard::IDS_NOTICE) % config->GetDisplayName()).ToUtf8());
}

TEST_F(CalWizardsTest, ARunAbortedBeforeAnyRowLeavesSendDisabledAndSendsNothing)
{
    // An earlier run's values are not carried into the next one.
    CCalPortVolumesWizard wizard(Unit());
    wizard.OnEntry();
    wizard.OnButtonEvent(0);
    // One full round gives every port a value, so Send would be possible here. The run is left
    // with button 3 instead, which sends and logs nothing; the next run must start without these
    // values.
    Rows(wizard, {1.0f, 2.0f, 3.0f});
    wizard.OnScriptState(3);
    wizard.OnScriptState(0);
    wizard.OnButtonEvent(3);
    ASSERT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_IDLE);

    wizard.OnEntry();
    wizard.OnButtonEvent(0);
    ScriptMessages();
    // While the script runs, button 3 does not leave the page but puts up a guard. Only its OK
    // sends the abort, message 9, and writes the log line.
    wizard.OnButtonEvent(3);
    ASSERT_NE(wizard.GetCancelGuard(), nullptr);
    wizard.GetCancelGuard()->OnDialogOK();
    EXPECT_TRUE(SentMessage(9));
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].text, StringTableText(CCalPortVolumesWizard::IDS_CANCEL_LOG));
    wizard.OnScriptState(4);
    wizard.OnScriptState(0);
    EXPECT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_RESULTS);
    EXPECT_EQ(wizard.GetButtonEnabledFlag(0), 0);
    Requests();
    // Calls the handler directly although the button is disabled: the wizard itself has to refuse,
    // without a request and without leaving the results page.
    wizard.OnButtonEvent(0);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_RESULTS);
    // Only some ports measured: still disabled.
    Rows(wizard, {1.0f, 2.0f});
    // Two rows reach only the first two ports. Sending needs a value for all three, because the
    // request carries one mean for each.
    EXPECT_FALSE(wizard.Values().AllPortsMeasured());
    wizard.OnButtonEvent(3);
    EXPECT_FALSE(config->IsBusy());
}

TEST_F(CalWizardsTest, PortVolumeMenuNeedsTheServiceModeAndAFreeUnit)
{
    CCalPortVolumes controller(nullptr, Unit());
    EXPECT_TRUE(controller.IsCommandEnabled());
    controller.GetWizard()->OnEntry();
    EXPECT_FALSE(controller.IsCommandEnabled());   // its own run keeps the unit busy
    controller.GetWizard()->OnButtonEvent(3);
    EXPECT_TRUE(controller.IsCommandEnabled());
    SetServiceModeSetting(false);
    // The defaults are built anew after the setting has changed, so that the change is in force
    // when the command is asked again.
    defaults = std::make_unique<CDefaults>();
    EXPECT_FALSE(controller.IsCommandEnabled());
}

// ---- servo valve --------------------------------------------------------------------------------

TEST_F(CalWizardsTest, ServoScriptCarriesTheTimeAndTheNitrogenValve)
{
    const std::int32_t nBefore = NowSeconds();
    CCalServoWizard wizard(Unit());
    wizard.OnEntry();
    ScriptMessages();
    wizard.OnButtonEvent(0);
    const auto bytes = SentScript();
    ASSERT_EQ(bytes.size(), SCalServoValues::kScriptLength);
    EXPECT_EQ(NWire::GetI32(bytes.data()), 11);
    EXPECT_EQ(NWire::GetI32(bytes.data() + 4), 16);
    // The script is 24 bytes: id 11, length 16, then the payload with the time at offset 8. The
    // time must lie between the two clock readings, as the exact second cannot be known.
    const std::int32_t nTime = NWire::GetI32(bytes.data() + 8);
    EXPECT_GE(nTime, nBefore);
    EXPECT_LE(nTime, NowSeconds());
    std::vector<BYTE> rest(bytes.begin() + 12, bytes.end());
    // Counted from offset 12, the valve is the fifth byte, so it stands at offset 16 of the
    // script; everything around it is 0.
    EXPECT_EQ(rest, (std::vector<BYTE>{0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}));
    wizard.OnScriptState(4);
    wizard.OnScriptState(0);
}

TEST_F(CalWizardsTest, ServoAndMatchWithoutNitrogenPostTheErrorAndSendNoScript)
{
    // The port-volume script goes out with valve 0 when no inlet has nitrogen, but these two
    // wizards stop before sending. They stay on their first page, in phase 1, and can still be
    // left with button 3.
    config->SetFirstGasName(CStr(u"Ar"));
    CCalServoWizard servo(Unit());
    servo.OnEntry();
    ScriptMessages();
    servo.OnButtonEvent(0);
    EXPECT_EQ(servo.GetPhase(), 1);
    EXPECT_TRUE(ScriptMessages().empty());
    ASSERT_EQ(pLog->posts.size(), 1u);
    EXPECT_EQ(pLog->Utf8(0), StringTableText(CCalScriptWizard::IDS_NO_NITROGEN));
    servo.OnButtonEvent(3);

    CCalMatchXDucerWizard match(Unit());
    match.OnEntry();
    match.OnButtonEvent(0);
    EXPECT_EQ(match.GetPhase(), 1);
    EXPECT_TRUE(ScriptMessages().empty());
    // The posts are not cleared between the two wizards, so the second error is at index 1.
    ASSERT_EQ(pLog->posts.size(), 2u);
    EXPECT_EQ(pLog->Utf8(1), StringTableText(CCalScriptWizard::IDS_NO_NITROGEN));
    match.OnButtonEvent(3);
    EXPECT_FALSE(config->IsBusy());
}

TEST_F(CalWizardsTest, AFinishedServoScriptLogsPostsFinishesAndMarksTheCopy)
{
    // The count is taken before the start and compared as a difference, since a running wizard
    // adds one running task and must take it back at its end.
    const int nTasks = RunningTasks();
    CCalServoWizard wizard(Unit());
    wizard.OnEntry();
    wizard.OnButtonEvent(0);
    EXPECT_EQ(RunningTasks(), nTasks + 1);
    EXPECT_EQ(wizard.GetButtonEnabledFlag(0), 0);
    ScriptMessages();
    EXPECT_FALSE(info->IsCopyPending());
    // State 3 does all the work of a finished calibration at once: post, log entry, message 10,
    // copy mark and the end of the cancel guard. The page stays on running until state 0, which
    // closes it and frees the unit and the task.
    wizard.OnScriptState(3);
    const std::string notice =
        CStr(MakeFormatFromId(CCalServoWizard::IDS_NOTICE) % config->GetDisplayName()).ToUtf8();
    ASSERT_EQ(pLog->posts.size(), 1u);
    EXPECT_EQ(pLog->Utf8(0), notice);
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].text, notice);
    EXPECT_TRUE(SentMessage(10));
    EXPECT_TRUE(info->IsCopyPending());
    EXPECT_EQ(wizard.GetCancelGuard(), nullptr);
    EXPECT_EQ(wizard.GetPhase(), CCalScriptWizard::kRunning);
    wizard.OnScriptState(0);
    EXPECT_EQ(wizard.GetPhase(), 0);
    EXPECT_FALSE(config->IsBusy());
    EXPECT_EQ(RunningTasks(), nTasks);
}

TEST_F(CalWizardsTest, AConfirmedServoCancelLogsAbortsAndTheStoppedScriptClosesQuietly)
{
    CCalServoWizard wizard(Unit());
    wizard.OnEntry();
    wizard.OnButtonEvent(0);
    ScriptMessages();
    wizard.OnButtonEvent(3);
    // Pressing cancel alone sends nothing; the abort waits for the guard's OK.
    EXPECT_TRUE(ScriptMessages().empty());
    ASSERT_NE(wizard.GetCancelGuard(), nullptr);
    wizard.GetCancelGuard()->OnDialogOK();
    EXPECT_TRUE(SentMessage(9));
    ASSERT_EQ(log->entries.size(), 1u);
    EXPECT_EQ(log->entries[0].text, StringTableText(CCalServoWizard::IDS_CANCEL_LOG));
    // A stopped script is acknowledged with message 10 like a finished one, but brings no notice
    // and no copy mark. The cancel line written at the OK stays the only log entry.
    wizard.OnScriptState(4);
    EXPECT_TRUE(SentMessage(10));
    EXPECT_EQ(wizard.GetCancelGuard(), nullptr);
    EXPECT_TRUE(pLog->posts.empty());
    EXPECT_FALSE(info->IsCopyPending());
    wizard.OnScriptState(0);
    EXPECT_EQ(wizard.GetPhase(), 0);
    EXPECT_EQ(log->entries.size(), 1u);
}

TEST_F(CalWizardsTest, ServoZeroAndMatchMenusNeedNoServiceMode)
{
    // Switching the service mode off is what separates these three from the port volumes, whose
    // command it disables.
    SetServiceModeSetting(false);
    defaults = std::make_unique<CDefaults>();
    CCalServo servo(nullptr, Unit());
    CCalPressZero zero(nullptr, Unit());
    CCalMatchXDucer match(nullptr, Unit());
    EXPECT_TRUE(servo.IsCommandEnabled());
    EXPECT_TRUE(zero.IsCommandEnabled());
    EXPECT_TRUE(match.IsCommandEnabled());
    servo.GetWizard()->OnEntry();
    // The unit is busy: only the running wizard's own item stays enabled.
    EXPECT_TRUE(servo.IsCommandEnabled());
    EXPECT_FALSE(zero.IsCommandEnabled());
    EXPECT_FALSE(match.IsCommandEnabled());
    // Leaving the first page clears the busy state, and the other wizards' commands come back
    // without any further step.
    servo.GetWizard()->OnButtonEvent(3);
    EXPECT_TRUE(zero.IsCommandEnabled());
}

// ---- pressure zero ------------------------------------------------------------------------------

TEST_F(CalWizardsTest, ZeroPayloadCarriesTransducersZeroFiveFourOneTwoThree)
{
    struct SCase {
        bool bHas10;
        std::array<WORD, 6> flags;
        std::array<BYTE, 6> bytes;
    };
    // The payload lists transducers 0, 5, 4, 1, 2 and 3, while the flags are indexed by transducer
    // number. Flags 1 and 3 thus land in bytes 3 and 5, and flag 2 in byte 4. The single-flag
    // cases pin down places that the all-ones case could not tell apart.
    const SCase cases[] = {
        {true, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}},
        {true, {1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0}},
        {true, {0, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 0}},
        {true, {0, 1, 0, 1, 0, 0}, {0, 0, 0, 1, 0, 1}},
        {true, {0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 1, 0}},
        {false, {1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 1, 1}},   // no 10 mmHg transducer
        {true, {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        config->Set10mmHgTransducer(c.bHas10);
        const std::int32_t nBefore = NowSeconds();
        CCalPressZeroWizard wizard(Unit());
        wizard.OnEntry();
        wizard.Values().flags = c.flags;
        ScriptMessages();
        wizard.OnButtonEvent(0);
        const auto bytes = SentScript();
        ASSERT_EQ(bytes.size(), SCalPressZeroValues::kScriptLength);
        EXPECT_EQ(NWire::GetI32(bytes.data()), 8);
        EXPECT_EQ(NWire::GetI32(bytes.data() + 4), 16);
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 8, bytes.begin() + 14),
                  std::vector<BYTE>(c.bytes.begin(), c.bytes.end()));
        // Two zero bytes follow the six flags, which puts the time at offset 16, a multiple of
        // four. With the closing zero word the payload is 6 + 2 + 4 + 4 = 16 bytes, matching its
        // length field.
        EXPECT_EQ(bytes[14], 0);
        EXPECT_EQ(bytes[15], 0);
        EXPECT_GE(NWire::GetI32(bytes.data() + 16), nBefore);
        EXPECT_EQ(NWire::GetI32(bytes.data() + 20), 0);
        wizard.OnScriptState(4);
        wizard.OnScriptState(0);
    }
}

TEST_F(CalWizardsTest, AFinishedZeroingNotifiesOnlyWithACountedTransducer)
{
    struct SCase {
        bool bHas10;
        std::array<WORD, 6> flags;
        bool bNotice;
    };
    // Flag 5 alone is tried with and without the 10 mmHg transducer, so the two cases differ in
    // nothing but the configuration. The last case shows that its absence does not silence the
    // other transducers.
    const SCase cases[] = {
        {false, {0, 0, 0, 0, 0, 1}, false},   // transducer 5 does not count without it
        {true, {0, 0, 0, 0, 0, 1}, true},
        {true, {0, 0, 0, 0, 0, 0}, false},
        {false, {0, 0, 1, 0, 0, 0}, true},
    };
    for (const SCase& c : cases) {
        config->Set10mmHgTransducer(c.bHas10);
        pLog->posts.clear();
        log->entries.clear();
        info->GetRecord();   // the same state for every case
        CCalPressZeroWizard wizard(Unit());
        wizard.OnEntry();
        wizard.Values().flags = c.flags;
        wizard.OnButtonEvent(0);
        // The script starts even with no counted transducer. Such a run finishes and is
        // acknowledged with message 10 like the others; only the post and the log entry are left
        // out.
        ASSERT_EQ(wizard.GetPhase(), CCalScriptWizard::kRunning);
        wizard.OnScriptState(3);
        EXPECT_TRUE(SentMessage(10));
        EXPECT_EQ(pLog->posts.size(), c.bNotice ? 1u : 0u);
        EXPECT_EQ(log->entries.size(), c.bNotice ? 1u : 0u);
        if (c.bNotice) {
            EXPECT_EQ(pLog->Utf8(0),
                      CStr(MakeFormatFromId(CCalPressZeroWizard::IDS_NOTICE) % config->GetDisplayName()).ToUtf8());
            EXPECT_TRUE(info->IsCopyPending());
        }
        wizard.OnScriptState(0);
        EXPECT_EQ(wizard.GetPhase(), 0);
    }
}

TEST_F(CalWizardsTest, ZeroRecordIsFourteenBytesWithDefaultsByTheTransducerAndSurvivesARestart)
{
    for (bool bHas10 : {false, true}) {
        SCalPressZeroValues values;
        // By default transducers 0 to 4 are chosen, and transducer 5 only if the unit has it. In
        // the record the phase takes bytes 0 and 1 and flag i starts at byte 2 + 2 * i, so flag 5
        // is at byte 12.
        values.SetDefaults(bHas10);
        EXPECT_EQ(RecordBytes(values),
                  (std::vector<BYTE>{0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, static_cast<BYTE>(bHas10 ? 1 : 0), 0}));
    }
    config->Set10mmHgTransducer(true);
    {
        CCalPressZeroWizard wizard(Unit());
        EXPECT_EQ(wizard.GetSize(), 15u);
        wizard.OnEntry();
        // This pattern differs from the defaults, so finding it again below proves that the values
        // were read from the stored record.
        wizard.Values().flags = {0, 1, 0, 1, 0, 1};
        wizard.OnButtonEvent(3);   // leaving stores the record
    }
    // A second wizard on the same unit stands for the restarted program. The first was left before
    // it was destroyed, so there is no run to resume and the phase is 0.
    CCalPressZeroWizard wizard(Unit());
    EXPECT_EQ(wizard.Values().flags, (std::array<WORD, 6>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(wizard.GetPhase(), 0);
}

// ---- transducer match ---------------------------------------------------------------------------

TEST_F(CalWizardsTest, MatchScriptIsThirtyTwoBytesWithTransducerFourFirst)
{
    struct SCase {
        std::array<WORD, 4> flags;
        std::array<BYTE, 6> bytes;
    };
    // The four flags stand for transducers 1 to 4, and the script puts 4 first: two zero bytes,
    // then transducers 4, 1, 2 and 3. The flags 0, 1, 1, 0 choose transducers 2 and 3 and
    // therefore set the last two bytes.
    const SCase cases[] = {
        {{1, 1, 1, 1}, {0, 0, 1, 1, 1, 1}},
        {{0, 0, 0, 1}, {0, 0, 1, 0, 0, 0}},
        {{1, 0, 0, 0}, {0, 0, 0, 1, 0, 0}},
        {{0, 1, 1, 0}, {0, 0, 0, 0, 1, 1}},
    };
    for (const SCase& c : cases) {
        CCalMatchXDucerWizard wizard(Unit());
        wizard.OnEntry();
        wizard.Values().flags = c.flags;
        ScriptMessages();
        wizard.OnButtonEvent(0);
        const auto bytes = SentScript();
        ASSERT_EQ(bytes.size(), SCalMatchValues::kScriptLength);
        EXPECT_EQ(NWire::GetI32(bytes.data()), 10);
        // The payload is 24 bytes behind an 8-byte head, which makes the 32 bytes of the script.
        // It is 8 longer than the zero script's because the valve follows at offset 24.
        EXPECT_EQ(NWire::GetI32(bytes.data() + 4), 24);
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 8, bytes.begin() + 14),
                  std::vector<BYTE>(c.bytes.begin(), c.bytes.end()));
        EXPECT_EQ(NWire::GetI32(bytes.data() + 20), 0);
        EXPECT_EQ(bytes[24], 8);   // the first gas name's valve
        EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 25, bytes.end()), std::vector<BYTE>(7, 0));
        wizard.OnScriptState(3);
        EXPECT_EQ(pLog->posts.empty(), !wizard.Values().AnySet());
        wizard.OnScriptState(0);
    }
    EXPECT_TRUE(info->IsCopyPending());
}

TEST_F(CalWizardsTest, RecordsHaveTheirSizes)
{
    SCalPortVolumesValues ports;
    ports.nPhase = 3;
    EXPECT_EQ(RecordBytes(ports), (std::vector<BYTE>{3, 0, 0, 0}));
    SCalServoValues servo;
    servo.nPhase = 2;
    EXPECT_EQ(RecordBytes(servo), (std::vector<BYTE>{2, 0}));
    SCalMatchValues match;
    match.nPhase = 2;
    match.flags = {1, 0, 1, 0};
    // The phase comes first and the flags start at byte 4, two bytes each: 4 + 4 * 2 = 12 bytes.
    EXPECT_EQ(RecordBytes(match), (std::vector<BYTE>{2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    SCalMatchValues read;
    // The vector RecordBytes returns lives until the end of this declaration, and the string
    // copies its 12 bytes before that, so the stream holds no dangling pointer.
    std::istringstream is(std::string(reinterpret_cast<const char*>(RecordBytes(match).data()), 12));
    ASSERT_TRUE(read.ReadRecord(is, 1));
    EXPECT_EQ(read.flags, match.flags);
    // A record of an unknown version or cut short changes nothing.
    std::istringstream shortRecord(std::string("\x02\x00\x00\x00\x01", 5));
    SCalMatchValues untouched;
    // The five bytes hold the phase but end inside the first flag. The flags must keep their
    // defaults of 1 although reading had already begun.
    EXPECT_FALSE(untouched.ReadRecord(shortRecord, 1));
    EXPECT_EQ(untouched.flags, (std::array<WORD, 4>{1, 1, 1, 1}));
    // Twelve bytes are the right length, so only the version number 2 can be the reason for the
    // refusal. Had the zeros been taken, the flags would no longer be all 1.
    std::istringstream later(std::string(12, '\0'));
    EXPECT_FALSE(untouched.ReadRecord(later, 2));
    auto seed = [](const char* name, const std::vector<BYTE>& bytes) {
        halden::test::OfferFuzzSeed(name, std::string(1, '\x01') + std::string(bytes.begin(), bytes.end()));
    };
    seed("portvolumes_v1", RecordBytes(ports));
    seed("servo_v1", RecordBytes(servo));
    SCalPressZeroValues zero;
    zero.SetDefaults(true);
    seed("zero_v1", RecordBytes(zero));
    seed("match_v1", RecordBytes(match));
    const auto reply = SingleValueReply({1.0f, 2.0f, 3.0f, 1.5f});
    halden::test::OfferFuzzSeed("portvolumes_reply", std::string(1, '\x01') + std::string(reply.begin(), reply.end()));
    EXPECT_EQ(CCalPortVolumesWizard(Unit()).GetSize(), 5u);
    EXPECT_EQ(CCalServoWizard(Unit()).GetSize(), 3u);
    EXPECT_EQ(CCalMatchXDucerWizard(Unit()).GetSize(), 13u);
}

// ---- every wizard -------------------------------------------------------------------------------

TEST_F(CalWizardsTest, EveryWizardResumesItsRunOnlyWhileTheChannelIsReady)
{
    // Runs the same restart for each wizard type; the factory is called twice, once for the wizard
    // that is cut off and once for its successor. The first is destroyed in its inner scope while
    // running, so the stored phase is still the running one.
    auto run = [&](auto make, bool bReady) {
        const int nTasks = RunningTasks();
        {
            auto pWizard = make();
            pWizard->OnEntry();
            pWizard->OnButtonEvent(0);
            EXPECT_EQ(pWizard->GetPhase(), CCalScriptWizard::kRunning);
        }
        // The program ended while it ran.
        RestartTaskEnd();
        // The cut-off wizard has left its running task and the busy state behind, which a new
        // program would not inherit. Both are taken back by hand before the successor is built, so
        // that what is counted afterwards is its own.
        config->ClearBusy();
        auto pWizard = make();
        // Without a ready channel the successor gives the stored run up: phase 0, unit free, no
        // task. With one it takes the run over and sets the busy state and the task again.
        EXPECT_EQ(pWizard->GetPhase(), bReady ? CCalScriptWizard::kRunning : 0);
        EXPECT_EQ(pWizard->IsResumed(), bReady);
        EXPECT_EQ(config->IsBusy(), bReady);
        EXPECT_EQ(RunningTasks(), nTasks + (bReady ? 1 : 0));
        if (bReady) {
            pWizard->OnScriptState(4);
            pWizard->OnScriptState(0);
            pWizard->OnButtonEvent(3);   // the port volumes' results page
        }
        EXPECT_EQ(pWizard->GetPhase(), 0);
        EXPECT_FALSE(config->IsBusy());
        EXPECT_EQ(RunningTasks(), nTasks);
    };
    // The unready pass must come first, because MakeChannelReady cannot be undone within the test.
    for (bool bReady : {false, true}) {
        if (bReady)
            MakeChannelReady();
        run([&] { return std::make_unique<CCalPortVolumesWizard>(Unit()); }, bReady);
        run([&] { return std::make_unique<CCalServoWizard>(Unit()); }, bReady);
        run([&] { return std::make_unique<CCalPressZeroWizard>(Unit()); }, bReady);
        run([&] { return std::make_unique<CCalMatchXDucerWizard>(Unit()); }, bReady);
    }
}

TEST_F(CalWizardsTest, TheSystemClosesZeroServoPortAndVolumeWizardsOnlyInTheSecuredMode)
{
    CCalSystem system(config, &manual, &device, log, &manager);
    system.AddWizards(nullptr, &script, nullptr);
    auto openAll = [&] {
        // The list names the base type because the four controllers are of different classes. The
        // volume wizard is opened separately through its own controller.
        for (CCalWizardController* p : std::initializer_list<CCalWizardController*>{
                 system.GetMatchController(), system.GetZeroController(), system.GetServoController(),
                 system.GetPortVolumesController()})
            p->GetScriptWizard()->OnEntry();
        system.GetVolumeController()->GetWizard()->OnEntry();
    };
    openAll();
    // Without the option key this call must change nothing; the two wizards checked next are still
    // on their first page. It also makes sure that the later closing is due to the key.
    system.CloseForSecuredMode();
    EXPECT_EQ(system.GetZeroController()->GetWizard()->GetPhase(), 1);
    EXPECT_EQ(system.GetVolumeController()->GetWizard()->GetPhase(), 1);
    SetOptionKey(kOptionKeySecuredMode);
    system.CloseForSecuredMode();
    // The key is removed straight after the call, so that it does not stay set for later tests.
    ClearOptionKey(kOptionKeySecuredMode);
    EXPECT_EQ(system.GetZeroController()->GetWizard()->GetPhase(), 0);
    EXPECT_EQ(system.GetServoController()->GetWizard()->GetPhase(), 0);
    EXPECT_EQ(system.GetPortVolumesController()->GetWizard()->GetPhase(), 0);
    EXPECT_EQ(system.GetVolumeController()->GetWizard()->GetPhase(), 0);
    // The match wizard is not among those closed, so it still holds the unit and has to be left by
    // button before the busy state can end.
    EXPECT_EQ(system.GetMatchController()->GetWizard()->GetPhase(), 1);
    system.GetMatchController()->GetWizard()->OnButtonEvent(3);
    EXPECT_FALSE(config->IsBusy());
}

// ---- the demonstration analyzer -----------------------------------------------------------------

TEST_F(CalWizardsTest, EveryWizardRunsOnTheDemonstrationAnalyzer)
{
    // A reliable link joins two ends: the wizards' channel on one, the simulated device and script
    // runner on the other. Only the scripts travel over it; request 12 still goes to the fixture's
    // device, where Requests finds it.
    CLossyMedium demo;
    demo.SetReliable(true);
    CCommDataLink demoA{&demo.End(0)};
    CCommDataLink demoB{&demo.End(1)};
    CScrCommTransport channel{&demoA};
    CSimulateOper device2{&demoB};
    CScrCommTransportSim runner{&demoB, CScrCommTransport::kDefaultChannel};
    CScrSimHalden steps{&device2};
    // The step simulator must be attached before a wizard starts a script, because the runner
    // leaves the steps' results to it.
    runner.SetStepSimulator(&steps);
    channel.StartReporting();
    demo.Run([&] { return channel.IsReady(); }, 10000, 60000);
    ASSERT_TRUE(channel.IsReady());

    {
        CCalPortVolumesWizard wizard(Unit(&channel));
        wizard.OnEntry();
        wizard.OnButtonEvent(0);
        // Nothing is fed in by hand here: the rows and the state changes come from the simulated
        // runner while the link runs, until the wizard leaves its running page.
        demo.Run([&] { return wizard.GetPhase() != CCalScriptWizard::kRunning; }, 10000, 600000);
        ASSERT_EQ(wizard.GetPhase(), SCalPortVolumesValues::PHASE_RESULTS);
        EXPECT_EQ(runner.GetScriptState(), 0);
        const auto& v = wizard.Values();
        EXPECT_EQ(v.nRounds, 3);
        // numpy over the float32 rows k + i/5000 of port k, repeat i.
        EXPECT_NEAR(v.Mean(0), 1.0001999934514363, 1e-12);
        EXPECT_NEAR(v.Deviation(0), 0.00016327774939380298, 1e-12);
        EXPECT_NEAR(v.Mean(1), 2.000200033187866, 1e-12);
        EXPECT_NEAR(v.Deviation(1), 0.00016332641396483473, 1e-12);
        EXPECT_NEAR(v.Mean(2), 3.000200033187866, 1e-12);
        EXPECT_NEAR(v.Deviation(2), 0.00016332641396483473, 1e-12);
        EXPECT_EQ(wizard.GetButtonEnabledFlag(0), 1);
        wizard.OnButtonEvent(0);
        const auto requests = Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].id, 12);
        EXPECT_FLOAT_EQ(NWire::GetFloat(requests[0].bytes.data() + 4), 2.0002f);
    }
    // These three wizards have no results page, so leaving the running page must bring them
    // straight to phase 0 with the unit free. The ASSERT returns from the lambda only, not from
    // the test.
    auto runSimple = [&](CCalScriptWizard& wizard) {
        wizard.OnEntry();
        wizard.OnButtonEvent(0);
        ASSERT_EQ(wizard.GetPhase(), CCalScriptWizard::kRunning);
        demo.Run([&] { return wizard.GetPhase() != CCalScriptWizard::kRunning; }, 10000, 600000);
        EXPECT_EQ(wizard.GetPhase(), 0);
        EXPECT_EQ(runner.GetScriptState(), 0);
        EXPECT_FALSE(config->IsBusy());
    };
    // Drops the notice posted by Send, so the three posts counted at the end belong to the servo,
    // zero and match runs.
    pLog->posts.clear();
    CCalServoWizard servo(Unit(&channel));
    runSimple(servo);
    CCalPressZeroWizard zero(Unit(&channel));
    runSimple(zero);
    CCalMatchXDucerWizard match(Unit(&channel));
    runSimple(match);
    // Port volumes' notice, then one notice per finished calibration.
    EXPECT_EQ(pLog->posts.size(), 3u);
}

} // namespace
