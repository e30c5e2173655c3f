// Slidespec's editor driven headless: its window and layout, the pad and every control setting
// their parameters inside host gestures with undo, the refresh that follows the processor, the
// switches showing what the processor does, and the pad following the output spectrum.
#include "EditorTestSupport.h"

#include "core/Utilities.h"
#include "effects/slidespec/SlidespecConverters.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace uitest;
using namespace sseditortest;
using P = Slidespec::Parameter;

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

/** The pad's pixel for values x and y (the ball's centre). */
juce::Point<float> padPoint (SlidespecView& v, double x, double y)
{
    constexpr float half = 8.0f, ball = 16.0f;
    return { half + (float) x * ((float) v.getWidth() - ball), half + (float) (1.0 - y) * ((float) v.getHeight() - ball) };
}

/** The column of the pad where a frequency shows, for an FFT of n bins at sampleRate. */
int columnOf (double hz, const SlidespecView& v, double sampleRate)
{
    return (int) (hz / (sampleRate / 2.0) * v.getColumnCount());
}

int loudestColumn (const SlidespecView& v)
{
    const auto& c = v.getCurve();
    return (int) (std::min_element (c.begin(), c.end()) - c.begin());
}
} // namespace

//==============================================================================
TEST (SlidespecEditor, OpensAtTheStoredSizeBoundedAndRecordsItsSize)
{
    struct Case
    {
        int storedWidth, storedHeight, width, height;
    };
    const Case cases[] = {
        { 0, 0, 520, 380 },
        { 5000, 600, 520, 380 },
        { 600, 300, 600, 380 },
        { 400, 500, 520, 500 },
        { 800, 600, 800, 600 },
        { -10, 500, 520, 380 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        RecordingSlidespec fx;
        fx.setEditorSize (c.storedWidth, c.storedHeight);
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<SlidespecEditor*> (editor.get()), nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (fx.getEditorWidth(), c.width) << "the corrected size goes back to the processor";
        EXPECT_EQ (fx.getEditorHeight(), c.height);
        auto& panel = static_cast<SlidespecEditor&> (*editor).getPanel();
        EXPECT_EQ (panel.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (panel.view->getBounds(), juce::Rectangle<int> (8, 26, c.width - 148, c.height - 128));
        EXPECT_EQ (panel.view->getColumnCount(), c.width - 148);
    }

    RecordingSlidespec fx;
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    auto& e = static_cast<SlidespecEditor&> (*editor);
    ASSERT_NE (e.getCorner(), nullptr);
    EXPECT_EQ (e.getBoundsConstrainer().getMinimumWidth(), 520);
    EXPECT_EQ (e.getBoundsConstrainer().getMinimumHeight(), 380);
    editor->juce::Component::setSize (1041, 761);
    EXPECT_EQ (e.getCorner()->getBounds(), juce::Rectangle<int> (1041 - 12, 761 - 12, 12, 12));
    EXPECT_EQ (fx.getEditorWidth(), (int) (1041.0f / e.getScale()));
    EXPECT_EQ (fx.getEditorHeight(), (int) (761.0f / e.getScale()));
    EXPECT_FALSE (e.getPanel().keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (e.getPanel().getName(), "SlidespecComponent");
    EXPECT_EQ (e.getPanel().view->getName(), "slidespecView");
}

TEST (SlidespecEditor, TheLayoutFollowsTheWindow)
{
    OpenEditor e;
    auto& p = e.panel();
    e.editor->setSize (1040, 760);
    const std::pair<juce::Component*, juce::Rectangle<int>> bounds[] = {
        { p.view.get(), { 8, 26, 892, 632 } },
        { p.presets.get(), { 959, 6, 50, 144 } },
        { p.cadreDisplay.get(), { 1, 1, 953, 664 } },
        { p.mixSlider.get(), { 917, 26, 14, 612 } },
        { p.mixLabel.get(), { 908, 644, 31, 14 } },
        { p.bandsPopup.get(), { 859, 7, 40, 14 } },
        { p.superPreset.get(), { 8, 672, 1025, 13 } },
        { p.superSlider.get(), { 10, 687, 1021, 16 } },
        { p.agitGroupPopup.get(), { 959, 181, 75, 14 } },
        { p.undoButton.get(), { 961, 646, 36, 14 } },
        { p.logoButton.get(), { 991, 712, 47, 46 } },
        { p.midiPanel.get(), { 384, 708, 274, 52 } },
        { p.docButton.get(), { 0, 714, 158, 46 } },
        { p.scaleLabel.get(), { 46, 7, 39, 14 } },
        { p.shiftLockButton.get(), { 215, 7, 22, 14 } },
    };
    for (const auto& [c, r] : bounds)
        EXPECT_EQ (c->getBounds(), r) << c->getName() << " " << c->getBounds().toString();
    EXPECT_EQ (p.view->getColumnCount(), 892);
}

TEST (SlidespecEditor, NoTwoVisibleControlsOverlapAtAnySize)
{
    OpenEditor e;
    auto& p = e.panel();
    // The frame lies under the controls on purpose; the documentation's click area lies over
    // the family logo, which is painted, not a control.
    const juce::Component* under[] = { p.cadreDisplay.get(), p.docButton.get() };
    for (auto [w, h] : { std::pair { 520, 380 }, std::pair { 1040, 760 }, std::pair { 900, 420 }, std::pair { 540, 1200 } })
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
TEST (SlidespecEditor, ThePadDrivesShiftAndScaleInsideGesturesWithUndo)
{
    OpenEditor e;
    auto& fx = *e.effect;
    HostView host (fx);
    auto& v = e.view();
    const float shiftBefore = fx.getIndexedParameter (P::pFreqShift), scaleBefore = fx.getIndexedParameter (P::pFreqScale);
    ASSERT_FLOAT_EQ (shiftBefore, 0.5f);
    ASSERT_FLOAT_EQ (scaleBefore, 0.5f);

    const auto from = padPoint (v, 0.5, 0.5), to = padPoint (v, 0.75, 0.25);
    press (v, from.x, from.y);
    drag (v, (from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f);
    drag (v, to.x, to.y);
    release (v, to.x, to.y);
    pump();

    EXPECT_NEAR (fx.getIndexedParameter (P::pFreqShift), 0.75f, 0.01f) << "x is the shift";
    EXPECT_NEAR (fx.getIndexedParameter (P::pFreqScale), 0.25f, 0.01f) << "y is the scale";
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), (float) v.xValue);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), (float) v.yValue);
    EXPECT_NEAR (fx.getShiftHz(), 476.8f, 20.0f);
    EXPECT_NEAR (fx.getRatio(), std::pow (2.0f, -0.5f), 0.02f);

    // Scale then shift, begun and ended in that order, and everything between them.
    ASSERT_GE (fx.gestures.size(), 4);
    EXPECT_EQ (fx.gestures[0], "begin 6");
    EXPECT_EQ (fx.gestures[1], "begin 5");
    EXPECT_EQ (fx.gestures[fx.gestures.size() - 2], "end 6");
    EXPECT_EQ (fx.gestures[fx.gestures.size() - 1], "end 5");
    EXPECT_EQ (fx.gestures.size(), 4);
    EXPECT_EQ (host.begins[P::pFreqShift], 1);
    EXPECT_EQ (host.ends[P::pFreqScale], 1);
    EXPECT_FLOAT_EQ (host.last (P::pFreqShift), fx.getIndexedParameter (P::pFreqShift)) << "the host follows";
    EXPECT_FLOAT_EQ (host.last (P::pFreqScale), fx.getIndexedParameter (P::pFreqScale));

    // The labels follow at the next refresh; one undo takes both back, one redo brings both.
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (e.panel().shiftLabel->getText(), fx.getIndexedParameterText (P::pFreqShift));
    EXPECT_EQ (e.panel().scaleLabel->getText(), fx.getIndexedParameterText (P::pFreqScale));
    const float shiftAfter = fx.getIndexedParameter (P::pFreqShift), scaleAfter = fx.getIndexedParameter (P::pFreqScale);
    ASSERT_TRUE (e.panel().undoButton->isEnabled());
    click (*e.panel().undoButton, 5, 5);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), shiftBefore);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), scaleBefore);
    EXPECT_FLOAT_EQ (host.last (P::pFreqShift), shiftBefore);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (v.xValue, (double) shiftBefore) << "the refresh moves the ball back";
    EXPECT_EQ (v.yValue, (double) scaleBefore);
    e.editor->updateParametersFromFilter();
    click (*e.panel().redoButton, 5, 5);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), shiftAfter);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), scaleAfter);
    EXPECT_TRUE (balanced (fx.gestures));
}

