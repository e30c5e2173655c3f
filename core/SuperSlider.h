#pragma once

#include <array>
#include <cstdint>

namespace qor
{

/** The super slider morphs between up to 8 chosen preset slots placed along its travel. */
constexpr int numSuperSlots = 8;

/** The two chosen slots around a slider position and the weight of the lower one. */
struct SuperSlots
{
    int upper = -1;      // slot at or above the position; -1 when no slot is chosen at all
    int lower = -1;      // slot at or below the position
    double weight = 0.0; // share of the lower slot, 0..1

    bool isValid() const noexcept { return upper >= 0 && lower >= 0; }
};

/** Finds the chosen slots (state 0 or more; -1 marks an empty slot) around position x of the slider; positions holds each
    slot's place on the travel. x is held to 0..1 (NaN counts as 0) and both searches stay inside
    the 8 slots. When no slot is chosen on one side, the other side's slot stands for both (weight
    0); when no slot is chosen at all, the result is not valid. */
SuperSlots findSuperSlots (const std::array<int64_t, numSuperSlots>& states,
                           const std::array<float, numSuperSlots>& positions,
                           float x) noexcept;

/** The 1-based preset number shown at the position: fractional between two chosen slots. */
float superPresetNumber (const std::array<int64_t, numSuperSlots>& states, const SuperSlots& slots) noexcept;

} // namespace qor
