/*
 * Carries logon, password change, lock and log-number questions to a partner process over a Unix
 * stream socket and turns its textual answers into results. A target has to be set first, since it
 * is kept in shared state that Exchange reads; without one the questions fail, and the application
 * counts as locked. Exchange encodes a request, checks who owns the other end, sends it, and
 * collects and decodes the answer under one deadline. Logon first asks whether a logon may start
 * and then hands a values record to the registered dialog runner. CheckUserInfo fills the same
 * kind of record from the partner's verdict on an entered user and password.
 */
#include "logs/access/UsrLogon.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/Seams.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramFolder.h"

using namespace NUsrLogon;

namespace {

// The wait between two looks at the socket while the windows paint.
constexpr int kPollSliceMs = 50;

// Both texts are UTF-8. An empty socket path means no partner is set; the owner is an account name
// that is resolved to a uid anew in each Exchange.
struct SPartner {
    std::string socket;
    std::string owner;
};
SPartner g_Partner;
// When not empty, this path replaces the one GetSettingsFile builds from the program folder.
CStr g_strSettingsForTest;
// While this is null, Logon still asks the partner but then returns false, as no dialog can run.
LogonDialogRunner g_pRunner = nullptr;
// Needed in the secured mode only, as the logon dialogs are.
CSeamSlot<WaitPump> g_Pump("Logon wait pump", "logs/access", nullptr,
                           [] { return IsOptionKeyOn(kOptionKeySecuredMode); });

// Message names and keys must be 1 to 64 ASCII letters, digits or underscores, so they need no
// escaping and cannot contain the '=' or newline that separate the parts of a message.
bool IsPlainKey(const std::string& key)
{
    if (key.empty() || key.size() > 64)
        return false;
    for (const char ch : key) {
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_'))
            return false;
    }
    return true;
}

// Values travel on one line each, so line breaks must be escaped, and '%' too or a literal "%0A"
// would come back as a newline. For example "50%" becomes "50%25".
std::string Escape(const std::string& value)
{
    std::string out;
    for (const char ch : value) {
        if (ch == '%')
            out += "%25";
        else if (ch == '\n')
            out += "%0A";
        else if (ch == '\r')
            out += "%0D";
        else
            out += ch;
    }
    return out;
}

// Accepts exactly the three codes Escape writes, in upper case; "%0a" or a lone '%' fails the
// whole value. One pass is made, so "%250A" gives the text "%0A" and not a newline.
bool Unescape(const std::string& value, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            out += value[i];
            continue;
        }
        // With '%' as the last character the start equals the size, for which substr returns an
        // empty text instead of throwing; that matches no code and is refused.
        const std::string code = value.substr(i + 1, 2);
        if (code == "25")
            out += '%';
        else if (code == "0A")
            out += '\n';
        else if (code == "0D")
            out += '\r';
        else
            return false;
        i += 2;
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so setting the system time does not stretch or cut a wait. Less than one
// millisecond left counts as 0, which WaitFor takes as the deadline.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for the events on the socket in slices, pumping the windows; false
// at the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        const int left = RemainingMs(deadline);
        if (left <= 0)
            return false;
        pollfd pfd{fd, events, 0};
        // Each poll lasts at most one slice: with 120 ms left the waits are about 50, 50 and 20
        // ms, with the pump run after each.
        const int ready = ::poll(&pfd, 1, std::min(left, kPollSliceMs));
        // Also true when poll reports an error or hang-up rather than the wanted event; the
        // caller's next socket call then shows what happened.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
        // The pump may run other code of the program in the middle of an exchange. Exchange
        // therefore reads g_Partner before its first wait and works on local copies afterwards.
        if (const WaitPump pPump = g_Pump.Get())
            pPump();
    }
}

bool OwnerUid(const std::string& owner, uid_t& uid)
{
    if (owner.empty())
        return false;
    // The record belongs to the C library and may be overwritten by a later lookup, so the uid is
    // copied out at once.
    const struct passwd* pUser = ::getpwnam(owner.c_str());
    if (!pUser)
        return false;
    uid = pUser->pw_uid;
    return true;
}

