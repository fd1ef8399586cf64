// The crash handler: signal, terminate and allocation-failure handlers that
// write a text crash dump with async-signal-safe calls only, and the report
// of the last run's crash at the next start.
//
// Rules for everything reachable from a handler: no allocation, no stdio, no
// locks, no locale or time-zone functions. Only fixed buffers, the data that
// PrepareCrashData set up, and the async-signal-safe system calls (open,
// write, read, close, rename, mkdir, fsync, clock_gettime, nanosleep, kill,
// sigaction). backtrace() allocates on its first call only, which
// PrepareCrashData makes.
#include "core/CrashHandler.h"

#include <cxxabi.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <typeinfo>

#include "core/FdWrite.h"
#include "core/FileSpec.h"
#include "core/Format.h"
#include "core/VersionInfo.h"
#include "platform/AtomicFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConv.h"

namespace {

// String ids of the report shown at the next start.
constexpr UINT IDS_CRASH_DUMP_NOT_CREATED = 5621;
constexpr UINT IDS_CRASH_DUMP_INCOMPLETE = 5623;
constexpr UINT IDS_CRASH_DUMP_WRITTEN = 5624;
constexpr UINT IDS_CRASH_UNKNOWN = 5625;

// The largest note read back at the next start.
constexpr std::size_t kMaxNoteSize = 16384;

// ---- text in fixed buffers ------------------------------------------------------

// Appends to a fixed buffer, always zero-terminated; what does not fit is cut
// and remembered.
template <std::size_t N>
class CFixedText {
public:
    CFixedText() { m_szText[0] = '\0'; }

    void Put(char c)
    {
        if (m_nLength + 1 < N) {
            m_szText[m_nLength++] = c;
            m_szText[m_nLength] = '\0';
        } else {
            m_bOverflow = true;
        }
    }
    void Add(const char* text)
    {
        if (!text)
            return;
        while (*text)
            Put(*text++);
    }
    void Add(const char* text, std::size_t count)
    {
        for (std::size_t i = 0; i < count && text[i]; ++i)
            Put(text[i]);
    }
    // A decimal number, at least `width` digits (zero-padded).
    void AddDec(long long value, int width = 0)
    {
        unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                 : static_cast<unsigned long long>(value);
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude && n < 24);
        if (value < 0)
            Put('-');
        for (int i = n; i < width; ++i)
            Put('0');
        while (n > 0)
            Put(digits[--n]);
    }
    // "0x" and the hexadecimal digits, at least `width` of them.
    void AddHex(std::uintptr_t value, int width = 1)
    {
        static constexpr char kDigits[] = "0123456789abcdef";
        char digits[2 * sizeof(std::uintptr_t)];
        int n = 0;
        do {
            digits[n++] = kDigits[value & 0xF];
            value >>= 4;
        } while (value && n < static_cast<int>(sizeof(digits)));
        Add("0x");
        for (int i = n; i < width; ++i)
            Put('0');
        while (n > 0)
            Put(digits[--n]);
    }
    void Truncate(std::size_t length)
    {
        if (length < m_nLength) {
            m_nLength = length;
            m_szText[m_nLength] = '\0';
            m_bOverflow = false;
        }
    }

    const char* Get() const { return m_szText; }
    std::size_t Length() const { return m_nLength; }
    bool Overflow() const { return m_bOverflow; }

private:
    char m_szText[N];
    std::size_t m_nLength = 0;
    bool m_bOverflow = false;
};

template <std::size_t N>
bool WriteText(int fd, const CFixedText<N>& text)
{
    return NFdWrite::WriteAll(fd, text.Get(), text.Length());
}

bool CopyTo(char* target, std::size_t size, const std::string& text)
{
    if (text.size() + 1 > size) {
        target[0] = '\0';
        return false;
    }
    std::memcpy(target, text.c_str(), text.size() + 1);
    return true;
}

long CurrentThreadId()
{
    return static_cast<long>(syscall(SYS_gettid));
}

// ---- prepared data ------------------------------------------------------------

constexpr std::size_t kPathSize = 4096;
constexpr int kMaxOffsets = 64;
constexpr int kMaxThreads = 256;

