/*
 * Keeps the recorded units, the list of menu items and the menu bar's popup in step. Units are
 * numbered from 1 in section names, titles and commands, and from 0 in indices, so index 0 is
 * section "Degix 1". GetChain builds the chain, renumbers the sections and only then requests the
 * start-up. Later changes edit a section first and then call Refresh, which recounts. Menu changes
 * go to m_Menu and m_pBar at the same position, and the command handlers rely on m_InMenu and
 * m_Starting to decide what may run.
 */
#include "degas/unit/DegixChain.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "instrument/units/InitStartupType.h"
#include "instrument/units/InstrumentSystemBase.h"
#include "core/Defaults.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/Seams.h"
#include "core/SettingsFile.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstInitKex.h"
#include "degas/unit/InstrumentSystemKex.h"
#include "logs/InstalledSettingsFiles.h"
#include "platform/PrivateProfile.h"

namespace {

// The chain owns the "Degas Units" menu: the application's end deletes it
// (DeleteChain) while the window system is there. A static owner would
// delete the menu after the application object whenever something else
// ends the process (exit() when the display is lost).
CDegixChain*& Instance()
{
    static CDegixChain* s_pChain = nullptr;
    return s_pChain;
}

CStr FromId(UINT nId) { return CStr(MakeFormatFromId(nId)); }

// The maker sits in a function-local static, so it is constructed on first use and can be set or
// tested whatever the order in which static objects are initialised.
FDegixMenuBarMaker& MenuBarMaker()
{
    static FDegixMenuBarMaker s_maker;
    return s_maker;
}

// Takes the unit number, not the index: callers holding an index pass index + 1.
CStr SectionOf(int nUnit) { return CStr(MakeFormat(u"Degix %d") % nUnit); }

// The default is an empty string, so a missing section and a section without a serial look the
// same to the callers: not recorded.
CStr ReadSerial(const CSettingsFile& file, int nUnit, int nBuffer)
{
    CStr text;
    ProfileGetStringNamed(file, SectionOf(nUnit), CStr(u"Serial"), text, nBuffer, CStr());
    return text;
}

// Text made only of white space ends with a equal to b and gives an empty string. For " 12 " a
// stops at 1 and b at 3, so two characters are kept.
CStr Trimmed(const CStr& text)
{
    const std::u16string& s = text.ToU16String();
    std::size_t a = 0, b = s.size();
    while (a < b && std::iswspace(static_cast<wint_t>(s[a])))
        ++a;
    while (b > a && std::iswspace(static_cast<wint_t>(s[b - 1])))
        --b;
    return CStr(s.substr(a, b - a));
}

} // namespace

IDegixMenuBar::~IDegixMenuBar() = default;

void SetDegixMenuBarMaker(FDegixMenuBarMaker maker)
{
    MenuBarMaker() = std::move(maker);
}

SDegixChainServices& GetDegixChainServices()
{
    static SDegixChainServices services;
    return services;
}

void SetDegixChainDialogs(SDegixChainDialogs dialogs)
{
    // Assigning through the base part replaces just the two dialog functions; postError,
    // requestRestart and postStartup keep their values.
    static_cast<SDegixChainDialogs&>(GetDegixChainServices()) = std::move(dialogs);
}

// The chain's popup and its add and remove dialogs come from the unit
// editors; the other services fall back on the program's own.
const CSeam kDegixMenuBarSeam("Degas chain menu", "degas/unit", [] { return static_cast<bool>(MenuBarMaker()); });
const CSeam kDegixChainServicesSeam("Degas chain dialogs", "degas/unit", CSeam::FMissingParts([] {
    const auto& s = GetDegixChainServices();
    return MissingSeamParts({{"openAddDialog", static_cast<bool>(s.openAddDialog)},
                             {"openRemoveDialog", static_cast<bool>(s.openRemoveDialog)}});
}));

CSettingsFile CDegixChain::SettingsFile()
{
    // The settings held by the program's defaults take precedence; the file specification is built
    // anew only when there are no defaults or they hold no private settings.
    if (CDefaults* pDefaults = GetDefaults(); pDefaults && pDefaults->GetPrivateSettings())
        return *pDefaults->GetPrivateSettings();
    return CSettingsFile(MakePrivateSettingsFileSpec());
}

