/*
 * Translates the status source's notifications into calls on the view. Most values pass straight
 * through, but relative pressure and p° also depend on the sample's basis and a flag per port. The
 * last raw readings are therefore kept, and ShowRelPressure and ShowPo work out the shown values
 * from them whenever a reading or the sample changes. Flags and readings are held for ports 0 to
 * 2.
 */
#include "status/editors/StatusViewSnk.h"

#include "status/editors/GasAdsStatusView.h"

CStatusViewSnk::CStatusViewSnk(CStatusSrc* pSource, CGasAdsStatusView* pView) : CStatusSnk(pSource), m_pView(pView)
{
    // Attaching triggers the replay, so it must wait until the view pointer and the arrays are
    // initialised.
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
    // The stored flag is negative and starts at 0, so a port counts as having second values until
    // a sample says otherwise.
    return nPort >= 0 && nPort < 3 && m_NoSecondValues[static_cast<std::size_t>(nPort)] == 0;
}

SPortSampleBasis CStatusViewSnk::Basis(int nPort) const
{
    const CStatusSrc* pSource = GetSource();
    return pSource != nullptr ? pSource->GetPortSampleBasis(nPort) : SPortSampleBasis{};
}

void CStatusViewSnk::ShowRelPressure(int nPort)
{
    const SReadings& r = m_Readings[static_cast<std::size_t>(nPort)];
    const double po = Basis(nPort).poInUse;
    // A positive basis replaces the analyzer's own ratio: pressure 380 over a basis of 760 shows
    // 0.5. Otherwise secondPressure is shown as it came. The port indexes the array unchecked, so
    // callers must test its range first.
    const double relative = po > 0.0 ? static_cast<double>(r.pressure) / po : static_cast<double>(r.secondPressure);
    m_pView->SetPortRelPressure(nPort, r.bPressuresValid != 0 && HasSecondValues(nPort), relative, -1);
}

void CStatusViewSnk::ShowPo(int nPort)
{
    const SReadings& r = m_Readings[static_cast<std::size_t>(nPort)];
    const double po = Basis(nPort).poInUse;
    // Even a fixed p° is shown only once the analyzer has reported a valid one, as the flag comes
    // from the reading.
    m_pView->SetPortPo(nPort, r.bPoValid != 0 && HasSecondValues(nPort), po > 0.0 ? po : static_cast<double>(r.po));
}

void CStatusViewSnk::OnPortSample(int nPort, WORD nLoaded, const CStr& strFileName, const CStr& strDescription,
                                  BYTE bNoSecondValues)
{
    if (nLoaded)
        m_pView->SetPortSample(nPort, strFileName, strDescription);
    else
        m_pView->SetPortSample(nPort, CStr(), CStr());
    if (nPort < 0 || nPort >= 3)
        return;
    // The flag must be stored before the two calls below, which read it.
    m_NoSecondValues[static_cast<std::size_t>(nPort)] = bNoSecondValues;
    ShowRelPressure(nPort);
    ShowPo(nPort);
}

void CStatusViewSnk::OnPortState(int nPort, BYTE nRunCode, bool bHeld, DWORD nRunValue)
{
    // The mask drops the high half: 0x00020032 is passed on as 50.
    m_pView->SetPortPhase(nPort, MapRunCode(nRunCode), bHeld, static_cast<WORD>(nRunValue & 0xFFFF));
}

void CStatusViewSnk::OnActiveFlags(BYTE bActive0, BYTE bActive1, BYTE bActive2)
{
    // Nothing is redrawn here; the new flags take effect with each port's next OnPortTime.
    m_Active = {bActive0, bActive1, bActive2};
}

void CStatusViewSnk::OnPortProgress(int nPort, BYTE nInProgress, WORD nCount, WORD nTotal)
{
    m_pView->SetPortProgress(nPort, nInProgress != 0, nCount, nTotal);
}

void CStatusViewSnk::OnPortPressures(int nPort, BYTE nValid, float pressure, float secondPressure)
{
    m_pView->SetPortPressure(nPort, nValid != 0, pressure, -1);
    if (nPort < 0 || nPort >= 3)
        return;
    SReadings& r = m_Readings[static_cast<std::size_t>(nPort)];
    r.bPressuresValid = nValid;
    r.pressure = pressure;
    r.secondPressure = secondPressure;
    ShowRelPressure(nPort);
}

void CStatusViewSnk::OnPortQuantity(int nPort, BYTE nValid, float quantity)
{
    m_pView->SetPortQuantity(nPort, nValid != 0, static_cast<double>(quantity));
}

void CStatusViewSnk::OnPortSatPressure(int nPort, BYTE nValid, float satPressure)
{
    if (nPort < 0 || nPort >= 3)
        return;
    SReadings& r = m_Readings[static_cast<std::size_t>(nPort)];
    r.bPoValid = nValid;
    r.po = satPressure;
    ShowPo(nPort);
}

void CStatusViewSnk::OnPortTime(int nPort, BYTE nInProgress, int nMinutes, int nSeconds)
{
    // 2 minutes 5 seconds becomes 125.
    m_pView->SetPortElapsed(nPort, nInProgress != 0 && IsActive(nPort),
                            static_cast<WORD>(nMinutes * 60 + nSeconds));
}

void CStatusViewSnk::OnPortMessage(int nPort, BYTE, CStr strText)
{
    m_pView->SetPortMessage(nPort, strText);
}
