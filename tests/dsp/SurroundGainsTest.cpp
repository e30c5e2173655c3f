/*
 * Checks the panning laws and the record functions built on them. The first tests drive each law
 * through a Law adapter into a vector prefilled with kept, so a written gain and an untouched one
 * can be told apart, and compare the result with literal tables, with a model of the channels as a
 * ring, and with sums. The record tests predict the position from a reseeded std::rand(), run the
 * matching law through recordAt, and compare that with the filled record. Because std::rand() is
 * global state, the seed must be set again before each call whose draw is predicted.
 */
#include "dsp/SurroundGains.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
constexpr float F = qor::surround::floorGain;
// Negative, so it can't be mistaken for an in-range gain, which lies between 0 and 1. It must also
// be finite, because the huge-input test runs isfinite over untouched gains too.
constexpr float kept = -7.0f; // what a gain the law leaves alone still holds
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

/** One law over an array of gains (g[0] is the law's g1). */
struct Law
{
    const char* name;
    int numGains;
    // Spreads one array over the law's separate outputs, so the array must hold at least numGains
    // floats.
    std::function<void (float, float*)> apply;
};

const Law stereo { "stereo", 2, [] (float pan, float* g)
                   { GetAmplStereo (pan, g, g + 1); } };
const Law quad { "quad", 4, [] (float pan, float* g)
                 { GetAmplQuad (pan, g, g + 1, g + 2, g + 3); } };
const Law five { "5.0", 5, [] (float pan, float* g)
                 { GetAmpl50 (pan, g, g + 1, g + 2, g + 3, g + 4); } };
const Law octo { "octo", 8, [] (float pan, float* g)
                 { GetAmplOcto (pan, g, g + 1, g + 2, g + 3, g + 4, g + 5, g + 6, g + 7); } };

std::vector<float> gainsOf (const Law& law, float pan)
{
    // A law that writes nothing, such as quad at 1.01, thus returns four kept values rather than
    // zeros.
    std::vector<float> g ((size_t) law.numGains, kept);
    law.apply (pan, g.data());
    return g;
}

std::string text (const std::vector<float>& g)
{
    std::string s;
    // The floor gain prints as F because std::to_string gives six decimals, which could hide a
    // tiny difference from it.
    for (float v : g)
        s += (v == F ? std::string ("F") : std::to_string (v)) + " ";
    return s;
}

// Stricter than ==: 0.0f and -0.0f differ here, while NaNs with the same bits match. The sizes are
// compared first, so memcmp can't read past the shorter vector.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

//==============================================================================
struct LawCase
{
    const Law& law;
    float pan;
    // Needs exactly numGains entries, since whole vectors are compared. Quad at -1.5 shows how a
    // law runs on below the range: x = 4 * -1.5 = -6 lies 3 beyond the channel at -3 in a gap of
    // 2, so g4 = 1.5 and g3 = 1 - 1.5 = -0.5. Above the range quad and 5.0 write nothing, while
    // stereo and octo run on there too.
    std::vector<float> gains; // g1 first
};

