#pragma once
// CStatusViewSnk: the status sink that feeds a status view. It registers
// with the analyzer's status source as soon as it is made (the source
// replays the current status to it at once) and turns the source's change
// items into the view's port operations:
//
//   sink operation       view operation
//   OnPortSample         SetPortSample (file name, description; both empty
//                        when no sample is loaded); keeps the port's
//                        no-second-values flag
//   OnPortState          SetPortPhase with run code 1 -> 1, 2 -> 2, 3 -> 5,
//                        any other -> 0, and the low 16 bits of the run value
//                        as percent
//   OnActiveFlags        keeps the three ports' active flags
//   OnPortProgress       SetPortProgress
//   OnPortPressures      SetPortPressure, then SetPortRelPressure shown only
//                        while the port's no-second-values flag is clear
//   OnPortQuantity       SetPortQuantity with the analyzer's item as it
//                        comes: the quantity adsorbed per gram of the
//                        sample (cm³/g STP), which the analyzer figures from
//                        the sample mass of the port's parameter block
//   OnPortSatPressure    SetPortPo, shown only while that flag is clear
//   OnPortTime           SetPortElapsed, shown only while the port is in
//                        progress and active
//   OnPortMessage        SetPortMessage
//
// p° and p/p° are shown against the basis of the port's sample
// (CStatusSrc::GetPortSampleBasis), so that they say what the sample's
// reports say of the same point: where the program fixes the saturation
// pressure (an entered p°), p° shows that value and p/p° the pressure over
// it; otherwise both are the analyzer's own. A new sample's basis applies at
// once to the readings already shown.
//
// The view owns the sink as a member; destroying the sink unregisters it.
#include <array>

#include "status/StatusSrc.h"

class CGasAdsStatusView;

class CStatusViewSnk : public CStatusSnk {
public:
    // Registers with the source (null: none) at once.
    CStatusViewSnk(CStatusSrc* pSource, CGasAdsStatusView* pView);
    ~CStatusViewSnk() override;

    // The phase a run code stands for.
    static int MapRunCode(BYTE nRunCode);

    void OnPortSample(int nPort, WORD nLoaded, const CStr& strFileName, const CStr& strDescription,
                      BYTE bNoSecondValues) override;
    void OnPortState(int nPort, BYTE nRunCode, bool bHeld, DWORD nRunValue) override;
    void OnActiveFlags(BYTE bActive0, BYTE bActive1, BYTE bActive2) override;
    void OnPortProgress(int nPort, BYTE nInProgress, WORD nCount, WORD nTotal) override;
    void OnPortPressures(int nPort, BYTE nValid, float pressure, float secondPressure) override;
    void OnPortQuantity(int nPort, BYTE nValid, float quantity) override;
    void OnPortSatPressure(int nPort, BYTE nValid, float satPressure) override;
    void OnPortTime(int nPort, BYTE nInProgress, int nMinutes, int nSeconds) override;
    void OnPortMessage(int nPort, BYTE nInProgress, CStr strText) override;

private:
    // The analyzer's last readings of a port, as they came.
    struct SReadings {
        BYTE bPressuresValid = 0;
        float pressure = 0.0F;
        float secondPressure = 0.0F;
        BYTE bPoValid = 0;
        float po = 0.0F;
    };

    bool IsActive(int nPort) const;
    bool HasSecondValues(int nPort) const;
    SPortSampleBasis Basis(int nPort) const;
    // The view's relative pressure and p° of the port from its readings and
    // basis.
    void ShowRelPressure(int nPort);
    void ShowPo(int nPort);

    CGasAdsStatusView* m_pView;
    std::array<std::int32_t, 3> m_Active{};
    std::array<BYTE, 3> m_NoSecondValues{};
    std::array<SReadings, 3> m_Readings{};
};
