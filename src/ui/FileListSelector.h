#pragma once
// The ordered multi-file chooser: the chooser's own two-list form (kinds 11
// and 12). On one side the files of a folder (the chooser's list), on the
// other the ordered list of files picked so far, which the caller lends and
// the selector changes in place on every Add, Remove and move. The order
// matters to the caller (the overlays of a report, the samples of process
// control). A picked file never shows in the folder list.
//
// Cancel gives the lent list back as it was when the selector was made.
#include <vector>

#include "ui/FileSelector.h"
#include "ui/ZVFancyList.h"

class CZVButtonField;
class CZVCheckField;

// The chosen files as a fancy list: one row per path, in list order, each
// with no item data and drawn black.
class CSelectedFilesCtrl : public CZVFancyListCtrl {
public:
    static constexpr UINT kControlId = 1450;

    CSelectedFilesCtrl(std::vector<CStr>* pFiles, CZVBaseView* pView, UINT nID = kControlId);
    ~CSelectedFilesCtrl() override;

    // Empties the rows and adds one per path; the first row selected.
    void Refill();
    // Inserts the paths before the first selected row (at the top when none
    // is), refills and selects exactly the inserted rows.
    void InsertFiles(const std::vector<CStr>& paths);
    // Erases the paths of the rows (from the last index to the first) and
    // refills.
    void RemoveFiles(std::vector<int> rows);
    // Ctrl+Up and Ctrl+Down: 1 when the key and index are known, else 0.
    LRESULT MoveEntry(WPARAM nKey, LPARAM nIndex) override;
    // Exchanges two paths and their rows; row b ends selected. Nothing when
    // either lies beyond the list.
    void SwapEntries(int a, int b);
    // Scrolls so that the selected row is seen, starting from the top row
    // remembered before the change (-1: nothing).
    void KeepSelectionVisible(int nTop);

private:
    void RefreshRow(int nRow);

    std::vector<CStr>* m_pFiles;
    CZVBaseView* m_pView;
};

class CFileListSelector : public CFileSelector {
public:
    enum : UINT { IDC_ADD = 1444, IDC_USE_ALL = 1445, IDC_REMOVE = 1451 };

    // nMaximum below 0: any number of files, with the use-all check box.
    CFileListSelector(SFileSelectorPreset* pPreset, std::vector<CStr>* pFiles, WORD* pUseAll, LONG nStatusMask,
                      const CFileSpec& start, CDataLocation* pLocation, LONG nMaximum);
    ~CFileListSelector() override;

    // The lent list is the result: nothing is checked.
    bool OnOKProcessing() override;
    // The lent list goes back to what it held at the start.
    bool OnCancelProcessing() override;
    // Lists the folder's file only when it is not chosen.
    void AddFileItem(SFileListEntry& entry, int nIndex) override;
    bool AttachFields() override;

    int OnAdd(zEvent* pEvt);
    int OnRemove(zEvent* pEvt);
    int OnUseAllClicked(zEvent* pEvt);
    void UpdateButtons();
    bool IsChosen(const CStr& path) const;

    CSelectedFilesCtrl* GetChosenControl() const { return m_pChosen; }
    CZVButtonField* GetAddButton() const { return m_pAddButton; }
    CZVButtonField* GetRemoveButton() const { return m_pRemoveButton; }
    CZVCheckField* GetUseAllField() const { return m_pUseAllField; }

private:
    void AfterListChange();

    CSelectedFilesCtrl* m_pChosen = nullptr;
    CZVButtonField* m_pRemoveButton = nullptr;
    CZVButtonField* m_pAddButton = nullptr;
    CZVCheckField* m_pUseAllField = nullptr;
    WORD* m_pUseAll;
    std::vector<CStr>* m_pFiles;
    LONG m_nMaximum;
    std::vector<CStr> m_OriginalFiles;
};
