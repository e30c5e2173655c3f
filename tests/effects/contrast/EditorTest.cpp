// Contrast's view driven headless in its editor: drags of its thresholds and range inside host
// gestures with undo, the processor's limits coming back, Alt-click and a close mid-drag.
#include "ContrastTestSupport.h"
#include "effects/contrast/ContrastEditor.h"
#include "tests/support/EditorOnTestClock.h"

#include <vector>

using namespace uitest;
using P = Contrast::Parameter;
using OpenEditor = paneltest::RecordingEditorOnTestClock<cttest::ClockedContrast, ContrastEditor>;

namespace
{
/** The view's pixel row of a threshold and pixel column of a frequency value. */
float rowOf (ContrastView& v, float threshold)
{
    return (1.0f - threshold) * (float) v.getHeight();
}

float colOf (ContrastView& v, float value)
{
    return value * (float) v.getWidth();
}

const int viewParameters[] = { P::pThreshold1, P::pThreshold2, P::pBegin, P::pEnd };
} // namespace

//==============================================================================
TEST (ContrastEditor, ViewDragsWriteThresholdsAndRangeInsideGesturesWithUndo)
{
    // At the design size the view is 304 x 248; the program's values are thresholds 0.33 and
    // 0.66, Begin 0 and End 0.999.
    struct Case
    {
        const char* name;
        float (*fromX) (ContrastView&);
        float (*fromY) (ContrastView&);
        float toX, toY; // pixels of the view
        int moved;      // the parameter that changes
        float expected;
    };
    const Case cases[] = {
        { "threshold 2 up", [] (ContrastView&)
          { return 150.0f; },
          [] (ContrastView& v)
          { return rowOf (v, 0.66f); },
          150.0f, 24.0f, P::pThreshold2, 1.0f - 24.0f / 248.0f },
        { "threshold 1 down", [] (ContrastView&)
          { return 150.0f; },
          [] (ContrastView& v)
          { return rowOf (v, 0.33f); },
          150.0f, 200.0f, P::pThreshold1, 1.0f - 200.0f / 248.0f },
        { "Begin right", [] (ContrastView&)
          { return 1.0f; },
          [] (ContrastView&)
          { return 120.0f; },
          76.0f, 120.0f, P::pBegin, 76.0f / 304.0f },
        { "End left", [] (ContrastView& v)
          { return colOf (v, 0.999f); },
          [] (ContrastView&)
          { return 120.0f; },
          152.0f, 120.0f, P::pEnd, 0.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        auto& fx = *e.effect;
        HostView host (fx);
        auto& v = e.view();
        std::vector<float> before;
        for (int i : viewParameters)
            before.push_back (fx.getIndexedParameter (i));

        const float x0 = c.fromX (v), y0 = c.fromY (v);
        press (v, x0, y0);
        drag (v, (x0 + c.toX) * 0.5f, (y0 + c.toY) * 0.5f);
        drag (v, c.toX, c.toY);
        release (v, c.toX, c.toY);
        pump();

        EXPECT_NEAR (fx.getIndexedParameter (c.moved), c.expected, 1.0e-5f);
        for (size_t k = 0; k < std::size (viewParameters); ++k)
        {
            if (viewParameters[k] != c.moved)
            {
                EXPECT_FLOAT_EQ (fx.getIndexedParameter (viewParameters[k]), before[k]) << viewParameters[k];
            }
        }
        // One gesture on each of the four, the values written between begin and end.
        const juce::StringArray expectedBegins { "begin 7", "begin 8", "begin 13", "begin 14" };
        ASSERT_GE (fx.gestures.size(), 8);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ (fx.gestures[k], expectedBegins[k]);
            EXPECT_EQ (host.begins[viewParameters[k]], 1);
            EXPECT_EQ (host.ends[viewParameters[k]], 1);
        }
        EXPECT_EQ (fx.gestures.size(), 8);
        EXPECT_TRUE (balanced (fx.gestures));
        EXPECT_NEAR (host.last (c.moved), c.expected, 1.0e-5f) << "the host follows";
        EXPECT_TRUE (e.panel().openGestureParameters().empty());

        // One undo takes the drag back; the refresh moves the line back.
        e.editor->updateParametersFromFilter();
        ASSERT_TRUE (e.panel().undoButton->isEnabled());
        click (*e.panel().undoButton, 5, 5);
        for (size_t k = 0; k < std::size (viewParameters); ++k)
            EXPECT_FLOAT_EQ (fx.getIndexedParameter (viewParameters[k]), before[k]) << viewParameters[k];
        e.editor->updateParametersFromFilter();
        float t1 = 0, t2 = 0, b = 0, en = 0;
        v.getSeuils (&t1, &t2);
        v.getFrequences (&b, &en);
        EXPECT_NEAR (t1, before[0], 1.0e-6f);
        EXPECT_NEAR (t2, before[1], 1.0e-6f);
        EXPECT_NEAR (b, before[2], 1.0e-6f);
        click (*e.panel().redoButton, 5, 5);
        EXPECT_NEAR (fx.getIndexedParameter (c.moved), c.expected, 1.0e-5f);
    }
}

