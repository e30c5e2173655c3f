/*
 * Checks enl_interp through its three evaluators, cspline, lagrange and divdiff. One table of
 * points with hand-worked results drives two tests: the first compares values, the second sweeps a
 * wide range and asks for finite results that do not depend on the hint. For random data a second
 * solver finds the second derivatives, and referenceSpline turns them into values to compare with.
 * The other tests pin single rules: dropped points, equal abscissae as steps, the hint as an
 * in-out interval index, and overflow that ends in finite values.
 */
#include "effects/spectrobend/Spline.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr double qnan = std::numeric_limits<double>::quiet_NaN();
constexpr double pinf = std::numeric_limits<double>::infinity();

std::size_t at (int i) { return static_cast<std::size_t> (i); }
int count (const std::vector<double>& v) { return static_cast<int> (v.size()); }

/** Second derivatives of the natural spline, from the full n x n system solved by Gaussian
    elimination with partial pivoting: an independent route to the same numbers. */
std::vector<double> referenceSecondDerivatives (const std::vector<double>& x, const std::vector<double>& y)
{
    // Needs at least two points and strictly increasing x: n - 1 would wrap for an empty vector,
    // and the rows divide by each gap. Column n holds the right-hand side.
    const std::size_t n = x.size();
    std::vector<std::vector<double>> a (n, std::vector<double> (n + 1, 0.0));
    a[0][0] = 1.0;
    a[n - 1][n - 1] = 1.0;

    for (std::size_t i = 1; i + 1 < n; ++i)
    {
        // A continuous first derivative at point i gives h0 m[i-1] + 2 (h0 + h1) m[i] + h1 m[i+1]
        // = 6 (right slope - left slope). For (0, 0), (0.5, 0.8), (1, 1) the slopes are 1.6 and
        // 0.4, so 2 m[1] = 6 (0.4 - 1.6) = -7.2 and m[1] = -3.6, the figure used in the table
        // below.
        const double h0 = x[i] - x[i - 1], h1 = x[i + 1] - x[i];
        a[i][i - 1] = h0;
        a[i][i] = 2.0 * (h0 + h1);
        a[i][i + 1] = h1;
        a[i][n] = 6.0 * ((y[i + 1] - y[i]) / h1 - (y[i] - y[i - 1]) / h0);
    }

    for (std::size_t col = 0; col < n; ++col)
    {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < n; ++r)
            if (std::abs (a[r][col]) > std::abs (a[pivot][col]))
                pivot = r;
        std::swap (a[col], a[pivot]);

        // Rows above the pivot are cleared as well as those below, so the matrix ends up diagonal
        // and each m[i] is one division, with no back substitution.
        for (std::size_t r = 0; r < n; ++r)
        {
            if (r == col)
                continue;
            // Taken before the loop, whose first step already overwrites a[r][col].
            const double f = a[r][col] / a[col][col];
            for (std::size_t k = col; k <= n; ++k)
                a[r][k] -= f * a[col][k];
        }
    }

    std::vector<double> m (n);
    for (std::size_t i = 0; i < n; ++i)
        m[i] = a[i][n] / a[i][i];
    return m;
}

/** The textbook form of the natural spline; outside the points the end cubic is extended. */
double referenceSpline (const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& m, double v)
{
    // Stops at the last interval at the latest, so a v beyond the last point uses the last cubic,
    // and a v below the first leaves i at 0. An inner point belongs to the interval on its right.
    std::size_t i = 0;
    while (i + 2 < x.size() && v >= x[i + 1])
        ++i;

    const double h = x[i + 1] - x[i];
    const double l = x[i + 1] - v, r = v - x[i];
    return m[i] * l * l * l / (6.0 * h) + m[i + 1] * r * r * r / (6.0 * h)
           + (y[i] / h - m[i] * h / 6.0) * l + (y[i + 1] / h - m[i + 1] * h / 6.0) * r;
}

double splineAt (enl_interp& s, double v)
{
    int hint = 0;
    return s.cspline (v, &hint);
}

const double awkwardInputs[] = { qnan, pinf, -pinf, DBL_MAX, -DBL_MAX, 1.0e300, -1.0e300,
                                 DBL_MIN, -DBL_MIN, 4.9e-324, 0.0, -0.0 };
} // namespace

//==============================================================================
// Table of cases: known values, and defined results for bad input.

