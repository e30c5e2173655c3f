// Spectrobend's programs and presets: the factory presets and the random presets. Program
// switching, the big-endian copy of a record and storing, resetting and pasting a preset are
// tested for every effect in tests/effects/common/ProgramsTest.cpp.
#include "SpectrobendTestSupport.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace sbtest;
using P = Spectrobend;

// Checks each slot against a table row in two places, the effect's working presets and the copy in
// program 4. Stored values are 0..1 floats, so popup parameters are turned back into indices, and
// gain into its display text, before comparing.
TEST (SpectrobendRecords, FactoryPresets)
{
    struct Row
    {
        // The transform size in points, where the preset itself holds only a 0..1 position in the
        // popup.
        int fftSize;
        float smooth;
        int scale, interpolation;
        // Only the points in use; the loop expects (1, 1) in the entries after them.
        std::vector<std::pair<float, float>> points; // input, output
    };
    const std::vector<std::pair<float, float>> identity { { 0, 0 }, { 1, 1 } };
    // A row's position is its slot number. There must be at least numPresets rows, as rows[i] is
    // read without a bounds check.
    const Row rows[] = {
        { 2048, 0.0f, 0, 0, identity },
        { 2048, 0.0f, 0, 0, { { 0, 0 }, { .25f, .25f }, { .5f, .5f }, { .75f, .75f }, { 1, 1 } } },
        { 2048, 0.0f, 0, 0, { { 0, 0 }, { .14f, .14f }, { .28f, .28f }, { .43f, .43f }, { .57f, .57f }, { .71f, .71f }, { .85f, .85f }, { 1, 1 } } },
        { 2048, 0.0f, 0, 0, { { 0, 1 }, { 1, 0 } } },
        { 2048, 0.0f, 0, 0, { { 0, 1 }, { .25f, .75f }, { .5f, .5f }, { .75f, .25f }, { 1, 0 } } },
        { 2048, 0.0f, 0, 0, { { 0, 1 }, { .14f, .85f }, { .28f, .71f }, { .43f, .57f }, { .57f, .43f }, { .71f, .28f }, { .85f, .14f }, { 1, 0 } } },
        { 2048, 0.2f, 2, 1, { { 0, .15f }, { .33f, .85f }, { .66f, 0 }, { 1, 1 } } },
        { 8192, 0.2f, 2, 1, { { 0, .15f }, { .33f, .85f }, { .66f, 0 }, { 1, 1 } } },
        { 2048, 0.1f, 0, 0, { { 0, 0 }, { .06f, .06f }, { .53f, 1 } } },
        { 2048, 0.1f, 0, 0, { { 0, 0 }, { .06f, .06f }, { 1, .53f } } },
        { 8192, 0.1f, 2, 0, { { 0, 0 }, { .06f, .06f }, { 1, .53f } } },
        { 2048, 0.1f, 0, 0, { { 0, 0 }, { .1f, .2f }, { .1065f, .1065f }, { 1, 1 } } },
        { 2048, 0.1f, 0, 0, { { 0, 0 }, { .2f, .4f }, { .2065f, .2065f }, { 1, 1 } } },
        { 2048, 0.1f, 2, 0, { { 0, .5f }, { 1, .4f } } },
        { 2048, 0.0f, 0, 0, identity },
        { 2048, 0.0f, 0, 0, identity },
    };

    Spectrobend effect (qor::deliverables::vst3Warp);
    for (int i = 0; i < P::numPresets; ++i)
    {
        const auto& row = rows[i];
        // Program 4's copy gets the same checks, so a program filled differently from the working
        // set fails too.
        for (const auto* preset : { &effect.getWorkingPreset (i), &effect.getProgram (4).presets[i] })
        {
            EXPECT_EQ (preset->state, 2) << i;
            // Each popup step doubles the size from 256: index 3 gives 2048 and index 5 gives
            // 8192.
            EXPECT_EQ (256 << FloatToIndexPopup (preset->bands, 6), row.fftSize) << i;
            EXPECT_EQ (preset->mix, 1.0f) << i;
            // The text is compared with its padding, so a change to the number format fails here
            // as well as a change of gain.
            EXPECT_EQ (effect.getIndexedParameterTextFromValue (P::pGain, preset->gain, 64), "   0 dB") << i;
            EXPECT_FLOAT_EQ (preset->smooth, row.smooth) << i;
            EXPECT_EQ (FloatToIndexPopup (preset->scale, 3), row.scale) << i;
            EXPECT_EQ (FloatToIndexPopup (preset->interpolation, 2), row.interpolation) << i;
            EXPECT_FLOAT_EQ (preset->interSpeed, 1.0f / 15.0f) << i;
            EXPECT_EQ (preset->quality, 1.0f) << i;
            // Stops the test on a mismatch, because the loop below indexes row.points by the
            // preset's own count.
            ASSERT_EQ (preset->numPoints, (int) row.points.size()) << i;
            for (int j = 0; j < 32; ++j)
            {
                // All 32 entries are checked, used or not: for a two-point preset, entries 2 to 31
                // must be (1, 1).
                const auto expected = j < preset->numPoints ? row.points[(size_t) j] : std::pair<float, float> { 1.0f, 1.0f };
                EXPECT_FLOAT_EQ (preset->points[j].x, expected.first) << i << " point " << j;
                EXPECT_FLOAT_EQ (preset->points[j].y, expected.second) << i << " point " << j;
            }
            // Exactly two parameters start with sync enabled, and every other one must have it
            // off.
            for (int k = 0; k < P::numParameters; ++k)
                EXPECT_EQ (preset->sync[k].able, k == P::pInterSpeed || k == P::pAgitation1Speed ? 1 : 0) << i;
            EXPECT_EQ (preset->agitAmpl1 + preset->agitSpeed4 + preset->agitation + preset->agitSelect[3], 0.0f) << i;
        }
    }
}

