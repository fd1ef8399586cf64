// Private-profile (INI) files. The file is kept as its raw lines with their
// own line ends, so that a write changes only the lines it must and writes
// every other byte back as it was.
#include "platform/PrivateProfile.h"

#include "platform/AtomicFile.h"
#include "platform/TextConv.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <locale.h>
#include <mutex>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <wctype.h>

namespace platform {

namespace {

// A settings file larger than this is damaged or not a settings file: it
// reads as empty and is never overwritten.
constexpr std::size_t kMaxFileSize = std::size_t(16) << 20;

std::mutex& ProfileMutex()
{
    static std::mutex mutex;
    return mutex;
}

// ---- Text helpers ---------------------------------------------------------

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

std::u16string_view Trim(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Simple (one-to-one) Unicode lower-case mapping, independent of the
// process's locale settings.
char16_t FoldCase(char16_t c)
{
    if (c < 0x80)
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    if (c >= 0xD800 && c <= 0xDFFF)
        return c;
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (!utf8)
        return c;
    const wint_t lower = towlower_l(static_cast<wint_t>(c), utf8);
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : c;
}

bool SameName(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

std::u16string_view StripQuotes(std::u16string_view value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::u16string OneLine(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t& c : out) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    return out;
}

bool HasLineBreak(std::u16string_view text)
{
    return text.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos;
}

// A line that is not valid UTF-8 comes from an older program that wrote the
// system's ANSI code page.
// A NUL inside a line reads as a blank, as a NUL given to a write is
// written: the rest of the line is not lost to a reader that stops at it.
std::u16string DecodeLine(std::string_view raw)
{
    std::u16string text = IsValidUtf8(raw) ? Utf8ToUtf16(raw) : AnsiToUtf16(raw);
    std::replace(text.begin(), text.end(), u'\0', u' ');
    return text;
}

// ---- The file in memory ---------------------------------------------------

enum class Kind { Blank, Comment, Section, Key };

struct Line {
    std::string raw; // the bytes of the line, without its line end
    std::string eol; // "\n", "\r\n" or "" (last line without a line end)
    Kind kind = Kind::Blank;
    std::u16string name;  // section or key name, trimmed
    std::u16string value; // key value, trimmed (quotes kept)
    bool hasValue = false;
};

// The decoded line (not kept: most lines of a large file are never asked for
// their whole text).
std::u16string TextOf(const Line& line)
{
    return DecodeLine(line.raw);
}

void Classify(Line& line)
{
    const std::u16string text = TextOf(line);
    line.name.clear();
    line.value.clear();
    line.hasValue = false;
    const std::u16string_view t = Trim(text);
    if (t.empty()) {
        line.kind = Kind::Blank;
        return;
    }
    if (t.front() == u';') {
        line.kind = Kind::Comment;
        return;
    }
    if (t.front() == u'[') {
        const std::size_t close = t.find(u']');
        if (close != std::u16string_view::npos) {
            line.kind = Kind::Section;
            line.name = Trim(t.substr(1, close - 1));
            return;
        }
        // A bracket without its closing bracket is an ordinary line.
    }
    line.kind = Kind::Key;
    const std::size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos) {
        line.name = t;
    } else {
        line.name = Trim(t.substr(0, eq));
        line.value = Trim(t.substr(eq + 1));
        line.hasValue = true;
    }
}

Line MakeLine(std::u16string_view text, const std::string& eol)
{
    Line line;
    line.raw = Utf16ToUtf8(text);
    line.eol = eol;
    Classify(line);
    return line;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16LE = "\xFF\xFE";
constexpr std::string_view kBomUtf16BE = "\xFE\xFF";
constexpr std::size_t npos = std::size_t(-1);

// The encoding of a whole file, told by its byte-order mark. A UTF-16 file
// (as Windows editors save "Unicode" text) is held as UTF-8 lines in memory
// and written back in its own byte order with its mark.
enum class Encoding { Utf8, Utf16LE, Utf16BE };

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian)
{
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        const auto hi = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 0 : 1)]);
        const auto lo = static_cast<unsigned char>(bytes[2 * i + (bigEndian ? 1 : 0)]);
        units[i] = static_cast<char16_t>((hi << 8) | lo);
    }
    return Utf16ToUtf8(units);
}

