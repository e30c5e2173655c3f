#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Slidespec's own pictures, drawn in code. The panel's pictures are rendered at twice the size
    it shows them (it only ever reduces them) and the ball at four times, so that they stay sharp
    on dense screens; the pad's grid is drawn at its size on every paint.

    Threads: message thread. */
namespace slidespec::artwork
{
/** The sizes the panel places them at. */
constexpr int familyLogoWidth = 128, familyLogoHeight = 27;
constexpr int effectNameWidth = 86, effectNameHeight = 25;
constexpr int makerLogoSize = 46;
constexpr int signatureWidth = 31, signatureHeight = 14;
constexpr int ballSize = 16;
/** The pad's ground is rendered this large and scaled to the pad (gradients only, which stay
    smooth when scaled). */
constexpr int padBackgroundWidth = 512, padBackgroundHeight = 352;

juce::Image makeFamilyLogo();
/** The effect's name, "Slidespec". */
juce::Image makeEffectName();
juce::Image makeMakerLogo();
juce::Image makeSignature();
/** The pad's ground: deep blue, lighter towards the middle. */
juce::Image makePadBackground();
/** The pad's ball, ballSize wide, drawn at four times that. */
juce::Image makeBall();

void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area);
void drawPadBackground (juce::Graphics& g, juce::Rectangle<float> area);
void drawBall (juce::Graphics& g, juce::Rectangle<float> area);
/** Over the pad's ground: level lines of the spectrum every 24 dB, the cross where neither
    shift nor scale acts, and the ticks of both axes (semitones on the sides, Hz along the
    bottom) for a ball of ballDiameter pixels. */
void drawPadGrid (juce::Graphics& g, juce::Rectangle<float> area, float ballDiameter);
} // namespace slidespec::artwork