TEST (SlidespecEditor, AnUpDownDragOfThePadSetsOnlyTheScale)
{
    // Each set of the shift restarts the output phases: a drag along one axis leaves the other.
    OpenEditor e;
    auto& fx = *e.effect;
    HostView host (fx);
    auto& v = e.view();
    const auto from = padPoint (v, 0.5, 0.5);
    press (v, from.x, from.y);
    for (float dy : { 10.0f, 20.0f, 30.0f, 40.0f })
        drag (v, from.x, from.y + dy);
    release (v, from.x, from.y + 40.0f);
    EXPECT_LT (fx.getIndexedParameter (P::pFreqScale), 0.4f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), 0.5f);
    EXPECT_TRUE (host.values[P::pFreqShift].empty());
    EXPECT_GE (host.values[P::pFreqScale].size(), 4u);
}

TEST (SlidespecEditor, ALockedAxisOfThePadSnapsBackAtTheNextRefresh)
{
    OpenEditor e;
    auto& fx = *e.effect;
    fx.setParameterNotifyingHost (P::pLockScale, 1.0f);
    auto& v = e.view();
    const auto from = padPoint (v, 0.5, 0.5), to = padPoint (v, 0.6, 0.9);
    press (v, from.x, from.y);
    drag (v, to.x, to.y);
    release (v, to.x, to.y);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), 0.5f) << "the lock holds";
    EXPECT_NEAR (fx.getIndexedParameter (P::pFreqShift), 0.6f, 0.01f);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (v.yValue, 0.5);
    EXPECT_NEAR (v.xValue, 0.6, 0.01);
}

