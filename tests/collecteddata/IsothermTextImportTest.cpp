// Isotherm texts brought into the collected points: the header's keywords,
// the data lines, the unit conversions, the messages and a round trip of a
// measured isotherm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "collecteddata/CollectedDataTestUtil.h"
#include "core/Format.h"
#include "core/UnitTables.h"
#include "support/TestSupport.h"
#include "../storage/PostWatch.h"

using namespace cdtest;

namespace {

// Besides building the stream, it offers the same text as a fuzz seed. Only the seed carries the
// leading byte 4; the returned stream starts at the text's own first character, so offsets counted
// in the tests are plain offsets into the text.
std::istringstream Text(const std::string& text)
{
    halden::test::OfferFuzzSeed("isotherm_text", std::string(1, '\x04') + text);
    return std::istringstream(text, std::ios::in | std::ios::binary);
}

std::string Message(UINT id)
{
    return CStr(id).ToUtf8();
}

// Fills the message's placeholder with the argument. The argument may itself be a message: without
// a file, text 20716 takes the place of the path, as in Formatted(20717, Message(20716)).
std::string Formatted(UINT id, const std::string& argument)
{
    return CStr(MakeFormatFromId(id) % CStr::FromUtf8(argument)).ToUtf8();
}

// ---- the header ---------------------------------------------------------------------------------------------

struct SHeaderCase {
    // One header text and what the search must make of it. The two units are compared only for
    // accepted headers, so the zeros in the refused rows are fillers and not expected output.
    const char* text;
    bool bAccepted;
    short nPressureUnit;
    short nQuantityUnit;
};

class IsothermHeader : public ::testing::TestWithParam<SHeaderCase> {};

TEST_P(IsothermHeader, Recognition)
{
    const SHeaderCase& c = GetParam();
    // The added second line serves to check where the stream stops. It holds no keyword, so it
    // cannot complete a header that the case itself leaves incomplete.
    std::istringstream is = Text(std::string(c.text) + "\nnext line");
    short nPressure = 0;
    short nQuantity = 0;
    ASSERT_EQ(CGasAdsCollectedData::FindIsothermHeader(is, nPressure, nQuantity), c.bAccepted) << c.text;
    // For a refused header neither the units nor the stream position is checked, so callers should
    // not rely on them.
    if (!c.bAccepted)
        return;
    EXPECT_EQ(nPressure, c.nPressureUnit);
    EXPECT_EQ(nQuantity, c.nQuantityUnit);
    // The stream waits at the start of the line after the header.
    std::string line;
    ASSERT_TRUE(std::getline(is, line));
    EXPECT_EQ(line, "next line");
}

// Takes the place of a pressure unit number when the header announces relative pressures, which
// have no unit.
constexpr short kRel = CGasAdsCollectedData::kRelativeUnit;

// Two different keywords of one kind make a header ambiguous, even when both mean unit 27, as
// cm3/g and cm\xB3/g do; the same keyword twice, as in "mmol/g mmol/g", does not. The word for the
// pressure kind may stand on an earlier line than the units, but a pressure unit and a quantity
// unit split over two lines are refused. The quantity unit also has to come after the pressure
// word.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsothermHeader,
    ::testing::Values(
        SHeaderCase{"Relative pressure, quantity cm3/g", true, kRel, 27},
        SHeaderCase{"Absolute pressure mmHg, quantity mmol/g", true, 34, 26},
        SHeaderCase{"Absolute\nPressure (mmHg)\tQuantity (mmol/g)", true, 34, 26},
        SHeaderCase{"Absolute mmHg\nmmol/g", false, 0, 0},
        SHeaderCase{"Relative cm3/g and cm\xB3/g", false, 0, 0},
        SHeaderCase{"Relative cm\xB3/g", true, kRel, 27},
        // "absolute" is not found (its first letter is compared with "A"
        // and the character 32 below it), so the pressures count as
        // relative: refused.
        SHeaderCase{"absolute mmHg mmol/g", false, 0, 0},
        // "mmhg" is found: its first letter is the keyword's.
        SHeaderCase{"Absolute mmhg mmol/g", true, 34, 26},
        SHeaderCase{"RELATIVE CM3/G", true, kRel, 27},
        SHeaderCase{"Absolute kPa mbar mmol/g", false, 0, 0},
        SHeaderCase{"Absolute kPa cm3/g", true, 32, 27},
        SHeaderCase{"Absolute mbar cm3/g", true, 33, 27},
        SHeaderCase{"Relative Absolute cm3/g", false, 0, 0},
        SHeaderCase{"Relative mmol/g mmol/g", true, kRel, 26},
        SHeaderCase{"mmol/g Relative", false, 0, 0},
        SHeaderCase{"Relative", false, 0, 0},
        SHeaderCase{"", false, 0, 0}));

