// Quantity types, unit tables, active units with their follower chains,
// compound units and their labels, observers, and the active units kept as
// unit texts in the settings.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "CoreTextUtil.h"
#include "core/BaseUnits.h"
#include "core/FileSpec.h"
#include "core/SettingsFile.h"
#include "core/UnitList.h"
#include "core/UnitTables.h"
#include "core/UnitsControlTable.h"
#include "support/TestSupport.h"

namespace {

// An unknown unit leaves the string passed to GetUnitText untouched, and `text` starts empty here,
// so this helper returns "" both for an unknown unit and for a known one without text. Tests that
// must tell the two apart call GetUnitText themselves with a prefilled string.
std::string UnitText(const CUnitsType& type, short nUnit, int nVariant)
{
    CStr text;
    type.GetUnitText(text, nUnit, nVariant);
    return coretest::Utf8(text);
}

// The result depends on the units active at the moment of the call, so a SetActiveUnit earlier in
// a test changes what the same list yields.
std::string Label(const CUnitList& units, int nVariant)
{
    return coretest::Utf8(CBaseUnits::Instance().GetUnitLabel(units, nVariant));
}

// Gives UNIT_NONE for a type that has no row in the active table, such as the fixed Weight_T.
short Active(const CUnitsType& type)
{
    return CBaseUnits::Instance().GetActiveUnit(type);
}

// Every test starts and ends with the units of a fresh start.
class UnitsTest : public ::testing::Test {
protected:
    // CBaseUnits is one shared instance, so a unit set by one test would otherwise still be active
    // in the next one.
    void SetUp() override { CBaseUnits::Instance().ResetToDefaults(); }
    void TearDown() override { CBaseUnits::Instance().ResetToDefaults(); }
};

// Records what it is told, into a log shared by several observers.
class RecordingObserver : public CBaseUnitsNotify {
public:
    // The log is held by reference and must outlive the observer. Tests make no registration call:
    // constructing the object is enough to be told of changes, and destroying it ends that.
    RecordingObserver(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void OnUnitChanged(CUnitsType type, short nUnit) override
    {
        // An entry reads name:type id=unit, for example "new:128=32" when the gas pressure (128)
        // changes to unit 32.
        m_log.push_back(m_name + ":" + std::to_string(type.GetTypeId()) + "=" + std::to_string(nUnit));
    }
    void OnUnitsApplied() override { m_log.push_back(m_name + ":applied"); }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

// The eight followers of the gas pressure.
std::vector<const CUnitsType*> GasPressureFollowers()
{
    return {&GasVacLevel_T::Instance(),   &GasPressureRate_T::Instance(),
            &GasPressureRateMin_T::Instance(), &GasOutgasRate_T::Instance(),
            &GasLogPressure_T::Instance(), &GasLnPressure_T::Instance(),
            &GasSqrtPressure_T::Instance(), &GasPressureInv_T::Instance()};
}

// ---- registration ---------------------------------------------------------------

TEST_F(UnitsTest, EveryTypeRegistersOnceInTheOrderOfItsId)
{
    // The checks together pin the whole id range: 100 to 176 are 77 numbers, less the four unused
    // ones below leaves 73. As the ids are also distinct and in range, each remaining number is
    // taken by exactly one type.
    const std::vector<const CUnitsType*>& types = GetAllUnitsTypes();
    ASSERT_EQ(types.size(), 73u);
    std::set<short> ids;
    // One below the lowest id, so that the first type passes the strictly rising check too.
    short previous = 99;
    for (const CUnitsType* pType : types) {
        const short id = pType->GetTypeId();
        EXPECT_GT(id, previous);
        EXPECT_GE(id, 100);
        EXPECT_LE(id, 176);
        EXPECT_TRUE(ids.insert(id).second);
        previous = id;
    }
    for (short unused : {153, 160, 167, 173})
        EXPECT_EQ(ids.count(unused), 0u);
    EXPECT_EQ(InvalidUnits_T::Instance().GetTypeId(), 100);
    EXPECT_EQ(InvalidUnits_T::Instance().GetIndex(), 0);
    ASSERT_NE(CUnitsControlTable::Get(), nullptr);
    EXPECT_GE(CUnitsControlTable::Get()->GetCount(), 73);
}

TEST_F(UnitsTest, ASecondRegistrationOfAnIdKeepsTheFirstEntry)
{
    static const SUnitEntry otherTable[] = {{99, 3204, 3204, 5.0, 0.0}, kUnitTableEnd};
    const WORD before = CUnitsControlTable::Get()->GetCount();
    // 114 is the id of Pressure_T. The table, key and flags given here are dropped, and the new
    // object is just another handle to the entry that is already registered.
    const CUnitsType again(114, otherTable, u"Other", 0, 1);
    EXPECT_EQ(again.GetIndex(), Pressure_T::Instance().GetIndex());
    EXPECT_TRUE(again.IsSameType(Pressure_T::Instance()));
    EXPECT_EQ(CUnitsControlTable::Get()->GetCount(), before);
    EXPECT_EQ(again.GetUnits(), Pressure_T::Instance().GetUnits());
    EXPECT_EQ(coretest::Utf8(again.GetKey()), "Pressure");
    EXPECT_FALSE(again.IsFixed());
    // Unit 17 is absent from otherTable, where it would give the factor 1.0 of an unknown unit.
    // Getting the bar factor shows that conversions go through the first table.
    EXPECT_DOUBLE_EQ(again.GetFactor(17), 0.06894733260751225);
}

TEST_F(UnitsTest, HandlesAreCountedAndCompareByTypeId)
{
    // The type instances and the rows of the active table hold handles of their own, so the count
    // is compared with its value at the start instead of with zero.
    const WORD before = CUnitsType::GetHandleCount();
    {
        CUnitsType copy(Pressure_T::Instance());
        EXPECT_EQ(CUnitsType::GetHandleCount(), before + 1);
        // Both handles exist already, so nothing is added to the count. From here on `copy` stands
        // for the gas pressure, and its former type is forgotten.
        copy = GasPressure_T::Instance();   // assignment copies the index only
        EXPECT_EQ(CUnitsType::GetHandleCount(), before + 1);
        EXPECT_TRUE(copy.IsSameType(GasPressure_T::Instance()));
        EXPECT_FALSE(copy.IsSameType(Pressure_T::Instance()));
    }
    EXPECT_EQ(CUnitsType::GetHandleCount(), before);
}

TEST_F(UnitsTest, FlagsOfTheTypes)
{
    EXPECT_TRUE(InvalidUnits_T::Instance().IsFixed());
    EXPECT_FALSE(InvalidUnits_T::Instance().IsInLabel());
    EXPECT_TRUE(Weight_T::Instance().IsFixed());
    // Being fixed and being left out of labels are separate flags: CircleArea_T has a selectable
    // unit in the active table, yet adds nothing to compound labels.
    EXPECT_FALSE(CircleArea_T::Instance().IsInLabel());
    EXPECT_FALSE(GasPressureSym_T::Instance().IsInLabel());
    EXPECT_TRUE(GasPressure_T::Instance().IsInLabel());
    EXPECT_FALSE(GasPressure_T::Instance().IsFixed());
    EXPECT_EQ(coretest::Utf8(GasPressureRate_T::Instance().GetKey()), "GasPressureRate");
    // Two types share this key on purpose of the table, so in the settings they compete for one
    // line; TheSharedRateKeyKeepsTheLastWrittenText shows the result. An empty key, as below,
    // means that the type is not stored at all.
    EXPECT_EQ(coretest::Utf8(GasPressureRateMin_T::Instance().GetKey()), "GasPressureRate");
    EXPECT_TRUE(GasLogPressure_T::Instance().GetKey().IsEmpty());
}

// ---- unit tables ----------------------------------------------------------------

TEST_F(UnitsTest, EveryTableEndsAndItsStoredTextsAreUniqueAndNamed)
{
    for (const CUnitsType* pType : GetAllUnitsTypes()) {
        SCOPED_TRACE(pType->GetTypeId());
        const SUnitEntry* pRow = pType->GetUnits();
        std::set<std::string> texts;
        std::set<short> units;
        int rows = 0;
        // The limit of ten rows stops the walk in a table whose end row is missing; the ASSERT
        // after the loop then reports it. A table with exactly ten rows and an end row still
        // passes.
        for (; pRow->nUnitId != UNIT_END && rows < 10; ++pRow, ++rows) {
            EXPECT_TRUE(units.insert(pRow->nUnitId).second);
            // A factor of zero would turn every stored value into the same shown value, and
            // FromDisplay could not bring it back.
            EXPECT_NE(pRow->dFactor, 0.0);
            // Uniqueness matters only where a text has to lead back to its unit when settings are
            // read. Fixed types have no unit to choose, and rows without a text cannot be looked
            // up by one.
            if (pType->IsFixed() || pRow->nTextId0 == UNIT_TEXT_NONE)
                continue;
            const std::string text = coretest::Utf8(CStr(static_cast<UINT>(pRow->nTextId0)));
            EXPECT_FALSE(text.empty());
            EXPECT_TRUE(texts.insert(text).second) << "variant-0 text used twice: " << text;
        }
        ASSERT_EQ(pRow->nUnitId, UNIT_END);
        EXPECT_EQ(pRow->nTextId0, UNIT_TEXT_NONE);
        // Factor 1 and offset 0 are also what an unknown unit converts with, so a value passes
        // through unchanged; see UnknownUnitConvertsNothingAndHasNoText.
        EXPECT_DOUBLE_EQ(pRow->dFactor, 1.0);
        EXPECT_DOUBLE_EQ(pRow->dOffset, 0.0);
        EXPECT_GE(rows, 1);
        // A stored type keeps its values in a unit of factor 1 without offset,
        // except the temperatures stored in the other scale.
        bool hasIdentity = false;
        for (const SUnitEntry* p = pType->GetUnits(); p->nUnitId != UNIT_END; ++p)
            hasIdentity = hasIdentity || (p->dFactor == 1.0 && p->dOffset == 0.0);
        EXPECT_TRUE(hasIdentity);
    }
}

TEST_F(UnitsTest, PressureInPsiShowsInBarAndConvertsBack)
{
    const Pressure_T& type = Pressure_T::Instance();
    // Stored values are psi, and unit 17 is bar: 14.5 * 0.068947 = 0.99974. The way back is
    // compared with a tolerance because the round trip may lose the last bits.
    const double shown = type.ToDisplay(14.5, 17);
    EXPECT_NEAR(shown, 0.99974, 5e-6);
    EXPECT_DOUBLE_EQ(shown, 14.5 * 0.06894733260751225);
    EXPECT_NEAR(type.FromDisplay(shown, 17), 14.5, 1e-12);
    EXPECT_EQ(UnitText(type, 17, 0), "bar");
    EXPECT_EQ(UnitText(type, 12, 1), "psi");
}

TEST_F(UnitsTest, TemperaturesWithOffsets)
{
    // AbsTemp_T stores kelvin, so showing °C (53) subtracts: 77.35 - 273.15 = -195.8.
    // AbsTempInternalC_T stores °C, so there it is kelvin (54) that needs an offset, with the
    // opposite sign.
    EXPECT_NEAR(AbsTemp_T::Instance().ToDisplay(77.35, 53), -195.8, 1e-9);
    EXPECT_NEAR(AbsTemp_T::Instance().FromDisplay(-195.8, 53), 77.35, 1e-9);
    EXPECT_NEAR(AbsTempInternalC_T::Instance().ToDisplay(-195.8, 54), 77.35, 1e-9);
    EXPECT_NEAR(AbsTempInternalC_T::Instance().FromDisplay(77.35, 54), -195.8, 1e-9);
    EXPECT_DOUBLE_EQ(AbsAnlTemp_T::Instance().ToDisplay(77.35, 56), 77.35 - 273.15);
    EXPECT_EQ(UnitText(AbsTemp_T::Instance(), 53, 1), "°C");
    EXPECT_EQ(UnitText(AbsTemp_T::Instance(), 54, 1), "K");
}

TEST_F(UnitsTest, LogarithmAndRootTablesDeriveFromTheirMaster)
{
    // Converting a pressure p by a factor f turns log(p) into log(p * f) = log(p) + log(f), so the
    // master's factor becomes an offset here: log10(0.1333224) = -0.875097 for kPa. For a root it
    // stays a factor, sqrt(f), as sqrt(p * f) = sqrt(p) * sqrt(f): 4.0 in bar gives 4.0 * 0.036513
    // = 0.14605.
    const double stored = 2.5;
    EXPECT_NEAR(GasLogPressure_T::Instance().ToDisplay(stored, 32) - stored, -0.875097, 1e-6);
    EXPECT_DOUBLE_EQ(GasLogPressure_T::Instance().ToDisplay(stored, 32), stored + std::log10(0.1333224));
    EXPECT_DOUBLE_EQ(GasLogPressure_T::Instance().ToDisplay(stored, 34), stored);
    // The natural logarithm needs the offset in its own base, ln(f) instead of log10(f).
    EXPECT_DOUBLE_EQ(GasLnPressure_T::Instance().ToDisplay(stored, 33), stored + std::log(1.333224));
    EXPECT_DOUBLE_EQ(GasSqrtPressure_T::Instance().ToDisplay(4.0, 36), 4.0 * std::sqrt(0.00133322));
    EXPECT_DOUBLE_EQ(GasSqrtPressure_T::Instance().GetFactor(34), 1.0);
    EXPECT_EQ(UnitText(GasSqrtPressure_T::Instance(), 34, 1), "√mmHg");
    EXPECT_DOUBLE_EQ(GasLogAmountAdsorbed_T::Instance().ToDisplay(1.0, 26),
                     1.0 + std::log10(0.04461477373617499));
    EXPECT_DOUBLE_EQ(GasLogAmountAdsorbed_T::Instance().ToDisplay(1.0, 27), 1.0);
    // The logarithm types have no text of their own.
    CStr text(u"unchanged");
    // These units are known but have no text, so the call empties the string. An unknown unit
    // would have left "unchanged" in place.
    GasLogPressure_T::Instance().GetUnitText(text, 32, 1);
    EXPECT_TRUE(text.IsEmpty());
    // Every unit of the gas pressure is offered by each of its followers'
    // computed tables.
    for (short unit = 32; unit <= 37; ++unit) {
        // The prefilled "x" survives only if the unit is missing from the computed table; a known
        // unit overwrites it, even with an empty text.
        CStr probe(u"x");
        GasSqrtPressure_T::Instance().GetUnitText(probe, unit, 0);
        EXPECT_NE(coretest::Utf8(probe), "x") << unit;
    }
}

TEST_F(UnitsTest, BarFactorOfTheGasPressureTypesIsOneMmHgInBar)
{
    // 1 mmHg = 133.322 Pa = 0.00133322 bar.
    EXPECT_DOUBLE_EQ(GasPressure_T::Instance().GetFactor(36), 0.00133322);
    EXPECT_DOUBLE_EQ(GasPressureRate_T::Instance().GetFactor(36), 0.00133322);
    EXPECT_DOUBLE_EQ(GasPressureRateMin_T::Instance().GetFactor(36), 0.00133322);
    // For a reciprocal pressure the factor is inverted: 1 / 0.00133322 is about 750.06, so the
    // product of both factors must be 1.
    EXPECT_NEAR(GasPressureInv_T::Instance().GetFactor(36) * 0.00133322, 1.0, 1e-15);
    // 760 mmHg is 1.01325 bar, within the table's precision; the inverse
    // unit brings a value back.
    EXPECT_NEAR(GasPressure_T::Instance().ToDisplay(760.0, 36), 1.01325, 1e-5);
    // 1/760 per mmHg times 750.06 is about 0.98692 per bar, which is 1 / 1.01325.
    EXPECT_NEAR(GasPressureInv_T::Instance().ToDisplay(1.0 / 760.0, 36), 1.0 / 1.01325, 1e-5);
    // The bar of the psi table agrees with it.
    EXPECT_NEAR(Pressure_T::Instance().GetFactor(17) / Pressure_T::Instance().GetFactor(14), 0.00133322, 1e-8);
}

TEST_F(UnitsTest, VacuumLevelInKilopascalCarriesTheKilopascalText)
{
    EXPECT_EQ(UnitText(GasVacLevel_T::Instance(), 32, 0), "kPa");
    EXPECT_EQ(UnitText(GasVacLevel_T::Instance(), 32, 1), "kPa");
    EXPECT_EQ(UnitText(GasVacLevel_T::Instance(), 34, 1), "mmHg");
}

TEST_F(UnitsTest, FixedTypeUsesItsOneRowWhateverTheUnit)
{
    const Weight_T& weight = Weight_T::Instance();
    // A fixed type has no row in the active table. Its text and factor come from its first table
    // row without a lookup, which is why UNIT_NONE, 17 and 12345 all give the same answer.
    EXPECT_EQ(Active(weight), UNIT_NONE);
    EXPECT_EQ(UnitText(weight, UNIT_NONE, 1), "g");
    EXPECT_EQ(UnitText(weight, 17, 0), "g");
    EXPECT_EQ(UnitText(Mass_T::Instance(), UNIT_NONE, 1), "g");
    EXPECT_DOUBLE_EQ(weight.ToDisplay(3.5, UNIT_NONE), 3.5);
    EXPECT_DOUBLE_EQ(weight.GetFactor(12345), 1.0);
    EXPECT_EQ(Label(CUnitList(weight), 1), "g");
    for (const CUnitsType* pType : GetAllUnitsTypes()) {
        if (!pType->IsFixed())
            continue;
        // Since a fixed type offers no choice of unit, its one row must leave the stored value as
        // it is.
        EXPECT_DOUBLE_EQ(pType->GetUnits()[0].dFactor, 1.0);
        EXPECT_DOUBLE_EQ(pType->GetUnits()[0].dOffset, 0.0);
        EXPECT_EQ(Active(*pType), UNIT_NONE);
    }
}

TEST_F(UnitsTest, UnknownUnitConvertsNothingAndHasNoText)
{
    const GasPressure_T& type = GasPressure_T::Instance();
    // Unit 17 belongs to the table of Pressure_T; the gas pressure offers 32 to 37. The lookup
    // therefore fails, and the value comes back unchanged in both directions.
    EXPECT_DOUBLE_EQ(type.ToDisplay(12.5, 17), 12.5);
    EXPECT_DOUBLE_EQ(type.FromDisplay(12.5, 17), 12.5);
    EXPECT_DOUBLE_EQ(type.GetFactor(17), 1.0);
    CStr text(u"kept");
    type.GetUnitText(text, 17, 0);
    EXPECT_EQ(coretest::Utf8(text), "kept");
}

// ---- active units ---------------------------------------------------------------

TEST_F(UnitsTest, ActiveTableHoldsTheMastersThenTheFollowers)
{
    const CActiveUnitsArray& units = CBaseUnits::Instance().GetActiveUnits();
    // 22 masters and 30 followers. The masters come first, which is why the follower loop below
    // starts at row 22.
    ASSERT_EQ(units.GetCount(), 52);
    const std::vector<std::pair<const CUnitsType*, short>> masters = {
        {&SmallLength_T::Instance(), 0},   {&CircleArea_T::Instance(), 2},
        {&RelationValue_T::Instance(), 4}, {&Cumulative_T::Instance(), 7},
        {&Pressure_T::Instance(), 12},     {&GaugePressure_T::Instance(), 12},
        {&PressureRate_T::Instance(), 12}, {&Viscosity_T::Instance(), 19},
        {&GasAmountAdsorbed_T::Instance(), 27}, {&BJHPoreDim_T::Instance(), 29},
        {&GasPressure_T::Instance(), 34},  {&GasPressureSym_T::Instance(), 39},
        {&AbsTemp_T::Instance(), 54},      {&AbsAnlTemp_T::Instance(), 57},
        {&LengthVolume_T::Instance(), 58}, {&VolumeAbsolute_T::Instance(), 60},
        {&VolumeSpecific_T::Instance(), 62}, {&Length_cm_T::Instance(), 47},
        {&Area_cm_T::Instance(), 49},      {&Volume_cm_T::Instance(), 51},
        {&Force_T::Instance(), 46},        {&Height_T::Instance(), 48},
    };
    for (WORD i = 0; i < masters.size(); ++i) {
        EXPECT_TRUE(units[i].m_Type.IsSameType(*masters[i].first)) << i;
        EXPECT_EQ(units[i].m_nUnit, masters[i].second) << i;
        // m_nNextFollower links the followers of one master, so a row that follows nothing has -1
        // here.
        EXPECT_EQ(units[i].m_nNextFollower, -1) << i;
    }
    // Every follower starts with its master's unit, which its table offers.
    for (WORD i = 22; i < units.GetCount(); ++i) {
        const CUnitsType& type = units[i].m_Type;
        // The probe is a control character, so if it is still there after the call, the follower's
        // table does not offer the unit it was given.
        CStr probe(u"\x1f");
        type.GetUnitText(probe, units[i].m_nUnit, 0);
        EXPECT_NE(probe.ToU16String(), std::u16string(u"\x1f")) << type.GetTypeId();
    }
    // The gas pressure's chain runs from its newest follower to its oldest.
    const WORD master = units.IndexOf(GasPressure_T::Instance());
    std::vector<short> chain;
    // The links are row indexes: m_nFirstFollower of the master leads to the newest follower,
    // m_nNextFollower to the next older one, and -1 ends the chain. New followers are put in at
    // the head, hence the order.
    for (short f = units[master].m_nFirstFollower; f >= 0; f = units[f].m_nNextFollower)
        chain.push_back(units[f].m_Type.GetTypeId());
    EXPECT_EQ(chain, (std::vector<short>{148, 166, 137, 136, 143, 147, 129, 130}));
    // For a type without a row IndexOf returns the row count, so its result must be compared with
    // GetCount before it is used as an index. Find needs no such check and yields UNIT_NONE.
    EXPECT_EQ(units.IndexOf(Weight_T::Instance()), units.GetCount());
    EXPECT_EQ(units.Find(Weight_T::Instance()).m_nUnit, UNIT_NONE);
}

TEST_F(UnitsTest, SettingAMasterMovesItsFollowersOnly)
{
    CBaseUnits& base = CBaseUnits::Instance();
    const CActiveUnitsArray& units = base.GetActiveUnits();
    std::vector<short> before;
    for (const CActiveUnit& row : units)
        before.push_back(row.m_nUnit);

    EXPECT_EQ(base.SetActiveUnit(GasPressure_T::Instance(), 32), 1);

    std::set<short> moved = {128};
    for (const CUnitsType* pType : GasPressureFollowers())
        moved.insert(pType->GetTypeId());
    // Nine means that the eight followers are distinct and do not include the master, 128, itself.
    ASSERT_EQ(moved.size(), 9u);
    for (WORD i = 0; i < units.GetCount(); ++i) {
        const short id = units[i].m_Type.GetTypeId();
        // Rows outside the set must keep the unit they had before, so a propagation that reached
        // another master's chain would show up here.
        const short expected = moved.count(id) != 0 ? short(32) : before[i];
        EXPECT_EQ(units[i].m_nUnit, expected) << id;
    }
    EXPECT_NEAR(GasLogPressure_T::Instance().ToDisplay(0.0, Active(GasLogPressure_T::Instance())), -0.875097, 1e-6);
}

TEST_F(UnitsTest, SettingAFollowerChangesThatFollowerOnly)
{
    CBaseUnits& base = CBaseUnits::Instance();
    // A change to a follower goes neither up to the master nor across to the other followers. It
    // lasts until the master's unit is next propagated, which sets the whole chain again.
    base.SetActiveUnit(GasPressureRate_T::Instance(), 33);
    EXPECT_EQ(Active(GasPressureRate_T::Instance()), 33);
    EXPECT_EQ(Active(GasPressure_T::Instance()), 34);
    for (const CUnitsType* pType : GasPressureFollowers()) {
        if (!pType->IsSameType(GasPressureRate_T::Instance())) {
            EXPECT_EQ(Active(*pType), 34) << pType->GetTypeId();
        }
    }
    // A unit the type does not offer is kept as it is.
    base.SetActiveUnit(SmallLength_T::Instance(), 99);
    // SetActiveUnit does not check the unit against the type's table. 99 is stored, is handed on
    // to the followers as well, and then converts with factor 1 as an unknown unit.
    EXPECT_EQ(Active(SmallLength_T::Instance()), 99);
    EXPECT_EQ(Active(DifferentialArea_T::Instance()), 99);
    EXPECT_DOUBLE_EQ(SmallLength_T::Instance().ToDisplay(3.0, 99), 3.0);
}

TEST_F(UnitsTest, FollowersAreAddedOnceAndOnlyToAMasterWithARow)
{
    // A separate array, so nothing done here reaches the active units of CBaseUnits.
    CActiveUnitsArray units;
    units.SetDefaultUnit(GasPressure_T::Instance(), 33);
    units.AddFollower(GasVacLevel_T::Instance(), Weight_T::Instance());   // fixed master
    units.AddFollower(GasVacLevel_T::Instance(), Pressure_T::Instance()); // master without a row
    EXPECT_EQ(units.GetCount(), 1);
    // The row is added with the master's current unit, 33. The same call again finds the type
    // present and does nothing, so the rows are 0 = gas pressure, 1 = vacuum level, 2 = outgas
    // rate.
    units.AddFollower(GasVacLevel_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasVacLevel_T::Instance(), GasPressure_T::Instance());
    units.AddFollower(GasOutgasRate_T::Instance(), GasPressure_T::Instance());
    ASSERT_EQ(units.GetCount(), 3);
    EXPECT_EQ(units[1].m_nUnit, 33);
    // The later follower sits at the head of the chain: row 0 leads to 2, 2 to 1, and 1 ends it.
    EXPECT_EQ(units[0].m_nFirstFollower, 2);
    EXPECT_EQ(units[2].m_nNextFollower, 1);
    EXPECT_EQ(units[1].m_nNextFollower, -1);
    // On a type that already has a row this only overwrites its unit. Followers keep 33 until
    // PropagateUnit is called with the index of the master's row.
    units.SetDefaultUnit(GasPressure_T::Instance(), 32);   // no propagation
    EXPECT_EQ(units[1].m_nUnit, 33);
    units.PropagateUnit(0);
    EXPECT_EQ(units[1].m_nUnit, 32);
    EXPECT_EQ(units[2].m_nUnit, 32);
    units.PropagateUnit(7);   // out of range: nothing
}

// ---- observers --------------------------------------------------------------------

TEST_F(UnitsTest, ObserversAreToldOncePerChangeNewestFirstAndOnceWhenApplied)
{
    // Declared before both observers, so it is destroyed after them.
    std::vector<std::string> log;
    RecordingObserver older("old", log);
    {
        RecordingObserver newer("new", log);
        CBaseUnits& base = CBaseUnits::Instance();
        // Nine rows change here, the master and its eight followers, but observers get a single
        // call, naming the master. Whoever depends on a follower has to react to its master's
        // type.
        base.SetActiveUnit(GasPressure_T::Instance(), 32);
        base.SetActiveUnit(AbsTemp_T::Instance(), 53);
        base.SetActiveUnit(Weight_T::Instance(), 5);   // fixed: no change, still told
        base.NotifyUnitsApplied();
        EXPECT_EQ(log, (std::vector<std::string>{"new:128=32", "old:128=32", "new:132=53", "old:132=53",
                                                 "new:115=5", "old:115=5", "new:applied", "old:applied"}));
        EXPECT_EQ(Active(Weight_T::Instance()), UNIT_NONE);
    }
    log.clear();
    // The inner observer has been destroyed, so only the older one may be told.
    CBaseUnits::Instance().NotifyUnitsApplied();
    EXPECT_EQ(log, (std::vector<std::string>{"old:applied"}));
}

// ---- compound units -------------------------------------------------------------

TEST_F(UnitsTest, UnitListKeepsTypesNewestFirstWithoutDuplicates)
{
    CUnitList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.Contains(GasPressure_T::Instance()));
    list.Add(GasPressure_T::Instance());
    list.Add(SmallLength_T::Instance());
    // The type is already listed, so this is ignored. It does not move to the front either: the
    // order stays 101, 128.
    list.Add(GasPressure_T::Instance());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0).GetTypeId(), 101);
    EXPECT_EQ(list.GetAt(1).GetTypeId(), 128);
    EXPECT_EQ(list.GetAt(2).GetTypeId(), 100);   // past the end: the invalid type

