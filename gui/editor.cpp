#include "editor.h"

#include <cmath>

#include "display_scale.h"
#include "effect.h"
#include "extended_effect.h"
#include "frame.h"
#include "module_state.h"
#include "platform.h"

ControlListener::~ControlListener() = default;

EditorSizeListener::~EditorSizeListener() = default;

GuiEditor::GuiEditor(Effect* owner, const ToolkitForm& toolkitForm)
    : Editor(owner),
      form(toolkitForm),
      params(&effectParameters),
      effectParameters(owner),
      changedParams(owner ? owner->paramCount : 0) {
    scale = displayScaleFor(nullptr);
    setToolkit(form);
    idleTicks = platformTicks();
}

GuiEditor::GuiEditor(ParameterModel& model, int32_t paramCount, const ToolkitForm& toolkitForm)
    : Editor(nullptr),
      form(toolkitForm),
      params(&model),
      effectParameters(nullptr),
      changedParams(paramCount) {
    scale = displayScaleFor(nullptr);
    setToolkit(form);
    idleTicks = platformTicks();
}

GuiEditor::~GuiEditor() = default;

int32_t GuiEditor::reportRect(EditorRect** out) {
    if (!out) return 0;
    *out = &rect;
    return 1;
}

int32_t GuiEditor::open(void* window) {
    changedParams.take();
    requestUpdate();
    systemWindow = window;
    const double shown = hostScale > 0.0 ? hostScale : displayScaleFor(window);
    if (shown != scale) {
        scale = shown;
        applyScaleToRect();
        // The host sized its window for the rectangle it read before; the frame is
        // made at the new size and the host asked to follow.
        askHostToResize();
    }
    return 0;
}

void GuiEditor::setLogicalSize(int32_t width, int32_t height) {
    logicalWidth = width;
    logicalHeight = height;
    applyScaleToRect();
}

void GuiEditor::applyScaleToRect() {
    rect.top = 0;
    rect.left = 0;
    rect.right = static_cast<int16_t>(physicalLength(logicalWidth, scale));
    rect.bottom = static_cast<int16_t>(physicalLength(logicalHeight, scale));
}

void GuiEditor::askHostToResize() {
    if (sizeListener) sizeListener->editorResized(rect.right - rect.left, rect.bottom - rect.top);
    ExtendedEffect* extended = dynamic_cast<ExtendedEffect*>(effect);
    if (!extended || !extended->askHostSupports("sizeWindow")) return;
    extended->askHostOp15(rect.right - rect.left, rect.bottom - rect.top);
}

void GuiEditor::scaleChanged(double newScale) {
    if (newScale <= 0.0 || newScale == scale) return;
    scale = newScale;
    applyScaleToRect();
    if (frame) frame->setScale(newScale);
    askHostToResize();
    redraw();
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

bool GuiEditor::hasKeyFocus() { return frame && frame->focusView; }

void GuiEditor::paramChanged(int32_t index, float) {
    // Noted before the request, so the update the request brings finds the index.
    changedParams.note(index);
    requestUpdate();
}

void GuiEditor::update() { showChangedParams(); }

void GuiEditor::showChangedParams() {
    uint32_t changed = changedParams.take();
    if (!frame) return;
    for (int32_t index = 0; changed; ++index, changed >>= 1)
        if (changed & 1) showParam(index, params->value(index));
}

void GuiEditor::automate(int32_t index, float value) {
    params->change(index, value);
    showChangedParams();
}

void GuiEditor::showParam(int32_t, float) {}

void GuiEditor::redraw() {
    if (frame) frame->drawView(nullptr);
}

namespace {
// Milliseconds: a call this long after the last full pass makes the next one at once; an
// earlier call sleeps 4 ms and makes it only when that brings it to earliestFullPass.
constexpr uint32_t fullPassPeriod = 100;
constexpr uint32_t earliestFullPass = 50;
}  // namespace

void GuiEditor::trackingIdle() {
    // Both forms pace by the time since the last full pass, an unsigned difference of
    // ticks, so the pacing holds when the tick count wraps to 0 every 49.7 days.
    uint32_t now = platformTicks();
    if (form.idleOnFullPassOnly) {
        // idleTicks is when the next full pass is due, fullPassPeriod after the last.
        uint32_t sinceLastPass = now - (idleTicks - fullPassPeriod);
        if (sinceLastPass < fullPassPeriod) {
            platformSleep(4);
            now += 4;
            if (sinceLastPass + 4 < earliestFullPass) return;
        }
        idle();
        dispatchOnePaint();
        idleTicks = now + fullPassPeriod;
    } else {
        // idleTicks is when the last full pass ran; idle runs on every call.
        idle();
        uint32_t sinceLastPass = now - idleTicks;
        if (sinceLastPass < fullPassPeriod) {
            platformSleep(4);
            now += 4;
            if (sinceLastPass + 4 < earliestFullPass) return;
        }
        dispatchOnePaint();
        idleTicks = now;
    }
    inIdle = true;
    if (effect) effect->requestHostIdle();
    inIdle = false;
}

void GuiEditor::beginGesture(int32_t tag) { params->beginGesture(tag); }

void GuiEditor::endGesture(int32_t tag) { params->endGesture(tag); }

void GuiEditor::beginTracking() { ++trackingDepth; }

void GuiEditor::endTracking() {
    if (trackingDepth > 0) --trackingDepth;
    if (trackingDepth == 0 && closePending) {
        closePending = false;
        close();
    }
}

bool GuiEditor::deferCloseWhileTracking() {
    if (trackingDepth == 0) return false;
    closePending = true;
    return true;
}
