#include "core/Event.h"

#include <algorithm>
#include <utility>

CEventServer::CEventServer() = default;

CEventServer::~CEventServer()
{
    m_handlers.clear();
}

void CEventServer::AddHandlerRecord(int eventType, const void* owner, EventHandlerFunc handler,
                                    DWORD idLow, DWORD idHigh)
{
    auto record = std::make_shared<SEventHandler>();
    record->idLow = idLow;
    record->idHigh = idHigh;
    record->handler = std::move(handler);
    record->eventType = eventType;
    record->owner = owner;
    record->serial = m_nextSerial++;
    m_handlers.push_back(std::move(record));
}

void CEventServer::RemoveHandlerRecords(int eventType, const void* owner, DWORD idLow)
{
    // Two records are the same registration when type and owner agree; the
    // lifecycle type also compares idLow, since one owner may watch several
    // frames' close and destroy events separately.
    auto same = [&](const std::shared_ptr<SEventHandler>& record) {
        if (record->eventType != eventType || record->owner != owner)
            return false;
        return eventType != EVT_LIFECYCLE || record->idLow == idLow;
    };
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(), same), m_handlers.end());
}

void CEventServer::RemoveMenuSetupHandlers(const void* owner)
{
    RemoveHandlerRecords(EVT_MENU_SETUP, owner, 0);
}

void CEventServer::RemoveMenuCommandHandlers(const void* owner)
{
    RemoveHandlerRecords(EVT_MENU_COMMAND, owner, 0);
}

void CEventServer::Raise(void* sender, int eventType, DWORD id, LONG param1, LONG param2)
{
    if (m_handlers.empty() || !m_bEnabled)
        return;

    // The walk goes from the newest record to the oldest. Handlers may add or
    // remove registrations while they run, so the walk never keeps an index
    // across a call: it remembers the serial of the record it visited last and
    // looks up the next older one in the list as it is now. Records added
    // during this dispatch carry serials at or above `below` and are never
    // reached; a removed record simply is not found again.
    std::uint64_t below = m_nextSerial;
    std::size_t hint = m_handlers.size();
    for (;;) {
        std::size_t pos;
        if (hint < m_handlers.size() && m_handlers[hint]->serial == below) {
            pos = hint;   // nothing moved since the last step
        } else if (hint == m_handlers.size() && (hint == 0 || m_handlers[hint - 1]->serial < below)) {
            pos = hint;
        } else {
            auto it = std::lower_bound(m_handlers.begin(), m_handlers.end(), below,
                                       [](const std::shared_ptr<SEventHandler>& record, std::uint64_t serial) {
                                           return record->serial < serial;
                                       });
            pos = static_cast<std::size_t>(it - m_handlers.begin());
        }
        if (pos == 0)
            return;
        --pos;
        const SEventHandler& record = *m_handlers[pos];
        below = record.serial;
        hint = pos;

        if (record.eventType != eventType)
            continue;
        const bool matches = record.idLow == 0 || id == record.idLow || id == 0 ||
                             (record.idLow < id && id <= record.idHigh);
        if (!matches)
            continue;

        zEvent evt;
        evt.id = id != 0 ? id : record.idLow;
        evt.sender = sender;
        evt.param1 = id != 0 ? param1 : static_cast<LONG>(record.idHigh);
        evt.param2 = param2;

        // Keep the record (and so the bound callable) alive while it runs,
        // even when the handler removes its own registration.
        std::shared_ptr<SEventHandler> keep = m_handlers[pos];
        if (keep->handler && keep->handler(&evt) != 0)
            return;
    }
}

bool CEventServer::SetEnabled(bool enabled)
{
    const bool previous = m_bEnabled;
    m_bEnabled = enabled;
    return previous;
}

// ---- menu ------------------------------------------------------------------

CMenuObject::~CMenuObject()
{
    DestroyMenu();
}

void CMenuObject::Attach(void* handle, DestroyFunc destroy)
{
    if (handle != m_hMenu)
        DestroyMenu();
    m_hMenu = handle;
    m_pfnDestroy = destroy;
}

void* CMenuObject::Detach()
{
    void* handle = m_hMenu;
    m_hMenu = nullptr;
    m_pfnDestroy = nullptr;
    return handle;
}

void CMenuObject::DestroyMenu()
{
    void* handle = m_hMenu;
    DestroyFunc destroy = m_pfnDestroy;
    m_hMenu = nullptr;
    m_pfnDestroy = nullptr;
    if (handle != nullptr && destroy != nullptr)
        destroy(handle);
}

zMenu::~zMenu() = default;

// ---- event-source keys -------------------------------------------------------

bool SEventSourceKey::operator==(const SEventSourceKey& other) const
{
    return nCode == other.nCode && name.ToU16String() == other.name.ToU16String();
}

void InitEventSourceKey(SEventSourceKey& key, LONG nCode, const CStr& name)
{
    key.nCode = nCode;
    key.name = name;
}

void CopyEventSourceKey(SEventSourceKey& target, const SEventSourceKey& source)
{
    if (&target != &source) {
        target.nCode = source.nCode;
        target.name = source.name;
    }
}

bool IsSameEventSource(const SEventSourceKey& left, const SEventSourceKey& right)
{
    return left == right;
}