    // The copy adds the types one by one at its front, which reverses them. IsEqual compares the
    // contents without regard to order, so the two lists still count as equal.
    const CUnitList copy(list);   // the copy holds them the other way round
    EXPECT_EQ(copy.GetAt(0).GetTypeId(), 128);
    EXPECT_EQ(copy.GetAt(1).GetTypeId(), 101);
    EXPECT_TRUE(copy.IsEqual(list));

    CUnitList assigned;
    assigned.Add(AbsTemp_T::Instance());
    assigned = list;
    EXPECT_EQ(assigned.GetCount(), 2);
    EXPECT_FALSE(assigned.Contains(AbsTemp_T::Instance()));
    // Assigning a list to itself through a reference must keep its types; an assignment that
    // emptied the target before reading the source would lose them. AddAll with the list itself
    // finds each type present and adds nothing.
    const auto& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.GetCount(), 2);
    assigned.AddAll(assigned);
    EXPECT_EQ(assigned.GetCount(), 2);

    const CUnitList empty;
    // An empty list is a subset of another empty list but not of one that holds types, unlike in
    // set theory. Callers that treat "no unit" as fitting anywhere must test for it themselves.
    EXPECT_TRUE(empty.IsSubsetOf(CUnitList()));
    EXPECT_FALSE(empty.IsSubsetOf(list));
    EXPECT_TRUE(CUnitList(SmallLength_T::Instance()).IsSubsetOf(list));
    EXPECT_FALSE(list.IsSubsetOf(CUnitList(SmallLength_T::Instance())));
    EXPECT_FALSE(list.IsEqual(CUnitList(SmallLength_T::Instance())));
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(UnitsTest, CombineListsTheFirstTypeFirst)
{
    // Add alone would put the second type in front. Combine keeps the order of its arguments, and
    // labels are read in that order.
    const CUnitList ab = CUnitList::Combine(GasAmountAdsorbed_T::Instance(), SmallLength_T::Instance());
    ASSERT_EQ(ab.GetCount(), 2);
    EXPECT_EQ(ab.GetAt(0).GetTypeId(), 125);
    EXPECT_EQ(ab.GetAt(1).GetTypeId(), 101);
    EXPECT_EQ(CUnitList::Combine(GasPressure_T::Instance(), GasPressure_T::Instance()).GetCount(), 1);

    const CUnitList abc = CUnitList::Combine(ab, AbsTemp_T::Instance());
    ASSERT_EQ(abc.GetCount(), 3);
    EXPECT_EQ(abc.GetAt(2).GetTypeId(), 132);
    // The second list holds 101 and 114. 101 is already in `ab` and keeps its place there, so only
    // 114 is appended: 125, 101, 114.
    const CUnitList merged = CUnitList::Combine(ab, CUnitList::Combine(SmallLength_T::Instance(), Pressure_T::Instance()));
    ASSERT_EQ(merged.GetCount(), 3);
    EXPECT_EQ(merged.GetAt(0).GetTypeId(), 125);
    EXPECT_EQ(merged.GetAt(1).GetTypeId(), 101);
    EXPECT_EQ(merged.GetAt(2).GetTypeId(), 114);
}

