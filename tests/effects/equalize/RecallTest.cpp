// What only the equalisers' recall does, on a clock the test drives (the glide, LoadSpeed, a
// glide the user interrupts and the super slider's mix are the shared recall table's): Link
// through a glide, random presets in loop mode, the super slider's empty slots and synced
// speeds, preset actions, program selection and agitation of the bands.
#include "EqualizeTestSupport.h"

#include "tests/support/PresetSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace eqtest;
using S = Equal;
using M = EqualMono;

namespace
{
void setCurves (Equal& e, float left, float right)
{
    for (int k = 0; k < 31; ++k)
    {
        e.setIndexedParameter (S::pLeftBand1 + k, left);
        e.setIndexedParameter (S::pRightBand1 + k, right);
    }
}
} // namespace

TEST (EqualRecall, LinkThroughAGlide)
{
    // Into a linked preset: the right curve glides on its own until 0.99, then follows the left.
    ClockedEqual effect;
    setCurves (effect, 0.2f, 0.9f);
    effect.setIndexedParameter (S::pLink, 1.0f);
    effect.SetPreset (5, qor::PresetAction::store);
    effect.setIndexedParameter (S::pLink, 0.0f);
    setCurves (effect, 0.5f, 0.5f);

    effect.setIndexedParameter (S::pInterSpeed, 0.3f);
    effect.setIndexedParameter (S::pPreset, 5.0f / 15.0f);
    while (effect.getAlfa() < 0.98f)
    {
        effect.step (3.0);
        const float a = effect.getAlfa();
        if (a >= 0.99f)
            break;
        ASSERT_FALSE (effect.isLinked()) << a;
        ASSERT_NEAR (effect.getIndexedParameter (S::pRightBand1 + 7), 0.5f + 0.4f * a, 1e-5f) << a;
        ASSERT_NEAR (effect.getIndexedParameter (S::pLeftBand1 + 7), 0.5f - 0.3f * a, 1e-5f) << a;
    }
    while (effect.getAlfa() < 1.0f)
        effect.step (3.0);
    EXPECT_TRUE (effect.isLinked());
    EXPECT_EQ (effect.getIndexedParameter (S::pLeftBand1 + 7), 0.2f);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 7), 0.2f);

    // Out of a linked state into an unlinked preset: unlinked from 0.01 on.
    effect.SetPreset (6, qor::PresetAction::reset); // factory
    effect.setIndexedParameter (S::pInterSpeed, 1.0f);
    effect.setIndexedParameter (S::pPreset, 6.0f / 15.0f);
    effect.step (3.0);
    ASSERT_LT (effect.getAlfa(), 0.01f);
    EXPECT_TRUE (effect.isLinked());
    while (effect.getAlfa() < 0.01f)
        effect.step (3.0);
    EXPECT_FALSE (effect.isLinked());
}

TEST (EqualRecall, RandomPresetsInLoopMode)
{
    std::srand (11);
    ClockedEqual effect;
    presettest::startRandomLoop (effect, 0.0f);
    const auto firstTarget = effect.getRecallTarget();

    // Each glide's end starts the next one towards a fresh random curve.
    std::vector<float> ends;
    for (int round = 0; round < 4; ++round)
    {
        effect.step (3.0);
        EXPECT_EQ (effect.getAlfa(), 0.0f) << "a new glide started";
        ends.push_back (effect.getIndexedParameter (S::pLeftBand1 + 12));
    }
    EXPECT_NE (std::memcmp (&firstTarget, &effect.getRecallTarget(), sizeof (EqualPreset)), 0);
    EXPECT_NE (ends[0], ends[1]);
    EXPECT_NE (ends[2], ends[3]);
    for (int k = 0; k < 31; ++k)
    {
        const float v = effect.getIndexedParameter (S::pRightBand1 + k);
        EXPECT_TRUE (v >= 0.0f && v <= 1.0f);
    }

    // The strip's caption click ends the loop.
    effect.StopInterpolation();
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (15).state), qor::SlotState::repeatEnded);
    effect.step (3.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);

    // Preset 14 walks around the current curve.
    const float before = effect.getIndexedParameter (S::pLeftBand1 + 3);
    effect.SetPreset (14, qor::PresetAction::recall);
    effect.step (3.0);
    EXPECT_NEAR (effect.getIndexedParameter (S::pLeftBand1 + 3), before, 0.05f);

    // A random preset the user stored is recalled like any other.
    setCurves (effect, 0.3f, 0.3f);
    effect.SetPreset (14, qor::PresetAction::store);
    setCurves (effect, 0.6f, 0.6f);
    effect.SetPreset (14, qor::PresetAction::recall);
    effect.step (3.0);
    EXPECT_EQ (effect.getIndexedParameter (S::pLeftBand1 + 3), 0.3f);
}

