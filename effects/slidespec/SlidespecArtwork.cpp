/*
 * Paints the effect's title, the pad's ground, its ball and its grid with vector drawing. The ball
 * and the ground are also rendered into images by the make functions, which hand the matching draw
 * function to the shared renderer. The grid takes its Hz positions from the text converter the
 * parameter itself uses, so a change of the shift curve there moves the ticks with it; the
 * semitone positions repeat the linear scale mapping and must be changed by hand.
 */
#include "effects/slidespec/SlidespecArtwork.h"

#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"
#include "ui/Artwork.h"
#include "ui/MyArialFont.h"

#include <cstdio>

namespace slidespec::artwork
{
namespace
{
const auto amber = qor::ui::artwork::nameAmber;
const auto ice = qor::ui::artwork::nameIce;

/** The knob value of a shift of hz, as the processor reads a typed shift. */
float shiftPosition (float hz)
{
    // Going through text gives the tick the position a typed number would get. 100 Hz becomes
    // "100.0", then ln (174.63 / 74.63) / 4 = 0.2125, and 0.2125 / 2 + 0.5 = 0.606.
    char text[utilTextBufferSize] {};
    std::snprintf (text, sizeof (text), "%.1f", (double) hz);
    float x = 0.5f;
    ShiftStrToFloat (text, &x);
    return x;
}
} // namespace

void drawEffectName (juce::Graphics& g, juce::Rectangle<float> area)
{
    qor::ui::artwork::drawEffectTitle (g, area, "Slidespec");
    const float h = area.getHeight();

    // Under the name, three partials sliding to the right.
    const float y = area.getY() + h * 0.86f, x0 = area.getX() + area.getWidth() * 0.12f, x1 = area.getRight() - area.getWidth() * 0.12f;
    const float stroke = juce::jmax (1.0f, h * 0.06f);
    g.setColour (ice.withAlpha (0.85f));
    // The shaft stops 0.12 h before the tip, inside the head, which is 0.2 h long, so its square
    // end does not blunt the point.
    g.drawLine (x0, y, x1 - h * 0.12f, y, stroke);
    juce::Path head;
    head.addTriangle (x1, y, x1 - h * 0.2f, y - h * 0.1f, x1 - h * 0.2f, y + h * 0.1f);
    g.fillPath (head);
    for (int i = 0; i < 3; ++i)
    {
        // The partials stand at 0.12, 0.34 and 0.56 of the arrow's length, with opacity growing
        // from 0.35 through 0.6 to 0.85 in the direction of the slide.
        const float x = x0 + (x1 - x0) * (0.12f + 0.22f * (float) i);
        g.setColour (ice.withAlpha (0.35f + 0.25f * (float) i));
        g.drawLine (x, y - h * 0.12f, x, y + h * 0.12f, stroke);
    }
}

void drawPadBackground (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff13244c), area.getCentreX(), area.getY(), juce::Colour (0xff08112a),
                                             area.getCentreX(), area.getBottom(), false));
    g.fillRect (area);
    // A soft light where neither shift nor scale acts.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x2a5a86d8), area.getCentre(), juce::Colour (0x005a86d8),
                                             area.getCentre().translated (area.getWidth() * 0.55f, 0.0f), true));
    // The light is a circle with a radius of 0.55 of the width. In the 512 by 352 picture that is
    // about 282 pixels: past the sides at 256, but short of the corners at about 311, which keep
    // the plain gradient.
    g.fillRect (area);
}

void drawBall (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The margin holds the shadow: at a width of 16 it is 1.28 pixels, and the shadow moves down
    // by 0.07 * 13.44 = 0.94. A larger offset would be cut off at the image's edge.
    const auto r = area.reduced (area.getWidth() * 0.08f);
    const float s = r.getWidth();
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillEllipse (r.translated (s * 0.05f, s * 0.07f));

    // The gradient is radial and starts up and left of the centre, which makes the flat disc look
    // lit from there; amber sits halfway to the dark rim.
    juce::ColourGradient shade (juce::Colour (0xfffff6e2), r.getX() + s * 0.3f, r.getY() + s * 0.26f, juce::Colour (0xffa8741f),
                                r.getRight(), r.getBottom(), true);
    shade.addColour (0.5, amber);
    g.setGradientFill (shade);
    g.fillEllipse (r);
    g.setColour (juce::Colour (0xff2c1c05));
    g.drawEllipse (r, juce::jmax (0.6f, s * 0.08f));

    // The two axes the ball moves on.
    const auto c = r.getCentre();
    const float arm = s * 0.26f, line = juce::jmax (0.5f, s * 0.075f);
    g.setColour (juce::Colour (0xff2c1c05).withAlpha (0.85f));
    g.drawLine (c.x - arm, c.y, c.x + arm, c.y, line);
    g.drawLine (c.x, c.y - arm, c.x, c.y + arm, line);
}

