// The super slider's morph of Spectrobend and the curve's agitation, with the housekeeping step
// and the clock driven by the test; the glide every effect shares is in tests/effects/common.
#include "SpectrobendTestSupport.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace sbtest;
using P = Spectrobend;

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
