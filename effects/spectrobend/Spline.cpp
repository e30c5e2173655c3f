/*
 * Interpolates a set of points by a natural cubic spline, or by the single polynomial through them
 * in two forms. The constructor cleans and sorts the points and sets minGap, which decides what
 * counts as a step everywhere else. Spline and Newton coefficients are worked out at the first
 * evaluation and kept, so evaluating can change the object, and threads must not share one without
 * a lock. lagrange and divdiff turn to cspline when their own arithmetic ends in NaN.
 */
#include "effects/spectrobend/Spline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace
{
// Neighbouring abscissae closer than this share of the curve's span count as equal.
constexpr double relativeMinGap = 1.0e-9;

// NaN gives the fallback, while an infinity becomes the largest double of its sign.
double saturated (double v, double fallback) noexcept
{
    if (std::isnan (v))
        return fallback;

    return std::clamp (v, -DBL_MAX, DBL_MAX);
}

bool allFinite (double p, double q, double r) noexcept
{
    return std::isfinite (p) && std::isfinite (q) && std::isfinite (r);
}
} // namespace

//==============================================================================
enl_interp::enl_interp (const double* x, const double* y, const int& n)
{
    if (x != nullptr && y != nullptr && n > 0)
    {
        std::vector<std::pair<double, double>> points;
        points.reserve (at (n));

        for (int i = 0; i < n; ++i)
            if (std::isfinite (x[i]) && std::isfinite (y[i]))
                points.emplace_back (x[i], y[i]);

        std::stable_sort (points.begin(), points.end(),
                          [] (const auto& p, const auto& q)
                          { return p.first < q.first; });

        numPoints = static_cast<int> (points.size());
        xs.reserve (points.size());
        ys.reserve (points.size());

        for (const auto& p : points)
        {
            xs.push_back (p.first);
            ys.push_back (p.second);
        }
    }

    const std::size_t count = at (numPoints);
    b.assign (count, 0.0);
    c.assign (count, 0.0);
    d.assign (count, 0.0);
    isStep.assign (count, 0);
    // Room for the largest case, so divdiff_coef can fill both without allocating.
    dd.reserve (count);
    ddX.reserve (count);

    if (numPoints >= 2)
    {
        double span = xs.back() - xs.front();

        // With ends at -1e308 and 1e308 the span overflows; an infinite minGap would turn every
        // interval into a step.
        if (! std::isfinite (span))
            span = DBL_MAX;

        minGap = span * relativeMinGap;
    }
}

enl_interp::~enl_interp() = default;

double enl_interp::getX (int i) const noexcept
{
    return i >= 0 && i < numPoints ? xs[at (i)] : 0.0;
}

double enl_interp::getY (int i) const noexcept
{
    return i >= 0 && i < numPoints ? ys[at (i)] : 0.0;
}

bool enl_interp::isDegenerate (int i) const noexcept
{
    // Needs i + 1 to be a valid index. Equality is included so that identical abscissae still
    // match when minGap is 0.
    return xs[at (i + 1)] - xs[at (i)] <= minGap;
}

bool enl_interp::isDistinctNode (int i) const noexcept
{
    // The last point of a group of equal abscissae stands for the group.
    return i == numPoints - 1 || ! isDegenerate (i);
}

double enl_interp::firstAbscissaIfNaN (double x) const noexcept
{
    // Reads xs[0], so callers deal with an empty set first.
    return std::isnan (x) ? xs[0] : x;
}

//==============================================================================
void enl_interp::cspline_coef()
{
    splineComputed = true;
    const int n = numPoints;

    if (n < 2)
        return;

    // Second derivatives M_i; natural ends keep M_0 = M_(n-1) = 0.
    std::vector<double> m (at (n), 0.0);

    if (n >= 3)
    {
        // Row r belongs to interior point r + 1.
        const std::size_t rows = at (n - 2);
        std::vector<double> sub (rows), diag (rows), super (rows), rhs (rows);

        for (int i = 1; i <= n - 2; ++i)
        {
            const std::size_t r = at (i - 1);

            // A point next to a step ends its run: pinning M to 0 there makes the runs on
            // either side independent natural splines, solved in the same pass.
            if (isDegenerate (i - 1) || isDegenerate (i))
            {
                sub[r] = 0.0;
                diag[r] = 1.0;
                super[r] = 0.0;
                rhs[r] = 0.0;
                continue;
            }

            const double h0 = xs[at (i)] - xs[at (i - 1)];
            const double h1 = xs[at (i + 1)] - xs[at (i)];
            // Equal first derivatives on both sides of point i give h0 M_(i-1) + 2 (h0 + h1) M_i +
            // h1 M_(i+1) = rhs. For (0,0), (1,1), (2,0) this is 4 M_1 = -12, so M_1 = -3.
            sub[r] = h0;
            diag[r] = 2.0 * (h0 + h1);
            super[r] = h1;
            rhs[r] = 6.0 * ((ys[at (i + 1)] - ys[at (i)]) / h1 - (ys[at (i)] - ys[at (i - 1)]) / h0);
        }

        // Diagonally dominant, so no pivoting.
        for (std::size_t r = 1; r < rows; ++r)
        {
            // Removes sub[r] with the help of the row above; pinned rows have sub = 0 and pass
            // through unchanged.
            const double factor = sub[r] / diag[r - 1];
            diag[r] -= factor * super[r - 1];
            rhs[r] -= factor * rhs[r - 1];
        }

        // Row r solves m[r + 1], hence the last row fills m[rows]; the two end values stay 0.
        m[rows] = rhs[rows - 1] / diag[rows - 1];

        for (std::size_t r = rows - 1; r-- > 0;)
            m[r + 1] = (rhs[r] - super[r] * m[r + 2]) / diag[r];

        // Overflow on absurd data: fall back to straight segments rather than spread NaN.
        if (! std::all_of (m.begin(), m.end(), [] (double v)
                           { return std::isfinite (v); }))
            std::fill (m.begin(), m.end(), 0.0);
    }

    for (int i = 0; i <= n - 2; ++i)
    {
        const std::size_t k = at (i);

        if (isDegenerate (i))
        {
            b[k] = c[k] = d[k] = 0.0;
            isStep[k] = 1;
            continue;
        }

        const double h = xs[k + 1] - xs[k];
        const double slope = (ys[k + 1] - ys[k]) / h;
        // In the example above, the first interval gets cubic -0.5, quadratic 0 and linear 1.5, so
        // t = 1 gives 1.5 - 0.5 = 1, the second point's ordinate.
        double cubic = (m[k + 1] - m[k]) / (6.0 * h);
        double quadratic = m[k] / 2.0;
        double linear = slope - (h * m[k + 1] + 2.0 * h * m[k]) / 6.0;

        if (! allFinite (cubic, quadratic, linear))
        {
            cubic = quadratic = 0.0;
            linear = slope;
        }

        isStep[k] = 0;

        if (! std::isfinite (linear))
        {
            linear = 0.0;
            isStep[k] = 1;
        }

        b[k] = cubic;
        c[k] = quadratic;
        d[k] = linear;
    }
}

