#pragma once
// CManualControlViewDGX: the manual-control window of a networked degas
// unit. A schematic of the unit's gas lines (layout resources/
// manualcontrol/degas_unit.txt, 39 lines of 78 cells of 8 by 8 pixels) with
// nine valves (M1-M6 the port valves under the manifold, M7-M9 above it),
// the servo valve J1, the six port heaters F1-F6, the vacuum-gauge and
// transducer read-outs B1 and B2 and the labels O1 "Vacuum" and O2
// "Backfill".
//
// The view is a sink of the unit's manual-status source from its
// construction to its destruction: what it shows follows the unit's last
// report, never a click; a control is redrawn only when what it shows
// changed. B1 shows the gauge while it reads below 950 with the transducer
// below 2, or in the service mode (option key 6); switching the mode shows
// the remembered reading at once. A change of the pressure or temperature
// units has the source replay the whole status, so every read-out and
// heater is written again in the new units. While the unit's manual-control
// switch is off the view and its controls are disabled, so no click
// reaches the unit. Its accessible description tells what it shows, line
// by line (CDGXSchematicState::Description), after every report.
//
// The view is made with new and deletes itself when its window goes.
// User-interface thread.
#include <memory>

#include "core/BaseUnits.h"
#include "core/OptionKeys.h"
#include "degas/unit/ManualDGX.h"
#include "degas/unit/editors/DGXSchematicState.h"
#include "degas/unit/editors/MCCtrlDGX.h"
#include "logs/InstConfigBase.h"
#include "manualcontrol/editors/MCCtrlText.h"
#include "manualcontrol/editors/ManualControlView.h"

class CInstConfigKex;

class CManualControlViewDGX : public CManualControlViewGraph,
                              public CManualDGXSnk,
                              public COptionKeyNotify,
                              public CBaseUnitsNotify,
                              public CInstConfigNotify {
public:
    static constexpr int kCapacity = 500;
    static constexpr int kOptionKeyServiceMode = 6;
    // The window's preferred size: line heights and average character
    // widths of the heavy dialog font.
    static constexpr int kPreferredLines = 30;
    static constexpr int kPreferredChars = 97;

    CManualControlViewDGX(CWnd* pFrame, const CRect& rect, CManualDGXSrc* pSource,
                          std::shared_ptr<CInstConfigKex> pConfig);
    ~CManualControlViewDGX() override;

    static int GetPreferredViewWidth();
    static int GetPreferredViewHeight();
    int GetPreferredWidth() override { return GetPreferredViewWidth(); }
    int GetPreferredHeight() override { return GetPreferredViewHeight(); }

    // The manual-status sink; each report ends with the changed controls
    // redrawn.
    void OnVacuumGauge(float gauge, float transducer) override;
    void OnTransducer(float transducer) override;
    void OnServo(const SServoStateDGX* pServo) override;
    void OnValve(int nValve, bool bOpen) override;
    void OnHeater(int nPort, bool bOn, double target, double ramp, double current) override;
    void OnAnyChange() override;
    void OnSourceGone() override;

    void OnOptionKeyChanged(int key, BYTE state) override;
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    void OnManualControlChanged(bool bEnabled) override;

    // The placed control of a palette letter ('M', 'J', 'F', 'B', 'O') and
    // number; null when the layout has none.
    CMCCtrlBitmap* FindControl(char chKey, int nNumber) const;
    CMCCtrlValveKex* FindValve(int n) const { return dynamic_cast<CMCCtrlValveKex*>(FindControl('M', n)); }
    CMCCtrlServoValveKex* FindServo() const { return dynamic_cast<CMCCtrlServoValveKex*>(FindControl('J', 1)); }
    CMCCtrlDGXHeater* FindHeater(int n) const { return dynamic_cast<CMCCtrlDGXHeater*>(FindControl('F', n)); }
    CMCCtrlBorderText* FindText(char chKey, int n) const
    {
        return dynamic_cast<CMCCtrlBorderText*>(FindControl(chKey, n));
    }
    int IndexOf(const CMCControl* pControl);
    bool IsServiceMode() const { return m_State.IsServiceMode(); }
    // How many controls were redrawn after reports so far.
    int GetRedrawnCount() const { return m_nRedrawn; }

private:
    void Mark(CMCControl* pControl);
    void RedrawMarked();
    void SetFramedText(char chKey, int nNumber, const CStr& text);
    CMCCtrlBitmap* Prototype(char chKey) const;

    CDGXSchematicState m_State;
    std::unique_ptr<CMCCtrlValveKex> m_pValve;
    std::unique_ptr<CMCCtrlBorderText> m_pReadOut;
    std::unique_ptr<CMCCtrlDGXHeater> m_pHeater;
    std::unique_ptr<CMCCtrlBorderText> m_pLabel;
    std::unique_ptr<CMCCtrlServoValveKex> m_pServo;
    int m_nRedrawn = 0;
};
