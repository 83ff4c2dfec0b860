// A program's name as the deliverables keep it: a fixed field of Size bytes (24, 64 in
// Quillon) holding at most Size - 1 characters and the terminator, the bytes after it zero.
// Untouched programs are called "Init"; where a name is shown numbered, "Init" gains the
// program's number counted from 1 ("Init 3"), so a host's list tells them apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The name field of Corvale, Lumbrel and Tamberlo: 23 characters and the terminator.
constexpr size_t programNameSize = 24;

// The name every program starts with (Quillon's start as "Hall" instead).
constexpr char initProgramName[] = "Init";

template <size_t Size>
class ProgramName {
   public:
    static_assert(Size > sizeof "Init 2147483647", "room for a numbered default");

    // Takes host text, cut to Size - 1 characters. [ui-thread]
    void set(const char* name) {
        std::strncpy(text_, name, Size - 1);
        text_[Size - 1] = 0;
    }
    // "Init". [ui-thread]
    void setInit() { set(initProgramName); }
    // "Init N", stored as the name itself. [ui-thread]
    void setNumberedInit(int32_t number) {
        std::memset(text_, 0, Size);
        std::snprintf(text_, Size, "%s %d", initProgramName, static_cast<int>(number));
    }

    // True when the name is exactly "Init". [any-thread]
    bool isInit() const { return std::strcmp(text_, initProgramName) == 0; }
    const char* c_str() const { return text_; }

    // Copies the name into a host buffer (which holds Size bytes). [any-thread]
    void write(char* out) const { std::strcpy(out, text_); }
    // The same, with "Init" shown as "Init N" for the program numbered `number`. [any-thread]
    void writeNumbered(int32_t number, char* out) const {
        if (isInit())
            std::sprintf(out, "%s %d", text_, static_cast<int>(number));
        else
            write(out);
    }

   private:
    char text_[Size] = {};
};
