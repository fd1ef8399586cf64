#pragma once
// CCalSystem: what calibrates one analyzer unit. It owns the unit's gas
// inlet names and its calibration state (CCalInfo), which it makes known to
// the unit configuration; when it is made, a unit that is neither a
// demonstration unit nor calibrated gets the not-calibrated notice and a
// calibration entry in its event log.
//
// It also owns the unit's calibration commands (manifold temperature,
// transducer scales, reset) and, once the unit's window link and script
// channel exist, the calibration wizards: transducer match, pressure zero,
// servo valve, port volumes and volume.
//
// User-interface thread only.
#include <memory>

#include "calibration/CalGasSel.h"
#include "calibration/CalInfo.h"

class CCalTemp;
class CCalPressScale;
class CCalPress10Torr;
class CCalReset;
class CCalVolume;
class CCalMatchXDucer;
class CCalPressZero;
class CCalServo;
class CCalPortVolumes;
class CStatusSrc;
class CInstrumentWindowUnit;
class CScrCommTransport;

class CCalSystem {
public:
    CCalSystem(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, CDeviceHalden* pDevice,
               std::shared_ptr<NInstLog::CInstLogBase> pLog, CFileManager* pManager = nullptr);
    // Virtual operations in slot order.
    virtual ~CCalSystem();
    // In the secured mode the wizards that are not measuring close.
    virtual void CloseForSecuredMode();
    // The volume calibration wizard of the unit (once).
    void AddVolumeWizard(std::shared_ptr<CInstrumentWindowUnit> pUnit, CScrCommTransport* pChannel);
    // Every calibration wizard of the unit (each once); the status source
    // feeds the running pages' status line.
    void AddWizards(std::shared_ptr<CInstrumentWindowUnit> pUnit, CScrCommTransport* pChannel, CStatusSrc* pStatus);

    CCalTemp* GetTemperatureCommand() const { return m_pTemp.get(); }
    CCalPressScale* GetScaleCommand() const { return m_pScale.get(); }
    CCalPress10Torr* GetScale10Command() const { return m_pScale10.get(); }
    CCalReset* GetResetCommand() const { return m_pReset.get(); }
    CCalVolume* GetVolumeController() const { return m_pVolume.get(); }
    CCalMatchXDucer* GetMatchController() const { return m_pMatch.get(); }
    CCalPressZero* GetZeroController() const { return m_pZero.get(); }
    CCalServo* GetServoController() const { return m_pServo.get(); }
    CCalPortVolumes* GetPortVolumesController() const { return m_pPortVolumes.get(); }

    CCalInfo* GetCalInfo() const { return m_pCalInfo.get(); }
    CCalGasSel* GetGasSel() const { return m_pGasSel.get(); }

private:
    std::unique_ptr<CCalGasSel> m_pGasSel;
    std::unique_ptr<CCalInfo> m_pCalInfo;
    std::shared_ptr<CInstConfigHalden> m_pConfig;
    CManualSrc* m_pManual;
    std::shared_ptr<NInstLog::CInstLogBase> m_pLog;
    CFileManager* m_pManager;
    std::unique_ptr<CCalTemp> m_pTemp;
    std::unique_ptr<CCalPressScale> m_pScale;
    std::unique_ptr<CCalMatchXDucer> m_pMatch;
    std::unique_ptr<CCalPress10Torr> m_pScale10;
    std::unique_ptr<CCalPressZero> m_pZero;
    std::unique_ptr<CCalReset> m_pReset;
    std::unique_ptr<CCalServo> m_pServo;
    std::unique_ptr<CCalPortVolumes> m_pPortVolumes;
    std::unique_ptr<CCalVolume> m_pVolume;
};
