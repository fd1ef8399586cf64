// The three channels of an analyzer link (start-up 0, device 1, script 2)
// over TCP on 127.0.0.1 against an independent analyzer program
// (tests/peers/analyzer_peer.py), which runs its own data link and message
// transport and reports every message it receives and sends. Timers run
// time-scaled; nothing is measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/CommDataLink.h"
#include "comm/CommPhysicalTCP.h"
#include "comm/CommTiming.h"
#include "comm/PeerProcess.h"
#include "instrument/DeviceHalden.h"
#include "instrument/ScrCommTransport.h"
#include "instrument/ScrScriptHalden.h"
#include "platform/net/Socket.h"
#include "support/TestSupport.h"
#include "AnalyzerPeerLink.h"
#include "StartupFixture.h"

using namespace startuptest;

namespace {

// Lower-case hex without spaces, as the peer reports bytes.
std::string Hex(const BYTE* p, std::size_t n)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += digits[p[i] >> 4];
        text += digits[p[i] & 15];
    }
    return text;
}
std::string Hex(const std::vector<BYTE>& bytes) { return Hex(bytes.data(), bytes.size()); }

class CDeviceRecorder : public CDeviceHaldenNotify {
public:
    std::vector<std::string> calls;   // "<what> <hex of the reply>"
    void OnStatus(const BYTE* p, DWORD n) override { calls.push_back("100 " + Hex(p, n)); }
    void OnReading(float value) override { calls.push_back("reading " + std::to_string(value)); }
    void OnAnalysisBlockAccepted(int nPort) override { calls.push_back("block " + std::to_string(nPort)); }
    void OnCalibrationAccepted() override { calls.push_back("calibration"); }
    void OnPortData103(const BYTE* p, DWORD n) override { calls.push_back("103 " + Hex(p, n)); }
    void OnPortData104(const BYTE* p, DWORD n) override { calls.push_back("104 " + Hex(p, n)); }
    void OnPortData105(const BYTE* p, DWORD n) override { calls.push_back("105 " + Hex(p, n)); }
    void OnPortData106(const BYTE* p, DWORD n) override { calls.push_back("106 " + Hex(p, n)); }
    void OnPortData107(const BYTE* p, DWORD n) override { calls.push_back("107 " + Hex(p, n)); }
    void OnPortData108(const BYTE* p, DWORD n) override { calls.push_back("108 " + Hex(p, n)); }
    void OnState(bool bOn) override { calls.push_back(bOn ? "state on" : "state off"); }
    void OnRequestLost(BYTE id) override { calls.push_back("lost " + std::to_string(id)); }
};

