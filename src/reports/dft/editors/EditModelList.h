#pragma once
// CEditModelList: the DFT model library's dialog (command 1270). The list
// holds each library entry's file name; selecting one shows its identifier:
// kind, both choices, adsorptive, temperature, name, type and description.
#include "ui/ZVFormDialog.h"

class CDFTModelList;
class CZVListBoxField;

class CEditModelList : public CZVFormDialog {
public:
    enum : UINT {
        IDD = 11163,
        IDC_MODELS = 100,
        IDC_KIND = 101,
        IDC_CHOICE1 = 102,
        IDC_CHOICE2 = 103,
        IDC_ADSORPTIVE = 104,
        IDC_TEMPERATURE = 105,
        IDC_NAME = 106,
        IDC_TYPE = 107,
        IDC_DESCRIPTION = 108
    };

    CEditModelList(CDFTModelList& list, CWnd* pParent);
    ~CEditModelList() override;

    BOOL OnInitDialog() override;
    // Shows the entry's identifier; an index past the end changes nothing.
    void ShowEntry(int index);
    CZVListBoxField* GetListField() const { return m_pModels; }

private:
    int OnSelect(zEvent* pEvt);

    CDFTModelList& m_list;
    CZVListBoxField* m_pModels;
};

// Shows the dialog modally over the window.
void OpenModelListDialog(CDFTModelList& list, CWnd* pParent);
// Makes command 1270 open the dialog over the main window.
void InstallDFTModelListDialog();
