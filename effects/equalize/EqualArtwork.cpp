/*
 * Draws the equalisers' name, the curve editor's ground and the fader caps with plain fills and
 * gradients. The draw functions take their measures from the area they are given, so they work at
 * any size and keep no state. The two make functions pass them to the shared render call to get
 * pictures of fixed size, with bodyOf turning a face into the cap's base colour.
 */
#include "effects/equalize/EqualArtwork.h"

#include "ui/Artwork.h"

namespace equalize::artwork
{
namespace
{
const auto amber = qor::ui::artwork::nameAmber;
const auto ice = qor::ui::artwork::nameIce;

juce::Colour bodyOf (KnobFace face)
{
    switch (face)
    {
        case KnobFace::red: return juce::Colour (0xffe0362c);
        case KnobFace::blue: return juce::Colour (0xff4f86e8);
        case KnobFace::green: return juce::Colour (0xff5fcf63);
        case KnobFace::orange: return juce::Colour (0xffef8a1e);
        case KnobFace::yellow: return juce::Colour (0xfff4df2c);
        // Shares the default branch, so a value outside the enumeration also gets the grey cap.
        case KnobFace::normal:
        default: return juce::Colour (0xffc9cdd2);
    }
}
} // namespace

void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area)
{
    qor::ui::artwork::drawEffectTitle (g, area, "Zoravevu");
    const float h = area.getHeight();

    // Under the name, a row of band bars shaped like a gentle curve.
    const int bars = 15;
    const float x0 = area.getX() + area.getWidth() * 0.2f, x1 = area.getRight() - area.getWidth() * 0.2f;
    // The bars stand in a strip from 76 to 98 percent of the height: at 25 high, from 19 down to
    // 24.5.
    const float base = area.getBottom() - h * 0.02f, top = area.getY() + h * 0.76f;
    const float step = (x1 - x0) / (float) bars;
    for (int i = 0; i < bars; ++i)
    {
        // Taken at the bar's middle, so t runs from about 0.03 to 0.97.
        const float t = ((float) i + 0.5f) / (float) bars;
        // The sine is positive here and its factor lies between 0.5 and 1, so the shape stays
        // between 0.35 and 1 and no bar vanishes or leaves the strip. The middle bar, t = 0.5,
        // gets about 0.80.
        const float shape = 0.35f + 0.65f * std::sin (t * juce::MathConstants<float>::pi) * (0.75f + 0.25f * std::cos (t * 9.0f));
        const float y = base - (base - top) * shape;
        g.setColour (amber.interpolatedWith (ice, t).withAlpha (0.9f));
        g.fillRect (x0 + step * (float) i + step * 0.2f, y, step * 0.6f, base - y);
    }
}

void drawCurveBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1c2733), area.getTopLeft(), juce::Colour (0xff0b1016), area.getBottomLeft(), false));
    g.fillRect (area);
    // A soft light from above the middle, so the field reads as a surface.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x22789cc8), area.getCentreX(), area.getY(), juce::Colour (0x00789cc8),
                                             area.getCentreX() + area.getWidth() * 0.6f, area.getY() + area.getHeight() * 0.3f, true));
    // Blends over the opaque first fill: the light has about 13 percent opacity at its centre and
    // fades to none.
    g.fillRect (area);
}

void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour body)
{
    const float w = area.getWidth();
    const auto r = area.reduced (w * 0.04f, w * 0.03f);
    const float corner = w * 0.16f;

    // A shadow under the cap, then the cap: lit from above, its grip lines, the index line.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRoundedRectangle (r.translated (w * 0.03f, w * 0.05f), corner);

    juce::ColourGradient shade (body.brighter (0.55f), r.getX(), r.getY(), body.darker (0.75f), r.getX(), r.getBottom(), false);
    // The two stops lie close together, so the shade drops quickly across the middle and reads as
    // a ridge.
    shade.addColour (0.45, body);
    shade.addColour (0.55, body.darker (0.35f));
    g.setGradientFill (shade);
    g.fillRoundedRectangle (r, corner);

    g.setColour (body.darker (1.6f));
    g.drawRoundedRectangle (r.reduced (w * 0.02f), corner, juce::jmax (0.75f, w * 0.05f));

    // The floor keeps the lines visible on small caps: a width of 9 would give 0.54 and gets 0.75,
    // while 36 gives 2.16.
    const float line = juce::jmax (0.75f, w * 0.06f);
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    for (float f : { 0.22f, 0.32f, 0.68f, 0.78f })
        g.fillRect (r.getX() + w * 0.14f, r.getY() + r.getHeight() * f, r.getWidth() - w * 0.28f, line);

    // The index: dark on a light cap, so it reads on every face.
    g.setColour (body.getPerceivedBrightness() > 0.55f ? juce::Colour (0xff15181c) : juce::Colours::white);
    // Starts one line width above the centre and is two high, which centres it.
    g.fillRect (r.getX() + w * 0.08f, r.getCentreY() - line, r.getWidth() - w * 0.16f, line * 2.0f);
}

juce::Image makeCurveBackground()
{
    return qor::ui::artwork::render (curveBackgroundWidth, curveBackgroundHeight, 1.0f, drawCurveBackground);
}

juce::Image makeKnob (KnobFace face)
{
    // The face is captured by value, so the drawing does not depend on this call's argument.
    return qor::ui::artwork::render (knobWidth, knobHeight, 1.0f, [face] (juce::Graphics& g, juce::Rectangle<float> r)
                                     { drawKnob (g, r, bodyOf (face)); });
}
} // namespace equalize::artwork
