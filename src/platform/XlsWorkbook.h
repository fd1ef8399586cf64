#pragma once
// An Excel 97-2003 workbook (BIFF8 records in a compound file's "Workbook"
// stream) with one worksheet of text and number cells, built in memory and
// saved whole.
//
// Workbook stream written:
//   globals   BOF (workbook), CODEPAGE 1200, WINDOW1, five FONTs, one
//             FORMAT per number format the cells use (ids from 164 in the
//             order first used), sixteen XFs (fifteen style XFs, cell XF
//             15 "General"), one cell XF per number format (16 onwards),
//             STYLE, BOUNDSHEET "Sheet1", SST (with CONTINUE records), EOF
//   worksheet BOF (worksheet), DIMENSIONS, WINDOW2, the cells in row and
//             column order (NUMBER, LABELSST), EOF
// Rules:
// 1. A cell lies in rows 0 to 65,535 and columns 0 to 255; a cell outside is
//    refused (the setters answer false) and nothing else changes.
// 2. A cell written twice keeps its last value.
// 3. Texts are stored once each in the shared string table, as UTF-16; a
//    text longer than 32,767 code units (the most a cell holds) is cut there,
//    never inside a surrogate pair.
// 4. A number that is not finite (NaN, infinity) has no cell form; it is
//    refused like a cell outside the sheet.
// 5. No record exceeds 8,224 data bytes: the string table continues in
//    CONTINUE records, a string's header never split, its characters split
//    only between code points, each continued part opening with its flags.
// 6. A number cell shows in its number format (Excel's format codes, such
//    as "0.0000" or "0.000e+00"); an empty format is "General". A format
//    longer than 255 code units (the most Excel takes) is refused like a
//    cell outside the sheet. Each format is stored once.
// No Qt here.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class CXlsWorkbook {
public:
    static constexpr unsigned kMaxRow = 65535;
    static constexpr unsigned kMaxColumn = 255;
    static constexpr std::size_t kMaxTextLength = 32767;

    struct Cell {
        std::uint16_t row = 0;
        std::uint16_t column = 0;
        bool isText = false;
        double number = 0;
        std::uint32_t stringIndex = 0; // into the shared strings when isText
        std::uint16_t format = 0;      // number format: 0 "General", k the (k-1)th of GetFormats
    };
    static constexpr std::size_t kMaxFormatLength = 255;
    static constexpr std::uint16_t kFirstFormatId = 164;

    // False (and nothing written) for a cell outside the sheet (rule 1) or a
    // number that is not finite (rule 4).
    bool SetText(unsigned row, unsigned column, std::u16string_view text);
    bool SetNumber(unsigned row, unsigned column, double value, std::u16string_view format = {});

    // The cell last written at that place, or null.
    const Cell* FindCell(unsigned row, unsigned column) const;
    const std::u16string& GetString(std::uint32_t index) const { return m_strings[index]; }
    // The number format of a cell: empty for "General".
    std::u16string GetFormat(const Cell& cell) const
    {
        return cell.format == 0 ? std::u16string() : m_formats[cell.format - 1u];
    }
    const std::vector<std::u16string>& GetFormats() const { return m_formats; }
    std::size_t GetCellWrites() const { return m_cells.size(); }
    // Every cell written, in the order written (a place written twice shows
    // twice; the file keeps the last).
    const std::vector<Cell>& GetCells() const { return m_cells; }

    // The BIFF8 records of the workbook stream, and the whole file.
    std::string BuildWorkbookStream() const;
    std::string BuildFile() const;
    // Writes the file through a temporary file renamed over the old one;
    // 0 or the errno of the failure (the old file then stays as it was).
    int Save(const std::string& utf8Path) const;

private:
    // The cells in row and column order, the last write of each place.
    std::vector<Cell> SortedCells() const;

    std::vector<Cell> m_cells; // in the order written
    std::vector<std::u16string> m_strings;
    std::unordered_map<std::u16string, std::uint32_t> m_stringIndex;
    std::vector<std::u16string> m_formats;
};

} // namespace platform
