/*
 * Tests the slider that morphs between eight preset slots and the timed glide that follows a
 * recall. PresetProbe opens the base class's glide functions to the tests and replaces its clock
 * with a plain number, so a glide of many seconds runs without waiting. The table tests build a
 * new effect for each row where earlier state would matter. In the glide tests the clock is moved
 * first and advanceInterpolation called after, since progress depends on the ticks that have
 * passed.
 */
#include "ProbeEffect.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
/** A probe whose setIndexedParameter marks like a real effect's, with a clock the test drives. */
class PresetProbe : public ProbeEffect
{
public:
    PresetProbe() : ProbeEffect (0, 4) {}

    double TickCount() override { return ticks; }

    void setIndexedParameter (int index, float value) override
    {
        // Passing true lets the base mark the parameter as set from outside while a glide runs;
        // ProbeEffect passes false.
        NonInterpolateParameter (index, true);
        values[(size_t) index] = value;
    }

    using MyEffect::advanceInterpolation;
    using MyEffect::beginInterpolation;
    using MyEffect::setInterpolationSpeed;

    void setAlfa (float a) { presetMorph().alfa = a; }
    void setSettingAll (bool on) { settingAllParameters = on; }
    void setSuperSliderActive (bool on) { presetMorph().superSliderActive = on; }
    bool isSuperSliderActive() const { return presetMorph().superSliderActive; }
    int getInterpolationTarget() const { return presetMorph().interpolationTarget; }

    double ticks = 1000.0;
};

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST (SuperSlider, TextNamesThePresetAtThePosition)
{
    struct Case
    {
        const char* name;
        std::array<long, 8> states;
        float x;
        const char* text;
    };
    // Each entry is the preset index on that slot, or -1 for an empty slot. The text counts
    // presets from 1.
    const std::array<long, 8> all { 0, 1, 2, 3, 4, 5, 6, 7 };
    // The position is x * 7, and the text blends the presets of the nearest filled slots on both
    // sides. With slots 3 and 4 empty, x = 0.4 gives 2.8, which lies 0.8/3 of the way from slot 2
    // to slot 5: 2 + 0.267 * 3 = 2.8, shown as 3.80. Where one side has no filled slot, the
    // nearest on the other side counts alone.
    const Case cases[] = {
        { "start", all, 0.0f, " 1.00" },
        { "middle", all, 0.5f, " 4.50" },
        { "end", all, 1.0f, " 8.00" },
        { "middle with slots 3 and 4 empty", { 0, 1, 2, -1, -1, 5, 6, 7 }, 0.5f, " 4.50" },
        { "weighted by the positions", { 0, 1, 2, -1, -1, 5, 6, 7 }, 0.4f, " 3.80" },
        { "other presets on the slots", { 15, 3, 2, 9, 4, 5, 6, 10 }, 1.0f, "11.00" },
        // Mended: positions outside the travel, empty sides and no slot at all.
        { "below the travel", all, -0.5f, " 1.00" },
        { "above the travel", all, 7.0f, " 8.00" },
        { "not a number", all, notANumber, " 1.00" },
        { "no slot above", { 0, 1, 2, 3, 4, -1, -1, -1 }, 0.9f, " 5.00" },
        { "no slot below", { -1, -1, -1, 3, 4, 5, 6, 7 }, 0.1f, " 4.00" },
        { "one slot only", { -1, -1, -1, -1, 9, -1, -1, -1 }, 0.2f, "10.00" },
        { "no slot at all", { -1, -1, -1, -1, -1, -1, -1, -1 }, 0.5f, "" },
    };

    for (const auto& c : cases)
    {
        PresetProbe effect;
        for (long slot = 0; slot < 8; ++slot)
            effect.setSuperState (slot, c.states[(size_t) slot]);

        // Starting from junk shows that the row without any slot really writes an empty string.
        char text[utilTextBufferSize] = "junk";
        const int n = effect.getSuperText (c.x, text);
        EXPECT_STREQ (text, c.text) << c.name;
        EXPECT_EQ (n, int (std::strlen (c.text))) << c.name;
    }
}

TEST (SuperSlider, SlotsStartWithPresetsZeroToSevenAndRefuseBadIndices)
{
    PresetProbe effect;
    for (long slot = 0; slot < 8; ++slot)
        EXPECT_EQ (effect.getSuperState (slot), slot);

    struct Case
    {
        long slot, preset, slotAfter, readBack;
    };
    // Presets are held to -1..15, where -1 means empty, so 40 reads back as 15 and -9 as -1.
    const Case cases[] = {
        { 2, 12, 2, 12 },
        { 2, -1, 2, -1 },
        { 3, 40, 3, 15 }, // held to the 16 presets
        { 4, -9, 4, -1 },
        { 8, 5, 8, -1 }, // no such slot: ignored, read as empty
        { -1, 5, -1, -1 },
    };
    for (const auto& c : cases)
    {
        effect.setSuperState (c.slot, c.preset);
        EXPECT_EQ (effect.getSuperState (c.slotAfter), c.readBack) << c.slot << " " << c.preset;
    }
}

