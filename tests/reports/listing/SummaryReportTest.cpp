// The summary report: its record and older records, the item selection,
// the single-point area, total pore volumes and 4V/A widths, the pass/fail
// checks, the page and the settings tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "IsothermPrintTestUtil.h"
#include "SummaryTestUtil.h"
#include "support/SurfaceAreaTestSupport.h"
#include "core/BaseUnits.h"
#include "core/OptionKeys.h"
#include "core/UnitTables.h"
#include "reports/framework/ReportList.h"
#include "reports/framework/SummaryMarkers.h"
#include "reports/listing/SummaryReportType.h"
#include "reports/listing/SummaryValues.h"
#include "reports/mesopore/PoreValues.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/ReportTextData.h"
#include "reports/model/SurfaceArea.h"
#include "reports/surface/BETReportType.h"
#include "reports/mesopore/BJHReportType.h"
#include "reports/micropore/DubininReportType.h"
#include "reports/surface/LangmuirReportType.h"
#include "reports/surface/TPlotReportType.h"

using namespace halden::test;

// Exercises the summary report type from its stored bytes to its printed page. The record tests
// build byte streams by hand or from a fresh type, read them back and compare items, pressures and
// pass/fail checks. The calculation tests feed small isotherms whose answers can be worked out by
// hand, or measured ones with reference values, and read the results back from the type. The page
// tests print into a local model and copy titles, labels and values out of it before it goes. Two
// pieces of state outlive a single test, the legacy summary markers and the option keys, so the
// tests that use them reset them first.
std::unique_ptr<CSummaryReport> halden::test::NewSummaryReport()
{
    return std::make_unique<CSummaryReport>(nullptr, CFileSpec(), 3, *FindReportKind(RC_SUMMARY));
}

namespace {

// Gives the record exactly as Write stores it, so two records can be compared byte for byte. A
// Write that returns 0 marks the test as failed but still hands back what was written.
std::vector<unsigned char> Bytes(CDataContainer& record)
{
    std::ostringstream os;
    EXPECT_NE(record.Write(os), 0);
    const std::string s = os.str();
    return {s.begin(), s.end()};
}

// Writes little-endian fields of an older record.
class CRecordBytes {
public:
    void Byte(unsigned v) { m_s.push_back(static_cast<char>(v)); }
    // Puts the low byte first: 0x0102 becomes 02 01. Bits above the sixteenth are dropped.
    void Word(unsigned v)
    {
        Byte(v & 0xFF);
        Byte((v >> 8) & 0xFF);
    }
    // Copies the eight bytes in the host's own order, so the field is little-endian where the host
    // is, and the value comes back without rounding.
    void Double(double d)
    {
        unsigned char b[8];
        std::memcpy(b, &d, 8);
        for (unsigned char c : b)
            Byte(c);
    }
    void Words(int n, unsigned v)
    {
        for (int i = 0; i < n; ++i)
            Word(v);
    }
    // The caller must keep from + count within the vector, since the index is not checked here.
    void Raw(const std::vector<unsigned char>& bytes, std::size_t from, std::size_t count)
    {
        for (std::size_t i = from; i < from + count; ++i)
            Byte(bytes[i]);
    }
    std::string m_s;
};

// An older summary record: version byte, the base block of a fresh type,
// output word 1, then whatever the caller adds.
CRecordBytes OlderRecord(BYTE version)
{
    auto type = NewSummaryReport();
    const std::vector<unsigned char> current = Bytes(*type);
    // The base block is taken from index 1 for one byte less than the base size. That steps over
    // the version byte of the current record, which the requested version has already replaced.
    const std::size_t base = type->CReportTypeBase::GetSize() - 1;
    CRecordBytes r;
    r.Byte(version);
    r.Raw(current, 1, base);
    // This word lands in m_wOutput. The item words the caller adds must follow in the order of the
    // version being imitated, because the record carries no field names.
    r.Word(1);
    return r;
}

// Hands back the type's own result, where 0 means the record was refused. The stream is local, so
// bytes left over after the last field go unnoticed here.
WORD Read(CSummaryReportType& type, const CRecordBytes& r)
{
    std::istringstream is(r.m_s);
    return type.Read(is);
}

// Copies the values behind the pointers, so a snapshot stays as it was when the type changes
// later. The order is that of GetItemWords, which the selection test relies on when it addresses
// an item by index.
std::vector<WORD> Items(CSummaryReportType& type)
{
    std::vector<WORD> words;
    for (WORD* p : type.GetItemWords())
        words.push_back(*p);
    return words;
}

// The labels and values of a table item.
struct SRows {
    std::vector<CStr> labels;
    std::vector<CStr> values;
};

// Takes column 0 as labels and column 1 as values. A table with fewer than two columns gives two
// empty lists, so callers check the size or use at() before they index.
SRows RowsOf(const CReportTableData& table)
{
    SRows rows;
    if (table.GetInfoCount() >= 2) {
        rows.labels = table.GetInfo(0)->m_pColumn->GetTexts();
        rows.values = table.GetInfo(1)->m_pColumn->GetTexts();
    }
    return rows;
}

// The isotherm editor's live table of the type over the data sets.
SRows LiveTable(CSummaryReportType& type, GADList& sets)
{
    // The model and its page live only in this function, so the rows are returned as copies. The
    // type is not const: its calculated results, such as the volume-found flags, can be read after
    // the table is printed.
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"live"));
    CReportParamTable table(&page, nullptr, CStr(u"t"), 75, 775, model);
    type.PrintSinglePointTable(table, sets);
    return RowsOf(table.GetTableData());
}

} // namespace

// ---- record ------------------------------------------------------------------------------------------

