// The parameters of a module's effect as its editor sees them: the values the effect
// stores, changes as automation the host hears of, gestures as the host's edit bracket
// where the effect offers one.
#pragma once

#include "parameter_model.h"

class Effect;

class EffectParameters final : public ParameterModel {
   public:
    // Reads and automates effect, which outlives this model; null answers 0 and drops
    // every change. [any-thread]
    explicit EffectParameters(Effect* effect);
    float value(int32_t index) override;               // [ui-thread]
    void change(int32_t index, float value) override;  // [ui-thread]
    void beginGesture(int32_t index) override;         // [ui-thread]
    void endGesture(int32_t index) override;           // [ui-thread]

   private:
    Effect* effect;
};
