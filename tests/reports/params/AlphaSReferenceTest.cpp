// The alpha-s reference curve: the rules of its grid (floor point, order,
// insert, append) and its "*.ALS" files, read as they are written and
// taken whole or not at all. The written texts and the unit conversions
// are checked against an independent python computation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "ParamsTestUtil.h"
#include "core/BaseUnits.h"
#include "core/UnitTables.h"
#include "platform/AtomicFile.h"
#include "reports/params/AlphaSReference.h"

namespace {

// Formatters as the alpha-s report type's: alpha-s without a unit, the
// area in the surface-area unit. A second area formatter in length units
// stands for an area unit with several choices.
TFormatter<double>& AlphaS()
{
    static TFormatter<double> s_formatter(0.0, 1000.0, 1.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED), CUnitList());
    return s_formatter;
}

TFormatter<double>& Area()
{
    static TFormatter<double> s_formatter(0.0, 9999.9999, 0.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(SurfaceArea_T::Instance()));
    return s_formatter;
}

TFormatter<double>& ScaledArea()
{
    static TFormatter<double> s_formatter(0.0, 9999.9999, 0.0, SNumberFormat(9, 4, SNumberFormat::FIXED),
                                          SNumberFormat(0, 4, SNumberFormat::FIXED),
                                          CUnitList(SmallLength_T::Instance()));
    return s_formatter;
}

const NAlphaSFile::SFormats kFormats{Area(), AlphaS()};

void ExpectReferencePoints(const std::vector<CZVPoint>& got, std::initializer_list<CZVPoint> want)
{
    ASSERT_EQ(got.size(), want.size());
    std::size_t i = 0;
    for (const CZVPoint& point : want) {
        EXPECT_DOUBLE_EQ(got[i].x, point.x) << i;
        EXPECT_DOUBLE_EQ(got[i].y, point.y) << i;
        ++i;
    }
}

class AlphaSFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/halden_als_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { (void)std::system(("rm -rf '" + m_dir + "'").c_str()); }

    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = m_dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        ptest::SaveFuzzSeed(8, text);
        return path;
    }

    std::string m_dir;
};

TEST(AlphaSTable, InsertBeforeTheFirstRowHalvesIt)
{
    CZVPoint point;
    ASSERT_TRUE(NAlphaSTable::InsertPoint({{0.1, 0.8}, {0.3, 1.0}}, 0, point));
    EXPECT_DOUBLE_EQ(point.x, 0.05);
    EXPECT_DOUBLE_EQ(point.y, 0.4);
    ASSERT_TRUE(NAlphaSTable::InsertPoint({{0.1, 0.8}, {0.3, 1.0}}, 1, point));
    EXPECT_DOUBLE_EQ(point.x, 0.2);
    EXPECT_DOUBLE_EQ(point.y, 0.9);
    // A row at the floor has nothing below it.
    EXPECT_FALSE(NAlphaSTable::InsertPoint({{1e-9, 0.8}}, 0, point));
    EXPECT_FALSE(NAlphaSTable::InsertPoint({{0.1, 0.0001}}, 0, point));
    EXPECT_FALSE(NAlphaSTable::InsertPoint({{0.1, 0.8}}, 1, point));
}

TEST(AlphaSTable, AppendDoublesOneRowAndExtrapolatesTwo)
{
    CZVPoint point;
    ASSERT_TRUE(NAlphaSTable::AppendPoint({{0.2, 0.5}}, point));
    EXPECT_DOUBLE_EQ(point.x, 0.4);
    EXPECT_DOUBLE_EQ(point.y, 1.0);
    ASSERT_TRUE(NAlphaSTable::AppendPoint({{0.2, 0.5}, {0.3, 0.7}}, point));
    EXPECT_DOUBLE_EQ(point.x, 0.4);
    EXPECT_DOUBLE_EQ(point.y, 0.9);
    EXPECT_FALSE(NAlphaSTable::AppendPoint({}, point));
}