TEST(SummaryRecord, CurrentRecordHasItsSizeAndRoundTripsByteForByte)
{
    auto type = NewSummaryReport();
    // The 100 agrees with 38 words and three doubles, 76 + 24: the 31 words of the version 6
    // layout built further down, the seven words that version lacks, and the three pressures. The
    // four checks add 4 × 55 = 220.
    EXPECT_EQ(type->GetSize(), type->CReportTypeBase::GetSize() + 100 + 4 * 55);
    for (const CSummaryPassFail& record : type->m_PassFail)
        EXPECT_EQ(record.GetSize(), 55u);

    // The pressures are moved away from their defaults of 0.3 and 0.95, so a reader that skipped
    // one of them would leave a value in the fresh copy that the comparisons catch.
    type->m_wLangmuirArea = 0;
    type->m_dSinglePointPressure = 0.0;
    type->m_dAdsTotalVolumePressure = 0.987654321;
    type->m_wDHDesWidth = 0;
    type->m_wDFTDualModel = 0;
    type->m_PassFail[2].m_wEnabled = 1;
    type->m_PassFail[2].m_wKind = 7;
    // The order matters: the kind first, then the reset, then the limit. The reset picks the
    // formatter for the kind and puts the limits back to that class's default, so a limit stored
    // earlier would be lost.
    type->m_PassFail[2].ResetLimitsForKind();
    type->m_PassFail[2].m_LowerLimit.SetStoredValue(0.25);
    type->m_PassFail[2].m_wLowerOn = 1;
    type->m_PassFail[2].m_strLowerNote = CStr(u"Too little");
    const std::vector<unsigned char> first = Bytes(*type);
    // The size is asked for again now that a note is set, so it has to match the bytes written
    // with the text in place and not just those of a record at its defaults.
    EXPECT_EQ(first.size(), type->GetSize());
    EXPECT_EQ(first[0], 9);

    auto copy = NewSummaryReport();
    std::istringstream is(std::string(first.begin(), first.end()));
    ASSERT_NE(copy->Read(is), 0);
    EXPECT_EQ(Items(*copy), Items(*type));
    EXPECT_EQ(copy->m_dSinglePointPressure, 0.0);
    EXPECT_EQ(copy->m_dAdsTotalVolumePressure, 0.987654321);
    EXPECT_EQ(copy->m_PassFail[2].m_LowerLimit.GetValue(), 0.25);
    // The formatter is not a stored value. Reading has to choose it again from the kind, here 7,
    // or the limit would come back with the right number in the wrong unit class.
    EXPECT_EQ(copy->m_PassFail[2].m_LowerLimit.GetFormatter(), &DPoreVolume::Formatter());
    EXPECT_EQ(copy->m_PassFail[2].m_strLowerNote, CStr(u"Too little"));
    // Writing the copy again catches differences in fields that are not compared by name above.
    EXPECT_EQ(Bytes(*copy), first);
    OfferFuzzSeed("summary_record", std::string(first.begin(), first.end()));
    const std::vector<unsigned char> check = Bytes(type->m_PassFail[2]);
    OfferFuzzSeed("summary_passfail", std::string(check.begin(), check.end()));
}

TEST(SummaryRecord, Version2TakesTheSinglePointPressureFromItsSwitch)
{
    // Version 2 has a switch for the single-point area but no pressure for it. On gives 0.0, the
    // automatic setting, and off gives the default of 0.3.
    for (const unsigned on : {1u, 0u}) {
        CRecordBytes r = OlderRecord(2);
        r.Word(on);   // single-point area
        r.Words(6, 1);
        r.Word(1);
        // The two total volume pressures differ, 0.9 and 0.8, so a reader that swapped the
        // branches or missed a word between them would fail.
        r.Double(0.9);
        r.Word(1);
        r.Double(0.8);
        r.Words(6, 1);
        // The nine micropore words follow directly here. Versions 4 and 6 have further words in
        // between, so the same bytes under a later version number would be read into other fields.
        r.Words(9, 1);   // HK to MP
        auto type = NewSummaryReport();
        ASSERT_NE(Read(*type, r), 0);
        EXPECT_EQ(type->m_dSinglePointPressure, on != 0 ? 0.0 : 0.3);
        EXPECT_EQ(type->m_dAdsTotalVolumePressure, 0.9);
        EXPECT_EQ(type->m_dDesTotalVolumePressure, 0.8);
        // Items that version 2 does not hold come out as 0 after the read.
        EXPECT_EQ(type->m_wNanoparticleSize, 0);
        EXPECT_EQ(type->m_wDHAdsArea, 0);
    }
}

TEST(SummaryRecord, Version4GivesDefaultChecksAndReadsTheNineMicroporeWords)
{
    CRecordBytes r = OlderRecord(4);
    r.Word(1);
    r.Words(6, 1);
    r.Word(1);
    r.Double(0.95);
    r.Word(1);
    r.Double(0.95);
    r.Words(6, 1);
    // Zeros are used because Freundlich is on in a fresh type. A 0 after the read can then only
    // have come from the record or from the reader, not from a default left in place.
    r.Words(3, 0);   // Freundlich, Temkin, alpha-s
    r.Words(2, 0);   // DFT
    // HK volume, HK width, DR area, DR volume, DA area, DA volume, MP x3
    for (unsigned w : {0u, 1u, 0u, 1u, 0u, 1u, 0u, 1u, 0u})
        r.Word(w);
    auto type = NewSummaryReport();
    // One check is switched on before the read. Finding it off afterwards shows that a version
    // without checks resets them and does not merely leave them alone.
    type->m_PassFail[0].m_wEnabled = 1;
    ASSERT_NE(Read(*type, r), 0);
    EXPECT_EQ(type->m_wFreundlich, 0);
    EXPECT_EQ(type->m_wDFTSurfaceEnergy, 0);
    EXPECT_EQ(type->m_wHKPoreVolume, 0);
    EXPECT_EQ(type->m_wHKPoreWidth, 1);
    EXPECT_EQ(type->m_wDRArea, 0);
    EXPECT_EQ(type->m_wDRVolume, 1);
    EXPECT_EQ(type->m_wDAArea, 0);
    EXPECT_EQ(type->m_wDAVolume, 1);
    EXPECT_EQ(type->m_wMPArea, 0);
    EXPECT_EQ(type->m_wMPVolume, 1);
    EXPECT_EQ(type->m_wMPHydraulicRadius, 0);
    for (const CSummaryPassFail& record : type->m_PassFail) {
        EXPECT_EQ(record.m_wEnabled, 0);
        EXPECT_EQ(record.m_dAdsPressure, 0.3);
    }
}

TEST(SummaryRecord, Version6EndsWithTheChecksAndLeavesTheLaterWordsOff)
{
    auto source = NewSummaryReport();
    // Check 1 gets a kind and a switch of its own, so the assertions also show that the checks are
    // read into their own places and not shifted by one.
    source->m_PassFail[1].m_wEnabled = 1;
    source->m_PassFail[1].m_wKind = 2;
    CRecordBytes r = OlderRecord(6);
    r.Word(1);
    r.Words(6, 1);
    r.Word(1);
    r.Double(0.95);
    r.Word(1);
    r.Double(0.95);
    r.Words(6, 1);
    r.Words(3, 1);
    r.Words(2, 1);
    r.Word(1);   // nanoparticle size
    r.Words(9, 1);
    // The vector returned by Bytes lives until the end of the whole expression, long enough for
    // the string to copy from it. The length comes from GetSize, which therefore has to agree with
    // what Write produced.
    for (CSummaryPassFail& record : source->m_PassFail)
        r.m_s += std::string(reinterpret_cast<const char*>(Bytes(record).data()), record.GetSize());
    auto type = NewSummaryReport();
    ASSERT_NE(Read(*type, r), 0);
    OfferFuzzSeed("summary_record_v6", r.m_s);
    EXPECT_EQ(type->m_wNanoparticleSize, 1);
    EXPECT_EQ(type->m_PassFail[1].m_wEnabled, 1);
    EXPECT_EQ(type->m_PassFail[1].m_wKind, 2);
    // The later words read as 0 and not as their defaults. This differs from version 1, where
    // m_wDFTDualModel keeps its default of 1.
    for (WORD w : {type->m_wDHAdsArea, type->m_wDHDesArea, type->m_wDHAdsVolume, type->m_wDHDesVolume,
                   type->m_wDHAdsWidth, type->m_wDHDesWidth, type->m_wDFTDualModel})
        EXPECT_EQ(w, 0);
}