TEST(IsothermText, AHeaderOnTheLastLineIsAccepted)
{
    // No line end follows the header here, so the search must not need one to accept it. There is
    // no next line either, hence no check of the stream position.
    std::istringstream is = Text("Relative mmol/g");
    short nPressure = 0;
    short nQuantity = 0;
    EXPECT_TRUE(CGasAdsCollectedData::FindIsothermHeader(is, nPressure, nQuantity));
}

TEST(IsothermText, UniqueKeywordSearch)
{
    // Each entry pairs a keyword with the unit number that is handed back when it is the one
    // found.
    const std::vector<CGasAdsCollectedData::SIsothermKeyword> list = {{"mbar", 33}, {"kPa", 32}};
    short nUnit = 0;
    std::istringstream one = Text("xx kpa yy");
    // The result is the offset just past the match: "kpa" starts at 3 in "xx kpa yy" and ends
    // before 6. It matches "kPa" although the case of the second letter differs.
    EXPECT_EQ(CGasAdsCollectedData::FindUniqueKeyword(one, list, nUnit), 6);
    EXPECT_EQ(nUnit, 32);
    std::istringstream two = Text("kPa mbar");
    // Two different keywords and no keyword at all both give -1, so the result alone does not tell
    // the two apart.
    EXPECT_EQ(CGasAdsCollectedData::FindUniqueKeyword(two, list, nUnit), -1);
    std::istringstream none = Text("Pa bar");
    EXPECT_EQ(CGasAdsCollectedData::FindUniqueKeyword(none, list, nUnit), -1);
}

// ---- data lines and conversions ----------------------------------------------------------------------------

TEST(IsothermText, DataLinesFollowTheHeader)
{
    Fixture f;
    halden::test::CPostWatch watch;
    // Three lines give points: 0.1 with a comma, 0.3 with a tab and trailing text, and 0.4 without
    // a line end. The numbers before the header, the single number 0.2, the empty line and the
    // words are passed over. They neither count as read nor cause a message.
    std::istringstream is = Text("0.5 9\nRelative cm3/g\n0.1, 2.5\n0.2\n\n0.3\t3.5 extra\nfoo bar\n0.4 4.5");
    EXPECT_EQ(f.data->ImportIsothermText(is, nullptr), 3);
    EXPECT_EQ(watch.Count(), 0u);
    ASSERT_EQ(f.data->GetRowCount(), 3);
    // Column 1 holds the relative pressure, 0 the pressure in mmHg, 3 the quantity in cm3/g and 2
    // the amount derived from the quantity and the mmHg pressure. For relative input column 0
    // follows from column 1: 0.1 * 760 = 76.
    EXPECT_EQ(Value(*f.data, 0, 1), 0.1);
    EXPECT_EQ(Value(*f.data, 0, 3), 2.5);
    // Row 2 is the last line of the text, which shows that the skipped lines leave no empty rows
    // between the stored ones.
    EXPECT_EQ(Value(*f.data, 2, 1), 0.4);
    EXPECT_DOUBLE_EQ(Value(*f.data, 0, 0), 0.1 * 760.0);
    EXPECT_EQ(Value(*f.data, 1, 2), f.data->QuantityToAmount(3.5, 0.3 * 760.0));
    EXPECT_EQ(f.data->GetPointCount(), 3);
}

