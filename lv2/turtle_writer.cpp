/*
 * Generates the Turtle text of an LV2 bundle from a PluginDescription: a manifest naming the
 * plugin, its optional X11 user interface and its presets, a plugin file listing control ports and
 * then audio ports, and a presets file giving each preset's control values by port symbol. Small
 * helpers quote strings, wrap IRIs, map units and format floats, and each writer streams into an
 * ostringstream and returns the text. Both the manifest and the presets file derive each preset's
 * subject through presetUri, so the two files name the same preset the same way.
 */
#include "turtle_writer.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "ui_uri.h"

namespace {

// Every writer emits these first, so the prefixed names used below resolve.
const char* const prefixes =
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pg: <http://lv2plug.in/ns/ext/port-groups#> .\n"
    "@prefix pprops: <http://lv2plug.in/ns/ext/port-props#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n";

// The vocabularies a user interface's description adds.
const char* const uiPrefixes =
    "@prefix opts: <http://lv2plug.in/ns/ext/options#> .\n"
    "@prefix ui: <http://lv2plug.in/ns/extensions/ui#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n";

// All of our code is under the ISC licence (LICENSE at the top of the sources).
const char* const licenceUri = "http://opensource.org/licenses/isc";

// Escapes only double quotes and backslashes, so a"b becomes "a\"b"; the pointer is dereferenced,
// so callers pass null only where they check first, as with the port comment.
std::string quoted(const char* text) {
    std::string out = "\"";
    for (const char* c = text; *c; ++c) {
        if (*c == '"' || *c == '\\') out += '\\';
        out += *c;
    }
    return out + "\"";
}

// The text is wrapped as it stands, with no escaping.
std::string iri(const std::string& uri) { return "<" + uri + ">"; }

// Returns nullptr for PortUnit::none, which writeControlPort takes to mean that no units:unit
// statement is written.
const char* unitName(PortUnit unit) {
    switch (unit) {
        case PortUnit::decibel: return "units:db";
        case PortUnit::hertz: return "units:hz";
        case PortUnit::millisecond: return "units:ms";
        case PortUnit::percent: return "units:pc";
        case PortUnit::coefficient: return "units:coef";
        case PortUnit::none: break;
    }
    return nullptr;
}

// With uri "urn:x" and "in" this gives "urn:x:in"; the same string names the group in writeGroup
// and in each audio port's pg:group, so the two must agree.
std::string groupUri(const PluginDescription& d, const char* which) {
    return std::string(d.uri) + ":" + which;
}

// Two channels form a stereo group, so hosts can tell left from right.
bool isStereo(int32_t channels) { return channels == 2; }

// Writes the body of one port's blank node; the caller writes the brackets around it. Each
// optional predicate prefixes its own " ;\n", so the last statement never has a dangling separator
// before the closing bracket.
void writeControlPort(std::ostream& out, const ControlPort& port, int32_t index) {
    out << "        a lv2:InputPort, lv2:ControlPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(port.symbol) << " ;\n"
        << "        lv2:name " << quoted(port.name) << " ;\n";
    // The comment is optional; a null pointer simply omits it.
    if (port.comment) out << "        rdfs:comment " << quoted(port.comment) << " ;\n";
    out << "        lv2:default " << turtleNumber(port.defaultValue) << " ;\n"
        << "        lv2:minimum " << turtleNumber(port.minimum) << " ;\n"
        << "        lv2:maximum " << turtleNumber(port.maximum);
    if (const char* unit = unitName(port.unit)) out << " ;\n        units:unit " << unit;
    if (port.hints & hintToggled) out << " ;\n        lv2:portProperty lv2:toggled";
    if (port.hints & hintLogarithmic) out << " ;\n        lv2:portProperty pprops:logarithmic";
    if (port.hints & hintEnables) out << " ;\n        lv2:designation lv2:enabled";
    // Each scale point becomes a nested blank node that pairs a label with its value.
    for (int s = 0; s < port.scalePointCount; ++s)
        out << " ;\n        lv2:scalePoint [ rdfs:label " << quoted(port.scalePoints[s].label)
            << " ; rdf:value " << turtleNumber(port.scalePoints[s].value) << " ]";
    out << "\n";
}

void writeAudioPort(std::ostream& out, const PluginDescription& d, const AudioPort& port,
                    bool input, int32_t channel, int32_t channels) {
    // Audio ports take their index from these helpers rather than from their position in the
    // inputs or outputs array.
    const uint32_t index = input ? inputPortIndex(d, channel) : outputPortIndex(d, channel);
    out << "        a " << (input ? "lv2:InputPort" : "lv2:OutputPort") << ", lv2:AudioPort ;\n"
        << "        lv2:index " << index << " ;\n"
        << "        lv2:symbol " << quoted(port.symbol) << " ;\n"
        << "        lv2:name " << quoted(port.name);
    // Only exactly two channels get a group; channel 0 is left and the other is right.
    if (isStereo(channels))
        out << " ;\n        pg:group " << iri(groupUri(d, input ? "in" : "out"))
            << " ;\n        lv2:designation " << (channel == 0 ? "pg:left" : "pg:right");
    out << "\n";
}

// Called after the plugin's statement has closed, once for each direction that is stereo, to
// define the group that the audio ports reference.
void writeGroup(std::ostream& out, const PluginDescription& d, bool input) {
    out << "\n"
        << iri(groupUri(d, input ? "in" : "out")) << "\n    a pg:StereoGroup, "
        << (input ? "pg:InputGroup" : "pg:OutputGroup") << " ;\n"
        << "    lv2:symbol " << quoted(input ? "in" : "out") << " ;\n"
        << "    rdfs:label " << quoted(input ? "Input" : "Output") << " .\n";
}

}  // namespace

