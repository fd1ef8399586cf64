// The prep stations' link and protocol against independent stations
// (tests/peers/prep_peer.py) on a pseudo-terminal and on loopback TCP: the
// bytes on the wire, the line settings, the rotation, the retries, the
// replies and the identification, with every timing scaled down.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/SettingsFile.h"
#include "degas/prep/PrepPeer.h"
#include "degas/prep/SimpleComRS232.h"
#include "degas/prep/SimpleComTCP.h"
#include "degas/prep/TornellCom.h"
#include "storage/PostWatch.h"
#include "support/TestSupport.h"

namespace {

using halden::test::HomeFolder;

// A channel that keeps every payload handed to it.
class CRecordingChannel : public CSimpleComChannel {
public:
    using CSimpleComChannel::CSimpleComChannel;
    void OnData(const std::string& payload) override { payloads.push_back(payload); }
    std::vector<std::string> payloads;
};

// A station object that writes every call as one line.
class CRecordingSnk : public CTornellSnk {
public:
    // Returned from OnIdentify. With true the channel goes on to poll the station; tests that
    // compare the exact command list set it to false so that no polls follow.
    bool bAccept = true;
    int nIdentified = 0;
    int nLost = 0;
    CStr second, first, serial;
    std::vector<std::string> calls;

    // The second identity text comes first in the argument list, then the first one, then the
    // serial number.
    bool OnIdentify(const CStr& s, const CStr& f, const CStr& n) override
    {
        ++nIdentified;
        second = s;
        first = f;
        serial = n;
        return bAccept;
    }
    void OnLost() override { ++nLost; }
    void OnReadings(int p, std::uint16_t t, std::uint16_t s, bool v) override
    {
        Add("readings", p, t, s, v ? 1 : 0);
    }
    void OnIdle(int p) override { Add("idle", p); }
    void OnRamp(int p, std::uint16_t n) override { Add("ramp", p, n); }
    void OnSoak(int p, std::uint16_t n, std::uint16_t m) override { Add("soak", p, n, m); }
    void OnComplete(int p) override { Add("complete", p); }
    void OnNoMessage(int p) override { Add("no-message", p); }
    void OnStepMessage(int p, std::uint16_t n, std::uint16_t m) override { Add("msg-S", p, n, m); }
    void OnMessageF(int p, std::uint16_t m) override { Add("msg-F", p, m); }
    void OnMessageT(int p, std::uint16_t m, std::uint16_t a, std::uint16_t b) override { Add("msg-T", p, m, a, b); }
    void OnMessageE(int p, std::uint16_t m) override { Add("msg-E", p, m); }
    void OnMessageK(int p, std::uint16_t m) override { Add("msg-K", p, m); }
    void OnMessageC(int p, std::uint16_t m) override { Add("msg-C", p, m); }
    void OnPortDone(int p) override { Add("done", p); }

private:
    // Appends each value after a blank, so port 1 with 200, 250 and an open valve becomes
    // "readings 1 200 250 1". A whole sequence of calls can then be compared as a list of strings.
    template <class... T>
    void Add(const char* name, T... values)
    {
        std::string line = name;
        ((line += " " + std::to_string(values)), ...);
        calls.push_back(line);
    }
};

// The settings file that names the pseudo-terminal as COM3.
CSettingsFile PtyAsCom3(const std::string& pty)
{
    // The path is widened character by character, which is right only for plain ASCII such as a
    // device path. The settings are opened again after the write, so the returned object is made
    // when the entry is already in the file.
    const CFileSpec file(CStr((HomeFolder() / "prep.ini").u16string()));
    ProfileWriteString(CSettingsFile(file), CStr(u"SerialPorts"), CStr(u"COM3"), CStr(std::u16string(pty.begin(), pty.end())));
    return CSettingsFile(file);
}

class PrepLinkPeerTest : public ::testing::Test {
protected:
    // The peer is a member and has already started when this runs, so its device path is known
    // before the link is opened. An empty path means the peer never printed its "pty" line.
    void SetUp() override
    {
        ASSERT_FALSE(peer.PtyPath().empty());
        link = std::make_unique<CSimpleComRS232>(3, PtyAsCom3(peer.PtyPath()));
        ASSERT_EQ(link->GetState(), CSimpleCom::STATE_IDLE);
    }
    void TearDown() override
    {
        // Channels hold a plain pointer to the link, so they have to go first. A test may have
        // done both steps itself; repeating them on an empty list and a null pointer does nothing.
        channels.clear();
        link.reset();
    }
    // A station of the peer with the given address and further JSON fields.
    void Station(int address, const std::string& fields = "")
    {
        // Station(5, "\"stt\": \"FIVE\"") sends station {"address": 5, "stt": "FIVE"}; the comma
        // is added only when further fields follow.
        peer.Do("station {\"address\": " + std::to_string(address) + (fields.empty() ? "" : ", ") + fields + "}");
    }
    // A cue shapes the answer to one request of that station. Several cues are used up in the
    // order given, and after the last one the station answers with its configured texts again.
    void Cue(int address, const std::string& json) { peer.Do("cue " + std::to_string(address) + " " + json); }
    // The channel lives on the heap, so the returned reference stays valid while the list grows
    // with later calls.
    template <class T>
    T& Add(int address)
    {
        auto channel = std::make_unique<T>(link.get(), address);
        T& result = *channel;
        channels.push_back(std::move(channel));
        return result;
    }
    // A request stays in the queue until it is answered or given up, so an empty queue means the
    // exchange is over. It does not mean that the peer has already printed the command; tests that
    // need this wait with WaitCommands as well.
    bool Drained(const CSimpleComChannel& channel)
    {
        return peer.PumpUntil([&] { return channel.GetQueuedCount() == 0; });
    }

