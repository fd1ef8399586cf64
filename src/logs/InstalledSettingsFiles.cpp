/*
 * Gathers the settings files named in a registry file and picks an address that none of them uses.
 * Collect resolves the registry path and passes each program's file to AddFile; FindFreeAddress
 * then reads the address texts out of the listed files, turns them into 32-bit numbers and tries
 * the hosts of the base's network in rising order. The list must be filled before the search,
 * because with an empty list no address counts as used. The registry path override is shared by
 * the whole process.
 */
#include "logs/InstalledSettingsFiles.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/Format.h"
#include "core/SettingsFile.h"
#include "platform/PrivateProfile.h"

namespace {

std::u16string& RegistryOverride()
{
    static std::u16string s_path;
    return s_path;
}

// A decimal integer as the whole text ("" and "12x" are not numbers).
bool ParseDecimal(const std::u16string& text, long long& value)
{
    // At most 18 characters, sign included, keep the result below 10 to the 18th, which a long
    // long holds without overflow.
    if (text.empty() || text.size() > 18)
        return false;
    std::size_t pos = 0;
    bool bNegative = false;
    if (text[0] == u'+' || text[0] == u'-') {
        bNegative = text[0] == u'-';
        pos = 1;
    }
    // A sign with no digits after it is not a number.
    if (pos == text.size())
        return false;
    long long result = 0;
    for (; pos < text.size(); ++pos) {
        if (text[pos] < u'0' || text[pos] > u'9')
            return false;
        result = result * 10 + (text[pos] - u'0');
    }
    value = bNegative ? -result : result;
    return true;
}

// The addresses a settings file uses (as texts).
void CollectUsed(const CSettingsFile& file, int nDegasUnits, std::vector<CStr>& used)
{
    // The analyzer count comes from the inspected file itself, while the degas count is handed in
    // and is the same for each file.
    const CStr strPrivate = GetSettingsSectionName(SETTINGS_PRIVATE);
    CStr strText;
    ProfileGetStringNamed(file, strPrivate, CStr(u"PCIP"), strText, 512, CStr());
    if (!strText.IsEmpty())
        used.push_back(strText);
    int nAnalyzers = 0;
    ProfileGetIntNamed(file, strPrivate, CStr(u"Units"), nAnalyzers, 0);
    const struct {
        int nCount;
        const char16_t* pszSection;
    } kinds[] = {{nAnalyzers, u"Unit %d"}, {nDegasUnits, u"Degix %d"}};
    for (const auto& kind : kinds) {
        // A negative count gives no pass through the loop and a count of 9 is cut to 6.
        const int nCount = std::clamp(kind.nCount, 0, CInstalledSettingsFiles::kMaxUnits);
        for (int n = 1; n <= nCount; ++n) {
            const CStr strSection(MakeFormat(CStr(kind.pszSection)) % n);
            ProfileGetStringNamed(file, strSection, CStr(u"TCPAddr"), strText, 512, CStr());
            if (!strText.IsEmpty())
                used.push_back(strText);
        }
    }
}

} // namespace

bool ParseDottedAddress(const CStr& strText, std::uint32_t& nAddress)
{
    // Every text between two dots is a part, even an empty one; the rest
    // after the last dot is a part when it is not empty.
    const std::u16string& text = strText.ToU16String();
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (std::size_t dot = text.find(u'.'); dot != std::u16string::npos; dot = text.find(u'.', start)) {
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    if (start < text.size())
        parts.push_back(text.substr(start));
    if (parts.size() != 4)
        return false;
    std::uint32_t value = 0;
    for (const std::u16string& part : parts) {
        long long n = 0;
        if (!ParseDecimal(part, n))
            return false;
        value = value * 256u + static_cast<std::uint32_t>(static_cast<unsigned long long>(n));
    }
    nAddress = value;
    return true;
}

CStr FormatDottedAddress(std::uint32_t nAddress)
{
    return CStr(MakeFormat(u"%u.%u.%u.%u") % ((nAddress >> 24) & 0xFF) % ((nAddress >> 16) & 0xFF) %
                ((nAddress >> 8) & 0xFF) % (nAddress & 0xFF));
}

std::u16string CInstalledSettingsFiles::GetRegistryPath()
{
    // The override goes first, then the two environment variables, where an empty one counts as
    // unset. With none of them the path is empty and Collect reads nothing.
    if (!RegistryOverride().empty())
        return RegistryOverride();
    std::filesystem::path folder;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        folder = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        folder = std::filesystem::path(home) / ".config";
    else
        return std::u16string();
    return (folder / "Zovanta" / "Registry.ini").u16string();
}

void CInstalledSettingsFiles::SetRegistryPath(const std::u16string& path)
{
    RegistryOverride() = path;
}

void CInstalledSettingsFiles::AddFile(const CFileSpec& file)
{
    if (file.Exists())
        m_Files.push_back(file);
}

void CInstalledSettingsFiles::Collect()
{
    m_Files.clear();
    const std::u16string registry = GetRegistryPath();
    if (!registry.empty()) {
        for (const std::u16string& program : platform::ReadProfileSectionNames(registry)) {
            const std::u16string path = platform::ReadProfileString(registry, program, u"Path", u"", 260);
            const std::u16string app = platform::ReadProfileString(registry, program, u"App", u"", 256);
            // Both entries are needed to build a file name, so a section lacking either is passed
            // over.
            if (path.empty() || app.empty())
                continue;
            CFileSpec file;
            file.SetDirectoryPath(CStr(path) + CStr(u"/"));
            file.SetFileName(CStr(app) + CStr(u".ini"));
            AddFile(file);
        }
    }
    // Set even when no registry path or file was found: it tells that the pass has run, not that
    // it found something.
    m_bCompleted = true;
}

CStr CInstalledSettingsFiles::FindFreeAddress(const CStr& strBase) const
{
    int nDegasUnits = 0;
    ProfileGetInt(CSettingsFile(MakePrivateSettingsFileSpec()), SETTINGS_PRIVATE, CStr(u"Degixs"), nDegasUnits, 0);
    nDegasUnits = std::clamp(nDegasUnits, 0, kMaxDegasUnits);   // as this program's degas start-up counts them
    std::vector<CStr> texts;
    for (const CFileSpec& file : m_Files)
        CollectUsed(CSettingsFile(file), nDegasUnits, texts);
    std::set<std::uint32_t> used;
    for (const CStr& strText : texts) {
        std::uint32_t nAddress = 0;
        if (ParseDottedAddress(strText, nAddress))
            used.insert(nAddress);
    }
    std::uint32_t nBase = 0;
    if (!ParseDottedAddress(strBase, nBase))
        return CStr();
    for (std::uint32_t nHost = kFirstHost; nHost <= kLastHost; ++nHost) {
        const std::uint32_t nCandidate = (nBase & 0xFFFFFF00u) + nHost;
        if (!used.count(nCandidate))
            return FormatDottedAddress(nCandidate);
    }
    return CStr();
}