// Tries 1 to 12 decimals and stops at the first text that strtof reads back as the same float, so
// 0.5 prints "0.5" and 1 prints "1.0". A value too small for 12 decimals, such as 1e-20, reads
// back as 0, so it falls through to the exponent form.
std::string turtleNumber(float value) {
    // Plain decimals read best; the exponent form is only for values they cannot hold.
    char text[64];
    bool exact = false;
    for (int decimals = 1; decimals <= 12 && !exact; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
        exact = std::strtof(text, nullptr) == value;
    }
    if (!exact) std::snprintf(text, sizeof text, "%.9e", static_cast<double>(value));
    return text;
}

// The binary name comes from the plugin name plus ".so".
std::string libraryFileName(const PluginDescription& d) { return std::string(d.name) + ".so"; }

// Alphanumerics are lowercased, and each run of other characters becomes a single hyphen, never a
// leading or trailing one. "Warm Pad #2" gives "warm-pad-2". A label with no alphanumerics leaves
// the slug empty, and labels that differ only in case or punctuation share a URI.
std::string presetUri(const PluginDescription& d, const std::string& label) {
    std::string slug;
    for (char c : label) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-') slug.pop_back();
    return std::string(d.uri) + ":preset:" + slug;
}

// The UI prefixes, the ui:ui link and the UI description appear only for UserInterface::x11. Each
// preset is declared here and points to presets.ttl for its values.
std::string manifestTurtle(const PluginDescription& d, const std::vector<Preset>& presets,
                           UserInterface ui) {
    std::ostringstream out;
    out << prefixes;
    if (ui == UserInterface::x11) out << uiPrefixes;
    out << "\n"
        << iri(d.uri) << "\n    a lv2:Plugin ;\n"
        << "    lv2:binary <" << libraryFileName(d) << "> ;\n";
    if (ui == UserInterface::x11) out << "    ui:ui " << iri(uiUri(d)) << " ;\n";
    // This statement closes the plugin's description; the UI and presets follow as separate
    // subjects.
    out << "    rdfs:seeAlso <" << d.name << ".ttl> .\n";
    if (ui == UserInterface::x11)
        // Embedded in the host's window, driven by the host's idle calls; resizing,
        // touch and the host's scale are used where offered, and the host may change
        // the scale through the options interface.
        out << "\n"
            << iri(uiUri(d)) << "\n    a ui:X11UI ;\n"
            << "    ui:binary <" << uiLibraryFileName(d) << "> ;\n"
            << "    lv2:requiredFeature ui:parent, ui:idleInterface ;\n"
            << "    lv2:optionalFeature ui:resize, ui:touch, opts:options, urid:map ;\n"
            << "    opts:supportedOption ui:scaleFactor ;\n"
            << "    lv2:extensionData ui:idleInterface, opts:interface .\n";
    for (const Preset& preset : presets)
        out << "\n"
            << iri(presetUri(d, preset.label)) << "\n    a pset:Preset ;\n"
            << "    lv2:appliesTo " << iri(d.uri) << " ;\n"
            << "    rdfs:seeAlso <presets.ttl> .\n";
    return out.str();
}

