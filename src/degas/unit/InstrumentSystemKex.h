#pragma once
// CInstrumentSystemKex: one networked degas unit inside the program. It is
// made with the unit's link set-up object (its communication owner) and
// configuration, marks the unit as starting in the degas-unit chain, and
// once the unit has connected keeps the instrument object, follows the
// unit's script log and turns its messages into texts for the user, the
// unit's event log and the port samples' logs (the log monitor takes the
// sample of each port from the instrument's operation status source).
//
// Its command popup stands in the degas-unit menu (sorted by title), not
// in the menu bar; its commands are those of every unit (B = 3100 +
// (n - 1) x 100): B manual control, B+60 and B+61 calibration files.
//
// When the unit connects it registers its windows: status (B+2,
// "DGXStatusWindow"), event log (B+4), schematic (B+1,
// "DGXInstrumentWindow") and diagnostics (B+36, "DGXDiagViewWindow"), then
// the service-test controllers of modes 0, 2 and 3, whose schematic tab
// shows the unit's schematic (CreateSchematicView). The views of the status,
// schematic and diagnostics windows, the calibration object, its wizards
// and commands come through the hooks below, which the degas unit's editors
// fill, all at once; without the views' hook no window is registered. The
// unit's degas system (CDegasSystemKex) is made at each connection, before
// the hooks' parts. When
// the link is dropped and made anew the unit connects again: nothing is
// registered twice, the service-test controllers follow the new script
// channel and the hooks' parts are made anew for the new instrument.
//
// Script log message: u16 total length (at least 16, at most the bytes
// received; (length - 16) / 4 values), u32 time at 4, u16 code at 8, u16
// flags at 10 (bits 0-5 ports, 12 show, 13 event log), u16 kind at 12 (0
// step message, 1 unit message).
//
// User-interface thread only.
#include <functional>
#include <memory>

#include "instrument/units/InstrumentSystemBase.h"
#include "degas/unit/InstConfigKex.h"
#include "degas/unit/InstrumentDGX.h"

class CInstInitKex;
class CScrLogMonitor;
class CInstrumentSystemKex;

// Where the texts of the unit's script log go (the log monitor, or a test).
class CDegixLogTarget {
public:
    virtual ~CDegixLogTarget() = default;
    virtual void PostNotice(const CStr& text) = 0;
    virtual void LogText(const BYTE* pRecord, DWORD nLength, const CStr& text) = 0;
    virtual void AddPortLogEntry(int nPort, const BYTE* pRecord, DWORD nLength, const CStr& text, WORD nFlag) = 0;
    // Step line n of the running script, or empty without one.
    virtual CStr GetStepLine(WORD nStep) const = 0;
};

// The unit's windows whose views the editors make.
enum class EDegasUnitView { kStatus, kSchematic, kDiagnostics };
struct SDegasUnitView {
    InstrumentViewCallback pfnCreate = nullptr;
    // The window's preferred size in pixels.
    int nHeight = 0;
    int nWidth = 0;
};

// What the degas unit's editors add to a unit object: one record, set once
// by their installer (SetDegasUnitHooks); the seam "Degas unit hooks" names
// every member still empty.
struct SDegasUnitHooks {
    // The view of each window of the unit (none: the windows are not
    // registered).
    std::function<SDegasUnitView(EDegasUnitView kind)> view;
    // After the unit object is made (the calibration object).
    std::function<void(CInstrumentSystemKex& unit)> onCreated;
    // After the unit connected, registered its windows and made its degas
    // system (calibration start and calibration windows).
    std::function<void(CInstrumentSystemKex& unit)> onConnected;
    // After onConnected: the calibration's menu commands (kept by the unit).
    std::function<void(CInstrumentSystemKex& unit)> addCalibrationCommands;
    // The unit's first calibration report at connection (72 bytes).
    std::function<void(CInstrumentSystemKex& unit, const BYTE* pBlock)> onCalibrationBlock;
    // The calibration record's text report.
    std::function<void(CInstrumentSystemKex& unit, std::u16string& text)> writeCalibrationReport;
    std::function<void(CInstrumentSystemKex& unit, const CFileSpec& file)> loadCalibration;
    std::function<void(CInstrumentSystemKex& unit, const CFileSpec& file)> saveCalibration;
    // Before the unit object goes (parts made by the hooks are dropped).
    std::function<void(CInstrumentSystemKex& unit)> onDestroying;
};
SDegasUnitHooks& GetDegasUnitHooks();
void SetDegasUnitHooks(SDegasUnitHooks hooks);

