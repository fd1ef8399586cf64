/*
 * Remembers confirmed script texts by appending their hashes to a text file and looking them up
 * again line by line. Nothing is cached, so each query reads the file afresh and sees what another
 * store object has written to it.
 */
#include "udr/ScriptTrust.h"

#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

std::string ScriptTextHash(const CStr& text)
{
    const std::string bytes = text.ToUtf8();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // High half first: the byte 0xA7 becomes "a7", and the 32 digest bytes give 64 characters.
    for (unsigned char b : digest) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return hex;
}

namespace {

std::filesystem::path UserConfigFile()
{
    std::filesystem::path folder;
    // The variable counts only when it holds an absolute path; an empty or relative value falls
    // through to HOME.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        folder = config;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        folder = std::filesystem::path(home) / ".config";
    else
        folder = std::filesystem::temp_directory_path();
    return folder / "halden" / "confirmed-scripts";
}

} // namespace

CScriptTrustStore::CScriptTrustStore() : m_file(UserConfigFile()) {}

CScriptTrustStore::CScriptTrustStore(std::filesystem::path file) : m_file(std::move(file)) {}

bool CScriptTrustStore::IsConfirmed(const CStr& text) const
{
    const std::string hash = ScriptTextHash(text);
    std::ifstream in(m_file);
    std::string line;
    // A file that cannot be opened ends the loop at once, so the text counts as unconfirmed.
    while (std::getline(in, line))
        if (line == hash)
            return true;
    return false;
}

bool CScriptTrustStore::Confirm(const CStr& text)
{
    if (IsConfirmed(text))
        return true;
    // With an error code the call does not throw; if the folder is still absent, opening the file
    // fails and the final test returns false.
    std::error_code error;
    std::filesystem::create_directories(m_file.parent_path(), error);
    // Appending one whole line: an interrupted write leaves at most a
    // partial last line, which matches no hash, and the lines before it.
    std::ofstream out(m_file, std::ios::app);
    out << ScriptTextHash(text) << '\n';
    // Flushed before the test, since a failed write may show up only when the buffer is emptied.
    out.flush();
    return out.good();
}
