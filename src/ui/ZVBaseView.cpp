/*
 * Keeps the fields and sub-editors of a view and carries them through its life. Registration fills
 * the ordered field list, AttachFields binds the fields to existing controls and shows their
 * values, UpdateAllFields shows them again, and the destructor deletes them. Focus requests go to
 * the active field, or to one found by the dialog's tab order and then by the list order. A
 * process-wide diagnostic, shared by all views and switched by a setting, records controls whose
 * text is wider than their client area.
 */
#include "ui/ZVBaseView.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/DateTime.h"
#include "core/SettingsFile.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/Gdi.h"
#include "ui/SubEditor.h"
#include "ui/ZVField.h"
#include "ui/ZVTabField.h"

namespace {

// ---- control size diagnostics ------------------------------------------------
// The switch is read once per run, at the first check; the record file is
// one stream for the whole process, opened on the first record.
struct SSizeDiagnostics {
    int nSwitch = -1;  // -1: not read yet
    std::unique_ptr<std::ofstream> pStream;
};

SSizeDiagnostics& SizeDiagnostics()
{
    static SSizeDiagnostics s_diag;
    return s_diag;
}

// The setting is reduced to 0 or 1 before it is kept, so no value read can be mistaken for the -1
// that means "not read yet": a setting of -1 is kept as 1. A missing entry counts as 0, which is
// off.
bool IsSizeCheckOn()
{
    SSizeDiagnostics& diag = SizeDiagnostics();
    if (diag.nSwitch < 0) {
        int nValue = 0;
        ProfileGetInt(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(u"LogDlgSizeError"),
                      nValue, 0);
        diag.nSwitch = nValue != 0 ? 1 : 0;
    }
    return diag.nSwitch != 0;
}

// Appends one record; when the file cannot be opened the record is lost and
// the next record tries again.
void WriteSizeRecord(UINT nTemplateId, int nControlId, int nNeed, int nAvail)
{
    SSizeDiagnostics& diag = SizeDiagnostics();
    if (!diag.pStream || !diag.pStream->is_open()) {
        const std::filesystem::path path =
            std::filesystem::path(platform::GetProgramFolder()) / std::filesystem::path(u"FieldSizes.txt");
        // Append mode keeps the records of earlier runs, and binary mode writes each line end as a
        // single byte on Windows too.
        auto pStream = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::app | std::ios::binary);
        if (!pStream->is_open())
            return;
        CDateTime now;
        now.SetNow();
        *pStream << std::string(69, '-') << '\n' << "Start:" << now.GetDateTimeText().ToUtf8() << '\n';
        // The stream is kept only once it is open and its start header is written, so the header
        // appears once per opening and not once per record.
        diag.pStream = std::move(pStream);
    }
    char szLine[160];
    std::snprintf(szLine, sizeof(szLine), "Dialog %d: Control %d: need %d  avail %d ", static_cast<int>(nTemplateId),
                  nControlId, nNeed, nAvail);
    *diag.pStream << szLine << '\n';
    // Flushing after each record hands it to the file at once instead of leaving it in the
    // stream's buffer until the process ends.
    diag.pStream->flush();
}

} // namespace

void CZVBaseView::ResetSizeDiagnostics()
{
    SSizeDiagnostics& diag = SizeDiagnostics();
    diag.nSwitch = -1;
    diag.pStream.reset();
}

// ---- construction -----------------------------------------------------------------

CZVBaseView::CZVBaseView(UINT nTemplateId) : m_nTemplateId(nTemplateId) {}

CZVBaseView::~CZVBaseView()
{
    m_pActiveField = nullptr;
    // The mark is set before anything is deleted, because RemoveSubEditor returns at once while it
    // is set. Both lists are also swapped into locals first, so code called during the deletions
    // finds them empty and cannot disturb the loops below.
    m_bDestroying = true;
    std::vector<CSubEditor*> subEditors;
    subEditors.swap(m_SubEditors);
    for (CSubEditor* pSubEditor : subEditors)
        delete pSubEditor;
    std::vector<SFieldEntry> fields;
    fields.swap(m_Fields);
    // The fields forget the view first: a field whose control goes away with
    // it must not call back into a view that is half destroyed.
    for (SFieldEntry& entry : fields)
        if (entry.pField)
            entry.pField->m_pView = nullptr;
    for (SFieldEntry& entry : fields)
        delete entry.pField;
}