// The units' sections live where the unit configurations read them: the
// settings file beside the program, also in the secured mode.
CSettingsFile CDegixChain::UnitSettingsFile()
{
    return CSettingsFile(MakePublicSettingsFileSpec());
}

// The pointer is stored only once the constructor has returned, so nothing called from the
// constructor may call GetChain: it would still find null and build a second chain.
CDegixChain* CDegixChain::GetChain()
{
    if (!Instance()) {
        Instance() = new CDegixChain();
        // The start goes through the main window's queue, after the chain
        // exists.
        auto& services = GetDegixChainServices();
        if (services.postStartup)
            services.postStartup();
        else
            PostUnitStartup(&CInstInitKex::RegisterStartup, kPrepUnitTable, kPrepUnitMenuBase);
    }
    return Instance();
}

CDegixChain* CDegixChain::GetExisting() { return Instance(); }

// The pointer is cleared before the destructor runs, so GetExisting returns null during the
// destruction instead of a half-destroyed chain. Calling this without a chain does nothing.
void CDegixChain::DeleteChain() { delete std::exchange(Instance(), nullptr); }

// The menu bar maker must be installed before the first GetChain. Without it m_pBar stays null for
// the chain's whole life, and just the list in m_Menu is kept.
CDegixChain::CDegixChain()
    : m_Menu{{kAddCommand, FromId(IDS_ADD_UNIT)}, {kRemoveCommand, FromId(IDS_REMOVE_UNIT)}}
{
    m_pServer = CInstrumentSystemBase::GetAppMenu();
    if (MenuBarMaker())
        m_pBar = MenuBarMaker()(m_pServer, FromId(IDS_MENU_TITLE), m_Menu);
    if (m_pServer != nullptr) {
        m_pServer->AddHandlerRecord(EVT_MENU_SETUP, this, [this](zEvent* p) { return OnMenuSetup(p); }, 0, 0);
        m_pServer->AddHandlerRecord(EVT_MENU_COMMAND, this, [this](zEvent* p) { return OnAddUnitCommand(p); },
                                    kAddCommand, kAddCommand);
        m_pServer->AddHandlerRecord(EVT_MENU_COMMAND, this, [this](zEvent* p) { return OnRemoveUnitCommand(p); },
                                    kRemoveCommand, kRemoveCommand);
        for (int n = 1; n <= kInspectedSections; ++n) {
            const DWORD nId = kConnectCommandBase + static_cast<DWORD>(n);
            // Each handler captures its own n, which ties command 3010 + n to unit n: command 3012
            // reconnects unit 2. The handlers also hold this, so the destructor has to take them
            // off the menu.
            m_pServer->AddHandlerRecord(EVT_MENU_SETUP, this, [this, n](zEvent*) { return OnConnectMenuSetup(n); }, nId,
                                        nId);
            m_pServer->AddHandlerRecord(EVT_MENU_COMMAND, this, [this, n](zEvent*) { return OnConnectCommand(n); }, nId,
                                        nId);
        }
    }
    // Compacting is done here, before GetChain posts the start-up, because no unit started by this
    // chain can yet depend on its section number.
    Refresh(true);
}

// The stored pointer is only compared with the current application menu before it is used, so a
// menu that no longer exists is not touched.
CDegixChain::~CDegixChain()
{
    // A menu whose frame has gone is left alone (the bar's popup knows).
    if (m_pServer != nullptr && m_pServer == CInstrumentSystemBase::GetAppMenu()) {
        m_pServer->RemoveMenuSetupHandlers(this);
        m_pServer->RemoveMenuCommandHandlers(this);
    }
    m_pBar.reset();
}

// The state is recorded even without a bar, so IsCommandEnabled gives the same answer whether or
// not a popup is shown.
void CDegixChain::EnableCommand(UINT nCommand, bool bEnabled)
{
    m_Enabled[nCommand] = bEnabled;
    if (m_pBar)
        m_pBar->EnableCommand(nCommand, bEnabled);
}

// A command that no menu set-up has touched yet counts as enabled.
bool CDegixChain::IsCommandEnabled(UINT nCommand) const
{
    const auto it = m_Enabled.find(nCommand);
    return it == m_Enabled.end() || it->second;
}

