/*
 * Keeps the ordered column infos of one report table, binds them to data-set columns, stores them
 * in the report file and writes the visible ones to a sheet. Added, resolved and resized infos are
 * recorded in a list per kind before listeners are notified, so that GetUpdates can tell which
 * infos a notice concerns. Read restores the infos, and ResolveColumns then ties them to columns
 * by their stored ids. Infos hold plain column pointers, so the columns must outlive the binding.
 */
#include "reports/model/ReportTableData.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "reports/model/ReportStream.h"
#include "reports/model/SheetCells.h"

using namespace NBinaryIO;

namespace {
constexpr std::uint16_t kTableDataClassCode = 7428;
constexpr std::uint16_t kTableDataVersion = 18;
// The smallest column-info record: two empty strings, id, flags, kind,
// digits, field width and column width.
constexpr std::int64_t kMinInfoBytes = 2 * NReportStream::kMinStrBytes + 4 + 1 + 4 + 4 + 4 + 4;
} // namespace

CReportTableData::CReportTableData()
    : CReportDataItemBase(kTable), CReportVersionCtrl(kTableDataClassCode, kTableDataVersion)
{
    m_dataFont.SetUseDefault(true);
    m_dataFont.SetDefaultIndex(4);
    m_headingFont.SetUseDefault(true);
    m_headingFont.SetDefaultIndex(3);
    m_titleFont.SetUseDefault(true);
    m_titleFont.SetDefaultIndex(2);
    m_titleFont.SetBold(true);
    SetFlag(1, false);
    SetFlag(4, true);
}

CReportTableData::~CReportTableData() { ClearColumns(); }

void CReportTableData::SetTitleText(const CStr& title)
{
    m_strTitle = title;
    m_nHasTitle = 1;
}

// Works on one byte, so nBit runs from 0 to 7: switching bit 3 off turns 0x09 into 0x01. Listeners
// hear only of a real change. ExportToSheet writes the headings by bit 0 and the title by bit 3.
void CReportTableData::SetTableFlag(int nBit, bool bOn)
{
    const auto mask = static_cast<std::uint8_t>(1u << nBit);
    const auto flags = bOn ? static_cast<std::uint8_t>(m_nTableFlags | mask) : static_cast<std::uint8_t>(m_nTableFlags & ~mask);
    if (flags == m_nTableFlags)
        return;
    m_nTableFlags = flags;
    Notify(kFlagsOrFont);
}

void CReportTableData::SetDataFont(const ReportFont& font)
{
    m_dataFont = font;
    Notify(kFlagsOrFont);
}

void CReportTableData::SetHeadingFont(const ReportFont& font)
{
    m_headingFont = font;
    Notify(kFlagsOrFont);
}

void CReportTableData::SetTitleFont(const ReportFont& font)
{
    m_titleFont = font;
    Notify(kFlagsOrFont);
}

void CReportTableData::SetDataFontFace(const CStr& face, LONG nHeight, LONG nSecond)
{
    m_dataFont.SetUseDefault(false);
    m_dataFont.SetFont(face, nHeight, nSecond);
    Notify(kFlagsOrFont);
}

void CReportTableData::SetTableWidth(std::int32_t nWidth)
{
    m_nTableWidth = nWidth;
    Notify(kWidthOrLayout);
}

// Changes table flag bit 4, but announces it as a layout change, unlike SetTableFlag. Switching it
// off leaves SetFlag(4) as it was.
void CReportTableData::SetBlockLayout(bool bOn)
{
    const bool bWas = (m_nTableFlags >> 4) & 1u;
    if (bWas == bOn)
        return;
    m_nTableFlags = bOn ? static_cast<std::uint8_t>(m_nTableFlags | 0x10u) : static_cast<std::uint8_t>(m_nTableFlags & ~0x10u);
    Notify(kWidthOrLayout);
    if (bOn)
        SetFlag(4, true);
}

void CReportTableData::ClearUpdates()
{
    for (auto& records : m_updates)
        records.clear();
}

void CReportTableData::ClearColumns()
{
    m_pBoundColumns = nullptr;
    // The records point at infos, so they go before the infos are destroyed. Listeners are told
    // last, when the list is already empty.
    ClearUpdates();
    m_infos.Clear();
    Notify(kColumnsCleared);
}

