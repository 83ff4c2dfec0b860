// The editor, where there is one: its rectangle before open, opened and closed 50 times
// in a window of the validator's own, idle cost, window and handle leaks; and the threads a
// host runs around it: parameters set from one thread while another processes.
#include <windows.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "validation.h"

namespace {

LRESULT CALLBACK parentProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
}

// The host's window an editor opens in. Null where windows cannot be made (no display).
class ParentWindow {
public:
    ParentWindow() {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = parentProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "PlughostValidatorParent";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, "PlughostValidatorParent", "plughost validate", WS_OVERLAPPEDWINDOW, 0, 0, 1200,
                                  900, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~ParentWindow() {
        if (window_) DestroyWindow(window_);
    }
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

void pumpMessages() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

BOOL CALLBACK countChild(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int childWindows(HWND parent) {
    int count = 0;
    EnumChildWindows(parent, countChild, reinterpret_cast<LPARAM>(&count));
    return count;
}

bool hasEditor(PluginInstance& plugin) { return (plugin.descriptor()->flags & flagHasEditor) != 0; }

double nowMs() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace

void checkEditor(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    ParentWindow parent;
    if (!hasEditor(*plugin)) {
        // Without an editor the editor opcodes answer 0 and touch nothing.
        int marker = 0;
        void* rect = &marker;
        if (plugin->dispatch(opEditorRect, 0, 0, &rect) != 0 || rect != &marker)
            fail("opEditorRect without an editor answered or stored a rectangle");
        if (plugin->dispatch(opEditorOpen, 0, 0, parent.get()) != 0) fail("opEditorOpen without an editor answered non-zero");
        if (plugin->dispatch(opEditorIdle) != 0 || plugin->dispatch(opEditorClose) != 0)
            fail("opEditorIdle or opEditorClose without an editor answered non-zero");
        if (parent.get() && childWindows(parent.get()) != 0) fail("a plug-in without an editor made a window");
        return;
    }
    EditorRect* rect = nullptr;
    plugin->dispatch(opEditorRect, 0, 0, &rect);
    if (!rect) fail("opEditorRect before open gave no rectangle");
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        fail(format("the editor rectangle before open is %dx%d", width, height));
    if (!parent.get()) skip("no window can be made here (no display), so the editor was not opened");

    DWORD handlesBefore = 0, handlesAfter = 0;
    DWORD gdiBefore = 0, gdiAfter = 0, userBefore = 0, userAfter = 0;
    double idleMs = 0.0;
    int idles = 0;
    for (int round = 0; round < 50; ++round) {
        if (round == 1) {  // after one full cycle, so first-use caches are not counted
            GetProcessHandleCount(GetCurrentProcess(), &handlesBefore);
            gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
            userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
        }
        plugin->dispatch(opEditorOpen, 0, 0, parent.get());
        if (childWindows(parent.get()) == 0) fail(format("opening the editor (time %d) made no window", round + 1));
        for (int i = 0; i < 5; ++i) {
            pumpMessages();
            plugin->dispatch(opEditorIdle);
        }
        if (round == 0 || round == 49) {
            // With nothing changed, an idle request must cost next to nothing.
            for (int i = 0; i < 10; ++i) {
                pumpMessages();
                plugin->dispatch(opEditorIdle);
            }
            for (int i = 0; i < 100; ++i) {
                double start = nowMs();
                plugin->dispatch(opEditorIdle);
                idleMs += nowMs() - start;
                ++idles;
            }
        }
        plugin->dispatch(opEditorClose);
        pumpMessages();
        if (childWindows(parent.get()) != 0) fail(format("closing the editor (time %d) left a window behind", round + 1));
    }
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (handlesAfter > handlesBefore + 20)
        fail(format("kernel handles grew from %lu to %lu over 49 open/close cycles", handlesBefore, handlesAfter));
    if (gdiAfter > gdiBefore + 20 || userAfter > userBefore + 20)
        fail(format("GDI/USER objects grew from %lu/%lu to %lu/%lu over 49 open/close cycles", gdiBefore, userBefore,
                    gdiAfter, userAfter));
    if (gdiBefore == 0 && gdiAfter == 0) context.note("GDI object counts cannot be read here; window and handle counts only");
    double perIdle = idleMs / idles;
    if (perIdle > 1.0) fail(format("an idle request with nothing changed costs %.2f ms", perIdle));
}

void checkThreads(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    const PluginDescriptor* d = plugin->descriptor();
    double length = std::min(context.seconds, 2.0) + 0.2;
    std::atomic<bool> stop{false};
    std::string audioFailure;
    int blocks = 0, settings = 0;

    CheckContext audioContext = context;
    audioContext.random.seed(context.seed ^ 0xA0D10u);
    std::thread audio([&] {
        try {
            bool replace = usesReplace(*plugin);
            while (!stop.load()) {
                int frames = audioContext.between(1, 2048);
                processChecked(audioContext, *plugin, replace, makeSignal(audioContext, Signal::noise, d->inputCount, frames),
                               frames, format("block %d while parameters change", blocks));
                ++blocks;
            }
        } catch (const std::exception& error) {
            audioFailure = error.what();
        }
    });
    std::mt19937 paramRandom(context.seed ^ 0x9A7A3u);
    std::thread params([&] {
        std::uniform_real_distribution<float> value(-0.2f, 1.2f);
        while (!stop.load() && d->paramCount > 0) {
            int32_t index = static_cast<int32_t>(paramRandom() % static_cast<uint32_t>(d->paramCount));
            plugin->setParam(index, value(paramRandom));
            plugin->getParam(index);
            if (++settings % 64 == 0) Sleep(0);
        }
    });
    // Meanwhile, the interface thread does what a host's interface does: shows the editor
    // and idles it, or reads the displays a generic editor shows.
    ParentWindow parent;
    bool editor = hasEditor(*plugin) && parent.get();
    DWORD start = GetTickCount();
    while ((GetTickCount() - start) / 1000.0 < length && audioFailure.empty()) {
        if (editor) {
            plugin->dispatch(opEditorOpen, 0, 0, parent.get());
            for (int i = 0; i < 10; ++i) {
                pumpMessages();
                plugin->dispatch(opEditorIdle);
                Sleep(5);
            }
            plugin->dispatch(opEditorClose);
            pumpMessages();
        } else {
            for (int32_t index = 0; index < d->paramCount; ++index)
                guardedText(*plugin, opParamText, index, 0, paramTextBuffer, "a display read during processing");
            Sleep(5);
        }
    }
    stop.store(true);
    audio.join();
    params.join();
    if (!audioFailure.empty()) fail(audioFailure);
    // Block times are not held against the budget here: the other threads load the machine on purpose.
    if (blocks == 0) fail("no block was processed");
    context.detail = format("%d blocks processed while %d parameter changes came from another thread%s", blocks,
                            settings, editor ? " and the editor opened and closed" : "");
}
