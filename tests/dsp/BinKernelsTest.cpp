/*
 * Checks the table of spectrum kernels that qor::bins offers at the SSE2 and AVX2 levels. The
 * accuracy tests feed random, edge and special inputs to the kernels and compare the results with
 * double or 113-bit references, or bit for bit with a scalar loop. The shape tests then run the
 * table's kernels through lists of lambdas to see that counts, tails, guard bands, fenced memory
 * and overlapping arrays behave. The BinKernels fixture fetches the table for the level under test
 * before the body runs and skips levels the processor lacks. The dispatch tests at the end tie the
 * free functions to the best level's table. Inputs come from fixed seeds, so a rerun sees the same
 * values.
 */
#include "dsp/BinKernels.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace
{

using qor::SimdLevel;
using qor::bins::BinKernelTable;

// Exact references: 113-bit floats, 2 pi as three doubles (to 2^-160).
__extension__ typedef __float128 Quad;
// Each part becomes a Quad before the addition; summed as doubles, the two small parts would be
// rounded away.
const Quad twoPiQ = Quad (0x1.921fb54442d18p+2) + Quad (0x1.1a62633145c07p-52) + Quad (-0x1.f1976b7ed8fbcp-108);
const Quad piQ = twoPiQ / 2;

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float piF = 3.14159274f; // the float nearest pi, just above it
// The double nearest pi lies below pi, while piF lies above it. A float wrap may therefore return
// slightly more than pi, and a double wrap never needs to.
constexpr double piBelow = 3.141592653589793116;

// Brings x into (-pi, pi] by taking off the nearest whole number of turns. For x = 4 the quotient
// is 0.637, k is 1 and the result is 4 - 6.283 = -2.283.
Quad wrapQ (Quad x)
{
    // The quotient is rounded to double before it is rounded to an integer, so close to a half k
    // can be one off. The two corrections below bring r back into range, and they turn exactly -pi
    // into pi.
    const double k = std::nearbyint (double (x / twoPiQ));
    Quad r = x - Quad (k) * twoPiQ;
    if (r > piQ)
        r -= twoPiQ;
    else if (r <= -piQ)
        r += twoPiQ;
    return r;
}

// Distance between two angles.
double angleError (double got, Quad exact)
{
    // The difference is wrapped, not the two angles, so that results on opposite sides of the cut
    // count as close. With got = 3.1415 and exact = -3.1415 the difference is 6.283, which wraps
    // to about -0.000185.
    return std::fabs (double (wrapQ (Quad (got) - exact)));
}

// The gap from |x| to the next double above it, about 2.2e-16 for x = 1. It scales the tolerance
// in the advancePhase test.
double ulp (double x) { return std::nextafter (std::fabs (x), INFINITY) - std::fabs (x); }

// Draws the decimal exponent evenly, so each decade between the two exponents gets the same share
// of values, and picks the sign by a coin toss. Callers that need magnitudes have to take the
// absolute value.
std::vector<float> logUniform (size_t count, float lowExp, float highExp, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> e (lowExp, highExp);
    std::bernoulli_distribution negative (0.5);
    std::vector<float> v (count);
    for (auto& x : v)
        x = (negative (rng) ? -1.0f : 1.0f) * std::pow (10.0f, e (rng));
    return v;
}

// Equal arguments give equal vectors, which the guard band test relies on. Arrays meant to be
// independent need different seeds.
std::vector<float> uniform (size_t count, float low, float high, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (low, high);
    std::vector<float> v (count);
    for (auto& x : v)
        x = d (rng);
    return v;
}

// The two vectors must be different objects, because insert does not accept iterators into the
// vector it grows.
template <typename T>
void append (std::vector<T>& to, const std::vector<T>& from)
{
    to.insert (to.end(), from.begin(), from.end());
}

// Values every scalar input is tried with, signs included.
const std::vector<float> specialValues { 0.0f, -0.0f, 1.0e-45f, -1.0e-45f, FLT_MIN, -FLT_MIN, 1.0e-30f, 1.0f, -1.0f, 3.0f,
                                         1.0e30f, FLT_MAX, -FLT_MAX, inf, -inf, nan };

// The returned text becomes the suffix of the test's name, so it must differ between levels and
// hold nothing but letters, digits and underscores.
std::string levelName (const ::testing::TestParamInfo<SimdLevel>& info) { return qor::simdLevelName (info.param); }

// A TEST_P body runs once per level listed in the instantiation below and reaches the code under
// test through the kernels pointer.
class BinKernels : public ::testing::TestWithParam<SimdLevel>
{
protected:
    // A null table means the level is not available here. Skipping in SetUp keeps the test body
    // from running, so the bodies use kernels without a null check.
    void SetUp() override
    {
        kernels = qor::bins::binKernelTable (GetParam());
        if (kernels == nullptr)
            GTEST_SKIP() << "this processor cannot run the " << qor::simdLevelName (GetParam()) << " kernels";
    }

    // The largest error seen, for the log; the assertions check each value.
    void report (const char* what, double maxError, size_t count)
    {
        std::printf ("[ accuracy ] %-24s %-4s max error %.3g over %zu values\n", what, qor::simdLevelName (GetParam()),
                     maxError, count);
    }

    // Points to a table the fixture does not own. It is still null when the test is skipped.
    const BinKernelTable* kernels = nullptr;
};

INSTANTIATE_TEST_SUITE_P (Levels, BinKernels, ::testing::Values (SimdLevel::sse2, SimdLevel::avx2), levelName);

//==================================================================================================
// Accuracy against double and 113-bit references

// Pairs (y, x) covering the plane: random magnitudes over the float range, the unit circle
// finely (octant edges included), and every pair of special values.
void planePairs (std::vector<float>& y, std::vector<float>& x)
{
    // Values go to y and x in equal numbers, because the callers pair them by index and size their
    // buffers from x alone. The seeds differ so that the two parts are independent.
    append (y, logUniform (200000, -45.0f, 38.0f, 1));
    append (x, logUniform (200000, -45.0f, 38.0f, 2));
    append (y, uniform (100000, -1.0f, 1.0f, 3));
    append (x, uniform (100000, -1.0f, 1.0f, 4));
    // The angle runs from -3.2 to just under 3.2 in steps of 3.2e-5. That is past pi at both ends,
    // so the circle crosses the negative x axis, where atan2 jumps between -pi and pi.
    for (int i = 0; i < 200000; ++i)
    {
        const double a = -3.2 + 6.4 * i / 200000.0;
        y.push_back (float (std::sin (a)));
        x.push_back (float (std::cos (a)));
    }
    for (float a : specialValues)
        for (float b : specialValues)
        {
            y.push_back (a);
            x.push_back (b);
        }
    // Both parts of similar size, huge and tiny: sums and ratios must neither overflow nor
    // lose the subnormals' bits.
    for (float s : { 1.0e-45f, 3.0e-45f, 1.0e-40f, 1.0e38f, 3.0e38f, FLT_MAX })
        for (float r : { 0.3f, 0.5f, 0.9f, 1.0f })
        {
            // The first pair is the flatter one in the first quadrant, the second the steeper one
            // in the fourth. With s = FLT_MAX and r = 0.3 the true magnitude is 1.04 times
            // FLT_MAX, so infinity is expected although both parts are finite.
            y.push_back (s * r);
            x.push_back (s);
            y.push_back (-s);
            x.push_back (s * r);
        }
}

// Checks one phase and raises maxError when its error is larger. A failed ASSERT leaves just this
// helper, so the caller's loop goes on with the next value.
void expectPhase (float got, float y, float x, double& maxError)
{
    // Floats convert to double exactly, so the reference sees the very operands the kernel saw. It
    // is NaN just when one of them is.
    const double exact = std::atan2 (double (y), double (x));
    if (std::isnan (exact))
    {
        EXPECT_TRUE (std::isnan (got)) << "atan2 (" << y << ", " << x << ")";
        return;
    }
    const double error = std::fabs (double (got) - exact);
    maxError = std::max (maxError, error);
    // The exact angle within 3.5e-11, rounded once to float.
    const float nearest = float (exact);
    // Half the gap above the nearest float is the most that one rounding can add. Near an angle of
    // 1 the gap is 1.19e-7, which makes the limit about 6.0e-8 + 3.5e-11.
    const double halfSpacing = 0.5 * double (std::nextafter (std::fabs (nearest), inf) - std::fabs (nearest));
    ASSERT_LE (error, halfSpacing + 3.5e-11) << "atan2 (" << y << ", " << x << ") = " << got << ", exact " << exact;
    ASSERT_LE (std::fabs (got), piF);
    if (exact == 0.0) // zeros keep atan2's signs
    {
        // The sign bit needs its own check because -0.0 compares equal to 0.0, so the error limit
        // above cannot tell them apart.
        ASSERT_EQ (std::signbit (got), std::signbit (exact)) << "atan2 (" << y << ", " << x << ")";
    }
}

void expectMagnitude (float got, float re, float im, double& maxError)
{
    // NaN wins over infinity here: a pair of infinity and NaN must give NaN, whereas std::hypot
    // would return infinity. The test therefore comes before the reference is computed.
    if (std::isnan (re) || std::isnan (im))
    {
        EXPECT_TRUE (std::isnan (got)) << "|" << re << ", " << im << "|";
        return;
    }
    const double exact = std::hypot (double (re), double (im));
    // Covers infinite parts and finite ones whose magnitude does not fit a float. Both must come
    // out as positive infinity.
    if (exact > double (FLT_MAX))
    {
        EXPECT_EQ (got, inf);
        return;
    }
    const double error = std::fabs (double (got) - exact);
    // Subnormal results keep fewer significant bits, so their relative error would swamp the
    // logged maximum. They are still checked below.
    if (exact >= double (FLT_MIN))
        maxError = std::max (maxError, error / exact);
    // The relative limit rules for normal results. For the tiniest ones the fixed term takes over:
    // 2^-150 is half the smallest subnormal float, the most that rounding to the subnormal grid
    // can cost.
    ASSERT_LE (error, std::max (1.2e-7 * exact, 0x1p-150)) << "|" << re << ", " << im << "| = " << got;
}

// One set of pairs goes through the interleaved, split and plain atan2 entry points. Only the
// first is measured against the references; the others must equal it bit for bit, so they share
// its accuracy.
TEST_P (BinKernels, PhaseAndMagnitudeMatchAtan2AndHypot)
{
    std::vector<float> y, x;
    planePairs (y, x);
    const int n = int (x.size());
    std::vector<float> spectrum (2 * x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        // A bin is stored as real part, then imaginary part. With x as the real part, the bin's
        // phase is atan2 (y, x), the same as in the two calls that take x and y apart.
        spectrum[2 * i] = x[i];
        spectrum[2 * i + 1] = y[i];
    }

    std::vector<float> phase (x.size()), mag (x.size()), splitPhase (x.size()), splitMag (x.size()), plain (x.size());
    kernels->magnitudePhase (mag.data(), phase.data(), spectrum.data(), n);
    kernels->magnitudePhaseSplit (splitMag.data(), splitPhase.data(), x.data(), y.data(), n);
    kernels->atan2 (plain.data(), y.data(), x.data(), n);

    double phaseError = 0.0, magError = 0.0;
    // Counts phases that are not the correctly rounded angle. The planes hold 200000 + 100000 +
    // 200000 + 256 + 48 = 500304 pairs, so the integer limit further down is 50 and at most 49
    // such phases pass.
    size_t notNearest = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        expectPhase (phase[i], y[i], x[i], phaseError);
        const float nearest = float (std::atan2 (double (y[i]), double (x[i])));
        if (phase[i] != nearest && ! std::isnan (nearest))
            ++notNearest;
        expectMagnitude (mag[i], x[i], y[i], magError);
        // memcmp also tells the signs of zeros apart and lets equal NaNs match, neither of which
        // == does on floats.
        ASSERT_EQ (0, std::memcmp (&phase[i], &splitPhase[i], sizeof (float))) << "split phase " << i;
        ASSERT_EQ (0, std::memcmp (&phase[i], &plain[i], sizeof (float))) << "atan2 " << i;
        ASSERT_EQ (0, std::memcmp (&mag[i], &splitMag[i], sizeof (float))) << "split magnitude " << i;
    }
    report ("atan2 (rad)", phaseError, x.size());
    // Nearly always the float nearest the exact angle, as a correctly rounded atan2f gives.
    EXPECT_LT (notNearest, x.size() / 10000) << notNearest << " phases are not the nearest float";
    std::printf ("[ accuracy ] atan2 not the nearest float %zu of %zu\n", notNearest, x.size());
    report ("magnitude (relative)", magError, x.size());
}

