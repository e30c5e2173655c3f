/*
 * Turns the drawn points into two tables for one FFT size: curve, the output position for each
 * input position, and transfer, the relative shift of each bin. build cleans the points, fills
 * curve, derives transfer from it and publishes a copy of both through handover. computeXY reads
 * current and not the published copy, so it must not run at the same time as build. In curve, -1
 * marks a position outside the points.
 */
#include "effects/spectrobend/ZizuCurve.h"

#include "effects/spectrobend/Spline.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
float finiteUnit (float v) noexcept
{
    return std::isfinite (v) ? std::clamp (v, 0.0f, 1.0f) : 0.0f;
}
} // namespace

//==============================================================================
ZizuScale::ZizuScale (int scaleIndex) noexcept
    : linear (scaleIndex != 1 && scaleIndex != 2)
{
    if (linear)
        return;

    const double c = scaleIndex == 2 ? 11.0 : 5.0;
    // e becomes c squared, and o makes position 1 land on frequency 1. Scale 1 has e = 25 and o =
    // 1/24, so position 0.5 gives (5 - 1) / 24, about 0.167; scale 2 gives 10 / 120, about 0.083.
    k = float (2.0 * std::log (c));
    const float e = std::exp (k);
    o = float (1.0 / (double (e) - 1.0));
}

float ZizuScale::positionToFrequency (float p) const noexcept
{
    return linear ? p : o * std::exp (k * p) - o;
}

float ZizuScale::frequencyToPosition (float x) const noexcept
{
    return linear ? x : std::log ((x + o) / o) / k;
}

//==============================================================================
ZizuCurve::ZizuCurve()
{
    current.curve.fill (-1.0f);
    current.transfer.fill (-1.0f);
    handover.forEach ([this] (Tables& t)
                      { t = current; });
}

ZizuCurve::~ZizuCurve() = default;

void ZizuCurve::build (const PointF* points, int numPoints, bool useSpline, int scaleIndex, int fftSize)
{
    // Points can come from stored data: keep 2..32 finite positions ordered by input position.
    PointF p[maxPoints];
    int n = points != nullptr ? std::clamp (numPoints, 0, maxPoints) : 0;
    for (int i = 0; i < n; ++i)
    {
        p[i] = points[i];
        p[i].x = finiteUnit (p[i].x);
        p[i].y = finiteUnit (p[i].y);
    }
    if (n < 2)
    {
        p[0] = PointF { 0.0f, 0.0f, 0, {} };
        p[1] = PointF { 1.0f, 1.0f, 0, {} };
        n = 2;
    }
    // Stable, because the order of points on one input position decides the direction of a
    // vertical step and which point the spline keeps.
    std::stable_sort (p, p + n, [] (const PointF& a, const PointF& b)
                      { return a.x < b.x; });

    // Entries from h on keep what was there before, so fftSize, stored as 2 * h, tells how much of
    // the tables is current.
    const int h = std::clamp (fftSize / 2, 0, tableSize - 4);
    current.fftSize = 2 * h;
    buildCurveTable (current.curve.data(), p, n, useSpline, h);
    buildTransferTable (current.transfer.data(), current.curve.data(), scaleIndex, h);

    handover.write() = current;
    handover.publish();
}

