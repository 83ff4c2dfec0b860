// The effects the benchmark host compares: ours and the Debian packages' effects for the
// same four jobs, each with the settings it is timed at.
#pragma once

#include <string>
#include <vector>

#include "bench_plugin.h"

// `bound`: not a plug-in but the arithmetic an effect of ours cannot do without.
enum class PluginApi { lv2, ladspa, bound };

struct Candidate {
    std::string job;   // "equaliser", "stereo width", "echo", "reverb"
    std::string name;  // as the table shows it
    bool ours;
    PluginApi api;
    std::string id;     // LV2 URI, or the LADSPA library's file name
    std::string label;  // LADSPA label; empty for LV2
    std::vector<Setting> settings;
};

// The jobs in table order, and what each candidate of a job is set to.
const std::vector<std::string>& benchJobs();
const std::string& jobSettings(const std::string& job);
const std::vector<Candidate>& benchCandidates();
