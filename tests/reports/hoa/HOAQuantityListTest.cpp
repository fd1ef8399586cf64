// The quantity-list edits: range fills, inserts, appends, deletes and the
// checks of typed values.
#include <gtest/gtest.h>

#include <vector>

#include "core/UnitTables.h"
#include "reports/hoa/HOAQuantityList.h"
#include "support/SurfaceAreaTestSupport.h"

namespace {

using List = std::vector<double>;

TEST(HOAQuantityEdits, RangeFillReplacesThePlaceholder)
{
    List list = {kHOAQuantityDefault};
    // Both ends are included: three values from 1 to 2 have a step of (2 - 1) / (3 - 1) = 0.5.
    FillHOAQuantityRange(list, 1.0, 2.0, 3);
    EXPECT_EQ(list, (List{1.0, 1.5, 2.0}));
    // Values showing a listed value's edit text are skipped; the others go
    // to their places.
    FillHOAQuantityRange(list, 1.00004, 3.00004, 5);
    // The fill offers 1.00004, 1.50004, 2.00004, 2.50004 and 3.00004. The first three read 1.0000,
    // 1.5000 and 2.0000 like listed values, so two are added to the three.
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list[3], 2.50004);
    EXPECT_EQ(list[4], 3.00004);
    // A full list takes no more.
    list.clear();
    FillHOAQuantityRange(list, 1.0, 2000.0, 1000);
    FillHOAQuantityRange(list, 0.1, 0.9, 9);
    EXPECT_EQ(list.size(), kHOAMaxQuantities);
    // Had there been room, 0.1 would have sorted in ahead of 1.0.
    EXPECT_EQ(list.front(), 1.0);
}

TEST(HOAQuantityEdits, TheEditTextFollowsTheDisplayUnit)
{
    EXPECT_TRUE(IsSameHOAQuantity(1.00001, 1.00004));
    EXPECT_FALSE(IsSameHOAQuantity(1.0, 1.0001));
    halden::test::CActiveUnitScope mmol(GasAmountAdsorbed_T::Instance(), 26);
    // 22.414 cm³/g STP is 1 mmol/g.
    EXPECT_EQ(HOAQuantityEditText(22.414), "1.0000");
    // 22.415 is about 1.00004 mmol/g and also reads 1.0000, whereas in cm³/g the four decimals
    // would tell the two apart.
    EXPECT_TRUE(IsSameHOAQuantity(22.414, 22.415));
}

TEST(HOAQuantityEdits, InsertAppendAndDelete)
{
    List list = {4.0};
    // An insert puts the midpoint before the given index, with 0 as the lower neighbour of the
    // first value: (0 + 4) / 2 = 2, then (2 + 4) / 2 = 3.
    EXPECT_TRUE(InsertHOAQuantity(list, 0));
    EXPECT_EQ(list, (List{2.0, 4.0}));
    EXPECT_TRUE(InsertHOAQuantity(list, 1));
    EXPECT_EQ(list, (List{2.0, 3.0, 4.0}));
    // An append repeats the last gap, 4 + (4 - 3) = 5. A single value counts its gap from 0, so 7
    // is followed by 14.
    EXPECT_TRUE(AppendHOAQuantity(list));
    EXPECT_EQ(list, (List{2.0, 3.0, 4.0, 5.0}));
    EXPECT_FALSE(InsertHOAQuantity(list, 4));

    List single = {7.0};
    EXPECT_TRUE(AppendHOAQuantity(single));
    EXPECT_EQ(single, (List{7.0, 14.0}));

    List placeholder = {kHOAQuantityDefault};
    EXPECT_FALSE(InsertHOAQuantity(placeholder, 0));
    EXPECT_EQ(placeholder, (List{kHOAQuantityDefault}));

    EXPECT_TRUE(DeleteHOAQuantity(single, 0));
    // False does not mean unchanged here: deleting the last remaining value, 14, puts the
    // placeholder in its place, so the list never becomes empty.
    EXPECT_FALSE(DeleteHOAQuantity(single, 0));
    EXPECT_EQ(single, (List{kHOAQuantityDefault}));

    List full(kHOAMaxQuantities, 1.0);
    EXPECT_FALSE(AppendHOAQuantity(full));
    EXPECT_FALSE(InsertHOAQuantity(full, 3));
    EXPECT_EQ(full.size(), kHOAMaxQuantities);
    List empty;
    // There is no last value to continue from.
    EXPECT_FALSE(AppendHOAQuantity(empty));
}

TEST(HOAQuantityEdits, TypedValuesMustLieBetweenTheirNeighbours)
{
    const List list = {1.0, 2.0, 3.0};
    struct SCase {
        std::size_t r;
        double v;
        bool ok;
    };
    // The bounds are strict, so a value equal to a neighbour is refused. The first value may be 0
    // but not negative, the last must stay below 10000, and row 3 is past the end.
    for (const SCase& c : {SCase{0, 0.0, true}, SCase{0, -1.0, false}, SCase{0, 2.0, false}, SCase{1, 1.0, false},
                           SCase{1, 2.5, true}, SCase{1, 3.0, false}, SCase{2, 9999.0, true},
                           SCase{2, 10000.0, false}, SCase{3, 5.0, false}})
        EXPECT_EQ(AcceptsHOAQuantity(list, c.r, c.v), c.ok) << c.r << " " << c.v;
    EXPECT_TRUE(IsValidHOAQuantityList(list));
    EXPECT_FALSE(IsValidHOAQuantityList({1.0, 1.0}));
    EXPECT_FALSE(IsValidHOAQuantityList({1.0, 10000.0}));
}

} // namespace
