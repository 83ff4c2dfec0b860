// Corvale.dll's editor as a host and a user see it: the module loaded with LoadLibrary,
// its editor opened in a real window through the opcodes, real clicks, the host's
// requests recorded, pixels read from the screen; and plughost's editor command.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "descriptor.h"
#include "test_host.h"

namespace {

constexpr int32_t editorWidth = 253;
constexpr int32_t editorHeight = 328;

typedef PluginDescriptor* (*MainEntry)(HostService);

std::string dist() {
    const char* d = std::getenv("PROJECT_DIST");
    return d ? d : "";
}

std::vector<COLORREF> screen(HWND window) {
    std::vector<COLORREF> out;
    HDC dc = GetDC(window);
    for (int32_t y = 0; y < editorHeight; ++y)
        for (int32_t x = 0; x < editorWidth; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(window, dc);
    return out;
}

class EditorModule : public ::testing::Test {
   protected:
    void SetUp() override {
        hostEvents().clear();
        module = LoadLibraryA((dist() + "/Corvale.dll").c_str());
        ASSERT_NE(module, nullptr);
        entry =
            reinterpret_cast<MainEntry>(reinterpret_cast<void*>(GetProcAddress(module, "main")));
        ASSERT_NE(entry, nullptr);
        plugin = entry(testHostService);
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(plugin->flags & flagHasEditor);
    }
    void TearDown() override {
        for (PluginDescriptor* p : {plugin, other})
            if (p) {
                run(p, opEditorClose);
                run(p, opClose);
            }
        if (module) FreeLibrary(module);
    }
    static intptr_t run(PluginDescriptor* p, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                        void* ptr = nullptr, float opt = 0.0f) {
        return p->dispatchEntry(p, opcode, index, value, ptr, opt);
    }
    HWND open(PluginDescriptor* p) {
        EXPECT_EQ(run(p, opEditorOpen, 0, 0, host.handle), 1);
        HWND child = nullptr;
        // The newest child of the host window is this editor's frame.
        child = GetWindow(host.handle, GW_CHILD);
        settle(p);
        return child;
    }
    void settle(PluginDescriptor* p) {
        pumpMessages(40);
        for (int i = 0; i < 3; ++i) {
            run(p, opEditorIdle);
            pumpMessages(15);
        }
    }

    HostWindow host{editorWidth, editorHeight};
    HMODULE module = nullptr;
    MainEntry entry = nullptr;
    PluginDescriptor* plugin = nullptr;
    PluginDescriptor* other = nullptr;
};

TEST_F(EditorModule, DrawsTheCurveAndAHandleWhereTheParametersPutThem) {
    HWND window = open(plugin);
    ASSERT_NE(window, nullptr);
    for (int32_t x = 9 + 21; x < 9 + 222; x += 7)
        EXPECT_EQ(pixelAt(window, x, 29 + 38), RGB(78, 186, 162));
    plugin->setParamEntry(plugin, 5, (1000.0f - 20.0f) / 19980.0f);
    plugin->setParamEntry(plugin, 4, 0.75f);
    plugin->setParamEntry(plugin, 7, 1.0f);
    settle(plugin);
    EXPECT_EQ(pixelAt(window, 9 + 135, 29 + 16), RGB(94, 202, 178));
    EXPECT_EQ(pixelAt(window, 9 + 135, 29 + 14), RGB(94, 202, 178));
}

TEST_F(EditorModule, ClicksReachTheControlsAndTheHostHearsOfThem) {
    HWND window = open(plugin);
    ASSERT_NE(window, nullptr);
    runInput([] { clickAt(hostLeft + 20, hostTop + 127); });
    EXPECT_EQ(plugin->getParamEntry(plugin, 3), 1.0f);
    std::vector<HostEvent> automated;
    for (const HostEvent& e : hostEvents())
        if (e.opcode == hostAutomate) automated.push_back(e);
    ASSERT_EQ(automated.size(), 2u);
    EXPECT_EQ(automated[0].value, 0.0f);  // the old value first
    EXPECT_EQ(automated[1].value, 1.0f);

    // A full about cycle, after which the editor takes clicks again.
    settle(plugin);
    const std::vector<COLORREF> before = screen(window);
    for (int i = 0; i < 3; ++i) runInput([] { clickAt(hostLeft + 60, hostTop + 14); });
    settle(plugin);
    const std::vector<COLORREF> after = screen(window);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], before[i]) << "pixel " << i % editorWidth << "," << i / editorWidth;
    runInput([] { clickAt(hostLeft + 20 + 59, hostTop + 127); });
    EXPECT_EQ(plugin->getParamEntry(plugin, 7), 1.0f);
}

TEST_F(EditorModule, TwoEditorsOpenAtOnceCloseAndReopen) {
    other = entry(testHostService);
    ASSERT_NE(other, nullptr);
    HWND first = open(plugin);
    const std::vector<COLORREF> picture = screen(first);
    for (int round = 0; round < 3; ++round) {
        open(other);
        run(other, opEditorClose);
        settle(plugin);
        InvalidateRect(first, nullptr, FALSE);
        settle(plugin);
        EXPECT_EQ(screen(first), picture) << "round " << round;
    }
    run(plugin, opEditorClose);
    HWND again = open(plugin);
    EXPECT_EQ(screen(again), picture);
}

TEST(PlughostEditor, SavesAScreenshotOfTheEditor) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const std::string png = std::string(folder) + "corvale-editor-test.png";
    DeleteFileA(png.c_str());
    const std::string command = "\"" + dist() + "/plughost.exe\" editor \"" + dist() +
                                "/Corvale.dll\" --param 7=1 --param 4=0.75 --screenshot \"" + png +
                                "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back(0);
    ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 0u);
    FILE* f = std::fopen(png.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[24] = {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
    std::fclose(f);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    // The width and height in the header: the editor's size.
    EXPECT_EQ((head[16] << 24) | (head[17] << 16) | (head[18] << 8) | head[19], editorWidth);
    EXPECT_EQ((head[20] << 24) | (head[21] << 16) | (head[22] << 8) | head[23], editorHeight);
    DeleteFileA(png.c_str());
}

}  // namespace
