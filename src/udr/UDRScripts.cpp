/*
 * Holds the script list with its stored record, and turns script files into text for it. Entries
 * are found by id, where 0 stands for no script, and the id counter is stored with the list so
 * that a reloaded list goes on counting. For a file, ReadScriptFile finds the mark and checks the
 * size before loading anything large; DecodeScriptBytes then detects the mark again on the whole
 * content and converts it. Refusals travel as result codes, which ScriptFileMessageId maps to
 * strings.
 */
#include "udr/UDRScripts.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/BinaryIO.h"

namespace {

constexpr UINT kKeywordQuoteId = 39;

enum class EMark { None, Utf8, Utf16LE, Unsupported };

struct SMark {
    EMark kind = EMark::None;
    std::size_t skip = 0; // bytes in front of the text: white space and the mark
};

// Spelled out instead of calling isspace, whose answer depends on the C locale.
bool IsBlankByte(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The mark among the first bytes; white space in front of it is passed over.
SMark DetectMark(const unsigned char* data, std::size_t size)
{
    std::size_t start = 0;
    while (start < size && IsBlankByte(data[start]))
        ++start;
    const unsigned char* p = data + start;
    const std::size_t n = size - start;
    // Gives -1 past the end, which equals no byte value, so data shorter than a mark fails the
    // tests below without bounds checks of their own.
    auto at = [&](std::size_t i) { return i < n ? static_cast<int>(p[i]) : -1; };
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return {EMark::Utf8, start + 3};
    if (at(0) == 0xFF && at(1) == 0xFE) {
        // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE, so it has to be ruled
        // out first.
        if (at(2) == 0x00 && at(3) == 0x00)
            return {EMark::Unsupported, 0};
        return {EMark::Utf16LE, start + 2};
    }
    if (at(0) == 0xFE && at(1) == 0xFF)
        return {EMark::Unsupported, 0};
    if (at(0) == 0x00 && at(1) == 0x00 && at(2) == 0xFE && at(3) == 0xFF)
        return {EMark::Unsupported, 0};
    // Without a mark nothing is skipped: leading white space remains part of the script, while in
    // front of a mark it is dropped together with the mark.
    return {EMark::None, 0};
}

// Every line end becomes CR LF; a CR as the very last byte stays alone.
std::string UniformLineEnds(const unsigned char* data, std::size_t size)
{
    std::string out;
    out.reserve(size + size / 16);
    // Remembers whether the previous byte was a CR, so that an existing pair is kept whole. LF
    // alone and CR alone each give CR LF, CR LF stays as it is, and CR CR gives CR LF CR.
    bool afterCr = false;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n' && !afterCr)
            out.push_back('\r');
        else if (afterCr && c != '\n')
            out.push_back('\n');
        out.push_back(c);
        afterCr = c == '\r';
    }
    return out;
}

SScriptFile Refused(EScriptFileResult result)
{
    SScriptFile file;
    file.result = result;
    return file;
}

} // namespace

CUDRScripts::CUDRScripts(int maxCount) : m_maxCount(maxCount) {}

CUDRScripts::~CUDRScripts() = default;

void CUDRScripts::SetDefaults()
{
    m_nextId = 1;
    m_entries.clear();
}

DWORD CUDRScripts::GetSize() const
{
    // The version byte, then count and next id at 4 bytes each. The 8 per entry below are its id
    // and flag.
    DWORD size = 1 + 8;
    for (const auto& entry : m_entries)
        size += 8 + entry.name.GetStreamSize() + entry.text.GetStreamSize();
    return size;
}

WORD CUDRScripts::ReadData(std::istream& is)
{
    // The list is emptied first and the entries are collected in a local vector, so a record that
    // breaks off leaves an empty list with next id 1, not half of the entries.
    SetDefaults();
    std::int32_t count = 0;
    std::int32_t nextId = 1;
    if (!NBinaryIO::ReadI32(is, count) || !NBinaryIO::ReadI32(is, nextId) || count < 0)
        return 0;
    std::vector<SUDRScriptEntry> entries;
    // The count comes straight from the stream and may promise more entries than follow, so it is
    // not reserved as it stands.
    entries.reserve(NBinaryIO::BoundedReserve(static_cast<std::uint64_t>(count), sizeof(SUDRScriptEntry)));
    for (std::int32_t i = 0; i < count; ++i) {
        SUDRScriptEntry entry;
        if (!NBinaryIO::ReadI32(is, entry.id) || !entry.name.ReadBinary(is) || !entry.text.ReadBinary(is))
            return 0;
        entry.flag = 1;
        if (GetVersion() >= 2 && !NBinaryIO::ReadI32(is, entry.flag))
            return 0;
        entries.push_back(std::move(entry));
    }
    m_nextId = nextId;
    m_entries = std::move(entries);
    return is.fail() ? 0 : 1;
}

