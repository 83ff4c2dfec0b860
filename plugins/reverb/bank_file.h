// The one place Quillon touches the file system: reading "reverb.fxb" from the folder of
// its own module. The Windows module finds its folder with the wide-character module
// path (long paths, folder names outside the ANSI code page); builds without a module
// file (native tests, fuzzers, benchmarks) use a stand-in that finds no bank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Banks are a few hundred bytes; anything beyond this is read as if the file ended here.
constexpr size_t bankFileLimit = size_t{1} << 20;

// Reads the bank beside the module into bytes. False when the module path cannot be
// had, has no backslash, or the file cannot be opened or read; never raises an error.
// [ui-thread]
bool readBankBesideModule(std::vector<uint8_t>& bytes);

// Reads an open file from its current position up to bankFileLimit bytes. False on a
// read error or when there is no memory.
bool readBankBytes(std::FILE* file, std::vector<uint8_t>& bytes);