// Pins the results at zeros, axes, diagonals and infinities to exact floats, where the other
// accuracy test allows a small error.
TEST_P (BinKernels, Atan2KeepsItsConventionsExactly)
{
    struct Case
    {
        float y, x, expected;
    };
    // The constants are worked out in double and rounded to float once, so they are the values a
    // correctly rounded atan2 gives and can be compared with ==.
    const float halfPi = float (M_PI / 2), quarterPi = float (M_PI / 4), threeQuarterPi = float (3 * M_PI / 4);
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f },
        { -0.0f, 0.0f, -0.0f },
        { 0.0f, -0.0f, piF },
        { -0.0f, -0.0f, -piF },
        { 0.0f, -1.0f, piF },
        { -0.0f, -1.0f, -piF },
        { 0.0f, 1.0f, 0.0f },
        { -0.0f, 1.0f, -0.0f },
        { 1.0f, 0.0f, halfPi },
        { -1.0f, -0.0f, -halfPi },
        { inf, inf, quarterPi },
        { -inf, inf, -quarterPi },
        { inf, -inf, threeQuarterPi },
        { -inf, -inf, -threeQuarterPi },
        { inf, 1.0f, halfPi },
        { 1.0f, -inf, piF },
        { -1.0f, inf, -0.0f },
        { 1.0f, 1.0f, quarterPi },
    };
    for (const auto& c : cases)
    {
        float got = 0.0f;
        kernels->atan2 (&got, &c.y, &c.x, 1);
        EXPECT_EQ (got, c.expected) << "atan2 (" << c.y << ", " << c.x << ")";
        // Needed beside the value check, because EXPECT_EQ accepts 0.0 for -0.0, as in the case of
        // -1 over infinity.
        EXPECT_EQ (std::signbit (got), std::signbit (c.expected)) << "atan2 (" << c.y << ", " << c.x << ")";
    }
    // A NaN in either operand must come through, whether the other one is zero, finite or
    // infinite.
    for (float v : { 0.0f, 1.0f, inf })
    {
        float got = 0.0f;
        kernels->atan2 (&got, &nan, &v, 1);
        EXPECT_TRUE (std::isnan (got));
        kernels->atan2 (&got, &v, &nan, 1);
        EXPECT_TRUE (std::isnan (got));
    }
}

TEST_P (BinKernels, PowerMatchesTheDoubleSquareSum)
{
    std::vector<float> y, x;
    planePairs (y, x);
    std::vector<float> spectrum (2 * x.size()), pw (x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        spectrum[2 * i] = x[i];
        spectrum[2 * i + 1] = y[i];
    }
    kernels->power (pw.data(), spectrum.data(), int (x.size()));

    double maxError = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // A product of two floats has at most 48 significant bits and so is exact in double; just
        // the sum is rounded. It cannot overflow either, as FLT_MAX squared is about 1.2e77.
        const double exact = double (x[i]) * double (x[i]) + double (y[i]) * double (y[i]);
        if (std::isnan (exact))
        {
            ASSERT_TRUE (std::isnan (pw[i])) << i;
        }
        else if (exact > double (FLT_MAX))
        {
            // Squares leave the float range long before the parts do: a part above about 1.8e19 is
            // enough, although its magnitude would still fit.
            ASSERT_EQ (pw[i], inf) << i;
        }
        else
        {
            const double error = std::fabs (double (pw[i]) - exact);
            // Tiny sums are left out of the logged maximum, since squares near the underflow limit
            // have no meaningful relative error.
            if (exact >= 0x1p-100)
                maxError = std::max (maxError, error / exact);
            // When the squares underflow, the fixed term carries the limit. A part of 1e-30 has
            // the square 1e-60, and a result of zero passes because 2^-148 is about 2.8e-45.
            ASSERT_LE (error, 1.2e-7 * exact + 0x1p-148) << x[i] << ", " << y[i];
        }
    }
    report ("power (relative)", maxError, x.size());
}

