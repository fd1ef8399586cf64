/*
 * Joins an edit box and a browse button into one field for a folder path. Typed text reaches the
 * bound string through Commit and a picked folder through OnBrowse, and both end in SetFolderText,
 * which stores, shows and validates. Whenever the field writes its own text it clears
 * m_bChangeNotification around the write, so such a write does not count as a change by the user.
 * Enabling, showing and listing windows are extended to the button, so the pair acts as one.
 */
#include "ui/ZVDirSelectEditField.h"

#include "core/FileSpec.h"
#include "platform/ui/FolderPicker.h"
#include "ui/DialogFont.h"
#include "ui/FileLibraries.h"
#include "ui/ZVBaseView.h"

// The small button at the right end of the edit box; its click reaches the
// field, never the dialog.
class CZVDirSelectEditField::CBrowseButton : public CButton {
public:
    explicit CBrowseButton(CZVDirSelectEditField* pField) : m_pField(pField) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM /*lParam*/, LRESULT* /*pResult*/) override
    {
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
            m_pField->OnBrowse();
            return TRUE;
        }
        return FALSE;
    }

private:
    // Not owned: the field owns the button through m_pButton, so the pointer holds as long as the
    // button does.
    CZVDirSelectEditField* m_pField;
};

CZVDirSelectEditField::CZVDirSelectEditField(UINT nID, CStr* pFolder) : CZVEditField(nID), m_pFolder(pFolder)
{
    m_dwEditFlags = 0;
}

CZVDirSelectEditField::~CZVDirSelectEditField() = default;

bool CZVDirSelectEditField::Attach(CZVBaseView* pView)
{
    if (GetWindow() && !pView)
        return true;
    if (!CZVEditField::Attach(pView))
        return false;
    CWnd* pParent = GetParent();
    // The edit box is narrowed only when the button is first made; doing so on every attach would
    // shrink it again each time.
    if (pParent && !m_pButton) {
        CRect rect;
        GetWindowRect(&rect);
        // GetWindowRect gives screen coordinates, while moving or creating a child window needs
        // those of the parent's client area.
        pParent->ScreenToClient(&rect);
        // The button is a little wider than the edit is high but takes at most a third of the
        // width. An edit of 200 by 20 gives min(24, 66) = 24 and keeps 176; one of 30 by 20 gives
        // min(24, 10) = 10 and keeps 20.
        const int nButton = std::min(rect.Height() + 4, rect.Width() / 3);
        MoveWindow(rect.left, rect.top, rect.Width() - nButton, rect.Height());
        m_pButton = std::make_unique<CBrowseButton>(this);
        if (m_pButton->Create(u"...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                              CRect(rect.right - nButton, rect.top, rect.right, rect.bottom), pParent, 0)) {
            m_pButton->SetFont(GetDialogFont(), TRUE);
            // The dialog may not be shown yet: the edit's own style decides.
            m_pButton->ShowWindow((GetStyle() & WS_VISIBLE) != 0 ? SW_SHOW : SW_HIDE);
            m_pButton->EnableWindow(IsWindowEnabled());
        }
    }
    UpdateFromValue();
    return true;
}

CWnd* CZVDirSelectEditField::GetBrowseButton() const
{
    // A button object whose window could not be created counts as no button, so callers need only
    // test for null.
    return m_pButton && m_pButton->GetSafeHwnd() ? m_pButton.get() : nullptr;
}

std::vector<CWnd*> CZVDirSelectEditField::GetWindows()
{
    std::vector<CWnd*> windows = CZVEditField::GetWindows();
    if (CWnd* pButton = GetBrowseButton())
        windows.push_back(pButton);
    return windows;
}

void CZVDirSelectEditField::Enable(bool bEnable)
{
    CZVEditField::Enable(bEnable);
    if (CWnd* pButton = GetBrowseButton())
        pButton->EnableWindow(bEnable ? TRUE : FALSE);
    if (GetWindow()) {
        SetModified(true);
        // Validity depends on the enabled state, so it is worked out again: disabling clears a
        // folder error, and enabling can bring it back.
        Validate();
    }
}

void CZVDirSelectEditField::Show(bool bShow)
{
    CZVEditField::Show(bShow);
    if (CWnd* pButton = GetBrowseButton())
        pButton->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

// A disabled field is valid whatever it holds. Otherwise the text is read in two ways, as a
// directory path and as a file name, because a library is a file and would fail the directory
// test. It must have the extension, in any case, and also pass IsLibraryFile.
int CZVDirSelectEditField::Validate()
{
    int nCode = FIELD_VALID;
    if (IsEnabled()) {
        CFileSpec spec;
        spec.SetDirectoryPath(GetText());
        const CFileSpec asFile(GetText());
        const bool bLibrary = asFile.GetExtension().CompareNoCase(u".library-ms") == 0 && IsLibraryFile(asFile);
        if (!bLibrary && !(spec.DriveExists() && spec.DirectoryExists()))
            nCode = FIELD_NO_FOLDER;
    }
    SetError(nCode == FIELD_VALID, nCode, true);
    Invalidate();
    return nCode;
}

void CZVDirSelectEditField::UpdateFromValue()
{
    if (!m_pFolder)
        return;
    // The old value is saved and restored, not simply set to true, so that nested writes stay
    // silent: Commit clears the flag, and SetFolderText inside it then restores false, not true.
    const bool bOld = m_bChangeNotification;
    m_bChangeNotification = false;
    SetText(*m_pFolder);
    m_bChangeNotification = bOld;
    Validate();
}

bool CZVDirSelectEditField::Commit()
{
    // Calls the base field directly and so bypasses the Commit of the edit field.
    if (!CZVField::Commit())
        return false;
    const bool bOld = m_bChangeNotification;
    m_bChangeNotification = false;
    SetFolderText(GetText());
    m_bChangeNotification = bOld;
    return true;
}

void CZVDirSelectEditField::SetFolderText(const CStr& strText)
{
    if (m_pFolder && *m_pFolder != strText)
        *m_pFolder = strText;
    // The control is written only when its text differs, so a commit of what the user typed leaves
    // the edit box untouched.
    if (GetWindow() && GetText() != strText) {
        const bool bOld = m_bChangeNotification;
        m_bChangeNotification = false;
        SetText(strText);
        m_bChangeNotification = bOld;
    }
    m_bModified = true;
    Validate();
}

void CZVDirSelectEditField::OnBrowse()
{
    std::u16string picked;
    // Cancelling the picker leaves the text, the bound folder and the modified state as they were.
    if (!platform::PickFolder(GetParent(), GetText().ToU16String(), picked))
        return;
    const bool bOld = m_bChangeNotification;
    m_bChangeNotification = false;
    SetText(CStr(picked));
    m_bChangeNotification = bOld;
    Validate();
    // Reads the text back from the control, so the stored folder is exactly what the field shows.
    SetFolderText(GetText());
    if (m_pView && !HasError()) {
        // SetFolderText has just marked the field modified; clearing that keeps a later loss of
        // focus from committing the same folder and raising the event a second time.
        m_bModified = false;
        Raise(static_cast<CWnd*>(this), EVT_COMMIT, m_nID);
    }
}