// Every row of every law, its ends, the stated edge cases and the out-of-range behaviour.
const LawCase lawCases[] = {
    { stereo, -1.0f, { 1.0f, 0.0f } },
    { stereo, 0.0f, { 0.5f, 0.5f } },
    { stereo, 0.5f, { 0.25f, 0.75f } },
    { stereo, 1.0f, { 0.0f, 1.0f } },
    { stereo, 2.0f, { -0.5f, 1.5f } },
    { stereo, -3.0f, { 2.0f, -1.0f } },

    { quad, -1.0f, { F, F, 0.5f, 0.5f } },
    { quad, -0.875f, { F, F, 0.75f, 0.25f } },
    { quad, -0.75f, { 0.0f, F, 1.0f, F } },
    { quad, -0.5f, { 0.5f, F, 0.5f, F } },
    { quad, -0.25f, { 1.0f, 0.0f, F, F } },
    { quad, 0.0f, { 0.5f, 0.5f, F, F } },
    { quad, 0.25f, { F, 1.0f, F, 0.0f } },
    { quad, 0.5f, { F, 0.5f, F, 0.5f } },
    { quad, 0.75f, { F, F, 0.0f, 1.0f } },
    { quad, 1.0f, { F, F, 0.5f, 0.5f } },
    { quad, 1.01f, { kept, kept, kept, kept } },
    { quad, 1e30f, { kept, kept, kept, kept } },
    { quad, -1.5f, { F, F, -0.5f, 1.5f } },

    { five, -1.0f, { F, F, F, 0.5f, 0.5f } },
    { five, -0.75f, { 0.0f, F, F, 1.0f, F } },
    { five, -0.5f, { 0.5f, F, F, 0.5f, F } },
    { five, -0.25f, { 1.0f, 0.0f, F, F, F } },
    { five, -0.125f, { 0.5f, 0.5f, F, F, F } },
    { five, 0.0f, { F, 1.0f, 0.0f, F, F } },
    { five, 0.125f, { F, 0.5f, 0.5f, F, F } },
    { five, 0.25f, { F, F, 1.0f, F, 0.0f } },
    { five, 0.5f, { F, F, 0.5f, F, 0.5f } },
    { five, 0.75f, { F, F, F, 0.0f, 1.0f } },
    { five, 1.0f, { F, F, F, 0.5f, 0.5f } },
    { five, 1.5f, { kept, kept, kept, kept, kept } },
    { five, -1.5f, { F, F, F, -0.5f, 1.5f } },

    { octo, -1.0f, { F, F, F, 0.5f, 0.5f, F, F, F } },
    { octo, -0.875f, { F, 0.0f, F, 1.0f, F, F, F, F } },
    { octo, -0.75f, { F, 0.5f, F, 0.5f, F, F, F, F } },
    { octo, -0.625f, { F, 1.0f, F, F, F, F, 0.0f, F } },
    { octo, -0.375f, { 0.0f, F, F, F, F, F, 1.0f, F } },
    { octo, -0.125f, { 1.0f, F, 0.0f, F, F, F, F, F } },
    { octo, 0.0f, { 0.5f, F, 0.5f, F, F, F, F, F } },
    { octo, 0.125f, { F, F, 1.0f, F, F, F, F, 0.0f } },
    { octo, 0.375f, { F, F, F, F, F, 0.0f, F, 1.0f } },
    { octo, 0.625f, { F, F, F, F, 0.0f, 1.0f, F, F } },
    { octo, 0.875f, { F, F, F, 0.0f, 1.0f, F, F, F } },
    { octo, 1.0f, { F, F, F, 0.5f, 0.5f, F, F, F } },
    { octo, 1.25f, { F, F, F, 1.5f, -0.5f, F, F, F } },
    { octo, -1.25f, { F, F, F, -0.5f, 1.5f, F, F, F } },
    // Just off the centre: one step of the float from 0.5.
    { octo, 1e-8f, { 0x1.fffffcp-2f, F, 0x1.000002p-1f, F, F, F, F, F } },
};

TEST (SurroundGains, EveryRowGivesItsFadeAndTheFloorGain)
{
    for (const auto& c : lawCases)
    {
        SCOPED_TRACE (std::string (c.law.name) + " at " + std::to_string (c.pan));
        const auto got = gainsOf (c.law, c.pan);
        // No tolerance here, so the last octo row also pins the rounding: g3 is 0.5 + 2^-24 and g1
        // is 0.5 - 2^-24, which still add up to 1.
        EXPECT_EQ (got, c.gains) << text (got);
    }
}

//==============================================================================
struct Ring
{
    const Law& law;
    // Must be ascending, because the test takes midpoints between neighbouring entries.
    std::vector<float> x;   // positions of the ring's channels, x = scale pan
    std::vector<int> gains; // the channel at each position (0 is the law's g1)
    // The pan range -1 to 1 covers a circle of length 2 * scale. For quad that is 8, so the gap
    // from 3 round to -3 is 2, the same as its other gaps.
    float scale;
};

const Ring rings[] = {
    { quad, { -3, -1, 1, 3 }, { 2, 0, 1, 3 }, 4.0f },
    { five, { -3, -1, 0, 1, 3 }, { 3, 0, 1, 2, 4 }, 4.0f },
    { octo, { -7, -5, -3, -1, 1, 3, 5, 7 }, { 3, 1, 6, 0, 2, 7, 5, 4 }, 8.0f },
};

