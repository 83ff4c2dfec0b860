// The Lumbrel module: builds its effect for the framework's entry.
#include <new>

#include "module_entry.h"
#include "spread_effect.h"

Effect* createEffect(HostService host) { return new (std::nothrow) SpreadEffect(host); }
