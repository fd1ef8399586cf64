#pragma once
// The error log and message posting.
//
// Every message the program shows or records goes through the one CLogger of
// the process: a caller posts a text with a kind, the logger writes a
// time-stamped line to the error log file and hands the text to the log
// window (a CLogUIInterface), which shows it as the kind asks and returns the
// user's answer.
//
// The logger exists from program start, before any window does. Until the
// window is attached and the log file is open, posted texts are queued and
// answered at once with safe defaults (questions get No or Cancel); when the
// window is attached the queued texts are written as log-only lines.
//
// Log file: UTF-8 text, one line per posted text: the date-time text of the
// moment of writing (empty before the main window exists), two blanks and the
// text, ended by '\n'. When it reaches L + 50000 bytes (L: the window's size
// limit) it falls back to its last L bytes or less, whole lines only, through
// a copy with the extension "CPY" that replaces the log.
//
// Parent windows are opaque here (the window layer's objects); nullptr means
// the main window, which the window side chooses.
//
// The logger takes no lock: it is used on the user-interface thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CSettingsFile;

// The kinds of a posted text (the value passed to CLogger::Post).
enum ELogKind : int {
    LOG_KIND_LOGONLY = 0,      // written to the log only, nothing shown
    LOG_KIND_NOTICE = 1,       // non-modal, not shown again while the same text is on screen
    LOG_KIND_MESSAGE = 2,      // non-modal message
    LOG_KIND_ERROR = 3,        // error box with OK
    LOG_KIND_YESNO = 4,        // question: Yes, No
    LOG_KIND_YESNOCANCEL = 5,  // question: Yes, No, Cancel
    LOG_KIND_OKCANCEL = 6,     // question: OK, Cancel
    // The questions whose Yes throws away what the user changed or entered:
    // No is the default answer, so that Return keeps the user's work.
    LOG_KIND_YESNO_DEFAULT_NO = 7,       // question: Yes, No (No the default)
    LOG_KIND_YESNOCANCEL_DEFAULT_NO = 8, // question: Yes, No, Cancel (No the default)
};

// The answers.
enum ELogAnswer : int {
    LOG_ANSWER_YES = 0,
    LOG_ANSWER_OK = 0,
    LOG_ANSWER_NO = 1,
    LOG_ANSWER_CANCEL = 2,
    LOG_ANSWER_NONE = 3,       // nothing asked yet
};

// The log file grows this many bytes beyond its limit before it is trimmed.
inline constexpr std::uint64_t kLogTrimMargin = 50000;
// The least size limit, in units of 1024 bytes (also the default).
inline constexpr int kLogMinSizeKb = 200;

// The window side of the error log. The logger owns the object it is given.
class CLogUIInterface {
public:
    virtual ~CLogUIInterface();
    // The log file's specification.
    virtual CFileSpec GetLogFileSpec() const = 0;
    // The size limit L in bytes.
    virtual DWORD GetSizeLimit() const = 0;
    // Each complete line written to the log, for display.
    virtual void AddLine(const CStr& line) = 0;
    // Shows or hides the log window.
    virtual void Show(bool bShow) = 0;
    // Shows the text as the kind asks and returns the answer (ELogAnswer).
    // A null parent means the main window.
    virtual int Post(const CStr& text, int kind, void* pParent) = 0;
};

class CLogger {
public:
    CLogger();
    // Drops the queue, then the window object, then closes the file.
    ~CLogger();
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    // Takes ownership of the window (deleting a previous one) and opens the
    // log file. When it opened, every queued text is posted again as a
    // log-only line, in the order of posting, and the queue is emptied;
    // otherwise string 3805 with the error number is posted as an error
    // (which is queued). Returns whether the file is open.
    bool Attach(std::unique_ptr<CLogUIInterface> pWindow);
    // Closes the log file and deletes the window; later posts are queued
    // again. For the end of the window's life (the window layer goes before
    // the process's static objects do).
    void Detach();

    // Opens or creates the log file named by the window and trims it when
    // it has reached its limit plus the margin. Returns 0 or the error
    // number; without a window returns 0 and leaves the file closed.
    int Open();
    // Writes the line and hands the text to the window when both are there
    // (returning the window's answer); otherwise queues the text and returns
    // the queued answer of its kind.
    int Post(const CStr& text, int kind, void* pParent = nullptr);
    // Writes one line (date-time text, two blanks, text) to the window and
    // the file; an empty text writes nothing.
    void WriteLine(const CStr& text);
    // The window's Show; 0, or -1 without a window.
    int Show(bool bShow);

    bool IsOpen() const { return m_bOpen; }
    bool HasWindow() const { return m_pWindow != nullptr; }
    // The texts posted while no window was attached or the file was closed.
    const std::vector<CStr>& GetQueue() const { return m_Queue; }

    // The answer a queued text of the kind gets at once: 1 (No) for kinds 4
    // and 7, 2 (Cancel) for kinds 5, 6 and 8, 0 for every other kind.
    static int QueuedAnswer(int kind);

private:
    void CloseFile();
    // Replaces the log by its last `limit` bytes or less, beginning at a
    // line start, through the ".CPY" copy. The log stays as it was when the
    // copy fails.
    static void Trim(int fd, std::uint64_t length, std::uint64_t limit, const CFileSpec& logSpec);

