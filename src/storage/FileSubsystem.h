#pragma once
// CFileSubsystem: the one object through which the application finds where
// its kinds of files live and which user mode is active. It holds the data
// locations (a folder and a file mask for each kind of file, with the
// settings section that keeps them), the application's file manager, the
// default (template) objects that new files are made from, the report lists
// registered per data id, the user mode (basic, advanced, restricted) with
// its menu commands, two on/off preferences and the four default report
// destinations.
//
// The application creates exactly one, through a class of its own derived
// from this one, after the defaults (core/Defaults.h) and the main frame;
// it is the process's file subsystem (GetFileSubsystem) until it goes.
//
// Settings (section "private" unless said otherwise): "UserType",
// "RestrictUser", "ShowDegasConditions", "WarnIfNoShield", "ReportDest",
// "ListDest", "PrintDest", "ExportDest", and one section per data location
// (core/DataLocation.h).
//
// The user-mode commands ask for the options password through the main
// window's services (CMainWindowServices::RunOptionsPassword); the password
// itself is kept as a hash (core/PasswordHash.h).
#include <map>
#include <memory>
#include <vector>

#include "core/DataLocation.h"
#include "core/FileSpec.h"
#include "core/SettingsFile.h"
#include "core/Str.h"
#include "platform/Types.h"

class CCoordSubset;
class CFileManager;
class zMenu;
struct zEvent;

// An ordered list of report types as the pressure tables number them: the
// position of a report type is its bit in every point's assignment mask.
// The report framework's lists implement it.
class IReportList {
public:
    virtual ~IReportList();
    virtual int GetTypeCount() const = 0;
    // The type code (100 to 125) of the report type at the position
    // (0 .. count - 1); 0 for another position.
    virtual WORD GetTypeCode(int index) const = 0;
    // The report type's stored flag: nonzero for the report types that
    // accept a per-point selection; 0 for another position.
    virtual WORD GetPointSelection(int index) const = 0;
    // Takes the entry at the position out of this list (a shared list
    // deletes nothing); nothing for a position out of range.
    virtual void RemoveTypeAt(int index) = 0;
    // A new list that shares the same report types, owned by the caller.
    virtual std::unique_ptr<IReportList> CloneList() const = 0;
};

// The report list registered for a data id, as the file subsystem sees it:
// the report framework's list implements it.
class IFileTypeReportList {
public:
    virtual ~IFileTypeReportList();
    // 1: the list deletes its report types when it is emptied.
    virtual void SetOwnsEntries(WORD bOwns) = 0;
    // Empties the list.
    virtual void RemoveAll() = 0;
    // A new list that shares this list's report types (it deletes none of
    // them), owned by the caller.
    virtual std::unique_ptr<IReportList> NewSharedList() const = 0;
};

// The application's part in loading the default objects.
class CFileSubsystemApplication {
public:
    virtual ~CFileSubsystemApplication();
    // A new default sample object built from the file (owned by the
    // caller), or null.
    virtual CCoordSubset* CreateDefaultSample(CFileManager* pManager, const CFileSpec& spec, LONG nAccessKind) = 0;
    // A further default object, or null when there is none (the base).
    virtual CCoordSubset* CreateFurtherDefaultObject(CFileManager* pManager, const CFileSpec& spec,
                                                     LONG nAccessKind);
};

// One entry of the list of instrument models: its name and its kind.
struct SModelListEntry {
    CStr strName;
    int nKind = 0;
};

// The four default report destinations (each 0 or 1), process-wide.
enum EReportDestination : int {
    REPORT_DEST_REPORT = 0,
    REPORT_DEST_PRINT = 1,
    REPORT_DEST_LIST = 2,
    REPORT_DEST_EXPORT = 3,
};
WORD& DefaultReportDestination(EReportDestination eWhich);

class CFileSubsystem {
public:
    // Menu commands.
    enum : UINT {
        ID_USER_ADVANCED_TOGGLE = 1092,
        ID_USER_RESTRICTED = 1093,
        ID_USER_BASIC = 1094,
        ID_USER_ADVANCED = 1095,
        ID_SHOW_DEGAS_CONDITIONS = 1183,
        ID_WARN_IF_NO_SHIELD = 1184,
    };
    // The modes of the options password dialog.
    enum : int { PASSWORD_SET = 0, PASSWORD_CONFIRM = 1 };
    // The data id whose report list serves as the application's.
    static constexpr LONG kSampleDataId = 300;

