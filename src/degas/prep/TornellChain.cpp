/*
 * Picks the link a chain runs on, makes the stations behind it, and replaces the link when the
 * stations go quiet. A constructor settles the station number and device count, creates the link
 * and hooks up the timer. Populate, which must follow once the object is complete, turns the count
 * into units, each with its own file, command ids and channel. From then on Supervise drives
 * everything: alive reports restart the timer, an expiry takes every unit off the old link and
 * attaches it to a new one. A null link is a valid state throughout, in which units exist without
 * a channel.
 */
#include "degas/prep/TornellChain.h"

#include <string>

#include "comm/CommTiming.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "degas/prep/SimpleComRS232.h"
#include "degas/prep/SimpleComTCP.h"
#include "degas/prep/Tornell.h"
#include "degas/prep/TornellSample.h"
#include "logs/InstalledSettingsFiles.h"
#include "platform/PrivateProfile.h"
#include "platform/ProgramFolder.h"
#include "storage/FileManager.h"

namespace {

enum : UINT {
    IDS_STATION_STATUS = 11089,
    IDS_STATION_START = 11090,
    IDS_STATION_INFO = 11091,
    IDS_STATION_MENU = 11092,
};

constexpr WORD kModelCode = 300;
constexpr DWORD kValueChars = 64;

// Empty until SetRootFolder runs; GetRootFolder reads empty as the program's own folder.
CStr& RootFolder()
{
    static CStr s_folder;
    return s_folder;
}

// The value of a key of our registry file; false when the section or the
// key is not there.
bool ReadValue(const std::u16string& section, const char16_t* key, CStr& value)
{
    // Without a registry file path, the lookup counts as a missing key.
    const std::u16string file = CInstalledSettingsFiles::GetRegistryPath();
    if (file.empty())
        return false;
    char16_t buffer[kValueChars] = {};
    // A default no value can hold tells a missing key from an empty one.
    const char16_t* missing = u"\x01";
    (void)platform::GetPrivateProfileString(section.c_str(), key, missing, buffer, kValueChars, file);
    if (std::u16string(buffer) == missing)
        return false;
    value = CStr(std::u16string(buffer));
    return true;
}

// The buffer can stay tiny because just the returned count is tested, not the text.
bool SectionExists(const std::u16string& section)
{
    const std::u16string file = CInstalledSettingsFiles::GetRegistryPath();
    if (file.empty())
        return false;
    char16_t buffer[4] = {};
    return platform::GetPrivateProfileSection(section.c_str(), buffer, 4, file) > 0;
}

// The decimal number at the start of the text (after blanks), 0 without.
int LeadingNumber(const std::u16string& text)
{
    // Skips leading blanks, then stops at the first character that is not a digit: " 12x" gives
    // 12, "x12" gives 0.
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    long value = 0;
    bool bDigits = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        bDigits = true;
        value = value * 10 + (text[i] - u'0');
        // Testing after every digit ends the loop long before value could overflow, however long
        // the text is.
        if (value > 1000000)
            return 0;   // no COM port and no station count is that large
    }
    return bDigits ? static_cast<int>(value) : 0;
}

} // namespace

// The settings must be read before the link is made, since CreateLink takes the COM port from
// m_nStationNumber. The timer only gets its handler here; the first Supervise(true) starts it.
CTornellChain::CTornellChain(UINT nCommandBase, const CStr& folder)
    : m_nKind(KIND_SERIAL)
    , m_Folder(folder)
    , m_nCommandBase(nCommandBase)
    , m_bHasMenu(true)
{
    ReadSettings();
    CreateLink();
    m_Timer.SetHandler(this);
}

// Takes its station number from the caller instead of the registry. m_bHasMenu keeps its default
// of false, so this chain adds no menu.
CTornellChain::CTornellChain(UINT nCommandBase, int nStationNumber, std::uint16_t nTcpPort, const CStr& address,
                             const CStr& folder)
    : m_nKind(KIND_NETWORK)
    , m_nTcpPort(nTcpPort)
    , m_Address(address)
    , m_Folder(folder)
    , m_nCommandBase(nCommandBase)
    , m_nStationNumber(nStationNumber)
    , m_nDeviceCount(1)
{
    CreateLink();
    m_Timer.SetHandler(this);
}