    CPrepPeer peer;
    std::unique_ptr<CSimpleCom> link;
    std::vector<std::unique_ptr<CSimpleComChannel>> channels;
};

TEST_F(PrepLinkPeerTest, TheStationsSeeTheirLineSettings)
{
    // The peer reports the settings as seen from its own end of the line, so this checks what the
    // link really set on the device and not what it meant to set.
    peer.Command("settings");
    const std::string line = peer.WaitLine([](const std::string& l) { return l.rfind("settings ", 0) == 0; });
    EXPECT_EQ(CPrepPeer::Field(line, "baud"), "19200") << line;
    EXPECT_EQ(CPrepPeer::Field(line, "data_bits"), "8") << line;
    EXPECT_EQ(CPrepPeer::Field(line, "parity"), "none") << line;
    EXPECT_EQ(CPrepPeer::Field(line, "stop_bits"), "1") << line;
    EXPECT_EQ(CPrepPeer::Field(line, "rtscts"), "false") << line;
    EXPECT_EQ(CPrepPeer::Field(line, "xonxoff"), "false") << line;
    EXPECT_EQ(link->GetDescription().ToUtf8(), "COM3");
}

TEST_F(PrepLinkPeerTest, EveryCommandHasItsBytes)
{
    // Station 3 has to exist because its status request expects a reply; unanswered, it would be
    // sent again and add frames to the list. The commands to address 0 are sent without waiting
    // for one, so no station 0 is needed.
    Station(3);
    CTornellCom& three = Add<CTornellCom>(3);
    CTornellCom& zero = Add<CTornellCom>(0);
    EXPECT_TRUE(three.RequestStatus());
    // The digit after DEG is the port and the next one the number of steps, followed by
    // temperature, rate and time, each with a blank after it: port 2 with one step gives DEG21120
    // 10 60. An empty program still names its port and count, DEG40.
    EXPECT_TRUE(zero.SendDegasProgram(2, {{120, 10, 60}}));
    EXPECT_TRUE(zero.SendDegasProgram(4, {}));
    // The temperature follows the port digit without padding, so 7 gives TMP37 and 105 gives
    // TMP3105. Of 1234 only the last three digits go out, TMP3234.
    EXPECT_TRUE(zero.SetTemperature(3, 7));
    EXPECT_TRUE(zero.SetTemperature(3, 105));
    EXPECT_TRUE(zero.SetTemperature(3, 1234));
    EXPECT_TRUE(zero.OpenValve(1));
    EXPECT_TRUE(zero.CloseValve(1));
    EXPECT_TRUE(zero.Cancel(5));
    EXPECT_TRUE(zero.Skip(0));
    EXPECT_TRUE(zero.ClearMessage(2));
    ASSERT_TRUE(Drained(zero));
    ASSERT_TRUE(Drained(three));
    ASSERT_TRUE(peer.WaitCommands(11));
    const std::vector<std::string> expected{
        ";3STT;",   ";0DEG21120 10 60 ;", ";0DEG40;", ";0TMP37;", ";0TMP3105;", ";0TMP3234;",
        ";0VAL1O;", ";0VAL1C;",           ";0CAN5;",  ";0SKP0;",  ";0CLR2;",
    };
    EXPECT_EQ(peer.CommandBytes(), expected);
}

TEST_F(PrepLinkPeerTest, ABadPortOrTooManyStepsSendNothing)
{
    // Ports run from 0 to 5, so 6 and -1 are refused, and so is a program of six steps. The return
    // value alone would not show whether a frame was queued, hence the check of the count.
    CTornellCom& zero = Add<CTornellCom>(0);
    EXPECT_FALSE(zero.Cancel(6));
    EXPECT_FALSE(zero.SetTemperature(-1, 20));
    EXPECT_FALSE(zero.SendDegasProgram(0, std::vector<STornellStep>(6)));
    EXPECT_EQ(zero.GetQueuedCount(), 0);
}

TEST_F(PrepLinkPeerTest, QueuedCommandsOfTwoChannelsAlternate)
{
    CRecordingChannel& a = Add<CRecordingChannel>(1);
    CRecordingChannel& b = Add<CRecordingChannel>(2);
    // Both commands of the first channel are queued before the second channel has any. The link
    // still takes one command from each channel in turn, which gives A1, B1, A2, B2.
    a.Send("A1", 10);
    a.Send("A2", 10);
    b.Send("B1", 10);
    b.Send("B2", 10);
    ASSERT_TRUE(peer.WaitCommands(4));
    const std::vector<std::string> expected{";1A1;", ";2B1;", ";1A2;", ";2B2;"};
    EXPECT_EQ(peer.CommandBytes(), expected);
}

TEST_F(PrepLinkPeerTest, TwoIdentifiedIdleStationsArePolledInTurn)
{
    Station(1);
    Station(2);
    CRecordingSnk snk1, snk2;
    CTornellCom& one = Add<CTornellCom>(1);
    CTornellCom& two = Add<CTornellCom>(2);
    one.SetNotify(&snk1);
    two.SetNotify(&snk2);
    one.Identify();
    two.Identify();
    ASSERT_TRUE(peer.PumpUntil([&] { return one.IsReady() && two.IsReady(); }));
    // The peer's log may still lack the last identification commands: the
    // polls are the six after the next two.
    const std::size_t from = peer.Commands().size() + 2;
    ASSERT_TRUE(peer.WaitCommands(from + 6));
    const auto commands = peer.Commands();
    // The first poll has no predecessor inside the window, so six polls give five neighbouring
    // pairs. Two stations in strict turn never show the same address twice in a row.
    for (std::size_t i = from; i < from + 6; ++i) {
        EXPECT_EQ(commands[i].command, "STT");
        if (i > from) {
            EXPECT_NE(commands[i].nAddress, commands[i - 1].nAddress) << "poll " << i;
        }
    }
    EXPECT_FALSE(snk1.calls.empty());
    EXPECT_FALSE(snk2.calls.empty());
}

TEST_F(PrepLinkPeerTest, AnUnansweredRequestGoesThreeTimesThenTheNextFailureOnce)
{
    CRecordingChannel& four = Add<CRecordingChannel>(4);   // the peer plays no station 4
    // A request gets three tries, and the time-out counter rises with each. It stays up after the
    // request is given up, which is why the next request to the same station is tried only once.
    four.Request("STT", 10000);
    ASSERT_TRUE(Drained(four));
    auto commands = peer.Commands();
    ASSERT_EQ(commands.size(), 3u);
    // The 10000 ms of the request become 0.5 s at a time scale of 20. The check accepts 0.45 s,
    // which leaves room for the peer's clock and for delays in reading the line.
    const double timeout = 10.0 / CPrepPeer::kTimeScale;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(commands[i].bytes, ";4STT;");
        if (i > 0) {   // never sooner than the scaled time-out (a lower bound only)
            EXPECT_GE(commands[i].t - commands[i - 1].t, timeout * 0.9);
        }
    }
    EXPECT_EQ(four.GetTimeoutCount(), 3u);

