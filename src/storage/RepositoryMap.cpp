/*
 * Maintains the map of a repository, a two-level tree that gives folders and their sub-folders
 * labels, stored in one file in the repository's folder. Constructing a map reads that file, drops
 * the levels whose folders are gone and saves the rest; Generate builds the levels from the
 * folders on disk instead. Lookups lead from a path to a pair of indices and from there to labels.
 * The constructor sets m_bValid and m_bFileUnreadable, and Save consults them before it writes.
 */
#include "storage/RepositoryMap.h"
#include "core/OptionKeys.h"
#include "core/Seams.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/BinaryIO.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "platform/AtomicFile.h"

namespace {

// String ids.
constexpr UINT IDS_FOLDER_TAKEN = 4872;
constexpr UINT IDS_LABEL_TAKEN = 4873;
constexpr UINT IDS_MAP_UNREADABLE = 4875;
constexpr UINT IDS_MAP_INVALID = 4876;
constexpr UINT IDS_MAP_EMPTY = 4877;

// The longest part of a path FindLocation looks at.
constexpr int kMaxLocationPath = 599;
// A map file is a few kilobytes; anything near this is not ours.
constexpr std::size_t kMaxMapFileBytes = std::size_t(16) << 20;

// Shared by all maps; null means no hook is called.
CRepositoryMap::FileSecurityHook g_pfnFileSecurity = nullptr;

// An exception while the specification is built or tested counts as a missing folder, so
// DropMissingLevels removes that entry.
bool FolderExists(const CStr& folder)
{
    try {
        CFileSpec spec;
        spec.SetDirectoryPath(folder);
        return spec.DirectoryExists();
    } catch (const std::exception&) {
        return false;
    }
}

// The names of the sub-folders of a folder, sorted, so that a generated map
// does not depend on the order the file system lists them in.
std::vector<CStr> SubFolders(const CStr& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(std::filesystem::path(folder.ToFileSystem()), ec);
    // An error on opening or advancing ends the loop, and the names gathered so far are returned;
    // a folder that cannot be opened gives an empty list.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // Kept apart from ec, so that an entry whose type cannot be determined is skipped without
        // ending the walk.
        std::error_code typeError;
        if (it->is_directory(typeError))
            names.push_back(it->path().filename().native());
    }
    std::sort(names.begin(), names.end());
    std::vector<CStr> result;
    result.reserve(names.size());
    for (const std::string& name : names)
        result.push_back(CStr::FromFileSystem(name));
    return result;
}

// Code-unit equality (with regard to case, independent of the locale).
bool SameUnits(const CStr& left, const CStr& right)
{
    return left.ToU16String() == right.ToU16String();
}

// Serves both levels. Returns the index of the new row, or -1 when the folder or label is taken or
// the table refuses the row. Only the given table is searched, so two categories may each have a
// subcategory with the same name.
template <class Table>
int CheckAndAppend(Table& table, const typename Table::RowType& row)
{
    for (const auto& existing : table) {
        // Folders are compared by code unit, so "Data" and "data" are two folders; labels go
        // through the comparison of CStr.
        if (SameUnits(existing.GetFolder(), row.GetFolder())) {
            LogPostError(CStr(MakeFormatFromId(IDS_FOLDER_TAKEN) % row.GetFolder()));
            return -1;
        }
        if (existing.GetLabel() == row.GetLabel()) {
            LogPostError(CStr(MakeFormatFromId(IDS_LABEL_TAKEN) % row.GetLabel()));
            return -1;
        }
    }
    if (!table.Append(row))
        return -1;
    return table.GetCount() - 1;
}

} // namespace

// ---- CFileMap ---------------------------------------------------------------------------

void CRepositoryMap::CFileMap::SetDefaults()
{
    m_strFolder.Empty();
    m_strLabel.Empty();
}

DWORD CRepositoryMap::CFileMap::GetSize() const
{
    return 1 + m_strFolder.GetStreamSize() + m_strLabel.GetStreamSize();
}

WORD CRepositoryMap::CFileMap::ReadData(std::istream& is)
{
    m_strFolder.ReadBinary(is);
    m_strLabel.ReadBinary(is);
    return is.fail() ? 0 : 1;
}

