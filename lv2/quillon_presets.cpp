/*
 * Turns a parsed bank's programs into presets whose port values map back exactly onto the bank's
 * 0..1 values. For each program, exactPortValue starts from quillonPortValue's conversion and
 * tries nearby floats through the port's own toParameter; the first program that fails empties the
 * result and sets the error.
 */
#include "quillon_presets.h"

#include <cmath>

#include "bank_parser.h"
#include "plugin_description.h"
#include "quillon_ports.h"
#include "reverb_programs.h"

namespace {

// A port value whose mapping gives exactly `value`, as plain as possible: the plain
// conversion rounded to thousandths first (what a person would type), then the
// conversion itself and its neighbours a rounding step or a few away.
bool exactPortValue(int32_t port, float value, float& portValue) {
    const ControlPort& control = quillonDescription.controls[port];
    // Quillon's mappings read neither rate nor port values, so a null value table is never
    // followed.
    const PortContext context{48000.0, nullptr};
    const float start = quillonPortValue(port, value);
    std::vector<float> candidates = {static_cast<float>(std::round(start * 1000.0) / 1000.0)};
    float down = start, up = start;
    candidates.push_back(start);
    // Eight steps each way give 18 candidates, nearest first after the rounded and plain ones.
    for (int step = 0; step < 8; ++step) {
        down = std::nextafter(down, -INFINITY);
        up = std::nextafter(up, INFINITY);
        candidates.push_back(down);
        candidates.push_back(up);
    }
    for (float candidate : candidates)
        if (control.toParameter(candidate, context) == value) {
            portValue = candidate;
            return true;
        }
    return false;
}

}  // namespace

std::vector<Preset> quillonPresets(const uint8_t* bank, size_t size, std::string& error) {
    const ParsedBank parsed = parseBank(bank, size);
    std::vector<Preset> presets;
    for (int32_t p = 0; p < parsed.programCount; ++p) {
        const BankProgram& program = parsed.programs[p];
        Preset preset{program.name, {}};
        if (program.valueCount < reverbParamCount) {
            error = "program \"" + preset.label + "\" has fewer than five values";
            return {};
        }
        for (int32_t port = 0; port < reverbParamCount; ++port) {
            float portValue = 0.0f;
            if (!exactPortValue(port, program.values[port], portValue)) {
                error = "program \"" + preset.label + "\": value " + std::to_string(port) +
                        " lies outside the port's range";
                return {};
            }
            preset.values.push_back(portValue);
        }
        presets.push_back(preset);
    }
    if (presets.empty()) error = "the bank holds no programs";
    return presets;
}
