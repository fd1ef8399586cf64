// Imported pore-size distributions: the records of a data set and of the
// list, both text layouts with their codes and messages, the conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "reports/framework/ImportedPoreData.h"
#include "support/TestSupport.h"

namespace {

// Builds the expected message text from a text id: the first %1% becomes k, and the first %2%
// becomes the text of reason, or nothing when reason is 0. Tests look for the result inside the
// real message with Contains, so they depend on ids and not on wording.
std::string Message(UINT id, int k, UINT reason = 0)
{
    std::string text = CStr(id).ToUtf8();
    const std::size_t at = text.find("%1%");
    if (at != std::string::npos)
        text.replace(at, 3, std::to_string(k));
    const std::size_t r = text.find("%2%");
    if (r != std::string::npos)
        text.replace(r, 3, reason != 0 ? CStr(reason).ToUtf8() : std::string());
    return text;
}

bool Contains(const CStr& message, const std::string& part) { return message.ToUtf8().find(part) != std::string::npos; }

WORD Parse(const std::string& text, CImportedPoreDataSetList& list, CStr& message, bool bPorosimeter = false)
{
    // Only short texts are offered as fuzz seeds; the text of 10000 lines built by Lines is far
    // longer than 4096 characters and stays out.
    if (text.size() < 4096)
        halden::test::OfferFuzzSeed("imported_pores_text", text);
    std::istringstream is(text);
    // The flag picks both the parser and the source name given to ParseAll. A test further down
    // expects the name dist.txt in the message.
    if (bPorosimeter) {
        CMerivonParser parser;
        return parser.ParseAll(is, list, message, CStr(u"the clipboard"));
    }
    CImportedPoreDataParser parser;
    return parser.ParseAll(is, list, message, CStr(u"dist.txt"));
}

// Returns n lines of size and volume, where size i is firstSize + step x i and volume i is 0.001 x
// (i + 1). For 20.0 and 0.5 the first line is "20.000000 0.001000". std::to_string keeps six
// decimals, so a step below 0.000001 would give equal sizes.
std::string Lines(int n, double firstSize, double step)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::to_string(firstSize + step * i) + " " + std::to_string(0.001 * (i + 1)) + "\n";
    return out;
}

} // namespace

TEST(ImportedPoreData, GenericCumulativeRisingSizesAreStoredDescendingAsIncrements)
{
    CImportedPoreDataSetList list;
    CStr message;
    // The three lines also mix separators: the first two use a blank, the last a comma and a
    // blank.
    const WORD code = Parse("X (nm, cm3/g, cumulative)\n2 0.5\n5 0.3\n10, 0.1\n", list, message);
    EXPECT_EQ(code, CImportedPoreDataParser::CODE_LAST);
    EXPECT_TRUE(message.IsEmpty());
    ASSERT_EQ(list.GetCount(), 1u);
    const CImportedPoreDataSet& set = list.GetAt(0);
    EXPECT_EQ(set.GetName(), CStr(u"X"));
    // Sizes are kept in angstrom, so 10 nm becomes 100, and the largest comes first although the
    // text starts with the smallest.
    EXPECT_EQ(set.GetSizes(), (std::vector<double>{100.0, 50.0, 20.0}));
    // Reversed cumulative 0.1, 0.3, 0.5 rises: increments 0.1, 0.2, 0.2.
    ASSERT_EQ(set.GetVolumes().size(), 3u);
    EXPECT_DOUBLE_EQ(set.GetVolumes()[0], 0.1);
    EXPECT_DOUBLE_EQ(set.GetVolumes()[1], 0.2);
    EXPECT_DOUBLE_EQ(set.GetVolumes()[2], 0.2);
}

