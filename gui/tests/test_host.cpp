/*
 * Implements the recording host and the input helpers the GUI tests share. testHostService appends
 * each request to a list that hostEvents, countHostEvents and hostAutomation read back, and runs
 * idleHook at each idle request; dragThrough sets that hook so each drag step happens inside the
 * control's own tracking loop. runInput starts a second thread that sends real input through
 * SendInput, while the calling thread pumps messages so tracking loops can run. Modifier keys and
 * the tick count are swapped for test readers through the asyncKeyState and tickCount pointers,
 * and must be restored afterwards.
 */
#include "test_host.h"

#include <atomic>
#include <cstring>
#include <thread>

#include "module_state.h"

namespace {
// Every host request in arrival order. Nothing here clears it; tests reset it through
// hostEvents().
std::vector<HostEvent> events;
}

std::function<void()> idleHook;
bool hostSizesWindows = false;

namespace {

// Default handling only; the window serves as a parent for editors.
LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
}

// With MOUSEEVENTF_ABSOLUTE, SendInput wants coordinates normalised to 0..65535 over the primary
// screen. Button events leave dx and dy at 0, so they act wherever the pointer already is.
void sendMouse(DWORD flags, int32_t x = 0, int32_t y = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        // Example: x = 100 on a 1920-pixel-wide screen gives (6553600 + 32768) / 1920 = 3430,
        // which maps back to 3430 * 1920 / 65536 ≈ 100.5, inside pixel 100.
        int32_t w = GetSystemMetrics(SM_CXSCREEN);
        int32_t h = GetSystemMetrics(SM_CYSCREEN);
        // Centre of the pixel in the 0..65535 space, so rounding lands on the pixel.
        input.mi.dx = static_cast<LONG>((x * 65536LL + 32768) / w);
        input.mi.dy = static_cast<LONG>((y * 65536LL + 32768) / h);
    }
    SendInput(1, &input, sizeof input);
}
}  // namespace

std::vector<HostEvent>& hostEvents() { return events; }

// Adds each comparison's bool, so n counts matching requests.
int32_t countHostEvents(int32_t opcode) {
    int32_t n = 0;
    for (const HostEvent& e : events) n += e.opcode == opcode;
    return n;
}

std::vector<HostEvent> hostAutomation() {
    std::vector<HostEvent> out;
    for (const HostEvent& e : events)
        if (e.opcode == hostAutomate || e.opcode == hostBeginGesture || e.opcode == hostEndGesture)
            out.push_back(e);
    return out;
}

// The request is recorded before it is answered, so every request counts. hostSupports answers 1
// only for "sizeWindow" while hostSizesWindows is set; a null ptr answers 0. hostVersion answers
// 2300, everything else 0.
intptr_t testHostService(PluginDescriptor*, int32_t opcode, int32_t index, intptr_t amount,
                         void* ptr, float opt) {
    events.push_back({opcode, index, opt, amount});
    // idleHook runs synchronously on whichever thread made the idle request.
    if (opcode == hostIdle && idleHook) idleHook();
    if (opcode == hostSupports)
        return hostSizesWindows && ptr && strcmp(static_cast<const char*>(ptr), "sizeWindow") == 0;
    return opcode == hostVersion ? 2300 : 0;
}

// The window is created once, at the first construction's size; later constructions reuse it and
// only resize, raise and show it. The short pump lets the show and activation messages be handled
// before the constructor returns.
HostWindow::HostWindow(int32_t width, int32_t height) {
    static HWND shared = nullptr;
    if (!shared) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = hostProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "GuiTestHost";
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RegisterClassA(&windowClass);
        shared =
            CreateWindowExA(0, "GuiTestHost", "host", WS_POPUP | WS_VISIBLE, hostLeft, hostTop,
                            width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    handle = shared;
    SetWindowPos(handle, HWND_TOP, hostLeft, hostTop, width, height, SWP_SHOWWINDOW);
    SetForegroundWindow(handle);
    pumpMessages(20);
}

// The end time uses wrapping DWORD arithmetic and the loop tests the signed difference, so it
// still ends when GetTickCount wraps: end 0x10 with now 0xFFFFFFF0 gives 0x20, still 32 ms to go.
// The do-while makes at least one pass even for ms <= 0.
void pumpMessages(int32_t ms) {
    DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Wine may answer GetAsyncKeyState from a per-thread cache for up to 50 ms
            // after it last saw a button up; Windows reports a press as it arrives. The
            // press is handed on once the state shows it, as it would on Windows.
            int button = message.message == WM_LBUTTONDOWN   ? VK_LBUTTON
                         : message.message == WM_RBUTTONDOWN ? VK_RBUTTON
                         : message.message == WM_MBUTTONDOWN ? VK_MBUTTON
                                                             : 0;
            // Waits at most 300 ms in 5 ms steps for the button to read as down, then dispatches
            // anyway. Other messages have button 0 and skip the wait.
            for (int waited = 0; button && waited < 300 && !(GetAsyncKeyState(button) & 0x8000);
                 waited += 5) {
                Sleep(5);
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // Keeps the outer loop from spinning while the queue is empty.
        Sleep(2);
    } while (static_cast<int32_t>(end - GetTickCount()) > 0);
}

// Takes at least 40 + 3 × 15 = 85 ms.
void settleEditor(PluginDescriptor* plugin) {
    pumpMessages(40);
    for (int i = 0; i < 3; ++i) {
        plugin->dispatchEntry(plugin, opEditorIdle, 0, 0, nullptr, 0.0f);
        pumpMessages(15);
    }
}

// done is atomic because the input thread writes it while this thread reads it. The lambda
// captures by reference, so join must come before done and script leave scope.
void runInput(const std::function<void()>& script, int32_t settle) {
    std::atomic<bool> done(false);
    std::thread input([&] {
        script();
        done = true;
    });
    while (!done) pumpMessages(5);
    input.join();
    pumpMessages(settle);
}

void mouseMove(int32_t x, int32_t y) { sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x, y); }