std::string Utf8ToUtf16Bytes(std::string_view text, bool bigEndian)
{
    const std::u16string units = Utf8ToUtf16(text);
    std::string bytes(units.size() * 2, '\0');
    for (std::size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i + (bigEndian ? 0 : 1)] = static_cast<char>(units[i] >> 8);
        bytes[2 * i + (bigEndian ? 1 : 0)] = static_cast<char>(units[i] & 0xFF);
    }
    return bytes;
}

struct Document {
    Encoding encoding = Encoding::Utf8;
    std::string bom;
    std::string tail; // an odd last byte of a UTF-16 file, written back as it was
    std::vector<Line> lines;
    std::string eol = "\n"; // line end of new lines: the file's own

    void Parse(std::string_view bytes)
    {
        std::string decoded;
        if (bytes.substr(0, kBom.size()) == kBom) {
            bom = kBom;
            bytes.remove_prefix(kBom.size());
        } else if (bytes.substr(0, 2) == kBomUtf16LE || bytes.substr(0, 2) == kBomUtf16BE) {
            encoding = bytes.substr(0, 2) == kBomUtf16LE ? Encoding::Utf16LE : Encoding::Utf16BE;
            bom = bytes.substr(0, 2);
            bytes.remove_prefix(2);
            if (bytes.size() % 2 != 0) {
                tail = bytes.substr(bytes.size() - 1);
                bytes.remove_suffix(1);
            }
            decoded = Utf16BytesToUtf8(bytes, encoding == Encoding::Utf16BE);
            bytes = decoded;
        }
        // Lines end at CR LF, LF or a lone CR (older Macintosh editors), each
        // line keeping its own.
        bool eolKnown = false;
        lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
        while (!bytes.empty()) {
            Line line;
            const std::size_t end = bytes.find_first_of("\r\n");
            if (end == std::string_view::npos) {
                line.raw = bytes;
                bytes = {};
            } else {
                line.raw = bytes.substr(0, end);
                if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n')
                    line.eol = "\r\n";
                else
                    line.eol = bytes.substr(end, 1);
                bytes.remove_prefix(end + line.eol.size());
                if (!eolKnown) {
                    eol = line.eol;
                    eolKnown = true;
                }
            }
            Classify(line);
            lines.push_back(std::move(line));
        }
    }

    std::string Serialize() const
    {
        std::string out;
        for (const Line& line : lines) {
            out += line.raw;
            out += line.eol;
        }
        if (encoding != Encoding::Utf8)
            out = Utf8ToUtf16Bytes(out, encoding == Encoding::Utf16BE) + tail;
        return bom + out;
    }

    std::size_t FindSection(std::u16string_view name) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == Kind::Section && SameName(lines[i].name, name))
                return i;
        }
        return npos;
    }

    // One past the last line of the section whose header is at index header.
    std::size_t SectionEnd(std::size_t header) const
    {
        std::size_t i = header + 1;
        while (i < lines.size() && lines[i].kind != Kind::Section)
            ++i;
        return i;
    }

    std::size_t FindKey(std::size_t header, std::u16string_view key) const
    {
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            if (lines[i].kind == Kind::Key && SameName(lines[i].name, key))
                return i;
        }
        return npos;
    }

    void Insert(std::size_t at, Line line)
    {
        if (at > 0 && lines[at - 1].eol.empty())
            lines[at - 1].eol = eol;
        if (line.eol.empty())
            line.eol = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    }

    void Erase(std::size_t from, std::size_t to)
    {
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(from),
                    lines.begin() + static_cast<std::ptrdiff_t>(to));
    }
};

// Loads the file. A missing file is an empty document; any other failure
// (unreadable, too large, a folder) returns its error number.
int Load(const std::u16string& file, Document& doc)
{
    std::string bytes;
    const int error = ReadWholeFile(Utf16ToUtf8(file), bytes, kMaxFileSize);
    if (error == ENOENT || error == ENOTDIR)
        return 0;
    if (error)
        return error;
    doc.Parse(bytes);
    return 0;
}

bool Save(const std::u16string& file, const Document& doc, struct stat* written)
{
    return WriteFileAtomically(Utf16ToUtf8(file), doc.Serialize(), written) == 0;
}

// ---- Reads ----------------------------------------------------------------

std::optional<std::u16string> LookUp(const Document& doc, std::u16string_view section,
                                     std::u16string_view key)
{
    const std::size_t header = doc.FindSection(Trim(section));
    if (header == npos)
        return std::nullopt;
    const std::size_t at = doc.FindKey(header, Trim(key));
    if (at == npos || !doc.lines[at].hasValue)
        return std::nullopt;
    return std::u16string(StripQuotes(doc.lines[at].value));
}

