#pragma once
// The configuration of one instrument unit (an analyzer, a networked degas
// unit): its number and its section of the settings file (the unit name,
// "Unit %d" for analyzers), the identity keys read from that section
// ("Serial", "Port", "BackColor", "ForeColor"), the folders and files of the
// unit, typed access to further keys of the section, the configure command
// of the unit's menu, and two kinds of registered parties: handles
// (CInstConfigData), which take part in the configuration dialog and hear
// when the unit becomes busy, and observers (CInstConfigNotify), which hear
// when manual control is switched on or off.
//
// Folders and files (program folder = the program file's folder; every
// "%s" is the serial number; a folder name given by the derived class is
// appended to the program folder):
//
//   item                 without option key 9            with option key 9
//   unit folder          "Hardware/", or the folder name  "status/"
//   firmware file        unit folder, <folder name or     program folder, same
//                        program name>.BIN                name
//   status file          unit folder, <serial>.sst        same
//   configuration file   unit folder, <serial>.cfg        same
//   diagnostic schedule  unit folder, scheddiagtests%s.dat same
//   problem-report file  unit folder, probdiag%s.dat      same
//   calibration file     status file's folder, cal%s.dat  same
//   calibration folder   "Hardware/", or the folder name  "calib/"
//   calibration copy     calibration folder, cal%s.dat    same
//   information file     unit folder, info%s.dat          same
//
// The serial number names files, so a serial that would leave the unit
// folder (a path separator, ".", "..", a zero character) is refused: the
// configuration is then not valid, its file specifications are empty, a
// message names the unit, and the unit must not be started.
//
// The configuration is shared (std::shared_ptr); its parties hold it. The
// user-interface thread is the only one that uses it.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/FileSpec.h"
#include "core/Str.h"
#include "platform/Types.h"

class CEventServer;
class CInstConfigBase;
class CZVFormDialog;
struct zEvent;
namespace NInstLog {
class CInstLogBase;
}

// The numbered condition values of a unit that scripts can test.
class CScrReportIf {
public:
    // Virtual operations in slot order.
    virtual ~CScrReportIf();
    virtual void RegisterValueNames();
    virtual void FillValues();

    // The map; filled by FillValues on first use when empty.
    const std::map<std::int32_t, std::int16_t>& GetValues();
    // The map filled anew, so that it holds the unit's conditions of now
    // (a run copies them when it starts).
    const std::map<std::int32_t, std::int16_t>& RefreshValues();
    // Inserts a pair; a key present keeps its first value.
    void SetValue(std::int32_t nKey, std::int16_t nValue);

private:
    std::map<std::int32_t, std::int16_t> m_Values;
};

// The libraries of script steps specific to an instrument kind; every
// configuration leaves its one operation empty.
class CScrInstrumentSpecificLibraries {
public:
    virtual ~CScrInstrumentSpecificLibraries();
    virtual void AddInstrumentSpecificLibraries();
};

// A handle on a configuration: takes part in its dialog and hears when the
// unit becomes busy or idle.
class CInstConfigData {
public:
    explicit CInstConfigData(std::shared_ptr<CInstConfigBase> pConfig);
    CInstConfigData(const CInstConfigData&) = delete;
    CInstConfigData& operator=(const CInstConfigData&) = delete;

    // Virtual operations in slot order (all empty here).
    virtual ~CInstConfigData();   // unregisters when registered
    virtual void OnConfigDialog(CZVFormDialog* pDialog);
    virtual void OnConfigAccepted();
    virtual void OnConfigCancelled();
    virtual void OnBusyChanged(bool bBusy);

    // Adds the handle to the configuration's list (once).
    void Register();
    bool IsRegistered() const { return m_bRegistered != 0; }
    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_pConfig; }

private:
    WORD m_bRegistered = 0;
    std::shared_ptr<CInstConfigBase> m_pConfig;
};

// An observer of a configuration's manual-control switch; registered from
// its construction to its destruction.
class CInstConfigNotify {
public:
    explicit CInstConfigNotify(std::shared_ptr<CInstConfigBase> pConfig);
    CInstConfigNotify(const CInstConfigNotify&) = delete;
    CInstConfigNotify& operator=(const CInstConfigNotify&) = delete;

    virtual ~CInstConfigNotify();
    virtual void OnManualControlChanged(bool bEnabled);