void CDegixChain::PostError(const CStr& text) const
{
    auto& services = GetDegixChainServices();
    if (services.postError)
        services.postError(text);
    else
        LogPostError(text);
}

void CDegixChain::RequestRestart(int nUnit) const
{
    auto& services = GetDegixChainServices();
    if (services.requestRestart)
        services.requestRestart(nUnit);
    else
        CInstInitKex::RequestRestart(nUnit);
}

// Takes a unit index from 0 to 5; others are ignored here and read as not starting in
// IsUnitStarting.
void CDegixChain::SetUnitStarting(int nIndex, bool bStarting)
{
    if (nIndex >= 0 && nIndex < static_cast<int>(m_Starting.size()))
        m_Starting[static_cast<std::size_t>(nIndex)] = bStarting ? 1 : 0;
}

bool CDegixChain::IsUnitStarting(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_Starting.size()) && m_Starting[static_cast<std::size_t>(nIndex)] != 0;
}

// One starting unit or one open dialog is enough to block adding, removing and reconnecting for
// all units, since these all change the same sections and menu.
bool CDegixChain::IsBusy() const
{
    if (m_bAddDialog || m_bRemoveDialog)
        return true;
    return std::any_of(m_Starting.begin(), m_Starting.end(), [](BYTE b) { return b != 0; });
}

std::vector<int> CDegixChain::GetConfiguredUnits() const
{
    const CSettingsFile file = UnitSettingsFile();
    std::vector<int> units;
    // Looks at six sections although AddUnit fills only the first four, so the resulting count can
    // exceed kMaxUnits. The index pushed is one less than the section's number.
    for (int i = 0; i < kInspectedSections; ++i)
        if (!ReadSerial(file, i + 1, 512).IsEmpty())
            units.push_back(i);
    return units;
}

// The unit count is recomputed nowhere else, so every change to a section's serial must be
// followed by this call. Pass true only while no unit is running, as it moves units to other
// numbers.
void CDegixChain::Refresh(bool bCompact)
{
    const CSettingsFile file = SettingsFile();
    const std::vector<int> list = GetConfiguredUnits();
    if (bCompact) {
        // The list ascends, so target k never holds a unit still waiting to be moved. With units
        // in sections 2 and 4 the list is {1, 3}: first 2 swaps with 1, then 4 swaps with 2, which
        // the first swap left without a serial.
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k] != static_cast<int>(k))
                ProfileSwapSections(UnitSettingsFile(), SectionOf(list[k] + 1), SectionOf(static_cast<int>(k) + 1));
    }
    int nStored = 0;
    const CStr strPrivate = GetSettingsSectionName(SETTINGS_PRIVATE);
    ProfileGetIntNamed(file, strPrivate, CStr(u"Degixs"), nStored, 0);
    // A missing count reads as 0, and the file is written only when the number differs.
    if (nStored != static_cast<int>(list.size()))
        ProfileWriteIntNamed(file, strPrivate, CStr(u"Degixs"), static_cast<int>(list.size()));
    m_nUnitCount = static_cast<int>(list.size());
}

