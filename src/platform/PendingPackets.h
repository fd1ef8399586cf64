#pragma once
// The table of pending packets of the in-process demonstration link.
//
// The demonstration link hands a packet to its data link by posting one of
// the window messages 1524 to 1533 to the main frame. The message does not
// carry the packet's address: it carries a handle (its lParam) under which
// the packet waits in this table. When the message arrives the frame asks
// the table to deliver the packet of that handle; a handle that is not in
// the table (delivered already, cancelled, or never given out) and a
// message number that does not match the packet's deliver nothing. So a
// message that arrives late, twice, or from somewhere else can never reach
// a packet that is gone.
//
// Packets may be added from any thread; delivery runs on the user-interface
// thread, outside the table's lock.
#include <functional>

#include "platform/Types.h"

class CPendingPacketTable {
public:
    // The messages that carry a pending packet.
    static constexpr UINT kFirstMessage = 1524;
    static constexpr UINT kLastMessage = 1533;

    // Keeps the delivery of a packet under a new handle (never 0) for the
    // message number, and returns the handle; 0 when the message number is
    // not one of 1524 to 1533 or the delivery is empty.
    static DWORD Add(UINT nMessage, std::function<void()> deliver);
    // Delivers and forgets the packet of the handle when it waits under
    // that message number; true when a packet was delivered.
    static bool Deliver(UINT nMessage, DWORD nHandle);
    // Forgets the packet without delivering it; true when it was waiting.
    static bool Cancel(DWORD nHandle);
    // The number of packets waiting.
    static int GetCount();
    // Forgets every waiting packet (at the end of the program).
    static void Clear();
};

// The demonstration link's name for the delivery of a posted packet.
bool DeliverPostedLocalPacket(UINT nMessage, DWORD nHandle);
