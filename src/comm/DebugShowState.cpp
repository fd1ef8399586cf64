/*
 * Dumps the state of registered long-lived objects to standard error when a menu command fires.
 * Items add themselves on construction and remove themselves on destruction through one
 * process-wide pointer, so Create has to run before the items that should appear in the dump are
 * built. The registry keeps plain pointers and does not own the items.
 */
#include "comm/DebugShowState.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/Event.h"

namespace {
CDebugShowState* g_pRegistry = nullptr;
} // namespace

CDebugShowStateItem::CDebugShowStateItem()
{
    if (g_pRegistry != nullptr)
        g_pRegistry->Register(this);
}

CDebugShowStateItem::~CDebugShowStateItem()
{
    if (g_pRegistry != nullptr)
        g_pRegistry->Unregister(this);
}

CDebugShowState::CDebugShowState(zMenu* pMenu, UINT nCommand)
    : m_pMenu(pMenu)
    , m_nCommand(nCommand)
{
    if (m_pMenu != nullptr)
        m_pMenu->AddHandler<EVT_MENU_COMMAND>(this, &CDebugShowState::OnShowStatus, nCommand);
}

CDebugShowState::~CDebugShowState()
{
    if (m_pMenu != nullptr)
        m_pMenu->RemoveMenuCommandHandlers(this);
}

CDebugShowState* CDebugShowState::Create(zMenu* pMenu, UINT nCommand)
{
    // Once a registry exists, a further call returns it and ignores both arguments.
    if (g_pRegistry == nullptr)
        g_pRegistry = new CDebugShowState(pMenu, nCommand);
    return g_pRegistry;
}

void CDebugShowState::Destroy()
{
    // The global pointer is cleared before the delete, so from then on an item being destroyed
    // finds no registry and skips Unregister.
    CDebugShowState* pRegistry = g_pRegistry;
    g_pRegistry = nullptr;
    delete pRegistry;
}

CDebugShowState* CDebugShowState::Get()
{
    return g_pRegistry;
}

bool CDebugShowState::Register(CDebugShowStateItem* pItem)
{
    if (pItem == nullptr || m_Items.size() >= kMaxItems)
        return false;
    m_Items.push_back(pItem);
    return true;
}

void CDebugShowState::Unregister(CDebugShowStateItem* pItem)
{
    // A miss is normal here: the item may have been refused by a full registry or built before the
    // registry existed.
    const auto it = std::find(m_Items.begin(), m_Items.end(), pItem);
    if (it != m_Items.end())
        m_Items.erase(it);
}

std::string CDebugShowState::BuildDump() const
{
    std::ostringstream out;
    out << "CDebugShowState::OnShowStatus\n";
    for (const CDebugShowStateItem* pItem : m_Items) {
        out << pItem->GetDebugName().ToUtf8() << "\n";
        pItem->WriteDebugState(out);
    }
    return out.str();
}

int CDebugShowState::OnShowStatus(zEvent*)
{
    const std::string dump = BuildDump();
    std::fwrite(dump.data(), 1, dump.size(), stderr);
    std::fflush(stderr);
    return 1;
}
