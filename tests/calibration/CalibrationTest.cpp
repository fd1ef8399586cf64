// The calibration block and record, the unit's calibration state with its
// files (receiving, loading, saving, connecting), and the gas inlet names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/CalData.h"
#include "calibration/CalGasSel.h"
#include "calibration/CalInfo.h"
#include "comm/LossyPhysical.h"
#include "comm/TestTransport.h"
#include "comm/VirtualClock.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/SettingsFile.h"
#include "instrument/HaldenUnit.h"
#include "instrument/InstConfigHalden.h"
#include "manualcontrol/ManualSrc.h"
#include "platform/PrivateProfile.h"
#include "storage/FileManager.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;
using halden::test::HexBytes;

namespace {

// Follows a calibration block from its bytes through the record and its file to the unit's state,
// and then the gas inlet names stored in the configuration file. Status blocks enter through the
// manual control source, and the calibration state writes them to the unit file and, when a copy
// is pending, to the copy. Loaded blocks also go out over a simulated link, and until the far end
// acknowledges them incoming blocks are ignored. The files are checked through a second record
// opened on the same path.
CFileSpec Spec(const fs::path& path) { return CFileSpec(CStr::FromUtf8(path.string())); }

std::vector<BYTE> Bytes(const SCalBlock& block)
{
    std::vector<BYTE> bytes(SCalBlock::kSize);
    block.ToBytes(bytes.data());
    return bytes;
}

// The serialized record of a block: version byte, then the words.
std::string Record(const CCalData& data)
{
    // Write is not const, so the cast lets this helper also take a temporary record, as the fuzz
    // seed below does.
    std::ostringstream os;
    const_cast<CCalData&>(data).Write(os);
    return os.str();
}

// The block as stored in a calibration file (read back independently).
SCalBlock Stored(const CFileSpec& file, CFileManager& manager)
{
    // A missing file reads as the default block here and is not created, so a test that expects no
    // file has to ask for its existence instead.
    CCalData data(file, 512, &manager);
    return data.GetBlock();
}

// Sees only messages posted after its construction, by remembering the queue's length at that
// moment. Create it right before the step under test; it relies on the queue only growing while it
// lives.
class CPostWatch {
public:
    CPostWatch() : m_nMark(GetLogger()->GetQueue().size()) {}
    std::vector<std::string> Posted() const
    {
        std::vector<std::string> texts;
        const auto& queue = GetLogger()->GetQueue();
        for (std::size_t i = m_nMark; i < queue.size(); ++i)
            texts.push_back(queue[i].ToUtf8());
        return texts;
    }
    // Counts messages, not occurrences: a message that contains the part twice counts once.
    std::size_t CountContaining(const std::string& part) const
    {
        std::size_t n = 0;
        for (const auto& t : Posted())
            n += t.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    std::size_t m_nMark;
};

} // namespace

// ---- the record --------------------------------------------------------------------------

TEST(CalDataTest, TheDefaultBlockIsTheTableByteForByte)
{
    // Built with Python's struct from the table of defaults.
    const std::string expected =
        "0000001000000010000000100000001000000010b0b21500ab20ab36ab20ab36ab20ab36ab20ab36ab20ab363bd7d93280cba400"
        "9c33c937005591c700a05c450000484200003e44000098410000e04000000000" +
        std::string(2 * (244 - 84), '0');
    // The literal covers the first 84 bytes, words 0 to 20. The remaining 160 bytes are zero, and
    // with them all the date words, which begin at word 21.
    std::string hex;
    char two[3];
    for (BYTE b : Bytes(SCalBlock::Defaults())) {
        std::snprintf(two, sizeof two, "%02x", b);
        hex += two;
    }
    EXPECT_EQ(hex, expected);
    CFileManager manager{CStr(u"HALDEN-1"), false};
    CCalData data(Spec(halden::test::FreshFolder() / "none.CAL"), 512, &manager);
    // One version byte and 61 words of four bytes: 1 + 244.
    EXPECT_EQ(data.GetSize(), 245u);
    EXPECT_EQ(Record(data).size(), 245u);
    EXPECT_EQ(Record(data)[0], 2);
}

TEST(CalDataTest, AVersionOneRecordLacksThePortVolumeWords)
{
    CFileManager manager{CStr(u"HALDEN-1"), false};
    CCalData data(Spec(halden::test::FreshFolder() / "none.CAL"), 512, &manager);
    std::string record(1, '\x01');
    std::vector<std::uint32_t> stored;
    for (int n = 0; n < 61; ++n) {
        // Five of the 61 words are left out, among them the port volumes' date at 23 and the three
        // volumes from 58, so 56 * 4 = 224 bytes remain after the version byte.
        if (n == 23 || n == 41 || n >= 58)
            continue;
        // Each word carries its own index. If a gap were not honoured, word 24 would read 1025
        // instead of 1024.
        const std::uint32_t v = 1000u + static_cast<std::uint32_t>(n);
        stored.push_back(v);
        // Words are stored low byte first, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i)
            record.push_back(static_cast<char>(v >> (8 * i)));
    }
    ASSERT_EQ(record.size(), 1u + 224u);
    halden::test::OfferFuzzSeed("calibration_v1", record);
    halden::test::OfferFuzzSeed("calibration_v2", Record(CCalData(Spec(halden::test::FreshFolder() / "n.CAL"), 512, &manager)));
    // The explicit length keeps the zero padding: a version byte and three names of six bytes make
    // 19.
    halden::test::OfferFuzzSeed("gas_names_v1", std::string("\x01N2\0\0\0\0Ar\0\0\0\0CO2\0\0\0", 19));
    std::istringstream is(record);
    ASSERT_TRUE(data.Read(is));
    for (int n = 0; n < 61; ++n) {
        SCOPED_TRACE(n);
        const bool bMissing = n == 23 || n == 41 || n >= 58;
        // Absent words become 0 rather than keeping a default, so the port volumes count as not
        // calibrated.
        EXPECT_EQ(data.GetBlock().GetWord(n), bMissing ? 0u : 1000u + static_cast<std::uint32_t>(n));
    }
    // A record cut short is refused and leaves the defaults.
    std::istringstream cut(record.substr(0, 100));
    EXPECT_FALSE(data.Read(cut));
    // The record held the words of the good read just before, so a failed read resets the block
    // and does not keep the previous one.
    EXPECT_EQ(data.GetBlock(), SCalBlock::Defaults());
}

TEST(CalDataTest, CompletenessNeedsEveryItemTheAnalyzerUses)
{
    CFileManager manager{CStr(u"HALDEN-1"), false};
    CCalData data(Spec(halden::test::FreshFolder() / "none.CAL"), 512, &manager);
    struct SCase {
        const char* name;
        int nHas10;
        std::vector<int> zeroDates;   // date words left 0
        bool bComplete;
    };
    // A date word is 21 plus the item number. Transducer 5 has its scale date in item 9, word 30,
    // and its zero date in item 15, word 36; both are required only when the 10 mmHg flag is set.
    const std::vector<SCase> cases = {
        {"all dates", 1, {}, true},
        {"all dates, no 10 mmHg", 0, {}, true},
        {"transducer 5 missing, no 10 mmHg", 0, {30, 36}, true},
        {"transducer 5 scale missing", 1, {30}, false},
        {"transducer 5 zero missing", 1, {36}, false},
        {"item 17 never matters", 1, {38}, true},
        {"servo missing", 0, {21}, false},
        {"item 1 missing", 0, {22}, false},
        {"port volumes missing", 0, {23}, false},
        {"temperature missing", 0, {37}, false},
        {"default block", 0, {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SCalBlock block = SCalBlock::Defaults();
        // All 18 dates are set first and then single ones cleared, so a failing case points at the
        // one item it names.
        for (int n = 21; n <= 38; ++n)
            block.SetInt(n, 1700000000);
        for (int n : c.zeroDates)
            block.SetInt(n, 0);
        block.SetInt(57, c.nHas10);
        data.SetBlock(block);
        EXPECT_EQ(data.IsComplete(), c.bComplete);
    }
}

TEST(CalDataTest, TheScalePercentIsTruncated)
{
    CFileManager manager{CStr(u"HALDEN-1"), false};
    CCalData data(Spec(halden::test::FreshFolder() / "none.CAL"), 512, &manager);
    for (int t = 0; t < 6; ++t)
        EXPECT_EQ(data.GetScalePercent(t), 100);
    SCalBlock block = SCalBlock::Defaults();
    // 100.5 % must give 100, which rounding up would turn into 101.
    block.SetFloat(6, 5.1e-6f * 1.005f);
    block.SetFloat(7, 5.1e-6f * 0.991f);
    // Word 11 is the scale of transducer 5, which is measured against its own nominal of 2.536e-8.
    block.SetFloat(11, 2.536e-8f * 0.991f);
    block.SetFloat(8, std::numeric_limits<float>::quiet_NaN());
    data.SetBlock(block);
    EXPECT_EQ(data.GetScalePercent(0), 100);
    EXPECT_EQ(data.GetScalePercent(1), 99);
    EXPECT_EQ(data.GetScalePercent(5), 99);
    // Converting a NaN to an integer is undefined in C++, so the result of 0 has to come from a
    // test made before the conversion.
    EXPECT_EQ(data.GetScalePercent(2), 0);
}

TEST(CalDataTest, TheCalibrationRuleRoundsToSinglePrecision)
{
    EXPECT_EQ(ApplyCalibration(268435456.0, 5.1e-6, 268435456.0), 0.0);
    // The zero offset must be subtracted in double precision. Floats near 2^28 are 32 apart, so
    // 268436456 would become 268436448 and the difference 992 instead of 1000. Only the product is
    // rounded to single precision.
    const double value = ApplyCalibration(268435456.0 + 1000.0, 5.1e-6, 268435456.0);
    EXPECT_EQ(value, static_cast<double>(static_cast<float>(1000.0 * 5.1e-6)));
}

TEST(CalDataTest, AMissingFileReadOnlyGivesAValidRecordWithTheDefaults)
{
    CFileManager manager{CStr(u"HALDEN-1"), false};
    const fs::path file = halden::test::FreshFolder() / "missing.dat";
    CCalData data(Spec(file), 512, &manager);
    EXPECT_TRUE(data.IsValid());
    EXPECT_EQ(data.GetBlock(), SCalBlock::Defaults());
    // Opening a record read-only must not leave a file behind, or a later test for existence would
    // take it for a stored calibration.
    EXPECT_FALSE(fs::exists(file));
}

TEST(CalDataTest, AReadWriteRecordIsWrittenAndReadBack)
{
    CFileManager manager{CStr(u"HALDEN-1"), false};
    const fs::path file = halden::test::FreshFolder() / "cal.dat";
    SCalBlock block = SCalBlock::Defaults();
    block.SetFloat(58, 1.25f);
    {
        // Without the 512 the record is opened for writing. The inner scope ends it before the
        // file is read back by another record.
        CCalData data(Spec(file), &manager);
        EXPECT_TRUE(data.IsValid());
        data.SetBlock(block);
        // An empty file specification means the record's own file.
        ASSERT_TRUE(data.SaveToFile(CFileSpec()));
    }
    EXPECT_EQ(Stored(Spec(file), manager), block);
    // A file that is no container file is not valid, and stays as it was.
    const fs::path junk = halden::test::FreshFolder() / "junk.CAL";
    halden::test::WriteFileText(junk, "not a calibration");
    CCalData bad(Spec(junk), 512, &manager);
    EXPECT_FALSE(bad.IsValid());
    // The junk must survive unchanged: a file that is not recognized is not replaced by defaults.
    EXPECT_EQ(halden::test::ReadFileText(junk), "not a calibration");
}

// ---- the receiver ----------------------------------------------------------------------

namespace {

// Joins a device to a recording far end through an in-memory medium. The members are declared in
// order of use: the links need the medium, the device needs its link and the configuration, and
// the manual source needs the device. Since members are destroyed in reverse, each outlives its
// users. A test's calibration state is a local object and goes before all of them.
class CalInfoTest : public ::testing::Test {
protected:
    CalInfoTest()
    {
        medium.SetReliable(true);
        unitFile = Spec(folder / "calunit.dat");
    }
    std::unique_ptr<CCalInfo> Make()
    {
        return std::make_unique<CCalInfo>(config, &manual, &device, nullptr, unitFile, &manager);
    }
    // A status block carrying the calibration block.
    void Report(const SCalBlock& block)
    {
        std::vector<BYTE> status(CManualSrc::kBlockSize, 0);
        // The calibration block sits 76 bytes into the status block; everything around it stays
        // zero.
        block.ToBytes(status.data() + 76);
        manual.UpdateStatus(status.data());
    }
    // The condition is never true, so the run does not stop early and messages under way get the
    // whole allowance. This matters where a test expects that nothing was sent.
    void Settle() { medium.Run([] { return false; }, 50, 200); }
    CFileSpec Copy() const { return config->GetCalibrationCopySpec(); }

    CVirtualClock clock;
    CFileManager manager{CStr(u"HALDEN-1"), false};
    CLossyMedium medium;
    CCommDataLink a{&medium.End(0)};
    CCommDataLink b{&medium.End(1)};
    // The text 4711 reappears in the name of the last calibration file, 4711LAST.CAL.
    std::shared_ptr<CInstConfigHalden> config = MakeHaldenUnit(3, u"4711");
    CDeviceHalden device{&a, config};
    CRecordingTransport far{&b, 1};
    CManualSrc manual{nullptr, &device};
    fs::path folder = halden::test::FreshFolder();
    CFileSpec unitFile;
};

// The calibration's own message of a file that could not be written (the
// storage layer tells why beside it).
std::string Unwritable(const CFileSpec& file)
{
    // Built from the same message id as the posted text, so a change of wording does not break the
    // tests.
    return CStr(MakeFormatFromId(CCalInfo::IDS_UNWRITABLE) % file.GetPath()).ToUtf8();
}

// The system volume is the only difference from the defaults and serves as a tag: it tells which
// reported block ended up in which file.
SCalBlock Changed(float volume)
{
    SCalBlock block = SCalBlock::Defaults();
    block.SetFloat(SCalBlock::W_SYSTEM_VOLUME, volume);
    return block;
}

TEST_F(CalInfoTest, AReceivedBlockGoesToTheUnitFileAndOnlyAfterACalibrationToTheCopy)
{
    // Creating the state already delivers the current status block. Its zeros overwrite the unit
    // file, and since the default for word 0 is not 0, reading 0 proves that the write took place.
    auto info = Make();
    // The replay of the (empty) status block at once.
    EXPECT_EQ(Stored(unitFile, manager).GetWord(0), 0u);
    EXPECT_FALSE(Copy().Exists());
    Report(Changed(18.5f));
    EXPECT_EQ(Stored(unitFile, manager), Changed(18.5f));
    EXPECT_FALSE(Copy().Exists());
    // The request holds for one block: 18.75 goes to both files and clears it, and 19.0 goes to
    // the unit file alone.
    info->SetCopyPending();
    Report(Changed(18.75f));
    EXPECT_FALSE(info->IsCopyPending());
    EXPECT_EQ(Stored(unitFile, manager), Changed(18.75f));
    EXPECT_EQ(Stored(Copy(), manager), Changed(18.75f));
    Report(Changed(19.0f));
    EXPECT_EQ(Stored(unitFile, manager), Changed(19.0f));
    EXPECT_EQ(Stored(Copy(), manager), Changed(18.75f));
    // The record's own file is still the unit file.
    EXPECT_EQ(info->GetRecord().GetFileSpec().GetPath(), unitFile.GetPath());
}

TEST_F(CalInfoTest, ANonFiniteVolumeIsLoggedAndStillStored)
{
    auto info = Make();
    // Created after the state, so messages from the replayed first block are not counted.
    CPostWatch watch;
    SCalBlock block = SCalBlock::Defaults();
    block.SetFloat(59, std::numeric_limits<float>::quiet_NaN());
    Report(block);
    const auto posted = watch.Posted();
    ASSERT_EQ(watch.CountContaining("Non-finite value stored in "), 1u);
    // Together with the count above this shows that the second port volume, word 59, is the only
    // field reported.
    EXPECT_EQ(watch.CountContaining("Non-finite value stored in adPortVolume[1]: "), 1u);
    // A NaN is unequal to itself, so the value is checked on its own and not by comparing blocks.
    EXPECT_TRUE(std::isnan(Stored(unitFile, manager).GetFloat(59)));
    EXPECT_TRUE(std::isnan(info->GetPortVolume(1)));
}

TEST_F(CalInfoTest, ALoadedBlockGoesToTheAnalyzerAndBlocksWaitForItsAcknowledgement)
{
    auto info = Make();
    Report(Changed(18.0f));
    // A user file with another block.
    const fs::path user = folder / "user.CAL";
    {
        CCalData other(Spec(user), &manager);
        other.SetBlock(Changed(17.0f));
        ASSERT_TRUE(other.SaveToFile(CFileSpec()));
    }
    ASSERT_TRUE(info->LoadFrom(Spec(user)));
    // Loading has already queued the block for the analyzer and stays pending until the
    // acknowledgement, while both files are written at once.
    EXPECT_EQ(info->GetPendingWrites(), 1);
    EXPECT_EQ(Stored(unitFile, manager), Changed(17.0f));
    EXPECT_EQ(Stored(Copy(), manager), Changed(17.0f));
    Settle();
    ASSERT_EQ(far.received.size(), 1u);
    EXPECT_EQ(far.received[0].id, 14);
    // The message carries the bare 244 bytes, without the version byte that files have.
    EXPECT_EQ(far.received[0].bytes, Bytes(Changed(17.0f)));
    // The analyzer still reports its old calibration: ignored.
    Report(Changed(18.25f));
    // Were 18.25 stored here, the analyzer's outdated report would undo the load in the unit file.
    EXPECT_EQ(Stored(unitFile, manager), Changed(17.0f));
    // It acknowledges the block; what it reports then is stored again.
    std::vector<BYTE> none;
    // Message 101 with an empty body is the acknowledgement and brings the pending count back to
    // 0.
    ASSERT_TRUE(far.QueueMessage(101, none.data(), 0));
    Settle();
    EXPECT_EQ(info->GetPendingWrites(), 0);
    Report(Changed(17.5f));
    EXPECT_EQ(Stored(unitFile, manager), Changed(17.5f));
}

TEST_F(CalInfoTest, AFileThatCannotBeReadLeavesTheRecord)
{
    auto info = Make();
    Report(Changed(18.0f));
    CPostWatch watch;
    EXPECT_FALSE(info->LoadFrom(Spec(folder / "absent.CAL")));
    // Only the first ten characters of the text are compared, so the rest of the message may vary.
    EXPECT_EQ(watch.CountContaining(CStr(CCalInfo::IDS_UNREADABLE).Left(10).ToUtf8()), 1u);
    EXPECT_EQ(info->GetRecord().GetBlock(), Changed(18.0f));
    EXPECT_EQ(info->GetPendingWrites(), 0);
}

TEST_F(CalInfoTest, FilesThatCannotBeWrittenArePostedAndLoseNothing)
{
    auto info = Make();
    Report(Changed(18.0f));
    // The copy's place is taken by a folder: it cannot be written.
    fs::create_directories(Copy().GetPath().ToUtf8());
    // The pending copy makes the next reported block try the blocked path.
    info->SetCopyPending();
    {
        CPostWatch watch;
        Report(Changed(18.5f));
        EXPECT_EQ(watch.CountContaining(Unwritable(Copy())), 1u);
        // The unit file still takes the block.
        EXPECT_EQ(Stored(unitFile, manager), Changed(18.5f));
        // Writing the copy uses the record with another file for a moment; after a failure it must
        // point to the unit file again, or later blocks would go to the wrong place.
        EXPECT_EQ(info->GetRecord().GetFileSpec().GetPath(), unitFile.GetPath());
    }
    // A load that cannot write the copy changes neither the record nor the
    // unit file, sends nothing, and later blocks are still stored.
    const fs::path user = folder / "user.CAL";
    {
        CCalData other(Spec(user), &manager);
        other.SetBlock(Changed(17.0f));
        ASSERT_TRUE(other.SaveToFile(CFileSpec()));
    }
    EXPECT_FALSE(info->LoadFrom(Spec(user)));
    // The record keeps 18.5, so a failed load must not leave the block it has read in place of the
    // current one.
    EXPECT_EQ(info->GetRecord().GetBlock(), Changed(18.5f));
    EXPECT_EQ(Stored(unitFile, manager), Changed(18.5f));
    EXPECT_EQ(info->GetPendingWrites(), 0);
    Settle();
    // Checked only after the link has settled, because a message still under way would not have
    // arrived yet.
    EXPECT_TRUE(far.received.empty());
    Report(Changed(19.5f));
    // A pending count left over from the failed load would make this block be ignored.
    EXPECT_EQ(Stored(unitFile, manager), Changed(19.5f));
    // Saving into a folder that does not exist fails, posted, and the user
    // file that was there stays whole.
    CPostWatch watch;
    EXPECT_FALSE(info->SaveAs(Spec(folder / "no" / "such.CAL")));
    EXPECT_EQ(watch.CountContaining(Unwritable(Spec(folder / "no" / "such.CAL"))), 1u);
    EXPECT_EQ(Stored(Spec(user), manager), Changed(17.0f));
    EXPECT_EQ(info->GetRecord().GetFileSpec().GetPath(), unitFile.GetPath());
}

TEST_F(CalInfoTest, LoadingTheLastCalibrationFileDoesNotSaveOverIt)
{
    auto info = Make();
    Report(Changed(18.0f));
    // Only the folder of the given path counts: x.CAL is replaced by the unit's own file name.
    const CFileSpec last = info->GetLastCalibrationFile(Spec(folder / "x.CAL"));
    EXPECT_EQ(last.GetPath().ToUtf8(), (folder / "4711LAST.CAL").string());
    {
        CCalData other(last, &manager);
        other.SetBlock(Changed(16.0f));
        ASSERT_TRUE(other.SaveToFile(CFileSpec()));
    }
    // The block held is normally saved to the last file before a load. Here that would put 18.0
    // over the 16.0 about to be read, so the save has to be skipped when both are the same file.
    ASSERT_TRUE(info->LoadWithLastCopy(last));
    EXPECT_EQ(Stored(last, manager), Changed(16.0f));
    EXPECT_EQ(info->GetRecord().GetBlock(), Changed(16.0f));
    // Loading another file keeps the block held before in the last file.
    const fs::path user = folder / "user.CAL";
    // Saves the 16.0 just loaded, and the record stays bound to the unit file.
    ASSERT_TRUE(info->SaveAs(Spec(user)));
    EXPECT_EQ(info->GetRecord().GetFileSpec().GetPath(), unitFile.GetPath());
    // Stands in for the analyzer's acknowledgement of the first load. Without it the write would
    // still be pending and the report of 15.0 ignored.
    info->OnCalibrationWritten();
    Report(Changed(15.0f));
    ASSERT_TRUE(info->LoadWithLastCopy(Spec(user)));
    // The last file takes 15.0, the block held before this load, while the record takes 16.0 from
    // the user file.
    EXPECT_EQ(Stored(last, manager), Changed(15.0f));
    EXPECT_EQ(info->GetRecord().GetBlock(), Changed(16.0f));
}

TEST_F(CalInfoTest, AtConnectTheCopyTakesTheUnitFilesZeroOffsets)
{
    SCalBlock copy, unit;
    for (int n = 0; n < 61; ++n) {
        BYTE bytes[4];
        for (int i = 0; i < 4; ++i) {
            // Byte k of the block holds k + 1, up to 244 for the last one, so each byte of the
            // merged block tells its source and its position.
            bytes[i] = static_cast<BYTE>(4 * n + i + 1);   // the copy begins 1, 2, 3 ...
        }
        copy.SetWord(n, static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24));
        // Adds 100 to each byte. In the first six words, the ones compared, the sums reach at most
        // 124, so nothing carries into the next byte.
        unit.SetWord(n, copy.GetWord(n) + 0x64646464u);   // ... the unit file 101, 102, ...
    }
    const fs::path copyFile = folder / "copy.dat";
    const fs::path unitPath = folder / "unit.dat";
    for (const auto& [path, block] : {std::pair{copyFile, copy}, std::pair{unitPath, unit}}) {
        CCalData data(Spec(path), &manager);
        data.SetBlock(block);
        ASSERT_TRUE(data.SaveToFile(CFileSpec()));
    }
    const std::vector<BYTE> merged = Bytes(MergeCalibrationAtConnect(Spec(copyFile), Spec(unitPath), &manager));
    // The first 24 bytes are the six zero offsets, one word per transducer, and come from the unit
    // file; all the rest must come from the copy.
    for (std::size_t i = 0; i < 24; ++i)
        EXPECT_EQ(merged[i], 101 + i);
    for (std::size_t i = 24; i < 244; ++i)
        EXPECT_EQ(merged[i], (i + 1) & 0xFF);
    // Without a copy: the defaults with the unit file's zero offsets.
    SCalBlock expected = SCalBlock::Defaults();
    for (int n = 0; n < 6; ++n)
        expected.SetWord(n, unit.GetWord(n));
    EXPECT_EQ(MergeCalibrationAtConnect(Spec(folder / "nocopy.dat"), Spec(unitPath), &manager), expected);
}

// ---- gas inlet names ---------------------------------------------------------------------

class CGasRecorder : public CManualSnk {
public:
    using CManualSnk::CManualSnk;
    // One list for all three inlets, so the order and number of notifications are checked along
    // with the names.
    std::vector<std::string> names;
    void OnGasName1(const CStr& s) override { names.push_back("1 " + s.ToUtf8()); }
    void OnGasName2(const CStr& s) override { names.push_back("2 " + s.ToUtf8()); }
    void OnGasName3(const CStr& s) override { names.push_back("3 " + s.ToUtf8()); }
};

// A configuration file holding a version-1 record of the names.
void WriteVersion1(const CFileSpec& file, CFileManager& manager)
{
    // Writes the old layout through the normal storage code, so the file is a proper container and
    // only the record inside is old.
    class CV1 : public CCoordSubset {
    public:
        CV1(CFileManager* m, const CFileSpec& f) : CCoordSubset(m, f, 4, false) { AttachToFile(); }
        // The same code as the current record, which is how that record finds this one in the
        // file.
        WORD GetCode() const override { return CCalGasSel::kCode; }
        BYTE GetCurrentVersion() const override { return 1; }
        void SetDefaults() override {}
        DWORD GetSize() const override { return 1 + 18; }
        WORD ReadData(std::istream&) override { return 1; }
        WORD WriteData(std::ostream& os) override
        {
            // Three names of six bytes each, padded with zeros; with the version byte this gives
            // the 19 bytes announced by GetSize. The explicit 18 is needed because the data
            // contains zero bytes.
            os.write("N2\0\0\0\0Ar\0\0\0\0CO2\0\0\0", 18);
            return os.good() ? 1 : 0;
        }
    };
    CV1 v1(&manager, file);
    ASSERT_TRUE(v1.SaveToFile(CFileSpec()));
}

TEST(CalGasSelTest, AVersionOneRecordIsReadAndRewrittenAsVersionTwo)
{
    CFileManager manager{CStr(u"HALDEN-1"), false};
    auto config = MakeHaldenUnit(5, u"5005");
    WriteVersion1(config->GetConfigFileSpec(), manager);
    CManualSrc manual(nullptr, nullptr);
    CGasRecorder recorder(&manual);
    recorder.Connect();
    // Drops what connecting may have delivered, so that the list holds only what loading the names
    // sends.
    recorder.names.clear();
    {
        CCalGasSel names(config, &manual, &manager);
        EXPECT_EQ(names.GetName(0).ToUtf8(), "N2");
        EXPECT_EQ(names.GetName(1).ToUtf8(), "Ar");
        EXPECT_EQ(names.GetName(2).ToUtf8(), "CO2");
        // Each name is announced once, in inlet order, by the constructor alone.
        EXPECT_EQ(recorder.names, (std::vector<std::string>{"1 N2", "2 Ar", "3 CO2"}));
        // Names are matched without regard to case. The first and third inlets give valves 8 and
        // 14, helium gives 7 although none of the three names is He, and an empty name gives 0.
        EXPECT_EQ(config->GetGasInletValve(CStr(u"n2")), 8);
        EXPECT_EQ(config->GetGasInletValve(CStr(u"co2")), 14);
        EXPECT_EQ(config->GetGasInletValve(CStr(u"hE")), 7);
        EXPECT_EQ(config->GetGasInletValve(CStr()), 0);
    }
    // Rewritten as version 2: read by a record of the current layout.
    CCalGasSel again(config, nullptr, &manager);
    // The first object is gone by now and this one has no manual source, so version and names can
    // only come from the file.
    EXPECT_EQ(again.GetVersion(), 2);
    EXPECT_EQ(again.GetName(2).ToUtf8(), "CO2");
}

TEST(CalGasSelTest, CancellingTheDialogLeavesNamesAndFile)
{
    CFileManager manager{CStr(u"HALDEN-1"), false};
    auto config = MakeHaldenUnit(6, u"6006");
    CCalGasSel names(config, nullptr, &manager);
    names.SetName(0, CStr(u"Kr"));
    // Accepting writes the names, so the bytes read next are the state that a cancel has to
    // preserve.
    names.OnConfigAccepted();
    const auto before = halden::test::ReadFileBytes(config->GetConfigFileSpec().GetPath().ToUtf8());
    // The snapshot must be taken before the name changes; it is what the cancel goes back to.
    names.PushSnapshot();   // as the dialog's fields do
    names.SetName(0, CStr(u"Xe"));
    names.OnConfigCancelled();
    EXPECT_EQ(names.GetName(0).ToUtf8(), "Kr");
    // The configuration keeps its own view of the names, which has to follow the cancel as well.
    EXPECT_EQ(config->GetFirstGasName().ToUtf8(), "Kr");
    EXPECT_EQ(halden::test::ReadFileBytes(config->GetConfigFileSpec().GetPath().ToUtf8()), before);
    // The cancel uses up the snapshot, so a later one cannot restore outdated names.
    EXPECT_EQ(names.GetSnapshotCount(), 0u);
}

} // namespace
