#pragma once

#include "core/ParameterTable.h"

#include <juce_core/juce_core.h>

class MyEffect;

/** The text and parse functions of the equalisers' parameter tables (qor::ParameterRow) that
    the shared ones (qor::sharedTexts) do not give. */
namespace equalize::texts
{
/** The hidden FFT-size value, "%4.0f" of x, and the plain number back. */
juce::String fftSizeValue (MyEffect&, int, float x);
float plainValue (MyEffect&, int, const juce::String& text);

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
} // namespace equalize