TEST (EqualRecall, SuperSliderMixesTheSlotsAroundIt)
{
    ClockedEqual effect;
    effect.setSuperState (1, -1);
    effect.setSuperState (2, -1);
    effect.setSuperState (4, -1);
    effect.setSuperState (5, -1);
    effect.setSuperState (6, -1);
    // Slots {0, -, -, 3, -, -, -, 7}. Preset 3 follows the tempo on agitation 2's speed.
    effect.setIndexedParameter (S::pAgitation2Speed, 0.3f);
    effect.setIndexedParameter (S::pLeftLevel, 0.5f);
    effect.SetSyncMode (S::pAgitation2Speed, true);
    effect.SetPreset (3, qor::PresetAction::store);
    effect.SetSyncMode (S::pAgitation2Speed, false);
    effect.setIndexedParameter (S::pLeftLevel, 1.0f);
    effect.SetPreset (0, qor::PresetAction::store);

    const auto& p0 = effect.getWorkingPreset (0);
    const auto& p3 = effect.getWorkingPreset (3);
    effect.setIndexedParameter (S::pSuperSlider, 2.0f / 7.0f);
    for (int k = 0; k < 31; ++k)
        EXPECT_NEAR (effect.getIndexedParameter (S::pLeftBand1 + k), p0.bandsLeft[k] / 3.0f + p3.bandsLeft[k] * 2.0f / 3.0f, 1e-6f) << k;
    EXPECT_NEAR (effect.getIndexedParameter (S::pLeftLevel), 1.0f / 3.0f + 0.5f * 2.0f / 3.0f, 1e-6f);
    EXPECT_TRUE (effect.GetSyncMode (S::pAgitation2Speed)); // from the dominant preset 3

    // At a slot's place its preset alone; at the top the last slot.
    effect.setIndexedParameter (S::pSuperSlider, 3.0f / 7.0f);
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (S::pLeftBand1 + 2), p3.bandsLeft[2]);
    effect.setIndexedParameter (S::pSuperSlider, 1.0f);
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (S::pLeftBand1 + 2), effect.getWorkingPreset (7).bandsLeft[2]);

    // Values beyond the travel stay on it.
    effect.setIndexedParameter (S::pSuperSlider, 9.0f);
    EXPECT_EQ (effect.getIndexedParameter (S::pSuperSlider), 1.0f);
    effect.setSuperState (42, 3);
    effect.setSuperState (2, 99);
    EXPECT_EQ (effect.getSuperState (2), 15);
}

TEST (EqualRecall, PresetActions)
{
    ClockedEqual effect;
    // Out of range: nothing.
    effect.SetPreset (16, qor::PresetAction::recall);
    effect.SetPreset (3, qor::PresetAction (6));
    effect.SetPreset (-1, qor::PresetAction::store);
    EXPECT_EQ (effect.getAlfa(), 1.0f);

    setCurves (effect, 0.4f, 0.6f);
    effect.setIndexedParameter (S::pLink, 1.0f);
    effect.setIndexedParameter (S::pAgitation4Ampl, 0.7f);
    effect.setIndexedParameter (S::pInterSpeed, 0.25f);
    effect.SetPreset (9, qor::PresetAction::store);
    const auto& stored = effect.getWorkingPreset (9);
    EXPECT_EQ (qor::slotStateOf (stored.state), qor::SlotState::storedByUser);
    EXPECT_EQ (stored.bandsRight[30], 0.6f);
    EXPECT_EQ (stored.link, 1);
    EXPECT_EQ (stored.agitAmpl[2], 0.7f);
    EXPECT_EQ (stored.interSpeed, 0.25f);
    EXPECT_EQ (std::memcmp (&stored, &effect.getProgram (0).presets[9], sizeof (EqualPreset)), 0);

    effect.SetPreset (9, qor::PresetAction::reset);
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (9).state), qor::SlotState::factory);
    EXPECT_EQ (effect.getProgram (0).presets[9].bandsRight[30], effect.getWorkingPreset (9).bandsRight[30]);

    int states[16] {};
    effect.getPresetStates (states);
    EXPECT_EQ (qor::slotStateOf (states[9]), qor::SlotState::factory);

    // A pasted preset: stored state and recalled.
    effect.SetPreset (4, qor::PresetAction::pasted);
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (4).state), qor::SlotState::storedByUser);
    EXPECT_EQ (effect.getRecalledPreset(), 4);
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (S::pPreset), 4.0f / 15.0f);

    // Preset text copy and paste between instances.
    const auto text = effect.getPresetString (9);
    ClockedEqual other;
    EXPECT_TRUE (other.setPresetString (2, text));
    EXPECT_EQ (qor::slotStateOf (other.getWorkingPreset (2).state), qor::SlotState::storedByUser);
    EXPECT_EQ (other.getProgram (0).presets[2].bandsLeft[0], effect.getWorkingPreset (9).bandsLeft[0]);
    // The mono equaliser's text is not the stereo one's.
    ClockedEqualMono mono;
    EXPECT_FALSE (mono.setPresetString (2, text));
}

