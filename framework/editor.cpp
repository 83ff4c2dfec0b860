/*
 * Attaches an editor to its owner, tracks open and closed through the window handle, and defers
 * updates to idle.
 */
#include "editor.h"

#include "effect.h"

Editor::Editor(Effect* owner) : effect(owner), systemWindow(nullptr), updatePending(0) {
    // A null owner leaves the editor unattached.
    if (effect) {
        effect->editor = this;
        effect->descriptor.flags |= flagHasEditor;
    }
}

Editor::~Editor() = default;

int32_t Editor::reportRect(EditorRect** out) {
    if (out) *out = nullptr;
    return 0;
}
int32_t Editor::open(void* window) {
    systemWindow = window;
    return 0;
}
void Editor::close() { systemWindow = nullptr; }
void Editor::idle() {
    // exchange reads and clears in one step, so a request made while update runs stays set for the
    // next idle.
    if (updatePending.exchange(0)) update();
}
void Editor::update() {}
void Editor::requestUpdate() { updatePending = 1; }
int32_t Editor::onKeyDown(KeyEvent&) { return -1; }
int32_t Editor::onKeyUp(KeyEvent&) { return -1; }
int32_t Editor::setKnobTracking(int32_t) { return 0; }
bool Editor::onWheel(float) { return false; }
bool Editor::isOpen() { return systemWindow != nullptr; }
bool Editor::hasKeyFocus() { return false; }
void Editor::paramChanged(int32_t, float) { requestUpdate(); }
