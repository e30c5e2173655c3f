// Slidespec's programs and presets: the factory presets and the random presets 14 and 15.
// Program switching, the big-endian copy of a record and storing, resetting and pasting a
// preset are tested for every effect in tests/effects/common/ProgramsTest.cpp.
#include "SlidespecTestSupport.h"

#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"
#include "tests/support/ConverterText.h"
#include "tests/support/PresetSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

using namespace sstest;
using P = Slidespec;

using convertertest::valueOf;

// The rows hold texts, so the stored positions must equal what the text converters return, bit for
// bit. The end of the test goes the other way, from stored position to ratio and Hz, within
// tolerances.
TEST (SlidespecRecords, TheDefaultProgramAndTheFactoryPresets)
{
    struct Row
    {
        const char* scale;
        const char* shift;
    };
    const Row rows[16] = {
        { "1", "0" }, { "1.5", "0" }, { "2", "0" }, { ".75", "0" }, { ".5", "0" }, { "1", "1" }, { "1", "100" }, { "1", "500" }, { "1", "-100" }, { "1", "-500" }, { "1", "-1000" }, { "1", "0" }, { "1", "0" }, { "1", "0" }, { "1", "0" }, { "1", "0" }
    };

    Slidespec effect (qor::deliverables::vst3Shift);
    for (int k = 0; k < 5; ++k)
    {
        const auto& p = effect.getProgram (k);
        EXPECT_EQ (p.header, 1);
        EXPECT_EQ (p.bands, 0.5f);
        EXPECT_EQ (p.mix, 1.0f);
        EXPECT_EQ (p.scale, 0.5f);
        EXPECT_EQ (p.shift, 0.5f);
        EXPECT_FLOAT_EQ (p.interSpeed, 1.0f / 15.0f);
        EXPECT_EQ (p.loadSpeed, 0);
        EXPECT_EQ (effect.getProgramName (k), "Init Slidespec");
        // The eight super slider slots start out on the presets of their own number, so slot 2
        // stands for preset 2.
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ (p.superState[s], s);
        for (int i = 0; i < P::numParameters; ++i)
        {
            // This relies on the parameter order: everything from pAgitation2Speed to the last
            // parameter counts as synced.
            const bool synced = i == P::pInterSpeed || i == P::pAgitation1Speed || i >= P::pAgitation2Speed;
            EXPECT_EQ (p.sync[i].able, synced ? 1 : 0) << i;
            EXPECT_EQ (p.sync[i].count, 1);
            EXPECT_EQ (p.sync[i].note, 4);
        }
    }

    for (int i = 0; i < P::numPresets; ++i)
        for (const auto* preset : { &effect.getWorkingPreset (i), &effect.getProgram (4).presets[i] })
        {
            EXPECT_EQ (preset->state, 2) << i;
            EXPECT_EQ (preset->bands, 0.5f) << i;
            EXPECT_EQ (preset->mix, 1.0f) << i;
            // A position v stands for the ratio 2^(2v - 1), so "1.5" is stored near 0.7925 and "1"
            // at exactly 0.5.
            EXPECT_EQ (preset->scale, valueOf (ScaleStrToFloat, rows[i].scale)) << i;
            EXPECT_EQ (preset->shift, valueOf (ShiftStrToFloat, rows[i].shift)) << i;
            EXPECT_FLOAT_EQ (preset->interSpeed, 1.0f / 15.0f) << i;
            // With values from 0 to 1, a sum of zero means that both locks are off; the next line
            // checks the agitation values in the same way.
            EXPECT_EQ (preset->lockScale + preset->lockShift, 0.0f) << i;
            EXPECT_EQ (preset->agitAmpl1 + preset->agitSpeed4 + preset->agitation + preset->scaleAgit + preset->mixAgit, 0.0f) << i;
            EXPECT_EQ (preset->sync[P::pAgitation2Speed].able, 1) << i;
            EXPECT_EQ (preset->sync[P::pMix].able, 0) << i;
        }

    // What the factory presets do: a fifth up, an octave up and down, shifts in Hz.
    float ratio = 0.0f, hz = 0.0f;
    FloatToScaleT (effect.getWorkingPreset (1).scale, &ratio);
    EXPECT_NEAR (ratio, 1.5f, 1e-4f);
    FloatToScaleT (effect.getWorkingPreset (4).scale, &ratio);
    EXPECT_NEAR (ratio, 0.5f, 1e-6f);
    FloatToShift (effect.getWorkingPreset (10).shift, &hz);
    EXPECT_NEAR (hz, -1000.0f, 0.05f);
    FloatToShift (effect.getWorkingPreset (5).shift, &hz);
    EXPECT_NEAR (hz, 1.0f, 0.01f);
}

