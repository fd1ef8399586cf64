#include "spc/RirOveSPCManager.h"

CRirOveSPCManager::CRirOveSPCManager(const CStr& dataFolder)
    : m_strDataFolder(dataFolder)
{
}

CRirOveSPCManager::~CRirOveSPCManager() = default;
