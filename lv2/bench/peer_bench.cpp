// Times our LV2 plug-ins and the other effects Debian ships for the same jobs inside one
// process: each plug-in's run function alone, blocks of 64 and 512 frames at 44.1 kHz,
// the plug-ins taking turns so that all of them see the machine in the same states. Each
// round times every plug-in once over at least the same length of audio; the table gives the
// smallest and the median of the rounds in nanoseconds per frame of a run call (a
// stereo frame for stereo effects). A plug-in that cannot be loaded is listed with the
// reason; a peer that stays silent, or does not do the same at every block size, is listed
// but not counted as the one to beat.
//
//   lv2_peer_bench [--rounds N] [--seconds S] [--ours-only] [--only TEXT] [--job JOB]
//
// LV2 plug-ins come from LV2_PATH, LADSPA ones from LADSPA_PATH (or /usr/lib/ladspa).
#include <lilv/lilv.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_candidates.h"
#include "block_size_check.h"
#include "ladspa_bench_plugin.h"
#include "lv2_bench_plugin.h"
#include "width_arithmetic.h"

namespace {

constexpr double sampleRate = 44100.0;
constexpr uint32_t blockSizes[] = {64, 512};
constexpr int blockSizeCount = 2;

struct Options {
    int rounds = 7;
    double seconds = 0.5;  // audio timed per plug-in per round
    bool oursOnly = false;
    std::string only;  // part of the names to time
    std::string job;   // the one job to time
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--rounds" && hasValue)
            options.rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seconds" && hasValue)
            options.seconds = std::max(0.001, std::atof(argv[++i]));
        else if (arg == "--ours-only")
            options.oursOnly = true;
        else if (arg == "--only" && hasValue)
            options.only = argv[++i];
        else if (arg == "--job" && hasValue)
            options.job = argv[++i];
        else
            return false;
    }
    return true;
}

struct Entry {
    const Candidate* candidate;
    std::unique_ptr<BenchPlugin> plugin;
    std::string failure;
    std::vector<double> nanoseconds[blockSizeCount];  // per frame, one per round
    double blockSizeDifference = -1.0;                // see blockSizeDifference
};

