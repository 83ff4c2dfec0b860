// Parameters and programs: values inside and far outside 0..1, NaN and infinities, indexes
// out of range, read-back, display texts through text entry, and program round trips.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "validation.h"

namespace {

const float inf = std::numeric_limits<float>::infinity();

void requireUsable(float value, const std::string& what) {
    if (!std::isfinite(value) || value < 0.0f || value > 1.0f)
        fail(format("%s reads back %g, outside 0..1", what.c_str(), value));
}

std::vector<float> readAll(PluginInstance& plugin) {
    const int32_t count = plugin.descriptor()->paramCount;
    std::vector<float> values;
    values.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) values.push_back(plugin.getParam(i));
    return values;
}

bool isNumber(const std::string& text) {
    if (text.empty()) return false;
    char* end = nullptr;
    std::strtod(text.c_str(), &end);
    return *end == '\0';
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

void checkParameterValues(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    const PluginDescriptor* d = plugin->descriptor();
    const float wild[] = {-1.0f,          2.0f, 1e30f, -1e30f, std::nanf(""),
                          -std::nanf(""), inf,  -inf,  1e-40f, -0.0f};
    Channels signal = makeSignal(context, Signal::noise, d->inputCount, 64);
    requestsFrom(d);
    for (int32_t index = 0; index < d->paramCount; ++index) {
        std::string name = format("parameter %ld", static_cast<long>(index));
        for (int round = 0; round < 20; ++round) {
            float value = context.uniform(0.0f, 1.0f);
            plugin->setParam(index, value);
            float back = plugin->getParam(index);
            requireUsable(back, format("%s set to %g", name.c_str(), value));
            // What a plug-in reads back it must take again unchanged.
            plugin->setParam(index, back);
            float again = plugin->getParam(index);
            if (std::fabs(again - back) > 1e-6f)
                fail(format("%s: setting the value read back (%g) reads back %g", name.c_str(),
                            back, again));
        }
        bool keptNote = false;
        for (float value : wild) {
            plugin->setParam(index, value);
            float back = plugin->getParam(index);
            // A plug-in may limit a wild value or keep it exactly as the host sent it (Quillon
            // keeps it); anything else is a value nobody set. Keeping it is worth a note.
            bool kept = back == value || (std::isnan(back) && std::isnan(value));
            if (!kept) requireUsable(back, format("%s set to %g", name.c_str(), value));
            if (kept && !(back >= 0.0f && back <= 1.0f) && !keptNote) {
                keptNote = true;
                context.note(
                    format("%s reads back %g as set, not limited to 0..1", name.c_str(), back));
            }
            guardedText(*plugin, opParamText, index, 0, paramTextBuffer,
                        format("the display of %s after %g", name.c_str(), value));
            processChecked(context, *plugin, usesReplace(*plugin), signal, 64,
                           format("%s set to %g", name.c_str(), value));
        }
        plugin->setParam(index, 0.5f);
    }
    // Indexes that do not exist change nothing and read back finite.
    std::vector<float> before = readAll(*plugin);
    for (int32_t index :
         {-1, d->paramCount, d->paramCount + 1, 1000000, std::numeric_limits<int32_t>::max(),
          std::numeric_limits<int32_t>::min()}) {
        plugin->setParam(index, 0.25f);
        float value = plugin->getParam(index);
        if (!std::isfinite(value))
            fail(format("getParam(%ld) answered %g", static_cast<long>(index), value));
    }
    if (readAll(*plugin) != before)
        fail("setting a parameter index out of range changed a real parameter");
    // A value the host set is the host's already: telling it back would start a loop.
    int echoed = 0;
    for (const HostRequest& request : requestsFrom(d)) echoed += request.opcode == hostAutomate;
    if (echoed)
        fail(format("parameters set by the host were sent back as hostAutomate %d times", echoed));
}

void checkParameterTextRoundTrip(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    const PluginDescriptor* d = plugin->descriptor();
    int accepted = 0, refused = 0;
    for (int32_t index = 0; index < d->paramCount; ++index) {
        for (float value : {0.0f, 0.13f, 0.5f, 0.77f, 1.0f, context.uniform(0.0f, 1.0f)}) {
            plugin->setParam(index, value);
            std::string shown =
                guardedText(*plugin, opParamText, index, 0, paramTextBuffer,
                            format("the display of parameter %ld", static_cast<long>(index)));
            // Words ("Off", "LINKED", "-oo") are not numbers a user types back in.
            if (!isNumber(trimmed(shown))) continue;
            std::string entry = shown;
            float before = plugin->getParam(index);
            if (!plugin->dispatch(opParamFromText, index, 0, &entry[0])) {
                ++refused;
                continue;
            }
            ++accepted;
            // The value came back within the display's resolution: the same text shows again,
            // or the value moved by less than a display step of any of our parameters can
            // show (a display rounded down may land one whole sample lower, say).
            std::string again = guardedText(*plugin, opParamText, index, 0, paramTextBuffer,
                                            "the display after text entry");
            float after = plugin->getParam(index);
            if (trimmed(again) != trimmed(shown) && !(std::fabs(after - before) <= 1e-4f))
                fail(format(
                    "parameter %ld: entering its display \"%s\" (value %g) shows \"%s\" (value %g)",
                    static_cast<long>(index), shown.c_str(), before, again.c_str(), after));
        }
    }
    // Text a plug-in cannot read is refused or read sensibly, never a crash.
    for (int32_t index = -1; index <= d->paramCount; ++index) {
        for (const char* junk :
             {"", "abc", "1e999", "-1e999", "nan", "inf", "99999999999999999999", "  ", "-", "."}) {
            std::string text = junk;
            text.push_back('\0');
            plugin->dispatch(opParamFromText, index, 0, &text[0]);
            if (index >= 0 && index < d->paramCount)
                requireUsable(plugin->getParam(index), format("parameter %ld after the text \"%s\"",
                                                              static_cast<long>(index), junk));
        }
    }
    if (accepted == 0) {
        if (refused == 0) skip("no parameter shows a number as its display text");
        context.note("no parameter takes its display text back through text entry");
    }
}

void checkPrograms(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    const PluginDescriptor* d = plugin->descriptor();
    if (d->programCount < 1) skip("the plug-in has no programs");
    std::vector<std::vector<float>> values;
    for (int32_t program = 0; program < d->programCount; ++program) {
        plugin->dispatch(opSetProgram, 0, program);
        int32_t current = plugin->dispatch(opGetProgram);
        if (current != program)
            fail(format("after opSetProgram %ld the current program is %ld",
                        static_cast<long>(program), static_cast<long>(current)));
        values.push_back(readAll(*plugin));
        for (float v : values.back())
            requireUsable(v, format("a parameter of program %ld", static_cast<long>(program)));
        // The name of the current program and the name by number agree.
        std::string current_name =
            guardedText(*plugin, opGetProgramName, 0, 0, programNameBuffer, "the program name");
        int32_t answer;
        std::string byNumber = guardedText(*plugin, opProgramNameAt, program, 0, programNameBuffer,
                                           "the program name by number", &answer);
        if (answer && byNumber != current_name)
            fail(format("program %ld is called \"%s\" by number but \"%s\" when current",
                        static_cast<long>(program), byNumber.c_str(), current_name.c_str()));
    }
    // Programs out of range are ignored.
    plugin->dispatch(opSetProgram, 0, 0);
    for (int32_t bad :
         {d->programCount, -1, d->programCount + 100, std::numeric_limits<int32_t>::min()}) {
        plugin->dispatch(opSetProgram, 0, bad);
        if (plugin->dispatch(opGetProgram) != 0)
            fail(format("opSetProgram %ld, out of range, changed the current program",
                        static_cast<long>(bad)));
    }
    // Round trips in a random order give each program's values back.
    for (int round = 0; round < 3 * d->programCount; ++round) {
        int32_t program = context.between(0, d->programCount - 1);
        plugin->dispatch(opSetProgram, 0, program);
        std::vector<float> now = readAll(*plugin);
        for (size_t i = 0; i < now.size(); ++i)
            if (std::fabs(now[i] - values[program][i]) > 1e-6f)
                fail(format("program %ld gives parameter %u as %g on return, %g the first time",
                            static_cast<long>(program), static_cast<unsigned>(i), now[i],
                            values[program][i]));
    }
}