// Lists an info once per kind until the lists are cleared, however often it changes. A kind
// outside the lists makes at() throw.
void CReportTableData::RecordUpdate(EUpdate kind, STableColumnInfo* pInfo)
{
    auto& records = m_updates.at(static_cast<std::size_t>(kind - kUpdateResolved));
    for (STableColumnInfo* p : records)
        if (p == pInfo)
            return;
    records.push_back(pInfo);
}

const std::vector<STableColumnInfo*>& CReportTableData::GetUpdates(EUpdate kind) const
{
    return m_updates.at(static_cast<std::size_t>(kind - kUpdateResolved));
}

// Must follow every change of order, so that key and m_nPosition equal the place in the list,
// counted from 0.
void CReportTableData::Renumber()
{
    std::uint32_t n = 0;
    for (auto& node : m_infos) {
        node.key = n;
        node.item->m_nPosition = static_cast<std::int32_t>(n);
        ++n;
    }
}

STableColumnInfo& CReportTableData::InsertColumnInfo(std::uint32_t nPosition, const CStr& heading,
                                                     CDataSetColumn* pColumn)
{
    // Looked up before the append, as the new node could otherwise be its own target. Position 1
    // among three infos puts the new one between the first and the second; position 7 finds no
    // target, so the info stays last and is numbered 3. This lets the table builders pass a column
    // id as position.
    auto target = m_infos.NodeAt(nPosition);
    auto& node = m_infos.Append(nPosition, std::make_unique<STableColumnInfo>(nPosition));
    STableColumnInfo& info = *node.item;
    if (target != m_infos.end())
        m_infos.MoveBefore(m_infos.Find(&info), target);
    info.m_strHeading = heading;
    if (pColumn != nullptr)
        info.Bind(pColumn);
    Renumber();
    RecordUpdate(kUpdateAdded, &info);
    Notify(kInfoAdded);
    return info;
}

void CReportTableData::MoveColumnInfo(std::uint32_t nFrom, std::uint32_t nTo)
{
    auto from = m_infos.NodeAt(nFrom);
    if (from == m_infos.end() || nFrom == nTo)
        return;
    auto to = m_infos.NodeAt(nTo);
    if (to == m_infos.end())
        to = m_infos.NodeAt(m_infos.GetCount() - 1);
    // The side is chosen so that the info ends up at nTo: of four infos, moving 1 to 3 gives 0, 2,
    // 3, 1, and moving 3 to 1 gives 0, 3, 1, 2.
    if (nFrom < nTo)
        m_infos.MoveAfter(from, to);
    else
        m_infos.MoveBefore(from, to);
    Renumber();
}

void CReportTableData::BindColumns(CDataSetColumnList& columns)
{
    m_pBoundColumns = &columns;
    ClearUpdates();
    m_infos.Clear();
    std::uint32_t n = 0;
    for (auto& node : columns) {
        STableColumnInfo& info = InsertColumnInfo(n++, node.item->GetCaption(), node.item.get());
        info.SetVisible(true);
        RecordUpdate(kUpdateAdded, &info);
    }
    // InsertColumnInfo has announced each info before it was made visible here, so one more notice
    // follows when all are.
    Notify(kInfoAdded);
}

void CReportTableData::ResolveColumns(const CDataSetColumnList& columns)
{
    {
        CUpdateBracket<CReportDataItemBase> bracket(*this);
        m_pBoundColumns = &columns;
        for (auto& node : m_infos) {
            STableColumnInfo& info = *node.item;
            CDataSetColumn* pFound = nullptr;
            for (const auto& col : columns) {
                if (col.item->GetId() != info.m_nColumnId)
                    continue;
                // The id alone decides when no name is stored; otherwise the caption must match
                // too, so an info for id 4 named Area passes over a column 4 captioned Height. The
                // first match wins, and an info without one keeps the binding it had.
                if (info.m_strColumnName.IsEmpty() ||
                    col.item->GetCaption().ToU16String() == info.m_strColumnName.ToU16String()) {
                    pFound = col.item.get();
                    break;
                }
            }
            if (pFound == nullptr)
                continue;
            info.Bind(pFound);
            RecordUpdate(kUpdateResolved, &info);
        }
    }
    Notify(kColumnsResolved);
}

