#pragma once
// CZVDirSelectEditField: an edit field for a folder path with a browse
// button beside it. Its text is valid (0) while the field is disabled or the
// folder exists; any other text is error 8 (string 4039). A library file of
// the program ("*.library-ms") counts as a folder: the chooser shows one as
// its folder. Leaving the field modified and valid, or picking a folder with
// the browse button, takes the text over as the bound folder and raises
// event 4 with the control id; every change of the text raises event 12.
// The folder text keeps its case (another case names another folder here).
#include <memory>

#include "ui/ZVEditField.h"

class CZVDirSelectEditField : public CZVEditField {
public:
    CZVDirSelectEditField(UINT nID, CStr* pFolder);
    ~CZVDirSelectEditField() override;

    // Takes over the edit box and puts the browse button at its right end.
    bool Attach(CZVBaseView* pView) override;
    void Enable(bool bEnable) override;
    void Show(bool bShow) override;
    std::vector<CWnd*> GetWindows() override;
    int Validate() override;
    void UpdateFromValue() override;
    // Takes the text over as the folder (SetFolderText).
    bool Commit() override;

    // The bound folder becomes the text unless it already names that
    // folder; the control shows it; the field is marked modified and
    // validated.
    virtual void SetFolderText(const CStr& strText);
    // The browse button: picks a folder and takes it over (event 4).
    void OnBrowse();

    CStr* GetFolder() const { return m_pFolder; }
    CWnd* GetBrowseButton() const;

private:
    class CBrowseButton;

    CStr* m_pFolder;
    std::unique_ptr<CBrowseButton> m_pButton;
};
