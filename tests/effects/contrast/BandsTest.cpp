// The per-frame arithmetic: the transfer table against its formulas, the level index, the
// smoothing coefficient at every FFT size, the range edges, and one channel's frame against a
// per-bin reference.
#include "effects/contrast/ContrastBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace contrast;

namespace
{
struct Levels
{
    float weak, medium, strong, threshold1, threshold2;
};

/** The table's formulas as written: four segments of output levels (entries the truncations
    leave at the top at Strong), the gain from level x to level y, normalised. */
void referenceTable (const Levels& l, std::vector<float>& raw, std::vector<float>& table)
{
    raw.assign (2048, -1.0f);
    table.assign (2048, -1.0f);
    const float x1 = l.threshold1 / 2.0f, x2 = (l.threshold1 + l.threshold2) / 2.0f, x3 = (l.threshold2 + 1.0f) / 2.0f;
    int n = 0;
    const int q1 = int (2048.0f * x1);
    for (int i = 0; i < q1; ++i)
        raw[(size_t) n++] = float (i) * (l.weak / (2048.0f * x1));
    float a = (x2 - x1) * 2048.0f;
    for (int i = 0; i < int (a); ++i)
        raw[(size_t) n++] = l.weak + float (i) * ((l.medium - l.weak) / a);
    a = (x3 - x2) * 2048.0f;
    for (int i = 0; i < int (a); ++i)
        raw[(size_t) n++] = l.medium + float (i) * ((l.strong - l.medium) / a);
    const int q4 = int ((1.0f - x3) * 2048.0f);
    for (int i = 0; i < q4; ++i)
        raw[(size_t) n++] = l.strong;
    EXPECT_LE (2048 - n, 3) << "the truncations leave at most three entries";
    while (n < 2048)
        raw[(size_t) n++] = l.strong;

    for (int i = 1; i < 2048; ++i)
        raw[(size_t) i] = raw[(size_t) i] == 0.0f ? 0.0f : powf (10.0f, (raw[(size_t) i] + float (i) * (-1.0f / 2048.0f)) * 96.0f / 20.0f);
    float s = 0.0f;
    for (int i = 1; i < 2048; ++i)
        s += raw[(size_t) i];
    const float k = float (std::pow (double (s / 2048.0f), 0.6) + 1e-8);
    table[0] = 0.0f;
    for (int i = 1; i < 2048; ++i)
        table[(size_t) i] = raw[(size_t) i] / k;
}

struct Built
{
    std::vector<float> raw = std::vector<float> (2048), table = std::vector<float> (2048);
};

Built build (const Levels& l)
{
    Built b;
    buildTransferTable (l.weak, l.medium, l.strong, l.threshold1, l.threshold2, b.raw.data(), b.table.data());
    return b;
}
} // namespace

TEST (ContrastTable, FollowsItsFormulasForATableOfSettings)
{
    const Levels cases[] = {
        { 0.1f, 0.5f, 0.9f, 0.33f, 0.66f }, // the defaults
        { 0.0f, 0.0f, 0.9f, 0.33f, 0.66f },
        { 0.9f, 0.0f, 0.0f, 0.33f, 0.66f },
        { 0.5f, 0.6f, 0.4f, 0.1f, 0.5f },
        { 0.7f, 0.7f, 0.7f, 0.1f, 0.55f },
        { 0.5f, 1.0f, 0.75f, 0.6f, 0.85f },
        { 0.5f, 0.8f, 0.25f, 0.0f, 0.33f },
        { 1.0f, 1.0f, 1.0f, 0.99f, 1.0f },
        { 0.3f, 0.2f, 0.1f, 0.37f, 0.38f },
    };
    for (const auto& c : cases)
    {
        std::vector<float> raw, table;
        referenceTable (c, raw, table);
        const auto b = build (c);
        EXPECT_EQ (b.raw, raw) << c.weak << " " << c.medium << " " << c.strong << " " << c.threshold1 << " " << c.threshold2;
        EXPECT_EQ (b.table, table) << c.weak << " " << c.medium << " " << c.strong << " " << c.threshold1 << " " << c.threshold2;
        EXPECT_EQ (b.table[0], 0.0f);
    }
}