// Owns the descriptor, so each early return in Exchange closes it. Copying is deleted because two
// owners would close the same number twice.
class CSocket {
public:
    // Non-blocking, so connect, send and recv return at once and WaitFor alone does the waiting,
    // within the deadline and with the windows still painting.
    CSocket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
    ~CSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CSocket(const CSocket&) = delete;
    CSocket& operator=(const CSocket&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

namespace NUsrLogon {

CLogonUI::~CLogonUI() = default;

// Builds the message name, one "key=value" line per key and a closing empty line: name "M" with K
// = "5%" gives "M\nK=5%25\n\n". On a bad key it returns false with a partly built text in bytes,
// which must not be sent.
bool EncodeRequest(const std::string& message, const CKeys& keys, std::string& bytes)
{
    if (!IsPlainKey(message))
        return false;
    bytes = message + "\n";
    for (const auto& [key, value] : keys) {
        if (!IsPlainKey(key))
            return false;
        bytes += key + "=" + Escape(value) + "\n";
    }
    bytes += "\n";
    return true;
}

// Writes the form DecodeAnswer reads. Keys are not checked here, so the caller must pass plain
// ones. An empty answer becomes a single newline, a case Exchange looks for separately.
std::string EncodeAnswer(const CAnswer& answer)
{
    std::string bytes;
    for (const auto& [key, value] : answer)
        bytes += key + "=" + Escape(value) + "\n";
    return bytes + "\n";
}

// Reads lines up to the first empty one or the end of the text; a last line without a newline
// still counts. One malformed line fails the whole decoding, but keys read before it stay in the
// answer, so callers must heed the result.
bool DecodeAnswer(const std::string& bytes, CAnswer& answer)
{
    answer.clear();
    if (bytes.size() > kMaxAnswerBytes)
        return false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;
        // Lines ending in "\r\n" are accepted as well. A carriage return belonging to a value
        // arrives as "%0D" and is not touched here.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            break;
        // The first '=' splits the line, so a value may contain more of them: "A=b=c" gives key A
        // with value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = line.substr(0, equals);
        std::string value;
        if (!IsPlainKey(key) || !Unescape(line.substr(equals + 1), value))
            return false;
        // With a repeated key the last value wins.
        answer[key] = value;
    }
    return true;
}

// The size counts a terminating zero, as for a character buffer: 40 lets 39 characters through and
// longer text is cut. A missing key and an empty value both give an empty text.
CStr AnswerText(const CAnswer& answer, const char* key, std::size_t size)
{
    const auto it = answer.find(key);
    if (it == answer.end() || size == 0)
        return CStr();
    CStr text = CStr::FromUtf8(it->second);
    if (static_cast<std::size_t>(text.GetLength()) > size - 1)
        text = text.Left(static_cast<int>(size - 1));
    return text;
}

// Looks at the first character alone: "1" and "10" are true, while "01", an empty value and a
// missing key are false.
bool AnswerFlag(const CAnswer& answer, const char* key)
{
    const auto it = answer.find(key);
    return it != answer.end() && !it->second.empty() && it->second[0] == '1';
}

void SetLogonDialogRunner(LogonDialogRunner pRunner)
{
    g_pRunner = pRunner;
}

// The logon dialogs exist in the secured mode only.
const CSeam kLogonDialogSeam("Logon dialogs", "logs/access", [] { return g_pRunner != nullptr || !IsOptionKeyOn(kOptionKeySecuredMode); });

void SetWaitPump(WaitPump pPump)
{
    g_Pump.Set(pPump);
}

} // namespace NUsrLogon

void CUsrLogon::SetTarget(const CStr& strSocket, const CStr& strOwner)
{
    g_Partner.socket = strSocket.ToUtf8();
    g_Partner.owner = strOwner.ToUtf8();
}

void CUsrLogon::ClearTarget()
{
    g_Partner = SPartner();
}

// Entries missing from the file come back as the empty defaults. Without a Socket entry there is
// then no partner; without an Owner entry HasPartner is still true, but each Exchange fails at the
// owner check.
void CUsrLogon::SetTargetFromSettings(const CStr& strSettingsFile)
{
    const std::u16string file = strSettingsFile.ToU16String();
    SetTarget(CStr(platform::ReadProfileString(file, u"AdminUtility", u"Socket", u"", 4096).c_str()),
              CStr(platform::ReadProfileString(file, u"AdminUtility", u"Owner", u"", 256).c_str()));
}

bool CUsrLogon::HasPartner()
{
    return !g_Partner.socket.empty();
}

// The slash is added only when needed. If the program folder is empty, the result is the bare file
// name, relative to the current folder.
CStr CUsrLogon::GetSettingsFile()
{
    if (!g_strSettingsForTest.IsEmpty())
        return g_strSettingsForTest;
    std::u16string folder = platform::GetProgramFolder();
    if (!folder.empty() && folder.back() != u'/')
        folder += u'/';
    return CStr((folder + u"Ostrand.ini").c_str());
}

void CUsrLogon::SetSettingsFileForTest(const CStr& strPath)
{
    g_strSettingsForTest = strPath;
}

// True means a well-formed answer came in time, not that it holds the expected keys: a partner
// that closes without a word gives true with an empty answer. Callers therefore also test their
// result key for being empty.
bool CUsrLogon::Exchange(const char* pszMessage, const CKeys& keys, int nTimeoutMs, CAnswer& answer)
{
    answer.clear();
    if (!HasPartner())
        return false;
    std::string request;
    if (!EncodeRequest(pszMessage, keys, request))
        return false;
    // The partner must be the account the settings name: the socket file is
    // owned by it, and so is the process that answers.
    uid_t owner = 0;
    struct stat st {};
    // lstat does not follow a symbolic link, so a link at this path fails the socket test even if
    // it leads to a proper socket.
    if (!OwnerUid(g_Partner.owner, owner) || ::lstat(g_Partner.socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        st.st_uid != owner)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, so on Linux, where the field has 108
    // bytes, at most 107 fit. A longer path is refused rather than cut, as a cut one would name
    // another file.
    if (g_Partner.socket.size() >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, g_Partner.socket.c_str(), g_Partner.socket.size() + 1);
    // One deadline covers connecting, sending and receiving; a slow step leaves less time for the
    // next.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    CSocket socket;
    const int fd = socket.Get();
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno != EINPROGRESS && errno != EAGAIN)
            return false;
        if (!WaitFor(fd, POLLOUT, deadline))
            return false;
        // Becoming writable only says that the connection attempt has ended; SO_ERROR tells
        // whether it succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return false;
    }
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    // Must come before the first send, because the request may carry a password. It checks the
    // process at the other end, which the ownership of the socket file alone does not prove.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0 || peer.uid != owner)
        return false;
    std::size_t sent = 0;
    while (sent < request.size()) {
        // send may take just part of the request, so the loop goes on from the count sent.
        // MSG_NOSIGNAL turns a closed connection into an error return; otherwise SIGPIPE would by
        // default end the program.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            if (!WaitFor(fd, POLLOUT, deadline))
                return false;
        } else {
            return false;
        }
    }
    std::string bytes;
    char buffer[4096];
    for (;;) {
        // An answer is complete at its empty line. One without keys is a lone newline and holds no
        // "\n\n", hence the second test for a newline as the first byte.
        if (bytes.find("\n\n") != std::string::npos || bytes.rfind("\n", 0) == 0)
            break;
        if (!WaitFor(fd, POLLIN, deadline))
            return false;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            bytes.append(buffer, static_cast<std::size_t>(n));
            // Checked after each piece, so a partner that keeps sending cannot make the text grow
            // without bound.
            if (bytes.size() > kMaxAnswerBytes)
                return false;
        } else if (n == 0) {
            // A close also ends the answer; what has arrived is decoded even without the closing
            // empty line.
            break;
        } else if (errno != EAGAIN && errno != EINTR) {
            return false;
        }
    }
    return DecodeAnswer(bytes, answer);
}

