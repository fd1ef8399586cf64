// The leak detector still sees the program's own leaks when they are made
// inside Qt's event loop: the suppressions for Qt name its one-time
// allocations, not every allocation that has Qt on its stack.
#include "UiTest.h"

#if defined(__SANITIZE_ADDRESS__)

#include <sanitizer/lsan_interface.h>

#include <QCoreApplication>
#include <QTimer>

#include <cstdint>
#include <cstring>

namespace {

using LeakCheckTest = UiTest;

// The block the handler loses, hidden from the leak detector's scan of
// memory (it looks for pointers) so that the test can free it afterwards.
std::uintptr_t g_hiddenBlock = 0;
constexpr std::uintptr_t kMask = 0x5a5a5a5a5a5a5a5aull;

__attribute__((noinline)) void LoseABlock()
{
    auto* block = new char[4711];
    std::memset(block, 1, 4711);
    g_hiddenBlock = reinterpret_cast<std::uintptr_t>(block) ^ kMask;
}

TEST_F(LeakCheckTest, ALeakInAnEventHandlerIsReported)
{
    // A timer's handler: the allocation's stack runs through Qt's event
    // loop (the timer event, the application's notify).
    bool ran = false;
    QTimer::singleShot(0, [&ran] {
        LoseABlock();
        ran = true;
    });
    for (int i = 0; i < 100 && !ran; ++i)
        QCoreApplication::processEvents();
    ASSERT_TRUE(ran);
    // Nothing on this thread's stack may still point at the block.
    volatile char scrub[4096];
    std::memset(const_cast<char*>(scrub), 0, sizeof(scrub));
    EXPECT_NE(__lsan_do_recoverable_leak_check(), 0);
    delete[] reinterpret_cast<char*>(g_hiddenBlock ^ kMask);
    g_hiddenBlock = 0;
}

} // namespace

#endif