TEST (SlidespecEditor, AltClickOnThePadRestoresNoShiftAndNoScale)
{
    OpenEditor e;
    auto& fx = *e.effect;
    fx.setParameterNotifyingHost (P::pFreqShift, 0.9f);
    fx.setParameterNotifyingHost (P::pFreqScale, 0.1f);
    e.editor->updateParametersFromFilter();
    EXPECT_FLOAT_EQ (e.view().defaultX, fx.getIndexedDefaultValue (P::pFreqShift));
    EXPECT_FLOAT_EQ (e.view().defaultY, fx.getIndexedDefaultValue (P::pFreqScale));
    click (e.view(), 20, 20, leftButton (juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), 0.5f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), 0.5f);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 6", "begin 5", "end 6", "end 5" }));
}

TEST (SlidespecEditor, SlidersAndKnobsSetTheirParameterInsideGesturesWithUndo)
{
    struct Case
    {
        const char* name;
        juce::Slider* (*control) (SlidespecComponent&);
        int index;
        bool undoable; // gestures on the super slider clear the history
    };
    const Case cases[] = {
        { "mix", [] (SlidespecComponent& p) -> juce::Slider*
          { return p.mixSlider.get(); },
          P::pMix, true },
        { "interpolation time", [] (SlidespecComponent& p) -> juce::Slider*
          { return p.interSpeedSlider.get(); },
          P::pInterSpeed, true },
        { "super slider", [] (SlidespecComponent& p) -> juce::Slider*
          { return p.superSlider.get(); },
          P::pSuperSlider, false },
        { "agitation depth", [] (SlidespecComponent& p) -> juce::Slider*
          { return p.agitAmplKnob.get(); },
          P::pAgitation1Ampl, true },
        { "agitation speed", [] (SlidespecComponent& p) -> juce::Slider*
          { return p.agitSpeedKnob.get(); },
          P::pAgitation1Speed, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        HostView host (*e.effect);
        auto& fx = *e.effect;
        auto* s = c.control (e.panel());
        if (c.index == P::pMix)
            fx.setParameterNotifyingHost (P::pMix, 0.5f);
        const float before = fx.getIndexedParameter (c.index);

        // The super slider moves right, the upright sliders and the knobs up.
        const auto centre = centreOf (*s);
        const bool horizontal = s->getSliderStyle() == juce::Slider::LinearHorizontal;
        press (*s, centre.x, centre.y);
        drag (*s, horizontal ? centre.x + 20.0f : centre.x, horizontal ? centre.y : centre.y - 30.0f);
        release (*s, horizontal ? centre.x + 20.0f : centre.x, horizontal ? centre.y : centre.y - 30.0f);
        pump();

        const float after = fx.getIndexedParameter (c.index);
        EXPECT_NE (after, before);
        EXPECT_FLOAT_EQ ((float) s->getValue(), after);
        EXPECT_EQ (count (fx.gestures, "begin " + juce::String (c.index)), 1) << fx.gestures.joinIntoString (", ");
        EXPECT_EQ (count (fx.gestures, "end " + juce::String (c.index)), 1);
        EXPECT_EQ (host.begins[c.index], 1);
        EXPECT_EQ (host.ends[c.index], 1);
        EXPECT_FLOAT_EQ (host.last (c.index), after) << "the host's view follows";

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

TEST (SlidespecEditor, ChoicesAndSwitchesSetTheirParameterInsideGesturesWithUndo)
{
    MenuAnswers answers;
    struct Case
    {
        const char* name;
        juce::Component* (*control) (SlidespecComponent&);
        int index;
        int menuAnswer; // 0: a plain click
        float expected;
    };
    const Case cases[] = {
        { "bands", [] (SlidespecComponent& p) -> juce::Component*
          { return p.bandsPopup.get(); },
          P::pBands, 6, 1.0f },
        { "bands 256", [] (SlidespecComponent& p) -> juce::Component*
          { return p.bandsPopup.get(); },
          P::pBands, 2, 0.2f },
        { "recall time memory", [] (SlidespecComponent& p) -> juce::Component*
          { return p.loadSpeedButton.get(); },
          P::pLoadSpeed, 0, 1.0f },
        { "transposition lock", [] (SlidespecComponent& p) -> juce::Component*
          { return p.scaleLockButton.get(); },
          P::pLockScale, 0, 1.0f },
        { "shift lock", [] (SlidespecComponent& p) -> juce::Component*
          { return p.shiftLockButton.get(); },
          P::pLockShift, 0, 1.0f },
        { "agitation", [] (SlidespecComponent& p) -> juce::Component*
          { return p.agitationButton.get(); },
          P::pAgitation, 0, 1.0f },
        { "scale agitation", [] (SlidespecComponent& p) -> juce::Component*
          { return p.scaleAgitButton.get(); },
          P::pScaleAgit, 0, 1.0f },
        { "shift agitation", [] (SlidespecComponent& p) -> juce::Component*
          { return p.shiftAgitButton.get(); },
          P::pShiftAgit, 0, 1.0f },
        { "mix agitation", [] (SlidespecComponent& p) -> juce::Component*
          { return p.mixAgitButton.get(); },
          P::pMixAgit, 0, 1.0f },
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
        click (*control, 4, 4);
        pump();

        EXPECT_NEAR (fx.getIndexedParameter (c.index), c.expected, 1.0e-6f);
        EXPECT_EQ (count (fx.gestures, "begin " + juce::String (c.index)), 1) << fx.gestures.joinIntoString (", ");
        EXPECT_EQ (count (fx.gestures, "end " + juce::String (c.index)), 1);
        EXPECT_EQ (host.begins[c.index], 1);
        EXPECT_NEAR (host.last (c.index), c.expected, 1.0e-6f);

        e.editor->updateParametersFromFilter();
        click (*e.panel().undoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), before);
    }

    // The menu's items are the numbers of bands of the six FFT sizes.
    OpenEditor e;
    answers.results = { 0 };
    click (*e.panel().bandsPopup, 4, 4);
    EXPECT_EQ (answers.lastItems(), juce::StringArray ({ "128", "256", "512", "*1024", "2048", "4096" }));
    EXPECT_EQ (e.effect->getFftSize(), 2048);
}

TEST (SlidespecEditor, TheSwitchesShowWhatTheProcessorDoes)
{
    struct Case
    {
        int index;
        float value;
        bool on;
        MyJuceSimpleTextButton* (*button) (SlidespecComponent&);
    };
    const auto scaleLock = [] (SlidespecComponent& p)
    { return p.scaleLockButton.get(); };
    const auto shiftLock = [] (SlidespecComponent& p)
    { return p.shiftLockButton.get(); };
    const auto loadSpeed = [] (SlidespecComponent& p)
    { return p.loadSpeedButton.get(); };
    const auto agitation = [] (SlidespecComponent& p)
    { return p.agitationButton.get(); };
    // The locks and the agitation act above 0.5, LoadSpeed from 0.5.
    const Case cases[] = {
        { P::pLockScale, 0.3f, false, scaleLock },
        { P::pLockScale, 0.5f, false, scaleLock },
        { P::pLockScale, 0.51f, true, scaleLock },
        { P::pLockShift, 0.3f, false, shiftLock },
        { P::pLockShift, 0.9f, true, shiftLock },
        { P::pLoadSpeed, 0.3f, false, loadSpeed },
        { P::pLoadSpeed, 0.5f, true, loadSpeed },
        { P::pAgitation, 0.5f, false, agitation },
        { P::pAgitation, 0.6f, true, agitation },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " at " + juce::String (c.value));
        OpenEditor e;
        auto& fx = *e.effect;
        // As a host's automation or a stored state brings it.
        fx.getParameters()[c.index]->setValue (c.value);
        e.editor->updateParametersFromFilter();
        auto* b = c.button (e.panel());
        EXPECT_EQ (b->getToggleState(), c.on);
        const auto text = fx.getIndexedParameterText (c.index);
        EXPECT_TRUE (text == (c.on ? "L" : "U") || text == (c.on ? "on" : "off")) << text;
    }

    // What the processor then does: a lock at 0.3 lets the pad move the scale.
    OpenEditor e;
    auto& fx = *e.effect;
    fx.getParameters()[P::pLockScale]->setValue (0.3f);
    fx.setParameterNotifyingHost (P::pFreqScale, 0.8f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), 0.8f);
}