TEST(SummaryRecord, Version1TakesTheLegacyMarkersAndKeepsTheOtherDefaults)
{
    // The markers are shared between types and tests, so they are cleared first. Otherwise a
    // source marked elsewhere would switch items on here.
    ResetSummaryMarkers();
    SetSummaryRecordFlag(ESummarySource::BET, true);
    SetSummarySelected(ESummarySource::BET, true);
    // A source counts only when it has both the record flag and the selection. The t-plot gets
    // just the first, so its item must stay off while BET, which has both, comes on.
    SetSummaryRecordFlag(ESummarySource::TPlot, true);   // not selected
    SetSummaryRecordFlag(ESummarySource::DubininRadushkevich, true);
    SetSummarySelected(ESummarySource::DubininRadushkevich, true);
    CRecordBytes r = OlderRecord(1);
    auto type = NewSummaryReport();
    // With the items cleared beforehand, any item found at 1 afterwards was set by the read,
    // either from a marker or from the defaults.
    type->SetAllItems(0);
    ASSERT_NE(Read(*type, r), 0);
    EXPECT_EQ(type->m_wOutput, 1);
    EXPECT_EQ(type->m_wBETArea, 1);
    EXPECT_EQ(type->m_wLangmuirArea, 0);
    EXPECT_EQ(type->m_wTPlotMicroporeArea, 0);
    EXPECT_EQ(type->m_wBJHAdsArea, 0);
    // One marker can stand for several items: the single Dubinin-Radushkevich source switches on
    // both its area and its volume.
    EXPECT_EQ(type->m_wDRArea, 1);
    EXPECT_EQ(type->m_wDRVolume, 1);
    EXPECT_EQ(type->m_wDAArea, 0);
    EXPECT_EQ(type->m_wMPArea, 0);
    // Items outside the legacy table keep their defaults.
    EXPECT_EQ(type->m_wSinglePointArea, 1);
    EXPECT_EQ(type->m_wFreundlich, 1);
    EXPECT_EQ(type->m_wDFTDualModel, 1);

    // The older options' reader applies the markers and leaves them for the
    // summary's own record, read after it.
    ReportList list;
    // Clears the items so that the BET item can only come back on through ApplyLegacySelections.
    // The check after it shows that applying the markers does not use them up.
    type->SetAllItems(0);
    type->ApplyLegacySelections(list);
    EXPECT_EQ(type->m_wBETArea, 1);
    EXPECT_TRUE(IsSummaryOffered(ESummarySource::BET));
    ResetSummaryMarkers();
    // A fresh type has its BET item on. Reading 0 after the markers were reset shows that a
    // version 1 record overwrites the items in the legacy table even when no source is marked.
    auto next = NewSummaryReport();
    ASSERT_NE(Read(*next, OlderRecord(1)), 0);
    EXPECT_EQ(next->m_wBETArea, 0);
    EXPECT_EQ(next->m_wDRArea, 0);
}

