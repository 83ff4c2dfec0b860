// Channel-layout records of the newest framework form. Sizes are part of the contract.
#pragma once

#include <cstdint>

struct ChannelEntry {
    int32_t values[4];
    char name[64];  // NUL-terminated
    int32_t kind;
    uint8_t further[28];
};

struct ChannelLayout {
    int32_t kind;
    int32_t count;
    ChannelEntry entries[1];  // `count` entries follow; allocated as 8 + 112 * count bytes
};

static_assert(sizeof(ChannelEntry) == 112, "channel entry size is part of the contract");

constexpr int32_t channelLayoutBytes(int32_t count) { return 8 + 112 * count; }
