// plughost's editor command against the test editor in a real module: the screenshot
// shows the expected pixels and scripted input reaches the controls.
#include <gtest/gtest.h>

#include <windows.h>
#include <ole2.h>
#include <wincodec.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Unix paths from the build reach Wine through its Z: drive.
std::string windowsPath(const char* path) {
    std::string p = path ? path : "";
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

std::string pluginPath() { return windowsPath(std::getenv("GUI_TEST_PLUGIN")); }
std::string plughostPath() { return windowsPath(std::getenv("PROJECT_DIST")) + "\\plughost.exe"; }

std::string scratch(const std::string& name) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

struct RunResult {
    DWORD exitCode = 1;
    std::string output;
};

// Runs plughost with output in a file, so a lingering pipe cannot hold the test up.
RunResult plughost(const std::string& arguments) {
    RunResult run;
    std::string outputFile = scratch("gui_plughost_output.txt");
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileA(outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = out;
    start.hStdError = out;
    PROCESS_INFORMATION process = {};
    std::string line = "\"" + plughostPath() + "\" editor \"" + pluginPath() + "\" " + arguments;
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back(0);
    if (CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &process)) {
        WaitForSingleObject(process.hProcess, 60000);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    std::ifstream in(outputFile);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    return run;
}

struct Picture {
    UINT width = 0, height = 0;
    std::vector<BYTE> bgr;
    COLORREF at(UINT x, UINT y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return RGB(bgr[i + 2], bgr[i + 1], bgr[i]);
    }
};

bool readPng(const std::string& path, Picture& picture) {
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICFormatConverter* converter = nullptr;
    std::wstring wide(path.begin(), path.end());
    bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                         IID_IWICImagingFactory,
                                         reinterpret_cast<void**>(&factory))) &&
              SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                           WICDecodeMetadataCacheOnDemand,
                                                           &decoder)) &&
              SUCCEEDED(decoder->GetFrame(0, &frame)) &&
              SUCCEEDED(frame->GetSize(&picture.width, &picture.height)) &&
              SUCCEEDED(factory->CreateFormatConverter(&converter)) &&
              SUCCEEDED(converter->Initialize(frame, GUID_WICPixelFormat24bppBGR,
                                              WICBitmapDitherTypeNone, nullptr, 0,
                                              WICBitmapPaletteTypeCustom));
    if (ok) {
        picture.bgr.resize(static_cast<size_t>(picture.width) * picture.height * 3);
        ok = SUCCEEDED(converter->CopyPixels(nullptr, picture.width * 3,
                                             static_cast<UINT>(picture.bgr.size()),
                                             picture.bgr.data()));
    }
    if (converter) converter->Release();
    if (frame) frame->Release();
    if (decoder) decoder->Release();
    if (factory) factory->Release();
    return ok;
}

class PlughostEditor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("GUI_TEST_PLUGIN"), nullptr);
        CoInitialize(nullptr);
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(PlughostEditor, ReportsTheEditorSize) {
    RunResult run = plughost("--size");
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_NE(run.output.find("editor size 320x240"), std::string::npos) << run.output;
}

TEST_F(PlughostEditor, ClicksReachTheControlsAndTheScreenshotShowsThem) {
    std::string shot = scratch("gui_plughost_editor.png");
    DeleteFileA(shot.c_str());
    RunResult run = plughost("--click 150,30 --click 190,30 --automation --screenshot \"" + shot + "\"");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    // The toggle went on; the push button was pressed inside its own gesture and released.
    EXPECT_NE(run.output.find("automate 2 1.000000"), std::string::npos) << run.output;
    size_t begin = run.output.find("begin-gesture 3");
    size_t pressed = run.output.find("automate 3 1.000000");
    size_t end = run.output.find("end-gesture 3");
    EXPECT_NE(begin, std::string::npos) << run.output;
    EXPECT_LT(begin, pressed);
    EXPECT_LT(pressed, end);
    EXPECT_NE(run.output.find("automate 3 0.000000", pressed), std::string::npos) << run.output;

    Picture picture;
    ASSERT_TRUE(readPng(shot, picture));
    ASSERT_EQ(picture.width, 320u);
    ASSERT_EQ(picture.height, 240u);
    EXPECT_EQ(picture.at(5, 200), RGB(0, 0, 128));      // background
    EXPECT_EQ(picture.at(310, 5), RGB(0, 128, 128));    // background's right strip
    EXPECT_EQ(picture.at(145, 25), RGB(200, 0, 0));     // toggle, on
    EXPECT_EQ(picture.at(185, 25), RGB(100, 100, 100)); // push button, released
    EXPECT_EQ(picture.at(20, 20), RGB(0, 0, 128));      // knob corner keyed out
    EXPECT_EQ(picture.at(30, 40), RGB(64, 64, 64));     // knob body
    DeleteFileA(shot.c_str());
}

TEST_F(PlughostEditor, DragMovesTheSliderInsideOneGesture) {
    RunResult run = plughost("--drag 79,110:134,110 --automation");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    size_t begin = run.output.find("begin-gesture 5");
    size_t end = run.output.find("end-gesture 5");
    ASSERT_NE(begin, std::string::npos) << run.output;
    ASSERT_NE(end, std::string::npos) << run.output;
    EXPECT_LT(begin, end);
    size_t last = run.output.rfind("automate 5 ", end);
    ASSERT_NE(last, std::string::npos);
    EXPECT_GT(last, begin);
    EXPECT_EQ(run.output.substr(last, 19), "automate 5 1.000000") << run.output;
}

TEST_F(PlughostEditor, KeysGoThroughTheKeyOpcodes) {
    RunResult run = plughost("--key 12 --automation");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    // No view has the focus: the last knob added takes the step.
    EXPECT_NE(run.output.find("automate 1 0.100000"), std::string::npos) << run.output;
}

TEST_F(PlughostEditor, WheelReachesTheKnobUnderTheCursor) {
    // The click at the top of the knob sets 0.5; the wheel then steps it down once.
    RunResult run = plughost("--click 40,22 --wheel -1 --automation");
    ASSERT_EQ(run.exitCode, 0u) << run.output;
    size_t clicked = run.output.find("automate 0 0.500000");
    ASSERT_NE(clicked, std::string::npos) << run.output;
    size_t begin = run.output.find("begin-gesture 0", run.output.find("end-gesture 0"));
    size_t wheel = run.output.find("automate 0 0.400000");
    ASSERT_NE(begin, std::string::npos) << run.output;
    EXPECT_LT(begin, wheel);
    EXPECT_NE(run.output.find("end-gesture 0", wheel), std::string::npos) << run.output;
}

TEST_F(PlughostEditor, BadArgumentsAreUsageErrors) {
    EXPECT_EQ(plughost("--click 10").exitCode, 2u);
    EXPECT_EQ(plughost("--modifiers meta").exitCode, 2u);
    EXPECT_EQ(plughost("--frobnicate").exitCode, 2u);
}

}  // namespace