TEST(SummaryRecord, DamagedRecordsGiveTheDefaults)
{
    auto type = NewSummaryReport();
    const std::vector<unsigned char> bytes = Bytes(*type);
    // The three cuts leave only the version byte, half of the record, and everything but the last
    // byte. The read must fail in each case, including after most fields have already been taken.
    for (std::size_t cut : {std::size_t{1}, bytes.size() / 2, bytes.size() - 1}) {
        auto other = NewSummaryReport();
        // Clearing the items first makes the result visible: a failed read has to bring the
        // defaults back, and not leave the former state or a half-read one.
        other->SetAllItems(0);
        std::istringstream is(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_EQ(other->Read(is), 0) << cut;
        EXPECT_EQ(other->m_wBETArea, 1) << cut;
    }
    // The current version is 9, so 10 stands for a record from a newer program, which is refused.
    CRecordBytes newer = OlderRecord(10);
    auto other = NewSummaryReport();
    EXPECT_EQ(Read(*other, newer), 0);
}

// ---- selection ---------------------------------------------------------------------------------------

TEST(SummarySelection, SelectItemsForTypeSwitchesOnlyThatTypesItems)
{
    auto type = NewSummaryReport();
    type->SetAllItems(0);
    // The summary's own code stands for no item, so nothing is switched on.
    type->SelectItemsForType(RC_SUMMARY);
    for (WORD w : Items(*type))
        EXPECT_EQ(w, 0);
    type->SelectItemsForType(RC_LANGMUIR);
    // Builds the whole list with only index 2 set, so an item switched on by mistake in another
    // place fails the comparison as well.
    std::vector<WORD> expected(Items(*type).size(), 0);
    expected[2] = 1;   // m_wLangmuirArea
    EXPECT_EQ(Items(*type), expected);
    EXPECT_EQ(type->m_wLangmuirArea, 1);
    // A word of 0x0101 ends up as 1 in each item and is not kept whole, so later comparisons with
    // 1 hold.
    type->SetAllItems(0x0101);
    for (WORD w : Items(*type))
        EXPECT_EQ(w, 1);
}

TEST(SummarySelection, PressureItemsByIndex)
{
    auto type = NewSummaryReport();
    type->m_wAdsTotalVolume = 1;
    type->m_wDesTotalVolume = 0;
    // The two volume words are set to opposite values and then swapped. This shows that index 7
    // reads the adsorption word and index 1 the desorption word, and that neither looks at both.
    EXPECT_TRUE(type->IsPressureItemOn(7));
    type->m_wAdsTotalVolume = 0;
    type->m_wDesTotalVolume = 1;
    EXPECT_FALSE(type->IsPressureItemOn(7));
    EXPECT_TRUE(type->IsPressureItemOn(1));
    // Index 7 answers the on/off question above but has no pressure to set: the call changes none
    // of the three pressures.
    type->SetItemPressure(7, 0.5);
    EXPECT_EQ(type->m_dAdsTotalVolumePressure, 0.95);
    EXPECT_EQ(type->m_dDesTotalVolumePressure, 0.95);
    EXPECT_EQ(type->m_dSinglePointPressure, 0.3);
    type->SetItemPressure(2, 0.2);
    EXPECT_EQ(type->GetItemPressure(2), 0.2);
    EXPECT_EQ(type->GetItemPressure(9), 0.95);
    // Only the low byte counts: 0x0100 is not zero as a word, yet it switches the single-point
    // item off. Index 5 afterwards leaves that item alone.
    type->SetPressureItem(2, 0x0100);
    EXPECT_EQ(type->m_wSinglePointArea, 0);
    type->SetPressureItem(5, 1);
    EXPECT_EQ(type->m_wSinglePointArea, 0);
}

TEST(SummarySelection, DataSetPositionTest)
{
    struct SCase {
        WORD position;
        std::vector<bool> selected;
        WORD head;
        WORD tail;
        bool allowed;
    };
    // A second data set is allowed only when it does not share a head or tail group with the one
    // selected. With four sets and a tail of 2 the tail starts at index 2, so 3 together with 2 is
    // refused and 3 together with 1 is allowed. A set's own selection does not count against it.
    const SCase cases[] = {
        {0, {false, false, false}, 1, 1, true},   // no other entry selected
        {0, {true, false, false}, 1, 1, true},    // only itself
        {0, {false, true, true}, 0, 0, false},    // two others
        {0, {false, true, false, false}, 2, 0, false},   // both in the head
        {0, {false, false, true, false}, 2, 0, true},    // one in the head only
        {3, {false, false, true, false}, 0, 2, false},   // both in the tail
        {3, {false, true, false, false}, 0, 2, true},    // one in the tail only
        {1, {true, false, false}, 0, 0, true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CSummaryReportType::IsDataSetAllowed(c.position, c.selected, c.head, c.tail), c.allowed)
            << c.position << " head " << c.head << " tail " << c.tail;
}

// ---- calculations --------------------------------------------------------------------------------------

TEST(SummaryCalc, SinglePointAreaOfOnePoint)
{
    auto type = NewSummaryReport();
    GAD set(nullptr);
    // The middle point lies exactly at the default pressure of 0.3. The monolayer is 100 × (1 -
    // 0.3) = 70 cm³/g, and 70 × 0.162 × 6.02214129e23 / 2.2414e22 gives 304.680 m²/g.
    for (const auto& [x, q] : std::vector<std::pair<double, double>>{{0.1, 60.0}, {0.3, 100.0}, {0.5, 130.0}})
        set.GetPoints().Append(CPressureData(x * 760.0, x, q, 0.0, 0));
    // The branch count tells which of the appended points belong to adsorption, branch 0. It has
    // to match the number of points appended.
    set.SetBranchCount(0, 3);
    set.SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    set.SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    ASSERT_TRUE(type->CalcSinglePointArea(set));
    EXPECT_NEAR(type->GetSinglePointArea(), 304.680, 5e-4);
    EXPECT_EQ(type->GetSinglePointPressureShown(), 0.3);
}

TEST(SummaryCalc, SinglePointAreaOfTheMeasuredMcm41Isotherm)
{
    // numpy over the file's adsorption branch: nearest point to 0.3 is
    // 0.286422855 with 112.7782824 cm³/g, area 350.27810803 m²/g.
    CIsoSample sample;
    GADList sets;
    sets.Append(McmSet(&sample));
    auto type = NewSummaryReport();
    ASSERT_TRUE(type->CalcSinglePointArea(*sets.GetAt(0)));
    // The calculation uses the point's own pressure: 112.778 × (1 - 0.286423) = 80.476 cm³/g leads
    // to 350.278. Using the setting of 0.3 in its place would give about 343.6, well outside the
    // tolerance.
    EXPECT_NEAR(type->GetSinglePointArea(), 350.27810803, 1e-6);
    // The setting is the pressure printed, not the point's.
    EXPECT_EQ(type->GetSinglePointPressureShown(), 0.3);

    // An automatic setting stays automatic; the pressure of the point
    // chosen is printed.
    type->m_dSinglePointPressure = 0.0;
    ASSERT_TRUE(type->CalcSinglePointArea(*sets.GetAt(0)));
    EXPECT_EQ(type->m_dSinglePointPressure, 0.0);
    EXPECT_NEAR(type->GetSinglePointPressureShown(), 0.286422855, 1e-9);
}

TEST(SummaryCalc, AverageWidthAndNanoparticleSize)
{
    // V = 0.5 cm³/g, A = 500 m²/g: 4V/A = 40 Å. S = 100 m²/g, ρ = 2 g/cm³:
    // 6 / (S ρ) = 300 Å.
    constexpr double kFactor = 0.0015468;
    // Inverts the single-point formula at 0.3, so that the area comes out as 500 and the expected
    // width is a round number.
    const double qArea = 500.0 / (0.7 * 0.162 * 6.02214129e23 / 2.2414e22);
    GADList sets;
    auto* pSet = new GAD(nullptr);
    // Each of the upper quantities is a liquid volume divided by the density factor, so the
    // conversion gives back 0.45, 0.5 and 0.6 cm³/g. The default volume pressure of 0.95 falls on
    // a point.
    for (const auto& [x, q] : std::vector<std::pair<double, double>>{
             {0.1, qArea * 0.5}, {0.3, qArea}, {0.9, 0.45 / kFactor}, {0.95, 0.5 / kFactor}, {0.9999, 0.6 / kFactor}})
        pSet->GetPoints().Append(CPressureData(x * 760.0, x, q, 0.0, 0));
    pSet->SetBranchCount(0, 5);
    pSet->SetProperty(GAD::PROP_SAMPLE_MASS, 1.0);
    pSet->SetProperty(GAD::PROP_CROSS_SECTION, 0.162);
    pSet->SetProperty(GAD::PROP_DENSITY_CONVERSION, kFactor);
    sets.Append(pSet);

    auto type = NewSummaryReport();
    ASSERT_TRUE(type->CalcSinglePointArea(*pSet));
    EXPECT_NEAR(type->GetSinglePointArea(), 500.0, 1e-9);
    // The call succeeds although only adsorption is found. A caller has to ask IsVolumeFound for
    // the branch it wants and cannot rely on the return value alone.
    ASSERT_TRUE(type->CalcSinglePointVolumes(sets, nullptr));
    EXPECT_TRUE(type->IsVolumeFound(0));
    EXPECT_FALSE(type->IsVolumeFound(1));   // no desorption branch
    EXPECT_NEAR(type->GetAdsTotalVolume(), 0.5, 1e-12);
    // With null for the BET and Langmuir types, the single-point area is the one left to use. The
    // width is 4 × 0.5 / 500 × 10⁴ = 40 Å, where 10⁴ turns cm³/m² into ångström.
    ASSERT_TRUE(type->CalcAveragePoreWidths(sets, nullptr, nullptr, nullptr));
    EXPECT_NEAR(type->GetAverageWidth(0), 40.0, 1e-9);
    EXPECT_TRUE(type->IsAverageWidthValid(0));
    EXPECT_FALSE(type->IsAverageWidthValid(1));
    EXPECT_EQ(type->GetAreaSourceName(), CStr(7527u));

    // At 0.9999 the volume is taken and no width.
    type->m_dAdsTotalVolumePressure = 0.9999;
    ASSERT_TRUE(type->CalcSinglePointVolumes(sets, nullptr));
    EXPECT_NEAR(type->GetAdsTotalVolume(), 0.6, 1e-12);
    EXPECT_EQ(type->GetPoreWidthAtVolume(0), 0.0);

    // A pressure beyond the points: the branch is not found and the widths
    // of the next calculation are not valid.
    type->m_dAdsTotalVolumePressure = 0.99999;
    // Now neither branch has a volume at the pressure asked for, and the call fails. The width
    // calculation after it still succeeds, and reports the lack through its validity flag.
    EXPECT_FALSE(type->CalcSinglePointVolumes(sets, nullptr));
    ASSERT_TRUE(type->CalcAveragePoreWidths(sets, nullptr, nullptr, nullptr));
    EXPECT_FALSE(type->IsAverageWidthValid(0));

    EXPECT_NEAR(CSummaryReportType::MakeNanoparticleSize(100.0, 2.0), 300.0, 1e-12);
    // A density of 0 gives a size of 0 and not the result of a division by zero.
    EXPECT_EQ(CSummaryReportType::MakeNanoparticleSize(100.0, 0.0), 0.0);
}

TEST(SummaryCalc, LangmuirAreaServesWhenTheBETResultIsNotValid)
{
    // The prototypes are declared before the sample. Locals are destroyed in reverse order, so the
    // list still exists while the sample goes.
    ReportList prototypes;
    prototypes.SetOwning(1);
    AddReportToList(prototypes, new CBETReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET)));
    AddReportToList(prototypes, new CLangmuir(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR)));
    CIsoSample sample;
    sample.UseReportList(prototypes);
    CReportListBase& list = sample.m_pOptions->GetReportList();
    auto* pBET = dynamic_cast<CReportType*>(list.FindByCode(RC_BET));
    auto* pLangmuir = dynamic_cast<CLangmuir*>(list.FindByCode(RC_LANGMUIR));
    ASSERT_NE(pBET, nullptr);
    ASSERT_NE(pLangmuir, nullptr);

    // A Langmuir isotherm Q = Vm K p / (1 + K p) in mmHg.
    constexpr double kVm = 120.0;
    constexpr double kK = 0.05;
    constexpr double kFactor = 0.0015468;
    std::vector<SIsoRow> rows;
    // The points follow the Langmuir equation exactly, so that fit is sure to give an area. At
    // 0.95 the pressure is 722 mmHg and Q = 120 × 36.1 / 37.1, about 116.77.
    for (double x : {0.02, 0.05, 0.1, 0.2, 0.3, 0.5, 0.8, 0.95}) {
        const double p = x * 760.0;
        rows.push_back({p, x, kVm * kK * p / (1.0 + kK * p)});
    }
    GADList sets;
    sets.Append(IsoSet(&sample, rows, static_cast<WORD>(rows.size())));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, kFactor);
    ASSERT_NE(pLangmuir->Calculate(sets), 0);
    // The area is read before the summary runs, so the expected width rests on the Langmuir type's
    // own calculation.
    const double area = pLangmuir->GetSurfaceArea().GetValue();
    ASSERT_GT(area, 0.0);

    auto type = NewSummaryReport();
    ASSERT_TRUE(type->CalcSinglePointVolumes(sets, sample.m_pOptions.get()));
    ASSERT_TRUE(type->CalcAveragePoreWidths(sets, sample.m_pOptions.get(), pBET, pLangmuir));
    EXPECT_FALSE(type->IsBETResultValid());
    EXPECT_TRUE(type->IsLangmuirResultValid());
    EXPECT_EQ(type->GetAreaSourceName(), CStr(7526u));
    EXPECT_NEAR(type->GetAverageWidth(0), type->GetAdsTotalVolume() * 4.0 / area * 1e4, 1e-9);
}

