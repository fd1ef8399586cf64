/*
 * Shows the program's log texts in windows and answers the questions among them. Lines come in
 * through AddLine and wait in a bounded queue until Show makes the list window and moves them
 * there. Texts to be shown come in through Post, which by their kind shows nothing, opens a
 * non-modal window through OpenMessage or runs a modal box. The non-modal windows own themselves
 * and report back through MessageClosed when they go. Post can be entered again while its modal
 * box is up, so a shared flag marks the open box and errors arriving meanwhile queue until it
 * closes.
 */
#include "app/LogUI.h"

#include <algorithm>

#include "core/SettingsFile.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

// ---- the error-log window ---------------------------------------------------------------------

class CLogUI::CLogWindow : public CDialog {
public:
    CListBox* GetList() { return static_cast<CListBox*>(GetDlgItem(static_cast<int>(kLineListId))); }

    BOOL OnInitDialog() override
    {
        SetWindowText(CStr(kWindowTitleId).ToU16String());
        return TRUE;
    }
    // Closing the window hides it: the log goes on.
    void OnOK() override { ShowWindow(SW_HIDE); }
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnClose() override { ShowWindow(SW_HIDE); }
    void OnSize(UINT nType, int cx, int cy) override
    {
        CDialog::OnSize(nType, cx, cy);
        // The list fills the whole client area; a size message that finds no list control is
        // passed over.
        if (CWnd* pList = GetDlgItem(static_cast<int>(kLineListId)))
            pList->MoveWindow(0, 0, cx, cy, TRUE);
    }
};

// ---- the non-modal message window ----------------------------------------------------------------

class CLogUI::CMessageWindow : public CDialog {
public:
    CMessageWindow(CLogUI* pOwner, const CStr& text, int kind) : m_pOwner(pOwner), m_Text(text), m_nKind(kind) {}

    BOOL OnInitDialog() override
    {
        if (CWinApp* pApp = AfxGetApp())
            SetWindowText(pApp->m_pszAppName);
        SetDlgItemText(static_cast<int>(kMessageTextId), m_Text.ToU16String());
        return TRUE;
    }
    // Each way of closing ends in DestroyWindow, which leads to PostNcDestroy, where the object
    // leaves the owner's list and is freed.
    void OnOK() override { DestroyWindow(); }
    void OnCancel() override { DestroyWindow(); }
    void OnClose() override { DestroyWindow(); }
    void PostNcDestroy() override
    {
        // The owner must drop its pointer before the object is deleted, and nothing may touch a
        // member after the delete.
        if (m_pOwner != nullptr)
            m_pOwner->MessageClosed(this);
        delete this;
    }

    // The log goes first: the window no longer tells it.
    void Orphan() { m_pOwner = nullptr; }
    const CStr& GetText() const { return m_Text; }
    int GetKind() const { return m_nKind; }

private:
    CLogUI* m_pOwner;
    CStr m_Text;
    int m_nKind;
};

// ---- CLogUI --------------------------------------------------------------------------------------

CLogUI::CLogUI(const CFileSpec& logFile, const CSettingsFile& settings)
    : m_LogFile(logFile)
    , m_nSizeLimit(LogSizeLimitFromSettings(settings))
    , m_bBoxOpen(false)
{
}

CLogUI::~CLogUI()
{
    // The list is copied and emptied, and each window orphaned, before any is destroyed, so that
    // no closing window calls back into the object that is going away.
    const std::vector<CMessageWindow*> messages = m_Messages;
    m_Messages.clear();
    for (CMessageWindow* pMessage : messages) {
        pMessage->Orphan();
        pMessage->DestroyWindow();
    }
    if (m_pWindow && ::IsWindow(m_pWindow->m_hWnd))
        m_pWindow->DestroyWindow();
}

CFileSpec CLogUI::GetLogFileSpec() const
{
    return m_LogFile;
}

DWORD CLogUI::GetSizeLimit() const
{
    return m_nSizeLimit;
}

