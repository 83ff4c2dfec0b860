// plughost editor PLUGIN.dll: opens the plug-in's editor in a top-level window of our
// own, sends the editor idle request about 30 times a second, performs scripted input
// with real input events, prints the automation and gesture requests it receives and
// saves a PNG screenshot of the editor. --program, --param and --param-text are set
// before the editor opens. Without a screenshot or input it stays open for interactive
// use until the window is closed.
#include <windows.h>
#include <ole2.h>
#include <wincodec.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "host_service.h"
#include "plugin_session.h"

namespace {

// Spelled out so plughost needs no imaging import library.
const GUID imagingFactoryClass = {0xcacaf262, 0x9370, 0x4615, {0xa1, 0x3b, 0x9f, 0x55, 0x39, 0xda, 0x4c, 0x0a}};
const GUID imagingFactoryId = {0xec5ec8a9, 0xc395, 0x4314, {0x9c, 0x77, 0x54, 0xd7, 0xa9, 0x35, 0xff, 0x70}};
const GUID pngContainer = {0x1b7cfaf4, 0x713f, 0x473c, {0xbb, 0xcd, 0x61, 0x37, 0x42, 0x5f, 0xae, 0xaf}};
const GUID bgr24Format = {0x6fddc324, 0x4e03, 0x4bfe, {0xb1, 0x85, 0x3d, 0x77, 0x76, 0x8d, 0xc9, 0x0c}};

constexpr UINT idleTimer = 1;
constexpr UINT idleIntervalMs = 33;            // about 30 idle requests a second
constexpr UINT scriptedMessage = WM_APP + 1;   // wParam: action index, run on the UI thread

struct Point2 {
    int x = 0, y = 0;
};

struct Options {
    std::string path;
    bool size = false;
    std::string screenshot;
    int afterMs = 300;
    std::vector<Point2> clicks;
    std::vector<std::pair<Point2, Point2>> drags;
    bool hasWheel = false;
    float wheel = 0;
    int key = -1;
    int modifiers = 0;                 // bits: shift 1, alt 2, ctrl 4 (for --key)
    std::vector<WORD> modifierKeys;    // held during mouse input
    bool automation = false;
    PluginSettings settings;           // --program, --param, --param-text, before the open
};

Point2 parsePoint(const std::string& option, const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) throw UsageError(option + " needs X,Y, not '" + text + "'");
    Point2 p;
    p.x = parseInt(option + " x", text.substr(0, comma), -10000, 10000);
    p.y = parseInt(option + " y", text.substr(comma + 1), -10000, 10000);
    return p;
}

Options parseOptions(int argc, char** argv) {
    CommandLine line(argc, argv);
    Options o;
    while (!line.done()) {
        if (!line.nextIsOption()) {
            if (!o.path.empty()) throw UsageError("editor takes one plug-in, not also '" + line.take() + "'");
            o.path = line.take();
            continue;
        }
        std::string option = line.take();
        if (o.settings.take(option, line)) continue;
        if (option == "--size") {
            o.size = true;
        } else if (option == "--screenshot") {
            o.screenshot = line.value(option);
        } else if (option == "--after") {
            o.afterMs = parseInt(option, line.value(option), 0, 600000);
        } else if (option == "--click") {
            o.clicks.push_back(parsePoint(option, line.value(option)));
        } else if (option == "--drag") {
            std::string text = line.value(option);
            size_t colon = text.find(':');
            if (colon == std::string::npos) throw UsageError("--drag needs X1,Y1:X2,Y2, not '" + text + "'");
            o.drags.push_back({parsePoint(option, text.substr(0, colon)), parsePoint(option, text.substr(colon + 1))});
        } else if (option == "--wheel") {
            o.hasWheel = true;
            o.wheel = static_cast<float>(parseNumber(option, line.value(option), -100, 100));
        } else if (option == "--key") {
            o.key = parseInt(option, line.value(option), 0, 255);
        } else if (option == "--modifiers") {
            std::string text = line.value(option) + ",";
            for (size_t start = 0, comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1) {
                std::string name = text.substr(start, comma - start);
                if (name == "shift") {
                    o.modifiers |= 1;
                    o.modifierKeys.push_back(VK_SHIFT);
                } else if (name == "alt") {
                    o.modifiers |= 2;
                    o.modifierKeys.push_back(VK_MENU);
                } else if (name == "ctrl") {
                    o.modifiers |= 4;
                    o.modifierKeys.push_back(VK_CONTROL);
                } else if (!name.empty()) {
                    throw UsageError("--modifiers takes shift, ctrl and alt, not '" + name + "'");
                }
            }
        } else if (option == "--automation") {
            o.automation = true;
        } else {
            unknownOption("editor", option);
        }
    }
    if (o.path.empty()) throw UsageError("editor needs a plug-in: plughost editor PLUGIN.dll");
    return o;
}