bool CDegixChain::AddUnit(const CStr& strSerial)
{
    const CSettingsFile file = SettingsFile();
    const CStr strPrivate = GetSettingsSectionName(SETTINGS_PRIVATE);
    CStr strLocal;
    ProfileGetStringNamed(file, strPrivate, CStr(u"PCIP"), strLocal, 64, CStr());
    CInstalledSettingsFiles programs;
    programs.Collect();
    // This program's own settings count among the programs that use
    // addresses, listed or not.
    programs.AddFile(file.GetFileSpec());
    programs.AddFile(UnitSettingsFile().GetFileSpec());
    // The address is sought before any section is written, so a refusal leaves the settings
    // unchanged.
    const CStr strAddress = programs.FindFreeAddress(strLocal);
    // The demonstration unit runs inside this program and talks over no
    // network: it is recorded without an address when none can be found
    // (this computer's address is not set on a fresh installation).
    if (strAddress.IsEmpty() && !CInstConfigBase::IsDemoSerial(Trimmed(strSerial))) {
        PostError(CStr(MakeFormatFromId(IDS_NO_FREE_ADDRESS) % strLocal));
        return false;
    }
    const CSettingsFile units = UnitSettingsFile();
    int nUnit = 0;
    // Takes the lowest free section, which fills gaps left by removed units: with 1 and 3
    // recorded, the new unit becomes 2.
    for (int n = 1; n <= kMaxUnits; ++n)
        if (Trimmed(ReadSerial(units, n, 512)).IsEmpty()) {
            nUnit = n;
            break;
        }
    if (nUnit == 0) {
        PostError(CStr(MakeFormatFromId(IDS_ALL_TAKEN) % strSerial));
        return false;
    }
    ProfileWriteString(units, SectionOf(nUnit), CStr(u"Serial"), strSerial);
    if (!strAddress.IsEmpty())
        ProfileWriteString(units, SectionOf(nUnit), CStr(u"TCPAddr"), strAddress);
    // The count is brought up to date before the restart is requested, so that the stored "Degixs"
    // already includes the new section. No compacting, because other units may be running under
    // their numbers.
    Refresh(false);
    RequestRestart(nUnit);
    // Other programs of the maker find this program's settings through the
    // registry file; a failure there is ignored.
    if (CDefaults* pDefaults = GetDefaults()) {
        const std::u16string registry = CInstalledSettingsFiles::GetRegistryPath();
        const CFileSpec& program = pDefaults->GetProgramFile();
        if (!registry.empty() && !program.GetPath().IsEmpty()) {
            (void)platform::WriteProfileString(registry, u"Kex", u"Path", pDefaults->GetProgramFolder().ToU16String());
            (void)platform::WriteProfileString(registry, u"Kex", u"App", program.GetName().ToU16String());
        }
    }
    return true;
}

// The unit is closed before its section is cleared, while its settings are still there. The other
// sections keep their numbers. The menu entry is not touched here; RemoveChosenUnit takes it out
// itself for a unit without an object.
void CDegixChain::RemoveUnit(int nIndex)
{
    if (CInstrumentSystemKex* pUnit = GetDegixUnitSystem(nIndex))
        if (CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable))
            pTable->CloseUnit(pUnit, false);
    ProfileClearSection(UnitSettingsFile(), SectionOf(nIndex + 1));
    Refresh(false);
}

CStr CDegixChain::UnitEntryTitle(int nUnit) { return CStr(MakeFormatFromId(IDS_UNIT_ENTRY) % nUnit); }

std::vector<CStr> CDegixChain::GetMenuTexts() const
{
    std::vector<CStr> texts;
    for (const SDegixMenuItem& item : m_Menu)
        texts.push_back(item.strText);
    return texts;
}

// Counts the unit titles that sort before this one, leaving out the closing Add and Remove items.
// With units 1 and 3 shown, unit 2 gets position 1. The comparison is by character code, and -1
// means the two closing items are not there.
int CDegixChain::GetMenuPosition(int nUnit) const
{
    std::vector<CStr> texts = GetMenuTexts();
    if (texts.size() < 2)
        return -1;
    texts.resize(texts.size() - 2);
    const CStr title = UnitEntryTitle(nUnit);
    int nPosition = 0;
    for (const CStr& text : texts)
        if (text.ToU16String() < title.ToU16String())
            ++nPosition;
    return nPosition;
}

void CDegixChain::InsertUnitPopup(int nUnit, const std::function<bool(CMenu&)>& build)
{
    const int nPosition = GetMenuPosition(nUnit);
    if (nPosition < 0)
        return;
    const CStr title = UnitEntryTitle(nUnit);
    // The bar goes first: if it cannot insert the popup, m_Menu stays as it was and positions in
    // both still agree. Without a bar the entry is recorded all the same.
    if (m_pBar && !m_pBar->InsertUnitPopup(nPosition, title, build))
        return;
    m_Menu.insert(m_Menu.begin() + nPosition, SDegixMenuItem{0, title});
}

void CDegixChain::RemoveUnitMenu(int nUnit)
{
    const CStr title = UnitEntryTitle(nUnit);
    const int nCount = static_cast<int>(m_Menu.size());
    // The search stops before the last item, which is Remove. The index found in m_Menu serves for
    // the bar too, which holds only while both have the same items in the same order.
    for (int i = 0; i + 1 < nCount; ++i)
        if (m_Menu[static_cast<std::size_t>(i)].strText == title) {
            m_Menu.erase(m_Menu.begin() + i);
            if (m_pBar)
                m_pBar->DeleteItem(i);
            return;
        }
}

