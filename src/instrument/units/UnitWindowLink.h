#pragma once
// CUnitWindowLink: what a unit's instrument windows know of the unit, taken
// from its configuration (names, numbers, where the window placements are
// kept) and its event log.
#include <memory>

#include "ui/statemachine/InstrumentUnit.h"

class CInstConfigBase;
class CInstLog;

class CUnitWindowLink : public CInstrumentWindowUnit {
public:
    CUnitWindowLink(std::shared_ptr<CInstConfigBase> pConfig, std::shared_ptr<CInstLog> pLog);
    ~CUnitWindowLink() override;

    CStr GetDisplayName() const override;
    int GetUnitNumber() const override;
    int GetUnitIndex() const override;
    CFileSpec GetSettingsFileSpec() const override;
    CStr GetSettingsSection() const override;
    void WriteEventLog(const CDateTime& when, const CStr& strText, int nCategory, int nFlag) override;

private:
    std::shared_ptr<CInstConfigBase> m_pConfig;
    std::shared_ptr<CInstLog> m_pLog;
};
