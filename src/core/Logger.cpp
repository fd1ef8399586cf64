/*
 * Brings texts to the user and to a log file through one process-wide CLogger, with CLogPost and
 * the free functions as thin fronts. A notice, message or error goes to the innermost living
 * CLogGather, if there is one; other posts go to the file and the window, or into a queue while no
 * log is open. Attach supplies the window, opens the file it names and replays the queue; Detach
 * goes back to queueing. The file size is checked on opening and before each line, and Trim cuts
 * old lines from the front.
 */
#include "core/Logger.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "core/DateTime.h"
#include "core/FdWrite.h"
#include "core/Format.h"
#include "core/LogGather.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "platform/ProgramFolder.h"
#include "platform/AtomicFile.h"

namespace {

constexpr UINT IDS_LOG_FILE_ERROR = 3600;      // path, code, code text
constexpr UINT IDS_LOG_SYSTEM_REASON = 3639;   // the system's text, the number
constexpr UINT IDS_LOG_OPEN_FAILED = 3805;     // error number
constexpr int kFileCodeStringBase = 2616;      // string id of code n is n + 2616
constexpr int kFirstOwnFileCode = 1000;        // below: runtime error numbers
constexpr std::size_t kCopyChunk = 64 * 1024;
// A question is logged as such, with the answer it got on a line of its own.
constexpr UINT IDS_LOG_QUESTION = 3631;        // %1% the question
constexpr UINT IDS_LOG_ANSWER = 3632;          // %1% the answer
constexpr UINT IDS_ANSWER_YES = 3633;
constexpr UINT IDS_ANSWER_NO = 3634;
constexpr UINT IDS_ANSWER_OK = 3635;
constexpr UINT IDS_ANSWER_CANCEL = 3636;

// Decides whether Post logs the question form and an answer line. A new question kind must be
// added here and in QueuedAnswer.
bool IsQuestionKind(int kind)
{
    return kind == LOG_KIND_YESNO || kind == LOG_KIND_YESNOCANCEL || kind == LOG_KIND_OKCANCEL ||
           kind == LOG_KIND_YESNO_DEFAULT_NO || kind == LOG_KIND_YESNOCANCEL_DEFAULT_NO;
}

// No and Cancel are named by the answer alone; any other answer counts as the positive one, which
// is OK for LOG_KIND_OKCANCEL and Yes for the rest.
UINT AnswerTextId(int kind, int answer)
{
    if (answer == LOG_ANSWER_NO)
        return IDS_ANSWER_NO;
    if (answer == LOG_ANSWER_CANCEL)
        return IDS_ANSWER_CANCEL;
    return kind == LOG_KIND_OKCANCEL ? IDS_ANSWER_OK : IDS_ANSWER_YES;
}

// Read access is needed because Trim reads the old log through this descriptor; O_APPEND puts each
// write at the file's current end. On failure errno is left for Open to return.
int OpenLogFile(const std::string& path)
{
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads up to `count` bytes at `offset`; the number read, -1 on an error.
ssize_t ReadAt(int fd, char* buffer, std::size_t count, std::uint64_t offset)
{
    for (;;) {
        // A short count is normal, so callers advance by n; 0 means the end of the file.
        const ssize_t n = ::pread(fd, buffer, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        return n;
    }
}

} // namespace

// ---- CLogUIInterface -----------------------------------------------------

CLogUIInterface::~CLogUIInterface() = default;

// ---- CLogger ---------------------------------------------------------------

CLogger::CLogger()
    : m_fd(-1)
    , m_bOpen(false)
    , m_nSizeLimit(0)
{
}

CLogger::~CLogger()
{
    m_Queue.clear();
    m_pWindow.reset();
    CloseFile();
}

void CLogger::CloseFile()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        // Makes a second call harmless: the system may since have given the same number to another
        // file.
        m_fd = -1;
    }
}

// The answer when nobody is asked: Cancel where the question offers it, else No, so nothing is
// agreed to unseen. Kinds that ask nothing give 0.
int CLogger::QueuedAnswer(int kind)
{
    switch (kind) {
    case LOG_KIND_YESNO:
    case LOG_KIND_YESNO_DEFAULT_NO:
        return LOG_ANSWER_NO;
    case LOG_KIND_YESNOCANCEL:
    case LOG_KIND_OKCANCEL:
    case LOG_KIND_YESNOCANCEL_DEFAULT_NO:
        return LOG_ANSWER_CANCEL;
    default:
        return 0;
    }
}