// Unlocked needs a usable answer: no partner, a failed exchange and an absent or empty AppLocked
// all count as locked.
bool CUsrLogon::IsAppLocked()
{
    if (!HasPartner())
        return true;
    CAnswer answer;
    if (!Exchange(kIsAppLocked, {}, kIsAppLockedMs, answer) || AnswerText(answer, "AppLocked", 70).IsEmpty())
        return true;   // no answer: locked
    return AnswerFlag(answer, "AppLocked");
}

// Asks for the next number and builds the path from it and the folder in the settings file. For
// "42" the name is "000042.log". strPath is set only on success.
bool CUsrLogon::NextLogFileName(const CStr& strModule, CStr& strPath)
{
    (void)strModule;
    if (!HasPartner())
        return false;
    CAnswer answer;
    if (!Exchange(kNextLogFileName, {}, kNextLogFileNameMs, answer))
        return false;
    const std::string result = AnswerText(answer, "hResult", 38).ToUtf8();
    if (result.empty() || result[0] == '-')
        return false;
    (void)AnswerText(answer, "curTime", 40);
    // A decimal number, nothing else.
    long long n = 0;
    for (const char ch : result) {
        if (ch < '0' || ch > '9')
            return false;
        n = n * 10 + (ch - '0');
        // Checking after each digit keeps n far from overflow and the name at six digits: "999999"
        // passes, "1000000" is refused.
        if (n > 999999)
            return false;
    }
    // Zero is mapped to the first file, "000001.log".
    if (n == 0)
        n = 1;
    std::u16string folder = platform::ReadProfileString(GetSettingsFile().ToU16String(), u"SystemLogDirectoryInfo",
                                                        u"Directory", u"", 256);
    if (folder.empty())
        return false;
    if (folder.back() != u'/')
        folder += u'/';
    char name[16];
    std::snprintf(name, sizeof name, "%06lld.log", n);
    strPath = CStr(folder.c_str()) + CStr::FromUtf8(name);
    return true;
}

