#pragma once
// CCalSystem: what calibrates one analyzer unit. It owns the unit's gas
// inlet names and its calibration state (CCalInfo), which it makes known to
// the unit configuration; when it is made, a unit that is neither a
// demonstration unit nor calibrated gets the not-calibrated notice and a
// calibration entry in its event log.
//
// The calibration dialogs, wizards and the reset command join it later.
//
// User-interface thread only.
#include <memory>

#include "calibration/CalGasSel.h"
#include "calibration/CalInfo.h"

class CCalSystem {
public:
    CCalSystem(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, CDeviceHalden* pDevice,
               std::shared_ptr<NInstLog::CInstLogBase> pLog, CFileManager* pManager = nullptr);
    // Virtual operations in slot order.
    virtual ~CCalSystem();
    // In the secured mode the wizards close; nothing yet.
    virtual void CloseForSecuredMode();

    CCalInfo* GetCalInfo() const { return m_pCalInfo.get(); }
    CCalGasSel* GetGasSel() const { return m_pGasSel.get(); }

private:
    std::unique_ptr<CCalGasSel> m_pGasSel;
    std::unique_ptr<CCalInfo> m_pCalInfo;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
};
