#pragma once
// Stand-in for the debug state list of the instrument communication, until
// that is built: a registry of named items whose states the menu command
// writes to the debugger output (standard error here). It holds at most 100
// items.
#include <functional>
#include <vector>

#include "core/Event.h"
#include "core/Str.h"

class CDebugShowStateStandIn {
public:
    static constexpr std::size_t kMaxItems = 100;

    // Registers the command's handler on the application menu.
    CDebugShowStateStandIn(zMenu* pMenu, UINT nCommand);
    ~CDebugShowStateStandIn();
    CDebugShowStateStandIn(const CDebugShowStateStandIn&) = delete;
    CDebugShowStateStandIn& operator=(const CDebugShowStateStandIn&) = delete;

    // False when the list is full.
    bool AddItem(const CStr& name, std::function<CStr()> state);
    // The command: "CDebugShowState::OnShowStatus", then each item's name and
    // state. Returns 1.
    int OnShowStatus(zEvent* pEvt);
    UINT GetCommand() const { return m_nCommand; }

private:
    struct SItem {
        CStr name;
        std::function<CStr()> state;
    };
    zMenu* m_pMenu;
    UINT m_nCommand;
    std::vector<SItem> m_Items;
};