void CReportTableData::SetColumnWidth(std::uint32_t nPosition, std::int32_t nWidth)
{
    STableColumnInfo* pInfo = m_infos.GetAt(nPosition);
    if (pInfo == nullptr || !pInfo->IsWidthChangeable())
        return;
    pInfo->m_nColumnWidth = nWidth;
    RecordUpdate(kUpdateChanged, pInfo);
    Notify(kInfoChanged);
}

// When a column is shown twice, this finds the first of its infos in table order.
STableColumnInfo* CReportTableData::FindInfoByColumnId(std::int32_t nId) const
{
    for (const auto& node : m_infos)
        if (node.item->m_nColumnId == nId)
            return node.item.get();
    return nullptr;
}

// The field order must match Read, and the version pair precedes the fields that depend on it. One
// check at the end is enough, because a stream that failed stays failed.
bool CReportTableData::Write(std::ostream& os) const
{
    WriteCommon(os);
    WriteVersionPair(os);
    WriteI32(os, m_nTableOption);
    WriteU8(os, m_nTableFlags);
    m_dataFont.Write(os);
    m_headingFont.Write(os);
    m_titleFont.Write(os);
    WriteU8(os, m_nHasTitle);
    NReportStream::WriteStr(os, m_strTitle);
    WriteI32(os, m_nTableWidth);
    WriteI32(os, static_cast<std::int32_t>(m_infos.GetCount()));
    for (const auto& node : m_infos)
        node.item->Write(os);
    return os.good();
}

// A failure up to the count leaves the old infos in place, though fields read by then are already
// replaced. A damaged info record later ends the loop but keeps the infos read before it.
bool CReportTableData::Read(std::istream& is)
{
    if (!ReadCommon(is) || !ReadVersionPair(is) || !ReadI32(is, m_nTableOption) || !ReadU8(is, m_nTableFlags) ||
        !m_dataFont.Read(is) || !m_headingFont.Read(is) || !m_titleFont.Read(is))
        return false;
    const std::uint16_t v = GetReadVersion();
    // Up to version 16 the stream holds no title, and in version 17 it may be empty; for both, the
    // item's name fills an empty title and the table counts as titled. From 18 on, both fields are
    // taken as stored.
    if (v <= 16) {
        m_nHasTitle = 0;
    } else if (!ReadU8(is, m_nHasTitle) || !NReportStream::ReadStr(is, m_strTitle)) {
        return false;
    }
    if (v < 18) {
        if (m_strTitle.IsEmpty())
            m_strTitle = GetName();
        m_nHasTitle = 1;
    }
    // An info record takes at least 35 bytes, so a count of 100 is refused with fewer than 3500
    // bytes left.
    std::int32_t nCount = 0;
    if (!ReadI32(is, m_nTableWidth) || !ReadI32(is, nCount) ||
        !NReportStream::CountFits(is, nCount, kMinInfoBytes))
        return false;
    bool bRead = true;
    {
        CUpdateBracket<CReportDataItemBase> bracket(*this);
        ClearUpdates();
        m_infos.Clear();
        for (std::int32_t i = 0; i < nCount; ++i) {
            auto info = std::make_unique<STableColumnInfo>(static_cast<std::uint32_t>(i));
            if (!info->Read(is)) {
                bRead = false;
                break;
            }
            info->m_nPosition = i;
            STableColumnInfo* pInfo = m_infos.Append(static_cast<std::uint32_t>(i), std::move(info)).item.get();
            RecordUpdate(kUpdateAdded, pInfo);
        }
    }
    Notify(kInfoAdded);
    return bRead;
}

