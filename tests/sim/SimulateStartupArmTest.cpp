// The demonstration unit's start-up simulator: its answers one by one, and
// the program's whole start-up handshake run against it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <deque>
#include <string>
#include <vector>

#include "comm/LinkCodec.h"
#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "instrument/InstInitStartup.h"
#include "instrument/WireBytes.h"
#include "sim/SimulateStartupArm.h"
#include "support/TestSupport.h"
#include "StartupOwner.h"

namespace {

using Ids = std::vector<int>;

// Answers no to the firmware question and counts how often it was put. A run that reaches ready
// with the count at 0 got there without asking.
class CStartup : public CInstInitStartup {
public:
    using CInstInitStartup::CInstInitStartup;
    int nAsked = 0;

protected:
    bool AskFirmwareQuestion(const CStr&, void*) override
    {
        ++nAsked;
        return false;
    }
};

// The simulator, recording the requests it was given.
class CSim : public CSimulateStartupArm {
public:
    using CSimulateStartupArm::CSimulateStartupArm;
    std::vector<std::pair<int, DWORD>> requests;
    // Records the request before passing it on, so the list keeps arrival order and includes
    // requests the simulator leaves unanswered. The size kept is the payload's, which lets the
    // tests check the length of each download piece.
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override
    {
        requests.emplace_back(id, nSize);
        CSimulateStartupArm::OnMessageReceived(id, pBuffer, nSize);
    }
    Ids RequestIds() const
    {
        Ids ids;
        for (const auto& r : requests)
            ids.push_back(r.first);
        return ids;
    }
};

// A firmware file of n bytes whose version record (at the u32 of offset 8,
// less 0x3E00000) reads "Demo Application".
std::vector<BYTE> DemoFirmware(std::size_t nSize)
{
    // nSize must be at least 64, because the version record is written over bytes 32 to 63
    // whatever the size.
    std::vector<BYTE> bytes(nSize);
    for (std::size_t i = 0; i < nSize; ++i)
        bytes[i] = static_cast<BYTE>(i * 13 + 5);
    // 0x3E00020 less 0x3E00000 is 0x20, so the version record lies at offset 32.
    NWire::PutU32(bytes.data() + 8, 0x3E00020);
    // Clears the pattern from the whole record first: the 16 characters of the version are copied
    // without their terminator, and the zeros left behind them end the string.
    std::fill(bytes.begin() + 32, bytes.begin() + 64, 0);
    const char* version = "Demo Application";
    std::copy(version, version + std::strlen(version), bytes.begin() + 32);
    return bytes;
}

// Reads up to the first zero byte, so the field passed in must contain one.
std::string Text(const BYTE* p) { return std::string(reinterpret_cast<const char*>(p)); }

class StartupHandshake : public ::testing::Test {
protected:
    StartupHandshake() { medium.SetReliable(true); }
    // Starts the handshake with a firmware file written to disk and then runs the link. The
    // predicate never reports completion, so the tests judge the outcome from what the owner and
    // the simulator recorded.
    void Run(const std::vector<BYTE>& firmware)
    {
        const auto path = halden::test::FreshFolder() / "demo.bin";
        halden::test::WriteFileBytes(path, firmware);
        startup.CheckFirmware(CFileSpec(CStr::FromUtf8(path.string())));
        medium.Run([] { return false; }, 100, 60000);
    }

