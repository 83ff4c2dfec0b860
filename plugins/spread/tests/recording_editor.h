// A plain editor that records what the effect tells it, standing in for the real one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "editor.h"

class RecordingEditor : public Editor {
   public:
    explicit RecordingEditor(Effect* effect) : Editor(effect) {}

    void paramChanged(int32_t index, float value) override { changes.emplace_back(index, value); }
    bool onWheel(float distance) override {
        wheel.push_back(distance);
        return distance > 0.0f;
    }

    std::vector<std::pair<int32_t, float>> changes;
    std::vector<float> wheel;
};