struct SOffsetChange {
    long long nFrom;   // seconds since 1970 from which the offset applies
    long nOffset;      // seconds east of UTC
};

char g_szDumpFolder[kPathSize];
char g_szNotePath[kPathSize];
char g_szNoteTemp[kPathSize];
char g_szProgramPath[kPathSize];
char g_szVersion[64];
char g_szDumpTypeName[64];
DWORD g_nDumpType = MiniDumpNormal;
char g_aszMonths[12][64];
long g_nBaseOffset = 0;
SOffsetChange g_aOffsets[kMaxOffsets];
int g_nOffsets = 0;
int g_nThreadSignal = 0;
std::atomic<bool> g_bPrepared{false};

// The thread that writes the dump (0: none).
std::atomic<long> g_nCrashingThread{0};
// The thread asked for its stack; its negative once it has begun to write.
std::atomic<long> g_nThreadTarget{0};
std::atomic<int> g_nThreadDone{0};
std::atomic<int> g_nDumpFd{-1};

int g_aShutdownPipe[2] = {-1, -1};
std::atomic<bool> g_bOrderly{false};
std::atomic<int> g_nShutdownPending{0};

char g_szTerminateDetail[512];

// The user-interface thread's stack for the signal handlers.
constexpr std::size_t kAltStackSize = 256 * 1024;
alignas(16) char g_AltStack[kAltStackSize];
std::atomic<bool> g_bAltStackTaken{false};

struct SDumpTypeName {
    const char* pszName;
    DWORD nType;
};

constexpr SDumpTypeName kDumpTypeNames[] = {
    {"MiniDumpNormal", MiniDumpNormal},
    {"MiniDumpWithDataSegs", MiniDumpWithDataSegs},
    {"MiniDumpWithFullMemory", MiniDumpWithFullMemory},
    {"MiniDumpWithHandleData", MiniDumpWithHandleData},
    {"MiniDumpFilterMemory", MiniDumpFilterMemory},
    {"MiniDumpScanMemory", MiniDumpScanMemory},
    {"MiniDumpWithUnloadedModules", MiniDumpWithUnloadedModules},
    {"MiniDumpWithIndirectlyReferencedMemory", MiniDumpWithIndirectlyReferencedMemory},
    {"MiniDumpFilterModulePaths", MiniDumpFilterModulePaths},
    {"MiniDumpWithProcessThreadData", MiniDumpWithProcessThreadData},
    {"MiniDumpWithPrivateReadWriteMemory", MiniDumpWithPrivateReadWriteMemory},
    {"MiniDumpWithoutOptionalData", MiniDumpWithoutOptionalData},
    {"MiniDumpWithFullMemoryInfo", MiniDumpWithFullMemoryInfo},
    {"MiniDumpWithThreadInfo", MiniDumpWithThreadInfo},
    {"MiniDumpWithCodeSegs", MiniDumpWithCodeSegs},
    {"MiniDumpWithoutAuxiliaryState", MiniDumpWithoutAuxiliaryState},
    {"MiniDumpWithFullAuxiliaryState", MiniDumpWithFullAuxiliaryState},
    {"MiniDumpWithPrivateWriteCopyMemory", MiniDumpWithPrivateWriteCopyMemory},
    {"MiniDumpIgnoreInaccessibleMemory", MiniDumpIgnoreInaccessibleMemory},
    {"MiniDumpWithTokenInformation", MiniDumpWithTokenInformation},
    {"MiniDumpValidTypeFlags", MiniDumpValidTypeFlags},
};

// The dump types that ask for memory: their dumps add the memory map.
constexpr DWORD kMemoryDumpFlags = MiniDumpWithDataSegs | MiniDumpWithFullMemory |
                                   MiniDumpWithPrivateReadWriteMemory |
                                   MiniDumpWithFullMemoryInfo | MiniDumpWithCodeSegs |
                                   MiniDumpWithPrivateWriteCopyMemory;

std::string ProgramBaseName()
{
    const CFileSpec program{CStr(platform::GetProgramFilePath())};
    std::string base = program.GetName().ToUtf8();
    return base.empty() ? std::string("halden") : base;
}

std::string ProgramFolderUtf8()
{
    return platform::Utf16ToUtf8(platform::GetProgramFolder());
}