TEST(ImportedPoreData, UnitsAreComparedWithoutCase)
{
    // Each unit gets a fresh list, so a count of 1 can only come from this pass.
    for (const char* unit : {"NM", "Um", "a", "nm"}) {
        CImportedPoreDataSetList list;
        CStr message;
        Parse(std::string("S (") + unit + ", ml/g, incremental)\n10 1\n5 2\n", list, message);
        EXPECT_EQ(list.GetCount(), 1u) << unit;
    }
    CImportedPoreDataSetList list;
    CStr message;
    // The micro sign (0xB5 in Windows-1252) is refused with code 8.
    std::istringstream is("S (\xB5m, cm3/g, incremental)\n10 1\n5 2\n");
    // ParseDataSet reads one data set and returns its code directly, without the message that
    // ParseAll builds. Each header below has at most one bad field, so the code shows which field
    // was refused.
    CImportedPoreDataParser parser;
    EXPECT_EQ(parser.ParseDataSet(is, list), CImportedPoreDataParser::CODE_SIZE_UNIT);
    // "cm³/g" with byte 0xB3 is a volume unit.
    std::istringstream cubed("S (A, cm\xB3/g, incremental)\n10 1\n5 2\n");
    EXPECT_EQ(parser.ParseDataSet(cubed, list), CImportedPoreDataParser::CODE_LAST);
    std::istringstream volume("S (A, l/g, incremental)\n10 1\n5 2\n");
    EXPECT_EQ(parser.ParseDataSet(volume, list), CImportedPoreDataParser::CODE_VOLUME_UNIT);
    std::istringstream kind("S (A, ml/g, differential)\n10 1\n5 2\n");
    EXPECT_EQ(parser.ParseDataSet(kind, list), CImportedPoreDataParser::CODE_KIND);
}

TEST(ImportedPoreData, SingleLineIsSkippedAndTheNextSetRead)
{
    CImportedPoreDataSetList list;
    CStr message;
    // The returned code is that of the last set read, so it is CODE_LAST although the first set
    // was refused; the refusal shows only in the message.
    const WORD code = Parse("One (A, ml/g, incremental)\n10 1\nTwo (A, ml/g, incremental)\n30 1\n20 2\n10 3\n", list,
                            message);
    EXPECT_EQ(code, CImportedPoreDataParser::CODE_LAST);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0).GetName(), CStr(u"Two"));
    // The number in a message is the position in the text, not in the list: Two is data set 2 here
    // but has index 0 in the list.
    EXPECT_TRUE(Contains(message, Message(24353, 1, 24371)));
    EXPECT_TRUE(Contains(message, Message(24352, 2)));
    EXPECT_TRUE(Contains(message, "dist.txt"));
}

TEST(ImportedPoreData, TenThousandLinesAreStoredAndReported)
{
    CImportedPoreDataSetList list;
    CStr message;
    const std::string text = "Big (A, ml/g, incremental)\n" + Lines(10000, 20.0, 0.5);
    const WORD code = Parse(text, list, message);
    // Exactly 10000 lines are enough for CODE_CUT, even though no line follows and all 10000 are
    // stored.
    EXPECT_EQ(code, CImportedPoreDataParser::CODE_CUT);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0).GetSizes().size(), 10000u);
    EXPECT_TRUE(Contains(message, Message(24353, 1, 24356)));
}

TEST(ImportedPoreData, AFullListTakesNoMore)
{
    CImportedPoreDataSetList list;
    // 24 sets leave one free place of 25, so A is stored while B and C are not.
    for (int i = 0; i < 24; ++i)
        list.Append(CImportedPoreDataSet(CStr(u"old"), {20, 10}, {1, 2}));
    CStr message;
    std::string text;
    for (const char* name : {"A", "B", "C"})
        text += std::string(name) + " (A, ml/g, incremental)\n30 1\n20 2\n";
    Parse(text, list, message);
    EXPECT_EQ(list.GetCount(), 25u);
    EXPECT_EQ(list.GetAt(24).GetName(), CStr(u"A"));
    EXPECT_TRUE(Contains(message, Message(24358, 25)));
    // With 25 nothing is read.
    CStr again;
    // A separate message string is used, so the text left by the first call cannot satisfy the
    // check below.
    Parse(text, list, again);
    EXPECT_EQ(list.GetCount(), 25u);
    EXPECT_TRUE(Contains(again, Message(24358, 25)));
}

TEST(ImportedPoreData, OrderAndCumulativeChecks)
{
    CImportedPoreDataParser parser;
    CImportedPoreDataSetList list;
    // The sizes rise from 10 to 20 and then fall to 15, so they have no single direction.
    std::istringstream mixed("M (A, ml/g, incremental)\n10 1\n20 2\n15 3\n");
    EXPECT_EQ(parser.ParseDataSet(mixed, list), CImportedPoreDataParser::CODE_ORDER);
    // Equal neighbours do not break a falling order: 30, 20, 20, 10 is accepted.
    std::istringstream equal("E (A, ml/g, incremental)\n30 1\n20 2\n20 3\n10 4\n");
    EXPECT_EQ(parser.ParseDataSet(equal, list), CImportedPoreDataParser::CODE_LAST);
    // The sizes fall properly, but the volumes 1, 2, 1, 2, 1 go up and down, so they cannot be a
    // running total.
    std::istringstream half("H (A, ml/g, cumulative)\n40 1\n30 2\n20 1\n10 2\n5 1\n");
    EXPECT_EQ(parser.ParseDataSet(half, list), CImportedPoreDataParser::CODE_NOT_CUMULATIVE);
    // Only the set with equal sizes was stored; a refused set must leave the list as it was.
    EXPECT_EQ(list.GetCount(), 1u);
    // A line of 1000 characters ends the text.
    std::istringstream longLine("L (A, ml/g, incremental)\n30 1\n" + std::string(1000, ' ') + "\n20 2\n10 3\n");
    // Only "30 1" stands before the long line, and one line is not enough for a set. The two good
    // lines after it are not reached.
    EXPECT_EQ(parser.ParseDataSet(longLine, list), CImportedPoreDataParser::CODE_TOO_FEW);
}

