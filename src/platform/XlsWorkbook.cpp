// BIFF8 workbook writer: the records of the globals and the one worksheet,
// wrapped in a compound file.
#include "platform/XlsWorkbook.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>

#include "platform/AtomicFile.h"
#include "platform/CompoundFile.h"

namespace platform {

namespace {

constexpr std::size_t kMaxRecordData = 8224;

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kWindow2 = 0x023E;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kLabelSst = 0x00FD;

constexpr std::uint16_t kCellXf = 15;

void U8(std::string& s, std::uint8_t v) { s.push_back(static_cast<char>(v)); }
void U16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}
void U32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void Record(std::string& out, std::uint16_t type, std::string_view data)
{
    U16(out, type);
    U16(out, static_cast<std::uint16_t>(data.size()));
    out.append(data);
}

std::string Bof(std::uint16_t kind)
{
    std::string d;
    U16(d, 0x0600); // BIFF8
    U16(d, kind);   // 0x0005 workbook globals, 0x0010 worksheet
    U16(d, 0x0DBB); // build
    U16(d, 1996);   // year
    U32(d, 0);      // file history
    U32(d, 0x0006); // lowest version that can read it
    return d;
}

std::string Font()
{
    std::string d;
    U16(d, 200);    // 10 points in twentieths
    U16(d, 0);      // options
    U16(d, 0x7FFF); // automatic colour
    U16(d, 400);    // weight
    U16(d, 0);      // escapement
    U8(d, 0);       // underline
    U8(d, 0);       // family
    U8(d, 0);       // character set
    U8(d, 0);
    const std::string_view face = "Arial";
    U8(d, static_cast<std::uint8_t>(face.size()));
    U8(d, 0); // compressed (8-bit) characters
    d.append(face);
    return d;
}

// A style XF, or a cell XF of parent style 0 with that number format (0
// "General").
std::string Xf(bool style, std::uint16_t numberFormat = 0)
{
    std::string d;
    U16(d, 0);                        // font
    U16(d, numberFormat);             // number format
    U16(d, style ? 0xFFF5 : 0x0001);  // style XF / locked cell of parent style 0
    U8(d, 0x20);                      // bottom aligned
    U8(d, 0);                         // rotation
    U8(d, 0);                         // indent, shrink, direction
    // Attributes of its own: a cell XF with a format of its own says so.
    U8(d, style ? 0 : (numberFormat != 0 ? 0xFC : 0xF8));
    U32(d, 0);                        // borders
    U32(d, 0);
    U16(d, 0x20C0);                   // pattern colours
    return d;
}

// Rule 5: the shared strings as an SST record and its CONTINUE records.
void WriteSst(std::string& out, const std::vector<std::u16string>& strings, std::uint32_t references)
{
    std::string current;
    U32(current, references);
    U32(current, static_cast<std::uint32_t>(strings.size()));
    bool first = true;
    auto flush = [&] {
        Record(out, first ? kSst : kContinue, current);
        first = false;
        current.clear();
    };
    for (const std::u16string& s : strings) {
        const std::size_t n = s.size();
        // The header (count and flags) and at least one character together.
        if (current.size() + 3 + (n ? 2 : 0) > kMaxRecordData)
            flush();
        U16(current, static_cast<std::uint16_t>(n));
        U8(current, 0x01); // UTF-16 characters
        std::size_t pos = 0;
        while (pos < n) {
            std::size_t take = std::min((kMaxRecordData - current.size()) / 2, n - pos);
            // Never part a surrogate pair.
            if (take > 0 && pos + take < n && s[pos + take - 1] >= 0xD800 && s[pos + take - 1] <= 0xDBFF)
                --take;
            for (std::size_t i = 0; i < take; ++i)
                U16(current, s[pos + i]);
            pos += take;
            if (pos < n) {
                flush();
                U8(current, 0x01); // the continued part's flags
            }
        }
    }
    flush();
}

} // namespace

