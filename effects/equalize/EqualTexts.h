#pragma once

#include "core/ParameterTable.h"
#include "effects/equalize/EqualBands.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdio>
#include <initializer_list>

class MyEffect;

/** The text and parse functions of the equalisers' parameter tables (qor::ParameterRow). */
namespace equalize::texts
{
/** "%2.0f" of 15 x + 1, and back. */
juce::String preset (MyEffect&, int, float x);
float presetValue (MyEffect&, int, const juce::String& text);

juce::String superSlider (MyEffect& effect, int, float x);
float superSliderValue (MyEffect&, int, const juce::String& text);

/** The note when the parameter follows the tempo, else the interpolation time. */
juce::String interSpeed (MyEffect& effect, int index, float x);
float interSpeedValue (MyEffect&, int, const juce::String& text);

juce::String agitationAmplitude (MyEffect&, int, float x);
float agitationAmplitudeValue (MyEffect&, int, const juce::String& text);
juce::String agitationSpeed (MyEffect&, int, float x);
float agitationSpeedValue (MyEffect&, int, const juce::String& text);

/** The hidden FFT-size value, "%4.0f" of x, and the plain number back. */
juce::String fftSizeValue (MyEffect&, int, float x);
float plainValue (MyEffect&, int, const juce::String& text);

juce::String gain (MyEffect&, int, float x);
float gainValue (MyEffect&, int, const juce::String& text);
juce::String level (MyEffect&, int, float x);
float levelValue (MyEffect&, int, const juce::String& text);

/** "%2d" of the band number x stands for, and (f - 0.5) / 31 back. */
juce::String bandNumber (MyEffect&, int, float x);
float bandNumberValue (MyEffect&, int, const juce::String& text);
/** The text of a selected band: its number and centre frequency, "%2ld:%5.0f". */
juce::String selectedBand (int band);

juce::String offBelowHalf (MyEffect&, int, float x); // "off" below 0.5, else "on"
juce::String onAboveHalf (MyEffect&, int, float x);  // "on" above 0.5, else "off"
juce::String onUnlessZero (MyEffect&, int, float x); // "off" at 0, else "on"
juce::String linked (MyEffect&, int, float x);       // "unlinked" below 0.5, else "linked"
juce::String blank (MyEffect&, int, float);
/** "on" and "linked" read as 1, anything else as 0. */
float switchValue (MyEffect&, int, const juce::String& text);

/** The band selected by a value: (int) (31 v + 0.5) - 1, band 0 below 2; v held to 0..1. */
int bandOfValue (float v) noexcept;
} // namespace equalize::texts

namespace equalize
{
/** The knob positions of 0 dB: a band gain and an output level. */
constexpr float zeroDbBand = 0.7102459f;
constexpr float zeroDbLevel = 0.8888889f;

/** Writes the band-gain rows of every curve (two at most) from rows[first] on, curve after
    curve: named "<curve name>Band %2d", stored only in programs through fields, applied by set
    and automated by now with the coefficient index. Called once, by the effect's table: the
    names live here, as long as the table. */
template <typename Row, typename Fields, typename Set, typename Now>
void bandRows (Row* rows, int first, std::initializer_list<const char*> curveNames, const Fields& fields, Set set, Now now)
{
    static std::array<std::array<char, 24>, 2 * numBands> names {};
    jassert (curveNames.size() <= 2);
    int c = 0;
    for (const char* curve : curveNames)
        for (int band = 0; band < numBands; ++band, ++c)
        {
            auto& name = names[(size_t) c];
            std::snprintf (name.data(), name.size(), "%sBand %2d", curve, band + 1);
            rows[first + c] = Row { { name.data(), zeroDbBand, qor::continuousSteps, false, texts::gain, texts::gainValue } }
                                  .programOnly (fields[(size_t) c])
                                  .on (c)
                                  .then (set)
                                  .realtime (now);
        }
}
} // namespace equalize