TEST_F(UnitsTest, CompoundLabels)
{
    // a, a middle dot, b.
    EXPECT_EQ(Label(CUnitList::Combine(GasAmountAdsorbed_T::Instance(), SmallLength_T::Instance()), 0),
              "cm³/g STP·nm");
    // No dot before a text that begins with "/".
    EXPECT_EQ(Label(CUnitList::Combine(Volume_T::Instance(), SmallLength_Inv_T::Instance()), 0), "cm³/g/nm");
    // A type that does not take part in labels adds nothing to a compound...
    EXPECT_EQ(Label(CUnitList::Combine(CircleArea_T::Instance(), SmallLength_T::Instance()), 1), "nm");
    // ...but labels a list of its own.
    EXPECT_EQ(Label(CUnitList(CircleArea_T::Instance()), 1), "Diameter");
    // A type with an empty text adds nothing, not even a dot.
    EXPECT_EQ(Label(CUnitList::Combine(GasLogPressure_T::Instance(), SmallLength_T::Instance()), 1), "nm");
    // The same pair the other way round: the dot is written only once a text follows it, so an
    // empty text at the end leaves no dangling dot.
    EXPECT_EQ(Label(CUnitList::Combine(SmallLength_T::Instance(), GasLogPressure_T::Instance()), 1), "nm");
    EXPECT_EQ(Label(CUnitList(), 1), "");
    // The label follows the active units.
    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), 1);
    // In variant 1 the inverse length reads "1/Å". It does not begin with "/", so the dot is
    // written here, unlike before "/nm" in variant 0.
    EXPECT_EQ(Label(CUnitList::Combine(Volume_T::Instance(), SmallLength_Inv_T::Instance()), 1), "cm³/g·1/Å");
    // This list has a single type, so the dot is part of that type's own text and was not added by
    // joining.
    EXPECT_EQ(Label(CUnitList(DifferentialVolume_T::Instance()), 1), "cm³/g·Å");
    CStr out(u"old");
    // The old content is replaced even when the list is empty, whereas GetUnitText leaves its
    // string alone for an unknown unit.
    CBaseUnits::Instance().FormatUnitLabel(out, CUnitList(), 0);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(UnitsTest, ConversionsThroughCompoundUnits)
{
    CBaseUnits& base = CBaseUnits::Instance();
    const CUnitList empty;
    EXPECT_DOUBLE_EQ(base.ToDisplay(7.25, empty), 7.25);
    EXPECT_DOUBLE_EQ(base.FromDisplay(7.25, empty), 7.25);
    EXPECT_DOUBLE_EQ(base.GetFactor(empty), 1.0);

    const CUnitList list = CUnitList::Combine(GasAmountAdsorbed_T::Instance(), SmallLength_Inv_T::Instance());
    base.SetActiveUnit(GasAmountAdsorbed_T::Instance(), 26);
    // SmallLength_Inv_T follows the length in nanometres: factor 10.
    EXPECT_DOUBLE_EQ(base.GetFactor(list), 0.04461477373617499 * 10.0);
    // The factors of all types in the list are multiplied: 2.0 * 0.0446148 * 10 = 0.892295.
    // FromDisplay undoes the same product.
    EXPECT_NEAR(base.ToDisplay(2.0, list), 2.0 * 0.04461477373617499 * 10.0, 1e-15);
    EXPECT_NEAR(base.FromDisplay(base.ToDisplay(2.0, list), list), 2.0, 1e-14);

    base.SetActiveUnit(AbsTemp_T::Instance(), 53);
    const CUnitList temperature(AbsTemp_T::Instance());
    // A list with one type also applies that type's offset. With the factor alone, 77.35 would
    // come back unchanged.
    EXPECT_NEAR(base.ToDisplay(77.35, temperature), -195.8, 1e-9);
    EXPECT_NEAR(base.FromDisplay(-195.8, temperature), 77.35, 1e-9);
}

