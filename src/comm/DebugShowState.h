#pragma once
// The debug-state registry: long-lived run objects register as items, and
// one menu command writes the names and states of all of them to standard
// error (the debugger's output channel here):
//
//   CDebugShowState::OnShowStatus
//   <name of item 1>
//   <what item 1 writes>
//   ...
//
// At most 100 items are registered, in registration order; a further item
// stays unregistered, silently. Items made while no registry exists are not
// registered and do not unregister.
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

class zMenu;
struct zEvent;

class CDebugShowStateItem {
public:
    // Registers with the registry when there is one.
    CDebugShowStateItem();
    // Unregisters when there is a registry.
    virtual ~CDebugShowStateItem();
    CDebugShowStateItem(const CDebugShowStateItem&) = delete;
    CDebugShowStateItem& operator=(const CDebugShowStateItem&) = delete;

    virtual CStr GetDebugName() const = 0;
    virtual void WriteDebugState(std::ostream& out) const = 0;
};

class CDebugShowState {
public:
    static constexpr std::size_t kMaxItems = 100;
    static constexpr UINT kDefaultCommand = 1262;

    // Creates the registry when there is none and puts the handler of the
    // menu command on the menu (none: no handler).
    static CDebugShowState* Create(zMenu* pMenu, UINT nCommand = kDefaultCommand);
    static void Destroy();
    static CDebugShowState* Get();

    // False when the registry is full.
    bool Register(CDebugShowStateItem* pItem);
    void Unregister(CDebugShowStateItem* pItem);
    std::size_t GetCount() const { return m_Items.size(); }
    const std::vector<CDebugShowStateItem*>& GetItems() const { return m_Items; }

    // The dump as text.
    std::string BuildDump() const;
    // The menu command: writes the dump to standard error; 1 (handled).
    int OnShowStatus(zEvent* pEvt);
    UINT GetCommand() const { return m_nCommand; }

private:
    CDebugShowState(zMenu* pMenu, UINT nCommand);
    ~CDebugShowState();

    zMenu* m_pMenu;
    UINT m_nCommand;
    std::vector<CDebugShowStateItem*> m_Items;
};
