/*
 * Lists the effects the benchmark compares, grouped under four jobs, and the values each is timed
 * at. benchJobs gives the jobs in table order, jobSettings gives a prose account of the settings
 * for each job, and benchCandidates gives the entries themselves. Each entry ties a job and a
 * displayed name to a plug-in interface, an identifier and its control values. All three functions
 * answer references to function-local statics built on their first call, so callers can hold those
 * references for the life of the program.
 */
#include "bench_candidates.h"

#include <map>

namespace {

// Builds an LV2 entry. `ours` defaults to false, so only the four entries below that pass true are
// marked as our own.
Candidate lv2(const char* job, const char* name, const char* uri, std::vector<Setting> settings,
              bool ours = false) {
    // The braces follow Candidate's field order: job, name, ours, api, id, label, settings. The
    // URI goes in id, and label stays empty because LV2 has no label.
    return {job, name, ours, PluginApi::lv2, uri, "", std::move(settings)};
}

// Builds a LADSPA entry, which is never marked as ours. The library's file name goes in id, and
// the label picks the descriptor inside that library.
Candidate ladspa(const char* job, const char* name, const char* library, const char* label,
                 std::vector<Setting> settings) {
    return {job, name, false, PluginApi::ladspa, library, label, std::move(settings)};
}

}  // namespace

const std::vector<std::string>& benchJobs() {
    // These are spelt exactly like every Candidate::job and every key of jobSettings, and the
    // table walks the jobs in this order.
    static const std::vector<std::string> jobs{"equaliser", "stereo width", "echo", "reverb"};
    return jobs;
}

const std::string& jobSettings(const std::string& job) {
    // Prose describing, per job, the values benchCandidates sets. The dB figures and echo times
    // here are the ones the candidates' settings carry.
    static const std::map<std::string, std::string> settings{
        {"equaliser",
         "four active bands (low shelf or bell 100 Hz +6 dB, bell 400 Hz -4 dB, bell 3 kHz "
         "+3 dB, high shelf or bell 10 kHz +4 dB, as far as each offers them); other bands, "
         "analysers and meters off or at their defaults"},
        {"stereo width", "a real width change: wider where the effect can widen, else narrower"},
        {"echo", "defaults; ours with two echoes (297 ms feedback 0.45, 149 ms feedback 0.2)"},
        {"reverb", "defaults"},
    };
    // at throws std::out_of_range for any job outside the four keys, rather than inserting an
    // empty entry as operator[] would.
    return settings.at(job);
}