class CStateRecorder : public CScrStateNotify {
public:
    using CScrStateNotify::CScrStateNotify;
    std::vector<std::string> calls;
    void OnScriptState(int n) override { calls.push_back("state " + std::to_string(n)); }
    void OnPaused(bool b) override { calls.push_back(b ? "paused" : "resumed"); }
    void OnStepPosition(WORD nStep, WORD) override { calls.push_back("step " + std::to_string(nStep)); }
    void OnStepNumber(WORD n) override { calls.push_back("number " + std::to_string(n)); }
    void OnPromptRequest(bool b, BYTE nKind, WORD nValue) override
    {
        calls.push_back("prompt " + std::to_string(b) + " " + std::to_string(nKind) + " " + std::to_string(nValue));
    }
    void OnStatusDone() override { ++nDone; }
    int nDone = 0;
    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

class CDataRecorder : public CScrDataNotify {
public:
    using CScrDataNotify::CScrDataNotify;
    std::vector<std::string> records;
    std::vector<std::string> replies;
    std::vector<int> channels;
    int nRecordsDone = 0;
    WORD nCountB = 0;
    void OnRecordCounts(WORD, WORD b) override { nCountB = b; }
    void OnChannel(int nIndex, WORD, WORD, WORD) override { channels.push_back(nIndex); }
    void OnRecord(const BYTE* p, DWORD n) override { records.push_back(Hex(p, n)); }
    void OnRecordsDone() override { ++nRecordsDone; }
    void OnDataReply(const BYTE* p, DWORD n) override { replies.push_back(Hex(p, n)); }
};

class CReadyRecorder : public CInitItemNotify {
public:
    void OnItemReady(CInitItem*) override { ++nReady; }
    int nReady = 0;
};

class AnalyzerPeerTest : public ::testing::Test, protected CAnalyzerPeerLink {
protected:
    explicit AnalyzerPeerTest(std::vector<std::string> arguments = {}, bool bReliable = true)
        : CAnalyzerPeerLink(std::move(arguments), bReliable)
    {
    }
    // Starts the unit as its set-up does: the link reset, the start-up
    // handshake with equal firmware; then the other channels work.
    void Initialize()
    {
        const auto path = Firmware(FirmwareBytes(512, 0x3E00020, "V1.00"));
        peer.Do("set form 5");
        peer.Do("set firmware V1.00");
        startup.CheckFirmware(CFileSpec(CStr::FromUtf8(path.string())));
        ASSERT_TRUE(peer.PumpUntil([&] { return !owner.done.empty(); }));
        ASSERT_EQ(owner.done, std::vector<int>{1});
    }
    // The rest of the next report line that begins with the prefix.
    std::string Next(const std::string& prefix)
    {
        const std::string line = peer.WaitLine([&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        return line.empty() ? "(none)" : line.substr(prefix.size());
    }
    std::filesystem::path Firmware(const std::vector<BYTE>& bytes)
    {
        const std::filesystem::path path = halden::test::FreshFolder() / "firmware.bin";
        halden::test::WriteFileBytes(path, bytes);
        return path;
    }

    std::shared_ptr<CConfig> config = std::make_shared<CConfig>();
    COwner owner;
    CStartup startup{&link, &owner, config};
    CDeviceHalden device{&link, config};
    CScrCommTransport script{&link};
};

// ---- start-up channel -------------------------------------------------------------------

TEST_F(AnalyzerPeerTest, TheAnnouncementNamesModelSerialAndAddress)
{
    // 12 bytes on the loopback UDP port before the connection: the model
    // "HALD", the serial "0042", then 127.0.0.1 first number first.
    ASSERT_TRUE(peer.PumpUntil([&] { return !All("accepted").empty(); }));
    const std::vector<std::string> announced = All("udp ");
    ASSERT_FALSE(announced.empty());
    EXPECT_EQ(announced[0], "48414c44" "30303432" "7f000001");
    EXPECT_TRUE(All("badudp").empty());
}

TEST_F(AnalyzerPeerTest, EqualFirmwareInMode1StartsTheUnit)
{
    for (const char* form : {"5", "16"}) {
        SCOPED_TRACE(form);
        owner.done.clear();
        const std::vector<BYTE> file = FirmwareBytes(3000, 0x3E00100, "V2.07");
        const auto path = Firmware(file);
        peer.Do(std::string("set form ") + form);
        peer.Do("set firmware V2.07");
        peer.Do("set serial ab12");
        config->Serial(CStr(u"AB12xyz"));
        WORD nCrc = 0;
        BYTE version[32];
        ASSERT_TRUE(CInstInitStartup::ReadFirmwareFile(CFileSpec(CStr::FromUtf8(path.string())), nCrc, version));
        peer.Do("set crc " + std::to_string(nCrc));

        startup.CheckFirmware(CFileSpec(CStr::FromUtf8(path.string())));
        EXPECT_EQ(Next("recv 0 "), "4 -");
        EXPECT_EQ(Next("sent 0 ").substr(0, std::strlen(form) + 1), std::string(form) + " ");
        EXPECT_EQ(Next("recv 0 "), "11 -");
        EXPECT_EQ(Next("sent 0 "), "15 -");
        ASSERT_TRUE(peer.PumpUntil([&] { return !owner.done.empty(); }));
        EXPECT_EQ(owner.done, std::vector<int>{1});
        EXPECT_EQ(owner.identity.ToUtf8(), "Halden analyzer");
        EXPECT_EQ(owner.firmware.ToUtf8(), "V2.07");
        EXPECT_TRUE(owner.posted.empty());
    }
}

TEST_F(AnalyzerPeerTest, ADownloadSendsTheFilesExactBytesAndTheUnitRestarts)
{
    struct SCase {
        const char* form;
        const char* app;
    };
    // No application at all: the download starts without a question; a
    // different version with the operator's Yes: boot first.
    for (const SCase& c : {SCase{"5", "0"}, SCase{"14", "1"}}) {
        SCOPED_TRACE(c.form);
        owner.done.clear();
        const std::vector<BYTE> file = FirmwareBytes(2500, 0x3E00040, "V3.10");
        const auto path = Firmware(file);
        peer.Do(std::string("set form ") + c.form);
        peer.Do(std::string("set app ") + c.app);
        peer.Do("set firmware V1.00");
        peer.Do("set crc 0");
        peer.Do("set piece 700");
        startup.bAnswer = true;
        const std::size_t nFirst = peer.lines.size();

        startup.CheckFirmware(CFileSpec(CStr::FromUtf8(path.string())));
        if (std::string(c.app) == "1") {
            EXPECT_EQ(Next("recv 0 0"), " -");   // boot
            EXPECT_EQ(Next("sent 0 "), "1 -");
            EXPECT_NE(Next("linkreset"), "(none)");
        }
        EXPECT_EQ(Next("download "), "1 2500");
        char crc[8];
        std::snprintf(crc, sizeof crc, "%04x", startup.GetFileCrc());
        EXPECT_EQ(Next("installed "), std::string(crc) + " V3.10");
        EXPECT_EQ(Next("recv 0 2"), " -");   // restart
        EXPECT_EQ(Next("recv 0 4"), " -");   // identify again, after the reset
        EXPECT_EQ(Next("recv 0 11"), " -");
        ASSERT_TRUE(peer.PumpUntil([&] { return !owner.done.empty(); }));
        EXPECT_EQ(owner.done, std::vector<int>{1});
        EXPECT_TRUE(startup.IsDownloaded());

        // The pieces the peer asked for and got: 700, 700, 700, 400 bytes,
        // together the file.
        std::string image;
        std::vector<std::string> asked;
        for (std::size_t i = nFirst; i < peer.lines.size(); ++i) {
            const std::string& line = peer.lines[i];
            if (line.rfind("recv 0 8 ", 0) == 0)
                image += line.substr(9);
            if (line.rfind("sent 0 7 ", 0) == 0)
                asked.push_back(line.substr(9));
        }
        EXPECT_EQ(image, Hex(file));
        EXPECT_EQ(asked, (std::vector<std::string>{"00000000bc020000", "bc020000bc020000", "78050000bc020000",
                                                   "3408000090010000"}));
    }
}

TEST_F(AnalyzerPeerTest, FirmwareStillDifferentAfterADownloadFailsTheStartUp)
{
    const std::vector<BYTE> file = FirmwareBytes(1500, 0x3E00040, "V3.10");
    const auto path = Firmware(file);
    peer.Do("set form 14");
    peer.Do("set firmware V1.00");
    peer.Do("set crc 0");
    peer.Do("set install 0");
    startup.bAnswer = true;
    startup.CheckFirmware(CFileSpec(CStr::FromUtf8(path.string())));
    EXPECT_EQ(Next("download "), "1 1500");
    EXPECT_EQ(Next("kept "), "0000 V1.00");
    EXPECT_EQ(Next("recv 0 2"), " -");   // restart
    ASSERT_TRUE(peer.PumpUntil([&] { return !owner.done.empty(); }));
    EXPECT_EQ(owner.done, std::vector<int>{0});
    EXPECT_EQ(owner.posted, std::vector<UINT>{CInstInitStartup::IDS_FIRMWARE_STILL_DIFFERENT});
    EXPECT_EQ(startup.nAsked, 1);   // asked once, before the download
    EXPECT_TRUE(All("recv 0 11").empty());
}

TEST_F(AnalyzerPeerTest, TheStartUpFailsWhereTheAnalyzerSaysSo)
{
    struct SCase {
        std::vector<std::string> settings;
        bool bAnswer;
        std::vector<UINT> posted;
    };
    const SCase cases[] = {
        // Flags 1 and 4: both posted, the first is fatal.
        {{"set form 5", "set flags 0x12", "set firmware V2.07"}, true, {4686, 4689}},
        {{"set form 5", "set flags 0", "set mode 2", "set firmware V2.07"}, true, {4692}},
        // The operator declines the update.
        {{"set form 5", "set mode 1", "set firmware V0.99"}, false, {}},
        // Another board than the configured one.
        {{"set form 16", "set serial zz99", "set firmware V2.07"}, true, {4694}},
    };
    const std::vector<BYTE> file = FirmwareBytes(1000, 0x3E00100, "V2.07");
    const auto path = Firmware(file);
    config->Serial(CStr(u"AB12xyz"));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.settings.back());
        owner.done.clear();
        owner.posted.clear();
        for (const std::string& setting : c.settings)
            peer.Do(setting);
        startup.bAnswer = c.bAnswer;
        startup.CheckFirmware(CFileSpec(CStr::FromUtf8(path.string())));
        ASSERT_TRUE(peer.PumpUntil([&] { return !owner.done.empty(); }));
        EXPECT_EQ(owner.done, std::vector<int>{0});
        EXPECT_EQ(owner.posted, c.posted);
    }
    EXPECT_TRUE(All("recv 0 0").empty());   // never a boot
}

// ---- device channel ---------------------------------------------------------------------

TEST_F(AnalyzerPeerTest, RequestsReachTheAnalyzerInTheirLayouts)
{
    Initialize();
    peer.Do("set device off");
    CDeviceRecorder r;
    const double volumes[3] = {1.0, 2.5, -4.0};
    struct SCase {
        std::function<bool()> send;
        std::string expected;
    };
    const SCase cases[] = {
        {[&] { return device.RequestStatus(&r); }, "0 -"},
        {[&] { return device.SendValveMasks(1, 0x10000); }, "1 0100000000000100"},
        {[&] { return device.SendValveMask(0x20); }, "2 20000000"},
        {[&] { return device.SendServo(1, 2, 1.5); }, "3 010002000000c03f"},
        {[&] { return device.SendServoEnable(true); }, "4 01"},
        {[&] { return device.SendElevator(2); }, "7 02"},
        {[&] { return device.SendServoCalibration9(); }, "9 -"},
        {[&] { return device.SendTemperatureCalibration(25.0, 7); }, "11 0000c84107000000"},
        {[&] { return device.SendPortVolumes(volumes, -1); }, "12 0000803f00002040000080c0ffffffff"},
        {[&] { return device.RequestPortData17(2, &r); }, "17 02"},
        {[&] { return device.SendRunControl26(0x10); }, "26 1000"},
        {[&] { return device.RequestReading(); }, "27 -"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_TRUE(c.send());
        EXPECT_EQ(Next("recv 1 "), c.expected);
    }
    // Request 20 with -1 for port 1: FF FF 01 and one byte nobody reads.
    ASSERT_TRUE(device.RequestPortData20(-1, 1, &r));
    const std::string twenty = Next("recv 1 20 ");
    EXPECT_EQ(twenty.size(), 8u);
    EXPECT_EQ(twenty.substr(0, 6), "ffff01");
}

TEST_F(AnalyzerPeerTest, RepliesReachTheirRequestersWhole)
{
    Initialize();
    CDeviceRecorder r;
    ASSERT_TRUE(device.RequestStatus(&r));
    const std::string status = Next("sent 1 100 ");
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 1; }));
    EXPECT_EQ(r.calls[0], "100 " + status);
    EXPECT_EQ(status.size(), 2u * 516);

    // Per port: 103 to 108, the long ones (8004 and 16008 bytes) in pieces.
    // Requests 18 to 20 share one requester place per port, as do 21 and
    // 22: each reply is awaited before the next request of its group.
    for (int port = 0; port < 3; ++port) {
        SCOPED_TRACE(port);
        r.calls.clear();
        const std::function<bool()> requests[] = {
            [&] { return device.RequestPortData17(port, &r); },
            [&] { return device.RequestPortData18(port, &r); },
            [&] { return device.RequestPortData19(port, &r); },
            [&] { return device.RequestPortData20(static_cast<std::int16_t>(-port), port, &r); },
            [&] { return device.RequestPortData21(port, &r); },
            [&] { return device.RequestPortData22(static_cast<std::int16_t>(100 + port), port, &r); },
        };
        for (std::size_t i = 0; i < 6; ++i) {
            ASSERT_TRUE(requests[i]());
            const std::string sent = Next("sent 1 10" + std::to_string(3 + i) + " ");
            ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == i + 1; }));
            EXPECT_EQ(r.calls[i], std::to_string(103 + i) + " " + sent);
            // The port field holds the port.
            EXPECT_EQ(sent.substr(0, 4), "0" + std::to_string(port) + "00");
        }
        EXPECT_EQ(r.calls[2].size(), 4u + 2 * 8004);
        EXPECT_EQ(r.calls[4].size(), 4u + 2 * 16008);
    }

    // The analysis block (8376 bytes, sent in pieces) arrives whole; port 2
    // is accepted for port 2.
    std::vector<BYTE> block(CDeviceHalden::kAnalysisBlock);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 13 + 1);
    block[0] = 2;
    block[1] = 0;
    r.calls.clear();
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &r));
    EXPECT_EQ(Next("recv 1 16 "), Hex(block));
    std::vector<BYTE> calibration(CDeviceHalden::kCalibrationBlock, 0x5A);
    ASSERT_TRUE(device.SendCalibrationBlock(calibration.data(), &r));
    EXPECT_EQ(Next("recv 1 14 "), Hex(calibration));
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 2; }));
    EXPECT_EQ(r.calls, (std::vector<std::string>{"block 2", "calibration"}));

    // The fixed receivers of 109 and 110.
    CDeviceRecorder fixed;
    device.SetReadingReceiver(&fixed);
    device.SetStateReceiver(&fixed);
    peer.Do("set reading -3.25");
    ASSERT_TRUE(device.RequestReading());
    ASSERT_TRUE(device.SendPressureCalibration(10.0, 1, 2));
    ASSERT_TRUE(peer.PumpUntil([&] { return fixed.calls.size() == 2; }));
    EXPECT_EQ(fixed.calls, (std::vector<std::string>{"reading -3.250000", "state on"}));
}

