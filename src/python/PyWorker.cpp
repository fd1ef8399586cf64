#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "python/PyWorker.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "python/PyObjects.h"

namespace {

std::mutex g_settingsMutex;
CStr g_pythonHome;
bool g_bPythonHomeSet = false;

std::vector<std::string> DefaultPackageFolders()
{
    std::vector<std::string> folders;
#ifdef HALDEN_PYTHON_PACKAGE_FOLDERS
    std::string list = HALDEN_PYTHON_PACKAGE_FOLDERS;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = list.find(':', start);
        const std::string folder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty())
            folders.push_back(folder);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
#endif
    return folders;
}

std::vector<std::string>& PackageFolders()
{
    static std::vector<std::string> s_folders = DefaultPackageFolders();
    return s_folders;
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void SetPythonHome(const CStr& path)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    if (g_bPythonHomeSet || path.IsEmpty())
        return;
    g_pythonHome = path;
    g_bPythonHomeSet = true;
}

CStr GetPythonHome()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return g_pythonHome;
}

void SetPythonPackageFolders(const std::vector<std::string>& folders)
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    PackageFolders() = folders;
}

std::vector<std::string> GetPythonPackageFolders()
{
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    return PackageFolders();
}

bool IsNumericPackageInstalled()
{
    for (const std::string& folder : GetPythonPackageFolders()) {
        // scipy first; numpy only where scipy is.
        if (IsFolder(folder + "/scipy") && IsFolder(folder + "/numpy"))
            return true;
    }
    return false;
}

// ---- jobs ----------------------------------------------------------------------

namespace {

// Each job run gets a serial number; an interrupt names the run it is
// meant for, so that a pending call that arrives late never reaches the next
// job.
std::atomic<std::uint64_t> g_runSerial{0};
std::atomic<std::uint64_t> g_interruptSerial{0};
// A script text runs (RunText); changed by the worker only.
std::atomic<bool> g_bInScript{false};

int RaiseKeyboardInterrupt(void*)
{
    const std::uint64_t serial = g_runSerial.load();
    if (serial == 0 || g_interruptSerial.load() != serial || !g_bInScript.load())
        return 0;
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    return -1;
}

} // namespace


bool CPyScriptBase::RunText(const CStr& text)
{
    NPython::CPyString source(text);
    const std::string utf8 = source.ToUtf8();
    PyErr_Clear(); // an unencodable text runs as an empty program

    NPython::CPyDict globals;
    if (globals.IsEmpty())
        return false;
    globals.SetItem(NPython::CPyString("__name__"), NPython::CPyString("__main__"));
    globals.SetItem(NPython::CPyString("__builtins__"), NPython::CPyObject(PyEval_GetBuiltins(), true));

    g_bInScript.store(true);
    PyObject* result = PyRun_StringFlags(utf8.c_str(), Py_file_input, globals.Get(), globals.Get(), nullptr);
    g_bInScript.store(false);
    if (result != nullptr) {
        Py_DECREF(result);
        return true;
    }
    // Print the traceback to sys.stderr as the interpreter would, but without
    // its handling of SystemExit, which ends the process.
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (type != nullptr)
        PyErr_Display(type, value, traceback);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    PyErr_Clear();
    return false;
}

bool CPyScriptBase::ErrorOccurred() const
{
    return PyErr_Occurred() != nullptr;
}

// ---- the worker ------------------------------------------------------------------

namespace {

// The job that ends the worker.
class CStopJob : public CPyScriptBase {
public:
    bool Run() override { return true; }
};

void StartInterpreter()
{
    PyConfig config;
    PyConfig_InitPythonConfig(&config);
    config.install_signal_handlers = 0;
    config.parse_argv = 0;
    config.user_site_directory = 0;
    // The system interpreter's own module search path.
    PyConfig_SetString(&config, &config.program_name, L"python3");
    const PyStatus status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status))
        return; // nothing reports a failed start; every job then fails
}

