#pragma once
// The one-form editors of a sample (12117), the default sample (11926) and
// a method (12811): the first prompts and the mass, the summary of every
// parameter part (each part's own short group), a combo that takes the
// parameters from a method or the default sample, and buttons for the log
// and for replacing the parameters from another sample file.
//
// A change of the sample's analysis conditions made in another view
// reaches this form through a posted message, so the fields are refreshed
// once the change is complete, never in the middle of it.
//
// Also the editing entry points of the sample objects (installed with the
// library's other editors, InstallSampleEditors):
// Edit runs the part editors one after another, SimpleEdit opens the form.
//
// User-interface thread only.
#include "sample/SampleReports.h"
#include "sample/editors/SmpInfoEditors.h"

class CGasAdsMethod;
class CGasAdsDefaultSample;

enum : UINT {
    IDD_SIMPLE_SAMPLE = 12117,
    IDD_SIMPLE_DEFAULT = 11926,
    IDD_SIMPLE_METHOD = 12811,
};

class CGasAdsSimpleSampleEditor : private SSmpInfoEditedFile, public CZVIEditor, public ISummaryForm {
public:
    CGasAdsSimpleSampleEditor(UINT nFormId, CGasAdsSample* pSample, CWnd* pParent);
    ~CGasAdsSimpleSampleEditor() override;

    // Status changes are kept; a change of the conditions posts the refresh
    // message; the rest goes to the editor base.
    void RespondToNotification(const SEventSourceKey& key, CBaseRequest& request) override;

    int OnTemplateSelected(zEvent* pEvt);
    int OnShowLog(zEvent* pEvt);
    int OnUserAction(zEvent* pEvt);
    int OnReplace(zEvent* pEvt);
    // The parameter parts from the file; false, with the reason posted,
    // when the sample refused.
    bool ReplaceFrom(const CFileSpec& spec);
    void OnRefresh();

    // ISummaryForm: each part's short group on its control.
    bool HasControl(UINT nId) const override;
    void HideControl(UINT nId) override;
    void FillControl(UINT nId, CCoordSubset& part) override;

    CFileSelectComboField* GetTemplateCombo() const { return m_pTemplateCombo; }
    WORD GetStatusWord() const { return m_nStatus; }
    int GetRefreshCount() const { return m_nRefreshes; }
    // The registered message that refreshes the form.
    static UINT RefreshMessage();

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    CGasAdsSample* m_pSample;
    CSubEditor* m_pInfoGroup = nullptr;
    SEventSourceKey m_ConditionsKey;
    CFileSelectComboField* m_pTemplateCombo = nullptr;
    WORD m_nStatus = 0;
    int m_nRefreshes = 0;
};

class CGasAdsSimpleDefSampleEditor : public CGasAdsSimpleSampleEditor {
public:
    CGasAdsSimpleDefSampleEditor(UINT nFormId, CGasAdsDefaultSample* pSample, CWnd* pParent);
    ~CGasAdsSimpleDefSampleEditor() override;

private:
    CGasAdsDefaultSample* m_pDefaultSample;
};

class CGasAdsSimpleMethodEditor : public CGasAdsSimpleSampleEditor {
public:
    CGasAdsSimpleMethodEditor(UINT nFormId, CGasAdsMethod* pMethod, CWnd* pParent);
    ~CGasAdsSimpleMethodEditor() override;
};
