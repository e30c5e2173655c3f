#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Spectrobend's own pictures, drawn in code and rendered at twice the size the panel shows
    them, so that they stay sharp on dense screens (the panel only ever reduces them).

    Threads: message thread. */
namespace spectrobend::artwork
{
/** The sizes the panel places them at. */
constexpr int familyLogoWidth = 128, familyLogoHeight = 27;
constexpr int effectNameWidth = 92, effectNameHeight = 25;
constexpr int makerLogoSize = 46;
constexpr int signatureWidth = 31, signatureHeight = 14;
/** The curve's background is rendered this large and scaled to the curve editor (it holds
    gradients only, which stay smooth when scaled up). */
constexpr int curveBackgroundSize = 512;

/** The product family's logo: its emblem and "Qor Tools". */
juce::Image makeFamilyLogo();
/** The effect's name, "Spectrobend". */
juce::Image makeEffectName();
/** The maker's logo (the about box opens from it). */
juce::Image makeMakerLogo();
/** The maker's signature, "by Oxt". */
juce::Image makeSignature();
/** The curve editor's ground: a dark field lit from its low corner. */
juce::Image makeCurveBackground();

void drawFamilyLogo (juce::Graphics& g, juce::Rectangle<float> area);
void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area);
void drawSignature (juce::Graphics& g, juce::Rectangle<float> area);
void drawCurveBackground (juce::Graphics& g, juce::Rectangle<float> area);
} // namespace spectrobend::artwork