WORD CRepositoryMap::CFileMap::WriteData(std::ostream& os)
{
    m_strFolder.WriteBinary(os);
    m_strLabel.WriteBinary(os);
    return os.good() ? 1 : 0;
}

// ---- CTopLevel --------------------------------------------------------------------------

void CRepositoryMap::CTopLevel::SetDefaults()
{
    CFileMap::SetDefaults();
    m_SubLevels.RemoveAll();
}

DWORD CRepositoryMap::CTopLevel::GetSize() const
{
    return CFileMap::GetSize() + m_SubLevels.GetSize();
}

// The table of sub-levels follows the folder and label directly; WriteData must keep the same
// order.
WORD CRepositoryMap::CTopLevel::ReadData(std::istream& is)
{
    if (CFileMap::ReadData(is) == 0)
        return 0;
    return m_SubLevels.Read(is);
}

WORD CRepositoryMap::CTopLevel::WriteData(std::ostream& os)
{
    if (CFileMap::WriteData(os) == 0)
        return 0;
    return m_SubLevels.Write(os);
}

// An index past the end gives an empty text, so GetFolderSpec yields the category's own folder
// when the category has no subcategories.
CStr CRepositoryMap::CTopLevel::GetSubFolder(WORD index) const
{
    if (index >= m_SubLevels.GetCount())
        return CStr();
    return m_SubLevels.GetAt(index).GetFolder();
}

void CRepositoryMap::CTopLevel::RemoveSubLevels(const CStr& strFolder)
{
    // The index advances only when nothing was deleted, because a deletion moves the next row into
    // this place.
    for (WORD i = 0; i < m_SubLevels.GetCount();) {
        if (SameUnits(m_SubLevels.GetAt(i).GetFolder(), strFolder))
            m_SubLevels.Delete(i);
        else
            ++i;
    }
}

// ---- CRepositoryMap ---------------------------------------------------------------------

CRepositoryMap::CRepositoryMap(const CFileSpec& spec)
    : m_bValid(0)
{
    // Only the directory of the given specification counts; the map's file name is fixed.
    m_MapFile.SetDirectoryPath(spec.GetDriveDirectory());
    m_MapFile.SetFileName(CStr(kFileName));
    // The hook runs before the file is read, and its result does not stop the construction.
    if (g_pfnFileSecurity != nullptr)
        (void)g_pfnFileSecurity(m_MapFile);

    std::string bytes;
    bool bRead = false;
    const int readError = platform::ReadWholeFile(m_MapFile.GetPath().ToFileSystem(), bytes, kMaxMapFileBytes);
    if (readError == 0) {
        std::istringstream is(bytes, std::ios::in | std::ios::binary);
        bRead = Read(is) != 0;
    } else {
        SetDefaults();
    }
    // A missing file (ENOENT) means a new repository, for which Save may create the map. Any other
    // read error, or content that Read refuses, marks the file as unreadable.
    m_bFileUnreadable = !bRead && readError != ENOENT;
    m_bValid = bRead ? 1 : 0;
    if (!bRead) {
        LogPostErrorId(IDS_MAP_UNREADABLE);
        return;
    }
    // The map is written back even when nothing was dropped. If no category is left, Save posts
    // its error, clears m_bValid and leaves the file alone.
    DropMissingLevels();
    Save();
}

// With the categories A, B and C and the folder of B gone, index 1 is deleted, C moves to index 1
// and is tested next. A dropped category takes its subcategories with it.
void CRepositoryMap::DropMissingLevels()
{
    const CStr root = GetRepositoryFolder();
    for (WORD top = 0; top < m_TopLevels.GetCount();) {
        CTopLevel& level = m_TopLevels.GetAt(top);
        // Joined without a separator, so the repository folder has to end with '/'; FindLocation
        // relies on the same.
        const CStr folder = root + level.GetFolder();
        if (!FolderExists(folder)) {
            m_TopLevels.Delete(top);
            continue;
        }
        CSubLevelTable& subs = level.GetSubLevels();
        for (WORD sub = 0; sub < subs.GetCount();) {
            if (!FolderExists(folder + CStr(u"/") + subs.GetAt(sub).GetFolder()))
                subs.Delete(sub);
            else
                ++sub;
        }
        ++top;
    }
}