/** Expected gains: the named channels get their values, every other one the floor gain. */
std::vector<float> only (int numGains, std::initializer_list<std::pair<int, float>> values)
{
    // Starts from the floor gain and not from kept, so an expectation built here also demands that
    // the law wrote the other channels.
    std::vector<float> g ((size_t) numGains, F);
    for (const auto& [i, v] : values)
        g[(size_t) i] = v;
    return g;
}

TEST (SurroundGains, TheChannelsSitOnAClosedRing)
{
    for (const auto& r : rings)
    {
        SCOPED_TRACE (r.law.name);
        const int n = r.law.numGains;
        const size_t count = r.x.size();
        for (size_t k = 0; k < count; ++k)
        {
            // The modulo closes the ring: after quad's last channel, g4 at x = 3, comes g3 at x =
            // -3.
            const int here = r.gains[k], next = r.gains[(k + 1) % count];
            SCOPED_TRACE ("x = " + std::to_string (r.x[k]));
            // On a channel: it alone, its successor's fade just starting.
            const auto at = gainsOf (r.law, r.x[k] / r.scale);
            EXPECT_EQ (at, only (n, { { here, 1.0f }, { next, 0.0f } })) << text (at);

            // Halfway to the next channel; past the last one a quarter of the way round to the
            // first, which the range's end reaches at half.
            if (k + 1 < count)
            {
                // The fade follows the gap's own width. For 5.0 between x = -1 and 0 the midpoint
                // is -0.5, pan -0.125, and gives 0.5 each although this gap is half as wide as the
                // one from -3 to -1.
                const auto half = gainsOf (r.law, (r.x[k] + r.x[k + 1]) * 0.5f / r.scale);
                EXPECT_EQ (half, only (n, { { here, 0.5f }, { next, 0.5f } })) << text (half);
            }
            else
            {
                // For quad (3 + 4) / 2 = 3.5, pan 0.875. That is 0.5 into a gap of 2, so the last
                // channel still has 0.75 and the first has 0.25.
                const auto quarter = gainsOf (r.law, (r.x[k] + r.scale) * 0.5f / r.scale);
                EXPECT_EQ (quarter, only (n, { { here, 0.75f }, { next, 0.25f } })) << text (quarter);
            }
        }
        // Both ends of the range: the last and the first channel share the gain.
        for (float end : { -1.0f, 1.0f })
        {
            // Pan -1 and pan 1 are the same point of the ring, reached from either side. For quad,
            // x = 4 lies 1 past the channel at 3 and x = -4 lies 1 before the one at -3, halfway
            // through the gap of 2 both times.
            const auto g = gainsOf (r.law, end);
            EXPECT_EQ (g, only (n, { { r.gains[0], 0.5f }, { r.gains[count - 1], 0.5f } })) << end << ": " << text (g);
        }
    }
}

// Across the range two neighbours of the ring cross-fade linearly: their gains add up to 1 and
// every other channel keeps the floor gain.
TEST (SurroundGains, AtEveryPositionTwoGainsAddUpToOne)
{
    for (const Law* law : { &quad, &five, &octo })
    {
        SCOPED_TRACE (law->name);
        // Steps of 0.0005 taken from an integer counter, so both ends and the centre are hit
        // exactly and no rounding error builds up.
        for (int i = -2000; i <= 2000; ++i)
        {
            const float pan = float (i) / 2000.0f;
            const auto g = gainsOf (*law, pan);
            double sum = 0.0;
            int faded = 0;
            for (float v : g)
            {
                ASSERT_GE (v, 0.0f) << pan;
                ASSERT_LE (v, 1.0f) << pan;
                // Floor gains stay out of the sum, which would otherwise take in two of them for
                // quad and six for octo. An untouched gain has already failed above, since kept is
                // negative.
                if (v != F)
                {
                    sum += v;
                    ++faded;
                }
            }
            // At most two, not exactly two, because a fading gain that happens to equal the floor
            // gain isn't counted.
            ASSERT_LE (faded, 2) << pan << ": " << text (g);
            ASSERT_NEAR (sum, 1.0, 1e-6) << pan << ": " << text (g);
        }
    }
}

