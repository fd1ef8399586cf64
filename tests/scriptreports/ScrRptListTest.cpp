// The report list of a service test: reports recreated by kind code in
// order with the list's instrument kind, a list that cannot be read whole
// read as a failure, insertion, growth, moves and the output count.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/BinaryIO.h"
#include "scriptreports/ScrRptList.h"
#include "support/TestSupport.h"

namespace {

// A report of any kind code: u8 output flag, i32 instrument kind (not
// read back), u16 marker.
class CTestRpt : public CScrRpt {
public:
    CTestRpt(short code, int nKind) : m_nCode(code), m_nKind(nKind) {}
    // A copy construction, so code, kind, output flag and marker all go along while the copy is an
    // object of its own.
    std::unique_ptr<CScrRpt> Clone() const override { return std::make_unique<CTestRpt>(*this); }
    short GetKindCode() const override { return m_nCode; }
    CStr GetTitle() const override { return CStr::FromUtf8("report " + std::to_string(m_wMarker)); }
    CReportDataItemBase* AddSettingsTable(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter) override
    {
        // Nothing is added, so the item to continue after stays the one that was passed in.
        return pAfter;
    }
    bool IsEditable() const override { return m_nCode != KIND_LOG; }
    CWnd* CreateView(CWnd*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, CScrRecordDataRegistry*,
                     CScrCollectedData*, CSampleLog*) override
    {
        return nullptr;
    }
    CReportDataItemBase* AddResults(CReportTypeData&, CReportModel&, CReportDataItemBase* pAfter,
                                    CScrRecordDataRegistry*, CScrCollectedData*, CSampleLog*, bool) override
    {
        return pAfter;
    }
    bool AnyItemShown(CScrCollectedData*) override { return true; }

    void SetDefaults() override
    {
        m_bOutput = 1;
        m_wMarker = 0;
    }
    // One byte more than WriteData puts out: the record is led by a version byte, so 1 + 1 + 4 + 2
    // = 8.
    DWORD GetSize() const override { return 8; }
    WORD ReadData(std::istream& is) override
    {
        using namespace NBinaryIO;
        BYTE output = 0;
        std::uint32_t kind = 0;
        // A short stream and an output byte above 1 both fail the record. The flag is taken over
        // only after every check has passed.
        if (!ReadU8(is, output) || !ReadU32(is, kind) || !ReadU16(is, m_wMarker) || output > 1)
            return 0;
        // The kind comes from the list, not from the record.
        m_bOutput = output;
        return 1;
    }
    WORD WriteData(std::ostream& os) override
    {
        using namespace NBinaryIO;
        // Same order and widths as ReadData. The first write that fails ends the chain and gives
        // 0.
        return WriteU8(os, m_bOutput) && WriteU32(os, std::uint32_t(m_nKind)) && WriteU16(os, m_wMarker) ? 1 : 0;
    }

    int GetKind() const { return m_nKind; }
    WORD m_wMarker = 0;

private:
    short m_nCode;
    int m_nKind;
};

// The registry stores a creator that receives the instrument kind alone, so the kind code is fixed
// at compile time with one instance per code. A log ignores the list's kind and gets 0.
template <short Code>
std::unique_ptr<CScrRpt> Create(int nKind)
{
    return std::make_unique<CTestRpt>(Code, Code == CScrRpt::KIND_LOG ? 0 : nKind);
}

// Returned as the base type because InsertAt takes a reference to a unique_ptr of CScrRpt and
// empties it on success.
std::unique_ptr<CScrRpt> Report(short code, int nKind, WORD marker)
{
    auto p = std::make_unique<CTestRpt>(code, nKind);
    p->m_wMarker = marker;
    return p;
}

std::string WrittenList(CScrRptList& list)
{
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(list.Write(os), 0);
    EXPECT_EQ(os.str().size(), list.GetSize());
    // The leading byte 2 belongs to the seed only; the string returned below is the plain list.
    halden::test::OfferFuzzSeed("scrrpt_list.bin", std::string("\x02", 1) + os.str());
    return os.str();
}

std::vector<WORD> Markers(const CScrRptList& list)
{
    std::vector<WORD> out;
    // The cast holds because each report in these lists is a CTestRpt, whether made by Report or
    // by the creators registered in SetUp.
    for (WORD i = 0; i < list.GetCount(); ++i)
        out.push_back(static_cast<CTestRpt*>(list.GetAt(i))->m_wMarker);
    return out;
}

class ScrRptList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The creators are shared by the whole process and a code already taken is refused, so
        // leftovers would make the registrations below fail.
        ClearScrRptKinds();
        ASSERT_TRUE(RegisterScrRptKind(CScrRpt::KIND_LOG, &Create<CScrRpt::KIND_LOG>));
        ASSERT_TRUE(RegisterScrRptKind(CScrRpt::KIND_DATA, &Create<CScrRpt::KIND_DATA>));
        ASSERT_TRUE(RegisterScrRptKind(CScrRpt::KIND_SUMMARY, &Create<CScrRpt::KIND_SUMMARY>));
    }
    void TearDown() override { ClearScrRptKinds(); }
};

