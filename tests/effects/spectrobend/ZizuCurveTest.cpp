/*
 * Builds curve and transfer tables of fftSize / 2 entries from a few points and checks them entry
 * by entry. The helper build runs a ZizuCurve and copies both tables out, so the curve tests work
 * on plain vectors. On the linear scale, entry i of the curve stands for position i / (fftSize /
 * 2), and -1 in either table means undefined. The last test checks the scale mapping alone.
 */
#include "effects/spectrobend/ZizuCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Takes x first, as the cases are written, and swaps, since PointF stores y first.
PointF pt (float x, float y) { return PointF { y, x, 0, {} }; }

struct Built
{
    std::vector<float> curve, transfer;
};

Built build (std::vector<PointF> points, bool spline, int scale, int fftSize)
{
    ZizuCurve c;
    c.build (points.data(), (int) points.size(), spline, scale, fftSize);
    // The tables are copied out while c is still alive, so the result does not depend on its
    // lifetime.
    const auto v = c.view();
    const auto h = (size_t) fftSize / 2;
    return { std::vector<float> (v.curve, v.curve + h), std::vector<float> (v.transfer, v.transfer + h) };
}
} // namespace

TEST (ZizuCurve, IdentityOnTheLinearScaleMovesNothing)
{
    const auto t = build ({ pt (0, 0), pt (1, 1) }, false, 0, 1024);
    EXPECT_EQ (t.transfer[0], -1.0f);
    for (size_t i = 0; i < 512; ++i)
        EXPECT_FLOAT_EQ (t.curve[i], float (i) / 512.0f) << i;
    for (size_t j = 1; j < 512; ++j)
        EXPECT_NEAR (t.transfer[j], 0.0f, 1e-6f) << j;
}

TEST (ZizuCurve, IdentityOnLogarithmicScalesIsNearlyIdentity)
{
    for (int scale : { 1, 2 })
    {
        const auto t = build ({ pt (0, 0), pt (1, 1) }, false, scale, 2048);
        for (size_t j = 64; j < 1024; ++j)
        {
            EXPECT_NE (t.transfer[j], -1.0f);
            EXPECT_NEAR (t.transfer[j], 0.0f, 0.05f) << scale << " " << j;
        }
    }
}

TEST (ZizuCurve, IsUndefinedOutsideThePoints)
{
    struct Case
    {
        std::vector<PointF> points;
        bool spline;
        size_t index;
        bool defined;
    };
    // With 512 entries, x = 0.25 falls on entry 128 and x = 0.5 on 256. Straight segments include
    // the first point but not the last; the spline includes the last one too, so 257 is its first
    // undefined entry.
    const Case cases[] = {
        { { pt (0.25f, 0), pt (1, 1) }, false, 0, false },
        { { pt (0.25f, 0), pt (1, 1) }, false, 127, false },
        { { pt (0.25f, 0), pt (1, 1) }, false, 128, true },
        { { pt (0, 0), pt (0.5f, 1) }, false, 256, false },                // the last point's own position
        { { pt (0, 0), pt (0.2f, 0.7f), pt (0.5f, 1) }, true, 256, true }, // defined there with a spline
        { { pt (0, 0), pt (0.2f, 0.7f), pt (0.5f, 1) }, true, 257, false },
    };
    for (const auto& c : cases)
    {
        const auto t = build (c.points, c.spline, 0, 1024);
        EXPECT_EQ (t.curve[c.index] != -1.0f, c.defined) << c.index;
        if (! c.defined && c.index > 0)
        {
            EXPECT_EQ (t.transfer[c.index], -1.0f);
        }
    }
}

TEST (ZizuCurve, SplineIsClampedAndTwoPointsStayStraight)
{
    // A natural spline through these points would pass 1.09 near x = 0.45, so a highest value of
    // exactly 1 shows the clamp at work.
    const auto overshoot = build ({ pt (0, 0), pt (0.3f, 0.95f), pt (0.6f, 1.0f), pt (1, 0) }, true, 0, 1024);
    float highest = 0.0f;
    for (float v : overshoot.curve)
        highest = std::max (highest, v);
    EXPECT_EQ (highest, 1.0f);

    const auto straight = build ({ pt (0, 0), pt (1, 1) }, true, 0, 512);
    for (size_t i = 0; i < 256; ++i)
        EXPECT_FLOAT_EQ (straight.curve[i], float (i) / 256.0f);
}

TEST (ZizuCurve, DegenerateAndForeignPointsGiveFiniteTables)
{
    const std::vector<std::vector<PointF>> cases = {
        { pt (0, 0), pt (0.5f, 0.2f), pt (0.5f, 0.9f), pt (1, 1) }, // equal abscissae
        { pt (1, 1), pt (0, 0), pt (0.4f, 0.8f) },                  // unsorted
        { pt (NAN, 0.5f), pt (0.5f, INFINITY), pt (2.0f, -3.0f) },  // garbage
        { pt (0.5f, 0.5f) },                                        // one point
    };
    for (bool spline : { false, true })
        for (int scale : { 0, 1, 2 })
            for (const auto& points : cases)
            {
                const auto t = build (points, spline, scale, 8192);
                for (size_t i = 0; i < t.curve.size(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (t.curve[i]));
                    ASSERT_TRUE (std::isfinite (t.transfer[i]));
                    // A curve entry is either the marker -1 or lies in 0 to 1. The transfer is
                    // held to a lower bound of -1.
                    ASSERT_TRUE (t.curve[i] == -1.0f || (t.curve[i] >= 0.0f && t.curve[i] <= 1.0f));
                    ASSERT_GE (t.transfer[i], -1.0f);
                }
            }
}

TEST (ZizuScale, MapsPositionsAndFrequenciesBothWays)
{
    for (int s : { 0, 1, 2 })
    {
        const ZizuScale scale (s);
        EXPECT_NEAR (scale.positionToFrequency (0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR (scale.positionToFrequency (1.0f), 1.0f, 1e-5f);
        // Going there and back must return the position on all three scales, so no two of these
        // positions may share a frequency.
        for (float p : { 0.1f, 0.5f, 0.9f })
            EXPECT_NEAR (scale.frequencyToPosition (scale.positionToFrequency (p)), p, 1e-5f);
    }
    EXPECT_NEAR (ZizuScale (1).o, 1.0f / 24.0f, 1e-6f);
    EXPECT_NEAR (ZizuScale (2).o, 1.0f / 120.0f, 1e-6f);
}
