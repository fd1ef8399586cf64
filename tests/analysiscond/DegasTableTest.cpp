/*
 * Checks the degas step table through its binary records, its step list and its summary page. Step
 * makes entries in memory, and TableRecord wraps step records in a table header, so a test can
 * pass ReadFrom older versions, too many steps or a refused step. Written supplies the bytes of
 * the current format. The expectations pin both the result of a read and the state the object is
 * left in after a failure. The tests share no tables; each builds its own.
 */
#include "analysiscond/DegasTable.h"

#include <gtest/gtest.h>

#include "AnlTestUtil.h"
#include "support/TestSupport.h"

using anltest::Bytes;
using anltest::ReadFrom;
using anltest::SummaryPage;
using anltest::U;
using anltest::Written;
using halden::test::HexBytes;

namespace {

CDegasTableEntry Step(double temp, double prep, double degas, double mantle, WORD time)
{
    CDegasTableEntry s;
    s.m_SoakTemp.SetStoredValue(temp);
    s.m_PrepStationRate.SetStoredValue(prep);
    s.m_DegasUnitRate.SetStoredValue(degas);
    s.m_HeatingMantleRate.SetStoredValue(mantle);
    s.m_SoakTime.SetStoredValue(time);
    return s;
}

// A table record (version 2) holding the given step records and a kind.
std::string TableRecord(const std::vector<std::string>& steps, unsigned kind, unsigned version = 2)
{
    Bytes b;
    b.U8(version).U16(static_cast<unsigned>(steps.size()));
    for (const std::string& s : steps)
        b.Raw(s);
    // A version 1 table ends after its last step, so kind is ignored for it. The count comes from
    // the list and is not limited here, which lets a test ask for more steps than a table accepts.
    if (version >= 2)
        b.U16(kind);
    return b.str();
}

} // namespace

TEST(DegasTable, ThreeStepsOfKind3Are110Bytes)
{
    CDegasTable t(3);
    t.RemoveAll();
    ASSERT_TRUE(t.InsertStep(Step(100, 10, 5, 2.5, 30), 0));
    ASSERT_TRUE(t.InsertStep(Step(200, 15, 2, 7.5, 60), 1));
    ASSERT_TRUE(t.InsertStep(Step(300, 20, 0.5, 12, 90), 2));
    const std::string bytes = Written(t);
    ASSERT_EQ(110u, bytes.size());
    EXPECT_EQ(110u, t.GetSize());
    Bytes firstStep;
    // A step takes 35 bytes: the version byte, four doubles and a 16-bit time. With the 3-byte
    // table header and the 2-byte kind the record is 3 + 3 * 35 + 2 = 110 bytes, and the low byte
    // of the kind stands at 108.
    firstStep.U8(4).F64(100).F64(10).F64(5).F64(2.5).U16(30);
    EXPECT_EQ(HexBytes(firstStep.str()), HexBytes(bytes.substr(3, 35)));
    EXPECT_EQ(3, static_cast<unsigned char>(bytes[108]));

    // Built with kind 0, so that the 3 found below can only come from the record.
    CDegasTable back(0);
    ASSERT_EQ(1u, ReadFrom(back, bytes));
    EXPECT_EQ(3, back.GetStepCount());
    EXPECT_EQ(3, back.GetKind());
    EXPECT_EQ(HexBytes(bytes), HexBytes(Written(back)));
}

TEST(DegasTable, CountsAndRefusedSteps)
{
    const std::string good = Written(*std::make_unique<CDegasTableEntry>());
    // A stored count of 6 fails and gives the defaults: one default step.
    CDegasTable t(3);
    t.RemoveAll();
    EXPECT_EQ(0u, ReadFrom(t, TableRecord(std::vector<std::string>(6, good), 3)));
    EXPECT_EQ(1, t.GetStepCount());

    // A count of 0 is an empty table.
    ASSERT_EQ(1u, ReadFrom(t, TableRecord({}, 1)));
    EXPECT_EQ(0, t.GetStepCount());
    EXPECT_EQ(1, t.GetKind());

    // A step of a newer version is refused, and with it the whole table:
    // the bytes after it cannot be placed.
    std::string newer = good;
    newer[0] = 5;
    CDegasTable u(3);
    u.RemoveAll();
    u.InsertStep(Step(250, 10, 1, 1, 5), 0);
    // The record names kind 0, yet the kind stays 3: a failed read puts the default step of 30
    // degrees in place of the 250 inserted above and leaves the kind alone.
    EXPECT_EQ(0u, ReadFrom(u, TableRecord({good, newer, good}, 0)));
    EXPECT_EQ(1, u.GetStepCount());
    EXPECT_EQ(30.0, u.GetStep(0).m_SoakTemp.GetValue());
    EXPECT_EQ(3, u.GetKind());
}

TEST(DegasTable, Version1TableKeepsItsKind)
{
    CDegasTable t(2);
    // The kind argument 0 is not written for version 1, so the 2 given to the constructor has to
    // survive the read.
    ASSERT_EQ(1u, ReadFrom(t, TableRecord({Written(*std::make_unique<CDegasTableEntry>())}, 0, 1)));
    EXPECT_EQ(1, t.GetStepCount());
    EXPECT_EQ(2, t.GetKind());
}