std::u16string_view DefaultText(std::u16string_view defaultValue)
{
    while (!defaultValue.empty() && defaultValue.back() == u' ')
        defaultValue.remove_suffix(1);
    return defaultValue;
}

std::vector<std::u16string> SectionNames(const Document& doc)
{
    std::vector<std::u16string> names;
    for (const Line& line : doc.lines) {
        if (line.kind == Kind::Section)
            names.push_back(line.name);
    }
    return names;
}

std::vector<std::u16string> KeyNames(const Document& doc, std::u16string_view section)
{
    std::vector<std::u16string> names;
    const std::size_t header = doc.FindSection(Trim(section));
    if (header == npos)
        return names;
    const std::size_t end = doc.SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == Kind::Key)
            names.push_back(doc.lines[i].name);
    }
    return names;
}

std::vector<std::u16string> SectionLines(const Document& doc, std::u16string_view section)
{
    std::vector<std::u16string> result;
    const std::size_t header = doc.FindSection(Trim(section));
    if (header == npos)
        return result;
    const std::size_t end = doc.SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == Kind::Key)
            result.emplace_back(Trim(TextOf(doc.lines[i])));
    }
    return result;
}

// Copies a list of strings into a buffer as zero-ended strings followed by a
// second zero. A list that does not fit is cut, ended by two zeros, and the
// result is size - 2.
DWORD FillList(const std::vector<std::u16string>& items, char16_t* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    std::u16string joined;
    for (const std::u16string& item : items) {
        joined += item;
        joined.push_back(u'\0');
    }
    if (joined.size() + 1 <= size) {
        std::copy(joined.begin(), joined.end(), buffer);
        buffer[joined.size()] = 0;
        if (joined.empty())
            buffer[1] = 0;
        return static_cast<DWORD>(joined.size());
    }
    std::copy_n(joined.begin(), size - 2, buffer);
    buffer[size - 2] = 0;
    buffer[size - 1] = 0;
    return size - 2;
}

DWORD FillString(std::u16string_view text, char16_t* buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

std::u16string_view View(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

int ParseInt(std::u16string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && value[i] <= u' ')
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == u'+' || value[i] == u'-')) {
        negative = value[i] == u'-';
        ++i;
    }
    std::uint32_t result = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
        result = result * 10u + static_cast<std::uint32_t>(value[i] - u'0');
    if (negative)
        result = 0u - result;
    return static_cast<int>(result);
}

int ReadInt(const Document& doc, std::u16string_view section, std::u16string_view key,
            int defaultValue)
{
    const std::optional<std::u16string> value = LookUp(doc, section, key);
    if (!value || value->empty())
        return defaultValue;
    return ParseInt(*value);
}

// ---- Writes ---------------------------------------------------------------

bool ValidSectionName(std::u16string_view name)
{
    return !HasLineBreak(name) && name.find(u']') == std::u16string_view::npos;
}

bool ValidKeyName(std::u16string_view key)
{
    if (HasLineBreak(key) || key.find(u'=') != std::u16string_view::npos)
        return false;
    Line probe;
    probe.raw = Utf16ToUtf8(key);
    Classify(probe);
    return key.empty() || probe.kind == Kind::Key;
}

std::u16string SectionHeader(std::u16string_view name)
{
    return u"[" + std::u16string(name) + u"]";
}

// Applies a change to the file under the lock: loads it, lets change edit the
// document (it returns false to refuse the write, and sets changed when it
// changed anything) and writes it back when it changed.
// ---- The parsed files, kept while they do not change ----------------------
//
// A settings file is read key by key, hundreds of times at every start and
// close: each file is parsed once and kept with the identity of the file it
// came from (device, inode, size, modification time). Every read first asks
// the system for that identity: a write by this process (which replaces the
// file through a new inode) or by any other changes it, and the file is
// parsed again. The entries are reached under the profile lock only.

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

FileStamp StampOf(const struct stat& st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    return stamp;
}

// 0 with the file's stamp (a missing file has one too), or the error.
int StampOf(const std::string& path, FileStamp& stamp)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        stamp = FileStamp{};
        return (errno == ENOENT || errno == ENOTDIR) ? 0 : errno;
    }
    stamp = StampOf(st);
    return 0;
}

std::size_t g_nParsed = 0;

struct CachedFile {
    std::u16string file;
    FileStamp stamp;
    std::unique_ptr<Document> doc;
};

