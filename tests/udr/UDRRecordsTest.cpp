// The slot settings, the script list and the reading of script files of a
// user-defined report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>

#include "core/BinaryIO.h"
#include "support/TestSupport.h"
#include "udr/UDRConfig.h"
#include "udr/UDRScripts.h"

namespace {

// Returns the stored form of a record. Write answers nonzero on success, and the stream is binary
// so that line end bytes stay as they are.
std::string Bytes(CDataContainer& record)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(record.Write(os), 0);
    return os.str();
}

// Writes a record after SetDefaults and reads it into an object whose values all differ from the
// defaults, so that each value found afterwards must have been set by Read.
TEST(UDRConfig, DefaultRecordReadsBackDisabledWithTheDefaultName)
{
    SUDRConfig written;
    // Set first so that SetDefaults has something to clear.
    written.enabled = 1;
    written.SetDefaults();
    const std::string bytes = Bytes(written);
    EXPECT_EQ(bytes.size(), written.GetSize());
    // The record starts with its version byte, which is 1.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 1);

    SUDRConfig read;
    read.enabled = 1;
    read.scriptId = 4;
    read.includeOverlays = 1;
    read.name = CStr(u"x");
    read.range.Set(0.2, 0.3, 0);
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.enabled, 0);
    EXPECT_EQ(read.includeOverlays, 0);
    EXPECT_EQ(read.scriptId, 0);
    EXPECT_EQ(read.name, CStr(5652));
    // Guards the comparison above: if text 5652 were missing, two empty strings would compare
    // equal.
    EXPECT_FALSE(read.name.IsEmpty());
    EXPECT_EQ(read.range.GetLow(), 0.0);
    EXPECT_EQ(read.range.GetHigh(), 1.0);
    EXPECT_EQ(read.range.IsRelative(), 1);
}

// Fixes the byte layout that stored reports depend on: a version byte, a flag of four bytes, a
// flag of two, the script id in four, then the name and the pressure range. Moving or widening a
// field would make existing records unreadable.
TEST(UDRConfig, FieldsAtTheirOffsetsAndReadBack)
{
    SUDRConfig config;
    config.enabled = 7; // any nonzero value is stored as 1
    config.includeOverlays = 1;
    // Four different bytes show the byte order: the low byte 4 stands at offset 7 and the high
    // byte 1 at offset 10, so the id is little-endian.
    config.scriptId = 0x01020304;
    config.name = CStr(u"Pores");
    config.range.Set(0.05, 0.3, 1);
    const std::string bytes = Bytes(config);
    ASSERT_EQ(bytes.size(), config.GetSize());
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 1);
    EXPECT_EQ(b[2] | b[3] | b[4], 0);
    EXPECT_EQ(b[5], 1);
    EXPECT_EQ(b[6], 0);
    EXPECT_EQ(b[7], 4);
    EXPECT_EQ(b[10], 1);
    // The name starts at offset 11, after 1 + 4 + 2 + 4 bytes, and begins with the string's own
    // marker byte.
    EXPECT_EQ(b[11], CStr::kRecordMarker);
    // The range record comes last with its own version byte 2.
    const std::size_t rangeAt = 11 + config.name.GetStreamSize();
    EXPECT_EQ(b[rangeAt], 2);
    // The range record takes 19 bytes, its version byte included, and nothing follows it.
    EXPECT_EQ(bytes.size(), rangeAt + 19);

    SUDRConfig read;
    // The interactive selection is not part of the record. It is set before reading so that a Read
    // that touched it would be noticed.
    read.interactiveSelection = 1;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.enabled, 1);
    EXPECT_EQ(read.includeOverlays, 1);
    EXPECT_EQ(read.scriptId, 0x01020304);
    EXPECT_EQ(read.name, CStr(u"Pores"));
    EXPECT_EQ(read.range.GetLow(), 0.05);
    EXPECT_EQ(read.range.GetHigh(), 0.3);
    // Reading keeps the interactive selection; the defaults clear it.
    EXPECT_EQ(read.interactiveSelection, 1);
    read.SetDefaults();
    EXPECT_EQ(read.interactiveSelection, 0);
}

TEST(UDRConfig, VersionZeroConsumesOnlyTheVersionByte)
{
    SUDRConfig config;
    config.enabled = 1;
    config.scriptId = 3;
    // The length is given because the text starts with a zero byte; without it the string would
    // end there and be empty.
    std::istringstream is(std::string("\x00\x01\x00\x00\x00", 5), std::ios::binary);
    EXPECT_EQ(config.Read(is), 0);
    EXPECT_EQ(config.enabled, 0);
    EXPECT_EQ(config.scriptId, 0);
    // Reading stops at the unknown version, so the four bytes after it stay in the stream. The
    // record counts as failed, and the settings are back at their defaults.
    EXPECT_EQ(is.tellg(), 1);
}

