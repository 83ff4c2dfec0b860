#include "editor_script.h"

#include <atomic>
#include <thread>

#include "display_scale.h"

namespace {

EditorPoint parsePoint(const std::string& option, const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) throw UsageError(option + " needs X,Y, not '" + text + "'");
    EditorPoint point;
    point.x = parseInt(option + " x", text.substr(0, comma), -10000, 10000);
    point.y = parseInt(option + " y", text.substr(comma + 1), -10000, 10000);
    return point;
}

std::pair<EditorPoint, EditorPoint> parseDrag(const std::string& option, const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw UsageError("--drag needs X1,Y1:X2,Y2, not '" + text + "'");
    return {parsePoint(option, text.substr(0, colon)), parsePoint(option, text.substr(colon + 1))};
}

// "shift,ctrl,alt" in any order and number.
void parseModifiers(const std::string& list, EditorScript& script) {
    std::string text = list + ",";
    for (size_t start = 0, comma; (comma = text.find(',', start)) != std::string::npos;
         start = comma + 1) {
        std::string name = text.substr(start, comma - start);
        if (name == "shift") {
            script.modifiers |= 1;
            script.modifierKeys.push_back(VK_SHIFT);
        } else if (name == "alt") {
            script.modifiers |= 2;
            script.modifierKeys.push_back(VK_MENU);
        } else if (name == "ctrl") {
            script.modifiers |= 4;
            script.modifierKeys.push_back(VK_CONTROL);
        } else if (!name.empty()) {
            throw UsageError("--modifiers takes shift, ctrl and alt, not '" + name + "'");
        }
    }
}

// Real input events, as a user's mouse and keyboard make them. [any-thread]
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

// Each character as the key that makes it, with Shift where the layout needs it, then
// Return: a number entered in a field the way a user enters it.
void typeText(const std::string& text) {
    for (char c : text) {
        const SHORT scan = VkKeyScanA(c);
        if (scan == -1) continue;
        const bool shifted = (scan >> 8) & 1;
        if (shifted) sendKey(VK_SHIFT, true);
        sendKey(static_cast<WORD>(scan & 0xFF), true);
        sendKey(static_cast<WORD>(scan & 0xFF), false);
        if (shifted) sendKey(VK_SHIFT, false);
        Sleep(20);
    }
    sendKey(VK_RETURN, true);
    sendKey(VK_RETURN, false);
    Sleep(150);
}

// `origin` is the screen position of the editor's top-left corner.
void moveTo(POINT origin, EditorPoint point) {
    sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, origin.x + point.x, origin.y + point.y);
}

// The pauses let the editor see each event: its controls poll the mouse while tracking.
void click(POINT origin, EditorPoint at) {
    moveTo(origin, at);
    Sleep(60);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(150);
    sendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(150);
}

void drag(POINT origin, EditorPoint from, EditorPoint to) {
    moveTo(origin, from);
    Sleep(60);
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(150);
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        EditorPoint point;
        point.x = from.x + (to.x - from.x) * i / steps;
        point.y = from.y + (to.y - from.y) * i / steps;
        moveTo(origin, point);
        Sleep(40);
    }
    Sleep(100);
    sendMouse(MOUSEEVENTF_LEFTUP);
    Sleep(150);
}

// The middle of the logical pixel at `point` in physical pixels at `dpi`.
EditorPoint physical(EditorPoint point, unsigned dpi) {
    EditorPoint scaled;
    scaled.x = physicalPixel(point.x, dpi);
    scaled.y = physicalPixel(point.y, dpi);
    return scaled;
}

// The script with its points where they lie on a display of `dpi`.
EditorScript inPhysicalPixels(EditorScript script, unsigned dpi) {
    for (EditorPoint& point : script.clicks) point = physical(point, dpi);
    script.rest = physical(script.rest, dpi);
    for (auto& fromTo : script.drags) {
        fromTo.first = physical(fromTo.first, dpi);
        fromTo.second = physical(fromTo.second, dpi);
    }
    return script;
}

// The wheel goes to the view under the cursor: where the pointer rests, else the last
// drag's end or the last click, else the editor's centre.
EditorPoint wheelPoint(const EditorScript& script, int width, int height) {
    if (script.hasRest) return script.rest;
    if (!script.drags.empty()) return script.drags.back().second;
    if (!script.clicks.empty()) return script.clicks.back();
    EditorPoint centre;
    centre.x = width / 2;
    centre.y = height / 2;
    return centre;
}

// The key opcodes carry the virtual key as value and the modifiers as option.
void pressKey(PluginInstance& plugin, int key, int modifiers) {
    plugin.dispatch(opEditorKeyDown, 0, key, nullptr, static_cast<float>(modifiers));
    plugin.dispatch(opEditorKeyUp, 0, key, nullptr, static_cast<float>(modifiers));
}

// The script thread's part. Wheel and key go through the plug-in's opcodes on the window's
// thread, where a host's interface sends them.
void sendScript(const EditorScript& script, HostWindow& window, PluginInstance& plugin,
                POINT origin, int width, int height) {
    for (WORD key : script.modifierKeys) sendKey(key, true);
    for (const EditorPoint& point : script.clicks) click(origin, point);
    for (const auto& fromTo : script.drags) drag(origin, fromTo.first, fromTo.second);
    for (WORD key : script.modifierKeys) sendKey(key, false);
    if (!script.typed.empty()) typeText(script.typed);
    if (script.hasRest) {
        moveTo(origin, script.rest);
        Sleep(60);
    }
    if (script.hasWheel) {
        moveTo(origin, wheelPoint(script, width, height));
        Sleep(60);
        window.call([&] {
            plugin.dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr,
                            script.wheel);
        });
    }
    if (script.key >= 0) window.call([&] { pressKey(plugin, script.key, script.modifiers); });
}

}  // namespace

bool EditorScript::take(const std::string& option, CommandLine& line) {
    if (option == "--click") {
        clicks.push_back(parsePoint(option, line.value(option)));
    } else if (option == "--drag") {
        drags.push_back(parseDrag(option, line.value(option)));
    } else if (option == "--type") {
        typed = line.value(option);
        if (typed.empty()) throw UsageError("--type needs a text");
    } else if (option == "--rest") {
        hasRest = true;
        rest = parsePoint(option, line.value(option));
    } else if (option == "--wheel") {
        hasWheel = true;
        wheel = static_cast<float>(parseNumber(option, line.value(option), -100, 100));
    } else if (option == "--key") {
        key = parseInt(option, line.value(option), 0, 255);
    } else if (option == "--modifiers") {
        parseModifiers(line.value(option), *this);
    } else {
        return false;
    }
    return true;
}

void playEditorScript(const EditorScript& script, HostWindow& window, PluginInstance& plugin,
                      unsigned dpi, int width, int height, const std::function<void()>& eachRound) {
    POINT origin = {0, 0};
    ClientToScreen(window.get(), &origin);
    EditorScript onScreen = inPhysicalPixels(script, dpi);
    std::atomic<bool> done{false};
    std::thread input([&] {
        sendScript(onScreen, window, plugin, origin, width, height);
        done.store(true);
    });
    while (!done.load()) {
        // Messages sent by the script thread arrive through any queue call.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT | QS_SENDMESSAGE);
        pumpMessages();
        eachRound();
    }
    input.join();
}
