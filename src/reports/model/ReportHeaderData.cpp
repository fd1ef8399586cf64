/*
 * Builds and stores the heading block of a report: a logo, a caption, a note and five tables, each
 * a report item of its own. The table texts live in one shared column list, m_Columns, which owns
 * the columns while the tables only point at them. The fill methods find a column by its id offset
 * from kFirstColumnId or kFirstPrepColumnId and add or replace cells, with row counters limiting
 * some of them. Reading keeps the constructed columns and refills them, then binds the tables
 * again at the end.
 */
#include "reports/model/ReportHeaderData.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "reports/model/ReportImageData.h"
#include "reports/model/ReportTableData.h"
#include "reports/model/ReportTextData.h"

namespace {

// The values are left, top, right, bottom. The header starts with no height and a width of 700,
// the other items are 700 by 25, and the logo is 200 wide around 425, the middle between 75 and
// 775.
constexpr SReportRect kHeaderRect{75, 25, 775, 25};
constexpr SReportRect kLogoRect{325, 25, 525, 50};
constexpr SReportRect kItemRect{75, 25, 775, 50};
constexpr int kJustifyLeft = 0;
constexpr int kJustifyRight = 1;
constexpr int kJustifyCenter = 2;

void PrepareTable(CReportTableData& table)
{
    table.SetDataFontFace(CStr(u"Arial"), 13, 0);
    table.SetDisplayFlag0(false);
    table.SetDisplayFlag1(false);
    table.SetDisplayFlag2(false);
    table.SetDisplayFlag3(false);
}

void PrepareSubItem(CReportDataItemBase& item, const SReportRect& rect)
{
    item.SetRect(rect, false);
    item.SetReportItemBit3(false);
    item.SetFlag(4, true);
    item.ResetLinks();
}

CStr Decimal(long n)
{
    return CStr::FromUtf8(std::to_string(n));
}

} // namespace

CReportHeaderData::CReportHeaderData()
    : CReportDataItemBase(kHeader)
    , CReportVersionCtrl(kClassCode, kVersion)
    , m_pLogo(std::make_unique<CReportImageData>())
    , m_pCaption(std::make_unique<CReportTextData>())
    , m_pTable1(std::make_unique<CReportTableData>())
    , m_pTable2(std::make_unique<CReportTableData>())
    , m_pTable3(std::make_unique<CReportTableData>())
    , m_pNote(std::make_unique<CReportTextData>())
    , m_pTable4(std::make_unique<CReportTableData>())
    , m_pPrepTable(std::make_unique<CReportTableData>())
{
    SetRect(kHeaderRect, false);
    // Plain pointers to items the members own, used for moving, sizing and measuring. Replacing
    // one of the owning pointers later would leave a dangling entry here.
    m_SubItems = {m_pLogo.get(),   m_pCaption.get(), m_pTable1.get(), m_pTable2.get(),
                  m_pTable3.get(), m_pNote.get(),    m_pTable4.get(), m_pPrepTable.get()};
    for (CReportDataItemBase* pItem : m_SubItems)
        PrepareSubItem(*pItem, pItem == m_pLogo.get() ? kLogoRect : kItemRect);

    ReportFont font = m_pCaption->GetFont();
    // The effective font is copied while the record still follows the default table. Once that is
    // switched off, GetEffective would return the record's own face, and the caption would lose
    // the face set in the defaults.
    const SReportFontEntry effective = font.GetEffective();
    font.SetUseDefault(false);
    font.SetFont(effective.face, 14, 0);
    font.SetBold(true);
    m_pCaption->SetFontRecord(font);
    m_pCaption->SetLayoutMode();
    m_pCaption->SetCaptionText(CStr(kCompanyName));
    m_pNote->SetAlignLeft();

    for (CReportTableData* pTable : {m_pTable1.get(), m_pTable2.get(), m_pTable3.get(), m_pTable4.get(),
                                     m_pPrepTable.get()})
        PrepareTable(*pTable);
    // Table 1 uses id offsets 0 to 3, table 2 uses 4 and 5, table 3 uses 6 to 9 and table 4 uses
    // 10. The fill methods rely on these offsets, so renumbering a column means changing them too.
    // The widths add up to 700 in tables 1, 2 and 4, and to 670 in table 3.
    const std::int32_t id = kFirstColumnId;
    // The columns of table 1 start with one empty row, which the sample and analysis methods later
    // overwrite in place.
    AddColumn(*m_pTable1, id + 0, CStr(), 250, kJustifyLeft)->AppendString(CStr());
    AddColumn(*m_pTable1, id + 1, CStr(), 250, kJustifyLeft)->AppendString(CStr());
    AddColumn(*m_pTable1, id + 2, CStr(), 100, kJustifyRight)->AppendString(CStr());
    AddColumn(*m_pTable1, id + 3, CStr(), 100, kJustifyRight)->AppendString(CStr());
    AddColumn(*m_pTable2, id + 4, CStr(u"Table2Col1"), 175, kJustifyRight);
    AddColumn(*m_pTable2, id + 5, CStr(u"Table2Col2"), 525, kJustifyLeft);
    AddColumn(*m_pTable3, id + 6, CStr(u"Table3Col1"), 135, kJustifyRight);
    AddColumn(*m_pTable3, id + 7, CStr(u"Table3Col2"), 200, kJustifyLeft);
    AddColumn(*m_pTable3, id + 8, CStr(u"Table3Col3"), 135, kJustifyRight);
    AddColumn(*m_pTable3, id + 9, CStr(u"Table3Col4"), 200, kJustifyLeft);
    AddColumn(*m_pTable4, id + 10, CStr(u"Table4Col1"), 700, kJustifyLeft);
    SetReportItemBit3(true);
}

