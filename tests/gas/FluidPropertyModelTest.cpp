/*
 * Exercises the fluid-property model through its text file, its binary record and its lookups.
 * Most tests start from SampleModel or from the text of TwoColumnFile, change one detail, and
 * check the status code or the values that come back. Rows of the value table belong to pressures
 * and columns to temperatures, and the text and binary readers both have to keep those sizes in
 * step. ExpectSameModel is the common check that a round trip or a refused import has kept the
 * content.
 */
#include "gas/FluidPropertyModel.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "DoubleArrayTestUtil.h"
#include "GasTestUtil.h"

namespace {

using halden::test::FreshFolder;
using halden::test::ReadFileText;
using halden::test::WriteFileText;
using halden::test::gas::FillArray;

// Three temperatures, pressures 0, 100, 200, 400.
CFluidPropertyModel SampleModel()
{
    // The row for pressure 0 must be all ones: the text form leaves it out and the reader puts
    // ones back, so other values there would break the text round trip. The -1 in the last row
    // checks that a negative entry is carried through as an ordinary value.
    CFluidPropertyModel model;
    model.SetMolecularWeight(28.0134);
    model.SetMassFlowConstant(1.25);
    model.SetKalrez(1);
    model.SetHardSphereDiameter(3.86);
    model.m_dTcrit = 126.192;
    model.m_dPcrit = 25522.5;
    model.m_dTtriple = 63.151;
    model.m_dPtriple = 93.963;
    FillArray(model.m_Pressures, {0, 100, 200, 400});
    FillArray(model.m_Temperatures, {70, 77.35, 87.3});
    FillArray(model.m_Psat, {289.3, 760.1, 1823.7});
    FillArray(model.m_Psub, {0, 0, 0});
    FillArray(model.m_Gamma, {1.1, 1.2, 1.3});
    FillArray(model.m_VLiquid, {33.9, 34.7, 36.1});
    model.m_Values.Resize(4, 3);
    const double z[4][3] = {{1, 1, 1}, {0.98, 0.985, 0.99}, {0.96, 0.97, 0.98}, {0.9, -1, 0.95}};
    for (DWORD i = 0; i < 4; ++i)
        for (DWORD j = 0; j < 3; ++j)
            model.m_Values(i, j) = z[i][j];
    return model;
}

// Compares constants, arrays and the value table exactly, without a tolerance. Status and file
// name are not compared, so tests that care about them check them separately.
void ExpectSameModel(const CFluidPropertyModel& a, const CFluidPropertyModel& b)
{
    EXPECT_EQ(a.GetMolecularWeight(), b.GetMolecularWeight());
    EXPECT_EQ(a.GetMassFlowConstant(), b.GetMassFlowConstant());
    EXPECT_EQ(a.GetKalrez(), b.GetKalrez());
    EXPECT_EQ(a.GetHardSphereDiameter(), b.GetHardSphereDiameter());
    EXPECT_EQ(a.m_dTcrit, b.m_dTcrit);
    EXPECT_EQ(a.m_dPcrit, b.m_dPcrit);
    EXPECT_EQ(a.m_dTtriple, b.m_dTtriple);
    EXPECT_EQ(a.m_dPtriple, b.m_dPtriple);
    const SDoubleArray* left[] = {&a.m_Pressures, &a.m_Temperatures, &a.m_Psat, &a.m_Psub, &a.m_Gamma, &a.m_VLiquid};
    const SDoubleArray* right[] = {&b.m_Pressures, &b.m_Temperatures, &b.m_Psat, &b.m_Psub, &b.m_Gamma, &b.m_VLiquid};
    for (int k = 0; k < 6; ++k) {
        // The lengths must agree before the elements are read. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(left[k]->GetCount(), right[k]->GetCount()) << k;
        for (DWORD i = 0; i < left[k]->GetCount(); ++i)
            EXPECT_EQ((*left[k])[i], (*right[k])[i]) << k << " " << i;
    }
    ASSERT_EQ(a.m_Values.GetRows(), b.m_Values.GetRows());
    ASSERT_EQ(a.m_Values.GetColumns(), b.m_Values.GetColumns());
    for (DWORD i = 0; i < a.m_Values.GetRows(); ++i)
        for (DWORD j = 0; j < a.m_Values.GetColumns(); ++j)
            EXPECT_EQ(a.m_Values(i, j), b.m_Values(i, j)) << i << " " << j;
}

int ReadString(CFluidPropertyModel& model, const std::string& text)
{
    // Binary mode hands the line ends to the reader as they stand in the text.
    std::istringstream is(text, std::ios::in | std::ios::binary);
    return model.ReadText(is);
}

// A valid file with two temperatures; `rows` are the data lines.
std::string TwoColumnFile(const std::string& rows)
{
    // The first line is six characters long, and other tests rely on that: they cut it off with
    // substr(6), insert comments at 6 and replace the MW key there. Since the rows come last,
    // offsets found in TwoColumnFile("") also hold for a file with rows.
    return "FPIv5\nMW\t28\nMFC\t1\nKalrez\t0\nHSD\t3.86\nTcrit\t126\nPcrit\t25000\nTtrip\t63\nPtrip\t94\n"
           "temperature\t77\t87\npsat\t760\t1800\npsub\t0\t0\ngamma\t1\t1\nvliquid\t34\t36\n" +
           rows;
}

TEST(FluidPropertyModelTest, ConstructionAndReset)
{
    CFluidPropertyModel model;
    EXPECT_EQ(model.GetStatus(), 0);
    EXPECT_EQ(model.GetMassFlowConstant(), 1.0);
    EXPECT_EQ(model.GetMolecularWeight(), 0.0);
    EXPECT_TRUE(model.IsEmpty());
    EXPECT_EQ(CFluidPropertyModel::GetVersion(), 5);

    CFluidPropertyModel filled = SampleModel();
    // A status other than 0 is set first, so the check below can tell a kept status from a cleared
    // one.
    filled.SetStatus(3);
    filled.Reset();
    EXPECT_EQ(filled.GetMolecularWeight(), 0.0);
    EXPECT_EQ(filled.GetMassFlowConstant(), 1.0);
    EXPECT_EQ(filled.GetKalrez(), 0);
    EXPECT_EQ(filled.m_dTcrit, 0.0);
    // Grids, Z table and status stay; the per-temperature tables are zeros.
    EXPECT_EQ(filled.m_Pressures.GetCount(), 4u);
    EXPECT_EQ(filled.m_Values.GetRows(), 4u);
    EXPECT_EQ(filled.GetStatus(), 3);
    ASSERT_EQ(filled.m_Psat.GetCount(), 3u);
    for (const SDoubleArray* column : {&filled.m_Psat, &filled.m_Psub, &filled.m_Gamma, &filled.m_VLiquid})
        for (double v : *column)
            EXPECT_EQ(v, 0.0);
}

TEST(FluidPropertyModelTest, TextRoundTripGivesStatusZero)
{
    const std::filesystem::path folder = FreshFolder();
    const CStr path = CStr::FromUtf8((folder / "n2.FPI").string());
    CFluidPropertyModel written = SampleModel();
    ASSERT_EQ(written.WriteFile(path), 0);
    EXPECT_EQ(written.GetFileName(), path);

    const std::string text = ReadFileText(folder / "n2.FPI");
    halden::test::gas::OfferSeed("n2.FPI", text);
    // Lines end in CR LF whatever the platform.
    EXPECT_EQ(text.substr(0, 7), "FPIv5\r\n");
    EXPECT_NE(text.find("MW\t28.0134\r\n"), std::string::npos);
    EXPECT_NE(text.find("Kalrez\t1\r\n"), std::string::npos);
    EXPECT_NE(text.find("temperature\t70\t77.35\t87.3\r\n"), std::string::npos);
    EXPECT_NE(text.find("400\t0.9\t-1\t0.95\r\n"), std::string::npos);
    // Row 0 (the pressure 0) is not written.
    EXPECT_EQ(text.find("\r\n0\t"), std::string::npos);

    CFluidPropertyModel read;
    // The -1 stored in the file does not raise status 1; that status is for rows of the wrong
    // length.
    EXPECT_EQ(read.ReadFile(path), 0);
    // Equality here also proves that the reader rebuilt the unwritten row for pressure 0.
    ExpectSameModel(read, written);
    EXPECT_EQ(read.GetFileName(), path);
}

TEST(FluidPropertyModelTest, TextIgnoresTheUserLocale)
{
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The test needs this locale installed on the machine and fails without it. Its decimal sign
    // is a comma, so a writer or reader that followed the locale would break on 28.0134.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    CFluidPropertyModel written = SampleModel();
    std::ostringstream os(std::ios::out | std::ios::binary);
    ASSERT_EQ(written.WriteText(os), 0);
    CFluidPropertyModel read;
    std::istringstream is(os.str(), std::ios::in | std::ios::binary);
    const int status = read.ReadText(is);
    // The status is kept in a variable so that the old locale is back before the remaining checks
    // run.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_NE(os.str().find("MW\t28.0134\r\n"), std::string::npos);
    EXPECT_EQ(status, 0);
    ExpectSameModel(read, written);
}

TEST(FluidPropertyModelTest, FifteenSignificantDigits)
{
    CFluidPropertyModel model = SampleModel();
    // One third has no short decimal form, so the text shows where the digits stop: fifteen
    // threes. Reading it back would not give exactly 1.0 / 3.0, whereas the short decimals in
    // SampleModel come back unchanged.
    model.SetMolecularWeight(1.0 / 3.0);
    std::ostringstream os;
    ASSERT_EQ(model.WriteText(os), 0);
    EXPECT_NE(os.str().find("MW\t0.333333333333333\r\n"), std::string::npos);
}

TEST(FluidPropertyModelTest, KeysIgnoreCaseAndCommentsAreSkipped)
{
    CFluidPropertyModel model;
    std::string text = TwoColumnFile("100\t0.99\t0.995\n");
    text.replace(text.find("MW"), 2, "mw");
    text.replace(text.find("temperature"), 11, "TEMPERATURE");
    // Position 6 is just after the version line, so the comments stand between it and the first
    // key.
    text.insert(6, "# a comment\n#another\n");
    EXPECT_EQ(ReadString(model, text), 0);
    EXPECT_EQ(model.GetMolecularWeight(), 28.0);
    // The file has one data row, but the model gets two: pressure 0 with ones is put in front, and
    // the row for 100 becomes row 1.
    ASSERT_EQ(model.m_Pressures.GetCount(), 2u);
    EXPECT_EQ(model.m_Pressures[0], 0.0);
    EXPECT_EQ(model.m_Values(0, 1), 1.0);
    EXPECT_EQ(model.m_Values(1, 1), 0.995);
}

// Status 1 is a warning and not a refusal: the rows are still loaded, and the tests read their
// values afterwards.
TEST(FluidPropertyModelTest, RowLengthGivesStatusOne)
{
    // One value short: -1 in the last column; the next row reads normally.
    CFluidPropertyModel model;
    EXPECT_EQ(ReadString(model, TwoColumnFile("100\t0.99\n200\t0.98\t0.985\n")), 1);
    EXPECT_EQ(model.m_Values(1, 0), 0.99);
    EXPECT_EQ(model.m_Values(1, 1), -1.0);
    EXPECT_EQ(model.m_Values(2, 1), 0.985);

    // One value too many: ignored.
    CFluidPropertyModel other;
    // The surplus 0.5 must not slide into the next row. These rows end in CR LF while the lines
    // above them end in LF, so one file may mix both.
    EXPECT_EQ(ReadString(other, TwoColumnFile("100\t0.99\t0.995\t0.5\r\n200\t0.98\t0.985\r\n")), 1);
    EXPECT_EQ(other.m_Values(1, 1), 0.995);
    EXPECT_EQ(other.m_Values(2, 0), 0.98);
}

// Each text breaks one rule. The codes fall into groups: 3 for a wrong key or a table of the wrong
// length, 4 for temperatures that are not positive and rising, 5 for pressures that are not above
// 0 and rising, 6 for a value that is not a finite number or an empty temperature grid, and 10 for
// too much data.
TEST(FluidPropertyModelTest, StatusCodesOfDamagedFiles)
{
    struct Case {
        const char* name;
        std::string text;
        int status;
    };
    const std::string header = "FPIv5\nMW\t28\nMFC\t1\nKalrez\t0\nHSD\t3.86\nTcrit\t126\nPcrit\t25000\nTtrip\t63\nPtrip\t94\n";
    std::string lines400;
    std::string temperatures400 = "temperature";
    for (int j = 1; j <= 400; ++j)
        temperatures400 += "\t" + std::to_string(j);
    // The x lines are no valid keys, so code 10 shows that the size is refused before they are
    // parsed; otherwise the missing psat line would give 3. The second text reaches the limit with
    // many lines and a single temperature.
    lines400 = header + temperatures400 + "\n";
    for (int i = 1; i < 400; ++i)
        lines400 += "x\n";
    std::string lines16000 = header + "temperature\t1\n";
    for (int i = 1; i < 16000; ++i)
        lines16000 += "x\n";

    // Replacements must cover the old text exactly: "psat", a tab, "760", a tab and "1800" are the
    // 13 characters exchanged for a line with one value.
    const std::vector<Case> cases = {
        {"first row at pressure 0", TwoColumnFile("0\t0.99\t0.995\n"), 5},
        {"first row below 0", TwoColumnFile("-5\t0.99\t0.995\n"), 5},
        {"falling pressures", TwoColumnFile("100\t0.99\t0.995\n50\t0.98\t0.99\n"), 5},
        {"misspelled key", TwoColumnFile("100\t1\t1\n").replace(6, 2, "MV"), 3},
        {"psat one short", TwoColumnFile("100\t1\t1\n").replace(TwoColumnFile("").find("psat"), 13, "psat\t760"), 3},
        {"falling temperatures", TwoColumnFile("100\t1\t1\n").replace(TwoColumnFile("").find("77\t87"), 5, "87\t77"), 4},
        {"value not a number", TwoColumnFile("100\t0.99\tabc\n"), 6},
        {"400 x 400", lines400, 10},
        {"16000 lines, 1 temperature", lines16000, 10},
        {"too few lines", header + "temperature\t77\npsat\t1\n", 3},
        {"no temperatures", header + "temperature\npsat\npsub\ngamma\nvliquid\n", 6},
        {"constant not a number", "FPIv5\nMW\tx\n", 6},
        // NaN, infinities and temperatures at or below absolute zero.
        {"constant NaN", "FPIv5\nMW\tnan\n", 6},
        {"constant infinite", header.substr(0, header.find("Pcrit")) + "Pcrit\tinf\n", 6},
        {"temperature NaN", TwoColumnFile("100\t1\t1\n").replace(TwoColumnFile("").find("77\t87"), 5, "nan\t87"), 6},
        {"temperature infinite", TwoColumnFile("100\t1\t1\n").replace(TwoColumnFile("").find("77\t87"), 5, "77\tinf"), 6},
        {"psat infinite", TwoColumnFile("100\t1\t1\n").replace(TwoColumnFile("").find("760\t1800"), 8, "-inf\t1800"), 6},
        {"vliquid NaN", TwoColumnFile("100\t1\t1\n").replace(TwoColumnFile("").find("34\t36"), 5, "34\tNaN"), 6},
        {"temperature 0", TwoColumnFile("100\t1\t1\n").replace(TwoColumnFile("").find("77\t87"), 5, "0\t87"), 4},
        {"temperature below 0", TwoColumnFile("100\t1\t1\n").replace(TwoColumnFile("").find("77\t87"), 5, "-77\t87"), 4},
        {"pressure NaN", TwoColumnFile("100\t0.99\t0.995\nnan\t0.98\t0.99\n"), 6},
        {"pressure infinite", TwoColumnFile("inf\t0.99\t0.995\n"), 6},
        {"value infinite", TwoColumnFile("100\t0.99\tinf\n"), 6},
        {"value NaN", TwoColumnFile("100\tnan\t0.995\n"), 6},
    };
    for (const Case& c : cases) {
        CFluidPropertyModel model;
        // The stream is made here and not through ReadString, because its fail state is checked
        // after the read.
        std::istringstream is(c.text, std::ios::in | std::ios::binary);
        EXPECT_EQ(model.ReadText(is), c.status) << c.name;
        // The code is both returned and stored in the model.
        EXPECT_EQ(model.GetStatus(), c.status) << c.name;
        EXPECT_TRUE(is.fail()) << c.name;
    }
}

TEST(FluidPropertyModelTest, OldOrMissingHeaderGivesStatusTwoAndReadsNothing)
{
    const std::string body = TwoColumnFile("100\t0.99\t0.995\n").substr(6);
    // The version line is case-sensitive, unlike the keys: "fpiv5" is refused in the same way as
    // an old version, a missing line or a missing number.
    for (const std::string& text : {"FPIv4\n" + body, "fpiv5\n" + body, body, "FPIv\n" + body}) {
        // Starting from a filled model shows that the header is judged before anything is
        // overwritten.
        CFluidPropertyModel model = SampleModel();
        EXPECT_EQ(ReadString(model, text), 2) << text.substr(0, 6);
        EXPECT_EQ(model.GetMolecularWeight(), 28.0134);
        EXPECT_EQ(model.m_Temperatures.GetCount(), 3u);
    }
    // A version above 5 is read as version 5.
    CFluidPropertyModel model;
    EXPECT_EQ(ReadString(model, "FPIv9\n" + body), 0);
}

TEST(FluidPropertyModelTest, OpenFailures)
{
    const std::filesystem::path folder = FreshFolder();
    CFluidPropertyModel model;
    EXPECT_EQ(model.ReadFile(CStr::FromUtf8((folder / "missing.FPI").string())), 8);
    // The parent folders do not exist and WriteFile does not create them, so opening fails with 9,
    // where a failed open for reading gives 8.
    EXPECT_EQ(model.WriteFile(CStr::FromUtf8((folder / "no" / "such" / "x.FPI").string())), 9);

    // A stream that fails while writing gives 7.
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_EQ(model.WriteText(broken), 7);
}

// ImportFile takes over the new data for status 0 and 1 only. With any other status tested here,
// the values, the status and the file name stay as they were, so the caller has to use the
// returned code to learn of the refusal.
TEST(FluidPropertyModelTest, RefusedImportLeavesTheModelUnchanged)
{
    const std::filesystem::path folder = FreshFolder();
    const CFluidPropertyModel original = SampleModel();
    struct Case {
        const char* file;
        std::string text;
        int status;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"old.FPI", "FPIv4\n" + TwoColumnFile("100\t1\t1\n").substr(6), 2, false},
        {"bad.FPI", TwoColumnFile("0\t1\t1\n"), 5, false},
        {"short.FPI", TwoColumnFile("100\t1\n"), 1, true},
        {"good.FPI", TwoColumnFile("100\t1\t1\n"), 0, true},
    };
    for (const Case& c : cases) {
        WriteFileText(folder / c.file, c.text);
        // Each case works on its own copy, so an import that was taken cannot affect the next one.
        CFluidPropertyModel model = original;
        const CStr path = CStr::FromUtf8((folder / c.file).string());
        EXPECT_EQ(model.ImportFile(path), c.status) << c.file;
        if (c.taken) {
            EXPECT_EQ(model.m_Temperatures.GetCount(), 2u) << c.file;
            EXPECT_EQ(model.GetFileName(), path);
        } else {
            ExpectSameModel(model, original);
            EXPECT_EQ(model.GetStatus(), original.GetStatus());
            EXPECT_TRUE(model.GetFileName().IsEmpty());
        }
    }
    // A file that cannot be opened counts as a refusal too.
    CFluidPropertyModel model = original;
    EXPECT_EQ(model.ImportFile(CStr::FromUtf8((folder / "missing.FPI").string())), 8);
    ExpectSameModel(model, original);
}