TEST(SummaryCalc, PoreWidthAtTheVolumePressureComesFromACopyOfTheBJHType)
{
    ReportList prototypes;
    prototypes.SetOwning(1);
    AddReportToList(prototypes, new CBJHAdReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BJH_ADS)));
    CIsoSample sample;
    sample.UseReportList(prototypes);
    GADList sets;
    sets.Append(McmSet(&sample));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    auto* pBJH = dynamic_cast<CBJHBaseReportType*>(sample.m_pOptions->GetReportList().FindByCode(RC_BJH_ADS));
    ASSERT_NE(pBJH, nullptr);
    auto type = NewSummaryReport();
    ASSERT_TRUE(type->CalcSinglePointVolumes(sets, sample.m_pOptions.get()));
    // The expected width comes from a separate clone, so asking for it here does not change the
    // type in the sample, whose error list is examined below.
    auto pCopy = pBJH->Clone(nullptr);
    const double expected =
        dynamic_cast<CBJHBaseReportType&>(*pCopy).PoreDiameterAt(0.95, sets.GetAt(0)->GetAdsorptive());
    // Guards the comparison after it: were both widths 0, they would be equal without showing
    // anything.
    EXPECT_GT(expected, 0.0);
    EXPECT_EQ(type->GetPoreWidthAtVolume(0), expected);
    // Without a pore size type there is no width to give, and the answer is 0.
    EXPECT_EQ(CSummaryReportType::GetPoreWidthAtPressure(nullptr, 0.95, CStr(u"N2")), 0.0);
    EXPECT_TRUE(pBJH->GetErrorList().GetErrors().empty());
    // Beyond the isotherm's last adsorption point the branch is not found;
    // the earlier width stays, flagged by the found flag.
    type->m_dAdsTotalVolumePressure = 0.9999;
    type->CalcSinglePointVolumes(sets, sample.m_pOptions.get());
    EXPECT_FALSE(type->IsVolumeFound(0));
    EXPECT_EQ(type->GetPoreWidthAtVolume(0), expected);
}

TEST(SummaryCalc, LiveTableShowsAMissingDesorptionVolume)
{
    CIsoSample sample;
    GADList sets;
    sets.Append(McmSet(&sample));
    GAD& set = *sets.GetAt(0);
    set.SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    // Setting the count of branch 1 to zero is enough to remove desorption, although the points
    // themselves are not touched.
    set.SetBranchCount(1, 0);   // no desorption points
    auto type = NewSummaryReport();
    const SRows rows = LiveTable(*type, sets);
    // Rows 0 and 5 head the adsorption and desorption groups, so rows 1 and 6 hold the same
    // quantity for the two branches. Rows 10 and 11 are the single-point area and its pressure.
    ASSERT_EQ(rows.values.size(), 12u);
    EXPECT_EQ(rows.labels[0], CStr(7643u));
    EXPECT_NE(rows.values[1], CStr(u"---"));
    EXPECT_EQ(rows.labels[5], CStr(7647u));
    EXPECT_EQ(rows.values[6], CStr(u"---"));
    EXPECT_EQ(rows.values[7], CStr(6072u));
    EXPECT_EQ(rows.values[8], CStr(u"---"));
    EXPECT_EQ(rows.labels[10], CStr(7633u));
    EXPECT_NE(rows.values[10].ToU16String().find(u"350.2781"), std::u16string::npos);
    EXPECT_TRUE(type->IsVolumeFound(0));
    EXPECT_FALSE(type->IsVolumeFound(1));
}

// ---- pass/fail -------------------------------------------------------------------------------------------

namespace {

// An empty optional stands for a value that could not be obtained, which must stay distinct from a
// measured 0. A record can add one row or two, so callers check the number.
SRows Check(const CSummaryPassFail& record, std::optional<double> value)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"check"));
    CReportParamTable table(&page, nullptr, CStr(u"t"), 75, 775, model);
    record.AddCheckRows(table, CStr(u"label"), value);
    return RowsOf(table.GetTableData());
}

// Gives an enabled BET area check with both limits off. The tests switch on the limits they need.
CSummaryPassFail AreaRecord()
{
    CSummaryPassFail record;
    record.m_wEnabled = 1;
    record.m_wKind = CSummaryPassFail::KIND_BET_AREA;
    record.ResetLimitsForKind();
    return record;
}

} // namespace