// Phases for sincos: the principal range finely, quadrant edges and their neighbours, wide
// ranges up to the reduction's limit, beyond it, and the special values.
std::vector<double> phaseInputs()
{
    // Kept as doubles so that one list serves both kernels: the double kernels take it as it is,
    // the float kernels take it rounded. The first loop's values are mostly no floats.
    std::vector<double> v;
    for (int i = 0; i <= 400000; ++i)
        v.push_back (-7.0 + 14.0 * i / 400000.0);
    // Multiples of pi / 4 up to eight turns either way. At the odd ones the nearest multiple of pi
    // / 2 changes; at the even ones the sine or the cosine passes through zero. The floats on both
    // sides of each edge are tried as well.
    for (int q = -64; q <= 64; ++q)
    {
        const float edge = float (q * M_PI / 4);
        for (float e : { std::nextafter (edge, -INFINITY), edge, std::nextafter (edge, INFINITY) })
            v.push_back (double (e));
    }
    for (float f : uniform (100000, -1.0e4f, 1.0e4f, 7))
        v.push_back (double (f));
    // These exponents stop at 10^6.9, about 7.9e6, just under the 2^23 (8.39e6) at which the tests
    // change their bound. The next group starts at 10^7, so its values lie beyond it.
    for (float f : logUniform (100000, -40.0f, 6.9f, 8))
        v.push_back (double (f));
    for (float f : logUniform (2000, 7.0f, 30.0f, 9))
        v.push_back (double (f));
    for (float f : specialValues)
        v.push_back (double (f));
    return v;
}

TEST_P (BinKernels, SincosMatchesLibm)
{
    auto asDouble = phaseInputs();
    // Double phases that are no floats: accumulators.
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> d (-4.0, 4.0);
    for (int i = 0; i < 100000; ++i)
        asDouble.push_back (d (rng));
    // The rounded phases are kept because the float kernel has to be judged by the phase it was
    // given. Between 2 and 4 the rounding moves a phase by up to 1.2e-7, as much as the whole
    // error allowance.
    std::vector<float> asFloat;
    for (double p : asDouble)
        asFloat.push_back (float (p));

    const int n = int (asDouble.size());
    std::vector<float> s (asDouble.size()), c (asDouble.size()), sd (asDouble.size()), cd (asDouble.size());
    kernels->sincos (s.data(), c.data(), asFloat.data(), n);
    kernels->sincosDouble (sd.data(), cd.data(), asDouble.data(), n);

    double maxError = 0.0;
    // Both return and a failed ASSERT leave just the lambda, so one bad phase does not stop the
    // loop.
    const auto check = [&maxError] (float gotSin, float gotCos, double phase)
    {
        // An infinite or NaN phase has no sine or cosine, so both outputs must be NaN.
        if (! std::isfinite (phase))
        {
            ASSERT_TRUE (std::isnan (gotSin) && std::isnan (gotCos)) << phase;
            return;
        }
        const double es = std::fabs (double (gotSin) - std::sin (phase)), ec = std::fabs (double (gotCos) - std::cos (phase));
        // Up to 2^23 the limit is 1.2e-7 and the error counts towards the log. Beyond it the
        // stricter limit of 6.0e-8 applies, and the logged maximum stays that of the first range.
        if (std::fabs (phase) <= 0x1p23)
        {
            maxError = std::max (maxError, std::max (es, ec));
            ASSERT_LE (es, 1.2e-7) << "sin " << phase;
            ASSERT_LE (ec, 1.2e-7) << "cos " << phase;
        }
        else // libm's double result rounded to float
        {
            ASSERT_LE (es, 6.0e-8) << "sin " << phase;
            ASSERT_LE (ec, 6.0e-8) << "cos " << phase;
        }
    };
    for (size_t i = 0; i < asDouble.size(); ++i)
    {
        check (s[i], c[i], double (asFloat[i]));
        check (sd[i], cd[i], asDouble[i]);
    }
    report ("sincos (abs)", maxError, 2 * asDouble.size());

    for (float zero : { 0.0f, -0.0f })
    {
        // The outputs start with the opposite of what is expected, so a kernel that wrote nothing
        // would fail. EXPECT_EQ accepts either sign for the sine's zero.
        float sz = 1.0f, cz = 0.0f;
        kernels->sincos (&sz, &cz, &zero, 1);
        EXPECT_EQ (sz, 0.0f);
        EXPECT_EQ (cz, 1.0f);
    }
}

// Runs the float and double forms of both kernels on the same magnitudes and phases, then puts
// them through one shared check.
TEST_P (BinKernels, PolarToRectAndMixStayWithinTheirBounds)
{
    const auto phases = phaseInputs();
    std::vector<float> phaseF;
    for (double p : phases)
        phaseF.push_back (float (p));
    const size_t count = phases.size();
    auto mag = uniform (count, 0.0f, 10.0f, 21);
    // Taking the index modulo 9 picks the leading entries of specialValues, from 0.0f to -1.0f.
    // Reordering that list would let huge or non-finite magnitudes in here.
    for (size_t i = 0; i < count; i += 97)
        mag[i] = specialValues[(i / 97) % 9]; // finite ones, signs included: magnitudes are not checked
    const auto dryPart = uniform (2 * count, -5.0f, 5.0f, 22);
    const float dry = 0.375f, wet = 0.3535534f;
    const int n = int (count);

    // The mix kernels update their destination in place, so each starts from its own copy of
    // dryPart. The original stays as it was for the reference.
    std::vector<float> rectF (2 * count), rectD (2 * count), mixF = dryPart, mixD = dryPart;
    kernels->polarToRect (rectF.data(), mag.data(), phaseF.data(), n);
    kernels->polarToRectDouble (rectD.data(), mag.data(), phases.data(), n);
    kernels->mixPolar (mixF.data(), dry, mag.data(), phaseF.data(), wet, n);
    kernels->mixPolarDouble (mixD.data(), dry, mag.data(), phases.data(), wet, n);

    double maxError = 0.0, maxMixError = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        // Each tuple holds one form's outputs with the phase that form was given, which for the
        // float kernels is the rounded one.
        for (const auto& [rect, mix, phase] : { std::tuple (&rectF, &mixF, double (phaseF[i])), std::tuple (&rectD, &mixD, phases[i]) })
        {
            if (! std::isfinite (phase))
            {
                ASSERT_TRUE (std::isnan ((*rect)[2 * i]) && std::isnan ((*rect)[2 * i + 1]));
                continue;
            }
            // The product wet * mag is formed in float and then widened, so its rounding belongs
            // to the reference and is not counted as an error.
            const double m = double (mag[i]), a = double (wet * mag[i]);
            const double parts[2] = { std::cos (phase), std::sin (phase) };
            for (int p = 0; p < 2; ++p)
            {
                const double error = std::fabs (double ((*rect)[2 * i + size_t (p)]) - m * parts[p]);
                // The limit follows the magnitude, not the part, because near a quadrant edge a
                // part can be almost zero while its error still scales with the magnitude. For a
                // magnitude of 10 and a small phase it is 1.8e-6.
                const double bound = (std::fabs (phase) <= 0x1p23 ? 1.8e-7 : 1.2e-7) * std::fabs (m) + 0x1p-150;
                // Keeps zero and subnormal magnitudes out of the division; their errors are still
                // held to the bound.
                if (std::fabs (m) >= 1.0e-30)
                    maxError = std::max (maxError, error / std::fabs (m));
                ASSERT_LE (error, bound) << "phase " << phase << ", magnitude " << m;

                const double d = double (dry) * double (dryPart[2 * i + size_t (p)]);
                const double exactMix = d + a * parts[p];
                const double mixError = std::fabs (double ((*mix)[2 * i + size_t (p)]) - exactMix);
                // One share each for the wet part, the dry part and the rounding of their sum,
                // plus a floor for underflow. With a = 2, d = 1 and an exact sum of 3 this gives
                // 4.8e-7 + 1.2e-7 + 1.8e-7 = 7.8e-7.
                const double mixBound = 2.4e-7 * std::fabs (a) + 1.2e-7 * std::fabs (d) + 6.0e-8 * std::fabs (exactMix) + 0x1p-150;
                // Logged as a fraction of the bound, where 1 is the limit, because the bound
                // changes with the operands. The fixed term keeps the divisor above zero.
                maxMixError = std::max (maxMixError, mixError / mixBound);
                ASSERT_LE (mixError, mixBound) << "phase " << phase << ", magnitude " << m;
            }
        }
    }
    report ("polarToRect (rel. to mag)", maxError, 4 * count);
    report ("mixPolar (share of bound)", maxMixError, 4 * count);
}

