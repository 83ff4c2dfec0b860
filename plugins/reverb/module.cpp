// The Quillon module: builds its effect for the framework's entry.
#include <new>

#include "reverb_effect.h"
#include "module_entry.h"

Effect* createEffect(HostService host) { return new (std::nothrow) ReverbEffect(host); }