TEST(SummaryPassFail, Verdicts)
{
    CSummaryPassFail record = AreaRecord();
    // Both limits off.
    SRows rows = Check(record, 150.0);
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.values[0], CStr(7626u));

    // Lower limit on at 100, the upper limit (1 by default) off: passes.
    record.m_wLowerOn = 1;
    record.m_LowerLimit.SetStoredValue(100.0);
    rows = Check(record, 150.0);
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.labels[0], CStr(u"label"));
    EXPECT_EQ(rows.values[0], CStr(7629u));

    // Below: D = L - M' in display units; no note, one row.
    rows = Check(record, 80.0);
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.values[0], FormatToStr(MakeFormatFromId(7627) % CStr(u"100.0000") % CStr(u"20.0000")));
    // With a note, a second row with a blank label.
    record.m_strLowerNote = CStr(u"Regrind");
    rows = Check(record, 80.0);
    ASSERT_EQ(rows.values.size(), 2u);
    EXPECT_EQ(rows.labels[1], CStr(u" "));
    EXPECT_EQ(rows.values[1], CStr(u"Regrind"));

    // Equal at display precision passes.
    rows = Check(record, 99.99996);
    EXPECT_EQ(rows.values[0], CStr(7629u));

    // Above the upper limit.
    record.m_wUpperOn = 1;
    record.m_UpperLimit.SetStoredValue(120.0);
    // Both limits are on now: 150 clears the lower one and exceeds 120 by 30. The lower note is
    // still set, and the single row shows that it is printed only for a failure at the lower
    // limit.
    rows = Check(record, 150.0);
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.values[0], FormatToStr(MakeFormatFromId(7628) % CStr(u"120.0000") % CStr(u"30.0000")));

    // A value that could not be obtained fails as not available, also with
    // only an upper limit (0 would have passed).
    record.m_wLowerOn = 0;
    rows = Check(record, std::nullopt);
    ASSERT_EQ(rows.values.size(), 1u);
    EXPECT_EQ(rows.values[0], CStr(7590u));
}

TEST(SummaryPassFail, KindChoosesLimitClassAndLabel)
{
    CSummaryPassFail record = AreaRecord();
    record.m_LowerLimit.SetStoredValue(100.0);
    record.m_wKind = CSummaryPassFail::KIND_ADS_TOTAL_VOLUME;
    // The change from an area to a volume drops the stored 100, which would have no meaning in the
    // new class, and puts both limits at the default of 1.
    record.ResetLimitsForKind();
    EXPECT_EQ(record.m_LowerLimit.GetFormatter(), &DPoreVolume::Formatter());
    EXPECT_EQ(record.m_UpperLimit.GetFormatter(), &DPoreVolume::Formatter());
    EXPECT_EQ(record.m_LowerLimit.GetValue(), 1.0);
    EXPECT_EQ(record.m_UpperLimit.GetValue(), 1.0);

    CStr category;
    // The two kinds without a normal category differ: 15 gives an empty text and 31 gives dashes.
    // For 31 the limit formatter also falls back to one whose default is 0.
    record.m_wKind = 15;
    EXPECT_TRUE(record.GetCategoryText(category).IsEmpty());
    record.m_wKind = 31;
    EXPECT_EQ(record.GetCategoryText(category), CStr(u"---"));
    EXPECT_EQ(CSummaryPassFail::LimitFormatter(31).GetDefault(), 0.0);
    record.m_wKind = 19;
    EXPECT_EQ(CSummaryPassFail::LimitFormatter(19).GetDisplayFormat().m_nPrecision, 4);
    // The label is the category text followed directly by the item text, with no separator added
    // in between.
    CStr expected(7617u);
    expected.Append(CStr(7570u));
    EXPECT_EQ(record.GetLabel(), expected);
}

TEST(SummaryPassFail, Version1NotesAreNarrowFields)
{
    std::string bytes;
    bytes.push_back(1);
    // The first two words are the enabled switch and the kind. The values fit in one byte, so the
    // high byte is written as 0.
    for (unsigned w : {1u, 2u, 1u, 0u}) {
        bytes.push_back(static_cast<char>(w));
        bytes.push_back(0);
    }
    CRecordBytes r;
    // The doubles are the adsorption and desorption pressures followed by the lower and the upper
    // limit.
    r.Double(0.2);
    r.Double(0.4);
    r.Double(50.0);
    r.Double(60.0);
    bytes += r.m_s;
    // Replacing as many characters as are put in keeps each field at 80 bytes, with zeros after
    // the text. The reader has to stop at the first zero and not take the padding into the note.
    std::string upper(80, '\0');
    std::string lower(80, '\0');
    upper.replace(0, 4, "high");
    lower.replace(0, 3, "low");
    // The upper note comes first, the reverse of the limits, where the lower one is stored first.
    // Different texts make a swap visible.
    bytes += upper + lower;
    OfferFuzzSeed("summary_passfail_v1", bytes);
    CSummaryPassFail record;
    std::istringstream is(bytes);
    ASSERT_NE(record.Read(is), 0);
    EXPECT_EQ(record.m_wKind, 2);
    EXPECT_EQ(record.m_dDesPressure, 0.4);
    EXPECT_EQ(record.m_LowerLimit.GetValue(), 50.0);
    EXPECT_EQ(record.m_UpperLimit.GetValue(), 60.0);
    EXPECT_EQ(record.m_LowerLimit.GetFormatter(), &DSurfaceArea::Formatter());
    EXPECT_EQ(record.m_strUpperNote, CStr(u"high"));
    EXPECT_EQ(record.m_strLowerNote, CStr(u"low"));
}

// ---- page ------------------------------------------------------------------------------------------------

namespace {

struct SPage {
    std::vector<CStr> tables;   // table titles in page order
    std::vector<CStr> texts;    // text captions
    std::vector<SRows> rows;
};

// Fills tables and rows together, so the same index means the same table in both. Index 0 is the
// heading, which makes index 1 the first section when one is printed. Items that are neither
// tables nor texts are passed over.
SPage PrintSummary(CSummaryReportType& type, GADList& sets)
{
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"summary"));
    type.PrintReport(0, model, page, sets, nullptr);
    SPage out;
    for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
        if (auto* pTable = dynamic_cast<CReportTableData*>(page.GetItem(i))) {
            out.tables.push_back(pTable->GetTitle());
            out.rows.push_back(RowsOf(*pTable));
        } else if (auto* pText = dynamic_cast<CReportTextData*>(page.GetItem(i))) {
            out.texts.push_back(pText->GetText());
        }
    }
    return out;
}

// Holds a sample whose options offer BET and Langmuir and nothing else, so other types count as
// lacking. The prototypes are declared ahead of the sample, so the sample is destroyed first.
struct SSampleWithTypes {
    SSampleWithTypes()
    {
        prototypes.SetOwning(1);
        AddReportToList(prototypes, new CBETReportType(nullptr, CFileSpec(), 3, *FindReportKind(RC_BET)));
        AddReportToList(prototypes, new CLangmuir(nullptr, CFileSpec(), 3, *FindReportKind(RC_LANGMUIR)));
        sample.UseReportList(prototypes);
    }
    // Looks the type up in the sample's options and not among the prototypes, so a test sees the
    // same object that the summary print works with.
    CReportType* Type(WORD code)
    {
        return dynamic_cast<CReportType*>(sample.m_pOptions->GetReportList().FindByCode(code));
    }
    ReportList prototypes;
    CIsoSample sample;
};

} // namespace

