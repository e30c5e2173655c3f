// Contrast's programs and presets: the factory presets and the random presets 14 and 15.
// Program switching, the big-endian copy of a record and storing, resetting and pasting a
// preset are tested for every effect in tests/effects/common/ProgramsTest.cpp.
#include "ContrastTestSupport.h"

#include "core/Utilities.h"

#include "tests/support/PresetSlots.h"
#include "tests/support/RecordBytes.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace cttest;
using P = Contrast;

namespace
{
// A freshly initialised record on the heap, untouched by any effect instance, so the raw defaults
// can be read before an effect applies its limits.
std::unique_ptr<ContrastProgram> newProgram()
{
    auto p = std::make_unique<ContrastProgram>();
    contrast::initProgram (*p);
    return p;
}
} // namespace

// Saved programs and recalls start from these values, so a changed default shows up here as a row
// and column.
TEST (ContrastRecords, TheDefaultProgramAndTheFactoryPresets)
{
    // The factory presets in percent, as the knobs show them, each at a gain of 0 dB. Columns:
    // Weak, Medium, Strong, Threshold1, Threshold2, Smooth, Mix, Bands, Begin, End.
    const int percents[16][10] = {
        { 10, 50, 90, 33, 66, 0, 100, 50, 0, 100 },
        { 0, 0, 90, 33, 66, 0, 100, 10, 0, 100 },
        { 0, 90, 0, 33, 66, 0, 100, 20, 0, 100 },
        { 90, 0, 0, 33, 66, 0, 100, 30, 0, 100 },
        { 50, 60, 40, 10, 50, 40, 100, 70, 10, 85 },
        { 50, 60, 40, 10, 50, 40, 100, 70, 10, 15 },
        { 70, 70, 70, 10, 55, 0, 100, 90, 10, 90 },
        { 70, 70, 70, 10, 55, 0, 100, 90, 85, 90 },
        { 60, 75, 90, 45, 55, 20, 100, 70, 0, 95 },
        { 60, 75, 90, 45, 55, 20, 100, 80, 20, 95 },
        { 60, 75, 90, 45, 55, 20, 100, 90, 40, 95 },
        { 60, 60, 60, 50, 66, 20, 100, 70, 25, 66 },
        { 50, 100, 75, 60, 85, 30, 100, 70, 10, 70 },
        { 50, 80, 25, 0, 33, 30, 100, 80, 20, 70 },
        { 10, 50, 90, 33, 66, 0, 100, 50, 0, 100 },
        { 10, 50, 90, 33, 66, 0, 100, 50, 0, 100 },
    };
    // Rows 14 and 15 hold the same values as row 0: the random presets are ordinary factory slots
    // until something is drawn into them.
    const auto program = newProgram();
    for (int r = 0; r < 16; ++r)
    {
        const auto& p = program->presets[r];
        EXPECT_EQ (qor::slotStateOf (p.state), qor::SlotState::factory);
        const float stored[] = { p.weak, p.medium, p.strong, p.threshold1, p.threshold2, p.smooth, p.mix, p.bands, p.begin, p.end };
        // Exact comparison works because dividing a whole percent by 100 in float gives the
        // nearest float, as 33 gives 0.33f.
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ (stored[c], float (percents[r][c]) / 100.0f) << "row " << r << " column " << c;
        EXPECT_EQ (p.gain, contrast::zeroDecibelGain()) << "row " << r;
        EXPECT_EQ (p.interSpeed, 1.0f / 15.0f);
        EXPECT_EQ (p.reserved0, 0.0f);
        for (int i = 0; i < 30; ++i)
        {
            // Sync starts enabled for entries 2, 16 and 27 to 29 only; the count and note are the
            // same for all thirty.
            EXPECT_EQ (p.sync[i].able, (i == 2 || i == 16 || i >= 27) ? 1 : 0) << i;
            EXPECT_EQ (p.sync[i].count, 1);
            EXPECT_EQ (p.sync[i].note, 4);
        }
    }
    EXPECT_EQ (program->presets[2].strong, 0.0f); // typed as " 00"
    // Gain spans 108 dB from -96 to +12, so 0 dB sits at 96 / 108, about 0.889.
    EXPECT_NEAR (contrast::zeroDecibelGain(), 96.0f / 108.0f, 1e-7f);

    EXPECT_EQ (program->header, 1);
    EXPECT_EQ (program->superSlider, 0.0f);
    EXPECT_EQ (program->interSpeed, 1.0f / 15.0f);
    // The record holds a full 1 here. The ceiling of 0.999 belongs to the effect's setter, so an
    // instance reports a slightly lower End.
    EXPECT_EQ (program->end, 1.0f);
    EXPECT_EQ (program->loadSpeed, 0);
    // Each entry starts out holding its own index.
    for (int s = 0; s < 8; ++s)
        EXPECT_EQ (program->superState[s], s);
    EXPECT_STREQ (program->name, "Init Contrast");
    EXPECT_EQ (program->editorWidth, 0);
    EXPECT_EQ (program->agitAmpl1, 0.0f);
}

