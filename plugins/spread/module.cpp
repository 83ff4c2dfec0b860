// The Lumbrel module: builds its effect for the framework's entry.
#include <new>

#include "spread_effect.h"
#include "module_entry.h"

Effect* createEffect(HostService host) { return new (std::nothrow) SpreadEffect(host); }
