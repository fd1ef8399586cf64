#pragma once
// The restart-after-reboot counter. While an instrument operation runs (an
// analysis, a calibration, a service test, a configuration monitor, a degas
// run) the program must come back after an unexpected restart of the
// computer. A process-wide count of running operations does this: while it
// is above zero, the program is registered to start once at the user's next
// log-in; when the last operation ends, the registration is removed.
//
// The registration is an XDG autostart entry of ours: the file
// "<base name>-restart.desktop" in "$XDG_CONFIG_HOME/autostart" (or
// "~/.config/autostart" when XDG_CONFIG_HOME is unset, empty or relative),
// whose Name is the program file's base name and whose Exec runs the program
// file by its full path, without arguments. Autostart entries stay until they
// are removed, so the program removes its entry when it starts
// (RestartTaskRemoveRegistration), which makes the entry start it once.
//
// The entry's file name carries "-restart" so that an autostart entry the
// user made for the program is never overwritten or removed by it.
//
// Used on the user-interface thread only; no lock. A registration that cannot
// be written or removed is not reported and the count changes as usual.
#include <string>

#include "core/Str.h"

class CRestartTaskCounter {
public:
    // The counter of the running program (the executable's real path).
    CRestartTaskCounter();
    // A counter that registers the program file at this full path.
    explicit CRestartTaskCounter(const CStr& programPath);

    // When the count is 0, writes the registration first; then counts one
    // more and returns the new count.
    int Begin();
    // Nothing at 0 (returns 0); otherwise counts one less and, when the
    // count went from 1 to 0, removes the registration. Returns the new count.
    int End();
    bool IsActive() const { return m_nCount != 0; }
    int GetCount() const { return m_nCount; }

    // Removes the registration whatever the count; false when it existed and
    // could not be removed.
    bool RemoveRegistration() const;
    // Writes the registration whatever the count; false when it could not be
    // written (no configuration folder, a program path that an entry cannot
    // carry, a failed write).
    bool WriteRegistration() const;

    // The entry's full path (UTF-8); empty when no configuration folder is
    // known.
    std::string GetEntryPath() const;
    const CStr& GetProgramPath() const { return m_strProgramPath; }
    // The program file's base name (its name without folder and extension).
    CStr GetProgramName() const;

    // The autostart folder: "$XDG_CONFIG_HOME/autostart" when the variable is
    // an absolute path, else "$HOME/.config/autostart" (the home folder of the
    // user database when HOME is unset); empty when neither is known.
    static std::string GetAutostartFolder();
    // The entry's text for a program path and name; empty when the path
    // cannot be carried by an entry (empty, not absolute, or holding control
    // characters).
    static std::string MakeEntryText(const CStr& programPath, const CStr& name);

private:
    CStr m_strProgramPath;
    int m_nCount;
};

// The process-wide counter, created on first use.
int RestartTaskBegin();
int RestartTaskEnd();
bool IsRestartTaskActive();
// Other names under which the shell and the wizards ask the same.
inline bool IsRestartTaskRunning() { return IsRestartTaskActive(); }
inline bool RestartTaskIsActive() { return IsRestartTaskActive(); }
// Frees the process-wide counter when the application closes; a registration
// that exists stays.
void DeleteRestartTaskCounter();
// Called once when the program starts: removes the registration that brought
// it back (or one left behind), so that the entry starts the program once.
void RestartTaskRemoveRegistration();
