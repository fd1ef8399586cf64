/*
 * Keeps the program's file settings and shared data in one object: data locations, user mode,
 * report destinations, default objects and report lists. The constructor publishes the object,
 * creates the file manager and reads the settings. LoadDefaultObjects then registers objects by
 * their data code and makes each one's file the manager's default for that code. Menu commands
 * change the mode flags and write them to the private settings at once. Destination values and
 * data locations are process-wide and mostly reached through pointers, so they outlast the object.
 * The destructor writes the settings first, then deletes the report lists, the default objects and
 * finally the manager.
 */
#include "storage/FileSubsystem.h"

#include <exception>

#include "core/Defaults.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "platform/ProgramFolder.h"
#include "storage/CoordSubset.h"
#include "storage/FileManager.h"
#include "storage/LastReportDest.h"
#include "storage/ReportDest.h"
#include "storage/RepositoryMap.h"

namespace {

// String ids.
constexpr UINT IDS_REPOSITORY_MAP_REBUILT = 3742;
constexpr UINT IDS_FILE_IN_USE = 3606;
constexpr UINT IDS_FILE_NOT_WRITABLE = 5027;

// Access kinds of the default sample: for writing, or read-only without the
// directory cache in the secured mode.
constexpr LONG kDefaultAccessKind = 4;
constexpr LONG kSecuredDefaultAccessKind = 512;

// Codes of a failed open that mean "in use or cannot be written".
constexpr int kOpenRefused = 1000;
constexpr int kOpenLocked = 1004;

const char16_t* const kPrivate = u"private";

// The file formats a report destination names.
bool KnownReportFormat(int nFormat)
{
    // The range test relies on the numeric order of the enumerators from EXPORT_FILE_REP to
    // EXPORT_FILE_TXT, so a format numbered between them is accepted without a change here.
    // EXPORT_FILE_ECD needs its own test.
    return (nFormat >= EXPORT_FILE_REP && nFormat <= EXPORT_FILE_TXT) || nFormat == EXPORT_FILE_ECD;
}

// The file format Report to Destination was last given (its kind is the
// report destination value), process-wide like the destination values.
WORD g_nReportDestFormat = 0;

// The program's data locations, each with an empty folder until the
// settings supply one.
struct SStaticLocations {
    CDataLocation defaultLocation{CStr(), CStr(), CStr(u"*.*"), 0, 4280};
    CDataLocation samples{CStr(u"SampleDirectoryInfo"), CStr(), CStr(u"*.SMP"), 0, 4280};
    CDataLocation converted{CStr(u"ConvertDirectoryInfo"), CStr(), CStr(u"S*.DAT"), 0, 4288};
    CDataLocation methods{CStr(u"MethodDirectoryInfo"), CStr(), CStr(u"*.MTH"), 0, 4280};
    CDataLocation scripts{CStr(u"ScriptDirectoryInfo"), CStr(), CStr(u"*.SVT"), 0, 4403};
    CDataLocation userDiagScripts{CStr(u"ScriptUserDiagDirectoryInfo"), CStr(), CStr(u"*.SVT"), 0, 4403};
    CDataLocation scriptTemplates{CStr(u"ScriptTemplateDirectoryInfo"), CStr(), CStr(u"*.SVT"), 0, 4403};
    CDataLocation templates{CStr(u"TemplateDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4280};
    CDataLocation paramFiles{CStr(u"ParamDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281};
    CDataLocation zTables{CStr(u"ZTableDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4287};
    CDataLocation library{CStr(u"LibraryDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4279};
    CDataLocation start{CStr(u"StartDirectoryInfo"), CStr(), CStr(u"*.REP"), 0, 4283};
    CDataLocation reference{CStr(u"ReferenceDirectoryInfo"), CStr(), CStr(u"*.REF"), 0, 4285};
    CDataLocation developer{CStr(u"DeveloperDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281};
    CDataLocation import{CStr(u"ImportDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281};
    CDataLocation exportLocation{CStr(u"ExportDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281};
    CDataLocation repositorySecond{CStr(u"RepositoryDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281};
    CDataLocation repository{CStr(u"RepositoryDirectoryInfo"), CStr(), CStr(u"*.*"), 0, 4281};
    CDataLocation userPythonScripts{CStr(u"UserPythonScriptDirectoryInfo"), CStr(), CStr(u"*.PY"), 0, 4277};
    CDataLocation probDiag{CStr(u"ProbDiagDirectoryInfo"), CStr(), CStr(u"*.zip"), 0, 4276};
    CDataLocation basicModeExport{CStr(u"BasicModeExportDataDirInfo"), CStr(), CStr(u"*.*"), 0, 4286};
};

SStaticLocations& Locations()
{
    // Built on the first call and kept until the program ends, so the pointers a subsystem takes
    // from it stay valid even after that subsystem is deleted.
    static SStaticLocations s_locations;
    return s_locations;
}

// One slot per EReportDestination value. The subsystem holds pointers into this array, so a value
// set through DefaultReportDestination is seen by the subsystem at once, and the other way round.
WORD g_nDestinations[4] = {0, 0, 0, 0};

CFileSubsystem* g_pFileSubsystem = nullptr;

bool IsSecured()
{
    // Asked anew on each call; no result is stored in this code.
    return IsOptionKeyOn(kOptionKeySecuredMode);
}

void CheckMenu(UINT nCommand, bool bChecked)
{
    // Without main window services nothing is marked, so the toggles can still change and save
    // their flags when there is no window.
    if (CMainWindowServices* pServices = GetMainWindowServices())
        pServices->CheckMenuItem(nCommand, bChecked);
}

} // namespace

IReportList::~IReportList() = default;
IFileTypeReportList::~IFileTypeReportList() = default;

CFileSubsystemApplication::~CFileSubsystemApplication() = default;

// Null is the end mark of the loop in LoadDefaultObjects, so an application with nothing but a
// default sample need not override this.
CCoordSubset* CFileSubsystemApplication::CreateFurtherDefaultObject(CFileManager*, const CFileSpec&, LONG)
{
    return nullptr;
}

WORD& DefaultReportDestination(EReportDestination eWhich)
{
    // The mask keeps the index inside the four slots whatever number arrives: 5 gives slot 1, and
    // -1, cast to unsigned first, gives slot 3.
    return g_nDestinations[static_cast<unsigned>(eWhich) & 3u];
}

CFileSubsystem* GetFileSubsystem()
{
    // Null until a subsystem has been constructed, and again once the published one is destroyed.
    return g_pFileSubsystem;
}

// ---- construction -----------------------------------------------------------------------

CFileSubsystem::CFileSubsystem(const CStr& strModel)
    : m_bValid(0)
    , m_pFileManager(nullptr)
    , m_pSamples(&Locations().samples)
    , m_pMethods(&Locations().methods)
    , m_pScripts(&Locations().scripts)
    , m_pUserDiagScripts(&Locations().userDiagScripts)
    , m_pScriptTemplates(&Locations().scriptTemplates)
    , m_pTemplates(&Locations().templates)
    , m_pParamFiles(&Locations().paramFiles)
    , m_pZTables(&Locations().zTables)
    , m_pLibrary(&Locations().library)
    , m_pStart(&Locations().start)
    , m_pReference(&Locations().reference)
    , m_pDeveloper(&Locations().developer)
    , m_pImport(&Locations().import)
    , m_pExport(&Locations().exportLocation)
    , m_pConverted(&Locations().converted)
    , m_pUserPythonScripts(&Locations().userPythonScripts)
    , m_pProbDiag(&Locations().probDiag)
    , m_Repository(Locations().repository)
    , m_BasicModeExport(Locations().basicModeExport)
    , m_pReportDest(&DefaultReportDestination(REPORT_DEST_REPORT))
    , m_pPrintDest(&DefaultReportDestination(REPORT_DEST_PRINT))
    , m_pListDest(&DefaultReportDestination(REPORT_DEST_LIST))
    , m_pExportDest(&DefaultReportDestination(REPORT_DEST_EXPORT))
    , m_nUserType(0)
    , m_nRestrictUser(0)
    , m_pGeneralDefault(nullptr)
    , m_bShowDegasConditions(1)
    , m_bWarnIfNoShield(1)
    , m_nUntitledCounter(0)
    , m_pMenu(nullptr)
{
    // Published before the manager exists and the settings are read, so code reached from the rest
    // of the constructor can already find the instance. m_bValid stays 0 until the end of the
    // constructor.
    g_pFileSubsystem = this;
    m_pFileManager = new CFileManager(strModel, false);
    ReadINIValues();
    // The repository map is checked where the settings say the repository
    // is, so only once they have been read.
    if (IsSecured())
        CheckRepositoryMap();
    m_bValid = 1;
}

void CFileSubsystem::CheckRepositoryMap()
{
    CFileSpec folder;
    // The name is joined as plain text, so the repository folder must already end in a separator:
    // "C:\Data\" gives "C:\Data\sample", while "C:\Data" would give "C:\Datasample".
    folder.SetDirectoryPath(m_Repository.GetFolder() + CStr(u"sample"));
    CRepositoryMap map(folder);
    // The notice is posted before the map is generated again, so it appears whatever comes of the
    // generation.
    if (!map.IsValid()) {
        LogPostErrorId(IDS_REPOSITORY_MAP_REBUILT);
        map.Generate();
    }
}

CFileSubsystem::~CFileSubsystem()
{
    // The menu holds handlers that point at this object, so they are taken out before anything
    // else goes. The menu is not owned and must still exist here.
    if (m_pMenu != nullptr) {
        m_pMenu->RemoveMenuSetupHandlers(this);
        m_pMenu->RemoveMenuCommandHandlers(this);
    }
    // Also saves values that were changed without a write of their own, such as the list and print
    // destinations. It runs while the members it reads are still intact.
    WriteINIValues();
    for (auto& entry : m_ReportLists) {
        // The flag is set before RemoveAll so that it applies to the entries removed there. The
        // list itself passed into this object's ownership in RegisterFileTypeData and is deleted
        // after it.
        entry.second->SetOwnsEntries(1);
        entry.second->RemoveAll();
        delete entry.second;
    }
    m_ReportLists.clear();
    // The default objects let go of their files before the manager goes.
    for (auto& entry : m_DefaultObjects)
        delete entry.second;
    m_DefaultObjects.clear();
    delete m_pFileManager;
    // This was a second pointer to one of the default objects deleted above, so it is cleared and
    // not deleted.
    m_pGeneralDefault = nullptr;
    m_pFileManager = nullptr;
    // A newer subsystem may have published itself meanwhile. If A was created before B, destroying
    // A leaves B in place.
    if (g_pFileSubsystem == this)
        g_pFileSubsystem = nullptr;
}

void CFileSubsystem::Hook()
{
}

// ---- settings ------------------------------------------------------------------------------

const CSettingsFile& CFileSubsystem::PrivateSettings() const
{
    // The settings held by CDefaults come first. The choice is made on each call, so a later call
    // can return another object than an earlier one if CDefaults gained its settings in between.
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr)
        return *pDefaults->GetPrivateSettings();
    // The fallback is created on first use from a const method, hence the cast. It is kept in a
    // member so that the returned reference stays valid as long as the subsystem does.
    auto& self = const_cast<CFileSubsystem&>(*this);
    if (!self.m_pOwnPrivate)
        self.m_pOwnPrivate = std::make_unique<CSettingsFile>(MakePrivateSettingsFileSpec());
    return *m_pOwnPrivate;
}

const CSettingsFile& CFileSubsystem::PublicSettings() const
{
    if (CDefaults* pDefaults = GetDefaults(); pDefaults != nullptr && pDefaults->GetPublicSettings() != nullptr)
        return *pDefaults->GetPublicSettings();
    // Same scheme as PrivateSettings, with a separate fallback object for the public file.
    auto& self = const_cast<CFileSubsystem&>(*this);
    if (!self.m_pOwnPublic)
        self.m_pOwnPublic = std::make_unique<CSettingsFile>(MakePublicSettingsFileSpec());
    return *m_pOwnPublic;
}

CStr CFileSubsystem::ProgramFolder() const
{
    if (CDefaults* pDefaults = GetDefaults())
        return pDefaults->GetProgramFolder();
    CFileSpec folder;
    folder.SetDirectoryPath(CStr(platform::GetProgramFolder()));
    return folder.GetDriveDirectory();
}

void CFileSubsystem::ReadINIValues()
{
    const CSettingsFile& priv = PrivateSettings();
    const CSettingsFile& pub = PublicSettings();
    const CStr programFolder = ProgramFolder();
    const bool bSecured = IsSecured();

    int value = 0;
    ProfileGetInt(priv, SETTINGS_PRIVATE, CStr(u"UserType"), value, 0);
    // Only 1 selects the advanced type; any other stored number, such as 2 or -1, is read as basic
    // (0). DoSetupMenu relies on the value being 0 or 1.
    m_nUserType = value == 1 ? 1 : 0;
    ProfileGetInt(priv, SETTINGS_PRIVATE, CStr(u"RestrictUser"), value, 0);
    // The secured mode ignores a stored restriction, and SetupMenuProcessing installs no mode
    // commands there.
    m_nRestrictUser = (value != 0 && !bSecured) ? 1 : 0;
    // The last argument is the value for a missing key, so this option and the next start switched
    // on.
    ProfileGetInt(priv, SETTINGS_PRIVATE, CStr(u"ShowDegasConditions"), value, 1);
    m_bShowDegasConditions = value != 0 ? 1 : 0;
    ProfileGetInt(priv, SETTINGS_PRIVATE, CStr(u"WarnIfNoShield"), value, 1);
    m_bWarnIfNoShield = value != 0 ? 1 : 0;

    // These locations are loaded from the private settings alone; the group after them is given
    // the public settings as well.
    for (CDataLocation* pLocation : {m_pSamples, m_pConverted, m_pMethods, m_pScripts, m_pUserDiagScripts,
                                     m_pScriptTemplates, m_pStart, m_pDeveloper})
        pLocation->LoadSettings(priv, programFolder);
    for (CDataLocation* pLocation : {m_pParamFiles, m_pReference, m_pTemplates, m_pImport, m_pExport, &m_Repository,
                                     &m_BasicModeExport, m_pZTables, m_pLibrary, m_pUserPythonScripts, m_pProbDiag})
        pLocation->LoadLibrarySettings(pub, priv, programFolder);

    struct SDest { const char16_t* key; WORD* target; int defaultValue; };
    const SDest destinations[] = {
        {u"ReportDest", m_pReportDest, 0},
        {u"ListDest", m_pListDest, 0},
        {u"PrintDest", m_pPrintDest, 0},
        {u"ExportDest", m_pExportDest, 2},
    };
    for (const SDest& d : destinations) {
        ProfileGetInt(priv, SETTINGS_PRIVATE, CStr(d.key), value, d.defaultValue);
        *d.target = static_cast<WORD>(value);
    }
    for (const SDest& d : destinations) {
        // Report to Destination also remembers a file (2).
        const WORD highest = d.target == m_pReportDest ? REPORT_DEST_FILE : 1;
        // The cast to WORD turns a negative setting into a large number, -1 into 65535, so this
        // one upper test resets it too. A stored 2 survives for ReportDest, while for ListDest it
        // becomes 0.
        if (*d.target > highest)
            *d.target = 0;
    }
    ProfileGetInt(priv, SETTINGS_PRIVATE, CStr(u"ReportDestFormat"), value, 0);
    // The int is tested before it is narrowed, so a number too large for a WORD cannot wrap round
    // into a known format.
    g_nReportDestFormat = KnownReportFormat(value) ? static_cast<WORD>(value) : 0;
}

WORD LastReportDestKind()
{
    // Reads the process-wide slot directly, so it also answers without a subsystem: 0 until
    // something sets it.
    return DefaultReportDestination(REPORT_DEST_REPORT);
}

WORD LastReportDestFormat()
{
    return g_nReportDestFormat;
}

void RememberReportDest(WORD nKind, WORD nFormat)
{
    // This is the slot m_pReportDest points at, so a running subsystem sees the new value, and its
    // destructor writes this value again instead of an older one.
    WORD& kind = DefaultReportDestination(REPORT_DEST_REPORT);
    // Kind and format are checked separately: an unknown kind becomes 0 without clearing a known
    // format, and the reverse. Both are kept in memory even when no subsystem exists and nothing
    // is written.
    kind = nKind <= REPORT_DEST_FILE ? nKind : 0;
    g_nReportDestFormat = KnownReportFormat(nFormat) ? nFormat : 0;
    // Written at once (the file subsystem writes them again as it goes),
    // to the settings file it reads them from.
    if (GetFileSubsystem() == nullptr)
        return;
    CDefaults* pDefaults = GetDefaults();
    // Made even when CDefaults has settings, because the reference below may bind to it and must
    // stay valid through both writes.
    const CSettingsFile own(MakePrivateSettingsFileSpec());
    const CSettingsFile& priv =
        pDefaults != nullptr && pDefaults->GetPrivateSettings() != nullptr ? *pDefaults->GetPrivateSettings() : own;
    const CStr section(kPrivate);
    ProfileWriteIntNamed(priv, section, CStr(u"ReportDest"), kind);
    ProfileWriteIntNamed(priv, section, CStr(u"ReportDestFormat"), g_nReportDestFormat);
}

void CFileSubsystem::WriteINIValues()
{
    const CSettingsFile& priv = PrivateSettings();
    const CStr section(kPrivate);
    ProfileWriteIntNamed(priv, section, CStr(u"UserType"), m_nUserType);
    ProfileWriteIntNamed(priv, section, CStr(u"RestrictUser"), m_nRestrictUser);
    ProfileWriteIntNamed(priv, section, CStr(u"ShowDegasConditions"), m_bShowDegasConditions);
    ProfileWriteIntNamed(priv, section, CStr(u"WarnIfNoShield"), m_bWarnIfNoShield);

    // m_pTemplates and m_Repository are in none of the lists of this method: they are read at the
    // start but not written back here.
    for (CDataLocation* pLocation : {m_pSamples, m_pConverted, m_pScripts, m_pUserDiagScripts, m_pScriptTemplates,
                                     m_pStart, m_pDeveloper})
        pLocation->SaveSettings(priv);
    // In the secured mode changes to these locations are not saved here. m_pMethods belongs to
    // this group although ReadINIValues loads it with the private ones.
    if (!IsSecured()) {
        for (CDataLocation* pLocation : {m_pExport, m_pImport, m_pParamFiles, m_pReference, m_pZTables, m_pLibrary,
                                         m_pUserPythonScripts, m_pProbDiag, m_pMethods})
            pLocation->SaveSettings(priv);
    }
    m_BasicModeExport.SaveSettings(priv);

    ProfileWriteIntNamed(priv, section, CStr(u"ReportDest"), *m_pReportDest);
    ProfileWriteIntNamed(priv, section, CStr(u"PrintDest"), *m_pPrintDest);
    ProfileWriteIntNamed(priv, section, CStr(u"ListDest"), *m_pListDest);
    ProfileWriteIntNamed(priv, section, CStr(u"ExportDest"), *m_pExportDest);
    ProfileWriteIntNamed(priv, section, CStr(u"ReportDestFormat"), g_nReportDestFormat);
}

// Writes just the two mode keys, so a mode change is stored without saving every location and
// destination along with it.
void CFileSubsystem::WriteUserMode()
{
    const CSettingsFile& priv = PrivateSettings();
    const CStr section(kPrivate);
    ProfileWriteIntNamed(priv, section, CStr(u"UserType"), m_nUserType);
    ProfileWriteIntNamed(priv, section, CStr(u"RestrictUser"), m_nRestrictUser);
}

// ---- menu -------------------------------------------------------------------------------------

void CFileSubsystem::SetupMenuProcessing(zMenu* pMenu)
{
    // A null menu changes nothing: the previous menu, if there is one, keeps its handlers.
    if (pMenu == nullptr)
        return;
    // Also needed when the same menu is passed again, since otherwise its handlers would be added
    // a second time.
    if (m_pMenu != nullptr) {
        m_pMenu->RemoveMenuSetupHandlers(this);
        m_pMenu->RemoveMenuCommandHandlers(this);
    }
    m_pMenu = pMenu;
    pMenu->AddHandler<EVT_MENU_SETUP>(this, &CFileSubsystem::DoSetupMenu);
    // In the secured mode the setup handler is the only one installed, so the mode commands and
    // the two warning options get no handler from this object.
    if (IsSecured())
        return;
    // Four commands share one method, which tells them apart by the event's id.
    for (UINT id : {ID_USER_ADVANCED_TOGGLE, ID_USER_RESTRICTED, ID_USER_BASIC, ID_USER_ADVANCED})
        pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CFileSubsystem::ToggleUserMode, id, id);
    pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CFileSubsystem::ToggleShowDegasConditions, ID_SHOW_DEGAS_CONDITIONS,
                                        ID_SHOW_DEGAS_CONDITIONS);
    pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CFileSubsystem::ToggleWarnIfNoShield, ID_WARN_IF_NO_SHIELD,
                                        ID_WARN_IF_NO_SHIELD);
}

int CFileSubsystem::DoSetupMenu(zEvent*)
{
    // Set in the secured mode too, unlike the marks below.
    CheckMenu(ID_USER_ADVANCED_TOGGLE, m_nUserType == 1);
    if (!IsSecured()) {
        // Exactly one of the next three commands is marked. The restriction wins over the type:
        // with m_nRestrictUser 1 and m_nUserType 1 just the restricted command is marked.
        const bool bRestricted = m_nRestrictUser != 0;
        CheckMenu(ID_USER_RESTRICTED, bRestricted);
        CheckMenu(ID_USER_BASIC, !bRestricted && m_nUserType == 0);
        CheckMenu(ID_USER_ADVANCED, !bRestricted && m_nUserType == 1);
        CheckMenu(ID_SHOW_DEGAS_CONDITIONS, m_bShowDegasConditions != 0);
        CheckMenu(ID_WARN_IF_NO_SHIELD, m_bWarnIfNoShield != 0);
    }
    if (CMainWindowServices* pServices = GetMainWindowServices())
        pServices->SetRestrictedMenus(m_nRestrictUser != 0);
    return 0;
}

int CFileSubsystem::ToggleUserMode(zEvent* pEvt)
{
    const UINT id = pEvt != nullptr ? pEvt->id : 0;
    const bool bRestricted = m_nRestrictUser != 0;
    // Leaving the restricted mode needs the password; entering it sets one.
    int nPasswordMode = -1;
    // This first switch only decides whether a password is needed; the mode changes in the second
    // one. Choosing the restricted mode while already in it asks for nothing.
    switch (id) {
    case ID_USER_ADVANCED_TOGGLE:
    case ID_USER_BASIC:
    case ID_USER_ADVANCED:
        if (bRestricted)
            nPasswordMode = PASSWORD_CONFIRM;
        break;
    case ID_USER_RESTRICTED:
        if (!bRestricted)
            nPasswordMode = PASSWORD_SET;
        break;
    default:
        break;
    }
    // -1 stands for no password, so the test needs both PASSWORD_ constants to be zero or above.
    if (nPasswordMode >= 0) {
        CMainWindowServices* pServices = GetMainWindowServices();
        // Without main window services the password cannot be asked, which counts as a refusal.
        // Either way the method leaves before any flag is changed or written.
        if (pServices == nullptr || !pServices->RunOptionsPassword(nPasswordMode))
            return 1;
    }
    switch (id) {
    case ID_USER_ADVANCED_TOGGLE:
        m_nUserType = m_nUserType == 0 ? 1 : 0;
        break;
    case ID_USER_RESTRICTED:
        // Entering the restricted mode also drops the user type to basic, so the earlier type is
        // not remembered.
        m_nUserType = 0;
        m_nRestrictUser = 1;
        break;
    case ID_USER_BASIC:
        m_nUserType = 0;
        m_nRestrictUser = 0;
        break;
    default:
        m_nUserType = 1;
        m_nRestrictUser = 0;
        break;
    }
    // The menu marks are not touched here, unlike in the two toggles below; DoSetupMenu sets them
    // from the new flags when it next runs.
    WriteUserMode();
    return 1;
}

int CFileSubsystem::ToggleShowDegasConditions(zEvent*)
{
    m_bShowDegasConditions = m_bShowDegasConditions != 0 ? 0 : 1;
    CheckMenu(ID_SHOW_DEGAS_CONDITIONS, m_bShowDegasConditions != 0);
    // Stored at once, so the choice does not depend on the destructor being reached, which writes
    // the same key again.
    ProfileWriteIntNamed(PrivateSettings(), CStr(kPrivate), CStr(u"ShowDegasConditions"), m_bShowDegasConditions);
    return 1;
}

int CFileSubsystem::ToggleWarnIfNoShield(zEvent*)
{
    // Works like ToggleShowDegasConditions, with its own flag, command and key.
    m_bWarnIfNoShield = m_bWarnIfNoShield != 0 ? 0 : 1;
    CheckMenu(ID_WARN_IF_NO_SHIELD, m_bWarnIfNoShield != 0);
    ProfileWriteIntNamed(PrivateSettings(), CStr(kPrivate), CStr(u"WarnIfNoShield"), m_bWarnIfNoShield);
    return 1;
}

// ---- default objects and report lists -----------------------------------------------------------

int CFileSubsystem::LoadDefaultObjects(CFileSubsystemApplication& application)
{
    CFileSpec spec;
    // Without CDefaults the application is handed an empty file spec.
    if (CDefaults* pDefaults = GetDefaults())
        spec = pDefaults->GetDefaultSampleSpec();
    const LONG kind = IsSecured() ? kSecuredDefaultAccessKind : kDefaultAccessKind;

    CCoordSubset* pObject = application.CreateDefaultSample(m_pFileManager, spec, kind);
    if (!RegisterDefaultObject(pObject)) {
        // RegisterDefaultObject refuses before it stores anything, so a refused object still
        // belongs to this method. It may be null, which delete allows.
        delete pObject;
        return 0;
    }
    // The first object becomes the fallback of GetDefaultObject, so it is set before any further
    // object is created.
    m_pGeneralDefault = pObject;
    for (;;) {
        pObject = application.CreateFurtherDefaultObject(m_pFileManager, spec, kind);
        if (pObject == nullptr)
            return 1;
        // One unusable object ends the loading with 0, but the objects registered before it stay
        // registered and usable.
        if (!RegisterDefaultObject(pObject)) {
            delete pObject;
            return 0;
        }
    }
}

bool CFileSubsystem::RegisterDefaultObject(CCoordSubset* pObject)
{
    if (pObject == nullptr || pObject->IsValid() == 0)
        return false;
    const WORD code = pObject->GetCode();
    // The manager changes to the new file before the replaced object is deleted below.
    m_pFileManager->SetDefaultFile(pObject->GetFileSpec(), code);
    // For a new code this creates an empty slot, so the reference is null and nothing is replaced.
    CCoordSubset*& slot = m_DefaultObjects[code];
    // The second test matters when the same object is registered again: without it the object
    // would be deleted and then stored.
    if (slot != nullptr && slot != pObject) {
        // The replaced object goes; the general default moves to its heir.
        if (m_pGeneralDefault == slot)
            m_pGeneralDefault = pObject;
        delete slot;
    }
    // From here the map owns the object, and the destructor deletes it.
    slot = pObject;
    return true;
}

CCoordSubset* CFileSubsystem::GetDefaultObject(LONG nDataId) const
{
    // An unregistered id gets the general default, so a caller that needs an exact match must
    // compare the object's code itself. The answer is null as long as no general default has been
    // set.
    const auto it = m_DefaultObjects.find(nDataId);
    return it != m_DefaultObjects.end() ? it->second : m_pGeneralDefault;
}

bool CFileSubsystem::RegisterFileTypeData(LONG nDataId, IFileTypeReportList* pList)
{
    // The first list registered for an id stays. On false the caller still owns its list; on true
    // the subsystem has taken it over and deletes it at the end.
    if (pList == nullptr || m_ReportLists.count(nDataId) != 0)
        return false;
    m_ReportLists[nDataId] = pList;
    return true;
}

IFileTypeReportList* CFileSubsystem::GetFileTypeData(LONG nDataId) const
{
    // Unlike GetDefaultObject there is no fallback: an unregistered id gives null.
    const auto it = m_ReportLists.find(nDataId);
    return it != m_ReportLists.end() ? it->second : nullptr;
}

// ---- file kinds ------------------------------------------------------------------------------------

CDataLocation* CFileSubsystem::GetDefaultLocation()
{
    return &Locations().defaultLocation;
}

CDataLocation* CFileSubsystem::GetFileTypeRecord(int nFileKind)
{
    // Five kinds share the parameter folder. A kind without a case, such as 6, gets the general
    // location, which ReadINIValues fills from no setting.
    switch (nFileKind) {
    case 0: case 1: case 2: case 4: case 8:
        return m_pParamFiles;
    case 3:
        return m_pMethods;
    case 5:
        return m_pSamples;
    default:
        return GetDefaultLocation();
    }
}

CDataLocation& CFileSubsystem::GetDataLocation(int nFileKind)
{
    return GetAppDataLocation(nFileKind);
}

CStr CFileSubsystem::GetFileTypeBrowsePath(int nFileKind)
{
    // Goes through the published instance, so the path is empty when there is none.
    // GetFileTypeRecord has an answer for every kind, so its result is used without a null test.
    CFileSubsystem* pSubsystem = GetFileSubsystem();
    if (pSubsystem == nullptr)
        return CStr();
    return pSubsystem->GetFileTypeRecord(nFileKind)->GetBrowsePath();
}

bool CFileSubsystem::IsListedModelFile(const CFileSpec& spec) const
{
    if (m_pFileManager == nullptr)
        return false;
    // Attribute 0 is compared with the model names. An empty text ends the search at once, so it
    // cannot match a model entry with an empty name.
    const CStr typeName = m_pFileManager->GetAttributeText(spec, 0);
    if (typeName.IsEmpty())
        return false;
    for (const SModelListEntry& model : m_Models) {
        // An entry of another kind with the same name does not count, and the search goes on past
        // it.
        if (model.nKind == 1 && model.strName == typeName)
            return true;
    }
    return false;
}

void CFileSubsystem::ReportOpenError(int nCode, const CFileSpec& spec)
{
    // Only these two codes lead to the question whether the file can be written. Others, among
    // them the manager's ERR_READ_ONLY (13), go to LogPostErrorCode with their number.
    if (nCode == kOpenRefused || nCode == kOpenLocked) {
        bool bWritable = false;
        try {
            // The check itself can throw; the file then counts as not writable, and the user still
            // gets a message.
            bWritable = spec.IsWritable();
        } catch (const std::exception&) {
            bWritable = false;
        }
        // For code 1000 a file that can be written must be held by someone else, so message 3606
        // is posted; otherwise it is 5027.
        const UINT id = bWritable ? IDS_FILE_IN_USE : IDS_FILE_NOT_WRITABLE;
        LogPostError(CStr(MakeFormatFromId(id) % spec.GetPath()));
        return;
    }
    LogPostErrorCode(nCode, spec);
}
