/*
 * Builds one unit's gas selection and calibration state, lends the configuration a raw pointer to
 * that state, and withdraws the pointer before the state is destroyed.
 */
#include "calibration/CalSystem.h"

#include "instrument/InstConfigHalden.h"

CCalSystem::CCalSystem(std::shared_ptr<CInstConfigHalden> pConfig, CManualSrc* pManual, CDeviceHalden* pDevice,
                       std::shared_ptr<NInstLog::CInstLogBase> pLog, CFileManager* pManager)
    : m_pConfig(pConfig)
{
    m_pGasSel = std::make_unique<CCalGasSel>(pConfig, pManual, pManager);
    m_pCalInfo = std::make_unique<CCalInfo>(pConfig, pManual, pDevice, pLog, pConfig->GetCalibrationFileSpec(), pManager);
    pConfig->SetCalInfo(m_pCalInfo.get());
    pConfig->LogConfigurationNotice(pLog.get(), m_pCalInfo->IsCalibrated());
}

CCalSystem::~CCalSystem()
{
    // The pointer is withdrawn only while it is still this object's, so a state registered since
    // by another owner stays.
    if (m_pConfig && m_pConfig->GetCalInfo() == m_pCalInfo.get())
        m_pConfig->SetCalInfo(nullptr);
    m_pGasSel.reset();
    m_pCalInfo.reset();
}

void CCalSystem::CloseForSecuredMode() {}
