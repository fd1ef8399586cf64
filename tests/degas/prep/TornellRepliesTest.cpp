// The station's replies read apart from the link: the status grammar and
// its dispatch order, the identity texts, the texts made fit for display,
// and the command texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "degas/prep/TornellCom.h"
#include "degas/prep/TornellReplies.h"
#include "support/TestSupport.h"

namespace {

// Joins n copies with nothing between them; an n of 0 gives an empty text.
std::string Repeat(const std::string& record, int n)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += record;
    return text;
}

// One complete port record: temperature 25, set point 0, valve letter C, run state I, message kind
// M0, and the ":" that ends the record.
const std::string kIdle = "25 0CIM0:";

// Port 0 takes `record`, the other five are idle.
std::string WithPort0(const std::string& record)
{
    return record + Repeat(kIdle, 5);
}

// Turns each callback into one line of text in a single list, so a test can compare the order
// across different callbacks as well as their arguments. A callback that is not overridden here
// leaves no entry.
class CCallLog : public CTornellSnk {
public:
    std::vector<std::string> calls;
    void OnReadings(int p, std::uint16_t t, std::uint16_t s, bool v) override
    {
        // The temperature comes before the set point, and the valve flag becomes "O" or "C".
        calls.push_back("readings " + std::to_string(p) + " " + std::to_string(t) + " " + std::to_string(s) + " " +
                        (v ? "O" : "C"));
    }
    void OnIdle(int p) override { calls.push_back("idle " + std::to_string(p)); }
    void OnRamp(int p, std::uint16_t n) override { calls.push_back("ramp " + std::to_string(p) + " " + std::to_string(n)); }
    void OnNoMessage(int p) override { calls.push_back("none " + std::to_string(p)); }
    void OnStepMessage(int p, std::uint16_t n, std::uint16_t m) override
    {
        calls.push_back("S " + std::to_string(p) + " " + std::to_string(n) + " " + std::to_string(m));
    }
    void OnPortDone(int p) override { calls.push_back("done " + std::to_string(p)); }
};

TEST(TornellStatusTest, SixIdleRecordsCallReadingsIdleNoMessageAndDoneForEachPortInOrder)
{
    CCallLog log;
    // The channel has no link; the test hands the payload straight to OnData.
    CTornellCom channel(nullptr, 0);
    channel.SetNotify(&log);
    const std::string payload = Repeat(kIdle, 6);
    // Only the seed carries the leading "S". OnData gets the payload without it.
    halden::test::OfferFuzzSeed("stt-idle", "S" + payload);
    channel.OnData(payload);
    // Four entries for each port, 24 in all. The whole group of port 0 must come before the first
    // entry of port 1, and "done" closes each group.
    std::vector<std::string> expected;
    for (int p = 0; p < 6; ++p) {
        const std::string n = std::to_string(p);
        expected.insert(expected.end(), {"readings " + n + " 25 0 C", "idle " + n, "none " + n, "done " + n});
    }
    EXPECT_EQ(log.calls, expected);
}

TEST(TornellStatusTest, ARampingPortReportsItsStepAndItsStepMessage)
{
    CCallLog log;
    CTornellCom channel(nullptr, 0);
    channel.SetNotify(&log);
    // "118 120" are temperature and set point, "C" the valve, "D1R" ramping at step 1, and "MS1 0"
    // message S for step 1 at minute 0.
    const std::string payload = WithPort0("118 120CD1RMS1 0:");
    halden::test::OfferFuzzSeed("stt-ramp", "S" + payload);
    channel.OnData(payload);
    // Guards the four indexes below. The idle ports add further entries, which the test above
    // covers.
    ASSERT_GE(log.calls.size(), 4u);
    EXPECT_EQ(log.calls[0], "readings 0 118 120 C");
    EXPECT_EQ(log.calls[1], "ramp 0 1");
    EXPECT_EQ(log.calls[2], "S 0 1 0");
    EXPECT_EQ(log.calls[3], "done 0");
}

