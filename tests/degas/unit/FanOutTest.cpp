// The manual and operation status fan-outs: change detection, replay to a
// late sink, and sinks that leave during a notification.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Bytes.h"
#include "core/Format.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/ManualDGX.h"
#include "degas/unit/OperDGX.h"
#include "logs/InstMessageText.h"

using namespace degastest;

namespace {

// Records each call as a short text.
class CManualRecorder : public CManualDGXSnk {
public:
    std::vector<std::string> calls;
    // Runs inside the notification, which lets a test detach sinks while the source is still going
    // through its list.
    std::function<void()> onCall;

    // The call is stored before the hook runs, so the one during which a sink leaves is still on
    // record.
    void Note(std::string s)
    {
        calls.push_back(std::move(s));
        if (onCall)
            onCall();
    }
    void OnVacuumGauge(float g, float t) override { Note("gauge " + std::to_string(g) + " " + std::to_string(t)); }
    void OnTransducer(float t) override { Note("transducer " + std::to_string(t)); }
    void OnServo(const SServoStateDGX* p) override
    {
        Note("servo " + std::to_string(p->target) + " " + std::to_string(p->controlling));
    }
    void OnValve(int v, bool b) override { Note("valve " + std::to_string(v) + " " + std::to_string(b)); }
    void OnHeater(int p, bool on, double target, double ramp, double current) override
    {
        Note("heater " + std::to_string(p) + " " + std::to_string(on) + " " + std::to_string(target) + " " +
             std::to_string(ramp) + " " + std::to_string(current));
    }
    // Each number is preceded by a space, so ports 1 and 4 give \" 1 4\" and the result can follow
    // a word directly; an empty list adds nothing.
    static std::string List(const std::vector<int>& ports)
    {
        std::string s;
        for (int p : ports)
            s += " " + std::to_string(p);
        return s;
    }
    void OnPortStartRequest(const std::vector<int>& ports) override { Note("start" + List(ports)); }
    void OnPortStopRequest(const std::vector<int>& ports) override { Note("stop" + List(ports)); }
    void OnPortFlag(int f, bool b) override { Note("flag " + std::to_string(f) + " " + std::to_string(b)); }
    void OnAnyChange() override { Note("any"); }
    void OnStatus(const BYTE*) override { Note("status"); }
    void OnSourceGone() override { Note("gone"); }

    // rfind with position 0 can match at the start alone, so this counts the calls that begin with
    // the prefix.
    int Count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& c : calls)
            n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
};

// An all-zero 192-byte manual status. Tests edit it in place and pass it in again; the edits are
// noticed because the source compares with a copy of its own.
std::vector<unsigned char> Manual() { return std::vector<unsigned char>(192, 0); }

} // namespace

TEST(ManualFanOut, TwoIdenticalStatusesNotifyOnlyTheWholeStatus)
{
    auto s = Manual();
    CManualDGXSrc src(s.data(), nullptr);
    CManualRecorder a;
    CManualRecorder b;
    // Attaching replays the stored items at once, so the recorders are cleared before the part
    // under test.
    a.Attach(&src);
    b.Attach(&src);
    a.calls.clear();
    b.calls.clear();
    SetI32(s.data(), 4, 1);
    src.OnStatus(s.data());
    // A changed item comes first, then one call for any change, then the whole status. The last is
    // sent even when no item differs, as the second round shows.
    EXPECT_EQ(a.calls, (std::vector<std::string>{"valve 7 1", "any", "status"}));
    a.calls.clear();
    b.calls.clear();
    src.OnStatus(s.data());
    EXPECT_EQ(a.calls, std::vector<std::string>{"status"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"status"});
}

