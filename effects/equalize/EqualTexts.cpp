/*
 * Turns the equalisers' 0..1 parameter values into display text and typed text back into values.
 * Parsed numbers and band numbers pass through held, while the on/off texts compare the raw value.
 * bandNumber and bandOfValue round alike on 31 steps, so from number 1 up the number shown and the
 * band picked agree.
 */
#include "effects/equalize/EqualTexts.h"

#include "core/MyEffect.h"
#include "core/Utilities.h"
#include "effects/equalize/EqualBands.h"

#include <cmath>
#include <cstdio>

namespace equalize::texts
{
namespace
{
float held (float v) noexcept
{
    // NaN is tested first because the comparisons in jlimit let it through, and converting it to
    // int later would be undefined.
    return std::isnan (v) ? 0.0f : juce::jlimit (0.0f, 1.0f, v);
}

juce::String formatted (const char* format, float v)
{
    char text[utilTextBufferSize] {};
    mySprintf (text, format, v);
    return text;
}
} // namespace

juce::String fftSizeValue (MyEffect&, int, float x) { return formatted ("%4.0f", x); }
float plainValue (MyEffect&, int, const juce::String& t) { return held (t.getFloatValue()); }

juce::String bandNumber (MyEffect&, int, float x)
{
    char text[utilTextBufferSize] {};
    std::snprintf (text, sizeof (text), "%2d", int (double (31.0f * held (x)) + 0.5));
    return text;
}

// 16 gives 15.5 / 31 = 0.5, the lowest value that bandNumber rounds to 16.
float bandNumberValue (MyEffect&, int, const juce::String& t) { return held ((t.getFloatValue() - 0.5f) / 31.0f); }

juce::String selectedBand (int band)
{
    // band counts from 0 and is limited before it indexes isoTiers; the number shown counts from
    // 1.
    const int b = juce::jlimit (0, numBands - 1, band);
    char number[8] {};
    std::snprintf (number, sizeof (number), "%2d:", b + 1);
    return juce::String (number) + formatted ("%5.0f", isoTiers[(size_t) b]);
}

juce::String offBelowHalf (MyEffect&, int, float x) { return x < 0.5f ? "off" : "on"; }
juce::String onAboveHalf (MyEffect&, int, float x) { return x > 0.5f ? "on" : "off"; }
juce::String onUnlessZero (MyEffect&, int, float x) { return x == 0.0f ? "off" : "on"; }
juce::String linked (MyEffect&, int, float x) { return x < 0.5f ? "unlinked" : "linked"; }
juce::String blank (MyEffect&, int, float) { return " "; }

float switchValue (MyEffect&, int, const juce::String& t)
{
    const auto s = t.trim();
    // Only the words count: a typed "1" reads as 0.
    return s.equalsIgnoreCase ("on") || s.equalsIgnoreCase ("linked") ? 1.0f : 0.0f;
}

int bandOfValue (float v) noexcept
{
    const int n = int (double (31.0f * held (v)) + 0.5);
    // Numbers 0 and 1 share band 0; v = 0.5 gives n = 16, thus band 15.
    return n < 2 ? 0 : n - 1;
}
} // namespace equalize::texts
