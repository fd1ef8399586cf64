// Report fonts: the record, its stream form and the default font table with
// its file.
#include "reports/model/ReportFont.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "core/BinaryIO.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"

namespace {


// Entry 0 keeps the defaults of SReportFontEntry, as the loop starts at 1. Heights are in
// hundredths of an inch, as the conversions in GetLogHeight and ToCharFormat show.
ReportFontTable MakeBuiltIn()
{
    ReportFontTable t;
    for (int i = 1; i < kFontDefaultCount; ++i) {
        t[static_cast<std::size_t>(i)].face = CStr(u"Arial");
        t[static_cast<std::size_t>(i)].height = i == 7 ? 12 : 13;
        t[static_cast<std::size_t>(i)].style = static_cast<BYTE>(RF_AUTOCOLOR | (i == 2 || i == 5 ? RF_BOLD : 0));
    }
    return t;
}

// The loaded flag tells that the file has been tried, not that it was found; the table starts with
// the built-in values either way.
struct FontDefaults {
    ReportFontTable table = MakeBuiltIn();
    bool loaded = false;
};

FontDefaults& Defaults()
{
    static FontDefaults defaults;
    return defaults;
}

} // namespace

// ---- ReportFont ---------------------------------------------------------------

ReportFont::ReportFont()
{
    m_entry.face = CStr(u"Arial");
    m_entry.height = 13;
    m_entry.style = RF_AUTOCOLOR;
}

// Bold and the other style bits survive a change of face; only the automatic colour bit is added.
void ReportFont::SetFont(const CStr& face, LONG height, LONG secondValue)
{
    m_entry.face = face;
    m_entry.height = height;
    m_entry.secondValue = secondValue;
    m_entry.style |= RF_AUTOCOLOR;
}

void ReportFont::SetBold(bool bold)
{
    m_entry.style = static_cast<BYTE>(bold ? (m_entry.style | RF_BOLD) : (m_entry.style & ~RF_BOLD));
}

// The low byte is red, as in a Windows COLORREF: 0x112233 gives red 0x33, green 0x22 and blue
// 0x11. The top byte is dropped.
void ReportFont::SetColorRef(DWORD colour)
{
    SetRGB(static_cast<BYTE>(colour & 0xFF), static_cast<BYTE>((colour >> 8) & 0xFF),
           static_cast<BYTE>((colour >> 16) & 0xFF));
}

void ReportFont::SetRGB(BYTE red, BYTE green, BYTE blue)
{
    m_entry.red = red;
    m_entry.green = green;
    m_entry.blue = blue;
}

// A font that follows a default is looked up on each call, so a change of the table takes effect
// at once. An index beyond the table falls back to the font's own entry.
SReportFontEntry ReportFont::GetEffective() const
{
    EnsureFontDefaultsLoaded();
    if (!m_bUseDefault || m_nDefaultIndex >= kFontDefaultCount)
        return m_entry;
    SReportFontEntry e = GetFontDefault(m_nDefaultIndex);
    // The angle belongs to the single font, so it is kept even when everything else comes from the
    // default.
    e.angle = m_entry.angle;
    return e;
}

// The result is negative because Windows reads a negative height as character height without
// internal leading. Height 13 at 96 pixels per inch is 1248 / 100, cut to 12, and returned as -12.
LONG ReportFont::GetLogHeight(int logPixelsY) const
{
    const std::int64_t h = std::int64_t(GetEffective().height) * logPixelsY / 100;
    return static_cast<LONG>(-h);
}

SReportCharFormat ReportFont::ToCharFormat() const
{
    const SReportFontEntry e = GetEffective();
    SReportCharFormat cf;
    // The mask names every style, so a style bit missing from dwEffects turns that style off
    // instead of leaving it as it was.
    cf.dwMask = SReportCharFormat::CFM_BOLD | SReportCharFormat::CFM_ITALIC | SReportCharFormat::CFM_UNDERLINE |
                SReportCharFormat::CFM_STRIKEOUT | SReportCharFormat::CFM_PROTECTED | SReportCharFormat::CFM_FACE |
                SReportCharFormat::CFM_SIZE;
    if (e.style & RF_AUTOCOLOR) {
        cf.dwEffects |= SReportCharFormat::CFE_AUTOCOLOR;
    } else {
        cf.dwMask |= SReportCharFormat::CFM_COLOR;
        cf.crTextColor = e.GetColorRef();
    }
    // The bits are passed on unchanged, so these RF_ values must equal the matching CFE_ values.
    cf.dwEffects |= e.style & (RF_BOLD | RF_ITALIC | RF_UNDERLINE | RF_STRIKEOUT | RF_PROTECTED);
    cf.szFaceName = CStr(e.face, 31);
    // Converts hundredths of an inch to twips, 1440 to the inch: 13 becomes 187. The product is
    // formed in 64 bits so that a large height cannot overflow it.
    cf.yHeight = static_cast<LONG>(std::int64_t(e.height) * 1440 / 100);
    return cf;
}

