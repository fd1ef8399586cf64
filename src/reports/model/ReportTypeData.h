#pragma once
// CReportTypeData: a page of a report model: its title, a second text, its
// items in list order (keyed by the item's name at insertion, owned) and its
// header item. Change code 0: the item list changed.
//
// Stored record (little-endian): u16 class code 7424, u16 version 16,
// title and second text (string records), i32 item count, then per item:
// its key (string record), i32 kind, the item's record.
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "core/Str.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/KeyedList.h"
#include "reports/model/LinkBase.h"
#include "reports/model/ReportDataItemBase.h"
#include "reports/model/ReportVersionCtrl.h"

class CReportTextData;
class CReportTableData;
class CReportGraphData;

class CReportTypeData : public CLinkBase<CReportTypeData>, public CReportVersionCtrl {
public:
    using ItemList = TKeyedList<CReportDataItemBase, CStr>;
    enum EChange : std::int32_t { kItemsChanged = 0 };

    CReportTypeData();
    explicit CReportTypeData(const CStr& title);
    ~CReportTypeData() override;

    const CStr& GetTitle() const { return m_strTitle; }
    void SetTitle(const CStr& title) { m_strTitle = title; }
    const CStr& GetSecondText() const { return m_strSecondText; }

    // New items at the end of the page, owned by it; each sends change 0.
    CReportTextData& AddTextItem();
    CReportTableData& AddTableItem();
    CReportGraphData& AddGraphItem();
    // An item of any kind (nullptr when the kind has no maker); a header
    // item (kind 4) also becomes the page's header item.
    CReportDataItemBase* AddItem(std::int32_t nKind);
    // Appends an item made elsewhere.
    CReportDataItemBase& AddItemObject(std::unique_ptr<CReportDataItemBase> item);

    std::size_t GetItemCount() const { return m_items.GetCount(); }
    CReportDataItemBase* GetItem(std::size_t index) const { return m_items.GetAt(index); }
    const ItemList& GetItems() const { return m_items; }
    CReportDataItemBase* GetHeaderItem() const { return m_pHeaderItem; }

    bool Write(std::ostream& os) const;
    // Reads a page record. False when the record ends early or holds an item
    // kind without a reader: the items read before stay on the page.
    bool Read(std::istream& is);
    // Binds the tables (and graphs) of the page to the model's columns.
    void ResolveColumns(const CDataSetColumnList& columns);
    // Orders the items by the top of their rectangles, header items first;
    // equal tops keep their order.
    void SortForExport();
    // Writes every item's cells one below the other from row 0; returns the
    // total rows and the largest column count.
    void ExportToSheet(CXlsSheetWriter& sheet, int& nRows, int& nColumns);

private:
    CStr m_strTitle;
    CStr m_strSecondText;
    ItemList m_items;
    CReportDataItemBase* m_pHeaderItem = nullptr;
};
