#pragma once
// The valve and the elevator of a schematic. They only change what they
// show; subclasses turn their actions (open, close, pulse; raise, lower,
// stop) into instrument commands.
#include "core/Str.h"
#include "manualcontrol/editors/MCCtrlBitmap.h"

// Popup menus and their commands.
constexpr WORD kMenuValve = 3530;
constexpr WORD kMenuValveAlt = 3531;
constexpr UINT kCmdValveOpen = 3540;
constexpr UINT kCmdValveClose = 3541;
constexpr UINT kCmdValvePulse = 3542;
constexpr WORD kMenuElevator = 3546;
constexpr UINT kCmdElevatorRaise = 3547;
constexpr UINT kCmdElevatorLower = 3548;
constexpr UINT kCmdElevatorStop = 3549;
constexpr UINT kCmdElevatorAction = 3550;
// Cursors.
constexpr WORD kCursorValve = 1046;
constexpr WORD kCursorElevator = 1048;

// A valve: state 0 closed, 1 open; green while open. Its label (or, without
// one, its link number) is written beside it.
class CMCCtrlValve : public CMCCtrlBitmap {
public:
    // Orientation 0 horizontal, otherwise vertical; a nonzero menu choice
    // takes the second menu.
    CMCCtrlValve(short nOrientation, short nMenuChoice, char chKey);

    void DoSetupMenu(CMenu* pMenu) override;
    void OnKey(UINT nKey) override;
    void Activate() override;
    void ActuateMenu(UINT nCommand, CManualControlViewBase* pView) override;
    void Draw(CDC* pDC) override;
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    COLORREF GetColor() const override;

    // Added operations in slot order.
    virtual void Open();
    virtual void Close();
    virtual void Pulse();

    void SetLabel(const CStr& strLabel) { m_strLabel = strLabel; }
    const CStr& GetLabel() const { return m_strLabel; }
    // The text written beside the valve: the label, else the link number.
    CStr GetLabelText() const;
    short GetOrientation() const { return m_nOrientation; }
    short GetMenuChoice() const { return m_nMenuChoice; }

protected:
    short m_nOrientation;
    short m_nMenuChoice;
    CStr m_strLabel;
};

// The elevator: states 0 lowered, 1 stopped between the ends, 2 raised,
// 3 rising, 4 lowering; green while it moves.
class CMCCtrlElevator : public CMCCtrlBitmap {
public:
    // 0 for the bitmap, menu or cursor id selects the default (1047, 3546,
    // 1048).
    CMCCtrlElevator(char chKey, WORD nBitmapId = 0, WORD nMenuId = 0, WORD nCursorId = 0);

    void DoSetupMenu(CMenu* pMenu) override;
    void OnKey(UINT nKey) override;
    void Activate() override;
    void ActuateMenu(UINT nCommand, CManualControlViewBase* pView) override;
    std::unique_ptr<CMCControl> Copy(CPoint position, char chSuffix) override;
    COLORREF GetColor() const override;

    // Added operations in slot order.
    virtual void MenuAction();
    virtual void Raise();
    virtual void Lower();
    virtual void Stop();
};