TEST(FluidPropertyModelTest, BinaryRoundTripAndSize)
{
    const CFluidPropertyModel model = SampleModel();
    std::ostringstream os(std::ios::out | std::ios::binary);
    ASSERT_TRUE(model.WriteBinary(os));
    const std::string bytes = os.str();
    EXPECT_EQ(bytes.size(), model.GetBinarySize());
    // The extra byte in front and the two behind give the bytes the container's layout. The
    // explicit length 2 keeps the zero byte, which would otherwise end the literal.
    halden::test::gas::OfferSeed("model.bin", std::string(1, '\x01') + bytes + std::string("\x01\x00", 2));
    // After 61 fixed bytes come the pressures with a 4-byte count and four doubles, then five
    // arrays of three doubles (the temperatures and four tables), 8 bytes for rows and columns,
    // and twelve values: 61 + 36 + 140 + 8 + 96 = 341.
    EXPECT_EQ(model.GetBinarySize(), 61u + (4 + 32) + 5 * (4 + 24) + 8 + 8 * 12);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 5);

    CFluidPropertyModel read;
    // The status is not part of the record, so reading must leave this 4 alone.
    read.SetStatus(4);
    std::istringstream is(bytes, std::ios::in | std::ios::binary);
    ASSERT_TRUE(read.ReadBinary(is));
    ExpectSameModel(read, model);
    EXPECT_EQ(read.GetStatus(), 4);

    CFluidPropertyModel empty;
    // Empty arrays still write their counts: 61 + 24 + 8 = 93 bytes.
    EXPECT_EQ(empty.GetBinarySize(), 61u + 6 * 4 + 8);
}

