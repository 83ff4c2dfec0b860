// Writes the Turtle files of one plug-in's bundle:
//   lv2_bundle_writer NAME FOLDER [--x11-ui] [BANK]
// NAME is Corvale, Lumbrel, Tamberlo or Quillon; --x11-ui names the X11 user interface
// built into the bundle beside the plug-in; Quillon's presets come from BANK, the
// reverb.fxb that ships beside Quillon.dll.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plugin_description.h"
#include "quillon_presets.h"
#include "turtle_writer.h"

namespace {

const PluginDescription* const plugins[] = {&corvaleDescription, &lumbrelDescription,
                                            &tamberloDescription, &quillonDescription};

// Closing before the stream is tested lets a failure to flush the text show in its state, not only
// a failure to open.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) std::fprintf(stderr, "lv2_bundle_writer: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    UserInterface ui = UserInterface::none;
    // The flag is recognised only as the third argument; it is removed by shifting the later
    // arguments down one place, so BANK, if given, becomes argv[3] and the count checks below see
    // the same layout with or without the flag.
    if (argc >= 4 && std::strcmp(argv[3], "--x11-ui") == 0) {
        ui = UserInterface::x11;
        for (int i = 3; i + 1 < argc; ++i) argv[i] = argv[i + 1];
        --argc;
    }
    // After the flag is removed, three arguments are the program, NAME and FOLDER, and a fourth is
    // BANK.
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: lv2_bundle_writer NAME FOLDER [--x11-ui] [BANK]\n");
        return 2;
    }
    const PluginDescription* plugin = nullptr;
    for (const PluginDescription* candidate : plugins)
        if (std::strcmp(candidate->name, argv[1]) == 0) plugin = candidate;
    if (!plugin) {
        std::fprintf(stderr, "lv2_bundle_writer: no plug-in named %s\n", argv[1]);
        return 2;
    }
    const std::string folder = argv[2];

    std::vector<Preset> presets;
    if (argc == 4) {
        if (plugin != &quillonDescription) {
            std::fprintf(stderr, "lv2_bundle_writer: only Quillon takes a bank\n");
            return 2;
        }
        std::vector<uint8_t> bank;
        if (!readFile(argv[3], bank)) {
            std::fprintf(stderr, "lv2_bundle_writer: cannot read %s\n", argv[3]);
            return 1;
        }
        std::string error;
        presets = quillonPresets(bank.data(), bank.size(), error);
        // An empty list counts as failure, so a bank that yields no presets is rejected with the
        // error quillonPresets filled in.
        if (presets.empty()) {
            std::fprintf(stderr, "lv2_bundle_writer: %s: %s\n", argv[3], error.c_str());
            return 1;
        }
    }

    // The && stops at the first file that cannot be written; presets.ttl is written only when a
    // bank gave presets.
    bool ok = writeFile(folder + "/manifest.ttl", manifestTurtle(*plugin, presets, ui)) &&
              writeFile(folder + "/" + plugin->name + ".ttl", pluginTurtle(*plugin));
    if (ok && !presets.empty())
        ok = writeFile(folder + "/presets.ttl", presetsTurtle(*plugin, presets));
    return ok ? 0 : 1;
}