// The random draws are checked by their limits over many rounds, not by exact values, since the
// sequence a seed gives differs between C libraries.
TEST (ContrastPresets, Preset15DrawsFreshTargetsWithinTheirRanges)
{
    std::srand (17);
    ClockedContrast effect;
    // An immediate time lets one clock step finish each recall. It survives the recalls because
    // LoadSpeed is off by default, so the slot's own 1/15 is not taken over.
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    effect.setIndexedParameter (P::pGain, 0.3f);
    effect.setIndexedParameter (P::pMix, 0.8f);
    std::vector<std::vector<float>> drawn;
    for (int round = 0; round < 200; ++round)
    {
        // Writing the same value again must start a new draw; a shortcut for unchanged values
        // would freeze the later rounds.
        effect.setIndexedParameter (P::pPreset, 1.0f);
        effect.step (3.0);
        // Only at 1 are the values those of the target; before that they would still be a mix of
        // old and new.
        ASSERT_EQ (effect.getAlfa(), 1.0f);
        const float t1 = effect.getIndexedParameter (P::pThreshold1), t2 = effect.getIndexedParameter (P::pThreshold2);
        EXPECT_LE (t1, 0.99f);
        // The gap kept is 0.01; the bound is slightly lower to leave room for float rounding.
        EXPECT_GE (t2, t1 + 0.0099f);
        EXPECT_LE (t2, 1.0f);
        // With Begin at most 0.3 and End at least 0.5, a draw always leaves a range at least 0.2
        // wide.
        EXPECT_LE (effect.getIndexedParameter (P::pBegin), 0.3f);
        EXPECT_GE (effect.getIndexedParameter (P::pEnd), 0.5f);
        EXPECT_LE (effect.getIndexedParameter (P::pEnd), 0.999f);
        // Gain, Mix and the agitation are kept.
        EXPECT_EQ (effect.getIndexedParameter (P::pGain), 0.3f);
        EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.8f);
        drawn.push_back (parameterValues (effect));
    }
    // Limits alone would also pass if every round gave the same values, so two neighbouring rounds
    // are compared.
    EXPECT_NE (drawn[0], drawn[1]);
    // A one-off draw (recall): the state stays factory.
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (15).state), qor::SlotState::factory);
}

// Unlike preset 15, this one moves a little from wherever the values stand, so each round is
// measured against the one before it and not against the start.
TEST (ContrastPresets, Preset14WalksAroundTheCurrentValues)
{
    std::srand (5);
    ClockedContrast effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    for (int round = 0; round < 50; ++round)
    {
        // Taken anew in each round, because the walk may drift far from its origin over fifty
        // rounds.
        const auto before = parameterValues (effect);
        effect.setIndexedParameter (P::pPreset, 14.0f / 15.0f);
        effect.step (3.0);
        const auto after = parameterValues (effect);
        // A Medium of 0.5 may land between 0.45 and 0.55. The thresholds and End are left out of
        // this check and tested against their limits below.
        for (int i : { P::pWeak, P::pMedium, P::pStrong, P::pSmooth, P::pBands, P::pBegin })
            EXPECT_LE (std::abs (after[(size_t) i] - before[(size_t) i]), 0.05f + 1e-6f) << i;
        EXPECT_LE (after[P::pThreshold1], 0.99f);
        EXPECT_GE (after[P::pThreshold2], after[P::pThreshold1] + 0.0099f);
        EXPECT_GE (after[P::pEnd], 0.5f);
    }
}

