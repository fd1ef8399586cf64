// The user-defined thickness table: the rules of its grid (floor point,
// order, insert, append, delete, clear) and its "*.THK" files, which are
// taken whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "ParamsTestUtil.h"
#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "platform/AtomicFile.h"
#include "reports/model/Thickness.h"
#include "reports/params/ThicknessFile.h"
#include "reports/params/ThicknessTable.h"
#include "reports/params/UserDefinedEquation.h"

using ptest::U;

namespace {

// Checks the editing rules of NThicknessTable and the text files of NThicknessFile on small curves
// of relative pressure (x) and thickness (y). Curve builds a curve from literal points, the
// function under test changes it in place, and ExpectCurvePoints compares the result point by
// point. The file tests use the fixture's temporary folder, made anew for each test, and Shown,
// which gives a number as the active units display it. Files hold displayed values while curves
// hold stored ones, so export and import must run under the same active unit to agree.
UserDefinedEquation Curve(std::initializer_list<CZVPoint> points)
{
    UserDefinedEquation curve;
    // Starts from no points, so the curve holds just the listed ones whatever a new object
    // contains; Curve({}) is empty.
    curve.RemoveAllPoints();
    for (const CZVPoint& point : points)
        curve.AddPoint(point);
    return curve;
}

// The count is asserted first because the loop indexes the curve by the expected points. A failed
// assert leaves this helper only; the calling test goes on.
void ExpectCurvePoints(const UserDefinedEquation& curve, std::initializer_list<CZVPoint> points)
{
    ASSERT_EQ(curve.GetPointCount(), points.size());
    std::size_t i = 0;
    for (const CZVPoint& point : points) {
        EXPECT_DOUBLE_EQ(curve.GetPoints()[i].x, point.x) << i;
        EXPECT_DOUBLE_EQ(curve.GetPoints()[i].y, point.y) << i;
        ++i;
    }
}

class ThicknessFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/halden_thk_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { (void)std::system(("rm -rf '" + m_dir + "'").c_str()); }

    // Binary mode keeps the line ends exactly as given. The stream is a temporary, closed at the
    // end of its statement, so the text is on disk before the path is returned. Kind 7 marks
    // thickness files among the fuzz seeds.
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        ptest::SaveFuzzSeed(7, text);
        return path;
    }

    std::string m_dir;
};

std::string Shown(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    text.Trim();
    return U(text);
}

TEST(ThicknessTable, InsertTakesTheMidpointWithTheRowBefore)
{
    UserDefinedEquation curve = Curve({{0.1, 3.0}, {0.3, 5.0}});
    ASSERT_TRUE(NThicknessTable::InsertBefore(curve, 0));
    // Row 0 has no row before it, so the floor (1e-9, 0.001) stands in: (0.1 + 1e-9) / 2 =
    // 0.0500000005 and (3.0 + 0.001) / 2 = 1.5005.
    ExpectCurvePoints(curve, {{0.0500000005, 1.5005}, {0.1, 3.0}, {0.3, 5.0}});
    ASSERT_TRUE(NThicknessTable::InsertBefore(curve, 2));
    ExpectCurvePoints(curve, {{0.0500000005, 1.5005}, {0.1, 3.0}, {0.2, 4.0}, {0.3, 5.0}});
}

TEST(ThicknessTable, InsertBeforeTheFloorIsRefused)
{
    // One coordinate at the floor is enough for a refusal: the first case has its pressure there,
    // the second its thickness.
    for (const CZVPoint& first : {CZVPoint(1e-9, 2.0), CZVPoint(0.1, 0.001)}) {
        UserDefinedEquation curve = Curve({first, {0.5, 6.0}});
        EXPECT_FALSE(NThicknessTable::InsertBefore(curve, 0));
        EXPECT_EQ(curve.GetPointCount(), 2);
    }
}

TEST(ThicknessTable, AppendDoublesOneRowAndExtrapolatesTwo)
{
    UserDefinedEquation one = Curve({{0.2, 4.0}});
    ASSERT_TRUE(NThicknessTable::Append(one));
    ExpectCurvePoints(one, {{0.2, 4.0}, {0.4, 8.0}});
    UserDefinedEquation two = Curve({{0.2, 4.0}, {0.3, 5.0}});
    ASSERT_TRUE(NThicknessTable::Append(two));
    // The last step is repeated: 0.3 + (0.3 - 0.2) = 0.4 and 5 + (5 - 4) = 6. An empty curve gives
    // nothing to continue from and is refused.
    ExpectCurvePoints(two, {{0.2, 4.0}, {0.3, 5.0}, {0.4, 6.0}});
    UserDefinedEquation none = Curve({});
    EXPECT_FALSE(NThicknessTable::Append(none));
}