TEST (ContrastEditor, TheProcessorsLimitsComeBackIntoTheView)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& v = e.view();

    // Threshold 2 dragged onto threshold 1: the view keeps one pixel, the processor 0.01.
    const float y2 = rowOf (v, 0.66f);
    press (v, 150.0f, y2);
    drag (v, 150.0f, 247.0f);
    release (v, 150.0f, 247.0f);
    pump();
    EXPECT_NEAR (fx.getIndexedParameter (P::pThreshold2), fx.getIndexedParameter (P::pThreshold1) + 0.01f, 1.0e-5f);
    e.editor->updateParametersFromFilter();
    EXPECT_NEAR (v.getThresholdLine2(), 1.0f - fx.getIndexedParameter (P::pThreshold2), 1.0e-6f);

    // A Shift-drag of the range against the right edge: End stops in the last column, under the
    // processor's 0.999, Begin keeps the width.
    fx.setParameterNotifyingHost (P::pBegin, 0.2f);
    fx.setParameterNotifyingHost (P::pEnd, 0.4f);
    e.editor->updateParametersFromFilter();
    const auto shift = leftButton (juce::ModifierKeys::shiftModifier);
    press (v, 90.0f, 100.0f, shift);
    for (float x : { 150.0f, 210.0f, 270.0f, 330.0f, 400.0f })
        drag (v, x, 100.0f, shift);
    release (v, 400.0f, 100.0f);
    pump();
    EXPECT_NEAR (fx.getIndexedParameter (P::pEnd), 303.0f / 304.0f, 1.0e-5f);
    EXPECT_NEAR (fx.getIndexedParameter (P::pEnd) - fx.getIndexedParameter (P::pBegin), 0.2f, 1.0f / 304.0f);
    EXPECT_TRUE (balanced (fx.gestures));
}

TEST (ContrastEditor, AltClickOnTheViewRestoresTheDefaultsOnceInsideOneGestureEach)
{
    OpenEditor e;
    auto& fx = *e.effect;
    HostView host (fx);
    fx.setParameterNotifyingHost (P::pThreshold1, 0.1f);
    fx.setParameterNotifyingHost (P::pThreshold2, 0.2f);
    fx.setParameterNotifyingHost (P::pBegin, 0.3f);
    fx.setParameterNotifyingHost (P::pEnd, 0.5f);
    e.editor->updateParametersFromFilter();
    host.values.clear();

    click (e.view(), 40, 40, leftButton (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier));
    pump();
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 7", "begin 8", "begin 13", "begin 14", "end 7", "end 8", "end 13", "end 14" }));
    for (int i : viewParameters)
    {
        EXPECT_EQ (host.values[i].size(), 1u) << "written once: " << i;
        EXPECT_NEAR (fx.getIndexedParameter (i), juce::jmin (0.999f, fx.getIndexedDefaultValue (i)), 1.0e-6f) << i;
    }
}
