// The one symbol an LV2 user-interface library exports. Built once per plug-in, with
// ZAV_LV2_UI_DESCRIPTION naming the interface's description.
#include <lv2/core/lv2.h>

#include "ui_instance.h"

namespace {
const UiEntry entry(ZAV_LV2_UI_DESCRIPTION);
}

LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index) {
    return index == 0 ? &entry.lv2 : nullptr;
}
