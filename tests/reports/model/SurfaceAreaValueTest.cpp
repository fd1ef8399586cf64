// The value classes of surface areas, monolayer capacities and thicknesses.
#include "reports/model/SurfaceArea.h"
#include "reports/model/Thickness.h"

#include <gtest/gtest.h>

#include <string>

#include "core/UnitTables.h"
#include "support/SurfaceAreaTestSupport.h"

namespace {

// Holding the value as the common TFormattedNumeric<double> lets one loop check all three classes
// through the same calls.
struct SValueClass {
    const char* name;
    TFormattedNumeric<double> value;
    double lower, upper, defaultValue;
    int displayWidth, displayDigits, editWidth, editDigits;
    const CUnitsType* pUnits;
};

// Keeps the leading blanks of the display width, so expected texts must include them.
std::string Shown(const TFormattedNumeric<double>& value)
{
    CStr text;
    value.FormatForDisplay(text);
    return text.ToUtf8();
}

} // namespace

TEST(SurfaceAreaValues, LimitsDefaultsFormatsAndQuantities)
{
    const halden::test::CSmallLengthUnit angstrom(1);
    // The display width fits the upper limit at four decimals: 9999.9999 takes 9 characters,
    // 999.9999 and 100.0000 take 8.
    const SValueClass classes[] = {
        {"DSurfaceArea", DSurfaceArea(), 0.0001, 9999.9999, 1.0, 9, 4, 0, 4, &SurfaceArea_T::Instance()},
        {"DMonolayerCapacity", DMonolayerCapacity(1.0), 0.0001, 999.9999, 1.0, 8, 4, 0, 4,
         &GasAmountAdsorbed_T::Instance()},
        {"DThickness", DThickness(1.0), 0.0, 100.0, 1.0, 8, 4, 0, 4, &SmallLength_T::Instance()},
    };
    for (const SValueClass& c : classes) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.GetLowerLimit(), c.lower);
        EXPECT_EQ(c.value.GetUpperLimit(), c.upper);
        EXPECT_EQ(c.value.GetDefault(), c.defaultValue);
        // Holds for the capacity and thickness rows because they are built with 1.0, equal to
        // their default; a row built with another value would fail here.
        EXPECT_EQ(c.value.GetValue(), c.defaultValue);
        const SNumberFormat display = c.value.GetDisplayFormat();
        EXPECT_EQ(display.m_nWidth, c.displayWidth);
        EXPECT_EQ(display.m_nPrecision, c.displayDigits);
        EXPECT_EQ(display.m_nKind, SNumberFormat::FIXED);
        const SNumberFormat edit = c.value.GetFormatter()->GetEditFormat();
        EXPECT_EQ(edit.m_nWidth, c.editWidth);
        EXPECT_EQ(edit.m_nPrecision, c.editDigits);
        EXPECT_EQ(edit.m_nKind, SNumberFormat::FIXED);
        // Asserted because the next line reads entry 0; a failure ends the test, leaving later
        // classes unchecked.
        ASSERT_GT(c.value.GetUnitList().GetCount(), 0);
        EXPECT_EQ(c.value.GetUnitList().GetAt(0).GetTypeId(), c.pUnits->GetTypeId());
    }
}

TEST(SurfaceAreaValues, ConstructionAndDisplay)
{
    const halden::test::CSmallLengthUnit angstrom(1);
    // The default, a copy of another formatted value, and a value as given
    // (no range test).
    EXPECT_EQ(DSurfaceArea().GetValue(), 1.0);
    // 361.7 exceeds the thickness limit of 100, so its unchanged arrival shows that neither
    // construction nor copying clamps.
    const DSurfaceArea copy{TFormattedNumeric<double>(DThickness(361.7))};
    EXPECT_EQ(copy.GetValue(), 361.7);
    // Likewise below the lower limit of 0.0001.
    EXPECT_EQ(DMonolayerCapacity(0.0).GetValue(), 0.0);
    // Rounded to 361.7432, 8 characters, then padded to width 9 with one blank.
    EXPECT_EQ(Shown(DSurfaceArea(361.74321)), " 361.7432");
    EXPECT_EQ(Shown(DMonolayerCapacity(83.1)), " 83.1000");
    EXPECT_EQ(Shown(DThickness(15.468)), " 15.4680");
    // Thicknesses are stored in Å and shown in the user's unit.
    const halden::test::CSmallLengthUnit nm(0);
    // Compared with a tolerance of a few units in the last place, since scaling by a tenth may
    // round.
    EXPECT_DOUBLE_EQ(DThickness(15.468).GetDisplayValue(), 1.5468);
}
