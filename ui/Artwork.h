#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The framework's pictures, drawn in code so that they stay sharp at every editor size: the about
    box's picture and the maker's logo, the pad's default ball, and a level-meter face for owners
    that want the standard one.

    Threads: message thread (drawing). */
namespace qor::ui::artwork
{
/** The about box's picture, filling area (designed for 530 x 300). */
void drawAboutPicture (juce::Graphics& g, juce::Rectangle<float> area);

/** The family's emblem (a spectrum and the curve that bends it), filling a square area. */
void drawFamilyEmblem (juce::Graphics& g, juce::Rectangle<float> area);

/** The maker's logo, filling a square area (designed for 46 x 46). */
void drawMakerLogo (juce::Graphics& g, juce::Rectangle<float> area);

/** The family's logo as the panels show it at their bottom left: the emblem and "Qor Tools"
    (designed for 128 x 27). */
void drawFamilyLogo (juce::Graphics& g, juce::Rectangle<float> area);

/** The maker's signature, "by Oxt" (designed for 31 x 14). */
void drawSignature (juce::Graphics& g, juce::Rectangle<float> area);

/** The pad's ball, filling a square area (designed for 16 x 16). */
void drawBall (juce::Graphics& g, juce::Rectangle<float> area);

/** A level-meter face growing to the right, or upwards when vertical. */
void drawMeterFace (juce::Graphics& g, juce::Rectangle<float> area, bool vertical);

/** A width x height ARGB image of what draw paints into (0, 0, width / oversampling,
    height / oversampling) scaled up by oversampling. */
juce::Image render (int width, int height, float oversampling,
                    const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& draw);

/** The colours of the effects' names and of the marks drawn with them. */
inline const juce::Colour nameAmber { 0xffffd79d };
inline const juce::Colour nameIce { 0xff9dd1ff };

/** An effect's name as the panels show it over its mark: amber, bold, centred in the top three
    quarters of area; the mark goes in the quarter below. */
void drawEffectTitle (juce::Graphics& g, juce::Rectangle<float> area, const char* name);

/** A picture of width x height as a panel shows it, rendered at oversampling times that size. */
juce::Image renderAt (int width, int height, float oversampling, void (*draw) (juce::Graphics&, juce::Rectangle<float>));

/** The panels' pictures are rendered at twice the size the panels show them (the panels only
    ever reduce them), so that they stay sharp on dense screens. */
constexpr float panelDensity = 2.0f;
/** The sizes every panel shows the family's logo, the maker's logo and the signature at. */
constexpr int familyLogoWidth = 128, familyLogoHeight = 27;
constexpr int makerLogoSize = 46;
constexpr int signatureWidth = 31, signatureHeight = 14;
juce::Image makeFamilyLogo();
juce::Image makeMakerLogo();
juce::Image makeSignature();

/** The ball as the pad's default image: 64 x 64 pixels for a 16-pixel ball, so that it stays
    sharp on dense screens. */
juce::Image makeBallImage();
constexpr int defaultBallSize = 16;

/** A meter face image of the given size. */
juce::Image makeMeterFace (int width, int height);
} // namespace qor::ui::artwork