// The partner must agree before any dialog runs. Once the runner has returned true, the user and
// message outputs are written even if the final result is false because of missing rights.
bool CUsrLogon::Logon(const CStr& strModule, int& nRightsLevel, CStr& strUserName, CStr& strUserId,
                      CStr& strMessage, int& nModeValue, bool bRelogon, void* pParent)
{
    (void)strModule;
    const int nMustMatch =
        platform::ReadProfileInt(GetSettingsFile().ToU16String(), u"Configuration", u"MustMatchOSUser", 0);
    SLogonValues values;
    values.nModeValue = nModeValue;
    values.bResult = true;
    values.strUserName = strUserName;
    // A mode value of 1 starts from the caller's user id and picks dialog mode 2, or 3 for a
    // relogon. Other values pick 0, or 1 when the user must match the system account.
    if (nModeValue == 1) {
        values.strUserId = strUserId;
        values.nDialogMode = bRelogon ? 3 : 2;
    } else {
        values.nDialogMode = nMustMatch != 0 ? 1 : 0;
    }
    CAnswer answer;
    if (!Exchange(kInitLogon, {}, kInitLogonMs, answer) || AnswerText(answer, "hResult", 40).IsEmpty())
        return false;
    if (AnswerText(answer, "hResult", 40).GetAt(0) == u'0') {
        strMessage = AnswerText(answer, "szError", 530);
        if (!strMessage.IsEmpty())
            GetLogger()->Post(strMessage, LOG_KIND_ERROR, pParent);
        return false;
    }
    const CStr strUtilityId = AnswerText(answer, "UserID", 530);
    // This replaces any id taken over above, so with the setting on, the dialog starts from the id
    // the partner reported.
    if (nMustMatch != 0)
        values.strUserId = strUtilityId;
    if (!g_pRunner || !g_pRunner(values, pParent))
        return false;
    strUserId = values.strUserId;
    strUserName = values.strUserName;
    strMessage = values.strMessage;
    bool bResult = values.bResult;
    if (bResult) {
        // Must precede the rights test, which looks at the new mode value.
        if (nModeValue == 1)
            nModeValue = values.bLogoff ? 1 : 0;
        // The bits are tested in this order, so 0x100 wins when both are set: 0x110 gives level 0,
        // 0x10 gives level 1. With neither, the level is -1 and the logon fails, unless the mode
        // value is -1.
        if (values.nRights & 0x100) {
            nRightsLevel = 0;
        } else if (values.nRights & 0x10) {
            nRightsLevel = 1;
        } else {
            nRightsLevel = -1;
            if (nModeValue != -1)
                bResult = false;
        }
    }
    return bResult;
}