// Does nothing for a unit whose reconnect popup is already shown, so repeated failed starts do not
// add a second entry. The flag is set only after the insertion has succeeded.
void CDegixChain::AddConnectMenu(int nUnit)
{
    if (nUnit < 1 || nUnit > kMaxUnits || m_InMenu[static_cast<std::size_t>(nUnit - 1)] != 0)
        return;
    const int nPosition = GetMenuPosition(nUnit);
    if (nPosition < 0)
        return;
    const CStr title = UnitEntryTitle(nUnit);
    if (m_pBar && !m_pBar->InsertConnectPopup(nPosition, title, nUnit))
        return;
    m_Menu.insert(m_Menu.begin() + nPosition, SDegixMenuItem{0, title});
    m_InMenu[static_cast<std::size_t>(nUnit - 1)] = 1;
}

bool CDegixChain::IsConnectMenuShown(int nUnit) const
{
    return nUnit >= 1 && nUnit <= kInspectedSections && m_InMenu[static_cast<std::size_t>(nUnit - 1)] != 0;
}

int CDegixChain::OnMenuSetup(zEvent*)
{
    const bool bBusy = IsBusy();
    // Both limits use the count from the last Refresh: at four units Add is greyed, at none Remove
    // is.
    EnableCommand(kAddCommand, !bBusy && m_nUnitCount < kMaxUnits);
    EnableCommand(kRemoveCommand, !bBusy && m_nUnitCount > 0);
    for (int n = 1; n <= kInspectedSections; ++n)
        OnConnectMenuSetup(n);
    return 0;
}

int CDegixChain::OnConnectMenuSetup(int nUnit)
{
    if (!IsConnectMenuShown(nUnit))
        return 0;
    EnableCommand(kConnectCommandBase + static_cast<UINT>(nUnit), !IsBusy());
    return 0;
}

// A command for a unit without a reconnect popup, or for one that already has a unit object, is
// taken as handled and starts nothing.
int CDegixChain::OnConnectCommand(int nUnit)
{
    if (!IsConnectMenuShown(nUnit) || GetDegixUnitSystem(nUnit - 1) != nullptr)
        return 1;
    // A reconnect that cannot start (the unit's number lies above the
    // recorded count) keeps its popup, so that the unit is not lost from the
    // menu until the next start renumbers it.
    const CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable);
    int nStored = 0;
    ProfileGetIntNamed(SettingsFile(), GetSettingsSectionName(SETTINGS_PRIVATE), CStr(u"Degixs"), nStored, 0);
    // The effective limit is the smaller of the stored count and 4. If units 1 to 3 were recorded
    // and unit 2 was removed, the count is 2, so reconnecting unit 3 is refused and its popup
    // stays.
    const int nLimit = std::min(nStored, pTable ? std::max(pTable->GetMaximumCount(), kMaxUnits) : kMaxUnits);
    if (nUnit > std::min(nLimit, kMaxUnits))
        return 1;
    // The flag and the entry go before the restart is requested, because a starting unit has no
    // entry; clearing the flag also lets AddConnectMenu show the popup again if the start fails.
    m_InMenu[static_cast<std::size_t>(nUnit - 1)] = 0;
    RemoveUnitMenu(nUnit);
    RequestRestart(nUnit);
    return 1;
}

int CDegixChain::OnAddUnitCommand(zEvent*)
{
    if (auto& services = GetDegixChainServices(); services.openAddDialog)
        services.openAddDialog();
    return 1;
}

int CDegixChain::OnRemoveUnitCommand(zEvent*)
{
    if (auto& services = GetDegixChainServices(); services.openRemoveDialog)
        services.openRemoveDialog();
    return 1;
}

long CDegixChain::SerialNumberOf(const CStr& strText)
{
    const std::u16string& s = strText.ToU16String();
    std::size_t i = 0;
    while (i < s.size() && std::iswspace(static_cast<wint_t>(s[i])))
        ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        bNegative = s[i] == u'-';
        ++i;
    }
    long nValue = 0;
    bool bDigits = false;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        bDigits = true;
        // Further digits are dropped once the value reaches nine digits, which keeps it within a
        // 32-bit long. "1234567890" gives 123456789, so serials that share their first nine digits
        // count as equal.
        if (nValue < 100000000L)
            nValue = nValue * 10 + (s[i] - u'0');
    }
    if (!bDigits)
        return 0;
    return bNegative ? -nValue : nValue;
}

