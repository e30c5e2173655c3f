// Slidespec's pad: how a spectrum becomes one level per pixel column, its scale of 96 dB, the
// size changes and their hold, the fall to silence, and what it paints under the ball.
#include "UiTestSupport.h"

#include "effects/slidespec/SlidespecArtwork.h"
#include "effects/slidespec/SlidespecView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace uitest;

namespace
{
/** A pad of w x h on a clock of the test's, past its hold. */
struct Pad
{
    Pad (int w, int h)
    {
        view.millisecondCounter = [this]
        { return now; };
        view.setBounds (0, 0, w, h);
        now += SlidespecView::holdMs;
    }

    SlidespecView view;
    juce::uint32 now = 5000;
};

/** A display spectrum of n bins (2n floats, bin j at entry 2j), silent. */
std::vector<float> silence (int n)
{
    return std::vector<float> ((size_t) (2 * n), 0.0f);
}

/** The power whose column sits dB below the top edge, on a spectrum of n bins. */
float powerAt (double dB, int n)
{
    return (float) (20.0 * n * std::pow (10.0, -dB / 10.0));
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

TEST (SlidespecView, LevelsSpan96DecibelsFromTheTopEdge)
{
    struct Case
    {
        double dB;
        float y;
    };
    // H = 96: one pixel per decibel.
    const Case cases[] = { { 0.0, 0.0f }, { 12.0, 12.0f }, { 48.0, 48.0f }, { 95.0, 95.0f }, { 96.0, 96.0f }, { 120.0, 96.0f }, { -20.0, 0.0f } };
    for (const auto& c : cases)
    {
        Pad p (64, 96);
        auto spectrum = silence (64);
        for (int j = 0; j < 64; ++j)
            spectrum[(size_t) (2 * j)] = powerAt (c.dB, 64);
        p.view.setSpectrum (spectrum.data(), 64);
        EXPECT_NEAR (p.view.getCurve()[10], c.y, 1.0e-3f) << c.dB << " dB";
        EXPECT_EQ (p.view.getCurve()[63], 96.0f) << "the last column always lies on the bottom edge";
    }

    // All zeros: a flat line on the bottom edge.
    Pad p (64, 96);
    const auto zeros = silence (64);
    p.view.setSpectrum (zeros.data(), 64);
    for (float y : p.view.getCurve())
        EXPECT_EQ (y, 96.0f);
}

TEST (SlidespecView, EachColumnShowsTheLoudestBinOfItsShare)
{
    // 256 bins on 128 columns: column i covers bins 2i .. 2i + 2, neighbours share one.
    Pad p (128, 96);
    auto spectrum = silence (256);
    spectrum[2 * 4] = powerAt (24.0, 256);
    spectrum[2 * 5] = powerAt (6.0, 256); // the odd entries carry nothing: never read
    spectrum[2 * 5 + 1] = powerAt (0.0, 256);
    p.view.setSpectrum (spectrum.data(), 256);
    const auto& c = p.view.getCurve();
    EXPECT_EQ (c[0], 96.0f);
    EXPECT_NEAR (c[1], 24.0f, 1.0e-3f) << "bins 2..4";
    EXPECT_NEAR (c[2], 6.0f, 1.0e-3f) << "bins 4..6: the louder one";
    EXPECT_EQ (c[3], 96.0f);

    // Fewer bins than columns: several columns read one bin.
    Pad q (256, 96);
    auto few = silence (32);
    few[2 * 10] = powerAt (48.0, 32);
    q.view.setSpectrum (few.data(), 32);
    int lit = 0;
    for (float y : q.view.getCurve())
        if (y < 96.0f)
        {
            ++lit;
            EXPECT_NEAR (y, 48.0f, 1.0e-3f);
        }
    EXPECT_GE (lit, 8);
    EXPECT_LE (lit, 17);

    // Values that are not numbers are never the loudest; negative ones count by magnitude.
    Pad r (8, 96);
    auto odd = silence (8);
    odd[0] = std::numeric_limits<float>::quiet_NaN();
    odd[2 * 3] = -powerAt (12.0, 8);
    r.view.setSpectrum (odd.data(), 8);
    EXPECT_EQ (r.view.getCurve()[0], 96.0f) << "bins 0 and 1: a NaN and silence";
    EXPECT_NEAR (r.view.getCurve()[2], 12.0f, 1.0e-3f);
    EXPECT_NEAR (r.view.getCurve()[3], 12.0f, 1.0e-3f);
}

TEST (SlidespecView, NoColumnReadsBeyondTheLastBin)
{
    // The largest FFT: 4096 bins, wider pads than bins and narrower ones. The spectrum ends at
    // the last bin's entry, so that a read past it would leave the array (the sanitizers see it).
    for (int width : { 5000, 4096, 700, 3 })
    {
        Pad p (width, 100);
        std::vector<float> spectrum ((size_t) (2 * 4096 - 1), 0.0f);
        spectrum.back() = powerAt (0.0, 4096);
        p.view.setSpectrum (spectrum.data(), 4096);
        const auto& c = p.view.getCurve();
        EXPECT_EQ (c.back(), 100.0f) << width;
        if (width >= 4096)
        {
            EXPECT_EQ (c[c.size() - 2], 0.0f) << "the last bin shows in the column before the last, " << width;
        }
    }
}

TEST (SlidespecView, ANewSizeDrawsTheLastSpectrumAgainAndHoldsRepaintsFor200Ms)
{
    Pad p (100, 96);
    auto spectrum = silence (100);
    spectrum[2 * 50] = powerAt (30.0, 100);
    p.view.setSpectrum (spectrum.data(), 100);
    EXPECT_FALSE (p.view.isHolding());

    // Dragging the window's corner: every size change starts the hold again.
    for (int step = 0; step < 5; ++step)
    {
        p.view.setBounds (0, 0, 200 + 10 * step, 192);
        EXPECT_TRUE (p.view.isHolding());
        p.now += 150;
        p.view.setSpectrum (spectrum.data(), 100);
        EXPECT_TRUE (p.view.isHolding()) << "150 ms after the last size change";
    }
    ASSERT_EQ (p.view.getColumnCount(), 240);
    const auto& c = p.view.getCurve();
    EXPECT_NEAR (c[120], 60.0f, 1.0e-3f) << "the peak at the middle, 30 dB down on a 192-pixel pad";
    EXPECT_EQ (c[10], 192.0f);

    // The elastic drag's timer or the next spectrum ends it once 200 ms have passed.
    p.now += 50;
    p.view.timerCallback();
    EXPECT_FALSE (p.view.isHolding());
}

TEST (SlidespecView, FallsToSilenceAndStaysThereAcrossAResize)
{
    Pad p (64, 96);
    auto spectrum = silence (64);
    for (int j = 0; j < 64; ++j)
        spectrum[(size_t) (2 * j)] = powerAt (10.0, 64);
    p.view.setSpectrum (spectrum.data(), 64);
    EXPECT_NEAR (p.view.getCurve()[5], 10.0f, 1.0e-3f);

    EXPECT_TRUE (p.view.decay (12.0));
    EXPECT_NEAR (p.view.getCurve()[5], 22.0f, 1.0e-3f);
    int ticks = 1;
    while (p.view.decay (12.0))
        ++ticks;
    EXPECT_EQ (ticks, 7) << "the eighth fall of 12 dB passes the 96 dB of the pad";
    for (float y : p.view.getCurve())
        EXPECT_EQ (y, 96.0f);

    p.view.setBounds (0, 0, 80, 96);
    for (float y : p.view.getCurve())
        EXPECT_EQ (y, 96.0f) << "a resize does not bring the old spectrum back";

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
