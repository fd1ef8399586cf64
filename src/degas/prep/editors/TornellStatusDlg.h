#pragma once
// The status window of a prep station: an MDI child frame
// (CShowTornellStatusFrame) holding the form CShowTornellStatusDlg
// (template 7020), one row per port: the port's sample file, its status
// line, its temperature and valve state, and four buttons: open or close
// the valve, set a temperature, skip the current step, cancel the run.
//
// The unit pushes every change of a port through the frame; the form sends
// the user's commands back through the unit. Once the unit forgets the form
// (it is going), the buttons do nothing but open the temperature dialog.
#include <array>

#include "core/BaseUnits.h"
#include "core/Str.h"
#include "core/WindowPlacement.h"
#include "degas/prep/TornellServices.h"
#include "ui/ZVFormView.h"
#include "ui/ZVViewFrame.h"

class CTornell;
class CZVButtonField;
class CZVStaticField;
struct zEvent;

class CShowTornellStatusDlg : public CZVFormView, public CBaseUnitsNotify {
public:
    static constexpr UINT kTemplateId = 7020;
    enum : UINT {
        IDC_VALVE = 100,
        IDC_TEMPERATURE_BUTTON = 106,
        IDC_SKIP = 113,
        IDC_CANCEL = 119,
        IDC_SAMPLE = 125,
        IDC_STATUS = 131,
        IDC_TEMPERATURE = 137,
        IDC_VALVE_STATE = 143,
    };
    static constexpr int kPortCount = 6;

    // Fills every row from the unit and shows itself.
    CShowTornellStatusDlg(CWnd* pParent, CTornell* pUnit);
    ~CShowTornellStatusDlg() override;

    void SetSampleText(int nPort, const CStr& text);
    void SetStatusText(int nPort, const CStr& text);
    void SetTemperature(int nPort, WORD nTemperature);
    void SetSetPoint(int nPort, WORD nSetPoint);
    void SetValve(int nPort, WORD nValve);
    void ForgetUnit() { m_pUnit = nullptr; }
    CTornell* GetUnit() const { return m_pUnit; }
    const CStr& GetTitleText() const { return m_strTitle; }
    WORD GetSetPoint(int nPort) const;

    // Unit changes redraw the temperatures.
    void OnUnitChanged(CUnitsType type, short nUnit) override;
    void OnUnitsApplied() override;
    // The window goes: the unit forgets its window.
    void Close() override;

    int OnValveClick(zEvent* pEvent);
    int OnTemperatureClick(zEvent* pEvent);
    int OnSkipClick(zEvent* pEvent);
    int OnCancelClick(zEvent* pEvent);

private:
    void ShowTemperature(int nPort);
    static bool IsPort(int nPort) { return nPort >= 0 && nPort < kPortCount; }

    CTornell* m_pUnit;
    CStr m_strTitle;
    std::array<WORD, kPortCount> m_Temperatures{};
    std::array<WORD, kPortCount> m_SetPoints{};
    std::array<WORD, kPortCount> m_Valves{};
};

class CShowTornellStatusFrame : public CZVViewFrame, public ITornellStatusWindow, public CPlacementWindow {
public:
    static constexpr int kMinWidth = 763;
    static constexpr int kMinHeight = 595;

    // The creation rectangle; the placement is read from the settings.
    explicit CShowTornellStatusFrame(const CRect& rect);
    ~CShowTornellStatusFrame() override;

    // Creates the frame as an MDI child with its form for the unit, restores
    // the saved placement and shows it; false when the frame could not be
    // made (it is gone then).
    bool Init(CTornell& unit);
    bool CreateViews() override;
    CShowTornellStatusDlg* GetForm() const { return m_pForm; }

    // ---- the unit's view of the window ----------------------------------------
    void SetSampleText(int nPort, const CStr& text) override;
    void SetStatusText(int nPort, const CStr& text) override;
    void SetTemperature(int nPort, WORD nTemperature) override;
    void SetSetPoint(int nPort, WORD nSetPoint) override;
    void SetValve(int nPort, WORD nValve) override;
    void ForgetUnit() override;
    void Restore() override;
    void Destroy() override;

    // ---- placement ------------------------------------------------------------------
    bool GetPlacement(SWindowPlacement& placement) override;
    void SetPlacement(const SWindowPlacement& placement) override;
    void Show(int showCmd) override;
    void RepaintMainWindow() override;

    void OnClosing() override;
    void OnDestroying() override;
    void OnSizeChanged(UINT nType, int cx, int cy) override;

private:
    CShowTornellStatusDlg* m_pForm = nullptr;
    CTornell* m_pUnit = nullptr;
    CRect m_Rect;
    CWindowPlacement m_Placement;
};