bool ReportFont::Write(std::ostream& os) const
{
    const std::string block = EncodeReportFontBlock(m_entry);
    return NBinaryIO::WriteBytes(os, block.data(), block.size()) && NBinaryIO::WriteU8(os, m_bUseDefault) &&
           NBinaryIO::WriteU16(os, m_nDefaultIndex);
}

bool ReportFont::Read(std::istream& is)
{
    char block[kReportFontBlockSize];
    std::uint8_t useDefault = 0;
    std::uint16_t index = 0;
    if (!NBinaryIO::ReadInto(is, block, sizeof block) || !NBinaryIO::ReadU8(is, useDefault) ||
        !NBinaryIO::ReadU16(is, index))
        return false;
    // The entry is replaced only after the whole record has been read, so a short record leaves
    // the font unchanged. The index is taken as stored; GetEffective deals with one outside the
    // table.
    SReportFontEntry entry;
    DecodeReportFontBlock(std::string_view(block, sizeof block), entry);
    m_entry = entry;
    m_bUseDefault = useDefault ? 1 : 0;
    m_nDefaultIndex = index;
    return true;
}

// ---- blocks -------------------------------------------------------------------

std::string EncodeReportFontBlock(const SReportFontEntry& entry)
{
    std::string face = platform::Utf16ToAnsi(entry.face.ToU16String());
    // At most 31 bytes of the face are kept, so the resize to 32 leaves at least one zero byte at
    // the end. The block is then 32 + 3 * 4 + 4 = 48 bytes.
    face = face.substr(0, std::min(face.find('\0'), std::size_t(31)));
    std::string block = face;
    block.resize(32, '\0');
    NBinaryIO::AppendU32(block, static_cast<std::uint32_t>(entry.height));
    NBinaryIO::AppendU32(block, static_cast<std::uint32_t>(entry.secondValue));
    NBinaryIO::AppendU32(block, static_cast<std::uint32_t>(entry.angle));
    block.push_back(static_cast<char>(entry.red));
    block.push_back(static_cast<char>(entry.green));
    block.push_back(static_cast<char>(entry.blue));
    block.push_back(static_cast<char>(entry.style));
    return block;
}

bool DecodeReportFontBlock(std::string_view bytes, SReportFontEntry& entry)
{
    if (bytes.size() < kReportFontBlockSize)
        return false;
    // Byte 31 is ignored, and a face without a zero byte ends after 31 bytes. The fixed offsets
    // below mirror the order in EncodeReportFontBlock.
    const std::string_view face = bytes.substr(0, 31);
    entry.face = CStr(platform::AnsiToUtf16(face.substr(0, std::min(face.find('\0'), face.size()))));
    entry.height = static_cast<LONG>(NBinaryIO::GetU32(bytes, 32));
    entry.secondValue = static_cast<LONG>(NBinaryIO::GetU32(bytes, 36));
    entry.angle = static_cast<LONG>(NBinaryIO::GetU32(bytes, 40));
    entry.red = static_cast<BYTE>(bytes[44]);
    entry.green = static_cast<BYTE>(bytes[45]);
    entry.blue = static_cast<BYTE>(bytes[46]);
    entry.style = static_cast<BYTE>(bytes[47]);
    return true;
}