    const std::shared_ptr<CInstConfigBase>& GetConfig() const { return m_pConfig; }

private:
    std::shared_ptr<CInstConfigBase> m_pConfig;
};

class CInstConfigBase : public CScrReportIf, public CScrInstrumentSpecificLibraries {
public:
    // Message strings.
    static constexpr UINT IDS_CONFIG_NOTICE = 3628;      // %1% display name
    static constexpr UINT IDS_CONFIG_NOTICE_LOG = 3629;
    static constexpr UINT IDS_DISPLAY_NAME = 4324;       // %1% unit number, %2% serial
    static constexpr UINT IDS_BAD_SERIAL = 4325;         // %1% unit name, %2% serial
    // The first command id of unit 1's menu unless the derived class gives one.
    static constexpr int kDefaultMenuBase = 4000;
    // The configure command's offset from the unit's first command id.
    static constexpr int kConfigureCommandOffset = 3;
    // Settings texts are read into buffers of this many characters.
    static constexpr int kBufferSize = 80;

    // Reads the configuration (ReadConfiguration); a menu base of 0 is 4000.
    // An empty folder name gives the folders of the table above.
    CInstConfigBase(int nUnit, const CStr& strFolderName, const CStr& strUnitNameFormat, int nMenuBase = 0);
    CInstConfigBase(const CInstConfigBase&) = delete;
    CInstConfigBase& operator=(const CInstConfigBase&) = delete;

    // Virtual operations in slot order (after those of CScrReportIf).
    ~CInstConfigBase() override;
    // Message string 4324 with the unit number and the serial number.
    virtual CStr GetDisplayName() const;
    virtual CFileSpec GetStatusFileSpec() const;
    virtual bool IsBusy() const;
    // False here and for analyzers; true for degas units.
    virtual bool GetKindFlag() const;
    virtual void SetBusy();
    virtual void ClearBusy();
    // The secured-run flag (set while an analysis runs under the secured
    // mode with the system log off): setting it clears its companion word;
    // the handles hear of the change.
    void SetSecuredRunFlag(BYTE bFlag);
    BYTE GetSecuredRunFlag() const { return m_bSecuredRun; }
    WORD GetSecuredRunWord() const { return m_nSecuredRunWord; }
    // Opens the unit's configuration dialog; nothing here.
    virtual void Configure();

    // ---- identity ----------------------------------------------------------------------
    const CStr& GetNameText() const { return m_strSerial; }
    const CStr& GetPort() const { return m_strPort; }
    int GetInfo() const { return m_nUnit; }
    // (unit number - 1) x 100 + menu base: the first command id of the unit.
    int GetUnitIndex() const;
    int GetConfigureCommand() const { return GetUnitIndex() + kConfigureCommandOffset; }
    // Serial numbers beginning with "DEMO" in any case are simulated units.
    bool IsDemo() const;
    static bool IsDemoSerial(const CStr& strSerial);
    // Whether the serial number may name the unit's files.
    bool IsValid() const { return m_bValidSerial; }
    static bool IsUsableSerial(const CStr& strSerial);
    const CStr& GetUnitName() const { return m_strUnitName; }
    const CStr& GetProgramName() const { return m_strProgramName; }
    // Colours as red + green x 256 + blue x 65536.
    DWORD GetBackColor() const { return m_BackColor; }
    DWORD GetForeColor() const { return m_ForeColor; }
    // What the unit reported at its start-up.
    const CStr& GetReportedIdentity() const { return m_strReportedIdentity; }
    const CStr& GetReportedFirmware() const { return m_strReportedFirmware; }
    void SetReportedIdentity(const CStr& strText) { m_strReportedIdentity = strText; }
    void SetReportedFirmware(const CStr& strText) { m_strReportedFirmware = strText; }

    // ---- folders and files ------------------------------------------------------------------
    const CFileSpec& GetUnitFolder() const { return m_UnitFolder; }
    const CFileSpec& GetFirmwareFileSpec() const { return m_FirmwareFile; }
    const CFileSpec& GetConfigFileSpec() const { return m_ConfigFile; }
    const CFileSpec& GetDiagScheduleFileSpec() const { return m_DiagSchedule; }
    const CFileSpec& GetProblemReportFileSpec() const { return m_ProblemReport; }
    const CFileSpec& GetCalibrationFileSpec() const { return m_CalibrationFile; }
    const CFileSpec& GetCalibrationFolder() const { return m_CalibrationFolder; }
    const CFileSpec& GetCalibrationCopySpec() const { return m_CalibrationCopy; }
    CFileSpec GetInfoFileSpec() const;
    // The default settings file of the unit's keys (the private settings
    // file: in "status/" under option key 9).
    CFileSpec GetSettingsFileSpec() const;

