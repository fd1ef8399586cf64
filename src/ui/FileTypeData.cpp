/*
 * Holds the fixed table of file types and the list of type filters that a chooser offers. Lookups
 * by mask, kind or category go through the rows in order and fall back to the first row, whose
 * kind is 0, so callers test the kind instead of a null pointer. The filter list starts with the
 * preset's mask, grows through the Add methods and remembers a current extension used to complete
 * names and pick the default type. The last function searches a category's folder for a file by
 * one attribute.
 */
#include "ui/FileTypeData.h"

#include "storage/FileListEntry.h"
#include "storage/FileManager.h"
#include "storage/FileSubsystem.h"
#include "ui/FileLibraries.h"
#include "ui/FileSelectorPreset.h"

namespace {

// The order matters, as each lookup returns the first match. The row of kind 0 must stay first: it
// is the fallback, and it also answers for category 9, which many rows share. Categories 0 to 8
// stand on one row each. There is no row of kind 19.
const SFileTypeRow kRows[CFileTypeData::kRowCount] = {
    {0, u"", -1, 9},
    {1, u"*.SMP", 3521, 5},
    {2, u"*.MTH", 3539, 3},
    {3, u"*.DMT", 3538, 9},
    {5, u"*.ADP", 3522, 0},
    {4, u"*.ANC", 3523, 1},
    {6, u"*.RPO", 3524, 4},
    {7, u"*.STB", 3525, 8},
    {8, u"*.DEG", 3526, 2},
    {38, u"*.PEN", 3554, 6},
    {11, u"*.MTP", 3529, 7},
    {9, u"*.ALS", 3527, 9},
    {10, u"*.THK", 3528, 9},
    {12, u"*.FPI", 3530, 9},
    {13, u"*.RPT", 3531, 9},
    {14, u"LIST.LST", 3532, 9},
    {15, u"*.SVT", 3533, 9},
    {16, u"*.SAC", 3534, 9},
    {17, u"*.SRO", 3537, 9},
    {18, u"*.TQ", 3549, 9},
    {20, u"*.SVT-Kex", 3533, 9},
    {21, u"*.SAC-Kex", 3534, 9},
    {22, u"*.SRO-Kex", 3537, 9},
    {23, u"*.HTM", 3535, 9},
    {24, u"*.PDF", 3536, 9},
    {25, u"*.TXT", 3540, 9},
    {26, u"*.REP", 3531, 9},
    {27, u"*.XLS", 3541, 9},
    {28, u"*.EMF", 3542, 9},
    {29, u"*.BMP", 3543, 9},
    {30, u"*.PY", 3544, 9},
    {31, u"*.PYW", 3545, 9},
    {32, u"*.zip", 3546, 9},
    {33, u"*.DB3", 3547, 9},
    {34, u"*.CAL", 3551, 9},
    {35, u"*.TPL", 3550, 9},
    {36, u"*.DTA", 3552, 9},
    {37, u"*.HOA", 3553, 9},
    {39, u"*.QNT", 3555, 9},
    {40, u"*.VQT", 3556, 9},
    {41, u"*.SEQ", 3557, 9},
    {42, u"*.*", 3558, 9},
    {43, u"", -1, 9},
};

// The extension of a text read as a file specification: from its last "."
// after the last separator, or empty. (Light: the listing asks this of
// every file of a folder.)
CStr ExtensionOf(const CStr& text)
{
    const std::u16string& t = text.ToU16String();
    const std::size_t dot = t.rfind(u'.');
    const std::size_t slash = t.rfind(u'/');
    // A dot before the last slash belongs to a folder: "/a.b/run" has no extension.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && slash > dot))
        return CStr();
    return CStr(t.substr(dot));
}

} // namespace

// Case is ignored and full names can be compared with masks: "a.smp" equals "*.SMP". Two texts
// without an extension are equal too.
bool SameFileExtension(const CStr& left, const CStr& right)
{
    return ExtensionOf(left).CompareNoCase(ExtensionOf(right)) == 0;
}