//==============================================================================
// Inputs no caller should give: the gains stay finite, a null gain is skipped.
TEST (SurroundGains, ANaNPositionIsTheCentreAndHugeOnesStayFinite)
{
    for (const Law* law : { &stereo, &quad, &five, &octo })
    {
        SCOPED_TRACE (law->name);
        // This also fails if a NaN reaches the gains, because NaN compares unequal even to itself.
        EXPECT_EQ (gainsOf (*law, nan), gainsOf (*law, 0.0f));
        EXPECT_EQ (gainsOf (*law, -nan), gainsOf (*law, 0.0f));
        for (float pan : { inf, -inf, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0x1p122f, -0x1p122f })
        {
            // isfinite accepts kept as well, so for quad and 5.0 at infinity the checks after the
            // loop are the ones that show nothing was written.
            const auto g = gainsOf (*law, pan);
            for (float v : g)
                EXPECT_TRUE (std::isfinite (v)) << pan << ": " << text (g);
            // Beyond the limit a position is held at it.
            EXPECT_TRUE (sameBits (g, gainsOf (*law, std::copysign (qor::surround::maxPan, pan))));
        }
    }
    // The four- and five-channel laws still write nothing above the range.
    EXPECT_EQ (gainsOf (quad, inf), std::vector<float> (4, kept));
    EXPECT_EQ (gainsOf (five, inf), std::vector<float> (5, kept));
}

TEST (SurroundGains, ANullGainIsSkippedAndTheOthersAreWritten)
{
    // All within -1 to 1, where each law writes all its gains, so a kept value in the result can
    // only come from the skipped pointer.
    const float pans[] = { -1.0f, -0.6f, -0.3f, 0.0f, 0.1f, 0.3f, 0.7f, 1.0f };
    for (const Law* law : { &stereo, &quad, &five, &octo })
        for (float pan : pans)
            for (int skipped = 0; skipped < law->numGains; ++skipped)
            {
                SCOPED_TRACE (std::string (law->name) + " at " + std::to_string (pan) + ", without g" + std::to_string (skipped + 1));
                auto expected = gainsOf (*law, pan);
                // Comparing whole vectors then checks two things: the other gains keep their usual
                // values, and the slot without a pointer isn't reached through a neighbour's.
                expected[(size_t) skipped] = kept;

                std::vector<float> g ((size_t) law->numGains, kept);
                // These point into g, so g must not be resized once they are taken.
                std::vector<float*> p;
                for (auto& v : g)
                    p.push_back (&v);
                p[(size_t) skipped] = nullptr;
                // The gain count is enough to identify the law, as 2, 4, 5 and 8 are all
                // different. Law::apply can't serve here because it derives its pointers from one
                // array and so can't pass a null among them.
                switch (law->numGains)
                {
                    case 2: GetAmplStereo (pan, p[0], p[1]); break;
                    case 4: GetAmplQuad (pan, p[0], p[1], p[2], p[3]); break;
                    case 5: GetAmpl50 (pan, p[0], p[1], p[2], p[3], p[4]); break;
                    default: GetAmplOcto (pan, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]); break;
                }
                EXPECT_EQ (g, expected);
            }
}

//==============================================================================
// The records: a drawn position, the channel count's law, the scaling.

std::vector<float> gainsOf (const AmplSurround& s)
{
    // Index i is field gi for records, whereas in a law's vector index 0 is g1.
    return { s.g0, s.g1, s.g2, s.g3, s.g4, s.g5, s.g6, s.g7 };
}

AmplSurround keptRecord()
{
    return { kept, kept, kept, kept, kept, kept, kept, kept };
}

/** The position of the draw-th rand() value after srand (seed), as the record functions draw it. */
float drawnPosition (float width, unsigned seed, int draw = 0)
{
    // Restarts the global generator and leaves it draw + 1 values further on, so a caller has to
    // seed again before the call under test.
    std::srand (seed);
    int r = 0;
    for (int i = 0; i <= draw; ++i)
        r = std::rand();
    // r = 0 gives width itself and a larger r moves the position down: r = 2^30 gives about width
    // * (1 - 2 * 0.5) = 0. Callers compare gains exactly, so the arithmetic here has to round like
    // the tested code's.
    return width * (1.0f + 2.0f * (float (r) * -4.656613e-10f));
}