// The files most recently read, the latest first. A program reads a few
// settings files; more than a handful is a sign of a wandering caller.
constexpr std::size_t kCachedFiles = 8;

std::vector<CachedFile>& Cache()
{
    static std::vector<CachedFile> cache;
    return cache;
}

void Forget(const std::u16string& file)
{
    auto& cache = Cache();
    cache.erase(std::remove_if(cache.begin(), cache.end(), [&](const CachedFile& c) { return c.file == file; }),
                cache.end());
}

Document* Remember(const std::u16string& file, const FileStamp& stamp, std::unique_ptr<Document> doc)
{
    auto& cache = Cache();
    if (cache.size() >= kCachedFiles)
        cache.pop_back();
    cache.insert(cache.begin(), CachedFile{file, stamp, std::move(doc)});
    return cache.front().doc.get();
}

// The parsed file as it is now; null with the error when it cannot be read.
// The document lives until the next call for any file; the caller holds the
// profile lock meanwhile.
Document* Current(const std::u16string& file, int& error)
{
    FileStamp stamp;
    error = StampOf(Utf16ToUtf8(file), stamp);
    auto& cache = Cache();
    auto hit = std::find_if(cache.begin(), cache.end(), [&](const CachedFile& c) { return c.file == file; });
    if (!error && hit != cache.end() && hit->stamp == stamp) {
        std::rotate(cache.begin(), hit, hit + 1);
        return cache.front().doc.get();
    }
    if (hit != cache.end())
        cache.erase(hit);
    if (error)
        return nullptr;
    auto doc = std::make_unique<Document>();
    if ((error = Load(file, *doc)) != 0)
        return nullptr;
    ++g_nParsed;
    // The stamp was taken before the read: a change while it read gives the
    // file another stamp, and the next call reads it again.
    return Remember(file, stamp, std::move(doc));
}

template <typename Change>
bool Modify(const std::u16string& file, Change change)
{
    // The change is made in the kept document itself (a write that changes
    // nothing costs no copy of a large file). Whenever the file does not end
    // up as the document says, the document is dropped and the next call
    // reads the file again.
    int error = 0;
    Document* doc = Current(file, error);
    if (!doc)
        return false;
    bool changed = false;
    if (!change(*doc, changed)) {
        Forget(file);
        return false;
    }
    if (!changed)
        return true;
    // The written document is kept with the new file's identity, taken
    // before the rename: a later replacement by anyone else has another.
    struct stat written {};
    if (!Save(file, *doc, &written)) {
        Forget(file);
        return false;
    }
    Cache().front().stamp = StampOf(written);
    return true;
}

bool SetValue(Document& doc, std::u16string_view section, std::u16string_view key,
              std::u16string_view rawValue, bool& changed)
{
    const std::u16string value = OneLine(rawValue);
    const std::size_t header = doc.FindSection(section);
    if (header == npos) {
        doc.Insert(doc.lines.size(), MakeLine(SectionHeader(section), doc.eol));
        doc.Insert(doc.lines.size(), MakeLine(std::u16string(key) + u"=" + value, doc.eol));
        changed = true;
        return true;
    }
    const std::size_t at = doc.FindKey(header, key);
    if (at != npos) {
        // Keep the line's own spelling of the key and its spacing up to the
        // value; only the value changes.
        const Line& old = doc.lines[at];
        const std::u16string oldText = TextOf(old);
        std::u16string prefix;
        const std::size_t eq = oldText.find(u'=');
        if (eq == std::u16string::npos) {
            prefix = oldText;
            while (!prefix.empty() && IsBlank(prefix.back()))
                prefix.pop_back();
            prefix += u"=";
        } else {
            std::size_t end = eq + 1;
            while (end < oldText.size() && (oldText[end] == u' ' || oldText[end] == u'\t'))
                ++end;
            prefix = oldText.substr(0, end);
        }
        Line line = MakeLine(prefix + value, old.eol);
        if (line.raw != old.raw) {
            doc.lines[at] = std::move(line);
            changed = true;
        }
        return true;
    }
    // A new key goes after the section's last key, before the comments and
    // blank lines that end the section.
    std::size_t insertAt = header + 1;
    const std::size_t end = doc.SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind == Kind::Key)
            insertAt = i + 1;
    }
    doc.Insert(insertAt, MakeLine(std::u16string(key) + u"=" + value, doc.eol));
    changed = true;
    return true;
}

