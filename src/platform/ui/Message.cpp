// Posted messages, registered message numbers, timers, the tick clock, idle
// calls and the exceptions that end the message loop.
#include "platform/ui/App.h"
#include "platform/ui/Message.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WinImpl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>

#include <chrono>
#include <map>
#include <mutex>

using namespace platform;

namespace {

// Carries posted messages, timers and idle work over Qt's event loop. PostMessage wraps a message
// in an event for a single pump object, which lives in the application's thread and hands it to
// the target window there, if that window still exists. ExecLoop and ExecApplication run the
// loops. ExitLoops ends those still running, either for a quit or because RecordLoopException
// stored an error, which RethrowLoopException later throws in the code that ran the loop. Idle
// calls pause while a modal loop is open and start over after new input.
const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::User + 0x4D);

struct PostedMessage : QEvent {
    PostedMessage(HWND h, unsigned serial, UINT m, WPARAM w, LPARAM l)
        : QEvent(kPostedMessage), hwnd(h), serial(serial), message(m), wParam(w), lParam(l) {}
    HWND hwnd;
    unsigned serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One receiver serves the messages of all windows, so Qt delivers them in the order they were
// posted.
class MessagePump : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kPostedMessage) return QObject::event(e);
        auto* m = static_cast<PostedMessage*>(e);
        // A window destroyed since the post (or a new window at the same
        // address) does not get the message.
        if (IsLive(m->hwnd) && m->hwnd->serial == m->serial) {
            // (IsLive is checked first: the handle may be gone.)
            NoteInput();
            Guarded([&] {
                // The time is that of delivery, not of the post.
                MSG msg{m->hwnd, m->message, m->wParam, m->lParam, GetTickCount()};
                CWnd* top = CWnd::FromHandle(m->hwnd);
                // Let the window and its parents look at the message first.
                bool taken = false;
                // The target is asked first, then its parents outwards, until one returns TRUE; a
                // handle without a permanent object is passed over.
                for (HWND h = m->hwnd; h && !taken; h = h->parent)
                    if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg);
                // PreTranslateMessage may have destroyed the window, so it is checked once more.
                if (!taken && IsLive(m->hwnd) && top) Dispatch(m->hwnd, m->message, m->wParam, m->lParam);
            });
        }
        return true;
    }
};

// The first call builds the pump and may come from a worker thread; moving it makes messages
// arrive in the application's thread all the same. Later calls do not move it, so the application
// object has to exist by the first one.
MessagePump* Pump()
{
    static MessagePump* pump = [] {
        auto* p = new MessagePump;
        if (QCoreApplication::instance()) p->moveToThread(QCoreApplication::instance()->thread());
        return p;
    }();
    return pump;
}

std::mutex g_registeredMutex;
std::map<QString, UINT> g_registered;

std::exception_ptr g_loopError;
std::vector<QEventLoop*> g_loops;
bool g_inAppExec = false;
std::mutex g_loopErrorMutex;

// Idle calls.
QTimer* g_idleTimer = nullptr;
LONG g_idleCount = 0;
// Stays true while the timer rests between idle runs, which tells NoteInput that it may start the
// timer again.
bool g_idleRunning = false;
int g_modalDepth = 0;

// Timers without a window.
std::map<UINT_PTR, QTimer*>& g_threadTimers = *new std::map<UINT_PTR, QTimer*>;
UINT_PTR g_nextThreadTimer = 1;

const auto g_start = std::chrono::steady_clock::now();

} // namespace

UINT RegisterWindowMessage(std::u16string_view name)
{
    if (name.empty()) return 0;
    const QString key = ToQString(name).toCaseFolded();
    std::lock_guard<std::mutex> lock(g_registeredMutex);
    auto it = g_registered.find(key);
    if (it != g_registered.end()) return it->second;
    // Entries are never removed, so the map's size is the next free offset: after three names the
    // fourth gets WM_REGISTERED_FIRST + 3. Case folding makes "Abc" and "ABC" one key.
    const UINT number = WM_REGISTERED_FIRST + static_cast<UINT>(g_registered.size());
    if (number > WM_REGISTERED_LAST) return 0;
    g_registered.emplace(key, number);
    return number;
}

