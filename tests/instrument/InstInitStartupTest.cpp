// The start-up channel and handshake against a scripted analyzer on the
// far end of a data link: identification, the firmware comparison, the
// download with the file's exact bytes, the restart and every way the
// start-up fails.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "comm/LinkCodec.h"
#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "instrument/InstInitStartup.h"
#include "instrument/WireBytes.h"
#include "support/TestSupport.h"
#include "ChannelSeed.h"
#include "StartupFixture.h"

using namespace startuptest;

namespace {

using Ids = std::vector<int>;

// The analyzer's side of channel 0: records and answers.
class CFar : public CRecordingTransport {
public:
    using CRecordingTransport::CRecordingTransport;
    // The scripted reaction of a test. It runs after the base class has recorded the message, so
    // received.back() is the message being answered and the script can call Send directly.
    std::function<void(BYTE, const std::vector<BYTE>&)> onMessage;
    // Keeps the bytes of each sent message for the life of the object. Appending to a deque
    // doesn't move its existing elements, so the pointers already given to QueueMessage remain
    // valid when more messages follow.
    std::deque<std::vector<BYTE>> out;
    void OnMessageReceived(BYTE id, BYTE* pBuffer, DWORD nSize) override
    {
        CRecordingTransport::OnMessageReceived(id, pBuffer, nSize);
        if (onMessage)
            onMessage(id, received.back().bytes);
    }
    const std::vector<BYTE>* pFirmware = nullptr;
    void Send(BYTE id, std::vector<BYTE> bytes)
    {
        // The seed is offered before the move, because bytes must not be relied on afterwards. For
        // the same reason the queued pointer and size come from out.back().
        OfferChannelSeed(11, id, bytes, pFirmware);
        out.push_back(std::move(bytes));
        QueueMessage(id, out.back().data(), static_cast<DWORD>(out.back().size()));
    }
    // Gives the message numbers in order of arrival, so one comparison checks which messages came,
    // their order and that nothing extra was sent.
    Ids ReceivedIds() const
    {
        Ids ids;
        for (const auto& m : received)
            ids.push_back(m.id);
        return ids;
    }
};

// Builds the body of message 5: mode at 0, application flag at 1, flags at 3, size at 5, then two
// text fields of 32 bytes at 17 and 49. The texts are copied without a terminator; the zero fill
// ends them, so a text has to be shorter than 32 characters to stay terminated.
std::vector<BYTE> IdentifyBlock(BYTE nMode, BYTE bApp, WORD nFlags, DWORD nSize, const char* firmware)
{
    std::vector<BYTE> block(CCommStartupFE::kIdentifyBlock, 0);
    block[0] = nMode;
    block[1] = bApp;
    NWire::PutU16(block.data() + 3, nFlags);
    NWire::PutU32(block.data() + 5, nSize);
    const char* identity = "Analyzer 7";
    std::copy(identity, identity + std::strlen(identity), block.begin() + 17);
    std::copy(firmware, firmware + std::strlen(firmware), block.begin() + 49);
    return block;
}

// Three 32-bit fields at 0, 4 and 8, the rest zero. The checksum field is wider than the 16-bit
// CRC stored in it, which the comparison test makes use of.
std::vector<BYTE> IdentityRecord(std::int32_t nMode, std::int32_t nApp, std::uint32_t nCrc)
{
    std::vector<BYTE> record(CCommStartupFE::kIdentityRecord, 0);
    NWire::PutI32(record.data(), nMode);
    NWire::PutI32(record.data() + 4, nApp);
    NWire::PutU32(record.data() + 8, nCrc);
    return record;
}

class InstInitStartupTest : public ::testing::Test {
protected:
    InstInitStartupTest()
    {
        // The medium is made reliable so that the exact message sequences compared below don't
        // depend on losses. The image is also written to disk, because the start-up reads the
        // firmware from a file, and the member copy serves as the expected content.
        medium.SetReliable(true);
        firmware = FirmwareBytes(5000, 0x3E00100, "FW 2.01");
        path = halden::test::FreshFolder() / "firmware.bin";
        halden::test::WriteFileBytes(path, firmware);
        far.pFirmware = &firmware;
    }
    void Check() { startup.CheckFirmware(CFileSpec(CStr::FromUtf8(path.string()))); }
    // The condition is false at each call, so the run isn't cut short by the first answer and a
    // whole chain of replies can play out before the checks.
    void Settle() { medium.Run([] { return false; }, 100, 5000); }

