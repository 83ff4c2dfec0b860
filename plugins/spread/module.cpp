// The Lumbrel module: builds its effect, with its editor, for the framework's entry.
#include <new>

#include "module_entry.h"
#include "spread_editor.h"
#include "spread_effect.h"

namespace {
// An editor that cannot be had fails the whole construction: `main` then answers null.
Editor* makeEditor(SpreadEffect* effect) {
    Editor* editor = createSpreadEditor(effect);
    if (!editor) constructionFailed = true;
    return editor;
}
}  // namespace

Effect* createEffect(HostService host) { return new (std::nothrow) SpreadEffect(host, makeEditor); }