TEST_F(AnalyzerPeerTest, ShortRepliesStrangePortsAndUnaskedRepliesAreDropped)
{
    Initialize();
    peer.Do("set device off");
    CDeviceRecorder first, second;
    ASSERT_TRUE(device.RequestStatus(&first));
    ASSERT_TRUE(device.RequestStatus(&second));
    ASSERT_TRUE(device.RequestPortData21(1, &first));
    ASSERT_TRUE(device.SendAnalysisBlock(std::vector<BYTE>(CDeviceHalden::kAnalysisBlock, 0).data(), &first));
    EXPECT_EQ(Next("recv 1 16 ").size(), 2u * CDeviceHalden::kAnalysisBlock);

    peer.Do("send 1 107 0100e803");                  // 4 of 16008 bytes
    peer.Do("send 1 102 05");                        // port 5
    peer.Do("send 1 103 " + std::string(32, '0'));   // nobody asked
    peer.Do("send 1 100 " + std::string(2 * 516, '1'));
    ASSERT_TRUE(peer.PumpUntil([&] { return second.calls.size() == 1; }));
    // The two polls had one reply: the second requester has it.
    EXPECT_EQ(second.calls[0], "100 " + std::string(2 * 516, '1'));
    EXPECT_TRUE(first.calls.empty());

    // A whole 107 reaches its requester.
    peer.Do("set device on");
    ASSERT_TRUE(device.RequestPortData21(1, &first));
    ASSERT_TRUE(peer.PumpUntil([&] { return first.calls.size() == 1; }));
    EXPECT_EQ(first.calls[0].substr(0, 12), "107 0100e803");
}