std::string MakeNotePath()
{
    std::string folder = ProgramFolderUtf8();
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder + ProgramBaseName() + ".CRASH";
}

std::string MakeDumpFolder()
{
    std::string folder = ProgramFolderUtf8();
    if (folder.empty() || folder.back() != '/')
        folder.push_back('/');
    return folder + "Log";
}

long OffsetAt(time_t t)
{
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return 0;
    return tm.tm_gmtoff;
}

// The local time offsets from two days ago to about two years ahead, with
// every change found to the second, so that the handler can turn the current
// time into local time without the time-zone functions.
void PrepareOffsets()
{
    tzset();
    const time_t now = time(nullptr);
    const time_t start = now - 2 * 86400;
    g_nBaseOffset = OffsetAt(start);
    g_nOffsets = 0;
    long previous = g_nBaseOffset;
    time_t previousTime = start;
    for (int day = 1; day <= 800 && g_nOffsets < kMaxOffsets; ++day) {
        const time_t t = start + static_cast<time_t>(day) * 86400;
        const long offset = OffsetAt(t);
        if (offset != previous) {
            time_t lo = previousTime;
            time_t hi = t;
            while (hi - lo > 1) {
                const time_t mid = lo + (hi - lo) / 2;
                if (OffsetAt(mid) == previous)
                    lo = mid;
                else
                    hi = mid;
            }
            g_aOffsets[g_nOffsets++] = {static_cast<long long>(hi), offset};
            previous = offset;
        }
        previousTime = t;
    }
}

// The full month names of the user's locale (the one the program runs in
// once the main frame has set it), English when it cannot be had.
void PrepareMonthNames()
{
    static constexpr const char* kEnglish[12] = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    for (int month = 0; month < 12; ++month) {
        std::tm tm{};
        tm.tm_mon = month;
        tm.tm_mday = 1;
        tm.tm_year = 100;
        char name[64] = {};
        std::size_t n = locale ? strftime_l(name, sizeof(name), "%B", &tm, locale) : 0;
        // A name is part of a file name: no separators or control characters.
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c == '/' || c == 0x7F)
                n = 0;
        }
        CopyTo(g_aszMonths[month], sizeof(g_aszMonths[month]),
               n ? std::string(name, n) : std::string(kEnglish[month]));
    }
    if (locale)
        freelocale(locale);
}

void PrepareCrashData()
{
    if (g_bPrepared.load())
        return;
    bool ok = CopyTo(g_szDumpFolder, kPathSize, MakeDumpFolder());
    const std::string note = MakeNotePath();
    ok = CopyTo(g_szNotePath, kPathSize, note) && ok;
    ok = CopyTo(g_szNoteTemp, kPathSize, note + ".tmp") && ok;

    std::error_code ec;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    CopyTo(g_szProgramPath, kPathSize,
           ec ? platform::Utf16ToUtf8(platform::GetProgramFilePath()) : exe);
    CopyTo(g_szVersion, sizeof(g_szVersion), GetProgramVersionText());

    g_nDumpType = GetCrashDumpType();
    const char* typeName = GetCrashDumpTypeName(g_nDumpType);
    CopyTo(g_szDumpTypeName, sizeof(g_szDumpTypeName), typeName ? typeName : "");

    PrepareMonthNames();
    PrepareOffsets();

    g_nThreadSignal = SIGRTMIN + 4;
    if (g_nThreadSignal > SIGRTMAX)
        g_nThreadSignal = 0;

    // backtrace loads the unwinder and allocates on its first call; after
    // this one it can be used from a signal handler.
    void* frames[4];
    backtrace(frames, 4);

    g_bPrepared.store(ok);
}

// ---- local time without the time-zone functions ----------------------------------

struct SLocalTime {
    long long nYear;
    int nMonth;   // 1 .. 12
    int nDay;
    int nHour;
    int nMinute;
    int nSecond;
    long nOffset;
};