TEST(ThicknessTable, CellChecks)
{
    // Row 0 is not compared with the row after it: 0.9 is accepted although row 1 holds 0.3. The
    // middle row must lie strictly between 0.1 and 0.5 in pressure.
    const std::vector<CZVPoint> points = {{0.1, 3.0}, {0.3, 5.0}, {0.5, 7.0}};
    struct Case {
        int row, column;
        double value;
        bool accepted;
    };
    const Case cases[] = {
        {2, 0, 1.0, true},      // the last row's pressure may reach 1
        {2, 1, 100.0, false},   // its thickness may not reach 100
        {2, 1, 99.9, true},
        {2, 0, 0.2, false},     // nor fall below the row before
        {0, 0, 0.9, true},      // row 0: anything not below the floor
        {0, 0, 1e-9, true},
        {0, 0, 1e-10, false},
        {0, 1, 50.0, true},
        {0, 1, 0.001, true},
        {0, 1, 0.0009, false},
        {1, 0, 0.1, false},     // between its neighbours, ties refused
        {1, 0, 0.5, false},
        {1, 0, 0.2, true},
        {1, 1, 6.9, true},
        {1, 1, 7.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NThicknessTable::Accepts(points, c.row, c.column, c.value), c.accepted)
            << c.row << ' ' << c.column << ' ' << c.value;
}

TEST(ThicknessTable, ClearLeavesTheFloorAndTheLastRowStays)
{
    UserDefinedEquation curve = Curve({{0.1, 3.0}, {0.3, 5.0}});
    NThicknessTable::Clear(curve);
    ExpectCurvePoints(curve, {{1e-9, 0.001}});
    // The single remaining row cannot be deleted, even when it is the floor point itself.
    EXPECT_FALSE(NThicknessTable::DeleteRow(curve, 0));
    EXPECT_EQ(curve.GetPointCount(), 1);
    UserDefinedEquation two = Curve({{0.1, 3.0}, {0.3, 5.0}});
    EXPECT_TRUE(NThicknessTable::DeleteRow(two, 0));
    ExpectCurvePoints(two, {{0.3, 5.0}});
}

TEST_F(ThicknessFileTest, ExportWritesTheShownTextsAndReimportReproducesThem)
{
    const UserDefinedEquation curve = Curve({{0.05, 2.5}, {0.123456789, 4.56789}, {0.9, 21.0}});
    const std::string path = m_dir + "/curve.THK";
    ASSERT_EQ(NThicknessFile::Export(path, curve), 0);
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(path, bytes), 0);
    // Built with the display formatters, so the comparison holds whichever length unit is active.
    std::string expected;
    for (const CZVPoint& p : curve.GetPoints())
        expected += Shown(DPressureRel(p.x)) + "\t" + Shown(DThickness(p.y)) + "\r\n";
    EXPECT_EQ(bytes, expected);
    // The display formats: 9 decimals of relative pressure, 4 of thickness.
    EXPECT_EQ(Shown(DPressureRel(0.123456789)), "0.123456789");
    CBaseUnits& units = CBaseUnits::Instance();
    // The units are a shared singleton. The old one is put back before the import below, so the
    // file is read in the unit it was written in.
    const short oldLength = units.GetActiveUnit(SmallLength_T::Instance());
    units.SetActiveUnit(SmallLength_T::Instance(), 1);   // Å
    EXPECT_EQ(Shown(DThickness(4.56789)), "4.5679");
    EXPECT_EQ(NThicknessFile::Format({CZVPoint(0.5, 4.56789)}), "0.500000000\t4.5679\r\n");
    units.SetActiveUnit(SmallLength_T::Instance(), oldLength);
    ptest::SaveFuzzSeed(7, bytes);

    // Starts with a point that is not in the file, to show that an import replaces the curve
    // instead of adding to it.
    UserDefinedEquation back = Curve({{0.5, 1.0}});
    ASSERT_EQ(NThicknessFile::Import(path, back), NThicknessFile::Result::Ok);
    ASSERT_EQ(back.GetPointCount(), 3);
    // Compared as displayed texts, because the file holds rounded numbers: in Å, 4.56789 comes
    // back as 4.5679.
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(Shown(DPressureRel(back.GetPoint(i).x)), Shown(DPressureRel(curve.GetPoint(i).x))) << i;
        EXPECT_EQ(Shown(DThickness(back.GetPoint(i).y)), Shown(DThickness(curve.GetPoint(i).y))) << i;
    }
}

