// The Lumbrel module: builds its effect, with its editor, for the framework's entry.
#include <new>

#include "module_entry.h"
#include "spread_editor.h"
#include "spread_effect.h"

Effect* createEffect(HostService host) {
    return new (std::nothrow) SpreadEffect(host, requiredEditor<SpreadEffect, createSpreadEditor>);
}