const SFileTypeRow& CFileTypeData::GetRow(int index)
{
    return index >= 0 && index < kRowCount ? kRows[index] : kRows[0];
}

const SFileTypeRow& CFileTypeData::GetFileTypeByMask(const CStr& text) const
{
    // The whole extension has to match, so ".SVT-Kex" gives kind 20 and not kind 15. Text without
    // an extension matches the first row, whose mask is empty, and so gives kind 0.
    const CStr extension = ExtensionOf(text);
    for (const SFileTypeRow& row : kRows)
        if (ExtensionOf(row.pMask).CompareNoCase(extension) == 0)
            return row;
    return kRows[0];
}

const SFileTypeRow& CFileTypeData::GetFileTypeByKey(LONG nKind) const
{
    for (const SFileTypeRow& row : kRows)
        if (row.nKind == nKind)
            return row;
    return kRows[0];
}

const SFileTypeRow& CFileTypeData::GetFileType(LONG nCategory) const
{
    for (const SFileTypeRow& row : kRows)
        if (row.nCategory == nCategory)
            return row;
    return kRows[0];
}

CFileTypeFilterList::CFileTypeFilterList(const SFileSelectorPreset* pPreset, [[maybe_unused]] LONG nOwnerValue)
{
    // The list has an entry from the start, so the default index 1 has something to point at; a
    // null preset gives that entry an empty mask.
    m_Entries.push_back({CStr(), pPreset ? pPreset->m_strFileMask : CStr()});
}

CStr CFileTypeFilterList::GetMask(int index) const
{
    return index >= 0 && index < GetCount() ? m_Entries[static_cast<std::size_t>(index)].strMask : CStr();
}

CStr CFileTypeFilterList::GetEntryText(int index, int part) const
{
    if (index < 0 || index >= GetCount())
        return CStr();
    const SFileTypeFilter& entry = m_Entries[static_cast<std::size_t>(index)];
    switch (part) {
    case 0:
        return entry.strDescription;
    case 1:
        return entry.strMask;
    default:
        return CStr::Concat(entry.strDescription, entry.strMask);
    }
}

// Appends without clearing the vector. The order is kept, so with an empty vector passed in, entry
// i becomes the dialog's type i + 1.
void CFileTypeFilterList::GetFilterSpecs(std::vector<std::pair<CStr, CStr>>& specs) const
{
    for (const SFileTypeFilter& entry : m_Entries)
        specs.emplace_back(entry.strDescription, entry.strMask);
}

void CFileTypeFilterList::AddFilter(const CStr& strDescription, const CStr& strMask)
{
    const SFileTypeFilter entry{strDescription, strMask};
    for (const SFileTypeFilter& existing : m_Entries)
        if (existing == entry)
            return;
    m_Entries.push_back(entry);
}

// The range leaves out the rows of kind 0 and 43, whose description id -1 is no string. Kind 19
// lies inside the range but has no row, so the fallback's kind 0 stops it.
void CFileTypeFilterList::AddFileType(LONG nKind)
{
    if (nKind < 1 || nKind > 42)
        return;
    const SFileTypeRow& row = CFileTypeData().GetFileTypeByKey(nKind);
    if (row.nKind == 0)
        return;
    AddFilter(CStr(static_cast<UINT>(row.nDescriptionId)), CStr(row.pMask));
}

// Entries "*.SMP" and "*.STB" give "*.SMP; *.STB". The new entry goes in front and moves the
// others up by one, so an index taken earlier no longer fits.
void CFileTypeFilterList::AddCombinedEntry(const CStr& strDescription)
{
    // Joins the single masks: a combined entry already in front is not
    // joined again, so that a second call finds its equal.
    CStr mask;
    for (const SFileTypeFilter& entry : m_Entries) {
        if (entry.strMask.Find(u';') >= 0)
            continue;
        if (!mask.IsEmpty())
            mask += u"; ";
        mask += entry.strMask;
    }
    if (mask.IsEmpty())
        return;
    const SFileTypeFilter entry{strDescription, mask};
    for (const SFileTypeFilter& existing : m_Entries)
        if (existing == entry)
            return;
    m_Entries.insert(m_Entries.begin(), entry);
}