// A record that ends early must not leave half of its values behind. A cut at 11 bytes, for
// example, already contains the flag and the script id 2, and yet the id must be 0 after the
// failed Read.
TEST(UDRConfig, ShortRecordLeavesTheDefaults)
{
    SUDRConfig config;
    config.enabled = 1;
    config.scriptId = 2;
    config.name = CStr(u"n");
    std::string bytes = Bytes(config);
    // Tries each length from one byte up to one less than the full record.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        SUDRConfig read;
        read.enabled = 1;
        std::istringstream is(bytes.substr(0, cut), std::ios::binary);
        EXPECT_EQ(read.Read(is), 0) << cut;
        EXPECT_EQ(read.enabled, 0) << cut;
        EXPECT_EQ(read.scriptId, 0) << cut;
    }
}

TEST(UDRState, FiveSettingsAndFiveResultLists)
{
    SUDRGasAdsState state(kUDRMaxScripts);
    UDRConfigs configs;
    // GetConfigs fills the array handed in and returns the number of settings.
    EXPECT_EQ(state.GetConfigs(configs), 5);
    for (int i = 0; i < kUDRSlotCount; ++i) {
        ASSERT_TRUE(configs[i]);
        EXPECT_EQ(configs[i], state.configs[i]); // shared, not copied
        EXPECT_EQ(configs[i]->enabled, 0);
        // The state by itself has no result lists; those of a CUserDefReportType exist from the
        // start, as the tests of that type push into them directly.
        EXPECT_FALSE(state.results[i]);
    }
    ASSERT_TRUE(state.scripts);
    EXPECT_EQ(state.scripts->GetMaxCount(), 10);
    EXPECT_EQ(state.scripts->GetCount(), 0);
    // Ids start at 1, which leaves 0 free to mean "no script".
    EXPECT_EQ(state.scripts->GetNextId(), 1);
}

// A version 1 script list: count, next id, entries without flags.
std::string VersionOneList()
{
    std::ostringstream os(std::ios::binary);
    NBinaryIO::WriteU8(os, 1);
    NBinaryIO::WriteI32(os, 2);
    // The stored next id is one above the highest id below, so that a script added after reading
    // does not take the id of an existing one.
    NBinaryIO::WriteI32(os, 9);
    for (int id : {3, 8}) {
        NBinaryIO::WriteI32(os, id);
        CStr(u"name").WriteBinary(os);
        CStr(u"print(1)\r\n").WriteBinary(os);
    }
    return os.str();
}

// Old lists are still read but are written in the new version. Entries of version 1 have no flag
// and get 1.
TEST(UDRScripts, VersionOneGetsFlagOneAndIsWrittenAsVersionTwo)
{
    CUDRScripts scripts(10);
    std::istringstream is(VersionOneList(), std::ios::binary);
    ASSERT_NE(scripts.Read(is), 0);
    ASSERT_EQ(scripts.GetCount(), 2);
    EXPECT_EQ(scripts.GetNextId(), 9);
    for (const auto& entry : scripts.GetEntries())
        EXPECT_EQ(entry.flag, 1);
    EXPECT_EQ(scripts.GetEntries()[1].id, 8);

    const std::string bytes = Bytes(scripts);
    EXPECT_EQ(bytes.size(), scripts.GetSize());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 2);
    // The new form is longer by one flag of four bytes for each of the two entries.
    EXPECT_EQ(bytes.size(), VersionOneList().size() + 8);
    CUDRScripts again(10);
    std::istringstream is2(bytes, std::ios::binary);
    ASSERT_NE(again.Read(is2), 0);
    EXPECT_EQ(again.GetCount(), 2);
    EXPECT_EQ(again.GetNextId(), 9);
    EXPECT_EQ(again.GetText(8), CStr(u"print(1)\r\n"));
}

// Slots refer to scripts by id, so an id given out again would silently attach a slot to a
// different script. The limit counts the entries present, not the ids given.
TEST(UDRScripts, EleventhRefusedAndIdsNeverReused)
{
    CUDRScripts scripts(10);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(scripts.Add(CStr(u"s"), CStr(u"t")), i);
    // A refused Add returns 0 and uses up no id: the next successful one below still gets 11.
    EXPECT_EQ(scripts.Add(CStr(u"s"), CStr(u"t")), 0);
    EXPECT_EQ(scripts.GetCount(), 10);
    EXPECT_TRUE(scripts.Remove(10)); // the highest id
    EXPECT_FALSE(scripts.Remove(10));
    EXPECT_FALSE(scripts.Remove(0));
    EXPECT_EQ(scripts.Add(CStr(u"new"), CStr(u"t")), 11);
    // The next id survives storing.
    EXPECT_TRUE(scripts.Remove(11));
    const std::string bytes = Bytes(scripts);
    CUDRScripts read(10);
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    // The list was stored with nine entries and 9 as its highest id. Getting 12 shows that the
    // next id is read from the record and not worked out from the entries.
    EXPECT_EQ(read.Add(CStr(u"again"), CStr(u"t")), 12);
}

