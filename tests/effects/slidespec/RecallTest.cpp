// The super slider's morph of Slidespec, with the housekeeping step and the clock driven by the
// test; the glide every effect shares is in tests/effects/common.
#include "SlidespecTestSupport.h"

#include <gtest/gtest.h>

using namespace sstest;
using P = Slidespec;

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
    effect.SetPreset (7, qor::PresetAction::store);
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
