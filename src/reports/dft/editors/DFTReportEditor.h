#pragma once
// CDFTReportEditor: the options page of a DFT report (forms 11160, 11161 and
// the dual model's 12167): the kernel model's fields (110 and up), the
// smoothing fields (230, 235), the check list of sub-reports (120) with the
// button that opens the selected one's editor (121; a double-click on the
// list does the same): a graph's options page, in a child frame of the
// page's frame (DFTResultGraphEditor.h), and the
// report-pressures button (122). The dual-model page adds the second
// sample (its prompt in 129, chosen by 125, cleared by 126, opened in a
// window of its own by 128; the own sample's prompt in 123) and the second
// model's fields (140 and up), which are enabled only while a second sample
// is open. The page is the change sink of its field groups: a new model or
// second sample makes every computed result stale, a new user smoothing
// weight only the user's slot. The settings are kept as they were when the
// page opened, so that a cancelled page restores them.
#include <memory>

#include "core/FileSpec.h"
#include "platform/Types.h"
#include "reports/dft/ModelIDChangeNotify.h"
#include "ui/Editor.h"

class CContainer;
class CDFTModelIDEdit;
class CDFTRegularizationEdit;
class CDFTReportType;
class CWnd;
class CZVButtonField;
class CZVCheckListBoxField;
class IReportSample;
struct zEvent;

class CDFTReportEditor : public CZVIEditor, public CModelIDChangeNotify {
public:
    enum : UINT {
        IDD_DUAL_OPTIONS = 12167,
        IDC_MODEL_BASE = 110,
        IDC_SUB_REPORTS = 120,
        IDC_SUB_REPORT_EDIT = 121,
        IDC_PRESSURES = 122,
        IDC_FIRST_PROMPT = 123,
        IDC_CHOOSE_SECOND = 125,
        IDC_CLEAR_SECOND = 126,
        IDC_OPEN_SECOND = 128,
        IDC_SECOND_PROMPT = 129,
        IDC_SECOND_MODEL_BASE = 140,
    };
    // Shown in 129 while no second sample is open.
    static constexpr UINT IDS_NO_SECOND_SAMPLE = 9329;
    static constexpr UINT IDS_CHOOSE_SECOND_TITLE = 3853;

    // The second sample's file chooser: true and the chosen file, or false
    // when the user cancelled.
    using SampleChooser = bool (*)(CWnd* pParent, CFileSpec& chosen);

    CDFTReportEditor(CContainer* pFrame, UINT nFormId, CDFTReportType& type);
    ~CDFTReportEditor() override;

    // The sample whose temperature and adsorptive filter the model list.
    void SetFilterSample(WORD nStatus, double dTemperature, const CStr& adsorptive);

    void ModelChanged() override;
    void UserValueChanged() override;

    int OnSubReportSelected(zEvent* pEvt);
    int OnSubReportChecked(zEvent* pEvt);
    int OnSubReportEdit(zEvent* pEvt);
    // A confirmed report-pressures dialog changed the range: the page is
    // modified and every result is stale.
    virtual int OnReportPressures(zEvent* pEvt);
    int OnChooseSecondSample(zEvent* pEvt);
    int OnClearSecondSample(zEvent* pEvt);
    int OnOpenSecondSample(zEvent* pEvt);

    // The second sample becomes the path: it is opened (a regular file
    // only), the second model's list is filtered by it, 129 shows its
    // prompt, the second-sample controls follow, and the page is marked
    // modified and tells itself the model changed.
    void SetSecondSample(const CStr& path);
    // The second model's choices and list, 126 and 128 and the labels 143
    // and 145 are enabled only while a second sample is open.
    void EnableSecondSampleControls();

    CDFTReportType& GetType() const { return m_type; }
    CDFTModelIDEdit* GetModelFields() const { return m_pModel; }
    CDFTModelIDEdit* GetSecondModelFields() const { return m_pSecondModel; }
    CDFTRegularizationEdit* GetSmoothingFields() const { return m_pSmoothing; }
    CZVCheckListBoxField* GetSubReportList() const { return m_pList; }
    IReportSample* GetOpenSecondSample() const { return m_pSecondSample.get(); }
    bool IsDualForm() const { return m_bDualForm; }

    // Tests put their own chooser in place of the program's (null restores
    // it).
    static void SetSampleChooser(SampleChooser chooser);

protected:
    // Whether the form holds the control.
    bool HasControl(UINT nId);
    void FillSubReports();
    // Whether the settings may be changed now (not read-only, not a
    // restricted user).
    bool AcceptsChanges() const;
    void SetControlText(UINT nId, const CStr& text);

    CDFTReportType& m_type;
    CDFTModelIDEdit* m_pModel = nullptr;
    CDFTModelIDEdit* m_pSecondModel = nullptr;
    CDFTRegularizationEdit* m_pSmoothing = nullptr;
    CZVCheckListBoxField* m_pList = nullptr;
    CZVButtonField* m_pEdit = nullptr;
    std::unique_ptr<IReportSample> m_pSecondSample;
    bool m_bDualForm = false;
    bool m_bFilling = false;
};

// The filter values of a sample for a model list: its status (0 for a
// sample of no known class), its analysis temperature and the name of its
// adsorptive.
struct SDFTSampleFilter {
    WORD nStatus = 0;
    double dTemperature = 0.0;
    CStr strAdsorptive;
};
SDFTSampleFilter DFTSampleFilter(IReportSample& sample);

// The page of the type's own form in the frame (a CContainer); false
// without a frame or without the form.
bool OpenDFTReportEditor(CDFTReportType& type, void* pParentWindow);