// Ids that are absent are answered with an empty text or false, so callers can pass the id of a
// slot without checking it first.
TEST(UDRScripts, LookUpsOfMissingIds)
{
    CUDRScripts scripts(10);
    const auto id = scripts.Add(CStr(u"a"), CStr(u"x = zov.report('bet', 'surface area')"));
    EXPECT_FALSE(scripts.Has(0));
    EXPECT_FALSE(scripts.Has(id + 1));
    EXPECT_TRUE(scripts.GetName(0).IsEmpty());
    EXPECT_TRUE(scripts.GetText(5).IsEmpty());
    EXPECT_FALSE(scripts.SetName(0, CStr(u"b")));
    EXPECT_FALSE(scripts.SetText(7, CStr(u"b")));
    EXPECT_TRUE(scripts.SetName(id, CStr(u"b")));
    EXPECT_EQ(scripts.GetName(id), CStr(u"b"));
    EXPECT_TRUE(scripts.Contains(id, CStr(u"bet")));
    EXPECT_FALSE(scripts.Contains(id, CStr(u"tplot")));
    EXPECT_FALSE(scripts.Contains(id + 1, CStr(u"bet")));
}

// A failed Read leaves an empty list, not the entries read so far or those from before.
TEST(UDRScripts, DamagedRecordLeavesAnEmptyList)
{
    CUDRScripts scripts(10);
    scripts.Add(CStr(u"a"), CStr(u"b"));
    std::string bytes = Bytes(scripts);
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        CUDRScripts read(10);
        // Gives the list an entry and a next id of 2, so that the count of 0 and the next id of 1
        // must come from the failed Read.
        read.Add(CStr(u"x"), CStr(u"y"));
        std::istringstream is(bytes.substr(0, cut), std::ios::binary);
        EXPECT_EQ(read.Read(is), 0);
        EXPECT_EQ(read.GetCount(), 0);
        EXPECT_EQ(read.GetNextId(), 1);
    }
    // A negative count.
    std::string negative = bytes;
    // Bytes 1 to 4 hold the count, little-endian, and byte 4 is the highest. Setting it to FF
    // turns the count of 1 into -16777215, which must be refused before it is used as a number of
    // entries.
    negative[4] = '\xFF';
    CUDRScripts read(10);
    std::istringstream is(negative, std::ios::binary);
    EXPECT_EQ(read.Read(is), 0);
    EXPECT_EQ(read.GetCount(), 0);
}

// One script file and what reading it should give. The label also names the fuzz seed made from
// the bytes.
struct SFileCase {
    const char* label;
    std::string bytes;
    EScriptFileResult result;
    std::u16string text;
};

TEST(UDRScriptFile, EncodingsAndLineEnds)
{
    using R = EScriptFileResult;
    // With a UTF-8 mark or no mark, single line ends become CR LF, except a CR at the very end;
    // UTF-16 text keeps its line ends. The UTF-32 little-endian mark begins with the UTF-16 one,
    // so two bytes are not enough to tell them apart. Lengths are given where the bytes contain
    // zeros, and the digit 1 is written \x31 because \01 would be one octal escape.
    const SFileCase cases[] = {
        {"utf8 mark", std::string("\xEF\xBB\xBFx=1\n", 7), R::Ok, u"x=1\r\n"},
        {"utf8 non-ascii", std::string("\xEF\xBB\xBF# \xC3\xA9\n", 8), R::NonAscii, u"# \u00e9\r\n"},
        {"utf16le mark", std::string("\xFF\xFEx\0=\0\x31\0", 8), R::Ok, u"x=1"},
        {"utf16le non-ascii", std::string("\xFF\xFE\xE9\0", 4), R::NonAscii, u"\u00e9"},
        {"utf16le keeps lf", std::string("\xFF\xFEx\0\n\0", 6), R::Ok, u"x\n"},
        {"utf32le", std::string("\xFF\xFE\0\0x\0\0\0", 8), R::Unsupported, u""},
        {"utf16be", std::string("\xFE\xFF\0x", 4), R::Unsupported, u""},
        {"utf32be", std::string("\0\0\xFE\xFF\0\0\0x", 8), R::Unsupported, u""},
        {"blanks before mark", std::string(" \n\xEF\xBB\xBFy", 6), R::Ok, u"y"},
        {"no mark lf", "a\nb\n", R::Ok, u"a\r\nb\r\n"},
        {"no mark lone cr", "a\rb\r", R::Ok, u"a\r\nb\r"},
        {"no mark crlf", "a\r\nb", R::Ok, u"a\r\nb"},
        {"ansi", "\xE9", R::Ok, u"\u00e9"},
        {"empty utf8", "\xEF\xBB\xBF", R::NotConvertible, u""},
        {"empty", "", R::Ok, u""},
    };
    const auto folder = halden::test::FreshFolder();
    // The same path is written anew for each case, which is why the expected script name is "case"
    // throughout.
    for (const auto& c : cases) {
        const auto path = folder / "case.py";
        halden::test::WriteFileText(path, c.bytes);
        const SScriptFile file = ReadScriptFile(path);
        EXPECT_EQ(file.result, c.result) << c.label;
        EXPECT_EQ(file.text.ToU16String(), c.text) << c.label;
        // Non-ASCII text is reported but still handed over with its name; the other failures give
        // neither.
        const bool bKept = c.result == R::Ok || c.result == R::NonAscii;
        EXPECT_EQ(file.name, bKept ? CStr(u"case") : CStr()) << c.label;
        halden::test::OfferFuzzSeed(std::string("script_") + c.label, c.bytes);
    }
}

