/*
 * Checks how an event server delivers raised events to the handlers registered on it, then how a
 * menu object does the same while owning a native handle, and how event source keys compare. Each
 * server test registers handler objects that append to one shared log, raises events, and compares
 * the log with the expected calls in order. The walk runs from the newest registration to the
 * oldest, so expected names appear in reverse order of registration. Most tests build their own
 * server; only the destroy counter outlives a test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Event.h"

namespace {

// One delivered event, with its fields copied out so that they can be checked after Raise has
// returned.
struct SCall {
    std::string name;
    DWORD id;
    LONG param1;
    void* sender;
};

// An owner with a few handlers that record their calls.
class CRecorder {
public:
    // The log is held by reference and must outlive the recorder, so the tests declare it first.
    // The default answer 0 lets the walk continue to older handlers.
    explicit CRecorder(std::vector<SCall>& log, std::string name, int answer = 0)
        : m_log(log), m_name(std::move(name)), m_answer(answer)
    {
    }

    // Records the event as this handler saw it; for a broadcast its id and param1 differ from what
    // was raised.
    int OnEvent(zEvent* pEvt)
    {
        m_log.push_back({m_name, pEvt->id, pEvt->param1, pEvt->sender});
        return m_answer;
    }

    std::vector<SCall>& m_log;
    std::string m_name;
    int m_answer;
};

// Reduces the log to the handler names in call order, so one comparison checks both who was called
// and when.
std::vector<std::string> Names(const std::vector<SCall>& log)
{
    std::vector<std::string> names;
    for (const SCall& call : log)
        names.push_back(call.name);
    return names;
}

using Names_t = std::vector<std::string>;

} // namespace

TEST(EventServer, NewestFirstAndNonzeroAnswerStopsTheWalk)
{
    std::vector<SCall> log;
    CRecorder first(log, "first"), second(log, "second"), third(log, "third");
    CEventServer server;
    server.AddHandler<EVT_CLICK>(&first, &CRecorder::OnEvent, 100, 100);
    server.AddHandler<EVT_CLICK>(&second, &CRecorder::OnEvent, 100, 100);
    server.AddHandler<EVT_CLICK>(&third, &CRecorder::OnEvent, 100, 100);

    int sender = 0;
    server.Raise(&sender, EVT_CLICK, 100, 7, 0);
    EXPECT_EQ(Names(log), (Names_t{"third", "second", "first"}));
    // Entry 0 belongs to "third", the newest handler.
    EXPECT_EQ(log[0].sender, &sender);
    EXPECT_EQ(log[0].param1, 7);

    log.clear();
    // The answer changes after registration and still takes effect, because the server calls the
    // registered object itself and not a copy. "second" now answers 1, so "first" is never
    // reached.
    second.m_answer = 1;
    server.Raise(&sender, EVT_CLICK, 100);
    EXPECT_EQ(Names(log), (Names_t{"third", "second"}));
}

TEST(EventServer, IdRangeMatching)
{
    struct SCase {
        DWORD idLow, idHigh, raised;
        bool called;
    };
    // Both ends of a range are inclusive: (100,110) accepts 100 and 110 but not 99 or 111. A
    // raised id of 0 is a broadcast, which reaches a handler whatever its range.
    const SCase cases[] = {
        {100, 110, 99, false},  {100, 110, 100, true}, {100, 110, 101, true},
        {100, 110, 110, true},  {100, 110, 111, false}, {0, 0, 12345, true},
        {0, 5, 77, true},       // idLow 0: every id
        {50, 10, 50, true},     // idHigh below idLow: only idLow
        {50, 10, 30, false},    {50, 10, 51, false},
        {50, 10, 0, true},      // and a broadcast
    };
    for (const SCase& c : cases) {
        std::vector<SCall> log;
        CRecorder owner(log, "h");
        CEventServer server;
        server.AddHandler<EVT_COMMIT>(&owner, &CRecorder::OnEvent, c.idLow, c.idHigh);
        server.Raise(nullptr, EVT_COMMIT, c.raised);
        EXPECT_EQ(log.size(), c.called ? 1u : 0u)
            << "range (" << c.idLow << "," << c.idHigh << ") raised " << c.raised;
        // The id is compared only for a nonzero raise, since a broadcast delivers the handler's
        // own idLow in place of the raised 0.
        if (c.called && c.raised != 0) {
            EXPECT_EQ(log[0].id, c.raised);
        }
    }
}

TEST(EventServer, BroadcastGivesEachHandlerItsOwnRange)
{
    std::vector<SCall> log;
    CRecorder a(log, "a"), b(log, "b"), other(log, "other");
    CEventServer server;
    server.AddHandler<EVT_MENU_SETUP>(&a, &CRecorder::OnEvent, 1000, 1010);
    server.AddHandler<EVT_MENU_SETUP>(&b, &CRecorder::OnEvent, 2000, 2050);
    server.AddHandler<EVT_MENU_COMMAND>(&other, &CRecorder::OnEvent, 0, 0);

    // Id 0 makes this a broadcast: each handler of the type receives its idLow as id and its
    // idHigh as param1. "other" accepts every id but is registered for another type, so it stays
    // out of the log.
    server.Raise(nullptr, EVT_MENU_SETUP, 0, 999, 0);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, "b");
    EXPECT_EQ(log[0].id, 2000u);
    EXPECT_EQ(log[0].param1, 2050);
    EXPECT_EQ(log[1].name, "a");
    EXPECT_EQ(log[1].id, 1000u);
    EXPECT_EQ(log[1].param1, 1010);   // the raised param1 (999) is not delivered
}

TEST(EventServer, OtherTypesAreNeverCalled)
{
    std::vector<SCall> log;
    CRecorder owner(log, "h");
    CEventServer server;
    // The range (0,0) accepts every id, so the type alone can keep this handler from being called,
    // both for a plain id and for a broadcast.
    server.AddHandler<EVT_SELCHANGE>(&owner, &CRecorder::OnEvent, 0, 0);
    server.Raise(nullptr, EVT_CLICK, 5);
    server.Raise(nullptr, EVT_CLICK, 0);
    EXPECT_TRUE(log.empty());
}

TEST(EventServer, DisabledServerCallsNobody)
{
    std::vector<SCall> log;
    CRecorder owner(log, "h");
    CEventServer server;
    server.AddHandler<EVT_CLICK>(&owner, &CRecorder::OnEvent, 0, 0);
    EXPECT_TRUE(server.IsEnabled());
    // SetEnabled returns the previous state: true here, and false when the server is enabled again
    // below.
    EXPECT_TRUE(server.SetEnabled(false));
    EXPECT_FALSE(server.IsEnabled());
    server.Raise(nullptr, EVT_CLICK, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(server.SetEnabled(true));
    server.Raise(nullptr, EVT_CLICK, 1);
    // A count of 1 shows that the event raised while disabled was dropped, not held back for later
    // delivery.
    EXPECT_EQ(log.size(), 1u);
}

TEST(EventServer, RemovalByOwnerAndType)
{
    std::vector<SCall> log;
    CRecorder a(log, "a"), b(log, "b");
    CEventServer server;
    server.AddHandler<EVT_MENU_COMMAND>(&a, &CRecorder::OnEvent, 10, 20);
    server.AddHandler<EVT_MENU_COMMAND>(&b, &CRecorder::OnEvent, 10, 20);
    server.AddHandler<EVT_MENU_COMMAND>(&a, &CRecorder::OnEvent, 30, 40);
    server.AddHandler<EVT_MENU_SETUP>(&a, &CRecorder::OnEvent, 10, 40);
    server.AddHandler<EVT_LIFECYCLE>(&a, &CRecorder::OnEvent, 16, 16);
    server.AddHandler<EVT_LIFECYCLE>(&a, &CRecorder::OnEvent, 2, 2);

    // Type 9: every registration of the owner, whatever the range.
    server.RemoveMenuCommandHandlers(&a);
    // Id 15 lay in the first range of "a" and id 35 in its second, so a single "b" in the log
    // proves that both registrations are gone.
    server.Raise(nullptr, EVT_MENU_COMMAND, 15);
    server.Raise(nullptr, EVT_MENU_COMMAND, 35);
    EXPECT_EQ(Names(log), (Names_t{"b"}));

    // Type 11: only the registration with the given idLow.
    log.clear();
    server.RemoveHandler<EVT_LIFECYCLE>(&a, &CRecorder::OnEvent, 16);
    server.Raise(nullptr, EVT_LIFECYCLE, 16);
    server.Raise(nullptr, EVT_LIFECYCLE, 2);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].id, 2u);

    // The menu-setup registration is untouched by the others and goes with its own form.
    EXPECT_EQ(server.GetHandlerCount(), 3u);
    server.RemoveMenuSetupHandlers(&a);
    EXPECT_EQ(server.GetHandlerCount(), 2u);
}

namespace {

// Handlers that change the server's list while it dispatches.
class CMutator {
public:
    CMutator(CEventServer& server, std::vector<std::string>& log, std::string name)
        : m_server(server), m_log(log), m_name(std::move(name))
    {
    }
    // Removes the record through which it is being called, then answers 0 so that nothing but the
    // removal could end the walk.
    int RemoveSelf(zEvent*)
    {
        m_log.push_back(m_name);
        m_server.RemoveHandler<EVT_CLICK>(this, &CMutator::RemoveSelf);
        return 0;
    }
    // Registers a second handler on the same object. If the running walk reached it, the name
    // would be logged twice.
    int AddAnother(zEvent*)
    {
        m_log.push_back(m_name);
        m_server.AddHandler<EVT_CLICK>(this, &CMutator::Plain, 0, 0);
        return 0;
    }
    // Removes click records by owner address; the list may include this object itself.
    int RemoveVictims(zEvent*)
    {
        m_log.push_back(m_name);
        for (const void* victim : m_victims)
            m_server.RemoveHandlerRecords(EVT_CLICK, victim);
        return 0;
    }
    int Plain(zEvent*)
    {
        m_log.push_back(m_name);
        return 0;
    }

    CEventServer& m_server;
    std::vector<std::string>& m_log;
    std::string m_name;
    std::vector<const void*> m_victims;
};

} // namespace

TEST(EventServer, HandlerRemovingItselfLetsTheWalkGoOn)
{
    CEventServer server;
    std::vector<std::string> log;
    CMutator oldest(server, log, "oldest"), self(server, log, "self");
    server.AddHandler<EVT_CLICK>(&oldest, &CMutator::Plain, 0, 0);
    server.AddHandler<EVT_CLICK>(&self, &CMutator::RemoveSelf, 0, 0);
    server.Raise(nullptr, EVT_CLICK, 1);
    EXPECT_EQ(log, (Names_t{"self", "oldest"}));
    EXPECT_EQ(server.GetHandlerCount(), 1u);
}

TEST(EventServer, HandlerAddedDuringDispatchIsNotCalledByIt)
{
    CEventServer server;
    std::vector<std::string> log;
    CMutator older(server, log, "older"), adder(server, log, "adder");
    server.AddHandler<EVT_CLICK>(&older, &CMutator::Plain, 0, 0);
    server.AddHandler<EVT_CLICK>(&adder, &CMutator::AddAnother, 0, 0);
    server.Raise(nullptr, EVT_CLICK, 1);
    // The added handler accepts id 1, yet "adder" appears once; the count of 3 shows that it was
    // registered all the same.
    EXPECT_EQ(log, (Names_t{"adder", "older"}));
    EXPECT_EQ(server.GetHandlerCount(), 3u);
}

TEST(EventServer, RemovingOlderHandlersDuringDispatchStaysInsideTheList)
{
    // The newest handler removes every older one (and one in between): the
    // walk ends without reading a record that is gone.
    CEventServer server;
    std::vector<std::string> log;
    CMutator a(server, log, "a"), b(server, log, "b"), c(server, log, "c"), killer(server, log, "killer");
    server.AddHandler<EVT_CLICK>(&a, &CMutator::Plain, 0, 0);
    server.AddHandler<EVT_CLICK>(&b, &CMutator::Plain, 0, 0);
    server.AddHandler<EVT_CLICK>(&c, &CMutator::Plain, 0, 0);
    server.AddHandler<EVT_CLICK>(&killer, &CMutator::RemoveVictims, 0, 0);
    killer.m_victims = {&b, &c};
    server.Raise(nullptr, EVT_CLICK, 1);
    EXPECT_EQ(log, (Names_t{"killer", "a"}));

    log.clear();
    // Only "a" and "killer" are still registered, so this pass empties the list while the walk is
    // under way.
    killer.m_victims = {&a, &killer};
    server.Raise(nullptr, EVT_CLICK, 1);
    EXPECT_EQ(log, (Names_t{"killer"}));
    EXPECT_EQ(server.GetHandlerCount(), 0u);
}

TEST(EventServer, ExceptionPassesToTheRaiserAndStopsTheWalk)
{
    CEventServer server;
    std::vector<std::string> log;
    CMutator older(server, log, "older");
    server.AddHandler<EVT_CLICK>(&older, &CMutator::Plain, 0, 0);
    // Registered last, without an owner, so it runs first and throws before "older" can log
    // anything.
    server.AddHandlerRecord(EVT_CLICK, nullptr, [](zEvent*) -> int { throw std::runtime_error("x"); }, 0, 0);
    EXPECT_THROW(server.Raise(nullptr, EVT_CLICK, 1), std::runtime_error);
    EXPECT_TRUE(log.empty());
}

namespace {
int g_destroyed = 0;
// Counts the call and frees the handle, which must therefore come from new int.
void DestroyFake(void* handle)
{
    ++g_destroyed;
    delete static_cast<int*>(handle);
}
} // namespace

TEST(zMenuTest, IsAnEventSourceAndDestroysItsHandle)
{
    g_destroyed = 0;
    std::vector<SCall> log;
    CRecorder owner(log, "menu");
    {
        zMenu menu;
        EXPECT_EQ(menu.GetHandle(), nullptr);
        menu.Attach(new int(1), &DestroyFake);
        menu.AddHandler<EVT_MENU_COMMAND>(&owner, &CRecorder::OnEvent, 1031, 1032);
        menu.Raise(nullptr, EVT_MENU_COMMAND, 1032);
        EXPECT_EQ(log.size(), 1u);
        EXPECT_EQ(g_destroyed, 0);
    }
    // Leaving the scope destroyed the menu, which ran the destroy function exactly once.
    EXPECT_EQ(g_destroyed, 1);

    zMenu detached;
    int* handle = new int(2);
    detached.Attach(handle, &DestroyFake);
    // Detach hands ownership back to the caller, so the test deletes the handle itself; a menu
    // that still owned it would free it a second time.
    EXPECT_EQ(detached.Detach(), handle);
    delete handle;
}

TEST(EventSourceKey, EqualWhenNumberAndNameAgreeWithCase)
{
    SEventSourceKey a, b;
    EXPECT_TRUE(a.IsEmpty());
    InitEventSourceKey(a, 300, CStr(u"/data/run1.smp"));
    CopyEventSourceKey(b, a);
    EXPECT_TRUE(IsSameEventSource(a, b));
    // Same number, but the name differs in case only, which is enough to make the keys unequal.
    InitEventSourceKey(b, 300, CStr(u"/data/RUN1.smp"));
    EXPECT_FALSE(IsSameEventSource(a, b));
    InitEventSourceKey(b, 0, CStr(u"/data/run1.smp"));
    EXPECT_FALSE(IsSameEventSource(a, b));
    // A key with number 0 still counts as filled when it has a name.
    EXPECT_FALSE(b.IsEmpty());
}

TEST(EventServer, HandlerOfABaseClassOfTheOwner)
{
    struct CDerived : CRecorder {
        using CRecorder::CRecorder;
    };
    std::vector<SCall> log;
    CDerived owner(log, "derived");
    CEventServer server;
    // The owner is a CDerived while the method belongs to its base, so registration and removal
    // must both accept the two different types.
    server.AddHandler<EVT_TEXT_CHANGED>(&owner, &CRecorder::OnEvent, 5, 5);
    server.Raise(nullptr, EVT_TEXT_CHANGED, 5);
    EXPECT_EQ(log.size(), 1u);
    server.RemoveHandler<EVT_TEXT_CHANGED>(&owner, &CRecorder::OnEvent);
    EXPECT_EQ(server.GetHandlerCount(), 0u);
}
