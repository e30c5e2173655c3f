// Contrast's editor driven headless: its window and layout, the view and every control setting
// their parameters inside host gestures with undo, the refresh that follows the processor, the
// agitation group the knobs address, and the view following the spectra.
#include "EditorTestSupport.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace uitest;
using namespace cteditortest;
using P = Contrast::Parameter;

namespace
{
juce::Point<float> centreOf (const juce::Component& c)
{
    return c.getLocalBounds().toFloat().getCentre();
}

/** A press, a drag of dy pixels (up for negative) and a release, as the mouse delivers them. */
void dragBy (juce::Component& c, float dy, juce::ModifierKeys extra = {})
{
    const auto p = centreOf (c);
    const auto mods = leftButton (extra.getRawFlags());
    press (c, p.x, p.y, mods);
    drag (c, p.x, p.y + dy * 0.5f, mods);
    drag (c, p.x, p.y + dy, mods);
    release (c, p.x, p.y + dy, mods);
}

/** The column of the view where a frequency shows. */
int columnOf (double hz, const ContrastView& v, double sampleRate)
{
    return (int) (hz / (sampleRate / 2.0) * v.getColumnCount());
}

int loudestColumn (const std::vector<float>& curve)
{
    return (int) (std::min_element (curve.begin(), curve.end()) - curve.begin());
}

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
TEST (ContrastEditor, OpensAtTheStoredSizeBoundedAndRecordsItsSize)
{
    struct Case
    {
        int storedWidth, storedHeight, width, height;
    };
    const Case cases[] = {
        { 0, 0, 540, 380 },
        { 5000, 600, 540, 380 },
        { 4001, 400, 540, 380 },
        { 4000, 400, 4000, 400 },
        { -10, 500, 540, 380 },
        { 600, 300, 600, 380 },
        { 400, 500, 540, 500 },
        { 800, 600, 800, 600 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        RecordingContrast fx;
        fx.setEditorSize (c.storedWidth, c.storedHeight);
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<ContrastEditor*> (editor.get()), nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (fx.getEditorWidth(), c.width) << "the corrected size goes back to the processor";
        EXPECT_EQ (fx.getEditorHeight(), c.height);
        auto& panel = static_cast<ContrastEditor&> (*editor).getPanel();
        EXPECT_EQ (panel.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (panel.view->getBounds(), juce::Rectangle<int> (6, 33, c.width - 236, c.height - 132));
        EXPECT_EQ (panel.view->getColumnCount(), c.width - 236);
    }

    RecordingContrast fx;
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    auto& e = static_cast<ContrastEditor&> (*editor);
    ASSERT_NE (e.getCorner(), nullptr);
    EXPECT_EQ (e.getBoundsConstrainer().getMinimumWidth(), 540);
    EXPECT_EQ (e.getBoundsConstrainer().getMinimumHeight(), 380);
    editor->juce::Component::setSize (1041, 761);
    EXPECT_EQ (e.getCorner()->getBounds(), juce::Rectangle<int> (1041 - 12, 761 - 12, 12, 12));
    EXPECT_EQ (fx.getEditorWidth(), (int) (1041.0f / e.getScale()));
    EXPECT_EQ (fx.getEditorHeight(), (int) (761.0f / e.getScale()));
    EXPECT_FALSE (e.getPanel().keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (e.getPanel().getName(), "ContrastComponent");
    EXPECT_EQ (e.getPanel().view->getName(), "contrastDisplay");
}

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

TEST (ContrastEditor, ControlsStayInsideThePanelAndApartAtAnySize)
{
    OpenEditor e;
    auto& p = e.panel();
    // Frames lie under the controls, the documentation's click area over the painted family
    // logo, and the scales' letters beneath the horizontal scale: all on purpose.
    const juce::Component* under[] = { p.cadreDisplay.get(), p.cadreValeurs.get(), p.cadreMix.get(), p.cadreGain.get(),
                                       p.docButton.get(), p.levelsLetters.get(), p.gainCaption.get(), p.mixCaption.get() };
    for (auto [w, h] : { std::pair { 540, 380 }, std::pair { 1080, 760 }, std::pair { 900, 420 }, std::pair { 600, 1200 } })
    {
        e.editor->setSize (w, h);
        std::vector<juce::Component*> shown;
        for (auto* c : p.getChildren())
            if (c->isVisible() && std::find (std::begin (under), std::end (under), c) == std::end (under))
                shown.push_back (c);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (p.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getName() << " at " << w << " x " << h;
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE (shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << shown[i]->getName() << " " << shown[i]->getBounds().toString() << " and " << shown[j]->getName() << " "
                    << shown[j]->getBounds().toString() << " at " << w << " x " << h;
        }
    }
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
TEST (ContrastEditor, SlidersAndKnobsSetTheirParameterInsideGesturesWithUndo)
{
    struct Case
    {
        const char* name;
        juce::Slider* (*control) (ContrastComponent&);
        int index;
        float start;
        bool undoable; // gestures on the super slider clear the history
    };
    const Case cases[] = {
        { "gain", [] (ContrastComponent& p) -> juce::Slider*
          { return p.gainSlider.get(); },
          P::pGain, 0.5f, true },
        { "mix", [] (ContrastComponent& p) -> juce::Slider*
          { return p.mixSlider.get(); },
          P::pMix, 0.5f, true },
        { "weak", [] (ContrastComponent& p) -> juce::Slider*
          { return p.weakSlider.get(); },
          P::pWeak, 0.5f, true },
        { "medium", [] (ContrastComponent& p) -> juce::Slider*
          { return p.mediumSlider.get(); },
          P::pMedium, 0.5f, true },
        { "strong", [] (ContrastComponent& p) -> juce::Slider*
          { return p.strongSlider.get(); },
          P::pStrong, 0.5f, true },
        { "smoothness", [] (ContrastComponent& p) -> juce::Slider*
          { return p.smoothSlider.get(); },
          P::pSmooth, 0.5f, true },
        { "interpolation time", [] (ContrastComponent& p) -> juce::Slider*
          { return p.interSpeedSlider.get(); },
          P::pInterSpeed, 0.5f, true },
        { "super slider", [] (ContrastComponent& p) -> juce::Slider*
          { return p.superSlider.get(); },
          P::pSuperSlider, 0.5f, false },
        { "agitation depth", [] (ContrastComponent& p) -> juce::Slider*
          { return p.agitAmplKnob.get(); },
          P::pAgitation1Ampl, 0.0f, true },
        { "agitation speed", [] (ContrastComponent& p) -> juce::Slider*
          { return p.agitSpeedKnob.get(); },
          P::pAgitation1Speed, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        HostView host (*e.effect);
        auto& fx = *e.effect;
        auto* s = c.control (e.panel());
        if (c.start != 0.0f)
            fx.setIndexedParameter (c.index, c.start);
        e.editor->updateParametersFromFilter();
        const float before = fx.getIndexedParameter (c.index);
        // Painted once, as on screen: the sliders take their track's geometry from painting.
        e.editor->createComponentSnapshot (e.editor->getLocalBounds());

        const auto centre = centreOf (*s);
        const bool horizontal = s->getSliderStyle() == juce::Slider::LinearHorizontal;
        const float tx = horizontal ? centre.x + 20.0f : centre.x, ty = horizontal ? centre.y : centre.y - 30.0f;
        press (*s, centre.x, centre.y);
        drag (*s, tx, ty);
        release (*s, tx, ty);
        pump();

        const float after = fx.getIndexedParameter (c.index);
        EXPECT_GT (after, before);
        EXPECT_FLOAT_EQ ((float) s->getValue(), after);
        EXPECT_EQ (count (fx.gestures, "begin " + juce::String (c.index)), 1) << fx.gestures.joinIntoString (", ");
        EXPECT_EQ (count (fx.gestures, "end " + juce::String (c.index)), 1);
        EXPECT_EQ (host.begins[c.index], 1);
        EXPECT_EQ (host.ends[c.index], 1);
        EXPECT_FLOAT_EQ (host.last (c.index), after) << "the host's view follows";
        EXPECT_EQ (e.editor->getControlParameterIndex (*s), c.index);

        if (! c.undoable)
            continue;
        e.editor->updateParametersFromFilter();
        ASSERT_TRUE (e.panel().undoButton->isEnabled());
        click (*e.panel().undoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), before);
        e.editor->updateParametersFromFilter();
        EXPECT_FLOAT_EQ ((float) s->getValue(), before) << "the refresh moves the control back";
        click (*e.panel().redoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), after);
    }
}

TEST (ContrastEditor, ChoicesAndSwitchesSetTheirParameterInsideGesturesWithUndo)
{
    MenuAnswers answers;
    struct Case
    {
        const char* name;
        juce::Component* (*control) (ContrastComponent&);
        int index;
        int menuAnswer; // 0: a plain click
        float expected;
    };
    const Case cases[] = {
        { "bands 1024", [] (ContrastComponent& p) -> juce::Component*
          { return p.bandsPopup.get(); },
          P::pBands, 11, 1.0f },
        { "bands 4", [] (ContrastComponent& p) -> juce::Component*
          { return p.bandsPopup.get(); },
          P::pBands, 3, 0.2f },
        { "recall time memory", [] (ContrastComponent& p) -> juce::Component*
          { return p.loadSpeedButton.get(); },
          P::pLoadSpeed, 0, 1.0f },
        { "agitation", [] (ContrastComponent& p) -> juce::Component*
          { return p.agitationButton.get(); },
          P::pAgitation, 0, 1.0f },
        { "weak agitation", [] (ContrastComponent& p) -> juce::Component*
          { return p.weakAgitButton.get(); },
          P::pWeakAgit, 0, 1.0f },
        { "medium agitation", [] (ContrastComponent& p) -> juce::Component*
          { return p.mediumAgitButton.get(); },
          P::pMediumAgit, 0, 1.0f },
        { "strong agitation", [] (ContrastComponent& p) -> juce::Component*
          { return p.strongAgitButton.get(); },
          P::pStrongAgit, 0, 1.0f },
        { "smoothness agitation", [] (ContrastComponent& p) -> juce::Component*
          { return p.smoothAgitButton.get(); },
          P::pSmoothAgit, 0, 1.0f },
        { "mix agitation", [] (ContrastComponent& p) -> juce::Component*
          { return p.mixAgitButton.get(); },
          P::pMixAgit, 0, 1.0f },
        { "gain agitation", [] (ContrastComponent& p) -> juce::Component*
          { return p.gainAgitButton.get(); },
          P::pGainAgit, 0, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        HostView host (*e.effect);
        auto& fx = *e.effect;
        auto* control = c.control (e.panel());
        const float before = fx.getIndexedParameter (c.index);
        if (c.menuAnswer != 0)
            answers.results = { c.menuAnswer };
        click (*control, 2, 4);
        pump();

        EXPECT_NEAR (fx.getIndexedParameter (c.index), c.expected, 1.0e-6f);
        EXPECT_EQ (count (fx.gestures, "begin " + juce::String (c.index)), 1) << fx.gestures.joinIntoString (", ");
        EXPECT_EQ (count (fx.gestures, "end " + juce::String (c.index)), 1);
        EXPECT_EQ (host.begins[c.index], 1);
        EXPECT_NEAR (host.last (c.index), c.expected, 1.0e-6f);
        EXPECT_EQ (e.editor->getControlParameterIndex (*control), c.index);

        e.editor->updateParametersFromFilter();
        click (*e.panel().undoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), before);
    }

    // The menu's items are the numbers of bands at the 2048-point FFT.
    OpenEditor e;
    answers.results = { 0 };
    click (*e.panel().bandsPopup, 4, 4);
    EXPECT_EQ (answers.lastItems(), juce::StringArray ({ "1", "2", "4", "8", "16", "*32", "64", "128", "256", "512", "1024" }));
}

TEST (ContrastEditor, TheAgitationMenuOfASwitchSetsOnlyItsOwnParameter)
{
    MenuAnswers answers;
    OpenEditor e;
    HostView host (*e.effect);
    auto& b = *e.panel().strongAgitButton;
    answers.results = { 3 };
    press (b, 2, 4, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    release (b, 2, 4);
    pump();
    EXPECT_EQ (b.getAgitationNumber(), 3);
    EXPECT_NEAR (e.effect->getIndexedParameter (P::pStrongAgit), b.getAgitationID(), 1.0e-6f);
    EXPECT_EQ (e.effect->gestures.size(), 0);

    // Messages that are not the agitation's, malformed ones and other parameters set nothing.
    const auto values = cttest::parameterValues (*e.effect);
    for (auto* message : { "Something 7 0.2", "ChangeAgitation x y", "ChangeAgitation 22 nan", "ChangeAgitation 11 0.1",
                           "ChangeAgitation 66 0.1", "ChangeAgitation -1 0.5" })
        e.panel().actionListenerCallback (message);
    EXPECT_EQ (cttest::parameterValues (*e.effect), values);
    e.panel().actionListenerCallback ("ChangeAgitation 22 7.5");
    EXPECT_LE (e.effect->getIndexedParameter (P::pMixAgit), 1.0f) << "held to 0..1";
}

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
        fx.gestures.clear();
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

        dragBy (*c.label (e.panel()), c.dy, c.command ? juce::ModifierKeys::commandModifier : 0);
        e.editor->updateParametersFromFilter();
        const float after = fx.getIndexedParameter (c.index);
        EXPECT_FLOAT_EQ (after, expected);
        EXPECT_TRUE (c.up ? after > before : after < before) << before << " -> " << after;
        EXPECT_EQ (c.label (e.panel())->getText(), fx.getIndexedParameterText (c.index));
        const juce::StringArray gestures { "begin " + juce::String (c.index), "end " + juce::String (c.index) };
        EXPECT_EQ (fx.gestures, gestures);
        EXPECT_EQ (host.ends[c.index], 1);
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

TEST (ContrastEditor, TypedValuesAndTempoSyncOfTheTimeLabels)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();

    p.weakLabel->juce::Label::setText ("25", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pWeak), 0.25f);
    p.mixLabel->juce::Label::setText ("40", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pMix), 0.4f);
    p.gainLabel->juce::Label::setText ("-12", juce::sendNotificationSync);
    EXPECT_EQ (fx.getIndexedParameterText (P::pGain).trim(), "-12");
    p.smoothLabel->juce::Label::setText ("900", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pSmooth), 1.0f) << "held to 0..1";

    // Shift-press toggles tempo sync on the time labels; a step then steps the note.
    const auto shiftKey = leftButton (juce::ModifierKeys::shiftModifier);
    fx.gestures.clear();
    click (*p.interSpeedLabel, 5, 5, shiftKey);
    EXPECT_TRUE (fx.GetSyncMode (P::pInterSpeed));
    EXPECT_EQ (fx.gestures.size(), 0);
    const int note = fx.GetSyncNote (P::pInterSpeed), number = fx.GetSyncNombre (P::pInterSpeed);
    e.editor->IncrParametre (P::pInterSpeed);
    EXPECT_TRUE (fx.GetSyncNote (P::pInterSpeed) != note || fx.GetSyncNombre (P::pInterSpeed) != number);

    click (*p.agitSpeedLabel, 5, 5, shiftKey);
    EXPECT_TRUE (fx.GetSyncMode (P::pAgitation1Speed));

    // On the weak label Shift-press is an ordinary press and release.
    fx.gestures.clear();
    click (*p.weakLabel, 5, 5, shiftKey);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 4", "end 4" }));
}

TEST (ContrastEditor, TheAgitationGroupDecidesWhatTheKnobsAndLabelsAddress)
{
    MenuAnswers answers;
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    fx.setIndexedParameter (P::pAgitation2Ampl, 0.6f);
    fx.setIndexedParameter (P::pAgitation2Speed, 0.3f);

    answers.results = { 2 }; // "Agitation 2"
    click (*p.agitGroupPopup, 5, 5);
    pump();
    EXPECT_EQ (fx.getLastAgitationGroup(), 1);
    ASSERT_TRUE (pumpUntil ([&]
                            { return p.agitAmplKnob->getValue() == (double) fx.getIndexedParameter (P::pAgitation2Ampl); }));
    EXPECT_EQ (p.agitAmplLabel->getText(), fx.getIndexedParameterText (P::pAgitation2Ampl));
    EXPECT_EQ (p.agitSpeedLabel->getText(), fx.getIndexedParameterText (P::pAgitation2Speed));
    EXPECT_EQ (p.getControlParameterIndex (*p.agitSpeedLabel), (int) P::pAgitation2Speed);

    // A drag down on the depth label steps parameter 24 down.
    fx.gestures.clear();
    const float before = fx.getIndexedParameter (P::pAgitation2Ampl);
    dragBy (*p.agitAmplLabel, 6.0f);
    EXPECT_LT (fx.getIndexedParameter (P::pAgitation2Ampl), before);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 24", "end 24" }));

    answers.results = { 3 }; // "Agitation 3"
    click (*p.agitGroupPopup, 5, 5);
    pump();
    fx.gestures.clear();
    dragBy (*p.agitAmplKnob, -20.0f);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 25", "end 25" }));
    EXPECT_GT (fx.getIndexedParameter (P::pAgitation3Ampl), 0.0f);
    EXPECT_EQ (p.getControlParameterIndex (*p.agitAmplKnob), (int) P::pAgitation3Ampl);
    p.agitAmplLabel->juce::Label::setText ("10", juce::sendNotificationSync);
    EXPECT_EQ (fx.getIndexedParameterText (P::pAgitation3Ampl), fx.getIndexedParameterText (P::pAgitation3Ampl));
    EXPECT_NE (fx.getIndexedParameter (P::pAgitation3Ampl), 0.0f);

    // The group changes in the middle of a knob's drag: the drag goes on with, and ends, the
    // parameter it began with.
    fx.gestures.clear();
    const auto c = centreOf (*p.agitSpeedKnob);
    press (*p.agitSpeedKnob, c.x, c.y);
    drag (*p.agitSpeedKnob, c.x, c.y - 10.0f);
    fx.setLastAgitationGroup (0);
    drag (*p.agitSpeedKnob, c.x, c.y - 20.0f);
    release (*p.agitSpeedKnob, c.x, c.y - 20.0f);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 28", "end 28" }));
    EXPECT_EQ (fx.getIndexedParameter (P::pAgitation1Speed), 0.0f);
    EXPECT_GT (fx.getIndexedParameter (P::pAgitation3Speed), 0.0f);
}

//==============================================================================
TEST (ContrastEditor, ThePresetStripRecallsStoresAndTheSelectorSetsTheSlots)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    const auto cell = p.presets->getCellBounds (4).getCentre();
    click (*p.presets, cell.x, cell.y);
    pump();
    EXPECT_NEAR (fx.getIndexedParameter (P::pPreset), 4.0f / 15.0f, 1.0e-6f);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 0", "end 0" }));

    fx.gestures.clear();
    const auto caption = p.presets->getCaptionBounds().getCentre();
    click (*p.presets, caption.x, caption.y);
    pump();
    EXPECT_EQ (fx.gestures.size(), 0) << "a caption click only stops the recall";
    EXPECT_EQ (fx.getAlfa(), 1.0f);

    // Command-click stores into a cell: the strip shows it at the next refresh.
    const auto cell6 = p.presets->getCellBounds (6).getCentre();
    click (*p.presets, cell6.x, cell6.y, leftButton (juce::ModifierKeys::commandModifier));
    pump();
    int states[16] {};
    fx.getPresetStates (states);
    EXPECT_EQ (states[6], 1);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.presets->getState (6), 1);