/** The record the channel count's law gives at p, with every other gain kept. */
std::vector<float> recordAt (float p, int numChannels)
{
    // The laws' outputs don't map onto the fields by number. The two- and four-channel laws leave
    // the record's g1 alone, which is where the five-channel law puts its centre channel, so g0
    // and g2 hold the channels on either side of the centre in each layout.
    std::vector<float> g (8, kept);
    // Counts 5, 6 and 7 share the five-channel law, and whatever is below 4, zero and negative
    // counts included, ends up with stereo.
    if (numChannels >= 8)
        GetAmplOcto (p, &g[0], &g[1], &g[2], &g[3], &g[4], &g[5], &g[6], &g[7]);
    else if (numChannels >= 5)
        GetAmpl50 (p, &g[0], &g[1], &g[2], &g[3], &g[4]);
    else if (numChannels == 4)
        GetAmplQuad (p, &g[0], &g[2], &g[3], &g[4]);
    else
        GetAmplStereo (p, &g[0], &g[2]);
    return g;
}

struct CountCase
{
    int numChannels;
    // Spelled out apart from recordAt, so a wrong field in that helper shows up as well.
    std::vector<bool> written; // g0 .. g7
};

const CountCase countCases[] = {
    { -5, { true, false, true, false, false, false, false, false } },
    { 0, { true, false, true, false, false, false, false, false } },
    { 1, { true, false, true, false, false, false, false, false } },
    { 2, { true, false, true, false, false, false, false, false } },
    { 3, { true, false, true, false, false, false, false, false } },
    { 4, { true, false, true, true, true, false, false, false } },
    { 5, { true, true, true, true, true, false, false, false } },
    { 6, { true, true, true, true, true, false, false, false } },
    { 7, { true, true, true, true, true, false, false, false } },
    { 8, { true, true, true, true, true, true, true, true } },
    { 9, { true, true, true, true, true, true, true, true } },
    { 64, { true, true, true, true, true, true, true, true } },
};

TEST (SurroundRecords, TheChannelCountPicksTheLawAndTheGainsItWrites)
{
    for (const auto& c : countCases)
        for (unsigned seed : { 1u, 7u, 1234u })
        {
            SCOPED_TRACE (std::to_string (c.numChannels) + " channels, seed " + std::to_string (seed));
            // A width of 0.9 keeps the position in range, where every law writes.
            const float p = drawnPosition (0.9f, seed);
            auto s = keptRecord();
            // Seeded again because drawnPosition has already used up the first value of this seed.
            std::srand (seed);
            GetAmplSurround (0.9f, c.numChannels, &s);
            const auto got = gainsOf (s);
            EXPECT_EQ (got, recordAt (p, c.numChannels)) << "p = " << p;
            // A gain equal to kept counts as not written, which holds because the laws stay
            // between 0 and 1 at these positions.
            for (size_t i = 0; i < 8; ++i)
                EXPECT_EQ (got[i] != kept, c.written[i]) << "g" << i;
        }
}

TEST (SurroundRecords, AWidthOfZeroIsAlwaysTheCentre)
{
    for (int n : { 2, 4, 5, 8 })
        for (unsigned seed : { 3u, 99u })
        {
            std::srand (seed);
            // The generator moves on with each call, but any draw is multiplied by the width of 0,
            // so the position stays at the centre.
            for (int draw = 0; draw < 50; ++draw)
            {
                auto s = keptRecord();
                GetAmplSurround (0.0f, n, &s);
                ASSERT_EQ (gainsOf (s), recordAt (0.0f, n)) << n << " channels";
            }
        }
    // The centre, spelled out.
    const auto centre = [] (int n)
    {
        auto s = keptRecord();
        GetAmplSurround (0.0f, n, &s);
        return gainsOf (s);
    };
    EXPECT_EQ (centre (2), std::vector<float> ({ 0.5f, kept, 0.5f, kept, kept, kept, kept, kept }));
    EXPECT_EQ (centre (4), std::vector<float> ({ 0.5f, kept, 0.5f, F, F, kept, kept, kept }));
    // The five-channel law is the one with a channel at the centre itself: g1 carries it alone,
    // and g2 is 0 because its fade starts there.
    EXPECT_EQ (centre (5), std::vector<float> ({ F, 1.0f, 0.0f, F, F, kept, kept, kept }));
    EXPECT_EQ (centre (8), std::vector<float> ({ 0.5f, F, 0.5f, F, F, F, F, F }));
}

