// Preset recall gliding over the set time, and the super slider's morph, with the housekeeping
// step and the clock driven by the test.
#include "SlidespecTestSupport.h"

#include "core/Utilities.h"

#include "tests/support/PresetSlots.h"

#include <gtest/gtest.h>

using namespace sstest;
using presettest::interSpeedStep;
using P = Slidespec;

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
    presettest::storePreset (effect, 4, { { P::pMix, 0.8f }, { P::pFreqScale, 0.9f }, { P::pFreqShift, 0.1f } });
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
