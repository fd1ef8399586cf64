/*
 * Exercises the Po-and-temperature part of the collected gas data, together with the reading table
 * it is built on. Readings go in through the setters, a Po option and a temperature mode select
 * the source, and GetPo, GetTemperature and the mean getters derive the answer from readings,
 * linked saturation tables or a fluid model. Options that go through a table or model answer 0
 * until it has been linked, so the tests link first and then ask. Stored records are compared with
 * byte strings assembled by local helpers, which fix the file layout independently of the writing
 * code. The last test writes the Psat gas part into real files and checks the code it lands under.
 */
#include "collecteddata/GasCollPoAndT.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "analysiscond/AnlTestUtil.h"
#include "analysiscond/GasAdsAnalysisCond.h"
#include "gas/FluidPropertyModel.h"
#include "gas/GasTestUtil.h"
#include "storage/SubsetFile.h"

using namespace anltest;

namespace {

// A Po-and-temperature part on an owner with the given capabilities.
struct SPart {
    // Braces list the owner's capabilities: SPart p{1057} has that one, SPart p has none.
    explicit SPart(std::initializer_list<LONG> caps = {}) : owner(caps), part(&owner) {}
    // Must stay declared before part: members are constructed in declaration order and destroyed
    // in reverse, so the part gets the address of a live owner and goes away first.
    TestOwner owner;
    CGasCollPoAndT part;
};

// Builds the expected stored form of a PoTable: a 15-byte header (version 1, row count, three zero
// fields), then 10 bytes per row, the Po as a double followed by its tag as a 16-bit word. Four
// rows thus take 55 bytes. A change in the table's layout has to be mirrored here.
std::string PoTableBytes(const std::vector<std::pair<double, WORD>>& rows)
{
    Bytes b;
    b.U8(1).U16(static_cast<unsigned>(rows.size())).U16(0).F64(0).U16(0);
    for (const auto& r : rows)
        b.F64(r.first).U16(r.second);
    return b.str();
}

// Covers growth by index, the written layout, both means, and reading back both whole and cut
// records.
TEST(PoTable, RecordReadingsAndMeans)
{
    PoTable t;
    // An empty table still writes its header, with a count of 0.
    EXPECT_EQ(Written(t), PoTableBytes({}));
    // Writing row 3 of an empty table grows it to four rows; the skipped rows 0 to 2 are filled
    // with zeros.
    t.SetReading(3, 755.0, 7);
    ASSERT_EQ(t.GetCount(), 4);
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(t.GetAt(i).m_dPo, 0.0);
        EXPECT_EQ(t.GetAt(i).m_nTag, 0);
    }
    t.SetReading(1, 745.0, 2);
    const std::string bytes = Written(t);
    EXPECT_EQ(bytes, PoTableBytes({{0, 0}, {745, 2}, {0, 0}, {755, 7}}));
    EXPECT_EQ(t.GetSize(), bytes.size());
    // The zero rows count in one mean but not in the other: (745 + 755) / 2 = 750, while 1500 / 4
    // = 375.
    EXPECT_EQ(t.GetMeanOfNonzero(), 750.0);
    EXPECT_EQ(t.GetMean(), 375.0);

    PoTable r;
    ASSERT_EQ(ReadFrom(r, bytes), 1u);
    EXPECT_EQ(Written(r), bytes);
    // Resetting drops all rows, and the mean over no nonzero rows is 0 instead of a division by
    // zero.
    r.SetDefaults();
    EXPECT_EQ(r.GetCount(), 0);
    EXPECT_EQ(r.GetMeanOfNonzero(), 0.0);
    // Two bytes less cuts off the tag of the last row; the read reports 0.
    EXPECT_EQ(ReadFrom(r, bytes.substr(0, bytes.size() - 2)), 0u);
}

// Between two rows the Po is linear in the tag, and outside them it is held at the nearest row.
// Tag 12 between 10 and 20 gives 750 + 10 * 2 / 10 = 752; tag 5 gives 750 and the largest WORD
// gives 760.
TEST(PoTable, LookupByTag)
{
    PoTable t;
    // No rows to interpolate between gives 0.
    EXPECT_EQ(t.InterpolatePoByTag(5), 0.0);
    t.SetReading(0, 750.0, 10);
    t.SetReading(1, 760.0, 20);
    const struct {
        WORD tag;
        double po;
    } cases[] = {{0, 750}, {5, 750}, {10, 750}, {12, 752}, {15, 755}, {20, 760}, {25, 760}, {0xFFFF, 760}};
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(t.InterpolatePoByTag(k.tag), k.po) << k.tag;
}