TEST(ImportedPoreData, PorosimeterLayout)
{
    // The title line also contains Cumulative Intrusion, so those words alone must not be taken
    // for the column header.
    const std::string report = "Cumulative Intrusion for Sample 12\n\n"
                               "Pore Radius (um)\tCumulative Intrusion (mL/g)\n"
                               "0.5\t0.01\n0.1\t0.05\n0.01\t0.2\n";
    CImportedPoreDataSetList list;
    CStr message;
    EXPECT_EQ(Parse(report, list, message, true), CImportedPoreDataParser::CODE_LAST);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetAt(0).GetName(), CStr(u"Intrusion"));
    // Radii in um become diameters in angstrom: 0.5 x 10000 x 2 = 10000, and 0.01 x 10000 x 2 =
    // 200.
    EXPECT_EQ(list.GetAt(0).GetSizes(), (std::vector<double>{10000.0, 2000.0, 200.0}));
    // Both words end the search: no header.
    CMerivonParser parser;
    std::istringstream both("Diameter and Radius (um) Cumulative Intrusion (mL/g)\n0.5 0.01\n0.1 0.05\n");
    EXPECT_EQ(parser.ParseDataSet(both, list), CImportedPoreDataParser::CODE_NO_HEADER);
}

TEST(ImportedPoreData, RecordsRoundTripAndBadListsReadEmpty)
{
    CImportedPoreDataSetList list;
    list.Append(CImportedPoreDataSet(CStr(u"Hg"), {300, 100, 30}, {0.1, 0.2, 0.3}));
    std::stringstream s;
    ASSERT_NE(list.Write(s), 0);
    // GetSize must give exactly the number of bytes that Write produces. Taking s.str() copies the
    // bytes without moving the read position, so Read below still starts at the first one.
    EXPECT_EQ(s.str().size(), list.GetSize());
    halden::test::OfferFuzzSeed("imported_pores_list", s.str());
    CImportedPoreDataSetList back;
    ASSERT_NE(back.Read(s), 0);
    ASSERT_EQ(back.GetCount(), 1u);
    EXPECT_EQ(back.GetAt(0).GetName(), CStr(u"Hg"));
    EXPECT_EQ(back.GetAt(0).GetVolumes(), (std::vector<double>{0.1, 0.2, 0.3}));

    // Writes the head of a list with the given count and reads it into a list that already holds
    // one set. The pair returned therefore shows both whether Read failed and whether it dropped
    // the old content.
    const auto readCount = [](std::uint32_t count) {
        std::stringstream bad;
        NBinaryIO::WriteU8(bad, 1);
        NBinaryIO::WriteU32(bad, count);
        CImportedPoreDataSetList l;
        l.Append(CImportedPoreDataSet(CStr(u"x"), {2, 1}, {1, 1}));
        const WORD ok = l.Read(bad);
        return std::make_pair(ok, l.GetCount());
    };
    // 26 is one more than a list can hold.
    EXPECT_EQ(readCount(26), std::make_pair(WORD(0), std::size_t(0)));
    // A data set whose counts differ fails the list.
    std::stringstream differ;
    NBinaryIO::WriteU8(differ, 1);
    NBinaryIO::WriteU32(differ, 1);
    NBinaryIO::WriteU8(differ, 1);
    CStr(u"d").WriteBinary(differ);
    // Each array is stored with its own count in front, here one value and then two, which is how
    // the counts can disagree in a stream.
    NBinaryIO::WriteI32(differ, 1);
    NBinaryIO::WriteDouble(differ, 5.0);
    NBinaryIO::WriteI32(differ, 2);
    NBinaryIO::WriteDouble(differ, 1.0);
    NBinaryIO::WriteDouble(differ, 2.0);
    CImportedPoreDataSetList d;
    EXPECT_EQ(d.Read(differ), 0);
    EXPECT_EQ(d.GetCount(), 0u);
}