void ZizuCurve::buildCurveTable (float* table, const PointF* p, int n, bool useSpline, int h)
{
    if (useSpline && n > 2)
    {
        // The spline needs strictly increasing abscissae: points sharing an input position
        // collapse to the first of them.
        std::vector<double> xs, ys;
        xs.reserve ((size_t) n);
        ys.reserve ((size_t) n);
        for (int i = 0; i < n; ++i)
            if (xs.empty() || double (p[i].x) > xs.back())
            {
                xs.push_back (p[i].x);
                ys.push_back (p[i].y);
            }

        if (xs.size() > 2)
        {
            const int count = (int) xs.size();
            spline = std::make_unique<enl_interp> (xs.data(), ys.data(), count);
            int hint = 0;
            for (int i = 0; i < h; ++i)
            {
                const float u = float (i) / float (h);
                if (u < p[0].x || u > p[n - 1].x)
                {
                    table[i] = -1.0f;
                    continue;
                }
                const double y = spline->cspline (double (u), &hint);
                // The spline can swing past its points, so the value is clipped to 0..1; this also
                // keeps -1 free as a mark.
                table[i] = std::isfinite (y) ? (y >= 1.0 ? 1.0f : (y < 0.0 ? 0.0f : float (y))) : 0.0f;
            }
            return;
        }
    }

    // Straight segments; the segment advances by at most one point per entry.
    int j = 0;
    float slope = 0.0f;
    for (int i = 0; i < h; ++i)
    {
        const float u = float (i) / float (h);
        if (u < p[0].x || u >= p[n - 1].x)
        {
            table[i] = -1.0f;
            continue;
        }
        // With points (0,0), (0.5,1), (1,0) and h = 8, entry 0 enters the first segment with slope
        // 2 and entry 4 the second with slope -2; entry 5 is then 1 - 0.25 = 0.75.
        if (u >= p[j].x && j < n - 1)
        {
            ++j;
            const float dx = p[j].x - p[j - 1].x;
            // Points on one input position make a vertical step, not an infinite slope.
            slope = dx > 0.0f ? (p[j].y - p[j - 1].y) / dx : 0.0f;
        }
        const int from = std::max (j - 1, 0);
        table[i] = std::clamp ((u - p[from].x) * slope + p[from].y, 0.0f, 1.0f);
    }
}

void ZizuCurve::buildTransferTable (float* transfer, const float* curve, int scaleIndex, int h) noexcept
{
    if (h <= 0)
    {
        transfer[0] = -1.0f;
        return;
    }

    const ZizuScale scale (scaleIndex);
    const float g = float (h);
    for (int j = 0; j < h; ++j)
    {
        float t;
        if (scale.linear)
        {
            t = curve[j];
        }
        else
        {
            // The curve entry whose position stands for the frequency of bin j. Entries at and
            // beyond h are not part of this size's table.
            const float a = scale.frequencyToPosition (float (j) / g) * g;
            t = curve[std::clamp (int (a), 0, h - 1)];
        }

        // The exact comparison works because curve holds either -1 itself or a value in 0..1. Bin
        // 0 would divide by 0 below.
        if (t == -1.0f || j == 0)
        {
            transfer[j] = -1.0f;
            continue;
        }
        const float v = scale.positionToFrequency (t);
        // Target bin over source bin, less 1: on the linear scale with h = 1024, bin 100 and a
        // curve value of 0.2 give 204.8 / 100 - 1 = 1.048. A result of 0 means no shift.
        transfer[j] = v * g / float (j) - 1.0f;
    }
    transfer[0] = -1.0f;
}

void ZizuCurve::computeXY (float* outX, float* outY, float x, int scaleIndex, int fftSize) const noexcept
{
    // fftSize should match the last build, since curve was filled for that size; the lower limit
    // of 1 avoids dividing by 0.
    const int h = std::clamp (fftSize / 2, 1, tableSize - 4);
    const float* curve = current.curve.data();
    x = std::isfinite (x) ? std::clamp (x, 0.0f, float (h)) : 0.0f;
    const ZizuScale scale (scaleIndex);

    if (scale.linear)
    {
        *outX = x;
        *outY = curve[std::min (int (x), h - 1)];
        return;
    }

    const float u = x / float (h);
    *outX = scale.positionToFrequency (u) * float (h);
    // A mark of -1 goes through the scale too and comes out as -0.04 on scale 1 and about -0.008
    // on scale 2, so positions outside the points still read as negative.
    const int a = std::clamp (int (scale.frequencyToPosition (u) * float (h)), 0, h - 1);
    *outY = scale.positionToFrequency (curve[a]);
}