double smallest(std::vector<double> values) {
    return *std::min_element(values.begin(), values.end());
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Every plug-in once per round, starting one further along each round. Each measurement
// covers at least `seconds` of audio and at least minimumWallTime, so that the cheapest
// effects are not timed over a few microseconds, and follows a few untimed blocks, so that
// each starts with its own code and memory in the caches, as in a host's steady state.
constexpr double minimumWallTime = 0.002;
constexpr int untimedBlocks = 8;

void measure(std::vector<Entry>& entries, const Options& options) {
    std::vector<Entry*> loaded;
    for (Entry& e : entries)
        if (e.plugin) loaded.push_back(&e);
    if (loaded.empty()) return;
    for (int s = 0; s < blockSizeCount; ++s) {
        const uint32_t frames = blockSizes[s];
        const int least =
            std::max(1, static_cast<int>(options.seconds * sampleRate / frames + 0.5));
        std::vector<int> blocks;
        for (Entry* e : loaded) {  // also warms caches and fills tails
            const double seconds = std::max(1e-9, e->plugin->timeBlocks(least, frames));
            blocks.push_back(std::max(least, static_cast<int>(least * minimumWallTime / seconds)));
        }
        for (int round = 0; round < options.rounds; ++round) {
            for (size_t k = 0; k < loaded.size(); ++k) {
                const size_t at = (k + static_cast<size_t>(round)) % loaded.size();
                Entry& e = *loaded[at];
                e.plugin->timeBlocks(untimedBlocks, frames);
                const double seconds = e.plugin->timeBlocks(blocks[at], frames);
                e.nanoseconds[s].push_back(seconds * 1e9 /
                                           (static_cast<double>(blocks[at]) * frames));
            }
        }
    }
}

LoadResult loadChannel(LilvWorld* world, const BenchBuffers& buffers, const Candidate& c,
                       int firstChannel) {
    if (c.api == PluginApi::bound) return {makeWidthArithmetic(buffers), ""};
    if (c.api == PluginApi::lv2)
        return loadLv2Plugin(world, c.id, c.settings, buffers, sampleRate, firstChannel);
    return loadLadspaPlugin(c.id, c.label, c.settings, buffers,
                            static_cast<unsigned long>(sampleRate), firstChannel);
}

// A mono effect gets a second instance for the right channel.
LoadResult loadInstance(LilvWorld* world, const BenchBuffers& buffers, const Candidate& c) {
    LoadResult left = loadChannel(world, buffers, c, 0);
    if (left.plugin && left.plugin->audioInputs() == 1 && left.plugin->audioOutputs() == 1) {
        LoadResult right = loadChannel(world, buffers, c, 1);
        if (!right.plugin) return {nullptr, "second instance: " + right.failure};
        left.plugin = std::make_unique<StereoPair>(std::move(left.plugin), std::move(right.plugin));
    }
    return left;
}

void load(LilvWorld* world, const BenchBuffers& buffers, Entry& entry) {
    LoadResult loaded = loadInstance(world, buffers, *entry.candidate);
    entry.plugin = std::move(loaded.plugin);
    entry.failure = loaded.failure;
    if (!entry.plugin) return;
    entry.blockSizeDifference = blockSizeDifference(
        [&](const BenchBuffers& own) { return loadInstance(world, own, *entry.candidate).plugin; },
        blockSizes[0], blockSizes[blockSizeCount - 1]);
}

// Per-block dithering and smoothing leave far less than this between the block sizes'
// outputs; an effect that does not process at one size leaves about as much as the
// signal.
constexpr double blockSizeTolerance = 1e-3;

bool sameAtEveryBlockSize(const Entry& e) {
    return e.blockSizeDifference >= 0.0 && e.blockSizeDifference <= blockSizeTolerance;
}

// A peer whose outputs stayed silent, or that does not do the same at every block size,
// is listed but never counted as the fastest.
bool counts(const Entry& e) {
    return e.plugin && e.plugin->outputHeard() && sameAtEveryBlockSize(e);
}

const Entry* fastestPeer(const std::vector<Entry>& entries, const std::string& job, int size) {
    const Entry* fastest = nullptr;
    for (const Entry& e : entries) {
        if (e.candidate->job != job || e.candidate->ours || e.candidate->api == PluginApi::bound ||
            !counts(e))
            continue;
        if (!fastest || smallest(e.nanoseconds[size]) < smallest(fastest->nanoseconds[size]))
            fastest = &e;
    }
    return fastest;
}

std::string displayName(const Candidate& c) {
    if (c.ours) return c.name + " (ours)";
    if (c.api == PluginApi::bound) return c.name + " (bound)";
    return c.name + (c.api == PluginApi::ladspa ? " (LADSPA)" : "");
}

void printJob(const std::vector<Entry>& entries, const std::string& job) {
    std::printf("\n%s: %s\n", job.c_str(), jobSettings(job).c_str());
    std::printf("  %-34s %-4s %9s %9s %9s %9s\n", "effect", "io", "64 min", "64 med", "512 min",
                "512 med");
    for (const Entry& e : entries) {
        if (e.candidate->job != job || !e.plugin) continue;
        std::printf("  %-34s %-4s", displayName(*e.candidate).c_str(), e.plugin->layout().c_str());
        for (const auto& values : e.nanoseconds)
            std::printf(" %9.3f %9.3f", smallest(values), median(values));
        if (!e.plugin->outputHeard())
            std::printf("  silent output: not counted\n");
        else if (!sameAtEveryBlockSize(e))
            std::printf("  output depends on the block size: not counted\n");
        else
            std::printf("\n");
    }
    for (const Entry& e : entries)
        if (e.candidate->job == job && !e.plugin)
            std::printf("  skipped %s: %s\n", displayName(*e.candidate).c_str(), e.failure.c_str());
}

void printSummary(const std::vector<Entry>& entries) {
    std::printf(
        "\nours against the fastest peer of its job (minimum ns per frame; ratio = peer "
        "/ ours, above 1 means ours is faster)\n");
    std::printf("  %-13s %6s %-30s %8s %8s %6s\n", "job", "block", "fastest peer", "peer", "ours",
                "ratio");
    for (const std::string& job : benchJobs()) {
        const Entry* ours = nullptr;
        for (const Entry& e : entries)
            if (e.candidate->job == job && e.candidate->ours && e.plugin) ours = &e;
        for (int s = 0; s < blockSizeCount; ++s) {
            const Entry* peer = fastestPeer(entries, job, s);
            if (!ours || !peer) continue;
            const double o = smallest(ours->nanoseconds[s]), p = smallest(peer->nanoseconds[s]);
            std::printf("  %-13s %6u %-30s %8.3f %8.3f %6.2f\n", job.c_str(), blockSizes[s],
                        displayName(*peer->candidate).c_str(), p, o, p / o);
            for (const Entry& e : entries)
                if (e.candidate->job == job && e.candidate->api == PluginApi::bound && e.plugin) {
                    const double b = smallest(e.nanoseconds[s]);
                    std::printf("  %-13s %6u %-30s %8.3f %8.3f %6.2f  ours / bound\n", job.c_str(),
                                blockSizes[s], displayName(*e.candidate).c_str(), b, o, o / b);
                }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: lv2_peer_bench [--rounds N] [--seconds S] [--ours-only] "
                     "[--only TEXT] [--job JOB]\n");
        return 2;
    }
    LilvWorld* world = lilv_world_new();
    lilv_world_load_all(world);
    BenchBuffers buffers;
    std::vector<Entry> entries;
    for (const Candidate& c : benchCandidates()) {
        if (options.oursOnly && !c.ours) continue;
        if (!options.only.empty() && c.name.find(options.only) == std::string::npos) continue;
        if (!options.job.empty() && c.job != options.job) continue;
        entries.push_back(Entry{&c, nullptr, "", {}});
        load(world, buffers, entries.back());
    }

    std::printf(
        "run() alone, in process, %.0f Hz, blocks of 64 and 512 frames; ns per frame "
        "(a stereo frame for stereo effects; io: audio inputs>outputs), smallest and "
        "median of %d rounds of %.3g s of audio each, the plug-ins taking turns\n",
        sampleRate, options.rounds, options.seconds);
    measure(entries, options);
    for (const std::string& job : benchJobs()) printJob(entries, job);
    printSummary(entries);

    // Ours must all have been timed: each a finite, positive figure for every round; and
    // each must do the same at every block size.
    int faults = 0;
    for (const Entry& e : entries) {
        if (!e.candidate->ours) continue;
        bool measured = e.plugin != nullptr;
        for (const auto& values : e.nanoseconds)
            measured = measured && static_cast<int>(values.size()) == options.rounds &&
                       std::all_of(values.begin(), values.end(),
                                   [](double v) { return std::isfinite(v) && v > 0; });
        if (!measured) {
            std::fprintf(stderr, "%s was not measured\n", e.candidate->name.c_str());
            ++faults;
        } else if (!sameAtEveryBlockSize(e)) {
            std::fprintf(stderr, "%s does not do the same at every block size\n",
                         e.candidate->name.c_str());
            ++faults;
        }
    }
    entries.clear();
    lilv_world_free(world);
    return faults ? 1 : 0;
}