TEST(SummaryPage, NothingSelected)
{
    SSampleWithTypes s;
    GADList sets;
    sets.Append(McmSet(&s.sample));
    auto type = NewSummaryReport();
    type->SetAllItems(0);
    SPage page = PrintSummary(*type, sets);
    ASSERT_EQ(page.tables.size(), 1u);
    EXPECT_EQ(page.tables[0], CStr(7662u));
    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_EQ(page.texts[0], CStr(7623u));

    // Only a pass/fail check: heading, the check table, the nothing text.
    type->m_PassFail[3] = AreaRecord();
    type->m_PassFail[3].m_wLowerOn = 1;
    type->m_PassFail[3].m_LowerLimit.SetStoredValue(100.0);
    page = PrintSummary(*type, sets);
    ASSERT_EQ(page.tables.size(), 2u);
    EXPECT_EQ(page.tables[1], CStr(7625u));
    ASSERT_EQ(page.rows[1].values.size(), 1u);
    CStr label(7613u);
    label.Append(CStr(7552u));
    EXPECT_EQ(page.rows[1].labels[0], label);
    ASSERT_EQ(page.texts.size(), 1u);
    EXPECT_EQ(page.texts[0], CStr(7623u));
}

TEST(SummaryPage, ErrorReportingIsQuietDuringThePrintAndRestoredAfter)
{
    SSampleWithTypes s;
    // Two points: the BET and Langmuir calculations fail with messages.
    GADList sets;
    sets.Append(IsoSet(&s.sample, {{0.2 * 760.0, 0.2, 10.0}, {0.25 * 760.0, 0.25, 11.0}}, 2));
    CReportType* pBET = s.Type(RC_BET);
    CReportType* pLangmuir = s.Type(RC_LANGMUIR);
    // Runs BET with reporting on, so that there are messages to lose. The copy taken below would
    // not follow a later change to the list.
    pBET->Calculate(sets);
    ASSERT_FALSE(pBET->GetErrorList().GetErrors().empty());
    const std::vector<CStr> betMessages = pBET->GetErrorList().GetErrors();
    // The two types go in with opposite settings, BET reporting and Langmuir not. A print that
    // simply switched reporting on at the end, without restoring the former state, would fail for
    // Langmuir.
    pLangmuir->SetErrorReporting(false);

    auto type = NewSummaryReport();
    // The check on the BET area makes the print need a BET result as well, besides the items that
    // are on by default.
    type->m_PassFail[0] = AreaRecord();
    type->m_PassFail[0].m_wUpperOn = 1;
    type->m_PassFail[0].m_UpperLimit.SetStoredValue(100.0);
    const SPage page = PrintSummary(*type, sets);
    // The quiet calculations neither add to nor empty the messages the BET
    // page shows: those of BET's own calculation.
    EXPECT_EQ(pBET->GetErrorList().GetErrors(), betMessages);
    EXPECT_TRUE(pLangmuir->GetErrorList().GetErrors().empty());
    EXPECT_TRUE(pBET->GetErrorList().IsErrorReporting());
    EXPECT_FALSE(pLangmuir->GetErrorList().IsErrorReporting());
    ASSERT_EQ(page.tables.back(), CStr(7625u));

    // A check of a type the sample lacks fails as not available, also with
    // only an upper limit (a value of 0 would have passed).
    type->m_PassFail[0].m_wKind = CSummaryPassFail::KIND_MP_AREA;
    const SPage missing = PrintSummary(*type, sets);
    ASSERT_EQ(missing.tables.back(), CStr(7625u));
    EXPECT_EQ(missing.rows.back().values.at(0), CStr(7590u));
}

TEST(SummaryPage, MeasuredIsothermSections)
{
    SSampleWithTypes s;
    GADList sets;
    sets.Append(McmSet(&s.sample));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    auto type = NewSummaryReport();
    const SPage page = PrintSummary(*type, sets);
    ASSERT_GE(page.tables.size(), 3u);
    EXPECT_EQ(page.tables[0], CStr(7662u));
    EXPECT_EQ(page.tables[1], CStr(7650u));
    EXPECT_EQ(page.tables[2], CStr(7651u));
    EXPECT_TRUE(page.texts.empty());
    // The single-point row first, with the area of the point nearest 0.3,
    // labelled with the setting (the point's own pressure only in the
    // automatic mode).
    const SRows& area = page.rows[1];
    ASSERT_GE(area.values.size(), 2u);
    EXPECT_NE(area.values[0].ToU16String().find(u"350.2781"), std::u16string::npos);
    // The equals sign before the number and the colon after it are part of the search, so the
    // number must match in full and a longer one with the same start is not accepted.
    EXPECT_NE(area.labels[0].ToU16String().find(u"= 0.300000000:"), std::u16string::npos) << area.labels[0].ToUtf8();
    type->m_dSinglePointPressure = 0.0;
    const SPage automatic = PrintSummary(*type, sets);
    ASSERT_GE(automatic.rows.size(), 2u);
    ASSERT_GE(automatic.rows[1].labels.size(), 1u);
    EXPECT_NE(automatic.rows[1].labels[0].ToU16String().find(u"= 0.286422855:"), std::u16string::npos)
        << automatic.rows[1].labels[0].ToUtf8();
}

// A point measured at the setting's pressure carries its float digits
// (0.3 kept as a float is 0.300000012): the summary and the live table of
// the isotherm editor print the setting, 0.300000000.
TEST(SummaryPage, TheSinglePointPressurePrintedIsTheSetting)
{
    SSampleWithTypes s;
    std::vector<SIsoRow> rows;
    for (double x : {0.1, 0.2, 0.3, 0.4}) {
        // Going through a float gives the stored pressure the rounding of a measured file. The
        // quantity still uses the exact x, so only the pressure is affected.
        const double stored = static_cast<float>(x);
        rows.push_back({stored * 760.0, stored, 100.0 * x / (0.05 + x)});
    }
    // Makes sure the rounding really moved the value. If the stored pressure equalled 0.3, the
    // point's pressure and the setting would print alike and the test would prove nothing.
    ASSERT_NE(rows[2].r, 0.3);
    GADList sets;
    sets.Append(IsoSet(&s.sample, rows, static_cast<WORD>(rows.size())));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    auto type = NewSummaryReport();
    const SPage page = PrintSummary(*type, sets);
    ASSERT_GE(page.rows.size(), 2u);
    ASSERT_GE(page.rows[1].labels.size(), 1u);
    const std::u16string label = page.rows[1].labels[0].ToU16String();
    EXPECT_NE(label.find(u"= 0.300000000:"), std::u16string::npos) << page.rows[1].labels[0].ToUtf8();
    EXPECT_EQ(label.find(u"0.300000012"), std::u16string::npos) << page.rows[1].labels[0].ToUtf8();

    const SRows liveRows = LiveTable(*type, sets);
    ASSERT_EQ(liveRows.values.size(), 12u);
    EXPECT_EQ(liveRows.labels[11], CStr(7645u));
    EXPECT_EQ(liveRows.values[11].ToU16String().find(u"0.300000012"), std::u16string::npos)
        << liveRows.values[11].ToUtf8();
    EXPECT_NE(liveRows.values[11].ToU16String().find(u"0.300000000"), std::u16string::npos)
        << liveRows.values[11].ToUtf8();
}

