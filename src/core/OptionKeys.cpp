#include "core/OptionKeys.h"

#include <array>
#include <atomic>

namespace {

// One byte per key. Atomic so that the worker thread may ask while the
// user-interface thread switches a key.
std::array<std::atomic<unsigned char>, kOptionKeyCount> g_OptionKeys{};

// The newest listener; each links to the one registered before it.
COptionKeyNotify* g_pFirstListener = nullptr;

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
    if (!IsValidKey(key))
        return;
    g_OptionKeys[static_cast<std::size_t>(key)].store(1);
    NotifyOptionKeyListeners(key, 1);
}

void ClearOptionKey(int key)
{
    if (!IsValidKey(key))
        return;
    g_OptionKeys[static_cast<std::size_t>(key)].store(0);
    NotifyOptionKeyListeners(key, 0);
}

COptionKeyNotify::COptionKeyNotify()
    : m_pNext(g_pFirstListener)
{
    g_pFirstListener = this;
}

COptionKeyNotify::~COptionKeyNotify()
{
    for (COptionKeyNotify** pp = &g_pFirstListener; *pp != nullptr; pp = &(*pp)->m_pNext) {
        if (*pp == this) {
            *pp = m_pNext;
            break;
        }
    }
}

void NotifyOptionKeyListeners(int key, BYTE state)
{
    for (COptionKeyNotify* p = g_pFirstListener; p != nullptr;) {
        // Taken before the call, so that a listener may go while it is told.
        COptionKeyNotify* pNext = p->m_pNext;
        p->OnOptionKeyChanged(key, state);
        p = pNext;
    }
}