namespace
{
// Marks "take the count from x". The table passes 0 and -3 as real counts, so neither of those
// could serve.
constexpr int useSize = std::numeric_limits<int>::min();

struct SplineCase
{
    std::string name;
    std::vector<double> x, y;
    std::vector<std::pair<double, double>> expected; // (abscissa, value)
    int n = useSize;                                 // point count passed
};

// Rows that drop or reorder points among good ones expect the figures of the plain three-point
// row, such as 0.45625 = 1.9 * 0.25 - 1.2 * 0.25^3, so the bad point must leave no trace. In "step
// inside" each run is a line of slope 0.4: at -1 the left one gives -0.4, at 2 the right one gives
// 0.8 + 1.5 * 0.4 = 1.4. A run of a single point is constant, as at 2.0 in "step at the end". The
// linear row is y = 3x - 1.
std::vector<SplineCase> splineCases()
{
    const double below = std::nextafter (0.5, 0.0);
    return {
        { "no points", {}, {}, { { 0.5, 0.0 }, { qnan, 0.0 } } },
        { "negative count", { 0, 1 }, { 1, 2 }, { { 0.5, 0.0 } }, -3 },
        { "zero count", { 0, 1 }, { 1, 2 }, { { 0.5, 0.0 } }, 0 },
        { "one point", { 0.3 }, { 0.7 }, { { -1.0, 0.7 }, { 0.3, 0.7 }, { 5.0, 0.7 }, { qnan, 0.7 } } },
        { "two points: the line", { 0, 2 }, { 1, 5 }, { { 1.0, 3.0 }, { -1.0, -1.0 }, { 3.0, 7.0 }, { 0.0, 1.0 }, { 2.0, 5.0 } } },
        // M_1 = -3.6: interval 0 is 1.9 t - 1.2 t^3, interval 1 is 0.8 + t - 1.8 t^2 + 1.2 t^3.
        { "three points", { 0, 0.5, 1 }, { 0, 0.8, 1 }, { { 0.0, 0.0 }, { 0.25, 0.45625 }, { 0.5, 0.8 }, { 0.75, 0.95625 }, { 1.0, 1.0 }, { -0.5, -0.95 + 0.15 }, { 1.5, 0.8 + 1.0 - 1.8 + 1.2 } } },
        // M_1 = -3: 1.5 t - 0.5 t^3 on the left, symmetric on the right.
        { "symmetric hump", { 0, 1, 2 }, { 0, 1, 0 }, { { 0.5, 0.6875 }, { 1.0, 1.0 }, { 1.5, 0.6875 }, { 2.0, 0.0 } } },
        { "linear data is reproduced", { -1, 0.1, 0.3, 2, 2.5, 7 }, { -4, -0.7, -0.1, 5, 6.5, 20 }, { { -3.0, -10.0 }, { 0.0, -1.0 }, { 1.0, 2.0 }, { 2.25, 5.75 }, { 4.0, 11.0 }, { 10.0, 29.0 } } },
        { "unsorted points are sorted", { 1, 0, 0.5 }, { 1, 0, 0.8 }, { { 0.25, 0.45625 }, { 0.75, 0.95625 } } },
        { "NaN ordinate drops the point", { 0, 0.25, 0.5, 1 }, { 0, qnan, 0.8, 1 }, { { 0.25, 0.45625 }, { 0.75, 0.95625 } } },
        { "NaN abscissa drops the point", { 0, qnan, 0.5, 1 }, { 0, 7, 0.8, 1 }, { { 0.25, 0.45625 }, { 0.75, 0.95625 } } },
        { "infinite point is dropped", { 0, pinf, 0.5, 1, -pinf }, { 0, 1, 0.8, 1, 2 }, { { 0.25, 0.45625 } } },
        { "infinite ordinate is dropped", { 0, 0.7, 0.5, 1 }, { 0, -pinf, 0.8, 1 }, { { 0.25, 0.45625 } } },
        { "all points NaN", { qnan, qnan }, { 1, 2 }, { { 0.5, 0.0 } } },
        { "NaN query: value at the first abscissa", { 0, 0.5, 1 }, { 0.1, 0.8, 1 }, { { qnan, 0.1 } } },
        // Equal abscissae: a step, with a straight run on each side here.
        { "step inside", { 0, 0.5, 0.5, 1 }, { 0, 0.2, 0.8, 1 }, { { 0.25, 0.1 }, { below, 0.2 }, { 0.5, 0.8 }, { 0.75, 0.9 }, { 1.0, 1.0 }, { -1.0, -0.4 }, { 2.0, 1.4 } } },
        { "step at the start", { 0, 0, 1 }, { 0, 1, 2 }, { { -1.0, 0.0 }, { 0.0, 1.0 }, { 0.5, 1.5 }, { 2.0, 3.0 } } },
        { "step at the end", { 0, 1, 1 }, { 0, 1, 5 }, { { -1.0, -1.0 }, { 0.5, 0.5 }, { 1.0, 5.0 }, { 2.0, 5.0 } } },
        { "three points at one abscissa", { 0.5, 0.5, 0.5 }, { 1, 2, 3 }, { { 0.0, 1.0 }, { 0.5, 3.0 }, { 1.0, 3.0 } } },
        { "two points at one abscissa", { 0.5, 0.5 }, { 1, 2 }, { { 0.0, 1.0 }, { 0.5, 2.0 }, { 1.0, 2.0 } } },
        { "equal points", { 0, 0.5, 0.5, 1 }, { 0, 0.5, 0.5, 1 }, { { 0.25, 0.25 }, { 0.5, 0.5 }, { 0.75, 0.75 } } },
        // Closer than a billionth of the span: a step just after 0.5.
        { "near-equal abscissae", { 0, 0.5, 0.5 + 1e-15, 1 }, { 0, 0.2, 0.8, 1 }, { { 0.25, 0.1 }, { 0.5, 0.2 }, { 0.5 + 1e-15, 0.8 }, { 0.75, 0.9 } } },
    };
}
} // namespace

