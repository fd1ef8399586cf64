#pragma once
// The script editor inside a form view: the steps as an indented, numbered
// list (block lines in blue, an empty end line after the last step) with
// the buttons that insert, edit, delete, clear, duplicate, move and insert
// from another test file, and the step-type chooser.
//
//   1502 Insert, 1503 Edit (caption 4504, or 4505 when the script may only
//   be viewed), 1504 Delete, 1505 Clear, 1511 Duplicate, 1518 Insert from
//   file, 1528 Move up, 1530 Move down, 1506 the list, 1507 the selected
//   step's description; each only when the view's template has it.
//   1053 the chooser: the step types on list 1510.
//
// The selected line is where a step goes in; the end line appends.
#include <memory>
#include <vector>

#include "scripts/ScrScriptEditing.h"
#include "ui/MessageFormDlg.h"
#include "ui/SubEditor.h"
#include "ui/ZVFancyList.h"

class CScrAnlScript;
class CZVButtonField;
class CZVListBoxField;
class CZVStaticField;
struct zEvent;

enum : UINT {
    IDC_SCR_STEP_INSERT = 1502,
    IDC_SCR_STEP_EDIT = 1503,
    IDC_SCR_STEP_DELETE = 1504,
    IDC_SCR_STEP_CLEAR = 1505,
    IDC_SCR_STEP_LIST = 1506,
    IDC_SCR_STEP_DESCRIPTION = 1507,
    IDC_SCR_STEP_DUPLICATE = 1511,
    IDC_SCR_STEP_FROM_FILE = 1518,
    IDC_SCR_STEP_UP = 1528,
    IDC_SCR_STEP_DOWN = 1530,
    IDD_SCR_SELECT_STEP = 1053,
    IDC_SCR_STEP_TYPES = 1510,
    IDS_SCR_EDIT = 4504,
    IDS_SCR_VIEW = 4505,
    IDS_SCR_CLEAR_QUESTION = 4717,
    IDS_SCR_INSIDE_BLOCK = 4952,
    IDS_SCR_SET_CLASH_IN_FILE = 4953,
};

class CScrAnlScriptSubedit;

// The list control: a move request (arrow keys with the move modifier)
// moves the selected step as the buttons do.
class CScrStepsListCtrl : public CZVFancyListCtrl {
public:
    CScrStepsListCtrl(CZVBaseView* pView, CScrAnlScriptSubedit& editor);
    LRESULT MoveEntry(WPARAM nKey, LPARAM nIndex) override;

private:
    CScrAnlScriptSubedit& m_Editor;
};

// The chooser of a step type for position nAt (types in name order).
class CScrAnlSelStep : public CMessageFormDlg {
public:
    CScrAnlSelStep(CWnd* pParent, const CScrAnlScript& script, WORD nAt);
    bool AttachFields() override;
    bool OnOKProcessing() override;
    int OnDoubleClick(zEvent*);
    // The chosen type id (0 when nothing was selected).
    WORD GetChosenType() const { return m_nChosen; }
    const std::vector<WORD>& GetOfferedTypes() const { return m_Types; }

private:
    const CScrAnlScript& m_Script;
    std::vector<WORD> m_Types;
    WORD m_nChosen = 0;
    CZVListBoxField* m_pList = nullptr;
};

class CScrAnlScriptSubedit : public CSubEditor {
public:
    CScrAnlScriptSubedit(int nKind, CZVBaseView* pView, CScrAnlScript* pScript, bool bEditable);
    ~CScrAnlScriptSubedit() override;

    void Reload();
    // The lines again (the script was loaded from another file).
    void Refresh() override;
    void UpdateControls();
    void ShowStepLine(WORD nIndex);
    void RefreshLines(WORD nFirst, WORD nLast, WORD nSelect);
    // The selected line; the step count for the end line or none.
    WORD GetSelection() const;
    void Select(WORD nLine);

    int OnInsert(zEvent*);
    int OnEdit(zEvent*);
    int OnDelete(zEvent*);
    int OnClear(zEvent*);
    int OnDuplicate(zEvent*);
    int OnInsertFromFile(zEvent*);
    int OnMoveUp(zEvent*);
    int OnMoveDown(zEvent*);
    int OnActivateLine(zEvent*);
    int OnSelect(zEvent*);
    bool Move(WORD nIndex, bool bUp);

    CScrStepsListCtrl* GetList() const { return m_pList; }

private:
    CZVButtonField* AddButton(UINT nID, int (CScrAnlScriptSubedit::*handler)(zEvent*));
    void Modified();
    CWnd* ViewWindow() const;

    int m_nKind;
    CZVBaseView* m_pView;
    CScrAnlScript* m_pScript;
    bool m_bEditable;
    CZVButtonField* m_pInsert = nullptr;
    CZVButtonField* m_pEdit = nullptr;
    CZVButtonField* m_pDelete = nullptr;
    CZVButtonField* m_pClear = nullptr;
    CZVButtonField* m_pDuplicate = nullptr;
    CZVButtonField* m_pFromFile = nullptr;
    CZVButtonField* m_pUp = nullptr;
    CZVButtonField* m_pDown = nullptr;
    CZVStaticField* m_pDescription = nullptr;
    CScrStepsListCtrl* m_pList = nullptr;   // owned by the view
};

// Makes CScrAnlScript::CreateEditor build this editor.
void InstallScrScriptEditor();
