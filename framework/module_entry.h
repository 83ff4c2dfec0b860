// What a module provides around its effect class: the module-wide state, the hook that
// builds the deliverable's effect, and the entry the host calls (exported as `main`).
#pragma once

#include "descriptor.h"
#include "editor_factory.h"

class Effect;

// Raised by a constructor that could not get its memory; `main` then destroys the
// half-built object and answers null. One per module.
extern bool constructionFailed;

// The factory a module hands its effect: builds the editor with create and, when that
// fails, marks the whole construction failed, so `main` answers null rather than an
// effect without the editor it announces. [ui-thread]
template <typename EffectType, EditorFactory<EffectType> create>
Editor* requiredEditor(EffectType* effect) {
    Editor* editor = create(effect);
    if (!editor) constructionFailed = true;
    return editor;
}

// Builds the module's effect object, or answers null when there is no memory.
// Each module defines it once, next to its effect class.
Effect* createEffect(HostService host);

// The module's entry. Refuses a host that answers 0 to hostVersion, builds the effect
// and answers the address of its descriptor, or null. [ui-thread]
extern "C" PluginDescriptor* pluginMain(HostService host);