TEST (Spline, TableOfCases)
{
    for (const auto& tc : splineCases())
    {
        SCOPED_TRACE (tc.name);
        const int n = tc.n == useSize ? count (tc.x) : tc.n;
        enl_interp s (tc.x.data(), tc.y.data(), n);
        EXPECT_EQ (s.type, enl_interp::natural);

        for (const auto& [v, expected] : tc.expected)
        {
            int hint = 0;
            EXPECT_NEAR (s.cspline (v, &hint), expected, 1e-12) << "at " << v;
            EXPECT_NEAR (s.cspline (v, nullptr), expected, 1e-12) << "at " << v << " without hint";
        }
    }
}

TEST (Spline, EveryCaseGivesFiniteValuesEverywhere)
{
    for (const auto& tc : splineCases())
    {
        SCOPED_TRACE (tc.name);
        const int n = tc.n == useSize ? count (tc.x) : tc.n;
        enl_interp s (tc.x.data(), tc.y.data(), n);

        // Kept across the whole sweep, so the hint left by one query is the starting guess of the
        // next. The comparison with the call without a hint is exact: a hint may not change a
        // single bit of the result.
        int hint = 0;
        for (int i = -400; i <= 600; ++i)
        {
            const double v = i / 200.0;
            const double withHint = s.cspline (v, &hint);
            EXPECT_TRUE (std::isfinite (withHint)) << "at " << v;
            EXPECT_EQ (withHint, s.cspline (v, nullptr)) << "at " << v;
            EXPECT_TRUE (std::isfinite (s.lagrange (v))) << "at " << v;
            EXPECT_TRUE (std::isfinite (s.divdiff (v))) << "at " << v;
        }

        for (const double v : awkwardInputs)
        {
            int h = 0;
            EXPECT_TRUE (std::isfinite (s.cspline (v, &h))) << "at " << v;
            EXPECT_TRUE (std::isfinite (s.lagrange (v))) << "at " << v;
            EXPECT_TRUE (std::isfinite (s.divdiff (v))) << "at " << v;
        }
    }
}

TEST (Spline, NullArraysGiveNoPoints)
{
    const double x[2] = { 0, 1 };
    enl_interp noX (nullptr, x, 2);
    enl_interp noY (x, nullptr, 2);
    EXPECT_EQ (noX.getNumPoints(), 0);
    EXPECT_EQ (noY.getNumPoints(), 0);
    EXPECT_EQ (splineAt (noX, 0.5), 0.0);
    EXPECT_EQ (noY.lagrange (0.5), 0.0);
    EXPECT_EQ (noY.divdiff (0.5), 0.0);
    EXPECT_EQ (noY.getX (0), 0.0);
}

