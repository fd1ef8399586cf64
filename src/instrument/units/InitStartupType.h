#pragma once
// The start-up tables of the instrument units. One program serves up to four
// analyzers (table 0) and up to four networked degas units (table 1). Each
// table knows how many units of its kind the settings configure, runs their
// start from the main window's message queue once the start-up is over, owns
// the started unit objects (slot i holds unit number i + 1), puts each
// unit's menu into the main menu and takes it out again, answers whether the
// units may close and closes them all when the main frame closes.
//
// The tables reach the rest of the program through CUnitTableServices, so
// that they are plain C++ and can be tested without a window.
// User-interface thread only.
#include <functional>

#include "core/Str.h"

// What the tables need of a unit object.
class CUnitObject {
public:
    virtual ~CUnitObject();
    // Puts the unit's menu into the main menu at the position, with the menu
    // resource id; and takes it out of that position again.
    virtual void InsertUnitMenu(int nUnit, int nPosition, int nMenuId) = 0;
    virtual void RemoveUnitMenu(int nPosition) = 0;
    // The unit's title as its windows show it.
    virtual CStr GetUnitTitle() const = 0;
    // Writes a "Message" entry with the current time into the unit's
    // instrument log (flag 1: also to the audit trail).
    virtual void WriteLogMessage(const CStr& strText) = 0;
    // Closes the open window of each of the unit's window controllers.
    virtual void CloseAllWindows() = 0;
    // Announces the unit's end and closes it through its table.
    virtual void ShutDownUnit(bool bEndIfLast, bool bAnnounce) = 0;
    // Checks the diagnostics schedule (the unit's configuration went busy
    // or idle).
    virtual void CheckDiagnosticSchedule() = 0;
};

// The main window's part of the program around the tables, which the
// application installs whole at start-up (SetUnitTableWindowServices).
struct SUnitTableWindowServices {
    // Posts a window message without parameters to the main window.
    std::function<void(unsigned nMessage)> postToMainWindow;
    std::function<bool()> hasMainWindow;
    std::function<void(unsigned nStringId)> closeMainWithMessage;
    std::function<bool()> isActiveChildMaximized;
    std::function<void()> redrawMenuBar;
};

// The program around the tables. An empty member does nothing, except these,
// which fall back on the program's own: readPrivateInt (the process's
// private settings), askYesNo (the error log's question), formatString (the
// string table) and the three counter members (core/RestartCounter.h).
struct CUnitTableServices : SUnitTableWindowServices {
    // An integer of the section "private" of the program's settings file.
    std::function<int(const CStr& key, int nDefault)> readPrivateInt;
    // A Yes/No question through the error log; true for Yes.
    std::function<bool(unsigned nStringId)> askYesNo;
    // String 4923 formatted with the unit title.
    std::function<CStr(unsigned nStringId, const CStr& strArgument)> formatString;
    // The counter of running instrument operations.
    std::function<int()> restartTaskBegin;
    std::function<int()> restartTaskEnd;
    std::function<bool()> isRestartTaskActive;
    std::function<void()> deleteRestartTaskCounter;
    // Releases the instrument-kind descriptors of the script subsystem.
    std::function<void()> releaseInstrumentKindTables;
};

// The services of the running program; tests replace them.
CUnitTableServices& GetUnitTableServices();
// Installs the main window's part, leaving the others as they are.
void SetUnitTableWindowServices(SUnitTableWindowServices window);

class CInitStartupType {
public:
    enum { kSlotCount = 6 };
    using StartCallback = std::function<void()>;
    // Starts unit number n; the routine starts the next number when done.
    using StartRoutine = std::function<void(int nUnit)>;
    using PrepareRoutine = std::function<void()>;

    CInitStartupType();
    CInitStartupType(const CInitStartupType&) = delete;
    CInitStartupType& operator=(const CInitStartupType&) = delete;

    // Virtual operations in slot order.
    virtual void CloseUnit(CUnitObject* pUnit, bool bEndIfLast) = 0;
    virtual ~CInitStartupType();
    virtual void InsertUnit(int nSlot, CUnitObject* pUnit, int nMenuBase) = 0;
    virtual CStr GetCountKey() const = 0;
    virtual CStr GetUnitName(int nUnit) const = 0;

    // Reads the configured count, runs the preparation, and when units are
    // configured counts one more running operation and starts unit 1.
    void StartUnits(const StartRoutine& start, const PrepareRoutine& prepare, int nMaximum);
    void ReadUnitCount(int nMaximum);
    void RereadUnitCount(const std::function<void(short)>& routine, int nValue);
    // Slot 0 to 5; null for any other index.
    CUnitObject* GetUnit(int nSlot) const;
    bool HoldsUnit(const CUnitObject* pUnit) const;
    // The extra unit outside the slots (none in this program).
    CUnitObject* GetExtraUnit() const { return m_pExtraUnit; }
    // Deletes the extra unit if there is one.
    void CloseTable();