CWnd* CLogUI::GetLogWindow() const
{
    // The window object can outlast its window, so the handle is tested too; a destroyed window
    // counts as none, and Show then makes a new one.
    return m_pWindow && ::IsWindow(m_pWindow->m_hWnd) ? m_pWindow.get() : nullptr;
}

void CLogUI::AddLine(const CStr& line)
{
    if (GetLogWindow() != nullptr) {
        if (CListBox* pList = m_pWindow->GetList()) {
            pList->AddString(line.GetString());
            return;
        }
    }
    // Reached when there is no window or it has no list. With 100 lines kept, the 101st pushes out
    // the oldest.
    m_KeptLines.push_back(line);
    while (m_KeptLines.size() > kMaxKeptLines)
        m_KeptLines.pop_front();
}

void CLogUI::Show(bool bShow)
{
    // Even Show(false) makes the window, hidden, and moves the kept lines into it.
    if (GetLogWindow() == nullptr) {
        m_pWindow = std::make_unique<CLogWindow>();
        if (!m_pWindow->Create(kWindowTemplate, AfxGetMainWnd())) {
            // After a failed creation the kept lines stay where they are, and the next Show tries
            // again.
            m_pWindow.reset();
            return;
        }
        m_pWindow->ShowWindow(SW_HIDE);
        if (CListBox* pList = m_pWindow->GetList()) {
            for (const CStr& line : m_KeptLines)
                pList->AddString(line.GetString());
            // The lines now live in the list alone; left here, they would be listed a second time
            // if the window had to be made again.
            m_KeptLines.clear();
        }
    }
    m_pWindow->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    if (bShow)
        m_pWindow->BringWindowToTop();
}

std::vector<CStr> CLogUI::GetWindowLines() const
{
    std::vector<CStr> lines;
    if (GetLogWindow() == nullptr)
        return lines;
    if (CListBox* pList = m_pWindow->GetList()) {
        for (int i = 0; i < pList->GetCount(); ++i)
            lines.emplace_back(pList->GetText(i));
    }
    return lines;
}

CStr CLogUI::GetOpenMessageText(int n) const
{
    // A negative index must be caught before the cast to an unsigned type below; an index out of
    // range gives an empty text.
    if (n < 0 || n >= static_cast<int>(m_Messages.size()))
        return CStr();
    return m_Messages[static_cast<std::size_t>(n)]->GetText();
}

CWnd* CLogUI::GetOpenMessageWindow(int n) const
{
    if (n < 0 || n >= static_cast<int>(m_Messages.size()))
        return nullptr;
    return m_Messages[static_cast<std::size_t>(n)];
}

void CLogUI::OpenMessage(const CStr& text, int kind)
{
    if (platform::FindDialogTemplate(kMessageTemplate) == nullptr)
        return;
    // From here on the window owns the object: a window that fails while it
    // is made deletes it as it goes.
    auto* pMessage = new CMessageWindow(this, text, kind);
    if (!pMessage->Create(kMessageTemplate, AfxGetMainWnd()))
        return;
    // Listed only once its window exists, so a creation that failed leaves no dangling pointer
    // here.
    m_Messages.push_back(pMessage);
    pMessage->ShowWindow(SW_SHOW);
}

void CLogUI::MessageClosed(CMessageWindow* pWindow)
{
    std::erase(m_Messages, pWindow);
}