TEST(PoTable, ReportTable)
{
    PoTable t;
    SummaryPage page;
    // An empty table still produces a report table with its title and three columns, but no cells.
    t.BuildReportTable(page.report, page.page, nullptr, true);
    ASSERT_EQ(page.tables().size(), 1u);
    EXPECT_EQ(page.tables()[0]->title, L(8020));
    EXPECT_EQ(page.tables()[0]->nColumns, 3);
    EXPECT_TRUE(page.tables()[0]->cells[0].empty());

    t.SetReading(0, 750.5, 10);
    t.SetReading(1, 760.0, 20);
    // A fresh page, so that index 0 is the table with the readings and not the empty one built
    // above.
    SummaryPage second;
    t.BuildReportTable(second.report, second.page, nullptr, true);
    const auto& table = *second.tables()[0];
    // The columns are the row number counted from 1, the tag, and the Po.
    EXPECT_EQ(table.cells[0], (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(table.cells[1], (std::vector<std::string>{"10", "20"}));
    // The expected text comes from the same pressure type and formatter as the report, so the
    // check does not depend on a fixed number format.
    DPoPress po(750.5);
    EXPECT_EQ(table.cells[2][0], U(NSummary::EditText(po)));
}

// Walks one set of readings through the options that use them, then checks the single-reading
// option and those that have no source here.
TEST(CollPoAndT, PoByOption)
{
    SPart p;
    CGasCollPoAndT& c = p.part;
    c.SetPoReading(0, 750.0, 10);
    c.SetPoReading(1, 760.0, 20);

    // Both the per-point Po and the mean come from the readings: tag 15 lies halfway, giving 755,
    // which is also (750 + 760) / 2.
    c.m_nPoOption = PO_EVERY_POINT;
    EXPECT_EQ(c.GetPo(5), 750.0);
    EXPECT_EQ(c.GetPo(15), 755.0);
    EXPECT_EQ(c.GetPo(20), 760.0);
    EXPECT_EQ(c.GetPo(25), 760.0);
    EXPECT_EQ(c.GetMeanPo(), 755.0);

    // Option 6 passes the readings through the single reading.
    c.m_nPoOption = PO_EVERY_POINT_SHIFTED;
    EXPECT_EQ(c.GetPo(15), 755.0);
    // The shift is a difference, not a ratio: the readings give 750 at tag 10, the single reading
    // says 752, so 2 is added throughout. Tag 15 becomes 755 + 2 = 757, and the mean moves by the
    // same 2.
    c.SetMeasuredPo(752.0, 10);
    EXPECT_EQ(c.GetPo(15), 757.0);
    EXPECT_EQ(c.GetPo(10), 752.0);
    EXPECT_EQ(c.GetMeanPo(), 757.0);

    // A part without readings answers 0 under the every-point option.
    SPart q;
    CGasCollPoAndT& d = q.part;
    d.m_nPoOption = PO_EVERY_POINT;
    EXPECT_EQ(d.GetPo(1), 0.0);
    EXPECT_EQ(d.GetPo(100), 0.0);

    // Option 4: the entered Po until the reading arrives.
    d.m_nPoOption = PO_ONCE;
    d.m_Po.SetStoredValue(745.0);
    EXPECT_EQ(d.GetPo(3), 745.0);
    // Before the reading arrives the mean does not follow the entered Po: GetPo gives 745 while
    // GetMeanPo gives 760. The two agree once the reading is set.
    EXPECT_EQ(d.GetMeanPo(), 760.0);
    EXPECT_FALSE(d.IsPoMeasured());
    d.SetMeasuredPo(741.5, 3);
    EXPECT_EQ(d.GetPo(3), 741.5);
    EXPECT_EQ(d.GetMeanPo(), 741.5);
    // Under this option the single reading is the one Po value, listed with the tag it was taken
    // at.
    EXPECT_EQ(d.GetPoValueCount(), 1);
    EXPECT_EQ(d.GetPoValueTag(0), 3);

    // Unknown options and the tube options without linked tables give 0.
    for (WORD option : {2, 7, 8, 9, 100}) {
        // The entered 745 and the measured 741.5 are still set, so a 0 shows that these options do
        // not fall back on them.
        d.m_nPoOption = option;
        EXPECT_EQ(d.GetPo(3), 0.0) << option;
        EXPECT_EQ(d.GetMeanPo(), 0.0) << option;
    }
}

TEST(CollPoAndT, TemperaturesAndTables)
{
    SPart p;
    CGasCollPoAndT& c = p.part;
    // Here the temperature would come from the Po and the Po from the temperature; with neither
    // known, the answer is 0.
    c.m_eTempMode = TEMP_FROM_PO;
    c.m_nPoOption = PO_FROM_TEMPERATURE;
    EXPECT_EQ(c.GetTemperature(1), 0.0);
    c.m_eTempMode = TEMP_ENTERED;
    c.m_BathTemp.SetStoredValue(87.3);
    EXPECT_EQ(c.GetTemperature(1), 87.3);
    EXPECT_EQ(c.GetAnalysisTemperature(), 87.3);
    // An unknown mode gives 0 even though a bath temperature of 87.3 is stored.
    c.m_eTempMode = 5;
    EXPECT_EQ(c.GetTemperature(1), 0.0);
    EXPECT_EQ(c.GetAnalysisTemperature(), 0.0);

    c.m_AmbientTemp.SetStoredValue(300.0);
    // Without capability 1065 the stored 300 is ignored and a fixed 298 is returned.
    EXPECT_EQ(c.GetAmbientTemperature(), 298.0);
    SPart ambient{1065};
    ambient.part.m_AmbientTemp.SetStoredValue(300.0);
    EXPECT_EQ(ambient.part.GetAmbientTemperature(), 300.0);

    // The Po from the adsorptive's saturation-pressure table, once linked.
    CPSatTable adsorptive;
    CPSatTable psatGas;
    c.m_nPoOption = PO_FROM_TEMPERATURE;
    c.m_eTempMode = TEMP_ENTERED;
    c.m_BathTemp.SetStoredValue(77.35);
    // The bath temperature is known, but without a linked table it cannot be turned into a Po.
    EXPECT_EQ(c.GetPo(0), 0.0);
    c.LinkPsatTables(&adsorptive, &psatGas);
    EXPECT_TRUE(c.AreTablesLinked());
    const double dExpected = adsorptive.GetSaturationPressure(77.35);
    // Guards the next checks: if the table itself answered 0, they would pass without proving that
    // it was used.
    EXPECT_GT(dExpected, 0.0);
    EXPECT_EQ(c.GetPo(0), dExpected);
    EXPECT_EQ(c.GetMeanPo(), dExpected);
}

// Follows the two-step lookup of the tube option, from tube pressure to temperature to the
// adsorptive's Po.
TEST(CollPoAndT, TubeReadingsThroughTheLinkedTables)
{
    SPart p;
    CGasCollPoAndT& c = p.part;
    CPSatTable adsorptive;
    CPSatTable tubeGas;
    // Replaces the table's built-in points with three known ones, each a pressure and its
    // temperature, so the result can be bounded by hand.
    tubeGas.RemoveAll();
    tubeGas.Append(CZVPoint(600.0, 75.0));
    tubeGas.Append(CZVPoint(760.0, 77.35));
    tubeGas.Append(CZVPoint(900.0, 79.0));
    c.LinkPsatTables(&adsorptive, &tubeGas);
    c.m_nPoOption = PO_PSAT_TUBE;
    c.m_eTempMode = TEMP_FROM_PO;
    c.SetPsatGasReading(0, 700.0, 10);
    c.SetPsatGasReading(1, 800.0, 20);

    // Each point: the tube reading at its tag gives a temperature through
    // the tube gas's table, and that temperature the adsorptive's Po.
    const double dTube15 = 750.0;
    const double dT15 = tubeGas.GetSaturationTemperature(dTube15);
    // Only bounds are checked here, so the test does not fix how the table interpolates between
    // its points.
    EXPECT_GT(dT15, 75.0);
    EXPECT_LT(dT15, 79.0);
    EXPECT_EQ(c.GetTemperature(15), dT15);
    EXPECT_EQ(c.GetPo(15), adsorptive.GetSaturationPressure(dT15));
    // The mean: the temperature of the mean reading.
    EXPECT_EQ(c.GetMeanTemperature(), dT15);
    EXPECT_EQ(c.GetAnalysisTemperature(), dT15);
    EXPECT_EQ(c.GetMeanPo(), adsorptive.GetSaturationPressure(dT15));
    // The value list now comes from the tube gas readings, whose second row has tag 20.
    EXPECT_EQ(c.GetPoValueCount(), 2);
    EXPECT_EQ(c.GetPoValueTag(1), 20);

    // Option 8 without capability 1057 reads the same tables.
    c.m_nPoOption = PO_PSAT_TUBE_MODEL;
    EXPECT_EQ(c.GetTemperature(15), dT15);
    // An entered Po turns into a temperature through the adsorptive's table.
    c.m_nPoOption = PO_ENTERED;
    c.m_Po.SetStoredValue(760.0);
    EXPECT_EQ(c.GetTemperature(3), adsorptive.GetSaturationTemperature(760.0));
}

// A small nitrogen model: saturation pressures at three temperatures.
CFluidPropertyModel NitrogenModel()
{
    CFluidPropertyModel model;
    model.m_dTcrit = 126.192;
    model.m_dPcrit = 25522.5;
    model.m_dTtriple = 63.151;
    model.m_dPtriple = 93.963;
    const double pressures[] = {0, 100, 200, 400};
    const double temperatures[] = {70, 77.35, 87.3};
    // Entries pair with the temperatures by index, so 77.35 belongs to 760.1. The tests ask at
    // this grid point, where the model has to return the stored value.
    const double psat[] = {289.3, 760.1, 1823.7};
    const double zeros[] = {0, 0, 0};
    model.m_Pressures.Assign(4, pressures);
    model.m_Temperatures.Assign(3, temperatures);
    model.m_Psat.Assign(3, psat);
    model.m_Psub.Assign(3, zeros);
    model.m_Gamma.Assign(3, zeros);
    model.m_VLiquid.Assign(3, zeros);
    // One row per pressure and one column per temperature; the dimensions have to match the two
    // axes assigned above.
    model.m_Values.Resize(4, 3);
    for (DWORD i = 0; i < 4; ++i)
        for (DWORD j = 0; j < 3; ++j)
            model.m_Values(i, j) = 1.0;
    return model;
}

// With this capability the fluid model takes the place of the linked tables, both for Po from
// temperature and for temperature from Po.
TEST(CollPoAndT, WithCapability1057TheFluidModelAnswers)
{
    SPart p{1057};
    CGasCollPoAndT& c = p.part;
    const CFluidPropertyModel model = NitrogenModel();
    CPSatTable adsorptive;
    c.LinkPsatTables(&adsorptive, &adsorptive);
    c.m_nPoOption = PO_FROM_TEMPERATURE;
    c.m_BathTemp.SetStoredValue(77.35);
    // No model yet: no Po (the tables are not asked).
    EXPECT_EQ(c.GetPo(1), 0.0);
    c.SetFluidPropertyModel(&model);
    double expected = 0.0;
    ASSERT_TRUE(model.SaturationPressureAt(expected, 77.35, false));
    // Ties the model's own answer to the grid value, so the exact comparisons below rest on a
    // known number.
    EXPECT_NEAR(expected, 760.1, 1e-9);
    EXPECT_EQ(c.GetPo(1), expected);
    EXPECT_EQ(c.GetMeanPo(), expected);

    // The reverse direction: the entered 760.1 has to lead back to 77.35, within rounding.
    c.m_nPoOption = PO_ENTERED;
    c.m_eTempMode = TEMP_FROM_PO;
    c.m_Po.SetStoredValue(760.1);
    EXPECT_NEAR(c.GetTemperature(1), 77.35, 1e-9);
    EXPECT_NEAR(c.GetAnalysisTemperature(), 77.35, 1e-9);
}

// Checks which selections report data, first on a new part and then with every kind of reading
// filled.
TEST(CollPoAndT, SelectionsWithData)
{
    SPart p;
    CGasCollPoAndT& c = p.part;
    // Indexed by selection: 2, 3 and 5 report data without any reading having been set.
    const bool none[] = {false, false, true, true, false, true, false, false, false, false, false};
    for (WORD s = 0; s <= 10; ++s)
        EXPECT_EQ(c.HasDataFor(s), none[s]) << s;
    c.SetPsatGasReading(0, 1.0, 1);
    c.SetIntervalReading(0, 1.0, 1);
    c.SetAltReading(0, 1.0, 1);
    c.SetPoReading(0, 1.0, 1);
    c.SetMeasuredPo(1.0, 1);
    for (WORD s = 0; s <= 9; ++s)
        EXPECT_TRUE(c.HasDataFor(s)) << s;
    // Selections past 9 report no data, however much is stored.
    EXPECT_FALSE(c.HasDataFor(10));
    EXPECT_FALSE(c.HasDataFor(0xFFFF));
}

// A version-5 record of the part, or an older one (fields as the version
// stores them).
std::string PartRecord(BYTE v, double bath, WORD option, WORD mode, double ambient = 300.0)
{
    // After the version byte come the entered Po, the measured Po and the bath temperature.
    Bytes b;
    b.U8(v).F64(745.0).F64(741.5).F64(bath);
    // The first table is the interval readings and the third the Psat gas readings; their
    // different row counts, 1 and 2, let the test notice a mix-up.
    b.Raw(PoTableBytes({{750, 1}})).Raw(PoTableBytes({})).Raw(PoTableBytes({{5, 2}, {6, 3}}));
    if (v >= 3)
        b.Raw(PoTableBytes({{760, 4}}));
    // The option is followed by the flag that a Po has been measured; from version 2 on, the tag
    // of that reading comes next.
    b.U16(option).U16(1);
    if (v >= 2)
        b.U16(9);
    b.U16(mode);
    if (v >= 4)
        b.F64(ambient);
    return b.str();
}

// Reads records of versions 5 down to 1 into the same part, so a field that a version lacks shows
// whether it is reset or left alone.
TEST(CollPoAndT, RecordAndOlderVersions)
{
    SPart p;
    CGasCollPoAndT& c = p.part;
    ASSERT_EQ(ReadFrom(c, PartRecord(5, 87.3, 2, 0)), 1u);
    EXPECT_EQ(c.GetPoOption(), 2);   // version 5 keeps option 2
    EXPECT_EQ(c.m_Po.GetValue(), 745.0);
    EXPECT_EQ(c.m_MeasuredPo.GetValue(), 741.5);
    EXPECT_EQ(c.m_nMeasuredPoTag, 9);
    EXPECT_TRUE(c.IsPoMeasured());
    EXPECT_EQ(c.m_IntervalPoTable.GetCount(), 1);
    EXPECT_EQ(c.m_PsatGasTable.GetCount(), 2);
    EXPECT_EQ(c.m_PoTable.GetCount(), 1);
    EXPECT_EQ(c.m_AmbientTemp.GetValue(), 300.0);
    const std::string bytes = Written(c);
    // Writing what was read gives back the identical bytes, and GetSize has to announce that same
    // length.
    EXPECT_EQ(bytes, PartRecord(5, 87.3, 2, 0));
    EXPECT_EQ(c.GetSize(), bytes.size());

    // Version 4: option 2 with mode 0 becomes option 7; mode 1 keeps it.
    ASSERT_EQ(ReadFrom(c, PartRecord(4, 87.3, 2, 0)), 1u);
    EXPECT_EQ(c.GetPoOption(), 7);
    ASSERT_EQ(ReadFrom(c, PartRecord(4, 87.3, 2, 1)), 1u);
    EXPECT_EQ(c.GetPoOption(), 2);
    // Version 3: the ambient temperature takes its default.
    ASSERT_EQ(ReadFrom(c, PartRecord(3, 87.3, 5, 0)), 1u);
    EXPECT_EQ(c.m_AmbientTemp.GetValue(), 295.15);
    EXPECT_EQ(c.m_PoTable.GetCount(), 1);
    // Version 2: no every-point table; the table in memory stays.
    c.SetPoReading(2, 700.0, 30);
    ASSERT_EQ(ReadFrom(c, PartRecord(2, 87.3, 5, 0)), 1u);
    EXPECT_EQ(c.m_PoTable.GetCount(), 3);
    EXPECT_EQ(c.m_nMeasuredPoTag, 9);
    // Version 1: the measured tag reads as 0.
    ASSERT_EQ(ReadFrom(c, PartRecord(1, 87.3, 5, 0)), 1u);
    EXPECT_EQ(c.m_nMeasuredPoTag, 0);
    EXPECT_EQ(c.m_eTempMode, 0);
    // A bath temperature below its lower limit reads as the limit.
    ASSERT_EQ(ReadFrom(c, PartRecord(5, -5.0, 5, 0)), 1u);
    EXPECT_EQ(c.m_BathTemp.GetValue(), 0.0);

    // Damaged: defaults.
    const std::string good = PartRecord(5, 87.3, 5, 0);
    // One byte short damages the last field, yet the whole part goes back to defaults: the Po
    // reads 760, not the record's 745.
    EXPECT_EQ(ReadFrom(c, good.substr(0, good.size() - 1)), 0u);
    EXPECT_EQ(c.m_PoTable.GetCount(), 0);
    EXPECT_EQ(c.m_Po.GetValue(), 760.0);
    std::string newer = good;
    // A version above 5 is refused.
    newer[0] = 6;
    EXPECT_EQ(ReadFrom(c, newer), 0u);
}

// Checks how a part takes over the analysis conditions, and how settings and readings are copied
// separately.
TEST(CollPoAndT, InitFromOptionsAndCopies)
{
    TestOwner owner({1030});
    PoAndTDC options(&owner);
    options.SetPoSelection(PO_PSAT_TUBE);
    options.SetTemperatureMode(TEMP_FROM_PO);
    options.SetPo(748.0);
    options.SetBathTemperature(87.0);
    options.GetPsatGas().SetName(CStr(u"Psat argon"));

    CGasCollPoAndT c(&owner);
    c.SetIntervalReading(0, 751.0, 4);
    c.SetIntervalReading(1, 752.0, 8);
    c.m_AmbientTemp.SetStoredValue(310.0);
    c.InitFromOptions(options);
    EXPECT_EQ(c.GetPoOption(), PO_PSAT_TUBE);
    EXPECT_EQ(c.GetTempMode(), TEMP_FROM_PO);
    EXPECT_EQ(c.m_Po.GetValue(), 748.0);
    EXPECT_EQ(c.m_BathTemp.GetValue(), 87.0);
    // Taking over the options moves the interval readings into the Psat gas table: both rows
    // arrive there and the interval table ends up empty.
    EXPECT_EQ(c.m_IntervalPoTable.GetCount(), 0);
    ASSERT_EQ(c.m_PsatGasTable.GetCount(), 2);
    EXPECT_EQ(c.m_PsatGasTable.GetAt(1).m_dPo, 752.0);
    EXPECT_EQ(c.m_AmbientTemp.GetValue(), 298.0);   // no capability 1065
    EXPECT_EQ(U(c.GetPsatGas().GetName()), "Psat argon");
    EXPECT_EQ(c.GetPsatGas().GetCode(), 337);

    // With capability 1030 option 1 is stored as 0.
    c.SetPoSelection(PO_INTERVALS);
    EXPECT_EQ(c.GetPoOption(), PO_ENTERED);
    SPart plain;
    plain.part.SetPoSelection(PO_INTERVALS);
    EXPECT_EQ(plain.part.GetPoOption(), PO_INTERVALS);

    // Readings and settings copy apart.
    SPart other;
    other.part.CopySettings(c);
    EXPECT_EQ(other.part.GetPoOption(), c.GetPoOption());
    // CopySettings brings the option but no rows; CopyReadings then returns 0 and brings the rows.
    // After both calls the written records are identical.
    EXPECT_EQ(other.part.m_PsatGasTable.GetCount(), 0);
    EXPECT_EQ(other.part.CopyReadings(c), 0);
    EXPECT_EQ(other.part.m_PsatGasTable.GetCount(), 2);
    EXPECT_EQ(Written(other.part), Written(c));
}

TEST(CollPoAndT, EnteredPointsStartFromTheConditionsWithoutReadings)
{
    // Entered points take the conditions' settings; a Po or a temperature
    // the conditions take from readings becomes the entered one.
    const struct {
        // The first two fields are what the conditions select, the next two what the entered
        // points must end up with.
        WORD nMode;
        WORD nOption;
        WORD nEnteredMode;
        WORD nEnteredOption;
        double dPo;       // the Po the entered points use
        double dKelvin;   // their analysis temperature, without a Psat table
    } cases[] = {
        {TEMP_ENTERED, PO_ENTERED, TEMP_ENTERED, PO_ENTERED, 748.0, 87.3},
        {TEMP_FROM_PO, PO_ENTERED, TEMP_FROM_PO, PO_ENTERED, 748.0, 0.0},
        {TEMP_ENTERED, PO_FROM_TEMPERATURE, TEMP_ENTERED, PO_FROM_TEMPERATURE, 0.0, 87.3},
        {TEMP_FROM_PO, PO_FROM_TEMPERATURE, TEMP_ENTERED, PO_FROM_TEMPERATURE, 0.0, 87.3},
        {TEMP_FROM_PO, PO_EVERY_POINT, TEMP_ENTERED, PO_ENTERED, 748.0, 87.3},   // the new-method wizard's
        {TEMP_FROM_PO, PO_PSAT_TUBE, TEMP_ENTERED, PO_ENTERED, 748.0, 87.3},
        {TEMP_ENTERED, PO_INTERVALS, TEMP_ENTERED, PO_ENTERED, 748.0, 87.3},
        {TEMP_ENTERED, PO_SECOND_TABLE, TEMP_ENTERED, PO_ENTERED, 748.0, 87.3},
        {TEMP_ENTERED, PO_ONCE, TEMP_ENTERED, PO_ENTERED, 741.0, 87.3},   // the option-4 initial Po
        {TEMP_ENTERED, PO_EVERY_POINT_SHIFTED, TEMP_ENTERED, PO_ENTERED, 748.0, 87.3},
        {TEMP_FROM_PO, PO_PSAT_TUBE_MODEL, TEMP_ENTERED, PO_ENTERED, 748.0, 87.3},
    };
    for (const auto& k : cases) {
        TestOwner owner;
        PoAndTDC options(&owner);
        options.SetPoSelection(k.nOption);
        options.SetTemperatureMode(k.nMode);
        options.SetPo(748.0);
        // Differs from the 748 set above, so the option-4 case shows which of the two values was
        // taken.
        options.m_InitialPo.SetStoredValue(741.0);
        options.SetBathTemperature(87.3);
        options.GetPsatGas().SetName(CStr(u"Psat argon"));

        CGasCollPoAndT c(&owner);
        // Entered Po and Po from temperature survive as options; the others become entered Po with
        // an entered temperature. When both sides are derived from each other, only the mode
        // changes to entered. No tables are linked, so a value that still has to be derived is 0.
        c.InitForEnteredPoints(options);
        EXPECT_EQ(c.GetTempMode(), k.nEnteredMode) << k.nMode << "/" << k.nOption;
        EXPECT_EQ(c.GetPoOption(), k.nEnteredOption) << k.nMode << "/" << k.nOption;
        EXPECT_DOUBLE_EQ(c.m_BathTemp.GetValue(), 87.3) << k.nMode << "/" << k.nOption;
        EXPECT_DOUBLE_EQ(c.GetMeanPo(), k.dPo) << k.nMode << "/" << k.nOption;
        EXPECT_DOUBLE_EQ(c.GetPo(3), k.dPo) << k.nMode << "/" << k.nOption;
        EXPECT_DOUBLE_EQ(c.GetAnalysisTemperature(), k.dKelvin) << k.nMode << "/" << k.nOption;
        EXPECT_EQ(U(c.GetPsatGas().GetName()), "Psat argon");
        // The conditions themselves are left as they were.
        EXPECT_EQ(options.GetPoSelection(), k.nOption);
        EXPECT_EQ(options.GetTemperatureMode(), k.nMode);
    }
}

// An older record of n bytes with the Po fields at the layout's offsets.
std::vector<unsigned char> OldRecord(std::size_t present, std::size_t count, std::size_t floats, std::size_t words,
                                     bool bPresent, short n, BYTE kind = 0)
{
    // The 0xEE filling makes a read from a wrong offset stand out, where zeros could pass for
    // empty fields.
    std::vector<unsigned char> r(0xC10, 0xEE);
    r[0] = kind;
    r[present] = bPresent ? 1 : 0;
    // The count is stored low byte first; a negative one such as -4 is kept as its 16-bit pattern.
    r[count] = static_cast<unsigned char>(n & 0xFF);
    r[count + 1] = static_cast<unsigned char>((n >> 8) & 0xFF);
    for (int i = 0; i < 20; ++i) {
        // The fraction tells cutting from rounding: 10.7 has to arrive as tag 10, not 11.
        const float tag = 10.7f * static_cast<float>(i + 1);
        std::memcpy(&r[floats + 4 * i], &tag, 4);   // the test machine is little-endian
        const short po = static_cast<short>(740 + i);
        r[words + 2 * i] = static_cast<unsigned char>(po & 0xFF);
        r[words + 2 * i + 1] = static_cast<unsigned char>((po >> 8) & 0xFF);
    }
    return r;
}

// Converts records in three layouts, with counts inside, above and below the valid range, then the
// special cases.
TEST(CollPoAndT, OlderRecordReadings)
{
    struct SCase {
        short n;
        WORD rows;
    };
    // There is room for 20 readings, so a count of 25 is limited to 20 rows, and -4 gives none.
    for (const SCase k : {SCase{3, 3}, SCase{25, 20}, SCase{-4, 0}, SCase{0, 0}}) {
        SCOPED_TRACE(k.n);
        SPart p;
        CGasCollPoAndT& c = p.part;
        // Older contents that the conversion must deal with: the alternative readings and the
        // measured Po are cleared, the Psat gas row stays.
        c.SetAltReading(0, 1.0, 1);
        c.SetPsatGasReading(0, 1.0, 1);
        c.SetMeasuredPo(700.0, 2);
        const auto si = OldRecord(0x2B7, 0xB86, 0xB88, 0xBD8, true, k.n);
        c.ConvertOldReadings(si.data(), si.size(), OLD_RECORD_SI);
        ASSERT_EQ(c.m_IntervalPoTable.GetCount(), k.rows);
        if (k.rows > 0) {
            EXPECT_EQ(c.m_IntervalPoTable.GetAt(0).m_dPo, 740.0);
            EXPECT_EQ(c.m_IntervalPoTable.GetAt(0).m_nTag, 10);
            EXPECT_EQ(c.m_IntervalPoTable.GetAt(k.rows - 1).m_dPo, 740.0 + k.rows - 1);
        }
        EXPECT_EQ(c.m_AltPoTable.GetCount(), 0);
        EXPECT_EQ(c.m_PsatGasTable.GetCount(), 1);
        EXPECT_FALSE(c.IsPoMeasured());

        // In this layout the count, tags and pressures sit 9 bytes earlier than in the one above,
        // and the presence byte is at 0x294.
        const auto sm = OldRecord(0x294, 0xB7D, 0xB7F, 0xBCF, true, k.n);
        c.ConvertOldReadings(sm.data(), sm.size(), OLD_RECORD_SM);
        EXPECT_EQ(c.m_IntervalPoTable.GetCount(), k.rows);

        const auto sk = OldRecord(0x2B6, 0xB86, 0xB88, 0xBD8, true, k.n);
        SPart q;
        // Setting row 4 makes five rows. This conversion replaces them only when the record has
        // readings, so for counts 0 and -4 the five remain.
        q.part.SetIntervalReading(4, 1.0, 1);
        q.part.ConvertOldReadingsOnly(sk.data(), sk.size());
        EXPECT_EQ(q.part.m_IntervalPoTable.GetCount(), k.rows > 0 ? k.rows : 5);
        EXPECT_EQ(q.part.m_PsatGasTable.GetCount(), 0);
    }
    // The older data-source program kept no interval readings.
    SPart p;
    p.part.SetIntervalReading(0, 1.0, 1);
    const auto program = OldRecord(0x2B7, 0xB86, 0xB88, 0xBD8, true, 5, 4);
    p.part.ConvertOldReadings(program.data(), program.size(), OLD_RECORD_SI);
    EXPECT_EQ(p.part.m_IntervalPoTable.GetCount(), 0);
    // Readings absent: the count only.
    const auto absent = OldRecord(0x2B7, 0xB86, 0xB88, 0xBD8, false, 2);
    p.part.ConvertOldReadings(absent.data(), absent.size(), OLD_RECORD_SI);
    ASSERT_EQ(p.part.m_IntervalPoTable.GetCount(), 2);
    EXPECT_EQ(p.part.m_IntervalPoTable.GetAt(1).m_dPo, 0.0);
    // A record too short for the fields carries no readings.
    p.part.ConvertOldReadings(absent.data(), 0xBD8, OLD_RECORD_SI);
    EXPECT_EQ(p.part.m_IntervalPoTable.GetCount(), 0);
    p.part.SetPoReading(0, 1.0, 1);
    p.part.ClearOldReadings();
    EXPECT_EQ(p.part.m_PoTable.GetCount(), 0);
}

// Options 1 and 5 add a table of readings after the settings table; options 0 and 4 give the
// settings table alone.
TEST(CollPoAndT, Summary)
{
    for (WORD option : {0, 1, 5, 4}) {
        SPart p;
        CGasCollPoAndT& c = p.part;
        c.m_nPoOption = option;
        // Both tables get a row under every option, so the second report table depends on the
        // option and not on whether readings exist.
        c.SetPoReading(0, 750.0, 1);
        c.SetIntervalReading(0, 750.0, 1);
        SummaryPage page;
        CReportDataItemBase* pLast = c.BuildSummaryTable(page.report, page.page, nullptr, true);
        const auto& tables = page.tables();
        const bool bReadings = option == 1 || option == 5;
        ASSERT_EQ(tables.size(), bReadings ? 2u : 1u) << option;
        // The returned item is the last one built, so a caller can place the next item after it.
        EXPECT_EQ(tables.back()->pSelf, pLast);
        const auto& rows = tables[0]->rows;
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].second, L(PoOptionTextId(option, false)));
        EXPECT_EQ(rows[2].first, L(24331));
        EXPECT_EQ(rows[3].first, L(7905));
        if (bReadings) {
            EXPECT_EQ(tables[1]->title, L(8020));
        }
    }
}

