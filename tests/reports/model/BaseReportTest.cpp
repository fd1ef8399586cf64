// Sub-report definitions and their list: the record, the pointer-table
// reading rules and the options table.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ModelTestUtil.h"
#include "support/TestSupport.h"
#include "reports/model/BaseReport.h"
#include "reports/model/ReportModel.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTableBuilders.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/TableColumnInfo.h"

namespace {

// Takes sub-report definitions and lists of them through their binary records and compares the
// bytes. This helper writes a record to a string, offers it as a fuzz seed and returns it for
// comparison; the reading tests feed hand-made byte strings to the same classes. CNamedReport
// stands in for a derived definition, so that class, name and deletion can be followed through
// reading and copying. The last test turns a list into the options table of a report page.
std::string WrittenRecord(CDataContainer& record)
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    EXPECT_NE(record.Write(os), 0);
    halden::test::OfferFuzzSeed("base_report", os.str());
    return os.str();
}

// A definition of its own class, to see which class an entry reads with.
class CNamedReport : public CBaseReport {
public:
    // pDeleted is optional; without it deletions are not counted.
    explicit CNamedReport(const char16_t* pszName, int* pDeleted = nullptr) : m_pDeleted(pDeleted)
    {
        m_strName = CStr(pszName);
    }
    ~CNamedReport() override
    {
        if (m_pDeleted)
            ++*m_pDeleted;
    }
    // The copy shares the counter pointer, so deleting a duplicate is counted together with its
    // original.
    CBaseReport* Duplicate() const override { return new CNamedReport(*this); }

private:
    // Not owned. The counter must outlive every definition that points to it, copies included.
    int* m_pDeleted;
};

} // namespace

TEST(BaseReport, NewDefinitionIsEnabledNamedErrorAndWritesVersionAndWordOne)
{
    CBaseReport report;
    report.SetDefaults();
    EXPECT_TRUE(report.IsEnabled());
    EXPECT_EQ(report.GetName().ToUtf8(), "ERROR");
    EXPECT_FALSE(report.IsEditable());
    // The casts choose between the two Edit overloads, which a bare nullptr would leave ambiguous.
    // Both return true even without a window.
    EXPECT_TRUE(report.Edit(static_cast<CZVIEditor*>(nullptr)));
    EXPECT_TRUE(report.Edit(static_cast<CZVBaseView*>(nullptr)));
    EXPECT_EQ(report.DoReport(0, nullptr, nullptr, nullptr, nullptr), nullptr);
    const std::string bytes = WrittenRecord(report);
    // One version byte, 1, then the enabled flag as a 16-bit word with the low byte first: 1, 0.
    EXPECT_EQ(bytes, modeltest::Bytes({1, 1, 0}));
    EXPECT_EQ(report.GetSize(), bytes.size());
}

TEST(BaseReport, ReadsTheFlagAndCopiesWithItsName)
{
    CBaseReport report;
    std::istringstream is(modeltest::Bytes({1, 0, 0}), std::ios::in | std::ios::binary);
    ASSERT_NE(report.Read(is), 0);
    EXPECT_FALSE(report.IsEnabled());
    // The three-byte record has no room for the name, so it is set by hand here and must reach the
    // copy through Duplicate.
    report.SetName(CStr(u"Table"));
    CBaseReport* pCopy = report.Duplicate();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_FALSE(pCopy->IsEnabled());
    EXPECT_EQ(pCopy->GetName().ToUtf8(), "Table");
    EXPECT_EQ(WrittenRecord(*pCopy), WrittenRecord(report));
    delete pCopy;

    // A version above 1 is refused and leaves the defaults.
    CBaseReport newer;
    // Disabled first, so that finding it enabled afterwards proves the refused read put the
    // defaults back.
    newer.SetEnabled(0);
    std::istringstream again(modeltest::Bytes({2, 0, 0}), std::ios::in | std::ios::binary);
    EXPECT_EQ(newer.Read(again), 0);
    EXPECT_TRUE(newer.IsEnabled());
}

TEST(BaseReportList, ReadsEntriesOneAndThreeAndEmptiesAnOwnedSecond)
{
    // Declared before the list, so it still exists when the list's destructor deletes the
    // remaining definitions.
    int deleted = 0;
    CBaseReportList list(3, true);
    auto* pFirst = new CNamedReport(u"first", &deleted);
    auto* pSecond = new CNamedReport(u"second", &deleted);
    list.SetAt(0, pFirst);
    list.SetAt(1, pSecond);
    // count 3; entry 1 present (disabled), entry 2 empty, entry 3 present.
    const std::string record = modeltest::Bytes({1, 3, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0});
    // After the version and the count, each entry opens with a 16-bit marker: 0 means a definition
    // follows, 1 means the slot is empty. That gives 3 + 5 + 2 + 5 = 15 bytes.
    std::istringstream is(record, std::ios::in | std::ios::binary);
    ASSERT_NE(list.Read(is), 0);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetAt(0), pFirst);  // read with its own class
    EXPECT_FALSE(pFirst->IsEnabled());
    EXPECT_EQ(list.GetAt(1), nullptr);
    EXPECT_EQ(deleted, 1);              // the owned second went
    ASSERT_NE(list.GetAt(2), nullptr);  // made by the factory
    EXPECT_EQ(list.GetAt(2)->GetName().ToUtf8(), "ERROR");
    EXPECT_TRUE(list.GetAt(2)->IsEnabled());
    // Writing must give back the very bytes that were read, empty slot included.
    EXPECT_EQ(WrittenRecord(list), record);
    EXPECT_EQ(list.GetSize(), record.size());
}

