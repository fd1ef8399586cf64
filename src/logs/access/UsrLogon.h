#pragma once
// The exchange with the administration utility of the secured mode (option
// key 9). The utility holds the user accounts, their passwords and rights,
// the application lock and the numbering of the audit-log files; this
// program never checks a password itself: it asks the utility.
//
// Each exchange is one connection to the utility's local (Unix domain)
// socket: a request, then one answer.
//   request:  the message name on a line of its own, then one line
//             "key=value" for each key this program sends, then an empty
//             line;
//   answer:   lines "key=value", ended by an empty line or the end of the
//             connection.
// Texts are UTF-8; in values "%" is written "%25", a line feed "%0A" and a
// carriage return "%0D". A key counts as answered when its value is not
// empty. An answer is at most 64 KiB; its values are cut to the sizes the
// exchange reads.
//
// Messages: "ZOVM_CFRAPP__InitLogon" (logon start, 5 s), "..CheckUserInfo"
// (credentials, 10 s), "..SetNewPassword" (10 s), "..IsAppLocked" (30 s) and
// "..NextLogFileName" (30 s); an exchange not answered within its time fails.
// While it waits the user interface keeps painting (the installed pump).
//
// The socket's path and the account that must own it come from the
// utility's settings file (Ostrand.ini in the program folder, section
// [AdminUtility], keys "Socket" and "Owner") or SetTarget. The socket file
// must be a socket owned by that account and the peer process must run as
// it; otherwise the exchange is refused. Passwords travel only through the
// socket: nothing of the exchange is written to a file.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

namespace NUsrLogon {

using CKeys = std::vector<std::pair<std::string, std::string>>;
using CAnswer = std::map<std::string, std::string>;

inline constexpr const char* kInitLogon = "ZOVM_CFRAPP__InitLogon";
inline constexpr const char* kCheckUserInfo = "ZOVM_CFRAPP__CheckUserInfo";
inline constexpr const char* kSetNewPassword = "ZOVM_CFRAPP__SetNewPassword";
inline constexpr const char* kIsAppLocked = "ZOVM_CFRAPP__IsAppLocked";
inline constexpr const char* kNextLogFileName = "ZOVM_CFRAPP__NextLogFileName";

inline constexpr int kInitLogonMs = 5000;
inline constexpr int kCheckUserInfoMs = 10000;
inline constexpr int kSetNewPasswordMs = 10000;
inline constexpr int kIsAppLockedMs = 30000;
inline constexpr int kNextLogFileNameMs = 30000;
inline constexpr std::size_t kMaxAnswerBytes = 64 * 1024;

// The request's bytes; false when a key is not a plain name.
bool EncodeRequest(const std::string& message, const CKeys& keys, std::string& bytes);
// The bytes of an answer (the utility's side; tests and checks use it).
std::string EncodeAnswer(const CAnswer& answer);
// The keys of an answer's bytes (what stands after an empty line is
// ignored); false when the bytes are no answer (a line without "=", a bad
// escape, a key that is not a plain name, more than 64 KiB).
bool DecodeAnswer(const std::string& bytes, CAnswer& answer);

// The answered value of a key, cut to size - 1 characters; empty when not
// answered.
CStr AnswerText(const CAnswer& answer, const char* key, std::size_t size);
// A flag of an answer: its first character is "1".
bool AnswerFlag(const CAnswer& answer, const char* key);

// The values a logon works on (the logon dialog's).
struct SLogonValues {
    CStr strUserId;
    CStr strPassword;
    CStr strUserName;
    CStr strMessage;
    int nDialogMode = 0;   // 0 free, 1 id given by the utility, 2 re-logon with log-out box, 3 re-logon
    int nModeValue = 0;    // -1 identity check, 1 re-logon, 0 free logon
    bool bChangeRequest = false;
    bool bLogoff = false;
    bool bResult = false;
    WORD nRights = 0;
};

// What the logon needs from the user interface.
class CLogonUI {
public:
    virtual ~CLogonUI();
    virtual void PostError(const CStr& strText) = 0;
    // True for Yes.
    virtual bool AskYesNo(const CStr& strText) = 0;
    // Runs the set-new-password dialog for the user id; true when the utility
    // accepted a new password, with the error text of its answer.
    virtual bool RunSetPassword(const CStr& strUserId, CStr& strAnswerText) = 0;
};

// Runs the logon dialog over the values (the user-interface library installs
// it); true unless cancelled.
using LogonDialogRunner = bool (*)(SLogonValues& values, void* pParent);
void SetLogonDialogRunner(LogonDialogRunner pRunner);
// Called while an exchange waits, so that the windows keep painting.
using WaitPump = void (*)();
void SetWaitPump(WaitPump pPump);

} // namespace NUsrLogon

class CUsrLogon {
public:
    // The partner: the utility's socket and the account that must own it.
    static void SetTarget(const CStr& strSocket, const CStr& strOwner);
    // Takes the partner from the utility's settings file.
    static void SetTargetFromSettings(const CStr& strSettingsFile);
    static void ClearTarget();
    static bool HasPartner();

    // Logs a user on (see the exchange). The rights level comes back as 0
    // (rights bit 0x100), 1 (bit 0x10) or -1.
    static bool Logon(const CStr& strModule, int& nRightsLevel, CStr& strUserName, CStr& strUserId,
                      CStr& strMessage, int& nModeValue, bool bRelogon, void* pParent);
    // Whether the application is locked; without a partner or without an
    // answer it counts as locked.
    static bool IsAppLocked();
    // The next audit-log file: "<Directory>/<n, six digits>.log".
    static bool NextLogFileName(const CStr& strModule, CStr& strPath);

    // The logon dialog's OK: asks the utility to check the credentials; true
    // when the dialog closes.
    static bool CheckUserInfo(NUsrLogon::SLogonValues& values, NUsrLogon::CLogonUI& ui);
    // The set-new-password dialog's OK; true when the utility accepted it,
    // else false with its error text.
    static bool SetNewPassword(const CStr& strUserId, const CStr& strPassword, const CStr& strRepeat,
                               CStr& strError, CStr& strAnswerText);

    // One exchange; false when it was refused or not answered in time.
    static bool Exchange(const char* pszMessage, const NUsrLogon::CKeys& keys, int nTimeoutMs,
                         NUsrLogon::CAnswer& answer);
    // The utility's settings file (Ostrand.ini in the program folder); tests
    // name another.
    static CStr GetSettingsFile();
    static void SetSettingsFileForTest(const CStr& strPath);
};
