#pragma once

#include "core/ParameterTable.h"

#include <juce_core/juce_core.h>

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