TEST(DegasTable, OlderSteps)
{
    // Version 1: whole degrees, prep-station rate and soak time; the other
    // rates keep their values.
    CDegasTableEntry s1 = Step(30, 10, 2.5, 3.5, 10);
    ASSERT_EQ(1u, ReadFrom(s1, Bytes().U8(1).U16(120).U16(15).U16(45).str()));
    EXPECT_EQ(120.0, s1.m_SoakTemp.GetValue());
    EXPECT_EQ(15.0, s1.m_PrepStationRate.GetValue());
    EXPECT_EQ(2.5, s1.m_DegasUnitRate.GetValue());
    EXPECT_EQ(3.5, s1.m_HeatingMantleRate.GetValue());
    EXPECT_EQ(45, s1.m_SoakTime.GetValue());

    // Version 2: a 16-bit prep-station rate, which the mantle rate copies.
    CDegasTableEntry s2 = Step(30, 10, 2.5, 3.5, 10);
    ASSERT_EQ(1u, ReadFrom(s2, Bytes().U8(2).F64(150).U16(12).U16(20).str()));
    EXPECT_EQ(12.0, s2.m_PrepStationRate.GetValue());
    EXPECT_EQ(2.5, s2.m_DegasUnitRate.GetValue());
    EXPECT_EQ(12.0, s2.m_HeatingMantleRate.GetValue());

    // Version 3: the mantle rate equals the prep-station rate.
    CDegasTableEntry s3;
    ASSERT_EQ(1u, ReadFrom(s3, Bytes().U8(3).F64(150).F64(7).F64(0.5).U16(20).str()));
    EXPECT_EQ(7.0, s3.m_HeatingMantleRate.GetValue());
    EXPECT_EQ(0.5, s3.m_DegasUnitRate.GetValue());
}

TEST(DegasTable, SoakTemperatureIsClampedOnReading)
{
    struct Case {
        double stored;
        double expected;
    };
    // One value above the range, one below it and one just inside: the limits are 20 and 450, and
    // 449.9 must come back unrounded.
    for (const Case c : {Case{500, 450}, Case{15, 20}, Case{449.9, 449.9}}) {
        CDegasTableEntry s;
        ASSERT_EQ(1u, ReadFrom(s, Bytes().U8(4).F64(c.stored).F64(10).F64(1).F64(1).U16(5).str()));
        EXPECT_EQ(c.expected, s.m_SoakTemp.GetValue()) << c.stored;
    }
}

TEST(DegasTable, InsertAndRemove)
{
    CDegasTable t(0);
    t.SetDefaults();
    EXPECT_EQ(1, t.GetStepCount());
    t.RemoveAll();
    t.InsertStep(Step(100, 5, 1, 1, 1), 0);
    t.InsertStep(Step(300, 5, 1, 1, 3), 1);
    // Index 1 is taken by 300, which moves up, so the order becomes 100, 200, 300. Index 5 is then
    // refused because only three steps exist.
    t.InsertStep(Step(200, 5, 1, 1, 2), 1);
    EXPECT_FALSE(t.InsertStep(Step(400, 5, 1, 1, 4), 5));
    t.RemoveStep(0);
    ASSERT_EQ(2, t.GetStepCount());
    EXPECT_EQ(200.0, t.GetStep(0).m_SoakTemp.GetValue());
    EXPECT_EQ(300.0, t.GetStep(1).m_SoakTemp.GetValue());
    t.RemoveStep(9);
    EXPECT_EQ(2, t.GetStepCount());
    // Appending ends at five steps. After that even the valid index 0 is refused.
    while (!t.IsFull())
        t.InsertStep(Step(50, 5, 1, 1, 1), t.GetStepCount());
    EXPECT_FALSE(t.InsertStep(Step(60, 5, 1, 1, 1), 0));

    CDegasTable copy(3);
    // Assign takes over the steps but not the kind: t has kind 0 and the copy stays at 3.
    copy.Assign(t);
    EXPECT_EQ(5, copy.GetStepCount());
    EXPECT_EQ(3, copy.GetKind());
    EXPECT_EQ(300.0, copy.GetStep(1).m_SoakTemp.GetValue());
}

TEST(DegasTable, SummaryShowsTheRateOfTheKind)
{
    struct Case {
        WORD kind;
        std::string rate;
    };
    // The three rates differ, so the text shows which one was picked: prep station for kind 0,
    // degas unit for 1 and 2, heating mantle for 3, and an empty cell for 4.
    for (const Case& c : {Case{0, "15"}, Case{1, "2.5"}, Case{2, "2.5"}, Case{3, "7.5"}, Case{4, ""}}) {
        CDegasTable t(c.kind);
        t.RemoveAll();
        t.InsertStep(Step(200, 15, 2.5, 7.5, 60), 0);
        SummaryPage page;
        t.AddSummaryItems(page.report, page.page, nullptr, CStr(u"Heating"));
        ASSERT_EQ(1u, page.tables().size());
        const auto& table = *page.tables()[0];
        EXPECT_EQ("Heating", table.title);
        EXPECT_EQ(4, table.nColumns);
        EXPECT_EQ(U(CStr(11009u)), table.headings[0]);
        EXPECT_EQ("1", table.cells[0][0]);
        EXPECT_EQ(U(NSummary::DisplayText(DSoakTemp(200))), table.cells[1][0]);
        EXPECT_EQ(c.rate, table.cells[2][0]) << c.kind;
        EXPECT_EQ("60", table.cells[3][0]);
    }
}
