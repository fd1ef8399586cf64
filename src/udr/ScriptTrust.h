#pragma once
// The script texts the user has confirmed on this computer, kept as SHA-256
// hashes (one hexadecimal line each) in the user's own configuration:
// "$XDG_CONFIG_HOME/halden/confirmed-scripts" (or "~/.config/halden/...").
// A user-defined report runs a script only after its text was confirmed;
// a received sample or report-options file therefore cannot run code the
// user has not seen.
#include <filesystem>
#include <string>

#include "core/Str.h"

// The hexadecimal SHA-256 of the text's UTF-8 bytes.
std::string ScriptTextHash(const CStr& text);

class CScriptTrustStore {
public:
    // The store in the user's configuration folder.
    CScriptTrustStore();
    explicit CScriptTrustStore(std::filesystem::path file);

    bool IsConfirmed(const CStr& text) const;
    // Adds the text's hash; false when the file could not be written (the
    // text then stays unconfirmed for the next run).
    bool Confirm(const CStr& text);
    const std::filesystem::path& GetFile() const { return m_file; }

private:
    std::filesystem::path m_file;
};
