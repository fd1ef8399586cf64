/*
 * Holds one unit's identity, file locations and state flags, and tells interested parties about
 * changes. Construction runs ReadConfiguration, which reads the identity keys, lets BuildFiles
 * derive the file specifications from a usable serial number and registers the configure command.
 * Two lists of plain pointers serve the parties: data handles hear of configuration dialogs and
 * busy changes, notifies hear of manual control. Each party holds the configuration by shared_ptr
 * and takes itself off its list in its destructor. The command server must be installed before a
 * configuration is built, because it is looked up only then.
 */
#include "logs/InstConfigBase.h"
#include "core/Seams.h"

#include <algorithm>
#include <string>

#include "core/DateTime.h"
#include "core/Event.h"
#include "core/Format.h"
#include "core/Logger.h"
#include "core/OptionKeys.h"
#include "core/SettingsFile.h"
#include "logs/InstLog.h"
#include "platform/ProgramFolder.h"

namespace {

CEventServer* g_pCommandServer = nullptr;

// The program file's specification.
CFileSpec ProgramFileSpec()
{
    return CFileSpec(CStr(platform::GetProgramFilePath()));
}

// A folder specification: the folder text with a final separator, no file.
CFileSpec FolderSpec(const CStr& strFolder)
{
    CStr strPath = strFolder;
    if (!strPath.IsEmpty()) {
        const char16_t last = strPath.GetAt(strPath.GetLength() - 1);
        if (last != u'/' && last != u'\\')
            strPath.AppendChar(u'/');
    }
    CFileSpec spec;
    spec.SetDirectoryPath(strPath);
    return spec;
}

// A file in a folder: the base name pattern with its "%s" filled with the
// serial number, and the extension.
CFileSpec FileIn(const CFileSpec& folder, const CStr& strBasePattern, const CStr& strSerial, const CStr& strExt)
{
    // Pattern "cal%s", serial "1234" and extension "dat" give "cal1234.dat"; a pattern without
    // "%s" is used as it stands.
    CStr strBase = strBasePattern;
    strBase.Replace(CStr(u"%s"), strSerial);
    CFileSpec spec(folder);
    spec.SetFileName(strBase + CStr(u".") + strExt);
    return spec;
}

// A folder name as a file's base name: without its separators.
CStr FolderBaseName(const CStr& strFolderName)
{
    CStr strName = strFolderName;
    // "Units\Abc\" becomes "Units/Abc/", loses its last separator and yields "Abc"; a name without
    // separators comes back whole.
    strName.ReplaceChar(u'\\', u'/');
    while (!strName.IsEmpty() && strName.GetAt(strName.GetLength() - 1) == u'/')
        strName = strName.Left(strName.GetLength() - 1);
    const int nSlash = strName.ReverseFind(u'/');
    return nSlash < 0 ? strName : strName.Mid(nSlash + 1, strName.GetLength() - nSlash - 1);
}

// Reads up to three numbers "%d %d %d" as scanf would: white space, an
// optional sign, digits; scanning ends at the first text that is no number.
int ScanNumbers(const std::u16string& text, long long values[3])
{
    std::size_t pos = 0;
    int nCount = 0;
    while (nCount < 3) {
        while (pos < text.size() && (text[pos] == u' ' || text[pos] == u'\t'))
            ++pos;
        bool bNegative = false;
        if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-'))
            bNegative = text[pos++] == u'-';
        const std::size_t digits = pos;
        unsigned long long value = 0;
        while (pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9')
            value = value * 10 + static_cast<unsigned>(text[pos++] - u'0');   // wraps; only the low byte counts
        // Finding no digits, perhaps after a lone sign, ends the scan; the remaining values keep
        // what the caller put there.
        if (pos == digits)
            break;
        values[nCount++] = static_cast<long long>(bNegative ? 0 - value : value);
    }
    return nCount;
}

template <class T>
void AddOnce(std::vector<T*>& list, T* p)
{
    // Null and parties already listed are ignored, so registering twice does not lead to two
    // calls.
    if (p && std::find(list.begin(), list.end(), p) == list.end())
        list.push_back(p);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* p)
{
    const auto it = std::find(list.begin(), list.end(), p);
    if (it != list.end())
        list.erase(it);
}

// Calls `call` on every party still listed when its turn comes: a party may
// leave the list (or be destroyed) while another one is told.
template <class T, class Call>
void TellEach(const std::vector<T*>& list, Call call)
{
    // The copy keeps the loop valid while a call changes the live list. The search there compares
    // addresses only, so a party destroyed meanwhile is not touched, and one added meanwhile waits
    // for the next round.
    const std::vector<T*> parties = list;
    for (T* p : parties) {
        if (std::find(list.begin(), list.end(), p) != list.end())
            call(p);
    }
}

} // namespace

DWORD ParseColorText(const CStr& strText, BYTE nPreset)
{
    // The preset stands in for numbers the text lacks: "10 20" with preset 255 gives 10, 20, 255.
    long long values[3] = {nPreset, nPreset, nPreset};
    ScanNumbers(strText.ToU16String(), values);
    DWORD color = 0;
    // The first number ends up in the lowest byte: "12 34 56" gives 0x38220C. Only the low byte of
    // a number counts, so 256 becomes 0.
    for (int i = 2; i >= 0; --i)
        color = (color << 8) | static_cast<DWORD>(static_cast<unsigned long long>(values[i]) & 0xFF);
    return color;
}

// ---- condition values ---------------------------------------------------------------

CScrReportIf::~CScrReportIf() = default;
void CScrReportIf::RegisterValueNames() {}
void CScrReportIf::FillValues() {}

const std::map<std::int32_t, std::int16_t>& CScrReportIf::GetValues()
{
    // Values are filled on the first request and then kept; RefreshValues is needed to see later
    // changes. While FillValues adds nothing, as in this base class, each request calls it again.
    if (m_Values.empty())
        FillValues();
    return m_Values;
}

const std::map<std::int32_t, std::int16_t>& CScrReportIf::RefreshValues()
{
    m_Values.clear();
    FillValues();
    return m_Values;
}

void CScrReportIf::SetValue(std::int32_t nKey, std::int16_t nValue)
{
    // The first value for a key wins: emplace does not overwrite, which is why RefreshValues
    // clears the map before filling it.
    m_Values.emplace(nKey, nValue);
}

CScrInstrumentSpecificLibraries::~CScrInstrumentSpecificLibraries() = default;
void CScrInstrumentSpecificLibraries::AddInstrumentSpecificLibraries() {}

// ---- handles and observers --------------------------------------------------------------

CInstConfigData::CInstConfigData(std::shared_ptr<CInstConfigBase> pConfig)
    : m_pConfig(std::move(pConfig))
{
}

CInstConfigData::~CInstConfigData()
{
    // The list holds plain pointers, so a registered handle must leave it before it goes. The
    // shared_ptr keeps the configuration alive until then.
    if (m_bRegistered && m_pConfig)
        m_pConfig->RemoveDataHandle(this);
}

void CInstConfigData::OnConfigDialog(CZVFormDialog*) {}
void CInstConfigData::OnConfigAccepted() {}
void CInstConfigData::OnConfigCancelled() {}
void CInstConfigData::OnBusyChanged(bool) {}

void CInstConfigData::Register()
{
    // Unlike CInstConfigNotify, a handle is not listed by its constructor and hears nothing before
    // this call. Calling it again adds no second entry.
    m_bRegistered = 1;
    if (m_pConfig)
        m_pConfig->AddDataHandle(this);
}

CInstConfigNotify::CInstConfigNotify(std::shared_ptr<CInstConfigBase> pConfig)
    : m_pConfig(std::move(pConfig))
{
    if (m_pConfig)
        m_pConfig->AddNotify(this);
}

CInstConfigNotify::~CInstConfigNotify()
{
    if (m_pConfig)
        m_pConfig->RemoveNotify(this);
}

void CInstConfigNotify::OnManualControlChanged(bool) {}

// ---- CInstConfigBase ------------------------------------------------------------------------

CInstConfigBase::CInstConfigBase(int nUnit, const CStr& strFolderName, const CStr& strUnitNameFormat, int nMenuBase)
    : m_nUnit(nUnit)
    , m_nMenuBase(nMenuBase == 0 ? kDefaultMenuBase : nMenuBase)
    , m_strProgramName(ProgramFileSpec().GetName())
{
    ReadConfiguration(strFolderName, strUnitNameFormat);
}

CInstConfigBase::~CInstConfigBase()
{
    // A server replaced or withdrawn since registration is left alone, as its pointer may no
    // longer be valid.
    if (m_pCommandServer && m_pCommandServer == g_pCommandServer)
        m_pCommandServer->RemoveHandler<EVT_MENU_COMMAND>(this, &CInstConfigBase::OnConfigureCommand);
}

void CInstConfigBase::SetCommandServer(CEventServer* pServer)
{
    // Configurations built earlier are not registered with the new server.
    g_pCommandServer = pServer;
}

CEventServer* CInstConfigBase::GetCommandServer()
{
    return g_pCommandServer;
}

void CInstConfigBase::ReadConfiguration(const CStr& strFolderName, const CStr& strUnitNameFormat)
{
    // The unit name is the settings section for the reads below, so it is set first.
    m_strUnitName = CStr(MakeFormat(strUnitNameFormat) % m_nUnit);
    // The identity keys come from the settings file beside the program, also
    // in the secured mode.
    const CFileSpec identityFile = MakePublicSettingsFileSpec();
    if (m_strSerial.IsEmpty())
        ReadString(CStr(u"Serial"), m_strSerial, CStr(), &identityFile);
    ReadString(CStr(u"Port"), m_strPort, CStr(), &identityFile);
    CStr strColor;
    ReadString(CStr(u"BackColor"), strColor, CStr(u"255 255 255"), &identityFile);
    m_BackColor = ParseColorText(strColor, 255);
    ReadString(CStr(u"ForeColor"), strColor, CStr(u"0 0 0"), &identityFile);
    m_ForeColor = ParseColorText(strColor, 0);

    // The serial number becomes part of file names, so an unusable one leaves the file
    // specifications unbuilt and a message is posted instead.
    m_bValidSerial = IsUsableSerial(m_strSerial);
    if (m_bValidSerial)
        BuildFiles(strFolderName);
    else
        LogPostMessage(CStr(MakeFormatFromId(IDS_BAD_SERIAL) % m_strUnitName % m_strSerial));
    // This happens with an unusable serial number too, so the unit still receives its configure
    // command.
    RegisterConfigureCommand();
}

void CInstConfigBase::BuildFiles(const CStr& strFolderName)
{
    const CFileSpec program = ProgramFileSpec();
    const CStr strProgramFolder = program.GetDriveDirectory();
    const bool bSecured = IsOptionKeyOn(kOptionKeySecuredMode);
    const bool bNamed = !strFolderName.IsEmpty();
    const CStr strOwnFolder = strProgramFolder + (bNamed ? strFolderName : CStr(u"Hardware/"));

    // The secured mode puts the files of all units into one status folder, where the serial number
    // in the names keeps them apart. The order matters here: later specifications are built from
    // m_UnitFolder and m_StatusFile.
    m_UnitFolder = FolderSpec(bSecured ? strProgramFolder + CStr(u"status/") : strOwnFolder);
    const CStr strFirmwareName = bNamed ? FolderBaseName(strFolderName) : m_strProgramName;
    // With folder name "Units/Abc/" this is Abc.BIN, in the unit's folder or, in the secured mode,
    // in the program folder. Without a folder name the program's name is used.
    m_FirmwareFile = FileIn(bSecured ? FolderSpec(strProgramFolder) : m_UnitFolder, strFirmwareName, CStr(), CStr(u"BIN"));
    m_StatusFile = FileIn(m_UnitFolder, CStr(u"%s"), m_strSerial, CStr(u"sst"));
    m_ConfigFile = FileIn(m_UnitFolder, CStr(u"%s"), m_strSerial, CStr(u"cfg"));
    m_DiagSchedule = FileIn(m_UnitFolder, CStr(u"scheddiagtests%s"), m_strSerial, CStr(u"dat"));
    m_ProblemReport = FileIn(m_UnitFolder, CStr(u"probdiag%s"), m_strSerial, CStr(u"dat"));
    m_CalibrationFile = FileIn(FolderSpec(m_StatusFile.GetDriveDirectory()), CStr(u"cal%s"), m_strSerial, CStr(u"dat"));
    m_CalibrationFolder = FolderSpec(bSecured ? strProgramFolder + CStr(u"calib/") : strOwnFolder);
    // Outside the secured mode this names the same file as m_CalibrationFile; in the secured mode
    // that one lies in status/ and the copy in calib/.
    m_CalibrationCopy = FileIn(m_CalibrationFolder, CStr(u"cal%s"), m_strSerial, CStr(u"dat"));
}

void CInstConfigBase::RegisterConfigureCommand()
{
    m_pCommandServer = g_pCommandServer;
    if (!m_pCommandServer)
        return;
    const auto nCommand = static_cast<DWORD>(GetConfigureCommand());
    m_pCommandServer->AddHandler<EVT_MENU_COMMAND>(this, &CInstConfigBase::OnConfigureCommand, nCommand, nCommand);
}

int CInstConfigBase::OnConfigureCommand(zEvent*)
{
    Configure();
    return 1;
}

int CInstConfigBase::GetUnitIndex() const
{
    // Units lie 100 apart: unit 1 gets the menu base itself, unit 3 the base plus 200.
    return (m_nUnit - 1) * 100 + m_nMenuBase;
}

bool CInstConfigBase::IsDemoSerial(const CStr& strSerial)
{
    static constexpr char16_t kDemo[] = u"DEMO";
    if (strSerial.GetLength() < 4)
        return false;
    // Only the first four characters count and ASCII case is ignored: "demo-7" is a demo serial,
    // "DEM" is not.
    for (int i = 0; i < 4; ++i) {
        char16_t ch = strSerial.GetAt(i);
        if (ch >= u'a' && ch <= u'z')
            ch = static_cast<char16_t>(ch - u'a' + u'A');
        if (ch != kDemo[i])
            return false;
    }
    return true;
}

bool CInstConfigBase::IsDemo() const
{
    return IsDemoSerial(m_strSerial);
}

bool CInstConfigBase::IsUsableSerial(const CStr& strSerial)
{
    const std::u16string& text = strSerial.ToU16String();
    if (text == u"." || text == u"..")
        return false;
    // The length 3 is needed to include the null character, at which the literal would otherwise
    // end. An empty serial number passes.
    return text.find_first_of(std::u16string(u"/\\\0", 3)) == std::u16string::npos;
}

CStr CInstConfigBase::GetDisplayName() const
{
    return CStr(MakeFormatFromId(IDS_DISPLAY_NAME) % m_nUnit % m_strSerial);
}

CFileSpec CInstConfigBase::GetStatusFileSpec() const
{
    return m_StatusFile;
}

CFileSpec CInstConfigBase::GetInfoFileSpec() const
{
    // Unlike the stored specifications, this one is built on request, so it has to check the
    // serial number itself.
    if (!m_bValidSerial)
        return CFileSpec();
    return FileIn(m_UnitFolder, CStr(u"info%s"), m_strSerial, CStr(u"dat"));
}

CFileSpec CInstConfigBase::GetSettingsFileSpec() const
{
    return MakePrivateSettingsFileSpec();
}

bool CInstConfigBase::IsBusy() const
{
    return m_bBusy != 0;
}

bool CInstConfigBase::GetKindFlag() const
{
    return false;
}

void CInstConfigBase::Configure() {}

void CInstConfigBase::SetBusy()
{
    // Handles are told even if the unit was busy already, whereas ClearBusy is silent when nothing
    // changes.
    m_bBusy = 1;
    NotifyBusyChanged();
}

void CInstConfigBase::ClearBusy()
{
    if (m_bBusy == 0)
        return;
    m_bBusy = 0;
    NotifyBusyChanged();
}

void CInstConfigBase::SetSecuredRunFlag(BYTE bFlag)
{
    // Every menu set-up sets it: only a change is told.
    if (bFlag == m_bSecuredRun)
        return;
    m_bSecuredRun = bFlag;
    // The word is cleared before the handles are told, so that they find it reset. They are passed
    // the busy state, not this flag.
    if (bFlag != 0)
        m_nSecuredRunWord = 0;
    NotifyBusyChanged();
}

void CInstConfigBase::NotifyBusyChanged()
{
    TellEach(m_Handles, [this](CInstConfigData* p) { p->OnBusyChanged(IsBusy()); });
}

// ---- the unit's section -------------------------------------------------------------------------

void CInstConfigBase::ReadString(const CStr& strKey, CStr& strValue, const CStr& strDefault,
                                 const CFileSpec* pSettingsFile) const
{
    // Without a file from the caller this reads the unit's private settings file, the one
    // WriteString writes.
    const CSettingsFile file(pSettingsFile ? *pSettingsFile : GetSettingsFileSpec());
    ProfileGetStringNamed(file, m_strUnitName, strKey, strValue, kBufferSize, strDefault);
}

void CInstConfigBase::WriteString(const CStr& strKey, const CStr& strValue) const
{
    ProfileWriteString(CSettingsFile(GetSettingsFileSpec()), m_strUnitName, strKey, strValue);
}

void CInstConfigBase::ReadInt(const CStr& strKey, std::int16_t& nValue, std::int16_t nDefault,
                              const CFileSpec* pSettingsFile) const
{
    const CSettingsFile file(pSettingsFile ? *pSettingsFile : GetSettingsFileSpec());
    int nRead = nDefault;
    ProfileGetIntNamed(file, m_strUnitName, strKey, nRead, nDefault);
    // The value is read as int and cut to 16 bits: 70000 becomes 4464.
    nValue = static_cast<std::int16_t>(nRead);
}

void CInstConfigBase::WriteInt(const CStr& strKey, int nValue) const
{
    ProfileWriteIntNamed(CSettingsFile(GetSettingsFileSpec()), m_strUnitName, strKey, nValue);
}

// ---- parties ---------------------------------------------------------------------------------------------

void CInstConfigBase::AddDataHandle(CInstConfigData* pHandle)
{
    AddOnce(m_Handles, pHandle);
}

void CInstConfigBase::RemoveDataHandle(CInstConfigData* pHandle)
{
    RemoveFrom(m_Handles, pHandle);
}

void CInstConfigBase::AddNotify(CInstConfigNotify* pNotify)
{
    AddOnce(m_Notifies, pNotify);
}

void CInstConfigBase::RemoveNotify(CInstConfigNotify* pNotify)
{
    RemoveFrom(m_Notifies, pNotify);
}

void CInstConfigBase::NotifyConfigDialog(CZVFormDialog* pDialog)
{
    TellEach(m_Handles, [pDialog](CInstConfigData* p) { p->OnConfigDialog(pDialog); });
}

void CInstConfigBase::NotifyConfigAccepted()
{
    TellEach(m_Handles, [](CInstConfigData* p) { p->OnConfigAccepted(); });
}

void CInstConfigBase::NotifyConfigCancelled()
{
    TellEach(m_Handles, [](CInstConfigData* p) { p->OnConfigCancelled(); });
}

void CInstConfigBase::SetManualControlEnabled(bool bEnabled)
{
    m_bManualControlEnabled = bEnabled ? 1 : 0;
    NotifyManualControl();
}

void CInstConfigBase::SetManualControlLocked(bool bLocked)
{
    m_bManualControlLocked = bLocked ? 1 : 0;
    // Locking also withdraws the enabling; unlocking does not restore it, which takes a call of
    // SetManualControlEnabled.
    if (bLocked)
        m_bManualControlEnabled = 0;
    NotifyManualControl();
}

void CInstConfigBase::NotifyManualControl()
{
    TellEach(m_Notifies, [this](CInstConfigNotify* p) { p->OnManualControlChanged(IsManualControlEnabled()); });
}

void CInstConfigBase::LogConfigurationNotice(NInstLog::CInstLogBase* pLog, bool bSuppress) const
{
    if (IsDemo() || bSuppress)
        return;
    LogPostNotice(CStr(MakeFormatFromId(IDS_CONFIG_NOTICE) % GetDisplayName()));
    // The posted notice does not depend on pLog; the entry in the event log is extra and is
    // stamped with the current time.
    if (pLog) {
        CDateTime now;
        now.SetNow();
        InstLogWriteCalibration(*pLog, now, CStr(IDS_CONFIG_NOTICE_LOG), true);
    }
}

// This library's seam (core/Seams.h).
const CSeam kConfigCommandServerSeam("Unit configure command server", "logs", [] { return g_pCommandServer != nullptr; });
