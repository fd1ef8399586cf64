/*
 * Keeps a page's items in one owning list, stores and loads them, and stacks their cells on a
 * sheet. The Add methods all end in AddItemObject, while Read fills the list directly. The header
 * pointer only refers to an item inside the list, so it is reset before the list is cleared.
 * Exporting first sorts the list itself, so item positions and the order of a later Write change
 * with it.
 */
#include "reports/model/ReportTypeData.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>

#include "core/BinaryIO.h"
#include "reports/model/ReportGraphData.h"
#include "reports/model/ReportStream.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"

using namespace NBinaryIO;

namespace {
constexpr std::uint16_t kTypeDataClassCode = 7424;
constexpr std::uint16_t kTypeDataVersion = 16;
// The smallest item entry: its key, the kind and the common part (with five
// empty strings).
constexpr std::int64_t kMinItemBytes = NReportStream::kMinStrBytes + 4 + 4 + 16 + 1 + 4 + 4 + 4 * 8 +
                                       5 * NReportStream::kMinStrBytes;
} // namespace

CReportTypeData::CReportTypeData() : CReportVersionCtrl(kTypeDataClassCode, kTypeDataVersion) {}

CReportTypeData::CReportTypeData(const CStr& title)
    : CReportVersionCtrl(kTypeDataClassCode, kTypeDataVersion), m_strTitle(title)
{
}

CReportTypeData::~CReportTypeData()
{
    m_pHeaderItem = nullptr;
    m_items.Clear();
}

// The item must not be null, as it is dereferenced at once. The reference taken before the move
// serves for the key and the result, since the pointer may be empty by then.
CReportDataItemBase& CReportTypeData::AddItemObject(std::unique_ptr<CReportDataItemBase> item)
{
    CReportDataItemBase& ref = *item;
    // A later header item replaces an earlier one here, while Read keeps the first it meets.
    if (ref.GetKind() == CReportDataItemBase::kHeader)
        m_pHeaderItem = &ref;
    m_items.Append(ref.GetName(), std::move(item));
    Notify(kItemsChanged);
    return ref;
}

CReportDataItemBase* CReportTypeData::AddItem(std::int32_t nKind)
{
    std::unique_ptr<CReportDataItemBase> item = CReportDataItemBase::CreateItem(nKind);
    if (!item)
        return nullptr;
    return &AddItemObject(std::move(item));
}

CReportTextData& CReportTypeData::AddTextItem()
{
    return static_cast<CReportTextData&>(AddItemObject(std::make_unique<CReportTextData>()));
}

CReportTableData& CReportTypeData::AddTableItem()
{
    return static_cast<CReportTableData&>(AddItemObject(std::make_unique<CReportTableData>()));
}

CReportGraphData& CReportTypeData::AddGraphItem()
{
    return static_cast<CReportGraphData&>(AddItemObject(std::make_unique<CReportGraphData>()));
}

bool CReportTypeData::Write(std::ostream& os) const
{
    WriteVersionPair(os);
    NReportStream::WriteStr(os, m_strTitle);
    NReportStream::WriteStr(os, m_strSecondText);
    WriteI32(os, static_cast<std::int32_t>(m_items.GetCount()));
    for (const auto& node : m_items) {
        NReportStream::WriteStr(os, node.key);
        WriteI32(os, node.item->GetKind());
        // The result of each item is not looked at; the stream keeps its error state, which the
        // final good() reports.
        node.item->Write(os);
    }
    return os.good();
}

bool CReportTypeData::Read(std::istream& is)
{
    std::int32_t nCount = 0;
    if (!ReadVersionPair(is) || !NReportStream::ReadStr(is, m_strTitle) ||
        !NReportStream::ReadStr(is, m_strSecondText) || !ReadI32(is, nCount))
        return false;
    // Reached only when the head of the record was read: a failure before this leaves the old
    // items in place, though the title may already be new.
    m_pHeaderItem = nullptr;
    m_items.Clear();
    if (!NReportStream::CountFits(is, nCount, kMinItemBytes))
        return false;
    // As a local object the bracket also ends on the early returns inside the loop.
    CUpdateBracket<CReportTypeData> bracket(*this);
    for (std::int32_t i = 0; i < nCount; ++i) {
        CStr key;
        if (!NReportStream::ReadStr(is, key))
            return false;
        // Takes the kind and the item's record from the stream; only the key comes before them.
        std::unique_ptr<CReportDataItemBase> item = CReportDataItemBase::ReadItem(is);
        if (!item)
            return false;
        // The raw pointer is taken before the move below empties the unique_ptr.
        if (m_pHeaderItem == nullptr && item->GetKind() == CReportDataItemBase::kHeader)
            m_pHeaderItem = item.get();
        m_items.Append(key, std::move(item));
    }
    return true;
}

void CReportTypeData::ResolveColumns(const CDataSetColumnList& columns)
{
    for (auto& node : m_items)
        node.item->ResolveColumns(columns);
}

void CReportTypeData::SortForExport()
{
    // A stable order: header items first, then by top; ties keep their order.
    std::vector<ItemList::iterator> nodes;
    for (auto it = m_items.begin(); it != m_items.end(); ++it)
        nodes.push_back(it);
    std::stable_sort(nodes.begin(), nodes.end(), [](const ItemList::iterator& a, const ItemList::iterator& b) {
        const bool ha = a->item->GetKind() == CReportDataItemBase::kHeader;
        const bool hb = b->item->GetKind() == CReportDataItemBase::kHeader;
        if (ha != hb)
            return ha;
        return a->item->GetRect().top < b->item->GetRect().top;
    });
    // Moving every node to the end in sorted order leaves the list sorted. With A (top 50), B
    // (header, top 80) and C (top 10) the sorted order is B, C, A, and the list goes A B C, A C B,
    // A B C, B C A. The collected iterators must stay valid while nodes move.
    for (auto& node : nodes)
        m_items.MoveBefore(node, m_items.end());
}

void CReportTypeData::ExportToSheet(CXlsSheetWriter& sheet, int& nRows, int& nColumns)
{
    SortForExport();
    int nRow = 0;
    nColumns = 0;
    for (auto& node : m_items) {
        // Zeroed for each item, so one that reports no size takes no rows. A text of 1 row and
        // then a table of 12 rows and 4 columns start at rows 0 and 1 and give 13 rows and 4
        // columns.
        int nItemRows = 0;
        int nItemColumns = 0;
        node.item->ExportToSheet(sheet, nRow, 0, nItemRows, nItemColumns);
        nRow += nItemRows;
        nColumns = std::max(nColumns, nItemColumns);
    }
    nRows = nRow;
}