// Values to wrap: the principal range, wide ranges, neighbours of odd multiples of pi (where the
// rounded quotient can be one off), beyond the fast range, and the special values.
std::vector<double> wrapInputs (bool floatsOnly)
{
    // With floatsOnly set, the values survive a later conversion to float unchanged; otherwise
    // doubles that use their full precision are added.
    std::vector<double> v;
    for (float f : uniform (200000, -10.0f, 10.0f, 31))
        v.push_back (double (f));
    // The largest exponent gives about 3.16e7, still under the 2^25 (3.36e7) up to which the test
    // checks accuracy.
    for (float f : logUniform (200000, -40.0f, 7.5f, 32))
        v.push_back (double (f));
    // Dividing an odd multiple of pi by 2 pi gives k + 0.5, so the nearest turn can fall either
    // way. For k = 2 the edge is 5 pi = 15.708 and the quotient 2.5.
    for (int k = -2000; k <= 2000; k += 7)
    {
        const double edge = double (2 * k + 1) * M_PI;
        // Float neighbours are taken here because neighbouring doubles would collapse into one
        // float.
        if (floatsOnly)
        {
            const float e = float (edge);
            for (float f : { std::nextafter (e, -INFINITY), e, std::nextafter (e, INFINITY) })
                v.push_back (double (f));
        }
        else
        {
            // Goes four doubles down from the edge, then records nine while stepping up, which
            // leaves the edge itself in the middle.
            double e = edge;
            for (int j = 0; j < 4; ++j)
                e = std::nextafter (e, -INFINITY);
            for (int j = 0; j < 9; ++j, e = std::nextafter (e, INFINITY))
                v.push_back (e);
        }
    }
    // 2^25 is the last value whose accuracy is checked; the larger ones are only required to land
    // in range.
    for (double e : { 0x1p25, 0x1p24 * 3.0, 1.0e8, 1.0e20, double (FLT_MAX) })
    {
        v.push_back (e);
        v.push_back (-e);
    }
    if (! floatsOnly)
    {
        std::mt19937 rng (33);
        std::uniform_real_distribution<double> d (-1.0e4, 1.0e4);
        for (int i = 0; i < 100000; ++i)
            v.push_back (d (rng));
    }
    for (float f : specialValues)
        v.push_back (double (f));
    return v;
}

