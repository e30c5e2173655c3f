#pragma once

// Storing chosen values into a preset slot without leaving them in the current program: how the
// effects' recall and super-slider tests fill their slots.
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
} // namespace presettest
