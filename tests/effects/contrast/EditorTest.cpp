// Contrast's editor driven headless: its window and layout, the view and every control setting
// their parameters inside host gestures with undo, the refresh that follows the processor, the
// agitation group the knobs address, and the view following the spectra.
#include "EditorTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace uitest;
using paneltest::centreOf;
using paneltest::dragBy;
using namespace cteditortest;
using P = Contrast::Parameter;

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
TEST (ContrastEditor, TheLayoutFollowsTheWindow)
{
    OpenEditor e;
    auto& p = e.panel();
    using R = juce::Rectangle<int>;
    struct Case
    {
        juce::Component* c;
        R design, twice;
    };
    const Case cases[] = {
        { p.cadreDisplay.get(), { 1, 1, 313, 284 }, { 1, 1, 853, 664 } },
        { p.view.get(), { 6, 33, 304, 248 }, { 6, 33, 844, 628 } },
        { p.bandH.get(), { 323, 256, 92, 2 }, { 863, 636, 92, 2 } },
        { p.cadreValeurs.get(), { 314, 1, 140, 284 }, { 854, 1, 140, 664 } },
        { p.cadreMix.get(), { 156, 3, 159, 29 }, { 420, 3, 433, 29 } },
        { p.cadreGain.get(), { 3, 3, 153, 29 }, { 3, 3, 417, 29 } },
        { p.presets.get(), { 459, 6, 50, 144 }, { 999, 6, 50, 144 } },
        { p.interSpeedSlider.get(), { 517, 6, 16, 144 }, { 1057, 6, 16, 144 } },
        { p.superPreset.get(), { 8, 292, 525, 13 }, { 8, 672, 1065, 13 } },
        { p.superSlider.get(), { 10, 307, 521, 16 }, { 10, 687, 1061, 16 } },
        { p.gainSlider.get(), { 8, 15, 99, 12 }, { 8, 15, 363, 12 } },
        { p.mixSlider.get(), { 164, 15, 105, 12 }, { 428, 15, 379, 12 } },
        { p.gainLabel.get(), { 111, 14, 32, 14 }, { 375, 14, 32, 14 } },
        { p.mixLabel.get(), { 273, 14, 31, 14 }, { 811, 14, 31, 14 } },
        { p.bandsPopup.get(), { 388, 8, 32, 14 }, { 928, 8, 32, 14 } },
        { p.weakSlider.get(), { 332, 41, 12, 212 }, { 872, 41, 12, 592 } },
        { p.smoothSlider.get(), { 429, 40, 12, 212 }, { 969, 40, 12, 592 } },
        { p.weakLabel.get(), { 323, 267, 27, 14 }, { 863, 647, 27, 14 } },
        { p.smoothLabel.get(), { 420, 267, 27, 14 }, { 960, 647, 27, 14 } },
        { p.agitAmplKnob.get(), { 458, 198, 32, 32 }, { 998, 198, 32, 32 } },
        { p.agitSpeedLabel.get(), { 498, 230, 38, 14 }, { 1038, 230, 38, 14 } },
        { p.gainCaption.get(), { 57, 4, 25, 14 }, { 150, 4, 25, 14 } },
        { p.mixCaption.get(), { 213, 4, 37, 14 }, { 575, 4, 37, 14 } },
        { p.bandV.get(), { 418, 41, 4, 212 }, { 958, 41, 4, 592 } },
        { p.weakAgitButton.get(), { 350, 267, 4, 14 }, { 890, 647, 4, 14 } },
        { p.mixAgitButton.get(), { 304, 14, 8, 14 }, { 842, 14, 8, 14 } },
        { p.gainAgitButton.get(), { 143, 14, 8, 14 }, { 407, 14, 8, 14 } },
        { p.logoButton.get(), { 491, 332, 47, 46 }, { 1031, 712, 47, 46 } },
        { p.newVersionLink.get(), { 172, 366, 200, 17 }, { 444, 746, 200, 17 } },
        { p.midiPanel.get(), { 143, 328, 274, 52 }, { 413, 708, 274, 52 } },
        { p.agitGroupPopup.get(), { 459, 181, 75, 14 }, { 999, 181, 75, 14 } },
        { p.undoButton.get(), { 461, 267, 36, 14 }, { 1001, 647, 36, 14 } },
        { p.redoButton.get(), { 499, 267, 36, 14 }, { 1039, 647, 36, 14 } },
        { p.docButton.get(), { 0, 334, 158, 46 }, { 0, 714, 158, 46 } },
        { p.oscPanel.get(), { 143, 328, 274, 52 }, { 413, 708, 274, 52 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.c->getBounds(), c.design) << c.c->getName() << " " << c.c->getBounds().toString();
    e.editor->setSize (1080, 760);
    for (const auto& c : cases)
        EXPECT_EQ (c.c->getBounds(), c.twice) << c.c->getName() << " " << c.c->getBounds().toString();
    EXPECT_EQ (p.view->getColumnCount(), 844);
}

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

TEST (ContrastEditor, ClosingTheEditorMidDragEndsTheViewsGestures)
{
    OpenEditor e;
    HostView host (*e.effect);
    auto& v = e.view();
    press (v, 150.0f, rowOf (v, 0.66f));
    drag (v, 150.0f, 40.0f);
    pump();
    EXPECT_EQ (host.begins[P::pThreshold2], 1);
    EXPECT_EQ (host.ends[P::pThreshold2], 0);
    // The release's message would be posted to a panel that no longer exists.
    e.closeEditor();
    pump();
    for (int i : viewParameters)
        EXPECT_EQ (host.ends[i], 1) << i;
    EXPECT_TRUE (balanced (e.effect->gestures)) << e.effect->gestures.joinIntoString (", ");
}

//==============================================================================
//==============================================================================
TEST (ContrastEditor, ValueLabelsStepWithTheEffectsConverters)
{
    struct Case
    {
        const char* name;
        MyJuceLabel* (*label) (ContrastComponent&);
        int index;
        float start;
        float dy;
        bool command;
        bool up;
    };
    const Case cases[] = {
        { "weak up", [] (ContrastComponent& p)
          { return p.weakLabel.get(); },
          P::pWeak, 0.5f, -6.0f, false, true },
        { "medium down, large", [] (ContrastComponent& p)
          { return p.mediumLabel.get(); },
          P::pMedium, 0.5f, 6.0f, true, false },
        { "strong down", [] (ContrastComponent& p)
          { return p.strongLabel.get(); },
          P::pStrong, 0.5f, 6.0f, false, false },
        { "smoothness up", [] (ContrastComponent& p)
          { return p.smoothLabel.get(); },
          P::pSmooth, 0.5f, -6.0f, false, true },
        { "mix down", [] (ContrastComponent& p)
          { return p.mixLabel.get(); },
          P::pMix, 1.0f, 6.0f, false, false },
        { "gain up", [] (ContrastComponent& p)
          { return p.gainLabel.get(); },
          P::pGain, 0.5f, -6.0f, false, true },
        { "gain down, large", [] (ContrastComponent& p)
          { return p.gainLabel.get(); },
          P::pGain, 0.5f, 6.0f, true, false },
        { "interpolation time up", [] (ContrastComponent& p)
          { return p.interSpeedLabel.get(); },
          P::pInterSpeed, 0.2f, -6.0f, false, true },
        { "agitation depth up", [] (ContrastComponent& p)
          { return p.agitAmplLabel.get(); },
          P::pAgitation1Ampl, 0.0f, -6.0f, false, true },
        { "agitation speed up", [] (ContrastComponent& p)
          { return p.agitSpeedLabel.get(); },
          P::pAgitation1Speed, 0.0f, -6.0f, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        auto& fx = *e.effect;
        HostView host (fx);
        fx.setIndexedParameter (c.index, c.start);
        e.editor->updateParametersFromFilter();
        const float before = fx.getIndexedParameter (c.index);

        // What one step of the converter family gives, from the text shown.
        OpenEditor reference;
        reference.effect->setIndexedParameter (c.index, c.start);
        {
            const HeldModifiers held (c.command ? juce::ModifierKeys (juce::ModifierKeys::commandModifier) : juce::ModifierKeys());
            if (c.up)
                reference.editor->IncrParametre (c.index);
            else
                reference.editor->DecrParametre (c.index);
        }
        const float expected = reference.effect->getIndexedParameter (c.index);

        paneltest::dragValueLabel (e, host, *c.label (e.panel()), c.index, c.dy, c.command);
        const float after = fx.getIndexedParameter (c.index);
        EXPECT_FLOAT_EQ (after, expected);
        EXPECT_TRUE (c.up ? after > before : after < before) << before << " -> " << after;
        EXPECT_EQ (c.label (e.panel())->getText(), fx.getIndexedParameterText (c.index));
    }

    // Parameters without a converter step, and indices out of range, are left alone.
    OpenEditor e;
    auto& fx = *e.effect;
    const auto values = cttest::parameterValues (fx);
    for (long index : { (long) P::pBands, (long) P::pBegin, -3L, 99L, (long) Contrast::pFftSize })
    {
        e.editor->IncrParametre (index);
        e.editor->DecrParametre (index);
    }
    EXPECT_EQ (cttest::parameterValues (fx), values);
}