TEST(ManualFanOut, EachItemIsDetectedAndDispatchedFromItsOwnField)
{
    // One edit to a zero status and the text of the single item call it must cause. bFloat tells
    // whether the value is written as a float or as an integer.
    struct SCase {
        std::size_t offset;
        bool bFloat;
        double value;
        std::string call;
    };
    // Offsets from 48 on are port blocks: 48 + 24 * 3 + 16 = 136 is the target of port 3's heater.
    // A change in one heater field sends the heater's whole state, so the other fields appear in
    // the text with their zeros. The value 2 at offset 40 arrives as 1, since flags are passed on
    // as truth values.
    const std::vector<SCase> cases = {
        {48 + 24 * 2, false, 1, "valve 2 1"},
        {48 + 24 * 3 + 4, false, 1, "heater 3 1 0.000000 0.000000 0.000000"},
        {48 + 24 * 3 + 16, true, 150, "heater 3 0 150.000000 0.000000 0.000000"},
        {48 + 24 * 3 + 20, true, 10, "heater 3 0 0.000000 10.000000 0.000000"},
        {48 + 24 * 3 + 12, true, 42, "heater 3 0 0.000000 0.000000 42.000000"},
        {28, true, 0.5, "gauge 0.500000 0.000000"},
        {24, true, 760, "transducer 760.000000"},
        {12, false, 1, "servo 0.000000 1"},
        {32, true, 300, "servo 300.000000 0"},
        {32, true, -10, "servo 0.000000 0"},   // a negative target reaches sinks as 0
        {0, false, 1, "valve 8 1"},
        {4, false, 1, "valve 7 1"},
        {8, false, 1, "valve 6 1"},
        {36, false, 1, "flag 0 1"},
        {40, false, 2, "flag 1 1"},
        {44, false, 1, "flag 2 1"},
    };
    for (const SCase& c : cases) {
        auto s = Manual();
        // A new source for each case starts again from the zero status, so one edit is the sole
        // difference.
        CManualDGXSrc src(s.data(), nullptr);
        CManualRecorder r;
        r.Attach(&src);
        r.calls.clear();
        if (c.bFloat)
            SetF32(s.data(), c.offset, static_cast<float>(c.value));
        else
            SetI32(s.data(), c.offset, static_cast<std::int32_t>(c.value));
        src.OnStatus(s.data());
        EXPECT_EQ(r.calls, (std::vector<std::string>{c.call, "any", "status"})) << c.offset;
    }
    // A truth word that changes its value but not its truth is no change.
    auto s = Manual();
    // The source is built with the word at 1, and the status then brings 7: both are true.
    SetI32(s.data(), 0, 1);
    CManualDGXSrc src(s.data(), nullptr);
    CManualRecorder r;
    r.Attach(&src);
    r.calls.clear();
    SetI32(s.data(), 0, 7);
    src.OnStatus(s.data());
    EXPECT_EQ(r.calls, std::vector<std::string>{"status"});
}

TEST(ManualFanOut, AStartRequestIsNotifiedOnItsRiseWithItsPortsInOrder)
{
    auto s = Manual();
    CManualDGXSrc src(s.data(), nullptr);
    CManualRecorder r;
    r.Attach(&src);
    // Byte 8 of a port block marks the port as part of a request. Port 4 is marked before port 1,
    // yet the sink gets them in ascending order.
    SetI32(s.data(), 48 + 24 * 4 + 8, 1);
    SetI32(s.data(), 48 + 24 * 1 + 8, 1);
    // The word at 16 raises the start request and the word at 20 the stop request; both use the
    // same port marks.
    SetI32(s.data(), 16, 1);
    const std::vector<int> want{1, 4};
    // The second round shows that a request counts as new again after it has fallen. Each round
    // ends by writing 1 without sending it, so the first status of the next round is the rise.
    for (int round = 0; round < 2; ++round) {
        r.calls.clear();
        src.OnStatus(s.data());
        EXPECT_EQ(r.Count("start"), 1) << round;
        EXPECT_EQ(r.calls.front(), "start 1 4");
        r.calls.clear();
        src.OnStatus(s.data());   // staying 1 is no news
        EXPECT_EQ(r.Count("start"), 0);
        SetI32(s.data(), 16, 0);
        src.OnStatus(s.data());   // a fall is no news either
        EXPECT_EQ(r.Count("start"), 0);
        SetI32(s.data(), 16, 1);
    }
    // Sends the rise left over from the loop, so that the stop request is the one new item in the
    // next status.
    src.OnStatus(s.data());
    SetI32(s.data(), 20, 1);
    r.calls.clear();
    src.OnStatus(s.data());
    EXPECT_EQ(r.calls.front(), "stop 1 4");
}