TEST_F(AnalyzerPeerTest, AResetByTheAnalyzerTellsEveryWaitingRequester)
{
    Initialize();
    peer.Do("set device off");
    CDeviceRecorder poll, data;
    ASSERT_TRUE(device.RequestStatus(&poll));
    ASSERT_TRUE(device.RequestPortData18(0, &data));
    EXPECT_EQ(Next("recv 1 18 "), "00");
    peer.Do("reset");
    ASSERT_TRUE(peer.PumpUntil([&] { return poll.calls.size() == 1 && data.calls.size() == 1; }));
    EXPECT_EQ(poll.calls[0], "lost 0");
    EXPECT_EQ(data.calls[0], "lost 18");
    // The poll goes out again and is answered.
    peer.Do("set device on");
    ASSERT_TRUE(device.RequestStatus(&poll));
    ASSERT_TRUE(peer.PumpUntil([&] { return poll.calls.size() == 2; }));
    EXPECT_EQ(poll.calls[1].substr(0, 4), "100 ");
}

// ---- script channel ---------------------------------------------------------------------

TEST_F(AnalyzerPeerTest, TheFirstStatusMakesTheChannelReadyAndFillsItsTable)
{
    Initialize();
    CReadyRecorder ready;
    script.SetInitNotifier(&ready);
    CDataRecorder data(&script);
    ASSERT_TRUE(data.Attach());
    peer.Do("set entries 130");
    EXPECT_FALSE(script.IsReady());
    ASSERT_TRUE(script.StartReporting());
    EXPECT_EQ(Next("recv 2 "), "0 -");
    const std::string status = Next("sent 2 11 ");
    EXPECT_EQ(status.size(), 2u * (28 + 130 * 8));
    ASSERT_TRUE(peer.PumpUntil([&] { return script.IsReady(); }));
    EXPECT_EQ(ready.nReady, 1);
    EXPECT_EQ(data.channels.size(), 130u);
    for (int i : {0, 64, 127}) {
        WORD v0 = 0, v1 = 0, v2 = 0;
        script.GetChannelEntry(i, v0, v1, v2);
        EXPECT_EQ(v0, i);
        EXPECT_EQ(v1, i + 1000);
        EXPECT_EQ(v2, i + 2000);
    }
    // A second, identical status: only 128 and 129 are reported again.
    data.channels.clear();
    ASSERT_TRUE(script.StartReporting());
    EXPECT_EQ(Next("sent 2 11 "), status);
    ASSERT_TRUE(peer.PumpUntil([&] { return data.channels.size() == 2; }));
    EXPECT_EQ(data.channels, (std::vector<int>{128, 129}));
    EXPECT_EQ(ready.nReady, 1);
}

