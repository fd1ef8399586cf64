#pragma once
// CInstrumentControllerBase: the long-lived object behind an instrument
// window. It registers the window's menu command and menu set-up on the
// application menu; the command opens the window, restores it, or (while its
// menu item is checked) closes it. It titles the window, gives it its icon,
// keeps its placement in the unit's settings and reopens the window at the
// next start when it was open at the end of the last run. A window closed by
// the user is saved closed (first saved value 0); a window that goes with
// the program is saved open (1).
#include <memory>

#include "core/Str.h"
#include "core/WindowPlacement.h"
#include "platform/Types.h"

class CEventServer;
class CInstrumentSystemFrame;
class CInstrumentWindowUnit;
class CWizzardState;
struct zEvent;

// One record per kind of instrument window.
struct SInstrumentWindowInfo {
    WORD nCommandOffset = 0;
    // The open flag's default while no placement has been saved.
    WORD bOpenAtStart = 0;
    CStr strPlacementKey;
    DWORD nTitleId = 0;
    DWORD nIconId = 0;
    // The title while the window is minimised; 0 for none.
    DWORD nAltTitleId = 0;
};

class CInstrumentControllerBase {
public:
    // Posted by the base close command, which cannot close anything.
    static constexpr UINT IDS_CANNOT_CLOSE = 4327;
    // Where a window opens before its saved placement applies.
    static constexpr int kOpenX = 50;
    static constexpr int kOpenY = 5;
    // The event database's chooser preset and file kind.
    static constexpr int kEventDatabasePreset = 1;
    static constexpr int kEventDatabaseFileKind = 33;

    // Fills the fields; registers nothing (derived controllers call
    // RegisterCommand at the end of their construction).
    CInstrumentControllerBase(std::shared_ptr<CInstrumentWindowUnit> pUnit, const SInstrumentWindowInfo& info,
                              bool bGlobalCommand);
    virtual ~CInstrumentControllerBase();
    CInstrumentControllerBase(const CInstrumentControllerBase&) = delete;
    CInstrumentControllerBase& operator=(const CInstrumentControllerBase&) = delete;

    // Destroys the frame window (without WM_CLOSE: the placement stays open).
    virtual void CloseFrame();
    // Menu command: closes when the item is checked, else opens or restores.
    virtual int OnMenuCommand(zEvent* pEvent);
    // Closes the window for its command; the base cannot and posts 4327.
    virtual void OnCloseCommand(UINT nCommandId);
    virtual CInstrumentSystemFrame* CreateFrame() = 0;
    // Checks the menu item while the window is open; nothing here.
    virtual void OnMenuSetup(UINT nCommandId);
    // After the window opened: 1 when reopened at start, 0 by the command.
    virtual void OnWindowOpened(int bReopened);

    // Registers the command and menu set-up handlers and reopens the window
    // when it was open.
    void RegisterCommand();
    int OnMenuSetupEvent(zEvent* pEvent);
    int OnOpenEventDatabase(zEvent* pEvent);
    void OpenOrRestore();
    void OpenWindow();
    void UpdateTitle();
    CStr BuildTitle() const;
    void DestroyFrameWindow();

    // The frame's side.
    void SetFrame(CInstrumentSystemFrame* pFrame) { m_pFrame = pFrame; }
    void OnFrameClosing(CInstrumentSystemFrame* pFrame);
    void OnFrameDestroyed(CInstrumentSystemFrame* pFrame);

    CInstrumentSystemFrame* GetFrame() const { return m_pFrame; }
    UINT GetCommandId() const { return m_nCommandId; }
    const std::shared_ptr<CInstrumentWindowUnit>& GetUnit() const { return m_pUnit; }
    CWindowPlacement& GetPlacement() { return m_Placement; }
    CWizzardState* GetHandler() const { return m_pHandler.get(); }
    // The flags word of the saved placement: 1 opens the window when the
    // command is registered, 0 leaves it closed.
    void SetPlacementFlags(WORD nFlags) { m_Placement.SetOpen((nFlags & 1) != 0); }

    // The application menu's event server where the commands register. The
    // application sets it once its menu exists and clears it before the menu
    // goes; a controller registered while none is set registers no command.
    static void SetMenuServer(CEventServer* pServer);
    static CEventServer* GetMenuServer();

protected:
    CInstrumentSystemFrame* m_pFrame = nullptr;
    std::unique_ptr<CWizzardState> m_pHandler;
    std::shared_ptr<CInstrumentWindowUnit> m_pUnit;
    CWindowPlacement m_Placement;
    BYTE m_bGlobalCommand;
    UINT m_nCommandId;
    DWORD m_nTitleId;
    DWORD m_nAltTitleId;
    DWORD m_nIconId;

private:
    class CFramePlacement;
    std::unique_ptr<CFramePlacement> m_pPlacementWindow;
    CEventServer* m_pRegisteredOn = nullptr;
};