TEST_F(ScrRptList, KindsReadBackInOrderWithTheListsInstrumentKind)
{
    // Code 1 is already taken. The creator from SetUp must stay in force, or the third report
    // below would read back with code 0.
    EXPECT_FALSE(RegisterScrRptKind(CScrRpt::KIND_DATA, &Create<CScrRpt::KIND_LOG>));
    CScrRptList list(1);
    // The codes run 2, 0, 1 so that a list which sorted its reports by code would be noticed.
    for (auto [code, marker] : {std::pair<short, WORD>{2, 10}, {0, 11}, {1, 12}}) {
        std::unique_ptr<CScrRpt> p = Report(code, code == CScrRpt::KIND_LOG ? 0 : 1, marker);
        ASSERT_TRUE(list.InsertAt(p, list.GetCount()));
    }
    // Switches off the log with marker 11, which leaves two of three reports in the output count
    // checked below.
    list.GetAt(1)->SetOutputEnabled(false);
    const std::string stored = WrittenList(list);
    // Count, then per report its code and record.
    ASSERT_EQ(stored.size(), 1u + 2u + 3u * 10u);
    // Version 1, count 3 with the low byte first, then code 2 of the first report.
    EXPECT_EQ(stored.substr(0, 5), std::string("\x01\x03\x00\x02\x00", 5));

    CScrRptList back(1);
    std::istringstream is(stored);
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetCount(), 3);
    // Reading reserves exactly the stored count, unlike insertion, which grows in steps of ten.
    EXPECT_EQ(back.GetCapacity(), 3);
    const std::vector<short> codes{2, 0, 1};
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(back.GetAt(i)->GetKindCode(), codes[i]);
        // ReadData drops the stored kind, so the 1 can only come from the list being read into;
        // the log has 0 from its creator.
        EXPECT_EQ(static_cast<CTestRpt*>(back.GetAt(i))->GetKind(), codes[i] == 0 ? 0 : 1);
    }
    EXPECT_EQ(Markers(back), (std::vector<WORD>{10, 11, 12}));
    EXPECT_EQ(back.GetOutputCount(), 2);
    EXPECT_EQ(WrittenList(back), stored);
}

// A report the list cannot recreate, or one that does not read, fails the
// read and leaves the list empty.
TEST_F(ScrRptList, AListThatCannotBeReadWholeFailsTheRead)
{
    CScrRptList list(0);
    for (WORD marker : {1, 2, 3}) {
        std::unique_ptr<CScrRpt> p = Report(1, 0, marker);
        ASSERT_TRUE(list.InsertAt(p, list.GetCount()));
    }
    const std::string stored = WrittenList(list);
    std::string unknown = stored;
    // Offset 13: three bytes of version and count, then ten for the first report (two of code,
    // eight of record).
    unknown[3 + 10] = 5;   // the second report's code
    std::string broken = stored;
    // Offset 16: past the second report's code and its record's version byte. ReadData refuses a 7
    // there because the flag may be 0 or 1.
    broken[3 + 10 + 3] = 7;   // the second report's output byte
    // Only the third report's marker is short, so two good reports come before the failure and
    // must be dropped again.
    const std::string cut = stored.substr(0, stored.size() - 1);
    for (const std::string& bytes : {unknown, broken, cut}) {
        CScrRptList back(0);
        std::unique_ptr<CScrRpt> p = Report(0, 0, 9);
        // Filled beforehand, so the count of 0 below shows that a failed read also removes what
        // the list held.
        ASSERT_TRUE(back.InsertAt(p, 0));
        std::istringstream is(bytes);
        EXPECT_EQ(back.Read(is), 0);
        EXPECT_EQ(back.GetCount(), 0);
        halden::test::OfferFuzzSeed("scrrpt_list_bad.bin", std::string("\x02", 1) + bytes);
    }
    // A count far beyond the bytes reads nothing and allocates nothing.
    CScrRptList back(0);
    // Version 1 and count 65535, with two bytes behind them where each report needs ten.
    std::istringstream is(std::string("\x01\xFF\xFF\x00\x00", 5));
    EXPECT_EQ(back.Read(is), 0);
    EXPECT_EQ(back.GetCapacity(), 0);
}