TEST_F(AnalyzerPeerTest, AScriptRunsWithItsPromptRecordsAndData)
{
    Initialize();
    CStateRecorder state(&script);
    CDataRecorder data(&script);
    ASSERT_TRUE(state.Attach());
    ASSERT_TRUE(data.Attach());
    ASSERT_TRUE(script.StartReporting());
    ASSERT_TRUE(peer.PumpUntil([&] { return script.IsReady(); }));

    CScrScriptHalden compiled(1024000);
    compiled.AddScriptStart();
    compiled.AddStepNumber(0);
    compiled.AddWaitTime(1000);
    compiled.AddStepNumber(1);
    compiled.AddWaitOperator(2);
    compiled.AddStepNumber(2);
    compiled.AddRecordSetCount(1);
    compiled.AddRecordSetSize(0, 3);
    const std::int16_t channels[3] = {11, 12, 13};
    compiled.AddStoreRecording(0, channels, 3);
    compiled.AddStepNumber(3);
    compiled.AddSetValves(0x5, 0x10002, 1);
    compiled.AddServo(1, 0, 760.0f);
    compiled.AddStartAnalysis(5);
    compiled.AddAnalysisMark();
    compiled.AddWaitAnalysisEnd(5);
    ASSERT_FALSE(compiled.IsOverflowed());
    const std::string bytes = Hex(compiled.GetBuffer(), compiled.GetLength());
    const DWORD nLength = compiled.GetLength();

    ASSERT_TRUE(script.SendScript(compiled, 4));
    EXPECT_EQ(compiled.GetBuffer(), nullptr);
    EXPECT_EQ(Next("recv 2 3 "), bytes);
    EXPECT_EQ(Next("script "), std::to_string(nLength) +
                                   " 7ff0 7ffd.0 0.1000 7ffd.1 1.2 7ffd.2 7ff8.1 7ff9.0 7ffc.0 7ffd.3"
                                   " 6.5/10002 4.1/0/760 14.5 7ff4 15.5");
    ASSERT_TRUE(peer.PumpUntil([&] { return state.Has("prompt 1 0 2"); }));
    EXPECT_TRUE(state.Has("number 4"));
    EXPECT_TRUE(state.Has("state 1"));
    EXPECT_TRUE(state.Has("step 1"));

    ASSERT_TRUE(script.Continue());
    ASSERT_TRUE(peer.PumpUntil([&] { return state.Has("state 3"); }));
    EXPECT_TRUE(state.Has("step 3"));
    EXPECT_EQ(data.nCountB, 1);

    // The stored recording comes back as one record, numbered 0: the set,
    // the count and the three values.
    ASSERT_TRUE(script.RequestRecords(0, &data));
    EXPECT_EQ(Next("recv 2 1 ").substr(0, 4), "0000");
    ASSERT_TRUE(peer.PumpUntil([&] { return data.nRecordsDone == 1; }));
    ASSERT_EQ(data.records.size(), 1u);
    EXPECT_EQ(data.records[0], "1400" "0000" "0000" "0300" "00008441" "00009041" "00009c41");

    // A data reply, byte for byte.
    ASSERT_TRUE(script.RequestData(3, 9, &data));
    EXPECT_EQ(Next("recv 2 2 "), "03000900");
    const std::string reply = Next("sent 2 13 ");
    ASSERT_TRUE(peer.PumpUntil([&] { return data.replies.size() == 1; }));
    EXPECT_EQ(data.replies[0], reply);
    EXPECT_EQ(reply.size(), 2u * (12 + 3 * (4 + 8)));

    ASSERT_TRUE(script.FinishScript());
    EXPECT_EQ(Next("recv 2 "), "10 -");
    ASSERT_TRUE(peer.PumpUntil([&] { return script.GetScriptState() == 0; }));
}

TEST_F(AnalyzerPeerTest, ALongScriptArrivesWholeAndPauseResumeAndAbortAreHeard)
{
    Initialize();
    CStateRecorder state(&script);
    ASSERT_TRUE(state.Attach());
    ASSERT_TRUE(script.StartReporting());
    ASSERT_TRUE(peer.PumpUntil([&] { return script.IsReady(); }));

    // 8 + 150 x (16 + 24) bytes: six pieces, the first with the size.
    CScrScriptHalden compiled(1024000);
    compiled.AddScriptStart();
    for (int i = 0; i < 150; ++i) {
        compiled.AddStepNumber(static_cast<WORD>(i));
        compiled.AddWaitOperator(static_cast<std::int16_t>(i));
    }
    const std::string bytes = Hex(compiled.GetBuffer(), compiled.GetLength());
    ASSERT_EQ(compiled.GetLength(), 8u + 150 * (16 + 24));
    ASSERT_TRUE(script.SendScript(compiled, 150));
    EXPECT_EQ(Next("recv 2 3 "), bytes);
    ASSERT_TRUE(peer.PumpUntil([&] { return state.Has("prompt 1 0 0"); }));

    ASSERT_TRUE(script.SendServiceTestCommand(7));
    ASSERT_TRUE(peer.PumpUntil([&] { return state.Has("paused"); }));
    ASSERT_TRUE(script.SendServiceTestCommand(8));
    ASSERT_TRUE(peer.PumpUntil([&] { return state.Has("resumed"); }));
    ASSERT_TRUE(script.Continue());
    ASSERT_TRUE(peer.PumpUntil([&] { return state.Has("prompt 1 0 1"); }));
    ASSERT_TRUE(script.AbortScript());
    ASSERT_TRUE(peer.PumpUntil([&] { return state.Has("state 4"); }));
    EXPECT_EQ(script.GetCurrentStep(), 1);
}