class CInstrumentSystemKex : public CInstrumentSystemBase {
public:
    static constexpr UINT IDS_UNIT_BUSY = 11134;       // %1% serial
    static constexpr UINT IDS_INFO_TITLE = 4987;
    static constexpr UINT IDS_STEP_MESSAGE_BASE = 11240;
    static constexpr int kUnitMessageBase = 2100;
    static constexpr WORD kLogCode = 1384;
    static constexpr int kOutgasCode = 13;
    static constexpr DWORD kLogHead = 16;
    // The event-log window's preferred size.
    static constexpr int kLogHeight = 200;
    static constexpr int kLogWidth = 550;
    enum : WORD { kShowFlag = 0x1000, kEventLogFlag = 0x2000 };
    // The modes of the unit's service-test windows: service tests, user
    // diagnostics, scheduled diagnostics (no unit makes mode 1).
    static constexpr int kServiceTestModes[] = {0, 2, 3};

    CInstrumentSystemKex(CInstInitKex* pSetup, std::shared_ptr<CInstConfigKex> pConfig);
    ~CInstrumentSystemKex() override;

    // The link and its initialisation are complete. Again after the link
    // was dropped and made anew: the new instrument replaces the old one
    // (which goes at the end of the call), the windows stay registered
    // once, open ones open again on the new instrument, the service-test
    // controllers follow the new script channel and the hooks' parts are
    // made anew.
    void OnConnected(std::unique_ptr<CInstrumentDGX> pInstrument);

    // The window records of the unit's status, schematic and diagnostics
    // windows (command offset, open at start, placement key, title, icon).
    static const SInstrumentWindowInfo& GetStatusWindowInfo();
    static const SInstrumentWindowInfo& GetSchematicWindowInfo();
    static const SInstrumentWindowInfo& GetDiagWindowInfo();
    // The views of the windows; the context is the unit object (as the
    // windows and the service-test controllers hand it). Nothing for a
    // context that is not a connected degas unit or without the views' hook.
    static CWnd* CreateStatusView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect);
    static CWnd* CreateSchematicView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect);
    static CWnd* CreateDiagView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect);
    static CWnd* CreateLogView(void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect);

    // The table's calls (its popup goes into the degas-unit menu).
    void InsertUnitMenu(int nUnit, int nPosition, int nMenuId) override;
    void RemoveUnitMenu(int nPosition) override;
    void LoadCalibration(const CFileSpec& file) override;
    void SaveCalibration(const CFileSpec& file) override;
    void WriteUnitInfoBody(std::u16string& text) override { WriteReport(text); }

    // Removes the unit (section emptied) unless it is busy: a busy unit is
    // refused with string 11134 and stays. False when refused.
    bool RemoveUnit();
    // Puts the unit's reconnect popup into the degas-unit menu.
    void ReturnToConnectMenu();
    void WriteReport(std::u16string& text);
    // One script log record to its places.
    void OnLogMessage(const BYTE* pRecord, DWORD nSize, CDegixLogTarget& target);

    const std::shared_ptr<CInstConfigKex>& GetKexConfig() const { return m_pConfig; }
    CInstrumentDGX* GetInstrument() const { return m_pInstrument.get(); }
    CInstInitKex* GetSetup() const { return m_pSetup; }
    CScrLogMonitor* GetLogMonitor() const { return m_pLogMonitor.get(); }
    int GetUnitNumber() const { return m_pConfig ? m_pConfig->GetInfo() : 0; }
    // Parts the hooks make and the unit keeps until it goes.
    void KeepPart(std::shared_ptr<void> pPart) { m_Parts.push_back(std::move(pPart)); }

private:
    // Status, event-log, schematic and diagnostics windows, then the
    // service-test controllers of modes 0, 2 and 3.
    void RegisterWindows();
    static CWnd* CreateView(EDegasUnitView kind, void* pContext, CInstrumentSystemFrame* pFrame, const CRect& rect);
    // The log monitor and its port samples leave the instrument.
    void LeaveInstrument(CInstrumentDGX& instrument);

    std::shared_ptr<CInstConfigKex> m_pConfig;
    std::unique_ptr<CInstrumentDGX> m_pInstrument;
    CInstInitKex* m_pSetup;
    std::unique_ptr<CScrLogMonitor> m_pLogMonitor;
    std::unique_ptr<COperDGXPortSamples> m_pPortSamples;
    std::vector<std::shared_ptr<void>> m_Parts;
    bool m_bWindowsRegistered = false;
};