    // ---- the unit's section ---------------------------------------------------------------------
    // At most 79 characters come back; a missing key gives the default. Null
    // settings file: the default settings file.
    void ReadString(const CStr& strKey, CStr& strValue, const CStr& strDefault,
                    const CFileSpec* pSettingsFile = nullptr) const;
    void WriteString(const CStr& strKey, const CStr& strValue) const;
    void ReadInt(const CStr& strKey, std::int16_t& nValue, std::int16_t nDefault,
                 const CFileSpec* pSettingsFile = nullptr) const;
    void WriteInt(const CStr& strKey, int nValue) const;

    // ---- parties --------------------------------------------------------------------------------------
    void AddDataHandle(CInstConfigData* pHandle);
    void RemoveDataHandle(CInstConfigData* pHandle);
    void AddNotify(CInstConfigNotify* pNotify);
    void RemoveNotify(CInstConfigNotify* pNotify);
    std::size_t GetDataHandleCount() const { return m_Handles.size(); }
    std::size_t GetNotifyCount() const { return m_Notifies.size(); }

    void NotifyConfigDialog(CZVFormDialog* pDialog);
    void NotifyConfigAccepted();
    void NotifyConfigCancelled();

    void SetManualControlEnabled(bool bEnabled);
    bool IsManualControlEnabled() const { return m_bManualControlEnabled != 0; }
    // Setting the lock switches manual control off.
    void SetManualControlLocked(bool bLocked);
    bool IsManualControlLocked() const { return m_bManualControlLocked != 0; }

    // Unless the unit is a demonstration unit or the suppress flag is set:
    // posts string 3628 with the display name as a notice and writes string
    // 3629 as a calibration event for the audit trail.
    void LogConfigurationNotice(NInstLog::CInstLogBase* pLog, bool bSuppress) const;

    // The configure command's handler: Configure, then 1 (handled).
    int OnConfigureCommand(zEvent* pEvt);

    // The event server of the application menu on which configurations
    // register their configure command (menu-command events). The
    // application sets it once its menu exists and clears it before the menu
    // goes; a configuration made while none is set registers nothing.
    static void SetCommandServer(CEventServer* pServer);
    static CEventServer* GetCommandServer();

protected:
    // Reads the identity keys and builds the folders and files.
    void ReadConfiguration(const CStr& strFolderName, const CStr& strUnitNameFormat);
    // Presets the serial number (read from the settings only while empty).
    void SetSerial(const CStr& strSerial) { m_strSerial = strSerial; }

private:
    void BuildFiles(const CStr& strFolderName);
    void RegisterConfigureCommand();
    void NotifyBusyChanged();
    void NotifyManualControl();

    int m_nUnit;
    int m_nMenuBase;
    CStr m_strSerial;
    CStr m_strPort;
    DWORD m_BackColor = 0xFFFFFF;
    DWORD m_ForeColor = 0;
    CStr m_strReportedIdentity;
    CStr m_strReportedFirmware;
    CStr m_strProgramName;
    CStr m_strUnitName;
    CFileSpec m_UnitFolder;
    CFileSpec m_FirmwareFile;
    CFileSpec m_StatusFile;
    CFileSpec m_CalibrationFile;
    CFileSpec m_CalibrationFolder;
    CFileSpec m_CalibrationCopy;
    CFileSpec m_ConfigFile;
    CFileSpec m_DiagSchedule;
    CFileSpec m_ProblemReport;
    WORD m_bBusy = 0;
    BYTE m_bSecuredRun = 0;
    WORD m_nSecuredRunWord = 0;
    std::vector<CInstConfigData*> m_Handles;
    std::vector<CInstConfigNotify*> m_Notifies;
    BYTE m_bManualControlEnabled = 0;
    BYTE m_bManualControlLocked = 0;
    bool m_bValidSerial = true;
    CEventServer* m_pCommandServer = nullptr;   // where the configure command is registered
};

// Scans a colour text as up to three decimal numbers (red, green, blue);
// numbers that cannot be scanned keep the preset's; each is cut to its low
// byte. Returns red + green x 256 + blue x 65536.
DWORD ParseColorText(const CStr& strText, BYTE nPreset);
