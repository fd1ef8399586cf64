/*
 * Keeps a frame's step list, its visible state view and the header's combo in agreement. A switch
 * can start in code, through SetCurrentStep, which makes the combo follow by SelectStep, or with
 * the user, through OnStepSelected, which calls SetCurrentStep in turn. The header's m_nLastStep
 * ends that circle: choosing the step already shown does nothing.
 */
#include "ui/statemachine/WizardFrameBase.h"

#include <algorithm>

#include "platform/ui/Gdi.h"
#include "ui/DialogFonts.h"
#include "ui/ZVComboBoxField.h"
#include "ui/ZVStaticField.h"
#include "ui/statemachine/WizzardView.h"

// ---- CWizardFrameBase ------------------------------------------------------

CWizardFrameBase::CWizardFrameBase(CInstrumentControllerBase* pController) : CInstrumentSystemFrame(pController) {}

CWizardFrameBase::~CWizardFrameBase() = default;

CWizzardView* CWizardFrameBase::GetStepView(int)
{
    return nullptr;
}

void CWizardFrameBase::AddStep(const CStr& strTitle, int nId, BYTE bRebuild)
{
    m_Steps.push_back({nId, strTitle, bRebuild});
}

CStr CWizardFrameBase::GetStepTitle(int nPosition) const
{
    if (nPosition >= 0 && nPosition < GetStepCount())
        return m_Steps[static_cast<size_t>(nPosition)].strTitle;
    // The check for an empty list is needed because front() on an empty vector is undefined.
    return m_Steps.empty() ? CStr() : m_Steps.front().strTitle;
}

int CWizardFrameBase::GetStepId(int nPosition) const
{
    if (nPosition >= 0 && nPosition < GetStepCount())
        return m_Steps[static_cast<size_t>(nPosition)].nId;
    return -1;
}

CWizardHeaderViewBase* CWizardFrameBase::GetHeader() const
{
    return dynamic_cast<CWizardHeaderViewBase*>(m_pHeaderView);
}

// The id is recorded even when there is no header, but then no view is switched. An id that is not
// in the list counts as a step with rebuild flag 1.
void CWizardFrameBase::SetCurrentStep(int nId)
{
    BYTE bRebuild = 1;
    const auto it = std::find_if(m_Steps.begin(), m_Steps.end(), [nId](const SStep& step) { return step.nId == nId; });
    if (it != m_Steps.end())
        bRebuild = it->bRebuild;
    m_nCurrentStep = nId;
    CWizardHeaderViewBase* pHeader = GetHeader();
    if (!pHeader)
        return;
    CWizzardView* pOld = m_pWizardView;
    // Done before the new host gets its flag: if both steps share one host, the new step's flag is
    // the one that stays. Going from a step to one with flag 0 leaves the old host at 1 and the
    // new one at 0.
    if (pOld)
        pOld->m_bRebuild = 1;
    pHeader->SelectStep(nId);
    m_pWizardView = GetStepView(nId);
    if (m_pWizardView)
        m_pWizardView->m_bRebuild = bRebuild;
    // Only the current step's view is seen; it fills the state area.
    if (pOld && pOld != m_pWizardView)
        if (CWnd* pWnd = pOld->GetStateWindow(); pWnd && ::IsWindow(pWnd->GetSafeHwnd()))
            pWnd->ShowWindow(SW_HIDE);
    if (m_pWizardView)
        if (CWnd* pWnd = m_pWizardView->GetStateWindow(); pWnd && ::IsWindow(pWnd->GetSafeHwnd())) {
            m_pWizardView->MoveStateView(m_rectStateArea, TRUE);
            pWnd->ShowWindow(SW_SHOW);
        }
}

// ---- CWizardHeaderViewBase -------------------------------------------------

namespace {
// A free function, because the base class needs the rectangle before m_pFrame is set. A text
// height of 16 gives 48; the frame's next layout sets its own header height.
CRect HeaderRect(CWizardFrameBase* pFrame)
{
    return CRect(0, 0, pFrame ? pFrame->GetStateArea().right : 0, 3 * GetHeavyDialogFontMetrics().tmHeight);
}
} // namespace

