// The heat-of-adsorption set-up and its files: definitions and state files
// written with CR LF and 12 significant digits read back equal; the
// reader's limits and its recovery from damaged files; quantity lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "reports/hoa/HOADefinition.h"
#include "support/TestSupport.h"

namespace {

// An empty regular file in a fresh folder.
std::string TouchFile(const std::filesystem::path& folder, const std::string& name)
{
    // ReadDefinition keeps a sample only if its path is a regular file, so paths that must read
    // back have to exist on disk. The folder must exist too, as the stream does not create it.
    const std::filesystem::path path = folder / name;
    std::ofstream(path) << "x";
    return path.string();
}

// Doubles are compared exactly. That holds for the set-ups used here because their values fit in
// the 12 significant digits written.
void ExpectEqualDefinitions(const CHOADefinition& a, const CHOADefinition& b)
{
    EXPECT_EQ(a.m_quantities, b.m_quantities);
    // A size mismatch ends the helper here, before the loop could index past the shorter list.
    ASSERT_EQ(a.m_samples.size(), b.m_samples.size());
    for (std::size_t i = 0; i < a.m_samples.size(); ++i) {
        EXPECT_EQ(a.m_samples[i].path, b.m_samples[i].path);
        EXPECT_EQ(a.m_samples[i].dTemperature, b.m_samples[i].dTemperature);
        EXPECT_EQ(a.m_samples[i].marks, b.m_samples[i].marks);
    }
    EXPECT_EQ(a.m_wTitleFlag, b.m_wTitleFlag);
    EXPECT_EQ(a.m_title, b.m_title);
    EXPECT_EQ(a.m_wLogoFlag, b.m_wLogoFlag);
    EXPECT_EQ(a.m_logoPath, b.m_logoPath);
    EXPECT_EQ(a.m_dLogoWidth, b.m_dLogoWidth);
    EXPECT_EQ(a.m_dLogoHeight, b.m_dLogoHeight);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(a.m_awPages[i], b.m_awPages[i]);
    EXPECT_EQ(a.m_wCopies, b.m_wCopies);
    EXPECT_EQ(a.m_wDestination, b.m_wDestination);
    EXPECT_EQ(a.m_dRangeStart, b.m_dRangeStart);
    EXPECT_EQ(a.m_dRangeEnd, b.m_dRangeEnd);
    EXPECT_EQ(a.m_nRangePoints, b.m_nRangePoints);
}

TEST(HOADefinition, WrittenWithCrLfAndTwelveDigitsReadsBackEqual)
{
    const auto folder = halden::test::FreshFolder();
    CHOADefinition def("Heat of adsorption", TouchFile(folder, "logo.png"));
    // The last value has exactly 12 significant digits, the longest that survives the writing
    // unchanged.
    def.m_quantities = {0.5, 67.2456, 123.456789012};
    const std::string a = TouchFile(folder, "a long name with blanks.SMP");
    const std::string b = TouchFile(folder, "b.SMP");
    // One mark per quantity: "101" ticks 0.5 and 123.456789012 and leaves 67.2456 out. The warmer
    // sample is added first so that sorting shows.
    ASSERT_TRUE(def.AddSample(a, 298.15, "101"));
    ASSERT_TRUE(def.AddSample(b, 273.15, "011"));
    def.m_wTitleFlag = 0;
    def.m_wLogoFlag = 0;
    def.m_dLogoWidth = 1.5;
    def.m_dLogoHeight = 0.375;
    def.m_awPages[1] = 0;
    def.m_wCopies = 3;
    def.m_wDestination = CHOADefinition::DEST_FILE;
    def.m_dRangeStart = 1.0;
    def.m_dRangeEnd = 2.5;
    def.m_nRangePoints = 7;

    const std::string text = FormatDefinition(def);
    halden::test::OfferFuzzSeed("hoa_definition", text);
    // The count of quantities comes first, then one value a line.
    EXPECT_EQ(text.substr(0, 8), "3\r\n0.5\r\n");
    EXPECT_NE(text.find("\r\n123.456789012\r\n"), std::string::npos) << text;
    // A sample's second line is its temperature followed by its marks, separated by blanks: "011"
    // becomes 0 1 1.
    EXPECT_NE(text.find("\r\n273.15 0 1 1\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\n0 1.5 0.375\r\n"), std::string::npos) << text;
    // Three lines in a row: the page flags with the middle one off, then copies and destination,
    // then range start, end and points.
    EXPECT_NE(text.find("\r\n1 0 1\r\n3 2\r\n1 2.5 7\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // No line end other than CR LF.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            EXPECT_EQ(text[i - 1], '\r') << i;
        }
    }
    // Numbers are cut to 12 significant digits, small ones take an exponent, and 77.3 gets no
    // trailing digits.
    EXPECT_EQ(FormatHOANumber(1.0 / 3.0), "0.333333333333");
    EXPECT_EQ(FormatHOANumber(1.0e-7), "1e-07");
    EXPECT_EQ(FormatHOANumber(77.3), "77.3");

    const std::string path = (folder / "set.HOA").string();
    ASSERT_EQ(SaveDefinitionFile(path, def), 0);
    std::string bytes;
    ASSERT_EQ(LoadTextFile(path, bytes), 0);
    EXPECT_EQ(bytes, text);
    CHOADefinition back;
    back.m_samples.clear();
    ASSERT_EQ(ReadDefinition(bytes, back), 0u);
    ExpectEqualDefinitions(def, back);
    // b was added second but is colder, 273.15 against 298.15, so it is listed first.
    EXPECT_EQ(back.m_samples[0].path, b);
    // And written again, the same bytes.
    EXPECT_EQ(FormatDefinition(back), text);
}

TEST(HOADefinition, NoQuantityReadsAsThePlaceholder)
{
    // Line by line: no quantities, no samples, title flag, title, logo flag with width and height,
    // logo path, page flags, copies and destination, range.
    const std::string text = "0\r\n0\r\n1\r\nTitle\r\n1 2 0.25\r\nlogo\r\n1 1 1\r\n1 0\r\n0 10000 10\r\n";
    CHOADefinition def;
    // Values set beforehand show that reading replaces the old list even when the file has no
    // quantity.
    def.m_quantities = {5.0, 6.0};
    ASSERT_EQ(ReadDefinition(text, def), 0u);
    EXPECT_EQ(def.m_quantities, std::vector<double>{kHOAQuantityDefault});
    EXPECT_EQ(def.m_title, "Title");
}

TEST(HOADefinition, SamplesAreSortedByTemperatureAndADuplicatePathIsDropped)
{
    const auto folder = halden::test::FreshFolder();
    const std::string a = TouchFile(folder, "a.SMP");
    const std::string b = TouchFile(folder, "b.SMP");
    const std::string c = TouchFile(folder, "c.SMP");
    // Two quantities, 1 and 2, then five samples. The second entry for a and the missing file are
    // skipped without an error, but their temperature and mark lines are still consumed, or the
    // title would be misread.
    const std::string text = "2\r\n1\r\n2\r\n5\r\n" + a + "\r\n348.15 1 0\r\n" + b + "\r\n298.15 0 1\r\n" + a +
                             "\r\n200 1 1\r\n" + c + "\r\n298.15 1 1\r\n" + folder.string() +
                             "/missing.SMP\r\n100 1 1\r\n" +
                             "1\r\nT\r\n1 2 0.25\r\nlogo\r\n1 1 1\r\n1 0\r\n0 10000 10\r\n";
    CHOADefinition def;
    ASSERT_EQ(ReadDefinition(text, def), 0u);
    ASSERT_EQ(def.m_samples.size(), 3u);
    EXPECT_EQ(def.m_samples[0].path, b); // 298.15, read first
    EXPECT_EQ(def.m_samples[1].path, c); // 298.15, read later
    EXPECT_EQ(def.m_samples[2].path, a); // 348.15; its duplicate at 200 dropped
    EXPECT_EQ(def.m_samples[2].marks, "10");
    EXPECT_EQ(def.m_samples[0].marks, "01");
}

TEST(HOADefinition, QuantitiesAreKeptAscendingWithTheirMarks)
{
    const auto folder = halden::test::FreshFolder();
    const std::string a = TouchFile(folder, "a.SMP");
    // Marks follow the file's order of quantities: 3 is ticked, 1 is not, 2 is. Sorting to 1, 2, 3
    // must move the marks along, which gives "011".
    const std::string text = "3\r\n3\r\n1\r\n2\r\n1\r\n" + a + "\r\n77.3 1 0 1\r\n" +
                             "1\r\nT\r\n1 2 0.25\r\nlogo\r\n1 1 1\r\n1 0\r\n0 10000 10\r\n";
    CHOADefinition def;
    ASSERT_EQ(ReadDefinition(text, def), 0u);
    EXPECT_EQ(def.m_quantities, (std::vector<double>{1.0, 2.0, 3.0}));
    EXPECT_EQ(def.m_samples.at(0).marks, "011");
}

TEST(HOADefinition, TitlesAndPathsAreWholeLines)
{
    const auto folder = halden::test::FreshFolder();
    // Only the first 200 characters are used for the file name. Folder and file name stay under
    // the usual 255-byte limit for one name, while the whole path is over 400 characters long.
    const std::string longName = std::string(600, 'n') + " x.SMP";
    std::filesystem::create_directories(folder / std::string(200, 'd'));
    const std::string deep = TouchFile(folder / std::string(200, 'd'), longName.substr(0, 200));
    // An empty title, leading blanks and blanks alone would each be lost if the reader trimmed
    // lines or skipped empty ones.
    for (const std::string& title : {std::string(), std::string("   three blanks"), std::string("  ")}) {
        CHOADefinition def(title, TouchFile(folder, "  logo with blanks.png"));
        def.m_quantities = {1.0};
        ASSERT_TRUE(def.AddSample(deep, 77.3, "1"));
        CHOADefinition back;
        ASSERT_EQ(ReadDefinition(FormatDefinition(def), back), 0u) << "[" << title << "]";
        ExpectEqualDefinitions(def, back);
        // LF alone reads the same.
        std::string lf = FormatDefinition(def);
        std::erase(lf, '\r');
        CHOADefinition backLf;
        ASSERT_EQ(ReadDefinition(lf, backLf), 0u);
        ExpectEqualDefinitions(def, backLf);
    }
}

TEST(HOADefinition, DamagedFilesStopWithTheMessageAndKeepWhatWasRead)
{
    const auto folder = halden::test::FreshFolder();
    const std::string a = TouchFile(folder, "a.SMP");
    CHOADefinition good("T", "logo");
    good.m_quantities = {1.0, 2.0};
    ASSERT_TRUE(good.AddSample(a, 77.3, "11"));
    const std::string text = FormatDefinition(good);

    // Every cut before the last line fails and keeps the quantities once
    // they were read.
    const std::size_t lastLine = text.rfind("\r\n", text.size() - 3) + 2;
    // lastLine is where the range line starts. Cuts inside that line are not tried, since a
    // shortened last number can still be a number. The quantities are never empty because the
    // placeholder stands in until real ones are read.
    for (std::size_t n = 0; n < lastLine; ++n) {
        CHOADefinition def;
        const UINT status = ReadDefinition(text.substr(0, n), def);
        EXPECT_EQ(status, IDS_HOA_BAD_DEFINITION) << n;
        EXPECT_FALSE(def.m_quantities.empty()) << n;
    }

    struct SCase {
        const char* what;
        std::string text;
        std::vector<double> quantities;
    };
    // Counts above the limits, 1000 quantities and 100 samples, fail at once and leave what was
    // read before them. Values ahead of a bad one are kept, as 1.5 before "abc", but a sample
    // whose temperature or marks fail is not added. The binary text is given its length because it
    // contains a zero byte.
    const std::vector<SCase> cases = {
        {"1001 quantities", "1001\r\n1\r\n", {kHOAQuantityDefault}},
        {"a quantity not a number", "2\r\n1.5\r\nabc\r\n0\r\n", {1.5}},
        {"101 samples", "1\r\n4\r\n101\r\n", {4.0}},
        {"a temperature not a number", "1\r\n4\r\n1\r\n" + a + "\r\nwarm 1\r\n", {4.0}},
        {"a missing mark", "2\r\n4\r\n5\r\n1\r\n" + a + "\r\n77 1\r\n", {4.0, 5.0}},
        {"a negative count", "-1\r\n", {kHOAQuantityDefault}},
        {"binary", std::string("\x01\xff\0", 3), {kHOAQuantityDefault}},
    };
    for (const SCase& c : cases) {
        CHOADefinition def;
        EXPECT_EQ(ReadDefinition(c.text, def), IDS_HOA_BAD_DEFINITION) << c.what;
        EXPECT_EQ(def.m_quantities, c.quantities) << c.what;
        EXPECT_TRUE(def.m_samples.empty()) << c.what;
    }
}

TEST(HOADefinition, SampleAndLogoPathsAreTakenOnlyForRegularFiles)
{
    const auto folder = halden::test::FreshFolder();
    // The folder and /dev/null both exist but are not regular files, so both samples are skipped
    // while the reading still succeeds. The folder is given as the logo too, and the logo path set
    // by the constructor stays.
    const std::string text = "1\r\n1\r\n2\r\n" + folder.string() + "\r\n77 1\r\n/dev/null\r\n77 1\r\n" + "1\r\nT\r\n1 2 0.25\r\n" +
                             folder.string() + "\r\n1 1 1\r\n1 0\r\n0 10000 10\r\n";
    CHOADefinition def("T", "default.png");
    ASSERT_EQ(ReadDefinition(text, def), 0u);
    EXPECT_TRUE(def.m_samples.empty());
    EXPECT_EQ(def.m_logoPath, "default.png");
}

TEST(HOADefinition, SamplesAddedInAnyOrderAreListedByTemperature)
{
    CHOADefinition def;
    // The quantities come first because AllChecked has to give one mark for each of them, here
    // "11".
    def.m_quantities = {1.0, 2.0};
    // These paths need not exist: AddSample does not look at the disk, unlike the reader.
    EXPECT_TRUE(def.AddSample("/c", 323.15, def.AllChecked()));
    EXPECT_TRUE(def.AddSample("/a", 298.15, def.AllChecked()));
    EXPECT_TRUE(def.AddSample("/d", 323.15, def.AllChecked()));
    EXPECT_TRUE(def.AddSample("/b", 348.15, def.AllChecked()));
    // A path already listed is refused, even at another temperature and with other marks.
    EXPECT_FALSE(def.AddSample("/a", 100.0, "00"));
    std::vector<std::string> order;
    for (const SHOASample& s : def.m_samples)
        order.push_back(s.path);
    // /c and /d share 323.15 and stay in the order they were added.
    EXPECT_EQ(order, (std::vector<std::string>{"/a", "/c", "/d", "/b"}));
    EXPECT_EQ(def.m_samples[0].marks, "11");
    EXPECT_TRUE(def.IsQuantityShared(1));
    // Rows follow the sorted order, so /a, /c and /d lose quantity 1 and only /b still ticks it.
    // One sample is not enough for a quantity to be shared.
    def.SetSelected(0, 1, false);
    def.SetSelected(1, 1, false);
    def.SetSelected(2, 1, false);
    EXPECT_FALSE(def.IsQuantityShared(1));

    // Growing, shrinking and growing the list brings the old marks back.
    def.m_quantities = {1.0, 2.0, 3.0};
    // A new quantity starts ticked: the marks of /a go from "10" to "101".
    def.ExtendMarks();
    EXPECT_EQ(def.m_samples[0].marks, "101");
    def.m_quantities = {1.0};
    // Shrinking the list leaves the marks alone, so they can be longer than the list of
    // quantities.
    def.ExtendMarks();
    EXPECT_EQ(def.m_samples[0].marks, "101");
    def.m_quantities = {1.0, 2.0, 3.0, 4.0};
    // Only the fourth mark is new. The first three are the ones kept from before, so quantity 1 is
    // still off for /a.
    def.ExtendMarks();
    EXPECT_EQ(def.m_samples[0].marks, "1011");
    EXPECT_FALSE(def.IsSelected(0, 1));
}

TEST(HOADefinition, LongSampleNamesAreShortened)
{
    // Forty characters are the most shown whole. A longer name becomes its first 30 and three
    // dots, after the folder and extension are removed.
    const std::string forty(40, 'a');
    const std::string fortyOne = std::string(30, 'b') + std::string(11, 'c');
    EXPECT_EQ(HOASampleDisplayName("/data/" + forty + ".SMP"), forty);
    EXPECT_EQ(HOASampleDisplayName("/data/" + fortyOne + ".SMP"), std::string(30, 'b') + "...");
    // The dot in the folder does not start an extension, and neither does the leading dot of a
    // hidden file's name below.
    EXPECT_EQ(HOASampleDisplayName("/data.d/plain"), "plain");
    EXPECT_EQ(HOASampleDisplayName("/data/.hidden"), ".hidden");
    // 41 characters of two bytes each: cut after the 30th character.
    std::string wide;
    for (int i = 0; i < 41; ++i)
        wide += "\xC3\xA9";
    // 60 bytes are 30 characters of two bytes, so the cut counts characters and does not split
    // one.
    EXPECT_EQ(HOASampleDisplayName("/x/" + wide + ".SMP"), wide.substr(0, 60) + "...");
}

TEST(HOAQuantityList, LoadsAscendingAndAtMostAThousand)
{
    halden::test::OfferFuzzSeed("hoa_quantity_list", "3.000000\r\n1.000000\r\n2.000000\r\n");
    std::vector<double> list;
    EXPECT_EQ(ReadQuantityList("3.000000\r\n1.000000\r\n2.000000\r\n", list), 0u);
    EXPECT_EQ(list, (std::vector<double>{1.0, 2.0, 3.0}));

    std::string many;
    // The values run down from 1500, so the first thousand lines hold 1500 to 501. Sorting before
    // cutting would have kept 1 to 1000 instead.
    for (int i = 1500; i > 0; --i)
        many += std::to_string(i) + "\n";
    EXPECT_EQ(ReadQuantityList(many, list), 0u);
    ASSERT_EQ(list.size(), kHOAMaxQuantities);
    EXPECT_EQ(list.front(), 501.0); // the first thousand values of the file
    EXPECT_EQ(list.back(), 1500.0);

    // An empty text is a valid empty list and clears the thousand values still held from the call
    // before.
    EXPECT_EQ(ReadQuantityList("", list), 0u);
    EXPECT_TRUE(list.empty());
    // Reading stops at "xyz": 2 and 1 are kept and sorted, and 0.5 after it is not read.
    EXPECT_EQ(ReadQuantityList("2\n1\nxyz\n0.5\n", list), IDS_HOA_BAD_LIST);
    EXPECT_EQ(list, (std::vector<double>{1.0, 2.0}));

    // Lists are written with six decimals, not with 12 significant digits as definitions are.
    // These values fit in six decimals, so they read back equal.
    list = {0.0001, 1.5, 22.414};
    EXPECT_EQ(FormatQuantityList(list), "0.000100\r\n1.500000\r\n22.414000\r\n");
    const auto folder = halden::test::FreshFolder();
    const std::string path = (folder / "q.QNT").string();
    ASSERT_EQ(SaveQuantityListFile(path, list), 0);
    std::string bytes;
    ASSERT_EQ(LoadTextFile(path, bytes), 0);
    std::vector<double> back;
    EXPECT_EQ(ReadQuantityList(bytes, back), 0u);
    EXPECT_EQ(back, list);
}

TEST(HOAQuantityList, AddKeepsOrderAfterEqualValues)
{
    std::vector<double> list = {1.0, 3.0};
    // The three calls insert in the middle, at the front and at the end.
    EXPECT_TRUE(AddQuantitySorted(list, 2.0));
    EXPECT_TRUE(AddQuantitySorted(list, 0.5));
    EXPECT_TRUE(AddQuantitySorted(list, 9.0));
    EXPECT_EQ(list, (std::vector<double>{0.5, 1.0, 2.0, 3.0, 9.0}));
    // A full list refuses a further value and keeps its size.
    list.assign(kHOAMaxQuantities, 1.0);
    EXPECT_FALSE(AddQuantitySorted(list, 2.0));
    EXPECT_EQ(list.size(), kHOAMaxQuantities);
}

TEST(HOAStateFile, LiesInTheProgramFolderOrItsStatusFolder)
{
    // A missing slash after the program folder is added and one already there is not doubled. The
    // flag chooses the status folder.
    EXPECT_EQ(HOAStateFolder("/opt/halden", false), "/opt/halden/");
    EXPECT_EQ(HOAStateFolder("/opt/halden/", true), "/opt/halden/status/");
}

} // namespace
