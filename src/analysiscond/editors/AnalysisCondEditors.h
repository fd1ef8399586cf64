#pragma once
// The editors of whole analysis conditions.
//
// CGasAdsAnalysisCondEditor is the full form: the collection type, the
// absolute-pressure flag, the description (a combo of analysis-condition
// files that replaces the conditions by a chosen file), the analysis gas
// and one button per option block. CPTAnalysisCondEditor is the target
// pressure editor with the same file and gas choice beside its grid and the
// other blocks behind buttons. Neither edits a block itself: each button
// opens the block's editor in a child frame of the form's frame, at most one
// per block, bound to the same conditions. CAnlCondNoviceSubEditor is the
// file combo alone, for the simple sample editor.
//
// Replacing the conditions by a file reads the file into a temporary object
// first: a file that cannot be read posts its error and leaves the
// conditions, the views and their modified marks as they were.
#include <vector>

#include "analysiscond/editors/OptionEditors.h"
#include "analysiscond/editors/PressTableEditor.h"
#include "core/BaseUnits.h"
#include "core/FileSpec.h"
#include "ui/Editor.h"
#include "ui/SubEditor.h"

class CCoordSubset;
class CFileSelectComboField;
class CGasAdsAdsorptiveDataEditor;
class CGasAdsAnalysisCond;
class CGasAdsAnalysisEquilEditor;
class CGasAdsDoseOptEditor;
class CGasAdsPressureOptEditor;
class CLocalAdsorptiveCombo;
class CPoAndTEditor;
class CZVCheckField;
class CZVRadioField;

enum : UINT {
    // Forms of the two editors and the Po-and-temperature forms they open.
    IDD_ANLCOND_FULL = 11071,
    IDD_ANLCOND_PT_1059 = 12159,
    IDD_ANLCOND_PT_1049 = 2402,
    IDD_ANLCOND_PT = 12166,
    IDD_POANDT_COMBINED_1024 = 11112,
    IDD_POANDT_PT = 11106,
    // The full editor's controls.
    IDC_ANL_BY_TABLE = 11503,
    IDC_ANL_BY_DOSING = 11504,
    IDC_ANL_TABLE_BUTTON = 11505,
    IDC_ANL_PRESSURE_OPT_BUTTON = 11506,
    IDC_ANL_OPTIONS_BUTTON = 11507,
    IDC_ANL_FILE_COMBO = 11502,
    IDC_ANL_PREP_BUTTON = 11510,
    IDC_ANL_FREESPACE_BUTTON = 11511,
    IDC_ANL_POANDT_BUTTON = 11512,
    IDC_ANL_EQUIL_BUTTON = 11513,
    IDC_ANL_BACKF_BUTTON = 11514,
    IDC_ANL_ABSOLUTE = 11515,
    IDC_ANL_GAS_COMBO = 12670,
    IDC_ANL_GAS_BUTTON = 12672,
    // The pressure-table editor's own controls.
    IDC_ANL_PT_FILE_COMBO = 11478,
    IDC_ANL_PT_STATIC = 11551,
    // The simple sample editor's control for the novice combo.
    IDC_ANL_NOVICE_COMBO = 11785,
    // The Po-and-temperature form's caption that the pressure-table editor
    // sets.
    IDC_PO_SEL_CAPTION_1033_LAST = 11770,
    // Strings.
    IDS_POANDT_BUTTON = 8463,
    IDS_COLLECTION_CLOSE_QUESTION = 8466,
    IDS_PO_SEL_1033_LAST = 23960,
    IDS_ANALYSIS_GAS_TITLE = 24316,
};

// The sub-editors a form editor keeps in reach, and what both form editors
// share: opening a block's editor in a child frame (one per template),
// the analysis-gas editor, the file combo that replaces the conditions and
// the caption of the Po-and-temperature button.
class CAnlCondFormSupport {
public:
    enum ESlot { SLOT_TABLE, SLOT_EQUIL, SLOT_DOSE, SLOT_PRESSURE, SLOT_POANDT, SLOT_COUNT };