TEST (ContrastTable, WorkedValues)
{
    // Threshold1 = 0: the first segment is empty, the table starts at Weak at entry 0, which
    // keeps its level, and the table's entry 0 is still 0.
    auto b = build ({ 0.4f, 0.5f, 0.9f, 0.0f, 0.66f });
    EXPECT_EQ (b.raw[0], 0.4f);
    EXPECT_EQ (b.table[0], 0.0f);

    // No output level at all: every gain is 0 (the mean is 0 and the divisor 1e-8).
    b = build ({ 0.0f, 0.0f, 0.0f, 0.33f, 0.66f });
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (b.table[(size_t) i], 0.0f) << i;

    // One output level y above x1: each gain pulls its level to y, 10^((y - x) 4.8) before
    // the table is divided by the 0.6th power of its mean.
    const float y = 0.6f, t1 = 0.2f;
    b = build ({ y, y, y, t1, 0.7f });
    double mean = 0.0;
    for (int i = 1; i < 2048; ++i)
        mean += double (b.raw[(size_t) i]) / 2048.0;
    const double norm = std::pow (mean, 0.6) + 1e-8;
    for (int i : { 205, 600, 1228, 1500, 2047 })
    {
        const double x = double (i) / 2048.0;
        const double expected = std::pow (10.0, (double (y) - x) * 4.8);
        EXPECT_NEAR (b.raw[(size_t) i], expected, expected * 2e-5) << i;
        EXPECT_NEAR (b.table[(size_t) i], expected / norm, expected / norm * 1e-4) << i;
    }
    // Below x1 the output level rises linearly from 0.
    EXPECT_NEAR (b.raw[100], std::pow (10.0, (100.0 * y / (2048.0 * t1 / 2.0) - 100.0 / 2048.0) * 4.8), 1e-3);
}

TEST (ContrastTable, TheTopEntriesHoldStrongWhateverWasBuiltBefore)
{
    // 0.33 and 0.66 leave the last entries to no segment: the loudest bands must not be
    // silenced there, nor get what an earlier table left.
    const Levels defaults { 0.1f, 0.5f, 0.9f, 0.33f, 0.66f };
    const auto fresh = build (defaults);
    Built reused;
    buildTransferTable (0.0f, 1.0f, 0.2f, 0.5f, 0.51f, reused.raw.data(), reused.table.data());
    buildTransferTable (defaults.weak, defaults.medium, defaults.strong, defaults.threshold1, defaults.threshold2,
                        reused.raw.data(), reused.table.data());
    EXPECT_EQ (reused.table, fresh.table);
    for (int i = 2040; i < 2048; ++i)
    {
        EXPECT_GT (fresh.table[(size_t) i], 0.0f) << i;
        EXPECT_NEAR (fresh.raw[(size_t) i], std::pow (10.0, (0.9 - i / 2048.0) * 4.8), 1e-3) << i;
    }
}

TEST (ContrastTable, ValuesFromOutsideTheRangeAreHeldToIt)
{
    const auto held = build ({ 0.0f, 1.0f, 0.5f, 0.0f, 1.0f });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto b = build ({ nan, 7.0f, 0.5f, -3.0f, 1e9f });
    EXPECT_EQ (b.table, held.table);
    for (float v : b.table)
        ASSERT_TRUE (std::isfinite (v));
}

