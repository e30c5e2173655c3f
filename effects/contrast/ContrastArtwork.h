#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Contrast's own pictures, drawn in code. The panel's pictures are rendered at twice the size it
    shows them (it only ever reduces them), so that they stay sharp on dense screens; the
    spectrum view's ground and the two colour scales hold gradients only, which stay smooth when
    scaled.

    Threads: message thread. */
namespace contrast::artwork
{
/** The sizes the panel places them at. */
constexpr int familyLogoWidth = 128, familyLogoHeight = 27;
constexpr int effectNameWidth = 144, effectNameHeight = 24;
constexpr int makerLogoSize = 46;
constexpr int signatureWidth = 31, signatureHeight = 14;
/** The view's ground is rendered this large and scaled to the view. */
constexpr int viewBackgroundWidth = 538, viewBackgroundHeight = 302;
/** The faces of the colour scales: the output line's colours from quiet to loud. */
constexpr int scaleLength = 246, scaleThickness = 4;

juce::Image makeFamilyLogo();
/** The effect's name, "Contrast". */
juce::Image makeEffectName();
juce::Image makeMakerLogo();
juce::Image makeSignature();
/** The spectrum view's ground: deep blue, a little lighter towards the top. */
juce::Image makeViewBackground();
/** A colour scale growing to the right (weak, medium, strong), or upwards when vertical. */
juce::Image makeScaleFace (bool vertical);

void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area);
void drawViewBackground (juce::Graphics& g, juce::Rectangle<float> area);
void drawScaleFace (juce::Graphics& g, juce::Rectangle<float> area, bool vertical);
} // namespace contrast::artwork
