// Preset recall gliding over the set time, and the super slider's morph, with the housekeeping
// step and the clock driven by the test.
#include "SlidespecTestSupport.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

using namespace sstest;
using P = Slidespec;

namespace
{
struct Stored
{
    float mix, scale, shift;
};

/** Stores the values into preset slot, then puts the current ones back. */
void storePreset (Slidespec& effect, int slot, const Stored& s)
{
    const float mix = effect.getIndexedParameter (P::pMix), scale = effect.getIndexedParameter (P::pFreqScale),
                shift = effect.getIndexedParameter (P::pFreqShift);
    effect.setIndexedParameter (P::pMix, s.mix);
    effect.setIndexedParameter (P::pFreqScale, s.scale);
    effect.setIndexedParameter (P::pFreqShift, s.shift);
    effect.SetPreset (slot, 1);
    effect.setIndexedParameter (P::pMix, mix);
    effect.setIndexedParameter (P::pFreqScale, scale);
    effect.setIndexedParameter (P::pFreqShift, shift);
}

float interSpeedStep (float value)
{
    float step = 0.0f;
    FloatToInterSpeed (value, &step);
    return step;
}
} // namespace

TEST (SlidespecRecall, GlidesFromTheCurrentToTheStoredValuesOverTheSetTime)
{
    ClockedSlidespec effect;
    // The default time, 1/15 of the knob: 1.3 s.
    const float step = interSpeedStep (1.0f / 15.0f);
    ASSERT_EQ (effect.getAlfaStep(), step);
    const double length = 1.0 / double (step);
    ASSERT_NEAR (length / 60.0, 9.391058 * (std::exp (2.0 / 15.0) - 1.0), 0.001);

    effect.setIndexedParameter (P::pMix, 0.2f);
    effect.setIndexedParameter (P::pBands, 0.0f);
    effect.setIndexedParameter (P::pMixAgit, 3.0f / 7.0f);
    storePreset (effect, 4, { 0.8f, 0.9f, 0.1f });
    // The preset holds Bands 0 and group 3 for Mix, as stored; the glide goes from 1 and none.
    effect.setIndexedParameter (P::pBands, 1.0f);
    effect.setIndexedParameter (P::pMixAgit, 0.0f);
    const float startScale = effect.getIndexedParameter (P::pFreqScale);

    effect.setIndexedParameter (P::pPreset, 4.0f / 15.0f);
    EXPECT_EQ (effect.getAlfa(), 0.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), 4);

    double elapsed = 0.0;
    while (elapsed + 6.0 < length)
    {
        effect.step (6.0);
        elapsed += 6.0;
        const float a = float (elapsed) * step;
        ASSERT_NEAR (effect.getAlfa(), a, 1e-4f);
        EXPECT_NEAR (effect.getIndexedParameter (P::pMix), 0.2f + (0.8f - 0.2f) * a, 1e-5f);
        EXPECT_NEAR (effect.getIndexedParameter (P::pFreqScale), startScale + (0.9f - startScale) * a, 1e-5f);
        EXPECT_NEAR (effect.getIndexedParameter (P::pFreqShift), 0.5f + (0.1f - 0.5f) * a, 1e-5f);
        // Bands switches once, past the middle; the agitation choices at the middle.
        EXPECT_EQ (effect.getFftSize(), a > 0.5f ? 256 : 8192) << a;
        EXPECT_EQ (effect.getIndexedParameter (P::pMixAgit), a >= 0.5f ? 3.0f / 7.0f : 0.0f) << a;
    }

    effect.step (6.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.8f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqScale), 0.9f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.1f);
    // At its end the super slider moves to the slot of the recalled preset.
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (P::pSuperSlider), 4.0f / 7.0f);

    // Within two ticks of the last step nothing moves.
    effect.setIndexedParameter (P::pPreset, 0.0f);
    effect.step (2.0);
    EXPECT_EQ (effect.getAlfa(), 0.0f);
}

TEST (SlidespecRecall, ImmediateWithoutInterpolationTimeAndLoadSpeedUsesThePresetsTime)
{
    ClockedSlidespec effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    storePreset (effect, 8, { 0.2f, 0.3f, 0.4f });
    effect.setIndexedParameter (P::pPreset, 8.0f / 15.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.2f);

    // The preset's own time (0, stored above) replaces the current one when LoadSpeed is on.
    effect.setIndexedParameter (P::pInterSpeed, 0.5f);
    effect.setIndexedParameter (P::pMix, 1.0f);
    effect.setIndexedParameter (P::pLoadSpeed, 1.0f);
    effect.setIndexedParameter (P::pPreset, 8.0f / 15.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pInterSpeed), 0.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.2f);

    // Without LoadSpeed the time stays.
    effect.setIndexedParameter (P::pLoadSpeed, 0.0f);
    effect.setIndexedParameter (P::pInterSpeed, 0.5f);
    effect.setIndexedParameter (P::pPreset, 8.0f / 15.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pInterSpeed), 0.5f);
}

