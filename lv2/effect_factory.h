// Builds an effect the way the Windows module entry does: with no host to call back,
// and answering null when the constructor could not get its memory.
#pragma once

#include <new>

#include "extended_effect.h"
#include "module_entry.h"

template <class EffectClass>
ExtendedEffect* buildEffect() {
    constructionFailed = false;
    EffectClass* effect = new (std::nothrow) EffectClass(nullptr);
    if (effect && constructionFailed) {
        delete effect;
        effect = nullptr;
    }
    constructionFailed = false;
    return effect;
}
