#pragma once
// The embedded Python interpreter and its one worker thread.
//
// Everything that touches the interpreter runs on the worker: jobs derived
// from CPyScriptBase are posted by the user-interface thread and run one at
// a time in posting order. The worker starts the interpreter itself (as soon
// as the manager exists, whether or not a job waits) with the system's module
// search path and without Python's signal handlers, and releases the
// interpreter lock while it waits for the next job, so that threads a script
// started go on running.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/Str.h"
#include "core/Thread.h"

// The program's Python home folder: the first setting wins. The system's
// interpreter is used as installed; the folder is kept for what scripts
// are told about the program.
void SetPythonHome(const CStr& path);
CStr GetPythonHome();

// The folders that hold the interpreter's installed packages (Debian's
// dist-packages), found when the program was built; the program's settings
// may name others. Tests set their own.
void SetPythonPackageFolders(const std::vector<std::string>& folders);
std::vector<std::string> GetPythonPackageFolders();

// Whether both numpy and scipy are installed in one of the package folders.
// Calls nothing of the interpreter.
bool IsNumericPackageInstalled();

// A job. Run is the body, on the worker thread; it returns true for success
// and lets no exception escape. Done or Failed follows it (also on the
// worker), unless the job was cancelled while it ran.
class CPyScriptBase {
public:
    CPyScriptBase() = default;
    CPyScriptBase(const CPyScriptBase&) = delete;
    CPyScriptBase& operator=(const CPyScriptBase&) = delete;
    virtual ~CPyScriptBase() = default;

    virtual bool Run() = 0;
    virtual void Done() {}
    virtual void Failed() {}

    // The job's own mutex (not the queue's).
    NThread::CMutex& GetLock() { return m_lock; }

protected:
    // Runs text as a Python program in a fresh global namespace of its own
    // (named "__main__"), so that nothing carries over from one script to
    // the next. True on success. An exception the text does not catch ends
    // it: its traceback goes to sys.stderr and the answer is false; a
    // SystemExit or a KeyboardInterrupt (CPyManager::Interrupt) is such an
    // exception and never ends the program. The error indicator is left
    // clear.
    bool RunText(const CStr& text);
    // Whether the interpreter's error indicator is set.
    bool ErrorOccurred() const;

private:
    NThread::CMutex m_lock;
};

// The queue the user-interface thread and the worker share.
struct SPyJobQueue {
    NThread::CMutex mutex;
    NThread::CSemaphore semaphore{0, 0};
    std::deque<std::shared_ptr<CPyScriptBase>> jobs;
    std::shared_ptr<CPyScriptBase> current;
    NThread::CSemaphore stopped{0, 1}; // released when the worker has ended its loop
};

class CPyManager {
public:
    CPyManager();
    ~CPyManager();
    CPyManager(const CPyManager&) = delete;
    CPyManager& operator=(const CPyManager&) = delete;

    void Post(const std::shared_ptr<CPyScriptBase>& job);
    // A queued job leaves the queue without running; a running job finishes
    // its Run but hears neither Done nor Failed.
    void Cancel(const std::shared_ptr<CPyScriptBase>& job);
    // Raises KeyboardInterrupt in the script running now (if any), which
    // then ends as a failed run. Any thread may call it.
    void Interrupt();

private:
    std::shared_ptr<SPyJobQueue> m_pQueue;
    NThread::CDetachedThread* m_pWorker = nullptr;
};

// The process-wide manager; the first call creates it and starts the worker.
CPyManager& GetPyManager();