TEST (SlidespecPresets, Presets14And15GlideToRandomVariations)
{
    // A fixed seed makes draws from std::rand repeat from run to run with the same C library.
    std::srand (11);
    for (int preset : { 14, 15 })
        for (int trial = 0; trial < 20; ++trial)
        {
            // A new effect for each trial keeps the start at 0.3 and 0.98; on a reused one the
            // variations would add up and leave the window checked below.
            ClockedSlidespec effect;
            // An interpolation time of 0 lets the single step below finish the recall. The shift
            // starts close to the top, so that a variation can run into the end of the range.
            presettest::setValues (effect, { { P::pInterSpeed, 0.0f },
                                             { P::pMix, 0.6f },
                                             { P::pFreqScale, 0.3f },
                                             { P::pFreqShift, 0.98f },
                                             { P::pBands, 0.1f },
                                             { P::pPreset, float (preset) / 15.0f } });
            effect.step (3.0);

            const float scale = effect.getIndexedParameter (P::pFreqScale), shift = effect.getIndexedParameter (P::pFreqShift);
            if (preset == 14)
            {
                // Preset 14 stays within 0.05 of the start: the scale between 0.25 and 0.35, the
                // shift from 0.93 up to 1 instead of 1.03. The 1e-6 allows for float rounding.
                EXPECT_LE (std::abs (scale - 0.3f), 0.05f + 1e-6f);
                EXPECT_LE (shift, 1.0f);
                EXPECT_GE (shift, 0.93f - 1e-6f);
            }
            EXPECT_TRUE (scale != 0.3f || shift != 0.98f) << preset;
            // Everything else stays.
            EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.6f);
            // The 0.1 set for the bands gives 256 << int (5 * 0.1 + 0.5), which is 512.
            EXPECT_EQ (effect.getFftSize(), 512);
            // The drawn values go to the parameters only; the slot still counts as factory, so its
            // next recall draws again.
            EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (preset).state), qor::SlotState::factory);
        }

    // Preset 15 draws over the whole range.
    float low = 1.0f, high = 0.0f;
    // Enough trials to reach both ends: if the draws are uniform, 40 of them all miss the lowest
    // fifth with a chance of 0.8^40, about 0.00013.
    for (int trial = 0; trial < 40; ++trial)
    {
        ClockedSlidespec effect;
        effect.setIndexedParameter (P::pInterSpeed, 0.0f);
        effect.setIndexedParameter (P::pPreset, 1.0f);
        effect.step (3.0);
        low = std::min (low, effect.getIndexedParameter (P::pFreqShift));
        high = std::max (high, effect.getIndexedParameter (P::pFreqShift));
    }
    EXPECT_LT (low, 0.2f);
    EXPECT_GT (high, 0.8f);

    // Once stored, preset 15 holds its values.
    ClockedSlidespec effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    effect.setIndexedParameter (P::pFreqShift, 0.7f);
    effect.SetPreset (15, qor::PresetAction::store);
    // Moves the shift off the stored 0.7, so that finding 0.7 again proves the recall read the
    // slot and drew nothing.
    effect.setIndexedParameter (P::pFreqShift, 0.5f);
    effect.setIndexedParameter (P::pPreset, 1.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.7f);
}

TEST (SlidespecPresets, ARepeatedRandomRecallStartsAgainUntilStopped)
{
    std::srand (5);
    ClockedSlidespec effect;
    presettest::startRandomLoop (effect, 0.1f);

    // Each completed glide starts a new one towards a new target.
    std::vector<float> arrivals;
    // The limit of 400 steps turns a loop that never restarts into a failed assertion instead of a
    // hang.
    for (int i = 0; i < 400 && arrivals.size() < 3; ++i)
    {
        const float before = effect.getAlfa();
        effect.step (3.0);
        // Alfa climbs to 1 during a glide, so a drop between two steps, say from 0.95 to 0.05,
        // marks the start of the next one. The shift read at that moment is taken as the arrival.
        if (effect.getAlfa() < before)
            arrivals.push_back (effect.getIndexedParameter (P::pFreqShift));
    }
    // Must stop the test on failure, because the next line indexes the arrivals.
    ASSERT_EQ (arrivals.size(), 3u);
    EXPECT_NE (arrivals[0], arrivals[1]);
    EXPECT_LT (effect.getAlfa(), 1.0f);

    // Another preset interrupts the repetition; preset 15 still repeating repeats again.
    effect.setIndexedParameter (P::pPreset, 0.0f);
    // The slot keeps its repeating state while another preset plays; that state is what makes the
    // later recall of preset 15 loop again.
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (15).state), qor::SlotState::repeating);
    for (int i = 0; i < 200; ++i)
        effect.step (3.0);
    // Preset 0 does not repeat, so 200 steps bring its glide to 1 and leave it there. The same
    // number of steps on preset 15 below still ends inside a glide.
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    effect.setIndexedParameter (P::pPreset, 1.0f);
    for (int i = 0; i < 200; ++i)
        effect.step (3.0);
    EXPECT_LT (effect.getAlfa(), 1.0f);

    // Stopping ends it and leaves the preset stopped.
    effect.StopInterpolation();
    // Stopping completes the glide at once, without a further step.
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_EQ (qor::slotStateOf (effect.getWorkingPreset (15).state), qor::SlotState::repeatEnded);
    // A loop still alive would start a new glide in these steps and pull alfa below 1.
    for (int i = 0; i < 50; ++i)
        effect.step (3.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
}