// ---- an analyzer that falls silent --------------------------------------------------------

// The owner gives the unit up from the sixth time-out in a row, as the
// program's unit set-up does.
class CGivingUpOwner : public COwner {
public:
    std::vector<unsigned> asked;
    int nClosed = 0;
    bool OnLinkTimeout(unsigned nRetryCount) override
    {
        asked.push_back(nRetryCount);
        return nRetryCount >= 6;
    }
    void CloseStartupDialog() override { ++nClosed; }
};

class AnalyzerSilentPeerTest : public ::testing::Test, protected CAnalyzerPeerLink {
protected:
    std::shared_ptr<CConfig> config = std::make_shared<CConfig>();
    CGivingUpOwner owner;
    CStartup startup{&link, &owner, config};
};

TEST_F(AnalyzerSilentPeerTest, SixResendTimeOutsAfterAResetGiveTheUnitUp)
{
    peer.Do("set silent on");
    const std::filesystem::path path = halden::test::FreshFolder() / "firmware.bin";
    halden::test::WriteFileBytes(path, FirmwareBytes(512, 0x3E00020, "V1.00"));
    startup.CheckFirmware(CFileSpec(CStr::FromUtf8(path.string())));
    ASSERT_TRUE(peer.PumpUntil([&] { return link.IsFailed(); }));
    EXPECT_EQ(owner.asked, (std::vector<unsigned>{3, 6}));
    EXPECT_EQ(owner.nClosed, 1);
    // The reset request and five repeats reached the analyzer, nothing else.
    ASSERT_TRUE(peer.PumpUntil([&] { return All("ignored ").size() >= 6; }));
    EXPECT_EQ(All("ignored "), std::vector<std::string>(6, "e003"));
    EXPECT_TRUE(All("recv ").empty());
    EXPECT_TRUE(owner.done.empty());
}

// ---- malformed traffic from the analyzer -------------------------------------------------

TEST_F(AnalyzerPeerTest, MalformedTrafficFromTheAnalyzerLeavesTheLinkWorking)
{
    Initialize();
    peer.Do("set device off");
    CDeviceRecorder r;
    const std::string good(2 * 516, '7');
    const std::string kilobyte(2 * 1024, 'e');
    // A status poll answered whole, as after every fault below.
    auto pollAnswered = [&] {
        const std::size_t n = r.calls.size();
        if (!device.RequestStatus(&r) || Next("recv 1 ") != "0 -")
            return false;
        peer.Do("send 1 100 " + good);
        return peer.PumpUntil([&] { return r.calls.size() == n + 1; }) && r.calls.back() == "100 " + good;
    };

    // Empty and short replies are dropped; the poll still has its requester.
    ASSERT_TRUE(device.RequestStatus(&r));
    EXPECT_EQ(Next("recv 1 "), "0 -");
    peer.Do("send 1 100 -");
    peer.Do("send 1 100 0102");
    peer.Do("send 1 100 " + good);
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 1; }));
    EXPECT_EQ(r.calls[0], "100 " + good);

    // A size field of 0xFFFFFFFF is refused; the analyzer's reset ends it.
    peer.Do("piece 1 64ffffffff" + kilobyte);
    peer.Do("reset");
    EXPECT_NE(Next("resetreply"), "(none)");
    EXPECT_TRUE(pollAnswered());

    // More pieces than the message announced (1030 bytes, then 1024 and
    // 100): the message is given up.
    peer.Do("piece 1 6406040000" + kilobyte);
    peer.Do("piece 1 " + std::string(200, '1'));
    EXPECT_TRUE(pollAnswered());

    // A frame ahead of the expected number: the link resets itself.
    peer.Do("ahead 1 64" + good);
    EXPECT_NE(Next("linkreset"), "(none)");
    ASSERT_TRUE(peer.PumpUntil([&] { return !link.IsInitializing(); }));
    EXPECT_TRUE(pollAnswered());

    // The connection closes in the middle of a frame: the layer connects
    // again and the link resets before any data.
    peer.Do("raw 0a0000001e");
    peer.Do("close");
    EXPECT_NE(Next("accepted"), "(none)");
    EXPECT_NE(Next("linkreset"), "(none)");
    ASSERT_TRUE(peer.PumpUntil([&] { return !link.IsInitializing(); }));
    EXPECT_TRUE(pollAnswered());
    EXPECT_EQ(r.calls.size(), 5u);
}

// ---- compressed frames from the analyzer --------------------------------------------------

