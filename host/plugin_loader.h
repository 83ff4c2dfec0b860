// Loading a plug-in module and talking to its instances the way any host does: through
// the exported `main` and the descriptor it answers, nothing else.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "descriptor.h"

typedef PluginDescriptor* (*PluginMainEntry)(HostService host);

// The PE machine codes of the two widths plughost is built for, and its own.
constexpr uint16_t machineX86 = 0x014c;
constexpr uint16_t machineX64 = 0x8664;
#if defined(_WIN64)
constexpr uint16_t ownMachine = machineX64;
#else
constexpr uint16_t ownMachine = machineX86;
#endif

// "32-bit (x86)" or "64-bit (x86-64)".
const char* moduleWidthText(uint16_t machine);

// A loaded module. Unloaded on destruction; every instance must be closed first.
class PluginModule {
   public:
    PluginModule() = default;
    ~PluginModule();
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Loads the file and finds `main`. On failure answers false with a one-line reason:
    // missing or unreadable file, not a DLL of this plughost's width (the reason names the
    // plughost that loads it), no `main` export. [ui-thread]
    bool load(const std::string& path, std::string& error);

    // Calls `main` with the given host callback. Answers the checked descriptor, or null
    // with a reason: `main` answered null, an unreadable pointer, or a wrong magic. [ui-thread]
    PluginDescriptor* createInstance(HostService host, std::string& error) const;

    PluginMainEntry mainEntry() const { return main_; }
    const std::string& path() const { return path_; }
    // The PE machine code read from the file's header.
    uint16_t machine() const { return machine_; }

   private:
    HMODULE module_ = nullptr;
    uint16_t machine_ = 0;
    PluginMainEntry main_ = nullptr;
    std::string path_;
};

// One plug-in instance, from `main` until opClose (sent on destruction if not before).
class PluginInstance {
   public:
    explicit PluginInstance(PluginDescriptor* descriptor) : descriptor_(descriptor) {}
    ~PluginInstance() { close(); }
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    PluginDescriptor* descriptor() const { return descriptor_; }
    bool canReplace() const { return (descriptor_->flags & flagCanReplace) != 0; }

    // A plug-in opcode through dispatchEntry. [any-thread]
    intptr_t dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                      float opt = 0.0f);
    // Parameter values are normalised 0..1. [any-thread]
    void setParam(int32_t index, float value) {
        descriptor_->setParamEntry(descriptor_, index, value);
    }
    float getParam(int32_t index) { return descriptor_->getParamEntry(descriptor_, index); }
    // One block through replaceEntry (when asked and present) or accumulateEntry. [audio-thread]
    void process(bool replace, float** inputs, float** outputs, int32_t frames);

    // A text the plug-in writes into a host buffer (name, unit, display, program name),
    // read from a generous zeroed buffer and always terminated. [ui-thread]
    std::string text(int32_t opcode, int32_t index = 0);
    // The name of program n without switching to it when the plug-in supports that,
    // otherwise by switching (the current program is restored). [ui-thread]
    std::string programName(int32_t program);

    // Sends opClose; the descriptor is gone afterwards. [ui-thread]
    void close();

   private:
    PluginDescriptor* descriptor_;
};

// Four-character code as text, with unprintable bytes shown as '?'.
std::string fourCharText(int32_t code);
