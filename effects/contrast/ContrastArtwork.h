#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Contrast's own pictures, drawn in code: its name on the panel's ground, the spectrum view's
    ground and the two colour scales (gradients only, which stay smooth when scaled).

    Threads: message thread. */
namespace contrast::artwork
{
/** The size the panel shows the name at: the name on the left, a spectrum beside it. */
constexpr int effectNameWidth = 144, effectNameHeight = 24;
/** The view's ground is rendered this large and scaled to the view. */
constexpr int viewBackgroundWidth = 538, viewBackgroundHeight = 302;
/** The faces of the colour scales: the output line's colours from quiet to loud. */
constexpr int scaleLength = 246, scaleThickness = 4;

/** The spectrum view's ground: deep blue, a little lighter towards the top. */
juce::Image makeViewBackground();
/** A colour scale growing to the right (weak, medium, strong), or upwards when vertical. */
juce::Image makeScaleFace (bool vertical);

/** "Contrast", with a spectrum whose weak bands are lowered and strong ones raised. */
void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area);
void drawViewBackground (juce::Graphics& g, juce::Rectangle<float> area);
void drawScaleFace (juce::Graphics& g, juce::Rectangle<float> area, bool vertical);
} // namespace contrast::artwork