TEST (SlidespecEditor, TheAgitationMenuOfASwitchSetsItsParameterWithoutAGesture)
{
    MenuAnswers answers;
    OpenEditor e;
    HostView host (*e.effect);
    auto& b = *e.panel().shiftAgitButton;
    answers.results = { 3 };
    press (b, 4, 4, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    release (b, 4, 4);
    pump();
    EXPECT_EQ (b.getAgitationNumber(), 3);
    EXPECT_NEAR (e.effect->getIndexedParameter (P::pShiftAgit), b.getAgitationID(), 1.0e-6f);
    EXPECT_EQ (e.effect->gestures.size(), 0);
    EXPECT_NEAR (host.last (P::pShiftAgit), b.getAgitationID(), 1.0e-6f);

    // Messages that are not the agitation's are ignored; a malformed one sets nothing.
    const float now = e.effect->getIndexedParameter (P::pMix);
    e.panel().actionListenerCallback ("Something 7 0.2");
    e.panel().actionListenerCallback ("ChangeAgitation x y");
    e.panel().actionListenerCallback ("ChangeAgitation 7 nan");
    EXPECT_EQ (e.effect->getIndexedParameter (P::pMix), now);
}

//==============================================================================
TEST (SlidespecEditor, ValueLabelsStepWithTheEffectsConverters)
{
    struct Case
    {
        const char* name;
        MyJuceLabel* (*label) (SlidespecComponent&);
        int index;
        float start;
        float dy;
        bool command;
        const char* text; // after one step
    };
    const auto shift = [] (SlidespecComponent& p)
    { return p.shiftLabel.get(); };
    const auto scale = [] (SlidespecComponent& p)
    { return p.scaleLabel.get(); };
    const auto mix = [] (SlidespecComponent& p)
    { return p.mixLabel.get(); };
    const auto time = [] (SlidespecComponent& p)
    { return p.interSpeedLabel.get(); };
    const Case cases[] = {
        { "shift up 1 Hz", shift, P::pFreqShift, 0.5f, -6.0f, false, "1.0" },
        { "shift down 10 Hz", shift, P::pFreqShift, 0.5f, 6.0f, true, "-10.0" },
        { "scale up a hundredth", scale, P::pFreqScale, 0.5f, -6.0f, false, "0.01" },
        { "scale down a semitone", scale, P::pFreqScale, 0.5f, 6.0f, true, "-1.00" },
        { "scale at its top", scale, P::pFreqScale, 1.0f, -6.0f, true, "12.00" },
        { "mix down 1 %", mix, P::pMix, 1.0f, 6.0f, false, "99 %" },
        { "interpolation time up 1 s", time, P::pInterSpeed, 0.0f, -6.0f, true, "1.0 s" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        auto& fx = *e.effect;
        HostView host (fx);
        fx.setParameterNotifyingHost (c.index, c.start);
        e.editor->updateParametersFromFilter();
        fx.gestures.clear();
        dragBy (*c.label (e.panel()), c.dy, c.command ? juce::ModifierKeys::commandModifier : 0);
        e.editor->updateParametersFromFilter();
        EXPECT_EQ (c.label (e.panel())->getText().trim(), c.text);
        const juce::StringArray expected { "begin " + juce::String (c.index), "end " + juce::String (c.index) };
        EXPECT_EQ (fx.gestures, expected);
        EXPECT_EQ (host.ends[c.index], 1);
    }

    // Parameter 16 steps by the amplitude's step, like 10.
    OpenEditor e;
    auto& fx = *e.effect;
    for (int index : { (int) P::pAgitation1Ampl, (int) P::pAgitation2Ampl })
    {
        fx.setParameterNotifyingHost (index, 0.0f);
        e.editor->IncrParametre (index);
        EXPECT_EQ (fx.getIndexedParameterText (index).trim(), "0.1 %") << index;
    }
    // Parameters without a converter step are left alone.
    const float bands = fx.getIndexedParameter (P::pBands);
    e.editor->IncrParametre (P::pBands);
    e.editor->DecrParametre (-3);
    e.editor->IncrParametre (99);
    EXPECT_EQ (fx.getIndexedParameter (P::pBands), bands);
}

TEST (SlidespecEditor, TypedValuesAndTempoSyncOfTheTimeLabels)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();

    p.shiftLabel->juce::Label::setText ("100", juce::sendNotificationSync);
    EXPECT_NEAR (fx.getShiftHz(), 100.0f, 0.1f);
    p.scaleLabel->juce::Label::setText ("-7", juce::sendNotificationSync);
    EXPECT_NEAR (fx.getRatio(), std::pow (2.0f, -7.0f / 12.0f), 1.0e-4f);
    p.mixLabel->juce::Label::setText ("40", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pMix), 0.4f);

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

    // On the mix label Shift-press is an ordinary press and release.
    fx.gestures.clear();
    click (*p.mixLabel, 5, 5, shiftKey);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 7", "end 7" }));
    EXPECT_FALSE (fx.GetSyncMode (P::pMix));
}