bool CXlsWorkbook::SetText(unsigned row, unsigned column, std::u16string_view text)
{
    if (row > kMaxRow || column > kMaxColumn)
        return false;
    if (text.size() > kMaxTextLength) {
        std::size_t n = kMaxTextLength;
        if (text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
            --n;
        text = text.substr(0, n);
    }
    std::u16string key(text);
    auto it = m_stringIndex.find(key);
    if (it == m_stringIndex.end()) {
        it = m_stringIndex.emplace(key, static_cast<std::uint32_t>(m_strings.size())).first;
        m_strings.push_back(std::move(key));
    }
    Cell c;
    c.row = static_cast<std::uint16_t>(row);
    c.column = static_cast<std::uint16_t>(column);
    c.isText = true;
    c.stringIndex = it->second;
    m_cells.push_back(c);
    return true;
}

bool CXlsWorkbook::SetNumber(unsigned row, unsigned column, double value, std::u16string_view format)
{
    if (row > kMaxRow || column > kMaxColumn || !std::isfinite(value) || format.size() > kMaxFormatLength)
        return false;
    Cell c;
    c.row = static_cast<std::uint16_t>(row);
    c.column = static_cast<std::uint16_t>(column);
    c.number = value;
    if (!format.empty() && format != u"General") {
        auto it = std::find(m_formats.begin(), m_formats.end(), format);
        if (it == m_formats.end()) {
            // Ids 164 and up, and XFs 16 and up, stay within 16 bits.
            if (m_formats.size() >= 0xFFFFu - kFirstFormatId)
                return false;
            m_formats.emplace_back(format);
            it = m_formats.end() - 1;
        }
        c.format = static_cast<std::uint16_t>(it - m_formats.begin() + 1);
    }
    m_cells.push_back(c);
    return true;
}

const CXlsWorkbook::Cell* CXlsWorkbook::FindCell(unsigned row, unsigned column) const
{
    for (auto it = m_cells.rbegin(); it != m_cells.rend(); ++it) {
        if (it->row == row && it->column == column)
            return &*it;
    }
    return nullptr;
}

std::vector<CXlsWorkbook::Cell> CXlsWorkbook::SortedCells() const
{
    auto before = [](const Cell& a, const Cell& b) { return a.row < b.row || (a.row == b.row && a.column < b.column); };
    // Cells written row by row, each place once, need no sorting.
    if (std::adjacent_find(m_cells.begin(), m_cells.end(), [&](const Cell& a, const Cell& b) { return !before(a, b); }) ==
        m_cells.end())
        return m_cells;
    // A counting sort by column, then one by row: each keeps the order of
    // equal keys, so the cells end in row and column order and the writes of
    // one place in the order written.
    const std::size_t n = m_cells.size();
    const Cell* written = m_cells.data();
    std::vector<std::uint32_t> byColumn(n);
    std::vector<std::uint32_t> order(n);
    {
        std::vector<std::size_t> next(kMaxColumn + 2, 0);
        for (std::size_t i = 0; i < n; ++i)
            ++next[written[i].column + 1u];
        std::partial_sum(next.begin(), next.end(), next.begin());
        for (std::size_t i = 0; i < n; ++i)
            byColumn[next[written[i].column]++] = static_cast<std::uint32_t>(i);
    }
    {
        std::vector<std::size_t> next(kMaxRow + 2, 0);
        for (std::size_t i = 0; i < n; ++i)
            ++next[written[i].row + 1u];
        std::partial_sum(next.begin(), next.end(), next.begin());
        for (std::size_t i = 0; i < n; ++i)
            order[next[written[byColumn[i]].row]++] = byColumn[i];
    }
    std::vector<Cell> cells;
    cells.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Rule 2: of equal places the last written comes last in the sort.
        const Cell& c = written[order[i]];
        if (i + 1 < n && written[order[i + 1]].row == c.row && written[order[i + 1]].column == c.column)
            continue;
        cells.push_back(c);
    }
    return cells;
}