TEST_F(AnalyzerPeerTest, CompressedFramesFromTheAnalyzerExpandWhole)
{
    Initialize();
    peer.Do("set compress on");
    CDeviceRecorder r;
    // Replies in pieces (8004 and 16008 bytes), a status block that shrinks
    // over several passes and one that does not shrink, each frame
    // compressed by the analyzer.
    ASSERT_TRUE(device.RequestPortData19(2, &r));
    const std::string nineteen = Next("sent 1 105 ");
    ASSERT_TRUE(device.RequestPortData21(1, &r));
    const std::string twentyOne = Next("sent 1 107 ");
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 2; }));
    EXPECT_EQ(r.calls[0], "105 " + nineteen);
    EXPECT_EQ(r.calls[1], "107 " + twentyOne);

    peer.Do("set device off");
    std::string status;
    for (int i = 0; i < 516; ++i)
        status += "adsorbed volume "[i % 16] == ' ' ? "00" : "6e";
    ASSERT_TRUE(device.RequestStatus(&r));
    EXPECT_EQ(Next("recv 1 "), "0 -");
    peer.Do("send 1 100 " + status);
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 3; }));
    EXPECT_EQ(r.calls[2], "100 " + status);
    // Noise does not shrink.
    std::vector<BYTE> noise(516);
    std::uint32_t x = 12345;
    for (BYTE& b : noise) {
        x = x * 1103515245u + 12345u;
        b = static_cast<BYTE>(x >> 23);
    }
    ASSERT_TRUE(device.RequestStatus(&r));
    EXPECT_EQ(Next("recv 1 "), "0 -");
    peer.Do("send 1 100 " + Hex(noise));
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 4; }));
    EXPECT_EQ(r.calls[3], "100 " + Hex(noise));

    // Every data frame went compressed, some with several passes, some with
    // none (bytes that do not shrink go as they are behind a count of 0).
    const std::vector<std::string> packed = All("packed ");
    ASSERT_FALSE(packed.empty());
    bool bSeveral = false;
    bool bNone = false;
    for (const std::string& line : packed) {
        bSeveral = bSeveral || std::atoi(line.c_str()) > 1;
        bNone = bNone || line.rfind("0 ", 0) == 0;
    }
    EXPECT_TRUE(bSeveral);
    EXPECT_TRUE(bNone);
}

// ---- a connection the analyzer closes ---------------------------------------------------

// The analyzer closes the connection once the third data frame (the first
// device request after the start-up's 4 and 11) has arrived.
class AnalyzerPeerCutTest : public AnalyzerPeerTest {
protected:
    AnalyzerPeerCutTest()
        : AnalyzerPeerTest({"--drop-connection-after", "3"})
    {
    }
};

TEST_F(AnalyzerPeerCutTest, AfterACutTheLinkReconnectsResetsAndTheRequestGoesAgain)
{
    Initialize();
    peer.Do("set device off");
    CDeviceRecorder r;
    ASSERT_TRUE(device.RequestPortData17(1, &r));
    EXPECT_EQ(Next("recv 1 "), "17 01");
    EXPECT_NE(Next("cut"), "(none)");
    // The layer connects again by itself and the link resets before any
    // data: the request that waited is reported lost.
    EXPECT_NE(Next("accepted"), "(none)");
    EXPECT_NE(Next("linkreset"), "(none)");
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 1 && !link.IsInitializing(); }));
    EXPECT_EQ(r.calls[0], "lost 17");
    // Asked again over the new connection, it is answered.
    peer.Do("set device on");
    ASSERT_TRUE(device.RequestPortData17(1, &r));
    EXPECT_EQ(Next("recv 1 "), "17 01");
    const std::string sent = Next("sent 1 103 ");
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 2; }));
    EXPECT_EQ(r.calls[1], "103 " + sent);
    EXPECT_EQ(layer.GetState(), CCommPhysicalTCP::STATE_CONNECTED);
}

// ---- the analyzer's message log --------------------------------------------------------

// The analyzer keeps a JSON line for every whole message both ways, timed
// on its clock, which runs as fast as the program's scaled timers.
class AnalyzerPeerLogTest : public AnalyzerPeerTest {
protected:
    AnalyzerPeerLogTest()
        : AnalyzerPeerTest({"--log", NewLogPath(), "--time-scale", "20"})
    {
    }
    static std::string NewLogPath()
    {
        // Beside the test's own folder, which the firmware file renews.
        static int nRun = 0;
        s_LogPath = (halden::test::HomeFolder() / ("analyzer-" + std::to_string(++nRun) + ".jsonl")).string();
        std::filesystem::remove(s_LogPath);
        return s_LogPath;
    }
    // The payloads (hex) logged for the direction, channel and code, in
    // order.
    static std::vector<std::string> Logged(const std::string& direction, int channel, int code)
    {
        const std::string key = "\"dir\": \"" + direction + "\", \"channel\": " + std::to_string(channel) +
                                ", \"code\": " + std::to_string(code) + ", \"payload\": \"";
        std::vector<std::string> found;
        const std::string text = halden::test::ReadFileText(s_LogPath);
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
            const std::size_t begin = at + key.size();
            found.push_back(text.substr(begin, text.find('"', begin) - begin));
        }
        return found;
    }
    static inline std::string s_LogPath;
};

