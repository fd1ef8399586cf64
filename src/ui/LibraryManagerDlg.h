#pragma once
// CLibraryManagerDlg: the library manager (menu command 1101). Its combo
// lists the library of every category whose library use is enabled and
// whose library file exists (by the library file's base name, in category
// order, the first one selected); its button lets the user manage the
// folders of the selected library.
#include "ui/ZVFormDialog.h"

class CZVButtonField;
class CZVComboBoxField;

class CLibraryManagerDlg : public CZVFormDialog {
public:
    enum : UINT { IDD = 2196, IDC_LIBRARIES = 2195, IDC_MANAGE = 2194, IDS_TITLE = 5510 };

    explicit CLibraryManagerDlg(CWnd* pParent = nullptr);
    ~CLibraryManagerDlg() override;

    BOOL OnInitDialog() override;
    // The library file of the selected entry; empty when none is selected.
    CStr GetSelectedLibrary();
    CZVComboBoxField* GetLibraryField() const { return m_pLibraries; }

private:
    int OnManage(zEvent* pEvt);

    CZVComboBoxField* m_pLibraries;
    CZVButtonField* m_pManage;
};
