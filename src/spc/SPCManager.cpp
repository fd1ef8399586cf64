/*
 * Names the data file, decides which commands are enabled, and saves the variable list when the
 * manager is created and destroyed.
 */
#include "spc/SPCManager.h"

CFileSpec GetSPCDataFileSpec(const CStr& rootFolder)
{
    std::string folder = rootFolder.ToUtf8();
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    return CFileSpec(CStr::FromUtf8(folder + "SPC_DATA.dat"));
}

bool IsSPCCommandEnabled(UINT command, bool securedMode, bool userLoggedOn, bool restrictUser)
{
    // Commands outside this range are not restricted here.
    if (command < kSPCCommandEditVariables || command > kSPCCommandExtra)
        return true;
    if (securedMode)
        return userLoggedOn;
    if (command == kSPCCommandEditVariables)
        return !restrictUser;
    return true;
}

// The list must not be null, as it is used at once.
CSPCManager::CSPCManager(std::unique_ptr<CBaseSPCVarList> list) : m_pList(std::move(list))
{
    m_DataFile = m_pList->GetFileSpec();
    m_pList->SaveToFile(CFileSpec());
}

CSPCManager::~CSPCManager()
{
    m_pList->SaveToFile(CFileSpec());
}
