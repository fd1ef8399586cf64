// The analysis conditions taken from the analysis sections of older
// programs' records: sections built byte by byte from their layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "AnlTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "core/Format.h"
#include "core/OlderRecordView.h"

using namespace anltest;

namespace {

using Section = OlderRecord;

// The room the SI, SK and SM sections have (up to the next field the
// import reads).
constexpr std::size_t kSiSize = 3072 - 656;
constexpr std::size_t kSkSize = 3072 - 655;
constexpr std::size_t kSmSize = 3072 - 612;

// The owner is declared first because the conditions take its address when they are built; being
// destroyed in reverse order, they also never outlive it.
struct SImportTarget {
    SImportTarget() : cond(&owner) {}
    TestOwner owner;
    CGasAdsAnalysisCond cond;
};

// Collects column 1, the target pressure, of each row in table order. Duplicates stay in, and an
// empty table gives an empty vector.
std::vector<double> ConditionTargets(const CGasAdsAnalysisCond& c)
{
    std::vector<double> values;
    for (WORD i = 0; i < c.GetPressureTable().GetCount(); ++i)
        values.push_back(c.GetPressureTable().GetRow(i).GetValue(1));
    return values;
}

// Expected values have to pass through float as the stored ones did: 0.1f widened to double is not
// equal to 0.1, and the tests compare exactly.
std::vector<double> AsDoubles(const std::vector<float>& values)
{
    return std::vector<double>(values.begin(), values.end());
}

// Both operands are widened before the division, because a division in float would round
// differently and the exact comparison would fail.
std::vector<double> Divided(const std::vector<float>& values, float po)
{
    std::vector<double> result;
    for (float v : values)
        result.push_back(double(v) / double(po));
    return result;
}

// ---- the SI filter of the stored pressures --------------------------------------------------------------

struct SFilterCase {
    // The pressures as written to the section, then the rows that should be left of them after the
    // filter, and whether leaving some out must give a message.
    std::vector<float> stored;
    std::vector<float> rows;
    bool bWarning;
};

class SiFilter : public ::testing::TestWithParam<SFilterCase> {};

TEST_P(SiFilter, RowsAndWarning)
{
    const SFilterCase& c = GetParam();
    SImportTarget n;
    Section s(kSiSize);
    // Floats() puts the count at the first offset and the values, four bytes each, from the second
    // on: here the count at 87 and the values from 89.
    s.Floats(87, 89, c.stored);
    CStr message;
    // Kind 1 means relative pressures, so no Po is needed and the stored values reach the table
    // undivided.
    n.cond.ImportSIConditions(message, 1, s.View(), 0.0, 0, 0);
    EXPECT_EQ(ConditionTargets(n.cond), AsDoubles(c.rows));
    EXPECT_EQ(message.ToUtf8(), c.bWarning ? CStr(4131u).ToUtf8() : std::string());
    // If text 4131 were missing, both sides of the comparison above would be empty and the warning
    // cases would pass without a warning.
    EXPECT_FALSE(CStr(4131u).IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiFilter,
    ::testing::Values(
        // A list that rises to its top and falls after it stays whole.
        SFilterCase{{0.05f, 0.1f, 0.2f, 0.15f, 0.1f}, {0.05f, 0.1f, 0.2f, 0.15f, 0.1f}, false},
        // The smallest value is not the first: the walk starts at it.
        SFilterCase{{0.1f, 0.05f, 0.2f}, {0.05f, 0.2f}, true},
        // A dip while rising and a rise while falling are left out.
        SFilterCase{{0.1f, 0.3f, 0.2f, 0.5f, 0.4f, 0.45f, 0.3f}, {0.1f, 0.3f, 0.5f, 0.4f, 0.3f}, true},
        // Ties keep the first index; equal values are not out of order.
        SFilterCase{{0.1f, 0.1f, 0.2f, 0.2f, 0.1f}, {0.1f, 0.1f, 0.2f, 0.2f, 0.1f}, false},
        // The largest before the smallest: the walk never leaves the rise.
        SFilterCase{{0.9f, 0.1f, 0.2f, 0.15f}, {0.1f, 0.2f}, true},
        SFilterCase{{}, {}, false}));

// ---- pressures divided by the saturation pressure ------------------------------------------------------------

TEST(OlderConditions, AbsolutePressuresWithoutMeasuredPoAreDividedByTheEnteredPo)
{
    // Divided by the 760 stored at offset 42 these give 0.1, 0.2 and 0.5. With the caller's 700
    // the first would be about 0.109, so a wrong divisor shows at once.
    const std::vector<float> stored = {76.0f, 152.0f, 380.0f};
    // Kinds 0, 3 and 4 are all handled as absolute pressures; kind 1 in the other tests is the
    // relative one.
    for (int kind : {0, 3, 4}) {
        SImportTarget si;
        Section s(kSiSize);
        s.Floats(87, 89, stored).Float(42, 760.0f);
        CStr message;
        // No measured Po: the caller's Po is not used, even when given.
        si.cond.ImportSIConditions(message, kind, s.View(), 700.0, 0, 0);
        EXPECT_EQ(ConditionTargets(si.cond), Divided(stored, 760.0f)) << kind;
        EXPECT_EQ(si.cond.GetPoAndT().GetPoSelection(), PO_ENTERED);
        EXPECT_EQ(si.cond.GetPoAndT().m_Po.GetValue(), 760.0);

        SImportTarget sk;
        // The SK layout has its pressure count at 88 and the values from 90, one byte later than
        // SI, while the entered Po stays at 42.
        Section k(kSkSize);
        k.Floats(88, 90, stored).Float(42, 760.0f);
        sk.cond.ImportSKConditions(message, kind, k.View(), 0.0);
        EXPECT_EQ(ConditionTargets(sk.cond), Divided(stored, 760.0f)) << kind;
        EXPECT_TRUE(message.IsEmpty()) << message.ToUtf8();
    }
}

TEST(OlderConditions, AMeasuredPoDividesWhenTheCallerHasOne)
{
    const std::vector<float> stored = {70.0f, 140.0f};
    SImportTarget n;
    Section s(kSiSize);
    // The byte at 39 marks the Po as measured. Only with it set does the caller's 700 become the
    // divisor: 70/700 = 0.1 and 140/700 = 0.2.
    s.Floats(87, 89, stored).Float(42, 760.0f).Byte(39, 1);
    CStr message;
    n.cond.ImportSIConditions(message, 3, s.View(), 700.0, 0, 0);
    EXPECT_EQ(ConditionTargets(n.cond), Divided(stored, 700.0f));
    EXPECT_EQ(n.cond.GetPoAndT().GetPoSelection(), PO_INTERVALS);
    // The entered Po is kept beside it.
    EXPECT_EQ(n.cond.GetPoAndT().m_Po.GetValue(), 760.0);

    // Measured, but the caller has no mean: the entered Po again.
    SImportTarget m;
    // A caller's Po of 0 stands for no mean. The division goes back to 760, and the selection
    // becomes entered although the byte at 39 is still set.
    m.cond.ImportSIConditions(message, 3, s.View(), 0.0, 0, 0);
    EXPECT_EQ(ConditionTargets(m.cond), Divided(stored, 760.0f));
    EXPECT_EQ(m.cond.GetPoAndT().GetPoSelection(), PO_ENTERED);
}

TEST(OlderConditions, AbsolutePressuresWithoutAPositivePoMakeNoRows)
{
    const std::vector<float> stored = {76.0f, 152.0f};
    // Zero and negative values are not the only bad divisors: a NaN compares false with
    // everything, so it passes a plain "po <= 0" test, and infinity would turn each pressure into
    // 0.
    for (float po : {0.0f, -760.0f, std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity()}) {
        // The target gets a row before the import, to show that an import without a usable Po
        // empties the table instead of leaving old rows in it.
        SImportTarget n;
        (void)n.cond.GetPressureTable().Append(CPressureData(1.0, 0.5, 0.0, 0.0, 0));
        Section s(kSiSize);
        s.Floats(87, 89, stored).Float(42, po);
        CStr message;
        n.cond.ImportSIConditions(message, 3, s.View(), 0.0, 0, 0);
        EXPECT_EQ(n.cond.GetPressureTable().GetCount(), 0) << po;
        // The message names how many pressures were lost, here 2, and the Po that could not be
        // used.
        const std::string expected = CStr(MakeFormatFromId(CGasAdsAnalysisCond::IDS_OLDER_NO_PO) % WORD(2) %
                                          double(po)).ToUtf8();
        EXPECT_EQ(message.ToUtf8(), expected);
        for (const double v : ConditionTargets(n.cond))
            EXPECT_TRUE(std::isfinite(v));
    }
    // Relative pressures need no Po.
    SImportTarget r;
    // No Po is written at offset 42, so two rows and an empty message show that relative pressures
    // do not ask for one.
    Section s(kSiSize);
    s.Floats(87, 89, {0.1f, 0.2f});
    CStr message;
    r.cond.ImportSIConditions(message, 1, s.View(), 0.0, 0, 0);
    EXPECT_EQ(r.cond.GetPressureTable().GetCount(), 2);
    EXPECT_TRUE(message.IsEmpty());
}

// ---- counts kept within the room of the section ---------------------------------------------------------

TEST(OlderConditions, CountsAreKeptWithinTheRoomOfTheSection)
{
    struct SCount {
        short stored;
        WORD rows;
    };
    // The count is held between 0 and 200: 30000 becomes 200, -5 becomes 0, and 200 and 3 pass
    // unchanged.
    for (const SCount c : {SCount{30000, 200}, SCount{-5, 0}, SCount{200, 200}, SCount{3, 3}}) {
        SImportTarget si;
        Section s(kSiSize);
        // The cast keeps the bits, so -5 is stored as 65531. The import must read it as signed;
        // read as unsigned it would be cut to 200 rows.
        s.Word(87, static_cast<WORD>(c.stored));
        // The values rise steadily so that the SI filter drops none. The 200 floats end at 89 +
        // 800 = 889, just where the report flags of the rows begin, which is why a larger count
        // must not be followed.
        for (std::size_t i = 0; i < 200; ++i)
            s.Float(89 + 4 * i, 0.001f * float(i + 1));
        CStr message;
        si.cond.ImportSIConditions(message, 1, s.View(), 0.0, 0, 0);
        EXPECT_EQ(si.cond.GetPressureTable().GetCount(), c.rows) << c.stored;

        SImportTarget sm;
        Section m(kSmSize);
        // Only the count is written for SM, since just the number of rows is checked.
        m.Word(115, static_cast<WORD>(c.stored));
        sm.cond.ImportSMConditions(message, 1, m.View(), 0.0);
        EXPECT_EQ(sm.cond.GetPressureTable().GetCount(), c.rows) << c.stored;
    }
    // A section cut short reads zeros where its bytes end: 30000 stored
    // pressures in 100 bytes give 200 rows, the ones past the end 0.
    SImportTarget n;
    Section s(100);
    // With the values starting at 90, only the first two fit whole into 100 bytes; the one at 98
    // runs over the end, and row 199 would lie at 886.
    s.Word(88, 30000).Float(90, 0.5f);
    CStr message;
    n.cond.ImportSKConditions(message, 1, s.View(), 0.0);
    ASSERT_EQ(n.cond.GetPressureTable().GetCount(), 200);
    EXPECT_EQ(n.cond.GetPressureTable().GetRow(0).GetValue(1), 0.5);
    EXPECT_EQ(n.cond.GetPressureTable().GetRow(199).GetValue(1), 0.0);
    // An empty section leaves nothing to read at all.
    n.cond.ImportSMConditions(message, 1, COlderRecordView(), 0.0);
    // The same target held 200 rows from the import before, so a count of 0 shows that the table
    // is cleared even when there is nothing to read.
    EXPECT_EQ(n.cond.GetPressureTable().GetCount(), 0);
}

// ---- the fields of each layout ------------------------------------------------------------------------

TEST(OlderConditions, SiSectionFields)
{
    SImportTarget n;
    // Set beforehand so that the check near the end can tell an untouched free space from one the
    // import has written.
    n.cond.GetFreespace().m_bOutgasTest = 0;
    Section s(kSiSize);
    // The description has 25 bytes, 0 to 24, so the text is cut after "lo". The 7 at offset 25
    // must come out as 1, because any nonzero byte counts as true.
    s.Text(0, "Old SI analysis with a long description").Byte(25, 7).Byte(26, 0).Word(27, 45).Word(29, 12)
        .Float(31, 0.25f).Float(35, 2.5f).Word(40, 0xFFF6).Float(42, 755.0f).Float(46, 3.0f);
    // There is one flag byte per row, from 889 on, so these belong to rows 0 and 2. A set bit
    // takes a report off the row: bit 4 is the summary, and bit 0 covers both BET and Langmuir.
    s.Floats(87, 89, {0.1f, 0.2f, 0.3f}).Byte(889, 0x10).Byte(891, 0x01);
    CStr message;
    n.cond.ImportSIConditions(message, 1, s.View(), 0.0, 0, 0);
    const CGasAdsAnalysisCond& c = n.cond;
    EXPECT_EQ(c.GetDescription().ToUtf8(), "Old SI analysis with a lo");
    EXPECT_EQ(c.GetPrep().m_bFastEvacuation, 1);
    EXPECT_EQ(c.GetPrep().m_bTimedStep, 0);
    EXPECT_EQ(c.GetPrep().m_nTimedStepDuration, 45);
    // None of the bytes written above holds this 10.0; the same goes for the 77.15 of the bath
    // below.
    EXPECT_EQ(c.GetPrep().m_dUnrestrictedPressure, 10.0);
    EXPECT_EQ(c.GetEquil().GetRowCount(), 1);
    EXPECT_EQ(c.GetEquil().GetRowInterval(0), 12);
    EXPECT_EQ(c.GetEquil().GetRowPressure(0), 1.0);
    EXPECT_EQ(c.GetPressureOpt().m_bLimitVolumeInc, 0);
    EXPECT_EQ(c.GetPressureOpt().m_dAbsTolerance, 0.25);
    EXPECT_EQ(c.GetPressureOpt().m_dRelTolerance, 2.5);
    EXPECT_EQ(c.GetPressureOpt().m_bLowPressDose, 1);
    EXPECT_EQ(c.GetPressureOpt().m_dLowPressDose, 3.0);
    EXPECT_EQ(c.GetPressureOpt().m_bSecondLowPressDose, 0);
    EXPECT_EQ(c.GetBackf().m_bBackfill, 1);
    EXPECT_EQ(c.GetBackf().m_bTermBackfill, 1);
    EXPECT_EQ(c.GetBackf().m_strBackfillGas.ToUtf8(), "N2");
    EXPECT_EQ(c.GetPoAndT().GetPoSelection(), PO_ENTERED);
    EXPECT_EQ(c.GetPoAndT().m_Po.GetValue(), 755.0);
    // The word 0xFFF6 is read as signed, which makes it -10 and not 65526.
    EXPECT_EQ(c.GetPoAndT().m_PoInterval.GetValue(), -10.0);
    EXPECT_EQ(c.GetPoAndT().GetTemperatureMode(), TEMP_ENTERED);
    EXPECT_DOUBLE_EQ(c.GetPoAndT().m_BathTemp.GetValue(), 77.15);
    EXPECT_EQ(c.GetPressureTable().IsAbsolutePrimary(), 0);
    EXPECT_EQ(ConditionTargets(c), AsDoubles({0.1f, 0.2f, 0.3f}));
    // Report flags of row 0 (summary) and row 2 (BET and Langmuir): the
    // summary is type 0 of the list, BET and Langmuir 1 and 2.
    EXPECT_FALSE(c.GetPressureTable().GetRow(0).IsAssigned(0));
    EXPECT_TRUE(c.GetPressureTable().GetRow(0).IsAssigned(1));
    // Row 1 has no flag byte written, so its reports stay assigned.
    EXPECT_TRUE(c.GetPressureTable().GetRow(1).IsAssigned(0));
    EXPECT_FALSE(c.GetPressureTable().GetRow(2).IsAssigned(1));
    EXPECT_FALSE(c.GetPressureTable().GetRow(2).IsAssigned(2));
    // Not analysis kind 4: the free space keeps its values.
    EXPECT_EQ(c.GetFreespace().m_bOutgasTest, 0);

    // A dose of 0 or below switches the low-pressure dose off and keeps
    // the value.
    s.Float(46, -1.0f);
    // The section is imported again into the same target, and c refers to it, so the 3.0 checked
    // below is left over from the first import.
    n.cond.ImportSIConditions(message, 1, s.View(), 0.0, 0, 0);
    EXPECT_EQ(c.GetPressureOpt().m_bLowPressDose, 0);
    EXPECT_EQ(c.GetPressureOpt().m_dLowPressDose, 3.0);
}

TEST(OlderConditions, SiAnalysisKind4MeasuresTheFreeSpaceAndUsesThePsatTube)
{
    for (int flag : {0, 1}) {
        SImportTarget n;
        // A start value other than 0.25 shows which case writes the time: flag 1 sets 0.25, flag 0
        // leaves the 1.0.
        n.cond.GetFreespace().m_EvacuationTime.SetStoredValue(1.0);
        Section s(kSiSize);
        // The word at 40 serves here as the duration of the outgas test, 30, whereas
        // SiSectionFields finds it as the Po interval.
        s.Word(40, 30).Byte(39, 1).Float(42, 760.0f).Floats(87, 89, {70.0f});
        CStr message;
        n.cond.ImportSIConditions(message, 3, s.View(), 700.0, 4, flag);
        const CGasAdsFreespace& fs = n.cond.GetFreespace();
        EXPECT_EQ(fs.m_bEvacuate, flag);
        EXPECT_EQ(fs.m_EvacuationTime.GetValue(), flag ? 0.25 : 1.0);
        EXPECT_EQ(fs.m_bOutgasTest, 1);
        EXPECT_EQ(fs.m_OutgasDuration.GetValue(), 30.0);
        // The Po is marked as measured and the caller gives 700, which for the other kinds selects
        // intervals. Kind 4 selects the tube instead but still divides by the 700.
        EXPECT_EQ(n.cond.GetPoAndT().GetPoSelection(), PO_PSAT_TUBE);
        EXPECT_EQ(ConditionTargets(n.cond), Divided({70.0f}, 700.0f));
    }
}

TEST(OlderConditions, SkSectionFieldsAndItsFreeSpaceKind)
{
    for (BYTE kind : {0, 1}) {
        SImportTarget n;
        // The three flags start at 1 so that clearing them can be seen. The evacuation flag may
        // fall only with free-space kind 1.
        n.cond.GetFreespace().m_bEvacuate = 1;
        n.cond.GetPressureOpt().m_bLowPressDose = 1;
        n.cond.GetPressureOpt().m_bSecondLowPressDose = 1;
        Section s(kSkSize);
        // The SK flags begin at 890, so 890 and 891 are rows 0 and 1. Bit 1 takes off type 3 and
        // bit 2 takes off type 4, each on its own row only.
        s.Text(0, "SK").Byte(25, 1).Byte(26, 1).Word(27, 9).Word(29, 20).Float(31, 1.0f).Float(35, 3.0f)
            .Word(40, 15).Float(42, 760.0f).Float(46, 5.0f).Byte(62, kind).Floats(88, 90, {0.2f, 0.4f})
            .Byte(890, 0x02).Byte(891, 0x04);
        CStr message;
        n.cond.ImportSKConditions(message, 1, s.View(), 0.0);
        const CGasAdsAnalysisCond& c = n.cond;
        EXPECT_EQ(c.GetDescription().ToUtf8(), "SK");
        EXPECT_EQ(c.GetPrep().m_bFastEvacuation, 1);
        EXPECT_EQ(c.GetPrep().m_bTimedStep, 1);
        EXPECT_EQ(c.GetPrep().m_nTimedStepDuration, 9);
        EXPECT_EQ(c.GetEquil().GetRowInterval(0), 20);
        // Both doses are switched off although the section holds 5.0 at offset 46, where the SI
        // layout keeps its dose.
        EXPECT_EQ(c.GetPressureOpt().m_bLowPressDose, 0);
        EXPECT_EQ(c.GetPressureOpt().m_bSecondLowPressDose, 0);
        EXPECT_EQ(ConditionTargets(c), AsDoubles({0.2f, 0.4f}));
        // Row 0: t-plot (type 3); row 1: BJH adsorption (type 4).
        EXPECT_FALSE(c.GetPressureTable().GetRow(0).IsAssigned(3));
        EXPECT_FALSE(c.GetPressureTable().GetRow(1).IsAssigned(4));
        EXPECT_TRUE(c.GetPressureTable().GetRow(1).IsAssigned(3));
        EXPECT_EQ(c.GetFreespace().m_bEvacuate, kind == 1 ? 0 : 1);
        EXPECT_EQ(c.GetFreespace().m_bOutgasTest, kind == 1 ? 1 : 0);
        // The word at 40 is checked as outgas duration only for kind 1, the case that turns the
        // outgas test on.
        if (kind == 1) {
            EXPECT_EQ(c.GetFreespace().m_OutgasDuration.GetValue(), 15.0);
        }
    }
}

TEST(OlderConditions, SmSectionFields)
{
    SImportTarget n;
    Section s(kSmSize);
    // This layout shares few offsets with SI and SK: the description again fills 25 bytes, but a
    // float evacuation time follows it, and the pressure count sits at 115 with the values from
    // 117.
    s.Text(0, "SM analysis").Float(25, 2.5f).Byte(29, 1).Float(30, 5.0f).Byte(34, 1).Word(35, 60).Word(37, 120)
        .Float(39, 87.3f).Float(44, 0.75f).Byte(48, 0).Word(49, 90).Float(51, 740.0f).Word(55, 8)
        .Float(57, 0.5f).Float(61, 1.5f).Float(65, 0.01f).Float(69, 0.02f).Byte(73, 0).Float(74, 35.5f)
        .Float(78, 0.0f).Float(82, 0.5f).Floats(115, 117, {0.01f, 0.02f}).Byte(917, 0x04).Byte(918, 0x10);
    // The cold free space is stored as 0 in this section, which must not replace the value, so the
    // one from before the import is kept for the comparison.
    const double coldBefore = n.cond.GetFreespace().m_ColdFreeSpace.GetValue();
    CStr message;
    n.cond.ImportSMConditions(message, 1, s.View(), 0.0);
    const CGasAdsAnalysisCond& c = n.cond;
    EXPECT_EQ(c.GetDescription().ToUtf8(), "SM analysis");
    EXPECT_EQ(c.GetPrep().m_dEvacuationTime, 2.5);
    EXPECT_EQ(c.GetPrep().m_bFastEvacuation, 1);
    EXPECT_EQ(c.GetPrep().m_dUnrestrictedPressure, 5.0);
    EXPECT_EQ(c.GetPrep().m_bTimedStep, 1);
    EXPECT_EQ(c.GetPrep().m_nTimedStepDuration, 60);
    EXPECT_EQ(c.GetFreespace().m_bOutgasTest, 1);
    EXPECT_EQ(c.GetFreespace().m_OutgasDuration.GetValue(), 120.0);
    // The stored float widens exactly to double(87.3f); the literal 87.3 would be a slightly
    // different number.
    EXPECT_DOUBLE_EQ(c.GetPoAndT().m_BathTemp.GetValue(), double(87.3f));
    EXPECT_EQ(c.GetPressureOpt().m_dSecondLowPressDose, 0.75);
    // The SM dose of 0.75 goes to the second low-pressure dose, which the bounds 0.01 and 0.02
    // belong to, and the first one is off.
    EXPECT_EQ(c.GetPressureOpt().m_bSecondLowPressDose, 1);
    EXPECT_EQ(c.GetPressureOpt().m_bLowPressDose, 0);
    EXPECT_EQ(c.GetPoAndT().m_PoInterval.GetValue(), 90.0);
    EXPECT_EQ(c.GetPoAndT().m_Po.GetValue(), 740.0);
    EXPECT_EQ(c.GetEquil().GetRowInterval(0), 8);
    EXPECT_EQ(c.GetPressureOpt().m_dAbsTolerance, 0.5);
    EXPECT_EQ(c.GetPressureOpt().m_dRelTolerance, 1.5);
    EXPECT_DOUBLE_EQ(c.GetPressureOpt().m_dSecondLowerBound, double(0.01f));
    EXPECT_DOUBLE_EQ(c.GetPressureOpt().m_dSecondUpperBound, double(0.02f));
    // Kind 0: entered free space; a stored 0 keeps the entered value.
    EXPECT_EQ(c.GetFreespace().m_eType, FREESPACE_ENTERED);
    EXPECT_EQ(c.GetFreespace().m_WarmFreeSpace.GetValue(), 35.5);
    EXPECT_EQ(c.GetFreespace().m_ColdFreeSpace.GetValue(), coldBefore);
    EXPECT_EQ(c.GetFreespace().m_EvacuationTime.GetValue(), 0.5);
    // Micropore flags: row 0 bit 2 Horvath-Kawazoe (type 6), row 1 bit 4
    // MP (type 8).
    EXPECT_FALSE(c.GetPressureTable().GetRow(0).IsAssigned(6));
    // The same bit means different reports in different layouts: 0x04 takes off type 4 in an SK
    // section but type 6 here, so type 4 must still be assigned.
    EXPECT_TRUE(c.GetPressureTable().GetRow(0).IsAssigned(4));
    EXPECT_FALSE(c.GetPressureTable().GetRow(1).IsAssigned(8));
    // Likewise 0x10 takes off the summary, type 0, in an SI section but type 8 here.
    EXPECT_TRUE(c.GetPressureTable().GetRow(1).IsAssigned(0));
}

TEST(OlderConditions, SmWithANonzeroFreeSpaceKindKeepsTheEnteredVolumes)
{
    SImportTarget n;
    n.cond.GetFreespace().m_eType = FREESPACE_ENTERED;
    n.cond.GetFreespace().m_WarmFreeSpace.SetStoredValue(12.0);
    n.cond.GetFreespace().m_ColdFreeSpace.SetStoredValue(34.0);
    Section s(kSmSize);
    // Kind 2 makes the free space measured, so the 99 and 98 stored beside it are passed over and
    // the 12 and 34 from before stay.
    s.Byte(73, 2).Float(74, 99.0f).Float(78, 98.0f);
    CStr message;
    n.cond.ImportSMConditions(message, 1, s.View(), 0.0);
    EXPECT_EQ(n.cond.GetFreespace().m_eType, FREESPACE_MEASURED);
    EXPECT_EQ(n.cond.GetFreespace().m_WarmFreeSpace.GetValue(), 12.0);
    EXPECT_EQ(n.cond.GetFreespace().m_ColdFreeSpace.GetValue(), 34.0);
}

TEST(OlderConditions, OnlyTheNamedFieldsChange)
{
    // Each value set below has no field in the SI section. After an import they must read the
    // same, so a reset of the whole object would fail here.
    SImportTarget n;
    n.cond.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_DOSING);
    n.cond.GetPrep().m_dEvacuationRate = 12.5;
    n.cond.GetEquil().SetHighPressureDelay(321);
    n.cond.GetPoAndT().m_InitialPo.SetStoredValue(701.0);
    // The dose options are compared in their written form, so a change to any member that is
    // written shows without naming it.
    const std::string doseBefore = Written(n.cond.GetDoseOpt());
    Section s(kSiSize);
    CStr message;
    n.cond.ImportSIConditions(message, 1, s.View(), 0.0, 0, 0);
    EXPECT_EQ(n.cond.GetIsoCollectType(), CGasAdsAnalysisCond::COLLECT_BY_DOSING);
    EXPECT_EQ(n.cond.GetPrep().m_dEvacuationRate, 12.5);
    EXPECT_EQ(n.cond.GetEquil().GetHighPressureDelay(), 321);
    EXPECT_EQ(n.cond.GetPoAndT().m_InitialPo.GetValue(), 701.0);
    EXPECT_EQ(Written(n.cond.GetDoseOpt()), doseBefore);
}

// ---- "*.VQT" records ---------------------------------------------------------------------------------

TEST(OlderConditions, VqtRecordResetsAndTakesBothBranches)
{
    SImportTarget n;
    // These two settings differ from what the import should leave, so the checks for a table and
    // an entered Po prove that they were reset.
    n.cond.SetIsoCollectType(CGasAdsAnalysisCond::COLLECT_BY_DOSING);
    n.cond.GetPoAndT().SetPoSelection(PO_INTERVALS);
    Section r(19604);
    // The adsorption count is at 18 and its values start at 22, both from 256 on; 22 + 4 * 1000 =
    // 4022 is where the desorption count follows, so each branch has room for 1000 values. The Po
    // at 8524 is counted from the start of the record.
    r.Float(256, 1.5f).Floats(256 + 18, 256 + 22, {0.1f, 0.5f, 0.9f})
        .Floats(256 + 4022, 256 + 4024, {0.9f, 0.6f, 0.3f}).Word(256 + 8026, 25).Float(8524, 745.0f);
    n.cond.ImportVQTConditions(r.View());
    const CGasAdsAnalysisCond& c = n.cond;
    EXPECT_EQ(c.GetIsoCollectType(), CGasAdsAnalysisCond::COLLECT_BY_TABLE);
    EXPECT_EQ(c.GetPrep().m_dEvacuationTime, 1.5);
    EXPECT_EQ(c.GetEquil().GetRowInterval(0), 25);
    EXPECT_EQ(c.GetFreespace().m_eType, FREESPACE_MEASURED);
    EXPECT_EQ(c.GetPoAndT().GetPoSelection(), PO_ENTERED);
    EXPECT_EQ(c.GetPoAndT().m_Po.GetValue(), 745.0);
    EXPECT_EQ(c.GetPoAndT().GetTemperatureMode(), TEMP_ENTERED);
    EXPECT_DOUBLE_EQ(c.GetPoAndT().m_BathTemp.GetValue(), 77.15);
    EXPECT_EQ(c.GetPressureTable().IsAbsolutePrimary(), 0);
    // The desorption branch's first value is the top of the adsorption.
    EXPECT_EQ(ConditionTargets(c), AsDoubles({0.1f, 0.5f, 0.9f, 0.6f, 0.3f}));
}

TEST(OlderConditions, VqtBranchCounts)
{
    struct SCase {
        short adsorption;
        short desorption;
        WORD rows;
    };
    // Each count is held between 0 and 1000, and one desorption value is dropped as the shared
    // top. So 30000 and 30000 give 1000 + 999 = 1999, and 2 and 1 give 2. No desorption values
    // give 0 rows and not -1, and 0 and 2 still lose one and give 1.
    for (const SCase c : {SCase{2, 1, 2}, SCase{0, 0, 0}, SCase{-1, -7, 0}, SCase{30000, 30000, 1999},
                          SCase{1000, 1000, 1999}, SCase{0, 2, 1}}) {
        SImportTarget n;
        Section r(19604);
        // Only the counts are written. The negative ones go in as their 16-bit patterns and must
        // be read back as signed.
        r.Word(256 + 18, static_cast<WORD>(c.adsorption)).Word(256 + 4022, static_cast<WORD>(c.desorption));
        n.cond.ImportVQTConditions(r.View());
        EXPECT_EQ(n.cond.GetPressureTable().GetCount(), c.rows) << c.adsorption << " " << c.desorption;
    }
    // A record cut short gives zeros past its end.
    SImportTarget n;
    Section r(300);
    // The five values take 278 to 297 and still fit into the 300 bytes. The desorption count at
    // 256 + 4022 = 4278 lies past the end and reads as 0, so that branch adds no rows.
    r.Word(256 + 18, 5);
    n.cond.ImportVQTConditions(r.View());
    EXPECT_EQ(ConditionTargets(n.cond), std::vector<double>(5, 0.0));
}

} // namespace