TEST(ManualFanOut, ALateSinkGetsItemsZeroTo22FromTheStoredStatus)
{
    auto s = Manual();
    CManualDGXSrc src(s.data(), nullptr);
    SetI32(s.data(), 48 + 8, 1);
    SetI32(s.data(), 16, 1);
    SetI32(s.data(), 20, 1);
    SetF32(s.data(), 32, 5.0f);
    src.OnStatus(s.data());
    CManualRecorder late;
    late.Attach(&src);
    // The 23 items are six port valves, six heaters, gauge, transducer, servo, valves 8, 7 and 6,
    // the two requests and three flags. The calls for any change and for the whole status are not
    // part of a replay.
    ASSERT_EQ(late.calls.size(), 23u);
    EXPECT_EQ(late.calls[0], "valve 0 0");
    EXPECT_EQ(late.calls[6], "heater 0 0 0.000000 0.000000 0.000000");
    EXPECT_EQ(late.calls[12], "gauge 0.000000 0.000000");
    EXPECT_EQ(late.calls[13], "transducer 0.000000");
    EXPECT_EQ(late.calls[14], "servo 5.000000 0");
    EXPECT_EQ(late.calls[15], "valve 8 0");
    EXPECT_EQ(late.calls[16], "valve 7 0");
    EXPECT_EQ(late.calls[17], "valve 6 0");
    EXPECT_EQ(late.calls[18], "start 0");
    EXPECT_EQ(late.calls[19], "stop 0");
    EXPECT_EQ(late.calls[22], "flag 2 0");
    // It then takes part in later changes.
    late.calls.clear();
    SetI32(s.data(), 4, 1);
    src.OnStatus(s.data());
    EXPECT_EQ(late.calls, (std::vector<std::string>{"valve 7 1", "any", "status"}));
    // A replay never reports a request that is not raised.
    auto quiet = Manual();
    CManualDGXSrc src2(quiet.data(), nullptr);
    CManualRecorder r2;
    r2.Attach(&src2);
    // Without the start and stop requests 23 - 2 = 21 items are left, and Refresh repeats the same
    // replay.
    EXPECT_EQ(r2.calls.size(), 21u);
    EXPECT_EQ(r2.Count("start"), 0);
    r2.calls.clear();
    r2.Refresh();
    EXPECT_EQ(r2.calls.size(), 21u);
}

TEST(ManualFanOut, ASinkThatLeavesDuringANotificationMakesNoOtherSinkSkipped)
{
    auto s = Manual();
    CManualDGXSrc src(s.data(), nullptr);
    CManualRecorder a, b, c, d;
    // Attached before the hooks are set, so the replay does not set them off.
    for (CManualRecorder* p : {&a, &b, &c, &d})
        p->Attach(&src);
    // b removes itself and a (before it) on its first call; c removes d.
    b.onCall = [&] {
        b.onCall = nullptr;
        b.Detach();
        a.Detach();
    };
    c.onCall = [&] {
        c.onCall = nullptr;
        d.Detach();
    };
    for (CManualRecorder* p : {&a, &b, &c, &d})
        p->calls.clear();
    SetI32(s.data(), 0, 1);
    // The sinks are called in the order in which they attached. a has its call before b takes both
    // out, c still gets its turn although two entries before it are gone, and d leaves before its
    // turn comes. The calls that follow go to c alone.
    src.OnStatus(s.data());
    EXPECT_EQ(a.calls, std::vector<std::string>{"valve 8 1"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"valve 8 1"});
    EXPECT_EQ(c.calls, (std::vector<std::string>{"valve 8 1", "any", "status"}));
    EXPECT_TRUE(d.calls.empty());
    EXPECT_EQ(src.GetSinkCount(), 1u);

    // A sink that leaves during its own replay gets nothing more.
    CManualRecorder e;
    // This hook is set before attaching, so it runs on the first of the 21 or more replay items
    // and ends the replay there.
    e.onCall = [&] { e.Detach(); };
    e.Attach(&src);
    EXPECT_EQ(e.calls.size(), 1u);
    EXPECT_FALSE(e.IsAttached());
}

// The source clears its sinks' pointers as it goes, so a later Detach or Refresh finds no source
// and has nothing to do.
TEST(ManualFanOut, ASourceThatGoesTellsItsSinksWhichDetachCleanly)
{
    auto s = Manual();
    auto src = std::make_unique<CManualDGXSrc>(s.data(), nullptr);
    auto sink = std::make_unique<CManualRecorder>();
    sink->Attach(src.get());
    sink->calls.clear();
    src.reset();
    EXPECT_EQ(sink->calls, std::vector<std::string>{"gone"});
    EXPECT_EQ(sink->GetSource(), nullptr);
    sink->Detach();
    sink->Refresh();
    sink.reset();   // the sanitizer build shows any touch of the gone source
}

