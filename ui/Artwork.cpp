/*
 * Paints the pictures as vector shapes whose measures derive from the rectangle they are given, so
 * one routine serves every size. The draw functions work directly on a Graphics; render() runs
 * such a function on a new transparent image under a scaling transform, and the make functions
 * choose the sizes and densities for it. Text uses the shared MyArialFont, and the amber and ice
 * colours tie the pictures together. The larger pictures reuse the emblem by calling
 * drawFamilyEmblem() on a part of their area.
 */
#include "ui/Artwork.h"

#include "ui/LayerCache.h"
#include "ui/MyArialFont.h"

#include <cmath>

namespace qor::ui::artwork
{
namespace
{
// The same values as nameAmber and nameIce in the header, which drawEffectTitle() draws from:
// change both pairs together to keep the titles matching.
const juce::Colour amber (0xffffd79d);
const juce::Colour ice (0xff9dd1ff);

// A smooth spectrum-like envelope over 0..1, peaks at a few partials.
float envelope (float x) noexcept
{
    // Each term is a bell: its factor is the height, the subtracted number the centre and the
    // divisor the width. Left of a centre the base is negative, which pow accepts because the
    // exponent is a whole number.
    const float partials = 0.55f * std::exp (-std::pow ((x - 0.12f) / 0.05f, 2.0f))
                           + 0.75f * std::exp (-std::pow ((x - 0.27f) / 0.07f, 2.0f))
                           + 0.45f * std::exp (-std::pow ((x - 0.46f) / 0.06f, 2.0f))
                           + 0.30f * std::exp (-std::pow ((x - 0.66f) / 0.08f, 2.0f))
                           + 0.18f * std::exp (-std::pow ((x - 0.84f) / 0.09f, 2.0f));
    // A floor of 0.08, a tilt that lowers the peaks to the right, and a small ripple. At x = 0.27
    // the second bell gives about 0.75 * 0.91 = 0.68, and the floor and a ripple of -0.03 make it
    // about 0.73.
    return juce::jlimit (0.0f, 1.0f, 0.08f + partials * (1.0f - 0.35f * x) + 0.04f * std::sin (x * 61.0f));
}
} // namespace

void drawAboutPicture (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Positions below are in a 530 x 300 design space and stretch with each axis. Stroke widths,
    // dots and fonts use sy alone, so the dots stay round when the area has other proportions.
    const float sx = area.getWidth() / 530.0f, sy = area.getHeight() / 300.0f;
    const auto at = [&] (float x, float y)
    { return juce::Point<float> (area.getX() + x * sx, area.getY() + y * sy); };
    const auto box = [&] (float x0, float y0, float x1, float y1)
    { return juce::Rectangle<float> (at (x0, y0), at (x1, y1)); };

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1e2a27), at (0, 0), juce::Colour (0xff0c1110), at (0, 190), false));
    g.fillRect (area);

    // A faint frequency grid over the upper part.
    g.setColour (juce::Colour (0x12ffffff));
    // The box has no height of its own; withHeight() gives the line at least one unit, so it does
    // not fade away in a small area.
    for (int i = 1; i < 6; ++i)
        g.fillRect (box (0, 190.0f * (float) i / 6.0f, 530, 190.0f * (float) i / 6.0f).withHeight (juce::jmax (1.0f, sy)));
    for (int i = 1; i < 12; ++i)
    {
        // The exponent crowds the lines to the left, as low frequencies are on a warped axis: i =
        // 1 lands near x 10, i = 6 near 175 and i = 11 near 461.
        const float x = 530.0f * std::pow ((float) i / 12.0f, 1.6f);
        g.fillRect (box (x, 0, x, 190).withWidth (juce::jmax (1.0f, sx)));
    }

    // The spectrum standing on the floor at y 186, amber at the low end turning to ice blue,
    // with a faint reflection below.
    const int bars = 88;
    // The envelope is limited to 1, so no bar rises above y 186 - 92 = 94.
    const float floorY = 186.0f, span = 92.0f;
    for (int b = 0; b < bars; ++b)
    {
        const float x0 = 14.0f + 502.0f * (float) b / (float) bars;
        // Each bar has a slot of 502 / 88, about 5.7 units, of which 1.6 stay empty as the gap.
        const float w = 502.0f / (float) bars - 1.6f;
        const float h = span * envelope (((float) b + 0.5f) / (float) bars);
        // Dividing by bars - 1 makes the last bar pure ice; the first is pure amber.
        const auto colour = amber.interpolatedWith (ice, (float) b / (float) (bars - 1));
        // Set anew for each bar because the fade runs from that bar's own top to the floor.
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.9f), at (x0, floorY - h), colour.withAlpha (0.15f), at (x0, floorY), false));
        g.fillRect (box (x0, floorY - h, x0 + w, floorY));
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.16f), at (x0, floorY + 1.0f), colour.withAlpha (0.0f), at (x0, floorY + h * 0.35f), false));
        g.fillRect (box (x0, floorY + 1.0f, x0 + w, floorY + 1.0f + h * 0.35f));
    }

    // The lower band stays dark: the credits are written there.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x00000000), at (0, 186), juce::Colour (0xff000000), at (0, 300), false));
    g.fillRect (box (0, 186, 530, 300));
    g.setColour (amber.withAlpha (0.35f));
    g.fillRect (box (14, floorY, 516, floorY).withHeight (juce::jmax (1.0f, sy)));

    // The warp curve of the family's first effect, rising across the spectrum.
    juce::Path curve;
    curve.startNewSubPath (at (14, 178));
    // The control points on both sides of (300, 110) lie almost on one line through it, so the two
    // pieces join without a visible corner.
    curve.cubicTo (at (140, 172), at (180, 112), at (300, 110));
    curve.cubicTo (at (410, 108), at (440, 84), at (516, 70));
    // A wide faint stroke goes down first as a glow, then the narrow bright line over it.
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.strokePath (curve, juce::PathStrokeType (5.0f * sy, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colours::white.withAlpha (0.92f));
    g.strokePath (curve, juce::PathStrokeType (1.6f * sy, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // These are the curve's start, join and end; they have to move with the path above.
    for (auto p : { at (14, 178), at (300, 110), at (516, 70) })
    {
        const auto dot = juce::Rectangle<float> (7.0f * sy, 7.0f * sy).withCentre (p);
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.fillEllipse (dot);
        g.setColour (amber);
        g.drawEllipse (dot, 1.4f * sy);
    }

    // The family's emblem, its name and what it is; the version line sits between them.
    drawFamilyEmblem (g, box (24, 14, 120, 110));
    auto& fonts = MyArialFont::sShared;
    g.setColour (juce::Colours::white);
    g.setFont (fonts.getArialFont (34.0f * sy, true));
    g.drawText ("Qor Tools", box (161, 8, 520, 48), juce::Justification::bottomLeft, false);
    g.setColour (amber);
    g.setFont (fonts.getArialFont (11.0f * sy, true));
    g.drawText ("SPECTRAL AUDIO EFFECTS", box (163, 72, 520, 86), juce::Justification::centredLeft, false);
    g.setColour (amber.withAlpha (0.5f));
    g.fillRect (box (163, 89, 340, 89).withHeight (juce::jmax (1.0f, sy)));
}

void drawEffectTitle (juce::Graphics& g, juce::Rectangle<float> area, const char* name)
{
    const float h = area.getHeight();
    g.setColour (nameAmber);
    // With a height of 50 the text is 30 high, centred in the top 37. The final false below makes
    // a name that is too wide get cut off without dots.
    g.setFont (MyArialFont::sShared.getArialFont (h * 0.6f, true));
    g.drawText (name, area.withHeight (h * 0.74f), juce::Justification::centred, false);
}

void drawFamilyEmblem (juce::Graphics& g, juce::Rectangle<float> area)
{
    // Sizes follow the width alone, which is why the area should be square.
    const auto r = area.reduced (area.getWidth() * 0.03f);
    const float s = r.getWidth();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34433e), r.getTopLeft(), juce::Colour (0xff121816), r.getBottomRight(), false));
    g.fillRoundedRectangle (r, s * 0.16f);
    g.setColour (amber.withAlpha (0.6f));
    // A stroke is centred on its outline, so the outline is pulled in first. For an area of 96, s
    // is about 90: the inset is 1.35 and half the stroke 0.9, which keeps the border on the plate.
    g.drawRoundedRectangle (r.reduced (s * 0.015f), s * 0.15f, juce::jmax (1.0f, s * 0.02f));

    // Five bars of a spectrum and the curve that bends it.
    const auto inner = r.reduced (s * 0.18f);
    // The count of five is also built into barW, the loop and the colour step of i / 4; a change
    // has to reach them all.
    const float heights[] = { 0.45f, 0.8f, 0.6f, 0.95f, 0.5f };
    const float barW = inner.getWidth() / 5.0f;
    for (int i = 0; i < 5; ++i)
    {
        const float h = inner.getHeight() * heights[i];
        const auto colour = amber.interpolatedWith (ice, (float) i / 4.0f);
        g.setColour (colour.withAlpha (0.85f));
        // The bar takes 0.64 of its slot, with 0.18 left free on each side.
        g.fillRoundedRectangle (inner.getX() + barW * (float) i + barW * 0.18f, inner.getBottom() - h, barW * 0.64f, h, barW * 0.12f);
    }
    juce::Path bend;
    bend.startNewSubPath (inner.getBottomLeft().translated (0.0f, -inner.getHeight() * 0.05f));
    bend.cubicTo (inner.getX() + inner.getWidth() * 0.45f, inner.getBottom(), inner.getX() + inner.getWidth() * 0.4f,
                  inner.getY() + inner.getHeight() * 0.1f, inner.getRight(), inner.getY());
    g.setColour (juce::Colours::white);
    // The lower limit of 1.2 keeps the curve readable when the emblem is small.
    g.strokePath (bend, juce::PathStrokeType (juce::jmax (1.2f, s * 0.035f), juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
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
    g.setColour (amber);
    g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), stroke);

    juce::Path tail;
    tail.startNewSubPath (centre.translated (radius * 0.35f, radius * 0.35f));
    tail.quadraticTo (centre.translated (radius * 0.95f, radius * 0.55f), centre.translated (radius * 1.05f, radius * 1.05f));
    // Sets off in nearly the direction the first piece arrives in, so the tail bends as one wave.
    tail.quadraticTo (centre.translated (radius * 1.15f, radius * 1.45f), centre.translated (radius * 1.55f, radius * 1.35f));
    g.setColour (ice);
    g.strokePath (tail, juce::PathStrokeType (stroke * 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawFamilyLogo (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float h = area.getHeight();
    // The emblem takes a square as wide as the area is high. At a height of 27 the name then
    // starts 33 units in, leaving a gap of 6.
    drawFamilyEmblem (g, area.withWidth (h));
    g.setColour (juce::Colours::white);
    g.setFont (MyArialFont::sShared.getArialFont (h * 0.62f, true));
    g.drawText ("Qor Tools", area.withTrimmedLeft (h * 1.22f), juce::Justification::centredLeft, false);
}

void drawSignature (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xffc9cec9));
    g.setFont (MyArialFont::sShared.getArialFont (area.getHeight() * 0.68f, false));
    g.drawText ("by Oxt", area, juce::Justification::centred, false);
}

