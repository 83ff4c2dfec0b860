// The Quillon module: builds its effect for the framework's entry.
#include <new>

#include "module_entry.h"
#include "reverb_effect.h"

Effect* createEffect(HostService host) { return new (std::nothrow) ReverbEffect(host); }