void drawPadGrid (juce::Graphics& g, juce::Rectangle<float> area, float ballDiameter)
{
    const float W = area.getWidth(), H = area.getHeight();
    if (W < 4.0f || H < 4.0f)
        return;
    // Values map to the places the ball's centre can take with the ball wholly inside the pad, not
    // to the full width. With W = 512 and a ball of 16, value 0 lies at 8 and value 1 at 504. The
    // travel is kept at 1 pixel or more, so a ball wider than the pad cannot reverse the axis.
    const float half = ballDiameter * 0.5f;
    const auto xAt = [&] (float v)
    { return area.getX() + half + v * juce::jmax (1.0f, W - ballDiameter); };
    // Screen y grows downwards, hence 1 - v: the highest scale is at the top.
    const auto yAt = [&] (float v)
    { return area.getY() + half + (1.0f - v) * juce::jmax (1.0f, H - ballDiameter); };

    // The spectrum's level lines.
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    // The height stands for 96 dB, so the lines fall at a quarter, half and three quarters; 0 and
    // 96 would lie on the edges.
    for (int dB = 24; dB < 96; dB += 24)
        g.fillRect (area.getX(), area.getY() + H * (float) dB / 96.0f, W, 1.0f);

    // No shift, no scale.
    const float cx = xAt (0.5f), cy = yAt (0.5f);
    const float dashes[] = { 4.0f, 3.0f };
    g.setColour (amber.withAlpha (0.3f));
    g.drawDashedLine ({ cx, area.getY(), cx, area.getBottom() }, dashes, 2, 1.0f);
    g.drawDashedLine ({ area.getX(), cy, area.getRight(), cy }, dashes, 2, 1.0f);

    g.setFont (MyArialFont::sShared.getArialFont (10.0f, false));

    // Semitones on both sides: every semitone, longer at the octaves and the fifths.
    for (int st = -12; st <= 12; ++st)
    {
        // The same mapping as ScaleTStrToFloat, 24 semitones over the whole range: +7 gives 7 / 24
        // + 0.5 = 0.792. The two must stay equal, or the ticks no longer match the parameter.
        const float y = yAt ((float) st / 24.0f + 0.5f);
        const bool major = st % 12 == 0, fifth = std::abs (st) == 7;
        const float len = major ? 7.0f : fifth ? 5.0f
                                               : 3.0f;
        g.setColour (ice.withAlpha (major ? 0.6f : 0.35f));
        g.fillRect (area.getX(), y - 0.5f, len, 1.0f);
        g.fillRect (area.getRight() - len, y - 0.5f, len, 1.0f);
    }
    g.setColour (ice.withAlpha (0.6f));
    // The labels start 9 pixels in, clear of the 7-pixel octave ticks.
    g.drawText ("+12", juce::Rectangle<float> (area.getX() + 9.0f, yAt (1.0f) - 6.0f, 24.0f, 12.0f), juce::Justification::centredLeft, false);
    g.drawText ("-12", juce::Rectangle<float> (area.getX() + 9.0f, yAt (0.0f) - 6.0f, 24.0f, 12.0f), juce::Justification::centredLeft, false);

    // Hz along the top and bottom edges, labelled at the top, where the spectrum is thinnest:
    // the shift grows faster towards the sides.
    const std::pair<float, const char*> marks[] = { { 10.0f, nullptr }, { 100.0f, "100" }, { 1000.0f, "1k" }, { 4000.0f, nullptr } };
    for (const auto& [hz, label] : marks)
        for (float sign : { -1.0f, 1.0f })
        {
            // To the right, 10, 100, 1000 and 4000 Hz fall at about 0.516, 0.606, 0.833 and 1;
            // negative shifts mirror them about 0.5.
            const float x = xAt (shiftPosition (sign * hz));
            const float len = label != nullptr ? 6.0f : 3.0f;
            g.setColour (ice.withAlpha (label != nullptr ? 0.6f : 0.35f));
            g.fillRect (x - 0.5f, area.getY(), 1.0f, len);
            g.fillRect (x - 0.5f, area.getBottom() - len, 1.0f, len);
            // At a width of 160 with a ball of 16, -100 and +100 are only 0.2125 * 144 = 30.6
            // pixels apart, about one label box, so narrower pads get ticks without numbers.
            if (label != nullptr && W > 160.0f)
            {
                const juce::String text = (sign < 0.0f ? "-" : "+") + juce::String (label);
                g.drawText (text, juce::Rectangle<float> (x - 16.0f, area.getY() + 6.0f, 32.0f, 12.0f), juce::Justification::centred, false);
            }
        }
}

juce::Image makeBall() { return qor::ui::artwork::renderAt (ballSize, ballSize, 4.0f, drawBall); }

juce::Image makePadBackground()
{
    return qor::ui::artwork::render (padBackgroundWidth, padBackgroundHeight, 1.0f, drawPadBackground);
}
} // namespace slidespec::artwork
