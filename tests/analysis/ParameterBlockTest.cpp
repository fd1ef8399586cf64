// The analysis-parameter block, byte for byte: every field of a sample whose
// values all differ is found at its offset, and every other byte is zero.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "analysis/ParameterBlock.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "collecteddata/CollectedDataSettings.h"
#include "collecteddata/GasAdsCollectedData.h"
#include "instrument/InstConfigHalden.h"
#include "sample/GasAdsSmpInfo.h"
#include "sample/SampleFileTestUtil.h"
#include "sample/SampleTube.h"
#include "support/TestSupport.h"

namespace {

using Block = std::array<BYTE, NParameterBlock::kSize>;

// The expected block, written by offset independently of the builder.
class Expected {
public:
    // std::array leaves its bytes uninitialised, so the fill is what makes each offset a test
    // doesn't write an expected zero.
    Expected() { m_Bytes.fill(0); }
    // at() throws for an offset past the block, so a mistyped offset fails the test instead of
    // writing outside the array.
    void U8(DWORD at, BYTE v) { m_Bytes.at(at) = v; }
    // Low byte first: 610 is 0x0262, so 0x62 goes to the offset and 0x02 to the one after it.
    void U16(DWORD at, unsigned v)
    {
        U8(at, static_cast<BYTE>(v & 0xFF));
        U8(at + 1, static_cast<BYTE>((v >> 8) & 0xFF));
    }
    // Shifts the value as unsigned and writes the least significant byte first, so the expected
    // layout doesn't depend on the byte order of the host.
    void I32(DWORD at, std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        for (DWORD i = 0; i < 4; ++i)
            U8(at + i, static_cast<BYTE>((u >> (8 * i)) & 0xFF));
    }
    // Narrows to float before taking the bits: 0.1 is expected as the float nearest to it, which
    // lets the blocks be compared byte by byte without a tolerance.
    void F(DWORD at, double v) { I32(at, std::bit_cast<std::int32_t>(static_cast<float>(v))); }
    const Block& Bytes() const { return m_Bytes; }

private:
    Block m_Bytes;
};

// Reports differences without ending the test and gives up after 12 of them, so that a shifted
// field doesn't flood the log with thousands of lines.
void ExpectSame(const Block& expected, const Block& actual)
{
    int nDifferent = 0;
    for (std::size_t i = 0; i < expected.size() && nDifferent < 12; ++i) {
        if (expected[i] != actual[i]) {
            ADD_FAILURE() << "byte " << i << ": expected " << int(expected[i]) << ", got " << int(actual[i]);
            ++nDifferent;
        }
    }
}

// Reverses Expected::F by putting the four bytes together from the lowest up. The index isn't
// checked, so the offset must leave room for four bytes.
float FloatAt(const Block& b, DWORD at)
{
    std::uint32_t u = 0;
    for (DWORD i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return std::bit_cast<float>(u);
}
unsigned U16At(const Block& b, DWORD at) { return b[at] | (b[at + 1] << 8); }
std::int32_t I32At(const Block& b, DWORD at)
{
    std::uint32_t u = 0;
    for (DWORD i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

// Fixture that builds a fully filled sample and the block expected from it. The order of the three
// gas names matters: Common expects code 8 for the first, 9 for the second and 14 for the third.
class ParameterBlockTest : public smpfile::CSampleFileTest {
protected:
    void SetUp() override
    {
        smpfile::CSampleFileTest::SetUp();
        m_Config.SetFirstGasName(CStr(u"N2"));
        m_Config.SetSecondGasName(CStr(u"Ar"));
        m_Config.SetThirdGasName(CStr(u"Kr"));
        // The settings are shared between tests, so they are pointed at a file that doesn't exist
        // both here and in TearDown. Otherwise the ini file of SettingsAndConstants would change
        // the factor other tests expect.
        NCollectedDataSettings::ResetForTests(CFileSpec(CStr::FromUtf8("/nonexistent/none.ini")));
    }
    void TearDown() override
    {
        NCollectedDataSettings::ResetForTests(CFileSpec(CStr::FromUtf8("/nonexistent/none.ini")));
        smpfile::CSampleFileTest::TearDown();
    }

    // A sample whose every sent value differs: a pressure table of the
    // relative targets given (abs = rel x 1000).
    std::unique_ptr<CGasAdsSample> MakeSample(const std::string& name, const std::vector<double>& targets)
    {
        // A failed open is only recorded with EXPECT, because the ASSERT macros return without a
        // value and can't be used in a function that returns the sample.
        auto sample = Open(name);
        EXPECT_TRUE(sample->IsValid());
        CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
        CGasAdsAdsorptiveData& gas = cond.GetAdsorptiveData();
        gas.SetFormula(CStr(u"N2"));
        gas.GetManifoldPressure().SetStoredValue(925.0);
        gas.SetNonIdealityFactor(6.6e-5);
        gas.SetDosingMode(0);
        gas.GetPSatTable().RemoveAll();
        // Even steps of 80 in pressure and 1 in temperature let Common compute these rows in a
        // loop.
        gas.GetPSatTable().Append(CZVPoint(700.0, 76.5));
        gas.GetPSatTable().Append(CZVPoint(780.0, 77.5));
        gas.GetPSatTable().Append(CZVPoint(860.0, 78.5));

        CGasAdsSmpInfo& info = *sample->GetGasAdsSmpInfo();
        info.GetSampleMassBlock().m_Mass.SetStoredValue(0.25);
        info.GetSampleMassBlock().m_Density.SetStoredValue(2.5);

        CGasAdsAnalysisBackf& backf = cond.GetBackf();
        // Written in another case than the configured "Ar", as "KR" is further down for "Kr".
        // Common still expects the codes of those gases, so the lookup has to ignore case.
        backf.m_strBackfillGas = CStr(u"ar");
        backf.m_bBackfill = 1;
        backf.m_bTermBackfill = 0;

        CGasAdsAnalysisPrep& prep = cond.GetPrep();
        prep.m_dEvacuationRate = 4.5;
        prep.m_dUnrestrictedPressure = 6.5;
        prep.m_VacSetPoint.SetStoredValue(0.02);
        prep.m_dEvacuationTime = 0.25;
        // A flag value above 1, which Common expects as 1 at offset 28. The flags of the pressure
        // options are treated differently: their 2 and 3 are expected unchanged.
        prep.m_bFastEvacuation = 3;
        prep.m_bTimedStep = 0;
        prep.m_nTimedStepDuration = 130;
        prep.m_bAdditional = 1;

        CGasAdsAnalysisEquil& equil = cond.GetEquil();
        equil.m_nRowCount = 2;
        equil.m_Rows[0] = {10, 0.1};
        equil.m_Rows[1] = {20, 1.0};
        equil.m_Rows[2] = {30, 0.5};   // past the count: not sent
        equil.m_nHighPressureDelay = 610;

        CGasAdsFreespace& fs = cond.GetFreespace();
        fs.m_eType = FREESPACE_MEASURED;
        fs.m_bEvacuate = 1;
        fs.m_bOutgasTest = 0;
        fs.m_EvacuationTime.SetStoredValue(0.5);
        // The fraction shows how the value becomes an integer: 180.75 is expected as 180, where
        // rounding would give 181. The Po interval of 120.7 likewise becomes 120.
        fs.m_OutgasDuration.SetStoredValue(180.75);
        fs.m_WarmFreeSpace.SetStoredValue(11.5);
        fs.m_ColdFreeSpace.SetStoredValue(22.5);

        PoAndTDC& poT = cond.GetPoAndT();
        poT.m_nPoOption = PO_ENTERED;
        poT.m_eTempMode = TEMP_ENTERED;
        // The entered and the initial Po differ so that PoSourceCodeOfEverySelection can tell
        // which of them was sent.
        poT.m_Po.SetStoredValue(761.5);
        poT.m_InitialPo.SetStoredValue(755.0);
        poT.m_BathTemp.SetStoredValue(77.35);
        poT.m_PoInterval.SetStoredValue(120.7);
        poT.m_PsatTable.RemoveAll();
        poT.m_PsatTable.Append(CZVPoint(750.0, 77.0));
        poT.m_PsatTable.Append(CZVPoint(770.0, 77.6));
        poT.m_dPsatGasManifoldPressure = 850.0;
        poT.m_sPsatGasFormula = CStr(u"KR");

        cond.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_TABLE);
        cond.SetAbsolutePressure(false);
        CPressureTable& table = cond.GetPressureTable();
        table.RemoveAll();
        for (double t : targets)
            table.Append(CPressureData(t * 1000.0, t, 0.0, 0.0, 0));
        CGasAdsPressureOpt& opt = cond.GetPressureOpt();
        opt.m_bSecondLowPressDose = 1;
        opt.m_dSecondLowPressDose = 1.5;
        opt.m_dSecondLowerBound = 0.05;
        opt.m_dSecondUpperBound = 0.15;
        opt.m_bLowPressDose = 2;
        opt.m_dLowPressDose = 2.5;
        opt.m_bLimitVolumeInc = 3;
        opt.m_dMaxVolumeInc = 30.0;
        opt.m_dAbsTolerance = 4.0;
        opt.m_dRelTolerance = 6.0;
        return sample;
    }

    // The same sample dosing by a table of entries (relative pressure, dose
    // type, increment, value).
    struct SDose {
        double p;
        WORD type;
        double increment;
        double value;
    };
    // Switches a sample from MakeSample to dosing and appends the entries in the order given, even
    // where their pressures fall. It returns void because ASSERT_TRUE needs that; a failure there
    // leaves this function but doesn't stop the calling test.
    void MakeDoseForm(CGasAdsSample& sample, const std::vector<SDose>& doses)
    {
        CGasAdsAnalysisCond& cond = *sample.GetAnalysisCond();
        cond.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_DOSING);
        CGasAdsDoseOpt& opt = cond.GetDoseOpt();
        opt.RemoveAllEntries();
        for (const SDose& d : doses) {
            auto* pEntry = new CGasAdsDoseOptEntry();
            pEntry->m_RelativePressure.SetStoredValue(d.p);
            pEntry->m_eDoseType = d.type;
            pEntry->m_DoseIncrement.SetStoredValue(d.increment);
            pEntry->m_dDoseValue = d.value;
            ASSERT_TRUE(opt.InsertEntry(pEntry, opt.GetCount()));
        }
        opt.m_bSecondLowPressDose = 1;
        opt.m_dSecondLowPressDose = 0.75;
        opt.m_dSecondLowerBound = 0.01;
        opt.m_dSecondUpperBound = 0.02;
    }

    // Every field of MakeSample but the target section.
    Expected Common(unsigned nPort) const
    {
        // Holds for both collection forms. The bytes from 232 up to 8280 depend on the form, so
        // each test adds its own there.
        Expected e;
        e.U16(0, nPort);
        e.U16(2, 8);           // "N2": the first gas
        e.F(4, 0.25);
        e.F(8, 925.0);
        e.F(12, 4.5);
        e.F(16, 6.5);
        e.F(20, 0.02);
        e.F(24, 0.25);
        e.U8(28, 1);
        e.U8(29, 0);
        e.U16(30, 130);
        e.U8(32, 7);
        e.U8(33, 1);
        e.U8(34, 1);
        e.U8(35, 0);
        e.U16(36, 5);
        e.U16(38, 180);
        e.F(40, 0.003);
        e.F(44, 11.5);
        e.F(48, 22.5);
        e.F(52, 0.5);
        // These two are the purge interval and purge time of a default SSettings, which Build
        // passes when a test gives no settings.
        e.I32(56, 24);
        e.I32(60, 30);
        e.U8(64, 1);
        e.U8(65, 14);          // "KR": the third gas
        e.U16(66, 120);
        e.F(68, 761.5);
        e.F(72, 77.35);
        // Ten places of four bytes are kept per column, so the pressures start at 76 and the
        // temperatures at 116. The two unused rows and those after them stay zero.
        e.F(76, 750.0);
        e.F(80, 770.0);
        e.F(116, 77.0);
        e.F(120, 77.6);
        e.I32(156, 2);
        e.F(160, 850.0);
        e.U16(164, 2);
        e.U16(166, 610);
        // The delays are two bytes wide and the values beside them four, with ten places each: 168
        // to 187 and 188 to 227. The third row, with 30 and 0.5, must leave no trace at 172 or
        // 196.
        e.U16(168, 10);
        e.U16(170, 20);
        e.F(188, 0.1);
        e.F(192, 1.0);
        e.U8(228, 9);          // "ar": the second gas
        e.U8(229, 1);
        e.U8(230, 0);
        e.U8(231, 1);
        e.F(8280, 925.0);
        e.F(8284, 6.6e-5);
        // In this table the temperatures come before the pressures, the reverse of the Po table at
        // 76.
        for (DWORD i = 0; i < 3; ++i) {
            e.F(8288 + 4 * i, 76.5 + i);
            e.F(8328 + 4 * i, 700.0 + 80.0 * i);
        }
        e.I32(8368, 3);
        e.I32(8372, 0);
        return e;
    }
    // Kept apart from Common because only the table form sends these options; in the dose form the
    // same bytes must be zero. The fields of the two low-pressure doses alternate in the block.
    static void PressureOptions(Expected& e)
    {
        e.I32(8240, 1);
        e.F(8244, 1.5);
        e.I32(8248, 2);
        e.F(8252, 0.05);
        e.F(8256, 2.5);
        e.F(8260, 0.15);
        e.I32(8264, 3);
        e.F(8268, 30.0);
        e.F(8272, 4.0);
        e.F(8276, 6.0);
    }

    // Starts from 0xCC instead of zero, so a byte the builder neither writes nor clears shows up
    // as a difference.
    Block Build(int nPort, CGasAdsSample* pSample, NParameterBlock::SLeftOut leftOut = {},
                NParameterBlock::SSettings settings = {})
    {
        Block b;
        b.fill(0xCC);
        NParameterBlock::Build(nPort, pSample, m_Config, leftOut, settings, b.data());
        return b;
    }

    CInstConfigHalden m_Config{1};
};

TEST_F(ParameterBlockTest, PressureTableFormWithALeftOutRange)
{
    auto sample = MakeSample("table.SMP", {0.1, 0.2, 0.3, 0.25, 0.15});
    // The range is a start index and a count: {1, 2} takes out 0.2 and 0.3, leaving 0.1, 0.25 and
    // 0.15.
    const Block b = Build(1, sample.get(), {1, 2});
    Expected e = Common(1);
    e.U8(232, 1);
    e.U16(236, 3);
    e.U16(238, 1);         // the first left-out target
    e.F(240, 0.1);
    e.F(244, 0.25);
    e.F(248, 0.15);
    PressureOptions(e);
    ExpectSame(e.Bytes(), b);
    for (DWORD i = NParameterBlock::OFS_TARGETS_END; i < NParameterBlock::OFS_PRESSURE_OPTIONS; ++i)
        ASSERT_EQ(0, b[i]) << i;
    // The sample's collected pressure table is expected to follow the condition's pressure mode;
    // the absolute-mode test expects the opposite here.
    EXPECT_FALSE(sample->GetGasAdsCollectedData()->GetPressTable().m_Table.IsAbsoluteOnly());
}

TEST_F(ParameterBlockTest, DoseFormThenTableFormInOneStartSendOnlyTheirOwnBytes)
{
    auto dosed = MakeSample("dose.SMP", {0.1});
    MakeDoseForm(*dosed, {{0.05, 0, 1.25, 9.0}, {0.2, 1, 8.0, 2.75}, {0.1, 0, 3.0, 7.0}});
    auto table = MakeSample("table.SMP", {0.1, 0.2, 0.3, 0.2});

    // Both builds share this buffer and it isn't refilled in between. The dose bytes from 256 to
    // 379 lie beyond the four targets of the second build, so they only vanish if the builder
    // clears the block first.
    Block buffer;
    buffer.fill(0);
    NParameterBlock::Build(0, dosed.get(), m_Config, {}, {}, buffer.data());
    Expected d = Common(0);
    d.U8(232, 0);
    d.I32(236, 2);          // rising up to and including 0.2
    d.I32(240, 3);
    // The dose type is sent inverted: the entries have types 0, 1, 0 and the block holds 1, 0, 1.
    d.I32(244, 1);
    d.I32(248, 0);
    d.I32(252, 1);
    // The type also picks the amount: type 0 sends the increment (1.25 and 3.0), type 1 the value
    // (2.75). The unused numbers 9.0, 8.0 and 7.0 would reveal a wrong choice.
    d.F(284, 1.25);
    d.F(288, 2.75);
    d.F(292, 3.0);
    d.F(324, 0.05);
    d.F(328, 0.2);
    d.F(332, 0.1);
    d.I32(364, 1);
    d.F(368, 0.75);
    d.F(372, 0.01);
    d.F(376, 0.02);
    ExpectSame(d.Bytes(), buffer);

    NParameterBlock::Build(2, table.get(), m_Config, {}, {}, buffer.data());
    Expected t = Common(2);
    t.U8(232, 1);
    t.U16(236, 4);
    t.U16(238, 3);          // no range left out: the rising length
    t.F(240, 0.1);
    t.F(244, 0.2);
    t.F(248, 0.3);
    t.F(252, 0.2);
    PressureOptions(t);
    ExpectSame(t.Bytes(), buffer);
}

TEST_F(ParameterBlockTest, PoSourceCodeOfEverySelection)
{
    // Selections 0 to 7; 1 and 3 leave the byte 0.
    const int expected[] = {1, 0, 2, 0, 3, 0, 4, 5};
    auto sample = MakeSample("po.SMP", {0.1});
    // Only the selection changes between passes. Since Build starts from 0xCC, an expected 0 has
    // to be written by the builder and can't be a leftover.
    for (WORD sel = 0; sel < 8; ++sel) {
        sample->GetAnalysisCond()->GetPoAndT().m_nPoOption = sel;
        const Block b = Build(0, sample.get());
        EXPECT_EQ(expected[sel], b[NParameterBlock::OFS_PO_SOURCE]) << sel;
        // The entered Po, or with selection 4 the initial one.
        EXPECT_EQ(sel == 4 ? 755.0F : 761.5F, FloatAt(b, 68)) << sel;
    }
}

TEST_F(ParameterBlockTest, AbsoluteModeSendsPoOf1000AndTargetsOverThousand)
{
    auto sample = MakeSample("abs.SMP", {0.1, 0.35});
    CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
    cond.SetAbsolutePressure(true);
    // Column 0 is the one read in absolute mode: 350 over 1000 gives 0.35, and 1000 takes the
    // place of the entered Po of 761.5.
    cond.GetPressureTable().GetRow(1).GetValue(0) = 350.0;
    const Block b = Build(0, sample.get());
    EXPECT_EQ(1000.0F, FloatAt(b, 68));
    EXPECT_EQ(2u, U16At(b, 236));
    EXPECT_EQ(static_cast<float>(100.0 / 1000.0), FloatAt(b, 240));
    EXPECT_EQ(static_cast<float>(350.0 / 1000.0), FloatAt(b, 244));
    EXPECT_TRUE(sample->GetGasAdsCollectedData()->GetPressTable().m_Table.IsAbsoluteOnly());
}

TEST_F(ParameterBlockTest, TargetsStopAtTheirThousandPlaces)
{
    auto sample = MakeSample("many.SMP", {0.9});
    // Steps of 0.0001 on the way to 0.9 ask for thousands of targets from a single row, far more
    // than the block has places for.
    sample->GetAnalysisCond()->GetPressureTable().GetRow(0).GetPressureIncrement().SetStoredValue(0.0001);
    const Block b = Build(0, sample.get());
    EXPECT_EQ(1000u, U16At(b, 236));
    EXPECT_EQ(1000u, U16At(b, 238));
    // The thousandth target, at 4236, is the last place in use.
    EXPECT_NE(0.0F, FloatAt(b, 240 + 4 * 999));
    for (DWORD i = NParameterBlock::OFS_TARGETS_END; i < NParameterBlock::OFS_PRESSURE_OPTIONS; ++i)
        ASSERT_EQ(0, b[i]) << i;

    // A left-out range takes its targets out of the thousand.
    const Block c = Build(0, sample.get(), {990, 20});
    // The cut to a thousand comes first: {990, 20} covers 990 to 1009, of which ten are left, so
    // 990 remain. Taking the range out before the cut would still fill all thousand places.
    EXPECT_EQ(990u, U16At(c, 236));
    EXPECT_EQ(990u, U16At(c, 238));
}

TEST_F(ParameterBlockTest, CalculatedFreeSpace)
{
    auto sample = MakeSample("fs.SMP", {0.1});
    CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
    cond.GetFreespace().m_eType = FREESPACE_CALCULATED;
    CSampleTubeData& tube = sample->GetSampleTube()->GetData();
    tube.m_WarmFreeSpace.SetStoredValue(15.25);
    tube.m_ColdFreeSpace.SetStoredValue(40.5);

    struct Case {
        const char* name;
        double density;
        WORD tempMode;
        bool emptyTable;
        double ambient;
        double analysis;
    };
    // The sample's volume, mass over density, is 0.1. It is scaled to 273.15 K and subtracted from
    // the tube's volumes: 15.25 - 0.1 x 273.15 / 298 is about 15.158, and 40.5 - 0.1 x 273.15 /
    // 77.35 about 40.147.
    const double v = 0.25 / 2.5;
    const Case cases[] = {
        {"density 0: the tube's volumes", 0.0, TEMP_ENTERED, false, 15.25, 40.5},
        {"bath temperature", 2.5, TEMP_ENTERED, false, 15.25 - v * 273.15 / 298.0, 40.5 - v * 273.15 / 77.35},
        // The middle row of two is row 1 (77.6 K).
        {"temperature of the Po table", 2.5, TEMP_FROM_PO, false, 15.25 - v * 273.15 / 298.0,
         40.5 - v * 273.15 / 77.6},
        {"empty Po table: uncorrected", 2.5, TEMP_FROM_PO, true, 15.25 - v * 273.15 / 298.0, 40.5},
    };
    // Density and temperature mode are set anew in each pass, but a cleared Po table isn't
    // refilled, so the case with the empty table has to stay last.
    for (const Case& c : cases) {
        sample->GetGasAdsSmpInfo()->GetSampleMassBlock().m_Density.SetStoredValue(c.density);
        cond.GetPoAndT().m_eTempMode = c.tempMode;
        if (c.emptyTable)
            cond.GetPoAndT().m_PsatTable.RemoveAll();
        const Block b = Build(0, sample.get());
        EXPECT_EQ(static_cast<float>(c.ambient), FloatAt(b, 44)) << c.name;
        EXPECT_EQ(static_cast<float>(c.analysis), FloatAt(b, 48)) << c.name;
    }
}

TEST_F(ParameterBlockTest, SettingsAndConstants)
{
    auto sample = MakeSample("set.SMP", {0.1});
    EXPECT_EQ(0.003F, FloatAt(Build(0, sample.get(), {}, NParameterBlock::ReadSettings()), 40));

    const std::filesystem::path path = halden::test::FreshFolder() / "halden.ini";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the settings are read from it.
    std::ofstream(path) << "[Testing]\nDisableFSFactor=1\n[Private]\nFSFactor=0.5\n";
    NCollectedDataSettings::ResetForTests(CFileSpec(CStr::FromUtf8(path.string())));
    const Block b = Build(0, sample.get(), {}, NParameterBlock::ReadSettings());
    // DisableFSFactor wins over the 0.5 given as FSFactor, while the constants at 36 and 32 stay
    // as they are without a settings file.
    EXPECT_EQ(0.0F, FloatAt(b, 40));
    EXPECT_EQ(5u, U16At(b, 36));
    EXPECT_EQ(7, b[32]);

    NParameterBlock::SSettings settings;
    settings.nPurgeInterval = 12;
    settings.nPurgeTime = 45;
    const Block c = Build(0, sample.get(), {}, settings);
    EXPECT_EQ(12, I32At(c, 56));
    EXPECT_EQ(45, I32At(c, 60));
}

TEST_F(ParameterBlockTest, LongTablesSendTheirFirstTenRows)
{
    auto sample = MakeSample("long.SMP", {0.1});
    CGasAdsAnalysisCond& cond = *sample->GetAnalysisCond();
    CPSatTable& po = cond.GetPoAndT().m_PsatTable;
    po.RemoveAll();
    for (int i = 0; i < 11; ++i)
        po.Append(CZVPoint(700.0 + i, 70.0 + i));
    CPSatTable& psat = cond.GetAdsorptiveData().GetPSatTable();
    psat.RemoveAll();
    for (int i = 0; i < 12; ++i)
        psat.Append(CZVPoint(600.0 + i, 60.0 + i));
    // Only the count is raised here, to check that it is capped at ten just like the row counts of
    // the two tables.
    cond.GetEquil().m_nRowCount = 11;
    const Block b = Build(0, sample.get());
    EXPECT_EQ(10, I32At(b, 156));
    // 36 is nine floats of four bytes, the tenth and last place of a column; row 9 holds 700 + 9.
    EXPECT_EQ(709.0F, FloatAt(b, 76 + 36));
    EXPECT_EQ(79.0F, FloatAt(b, 116 + 36));
    EXPECT_EQ(10, I32At(b, 8368));
    EXPECT_EQ(69.0F, FloatAt(b, 8288 + 36));
    EXPECT_EQ(609.0F, FloatAt(b, 8328 + 36));
    EXPECT_EQ(10u, U16At(b, 164));
    // The field after each table is its own.
    EXPECT_EQ(static_cast<float>(850.0), FloatAt(b, 160));
    EXPECT_EQ(610u, U16At(b, 166));
}

TEST_F(ParameterBlockTest, KryptonDosingFlagAndNoSample)
{
    auto sample = MakeSample("kr.SMP", {0.1});
    sample->GetAnalysisCond()->GetAdsorptiveData().SetDosingMode(CGasAdsAdsorptiveData::DOSING_SECOND);
    EXPECT_EQ(1, I32At(Build(0, sample.get()), 8372));

    Block b;
    b.fill(0xCC);
    // Without a sample the builder reports failure but still clears the whole block, so the caller
    // never sends old bytes.
    EXPECT_FALSE(NParameterBlock::Build(0, nullptr, m_Config, {}, {}, b.data()));
    for (BYTE x : b)
        ASSERT_EQ(0, x);
}

} // namespace
