// The calibration text report: the sections of a block with nothing
// calibrated, and of a block with every calibration done, compared line by
// line (the numbers worked out with numpy in single precision).
#include <gtest/gtest.h>

#include <string>

#include "calibration/CalData.h"
#include "calibration/CalInfo.h"
#include "core/DateTime.h"
#include "storage/FileManager.h"
#include "support/TestSupport.h"

namespace {

// Builds calibration blocks in memory, puts each into a record and compares the whole text of the
// report, as UTF-8, with an expected string. The fixture switches date formatting on for the life
// of a test; the switch is static, so it must be off again for whatever runs next. Labels and
// dates in the expected text come from the same string and date code as the report, so the tests
// pin layout, choice of items and numbers, not wording of labels or dates.
class CalReportTest : public ::testing::Test {
protected:
    CalReportTest() { CDateTime::SetTextFormattingAvailable(true); }
    ~CalReportTest() override { CDateTime::SetTextFormattingAvailable(false); }

    std::string Report(const SCalBlock& block)
    {
        // No file exists in the fresh folder, so nothing read from disk can reach the report; the
        // block set next is its only source.
        CCalData record(CFileSpec(CStr::FromUtf8((halden::test::FreshFolder() / "none.CAL").string())), 512,
                        &manager);
        record.SetBlock(block);
        std::u16string text;
        WriteCalibrationReport(record, text);
        return CStr(text).ToUtf8();
    }

    static std::string Date(std::int32_t nTime)
    {
        CDateTime time(static_cast<__time64_t>(nTime));
        return time.FormatDate().ToUtf8();
    }