CWizardHeaderViewBase::CWizardHeaderViewBase(CWizardFrameBase* pFrame)
    : CZVView(pFrame, HeaderRect(pFrame), 0), m_pFrame(pFrame)
{
    if (pFrame)
        pFrame->AddView(this, 0);
    CSize label;
    CSize widest;
    const CStr strLabel(IDS_STEP_LABEL);
    {
        // The texts are measured first, since the sizes of both fields depend on them; the block
        // ends the device context before the fields are made.
        CClientDC dc(pFrame);
        CFont* pOld = dc.SelectObject(GetDialogFont());
        label = dc.GetTextExtent(strLabel.ToU16String());
        for (int i = 0; pFrame && i < pFrame->GetStepCount(); ++i) {
            const CSize extent = dc.GetTextExtent(pFrame->GetStepTitle(i).ToU16String());
            if (extent.cx > widest.cx)
                widest = extent;
        }
        dc.SelectObject(pOld);
    }
    auto* pLabel = new CZVStaticField(this, CRect(0, 0, label.cx + 8, label.cy + 8), 0x50000001, IDC_STEP_LABEL);
    pLabel->SetText(strLabel);
    AddLayoutField(pLabel, LAYOUT_LEFT);
    const int nSteps = pFrame ? pFrame->GetStepCount() : 0;
    // One and a half times the widest title, and two text heights per step: a widest title of 80 x
    // 16 and three steps give 120 x 96. The max keeps a height when there are no steps.
    const CRect comboRect(0, 0, widest.cx * 3 / 2, 2 * widest.cy * std::max(nSteps, 1));
    m_pCombo = new CZVComboBoxField(this, comboRect, CZVComboBoxField::kDefaultStyle, IDC_STEP_COMBO);
    m_pCombo->AddHandler<EVT_SELCHANGE>(this, &CWizardHeaderViewBase::OnStepSelected, IDC_STEP_COMBO);
    // Each row carries its step id as item data, so selection goes by id and the ids need not
    // match the row numbers.
    for (int i = 0; i < nSteps; ++i)
        m_pCombo->AddItem(pFrame->GetStepTitle(i), pFrame->GetStepId(i), false);
    AddLayoutField(m_pCombo, LAYOUT_LEFT);
    AttachFields();
    SetActiveField(m_pCombo);
    if (pFrame)
        pFrame->SetHeaderView(this);
}

// The frame's pointer is cleared only if it still names this header, so a header installed since
// then stays in place.
CWizardHeaderViewBase::~CWizardHeaderViewBase()
{
    if (m_pFrame && m_pFrame->GetHeaderView() == this)
        m_pFrame->SetHeaderView(nullptr);
}

void CWizardHeaderViewBase::SelectStep(int nId)
{
    if (!m_pCombo)
        return;
    for (int i = 0; i < m_pCombo->GetItemCount(); ++i)
        if (m_pCombo->GetItemData(i) == nId) {
            m_pCombo->SetSelection(i, true);
            m_nSelectedStep = nId;
            // The step shown is the one the user leaves by choosing another.
            m_nLastStep = nId;
            return;
        }
}

// m_nLastStep is set before the frame is called, and SelectStep sets it to the same id again
// during the switch. With no row selected, m_nSelectedStep becomes -1 and the frame keeps its
// step.
int CWizardHeaderViewBase::OnStepSelected(zEvent*)
{
    const int nRow = m_pCombo ? m_pCombo->GetSelection() : -1;
    const int nId = nRow >= 0 ? static_cast<int>(m_pCombo->GetItemData(nRow)) : -1;
    m_nSelectedStep = nId;
    if (nId != -1 && nId != m_nLastStep) {
        m_nLastStep = nId;
        if (m_pFrame)
            m_pFrame->SetCurrentStep(nId);
    }
    return 1;
}
