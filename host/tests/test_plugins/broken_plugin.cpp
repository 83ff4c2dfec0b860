// Small plug-ins that break the contract on purpose, one way each (chosen by BROKEN_KIND
// at build time), so plughost's error paths and the validator can be shown to catch them.
// Apart from its one fault each behaves like a plain stereo pass-through.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "descriptor.h"

#define KIND_PASS_THROUGH 0        // no fault at all: the reference for the others
#define KIND_NULL_MAIN 1           // `main` answers null
#define KIND_BAD_MAGIC 2           // the descriptor's magic is wrong
#define KIND_FOUR_INPUTS 3         // declares four inputs: a stereo file cannot be mapped
#define KIND_TEXT_OVERRUN 4        // parameter names run far past any host buffer
#define KIND_NAN_OUTPUT 5          // processing writes NaN
#define KIND_ZERO_BLOCK_CRASH 6    // a zero-length block dereferences null
#define KIND_LONG_NAMES 7          // no fault: names longer than the classic 8 characters
#define KIND_EDITOR 8              // no fault: a small editor window
#define KIND_LEAKY_EDITOR 9        // its editor's window outlives opEditorClose
#define KIND_BAD_TEXT_ENTRY 10     // text entry does not give back the value its display shows
#define KIND_ECHOES_AUTOMATION 11  // tells the host of every value the host itself set
#define KIND_MAIN_CRASH 12         // `main` itself dereferences null
#define KIND_NO_OUTPUTS 13         // declares no outputs: nothing a host could render
#define KIND_SCALING_EDITOR 14     // no fault: an editor laid out for its window's DPI

#ifndef BROKEN_KIND
#error "BROKEN_KIND selects the fault"
#endif

namespace {

struct BrokenEffect {
    // The descriptor lies where the framework's effects keep it: 32 bytes into the object
    // in the 32-bit layout, 48 in the 64-bit one.
    unsigned char headerStandIn[descriptorOffsetInEffect] = {};
    PluginDescriptor descriptor;
    float params[2] = {0.5f, 0.5f};
    HostService host = nullptr;
};
static_assert(offsetof(BrokenEffect, descriptor) == descriptorOffsetInEffect,
              "descriptor placement");

BrokenEffect* self(PluginDescriptor* d) { return static_cast<BrokenEffect*>(d->effect); }

constexpr bool hasEditor = BROKEN_KIND == KIND_EDITOR || BROKEN_KIND == KIND_LEAKY_EDITOR ||
                           BROKEN_KIND == KIND_SCALING_EDITOR;
EditorRect editorRect = {0, 0, 120, 200};
HWND editorWindow = nullptr;  // one instance at a time is enough for the tests

HWND openEditor(PluginDescriptor* d, HWND parent);
SIZE scalingEditorSize(PluginDescriptor* d, UINT dpi);

int32_t editorRequest(PluginDescriptor* d, int32_t opcode, void* ptr) {
    switch (opcode) {
        case opEditorRect:
            if (BROKEN_KIND == KIND_SCALING_EDITOR && !editorWindow) {
                SIZE size = scalingEditorSize(d, 96);
                editorRect = {0, 0, static_cast<int16_t>(size.cy), static_cast<int16_t>(size.cx)};
            }
            *static_cast<EditorRect**>(ptr) = &editorRect;
            return 1;
        case opEditorOpen:
            editorWindow = openEditor(d, static_cast<HWND>(ptr));
            return editorWindow ? 1 : 0;
        case opEditorClose:
            if (BROKEN_KIND != KIND_LEAKY_EDITOR && editorWindow) DestroyWindow(editorWindow);
            editorWindow = nullptr;
            return 0;
        default: return 0;
    }
}

// The scaling editor: a solid field, 250 x 150 logical pixels (40 x 150 when parameter 0
// is on, above its middle: narrower than a window's caption). Before it opens it reports
// that size as it is at 96 DPI; at open it lays itself out for the DPI of the window it
// opens in and asks the host for its new size through the window-size request, or, when
// parameter 1 is on, only reports it in its rectangle. The field is green when the host
// did what was asked (said it can size the window, then sized the client area at once),
// red when not.
const COLORREF scalingGreen = RGB(0, 160, 0);
const COLORREF scalingRed = RGB(200, 0, 0);

LRESULT CALLBACK fieldProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != WM_ERASEBKGND) return DefWindowProcA(window, message, w, l);
    RECT area;
    GetClientRect(window, &area);
    HBRUSH brush =
        CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(window, GWLP_USERDATA)));
    FillRect(reinterpret_cast<HDC>(w), &area, brush);
    DeleteObject(brush);
    return 1;
}

