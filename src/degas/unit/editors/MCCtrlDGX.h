#pragma once
// The schematic controls of a networked degas unit: its valves, its servo
// valve and its port heaters. Each turns the user's action into a manual
// command of the unit's manual-status source (a one-record script on the
// manual channel); what a control shows changes only with the unit's next
// manual status, which the schematic view hands it.
//
//   control                 acts                              sends
//   CMCCtrlValveKex n       open / close / pulse              set-valves record (opcode 6)
//                                                             with valve n - 1 in that list
//   CMCCtrlServoValveKex    set point x (3552) / close (3553)  servo record (opcode 7):
//                           / servo to zero (3554)             {x, 1} / {shown target, 0}
//                                                             / {-10, 1}
//   CMCCtrlDGXHeater n      settings (3570) / off (3571)      heater record (opcode 9) for
//                                                             port n - 1: {target, ramp, 1}
//                                                             / {stored target, stored ramp, 0}
//
// The heater (bitmap 2028, two states, popup 3569, cursor 1064) shows
// three rows of text under itself: the current temperature ("---" from 900
// °C), and while it is on the target and the ramp; heater 1 also draws the
// rows' labels to its left, which the heaters of the row share.
//
// User-interface thread.
#include <cstdint>
#include <functional>
#include <memory>

#include "manualcontrol/editors/MCCtrlServoValve.h"
#include "manualcontrol/editors/MCCtrlValve.h"

class CManualDGXSrc;

constexpr WORD kBitmapDGXHeater = 2028;
constexpr WORD kBitmapDGXValve = 2067;
constexpr WORD kBitmapDGXServo = 2068;
constexpr WORD kMenuDGXHeater = 3569;
constexpr UINT kCmdDGXHeaterSettings = 3570;
constexpr UINT kCmdDGXHeaterOff = 3571;
constexpr WORD kCursorDGXHeater = 1064;

class CMCCtrlValveKex : public CMCCtrlValve {
public:
    CMCCtrlValveKex(CManualDGXSrc* pSource, char chKey);

    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    void Open() override;
    void Close() override;
    void Pulse() override;

    void SetSource(CManualDGXSrc* pSource) { m_pSource = pSource; }

private:
    CManualDGXSrc* m_pSource;
};

class CMCCtrlServoValveKex : public CMCCtrlStdServoValve {
public:
    // Label position and orientation as the framework's servo valve; the
    // flag is its edit mode (set: the dialog of the target alone).
    CMCCtrlServoValveKex(CManualDGXSrc* pSource, char chKey, int nLabelPosition, int nOrientation, BYTE nFlag);

    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    void SetTarget(int nMode, double dValue) override;
    void Close() override;
    void ServoToZero() override;

    void SetSource(CManualDGXSrc* pSource) { m_pSource = pSource; }

private:
    CManualDGXSrc* m_pSource;
    BYTE m_nFlag;
};

class CMCCtrlDGXHeater : public CMCCtrlBitmap {
public:
    static constexpr int kRowHeight = 14;
    static constexpr int kFirstRowAboveBottom = 8;
    static constexpr int kLabelWidth = 90;
    static constexpr int kValueLeft = 5;
    static constexpr int kValueRight = 48;

    // Runs the settings dialog of a heater; true when the heater was sent
    // its new settings. The program's dialog (CDGXHeaterDlg) unless a test
    // sets another.
    using SettingsRunner = std::function<bool(CMCCtrlDGXHeater& heater)>;
    static void SetSettingsRunner(SettingsRunner runner);

    CMCCtrlDGXHeater(CManualDGXSrc* pSource, char chKey);

    void DoSetupMenu(CMenu* pMenu) override;
    void Activate() override;
    void ActuateMenu(UINT nCommand, CManualControlViewBase* pView) override;
    void Draw(CDC* pDC) override;
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    COLORREF GetColor() const override;

    // Added operations in slot order: on with the ramp and target, and off
    // with the stored ones. False when nothing was sent.
    virtual bool Open(double ramp, double target);
    virtual bool Close();

    // The port's last report; true when what the heater shows changed.
    bool SetReport(bool bOn, std::uint16_t target, double ramp, std::uint16_t current);
    bool IsOn() const { return m_nState == 1; }
    std::uint16_t GetTarget() const { return m_nTarget; }
    std::uint16_t GetCurrent() const { return m_nCurrent; }
    double GetRamp() const { return m_dRamp; }
    int GetNumber() const { return m_nLinkNumber; }
    void SetSource(CManualDGXSrc* pSource) { m_pSource = pSource; }

    // The texts of the three rows (labels with the temperature units).
    static CStr LabelText(int nRow);
    CStr ValueText(int nRow) const;

private:
    std::uint16_t m_nTarget = 10;
    std::uint16_t m_nCurrent = 0;
    double m_dRamp = 10.0;
    CManualDGXSrc* m_pSource;
};
