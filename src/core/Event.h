#pragma once
// Events: every field, view, frame and the application menu is an event
// source (CEventServer). Other objects register member functions of their own
// as handlers for one event type and a range of ids; the source calls them
// synchronously, newest registration first, when it raises an event. A handler
// returns nonzero when it has dealt with the event, which ends the dispatch.
//
// A raise with id 0 is a broadcast: every handler of the type is called and
// each one receives its own registered range as (id, param1). The menu-setup
// event uses this so that each menu-setup handler learns the ids it serves.
//
// Events are raised, registered and removed on the user-interface thread
// only; nothing is locked.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/Str.h"
#include "platform/Types.h"

// The event types. A handler registers for exactly one type.
enum EEventType : int {
    EVT_CLICK = 1,           // a button was clicked (id: control id)
    EVT_RESERVED = 2,        // nothing raises it
    EVT_SELCHANGE = 3,       // list or combo selection changed (param1: new index, -1 none)
    EVT_COMMIT = 4,          // a value was committed (id: control id)
    EVT_DBLCLK = 5,          // double-click in a list (param1: item index)
    EVT_CHECK = 7,           // check mark of a list item toggled (param1: item index)
    EVT_MENU_SETUP = 8,      // menu setup, raised as a broadcast (id 0)
    EVT_MENU_COMMAND = 9,    // menu command (id: command id)
    EVT_WINDOW_MESSAGE = 10, // a window message reached the main frame (id: message)
    EVT_LIFECYCLE = 11,      // frame or view lifecycle (16 close, 2 destroyed, 1426)
    EVT_TEXT_CHANGED = 12,   // an edit field's text changed and is valid
};

// The record handed to a handler; valid only during the call.
struct zEvent {
    DWORD id = 0;            // control id, command id or message number
    void* sender = nullptr;  // the window or object that raised the event
    LONG param1 = 0;         // meaning per event type
    LONG param2 = 0;         // 0 in every event the program raises
};

// A handler: a callable bound to its owner, taking the event, returning
// nonzero when it has dealt with it.
using EventHandlerFunc = std::function<int(zEvent* pEvt)>;

// One registration.
struct SEventHandler {
    DWORD idLow = 0;         // first id of the range; 0 means every id
    DWORD idHigh = 0;        // last id of the range
    EventHandlerFunc handler;
    int eventType = 0;
    const void* owner = nullptr;  // finds the registration again for removal
    std::uint64_t serial = 0;     // registration order, used by the dispatch walk
};

class CEventServer {
public:
    CEventServer();
    CEventServer(const CEventServer&) = delete;
    CEventServer& operator=(const CEventServer&) = delete;
    // Drops every registration; no handler is called.
    virtual ~CEventServer();

    // Registers `member` of `owner` for events of type `Type` with ids in
    // [idLow, idHigh]; idLow 0 registers for every id. The owner must outlive
    // the registration or remove it first, with a pointer of the same type
    // (the owner is found again by its address).
    // The member function may belong to a base class of the owner.
    template <int Type, class Owner, class Class>
    void AddHandler(Owner* owner, int (Class::*member)(zEvent*), DWORD idLow = 0, DWORD idHigh = 0)
    {
        static_assert(std::is_base_of_v<Class, Owner>, "the handler must be a member of the owner");
        AddHandlerRecord(Type, static_cast<const void*>(owner),
                         [owner, member](zEvent* pEvt) { return (owner->*member)(pEvt); },
                         idLow, idHigh);
    }

    // Removes every registration of `owner` for type `Type` (for the
    // lifecycle type 11 only those with the same idLow). The member function
    // only selects the owner class; it takes no part in the comparison.
    template <int Type, class Owner, class Class>
    void RemoveHandler(Owner* owner, int (Class::*member)(zEvent*), DWORD idLow = 0)
    {
        (void)member;
        RemoveHandlerRecords(Type, static_cast<const void*>(owner), idLow);
    }

    // The non-template forms behind the two above: any callable and owner.
    void AddHandlerRecord(int eventType, const void* owner, EventHandlerFunc handler,
                          DWORD idLow, DWORD idHigh);
    void RemoveHandlerRecords(int eventType, const void* owner, DWORD idLow = 0);

    // The owner's menu-setup (type 8) or menu-command (type 9) handlers.
    void RemoveMenuSetupHandlers(const void* owner);
    void RemoveMenuCommandHandlers(const void* owner);

    // Dispatches an event to the matching handlers, newest first, until one
    // returns nonzero. Exceptions thrown by a handler pass to the caller.
    void Raise(void* sender, int eventType, DWORD id, LONG param1 = 0, LONG param2 = 0);

    // Stores the flag and returns the previous one. A disabled server raises
    // nothing.
    bool SetEnabled(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }

    // Number of registrations (for diagnostics and tests).
    std::size_t GetHandlerCount() const { return m_handlers.size(); }

private:
    // Records are shared so that a handler which removes its own registration
    // keeps its callable alive until it returns.
    std::vector<std::shared_ptr<SEventHandler>> m_handlers;  // registration order
    std::uint64_t m_nextSerial = 1;
    bool m_bEnabled = true;
};

// The platform's menu object as the core sees it: an opaque handle, none at
// construction, and the function that destroys it. The window layer attaches
// the real menu.
class CMenuObject {
public:
    using DestroyFunc = void (*)(void* handle);

    CMenuObject() = default;
    CMenuObject(const CMenuObject&) = delete;
    CMenuObject& operator=(const CMenuObject&) = delete;
    virtual ~CMenuObject();

    void* GetHandle() const { return m_hMenu; }
    // Takes a menu; the previous one is destroyed first.
    void Attach(void* handle, DestroyFunc destroy);
    // Gives the menu back to the caller without destroying it.
    void* Detach();
    // Destroys the menu now, if there is one.
    void DestroyMenu();

private:
    void* m_hMenu = nullptr;
    DestroyFunc m_pfnDestroy = nullptr;
};

// The application menu: a menu that is also an event source. Bases are
// destroyed in reverse order, so the event-server part goes first and the
// menu handle after it.
class zMenu : public CMenuObject, public CEventServer {
public:
    zMenu() = default;
    ~zMenu() override;
};

// The key under which objects register with the request hub: a number and a
// name, equal when both are equal (the name compared unit by unit, with
// regard to case). A whole file is {0, full path}; one part of a file is
// {its data code, full path}. The empty key is {0, empty}.
struct SEventSourceKey {
    LONG nCode = 0;
    CStr name;

    bool IsEmpty() const { return nCode == 0 && name.IsEmpty(); }
    bool operator==(const SEventSourceKey& other) const;
    bool operator!=(const SEventSourceKey& other) const { return !(*this == other); }
};

void InitEventSourceKey(SEventSourceKey& key, LONG nCode = 0, const CStr& name = CStr());
void CopyEventSourceKey(SEventSourceKey& target, const SEventSourceKey& source);
bool IsSameEventSource(const SEventSourceKey& left, const SEventSourceKey& right);
