#pragma once
// CRepositoryMap: the stored description of the secured mode's sample
// repository, a folder whose sub-folders are categories and whose
// sub-sub-folders are subcategories. For each category and subcategory it
// keeps the folder name on disk and the label shown to the user, plus the
// captions of the two levels ("Category" and "Subcategory" when generated).
// It lives in the file "rep_map.zov" in the repository's folder.
//
// File "rep_map.zov" (little-endian; texts as CStr records):
//   version byte 2
//   "REPOSITORY MAP" (a file of version 1 holds these 14 characters as
//   narrow bytes, without a record header; it is read and written back as
//   version 2)
//   category caption, subcategory caption
//   the top-level table: version byte 1, u16 count, u16 0, the prototype
//   row, then the rows. A row (CTopLevel) is: version byte 1, folder, label,
//   its subcategory table in the same form, whose rows (CFileMap) are:
//   version byte 1, folder, label.
#include "core/DataContainer.h"
#include "core/DynamicTable.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CRepositoryMap : public CDataContainer {
public:
    // One level's folder (one name, no separators) and label.
    class CFileMap : public CDataContainer {
    public:
        CFileMap() = default;
        CFileMap(const CStr& strFolder, const CStr& strLabel) : m_strFolder(strFolder), m_strLabel(strLabel) {}

        void SetDefaults() override;
        DWORD GetSize() const override;
        WORD ReadData(std::istream& is) override;
        WORD WriteData(std::ostream& os) override;

        const CStr& GetFolder() const { return m_strFolder; }
        const CStr& GetLabel() const { return m_strLabel; }
        void SetFolder(const CStr& strFolder) { m_strFolder = strFolder; }
        void SetLabel(const CStr& strLabel) { m_strLabel = strLabel; }

    protected:
        CStr m_strFolder;
        CStr m_strLabel;
    };

    using CSubLevelTable = TDynamicTableDC<CFileMap, 0, 1>;

    // A category with its subcategories.
    class CTopLevel : public CFileMap {
    public:
        CTopLevel() = default;
        CTopLevel(const CStr& strFolder, const CStr& strLabel) : CFileMap(strFolder, strLabel) {}

        void SetDefaults() override;
        DWORD GetSize() const override;
        WORD ReadData(std::istream& is) override;
        WORD WriteData(std::ostream& os) override;

        // The folder of subcategory `index`; empty when out of range.
        CStr GetSubFolder(WORD index) const;
        // Removes every subcategory with that folder.
        void RemoveSubLevels(const CStr& strFolder);
        CSubLevelTable& GetSubLevels() { return m_SubLevels; }
        const CSubLevelTable& GetSubLevels() const { return m_SubLevels; }

    private:
        CSubLevelTable m_SubLevels;
    };

    using CTopLevelTable = TDynamicTableDC<CTopLevel, 0, 1>;

    // The header text of the file.
    static constexpr const char16_t* kHeader = u"REPOSITORY MAP";
    static constexpr std::size_t kHeaderLength = 14;
    // The map file's name.
    static constexpr const char16_t* kFileName = u"rep_map.zov";

    // The map of the repository in the folder of `spec` (its drive and
    // directory): reads "rep_map.zov" there (string 4875 as an error when it
    // cannot be read), and when it was read drops the levels whose folders
    // are gone and saves the map again.
    explicit CRepositoryMap(const CFileSpec& spec);

    // Version 2.
    BYTE GetCurrentVersion() const override;
    // Empties both captions and the table.
    void SetDefaults() override;
    DWORD GetSize() const override;
    WORD ReadData(std::istream& is) override;
    WORD WriteData(std::ostream& os) override;

    // Set when the map was read from its file or generated.
    bool IsValid() const { return m_bValid != 0; }
    // Writes the map file whole. Not valid: string 4876 and false; no
    // category: string 4877, the map becomes invalid, false.
    bool Save();
    // Rebuilds the map from the folders of the repository (captions
    // "Category" and "Subcategory") and saves it.
    bool Generate();

    const CStr& GetCategoryCaption() const { return m_strCategoryCaption; }
    const CStr& GetSubcategoryCaption() const { return m_strSubcategoryCaption; }
    void SetCategoryCaption(const CStr& strCaption) { m_strCategoryCaption = strCaption; }
    void SetSubcategoryCaption(const CStr& strCaption) { m_strSubcategoryCaption = strCaption; }

    // Appends a category; its index, or -1 after posting string 4872 (the
    // folder is taken, compared with regard to case) or 4873 (the label is
    // taken).
    int AddTopLevel(const CStr& strFolder, const CStr& strLabel);
    // Appends a subcategory to category `nTop` with the same checks; its
    // index, or -1 (also for a category index out of range).
    int AddSubLevel(int nTop, const CStr& strFolder, const CStr& strLabel);

    WORD GetTopLevelCount() const { return m_TopLevels.GetCount(); }
    // Category `index`; the table's prototype row when out of range.
    CTopLevel& GetTopLevel(WORD index) { return m_TopLevels.GetAt(index); }
    const CTopLevel& GetTopLevel(WORD index) const { return m_TopLevels.GetAt(index); }
    CTopLevelTable& GetTopLevels() { return m_TopLevels; }

    // The folder of a subcategory: the repository folder, the category's
    // folder and the subcategory's folder (empty when `nSub` is out of
    // range), as a specification without file name.
    CFileSpec GetFolderSpec(WORD nTop, WORD nSub) const;
    // Whether the path (its first 599 characters) names a subcategory
    // folder of the map: repository folder, category folder, subcategory
    // folder. Sets both indexes to 0 first, then to what was found.
    bool FindLocation(const CStr& strPath, int& nTop, int& nSub) const;
    // "category label/subcategory label:" of the path's location; empty when
    // FindLocation fails.
    CStr GetLocationText(const CStr& strPath) const;
    // Whether a category with that label holds a subcategory with that label.
    bool ContainsLabels(const CStr& strCategoryLabel, const CStr& strSubcategoryLabel) const;
    // The example path shown to users.
    static CStr GetExamplePath();

    // The map file and the repository folder (with its final separator).
    const CFileSpec& GetMapFile() const { return m_MapFile; }
    CStr GetRepositoryFolder() const { return m_MapFile.GetDriveDirectory(); }

    // The secured mode's file protection, applied to the map file when a map
    // is constructed (its result is not used). None by default.
    using FileSecurityHook = bool (*)(const CFileSpec& file);
    static void SetFileSecurityHook(FileSecurityHook hook);

private:
    void DropMissingLevels();

    BYTE m_bValid;
    // Set when a map file exists but could not be read: such a map is never
    // written over, whatever is added to it.
    bool m_bFileUnreadable = false;
    CFileSpec m_MapFile;
    CStr m_strCategoryCaption;
    CStr m_strSubcategoryCaption;
    CTopLevelTable m_TopLevels;
};
