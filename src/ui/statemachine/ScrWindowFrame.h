#pragma once
// CScrWindowFrame: the frame of the script-run window: three steps (choose
// the script, run it, its results; only the first rebuilds its view), the
// header and the hosts of the steps from the service-test side, and the
// script-progress view at the bottom. At least 600 x 400, and that size when
// it first opens, widened where the first step's page needs more to show its
// buttons whole. Its reset returns to the first step.
#include "ui/statemachine/WizardFrameBase.h"

class CWizzardButtonView;
class CZVFrameInterface;

// What the script-run frame needs of the service-test side (the controller
// with its wizard, the script channel and the run data).
class CScrWindowSource {
public:
    virtual ~CScrWindowSource();
    // The wizard's button row in the frame.
    virtual CWizzardButtonView* CreateButtonView(CWizardFrameBase* pFrame) = 0;
    // The run header in the frame.
    virtual CWizardHeaderViewBase* CreateHeader(CWizardFrameBase* pFrame) = 0;
    // The host of step 0, 1 or 2.
    virtual CWizzardView* GetStepView(int nStepId) = 0;
    // The script-progress view, made in the rectangle; none for no view.
    virtual CZVFrameInterface* CreateProgressView(CWizardFrameBase* pFrame, const CRect& rect) = 0;
};

class CScrWindowFrame : public CWizardFrameBase {
public:
    static constexpr UINT IDS_STEP_SELECT = 4511;
    static constexpr UINT IDS_STEP_RUN = 4512;
    static constexpr UINT IDS_STEP_RESULTS = 4513;
    static constexpr int kMinWidth = 600;
    static constexpr int kMinHeight = 400;
    // The client height a window first opens with: the run page's two
    // report panes each tall enough for a graph with its axis captions.
    static constexpr int kInitialHeight = 620;

    CScrWindowFrame(CInstrumentControllerBase* pController, CScrWindowSource* pSource);
    // Opens the window and builds its parts; false when no window could be
    // made (the frame is not deleted then).
    bool Open();

    CWizardHeaderViewBase* CreateHeader() override;
    CWizzardView* GetStepView(int nStepId) override;
    int GetInitialHeight() override { return kInitialHeight; }
    // The minimum width (a wider first page widens the window as it opens).
    int GetInitialWidth() override { return kMinWidth; }
    void ResetStep() override { SetCurrentStep(0); }

private:
    CScrWindowSource* m_pSource;
};
