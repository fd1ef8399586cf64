#pragma once
// Servo valves of a schematic: a valve that the instrument opens until a
// target pressure is reached, drawn with three states (0 closed, 1 open in
// mode 0, 2 open in mode 1) and a label beside it that shows the target
// while it is open. Its default action and its menu open the set-point
// dialog, in which the user chooses the mode and the target; subclasses send
// the chosen set point to the instrument (SetTarget).
//
// The value classes of targets and openings are here too; the label classes
// take over another class's formatter whole every time a control is built.
#include "core/FormattedNumeric.h"
#include "manualcontrol/editors/MCCtrlBitmap.h"
#include "ui/MessageFormDlg.h"

// Target pressure, mmHg, whole numbers; 0 to 1050, default 925.
HALDEN_FORMATTED_VALUE_CLASS(DTargetPress0, double);
// Target pressure, mmHg, one decimal; 0 to 1050, default 925.
HALDEN_FORMATTED_VALUE_CLASS(DTargetPress1, double);
// Target edited in the set-point dialog, mmHg; 0 to 925, default 760.
HALDEN_FORMATTED_VALUE_CLASS(DMCServoTarget, double);
// Target of the degas unit's servo valve, mmHg; 0 to 925, default 760.
HALDEN_FORMATTED_VALUE_CLASS(DMCServoTarget0, double);
// Percentage of opening, no unit; -300 to 300, default 10.
HALDEN_FORMATTED_VALUE_CLASS(DMCServoPercentOpen, double);

// Popup menu of the servo valves and its commands.
constexpr WORD kMenuServo = 3551;
constexpr UINT kCmdServoSetPoint = 3552;
constexpr UINT kCmdServoClose = 3553;
constexpr UINT kCmdServoToZero = 3554;
// Set-point dialogs: with the mode (1133), and the target alone (1134).
constexpr UINT kDlgServoSetPoint = 1133;
constexpr UINT kDlgServoSetPointTarget = 1134;
constexpr int kIdcServoMode0 = 1025;
constexpr int kIdcServoMode1 = 1026;
constexpr int kIdcServoTarget = 1037;
constexpr int kIdcServoUnits = 1052;

// The set-point dialog: a radio group of the mode (template 1133 only) and
// the target pressure with its units.
class CMCServoSetPointDlg : public CMessageFormDlg {
public:
    // The value is edited in place; the mode only with the first template.
    CMCServoSetPointDlg(CWnd* pParent, bool bEditMode, WORD* pMode, TFormattedNumeric<double>* pValue);
};

class CMCCtrlStdServoValve : public CMCCtrlBitmap {
public:
    // Label of a standard servo valve; takes DTargetPress1's formatter.
    class DDispServoTarget : public TFormattedNumeric<double> {
    public:
        DDispServoTarget();
        explicit DDispServoTarget(double value);
        static TFormatter<double>& Formatter();
    };

    // Label position 0 above, 1 below, 2 left, any other right of the valve;
    // orientation 0, 2 and 3 choose the bitmaps 1068, 1070 and 1071, any
    // other 1069; the edit-mode flag chooses the dialog.
    CMCCtrlStdServoValve(char chKey, int nLabelPosition, int nOrientation, bool bEditMode);

    void DoSetupMenu(CMenu* pMenu) override;
    void Activate() override;
    void ActuateMenu(UINT nCommand, CManualControlViewBase* pView) override;
    void Draw(CDC* pDC) override;
    COLORREF GetColor() const override;

    // Added operations in slot order.
    virtual void SetTarget(int nMode, double dValue);
    virtual void Close();
    virtual void ServoToZero();

    void SetTargetValue(double dValue) { m_dTarget = dValue; }
    double GetTarget() const { return m_dTarget; }
    // Mode flag 0 and state 1, or mode flag 1 and state 2.
    void ShowOpen();
    void ShowOpenMode1();
    // The set-point dialog; on OK SetTarget and the chosen mode.
    void EditTarget();
    BYTE GetModeFlag() const { return m_nMode; }
    bool GetEditMode() const { return m_nEditMode != 0; }
    int GetLabelPosition() const { return m_nLabelPosition; }
    int GetOrientation() const { return m_nOrientation; }
    const CRect& GetLabelRect() const { return m_LabelRect; }
    // The label text: the target with its units while open, else empty.
    CStr GetLabelText() const;

    static WORD BitmapForOrientation(int nOrientation);

protected:
    BYTE m_nMode = 1;
    BYTE m_nEditMode;
    int m_nOrientation;
    int m_nLabelPosition;
    double m_dTarget = 0.0;
    CRect m_LabelRect{0, 0, 0, 0};
};

class CMCCtrlHExtServoValve : public CMCCtrlBitmap {
public:
    // Target label; takes DTargetPress0's (flavour flag set) or
    // DTargetPress1's formatter.
    class DDispServoTarget : public TFormattedNumeric<double> {
    public:
        DDispServoTarget();
        explicit DDispServoTarget(double value);
        static TFormatter<double>& Formatter();
    };
    // Opening label; takes DMCServoPercentOpen's formatter.
    class DDispServoPctOpen : public TFormattedNumeric<double> {
    public:
        DDispServoPctOpen();
        explicit DDispServoPctOpen(double value);
        static TFormatter<double>& Formatter();
    };

    // A clear flavour flag puts the label below the valve.
    CMCCtrlHExtServoValve(char chKey, bool bFlavour);

    void DoSetupMenu(CMenu* pMenu) override;
    void Activate() override;
    void ActuateMenu(UINT nCommand, CManualControlViewBase* pView) override;
    void Draw(CDC* pDC) override;
    COLORREF GetColor() const override;

    // Added operations in slot order.
    virtual void SetTarget(int nMode, double dValue);
    virtual void Close();
    virtual void ServoToZero();
    virtual void EditTarget();

    void SetTargetValue(double dValue) { m_dTarget = dValue; }
    double GetTarget() const { return m_dTarget; }
    void SetPercentOpen(double dPercent) { m_dPercentOpen = dPercent; }
    double GetPercentOpen() const { return m_dPercentOpen; }
    // Shows the target (bitmap 1025) or the opening (bitmap 2018).
    void SetShowTarget(bool bShow);
    bool GetShowTarget() const { return m_nShowTarget != 0; }
    bool IsLabelBelow() const { return m_nLabelBelow != 0; }
    const CRect& GetLabelRect() const { return m_LabelRect; }
    CStr GetLabelText() const;

protected:
    int m_nLabelBelow;
    double m_dPercentOpen = 10.0;
    double m_dTarget = 0.0;
    BYTE m_nShowTarget = 1;
    CRect m_LabelRect{0, 0, 0, 0};
};