CReportHeaderData::~CReportHeaderData() = default;

// Creates a column, hands it to m_Columns and shows it as the last column of the table. The
// returned pointer is not owned by the caller and is valid as long as the column stays in the
// list.
CDataSetColumn* CReportHeaderData::AddColumn(CReportTableData& table, std::int32_t nId, const CStr& title,
                                             std::int32_t nWidth, int nJustify)
{
    auto pColumn = std::make_unique<CDataSetColumn>(nId);
    pColumn->SetCaption(title);
    // Taken before the move, which leaves pColumn empty.
    CDataSetColumn* pRaw = pColumn.get();
    m_Columns.Append(std::uint32_t(nId), std::move(pColumn));
    STableColumnInfo& info = table.InsertColumnInfo(std::uint32_t(table.GetInfoCount()), title, pRaw);
    info.m_nColumnWidth = nWidth;
    if (nJustify == kJustifyRight)
        info.SetJustifyRight();
    else if (nJustify == kJustifyCenter)
        info.SetJustifyCenter();
    else
        info.ClearJustify();
    return pRaw;
}

// An id without a column is ignored silently, so the text is dropped and no row is added.
void CReportHeaderData::AppendCell(std::int32_t nId, const CStr& text)
{
    if (CDataSetColumn* pColumn = GetColumn(nId))
        pColumn->AppendString(text);
}

// ---- fill operations ------------------------------------------------------------------------

void CReportHeaderData::SetCaption(const CStr& text)
{
    m_pCaption->SetCaptionText(text);
}

bool CReportHeaderData::SetLogoPicture(const CStr& path)
{
    return m_pLogo->SetFile(path);
}

void CReportHeaderData::SetLogoSize(double dHeight, double dWidth)
{
    // Half the width goes to each side of 425, which keeps the logo centred. Width 2.0 and height
    // 0.5 give w = 100 and h = 50, so the rectangle is 325, 25, 525, 75. The casts cut off
    // fractions: width 1.25 gives w = 62 and a logo 124 wide.
    const auto w = static_cast<std::int32_t>(dWidth * 100.0 / 2.0);
    const auto h = static_cast<std::int32_t>(dHeight * 100.0);
    m_pLogo->SetRect(SReportRect{425 - w, 25, 425 + w, 25 + h});
}

