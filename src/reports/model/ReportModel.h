#pragma once
// CReportModel: one generated report set: its pages in order, the data-set
// columns that their tables and graphs share, and a title.
//
// Page titles are unique within a model: a page whose title is already taken
// gets " (2)", " (3)", ... appended, so that no page is ever lost.
//
// Native report file ("*.REP"), little-endian:
//   u32 magic 0x0306070F;
//   per column, a frame of kind 2 with the column record;
//   per page, a frame of kind 3 with the page record;
//   a frame of kind 4 with the title (string record).
// Frame header (16 bytes): u16 tag 871, u16 kind, i32 payload length, i32 0,
// i32 0; the payload follows.
//
// Reading keeps what was read before the first damage: it ends at a header
// whose tag is not 871, when fewer than 16 bytes remain, when a record fails
// or holds an item kind without a reader. A frame of another kind is
// skipped by its length. A column frame whose stored id is already taken is
// read into the column of that id (caption, type and numbers replaced, texts
// appended).
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>

#include "core/Event.h"
#include "core/Str.h"
#include "reports/model/DataSetColumn.h"
#include "reports/model/KeyedList.h"
#include "reports/model/ReportTypeData.h"

class CReportModel : public CEventServer {
public:
    using PageList = TKeyedList<CReportTypeData, CStr>;

    static constexpr std::uint32_t kMagic = 0x0306070F;
    static constexpr std::uint16_t kFrameTag = 871;
    enum EFrame : std::uint16_t { kColumnFrame = 2, kPageFrame = 3, kTitleFrame = 4 };
    static constexpr std::int64_t kFrameHeaderSize = 16;

    CReportModel();
    ~CReportModel();
    CReportModel(const CReportModel&) = delete;
    CReportModel& operator=(const CReportModel&) = delete;

    // A new page at the end, titled `title` or, when that is taken, the
    // title with " (n)" for the smallest n from 2 that is free.
    CReportTypeData& AddPage(const CStr& title);
    // Appends a page made elsewhere under the same rule; a page already in
    // the model stays where it is.
    CReportTypeData& AddPageObject(std::unique_ptr<CReportTypeData> page);
    // Removes and destroys the page; nothing when it is not in the model.
    void RemovePage(CReportTypeData* page);
    std::size_t GetPageCount() const { return m_pages.GetCount(); }
    CReportTypeData* GetPage(std::size_t index) const { return m_pages.GetAt(index); }
    const PageList& GetPages() const { return m_pages; }

    // A new empty column under NextColumnId.
    CDataSetColumn& NewColumn();
    // The smallest id, counting from 0, that no column has.
    std::int32_t NextColumnId() const;
    // Appends a column under an id of the caller's choice (always a new one).
    CDataSetColumn& AddColumn(std::int32_t nId);
    CDataSetColumn* FindColumn(std::int32_t nId) const { return FindColumnById(m_columns, nId); }
    const CDataSetColumnList& GetColumns() const { return m_columns; }
    CDataSetColumnList& GetColumns() { return m_columns; }

    const CStr& GetTitle() const { return m_strTitle; }
    void SetTitle(const CStr& title) { m_strTitle = title; }

    bool Write(std::ostream& os) const;
    // Reads a report file into the model. A stream that does not begin with
    // the magic leaves the model unchanged and gives false; otherwise the
    // pages and columns are replaced by what the file holds up to its end or
    // its first damage, and the result says whether the whole file was read.
    bool Read(std::istream& is);

    // Saves the model as a report file through a temporary file renamed over
    // the old one: 0, or the errno of the failure (the old file then stays
    // as it was).
    [[nodiscard]] int SaveToFile(const CStr& path) const;
    // Reads a report file (at most kMaxFileBytes) into the model as Read
    // does: 0, or the errno of a file that could not be read. A file that is
    // not a report leaves the model as it was; callers treat a model without
    // pages as an unreadable report.
    [[nodiscard]] int LoadFromFile(const CStr& path);
    static constexpr std::size_t kMaxFileBytes = std::size_t(1) << 30;

private:
    CStr UniqueTitle(const CStr& title) const;
    bool ReadFrames(std::istream& is);
    bool ReadColumnFrame(std::istream& is);

    PageList m_pages;
    CDataSetColumnList m_columns;
    CStr m_strTitle;
};
