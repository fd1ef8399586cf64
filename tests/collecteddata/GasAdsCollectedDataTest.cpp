// The collected-data record: every version, the settings' factors, links,
// observers and the two holders of one sample file.
#include "collecteddata/GasAdsCollectedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "analysiscond/AnlTestUtil.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/CollectedDataTestUtil.h"
#include "core/BinaryIO.h"
#include "storage/FileManager.h"
#include "storage/Hub.h"
#include "storage/SubsetFile.h"
#include "support/TestSupport.h"
#include "support/KillRounds.h"

using namespace anltest;
using namespace cdtest;
namespace fs = std::filesystem;

// Defined outside the unnamed namespace because the cdtest header shares it with other tests. It
// lets the date-time write itself, so expected records follow that type's own layout instead of a
// copy of it here.
std::string cdtest::TimeBytes(const CDateTime& t)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    t.WriteData(os);
    return os.str();
}

namespace {

// Builds the header block that records from version 3 on carry right after their version byte.
// Both times are default ones, so the result equals a written record only while the object under
// test has not set its own times.
std::string HeaderBytes(unsigned kind, unsigned unit, unsigned port, const char16_t* text, const char16_t* text2,
                        const char16_t* name)
{
    Bytes b;
    b.U8(0xE0).U16(2).U8(kind).U16(unit).U16(port).Str(CStr(text)).Str(CStr(text2)).Str(CStr(name)).U16(0)
        .Raw(TimeBytes(CDateTime())).Raw(TimeBytes(CDateTime()));
    return b.str();
}

// The three part records of a fresh collected data.
std::string PartBytes()
{
    // No manager and no file, so the object lives in memory only. The parts must be joined in this
    // order, pressure table, Po and T, free space, because the reader takes them one after the
    // other with nothing between them to find its place again.
    CGasAdsCollectedData fresh(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    return Written(fresh.GetPressTable()) + Written(fresh.GetPoAndT()) + Written(fresh.GetFreespace());
}

// Calls WriteData directly. The stream begins with the row count and then the column count, 32
// bits each, which is why the version 9 test can replace this call by two U32 values.
std::string MatrixBytes(const DoubleMatrix& m)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    m.WriteData(os);
    return os.str();
}

std::string ArrayBytes(const SDoubleArray& a)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    a.WriteData(os);
    return os.str();
}

// The length leaves out the closing zero byte: "C:\GAS\N2.FPD" is stored with length 13 and
// followed by 14 bytes. A wrong count would shift whatever is read next.
std::string NarrowStr(const std::string& text)
{
    Bytes b;
    b.U32(CGasAdsCollectedData::kNarrowStringMagic).U32(static_cast<std::uint32_t>(text.size())).Raw(text).U8(0);
    return b.str();
}

// Row 0 is 0.25, 1.25, 2.25 and row 1 is 1.75, 2.75, 3.75. The six values differ, so swapped rows
// and columns would show, and binary floating point holds them exactly, so the tests may compare
// them with EXPECT_EQ.
DoubleMatrix Signals()
{
    DoubleMatrix m(2, 3);
    for (DWORD i = 0; i < 2; ++i)
        for (DWORD j = 0; j < 3; ++j)
            m(i, j) = 1.5 * i + j + 0.25;
    return m;
}

// Has as many entries as Signals() has columns.
SDoubleArray Masses()
{
    SDoubleArray a(3);
    a[0] = 28;
    a[1] = 32;
    a[2] = 44;
    return a;
}

// A settings file in a fresh folder, read by the next calculation.
class SettingsScope {
public:
    // Declare the scope before the objects that read or compute with the settings, since the
    // settings are shared by the whole process and not held by one record.
    explicit SettingsScope(const std::string& text)
    {
        const fs::path path = halden::test::FreshFolder() / "halden.ini";
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the settings are pointed at the file.
        std::ofstream(path) << text;
        NCollectedDataSettings::ResetForTests(CFileSpec(CStr::FromUtf8(path.string())));
    }
    // Points the settings at a file that does not exist, so that the keys of one test do not leak
    // into the next and the built-in defaults hold again.
    ~SettingsScope() { NCollectedDataSettings::ResetForTests(CFileSpec(CStr::FromUtf8("/nonexistent/none.ini"))); }
};

// Counts calls and ignores which data changed, so one observer should watch one object.
class CountingObserver : public ICollectedDataObserver {
public:
    void OnCollectedDataChanged(CGasAdsCollectedData&) override { ++m_nCalls; }
    int m_nCalls = 0;
};

} // namespace

