// Contrast's spectrum view: how the spectra become one level per pixel column, its scale of
// 96 dB, the size changes and their hold, the fall to silence, the lines' values, the drag
// protocol (nearest line, range drag, Alt-click) with its constraints, and what it paints.
#include "UiTestSupport.h"
#include "tests/support/EditorOnTestClock.h"

#include "effects/contrast/ContrastArtwork.h"
#include "effects/contrast/ContrastView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace uitest;

namespace
{
/** A view of w x h on a clock of the test's, past its hold, recording its messages. */
struct View : paneltest::ViewOnTestClock<ContrastView>
{
    View (int w, int h) : ViewOnTestClock (w, h) { view.addActionListener (&recorder); }
    ~View() { view.removeActionListener (&recorder); }

    /** The messages sent so far (they are posted: delivered here). */
    juce::StringArray messages()
    {
        pump();
        return recorder.events;
    }

    Recorder recorder;
};

const auto silence = paneltest::silentSpectrum;

/** The power whose column sits dB below the top edge, on a spectrum of n bins. */
float powerAt (double dB, int n)
{
    return paneltest::powerAt (dB, n, 60.0);
}

struct Values
{
    float t1, t2, begin, end;
};

Values valuesOf (ContrastView& v)
{
    Values r {};
    v.getSeuils (&r.t1, &r.t2);
    v.getFrequences (&r.begin, &r.end);
    return r;
}
} // namespace

//==============================================================================
TEST (ContrastView, StartsSilentWithOneColumnPerPixelAndItsColours)
{
    ContrastView v;
    EXPECT_EQ (v.getName(), "ContrastView");
    EXPECT_EQ (v.getColumnCount(), 0);
    v.setSpectrum (nullptr, nullptr, 0); // before any size: nothing to draw, nothing breaks
    v.setBounds (6, 33, 304, 248);
    EXPECT_EQ (v.getColumnCount(), 304);
    ASSERT_EQ (v.getInputCurve().size(), 304u);
    ASSERT_EQ (v.getOutputCurve().size(), 304u);
    for (float y : v.getInputCurve())
        ASSERT_EQ (y, 248.0f) << "silence lies on the bottom edge";
    EXPECT_FLOAT_EQ (v.getThresholdLine1(), 0.7f);
    EXPECT_FLOAT_EQ (v.getThresholdLine2(), 0.4f);

    const auto& p = ContrastView::palette;
    EXPECT_EQ (p.input, juce::Colour (138, 138, 116)) << "light goldenrod yellow darkened";
    EXPECT_EQ (p.gradientBottom, juce::Colour (82, 173, 214));
    EXPECT_EQ (p.gradientTop, juce::Colour (247, 239, 115));
    // The gradient runs from the bottom edge up, its middle halfway between the two lines.
    const auto& g = v.getGradient();
    EXPECT_EQ (g.point1, juce::Point<float> (0.0f, 248.0f));
    EXPECT_EQ (g.point2, juce::Point<float> (0.0f, 0.0f));
    ASSERT_EQ (g.getNumColours(), 3);
    EXPECT_NEAR (g.getColourPosition (1), 1.0 - (0.7 + 0.4) / 2.0, 1.0e-6);
    EXPECT_EQ (g.getColour (1), p.gradientMiddle);
}

TEST (ContrastView, EachLineShowsItsOwnSpectrum)
{
    // The input's line and the output's read their own arrays: the output 10 dB below the input.
    const double levels[] = { 0.0, 12.0, 48.0, 95.0, 96.0, 120.0, -20.0 };
    for (double dB : levels)
    {
        View p (64, 96);
        auto in = silence (64), out = silence (64);
        for (int k = 0; k < 64; ++k)
        {
            in[(size_t) (2 * k)] = powerAt (dB, 64);
            out[(size_t) (2 * k)] = powerAt (dB + 10.0, 64);
        }
        p.view.setSpectrum (in.data(), out.data(), 64);
        EXPECT_NEAR (p.view.getInputCurve()[10], juce::jlimit (0.0f, 96.0f, (float) dB), 1.0e-3f) << dB << " dB";
        EXPECT_NEAR (p.view.getOutputCurve()[10], juce::jlimit (0.0f, 96.0f, (float) dB + 10.0f), 1.0e-3f) << dB << " dB";
        EXPECT_EQ (p.view.getOutputCurve()[63], 96.0f) << "the last column always lies on the bottom edge";
    }

    // A missing array is silence.
    View r (8, 96);
    auto odd = silence (8);
    odd[2 * 3] = powerAt (12.0, 8);
    r.view.setSpectrum (odd.data(), nullptr, 8);
    EXPECT_NEAR (r.view.getInputCurve()[3], 12.0f, 1.0e-3f);
    for (float y : r.view.getOutputCurve())
        EXPECT_EQ (y, 96.0f);
}