void CReportTableData::ExportToSheet(CXlsSheetWriter& sheet, int nRow, int nColumn, int& nRows, int& nColumns)
{
    using NSheetCells::SPrintedNumber;
    int nCurrent = nRow;
    if (IsTableFlagSet(3)) {
        NSheetCells::Text(sheet, nCurrent, nColumn, m_strTitle);
        nCurrent += 2;
    }
    std::vector<STableColumnInfo*> visible;
    for (auto& node : m_infos)
        if (node.item->IsVisible())
            visible.push_back(node.item.get());
    const auto printed = [](const STableColumnInfo* pInfo, std::size_t i, SPrintedNumber& parts) {
        const CDataSetColumn* pColumn = pInfo->m_pColumn;
        return pColumn != nullptr && pColumn->IsText() && i < pColumn->GetCount() &&
               NSheetCells::SplitPrintedNumber(pColumn->GetText(i).ToU16String(), parts);
    };
    // A column of values printed with their errors takes a second sheet
    // column, for the errors.
    std::vector<int> at;
    std::vector<bool> errors;
    std::size_t nLongest = 0;
    int nNext = nColumn;
    for (const STableColumnInfo* pInfo : visible) {
        bool bErrors = false;
        const std::size_t n = pInfo->m_pColumn != nullptr ? pInfo->m_pColumn->GetCount() : 0;
        nLongest = std::max(nLongest, n);
        SPrintedNumber parts;
        // One value with an error gives the whole column its second sheet column. Starting at
        // column 2, a plain column, one with errors and another plain one land at 2, 3 and 5, and
        // nNext ends at 6.
        for (std::size_t i = 0; i < n && !bErrors; ++i)
            bErrors = printed(pInfo, i, parts) && parts.bError;
        at.push_back(nNext);
        errors.push_back(bErrors);
        nNext += bErrors ? 2 : 1;
    }
    if (IsTableFlagSet(0)) {
        for (std::size_t k = 0; k < visible.size(); ++k) {
            CStr heading = visible[k]->m_strHeading;
            heading.ReplaceChar(u'\b', u' ');
            NSheetCells::Text(sheet, nCurrent, at[k], heading);
            if (errors[k])
                NSheetCells::Text(sheet, nCurrent, at[k] + 1, CStr(u"\u00B1"));
        }
        ++nCurrent;
    }
    // The longest column sets the number of rows; shorter ones leave their cells empty.
    for (std::size_t i = 0; i < nLongest; ++i, ++nCurrent) {
        // The row's label: a text in the first column that is not a number.
        // The first unit printed in the row goes into it; a value of
        // another unit keeps its unit beside its digits.
        SPrintedNumber parts;
        const bool bLabel = !visible.empty() && visible[0]->m_pColumn != nullptr &&
                            visible[0]->m_pColumn->IsText() && i < visible[0]->m_pColumn->GetCount() &&
                            !printed(visible[0], i, parts);
        std::u16string unit;
        for (std::size_t k = 0; k < visible.size(); ++k) {
            STableColumnInfo* pInfo = visible[k];
            const CDataSetColumn* pColumn = pInfo->m_pColumn;
            if (pColumn == nullptr || i >= pColumn->GetCount() || (k == 0 && bLabel))
                continue;
            // Numbers as numbers, shown with the digits the report prints;
            // printed numbers in text cells too.
            if (pColumn->IsText()) {
                if (!printed(pInfo, i, parts)) {
                    NSheetCells::Text(sheet, nCurrent, at[k], pColumn->GetText(i));
                    continue;
                }
                // In a row labelled Height with 1.5 mm, 2.0 mm and 3 s, mm goes to the label and
                // only the third value shows its unit, as quoted literal text in the number
                // format, so the cell stays a number. Without a label, unit stays empty and each
                // printed unit remains with its value.
                if (bLabel && unit.empty())
                    unit = parts.unit;
                if (!parts.unit.empty() && parts.unit != unit)
                    parts.format += u"\" " + parts.unit + u"\"";
                NSheetCells::FormattedNumber(sheet, nCurrent, at[k], parts.value, parts.format);
                if (parts.bError)
                    NSheetCells::FormattedNumber(sheet, nCurrent, at[k] + 1, parts.error, parts.errorFormat);
            } else if (pColumn->IsNumeric()) {
                const double v = pColumn->GetValue(i);
                // A NaN leaves its cell empty.
                if (!std::isnan(v))
                    NSheetCells::Number(sheet, nCurrent, at[k], v, pInfo->GetCellText(i));
            }
        }
        // Written after the values, because the unit for the label is known only then.
        if (bLabel)
            NSheetCells::Text(sheet, nCurrent, at[0],
                              CStr(NSheetCells::LabelWithUnit(visible[0]->m_pColumn->GetText(i).ToU16String(), unit)));
    }
    // The rows and a blank row after them, as ever.
    ++nCurrent;
    // Title, headings and three value rows from row 10 leave nCurrent at 17, so nRows is 8.
    // nColumns includes the extra error columns.
    nRows = nCurrent - nRow + 1;
    nColumns = nNext - nColumn;
}