void CReportHeaderData::SetSampleLine(const CStr& text)
{
    if (CDataSetColumn* pColumn = GetColumn(kFirstColumnId)) {
        if (pColumn->GetCount() == 0)
            pColumn->AppendString(text);
        else
            pColumn->SetText(0, text);
        // The empty second row stands beside the second line that SetSampleInfo may put into the
        // next column. Each call appends one, so the column grows when this is called again.
        pColumn->AppendString(CStr());
    }
}

// With a source text, that text takes row 0 and the instrument line is appended below it. Without
// one, the instrument line itself goes into row 0, even when it is empty.
void CReportHeaderData::SetSampleInfo(const SSampleInfo& info)
{
    CDataSetColumn* pColumn = GetColumn(kFirstColumnId + 1);
    if (pColumn == nullptr)
        return;
    auto setCell0 = [&](const CStr& text) {
        if (pColumn->GetCount() == 0)
            pColumn->AppendString(text);
        else
            pColumn->SetText(0, text);
    };
    if (!info.sourceText.IsEmpty())
        setCell0(info.sourceText);
    CStr line;
    // Parts that are empty, zero or negative are left out. The two blanks behind a part separate
    // it from the next one, and an extra number of 7 ends the line as "/7".
    if (!info.instrumentText.IsEmpty())
        line += CStr(MakeFormatFromId(IDS_INSTRUMENT_TEXT) % info.instrumentText) + CStr(u"  ");
    if (info.instrumentValue > 0)
        line += CStr(MakeFormatFromId(IDS_INSTRUMENT_VALUE) % info.instrumentValue) + CStr(u"  ");
    if (info.port > 0)
        line += CStr(MakeFormatFromId(IDS_PORT) % info.port) + CStr(u"  ");
    if (info.extraNumber > 0)
        line += CStr(u"/") + Decimal(info.extraNumber);
    if (info.sourceText.IsEmpty())
        setCell0(line);
    else
        pColumn->AppendString(line);
}

// Calling this again replaces the text in row 0 and adds no row.
void CReportHeaderData::SetAnalysisInfo(long nNumber)
{
    if (CDataSetColumn* pColumn = GetColumn(kFirstColumnId + 2)) {
        const CStr text(MakeFormatFromId(IDS_ANALYSIS_INFO) % nNumber);
        if (pColumn->GetCount() == 0)
            pColumn->AppendString(text);
        else
            pColumn->SetText(0, text);
    }
}

// Both columns get a cell on each call, even for an empty text, so that label and value stay in
// the same row.
void CReportHeaderData::AddInfoLine(const CStr& label, const CStr& value)
{
    AppendCell(kFirstColumnId + 4, label);
    AppendCell(kFirstColumnId + 5, value);
    ++m_nInfoRows;
}

// The value comes first here, the reverse of AddInfoLine, and an empty label is replaced by the
// standard file label.
void CReportHeaderData::AddFileLine(const CStr& value, const CStr& label)
{
    AddInfoLine(label.IsEmpty() ? CStr(IDS_FILE_LABEL) : label, value);
}

// Fills table 3 from left to right, two pairs to a row. The first call writes offsets 6 and 7, the
// second 8 and 9, and the third starts the next row at 6 and 7. Once kMaxPairRows rows are
// complete, further pairs are dropped without notice.
void CReportHeaderData::AddPairLine(const CStr& label, const CStr& value)
{
    if (m_nPairRows >= kMaxPairRows)
        return;
    AppendCell(kFirstColumnId + 6 + 2 * m_nPairColumn, label);
    AppendCell(kFirstColumnId + 7 + 2 * m_nPairColumn, value);
    if (++m_nPairColumn == 2) {
        ++m_nPairRows;
        m_nPairColumn = 0;
    }
}

void CReportHeaderData::AddPairLineById(UINT labelId, const CStr& value)
{
    AddPairLine(CStr(labelId), value);
}

void CReportHeaderData::AddPairLineByIds(UINT labelId, UINT valueId)
{
    AddPairLine(CStr(labelId), CStr(valueId));
}

void CReportHeaderData::AddCommentLine(const CStr& text)
{
    if (m_nCommentLines >= kMaxCommentLines)
        return;
    AppendCell(kFirstColumnId + 10, text);
    ++m_nCommentLines;
}

