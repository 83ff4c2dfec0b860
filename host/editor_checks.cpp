// The editor, where there is one: its rectangle before open, opened and closed 50 times in
// a window of the validator's own, the cost of an idle request, window and handle leaks.
#include <windows.h>

#include "host_window.h"
#include "validation.h"

namespace {

// What an editor told the host meanwhile: automation of real parameters with values in
// 0..1, and every gesture it began also ended.
void checkEditorRequests(PluginInstance& plugin) {
    const PluginDescriptor* d = plugin.descriptor();
    std::vector<int> open(static_cast<size_t>(d->paramCount), 0);
    for (const HostRequest& request : requestsFrom(d)) {
        bool known = request.index >= 0 && request.index < d->paramCount;
        if (request.opcode == hostAutomate || request.opcode == hostBeginGesture ||
            request.opcode == hostEndGesture) {
            if (!known)
                fail(format(
                    "the editor sent host opcode %ld for parameter %ld, which does not exist",
                    static_cast<long>(request.opcode), static_cast<long>(request.index)));
        }
        if (request.opcode == hostAutomate && !(request.opt >= 0.0f && request.opt <= 1.0f))
            fail(format("the editor automated parameter %ld to %g, outside 0..1",
                        static_cast<long>(request.index), request.opt));
        if (request.opcode == hostBeginGesture) ++open[request.index];
        if (request.opcode == hostEndGesture && --open[request.index] < 0)
            fail(format("the editor ended a gesture on parameter %ld it never began",
                        static_cast<long>(request.index)));
    }
    for (size_t index = 0; index < open.size(); ++index)
        if (open[index] > 0)
            fail(format("the editor began a gesture on parameter %u and never ended it",
                        static_cast<unsigned>(index)));
}

}  // namespace

void checkEditor(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    if (!hasEditor(*plugin)) {
        // Without an editor the editor opcodes answer 0 and touch nothing.
        int marker = 0;
        void* rect = &marker;
        if (plugin->dispatch(opEditorRect, 0, 0, &rect) != 0 || rect != &marker)
            fail("opEditorRect without an editor answered or stored a rectangle");
        if (plugin->dispatch(opEditorOpen, 0, 0, nullptr) != 0)
            fail("opEditorOpen without an editor answered non-zero");
        if (plugin->dispatch(opEditorIdle) != 0 || plugin->dispatch(opEditorClose) != 0)
            fail("opEditorIdle or opEditorClose without an editor answered non-zero");
        return;
    }
    // Windows are made only for plug-ins with an editor: a window station without a
    // display is best left untouched.
    HostWindow parent;
    EditorRect* rect = nullptr;
    plugin->dispatch(opEditorRect, 0, 0, &rect);
    if (!rect) fail("opEditorRect before open gave no rectangle");
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        fail(format("the editor rectangle before open is %dx%d", width, height));
    if (!parent.get())
        skip("no window can be made here (no display), so the editor was not opened");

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
        if (childWindows(parent.get()) == 0)
            fail(format("opening the editor (time %d) made no window", round + 1));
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
        if (childWindows(parent.get()) != 0)
            fail(format("closing the editor (time %d) left a window behind", round + 1));
    }
    GetProcessHandleCount(GetCurrentProcess(), &handlesAfter);
    gdiAfter = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    userAfter = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (handlesAfter > handlesBefore + 20)
        fail(format("kernel handles grew from %lu to %lu over 49 open/close cycles", handlesBefore,
                    handlesAfter));
    if (gdiAfter > gdiBefore + 20 || userAfter > userBefore + 20)
        fail(format("GDI/USER objects grew from %lu/%lu to %lu/%lu over 49 open/close cycles",
                    gdiBefore, userBefore, gdiAfter, userAfter));
    if (gdiBefore == 0 && gdiAfter == 0)
        context.detail = "GDI object counts cannot be read here; window and handle counts only";
    double perIdle = idleMs / idles;
    if (perIdle > 1.0) fail(format("an idle request with nothing changed costs %.2f ms", perIdle));
    checkEditorRequests(*plugin);
}
