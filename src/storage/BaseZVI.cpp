/*
 * Ties an object's hub registrations to its own lifetime and tolerates a hub destroyed earlier.
 */
#include "storage/BaseZVI.h"

#include "storage/Hub.h"

CBaseZVI::CBaseZVI(Hub* pHub)
    : m_pHub(pHub)
{
    if (m_pHub != nullptr)
        m_HubLifetime = m_pHub->GetLifetime();
}

CBaseZVI::~CBaseZVI()
{
    if (Hub* pHub = GetHub())
        pHub->RemoveAll(this);
    m_pHub = nullptr;
}
