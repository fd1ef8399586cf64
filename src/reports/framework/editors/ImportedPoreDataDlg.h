#pragma once
// The dialogs of the imported pore-size distributions:
//   CImportedPoreDataDlg (template 12830): list box 12831 with the names of
//     the data sets, button 12832 imports a text file in the generic layout,
//     button 12833 deletes the selected data sets. The list is changed at
//     once; CImportedPoreDataSetList::Edit undoes the changes on Cancel.
//   CPoreDataPrefixDlg (template 12834): the prefix that the data sets of a
//     clipboard paste get before their names (edit 12835).
// The library's installer (InstallReportFrameworkEditors) registers the list
// dialog, the clipboard paste and the report-options editor's entry to the
// list.
#include <functional>

#include "ui/ZVFormDialog.h"

class CImportedPoreDataSetList;
class CZVButtonField;
class CZVListBoxField;
struct zEvent;

enum : UINT {
    IDD_IMPORTED_PORES = 12830,
    IDC_IMPORTED_LIST = 12831,
    IDC_IMPORTED_IMPORT = 12832,
    IDC_IMPORTED_DELETE = 12833,
    IDD_PORE_PREFIX = 12834,
    IDC_PORE_PREFIX = 12835,
    IDS_IMPORT_TITLE = 3853,
    IDS_CLIPBOARD_SOURCE = 20716,
    IDS_CLIPBOARD_EMPTY = 24370,
};

class CImportedPoreDataDlg : public CZVFormDialog {
public:
    CImportedPoreDataDlg(CImportedPoreDataSetList& list, CWnd* pParent);
    ~CImportedPoreDataDlg() override;

    BOOL OnInitDialog() override;
    // Refills the list box (first item selected) and sets the buttons:
    // import while fewer than 25 data sets, delete while one is selected.
    void Fill();
    // Imports a text file in the generic layout; a message is posted as an
    // error. False when the file cannot be opened.
    bool ImportFile(const CStr& path);
    void DeleteSelected();

    CZVListBoxField* GetList() const { return m_pList; }
    CZVButtonField* GetImportButton() const { return m_pImport; }
    CZVButtonField* GetDeleteButton() const { return m_pDelete; }

private:
    int OnImport(zEvent* pEvt);
    int OnDelete(zEvent* pEvt);
    int OnSelect(zEvent* pEvt);
    void UpdateButtons();

    CImportedPoreDataSetList& m_list;
    CZVListBoxField* m_pList;
    CZVButtonField* m_pImport;
    CZVButtonField* m_pDelete;
};

class CPoreDataPrefixDlg : public CZVFormDialog {
public:
    explicit CPoreDataPrefixDlg(CWnd* pParent);
    void OnOK() override;
    const CStr& GetPrefix() const { return m_strPrefix; }

private:
    CStr m_strPrefix;
};

// The file chooser of the import button: false when cancelled. The
// default is the program's open-file dialog on "*.TXT".
using PoreDataFileChooser = std::function<bool(CWnd* pParent, CStr& path)>;
void SetPoreDataFileChooser(PoreDataFileChooser chooser);

// The list dialog over the list; true on OK.
bool RunImportedPoreDataDialog(CImportedPoreDataSetList& list, void* pParentView);
// The clipboard's text in the porosimeter layout into the list, then the
// prefix dialog; true when data sets were added.
bool PasteImportedPoreData(CImportedPoreDataSetList& list, void* pWindow);
