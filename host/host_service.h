// plughost's side of the callback every plug-in reaches its host through. It answers the
// host opcodes a plug-in may send sensibly (version 2400, the sample rate and block size
// the host runs at, "sizeWindow" supported and the window-size request carried out on the
// calling thread's host window) and records automation and gesture requests in the order
// they came, so commands and tests can look at them.
#pragma once

#include <cstdint>
#include <vector>

#include "descriptor.h"

constexpr int32_t plughostVersion = 2400;

// One request a plug-in sent to the host.
struct HostRequest {
    const PluginDescriptor* descriptor;
    int32_t opcode;
    int32_t index;
    intptr_t value;
    float opt;
};

// The rate and block size answered to hostSampleRate and hostBlockSize. [ui-thread]
void setHostSampleRate(float rate);
void setHostBlockSize(int32_t frames);

// Automation, gesture and idle requests recorded since the last call, oldest first;
// the record is emptied. [any-thread]
std::vector<HostRequest> takeHostRequests();

// The callback handed to `main`. [any-thread]
intptr_t hostCallback(PluginDescriptor* descriptor, int32_t opcode, int32_t index, intptr_t value,
                      void* ptr, float opt);

// A host that answers 0 to everything, hostVersion included: `main` must refuse it.
intptr_t refusingHostCallback(PluginDescriptor* descriptor, int32_t opcode, int32_t index,
                              intptr_t value, void* ptr, float opt);