class CPyWorker : public NThread::CDetachedThread {
public:
    explicit CPyWorker(std::shared_ptr<SPyJobQueue> pQueue) : m_pQueue(std::move(pQueue)) {}

protected:
    int Run() override
    {
        StartInterpreter();
        const bool bInterpreter = Py_IsInitialized() != 0;
        PyThreadState* released = bInterpreter ? PyEval_SaveThread() : nullptr;
        SPyJobQueue& queue = *m_pQueue;
        for (;;) {
            queue.semaphore.Wait();
            std::shared_ptr<CPyScriptBase> job;
            {
                NThread::MutexLock lock(queue.mutex);
                if (queue.jobs.empty())
                    continue; // the count of a cancelled job
                job = queue.jobs.front();
                queue.jobs.pop_front();
                queue.current = job;
                g_runSerial.fetch_add(1);
            }
            if (dynamic_cast<CStopJob*>(job.get()) != nullptr) {
                NThread::MutexLock lock(queue.mutex);
                queue.current.reset();
                break;
            }
            bool bResult = false;
            if (bInterpreter) {
                PyEval_RestoreThread(released);
                PyErr_Clear();
                try {
                    bResult = job->Run();
                } catch (...) {
                    bResult = false;
                }
                PyErr_Clear();
                released = PyEval_SaveThread();
            }
            {
                NThread::MutexLock lock(queue.mutex);
                g_runSerial.fetch_add(1); // between runs: no interrupt applies
                if (queue.current) {
                    if (bResult)
                        queue.current->Done();
                    else
                        queue.current->Failed();
                    queue.current.reset();
                }
            }
            if (bInterpreter) {
                // The job may be destroyed here, releasing Python objects.
                PyEval_RestoreThread(released);
                job.reset();
                released = PyEval_SaveThread();
            }
        }
        // The interpreter stays up (other threads of scripts may still use
        // it) and is never shut down; the lock stays released.
        queue.stopped.Release();
        return 0;
    }

private:
    std::shared_ptr<SPyJobQueue> m_pQueue;
};

} // namespace

CPyManager::CPyManager() : m_pQueue(std::make_shared<SPyJobQueue>())
{
    auto* worker = new CPyWorker(m_pQueue);
    if (worker->Start(NThread::PRIORITY_NORMAL, 0) == 0)
        m_pWorker = worker;
    else
        delete worker;
}

CPyManager::~CPyManager()
{
    if (m_pWorker == nullptr)
        return;
    {
        NThread::MutexLock lock(m_pQueue->mutex);
        m_pQueue->jobs.clear();
        m_pQueue->jobs.push_back(std::make_shared<CStopJob>());
    }
    m_pQueue->semaphore.Release();
    Interrupt();
    // A script that will not stop keeps the worker (the process is ending);
    // the queue it reads is shared with it and outlives the manager.
    if (m_pQueue->stopped.Wait(5000) == NThread::RESULT_OK)
        m_pWorker->Join();
    m_pWorker = nullptr;
}

void CPyManager::Post(const std::shared_ptr<CPyScriptBase>& job)
{
    if (!job)
        return;
    {
        NThread::MutexLock lock(m_pQueue->mutex);
        m_pQueue->jobs.push_back(job);
    }
    m_pQueue->semaphore.Release();
}

void CPyManager::Cancel(const std::shared_ptr<CPyScriptBase>& job)
{
    NThread::MutexLock lock(m_pQueue->mutex);
    if (job && m_pQueue->current.get() == job.get()) {
        m_pQueue->current.reset();
        return;
    }
    for (auto it = m_pQueue->jobs.begin(); it != m_pQueue->jobs.end(); ++it) {
        if (it->get() == job.get()) {
            m_pQueue->jobs.erase(it);
            return;
        }
    }
}

void CPyManager::Interrupt()
{
    {
        NThread::MutexLock lock(m_pQueue->mutex);
        if (!m_pQueue->current)
            return;
        g_interruptSerial.store(g_runSerial.load());
    }
    Py_AddPendingCall(&RaiseKeyboardInterrupt, nullptr);
    // This interpreter wakes its evaluation loop for a call added from
    // another thread only when the worker takes the interpreter lock back:
    // ask for the lock once. (This waits while the script is inside one
    // long call of compiled code, which no interrupt could stop sooner.)
    const PyGILState_STATE state = PyGILState_Ensure();
    PyGILState_Release(state);
}

CPyManager& GetPyManager()
{
    static CPyManager s_manager;
    return s_manager;
}