TEST (SlidespecEditor, TheAgitationGroupDecidesWhatTheKnobsAddress)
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
    EXPECT_EQ (p.agitAmplLabel->getTooltip(), "agitation depth");
    EXPECT_EQ (p.agitSpeedLabel->getTooltip(), "agitation speed");
    EXPECT_EQ (p.getControlParameterIndex (*p.agitSpeedLabel), (int) P::pAgitation2Speed);

    answers.results = { 3 }; // "Agitation 3"
    click (*p.agitGroupPopup, 5, 5);
    pump();
    fx.gestures.clear();
    dragBy (*p.agitAmplKnob, -20.0f);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 17", "end 17" }));
    EXPECT_GT (fx.getIndexedParameter (P::pAgitation3Ampl), 0.0f);
    EXPECT_EQ (p.getControlParameterIndex (*p.agitAmplKnob), (int) P::pAgitation3Ampl);
}

//==============================================================================
TEST (SlidespecEditor, ThePresetStripRecallsStopsAndTheSelectorSetsTheSlots)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    const auto cell = p.presets->getCellBounds (7).getCentre();
    click (*p.presets, cell.x, cell.y);
    pump();
    EXPECT_NEAR (fx.getIndexedParameter (P::pPreset), 7.0f / 15.0f, 1.0e-6f);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 0", "end 0" }));
    EXPECT_LT (fx.getAlfa(), 1.0f) << "a recall glides";

    fx.gestures.clear();
    const auto caption = p.presets->getCaptionBounds().getCentre();
    click (*p.presets, caption.x, caption.y);
    pump();
    EXPECT_EQ (fx.gestures.size(), 0) << "a caption click only stops the recall";
    EXPECT_EQ (fx.getAlfa(), 1.0f);

    // Command-click stores into a cell: the strip shows it at the next refresh.
    const auto cell4 = p.presets->getCellBounds (4).getCentre();
    click (*p.presets, cell4.x, cell4.y, leftButton (juce::ModifierKeys::commandModifier));
    pump();
    int states[16] {};
    fx.getPresetStates (states);
    EXPECT_EQ (states[4], 1);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.presets->getState (4), 1);

    const auto slot = p.superPreset->getSlotBounds (3).getCentre();
    press (*p.superPreset, slot.x, slot.y);
    drag (*p.superPreset, slot.x, slot.y - 12.0f);
    release (*p.superPreset, slot.x, slot.y - 12.0f);
    pump();
    EXPECT_EQ (fx.getSuperState (3), p.superPreset->GetState (3));
    EXPECT_NE (fx.getSuperState (3), 3);
}