// ---- virtual operations ---------------------------------------------------------

void CZVBaseView::SetTitle(const CStr& strTitle)
{
    m_strTitle = strTitle;
    if (CWnd* pWnd = GetViewWindow())
        pWnd->SetWindowText(strTitle.ToU16String());
}

// Without registered fields nothing happens, not even for the window. The window takes the focus
// when no field can be chosen and also when the active field already has it.
void CZVBaseView::FocusActiveField()
{
    if (!HasFields())
        return;
    if (!m_pActiveField)
        m_pActiveField = GetFirstFocusField();
    if (m_pActiveField && !m_pActiveField->HasFocus()) {
        m_pActiveField->SetFocus();
        return;
    }
    if (CWnd* pWnd = GetViewWindow())
        pWnd->SetFocus();
}

bool CZVBaseView::IsViewEnabled()
{
    CWnd* pWnd = GetViewWindow();
    return pWnd && pWnd->IsWindowEnabled();
}

bool CZVBaseView::IsViewReady()
{
    return true;
}

// Works in two passes: the first binds fields to their controls and stops at the first failure,
// the second shows the stored values. Fields marked as attached by an earlier call are passed
// over, so it can be called again after more fields are registered.
bool CZVBaseView::AttachFields()
{
    CWnd* pWnd = GetViewWindow();
    if (!pWnd)
        return false;
    bool bOk = true;
    // Attaching may register further fields (a kind that creates its own
    // helpers), so the list is walked by index.
    for (size_t i = 0; i < m_Fields.size() && bOk; ++i) {
        // A copy, not a reference: a field registered during Attach can make the vector
        // reallocate, which would leave a reference dangling.
        SFieldEntry entry = m_Fields[i];
        if (entry.bAttached || !entry.pField)
            continue;
        if (pWnd->GetDlgItem(static_cast<int>(entry.pField->GetID())))
            bOk = entry.pField->Attach(this);
    }
    if (AnyEnabledFieldHasError())
        SetFieldError(nullptr);
    for (size_t i = 0; i < m_Fields.size(); ++i) {
        // This pass takes up every unmarked entry, including one whose control was not found
        // above. Such a field is marked as well, so a later call does not try it again.
        if (m_Fields[i].bAttached || !m_Fields[i].pField)
            continue;
        CZVField* pField = m_Fields[i].pField;
        // No value-committed or text-changed event while the initial values
        // are shown.
        const bool bWasEnabled = pField->CEventServer::IsEnabled();
        if (bWasEnabled)
            pField->SetEnabled(false);
        pField->UpdateFromValue();
        // Events return to the state they had before, so a field that was already muted stays
        // muted.
        pField->SetEnabled(bWasEnabled);
        // The entry is checked again because showing a value may change the list. If the end tab
        // stop is at index 4 and a field is added, the new field takes index 4 and the stop moves
        // to 5; the new field must not be marked in its place.
        if (i < m_Fields.size() && m_Fields[i].pField == pField)
            m_Fields[i].bAttached = true;
    }
    CheckControlSizes();
    return bOk;
}

bool CZVBaseView::HasFields()
{
    return !m_Fields.empty();
}

void CZVBaseView::SetModified(bool bModified)
{
    m_bModified = bModified;
}

bool CZVBaseView::IsModified()
{
    return m_bModified;
}

void CZVBaseView::ShowMessage(const CStr& /*strText*/) {}

// A disabled field's error does not count, so disabling a field is enough to take its error out of
// the result.
bool CZVBaseView::AnyEnabledFieldHasError()
{
    for (const SFieldEntry& entry : m_Fields)
        if (entry.pField && entry.pField->HasError() && entry.pField->IsEnabled())
            return true;
    return false;
}

void CZVBaseView::SetFieldError(CZVField* /*pField*/) {}

void CZVBaseView::ClearFieldError(CZVField* /*pField*/) {}

void CZVBaseView::UpdateAllFields()
{
    // Walking by index stays valid when a refresh registers another field and the vector grows;
    // iterators would not.
    for (size_t i = 0; i < m_Fields.size(); ++i)
        if (CZVField* pField = m_Fields[i].pField)
            pField->UpdateFromValue();
    for (size_t i = 0; i < m_SubEditors.size(); ++i)
        m_SubEditors[i]->Refresh();
}

void CZVBaseView::DisableFieldOnState(CZVField* /*pField*/, WORD /*nStateMask*/) {}