TEST_F(AnalyzerPeerLogTest, EveryMessageIsLoggedWithItsLayout)
{
    Initialize();
    EXPECT_EQ(Logged("in", 0, 4), std::vector<std::string>{""});
    ASSERT_EQ(Logged("out", 0, 5).size(), 1u);
    EXPECT_EQ(Logged("out", 0, 5)[0].size(), 2u * 2137);
    EXPECT_EQ(Logged("in", 0, 11), std::vector<std::string>{""});

    CDeviceRecorder r;
    // Request 20 for port 1 with -1: FF FF 01 and one byte more.
    ASSERT_TRUE(device.RequestPortData20(-1, 1, &r));
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 1; }));
    // The analysis block for port 2: 8376 bytes, the port in the first word.
    std::vector<BYTE> block(CDeviceHalden::kAnalysisBlock, 0x11);
    block[0] = 2;
    block[1] = 0;
    ASSERT_TRUE(device.SendAnalysisBlock(block.data(), &r));
    // The calibration block: 244 bytes as given.
    std::vector<BYTE> calibration(CDeviceHalden::kCalibrationBlock);
    for (std::size_t i = 0; i < calibration.size(); ++i)
        calibration[i] = static_cast<BYTE>(i);
    ASSERT_TRUE(device.SendCalibrationBlock(calibration.data(), &r));
    // The run controls carry their port masks.
    ASSERT_TRUE(device.SendRunControl23(0x1));
    ASSERT_TRUE(device.SendRunControl24(0x2));
    ASSERT_TRUE(device.SendRunControl25(0x4));
    ASSERT_TRUE(device.SendRunControl26(0x7));
    ASSERT_TRUE(device.RequestStatus(&r));
    ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == 4; }));

    const std::vector<std::string> twenty = Logged("in", 1, 20);
    ASSERT_EQ(twenty.size(), 1u);
    EXPECT_EQ(twenty[0].size(), 8u);
    EXPECT_EQ(twenty[0].substr(0, 6), "ffff01");
    EXPECT_EQ(Logged("in", 1, 16), std::vector<std::string>{Hex(block)});
    EXPECT_EQ(Logged("in", 1, 14), std::vector<std::string>{Hex(calibration)});
    EXPECT_EQ(Logged("in", 1, 23), std::vector<std::string>{"0100"});
    EXPECT_EQ(Logged("in", 1, 24), std::vector<std::string>{"0200"});
    EXPECT_EQ(Logged("in", 1, 25), std::vector<std::string>{"0400"});
    EXPECT_EQ(Logged("in", 1, 26), std::vector<std::string>{"0700"});
    // The replies as the program received them.
    ASSERT_EQ(Logged("out", 1, 106).size(), 1u);
    EXPECT_EQ(r.calls[0], "106 " + Logged("out", 1, 106)[0]);
    ASSERT_EQ(Logged("out", 1, 100).size(), 1u);
    EXPECT_EQ(r.calls[3], "100 " + Logged("out", 1, 100)[0]);
}

// ---- a line that loses frames ----------------------------------------------------------

// The link runs its CRC, acknowledgements and go-back-N resends over TCP
// while the analyzer's line drops 10 % of the frames each way, sends 5 %
// twice, flips a bit in 5 % and holds some back behind up to three later
// ones, from the seed the test is given. Which frames are hit also depends
// on the timing of the run, so several seeds cover the start-up and the
// device requests with losses at different moments.
class AnalyzerLossyLinkTest : public ::testing::WithParamInterface<int>, public AnalyzerPeerTest {
protected:
    AnalyzerLossyLinkTest()
        : AnalyzerPeerTest({"--acked", "--drop", "0.1", "--duplicate", "0.05", "--corrupt", "0.05", "--delay", "0.1",
                            "--delay-frames", "3", "--seed", std::to_string(GetParam()), "--resend", "0.08"},
                           false)
    {
    }
};

TEST_P(AnalyzerLossyLinkTest, EveryReplyArrivesWholeAndOnceInOrder)
{
    ASSERT_FALSE(layer.IsReliable());
    Initialize();
    CDeviceRecorder r;
    for (int round = 0; round < 2; ++round) {
        for (int port = 0; port < 3; ++port) {
            SCOPED_TRACE(std::to_string(round) + " " + std::to_string(port));
            r.calls.clear();
            const std::function<bool()> requests[] = {
                [&] { return device.RequestPortData17(port, &r); },
                [&] { return device.RequestPortData18(port, &r); },
                [&] { return device.RequestPortData19(port, &r); },
                [&] { return device.RequestPortData20(static_cast<std::int16_t>(-port), port, &r); },
                [&] { return device.RequestPortData21(port, &r); },
                [&] { return device.RequestPortData22(static_cast<std::int16_t>(100 + port), port, &r); },
            };
            for (std::size_t i = 0; i < 6; ++i) {
                ASSERT_TRUE(requests[i]());
                const std::string sent = Next("sent 1 10" + std::to_string(3 + i) + " ");
                ASSERT_TRUE(peer.PumpUntil([&] { return r.calls.size() == i + 1; }));
                EXPECT_EQ(r.calls[i], std::to_string(103 + i) + " " + sent);
            }
        }
    }
    // Each request reached the analyzer exactly once, in order, although
    // frames were lost, doubled, damaged and held back on the way.
    const std::vector<std::string> received = All("recv 1 ");
    ASSERT_EQ(received.size(), 36u);
    for (std::size_t k = 0; k < received.size(); ++k)
        EXPECT_EQ(received[k].substr(0, 2), std::to_string(17 + k % 6)) << k;
    EXPECT_FALSE(All("fault drop").empty());
    EXPECT_FALSE(All("fault corrupt").empty());
    EXPECT_FALSE(All("resend").empty());
    EXPECT_TRUE(owner.done == std::vector<int>{1});
}

INSTANTIATE_TEST_SUITE_P(Seeds, AnalyzerLossyLinkTest, ::testing::Values(7, 11, 23, 42),
                         [](const ::testing::TestParamInfo<int>& info) { return "Seed" + std::to_string(info.param); });

} // namespace