TEST (SlidespecRecall, WhatTheUserSetsDuringTheGlideStays)
{
    ClockedSlidespec effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.3f);
    storePreset (effect, 2, { 0.0f, 1.0f, 0.9f });
    effect.setIndexedParameter (P::pPreset, 2.0f / 15.0f);
    effect.step (30.0);

    // A parameter set from outside leaves the glide; the others go on.
    effect.setIndexedParameter (P::pMix, 0.7f);
    const float scale = effect.getIndexedParameter (P::pFreqScale);
    effect.step (30.0);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.7f);
    EXPECT_GT (effect.getIndexedParameter (P::pFreqScale), scale);
    EXPECT_LT (effect.getAlfa(), 1.0f);

    // Moving the super slider ends the glide, and its morph stays.
    effect.setIndexedParameter (P::pSuperSlider, 3.0f / 7.0f);
    const auto morphed = parameterValues (effect);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqScale), effect.getWorkingPreset (3).scale);
    effect.step (30.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_EQ (parameterValues (effect), morphed);
}

TEST (SlidespecSuperSlider, MixesThePresetsOnTheSlotsAroundItsPosition)
{
    struct Case
    {
        const char* name;
        std::vector<int> emptySlots;
        float position;
        int upperPreset, lowerPreset;
        float lowerWeight;
    };
    const Case cases[] = {
        { "middle", {}, 0.5f, 4, 3, 0.5f },
        { "a quarter from slot 3", {}, 3.25f / 7.0f, 4, 3, 0.75f },
        { "three quarters from slot 3", {}, 3.75f / 7.0f, 4, 3, 0.25f },
        { "start", {}, 0.0f, 1, 0, 1.0f },
        { "end", {}, 1.0f, 7, 7, 0.0f },
        { "next to a slot", {}, 3.0f / 7.0f - 0.005f / 7.0f, 3, 2, 0.0f }, // a weight below 0.01 counts as 0
        { "slots 5 and 6 empty", { 5, 6 }, 0.6f, 7, 4, float ((1.0 - 0.6) / (3.0 / 7.0)) },
    };

    for (const auto& c : cases)
    {
        ClockedSlidespec effect;
        for (int slot = 0; slot < 8; ++slot)
            storePreset (effect, slot, { 0.1f * float (slot), 0.05f * float (slot + 1), 0.9f - 0.1f * float (slot) });
        // Bands and the agitation choices switch rather than mix.
        for (int slot : { 3, 4 })
        {
            effect.setIndexedParameter (P::pBands, slot == 3 ? 0.0f : 1.0f);
            effect.setIndexedParameter (P::pShiftAgit, slot == 3 ? 1.0f : 5.0f / 7.0f);
            effect.SetPreset (slot, 1);
        }
        for (int slot : c.emptySlots)
            effect.setSuperState (slot, -1);

        effect.setIndexedParameter (P::pSuperSlider, c.position);
        const auto& upper = effect.getWorkingPreset (c.upperPreset);
        const auto& lower = effect.getWorkingPreset (c.lowerPreset);
        const float h = c.lowerWeight;
        EXPECT_NEAR (effect.getIndexedParameter (P::pMix), lower.mix * h + upper.mix * (1.0f - h), 1e-5f) << c.name;
        EXPECT_NEAR (effect.getIndexedParameter (P::pFreqScale), lower.scale * h + upper.scale * (1.0f - h), 1e-5f) << c.name;
        EXPECT_NEAR (effect.getIndexedParameter (P::pFreqShift), lower.shift * h + upper.shift * (1.0f - h), 1e-5f) << c.name;
        if (std::abs (h - 0.5f) > 0.01f) // exactly between, rounding decides
        {
            EXPECT_EQ (effect.getIndexedParameter (P::pBands), h > 0.5f ? lower.bands : upper.bands) << c.name;
            EXPECT_EQ (effect.getIndexedParameter (P::pShiftAgit), h < 0.5f ? upper.shiftAgit : lower.shiftAgit) << c.name;
        }
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (P::pSuperSlider), c.position) << c.name;
        EXPECT_EQ (effect.getAlfa(), 1.0f) << c.name;
    }
}

TEST (SlidespecSuperSlider, MorphsTheSoundAndTheFftSize)
{
    ClockedSlidespec effect;
    // Factory presets: slot 2 an octave up, slot 4 an octave down.
    effect.setIndexedParameter (P::pSuperSlider, 2.0f / 7.0f);
    EXPECT_NEAR (effect.getRatio(), 2.0f, 1e-5f);
    effect.setIndexedParameter (P::pSuperSlider, 4.0f / 7.0f);
    EXPECT_NEAR (effect.getRatio(), 0.5f, 1e-5f);
    effect.setIndexedParameter (P::pSuperSlider, 3.0f / 7.0f);
    EXPECT_NEAR (effect.getRatio(), 0.75f, 1e-4f);

    effect.setIndexedParameter (P::pBands, 0.0f);
    effect.SetPreset (7, 1);
    effect.setIndexedParameter (P::pBands, 0.5f);
    effect.setIndexedParameter (P::pSuperSlider, 1.0f);
    EXPECT_EQ (effect.getFftSize(), 256);
}

TEST (SlidespecSuperSlider, ARecallEndingOnAPresetOfTwoSlotsShowsTheSecond)
{
    ClockedSlidespec effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    effect.setSuperState (2, 9);
    effect.setSuperState (5, 9);
    effect.setIndexedParameter (P::pPreset, 9.0f / 15.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (P::pSuperSlider), 5.0f / 7.0f);
    EXPECT_TRUE (effect.isSuperSliderActive());
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), effect.getWorkingPreset (9).shift);
}
