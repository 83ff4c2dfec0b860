// plughost editor PLUGIN.dll: opens the plug-in's editor in a top-level window of our
// own, sends the editor idle request about 30 times a second, performs scripted input
// with real input events, prints the automation and gesture requests it receives and
// saves a PNG screenshot of the editor. --program, --param and --param-text are set
// before the editor opens. Without a screenshot or input it stays open for interactive
// use until the window is closed.
//
// plughost is aware of each window's DPI (its manifest says so), so an editor sees the
// real DPI of the window it opens in and draws at that scale. The window starts at the
// size the editor reports before it opens; an editor that lays itself out again for the
// window's DPI asks for its new size, and one that only changes its rectangle at open is
// followed too. Scripted positions are in the editor's logical pixels.
#include <ole2.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "display_scale.h"
#include "editor_screenshot.h"
#include "editor_script.h"
#include "host_service.h"
#include "host_window.h"
#include "plugin_session.h"

namespace {

constexpr UINT idleIntervalMs = 33;  // about 30 idle requests a second

struct EditorOptions {
    std::string path;
    bool size = false;        // print the editor's size
    std::string screenshot;   // the PNG file to save, or empty
    int afterMs = 300;        // how long the editor runs between the input and the screenshot
    bool automation = false;  // print the automation and gesture requests
    EditorScript script;
    PluginSettings settings;  // --program, --param, --param-text, set before the open

    bool interactive() const { return script.empty() && screenshot.empty() && !size; }
};

EditorOptions readOptions(int argc, char** argv) {
    CommandLine line(argc, argv);
    EditorOptions o;
    while (!line.done()) {
        if (!line.nextIsOption()) {
            if (!o.path.empty())
                throw UsageError("editor takes one plug-in, not also '" + line.take() + "'");
            o.path = line.take();
            continue;
        }
        std::string option = line.take();
        if (o.settings.take(option, line) || o.script.take(option, line)) continue;
        if (option == "--size")
            o.size = true;
        else if (option == "--screenshot")
            o.screenshot = line.value(option);
        else if (option == "--after")
            o.afterMs = parseInt(option, line.value(option), 0, 600000);
        else if (option == "--automation")
            o.automation = true;
        else
            unknownOption("editor", option);
    }
    if (o.path.empty()) throw UsageError("editor needs a plug-in: plughost editor PLUGIN.dll");
    return o;
}

// Prints the requests that arrived since the last call when asked; drops them otherwise.
void printRequests(bool automation) {
    for (const HostRequest& r : takeHostRequests()) {
        if (!automation) continue;
        if (r.opcode == hostAutomate) {
            std::printf("automate %ld %.6f\n", static_cast<long>(r.index), r.opt);
        } else if (r.opcode == hostBeginGesture) {
            std::printf("begin-gesture %ld\n", static_cast<long>(r.index));
        } else if (r.opcode == hostEndGesture) {
            std::printf("end-gesture %ld\n", static_cast<long>(r.index));
        }
    }
    std::fflush(stdout);
}

void pumpFor(int ms, bool automation) {
    DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        pumpMessages();
        printRequests(automation);
        Sleep(2);
    } while (static_cast<int>(end - GetTickCount()) > 0);
}

void runUntilClosed(const HostWindow& window, bool automation) {
    while (!window.closeRequested()) {
        MSG message;
        if (GetMessageA(&message, nullptr, 0, 0) <= 0) break;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        printRequests(automation);
    }
}

struct EditorSize {
    int width, height;
};

EditorSize editorSize(PluginInstance& plugin) {
    EditorRect* rect = nullptr;
    if (plugin.dispatch(opEditorRect, 0, 0, &rect) == 0 || !rect)
        throw CommandError("the plug-in reports no editor rectangle");
    EditorSize size = {rect->right - rect->left, rect->bottom - rect->top};
    if (size.width <= 0 || size.height <= 0 || size.width > 4096 || size.height > 4096)
        throw CommandError("the editor rectangle " + std::to_string(size.width) + "x" +
                           std::to_string(size.height) + " is not usable");
    return size;
}

