// plughost's host window with a real window: the size an editor asks for, before it opens
// and through the window-size request, tasks from another thread run on the window's
// thread, the timer ticks only while running, and a user's close request leaves the
// window for its owner to take down.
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

SIZE clientOf(const HostWindow& window) {
    RECT client;
    GetClientRect(window.get(), &client);
    return {client.right - client.left, client.bottom - client.top};
}

TEST(HostWindowTest, ASizeRequestSizesThisThreadsNewestWindowOnly) {
    // Both wider than the narrowest window a caption allows.
    HostWindow older("older", 200, 150);
    ASSERT_NE(older.get(), nullptr);
    {
        HostWindow newer("newer", 200, 150);
        EXPECT_TRUE(resizeEditorWindow(506, 656));
        EXPECT_EQ(clientOf(newer).cx, 506);
        EXPECT_EQ(clientOf(newer).cy, 656);
        EXPECT_TRUE(newer.sizedByEditor());
        EXPECT_EQ(clientOf(older).cx, 200);
        EXPECT_FALSE(older.sizedByEditor());
        // Sizes no window could take, and requests from a thread without a host window.
        for (SIZE bad : {SIZE{0, 100}, SIZE{100, -1}, SIZE{4097, 100}, SIZE{100, 5000}})
            EXPECT_FALSE(resizeEditorWindow(bad.cx, bad.cy)) << bad.cx << "x" << bad.cy;
        bool answered = true;
        std::thread([&] { answered = resizeEditorWindow(300, 200); }).join();
        EXPECT_FALSE(answered);
        EXPECT_EQ(clientOf(newer).cx, 506);
    }
    // Once the newer window is gone the older one takes the requests again.
    EXPECT_TRUE(resizeEditorWindow(320, 240));
    EXPECT_EQ(clientOf(older).cx, 320);
    EXPECT_EQ(clientOf(older).cy, 240);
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