void CZVBaseView::DisableFieldOnStateRestricted(CZVField* /*pField*/, bool /*bFlag*/, WORD /*nStateMask*/) {}

void CZVBaseView::DisableFieldWhenReadOnly(CZVField* /*pField*/, bool /*bFlag1*/, bool /*bFlag2*/) {}

void CZVBaseView::OnViewHook() {}

bool CZVBaseView::AreViewTablesValid()
{
    return true;
}

void CZVBaseView::OnGridEnable(bool /*bEnable*/)
{
}

bool CZVBaseView::HandleMnemonic(UINT nChar)
{
    CWnd* pWnd = GetViewWindow();
    if (!pWnd)
        return false;
    // The view's first label or button that marks the letter (the text of
    // an edit or a list is the user's, whatever "&" it holds).
    CWnd* pControl = pWnd->GetMnemonicControl(nChar);
    if (!pControl)
        return false;
    pWnd->SetFocus();
    pControl->TakeMnemonic();
    return true;
}

// Unlike FocusActiveField, this does not fall back to the view's window, since that window's own
// focus handler is the caller.
void CZVBaseView::RestoreFocus(CWnd* /*pPreviousWnd*/)
{
    if (!HasFields())
        return;
    if (!m_pActiveField)
        m_pActiveField = GetFirstFocusField();
    if (m_pActiveField)
        m_pActiveField->SetFocus();
}

// ---- field registration -----------------------------------------------------------

CZVField* CZVBaseView::AddField(CZVField* pField)
{
    if (!pField)
        return nullptr;
    if (CZVField* pExisting = FindField(pField->GetID()))
        return pExisting;
    SFieldEntry entry;
    entry.pField = pField;
    // With start, A and end in the list, adding B gives start, A, B, end. A last entry without a
    // field is treated like the end stop. Before the end stop is registered, fields are simply
    // appended.
    if (!m_Fields.empty() &&
        (!m_Fields.back().pField || m_Fields.back().pField->GetID() == IDC_TAB_END))
        m_Fields.insert(m_Fields.end() - 1, entry);
    else
        m_Fields.push_back(entry);
    return pField;
}

CZVField* CZVBaseView::InsertFieldAt(CZVField* pField, int nIndex)
{
    if (!pField)
        return nullptr;
    if (CZVField* pExisting = FindField(pField->GetID()))
        return pExisting;
    // An index equal to the count is out of range too: with 4 entries, index 4 goes to AddField
    // and so lands before an end stop, not after it.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Fields.size()))
        return AddField(pField);
    SFieldEntry entry;
    entry.pField = pField;
    m_Fields.insert(m_Fields.begin() + nIndex, entry);
    return pField;
}

CZVField* CZVBaseView::FindField(UINT nID) const
{
    for (const SFieldEntry& entry : m_Fields)
        if (entry.pField && entry.pField->GetID() == nID)
            return entry.pField;
    return nullptr;
}

CZVField* CZVBaseView::GetFieldAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Fields.size()))
        return nullptr;
    return m_Fields[static_cast<size_t>(nIndex)].pField;
}

void CZVBaseView::AddSubEditor(CSubEditor* pSubEditor)
{
    if (!pSubEditor)
        return;
    // A sub-editor is listed once however often it is added; a second entry would make the
    // destructor delete it twice.
    if (std::find(m_SubEditors.begin(), m_SubEditors.end(), pSubEditor) == m_SubEditors.end())
        m_SubEditors.push_back(pSubEditor);
}

// Takes the sub-editor off the list without deleting it, so from then on the destructor no longer
// frees it.
void CZVBaseView::RemoveSubEditor(CSubEditor* pSubEditor)
{
    if (m_bDestroying)
        return;
    m_SubEditors.erase(std::remove(m_SubEditors.begin(), m_SubEditors.end(), pSubEditor), m_SubEditors.end());
}

void CZVBaseView::DetachFields()
{
    for (const SFieldEntry& entry : m_Fields) {
        if (!entry.pField)
            continue;
        for (CWnd* pWnd : entry.pField->GetWindows()) {
            // Only a live window whose permanent object is this very one is released. A handle
            // that is already destroyed or now belongs to another object is left alone.
            if (pWnd && ::IsWindow(pWnd->GetSafeHwnd()) && CWnd::FromHandlePermanent(pWnd->GetSafeHwnd()) == pWnd)
                pWnd->UnsubclassWindow();
        }
    }
}

