#pragma once
// The settings files of the maker's installed programs, and the search for a
// free network address for a new unit among the addresses they use.
//
// The installed programs are listed in our registry file, a private-profile
// file in the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config, "Zovanta/Registry.ini"): one section per program, whose keys
// "Path" (the program's folder) and "App" (its base name) name its settings
// file "<Path>/<App>.ini". Without the file or its entries the list is
// empty; a listed settings file that does not exist is dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"

class CInstalledSettingsFiles {
public:
    // Units whose addresses are inspected, per kind.
    static constexpr int kMaxUnits = 6;
    // The degas units this program starts at most.
    static constexpr int kMaxDegasUnits = 4;
    // The first and last host numbers tried in the /24 network.
    static constexpr std::uint32_t kFirstHost = 2;
    static constexpr std::uint32_t kLastHost = 253;

    // Fills the list from the registry file (the list is emptied first).
    void Collect();
    bool IsCompleted() const { return m_bCompleted; }
    const std::vector<CFileSpec>& GetFiles() const { return m_Files; }
    // Adds one settings file (Collect's step, for callers with a list of
    // their own); a file that does not exist is not added.
    void AddFile(const CFileSpec& file);

    // The first address base.c.d.j (j = 2 .. 253) that no listed program
    // uses: neither its "PCIP" (section "private") nor the "TCPAddr" of its
    // analyzer units ("Units" of section "private", sections "Unit %d") nor
    // of the degas units of this program's count ("Degixs" of this
    // program's settings, at most 4; sections "Degix %d"), counts limited
    // to 0..6. Empty when the base does not
    // parse or every host number is used.
    CStr FindFreeAddress(const CStr& strBase) const;

    // The registry file; tests put it elsewhere (empty restores the default).
    static std::u16string GetRegistryPath();
    static void SetRegistryPath(const std::u16string& path);

private:
    bool m_bCompleted = false;
    std::vector<CFileSpec> m_Files;
};

// Exactly four dot-separated parts, each a decimal integer (not limited to
// 0..255): the last part + third x 256 + second x 65536 + first x 16777216.
bool ParseDottedAddress(const CStr& strText, std::uint32_t& nAddress);
// Four decimal numbers, highest byte first, joined by ".".
CStr FormatDottedAddress(std::uint32_t nAddress);
