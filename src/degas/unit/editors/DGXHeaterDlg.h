#pragma once
// The settings dialog of one port heater of a degas unit's schematic (form
// 7022, caption "Port %d Heater Settings"): the target temperature (field
// 152, label 153, units 154) and the ramp rate (field 149, units "%s/min"
// in 151), both starting from the heater's last report brought into their
// limits, a ramp below 0.15 replaced by 10.0. OK switches the heater on
// with the target rounded to whole degrees and the ramp; Cancel sends
// nothing.
//
// User-interface thread.
#include <cstdint>
#include <functional>

#include "analysiscond/AnalysisCondValues.h"
#include "degas/unit/CalValuesDGX.h"
#include "ui/MessageFormDlg.h"

class CDGXSchematicState;

class CDGXHeaterDlg : public CMessageFormDlg {
public:
    static constexpr UINT IDD = 7022;
    static constexpr UINT IDC_RAMP = 149;
    static constexpr UINT IDC_RAMP_UNITS = 151;
    static constexpr UINT IDC_TARGET = 152;
    static constexpr UINT IDC_TARGET_LABEL = 153;
    static constexpr UINT IDC_TARGET_UNITS = 154;

    // What switches the heater on (ramp, target in whole degrees); true when
    // sent.
    using Sender = std::function<bool(double ramp, double target)>;

    CDGXHeaterDlg(CDGXSchematicState& state, int nHeater, CWnd* pParent = nullptr);
    // The heater's stored target and ramp, and what sends.
    CDGXHeaterDlg(int nHeater, std::uint16_t target, double ramp, Sender send, CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;

    DQxTempTarget& GetTarget() { return m_Target; }
    DHeaterRate& GetRamp() { return m_Ramp; }
    // Switches the heater on with the dialog's values.
    bool Send();

    // Runs the dialog; on OK switches the heater on. True when sent.
    static bool Run(CDGXSchematicState& state, int nHeater, CWnd* pParent);
    static bool Run(int nHeater, std::uint16_t target, double ramp, Sender send, CWnd* pParent);

private:
    Sender m_Send;
    int m_nHeater;
    DQxTempTarget m_Target;
    DHeaterRate m_Ramp;
};
