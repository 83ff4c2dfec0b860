// What the GUI tests share: a recording host, a real top-level parent window at a known
// screen position, message pumping and real input sent from a second thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "descriptor.h"
#include "module_state.h"
#include "win32/win32_state.h"

// Every request the plug-in side sent to the host.
struct HostEvent {
    int32_t opcode;
    int32_t index;
    float value;
    intptr_t amount = 0;  // the request's integer argument
};
std::vector<HostEvent>& hostEvents();

// The toolkit's handle counts in a failure message.
inline void PrintTo(const HandleCounts& c, std::ostream* out) {
    *out << c.gdiObjects << " GDI objects, " << c.deviceContexts << " device contexts, "
         << c.windows << " windows";
}
int32_t countHostEvents(int32_t opcode);
// The requests a control's value changes make (automate, begin and end gesture), in order.
std::vector<HostEvent> hostAutomation();
// Runs on the user-interface thread at each host idle request, inside tracking loops.
extern std::function<void()> idleHook;
// Whether the host answers yes when asked if it can size the editor's window ("sizeWindow");
// no unless a test sets it.
extern bool hostSizesWindows;
intptr_t testHostService(PluginDescriptor*, int32_t opcode, int32_t index, intptr_t value,
                         void* ptr, float opt);

// The parent window's client area starts at this screen position.
constexpr int32_t hostLeft = 100;
constexpr int32_t hostTop = 100;
// The screen position of a point in the parent window's client area.
inline int32_t sx(int32_t x) { return hostLeft + x; }
inline int32_t sy(int32_t y) { return hostTop + y; }

// One parent window for the whole test executable: without a window manager, Wine
// waits about two seconds whenever a top-level window goes away.
class HostWindow {
   public:
    HostWindow(int32_t width, int32_t height);  // shows the shared window at this size
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    HWND handle;
};

// How long Wine may answer GetAsyncKeyState from its cache after seeing a key up.
constexpr DWORD wineKeyCacheMs = 55;

// Runs the message loop for about ms milliseconds.
void pumpMessages(int32_t ms);
// Lets an open editor paint, then makes the host's idle requests that redraw what changed,
// pumping messages between them.
void settleEditor(PluginDescriptor* plugin);
// Runs script on a second thread and pumps messages until it ends (plus settle ms), so
// controls' tracking loops can run on this thread meanwhile.
void runInput(const std::function<void()>& script, int32_t settle = 60);

// Real input through SendInput; positions are screen pixels.
void mouseMove(int32_t x, int32_t y);
void mouseButton(bool down, bool right = false);
void keyPress(WORD vk, bool down);
void typeKey(WORD vk);
// Move, press, release at a screen point, with short pauses.
void clickAt(int32_t x, int32_t y);
// A whole real click at a point of the parent window's client area: clickAt on a second
// thread while this one runs the message loop.
void click(int32_t x, int32_t y);

// Modifier keys as the toolkit sees them. Under Wine an injected pointer move drops
// injected modifier keys at an unpredictable moment, so tests that hold Shift, Control
// or Alt during real mouse input set them here; buttons stay real.
void holdModifiers(const std::vector<WORD>& keys);
void installModifierReader();
void removeModifierReader();
void pause(int32_t ms);

// The toolkit's tick count held at a chosen value, e.g. just before it wraps to 0, until
// released back to the real clock.
void holdTicks(DWORD now);
void releaseTicks();

enum class MouseButton { left, right, middle };
void pressButton(MouseButton button, bool down);

// One point of a drag, in the parent window's client coordinates, with the modifier
// keys held from this point on.
struct DragStep {
    DragStep(int32_t px, int32_t py, std::vector<WORD> held = {})
        : x(px), y(py), keys(std::move(held)) {}
    int32_t x, y;
    std::vector<WORD> keys;
};
// A real drag: the press at the first step, then one step per host idle request inside
// the control's own tracking loop, so each step's modifiers are in place before the loop
// reads them; the release after the last. Runs the message loop meanwhile. atIdle, when
// given, runs first at each of those idle requests, as a host's own idle work would.
void dragThrough(const std::vector<DragStep>& path, MouseButton button = MouseButton::left,
                 const std::function<void()>& atIdle = nullptr);

// Colour of a screen pixel of window at a client point.
COLORREF pixelAt(HWND window, int32_t x, int32_t y);
constexpr COLORREF rgb(int r, int g, int b) { return RGB(r, g, b); }