    four.Request("QRY", 10000);
    ASSERT_TRUE(Drained(four));
    // Commands returns a copy, so the list has to be fetched again to see the fourth frame.
    commands = peer.Commands();
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[3].bytes, ";4QRY;");
    EXPECT_EQ(four.GetTimeoutCount(), 4u);
    EXPECT_TRUE(four.payloads.empty());
}

TEST_F(PrepLinkPeerTest, TheSeventySecondQueuedCommandIsDropped)
{
    CRecordingChannel& four = Add<CRecordingChannel>(4);
    // The event loop is not pumped between the calls, so no command leaves the queue while it
    // fills. It holds 71 entries; the next one is refused and the count stays as it was.
    for (int i = 0; i < 71; ++i)
        EXPECT_TRUE(four.Send("N" + std::to_string(i), 10)) << i;
    EXPECT_FALSE(four.Send("N71", 10));
    EXPECT_EQ(four.GetQueuedCount(), 71);
}

TEST_F(PrepLinkPeerTest, ALateReplyOfAnAbandonedRequestNeverReachesTheNextRequest)
{
    Station(5, "\"stt\": \"FIVE\"");
    Station(6, "\"stt\": \"SIX\"");
    // The three cues meet the three tries of one request: two get no answer and the third gets one
    // after 20 s, or 1 s when scaled. The try is given up after 0.5 s, so the reply arrives about
    // half a second too late.
    Cue(5, "{\"silent\": true}");
    Cue(5, "{\"silent\": true}");
    Cue(5, "{\"late\": 20000}");   // well after the third time-out (10 s)
    CRecordingChannel& five = Add<CRecordingChannel>(5);
    CRecordingChannel& six = Add<CRecordingChannel>(6);
    five.Request("STT", 10000);
    ASSERT_TRUE(Drained(five));
    // The late reply reaches the idle line; nobody reads it yet.
    ASSERT_FALSE(peer.WaitLine([](const std::string& l) { return l.rfind("reply ", 0) == 0; }).empty());
    // The peer prints its reply line on its own side; the short wait lets the bytes reach the
    // program's end of the line before the next request starts.
    CPrepPeer::PumpFor(50);
    six.Request("STT", 10000);
    ASSERT_TRUE(Drained(six));
    EXPECT_TRUE(five.payloads.empty());
    // Had the stale bytes been kept, station 6 would have been credited with FIVE. Only its own
    // reply counts, so what lay on the line before the request was thrown away.
    EXPECT_EQ(six.payloads, std::vector<std::string>{"SIX"});
}