BYTE CRepositoryMap::GetCurrentVersion() const
{
    return 2;
}

void CRepositoryMap::SetDefaults()
{
    m_strCategoryCaption.Empty();
    m_strSubcategoryCaption.Empty();
    m_TopLevels.RemoveAll();
}

DWORD CRepositoryMap::GetSize() const
{
    return 1 + CStr(kHeader).GetStreamSize() + m_strCategoryCaption.GetStreamSize() +
           m_strSubcategoryCaption.GetStreamSize() + m_TopLevels.GetSize();
}

WORD CRepositoryMap::ReadData(std::istream& is)
{
    CStr header;
    // Only the header differs between the versions: version 1 holds it as kHeaderLength narrow
    // characters, later ones as a CStr record. The captions and levels are read alike for both.
    if (GetVersion() == 1) {
        std::string narrow;
        if (!NBinaryIO::ReadBytes(is, kHeaderLength, narrow))
            return 0;
        header.AssignNarrow(narrow);
    } else if (!header.ReadBinary(is)) {
        return 0;
    }
    // The header identifies the file as a map; on a mismatch the captions and levels are still
    // untouched.
    if (!SameUnits(header, CStr(kHeader)))
        return 0;
    CStr category;
    CStr subcategory;
    if (!category.ReadBinary(is) || !subcategory.ReadBinary(is))
        return 0;
    if (m_TopLevels.Read(is) == 0)
        return 0;
    m_strCategoryCaption = category;
    m_strSubcategoryCaption = subcategory;
    return is.fail() ? 0 : 1;
}

WORD CRepositoryMap::WriteData(std::ostream& os)
{
    CStr(kHeader).WriteBinary(os);
    m_strCategoryCaption.WriteBinary(os);
    m_strSubcategoryCaption.WriteBinary(os);
    if (m_TopLevels.Write(os) == 0)
        return 0;
    return os.good() ? 1 : 0;
}

bool CRepositoryMap::Save()
{
    if (m_bValid == 0) {
        // A new repository (no map file yet) or one whose map was found
        // empty becomes valid with its first category; a map file that could
        // not be read is never written over.
        if (m_bFileUnreadable || m_TopLevels.GetCount() == 0) {
            LogPostErrorId(IDS_MAP_INVALID);
            return false;
        }
        m_bValid = 1;
    }
    // Reached with m_bValid set but no category left. The file on disk keeps its former content,
    // and a category has to be added before saving can succeed again.
    if (m_TopLevels.GetCount() == 0) {
        LogPostErrorId(IDS_MAP_EMPTY);
        m_bValid = 0;
        return false;
    }
    // The record is built in memory first, so a failure in Write leaves the file as it was.
    std::ostringstream os(std::ios::out | std::ios::binary);
    if (Write(os) == 0)
        return false;
    return platform::WriteFileAtomically(m_MapFile.GetPath().ToFileSystem(), os.str()) == 0;
}

// Discards the present levels and captions. Each folder name also serves as the label, and
// sub-folders below the second level are not looked at.
bool CRepositoryMap::Generate()
{
    m_TopLevels.RemoveAll();
    m_strCategoryCaption = u"Category";
    m_strSubcategoryCaption = u"Subcategory";
    const CStr root = GetRepositoryFolder();
    for (const CStr& folder : SubFolders(root)) {
        const int top = AddTopLevel(folder, folder);
        // A refused category is left out together with its subcategories, since AddSubLevel needs
        // a valid index.
        if (top < 0)
            continue;
        for (const CStr& sub : SubFolders(root + folder))
            AddSubLevel(top, sub, sub);
    }
    // Lets Save go straight to its check for categories: a repository without sub-folders still
    // gives false and ends up invalid.
    m_bValid = 1;
    return Save();
}

int CRepositoryMap::AddTopLevel(const CStr& strFolder, const CStr& strLabel)
{
    return CheckAndAppend(m_TopLevels, CTopLevel(strFolder, strLabel));
}

int CRepositoryMap::AddSubLevel(int nTop, const CStr& strFolder, const CStr& strLabel)
{
    // Checked as int before the cast below, because a negative or large value would wrap in a WORD
    // and could hit another category.
    if (nTop < 0 || nTop >= m_TopLevels.GetCount())
        return -1;
    return CheckAndAppend(m_TopLevels.GetAt(static_cast<WORD>(nTop)).GetSubLevels(), CFileMap(strFolder, strLabel));
}