// Describes the plugin and its ports, controls first, then inputs, then outputs.
std::string pluginTurtle(const PluginDescription& d) {
    std::ostringstream out;
    out << prefixes << "\n"
        << iri(d.uri) << "\n    a lv2:Plugin, lv2:" << d.lv2Class << ", doap:Project ;\n"
        << "    doap:name " << quoted(d.name) << " ;\n"
        << "    doap:license " << iri(licenceUri) << " ;\n"
        << "    doap:shortdesc " << quoted(d.summary) << " ;\n"
        << "    doap:maintainer [ foaf:name " << quoted(d.vendor) << " ] ;\n"
        << "    lv2:minorVersion " << d.minorVersion << " ;\n"
        << "    lv2:microVersion " << d.microVersion << " ;\n"
        << "    rdfs:comment " << quoted(d.description) << " ;\n"
        << "    lv2:optionalFeature lv2:hardRTCapable ;\n"
        << "    lv2:port";
    // Before the first control port the separator opens the list with " ["; after that port it
    // changes to the form that closes the previous blank node and opens the next. The final "] ."
    // closes the last port and the statement.
    const char* separator = " [\n";
    for (int32_t i = 0; i < d.controlCount; ++i) {
        out << separator;
        writeControlPort(out, d.controls[i], i);
        separator = "    ] , [\n";
    }
    for (int32_t c = 0; c < d.inputCount; ++c) {
        out << separator;
        writeAudioPort(out, d, d.inputs[c], true, c, d.inputCount);
    }
    for (int32_t c = 0; c < d.outputCount; ++c) {
        out << separator;
        writeAudioPort(out, d, d.outputs[c], false, c, d.outputCount);
    }
    out << "    ] .\n";
    // Groups are written only for exactly two channels, which matches the pg:group links that
    // writeAudioPort adds.
    if (isStereo(d.inputCount)) writeGroup(out, d, true);
    if (isStereo(d.outputCount)) writeGroup(out, d, false);
    return out.str();
}

// preset.values is indexed by control position, so it must hold at least controlCount entries.
std::string presetsTurtle(const PluginDescription& d, const std::vector<Preset>& presets) {
    std::ostringstream out;
    out << prefixes;
    for (const Preset& preset : presets) {
        out << "\n"
            << iri(presetUri(d, preset.label)) << "\n    a pset:Preset ;\n"
            << "    lv2:appliesTo " << iri(d.uri) << " ;\n"
            << "    rdfs:label " << quoted(preset.label.c_str()) << " ;\n"
            << "    lv2:port";
        // Pairs each control's symbol with the value at the same position; the first entry opens
        // with " [" and each later one with " , [".
        for (int32_t i = 0; i < d.controlCount; ++i)
            out << (i == 0 ? " [\n" : " , [\n") << "        lv2:symbol "
                << quoted(d.controls[i].symbol) << " ;\n        pset:value "
                << turtleNumber(preset.values[static_cast<size_t>(i)]) << "\n    ]";
        out << " .\n";
    }
    return out.str();
}
