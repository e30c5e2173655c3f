// Preset recall gliding over the set time, the super slider's morph, and the curve's agitation,
// with the housekeeping step and the clock driven by the test.
#include "SpectrobendTestSupport.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace sbtest;
using P = Spectrobend;

namespace
{
struct Stored
{
    float mix, smooth, gain;
};

/** Stores the values into preset slot, then puts the current ones back. */
void storePreset (Spectrobend& effect, int slot, const Stored& s)
{
    const float mix = effect.getIndexedParameter (P::pMix), smooth = effect.getIndexedParameter (P::pSmooth),
                gain = effect.getIndexedParameter (P::pGain);
    effect.setIndexedParameter (P::pMix, s.mix);
    effect.setIndexedParameter (P::pSmooth, s.smooth);
    effect.setIndexedParameter (P::pGain, s.gain);
    effect.SetPreset (slot, 1);
    effect.setIndexedParameter (P::pMix, mix);
    effect.setIndexedParameter (P::pSmooth, smooth);
    effect.setIndexedParameter (P::pGain, gain);
}

float interSpeedStep (float value)
{
    float step = 0.0f;
    FloatToInterSpeed (value, &step);
    return step;
}
} // namespace

TEST (SpectrobendRecall, GlidesFromTheCurrentToTheStoredValuesOverTheSetTime)
{
    ClockedSpectrobend effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.2f);
    const float step = interSpeedStep (0.2f); // per tick; the glide lasts 1 / step ticks
    ASSERT_EQ (effect.getAlfaStep(), step);
    const double length = 1.0 / double (step);
    ASSERT_NEAR (length / 60.0, 4.61875, 0.001); // seconds

    // Factory preset 6: Smooth 20 %, "log B", spline, four points, from the identity.
    const auto& target = effect.getWorkingPreset (6);
    effect.setIndexedParameter (P::pPreset, 6.0f / 15.0f);
    EXPECT_EQ (effect.getAlfa(), 0.0f);

    double elapsed = 0.0;
    while (elapsed + 20.0 < length)
    {
        effect.step (20.0);
        elapsed += 20.0;
        const float a = float (elapsed) * step;
        ASSERT_NEAR (effect.getAlfa(), a, 1e-4f);
        EXPECT_NEAR (effect.getIndexedParameter (P::pSmooth), 0.2f * a, 1e-5f);
        EXPECT_NEAR (effect.getIndexedParameter (P::pScale), a, 1e-5f);
        ASSERT_EQ (effect.getNumPoints(), 4);
        EXPECT_NEAR (effect.getPoints()[1].y, 1.0f - a + 0.85f * a, 1e-5f); // from slot 1 of the identity, (1, 1)
    }

    effect.step (20.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (P::pSmooth), target.smooth);
    EXPECT_EQ (effect.getScaleIndex(), 2);
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_FLOAT_EQ (effect.getPoints()[j].x, target.points[j].x);
        EXPECT_FLOAT_EQ (effect.getPoints()[j].y, target.points[j].y);
    }
    // At its end the super slider moves to the slot of the recalled preset.
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (P::pSuperSlider), 6.0f / 7.0f);

    // Within two ticks of the last step nothing moves.
    effect.setIndexedParameter (P::pPreset, 0.0f);
    effect.step (2.0);
    EXPECT_EQ (effect.getAlfa(), 0.0f);
}

TEST (SpectrobendRecall, ImmediateWithoutInterpolationTimeAndLoadSpeedUsesThePresetsTime)
{
    ClockedSpectrobend effect;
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
}

TEST (SpectrobendRecall, WhatTheUserSetsDuringTheGlideStays)
{
    ClockedSpectrobend effect;
    effect.setIndexedParameter (P::pInterSpeed, 0.3f);
    storePreset (effect, 2, { 0.0f, 1.0f, 0.5f });
    effect.setIndexedParameter (P::pPreset, 2.0f / 15.0f);
    effect.step (30.0);

    // A parameter set from outside leaves the glide; the others go on.
    effect.setIndexedParameter (P::pMix, 0.7f);
    const float smooth = effect.getIndexedParameter (P::pSmooth);
    effect.step (30.0);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.7f);
    EXPECT_GT (effect.getIndexedParameter (P::pSmooth), smooth);
    EXPECT_LT (effect.getAlfa(), 1.0f);

    // Moving a curve point ends the glide, and the point stays where the user put it.
    effect.setIndexedParameter (P::pOutputFrequency, 0.25f);
    effect.step (30.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_EQ (effect.getPoints()[0].y, 0.25f);
    const float after = effect.getIndexedParameter (P::pSmooth);
    effect.step (30.0);
    EXPECT_EQ (effect.getIndexedParameter (P::pSmooth), after);
}

