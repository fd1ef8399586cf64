/*
 * Answers an instrument window's questions by passing them to the unit's configuration and log,
 * both held by shared ownership. Either may be null: a missing configuration gives empty texts, an
 * empty file specification and 0, and a missing log drops the entry.
 */
#include "instrument/units/UnitWindowLink.h"

#include "logs/InstConfigBase.h"
#include "logs/InstLog.h"

CUnitWindowLink::CUnitWindowLink(std::shared_ptr<CInstConfigBase> pConfig, std::shared_ptr<CInstLog> pLog)
    : m_pConfig(std::move(pConfig))
    , m_pLog(std::move(pLog))
{
}

CUnitWindowLink::~CUnitWindowLink() = default;

CStr CUnitWindowLink::GetDisplayName() const
{
    return m_pConfig ? m_pConfig->GetDisplayName() : CStr();
}

int CUnitWindowLink::GetUnitNumber() const
{
    return m_pConfig ? m_pConfig->GetInfo() : 0;
}

int CUnitWindowLink::GetUnitIndex() const
{
    return m_pConfig ? m_pConfig->GetUnitIndex() : 0;
}

CFileSpec CUnitWindowLink::GetSettingsFileSpec() const
{
    return m_pConfig ? m_pConfig->GetSettingsFileSpec() : CFileSpec();
}

CStr CUnitWindowLink::GetSettingsSection() const
{
    // The unit name is also the section under which CInstConfigBase reads and writes its settings.
    return m_pConfig ? m_pConfig->GetUnitName() : CStr();
}

void CUnitWindowLink::WriteEventLog(const CDateTime& when, const CStr& strText, int nCategory, int nFlag)
{
    if (m_pLog)
        m_pLog->LogMessage(nCategory, when, strText, nFlag != 0);
}
