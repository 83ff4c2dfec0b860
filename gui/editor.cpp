#include "editor.h"

#include <ole2.h>
#include <windows.h>

#include "effect.h"
#include "extended_effect.h"
#include "frame.h"
#include "module_state.h"

ControlListener::~ControlListener() = default;

GuiEditor::GuiEditor(Effect* owner, const ToolkitForm& toolkitForm)
    : Editor(owner),
      form(toolkitForm),
      rect{0, 0, 0, 0},
      frame(nullptr),
      idleTicks(0),
      inIdle(false),
      oleInitialised(false) {
    setToolkit(form);
    idleTicks = GetTickCount();
    oleInitialised = SUCCEEDED(OleInitialize(nullptr));
}

GuiEditor::~GuiEditor() {
    if (oleInitialised) OleUninitialize();
}

int32_t GuiEditor::reportRect(EditorRect** out) {
    if (!out) return 0;
    *out = &rect;
    return 1;
}

int32_t GuiEditor::open(void* window) {
    requestUpdate();
    systemWindow = window;
    return 0;
}

void GuiEditor::close() {
    if (form.closeForgetsWindow) systemWindow = nullptr;
}

void GuiEditor::idle() {
    if (inIdle) return;
    if (updatePending.exchange(0)) update();
    if (frame) frame->idle();
}

int32_t GuiEditor::onKeyDown(KeyEvent& key) {
    if (!form.forwardsKeys || !frame) return -1;
    return frame->onKeyDown(key);
}

int32_t GuiEditor::onKeyUp(KeyEvent& key) {
    if (!form.forwardsKeys || !frame) return -1;
    return frame->onKeyUp(key);
}

int32_t GuiEditor::setKnobTracking(int32_t mode) {
    knobTracking = mode;
    return 1;
}

bool GuiEditor::onWheel(float distance) {
    return frame ? frame->onWheel(nullptr, Point(0, 0), distance) : false;
}

void GuiEditor::paramChanged(int32_t, float) { requestUpdate(); }

void GuiEditor::redraw() {
    if (frame) frame->drawView(nullptr);
}

namespace {
void dispatchOnePaint() {
    MSG message;
    if (PeekMessageA(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageA(&message);
}
}  // namespace

void GuiEditor::trackingIdle() {
    uint32_t now = GetTickCount();
    if (form.idleOnFullPassOnly) {
        // idleTicks is when the next full pass is due.
        if (now < idleTicks) {
            Sleep(4);
            now += 4;
            if (now < idleTicks - 50) return;
        }
        idle();
        dispatchOnePaint();
        idleTicks = now + 100;
    } else {
        // idleTicks is when the last full pass ran; idle runs on every call.
        idle();
        if (now < idleTicks + 100) {
            Sleep(4);
            now += 4;
            if (now < idleTicks + 50) return;
        }
        dispatchOnePaint();
        idleTicks = now;
    }
    inIdle = true;
    if (effect) effect->requestHostIdle();
    inIdle = false;
}

void GuiEditor::beginGesture(int32_t tag) {
    if (ExtendedEffect* extended = dynamic_cast<ExtendedEffect*>(effect))
        extended->beginGesture(tag);
}

void GuiEditor::endGesture(int32_t tag) {
    if (ExtendedEffect* extended = dynamic_cast<ExtendedEffect*>(effect)) extended->endGesture(tag);
}