void drawBall (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto r = area.reduced (area.getWidth() * 0.06f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillEllipse (r.translated (r.getWidth() * 0.05f, r.getWidth() * 0.07f));

    // A radial gradient centred on the highlight at the upper left, with its radius reaching the
    // bottom right corner of the square. The ball's edge ends before that corner, so the darkest
    // brown is approached but not reached.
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
    // The gradient starts at the quiet end, which is the bottom when vertical and the left
    // otherwise.
    const auto start = vertical ? area.getBottomLeft() : area.getTopLeft();
    const auto end = vertical ? area.getTopLeft() : area.getTopRight();
    juce::ColourGradient fill (juce::Colour (0xff2fae52), start, juce::Colour (0xffe0342c), end, false);
    fill.addColour (0.7, juce::Colour (0xffe8d23a));
    g.setGradientFill (fill);
    g.fillRect (area);

    // Segments, so that the level reads as a meter and not a plain bar.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    const float length = vertical ? area.getHeight() : area.getWidth();
    // About one segment per 4 units, and at least 4: a length of 100 gives 25, a length of 10
    // gives 4 segments of 2.5.
    const int segments = juce::jmax (4, int (length / 4.0f));
    for (int i = 1; i < segments; ++i)
    {
        // Measured from the quiet end. The loop starts at 1 and stops before segments, so neither
        // end of the face gets a line.
        const float t = length * float (i) / float (segments);
        if (vertical)
            g.fillRect (area.getX(), area.getBottom() - t, area.getWidth(), 1.0f);
        else
            g.fillRect (area.getX() + t, area.getY(), 1.0f, area.getHeight());
    }
}

// Width and height are pixels, while draw is told the size in its own units: 64 x 64 at an
// oversampling of 4 is painted as 16 x 16. The oversampling divides, so it must not be zero.
juce::Image render (int width, int height, float oversampling,
                    const std::function<void (juce::Graphics&, juce::Rectangle<float>)>& draw)
{
    // Of the layers' type: what is rescaled from it for a large window is too.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true, LayerImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (oversampling));
    draw (g, { 0.0f, 0.0f, float (width) / oversampling, float (height) / oversampling });
    return image;
}

juce::Image renderAt (int width, int height, float oversampling, void (*draw) (juce::Graphics&, juce::Rectangle<float>))
{
    // The casts drop fractions: 31 wide at 2 gives 62 pixels, at 1.5 it gives 46, and render()
    // then tells draw a width of 30.67 instead of 31.
    return render ((int) ((float) width * oversampling), (int) ((float) height * oversampling), oversampling,
                   [draw] (juce::Graphics& g, juce::Rectangle<float> r)
                   { draw (g, r); });
}

juce::Image makeFamilyLogo() { return renderAt (familyLogoWidth, familyLogoHeight, panelDensity, drawFamilyLogo); }
juce::Image makeMakerLogo() { return renderAt (makerLogoSize, makerLogoSize, panelDensity, drawMakerLogo); }
juce::Image makeSignature() { return renderAt (signatureWidth, signatureHeight, panelDensity, drawSignature); }

juce::Image makeBallImage()
{
    return render (defaultBallSize * 4, defaultBallSize * 4, 4.0f, [] (juce::Graphics& g, juce::Rectangle<float> r)
                   { drawBall (g, r); });
}

juce::Image makeMeterFace (int width, int height)
{
    // Only a height greater than the width makes the face vertical, so a square one grows to the
    // right. At an oversampling of 1 the segment lines are one pixel thick.
    return render (width, height, 1.0f, [vertical = height > width] (juce::Graphics& g, juce::Rectangle<float> r)
                   { drawMeterFace (g, r, vertical); });
}
} // namespace qor::ui::artwork