CTornellChain::~CTornellChain()
{
    // Cancelled first, so that no expiry can start a rebuild while the units are being taken down.
    m_Timer.Cancel();
    CTornellServices& services = GetTornellServices();
    for (const auto& pUnit : m_Units)
        if (services.unregisterCommands)
            services.unregisterCommands(pUnit->GetCommandBase(), *pUnit);
    // The units take their channels off the link before it goes.
    m_Units.clear();
    m_pLink.reset();
}

void CTornellChain::SetRootFolder(const CStr& folder)
{
    RootFolder() = folder;
}

CStr CTornellChain::GetRootFolder()
{
    return RootFolder().IsEmpty() ? CStr(platform::GetProgramFolder()) : RootFolder();
}

// Both results are zeroed first, so a failed read leaves values that CreateLink turns into no
// link. True means just that the port key exists: a missing device count still returns true with
// nDevices at 0.
bool CTornellChain::ReadRegistry(int& nComPort, int& nDevices)
{
    nComPort = 0;
    nDevices = 0;
    CFileManager* pManager = GetFileManager();
    const CStr model = pManager != nullptr ? pManager->GetModelText(kModelCode) : CStr();
    std::u16string section = u"Zovanta\\" + std::u16string(model.GetString()) + u"\\Tornell";
    if (!SectionExists(section))
        section = u"Zovanta\\WIN" + std::u16string(model.GetString()) + u"\\Tornell";
    CStr port;
    if (!ReadValue(section, u"Port", port))
        return false;
    // "COM12" has five characters, so "12" is parsed and gives 12. "COM" is too short and leaves
    // 0.
    if (port.GetLength() > 3)
        nComPort = LeadingNumber(std::u16string(port.GetString()).substr(3));
    CStr devices;
    if (ReadValue(section, u"Devices", devices))
        nDevices = LeadingNumber(std::u16string(devices.GetString()));
    return true;
}

// On a serial chain the COM port number becomes the station number, which CreateLink, UnitFile and
// the units then use.
void CTornellChain::ReadSettings()
{
    (void)ReadRegistry(m_nStationNumber, m_nDeviceCount);
}

// Leaves m_pLink null when the settings allow no link or the new one is not usable, so callers
// test the pointer and nothing else. It also runs on each rebuild, so an open error can be
// reported again there.
void CTornellChain::CreateLink()
{
    std::unique_ptr<CSimpleCom> pLink;
    if (IsNetworked())
        pLink = std::make_unique<CSimpleComTCP>(m_Address, static_cast<WORD>(m_nStationNumber), m_nTcpPort);
    else if (m_nStationNumber > 0 && m_nDeviceCount >= 1 && m_nDeviceCount <= kMaxDevices)
        pLink = std::make_unique<CSimpleComRS232>(m_nStationNumber);
    if (pLink != nullptr && !pLink->IsUsable()) {
        pLink->ReportOpenError();
        pLink.reset();
    }
    m_pLink = std::move(pLink);
}

CFileSpec CTornellChain::UnitFile(int nAddress) const
{
    CStr folder = GetRootFolder();
    // The separator is added only when the root folder does not already end in one.
    if (!folder.IsEmpty() && folder.GetString()[folder.GetLength() - 1] != u'/')
        folder.Append(CStr(u"/"));
    folder.Append(m_Folder.IsEmpty() ? CStr(u"hardware/") : m_Folder);
    CFileSpec file;
    file.SetDirectoryPath(folder);
    // With station number 3, address 0 gives "TornellUnit4" and address 2 gives "TornellUnit4-2".
    const CStr name = nAddress > 0 ? CStr(MakeFormat(u"TornellUnit%1%-%2%") % (m_nStationNumber + 1) % nAddress)
                                   : CStr(MakeFormat(u"TornellUnit%1%") % (m_nStationNumber + 1));
    file.SetBaseName(name);
    file.SetExtension(CStr(u"*.TQ"));
    return file;
}

// Kept out of the constructors because a virtual call made there would not reach the derived
// class's CreatePortSample.
void CTornellChain::Populate()
{
    CTornellServices& services = GetTornellServices();
    if (IsNetworked()) {
        CreateUnit(m_nStationNumber, 0, false);
    } else if (m_nDeviceCount > 0 && m_nStationNumber > 0 && m_bHasMenu) {
        if (services.insertChainMenu)
            m_pMenu = services.insertChainMenu(CStr().LoadResString(IDS_MENU));
        for (int nAddress = 0; nAddress < m_nDeviceCount; ++nAddress)
            CreateUnit(m_nStationNumber, nAddress, true);
    }
    if (services.redrawMenuBar)
        services.redrawMenuBar();
}

