#pragma once
// The password files of the secured mode (option key 9): one file per user
// account of the administration utility, "<account>.psw" in the folder of
// password files, with the account, the user's name, the current password, a
// history of earlier passwords and two dates (expiry, expiry warning). Lock
// files mark a locked user ("<account>.loc" beside the password file) or a
// locked application ("ApplicationLockFile.loc").
//
// No password text is ever kept in a file: the current password is stored as
// a salted Argon2id hash (libsodium's crypto_pwhash_str, whose text carries
// its own salt and costs), each history entry as a compact salted Argon2id
// hash that fits its 29-unit slot (6 bytes of salt and 15 bytes of hash, in
// base64: 28 characters). Passwords compare without regard to case, so the
// case-folded text is what is hashed.
//
// File layout (804 bytes, little-endian, no header):
//   0    u16  account length (at most 21)
//   2    u16  user-name length (at most 101)
//   4    u16  password (hash) length (at most 101)
//   6    42   account slot, 21 UTF-16 units
//   48   202  password slot, 101 units
//   250  202  user-name slot, 101 units
//   452  u8   flag byte (0)
//   453  u16  16-bit value (256)
//   455  u16  history count, 0 to 9
//   457  u8   active flag (1; 0 once the user's lock file was found)
//   458  290  the first five history slots of 29 units each
//   748  40   history lengths, zeros
//   788  i64  expiry time, seconds since 1970, 0 none
//   796  i64  warning time, seconds since 1970, 0 none
// A text slot holds blanks, then a filler text, then the value with its
// terminating zero over its start; the value's units (all 145 units of the
// history area) are scrambled by a position-dependent mask.
//
// A file is written whole to "<account>.psw.tmp", secured, synced and then
// renamed over the old file: a failed write or securing leaves the old file.
//
// File security uses POSIX access-control lists. The settings file of the
// network install (Ostrand.ini, section [NetworkInstall]) names the domain
// ("Domain"; empty: stand-alone), the share of protected files
// ("NetShare"), the group that stands for everyone on the network
// ("EveryoneGroup", default "ZovNetEveryone") and the administrators' group
// ("CFRAdminGroup", default "CFRAdministrators"). Stand-alone, "everyone" is
// the others entry; in network mode (a domain, and a path below the share)
// it is the named everyone group. The administrators' group is a Unix
// group. Password files get: read for everyone, full access for the
// administrators, read and write for their user. Data files get full access
// for everyone and the administrators. Keeping users from deleting password
// files is the job of their folder: sticky and owned by root.
#include <array>
#include <cstdint>
#include <string>

#include "core/Str.h"

class CPasswordFile {
public:
    static constexpr int kAccountSlot = 21;
    static constexpr int kTextSlot = 101;
    static constexpr int kHistorySlot = 29;
    static constexpr int kHistorySlots = 10;
    static constexpr int kStoredHistorySlots = 5;
    static constexpr int kMaxHistory = 9;
    static constexpr std::size_t kFileSize = 804;

    CPasswordFile();

    // Virtual operations in slot order.
    virtual ~CPasswordFile();
    // True when the whole file was read and is sound.
    virtual bool Read(const CStr& strPath);
    // Writes "<folder>/<account>.psw" and secures it; the settings file is
    // the given path or Ostrand.ini in the current folder. False (and the
    // old file kept) on any failure.
    virtual bool Write(const CStr& strFolder, const CStr& strSettings);
    // Makes the password current (its hash), moves the old one into the
    // history and sets the dates. False when the hash could not be made.
    virtual bool SetPassword(const CStr& strPassword, int nDays, int nWarningDays);
    virtual bool IsWarningDue() const;
    virtual bool IsExpired() const;
    virtual void SetExpiry(int nDays, int nWarningDays);
    virtual void SetWarning(int nDays);

    // False when the password equals, ignoring case, the current one or
    // one of the first n history entries (at most the history count).
    bool IsNewPassword(const CStr& strPassword, int n) const;
    // Whether the password is the current one (ignoring case). A match also
    // lets a later SetPassword keep it in the history.
    bool VerifyPassword(const CStr& strPassword);
    // Reads the file; true when both the account (ignoring case) and the
    // password match.
    bool CheckCredentials(const CStr& strPath, const CStr& strAccount, const CStr& strPassword);

    bool CreateApplicationLock(const CStr& strFolder);
    bool CreateUserLock(const CStr& strFolder);
    bool IsUserLocked(const CStr& strFolder);

    // The access-control list of a password file (see the header comment);
    // `bWithoutUser` leaves out the account's own entry.
    bool SecurePasswordFile(const CStr& strPath, const CStr& strSettings, bool bWithoutUser) const;
    // The list of a data file. The settings file is Ostrand.ini in the
    // current folder unless given.
    static bool SecureDataFile(const CStr& strPath, const CStr& strSettings = CStr());

    // Keeps users from deleting the password files of the folder: the folder
    // gets the sticky bit and, when this program may, root as its owner.
    // True when the folder is sticky and owned by root afterwards.
    static bool ProtectPasswordFolder(const CStr& strFolder);

    // The 804 bytes of the record, and the record from them.
    std::string Encode() const;
    bool Decode(const std::string& bytes);

    const CStr& GetAccount() const { return m_strAccount; }
    void SetAccount(const CStr& strAccount);
    const CStr& GetUserName() const { return m_strUserName; }
    void SetUserName(const CStr& strName);
    const CStr& GetPasswordHash() const { return m_strPassword; }
    int GetHistoryCount() const { return m_nHistoryCount; }
    // History slot k's stored form (empty when none).
    std::u16string GetHistoryEntry(int k) const;
    bool IsActive() const { return m_bActive != 0; }
    bool IsLocked() const { return m_bLocked != 0; }
    std::int64_t GetExpiryTime() const { return m_tExpiry; }
    std::int64_t GetWarningTime() const { return m_tWarning; }

    // The path of the account's file with the extension in the folder.
    CStr AccountFile(const CStr& strFolder, const char16_t* pszExtension) const;
    // The cost of the history hashes (tests lower it; 0, 0 restores it).
    static void SetHistoryCostForTest(unsigned long long opsLimit, std::size_t memLimit);
    // The clock of the dates (tests set it; 0 restores the system clock).
    static void SetNowForTest(std::int64_t tNow);

private:
    CStr m_strAccount;
    CStr m_strPassword;   // the hash text
    CStr m_strUserName;
    std::uint8_t m_nFlag = 0;
    std::uint16_t m_nValue = 256;
    std::uint16_t m_nHistoryCount = 0;
    std::uint8_t m_bActive = 1;
    std::array<std::array<char16_t, kHistorySlot>, kHistorySlots> m_History{};
    std::array<std::uint32_t, kHistorySlots> m_HistoryLength{};
    std::int64_t m_tExpiry = 0;
    std::int64_t m_tWarning = 0;
    std::uint8_t m_bLocked = 0;
    // The history form of the current password, when this record set or
    // verified it; empty otherwise.
    std::u16string m_strCurrentHistory;
};

// The history form of a password: salt and hash in 28 base64 characters;
// with an empty salt a new random one is taken.
std::u16string PasswordHistoryHash(const CStr& strPassword, const std::u16string& strSaltOf = {});