// An empty text leaves the earlier note in place, so this cannot be used to clear it.
void CReportHeaderData::SetNote(const CStr& text)
{
    if (text.IsEmpty())
        return;
    m_pNote->SetCaptionText(CStr(IDS_NOTE_LABEL) + CStr(u" ") + text);
}

// Splits the width of 700 evenly: 4 columns get 175 each, 3 get 233. Columns that exist already
// are skipped and keep their width and cells, and a smaller n removes none. With n = 0 the loop
// does not run, so nothing is divided by zero.
void CReportHeaderData::SetPrepColumns(std::uint16_t n)
{
    m_nPrepColumns = n;
    for (std::uint16_t i = 0; i < n; ++i) {
        const std::int32_t id = kFirstPrepColumnId + i;
        if (GetColumn(id) != nullptr)
            continue;
        AddColumn(*m_pPrepTable, id, CStr::FromUtf8("TablePrepCol" + std::to_string(i)), 700 / n, kJustifyCenter);
    }
}

// SetPrepColumns has to come first, because a cell for a column that does not exist is dropped by
// AppendCell.
void CReportHeaderData::AddPrepCell(std::uint16_t i, const CStr& text)
{
    AppendCell(kFirstPrepColumnId + i, text);
}

// ---- layout -----------------------------------------------------------------------------------

void CReportHeaderData::MoveBy(std::int32_t dx, std::int32_t dy)
{
    MoveTo(GetRect().left + dx, GetRect().top + dy);
    // Sub-items hold page positions, not offsets from the header, so each has to be shifted by the
    // same distance to keep the layout.
    for (CReportDataItemBase* pItem : m_SubItems)
        pItem->MoveTo(pItem->GetRect().left + dx, pItem->GetRect().top + dy);
}

// Each sub-item keeps its own height, and the logo is given the new width as well. The column
// widths set in AddColumn are not adjusted here.
void CReportHeaderData::SetWidth(std::int32_t nWidth)
{
    SetSize(nWidth, GetHeight());
    for (CReportDataItemBase* pItem : m_SubItems)
        pItem->SetSize(nWidth, pItem->GetHeight());
}

// Treats the items as stacked: heights are added and the widest item gives the width. Eight items
// of height 25 give 200, and hiding the logo leaves 175. The height is the first output, not the
// width.
void CReportHeaderData::Measure(std::int32_t& nHeight, std::int32_t& nWidth) const
{
    nHeight = 0;
    nWidth = 0;
    for (const CReportDataItemBase* pItem : m_SubItems) {
        if ((pItem == m_pCaption.get() && !m_bShowCaption) || (pItem == m_pLogo.get() && !m_bShowLogo))
            continue;
        nHeight += pItem->GetHeight();
        nWidth = std::max(nWidth, pItem->GetWidth());
    }
}

// ---- record -----------------------------------------------------------------------------------

bool CReportHeaderData::Write(std::ostream& os) const
{
    return WriteVersion(os, kVersion);
}

bool CReportHeaderData::WriteVersion(std::ostream& os, std::uint16_t nVersion) const
{
    if (!WriteCommon(os))
        return false;
    NBinaryIO::WriteU16(os, kClassCode);
    NBinaryIO::WriteU16(os, nVersion);
    // For a version outside the known range just the common part and the version pair are written.
    // Read stops at the same place for such a version.
    if (nVersion < 16 || nVersion > kVersion)
        return os.good();
    NBinaryIO::WriteU16(os, m_bShowCaption ? 1 : 0);
    NBinaryIO::WriteU16(os, m_bShowLogo ? 1 : 0);
    // The number of preparation columns must come before the columns themselves, since Read
    // creates them from it first.
    if (nVersion >= 19)
        NBinaryIO::WriteU16(os, m_nPrepColumns);
    NBinaryIO::WriteU32(os, std::uint32_t(m_Columns.GetCount()));
    for (const auto& node : m_Columns)
        node.item->Write(os);
    // This order is the record format and differs from m_SubItems, where the note stands before
    // table 4. Read builds the same sequence, so both have to change together.
    for (const CReportDataItemBase* pItem : {static_cast<const CReportDataItemBase*>(m_pLogo.get()),
                                             static_cast<const CReportDataItemBase*>(m_pCaption.get()),
                                             static_cast<const CReportDataItemBase*>(m_pTable1.get()),
                                             static_cast<const CReportDataItemBase*>(m_pTable2.get()),
                                             static_cast<const CReportDataItemBase*>(m_pTable3.get())})
        pItem->Write(os);
    if (nVersion >= 17)
        m_pTable4->Write(os);
    if (nVersion >= 18)
        m_pNote->Write(os);
    if (nVersion >= 19)
        m_pPrepTable->Write(os);
    return os.good();
}