SLocalTime LocalTimeNow()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    const long long now = ts.tv_sec;
    long offset = g_nBaseOffset;
    for (int i = 0; i < g_nOffsets; ++i) {
        if (now >= g_aOffsets[i].nFrom)
            offset = g_aOffsets[i].nOffset;
    }
    const long long local = now + offset;
    long long days = local / 86400;
    long long seconds = local % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long day = doy - (153 * mp + 2) / 5 + 1;
    const long long month = mp < 10 ? mp + 3 : mp - 9;
    SLocalTime t{};
    t.nYear = yoe + era * 400 + (month <= 2 ? 1 : 0);
    t.nMonth = static_cast<int>(month);
    t.nDay = static_cast<int>(day);
    t.nHour = static_cast<int>(seconds / 3600);
    t.nMinute = static_cast<int>(seconds / 60 % 60);
    t.nSecond = static_cast<int>(seconds % 60);
    t.nOffset = offset;
    return t;
}

// ---- parts of the dump ----------------------------------------------------------

const char* SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGTRAP: return "SIGTRAP";
    case SIGSYS: return "SIGSYS";
    default: return nullptr;
    }
}

const char* SignalCause(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV, invalid memory access";
    case SIGBUS: return "SIGBUS, bus error";
    case SIGFPE: return "SIGFPE, arithmetic error";
    case SIGILL: return "SIGILL, illegal instruction";
    case SIGABRT: return "SIGABRT, abort";
    default: return "fatal signal";
    }
}

const void* InstructionOf(void* context)
{
    if (!context)
        return nullptr;
#if defined(__x86_64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    const auto* uc = static_cast<const ucontext_t*>(context);
    return reinterpret_cast<const void*>(uc->uc_mcontext.pc);
#else
    return nullptr;
#endif
}

