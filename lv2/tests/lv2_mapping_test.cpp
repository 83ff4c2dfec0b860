// A port value reaches the effect as the value the module's typed entry makes of the
// same number, and a host that starts from the ports' defaults starts where a fresh
// module starts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "eq_effect.h"
#include "lv2_test_support.h"
#include "spread_effect.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::unique_ptr<ExtendedEffect> fresh(const PluginDescription& d, double rate) {
    std::unique_ptr<ExtendedEffect> effect(d.createEffect(rate));
    effect->dispatch(opSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    return effect;
}

// Values across each port's range and beyond it, its ends, its scale points, and the
// ones no host should send.
std::vector<float> probeValues(const ControlPort& c) {
    std::vector<float> values = {c.minimum, c.maximum, c.defaultValue, 0.0f,      -0.0f, 0.5f,
                                 1.0f,      NAN,       INFINITY,       -INFINITY, 1e30f, -1e30f};
    for (int k = 1; k < 16; ++k) values.push_back(c.minimum + (c.maximum - c.minimum) * k / 16.0f);
    values.push_back(c.minimum - 0.25f * (c.maximum - c.minimum) - 1.0f);
    values.push_back(c.maximum + 0.25f * (c.maximum - c.minimum) + 1.0f);
    for (int s = 0; s < c.scalePointCount; ++s) values.push_back(c.scalePoints[s].value);
    return values;
}

TEST(Lv2PortMapping, PortValuesGiveWhatTypedEntryGivesForTheSameNumber) {
    const float primed = 0.7f;  // a switch on, a value off every default
    const double rates[] = {44100.0, 96000.0};
    for (const PluginDescription* d : allDescriptions()) {
        for (double rate : rates) {
            // The echo's first delay counts in the linked line's length while linked.
            for (float link : {0.0f, 1.0f}) {
                std::vector<float> ports = defaultPortValues(*d);
                const bool echo = d == &tamberloDescription;
                if (echo) ports[portIndex(*d, "link")] = link;
                if (!echo && link != 0.0f) continue;
                for (int32_t i = 0; i < d->controlCount; ++i) {
                    const ControlPort& c = d->controls[i];
                    // Linked, only the first delay's meaning changes (the module ignores
                    // typed values of line 2 then).
                    if (link != 0.0f && std::strcmp(c.symbol, "delay1") != 0) continue;
                    for (float value : probeValues(c)) {
                        SCOPED_TRACE(std::string(d->name) + " " + c.symbol + " = " +
                                     typedText(value) + " at " + std::to_string(rate) +
                                     (link != 0.0f ? ", linked" : ""));
                        ports[i] = value;
                        const float mapped = c.toParameter(value, PortContext{rate, ports.data()});

                        // Both start away from the defaults, so that leaving a value
                        // alone and setting it to its default tell apart.
                        auto typedIn = fresh(*d, rate);
                        if (echo) typedIn->setParam(2, link);
                        typedIn->setParam(c.parameter, primed);
                        std::string text = typedText(value);
                        const float before = typedIn->getParam(c.parameter);
                        if (typedIn->paramFromText(c.parameter, &text[0])) {
                            // NaN from the mapping: the glue leaves the parameter alone.
                            const float expected = std::isnan(mapped) ? before : mapped;
                            auto set = fresh(*d, rate);
                            if (echo) set->setParam(2, link);
                            set->setParam(c.parameter, primed);
                            set->setParam(c.parameter, expected);
                            EXPECT_TRUE(sameBits(typedIn->getParam(c.parameter),
                                                 set->getParam(c.parameter)))
                                << "typed " << typedIn->getParam(c.parameter) << ", port "
                                << set->getParam(c.parameter);
                        } else if (!std::isnan(value)) {
                            // No typed entry: the value the module's host would set.
                            EXPECT_TRUE(sameBits(mapped, untypedParameterValue(*d, i, value)))
                                << mapped;
                        }
                    }
                    ports[i] = c.defaultValue;
                }
            }
        }
    }
}

// Defaults at 44.1 kHz: the module's own start (Quillon's factory programs; its bank is
// what the presets carry).
TEST(Lv2PortMapping, DefaultsAreWhereAFreshModuleStarts) {
    for (const PluginDescription* d : allDescriptions()) {
        auto module = fresh(*d, 44100.0);
        const std::vector<float> ports = defaultPortValues(*d);
        for (int32_t i = 0; i < d->controlCount; ++i) {
            const ControlPort& c = d->controls[i];
            SCOPED_TRACE(std::string(d->name) + " " + c.symbol);
            const float mapped = c.toParameter(c.defaultValue, PortContext{44100.0, ports.data()});
            EXPECT_TRUE(sameBits(mapped, module->getParam(c.parameter)))
                << "default maps to " << mapped << ", the module starts at "
                << module->getParam(c.parameter);
        }
    }
}

// The labelled points are what they say: the kinds of Corvale's outer bands, the words
// of Lumbrel's width display.
TEST(Lv2PortMapping, ScalePointsSelectWhatTheirLabelsName) {
    const PortContext context{44100.0, nullptr};
    const struct {
        const char* symbol;
        int band;
        const char* label;
        EqBandType type;
    } kinds[] = {{"quality1", 0, "Low shelf", bandLowShelf},
                 {"quality1", 0, "High-pass", bandHighPass},
                 {"quality4", 3, "High shelf", bandHighShelf},
                 {"quality4", 3, "Low-pass", bandLowPass}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.label);
        const ControlPort& c = corvaleDescription.controls[portIndex(corvaleDescription, k.symbol)];
        const ScalePoint* point = nullptr;
        for (int s = 0; s < c.scalePointCount; ++s)
            if (std::strcmp(c.scalePoints[s].label, k.label) == 0) point = &c.scalePoints[s];
        ASSERT_NE(point, nullptr);
        EqEffect eq(nullptr);
        eq.setParam(c.parameter, c.toParameter(point->value, context));
        EXPECT_EQ(eq.bandType[k.band], k.type);
    }

    const ControlPort& width = lumbrelDescription.controls[portIndex(lumbrelDescription, "width")];
    ASSERT_EQ(width.scalePointCount, 3);
    for (int s = 0; s < width.scalePointCount; ++s) {
        SpreadEffect spread(nullptr);
        spread.setParam(width.parameter, width.toParameter(width.scalePoints[s].value, context));
        char shown[32] = {};
        spread.paramText(width.parameter, shown);
        EXPECT_STREQ(shown, width.scalePoints[s].label);
    }
}

}  // namespace
