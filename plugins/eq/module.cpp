// The Corvale module: builds its effect, with its editor, for the framework's entry.
#include <new>

#include "eq_editor.h"
#include "eq_effect.h"
#include "module_entry.h"

Effect* createEffect(HostService host) {
    return new (std::nothrow) EqEffect(host, requiredEditor<EqEffect, createEqEditor>);
}