//==============================================================================
TEST (ContrastView, TheValuesAreHeldInRange)
{
    View p (304, 248);
    auto& v = p.view;

    v.setSeuils (1.3f, -0.2f);
    EXPECT_FLOAT_EQ (v.getThresholdLine1(), 0.0f);
    EXPECT_FLOAT_EQ (v.getThresholdLine2(), 1.0f);
    auto r = valuesOf (v);
    EXPECT_FLOAT_EQ (r.t1, 1.0f);
    EXPECT_FLOAT_EQ (r.t2, 0.0f);

    v.setFrequences (0.2f, 1.0f);
    r = valuesOf (v);
    EXPECT_FLOAT_EQ (r.begin, 0.2f);
    EXPECT_FLOAT_EQ (r.end, 303.0f / 304.0f) << "End stays inside the last column";
    v.setFrequences (-3.0f, 0.5f);
    r = valuesOf (v);
    EXPECT_FLOAT_EQ (r.begin, 0.0f);
    EXPECT_FLOAT_EQ (r.end, 0.5f);

    // What is not a number changes nothing.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    v.setSeuils (0.33f, 0.66f);
    v.setSeuils (nan, nan);
    v.setFrequences (nan, nan);
    r = valuesOf (v);
    EXPECT_NEAR (r.t1, 0.33f, 1.0e-6f);
    EXPECT_NEAR (r.t2, 0.66f, 1.0e-6f);
    EXPECT_FLOAT_EQ (r.begin, 0.0f);
    EXPECT_FLOAT_EQ (r.end, 0.5f);
}

TEST (ContrastView, ThePressPicksTheNearestLine)
{
    // Lines: Begin 0.25, End 0.75 of 400 px; threshold line 1 at 0.7, line 2 at 0.4 of 200 px.
    struct Case
    {
        float x, y;
        ContrastView::Line line;
    };
    using L = ContrastView::Line;
    const Case cases[] = {
        { 102.0f, 10.0f, L::begin },
        { 296.0f, 10.0f, L::end },
        { 200.0f, 141.0f, L::threshold1 },
        { 200.0f, 78.0f, L::threshold2 },
        { 200.0f, 10.0f, L::begin },       // halfway between Begin and End, far from both thresholds: Begin
        { 200.0f, 110.0f, L::threshold1 }, // 0.55: as near to both thresholds: the first of them
        { 0.0f, 0.0f, L::begin },
    };
    for (const auto& c : cases)
    {
        View p (400, 200);
        p.view.setFrequences (0.25f, 0.75f);
        press (p.view, c.x, c.y);
        EXPECT_EQ (p.view.getSelectedLine(), c.line) << c.x << ", " << c.y;
        EXPECT_TRUE (p.view.isDragging());
        release (p.view, c.x, c.y);
        EXPECT_EQ (p.view.getSelectedLine(), L::none);
        EXPECT_EQ (p.messages(), juce::StringArray ({ "BeginDrag", "EndDrag" }));
    }
}

