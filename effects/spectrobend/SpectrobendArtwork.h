#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Spectrobend's own pictures, drawn in code: the name on the panel's ground and the curve
    editor's ground.

    Threads: message thread. */
namespace spectrobend::artwork
{
/** The size the panel shows the name at, over its bent underline. */
constexpr int effectNameWidth = 92, effectNameHeight = 25;
/** The curve's background is rendered this large and scaled to the curve editor (it holds
    gradients only, which stay smooth when scaled up). */
constexpr int curveBackgroundSize = 512;

/** The curve editor's ground: a dark field lit from its low corner. */
juce::Image makeCurveBackground();

/** "Spectrobend", its underline bending like the effect's curve. */
void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area);
void drawCurveBackground (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace spectrobend::artwork