    int GetMaximumCount() const { return m_nMaximum; }
    int GetConfiguredCount() const { return m_nConfigured; }
    int GetMenuBase() const { return m_nMenuBase; }
    bool HasUnits() const;

    // Used by the free functions below.
    void SetStart(StartCallback callback, int nMenuBase);
    void RunStart() const;
    // Writes 4923 with each unit's title to its log and deletes every unit.
    void CloseAll();
    // 1 when the units may close; sets bAsked when the user was asked.
    int QueryClose(unsigned nStringId, bool& bAsked) const;

protected:
    // The slot of the unit, or -1.
    int FindSlot(const CUnitObject* pUnit) const;
    int CountOccupiedBelow(int nSlot) const;

    CUnitObject* m_Slots[kSlotCount] = {};
    CUnitObject* m_pExtraUnit = nullptr;
    StartCallback m_Start;
    int m_nMaximum = 0;
    int m_nConfigured = 0;
    int m_nMenuBase = 0;
};

// Analyzers: "Units", "Unit %d"; the menu of slot i goes after the menus of
// the occupied slots below it (one further when the active document window
// is maximized); closing the last unit with end-if-last ends the program.
class CInitStartupAnalyzer : public CInitStartupType {
public:
    void CloseUnit(CUnitObject* pUnit, bool bEndIfLast) override;
    void InsertUnit(int nSlot, CUnitObject* pUnit, int nMenuBase) override;
    CStr GetCountKey() const override;
    CStr GetUnitName(int nUnit) const override;
    int GetMenuPosition(int nSlot) const;
};

// Networked degas units: "Degixs", "Degix %d"; the menu of slot i goes to
// position i; closing never ends the program.
class CInitStartupPrepUnit : public CInitStartupType {
public:
    void CloseUnit(CUnitObject* pUnit, bool bEndIfLast) override;
    void InsertUnit(int nSlot, CUnitObject* pUnit, int nMenuBase) override;
    CStr GetCountKey() const override;
    CStr GetUnitName(int nUnit) const override;
};

enum { kAnalyzerTable = 0, kPrepUnitTable = 1, kUnitStartMessage = 1334 };
enum { kAnalyzerMenuBase = 1020, kPrepUnitMenuBase = 3001, kMaximumUnits = 4 };

// The two tables, created together on first use; null for another index.
CInitStartupType* GetInitStartupType(int nTable);
// Deletes both tables (the program's end, and tests).
void DeleteInitStartupTypes();

// Stores the start callback and the menu base id in the table and posts the
// message 1334 + table to the main window.
void PostUnitStartup(CInitStartupType::StartCallback callback, int nTable, int nMenuBase);
// Runs the stored start callback of the table, if any.
void RunUnitStartupCallback(int nTable);
// The table's InsertUnit with its own menu base id.
void RegisterUnit(int nTable, int nSlot, CUnitObject* pUnit);
// 1 when every unit of both tables may close (string 4321 when the id is 0).
int QueryUnitsClose(unsigned nStringId);
// Closes every unit of both tables, then deletes the counter of running
// operations and releases the instrument-kind descriptors.
void CloseAllUnits();
// Closes the windows of every unit of both tables; the units stay.
void CloseAllUnitWindows();

// The communication owner of unit objects: eight slots.
class CInstrumentComBase {
public:
    enum { kSlotCount = 8 };
    CInstrumentComBase() = default;
    CInstrumentComBase(const CInstrumentComBase&) = delete;
    CInstrumentComBase& operator=(const CInstrumentComBase&) = delete;
    virtual ~CInstrumentComBase();

    // Into the first empty slot; nothing when all are taken.
    void AddUnitObject(CUnitObject* pUnit);
    // Clears every slot that holds the unit; true when no slot holds a unit
    // any more.
    bool RemoveUnitObject(CUnitObject* pUnit);
    // Shuts down every unit object in slot order. A unit's shut-down may
    // delete this owner (the unit that empties the last slot does), so the
    // walk goes over a copy of the slots and touches no member afterwards.
    void ShutDownUnitObjects();
    CUnitObject* GetUnitObject(int nSlot) const;
    // How a unit that empties the owner deletes it (the owner is on the
    // heap): at once, or after the walk of ShutDownUnitObjects when one runs.
    void DeleteOwner();

private:
    CUnitObject* m_Units[kSlotCount] = {};
    bool m_bWalking = false;
    bool m_bDeletePending = false;
};
