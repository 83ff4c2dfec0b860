/*
 * Refuses a host that answers 0 to hostVersion, builds the effect through createEffect, and
 * answers its descriptor's address, or null when any step fails.
 */
#include "module_entry.h"

#include "effect.h"

extern "C" PluginDescriptor* pluginMain(HostService host) {
    if (!host || host(nullptr, hostVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    constructionFailed = false;
    Effect* effect = createEffect(host);
    if (!effect) return nullptr;
    if (constructionFailed) {
        delete effect;
        constructionFailed = false;
        return nullptr;
    }
    return &effect->descriptor;
}
