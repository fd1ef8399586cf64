#pragma once
// CReportDataItemBase: an item of a report page (text, table, graph, picture
// or header) with its rectangle in layout units (hundredths of an inch;
// right and bottom inclusive) and its placement links.
//
// Link slots:
//   0  this item is placed below its target, `gap` below the target's bottom;
//   1  back-reference on a target: the first item placed below it;
//   2, 3  a pair for a placement to the right of another item; nothing sets
//      them, they are stored and read like the others.
//
// Item flag bits: 0 set (no reader); 1 set in new items, cleared by tables;
// 2 the paginator does not cut the item; 3 the report windows let the user
// work on the item; 4 set by every table item.
//
// Change codes sent: 1 moved, 2 resized, 3 rectangle set, 4 links set/reset.
//
// Common part of every item record (little-endian): u16 1, u16 7425 (in this
// order, unlike every other record of the file), name (string record), four
// i32 left, top, right, bottom, u8 flags, i32 item id, i32 first-link state,
// then per slot 0..3: i32 target id, i32 gap, target name (string record).
//
// Item ids come from one process-wide counter that reading raises past every
// id it meets, so a new item never takes the id of an item of its model.
#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

#include "core/Str.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/LinkBase.h"
#include "reports/model/ReportVersionCtrl.h"

class CXlsSheetWriter;

struct SReportRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const SReportRect&) const = default;
};

class CReportDataItemBase : public CLinkBase<CReportDataItemBase> {
public:
    enum EKind : std::int32_t { kText = 0, kTable = 1, kGraph = 2, kImage = 3, kHeader = 4 };
    enum EChange : std::int32_t { kMoved = 1, kResized = 2, kRectSet = 3, kLinksSet = 4 };
    static constexpr int kLinkSlots = 4;
    static constexpr std::int32_t kUnlinked = 4;
    static constexpr std::int32_t kLinkedBelow = 1;

    ~CReportDataItemBase() override;

    // A new item of kind 0 to 4, or nullptr for a kind without a maker.
    static std::unique_ptr<CReportDataItemBase> CreateItem(std::int32_t nKind);
    // The item kinds of other files (graph, picture, header) register their
    // makers here.
    using Maker = std::function<std::unique_ptr<CReportDataItemBase>()>;
    static void RegisterKind(std::int32_t nKind, Maker maker);
    // Reads an i32 kind, creates the item and lets it read its record;
    // nullptr for a kind without a maker or a record that fails.
    static std::unique_ptr<CReportDataItemBase> ReadItem(std::istream& is);

    std::int32_t GetKind() const { return m_nKind; }
    std::int32_t GetItemId() const { return m_nItemId; }
    const CStr& GetName() const { return m_strName; }
    void SetName(const CStr& name) { m_strName = name; }
    const SReportRect& GetRect() const { return m_rect; }
    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;
    std::uint8_t GetFlags() const { return m_nFlags; }
    bool IsFlagSet(int nBit) const { return (m_nFlags >> nBit) & 1u; }
    void SetFlag(int nBit, bool bOn);
    void SetReportItemBit3(bool bOn) { SetFlag(3, bOn); }

    // Links.
    std::int32_t GetLinkTarget(int nSlot) const { return m_linkTarget.at(nSlot); }
    std::int32_t GetLinkGap(int nSlot) const { return m_linkGap.at(nSlot); }
    const CStr& GetLinkName(int nSlot) const { return m_linkName.at(nSlot); }
    std::int32_t GetFirstLinkState() const { return m_nFirstLinkState; }
    void ResetLinks();
    // Places this item `nGap` below pTarget (slot 0) and, when the target has
    // no back-reference yet, names this item in the target's slot 1. Does
    // nothing for no target, this item itself, or a target already placed
    // below this item.
    void LinkTo(CReportDataItemBase* pTarget, std::int32_t nGap);
    bool HasNoLinks() const;

    // Rectangle operations; each sends its change only when something changed
    // and bNotify is set.
    virtual void SetRect(const SReportRect& rect, bool bNotify = true);
    virtual void MoveTo(std::int32_t x, std::int32_t y, bool bNotify = true);
    virtual void SetSize(std::int32_t nWidth, std::int32_t nHeight, bool bNotify = true);

    virtual bool Write(std::ostream& os) const = 0;
    // Writes the item's cells at (row, column); returns the rows and columns
    // used through nRows and nColumns (the base writes nothing).
    virtual void ExportToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns);
    virtual bool Read(std::istream& is) = 0;
    // Binds the item to the model's columns after reading (tables, graphs).
    virtual void ResolveColumns(const CDataSetColumnList& columns) { (void)columns; }

    bool WriteCommon(std::ostream& os) const;
    bool ReadCommon(std::istream& is);

protected:
    explicit CReportDataItemBase(std::int32_t nKind);

private:
    CReportVersionCtrl m_version{1, 7425};
    std::int32_t m_nKind;
    SReportRect m_rect;
    std::int32_t m_nItemId;
    std::int32_t m_nSecondLinkState = kUnlinked;   // not stored
    std::int32_t m_nFirstLinkState = kUnlinked;
    std::array<std::int32_t, kLinkSlots> m_linkTarget{};
    std::array<std::int32_t, kLinkSlots> m_linkGap{};
    std::array<CStr, kLinkSlots> m_linkName;
    std::uint8_t m_nFlags = 0x0B;   // bits 0, 1 and 3
    CStr m_strName;
};
