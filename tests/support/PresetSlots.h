#pragma once

// Storing chosen values into a preset slot without leaving them in the current program: how the
// effects' recall and super-slider tests fill their slots.
#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace presettest
{
using Values = std::vector<std::pair<int, float>>; // parameter index, value

/** Sets the values in their order. */
template <typename Effect>
void setValues (Effect& effect, const Values& values)
{
    for (const auto& [index, value] : values)
        effect.setIndexedParameter (index, value);
}

/** Every agitation group's depth and speed, each at a value of its own (0.1 to 0.8). */
template <typename Effect>
Values agitationGroups()
{
    return {
        { Effect::pAgitation1Ampl, 0.1f },
        { Effect::pAgitation1Speed, 0.2f },
        { Effect::pAgitation2Ampl, 0.3f },
        { Effect::pAgitation3Ampl, 0.4f },
        { Effect::pAgitation4Ampl, 0.5f },
        { Effect::pAgitation2Speed, 0.6f },
        { Effect::pAgitation3Speed, 0.7f },
        { Effect::pAgitation4Speed, 0.8f },
    };
}

/** Sets a program's values away from their defaults, in the order the effects' state tests
    share: InterSpeed and LoadSpeed, the effect's own values, every agitation group's, then the
    rest (agitation choices and switches). */
template <typename Effect>
void changeProgramValues (Effect& effect, const Values& own, const Values& rest)
{
    setValues (effect, { { Effect::pInterSpeed, 0.3f }, { Effect::pLoadSpeed, 1.0f } });
    setValues (effect, own);
    setValues (effect, agitationGroups<Effect>());
    setValues (effect, rest);
}

/** Stores the values into preset slot, then puts the current ones back. */
template <typename Effect>
void storePreset (Effect& effect, int slot, const Values& values)
{
    Values before;
    for (const auto& [index, value] : values)
        before.push_back ({ index, effect.getIndexedParameter (index) });
    setValues (effect, values);
    effect.SetPreset (slot, qor::PresetAction::store);
    setValues (effect, before);
}

/** Starts preset 15's endless random glides (repeat) at an InterSpeed knob value: each arrival
    draws the next target until the glide is stopped. */
template <typename Effect>
void startRandomLoop (Effect& effect, float interSpeed)
{
    effect.setIndexedParameter (Effect::pInterSpeed, interSpeed);
    effect.SetPreset (15, qor::PresetAction::repeat);
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (15).state), qor::SlotState::repeating);
}

/** The glide's step per housekeeping tick at an InterSpeed knob value: a glide lasts 1 / step
    ticks. */
inline float interSpeedStep (float value)
{
    float step = 0.0f;
    FloatToInterSpeed (value, &step);
    return step;
}
} // namespace presettest
