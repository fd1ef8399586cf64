/*
 * Disables itself on attach when there are no conditions to edit, and a click opens the condition
 * editor before the base handles the click.
 */
#include "scripts/editors/ScrShowIfButton.h"

#include "scripts/ScrShowIf.h"

CScrShowIfButton::CScrShowIfButton(CScrShowIfBase* pShowIf, CWnd* pDialog)
    : CZVButtonField(kControlId), m_pShowIf(pShowIf), m_pDialog(pDialog)
{
}

CScrShowIfButton::~CScrShowIfButton() = default;

bool CScrShowIfButton::Attach(CZVBaseView* pView)
{
    const bool attached = CZVButtonField::Attach(pView);
    // Enable must follow the base Attach and is skipped if that failed.
    if (attached && (m_pShowIf == nullptr || !m_pShowIf->HasConditions()))
        Enable(false);
    return attached;
}

void CScrShowIfButton::OnClicked()
{
    if (m_pShowIf != nullptr)
        m_pShowIf->EditConditions(m_pDialog);
    CZVButtonField::OnClicked();
}