TEST(ManualFanOut, CommandsOutsideTheUnitAreRefusedAndNoChannelSendsNothing)
{
    auto s = Manual();
    CManualDGXSrc src(s.data(), nullptr);
    EXPECT_FALSE(src.OpenValve(9));
    EXPECT_FALSE(src.CloseValve(-1));
    // Valve 4 is inside the range 0 to 8, so this refusal comes from the missing channel; 9 and -1
    // above lie outside the range.
    EXPECT_FALSE(src.PulseValve(4));   // no channel
    EXPECT_FALSE(src.SetHeater(6, true, 100, 10));
    // Port 6 is one past the last port. The list below has valid numbers but seven entries for six
    // ports, one of them twice.
    EXPECT_FALSE(src.AcknowledgePortRequests(true, false, {0, 6}));
    EXPECT_FALSE(src.AcknowledgePortRequests(true, false, {0, 1, 2, 3, 4, 5, 0}));
}

namespace {

// Records the operation source's calls as text. Message texts stand in brackets, so an empty one
// is still visible as [].
class COperRecorder : public COperDGXSnk {
public:
    std::vector<std::string> calls;
    void OnUnitState(WORD n) override { calls.push_back("unit " + std::to_string(n)); }
    void OnPortState(int p, std::int32_t s, const CStr& t) override
    {
        calls.push_back("state " + std::to_string(p) + " " + std::to_string(s) + " [" + t.ToUtf8() + "]");
    }
    void OnPortText(int p, const CStr& t) override { calls.push_back("text " + std::to_string(p) + " [" + t.ToUtf8() + "]"); }
    void OnOutgasRate(float r) override { calls.push_back("outgas " + std::to_string(r)); }
    void OnStatusChanged() override { calls.push_back("changed"); }
    void OnSourceGone() override { calls.push_back("gone"); }
};

// A small string table for the message texts. [1] is the place of a state's first value, so 150
// gives Heating 150.0 C; ids without a text of their own give a question mark.
CStr Texts(int nStringId)
{
    switch (nStringId) {
    case 11180: return CStr(u"Idle");
    case 11185: return CStr(u"Heating [1] C");
    default: return CStr(u"?");
    }
}

class OperFanOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ranges and string source are shared by the whole program, so they are cleared before
        // registering and again in TearDown, and no test sees another's texts.
        ClearMessageTextRegistries();
        // State codes count from the first string id: state 0 uses 11180 and state 5 uses 11185.
        RegisterMessageRange(2000, 2021, 11180);
        SetMessageStringSource(&Texts);
    }
    void TearDown() override
    {
        SetMessageStringSource(nullptr);
        ClearMessageTextRegistries();
    }
    std::vector<unsigned char> status = std::vector<unsigned char>(152, 0);
};

TEST_F(OperFanOut, ASinkAttachedBeforeAnyBlockGetsFifteenItemsWithEmptyTexts)
{
    COperDGXSrc src(status.data(), nullptr, nullptr);
    COperRecorder r;
    r.Attach(&src);
    // Six states, six port texts, the unit state, the outgas rate and the closing call make 6 + 6
    // + 3 = 15. The state texts are empty because they are formed when a block is taken in.
    ASSERT_EQ(r.calls.size(), 15u);
    EXPECT_EQ(r.calls[0], "state 0 0 []");
    EXPECT_EQ(r.calls[6], "text 0 []");
    EXPECT_EQ(r.calls[12], "unit 0");
    EXPECT_EQ(r.calls[13], "outgas 0.000000");
    EXPECT_EQ(r.calls[14], "changed");
}

