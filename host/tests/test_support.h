// What plughost's tests share: where the modules are (dist/ through dist_path.h), running
// plughost as a child process, and WAV files written and read independently of plughost's
// own code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dist_path.h"

// A file in the test plug-in folder, as a full path.
std::string testPluginFile(const std::string& name);

// A fresh folder for one test's files.
std::string scratchFolder();

struct RunResult {
    unsigned long exitCode;
    std::string output;  // stdout and stderr together
};
// Runs dist/plughost.exe with the arguments (already quoted as needed). Output goes to a
// file, not a pipe, so a lingering wineserver cannot hold it open.
// A non-empty `desktop` runs it on a desktop of that name: Wine decides the display of a
// desktop when its first process starts, so a test that needs windows takes a fresh one.
RunResult runPlughost(const std::string& arguments, unsigned long timeoutMs = 120000,
                      const std::string& desktop = std::string());

// The row of one check in the validator's table: its name, its result and its reason on
// one line; empty when the table has no such check.
std::string rowOf(const RunResult& result, const std::string& check);

// Quotes one argument for a command line.
std::string quotedArg(const std::string& text);

// A WAV with the given format tag (1 PCM, 3 float) and bits, channel-major samples.
void writeTestWav(const std::string& path, uint16_t formatTag, uint16_t bits, uint32_t rate,
                  const std::vector<std::vector<float>>& channels);

struct TestWav {
    bool valid = false;
    uint16_t formatTag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    std::vector<std::vector<float>> samples;  // float files only
};
TestWav readTestWav(const std::string& path);
