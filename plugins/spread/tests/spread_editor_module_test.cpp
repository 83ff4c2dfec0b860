// The editor of the built Lumbrel.dll as a host sees it: the module loaded with
// LoadLibrary, the effect made through `main`, its editor opened in a real window with
// the editor opcodes, clicked with real input, and read back from the screen; then the
// same through plughost's editor command and its screenshot.
#include <gtest/gtest.h>
#include <ole2.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "descriptor.h"
#include "editor_pixels.h"
#include "png_file.h"

namespace {

constexpr int32_t editorWidth = 292;
constexpr int32_t editorHeight = 100;
constexpr int32_t hostLeft = 120;
constexpr int32_t hostTop = 120;

struct Request {
    int32_t opcode;
    int32_t index;
    float value;
};
std::vector<Request> requests;

intptr_t recordingHost(PluginDescriptor*, int32_t opcode, int32_t index, intptr_t, void*,
                       float opt) {
    if (opcode == hostAutomate || opcode == hostBeginGesture || opcode == hostEndGesture)
        requests.push_back({opcode, index, opt});
    return opcode == hostVersion ? 2400 : 0;
}

typedef PluginDescriptor* (*MainEntry)(HostService);

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
}

HWND hostWindow() {
    static HWND window = nullptr;
    if (!window) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = hostProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "LumbrelTestHost";
        RegisterClassA(&windowClass);
        window = CreateWindowExA(0, "LumbrelTestHost", "host", WS_POPUP | WS_VISIBLE, hostLeft,
                                 hostTop, editorWidth, editorHeight, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    }
    return window;
}

void pump(int32_t ms) {
    DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Wine may report a fresh press late through GetAsyncKeyState; hand it on once
            // the state shows it, as Windows would.
            if (message.message == WM_LBUTTONDOWN)
                for (int waited = 0; waited < 300 && !(GetAsyncKeyState(VK_LBUTTON) & 0x8000);
                     waited += 5)
                    Sleep(5);
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(2);
    } while (static_cast<int32_t>(end - GetTickCount()) > 0);
}

void sendMouse(DWORD flags, int32_t x = 0, int32_t y = 0) {
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        int32_t w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
        input.mi.dx = static_cast<LONG>((x * 65536LL + 32768) / w);
        input.mi.dy = static_cast<LONG>((y * 65536LL + 32768) / h);
    }
    SendInput(1, &input, sizeof input);
}

// A real click at an editor point, sent from a second thread while this one pumps.
void click(int32_t x, int32_t y) {
    volatile bool done = false;
    std::thread input([&] {
        sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, hostLeft + x, hostTop + y);
        Sleep(40);
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        Sleep(130);
        sendMouse(MOUSEEVENTF_LEFTUP);
        Sleep(40);
        done = true;
    });
    while (!done) pump(5);
    input.join();
    pump(60);
}

class LumbrelEditor : public ::testing::Test {
   protected:
    void SetUp() override {
        requests.clear();
        module = LoadLibraryA(distFile("Lumbrel.dll").c_str());
        ASSERT_NE(module, nullptr);
        auto entry =
            reinterpret_cast<MainEntry>(reinterpret_cast<void*>(GetProcAddress(module, "main")));
        ASSERT_NE(entry, nullptr);
        plugin = entry(recordingHost);
        ASSERT_NE(plugin, nullptr);
        face = loadPicture(module, 1001);
        leftIcon = loadPicture(module, 1007);
        rightIcon = loadPicture(module, 1008);
        ASSERT_EQ(face.width, editorWidth);
        window = hostWindow();
        SetForegroundWindow(window);
    }
    void TearDown() override {
        if (plugin) dispatch(opClose);
        if (module) FreeLibrary(module);
    }
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr) {
        return plugin->dispatchEntry(plugin, opcode, index, value, ptr, 0.0f);
    }
    void settle() {
        pump(40);
        for (int i = 0; i < 3; ++i) {
            dispatch(opEditorIdle);
            pump(15);
        }
    }
    // The editor's frame is the host window's only child.
    Picture shot() { return grabWindow(GetWindow(window, GW_CHILD), editorWidth, editorHeight); }

    HMODULE module = nullptr;
    PluginDescriptor* plugin = nullptr;
    HWND window = nullptr;
    Picture face, leftIcon, rightIcon;
};