DWORD GetTickCount()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - g_start);
    // Keeps the low 32 bits: 4294967301 ms gives 5.
    return static_cast<DWORD>(static_cast<unsigned long long>(ms.count()) & 0xFFFFFFFFull);
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!hWnd || !QCoreApplication::instance()) return FALSE;
    // Posting is allowed from any thread; the window is checked again when
    // the message is taken from the queue, since it may go meanwhile.
    const unsigned serial = SerialOf(hWnd);
    if (serial == 0) return FALSE;
    // Qt takes ownership of the event. TRUE means only that the message is queued, not that a
    // window will get it.
    QCoreApplication::postEvent(Pump(), new PostedMessage(hWnd, serial, message, wParam, lParam));
    return TRUE;
}

void PostQuitMessage(int exitCode)
{
    // Queued, so the call returns before any loop ends, and the loops are ended in the
    // application's thread whichever thread asks.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [exitCode] { platform::ExitLoops(exitCode); },
                                  Qt::QueuedConnection);
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (!QCoreApplication::instance()) return 0;
    auto* timer = new QTimer;
    timer->setTimerType(Qt::PreciseTimer);
    // setInterval takes an int, so 0xFFFFFFFF becomes 2147483647 rather than a negative interval.
    timer->setInterval(static_cast<int>(std::min<UINT>(elapse, 0x7FFFFFFF)));
    if (hWnd) {
        if (!IsLive(hWnd)) {
            delete timer;
            return 0;
        }
        if (auto it = hWnd->timers.find(id); it != hWnd->timers.end()) {
            delete it->second;
            hWnd->timers.erase(it);
        }
        hWnd->timers[id] = timer;
        const unsigned serial = hWnd->serial;
        QObject::connect(timer, &QTimer::timeout, [hWnd, serial, id, proc] {
            if (!IsLive(hWnd) || hWnd->serial != serial) return;
            Guarded([&] {
                if (proc) proc(hWnd, WM_TIMER, id, GetTickCount());
                else Dispatch(hWnd, WM_TIMER, id, 0);
            });
        });
        timer->start();
        return id ? id : 1;
    }
    if (id && g_threadTimers.count(id)) {
        delete g_threadTimers[id];
    } else {
        // An id that names no running timer is not kept: asking for 7 first returns 1. The caller
        // must use the returned id for KillTimer.
        id = g_nextThreadTimer++;
    }
    g_threadTimers[id] = timer;
    QObject::connect(timer, &QTimer::timeout, [id, proc] {
        Guarded([&] {
            if (proc) proc(nullptr, WM_TIMER, id, GetTickCount());
        });
    });
    timer->start();
    return id;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id)
{
    if (hWnd) {
        if (!IsLive(hWnd)) return FALSE;
        auto it = hWnd->timers.find(id);
        if (it == hWnd->timers.end()) return FALSE;
        it->second->stop();
        // The call may come from this timer's own timeout, so the object has to outlive it: it is
        // stopped now and deleted later by the event loop.
        it->second->deleteLater();
        hWnd->timers.erase(it);
        return TRUE;
    }
    auto it = g_threadTimers.find(id);
    if (it == g_threadTimers.end()) return FALSE;
    it->second->stop();
    it->second->deleteLater();
    g_threadTimers.erase(it);
    return TRUE;
}

