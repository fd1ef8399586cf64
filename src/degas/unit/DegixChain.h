#pragma once
// CDegixChain: the networked degas units this program drives. It keeps
// where they are recorded (sections "Degix 1" .. "Degix 4" of the private
// settings, "Degixs" their count, "PCIP" this computer's address on their
// network), puts the degas-unit popup into the main menu at position 1 (one
// entry per unit sorted by title, then Add unit 3005 and Remove unit 3006),
// starts a unit just added or asked to reconnect (3010 + n), and hands the
// start of all recorded units to the degas-unit start-up table.
//
// A unit's entry is its command popup while it is connected (its unit
// object inserts it) or its reconnect popup after a failed start; a unit
// that is starting has none. While a unit starts or the add or remove
// dialog is open the chain is busy: Add, Remove and every reconnect command
// are greyed.
//
// Recorded sections are renumbered 1, 2, ... without gaps at program start
// only; during a run a removed unit leaves a gap.
//
// The chain keeps the menu's items (titles, commands and which commands are
// greyed); the popup in the program's menu bar that shows them is made by
// the unit editors (SetDegixMenuBarMaker, installed at start-up), as are the
// dialogs; the chain keeps the checks they run. Error texts go through the services.
// One chain per program, never destroyed while it runs (tests delete it).
// User-interface thread only.
#include <array>
#include <cstdint>
#include <map>
#include <functional>
#include <memory>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class CInstrumentSystemKex;
class CMenu;
class CSettingsFile;
class zMenu;
struct zEvent;

// The chain's popup in the program's menu bar, which shows the chain's
// items: unit popups sorted by title, then Add and Remove. It leaves the
// bar when it is deleted, unless the bar's frame has gone.
class IDegixMenuBar {
public:
    virtual ~IDegixMenuBar();
    // Inserts a unit's command popup, which the build fills; false (nothing
    // inserted) when it could not be built.
    virtual bool InsertUnitPopup(int nPosition, const CStr& strTitle, const std::function<bool(CMenu&)>& build) = 0;
    // Inserts unit n's reconnect popup (from its menu template); false when
    // no popup could be made.
    virtual bool InsertConnectPopup(int nPosition, const CStr& strTitle, int nUnit) = 0;
    virtual void DeleteItem(int nPosition) = 0;
    // Enables or greys a command of the popup or of one of its popups.
    virtual void EnableCommand(UINT nCommand, bool bEnabled) = 0;
};

// Makes the chain's popup with its first items (command, title) and puts
// it into the application menu's bar when there is one.
struct SDegixMenuItem {
    UINT nCommand = 0;   // 0: a popup
    CStr strText;
};
using FDegixMenuBarMaker = std::function<std::unique_ptr<IDegixMenuBar>(
    zMenu* pServer, const CStr& strTitle, const std::vector<SDegixMenuItem>& items)>;
void SetDegixMenuBarMaker(FDegixMenuBarMaker maker);

// The chain's add and remove dialogs (modeless), which the unit editors
// install whole at start-up (SetDegixChainDialogs); empty ones open nothing.
struct SDegixChainDialogs {
    std::function<void()> openAddDialog;
    std::function<void()> openRemoveDialog;
};

// The program around the chain; an empty member uses the program's own.
struct SDegixChainServices : SDegixChainDialogs {
    // Posts an error text (modal error message of the error log).
    std::function<void(const CStr& text)> postError;
    // Asks for a (re)start of unit n (default: the link set-up's request).
    std::function<void(int nUnit)> requestRestart;
    // Posts the degas start-up to the main window (default: the table's
    // posted start with CInstInitKex::RegisterStartup).
    std::function<void()> postStartup;
};
SDegixChainServices& GetDegixChainServices();
// Installs the dialogs, leaving the other services as they are.
void SetDegixChainDialogs(SDegixChainDialogs dialogs);

class CDegixChain {
public:
    enum : UINT {
        IDS_MENU_TITLE = 11127,
        IDS_ADD_UNIT = 11128,
        IDS_REMOVE_UNIT = 11129,
        IDS_NO_PROGRAM_LIST = 11130,
        IDS_SERIAL_IN_USE = 11131,      // %1% program, %2% folder, %3% serial, %4% program
        IDS_NO_FREE_ADDRESS = 11132,    // %1% "PCIP"
        IDS_ALL_TAKEN = 11133,          // %1% serial
        IDS_UNIT_BUSY = 11134,          // %1% serial
        IDS_UNIT_ENTRY = 4351,          // %1% unit number
        IDS_UNIT_NAME = 11281,          // %1% unit number, %2% serial
    };
    enum : UINT {
        kAddCommand = 3005,
        kRemoveCommand = 3006,
        kConnectMenuBase = 3006,        // + n: the reconnect popup's template
        kConnectCommandBase = 3010,     // + n: reconnect unit n
        kAddDialogTemplate = 7028,
        kRemoveDialogTemplate = 7029,
        kMenuPosition = 1,
    };
    static constexpr int kMaxUnits = 4;
    static constexpr int kInspectedSections = 6;

