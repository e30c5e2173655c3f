/*
 * Converts band gains and band numbers between knob values of 0..1, texts and linear factors.
 * Gains follow one exponential curve from knob value to decibels, and a logarithm inverts it on
 * the way back; typed numbers are held to their range before any arithmetic. The step functions
 * work in place: they read the number from the text, move it, hold it to its range and write it
 * back into the same buffer, so that buffer must be writable and long enough for the result.
 */
#include "effects/equalize/EqualConverters.h"

#include "core/Utilities.h"
#include "effects/equalize/EqualBands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Offset and scale differ by 96, so x = 0 gives -96 dB. At x = 1, e^-2.2 is about 0.1108, which
// leaves 25.458 - 13.458 = 12 dB.
constexpr double curveOffset = 25.45792009535704;
constexpr double curveScale = 121.45792009535704;
constexpr double curveRate = 2.2;
constexpr float floorDb = -96.0f;
constexpr float ceilingDb = 12.0f;

float clamp01 (float x) noexcept
{
    return x > 0.0f ? std::min (x, 1.0f) : 0.0f; // NaN and -0 give +0
}

/** The number a text starts with, held to lo..hi; fallback when there is none. */
float readHeld (char* text, float lo, float hi, float fallback) noexcept
{
    float v = fallback;
    // std::clamp would let a NaN through, so it takes the fallback like a text without a number.
    if (mySscanf (text, "%f", &v) != 1 || std::isnan (v))
        return fallback;
    return std::clamp (v, lo, hi);
}

void stepGain (char* text, bool up, bool large) noexcept
{
    const float step = large ? 3.0f : 1.0f;
    // A text without a number counts as -96 dB, so one small step up from it gives -95.
    const float dB = readHeld (text, floorDb, ceilingDb, floorDb);
    mySprintf (text, "%f", up ? std::min (ceilingDb, dB + step) : std::max (floorDb, dB - step));
}

/** The integer a text starts with, as "%d" reads it ("5:  63" is band 5, "1e9" is 1); band 1
    when there is none. */
int readBand (const char* text) noexcept
{
    while (*text == ' ' || *text == '\t')
        ++text;
    // A sign counts only with a digit right behind it: a lone "-" gives band 1, not the 0 strtol
    // would return.
    const bool signedNumber = (*text == '-' || *text == '+') && text[1] >= '0' && text[1] <= '9';
    if (! signedNumber && ! (*text >= '0' && *text <= '9'))
        return 1;
    // Held to a small range before the narrowing to int, so a huge number neither wraps nor
    // overflows when the step is added.
    return int (std::clamp (std::strtol (text, nullptr, 10), -1000L, 1000L));
}

void stepBande (char* text, bool up, bool large) noexcept
{
    const int n = readBand (text);
    const int step = large ? 3 : 1;
    // Large steps stop at the ends: 30 up by 3 gives 31, and 2 down by 3 gives 1.
    const int stepped = std::clamp (up ? n + step : n - step, 1, equalize::numBands);
    std::snprintf (text, utilTextBufferSize, "%d", stepped);
}
} // namespace

double GainDecibels (float x) noexcept
{
    return curveOffset - curveScale * std::exp (-curveRate * double (clamp01 (x)));
}

void FloatToGainStr (float x, char* text)
{
    mySprintf (text, "%3.0f", float (GainDecibels (x)));
}

void GainStrToFloat (char* text, float* x)
{
    // Held to the range first: above about +25.5 dB the logarithm's argument turns negative.
    const double dB = readHeld (text, floorDb, ceilingDb, floorDb);
    // For 0 dB: -25.458 / -121.458 = 0.2096, its logarithm is -1.5625, and divided by -2.2 that
    // gives 0.7102.
    const auto logarithm = float (std::log ((dB - curveOffset) / -curveScale));
    *x = clamp01 (float (double (logarithm) / -curveRate));
}

void DecGain (char* text, bool large) { stepGain (text, false, large); }
void IncGain (char* text, bool large) { stepGain (text, true, large); }

void FloatToGain (float x, float* factor)
{
    *factor = std::pow (10.0f, float (GainDecibels (x)) / 20.0f);
}

void BandeStrToFloat (char* text, float* x)
{
    *x = clamp01 (readHeld (text, 0.0f, float (equalize::numBands), 0.0f) / float (equalize::numBands));
}

void DecBande (char* text, bool large) { stepBande (text, false, large); }
void IncBande (char* text, bool large) { stepBande (text, true, large); }