    // Creates the file manager for the model text, reads the settings and,
    // in the secured mode, checks the repository map in the configured
    // repository folder (building it anew when it cannot be loaded).
    // Becomes the process's file subsystem.
    explicit CFileSubsystem(const CStr& strModel);
    CFileSubsystem(const CFileSubsystem&) = delete;
    CFileSubsystem& operator=(const CFileSubsystem&) = delete;

    // Virtual operations in slot order.
    // Writes the settings, deletes the report lists, the default objects and
    // the file manager.
    virtual ~CFileSubsystem();
    // A hook for derived classes; does nothing.
    virtual void Hook();
    // Registers the menu handlers on the application menu (a derived class
    // calls it first and then registers its own). They are removed when the
    // file subsystem goes, so the menu must outlive it.
    virtual void SetupMenuProcessing(zMenu* pMenu);

    void ReadINIValues();
    void WriteINIValues();

    // Menu set-up: the check marks of the user-mode and preference commands,
    // then the restricted menus. Returns 0.
    int DoSetupMenu(zEvent* pEvt);
    // Commands 1092 to 1095. Returns 1.
    int ToggleUserMode(zEvent* pEvt);
    // Commands 1183 and 1184. Return 1.
    int ToggleShowDegasConditions(zEvent* pEvt);
    int ToggleWarnIfNoShield(zEvent* pEvt);

    // Loads the default sample object (and any further default object the
    // application yields) and registers them: 1 when all were registered,
    // else 0 (the start is then given up).
    int LoadDefaultObjects(CFileSubsystemApplication& application);
    // Registers a valid object (which the file subsystem then owns) as the
    // default object of its data id and tells the file manager that its file
    // is the default file of that id. False (the object stays the caller's)
    // when the object is null or not valid.
    bool RegisterDefaultObject(CCoordSubset* pObject);
    // The default object of the data id, else the general default (null
    // before LoadDefaultObjects).
    CCoordSubset* GetDefaultObject(LONG nDataId) const;
    CCoordSubset* GetGeneralDefault() const { return m_pGeneralDefault; }

    // Stores the report list (which the file subsystem then owns) for the
    // data id unless one is stored already: the first registration wins and
    // a later list is not taken (false; it stays the caller's).
    bool RegisterFileTypeData(LONG nDataId, IFileTypeReportList* pList);
    IFileTypeReportList* GetFileTypeData(LONG nDataId) const;

    // The data location of a file kind of the file chooser: kinds 0, 1, 2,
    // 4 and 8 the parameter files, 3 the methods, 5 the samples, any other
    // the default location.
    CDataLocation* GetFileTypeRecord(int nFileKind);
    // The data location the application keeps for the kind.
    CDataLocation& GetDataLocation(int nFileKind);
    // The browse path of the kind's location, from the process's file
    // subsystem (empty when there is none).
    static CStr GetFileTypeBrowsePath(int nFileKind);

    // The list of instrument models that IsListedModelFile compares with.
    void SetModelList(std::vector<SModelListEntry> models) { m_Models = std::move(models); }
    const std::vector<SModelListEntry>& GetModelList() const { return m_Models; }
    // Whether attribute 0 of the file, as the file manager reports it, names
    // a model of kind 1 of the model list.
    bool IsListedModelFile(const CFileSpec& spec) const;

    // Posts the error of a failed open: codes 1000 and 1004 as string 3606
    // (a writable file) or 5027 (a file that cannot be written) with the
    // path, any other code as a file error.
    static void ReportOpenError(int nCode, const CFileSpec& spec);

