#include "status/editors/StatusViewSnk.h"

#include "status/editors/GasAdsStatusView.h"

CStatusViewSnk::CStatusViewSnk(CStatusSrc* pSource, CGasAdsStatusView* pView) : CStatusSnk(pSource), m_pView(pView)
{
    Attach();
}

CStatusViewSnk::~CStatusViewSnk()
{
    Detach();
}

int CStatusViewSnk::MapRunCode(BYTE nRunCode)
{
    switch (nRunCode) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 5;
    default: return 0;
    }
}

bool CStatusViewSnk::IsActive(int nPort) const
{
    return nPort >= 0 && nPort < 3 && m_Active[static_cast<std::size_t>(nPort)] != 0;
}

bool CStatusViewSnk::HasSecondValues(int nPort) const
{
    return nPort >= 0 && nPort < 3 && m_NoSecondValues[static_cast<std::size_t>(nPort)] == 0;
}

void CStatusViewSnk::OnPortSample(int nPort, WORD nLoaded, const CStr& strFileName, const CStr& strDescription,
                                  BYTE bNoSecondValues)
{
    if (nLoaded)
        m_pView->SetPortSample(nPort, strFileName, strDescription);
    else
        m_pView->SetPortSample(nPort, CStr(), CStr());
    if (nPort >= 0 && nPort < 3)
        m_NoSecondValues[static_cast<std::size_t>(nPort)] = bNoSecondValues;
}

void CStatusViewSnk::OnPortState(int nPort, BYTE nRunCode, bool bHeld, DWORD nRunValue)
{
    m_pView->SetPortPhase(nPort, MapRunCode(nRunCode), bHeld, static_cast<WORD>(nRunValue & 0xFFFF));
}

void CStatusViewSnk::OnActiveFlags(BYTE bActive0, BYTE bActive1, BYTE bActive2)
{
    m_Active = {bActive0, bActive1, bActive2};
}

void CStatusViewSnk::OnPortProgress(int nPort, BYTE nInProgress, WORD nCount, WORD nTotal)
{
    m_pView->SetPortProgress(nPort, nInProgress != 0, nCount, nTotal);
}

void CStatusViewSnk::OnPortPressures(int nPort, BYTE nValid, float pressure, float secondPressure)
{
    m_pView->SetPortPressure(nPort, nValid != 0, pressure, -1);
    m_pView->SetPortRelPressure(nPort, nValid != 0 && HasSecondValues(nPort), secondPressure, -1);
}

void CStatusViewSnk::OnPortQuantity(int nPort, BYTE nValid, float quantity)
{
    m_pView->SetPortQuantity(nPort, nValid != 0, quantity);
}

void CStatusViewSnk::OnPortSatPressure(int nPort, BYTE nValid, float satPressure)
{
    m_pView->SetPortPo(nPort, nValid != 0 && HasSecondValues(nPort), satPressure);
}

void CStatusViewSnk::OnPortTime(int nPort, BYTE nInProgress, int nMinutes, int nSeconds)
{
    m_pView->SetPortElapsed(nPort, nInProgress != 0 && IsActive(nPort),
                            static_cast<WORD>(nMinutes * 60 + nSeconds));
}

void CStatusViewSnk::OnPortMessage(int nPort, BYTE, CStr strText)
{
    m_pView->SetPortMessage(nPort, strText);
}