    CFileManager manager{CStr(u"HALDEN-1"), false};
};

constexpr std::int32_t kDay = 86400;
// Any nonzero date counts as calibrated. Item 16 gets 1700000000 + 16 * 86400 = 1701382400, so a
// report that takes a neighbouring item's date is a day off.
constexpr std::int32_t kFirstDate = 1700000000;

// Every item calibrated, item n on day n after the first date.
SCalBlock Calibrated(bool bHas10)
{
    SCalBlock block = SCalBlock::Defaults();
    for (int nItem = 0; nItem < 18; ++nItem)
        block.SetInt(SCalBlock::W_DATE + nItem, kFirstDate + nItem * kDay);
    block.SetWord(SCalBlock::W_HAS_10MMHG, bHas10 ? 1 : 0);
    block.SetWord(SCalBlock::W_TEMP_OFFSET, 10800000 - 20846);       // -0.4999934 K
    // The offset is reported with the nominal scale: 196078 * 5.1e-6 is about 1.00. With the
    // stored scale, lowered to 99.1 % below, it would print 0.99.
    block.SetWord(SCalBlock::W_ZERO + 0, 268435456 + 196078);        // 0.9999979 mmHg
    block.SetWord(SCalBlock::W_ZERO + 5, 1422000 + 39432);           // 0.0009999955 mmHg
    block.SetFloat(SCalBlock::W_SCALE + 0, 5.1e-6f * 0.991f);        // 99 %
    block.SetFloat(SCalBlock::W_SCALE + 5, 2.536e-8f * 1.004f);      // 100 %
    block.SetFloat(SCalBlock::W_SERVO_LOW, 50.25f);
    block.SetFloat(SCalBlock::W_SERVO_HIGH, 759.5f);
    block.SetFloat(SCalBlock::W_SYSTEM_VOLUME, 18.125f);
    block.SetFloat(SCalBlock::W_KR_VOLUME, 7.5f);
    block.SetFloat(SCalBlock::W_REFERENCE_VOLUME, 0.0f);
    block.SetFloat(SCalBlock::W_PORT_VOLUME + 0, 1.25f);
    block.SetFloat(SCalBlock::W_PORT_VOLUME + 1, 0.5f);
    block.SetFloat(SCalBlock::W_PORT_VOLUME + 2, 2.75f);
    return block;
}

std::string Label(int nTransducer)
{
    return CStr(static_cast<UINT>(13125 + nTransducer)).ToUtf8();
}

TEST_F(CalReportTest, NothingCalibratedGivesSixSectionsOfNone)
{
    std::string expected = "Manifold Temperature Offset:\r\n\tNone\r\n\r\nPressure Offset:\r\n";
    // Five labels, not six: the default block does not claim the 10 mmHg transducer.
    for (int t = 0; t < 5; ++t)
        expected += Label(t) + "None\r\n";
    expected += "\r\nPressure Scale:\r\n";
    for (int t = 0; t < 5; ++t)
        expected += Label(t) + "None\r\n";
    expected += "\r\nServo Valve:\r\n\tNone\r\n\r\nVolume Calibration:\r\n\tNone\r\n\r\n"
                "Sample Port Volumes:\r\n\tNone\r\n\r\n";
    EXPECT_EQ(Report(SCalBlock::Defaults()), expected);
    // An empty label would be missing from both sides of the comparison above and go unnoticed.
    EXPECT_FALSE(Label(0).empty());
    EXPECT_NE(Label(0), Label(5));
}

TEST_F(CalReportTest, EveryCalibrationWithItsDateAndDistanceFromNominal)
{
    for (bool bHas10 : {false, true}) {
        SCOPED_TRACE(bHas10 ? "with the 10 mmHg transducer" : "without it");
        const int nTransducers = bHas10 ? 6 : 5;
        ASSERT_FALSE(Date(kFirstDate).empty());
        // Servo is item 0, port volumes 2, volume 3, scales 4 to 9, offsets 10 to 15 and
        // temperature 16.
        auto date = [](int nItem) { return Date(kFirstDate + nItem * kDay); };
        std::string expected = "Manifold Temperature Offset:\r\n\tDate: " + date(16) +
                               "\r\n\tDiff. from Nominal = -0.50 K\r\n\r\nPressure Offset:\r\n";
        // The 10 mmHg transducer gets four decimals, since 0.001 would vanish with two.
        const char* offsets[] = {"1.00", "0.00", "0.00", "0.00", "0.00", "0.0010"};
        for (int t = 0; t < nTransducers; ++t)
            expected += Label(t) + "Date = " + date(10 + t) + ", Diff. from Nominal = " + offsets[t] + " mmHg\r\n";
        expected += "\r\nPressure Scale:\r\n";
        // Percentages are cut, not rounded up: 99.1 gives 99 and 100.4 gives 100.
        const char* percents[] = {"99", "100", "100", "100", "100", "100"};
        for (int t = 0; t < nTransducers; ++t)
            expected += Label(t) + "Date = " + date(4 + t) + ", % of Nominal = " + percents[t] + "\r\n";
        expected += "\r\nServo Valve:\r\n\tDate: " + date(0) +
                    "\r\n\tLow Point:\tNominal: 50.00 mmHg\tActual: 50.25 mmHg'\r\n"
                    "\tHigh Point:\tNominal: 760.00 mmHg\tActual: 759.50 mmHg'\r\n\r\n";
        // The block holds 7.5 for the krypton volume in both passes, but the line depends on the
        // transducer flag.
        expected += "Volume Calibration:\r\n\tDate: " + date(3) + "\r\n\tSystem = 18.1250 cm³\r\n";
        if (bHas10)
            expected += "\t10 mmHg = 7.5000 cm³\r\n";
        expected += "\r\nSample Port Volumes:\r\n\tDate: " + date(2) +
                    "\r\n\tPort 1: 1.2500 cm³\r\n\tPort 2: 0.5000 cm³\r\n\tPort 3: 2.7500 cm³\r\n\r\n";
        EXPECT_EQ(Report(Calibrated(bHas10)), expected);
    }
}

TEST_F(CalReportTest, AReferenceVolumeIsListedOnlyWhenAboveZero)
{
    for (float reference : {-1.0f, 0.0f, 25.5f}) {
        SCalBlock block = Calibrated(false);
        block.SetFloat(SCalBlock::W_REFERENCE_VOLUME, reference);
        const std::string report = Report(block);
        EXPECT_EQ(report.find("\tReference = ") != std::string::npos, reference > 0.0f) << reference;
        if (reference > 0.0f) {
            // Without the 10 mmHg line the reference follows the system volume directly, and the
            // blank line closes the section.
            EXPECT_NE(report.find("\tSystem = 18.1250 cm³\r\n\tReference = 25.5000 cm³\r\n\r\n"), std::string::npos);
        }
    }
}

} // namespace