// The host window: its client area is the editor's parent window.
struct EditorHost {
    HWND window = nullptr;
    PluginInstance* plugin = nullptr;
    bool closed = false;
    float wheel = 0;
    int key = 0;
    int modifiers = 0;
};
EditorHost* current = nullptr;

LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_TIMER:
        if (w == idleTimer && current && current->plugin) current->plugin->dispatch(opEditorIdle);
        return 0;
    case scriptedMessage:
        if (!current || !current->plugin) return 0;
        if (w == 0) {
            current->plugin->dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr,
                                      current->wheel);
        } else {
            // The key opcodes carry the virtual key as value and the modifiers as option.
            current->plugin->dispatch(opEditorKeyDown, 0, current->key, nullptr,
                                      static_cast<float>(current->modifiers));
            current->plugin->dispatch(opEditorKeyUp, 0, current->key, nullptr,
                                      static_cast<float>(current->modifiers));
        }
        return 0;
    case WM_CLOSE:
        if (current) current->closed = true;
        return 0;   // the command closes the editor first, then the window
    default:
        return DefWindowProcA(window, message, w, l);
    }
}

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

// One round of the message loop. Wine may answer GetAsyncKeyState from a cache for up to
// 50 ms after it last saw a button up, while Windows reports a press as it arrives; a
// press is handed on once the state shows it, so a control polling the buttons sees it.
void pumpOnce() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        int button = message.message == WM_LBUTTONDOWN   ? VK_LBUTTON
                     : message.message == WM_RBUTTONDOWN ? VK_RBUTTON
                     : message.message == WM_MBUTTONDOWN ? VK_MBUTTON : 0;
        for (int waited = 0; button && waited < 300 && !(GetAsyncKeyState(button) & 0x8000); waited += 5) Sleep(5);
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void pumpFor(int ms, bool automation) {
    DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        pumpOnce();
        printRequests(automation);
        Sleep(2);
    } while (static_cast<int>(end - GetTickCount()) > 0);
}

// Real input events, sent from the script thread.
void sendMouse(DWORD flags, int x = 0, int y = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = static_cast<LONG>((x * 65536LL + 32768) / w);
        input.mi.dy = static_cast<LONG>((y * 65536LL + 32768) / h);
    }
    SendInput(1, &input, sizeof input);
}
void sendKey(WORD vk, bool down) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

bool savePng(const std::string& path, HWND window, int width, int height, std::string& error) {
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;   // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP shot = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (memory && shot) {
        HGDIOBJ old = SelectObject(memory, shot);
        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
        SelectObject(memory, old);
        GdiFlush();
        UINT stride = static_cast<UINT>(((width * 3) + 3) & ~3);
        IWICImagingFactory* factory = nullptr;
        IWICStream* stream = nullptr;
        IWICBitmapEncoder* encoder = nullptr;
        IWICBitmapFrameEncode* frame = nullptr;
        std::wstring wide(path.size() + 1, L'\0');
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
        GUID format = bgr24Format;
        ok = SUCCEEDED(CoCreateInstance(imagingFactoryClass, nullptr, CLSCTX_INPROC_SERVER, imagingFactoryId,
                                        reinterpret_cast<void**>(&factory))) &&
             SUCCEEDED(factory->CreateStream(&stream)) &&
             SUCCEEDED(stream->InitializeFromFilename(wide.c_str(), GENERIC_WRITE)) &&
             SUCCEEDED(factory->CreateEncoder(pngContainer, nullptr, &encoder)) &&
             SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
             SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) && SUCCEEDED(frame->Initialize(nullptr)) &&
             SUCCEEDED(frame->SetSize(static_cast<UINT>(width), static_cast<UINT>(height))) &&
             SUCCEEDED(frame->SetPixelFormat(&format)) && IsEqualGUID(format, bgr24Format) &&
             SUCCEEDED(frame->WritePixels(static_cast<UINT>(height), stride, stride * static_cast<UINT>(height),
                                          static_cast<BYTE*>(bits))) &&
             SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
        if (frame) frame->Release();
        if (encoder) encoder->Release();
        if (stream) stream->Release();
        if (factory) factory->Release();
        if (!ok) error = "could not write the PNG '" + path + "'";
    } else {
        error = "could not capture the editor window";
    }
    if (shot) DeleteObject(shot);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace

