/*
 * Builds the variable list that the base class takes over and saves on construction. MakeList
 * therefore runs in the base initializer, before m_strDataFolder exists, and works from the
 * constructor's parameter.
 */
#include "spc/RirOveSPCManager.h"

#include "storage/FileManager.h"

namespace {

std::unique_ptr<CBaseSPCVarList> MakeList(CFileManager* pManager, const CStr& dataFolder)
{
    // Without a file manager the list gets no file specification, and no folder is created.
    if (!pManager)
        return std::make_unique<CRirOveSPCVarList>(nullptr);
    const CFileSpec spec = GetSPCDataFileSpec(dataFolder);
    // The secured mode's "status" folder may not be there yet.
    try {
        (void)spec.CreateDirectory();
    } catch (const std::exception&) {
    }
    return std::make_unique<CRirOveSPCVarList>(pManager, spec);
}

} // namespace

CRirOveSPCManager::CRirOveSPCManager(const CStr& dataFolder) : CRirOveSPCManager(GetFileManager(), dataFolder) {}

CRirOveSPCManager::CRirOveSPCManager(CFileManager* pManager, const CStr& dataFolder)
    : CSPCManager(MakeList(pManager, dataFolder)), m_strDataFolder(dataFolder)
{
}

CRirOveSPCManager::~CRirOveSPCManager() = default;

void CRirOveSPCManager::RunExtraCommand(const CFileSpec&, std::unique_ptr<CBaseSPCVarList>) {}
