// The volume calibration's values without a window: the measurement script
// byte for byte, the stored record of both versions, the recorded rows and
// their averages (the numbers worked out with numpy on the same float32
// rows, population standard deviation).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "calibration/CalVolumeData.h"
#include "instrument/ScrScriptHalden.h"
#include "instrument/WireBytes.h"
#include "support/TestSupport.h"

namespace {

// Checks the volume calibration's values by their bytes and numbers. A script is built and
// compared as hex, a record is written to a stream and read back, and recorded-data replies made
// here are taken into the values, which fill the completed count, the last values and the kept
// series. The averages are then computed from that series, so a reply has to be taken before they
// mean anything.
std::string Hex(const BYTE* p, std::size_t n)
{
    std::string text;
    char two[3];
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof two, "%02x", p[i]);
        text += two;
    }
    return text;
}

// A recorded-data reply with rows of (manifold, krypton, extra) values.
std::vector<BYTE> RecordedDataReply(const std::vector<std::pair<float, float>>& rows, WORD nValues = 4)
{
    // Twelve bytes of head, then for each row a four-byte word and its floats. Five rows of four
    // values make 12 + 5 * 20 = 112 bytes; whatever is not set below stays zero.
    std::vector<BYTE> bytes(12 + rows.size() * (4 + 4 * nValues), 0);
    NWire::PutU16(bytes.data() + 2, nValues);
    NWire::PutU16(bytes.data() + 8, static_cast<WORD>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        BYTE* p = bytes.data() + 12 + r * (4 + 4 * nValues);
        NWire::PutU32(p, static_cast<std::uint32_t>(1000 * r));
        // With one value per row the krypton value is left out, which makes a well-formed reply
        // that is still too narrow for the calibration.
        if (nValues > 0)
            NWire::PutFloat(p + 4, rows[r].first);
        if (nValues > 1)
            NWire::PutFloat(p + 8, rows[r].second);
    }
    return bytes;
}

// The values are floats, so the expected last values are widened from these floats and not written
// as decimal literals, which would differ in the later digits.
const std::vector<std::pair<float, float>> kFive = {
    {18.1234f, 7.0411f}, {18.1301f, 7.0399f}, {18.1189f, 7.0425f}, {18.1420f, 7.0388f}, {18.1275f, 7.0402f}};

} // namespace

TEST(CalVolumeDataTest, TheMeasurementScriptIsSeventyTwoBytesOfThreeRecords)
{
    CScrScriptHalden script(CScrScriptBase::kOperationCapacity);
    BuildCalVolumeScript(script, 3, 8, 50.25f, 22.5f);
    // Both checks stop the test before Hex reads 72 bytes from the buffer, as Hex has no bound of
    // its own.
    ASSERT_FALSE(script.IsOverflowed());
    ASSERT_EQ(script.GetLength(), SCalVolumeValues::kScriptLength);
    // [32760][8][1][0][0], [32761][8][0][2][0], [13][32][3 pad][8 pad]
    // [50.25f pad][22.5f pad].
    EXPECT_EQ(Hex(script.GetBuffer(), 16), "f87f0000080000000100000000000000");
    EXPECT_EQ(Hex(script.GetBuffer() + 16, 16), "f97f0000080000000000020000000000");
    // The record's length of 32 counts four slots of eight bytes after its eight-byte head, so 16
    // + 16 + 40 = 72. Each argument fills the low four bytes of its slot and the padding must be
    // zero.
    EXPECT_EQ(Hex(script.GetBuffer() + 32, 40),
              "0d00000020000000"
              "0300000000000000"
              "0800000000000000"
              "0000494200000000"
              "0000b44100000000");
}

