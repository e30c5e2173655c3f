#include "ui/Artwork.h"

#include "ui/MyArialFont.h"

#include <cmath>

namespace qor::ui::artwork
{
namespace
{
const juce::Colour amber (0xffffd79d);
const juce::Colour ice (0xff9dd1ff);

// A smooth spectrum-like envelope over 0..1, peaks at a few partials.
float envelope (float x) noexcept
{
    const float partials = 0.55f * std::exp (-std::pow ((x - 0.12f) / 0.05f, 2.0f))
                           + 0.75f * std::exp (-std::pow ((x - 0.27f) / 0.07f, 2.0f))
                           + 0.45f * std::exp (-std::pow ((x - 0.46f) / 0.06f, 2.0f))
                           + 0.30f * std::exp (-std::pow ((x - 0.66f) / 0.08f, 2.0f))
                           + 0.18f * std::exp (-std::pow ((x - 0.84f) / 0.09f, 2.0f));
    return juce::jlimit (0.0f, 1.0f, 0.08f + partials * (1.0f - 0.35f * x) + 0.04f * std::sin (x * 61.0f));
}
} // namespace

void drawAboutPicture (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float sx = area.getWidth() / 530.0f, sy = area.getHeight() / 300.0f;
    const auto at = [&] (float x, float y)
    { return juce::Point<float> (area.getX() + x * sx, area.getY() + y * sy); };

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c2724), at (0, 0), juce::Colour (0xff07090a), at (0, 300), false));
    g.fillRect (area);

    // A faint frequency grid.
    g.setColour (juce::Colour (0x14ffffff));
    for (int i = 1; i < 10; ++i)
        g.fillRect (juce::Rectangle<float> (at (0, 300.0f * float (i) / 10.0f), at (530, 300.0f * float (i) / 10.0f + 1.0f / sy)).withHeight (1.0f));
    for (int i = 1; i < 12; ++i)
    {
        const float x = 530.0f * std::pow (float (i) / 12.0f, 1.6f);
        g.fillRect (juce::Rectangle<float> (at (x, 0), at (x, 300)).withWidth (1.0f));
    }

    // The spectrum: bars from the floor, amber at the low end turning to ice blue.
    const int bars = 88;
    const float floorY = 286.0f, span = 150.0f;
    for (int b = 0; b < bars; ++b)
    {
        const float x0 = 14.0f + 502.0f * float (b) / float (bars);
        const float w = 502.0f / float (bars) - 1.6f;
        const float h = span * envelope ((float (b) + 0.5f) / float (bars));
        const auto colour = amber.interpolatedWith (ice, float (b) / float (bars - 1));
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.85f), at (x0, floorY - h), colour.withAlpha (0.10f), at (x0, floorY), false));
        g.fillRect (juce::Rectangle<float> (at (x0, floorY - h), at (x0 + w, floorY)));
    }

    // The warp curve of the family's first effect, from the lower left to the upper right.
    juce::Path curve;
    curve.startNewSubPath (at (14, 286));
    curve.cubicTo (at (150, 270), at (170, 110), at (300, 120));
    curve.cubicTo (at (420, 128), at (440, 90), at (516, 78));
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.strokePath (curve, juce::PathStrokeType (5.0f * sy, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.strokePath (curve, juce::PathStrokeType (1.6f * sy, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    for (auto p : { at (150, 233), at (300, 120), at (516, 78) })
    {
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillEllipse (juce::Rectangle<float> (7.0f * sy, 7.0f * sy).withCentre (p));
        g.setColour (amber);
        g.drawEllipse (juce::Rectangle<float> (7.0f * sy, 7.0f * sy).withCentre (p), 1.4f * sy);
    }

    // The family's name over the picture, the version line sits below it.
    auto& fonts = MyArialFont::sShared;
    g.setColour (juce::Colours::white);
    g.setFont (fonts.getArialFont (34.0f * sy, true));
    g.drawText ("Qor Tools", juce::Rectangle<float> (at (161, 8), at (520, 48)), juce::Justification::bottomLeft, false);
    g.setColour (amber);
    g.setFont (fonts.getArialFont (12.0f * sy, false));
    g.drawText ("SPECTRAL AUDIO EFFECTS", juce::Rectangle<float> (at (163, 66), at (520, 82)), juce::Justification::centredLeft, false);
    g.setColour (amber.withAlpha (0.6f));
    g.fillRect (juce::Rectangle<float> (at (163, 84), at (343, 85)).withHeight (juce::jmax (1.0f, sy)));

    drawMakerLogo (g, juce::Rectangle<float> (at (30, 14), at (140, 124)));
}

void drawMakerLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto r = area.reduced (area.getWidth() * 0.02f);
    const float s = r.getWidth();

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2e3a36), r.getTopLeft(), juce::Colour (0xff101413), r.getBottomRight(), false));
    g.fillRoundedRectangle (r, s * 0.18f);
    g.setColour (amber.withAlpha (0.55f));
    g.drawRoundedRectangle (r.reduced (s * 0.02f), s * 0.17f, juce::jmax (1.0f, s * 0.025f));

    // A ring with a tail: the "Q" of the maker's name, as a wave leaving the circle.
    const auto centre = r.getCentre().translated (-s * 0.04f, -s * 0.04f);
    const float radius = s * 0.27f, stroke = s * 0.085f;
    juce::Path ring;
    ring.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, juce::MathConstants<float>::twoPi, true);
    g.setColour (amber);
    g.strokePath (ring, juce::PathStrokeType (stroke));

    juce::Path tail;
    tail.startNewSubPath (centre.translated (radius * 0.35f, radius * 0.35f));
    tail.quadraticTo (centre.translated (radius * 0.95f, radius * 0.55f), centre.translated (radius * 1.05f, radius * 1.05f));
    tail.quadraticTo (centre.translated (radius * 1.15f, radius * 1.45f), centre.translated (radius * 1.55f, radius * 1.35f));
    g.setColour (ice);
    g.strokePath (tail, juce::PathStrokeType (stroke * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawBall (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto r = area.reduced (area.getWidth() * 0.06f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (r.translated (r.getWidth() * 0.05f, r.getWidth() * 0.07f));

    juce::ColourGradient shade (juce::Colour (0xfffff4dc), r.getX() + r.getWidth() * 0.32f, r.getY() + r.getHeight() * 0.28f,
                                juce::Colour (0xff9c6a1c), r.getRight(), r.getBottom(), true);
    shade.addColour (0.45, amber);
    g.setGradientFill (shade);
    g.fillEllipse (r);
    g.setColour (juce::Colour (0xff3a2608));
    g.drawEllipse (r, juce::jmax (0.75f, r.getWidth() * 0.07f));
}

void drawMeterFace (juce::Graphics& g, juce::Rectangle<float> area, bool vertical)
{
    const auto start = vertical ? area.getBottomLeft() : area.getTopLeft();
    const auto end = vertical ? area.getTopLeft() : area.getTopRight();
    juce::ColourGradient fill (juce::Colour (0xff2fae52), start, juce::Colour (0xffe0342c), end, false);
    fill.addColour (0.7, juce::Colour (0xffe8d23a));
    g.setGradientFill (fill);
    g.fillRect (area);

    // Segments, so that the level reads as a meter and not a plain bar.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    const float length = vertical ? area.getHeight() : area.getWidth();
    const int segments = juce::jmax (4, int (length / 4.0f));
    for (int i = 1; i < segments; ++i)
    {
        const float t = length * float (i) / float (segments);
        if (vertical)
            g.fillRect (area.getX(), area.getBottom() - t, area.getWidth(), 1.0f);
        else
            g.fillRect (area.getX() + t, area.getY(), 1.0f, area.getHeight());
    }
}

juce::Image render (int width, int height, float oversampling,
                    const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& draw)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (oversampling));
    draw (g, { 0.0f, 0.0f, float (width) / oversampling, float (height) / oversampling });
    return image;
}

juce::Image makeBallImage()
{
    return render (defaultBallSize * 4, defaultBallSize * 4, 4.0f, [] (juce::Graphics& g, juce::Rectangle<float> r)
                   { drawBall (g, r); });
}

juce::Image makeMeterFace (int width, int height)
{
    return render (width, height, 1.0f, [vertical = height > width] (juce::Graphics& g, juce::Rectangle<float> r)
                   { drawMeterFace (g, r, vertical); });
}
} // namespace qor::ui::artwork
