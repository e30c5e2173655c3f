#pragma once

#include <cstddef>
#include <vector>

/*  Natural cubic spline through the points of the warp curve (input positions as abscissae,
    output positions as ordinates). The processor builds one for its transfer table and the curve
    editor one for drawing; each owner recreates its object whenever the points change.

    Between x_i and x_(i+1) the value is y_i + t (d_i + t (c_i + t b_i)) with t = x - x_i; the
    second derivative is 0 at both ends (natural), and below the first abscissa or above the last
    one the end interval's cubic is extended.

    Every evaluation is finite, whatever the points. The points are cleaned once, in the
    constructor:
    - n <= 0 or a null array: no points, and every evaluation gives 0;
    - points whose abscissa or ordinate is NaN or infinite are dropped;
    - the points are sorted by abscissa (stable: points sharing an abscissa keep their order);
    - one point: the constant y_0; two points: the straight line through them.
    Indices (the search hint, getX, getY) refer to the cleaned points.

    Equal abscissae: two neighbours closer than a billionth of the curve's span (in particular,
    at the same x) form a step. The curve is split there into independent natural splines, the
    step's value is the left point's ordinate just below the abscissa and the right point's at
    it and above (the last point of a group of equal abscissae wins); a step at either end
    extends as a constant. A run of two points between steps is a straight line.

    Evaluating at NaN gives the value at the first abscissa. If extreme data (ordinates near the
    double range, or extrapolation far outside the curve) overflow the arithmetic, the result
    saturates at +-DBL_MAX; an interval whose coefficients would overflow falls back to a straight
    segment, or to a step when even its slope overflows.
*/
class enl_interp
{
public:
    /** End condition: second derivative 0 at both ends. */
    static constexpr int natural = 1;

    /** Copies and cleans n points (see above). Allocates. */
    enl_interp (const double* x, const double* y, const int& n);
    ~enl_interp();

    /** The spline's value at x. hint is a 1-based interval index (interval k runs from x_(k-1)
        to x_k) that the caller keeps across a series of evaluations, starting at 0 (no hint); a
        hint outside 1 .. n-1 is ignored, and a null hint is allowed. Computes the coefficients
        on first use. */
    double cspline (const double& x, int* hint);

    /** Computes the spline coefficients (cspline calls it when needed). */
    void cspline_coef();

    /** The polynomial of lowest degree through the points, in Lagrange form and in Newton's
        divided-difference form. Points sharing an abscissa count once, with the value the
        spline takes there. A result that overflows saturates at +-DBL_MAX; where it is undefined
        (NaN) the spline's value is returned. */
    double lagrange (const double& x);
    double divdiff (const double& x);
    void divdiff_coef();

    /** Points kept after cleaning, and their coordinates (0 for an index out of range). */
    int getNumPoints() const noexcept { return numPoints; }
    double getX (int i) const noexcept;
    double getY (int i) const noexcept;

    int type = natural;

private:
    std::vector<double> dd;  // Newton coefficients, one per distinct abscissa
    std::vector<double> ddX; // the distinct abscissae they belong to
    std::vector<double> b;   // cubic coefficient of each interval
    std::vector<double> c;   // quadratic
    std::vector<double> d;   // linear
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<unsigned char> isStep; // y_i up to x_(i+1), y_(i+1) from there on
    int numPoints = 0;
    bool splineComputed = false;
    bool divdiffComputed = false;
    double minGap = 0.0; // neighbours this close count as equal abscissae

    std::size_t at (int i) const noexcept { return static_cast<std::size_t> (i); }
    bool isDegenerate (int i) const noexcept;
    bool isDistinctNode (int i) const noexcept;
    double firstAbscissaIfNaN (double x) const noexcept;
};
