#pragma once
// CFileSelector: the one chooser through which the program lets the user
// pick files. A caller copies a preset by kind (GetFileSelectorPreset),
// adjusts it, constructs the chooser on it, adds file types and filters,
// calls DoModal once, tests GetResult (0 confirmed, 1 cancelled) and reads
// the chosen files, the report destination and the option value.
//
// Kinds 11 and 12 (and 0 or below) run the program's own form; the others
// run the file dialog of platform/ui: its full form (types, places, item
// filter, columns, checks before it closes) or, where the platform asks for
// it, its classic form. The shell parts (item filter, event handler, column
// layout) are in FileSelectorShell.h.
#include <memory>
#include <vector>

#include "core/DataLocation.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "storage/FileAttributes.h"
#include "storage/FileListEntry.h"
#include "storage/ReportDest.h"
#include "ui/FileSelectorPreset.h"
#include "ui/FileTypeData.h"
#include "ui/ZVFormDialog.h"

class CShellFileDialog;
class CFileItemFilter;
class CZVButtonField;
class CZVComboBoxField;
class CZVDirSelectEditField;
class CZVListCtrlField;
class CZVRadioField;
class CZVStaticField;
class CZVTextEditField;
struct zEvent;

// The control ids of the chooser's form templates.
enum : UINT {
    IDC_CHOOSER_NAME = 1430,
    IDC_CHOOSER_STATUS = 1433,
    IDC_CHOOSER_LIST = 1435,
    IDC_CHOOSER_FOLDER = 1437,
    IDC_CHOOSER_OPTION = 1449,
    IDC_CHOOSER_OPTION_LABEL = 1455,
    IDC_CHOOSER_TEXT = 1456,
    IDC_CHOOSER_TEXT_LABEL = 1458,
    IDC_CHOOSER_OPTION_EXTRA = 1152,
    IDC_CHOOSER_USER_LOCATION = 1114,
    IDC_CHOOSER_DEVELOPER_LOCATION = 1115,
    IDC_CHOOSER_COMMENT = 1103,
};

// The list's compare function, 1 or 0: 1 when a is less than b for a
// positive key, the opposite for a key of 0 or below (columns 1 to 6 by the
// absolute value of the key). It answers 1 both ways for equal items below 0
// and so defines no order; the list sorts with CompareFileRows instead, a
// strict order from the same keys.
int CompareFileItems(const SFileListEntry* a, const SFileListEntry* b, LPARAM nKey);
// Negative when a goes first: a positive key lists larger items first, a key
// of 0 or below smaller ones; equal items keep their order (stable sort).
int CompareFileRows(LPARAM a, LPARAM b, LPARAM nKey);

class CFileSelector : public CZVFormDialog {
public:
    enum EDeveloperLocation : int { kUserLocation = 0, kDeveloperLocation = 1 };

    // One item of the status combo (flag 3).
    struct SStatusItem {
        CStr strText;
        LONG nData = 0;
        bool bSelected = false;
    };

    // The preset and the location must outlive the chooser; no parent means
    // the main window.
    CFileSelector(SFileSelectorPreset* pPreset, const CFileSpec& start, CDataLocation* pLocation, LONG nStatusMask,
                  const CStr& text, CWnd* pParent = nullptr);
    ~CFileSelector() override;

    // 1 when files were chosen (and a destination, if asked, accepted),
    // else 0.
    INT_PTR DoModal() override;
    // Runs the own form of any kind (kinds 11 and 12 through DoModal); true
    // when the user confirmed.
    bool RunModal();

    const std::vector<CStr>& GetSelectedFiles() const { return m_SelectedFiles; }
    CStr GetFirstSelectedFile() const;
    const CReportDest& GetReportDest() const { return m_ReportDest; }
    // The kind and file format the destination dialog first offers (before
    // DoModal); the file stays the chooser's.
    void OfferReportDest(WORD nKind, WORD nFormat);
    // The system dialogs: the destination's option; the own form: the value
    // of the option combo (-1 until chosen).
    LONG GetSelectedOption() const;
    void TakeAllWhenNoneSelected();