bool CDegixChain::CollectUsedSerials(std::vector<SUsedSerial>& used)
{
    used.clear();
    if (CInstalledSettingsFiles::GetRegistryPath().empty())
        return false;
    CInstalledSettingsFiles programs;
    programs.Collect();
    std::vector<CFileSpec> files = programs.GetFiles();
    // This program's own recorded units are refused as well.
    const CFileSpec own = UnitSettingsFile().GetFileSpec();
    // The program's own file is put first when the list lacks it. Since the first file with a
    // serial is the one recorded, a serial found in several files is then reported as this
    // program's.
    if (std::none_of(files.begin(), files.end(), [&](const CFileSpec& f) { return f.GetPath() == own.GetPath(); }))
        files.insert(files.begin(), own);
    for (const CFileSpec& spec : files) {
        const CSettingsFile file(spec);
        for (int n = 1; n <= kMaxUnits; ++n) {
            const long nSerial = SerialNumberOf(ReadSerial(file, n, 64));
            // Serials without a leading number, such as the demonstration unit's, give 0 and are
            // not collected, so they never count as in use.
            if (nSerial <= 0)
                continue;
            if (std::any_of(used.begin(), used.end(), [&](const SUsedSerial& u) { return u.nSerial == nSerial; }))
                continue;
            used.push_back({nSerial, spec.GetName(), spec.GetDriveDirectory()});
        }
    }
    return true;
}

// Compares numbers, not text: "0123" clashes with a recorded "123". Input without a positive
// leading number gives an empty result, which the caller reads as no clash.
CStr CDegixChain::CheckNewSerial(const CStr& strTyped, const std::vector<SUsedSerial>& used)
{
    const long nSerial = SerialNumberOf(Trimmed(strTyped));
    if (nSerial <= 0)
        return CStr();
    for (const SUsedSerial& u : used)
        if (u.nSerial == nSerial)
            return CStr(MakeFormatFromId(IDS_SERIAL_IN_USE) % u.strProgram % u.strFolder % Trimmed(strTyped) %
                        u.strProgram);
    return CStr();
}

std::vector<CDegixChain::SRemovable> CDegixChain::ListRemovableUnits() const
{
    std::vector<SRemovable> list;
    const CSettingsFile file = UnitSettingsFile();
    for (int i = 0; i < kMaxUnits; ++i) {
        const CStr serial = ReadSerial(file, i + 1, 512);
        if (serial.IsEmpty())
            continue;
        const CInstrumentSystemKex* pUnit = GetDegixUnitSystem(i);
        // A unit without an object or a configuration cannot be busy and stays in the list.
        if (pUnit != nullptr && pUnit->GetConfig() && pUnit->GetConfig()->IsBusy())
            continue;
        list.push_back({CStr(MakeFormatFromId(IDS_UNIT_NAME) % (i + 1) % serial), i});
    }
    return list;
}

void CDegixChain::RemoveChosenUnit(int nIndex)
{
    if (nIndex < 0 || nIndex >= kMaxUnits)
        return;
    // A unit with an object is removed through that object, and nothing more is done here.
    // Otherwise just the reconnect flag, the menu entry and the recorded section have to go.
    if (CInstrumentSystemKex* pUnit = GetDegixUnitSystem(nIndex)) {
        pUnit->RemoveUnit();
        return;
    }
    if (nIndex < kMaxUnits)
        m_InMenu[static_cast<std::size_t>(nIndex)] = 0;
    RemoveUnitMenu(nIndex + 1);
    RemoveUnit(nIndex);
}

CInstrumentSystemKex* GetDegixUnitSystem(int nIndex)
{
    const CInitStartupType* pTable = GetInitStartupType(kPrepUnitTable);
    // The cast gives null both for an empty slot and for a unit of another type, so callers need
    // just one test.
    return pTable ? dynamic_cast<CInstrumentSystemKex*>(pTable->GetUnit(nIndex)) : nullptr;
}
