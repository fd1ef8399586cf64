#pragma once
// The crash handler. When the program fails in a way it cannot recover from
// (a fatal signal: invalid memory access, bus error, arithmetic error,
// illegal instruction, abort; a call of terminate, which an uncaught
// exception and a pure virtual call end in; a failed allocation), it writes a
// crash dump into the folder "Log" of the program's folder and ends the
// process by the failure's signal.
//
// The dump is a text file of ours: the program, its version, the process,
// the time, the cause (signal, code, fault address), the dump type, and the
// stack of every thread that answers (the failing thread first; the others
// are asked through a signal of their own and write their stack themselves).
// It is named "log", the local time as "_%H.%M_%B-%d-%Y" (the full month name
// of the user's locale) and ".dmp", e.g. "log_14.05_March-07-2026.dmp"; when
// that name is taken, "_2", "_3" ... is added before ".dmp", so that a dump
// never replaces an earlier one.
//
// Everything the handlers need (folders, names, the version text, month
// names, the local time offsets of the coming years, the dump type) is
// prepared when they are installed; the dump itself is written with
// async-signal-safe calls only (open, write, close, rename, no allocation).
// Then the handler restores the signal's default action and raises it again,
// so that the exit status shows the signal (a failure without a signal ends
// as SIGABRT does).
// Nothing is shown to the user from a handler: the handler leaves a short
// note beside the program ("<program name>.CRASH"), and the next start shows
// the text that ReportPreviousCrash makes of it.
//
// SIGINT, SIGTERM and SIGHUP are not failures: the program is asked to end
// in order.
// The application watches GetShutdownRequestFd and, when it becomes
// readable, closes its main window as the user would. Until the application
// says that it watches (SetOrderlyShutdown(true)), and for a second such
// signal while one is pending, the signal ends the process as it normally
// would, without a dump.
//
// The dump type comes from the environment variable "ZOV_MINI_DUMP_TYPE":
// exactly one of the names below, matched with regard to case; anything else
// gives MiniDumpNormal. Every dump holds the stacks; the types that ask for
// memory (data segments, code segments, full memory, private memory, memory
// information) add the process's memory map. Memory contents are never
// written: that is what the system's core dumps are for.
#include <cstdint>

#include "core/Str.h"
#include "platform/Types.h"

// The dump types.
enum ECrashDumpType : DWORD {
    MiniDumpNormal = 0x00000000,
    MiniDumpWithDataSegs = 0x00000001,
    MiniDumpWithFullMemory = 0x00000002,
    MiniDumpWithHandleData = 0x00000004,
    MiniDumpFilterMemory = 0x00000008,
    MiniDumpScanMemory = 0x00000010,
    MiniDumpWithUnloadedModules = 0x00000020,
    MiniDumpWithIndirectlyReferencedMemory = 0x00000040,
    MiniDumpFilterModulePaths = 0x00000080,
    MiniDumpWithProcessThreadData = 0x00000100,
    MiniDumpWithPrivateReadWriteMemory = 0x00000200,
    MiniDumpWithoutOptionalData = 0x00000400,
    MiniDumpWithFullMemoryInfo = 0x00000800,
    MiniDumpWithThreadInfo = 0x00001000,
    MiniDumpWithCodeSegs = 0x00002000,
    MiniDumpWithoutAuxiliaryState = 0x00004000,
    MiniDumpWithFullAuxiliaryState = 0x00008000,
    MiniDumpWithPrivateWriteCopyMemory = 0x00010000,
    MiniDumpIgnoreInaccessibleMemory = 0x00020000,
    MiniDumpWithTokenInformation = 0x00040000,
    MiniDumpValidTypeFlags = 0x0007FFFF,   // every flag above
};

// The dump type that the environment variable names (see above).
DWORD GetCrashDumpType();
// The dump type of a name: the same matching as GetCrashDumpType; a null or
// unknown name gives MiniDumpNormal.
DWORD GetCrashDumpTypeOf(const char* name);
// The name of a dump type; null for a value that is not one of the names.
const char* GetCrashDumpTypeName(DWORD type);

// What is known about a failure when the dump is written.
struct SCrashInfo {
    int nSignal = 0;                     // 0 when the failure is not a signal
    int nCode = 0;                       // the signal's code; 0 otherwise
    const void* pAddress = nullptr;      // the fault address, or the caller's return address
    const void* pInstruction = nullptr;  // the instruction that failed, when known
    const char* pszCause = nullptr;      // short static text ("call of terminate" ...)
    const char* pszDetail = nullptr;     // more about it (the exception), or null
};

// A crash record for the current point of execution: code 0, the caller's
// return address as address and instruction. Allocates nothing.
SCrashInfo CaptureExceptionPointers();

// The outcome of WriteCrashDump.
enum ECrashDumpResult : int {
    CRASH_DUMP_WRITTEN = 0,        // the dump is complete
    CRASH_DUMP_NOT_CREATED = 1,    // the folder or the file could not be made
    CRASH_DUMP_INCOMPLETE = 2,     // a write failed
    CRASH_DUMP_NOT_PREPARED = 3,   // the handlers were never installed
};

// Writes a dump of the failure and the note for the next start; returns the
// outcome. Async-signal-safe; needs the data the installation prepares.
int WriteCrashDump(const SCrashInfo& info);

class CCrashHandler {
public:
    CCrashHandler();
    virtual ~CCrashHandler();

    // For the whole process: the allocation-failure handler, the abort signal
    // as a failure, SIGINT, SIGTERM and SIGHUP as requests to end in order, and the
    // signal through which the other threads hand in their stacks.
    void InstallProcessHandlers();
    // For the calling thread (the user-interface thread): the terminate
    // handler, a stack of its own for the signal handlers (so that a stack
    // overflow still gets its dump), and the fatal signals SIGSEGV, SIGBUS,
    // SIGFPE and SIGILL. (Signal handlers themselves are process-wide here.)
    void InstallThreadHandlers();

    // Called once at start: when the last run ended in a crash, the text to
    // show the user about it (and the note is removed, so that it is shown
    // once); empty otherwise.
    static CStr ReportPreviousCrash();

    // The read end of the pipe that receives one byte per request to end in
    // order; -1 before InstallProcessHandlers.
    static int GetShutdownRequestFd();
    // Whether the application ends the program in order when asked.
    static void SetOrderlyShutdown(bool bOrderly);
    // Drains the pipe and returns the pending signal (SIGINT, SIGTERM or SIGHUP), 0
    // when none. The request stays pending: another such signal ends the
    // process at once.
    static int TakeShutdownRequest();

    // The dump folder (UTF-8, "<program folder>/Log") and the note's path, as
    // prepared by the installation (empty before).
    static const char* GetDumpFolder();
    static const char* GetNotePath();
};
