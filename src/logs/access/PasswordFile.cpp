/*
 * Keeps one account's password record in a fixed-size binary file and sets the access lists of
 * such files. SetPassword hashes a new password and moves the outgoing one into the history,
 * Encode and Decode translate between the members and the file layout, and Write puts the record
 * in place through a temporary file. Decode forgets the current password's history form, which
 * VerifyPassword rebuilds, so verify the old password before SetPassword if it is to enter the
 * history. Lock files next to the records mark the application or an account as locked.
 */
#include "logs/access/PasswordFile.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <vector>

#include "core/Logger.h"
#include "core/PasswordHash.h"
#include "platform/AtomicFile.h"
#include "platform/PrivateProfile.h"

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Both sizes are multiples of 3, so their base64 forms need no padding: 6 bytes give 8 characters
// and 15 give 20. The salt can therefore be cut off the joined text at a fixed position.
constexpr std::size_t kHistorySaltBytes = 6;
constexpr std::size_t kHistoryHashBytes = 15;
constexpr std::size_t kHistoryFormLength = 28;   // base64 of 6 + 15 bytes
// The rest of the 16-byte salt Argon2 takes: the program's own constant.
constexpr unsigned char kSaltPepper[10] = {'h', 'a', 'l', 'd', 'e', 'n', '-', 'p', 's', 'w'};

// Zero in these two means the built-in cost in PasswordHistoryHash, and zero in the time below
// means the system clock.
unsigned long long g_nHistoryOps = 0;
std::size_t g_nHistoryMem = 0;
std::int64_t g_tNowForTest = 0;

const char16_t* const kAccountFiller = u"Halden account slot...";
const char16_t* const kPasswordFiller = u"Halden password slot, not a password text";
const char16_t* const kNameFiller = u"Halden user name slot, not in use yet.";

// Offsets of the file layout.
constexpr std::size_t kAccountAt = 6;
constexpr std::size_t kPasswordAt = 48;
constexpr std::size_t kNameAt = 250;
// Six bytes start here: the flag (1), a value (2), the history count (2) and the active mark (1),
// ending at 458 where the history begins.
constexpr std::size_t kFlagAt = 452;
constexpr std::size_t kHistoryAt = 458;
// 145 units of two bytes take 290 bytes, which leads from 458 to 748, the start of the lengths.
constexpr std::size_t kHistoryUnits = 145;
constexpr std::size_t kLengthsAt = 748;   // 40 bytes of history lengths, written as zeros
constexpr std::size_t kExpiryAt = 788;
constexpr std::size_t kWarningAt = 796;

std::int64_t Now()
{
    return g_tNowForTest != 0 ? g_tNowForTest : static_cast<std::int64_t>(std::time(nullptr));
}

// The mask of the unit at a position of a slot (the same for writing and
// reading: a unit is masked by exclusive or).
char16_t Mask(std::size_t position)
{
    return static_cast<char16_t>((0x5C3Au ^ (static_cast<unsigned>(position) * 0x9E37u)) & 0xFFFFu);
}