TEST(UDRScriptFile, LargerThanOneGibibyteIsRefused)
{
    const auto path = halden::test::FreshFolder() / "big.py";
    halden::test::WriteFileText(path, "x");
    // One byte above the limit, the smallest size that must be refused.
    std::filesystem::resize_file(path, kScriptFileLimit + 1); // sparse
    EXPECT_EQ(ReadScriptFile(path).result, EScriptFileResult::TooLarge);
    // A mark in front does not count against the limit.
    const auto marked = path.parent_path() / "marked.py";
    halden::test::WriteFileText(marked, "\xEF\xBB\xBF");
    // The mark takes three bytes, so limit + 4 leaves limit + 1 bytes of script, again one too
    // many.
    std::filesystem::resize_file(marked, kScriptFileLimit + 4);
    EXPECT_EQ(ReadScriptFile(marked).result, EScriptFileResult::TooLarge);
}

// An empty file is read as Ok with no text, so a file that cannot be opened needs a result of its
// own or it would pass for an empty script.
TEST(UDRScriptFile, MissingFileIsAnErrorNotAnEmptyScript)
{
    const SScriptFile file = ReadScriptFile(halden::test::FreshFolder() / "gone.py");
    EXPECT_EQ(file.result, EScriptFileResult::CannotOpen);
    EXPECT_EQ(ScriptFileMessageId(file.result), 5644u);
    EXPECT_TRUE(file.text.IsEmpty());
    EXPECT_FALSE(CStr(5644).IsEmpty());
    // The message texts for the other failures must exist as well, or the user would get an empty
    // message.
    for (UINT id : {5640u, 5641u, 5642u, 5643u})
        EXPECT_FALSE(CStr(id).IsEmpty()) << id;
}

} // namespace

#include "udr/ScriptTrust.h"

namespace {

// The expected hash is that of the three bytes of "abc", so the text is hashed with one byte for
// each of these characters and not in its UTF-16 form. Another encoding would make stored
// confirmations unrecognisable.
TEST(ScriptTrust, ConfirmedTextsAreKeptAsHashes)
{
    // SHA-256 of "abc" (FIPS 180-2, appendix B.1).
    EXPECT_EQ(ScriptTextHash(CStr(u"abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The folder "sub" does not exist yet; Confirm has to create it before it can write the file.
    const auto file = halden::test::FreshFolder() / "sub" / "confirmed";
    CScriptTrustStore store(file);
    EXPECT_FALSE(store.IsConfirmed(CStr(u"print(1)")));
    EXPECT_TRUE(store.Confirm(CStr(u"print(1)")));
    EXPECT_TRUE(store.Confirm(CStr(u"print(1)")));
    // A second store on the same file knows the text, so confirmations are kept in the file and
    // not just in the object.
    EXPECT_TRUE(CScriptTrustStore(file).IsConfirmed(CStr(u"print(1)")));
    EXPECT_FALSE(store.IsConfirmed(CStr(u"print(2)")));
    // The file holds the hash only, never the text.
    const std::string stored = halden::test::ReadFileText(file);
    // The text was confirmed twice above, yet the file has one line: repeating a confirmation
    // succeeds without adding to it.
    EXPECT_EQ(stored, ScriptTextHash(CStr(u"print(1)")) + "\n");
}

} // namespace