TEST(IsothermText, UnitsAreConvertedToMmHgAndCubicCentimetresPerGram)
{
    // Independent figures: 1 kPa = 7.50061683 mmHg, 1 mbar = 0.750061683
    // mmHg, 1 mmol/g = 22.41397 cm³/g STP; the units tables round their
    // factors within 1e-5. The conversion is the quantity types' own.
    struct SCase {
        const char* header;
        short nPressureUnit;
        short nQuantityUnit;
        double p;
        double q;
        double mmHg;
        double cm3;
    };
    for (const SCase c : {SCase{"Absolute kPa mmol/g", 32, 26, 10.0, 1.0, 75.0061683, 22.41397},
                          SCase{"Absolute mbar cm3/g", 33, 27, 100.0, 5.0, 75.0061683, 5.0},
                          SCase{"Absolute mmHg cm3/g", 34, 27, 76.0, 5.0, 76.0, 5.0}}) {
        Fixture f;
        // std::to_string writes six decimals, which is enough for these figures: 10.0 becomes
        // "10.000000" and reads back as the same number. A case with finer digits would lose them
        // here and fail the exact comparisons below.
        std::istringstream is = Text(std::string(c.header) + "\n" + std::to_string(c.p) + " " + std::to_string(c.q));
        ASSERT_EQ(f.data->ImportIsothermText(is, nullptr), 1) << c.header;
        const double mmHg = Value(*f.data, 0, 0);
        const double cm3 = Value(*f.data, 0, 3);
        // The tolerance is relative: 75.0061683 mmHg may be off by about 0.00075. The exact
        // comparisons that follow tie the import to the unit classes' own conversion, so a second
        // set of factors in the import would fail them.
        EXPECT_NEAR(mmHg, c.mmHg, 1e-5 * c.mmHg) << c.header;
        EXPECT_NEAR(cm3, c.cm3, 1e-5 * c.cm3) << c.header;
        EXPECT_EQ(mmHg, GasPressure_T::Instance().FromDisplay(c.p, c.nPressureUnit)) << c.header;
        EXPECT_EQ(cm3, GasAmountAdsorbed_T::Instance().FromDisplay(c.q, c.nQuantityUnit)) << c.header;
        EXPECT_EQ(Value(*f.data, 0, 1), mmHg / 760.0) << c.header;
        EXPECT_EQ(Value(*f.data, 0, 2), f.data->QuantityToAmount(cm3, mmHg));
    }
}

TEST(IsothermText, ClipboardTextIsTakenInTheAnsiCodePage)
{
    Fixture f;
    // The superscript three has to arrive as the single byte B3 to match the header's keyword; in
    // UTF-8 it would be two bytes, C2 B3. The lines end in CR LF, and the carriage return must not
    // spoil the second number.
    EXPECT_EQ(f.data->ImportIsothermClipboardText(CStr(u"Relative cm\u00B3/g\r\n0.1\t2\r\n0.2\t3\r\n")), 2);
    EXPECT_EQ(f.data->GetRowCount(), 2);
    EXPECT_EQ(Value(*f.data, 1, 3), 3.0);
}

// ---- messages and what stays ------------------------------------------------------------------------------

TEST(IsothermText, ARefusedHeaderGivesTheFirstMessageAndLeavesThePoints)
{
    Fixture f;
    // The two earlier points make it visible that a refused text does not clear the table.
    f.AddPoints({10.0, 20.0});
    halden::test::CPostWatch watch;
    std::istringstream is = Text("Absolute mmHg\nmmol/g\n1 2\n");
    const CFileSpec spec(CStr(u"/data/iso.TXT"));
    EXPECT_EQ(f.data->ImportIsothermText(is, &spec), 0);
    EXPECT_EQ(f.data->GetRowCount(), 2);
    ASSERT_EQ(watch.Count(), 1u);
    // One message holds everything: the heading with the path, two lines of explanation and, after
    // a blank line, the seven texts 20722 to 20728, each with its own line end.
    std::string expected = Formatted(20717, "/data/iso.TXT") + "\n\n" + Message(20720) + "\n" + Message(20721) + "\n\n";
    for (UINT id = 20722; id <= 20728; ++id)
        expected += Message(id) + "\n";
    EXPECT_EQ(watch.Posted()[0], expected);
}

TEST(IsothermText, AnAcceptedHeaderWithNothingStoredLeavesThePoints)
{
    Fixture f;
    f.AddPoints({10.0, 20.0});
    halden::test::CPostWatch watch;
    std::istringstream is = Text("Relative cm3/g\nno numbers here\n");
    EXPECT_EQ(f.data->ImportIsothermText(is, nullptr), 0);
    EXPECT_EQ(f.data->GetRowCount(), 2);
    EXPECT_EQ(Value(*f.data, 1, 0), 20.0);
    ASSERT_EQ(watch.Count(), 1u);
    // The three counts are WORD values, as the import passes them to the same formats. All are
    // zero because no data line was found after the header.
    const std::string counts = CStr(MakeFormatFromId(20729) % WORD(0)).ToUtf8() + "\n" +
                               CStr(MakeFormatFromId(20730) % WORD(0)).ToUtf8() + "\n" +
                               CStr(MakeFormatFromId(20731) % WORD(0)).ToUtf8();
    EXPECT_EQ(watch.Posted()[0], Formatted(20717, Message(20716)) + "\n\n" + Message(20719) + "\n\n" + counts +
                                     "\n\n" + Message(20734));

    // Lines read, none storable: the points stay as well.
    std::istringstream bad = Text("Relative cm3/g\nnan 1\n0.1 inf\n");
    // The return value counts the lines read, not the rows stored: "nan 1" and "0.1 inf" both
    // parse as two numbers but cannot be stored. Callers cannot take a result above zero as proof
    // that the table changed.
    EXPECT_EQ(f.data->ImportIsothermText(bad, nullptr), 2);
    EXPECT_EQ(f.data->GetRowCount(), 2);
    EXPECT_EQ(watch.Count(), 2u);
}