double enl_interp::cspline (const double& x, int* hint)
{
    if (! splineComputed)
        cspline_coef();

    const int n = numPoints;

    if (n == 0)
        return 0.0;

    if (n == 1)
        return ys[0];

    int noHint = 0;
    int& h = hint != nullptr ? *hint : noHint;
    const double v = firstAbscissaIfNaN (x);

    if (h > n)
        h = 1;

    int k = 0;

    if (v >= xs[at (n - 1)])
    {
        k = n - 1;
    }
    else if (h >= 1 && h <= n - 1 && xs[at (h - 1)] <= v && v < xs[at (h)])
    {
        // The upper bound is strict so that a value at a step's abscissa is the same whether
        // the hint or the search found the interval.
        k = h;
    }
    else
    {
        // Largest k with x_(k-1) <= v (1 when v lies below x_0); v < x_(n-1) here.
        h = 1;
        int lo = 1, hi = n;

        // Keeps x_(lo-1) <= v < x_(hi-1) when v is not below x_0. For abscissae 0, 1, 2, 3 and v =
        // 1.5, mid 2 raises lo to 2, mid 3 lowers hi to 3, and k = 2 is the interval from 1 to 2.
        while (hi > lo + 1)
        {
            const int mid = lo + (hi - lo) / 2;

            if (xs[at (mid - 1)] > v)
            {
                hi = mid;
            }
            else
            {
                lo = mid;
                h = mid;
            }
        }

        k = lo;
    }

    const std::size_t i = at (k - 1);

    if (isStep[i] != 0)
        return v < xs[i + 1] ? ys[i] : ys[i + 1];

    // An infinite t times a zero coefficient would be NaN, hence the limit.
    const double t = std::clamp (v - xs[i], -DBL_MAX, DBL_MAX);
    return saturated (ys[i] + t * (d[i] + t * (c[i] + t * b[i])), ys[i]);
}

//==============================================================================
double enl_interp::lagrange (const double& x)
{
    if (numPoints == 0)
        return 0.0;

    const double v = firstAbscissaIfNaN (x);
    double sum = 0.0;

    for (int j = 0; j < numPoints; ++j)
    {
        // Two nodes on one abscissa would put a zero in the divisor below, so one stands for the
        // group.
        if (! isDistinctNode (j))
            continue;

        double term = ys[at (j)];

        for (int i = 0; i < numPoints; ++i)
            if (i != j && isDistinctNode (i))
                term *= (v - xs[at (i)]) / (xs[at (j)] - xs[at (i)]);

        sum += term;
    }

    if (std::isnan (sum))
        return cspline (v, nullptr);

    return saturated (sum, 0.0);
}

void enl_interp::divdiff_coef()
{
    dd.clear();
    ddX.clear();

    for (int i = 0; i < numPoints; ++i)
    {
        if (isDistinctNode (i))
        {
            ddX.push_back (xs[at (i)]);
            dd.push_back (ys[at (i)]);
        }
    }

    const std::size_t m = dd.size();

    // Works in place from the end down, so dd[j - 1] still holds the previous level. For (0,0),
    // (1,1), (2,4) the values go from 0, 1, 4 to 0, 1, 3 and then 0, 1, 1.
    for (std::size_t level = 1; level < m; ++level)
        for (std::size_t j = m - 1; j >= level; --j)
            dd[j] = (dd[j] - dd[j - 1]) / (ddX[j] - ddX[j - level]);

    divdiffComputed = true;
}

double enl_interp::divdiff (const double& x)
{
    if (! divdiffComputed)
        divdiff_coef();

    if (dd.empty())
        return 0.0;

    const double v = firstAbscissaIfNaN (x);
    double p = dd.back();

    // Nested form of Newton's polynomial: with the coefficients 0, 1, 1 of those points, v = 3
    // starts at 1, then gives 1 + 2 * 1 = 3 and 0 + 3 * 3 = 9.
    for (std::size_t j = dd.size() - 1; j-- > 0;)
        p = dd[j] + (v - ddX[j]) * p;

    if (std::isnan (p))
        return cspline (v, nullptr);

    return saturated (p, 0.0);
}