// Two things are asked of a wrapped value: that it lies in the range, for finite inputs of any
// size, and that it is the same angle as the input, for inputs up to 2^25.
TEST_P (BinKernels, WrapPhaseLandsInRangeWithinItsBound)
{
    const auto values = wrapInputs (true);
    std::vector<float> src;
    for (double x : values)
        src.push_back (float (x));
    std::vector<float> dst (src.size());
    kernels->wrapPhase (dst.data(), src.data(), int (src.size()));

    const auto valuesD = wrapInputs (false);
    std::vector<double> dstD (valuesD.size());
    kernels->wrapPhaseDouble (dstD.data(), valuesD.data(), int (valuesD.size()));

    double maxError = 0.0, maxErrorD = 0.0;
    for (size_t i = 0; i < src.size(); ++i)
    {
        // No angle can be given for an infinity, so it must give NaN just as a NaN does.
        if (! std::isfinite (src[i]))
        {
            ASSERT_TRUE (std::isnan (dst[i])) << src[i];
            continue;
        }
        ASSERT_LE (std::fabs (dst[i]), piF) << src[i];
        if (std::fabs (src[i]) <= 0x1p25f)
        {
            // Measured as an angle, because close to an odd multiple of pi both ends of the range
            // are right answers. The reference works in Quad, where the float input is exact.
            const double error = angleError (double (dst[i]), Quad (src[i]));
            maxError = std::max (maxError, error);
            ASSERT_LE (error, 1.2e-7) << src[i] << " wrapped to " << dst[i];
        }
    }
    for (size_t i = 0; i < valuesD.size(); ++i)
    {
        if (! std::isfinite (valuesD[i]))
        {
            ASSERT_TRUE (std::isnan (dstD[i])) << valuesD[i];
            continue;
        }
        // The double limit is the double just below pi, so a result rounded up to the next double
        // fails.
        ASSERT_LE (std::fabs (dstD[i]), piBelow) << valuesD[i];
        if (std::fabs (valuesD[i]) <= 0x1p25)
        {
            const double error = angleError (dstD[i], Quad (valuesD[i]));
            maxErrorD = std::max (maxErrorD, error);
            // Doubles between 2 and 4 are 4.4e-16 apart, so the limit is little more than two
            // steps at the range's ends.
            ASSERT_LE (error, 1.0e-15) << valuesD[i] << " wrapped to " << dstD[i];
        }
    }
    report ("wrapPhase float (rad)", maxError, src.size());
    report ("wrapPhase double (rad)", maxErrorD, valuesD.size());

    // In range already: unchanged.
    const float inRange[] = { 0.0f, 1.0f, -3.0f, 3.1415925f, -3.1415925f };
    // 3.1415925f is the float just below pi, so the last two inputs are the outermost floats
    // inside the range. They must come back exactly, not merely within the bound.
    float out[5];
    kernels->wrapPhase (out, inRange, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (out[i], inRange[i]);
}

TEST_P (BinKernels, PhaseDeviationIsTheWrappedExcessAdvance)
{
    // A phase vocoder's frame: bins up to 8192, eight-fold overlap.
    const int bins = 4096, firstBin = 3;
    // With 2 pi / 8 alone, bins eight apart would expect the same advance up to whole turns. The
    // extra 1e-3 makes the advances drift across the circle.
    const double binAdvance = 2.0 * M_PI / 8.0 + 1.0e-3;
    const auto phase = uniform (size_t (bins), -piF, piF, 41), previous = uniform (size_t (bins), -piF, piF, 42);
    std::vector<float> dst (size_t (bins), 0.0f);
    kernels->phaseDeviation (dst.data(), phase.data(), previous.data(), binAdvance, firstBin, bins);

    double maxError = 0.0;
    for (size_t k = 0; k < size_t (bins); ++k)
    {
        // Takes the expected advance of bin firstBin + k from the measured phase step, without
        // rounding to float or double in between. The last bin, 4098, expects about 3223 rad or
        // 513 turns, so an early rounding would show after the wrap.
        const Quad exact = Quad (phase[k]) - Quad (previous[k]) - Quad (double (firstBin) + double (k)) * Quad (binAdvance);
        ASSERT_LE (std::fabs (dst[k]), piF);
        const double error = angleError (double (dst[k]), exact);
        maxError = std::max (maxError, error);
        ASSERT_LE (error, 1.2e-7) << "bin " << k;
    }
    report ("phaseDeviation (rad)", maxError, size_t (bins));
}

TEST_P (BinKernels, AdvancePhaseAccumulatesAndWraps)
{
    const size_t count = 100000;
    // Times the scale, these reach about 1000 rad, or some 160 turns to take off in one step.
    const auto increment = uniform (count, -30000.0f, 30000.0f, 51);
    const double scale = 0.0334 + 1.0e-9;
    std::vector<double> acc (count);
    std::mt19937 rng (52);
    std::uniform_real_distribution<double> d (-piBelow, piBelow);
    for (auto& a : acc)
        a = d (rng);
    // The first three elements hold a NaN accumulator, a NaN increment and an infinite increment.
    // Each must give NaN, so the accuracy loop starts at index 3.
    acc[0] = std::numeric_limits<double>::quiet_NaN();
    std::vector<float> inc = increment;
    inc[1] = nan;
    inc[2] = inf;
    // The kernel overwrites the accumulators, so the starting phases have to be saved before the
    // call.
    const auto before = acc;

    kernels->advancePhase (acc.data(), inc.data(), scale, int (count));
    EXPECT_TRUE (std::isnan (acc[0]));
    EXPECT_TRUE (std::isnan (acc[1]));
    EXPECT_TRUE (std::isnan (acc[2]));

    double maxError = 0.0;
    for (size_t i = 3; i < count; ++i)
    {
        // These two set only the tolerance. Forming the product and the sum in double can each
        // cost up to an ulp; for a product of 1000 that is 1.1e-13, far above the 1.0e-15 allowed
        // for the wrap.
        const double product = double (inc[i]) * scale, sum = before[i] + product;
        const Quad exact = Quad (before[i]) + Quad (inc[i]) * Quad (scale);
        ASSERT_LE (std::fabs (acc[i]), piBelow);
        const double error = angleError (acc[i], exact);
        maxError = std::max (maxError, error);
        ASSERT_LE (error, 1.0e-15 + ulp (product) + ulp (sum)) << i;
    }
    report ("advancePhase (rad)", maxError, count);
}

// The effects' frequency estimate, written the way their per-bin loops always computed it.
void scalarBinFrequency (float* freq, float* previous, const float* phase, const float* mag,
                         const qor::bins::FrequencyEstimate& e, int firstBin, int n)
{
    // The casts and the order of the operations are part of the reference, since the kernel must
    // match it bit for bit. Moving a step from double to float would change the last bits.
    for (int k = 0; k < n; ++k)
    {
        const int j = firstBin + k;
        float d = 0.0f;
        // Also false for a NaN magnitude. In that case, or below the floor, the step d stays 0 and
        // the stored phase is left for the next frame.
        if (double (mag[k]) >= e.floor)
        {
            d = phase[k] - previous[k];
            previous[k] = phase[k];
        }
        double x = double (d) - double (j) * double (e.binAdvance);
        // Rounds the deviation to float before the division by pi, which can change the last bit
        // of v. The test runs both settings.
        if (e.roundDeviation)
            x = double (float (x));
        // From here v counts half turns, so the unwrapping below has to bring it into -1 to 1.
        float v = float (x / 3.141592653589793);
        if (std::isnan (v)) // the integer conversion below is not defined for NaN
        {
            freq[k] = v;
            continue;
        }
        // The conversion drops the fraction and t % 2 has t's sign, so t + t % 2 is the nearest
        // even number. For v = 3.2 it is 3 + 1 = 4, leaving -0.8; for v = -1.5 it is -2, leaving
        // 0.5. Exactly 1 becomes -1.
        const auto t = (int64_t) v;
        v = v - float (t + t % 2);
        // The deviation, scaled by the spread, shifts the bin number before it becomes a
        // frequency. For bin 3, v = 0.5, a spread of 4 and a width of 5.38, the result is 5 * 5.38
        // = 26.9.
        freq[k] = (float (j) + v * e.spread) * e.binWidth;
    }
}

// The sizes are compared first so that memcmp never reads past the shorter vector. Comparing bits
// makes equal NaNs match and zeros of opposite sign differ.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

TEST_P (BinKernels, BinFrequencyIsTheVocodersScalarArithmeticBitForBit)
{
    constexpr double silence = 1e-9;
    // The floor is compared in double, and the float nearest 1e-9 may lie under it. When it does,
    // the value moves up one float, so it is the smallest magnitude that passes.
    const float below = std::nextafter (float (silence), 0.0f), at = float (silence) < silence ? std::nextafter (float (silence), 1.0f) : float (silence);
    const int bins = 4096;
    auto phase = uniform (size_t (bins), -piF, piF, 111), previous = uniform (size_t (bins), -piF, piF, 112);
    auto mag = logUniform (size_t (bins), -12.0f, 2.0f, 113);
    // logUniform gives both signs. Without this, half the bins would fall below the floor; with
    // it, about 3 of the 14 decades do.
    for (auto& m : mag)
        m = std::fabs (m);
    // The floor's edges, silence, and phases on the unwrap's edges.
    mag[10] = below;
    mag[11] = at;
    mag[12] = 0.0f;
    mag[13] = nan;
    phase[20] = piF;
    previous[20] = -piF;
    phase[21] = -piF;
    previous[21] = piF;
    phase[22] = previous[22];

    struct Case
    {
        float binAdvance;
        bool roundDeviation;
        float spread;
        int firstBin;
    };
    // Eight and two overlaps at a hop of N/8 and N/2, and a hop of N/4 rounding its deviation.
    const Case cases[] = { { float (2.0 * M_PI / 8.0), false, 4.0f, 0 }, { float (M_PI), false, 1.0f, 0 }, { float (M_PI / 2.0), true, 2.0f, 0 }, { float (M_PI / 2.0), true, 2.0f, 37 }, { float (2.0 * M_PI / 8.0), false, 4.0f, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("advance " + std::to_string (c.binAdvance) + ", first bin " + std::to_string (c.firstBin));
        const qor::bins::FrequencyEstimate e { silence, c.binAdvance, c.roundDeviation, c.spread, 44100.0f / 8192.0f };
        // The estimate updates the previous phases, so kernel and reference each get a fresh copy
        // in each case.
        auto prevGot = previous, prevExpected = previous;
        std::vector<float> got ((size_t) bins), expected ((size_t) bins);
        kernels->binFrequency (got.data(), prevGot.data(), phase.data(), mag.data(), e, c.firstBin, bins);
        scalarBinFrequency (expected.data(), prevExpected.data(), phase.data(), mag.data(), e, c.firstBin, bins);
        EXPECT_TRUE (sameBits (prevGot, prevExpected));
        for (size_t k = 0; k < size_t (bins); ++k)
            ASSERT_TRUE (std::memcmp (&got[k], &expected[k], sizeof (float)) == 0)
                << "bin " << k << ": " << got[k] << ", expected " << expected[k];

        // Below the floor (and for a NaN magnitude) nothing is read and the phase is kept.
        EXPECT_EQ (prevGot[10], previous[10]);
        // This magnitude just reaches the floor, so its phase must have been stored.
        EXPECT_EQ (prevGot[11], phase[11]);
        EXPECT_EQ (prevGot[13], previous[13]);
    }

    // At bin 0 an advance of exactly the float nearest pi unwraps to -1 and its opposite to 1,
    // as the integer trick does; a NaN phase gives NaN.
    const qor::bins::FrequencyEstimate e { silence, 0.785f, false, 1.0f, 1.0f };
    // At bin 0 no advance is taken off, so v is p / pi. piF / pi is about 1.00000003, which rounds
    // to the float 1; then t = 1 and v = 1 - 2 = -1.
    for (const auto& [p, q, v] : { std::tuple { piF, 0.0f, -1.0f }, std::tuple { -piF, 0.0f, 1.0f }, std::tuple { nan, 0.0f, nan } })
    {
        float got = 0.0f, prev = q;
        const float m = 1.0f;
        kernels->binFrequency (&got, &prev, &p, &m, e, 0, 1);
        if (std::isnan (v))
            EXPECT_TRUE (std::isnan (got));
        else
            EXPECT_EQ (got, v);
    }
}

TEST_P (BinKernels, ComplexGainScalesBothPartsExactly)
{
    const size_t bins = 1000;
    // Products reach from 1e-40 to 1e40, so some become subnormal and some overflow to infinity,
    // as a plain float multiplication does.
    auto spectrum = logUniform (2 * bins, -20.0f, 20.0f, 61), gain = logUniform (bins, -20.0f, 20.0f, 62);
    spectrum[0] = inf;
    gain[1] = nan;
    gain[2] = 0.0f;
    std::vector<float> dst (2 * bins);
    kernels->complexGain (dst.data(), spectrum.data(), gain.data(), int (bins));
    for (size_t k = 0; k < bins; ++k)
        for (size_t p = 0; p < 2; ++p)
        {
            const float expected = spectrum[2 * k + p] * gain[k];
            // NaNs may differ in their bits; other products must match exactly, zeros' signs
            // included.
            ASSERT_TRUE (std::memcmp (&dst[2 * k + p], &expected, sizeof (float)) == 0
                         || (std::isnan (expected) && std::isnan (dst[2 * k + p])))
                << "bin " << k;
        }
}

//==================================================================================================
// Shapes: counts, tails, guard bands, aliasing

constexpr int maxCount = 67;
constexpr size_t guard = 24; // floats or doubles either side of each array

// Four float arrays and two double arrays with guard bands; each kernel reads and writes a fixed
// assignment of them. Room for interleaved spectra of maxCount bins.
struct Arrays
{
    std::vector<float> f[4];
    std::vector<double> d[2];

    // The seeds are fixed, so two new objects hold the same bits. The shape test depends on this
    // when it builds a fresh object for each count and compares it with another.
    Arrays()
    {
        const size_t size = 2 * maxCount + 2 * guard;
        f[0] = uniform (size, -2.0f, 2.0f, 71);
        f[1] = uniform (size, -2.0f, 2.0f, 72);
        f[2] = uniform (size, -2.0f, 2.0f, 73);
        f[3] = uniform (size, 0.0f, 9.0f, 74);
        for (int i = 0; i < 2; ++i)
        {
            std::mt19937 rng (unsigned (75 + i));
            std::uniform_real_distribution<double> dist (-20.0, 20.0);
            d[i].resize (size);
            for (auto& v : d[i])
                v = dist (rng);
        }
    }

    // Skips the leading guard band, so the kernels see element 0 with 24 spare elements in front
    // of it.
    float* F (int i) { return f[i].data() + guard; }
    double* D (int i) { return d[i].data() + guard; }

    // Compares the whole vectors, guard bands and inputs included, so a stray write shows wherever
    // it lands in them.
    bool operator== (const Arrays& o) const
    {
        for (int i = 0; i < 4; ++i)
            if (std::memcmp (f[i].data(), o.f[i].data(), f[i].size() * sizeof (float)) != 0)
                return false;
        for (int i = 0; i < 2; ++i)
            if (std::memcmp (d[i].data(), o.d[i].data(), d[i].size() * sizeof (double)) != 0)
                return false;
        return true;
    }
};

// -1 stands for an output the kernel does not have. { 0, 1, 1 } means float arrays 0 and 1 with
// one float per element, { 0, 2 } one interleaved array, and { -1, 1, -1, 0 } double array 0
// alone.
struct Written
{
    int floatArray = -1, floatWidth = 1; // first written float array, floats per element
    int floatArray2 = -1;                // a second one (width 1)
    int doubleArray = -1;                // written double array (width 1)
};

struct ShapeCase
{
    const char* name;
    Written written;
    std::function<void (const BinKernelTable&, Arrays&, int)> run;
};

// Arrays that a row does not list as written must stay unchanged. In the binFrequency row the
// floor of 3 cuts through the magnitudes of 0 to 9, so kept and updated phases both occur. A new
// kernel needs a row here and in exactCalls.
const ShapeCase shapeCases[] = {
    { "magnitude", { 0, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.magnitude (a.F (0), a.F (2), n); } },
    { "power", { 0, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.power (a.F (0), a.F (2), n); } },
    { "magnitudePhase", { 0, 1, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.magnitudePhase (a.F (0), a.F (1), a.F (2), n); } },
    { "magnitudePhaseSplit", { 0, 1, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.magnitudePhaseSplit (a.F (0), a.F (1), a.F (2), a.F (3), n); } },
    { "atan2", { 0, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.atan2 (a.F (0), a.F (2), a.F (3), n); } },
    { "sincos", { 0, 1, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.sincos (a.F (0), a.F (1), a.F (2), n); } },
    { "sincosDouble", { 0, 1, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.sincosDouble (a.F (0), a.F (1), a.D (1), n); } },
    { "polarToRect", { 0, 2 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.polarToRect (a.F (0), a.F (3), a.F (2), n); } },
    { "polarToRectDouble", { 0, 2 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.polarToRectDouble (a.F (0), a.F (3), a.D (1), n); } },
    { "mixPolar", { 0, 2 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.mixPolar (a.F (0), 0.5f, a.F (3), a.F (2), 0.25f, n); } },
    { "mixPolarDouble", { 0, 2 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.mixPolarDouble (a.F (0), 0.5f, a.F (3), a.D (1), 0.25f, n); } },
    { "wrapPhase", { 0, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.wrapPhase (a.F (0), a.F (2), n); } },
    { "wrapPhaseDouble", { -1, 1, -1, 0 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.wrapPhaseDouble (a.D (0), a.D (1), n); } },
    { "phaseDeviation", { 0, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.phaseDeviation (a.F (0), a.F (2), a.F (3), 0.785, 5, n); } },
    { "advancePhase", { -1, 1, -1, 0 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.advancePhase (a.D (0), a.F (2), 0.0334, n); } },
    { "complexGain", { 0, 2 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.complexGain (a.F (0), a.F (2), a.F (3), n); } },
    { "binFrequency", { 0, 1, 1 }, [] (const BinKernelTable& k, Arrays& a, int n)
      { k.binFrequency (a.F (0), a.F (1), a.F (2), a.F (3), { 3.0, 0.785f, true, 2.0f, 5.4f }, 5, n); } },
};

// Every count from 0 to maxCount writes exactly its elements, with the values the longest call
// gives them (short tails take the same arithmetic), and nothing else; inputs stay untouched.
TEST_P (BinKernels, EveryCountWritesItsElementsAndNothingElse)
{
    for (const auto& c : shapeCases)
    {
        SCOPED_TRACE (c.name);
        const Arrays initial;
        Arrays full;
        // The longest call supplies the expected values for the shorter ones, because an element's
        // result must not depend on how many follow it.
        c.run (*kernels, full, maxCount);

        for (int n = 0; n <= maxCount; ++n)
        {
            SCOPED_TRACE ("n = " + std::to_string (n));
            Arrays got;
            c.run (*kernels, got, n);

            // Expected: the initial arrays with the first n elements of each output as in `full`.
            Arrays expected = initial;
            const auto copyFloats = [&] (int array, size_t floats)
            {
                if (array >= 0)
                    std::memcpy (expected.F (array), full.F (array), floats * sizeof (float));
            };
            // Interleaved outputs hold two floats per element, so the width scales the count. A
            // missing output is passed as -1 and skipped in the lambda.
            copyFloats (c.written.floatArray, size_t (c.written.floatWidth * n));
            copyFloats (c.written.floatArray2, size_t (n));
            if (c.written.doubleArray >= 0)
                std::memcpy (expected.D (c.written.doubleArray), full.D (c.written.doubleArray), size_t (n) * sizeof (double));
            ASSERT_TRUE (got == expected);
        }

        // Negative counts must do nothing, like zero. The smallest int is included because
        // negating or doubling it overflows.
        for (int n : { -1, -67, std::numeric_limits<int>::min() })
        {
            Arrays got;
            c.run (*kernels, got, n);
            EXPECT_TRUE (got == initial) << "n = " << n;
        }
    }
}

// Every kernel's operands for a count of n, each with exactly the room the count needs.
struct Operands
{
    float *spectrum, *a, *b, *s2; // 2n, n, n, 2n floats
    const float *x, *y;           // n floats each
    double *acc, *phaseD;         // n doubles each
};

struct ExactCall
{
    const char* name;
    std::function<void (const BinKernelTable&, const Operands&, int)> run;
};

// Outputs go to a, b, s2 and acc; the other operands are inputs. The calls run in turn on the same
// operands, so later ones find what earlier ones left, which is harmless as just the memory
// accesses matter.
const ExactCall exactCalls[] = {
    { "magnitude", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.magnitude (o.a, o.spectrum, n); } },
    { "power", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.power (o.a, o.spectrum, n); } },
    { "magnitudePhase", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.magnitudePhase (o.a, o.b, o.spectrum, n); } },
    { "magnitudePhaseSplit", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.magnitudePhaseSplit (o.a, o.b, o.x, o.y, n); } },
    { "atan2", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.atan2 (o.a, o.y, o.x, n); } },
    { "sincos", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.sincos (o.a, o.b, o.x, n); } },
    { "sincosDouble", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.sincosDouble (o.a, o.b, o.phaseD, n); } },
    { "polarToRect", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.polarToRect (o.s2, o.x, o.y, n); } },
    { "polarToRectDouble", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.polarToRectDouble (o.s2, o.x, o.phaseD, n); } },
    { "mixPolar", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.mixPolar (o.s2, 0.5f, o.x, o.y, 0.5f, n); } },
    { "mixPolarDouble", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.mixPolarDouble (o.s2, 0.5f, o.x, o.phaseD, 0.5f, n); } },
    { "wrapPhase", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.wrapPhase (o.a, o.x, n); } },
    { "wrapPhaseDouble", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.wrapPhaseDouble (o.acc, o.phaseD, n); } },
    { "phaseDeviation", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.phaseDeviation (o.a, o.x, o.y, 0.5, 0, n); } },
    { "advancePhase", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.advancePhase (o.acc, o.x, 0.5, n); } },
    { "complexGain", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.complexGain (o.s2, o.spectrum, o.x, n); } },
    { "binFrequency", [] (const BinKernelTable& k, const Operands& o, int n)
      { k.binFrequency (o.a, o.b, o.x, o.y, { 0.5, 0.785f, false, 4.0f, 5.4f }, 0, n); } },
};

