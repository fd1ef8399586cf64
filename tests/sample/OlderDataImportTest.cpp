// Older programs' data files turned into samples: records built byte by
// byte from their layouts (see sample/OlderDataImport.h), written as files
// with their gas files, and imported.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "SampleFileTestUtil.h"
#include "analysiscond/AnlTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "core/Format.h"
#include "gas/GasAdsAdsorptiveData.h"
#include "gas/OlderGasTables.h"
#include "reports/framework/ReportOptions.h"
#include "sample/GasAdsSampleFiles.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/OlderDataImport.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Builds older data files in memory, imports them into new samples and checks the status, fields,
// points and error lines that come out. Write stores the bytes below the data folder, and Import
// opens a target, runs ImportOlderData on it and checks the returned count. Numbers passed to the
// record builder are byte offsets, and several tests rely on how the arrays adjoin each other. The
// gas tables of NOlderGases outlive a single sample, so the fixture resets them before and after
// each test.
constexpr std::size_t kRecord = 3072;
constexpr std::size_t kVqt = 19604;

// The first byte of a seed tells the fuzz target which file it is.
enum ESeedKind : char { SEED_SI = 0, SEED_SM = 1, SEED_SK = 2, SEED_VQT = 3 };

// Supplies the folder, the file writer and the import call. Gas files go beside the data folder,
// not into it, because the importer looks for them in its parent.
class OlderDataImport : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        // An import replaces the user's gas in these tables, so without the reset a test would see
        // the gas of the one before it.
        NOlderGases::ResetTables();
        fs::create_directories(m_Folder / "data");
    }
    void TearDown() override
    {
        NOlderGases::ResetTables();
        smpfile::CSampleFileTest::TearDown();
    }
    // Writes the bytes as data/<name> and offers them as a fuzz seed.
    CFileSpec Write(const std::string& name, const std::vector<unsigned char>& bytes, char seedKind = SEED_SI)
    {
        halden::test::WriteFileBytes(Path("data/" + name), bytes);
        // The seed is the file's bytes with the kind in front, so tests that write SM, SK or VQT
        // files pass their kind where it matters; the default is SI.
        halden::test::OfferFuzzSeed("older_" + name, std::string(1, seedKind) + std::string(bytes.begin(), bytes.end()));
        return Spec("data/" + name);
    }
    // Into a new sample of its own ("target.SMP" first, then numbered).
    std::unique_ptr<CGasAdsSample> Import(const CFileSpec& source, CStr& errors, WORD expected = 1)
    {
        // A second import in the same test gets "target1.SMP", so it does not reuse the first
        // sample's file.
        auto sample = Open(m_nImports == 0 ? std::string("target.SMP") : "target" + std::to_string(m_nImports) + ".SMP");
        ++m_nImports;
        EXPECT_TRUE(sample->IsValid());
        // Error lines are appended to what the caller's string already holds, so a test that
        // reuses one string collects the lines of several imports.
        EXPECT_EQ(sample->ImportOlderData(errors, source), expected) << errors.ToUtf8();
        return sample;
    }
    // GoogleTest makes a new fixture object for each test, so the numbering starts again at 0.
    int m_nImports = 0;
};

