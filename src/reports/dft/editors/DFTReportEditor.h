#pragma once
// CDFTReportEditor: the options page of a DFT report (forms 11160 and
// 11161): the kernel model's fields (110 and up), the smoothing fields (230,
// 235), the check list of sub-reports (120) with the button that opens the
// selected one's editor (121), and the report-pressures button (122). It is
// the change sink of its field groups: a new model makes every computed
// result stale, a new user smoothing weight only the user's slot.
#include "platform/Types.h"
#include "reports/dft/ModelIDChangeNotify.h"
#include "ui/Editor.h"

class CContainer;
class CDFTModelIDEdit;
class CDFTRegularizationEdit;
class CDFTReportType;
class CZVButtonField;
class CZVCheckListBoxField;
struct zEvent;

class CDFTReportEditor : public CZVIEditor, public CModelIDChangeNotify {
public:
    enum : UINT {
        IDC_MODEL_BASE = 110,
        IDC_SUB_REPORTS = 120,
        IDC_SUB_REPORT_EDIT = 121,
        IDC_PRESSURES = 122,
    };

    CDFTReportEditor(CContainer* pFrame, UINT nFormId, CDFTReportType& type);

    // The sample whose temperature and adsorptive filter the model list.
    void SetFilterSample(WORD nStatus, double dTemperature, const CStr& adsorptive);

    void ModelChanged() override;
    void UserValueChanged() override;

    int OnSubReportSelected(zEvent* pEvt);
    int OnSubReportChecked(zEvent* pEvt);
    int OnSubReportEdit(zEvent* pEvt);
    int OnReportPressures(zEvent* pEvt);

    CDFTReportType& GetType() const { return m_type; }
    CDFTModelIDEdit* GetModelFields() const { return m_pModel; }
    CDFTRegularizationEdit* GetSmoothingFields() const { return m_pSmoothing; }
    CZVCheckListBoxField* GetSubReportList() const { return m_pList; }

protected:
    // Whether the form holds the control.
    bool HasControl(UINT nId);
    void FillSubReports();

    CDFTReportType& m_type;
    CDFTModelIDEdit* m_pModel = nullptr;
    CDFTRegularizationEdit* m_pSmoothing = nullptr;
    CZVCheckListBoxField* m_pList = nullptr;
    CZVButtonField* m_pEdit = nullptr;
    bool m_bFilling = false;
};

// The page of the type's own form in the frame (a CContainer); false
// without a frame or without the form.
bool OpenDFTReportEditor(CDFTReportType& type, void* pParentWindow);
