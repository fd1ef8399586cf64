#pragma once
// The analyzer's manual-control view: the analyzer's plumbing as a
// schematic (manifold valves, the three ports with their valves and
// pressure read-outs, the saturation-pressure tube, the gas inlets with
// their gas names, the servo valve and the elevator of the cryogenic bath).
//
// It is a sink of the unit's CManualSrc from its construction to its
// destruction: what it shows follows the analyzer's last report, never a
// click. While manual control is enabled for the unit its controls are
// tinted and send their actions as manual commands through the source.
//
// One of four layouts is chosen when the view is built, by option key 17
// and whether the analyzer's configuration reports itself initialized:
//
//   key 17   initialized   layout                             rows
//   clear    no            basic                              41
//   clear    yes           second (valve V15, low pressure X1) 41
//   set      no            third (valve H15)                  44
//   set      yes           fourth (valve H15, X1)             44
//
// The layouts are text files of resources/manualcontrol, compiled in: one
// line per row, "NNN: text", rows numbered from 0 and padded to 87 columns.
//
// The service valves (H15 under key 17, H16, H17) are shown only in the
// service mode (option key 6).
#include <memory>
#include <string>
#include <vector>

#include "core/BaseUnits.h"
#include "core/OptionKeys.h"
#include "logs/InstConfigBase.h"
#include "manualcontrol/editors/MCCtrlServoValve.h"
#include "manualcontrol/editors/MCCtrlText.h"
#include "manualcontrol/editors/MCCtrlValve.h"
#include "manualcontrol/editors/ManualControlView.h"
#include "manualcontrol/ManualSrc.h"

// A valve of the analyzer: its actions become manual commands of its link
// number.
class CMCCtrlHaldenValve : public CMCCtrlValve {
public:
    CMCCtrlHaldenValve(CManualSrc* pSource, short nOrientation, short nMenuChoice, char chKey);

    void Activate() override;
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    void Open() override;
    void Close() override;
    void Pulse() override;

private:
    CManualSrc* m_pSource;
};

// The analyzer's elevator, drawn as posts and platforms (420 x 100 pixels)
// rather than from a bitmap.
class CMCCtrlElevatorHx : public CMCCtrlElevator {
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 100;

    CMCCtrlElevatorHx(CManualSrc* pSource, char chKey);

    void Activate() override;
    void Draw(CDC* pDC) override;
    void DrawShape(CDC* pDC) override;
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    void MenuAction() override;
    void Raise() override;
    void Lower() override;
    void Stop() override;

private:
    CManualSrc* m_pSource;
};

// The analyzer's servo valve: the set point chosen in its dialog goes to
// the analyzer.
class CMCCtrlServoValveHx : public CMCCtrlStdServoValve {
public:
    CMCCtrlServoValveHx(CManualSrc* pSource, char chKey, int nLabelPosition, int nOrientation);

    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    void SetTarget(int nMode, double dValue) override;
    void Close() override;
    void ServoToZero() override;

private:
    CManualSrc* m_pSource;
};

// The rows of an analyzer layout, each padded to 87 columns; empty when the
// layout text breaks its form (a row number out of sequence, a row longer
// than 87 columns).
std::vector<std::string> ParseHaldenLayout(const char* pszText);
// The compiled-in layout 0 (basic) to 3 (fourth); empty for another index.
const std::vector<std::string>& GetHaldenLayout(int nLayout);
// The layout for option key 17 and the configuration's initialized flag.
int ChooseHaldenLayout(bool bKey17, bool bInitialized);

class CManualControlViewHalden : public CManualControlViewGraph,
                                 public CManualSnk,
                                 public COptionKeyNotify,
                                 public CBaseUnitsNotify,
                                 public CInstConfigNotify {
public:
    static constexpr int kCapacity = 300;
    static constexpr int kColumns = 87;
    static constexpr int kOptionKeyServiceMode = 6;
    static constexpr int kOptionKeyLayout = 17;
    static constexpr UINT IDS_TEXT10 = 13024;
    static constexpr UINT IDS_TEXT7 = 13025;

    // Builds the view in the frame, then connects to the source, which
    // replays the analyzer's state into it.
    CManualControlViewHalden(CWnd* pFrame, CManualSrc* pSource, std::shared_ptr<CInstConfigBase> pConfig,
                             const CRect& rect);
    ~CManualControlViewHalden() override;

    // The sink.
    void OnValve(int nNumber, int nOpen) override;
    void OnManifoldTemperature(double value, double second) override;
    void OnPressure(int nIndex, double value, double second) override;
    void OnServo(const SManualServo& servo) override;
    void OnElevator(const SManualElevator& elevator) override;
    void OnGasName1(const CStr& strName) override;
    void OnGasName2(const CStr& strName) override;
    void OnGasName3(const CStr& strName) override;
    void OnUpdateEnd() override;

    // Option key 6 shows or hides the service valves.
    void OnOptionKeyChanged(int key, BYTE state) override;
    // A change of display units formats every read-out again.
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    // The unit's manual-control switch.
    void OnManualControlChanged(bool bEnabled) override;

    // The layout chosen (0 to 3).
    int GetLayout() const { return m_nLayout; }
    // The placed control of a ring by its key ('c', 'V', 'H', 'R', 'E', 'T',
    // 'X', 'C') and link number; null when the layout has none.
    CMCCtrlBitmap* FindControl(char chKey, int nNumber) const;
    // The control's index in the view; -1 when it is not placed.
    int IndexOf(const CMCControl* pControl);
    // How the control under the mouse is operated (the view's tooltip).
    CStr GetControlHint(int nIndex) override;
    // What a screen reader tells of the schematic: how the focused control
    // is operated, the open valves, and every gauge's reading by name.
    CStr GetDescription();
    void MoveFocus(int nOld, int nNew) override;

private:
    // Joins each inlet name to the piece at its right with copies of the
    // pipe.
    void AddInletLeads(CMCCtrlBitmap* pPipe);
    // The extent of the whole drawing.
    CSize MeasureDrawing();
    void Describe();
    void ApplyServiceMode(bool bOn);
    void SetFramedText(char chKey, int nNumber, const CStr& strText);
    void SetPlainText(int nNumber, const CStr& strText);
    CMCCtrlBitmap* Prototype(char chKey) const;

    int m_nLayout = 0;
    std::unique_ptr<CMCCtrlText> m_pText;
    std::unique_ptr<CMCCtrlHaldenValve> m_pValveV;
    std::unique_ptr<CMCCtrlHaldenValve> m_pValveH;
    std::unique_ptr<CMCCtrlServoValveHx> m_pServo;
    std::unique_ptr<CMCCtrlElevatorHx> m_pElevator;
    std::unique_ptr<CMCCtrlBorderText> m_pTextT;
    std::unique_ptr<CMCCtrlBorderText> m_pTextX;
    std::unique_ptr<CMCCtrlBorderText> m_pTextC;
};
