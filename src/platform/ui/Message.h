#pragma once
// Messages without a window object at hand, the millisecond tick, the thread
// timer and the program's message loop. No Qt here: any code may include it.
#include "platform/ui/WinDefs.h"

#include <exception>
#include <string_view>

using TIMERPROC = void (*)(HWND hWnd, UINT message, UINT_PTR id, DWORD time);

// A stable message number for a name, in 0xC000 to 0xFFFF: the same name
// (without regard to case) always gives the same number within one run.
// 0 when all numbers are taken or the name is empty.
UINT RegisterWindowMessage(std::u16string_view name);

// Milliseconds since the program started, wrapping at 2^32.
DWORD GetTickCount();

// A timer. With a window, WM_TIMER with the id reaches the window every
// elapse milliseconds (or the procedure is called instead when one is given);
// without a window, the procedure is called and the returned id (never 0)
// names the timer. Timers run on the user-interface thread's message loop.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hWnd, UINT_PTR id);

namespace platform {

// Processes what the message loop has queued (posted messages, timers,
// window-system events) without waiting, and once more until nothing is left.
void PumpMessages();
// Runs the message loop for the given milliseconds (idle calls included).
void RunMessageLoopFor(int milliseconds);
// Runs the message loop until the predicate holds or the time runs out;
// true when the predicate held.
template <typename Pred>
bool RunMessageLoopUntil(Pred pred, int milliseconds);
bool RunMessageLoopUntilImpl(bool (*pred)(void*), void* context, int milliseconds);

// Exceptions that escape a message handler end the message loop: the loop
// records the first one and quits; the code that ran the loop rethrows it.
void RecordLoopException(std::exception_ptr error);
// Rethrows and clears the recorded exception, if any.
void RethrowLoopException();
bool HasLoopException();

} // namespace platform

template <typename Pred>
bool platform::RunMessageLoopUntil(Pred pred, int milliseconds)
{
    return RunMessageLoopUntilImpl([](void* c) { return static_cast<bool>((*static_cast<Pred*>(c))()); },
                                   &pred, milliseconds);
}
