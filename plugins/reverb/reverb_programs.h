// Quillon's programs. Each program refers to five parameter records; after
// duplicateProgram two programs refer to the same records, so a record counts the
// programs that hold it and goes with the last of them.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int32_t reverbParamCount = 5;
constexpr int32_t reverbProgramCount = 8;
constexpr int32_t programNameSize = 64;

struct ReverbParam {
    std::atomic<float> value{0.0f};  // as last set, not limited to 0..1
    int32_t index = 0;
    char unit[16] = {};
    char name[16] = {};
    int32_t references = 1;  // programs holding this record
};

// A counted reference to a parameter record. Copying shares the record; the record is
// deleted when the last reference lets go. Program operations run on the host's
// dispatching thread, so the count is a plain integer.
class ParamRef {
   public:
    ParamRef() = default;
    ParamRef(const ParamRef& other) : record_(other.record_) {
        if (record_) ++record_->references;
    }
    // Takes the count first, so assigning a reference to itself is harmless.
    ParamRef& operator=(const ParamRef& other) {
        if (this == &other) return *this;
        ReverbParam* old = record_;
        record_ = other.record_;
        if (record_) ++record_->references;
        drop(old);
        return *this;
    }
    ~ParamRef() { drop(record_); }

    // Holds a new record whose one count this reference takes over.
    void adopt(ReverbParam* fresh) {
        ReverbParam* old = record_;
        record_ = fresh;
        drop(old);
    }

    ReverbParam* get() const { return record_; }
    ReverbParam* operator->() const { return record_; }
    explicit operator bool() const { return record_ != nullptr; }

   private:
    static void drop(ReverbParam* record) {
        if (record && --record->references == 0) delete record;
    }

    ReverbParam* record_ = nullptr;
};

struct ReverbProgram {
    ParamRef params[reverbParamCount];
    char name[programNameSize] = {};
};

// Fills a program with fresh records holding the factory values, units, names and the
// name "Hall". False when there is no memory (the program then holds what it got).
bool makeFactoryProgram(ReverbProgram& program);