const std::vector<Candidate>& benchCandidates() {
    // Entries are grouped by job in benchJobs order, with the entry marked ours first in each
    // group. A port name must match an input control exactly, because both loaders fail a
    // candidate whose setting names no such control. An empty settings list leaves every control
    // at its default. The stereo-width entry with api bound has no id, label or settings because
    // it is no plug-in. The values 2.0, 0.63, 1.41 and 1.58 are the amplitude ratios of +6, -4, +3
    // and +4 dB (10^(6/20) ≈ 2.0). Zeroed sec3, sec4, filtog3 and filtog4 match jobSettings' other
    // bands off.
    static const std::vector<Candidate> candidates{
        lv2("equaliser", "Corvale", "urn:halvorn:zav:corvale",
            {{"quality1", 0},
             {"freq1", 100},
             {"gain1", 6},
             {"on1", 1},
             {"quality2", 1},
             {"freq2", 400},
             {"gain2", -4},
             {"on2", 1},
             {"quality3", 2},
             {"freq3", 3000},
             {"gain3", 3},
             {"on3", 1},
             {"quality4", 0},
             {"freq4", 10000},
             {"gain4", 4},
             {"on4", 1}},
            true),
        lv2("equaliser", "LSP Parametric EQ x16 Stereo",
            "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo",
            {{"ft_0", 5},
             {"f_0", 100},
             {"g_0", 2.0f},
             {"ft_1", 1},
             {"f_1", 400},
             {"g_1", 0.63f},
             {"ft_2", 1},
             {"f_2", 3000},
             {"g_2", 1.41f},
             {"ft_3", 3},
             {"f_3", 10000},
             {"g_3", 1.58f}}),
        ladspa("equaliser", "CAPS Eq4p", "caps.so", "Eq4p",
               {{"a.mode", 0},
                {"a.f (Hz)", 100},
                {"a.gain (dB)", 6},
                {"b.mode", 1},
                {"b.f (Hz)", 400},
                {"b.gain (dB)", -4},
                {"c.mode", 1},
                {"c.f (Hz)", 3000},
                {"c.gain (dB)", 3},
                {"d.mode", 2},
                {"d.f (Hz)", 10000},
                {"d.gain (dB)", 4}}),
        lv2("equaliser", "x42 fil4 stereo", "http://gareus.org/oss/lv2/fil4#stereo",
            {{"LSsec", 1},
             {"LSfreq", 100},
             {"LSgain", 6},
             {"sec1", 1},
             {"freq1", 400},
             {"gain1", -4},
             {"sec2", 1},
             {"freq2", 3000},
             {"gain2", 3},
             {"sec3", 0},
             {"sec4", 0},
             {"HSsec", 1},
             {"HSfreq", 10000},
             {"HSgain", 4}}),
        lv2("equaliser", "ZamEQ2", "urn:zamaudio:ZamEQ2",
            {{"boostl", 6},
             {"fl", 100},
             {"boost1", -4},
             {"f1", 400},
             {"boost2", 3},
             {"f2", 3000},
             {"boosth", 4},
             {"fh", 10000}}),
        lv2("equaliser", "Calf Equalizer 5 Band",
            "http://calf.sourceforge.net/plugins/Equalizer5Band",
            {{"ls_active", 1},
             {"ls_freq", 100},
             {"ls_level", 2.0f},
             {"p1_active", 1},
             {"p1_freq", 400},
             {"p1_level", 0.63f},
             {"p2_active", 1},
             {"p2_freq", 3000},
             {"p2_level", 1.41f},
             {"hs_active", 1},
             {"hs_freq", 10000},
             {"hs_level", 1.58f}}),
        lv2("equaliser", "Ardour ACE EQ", "urn:ardour:a-eq",
            {{"freql", 100},
             {"gl", 6},
             {"filtogl", 1},
             {"freq1", 400},
             {"g1", -4},
             {"filtog1", 1},
             {"freq2", 3000},
             {"g2", 3},
             {"filtog2", 1},
             {"freqh", 10000},
             {"gh", 4},
             {"filtogh", 1},
             {"filtog3", 0},
             {"filtog4", 0}}),

        lv2("stereo width", "Lumbrel", "urn:halvorn:zav:lumbrel", {{"width", 80}}, true),
        {"stereo width", "Lumbrel matrix alone", false, PluginApi::bound, "", "", {}},
        ladspa("stereo width", "CAPS Narrower", "caps.so", "Narrower", {{"strength", 0.5f}}),
        lv2("stereo width", "mda Image", "http://drobilla.net/plugins/mda/Image",
            {{"s_width", 0.9f}}),
        lv2("stereo width", "SWH Matrix Spatialiser",
            "http://plugin.org.uk/swh-plugins/matrixSpatialiser", {{"width", 128}}),
        lv2("stereo width", "Calf Stereo Tools", "http://calf.sourceforge.net/plugins/StereoTools",
            {{"stereo_base", 0.6f}}),

        lv2("echo", "Tamberlo", "urn:halvorn:zav:tamberlo",
            {{"delay1", 297}, {"feedback1", 0.45f}, {"delay2", 149}, {"feedback2", 0.2f}}, true),
        lv2("echo", "mda Delay", "http://drobilla.net/plugins/mda/Delay", {}),
        ladspa("echo", "TAP Stereo Echo", "tap_echo.so", "tap_stereo_echo", {}),
        lv2("echo", "Calf Vintage Delay", "http://calf.sourceforge.net/plugins/VintageDelay", {}),
        lv2("echo", "ZamDelay", "urn:zamaudio:ZamDelay", {}),
        lv2("echo", "Ardour ACE Delay", "urn:ardour:a-delay", {}),

        lv2("reverb", "Quillon", "urn:halvorn:zav:quillon", {}, true),
        lv2("reverb", "mda Ambience", "http://drobilla.net/plugins/mda/Ambience", {}),
        lv2("reverb", "Ardour ACE Reverb", "urn:ardour:a-reverb", {}),
        ladspa("reverb", "CAPS PlateX2", "caps.so", "PlateX2", {}),
        lv2("reverb", "SWH Plate", "http://plugin.org.uk/swh-plugins/plate", {}),
        lv2("reverb", "SWH GVerb", "http://plugin.org.uk/swh-plugins/gverb", {}),
        ladspa("reverb", "TAP Reverberator", "tap_reverb.so", "tap_reverb", {}),
        lv2("reverb", "Calf Reverb", "http://calf.sourceforge.net/plugins/Reverb", {}),
        lv2("reverb", "Dragonfly Hall", "https://github.com/michaelwillis/dragonfly-reverb", {}),
        lv2("reverb", "Dragonfly Room", "urn:dragonfly:room", {}),
        lv2("reverb", "Dragonfly Plate", "urn:dragonfly:plate", {}),
        lv2("reverb", "ZamVerb", "urn:zamaudio:ZamVerb", {}),
    };
    // This is a reference to the one static vector, so every caller sees the same elements at
    // fixed addresses.
    return candidates;
}