WORD CUDRScripts::WriteData(std::ostream& os)
{
    if (!NBinaryIO::WriteI32(os, static_cast<std::int32_t>(m_entries.size())) || !NBinaryIO::WriteI32(os, m_nextId))
        return 0;
    for (const auto& entry : m_entries) {
        if (!NBinaryIO::WriteI32(os, entry.id) || !entry.name.WriteBinary(os) || !entry.text.WriteBinary(os) ||
            !NBinaryIO::WriteI32(os, entry.flag))
            return 0;
    }
    return os.good() ? 1 : 0;
}

std::int32_t CUDRScripts::Add(const CStr& name, const CStr& text)
{
    if (GetCount() >= m_maxCount)
        return 0;
    SUDRScriptEntry entry;
    entry.id = m_nextId;
    entry.name = name;
    entry.text = text;
    entry.flag = 1;
    m_entries.push_back(std::move(entry));
    // Advances only when a script was added, and Remove does not turn it back: after adding 1 and
    // 2 and removing 2, the next script gets 3.
    ++m_nextId;
    return m_entries.back().id;
}

bool CUDRScripts::Remove(std::int32_t id)
{
    if (id == 0)
        return false;
    const auto before = m_entries.size();
    // Takes out every entry with this id, whereas Find stops at the first one.
    std::erase_if(m_entries, [id](const SUDRScriptEntry& entry) { return entry.id == id; });
    return m_entries.size() < before;
}

// The pointer leads into m_entries, so adding, removing or resetting may leave it dangling;
// callers use it at once and do not keep it.
const SUDRScriptEntry* CUDRScripts::Find(std::int32_t id) const
{
    if (id == 0)
        return nullptr;
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [id](const SUDRScriptEntry& entry) { return entry.id == id; });
    return it == m_entries.end() ? nullptr : &*it;
}

SUDRScriptEntry* CUDRScripts::Find(std::int32_t id)
{
    return const_cast<SUDRScriptEntry*>(std::as_const(*this).Find(id));
}

bool CUDRScripts::SetName(std::int32_t id, const CStr& name)
{
    SUDRScriptEntry* entry = Find(id);
    if (entry == nullptr)
        return false;
    entry->name = name;
    return true;
}

bool CUDRScripts::SetText(std::int32_t id, const CStr& text)
{
    SUDRScriptEntry* entry = Find(id);
    if (entry == nullptr)
        return false;
    entry->text = text;
    return true;
}

CStr CUDRScripts::GetName(std::int32_t id) const
{
    const SUDRScriptEntry* entry = Find(id);
    return entry == nullptr ? CStr() : entry->name;
}

CStr CUDRScripts::GetText(std::int32_t id) const
{
    const SUDRScriptEntry* entry = Find(id);
    return entry == nullptr ? CStr() : entry->text;
}

bool CUDRScripts::Has(std::int32_t id) const
{
    return Find(id) != nullptr;
}

bool CUDRScripts::Contains(std::int32_t id, const CStr& keyword) const
{
    const SUDRScriptEntry* entry = Find(id);
    if (entry == nullptr)
        return false;
    const CStr quote(kKeywordQuoteId);
    // A plain search of the source text: upper and lower case differ, and a quoted keyword inside
    // a Python comment counts as well.
    std::u16string needle = quote.ToU16String();
    needle += keyword.ToU16String();
    needle += quote.ToU16String();
    return entry->text.ToU16String().find(needle) != std::u16string::npos;
}

