#pragma once
// CRirOveSPCManager: the statistical process control of the analyzer, owned
// by the main frame from its post-creation set-up until the frame goes. Its
// variable list lives in "SPC_DATA.dat" of the data folder (the program
// folder, or its "status" folder in the secured mode).
#include "core/Str.h"
#include "spc/SPCManager.h"

class CFileManager;

class CRirOveSPCManager : public CSPCManager {
public:
    // The manager of the data in the folder, through the program's file
    // manager.
    explicit CRirOveSPCManager(const CStr& dataFolder);
    CRirOveSPCManager(CFileManager* pManager, const CStr& dataFolder);
    ~CRirOveSPCManager() override;

    const CStr& GetDataFolder() const { return m_strDataFolder; }
    // Does nothing.
    void RunExtraCommand(const CFileSpec& dataFile, std::unique_ptr<CBaseSPCVarList> list) override;

private:
    CStr m_strDataFolder;
};