// The binary form of version 2: grids, Z table, a text, psat, gamma, vliquid.
std::string Version2Record()
{
    // The record is put together byte by byte, lowest byte first, so it does not depend on the
    // machine's byte order or on the current writer, which writes version 5.
    std::ostringstream os(std::ios::out | std::ios::binary);
    auto u32 = [&os](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            os.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto dbl = [&os](double v) {
        std::uint64_t bits = 0;
        // Copying the bits with memcpy avoids reading a double through a pointer to another type,
        // which is undefined.
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            os.put(static_cast<char>((bits >> (8 * i)) & 0xFF));
    };
    auto array = [&](const std::vector<double>& values) {
        u32(static_cast<std::uint32_t>(values.size()));
        for (double v : values)
            dbl(v);
    };
    os.put(2);
    array({0, 100});
    array({77, 87});
    // Rows and then columns, followed by the values row by row, so 0.995 ends up at (1, 1).
    u32(2);
    u32(2);
    for (double v : {1.0, 1.0, 0.99, 0.995})
        dbl(v);
    // The text lies between the value table and psat, so a reader that did not step over it would
    // take its bytes for the psat count.
    CStr(u"old text").WriteBinary(os);
    array({760, 1800});
    array({1.5, 1.6});
    array({34, 36});
    return os.str();
}

TEST(FluidPropertyModelTest, BinaryVersion2)
{
    // The model is filled beforehand because a version 2 record has no constants and no psub.
    // Reading must put the molecular weight back from 28.0134 to 0 and the mass-flow constant from
    // 1.25 to 1, and shrink psub from three entries to two zeros.
    CFluidPropertyModel model = SampleModel();
    std::istringstream is(Version2Record(), std::ios::in | std::ios::binary);
    ASSERT_TRUE(model.ReadBinary(is));
    EXPECT_EQ(model.GetMolecularWeight(), 0.0);
    EXPECT_EQ(model.GetMassFlowConstant(), 1.0);
    EXPECT_EQ(model.m_dTcrit, 0.0);
    ASSERT_EQ(model.m_Psub.GetCount(), 2u);
    EXPECT_EQ(model.m_Psub[0], 0.0);
    EXPECT_EQ(model.m_Psat[1], 1800.0);
    EXPECT_EQ(model.m_Gamma[0], 1.5);
    EXPECT_EQ(model.m_VLiquid[1], 36.0);
    EXPECT_EQ(model.m_Values(1, 1), 0.995);
}

TEST(FluidPropertyModelTest, DamagedBinaryRecordsAreRefused)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    SampleModel().WriteBinary(os);
    const std::string good = os.str();
    // Offsets: 61 fixed bytes, pressures 4 + 32, temperatures 4 + 24, then
    // the Z table's rows and columns.
    const std::size_t zAt = 61 + 36 + 28;
    // Works on a copy of the good record and overwrites four bytes with a number, lowest byte
    // first.
    auto patched = [&](std::size_t at, std::uint32_t value) {
        std::string bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The huge product is 100000 by 100000, or 10^10, which no longer fits in 32 bits and could
    // pass a limit after wrapping round. The case without columns has 268435455 rows but a product
    // of 0, so a limit on the product alone would not catch it. The explicit length 4 keeps the
    // zero byte in the first of these literals.
    const std::vector<Case> cases = {
        {"newer version", std::string(1, '\x06') + good.substr(1)},
        {"rows differ from the pressures", patched(zAt, 3)},
        {"columns differ from the temperatures", patched(zAt + 4, 2)},
        {"huge product", patched(zAt + 4, 100000).replace(zAt, 4, std::string("\xA0\x86\x01\x00", 4))},
        {"huge rows without columns", patched(zAt + 4, 0) .replace(zAt, 4, std::string("\xFF\xFF\xFF\x0F", 4))},
        {"psat of the wrong length", patched(zAt + 8 + 96, 2)},
        {"short record", good.substr(0, good.size() - 3)},
    };
    for (const Case& c : cases) {
        CFluidPropertyModel model;
        std::istringstream is(c.bytes, std::ios::in | std::ios::binary);
        EXPECT_FALSE(model.ReadBinary(is)) << c.name;
    }
}

// The last argument is only a starting guess: the result is the same for a good, a poor or an
// impossible one. The index names the lower end of the interval, so 3.5 in {1, 2, 3, 4, 5} gives
// 2, and values off the grid are clamped to the first interval or to the last, which is 3.
TEST(FluidPropertyModelTest, FindInterval)
{
    SDoubleArray two;
    FillArray(two, {1, 2});
    // Two points make a single interval, so the answer is 0 below, inside and above it, even with
    // the guess 5 beyond the end.
    for (double x : {0.0, 1.5, 3.0})
        EXPECT_EQ(CFluidPropertyModel::FindInterval(x, two, 5), 0u);
    SDoubleArray grid;
    FillArray(grid, {1, 2, 3, 4, 5});
    EXPECT_EQ(CFluidPropertyModel::FindInterval(0.5, grid, 3), 0u);
    EXPECT_EQ(CFluidPropertyModel::FindInterval(9.0, grid, 0), 3u);
    EXPECT_EQ(CFluidPropertyModel::FindInterval(3.5, grid, 0), 2u);
    EXPECT_EQ(CFluidPropertyModel::FindInterval(3.5, grid, 3), 2u);
    // Adding 1 to this guess would wrap to 0, so it has to be checked against the grid before it
    // is used in arithmetic.
    EXPECT_EQ(CFluidPropertyModel::FindInterval(3.5, grid, 0xFFFFFFFF), 2u);
    SDoubleArray empty;
    // An empty grid gives 0 as well, so a caller must check the count before using the index.
    EXPECT_EQ(CFluidPropertyModel::FindInterval(1.0, empty, 2), 0u);
}

} // namespace