TEST(SummaryPage, DubininTablesFollowTheTypesOutputWords)
{
    // The micropore isotherm of Takeda 5A, where both Dubinin fits hold.
    ReportList prototypes;
    prototypes.SetOwning(1);
    AddReportToList(prototypes, new CDubinin(nullptr, CFileSpec(), 3, *FindReportKind(RC_DUBININ)));
    CIsoSample sample;
    sample.UseReportList(prototypes);
    GADList sets;
    sets.Append(NewMeasuredSet("Takeda 5A N2 77K.json", false, &sample));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    sets.GetAt(0)->SetProperty(GAD::PROP_ANALYSIS_TEMPERATURE, 77.35);
    auto* pDubinin = dynamic_cast<CDubininReportType*>(sample.m_pOptions->GetReportList().FindByCode(RC_DUBININ));
    ASSERT_NE(pDubinin, nullptr);
    auto type = NewSummaryReport();
    type->SetAllItems(0);
    // Both Dubinin items of the summary stay on throughout, so a table that disappears below can
    // only have been removed by the type's own output word.
    type->m_wDRArea = 1;
    type->m_wDAArea = 1;
    auto has = [](const SPage& page, UINT id) {
        return std::find(page.tables.begin(), page.tables.end(), CStr(id)) != page.tables.end();
    };
    pDubinin->OutputWord(0) = 1;
    pDubinin->OutputWord(1) = 1;
    SPage page = PrintSummary(*type, sets);
    ASSERT_TRUE(has(page, 7660));
    EXPECT_TRUE(has(page, 7657));
    // Clearing word 1 removes one table, while the other stays because word 0 is still set. The
    // summary prints a Dubinin table only where its own item and the type's output word agree.
    pDubinin->OutputWord(1) = 0;
    page = PrintSummary(*type, sets);
    EXPECT_TRUE(has(page, 7660));
    EXPECT_FALSE(has(page, 7657));
}

TEST(SummaryPage, NegativeTPlotMicroporeAreaGivesNoRow)
{
    // The t-plot of the mesoporous MCM-41 over its upper thickness range has
    // a negative intercept: the micropore area is below 0.
    ReportList prototypes;
    prototypes.SetOwning(1);
    AddReportToList(prototypes, new TPlot(nullptr, CFileSpec(), 3, *FindReportKind(RC_TPLOT)));
    CIsoSample sample;
    sample.UseReportList(prototypes);
    GADList sets;
    sets.Append(McmSet(&sample));
    sets.GetAt(0)->SetProperty(GAD::PROP_DENSITY_CONVERSION, 0.0015468);
    auto* pTPlot = dynamic_cast<CTPlotReportType*>(sample.m_pOptions->GetReportList().FindByCode(RC_TPLOT));
    ASSERT_NE(pTPlot, nullptr);
    // The type is calculated directly first, to learn the sign of the micropore area. The row
    // expected on the page is then derived from that result.
    ASSERT_NE(pTPlot->Calculate(sets), 0);
    const double micro = pTPlot->GetResult(0).dMicroArea;
    EXPECT_LT(micro, 0.0);
    auto type = NewSummaryReport();
    type->SetAllItems(0);
    type->m_wTPlotMicroporeArea = 1;
    type->m_wTPlotExternalArea = 1;
    const SPage page = PrintSummary(*type, sets);
    ASSERT_GE(page.tables.size(), 2u);
    ASSERT_EQ(page.tables[1], CStr(7650u));
    const std::vector<CStr>& labels = page.rows[1].labels;
    const bool bRow = std::find(labels.begin(), labels.end(), CStr(7503u)) != labels.end();
    EXPECT_EQ(bRow, micro >= 0.0) << micro;
    // The external area row has to be there. Its presence shows that the t-plot gave a result and
    // that only the negative row was left out, not the whole section.
    EXPECT_NE(std::find(labels.begin(), labels.end(), CStr(7504u)), labels.end());
}

// ---- settings tables ---------------------------------------------------------------------------------------

TEST(SummarySettings, TablesFollowTheOptionKeys)
{
    auto type = NewSummaryReport();
    // A value other than the default of 0.95 shows that the settings table prints the type's own
    // pressure.
    type->m_dAdsTotalVolumePressure = 0.5;
    auto titles = [&] {
        CReportModel model;
        CReportTypeData& page = model.AddPage(CStr(u"options"));
        type->PrintOptions(page, model, nullptr, true);
        std::vector<CStr> out;
        for (std::size_t i = 0; i < page.GetItemCount(); ++i) {
            auto* pTable = dynamic_cast<CReportTableData*>(page.GetItem(i));
            if (pTable == nullptr)
                continue;
            out.push_back(pTable->GetTitle());
            if (pTable->GetTitle() == CStr(7544u)) {
                const SRows rows = RowsOf(*pTable);
                // Reads the pressure row with at(), so a table that came out too short throws and
                // is not read past its end. The expected text is 0.500000000 followed by the unit
                // label.
                EXPECT_EQ(rows.values.at(1),
                          FormatToStr(MakeFormat(CStr(u"%.9f %s")) % 0.5 %
                                      CBaseUnits::Instance().GetUnitLabel(
                                          CUnitList(GasRelativePressure_T::Instance()), 1)));
            }
        }
        return out;
    };
    // The option keys are shared with the rest of the program, so both are cleared before the
    // plain list of five tables is checked.
    ClearOptionKey(1);
    ClearOptionKey(8);
    EXPECT_EQ(titles(), (std::vector<CStr>{CStr(7543u), CStr(7544u), CStr(7545u), CStr(7546u), CStr(7625u)}));
    // Key 1 adds a single table just ahead of the pass/fail table, which stays last.
    SetOptionKey(1);
    EXPECT_EQ(titles(),
              (std::vector<CStr>{CStr(7543u), CStr(7544u), CStr(7545u), CStr(7546u), CStr(7550u), CStr(7625u)}));
    // Key 1 is taken away before key 8 is set, so the three extra tables of the next list belong
    // to key 8 alone.
    ClearOptionKey(1);
    SetOptionKey(8);
    EXPECT_EQ(titles(), (std::vector<CStr>{CStr(7543u), CStr(7544u), CStr(7545u), CStr(7546u), CStr(7549u),
                                           CStr(7547u), CStr(7648u), CStr(7625u)}));
    // Leaves the key off again, so tests that run later in the same process do not get the extra
    // tables.
    ClearOptionKey(8);
}
