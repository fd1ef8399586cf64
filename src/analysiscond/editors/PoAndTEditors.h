#pragma once
// The editors of the saturation-pressure (Po) and temperature options. The
// separate form shows the Po option and the temperature mode as two radio
// groups; the combined form shows one group of (mode, option) pairs and only
// the controls the chosen pair needs. Both follow the conditions'
// absolute-pressure flag: absolute target pressures need no measured Po.
#include "analysiscond/editors/OptionEditors.h"
#include "core/BaseUnits.h"
#include "core/FileSpec.h"
#include "core/Str.h"
#include "gas/PSatTable.h"

class CAdsorptiveComboBox;
class CLocalAdsorptiveCombo;
class CUnitText;
class CZVRadioField;
class PoAndTDC;
struct zEvent;

enum : UINT {
    IDD_POANDT_SEPARATE = 12600,
    IDD_POANDT_COMBINED = 11107,
    IDD_POANDT_COMBINED_1033 = 11113,
    IDD_ADSORPTIVE_EDITOR_KEY = 11067,
    IDD_PSAT_TABLE_KEY = 11070,
    IDC_PO_BUTTON_FIRST = 12601,
    IDC_PO_BUTTON_LAST = 12607,
    IDC_TEMP_BUTTON_FIRST = 12608,
    IDC_TEMP_BUTTON_LAST = 12609,
    IDC_PO_INITIAL = 12611,
    IDC_PO_EDIT_GAS = 12613,
    IDC_PO_GAS_TEXT = 12614,
    IDC_PO_SEL_FIRST = 11710,
    IDC_PO_SEL_LAST = 11719,
    IDC_PO_SEL_FIRST_1033 = 11762,
    IDC_PO_SEL_LAST_1033 = 11770,
    IDC_PO_SEL_CAPTION_FIRST = 11720,
    IDC_PO_GAS_GROUP = 11740,
    IDC_PO_VALUE = 11741,
    IDC_PO_UNIT_TEXT = 11742,
    IDC_PO_STATIC = 11744,
    IDC_PO_BATH = 11745,
    IDC_PO_INTERVAL = 11748,
    IDC_PO_GAS_COMBO = 11751,
    IDC_PO_GAS_FORMULA = 11752,
    IDC_PO_PSAT_TABLE = 11754,
    IDC_PO_PSAT_PRESSURES = 11755,
    IDC_PO_PSAT_TEMPERATURES = 11756,
    IDC_PO_AMBIENT = 11777,
    IDS_POANDT_TITLE = 7717,
    IDS_PSAT_PRESSURE_RANGE = 7720,
    IDS_PSAT_TEMPERATURE_RANGE = 7721,
    IDS_PO_ABSOLUTE_CAPTION = 7754,
    IDS_PSAT_GAS_EDITOR_TITLE = 24315,
    IDS_PO_SYMBOL_PLAIN = 3367,
    IDS_PO_SYMBOL_DEGREE = 3371,
};

// The label of a saturation-pressure field: the saturation pressure's own
// symbol, "Po" while the pressure symbols are unit 38 and "p°" while they
// are unit 39 (not the relative pressure's "P/Po" or "p/p°"), following a
// change of the units.
CUnitText* NewPoSymbolText(UINT nID);

class CPoAndTEditor : public COptionEditorBase, public CBaseUnitsNotify {
public:
    CPoAndTEditor(UINT nTemplateId, CCoordSubset* pSource, PoAndTDC* pPoAndT, CWnd* pParent,
                  const CFileSpec* pFileSpec);
    ~CPoAndTEditor() override;

    // A units change (code 6) runs the units handler for the pressure and
    // temperature types first.
    void RespondToNotification(const SEventSourceKey& key, CBaseRequest& request) override;
    // Tells the object's other views (code 6), then marks the editor.
    void SetModified(bool bModified) override;
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    virtual void OnUnitsChanged(CUnitsType type) = 0;
    virtual void SetAbsolutePressure(bool bAbsolute) = 0;

protected:
    PoAndTDC* m_pPoAndT;
};

