#pragma once
// CLogUI: the window side of the program's error log (core/Logger.h).
//
// It shows the posted texts as their kind asks and keeps the logged lines:
//   - kind 0 shows nothing;
//   - kinds 1 (notice) and 2 (message) open a non-modal message window
//     (template 1002) over the main window and answer 0 at once; a notice is
//     not opened again while a notice with the same text is still open;
//   - kind 3, and any kind outside 0 to 6, shows a modal message box with
//     OK and an exclamation icon; kind 4 asks Yes/No, kind 5 Yes/No/Cancel,
//     kind 6 OK/Cancel, each with a question icon. The box is captioned with
//     the application's name and stays on top; the answer is 2 for Cancel,
//     1 for No and 0 otherwise. While one such box is open, a further
//     question or error answers 0 at once and shows nothing.
// A minimised main window is restored before anything is shown.
//
// The error-log window (template 1001, titled with string 4950) lists the
// logged lines. It is made, hidden, on first use; until then the last 100
// lines are kept and move into it when it is made. Closing it hides it.
//
// The size limit of the log file comes from "LogSize" of section "public"
// (kilobytes, at least 200).
//
// Parent windows, where given, are CWnd objects; none means the main window.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/FileSpec.h"
#include "core/Logger.h"
#include "core/Str.h"
#include "platform/ui/ResourceData.h"

class CSettingsFile;
class CWnd;

class CLogUI : public CLogUIInterface {
public:
    // The windows' templates, controls and title.
    static constexpr UINT kWindowTemplate = DialogId(1001);
    static constexpr UINT kLineListId = 100;
    static constexpr UINT kMessageTemplate = DialogId(1002);
    static constexpr UINT kMessageTextId = 1007;
    static constexpr UINT kWindowTitleId = 4950;
    // Lines kept while the window does not exist.
    static constexpr std::size_t kMaxKeptLines = 100;

    CLogUI(const CFileSpec& logFile, const CSettingsFile& settings);
    ~CLogUI() override;
    CLogUI(const CLogUI&) = delete;
    CLogUI& operator=(const CLogUI&) = delete;

    CFileSpec GetLogFileSpec() const override;
    DWORD GetSizeLimit() const override;
    void AddLine(const CStr& line) override;
    void Show(bool bShow) override;
    int Post(const CStr& text, int kind, void* pParent) override;

    // The lines kept while there is no window (oldest first).
    const std::deque<CStr>& GetKeptLines() const { return m_KeptLines; }
    // The error-log window, or null before it is made.
    CWnd* GetLogWindow() const;
    // The lines the window lists.
    std::vector<CStr> GetWindowLines() const;
    // The non-modal message windows that are open.
    int GetOpenMessageCount() const { return static_cast<int>(m_Messages.size()); }
    // The text and the window of the n-th open message (oldest first).
    CStr GetOpenMessageText(int n) const;
    CWnd* GetOpenMessageWindow(int n) const;

protected:
    // Shows one message box and returns the button pressed (tests replace
    // it to post while the box is open).
    virtual int RunMessageBox(HWND hOwner, const std::u16string& text, const std::u16string& caption, UINT type);

private:
    class CLogWindow;
    class CMessageWindow;
    friend class CMessageWindow;

    void OpenMessage(const CStr& text, int kind);
    void MessageClosed(CMessageWindow* pWindow);

    CFileSpec m_LogFile;
    DWORD m_nSizeLimit;
    std::deque<CStr> m_KeptLines;
    std::unique_ptr<CLogWindow> m_pWindow;
    std::vector<CMessageWindow*> m_Messages;   // each deletes itself when closed
    bool m_bBoxOpen;
    // Errors posted while a box was open, shown once it has closed (over the
    // main window: the parent given then may be gone).
    std::deque<CStr> m_DeferredErrors;
};
