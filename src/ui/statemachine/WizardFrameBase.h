#pragma once
// CWizardFrameBase: an instrument frame that runs a numbered list of steps,
// with a header across its top that shows them (label and step combo) and
// one state-view host per step. Only SetCurrentStep switches steps: the host
// of the current step is the frame's state-view host; a step whose rebuild
// flag is 0 keeps its state view across refreshes while it is current, and
// a step left behind gets flag 1 again, so that its view is rebuilt when it
// is shown next. Steps must be added before the header is made: the header
// fills its combo once.
//
// CWizardHeaderViewBase: that header.
#include <vector>

#include "ui/ZVView.h"
#include "ui/statemachine/InstrumentSystemFrame.h"

class CWizardHeaderViewBase;
class CZVComboBoxField;
class CZVStaticField;

class CWizardFrameBase : public CInstrumentSystemFrame {
public:
    struct SStep {
        std::int32_t nId = 0;
        CStr strTitle;
        BYTE bRebuild = 1;
    };

    explicit CWizardFrameBase(CInstrumentControllerBase* pController);
    ~CWizardFrameBase() override;

    // Creates the header view (and installs it as the frame's header).
    virtual CWizardHeaderViewBase* CreateHeader() = 0;
    // The state-view host of a step; none here.
    virtual CWizzardView* GetStepView(int nStepId);
    int GetInitialHeight() override { return 0; }
    int GetInitialWidth() override { return 0; }

    // Appends a step (an id already present is not looked for).
    void AddStep(const CStr& strTitle, int nId, BYTE bRebuild);
    void SetCurrentStep(int nId);
    int GetCurrentStep() const { return m_nCurrentStep; }
    int GetStepCount() const { return static_cast<int>(m_Steps.size()); }
    // Position 0's title, and -1, for a position outside the list.
    CStr GetStepTitle(int nPosition) const;
    int GetStepId(int nPosition) const;
    CWizardHeaderViewBase* GetHeader() const;

protected:
    std::int32_t m_nCurrentStep = 0;
    std::vector<SStep> m_Steps;
};

class CWizardHeaderViewBase : public CZVView {
public:
    static constexpr UINT IDC_STEP_COMBO = 1441;
    static constexpr UINT IDC_STEP_LABEL = 1440;
    static constexpr UINT IDS_STEP_LABEL = 4364;

    // Builds the label and the step combo from the frame's steps and enters
    // the header at position 0 of the frame's views.
    explicit CWizardHeaderViewBase(CWizardFrameBase* pFrame);
    ~CWizardHeaderViewBase() override;

    // Shows the step in the combo (no event); nothing without such a row.
    void SelectStep(int nId);
    // The combo's selection: switches the frame to a step other than the
    // last one chosen.
    int OnStepSelected(zEvent* pEvent);

    CZVComboBoxField* GetStepCombo() const { return m_pCombo; }
    int GetSelectedStep() const { return m_nSelectedStep; }
    CWizardFrameBase* GetFrame() const { return m_pFrame; }

protected:
    CWizardFrameBase* m_pFrame;
    CZVComboBoxField* m_pCombo = nullptr;
    std::int32_t m_nSelectedStep = 0;
    std::int32_t m_nLastStep = 0;
};
