#pragma once
// The program-wide option keys: numbered on/off feature switches, all off
// when the program starts. The application's global set-up switches some on
// once at start; code all over the program tests them to offer or hide
// features. Key 9 is the secured mode, key 6 the service mode,
// keys 4 and 5 let the service-mode prompt pass at once.
//
// Every set and every clear is passed to the registered listeners
// (COptionKeyNotify), newest listener first, also when the key already had
// that state, so that open windows can follow a key that changes while the
// program runs.
//
// The program uses keys 0 to 23; the table has room for 32. Keys outside the
// table read as off, and switching them changes nothing and tells nobody.
#include "platform/Types.h"

// Whether the key is on.
bool IsOptionKeyOn(int key);
// Switch the key on or off, then tell every listener.
void SetOptionKey(int key);
void ClearOptionKey(int key);

// The number of keys in the table.
inline constexpr int kOptionKeyCount = 32;
// The key of the secured mode.
inline constexpr int kOptionKeySecuredMode = 9;

// A listener of option-key changes. Its construction links it into the one
// program-wide list (as the newest listener); its destruction unlinks it
// wherever it stands. Listeners, like the keys' changes, live on the
// user-interface thread.
class COptionKeyNotify {
public:
    COptionKeyNotify();
    COptionKeyNotify(const COptionKeyNotify&) = delete;
    COptionKeyNotify& operator=(const COptionKeyNotify&) = delete;

    // Virtual operations in slot order.
    virtual ~COptionKeyNotify();
    // The key was set (state 1) or cleared (state 0).
    virtual void OnOptionKeyChanged(int key, BYTE state) = 0;

private:
    friend void NotifyOptionKeyListeners(int key, BYTE state);
    COptionKeyNotify* m_pNext;
};

// Calls OnOptionKeyChanged on every listener, newest first. A listener may
// unlink itself (be destroyed) while it is called.
void NotifyOptionKeyListeners(int key, BYTE state);