TEST (EqualRecall, SelectingAProgram)
{
    ClockedEqual effect;
    effect.setCurrentProgram (2);
    setCurves (effect, 0.1f, 0.2f);
    effect.setIndexedParameter (S::pRightLevel, 0.3f);
    effect.SetPreset (7, qor::PresetAction::store);
    effect.setSuperState (3, -1);
    effect.changeProgramName (2, "Two");

    effect.setCurrentProgram (0);
    EXPECT_EQ (effect.getIndexedParameter (S::pLeftBand1 + 5), equalize::zeroDecibelBand());
    EXPECT_EQ (effect.getSuperState (3), 3);
    EXPECT_EQ (effect.getProgramName (0), "Init Zoravevu");

    // A glide stops, and the strip shows the program's preset states.
    effect.setIndexedParameter (S::pPreset, 7.0f / 15.0f);
    effect.step (5.0);
    ASSERT_LT (effect.getAlfa(), 1.0f);
    effect.setCurrentProgram (2);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    int states[16] {};
    effect.getPresetStates (states);
    EXPECT_EQ (qor::slotStateOf (states[7]), qor::SlotState::storedByUser);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 30), 0.2f);
    EXPECT_EQ (effect.getIndexedParameter (S::pRightLevel), 0.3f);
    EXPECT_EQ (effect.getBandGain (1, 30), bandFactor (0.2f));
    EXPECT_EQ (effect.getSuperState (3), -1);
    EXPECT_EQ (effect.getProgramName (2), "Two");

    // Program 3 linked with a right curve of its own (Link switched on after the curves):
    // selecting the unlinked program 2 from it keeps program 2's right curve, and selecting it
    // again keeps its own.
    effect.setCurrentProgram (3);
    setCurves (effect, 0.7f, 0.7f);
    effect.setIndexedParameter (S::pRightBand1 + 1, 0.15f);
    effect.setIndexedParameter (S::pLink, 1.0f);
    effect.setCurrentProgram (2);
    EXPECT_FALSE (effect.isLinked());
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 30), 0.2f);
    EXPECT_EQ (effect.getProgram (2).bandsRight[30], 0.2f);
    effect.setCurrentProgram (3);
    EXPECT_TRUE (effect.isLinked());
    EXPECT_EQ (effect.getIndexedParameter (S::pRightBand1 + 1), 0.15f);
    EXPECT_EQ (effect.getProgram (3).bandsRight[1], 0.15f);
}

TEST (EqualRecall, AgitationMovesTheBandsAroundTheirValues)
{
    std::srand (5);
    ClockedEqualMono effect;
    effect.setIndexedParameter (M::pAgitation1Ampl, 0.5f);
    effect.setIndexedParameter (M::pAgitation1Speed, 0.0f);
    effect.setIndexedParameter (M::pGainsAgit, 1.0f); // on, group 1
    effect.setIndexedParameter (M::pAgitation, 1.0f);
    bool moved = false;
    for (int i = 0; i < 20; ++i)
    {
        effect.step (3.0);
        moved = moved || effect.getIndexedParameter (M::pBand1 + 10) != equalize::zeroDecibelBand();
        EXPECT_NEAR (effect.getBandGain (0, 10), bandFactor (effect.getIndexedParameter (M::pBand1 + 10)), 1e-6f);
    }
    EXPECT_TRUE (moved);
}
