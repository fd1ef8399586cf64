#pragma once
// The editors of the pressure options, the dosing options (with the entry
// dialog of one dosing entry) and the free-space options. Each binds the
// form's fields to its block, adds the enabling rules between them and the
// rules that disable fields while the edited object reports a state. Which
// groups exist follows the controls of the chosen form and the capability
// map of the file (the capability source).
#include <vector>

#include "analysiscond/AnalysisCondValues.h"
#include "core/BaseUnits.h"
#include "ui/Editor.h"
#include "ui/MessageFormDlg.h"

class CCoordSubset;
class CGasAdsDoseOpt;
class CGasAdsDoseOptEntry;
class CGasAdsFreespace;
class CGasAdsPressureOpt;
class CZVButtonField;
class CZVCheckField;
class CZVListBoxField;
struct zEvent;

enum : UINT {
    IDD_PRESSURE_OPT_1059 = 12650,
    IDD_PRESSURE_OPT = 11077,
    IDD_DOSE_OPT_LIST = 2401,
    IDD_DOSE_ENTRY = 11101,
    IDD_FREESPACE_1032 = 11155,
    IDD_FREESPACE_1052 = 12514,
    IDD_FREESPACE = 11170,
    IDC_DOSE_LIST = 11651,
    IDC_DOSE_EDIT = 11652,
    IDC_DOSE_PRESSURE_CAPTION = 11653,
    IDC_DOSE_AMOUNT_CAPTION = 11654,
    IDC_DOSE_INSERT = 11655,
    IDC_DOSE_RESET = 2163,
    IDC_DOSE_DELETE = 11657,
    IDC_ENTRY_PRESSURE = 11661,
    IDC_ENTRY_BY_INCREMENT = 11663,
    IDC_ENTRY_BY_VALUE = 11664,
    IDC_ENTRY_INCREMENT = 11665,
    IDC_ENTRY_VALUE = 11667,
    IDS_DOSE_EDIT_TITLE = 8441,
    IDS_DOSE_INSERT_TITLE = 8442,
    IDS_DOSE_ORDER_BROKEN = 8444,
    IDS_DOSE_ONLY_ENTRY = 8445,
    IDS_DOSE_RESET_QUESTION = 8446,
};

// Editors of the option blocks share the capability test and the state
// query of their object.
class COptionEditorBase : public CZVIEditor {
public:
    COptionEditorBase(UINT nTemplateId, CCoordSubset* pSource, CDataContainer* pBlock, CWnd* pParent,
                      const CFileSpec* pFileSpec);
    bool HasCapability(LONG nCode) const;
    // Marks the control's field (when the form has the control).
    bool HasControl(UINT nID) const;

protected:
    CCoordSubset* m_pSource;
};

class CGasAdsPressureOptEditor : public COptionEditorBase {
public:
    CGasAdsPressureOptEditor(UINT nTemplateId, CCoordSubset* pSource, CGasAdsPressureOpt* pBlock, CWnd* pParent,
                             const CFileSpec* pFileSpec, bool bAbsolute);

    int OnLowPressDoseClicked(zEvent* pEvt);
    int OnSecondDoseClicked(zEvent* pEvt);
    // The high-pressure delay belongs to relative targets only.
    void SetAbsolutePressure(bool bAbsolute);

private:
    CGasAdsPressureOpt* m_pBlock;
    CZVCheckField* m_pLowPressDose = nullptr;
    CZVCheckField* m_pSecondDose = nullptr;
};

class CGasAdsDoseOptEditor : public COptionEditorBase, public CBaseUnitsNotify {
public:
    CGasAdsDoseOptEditor(UINT nTemplateId, CCoordSubset* pSource, CGasAdsDoseOpt* pBlock, CWnd* pParent,
                         const CFileSpec* pFileSpec, bool bAbsolute);
    ~CGasAdsDoseOptEditor() override;

    void SetAbsolutePressure(bool bAbsolute);
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    void OnUnitsChanged(CUnitsType type);

    void FillList();
    void UpdateButtons();
    // Where an entry of the pressure goes; false when an entry shows the
    // same pressure there (the position is then that entry's).
    bool FindInsertPosition(double dPressure, WORD& nPosition) const;
    // Whether the entries rise and then fall with the pressure at the
    // current position.
    bool IsOrderKept(double dPressure) const;
    // The entry dialog; true when it closed with OK.
    virtual bool EditEntryDialog(CGasAdsDoseOptEntry* pEntry, UINT nTitleId, bool bFirstEntry);

    int OnInsert(zEvent* pEvt);
    int OnEdit(zEvent* pEvt);
    int OnReset(zEvent* pEvt);
    int OnDelete(zEvent* pEvt);
    int OnSelect(zEvent* pEvt);
    int OnDoubleClick(zEvent* pEvt);

    WORD GetPosition() const { return m_nPosition; }
    void SetPosition(WORD nPosition);
    CZVListBoxField* GetList() const { return m_pList; }
    CZVButtonField* GetButton(int nIndex) const { return m_pButtons[nIndex]; }
    bool IsAbsolute() const { return m_bAbsolute != 0; }

private:
    // The list's selection as the position (the blank line when none).
    void TakeSelection();
    double PressureAt(WORD nIndex) const;
    bool ShowSame(double a, double b) const;

    CGasAdsDoseOpt* m_pBlock;
    CZVButtonField* m_pButtons[4] = {};   // Insert, Edit, Reset, Delete
    CZVListBoxField* m_pList = nullptr;
    std::vector<CZVField*> m_WorkingFields;
    WORD m_nPosition = 0;
    BYTE m_bAbsolute = 0;
    BYTE m_bReadOnly = 0;
};

class CGasAdsDoseOptEntryDlg : public CMessageFormDlg {
public:
    CGasAdsDoseOptEntryDlg(CGasAdsDoseOptEntry* pEntry, CGasAdsDoseOptEditor* pOwner, bool bFirstEntry,
                           bool bAbsolute, UINT nTitleId = 0);
    ~CGasAdsDoseOptEntryDlg() override;

    BOOL OnInitDialog() override;
    bool QueryOK() override;
    bool CanCancel() override;

private:
    CGasAdsDoseOptEntry* m_pEntry;
    CGasAdsDoseOptEditor* m_pOwner;
    bool m_bFirstEntry;
    bool m_bAbsolute;
    UINT m_nTitleId;
    DPressureAbs m_AbsolutePressure;
};

class CGasAdsFreespaceEditor : public COptionEditorBase {
public:
    CGasAdsFreespaceEditor(UINT nTemplateId, CCoordSubset* pSource, CGasAdsFreespace* pBlock, CWnd* pParent,
                           const CFileSpec* pFileSpec);
    void SetModified(bool bModified) override;

private:
    CGasAdsFreespace* m_pBlock;
    double m_dColdNumber = 0.0;
};
