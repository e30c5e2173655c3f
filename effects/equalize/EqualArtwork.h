#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The equalisers' own pictures, drawn in code. The panel's pictures are rendered at twice the
    size the panel shows them (it only ever reduces them), the knobs at four times the size they
    have at the design size, so that both stay sharp on dense screens.

    Threads: message thread. */
namespace equalize::artwork
{
/** The sizes the panels place them at. */
constexpr int familyLogoWidth = 128, familyLogoHeight = 27;
constexpr int effectNameWidth = 130, effectNameHeight = 25;
constexpr int makerLogoSize = 46;
constexpr int signatureWidth = 31, signatureHeight = 14;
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

juce::Image makeFamilyLogo();
/** The effect's name, "Zoravevu". */
juce::Image makeEffectName();
juce::Image makeMakerLogo();
juce::Image makeSignature();
/** The curve editor's ground: a deep slate field, lighter towards the top. */
juce::Image makeCurveBackground();
/** A fader cap of the face's colour, knobWidth x knobHeight. */
juce::Image makeKnob (KnobFace face);

void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area);
void drawCurveBackground (juce::Graphics& g, juce::Rectangle<float> area);
void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour body);
} // namespace equalize::artwork