// Repeating draws a new target on each arrival. Stopping must end that at the values reached, and
// a stored slot must first be honoured before the draws resume.
TEST (ContrastPresets, RecallWithAction3KeepsDrawingUntilStopped)
{
    std::srand (23);
    ClockedContrast effect;
    presettest::startRandomLoop (effect, 0.0f);
    std::vector<float> previous = parameterValues (effect);
    for (int round = 0; round < 4; ++round)
    {
        effect.step (3.0);
        // Arrived, and already on the way to the next target.
        EXPECT_EQ (effect.getAlfa(), 0.0f) << round;
        // At alfa 0 the values are still those just reached, so they can be compared with the
        // previous target even though the next is already drawn.
        const auto now = parameterValues (effect);
        EXPECT_NE (now, previous) << round;
        previous = now;
    }
    // Stopping marks the slot as ended and puts alfa at 1, so the clock step that follows finds
    // nothing left to move.
    effect.StopInterpolation();
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (15).state), qor::SlotState::repeatEnded);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    effect.step (3.0);
    EXPECT_EQ (parameterValues (effect), previous);

    // A stored preset 15 recalled with repeat loads as stored once, then walks.
    effect.SetPreset (15, qor::PresetAction::store);
    const float stored = effect.getWorkingPreset (15).weak;
    // Moves Weak away from the stored value, so that arriving there again is the recall's doing.
    effect.setIndexedParameter (P::pWeak, 0.0f);
    effect.SetPreset (15, qor::PresetAction::repeat);
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (15).state), qor::SlotState::repeating);
    effect.step (3.0);
    // The first target was the stored preset; the next draw is random.
    EXPECT_EQ (effect.getIndexedParameter (P::pWeak), stored);
    EXPECT_EQ (effect.getAlfa(), 0.0f);
    effect.step (3.0);
    // This arrival is at the target drawn when the stored one was reached, so Weak has moved on.
    EXPECT_NE (effect.getIndexedParameter (P::pWeak), stored);
}

// The same slot is recalled twice, with LoadSpeed off and then on, and only the second recall may
// bring in the interpolation time stored with it.
TEST (ContrastPresets, LoadSpeedOffKeepsTheInterpolationTimeAndItsSync)
{
    ClockedContrast effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    effect.SetPreset (4, qor::PresetAction::store); // stored with an immediate time
    // The time now differs from the stored 0 and is synced, so a recall that overwrote either one
    // would show.
    effect.setIndexedParameter (P::pInterSpeed, 0.4f);
    effect.SetSyncMode (P::pInterSpeed, true);
    ASSERT_TRUE (effect.GetSyncMode (P::pInterSpeed));

    effect.setIndexedParameter (P::pPreset, 4.0f / 15.0f);
    EXPECT_TRUE (effect.GetSyncMode (P::pInterSpeed));
    // Only a time above 0 is asked for, which is enough to tell it from the slot's 0.
    EXPECT_GT (effect.getIndexedParameter (P::pInterSpeed), 0.0f);

    // Sync is turned off first, so the time read after the recall is the plain stored value.
    effect.SetSyncMode (P::pInterSpeed, false);
    effect.setIndexedParameter (P::pLoadSpeed, 1.0f);
    effect.setIndexedParameter (P::pPreset, 4.0f / 15.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pInterSpeed), 0.0f);
    // The stored time of 0 must also reach the step in use, not just the value shown.
    EXPECT_EQ (effect.getAlfaStep(), 1.0f);
}