TEST(IsothermText, TwoLinesNotStoredWarnAndOneDoesNot)
{
    struct SCase {
        const char* text;
        WORD nRead;
        WORD nStored;
        bool bWarning;
    };
    // The first text loses 3 - 1 = 2 lines and warns, the second loses 3 - 2 = 1 and stays silent.
    // The two cases together fix the threshold at two lost lines.
    for (const SCase c : {SCase{"Relative cm3/g\n0.1 1\nnan 2\n0.3 inf\n", 3, 1, true},
                          SCase{"Relative cm3/g\n0.1 1\n0.2 2\n-inf 3\n", 3, 2, false}}) {
        Fixture f;
        // Four old points are more than either text stores, so the row count shows that the import
        // replaces the table and does not append to it.
        f.AddPoints({10.0, 20.0, 30.0, 40.0});
        halden::test::CPostWatch watch;
        std::istringstream is = Text(c.text);
        EXPECT_EQ(f.data->ImportIsothermText(is, nullptr), c.nRead);
        EXPECT_EQ(f.data->GetRowCount(), c.nStored);
        EXPECT_EQ(Value(*f.data, 0, 1), 0.1);
        ASSERT_EQ(watch.Count(), c.bWarning ? 1u : 0u);
        if (c.bWarning) {
            const std::string text = watch.Posted()[0];
            // rfind with start position 0 can match only at the beginning, so this checks the
            // heading. Its text is 20718 and not the 20717 used when nothing was stored.
            EXPECT_EQ(text.rfind(Formatted(20718, Message(20716)), 0), 0u) << text;
            // The count in 20731 is the number of lines read but not stored, 2 here.
            EXPECT_NE(text.find(CStr(MakeFormatFromId(20731) % WORD(2)).ToUtf8()), std::string::npos);
            EXPECT_NE(text.find(Message(20732) + "\n" + Message(20733)), std::string::npos);
        }
    }
}

// ---- a measured isotherm written as text and read back ------------------------------------------------------

TEST(IsothermText, AMeasuredIsothermComesBackAfterRecalculation)
{
    const std::vector<halden::test::SIsothermPoint> points = halden::test::ReadMeasuredIsotherm("MCM-41 N2 77K.json");
    ASSERT_GT(points.size(), 50u);
    std::string text = "Relative mmol/g\n";
    for (const halden::test::SIsothermPoint& point : points) {
        char line[80];
        // Seventeen significant digits bring a double back unchanged, so deviations found later
        // come from the import or the recalculation. Two such numbers with tab and line end need
        // at most 50 characters, which fit the buffer.
        std::snprintf(line, sizeof line, "%.17g\t%.17g\n", point.p, point.q);
        text += line;
    }
    // The fixture is given the address of this object, so it is declared outside the loop and
    // outlives each fixture that uses it.
    FixedSampleInfo info(0.1234, 2.2);
    for (const bool bWithInfo : {false, true}) {
        Fixture f;
        if (bWithInfo)
            f.data->SetSampleInformation(&info);
        std::istringstream is = Text(text);
        ASSERT_EQ(f.data->ImportIsothermText(is, nullptr), points.size());
        // Recalculation must reproduce the imported values both with and without sample
        // information. The rows are then compared by index, so it may neither drop nor reorder
        // them.
        ASSERT_TRUE(f.data->Recalculate(-1, true));
        ASSERT_EQ(f.data->GetRowCount(), points.size());
        for (WORD i = 0; i < f.data->GetRowCount(); ++i) {
            // Back in the file's unit, mmol/g.
            const double q = GasAmountAdsorbed_T::Instance().ToDisplay(Value(*f.data, i, 3), 26);
            // The quantity passes through unit conversions in both directions and gets a relative
            // tolerance; the relative pressure is compared with a small absolute one.
            EXPECT_NEAR(q, points[i].q, 1e-9 * points[i].q) << i << " " << bWithInfo;
            EXPECT_NEAR(Value(*f.data, i, 1), points[i].p, 1e-12) << i;
        }
    }
}

} // namespace