TEST (Spline, CleaningKeepsSortedFinitePoints)
{
    // The NaN takes its ordinate with it, and the rest sorts to (0.1, 1), (0.5, 5), (0.5, 6),
    // (0.9, 9). Both points at 0.5 stay, as their order decides which value lies on which side of
    // the step.
    const double x[5] = { 0.9, qnan, 0.1, 0.5, 0.5 };
    const double y[5] = { 9, 1, 1, 5, 6 };
    enl_interp s (x, y, 5);
    ASSERT_EQ (s.getNumPoints(), 4);
    EXPECT_EQ (s.getX (0), 0.1);
    EXPECT_EQ (s.getX (3), 0.9);
    // Equal abscissae keep their input order.
    EXPECT_EQ (s.getY (1), 5.0);
    EXPECT_EQ (s.getY (2), 6.0);
    EXPECT_EQ (s.getY (-1), 0.0);
    EXPECT_EQ (s.getY (4), 0.0);
}

//==============================================================================
TEST (Spline, MatchesTheNaturalSplineOnRandomData)
{
    // A fixed seed makes a failure repeatable with the same standard library. Gaps of at least
    // 0.01 keep the abscissae strictly increasing, as the reference solver needs, and free of
    // steps.
    std::mt19937 gen (42);
    std::uniform_real_distribution<double> step (0.01, 0.3), value (-1.0, 1.0);

    for (int n = 3; n <= 24; ++n)
    {
        std::vector<double> x (at (n)), y (at (n));
        double pos = -0.2;
        for (int i = 0; i < n; ++i)
        {
            pos += step (gen);
            x[at (i)] = pos;
            y[at (i)] = value (gen);
        }

        const auto m = referenceSecondDerivatives (x, y);
        enl_interp s (x.data(), y.data(), n);
        int hint = 0;

        for (int k = 0; k <= 1000; ++k)
        {
            const double v = x.front() - 0.1 + (x.back() - x.front() + 0.2) * k / 1000.0;
            ASSERT_NEAR (s.cspline (v, &hint), referenceSpline (x, y, m, v), 1e-9)
                << "n " << n << " at " << v;
        }

        for (int i = 0; i < n; ++i)
            EXPECT_NEAR (splineAt (s, x[at (i)]), y[at (i)], 1e-12) << "knot " << i;
    }
}

TEST (Spline, SecondDerivativeOfTheThreePointCase)
{
    const double x[3] = { 0, 0.5, 1 }, y[3] = { 0, 0.8, 1 };
    enl_interp s (x, y, 3);
    // Second central difference. At the middle point the third derivative jumps from -7.2 to 7.2,
    // which adds e * 14.4 / 6 = 2.4e-4, inside the tolerance of 1e-3. A much smaller e would let
    // rounding dominate, since the difference is divided by e * e.
    const auto second = [&] (double v)
    {
        const double e = 1e-4;
        return (splineAt (s, v + e) - 2.0 * splineAt (s, v) + splineAt (s, v - e)) / (e * e);
    };
    EXPECT_NEAR (second (0.5), -3.6, 1e-3);
    // One step in from the end, so that v - e lands on 0 and not outside. The second derivative
    // here is -7.2 * 1e-4 = -7.2e-4, within the tolerance around 0.
    EXPECT_NEAR (second (1e-4), 0.0, 2e-3); // natural ends
    EXPECT_NEAR (second (1.0 - 1e-4), 0.0, 2e-3);
}

TEST (Spline, EndPoints)
{
    const double x[5] = { 0.1, 0.3, 0.35, 0.8, 1.0 }, y[5] = { 0.2, 0.9, 0.4, 0.7, 0.05 };
    enl_interp s (x, y, 5);
    int hint = 0;
    EXPECT_EQ (s.cspline (0.1, &hint), 0.2); // exactly y_0 with no hint
    // The hint is the index of the interval's upper point: 1 stands for 0.1 to 0.3.
    EXPECT_EQ (hint, 1);
    hint = 0;
    EXPECT_NEAR (s.cspline (1.0, &hint), 0.05, 1e-12);
    EXPECT_EQ (hint, 0); // the last interval does not touch the hint
}

TEST (Spline, StepSplitsIntoIndependentSplines)
{
    const double x[6] = { 0, 0.2, 0.4, 0.4, 0.7, 1 };
    const double y[6] = { 0, 0.3, 0.5, 0.1, 0.6, 1 };
    enl_interp whole (x, y, 6), left (x, y, 3), right (x + 3, y + 3, 3);

    for (int k = 0; k <= 100; ++k)
    {
        const double v = k / 100.0;
        // The step itself belongs to the right run: 40 / 100.0 is the same double as 0.4, and the
        // value there is 0.1, not 0.5.
        const double expected = v < 0.4 ? splineAt (left, v) : splineAt (right, v);
        EXPECT_NEAR (splineAt (whole, v), expected, 1e-12) << "at " << v;
    }
    // Below the curve the left run is extended, above it the right run.
    EXPECT_NEAR (splineAt (whole, -0.3), splineAt (left, -0.3), 1e-12);
    EXPECT_NEAR (splineAt (whole, 1.4), splineAt (right, 1.4), 1e-12);
}

