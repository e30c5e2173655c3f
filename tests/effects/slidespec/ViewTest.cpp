// Slidespec's pad: how a spectrum becomes one level per pixel column, its scale of 96 dB, the
// size changes and their hold, the fall to silence, and what it paints under the ball.
#include "UiTestSupport.h"
#include "tests/support/EditorOnTestClock.h"

#include "effects/slidespec/SlidespecArtwork.h"
#include "effects/slidespec/SlidespecView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace uitest;

namespace
{
/** A pad of w x h on a clock of the test's, past its hold. */
using Pad = paneltest::ViewOnTestClock<SlidespecView>;

const auto silence = paneltest::silentSpectrum;

/** The power whose column sits dB below the top edge, on a spectrum of n bins. */
float powerAt (double dB, int n)
{
    return paneltest::powerAt (dB, n, 20.0);
}
} // namespace

TEST (SlidespecView, StartsSilentWithOneColumnPerPixel)
{
    SlidespecView v;
    EXPECT_EQ (v.getName(), "noName");
    EXPECT_EQ (v.getColumnCount(), 0);
    v.setSpectrum (nullptr, 0); // before any size: nothing to draw, nothing breaks
    v.setBounds (8, 26, 372, 252);
    EXPECT_EQ (v.getColumnCount(), 372);
    ASSERT_EQ (v.getCurve().size(), 372u);
    for (float y : v.getCurve())
        ASSERT_EQ (y, 252.0f) << "silence lies on the bottom edge";
    EXPECT_EQ (juce::Colour (SlidespecView::lineColour), juce::Colour (127, 175, 255));
    // The pad's one context, where a display gives one; here, without one, software.
    EXPECT_FALSE (v.isUsingOpenGL());
}

TEST (SlidespecView, ClearingPutsTheLineOnTheBottomEdge)
{
    Pad p (64, 96);
    auto spectrum = silence (64);
    for (int j = 0; j < 64; ++j)
        spectrum[(size_t) (2 * j)] = powerAt (10.0, 64);
    p.view.setSpectrum (spectrum.data(), 64);
    p.view.clear();
    for (float y : p.view.getCurve())
        EXPECT_EQ (y, 96.0f);
}

TEST (SlidespecView, TheLineIsDrawnUnderTheBallAndOverTheGround)
{
    Pad p (200, 96);
    p.view.setBackground (slidespec::artwork::makePadBackground());
    p.view.SetImage (slidespec::artwork::makeBall(), slidespec::artwork::ballSize);
    p.view.setXValue (0.5f);
    p.view.setYValue (0.5f);
    auto spectrum = silence (200);
    for (int j = 0; j < 200; ++j)
        spectrum[(size_t) (2 * j)] = powerAt (48.5, 200); // the line across the middle of pixel row 48
    p.view.setSpectrum (spectrum.data(), 200);

    const auto image = p.view.createComponentSnapshot (p.view.getLocalBounds());
    const juce::Colour line (SlidespecView::lineColour);
    EXPECT_TRUE (near (pixel (image, 40, 48), line, 40)) << pixel (image, 40, 48).toDisplayString (true);
    EXPECT_LT (pixel (image, 40, 20).getBrightness(), 0.35f) << "the ground above the line is dark";
    // The ball's face, not the line, at its centre's side.
    const auto ball = pixel (image, 97, 45);
    EXPECT_GT (ball.getRed(), ball.getBlue()) << ball.toDisplayString (true);
    // The ball stays at its size: it reaches the corners at the ends of its travel.
    p.view.setXValue (1.0f);
    p.view.setYValue (1.0f);
    const auto corner = p.view.createComponentSnapshot (p.view.getLocalBounds());
    const auto c = pixel (corner, 189, 5);
    EXPECT_GT (c.getRed(), 150) << c.toDisplayString (true);
}