/** Arrays that each sit against an inaccessible page, right after their last element or right
    before their first, so that any access one element too far faults. */
class FencedArrays
{
public:
    enum class Side
    {
        after,
        before
    };

    explicit FencedArrays (Side s) : side (s) {}
    // Gives back whole mappings, fences included, so pointers from copyOf are valid no longer than
    // this object.
    ~FencedArrays()
    {
        for (const auto& [start, length] : mappings)
            munmap (start, length);
    }
    // A copy would unmap the same pages a second time.
    FencedArrays (const FencedArrays&) = delete;
    FencedArrays& operator= (const FencedArrays&) = delete;

    /** A fenced copy of values (null when the system refuses the mapping). */
    template <typename T>
    T* copyOf (const std::vector<T>& values)
    {
        // Rounds the data up to whole pages and adds one for the fence. With 4096-byte pages, 19
        // floats take 76 bytes, so one data page and a mapping of 8192 bytes.
        const size_t page = size_t (sysconf (_SC_PAGESIZE)), bytes = values.size() * sizeof (T);
        const size_t dataPages = (bytes + page - 1) / page, length = (dataPages + 1) * page;
        void* start = mmap (nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED)
            return nullptr;
        // Recorded before the page is protected, so the destructor also frees the mapping when
        // mprotect fails.
        mappings.emplace_back (start, length);
        auto* base = static_cast<char*> (start);
        char* fence = side == Side::after ? base + dataPages * page : base;
        if (mprotect (fence, page, PROT_NONE) != 0)
            return nullptr;
        // Against the rear fence the data ends where the fence starts: 76 bytes begin at offset
        // 4020, which is aligned for a float but not to 16 bytes. The kernels must therefore
        // accept pointers aligned to the element alone.
        char* data = side == Side::after ? fence - bytes : fence + page;
        std::memcpy (data, values.data(), bytes);
        return reinterpret_cast<T*> (data);
    }

private:
    Side side;
    std::vector<std::pair<void*, size_t>> mappings;
};

