/*
 * Walks a preset bank with a bounds-checked cursor: it checks the header's chunk and kind codes,
 * skips the unused header fields, then reads up to bankProgramLimit entries into a ParsedBank.
 * Every read goes through Reader, and the first read that would pass the end returns the bank as
 * filled so far. Counts in the data are only upper bounds: programCount and each valueCount grow
 * one completed field at a time.
 */
#include "bank_parser.h"

#include <cstring>

#include "descriptor.h"

namespace {

constexpr size_t headerUnusedBeforeCount = 12;  // three integers between the kind and N
constexpr size_t headerReserved = 128;
constexpr size_t entryUnused = 24;  // six integers before P
constexpr size_t nameSize = 28;

// A cursor that never reads past the end of the data.
class Reader {
   public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Compares against the bytes left rather than adding to the position, so a huge count cannot
    // wrap it; the position never passes size_.
    bool skip(uint64_t count) {
        if (count > size_ - position_) return false;
        position_ += static_cast<size_t>(count);
        return true;
    }
    bool readBigEndian32(uint32_t& value) {
        if (size_ - position_ < 4) return false;
        const uint8_t* p = data_ + position_;
        value = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
        position_ += 4;
        return true;
    }
    bool readInt(int32_t& value) {
        uint32_t bits;
        if (!readBigEndian32(bits)) return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool readFloat(float& value) {
        uint32_t bits;
        if (!readBigEndian32(bits)) return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool readBytes(char* to, size_t count) {
        if (size_ - position_ < count) return false;
        std::memcpy(to, data_ + position_, count);
        position_ += count;
        return true;
    }

   private:
    const uint8_t* data_;
    size_t size_;
    size_t position_ = 0;
};

}  // namespace

ParsedBank parseBank(const uint8_t* data, size_t size) {
    ParsedBank bank;
    if (!data) return bank;
    Reader reader(data, size);

    int32_t chunk = 0, unused = 0, kind = 0, count = 0;
    if (!reader.readInt(chunk) || chunk != fourCharCode("CcnK")) return bank;
    if (!reader.readInt(unused) || !reader.readInt(kind) || kind != fourCharCode("FxBk"))
        return bank;
    // 4 + 4 + 4 + 12 + 4 + 128 puts the first entry at byte 156.
    if (!reader.skip(headerUnusedBeforeCount) || !reader.readInt(count)) return bank;
    if (!reader.skip(headerReserved)) return bank;

    // A zero or negative count reads no entries.
    for (int32_t i = 0; i < count && i < bankProgramLimit; ++i) {
        BankProgram& program = bank.programs[i];
        int32_t valueCount = 0;
        char name[nameSize];
        if (!reader.skip(entryUnused) || !reader.readInt(valueCount) ||
            !reader.readBytes(name, nameSize))
            return bank;
        // The name is the bytes before the first zero; all 28 when there is none.
        size_t length = 0;
        while (length < nameSize && name[length] != '\0') ++length;
        std::memcpy(program.name, name, length);
        program.name[length] = '\0';
        program.valueCount = 0;
        // The entry counts once its name is in, even if its values then run out.
        bank.programCount = i + 1;

        for (int32_t j = 0; j < valueCount && j < bankValueLimit; ++j) {
            if (!reader.readFloat(program.values[j])) return bank;
            program.valueCount = j + 1;
        }
        // Values for higher indexes have no effect; only where the next entry starts matters.
        if (valueCount > bankValueLimit &&
            !reader.skip(4 * static_cast<uint64_t>(valueCount - bankValueLimit)))
            return bank;
    }
    return bank;
}
