#include "core/PasswordHash.h"

#include <sodium.h>

#include <cstdlib>
#include <string>

#include "core/Logger.h"
#include "core/SettingsFile.h"

namespace {

// String ids.
constexpr UINT IDS_PASSWORD_MISMATCH = 4313;
constexpr UINT IDS_PASSWORD_NOT_STORED = 4314;

// Settings values are read through a buffer of this many characters: room
// for any hash text of ours (crypto_pwhash_STRBYTES) and more.
constexpr int kStoredValueSize = 256;

// Limits above which a stored hash is not computed: far above the
// interactive parameters of our own hashes, far below what would hurt.
constexpr unsigned long long kMaxVerifyMemoryKiB = 256ull * 1024;   // 256 MiB
constexpr unsigned long long kMaxVerifyPasses = 16;
constexpr unsigned long long kMaxVerifyLanes = 16;

// The hash of the service access code (Argon2id, 64 MiB, 3 passes).
const char16_t* const kServiceCodeHash =
    u"$argon2id$v=19$m=65536,t=3,p=1$4kP87lFS7vRVqelRWFN9/Q$yEe9K8agGDKYTNnYdKvrxyxDqhVcVa3/0QN0wtladjw";
CStr g_strServiceCodeHashForTest;

unsigned long long g_nOpsLimit = 0;   // 0: interactive
std::size_t g_nMemLimit = 0;

bool SodiumReady()
{
    static const bool s_bReady = sodium_init() >= 0;
    return s_bReady;
}

// Reads the decimal number after `name` (such as "m=") in the parameter
// part of a hash text; false when it is missing or not a number.
bool ParseParameter(const std::string& text, const char* name, unsigned long long& value)
{
    const std::size_t at = text.find(name);
    if (at == std::string::npos)
        return false;
    std::size_t pos = at + std::char_traits<char>::length(name);
    if (pos >= text.size() || text[pos] < '0' || text[pos] > '9')
        return false;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        if (value > 1000000000000ull)
            return false;
        value = value * 10 + static_cast<unsigned long long>(text[pos] - '0');
        ++pos;
    }
    return true;
}

// Whether the parameters of a hash text stay within what we are willing to
// compute: "$argon2id$v=19$m=65536,t=2,p=1$salt$hash".
bool ParametersAcceptable(const std::string& hash)
{
    const std::size_t first = hash.find('$', 1);
    if (first == std::string::npos)
        return false;
    const std::size_t second = hash.find('$', first + 1);
    if (second == std::string::npos)
        return false;
    const std::size_t third = hash.find('$', second + 1);
    if (third == std::string::npos)
        return false;
    const std::string params = hash.substr(second + 1, third - second - 1);
    unsigned long long memory = 0, passes = 0, lanes = 0;
    if (!ParseParameter(params, "m=", memory) || !ParseParameter(params, "t=", passes) ||
        !ParseParameter(params, "p=", lanes))
        return false;
    return memory <= kMaxVerifyMemoryKiB && passes <= kMaxVerifyPasses && lanes <= kMaxVerifyLanes;
}

CStr ReadStored(const CSettingsFile& file, const char16_t* key)
{
    CStr value;
    ProfileGetString(file, SETTINGS_PRIVATE, CStr(key), value, kStoredValueSize, CStr());
    return value;
}

// Equality of two texts without an early exit on the first difference.
bool SameText(const CStr& left, const CStr& right)
{
    const std::string a = left.ToUtf8();
    const std::string b = right.ToUtf8();
    if (a.size() != b.size())
        return false;
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

bool NPasswordHash::MakeHash(const CStr& password, CStr& hash)
{
    if (!SodiumReady())
        return false;
    std::string text = password.ToUtf8();
    char out[crypto_pwhash_STRBYTES] = {};
    const unsigned long long ops = g_nOpsLimit != 0 ? g_nOpsLimit : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const std::size_t mem = g_nMemLimit != 0 ? g_nMemLimit : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const bool ok = crypto_pwhash_str(out, text.data(), text.size(), ops, mem) == 0;
    sodium_memzero(text.data(), text.size());
    if (!ok)
        return false;
    hash = CStr::FromUtf8(out);
    return true;
}

bool NPasswordHash::IsHash(const CStr& stored)
{
    const std::string text = stored.ToUtf8();
    return text.rfind("$argon2id$", 0) == 0 || text.rfind("$argon2i$", 0) == 0;
}

bool NPasswordHash::VerifyHash(const CStr& hash, const CStr& password)
{
    if (!SodiumReady() || !IsHash(hash))
        return false;
    const std::string stored = hash.ToUtf8();
    if (stored.size() >= crypto_pwhash_STRBYTES || !ParametersAcceptable(stored))
        return false;
    std::string text = password.ToUtf8();
    const bool ok = crypto_pwhash_str_verify(stored.c_str(), text.data(), text.size()) == 0;
    sodium_memzero(text.data(), text.size());
    return ok;
}

CStr NPasswordHash::GetServiceCodeHash()
{
    if (!g_strServiceCodeHashForTest.IsEmpty())
        return g_strServiceCodeHashForTest;
    // Only the program's own: the settings files are the user's to write, so
    // a hash read from them would let any user set the code.
    return CStr(kServiceCodeHash);
}

void NPasswordHash::SetServiceCodeHashForTest(const CStr& hash)
{
    g_strServiceCodeHashForTest = hash;
}

void NPasswordHash::SetCostForTest(unsigned long long opsLimit, std::size_t memLimit)
{
    g_nOpsLimit = opsLimit;
    g_nMemLimit = memLimit;
}

bool ConfirmOptionsPassword(const CSettingsFile& privateSettings, const CStr& entry)
{
    const CStr stored = ReadStored(privateSettings, NPasswordHash::kOptionsPasswordKey);
    if (stored.IsEmpty())
        return entry.IsEmpty();
    if (NPasswordHash::IsHash(stored))
        return NPasswordHash::VerifyHash(stored, entry);
    // A plain text of an older version: accepted when it matches, and from
    // now on kept as its hash. When the hash cannot be made the plain text
    // stays as it was; the entry is still the right one.
    if (!SameText(stored, entry))
        return false;
    CStr hash;
    if (NPasswordHash::MakeHash(entry, hash))
        ProfileWriteStringIdx(privateSettings, SETTINGS_PRIVATE, CStr(NPasswordHash::kOptionsPasswordKey), hash);
    return true;
}

bool StoreOptionsPassword(const CSettingsFile& privateSettings, const CStr& entry)
{
    CStr value;
    if (!entry.IsEmpty() && !NPasswordHash::MakeHash(entry, value))
        return false;
    ProfileWriteStringIdx(privateSettings, SETTINGS_PRIVATE, CStr(NPasswordHash::kOptionsPasswordKey), value);
    return true;
}

bool AcceptOptionsPassword(const CSettingsFile& privateSettings, int nMode, const CStr& entry, void* pParent)
{
    if (nMode == 1) {
        if (ConfirmOptionsPassword(privateSettings, entry))
            return true;
        LogPostErrorId(IDS_PASSWORD_MISMATCH, pParent);
        return false;
    }
    if (StoreOptionsPassword(privateSettings, entry))
        return true;
    LogPostErrorId(IDS_PASSWORD_NOT_STORED, pParent);
    return false;
}

bool CheckServiceAccessCode(const CStr& entry)
{
    return NPasswordHash::VerifyHash(NPasswordHash::GetServiceCodeHash(), entry);
}