// nTop must be the index of an existing category; nSub may lie past the end, as GetSubFolder
// handles that.
CFileSpec CRepositoryMap::GetFolderSpec(WORD nTop, WORD nSub) const
{
    const CTopLevel& level = m_TopLevels.GetAt(nTop);
    CFileSpec spec;
    spec.SetDirectoryPath(GetRepositoryFolder() + level.GetFolder() + CStr(u"/") + level.GetSubFolder(nSub));
    return spec;
}

// The last two parts of the path are the category and subcategory folders, and the rest must equal
// the repository folder. For "/data/rep/Acids/Run1" last is 15 and previous is 9, which gives
// "Run1", "Acids" and "/data/rep/". The path is expected without a trailing slash, which would
// make the subcategory part empty.
bool CRepositoryMap::FindLocation(const CStr& strPath, int& nTop, int& nSub) const
{
    CStr path = strPath.Left(kMaxLocationPath);
    path.ReplaceChar(u'\\', u'/');
    const int last = path.ReverseFind(u'/');
    // -1 means no slash at all and 0 only the leading one; neither leaves room for a category in
    // front.
    if (last < 1)
        return false;
    const int previous = path.Left(last).ReverseFind(u'/');
    if (previous < 1)
        return false;
    const CStr subFolder = path.Mid(last + 1, path.GetLength() - last - 1);
    const CStr topFolder = path.Mid(previous + 1, last - previous - 1);
    if (!SameUnits(path.Left(previous + 1), GetRepositoryFolder()))
        return false;
    // The earlier returns leave both outputs untouched. From here on they are set even when the
    // result is false: for a known category with an unknown subcategory, nTop is that category and
    // nSub is 0.
    nTop = 0;
    nSub = 0;
    for (WORD top = 0; top < m_TopLevels.GetCount(); ++top) {
        const CTopLevel& level = m_TopLevels.GetAt(top);
        if (!SameUnits(level.GetFolder(), topFolder))
            continue;
        nTop = top;
        const CSubLevelTable& subs = level.GetSubLevels();
        for (WORD sub = 0; sub < subs.GetCount(); ++sub) {
            if (SameUnits(subs.GetAt(sub).GetFolder(), subFolder)) {
                nSub = sub;
                return true;
            }
        }
        // The first category with this folder decides; later rows are not tried.
        return false;
    }
    return false;
}

// For the labels "Acids" and "Run 1" the text is "Acids/Run 1:". A path that is not in the map
// gives an empty text.
CStr CRepositoryMap::GetLocationText(const CStr& strPath) const
{
    int top = 0;
    int sub = 0;
    if (!FindLocation(strPath, top, sub))
        return CStr();
    const CTopLevel& level = m_TopLevels.GetAt(static_cast<WORD>(top));
    return CStr(MakeFormat(u"%s/%s:") % level.GetLabel() % level.GetSubLevels().GetAt(static_cast<WORD>(sub)).GetLabel());
}

// The search goes on after a matching category that lacks the subcategory, so it also covers a map
// in which two categories share a label.
bool CRepositoryMap::ContainsLabels(const CStr& strCategoryLabel, const CStr& strSubcategoryLabel) const
{
    for (const CTopLevel& level : m_TopLevels) {
        if (level.GetLabel() != strCategoryLabel)
            continue;
        for (const CFileMap& sub : level.GetSubLevels()) {
            if (sub.GetLabel() == strSubcategoryLabel)
                return true;
        }
    }
    return false;
}

CStr CRepositoryMap::GetExamplePath()
{
    return CStr(u"zov_samp\\example");
}

// Affects only maps constructed afterwards; null removes the hook.
void CRepositoryMap::SetFileSecurityHook(FileSecurityHook hook)
{
    g_pfnFileSecurity = hook;
}

// This library's seam (core/Seams.h).
const CSeam kRepositoryMapSecuritySeam("Repository map file security", "storage", [] { return g_pfnFileSecurity != nullptr || !IsOptionKeyOn(kOptionKeySecuredMode); });
