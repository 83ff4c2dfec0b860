// The Corvale module: builds its effect for the framework's entry.
#include <new>

#include "eq_effect.h"
#include "module_entry.h"

Effect* createEffect(HostService host) { return new (std::nothrow) EqEffect(host); }