TEST_F(PrepLinkPeerTest, RepliesAreCutEndAtTheirSemicolonAndMayBeEmpty)
{
    // The lead character stands before the text and is not part of the payload, so the plain reply
    // "xOK" arrives as OK.
    Station(5, "\"lead\": \"x\", \"stt\": \"OK\"");
    Cue(5, "{\"payload\": \"" + std::string(2500, 'a') + "\"}");
    // The text after the first semicolon holds a second complete piece. It must not turn up as the
    // answer to the following request, which the empty third payload shows.
    Cue(5, "{\"payload\": \"P1\", \"trailing\": \"JUNK;9zz;\"}");
    // An empty reply is still an answer: it delivers an empty payload and does not count as a
    // time-out.
    Cue(5, "{\"alone\": true}");
    CRecordingChannel& five = Add<CRecordingChannel>(5);
    for (int i = 0; i < 4; ++i)
        five.Request("STT", 10000);
    ASSERT_TRUE(Drained(five));
    ASSERT_EQ(five.payloads.size(), 4u);
    // "x" and the first 2047 of the 2500: the reply's first 2048 characters.
    EXPECT_EQ(five.payloads[0], std::string(2047, 'a'));
    EXPECT_EQ(five.payloads[1], "P1");
    EXPECT_EQ(five.payloads[2], "");
    EXPECT_EQ(five.payloads[3], "OK");
    EXPECT_EQ(five.GetTimeoutCount(), 0u);
}

