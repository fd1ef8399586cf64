#pragma once
// The editors of the collected Po and temperature of one sample: after an
// analysis the user chooses how the stored isotherm takes its Po and its
// analysis temperature. CGasCollPoAndTEditor offers the (mode, option)
// pairs as one radio group and enables only the pairs the stored readings
// support; CSeparateCollPoAndTEditor offers the Po option and the
// temperature mode as two groups and undoes a choice that leaves a point
// without a Po or a temperature. Both write into the part at once and tell
// the collected data's observers, so every later calculation uses the new
// settings; neither owns the part.
//
// The forms are those of the analysis conditions' Po editors: 12600 for the
// separate editor, 11106, 11107, 11112 and 11113 for the combined one.
#include "analysiscond/editors/OptionEditors.h"
#include "core/BaseUnits.h"
#include "core/FileSpec.h"

class CContainer;
class CGasAdsCollectedData;
class CGasCollPoAndT;
class CLocalAdsorptiveCombo;
class CZVRadioField;
class Editor;
struct zEvent;

enum : UINT {
    IDD_COLL_POANDT_SHORT = 11107,   // families without capability 1049: six pairs
    IDD_COLL_POANDT_1033 = 11113,
    IDD_COLL_POANDT_1024 = 11112,
    IDD_COLL_POANDT = 11106,
    IDD_COLL_POANDT_SEPARATE = 12600,
    IDC_COLL_SEL_LAST_SHORT = 11715,
    IDC_COLL_SEL_INTERVALS_1033 = 11766,
    IDC_COLL_SEL_ENTERED_1033 = 11767,
    IDC_COLL_SEL_EVERY_POINT_1033 = 11770,
    IDS_COLL_PO_ONCE_BUTTON = 24346,
    IDS_COLL_NO_PO_AT_TEMPERATURE = 7724,
    IDS_COLL_PO_VALUE = 7725,
    IDS_COLL_NO_TEMPERATURE_AT_PO = 7726,
    IDS_COLL_PSAT_TABLE_TITLE = 24315,
};

// Switches the redrawing of a window off while it lives, so that bulk
// changes repaint once; with the repaint flag the window is invalidated and
// updated when the guard ends. A window that does not exist is left alone.
class RedrawLock {
public:
    explicit RedrawLock(CWnd* pWnd, bool bRepaint = true);
    ~RedrawLock();
    RedrawLock(const RedrawLock&) = delete;
    RedrawLock& operator=(const RedrawLock&) = delete;

private:
    CWnd* m_pWnd;
    bool m_bRepaint;
};

// What both editors share: the part, its collected data and the
// announcement of a change.
class CCollPoAndTEditorBase : public COptionEditorBase {
public:
    CCollPoAndTEditorBase(UINT nTemplateId, CGasCollPoAndT* pPart, CWnd* pParent, const CFileSpec* pFileSpec,
                          bool bAbsolute);

    // Tells the collected data's observers that the part changed.
    void AnnounceChange();
    int OnValueCommitted(zEvent* pEvt);
    bool IsAbsolutePressureEdit() const { return m_bAbsolutePressureEdit; }
    CGasCollPoAndT* GetPart() const { return m_pPart; }

protected:
    // The state word of the edited object, applied without enabling fields.
    void ApplyCurrentState();

    CGasCollPoAndT* m_pPart;
    CGasAdsCollectedData* m_pData;
    bool m_bAbsolutePressureEdit;
};

class CGasCollPoAndTEditor : public CCollPoAndTEditorBase {
public:
    CGasCollPoAndTEditor(UINT nTemplateId, CGasCollPoAndT* pPart, CWnd* pParent, const CFileSpec* pFileSpec,
                         bool bAbsolute);
    ~CGasCollPoAndTEditor() override;

    // The framework's refresh, then the announcement.
    void RefreshFromInterface() override;
    int OnSelectionChanged(zEvent* pEvt);
    int OnEditPsatTable(zEvent* pEvt);
    // The selection's button and caption follow whether the readings
    // support it.
    void EnableSelection(WORD nSelection, bool bEnable);
    // The title and the captions of the selections, with the Po label of
    // the user's units (built once: this editor is no units observer).
    void OnUnitsChanged(CUnitsType type);

    WORD GetSelection() const { return m_ePoSel; }
    CZVRadioField* GetRadio() const { return m_pRadio; }

private:
    void ShowIds(std::initializer_list<UINT> ids, bool bShow);

    WORD m_ePoSel = 0;
    UINT m_nFirstButton = 0;
    UINT m_nLastButton = 0;
    bool m_b1033 = false;
    CZVRadioField* m_pRadio = nullptr;
    CLocalAdsorptiveCombo* m_pPsatGasCombo = nullptr;
};

class CSeparateCollPoAndTEditor : public CCollPoAndTEditorBase, public CBaseUnitsNotify {
public:
    CSeparateCollPoAndTEditor(UINT nTemplateId, CGasCollPoAndT* pPart, CWnd* pParent, const CFileSpec* pFileSpec,
                              bool bAbsolute);
    ~CSeparateCollPoAndTEditor() override;

    // The Po option of a button index and the index that shows an option
    // (options the form lacks show as the entered Po).
    static WORD ButtonToPoOption(int nButton);
    static int PoOptionToButton(WORD nOption);

    void RefreshFromInterface() override;
    void SetAbsolutePressure(bool bAbsolute);
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    void OnUnitsChanged(CUnitsType type);
    int OnPoOptionChanged(zEvent* pEvt);
    int OnEnteredValueCommitted(zEvent* pEvt);
    int OnPsatGasChosen(zEvent* pEvt);
    int OnEditPsatGas(zEvent* pEvt);
    int OnPsatGasEditorClosed(zEvent* pEvt);
    // Undoes a Po option or temperature mode that leaves a collected point
    // without a Po or a temperature, with its message; true when it did.
    bool CheckPoData();

    int GetPoButton() const { return m_nPoButton; }
    CZVIEditor* GetPsatGasEditor() const { return m_pPsatGasEditor; }

private:
    int m_nPoButton = 6;
    CZVRadioField* m_pPoRadio = nullptr;
    CZVRadioField* m_pTempRadio = nullptr;
    CZVField* m_pBathField = nullptr;
    CLocalAdsorptiveCombo* m_pPsatGasCombo = nullptr;
    CZVIEditor* m_pPsatGasEditor = nullptr;
    // The Psat-gas editor's frame while it is in the main frame's list of
    // open frames.
    CContainer* m_pPsatGasFrame = nullptr;
};

// The form of the owning file's family: 11107 without capability 1049,
// 11113 with 1033, 11112 with 1024, 12600 with 1053, else 11106.
UINT GetPoAndTEditorTemplateId(const CGasCollPoAndT& part);

// Opens the editor of the template in a child frame of pFrame (opened for
// pOwner), or shows the frame that holds it already. False when the
// template does not exist. Template 12600 makes the separate editor.
bool CreatePoAndTEditor(CGasCollPoAndT& part, UINT nTemplateId, CContainer* pFrame, Editor* pOwner,
                        const CFileSpec* pFileSpec, bool bAbsolute);