    // The order of these members matters: the links take the ends of the medium, and the start-up
    // and the simulator take the links. Each must be declared after what it points to, so that it
    // is also destroyed first.
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink program{&medium.End(0)};
    CCommDataLink analyzer{&medium.End(1)};
    CStartupOwner owner;
    std::shared_ptr<CStartupConfig> config = std::make_shared<CStartupConfig>();
    CStartup startup{&program, &owner, config};
    CSim sim{&analyzer, CSimulateStartupArm::kAnalyzer};
};

// Requests 0 to 11 answered from the program's end of the link, one by one.
class StartupAnswers : public ::testing::Test {
protected:
    StartupAnswers() { medium.SetReliable(true); }
    // Queues one request and runs the link before returning, so a reply is already in
    // program.received when the next line of a test looks for it.
    void Send(BYTE id, std::vector<BYTE> bytes = {})
    {
        // The bytes stay in the fixture because the link is handed a pointer to them. A deque
        // leaves its existing elements in place when it grows at the end, so earlier pointers stay
        // valid too.
        out.push_back(std::move(bytes));
        program.QueueMessage(id, out.back().data(), static_cast<DWORD>(out.back().size()));
        medium.Run([] { return false; }, 100, 5000);
    }
    Ids ReplyIds() const
    {
        Ids ids;
        for (const auto& m : program.received)
            ids.push_back(m.id);
        return ids;
    }
    // Needs at least one reply. The reference does not outlive a clear of the received list, so
    // copy the bytes if they are needed after that.
    const std::vector<BYTE>& LastReply() const { return program.received.back().bytes; }

    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CRecordingTransport program{&a, 0};
    CSim sim{&b, CSimulateStartupArm::kAnalyzer};
    std::deque<std::vector<BYTE>> out;
};

// Builds the five-byte payload of request 6: a byte of 1, then the file size as a u32 at offset 1.
// A size of 3 gives 1, 3, 0, 0, 0.
std::vector<BYTE> DownloadStart(DWORD nSize)
{
    std::vector<BYTE> bytes(5, 0);
    bytes[0] = 1;
    NWire::PutU32(bytes.data() + 1, nSize);
    return bytes;
}

TEST_F(StartupHandshake, TheShippedFirmwareDownloadsInOnePieceAndTheUnitStarts)
{
    // The variable names the tests folder; without it the path is relative, and the working
    // directory must be the one that holds "tests".
    const char* source = std::getenv("HALDEN_TEST_SOURCE");
    const std::filesystem::path shipped =
        std::filesystem::path(source ? source : "tests") / ".." / "src" / "app" / "install" / "DemoFirmware.BIN";
    const std::vector<BYTE> firmware = halden::test::ReadFileBytes(shipped);
    ASSERT_EQ(firmware.size(), 64u);
    EXPECT_EQ(NWire::GetU32(firmware.data() + 8), 0x3E00020u);
    EXPECT_EQ(Text(firmware.data() + 32), "Demo Application");
    Run(firmware);
    // Identify (application absent), the download, the restart, identify
    // again (now equal), ready.
    EXPECT_EQ(sim.RequestIds(), (Ids{4, 6, 8, 2, 4, 11}));
    ASSERT_EQ(sim.requests.size(), 6u);
    EXPECT_EQ(sim.requests[2].second, 64u);
    // The u32 at offset 8 of the device block holds the checksum of the downloaded bytes, equal to
    // a Crc16 from 0 over the whole file.
    EXPECT_EQ(NWire::GetU32(sim.GetDeviceBlock() + 8), NLinkCodec::Crc16(0, firmware.data(), firmware.size()));
    EXPECT_EQ(owner.identity.ToUtf8(), "Demo Boot Block");
    EXPECT_EQ(owner.firmware.ToUtf8(), "Demo Application");
    EXPECT_EQ(startup.nAsked, 0);
    EXPECT_TRUE(startup.IsDownloaded());
    EXPECT_TRUE(owner.posted.empty());
    EXPECT_EQ(owner.done, Ids{1});
}

TEST_F(StartupHandshake, ALargeFileComesInPiecesOf31744Bytes)
{
    const std::vector<BYTE> firmware = DemoFirmware(50000);
    Run(firmware);
    EXPECT_EQ(sim.RequestIds(), (Ids{4, 6, 8, 8, 2, 4, 11}));
    ASSERT_EQ(sim.requests.size(), 7u);
    EXPECT_EQ(sim.requests[2].second, 31744u);
    // The remainder: 50000 - 31744 = 18256.
    EXPECT_EQ(sim.requests[3].second, 18256u);
    // The checksum carries on from one piece to the next, so two pieces give the same value as a
    // single pass over the file.
    EXPECT_EQ(NWire::GetU32(sim.GetDeviceBlock() + 8), NLinkCodec::Crc16(0, firmware.data(), firmware.size()));
    EXPECT_EQ(owner.done, Ids{1});
}

TEST_F(StartupAnswers, IdentityRecordAndRestart)
{
    Send(4);
    ASSERT_EQ(ReplyIds(), Ids{14});
    ASSERT_EQ(LastReply().size(), 84u);
    EXPECT_EQ(NWire::GetI32(LastReply().data()), 1);
    EXPECT_EQ(NWire::GetI32(LastReply().data() + 4), 0);
    EXPECT_EQ(NWire::GetI32(LastReply().data() + 8), 0);
    EXPECT_EQ(Text(LastReply().data() + 12), "Demo Boot Block");
    EXPECT_EQ(Text(LastReply().data() + 44), "Demo Application");
    // Read from the simulator's own block, since the 84-byte reply ends at offset 83.
    EXPECT_EQ(Text(sim.GetDeviceBlock() + 85), "mmddyy000/00000/00");

    Send(2);
    EXPECT_EQ(ReplyIds(), (Ids{14, 3}));
    EXPECT_TRUE(LastReply().empty());
    Send(4);
    // The i32 at offset 4 tells whether the application is running: 0 at the start, 1 after
    // request 2, and 0 again after request 0.
    EXPECT_EQ(NWire::GetI32(LastReply().data() + 4), 1);
    Send(0);
    EXPECT_EQ(ReplyIds(), (Ids{14, 3, 14, 1}));
    Send(4);
    EXPECT_EQ(NWire::GetI32(LastReply().data() + 4), 0);
}

TEST_F(StartupAnswers, ReadyAddressAndUnknownRequests)
{
    Send(10, {192, 168, 1, 2, 10, 0, 0, 1});
    EXPECT_TRUE(program.received.empty());
    EXPECT_EQ(std::vector<BYTE>(sim.GetAddressBytes(), sim.GetAddressBytes() + 8),
              (std::vector<BYTE>{192, 168, 1, 2, 10, 0, 0, 1}));
    // Some of these, such as 1, 3, 7 and 9, are ids the simulator itself sends as replies;
    // arriving as requests they get no answer.
    for (BYTE id : {1, 3, 5, 7, 9, 12, 13, 200})
        Send(id, {1, 2, 3});
    EXPECT_TRUE(program.received.empty());
    Send(11);
    ASSERT_EQ(ReplyIds(), Ids{15});
    EXPECT_EQ(LastReply(), (std::vector<BYTE>{0, 0, 0, 0}));
}

TEST_F(StartupAnswers, DownloadPiecesAndChecksum)
{
    // 70000 does not fit in 16 bits, so the size and the last offsets hold only if they are
    // carried as 32-bit numbers.
    std::vector<BYTE> file(70000);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<BYTE>(i * 7 + 3);
    Send(8, {1, 2, 3});   // outside a download: ignored
    EXPECT_TRUE(program.received.empty());

    Send(6, DownloadStart(70000));
    std::vector<std::pair<DWORD, DWORD>> asked;
    // The simulator leads the download: each reply 7 asks for an offset and a length, and the loop
    // sends just that range. It ends at the first reply with another id.
    while (!program.received.empty() && program.received.back().id == 7) {
        // A copy, because the received list is cleared before the piece is sent.
        const std::vector<BYTE> ask = LastReply();
        ASSERT_EQ(ask.size(), 8u);
        const DWORD nOffset = NWire::GetU32(ask.data());
        const DWORD nLength = NWire::GetU32(ask.data() + 4);
        asked.emplace_back(nOffset, nLength);
        // Stops the test before a range beyond the file could form iterators past its end.
        ASSERT_LE(nOffset + nLength, file.size());
        program.received.clear();
        Send(8, std::vector<BYTE>(file.begin() + nOffset, file.begin() + nOffset + nLength));
    }
    // Two full pieces reach 63488, which leaves 70000 - 63488 = 6512 for the last.
    EXPECT_EQ(asked, (std::vector<std::pair<DWORD, DWORD>>{{0, 31744}, {31744, 31744}, {63488, 6512}}));
    EXPECT_EQ(ReplyIds(), Ids{9});
    EXPECT_EQ(LastReply(), std::vector<BYTE>{0});
    EXPECT_EQ(NWire::GetU32(sim.GetDeviceBlock() + 8), NLinkCodec::Crc16(0, file.data(), file.size()));
    EXPECT_FALSE(sim.IsDownloading());

    // A new download starts its checksum again.
    program.received.clear();
    Send(6, DownloadStart(3));
    // The checksum is back at 0 as soon as the start request is handled, before a piece arrives.
    EXPECT_EQ(NWire::GetU32(sim.GetDeviceBlock() + 8), 0u);
    EXPECT_EQ(LastReply(), (std::vector<BYTE>{0, 0, 0, 0, 3, 0, 0, 0}));
    Send(8, {9, 8, 7});
    const BYTE three[3] = {9, 8, 7};
    EXPECT_EQ(NWire::GetU32(sim.GetDeviceBlock() + 8), NLinkCodec::Crc16(0, three, 3));

    // A short start request and an empty file.
    program.received.clear();
    // Two bytes instead of five cannot carry the size, and the request goes unanswered.
    Send(6, {1, 0});
    EXPECT_TRUE(program.received.empty());
    // With nothing to ask for, the simulator skips reply 7 and reports the end at once with 9.
    Send(6, DownloadStart(0));
    EXPECT_EQ(ReplyIds(), Ids{9});
}

// The same request 4 that the analyzer variant answers with id 14 and 84 bytes gets id 16 and the
// full device block here, so the text at offset 85 also reaches the program.
TEST(SimulateStartupArm, TheDegasVariantAnswersWithTheWholeBlock)
{
    CVirtualClock clock;
    CLossyMedium medium;
    medium.SetReliable(true);
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    CRecordingTransport program{&a, 0};
    CSimulateStartupArm sim{&b, CSimulateStartupArm::kDegas};
    program.QueueMessage(4, nullptr, 0);
    medium.Run([] { return false; }, 100, 5000);
    ASSERT_EQ(program.received.size(), 1u);
    EXPECT_EQ(program.received[0].id, 16);
    EXPECT_EQ(program.received[0].bytes,
              std::vector<BYTE>(sim.GetDeviceBlock(), sim.GetDeviceBlock() + CSimulateStartupArm::kDeviceBlock));
    EXPECT_EQ(Text(program.received[0].bytes.data() + 85), "mmddyy000/00000/00");
}

} // namespace
