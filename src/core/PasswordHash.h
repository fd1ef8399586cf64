#pragma once
// Passwords kept in the settings: never in clear, always as a salted hash
// made with libsodium's crypto_pwhash_str (Argon2id, with its own
// parameters and salt in the stored text).
//
// The options password guards the user modes (restricted, basic, advanced):
// it lives under the key "OptionPresentationPassword" of section "private";
// an empty value means that no password was set, which the empty entry
// matches. A stored value that is not a hash (a plain text kept by older
// versions) is accepted once when the entry equals it, and is then replaced
// by its hash.
//
// The service access code that opens the service mode is fixed; the program
// holds only its hash, never the code itself.
#include <cstddef>

#include "core/Str.h"

class CSettingsFile;

namespace NPasswordHash {

// The settings keys (section "private").
inline constexpr const char16_t* kOptionsPasswordKey = u"OptionPresentationPassword";

// The longest entry the password dialogs take, in characters.
inline constexpr int kMaxPasswordLength = 32;

// The stored hash of a password (UTF-8 of its text). False when libsodium
// could not make it (it could not get its working memory).
bool MakeHash(const CStr& password, CStr& hash);
// Whether a stored text is a hash of ours (an Argon2 hash text), as opposed
// to a plain text of an older version.
bool IsHash(const CStr& stored);
// Whether the password matches the hash. A hash that asks for more work or
// memory than any hash of ours does (a damaged or foreign settings value)
// matches nothing and is not computed.
bool VerifyHash(const CStr& hash, const CStr& password);

// The work and memory limits of new hashes. Tests lower them so that they
// run fast; 0 and 0 restore the interactive limits the program uses.
void SetCostForTest(unsigned long long opsLimit, std::size_t memLimit);
// The hash the service access code is checked against: the built-in code's,
// never one from a settings file (which the user can write); for tests
// another (an empty text restores the normal rule).
CStr GetServiceCodeHash();
void SetServiceCodeHashForTest(const CStr& hash);

} // namespace NPasswordHash

// Confirms the options password (the dialog's mode 1): true when the entry
// matches the stored value. A plain stored value that matches is replaced
// by its hash. Nothing is posted.
bool ConfirmOptionsPassword(const CSettingsFile& privateSettings, const CStr& entry);
// Stores a new options password (any other mode): its hash, or the empty
// value for an empty entry. False (and nothing written) when the hash could
// not be made.
bool StoreOptionsPassword(const CSettingsFile& privateSettings, const CStr& entry);
// What the options password dialog does when OK is pressed, by its mode: in
// mode 1 a mismatch posts string 4313 as an error; in the other modes a
// failure to store posts string 4314 (over `pParent`, the dialog's window;
// null for the main window). True when the dialog may close accepted.
bool AcceptOptionsPassword(const CSettingsFile& privateSettings, int nMode, const CStr& entry,
                           void* pParent = nullptr);

// Whether the entry is the service access code (compared with regard to
// case).
bool CheckServiceAccessCode(const CStr& entry);