// A gas file: the name and symbol as UTF-16LE, the rest zero.
std::vector<unsigned char> GasFile(std::size_t size, const std::u16string& name, const std::u16string& symbol)
{
    // The name takes bytes 0 to 31 and the symbol bytes 32 to 39, so a size below 40 cannot hold
    // both in full. Longer texts are cut at 16 and 4 characters, and a text of full length leaves
    // no zero behind it.
    std::vector<unsigned char> bytes(size, 0);
    for (std::size_t i = 0; i < name.size() && i < 16; ++i) {
        bytes[2 * i] = static_cast<unsigned char>(name[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(name[i] >> 8);
    }
    for (std::size_t i = 0; i < symbol.size() && i < 4; ++i) {
        bytes[32 + 2 * i] = static_cast<unsigned char>(symbol[i] & 0xFF);
        bytes[32 + 2 * i + 1] = static_cast<unsigned char>(symbol[i] >> 8);
    }
    return bytes;
}

std::string GasName(const SOlderGas& gas)
{
    return gas.name.ToUtf8() + "/" + gas.symbol.ToUtf8();
}

// Value 0 of a row is the pressure as stored, value 2 the amount after conversion.
double Row(const CGasAdsCollectedData& data, WORD row, int value)
{
    return data.GetPressTable().m_Table.GetRow(row).GetValue(value);
}

// Collects value 1 of each row of the conditions' pressure table, the target as a fraction of the
// saturation pressure.
std::vector<double> Targets(const CGasAdsSample& sample)
{
    std::vector<double> values;
    const CPressureTable& table = sample.GetAnalysisCond()->GetPressureTable();
    for (WORD i = 0; i < table.GetCount(); ++i)
        values.push_back(table.GetRow(i).GetValue(1));
    return values;
}

// ---- which format -------------------------------------------------------------------------------------------

TEST_F(OlderDataImport, TheNameOrExtensionChoosesTheFormatInAnyCase)
{
    // Byte 0 is the kind of the record; 1 means parameters without measured points, which ends as
    // status 8.
    const std::vector<unsigned char> record = anltest::OlderRecord(kRecord).Byte(0, 1).bytes();
    // The first two letters decide whatever follows them, and "Sk" has no extension at all.
    for (const char* name : {"si20.dat", "SI20.DAT", "sM7.x", "Sk", "SKy.dat"}) {
        CStr errors;
        auto sample = Import(Write(name, record), errors);
        EXPECT_EQ(sample->GetStatus(), 8) << name;   // parameters only
    }
    const std::vector<unsigned char> vqt(kVqt, 0);
    // The extension goes before the name: "si.Vqt" is read as VQT although it begins with "si". A
    // file of zeros has no points and still ends with status 1.
    for (const char* name : {"X.vqt", "run.VQT", "si.Vqt"}) {
        CStr errors;
        auto sample = Import(Write(name, vqt, SEED_VQT), errors);
        EXPECT_EQ(sample->GetStatus(), 1) << name;
    }
}

TEST_F(OlderDataImport, AnUnknownNameGivesMessage8263WithAShortenedPath)
{
    const std::string folder = "a-rather-long-folder-name-of-older-data-files";
    fs::create_directories(Path(folder));
    // Near misses: one letter of a prefix, an extension with a character too many, and names of
    // neither sort.
    for (const char* name : {"QQ20.dat", "S.dat", "data.vqt2", "isotherm.txt"}) {
        const CFileSpec source = Spec(folder + "/" + name);
        // Text already in the string must survive, with the new line added after it.
        CStr errors(u"before\r\n");
        auto sample = Import(source, errors, 0);
        const CStr shortened = source.GetCompactPath(54);
        EXPECT_LE(shortened.GetLength(), 54);
        EXPECT_EQ(errors.ToUtf8(), "before\r\n" + CStr(MakeFormatFromId(8263) % shortened).ToUtf8() + "\r\n") << name;
        EXPECT_EQ(sample->GetStatus(), 8);
    }
    // With an empty message text the comparisons above would say little, so the text itself must
    // exist.
    EXPECT_FALSE(CStr(8263u).IsEmpty());
}

TEST_F(OlderDataImport, AFileThatCannotBeOpenedGivesTheFileErrorLine)
{
    for (const char* name : {"missing.VQT", "SImissing.dat", "SMgone"}) {
        const CFileSpec source = Spec("data/" + std::string(name));
        CStr errors;
        auto sample = Import(source, errors, 0);
        // The line is message 3600 filled with the full path, the error number and the system's
        // text for it.
        const std::string expected =
            CStr(MakeFormatFromId(3600) % source.GetPath() % ENOENT %
                 CStr::FromUtf8(std::error_code(ENOENT, std::generic_category()).message()))
                .ToUtf8();
        EXPECT_EQ(errors.ToUtf8(), expected + "\r\n") << name;
    }
    // A folder cannot be read as a file either.
    fs::create_directories(Path("data/SIfolder"));
    CStr errors;
    auto sample = Import(Spec("data/SIfolder"), errors, 0);
    EXPECT_FALSE(errors.IsEmpty());
}

// ---- the record's own fields ---------------------------------------------------------------------------------

TEST_F(OlderDataImport, PoMeanOfTheReadingsPresent)
{
    struct SCase {
        BYTE flag;
        // Signed here and stored as a WORD, so -3 is written as 65533 and must still count as no
        // readings.
        short count;
        double divisor;   // what the stored pressures are divided by
        WORD option;
    };
    // Readings 700, 710, 720 and then 30 of room in all: a count of 30000
    // takes the 30 readings the record holds (all 700 past the third).
    for (const SCase c : {SCase{1, 3, 710.0, 1}, SCase{0, 3, 760.0, 0}, SCase{1, 0, 760.0, 0},
                          SCase{1, 30000, (700.0 + 710.0 + 720.0 + 27 * 700.0) / 30.0, 1},
                          SCase{1, -3, 760.0, 0}}) {
        anltest::OlderRecord r(kRecord);
        // The readings start at 2952 and the record ends at 3072, which leaves room for (3072 -
        // 2952) / 4 = 30 of them.
        r.Byte(0, 3).Byte(695, c.flag).Word(2950, static_cast<WORD>(c.count)).Float(2952, 700.0f)
            .Float(2956, 710.0f).Float(2960, 720.0f);
        for (std::size_t i = 3; i < 30; ++i)
            r.Float(2952 + 4 * i, 700.0f);
        // The entered saturation pressure, 760, is the divisor when the flag is 0 or the count is
        // not positive. Two target pressures follow, 71 and 142.
        r.Float(656 + 42, 760.0f).Word(1746, 2).Float(745, 71.0f).Float(749, 142.0f);
        CStr errors;
        auto sample = Import(Write("SIpo.dat", r.bytes()), errors);
        EXPECT_EQ(sample->GetAnalysisCond()->GetPoAndT().GetPoSelection(), c.option) << c.count;
        // Three readings average 710, so 71 becomes 0.1 and 142 becomes 0.2. With the count of
        // 30000 the mean is 21030 / 30 = 701, and with no usable reading the targets are 71 / 760
        // and 142 / 760.
        const std::vector<double> expected = {71.0 / c.divisor, 142.0 / c.divisor};
        const std::vector<double> targets = Targets(*sample);
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_NEAR(targets[0], expected[0], 1e-12) << c.count;
        EXPECT_NEAR(targets[1], expected[1], 1e-12) << c.count;
    }
}

TEST_F(OlderDataImport, TheCollectedCountReplacesTheSectionsUnlessOnlyParameters)
{
    for (BYTE kind : {1, 3, 4}) {
        anltest::OlderRecord r(kRecord);
        // The sections hold one target (count at 743) and the collected data three (count at
        // 1746). Kind 1 keeps the one, kinds 3 and 4 take the three.
        r.Byte(0, kind).Word(743, 1).Word(1746, 3).Float(745, 0.1f).Float(749, 0.2f).Float(753, 0.3f);
        r.Float(656 + 42, 1.0f);   // relative and absolute alike
        CStr errors;
        auto sample = Import(Write("SIcount.dat", r.bytes()), errors);
        EXPECT_EQ(sample->GetAnalysisCond()->GetPressureTable().GetCount(), kind == 1 ? 1 : 3) << int(kind);
    }
}

TEST_F(OlderDataImport, SmFreeSpaceOfZeroTakesTheConditionsDefaults)
{
    auto fresh = Open("fresh.SMP");
    const double warm = fresh->GetAnalysisCond()->GetFreespace().m_WarmFreeSpace.GetValue();
    const double cold = fresh->GetAnalysisCond()->GetFreespace().m_ColdFreeSpace.GetValue();
    // A default of zero could not be told from the zero stored in the record.
    ASSERT_NE(warm, 0.0);

    anltest::OlderRecord r(kRecord);
    r.Byte(0, 1);
    CStr errors;
    auto sample = Import(Write("SMfs.dat", r.bytes(), SEED_SM), errors);
    EXPECT_EQ(sample->GetAnalysisCond()->GetFreespace().m_eType, FREESPACE_ENTERED);
    // The default passes through a 32-bit float on its way, so the expected value is rounded in
    // the same manner before the exact comparison.
    EXPECT_EQ(sample->GetAnalysisCond()->GetFreespace().m_WarmFreeSpace.GetValue(), double(float(warm)));
    EXPECT_EQ(sample->GetAnalysisCond()->GetFreespace().m_ColdFreeSpace.GetValue(), double(float(cold)));

    // Both numbers are exact in a float, so they can be compared without a tolerance.
    r.Float(686, 12.5f).Float(690, 30.25f);
    auto stored = Import(Write("SMfs2.dat", r.bytes(), SEED_SM), errors);
    EXPECT_EQ(stored->GetAnalysisCond()->GetFreespace().m_WarmFreeSpace.GetValue(), 12.5);
    EXPECT_EQ(stored->GetAnalysisCond()->GetFreespace().m_ColdFreeSpace.GetValue(), 30.25);
}

TEST_F(OlderDataImport, SkOfKind4EndsWithStatus4AndNoPoints)
{
    anltest::OlderRecord r(kRecord);
    // Two complete points are present, so the missing rows below come from the SK format and not
    // from an empty record.
    r.Byte(0, 4).Word(1746, 2).Float(745, 0.1f).Float(749, 0.2f).Float(1748, 5.0f).Float(1752, 6.0f);
    CStr errors;
    auto sample = Import(Write("SK4.dat", r.bytes(), SEED_SK), errors);
    EXPECT_EQ(sample->GetStatus(), 4);
    EXPECT_EQ(sample->GetGasAdsCollectedData()->GetRowCount(), 0);
    // The status must also reach the subset file's attribute, where it is kept as text.
    EXPECT_EQ(smpfile::U(sample->GetSubsetFile()->GetAttribute(FATTR_STATUS)), "4");

    // The same record as SI entered data: status 4 with the points.
    auto si = Import(Write("SI4.dat", r.bytes()), errors);
    EXPECT_EQ(si->GetStatus(), 4);
    EXPECT_EQ(si->GetGasAdsCollectedData()->GetRowCount(), 2);
}

TEST_F(OlderDataImport, AnSiCountOf30000ReadsNothingPastTheRecord)
{
    anltest::OlderRecord r(kRecord);
    // All three counts claim far more than the record holds. The pressures run from 745 to 1545,
    // where the bytes with the point flags begin: 800 / 4 = 200 is the limit that the checks
    // expect.
    r.Byte(0, 3).Word(1746, 30000).Word(2948, 30000).Word(2950, 30000).Byte(695, 1).Float(656 + 42, 760.0f);
    for (std::size_t i = 0; i < 200; ++i)
        r.Float(745 + 4 * i, float(i + 1));
    CStr errors;
    auto sample = Import(Write("SIbig.dat", r.bytes()), errors);
    EXPECT_EQ(sample->GetGasAdsCollectedData()->GetRowCount(), 200);
    EXPECT_EQ(sample->GetGasAdsCollectedData()->GetPointCount(), 200);
    EXPECT_EQ(sample->GetAnalysisCond()->GetPressureTable().GetCount(), 200);
    // The last row that fits has index 199 and the value 200; one more would take flag bytes for a
    // pressure.
    EXPECT_EQ(Row(*sample->GetGasAdsCollectedData(), 199, 0), 200.0);
}

TEST_F(OlderDataImport, AShortFileReadsAsZerosAfterItsEnd)
{
    // The file ends two bytes into the first quantity at 1748, so the count at 1746 is still whole
    // while nearly all of the quantities and tags are gone.
    anltest::OlderRecord r(1750);
    r.Byte(0, 3).Float(745, 38.0f).Float(749, 76.0f).Word(1746, 2).Byte(1748, 0x40);
    CStr errors;
    auto sample = Import(Write("SIshort.dat", r.bytes()), errors);
    const CGasAdsCollectedData& data = *sample->GetGasAdsCollectedData();
    ASSERT_EQ(data.GetRowCount(), 2);
    EXPECT_EQ(Row(data, 1, 0), 76.0);
    // The second point's quantity and tag lie past the end: zeros.
    EXPECT_EQ(data.GetPressTable().m_Table.GetRow(1).GetPoTag(), 0);
    // A quantity of zero still goes through the conversion at that point's pressure, so the
    // expected amount is computed and not written as 0.
    EXPECT_NEAR(Row(data, 1, 2), data.QuantityToAmount(0.0, 76.0), 1e-12);
}

// ---- gas files ------------------------------------------------------------------------------------------

TEST_F(OlderDataImport, TheUsersGasComesFromTheGasFileBesideTheDataFolder)
{
    const std::vector<unsigned char> record = anltest::OlderRecord(kRecord).Byte(0, 1).bytes();
    // None: "Other" / "OTH", whatever the table held.
    NOlderGases::SetSiUserGas(CStr(u"Stale"), CStr(u"ST"));
    CStr errors;
    auto none = Import(Write("SI1.dat", record), errors);
    // The user's gas is entry 1 of the SI table but entry 0 of the SM table.
    EXPECT_EQ(GasName(NOlderGases::GetSiGas(1)), "Other/OTH");

    // In the parent of the data folder, by name in any case.
    halden::test::WriteFileBytes(Path("gasdat.dat"), GasFile(532, u"Neon mixture", u"NeM"));
    // 532 bytes for gasdat.dat and 496 for GasDatM.dat are the shortest lengths accepted; one byte
    // less is tried further down.
    halden::test::WriteFileBytes(Path("GasDatM.Dat"), GasFile(496, u"Methane", u"CH4"));
    auto si = Import(Write("SI2.dat", record), errors);
    EXPECT_EQ(GasName(NOlderGases::GetSiGas(1)), "Neon mixture/NeM");
    auto sm = Import(Write("SM2.dat", record, SEED_SM), errors);
    EXPECT_EQ(GasName(NOlderGases::GetSmGas(0)), "Methane/CH4");

    // Short gas files: the defaults.
    halden::test::WriteFileBytes(Path("gasdat.dat"), GasFile(531, u"Cut", u"CUT"));
    // The name and symbol are complete in these bytes, yet the length alone makes the importer
    // drop them, and the gases read just before must not remain.
    halden::test::WriteFileBytes(Path("GasDatM.Dat"), GasFile(495, u"Cut", u"CUT"));
    auto si2 = Import(Write("SI3.dat", record), errors);
    EXPECT_EQ(GasName(NOlderGases::GetSiGas(1)), "Other/OTH");
    auto sm2 = Import(Write("SM3.dat", record, SEED_SM), errors);
    EXPECT_EQ(GasName(NOlderGases::GetSmGas(0)), "Other/OTH");
}

TEST_F(OlderDataImport, GasRecordsAndTheirDefaults)
{
    SOlderGas gas;
    SetOlderGasDefaults(gas);
    EXPECT_EQ(GasName(gas), "Other/OTH");
    // A name of all 16 characters has no terminator; the symbol keeps 4.
    halden::test::WriteFileBytes(Path("full.dat"), GasFile(600, u"ABCDEFGHIJKLMNOP", u"WXYZ"));
    ReadOlderGasRecord(gas, Spec("full.dat"));
    EXPECT_EQ(GasName(gas), "ABCDEFGHIJKLMNOP/WXYZ");
    // The gas still holds the full record from above, so this shows that a missing file overwrites
    // it with the defaults.
    ReadOlderGasRecordM(gas, Spec("missing.dat"));
    EXPECT_EQ(GasName(gas), "Other/OTH");
}

// ---- whole imports --------------------------------------------------------------------------------------

TEST_F(OlderDataImport, AMeasuredSiFileBecomesACompleteSample)
{
    anltest::OlderRecord r(kRecord);
    r.Byte(0, 3).Text(1, "Silica gel, lot 4").Text(104, "Old caption").Float(193, 0.5f).Byte(201, 0);
    r.Text(202, "Report title").Byte(202 + 25, 1);        // isotherm
    r.Byte(710, 2);                                        // argon
    r.Text(656, "Analysis").Float(656 + 42, 760.0f);
    const std::vector<float> pressures = {76.0f, 152.0f, 380.0f, 228.0f};
    const std::vector<float> quantities = {10.0f, 15.0f, 30.0f, 25.0f};
    // Four points are collected and the first three form the rising part; the fourth drops from
    // 380 to 228.
    r.Word(1746, 4).Word(2948, 3);
    for (std::size_t i = 0; i < 4; ++i) {
        // The arrays run side by side: pressures from 745, quantities from 1748 and 16-bit tags
        // from 2548, all by the same index.
        r.Float(745 + 4 * i, pressures[i]).Float(1748 + 4 * i, quantities[i]).Word(2548 + 2 * i, WORD(i + 1));
    }
    // Points are counted from 0 here, so this is the second one.
    r.Byte(1545 + 1, 0x10);   // point 1 out of the summary
    CStr errors;
    auto sample = Import(Write("SI42.dat", r.bytes()), errors);
    EXPECT_EQ(sample->GetStatus(), 1);
    EXPECT_EQ(smpfile::U(sample->GetDescription()), "Silica gel, lot 4");
    EXPECT_EQ(smpfile::U(sample->GetReportOptions()->GetCaption()), "Old caption");
    EXPECT_EQ(smpfile::U(sample->GetReportOptions()->GetDescription()), "Report title");
    EXPECT_EQ(smpfile::U(sample->GetAnalysisCond()->GetDescription()), "Analysis");
    // No adsorptive file of the formula: "Unknown", and the message is a
    // line of the errors.
    EXPECT_EQ(smpfile::U(sample->GetAdsorptiveData()->GetName()), "Unknown");
    EXPECT_NE(errors.ToUtf8().find(CStr(MakeFormatFromId(8260) % CStr(u"Ar")).ToUtf8() + "\r\n"), std::string::npos)
        << errors.ToUtf8();

    const CGasAdsCollectedData& data = *sample->GetGasAdsCollectedData();
    ASSERT_EQ(data.GetRowCount(), 4);
    EXPECT_EQ(data.GetPointCount(), 3);
    for (WORD i = 0; i < 4; ++i) {
        EXPECT_EQ(Row(data, i, 0), pressures[i]);
        EXPECT_EQ(data.GetPressTable().m_Table.GetRow(i).GetPoTag(), i + 1);
        // Quantities are stored for the whole sample and divided by the mass of 0.5 before
        // conversion: 10 becomes 20 per unit of mass.
        EXPECT_NEAR(Row(data, i, 2), data.QuantityToAmount(quantities[i] / 0.5, pressures[i]), 1e-9);
    }
    // The flagged point keeps its pressure and amount and loses just its assignment to the
    // summary, while its neighbour stays assigned.
    EXPECT_FALSE(data.GetPressTable().m_Table.GetRow(1).IsAssigned(0));
    EXPECT_TRUE(data.GetPressTable().m_Table.GetRow(0).IsAssigned(0));
    EXPECT_EQ(Targets(*sample).size(), 4u);

    // Saved and opened again: the same sample.
    ASSERT_NE(sample->SaveToFile(CFileSpec()), 0);
    // Releases the sample before its file is opened a second time, so the checks below read what
    // was saved and not the object in memory.
    sample.reset();
    auto again = Open("target.SMP", 3);
    ASSERT_TRUE(again->IsValid());
    EXPECT_FALSE(again->HasReadFailure());
    EXPECT_EQ(again->GetStatus(), 1);
    ASSERT_EQ(again->GetGasAdsCollectedData()->GetRowCount(), 4);
    EXPECT_EQ(Row(*again->GetGasAdsCollectedData(), 2, 0), 380.0);
}

TEST_F(OlderDataImport, AVqtFileBecomesACompleteSample)
{
    anltest::OlderRecord r(kVqt);
    r.Word(144, 1).Text(148, "Older program 2.1").Text(8381, "Unit 7").Text(8498, "Carbon black")
        .Float(8520, 0.25f).Float(8524, 750.0f);
    // Two target lists, one rising and one falling. The second begins with the 0.9 that ends the
    // first, and the imported table holds it once: 0.1, 0.5, 0.9, 0.4.
    r.Floats(256 + 18, 256 + 22, {0.1f, 0.5f, 0.9f}).Floats(256 + 4022, 256 + 4024, {0.9f, 0.4f});
    const std::vector<float> pressures = {75.0f, 375.0f, 675.0f, 300.0f};
    const std::vector<float> quantities = {20.0f, 40.0f, 80.0f, 60.0f};
    // The count comes directly before the pressures. They start at 8604 and the quantities at
    // 12604, which gives room for 1000 points.
    r.Word(8600, 4);
    for (std::size_t i = 0; i < 4; ++i)
        r.Float(8604 + 4 * i, pressures[i]).Float(12604 + 4 * i, quantities[i]);
    CStr errors;
    auto sample = Import(Write("run.vqt", r.bytes(), SEED_VQT), errors);
    EXPECT_EQ(sample->GetStatus(), 1);
    EXPECT_EQ(smpfile::U(sample->GetDescription()), "Carbon black");
    // The file stores floats, and 0.1f widened to double is not 0.1, so the expected values are
    // widened in the same way.
    EXPECT_EQ(Targets(*sample), (std::vector<double>{double(0.1f), double(0.5f), double(0.9f), double(0.4f)}));
    EXPECT_EQ(sample->GetAnalysisCond()->GetPoAndT().m_Po.GetValue(), 750.0);
    const CGasAdsCollectedData& data = *sample->GetGasAdsCollectedData();
    EXPECT_EQ(smpfile::U(data.GetProgramText()), "Older program 2.1");
    ASSERT_EQ(data.GetRowCount(), 4);
    EXPECT_EQ(data.GetPointCount(), 3);   // the fourth falls in pressure and quantity
    // The mass is 0.25, so the stored 60 is 240 per unit of mass before conversion.
    EXPECT_NEAR(Row(data, 3, 2), data.QuantityToAmount(60.0 / 0.25, 300.0), 1e-9);
}

TEST_F(OlderDataImport, TheFileCommandsImportThroughTheSample)
{
    CGasAdsSampleFiles hooks;
    auto sample = Open("target.SMP");
    CStr report;
    // Kind 3 with a count of zero: a record without points still imports successfully.
    EXPECT_TRUE(hooks.ImportOlderFile(*sample, report, Write("SI1.dat", anltest::OlderRecord(kRecord).Byte(0, 3).bytes()), -1));
    // The extension is not VQT and the name starts with neither SI, SM nor SK, so the call returns
    // false and the reason lands in the report.
    EXPECT_FALSE(hooks.ImportOlderFile(*sample, report, Spec("data/none.txt"), -1));
    EXPECT_FALSE(report.IsEmpty());
}

} // namespace
