#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Slidespec's own pictures, drawn in code: the name on the panel's ground, the pad's ground, its
    ball (rendered at four times its size, so that it stays sharp on dense screens) and its grid,
    drawn at the pad's size on every paint.

    Threads: message thread. */
namespace slidespec::artwork
{
/** The sizes the panel shows the name and the pad's ball at. */
constexpr int effectNameWidth = 86, effectNameHeight = 25;
constexpr int ballSize = 16;
/** The pad's ground is rendered this large and scaled to the pad (gradients only, which stay
    smooth when scaled). */
constexpr int padBackgroundWidth = 512, padBackgroundHeight = 352;

/** The pad's ground: deep blue, lighter towards the middle. */
juce::Image makePadBackground();
/** The pad's ball, ballSize wide, drawn at four times that. */
juce::Image makeBall();

/** "Slidespec" over three partials sliding to the right. */
void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area);
void drawPadBackground (juce::Graphics& g, juce::Rectangle<float> area);
void drawBall (juce::Graphics& g, juce::Rectangle<float> area);
/** Over the pad's ground: level lines of the spectrum every 24 dB, the cross where neither
    shift nor scale acts, and the ticks of both axes (semitones on the sides, Hz along the
    bottom) for a ball of ballDiameter pixels. */
void drawPadGrid (juce::Graphics& g, juce::Rectangle<float> area, float ballDiameter);
} // namespace slidespec::artwork