void DeleteKey(Document& doc, std::u16string_view section, std::u16string_view key,
               bool& changed)
{
    const std::size_t header = doc.FindSection(section);
    if (header == npos)
        return;
    // Every line of the key goes, so that a second copy cannot come back.
    for (std::size_t at; (at = doc.FindKey(header, key)) != npos;) {
        doc.Erase(at, at + 1);
        changed = true;
    }
}

void DeleteSection(Document& doc, std::u16string_view section, bool& changed)
{
    const std::size_t header = doc.FindSection(section);
    if (header == npos)
        return;
    doc.Erase(header, doc.SectionEnd(header));
    changed = true;
}

bool ReplaceSection(Document& doc, std::u16string_view section,
                    const std::vector<std::u16string>& rawLines, bool& changed)
{
    std::vector<Line> lines;
    for (const std::u16string& raw : rawLines) {
        const std::u16string text(Trim(OneLine(raw)));
        if (text.empty())
            continue;
        Line line = MakeLine(text, doc.eol);
        if (line.kind == Kind::Section)
            return false;
        lines.push_back(std::move(line));
    }
    std::size_t header = doc.FindSection(section);
    if (header == npos) {
        doc.Insert(doc.lines.size(), MakeLine(SectionHeader(section), doc.eol));
        header = doc.lines.size() - 1;
        changed = true;
    }
    // Old content up to the blank lines that end the section.
    std::size_t last = header;
    const std::size_t end = doc.SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (doc.lines[i].kind != Kind::Blank)
            last = i;
    }
    // A line whose text does not change keeps its bytes (spacing, encoding).
    std::vector<std::u16string> oldTexts;
    for (std::size_t i = header + 1; i <= last && i < doc.lines.size(); ++i)
        oldTexts.emplace_back(doc.lines[i].kind == Kind::Key ? Trim(TextOf(doc.lines[i])) : std::u16string_view());
    std::size_t next = header + 1;
    for (Line& line : lines) {
        const std::u16string text = TextOf(line);
        for (std::size_t i = next; i <= last; ++i) {
            if (doc.lines[i].kind == Kind::Key && oldTexts[i - header - 1] == Trim(text)) {
                line.raw = doc.lines[i].raw;
                line.eol = doc.lines[i].eol;
                next = i + 1;
                break;
            }
        }
    }
    bool same = last - header == lines.size();
    for (std::size_t i = 0; same && i < lines.size(); ++i)
        same = doc.lines[header + 1 + i].raw == lines[i].raw;
    if (same)
        return true;
    doc.Erase(header + 1, last + 1);
    for (std::size_t i = 0; i < lines.size(); ++i)
        doc.Insert(header + 1 + i, std::move(lines[i]));
    changed = true;
    return true;
}

bool WriteValue(const std::u16string& file, std::u16string_view section,
                std::optional<std::u16string_view> key, std::optional<std::u16string_view> value)
{
    section = Trim(section);
    if (!ValidSectionName(section))
        return false;
    if (key) {
        key = Trim(*key);
        if (!ValidKeyName(*key))
            return false;
    }
    std::lock_guard lock(ProfileMutex());
    return Modify(file, [&](Document& doc, bool& changed) {
        if (!key)
            DeleteSection(doc, section, changed);
        else if (!value)
            DeleteKey(doc, section, *key, changed);
        else
            return SetValue(doc, section, *key, *value, changed);
        return true;
    });
}

bool WriteSection(const std::u16string& file, std::u16string_view section,
                  const std::vector<std::u16string>* lines)
{
    section = Trim(section);
    if (!ValidSectionName(section))
        return false;
    std::lock_guard lock(ProfileMutex());
    return Modify(file, [&](Document& doc, bool& changed) {
        if (!lines) {
            DeleteSection(doc, section, changed);
            return true;
        }
        return ReplaceSection(doc, section, *lines, changed);
    });
}

// The file for a read: a file that cannot be read reads as empty.
const Document& LoadForReading(const std::u16string& file)
{
    static const Document empty;
    int error = 0;
    const Document* doc = Current(file, error);
    return doc ? *doc : empty;
}

} // namespace

std::size_t ProfileFilesParsed()
{
    std::lock_guard lock(ProfileMutex());
    return g_nParsed;
}

// ---- Platform-style functions ---------------------------------------------