TEST(FluidPropertyModelTest, SaturationLookupsRefuseNonFiniteResults)
{
    const CFluidPropertyModel model = SampleModel();
    double pressure = 5.0;
    // 77.35 is a grid temperature, so the lookup must return the table's own 760.1, and the
    // reverse lookup below must lead back to 77.35.
    ASSERT_TRUE(model.SaturationPressureAt(pressure, 77.35, false));
    EXPECT_NEAR(pressure, 760.1, 1e-9);
    double temperature = 7.0;
    ASSERT_TRUE(model.SaturationTemperatureAt(temperature, 760.1, false));
    EXPECT_NEAR(temperature, 77.35, 1e-9);

    const double nan = std::nan("");
    // The outputs get known values again, so the last two checks prove that a refused lookup
    // leaves the caller's variable untouched. NaN makes ordered comparisons false, so a plain
    // range test would not be sure to stop it.
    pressure = 5.0;
    temperature = 7.0;
    EXPECT_FALSE(model.SaturationPressureAt(pressure, nan, false));
    EXPECT_FALSE(model.SaturationTemperatureAt(temperature, nan, false));
    EXPECT_FALSE(model.SaturationTemperatureAt(temperature, nan, true));
    EXPECT_EQ(5.0, pressure);
    EXPECT_EQ(7.0, temperature);
}