std::string CXlsWorkbook::BuildWorkbookStream() const
{
    const std::vector<Cell> cells = SortedCells();
    std::uint32_t references = 0;
    for (const Cell& c : cells)
        references += c.isText ? 1 : 0;

    std::string out;
    out.reserve(256 + m_strings.size() * 16 + cells.size() * 18);
    Record(out, kBof, Bof(0x0005));
    {
        std::string d;
        U16(d, 1200); // UTF-16
        Record(out, kCodePage, d);
    }
    {
        std::string d;
        U16(d, 0);      // left
        U16(d, 0);      // top
        U16(d, 0x3A5C); // width
        U16(d, 0x2328); // height
        U16(d, 0x0038); // horizontal and vertical scroll bars, sheet tabs
        U16(d, 0);      // active sheet
        U16(d, 0);      // first visible tab
        U16(d, 1);      // selected sheets
        U16(d, 600);    // tab bar width ratio
        Record(out, kWindow1, d);
    }
    for (int i = 0; i < 5; ++i) // indexes 0 to 3 and 5: index 4 does not exist
        Record(out, kFont, Font());
    // Rule 6: the number formats, then their cell XFs after cell XF 15.
    for (std::size_t k = 0; k < m_formats.size(); ++k) {
        std::string d;
        U16(d, static_cast<std::uint16_t>(kFirstFormatId + k));
        U16(d, static_cast<std::uint16_t>(m_formats[k].size()));
        U8(d, 0x01); // UTF-16 characters
        for (char16_t ch : m_formats[k])
            U16(d, ch);
        Record(out, kFormat, d);
    }
    for (int i = 0; i < 15; ++i)
        Record(out, kXf, Xf(true));
    Record(out, kXf, Xf(false));
    for (std::size_t k = 0; k < m_formats.size(); ++k)
        Record(out, kXf, Xf(false, static_cast<std::uint16_t>(kFirstFormatId + k)));
    {
        std::string d;
        U16(d, 0x8000); // built-in style of XF 0
        U8(d, 0);       // "Normal"
        U8(d, 0xFF);
        Record(out, kStyle, d);
    }
    const std::size_t boundSheetAt = out.size();
    {
        std::string d;
        U32(d, 0); // the sheet's BOF position, filled in below
        U8(d, 0);  // visible
        U8(d, 0);  // worksheet
        const std::string_view name = "Sheet1";
        U8(d, static_cast<std::uint8_t>(name.size()));
        U8(d, 0);
        d.append(name);
        Record(out, kBoundSheet, d);
    }
    WriteSst(out, m_strings, references);
    Record(out, kEof, {});

    const auto sheetAt = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i)
        out[boundSheetAt + 4 + static_cast<std::size_t>(i)] = static_cast<char>((sheetAt >> (8 * i)) & 0xFF);

    Record(out, kBof, Bof(0x0010));
    {
        std::uint32_t firstRow = 0, lastRow = 0;
        std::uint16_t firstCol = 0, lastCol = 0;
        if (!cells.empty()) {
            firstRow = cells.front().row;
            lastRow = cells.back().row + 1u;
            firstCol = 255;
            for (const Cell& c : cells) {
                firstCol = std::min(firstCol, c.column);
                lastCol = std::max<std::uint16_t>(lastCol, static_cast<std::uint16_t>(c.column + 1));
            }
        }
        std::string d;
        U32(d, firstRow);
        U32(d, lastRow); // one past the last
        U16(d, firstCol);
        U16(d, lastCol); // one past the last
        U16(d, 0);
        Record(out, kDimensions, d);
    }
    {
        std::string d;
        U16(d, 0x06B6); // grid, headers, zeros, outline symbols, selected, shown
        U16(d, 0);      // top row
        U16(d, 0);      // left column
        U32(d, 64);     // grid colour: automatic
        U16(d, 0);      // zoom in page break preview
        U16(d, 0);      // zoom in normal view
        U32(d, 0);
        Record(out, kWindow2, d);
    }
    // The cells, each record put together in place.
    out.reserve(out.size() + cells.size() * 18 + 4);
    for (const Cell& c : cells) {
        unsigned char rec[18];
        const std::uint16_t type = c.isText ? kLabelSst : kNumber;
        const std::uint16_t len = c.isText ? 10 : 14;
        const std::uint16_t xf = c.isText ? kCellXf : static_cast<std::uint16_t>(kCellXf + c.format);
        const std::uint16_t head[5] = {type, len, c.row, c.column, xf};
        for (int i = 0; i < 5; ++i) {
            rec[2 * i] = static_cast<unsigned char>(head[i] & 0xFF);
            rec[2 * i + 1] = static_cast<unsigned char>(head[i] >> 8);
        }
        const std::uint64_t value = c.isText ? c.stringIndex : std::bit_cast<std::uint64_t>(c.number);
        const int valueBytes = c.isText ? 4 : 8;
        for (int i = 0; i < valueBytes; ++i)
            rec[10 + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
        out.append(reinterpret_cast<const char*>(rec), static_cast<std::size_t>(10 + valueBytes));
    }
    Record(out, kEof, {});
    return out;
}

std::string CXlsWorkbook::BuildFile() const
{
    return BuildCompoundFile(u"Workbook", BuildWorkbookStream());
}

int CXlsWorkbook::Save(const std::string& utf8Path) const
{
    return WriteFileAtomically(utf8Path, BuildFile());
}

} // namespace platform