// Writes the low byte first whatever the machine's byte order, so 0x1234 is stored as 34 12. The
// caller makes sure that both bytes lie inside the string.
void PutU16(std::string& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

std::uint16_t GetU16(const std::string& bytes, std::size_t at)
{
    // Without the unsigned casts a byte of 0x80 or more would be sign-extended and spoil the other
    // half.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void PutI64(std::string& bytes, std::size_t at, std::int64_t value)
{
    // Goes through the unsigned type so that a negative time is split into bytes with well-defined
    // shifts.
    const auto u = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::int64_t GetI64(const std::string& bytes, std::size_t at)
{
    std::uint64_t u = 0;
    // Starts at the highest byte, the reverse of PutI64, because each step shifts the earlier
    // bytes up.
    for (int i = 7; i >= 0; --i)
        u = (u << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int64_t>(u);
}

void PutUnits(std::string& bytes, std::size_t at, const std::vector<char16_t>& units)
{
    for (std::size_t i = 0; i < units.size(); ++i)
        PutU16(bytes, at + 2 * i, units[i]);
}

// A text slot as stored: blanks, the filler, the value and its zero, the
// value's units masked.
std::vector<char16_t> PrepareSlot(std::size_t nUnits, const char16_t* pszFiller, const std::u16string& value)
{
    // For the value "ab" in the account slot this gives two masked units, a zero, and then the
    // filler from its fourth character on, "den account slot...". Reading goes by the stored
    // length, so the remains of the filler do no harm to the value.
    std::vector<char16_t> slot(nUnits, u' ');
    const std::u16string_view filler(pszFiller);
    std::copy_n(filler.begin(), std::min(filler.size(), nUnits), slot.begin());
    const std::size_t nValue = std::min(value.size(), nUnits);
    std::copy_n(value.begin(), nValue, slot.begin());
    // A value that fills the slot gets no zero; its end is known from the length field alone.
    if (nValue < nUnits)
        slot[nValue] = 0;
    for (std::size_t i = 0; i < nValue; ++i)
        slot[i] = static_cast<char16_t>(slot[i] ^ Mask(i));
    return slot;
}

// Does not check bounds: Decode tests the file size and the lengths first. The mask position
// counts from the start of the slot, as in writing.
std::u16string ReadSlot(const std::string& bytes, std::size_t at, std::size_t nLength)
{
    std::u16string value;
    for (std::size_t i = 0; i < nLength; ++i)
        value += static_cast<char16_t>(GetU16(bytes, at + 2 * i) ^ Mask(i));
    return value;
}

// Applied to passwords, account names and paths alike, which makes their comparisons ignore case.
// Changing the folding would also stop stored hashes from matching.
CStr Fold(const CStr& text)
{
    CStr folded(text);
    folded.MakeUpper();
    return folded;
}

// The settings of the network install.
struct SNetworkInstall {
    // Only tested for being non-empty; network mode needs both a domain and a share.
    std::u16string domain;
    std::u16string share;
    std::u16string everyone;
    std::u16string admins;
};

SNetworkInstall ReadNetworkInstall(const CStr& strSettings)
{
    std::u16string file = strSettings.ToU16String();
    if (file.empty())
        file = u"Ostrand.ini";
    SNetworkInstall install;
    install.domain = platform::ReadProfileString(file, u"NetworkInstall", u"Domain", u"", 261);
    install.share = platform::ReadProfileString(file, u"NetworkInstall", u"NetShare", u"", 261);
    install.everyone = platform::ReadProfileString(file, u"NetworkInstall", u"EveryoneGroup", u"ZovNetEveryone", 261);
    install.admins = platform::ReadProfileString(file, u"NetworkInstall", u"CFRAdminGroup", u"CFRAdministrators", 601);
    return install;
}

bool IsNetworkPath(const SNetworkInstall& install, const CStr& strPath)
{
    if (install.domain.empty() || install.share.empty())
        return false;
    // The share may stand anywhere in the path and in any case: "srv/data" is found in
    // "/mnt/SRV/Data/ann.psw".
    return Fold(strPath).Find(Fold(CStr(install.share.c_str()))) >= 0;
}

void PostError(const char16_t* pszText)
{
    GetLogger()->Post(CStr(pszText), LOG_KIND_ERROR);
}

// A failed lookup and an unknown name both give false, and gid is then left unset.
bool FindGroup(const std::u16string& name, gid_t& gid)
{
    const std::string utf8 = CStr(name.c_str()).ToUtf8();
    if (utf8.empty())
        return false;
    const struct group* pGroup = ::getgrnam(utf8.c_str());
    if (!pGroup)
        return false;
    gid = pGroup->gr_gid;
    return true;
}

bool FindUser(const CStr& name, uid_t& uid)
{
    const std::string utf8 = name.ToUtf8();
    if (utf8.empty())
        return false;
    const struct passwd* pUser = ::getpwnam(utf8.c_str());
    if (!pUser)
        return false;
    uid = pUser->pw_uid;
    return true;
}

// One access-control list under construction.
class CAcl {
public:
    // The 6 is only the initial room. If the allocation fails the pointer is null, and Add and
    // SetOn return false.
    CAcl() : m_Acl(acl_init(6)) {}
    ~CAcl()
    {
        if (m_Acl)
            acl_free(m_Acl);
    }
    // A copy would make two destructors free the same list.
    CAcl(const CAcl&) = delete;
    CAcl& operator=(const CAcl&) = delete;

    // Permission bits: 4 read, 2 write, 1 execute.
    bool Add(acl_tag_t tag, unsigned perms, const void* pQualifier = nullptr)
    {
        if (!m_Acl)
            return false;
        acl_entry_t entry = nullptr;
        acl_permset_t permset = nullptr;
        // The list is passed by address because creating an entry may move it to new memory.
        if (acl_create_entry(&m_Acl, &entry) != 0 || acl_set_tag_type(entry, tag) != 0)
            return false;
        // Named user and group entries need the id they apply to; the owner, owning-group and
        // others entries carry none.
        if (pQualifier && acl_set_qualifier(entry, pQualifier) != 0)
            return false;
        if (acl_get_permset(entry, &permset) != 0 || acl_clear_perms(permset) != 0)
            return false;
        if ((perms & 4) && acl_add_perm(permset, ACL_READ) != 0)
            return false;
        if ((perms & 2) && acl_add_perm(permset, ACL_WRITE) != 0)
            return false;
        if ((perms & 1) && acl_add_perm(permset, ACL_EXECUTE) != 0)
            return false;
        return acl_set_permset(entry, permset) == 0;
    }
    bool SetOn(const std::string& path)
    {
        // The order matters: a list with named entries is valid only with a mask entry, which
        // acl_calc_mask adds before the check.
        return m_Acl && acl_calc_mask(&m_Acl) == 0 && acl_valid(m_Acl) == 0 &&
               acl_set_file(path.c_str(), ACL_TYPE_ACCESS, m_Acl) == 0;
    }

private:
    acl_t m_Acl;
};

constexpr unsigned kRead = 4;
constexpr unsigned kReadWrite = 6;
constexpr unsigned kFull = 7;

// The everyone entry: the others stand-alone, the named group in network
// mode. False (with the message) when the group is not found.
bool AddEveryone(CAcl& acl, const SNetworkInstall& install, bool bNetwork, unsigned perms)
{
    if (!bNetwork)
        return acl.Add(ACL_OTHER, perms);
    gid_t gid = 0;
    if (!FindGroup(install.everyone, gid)) {
        PostError(u"Set Password File Security: Network everyone's group account not found");
        return false;
    }
    // The others entry is added with no rights rather than left out, because a valid access list
    // must contain one.
    return acl.Add(ACL_OTHER, 0) && acl.Add(ACL_GROUP, perms, &gid);
}

// The group is looked up in both modes, and a missing one makes the caller's whole operation fail.
// Only the wording of the message depends on the mode.
bool AddAdmins(CAcl& acl, const SNetworkInstall& install, bool bNetwork, const char16_t* pszStandAloneError)
{
    gid_t gid = 0;
    if (!FindGroup(install.admins, gid)) {
        PostError(bNetwork ? u"Set Password File Security: Network administrator's group account not found"
                           : pszStandAloneError);
        return false;
    }
    return acl.Add(ACL_GROUP, kFull, &gid);
}

std::string Base64(const unsigned char* data, std::size_t count)
{
    // The encoded length counts the terminating zero, which the resize below removes.
    std::string text(sodium_base64_ENCODED_LEN(count, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
    sodium_bin2base64(text.data(), text.size(), data, count, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
}

} // namespace

// Gives 28 characters: 8 for the salt and 20 for the hash. With an empty strSaltOf a fresh salt is
// drawn; otherwise the salt is taken from that older entry, so that the same password leads to the
// same text and can be compared. An empty result means failure.
std::u16string PasswordHistoryHash(const CStr& strPassword, const std::u16string& strSaltOf)
{
    // Calling this repeatedly is fine: it returns 1 when the library is already initialised, and
    // only a negative value is a failure.
    if (sodium_init() < 0)
        return {};
    unsigned char salt[crypto_pwhash_SALTBYTES] = {};
    static_assert(crypto_pwhash_SALTBYTES == kHistorySaltBytes + sizeof(kSaltPepper));
    if (strSaltOf.empty()) {
        randombytes_buf(salt, kHistorySaltBytes);
    } else {
        // The first 8 characters are the salt's base64.
        const std::string text = CStr(strSaltOf.c_str()).ToUtf8().substr(0, 8);
        std::size_t nBytes = 0;
        // Anything but 8 characters that decode to exactly 6 bytes is refused, so a damaged entry
        // gives no hash.
        if (text.size() != 8 || sodium_base642bin(salt, kHistorySaltBytes, text.data(), text.size(), nullptr, &nBytes,
                                                  nullptr, sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0 ||
            nBytes != kHistorySaltBytes)
            return {};
    }
    // The constant fills salt bytes 6 to 15 for new and old entries alike. A changed constant
    // would keep existing entries from matching.
    std::copy(std::begin(kSaltPepper), std::end(kSaltPepper), salt + kHistorySaltBytes);
    std::string text = Fold(strPassword).ToUtf8();
    unsigned char hash[crypto_pwhash_BYTES_MIN] = {};
    // The cost is not stored in the entry, so an entry can be matched only under the cost it was
    // made with. The default is 2 passes over 19 MiB, 19922944 bytes.
    const unsigned long long ops = g_nHistoryOps != 0 ? g_nHistoryOps : 2;
    const std::size_t mem = g_nHistoryMem != 0 ? g_nHistoryMem : std::size_t(19) << 20;
    const bool ok = crypto_pwhash(hash, sizeof hash, text.data(), text.size(), salt, ops, mem,
                                  crypto_pwhash_ALG_ARGON2ID13) == 0;
    // Wiped before the result is tested, so the failing path clears the folded password too.
    sodium_memzero(text.data(), text.size());
    if (!ok)
        return {};
    // Only the first 15 of the computed hash bytes are kept, to get the unpadded 20 characters.
    const std::string form = Base64(salt, kHistorySaltBytes) + Base64(hash, kHistoryHashBytes);
    return CStr::FromUtf8(form).ToU16String();
}

void CPasswordFile::SetHistoryCostForTest(unsigned long long opsLimit, std::size_t memLimit)
{
    g_nHistoryOps = opsLimit;
    g_nHistoryMem = memLimit;
}

void CPasswordFile::SetNowForTest(std::int64_t tNow)
{
    g_tNowForTest = tNow;
}

// Blank slots are trimmed by GetHistoryEntry to an empty entry, so unused ones compare with
// nothing.
CPasswordFile::CPasswordFile()
{
    for (auto& slot : m_History)
        slot.fill(u' ');
}

CPasswordFile::~CPasswordFile() = default;

// Cut to the slot size so that the length Encode writes agrees with the units it stores; Decode
// refuses a longer one.
void CPasswordFile::SetAccount(const CStr& strAccount)
{
    m_strAccount = strAccount.GetLength() > kAccountSlot ? strAccount.Left(kAccountSlot) : strAccount;
}

void CPasswordFile::SetUserName(const CStr& strName)
{
    m_strUserName = strName.GetLength() > kTextSlot ? strName.Left(kTextSlot) : strName;
}

// Entry 0 is the most recent outgoing password. The text ends at the first zero, or at the slot's
// end if there is none, and loses its trailing blanks.
std::u16string CPasswordFile::GetHistoryEntry(int k) const
{
    if (k < 0 || k >= m_nHistoryCount || k >= kHistorySlots)
        return {};
    const auto& slot = m_History[static_cast<std::size_t>(k)];
    const auto end = std::find(slot.begin(), slot.end(), u'\0');
    std::u16string entry(slot.begin(), end);
    while (!entry.empty() && entry.back() == u' ')
        entry.pop_back();
    return entry;
}

std::string CPasswordFile::Encode() const
{
    std::string bytes(kFileSize, '\0');
    // The lengths are stored in the order account, name, password, while the slots follow in the
    // order account, password, name.
    PutU16(bytes, 0, static_cast<std::uint16_t>(m_strAccount.GetLength()));
    PutU16(bytes, 2, static_cast<std::uint16_t>(m_strUserName.GetLength()));
    PutU16(bytes, 4, static_cast<std::uint16_t>(m_strPassword.GetLength()));
    PutUnits(bytes, kAccountAt, PrepareSlot(kAccountSlot, kAccountFiller, m_strAccount.ToU16String()));
    PutUnits(bytes, kPasswordAt, PrepareSlot(kTextSlot, kPasswordFiller, m_strPassword.ToU16String()));
    PutUnits(bytes, kNameAt, PrepareSlot(kTextSlot, kNameFiller, m_strUserName.ToU16String()));
    bytes[kFlagAt] = static_cast<char>(m_nFlag);
    PutU16(bytes, kFlagAt + 1, m_nValue);
    PutU16(bytes, kFlagAt + 3, m_nHistoryCount);
    bytes[kFlagAt + 5] = static_cast<char>(m_bActive);
    std::vector<char16_t> history;
    // Only the first kStoredHistorySlots entries reach the file.
    for (std::size_t k = 0; k < kStoredHistorySlots; ++k)
        history.insert(history.end(), m_History[k].begin(), m_History[k].end());
    // The stored entries are masked as one run, the position counting on across slot borders, so
    // Decode has to read the block in one call.
    for (std::size_t i = 0; i < history.size(); ++i)
        history[i] = static_cast<char16_t>(history[i] ^ Mask(i));
    PutUnits(bytes, kHistoryAt, history);
    static_assert(kLengthsAt + 40 == kExpiryAt);   // the lengths stay zero
    PutI64(bytes, kExpiryAt, m_tExpiry);
    PutI64(bytes, kWarningAt, m_tWarning);
    return bytes;
}

bool CPasswordFile::Decode(const std::string& bytes)
{
    if (bytes.size() != kFileSize)
        return false;
    const std::uint16_t nAccount = GetU16(bytes, 0);
    const std::uint16_t nName = GetU16(bytes, 2);
    const std::uint16_t nPassword = GetU16(bytes, 4);
    const std::uint16_t nHistoryCount = GetU16(bytes, kFlagAt + 3);
    // These limits keep the reads below inside their slots, and nothing has been assigned yet when
    // they fail.
    if (nAccount > kAccountSlot || nName > kTextSlot || nPassword > kTextSlot || nHistoryCount > kMaxHistory)
        return false;
    m_strAccount = CStr(ReadSlot(bytes, kAccountAt, nAccount).c_str());
    m_strPassword = CStr(ReadSlot(bytes, kPasswordAt, nPassword).c_str());
    m_strUserName = CStr(ReadSlot(bytes, kNameAt, nName).c_str());
    if (m_strAccount.GetLength() != nAccount || m_strPassword.GetLength() != nPassword ||
        m_strUserName.GetLength() != nName)
        return false;   // a zero unit inside a value
    m_nFlag = static_cast<std::uint8_t>(bytes[kFlagAt]);
    m_nValue = GetU16(bytes, kFlagAt + 1);
    m_nHistoryCount = nHistoryCount;
    m_bActive = static_cast<std::uint8_t>(bytes[kFlagAt + 5]);
    const std::u16string history = ReadSlot(bytes, kHistoryAt, kHistoryUnits);
    for (auto& slot : m_History)
        slot.fill(u' ');
    for (std::size_t k = 0; k < kStoredHistorySlots; ++k)
        std::copy_n(history.begin() + static_cast<std::ptrdiff_t>(k * kHistorySlot), kHistorySlot, m_History[k].begin());
    // The stored lengths are not read back; entries are delimited by their zero or trailing blanks
    // instead.
    m_HistoryLength.fill(0);
    m_tExpiry = GetI64(bytes, kExpiryAt);
    m_tWarning = GetI64(bytes, kWarningAt);
    // The file does not hold the current password's history form, and one left from an earlier
    // record must not be filed under this account.
    m_strCurrentHistory.clear();
    return true;
}

bool CPasswordFile::Read(const CStr& strPath)
{
    std::string bytes;
    // The limit is one byte above the valid size, so an oversized file cannot pass for a complete
    // record.
    if (platform::ReadWholeFile(strPath.ToUtf8(), bytes, kFileSize + 1) != 0)
        return false;
    return Decode(bytes);
}

// "/data" and the account "ann" give "/data/ann.psw"; an empty folder gives a name relative to the
// working directory.
CStr CPasswordFile::AccountFile(const CStr& strFolder, const char16_t* pszExtension) const
{
    std::u16string path = strFolder.ToU16String();
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    return CStr((path + m_strAccount.ToU16String() + pszExtension).c_str());
}

// Builds the complete record beside the old one and renames it over the old name as the last step.
// On a failure before that the existing .psw stays as it was.
bool CPasswordFile::Write(const CStr& strFolder, const CStr& strSettings)
{
    CStr strSettingsFile = strSettings;
    if (strSettingsFile.IsEmpty())
        strSettingsFile = CStr(u"Ostrand.ini");
    uid_t uid = 0;
    // The account must be a user of the system, since the access list set below names its uid.
    if (!FindUser(m_strAccount, uid)) {
        PostError(u"User Account Error");
        return false;
    }
    // The account name names the file: it must stay in the folder.
    const std::u16string& account = m_strAccount.ToU16String();
    if (account == u"." || account == u".." || account.find_first_of(u"/\\") != std::u16string::npos ||
        account.find(u'\0') != std::u16string::npos)
        return false;
    const std::string path = AccountFile(strFolder, u".psw").ToUtf8();
    // The same folder means the same file system, which rename needs to replace the old file in
    // one step.
    const std::string temp = path + ".tmp";
    const std::string bytes = Encode();
    // A leftover temporary file is emptied and reused, and a symbolic link at that name is
    // refused. Mode 0600 applies to a newly created file until its access list is set.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    int error = platform::WriteAllToFd(fd, bytes.data(), bytes.size());
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    // Done before the rename so that the record appears under its final name with its access list
    // already in place.
    if (!error && !SecurePasswordFile(CStr::FromUtf8(temp), strSettingsFile, false))
        error = EPERM;
    if (!error && std::rename(temp.c_str(), path.c_str()) != 0)
        error = errno ? errno : EIO;
    if (error) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// Both hashes are made before any member changes, so a false result leaves the object as it was.
bool CPasswordFile::SetPassword(const CStr& strPassword, int nDays, int nWarningDays)
{
    CStr hash;
    if (!NPasswordHash::MakeHash(Fold(strPassword), hash) || hash.GetLength() > kTextSlot)
        return false;
    const std::u16string history = PasswordHistoryHash(strPassword);
    if (history.size() != kHistoryFormLength)
        return false;
    // Runs from the last slot down so that each entry is copied before it is overwritten; the
    // oldest one drops out.
    for (int k = kHistorySlots - 1; k >= 1; --k) {
        m_History[static_cast<std::size_t>(k)] = m_History[static_cast<std::size_t>(k - 1)];
        m_HistoryLength[static_cast<std::size_t>(k)] = m_HistoryLength[static_cast<std::size_t>(k - 1)];
    }
    // Slot 0: the outgoing password's history form, when it is known.
    auto& slot = m_History[0];
    // When the outgoing form is unknown the slot starts with a zero and reads back as an empty
    // entry. It still counts as one.
    slot.fill(u' ');
    std::copy(m_strCurrentHistory.begin(), m_strCurrentHistory.end(), slot.begin());
    if (m_strCurrentHistory.size() < kHistorySlot)
        slot[m_strCurrentHistory.size()] = 0;
    m_HistoryLength[0] = static_cast<std::uint32_t>(m_strCurrentHistory.size());
    // Stops at the maximum, because Decode refuses a larger count.
    if (m_nHistoryCount < kMaxHistory)
        ++m_nHistoryCount;
    m_strPassword = hash;
    m_strCurrentHistory = history;
    SetExpiry(nDays, nWarningDays);
    return true;
}

// The first success also computes the password's history form, at the cost of one more hash, so
// that a following SetPassword can file it.
bool CPasswordFile::VerifyPassword(const CStr& strPassword)
{
    if (m_strPassword.IsEmpty() || !NPasswordHash::VerifyHash(m_strPassword, Fold(strPassword)))
        return false;
    if (m_strCurrentHistory.empty())
        m_strCurrentHistory = PasswordHistoryHash(strPassword);
    return true;
}

// The current password is refused whatever n is. The history check then costs one hash per entry,
// since each entry has its own salt.
bool CPasswordFile::IsNewPassword(const CStr& strPassword, int n) const
{
    if (!m_strPassword.IsEmpty() && NPasswordHash::VerifyHash(m_strPassword, Fold(strPassword)))
        return false;
    // With n = 10 and 3 recorded passwords, 3 entries are looked at.
    const int nCount = std::min({n, static_cast<int>(m_nHistoryCount), static_cast<int>(kHistorySlots)});
    for (int k = 0; k < nCount; ++k) {
        const std::u16string entry = GetHistoryEntry(k);
        if (entry.size() != kHistoryFormLength)
            continue;
        const std::u16string candidate = PasswordHistoryHash(strPassword, entry);
        // A non-empty candidate has 28 characters like the entry, so the comparison stays inside
        // both.
        if (!candidate.empty() &&
            sodium_memcmp(candidate.data(), entry.data(), entry.size() * sizeof(char16_t)) == 0)
            return false;
    }
    return true;
}

// Reading replaces this object's record even if a later test fails. The account stored in the file
// has to match too, so a file carrying another account's name is not accepted.
bool CPasswordFile::CheckCredentials(const CStr& strPath, const CStr& strAccount, const CStr& strPassword)
{
    return Read(strPath) && Fold(m_strAccount) == Fold(strAccount) && VerifyPassword(strPassword);
}

// Zero days means no expiry and clears the warning too. With 90 and 7, expiry lies 7776000 seconds
// ahead and the warning 604800 seconds before it, on day 83. The expiry must be set first, as
// SetWarning counts back from it.
void CPasswordFile::SetExpiry(int nDays, int nWarningDays)
{
    m_tExpiry = 0;
    if (nDays == 0) {
        SetWarning(0);
        return;
    }
    m_tExpiry = Now() + static_cast<std::int64_t>(nDays) * kSecondsPerDay;
    SetWarning(nWarningDays);
}

void CPasswordFile::SetWarning(int nDays)
{
    m_tWarning = 0;
    if (nDays != 0)
        m_tWarning = m_tExpiry - static_cast<std::int64_t>(nDays) * kSecondsPerDay;
}

// Zero switches the test off, and the expiry second itself still counts as valid.
bool CPasswordFile::IsExpired() const
{
    return m_tExpiry != 0 && Now() > m_tExpiry;
}

bool CPasswordFile::IsWarningDue() const
{
    return m_tWarning != 0 && Now() > m_tWarning;
}

namespace {

// Creates an empty lock file unless it exists; true when it exists after.
bool MakeLockFile(const std::string& path)
{
    // O_EXCL lets exactly one of several simultaneous callers create the file; the others get
    // EEXIST, which counts as success below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_SYNC | O_NOFOLLOW, 0644);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    struct stat st {};
    // errno is tested first because stat may overwrite it.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

bool CPasswordFile::CreateApplicationLock(const CStr& strFolder)
{
    std::u16string path = strFolder.ToU16String();
    if (!path.empty() && path.back() != u'/')
        path += u'/';
    if (!MakeLockFile(CStr((path + u"ApplicationLockFile.loc").c_str()).ToUtf8()))
        return false;
    m_bLocked = 1;
    return true;
}

// An account is locked only if it has a password file in the folder. The flag set here is the same
// one CreateApplicationLock sets.
bool CPasswordFile::CreateUserLock(const CStr& strFolder)
{
    if (m_strAccount.IsEmpty() || !Exists(AccountFile(strFolder, u".psw").ToUtf8()))
        return false;
    if (!MakeLockFile(AccountFile(strFolder, u".loc").ToUtf8()))
        return false;
    m_bLocked = 1;
    return true;
}

// Refreshes the flag from the disk on each call. A lock also clears the active mark, but only in
// memory; the file changes with the next Write.
bool CPasswordFile::IsUserLocked(const CStr& strFolder)
{
    m_bLocked = 0;
    if (m_strAccount.IsEmpty() || !Exists(AccountFile(strFolder, u".loc").ToUtf8()))
        return false;
    m_bLocked = 1;
    m_bActive = 0;
    return true;
}

// Builds the list for a password file: owner read and write, owning group nothing, everyone read,
// administrators full, and the account's user read and write unless bWithoutUser is set. Nothing
// is applied until the whole list is built.
bool CPasswordFile::SecurePasswordFile(const CStr& strPath, const CStr& strSettings, bool bWithoutUser) const
{
    const SNetworkInstall install = ReadNetworkInstall(strSettings);
    const bool bNetwork = IsNetworkPath(install, strPath);
    CAcl acl;
    if (!acl.Add(ACL_USER_OBJ, kReadWrite) || !acl.Add(ACL_GROUP_OBJ, 0))
        return false;
    if (!AddEveryone(acl, install, bNetwork, kRead))
        return false;
    if (!AddAdmins(acl, install, bNetwork, u"Set Password File Security: CFRAdministrators group not found"))
        return false;
    if (!bWithoutUser) {
        uid_t uid = 0;
        if (!FindUser(m_strAccount, uid))
            return false;
        // When the process runs as the account itself no named entry is added, because the owner
        // entry carries the same rights.
        if (uid != ::geteuid() && !acl.Add(ACL_USER, kReadWrite, &uid))
            return false;
    }
    return acl.SetOn(strPath.ToUtf8());
}

bool CPasswordFile::ProtectPasswordFolder(const CStr& strFolder)
{
    const std::string folder = strFolder.ToUtf8();
    struct stat st {};
    // lstat does not follow a symbolic link, so a link to a folder is refused.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Only root can hand the folder to root; for other callers a folder owned by someone else
    // fails the last test.
    if (st.st_uid != 0 && ::geteuid() == 0 && ::lchown(folder.c_str(), 0, static_cast<gid_t>(-1)) != 0)
        return false;
    // The sticky bit limits deleting and renaming in the folder to a file's owner, the folder's
    // owner and root. The mask keeps the permission bits and drops the file type.
    if ((st.st_mode & S_ISVTX) == 0 && ::chmod(folder.c_str(), (st.st_mode & 07777) | S_ISVTX) != 0)
        return false;
    // Reads the state again, so the result reflects what the folder now has rather than what was
    // requested.
    return ::lstat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISVTX) != 0 && st.st_uid == 0;
}

bool CPasswordFile::SecureDataFile(const CStr& strPath, const CStr& strSettings)
{
    const std::string path = strPath.ToUtf8();
    // Opened only to test that the file exists and can be read; the list is later set by path.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    const SNetworkInstall install = ReadNetworkInstall(strSettings);
    const bool bNetwork = IsNetworkPath(install, strPath);
    CAcl acl;
    // Wider than for a password file: the owning group may read and write and everyone gets full
    // rights, so no entry for a single user is added.
    if (!acl.Add(ACL_USER_OBJ, kReadWrite) || !acl.Add(ACL_GROUP_OBJ, kReadWrite))
        return false;
    if (!AddEveryone(acl, install, bNetwork, kFull))
        return false;
    if (!AddAdmins(acl, install, bNetwork, u"Set Password File Security: CFRAdministrators group account not found"))
        return false;
    return acl.SetOn(path);
}