    // ---- file types and filters, before DoModal ----
    void AddFileType(LONG nKind);
    void AddFileTypeByMask(const CStr& mask);
    void SetFileTypes(const std::vector<LONG>& kinds, const CStr& description);
    void AddCombinedFileType(const CStr& description);
    void AddAllFilesFilter();
    void ClearFileTypes();
    void IncludeModel(const CStr& model);
    void ExcludeModel(const CStr& model);
    // Excludes the model texts of category 1 (2) of the file subsystem's
    // model list.
    void CollectLocations();
    void CollectLocationsKind2();

    // ---- what the dialog adapter and the filter use ----
    // The text equals one of the values (any case) and no exclusion value.
    bool IsValueAllowed(const CFAttrValueList& values, const CStr& text) const;
    // The model texts the file manager registered, as attribute-0 values.
    static CFAttrValueList RegisteredModelValues();
    // The folder of the file specification becomes the chooser's folder; false
    // when it does not exist.
    virtual bool SetDirectory(const CFileSpec& spec);
    // Switches the data location by the chosen file's extension.
    void SelectLocationForFile(const CFileSpec& spec);
    // Reads the folder's entries again from the attribute cache (every
    // folder of a library in turn) with the include and exclusion values,
    // gives them their status texts and, while the list exists, refills it.
    virtual void RefreshFileList();

    // ---- the own form (kinds 11 and 12, or any kind through RunModal) ----
    bool AttachFields() override;
    void OnOK() override;
    bool OnOKProcessing() override;
    bool OnCancelProcessing() override;
    virtual int OnStatusChanged(zEvent* pEvt);
    virtual int OnFolderCommitted(zEvent* pEvt);
    virtual int OnSelectionChanged(zEvent* pEvt);
    virtual int OnItemDoubleClicked(zEvent* pEvt);
    virtual int OnNameCommitted(zEvent* pEvt);
    virtual int OnDeveloperLocationChanged(zEvent* pEvt);
    // Rebuilds the rows from the folder's entries: status, mask and, in the
    // secured mode, one row per series of names that differ only in their
    // last two characters.
    virtual void FillFileList();
    virtual void AddFileItem(SFileListEntry& entry, int nIndex);
    virtual void UpdateOKButton();
    // Adds the row's folder plus its file name to the chosen files; false
    // when the row has no entry.
    bool AddChosenItem(int nRow);
    // The folder the file of a list row lies in: the row's own (a library
    // lists several), else the folder shown.
    CStr RowFolder(int nRow) const;

    CZVListCtrlField* GetListField() const { return m_pListField; }
    CZVTextEditField* GetNameField() const { return m_pNameField; }
    CZVComboBoxField* GetStatusCombo() const { return m_pStatusCombo; }
    CZVDirSelectEditField* GetFolderField() const { return m_pFolderField; }
    CZVComboBoxField* GetOptionCombo() const { return m_pOptionCombo; }
    const std::vector<SFileListEntry>& GetFolderEntries() const { return m_FolderEntries; }
    LONG GetStatusValue() const { return m_nStatusValue; }
    bool IsTakeAll() const { return m_bTakeAll != 0; }
    const CStr& GetText() const { return m_strText; }
    const CStr& GetComment() const { return m_strComment; }

    SFileSelectorPreset* GetPreset() const { return m_pPreset; }
    CDataLocation* GetDataLocation() const { return m_pDataLocation; }
    CFileTypeFilterList& GetFileTypeList() { return m_FileTypes; }
    const CFileTypeFilterList& GetFileTypeList() const { return m_FileTypes; }
    LONG GetStatusMask() const { return m_nStatusMask; }
    const CStr& GetInitialName() const { return m_strInitialName; }
    const CStr& GetFolderText() const { return m_strFolder; }
    const CStr& GetNameText() const { return m_strFileName; }
    const CStr& GetMask() const { return m_strMask; }
    const CFAttrValueList& GetIncludeValues() const { return m_IncludeValues; }
    const CFAttrValueList& GetExclusionValues() const { return m_ExclusionValues; }
    const std::vector<SStatusItem>& GetStatusItems() const { return m_StatusItems; }
    bool IsLargeFolder() const { return m_bLargeFolder != 0; }
    void SetLargeFolder(bool bLarge) { m_bLargeFolder = bLarge ? 1 : 0; }
    bool IsShellDialog() const { return m_bShellDialog != 0; }
    CWnd* GetParentWnd() const { return m_pParentWnd; }