    const auto slot = p.superPreset->getSlotBounds (3).getCentre();
    press (*p.superPreset, slot.x, slot.y);
    drag (*p.superPreset, slot.x, slot.y - 12.0f);
    release (*p.superPreset, slot.x, slot.y - 12.0f);
    pump();
    EXPECT_EQ (fx.getSuperState (3), p.superPreset->GetState (3));
    EXPECT_NE (fx.getSuperState (3), 3);
}

TEST (ContrastEditor, SaveLoadManualsAndRemotePanels)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();

    // Save and Load act on the press only.
    const auto file = juce::File::createTempFile (".qor");
    int asked = 0;
    p.chooseFile = [&file, &asked] (bool, std::function<void (const juce::File&)> done)
    {
        ++asked;
        done (file);
    };
    fx.setParameterNotifyingHost (P::pMix, 0.25f);
    click (*p.saveButton, 5, 5);
    EXPECT_EQ (asked, 1);
    fx.setParameterNotifyingHost (P::pMix, 0.75f);
    click (*p.loadButton, 5, 5);
    EXPECT_EQ (asked, 2);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pMix), 0.25f);
    file.deleteFile();

    // The French manual for French users when it exists, else the English one, else nothing.
    const juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    folder.createDirectory();
    p.documentationFolder = folder;
    juce::File opened;
    p.openFile = [&opened] (const juce::File& f)
    { opened = f; };
    const auto open = [&] (const char* language)
    {
        opened = juce::File();
        p.userLanguage = [language]
        { return juce::String (language); };
        click (*p.docButton, 5, 5);
        return opened;
    };
    EXPECT_EQ (open ("fr"), juce::File());
    const auto english = folder.getChildFile ("Qor Tools Zt_Eng.pdf");
    english.create();
    EXPECT_EQ (open ("fr"), english) << "no French manual: the English one";
    folder.getChildFile ("Qor Tools Zt_Fr.pdf").create();
    EXPECT_EQ (open ("FRA"), folder.getChildFile ("Qor Tools Zt_Fr.pdf"));
    EXPECT_EQ (open ("de"), english);
    folder.deleteRecursively();

    // MIDI and OSC share their place; the new-version link stays hidden.
    EXPECT_FALSE (p.midiPanel->isVisible());
    EXPECT_FALSE (p.oscPanel->isVisible());
    click (*p.midiButton, 5, 5);
    EXPECT_TRUE (p.midiPanel->isVisible());
    click (*p.oscButton, 5, 5);
    EXPECT_TRUE (p.oscPanel->isVisible());
    EXPECT_FALSE (p.midiPanel->isVisible());
    EXPECT_FALSE (p.newVersionLink->isVisible());
    EXPECT_EQ (p.oscButton->getTooltip(), "OSC configuration");
    EXPECT_EQ (p.agitGroupPopup->getTooltip(), "agitation group of the knobs");
}