TEST(ImportedPoreData, Conversions)
{
    const CDistributionDataSet set({500, 200, 100, 50}, {0.0, 0.1, 0.2, 0.4});
    std::vector<double> x;
    std::vector<double> y;
    ASSERT_TRUE(set.Convert(x, y, CDistributionKind(CDistributionKind::LOG_DIFFERENTIAL), true, false));
    ASSERT_EQ(x.size(), 3u);
    // Each point lies midway between two neighbouring sizes, (500 + 200) / 2 = 350, so four sizes
    // give three points.
    EXPECT_EQ(x, (std::vector<double>{350, 150, 75}));
    // The volume of the smaller size is divided by the width of the step in log10: 0.1 / log10(500
    // / 200). The volume at 500 has no larger neighbour and is not used.
    EXPECT_DOUBLE_EQ(y[0], 0.1 / std::log10(2.5));
    EXPECT_DOUBLE_EQ(y[2], 0.4 / std::log10(2.0));
    ASSERT_TRUE(set.Convert(x, y, CDistributionKind(CDistributionKind::DIFFERENTIAL), true, false));
    // Here the width is linear: 0.2 / (200 - 100).
    EXPECT_DOUBLE_EQ(y[1], 0.2 / 100.0);
    ASSERT_TRUE(set.Convert(x, y, CDistributionKind(CDistributionKind::CUMULATIVE), true, false));
    // With the first flag true the sum runs from the largest size down and ends at 0.0 + 0.1 + 0.2
    // + 0.4 = 0.7.
    EXPECT_DOUBLE_EQ(y.back(), 0.7);
    ASSERT_TRUE(set.Convert(x, y, CDistributionKind(CDistributionKind::CUMULATIVE), false, false));
    // With the flag false it runs from the smallest size up, so the largest size holds the total
    // 0.7 and the smallest only its own 0.4.
    EXPECT_DOUBLE_EQ(y.front(), 0.7);
    EXPECT_DOUBLE_EQ(y.back(), 0.4);
    ASSERT_TRUE(set.Convert(x, y, CDistributionKind(CDistributionKind::LOG_DIFFERENTIAL), true, true));
    EXPECT_EQ(y.size(), 3u);
    // An unknown kind and an empty set both make Convert return false.
    EXPECT_FALSE(set.Convert(x, y, CDistributionKind(7), true, false));
    EXPECT_FALSE(CDistributionDataSet().Convert(x, y, CDistributionKind(), true, false));
    // Equal neighbouring sizes give no point.
    const CDistributionDataSet flat({100, 100, 50}, {0.1, 0.2, 0.3});
    ASSERT_TRUE(flat.Convert(x, y, CDistributionKind(CDistributionKind::DIFFERENTIAL), true, false));
    ASSERT_EQ(x.size(), 1u);
    // The pair 100, 100 has width 0 and would mean a division by zero; what remains is the step
    // from 100 to 50.
    EXPECT_DOUBLE_EQ(y[0], 0.3 / 50.0);
    // The three sources number their kinds differently, so a number is only meaningful with its
    // own function: DIFFERENTIAL is 1 in the two-way numbering and 10 in the DFT one.
    EXPECT_EQ(CDistributionKind::FromThreeWay(2).Get(), CDistributionKind::LOG_DIFFERENTIAL);
    EXPECT_EQ(CDistributionKind::FromTwoWay(1).Get(), CDistributionKind::DIFFERENTIAL);
    EXPECT_EQ(CDistributionKind::FromDFT(6).Get(), CDistributionKind::INCREMENTAL);
    EXPECT_EQ(CDistributionKind::FromDFT(10).Get(), CDistributionKind::DIFFERENTIAL);

    std::vector<double> c{5, 4, 2, 1};
    ASSERT_TRUE(CumulativeToIncremental(c));
    // A falling total is reduced by the next value and the last one stays: 5 - 4, 4 - 2, 2 - 1, 1.
    // The work is done in place.
    EXPECT_EQ(c, (std::vector<double>{1, 2, 1, 1}));
    std::vector<double> h{1, 2, 1, 2, 1};
    EXPECT_FALSE(CumulativeToIncremental(h));
    // On failure the vector must be unchanged, so the check has to come before any value is
    // overwritten.
    EXPECT_EQ(h, (std::vector<double>{1, 2, 1, 2, 1}));
}