TEST(TornellStatusTest, EveryBreachOfTheGrammarDiscardsTheWholeReply)
{
    // A single-record case puts its bad record at port 0 and follows it with five good ones, so
    // that the one flaw named beside it is the cause of the refusal.
    const std::vector<std::string> bad{
        Repeat(kIdle, 5),                      // five records
        Repeat(kIdle, 5) + "25 0CIM0",         // the last ":" missing
        Repeat(kIdle, 6) + "x",                // something after the sixth ":"
        Repeat(kIdle, 7),                      // seven records
        WithPort0("05 0CIM0:"),                // a leading zero
        WithPort0("25 00CIM0:"),               // "00"
        WithPort0("25 123456CIM0:"),           // six digits
        WithPort0("25 0XIM0:"),                // no valve letter
        WithPort0("25 0cIM0:"),                // lower case
        WithPort0("25 0CQM0:"),                // no run state
        WithPort0("25 0CD1XM0:"),              // ramp or soak letter missing
        WithPort0("25 0CIM9:"),                // no message kind
        WithPort0("25 0CI M0:"),               // a space before a letter
        WithPort0("25 0CIN0:"),                // no "M"
        WithPort0("25 0CIMS1 065536 2:"),      // one number too many
        WithPort0("25\t0CIM0:"),               // a tab is no space
        "",
    };
    for (const std::string& payload : bad) {
        TornellStatusReply reply;
        EXPECT_FALSE(ParseTornellStatus(payload, reply)) << payload;
        CCallLog log;
        CTornellCom channel(nullptr, 0);
        channel.SetNotify(&log);
        channel.OnData(payload);
        // In the cases that fail only at the end, such as the missing last ":", the first five
        // records are good. An empty log there shows that nothing is dispatched until the whole
        // reply has passed.
        EXPECT_TRUE(log.calls.empty()) << payload;
    }
}

TEST(TornellStatusTest, NumbersReadAsTheStationWritesThem)
{
    struct SCase {
        std::string record;
        std::uint16_t wTemperature;
        std::uint16_t wSetPoint;
    };
    // Spaces before a number are skipped, and a number that is missing reads as 0. The wrapped
    // values are 70000 - 65536 = 4464 and 99999 - 65536 = 34463.
    const std::vector<SCase> cases{
        {"0 0CIM0:", 0, 0},
        {" CIM0:", 0, 0},            // both numbers empty
        {"CIM0:", 0, 0},
        {"   7   65535CIM0:", 7, 65535},
        {"70000 99999CIM0:", 4464, 34463},   // five digits wrap in 16 bits
        {"10 100CIM0:", 10, 100},
    };
    for (const SCase& c : cases) {
        TornellStatusReply reply;
        ASSERT_TRUE(ParseTornellStatus(WithPort0(c.record), reply)) << c.record;
        EXPECT_EQ(reply[0].wTemperature, c.wTemperature) << c.record;
        EXPECT_EQ(reply[0].wSetPoint, c.wSetPoint) << c.record;
    }
}

TEST(TornellStatusTest, EveryRunStateAndMessageHasItsFields)
{
    TornellStatusReply reply;
    // The meaning of a letter depends on its place: in "30 0CCMC4 90:" the first C is the valve,
    // the second the run state complete, and the one after M the message kind. The last record has
    // "MS 2 3", so a space between a message letter and its number is accepted, though one before
    // a letter is not.
    const std::string payload =
        "200 250OD2S45MT300 250 61:30 0CCMC4 90:1 2CIMF7:3 4CIME8:5 6CIMK3 9:7 8CD0RMS 2 3:";
    halden::test::OfferFuzzSeed("stt-all", "S" + payload);
    ASSERT_TRUE(ParseTornellStatus(payload, reply));
    EXPECT_EQ(reply[0].byValveOpen, 1);
    EXPECT_EQ(reply[0].nRunState, TornellPortStatus::RUN_SOAK);
    EXPECT_EQ(reply[0].wStep, 2);
    EXPECT_EQ(reply[0].wSoakValue, 45);
    EXPECT_EQ(reply[0].nMessage, TornellPortStatus::MSG_T);
    // From "MT300 250 61": two temperatures, then the minute.
    EXPECT_EQ(reply[0].wMessageTemp1, 300);
    EXPECT_EQ(reply[0].wMessageTemp2, 250);
    EXPECT_EQ(reply[0].wMessageMinutes, 61);
    EXPECT_EQ(reply[1].nRunState, TornellPortStatus::RUN_COMPLETE);
    EXPECT_EQ(reply[1].nMessage, TornellPortStatus::MSG_C);
    EXPECT_EQ(reply[1].wMessageStep, 4);
    EXPECT_EQ(reply[1].wMessageMinutes, 90);
    EXPECT_EQ(reply[2].nMessage, TornellPortStatus::MSG_F);
    EXPECT_EQ(reply[2].wMessageMinutes, 7);
    EXPECT_EQ(reply[3].nMessage, TornellPortStatus::MSG_E);
    EXPECT_EQ(reply[3].wMessageMinutes, 8);
    EXPECT_EQ(reply[4].nMessage, TornellPortStatus::MSG_K);
    EXPECT_EQ(reply[4].wMessageStep, 3);
    EXPECT_EQ(reply[4].wMessageMinutes, 9);
    EXPECT_EQ(reply[5].nRunState, TornellPortStatus::RUN_RAMP);
    // Step 0 is a valid step of a ramping port, from "D0R".
    EXPECT_EQ(reply[5].wStep, 0);
    EXPECT_EQ(reply[5].nMessage, TornellPortStatus::MSG_S);
    EXPECT_EQ(reply[5].wMessageStep, 2);
    EXPECT_EQ(reply[5].wMessageMinutes, 3);
}

