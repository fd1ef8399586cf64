#pragma once
// The observer of one unit's configuration: when the configuration goes busy
// or idle, the unit checks its diagnostics schedule (a due entry that found
// the unit busy may start now). Its other notifications do nothing.
#include <memory>

#include "logs/InstConfigBase.h"

class CUnitObject;

class CConfigIdleNotifier : public CInstConfigData {
public:
    // Binds the observer to the configuration (registered until it goes).
    CConfigIdleNotifier(CUnitObject* pUnit, std::shared_ptr<CInstConfigBase> pConfig);
    ~CConfigIdleNotifier() override;

    void OnBusyChanged(bool bBusy) override;

private:
    CUnitObject* m_pUnit;
};
