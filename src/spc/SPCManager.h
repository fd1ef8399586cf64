#pragma once
// The process-control manager: owns the variable list kept in the data file
// "SPC_DATA.dat" of the program's data folder and answers the four
// process-control commands (1085 edit the variables, 1086 regression, 1087
// control chart, 1088 the application's extra command).
#include <memory>

#include "core/FileSpec.h"
#include "spc/SPCVarList.h"

inline constexpr UINT kSPCCommandEditVariables = 1085;
inline constexpr UINT kSPCCommandRegression = 1086;
inline constexpr UINT kSPCCommandControlChart = 1087;
inline constexpr UINT kSPCCommandExtra = 1088;

// The data file in `rootFolder`.
CFileSpec GetSPCDataFileSpec(const CStr& rootFolder);

// Whether a command is enabled: in the secured mode all four only while a
// user is logged on; otherwise only the variable command, and only while
// users are not restricted.
bool IsSPCCommandEnabled(UINT command, bool securedMode, bool userLoggedOn, bool restrictUser);

class CSPCManager {
public:
    // Takes the list and saves it, so that the data file and the list exist
    // from the first start on.
    explicit CSPCManager(std::unique_ptr<CBaseSPCVarList> list);
    virtual ~CSPCManager();   // saves the list
    CSPCManager(const CSPCManager&) = delete;
    CSPCManager& operator=(const CSPCManager&) = delete;

    // The variable list, its copy for a report, and its save after an edit.
    CBaseSPCVarList& GetVarList() { return *m_pList; }
    std::unique_ptr<CBaseSPCVarList> CopyVarList() const { return m_pList->Copy(); }
    WORD SaveVarList() { return m_pList->SaveToFile(CFileSpec()); }
    const CFileSpec& GetDataFileSpec() const { return m_DataFile; }

    // Command 1088.
    virtual void RunExtraCommand(const CFileSpec& dataFile, std::unique_ptr<CBaseSPCVarList> list) = 0;

private:
    CFileSpec m_DataFile;
    std::unique_ptr<CBaseSPCVarList> m_pList;
};