// Global because a signal handler gets no pointer of its own. There is one jump target, so fenced
// calls must not be nested or run on several threads at once.
sigjmp_buf fenceJump;

// Returning from the handler would repeat the faulting access, so it jumps back to
// staysWithinTheFences instead.
void onFenceTouched (int)
{
    siglongjmp (fenceJump, 1);
}

/** Runs f; false when it touched a fence (the fault is caught, the test goes on). */
bool staysWithinTheFences (const std::function<void()>& f)
{
    struct sigaction touched = {}, oldSegv = {}, oldBus = {};
    touched.sa_handler = onFenceTouched;
    sigemptyset (&touched.sa_mask);
    sigaction (SIGSEGV, &touched, &oldSegv);
    // Some systems report an access to a protected page as SIGBUS, so both signals are caught.
    sigaction (SIGBUS, &touched, &oldBus);
    // Changed after f has returned and at no other time, so it still holds false after a jump. A
    // local changed between sigsetjmp and the jump would have no defined value.
    bool stayed = false;
    // The second argument saves the signal mask. The signal is blocked while its handler runs, and
    // jumping out restores the mask, so a later fault is caught as well. The jump skips
    // destructors, so f should own nothing that needs one.
    if (sigsetjmp (fenceJump, 1) == 0)
    {
        f();
        stayed = true;
    }
    // Reached on both paths, so a crash elsewhere in the test run gets its former handling back.
    sigaction (SIGSEGV, &oldSegv, nullptr);
    sigaction (SIGBUS, &oldBus, nullptr);
    return stayed;
}

// Exactly sized arrays are enough: no kernel reads or writes an element before the first or
// past the count. Arrays against an inaccessible page show it in every build; in the sanitizer
// tree AddressSanitizer checks the exactly sized vectors as well.
TEST_P (BinKernels, ExactlySizedArraysAreEnough)
{
    using Side = FencedArrays::Side;
    // These counts fall below, on and between multiples of 4, 8 and 16, so full vectors and tails
    // of many lengths meet the fence.
    for (int n = 1; n <= 19; ++n)
    {
        SCOPED_TRACE ("n = " + std::to_string (n));
        const size_t count = size_t (n);
        const std::vector<float> spectrum = uniform (2 * count, -1.0f, 1.0f, 81), zeros (count), halves (2 * count, 0.5f);
        const std::vector<float> x = uniform (count, -4.0f, 4.0f, 82), y = uniform (count, -4.0f, 4.0f, 83);
        const std::vector<double> ones (count, 1.0), quarters (count, 0.25);

        for (Side side : { Side::after, Side::before })
        {
            FencedArrays fenced (side);
            // The order follows the members of Operands. The two copies of zeros are separate
            // mappings, so a and b do not overlap and each has its own fence.
            const Operands o { fenced.copyOf (spectrum), fenced.copyOf (zeros), fenced.copyOf (zeros), fenced.copyOf (halves),
                               fenced.copyOf (x), fenced.copyOf (y), fenced.copyOf (ones), fenced.copyOf (quarters) };
            ASSERT_TRUE (o.spectrum && o.a && o.b && o.s2 && o.x && o.y && o.acc && o.phaseD) << "no fenced memory";
            for (const auto& c : exactCalls)
                EXPECT_TRUE (staysWithinTheFences ([&]
                                                   { c.run (*kernels, o, n); }))
                    << c.name << " touches the element " << (side == Side::after ? "past the count" : "before the first");
        }

        {
            // Nothing is asserted here; a stray access is left for AddressSanitizer to report. The
            // written operands need copies because the originals are const.
            auto spectrumV = spectrum, a = zeros, b = zeros, s2 = halves;
            auto acc = ones, phaseD = quarters;
            const Operands o { spectrumV.data(), a.data(), b.data(), s2.data(), x.data(), y.data(), acc.data(), phaseD.data() };
            for (const auto& c : exactCalls)
                c.run (*kernels, o, n);
        }
    }
}

