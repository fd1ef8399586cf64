// The degas unit's calibration record: its byte layout, the merge by date,
// the stored part, and the numbers its report shows (against a numpy
// computation in single precision where the record computes in it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "degas/unit/CalDataKex.h"
#include "instrument/WireBytes.h"
#include "sample/SampleFileTestUtil.h"
#include "storage/PostWatch.h"
#include "support/TestSupport.h"

using namespace smpfile;

namespace {

constexpr std::int32_t kNow = 1700000000;

// Gives a record with default values and one common date in all six date fields. Tests then change
// a single date or value, so that whatever a merge or a completeness check reports comes from that
// change alone.
SCalRecordKex Dated(std::int32_t nDate)
{
    SCalRecordKex r;
    r.offsetDate = r.scaleDate = r.vacuumPointDate = r.atmospherePointDate = nDate;
    r.servoLowDate = r.servoHighDate = nDate;
    return r;
}

class CalDataKexFile : public CSampleFileTest {
protected:
    // Each call builds a new part on the same file, so a test that destroys one part and calls
    // this again sees what was really stored, not what the first part held in memory.
    std::unique_ptr<CCalDataKex> Make(LONG nKind = CCalDataKex::kAccess)
    {
        return std::make_unique<CCalDataKex>(Spec("calKX01.dat"), false, m_pManager.get(), nKind);
    }
};

TEST(CalRecordKex, TheDefaultsLieAtTheirOffsetsInSixtyFourBytes)
{
    BYTE b[SCalRecordKex::kSize] = {};
    SCalRecordKex().Write(b);
    using namespace NWire;
    EXPECT_EQ(GetI32(b + 0), 0);
    EXPECT_EQ(GetFloat(b + 8), 64424508.0f);
    EXPECT_EQ(GetFloat(b + 12), static_cast<float>(1000.0 / 204010948.0));
    EXPECT_EQ(GetFloat(b + 24), 252329328.0f);
    EXPECT_EQ(GetFloat(b + 28), 7717519.5f);
    EXPECT_EQ(GetFloat(b + 32), 0.001f);
    EXPECT_EQ(GetFloat(b + 36), 760.0f);
    EXPECT_EQ(GetFloat(b + 48), 982.0f);
    EXPECT_EQ(GetFloat(b + 52), 4095.0f);
    EXPECT_EQ(GetFloat(b + 56), 64424508.0f);
    EXPECT_EQ(GetFloat(b + 60), 268435456.0f);
    // Every field at its own offset: distinct values read back in place.
    for (int i = 0; i < 16; ++i)
        PutI32(b + 4 * i, 1000 + i);
    // The sixteen words hold 1000 to 1015, so a field that is dropped, or swapped on only one of
    // the two paths, makes the comparison fail. The patterns also land in float fields, so they
    // must pass through bit for bit.
    BYTE again[SCalRecordKex::kSize] = {};
    SCalRecordKex::Read(b).Write(again);
    EXPECT_EQ(std::memcmp(b, again, sizeof b), 0);
}

TEST(CalRecordKex, TheReturnToNominalDatesOnlyOffsetAndScaleInAReplaceBlock)
{
    BYTE b[SCalBlockKex::kSize];
    // The filler makes a skipped byte visible: a field that Write left alone would read as
    // 0xEEEEEEEE instead of the zero expected below.
    std::memset(b, 0xEE, sizeof b);
    SCalBlockKex::Nominal(kNow).Write(b);
    using namespace NWire;
    EXPECT_EQ(GetI32(b + 0), kNow);
    EXPECT_EQ(GetI32(b + 4), kNow);
    EXPECT_EQ(GetFloat(b + 8), 64424508.0f);
    EXPECT_EQ(GetFloat(b + 12), static_cast<float>(1000.0 / 204010948.0));
    for (int offset = 16; offset < 64; offset += 4)
        EXPECT_EQ(GetI32(b + offset), 0) << offset;
    EXPECT_EQ(GetI32(b + 64), 2);
    EXPECT_EQ(GetI32(b + 68), 0);
}

TEST(CalRecordKex, MergeTakesEachItemFromTheNewerSide)
{
    struct SCase {
        const char* what;
        std::int32_t mine;
        std::int32_t incoming;
        bool computerNewer, unitNewer, dateFilled;
        bool takesValue;
        std::int32_t dateAfter;
    };
    const SCase cases[] = {
        {"never dated by the unit", 100, -1, false, true, true, true, kNow},
        {"older at the unit", 200, 100, true, false, false, false, 200},
        {"newer at the unit", 100, 200, false, true, false, true, 200},
        {"equal dates", 100, 100, false, false, false, true, 100},
    };
    // Only the scale item differs in date; the others are 100 on both sides and so raise no flag.
    // A date of -1 from the unit still gives up its value, and the merged date becomes kNow. With
    // 200 here against 100 there, the computer's value and date both stay.
    for (const SCase& c : cases) {
        SCalRecordKex mine = Dated(100);
        mine.scaleDate = c.mine;
        SCalRecordKex in = Dated(100);
        in.scaleDate = c.incoming;
        // 0.5 is far from the default scale of about 4.9e-6, so finding it in the merged record
        // proves that the incoming value was taken.
        in.pressureScale = 0.5f;
        const SCalMergeKex flags = MergeCalRecordKex(mine, in, false, kNow);
        EXPECT_EQ(flags.computerNewer, c.computerNewer) << c.what;
        EXPECT_EQ(flags.unitNewer, c.unitNewer) << c.what;
        EXPECT_EQ(flags.dateFilled, c.dateFilled) << c.what;
        EXPECT_EQ(mine.pressureScale == 0.5f, c.takesValue) << c.what;
        EXPECT_EQ(mine.scaleDate, c.dateAfter) << c.what;
    }
}

TEST(CalRecordKex, TwoValueItemsMoveTogetherAndTheAtmospherePointStaysTheComputers)
{
    SCalRecordKex mine = Dated(100);
    SCalRecordKex in = Dated(100);
    in.vacuumPointPressure = 0.002f;             // one value of two differs
    in.servoHighDate = 300;
    in.servoHighSetting = 4000.0f;
    in.servoHighReading = 2.5e8f;
    in.atmospherePointDate = 900;
    in.atmospherePointReading = 1.0f;
    in.atmospherePointPressure = 700.0f;
    const SCalMergeKex flags = MergeCalRecordKex(mine, in, false, kNow);
    // The servo high item, 300 against 100, is enough to raise this flag. The vacuum point has
    // equal dates, so its changed pressure is taken without a flag, as in the last case of the
    // table above.
    EXPECT_TRUE(flags.unitNewer);
    EXPECT_FALSE(flags.computerNewer);
    EXPECT_EQ(mine.vacuumPointPressure, 0.002f);
    EXPECT_EQ(mine.vacuumPointReading, in.vacuumPointReading);
    EXPECT_EQ(mine.servoHighDate, 300);
    EXPECT_EQ(mine.servoHighSetting, 4000.0f);
    EXPECT_EQ(mine.servoHighReading, 2.5e8f);
    // The incoming atmosphere point is dated 900 and is still not taken: outside a replace, the
    // date has no say for this item.
    EXPECT_EQ(mine.atmospherePointDate, 100);
    EXPECT_EQ(mine.atmospherePointPressure, 760.0f);
    // Replace takes everything, the atmosphere point too, and flags nothing.
    const SCalMergeKex replaced = MergeCalRecordKex(mine, in, true, kNow);
    EXPECT_FALSE(replaced.unitNewer || replaced.computerNewer || replaced.dateFilled);
    EXPECT_EQ(mine.atmospherePointPressure, 700.0f);
    EXPECT_EQ(mine.atmospherePointDate, 900);
}

TEST(CalRecordKex, TheReportNumbersMatchAnIndependentComputation)
{
    // numpy, float32 for the gauge curve:
    //   a = 4 - log10(0.001); b = 4 - log10(760); c = (a - b) / 244611808.5
    //   d = 252329328 - a / c; v = clip(c (r - d), -1, 4); 10 ** (4 - v)
    const struct {
        float reading;
        double nominal;
    } gauge[] = {
        {252329328.0f, 1.0},   {7717519.5f, 760.0008544921875}, {100000000.0f, 4.594231128692627},
        {30000000.0f, 221.36647033691406}, {0.0f, 1165.0760498046875}, {-1e8f, 100000.0},
        {3e8f, 1.0},
    };
    // Because v is clipped to -1 to 4, results lie between 1 and 100000. At the reading 252329328,
    // a is 7, so v is 7, is clipped to 4 and gives 1.0 rather than 0.001. At 7717519.5, v is about
    // 1.119, inside the range, and gives about 760.
    for (const auto& g : gauge) {
        SCalRecordKex r;
        // The reading under test goes into the record's vacuum point, while the curve's own
        // constants stay fixed. The default reading therefore serves as one of the cases.
        r.vacuumPointReading = g.reading;
        // The tolerance is relative, as results span five decades in single precision: 2e-6 at 1,
        // but 0.2 at 100000.
        EXPECT_NEAR(r.GaugeNominal(), g.nominal, g.nominal * 2e-6) << g.reading;
    }
    const struct {
        double setting;
        double nominal;
    } servo[] = {{982, 0.0}, {4095, 999.9999999999999}, {2000, 327.01574044330226}, {1500.5, 166.55958882107294}};
    // The servo scale is linear from 982 at 0 to 4095 at 1000. A setting of 2000 gives 1018 / 3113
    // * 1000, about 327.016.
    for (const auto& s : servo)
        EXPECT_NEAR(SCalRecordKex::ServoNominal(s.setting), s.nominal, 1e-9) << s.setting;
    SCalRecordKex r;
    // The default scale is 1000 / 204010948 rounded to single precision, which is why the
    // percentage misses 100 by about 2.7e-6.
    EXPECT_NEAR(r.ScalePercent(), 99.99999728787571, 1e-9);
    EXPECT_EQ(r.OffsetPressure(), 0.0);
    r.pressureOffset = 64500000.0f;
    // The offset counts from its default of 64424508: 75492 counts times 1000 / 204010948 is about
    // 0.37. Both offsets are multiples of 4 and so exact as floats, which allows the tight
    // tolerance.
    EXPECT_NEAR(r.OffsetPressure(), 0.37003896477163567, 1e-12);
    r.pressureScale = static_cast<float>(1.01 * SCalRecordKex::kNominalScale);
    EXPECT_NEAR(r.ScalePercent(), 101.0000021777467, 1e-9);
}

TEST(CalRecordKex, TheRecordIsCompleteOnlyWithItsFiveDates)
{
    BYTE zero[SCalRecordKex::kSize] = {};
    SCalRecordKex r = Dated(100);
    // The atmosphere point's date is not among the five, so clearing it must leave the record
    // complete.
    r.atmospherePointDate = 0;
    // IsComplete lives on the stored part; the same test on a free record.
    auto complete = [](const SCalRecordKex& x) {
        return SCalRecordKex::IsValidDate(x.offsetDate) && SCalRecordKex::IsValidDate(x.scaleDate) &&
               SCalRecordKex::IsValidDate(x.vacuumPointDate) && SCalRecordKex::IsValidDate(x.servoLowDate) &&
               SCalRecordKex::IsValidDate(x.servoHighDate);
    };
    EXPECT_TRUE(complete(r));
    EXPECT_FALSE(complete(SCalRecordKex::Read(zero)));
    EXPECT_EQ(r.ServoDate(), 100);
    r.servoLowDate = 150;
    // Two valid dates of 150 and 100 give 150. Once either one is invalid, as with -1 below, the
    // result is 0 even though the low date is still 150.
    EXPECT_EQ(r.ServoDate(), 150);
    r.servoHighDate = -1;
    EXPECT_EQ(r.ServoDate(), 0);
}

TEST_F(CalDataKexFile, ThePartStoresSixtyFiveBytesAndReadsThemBack)
{
    {
        auto data = Make();
        ASSERT_TRUE(data->IsValid());
        EXPECT_FALSE(data->IsComplete());
        std::ostringstream os;
        ASSERT_NE(data->Write(os), 0);
        // One version byte comes first, then the 64 bytes of the record.
        EXPECT_EQ(os.str().size(), 65u);
        EXPECT_EQ(data->GetSize(), 65u);
        SCalRecordKex r = Dated(1234);
        r.pressureScale = 0.25f;
        data->SetRecord(r);
        EXPECT_TRUE(data->IsComplete());
        ASSERT_TRUE(data->Save());
    }
    auto again = Make();
    EXPECT_EQ(again->GetRecord().scaleDate, 1234);
    EXPECT_EQ(again->GetRecord().pressureScale, 0.25f);
    // A newer version is read too; a short record leaves the defaults.
    std::string bytes(65, '\0');
    bytes[0] = 7;
    BYTE rec[64];
    Dated(55).Write(rec);
    std::memcpy(bytes.data() + 1, rec, 64);
    std::istringstream newer(bytes);
    EXPECT_NE(again->Read(newer), 0);
    EXPECT_EQ(again->GetRecord().offsetDate, 55);
    // Thirty bytes are the version and only 29 bytes of the record. Read then returns 0, and the
    // date falls back to 0 instead of keeping the 55 read just before.
    std::istringstream shortRecord(bytes.substr(0, 30));
    EXPECT_EQ(again->Read(shortRecord), 0);
    EXPECT_EQ(again->GetRecord().offsetDate, 0);
}

TEST_F(CalDataKexFile, ALoadThatCannotReachTheUnitFileLeavesThePreviousRecord)
{
    // A user's calibration file with other values.
    {
        CCalDataKex other(Spec("user.CAL"), false, m_pManager.get());
        other.SetRecord(Dated(4242));
        ASSERT_TRUE(other.Save());
    }
    {
        auto data = Make();
        data->SetRecord(Dated(77));
        ASSERT_TRUE(data->Save());
    }
    // Held for reading only: the write into the unit's own file fails.
    auto readOnly = Make(3);
    ASSERT_TRUE(readOnly->IsValid());
    EXPECT_EQ(readOnly->GetRecord().offsetDate, 77);
    // The result tells the failures apart: 1 when the source cannot be read, 2 when it was read
    // but could not be written to the part's own file, and 0 on success. In both failures the
    // record in memory must stay at 77.
    EXPECT_EQ(readOnly->LoadCopyFrom(Spec("user.CAL")), 2);
    EXPECT_EQ(readOnly->GetRecord().offsetDate, 77);
    EXPECT_EQ(readOnly->GetSnapshotCount(), 0u);
    // The read-only part is released before another one opens the same file for writing.
    readOnly.reset();
    // A file that cannot be read leaves it too; a good one is taken and kept.
    auto data = Make();
    EXPECT_EQ(data->LoadCopyFrom(Spec("missing.CAL")), 1);
    EXPECT_EQ(data->GetRecord().offsetDate, 77);
    EXPECT_EQ(data->LoadCopyFrom(Spec("user.CAL")), 0);
    EXPECT_EQ(data->GetRecord().offsetDate, 4242);
    // There is no call to Save here. Dropping the part and opening a new one shows that the load
    // itself put 4242 into the unit's file.
    data.reset();
    EXPECT_EQ(Make()->GetRecord().offsetDate, 4242);
}

TEST_F(CalDataKexFile, SavingACopyKeepsThePartOnItsOwnFile)
{
    auto data = Make();
    data->SetRecord(Dated(31));
    ASSERT_TRUE(data->SaveCopyTo(Spec("copy.CAL")));
    // The part must still point at its own file. Otherwise the next Save would put 32 into the
    // copy, which is expected to keep 31.
    EXPECT_EQ(data->GetFileSpec().GetPath().ToUtf8(), Spec("calKX01.dat").GetPath().ToUtf8());
    data->SetRecord(Dated(32));
    ASSERT_TRUE(data->Save());
    CCalDataKex copy(Spec("copy.CAL"), false, m_pManager.get(), 3);
    EXPECT_EQ(copy.GetRecord().offsetDate, 31);
    data.reset();
    EXPECT_EQ(Make()->GetRecord().offsetDate, 32);
}

} // namespace