TEST(AlphaSTable, CellChecks)
{
    const std::vector<CZVPoint> points = {{0.1, 0.5}, {0.3, 1.0}, {0.5, 1.5}};
    struct Case {
        int row, column;
        double value;
        bool accepted;
    };
    const Case cases[] = {
        {0, 1, 0.0001, true},   // row 0's alpha-s: anything not below the floor,
        {0, 1, 5.0, true},      // whatever row 1 holds
        {0, 1, 999.0, true},
        {0, 1, 0.00009, false},
        {0, 0, 1e-9, true},
        {0, 0, 0.9, true},
        {0, 0, 1e-10, false},
        {2, 0, 1.0, true},      // the last row's pressure may reach 1
        {2, 0, 0.3, false},
        {2, 1, 1000.0, false},  // its alpha-s stays below 1000
        {2, 1, 999.9, true},
        {1, 0, 0.1, false},     // between the neighbours, ties refused
        {1, 0, 0.2, true},
        {1, 1, 1.5, false},
        {1, 1, 1.2, true},
        {3, 0, 0.6, false},     // no such row
    };
    for (const Case& c : cases)
        EXPECT_EQ(NAlphaSTable::Accepts(points, c.row, c.column, c.value), c.accepted)
            << c.row << ' ' << c.column << ' ' << c.value;
}

TEST(AlphaSFile, FloorPointWritesTheAreaLineAndOnePointLine)
{
    NAlphaSFile::SCurve curve;
    curve.points = {{NAlphaSTable::kFloorPressure, NAlphaSTable::kFloorAlphaS}};
    EXPECT_EQ(NAlphaSFile::Format(curve, kFormats), "Area=0.0000\r\n0.000000001\t0.0001\r\n");
}

TEST_F(AlphaSFileTest, TextsMatchAnIndependentFormatting)
{
    // Points and areas across the decimals the file keeps, formatted by
    // python's own "%.9f" and "%.4f" of the same doubles.
    const std::vector<CZVPoint> points = {{0.0123456789, 0.12345}, {0.05, 0.3333333}, {0.2, 0.71828},
                                          {0.35, 0.99995}, {0.7123456785, 2.5}, {0.999999999, 987.65432}};
    NAlphaSFile::SCurve curve;
    curve.dArea = 12.34565;
    curve.points = points;
    const std::string text = NAlphaSFile::Format(curve, kFormats);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%.17g", curve.dArea);
    std::string program = "import numpy as np\n"
                          "area = np.float64(" + std::string(buffer) + ")\n"
                          "pts = [";
    for (const CZVPoint& p : points) {
        std::snprintf(buffer, sizeof buffer, "(%.17g, %.17g),", p.x, p.y);
        program += buffer;
    }
    program += "]\n"
               "print('Area=%.4f' % area)\n"
               "for x, y in pts: print('%.9f\\t%.4f' % (np.float64(x), np.float64(y)))\n";
    const std::string script = m_dir + "/format.py";
    std::ofstream(script) << program;
    const std::vector<std::string> lines = ptest::RunPython("'" + script + "'");
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(text, expected);
}

TEST_F(AlphaSFileTest, FilesWithAndWithoutTheAreaLine)
{
    NAlphaSFile::SCurve curve;
    // No "Area=": points from the first character, area 0.
    curve.dArea = 5.0;
    ASSERT_EQ(NAlphaSFile::Read(File("a.ALS", "0.1\t0.5\r\n0.3  1.0\n0.45\t+1.5"), curve, kFormats),
              NAlphaSFile::Result::Ok);
    EXPECT_EQ(curve.dArea, 0.0);
    ExpectReferencePoints(curve.points, {{0.1, 0.5}, {0.3, 1.0}, {0.45, 1.5}});
    // An "Area=" first line sets the area; the next lines are points.
    ASSERT_EQ(NAlphaSFile::Read(File("b.ALS", "Area=12.5\r\n0.2\t0.6\r\n"), curve, kFormats),
              NAlphaSFile::Result::Ok);
    EXPECT_DOUBLE_EQ(curve.dArea, 12.5);
    ExpectReferencePoints(curve.points, {{0.2, 0.6}});
    // An empty file: no points, area 0.
    ASSERT_EQ(NAlphaSFile::Read(File("e.ALS", ""), curve, kFormats), NAlphaSFile::Result::Ok);
    EXPECT_EQ(curve.dArea, 0.0);
    EXPECT_TRUE(curve.points.empty());
    EXPECT_EQ(NAlphaSFile::Read(m_dir + "/missing.ALS", curve, kFormats), NAlphaSFile::Result::CannotOpen);
}