// The thread's name from /proc; empty when it cannot be read.
void AddThreadName(CFixedText<256>& line, long tid)
{
    CFixedText<64> path;
    path.Add("/proc/self/task/");
    path.AddDec(tid);
    path.Add("/comm");
    const int fd = open(path.Get(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char name[32];
    const ssize_t n = read(fd, name, sizeof(name) - 1);
    close(fd);
    if (n <= 0)
        return;
    std::size_t length = static_cast<std::size_t>(n);
    while (length > 0 && (name[length - 1] == '\n' || name[length - 1] == '\0'))
        --length;
    line.Add(" (");
    line.Add(name, length);
    line.Put(')');
}

// The ids of the process's threads, read with the raw directory call.
int ListThreads(long* tids, int maxCount)
{
    const int fd = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int count = 0;
    alignas(8) char buffer[4096];
    constexpr long kHeader = 19;   // inode 8, offset 8, record length 2, type 1
    bool done = false;
    while (!done && count < maxCount) {
        const long got = syscall(SYS_getdents64, fd, buffer, sizeof(buffer));
        if (got <= 0)
            break;
        for (long pos = 0; pos < got && count < maxCount;) {
            if (got - pos < kHeader) {
                done = true;
                break;
            }
            unsigned short recordLength = 0;
            std::memcpy(&recordLength, buffer + pos + 16, sizeof(recordLength));
            if (recordLength < kHeader || recordLength > got - pos) {
                done = true;
                break;
            }
            const char* name = buffer + pos + kHeader;
            const long nameRoom = recordLength - kHeader;
            long tid = 0;
            long i = 0;
            for (; i < nameRoom && name[i] >= '0' && name[i] <= '9' && tid < (1L << 40); ++i)
                tid = tid * 10 + (name[i] - '0');
            if (i > 0 && i < nameRoom && name[i] == '\0')
                tids[count++] = tid;
            pos += recordLength;
        }
    }
    close(fd);
    return count;
}

bool WaitForFlag(const std::atomic<int>& flag, int milliseconds)
{
    const timespec step{0, 1000000};
    for (int i = 0; i < milliseconds; ++i) {
        if (flag.load())
            return true;
        nanosleep(&step, nullptr);
    }
    return flag.load() != 0;
}

bool WriteOwnStack(int fd)
{
    void* frames[128];
    const int n = backtrace(frames, 128);
    backtrace_symbols_fd(frames, n, fd);
    return n > 0;
}

// Asks every other thread for its stack, one after the other.
bool WriteOtherThreads(int fd)
{
    static long s_aTids[kMaxThreads];
    const long self = CurrentThreadId();
    const long pid = static_cast<long>(getpid());
    const int count = ListThreads(s_aTids, kMaxThreads);
    bool ok = true;
    g_nDumpFd.store(fd);
    for (int i = 0; i < count; ++i) {
        const long tid = s_aTids[i];
        if (tid == self)
            continue;
        CFixedText<256> line;
        line.Add("\nThread ");
        line.AddDec(tid);
        AddThreadName(line, tid);
        line.Add(":\n");
        ok = WriteText(fd, line) && ok;
        if (g_nThreadSignal == 0) {
            ok = NFdWrite::WriteAll(fd, "  (threads cannot be asked for their stacks)\n", 45) && ok;
            continue;
        }
        g_nThreadDone.store(0);
        g_nThreadTarget.store(tid);
        if (syscall(SYS_tgkill, pid, tid, g_nThreadSignal) != 0) {
            g_nThreadTarget.store(0);
            ok = NFdWrite::WriteAll(fd, "  (the thread could not be reached)\n", 36) && ok;
            continue;
        }
        if (!WaitForFlag(g_nThreadDone, 500)) {
            long expected = tid;
            if (g_nThreadTarget.compare_exchange_strong(expected, 0)) {
                // The thread does not answer (it blocks the signal or hangs).
                ok = NFdWrite::WriteAll(fd, "  (the thread did not answer)\n", 30) && ok;
            } else if (!WaitForFlag(g_nThreadDone, 5000)) {
                ok = NFdWrite::WriteAll(fd, "\n  (the thread's stack is incomplete)\n", 38) && ok;
            }
        }
        g_nThreadTarget.store(0);
    }
    g_nDumpFd.store(-1);
    return ok;
}

bool CopyMemoryMap(int fd)
{
    bool ok = NFdWrite::WriteAll(fd, "\nMemory map:\n", 13);
    const int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0)
        return NFdWrite::WriteAll(fd, "  (not readable)\n", 17) && ok;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(maps, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        ok = NFdWrite::WriteAll(fd, buffer, static_cast<std::size_t>(n)) && ok;
    }
    close(maps);
    return ok;
}

bool WriteDumpBody(int fd, const SCrashInfo& info, const SLocalTime& t)
{
    bool ok = true;
    CFixedText<kPathSize + 1024> head;
    head.Add("Halden crash report\n");
    head.Add("Program: ");
    head.Add(g_szProgramPath);
    head.Add("\nVersion: ");
    head.Add(g_szVersion);
    head.Add("\nProcess: ");
    head.AddDec(static_cast<long long>(getpid()));
    head.Add("\nTime: ");
    head.AddDec(t.nYear, 4);
    head.Put('-');
    head.AddDec(t.nMonth, 2);
    head.Put('-');
    head.AddDec(t.nDay, 2);
    head.Put(' ');
    head.AddDec(t.nHour, 2);
    head.Put(':');
    head.AddDec(t.nMinute, 2);
    head.Put(':');
    head.AddDec(t.nSecond, 2);
    head.Add(" (UTC");
    head.Put(t.nOffset < 0 ? '-' : '+');
    const long offset = t.nOffset < 0 ? -t.nOffset : t.nOffset;
    head.AddDec(offset / 3600, 2);
    head.Put(':');
    head.AddDec(offset / 60 % 60, 2);
    head.Add(")\nCause: ");
    head.Add(info.pszCause ? info.pszCause : "unknown");
    head.Put('\n');
    if (info.pszDetail && *info.pszDetail) {
        head.Add("Detail: ");
        head.Add(info.pszDetail);
        head.Put('\n');
    }
    if (info.nSignal != 0) {
        head.Add("Signal: ");
        head.AddDec(info.nSignal);
        if (const char* name = SignalName(info.nSignal)) {
            head.Add(" (");
            head.Add(name);
            head.Put(')');
        }
        head.Add(", code ");
        head.AddDec(info.nCode);
        head.Put('\n');
    }
    head.Add("Address: ");
    head.AddHex(reinterpret_cast<std::uintptr_t>(info.pAddress));
    if (info.pInstruction) {
        head.Add("\nInstruction: ");
        head.AddHex(reinterpret_cast<std::uintptr_t>(info.pInstruction));
    }
    head.Add("\nDump type: ");
    head.Add(g_szDumpTypeName);
    head.Add(" (");
    head.AddHex(g_nDumpType, 8);
    head.Add(")\n\nThread ");
    head.AddDec(CurrentThreadId());
    ok = WriteText(fd, head) && ok;

    CFixedText<256> line;
    AddThreadName(line, CurrentThreadId());
    line.Add(", where the failure happened:\n");
    ok = WriteText(fd, line) && ok;
    ok = WriteOwnStack(fd) && ok;
    ok = WriteOtherThreads(fd) && ok;
    if (g_nDumpType & kMemoryDumpFlags)
        ok = CopyMemoryMap(fd) && ok;
    return ok;
}

// Opens a new dump file; never replaces one: when the name is taken, "_2",
// "_3" ... is added. The path tried last is left in `path`.
int OpenNewDumpFile(const SLocalTime& t, CFixedText<kPathSize>& path)
{
    CFixedText<kPathSize> stem;
    stem.Add(g_szDumpFolder);
    stem.Add("/log_");
    stem.AddDec(t.nHour, 2);
    stem.Put('.');
    stem.AddDec(t.nMinute, 2);
    stem.Put('_');
    stem.Add(g_aszMonths[(t.nMonth - 1) % 12]);
    stem.Put('-');
    stem.AddDec(t.nDay, 2);
    stem.Put('-');
    stem.AddDec(t.nYear);
    for (int counter = 1; counter < 10000; ++counter) {
        path.Truncate(0);
        path.Add(stem.Get());
        if (counter > 1) {
            path.Put('_');
            path.AddDec(counter);
        }
        path.Add(".dmp");
        if (stem.Overflow() || path.Overflow())
            return -1;
        const int fd = open(path.Get(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The note for the next start: "<result> <signal>", the cause, the dump's
// path, one per line; written beside and renamed over the old one.
void WriteNote(int result, const SCrashInfo& info, const char* dumpPath)
{
    const int fd = open(g_szNoteTemp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return;
    CFixedText<kPathSize + 256> note;
    note.AddDec(result);
    note.Put(' ');
    note.AddDec(info.nSignal);
    note.Put('\n');
    note.Add(info.pszCause ? info.pszCause : "unknown");
    note.Put('\n');
    note.Add(dumpPath);
    note.Put('\n');
    const bool ok = WriteText(fd, note) && fsync(fd) == 0;
    close(fd);
    if (ok)
        rename(g_szNoteTemp, g_szNotePath);
    else
        unlink(g_szNoteTemp);
}

// ---- the handlers -------------------------------------------------------------

// Ends the process by the signal with its default action, so that the
// parent (a shell, a session manager, a test) sees which signal it was and
// the system may keep a core file. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal)
{
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(signal, &sa, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    // Only when the signal could not end the process.
    _exit(128 + signal);
}

[[noreturn]] void HandleCrash(const SCrashInfo& info)
{
    // A failure without a signal (terminate, a failed allocation) ends as
    // an abort does.
    const int signal = info.nSignal != 0 ? info.nSignal : SIGABRT;
    const long self = CurrentThreadId();
    long expected = 0;
    if (!g_nCrashingThread.compare_exchange_strong(expected, self)) {
        // Failed again while writing the dump: end at once.
        if (expected == self)
            EndBySignal(signal);
        // Another thread writes the dump and ends the process; wait for it
        // (answering its question for this thread's stack meanwhile).
        for (;;)
            pause();
    }
    WriteCrashDump(info);
    EndBySignal(signal);
}

void FatalSignalHandler(int signal, siginfo_t* si, void* context)
{
    SCrashInfo info;
    info.nSignal = signal;
    info.nCode = si ? si->si_code : 0;
    // The fault address is the kernel's only for a fault it raised itself
    // (a positive code); a signal sent by a process has none.
    if (si && si->si_code > 0 && signal != SIGABRT)
        info.pAddress = si->si_addr;
    info.pInstruction = InstructionOf(context);
    info.pszCause = SignalCause(signal);
    HandleCrash(info);
}

void ThreadStackHandler(int, siginfo_t*, void*)
{
    const int savedErrno = errno;
    const long self = CurrentThreadId();
    long expected = self;
    if (g_nThreadTarget.compare_exchange_strong(expected, -self)) {
        const int fd = g_nDumpFd.load();
        if (fd >= 0)
            WriteOwnStack(fd);
        g_nThreadDone.store(1);
    }
    errno = savedErrno;
}

void ShutdownSignalHandler(int signal)
{
    const int savedErrno = errno;
    int none = 0;
    if (g_bOrderly.load() && g_aShutdownPipe[1] >= 0 &&
        g_nShutdownPending.compare_exchange_strong(none, signal)) {
        const char byte = static_cast<char>(signal);
        if (write(g_aShutdownPipe[1], &byte, 1) == 1) {
            errno = savedErrno;
            return;
        }
    }
    // Nobody ends the program in order, or the user insists: the signal's
    // usual action, once this handler returns (the signal is blocked while
    // it runs).
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(signal, &sa, nullptr);
    kill(getpid(), signal);
    errno = savedErrno;
}

[[noreturn]] void TerminateHandler()
{
    // Not a signal handler: the current exception can be looked at.
    CFixedText<sizeof(g_szTerminateDetail)> detail;
    if (const std::type_info* type = abi::__cxa_current_exception_type()) {
        detail.Add("uncaught exception of type ");
        detail.Add(type->name());
        try {
            throw;
        } catch (const std::exception& e) {
            detail.Add(": ");
            detail.Add(e.what());
        } catch (...) {
        }
    }
    std::memcpy(g_szTerminateDetail, detail.Get(), detail.Length() + 1);
    SCrashInfo info = CaptureExceptionPointers();
    info.pszCause = "call of terminate (uncaught exception or pure virtual call)";
    info.pszDetail = g_szTerminateDetail;
    HandleCrash(info);
}

void NewHandler()
{
    SCrashInfo info = CaptureExceptionPointers();
    info.pszCause = "allocation failure";
    HandleCrash(info);
}

void InstallSignal(int signal, void (*handler)(int, siginfo_t*, void*), int flags)
{
    struct sigaction sa {};
    sa.sa_sigaction = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | flags;
    sigaction(signal, &sa, nullptr);
}

} // namespace

// ---- dump types ------------------------------------------------------------------

DWORD GetCrashDumpTypeOf(const char* name)
{
    if (!name)
        return MiniDumpNormal;
    for (const SDumpTypeName& entry : kDumpTypeNames) {
        if (std::strcmp(entry.pszName, name) == 0)
            return entry.nType;
    }
    return MiniDumpNormal;
}

DWORD GetCrashDumpType()
{
    return GetCrashDumpTypeOf(std::getenv("ZOV_MINI_DUMP_TYPE"));
}

const char* GetCrashDumpTypeName(DWORD type)
{
    for (const SDumpTypeName& entry : kDumpTypeNames) {
        if (entry.nType == type)
            return entry.pszName;
    }
    return nullptr;
}

__attribute__((noinline)) SCrashInfo CaptureExceptionPointers()
{
    SCrashInfo info;
    info.pAddress = __builtin_return_address(0);
    info.pInstruction = info.pAddress;
    return info;
}

int WriteCrashDump(const SCrashInfo& info)
{
    if (!g_bPrepared.load())
        return CRASH_DUMP_NOT_PREPARED;
    const SLocalTime t = LocalTimeNow();
    CFixedText<kPathSize> path;
    int result = CRASH_DUMP_NOT_CREATED;
    if (mkdir(g_szDumpFolder, 0777) != 0 && errno != EEXIST) {
        path.Add(g_szDumpFolder);
    } else {
        const int fd = OpenNewDumpFile(t, path);
        if (fd >= 0) {
            bool ok = WriteDumpBody(fd, info, t);
            ok = fsync(fd) == 0 && ok;
            ok = close(fd) == 0 && ok;
            result = ok ? CRASH_DUMP_WRITTEN : CRASH_DUMP_INCOMPLETE;
        }
    }
    WriteNote(result, info, path.Get());
    return result;
}

// ---- CCrashHandler ---------------------------------------------------------------

CCrashHandler::CCrashHandler() = default;
CCrashHandler::~CCrashHandler() = default;

void CCrashHandler::InstallProcessHandlers()
{
    PrepareCrashData();
    if (g_aShutdownPipe[0] < 0 && pipe2(g_aShutdownPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_aShutdownPipe[0] = -1;
        g_aShutdownPipe[1] = -1;
    }
    std::set_new_handler(NewHandler);
    InstallSignal(SIGABRT, FatalSignalHandler, SA_ONSTACK);
    if (g_nThreadSignal != 0)
        InstallSignal(g_nThreadSignal, ThreadStackHandler, SA_RESTART | SA_ONSTACK);

    struct sigaction sa {};
    sa.sa_handler = ShutdownSignalHandler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    // The end of the terminal or of the session (SIGHUP) asks as SIGTERM
    // does: the user's settings and files are saved.
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &sa, nullptr);
}

void CCrashHandler::InstallThreadHandlers()
{
    PrepareCrashData();
    std::set_terminate(TerminateHandler);
    // One stack of its own for the signal handlers of the first thread that
    // asks (the user-interface thread): a stack overflow there still gets
    // its dump. It cannot be shared with another thread.
    bool taken = false;
    if (g_bAltStackTaken.compare_exchange_strong(taken, true)) {
        stack_t stack{};
        stack.ss_sp = g_AltStack;
        stack.ss_size = kAltStackSize;
        stack.ss_flags = 0;
        sigaltstack(&stack, nullptr);
    }
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        InstallSignal(signal, FatalSignalHandler, SA_ONSTACK);
}

CStr CCrashHandler::ReportPreviousCrash()
{
    const std::string notePath = MakeNotePath();
    std::string bytes;
    const int error = platform::ReadWholeFile(notePath, bytes, kMaxNoteSize);
    if (error == ENOENT)
        return CStr();
    // Shown once, whatever the note holds.
    std::error_code ec;
    std::filesystem::remove(notePath, ec);
    if (error != 0)
        return CStr(IDS_CRASH_UNKNOWN);

    // "<result> <signal>", the cause, the dump's path.
    std::string lines[3];
    std::size_t start = 0;
    for (std::string& line : lines) {
        const std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            break;
        line = bytes.substr(start, end - start);
        start = end + 1;
    }
    int result = -1;
    if (lines[0].size() >= 1 && lines[0][0] >= '0' && lines[0][0] <= '9' &&
        (lines[0].size() == 1 || lines[0][1] == ' '))
        result = lines[0][0] - '0';
    const CStr cause = CStr::FromUtf8(lines[1]);
    const CStr path = CStr::FromUtf8(lines[2]);
    if (cause.IsEmpty() || path.IsEmpty())
        return CStr(IDS_CRASH_UNKNOWN);
    switch (result) {
    case CRASH_DUMP_WRITTEN:
        return FormatToStr(MakeFormatFromId(IDS_CRASH_DUMP_WRITTEN) % path % cause);
    case CRASH_DUMP_NOT_CREATED:
        return FormatToStr(MakeFormatFromId(IDS_CRASH_DUMP_NOT_CREATED) % path % cause);
    case CRASH_DUMP_INCOMPLETE:
        return FormatToStr(MakeFormatFromId(IDS_CRASH_DUMP_INCOMPLETE) % path % cause);
    default:
        return CStr(IDS_CRASH_UNKNOWN);
    }
}

int CCrashHandler::GetShutdownRequestFd()
{
    return g_aShutdownPipe[0];
}

void CCrashHandler::SetOrderlyShutdown(bool bOrderly)
{
    g_bOrderly.store(bOrderly);
}

int CCrashHandler::TakeShutdownRequest()
{
    if (g_aShutdownPipe[0] >= 0) {
        char buffer[64];
        while (read(g_aShutdownPipe[0], buffer, sizeof(buffer)) > 0) {
        }
    }
    return g_nShutdownPending.load();
}

const char* CCrashHandler::GetDumpFolder()
{
    return g_bPrepared.load() ? g_szDumpFolder : "";
}

const char* CCrashHandler::GetNotePath()
{
    return g_bPrepared.load() ? g_szNotePath : "";
}
