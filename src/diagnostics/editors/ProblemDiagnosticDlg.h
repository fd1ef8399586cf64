#pragma once
// CProblemDiagnosticDlg: the problem-report dialog of a unit (template
// 2511). The user's contact details (the settings part's five texts) and a
// description of the problem, with files of the user's choice, go into a zip
// archive together with the unit's files (ProblemReportArchive.h).
//
//   2500, 2503, 2501, 2502, 2506   user information fields 1 to 5 (2503 with
//                                  several lines); the part's texts
//   2508        the description (several lines); empty whenever the dialog
//               opens, not stored
//   2505        the chosen files (full paths) and an empty last item
//   2510        adds files from the chooser before the selected item (each
//               at the same place, so they end up in reverse order)
//   2507, 2509  remove the selected file, all files (enabled only while a
//               file item is selected)
//   2504        creates an archive; the dialog stays open
//
// Creating: the proposed archive is the problem-report folder with the name
// 5507 (year, month, day) and ".zip"; the chooser may change it (Cancel:
// nothing happens). An existing "UserInformation.TXT" in the unit's folder is
// replaced only after question 5508 (No: nothing is written). Line ends
// "\r\n" of field 2 and of the description become "\n", in the stored texts
// too. After the archive is closed, files that could not be added are named
// in one message (5512), temporary files that could not be deleted in
// another (5513), and an archive that could not be written is reported with
// its error (it is removed; an older file of that name stays).
#include <ctime>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "ui/ZVFormDialog.h"

class CInstConfigBase;

class CProblemDiagnosticData;
class CProblemReportUnit;
class CZVButtonField;
class CZVListBoxField;
class CZVTextEditField;
struct SProblemReportResult;

class CProblemDiagnosticDlg : public CZVFormDialog {
public:
    enum : UINT {
        IDD = 2511,
        IDC_INFO1 = 2500,
        IDC_INFO3 = 2501,
        IDC_INFO4 = 2502,
        IDC_INFO2 = 2503,
        IDC_CREATE = 2504,
        IDC_FILES = 2505,
        IDC_INFO5 = 2506,
        IDC_REMOVE = 2507,
        IDC_NOTE = 2508,
        IDC_REMOVE_ALL = 2509,
        IDC_ADD = 2510,
    };
    enum : UINT {
        IDS_ALL_DATA_FILES = 3520,
        IDS_ADD_TITLE = 3853,
        IDS_LABEL_FIRST = 5500,   // 5500 to 5505: the six lines' labels
        IDS_ARCHIVE_NAME = 5507,  // %1% year, %2% month, %3% day
        IDS_REPLACE_USER_INFO = 5508,
        IDS_NOT_ADDED = 5512,     // %1% archive, %2% the files, one a line
        IDS_NOT_REMOVED = 5513,   // %1% the files, one a line
        IDS_SAVE_TITLE = 5515,
    };
    static constexpr int kAddPreset = 3;
    static constexpr int kArchivePreset = 15;
    static constexpr LONG kArchiveFileType = 32;

    CProblemDiagnosticDlg(CProblemDiagnosticData* pData, CProblemReportUnit* pUnit);
    ~CProblemDiagnosticDlg() override;

    BOOL OnInitDialog() override;

    int OnAdd(zEvent* pEvent);
    int OnRemove(zEvent* pEvent);
    int OnRemoveAll(zEvent* pEvent);
    int OnCreate(zEvent* pEvent);
    int OnFileSelection(zEvent* pEvent);

    // Refills the list from the chosen files and updates the buttons.
    void FillList();
    void UpdateButtons();
    // Inserts the files at the selected item as the add button does.
    void InsertFiles(const std::vector<CFileSpec>& files);
    // The proposed archive: the problem-report folder, 5507 with the date of
    // `now` (local time), ".zip".
    CFileSpec MakeDefaultArchive(std::time_t now) const;
    // Writes an archive at the path as the create button does after the
    // chooser; false when nothing was written.
    bool CreateReport(const CFileSpec& archive);

    const std::vector<CFileSpec>& GetReportFiles() const { return m_reportFiles; }
    CStr& GetNote() { return m_strNote; }
    CZVListBoxField* GetFileList() const { return m_pList; }
    CZVButtonField* GetRemoveButton() const { return m_pRemove; }
    CZVButtonField* GetRemoveAllButton() const { return m_pRemoveAll; }
    const SProblemReportResult* GetLastResult() const { return m_pLastResult.get(); }

protected:
    // The chooser of files to add; false when it was cancelled.
    virtual bool ChooseReportFiles(std::vector<CFileSpec>& files);
    // The chooser of the archive, starting at the proposed path; false when
    // it was cancelled.
    virtual bool ChooseArchive(const CFileSpec& proposed, CFileSpec& chosen);
    // The unit's event log as it keeps it: its database, else its file store.
    static CFileSpec EventLogFile(const std::shared_ptr<CInstConfigBase>& pConfig);
    // The program's settings file that goes into the archive.
    virtual CFileSpec GetSettingsFile() const;
    virtual std::time_t Now() const;

private:
    int SelectedIndex();
    void CommitTexts();
    void ReportResult(const CFileSpec& archive, const SProblemReportResult& result);

    CProblemDiagnosticData* m_pData;
    CProblemReportUnit* m_pUnit;
    std::vector<CFileSpec> m_reportFiles;
    CStr m_strNote;
    std::vector<CZVTextEditField*> m_TextFields;
    CZVListBoxField* m_pList = nullptr;
    CZVButtonField* m_pAdd = nullptr;
    CZVButtonField* m_pRemove = nullptr;
    CZVButtonField* m_pRemoveAll = nullptr;
    CZVButtonField* m_pCreate = nullptr;
    std::unique_ptr<SProblemReportResult> m_pLastResult;
};