TEST_F(AlphaSFileTest, BadFilesChangeNothing)
{
    const char* const bad[] = {
        "0.2\t0.4\r\n0.1\t0.3\r\n",     // unordered pressures
        "0.2\t0.4\r\n0.2\t0.5\r\n",     // a tie
        "0.1\t0.3\r\nabc\t0.4\r\n",     // not a number
        "0.1\t0.3\r\n0.2\r\n",          // half a pair
        "0.1x\t0.3\r\n",                 // trailing text
        "Area=\r\n0.1\t0.3\r\n",        // an area without a number
        "Area=-1\r\n0.1\t0.3\r\n",      // an area below its limit
        "Area=10000.5\r\n",              // above it
        "0\t0.3\r\n",                    // a pressure below 1e-9
        "1.5\t0.3\r\n",                  // above 1
        "0.1\t1000.5\r\n",               // alpha-s above 1000
        "0.1\t-0.5\r\n",                 // below 0
        "Area 5\r\n0.1\t0.3\r\n",       // a damaged key
    };
    for (const char* text : bad) {
        NAlphaSFile::SCurve curve;
        curve.dArea = 7.0;
        curve.points = {{0.25, 0.75}};
        EXPECT_EQ(NAlphaSFile::Read(File("bad.ALS", text), curve, kFormats), NAlphaSFile::Result::Malformed)
            << text;
        EXPECT_EQ(curve.dArea, 7.0) << text;
        ExpectReferencePoints(curve.points, {{0.25, 0.75}});
    }
}

TEST_F(AlphaSFileTest, AWrittenFileReadsBackInANonDefaultUnit)
{
    CBaseUnits& units = CBaseUnits::Instance();
    const short oldLength = units.GetActiveUnit(SmallLength_T::Instance());
    units.SetActiveUnit(SmallLength_T::Instance(), 0);   // nm: a tenth of the stored value
    const NAlphaSFile::SFormats formats{ScaledArea(), AlphaS()};
    const double factor = ScaledArea().ToDisplay(1.0);
    EXPECT_NE(factor, 1.0);
    // An area whose shown text holds it exactly in the chosen unit.
    NAlphaSFile::SCurve curve;
    curve.dArea = ScaledArea().FromDisplay(123.25);
    curve.points = {{0.01, 0.2}, {0.1, 0.55}, {0.4, 1.0}, {0.8, 2.25}};
    const std::string path = m_dir + "/curve.ALS";
    ASSERT_EQ(NAlphaSFile::Write(path, curve, formats), 0);
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(path, bytes), 0);
    ptest::SaveFuzzSeed(8, bytes);
    // The area as shown in the chosen unit (its edit decimals follow the unit).
    EXPECT_EQ(bytes.rfind("Area=123.25", 0), 0u) << bytes;
    NAlphaSFile::SCurve back;
    ASSERT_EQ(NAlphaSFile::Read(path, back, formats), NAlphaSFile::Result::Ok);
    EXPECT_NEAR(back.dArea, curve.dArea, 1e-12 * curve.dArea);
    ExpectReferencePoints(back.points, {{0.01, 0.2}, {0.1, 0.55}, {0.4, 1.0}, {0.8, 2.25}});
    // The stored value a python conversion gives for the shown text.
    char buffer[120];
    std::snprintf(buffer, sizeof buffer, "-c \"print('%%.17g' %% (123.25 / %.17g))\"", factor);
    const std::vector<std::string> lines = ptest::RunPython(buffer);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(back.dArea, std::stod(lines[0]), 1e-12 * back.dArea);
    units.SetActiveUnit(SmallLength_T::Instance(), oldLength);
}

TEST_F(AlphaSFileTest, AnUnwritableFileIsReportedAndTheOldOneStays)
{
    NAlphaSFile::SCurve curve;
    curve.points = {{0.1, 0.5}};
    EXPECT_NE(NAlphaSFile::Write(m_dir + "/no/such/folder/x.ALS", curve, kFormats), 0);
    const std::string path = File("keep.ALS", "0.1\t0.5\r\n");
    ASSERT_EQ(::chmod(m_dir.c_str(), 0500), 0);
    curve.points = {{0.2, 0.6}};
    const int error = NAlphaSFile::Write(path, curve, kFormats);
    ASSERT_EQ(::chmod(m_dir.c_str(), 0700), 0);
    if (::geteuid() != 0) {
        EXPECT_NE(error, 0);
    }
    std::string bytes;
    ASSERT_EQ(platform::ReadWholeFile(path, bytes), 0);
    if (error != 0) {
        EXPECT_EQ(bytes, "0.1\t0.5\r\n");
    }
}

} // namespace
