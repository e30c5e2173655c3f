// Contrast's own recall cases and the super slider's morph, with the housekeeping step and the
// clock driven by the test; the glide every effect shares is in tests/effects/common.
#include "ContrastTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace cttest;
using P = Contrast;

TEST (ContrastRecall, AnImmediateRecallTakesThePresetsRangeWhateverTheRangeBefore)
{
    // From factory preset 5 (Begin 0.10, End 0.15) straight to 7 (Begin 0.85, End 0.90): the new
    // Begin is held below the new End, not below the End in force before.
    ClockedContrast effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    effect.setIndexedParameter (P::pPreset, 5.0f / 15.0f);
    effect.step (3.0);
    ASSERT_NEAR (effect.getIndexedParameter (P::pEnd), 0.15f, 1e-6f);
    effect.setIndexedParameter (P::pPreset, 7.0f / 15.0f);
    effect.step (3.0);
    EXPECT_NEAR (effect.getIndexedParameter (P::pBegin), 0.85f, 1e-6f);
    EXPECT_NEAR (effect.getIndexedParameter (P::pEnd), 0.9f, 1e-6f);
    // And back.
    effect.setIndexedParameter (P::pPreset, 5.0f / 15.0f);
    effect.step (3.0);
    EXPECT_NEAR (effect.getIndexedParameter (P::pBegin), 0.1f, 1e-6f);
    EXPECT_NEAR (effect.getIndexedParameter (P::pEnd), 0.15f, 1e-6f);
}

TEST (ContrastSuperSlider, HalfwayMixesPresets3And4WithTheLowerOnesAgitationAndSync)
{
    ClockedContrast effect;
    // Preset 3 and 4 differ in an agitation choice and in the sync of agitation 2's speed.
    effect.setIndexedParameter (P::pGainAgit, 1.0f);
    effect.SetSyncMode (P::pAgitation2Speed, true);
    effect.SetPreset (3, qor::PresetAction::store);
    effect.setIndexedParameter (P::pGainAgit, 0.0f);
    effect.SetSyncMode (P::pAgitation2Speed, false);
    effect.SetPreset (4, qor::PresetAction::store);
    const auto p3 = effect.getWorkingPreset (3), p4 = effect.getWorkingPreset (4);

    effect.setIndexedParameter (P::pSuperSlider, 0.5f);
    const std::pair<int, float> halfways[] = { { P::pWeak, 0.5f * (p3.weak + p4.weak) }, { P::pMedium, 0.5f * (p3.medium + p4.medium) }, { P::pStrong, 0.5f * (p3.strong + p4.strong) }, { P::pSmooth, 0.5f * (p3.smooth + p4.smooth) }, { P::pGain, 0.5f * (p3.gain + p4.gain) }, { P::pMix, 0.5f * (p3.mix + p4.mix) } };
    for (const auto& [i, halfway] : halfways)
        EXPECT_NEAR (effect.getIndexedParameter (i), halfway, 1e-6f) << i;
    EXPECT_EQ (effect.getIndexedParameter (P::pGainAgit), 1.0f);
    EXPECT_TRUE (effect.GetSyncMode (P::pAgitation2Speed));
}

TEST (ContrastSuperSlider, ArmedOnlyAfterTheRecallsSlotIsReached)
{
    ClockedContrast effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    effect.setIndexedParameter (P::pPreset, 2.0f / 15.0f);
    effect.step (3.0);
    // The recall moved the slider to slot 2 and armed it again; a move now morphs.
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (P::pSuperSlider), 2.0f / 7.0f);
    EXPECT_TRUE (effect.isSuperSliderActive());
    effect.setIndexedParameter (P::pSuperSlider, 5.0f / 7.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pWeak), effect.getWorkingPreset (5).weak);
}
