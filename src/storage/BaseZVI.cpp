#include "storage/BaseZVI.h"

#include "storage/Hub.h"

CBaseZVI::~CBaseZVI()
{
    if (m_pHub != nullptr)
        m_pHub->RemoveAll(this);
    m_pHub = nullptr;
}
