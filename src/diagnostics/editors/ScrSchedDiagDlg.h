#pragma once
// CScrSchedDiagDlg: the editor of a unit's diagnostic schedule (template
// 2333). It edits the schedule in place: the caller reloads the schedule
// from its file after a cancelled dialog.
//
//   2334-2337  the entry shown: monthly, weekly, daily, once
//   2338       the weekly entry's day (strings 5264 to 5270, Sunday first),
//              enabled while the weekly entry is shown
//   2339       the monthly entry's day ("1" to "31"), enabled while the
//              monthly entry is shown
//   2340/2341  time pickers ("HH:mm:ss") over their placeholders: the start
//              and end of the shown entry's window
//   2342       the service-test files of the template location (the unit
//              kind's mask), with a browse entry
//   2343       adds the chosen file before the selected row
//   2344       removes the selected file (enabled on a file row)
//   2345       removes every file after question 4719 (enabled with files)
//   2347       prompt minutes 15 to 60 (enabled while 2348 is checked)
//   2348       prompt before running
//   2349       the shown entry's files (description 4004, option number 5271,
//              option mark 5272) and an empty last row for the end
//
// The selected row is the first selected one; no selection counts as row 0.
// Prompt, minutes and valid picker times go to the entry that was shown when
// another entry is chosen; OK stores them for the shown entry and clears all
// four started flags.
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "ui/ZVFormDialog.h"
#include "ui/ZVComboBoxTypedField.h"

class CScrScheduleDiagnosticData;
class CTimeEditCtrl;
class CFileSelectComboField;
class CZVButtonField;
class CZVCheckField;
class CZVListCtrlField;
class CZVRadioField;
struct SSchedDiagEntry;

class CScrSchedDiagDlg : public CZVFormDialog {
public:
    enum : UINT {
        IDD = 2333,
        IDC_MONTHLY = 2334,
        IDC_WEEKLY = 2335,
        IDC_DAILY = 2336,
        IDC_ONCE = 2337,
        IDC_WEEKDAY = 2338,
        IDC_MONTHDAY = 2339,
        IDC_START = 2340,
        IDC_END = 2341,
        IDC_FILE = 2342,
        IDC_ADD = 2343,
        IDC_REMOVE = 2344,
        IDC_CLEAR = 2345,
        IDC_MINUTES = 2347,
        IDC_PROMPT = 2348,
        IDC_LIST = 2349,
    };
    enum : UINT {
        IDS_DESCRIPTION = 4004,
        IDS_CLEAR_QUESTION = 4719,
        IDS_SUNDAY = 5264,
        IDS_OPTION_NUMBER = 5271,
        IDS_OPTION_MARK = 5272,
        IDS_END_OF_LIST = 5273,
    };
    // The check mark of a test whose option flag is set.
    static constexpr char16_t kCheckMark[] = u"\u2714";

    explicit CScrSchedDiagDlg(CScrScheduleDiagnosticData* pSchedule);
    ~CScrSchedDiagDlg() override;

    BOOL OnInitDialog() override;
    bool OnOKProcessing() override;

    // ---- the handlers -------------------------------------------------------------------
    int OnFrequencyClicked(zEvent* pEvent);
    int OnPromptClicked(zEvent* pEvent);
    int OnMinutesChanged(zEvent* pEvent);
    int OnAdd(zEvent* pEvent);
    int OnRemove(zEvent* pEvent);
    int OnClear(zEvent* pEvent);
    int OnListSelection(zEvent* pEvent);

    // ---- for the windows around it and tests ---------------------------------------------
    // The first selected row, 0 without a selection.
    int GetSelectedRow() const;
    // Selects the row (and only it) and brings it into view.
    void SelectRow(int nRow);
    // Refills the list from the shown entry.
    void FillList();
    // Enables 2344 on a file row and 2345 while the entry has files.
    void UpdateButtons();
    // Adds the file at the selected row as the add button does.
    void AddFile(const CFileSpec& file);

    CZVListCtrlField* GetList() const { return m_pList; }
    CFileSelectComboField* GetFileCombo() const { return m_pFileCombo; }
    CZVComboBoxTypedField<WORD>* GetWeekdayCombo() const { return m_pWeekday; }
    CZVComboBoxTypedField<WORD>* GetMonthDayCombo() const { return m_pMonthDay; }
    CZVComboBoxTypedField<WORD>* GetMinutesCombo() const { return m_pMinutes; }
    CZVButtonField* GetRemoveButton() const { return m_pRemove; }
    CZVButtonField* GetClearButton() const { return m_pClear; }
    CTimeEditCtrl* GetStartPicker() const { return m_pStart.get(); }
    CTimeEditCtrl* GetEndPicker() const { return m_pEnd.get(); }
    WORD GetPromptFlag() const { return m_bPrompt; }
    WORD GetPromptMinutes() const { return m_nPromptMinutes; }
    CScrScheduleDiagnosticData* GetSchedule() const { return m_pSchedule; }

private:
    SSchedDiagEntry& ShownEntry();
    // Valid picker times into the entry.
    void StoreTimes(SSchedDiagEntry& entry);
    void LoadEntry(const SSchedDiagEntry& entry);
    std::unique_ptr<CTimeEditCtrl> CreatePicker(UINT nPlaceholder);

    CScrScheduleDiagnosticData* m_pSchedule;
    CStr m_strFile;
    WORD m_bPrompt = 0;
    WORD m_nPromptMinutes = 15;
    std::int32_t m_nPrevFreq = 0;
    std::unique_ptr<CTimeEditCtrl> m_pStart;
    std::unique_ptr<CTimeEditCtrl> m_pEnd;
    CZVRadioField* m_pFreq = nullptr;
    CZVComboBoxTypedField<WORD>* m_pWeekday = nullptr;
    CZVComboBoxTypedField<WORD>* m_pMonthDay = nullptr;
    CZVComboBoxTypedField<WORD>* m_pMinutes = nullptr;
    CZVCheckField* m_pPrompt = nullptr;
    CFileSelectComboField* m_pFileCombo = nullptr;
    CZVButtonField* m_pAdd = nullptr;
    CZVButtonField* m_pRemove = nullptr;
    CZVButtonField* m_pClear = nullptr;
    CZVListCtrlField* m_pList = nullptr;
};
