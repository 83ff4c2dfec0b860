#include "host_service.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "host_window.h"

namespace {

std::atomic<float> hostRate{44100.0f};
std::atomic<int32_t> hostBlock{512};

// Plug-ins may report automation from any thread; the host side may take a lock.
std::mutex requestLock;
std::vector<HostRequest> requests;

void record(PluginDescriptor* descriptor, int32_t opcode, int32_t index, intptr_t value,
            float opt) {
    std::lock_guard<std::mutex> guard(requestLock);
    // Bounded, so a plug-in that automates in a tight loop cannot exhaust memory.
    if (requests.size() < 100000) requests.push_back({descriptor, opcode, index, value, opt});
}

// The capability words plughost answers yes to. Reads no further than the word's length
// plus its end.
bool supports(const void* word) {
    static const char sizeWindow[] = "sizeWindow";
    return word && std::strncmp(static_cast<const char*>(word), sizeWindow, sizeof sizeWindow) == 0;
}

// A size a plug-in asks for as an int32 index and a pointer-sized value.
bool resizeTo(int32_t width, intptr_t height) {
    return height >= 0 && height <= INT32_MAX &&
           resizeEditorWindow(width, static_cast<int>(height));
}

}  // namespace

void setHostSampleRate(float rate) { hostRate.store(rate, std::memory_order_relaxed); }

void setHostBlockSize(int32_t frames) { hostBlock.store(frames, std::memory_order_relaxed); }

std::vector<HostRequest> takeHostRequests() {
    std::lock_guard<std::mutex> guard(requestLock);
    std::vector<HostRequest> taken;
    taken.swap(requests);
    return taken;
}

intptr_t hostCallback(PluginDescriptor* descriptor, int32_t opcode, int32_t index, intptr_t value,
                      void* ptr, float opt) {
    switch (opcode) {
        case hostVersion: return plughostVersion;
        case hostSampleRate: return static_cast<int32_t>(hostRate.load(std::memory_order_relaxed));
        case hostBlockSize: return hostBlock.load(std::memory_order_relaxed);
        case hostAutomate:
        case hostIdle: record(descriptor, opcode, index, value, opt); return 0;
        case hostBeginGesture:
        case hostEndGesture: record(descriptor, opcode, index, value, opt); return 1;
        case hostSupports: return supports(ptr) ? 1 : 0;
        case hostOp15: return resizeTo(index, value) ? 1 : 0;
        default: return 0;
    }
}

intptr_t refusingHostCallback(PluginDescriptor*, int32_t, int32_t, intptr_t, void*, float) {
    return 0;
}
