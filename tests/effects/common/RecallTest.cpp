// Preset recall of the spectral effects, as a table over them, with the housekeeping step and
// the clock driven by the test: an immediate recall, LoadSpeed taking the preset's own time,
// and what the user sets during a glide.
#include "EffectTraits.h"

#include <gtest/gtest.h>

using namespace effecttest;

template <typename T>
class Recall : public ::testing::Test
{
};
TYPED_TEST_SUITE (Recall, SpectralEffects, EffectName);

TYPED_TEST (Recall, ImmediateWithoutInterpolationTimeAndLoadSpeedUsesThePresetsTime)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    const auto stored = T::immediatePreset();
    const auto [probe, value] = stored.front();

    typename T::Clocked effect;
    effect.setIndexedParameter (Effect::pInterSpeed, 0.0f);
    storePreset (effect, 8, stored);
    effect.setIndexedParameter (Effect::pPreset, 8.0f / 15.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_EQ (effect.getIndexedParameter (probe), value);

    // The preset's own time (0, stored above) replaces the current one when LoadSpeed is on.
    effect.setIndexedParameter (Effect::pInterSpeed, 0.5f);
    effect.setIndexedParameter (probe, 1.0f);
    effect.setIndexedParameter (Effect::pLoadSpeed, 1.0f);
    effect.setIndexedParameter (Effect::pPreset, 8.0f / 15.0f);
    EXPECT_EQ (effect.getIndexedParameter (Effect::pInterSpeed), 0.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getIndexedParameter (probe), value);

    // Without LoadSpeed the time stays.
    effect.setIndexedParameter (Effect::pLoadSpeed, 0.0f);
    effect.setIndexedParameter (Effect::pInterSpeed, 0.5f);
    effect.setIndexedParameter (Effect::pPreset, 8.0f / 15.0f);
    EXPECT_EQ (effect.getIndexedParameter (Effect::pInterSpeed), 0.5f);
}

TYPED_TEST (Recall, WhatTheUserSetsDuringTheGlideStays)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    typename T::Clocked effect;
    effect.setIndexedParameter (Effect::pInterSpeed, 0.3f);
    storePreset (effect, 2, T::interruptedPreset());
    effect.setIndexedParameter (Effect::pPreset, 2.0f / 15.0f);
    effect.step (30.0);

    // A parameter set from outside leaves the glide; the others go on.
    effect.setIndexedParameter (Effect::pMix, 0.7f);
    const float gliding = effect.getIndexedParameter (T::glidingParameter);
    effect.step (30.0);
    EXPECT_EQ (effect.getIndexedParameter (Effect::pMix), 0.7f);
    EXPECT_GT (effect.getIndexedParameter (T::glidingParameter), gliding);
    EXPECT_LT (effect.getAlfa(), 1.0f);

    if constexpr (T::glideEnd == GlideEnd::superSlider)
    {
        // Moving the super slider ends the glide, and its morph stays.
        effect.setIndexedParameter (Effect::pSuperSlider, 3.0f / 7.0f);
        const auto morphed = T::parameterValues (effect);
        EXPECT_EQ (effect.getIndexedParameter (T::glidingParameter), T::glidingValueOf (effect.getWorkingPreset (3)));
        effect.step (30.0);
        EXPECT_EQ (effect.getAlfa(), 1.0f);
        EXPECT_EQ (T::parameterValues (effect), morphed);
    }
    else
    {
        T::endGlide (effect);
    }
}

template <typename T>
class SuperSlider : public ::testing::Test
{
};
TYPED_TEST_SUITE (SuperSlider, SpectralEffects, EffectName);

TYPED_TEST (SuperSlider, MixesThePresetsOnTheSlotsAroundItsPosition)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    for (const auto& c : T::sliderCases())
    {
        SCOPED_TRACE (c.name);
        typename T::Clocked effect;
        for (int slot = 0; slot < 8; ++slot)
        {
            T::beforeStoringSlot (effect, slot);
            storePreset (effect, slot, T::slotPreset (slot));
        }
        T::afterStoringSlots (effect);
        for (int slot : c.emptySlots)
            effect.setSuperState (slot, -1);

        effect.setIndexedParameter (Effect::pSuperSlider, c.position);
        const auto& upper = effect.getWorkingPreset (c.upperPreset);
        const auto& lower = effect.getWorkingPreset (c.lowerPreset);
        const float h = c.lowerWeight;
        for (const auto& [index, field] : T::mixedFields())
            EXPECT_NEAR (effect.getIndexedParameter (index), field (lower) * h + field (upper) * (1.0f - h), 1e-5f) << index;
        T::checkSwitched (effect, lower, upper, h);
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (Effect::pSuperSlider), c.position);
        EXPECT_EQ (effect.getAlfa(), 1.0f);
    }
}