DWORD GetPrivateProfileString(const char16_t* section, const char16_t* key,
                              const char16_t* defaultValue, char16_t* buffer, DWORD size,
                              const std::u16string& file)
{
    if (!buffer || size == 0)
        return 0;
    std::lock_guard lock(ProfileMutex());
    const Document& doc = LoadForReading(file);
    if (!section)
        return FillList(SectionNames(doc), buffer, size);
    if (!key)
        return FillList(KeyNames(doc, section), buffer, size);
    if (const std::optional<std::u16string> value = LookUp(doc, section, key))
        return FillString(*value, buffer, size);
    return FillString(DefaultText(View(defaultValue)), buffer, size);
}

int GetPrivateProfileInt(const char16_t* section, const char16_t* key, int defaultValue,
                         const std::u16string& file)
{
    if (!section || !key)
        return defaultValue;
    std::lock_guard lock(ProfileMutex());
    return ReadInt(LoadForReading(file), section, key, defaultValue);
}

DWORD GetPrivateProfileSection(const char16_t* section, char16_t* buffer, DWORD size,
                               const std::u16string& file)
{
    if (!buffer || size == 0)
        return 0;
    if (!section)
        return FillList({}, buffer, size);
    std::lock_guard lock(ProfileMutex());
    return FillList(SectionLines(LoadForReading(file), section), buffer, size);
}

DWORD GetPrivateProfileSectionNames(char16_t* buffer, DWORD size, const std::u16string& file)
{
    if (!buffer || size == 0)
        return 0;
    std::lock_guard lock(ProfileMutex());
    return FillList(SectionNames(LoadForReading(file)), buffer, size);
}

bool WritePrivateProfileString(const char16_t* section, const char16_t* key,
                               const char16_t* value, const std::u16string& file)
{
    if (!section)
        return !key && !value; // (null, null, null) only asks to flush: nothing is cached
    std::optional<std::u16string_view> keyView;
    std::optional<std::u16string_view> valueView;
    if (key)
        keyView = key;
    if (value)
        valueView = value;
    return WriteValue(file, section, keyView, valueView);
}

bool WritePrivateProfileSection(const char16_t* section, const char16_t* lines,
                                const std::u16string& file)
{
    if (!section)
        return false;
    if (!lines)
        return WriteSection(file, section, nullptr);
    std::vector<std::u16string> list;
    for (const char16_t* p = lines; *p; p += list.back().size() + 1)
        list.emplace_back(p);
    return WriteSection(file, section, &list);
}

// ---- Convenient forms -----------------------------------------------------

std::u16string ReadProfileString(const std::u16string& file, std::u16string_view section,
                                 std::u16string_view key, std::u16string_view defaultValue,
                                 std::size_t size)
{
    if (size == 0)
        return {};
    std::u16string result;
    {
        std::lock_guard lock(ProfileMutex());
        const std::optional<std::u16string> value = LookUp(LoadForReading(file), section, key);
        result = value ? *value : std::u16string(DefaultText(defaultValue));
    }
    if (result.size() > size - 1)
        result.resize(size - 1);
    return result;
}

int ReadProfileInt(const std::u16string& file, std::u16string_view section,
                   std::u16string_view key, int defaultValue)
{
    std::lock_guard lock(ProfileMutex());
    return ReadInt(LoadForReading(file), section, key, defaultValue);
}

std::vector<std::u16string> ReadProfileSection(const std::u16string& file,
                                               std::u16string_view section)
{
    std::lock_guard lock(ProfileMutex());
    return SectionLines(LoadForReading(file), section);
}

std::vector<std::u16string> ReadProfileKeyNames(const std::u16string& file,
                                                std::u16string_view section)
{
    std::lock_guard lock(ProfileMutex());
    return KeyNames(LoadForReading(file), section);
}

std::vector<std::u16string> ReadProfileSectionNames(const std::u16string& file)
{
    std::lock_guard lock(ProfileMutex());
    return SectionNames(LoadForReading(file));
}

bool WriteProfileString(const std::u16string& file, std::u16string_view section,
                        std::u16string_view key, std::u16string_view value)
{
    return WriteValue(file, section, key, value);
}

bool DeleteProfileKey(const std::u16string& file, std::u16string_view section,
                      std::u16string_view key)
{
    return WriteValue(file, section, key, std::nullopt);
}

bool DeleteProfileSection(const std::u16string& file, std::u16string_view section)
{
    return WriteValue(file, section, std::nullopt, std::nullopt);
}

bool WriteProfileSection(const std::u16string& file, std::u16string_view section,
                         const std::vector<std::u16string>& lines)
{
    return WriteSection(file, section, &lines);
}

} // namespace platform