// ---- settings -------------------------------------------------------------------------

CSettingsFile SettingsIn(const std::filesystem::path& folder)
{
    // Each call builds a new settings object for HALDEN.INI in the given folder, so tests can
    // write with one object and read with another.
    return CSettingsFile(CFileSpec(CStr::FromUtf8((folder / "HALDEN.INI").string())));
}

TEST_F(UnitsTest, ActiveUnitsPersistAsUnitTexts)
{
    const std::filesystem::path folder = halden::test::FreshFolder();
    CBaseUnits& base = CBaseUnits::Instance();
    base.SetActiveUnit(GasPressure_T::Instance(), 32);
    base.SetActiveUnit(AbsTemp_T::Instance(), 53);
    base.SetActiveUnit(GasAmountAdsorbed_T::Instance(), 28);
    base.WriteINI(SettingsIn(folder));

    const std::string text = halden::test::ReadFileText(folder / "HALDEN.INI");
    EXPECT_NE(text.find("[private]"), std::string::npos);
    EXPECT_NE(text.find("GasPressure=kPa"), std::string::npos) << text;
    EXPECT_NE(text.find("AbsTemp=°C"), std::string::npos) << text;
    EXPECT_NE(text.find("GasAdsorbed=µmol/g"), std::string::npos) << text;
    EXPECT_EQ(text.find("GasLogPressure"), std::string::npos);   // no key, not stored

    // Without this reset the units would still be the ones set above, and the checks after ReadINI
    // would pass even if it read nothing.
    base.ResetToDefaults();
    EXPECT_EQ(Active(GasPressure_T::Instance()), 34);
    base.ReadINI(SettingsIn(folder));
    EXPECT_EQ(Active(GasPressure_T::Instance()), 32);
    // This type has no key and so no line in the file. Its unit comes back because reading
    // GasPressure=kPa also moves the followers of the gas pressure.
    EXPECT_EQ(Active(GasLogPressure_T::Instance()), 32);   // reached through the chain
    EXPECT_EQ(Active(AbsTemp_T::Instance()), 53);
    EXPECT_EQ(Active(AbsTempRate_T::Instance()), 53);
    EXPECT_EQ(Active(GasAmountAdsorbed_T::Instance()), 28);
    EXPECT_EQ(Active(SmallLength_T::Instance()), 0);
}