TEST(CalVolumeDataTest, TheRecordIsFiftySixBytesAndAVersionOneRecordSkipsItsTwoExtraBytes)
{
    // The ten values differ from each other, so a field stored in another's place or left out
    // shows up.
    SCalVolumeValues values;
    values.current = DSysVolume(18.5);
    values.currentKr = DKrVolume(7.25);
    values.typed = DSysVolume(19.0);
    values.typedKr = DKrVolume(6.5);
    values.reference = DRefVolume(50.125);
    values.referenceTemp = DRefTemp(21.5);
    values.repeats = UCalRepeatCount(5);
    values.averaged = UCalRepeatCount(4);
    values.nPhase = SCalVolumeValues::PHASE_RUNNING;
    values.nAction = SCalVolumeValues::MEASURE;
    std::ostringstream os;
    ASSERT_TRUE(values.WriteRecord(os));
    const std::string v2 = os.str();
    // Six doubles take 48 bytes and four 16-bit words the other 8, in the order repeats, averaged,
    // phase, action.
    ASSERT_EQ(v2.size(), SCalVolumeValues::kRecordSize);
    halden::test::OfferFuzzSeed("volume_v2", std::string(1, '\x02') + v2);
    EXPECT_EQ(Hex(reinterpret_cast<const BYTE*>(v2.data()) + 48, 8), "0500040003000200");

    for (BYTE nVersion : {BYTE(2), BYTE(1)}) {
        SCOPED_TRACE(int(nVersion));
        std::string bytes = v2;
        if (nVersion == 1) {
            // The extra word of version 1 sits after the repeats at bytes 48 and 49. It holds 9,
            // so a reader that fails to skip it would give 9 as the averaged count instead of 4.
            // The length 2 is needed because the literal contains a zero byte.
            bytes.insert(50, std::string("\x09\x00", 2));
            halden::test::OfferFuzzSeed("volume_v1", std::string(1, '\x01') + bytes);
        }
        std::istringstream is(bytes);
        SCalVolumeValues read;
        ASSERT_TRUE(read.ReadRecord(is, nVersion));
        // The reader must stop exactly at the record's end, 56 or 58 bytes, or whatever follows in
        // the stream would be read out of place.
        EXPECT_EQ(is.tellg(), std::streampos(static_cast<std::streamoff>(bytes.size())));
        EXPECT_DOUBLE_EQ(read.current.GetValue(), 18.5);
        EXPECT_DOUBLE_EQ(read.currentKr.GetValue(), 7.25);
        EXPECT_DOUBLE_EQ(read.typed.GetValue(), 19.0);
        EXPECT_DOUBLE_EQ(read.typedKr.GetValue(), 6.5);
        EXPECT_DOUBLE_EQ(read.reference.GetValue(), 50.125);
        EXPECT_DOUBLE_EQ(read.referenceTemp.GetValue(), 21.5);
        EXPECT_EQ(read.repeats.GetValue(), 5);
        EXPECT_EQ(read.averaged.GetValue(), 4);
        EXPECT_EQ(read.nPhase, SCalVolumeValues::PHASE_RUNNING);
        EXPECT_EQ(read.nAction, SCalVolumeValues::MEASURE);
    }
    // A short record changes nothing.
    std::istringstream is(v2.substr(0, 40));
    SCalVolumeValues read;
    EXPECT_FALSE(read.ReadRecord(is, 2));
    // The first 40 bytes do hold a whole value for this field, yet it keeps its default: a record
    // is taken completely or not at all.
    EXPECT_DOUBLE_EQ(read.current.GetValue(), DSysVolume().GetValue());
    EXPECT_EQ(read.nPhase, SCalVolumeValues::PHASE_IDLE);
}

TEST(CalVolumeDataTest, TheDefaultsAreTheFormattersDefaults)
{
    SCalVolumeValues values;
    EXPECT_DOUBLE_EQ(values.current.GetValue(), 18.0);
    EXPECT_DOUBLE_EQ(values.currentKr.GetValue(), 7.0);
    EXPECT_DOUBLE_EQ(values.reference.GetValue(), 50.0);
    EXPECT_DOUBLE_EQ(values.referenceTemp.GetValue(), 0.0);
    EXPECT_EQ(values.repeats.GetValue(), 3);
    // The repeats run from 1 to 9: a run without a measurement is refused.
    EXPECT_FALSE(values.repeats.IsInRange(0));
    EXPECT_TRUE(values.repeats.IsInRange(1));
    EXPECT_TRUE(values.repeats.IsInRange(9));
    EXPECT_FALSE(values.repeats.IsInRange(10));
}