// One effect runs through the whole sequence and each part starts from the state the last one
// left, so the order matters: the curve that 15 produces is the one 14 then varies.
TEST (SpectrobendPresets, RandomPresets)
{
    // Fixes the std::rand sequence, so a run that draws on it can be repeated.
    std::srand (7);
    ClockedSpectrobend effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.0f); // a recall completes in one step
    const PointF bent[] = { { 0.0f, 0.0f, 0, {} }, { 0.3f, 0.4f, 0, {} }, { 0.8f, 0.6f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
    effect.SetPointsGraph (bent, 4, 1);

    // 15, never stored: any outputs, the same inputs.
    effect.SetPreset (15, qor::PresetAction::recall);
    effect.step (3);
    // The outputs are judged only once the glide has arrived; before that they would be values on
    // the way.
    ASSERT_EQ (effect.getAlfa(), 1.0f);
    ASSERT_EQ (effect.getNumPoints(), 4);
    int moved = 0;
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ (effect.getPoints()[j].x, bent[j].x);
        EXPECT_TRUE (effect.getPoints()[j].y >= 0.0f && effect.getPoints()[j].y <= 1.0f);
        // Counts the changed outputs instead of requiring all four to change, since a random
        // output may land on its old value.
        moved += effect.getPoints()[j].y != bent[j].y ? 1 : 0;
    }
    EXPECT_GT (moved, 0);

    // 14 with the alternative action: a new variation of at most ±0.05 each time, until stopped.
    effect.SetPreset (14, qor::PresetAction::repeat);
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (14).state), qor::SlotState::repeating);
    for (int round = 0; round < 20; ++round)
    {
        std::vector<float> before;
        // Taken anew each round because the limit holds per variation. Over 20 rounds the drift
        // may add up to 20 x 0.05 = 1.0, so comparing with the starting curve would prove nothing.
        for (int j = 0; j < 4; ++j)
            before.push_back (effect.getPoints()[j].y);
        const float smooth = effect.getIndexedParameter (P::pSmooth);
        effect.step (3);
        // A single recall rests at 1 after its step. Here the step that finishes one glide also
        // starts the next, so the value is already below 1 again.
        ASSERT_LT (effect.getAlfa(), 1.0f) << "a new variation started, round " << round;
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_LE (std::abs (effect.getPoints()[j].y - before[(size_t) j]), 0.05f + 1e-6f);
            EXPECT_EQ (effect.getPoints()[j].x, bent[j].x);
        }
        EXPECT_LE (std::abs (effect.getIndexedParameter (P::pSmooth) - smooth), 0.05f + 1e-6f);
    }
    effect.StopInterpolation();
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (14).state), qor::SlotState::repeatEnded);
    // Kept for two checks: that a further step no longer moves the curve, and that the stored slot
    // brings this value back.
    const auto y = effect.getPoints()[1].y;
    effect.step (3);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_EQ (effect.getPoints()[1].y, y);

    // Stored by the user, 14 recalls as stored.
    effect.SetPreset (14, qor::PresetAction::store);
    // Puts the bent curve back first; otherwise the point would already hold y and the recall
    // could do nothing and still pass.
    effect.SetPointsGraph (bent, 4, 1);
    effect.SetPreset (14, qor::PresetAction::recall);
    effect.step (3);
    EXPECT_EQ (effect.getPoints()[1].y, y);
}
