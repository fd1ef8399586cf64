/*
 * Ties a menu command to a list of named callbacks, which are asked for their text only when the
 * command runs.
 */
#include "app/DebugShowStateStandIn.h"

#include <cstdio>

CDebugShowStateStandIn::CDebugShowStateStandIn(zMenu* pMenu, UINT nCommand)
    : m_pMenu(pMenu)
    , m_nCommand(nCommand)
{
    if (m_pMenu != nullptr)
        m_pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CDebugShowStateStandIn::OnShowStatus, nCommand);
}

CDebugShowStateStandIn::~CDebugShowStateStandIn()
{
    // The menu must outlive this object, since the stored pointer is used here to drop the handler
    // bound to it.
    if (m_pMenu != nullptr)
        m_pMenu->RemoveMenuCommandHandlers(this);
}

bool CDebugShowStateStandIn::AddItem(const CStr& name, std::function<CStr()> state)
{
    if (m_Items.size() >= kMaxItems)
        return false;
    m_Items.push_back(SItem{name, std::move(state)});
    return true;
}

int CDebugShowStateStandIn::OnShowStatus(zEvent*)
{
    std::fprintf(stderr, "CDebugShowState::OnShowStatus\n");
    for (const SItem& item : m_Items) {
        // An item added with an empty function still prints its name, with no state.
        const CStr state = item.state ? item.state() : CStr();
        std::fprintf(stderr, "%s: %s\n", item.name.ToUtf8().c_str(), state.ToUtf8().c_str());
    }
    return 1;
}