TEST (ContrastEditor, HighlightsMarkTheControlsOfAParameter)
{
    OpenEditor e;
    auto& p = e.panel();
    const auto red = juce::Colour (0xffff0000), blue = juce::Colour (0xff6495ed), off = juce::Colours::transparentBlack;

    e.editor->setControlHighlight ({ P::pWeak, true, juce::Colours::blue });
    EXPECT_EQ (p.weakSlider->getHighlightColour(), blue);
    EXPECT_EQ (p.weakLabel->getHighlightColour(), blue);
    EXPECT_EQ (p.mediumLabel->getHighlightColour(), off);
    e.editor->SetControlHighliteInfo (P::pGain, 1, 0);
    EXPECT_EQ (p.gainSlider->getHighlightColour(), red);
    EXPECT_EQ (p.gainLabel->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (P::pGain, 0, 0);
    EXPECT_EQ (p.gainSlider->getHighlightColour(), off);
    e.editor->SetControlHighliteInfo (P::pAgitation3Ampl, 1, 2);
    EXPECT_EQ (p.agitAmplLabel->getHighlightColour(), juce::Colour (0xff90ee90));
    e.editor->SetControlHighliteInfo (P::pAgitation4Speed, 1, 3);
    EXPECT_EQ (p.agitSpeedLabel->getHighlightColour(), juce::Colour (0xffffff00));
    e.editor->SetControlHighliteInfo (P::pGainAgit, 1, 0);
    EXPECT_EQ (p.gainAgitButton->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (P::pBands, 1, 1);
    EXPECT_EQ (p.bandsPopup->getHighlightColour(), blue);
    e.editor->SetControlHighliteInfo (P::pPreset, 1, 0);
    EXPECT_EQ (p.presets->getHighlightColour(), red);
    for (long index : { (long) P::pThreshold1, (long) P::pBegin, 66L, -1L })
        e.editor->SetControlHighliteInfo (index, 1, 0); // nothing but a repaint

    const std::pair<juce::Component*, int> indices[] = {
        { p.interSpeedLabel.get(), 2 },
        { p.view.get(), -1 },
        { p.superPreset.get(), -1 },
        { p.logoButton.get(), -1 },
        { p.bandH.get(), -1 },
        { p.presets.get(), 0 },
        { p.agitSpeedLabel.get(), 16 },
    };
    for (const auto& [c, index] : indices)
        EXPECT_EQ (e.editor->getControlParameterIndex (*c), index) << c->getName();
}

//==============================================================================
TEST (ContrastEditor, HostAutomationMovesTheControlsAtTheNextRefresh)
{
    struct Case
    {
        int index;
        float value;
        std::function<bool (ContrastComponent&, Contrast&)> shows;
    };
    const auto lines = [] (ContrastComponent& p, float t1, float t2)
    {
        float a = 0, b = 0;
        p.view->getSeuils (&a, &b);
        return std::abs (a - t1) < 1e-6f && std::abs (b - t2) < 1e-6f;
    };
    const Case cases[] = {
        { P::pMix, 0.3f, [] (ContrastComponent& p, Contrast&)
          { return std::abs (p.mixSlider->getValue() - 0.3) < 1e-6 && p.mixLabel->getText().trim() == "30 %"; } },
        { P::pWeak, 0.2f, [] (ContrastComponent& p, Contrast&)
          { return std::abs (p.weakSlider->getValue() - 0.2) < 1e-6 && p.weakLabel->getText().trim() == "20"; } },
        { P::pGain, 1.0f, [] (ContrastComponent& p, Contrast& fx)
          { return p.gainSlider->getValue() == 1.0 && p.gainLabel->getText() == fx.getIndexedParameterText (P::pGain); } },
        { P::pThreshold1, 0.2f, [lines] (ContrastComponent& p, Contrast&)
          { return lines (p, 0.2f, 0.66f); } },
        { P::pThreshold2, 0.9f, [lines] (ContrastComponent& p, Contrast&)
          { return lines (p, 0.33f, 0.9f); } },
        { P::pBegin, 0.25f, [] (ContrastComponent& p, Contrast&)
          {
              float b = 0, e = 0;
              p.view->getFrequences (&b, &e);
              return b == 0.25f;
          } },
        { P::pBands, 1.0f, [] (ContrastComponent& p, Contrast&)
          { return p.bandsPopup->getText() == "1024"; } },
        { P::pAgitation, 1.0f, [] (ContrastComponent& p, Contrast&)
          { return p.agitationButton->getToggleState(); } },
        { P::pLoadSpeed, 1.0f, [] (ContrastComponent& p, Contrast&)
          { return p.loadSpeedButton->getToggleState(); } },
        { P::pSmoothAgit, 1.0f, [] (ContrastComponent& p, Contrast& fx)
          { return p.smoothAgitButton->getAgitationID() == fx.getIndexedParameter (P::pSmoothAgit) && p.smoothAgitButton->getToggleState(); } },
        { P::pInterSpeed, 0.5f, [] (ContrastComponent& p, Contrast& fx)
          { return p.interSpeedLabel->getText() == fx.getIndexedParameterText (P::pInterSpeed) && p.interSpeedSlider->getValue() > 0.4; } },
        { P::pAgitation1Ampl, 0.8f, [] (ContrastComponent& p, Contrast&)
          { return std::abs (p.agitAmplKnob->getValue() - 0.8) < 1e-6; } },
        { P::pSuperSlider, 1.0f, [] (ContrastComponent& p, Contrast&)
          { return p.superSlider->getValue() == 1.0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        OpenEditor e;
        pump();
        // As a host's automation does it, from its own thread.
        std::thread automation ([&]
                                { e.effect->getParameters()[c.index]->setValue (c.value); });
        automation.join();
        EXPECT_TRUE (pumpUntil ([&]
                                { return c.shows (e.panel(), *e.effect); }));
        EXPECT_EQ (e.effect->gestures.size(), 0) << "a refresh never loops back";
    }
}

//==============================================================================
TEST (ContrastEditor, TheViewFollowsATonesSpectraAndFallsSilentWhenTheAudioStops)
{
    OpenEditor e;
    auto& fx = *e.effect;
    fx.setPlayConfigDetails (2, 2, 44100.0, 512);
    fx.prepareToPlay (44100.0, 512);
    auto& v = e.view();
    const float H = (float) v.getHeight();

    e.tick();
    for (float y : v.getOutputCurve())
        ASSERT_EQ (y, H) << "nothing before any audio";

    // A 5 kHz tone: both lines peak at its column.
    cttest::process (fx, cttest::sine (32768, 5000.0, 44100.0, 0.25), 2, 512);
    e.tick();
    const int column = columnOf (5000.0, v, 44100.0);
    EXPECT_NEAR (loudestColumn (v.getInputCurve()), column, 2);
    EXPECT_NEAR (loudestColumn (v.getOutputCurve()), column, 2);
    EXPECT_LT (v.getInputCurve()[(size_t) loudestColumn (v.getInputCurve())], H * 0.4f) << "loud";
    cteditortest::snapshot (*e.editor, "editor-tone-5000Hz");

    // While audio runs the lines follow: the tone moves to 1 kHz.
    cttest::process (fx, cttest::sine (16384, 1000.0, 44100.0, 0.25), 2, 512);
    e.tick();
    EXPECT_NEAR (loudestColumn (v.getOutputCurve()), columnOf (1000.0, v, 44100.0), 2);
    EXPECT_GT (v.getOutputCurve()[(size_t) column], H * 0.6f) << "the old tone is gone";

    // The audio stops: within a second and a half of ticks both lines lie on the bottom edge.
    for (int tick = 0; tick < 15; ++tick)
        e.tick();
    for (float y : v.getOutputCurve())
        ASSERT_EQ (y, H);
    for (float y : v.getInputCurve())
        ASSERT_EQ (y, H);
    cteditortest::snapshot (*e.editor, "editor-after-audio-stopped");
}

TEST (ContrastEditor, TheSpectraAreRefreshedAtMostEvery80Ms)
{
    OpenEditor e;
    auto& fx = *e.effect;
    fx.setPlayConfigDetails (1, 1, 44100.0, 512);
    fx.prepareToPlay (44100.0, 512);
    auto& v = e.view();
    const float H = (float) v.getHeight();
    e.tick();

    cttest::process (fx, cttest::sine (16384, 1000.0, 44100.0, 0.25), 1, 512);
    e.now += 80;
    e.editor->timerCallback();
    EXPECT_EQ (*std::min_element (v.getOutputCurve().begin(), v.getOutputCurve().end()), H);
    e.now += 1;
    e.editor->timerCallback();
    EXPECT_LT (*std::min_element (v.getOutputCurve().begin(), v.getOutputCurve().end()), H);
}

//==============================================================================

TEST (ContrastEditor, OpeningAndClosingWhileAudioRunsLeavesNothingBehind)
{
    RecordingContrast fx;
    fx.setPlayConfigDetails (2, 2, 44100.0, 256);
    fx.prepareToPlay (44100.0, 256);

    uitest::AudioRunning audio (fx, 2);

    const int usersBefore = MyArialFont::sShared.getUserCount();
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto& e = static_cast<ContrastEditor&> (*editor);
        e.timerCallback();
        if (cycle % 10 == 0)
        {
            e.juce::Component::setSize (540 + cycle, 380 + cycle / 2);
            dragBy (*e.getPanel().mixSlider, -10.0f);
            dragBy (*e.getPanel().view, 10.0f);
        }
        if (cycle % 10 == 5)
        {
            // Closed in the middle of a drag of the view.
            const auto c = centreOf (*e.getPanel().view);
            press (*e.getPanel().view, c.x, c.y);
            drag (*e.getPanel().view, c.x + 5.0f, c.y);
        }
        pump();
        editor.reset();
        pump();
        ASSERT_EQ (fx.getActiveEditor(), nullptr);
    }
    audio.stop();
    EXPECT_GT (audio.blocks(), 0);
    EXPECT_EQ (MyArialFont::sShared.getUserCount(), usersBefore);
    EXPECT_TRUE (balanced (fx.gestures)) << fx.gestures.joinIntoString (", ");
}
