#pragma once
// The program-wide option keys: 32 switches, all off at start, set by the
// start-up. Key 9 is the secured mode, key 6 the service mode, keys 4 and 5
// let the service-mode prompt pass at once.
//
// Keys outside 0 .. 31 are always off; switching them does nothing.

// Whether the key is on.
bool IsOptionKeyOn(int key);
// Switch the key on or off.
void SetOptionKey(int key);
void ClearOptionKey(int key);

// The number of keys in the table.
inline constexpr int kOptionKeyCount = 32;
// The key of the secured mode.
inline constexpr int kOptionKeySecuredMode = 9;
