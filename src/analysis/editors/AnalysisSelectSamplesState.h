#pragma once
// The sample selection: the first sub-state of every analysis wizard, its
// page and the page's sample-list editor.
//
// CAnalysisSelectSamplesState hands Start (button 1) on to the wizard after
// committing the page into the samples; in the PCP window each Start first
// moves the PCP counter of the current kind (0 to 9, then 0 again), whether
// or not the run then starts. It stores nothing of its own.
//
// CAnalysisSelectSamplesStateView is the page (templates 14025 analysis and
// krypton, 14027 quick start, 14030 blank tube, 14031 PCP). In the PCP
// window the operator does not choose files: choosing a PCP kind makes one
// new sample per port from the kind's template in "data/pcp", named after
// the port, the kind, the unit's serial number and the kind's counter
// ("1B5A12-3.smp"); names repeat every ten starts. Start is enabled only
// while no enabled field has an error and some port holds a sample.
//
// CGasSelectSamplesSubEditor adds to the list editor the Po (control 380,
// unit text 381, units 382) and the bath temperature (383, label 384, units
// 385) that apply to all ports, each only when the template has it.
// Showing the entries leaves the values of the last port that holds a
// sample in the two fields; committing writes them into every sample.
// When a port's sample window saves or closes, the port is shown again, and
// each of the two fields takes the sample's value only
//  - when the window changed it (the sample's value differs from what it
//    held when its window opened or when the page last showed it), or
//  - when the user has not typed in the field since it was last filled
//    from a sample.
// Otherwise the typed value stays until Start writes it into every sample.
// A sample chosen for a port (Browse..., a PCP kind) shows its values.
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/FormattedNumeric.h"
#include "core/Str.h"
#include "servicetest/editors/AnalysisSamplesSubEditor.h"
#include "ui/ZVFormView.h"
#include "ui/statemachine/WizzardState.h"

class CAnalysisWizardNormal;
class CGasAdsSample;
class CGasAnalysisSamplesData;
class CInstConfigHalden;
class CAnalysisSelectSamplesStateView;
class CNoviceSampleTubeEditor;
class CSampleTube;
class CZVButtonField;
class CZVRadioField;
class CZVTextEditField;
template <class T>
class CZVNumericEditField;

class CGasSelectSamplesSubEditor : public CAnalysisSamplesSubEditor {
public:
    enum : UINT {
        IDC_PO = 380,
        IDC_PO_UNIT_TEXT = 381,
        IDC_PO_UNITS = 382,
        IDC_BATH = 383,
        IDC_BATH_LABEL = 384,
        IDC_BATH_UNITS = 385,
    };

    CGasSelectSamplesSubEditor(CZVFormView* pHost, std::shared_ptr<CGasAnalysisSamplesData> pList, DPoPress& po,
                               DBathTemp& bath, bool bMassFields);
    ~CGasSelectSamplesSubEditor() override;

    // The entry as the list shows it, then the sample's Po and bath
    // temperature into the two fields (after a window's end, see above).
    void UpdateEntryDisplay(int i) override;
    // The two fields, then each sample's own fields and the two values.
    void CommitAll() override;
    // Each remembers what the port's sample holds as its window opens.
    int OnOpenButton(zEvent* pEvt) override;
    int OnNewButton(zEvent* pEvt) override;
    // The ports shown again as after a window's end.
    int OnEditorClosed(zEvent* pEvt) override;
    int OnEditorSavedAs(zEvent* pEvt) override;
    void OnSampleWritten(const CFileSpec& ownFile, const CFileSpec& writtenFile) override;

    bool HasPoField() const { return m_pPoField != nullptr; }
    bool HasBathField() const { return m_pBathField != nullptr; }

private:
    // The Po and bath temperature of a port's sample as the page last saw
    // them: shown, or as the port's window opened.
    struct SSeen {
        bool bKnown = false;
        double dPo = 0.0;
        double dBath = 0.0;
    };
    void Remember(int i, const CGasAdsSample* pSample);

    std::shared_ptr<CGasAnalysisSamplesData> m_pGasList;
    DPoPress& m_Po;
    DBathTemp& m_Bath;
    CZVNumericEditField<double>* m_pPoField = nullptr;
    CZVNumericEditField<double>* m_pBathField = nullptr;
    std::vector<SSeen> m_Seen;
    // What the two fields were last filled with from a sample (or held when
    // the page was made).
    double m_dPoFilled = 0.0;
    double m_dBathFilled = 0.0;
    // Set while a frame's notification shows its port again.
    bool m_bWindowEnd = false;
};

class CAnalysisSelectSamplesState : public CWizzardState {
public:
    static constexpr UINT IDS_FOLDER_MISSING = 5026;
    static constexpr UINT IDS_NOT_WRITABLE = 5027;
    static constexpr UINT IDS_TEMPLATE_MISSING = 13154;

