/*
 * Draws Contrast's pictures with JUCE vector calls, scaled from the rectangle each drawing
 * function receives. The two make functions hand a drawing function to the shared render helper
 * with a fixed pixel size and return the resulting image, while the name is drawn straight into
 * the caller's graphics context. Colours of the bars and scales come from ContrastView::palette,
 * so they change together with the view's. No state is kept between calls.
 */
#include "effects/contrast/ContrastArtwork.h"

#include "effects/contrast/ContrastView.h"
#include "ui/Artwork.h"
#include "ui/MyArialFont.h"

namespace contrast::artwork
{
namespace
{
const auto amber = qor::ui::artwork::nameAmber;
} // namespace

void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float h = area.getHeight(), w = area.getWidth();
    // The name on the left, a spectrum with its weak bands lowered and its strong ones raised on
    // the right.
    auto text = area.withWidth (w * 0.7f);
    g.setColour (amber);
    g.setFont (MyArialFont::sShared.getArialFont (h * 0.72f, true));
    g.drawText ("Contrast", text, juce::Justification::centredRight, false);

    const auto& p = ContrastView::palette;
    const float heights[] = { 0.25f, 0.8f, 0.2f, 0.95f, 0.3f, 0.65f };
    const float left = area.getX() + w * 0.74f, barArea = w * 0.24f;
    // The pitch splits the bar area into equal steps and the bar fills 62% of a step. At the
    // 144-wide design size the area is 34.56, the pitch 5.76 and the bar about 3.6.
    const float pitch = barArea / (float) std::size (heights), bar = pitch * 0.62f;
    const float bottom = area.getY() + h * 0.84f, top = area.getY() + h * 0.16f;
    for (size_t i = 0; i < std::size (heights); ++i)
    {
        const float v = heights[i];
        const float x = left + pitch * (float) i;
        const float y = bottom - (bottom - top) * v;
        // The cut-offs at 0.4 and 0.7 give 0.25 the bottom colour, 0.65 the middle one and 0.8 the
        // top one.
        const auto colour = v < 0.4f ? p.gradientBottom : v < 0.7f ? p.gradientMiddle
                                                                   : p.gradientTop;
        g.setColour (colour);
        g.fillRect (juce::Rectangle<float> (x, y, bar, bottom - y));
    }
    g.setColour (amber.withAlpha (0.5f));
    // Starting 0.2 of a pitch early leaves nearly equal overhangs, since the last bar ends 0.38 of
    // a pitch before the area does. The line stays at least one unit thick.
    g.fillRect (juce::Rectangle<float> (left - pitch * 0.2f, bottom, barArea, juce::jmax (1.0f, h * 0.05f)));
}

void drawViewBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff182a55), area.getCentreX(), area.getY(), juce::Colour (0xff0a1430),
                                             area.getCentreX(), area.getBottom(), false));
    g.fillRect (area);
    // A soft light low in the middle, where most of a spectrum's energy lies.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x1e52add6), area.getCentreX(), area.getBottom(), juce::Colour (0x0052add6),
                                             area.getCentreX(), area.getY(), true));
    g.fillRect (area);
}

void drawScaleFace (juce::Graphics& g, juce::Rectangle<float> area, bool vertical)
{
    const auto& p = ContrastView::palette;
    // JUCE's y grows downwards, so the vertical scale starts at the bottom edge to put the weak
    // colour lowest.
    const auto from = vertical ? area.getBottomLeft() : area.getTopLeft();
    const auto to = vertical ? area.getTopLeft() : area.getTopRight();
    juce::ColourGradient scale (p.gradientBottom, from, p.gradientTop, to, false);
    scale.addColour (0.5, p.gradientMiddle);
    g.setGradientFill (scale);
    g.fillRect (area);
}

juce::Image makeViewBackground()
{
    return qor::ui::artwork::render (viewBackgroundWidth, viewBackgroundHeight, 1.0f, drawViewBackground);
}

juce::Image makeScaleFace (bool vertical)
{
    // The long side follows the direction: 4 x 246 when vertical, 246 x 4 otherwise.
    const int w = vertical ? scaleThickness : scaleLength, h = vertical ? scaleLength : scaleThickness;
    return qor::ui::artwork::render (w, h, 1.0f, [vertical] (juce::Graphics& g, juce::Rectangle<float> r)
                                     { drawScaleFace (g, r, vertical); });
}
} // namespace contrast::artwork