// ---- the Psat gas part in files ------------------------------------------------------------------

class CollPsatGasFile : public halden::test::gas::CGasFileTest {};

TEST_F(CollPsatGasFile, WrittenUnder320IntoAnAdsorptiveFileAnd337Elsewhere)
{
    namespace gt = halden::test::gas;
    // The same part is written into two kinds of file: x.adp gets it under 320, y.smp under 337.
    for (const char* name : {"x.adp", "y.smp"}) {
        CGasAdsAnalysisCond owner(m_pManager.get(), gt::SpecOf(Path(name)), 4);
        ASSERT_TRUE(owner.IsValid());
        CGasCollPoAndT part(&owner);
        part.GetPsatGas().SetName(CStr(u"Tube gas"));
        CSubsetFile* pFile = owner.GetSubsetFile();
        ASSERT_NE(part.GetPsatGas().WriteParts(pFile), 0);
        const bool bAdsorptive = std::string(name) == "x.adp";
        EXPECT_EQ(pFile->GetCodes().count(320), bAdsorptive ? 1u : 0u) << name;
        EXPECT_EQ(pFile->GetCodes().count(337), bAdsorptive ? 0u : 1u) << name;
        // The part still reports 337 after being written under 320, so the code in the file cannot
        // be taken from GetCode.
        EXPECT_EQ(part.GetPsatGas().GetCode(), 337);
    }
}

} // namespace