TEST(TornellStatusTest, WithoutANotifyTargetAReplyIsIgnored)
{
    CTornellCom channel(nullptr, 0);
    channel.OnData(Repeat(kIdle, 6));   // nothing to call, nothing to fail
    // Even a text that holds "Rux" is answered with false, because there is no target to accept
    // it.
    EXPECT_FALSE(channel.OnIdentified(CStr(u"Rux"), CStr(), CStr()));
}

TEST(TornellIdentityTest, TwoTextsFollowTheirEqualsSigns)
{
    struct SCase {
        std::string payload, first, second;
    };
    // The first text starts after the first "=" and runs to the next ":"; the second starts after
    // the next "=" behind that. In "a=b=c:d" the second "=" therefore belongs to the first text,
    // and "d" has no "=", so the second text is empty. Colons before the first "=" are skipped,
    // and a third pair is ignored.
    const std::vector<SCase> cases{
        {"x=ABC:y=", "ABC", ""},
        {"x=ABC:y=Rux 2", "ABC", "Rux 2"},
        {"ID=Rux 3:MODEL=Rux:more", "Rux 3", "Rux"},
        {"nothing", "", ""},
        {"", "", ""},
        {"=", "", ""},
        {"a=b", "b", ""},
        {"a=b=c:d", "b=c", ""},    // the first text runs to ":"
        {"a=:b=:", "", ""},
        {":::x=1:y=2:z=3", "1", "2"},
    };
    for (const SCase& c : cases) {
        // Filled beforehand, so that a parser that leaves an output untouched when its text is
        // missing fails the test.
        std::string first = "stale", second = "stale";
        ParseTornellIdentity(c.payload, first, second);
        EXPECT_EQ(first, c.first) << c.payload;
        EXPECT_EQ(second, c.second) << c.payload;
        // The address difference is the index of the case and gives each seed its own name. It
        // works only because c is a reference into the vector, not a copy.
        halden::test::OfferFuzzSeed("qry-" + std::to_string(&c - cases.data()), "Q" + c.payload);
    }
}

TEST(TornellIdentityTest, StationTextsLoseTheirControlCharacters)
{
    EXPECT_EQ(MakeStationText("Rux 3").ToUtf8(), "Rux 3");
    // The length 10 is given because the text holds a null byte; without it the string would end
    // after "a". Of the escape sequence only its first byte is replaced, so "[2J" stays.
    EXPECT_EQ(MakeStationText(std::string("a\0b\r\n\x1b[2J\x7f", 10)).ToUtf8(), "a?b???[2J?");
    // Bytes above 0x7f are taken as single characters: 0xe9 becomes U+00E9, which is two bytes in
    // UTF-8.
    EXPECT_EQ(MakeStationText("\x85\xe9").ToUtf8(), "?\xc3\xa9");   // C1 control; e acute
}

TEST(TornellCommandTest, CommandTextsHaveTheirFormats)
{
    // After "DEG" come the port digit, the number of steps and then the numbers, each followed by
    // a space. "DEG21120 10 60 " is thus port 2, 1 step, 120 10 60, and "DEG40" is port 4 with no
    // steps.
    EXPECT_EQ(CTornellCom::DegasProgramText(2, {{120, 10, 60}}), "DEG21120 10 60 ");
    EXPECT_EQ(CTornellCom::DegasProgramText(4, {}), "DEG40");
    EXPECT_EQ(CTornellCom::DegasProgramText(0, {{300, 5, 120}, {90, 2, 30}}), "DEG02300 5 120 90 2 30 ");
    // After "TMP" and the port digit 3 stands the value, without padding up to 999. Larger values
    // keep their last three digits with the zeros: 1005 gives "005", while 7 stays "7".
    const std::vector<std::pair<unsigned, std::string>> temperatures{
        {7, "TMP37"}, {85, "TMP385"}, {105, "TMP3105"}, {250, "TMP3250"}, {999, "TMP3999"},
        {1234, "TMP3234"}, {1005, "TMP3005"}, {0, "TMP30"}, {10, "TMP310"}, {100, "TMP3100"},
    };
    for (const auto& [value, text] : temperatures)
        EXPECT_EQ(CTornellCom::TemperatureText(3, value), text) << value;
}

TEST(TornellCommandTest, AChannelWithoutLinkQueuesFramedCommands)
{
    CTornellCom channel(nullptr, 4);
    // With no link to send on, a command is still accepted and waits in the queue, so both calls
    // return true and the count reaches 2.
    EXPECT_TRUE(channel.Skip(1));
    EXPECT_TRUE(channel.OpenValve(5));
    EXPECT_EQ(channel.GetQueuedCount(), 2);
}

} // namespace