TEST (SuperSlider, TheMorphFindsTheSameSlots)
{
    PresetProbe effect;
    effect.setSuperState (3, -1);
    effect.setSuperState (4, -1);
    // The position is 3.5 and the nearest filled slots are 2 and 5, so the weight is (3.5 - 2) / 3
    // = 0.5.
    const auto slots = effect.getSuperSlots (0.5f);
    EXPECT_EQ (slots.upper, 5);
    EXPECT_EQ (slots.lower, 2);
    EXPECT_NEAR (slots.weight, 0.5, 1e-6);
}

TEST (Interpolation, SetsFromOutsideAreMarkedOnlyWhileAGlideRuns)
{
    struct Case
    {
        const char* name;
        // A value below 1 means that a glide is under way; 1 means that it has ended or none was
        // started.
        float alfa;
        bool settingAll;
        bool marked;
    };
    const Case cases[] = {
        { "during a glide", 0.3f, false, true },
        { "no glide", 1.0f, false, false },
        { "the glide's own set", 0.3f, true, false },
    };

    for (const auto& c : cases)
    {
        PresetProbe effect;
        effect.initAllParameterChanged (false);
        effect.setAlfa (c.alfa);
        // While this flag is on, sets count as the glide's own and must not be marked, or the
        // glide would exclude its own parameters.
        effect.setSettingAll (c.settingAll);
        effect.setIndexedParameter (2, 0.5f);

        EXPECT_EQ (effect.isNonInterpolated (2), c.marked) << c.name;
        EXPECT_EQ (effect.isNonInterpolatedChanged(), c.marked) << c.name;
        EXPECT_FALSE (effect.isNonInterpolated (1)) << c.name;
        EXPECT_TRUE (effect.isParameterChanged (2)) << c.name;
    }
}

TEST (Interpolation, ARecallClearsTheMarksAndStartsFromTheCurrentTick)
{
    PresetProbe effect;
    // The glide has to be under way before the set, because a set outside a glide leaves no mark
    // to clear.
    effect.setAlfa (0.5f);
    effect.setIndexedParameter (1, 0.2f);
    ASSERT_TRUE (effect.isNonInterpolated (1));

    effect.ticks = 1234.7;
    effect.beginInterpolation (9);
    EXPECT_FALSE (effect.isNonInterpolated (1));
    EXPECT_FALSE (effect.isNonInterpolatedChanged());
    EXPECT_EQ (effect.getAlfa(), 0.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), 9);

    // A target beyond the 16 presets is held to the last one, index 15.
    effect.beginInterpolation (99);
    EXPECT_EQ (effect.getInterpolationTarget(), 15);
}

TEST (Interpolation, AGlideRunsFromZeroToOneAtTheSetSpeed)
{
    const float speeds[] = { 0.0f, 0.1f, 0.25f, 0.5f };

    for (const float speed : speeds)
    {
        PresetProbe effect;
        effect.setInterpolationSpeed (speed);
        // Switched on only so that the end of the glide can be seen to switch it off.
        effect.setSuperSliderActive (true);
        effect.beginInterpolation (3);

        // A recall lasts 9.391058 * (e^(2v) - 1) seconds, 60 ticks each; 0 is immediate.
        const double seconds = 9.391058 * (std::exp (2.0 * speed) - 1.0);
        const double ticksPerStep = 3.0;
        // For speed 0.5 this is 9.391058 * 1.71828 = 16.14 seconds, or 968.2 ticks, hence 323
        // steps of 3 ticks. Speed 0 has no duration and ends in a single step.
        const double expectedSteps = speed == 0.0f ? 1.0 : std::ceil (seconds * 60.0 / ticksPerStep);

        effect.ticks += 2.0;
        EXPECT_FALSE (effect.advanceInterpolation()) << "within 2 ticks nothing moves";
        // The clock goes back so that the first step in the loop is 3 ticks long like the others.
        effect.ticks -= 2.0;

        int steps = 0;
        float previous = 0.0f;
        // The step limit ends the loop if the glide never arrives, so the test fails instead of
        // hanging.
        while (effect.getAlfa() < 1.0f && steps < 100000)
        {
            effect.ticks += ticksPerStep;
            ASSERT_TRUE (effect.advanceInterpolation());
            ++steps;
            EXPECT_GT (effect.getAlfa(), previous);
            EXPECT_LE (effect.getAlfa(), 1.0f);
            previous = effect.getAlfa();
        }

        // One step of tolerance allows for rounding in the summed progress.
        EXPECT_NEAR (steps, expectedSteps, 1.0) << "speed " << speed;
        EXPECT_EQ (effect.getAlfa(), 1.0f);
        EXPECT_FALSE (effect.isSuperSliderActive());

        effect.ticks += ticksPerStep;
        EXPECT_FALSE (effect.advanceInterpolation()) << "an ended glide applies nothing";
    }
}