TEST (SurroundRecords, DrawnPositionsSpanTheWidthBothWays)
{
    for (float width : { 1.0f, 0.5f })
    {
        SCOPED_TRACE (width);
        std::srand (2026);
        float lowest = 1.0f, highest = 0.0f;
        for (int draw = 0; draw < 20000; ++draw)
        {
            AmplSurround s = keptRecord();
            GetAmplSurround (width, 2, &s);
            // Stereo: g2 = (p + 1) / 2.
            ASSERT_GE (s.g2, (1.0f - width) * 0.5f);
            ASSERT_LE (s.g2, (1.0f + width) * 0.5f);
            ASSERT_FLOAT_EQ (s.g0 + s.g2, 1.0f);
            lowest = std::min (lowest, s.g2);
            highest = std::max (highest, s.g2);
        }
        // The bounds in the loop would also pass if the draws stuck near the centre. These two
        // require values close to both ends: for a width of 0.5, below 0.26 and above 0.74.
        EXPECT_LT (lowest, (1.0f - width) * 0.5f + 0.01f);
        EXPECT_GT (highest, (1.0f + width) * 0.5f - 0.01f);
    }
}

TEST (SurroundRecords, TheSecondRecordTakesTheSecondDraw)
{
    for (int n : { 2, 4, 5, 8 })
    {
        SCOPED_TRACE (std::to_string (n) + " channels");
        const float first = drawnPosition (0.8f, 555u, 0), second = drawnPosition (0.8f, 555u, 1);
        // With equal positions, records that swapped or shared their draws would go unnoticed.
        ASSERT_NE (first, second);

        auto a = keptRecord(), b = keptRecord();
        std::srand (555u);
        GetAmplSSurround (0.8f, n, &a, &b);
        EXPECT_EQ (gainsOf (a), recordAt (first, n));
        EXPECT_EQ (gainsOf (b), recordAt (second, n));

        // Without a first record, the second still comes from the second draw.
        b = keptRecord();
        std::srand (555u);
        GetAmplSSurround (0.8f, n, nullptr, &b);
        EXPECT_EQ (gainsOf (b), recordAt (second, n));

        // Every record takes its draw, written or not.
        std::srand (555u);
        // The two-record call takes two draws and the single-record call one, so the std::rand()
        // after them has to return the fourth value of the seed.
        for (int i = 0; i < 3; ++i)
            std::rand();
        const int fourth = std::rand();
        std::srand (555u);
        GetAmplSSurround (0.8f, n, nullptr, nullptr);
        GetAmplSurround (0.8f, n, nullptr);
        EXPECT_EQ (std::rand(), fourth);
    }
}

TEST (SurroundRecords, CorrectionDividesEveryGainOfBothRecordsBy1414)
{
    // Each field equals the divisor, so all eight must become exactly 1 and a forgotten field
    // would stand out at 1.414.
    AmplSurround a { 1.414f, 1.414f, 1.414f, 1.414f, 1.414f, 1.414f, 1.414f, 1.414f };
    AmplSurround b { 1.0f, -2.0f, 0.5f, F, 0.0f, 1e30f, 3.0f, 1.414f };
    const auto before = gainsOf (b);
    CorrectAmplSurround (&a, &b);
    EXPECT_EQ (gainsOf (a), std::vector<float> (8, 1.0f));
    const auto after = gainsOf (b);
    // Compared exactly with a real division, since multiplying by a rounded reciprocal could
    // differ in the last bit.
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ (after[i], before[i] / 1.414f) << "g" << i;

    // A null record is skipped; the other is still scaled.
    AmplSurround c { 1.414f, 2.828f, 1.414f, 1.414f, 1.414f, 1.414f, 1.414f, 1.414f };
    CorrectAmplSurround (nullptr, &c);
    EXPECT_EQ (c.g0, 1.0f);
    EXPECT_EQ (c.g1, 2.0f);
    // Scaling works in place and adds up: c.g0 is already 1 after the call above, so this one
    // leaves 1 / 1.414.
    CorrectAmplSurround (&c, nullptr);
    EXPECT_EQ (c.g0, 1.0f / 1.414f);
    CorrectAmplSurround (nullptr, nullptr);
}
} // namespace