// True means values.bResult holds the outcome: true for an accepted user, false for a locked
// application. False means there is no outcome, as the entry was refused or the password change
// was not completed; bResult then keeps its earlier value.
bool CUsrLogon::CheckUserInfo(SLogonValues& values, CLogonUI& ui)
{
    values.strMessage.Empty();
    const CKeys keys = {{"IsAdminUtil", values.nModeValue == -1 ? "1" : "0"},
                        {"UserID", values.strUserId.ToUtf8()},
                        {"UserPass", values.strPassword.ToUtf8()},
                        {"LogoffFlag", values.bLogoff ? "1" : "0"}};
    CAnswer answer;
    const bool bAnswered = Exchange(kCheckUserInfo, keys, kCheckUserInfoMs, answer);
    const CStr strResult = AnswerText(answer, "hResult", 20);
    // bAnswered is needed besides the text, since a failed decoding can leave an hResult behind.
    const bool bSuccess = bAnswered && !strResult.IsEmpty() && strResult.GetAt(0) != u'0';
    values.strMessage = AnswerText(answer, "szError", 512);
    const bool bChangeDemanded = AnswerFlag(answer, "ChangePasswordFlag");
    values.strUserName = AnswerText(answer, "UserName", 512);
    const std::string rights = AnswerText(answer, "UserRights", 20).ToUtf8();
    values.nRights = 0;
    try {
        // The text is read as decimal and cut to 16 bits: "256" gives 0x100, the bit Logon maps to
        // level 0. Text that is no number or is too large throws and leaves no rights.
        if (!rights.empty())
            values.nRights = static_cast<WORD>(std::stoul(rights) & 0xFFFF);
    } catch (const std::exception&) {
        values.nRights = 0;
    }
    const bool bLocked = AnswerFlag(answer, "AppLocked");
    const bool bCompulsory = AnswerFlag(answer, "MustChangeFlag");
    values.strPassword.Empty();   // the entry is not kept once sent
    if (bSuccess) {
        // A password change is offered in dialog modes 0 and 1 only. A compulsory one shows the
        // message and goes straight on, a merely demanded one asks first, and one the user
        // requested needs no question. Answering no still lets the logon succeed.
        if ((values.nDialogMode == 0 || values.nDialogMode == 1) && (values.bChangeRequest || bChangeDemanded)) {
            bool bChange = true;
            if (bChangeDemanded && bCompulsory) {
                ui.PostError(values.strMessage);
            } else if (bChangeDemanded) {
                bChange = ui.AskYesNo(values.strMessage);
            }
            if (bChange) {
                CStr strAnswerText;
                if (!ui.RunSetPassword(values.strUserId, strAnswerText))
                    return false;
                values.strMessage += strAnswerText;
            }
        }
        values.bResult = true;
        return true;
    }
    if (!values.strMessage.IsEmpty())
        ui.PostError(values.strMessage);
    if (bLocked) {
        values.bResult = false;
        return true;
    }
    return false;
}

// Both entries are sent as they are; they are not compared here. The partner's text goes to
// strAnswerText either way, and to strError only on failure. If no answer came, both are empty and
// the false result is the only sign.
bool CUsrLogon::SetNewPassword(const CStr& strUserId, const CStr& strPassword, const CStr& strRepeat,
                               CStr& strError, CStr& strAnswerText)
{
    const CKeys keys = {{"UserID", strUserId.ToUtf8()},
                        {"UserPass", strPassword.ToUtf8()},
                        {"UserPass1", strRepeat.ToUtf8()}};
    CAnswer answer;
    const bool bAnswered = Exchange(kSetNewPassword, keys, kSetNewPasswordMs, answer);
    const CStr strResult = AnswerText(answer, "hResult", 20);
    strAnswerText = AnswerText(answer, "szError", 512);
    if (bAnswered && !strResult.IsEmpty() && strResult.GetAt(0) != u'0') {
        strError.Empty();
        return true;
    }
    strError = strAnswerText;
    return false;
}
