/*
 * Builds and reads the tab-separated result lines a validation worker writes. Every text field
 * goes through clean first so it cannot add fields or lines. The crash forms use only wsprintfA
 * into the caller's fixed buffer. parseWorkerRecord splits a line on tabs and matches the first
 * field against load, done and the kinds in checkRecordForms.
 */
#include "worker_records.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

const char* resultName(CheckResult result) {
    switch (result) {
        case CheckResult::pass: return "pass";
        case CheckResult::skip: return "skip";
        case CheckResult::fail: return "fail";
    }
    return "fail";
}

// Anything but a pass or a skip is a failure.
CheckResult parseResult(const std::string& text) {
    if (text == "pass") return CheckResult::pass;
    if (text == "skip") return CheckResult::skip;
    return CheckResult::fail;
}

// Each tab, carriage return and line feed becomes a space; every other character passes unchanged.
std::string clean(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

std::string record(const char* kind, int check, const std::string& rest) {
    return std::string(kind) + "\t" + std::to_string(check) + "\t" + rest + "\n";
}

// getline yields no field after a final tab but keeps empty fields between tabs, so an end line
// with an empty reason still splits into four fields.
std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    return fields;
}

// The kinds whose second field is a check's index, with the fewest fields each has.
struct CheckRecordForm {
    const char* name;
    RecordKind kind;
    size_t fields;
};
const CheckRecordForm checkRecordForms[] = {
    {"begin", RecordKind::begin, 3},
    {"note", RecordKind::note, 3},
    {"end", RecordKind::end, 4},
    {"crash", RecordKind::crash, 3},
};

}  // namespace

std::string loadRecord(CheckResult result, const std::string& text) {
    return std::string("load\t") + resultName(result) + "\t" + clean(text) + "\n";
}

std::string beginRecord(int check, const std::string& name) {
    return record("begin", check, clean(name));
}

std::string noteRecord(int check, const std::string& note) {
    return record("note", check, clean(note));
}

std::string endRecord(int check, CheckResult result, double ms, const std::string& reason) {
    char time[32];
    // Whole milliseconds: 12.6 is written as 13.
    std::snprintf(time, sizeof time, "%.0f", ms);
    return record("end", check,
                  std::string(resultName(result)) + "\t" + time + "\t" + clean(reason));
}

std::string doneRecord() { return "done\n"; }

int formatCrashRecord(char (&line)[crashRecordSize], int check, unsigned long exceptionCode,
                      const void* address) {
    // Uses no heap, only wsprintfA into the given buffer. The code is written as eight hex digits
    // and the address through %p.
    return wsprintfA(line, "crash\t%d\t0x%08lX\t0x%p\n", check, exceptionCode, address);
}

int formatAbortRecord(char (&line)[crashRecordSize], int check) {
    // The code field reads abort and the address field reads 0.
    return wsprintfA(line, "crash\t%d\tabort\t0\n", check);
}

bool parseWorkerRecord(const std::string& line, WorkerRecord& record) {
    std::vector<std::string> fields = splitTabs(line);
    if (fields.empty()) return false;
    // Cleared first, so any field a line lacks keeps its default instead of a value from an
    // earlier record.
    record = WorkerRecord();
    if (fields[0] == "load") {
        record.kind = RecordKind::load;
        // Only a second field of exactly fail makes a failed load; a missing or different field
        // counts as a pass.
        record.result =
            fields.size() > 1 && fields[1] == "fail" ? CheckResult::fail : CheckResult::pass;
        if (fields.size() > 2) record.text = fields[2];
        return true;
    }
    if (fields[0] == "done") {
        record.kind = RecordKind::done;
        return true;
    }
    for (const CheckRecordForm& form : checkRecordForms) {
        if (fields[0] != form.name) continue;
        if (fields.size() < form.fields) return false;
        record.kind = form.kind;
        // atoi answers 0 for a non-numeric field, so such a line still parses, as check 0.
        record.check = std::atoi(fields[1].c_str());
        if (form.kind != RecordKind::end) {
            record.text = fields[2];
            return true;
        }
        record.result = parseResult(fields[2]);
        record.ms = std::strtod(fields[3].c_str(), nullptr);
        // The reason is optional; an end record with only four fields keeps an empty text.
        if (fields.size() > 4) record.text = fields[4];
        return true;
    }
    return false;
}