TEST_F(PrepLinkPeerTest, AStatusReplyIsDecodedPortByPort)
{
    // The ports show the decoding of each run state and message kind. Left-out temperatures arrive
    // as 0, a left-out run state as idle, and the valve flag is 1 only for "O".
    Station(3, "\"ports\": [{\"temp\": 118, \"set\": 120, \"valve\": \"C\", \"run\": [\"R\", 1], \"msg\": [\"S\", 1, 0]},"
               " {\"temp\": 200, \"set\": 250, \"valve\": \"O\", \"run\": [\"S\", 2, 45], \"msg\": [\"T\", 300, 250, 61]},"
               " {\"temp\": 30, \"run\": \"C\", \"msg\": [\"C\", 4, 90]}, {\"msg\": [\"F\", 7]},"
               " {\"msg\": [\"E\", 8]}, {\"msg\": [\"K\", 3, 9]}]");
    CRecordingSnk snk;
    CTornellCom& three = Add<CTornellCom>(3);
    three.SetNotify(&snk);
    three.RequestStatus();
    ASSERT_TRUE(Drained(three));
    // Each port gives four calls in a fixed order: readings, run state, message, done. The
    // arguments are not always in wire order: T with 300, 250, 61 is handed on as 61, 300, 250. C
    // and K drop their first number, so C with 4, 90 arrives as 90.
    const std::vector<std::string> expected{
        "readings 0 118 120 0", "ramp 0 1",      "msg-S 0 1 0",     "done 0",
        "readings 1 200 250 1", "soak 1 2 45",   "msg-T 1 61 300 250", "done 1",
        "readings 2 30 0 0",    "complete 2",    "msg-C 2 90",      "done 2",
        "readings 3 0 0 0",     "idle 3",        "msg-F 3 7",       "done 3",
        "readings 4 0 0 0",     "idle 4",        "msg-E 4 8",       "done 4",
        "readings 5 0 0 0",     "idle 5",        "msg-K 5 9",       "done 5",
    };
    EXPECT_EQ(snk.calls, expected);
}

TEST_F(PrepLinkPeerTest, AStationWithoutSecondIdentityTextIsStartedAndAskedAgain)
{
    // The texts are cut out between an equals sign and the next colon, so this reply gives ABC and
    // an empty second text. The empty one makes the channel send EXE, wait, and ask once more.
    Station(6, "\"qry\": [\"x=ABC:y=\"]");
    CRecordingSnk snk;
    CTornellCom& six = Add<CTornellCom>(6);
    six.SetNotify(&snk);
    six.Identify();
    ASSERT_TRUE(peer.PumpUntil([&] { return snk.nIdentified == 1; }));
    const auto commands = peer.Commands();
    // The station is accepted in the end, so status polls may already follow the four commands; a
    // test for equality would depend on timing.
    ASSERT_GE(commands.size(), 4u);
    EXPECT_EQ(commands[0].bytes, ";6GSN;");
    EXPECT_EQ(commands[1].bytes, ";6QRY;");
    EXPECT_EQ(commands[2].bytes, ";6EXE;");
    EXPECT_EQ(commands[3].bytes, ";6QRY;");
    // The 3 s pause after EXE is 0.15 s when scaled, and 0.135 s is the least accepted here.
    EXPECT_GE(commands[3].t - commands[2].t, 3.0 / CPrepPeer::kTimeScale * 0.9);
    EXPECT_EQ(snk.second.ToUtf8(), "");
    EXPECT_EQ(snk.first.ToUtf8(), "ABC");
    EXPECT_EQ(snk.serial.ToUtf8(), "SN6");
    EXPECT_TRUE(six.IsReady());   // the station object accepted it
}