    // Members are constructed in this order and destroyed in reverse. The links need the medium,
    // and the start-up and the far side need their links, so the medium and links must stay ahead
    // of them.
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    COwner owner;
    std::shared_ptr<CConfig> config = std::make_shared<CConfig>();
    CStartup startup{&a, &owner, config};
    CFar far{&b, 0};
    std::vector<BYTE> firmware;
    std::filesystem::path path;
};

// The file holds the offset 0x3E00100 and the version record lies at byte 256, so offsets count
// from a base of 0x3E00000. The record takes 32 bytes, 256 to 287, and the CRC covers the whole
// file with a start value of 0.
TEST_F(InstInitStartupTest, VersionRecordAndCrcOfTheFirmwareFile)
{
    WORD nCrc = 0;
    BYTE version[32];
    ASSERT_TRUE(CInstInitStartup::ReadFirmwareFile(CFileSpec(CStr::FromUtf8(path.string())), nCrc, version));
    EXPECT_EQ(nCrc, NLinkCodec::Crc16(0, firmware.data(), firmware.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(version)), "FW 2.01");
    EXPECT_EQ(std::vector<BYTE>(version, version + 32),
              std::vector<BYTE>(firmware.begin() + 256, firmware.begin() + 288));

    struct SCase {
        const char* name;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> full = FirmwareBytes(300, 0x3E00100, "X");
    full[287] = 'Z';   // the 32nd byte is forced to zero
    // Each entry must be refused without reading outside the file. With the record at 256 a file
    // needs 288 bytes, so 287 is one short; 0x100 would be negative once the base is taken off.
    const SCase bad[] = {
        {"record past the end", FirmwareBytes(287, 0x3E00100, "X")},
        {"offset below the base", FirmwareBytes(300, 0x100, "X")},
        {"offset far out", FirmwareBytes(300, 0xFFFFFFFF, "X")},
        {"too short for the field", std::vector<BYTE>(11, 0)},
        {"empty", {}},
    };
    for (const SCase& c : bad) {
        SCOPED_TRACE(c.name);
        const auto file = halden::test::FreshFolder() / "bad.bin";
        halden::test::WriteFileBytes(file, c.bytes);
        EXPECT_FALSE(CInstInitStartup::ReadFirmwareFile(CFileSpec(CStr::FromUtf8(file.string())), nCrc, version));
    }
    const auto file = halden::test::FreshFolder() / "full.bin";
    halden::test::WriteFileBytes(file, full);
    ASSERT_TRUE(CInstInitStartup::ReadFirmwareFile(CFileSpec(CStr::FromUtf8(file.string())), nCrc, version));
    // The zero replaces the 'Z' in the file, so the version can be read as a C string even if the
    // record fills all 32 bytes.
    EXPECT_EQ(version[31], 0);
}

// The failure is reported during the call itself, with no need to run the medium. In owner.done a
// 0 stands for a failed start-up and a 1 for a completed one.
TEST_F(InstInitStartupTest, AnUnreadableFirmwareFileFailsTheUnit)
{
    startup.CheckFirmware(CFileSpec(CStr::FromUtf8((path.parent_path() / "missing.bin").string())));
    EXPECT_EQ(owner.posted, std::vector<UINT>{4681});
    EXPECT_EQ(owner.done, Ids{0});
}

// Each number is reduced to its low byte, so 300 becomes 300 - 256 = 44. Text after the fourth
// number is ignored, but fewer than four numbers or a separator other than a dot is refused.
TEST_F(InstInitStartupTest, ParseAddressBytes)
{
    BYTE bytes[4];
    ASSERT_TRUE(CCommStartupFE::ParseAddressBytes(CStr(u"300.1.2.3"), bytes));
    EXPECT_EQ(std::vector<BYTE>(bytes, bytes + 4), (std::vector<BYTE>{44, 1, 2, 3}));
    ASSERT_TRUE(CCommStartupFE::ParseAddressBytes(CStr(u"10.0.0.255 and more"), bytes));
    EXPECT_EQ(bytes[3], 255);
    EXPECT_FALSE(CCommStartupFE::ParseAddressBytes(CStr(u"1.2.3"), bytes));
    EXPECT_FALSE(CCommStartupFE::ParseAddressBytes(CStr(u"1.2-3.4"), bytes));
    EXPECT_FALSE(startup.SendAddress(CStr(u"1.2.3.4"), CStr(u"1.2.3")));
    ASSERT_TRUE(startup.SendAddress(CStr(u"192.168.1.2"), CStr(u"0.0.0.0")));
    Settle();
    // A single message 10 shows that the refused call above sent nothing: both addresses have to
    // parse before either goes out.
    ASSERT_EQ(far.ReceivedIds(), Ids{10});
    EXPECT_EQ(far.received[0].bytes, (std::vector<BYTE>{192, 168, 1, 2, 0, 0, 0, 0}));
}

// The four board bytes are compared with the start of the configured serial, ignoring case, so
// "ab12" fits "AB12xyz". A configured serial shorter than the board's text fails. A zero byte ends
// the board's text early, so the '9' behind it doesn't count.
TEST_F(InstInitStartupTest, BoardSerialComparison)
{
    const BYTE ab12[4] = {'a', 'b', '1', '2'};
    EXPECT_TRUE(CInstInitStartup::SerialMatches(ab12, CStr(u"AB12xyz")));
    EXPECT_FALSE(CInstInitStartup::SerialMatches(ab12, CStr(u"AB13")));
    EXPECT_FALSE(CInstInitStartup::SerialMatches(ab12, CStr(u"AB1")));
    const BYTE ab[4] = {'a', 'b', 0, '9'};
    EXPECT_TRUE(CInstInitStartup::SerialMatches(ab, CStr(u"AB")));
}

// Flag bits 1 to 5 post strings 4686 to 4690, and several bits post several strings. Bit 2 also
// depends on the reported size: 4194304 bytes fails the unit, one byte more doesn't. Bit 5 posts
// its string but lets the start-up go on to message 11.
TEST_F(InstInitStartupTest, IdentifyFlags)
{
    struct SCase {
        WORD nFlags;
        DWORD nSize;
        std::vector<UINT> posted;
        bool bFails;
    };
    const SCase cases[] = {
        {(1 << 1) | (1 << 4), 0, {4686, 4689}, true},
        {1 << 2, 4194304, {4687}, true},
        {1 << 2, 4194305, {}, false},
        {1 << 3, 0, {4688}, true},
        {1 << 5, 0, {4690}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nFlags);
        owner.posted.clear();
        owner.done.clear();
        Check();
        Settle();
        // Drops the message 4 that Check caused, so what remains is the reaction to the identify
        // block alone.
        far.received.clear();
        far.Send(5, IdentifyBlock(1, 1, c.nFlags, c.nSize, "FW 2.01"));
        Settle();
        EXPECT_EQ(owner.posted, c.posted);
        if (c.bFails) {
            EXPECT_EQ(owner.done, Ids{0});
            EXPECT_TRUE(far.received.empty());
        } else {
            EXPECT_EQ(far.ReceivedIds(), Ids{11});
        }
    }
}

TEST_F(InstInitStartupTest, ModesWithEqualFirmware)
{
    Check();
    Settle();
    EXPECT_EQ(far.ReceivedIds(), Ids{4});
    EXPECT_EQ(owner.progress, std::vector<UINT>{4705});
    far.Send(5, IdentifyBlock(0, 1, 0, 0, "FW 2.01"));
    Settle();
    EXPECT_EQ(far.ReceivedIds(), (Ids{4, 4}));   // mode 0: identify again
    EXPECT_EQ(owner.identity.ToUtf8(), "Analyzer 7");
    EXPECT_EQ(owner.firmware.ToUtf8(), "FW 2.01");
    EXPECT_EQ(config->GetReportedFirmware().ToUtf8(), "FW 2.01");
    // Mode 2 fails the unit although application and firmware are in order, so the mode counts as
    // well as the version.
    far.Send(5, IdentifyBlock(2, 1, 0, 0, "FW 2.01"));
    Settle();
    EXPECT_EQ(owner.posted, std::vector<UINT>{4692});
    EXPECT_EQ(owner.done, Ids{0});
}

// The shortest complete start-up: 4 is answered by 5, 11 by 15, and the unit reports success. The
// progress texts 4705 and 4706 belong to the two requests.
TEST_F(InstInitStartupTest, ModeOneGoesOnToStarted)
{
    far.onMessage = [&](BYTE id, const std::vector<BYTE>&) {
        if (id == 4)
            far.Send(5, IdentifyBlock(1, 1, 0, 0, "FW 2.01"));
        else if (id == 11)
            far.Send(15, {1, 2, 3});
    };
    Check();
    Settle();
    EXPECT_EQ(far.ReceivedIds(), (Ids{4, 11}));
    EXPECT_EQ(owner.progress, (std::vector<UINT>{4705, 4706}));
    EXPECT_EQ(owner.done, Ids{1});
    EXPECT_TRUE(owner.posted.empty());
}

TEST_F(InstInitStartupTest, CountersAreAcknowledgedWhenAnyIsSet)
{
    far.onMessage = [&](BYTE id, const std::vector<BYTE>&) {
        if (id == 4)
            far.Send(5, IdentifyBlock(1, 1, 0, 0, "FW 2.01"));
        else if (id == 11) {
            std::vector<BYTE> report(19, 0);
            // One nonzero byte among the 19 is enough to bring the acknowledgement, message 13.
            // The start-up still completes.
            report[14] = 1;
            far.Send(12, report);
        }
    };
    Check();
    Settle();
    EXPECT_EQ(far.ReceivedIds(), (Ids{4, 11, 13}));
    EXPECT_EQ(owner.done, Ids{1});
}

TEST_F(InstInitStartupTest, IdentityRecordComparesTheWholeCrcField)
{
    const DWORD nCrc = NLinkCodec::Crc16(0, firmware.data(), firmware.size());
    Check();
    Settle();
    startup.bAnswer = false;
    // The low 16 bits equal the file's CRC and just bit 16 differs. A comparison cut down to 16
    // bits would accept this record and ask nothing.
    far.Send(14, IdentityRecord(1, 1, 0x00010000u | nCrc));
    Settle();
    EXPECT_EQ(startup.nAsked, 1);   // a mismatch: the question came
    EXPECT_EQ(owner.done, Ids{0});  // and "No" failed the unit
    owner.done.clear();
    far.received.clear();
    // With the exact value the start-up goes on to message 11, and nAsked staying at 1 shows that
    // no second question came.
    far.Send(14, IdentityRecord(1, 1, nCrc));
    Settle();
    EXPECT_EQ(startup.nAsked, 1);
    EXPECT_EQ(far.ReceivedIds(), Ids{11});
}

TEST_F(InstInitStartupTest, BoardInformationChecksTheSerial)
{
    config->Serial(CStr(u"AB12xyz"));
    const DWORD nCrc = NLinkCodec::Crc16(0, firmware.data(), firmware.size());
    // The message starts with an identity record, and a board section follows at 84 with the
    // serial 28 bytes into it, at 112. The record carries the right CRC, so the serial decides the
    // outcome.
    std::vector<BYTE> board(CCommStartupFE::kBoardInfo, 0);
    const std::vector<BYTE> record = IdentityRecord(1, 1, nCrc);
    std::copy(record.begin(), record.end(), board.begin());
    const char* serial = "ab12";
    std::copy(serial, serial + 4, board.begin() + 84 + 28);
    board[84 + 5] = 0x42;   // a backplane byte, kept at 89 + 5
    Check();
    Settle();
    far.Send(16, board);
    Settle();
    EXPECT_EQ(far.ReceivedIds(), (Ids{4, 11}));
    EXPECT_EQ(startup.GetKeptBlock()[94], 0x42);
    // Changes one letter, giving "xb12" against "AB12xyz". Everything else still matches, so the
    // failure comes from the serial.
    board[84 + 28] = 'x';
    far.Send(16, board);
    Settle();
    EXPECT_EQ(owner.posted, std::vector<UINT>{4694});
    EXPECT_EQ(owner.done, Ids{0});
}

TEST_F(InstInitStartupTest, NoApplicationDownloadsTheFileAndRestarts)
{
    std::vector<BYTE> sent;
    // Makes the first identify reply say that no application is present and later ones that it
    // runs. Without the switch the restarted unit would again look empty.
    bool bIdentified = false;
    far.onMessage = [&](BYTE id, const std::vector<BYTE>& bytes) {
        switch (id) {
        case 4:
            far.Send(5, IdentifyBlock(1, bIdentified ? 1 : 0, 0, 0, bIdentified ? "FW 2.01" : ""));
            bIdentified = true;
            break;
        case 6:
        case 8: {
            if (id == 8)
                sent.insert(sent.end(), bytes.begin(), bytes.end());
            // The analyzer drives the transfer: it asks for 1500 bytes from the position reached
            // so far, until all 5000 have arrived. That takes pieces of 1500, 1500, 1500 and 500,
            // then result 0 ends the download.
            if (sent.size() < firmware.size()) {
                std::vector<BYTE> ask(8);
                NWire::PutU32(ask.data(), static_cast<DWORD>(sent.size()));
                NWire::PutU32(ask.data() + 4, 1500);
                far.Send(7, ask);
            } else {
                far.Send(9, {0});
            }
            break;
        }
        case 2:
            far.Send(3, {});
            break;
        default:
            break;
        }
    };
    Check();
    Settle();
    // 4, 6, the 7/8 loop (5000 bytes in pieces of 1500), 2, after the
    // reset 4 again, then 11.
    EXPECT_EQ(far.ReceivedIds(), (Ids{4, 6, 8, 8, 8, 8, 2, 4, 11}));
    ASSERT_GE(far.received.size(), 2u);
    // The size follows the first byte in little-endian order: 5000 is 0x1388, sent as 0x88, 0x13,
    // 0, 0.
    EXPECT_EQ(far.received[1].bytes, (std::vector<BYTE>{1, 0x88, 0x13, 0, 0}));
    EXPECT_EQ(sent, firmware);   // the last piece is cut at the end of the file
    EXPECT_TRUE(startup.IsDownloaded());
    EXPECT_EQ(owner.progress, (std::vector<UINT>{4705, 4704, 4703, 4705, 4706}));
}

// The analyzer keeps reporting FW 1.00 against the file's FW 2.01, even after a download it called
// successful. The question comes once; the second mismatch fails the unit, which keeps the
// start-up from downloading in a loop. With an application present, the exchange of 0 and 1 comes
// before message 6, unlike in the test without one.
TEST_F(InstInitStartupTest, ASecondMismatchAfterADownloadFails)
{
    far.onMessage = [&](BYTE id, const std::vector<BYTE>&) {
        switch (id) {
        case 4: far.Send(5, IdentifyBlock(1, 1, 0, 0, "FW 1.00")); break;
        case 0: far.Send(1, {}); break;
        case 6: far.Send(9, {0}); break;
        case 2: far.Send(3, {}); break;
        default: break;
        }
    };
    Check();
    Settle();
    EXPECT_EQ(startup.nAsked, 1);
    EXPECT_EQ(far.ReceivedIds(), (Ids{4, 0, 6, 2, 4}));
    EXPECT_EQ(owner.posted, std::vector<UINT>{4685});
    EXPECT_EQ(owner.done, Ids{0});
}

TEST_F(InstInitStartupTest, PieceRequestsAreChecked)
{
    std::vector<BYTE> ask(8);
    NWire::PutU32(ask.data(), 0);
    NWire::PutU32(ask.data() + 4, 10);
    far.Send(7, ask);   // no download running: ignored
    Settle();
    EXPECT_TRUE(far.received.empty());

    // Starts the download directly, without the identify exchange, so message 6 is the first to
    // arrive.
    startup.StartDownload(CStr::FromUtf8(path.string()), 1);
    Settle();
    // 4990 + 100 runs past the 5000 bytes of the file, which leaves 10 bytes to send. The request
    // at 7000 is still answered, with an empty message 8.
    NWire::PutU32(ask.data(), 4990);
    NWire::PutU32(ask.data() + 4, 100);
    far.Send(7, ask);   // past the end: cut there
    NWire::PutU32(ask.data(), 7000);
    far.Send(7, ask);   // wholly past the end: nothing
    Settle();
    EXPECT_EQ(far.ReceivedIds(), (Ids{6, 8, 8}));
    EXPECT_EQ(far.received[1].bytes, std::vector<BYTE>(firmware.end() - 10, firmware.end()));
    EXPECT_TRUE(far.received[2].bytes.empty());
    NWire::PutU32(ask.data(), 0);
    // One byte more than 64 KiB. Unlike a request past the end, this isn't cut down: it stops the
    // download and fails the unit.
    NWire::PutU32(ask.data() + 4, 64 * 1024 + 1);
    far.Send(7, ask);
    Settle();
    EXPECT_EQ(owner.posted, std::vector<UINT>{4684});
    EXPECT_EQ(owner.done, Ids{0});
    EXPECT_FALSE(startup.IsDownloading());
}

// Results 1 to 5 post 4680 to 4684, and a code outside that range, such as 200, falls back to
// 4684. Each code gets a download of its own, since a result has meaning just while one is
// running.
TEST_F(InstInitStartupTest, DownloadResults)
{
    const std::pair<BYTE, UINT> cases[] = {{1, 4680}, {2, 4681}, {3, 4682}, {4, 4683}, {5, 4684}, {200, 4684}};
    for (const auto& [nResult, nString] : cases) {
        owner.posted.clear();
        startup.StartDownload(CStr::FromUtf8(path.string()), 1);
        Settle();
        far.Send(9, {nResult});
        Settle();
        EXPECT_EQ(owner.posted, std::vector<UINT>{nString}) << int{nResult};
    }
}

TEST_F(InstInitStartupTest, OversizedAndUnterminatedMessagesAreSafe)
{
    // The limit is inclusive: a full identify block is accepted, one byte more isn't. Message 6 is
    // one the start-up sends itself, so it is refused as an incoming message.
    EXPECT_FALSE(startup.AcceptMessageSize(5, CCommStartupFE::kIdentifyBlock + 1));
    EXPECT_TRUE(startup.AcceptMessageSize(5, CCommStartupFE::kIdentifyBlock));
    EXPECT_FALSE(startup.AcceptMessageSize(15, 11));
    EXPECT_FALSE(startup.AcceptMessageSize(6, 1));
    Check();
    Settle();
    std::vector<BYTE> block = IdentifyBlock(1, 1, 0, 0, "");
    // Bytes 17 to 80 cover both text fields completely. Each text must stop after its own 32
    // characters, so the identity doesn't run on into the firmware text, nor the firmware text
    // into the addresses at 81.
    std::fill(block.begin() + 17, block.begin() + 81, 'A');   // no zero byte in either text
    far.Send(5, block);
    Settle();
    EXPECT_EQ(owner.identity.ToUtf8(), std::string(32, 'A'));
    EXPECT_EQ(owner.firmware.ToUtf8(), std::string(32, 'A'));
}

TEST_F(InstInitStartupTest, TheReportedAddressesAndTheConfigurationControlsAreKept)
{
    // Nothing is placed and nothing reported at first.
    EXPECT_EQ(startup.GetConfigControlIds().nAddressField, 0);
    EXPECT_EQ(startup.GetConfigControlIds().nAddressButton, 0);
    EXPECT_EQ(startup.GetConfigControlIds().nBoardButton, 0);
    EXPECT_EQ(std::vector<BYTE>(startup.GetReportedAddress(), startup.GetReportedAddress() + 4),
              (std::vector<BYTE>{0, 0, 0, 0}));
    startup.SetConfigControlIds(100, 179, 178);
    EXPECT_EQ(startup.GetConfigControlIds().nAddressField, 100);
    EXPECT_EQ(startup.GetConfigControlIds().nAddressButton, 179);
    EXPECT_EQ(startup.GetConfigControlIds().nBoardButton, 178);

    Check();
    Settle();
    std::vector<BYTE> block = IdentifyBlock(0, 1, 0, 0, "FW 2.01");
    const BYTE address[8] = {10, 0, 5, 20, 192, 168, 7, 1};
    // The two addresses follow the text fields, four bytes each at 81 and 85. They are kept from a
    // mode 0 block too, where the start-up merely identifies again.
    std::copy(address, address + 8, block.begin() + 81);
    far.Send(5, block);
    Settle();
    EXPECT_EQ(std::vector<BYTE>(startup.GetReportedAddress(), startup.GetReportedAddress() + 4),
              (std::vector<BYTE>{10, 0, 5, 20}));
    EXPECT_EQ(std::vector<BYTE>(startup.GetReportedSecondAddress(), startup.GetReportedSecondAddress() + 4),
              (std::vector<BYTE>{192, 168, 7, 1}));
}

} // namespace
