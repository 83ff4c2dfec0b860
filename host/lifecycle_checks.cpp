// Checks of the module's life: its descriptor, refusing hosts, several instances at once,
// the open / resume / suspend / close orders a host may use, and memory over many instances.
#include <cmath>
#include <cstring>

#include "host_service.h"
#include "validation.h"

void checkDescriptor(CheckContext& context) {
    auto plugin = newInstance(context);
    const PluginDescriptor* d = plugin->descriptor();
    if (static_cast<const char*>(d->effect) !=
        reinterpret_cast<const char*>(d) - descriptorOffsetInEffect)
        fail(format("the descriptor's effect field does not point %d bytes before the descriptor",
                    static_cast<int>(descriptorOffsetInEffect)));
    if (d->floatInfo != 1.0f) fail(format("floatInfo is %g, not 1.0", d->floatInfo));
    if (d->info4 != 1) fail(format("info4 is %ld, not 1", static_cast<long>(d->info4)));
    if (d->reserved1 || d->reserved2 || d->reservedPointer) fail("a reserved field is not zero");
    for (uint8_t byte : d->reservedTail)
        if (byte) fail("the reserved tail of the descriptor is not all zero");
    if (!d->replaceEntry) fail("replaceEntry is null");
    if (d->inputCount < 0 || d->inputCount > 64)
        fail(format("inputCount %ld is not usable", static_cast<long>(d->inputCount)));
    if (d->outputCount < 1 || d->outputCount > 64)
        fail(format("outputCount %ld is not usable", static_cast<long>(d->outputCount)));
    if (d->paramCount < 0 || d->paramCount > 10000)
        fail(format("paramCount %ld is not usable", static_cast<long>(d->paramCount)));
    if (d->programCount < 0 || d->programCount > 10000)
        fail(format("programCount %ld is not usable", static_cast<long>(d->programCount)));
    int32_t identify = plugin->dispatch(opIdentify);
    if (identify != identifyAnswer)
        fail(format("opIdentify answered 0x%08lx, not \"NvEf\"",
                    static_cast<unsigned long>(identify)));
    int32_t version = plugin->dispatch(opInterfaceVersion);
    if (version != 2200 && version != 2300)
        fail(format("opInterfaceVersion answered %ld, not 2200 or 2300",
                    static_cast<long>(version)));
}

void checkRefusingHost(CheckContext& context) {
    PluginMainEntry entry = context.module->mainEntry();
    for (int attempt = 0; attempt < 3; ++attempt) {
        PluginDescriptor* refused = entry(refusingHostCallback);
        if (refused) {
            refused->dispatchEntry(refused, opClose, 0, 0, nullptr, 0.0f);
            fail("'main' built an instance for a host that answered 0 to hostVersion");
        }
    }
    // A refused host leaves nothing behind that spoils the next instance.
    auto plugin = newInstance(context);
    if (plugin->dispatch(opIdentify) != identifyAnswer)
        fail("an instance made after a refusal does not answer");
}

void checkSeveralInstances(CheckContext& context) {
    const int count = 4;
    std::unique_ptr<PluginInstance> plugins[count];
    for (auto& plugin : plugins) {
        plugin = newInstance(context);
        startInstance(*plugin);
    }
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (plugins[i]->descriptor() == plugins[j]->descriptor())
                fail("two instances share one descriptor");
    int inputs = plugins[0]->descriptor()->inputCount;
    Channels signal = makeSignal(context, Signal::noise, inputs, 256);
    // Interleaved blocks on every instance; instances with the same settings and input
    // must give the same output, so they share no state.
    for (int block = 0; block < 4; ++block) {
        Channels first;
        for (int i = 0; i < count; ++i) {
            PluginInstance& plugin = *plugins[i];
            Channels out = processChecked(context, plugin, usesReplace(plugin), signal, 256,
                                          "several instances");
            if (i == 0)
                first = out;
            else if (out != first)
                fail(format("instance %d gave another output than instance 0 for the same input",
                            i));
        }
    }
    // Closed in an order other than made.
    plugins[1]->close();
    plugins[3]->close();
    Channels out = processChecked(context, *plugins[2], usesReplace(*plugins[2]), signal, 256,
                                  "after closing others");
    (void)out;
}

void checkLifecycleOrders(CheckContext& context) {
    // Sequences of host requests; 'p' processes a block. The interface enforces no order.
    const char* sequences[] = {
        "",         // made and closed at once
        "o",        // opened, never resumed
        "orp",      // closed while resumed
        "orpsrps",  // the usual cycle, twice
        "ss",       // suspended without a resume
        "rrpp",     // resumed twice
        "p",        // processed without open or resume
        "psro",     // everything backwards
        "orsrsrsp",
    };
    for (const char* sequence : sequences) {
        auto plugin = newInstance(context);
        int inputs = plugin->descriptor()->inputCount;
        Channels signal = makeSignal(context, Signal::sine, inputs, 128);
        for (const char* step = sequence; *step; ++step) {
            switch (*step) {
                case 'o': plugin->dispatch(opOpen); break;
                case 'r': plugin->dispatch(opSuspendResume, 0, 1); break;
                case 's': plugin->dispatch(opSuspendResume, 0, 0); break;
                case 'p':
                    processChecked(context, *plugin, usesReplace(*plugin), signal, 128,
                                   format("sequence \"%s\"", sequence));
                    break;
            }
        }
        plugin->close();
    }
}

void checkInstanceMemory(CheckContext& context) {
    // Warm up first: the runtime's heap settles after its first few allocations.
    for (int i = 0; i < 10; ++i) {
        auto plugin = newInstance(context);
        startInstance(*plugin);
    }
    size_t before = privateBytes();
    if (before == 0) skip("the process's memory use cannot be read here");
    const int rounds = 100;
    for (int i = 0; i < rounds; ++i) {
        auto plugin = newInstance(context);
        startInstance(*plugin);
    }
    size_t after = privateBytes();
    // A leak of even a small delay line per instance shows as megabytes here.
    if (after > before + size_t{2} * 1024 * 1024)
        fail(format("memory grew by %u KB over %d instances made and closed",
                    static_cast<unsigned>((after - before) / 1024), rounds));
}
