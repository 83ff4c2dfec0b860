// The one symbol an LV2 library exports. Built once per plug-in, with
// ZAV_LV2_DESCRIPTION naming the plug-in's description.
#include <lv2/core/lv2.h>

#include "lv2_instance.h"

namespace {
const Lv2Entry entry = makeLv2Entry(ZAV_LV2_DESCRIPTION);
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &entry.lv2 : nullptr;
}