    CAnlCondFormSupport(CZVIEditor* pView, CGasAdsAnalysisCond* pConditions);
    ~CAnlCondFormSupport();

    // The file combo (description and analysis-condition files) and the
    // analysis-gas combo with its editor button.
    CFileSelectComboField* AddFileCombo(UINT nID);
    void AddGasFields();
    // After the fields were attached: whether the gas combo is enabled.
    void RememberGasComboState();

    // Opens the editor the creator makes in a child frame, or shows the
    // frame that already holds one on the template. A kept editor fills the
    // slot until it closes. The editor made, or null.
    template <class Make>
    Editor* Open(UINT nTemplateId, ESlot eSlot, Make make);
    // The block editors both forms open alike; the backfill form with the
    // adsorptive list when the conditions have the capability given.
    void OpenPrepEditor();
    void OpenFreespaceEditor();
    void OpenEquilEditor();
    void OpenBackfEditor(LONG nAdsorptiveFormCapability);
    int OnEditAnalysisGas(zEvent* pEvt);
    int OnAnalysisGasEditorClosed(zEvent* pEvt);
    int OnSubEditorClosed(zEvent* pEvt);

    // Posts a close to the frames of the kept editors.
    void CloseKept();
    // State 4: entered free space, entered Po and temperature.
    void ApplyStateFour();
    // The file combo's choice replaces the conditions.
    int OnFileChosen(zEvent* pEvt);
    // The Po-and-temperature button shows the Po label of the user's units.
    void SetPoAndTCaption();
    void OnUnitChanged(CUnitsType type);

    Editor* GetKept(ESlot eSlot) const { return m_pKept[eSlot]; }
    // The child frame index that holds the editor, or -1.
    int FindFrameOf(const Editor* pEditor) const;
    CGasAdsAdsorptiveDataEditor* GetGasEditor() const { return m_pGasEditor; }
    CLocalAdsorptiveCombo* GetGasCombo() const { return m_pGasCombo; }
    CFileSelectComboField* GetFileCombo() const { return m_pFileCombo; }
    const CFileSpec& GetFileSpec() const { return m_FileSpec; }

private:
    Editor* OpenIn(UINT nTemplateId, ESlot eSlot, CCoordSubset* pFrameObject, Editor* (*pMake)(void*, CContainer*),
                   void* pContext);

    CZVIEditor* m_pView;
    CGasAdsAnalysisCond* m_pConditions;
    CFileSpec m_FileSpec;
    Editor* m_pKept[SLOT_COUNT] = {};
    CGasAdsAdsorptiveDataEditor* m_pGasEditor = nullptr;
    CContainer* m_pGasFrame = nullptr;
    CLocalAdsorptiveCombo* m_pGasCombo = nullptr;
    CFileSelectComboField* m_pFileCombo = nullptr;
    bool m_bGasComboEnabled = false;
};

template <class Make>
Editor* CAnlCondFormSupport::Open(UINT nTemplateId, ESlot eSlot, Make make)
{
    return OpenIn(
        nTemplateId, eSlot, nullptr,
        [](void* pContext, CContainer* pChild) -> Editor* { return (*static_cast<Make*>(pContext))(pChild); },
        &make);
}

class CGasAdsAnalysisCondEditor : public CZVIEditor, public CBaseUnitsNotify {
public:
    // pParent is the file frame (a CContainer) or, for a page held by
    // another window, that window (no block editors open then).
    CGasAdsAnalysisCondEditor(CWnd* pParent, UINT nTemplateId, CGasAdsAnalysisCond* pConditions);
    ~CGasAdsAnalysisCondEditor() override;