//==============================================================================
TEST (ContrastLevel, IndexOfABandsMeanPower)
{
    struct Case
    {
        double meanPower;
        int index;
    };
    const Case cases[] = {
        { 0.0, 0 },
        { -1.0, 0 },
        { std::numeric_limits<double>::quiet_NaN(), 0 },
        { 1e-12, 0 },                 // below -96 dB
        { std::pow (10.0, -9.6), 0 }, // -96 dB
        { std::pow (10.0, -4.8), 1024 },
        { std::pow (10.0, -2.4), 1536 },
        { 0.5, 1983 }, // (1 + log10 0.5 / 9.6) 2048 = 1983.78
        { 1.0, 2047 }, // 2048 held to the table
        { 1e30, 2047 },
        { std::numeric_limits<double>::infinity(), 2047 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (levelIndex (c.meanPower), c.index) << c.meanPower;
}

TEST (ContrastSmoothing, CoefficientPerFftSize)
{
    // e = ln ((M - 8) 0.1 + 0.2) / -ln 2: 1 at 2048 points, larger for smaller sizes.
    const double exponents[] = { 2.321928094887362, 1.736965594166206, 1.321928094887362, 1.0, 0.736965594166206,
                                 0.514573172829758, 0.321928094887362 };
    for (int order = 8; order <= 14; ++order)
    {
        const double e = exponents[order - 8];
        for (float smooth : { 0.0f, 0.2f, 0.5f, 0.9f, 1.0f })
            EXPECT_NEAR (smoothingCoefficient (smooth, order), std::pow (1.0 - double (smooth), e), 2e-7) << order << " " << smooth;
    }
    EXPECT_EQ (smoothingCoefficient (0.3f, 11), 1.0f - 0.3f);
    EXPECT_EQ (smoothingCoefficient (0.0f, 8), 1.0f);
    EXPECT_EQ (smoothingCoefficient (1.0f, 14), 0.0f);
    // Outside the sizes and the range: held.
    EXPECT_EQ (smoothingCoefficient (0.5f, 3), smoothingCoefficient (0.5f, 8));
    EXPECT_EQ (smoothingCoefficient (0.5f, 20), smoothingCoefficient (0.5f, 14));
    EXPECT_EQ (smoothingCoefficient (std::numeric_limits<float>::quiet_NaN(), 11), 1.0f);
}

TEST (ContrastBandsAndRange, WidthsAndEdges)
{
    const int bins[] = { 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1 };
    for (int b = 0; b <= 10; ++b)
    {
        EXPECT_EQ (bandsIndex (float (b) / 10.0f), b);
        EXPECT_EQ (binsPerBand (b), bins[b]);
    }
    EXPECT_EQ (bandsIndex (0.5f), 5);
    EXPECT_EQ (bandsIndex (0.04f), 0);
    EXPECT_EQ (bandsIndex (0.06f), 1);
    EXPECT_EQ (binsPerBand (-1), 1024);

    // Begin 0 and End 0.999 at 2048 points: positions 0 and 2044, the last two bins dry.
    EXPECT_EQ (rangeBin (0.0f, 2048), 0);
    EXPECT_EQ (rangeBin (0.999f, 2048), 1022);
    // Below two floats nothing is left before the range; odd positions round down.
    EXPECT_EQ (rangeBin (1.9f / 2048.0f, 2048), 0);
    EXPECT_EQ (rangeBin (3.5f / 2048.0f, 2048), 1);
    EXPECT_EQ (rangeBin (0.5f, 256), 64);
    EXPECT_EQ (rangeBin (1.0f, 16384), 8192);
    EXPECT_EQ (rangeBin (-2.0f, 2048), 0);
    EXPECT_EQ (rangeBin (5.0f, 2048), 1024);
    EXPECT_EQ (rangeBin (std::numeric_limits<float>::quiet_NaN(), 2048), 0);
}

//==============================================================================
namespace
{
/** One channel's frame as written, on arrays of the spectrum's shape (bin k at 2k), from the
    bins' powers p (the power kernel's rounding is its own, checked apart). */
void referenceFrame (const FrameSettings& f, const std::vector<float>& x, std::vector<float>& y, const std::vector<float>& p,
                     std::vector<float>& q, std::vector<float>& g)
{
    const int n = f.fftSize, w = 2 * f.binsPerBand, h = w / 2;
    const double d = double (n / 2) * 60.0;
    int level = 0;
    for (int i = 0; i < n - 1; i += 2)
    {
        if (i % w == 0)
        {
            double s = 0.0;
            for (int j = 0; j < h && i + 2 * j < n; ++j) // only the bins there are
                s += double (p[(size_t) (i + 2 * j)]) / d;
            const double v = s / double (w);
            level = v == 0.0 ? 0 : int (std::clamp (float ((1.0 + std::log10 (v) / 9.6) * 2048.0), 0.0f, 2047.0f));
        }
        const float target = f.table[level] * f.gainFactor;
        g[(size_t) i] = float ((double (target) - double (g[(size_t) i])) * double (f.smoothing) + double (g[(size_t) i]));
    }
    const int b = 2 * f.firstBin, e = 2 * f.endBin;
    for (int j = 0; j < b; ++j)
        y[(size_t) j] = x[(size_t) j];
    for (int j = b; j < e; j += 2)
    {
        const float factor = g[(size_t) j] * f.mix + (1.0f - f.mix);
        y[(size_t) j] = factor * x[(size_t) j];
        y[(size_t) j + 1] = factor * x[(size_t) j + 1];
    }
    for (int j = e; j < n; ++j)
        y[(size_t) j] = x[(size_t) j];
    for (int k = 0; k < n / 2; ++k)
        q[(size_t) (2 * k)] = y[(size_t) (2 * k)] * y[(size_t) (2 * k)] + y[(size_t) (2 * k + 1)] * y[(size_t) (2 * k + 1)];
}
} // namespace

TEST (ContrastFrame, MatchesThePerBinReferenceOverManyFrames)
{
    struct Case
    {
        int fftSize, binsPerBand;
        float mix, smoothing;
        int firstBin, endBin;
    };
    const Case cases[] = {
        { 2048, 32, 1.0f, 1.0f, 0, 1022 },
        { 2048, 1, 0.7f, 0.4f, 5, 1024 },
        { 2048, 1024, 1.0f, 0.0f, 0, 1024 }, // gains frozen
        { 256, 1024, 0.5f, 0.8f, 0, 128 },   // one band wider than the spectrum
        { 256, 64, 0.0f, 1.0f, 0, 128 },     // dry
        { 16384, 8, 1.0f, 0.2f, 100, 7000 },
        { 512, 2, 0.3f, 0.6f, 200, 100 }, // End before Begin: nothing processed
    };
    const auto table = build ({ 0.2f, 0.7f, 0.4f, 0.3f, 0.6f });
    std::mt19937 rng (11);
    for (const auto& c : cases)
    {
        FrameSettings f;
        f.fftSize = c.fftSize;
        f.binsPerBand = c.binsPerBand;
        f.mix = c.mix;
        f.gainFactor = 0.7f;
        f.smoothing = c.smoothing;
        f.firstBin = c.firstBin;
        f.endBin = c.endBin;
        f.table = table.table.data();

        const size_t n = (size_t) c.fftSize, h = n / 2;
        std::vector<float> gains (h, 1.0f), inPower (h), outPower (h), factors (h), y (n);
        std::vector<float> refY (n), refP (n), refQ (n), refG (n, 1.0f);
        for (int frameIndex = 0; frameIndex < 6; ++frameIndex)
        {
            // Loud, quiet and silent stretches, so that every part of the table is visited.
            std::vector<float> x (n);
            const float scale = std::pow (10.0f, -float (frameIndex) * 1.2f) * float (c.fftSize);
            std::normal_distribution<float> normal (0.0f, scale);
            for (size_t j = 0; j < n; ++j)
                x[j] = (j / 64) % 5 == 3 ? 0.0f : normal (rng) * float (1 + j % 7);

            treatChannel (f, x.data(), y.data(), inPower.data(), outPower.data(), gains.data(), factors.data());
            for (size_t k = 0; k < h; ++k)
            {
                const float exact = x[2 * k] * x[2 * k] + x[2 * k + 1] * x[2 * k + 1];
                ASSERT_NEAR (inPower[k], exact, exact * 2.4e-7f) << c.fftSize << " frame " << frameIndex << " bin " << k;
                refP[2 * k] = inPower[k];
            }
            referenceFrame (f, x, refY, refP, refQ, refG);
            for (size_t k = 0; k < h; ++k)
            {
                ASSERT_EQ (gains[k], refG[2 * k]) << c.fftSize << " frame " << frameIndex << " bin " << k;
                ASSERT_NEAR (outPower[k], refQ[2 * k], refQ[2 * k] * 2.4e-7f) << c.fftSize << " frame " << frameIndex << " bin " << k;
            }
            ASSERT_EQ (y, refY) << c.fftSize << " frame " << frameIndex;
        }
    }
}

TEST (ContrastFrame, GainsGlideToTheTableAtTheSmoothingRate)
{
    // One band of constant level: each frame takes the gain c of the way to its target.
    const auto table = build ({ 0.1f, 0.5f, 0.9f, 0.33f, 0.66f });
    FrameSettings f;
    f.fftSize = 2048;
    f.binsPerBand = 1024;
    f.gainFactor = 1.0f;
    f.smoothing = smoothingCoefficient (0.75f, 11);
    f.endBin = 1024;
    f.table = table.table.data();

    std::vector<float> x (2048, 0.0f), y (2048), p (1024), q (1024), g (1024, 1.0f), scratch (1024);
    for (size_t j = 0; j < x.size(); ++j)
        x[j] = 3000.0f * std::sin (float (j));
    double mean = 0.0;
    for (size_t k = 0; k < 1024; ++k)
        mean += double (x[2 * k] * x[2 * k] + x[2 * k + 1] * x[2 * k + 1]) / (1024.0 * 60.0);
    const float target = table.table[(size_t) levelIndex (mean / 2048.0)];
    ASSERT_GT (target, 0.0f);
    for (int frameIndex = 1; frameIndex <= 12; ++frameIndex)
    {
        treatChannel (f, x.data(), y.data(), p.data(), q.data(), g.data(), scratch.data());
        const double expected = target + (1.0 - target) * std::pow (0.75, frameIndex);
        EXPECT_NEAR (g[500], expected, 1e-5 * std::max (1.0, expected)) << frameIndex;
        EXPECT_NEAR (y[1001], g[500] * x[1001], 1e-3);
    }
}
