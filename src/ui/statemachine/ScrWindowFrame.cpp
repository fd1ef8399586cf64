/*
 * Builds the script-run window from three fixed steps and the parts its source supplies. The
 * constructor adds the steps, because the header reads them once when Open creates it. Open must
 * make the header before it selects step 0, since SetCurrentStep shows no view without one.
 * Without a source the window opens bare.
 */
#include "ui/statemachine/ScrWindowFrame.h"

#include "ui/statemachine/WizzardButtonView.h"
#include "ui/statemachine/WizzardView.h"

CScrWindowSource::~CScrWindowSource() = default;

CScrWindowFrame::CScrWindowFrame(CInstrumentControllerBase* pController, CScrWindowSource* pSource)
    : CWizardFrameBase(pController), m_pSource(pSource)
{
    AddStep(CStr(IDS_STEP_SELECT), 0, 1);
    AddStep(CStr(IDS_STEP_RUN), 1, 0);
    AddStep(CStr(IDS_STEP_RESULTS), 2, 0);
}

bool CScrWindowFrame::Open()
{
    if (!CreateChild(CRect(0, 0, 0, 0)))
        return false;
    if (m_pSource)
        m_pButtonView = m_pSource->CreateButtonView(this);
    CreateHeader();
    SetCurrentStep(0);
    SetMinTrackSize(CRect(0, 0, kMinWidth, kMinHeight));
    if (m_pSource) {
        CRect client;
        GetClientRect(&client);
        SetBottomView(m_pSource->CreateProgressView(this, client));
    }
    return true;
}

CWizardHeaderViewBase* CScrWindowFrame::CreateHeader()
{
    return m_pSource ? m_pSource->CreateHeader(this) : nullptr;
}

CWizzardView* CScrWindowFrame::GetStepView(int nStepId)
{
    // The valid range matches the ids given to AddStep in the constructor.
    if (nStepId < 0 || nStepId > 2 || !m_pSource)
        return nullptr;
    return m_pSource->GetStepView(nStepId);
}