    // ---- locations ----------------------------------------------------------------
    CDataLocation* GetSamplesLocation() const { return m_pSamples; }
    CDataLocation* GetMethodsLocation() const { return m_pMethods; }
    CDataLocation* GetScriptsLocation() const { return m_pScripts; }
    CDataLocation* GetUserDiagScriptsLocation() const { return m_pUserDiagScripts; }
    CDataLocation* GetScriptTemplatesLocation() const { return m_pScriptTemplates; }
    CDataLocation* GetTemplatesLocation() const { return m_pTemplates; }
    CDataLocation* GetParamFilesLocation() const { return m_pParamFiles; }
    CDataLocation* GetZTablesLocation() const { return m_pZTables; }
    CDataLocation* GetLibraryLocation() const { return m_pLibrary; }
    CDataLocation* GetStartLocation() const { return m_pStart; }
    CDataLocation* GetReferenceLocation() const { return m_pReference; }
    CDataLocation* GetDeveloperLocation() const { return m_pDeveloper; }
    CDataLocation* GetImportLocation() const { return m_pImport; }
    CDataLocation* GetExportLocation() const { return m_pExport; }
    CDataLocation* GetConvertedLocation() const { return m_pConverted; }
    CDataLocation* GetUserPythonScriptsLocation() const { return m_pUserPythonScripts; }
    CDataLocation* GetProbDiagLocation() const { return m_pProbDiag; }
    CDataLocation* GetRepositoryLocation() { return &m_Repository; }
    CDataLocation* GetBasicModeExportLocation() { return &m_BasicModeExport; }
    // The location of unknown kinds ("*.*").
    static CDataLocation* GetDefaultLocation();

    // ---- state -----------------------------------------------------------------------
    CFileManager* GetFileManager() const { return m_pFileManager; }
    LONG GetUserType() const { return m_nUserType; }
    // Sets the user type; the settings are left as they are.
    void SetUserType(LONG nUserType) { m_nUserType = nUserType; }
    WORD IsRestrictUser() const { return m_nRestrictUser; }
    BYTE GetShowDegasConditions() const { return m_bShowDegasConditions; }
    BYTE GetWarnIfNoShield() const { return m_bWarnIfNoShield; }
    bool IsValid() const { return m_bValid != 0; }
    void Invalidate() { m_bValid = 0; }
    // 1 for the first call, then 2, 3 ...: the number of a new, unsaved
    // document.
    LONG NextUntitledNumber() { return ++m_nUntitledCounter; }

private:
    // The settings files and the program's folder, from the process's
    // defaults (or found the same way when there are none).
    const CSettingsFile& PrivateSettings() const;
    const CSettingsFile& PublicSettings() const;
    CStr ProgramFolder() const;
    void CheckRepositoryMap();
    void WriteUserMode();

    WORD m_bValid;
    CFileManager* m_pFileManager;   // owned
    CDataLocation* m_pSamples;
    CDataLocation* m_pMethods;
    CDataLocation* m_pScripts;
    CDataLocation* m_pUserDiagScripts;
    CDataLocation* m_pScriptTemplates;
    CDataLocation* m_pTemplates;
    CDataLocation* m_pParamFiles;
    CDataLocation* m_pZTables;
    CDataLocation* m_pLibrary;
    CDataLocation* m_pStart;
    CDataLocation* m_pReference;
    CDataLocation* m_pDeveloper;
    CDataLocation* m_pImport;
    CDataLocation* m_pExport;
    CDataLocation* m_pConverted;
    CDataLocation* m_pUserPythonScripts;
    CDataLocation* m_pProbDiag;
    CDataLocation m_Repository;
    CDataLocation m_BasicModeExport;
    WORD* m_pReportDest;
    WORD* m_pPrintDest;
    WORD* m_pListDest;
    WORD* m_pExportDest;
    LONG m_nUserType;
    WORD m_nRestrictUser;
    std::map<LONG, IFileTypeReportList*> m_ReportLists;   // owned
    CCoordSubset* m_pGeneralDefault;                     // also in m_DefaultObjects
    std::map<LONG, CCoordSubset*> m_DefaultObjects;      // owned
    BYTE m_bShowDegasConditions;
    BYTE m_bWarnIfNoShield;
    LONG m_nUntitledCounter;
    std::vector<SModelListEntry> m_Models;
    zMenu* m_pMenu;   // where the menu handlers are registered; not owned
    std::unique_ptr<CSettingsFile> m_pOwnPrivate;   // used without defaults
    std::unique_ptr<CSettingsFile> m_pOwnPublic;
};

// The process's file subsystem, or null.
CFileSubsystem* GetFileSubsystem();
