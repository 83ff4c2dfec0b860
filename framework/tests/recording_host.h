// The tests' host callback: answers chosen values and records every request. One lives at
// a time (the callback has no instance pointer of its own), for as long as the plug-in
// under test may call its host.
#pragma once

#include <cstdint>
#include <vector>

#include "descriptor.h"

struct HostRequest {
    PluginDescriptor* descriptor;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    void* ptr;
    float opt;
};

struct RecordingHost {
    static inline RecordingHost* current = nullptr;
    std::vector<HostRequest> requests;
    int32_t answer = 0;  // what every request answers, unless version/rate say otherwise
    int32_t versionAnswer = 2400;

    RecordingHost() { current = this; }
    ~RecordingHost() { current = nullptr; }

    static intptr_t callback(PluginDescriptor* d, int32_t opcode, int32_t index, intptr_t value,
                             void* ptr, float opt) {
        RecordingHost* self = current;
        self->requests.push_back({d, opcode, index, value, ptr, opt});
        if (opcode == hostVersion) return self->versionAnswer;
        return self->answer;
    }
};