TEST_F(PrepLinkPeerTest, IdentityTextsArriveWithTheirControlCharactersReplaced)
{
    // The escapes put the characters 1, 27 and a tab into the texts, and each arrives as a
    // question mark. The second text is not empty, so neither EXE nor a second query follows.
    Station(7, "\"serial\": \"S\\u0001N\\u001b7\", \"qry\": [\"A=Rux\\t3:B=Rux:\"]");
    CRecordingSnk snk;
    snk.bAccept = false;
    CTornellCom& seven = Add<CTornellCom>(7);
    seven.SetNotify(&snk);
    seven.Identify();
    ASSERT_TRUE(peer.PumpUntil([&] { return snk.nIdentified == 1; }));
    EXPECT_EQ(snk.serial.ToUtf8(), "S?N?7");
    EXPECT_EQ(snk.first.ToUtf8(), "Rux?3");
    EXPECT_EQ(snk.second.ToUtf8(), "Rux");
    EXPECT_EQ(seven.GetIdentStep(), CSimpleComChannel::IDENT_NONE);   // refused: nothing is polled
    const auto commands = peer.CommandBytes();
    EXPECT_EQ(commands, (std::vector<std::string>{";7GSN;", ";7QRY;"}));
}

TEST_F(PrepLinkPeerTest, AQueryWithoutEqualsSignGivesTwoEmptyTexts)
{
    Station(8, "\"qry\": [\"nothing\"]");
    CRecordingSnk snk;
    snk.bAccept = false;   // nothing is polled afterwards
    CTornellCom& eight = Add<CTornellCom>(8);
    eight.SetNotify(&snk);
    eight.Identify();
    ASSERT_TRUE(peer.PumpUntil([&] { return snk.nIdentified == 1; }));
    EXPECT_EQ(snk.second.ToUtf8(), "");
    EXPECT_EQ(snk.first.ToUtf8(), "");
    EXPECT_EQ(peer.CommandBytes().size(), 4u);   // GSN, QRY, EXE, QRY
}

TEST_F(PrepLinkPeerTest, TheThirdStatusTimeOutAfterIdentificationLosesTheStation)
{
    Station(9);
    CRecordingSnk snk;
    CTornellCom& nine = Add<CTornellCom>(9);
    nine.SetNotify(&snk);
    nine.Identify();
    ASSERT_TRUE(peer.PumpUntil([&] { return nine.IsReady(); }));
    // One cue for each try of a single status poll: the first two time-outs only repeat it, the
    // third reports the loss.
    for (int i = 0; i < 3; ++i)
        Cue(9, "{\"silent\": true}");
    ASSERT_TRUE(peer.PumpUntil([&] { return snk.nLost == 1; }));
    EXPECT_EQ(nine.GetIdentStep(), CSimpleComChannel::IDENT_NONE);
    // Nothing is polled any more.
    const std::size_t count = peer.Commands().size();
    CPrepPeer::PumpFor(300);
    EXPECT_EQ(peer.Commands().size(), count);
}

TEST_F(PrepLinkPeerTest, IdentificationThatNeverGetsAnAnswerEndsWithEmptyTexts)
{
    CRecordingSnk snk;
    CTornellCom& two = Add<CTornellCom>(2);   // no such station
    two.SetNotify(&snk);
    two.Identify();
    // OnIdentify is called even though nothing answered, with empty texts. The unanswered GSN also
    // ends the sequence: QRY is never sent, and the channel is not polled although the station
    // object accepts by default.
    ASSERT_TRUE(peer.PumpUntil([&] { return snk.nIdentified == 1; }));
    EXPECT_EQ(two.GetIdentStep(), CSimpleComChannel::IDENT_NONE);
    EXPECT_TRUE(snk.first.IsEmpty());
    EXPECT_TRUE(snk.second.IsEmpty());
    EXPECT_EQ(peer.CommandBytes(), (std::vector<std::string>(3, ";2GSN;")));
}

TEST_F(PrepLinkPeerTest, DestroyingTheLinkWhileAReplyTimeOutRunsCallsNothingLater)
{
    CRecordingChannel& four = Add<CRecordingChannel>(4);
    four.Request("STT", 10000);
    // Seeing the command at the peer proves that the request is on the wire and its time-out is
    // running when the link goes away.
    ASSERT_TRUE(peer.WaitCommands(1));
    // TearDown would do this too late: both have to be gone before the pumping, so that a timer
    // left behind would fire into destroyed objects here.
    channels.clear();
    link.reset();
    CPrepPeer::PumpFor(1500);   // three scaled time-outs
    EXPECT_EQ(peer.Commands().size(), 1u);
}