TEST(CalVolumeDataTest, RowsGiveTheLastValuesAndTheAveragesOfAllOrOfTheLastRepeats)
{
    struct SCase {
        std::size_t nRows;
        unsigned short nSpin;
        double mean, deviation, meanKr, deviationKr;
    };
    // For five rows and a spin of 3 the mean is (18.1189 + 18.1420 + 18.1275) / 3 = 18.12947. For
    // two rows the deviation is half their difference, 0.0067 / 2 = 0.00335, as the divisor is n
    // and not n - 1.
    const SCase cases[] = {
        // Completed 5, spin 3: the third, fourth and fifth repeats.
        {5, 3, 18.129467010498047, 0.009532457151512023, 7.040500005086263, 0.0015254226803881822},
        // Completed 2, spin 3: both.
        {2, 3, 18.126749992370605, 0.0033502578735351562, 7.040499925613403, 0.0006000995635986328},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.nRows);
        SCalVolumeValues values;
        const std::vector<std::pair<float, float>> rows(kFive.begin(), kFive.begin() + c.nRows);
        const auto reply = RecordedDataReply(rows);
        halden::test::OfferFuzzSeed("reply" + std::to_string(c.nRows),
                                    std::string(1, '\x83') + std::string(reply.begin(), reply.end()));
        ASSERT_TRUE(values.TakeDataReply(reply.data(), static_cast<DWORD>(reply.size()), true));
        EXPECT_EQ(values.nCompleted, c.nRows);
        // Taking a reply sets the averaged count to the number of rows; only the later call with a
        // changed repeat count narrows it.
        EXPECT_EQ(values.averaged.GetValue(), c.nRows);
        EXPECT_DOUBLE_EQ(values.last, static_cast<double>(rows.back().first));
        EXPECT_DOUBLE_EQ(values.lastKr, static_cast<double>(rows.back().second));
        values.repeats = UCalRepeatCount(c.nSpin);
        values.ComputeAverages(false, true);
        // The count takes the repeats as set, so it reads 3 in the second case although only two
        // rows went into the mean.
        EXPECT_EQ(values.averaged.GetValue(), c.nSpin);
        EXPECT_NEAR(values.mean, c.mean, 1e-12);
        EXPECT_NEAR(values.deviation, c.deviation, 1e-12);
        EXPECT_NEAR(values.meanKr, c.meanKr, 1e-12);
        EXPECT_NEAR(values.deviationKr, c.deviationKr, 1e-12);
    }
}

TEST(CalVolumeDataTest, TenRowsCountAllButKeepAndAverageNine)
{
    std::vector<std::pair<float, float>> rows;
    for (float v : {17.9980f, 18.0130f, 18.0180f, 18.0330f, 18.0380f, 18.0530f, 18.0580f, 18.0730f, 18.0780f, 18.0930f})
        rows.emplace_back(v, 7.0f);
    const auto reply = RecordedDataReply(rows);
    SCalVolumeValues values;
    ASSERT_TRUE(values.TakeDataReply(reply.data(), static_cast<DWORD>(reply.size()), false));
    EXPECT_EQ(values.nCompleted, 10);
    // The last value is the tenth row, although the series ends with the ninth.
    EXPECT_DOUBLE_EQ(values.last, 18.093000411987305);
    EXPECT_DOUBLE_EQ(values.series[8], static_cast<double>(rows[8].first));
    // This is the mean of the first nine rows: their distances from 18 add up to 0.362, and 0.362
    // / 9 = 0.04022.
    EXPECT_NEAR(values.mean, 18.04022216796875, 1e-12);
    EXPECT_NEAR(values.deviation, 0.025939108314724606, 1e-12);
    // Without the 10 mmHg transducer the krypton mean keeps its value.
    EXPECT_DOUBLE_EQ(values.meanKr, 0.0);
    EXPECT_DOUBLE_EQ(values.lastKr, 7.0);
}

TEST(CalVolumeDataTest, RepliesWithoutRowsOrTooShortChangeNothing)
{
    SCalVolumeValues values;
    values.bDataRequested = 1;
    const auto empty = RecordedDataReply({});
    EXPECT_FALSE(values.TakeDataReply(empty.data(), static_cast<DWORD>(empty.size()), true));
    // The request mark is cleared even by a reply that is refused.
    EXPECT_EQ(values.bDataRequested, 0);
    EXPECT_EQ(values.nCompleted, 0);
    auto reply = RecordedDataReply(kFive);
    // One byte short cuts into the fifth row, and the four whole rows before it are not taken
    // either.
    EXPECT_FALSE(values.TakeDataReply(reply.data(), static_cast<DWORD>(reply.size() - 1), true));
    const auto oneValue = RecordedDataReply(kFive, 1);
    EXPECT_FALSE(values.TakeDataReply(oneValue.data(), static_cast<DWORD>(oneValue.size()), true));
    EXPECT_FALSE(values.TakeDataReply(nullptr, 0, true));
    EXPECT_EQ(values.nCompleted, 0);
}

TEST(CalVolumeDataTest, TheProgressNamesTheRunningRepeatThenTheLast)
{
    SCalVolumeValues values;
    values.repeats = UCalRepeatCount(3);
    // The repeat shown is the completed count plus one, held at the number of repeats: 0 of 3
    // gives 1, and 3 of 3 gives 3, not 4.
    const std::pair<int, int> expected[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}};
    for (auto [nCompleted, nRepeat] : expected) {
        values.nCompleted = static_cast<WORD>(nCompleted);
        EXPECT_EQ(values.ProgressRepeat(), nRepeat) << nCompleted;
    }
}
