#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The equalisers' own pictures, drawn in code: the name on the panels' ground, the curve
    editor's ground and the knobs, rendered at four times the size they have at the design size
    so that they stay sharp on dense screens.

    Threads: message thread. */
namespace equalize::artwork
{
/** The size the panels show the name at, over its row of band bars. */
constexpr int effectNameWidth = 130, effectNameHeight = 25;
/** The curve editor's ground is rendered this large and scaled to the editor (gradients only). */
constexpr int curveBackgroundWidth = 512, curveBackgroundHeight = 256;
/** A knob is drawn w wide and w + 2 high; its pictures are rendered for w = 9 at four times. */
constexpr int knobWidth = 36, knobHeight = 44;

/** The knobs' faces: the normal one, then those of the host highlights and the selection. */
enum class KnobFace
{
    normal,
    red,
    blue,
    green,
    orange,
    yellow
};

/** The curve editor's ground: a deep slate field, lighter towards the top. */
juce::Image makeCurveBackground();
/** A fader cap of the face's colour, knobWidth x knobHeight. */
juce::Image makeKnob (KnobFace face);

/** "Zoravevu" over a row of band bars shaped like a gentle curve. */
void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area);
void drawCurveBackground (juce::Graphics& g, juce::Rectangle<float> area);
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour body);
} // namespace equalize::artwork