bool CReportHeaderData::ReadColumns(std::istream& is)
{
    std::uint32_t count = 0;
    if (!NBinaryIO::ReadU32(is, count))
        return false;
    // The count is not checked beforehand. One that is too large ends the loop at the first column
    // that cannot be read.
    for (std::uint32_t i = 0; i < count; ++i) {
        auto pColumn = std::make_unique<CDataSetColumn>();
        if (!pColumn->Read(is))
            return false;
        // A stored column fills the constructed one of its id, which the
        // tables keep pointing at.
        const std::int32_t id = pColumn->GetId();
        if (CDataSetColumn* pExisting = GetColumn(id)) {
            // The stored column is carried over by writing it to memory and reading it back into
            // the existing object, whose address therefore does not change. If an id occurs twice
            // in a record, the later column wins.
            std::stringstream copy(std::ios::in | std::ios::out | std::ios::binary);
            pColumn->Write(copy);
            pExisting->Clear();
            if (!pExisting->Read(copy))
                return false;
        } else {
            m_Columns.Append(std::uint32_t(id), std::move(pColumn));
        }
    }
    return true;
}

bool CReportHeaderData::Read(std::istream& is)
{
    if (!ReadCommon(is) || !ReadVersionPair(is))
        return false;
    const std::uint16_t v = GetReadVersion();
    // An unknown version is not an error: the fields after the version pair keep their current
    // values and the rest of the record stays unread.
    if (v < 16 || v > kVersion)
        return true;
    std::uint16_t showCaption = 0;
    std::uint16_t showLogo = 0;
    if (!NBinaryIO::ReadU16(is, showCaption) || !NBinaryIO::ReadU16(is, showLogo))
        return false;
    // Just the value 1 means shown. Any other stored number, such as 2, hides the item.
    m_bShowCaption = showCaption == 1 ? 1 : 0;
    m_bShowLogo = showLogo == 1 ? 1 : 0;
    if (v >= 19) {
        std::uint16_t n = 0;
        // Above 700 the whole-number division in SetPrepColumns would give columns of width 0, so
        // such a count is refused.
        if (!NBinaryIO::ReadU16(is, n) || n > 700)
            return false;
        // Has to run before ReadColumns, so that the stored preparation columns fill ones the
        // table already shows. Otherwise they would be added to the list without a place in that
        // table.
        SetPrepColumns(n);
    }
    if (!ReadColumns(is))
        return false;
    // The tail of the list depends on the version, so an item an older record does not hold keeps
    // its present state instead of taking bytes that belong to something else.
    std::vector<CReportDataItemBase*> items = {m_pLogo.get(), m_pCaption.get(), m_pTable1.get(), m_pTable2.get(),
                                               m_pTable3.get()};
    if (v >= 17)
        items.push_back(m_pTable4.get());
    if (v >= 18)
        items.push_back(m_pNote.get());
    if (v >= 19)
        items.push_back(m_pPrepTable.get());
    for (CReportDataItemBase* pItem : items) {
        if (!pItem->Read(is))
            return false;
    }
    // Done last, when both the columns and the table records are complete. All five tables are
    // bound, including those the record's version did not contain.
    for (CReportTableData* pTable : {m_pTable1.get(), m_pTable2.get(), m_pTable3.get(), m_pTable4.get(),
                                     m_pPrepTable.get()})
        pTable->ResolveColumns(m_Columns);
    return is.good();
}