SIZE scalingEditorSize(PluginDescriptor* d, UINT dpi) {
    auto scaled = [dpi](int logical) {
        return static_cast<LONG>(std::lround(logical * dpi / 96.0));
    };
    return {scaled(self(d)->params[0] > 0.5f ? 40 : 250), scaled(150)};
}

UINT dpiOf(HWND window) {
    using DpiForWindow = UINT(WINAPI*)(HWND);
    auto forWindow = reinterpret_cast<DpiForWindow>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    if (forWindow && forWindow(window)) return forWindow(window);
    HDC screen = GetDC(nullptr);
    UINT dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
    ReleaseDC(nullptr, screen);
    return dpi;
}

// Asks for width x height and checks the client area is that size on return: the full
// height, and the full width or more (a window may stay wider than a narrow editor).
bool hostSized(PluginDescriptor* d, HWND parent, int width, int height) {
    HostService host = self(d)->host;
    if (!host(d, hostSupports, 0, 0, const_cast<char*>("sizeWindow"), 0.0f)) return false;
    if (!host(d, hostOp15, width, height, nullptr, 0.0f)) return false;
    RECT client;
    GetClientRect(parent, &client);
    return client.bottom - client.top == height && client.right - client.left >= width;
}

HWND openEditor(PluginDescriptor* d, HWND parent) {
    if (BROKEN_KIND != KIND_SCALING_EDITOR)
        return CreateWindowExA(0, "STATIC", "editor", WS_CHILD | WS_VISIBLE, 0, 0, 200, 120, parent,
                               nullptr, nullptr, nullptr);
    UINT dpi = dpiOf(parent);
    SIZE size = scalingEditorSize(d, dpi);
    editorRect = {0, 0, static_cast<int16_t>(size.cy), static_cast<int16_t>(size.cx)};
    bool sized = self(d)->params[1] > 0.5f || hostSized(d, parent, size.cx, size.cy);
    WNDCLASSA fieldClass = {};
    fieldClass.lpfnWndProc = fieldProcedure;
    fieldClass.hInstance = GetModuleHandleA(nullptr);
    fieldClass.lpszClassName = "ScalingTestEditor";
    RegisterClassA(&fieldClass);  // a second registration fails harmlessly
    HWND field = CreateWindowExA(0, "ScalingTestEditor", "editor", WS_CHILD | WS_VISIBLE, 0, 0,
                                 size.cx, size.cy, parent, nullptr, nullptr, nullptr);
    if (field) SetWindowLongPtrA(field, GWLP_USERDATA, sized ? scalingGreen : scalingRed);
    return field;
}

void setParam(PluginDescriptor* d, int32_t index, float value) {
    if (index >= 0 && index < 2 && std::isfinite(value)) {
        float stored = value < 0 ? 0 : value > 1 ? 1 : value;
        self(d)->params[index] = stored;
        if (BROKEN_KIND == KIND_ECHOES_AUTOMATION)
            self(d)->host(d, hostAutomate, index, 0, nullptr, stored);
    }
}

