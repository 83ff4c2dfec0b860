// Builds an effect the way the Windows module entry does: with no host to call back,
// the constructor's further arguments as given, and answering null when the constructor
// could not get its memory.
#pragma once

#include <new>

#include "extended_effect.h"
#include "module_entry.h"

template <class EffectClass, class... Arguments>
ExtendedEffect* buildEffectWith(Arguments... arguments) {
    constructionFailed = false;
    EffectClass* effect = new (std::nothrow) EffectClass(nullptr, arguments...);
    if (effect && constructionFailed) {
        delete effect;
        effect = nullptr;
    }
    constructionFailed = false;
    return effect;
}

// For effects whose construction takes nothing from the sample rate.
template <class EffectClass>
ExtendedEffect* buildEffect(double /*sampleRate*/) {
    return buildEffectWith<EffectClass>();
}
