// Builds bank files byte by byte for the tests: big-endian header and program entries,
// with helpers to cut or corrupt them.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class BankBuilder {
   public:
    // A bank header with the given chunk code, kind and program count.
    explicit BankBuilder(int32_t count, const char* kind = "FxBk", const char* chunk = "CcnK") {
        code(chunk);
        integer(0);
        code(kind);
        integer(1);
        code("KdRv");
        integer(1);
        integer(count);
        bytes_.insert(bytes_.end(), 128, 0);
    }

    // One program entry: six unused integers, the value count, a 28-byte name and values.
    BankBuilder& program(const std::string& name, const std::vector<float>& values) {
        return program(name, values, static_cast<int32_t>(values.size()));
    }
    BankBuilder& program(const std::string& name, const std::vector<float>& values,
                         int32_t declaredCount) {
        code("CcnK");
        integer(0);
        code("FxCk");
        integer(1);
        code("KdRv");
        integer(1);
        integer(declaredCount);
        char field[28] = {};
        std::memcpy(field, name.data(), name.size() < 28 ? name.size() : 28);
        bytes_.insert(bytes_.end(), field, field + 28);
        for (float v : values) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            word(bits);
        }
        return *this;
    }

    std::vector<uint8_t> bytes() const { return bytes_; }
    // The bytes without the last `count` of them.
    std::vector<uint8_t> cut(size_t count) const {
        return std::vector<uint8_t>(bytes_.begin(), bytes_.end() - static_cast<long>(count));
    }

   private:
    void word(uint32_t w) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes_.push_back(static_cast<uint8_t>(w >> shift));
    }
    void integer(int32_t v) { word(static_cast<uint32_t>(v)); }
    void code(const char* c) {
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(c[i]));
    }

    std::vector<uint8_t> bytes_;
};
