/*
 * Shows a level by drawing a fitted picture and painting black over the part beyond the level,
 * then adds a peak line. setImage keeps the original and setBounds makes the scaled copy from it,
 * so repeated resizing does not blur the picture further. setValues stores the numbers and asks
 * for the repaint.
 */
#include "ui/MyJuceVuMeter.h"

#include <cmath>

MyJuceVuMeter::MyJuceVuMeter (const juce::String& name)
    : juce::Component (name)
{
    setWantsKeyboardFocus (false);
    setInterceptsMouseClicks (false, false);
}

MyJuceVuMeter::~MyJuceVuMeter() = default;

void MyJuceVuMeter::setImage (const juce::Image& face)
{
    faceImage = face;
    scaledFace = face.isValid() ? face.createCopy() : juce::Image();
    fittedFor = { -1, -1 };
}

void MyJuceVuMeter::setBounds (int x, int y, int width, int height)
{
    vertical = height > width;
    juce::Component::setBounds (x, y, width, height);
    // A layout that keeps the size keeps the fitted face: fitting it is a pass over its pixels.
    if (faceImage.isValid() && width > 0 && height > 0 && fittedFor != juce::Point<int> (width, height))
    {
        scaledFace = faceImage.rescaled (width, height, juce::Graphics::mediumResamplingQuality);
        fittedFor = { width, height };
    }
}

void MyJuceVuMeter::setValues (float newLevel, float newPeak)
{
    // NaN never equals itself, so it always counts as a change; it is drawn as no level.
    if (newLevel == level && newPeak == peak)
        return;
    level = newLevel;
    peak = newPeak;
    repaint();
}

void MyJuceVuMeter::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    if (scaledFace.isValid())
        g.drawImageAt (scaledFace, 0, 0);

    const float shown = std::isnan (level) ? 0.0f : level;
    g.setColour (juce::Colours::black);
    // The black part is what the level leaves over: at 0.25 a vertical meter 100 high is covered
    // from the top down to 75, and a horizontal one 200 wide from x = 50 on.
    if (vertical)
        g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, W - 1.0f, (1.0f - shown) * H));
    else
        g.fillRect (juce::Rectangle<float> (shown * W, 0.0f, (1.0f - shown) * W, H - 1.0f));

    // A negative peak, the initial state, and a NaN both fail this test and draw no line.
    if (peak >= 0.0f)
    {
        g.setColour (juce::Colour (0xffff0000));
        if (vertical)
        {
            const float y = (1.0f - peak) * H;
            g.drawLine (0.0f, y, W, y, 1.0f);
        }
        else
        {
            const float x = peak * W;
            g.drawLine (x, 0.0f, x, H, 1.0f);
        }
    }
}