    // ---- the system dialogs ----
    int RunShellDialog(CFileSpec& spec, CStr& output, const CStr& title);
    int RunClassicDialog(CFileSpec& spec, CStr& output, const CStr& title);
    void SetShellFilter(CShellFileDialog& dialog);
    void AddFolderPlaces(CShellFileDialog& dialog);
    void AddLibraryPlaces(CShellFileDialog& dialog);

protected:
    // Appends a chosen path, completed with the current extension when it
    // has none; the path appended.
    CStr AppendChosen(CFileSpec& spec, const CStr& path);

    CDataLocation* m_pDataLocation;
    SFileSelectorPreset* m_pPreset;
    CStr m_strFolder;
    CStr m_strFileName;
    CStr m_strText;
    CStr m_strMask;
    CStr m_strComment;
    CReportDest m_ReportDest;
    CReportDest m_SavedReportDest;
    CFAttrValueList m_IncludeValues;
    CFAttrValueList m_ExclusionValues;
    std::vector<SStatusItem> m_StatusItems;
    LONG m_nStatusValue = 0;
    LONG m_nOptionValue = -1;
    EDeveloperLocation m_nDeveloperLocation = kUserLocation;
    // The form's fields (null when their flag is off); the view owns them.
    CZVTextEditField* m_pNameField = nullptr;
    CZVComboBoxField* m_pOptionCombo = nullptr;
    CZVStaticField* m_pOptionLabel = nullptr;
    CZVComboBoxField* m_pStatusCombo = nullptr;
    CZVTextEditField* m_pTextField = nullptr;
    CZVStaticField* m_pTextLabel = nullptr;
    CZVDirSelectEditField* m_pFolderField = nullptr;
    CZVRadioField* m_pLocationRadio = nullptr;
    CZVTextEditField* m_pCommentField = nullptr;
    CZVListCtrlField* m_pListField = nullptr;
    CStr m_strFolderField;                 // the folder field's own text
    bool m_bActiveModifiedAtOK = false;    // the active field was modified when OK came
    CWnd* m_pParentWnd;
    std::vector<CStr> m_SelectedFiles;
    CFileSpec m_StartSpec;
    CFileTypeFilterList m_FileTypes;
    std::vector<SFileListEntry> m_FolderEntries;
    CStr m_strInitialName;
    CStr m_strInitialText;
    CStr m_strInitialMask;
    LONG m_nStatusMask;
    BYTE m_bTakeAll = 0;
    BYTE m_bShellDialog = 0;
    BYTE m_bNewerShell = 0;
    BYTE m_bDefaultTypes = 1;
    BYTE m_bLargeFolder = 0;
    std::unique_ptr<CFileItemFilter> m_pShellFilter;   // while the dialog runs
    bool m_bRunningForm = false;   // the own form's window runs

private:
    void FillStatusItems();
    void CreateFormFields();
    // The listing's folder: a library file, or the folder text as a folder.
    CFileSpec ListingSpec() const;
    // Whether the list control's window exists.
    bool HasListWindow() const;
    // The checks of the first chosen path (overwrite, must exist, missing
    // file of kinds 3 and 4); false refuses.
    bool CheckFirstChosen();
};

// The destination dialogs the chooser asks after a choice: each runs on the
// copy it is given and answers whether the user confirmed. Until the report
// output installs its dialogs, stand-ins accept the copy unchanged.
using ReportDestDialogFunc = bool (*)(CWnd* pParent, CReportDest& dest, bool bFirstMode, bool bSeveral);
using ExportDestDialogFunc = bool (*)(CWnd* pParent, CReportDest& dest, bool bSeveral, const CStr& entryText);
void SetReportDestDialog(ReportDestDialogFunc func);   // null restores the stand-in
void SetExportDestDialog(ExportDestDialogFunc func);
