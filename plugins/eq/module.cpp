// The Corvale module: builds its effect, with its editor, for the framework's entry.
#include <new>

#include "eq_editor.h"
#include "eq_effect.h"
#include "module_entry.h"

namespace {
// An editor that cannot be had fails the whole construction: `main` then answers null.
Editor* makeEditor(EqEffect* effect) {
    Editor* editor = eqEditorHooks.create(effect);
    if (!editor) constructionFailed = true;
    return editor;
}
bool hasKeyFocus(Editor* editor) { return eqEditorHooks.hasKeyFocus(editor); }
const EqEditorHooks moduleHooks = {makeEditor, hasKeyFocus};
}  // namespace

Effect* createEffect(HostService host) { return new (std::nothrow) EqEffect(host, &moduleHooks); }
