/*
 * Holds the state shared by the kinds of field: text, shown and enabled state, modified flag and
 * error code. That state is remembered while there is no window; once GetWindow returns one, the
 * window's own state is what the queries report. Activate makes the field the view's active one,
 * and CheckValue later validates a modified value, commits it or records its error, and gives up
 * the active place. The view is told when an error begins or ends, and messages are shown only for
 * the active field.
 */
#include "ui/ZVField.h"

#include "platform/ui/Gdi.h"
#include "ui/ZVBaseView.h"

CZVField::CZVField(UINT nID) : m_nID(nID), m_pView(nullptr) {}

CZVField::CZVField(CZVBaseView* pView, UINT nID) : m_nID(nID), m_pView(pView) {}

CZVField::~CZVField() = default;

bool CZVField::Attach(CZVBaseView* pView)
{
    // Null means the view stored earlier, which must already have a window.
    if (!pView)
        return m_pView && m_pView->GetViewWindow();
    // Tested before the pointer is stored, so a failed call leaves the former view in place.
    if (!pView->GetViewWindow())
        return false;
    m_pView = pView;
    return true;
}

void CZVField::SetText(const CStr& strText)
{
    // GetText reads the window first, so this compares with what is on screen; equal text causes
    // no window update and no size check.
    if (GetText().ToU16String() == strText.ToU16String())
        return;
    m_strWindowText = strText;
    if (CWnd* pWnd = GetWindow()) {
        pWnd->SetWindowText(strText.ToU16String());
        if (m_pView)
            m_pView->CheckControlSize(GetControl());
    }
}

CStr CZVField::GetText()
{
    // Refreshes the remembered copy, which is the answer when no window exists.
    if (CWnd* pWnd = GetWindow())
        m_strWindowText = CStr(pWnd->GetWindowText());
    return m_strWindowText;
}

bool CZVField::IsVisibleAndEnabled()
{
    CWnd* pWnd = GetWindow();
    return pWnd && pWnd->IsWindowVisible() && pWnd->IsWindowEnabled();
}

std::vector<CWnd*> CZVField::GetWindows()
{
    return {GetWindow()};
}

void CZVField::Enable(bool bEnable)
{
    // The request is remembered even without a window, so that ReapplyState can carry it out
    // later.
    m_nEnabled = bEnable ? STATE_ENABLED : STATE_DISABLED;
    if (CWnd* pWnd = GetWindow())
        pWnd->EnableWindow(bEnable ? TRUE : FALSE);
}

void CZVField::Disable()
{
    Enable(false);
}

void CZVField::SetAutoCommit(bool bAutoCommit)
{
    m_bAutoCommit = bAutoCommit;
}