    // ---- virtual operations, in slot order ------------------------------------
    void RespondToNotification(const SEventSourceKey& key, CBaseRequest& request) override;
    virtual void OpenPrepEditor();
    virtual void OpenFreespaceEditor();
    virtual void OpenEquilEditor();
    virtual void OpenBackfEditor();
    virtual void OpenPressureOptEditor();
    virtual void OpenPressureTableEditor();
    virtual void OpenDoseOptEditor();
    virtual void OpenPoAndTEditor();

    void OnUnitChanged(CUnitsType type, short nUnit) override;
    // The fields again, and the block buttons of the collection type shown.
    void UpdateAllFields() override;
    int OnCollectTypeChanged(zEvent* pEvt);
    int OnAbsoluteChanged(zEvent* pEvt);
    int OnButton(zEvent* pEvt);

    UINT GetPressureOptTemplate() const { return m_nPressureOptTemplate; }
    UINT GetDoseOptTemplate() const { return m_nDoseOptTemplate; }
    CZVRadioField* GetCollectRadio() const { return m_pCollectRadio; }
    CAnlCondFormSupport& GetSupport() { return m_Support; }
    CGasAdsAnalysisCond* GetConditions() const { return m_pConditions; }

private:
    // The templates of the blocks that do not apply to the collection type.
    std::vector<UINT> ExcludedTemplates(WORD eType) const;

    CGasAdsAnalysisCond* m_pConditions;
    CAnlCondFormSupport m_Support;
    UINT m_nPressureOptTemplate = IDD_PRESSURE_OPT;
    UINT m_nDoseOptTemplate = IDD_DOSE_OPT_LIST;
    UINT m_nPressureTableTemplate = IDD_PRESS_TABLE_EDITOR;
    CZVRadioField* m_pCollectRadio = nullptr;
    CZVCheckField* m_pAbsolute = nullptr;
};

class CPTAnalysisCondEditor : public CGasAdsPressTableEditor, public CBaseUnitsNotify {
public:
    CPTAnalysisCondEditor(CWnd* pParent, UINT nTemplateId, CGasAdsAnalysisCond* pConditions);
    ~CPTAnalysisCondEditor() override;

    // ---- virtual operations, in slot order ------------------------------------
    void RespondToNotification(const SEventSourceKey& key, CBaseRequest& request) override;
    virtual void OpenPrepEditor();
    virtual void OpenFreespaceEditor();
    virtual void OpenEquilEditor();
    virtual void OpenPoAndTEditor();
    virtual void OpenBackfEditor();
    virtual void OpenOptionsEditor();

    void OnUnitChanged(CUnitsType type, short nUnit) override;
    int OnAbsoluteChanged(zEvent* pEvt);
    int OnButton(zEvent* pEvt);

    CAnlCondFormSupport& GetSupport() { return m_Support; }
    CGasAdsAnalysisCond* GetConditions() const { return m_pConditions; }

private:
    CGasAdsAnalysisCond* m_pConditions;
    CAnlCondFormSupport m_Support;
};

class CAnlCondNoviceSubEditor : public CSubEditor {
public:
    CAnlCondNoviceSubEditor(CZVBaseView* pView, CGasAdsAnalysisCond* pConditions, UINT nControlId);
    ~CAnlCondNoviceSubEditor() override;

    int OnFileChosen(zEvent* pEvt);
    CFileSelectComboField* GetCombo() const { return m_pCombo; }

private:
    CGasAdsAnalysisCond* m_pConditions;
    CFileSelectComboField* m_pCombo = nullptr;
};

// Reads the conditions from the file; on success every editor of the frame
// shows the conditions again (without going back to its snapshot) and the
// view is marked modified; on failure the file's error is posted (once:
// the file posts some itself). True on success.
bool ReplaceConditions(CGasAdsAnalysisCond& conditions, const CFileSpec& spec, CZVBaseView* pView);

// Lets the conditions open their editors and novice sub-editor; called once
// at start-up.
void InstallAnalysisCondEditors();