// No coordinates, so the press or release happens at the pointer's current position.
void mouseButton(bool down, bool right) {
    DWORD flag = right ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                       : (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    sendMouse(flag);
}

// Map type 0 converts the virtual key to its scan code, so both fields describe the same key.
void keyPress(WORD vk, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

void typeKey(WORD vk) {
    keyPress(vk, true);
    pause(15);
    keyPress(vk, false);
    pause(15);
}

// Does not pump messages; on the user-interface thread it blocks the message loop.
void pause(int32_t ms) { Sleep(static_cast<DWORD>(ms)); }

// The button stays down for 55 + 70 = 125 ms, longer than the cache window that pumpMessages waits
// out.
void clickAt(int32_t x, int32_t y) {
    mouseMove(x, y);
    pause(40);
    mouseButton(true);
    pause(wineKeyCacheMs + 70);  // still down when the press is handed on
    mouseButton(false);
    pause(40);
}

// Client points become screen points: (10, 20) is clicked at (110, 120).
void click(int32_t x, int32_t y) {
    runInput([&] { clickAt(sx(x), sy(y)); });
}

namespace {
std::vector<WORD> modifiers;

// Reports Shift, Control and Alt as down (high bit set) only when listed in modifiers; every other
// key, including the mouse buttons and left/right-specific codes such as VK_LSHIFT, reads the real
// state.
SHORT WINAPI testKeyState(int key) {
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) {
        for (WORD held : modifiers)
            if (held == key) return static_cast<SHORT>(0x8000);
        return 0;
    }
    return GetAsyncKeyState(key);
}
}  // namespace

// Replaces the whole set; an empty vector releases all.
void holdModifiers(const std::vector<WORD>& keys) { modifiers = keys; }
// Clears first so keys held by an earlier test do not carry over.
void installModifierReader() {
    modifiers.clear();
    asyncKeyState = testKeyState;
}
void removeModifierReader() {
    modifiers.clear();
    asyncKeyState = GetAsyncKeyState;
}

namespace {
DWORD heldTicks = 0;
DWORD WINAPI readHeldTicks() { return heldTicks; }
}  // namespace

// The value is set before the pointer is swapped, so the first read already sees it; calling again
// moves the frozen clock. holdTicks(0xFFFFFFF0) puts it 16 ms before the wrap.
void holdTicks(DWORD now) {
    heldTicks = now;
    tickCount = readHeldTicks;
}
void releaseTicks() { tickCount = GetTickCount; }

// A window DC, so x and y are client coordinates.
COLORREF pixelAt(HWND window, int32_t x, int32_t y) {
    HDC dc = GetDC(window);
    COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return colour;
}

// Sends no coordinates, so the event lands at the pointer's current position.
void pressButton(MouseButton button, bool down) {
    switch (button) {
        case MouseButton::left: sendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP); break;
        case MouseButton::right:
            sendMouse(down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
            break;
        case MouseButton::middle:
            sendMouse(down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP);
            break;
    }
}

namespace {
// A loaded machine can hand a move on late; a step the tracking loop never sees would
// merge two steps of the path, so each waits (a while at most) for the pointer to be there.
void waitForPointerAt(int32_t x, int32_t y) {
    // Gives up silently after about 200 × 5 = 1000 ms.
    for (int i = 0; i < 200; ++i) {
        POINT p;
        if (GetCursorPos(&p) && p.x == x && p.y == y) return;
        pause(5);
    }
}
}  // namespace

// path must not be empty: path[0] is the press point. next starts at 1 because the script places
// step 0. With three steps the idle requests after the press go: move to step 1, skip, move to
// step 2, skip, release.
void dragThrough(const std::vector<DragStep>& path, MouseButton button,
                 const std::function<void()>& atIdle) {
    size_t next = 1;
    // Atomic because the hook sets it on the user-interface thread and the script reads it on the
    // input thread.
    std::atomic<bool> released(false);
    // A step acts at every other idle request, so a whole pass of the tracking loop reads
    // each place before the next one (or the release) replaces it, however slowly the
    // machine runs the loop.
    bool acting = false;
    // Runs inside the tracking loop on the user-interface thread, and blocks it until the pointer
    // arrives, so the loop's next read sees the new place.
    idleHook = [&] {
        if (atIdle) atIdle();
        acting = !acting;
        if (!acting) return;
        if (next < path.size()) {
            const DragStep& step = path[next++];
            holdModifiers(step.keys);
            mouseMove(hostLeft + step.x, hostTop + step.y);
            waitForPointerAt(hostLeft + step.x, hostTop + step.y);
            pause(10);
        } else if (!released) {
            pressButton(button, false);
            released = true;
        }
    };
    runInput([&] {
        mouseMove(hostLeft + path[0].x, hostTop + path[0].y);
        // The first step's modifiers are in place before the press.
        holdModifiers(path[0].keys);
        pause(40);
        pressButton(button, true);
        // Waits at most 800 × 5 ms = 4 s for the hook to release, then releases itself.
        for (int i = 0; i < 800 && !released; ++i) pause(5);
        if (!released) pressButton(button, false);
        pause(20);
    });
    // Resets modifiers and clears the hook, so later idle requests do nothing.
    holdModifiers({});
    idleHook = nullptr;
}