void CFileTypeFilterList::AddAllFiles()
{
    // The same text id and mask as the row of kind 42, so this and AddFileType(42) together leave
    // one entry.
    AddFilter(CStr(static_cast<UINT>(3558)), CStr(u"*.*"));
}

void CFileTypeFilterList::SetCurrentExtension(const CStr& text)
{
    // Keeps the text from its last dot: "*.SMP" gives ".SMP". A text without a dot clears the
    // current extension.
    const int dot = text.ReverseFind(u'.');
    m_strCurrentExtension = dot >= 0 ? CStr(text.ToU16String().substr(static_cast<std::size_t>(dot))) : CStr();
}

bool CFileTypeFilterList::HasMaskFor(const CFileSpec& file) const
{
    // A combined entry counts only with its last extension. AddCombinedEntry leaves the single
    // entries in the list, so the extensions it joined are still found.
    for (const SFileTypeFilter& entry : m_Entries)
        if (ExtensionOf(entry.strMask).CompareNoCase(file.GetExtension()) == 0)
            return true;
    return false;
}

bool CFileTypeFilterList::TakeCurrentExtension(CFileSpec& file) const
{
    const std::u16string extension = file.GetExtension().ToU16String();
    const std::u16string& current = m_strCurrentExtension.ToU16String();
    // The current extension must be the typed one plus "-" and at least one more character: ".SVT"
    // has 4 characters and ".SVT-Kex" has 8 with "-" at index 4. The length is tested first so
    // that the index stays inside the text.
    if (extension.size() < 2 || current.size() <= extension.size() + 1 || current[extension.size()] != u'-')
        return false;
    // An extension that the list offers itself is left as typed.
    if (CStr(current.substr(0, extension.size())).CompareNoCase(CStr(extension)) != 0 || HasMaskFor(file))
        return false;
    file.SetExtension(m_strCurrentExtension);
    return true;
}

// Counts from 1, as the dialog does: a match in the second entry gives 2. Without a match the
// first entry is the default.
int CFileTypeFilterList::GetDefaultIndex() const
{
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        if (ExtensionOf(m_Entries[i].strMask).CompareNoCase(m_strCurrentExtension) == 0)
            return static_cast<int>(i) + 1;
    return 1;
}

// Searches the category's shell library if there is one, else the folder of its data location, and
// returns the first file in list order whose attribute text equals the given one. An empty result
// can mean no file manager, no location or no match; the caller cannot tell which.
CFileSpec FindFileByAttribute(LONG nCategory, short nAttribute, const CStr& text)
{
    CFileManager* pManager = GetFileManager();
    if (!pManager)
        return CFileSpec();
    CFileSpec place;
    if (IsShellLibraryAvailable(nCategory)) {
        place = GetLibraryPath(nCategory);
    } else {
        CFileSubsystem* pSubsystem = GetFileSubsystem();
        CDataLocation* pLocation = pSubsystem ? pSubsystem->GetFileTypeRecord(static_cast<int>(nCategory)) : nullptr;
        if (!pLocation)
            return CFileSpec();
        place.SetDirectoryPath(pLocation->GetFolder());
    }
    const CStr mask = CFileTypeData().GetFileType(nCategory).pMask;
    std::vector<SFileListEntry> entries;
    pManager->GetFileLists(place, entries, CFAttrValueList(), CFAttrValueList());
    for (const SFileListEntry& entry : entries) {
        CFileSpec file;
        file.SetDirectoryPath(entry.m_strFolder);
        file.SetFileName(entry.m_strFileName);
        // Tested before the attribute, so that attribute texts are fetched only for files of the
        // right type.
        if (!file.HasExtensionOf(mask))
            continue;
        if (pManager->GetAttributeText(file, nAttribute) == text)
            return file;
    }
    return CFileSpec();
}
