// plughost info PLUGIN.dll: identity, flags by name, channels, programs and every
// parameter with its name, unit, display text and value.
#include <cstdio>
#include <string>

#include "command_line.h"
#include "commands.h"
#include "plugin_session.h"

namespace {

struct FlagName {
    int32_t bit;
    const char* name;
};

constexpr FlagName flagNames[] = {
    {flagHasEditor, "flagHasEditor"},
    {flagBit1, "flagBit1"},
    {flagBit2, "flagBit2"},
    {flagBit3, "flagBit3"},
    {flagCanReplace, "flagCanReplace"},
    {flagBit5, "flagBit5"},
    {flagBit8, "flagBit8"},
    {flagBit9, "flagBit9"},
    {flagBit10, "flagBit10"},
    {flagBit11, "flagBit11"},
};

// Builds the space-separated names of the set bits, in table order, with any set bits outside the
// table gathered into one trailing hex number. A descriptor with flagHasEditor and flagCanReplace
// set gives "flagHasEditor flagCanReplace", and zero gives "none".
std::string flagText(int32_t flags) {
    std::string text;
    int32_t known = 0;
    for (const FlagName& flag : flagNames) {
        known |= flag.bit;
        // A space goes in front of a name only when text already holds one, so there is never a
        // leading or doubled space.
        if (flags & flag.bit) text += std::string(text.empty() ? "" : " ") + flag.name;
    }
    // `known` now holds every bit the table names, so flags & ~known keeps only the set bits that
    // have no name.
    if (flags & ~known) {
        // 32 bytes is enough for " unnamed 0x", eight hex digits and the terminator.
        char other[32];
        std::snprintf(other, sizeof other, "%sunnamed 0x%x", text.empty() ? "" : " ",
                      static_cast<unsigned>(flags & ~known));
        text += other;
    }
    return text.empty() ? "none" : text;
}

}  // namespace

// Takes exactly one positional argument, the plug-in path. Options go to unknownOption, and a
// second path throws UsageError before it can replace the first.
int runInfoCommand(int argc, char** argv) {
    CommandLine line(argc, argv);
    std::string path;
    while (!line.done()) {
        if (line.nextIsOption()) unknownOption("info", line.take());
        if (!path.empty())
            throw UsageError("info takes one plug-in, not also '" + line.take() + "'");
        path = line.take();
    }
    if (path.empty()) throw UsageError("info needs a plug-in: plughost info PLUGIN.dll");

    // opOpen is dispatched once, before any text or program query, so everything printed comes
    // from an opened instance.
    auto session = openPluginSession(path);
    PluginInstance& plugin = *session->instance;
    const PluginDescriptor* d = plugin.descriptor();
    plugin.dispatch(opOpen);

    std::printf("plug-in     %s\n", path.c_str());
    std::printf("width       %s\n", moduleWidthText(session->module.machine()));
    // The id is cast to uint32_t before widening, so a negative id prints as eight hex digits
    // rather than sign-extended.
    std::printf("identifier  \"%s\" (0x%08lx)\n", fourCharText(d->pluginId).c_str(),
                static_cast<unsigned long>(static_cast<uint32_t>(d->pluginId)));
    // A text that comes back empty leaves out its whole line rather than printing an empty field.
    std::string effect = plugin.text(opEffectName), vendor = plugin.text(opVendorName),
                product = plugin.text(opProductName);
    if (!effect.empty()) std::printf("name        %s\n", effect.c_str());
    if (!vendor.empty()) std::printf("vendor      %s\n", vendor.c_str());
    if (!product.empty()) std::printf("product     %s\n", product.c_str());
    std::printf("interface   version %ld, identify \"%s\"\n",
                static_cast<long>(plugin.dispatch(opInterfaceVersion)),
                fourCharText(plugin.dispatch(opIdentify)).c_str());
    std::printf("flags       0x%08lx: %s\n",
                static_cast<unsigned long>(static_cast<uint32_t>(d->flags)),
                flagText(d->flags).c_str());
    std::printf("channels    %ld in, %ld out\n", static_cast<long>(d->inputCount),
                static_cast<long>(d->outputCount));

    // The current program is asked of the instance; programCount is taken from the descriptor.
    int32_t current = plugin.dispatch(opGetProgram);
    std::printf("programs    %ld (current %ld)\n", static_cast<long>(d->programCount),
                static_cast<long>(current));
    // If programCount is zero or negative, no program lines are printed.
    for (int32_t program = 0; program < d->programCount; ++program)
        std::printf("  %3ld  %s\n", static_cast<long>(program),
                    plugin.programName(program).c_str());

    std::printf("parameters  %ld\n", static_cast<long>(d->paramCount));
    // The header is printed only when there is at least one parameter row under it. Its column
    // widths match the row format below.
    if (d->paramCount > 0)
        std::printf("  %3s  %-16s %-10s %-12s %s\n", "#", "name", "value", "display", "unit");
    for (int32_t index = 0; index < d->paramCount; ++index) {
        // The value column is the raw getParam float to six decimals, printed next to the
        // plug-in's own display text and unit.
        std::printf("  %3ld  %-16s %-10.6f %-12s %s\n", static_cast<long>(index),
                    plugin.text(opParamName, index).c_str(), plugin.getParam(index),
                    plugin.text(opParamText, index).c_str(),
                    plugin.text(opParamUnit, index).c_str());
    }
    return 0;
}