// Checks the current layout byte by byte, then reads it back. The expected bytes are put together
// from separately written pieces, so a field moved or added in the writer fails here even when
// reader and writer still agree with each other.
TEST(CollectedData, Version13RecordBytesAndReadBack)
{
    SettingsScope settings("");
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    data.SetInstrumentKind(0);
    data.SetUnitNumber(4);
    data.SetPortNumber(2);
    data.SetProgramText(CStr(u"Halden"));
    data.SetProgramText2(CStr(u"Halden 2"));
    data.SetInstrumentName(CStr(u"Unit 4"));
    data.SetPoint(0, 7.6, 12.0, 1, 1);
    data.SetPoint(1, 76.0, 20.0, 2, 1);
    data.SetStoredFactors(0.004, 0.25);
    data.SetMassSignals(Signals(), Masses());
    data.GetFluidData().SetUseFlag(1);
    const std::string bytes = Written(data);

    // A second object with the same two points supplies the expected part bytes. Only the points
    // touch those parts, so the factors and texts need not be set again.
    CGasAdsCollectedData parts(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    parts.SetPoint(0, 7.6, 12.0, 1, 1);
    parts.SetPoint(1, 76.0, 20.0, 2, 1);
    Bytes expected;
    // Version 13 order: version byte, header, three parts, free-space factor, non-ideality
    // correction, fluid file name, signals, masses, fluid data. The fluid bytes come from the
    // object under test itself, so this checks their place in the record and not their content.
    expected.U8(13).Raw(HeaderBytes(0, 4, 2, u"Halden", u"Halden 2", u"Unit 4")).Raw(Written(parts.GetPressTable()))
        .Raw(Written(parts.GetPoAndT())).Raw(Written(parts.GetFreespace())).F64(0.004).F64(0.25).Str(CStr())
        .Raw(MatrixBytes(Signals())).Raw(ArrayBytes(Masses())).Raw(Written(data.GetFluidData()));
    EXPECT_EQ(bytes, expected.str());
    EXPECT_EQ(data.GetSize(), bytes.size());

    CGasAdsCollectedData back(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    ASSERT_EQ(ReadFrom(back, bytes), 1u);
    // Writing the read object again compares the fields that have no check of their own below.
    EXPECT_EQ(Written(back), bytes);
    EXPECT_EQ(back.GetRowCount(), 2);
    EXPECT_EQ(back.GetPointCount(), 2);
    EXPECT_EQ(back.GetStoredFreeSpaceFactor(), 0.004);
    EXPECT_EQ(back.GetStoredNonIdealityCorrection(), 0.25);
    EXPECT_EQ(back.GetMassSignals()(1, 2), Signals()(1, 2));
    EXPECT_EQ(back.GetFluidData().GetUseFlag(), 1);

    // Every cut of the record fails and leaves the defaults.
    for (std::size_t cut : {std::size_t(1), std::size_t(40), bytes.size() / 2, bytes.size() - 1}) {
        // With only the last byte gone, the two rows and port 2 have already been read when the
        // failure is found. Row count 0 and port 1 therefore show that a failed read resets the
        // object instead of leaving it half filled.
        CGasAdsCollectedData damaged(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
        EXPECT_EQ(ReadFrom(damaged, bytes.substr(0, cut)), 0u) << cut;
        EXPECT_EQ(damaged.GetRowCount(), 0) << cut;
        EXPECT_EQ(damaged.GetPortNumber(), 1) << cut;
    }
}

// Older records repeat the program texts and the port after the parts, and the later copy wins.
// Version 13 has a single copy in its header.
TEST(CollectedData, OlderVersionsCarryProgramTextsAfterTheirParts)
{
    SettingsScope settings("");
    // Version 12: the texts and port after the parts replace the header's.
    Bytes v12;
    // The header says port 3 and "header text" while the later fields say 7 and "record text", so
    // the checks below can tell which copy was used. The second text does not follow the first:
    // the port and both factors lie between them.
    v12.U8(12).Raw(HeaderBytes(1, 2, 3, u"header text", u"header text 2", u"n")).Raw(PartBytes())
        .Str(CStr(u"record text")).U16(7).F64(0.005).F64(0.5).Str(CStr(u"record text 2")).Str(CStr(u"fluid.dat"))
        .Raw(MatrixBytes(Signals())).Raw(ArrayBytes(Masses())).Raw(Written(*std::make_unique<CCompressibilityDataContainer>()));
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    ASSERT_EQ(ReadFrom(data, v12.str()), 1u);
    EXPECT_EQ(U(data.GetProgramText()), "record text");
    EXPECT_EQ(U(data.GetProgramText2()), "record text 2");
    EXPECT_EQ(data.GetPortNumber(), 7);
    EXPECT_EQ(U(data.GetFluidFile()), "fluid.dat");
    EXPECT_EQ(data.GetStoredNonIdealityCorrection(), 0.5);

    // Version 13 keeps the header's.
    data.SetProgramText(CStr(u"header text"));
    data.SetProgramText2(CStr(u"header text 2"));
    data.SetPortNumber(3);
    const std::string v13 = Written(data);
    // The texts differ from those of the version 12 record, so nothing left over from the earlier
    // read could make these checks pass.
    CGasAdsCollectedData back(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    ASSERT_EQ(ReadFrom(back, v13), 1u);
    EXPECT_EQ(U(back.GetProgramText()), "header text");
    EXPECT_EQ(back.GetPortNumber(), 3);

    // Version 10: 62 narrow characters.
    Bytes v10;
    // Here the first text is a fixed field of 62 single-byte characters instead of a counted
    // string, and no fluid data follows the masses. Reading into the object that already holds
    // port 3 shows that 5 replaces it.
    v10.U8(10).Raw(HeaderBytes(1, 2, 3, u"h", u"h2", u"n")).Raw(PartBytes()).Fixed("narrow text", 62).U16(5)
        .F64(0.005).F64(0.5).Str(CStr(u"second")).Str(CStr(u"f")).Raw(MatrixBytes(Signals()))
        .Raw(ArrayBytes(Masses()));
    ASSERT_EQ(ReadFrom(back, v10.str()), 1u);
    EXPECT_EQ(U(back.GetProgramText()), "narrow text");
    EXPECT_EQ(back.GetPortNumber(), 5);
    EXPECT_EQ(U(back.GetProgramText2()), "second");
    EXPECT_EQ(back.GetMassList().GetCount(), 3u);
}

// Two layouts share version number 9. The 32-bit word after the second text tells them apart: the
// narrow-string magic starts a fluid file name, another value is the row count of the signal
// matrix.
TEST(CollectedData, Version9WithAndWithoutTheNarrowMagic)
{
    SettingsScope settings("");
    // The bytes both layouts have in common, up to the point where they part.
    const auto head = [] {
        Bytes b;
        b.U8(9).Raw(HeaderBytes(1, 2, 3, u"h", u"h2", u"n")).Raw(PartBytes()).Fixed("p", 62).U16(1).F64(0.003)
            .F64(0.0).Str(CStr(u"second"));
        return b.str();
    };
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    // Filled beforehand, because the early layout has no mass data and the read must empty what
    // the object held.
    data.SetMassSignals(Signals(), Masses());
    // 68 57 76 05: an early version-9 record with its fluid-property file.
    ASSERT_EQ(ReadFrom(data, head() + NarrowStr("C:\\GAS\\N2.FPD")), 1u);
    EXPECT_EQ(U(data.GetFluidFile()), "C:\\GAS\\N2.FPD");
    EXPECT_EQ(data.GetMassSignals().GetRows(), 0u);
    EXPECT_EQ(data.GetMassList().GetCount(), 0u);

    ASSERT_EQ(ReadFrom(data, head() + MatrixBytes(Signals()) + ArrayBytes(Masses())), 1u);
    // The name from the previous read must be gone too, since this layout has no field for it.
    EXPECT_TRUE(data.GetFluidFile().IsEmpty());
    EXPECT_EQ(data.GetMassSignals().GetRows(), 2u);
    EXPECT_EQ(data.GetMassSignals()(1, 1), Signals()(1, 1));
    EXPECT_EQ(data.GetMassList().GetCount(), 3u);

    // A signal matrix too large to be real fails the read.
    Bytes huge;
    // The counts are followed by no values, so the read has to fail on them without first finding
    // memory for 357913942 rows.
    huge.U32(357913942).U32(1);
    EXPECT_EQ(ReadFrom(data, head() + huge.str()), 0u);
    // One without columns holds no value: it reads as the empty matrix at
    // once, whatever its row count.
    Bytes empty;
    empty.U32(357913941).U32(0);
    // The masses follow the two counts directly. Getting three of them proves that the reader took
    // no value bytes for the claimed rows and stayed in step with the stream.
    ASSERT_EQ(ReadFrom(data, head() + empty.str() + ArrayBytes(Masses())), 1u);
    EXPECT_EQ(data.GetMassSignals().GetRows(), 0u);
    EXPECT_EQ(data.GetMassList().GetCount(), 3u);
    // The row count is now 0 and not the 357913941 that was read, so size and written bytes must
    // both come from the emptied matrix.
    EXPECT_EQ(data.GetSize(), Written(data).size());
}

// Records that lack a factor take it from the settings file when they are read. An override in
// that file changes the effective value but leaves the stored one as the record gave it.
TEST(CollectedData, SettingsGiveTheFactorsOfOlderRecords)
{
    // Adds the fields by the version that brought them. Version 7 gets the factor 0.009 and the
    // second text but no correction. The correction of version 8 goes before the text of version
    // 6, so the stream order is not the order in which the fields were introduced.
    const auto record = [](unsigned v) {
        Bytes b;
        b.U8(v).Raw(HeaderBytes(1, 2, 3, u"h", u"h2", u"n")).Raw(PartBytes()).Fixed("p", 62).U16(1);
        if (v >= 4)
            b.F64(0.009);
        if (v >= 8)
            b.F64(0.75);
        if (v >= 6)
            b.Str(CStr(u"second"));
        return b.str();
    };
    {
        SettingsScope settings("[private]\nFSFactor=0.004\nNonidealityCorrection=0.125\n");
        CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
        // Version 3 holds neither factor, so both come from the settings: 0.004 and 0.125.
        ASSERT_EQ(ReadFrom(data, record(3)), 1u);
        EXPECT_EQ(data.GetStoredFreeSpaceFactor(), 0.004);
        EXPECT_EQ(data.GetStoredNonIdealityCorrection(), 0.125);
        EXPECT_TRUE(data.GetProgramText2().IsEmpty());
        // The record's own 0.009 now beats the 0.004 of the settings, while the missing correction
        // still comes from there.
        ASSERT_EQ(ReadFrom(data, record(7)), 1u);
        EXPECT_EQ(data.GetStoredFreeSpaceFactor(), 0.009);
        EXPECT_EQ(data.GetStoredNonIdealityCorrection(), 0.125);
        EXPECT_EQ(U(data.GetProgramText2()), "second");
        EXPECT_EQ(data.GetEffectiveFreeSpaceFactor(), 0.009);
    }
    {
        // The disabling key wins over FSFactor in the same file: 0 is stored although 0.004 is
        // given.
        SettingsScope settings("[Testing]\nDisableFSFactor=1\n[private]\nFSFactor=0.004\n");
        CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
        ASSERT_EQ(ReadFrom(data, record(3)), 1u);
        EXPECT_EQ(data.GetStoredFreeSpaceFactor(), 0.0);
        EXPECT_EQ(data.GetStoredNonIdealityCorrection(), 0.0);
    }
    {
        // The record brings 0.009 and 0.75. The override leaves the stored factor alone and
        // returns 0.004 as the effective one. It reaches the correction as well: the effective
        // value is 0 and not the record's 0.75.
        SettingsScope settings("[Testing]\nOverrideFSFactor=1\n[private]\nFSFactor=0.004\nNonidealityCorrection=x\n");
        CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
        ASSERT_EQ(ReadFrom(data, record(8)), 1u);
        EXPECT_EQ(data.GetStoredFreeSpaceFactor(), 0.009);
        EXPECT_EQ(data.GetEffectiveFreeSpaceFactor(), 0.004);
        EXPECT_EQ(data.GetEffectiveNonIdealityCorrection(), 0.0);   // no number: 0
    }
    {
        // Without keys the built-in values hold, 0.003 for the free-space factor and 0 for the
        // correction. Other tests here rely on them through an empty settings file.
        SettingsScope settings("");
        EXPECT_EQ(NCollectedDataSettings::DefaultFreeSpaceFactor(), 0.003);
        EXPECT_EQ(NCollectedDataSettings::DefaultNonIdealityCorrection(), 0.0);
    }
}

// SetDefaults resets points, port and instrument kind but leaves signals and masses alone. Code
// that needs an empty record cannot count on it for the mass data.
TEST(CollectedData, SetDefaultsKeepsTheMassData)
{
    SettingsScope settings("");
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    data.SetMassSignals(Signals(), Masses());
    data.SetPoint(3, 1.0, 1.0, 0, 1);
    data.SetPortNumber(9);
    data.SetDefaults();
    EXPECT_EQ(data.GetRowCount(), 0);
    EXPECT_EQ(data.GetPortNumber(), 1);
    EXPECT_EQ(data.GetInstrumentKind(), 32);
    EXPECT_EQ(data.GetMassSignals().GetRows(), 2u);
    EXPECT_EQ(data.GetMassList().GetCount(), 3u);
}

TEST(CollectedData, TheAnalysisTemperatureIsThatOfThePoAndTPart)
{
    SettingsScope settings("");
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    const CGasAdsCollectedData& view = data;
    // Both accessors must return the same part, not a copy, or changes made through one would be
    // missing from the other.
    EXPECT_EQ(&view.GetPoAndT(), &data.GetPoAndT());
    CGasCollPoAndT& part = data.GetPoAndT();
    part.m_BathTemp.SetStoredValue(87.3);
    struct Case {
        int nMode;
        double dExpected;
    };
    // The stored bath temperature counts only in the entered mode. Modes 2 and 5 give 0 here,
    // because nothing has been measured, even though 87.3 is still stored.
    for (const Case& c : {Case{TEMP_ENTERED, 87.3}, Case{2, 0.0}, Case{5, 0.0}}) {
        part.m_eTempMode = static_cast<WORD>(c.nMode);
        EXPECT_EQ(view.GetAnalysisTemperature(), c.dExpected) << c.nMode;
        EXPECT_EQ(view.GetAnalysisTemperature(), part.GetAnalysisTemperature());
    }
}

// Changes between BeginUpdate and EndUpdate are reported together when the nesting count returns
// to 0. A count other than 0, negative ones included, keeps the observers silent.
TEST(CollectedData, ObserversAreToldOncePerGroup)
{
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    CountingObserver observers[6];
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(data.AddObserver(&observers[i]));
    EXPECT_FALSE(data.AddObserver(&observers[5]));   // a sixth is not added
    data.SetPoint(0, 1.0, 1.0, 0, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(observers[i].m_nCalls, i < 5 ? 1 : 0) << i;

    // Removing an unknown observer must not drop one that is held: observer 0 still gets its call
    // for the group below.
    data.RemoveObserver(&observers[5]);   // not held: nothing changes
    data.RemoveObserver(&observers[1]);
    // Three changes follow, yet the count stays at 1 until EndUpdate and then rises by one, not by
    // three.
    data.BeginUpdate();
    data.SetPoint(1, 2.0, 1.0, 0, 1);
    data.SetMeasuredPo(760.0, 1);
    data.SetColdFreeSpace(40.0, 2);
    EXPECT_EQ(observers[0].m_nCalls, 1);
    data.EndUpdate();
    EXPECT_EQ(observers[0].m_nCalls, 2);
    EXPECT_EQ(observers[1].m_nCalls, 1);

    // EndUpdate without BeginUpdate: nobody until the count is back at 0.
    data.EndUpdate();
    // The unmatched call takes the count to -1, and the point set next is told to nobody.
    EXPECT_EQ(data.GetUpdateNesting(), -1);
    data.SetPoint(2, 3.0, 1.0, 0, 1);
    EXPECT_EQ(observers[0].m_nCalls, 2);
    // Back at 0, but coming up from -1 reports nothing by itself. The change made meanwhile
    // reaches the observers through the explicit call below.
    data.BeginUpdate();
    EXPECT_EQ(observers[0].m_nCalls, 2);
    data.NotifyObservers();
    EXPECT_EQ(observers[0].m_nCalls, 3);
}

TEST(CollectedData, LegacyVersion1CountsToTheLastHighestPressure)
{
    SettingsScope settings("");
    // Builds the layout of versions 1 and 2, which lacks the common header: warm and then cold
    // free space, instrument kind and name, times, Po table and pressure table. Version 2 adds its
    // point count at the very end.
    const auto record = [](unsigned v, const std::vector<double>& pressures) {
        CPressureTable table(NReportListLink::GetFileTypeData(300));
        for (double p : pressures)
            table.Append(CPressureData(p, 0.0, 0.0, 1.0, 0));
        PoTable po;
        po.SetReading(0, 755.0, 0);
        Bytes b;
        b.U8(v).U16(0).U16(1).F64(15.5).F64(44.5).U8(3).U16(6).Fixed("Old unit", 24).U16(1)
            .Raw(TimeBytes(CDateTime())).Raw(TimeBytes(CDateTime())).Raw(Written(po)).Raw(Written(table));
        if (v == 2)
            b.U16(4);
        return b.str();
    };
    CGasAdsCollectedData data(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    // The highest pressure, 700, stands at indexes 4 and 5. Counting up to the last of them gives
    // 6 points, while the table keeps its 8 rows.
    ASSERT_EQ(ReadFrom(data, record(1, {10, 50, 100, 300, 700, 700, 400, 100})), 1u);
    EXPECT_EQ(data.GetPointCount(), 6);
    EXPECT_EQ(data.GetRowCount(), 8);
    EXPECT_EQ(data.GetFreespace().m_MeasuredWarm.GetValue(), 15.5);
    EXPECT_EQ(data.GetFreespace().m_MeasuredCold.GetValue(), 44.5);
    EXPECT_EQ(data.GetFreespace().m_bColdMeasured, 1);
    EXPECT_EQ(U(data.GetInstrumentName()), "Old unit");
    EXPECT_EQ(data.GetInstrumentKind(), 3);
    EXPECT_EQ(data.GetPortNumber(), 1);
    EXPECT_EQ(data.GetStoredFreeSpaceFactor(), 0.003);
    EXPECT_EQ(data.GetPoAndT().m_IntervalPoTable.GetCount(), 1);

    ASSERT_EQ(ReadFrom(data, record(1, {})), 1u);
    EXPECT_EQ(data.GetPointCount(), 0);
    // Version 2 stores its own count: 4 is taken as it stands, although the rule for version 1
    // would give 5 for these pressures.
    ASSERT_EQ(ReadFrom(data, record(2, {10, 50, 100, 300, 700})), 1u);
    EXPECT_EQ(data.GetPointCount(), 4);
    const std::string v2 = record(2, {10, 50});
    // Losing one byte of that final count is enough to fail the read, even though both tables were
    // complete.
    EXPECT_EQ(ReadFrom(data, v2.substr(0, v2.size() - 1)), 0u);
}

// ---- two holders of one sample file -------------------------------------------------------------------

namespace {

// A sample part without data of its own: its size of 1 is the version byte. It gives the collected
// data an owner that is attached to a real file.
class TestSample : public CCoordSubset {
public:
    TestSample(CFileManager* pManager, const fs::path& path, LONG kind)
        : CCoordSubset(pManager, CFileSpec(CStr::FromUtf8(path.string())), kind, false)
    {
        AttachToFile();
    }
    WORD GetCode() const override { return 300; }
    void SetDefaults() override {}
    DWORD GetSize() const override { return 1; }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override { return os.good() ? 1 : 0; }
};

class CollectedDataFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Folder = halden::test::FreshFolder();
        // One manager serves both holders of a test, which is how they come to share a single open
        // file.
        m_pManager = std::make_unique<CFileManager>(CStr(u"HALDEN-1"), false);
    }
    // Runs after the locals of the test body are gone, so the parts that point to the manager end
    // before it does.
    void TearDown() override { m_pManager.reset(); }
    fs::path m_Folder;
    std::unique_ptr<CFileManager> m_pManager;
};

// Each holder writes its own share and merges the other's: points come from the run, Po settings
// from the editor. A plain overwrite by either one would lose the other's work.
TEST_F(CollectedDataFile, TheRunsPointsAndTheEditorsSettingsBothReachTheFile)
{
    const fs::path path = m_Folder / "shared.smp";
    TestSample editor(m_pManager.get(), path, Hub::ACCESS_WRITE);
    // The file has to exist before the run's holder opens the same path.
    ASSERT_NE(editor.SaveToFile(CFileSpec()), 0);
    CGasAdsCollectedData editorData(&editor);
    TestSample run(m_pManager.get(), path, Hub::ACCESS_WRITE_SECURED);
    ASSERT_EQ(run.GetAccessKind(), Hub::ACCESS_WRITE_SECURED);
    CGasAdsCollectedData runData(&run);
    CSubsetFile* pFile = editor.GetSubsetFile();
    // Sharing one file object is the precondition for what follows, since the editor learns of the
    // run's write through it.
    ASSERT_EQ(pFile, run.GetSubsetFile());

    runData.SetPoint(0, 7.6, 10.0, 1, 1);
    runData.SetPoint(1, 76.0, 20.0, 2, 1);
    ASSERT_EQ(runData.WriteParts(pFile), 1);
    // The editor was told and read the points.
    EXPECT_EQ(editorData.GetRowCount(), 2);

    editorData.GetPoAndT().m_Po = DPoPress(745.5);
    editorData.GetPoAndT().m_nPoOption = 0;
    ASSERT_EQ(editorData.WriteParts(pFile), 1);

    // An unattached third object reads the file back, so the checks see what was stored and not
    // what either holder has in memory.
    CGasAdsCollectedData stored(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    ASSERT_NE(pFile->ReadSubset(stored), 0);
    EXPECT_EQ(stored.GetRowCount(), 2);
    EXPECT_EQ(stored.GetPressTable().m_Table.GetRow(1).GetValue(0), 76.0);
    EXPECT_EQ(stored.GetPoAndT().m_Po.GetValue(), 745.5);

    // The run saves again after another point: the editor's settings stay.
    runData.SetPoint(2, 380.0, 30.0, 3, 1);
    // The editor's Po of 745.5 has to survive this second write by the run.
    ASSERT_EQ(runData.WriteParts(pFile), 1);
    CGasAdsCollectedData again(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    ASSERT_NE(pFile->ReadSubset(again), 0);
    EXPECT_EQ(again.GetRowCount(), 3);
    EXPECT_EQ(again.GetPoAndT().m_Po.GetValue(), 745.5);
}

TEST_F(CollectedDataFile, AnEditorWhoseMergeFailsWritesNothingAndSaysSo)
{
    const fs::path path = m_Folder / "lost.smp";
    TestSample editor(m_pManager.get(), path, Hub::ACCESS_WRITE);
    ASSERT_NE(editor.SaveToFile(CFileSpec()), 0);
    CGasAdsCollectedData editorData(&editor);
    TestSample run(m_pManager.get(), path, Hub::ACCESS_WRITE_SECURED);
    CGasAdsCollectedData runData(&run);
    CSubsetFile* pFile = editor.GetSubsetFile();
    runData.SetPoint(0, 5.0, 1.0, 0, 1);
    ASSERT_EQ(runData.WriteParts(pFile), 1);
    ASSERT_EQ(editorData.GetRowCount(), 1);

    // The editor's table no longer matches the run's: its merge fails.
    editorData.GetPressTable().SetPoint(2, 1.0, 1.0, 0, 1);
    // Clears any earlier error, so that ERR_REFUSED below can only come from this write. The
    // editor has put a point at index 2 while the run's table has one row.
    pFile->ClearLastError();
    EXPECT_EQ(editorData.WriteParts(pFile), 0);
    EXPECT_EQ(pFile->GetLastError(), NSubsetFile::ERR_REFUSED);
    CGasAdsCollectedData stored(static_cast<CFileManager*>(nullptr), CFileSpec(), 3);
    ASSERT_NE(pFile->ReadSubset(stored), 0);
    EXPECT_EQ(stored.GetRowCount(), 1);
    EXPECT_EQ(stored.GetPressTable().m_Table.GetRow(0).GetValue(0), 5.0);
}

// Kills a process in the middle of its saves and expects the file to hold one complete generation,
// the short table or the long one.
TEST_F(CollectedDataFile, AWriterKilledWhileSavingLeavesAReadableFile)
{
    const fs::path path = m_Folder / "crash.smp";
    const CFileSpec spec(CStr::FromUtf8(path.string()));
    // Marks the generation in column 2: two points carry 102, 400 points carry 500. The table is
    // emptied first, or the rows of a long save would remain when a short one follows.
    const auto fill = [](CGasAdsCollectedData& data, WORD points) {
        data.GetPressTable().SetDefaults();
        for (WORD i = 0; i < points; ++i)
            data.SetPoint(i, 1.0 + i, 100.0 + points, i, 1);
    };
    {
        CGasAdsCollectedData data(m_pManager.get(), spec, Hub::ACCESS_WRITE);
        fill(data, 2);
        ASSERT_NE(data.SaveToFile(CFileSpec()), 0);
    }
    // A fixed seed repeats the same sequence of random choices, though the exact moment of the
    // kill still depends on the machine.
    std::mt19937 rng(3725u);
    for (int round = 0; round < 3; ++round) {
        // Saves again and again, a short and a long table in turn, until it
        // is killed.
        const halden::test::SKillRound killed = halden::test::KillSaverAtRandom(1, rng, 50000, [&] {
            // Held by a shared pointer, because the returned saver outlives this setup call and
            // must keep the object alive.
            auto data = std::make_shared<CGasAdsCollectedData>(m_pManager.get(), spec, Hub::ACCESS_WRITE);
            return [data, &fill](long g) {
                fill(*data, g % 2 == 0 ? 400 : 2);
                return data->SaveToFile(CFileSpec()) != 0;
            };
        });
        // A saver that ended by itself would prove nothing about interrupted writes.
        ASSERT_TRUE(killed.bKilled) << killed.nExitCode;

        CGasAdsCollectedData reread(m_pManager.get(), spec, Hub::ACCESS_READ);
        ASSERT_TRUE(reread.IsValid());
        const WORD rows = reread.GetRowCount();
        ASSERT_TRUE(rows == 2 || rows == 400) << rows;
        EXPECT_EQ(reread.GetPointCount(), rows);
        // Ties the length to the content: a row count from one save with rows from another would
        // give 102 where 500 is expected, or the reverse.
        EXPECT_EQ(reread.GetPressTable().m_Table.GetRow(static_cast<WORD>(rows - 1)).GetValue(2), 100.0 + rows);
        EXPECT_EQ(reread.GetVersion(), 13);
    }
}

// A record of any code and version with the given bytes after the version
// byte, for writing older records into a file.
class RawRecord : public CCoordSubset {
public:
    RawRecord(CCoordSubset* pOwner, WORD code, BYTE version, std::string bytes)
        : CCoordSubset(pOwner), m_nCode(code), m_nVersion(version), m_Bytes(std::move(bytes))
    {
    }
    WORD GetCode() const override { return m_nCode; }
    BYTE GetCurrentVersion() const override { return m_nVersion; }
    void SetDefaults() override {}
    // The extra 1 is the version byte, which is not among the given bytes and is not written by
    // WriteData. Callers must leave it out of them.
    DWORD GetSize() const override { return static_cast<DWORD>(1 + m_Bytes.size()); }
    WORD ReadData(std::istream&) override { return 1; }
    WORD WriteData(std::ostream& os) override
    {
        os.write(m_Bytes.data(), static_cast<std::streamsize>(m_Bytes.size()));
        return os.good() ? 1 : 0;
    }

private:
    WORD m_nCode;
    BYTE m_nVersion;
    std::string m_Bytes;
};

TEST_F(CollectedDataFile, RecordsNineToElevenNeedTheirSeparateFluidPart)
{
    const fs::path path = m_Folder / "older.smp";
    TestSample sample(m_pManager.get(), path, Hub::ACCESS_WRITE);
    ASSERT_NE(sample.SaveToFile(CFileSpec()), 0);
    CSubsetFile* pFile = sample.GetSubsetFile();
    // A version-10 record whose fluid-property part 1600 is missing.
    Bytes v10;
    // No version byte here, unlike the other version 10 record above. The three zeros at the end
    // are the row and column counts of an empty matrix and the count of an empty mass list.
    v10.Raw(HeaderBytes(1, 2, 3, u"h", u"h2", u"n")).Raw(PartBytes()).Fixed("p", 62).U16(1).F64(0.003).F64(0.0)
        .Str(CStr(u"second")).Str(CStr(u"fluid.fpd")).U32(0).U32(0).U32(0);
    RawRecord raw(&sample, CGasAdsCollectedData::kDataId, 10, v10.str());
    ASSERT_NE(pFile->WriteSubset(raw), 0);
    CGasAdsCollectedData data(&sample);
    // Set to 1 so that the failed read has something to clear.
    data.GetFluidData().SetUseFlag(1);
    // The main record itself reads well, so its file name is kept. The result is still 0 because
    // the fluid part is missing, and the fluid data goes back to its default.
    EXPECT_EQ(data.ReadParts(pFile), 0);
    EXPECT_EQ(data.GetFluidData().GetUseFlag(), 0);
    EXPECT_EQ(U(data.GetFluidFile()), "fluid.fpd");

    // Version 13 carries its own.
    data.GetFluidData().SetUseFlag(1);
    ASSERT_NE(pFile->WriteSubset(data), 0);
    // A new object, so the flag it shows must come from the file.
    CGasAdsCollectedData current(&sample);
    EXPECT_EQ(current.ReadParts(pFile), 1);
    EXPECT_EQ(current.GetFluidData().GetUseFlag(), 1);
}

} // namespace