intptr_t dispatch(PluginDescriptor* d, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                  float) {
    char* text = static_cast<char*>(ptr);
    if (hasEditor && (opcode == opEditorRect || opcode == opEditorOpen || opcode == opEditorClose ||
                      opcode == opEditorIdle))
        return editorRequest(d, opcode, ptr);
    switch (opcode) {
        case opClose:
            if (hasEditor && editorWindow) editorRequest(d, opEditorClose, nullptr);
            delete self(d);
            return 1;
        case opParamName:
            if (!text) return 0;
            if (BROKEN_KIND == KIND_TEXT_OVERRUN) {
                std::memset(text, 'x', 300);
                text[300] = '\0';
            } else {
                std::strcpy(text, BROKEN_KIND == KIND_LONG_NAMES ? "A rather long name"
                                  : index == 0                   ? "Left"
                                                                 : "Right");
            }
            return 0;
        case opParamText:
            // A percentage with two decimals: a display a user can type back in.
            if (text && index >= 0 && index < 2)
                std::snprintf(text, 16, "%.2f", self(d)->params[index] * 100.0f);
            else if (text)
                text[0] = '\0';
            return 0;
        case opParamFromText: {
            if (!text || index < 0 || index >= 2) return 0;
            float percent = static_cast<float>(std::atof(text));
            // The faulty kind reads the text as tenths instead of hundredths.
            setParam(d, index, percent / (BROKEN_KIND == KIND_BAD_TEXT_ENTRY ? 10.0f : 100.0f));
            return 1;
        }
        case opParamUnit:
        case opGetProgramName:
        case opEffectName:
        case opVendorName:
        case opProductName:
            if (text) text[0] = '\0';
            return 0;
        case opIdentify: return identifyAnswer;
        case opBlockAndRate:
        case opExt31:
        case opExt32: return 1;
        case opExt26:
        case opExt28:
        case opKeysWanted: return 1;
        case opInterfaceVersion: return 2200;
        case opExt63: return -1;
        default: (void)value; return 0;
    }
}

float getParam(PluginDescriptor* d, int32_t index) {
    return index >= 0 && index < 2 ? self(d)->params[index] : 0.0f;
}

void process(PluginDescriptor* d, float** inputs, float** outputs, int32_t frames, bool replace) {
    if (BROKEN_KIND == KIND_ZERO_BLOCK_CRASH && frames == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    for (int32_t c = 0; c < d->outputCount; ++c) {
        const float* in = inputs[c < d->inputCount ? c : 0];
        for (int32_t n = 0; n < frames; ++n) {
            // Non-finite input is taken as silence, as every plug-in of ours does.
            float v = BROKEN_KIND == KIND_NAN_OUTPUT ? std::nanf("")
                      : std::isfinite(in[n])         ? in[n]
                                                     : 0.0f;
            outputs[c][n] = replace ? v : outputs[c][n] + v;
        }
    }
}

void accumulate(PluginDescriptor* d, float** in, float** out, int32_t frames) {
    process(d, in, out, frames, false);
}
void replace(PluginDescriptor* d, float** in, float** out, int32_t frames) {
    process(d, in, out, frames, true);
}

}  // namespace

extern "C" PluginDescriptor* pluginMain(HostService host) {
    if (!host || host(nullptr, hostVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    if (BROKEN_KIND == KIND_NULL_MAIN) return nullptr;
    if (BROKEN_KIND == KIND_MAIN_CRASH) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    BrokenEffect* effect = new (std::nothrow) BrokenEffect;
    if (!effect) return nullptr;
    effect->host = host;
    PluginDescriptor& d = effect->descriptor;
    std::memset(&d, 0, sizeof d);
    d.magic = BROKEN_KIND == KIND_BAD_MAGIC ? fourCharCode("Zz!P") : descriptorMagic;
    d.dispatchEntry = dispatch;
    d.accumulateEntry = accumulate;
    d.setParamEntry = setParam;
    d.getParamEntry = getParam;
    d.replaceEntry = replace;
    d.programCount = 1;
    d.paramCount = 2;
    d.inputCount = BROKEN_KIND == KIND_FOUR_INPUTS ? 4 : 2;
    d.outputCount = BROKEN_KIND == KIND_NO_OUTPUTS ? 0 : 2;
    d.flags = flagCanReplace | (hasEditor ? flagHasEditor : 0);
    d.floatInfo = 1.0f;
    d.effect = effect;
    d.pluginId = fourCharCode("Brkn");
    d.info4 = 1;
    return &d;
}