    CAnalysisSelectSamplesState(CAnalysisWizardNormal* pWizard, std::shared_ptr<CGasAnalysisSamplesData> pList,
                                int nKind, std::shared_ptr<CInstConfigHalden> pConfig, UINT nTemplateId);
    ~CAnalysisSelectSamplesState() override;

    void OnButtonEvent1() override;
    void OnButtonEvent3() override;
    void OnEntry() override;
    void OnExit() override;
    CZVFrameInterface* CreateStateView(CWizzardView* pHost) override;

    // The template file of a PCP kind ("TMPL-NB.TPL" ... "TMPL-KR.TPL"; empty
    // for another kind) and its place in "data/pcp".
    static CStr GetPCPTemplateName(int nKind);
    static CFileSpec GetPCPTemplateSpec(int nKind);
    // The new PCP sample of the port for the kind, counter and serial (its
    // first four characters); empty, with 5026 or 5027 posted, when
    // "data/pcp" is missing or cannot be written.
    static CFileSpec MakePCPSampleSpec(int nPort, int nKind, int nCounter, const CStr& strSerial);
    // The same for the wizard's current kind and counter and the unit's
    // serial number.
    CFileSpec MakePCPSampleSpec(int nPort) const;

    CAnalysisWizardNormal* GetWizard() const { return m_pWizard; }
    const std::shared_ptr<CGasAnalysisSamplesData>& GetSampleList() const { return m_pList; }
    int GetKind() const { return m_nKind; }
    UINT GetTemplateId() const { return m_nTemplateId; }
    CAnalysisSelectSamplesStateView* GetPage() const;

private:
    friend class CAnalysisSelectSamplesStateView;

    CAnalysisWizardNormal* m_pWizard;
    std::shared_ptr<CGasAnalysisSamplesData> m_pList;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    int m_nKind;
    UINT m_nTemplateId;
    CAnalysisSelectSamplesStateView* m_pPage = nullptr;
    HWND m_hPage = nullptr;
};

class CAnalysisSelectSamplesStateView : public CZVFormView {
public:
    enum : UINT {
        IDC_PCP_FIRST = 100,
        IDC_PCP_LAST = 104,
        IDC_SERIAL_LABEL = 18,
        IDC_SERIAL = 19,
        IDC_VOLUME_LABEL = 20,
        IDC_VOLUME = 21,
        IDC_VOLUME_UNITS = 22,
        IDC_COMMENT = 1043,
        IDC_DESTINATIONS = 1460,
        IDC_FIRST_TUBE = 240,
    };
    static constexpr int kSerialLength = 8;
    static constexpr int kCommentLength = 51;
    // The report type whose settings the reference run of the service
    // mode fills, and the service mode's option key.
    static constexpr WORD kManuIsothermType = 111;
    static constexpr int kServiceModeKey = 6;

    CAnalysisSelectSamplesStateView(CWnd* pFrame, CAnalysisSelectSamplesState* pState);
    ~CAnalysisSelectSamplesStateView() override;

    // The PCP kind's samples made anew from its template; 1.
    int OnPCPKindChanged(zEvent* pEvt = nullptr);
    // Closes the entries' editor windows and saves the samples; false when
    // one refuses.
    bool CommitSubEditor();
    void CommitPCPValues();
    void UpdateStartButton();
    // The page's values into the samples (the form's commit).
    void CommitPage();
    // The quick start's tube pickers show again the tubes of their ports'
    // samples (a picker whose port took another sample is left alone).
    void ShowTubesAgain();

    void SetFieldError(CZVField* pField) override;
    void ClearFieldError(CZVField* pField) override;
    void UpdateAllFields() override;
    void OnDestroy() override;

    CGasSelectSamplesSubEditor* GetListEditor() const { return m_pListEditor; }
    CStr& CommentRef() { return m_strComment; }
    CZVRadioField* GetPCPField() const { return m_pPCPField; }
    // The state goes before its page.
    void DetachState() { m_pState = nullptr; }

private:
    CAnalysisSelectSamplesState* m_pState;
    std::shared_ptr<CGasAnalysisSamplesData> m_pList;
    // Owned by the page, as its fields are.
    CGasSelectSamplesSubEditor* m_pListEditor = nullptr;
    CZVTextEditField* m_pSerialField = nullptr;
    CZVNumericEditField<double>* m_pVolumeField = nullptr;
    CZVRadioField* m_pPCPField = nullptr;
    CZVTextEditField* m_pCommentField = nullptr;
    CZVButtonField* m_pDestinations = nullptr;
    // The quick start's tube editors (owned by the page) and the tube each
    // was made for.
    struct STubeEditor {
        int nPort;
        CSampleTube* pTube;
        CNoviceSampleTubeEditor* pEditor;
    };
    std::vector<STubeEditor> m_TubeEditors;
    CStr m_strComment;
    bool m_bBuilding = true;
};