TEST_F(UnitsTest, UnknownOrMissingTextsKeepTheDefaults)
{
    const std::filesystem::path folder = halden::test::FreshFolder();
    halden::test::WriteFileText(folder / "HALDEN.INI",
                                "[private]\nGasPressure=Millimeter Quecksilbersäule\nAbsTemp=kelvin\n"
                                "Length=Å\n");
    CBaseUnits& base = CBaseUnits::Instance();
    // Each key stands alone: the two texts that match no unit leave their types at the defaults,
    // while Length=Å is still applied and handed on to the followers of the length.
    base.ReadINI(SettingsIn(folder));
    EXPECT_EQ(Active(GasPressure_T::Instance()), 34);
    EXPECT_EQ(Active(AbsTemp_T::Instance()), 54);   // the comparison is case-sensitive
    EXPECT_EQ(Active(SmallLength_T::Instance()), 1);
    EXPECT_EQ(Active(DifferentialVolume_T::Instance()), 1);
    EXPECT_EQ(Active(Pressure_T::Instance()), 12);  // absent key

    // A file that does not exist changes nothing.
    base.ResetToDefaults();
    base.ReadINI(SettingsIn(folder / "missing"));
    EXPECT_EQ(Active(GasPressure_T::Instance()), 34);
}

TEST_F(UnitsTest, AFollowerWithItsOwnKeyOverridesItsMasterOnReading)
{
    const std::filesystem::path folder = halden::test::FreshFolder();
    halden::test::WriteFileText(folder / "HALDEN.INI",
                                "[private]\nAbsTemp=°C\nAbsTempInternalC=K\nRelTemp=nonsense\n");
    // AbsTemp=°C first moves the whole chain to 53, then the follower's own line sets 54. In the
    // opposite order the master would overwrite the K. RelTemp has a line that matches nothing, so
    // it keeps the inherited 53, not the default 54.
    CBaseUnits::Instance().ReadINI(SettingsIn(folder));
    EXPECT_EQ(Active(AbsTemp_T::Instance()), 53);
    EXPECT_EQ(Active(AbsTempInternalC_T::Instance()), 54);
    EXPECT_EQ(Active(RelTemp_T::Instance()), 53);
    EXPECT_EQ(Active(AbsTempRate_T::Instance()), 53);
}

TEST_F(UnitsTest, TheSharedRateKeyKeepsTheLastWrittenText)
{
    const std::filesystem::path folder = halden::test::FreshFolder();
    CBaseUnits& base = CBaseUnits::Instance();
    // Both types write under the key GasPressureRate, so the per-minute text replaces "mbar/s" in
    // the file and the per-second choice is lost.
    base.SetActiveUnit(GasPressureRate_T::Instance(), 33);
    base.SetActiveUnit(GasPressureRateMin_T::Instance(), 32);
    base.WriteINI(SettingsIn(folder));
    const std::string text = halden::test::ReadFileText(folder / "HALDEN.INI");
    EXPECT_NE(text.find("GasPressureRate=kPa/min"), std::string::npos) << text;
    EXPECT_EQ(text.find("mbar/s"), std::string::npos) << text;

    base.ResetToDefaults();
    base.ReadINI(SettingsIn(folder));
    // "kPa/min" matches a unit of the per-minute type only, so this type alone gets 32 back from
    // the shared line.
    EXPECT_EQ(Active(GasPressureRateMin_T::Instance()), 32);
    // The per-second type finds no text of its own and keeps its master's unit.
    EXPECT_EQ(Active(GasPressureRate_T::Instance()), 34);
}

} // namespace
