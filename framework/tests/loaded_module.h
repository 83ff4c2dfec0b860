// Test support for driving a real module the way a host does: LoadLibrary, `main`, then
// only the descriptor's entry functions and opcodes. Windows only.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

#include "descriptor.h"

// A file in dist/ (env PROJECT_DIST) as a path Windows can open; Wine maps the Unix root
// to drive Z:.
inline std::string distModulePath(const std::string& name) {
    const char* dist = std::getenv("PROJECT_DIST");
    std::string path = dist ? dist : "dist";
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    return path + "/" + name;
}

// The module file, loaded for as long as this lives.
class LoadedModule {
   public:
    typedef PluginDescriptor* (*MainEntry)(HostService);

    explicit LoadedModule(const std::string& name) : path(distModulePath(name)) {
        module = LoadLibraryA(path.c_str());
        if (module)
            entry = reinterpret_cast<MainEntry>(
                reinterpret_cast<void*>(GetProcAddress(module, "main")));
    }
    ~LoadedModule() {
        if (module) FreeLibrary(module);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // Calls `main`; null when the module refuses or could not be loaded.
    PluginDescriptor* create(HostService host) const { return entry ? entry(host) : nullptr; }

    std::string path;
    HMODULE module = nullptr;
    MainEntry entry = nullptr;
};

// Opcode helpers over a descriptor.
inline intptr_t dispatchTo(PluginDescriptor* d, int32_t opcode, int32_t index = 0,
                           intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
    return d->dispatchEntry(d, opcode, index, value, ptr, opt);
}

// The text an opcode writes for an index; "untouched" when it writes nothing.
inline std::string textFrom(PluginDescriptor* d, int32_t opcode, int32_t index) {
    char buffer[64] = "untouched";
    dispatchTo(d, opcode, index, 0, buffer);
    return buffer;
}