TEST (SpectrobendSuperSlider, MixesThePresetsOnTheSlotsAroundItsPosition)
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
        { "start", {}, 0.0f, 1, 0, 1.0f },
        { "end", {}, 1.0f, 7, 7, 0.0f },
        { "on a slot", {}, 2.0f / 7.0f, 2, 2, 0.0f },
        { "next to a slot", {}, 3.0f / 7.0f - 0.005f / 7.0f, 3, 2, 0.0f }, // a weight below 0.01 counts as 0
        { "slots 3 and 4 empty", { 3, 4 }, 0.5f, 5, 2, 0.5f },
        { "weighted by the positions", { 3, 4 }, 0.4f, 5, 2, float ((5.0 / 7.0 - 0.4) / (3.0 / 7.0)) },
    };

    for (const auto& c : cases)
    {
        ClockedSpectrobend effect;
        for (int slot = 0; slot < 8; ++slot)
            storePreset (effect, slot, { 0.1f * float (slot), 0.05f * float (slot + 1), 0.9f - 0.1f * float (slot) });
        for (int slot : c.emptySlots)
            effect.setSuperState (slot, -1);

        effect.setIndexedParameter (P::pSuperSlider, c.position);
        const auto& upper = effect.getWorkingPreset (c.upperPreset);
        const auto& lower = effect.getWorkingPreset (c.lowerPreset);
        const float f = c.lowerWeight;
        EXPECT_NEAR (effect.getIndexedParameter (P::pMix), lower.mix * f + upper.mix * (1.0f - f), 1e-5f) << c.name;
        EXPECT_NEAR (effect.getIndexedParameter (P::pSmooth), lower.smooth * f + upper.smooth * (1.0f - f), 1e-5f) << c.name;
        EXPECT_NEAR (effect.getIndexedParameter (P::pGain), lower.gain * f + upper.gain * (1.0f - f), 1e-5f) << c.name;
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (P::pSuperSlider), c.position) << c.name;
        EXPECT_EQ (effect.getAlfa(), 1.0f) << c.name;
    }
}

TEST (SpectrobendSuperSlider, MorphsTheCurveAndTheFftSize)
{
    ClockedSpectrobend effect;
    // Factory presets 3 (two points, mirrored) and 4 (five points, mirrored) on slots 3 and 4.
    effect.setIndexedParameter (P::pSuperSlider, 0.5f);
    ASSERT_EQ (effect.getNumPoints(), 5);
    const auto& p3 = effect.getWorkingPreset (3);
    const auto& p4 = effect.getWorkingPreset (4);
    for (int j = 0; j < 5; ++j)
    {
        EXPECT_NEAR (effect.getPoints()[j].x, 0.5f * (p3.points[j].x + p4.points[j].x), 1e-6f) << j;
        EXPECT_NEAR (effect.getPoints()[j].y, 0.5f * (p3.points[j].y + p4.points[j].y), 1e-6f) << j;
    }

    // Slot 7 holds factory preset 7 (8192 points): the size follows after the housekeeping step.
    effect.setIndexedParameter (P::pSuperSlider, 1.0f);
    EXPECT_EQ (effect.getFftSize(), 2048);
    effect.step (3.0);
    EXPECT_EQ (effect.getFftSize(), 8192);
}

TEST (SpectrobendAgitation, TheCurveWandersAroundItsPointsButNotItsEnds)
{
    std::srand (3);
    ClockedSpectrobend effect;
    const PointF curve[] = { { 0.0f, 0.0f, 0, {} }, { 0.5f, 0.3f, 0, {} }, { 0.4f, 0.7f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
    effect.SetPointsGraph (curve, 4, 1);

    effect.setIndexedParameter (P::pAgitation1Ampl, 0.5f);
    float amplitude = 0.0f;
    FloatToAgitationAmpl (0.5f, &amplitude);
    effect.setIndexedParameter (P::pAgitation1Speed, 0.0f); // a whole movement per step
    effect.setIndexedParameter (P::pAgitation, 1.0f);
    effect.setIndexedParameter (P::pCurveAgit, AgitationIDValueFromStateAndID (true, 0));
    EXPECT_EQ (effect.getAgitationForParameter (P::pOutputFrequency), 0);

    bool moved = false;
    for (int i = 0; i < 40; ++i)
    {
        effect.step (3.0);
        const auto* p = effect.getPoints();
        ASSERT_EQ (effect.getNumPoints(), 4);
        EXPECT_EQ (p[0].x, 0.0f);
        EXPECT_EQ (p[0].y, 0.0f);
        EXPECT_EQ (p[3].x, 1.0f);
        EXPECT_EQ (p[3].y, 1.0f);
        for (int j : { 1, 2 })
        {
            EXPECT_EQ (p[j].x, curve[j].x);
            EXPECT_LE (std::abs (p[j].y - curve[j].y), 0.5f * amplitude + 1e-6f);
            moved = moved || p[j].y != curve[j].y;
        }
    }
    EXPECT_TRUE (moved);

    // Out of its group, the curve stays where it is.
    effect.setIndexedParameter (P::pCurveAgit, AgitationIDValueFromStateAndID (false, 0));
    EXPECT_EQ (effect.getAgitationForParameter (P::pOutputFrequency), -1);
    const float y = effect.getPoints()[1].y;
    for (int i = 0; i < 5; ++i)
        effect.step (3.0);
    EXPECT_EQ (effect.getPoints()[1].y, y);
}