// The window must be stored first, because Open takes the file name and the size limit from it. If
// opening fails the queue is kept, so a later Attach can still write it.
bool CLogger::Attach(std::unique_ptr<CLogUIInterface> pWindow)
{
    m_pWindow = std::move(pWindow);
    const int error = Open();
    if (m_bOpen) {
        // Post them again in their order; the queue is emptied first so that
        // a post made meanwhile cannot disturb the walk.
        std::vector<CStr> queued;
        queued.swap(m_Queue);
        for (const CStr& text : queued)
            Post(text, LOG_KIND_LOGONLY, nullptr);
    } else {
        Post(CStr(MakeFormatFromId(IDS_LOG_OPEN_FAILED) % error), LOG_KIND_ERROR, nullptr);
    }
    return m_bOpen;
}

void CLogger::Detach()
{
    // With the flag cleared first, a post made while the window is being destroyed cannot reach
    // the window or the closed file.
    m_bOpen = false;
    CloseFile();
    m_pWindow.reset();
}

// Returns 0 or an errno value, but also 0 without a window, so m_bOpen alone tells whether the log
// is open. WriteLine calls it too, to have a running log trimmed.
int CLogger::Open()
{
    m_bOpen = false;
    CloseFile();
    if (!m_pWindow)
        return 0;

    const CFileSpec spec = m_pWindow->GetLogFileSpec();
    m_nSizeLimit = m_pWindow->GetSizeLimit();
    const std::string path = spec.GetPath().ToFileSystem();

    int fd = OpenLogFile(path);
    if (fd < 0)
        return errno;

    struct stat info {};
    // The margin keeps a full log from being trimmed at every line: it is cut to at most the
    // limit, and can then grow by at least the margin before the next cut.
    if (::fstat(fd, &info) == 0 && info.st_size >= 0
        && static_cast<std::uint64_t>(info.st_size) >= m_nSizeLimit + kLogTrimMargin) {
        Trim(fd, static_cast<std::uint64_t>(info.st_size), m_nSizeLimit, spec);
        // The log may have been replaced by the copy: open it anew.
        ::close(fd);
        fd = OpenLogFile(path);
        if (fd < 0)
            return errno;
    }
    m_fd = fd;
    m_bOpen = true;
    return 0;
}

