/*
 * Adapts an effect to the parameter model: values come from getParam, changes go out as automation
 * notices, and gestures are forwarded only to an ExtendedEffect.
 */
#include "effect_parameters.h"

#include "effect.h"
#include "extended_effect.h"

ParameterModel::~ParameterModel() = default;

EffectParameters::EffectParameters(Effect* owner) : effect(owner) {}

float EffectParameters::value(int32_t index) { return effect ? effect->getParam(index) : 0.0f; }

void EffectParameters::change(int32_t index, float value) {
    if (effect) effect->notifyAutomation(index, value);
}

void EffectParameters::beginGesture(int32_t index) {
    // The cast yields null for a null effect or one that is not extended, and the gesture is then
    // dropped.
    if (ExtendedEffect* extended = dynamic_cast<ExtendedEffect*>(effect))
        extended->beginGesture(index);
}

void EffectParameters::endGesture(int32_t index) {
    if (ExtendedEffect* extended = dynamic_cast<ExtendedEffect*>(effect))
        extended->endGesture(index);
}
