// The board blocks an analyzer reports about itself, written as labelled
// text and as comma-separated lines, and the unit's new address: stored
// only when the link took the message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "instrument/InstInitStartup.h"
#include "instrument/WireBytes.h"
#include "StartupFixture.h"

using namespace startuptest;

namespace {

// Checks the start-up code in two ways. The formatting tests fill a byte image of a backplane and
// 15 slots, have WriteBoardInfo render it and compare the whole output with text built separately
// in a loop, so a change in spacing, order or line ends shows up. The other tests build a start-up
// channel on a simulated medium with a virtual clock, and look at where the kept blocks lie and at
// what an address change leaves in the configuration and on the wire.
constexpr std::size_t kBlock = CInstInitStartup::kBoardBlock;

// Copies exactly n characters without a terminator and does no bounds check, so the caller must
// keep at + n inside the image.
void Put(std::vector<BYTE>& boards, std::size_t at, const char* text, std::size_t n)
{
    std::memcpy(boards.data() + at, text, n);
}

// A backplane and 15 slots: slot n has version n, base 0x1000 x n and
// block size n.
std::vector<BYTE> Boards()
{
    // The zero fill matters: it supplies the zero byte that ends each text shorter than its field.
    std::vector<BYTE> boards(16 * kBlock, 0);
    boards[0] = 3;
    Put(boards, 1, "240517", 6);
    // The field runs from offset 7 to 21 and the revision starts at 22, so this text must be ended
    // by the field width; reading on to a zero byte would append "C1".
    Put(boards, 7, "PN-123456789012", 15);   // all 15 characters, no zero byte
    Put(boards, 22, "C1", 2);
    Put(boards, 24, "M300", 4);
    Put(boards, 28, "0815", 4);
    Put(boards, 32, "main board", 10);
    for (int n = 1; n <= 15; ++n) {
        const std::size_t at = kBlock * static_cast<std::size_t>(n);
        boards[at] = static_cast<BYTE>(n);
        Put(boards, at + 1, "2310", 4);
        Put(boards, at + 7, "AB", 2);
        Put(boards, at + 22, "A", 1);
        // From offset 24 on, slots differ from the backplane: a 32-bit base address and a size
        // byte at 28 take the place of the model and serial texts, and the application text moves
        // from 32 to 29.
        NWire::PutU32(boards.data() + at + 24, 0x1000u * static_cast<unsigned>(n));
        boards[at + 28] = static_cast<BYTE>(n);
        Put(boards, at + 29, "io", 2);
    }
    return boards;
}

// Cuts each UTF-16 unit down to a char, which is exact only for the ASCII text these tests expect.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

TEST(BoardInfoTest, ReadableTextNamesEveryField)
{
    std::vector<BYTE> boards = Boards();
    // Starts with text in the string to show that the output is appended, after a line break, and
    // does not replace it.
    std::u16string out = u"head";
    CInstInitStartup::WriteBoardInfo(boards.data(), out, true);
    std::string expected = "head\nBackplane\n"
                           "   Version:  3\n"
                           "   Date:     240517\n"
                           "   Part #:   PN-123456789012\n"
                           "   Revision: C1\n"
                           "   Model #:  M300\n"
                           "   Serial #: 0815\n"
                           "   App info: main board\n";
    for (int n = 1; n <= 15; ++n) {
        char base[16], size[16];
        std::snprintf(base, sizeof base, "0x%08X", 0x1000u * static_cast<unsigned>(n));
        // The extra space before 0x belongs to the expected layout: slot 10 gives "Block Size:
        // 0x0A", with two spaces after the colon.
        std::snprintf(size, sizeof size, " 0x%02X", static_cast<unsigned>(n));
        expected += "\nSlot " + std::to_string(n) + "\n" + "   Version:    " + std::to_string(n) + "\n" +
                    "   Date:       2310\n" + "   Part #:     AB\n" + "   Revision:   A\n" + "   Base Addr:  " +
                    base + "\n" + "   Block Size: " + size + "\n" + "   App info:   io\n";
    }
    EXPECT_EQ(Narrow(out), expected);
}

TEST(BoardInfoTest, CommaSeparatedLinesEmptyAnUnprintableField)
{
    std::vector<BYTE> boards = Boards();
    // Offset 7 + 1 is the second character. One unprintable character empties the whole field, so
    // the expected part number is "" and not "A".
    boards[kBlock * 2 + 7 + 1] = 0x07;     // slot 2's part number "A\a"
    boards[kBlock * 3 + 22] = 0x80;         // slot 3's revision
    // "AB" fills offsets 7 and 8 and the zero byte is at 9, so the byte at 10 lies past the end of
    // the text and slot 4 still prints "AB".
    boards[kBlock * 4 + 7 + 3] = 0x01;      // after the zero byte: not looked at
    Put(boards, kBlock * 5 + 1, "2\"10", 4); // a quote is doubled
    std::u16string out;
    CInstInitStartup::WriteBoardInfo(boards.data(), out, false);
    std::string expected = "\"Backplane\",\"PN\",\"PN-123456789012\",\"REV\",\"C1\",\"DateCode\",\"240517\"\n";
    for (int n = 1; n <= 15; ++n) {
        const std::string pn = n == 2 ? "" : "AB";
        const std::string rev = n == 3 ? "" : "A";
        const std::string date = n == 5 ? "2\"\"10" : "2310";
        expected += "\"Slot" + std::to_string(n) + "\",\"PN\",\"" + pn + "\",\"REV\",\"" + rev +
                    "\",\"DateCode\",\"" + date + "\"\n";
    }
    EXPECT_EQ(Narrow(out), expected);
}

TEST(BoardInfoTest, KeptBlocksComeFromTheIdentification)
{
    CVirtualClock clock;
    CLossyMedium medium;
    medium.SetReliable(true);
    CCommDataLink a{&medium.End(0)};
    COwner owner;
    auto config = std::make_shared<CConfig>();
    CStartup startup{&a, &owner, config};
    // Slot numbers run from 1 to 15; 0 does not stand for the backplane, which has its own
    // accessor.
    EXPECT_EQ(startup.GetSlotBlock(0), nullptr);
    EXPECT_EQ(startup.GetSlotBlock(16), nullptr);
    EXPECT_EQ(startup.GetSlotBlock(1), startup.GetBackplaneBlock() + kBlock);
    // The offsets agree only for a block of 128 bytes: the backplane at 89 puts slot 1 at 89 + 128
    // = 217, and slot 15 lies 14 blocks further on.
    EXPECT_EQ(startup.GetSlotBlock(15), startup.GetKeptBlock() + 217 + 14 * kBlock);
    EXPECT_EQ(startup.GetBackplaneBlock(), startup.GetKeptBlock() + 89);
}

TEST(BoardInfoTest, TheAddressIsStoredOnlyWhenSent)
{
    CVirtualClock clock;
    CLossyMedium medium;
    medium.SetReliable(true);
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    COwner owner;
    auto config = std::make_shared<CConfig>();
    config->WriteString(CStr(u"TCPAddr"), CStr(u"1.2.3.4"));
    CStartup startup{&a, &owner, config};
    CRecordingTransport far{&b, 0};

    // An address with only three parts is refused, and the earlier value must survive.
    EXPECT_FALSE(startup.ChangeAddress(CStr(u"10.0.5"), CStr(u"0.0.0.0")));
    CStr stored;
    config->ReadString(CStr(u"TCPAddr"), stored, CStr());
    EXPECT_EQ(stored.ToU16String(), u"1.2.3.4");

    ASSERT_TRUE(startup.ChangeAddress(CStr(u"10.0.5.20"), CStr(u"192.168.1.2")));
    // Read before the medium runs, so the address is stored once the link accepts the message, not
    // once the far end has it.
    config->ReadString(CStr(u"TCPAddr"), stored, CStr());
    EXPECT_EQ(stored.ToU16String(), u"10.0.5.20");
    medium.Run([&] { return !far.received.empty(); }, 100, 5000);
    ASSERT_EQ(far.received.size(), 1u);
    EXPECT_EQ(far.received[0].id, 10);
    // Both addresses travel as four bytes each in reading order, the first argument in front.
    EXPECT_EQ(far.received[0].bytes, (std::vector<BYTE>{10, 0, 5, 20, 192, 168, 1, 2}));
}

// The link refuses the address message (its queue is full while the far
// end acknowledges nothing): nothing is stored and the far end never hears
// of the address.
TEST(BoardInfoTest, AnAddressTheLinkRefusedIsNotStored)
{
    CVirtualClock clock;
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    COwner owner;
    auto config = std::make_shared<CConfig>();
    config->WriteString(CStr(u"TCPAddr"), CStr(u"1.2.3.4"));
    CStartup startup{&a, &owner, config};
    int nQueued = 0;
    // The limit of 100 ends the loop if the count stops growing; the assertion after it then
    // reports that the queue never filled.
    while (startup.GetQueuedCount() < CCommTransport::kQueueEntries - 1 && nQueued < 100) {
        startup.RequestIdentify();
        ++nQueued;
    }
    ASSERT_EQ(startup.GetQueuedCount(), CCommTransport::kQueueEntries - 1);

    EXPECT_FALSE(startup.ChangeAddress(CStr(u"10.0.5.20"), CStr(u"192.168.1.2")));
    CStr stored;
    config->ReadString(CStr(u"TCPAddr"), stored, CStr());
    EXPECT_EQ(stored.ToU16String(), u"1.2.3.4");
    // The predicate is never true, so the run is not cut short and a late message would still show
    // up among the sent frames.
    medium.Run([] { return false; }, 100, 5000);
    // The message id is looked for at byte 4 of a frame; the size test keeps shorter frames from
    // being read past their end.
    for (const auto& frame : medium.End(0).sent)
        EXPECT_FALSE(frame.size() > 4 && frame[4] == 10) << "message 10 went out";
}

} // namespace