// Inverse of GetLogHeight, with the sign turned as well. For -12 pixels at 96 per inch the
// division gives -12, which maps back to only -11 pixels; the first loop moves on to -13, which
// maps to -12, and 13 is returned.
LONG ReportFontHeightFromPixels(LONG pixelHeight, int logPixelsY)
{
    if (logPixelsY <= 0)
        return 0;
    const std::int64_t d = logPixelsY;
    const std::int64_t l = pixelHeight;
    std::int64_t h = l * 100 / d;
    while (h * d / 100 > l)
        --h;
    // Above 100 pixels per inch some pixel heights have no exact match. For -13 at 300 the first
    // loop reaches -5, or -15 pixels, and this one steps back to -4, so the result is 4.
    while (h * d / 100 < l)
        ++h;
    return static_cast<LONG>(-h);
}

// ---- the default table --------------------------------------------------------

const ReportFontTable& BuiltInFontDefaults()
{
    static const ReportFontTable table = MakeBuiltIn();
    return table;
}

// An index out of range yields entry 0. The reference points into the live table, so its content
// follows later changes. The file is not loaded here; GetEffective does that first.
const SReportFontEntry& GetFontDefault(int index)
{
    const FontDefaults& d = Defaults();
    return d.table[static_cast<std::size_t>(index >= 0 && index < kFontDefaultCount ? index : 0)];
}

// An index out of range is ignored. Load the defaults before setting an entry, since a later
// successful load replaces the whole table.
void SetFontDefault(int index, const SReportFontEntry& entry)
{
    if (index >= 0 && index < kFontDefaultCount)
        Defaults().table[static_cast<std::size_t>(index)] = entry;
}

void EnsureFontDefaultsLoaded()
{
    FontDefaults& d = Defaults();
    if (d.loaded)
        return;
    (void)LoadFontDefaults(); // a missing or foreign file keeps the built-in values
    // Set even when loading failed, so that a missing file is not tried again at each font lookup.
    // ResetFontDefaults allows another try.
    d.loaded = true;
}

bool IsFontDefaultsLoaded()
{
    return Defaults().loaded;
}

void ResetFontDefaults()
{
    Defaults() = FontDefaults();
}

CStr GetFontDefaultsPath()
{
    return CStr(platform::GetProgramFolder() + u"/font.dta");
}

// The header takes 2 + 2 + 4 + 8 = 16 bytes and the 48-byte entries follow, so entry 1 starts at
// byte 64.
std::string EncodeFontDefaults(const ReportFontTable& table)
{
    std::string bytes;
    NBinaryIO::AppendU16(bytes, kFontFileMagic);
    NBinaryIO::AppendU16(bytes, kFontDefaultCount);
    NBinaryIO::AppendU32(bytes, kFontDefaultCount * kReportFontBlockSize);
    bytes.append(8, '\0');
    for (const SReportFontEntry& e : table)
        bytes += EncodeReportFontBlock(e);
    return bytes;
}

bool DecodeFontDefaults(std::string_view bytes, ReportFontTable& table)
{
    // The length test comes first because the header reads need those 16 bytes. Bytes beyond
    // kFontFileSize are accepted and ignored, and the table is untouched on failure.
    if (bytes.size() < 16 || NBinaryIO::GetU16(bytes, 0) != kFontFileMagic || NBinaryIO::GetU16(bytes, 2) != kFontDefaultCount ||
        NBinaryIO::GetU32(bytes, 4) != kFontDefaultCount * kReportFontBlockSize || bytes.size() < kFontFileSize)
        return false;
    for (std::size_t i = 0; i < table.size(); ++i)
        DecodeReportFontBlock(bytes.substr(16 + i * kReportFontBlockSize, kReportFontBlockSize), table[i]);
    return true;
}

bool LoadFontDefaults()
{
    std::string bytes;
    // The file is 496 bytes; anything far larger is not ours.
    if (platform::ReadWholeFile(GetFontDefaultsPath().ToUtf8(), bytes, 1 << 20) != 0)
        return false;
    FontDefaults& d = Defaults();
    // Decoding works on a copy, so the live table changes only as a whole and only on success.
    ReportFontTable table = d.table;
    if (!DecodeFontDefaults(bytes, table))
        return false;
    d.table = table;
    d.loaded = true;
    return true;
}

// Writes the table as it stands in memory, without loading the file first.
bool SaveFontDefaults()
{
    return platform::WriteFileAtomically(GetFontDefaultsPath().ToUtf8(), EncodeFontDefaults(Defaults().table)) == 0;
}