TEST_F(ScrRptList, InsertGrowMoveAndRemove)
{
    CScrRptList list(0);
    std::unique_ptr<CScrRpt> p = Report(1, 0, 99);
    // An index may be at most the count. The list is empty, so 0 would do and 1 is refused.
    EXPECT_FALSE(list.InsertAt(p, 1));
    ASSERT_NE(p, nullptr);   // still the caller's
    EXPECT_EQ(list.GetCount(), 0);
    for (WORD marker = 0; marker < 10; ++marker) {
        std::unique_ptr<CScrRpt> q = Report(1, 0, marker);
        ASSERT_TRUE(list.InsertAt(q, list.GetCount()));
        EXPECT_EQ(q, nullptr);
    }
    EXPECT_EQ(list.GetCapacity(), 10);
    // The eleventh report finds ten places taken, so the capacity rises to 20, and the reports
    // from index 2 on move down by one.
    ASSERT_TRUE(list.InsertAt(p, 2));
    EXPECT_EQ(list.GetCapacity(), 20);
    EXPECT_EQ(Markers(list), (std::vector<WORD>{0, 1, 99, 2, 3, 4, 5, 6, 7, 8, 9}));

    // The first report cannot go up, the last of eleven (index 10) cannot go down, and index 11
    // does not exist. None of the calls may disturb the order.
    EXPECT_FALSE(list.MoveUp(0));
    EXPECT_FALSE(list.MoveDown(10));
    EXPECT_FALSE(list.MoveDown(11));
    EXPECT_EQ(Markers(list), (std::vector<WORD>{0, 1, 99, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(list.MoveUp(2));
    // Index 9 holds marker 8, which changes places with marker 9 at index 10.
    EXPECT_TRUE(list.MoveDown(9));
    EXPECT_EQ(Markers(list), (std::vector<WORD>{0, 99, 1, 2, 3, 4, 5, 6, 7, 9, 8}));
    // Eleven is one past the last index and is ignored; the next call takes out marker 99.
    list.RemoveAt(11);
    list.RemoveAt(1);
    EXPECT_EQ(Markers(list), (std::vector<WORD>{0, 1, 2, 3, 4, 5, 6, 7, 9, 8}));

    // Unticking one report drops the output count by one.
    EXPECT_EQ(list.GetOutputCount(), 10);
    list.GetAt(3)->SetOutputEnabled(!list.GetAt(3)->IsOutputEnabled());
    EXPECT_EQ(list.GetOutputCount(), 9);

    CScrRptList other(0);
    for (WORD marker : {50, 51}) {
        std::unique_ptr<CScrRpt> q = Report(2, 0, marker);
        ASSERT_TRUE(other.InsertAt(q, other.GetCount()));
    }
    // The return value is the number of reports brought in. They go in from index 1 on in their
    // own order, and the source list keeps its reports.
    EXPECT_EQ(list.ImportReports(other, 1), 2);
    EXPECT_EQ(Markers(list), (std::vector<WORD>{0, 50, 51, 1, 2, 3, 4, 5, 6, 7, 9, 8}));
    EXPECT_EQ(Markers(other), (std::vector<WORD>{50, 51}));
    EXPECT_NE(list.GetAt(1), other.GetAt(0));

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Clearing drops the reports but keeps the 20 places for reuse.
    EXPECT_EQ(list.GetCapacity(), 20);
}

} // namespace