TEST (SlidespecEditor, SaveAndLoadGoThroughAConfigurationFileOnThePressOnly)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    const auto file = juce::File::createTempFile (".qor");
    int asked = 0;
    p.chooseFile = [&file, &asked] (bool, std::function<void (const juce::File&)> done)
    {
        ++asked;
        juce::MessageManager::callAsync ([done, file]
                                         { done (file); });
    };

    fx.setParameterNotifyingHost (P::pMix, 0.25f);
    click (*p.saveButton, 5, 5);
    pump();
    EXPECT_EQ (asked, 1) << "once, on the press";
    const auto firstSize = file.getSize();
    EXPECT_GT (firstSize, 8);

    // Saving again over the file replaces it: loading gives the last save.
    fx.setParameterNotifyingHost (P::pMix, 0.5f);
    click (*p.saveButton, 5, 5);
    pump();
    EXPECT_EQ (file.getSize(), firstSize);
    fx.setParameterNotifyingHost (P::pMix, 0.75f);
    click (*p.loadButton, 5, 5);
    pump();
    EXPECT_EQ (asked, 3);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pMix), 0.5f);

    // A cancelled choice does nothing.
    p.chooseFile = [] (bool, std::function<void (const juce::File&)> done)
    { done ({}); };
    click (*p.loadButton, 5, 5);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pMix), 0.5f);
    file.deleteFile();
}

TEST (SlidespecEditor, TheManualIsFrenchForFrenchUsersWhenItExists)
{
    const juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    folder.createDirectory();
    OpenEditor e;
    auto& p = e.panel();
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

    EXPECT_EQ (open ("FR"), juce::File()) << "no manual: nothing";
    const auto english = folder.getChildFile ("Qor Tools Zt_Eng.pdf");
    const auto french = folder.getChildFile ("Qor Tools Zt_Fr.pdf");
    english.create();
    EXPECT_EQ (open ("FR"), english);
    EXPECT_EQ (open ("en"), english);
    french.create();
    for (auto* language : { "FR", "fra", "Fre" })
        EXPECT_EQ (open (language), french) << language;
    EXPECT_EQ (open ("de"), english);
    folder.deleteRecursively();
}

TEST (SlidespecEditor, TheMidiAndOscButtonsOpenTheirPanels)
{
    OpenEditor e;
    auto& p = e.panel();
    EXPECT_FALSE (p.midiPanel->isVisible());
    EXPECT_FALSE (p.oscPanel->isVisible());
    click (*p.midiButton, 5, 5);
    EXPECT_TRUE (p.midiPanel->isVisible());
    EXPECT_TRUE (e.effect->isMidiBind());
    click (*p.oscButton, 5, 5);
    EXPECT_TRUE (p.oscPanel->isVisible());
    EXPECT_FALSE (p.midiPanel->isVisible()) << "one panel at a time in their shared place";
    EXPECT_FALSE (p.newVersionLink->isVisible());
}