// Where a kernel allows its output over an input, the result is the out-of-place one.
TEST_P (BinKernels, OutputsOverInputsGiveTheSameResults)
{
    const BinKernelTable& k = *kernels;
    for (int n : { 1, 5, 8, 13, 67 })
    {
        SCOPED_TRACE ("n = " + std::to_string (n));
        const size_t count = size_t (n);
        const auto x = uniform (count, -9.0f, 9.0f, 91), y = uniform (count, -9.0f, 9.0f, 92);
        const auto spectrum = uniform (2 * count, -3.0f, 3.0f, 93);
        std::vector<float> a (count), b (count);

        {
            std::vector<float> mag (count), phase (count);
            // This out-of-place call is the reference for the two below, which write over copies
            // of the inputs.
            k.magnitudePhaseSplit (mag.data(), phase.data(), x.data(), y.data(), n);
            auto re = x, im = y;
            k.magnitudePhaseSplit (re.data(), im.data(), re.data(), im.data(), n);
            EXPECT_EQ (re, mag);
            EXPECT_EQ (im, phase);
            re = x, im = y;
            // Now the outputs are crossed: the magnitude lands on the imaginary parts and the
            // phase on the real parts. The kernel must have loaded both inputs of a bin before it
            // stores either result.
            k.magnitudePhaseSplit (im.data(), re.data(), re.data(), im.data(), n);
            EXPECT_EQ (im, mag);
            EXPECT_EQ (re, phase);
        }
        {
            k.atan2 (a.data(), y.data(), x.data(), n);
            auto yy = y, xx = x;
            // The two inputs are overwritten one at a time, the other staying intact, so a failure
            // shows which overlap went wrong.
            k.atan2 (yy.data(), yy.data(), x.data(), n);
            k.atan2 (xx.data(), y.data(), xx.data(), n);
            EXPECT_EQ (yy, a);
            EXPECT_EQ (xx, a);
        }
        {
            k.sincos (a.data(), b.data(), x.data(), n);
            auto s = x, c = x;
            std::vector<float> other (count);
            // First the sine goes over the phases, then the cosine does; the vector other takes
            // the result that is not compared.
            k.sincos (s.data(), other.data(), s.data(), n);
            k.sincos (other.data(), c.data(), c.data(), n);
            EXPECT_EQ (s, a);
            EXPECT_EQ (c, b);
        }
        {
            k.wrapPhase (a.data(), x.data(), n);
            auto w = x;
            k.wrapPhase (w.data(), w.data(), n);
            EXPECT_EQ (w, a);

            std::vector<double> src (count), out (count);
            // Stretches the inputs to about 9000 rad, over 1400 turns, so the double wrap has real
            // work to do.
            for (size_t i = 0; i < count; ++i)
                src[i] = double (x[i]) * 1000.0 + 0.1;
            k.wrapPhaseDouble (out.data(), src.data(), n);
            k.wrapPhaseDouble (src.data(), src.data(), n);
            EXPECT_EQ (src, out);
        }
        {
            k.phaseDeviation (a.data(), x.data(), y.data(), 0.7, 2, n);
            auto p = x, q = y;
            // The result goes over the current phases here and over the previous ones in the next
            // call.
            k.phaseDeviation (p.data(), p.data(), y.data(), 0.7, 2, n);
            k.phaseDeviation (q.data(), x.data(), q.data(), 0.7, 2, n);
            EXPECT_EQ (p, a);
            EXPECT_EQ (q, a);
        }
        {
            std::vector<float> out (2 * count);
            k.complexGain (out.data(), spectrum.data(), x.data(), n);
            auto s = spectrum;
            k.complexGain (s.data(), s.data(), x.data(), n);
            EXPECT_EQ (s, out);
        }
    }
}

//==================================================================================================
// Dispatch

TEST (BinKernelDispatch, BaselineIsAlwaysThereAndTheBestLevelIsSupported)
{
    // The fallback level must have a table on any processor these tests run on.
    EXPECT_NE (qor::bins::binKernelTable (SimdLevel::sse2), nullptr);
    EXPECT_TRUE (qor::simdLevelSupported (qor::bestSimdLevel()));
    // Null and unsupported must go together, because the fixture takes a null table as its reason
    // to skip.
    EXPECT_EQ (qor::bins::binKernelTable (SimdLevel::avx2) != nullptr, qor::simdLevelSupported (SimdLevel::avx2));
    std::printf ("[ dispatch ] kernels run %s\n", qor::simdLevelName (qor::bestSimdLevel()));
}

// The free functions run the best level's kernels.
TEST (BinKernelDispatch, FreeFunctionsRunTheBestLevel)
{
    // Dereferenced without a check. The test above asks for what makes this hold: sse2 has a
    // table, and avx2 has one whenever it is supported.
    const BinKernelTable& k = *qor::bins::binKernelTable (qor::bestSimdLevel());
    const int n = 37;
    const size_t count = size_t (n);
    const auto x = uniform (count, -9.0f, 9.0f, 101), y = uniform (count, -9.0f, 9.0f, 102);
    const auto spectrum = uniform (2 * count, -3.0f, 3.0f, 103);
    std::vector<double> phaseD (count);
    for (size_t i = 0; i < count; ++i)
        phaseD[i] = double (x[i]) * 3.3;

    using V = std::vector<float>;
    const auto same = [] (const V& a, const V& b)
    { return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0; };
    V a (count), b (count), c (count), d (count), s (2 * count), t (2 * count);

    qor::bins::magnitude (a.data(), spectrum.data(), n);
    k.magnitude (b.data(), spectrum.data(), n);
    EXPECT_TRUE (same (a, b));
    qor::bins::power (a.data(), spectrum.data(), n);
    k.power (b.data(), spectrum.data(), n);
    EXPECT_TRUE (same (a, b));
    qor::bins::magnitudePhase (a.data(), b.data(), spectrum.data(), n);
    k.magnitudePhase (c.data(), d.data(), spectrum.data(), n);
    EXPECT_TRUE (same (a, c) && same (b, d));
    // The free functions tell split from interleaved input, and float from double phases, by
    // overload, while the table has a separate name for each. The comparisons show that each
    // overload reaches the right entry.
    qor::bins::magnitudePhase (a.data(), b.data(), x.data(), y.data(), n);
    k.magnitudePhaseSplit (c.data(), d.data(), x.data(), y.data(), n);
    EXPECT_TRUE (same (a, c) && same (b, d));
    qor::bins::atan2 (a.data(), y.data(), x.data(), n);
    k.atan2 (b.data(), y.data(), x.data(), n);
    EXPECT_TRUE (same (a, b));
    qor::bins::sincos (a.data(), b.data(), x.data(), n);
    k.sincos (c.data(), d.data(), x.data(), n);
    EXPECT_TRUE (same (a, c) && same (b, d));
    qor::bins::sincos (a.data(), b.data(), phaseD.data(), n);
    k.sincosDouble (c.data(), d.data(), phaseD.data(), n);
    EXPECT_TRUE (same (a, c) && same (b, d));
    qor::bins::polarToRect (s.data(), x.data(), y.data(), n);
    k.polarToRect (t.data(), x.data(), y.data(), n);
    EXPECT_TRUE (same (s, t));
    qor::bins::polarToRect (s.data(), x.data(), phaseD.data(), n);
    k.polarToRectDouble (t.data(), x.data(), phaseD.data(), n);
    EXPECT_TRUE (same (s, t));
    // mixPolar reads its destination, so both sides need the same start. The double form further
    // down goes on from these results, which the check in between has shown to be equal.
    s = spectrum, t = spectrum;
    qor::bins::mixPolar (s.data(), 0.5f, x.data(), y.data(), 0.3f, n);
    k.mixPolar (t.data(), 0.5f, x.data(), y.data(), 0.3f, n);
    EXPECT_TRUE (same (s, t));
    qor::bins::mixPolar (s.data(), 0.5f, x.data(), phaseD.data(), 0.3f, n);
    k.mixPolarDouble (t.data(), 0.5f, x.data(), phaseD.data(), 0.3f, n);
    EXPECT_TRUE (same (s, t));
    qor::bins::wrapPhase (a.data(), x.data(), n);
    k.wrapPhase (b.data(), x.data(), n);
    EXPECT_TRUE (same (a, b));
    std::vector<double> w1 (count), w2 (count);
    qor::bins::wrapPhase (w1.data(), phaseD.data(), n);
    k.wrapPhaseDouble (w2.data(), phaseD.data(), n);
    EXPECT_EQ (w1, w2);
    qor::bins::phaseDeviation (a.data(), x.data(), y.data(), 0.3, 1, n);
    k.phaseDeviation (b.data(), x.data(), y.data(), 0.3, 1, n);
    EXPECT_TRUE (same (a, b));
    // The accumulators are updated in place, so both sides start again from the same phases.
    w1 = phaseD, w2 = phaseD;
    qor::bins::advancePhase (w1.data(), x.data(), 0.9, n);
    k.advancePhase (w2.data(), x.data(), 0.9, n);
    EXPECT_EQ (w1, w2);
    qor::bins::complexGain (s.data(), spectrum.data(), x.data(), n);
    k.complexGain (t.data(), spectrum.data(), x.data(), n);
    EXPECT_TRUE (same (s, t));
    // y also serves as the magnitudes. About half its values are negative and so below the floor
    // of 0.1, which takes both the kept and the updated path.
    const qor::bins::FrequencyEstimate e { 0.1, 0.785f, true, 2.0f, 5.4f };
    a = y, b = y;
    qor::bins::binFrequency (c.data(), a.data(), x.data(), y.data(), e, 3, n);
    k.binFrequency (d.data(), b.data(), x.data(), y.data(), e, 3, n);
    // The updated previous phases are compared along with the frequencies, since the call writes
    // both.
    EXPECT_TRUE (same (a, b) && same (c, d));
}

} // namespace
