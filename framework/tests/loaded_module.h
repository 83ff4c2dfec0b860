// Test support for driving a real module the way a host does: LoadLibrary, `main`, then
// only the descriptor's entry functions and opcodes. Windows only.
#pragma once

#include <windows.h>

#include <string>

#include "descriptor.h"
#include "dist_path.h"

// The module file, loaded for as long as this lives.
class LoadedModule {
   public:
    typedef PluginDescriptor* (*MainEntry)(HostService);

    // The module of that name in dist/.
    explicit LoadedModule(const std::string& name) : path(distFile(name)) {
        find(LoadLibraryA(path.c_str()));
    }
    // The module at a full path of the test's own choosing, which may need more than the
    // ANSI code page or MAX_PATH allow.
    explicit LoadedModule(const std::wstring& fullPath) { find(LoadLibraryW(fullPath.c_str())); }
    ~LoadedModule() {
        if (module) FreeLibrary(module);
    }
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // Calls `main`; null when the module refuses or could not be loaded.
    PluginDescriptor* create(HostService host) const { return entry ? entry(host) : nullptr; }

    std::string path;  // for messages; empty when loaded from a wide path
    HMODULE module = nullptr;
    MainEntry entry = nullptr;

   private:
    void find(HMODULE loaded) {
        module = loaded;
        if (module)
            entry = reinterpret_cast<MainEntry>(
                reinterpret_cast<void*>(GetProcAddress(module, "main")));
    }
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
