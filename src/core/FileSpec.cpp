#include "core/FileSpec.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/BinaryIO.h"

namespace fs = std::filesystem;

namespace {

bool HasWildcard(const CStr& text) { return text.Find(u'*') >= 0 || text.Find(u'?') >= 0; }

bool IsDriveLetter(const CStr& drive) {
    if (drive.GetLength() != 2 || drive.GetAt(1) != u':') {
        return false;
    }
    const char16_t c = drive.GetAt(0);
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Whether the text names an entry of this system exactly as it stands
// although tidying would change it: it begins with one '/' (two begin a
// network path), holds a backslash or begins or ends with white space, and
// the entry exists. Texts that tidying leaves alone are never looked up.
bool IsExactExistingPath(const CStr& text) {
    const int length = text.GetLength();
    if (length < 2 || text.GetAt(0) != u'/' || text.GetAt(1) == u'/') {
        return false;
    }
    CStr trimmed(text);
    trimmed.Trim();
    if (trimmed.GetLength() == length && text.Find(u'\\') < 0) {
        return false;
    }
    struct stat info {};
    return ::lstat(text.ToFileSystem().c_str(), &info) == 0;
}

// The part after the last '/' of a normalised text.
CStr AfterLastSlash(const CStr& text) {
    const int slash = text.ReverseFind(u'/');
    return slash < 0 ? text : text.Mid(slash + 1, text.GetLength() - slash - 1);
}

// Splits a file name at its last dot: "archive.tar.gz" -> "archive.tar", ".gz".
// A name ending in a dot has no extension, and the dot stays with the base
// name: here "run." and "run" are two files, so dropping it would make a
// stored path name another file each time it is read.
void SplitAtLastDot(const CStr& name, CStr& base, CStr& extension) {
    const int dot = name.ReverseFind(u'.');
    if (dot < 0 || dot == name.GetLength() - 1) {
        base = name;
        extension.Empty();
        return;
    }
    base = name.Left(dot);
    extension = name.Mid(dot, name.GetLength() - dot);
}

fs::path ToFsPath(const CStr& text) { return fs::path(text.ToFileSystem()); }

__time64_t ToSeconds(fs::file_time_type time) {
    const auto sys = std::chrono::file_clock::to_sys(time);
    return static_cast<__time64_t>(
        std::chrono::duration_cast<std::chrono::seconds>(sys.time_since_epoch()).count());
}

// Splits a '/' directory into its non-empty segments.
std::vector<CStr> Segments(const CStr& directory) {
    std::vector<CStr> parts;
    CStr current;
    for (int i = 0; i < directory.GetLength(); ++i) {
        const char16_t ch = directory.GetAt(i);
        if (ch == u'/') {
            if (!current.IsEmpty()) {
                parts.push_back(current);
                current.Empty();
            }
        } else {
            current.AppendChar(ch);
        }
    }
    if (!current.IsEmpty()) {
        parts.push_back(current);
    }
    return parts;
}

} // namespace

// ---- construction ----------------------------------------------------------

CFileSpec::CFileSpec() : m_bNetwork(false) {}

CFileSpec::CFileSpec(const CStr& text) : m_bNetwork(false) { SetPath(text); }

CFileSpec::CFileSpec(const char16_t* text) : m_bNetwork(false) { SetPath(CStr(text)); }

CFileSpec::CFileSpec(const wchar_t* text) : m_bNetwork(false) { SetPath(CStr(text)); }

CFileSpec::CFileSpec(const CFileSpec& other) : CBaseDataContainer(other), m_bNetwork(false) {
    SetPath(other.m_strPath);
}

CFileSpec& CFileSpec::operator=(const CFileSpec& other) {
    if (this != &other) {
        SetPath(CStr(other.m_strPath));
    }
    return *this;
}

CFileSpec& CFileSpec::operator=(const CStr& text) {
    SetPath(CStr(text));
    return *this;
}

CFileSpec& CFileSpec::operator=(const char16_t* text) {
    SetPath(CStr(text));
    return *this;
}

CFileSpec& CFileSpec::operator=(const wchar_t* text) {
    SetPath(CStr(text));
    return *this;
}

CFileSpec::~CFileSpec() = default;

void CFileSpec::Assign(const CFileSpec& other) { *this = other; }

void CFileSpec::Clear() {
    m_strPath.Empty();
    m_strDrive.Empty();
    m_strDirectory.Empty();
    m_strName.Empty();
    m_strExtension.Empty();
    m_strDriveDirectory.Empty();
    m_strFileName.Empty();
    m_bNetwork = false;
}

// ---- parsing ---------------------------------------------------------------------

CStr CFileSpec::Normalise(const CStr& text) {
    m_bNetwork = false;
    CStr copy(text);
    // A file here may be called "a\\b" or begin or end with a space: a
    // path of this system that names such an entry is taken as it stands.
    // Any other text may use the older separator and stray spaces (stored
    // records, folder names joined with '\\').
    if (IsExactExistingPath(copy))
        return copy;
    copy.Trim();
    copy.ReplaceChar(u'\\', u'/');
    if (copy.GetLength() > 2 && copy.GetAt(0) == u'/' && copy.GetAt(1) == u'/') {
        m_bNetwork = true;
    }
    return copy;
}

CStr CFileSpec::RootName(const CStr& normalised) const {
    const int length = normalised.GetLength();
    if (length > 2 && normalised.GetAt(0) == u'/' && normalised.GetAt(1) == u'/') {
        // Network path: the two slashes and the server name.
        const int slash = normalised.Find(u'/', 2);
        return slash < 0 ? normalised : normalised.Left(slash);
    }
    // A drive letter such as "C:".
    const CStr head = normalised.Left(2);
    return IsDriveLetter(head) ? head : CStr();
}

void CFileSpec::SplitNameParts(const CStr& normalised, CStr& baseName, CStr& extension) const {
    baseName.Empty();
    extension.Empty();
    if (normalised.IsEmpty() || normalised.GetAt(normalised.GetLength() - 1) == u'/') {
        return;
    }
    CStr last;
    if (normalised.ReverseFind(u'/') >= 0) {
        last = AfterLastSlash(normalised);
    } else {
        const CStr root = RootName(normalised);
        last = normalised.Mid(root.GetLength(), normalised.GetLength() - root.GetLength());
    }
    SplitAtLastDot(last, baseName, extension);
}

void CFileSpec::Rebuild() {
    m_strFileName = m_strName + m_strExtension;
    m_strPath = m_strDrive + m_strDirectory + m_strFileName;
    if (!m_strDirectory.IsEmpty() || m_strDrive.IsEmpty()) {
        m_strDriveDirectory = m_strDrive + m_strDirectory;
    } else {
        m_strDriveDirectory = m_strDrive + u"/";
    }
}

void CFileSpec::SetPath(const CStr& text) {
    const CStr source(text);   // `text` may be one of our own parts
    Clear();
    if (source.IsEmpty()) {
        Rebuild();
        return;
    }
    CStr copy = Normalise(source);
    SplitNameParts(copy, m_strName, m_strExtension);
    const CStr nameExt = m_strName + m_strExtension;
    if (!nameExt.IsEmpty()) {
        const int at = copy.FindLast(nameExt, 0);
        if (at >= 0) {
            copy = copy.Left(at);
        }
    }
    m_strDrive = RootName(copy);
    if (m_strDrive.IsEmpty() && m_bNetwork) {
        m_strDrive = u"//";
    }
    const bool network = m_bNetwork;
    SetDirectory(copy);
    m_bNetwork = network;
    Rebuild();
}

void CFileSpec::SetDrive(const CStr& text) {
    const CStr copy = Normalise(text);
    m_strDrive = RootName(copy);
    if (m_strDrive.IsEmpty() && m_bNetwork) {
        m_strDrive = u"//";
    }
    Rebuild();
}

void CFileSpec::SetDirectory(const CStr& text) {
    CStr copy = Normalise(text);
    if (copy.IsEmpty()) {
        m_strDirectory.Empty();
        Rebuild();
        return;
    }
    if (HasWildcard(copy)) {
        // A mask: cut its name part off, keeping our own name and extension.
        CStr base;
        CStr extension;
        SplitNameParts(copy, base, extension);
        const CStr nameExt = base + extension;
        if (!nameExt.IsEmpty()) {
            const int at = copy.FindLast(nameExt, 0);
            if (at >= 0) {
                copy = copy.Left(at);
            }
        }
    }
    if (HasWildcard(copy)) {
        m_strDirectory = u"/";
    } else {
        const CStr root = RootName(copy);
        CStr rest = copy.Mid(root.GetLength(), copy.GetLength() - root.GetLength());
        int lead = 0;
        while (lead < rest.GetLength() && rest.GetAt(lead) == u'/') {
            ++lead;
        }
        rest.Delete(0, lead);
        rest.Insert(0, u'/');
        if (rest.GetLength() > 1 && rest.GetAt(rest.GetLength() - 1) != u'/') {
            rest.AppendChar(u'/');
        }
        m_strDirectory = rest;
    }
    Rebuild();
}

void CFileSpec::SetDirectoryPath(const CStr& text) {
    const CStr source(text);
    const CStr copy = Normalise(source);
    m_strDrive = RootName(copy);
    if (m_strDrive.IsEmpty() && m_bNetwork) {
        m_strDrive = u"//";
    }
    SetDirectory(source);
}

void CFileSpec::SetBaseName(const CStr& text) {
    const CStr name = AfterLastSlash(Normalise(text));
    const int dot = name.ReverseFind(u'.');
    m_strName = dot < 0 ? name : name.Left(dot);
    Rebuild();
}

void CFileSpec::SetExtension(const CStr& text) {
    const CStr copy = AfterLastSlash(Normalise(text));
    const int dot = copy.ReverseFind(u'.');
    if (copy.IsEmpty()) {
        m_strExtension.Empty();
    } else if (dot < 0) {
        m_strExtension = CStr(u".") + copy;
    } else {
        m_strExtension = copy.Mid(dot, copy.GetLength() - dot);
        if (m_strExtension == CStr(u".")) {
            m_strExtension.Empty();
        }
    }
    Rebuild();
}

void CFileSpec::SetFileName(const CStr& text) {
    const CStr name = AfterLastSlash(Normalise(text));
    SplitAtLastDot(name, m_strName, m_strExtension);
    Rebuild();
}

CStr CFileSpec::SetFileNameFromPath(const CStr& text) {
    SetFileName(AfterLastSlash(Normalise(text)));
    return m_strFileName;
}

CStr CFileSpec::SetBaseNameFromPath(const CStr& text) {
    m_strName = AfterLastSlash(Normalise(text));
    Rebuild();
    return m_strName;
}

// ---- display -------------------------------------------------------------------------

CStr CFileSpec::GetCompactPath(int maxChars) const {
    const int length = m_strPath.GetLength();
    if (length <= maxChars) {
        return m_strPath;
    }
    const CStr ellipsis(u"...");
    if (maxChars <= ellipsis.GetLength()) {
        return ellipsis.Left(maxChars);
    }
    const int slash = m_strPath.ReverseFind(u'/');
    const CStr tail = slash < 0 ? m_strPath : m_strPath.Mid(slash, length - slash);
    auto cutAt = [](const CStr& text, int n) {
        // Never split a surrogate pair.
        if (n > 0 && n < text.GetLength() && text.GetAt(n - 1) >= 0xD800 && text.GetAt(n - 1) <= 0xDBFF) {
            --n;
        }
        return text.Left(n);
    };
    if (tail.GetLength() + ellipsis.GetLength() > maxChars) {
        // Not even the file name fits: shorten the name itself.
        const CStr name = slash < 0 ? m_strPath : tail.Mid(1, tail.GetLength() - 1);
        return cutAt(name, maxChars - ellipsis.GetLength()) + ellipsis;
    }
    return cutAt(m_strPath, maxChars - ellipsis.GetLength() - tail.GetLength()) + ellipsis + tail;
}

// ---- tests and file-system operations ----------------------------------------

bool CFileSpec::HasWildcards() const { return m_strFileName.Find(u'*') >= 0 || m_strPath.Find(u'?') >= 0; }

bool CFileSpec::Exists() const {
    if (m_strDirectory.IsEmpty() || m_strExtension.IsEmpty() || m_strName.IsEmpty() || HasWildcards() ||
        IsDriveLetter(m_strDrive)) {
        return false;
    }
    return fs::exists(ToFsPath(m_strPath));
}

bool CFileSpec::DirectoryExists() const {
    if (m_strDirectory.IsEmpty() || IsDriveLetter(m_strDrive)) {
        return false;
    }
    return fs::is_directory(ToFsPath(m_strDrive + m_strDirectory));
}

bool CFileSpec::DriveExists() const {
    // Paths without a drive live on the one root; a network server is taken
    // as present; a drive letter names nothing on this system.
    return !IsDriveLetter(m_strDrive);
}

bool CFileSpec::IsValidName() const {
    if (HasWildcards() || m_strDirectory.IsEmpty() || m_strName.IsEmpty() || m_strExtension.IsEmpty() ||
        IsDriveLetter(m_strDrive)) {
        return false;
    }
    return m_strPath.GetLength() > 0 && m_strPath.GetAt(0) == u'/';
}

bool CFileSpec::IsWritable() const {
    std::error_code ec;
    if (m_strDirectory.IsEmpty() || IsDriveLetter(m_strDrive) ||
        !fs::is_directory(ToFsPath(m_strDrive + m_strDirectory), ec)) {
        return false;
    }
    const std::string path = m_strPath.ToFileSystem();
    if (!fs::exists(fs::path(path), ec)) {
        return true;
    }
    return ::access(path.c_str(), W_OK) == 0;
}

bool CFileSpec::SameExtension(const CFileSpec& other) const {
    return m_strExtension.CompareNoCase(other.m_strExtension) == 0;
}

bool CFileSpec::HasExtensionOf(const CStr& mask) const { return SameExtension(CFileSpec(mask)); }

namespace {

// One side of a name match: empty matches anything; "**" is "*"; upper case;
// a leading '*' matches everything; without '*' the texts must be equal;
// otherwise the characters before the '*' must agree as far as the text goes.
bool MatchPart(const CStr& text, const CStr& pattern) {
    if (text.IsEmpty() || pattern.IsEmpty()) {
        return true;
    }
    CStr pat(pattern);
    pat.Replace(u"**", u"*");
    pat.MakeUpper();
    CStr txt(text);
    txt.MakeUpper();
    const int star = pat.Find(u'*');
    if (star == 0) {
        return true;
    }
    if (star < 0) {
        return txt.ToU16String() == pat.ToU16String();
    }
    for (int i = 0; i < star && i < txt.GetLength(); ++i) {
        if (pat.GetAt(i) != txt.GetAt(i)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool CFileSpec::MatchesName(const CFileSpec& pattern) const {
    return MatchPart(m_strExtension, pattern.m_strExtension) && MatchPart(m_strName, pattern.m_strName);
}

__time64_t CFileSpec::GetLastWriteTime() const {
    if (!Exists()) {
        return 0;
    }
    return ToSeconds(fs::last_write_time(ToFsPath(m_strPath)));
}

__time64_t CFileSpec::GetDirectoryLastWriteTime() const {
    if (!DirectoryExists()) {
        return 0;
    }
    return ToSeconds(fs::last_write_time(ToFsPath(m_strDrive + m_strDirectory)));
}

bool CFileSpec::CreateDirectory() const {
    if (DirectoryExists()) {
        return true;
    }
    if (m_strDirectory.IsEmpty() || IsDriveLetter(m_strDrive)) {
        return false;
    }
    // One level only: a missing parent throws.
    return fs::create_directory(ToFsPath(m_strDrive + m_strDirectory));
}

bool CFileSpec::Remove() const {
    try {
        if (!Exists()) {
            return false;
        }
        std::error_code ec;
        return fs::remove(ToFsPath(m_strPath), ec) && !ec;
    } catch (...) {
        return false;
    }
}

void CFileSpec::ResolveAgainst(const CFileSpec& base) {
    if (m_strPath.IsEmpty()) {
        SetPath(CStr(base.m_strPath));
        return;
    }
    const CStr drive = m_strDrive.IsEmpty() ? base.m_strDrive : m_strDrive;
    CStr directory;
    if (m_strDirectory.IsEmpty()) {
        directory = base.m_strDirectory;
    } else {
        // Walk this directory's segments from the base's folder: "." stays,
        // ".." climbs one folder (never above the root), a name descends.
        std::vector<CStr> folders = Segments(base.m_strDirectory);
        for (const CStr& segment : Segments(m_strDirectory)) {
            if (segment == CStr(u".")) {
                continue;
            }
            if (segment == CStr(u"..")) {
                if (!folders.empty()) {
                    folders.pop_back();
                }
                continue;
            }
            folders.push_back(segment);
        }
        directory = u"/";
        for (const CStr& folder : folders) {
            directory += folder;
            directory += u'/';
        }
    }
    SetPath(drive + directory + m_strFileName);
}

// ---- data container ---------------------------------------------------------------

void CFileSpec::SetDefaults() { Clear(); }

DWORD CFileSpec::GetSize() const { return 3u + m_strPath.GetStreamSize(); }

WORD CFileSpec::ReadData(std::istream& is) {
    std::uint8_t first = 0;
    if (!NBinaryIO::PeekU8(is, first)) {
        Clear();
        return 0;
    }
    CStr text;
    bool ok = false;
    if (first == CStr::kRecordMarker) {
        std::uint8_t marker = 0;
        std::uint16_t form = 0;
        ok = NBinaryIO::ReadU8(is, marker) && NBinaryIO::ReadU16(is, form) && text.ReadBinary(is);
    } else {
        // The older fixed field of narrow text.
        char field[kLegacyRecordSize + 1] = {};
        ok = NBinaryIO::ReadInto(is, field, kLegacyRecordSize);
        text.AssignNarrow(field);
    }
    SetPath(text);
    return ok && is.good() ? 1 : 0;
}

WORD CFileSpec::WriteData(std::ostream& os) {
    NBinaryIO::WriteU8(os, CStr::kRecordMarker);
    NBinaryIO::WriteU16(os, 1);
    m_strPath.WriteBinary(os);
    return os.good() ? 1 : 0;
}
