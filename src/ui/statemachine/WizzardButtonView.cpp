/*
 * Builds a row of four push buttons and keeps it in step with the handler, which owns the flags
 * and captions. The handler stores a change first and then calls the matching Update method, which
 * reads the value back from it, so the row keeps no flags of its own. Clicks travel the other way,
 * as a button number passed to OnButtonEvent. Either side may be destroyed first and then clears
 * the other's pointer, which is why m_pHandler is tested before use.
 */
#include "ui/statemachine/WizzardButtonView.h"

#include "platform/ui/Gdi.h"
#include "ui/DialogFont.h"
#include "ui/ZVButtonField.h"
#include "ui/ZVViewFrame.h"
#include "ui/statemachine/WizzardState.h"

namespace {
// The order in which the default (focused) button is chosen.
constexpr int kDefaultOrder[4] = {1, 0, 2, 3};
} // namespace

CWizzardButtonView::CWizzardButtonView(CZVViewFrame* pFrame, CWizzardHandler* pHandler)
    : CZVView(pFrame, CRect(0, 0, 0, 0), 0), m_pFrame(pFrame), m_pHandler(pHandler)
{
    if (pFrame)
        pFrame->AddView(this, 2);
    CSize extent;
    {
        CClientDC dc(pFrame);
        CFont* pOld = dc.SelectObject(GetDialogFont());
        // The dialog font must be selected before measuring, or the extent would belong to the
        // DC's default font.
        extent = dc.GetTextExtent(u"HHHHHHHH");
        dc.SelectObject(pOld);
    }
    const CRect buttonRect(0, 0, extent.cx + 8, extent.cy + 8);
    for (int i = 0; i < 4; ++i) {
        SZVFieldCreate create;
        create.pView = this;
        create.rect = buttonRect;
        create.strText = pHandler ? pHandler->GetButtonText(i) : CStr();
        // Button i gets id 500 + i, and OnButtonClicked subtracts 500 again, so the four ids must
        // stay consecutive.
        create.nID = kFirstButtonId + static_cast<UINT>(i);
        auto* pButton = new CZVButtonField(create);
        m_Buttons[i] = pButton;
        AddLayoutField(pButton, i < 2 ? LAYOUT_LEFT : LAYOUT_RIGHT);
        pButton->AddHandler<EVT_CLICK>(this, &CWizzardButtonView::OnButtonClicked);
    }
    AttachFields();
    CreateTabField();
    for (int i = 0; i < 4; ++i)
        UpdateVisible(i);
    CheckControlSizes();
}

CWizzardButtonView::~CWizzardButtonView()
{
    if (m_pHandler)
        m_pHandler->DetachButtonView();
    m_pHandler = nullptr;
    if (m_pFrame)
        m_pFrame->RemoveView(this);
}

CZVButtonField* CWizzardButtonView::GetButton(int nButton) const
{
    return nButton >= 0 && nButton < 4 ? m_Buttons[nButton] : nullptr;
}

bool CWizzardButtonView::CanTakeFocus()
{
    for (int i = 0; i < 4; ++i)
        if (GetUsableButton(i))
            return true;
    return false;
}

void CWizzardButtonView::UpdateVisible(int nButton)
{
    CZVButtonField* pButton = GetButton(nButton);
    if (!pButton)
        return;
    pButton->Show(m_pHandler != nullptr && m_pHandler->IsButtonVisible(nButton) != 0);
    UpdateEnabled(nButton);
}

void CWizzardButtonView::UpdateEnabled(int nButton)
{
    CZVButtonField* pButton = GetButton(nButton);
    if (!pButton)
        return;
    // The enabled flag alone is not enough: a hidden button whose flag is 1 is still disabled
    // here.
    if (m_pHandler && m_pHandler->IsButtonVisible(nButton) && m_pHandler->GetButtonEnabledFlag(nButton)) {
        pButton->Enable(true);
        return;
    }
    // The active field is released before Disable, so that the keyboard focus is not left on a
    // button that no longer accepts it.
    if (pButton->HasFocus() || GetActiveField() == pButton)
        SetActiveField(nullptr);
    pButton->Disable();
}

void CWizzardButtonView::UpdateCaption(int nButton)
{
    CZVButtonField* pButton = GetButton(nButton);
    if (!pButton || !m_pHandler)
        return;
    pButton->SetText(m_pHandler->GetButtonText(nButton));
    CheckControlSizes();
}

void CWizzardButtonView::ChooseDefaultButton()
{
    // With button 1 hidden and buttons 0 and 2 usable, button 0 is chosen. When none is usable,
    // the active field stays as it was.
    for (int nButton : kDefaultOrder)
        if (CZVButtonField* pButton = GetUsableButton(nButton)) {
            SetActiveField(pButton);
            return;
        }
}

CZVButtonField* CWizzardButtonView::GetUsableButton(int nButton)
{
    if (!m_pHandler || nButton < 0 || nButton > 3 || !m_pHandler->IsButtonEnabled(nButton))
        return nullptr;
    return m_Buttons[nButton];
}

int CWizzardButtonView::OnButtonClicked(zEvent* pEvent)
{
    const int nButton = static_cast<int>(pEvent->id) - static_cast<int>(kFirstButtonId);
    if (nButton >= 0 && nButton <= 3 && m_pHandler)
        m_pHandler->OnButtonEvent(nButton);
    return 1;
}