class CSeparatePoAndTEditor : public CPoAndTEditor {
public:
    CSeparatePoAndTEditor(UINT nTemplateId, CCoordSubset* pSource, PoAndTDC* pPoAndT, CWnd* pParent,
                          const CFileSpec* pFileSpec, bool bAbsolute);
    ~CSeparatePoAndTEditor() override;

    // The Po option each button writes, and the button that shows an option.
    static WORD ButtonToPoOption(int nButton);
    static int PoOptionToButton(WORD nOption);

    void SetAbsolutePressure(bool bAbsolute) override;
    void OnUnitsChanged(CUnitsType type) override;
    int OnPoOptionChanged(zEvent* pEvt);
    int OnEditPsatGas(zEvent* pEvt);
    int OnPsatGasEditorClosed(zEvent* pEvt);

    int GetPoButton() const { return m_nPoButton; }

private:
    int m_nPoButton;
    CZVRadioField* m_pPoRadio = nullptr;
    CZVRadioField* m_pTempRadio = nullptr;
    CZVField* m_pBathField = nullptr;
    CLocalAdsorptiveCombo* m_pPsatGasCombo = nullptr;
    CZVIEditor* m_pPsatGasEditor = nullptr;
    CContainer* m_pPsatGasFrame = nullptr;
    bool m_bAbsolutePressureEdit;
};

// What the Po editors of the conditions and of the collected data share.
// The title 7717 with the Po label of the user's units; in every child
// control's text the other Po symbol becomes the label.
void ShowPoLabelInTexts(CZVIEditor& view);
// The title 7717 and the captions 11720 + i of the selections 0 to 10
// (selection 5 names the absolute targets while bAbsolute is set).
void ShowPoSelectionCaptions(CZVIEditor& view, bool bAbsolute);
// Opens the editor of the Psat gas (template 11067, titled 24315) in a child
// frame of the view's frame, with the chooser disabled until it closes; an
// open one is shown instead. The editor made, or null (also when one was
// open or the view has no frame).
CZVIEditor* OpenPsatGasEditor(CZVIEditor& view, CCoordSubset& gas, CZVField* pChooser);
// Opens the editor of a Psat table (keyed 11070) in a child frame of the
// view's frame, or shows the open one.
void OpenPsatTableEditor(CZVIEditor& view, CCoordSubset* pSource, CPSatTable* pTable, const CStr& caption,
                         const CFileSpec* pFileSpec);

class CCombinedPoAndTEditor : public CPoAndTEditor {
public:
    CCombinedPoAndTEditor(UINT nTemplateId, CCoordSubset* pSource, PoAndTDC* pPoAndT, CWnd* pParent,
                          const CFileSpec* pFileSpec, bool bAbsolute);
    ~CCombinedPoAndTEditor() override;

    void SetAbsolutePressure(bool bAbsolute) override;
    void OnUnitsChanged(CUnitsType type) override;
    int OnSelectionChanged(zEvent* pEvt);
    int OnPsatGasChosen(zEvent* pEvt);
    int OnEditPsatTable(zEvent* pEvt);
    void EnablePsatGasControls(bool bEnable);

    WORD GetSelection() const { return m_ePoSel; }
    WORD GetStateFlags() const { return m_nStateFlags; }
    CAdsorptiveComboBox* GetPsatGasCombo() const { return m_pPsatGasCombo; }
    CZVRadioField* GetRadio() const { return m_pRadio; }

private:
    bool IsLocked() const { return m_nStateFlags == 1 || m_nStateFlags == 2 || m_nStateFlags == 4; }
    void ShowControl(UINT nID, bool bShow);

    CFileSpec m_PsatTableFileSpec;
    CAdsorptiveComboBox* m_pPsatGasCombo = nullptr;
    WORD m_ePoSel = 5;
    WORD m_nStateFlags = 8;
    CStr m_sSavedPsatGasFormula;
    CStr m_sSavedPsatGasName;
    CPSatTable m_SavedPsatTable;
    double m_dSavedManifoldPressure = 0.0;
    bool m_bAbsolutePressureEdit;
    CZVRadioField* m_pRadio = nullptr;
    CZVField* m_pPoField = nullptr;
    CZVField* m_pBathField = nullptr;
};