TEST (SlidespecEditor, HighlightsMarkTheControlsOfAParameter)
{
    OpenEditor e;
    auto& p = e.panel();
    const auto red = juce::Colour (0xffff0000), blue = juce::Colour (0xff6495ed), off = juce::Colours::transparentBlack;

    e.editor->setControlHighlight ({ P::pFreqShift, true, juce::Colours::blue });
    EXPECT_EQ (p.shiftLabel->getHighlightColour(), blue);
    EXPECT_EQ (p.scaleLabel->getHighlightColour(), off);
    e.editor->SetControlHighliteInfo (P::pFreqScale, 1, 0);
    EXPECT_EQ (p.scaleLabel->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (P::pAgitation3Ampl, 1, 2);
    EXPECT_EQ (p.agitAmplLabel->getHighlightColour(), juce::Colour (0xff90ee90));
    e.editor->SetControlHighliteInfo (P::pAgitation4Speed, 1, 3);
    EXPECT_EQ (p.agitSpeedLabel->getHighlightColour(), juce::Colour (0xffffff00));
    e.editor->SetControlHighliteInfo (P::pMix, 1, 0);
    EXPECT_EQ (p.mixSlider->getHighlightColour(), red);
    EXPECT_EQ (p.mixLabel->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (P::pMix, 0, 0);
    EXPECT_EQ (p.mixSlider->getHighlightColour(), off);
    e.editor->SetControlHighliteInfo (P::pLockShift, 1, 0);
    EXPECT_EQ (p.shiftLockButton->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (P::pMixAgit, 1, 0);
    EXPECT_EQ (p.mixAgitButton->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (P::pBands, 1, 1);
    EXPECT_EQ (p.bandsPopup->getHighlightColour(), blue);
    e.editor->SetControlHighliteInfo (P::pPreset, 1, 0);
    EXPECT_EQ (p.presets->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (40, 1, 0); // beyond the table: nothing but a repaint

    const std::pair<juce::Component*, int> indices[] = {
        { p.superSlider.get(), 1 },
        { p.interSpeedSlider.get(), 2 },
        { p.interSpeedLabel.get(), -1 },
        { p.loadSpeedButton.get(), 3 },
        { p.bandsPopup.get(), 4 },
        { p.view.get(), 5 },
        { p.shiftLabel.get(), 5 },
        { p.scaleLabel.get(), 6 },
        { p.mixSlider.get(), 7 },
        { p.mixLabel.get(), 7 },
        { p.scaleLockButton.get(), 8 },
        { p.shiftLockButton.get(), 9 },
        { p.agitAmplKnob.get(), 10 },
        { p.agitSpeedLabel.get(), 11 },
        { p.agitationButton.get(), 12 },
        { p.scaleAgitButton.get(), 13 },
        { p.shiftAgitButton.get(), 14 },
        { p.mixAgitButton.get(), 15 },
        { p.presets.get(), 0 },
        { p.superPreset.get(), -1 },
        { p.logoButton.get(), -1 },
    };
    for (const auto& [c, index] : indices)
        EXPECT_EQ (e.editor->getControlParameterIndex (*c), index) << c->getName();
}

TEST (SlidespecEditor, AnOscIdentifyRequestLightsTheOscButtonForAWhile)
{
    OpenEditor e;
    auto& p = e.panel();
    e.effect->setHighlightOSC (true);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.oscButton->getHighlightColour(), juce::Colour (0xffff0000));
    EXPECT_FALSE (e.effect->getHighlightOSC());
    EXPECT_TRUE (pumpUntil ([&]
                            { return p.oscButton->getHighlightColour() == juce::Colours::transparentBlack; },
                            5000));
}

//==============================================================================
TEST (SlidespecEditor, HostAutomationMovesTheControlsAtTheNextRefresh)
{
    struct Case
    {
        int index;
        float value;
        std::function<bool (SlidespecComponent&, Slidespec&)> shows;
    };
    const Case cases[] = {
        { P::pMix, 0.3f, [] (SlidespecComponent& p, Slidespec&)
          { return std::abs (p.mixSlider->getValue() - 0.3) < 1e-6 && p.mixLabel->getText().trim() == "30 %"; } },
        { P::pFreqShift, 0.75f, [] (SlidespecComponent& p, Slidespec&)
          { return p.view->xValue == 0.75 && p.shiftLabel->getText().trim() == "476.8"; } },
        { P::pFreqScale, 0.0f, [] (SlidespecComponent& p, Slidespec&)
          { return p.view->yValue == 0.0 && p.scaleLabel->getText().trim() == "-12.00"; } },
        { P::pBands, 1.0f, [] (SlidespecComponent& p, Slidespec&)
          { return p.bandsPopup->getText() == "4096"; } },
        { P::pAgitation, 1.0f, [] (SlidespecComponent& p, Slidespec&)
          { return p.agitationButton->getToggleState(); } },
        { P::pShiftAgit, 1.0f, [] (SlidespecComponent& p, Slidespec& fx)
          { return p.shiftAgitButton->getAgitationID() == fx.getIndexedParameter (P::pShiftAgit) && p.shiftAgitButton->getToggleState(); } },
        { P::pInterSpeed, 0.5f, [] (SlidespecComponent& p, Slidespec& fx)
          { return p.interSpeedLabel->getText() == fx.getIndexedParameterText (P::pInterSpeed) && p.interSpeedSlider->getValue() > 0.4; } },
        { P::pAgitation1Ampl, 0.8f, [] (SlidespecComponent& p, Slidespec&)
          { return std::abs (p.agitAmplKnob->getValue() - 0.8) < 1e-6; } },
        { P::pSuperSlider, 1.0f, [] (SlidespecComponent& p, Slidespec&)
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

TEST (SlidespecEditor, ARefreshNeverLosesAValueAppliedMeanwhile)
{
    // A value applied on another thread flags its parameter and then stores it: a refresh
    // reading between the two would take the flag with the old value, and the new value would
    // never reach the control. The host side applies values one by one while the editor keeps
    // refreshing; after each, two more refreshes must show it.
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    constexpr int rounds = 4000;
    std::atomic<int> applied { 0 }, checked { 0 };
    std::thread host ([&]
                      {
                          for (int i = 1; i <= rounds; ++i)
                          {
                              fx.getParameters()[P::pFreqScale]->setValue ((i % 2) == 0 ? 0.0f : 1.0f);
                              {
                                  const MyEffect::ScopedControl apply (fx);
                              }
                              applied = i;
                              while (checked.load() < i)
                                  std::this_thread::yield();
                          } });
    int lost = 0;
    while (checked.load() < rounds)
    {
        e.editor->updateParametersFromFilter();
        const int a = applied.load();
        if (a > checked.load())
        {
            e.editor->updateParametersFromFilter();
            e.editor->updateParametersFromFilter();
            lost += p.view->yValue != ((a % 2) == 0 ? 0.0 : 1.0) ? 1 : 0;
            checked = a;
        }
    }
    host.join();
    EXPECT_EQ (lost, 0);
}

TEST (SlidespecEditor, ARefreshWithNoFlagStillReloadsThePresetsSlotsAndUndo)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    fx.setSuperState (2, 9);
    fx.setIndexedParameter (P::pMix, 0.2f);
    for (int i = 0; i < Slidespec::numParameters; ++i)
        fx.isParameterChanged (i);

    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.superPreset->GetState (2), 9);
    EXPECT_FALSE (p.undoButton->isEnabled());
    EXPECT_EQ (p.mixSlider->getValue(), 1.0) << "flagged values only";
}

//==============================================================================
TEST (SlidespecEditor, ThePadFollowsTheOutputSpectrumAndFallsSilentWhenTheAudioStops)
{
    OpenEditor e;
    auto& fx = *e.effect;
    fx.setPlayConfigDetails (2, 2, 44100.0, 512);
    fx.prepareToPlay (44100.0, 512);
    auto& v = e.view();
    const float H = (float) v.getHeight();

    e.tick();
    for (float y : v.getCurve())
        ASSERT_EQ (y, H) << "nothing before any audio";

    // A 3 kHz tone shifted by +1000 Hz: the line peaks at 4 kHz, not at 3 kHz.
    fx.setParameterNotifyingHost (P::pFreqShift, 0.833f);
    ASSERT_NEAR (fx.getShiftHz(), 1000.0f, 30.0f);
    const double out = 3000.0 + fx.getShiftHz();
    sstest::process (fx, sstest::sine (32768, 3000.0, 44100.0, 0.25), 2, 512);
    e.tick();
    const int peak = loudestColumn (v);
    EXPECT_NEAR (peak, columnOf (out, v, 44100.0), 3);
    EXPECT_LT (v.getCurve()[(size_t) peak], H * 0.3f) << "loud";
    EXPECT_GT (v.getCurve()[(size_t) columnOf (3000.0, v, 44100.0)], H * 0.75f) << "next to nothing left where the tone came in";

    // On screen: the line's colour at the peak.
    const auto image = sseditortest::snapshot (*e.editor, "editor-tone-3000Hz-shifted-1000Hz");
    int blue = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = 0; dy <= 3; ++dy)
            blue = juce::jmax (blue, (int) image.getPixelAt (v.getX() + peak + dx, v.getY() + (int) v.getCurve()[(size_t) peak] + dy).getBlue());
    EXPECT_GT (blue, 200);

    // While audio runs the line follows: the shift moves back to 0 Hz, the peak to 3 kHz.
    fx.setParameterNotifyingHost (P::pFreqShift, 0.5f);
    sstest::process (fx, sstest::sine (16384, 3000.0, 44100.0, 0.25), 2, 512);
    e.tick();
    EXPECT_NEAR (loudestColumn (v), columnOf (3000.0, v, 44100.0), 3);

    // The audio stops: within a second and a half of ticks the line lies on the bottom edge.
    for (int tick = 0; tick < 15; ++tick)
        e.tick();
    for (float y : v.getCurve())
        ASSERT_EQ (y, H);
    const auto after = sseditortest::snapshot (*e.editor, "editor-after-audio-stopped");
    EXPECT_LT (after.getPixelAt (v.getX() + peak, v.getY() + (int) (H * 0.2f)).getBlue(), 150);
}

TEST (SlidespecEditor, TheSpectrumIsRefreshedAtMostEvery80Ms)
{
    OpenEditor e;
    auto& fx = *e.effect;
    fx.setPlayConfigDetails (1, 1, 44100.0, 512);
    fx.prepareToPlay (44100.0, 512);
    auto& v = e.view();
    const float H = (float) v.getHeight();
    e.tick();

    sstest::process (fx, sstest::sine (16384, 1000.0, 44100.0, 0.25), 1, 512);
    e.now += 80; // not more than 80 ms since the last refresh
    e.editor->timerCallback();
    EXPECT_EQ (*std::min_element (v.getCurve().begin(), v.getCurve().end()), H);
    e.now += 1;
    e.editor->timerCallback();
    EXPECT_LT (*std::min_element (v.getCurve().begin(), v.getCurve().end()), H);
}

TEST (SlidespecEditor, ANewFftSizeReachesThePad)
{
    OpenEditor e;
    auto& fx = *e.effect;
    fx.setPlayConfigDetails (1, 1, 48000.0, 512);
    fx.prepareToPlay (48000.0, 512);
    auto& v = e.view();
    for (float bands : { 0.0f, 1.0f })
    {
        fx.setParameterNotifyingHost (P::pBands, bands);
        sstest::process (fx, sstest::sine (65536, 6000.0, 48000.0, 0.25), 1, 512);
        e.tick();
        EXPECT_NEAR (loudestColumn (v), columnOf (6000.0, v, 48000.0), 3) << bands;
    }
}

//==============================================================================

TEST (SlidespecEditor, OpeningAndClosingWhileAudioRunsLeavesNothingBehind)
{
    RecordingSlidespec fx;
    fx.setPlayConfigDetails (2, 2, 44100.0, 256);
    fx.prepareToPlay (44100.0, 256);

    uitest::AudioRunning audio (fx, 2);

    const int usersBefore = MyArialFont::sShared.getUserCount();
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto& e = static_cast<SlidespecEditor&> (*editor);
        e.timerCallback();
        if (cycle % 10 == 0)
        {
            e.juce::Component::setSize (520 + cycle, 380 + cycle / 2);
            dragBy (*e.getPanel().mixSlider, -10.0f);
            dragBy (*e.getPanel().view, 10.0f);
            e.getPanel().view->mouseWheelMove (mouseEvent (*e.getPanel().view, 10, 10, {}), {});
        }
        pump();
        editor.reset();
        pump();
        ASSERT_EQ (fx.getActiveEditor(), nullptr);
    }
    audio.stop();
    EXPECT_GT (audio.blocks(), 0);
    EXPECT_EQ (MyArialFont::sShared.getUserCount(), usersBefore);
    EXPECT_TRUE (balanced (fx.gestures));
}