void CZVField::Show(bool bShow)
{
    m_nShown = bShow ? STATE_SHOWN : STATE_HIDDEN;
    if (CWnd* pWnd = GetWindow())
        pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CZVField::Hide()
{
    Show(false);
}

bool CZVField::IsEnabled()
{
    if (CWnd* pWnd = GetWindow())
        return pWnd->IsWindowEnabled() != FALSE;
    // Without a window, a state that was never asked for counts as not enabled.
    return m_nEnabled == STATE_ENABLED;
}

bool CZVField::IsVisible()
{
    if (CWnd* pWnd = GetWindow())
        return pWnd->IsWindowVisible() != FALSE;
    return m_nShown == STATE_SHOWN;
}

bool CZVField::HasFocus()
{
    CWnd* pWnd = GetWindow();
    if (!pWnd)
        return false;
    CWnd* pFocus = CWnd::GetFocus();
    // Handles are compared, so two different CWnd objects for the same window still match.
    return pFocus && pFocus->GetSafeHwnd() == pWnd->GetSafeHwnd();
}

void CZVField::SetFocus()
{
    CWnd* pWnd = GetWindow();
    if (!pWnd || HasFocus())
        return;
    pWnd->SetFocus();
}

bool CZVField::IsModified()
{
    return m_bModified;
}

void CZVField::SetModified(bool bModified)
{
    m_bModified = bModified;
}

bool CZVField::Commit()
{
    // On this early return the modified flag stays set, so the value still counts as uncommitted.
    if (!m_bAutoCommit || !m_pView)
        return false;
    // A field whose events are muted (while the view shows its initial
    // values) commits without marking the view modified.
    if (CEventServer::IsEnabled())
        m_pView->SetModified(true);
    SetModified(false);
    return true;
}

int CZVField::Validate()
{
    return FIELD_VALID;
}

void CZVField::UpdateFromValue() {}

bool CZVField::HasError()
{
    return m_nErrorCode != FIELD_VALID;
}

void CZVField::SetError(bool bValid, int nCode, bool bShow)
{
    if (bValid) {
        if (!HasError())
            return;
        // The code is reset before the view is told, so HasError is already false if the view
        // asks.
        m_nErrorCode = FIELD_VALID;
        if (m_pView)
            m_pView->ClearFieldError(this);
        if (bShow) {
            SetErrorText(FIELD_VALID);
            ShowError();
        }
        return;
    }
    // The first error stays: with FIELD_EMPTY set, a call with FIELD_OUT_OF_RANGE changes nothing.
    // A caller that wants another code while an error lasts has to set m_nErrorCode itself.
    if (HasError())
        return;
    m_nErrorCode = nCode;
    if (bShow) {
        SetErrorText(nCode);
        ShowError();
    }
    if (m_pView)
        m_pView->SetFieldError(this);
}

void CZVField::Activate()
{
    if (!m_pView)
        return;
    // This has to come before ShowError, which stays silent for a field that is not the active
    // one.
    m_pView->SetActiveField(this);
    ShowError();
}

void CZVField::CheckValue(CWnd* /*pFocusWnd*/)
{
    if (!m_pView)
        return;
    if (IsModified()) {
        const bool bHadError = HasError();
        const int nCode = Validate();
        // Written directly because SetError would keep an older code. The view hears only of a
        // change between valid and invalid, not of one error replacing another.
        m_nErrorCode = nCode;
        SetErrorText(nCode);
        if (nCode == FIELD_VALID) {
            Commit();
            if (bHadError && m_pView)
                m_pView->ClearFieldError(this);
        } else if (!bHadError && m_pView) {
            m_pView->SetFieldError(this);
        }
    }
    // The active place is given up only if this field still holds it; another field may have taken
    // it meanwhile.
    if (m_pView && m_pView->GetActiveField() == this)
        m_pView->SetActiveField(nullptr);
}

UINT CZVField::GetErrorStringId(int nCode)
{
    switch (nCode) {
    case FIELD_EMPTY: return IDS_FIELD_EMPTY;
    case FIELD_OUT_OF_RANGE: return IDS_FIELD_OUT_OF_RANGE;
    case FIELD_ERROR_3: return IDS_FIELD_ERROR_3;
    case FIELD_BAD_CHARS: return IDS_FIELD_BAD_CHARS;
    case FIELD_MINMAX: return IDS_FIELD_MINMAX;
    case FIELD_ERROR_7: return IDS_FIELD_ERROR_7;
    case FIELD_NO_FOLDER: return IDS_FIELD_NO_FOLDER;
    default: return IDS_FIELD_ERROR;
    }
}

void CZVField::SetErrorText(int nCode)
{
    if (nCode == FIELD_VALID) {
        // With the text empty, the next ShowError passes an empty message to the view in place of
        // the old error.
        m_strErrorText.Empty();
        return;
    }
    m_strErrorText.LoadResString(GetErrorStringId(nCode));
}

void CZVField::ShowError()
{
    if (!m_pView || !IsVisibleAndEnabled() || m_pView->GetActiveField() != this)
        return;
    m_pView->ShowMessage(m_strErrorText);
}

void CZVField::MarkViewModified()
{
    if (m_pView)
        m_pView->SetModified(true);
}

void CZVField::ReapplyState()
{
    // Meant for the moment a window is first bound to the field. A state nobody asked for is left
    // as the window has it.
    if (m_nShown != STATE_NOT_ASKED)
        Show(m_nShown == STATE_SHOWN);
    if (m_nEnabled == STATE_ENABLED)
        Enable(true);
    else if (m_nEnabled == STATE_DISABLED)
        Disable();
}

void CZVField::Invalidate(bool bErase)
{
    if (CWnd* pWnd = GetWindow())
        pWnd->Invalidate(bErase ? TRUE : FALSE);
}

CSize CZVField::GetTextExtent()
{
    CWnd* pWnd = GetWindow();
    if (!pWnd)
        return CSize(0, 0);
    CDC* pDC = pWnd->GetDC();
    if (!pDC)
        return CSize(0, 0);
    // Text is measured with the font selected in the device context, so the window's own font must
    // go in first for the size to match what is displayed.
    CFont* pOld = pDC->SelectObject(pWnd->GetFont());
    const CSize size = pDC->GetTextExtent(pWnd->GetWindowText());
    if (pOld)
        pDC->SelectObject(pOld);
    // The context from GetDC must be released, after its former font is back.
    pWnd->ReleaseDC(pDC);
    return size;
}
