// plughost's host window with a real window: the size an editor asks for, tasks from
// another thread run on the window's thread, the timer ticks only while running, and a
// user's close request leaves the window for its owner to take down.
#include "host_window.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <thread>

namespace {

// Pumps this thread's messages, sent ones included, until `done` or five seconds.
template <typename Done>
void pumpUntil(Done done) {
    DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < 5000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
        pumpMessages();
    }
}

TEST(HostWindowTest, TheClientAreaIsTheSizeAskedFor) {
    HostWindow window("size", 253, 328);
    ASSERT_NE(window.get(), nullptr);
    RECT client;
    GetClientRect(window.get(), &client);
    EXPECT_EQ(client.right - client.left, 253);
    EXPECT_EQ(client.bottom - client.top, 328);
}

TEST(HostWindowTest, CallRunsTheTaskOnTheWindowsThreadAndReturnsAfterIt) {
    HostWindow window("call", 100, 100);
    ASSERT_NE(window.get(), nullptr);
    std::atomic<DWORD> ranOn{0}, seenAfterCall{0};
    std::atomic<bool> returned{false};
    std::thread other([&] {
        window.call([&] { ranOn.store(GetCurrentThreadId()); });
        seenAfterCall.store(ranOn.load());
        returned.store(true);
    });
    pumpUntil([&] { return returned.load(); });
    other.join();
    EXPECT_EQ(ranOn.load(), GetCurrentThreadId());
    EXPECT_EQ(seenAfterCall.load(), GetCurrentThreadId());
}

TEST(HostWindowTest, TheTimerTicksWhileMessagesArePumpedUntilStopped) {
    HostWindow window("timer", 100, 100);
    ASSERT_NE(window.get(), nullptr);
    int ticks = 0;
    window.startTimer(10, [&] { ++ticks; });
    pumpUntil([&] { return ticks >= 3; });
    EXPECT_GE(ticks, 3);
    window.stopTimer();
    int stoppedAt = ticks;
    DWORD start = GetTickCount();
    pumpUntil([&] { return GetTickCount() - start > 100; });
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(HostWindowTest, ClosingIsOnlyRecordedForTheOwner) {
    HostWindow window("close", 100, 100);
    ASSERT_NE(window.get(), nullptr);
    EXPECT_FALSE(window.closeRequested());
    SendMessageA(window.get(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(window.closeRequested());
    EXPECT_TRUE(IsWindow(window.get()));
}

}  // namespace