TEST(BaseReportList, ReadingRules)
{
    // Each list starts with two slots. In the refused cases the record's count differs from that,
    // 1 for the non-owning list and 0 for the newer version, so a count still at 2 shows that
    // nothing was resized.
    const struct {
        const char* name;
        std::string record;
        bool owner;
        bool ok;
        int count;
    } cases[] = {
        {"non-owning list refuses", modeltest::Bytes({1, 1, 0, 0, 0, 1, 1, 0}), false, false, 2},
        {"count grows the list", modeltest::Bytes({1, 4, 0, 1, 0, 1, 0, 1, 0, 1, 0}), true, true, 4},
        {"count shrinks the list", modeltest::Bytes({1, 0, 0}), true, true, 0},
        {"a short entry fails", modeltest::Bytes({1, 2, 0, 0, 0, 1, 1}), true, false, 2},
        {"a missing marker fails", modeltest::Bytes({1, 2, 0, 1, 0}), true, false, 2},
        {"a newer version is refused", modeltest::Bytes({2, 0, 0}), true, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBaseReportList list(2, c.owner);
        CBaseReport kept;
        if (!c.owner)
            list.SetAt(0, &kept);
        std::istringstream is(c.record, std::ios::in | std::ios::binary);
        EXPECT_EQ(list.Read(is) != 0, c.ok);
        EXPECT_EQ(list.GetCount(), c.count);
        if (!c.owner) {
            EXPECT_EQ(list.GetAt(0), &kept);
            // kept is destroyed before the list, being declared after it; emptying the slot leaves
            // the list no pointer to a dead object.
            list.SetAt(0, nullptr);
        }
    }
}

// The target starts with one slot and must grow to three. The empty middle slot and the disabled
// third entry show that gaps and flags are carried over too.
TEST(BaseReportList, CopyDuplicatesEachEntryWithItsClass)
{
    CBaseReportList source(3, true);
    source.SetAt(0, new CNamedReport(u"one"));
    source.SetAt(2, new CNamedReport(u"three"));
    source.GetAt(2)->SetEnabled(0);
    CBaseReportList copy(1, true);
    copy.CopyFrom(source);
    ASSERT_EQ(copy.GetCount(), 3);
    ASSERT_NE(copy.GetAt(0), nullptr);
    EXPECT_NE(copy.GetAt(0), source.GetAt(0));
    // The list knows its entries only as CBaseReport, so the class survives only if the copy goes
    // through the virtual Duplicate.
    EXPECT_NE(dynamic_cast<CNamedReport*>(copy.GetAt(0)), nullptr);
    EXPECT_EQ(copy.GetAt(1), nullptr);
    EXPECT_EQ(copy.GetAt(2)->GetName().ToUtf8(), "three");
    EXPECT_EQ(WrittenRecord(copy), WrittenRecord(source));
}

TEST(BaseReportList, OptionsTableHasOneYesNoRowPerDefinition)
{
    CBaseReportList list(2, true);
    list.SetAt(0, new CNamedReport(u"name1"));
    list.SetAt(1, new CNamedReport(u"name2"));
    list.GetAt(1)->SetEnabled(0);
    CReportModel model;
    CReportTypeData& page = model.AddPage(CStr(u"P"));
    CReportDataItemBase* pItem = list.AddOptionsTable(true, &page, nullptr, model);
    auto* pTable = dynamic_cast<CReportTableData*>(pItem);
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetTitle().ToUtf8(), " Reports");
    EXPECT_EQ(pTable->GetRect().left, 75);
    EXPECT_EQ(pTable->GetRect().right, 775);
    // One column of labels and one of values, with a row for each definition.
    ASSERT_EQ(pTable->GetInfoCount(), 2u);
    ASSERT_NE(pTable->GetInfo(0)->m_pColumn, nullptr);
    ASSERT_NE(pTable->GetInfo(1)->m_pColumn, nullptr);
    const auto& labels = pTable->GetInfo(0)->m_pColumn->GetTexts();
    const auto& values = pTable->GetInfo(1)->m_pColumn->GetTexts();
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(labels[0].ToUtf8(), "name1:");
    EXPECT_EQ(labels[1].ToUtf8(), "name2:");
    // The expected words come from the string resources 3700 for enabled and 3701 for disabled,
    // not from fixed text.
    EXPECT_EQ(values[0], CStr(3700u));
    EXPECT_EQ(values[1], CStr(3701u));
    // Guards the two comparisons above: if both resources came back as the same text, they would
    // pass without telling yes from no.
    EXPECT_FALSE(values[0] == values[1]);
    // Without a page there is nowhere to put the table, and the result is null.
    EXPECT_EQ(list.AddOptionsTable(true, nullptr, nullptr, model), nullptr);
}