    int m_fd;                                   // the log file, -1 when closed
    bool m_bOpen;
    std::uint64_t m_nSizeLimit;                 // L, taken from the window at Open
    std::unique_ptr<CLogUIInterface> m_pWindow;
    std::vector<CStr> m_Queue;
};

// The process's logger.
const std::shared_ptr<CLogger>& GetLogger();

// Attaches the log window to the process's logger; false when the log file
// could not be opened (the start-up then ends).
bool LogAttachWindow(std::unique_ptr<CLogUIInterface> pWindow);
// Shows or hides the log window; -1 without a window.
int LogShowWindow(bool bShow);
// Called when the main frame closes; nothing to do.
void LogClose();

// The size limit L in bytes from the key "LogSize" of section "public" of a
// settings file: kilobytes of 1024 bytes, 200 when missing, at least 200.
DWORD LogSizeLimitFromSettings(const CSettingsFile& settings);
// The error log file's specification: the program file's base name with the
// extension "LOG" in the program's folder, or in its subfolder "status" in
// the secured mode (option key 9).
CFileSpec MakeErrorLogFileSpec();

// One posting through the process's logger, with its answer. The text forms
// post nothing for an empty text; the id forms post even when the loaded
// text is empty. Questions keep their answer, the other kinds leave it at 3.
class CLogPost {
public:
    CLogPost() : m_nAnswer(LOG_ANSWER_NONE) {}

    void LogPostLogOnly(const CStr& text);
    void LogPostLogOnlyId(UINT nStringID);
    void LogPostNotice(const CStr& text);
    void LogPostNoticeId(UINT nStringID);
    void LogPostMessage(const CStr& text);
    void LogPostMessageId(UINT nStringID);
    void LogPostError(const CStr& text, void* pParent = nullptr);
    void LogPostErrorId(UINT nStringID, void* pParent = nullptr);
    // The questions return the answer they keep.
    int LogAskYesNo(const CStr& text, void* pParent = nullptr);
    int LogAskYesNoId(UINT nStringID, void* pParent = nullptr);
    int LogAskYesNoCancel(const CStr& text, void* pParent = nullptr);
    int LogAskYesNoCancelId(UINT nStringID, void* pParent = nullptr);
    int LogAskOkCancel(const CStr& text, void* pParent = nullptr);
    int LogAskOkCancelId(UINT nStringID, void* pParent = nullptr);
    // A question whose Yes discards the user's changes, with No as default.
    int LogAskYesNoDefaultNo(const CStr& text, void* pParent = nullptr);
    int LogAskYesNoDefaultNoId(UINT nStringID, void* pParent = nullptr);
    int LogAskYesNoCancelDefaultNo(const CStr& text, void* pParent = nullptr);
    int LogAskYesNoCancelDefaultNoId(UINT nStringID, void* pParent = nullptr);
    // A file error as an error box naming the file: string 3600 with the
    // path, the code and the code's text (the runtime library's message for
    // codes below 1000, else string code + 2616). Nothing for an empty path.
    void LogPostErrorCode(int code, const CFileSpec& file);
    void LogPostErrorCodeText(int code, const CStr& path);

    int GetAnswer() const { return m_nAnswer; }
    bool LogAnswerIsOk() const { return m_nAnswer == LOG_ANSWER_OK; }
    bool LogAnswerIsYes() const { return m_nAnswer == LOG_ANSWER_YES; }
    bool LogAnswerIsNo() const { return m_nAnswer == LOG_ANSWER_NO; }
    bool LogAnswerIsCancel() const { return m_nAnswer == LOG_ANSWER_CANCEL; }

private:
    void PostOnly(const CStr& text, int kind, void* pParent);
    int Ask(const CStr& text, int kind, void* pParent);

    LONG m_nAnswer;
};

// The same postings without keeping a CLogPost; the questions return the
// answer (3 when an empty text was not asked).
void LogPostLogOnly(const CStr& text);
void LogPostLogOnlyId(UINT nStringID);
void LogPostNotice(const CStr& text);
void LogPostNoticeId(UINT nStringID);
void LogPostMessage(const CStr& text);
void LogPostMessageId(UINT nStringID);
void LogPostError(const CStr& text, void* pParent = nullptr);
void LogPostErrorId(UINT nStringID, void* pParent = nullptr);
int LogAskYesNo(const CStr& text, void* pParent = nullptr);
int LogAskYesNoId(UINT nStringID, void* pParent = nullptr);
int LogAskYesNoCancel(const CStr& text, void* pParent = nullptr);
int LogAskYesNoCancelId(UINT nStringID, void* pParent = nullptr);
int LogAskOkCancel(const CStr& text, void* pParent = nullptr);
int LogAskOkCancelId(UINT nStringID, void* pParent = nullptr);
int LogAskYesNoDefaultNo(const CStr& text, void* pParent = nullptr);
int LogAskYesNoDefaultNoId(UINT nStringID, void* pParent = nullptr);
int LogAskYesNoCancelDefaultNo(const CStr& text, void* pParent = nullptr);
int LogAskYesNoCancelDefaultNoId(UINT nStringID, void* pParent = nullptr);
void LogPostErrorCode(int code, const CFileSpec& file);
void LogPostErrorCodeText(int code, const CStr& path);

// The text of a file error code: the runtime library's message below 1000,
// else string code + 2616.
CStr LogErrorCodeText(int code);
// The file error message LogPostErrorCodeText posts (string 3600 with the
// path, the code and the code's text), without posting it.
CStr FileErrorMessage(int code, const CStr& path);
