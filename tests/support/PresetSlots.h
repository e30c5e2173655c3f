#pragma once

// Storing chosen values into a preset slot without leaving them in the current program: how the
// effects' recall and super-slider tests fill their slots.
#include "core/Utilities.h"

#include <utility>
#include <vector>

namespace presettest
{
using Values = std::vector<std::pair<int, float>>; // parameter index, value

/** Stores the values into preset slot, then puts the current ones back. */
template <typename Effect>
void storePreset (Effect& effect, int slot, const Values& values)
{
    Values before;
    for (const auto& [index, value] : values)
        before.push_back ({ index, effect.getIndexedParameter (index) });
    for (const auto& [index, value] : values)
        effect.setIndexedParameter (index, value);
    effect.SetPreset (slot, 1);
    for (const auto& [index, value] : before)
        effect.setIndexedParameter (index, value);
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
