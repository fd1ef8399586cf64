/*
 * Builds, registers and tears down everything that calibrates one unit. The constructor makes the
 * gas names, the calibration state and the menu commands; the wizards follow through AddWizards or
 * AddVolumeWizard, once a window link and channel exist. The unit configuration holds only a plain
 * pointer to the calibration state, so the destructor fixes the order in which things go.
 */
#include "calibration/editors/CalSystem.h"

#include "calibration/editors/CalCommands.h"
#include "calibration/editors/CalVolume.h"
#include "calibration/editors/CalWizards.h"
#include "core/OptionKeys.h"
#include "instrument/InstConfigHalden.h"

CCalSystem::CCalSystem(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, CDeviceHalden* pDevice,
                       std::shared_ptr<NInstLog::CInstLogBase> pLog, CFileManager* pManager)
    : m_pConfig(pConfig), m_pManual(pManual), m_pLog(pLog), m_pManager(pManager)
{
    m_pGasSel = std::make_unique<CCalGasSel>(pConfig, pManual, pManager);
    m_pCalInfo = std::make_unique<CCalInfo>(pConfig, pManual, pDevice, pLog, pConfig->GetCalibrationFileSpec(), pManager);
    // The configuration keeps a raw pointer that m_pCalInfo still owns; the destructor has to
    // withdraw it.
    pConfig->SetCalInfo(m_pCalInfo.get());
    pConfig->LogConfigurationNotice(pLog.get(), m_pCalInfo->IsCalibrated());
    m_pTemp = std::make_unique<CCalTemp>(pConfig, pManual, pLog);
    m_pScale = std::make_unique<CCalPressScale>(pConfig, pManual, pLog);
    m_pScale10 = std::make_unique<CCalPress10Torr>(pConfig, pManual, pLog);
    m_pReset = std::make_unique<CCalReset>(pConfig, pManual, pLog);
}

void CCalSystem::AddVolumeWizard(std::shared_ptr<CInstrumentWindowUnit> pUnit, CScrCommTransport* pChannel)
{
    if (!m_pVolume)
        m_pVolume = std::make_unique<CCalVolume>(std::move(pUnit), m_pConfig, m_pManual, m_pLog, pChannel, m_pManager);
}

void CCalSystem::AddWizards(std::shared_ptr<CInstrumentWindowUnit> pUnit, CScrCommTransport* pChannel,
                            CStatusSrc* pStatus)
{
    const SCalWizardUnit unit{m_pConfig, m_pManual, m_pLog, pChannel, pStatus, m_pManager};
    if (!m_pMatch)
        m_pMatch = std::make_unique<CCalMatchXDucer>(pUnit, unit);
    if (!m_pZero)
        m_pZero = std::make_unique<CCalPressZero>(pUnit, unit);
    if (!m_pServo)
        m_pServo = std::make_unique<CCalServo>(pUnit, unit);
    if (!m_pPortVolumes)
        m_pPortVolumes = std::make_unique<CCalPortVolumes>(pUnit, unit);
    // The unit link is moved only here, in its last use; the wizards above take copies.
    AddVolumeWizard(std::move(pUnit), pChannel);
}

CCalSystem::~CCalSystem()
{
    // Commands and wizards go before the calibration state, because they reach it through the
    // configuration. Relying on member order would leave the configuration's pointer set while
    // m_pCalInfo dies.
    m_pTemp.reset();
    m_pScale.reset();
    m_pScale10.reset();
    m_pZero.reset();
    m_pMatch.reset();
    m_pReset.reset();
    m_pServo.reset();
    m_pPortVolumes.reset();
    m_pVolume.reset();
    // Withdrawn only if it is still this object's state; one registered later by someone else
    // stays.
    if (m_pConfig && m_pConfig->GetCalInfo() == m_pCalInfo.get())
        m_pConfig->SetCalInfo(nullptr);
    m_pGasSel.reset();
    m_pCalInfo.reset();
}

void CCalSystem::CloseForSecuredMode()
{
    if (!IsOptionKeyOn(kOptionKeySecuredMode))
        return;
    // The transducer match wizard stays as it is.
    if (m_pZero)
        m_pZero->CloseForSecuredMode();
    if (m_pServo)
        m_pServo->CloseForSecuredMode();
    if (m_pPortVolumes)
        m_pPortVolumes->CloseForSecuredMode();
    if (m_pVolume)
        m_pVolume->CloseForSecuredMode();
}