SScriptFile DecodeScriptBytes(const unsigned char* data, std::size_t size, const CStr& name)
{
    const SMark mark = DetectMark(data, size);
    if (mark.kind == EMark::Unsupported)
        return Refused(EScriptFileResult::Unsupported);
    const unsigned char* body = data + mark.skip;
    // Cannot wrap below zero, since a mark is recognised only from bytes that are present.
    const std::size_t length = size - mark.skip;
    if (length > kScriptFileLimit)
        return Refused(EScriptFileResult::TooLarge);

    SScriptFile file;
    if (mark.kind == EMark::Utf16LE) {
        std::u16string units;
        units.reserve(length / 2);
        // Low byte first: 41 00 gives 0x0041. The bound leaves out an odd last byte, so 5 bytes
        // give two units.
        for (std::size_t i = 0; i + 1 < length; i += 2)
            units.push_back(static_cast<char16_t>(body[i] | (body[i + 1] << 8)));
        file.text = CStr(std::move(units));
    } else {
        const std::string uniform = UniformLineEnds(body, length);
        if (mark.kind == EMark::Utf8) {
            file.text = CStr::FromUtf8(uniform);
            // An empty text is the sign of a failed conversion, so a file with nothing after its
            // UTF-8 mark is reported the same way.
            if (file.text.IsEmpty())
                return Refused(EScriptFileResult::NotConvertible);
        } else {
            file.text.AssignNarrow(uniform.data(), uniform.size());
        }
    }
    // Looks at the raw bytes after the mark, and only in marked files; an unmarked file stays Ok
    // whatever bytes it holds.
    if (mark.kind != EMark::None && std::any_of(body, body + length, [](unsigned char c) { return c >= 0x80; }))
        file.result = EScriptFileResult::NonAscii;
    file.name = name;
    return file;
}

SScriptFile ReadScriptFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::error_code error;
    // The overload with an error code does not throw, so a missing file ends in CannotOpen below.
    const auto size = std::filesystem::file_size(path, error);
    if (!in || error)
        return Refused(EScriptFileResult::CannotOpen);
    // The mark first, so that the size limit applies to what follows it.
    std::uint64_t blanks = 0;
    char c = 0;
    // Counts the leading white space one byte at a time, so a mark behind any amount of it is
    // found without loading the file.
    while (in.get(c) && IsBlankByte(static_cast<unsigned char>(c)))
        ++blanks;
    // A file of nothing but white space ends the loop with the fail bit set, and seekg would then
    // do nothing.
    in.clear();
    in.seekg(static_cast<std::streamoff>(blanks));
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    // gcount is below 4 near the end of the file; only bytes really read may take part in the
    // detection.
    SMark mark = DetectMark(head, static_cast<std::size_t>(in.gcount()));
    // The skip found in head counts from the first non-blank byte. With 2 blanks before a UTF-8
    // mark it grows from 3 to 5; without a mark it stays 0 and the blanks count towards the limit.
    if (mark.kind != EMark::None)
        mark.skip += static_cast<std::size_t>(blanks);
    if (mark.kind == EMark::Unsupported)
        return Refused(EScriptFileResult::Unsupported);
    if (size < mark.skip || size - mark.skip > kScriptFileLimit)
        return Refused(EScriptFileResult::TooLarge);
    std::vector<unsigned char> bytes;
    // Reading a short head may have set the end and fail bits, which would block the full read
    // from the start.
    in.clear();
    in.seekg(0);
    if (!NBinaryIO::ReadBytes(in, size, bytes))
        return Refused(EScriptFileResult::CannotOpen);
    SScriptFile file = DecodeScriptBytes(bytes.data(), bytes.size(), CStr::FromUtf8(path.stem().string()));
    if (file.result != EScriptFileResult::Ok && file.result != EScriptFileResult::NonAscii) {
        file.name = CStr();
        file.text = CStr();
    }
    return file;
}

UINT ScriptFileMessageId(EScriptFileResult result)
{
    // There is no default label, so a compiler can warn about a result added without a message.
    switch (result) {
    case EScriptFileResult::NotConvertible:
        return 5640;
    case EScriptFileResult::NonAscii:
        return 5641;
    case EScriptFileResult::Unsupported:
        return 5642;
    case EScriptFileResult::TooLarge:
        return 5643;
    case EScriptFileResult::CannotOpen:
        return 5644;
    case EScriptFileResult::Ok:
    case EScriptFileResult::Cancelled:
        break;
    }
    return 0;
}
