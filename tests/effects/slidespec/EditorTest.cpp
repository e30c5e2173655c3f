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
using paneltest::centreOf;
using paneltest::dragBy;
using namespace sseditortest;
using P = Slidespec::Parameter;

namespace
{
/** The pad's pixel for values x and y (the ball's centre). */
juce::Point<float> padPoint (SlidespecView& v, double x, double y)
{
    constexpr float half = 8.0f, ball = 16.0f;
    return { half + (float) x * ((float) v.getWidth() - ball), half + (float) (1.0 - y) * ((float) v.getHeight() - ball) };
}
} // namespace

//==============================================================================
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
        paneltest::dragValueLabel (e, host, *c.label (e.panel()), c.index, c.dy, c.command);
        EXPECT_EQ (c.label (e.panel())->getText().trim(), c.text);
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

//==============================================================================
//==============================================================================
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
        EXPECT_NEAR (paneltest::loudestColumn (v.getCurve()), paneltest::columnOf (6000.0, v, 48000.0), 3) << bands;
    }
}

//==============================================================================