int CLogUI::Post(const CStr& text, int kind, void* pParent)
{
    // Leaves before the main window is touched: a text meant for the log alone does not restore a
    // minimised program.
    if (kind == LOG_KIND_LOGONLY)
        return LOG_ANSWER_OK;

    CWnd* pMain = AfxGetMainWnd();
    if (pMain != nullptr && ::IsWindow(pMain->m_hWnd) && pMain->IsIconic())
        pMain->ShowWindow(SW_RESTORE);

    if (kind == LOG_KIND_NOTICE || kind == LOG_KIND_MESSAGE) {
        if (kind == LOG_KIND_NOTICE) {
            for (CMessageWindow* pMessage : m_Messages) {
                // Only an open notice holds back a repeat; an open message with the same text does
                // not, and messages may repeat freely.
                if (pMessage->GetKind() == LOG_KIND_NOTICE && pMessage->GetText() == text)
                    return LOG_ANSWER_OK;
            }
        }
        OpenMessage(text, kind);
        return LOG_ANSWER_OK;
    }

    // One box at a time. A question that comes while a box is open is not
    // asked: it gets the answer that changes nothing (No, or Cancel), never
    // the Yes that nobody gave; the line is in the log already. An error
    // waits until the open box has closed.
    if (m_bBoxOpen) {
        if (kind == LOG_KIND_YESNO || kind == LOG_KIND_YESNO_DEFAULT_NO)
            return LOG_ANSWER_NO;
        if (kind == LOG_KIND_YESNOCANCEL || kind == LOG_KIND_OKCANCEL || kind == LOG_KIND_YESNOCANCEL_DEFAULT_NO)
            return LOG_ANSWER_CANCEL;
        // Only the text is kept, so a kind that is not a question is later shown as an error. The
        // caller gets its answer before the user has seen the text.
        m_DeferredErrors.push_back(text);
        return LOG_ANSWER_OK;
    }
    UINT type = MB_TOPMOST;
    switch (kind) {
    case LOG_KIND_YESNO: type |= MB_YESNO | MB_ICONQUESTION; break;
    case LOG_KIND_YESNOCANCEL: type |= MB_YESNOCANCEL | MB_ICONQUESTION; break;
    case LOG_KIND_OKCANCEL: type |= MB_OKCANCEL | MB_ICONQUESTION; break;
    // Yes would throw the user's work away: Return answers No.
    case LOG_KIND_YESNO_DEFAULT_NO: type |= MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2; break;
    case LOG_KIND_YESNOCANCEL_DEFAULT_NO: type |= MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2; break;
    default: type |= MB_OK | MB_ICONEXCLAMATION; break;
    }
    // The untyped pointer is cast straight to CWnd, so callers must pass a CWnd pointer, not one
    // to a derived class's other base. A given parent whose window is gone leaves the box without
    // an owner; the main window is not tried instead.
    CWnd* pOwner = pParent != nullptr ? static_cast<CWnd*>(pParent) : pMain;
    const HWND hOwner = pOwner != nullptr && ::IsWindow(pOwner->m_hWnd) ? pOwner->m_hWnd : nullptr;
    const std::u16string caption = AfxGetApp() != nullptr ? AfxGetApp()->m_pszAppName : std::u16string();

    int answer = IDOK;
    {
        // The guard's scope ends before the queue below is emptied. Were the flag still set there,
        // each Post would put its error back into the queue and the loop would not end.
        struct SBoxGuard {
            bool& bOpen;
            explicit SBoxGuard(bool& b) : bOpen(b) { bOpen = true; }
            ~SBoxGuard() { bOpen = false; }
        } guard(m_bBoxOpen);
        answer = RunMessageBox(hOwner, text.ToU16String(), caption, type);
    }
    // The errors that came meanwhile, one box after the other.
    while (!m_DeferredErrors.empty()) {
        // Copied and removed before it is posted, because the nested Post empties the same queue
        // after its own box. With errors A and B waiting, the call for A also shows B, and this
        // loop then finds nothing left.
        const CStr error = m_DeferredErrors.front();
        m_DeferredErrors.pop_front();
        Post(error, LOG_KIND_ERROR, nullptr);
    }
    // The first question's answer was stored before the queued errors were shown, so their boxes
    // cannot alter it. OK and Yes share one answer.
    if (answer == IDCANCEL)
        return LOG_ANSWER_CANCEL;
    if (answer == IDNO)
        return LOG_ANSWER_NO;
    return LOG_ANSWER_OK;
}

int CLogUI::RunMessageBox(HWND hOwner, const std::u16string& text, const std::u16string& caption, UINT type)
{
    return ::MessageBox(hOwner, text, caption, type);
}
