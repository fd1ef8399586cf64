#pragma once
// ReportFont: the font every report item stores for its texts (face, height
// in hundredths of an inch, angle in tenths of a degree, colour, style bits),
// optionally following one of the ten program-wide default report fonts.
//
// Stream form (51 bytes, little-endian), written inside the items' records:
//   48-byte block  face as 32 narrow characters (Windows-1252, zero-padded,
//                  at most 31 written), i32 height, i32 second value,
//                  i32 angle, u8 red, u8 green, u8 blue, u8 style
//   u8             use default (0 or 1)
//   u16            default index (0 to 9)
// A face of 32 bytes without a zero reads as its first 31 characters.
//
// Default font file "font.dta" in the program's folder (496 bytes):
//   u16 magic 0x3627, u16 entry count 10, u32 data size 480, 8 reserved
//   bytes (written as zeros, not read), ten 48-byte blocks, index 0 first.
// A file with another magic, count or data size, or shorter than that, is
// refused and leaves the table exactly as it was. The file is written
// through a temporary file renamed over the old one.
//
// The conversions that need a device context (ToLogFont, SelectInto,
// Restore) live with the report windows (reportui/ReportFontGdi.h).
// No Qt here.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/Str.h"
#include "platform/Types.h"

// Style bits.
inline constexpr BYTE RF_BOLD = 0x01;
inline constexpr BYTE RF_ITALIC = 0x02;
inline constexpr BYTE RF_UNDERLINE = 0x04;
inline constexpr BYTE RF_STRIKEOUT = 0x08;
inline constexpr BYTE RF_PROTECTED = 0x10;
inline constexpr BYTE RF_AUTOCOLOR = 0x20;

// One font as the default table and the 48-byte block hold it.
struct SReportFontEntry {
    CStr face;
    LONG height = 0;
    LONG secondValue = 0;
    LONG angle = 0;
    BYTE red = 0;
    BYTE green = 0;
    BYTE blue = 0;
    BYTE style = RF_AUTOCOLOR;

    DWORD GetColorRef() const { return DWORD(red) | (DWORD(green) << 8) | (DWORD(blue) << 16); }
    bool operator==(const SReportFontEntry&) const = default;
};

// The fields of a rich-edit character format that a report font fills.
struct SReportCharFormat {
    static constexpr DWORD CFM_BOLD = 0x00000001;
    static constexpr DWORD CFM_ITALIC = 0x00000002;
    static constexpr DWORD CFM_UNDERLINE = 0x00000004;
    static constexpr DWORD CFM_STRIKEOUT = 0x00000008;
    static constexpr DWORD CFM_PROTECTED = 0x00000010;
    static constexpr DWORD CFM_SIZE = 0x80000000;
    static constexpr DWORD CFM_COLOR = 0x40000000;
    static constexpr DWORD CFM_FACE = 0x20000000;
    static constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

    UINT cbSize = 92;
    DWORD dwMask = 0;
    DWORD dwEffects = 0;  // CFM_BOLD .. CFM_PROTECTED as effect bits, CFE_AUTOCOLOR
    LONG yHeight = 0;     // twips
    DWORD crTextColor = 0;
    CStr szFaceName;      // at most 31 characters
};

// The 48-byte block and the file.
inline constexpr std::size_t kReportFontBlockSize = 48;
inline constexpr std::size_t kReportFontStreamSize = 51;
inline constexpr int kFontDefaultCount = 10;
inline constexpr WORD kFontFileMagic = 0x3627;
inline constexpr std::size_t kFontFileSize = 16 + kFontDefaultCount * kReportFontBlockSize;

class ReportFont {
public:
    // "Arial", 13, 0, angle 0, black, automatic colour, following default 0.
    ReportFont();

    void SetFont(const CStr& face, LONG height, LONG secondValue); // also sets automatic colour
    void SetBold(bool bold);
    void SetUseDefault(bool useDefault) { m_bUseDefault = useDefault ? 1 : 0; }
    void SetDefaultIndex(WORD index) { m_nDefaultIndex = index; }
    void SetColorRef(DWORD colour);
    void SetRGB(BYTE red, BYTE green, BYTE blue);
    void SetAngle(LONG angle) { m_entry.angle = angle; }
    void SetStyle(BYTE style) { m_entry.style = style; }

    // The own fields (what the record stores).
    const SReportFontEntry& GetOwn() const { return m_entry; }
    SReportFontEntry& GetOwn() { return m_entry; }
    bool GetUseDefault() const { return m_bUseDefault != 0; }
    WORD GetDefaultIndex() const { return m_nDefaultIndex; }

    // The effective font: the record, or, while it follows a default, the
    // default entry at its index (the table loaded first) with the
    // record's own angle. An index outside 0 to 9 (a damaged record) uses
    // the record's own fields.
    SReportFontEntry GetEffective() const;
    // The effective colour (red in the low byte).
    DWORD GetColor() const { return GetEffective().GetColorRef(); }
    // The effective height in pixels as GDI wants it: -(height x dpi / 100),
    // truncated toward zero.
    LONG GetLogHeight(int logPixelsY) const;
    // The effective font as a rich-edit character format.
    SReportCharFormat ToCharFormat() const;

    // The 51-byte stream form; Read leaves the font unchanged and the
    // stream failed when the bytes run short.
    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);

    bool operator==(const ReportFont&) const = default;

private:
    SReportFontEntry m_entry;
    BYTE m_bUseDefault = 1;
    WORD m_nDefaultIndex = 0;
};

// The 48-byte block of an entry, and back (a short buffer reads nothing).
std::string EncodeReportFontBlock(const SReportFontEntry& entry);
bool DecodeReportFontBlock(std::string_view bytes, SReportFontEntry& entry);

// The height to store (hundredths of an inch, positive) for a chosen pixel
// height L (negative) at d pixels per inch: h starts at L x 100 / d, goes
// down while h x d / 100 > L, then up while h x d / 100 < L (integer
// arithmetic truncated toward zero); the answer is -h. At 96 dpi, -16
// pixels give 17 (17 x 96 / 100 = 16).
LONG ReportFontHeightFromPixels(LONG pixelHeight, int logPixelsY);

// ---- the default table -------------------------------------------------

using ReportFontTable = std::array<SReportFontEntry, kFontDefaultCount>;

// The built-in table (before the file is read).
const ReportFontTable& BuiltInFontDefaults();
// The table in force; index outside 0 to 9 gives entry 0.
const SReportFontEntry& GetFontDefault(int index);
void SetFontDefault(int index, const SReportFontEntry& entry);
// Reads the file once per run (whatever the result) before a conversion.
void EnsureFontDefaultsLoaded();
bool IsFontDefaultsLoaded();
// Reads or writes the file; true on success.
bool LoadFontDefaults();
bool SaveFontDefaults();
// The built-in values and "not read yet" again (a new run; tests).
void ResetFontDefaults();
// The file's path: "font.dta" in the program's folder.
CStr GetFontDefaultsPath();
// The file's bytes for a table, and a table from the bytes (false, and the
// table untouched, for a file of another magic, count, size or too short).
std::string EncodeFontDefaults(const ReportFontTable& table);
bool DecodeFontDefaults(std::string_view bytes, ReportFontTable& table);