TEST(PrepLinkOpenTest, AMissingDeviceLeavesTheLinkUnusableWithItsMessage)
{
    // No peer is started in this test, and it is the peer's constructor that otherwise sets up the
    // event loop.
    platform::net::EnsureNetworkEventLoop();
    const CFileSpec file(CStr((HomeFolder() / "missing.ini").u16string()));
    ProfileWriteString(CSettingsFile(file), CStr(u"SerialPorts"), CStr(u"COM7"), CStr(u"/dev/no-such-port"));
    CSimpleComRS232 link(7, CSettingsFile(file));
    EXPECT_EQ(link.GetState(), CSimpleCom::STATE_OPEN_FAILED);
    EXPECT_FALSE(link.IsUsable());
    // The watch begins after the failed open, so the one post it counts comes from
    // ReportOpenError.
    halden::test::CPostWatch watch;
    link.ReportOpenError();
    EXPECT_EQ(watch.Count(), 1u);
    // A channel on it queues, but nothing is written.
    CRecordingChannel channel(&link, 1);
    EXPECT_TRUE(channel.Send("X", 10));
    EXPECT_EQ(channel.GetQueuedCount(), 1);
}

TEST(PrepLinkOpenTest, AComNumberNamesItsDeviceThroughTheSettings)
{
    const CFileSpec file(CStr((HomeFolder() / "ports.ini").u16string()));
    ProfileWriteString(CSettingsFile(file), CStr(u"SerialPorts"), CStr(u"COM2"), CStr(u"/dev/ttyUSB0"));
    EXPECT_EQ(CSimpleComRS232::GetDevicePath(CSettingsFile(file), 2), "/dev/ttyUSB0");
    // Without an entry the number itself names the device, counted from zero: COM1 is ttyS0 and
    // COM4 is ttyS3. The TCP port likewise has a default, 52000, as this file does not set one.
    EXPECT_EQ(CSimpleComRS232::GetDevicePath(CSettingsFile(file), 1), "/dev/ttyS0");
    EXPECT_EQ(CSimpleComRS232::GetDevicePath(CSettingsFile(file), 4), "/dev/ttyS3");
    EXPECT_EQ(CSimpleComTCP::ReadTcpPort(CSettingsFile(file)), 52000);
}

TEST(PrepLinkTcpTest, AStationBehindAnAnalyzerAnswersOverTcp)
{
    CPrepPeer peer(true);
    ASSERT_NE(peer.TcpPort(), 0);
    // The names before the equals signs differ from those in the serial tests; the texts are told
    // apart by their position, not by name.
    peer.Do("station {\"address\": 2, \"qry\": [\"ID=Rux 1:MODEL=Rux:\"]}");
    CSimpleComTCP link(CStr(u"127.0.0.1"), 0, peer.TcpPort());
    ASSERT_TRUE(link.IsUsable());
    EXPECT_EQ(link.GetDescription().ToUtf8(), "127.0.0.1");
    CRecordingSnk snk;
    {
        CTornellCom two(&link, 2);
        two.SetNotify(&snk);
        two.Identify();
        // One status of six ports with four calls each makes 24, so at least one whole status has
        // been decoded when the checks start.
        ASSERT_TRUE(peer.PumpUntil([&] { return two.IsReady() && snk.calls.size() >= 24; }));
        EXPECT_EQ(snk.first.ToUtf8(), "Rux 1");
        EXPECT_EQ(snk.second.ToUtf8(), "Rux");
        EXPECT_EQ(snk.calls[0], "readings 0 0 0 0");
    }
    const auto commands = peer.CommandBytes();
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], ";2GSN;");
    EXPECT_EQ(commands[1], ";2QRY;");
    EXPECT_EQ(commands[2], ";2STT;");
}

TEST(PrepLinkTcpTest, AnAddressThatIsNoAddressCannotBeOpened)
{
    platform::net::EnsureNetworkEventLoop();
    // The constructor does not throw on an address it cannot read; the failure shows only in the
    // state, so callers have to ask for it.
    CSimpleComTCP link(CStr(u"not an address"), 0, 52000);
    EXPECT_EQ(link.GetState(), CSimpleCom::STATE_OPEN_FAILED);
}

} // namespace