// Copies the tail of the log to a second file and renames that over the log. It reports no result:
// after a failure the log is still complete and Open goes on with it. The caller keeps ownership
// of fd.
void CLogger::Trim(int fd, std::uint64_t length, std::uint64_t limit, const CFileSpec& logSpec)
{
    CFileSpec copySpec(logSpec);
    // Only the extension differs, so both files lie in one folder and the rename does not have to
    // cross file systems.
    copySpec.SetExtension(u"CPY");
    const std::string copyPath = copySpec.GetPath().ToFileSystem();
    const std::string logPath = logSpec.GetPath().ToFileSystem();

    int copy;
    do {
        copy = ::open(copyPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (copy < 0 && errno == EINTR);
    if (copy < 0)
        return;

    std::string buffer(kCopyChunk, '\0');
    bool ok = true;

    // The kept part begins after the first line feed at or after N - L.
    std::uint64_t start = length - std::min(limit, length);
    bool lineStart = false;
    // With length 1000 and limit 300 the search starts at byte 700; a line feed at 750 makes the
    // copy start at 751, so it holds 249 bytes and begins with a whole line. Without a line feed,
    // start reaches the end and the copy is empty.
    while (ok && !lineStart && start < length) {
        const ssize_t n = ReadAt(fd, buffer.data(), buffer.size(), start);
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        const char* lf = static_cast<const char*>(std::memchr(buffer.data(), '\n', static_cast<std::size_t>(n)));
        if (lf) {
            start += static_cast<std::uint64_t>(lf - buffer.data()) + 1;
            lineStart = true;
        } else {
            start += static_cast<std::uint64_t>(n);
        }
    }

    // Copy the rest.
    std::uint64_t offset = start;
    while (ok) {
        const ssize_t n = ReadAt(fd, buffer.data(), buffer.size(), offset);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        ok = NFdWrite::WriteAll(copy, buffer.data(), static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }

    // The data must be on disk before the rename, else a crash could leave the log's name on an
    // incomplete file. Closing can also report a late write error, so it counts as well.
    if (ok && ::fsync(copy) != 0)
        ok = false;
    if (::close(copy) != 0)
        ok = false;
    // The copy takes the log's place in one step, so that there is a log at
    // every moment; on any failure the log stays as it was.
    if (!ok || ::rename(copyPath.c_str(), logPath.c_str()) != 0)
        ::unlink(copyPath.c_str());
}

// Returns the window's answer, or QueuedAnswer's when the text was gathered or queued. A question
// is written to the file before the window asks it, so it is on record while the user decides.
int CLogger::Post(const CStr& text, int kind, void* pParent)
{
    // Questions pass the gather by because their answer is needed at once; empty texts are not
    // worth keeping.
    if (CLogGather* pGather = CLogGather::Current();
        pGather != nullptr && !text.IsEmpty() && kind >= LOG_KIND_NOTICE && kind <= LOG_KIND_ERROR) {
        pGather->Keep(text, kind);
        return QueuedAnswer(kind);
    }
    if (m_bOpen && m_pWindow) {
        const bool bQuestion = IsQuestionKind(kind) && !text.IsEmpty();
        WriteLine(bQuestion ? CStr(MakeFormatFromId(IDS_LOG_QUESTION) % text) : text);
        if (m_pWindow) {
            const int answer = m_pWindow->Post(text, kind, pParent);
            if (bQuestion)
                WriteLine(CStr(MakeFormatFromId(IDS_LOG_ANSWER) % CStr(AnswerTextId(kind, answer))));
            return answer;
        }
    }
    // Only the text is queued, not its kind: Attach later posts it to the log only, and a question
    // is not asked again.
    m_Queue.push_back(text);
    return QueuedAnswer(kind);
}

void CLogger::WriteLine(const CStr& text)
{
    if (text.IsEmpty())
        return;

    CDateTime now;
    now.SetNow();
    // This is the time of writing, so a text replayed from the queue carries the time of the
    // Attach, not that of its first post.
    CStr line(MakeFormat(u"%s  ") % now.GetDateTimeText());
    line.Append(text);

    if (m_pWindow)
        m_pWindow->AddLine(line);

    if (!m_bOpen || m_fd < 0)
        return;
    struct stat info {};
    if (::fstat(m_fd, &info) == 0 && info.st_size >= 0
        && static_cast<std::uint64_t>(info.st_size) >= m_nSizeLimit + kLogTrimMargin) {
        // Opening anew lets Open do the trimming and read the window's size limit again. If it
        // fails, m_bOpen stays false and the line goes no further than the window.
        CloseFile();
        Open();
        if (!m_bOpen || m_fd < 0)
            return;
    }
    // Each line is converted on its own (UTF-8, any unpaired surrogate
    // becoming U+FFFD), so no character can keep later lines out of the file.
    std::string bytes = line.ToUtf8();
    bytes.push_back('\n');
    NFdWrite::WriteAll(m_fd, bytes.data(), bytes.size());
}

int CLogger::Show(bool bShow)
{
    if (!m_pWindow)
        return -1;
    m_pWindow->Show(bShow);
    return 0;
}

// ---- the process's logger -----------------------------------------------------

const std::shared_ptr<CLogger>& GetLogger()
{
    // Created by whichever call comes first, so texts posted before a window is attached already
    // have a queue to wait in.
    static const std::shared_ptr<CLogger> s_pLogger = std::make_shared<CLogger>();
    return s_pLogger;
}

bool LogAttachWindow(std::unique_ptr<CLogUIInterface> pWindow)
{
    return GetLogger()->Attach(std::move(pWindow));
}

int LogShowWindow(bool bShow)
{
    return GetLogger()->Show(bShow);
}

void LogClose()
{
}

DWORD LogSizeLimitFromSettings(const CSettingsFile& settings)
{
    int sizeKb = kLogMinSizeKb;
    ProfileGetInt(settings, SETTINGS_PUBLIC, u"LogSize", sizeKb, kLogMinSizeKb);
    // Computed in 64 bits because the product can exceed 32: 4194304 KB make 4294967296 bytes,
    // which the next line cuts to 4294967295.
    const std::uint64_t bytes = static_cast<std::uint64_t>(std::max(sizeKb, kLogMinSizeKb)) * 1024u;
    return static_cast<DWORD>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
}

// The log takes the program's path with the extension LOG; in secured mode it moves to the status
// folder below the drive directory.
CFileSpec MakeErrorLogFileSpec()
{
    CFileSpec spec{CStr(platform::GetProgramFilePath())};
    spec.SetExtension(u"LOG");
    if (IsOptionKeyOn(kOptionKeySecuredMode))
        spec.SetDirectoryPath(spec.GetDriveDirectory() + CStr(u"status/"));
    return spec;
}

// Codes below 1000 are described by the system. The program's own codes map to string ids by a
// fixed offset: code 1000 reads string 3616.
CStr LogErrorCodeText(int code)
{
    if (code < kFirstOwnFileCode)
        return CStr::FromUtf8(std::error_code(code, std::generic_category()).message());
    return CStr(static_cast<UINT>(code + kFileCodeStringBase));
}

CStr FileErrorReason(int code)
{
    if (code >= kFirstOwnFileCode)
        return LogErrorCodeText(code);
    return CStr(MakeFormatFromId(IDS_LOG_SYSTEM_REASON) % LogErrorCodeText(code) % code);
}

CStr FileErrorMessage(int code, const CStr& path)
{
    return CStr(MakeFormatFromId(IDS_LOG_FILE_ERROR) % path % code % LogErrorCodeText(code));
}

// ---- CLogPost ----------------------------------------------------------------

void CLogPost::PostOnly(const CStr& text, int kind, void* pParent)
{
    GetLogger()->Post(text, kind, pParent);
}

// The answer is also kept in m_nAnswer, for the methods below that are called with an empty text.
int CLogPost::Ask(const CStr& text, int kind, void* pParent)
{
    m_nAnswer = GetLogger()->Post(text, kind, pParent);
    return m_nAnswer;
}

void CLogPost::LogPostLogOnly(const CStr& text)
{
    if (!text.IsEmpty())
        PostOnly(text, LOG_KIND_LOGONLY, nullptr);
}

void CLogPost::LogPostLogOnlyId(UINT nStringID)
{
    PostOnly(CStr(nStringID), LOG_KIND_LOGONLY, nullptr);
}

void CLogPost::LogPostNotice(const CStr& text)
{
    if (!text.IsEmpty())
        PostOnly(text, LOG_KIND_NOTICE, nullptr);
}

void CLogPost::LogPostNoticeId(UINT nStringID)
{
    PostOnly(CStr(nStringID), LOG_KIND_NOTICE, nullptr);
}

void CLogPost::LogPostMessage(const CStr& text)
{
    if (!text.IsEmpty())
        PostOnly(text, LOG_KIND_MESSAGE, nullptr);
}

void CLogPost::LogPostMessageId(UINT nStringID)
{
    PostOnly(CStr(nStringID), LOG_KIND_MESSAGE, nullptr);
}

void CLogPost::LogPostError(const CStr& text, void* pParent)
{
    if (!text.IsEmpty())
        PostOnly(text, LOG_KIND_ERROR, pParent);
}

void CLogPost::LogPostErrorId(UINT nStringID, void* pParent)
{
    PostOnly(CStr(nStringID), LOG_KIND_ERROR, pParent);
}

// An empty text asks nothing and returns the last answer this object got. The free functions use a
// new CLogPost for each call, so there it is only the initial value.
int CLogPost::LogAskYesNo(const CStr& text, void* pParent)
{
    return text.IsEmpty() ? m_nAnswer : Ask(text, LOG_KIND_YESNO, pParent);
}

int CLogPost::LogAskYesNoId(UINT nStringID, void* pParent)
{
    return Ask(CStr(nStringID), LOG_KIND_YESNO, pParent);
}

int CLogPost::LogAskYesNoCancel(const CStr& text, void* pParent)
{
    return text.IsEmpty() ? m_nAnswer : Ask(text, LOG_KIND_YESNOCANCEL, pParent);
}

int CLogPost::LogAskYesNoCancelId(UINT nStringID, void* pParent)
{
    return Ask(CStr(nStringID), LOG_KIND_YESNOCANCEL, pParent);
}

int CLogPost::LogAskOkCancel(const CStr& text, void* pParent)
{
    return text.IsEmpty() ? m_nAnswer : Ask(text, LOG_KIND_OKCANCEL, pParent);
}

int CLogPost::LogAskOkCancelId(UINT nStringID, void* pParent)
{
    return Ask(CStr(nStringID), LOG_KIND_OKCANCEL, pParent);
}

int CLogPost::LogAskYesNoDefaultNo(const CStr& text, void* pParent)
{
    return text.IsEmpty() ? m_nAnswer : Ask(text, LOG_KIND_YESNO_DEFAULT_NO, pParent);
}

int CLogPost::LogAskYesNoDefaultNoId(UINT nStringID, void* pParent)
{
    return Ask(CStr(nStringID), LOG_KIND_YESNO_DEFAULT_NO, pParent);
}

int CLogPost::LogAskYesNoCancelDefaultNo(const CStr& text, void* pParent)
{
    return text.IsEmpty() ? m_nAnswer : Ask(text, LOG_KIND_YESNOCANCEL_DEFAULT_NO, pParent);
}

int CLogPost::LogAskYesNoCancelDefaultNoId(UINT nStringID, void* pParent)
{
    return Ask(CStr(nStringID), LOG_KIND_YESNOCANCEL_DEFAULT_NO, pParent);
}

void CLogPost::LogPostErrorCode(int code, const CFileSpec& file)
{
    LogPostErrorCodeText(code, file.GetPath());
}

void CLogPost::LogPostErrorCodeText(int code, const CStr& path)
{
    // Without a path there is no file to name, so nothing is posted.
    if (path.IsEmpty())
        return;
    // Must come before the post: Keep attaches the noted code and path to the next text it stores,
    // then clears them.
    if (CLogGather* pGather = CLogGather::Current())
        pGather->NoteFileError(code, path);
    PostOnly(FileErrorMessage(code, path), LOG_KIND_ERROR, nullptr);
}

// ---- posting without a kept CLogPost -----------------------------------------

void LogPostLogOnly(const CStr& text) { CLogPost().LogPostLogOnly(text); }
void LogPostLogOnlyId(UINT nStringID) { CLogPost().LogPostLogOnlyId(nStringID); }
void LogPostNotice(const CStr& text) { CLogPost().LogPostNotice(text); }
void LogPostNoticeId(UINT nStringID) { CLogPost().LogPostNoticeId(nStringID); }
void LogPostMessage(const CStr& text) { CLogPost().LogPostMessage(text); }
void LogPostMessageId(UINT nStringID) { CLogPost().LogPostMessageId(nStringID); }
void LogPostError(const CStr& text, void* pParent) { CLogPost().LogPostError(text, pParent); }
void LogPostErrorId(UINT nStringID, void* pParent) { CLogPost().LogPostErrorId(nStringID, pParent); }
int LogAskYesNo(const CStr& text, void* pParent) { return CLogPost().LogAskYesNo(text, pParent); }
int LogAskYesNoId(UINT nStringID, void* pParent) { return CLogPost().LogAskYesNoId(nStringID, pParent); }
int LogAskYesNoCancel(const CStr& text, void* pParent) { return CLogPost().LogAskYesNoCancel(text, pParent); }
int LogAskYesNoCancelId(UINT nStringID, void* pParent) { return CLogPost().LogAskYesNoCancelId(nStringID, pParent); }
int LogAskOkCancel(const CStr& text, void* pParent) { return CLogPost().LogAskOkCancel(text, pParent); }
int LogAskOkCancelId(UINT nStringID, void* pParent) { return CLogPost().LogAskOkCancelId(nStringID, pParent); }
int LogAskYesNoDefaultNo(const CStr& text, void* pParent) { return CLogPost().LogAskYesNoDefaultNo(text, pParent); }
int LogAskYesNoDefaultNoId(UINT nStringID, void* pParent)
{
    return CLogPost().LogAskYesNoDefaultNoId(nStringID, pParent);
}
int LogAskYesNoCancelDefaultNo(const CStr& text, void* pParent)
{
    return CLogPost().LogAskYesNoCancelDefaultNo(text, pParent);
}
int LogAskYesNoCancelDefaultNoId(UINT nStringID, void* pParent)
{
    return CLogPost().LogAskYesNoCancelDefaultNoId(nStringID, pParent);
}
void LogPostErrorCode(int code, const CFileSpec& file) { CLogPost().LogPostErrorCode(code, file); }
void LogPostErrorCodeText(int code, const CStr& path) { CLogPost().LogPostErrorCodeText(code, path); }