// The first block makes the state texts available, so the six states are sent again although the
// bytes are the same. After that an unchanged block sends nothing at all, unlike the manual
// source, which still passes on the whole status.
TEST_F(OperFanOut, TheFirstBlockFiresThePortStatesEvenWhenUnchanged)
{
    COperDGXSrc src(status.data(), nullptr, nullptr);
    COperRecorder r;
    r.Attach(&src);
    r.calls.clear();
    src.Update(status.data());
    ASSERT_EQ(r.calls.size(), 7u);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(r.calls[static_cast<std::size_t>(p)], "state " + std::to_string(p) + " 0 [Idle]");
    EXPECT_EQ(r.calls[6], "changed");
    r.calls.clear();
    src.Update(status.data());
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(OperFanOut, OnlyTheStateCodeTheFourValuesAndTheUnitStateCount)
{
    COperDGXSrc src(status.data(), nullptr, nullptr);
    // Uses up the first block's special treatment before the recorder attaches, so later calls
    // come from real changes.
    src.Update(status.data());
    COperRecorder r;
    r.Attach(&src);
    r.calls.clear();
    // Bytes 20 to 23 of a port block and 148 to 151 are not read.
    SetI32(status.data(), 24 * 2 + 20, 77);
    SetI32(status.data(), 148, 5);
    src.Update(status.data());
    EXPECT_TRUE(r.calls.empty());
    SetI32(status.data(), 24 * 2 + 16, 5);
    SetF32(status.data(), 24 * 2 + 0, 150.0f);
    // The unit state is the low 16 bits of this word: 0x10003 arrives as 3.
    SetI32(status.data(), 144, 0x10003);
    src.Update(status.data());
    // Port 2's state and first value changed together, and that gives one state call whose text
    // already has the new value.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"state 2 5 [Heating 150.0 C]", "unit 3", "changed"}));
    EXPECT_EQ(src.GetStateText(2).ToUtf8(), "Heating 150.0 C");
    r.calls.clear();
    // A state without a message text of its own is told once, not with
    // every status, and shows its code and values.
    SetI32(status.data(), 24 * 5 + 16, 500);
    src.Update(status.data());
    src.Update(status.data());
    // The expected text is built from the same format, so the test does not depend on its wording.
    const std::string generic = FormatToStr(MakeFormatFromId(IDS_DEGIX_STATE_ANY) % 500 % CStr(u"0, 0, 0, 0")).ToUtf8();
    EXPECT_NE(generic.find("500"), std::string::npos);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"state 5 500 [" + generic + "]", "changed"}));
    r.calls.clear();
    SetF32(status.data(), 24 * 2 + 12, 1.0f);   // the fourth value alone
    src.Update(status.data());
    // The text of state 5 shows just the first value and so stays the same, but the change still
    // sends the state and the closing call.
    EXPECT_EQ(r.calls.size(), 2u);
}

TEST_F(OperFanOut, APortTextSetTwiceIsDeliveredOnceWithTheSecondText)
{
    COperDGXSrc src(status.data(), nullptr, nullptr);
    src.Update(status.data());
    COperRecorder r;
    r.Attach(&src);
    r.calls.clear();
    // Texts and rate are held until the next Update, which is why the second text replaces the
    // first. Port 6 does not exist and leaves no trace. The Update sends them although the status
    // bytes are the same, and a second one has nothing left to send.
    src.SetPortText(4, CStr(u"first"));
    src.SetPortText(4, CStr(u"second"));
    src.SetPortText(6, CStr(u"ignored"));
    src.SetOutgasRate(0.25f);
    src.Update(status.data());
    EXPECT_EQ(r.calls, (std::vector<std::string>{"text 4 [second]", "outgas 0.250000", "changed"}));
    r.calls.clear();
    src.Update(status.data());
    EXPECT_TRUE(r.calls.empty());
}

TEST_F(OperFanOut, SinksLeavingDuringANotificationAndAGoneSource)
{
    auto src = std::make_unique<COperDGXSrc>(status.data(), nullptr, nullptr);
    src->Update(status.data());
    // A sink that detaches itself, and a second one if given, from inside the unit state call.
    // bArmed lets it attach and get through a replay without leaving.
    struct CLeaver : COperRecorder {
        COperRecorder* pOther = nullptr;
        bool bArmed = true;
        void OnUnitState(WORD n) override
        {
            // The call is recorded before the sink leaves, so it counts in the comparisons.
            COperRecorder::OnUnitState(n);
            if (!bArmed)
                return;
            DetachFromSource();
            if (pOther != nullptr)
                pOther->DetachFromSource();
        }
    };
    COperRecorder a, c;
    CLeaver b;
    a.Attach(src.get());
    b.Attach(src.get());   // its replay takes itself out again
    EXPECT_FALSE(b.IsAttached());
    // Six states, six texts and the unit state are 13 calls; the outgas rate and the closing call
    // no longer reach it.
    EXPECT_EQ(b.calls.size(), 13u);
    b.bArmed = false;
    b.Attach(src.get());
    c.Attach(src.get());
    // Armed again once its replay is over, so the next unit state change is what makes it leave.
    b.bArmed = true;
    b.pOther = &a;
    a.calls.clear();
    b.calls.clear();
    c.calls.clear();
    SetI32(status.data(), 144, 9);
    // a gets the change before b removes them both, so each has that one call. c comes after b and
    // still gets both the change and the closing call.
    src->Update(status.data());
    EXPECT_EQ(a.calls, std::vector<std::string>{"unit 9"});
    EXPECT_EQ(b.calls, std::vector<std::string>{"unit 9"});
    EXPECT_EQ(c.calls, (std::vector<std::string>{"unit 9", "changed"}));
    src.reset();
    EXPECT_EQ(c.calls.back(), "gone");
    EXPECT_EQ(c.GetSource(), nullptr);
}

} // namespace