TEST_F(ThicknessFileTest, ImportTakesAnyWhiteSpaceAndALastPairWithoutLineEnd)
{
    // Stored thickness per displayed unit: with nm shown, 1.0 is 10 Å and the file's 0.3 becomes
    // 3.0.
    const double scale = DThickness().GetFormatter()->FromDisplay(1.0);
    UserDefinedEquation curve = Curve({{0.5, 1.0}});
    ASSERT_EQ(NThicknessFile::Import(File("a.THK", "0.1\t0.3\r\n  0.2   0.4\n\n0.35\t+0.5"), curve),
              NThicknessFile::Result::Ok);
    ExpectCurvePoints(curve, {{0.1, 0.3 * scale}, {0.2, 0.4 * scale}, {0.35, 0.5 * scale}});
    // An empty file empties the curve; the table puts the floor back.
    ASSERT_EQ(NThicknessFile::Import(File("e.THK", ""), curve), NThicknessFile::Result::Ok);
    // The import itself leaves zero points; the floor returns only through the separate
    // EnsureFloor call.
    EXPECT_EQ(curve.GetPointCount(), 0);
    NThicknessTable::EnsureFloor(curve);
    ExpectCurvePoints(curve, {{1e-9, 0.001}});
}

TEST_F(ThicknessFileTest, BadFilesChangeNothing)
{
    // Each text breaks a rule, several after a valid first pair, which must not reach the curve
    // either. The nan and inf entries matter because the C number parsers accept those words.
    const char* const bad[] = {
        "0.2\t0.4\r\n0.1\t0.3\r\n",    // unsorted
        "0.2\t0.4\r\n0.2\t0.5\r\n",    // tie
        "0.1\t0.3\r\nabc\t0.4\r\n",    // not a number
        "0.1\t0.3\r\n0.2\r\n",         // half a pair
        "0.1x\t0.3\r\n",               // trailing text
        "1.5\t0.3\r\n",                // above relative pressure 1
        "-0.1\t0.3\r\n",
        "0.1\t-0.3\r\n",
        "0.1\t1e6\r\n",                // thicker than 100 Å
        "0.1\tnan\r\n",
        "inf\t0.3\r\n",
        "0,1\t0,3\r\n",
    };
    int n = 0;
    for (const char* text : bad) {
        // A fresh named curve for each text, so a change made by one bad file cannot hide in the
        // next check.
        UserDefinedEquation curve = Curve({{0.1, 3.0}, {0.3, 5.0}});
        curve.SetName(CStr(u"Mine"));
        EXPECT_EQ(NThicknessFile::Import(File("bad" + std::to_string(++n) + ".THK", text), curve),
                  NThicknessFile::Result::Malformed)
            << text;
        ExpectCurvePoints(curve, {{0.1, 3.0}, {0.3, 5.0}});
        EXPECT_EQ(U(curve.GetName()), "Mine");
    }
}

TEST_F(ThicknessFileTest, UnreadableFileAndUnwritableTarget)
{
    UserDefinedEquation curve = Curve({{0.1, 3.0}});
    EXPECT_EQ(NThicknessFile::Import(m_dir + "/missing.THK", curve), NThicknessFile::Result::CannotOpen);
    // A folder exists but cannot be read as a file; it counts as unopenable, not as malformed.
    EXPECT_EQ(NThicknessFile::Import(m_dir, curve), NThicknessFile::Result::CannotOpen);
    ExpectCurvePoints(curve, {{0.1, 3.0}});
    // A target that cannot be written reports it and leaves the folder as it was.
    const std::string folder = m_dir + "/taken.THK";
    // A folder under the target's own name makes the export fail at a path that exists; the last
    // check covers a parent folder that does not.
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_NE(NThicknessFile::Export(folder, curve), 0);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(NThicknessFile::Export(m_dir + "/no/such/folder.THK", curve), 0);
}

} // namespace