// ---- enabling and showing by id ---------------------------------------------------

void CZVBaseView::EnableControl(UINT nID, bool bEnable)
{
    if (CZVField* pField = FindField(nID)) {
        pField->Enable(bEnable);
        return;
    }
    if (CWnd* pWnd = GetViewWindow())
        if (CWnd* pControl = pWnd->GetDlgItem(static_cast<int>(nID)))
            pControl->EnableWindow(bEnable ? TRUE : FALSE);
}

void CZVBaseView::ShowControl(UINT nID, int nShow)
{
    if (CZVField* pField = FindField(nID)) {
        // Any command except SW_HIDE, which is 0, shows the field: SW_SHOWNA (8) gives Show(true),
        // and the finer meaning of the command is lost for fields.
        pField->Show(nShow != 0);
        return;
    }
    if (CWnd* pWnd = GetViewWindow())
        if (CWnd* pControl = pWnd->GetDlgItem(static_cast<int>(nID)))
            pControl->ShowWindow(nShow);
}

bool CZVBaseView::ShowField(UINT nID, bool bShow)
{
    CZVField* pField = FindField(nID);
    if (!pField)
        return false;
    pField->Show(bShow);
    return true;
}

// Reaches registered fields only: for any other control it returns false, where EnableControl
// would go on to the window itself.
bool CZVBaseView::EnableField(UINT nID, bool bEnable)
{
    CZVField* pField = FindField(nID);
    if (!pField)
        return false;
    if (bEnable)
        pField->Enable(true);
    else
        pField->Disable();
    return true;
}

void CZVBaseView::DisableAllFields()
{
    for (const SFieldEntry& entry : m_Fields)
        if (entry.pField)
            entry.pField->Disable();
}

void CZVBaseView::SetAllFieldsAutoCommit(bool bAutoCommit)
{
    for (const SFieldEntry& entry : m_Fields)
        if (entry.pField)
            entry.pField->SetAutoCommit(bAutoCommit);
}

// ---- focus -------------------------------------------------------------------------

bool CZVBaseView::IsTabSentinel(const CZVField* pField)
{
    return pField && (pField->GetID() == IDC_TAB_START || pField->GetID() == IDC_TAB_END);
}

// Compares window handles and not object pointers, because the framework may hand out a temporary
// wrapper for a control. From the end the whole list is searched backwards and nFirst is ignored;
// forwards, entries before nFirst are skipped.
CZVField* CZVBaseView::FindFieldOfWindow(const CWnd* pWnd, bool bFromEnd, int nFirst) const
{
    if (!pWnd)
        return nullptr;
    const HWND hWnd = pWnd->GetSafeHwnd();
    const int nCount = static_cast<int>(m_Fields.size());
    for (int k = 0; k < nCount; ++k) {
        const int i = bFromEnd ? nCount - 1 - k : k;
        if (!bFromEnd && i < nFirst)
            continue;
        CZVField* pField = m_Fields[static_cast<size_t>(i)].pField;
        if (!pField)
            continue;
        CWnd* pFieldWnd = pField->GetWindow();
        if (pFieldWnd && pFieldWnd->GetSafeHwnd() == hWnd)
            return pField;
    }
    return nullptr;
}

// The preferred field wins only while it is visible and enabled; otherwise each call searches
// anew, so the answer follows the current state of the controls.
CZVField* CZVBaseView::GetFirstFocusField()
{
    if (m_pFirstFocusField && m_pFirstFocusField->IsVisibleAndEnabled())
        return m_pFirstFocusField;
    return SearchFirstField();
}

CZVField* CZVBaseView::GetLastFocusField()
{
    if (m_pLastFocusField && m_pLastFocusField->IsVisibleAndEnabled())
        return m_pLastFocusField;
    return SearchLastField();
}

