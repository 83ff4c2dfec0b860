/*
 * Reads an open file into a vector in 4096-byte steps, growing the vector before each fread and
 * trimming it to what arrived.
 */
#include <algorithm>
#include <new>

#include "bank_file.h"

bool readBankBytes(std::FILE* file, std::vector<uint8_t>& bytes) {
    bytes.clear();
    try {
        constexpr size_t step = 4096;
        while (bytes.size() < bankFileLimit) {
            const size_t before = bytes.size();
            const size_t want = std::min(step, bankFileLimit - before);
            bytes.resize(before + want);
            const size_t got = std::fread(bytes.data() + before, 1, want, file);
            bytes.resize(before + got);
            // A short read ends the loop; the answer is false only on a read error, not at end of
            // file.
            if (got < want) return !std::ferror(file);
        }
        return true;
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return false;
    }
}