TEST (ContrastView, DragsMoveTheirLineAndKeepTheOrder)
{
    // A 400 x 200 view; Begin 0.25, End 0.75, threshold 1 at 0.3 (line 0.7), threshold 2 at 0.6
    // (line 0.4). Each case presses at `from`, drags to each point of `path`, releases.
    struct Case
    {
        const char* name;
        juce::Point<float> from;
        std::vector<juce::Point<float>> path;
        bool shift;
        Values expected;
    };
    const Case cases[] = {
        { "Begin right", { 100, 10 }, { { 150, 10 }, { 160, 50 } }, false, { 0.3f, 0.6f, 160.0f / 400.0f, 0.75f } },
        { "Begin past End stops a pixel left of it", { 100, 10 }, { { 350, 10 } }, false, { 0.3f, 0.6f, 299.0f / 400.0f, 0.75f } },
        { "Begin left of the view stops at 0", { 100, 10 }, { { -40, 10 } }, false, { 0.3f, 0.6f, 0.0f, 0.75f } },
        { "End left", { 300, 10 }, { { 250, 10 } }, false, { 0.3f, 0.6f, 0.25f, 250.0f / 400.0f } },
        { "End past Begin stops a pixel right of it", { 300, 10 }, { { 20, 10 } }, false, { 0.3f, 0.6f, 0.25f, 101.0f / 400.0f } },
        { "End beyond the view stops in its last column", { 300, 10 }, { { 900, 10 } }, false, { 0.3f, 0.6f, 0.25f, 399.0f / 400.0f } },
        { "threshold 1 down", { 200, 140 }, { { 200, 180 } }, false, { 1.0f - 180.0f / 200.0f, 0.6f, 0.25f, 0.75f } },
        { "threshold 1 below the view", { 200, 140 }, { { 200, 500 } }, false, { 1.0f - 199.0f / 200.0f, 0.6f, 0.25f, 0.75f } },
        { "threshold 1 above line 2 stops a pixel below it", { 200, 140 }, { { 200, 10 } }, false, { 1.0f - 81.0f / 200.0f, 0.6f, 0.25f, 0.75f } },
        { "threshold 2 up", { 200, 80 }, { { 200, 30 } }, false, { 0.3f, 1.0f - 30.0f / 200.0f, 0.25f, 0.75f } },
        { "threshold 2 above the view", { 200, 80 }, { { 200, -60 } }, false, { 0.3f, 1.0f, 0.25f, 0.75f } },
        { "threshold 2 below line 1 stops a pixel above it", { 200, 80 }, { { 200, 190 } }, false, { 0.3f, 1.0f - 139.0f / 200.0f, 0.25f, 0.75f } },
        { "range right", { 150, 10 }, { { 180, 10 } }, true, { 0.3f, 0.6f, 130.0f / 400.0f, 330.0f / 400.0f } },
        { "range past the right edge keeps its width", { 150, 10 }, { { 250, 10 }, { 350, 10 }, { 450, 10 }, { 800, 10 } }, true, { 0.3f, 0.6f, 199.0f / 400.0f, 399.0f / 400.0f } },
        { "range past the left edge stops Begin at 0", { 150, 10 }, { { 20, 10 }, { -200, 10 } }, true, { 0.3f, 0.6f, 0.0f, 0.5f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        View p (400, 200);
        auto& v = p.view;
        v.setFrequences (0.25f, 0.75f);
        v.setSeuils (0.3f, 0.6f);
        const auto mods = leftButton (c.shift ? juce::ModifierKeys::shiftModifier : 0);
        press (v, c.from.x, c.from.y, mods);
        for (auto to : c.path)
            drag (v, to.x, to.y, mods);
        release (v, c.path.back().x, c.path.back().y);

        const auto r = valuesOf (v);
        EXPECT_NEAR (r.t1, c.expected.t1, 1.0e-5f);
        EXPECT_NEAR (r.t2, c.expected.t2, 1.0e-5f);
        EXPECT_NEAR (r.begin, c.expected.begin, 1.0e-5f);
        EXPECT_NEAR (r.end, c.expected.end, 1.0e-5f);
        // The order and the range hold after every drag.
        EXPECT_GE (r.end * 400.0f - r.begin * 400.0f, 1.0f - 1.0e-3f);
        EXPECT_GE ((r.t2 - r.t1) * 200.0f, 1.0f - 1.0e-3f);
        for (float x : { r.t1, r.t2, r.begin, r.end })
        {
            EXPECT_GE (x, 0.0f);
            EXPECT_LE (x, 1.0f);
        }

        juce::StringArray expected { "BeginDrag" };
        for (size_t k = 0; k < c.path.size(); ++k)
            expected.add ("Drag");
        expected.add ("EndDrag");
        EXPECT_EQ (p.messages(), expected);
    }
}

TEST (ContrastView, ARangeWiderThanTheViewStaysInside)
{
    // Begin 0 and End 1 (a value from outside): a Shift-drag keeps both inside the view.
    View p (200, 100);
    auto& v = p.view;
    v.setDefaultValues (0.33f, 0.66f, 0.0f, 1.0f);
    click (v, 50, 50, leftButton (juce::ModifierKeys::altModifier));
    auto r = valuesOf (v);
    ASSERT_FLOAT_EQ (r.end, 1.0f);
    const auto shift = leftButton (juce::ModifierKeys::shiftModifier);
    press (v, 100, 50, shift);
    drag (v, 130, 50, shift);
    release (v, 130, 50);
    r = valuesOf (v);
    EXPECT_GE (r.begin, 0.0f);
    EXPECT_LE (r.end, 1.0f);
    EXPECT_LT (r.begin, r.end);
}

TEST (ContrastView, AltClickIsAWholeDragToTheDefaults)
{
    for (int extra : { 0, (int) juce::ModifierKeys::shiftModifier })
    {
        SCOPED_TRACE (extra);
        View p (304, 248);
        auto& v = p.view;
        v.setDefaultValues (0.33f, 0.66f, 0.0f, 1.0f);
        v.setSeuils (0.1f, 0.9f);
        v.setFrequences (0.4f, 0.5f);

        const auto alt = leftButton (juce::ModifierKeys::altModifier | extra);
        press (v, 150, 100, alt);
        EXPECT_FALSE (v.isDragging());
        auto r = valuesOf (v);
        EXPECT_NEAR (r.t1, 0.33f, 1.0e-6f);
        EXPECT_NEAR (r.t2, 0.66f, 1.0e-6f);
        EXPECT_FLOAT_EQ (r.begin, 0.0f);
        EXPECT_FLOAT_EQ (r.end, 1.0f);

        // A drag after it does nothing until the next press.
        drag (v, 10, 10, alt);
        release (v, 10, 10);
        EXPECT_EQ (p.messages(), juce::StringArray ({ "BeginDrag", "Drag", "EndDrag" }));
        r = valuesOf (v);
        EXPECT_FLOAT_EQ (r.begin, 0.0f);
    }
}

TEST (ContrastView, AnEmptyViewIgnoresThePointer)
{
    View p (0, 0);
    press (p.view, 0, 0);
    drag (p.view, 5, 5);
    release (p.view, 5, 5);
    EXPECT_FALSE (p.view.isDragging());
    EXPECT_EQ (p.messages().size(), 0);
}

//==============================================================================
TEST (ContrastView, PaintsTheLinesOverTheSpectraOverTheGround)
{
    View p (300, 192);
    auto& v = p.view;
    v.setBackground (contrast::artwork::makeViewBackground());
    v.setSeuils (0.25f, 0.75f);
    v.setFrequences (0.1f, 0.9f);
    auto in = silence (300), out = silence (300);
    for (int k = 0; k < 300; ++k)
    {
        in[(size_t) (2 * k)] = powerAt (24.75, 300);                 // across the middle of row 49
        out[(size_t) (2 * k)] = powerAt (96.0 * 100.5 / 192.0, 300); // across the middle of row 100
    }
    v.setSpectrum (in.data(), out.data(), 300);

    const auto image = v.createComponentSnapshot (v.getLocalBounds());
    const auto& c = ContrastView::palette;
    EXPECT_TRUE (near (pixel (image, 150, 49), c.input, 40)) << pixel (image, 150, 49).toDisplayString (true);
    // The output line takes the gradient's colour at its height: row 100 lies near the middle stop.
    EXPECT_TRUE (near (pixel (image, 150, 100), c.gradientMiddle, 60)) << pixel (image, 150, 100).toDisplayString (true);
    EXPECT_TRUE (near (pixel (image, 150, 144), c.threshold1, 8)) << "0.75 x 192";
    EXPECT_TRUE (near (pixel (image, 150, 48), c.threshold2, 8));
    EXPECT_TRUE (near (pixel (image, 30, 20), c.range, 8));
    EXPECT_TRUE (near (pixel (image, 270, 20), c.range, 8));
    EXPECT_LT (pixel (image, 150, 20).getBrightness(), 0.4f) << "the ground above the lines is dark";
    EXPECT_LT (pixel (image, 5, 20).getBrightness(), pixel (image, 150, 20).getBrightness()) << "outside the range: dimmed";
}