void CTornellChain::CreateUnit(int nStationNumber, int nAddress, bool bWithMenu)
{
    const CFileSpec file = UnitFile(nAddress);
    (void)file.CreateDirectory();   // a folder that cannot be made shows when the array is saved
    // Ids are spaced five apart per address: with command base 1500, the station at address 2 gets
    // 1510 and uses 1510 to 1512.
    const UINT nBase = m_nCommandBase + static_cast<UINT>(nAddress) * 5;
    auto pUnit = std::make_shared<CTornell>(this, nBase, nStationNumber, nAddress, file);
    CTornellServices& services = GetTornellServices();
    if (bWithMenu && m_bHasMenu && nBase != 0 && services.appendStationMenu) {
        const std::array<CStr, 3> items = {CStr().LoadResString(IDS_STATION_STATUS),
                                           CStr().LoadResString(IDS_STATION_START),
                                           CStr().LoadResString(IDS_STATION_INFO)};
        services.appendStationMenu(m_pMenu, CStr(MakeFormatFromId(IDS_STATION_MENU) % (nAddress + 1)), nBase,
                                   items);
    }
    if (services.registerCommands)
        services.registerCommands(nBase, *pUnit);
    // The ports are reset in full on this first attach, whereas a rebuild passes false and leaves
    // them as they are.
    if (m_pLink != nullptr)
        pUnit->Attach(m_pLink.get(), true);
    m_Units.push_back(std::move(pUnit));
}

void CTornellChain::OnTimeOut()
{
    Supervise(false);
}

// True restarts the timer and clears the miss count, so only expiries in a row add up. False
// handles one expiry. Once m_bStopped stays set, both kinds of call return at once.
void CTornellChain::Supervise(bool bAlive)
{
    if (m_bStopped)
        return;
    if (bAlive) {
        m_nMisses = 0;
        m_Timer.Start(NCommTiming::Scaled(kSuperviseTime));
        return;
    }
    // Set for the length of the rebuild, so an alive report arriving meanwhile is ignored; it is
    // cleared only after the units are attached again.
    m_bStopped = true;
    ++m_nMisses;
    // With kMaxRebuilds at 3, misses 1 to 3 rebuild the link and miss 4 gives up, leaving
    // m_bStopped set.
    if (m_nMisses > kMaxRebuilds) {
        CStr list;
        for (const auto& pUnit : m_Units) {
            pUnit->CloseStatusWindow();
            if (!pUnit->IsLost())
                continue;
            list.Append(CStr(MakeFormat(list.IsEmpty() ? u"%1%" : u", %1%") % pUnit->GetStationNumber()));
        }
        LogPostError(CStr(MakeFormatFromId(IDS_LOST) % list));
        return;
    }
    // The units must let go of their channels before the link those channels belong to is
    // destroyed.
    for (const auto& pUnit : m_Units)
        pUnit->Detach();
    m_pLink.reset();
    CreateLink();
    // Without a new link the function leaves with m_bStopped set and the timer idle, so
    // supervision ends here.
    if (m_pLink == nullptr)
        return;
    for (const auto& pUnit : m_Units)
        pUnit->Attach(m_pLink.get(), false);
    m_bStopped = false;
    m_Timer.Start(NCommTiming::Scaled(kSuperviseTime));
}

// Each call makes a new record, so no two ports share one.
std::shared_ptr<CTornellSample> CGasAdsTornellChain::CreatePortSample()
{
    return std::make_shared<CTornellSampleGas>();
}

// The empty folder makes UnitFile fall back to "hardware/".
std::shared_ptr<CGasAdsTornellChain> CreateSerialTornellChain(UINT nCommandBase)
{
    auto pChain = std::make_shared<CGasAdsTornellChain>(nCommandBase, CStr());
    pChain->Populate();
    return pChain;
}

std::shared_ptr<CGasAdsTornellChain> CreateNetworkTornellChain(UINT nCommandBase, int nStationNumber,
                                                               std::uint16_t nTcpPort, const CStr& address)
{
    auto pChain = std::make_shared<CGasAdsTornellChain>(nCommandBase, nStationNumber, nTcpPort, address, CStr());
    pChain->Populate();
    return pChain;
}
