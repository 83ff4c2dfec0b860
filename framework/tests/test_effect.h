// A minimal effect for framework tests: records the operations the framework routes to it.
#pragma once

#include <string>
#include <vector>

#include "editor.h"
#include "extended_effect.h"

// Each routed operation is recorded as a string in calls, and processing does nothing. The counts
// default to 4 programs and 3 parameters.
struct TestEffect : ExtendedEffect {
    TestEffect(const DeliverableForm& form, HostService host, int32_t programs = 4,
               int32_t params = 3)
        : ExtendedEffect(form, host, programs, params) {}
    // Setting destroyed lets a test see the destruction that opClose performs.
    ~TestEffect() override {
        if (destroyed) *destroyed = true;
    }

    void processAccumulate(float**, float**, int32_t) override {}
    void setParam(int32_t index, float value) override {
        calls.push_back("setParam " + std::to_string(index) + " " + std::to_string(value));
    }
    // Forwards to the base after recording, so the current program still changes.
    void selectProgram(int32_t program) override {
        calls.push_back("selectProgram " + std::to_string(program));
        ExtendedEffect::selectProgram(program);
    }
    void onClose() override {
        calls.push_back("onClose");
        // Needs both pointers. The result is true only when onClose runs before the destructor has
        // set destroyed.
        if (closedBeforeDestroyed && destroyed) *closedBeforeDestroyed = !*destroyed;
    }
    void onSuspend() override { calls.push_back("onSuspend"); }
    void onResume() override { calls.push_back("onResume"); }
    float levelValue() override { return level; }
    // The state and ext operations store their flag in lastFlag. Their returns (7, the size, true,
    // false) are the answers the dispatch tests expect back.
    int32_t saveState(void*, int32_t flag) override {
        lastFlag = flag;
        return 7;
    }
    int32_t loadState(void*, int32_t size, int32_t flag) override {
        lastFlag = flag;
        return size;
    }
    bool ext38(void*, int32_t, int32_t flag) override {
        lastFlag = flag;
        return true;
    }
    bool ext44(int32_t flag) override {
        lastFlag = flag;
        return false;
    }

    std::vector<std::string> calls;
    float level = 0.0f;
    // -1 marks a flag that no operation has stored yet.
    int32_t lastFlag = -1;
    bool* destroyed = nullptr;
    bool* closedBeforeDestroyed = nullptr;
};

// A plain editor that records what the dispatcher forwards to it.
struct TestEditor : Editor {
    // Constructing the editor attaches it to the effect. deleted, when given, lets a test see its
    // destruction.
    explicit TestEditor(Effect* effect, bool* deleted = nullptr)
        : Editor(effect), deleted(deleted) {}
    ~TestEditor() override {
        if (deleted) *deleted = true;
    }
    int32_t onKeyDown(KeyEvent& key) override {
        lastKey = key;
        return 1;
    }
    int32_t onKeyUp(KeyEvent& key) override {
        lastKey = key;
        return -1;
    }
    int32_t setKnobTracking(int32_t mode) override {
        knobMode = mode;
        return 1;
    }
    // Records every distance but accepts only positive ones.
    bool onWheel(float distance) override {
        wheel.push_back(distance);
        return distance > 0.0f;
    }
    KeyEvent lastKey{};
    std::vector<float> wheel;
    int32_t knobMode = -1;
    bool* deleted;
};
