/*
 * Holds callbacks under numeric handles until a message with the matching number claims them. Add
 * stores a callback, and Deliver or Cancel takes it out, so each one runs at most once. The map
 * and the last handle given out are shared by all threads and are touched only under one mutex.
 */
#include "platform/PendingPackets.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct SPendingPacket {
    UINT nMessage = 0;
    std::function<void()> deliver;
};

std::mutex& TableMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

std::map<DWORD, SPendingPacket>& Table()
{
    static std::map<DWORD, SPendingPacket> s_table;
    return s_table;
}

DWORD g_nLastHandle = 0;

} // namespace

DWORD CPendingPacketTable::Add(UINT nMessage, std::function<void()> deliver)
{
    if (nMessage < kFirstMessage || nMessage > kLastMessage || !deliver)
        return 0;
    std::lock_guard<std::mutex> lock(TableMutex());
    auto& table = Table();
    // The next free handle; 0 is never given out. The table is far smaller
    // than the handle space, so the search ends.
    DWORD handle = g_nLastHandle;
    // Counting goes on from the last handle, so a freed one is not reused at once; after the
    // largest value the count wraps to 0, which is skipped.
    do {
        ++handle;
    } while (handle == 0 || table.count(handle) != 0);
    g_nLastHandle = handle;
    table.emplace(handle, SPendingPacket{nMessage, std::move(deliver)});
    return handle;
}

bool CPendingPacketTable::Deliver(UINT nMessage, DWORD nHandle)
{
    std::function<void()> deliver;
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        auto& table = Table();
        const auto it = table.find(nHandle);
        // A wrong message number leaves the packet waiting under its handle.
        if (it == table.end() || it->second.nMessage != nMessage)
            return false;
        // Moved out and erased before the call, so the callback can itself use the table: the
        // mutex is not recursive and would deadlock if still held.
        deliver = std::move(it->second.deliver);
        table.erase(it);
    }
    deliver();
    return true;
}

bool CPendingPacketTable::Cancel(DWORD nHandle)
{
    std::lock_guard<std::mutex> lock(TableMutex());
    return Table().erase(nHandle) != 0;
}

int CPendingPacketTable::GetCount()
{
    std::lock_guard<std::mutex> lock(TableMutex());
    return static_cast<int>(Table().size());
}

void CPendingPacketTable::Clear()
{
    // Declared outside the locked block, so the callbacks and what they captured are destroyed
    // after the mutex is released.
    std::map<DWORD, SPendingPacket> gone;
    {
        std::lock_guard<std::mutex> lock(TableMutex());
        gone.swap(Table());
    }
}

bool DeliverPostedLocalPacket(UINT nMessage, DWORD nHandle)
{
    return CPendingPacketTable::Deliver(nMessage, nHandle);
}