TEST (Spline, HintFollowsARisingSeries)
{
    const double x[6] = { 0, 0.1, 0.3, 0.6, 0.65, 1 }, y[6] = { 0, 0.5, 0.2, 0.9, 0.8, 1 };
    enl_interp s (x, y, 6);
    int hint = 0, last = 0;

    for (int k = 0; k < 1000; ++k)
    {
        const double v = k / 1000.0;
        const double value = s.cspline (v, &hint);
        EXPECT_EQ (value, s.cspline (v, nullptr));
        EXPECT_GE (hint, last);
        // The hint names the interval with x[hint - 1] <= v < x[hint]. For v = 0.3 that is 3,
        // since an inner point opens the interval on its right.
        EXPECT_TRUE (x[at (hint - 1)] <= v && v < x[at (hint)]) << "at " << v << " hint " << hint;
        last = hint;
    }
    EXPECT_EQ (last, 5);
}

TEST (Spline, BadHintsAreIgnored)
{
    const double x[4] = { 0, 1, 2, 3 }, y[4] = { 0, 2, 1, 3 };
    enl_interp s (x, y, 4);
    const double expected = s.cspline (1.5, nullptr);

    // For v = 1.5 the right interval is 2. The list has values outside 1 to 3, the int limits,
    // where hint - 1 or hint + 1 would overflow, and 3, a real interval but the wrong one. Each
    // must give the same value and be replaced by 2.
    for (int bad : { -5, 0, 3, 4, 5, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
    {
        int hint = bad;
        EXPECT_EQ (s.cspline (1.5, &hint), expected) << "hint " << bad;
        EXPECT_EQ (hint, 2) << "hint " << bad;
    }

    // A valid hint for another interval: the search runs.
    int hint = 1;
    EXPECT_EQ (s.cspline (1.5, &hint), expected);
    EXPECT_EQ (hint, 2);
    hint = 3;
    EXPECT_EQ (s.cspline (0.5, &hint), s.cspline (0.5, nullptr));
    EXPECT_EQ (hint, 1);
}

TEST (Spline, ValueAtAStepDoesNotDependOnTheHint)
{
    const double x[4] = { 0, 0.5, 0.5, 1 }, y[4] = { 0, 0.2, 0.8, 1 };
    enl_interp s (x, y, 4);
    // Hints 1 to 3 are intervals that touch 0.5, with 2 the empty one between the equal points;
    // the others are out of range. The last point at 0.5 has to give the value in each case.
    for (int hint = -1; hint <= 5; ++hint)
    {
        int h = hint;
        EXPECT_EQ (s.cspline (0.5, &h), 0.8) << "hint " << hint;
    }
}

TEST (Spline, ExtremeDataStaysFinite)
{
    // The spans of the second and third rows exceed DBL_MAX, the fourth has slopes of about 1e600,
    // the fifth has gaps of one subnormal unit, whose reciprocal overflows, and in the sixth two
    // ordinates differ by 2e308.
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> cases = {
        { { 0, 1e-3, 2e-3, 3e-3 }, { 1e300, -1e300, 1e300, -1e300 } },
        { { -1e308, 0, 1e308 }, { 0, 1, 0 } },
        { { -DBL_MAX, 0, DBL_MAX }, { -DBL_MAX, DBL_MAX, -DBL_MAX } },
        { { 0, 1e-300, 2e-300, 1 }, { 0, 1e300, -1e300, 0 } },
        { { 0, 4.9e-324, 1e-323, 1.5e-323 }, { 0, 1, 0, 1 } },
        { { 0, 0.5, 0.5 + 1e-9, 1 }, { 0, 1e308, -1e308, 1 } },
    };

    for (const auto& [x, y] : cases)
    {
        enl_interp s (x.data(), y.data(), count (x));
        int hint = 0;
        for (int k = -100; k <= 200; ++k)
        {
            // Both ends are divided before subtracting: from -DBL_MAX to DBL_MAX the plain
            // difference is infinite, and infinity times k = 0 would be NaN. The product can still
            // overflow for large k, so some queries in the widest rows are infinite.
            const double v = x.front() + (x.back() / 100.0 - x.front() / 100.0) * k;
            EXPECT_TRUE (std::isfinite (s.cspline (v, &hint))) << "at " << v;
            EXPECT_TRUE (std::isfinite (s.lagrange (v))) << "at " << v;
            EXPECT_TRUE (std::isfinite (s.divdiff (v))) << "at " << v;
        }
        for (const double v : awkwardInputs)
            EXPECT_TRUE (std::isfinite (splineAt (s, v))) << "at " << v;

        // The points themselves are still hit where the arithmetic allows.
        EXPECT_EQ (splineAt (s, x.front()), y.front());
    }
}

TEST (Spline, FarExtrapolationSaturates)
{
    const double x[3] = { 0, 0.5, 1 }, y[3] = { 0, 0.8, 1 };
    enl_interp s (x, y, 3);
    // Interval 1 has b = 1.2 > 0: the cubic grows without bound to the right.
    EXPECT_EQ (splineAt (s, 1e200), DBL_MAX);
    EXPECT_EQ (splineAt (s, pinf), DBL_MAX);
    // Summed as it stands, 1.9 t - 1.2 t^3 at minus infinity is -inf + inf, which is NaN, so the
    // cubic term has to decide.
    EXPECT_EQ (splineAt (s, -pinf), DBL_MAX); // b = -1.2 on the left: -t^3 grows
}

//==============================================================================
TEST (Spline, PolynomialFormsReproduceACubic)
{
    // Through five points there is exactly one polynomial of degree 4 or less, so both forms must
    // give back this cubic everywhere, also from 2 to 3, outside the points.
    const auto cubic = [] (double v)
    { return 0.5 - v + 2.0 * v * v - 0.75 * v * v * v; };
    const std::vector<double> x = { -1, -0.2, 0.4, 1.1, 2 };
    std::vector<double> y;
    for (const double v : x)
        y.push_back (cubic (v));

    enl_interp s (x.data(), y.data(), count (x));
    for (int k = -20; k <= 60; ++k)
    {
        const double v = k / 20.0;
        EXPECT_NEAR (s.lagrange (v), cubic (v), 1e-9) << "at " << v;
        EXPECT_NEAR (s.divdiff (v), cubic (v), 1e-9) << "at " << v;
    }
}

TEST (Spline, PolynomialFormsWithEqualAbscissae)
{
    // The group at 0.5 counts once, with the value the spline takes there (the last point's).
    const double x[5] = { 0, 0.5, 0.5, 1, 2 }, y[5] = { 1, 7, 3, 2, 5 };
    const double distinctX[4] = { 0, 0.5, 1, 2 }, distinctY[4] = { 1, 3, 2, 5 };
    enl_interp s (x, y, 5), ref (distinctX, distinctY, 4);

    for (int k = -10; k <= 30; ++k)
    {
        const double v = k / 10.0;
        EXPECT_NEAR (s.lagrange (v), ref.lagrange (v), 1e-12);
        EXPECT_NEAR (s.divdiff (v), ref.divdiff (v), 1e-12);
    }
    EXPECT_NEAR (s.lagrange (0.5), splineAt (s, 0.5), 1e-12);
    EXPECT_NEAR (s.divdiff (0.5), splineAt (s, 0.5), 1e-12);
}

TEST (Spline, PolynomialFormsOnFewPoints)
{
    // The line y = 2x. A count of 1 leaves only (1, 2), a constant that even a NaN query returns.
    const double x[2] = { 1, 3 }, y[2] = { 2, 6 };
    enl_interp one (x, y, 1), two (x, y, 2);
    EXPECT_EQ (one.lagrange (10), 2.0);
    EXPECT_EQ (one.divdiff (10), 2.0);
    EXPECT_NEAR (two.lagrange (2), 4.0, 1e-12);
    EXPECT_NEAR (two.divdiff (5), 10.0, 1e-12);
    EXPECT_EQ (one.lagrange (qnan), 2.0);
}

TEST (Spline, CoefficientsCanBeComputedUpFront)
{
    const double x[4] = { 0, 1, 2, 3 }, y[4] = { 0, 2, 1, 3 };
    enl_interp lazy (x, y, 4), eager (x, y, 4);
    // Both instances must agree bit for bit, so calling these two ahead may not alter later
    // results.
    eager.cspline_coef();
    eager.divdiff_coef();
    for (int k = 0; k <= 30; ++k)
    {
        EXPECT_EQ (splineAt (lazy, k / 10.0), splineAt (eager, k / 10.0));
        EXPECT_EQ (lazy.divdiff (k / 10.0), eager.divdiff (k / 10.0));
    }
}
