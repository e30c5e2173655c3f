/*
 * Paints two vector pictures into whatever rectangle the caller passes. Positions are fractions of
 * that rectangle, so the proportions hold at different sizes. The title painter strokes a bent
 * line after the shared helper has drawn the text; the background painter layers gradients and is
 * handed to the helper that renders it into an image.
 */
#include "effects/spectrobend/SpectrobendArtwork.h"

#include "ui/Artwork.h"

namespace spectrobend::artwork
{
namespace
{
const auto ice = qor::ui::artwork::nameIce;
} // namespace

void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area)
{
    qor::ui::artwork::drawEffectTitle (g, area, "Spectrobend");
    const float h = area.getHeight();

    // The name's underline bends like the effect's curve.
    const float y = area.getY() + h * 0.84f, x0 = area.getX() + area.getWidth() * 0.08f, x1 = area.getRight() - area.getWidth() * 0.08f;
    juce::Path bend;
    // At a height of 25 the line's base is y = 21: it starts at 22.5, ends at 19 and is 1.5 thick.
    bend.startNewSubPath (x0, y + h * 0.06f);
    bend.cubicTo (x0 + (x1 - x0) * 0.45f, y + h * 0.08f, x0 + (x1 - x0) * 0.55f, y - h * 0.1f, x1, y - h * 0.08f);
    g.setColour (ice.withAlpha (0.85f));
    g.strokePath (bend, juce::PathStrokeType (juce::jmax (1.0f, h * 0.06f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawCurveBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff111b28), area.getTopLeft(), juce::Colour (0xff070b11), area.getBottomLeft(), false));
    g.fillRect (area);

    // Light from the low corner, where the curve starts.
    const auto corner = area.getBottomLeft();
    // Both stops share one RGB value and differ only in alpha, so the glow fades out without
    // shifting in hue.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x30426aa8), corner, juce::Colour (0x00426aa8),
                                             corner.translated (area.getWidth() * 0.95f, -area.getHeight() * 0.95f), true));
    g.fillRect (area);

    // A faint edge, so the square reads as a surface.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), area.getCentre(), juce::Colour (0x38000000),
                                             area.getTopRight(), true));
    g.fillRect (area);
}

juce::Image makeCurveBackground()
{
    return qor::ui::artwork::render (curveBackgroundSize, curveBackgroundSize, 1.0f, drawCurveBackground);
}
} // namespace spectrobend::artwork