// The editor open in a host window and idled; closed by `close` or, when an error cuts the
// command short, on destruction.
class ShownEditor {
   public:
    ShownEditor(PluginInstance& plugin, HostWindow& window) : plugin_(plugin), window_(window) {
        plugin.dispatch(opEditorOpen, 0, 0, window.get());
        window.startTimer(idleIntervalMs, [&plugin] { plugin.dispatch(opEditorIdle); });
    }
    ~ShownEditor() { close(); }
    ShownEditor(const ShownEditor&) = delete;
    ShownEditor& operator=(const ShownEditor&) = delete;

    void close() {
        if (closed_) return;
        closed_ = true;
        window_.stopTimer();
        plugin_.dispatch(opEditorClose);
    }

   private:
    PluginInstance& plugin_;
    HostWindow& window_;
    bool closed_ = false;
};

// An editor that changed its rectangle at open without asking for a size gets the window
// of its new size.
void followEditorRect(PluginInstance& plugin, HostWindow& window) {
    if (window.sizedByEditor()) return;
    EditorSize opened = editorSize(plugin);
    SIZE shown = window.requestedSize();
    if (opened.width != shown.cx || opened.height != shown.cy)
        window.setClientSize(opened.width, opened.height);
}

// The editor's size in the window's pixels (physical) and at scale 1 (logical).
void printSize(const HostWindow& window) {
    SIZE physical = window.requestedSize();
    unsigned dpi = windowDpi(window.get());
    std::printf("editor size %ldx%ld logical %dx%d physical %ldx%ld scale %.2f dpi %u\n",
                physical.cx, physical.cy, logicalPixels(physical.cx, dpi),
                logicalPixels(physical.cy, dpi), physical.cx, physical.cy,
                static_cast<double>(dpi) / defaultDpi, dpi);
    std::fflush(stdout);
}

void playAndCapture(const EditorOptions& o, HostWindow& window, PluginInstance& plugin) {
    pumpFor(300, o.automation);  // first paint and a few idle requests
    if (o.size) printSize(window);
    SIZE physical = window.requestedSize();
    if (!o.script.empty())
        playEditorScript(o.script, window, plugin, windowDpi(window.get()), physical.cx,
                         physical.cy, [&] { printRequests(o.automation); });
    pumpFor(o.afterMs, o.automation);
    if (o.screenshot.empty()) return;
    // The whole client area: the editor at its physical size, and the window's own
    // background beside it where the system keeps the window wider than the editor.
    SIZE client = window.clientSize();
    std::string error;
    if (!saveEditorScreenshot(o.screenshot, window.get(), client.cx, client.cy, error))
        throw CommandError(error);
    std::printf("screenshot %s\n", o.screenshot.c_str());
}

void showEditor(const EditorOptions& o, PluginInstance& plugin, EditorSize size) {
    HostWindow window(o.path.c_str(), size.width, size.height);
    if (!window.get()) throw CommandError("could not create the editor window");
    ShownEditor editor(plugin, window);
    followEditorRect(plugin, window);
    window.show();
    if (o.interactive())
        runUntilClosed(window, o.automation);
    else
        playAndCapture(o, window, plugin);
    editor.close();
    printRequests(o.automation);  // those sent while closing, before the window goes
}

}  // namespace

int runEditorCommand(int argc, char** argv) {
    EditorOptions options = readOptions(argc, argv);
    auto session = openPluginSession(options.path);
    PluginInstance& plugin = *session->instance;
    if (!(plugin.descriptor()->flags & flagHasEditor))
        throw CommandError("the plug-in has no editor");
    OleInitialize(nullptr);  // editors take dropped files through OLE
    plugin.dispatch(opOpen);
    plugin.dispatch(opSuspendResume, 0, 1);
    // Set as a host would before showing the editor, so it opens on them.
    options.settings.apply(plugin);
    showEditor(options, plugin, editorSize(plugin));
    plugin.close();
    OleUninitialize();
    return 0;
}