namespace platform {

void RecordLoopException(std::exception_ptr error)
{
    {
        std::lock_guard<std::mutex> lock(g_loopErrorMutex);
        if (!g_loopError) g_loopError = error;
    }
    // Every running loop ends, the modal ones included.
    ExitLoops(0);
}

void ExitLoops(int code)
{
    for (QEventLoop* loop : g_loops) loop->exit(code);
    // The application's own loop is not in g_loops, as it runs through ExecApplication, so it is
    // ended separately.
    if (g_inAppExec) QCoreApplication::exit(code);
}

int ExecLoop(QEventLoop& loop)
{
    // With an error pending the loop is not entered, so the caller gets on to rethrowing it
    // instead of waiting for an exit that has already happened.
    if (HasLoopException()) return 0;
    g_loops.push_back(&loop);
    const int r = loop.exec(QEventLoop::DialogExec);
    g_loops.erase(std::remove(g_loops.begin(), g_loops.end(), &loop), g_loops.end());
    return r;
}

int ExecApplication()
{
    if (HasLoopException()) return 0;
    g_inAppExec = true;
    const int r = QCoreApplication::exec();
    g_inAppExec = false;
    return r;
}

void RethrowLoopException()
{
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(g_loopErrorMutex);
        // The slot is emptied before the throw, so that loops can run again afterwards and the
        // lock is not held while the exception travels.
        std::swap(error, g_loopError);
    }
    if (error) std::rethrow_exception(error);
}

bool HasLoopException()
{
    std::lock_guard<std::mutex> lock(g_loopErrorMutex);
    return static_cast<bool>(g_loopError);
}

void NoteInput()
{
    g_idleCount = 0;
    if (g_idleRunning && g_idleTimer && !g_idleTimer->isActive() && g_modalDepth == 0) g_idleTimer->start();
}

void EnterModal()
{
    // Modal loops nest, so each call needs its LeaveModal: idle calls come back only when the
    // depth is 0 again.
    ++g_modalDepth;
    if (g_idleTimer) g_idleTimer->stop();
}

void LeaveModal()
{
    if (g_modalDepth > 0) --g_modalDepth;
    if (g_modalDepth == 0) NoteInput();
}

int ModalDepth()
{
    return g_modalDepth;
}

void StartIdleCalls()
{
    if (!g_idleTimer) {
        g_idleTimer = new QTimer;
        g_idleTimer->setInterval(0);
        QObject::connect(g_idleTimer, &QTimer::timeout, [] {
            CWinApp* app = AfxGetApp();
            if (!app || g_modalDepth > 0) {
                g_idleTimer->stop();
                return;
            }
            bool more = false;
            // OnIdle gets 0, 1, 2 and so on until it returns FALSE. The timer then rests until
            // NoteInput sets the count back to 0 and starts it.
            Guarded([&] { more = app->OnIdle(g_idleCount++) != FALSE; });
            if (!more) g_idleTimer->stop();
        });
    }
    g_idleRunning = true;
    g_idleCount = 0;
    if (g_modalDepth == 0) g_idleTimer->start();
}

void StopIdleCalls()
{
    g_idleRunning = false;
    if (g_idleTimer) g_idleTimer->stop();
}

void PumpMessages()
{
    if (!QCoreApplication::instance()) return;
    // Always three rounds, so that work queued by one round's handlers can run in the next.
    // Deferred deletions are sent explicitly because processEvents alone may leave them waiting
    // for an outer loop.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RethrowLoopException();
}

void InitMessageQueue()
{
    Pump();
}

bool RunMessageLoopUntilImpl(bool (*pred)(void*), void* context, int milliseconds)
{
    if (!QCoreApplication::instance()) return pred && pred(context);
    QElapsedTimer clock;
    clock.start();
    if (pred && pred(context)) return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Without a predicate only the clock ends the loop.
        if ((pred && pred(context)) || clock.elapsed() >= milliseconds) loop.quit();
    });
    poll.start();
    ExecLoop(loop);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RethrowLoopException();
    // Tested again because the loop may have ended on time or through ExitLoops; a predicate that
    // holds by now still counts.
    return pred && pred(context);
}

void RunMessageLoopFor(int milliseconds)
{
    RunMessageLoopUntilImpl(nullptr, nullptr, milliseconds);
}

} // namespace platform
