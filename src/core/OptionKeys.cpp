#include "core/OptionKeys.h"

#include <array>
#include <atomic>

namespace {

// One byte per key. Atomic so that the worker thread may ask while the
// user-interface thread switches a key.
std::array<std::atomic<unsigned char>, kOptionKeyCount> g_OptionKeys{};

bool IsValidKey(int key)
{
    return key >= 0 && key < kOptionKeyCount;
}

} // namespace

bool IsOptionKeyOn(int key)
{
    return IsValidKey(key) && g_OptionKeys[static_cast<std::size_t>(key)].load() != 0;
}

void SetOptionKey(int key)
{
    if (IsValidKey(key))
        g_OptionKeys[static_cast<std::size_t>(key)].store(1);
}

void ClearOptionKey(int key)
{
    if (IsValidKey(key))
        g_OptionKeys[static_cast<std::size_t>(key)].store(0);
}