TEST_F(LumbrelEditor, OpensThroughTheOpcodesAndFollowsTheHost) {
    EXPECT_TRUE(plugin->flags & flagHasEditor);
    EditorRect* rect = nullptr;
    ASSERT_EQ(dispatch(opEditorRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, editorWidth);
    EXPECT_EQ(rect->bottom - rect->top, editorHeight);
    ASSERT_EQ(dispatch(opEditorOpen, 0, 0, window), 1);
    settle();
    Picture screen = shot();
    std::string why;
    EXPECT_EQ(mismatches(screen, leftIcon, 14 + 61, 27, false, nullptr, &why), 0) << why;
    EXPECT_EQ(mismatches(screen, rightIcon, 14 + 185, 27, false, nullptr, &why), 0) << why;
    EXPECT_EQ(differences(screen, face, 0, 0, editorWidth, 26), 0);

    plugin->setParamEntry(plugin, 1, 1.0f);
    settle();
    screen = shot();
    EXPECT_EQ(mismatches(screen, rightIcon, 14 + 61, 27, false, nullptr, &why), 0) << why;
    EXPECT_EQ(mismatches(screen, leftIcon, 14 + 185, 27, false, nullptr, &why), 0) << why;
    EXPECT_TRUE(requests.empty());
    dispatch(opEditorClose);
}

TEST_F(LumbrelEditor, ClicksReachTheHostAsAutomationInOrder) {
    ASSERT_EQ(dispatch(opEditorOpen, 0, 0, window), 1);
    settle();
    click(110, 85);  // Center on
    Sleep(300);      // not a double click
    click(100, 64);  // a free click on the slider: one gesture
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].opcode, hostAutomate);
    EXPECT_EQ(requests[0].index, 2);
    EXPECT_FLOAT_EQ(requests[0].value, 1.0f);
    EXPECT_EQ(requests[1].opcode, hostBeginGesture);
    EXPECT_EQ(requests[1].index, 0);
    EXPECT_EQ(requests[2].opcode, hostAutomate);
    EXPECT_EQ(requests[2].index, 0);
    EXPECT_NEAR(requests[2].value, (100 - 25) / 241.0f, 1e-5f);
    EXPECT_EQ(requests[3].opcode, hostEndGesture);
    EXPECT_EQ(requests[3].index, 0);
    EXPECT_FLOAT_EQ(plugin->getParamEntry(plugin, 2), 1.0f);
    EXPECT_NEAR(plugin->getParamEntry(plugin, 0), (100 - 25) / 241.0f, 1e-5f);
    dispatch(opEditorClose);
}

TEST_F(LumbrelEditor, OpensAndClosesRepeatedlyAndClosesWithTheEffect) {
    for (int round = 0; round < 4; ++round) {
        ASSERT_EQ(dispatch(opEditorOpen, 0, 0, window), 1);
        settle();
        EXPECT_NE(GetWindow(window, GW_CHILD), nullptr);
        dispatch(opEditorClose);
        EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr);
    }
    // Left open: closing the effect takes the editor window with it.
    ASSERT_EQ(dispatch(opEditorOpen, 0, 0, window), 1);
    settle();
    EXPECT_EQ(dispatch(opClose), 1);
    plugin = nullptr;
    EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr);
}

// plughost editor, as a user runs it: settings first, then a screenshot.
ProcessResult plughost(const std::string& arguments) {
    return runCommandLine("\"" + distFile("plughost.exe") + "\" editor \"" +
                              distFile("Lumbrel.dll") + "\" " + arguments,
                          tempFile("lumbrel_plughost_output.txt"));
}

// The screenshot as the pixel picture the comparisons take.
bool readScreenshot(const std::string& path, Picture& picture) {
    PngImage png;
    if (!readPng(path, png)) return false;
    picture.width = static_cast<int32_t>(png.width);
    picture.height = static_cast<int32_t>(png.height);
    for (UINT y = 0; y < png.height; ++y)
        for (UINT x = 0; x < png.width; ++x) picture.pixels.push_back(png.at(x, y));
    return true;
}

TEST_F(LumbrelEditor, PlughostScreenshotShowsTheSettingsItWasGiven) {
    CoInitialize(nullptr);
    std::string shotPath = tempFile("lumbrel_editor.png");
    DeleteFileA(shotPath.c_str());
    ProcessResult run = plughost("--param 0=0 --param 1=1 --screenshot \"" + shotPath + "\"");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    Picture png;
    ASSERT_TRUE(readScreenshot(shotPath, png));
    ASSERT_EQ(png.width, editorWidth);
    ASSERT_EQ(png.height, editorHeight);
    EXPECT_EQ(differences(png, face, 0, 0, editorWidth, 26), 0);
    // Width 0, inverted: the L icon drawn last at 123, the centre icon over it.
    RECT centre = {14 + 125, 27 + 3, 14 + 136, 27 + 14};
    std::string why;
    EXPECT_EQ(mismatches(png, leftIcon, 14 + 123, 27, false, nullptr, &why, &centre), 0) << why;
    DeleteFileA(shotPath.c_str());
    CoUninitialize();
}

}  // namespace