int runEditorCommand(int argc, char** argv) {
    Options o = parseOptions(argc, argv);
    bool scripted = !o.clicks.empty() || !o.drags.empty() || o.hasWheel || o.key >= 0;
    bool interactive = !scripted && o.screenshot.empty() && !o.size;

    auto session = openPluginSession(o.path);
    PluginInstance& plugin = *session->instance;
    if (!(plugin.descriptor()->flags & flagHasEditor)) throw CommandError("the plug-in has no editor");
    OleInitialize(nullptr);
    plugin.dispatch(opOpen);
    plugin.dispatch(opSuspendResume, 0, 1);
    // Set as a host would before showing the editor, so it opens on them.
    o.settings.apply(plugin);

    EditorRect* rect = nullptr;
    if (plugin.dispatch(opEditorRect, 0, 0, &rect) == 0 || !rect) throw CommandError("the plug-in reports no editor rectangle");
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096)
        throw CommandError("the editor rectangle " + std::to_string(width) + "x" + std::to_string(height) + " is not usable");
    if (o.size) std::printf("editor size %dx%d\n", width, height);

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = hostWindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.lpszClassName = "PlughostEditorHost";
    RegisterClassA(&windowClass);
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT outer = {0, 0, width, height};
    AdjustWindowRect(&outer, style, FALSE);
    EditorHost host;
    host.wheel = o.wheel;
    host.key = o.key;
    host.modifiers = o.modifiers;
    current = &host;
    host.window = CreateWindowExA(0, "PlughostEditorHost", o.path.c_str(), style, 40, 40, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!host.window) throw CommandError("could not create the editor window");
    plugin.dispatch(opEditorOpen, 0, 0, host.window);
    host.plugin = &plugin;
    ShowWindow(host.window, SW_SHOW);
    SetForegroundWindow(host.window);
    UpdateWindow(host.window);
    SetTimer(host.window, idleTimer, idleIntervalMs, nullptr);

    if (interactive) {
        while (!host.closed) {
            MSG message;
            if (GetMessageA(&message, nullptr, 0, 0) <= 0) break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
            printRequests(o.automation);
        }
    } else {
        pumpFor(300, o.automation);   // first paint and a few idle requests
        if (scripted) {
            POINT origin = {0, 0};
            ClientToScreen(host.window, &origin);
            volatile bool done = false;
            HWND target = host.window;
            std::thread script([&] {
                auto at = [&](Point2 p) { sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, origin.x + p.x, origin.y + p.y); };
                for (WORD key : o.modifierKeys) sendKey(key, true);
                for (const Point2& p : o.clicks) {
                    at(p);
                    Sleep(60);
                    sendMouse(MOUSEEVENTF_LEFTDOWN);
                    Sleep(150);
                    sendMouse(MOUSEEVENTF_LEFTUP);
                    Sleep(150);
                }
                for (const auto& d : o.drags) {
                    at(d.first);
                    Sleep(60);
                    sendMouse(MOUSEEVENTF_LEFTDOWN);
                    Sleep(150);
                    const int steps = 10;
                    for (int i = 1; i <= steps; ++i) {
                        Point2 p;
                        p.x = d.first.x + (d.second.x - d.first.x) * i / steps;
                        p.y = d.first.y + (d.second.y - d.first.y) * i / steps;
                        at(p);
                        Sleep(40);
                    }
                    Sleep(100);
                    sendMouse(MOUSEEVENTF_LEFTUP);
                    Sleep(150);
                }
                for (WORD key : o.modifierKeys) sendKey(key, false);
                // Wheel and keys reach the editor through the plug-in's own opcodes, on
                // the user-interface thread. The wheel goes to the view under the cursor:
                // the last click or drag end, else the editor's centre.
                if (o.hasWheel) {
                    Point2 p;
                    p.x = width / 2;
                    p.y = height / 2;
                    if (!o.drags.empty()) p = o.drags.back().second;
                    else if (!o.clicks.empty()) p = o.clicks.back();
                    at(p);
                    Sleep(60);
                    SendMessageA(target, scriptedMessage, 0, 0);
                }
                if (o.key >= 0) SendMessageA(target, scriptedMessage, 1, 0);
                done = true;
            });
            while (!done) {
                // Messages sent by the script thread arrive through any queue call.
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
                pumpOnce();
                printRequests(o.automation);
            }
            script.join();
        }
        pumpFor(o.afterMs, o.automation);
        if (!o.screenshot.empty()) {
            std::string error;
            if (!savePng(o.screenshot, host.window, width, height, error)) {
                KillTimer(host.window, idleTimer);
                plugin.dispatch(opEditorClose);
                DestroyWindow(host.window);
                throw CommandError(error);
            }
            std::printf("screenshot %s\n", o.screenshot.c_str());
        }
    }
    KillTimer(host.window, idleTimer);
    host.plugin = nullptr;
    plugin.dispatch(opEditorClose);
    printRequests(o.automation);
    DestroyWindow(host.window);
    current = nullptr;
    plugin.close();
    OleUninitialize();
    return 0;
}
