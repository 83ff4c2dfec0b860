// Reads a preset bank: big-endian, a 156-byte header ('CcnK', kind 'FxBk', program
// count N) and N program entries of 56 + 4 * P bytes (P values after a 28-byte name).
// Pure bytes in, programs out: no file, no effect, so tests and the fuzzer drive it
// directly. Whatever the bytes, it reads only inside them and stops at the first field
// the data ends in.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t bankProgramLimit = 8;  // entries after the eighth are not read
constexpr int32_t bankValueLimit = 7;    // values 0..4 parameters, 5 and 6 internal settings

struct BankProgram {
    char name[29];       // the bytes before the first zero, at most 28
    int32_t valueCount;  // values read completely, at most bankValueLimit
    float values[bankValueLimit];
};

struct ParsedBank {
    int32_t programCount = 0;  // entries whose name was read completely
    BankProgram programs[bankProgramLimit];
};

ParsedBank parseBank(const uint8_t* data, size_t size);
