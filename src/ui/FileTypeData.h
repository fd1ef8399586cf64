#pragma once
// The kinds of file the program knows (mask, description string, library
// category), the file chooser's list of file types that the file dialogs
// offer, and the search of a category's files by a stored attribute. Plain
// data: no window code.
#include <utility>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

struct SFileSelectorPreset;

// Library categories (0 to 8) and "no category".
enum ELibraryCategory : LONG {
    kCategoryAdsorptive = 0,
    kCategoryAnalysisConditions = 1,
    kCategoryDegasConditions = 2,
    kCategoryMethods = 3,
    kCategoryReportOptions = 4,
    kCategorySampleInformation = 5,
    kCategoryPenetrometer = 6,
    kCategoryMaterial = 7,
    kCategorySampleTube = 8,
    kNoCategory = 9
};

struct SFileTypeRow {
    LONG nKind;
    const char16_t* pMask;   // "" for the empty rows
    LONG nDescriptionId;     // -1: none
    LONG nCategory;          // 0 to 8, 9 none
};

// Searches the static table of 43 rows; every lookup that finds nothing
// answers the empty first row (kind 0).
class CFileTypeData {
public:
    static constexpr int kRowCount = 43;
    // The first row whose mask has the text's extension (case-insensitive).
    const SFileTypeRow& GetFileTypeByMask(const CStr& text) const;
    const SFileTypeRow& GetFileTypeByKey(LONG nKind) const;
    // The first row of the library category.
    const SFileTypeRow& GetFileType(LONG nCategory) const;
    static const SFileTypeRow& GetRow(int index);
};

struct SFileTypeFilter {
    CStr strDescription;
    CStr strMask;
    bool operator==(const SFileTypeFilter& other) const
    {
        return strDescription == other.strDescription && strMask == other.strMask;
    }
};

// The {description, mask} entries the file dialogs offer, with the current
// extension (".SMP") that typed names receive and that is selected first.
class CFileTypeFilterList {
public:
    // One entry {empty description, the preset's file mask}; the owner's
    // value selects nothing here.
    CFileTypeFilterList(const SFileSelectorPreset* pPreset, LONG nOwnerValue);

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    // Empty past the end.
    CStr GetMask(int index) const;
    // Part 0 the description, 1 the mask, 2 both without a separator.
    CStr GetEntryText(int index, int part) const;
    const std::vector<SFileTypeFilter>& GetEntries() const { return m_Entries; }
    // Appends every entry as {description, mask} in list order.
    void GetFilterSpecs(std::vector<std::pair<CStr, CStr>>& specs) const;
    // Appends unless an equal entry exists.
    void AddFilter(const CStr& strDescription, const CStr& strMask);
    // Kinds 1 to 42: the row's description and mask; others are ignored.
    void AddFileType(LONG nKind);
    // Puts {description, all masks joined by "; "} in front unless present.
    void AddCombinedEntry(const CStr& strDescription);
    void AddAllFiles();
    void Clear() { m_Entries.clear(); }
    // "*.SMP" and ".SMP" both store ".SMP"; "" stores "".
    void SetCurrentExtension(const CStr& text);
    const CStr& GetCurrentExtension() const { return m_strCurrentExtension; }
    // Whether an entry's mask has the file's extension (of a combined mask
    // only the last part counts).
    bool HasMaskFor(const CFileSpec& file) const;
    // 1-based position of the first entry with the current extension; 1
    // when none has it.
    int GetDefaultIndex() const;
    // A name typed with the base of the current extension, which no entry
    // offers (".SVT" where the list offers the degas unit's ".SVT-Kex"),
    // takes the current extension in its place: the file is then saved,
    // and found, under the name of its own kind. True when it changed.
    bool TakeCurrentExtension(CFileSpec& file) const;

private:
    std::vector<SFileTypeFilter> m_Entries;
    CStr m_strCurrentExtension;
};

// Whether two texts, read as file specifications, have the same extension
// (case-insensitive).
bool SameFileExtension(const CStr& left, const CStr& right);

// The first file of the category's place (its library when available, else
// its data location's folder) with the category's extension whose attribute
// equals the text (case-sensitive); an empty specification when none has.
CFileSpec FindFileByAttribute(LONG nCategory, short nAttribute, const CStr& text);