CZVField* CZVBaseView::SearchFirstField()
{
    // Two entries may be no more than the start and end tab stops, so a list this short gives no
    // first field.
    if (m_Fields.size() <= 2)
        return nullptr;
    CWnd* pView = GetViewWindow();
    CZVField* pFirst = m_Fields.front().pField;
    if (pView && m_Fields.back().pField && pFirst && pFirst->GetID() == IDC_TAB_START && pFirst->GetWindow()) {
        CWnd* pControl = pView->GetNextDlgTabItem(pFirst->GetWindow(), FALSE);
        // A tab control is stepped over once, so that the focus lands on a field behind it. The
        // search below starts at index 1 to leave out the start stop.
        if (pControl && dynamic_cast<CZVTabField*>(pControl))
            pControl = pView->GetNextDlgTabItem(pControl, FALSE);
        if (pControl) {
            if (CZVField* pField = FindFieldOfWindow(pControl, false, 1))
                return pField;
        }
    }
    // Reached when there is no start stop with a window, or when the control found belongs to no
    // registered field. Here the order of registration decides, not the dialog's tab order.
    for (const SFieldEntry& entry : m_Fields)
        if (entry.pField && !IsTabSentinel(entry.pField) && entry.pField->IsVisibleAndEnabled())
            return entry.pField;
    return nullptr;
}

// The mirror of SearchFirstField, going backwards from the end tab stop. With one or two entries
// only the fallback loop runs.
CZVField* CZVBaseView::SearchLastField()
{
    if (m_Fields.empty())
        return nullptr;
    CWnd* pView = GetViewWindow();
    const size_t n = m_Fields.size();
    CZVField* pLast = m_Fields.back().pField;
    if (pView && n > 2 && pLast && pLast->GetID() == IDC_TAB_END && m_Fields[n - 2].pField && pLast->GetWindow()) {
        CWnd* pControl = pView->GetNextDlgTabItem(pLast->GetWindow(), TRUE);
        if (pControl && dynamic_cast<CZVTabField*>(pControl)) {
            // When a tab control comes just before the end stop, the search starts again from the
            // last field before the stop and takes the tab item ahead of it. Without a window for
            // that field, the fallback decides.
            CWnd* pBefore = m_Fields[n - 2].pField->GetWindow();
            pControl = pBefore ? pView->GetNextDlgTabItem(pBefore, TRUE) : nullptr;
        }
        if (pControl) {
            if (CZVField* pField = FindFieldOfWindow(pControl, true, 0))
                return pField;
        }
    }
    // The counter runs from n down to 1 and indexes k - 1, because an unsigned index counted down
    // past 0 would wrap round and never end the loop.
    for (size_t k = n; k > 0; --k) {
        CZVField* pField = m_Fields[k - 1].pField;
        if (pField && !IsTabSentinel(pField) && pField->IsVisibleAndEnabled())
            return pField;
    }
    return nullptr;
}

// ---- diagnostics -------------------------------------------------------------------

void CZVBaseView::CheckControlSizes()
{
    CWnd* pWnd = GetViewWindow();
    if (!pWnd)
        return;
    // Visits the direct children only; controls nested inside a child window are not checked.
    for (CWnd* pChild = pWnd->GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT))
        CheckControlSize(pChild);
}

void CZVBaseView::CheckControlSize(CWnd* pControl)
{
    // The switch is tested first, so while it is off no window is measured.
    if (!IsSizeCheckOn() || !pControl || !::IsWindow(pControl->GetSafeHwnd()))
        return;
    int nMargin = 0;
    if (const CZVField* pField = dynamic_cast<const CZVField*>(pControl))
        nMargin = pField->GetSizeCheckMargin();
    CStr strText(pControl->GetWindowText());
    if (strText.IsEmpty())
        return;
    // A single "&" only marks the mnemonic letter and is not drawn, so it must not add to the
    // measured width.
    strText.DeleteAll(CStr(u"&"));
    CDC* pDC = pControl->GetDC();
    if (!pDC)
        return;
    // The text is measured in the control's own font, as a fresh device context would use another.
    // The former font goes back before the context is released.
    CFont* pOld = pDC->SelectObject(pControl->GetFont());
    const CSize extent = pDC->GetTextExtent(strText.ToU16String());
    if (pOld)
        pDC->SelectObject(pOld);
    pControl->ReleaseDC(pDC);
    // A button adds a margin of 18, so a caption 70 wide needs 88. A client width of 80 is
    // recorded, one of 88 is not, and neither is a width of 0.
    const int nNeed = extent.cx + nMargin;
    CRect rect;
    pControl->GetClientRect(&rect);
    const int nAvail = rect.Width();
    if (nAvail > 0 && nNeed > nAvail)
        WriteSizeRecord(m_nTemplateId, pControl->GetDlgCtrlID(), nNeed, nAvail);
}
