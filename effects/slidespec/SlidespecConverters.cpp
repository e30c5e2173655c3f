/*
 * Converts between 0..1 knob values, their physical quantities and their texts, for a frequency
 * shift in Hz and a scale given either as a ratio or in semitones. Knob values are held to 0..1
 * with NaN as 0, and typed texts go through readQuantity, so bad input still ends in range. The
 * Inc and Dec functions work on the text alone, through step.
 */
#include "effects/slidespec/SlidespecConverters.h"

#include "core/Utilities.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double shiftFactor = 74.62944380432972; // 4000 / (e^4 - 1)
constexpr double ln4 = 1.3862943611198906;
constexpr float maxShiftHz = 4000.0f;
constexpr float minRatio = 0.5f, maxRatio = 2.0f;
constexpr float maxSemitones = 12.0f;

float clamp01 (float x) noexcept
{
    return x >= 0.0f ? std::min (x, 1.0f) : 0.0f; // NaN counts as 0
}

/** The number a text starts with; 0 when it has none or it is NaN, held to the texts' limit. */
float readQuantity (char* text) noexcept
{
    float v = 0.0f;
    if (mySscanf (text, "%f", &v) != 1 || std::isnan (v))
        return 0.0f;
    return std::clamp (v, -utilTextValueLimit, utilTextValueLimit);
}

// Rewrites the caller's text in place, with six decimals. Only the end being moved towards is
// limited: 3995 up by 10 stops at 4000, but -5000 up by 10 becomes -4990.
void step (char* text, bool up, float by, float bound)
{
    float v = readQuantity (text);
    v = up ? std::min (bound, v + by) : std::max (bound, v - by);
    mySprintf (text, "%f", v);
}

// The distance from the centre, 0..1, drives an exponential that is fine near 0 Hz and coarse at
// the sides. x = 0.75 gives d = 0.5 and (e^2 - 1) * 74.63 = 476.8 Hz; 0.25 gives -476.8.
float shiftOf (float x) noexcept
{
    x = clamp01 (x);
    const auto d = float (x > 0.5f ? (double (x) - 0.5) * 2.0 : 1.0 - 2.0 * double (x));
    const float e = std::exp (4.0f * d);
    const auto hz = float (double (e) * shiftFactor - shiftFactor);
    return x > 0.5f ? hz : -hz;
}
} // namespace

//==============================================================================
void FloatToShiftStr (float x, char* text)
{
    mySprintf (text, "%6.1f", shiftOf (x));
}

void ShiftStrToFloat (char* text, float* x)
{
    float q = readQuantity (text);
    const bool negative = q < 0.0f;
    // The curve is inverted on the magnitude, since the logarithm fails for large negative shifts;
    // the sign then picks the half. 476.8 gives t = 0.5, thus 0.75, or 0.25 when negative.
    q = std::abs (q);
    const float t = float (std::log ((double (q) + shiftFactor) / shiftFactor)) * 0.25f;
    *x = clamp01 (negative ? (1.0f - t) * 0.5f : t * 0.5f + 0.5f);
}

void DecShift (char* text, bool large) { step (text, false, large ? 10.0f : 1.0f, -maxShiftHz); }
void IncShift (char* text, bool large) { step (text, true, large ? 10.0f : 1.0f, maxShiftHz); }
void FloatToShift (float x, float* hz) { *hz = shiftOf (x); }

//==============================================================================
void FloatToScaleStr (float x, char* text)
{
    float ratio = 1.0f;
    FloatToScale (x, &ratio);
    mySprintf (text, "%6.2f", ratio);
}

void ScaleStrToFloat (char* text, float* x)
{
    // No logarithm for a ratio of 0 or below: the lowest ratio.
    const float q = readQuantity (text);
    *x = q > 0.0f ? clamp01 (float (double (float (std::log (2.0 * double (q)))) / ln4)) : 0.0f;
}

void DecScale (char* text, bool large) { step (text, false, large ? 0.1f : 0.01f, minRatio); }
void IncScale (char* text, bool large) { step (text, true, large ? 0.1f : 0.01f, maxRatio); }

// 0.5 * 4^x: 0, 0.5 and 1 give the ratios 0.5, 1 and 2. ScaleStrToFloat inverts it as ln (2q) / ln
// 4.
void FloatToScale (float x, float* ratio)
{
    *ratio = float (0.5 * std::exp (double (clamp01 (x)) * ln4));
}

//==============================================================================
void FloatToScaleTStr (float x, char* text)
{
    mySprintf (text, "%4.2f", (clamp01 (x) - 0.5f) * 24.0f);
}

void ScaleTStrToFloat (char* text, float* x)
{
    *x = clamp01 (readQuantity (text) / 24.0f + 0.5f);
}

void DecScaleT (char* text, bool large) { step (text, false, large ? 1.0f : 0.01f, -maxSemitones); }
void IncScaleT (char* text, bool large) { step (text, true, large ? 1.0f : 0.01f, maxSemitones); }

// Semitones over 12 are octaves: x = 0.75 is 6 semitones, a ratio of 1.414. This is the same curve
// as FloatToScale, as 2^(2x - 1) = 0.5 * 4^x; the two families differ in the unit of their texts.
void FloatToScaleT (float x, float* ratio)
{
    *ratio = std::pow (2.0f, (clamp01 (x) - 0.5f) * 24.0f / 12.0f);
}