    // The chain, made on first use.
    static CDegixChain* GetChain();
    // The chain when it exists, else null.
    static CDegixChain* GetExisting();
    // Deletes the chain (the program's end, and tests).
    static void DeleteChain();

    ~CDegixChain();
    CDegixChain(const CDegixChain&) = delete;
    CDegixChain& operator=(const CDegixChain&) = delete;

    void SetUnitStarting(int nIndex, bool bStarting);
    bool IsUnitStarting(int nIndex) const;
    bool IsBusy() const;
    void Refresh(bool bCompact);
    // Indices 0..5 whose section holds a non-empty serial, ascending.
    std::vector<int> GetConfiguredUnits() const;
    int GetUnitCount() const { return m_nUnitCount; }
    // Records a new unit in the first free section 1..4 with a free address
    // and starts it; false (error posted) when nothing was recorded. The
    // demonstration unit (a serial beginning with DEMO) needs no address:
    // without a free one it is recorded without.
    bool AddUnit(const CStr& strSerial);
    void RemoveUnit(int nIndex);

    int GetMenuPosition(int nUnit) const;
    void RemoveUnitMenu(int nUnit);
    void AddConnectMenu(int nUnit);
    bool IsConnectMenuShown(int nUnit) const;
    // Inserts a popup titled for unit n at its sorted place; the build fills
    // the popup of the menu bar (not inserted when it fails).
    void InsertUnitPopup(int nUnit, const std::function<bool(CMenu&)>& build);
    // The texts of the unit menu's items in order.
    std::vector<CStr> GetMenuTexts() const;
    // Whether the menu's command is enabled (as the last menu set-up left
    // it).
    bool IsCommandEnabled(UINT nCommand) const;
    static CStr UnitEntryTitle(int nUnit);

    // ---- the dialogs' side ---------------------------------------------------------------
    void SetAddDialogOpen(bool bOpen) { m_bAddDialog = bOpen; }
    void SetRemoveDialogOpen(bool bOpen) { m_bRemoveDialog = bOpen; }
    bool IsAddDialogOpen() const { return m_bAddDialog; }
    bool IsRemoveDialogOpen() const { return m_bRemoveDialog; }

    // A serial typed into the add dialog, with the serials recorded by the
    // installed programs: an empty result lets the unit be added, otherwise
    // it is the error text (string 11131). False from CollectUsedSerials:
    // no list of installed programs (string 11130).
    struct SUsedSerial {
        long nSerial = 0;
        CStr strProgram;
        CStr strFolder;
    };
    static bool CollectUsedSerials(std::vector<SUsedSerial>& used);
    // The serial's leading number (white space skipped), 0 when none.
    static long SerialNumberOf(const CStr& strText);
    static CStr CheckNewSerial(const CStr& strTyped, const std::vector<SUsedSerial>& used);

    // The remove dialog's entries: text 11281 (unit number, serial) and unit
    // index, units without a unit object or whose unit is not busy.
    struct SRemovable {
        CStr strText;
        int nIndex = 0;
    };
    std::vector<SRemovable> ListRemovableUnits() const;
    // The remove dialog's OK on unit index i.
    void RemoveChosenUnit(int nIndex);

    // ---- menu handlers ---------------------------------------------------------------------
    int OnMenuSetup(zEvent* pEvent);
    int OnAddUnitCommand(zEvent* pEvent);
    int OnRemoveUnitCommand(zEvent* pEvent);
    int OnConnectMenuSetup(int nUnit);
    int OnConnectCommand(int nUnit);

    // The private settings ("Degixs", "PCIP") and the file of the units'
    // sections.
    static CSettingsFile SettingsFile();
    static CSettingsFile UnitSettingsFile();

private:
    CDegixChain();
    void PostError(const CStr& text) const;
    void RequestRestart(int nUnit) const;
    void EnableCommand(UINT nCommand, bool bEnabled);

    std::vector<SDegixMenuItem> m_Menu;
    std::map<UINT, bool> m_Enabled;
    std::unique_ptr<IDegixMenuBar> m_pBar;
    zMenu* m_pServer = nullptr;
    bool m_bAddDialog = false;
    bool m_bRemoveDialog = false;
    int m_nUnitCount = 0;
    std::array<BYTE, 6> m_Starting{};
    std::array<BYTE, 6> m_InMenu{};
};

// The unit object of unit index i when it is a degas unit's; null for an
// empty slot or an index outside 0..5.
CInstrumentSystemKex* GetDegixUnitSystem(int nIndex);
