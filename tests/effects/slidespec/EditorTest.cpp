// Slidespec's pad driven headless in its editor: shift and scale inside host gestures with undo,
// the locks and the switches showing what the processor does, the refresh that reloads what no
// flag names, and the pad following a new FFT size.
#include "SlidespecTestSupport.h"
#include "effects/slidespec/SlidespecEditor.h"
#include "tests/support/EditorOnTestClock.h"

#include <cmath>

using namespace uitest;
using P = Slidespec::Parameter;
using OpenEditor = paneltest::RecordingEditorOnTestClock<sstest::ClockedSlidespec, SlidespecEditor>;

namespace
{
/** The pad's pixel for values x and y (the ball's centre). */
juce::Point<float> padPoint (SlidespecView& v, double x, double y)
{
    // The ball is 16 pixels wide and stays inside the pad, so its centre travels from 8 to the
    // width less 8. In a pad 216 wide, x = 0.75 lies at 8 + 0.75 * 200 = 158. The height is turned
    // round because pixels count downwards and the value counts upwards.
    constexpr float half = 8.0f, ball = 16.0f;
    return { half + (float) x * ((float) v.getWidth() - ball), half + (float) (1.0 - y) * ((float) v.getHeight() - ball) };
}
} // namespace

//==============================================================================
TEST (SlidespecEditor, ThePadDrivesShiftAndScaleInsideGesturesWithUndo)
{
    OpenEditor e;
    auto& fx = *e.effect;
    // Attached before the first press, so that it sees the gestures and values from the start.
    HostView host (fx);
    auto& v = e.view();
    const float shiftBefore = fx.getIndexedParameter (P::pFreqShift), scaleBefore = fx.getIndexedParameter (P::pFreqScale);
    ASSERT_FLOAT_EQ (shiftBefore, 0.5f);
    ASSERT_FLOAT_EQ (scaleBefore, 0.5f);

    const auto from = padPoint (v, 0.5, 0.5), to = padPoint (v, 0.75, 0.25);
    press (v, from.x, from.y);
    // A stop halfway gives the gesture more than one move, which the count of gestures below
    // relies on.
    drag (v, (from.x + to.x) * 0.5f, (from.y + to.y) * 0.5f);
    drag (v, to.x, to.y);
    release (v, to.x, to.y);
    pump();

    EXPECT_NEAR (fx.getIndexedParameter (P::pFreqShift), 0.75f, 0.01f) << "x is the shift";
    EXPECT_NEAR (fx.getIndexedParameter (P::pFreqScale), 0.25f, 0.01f) << "y is the scale";
    // The pixel position allows some tolerance above, but the pad and the processor must hold the
    // very same number.
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), (float) v.xValue);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), (float) v.yValue);
    EXPECT_NEAR (fx.getShiftHz(), 476.8f, 20.0f);
    // The ratio is 2 to the power 2 * y - 1, so y = 0.25 gives 2 to the power -0.5, about 0.707.
    EXPECT_NEAR (fx.getRatio(), std::pow (2.0f, -0.5f), 0.02f);

    // Scale then shift, begun and ended in that order, and everything between them.
    ASSERT_GE (fx.gestures.size(), 4);
    // Parameter 6 is the scale and 5 the shift. The size is asserted first because the indices
    // counted from the end need at least two entries.
    EXPECT_EQ (fx.gestures[0], "begin 6");
    EXPECT_EQ (fx.gestures[1], "begin 5");
    EXPECT_EQ (fx.gestures[fx.gestures.size() - 2], "end 6");
    EXPECT_EQ (fx.gestures[fx.gestures.size() - 1], "end 5");
    // Exactly four entries: the moves between press and release must not open gestures of their
    // own, or one drag would reach the host as several edits.
    EXPECT_EQ (fx.gestures.size(), 4);
    EXPECT_EQ (host.begins[P::pFreqShift], 1);
    EXPECT_EQ (host.ends[P::pFreqScale], 1);
    EXPECT_FLOAT_EQ (host.last (P::pFreqShift), fx.getIndexedParameter (P::pFreqShift)) << "the host follows";
    EXPECT_FLOAT_EQ (host.last (P::pFreqScale), fx.getIndexedParameter (P::pFreqScale));

    // The labels follow at the next refresh; one undo takes both back, one redo brings both.
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (e.panel().shiftLabel->getText(), fx.getIndexedParameterText (P::pFreqShift));
    EXPECT_EQ (e.panel().scaleLabel->getText(), fx.getIndexedParameterText (P::pFreqScale));
    // Kept for the redo, which must bring back these exact values and not merely something near
    // the drag's target.
    const float shiftAfter = fx.getIndexedParameter (P::pFreqShift), scaleAfter = fx.getIndexedParameter (P::pFreqScale);
    // Asserted, because a click on a disabled button does nothing and the checks after it would
    // then fail for a misleading reason.
    ASSERT_TRUE (e.panel().undoButton->isEnabled());
    click (*e.panel().undoButton, 5, 5);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), shiftBefore);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), scaleBefore);
    // An undo has to reach the host as well, or its own record of the parameter would keep the
    // undone value.
    EXPECT_FLOAT_EQ (host.last (P::pFreqShift), shiftBefore);
    e.editor->updateParametersFromFilter();
    // Exact equality is meant: the refresh hands over the processor's value, and widening a float
    // to double loses nothing.
    EXPECT_EQ (v.xValue, (double) shiftBefore) << "the refresh moves the ball back";
    EXPECT_EQ (v.yValue, (double) scaleBefore);
    e.editor->updateParametersFromFilter();
    click (*e.panel().redoButton, 5, 5);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), shiftAfter);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), scaleAfter);
    // Looks at the whole list, so any gesture that the undo or the redo adds must be closed too.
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
    // Only y changes, and each offset is counted from the press point, so the drag ends 40 pixels
    // down and not 100.
    for (float dy : { 10.0f, 20.0f, 30.0f, 40.0f })
        drag (v, from.x, from.y + dy);
    release (v, from.x, from.y + 40.0f);
    EXPECT_LT (fx.getIndexedParameter (P::pFreqScale), 0.4f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), 0.5f);
    // Setting the shift again to 0.5 would leave its value unchanged and pass the check above.
    // Only the host's list shows that no set took place.
    EXPECT_TRUE (host.values[P::pFreqShift].empty());
    EXPECT_GE (host.values[P::pFreqScale].size(), 4u);
}

TEST (SlidespecEditor, ALockedAxisOfThePadSnapsBackAtTheNextRefresh)
{
    OpenEditor e;
    auto& fx = *e.effect;
    // Set before the press, so the lock is already on for the whole drag. The scale starts at 0.5,
    // which is the value the lock must keep.
    fx.setParameterNotifyingHost (P::pLockScale, 1.0f);
    auto& v = e.view();
    const auto from = padPoint (v, 0.5, 0.5), to = padPoint (v, 0.6, 0.9);
    press (v, from.x, from.y);
    drag (v, to.x, to.y);
    release (v, to.x, to.y);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), 0.5f) << "the lock holds";
    EXPECT_NEAR (fx.getIndexedParameter (P::pFreqShift), 0.6f, 0.01f);
    // The processor kept its scale, so the pad has to be told: the refresh puts y back to 0.5 and
    // leaves x where the drag took it.
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (v.yValue, 0.5);
    EXPECT_NEAR (v.xValue, 0.6, 0.01);
}

TEST (SlidespecEditor, AltClickOnThePadRestoresNoShiftAndNoScale)
{
    OpenEditor e;
    auto& fx = *e.effect;
    // Both values are moved well away from their defaults and to opposite sides, so that a reset
    // of only one axis would be noticed.
    fx.setParameterNotifyingHost (P::pFreqShift, 0.9f);
    fx.setParameterNotifyingHost (P::pFreqScale, 0.1f);
    e.editor->updateParametersFromFilter();
    EXPECT_FLOAT_EQ (e.view().defaultX, fx.getIndexedDefaultValue (P::pFreqShift));
    EXPECT_FLOAT_EQ (e.view().defaultY, fx.getIndexedDefaultValue (P::pFreqScale));
    // The click lies near a corner. Taken as an ordinary click it would send the ball there, so
    // 0.5 on both axes can only come from the reset.
    click (e.view(), 20, 20, leftButton (juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqShift), 0.5f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), 0.5f);
    // The reset opens and closes its gestures in the same order as a drag. The whole list is
    // compared, so the two sets made at the start must not have added entries.
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 6", "begin 5", "end 6", "end 5" }));
}

TEST (SlidespecEditor, TheSwitchesShowWhatTheProcessorDoes)
{
    struct Case
    {
        int index;
        float value;
        bool on;
        // A function rather than a pointer to the button, because each case opens an editor of its
        // own and the button exists only once that panel does. The lambdas below capture nothing,
        // so they convert to this type.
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
        // A new editor for each case keeps the switch from inheriting its state from the case
        // before.
        OpenEditor e;
        auto& fx = *e.effect;
        // As a host's automation or a stored state brings it.
        fx.getParameters()[c.index]->setValue (c.value);
        e.editor->updateParametersFromFilter();
        auto* b = c.button (e.panel());
        EXPECT_EQ (b->getToggleState(), c.on);
        const auto text = fx.getIndexedParameterText (c.index);
        // The locks read "L" or "U" and the other switches "on" or "off"; one check accepts either
        // pair, but the word must agree with the state the case expects.
        EXPECT_TRUE (text == (c.on ? "L" : "U") || text == (c.on ? "on" : "off")) << text;
    }

    // What the processor then does: a lock at 0.3 lets the pad move the scale.
    OpenEditor e;
    auto& fx = *e.effect;
    // 0.3 is above zero yet below the lock's threshold, so the set that follows must go through
    // unchanged.
    fx.getParameters()[P::pLockScale]->setValue (0.3f);
    fx.setParameterNotifyingHost (P::pFreqScale, 0.8f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pFreqScale), 0.8f);
}

//==============================================================================
TEST (SlidespecEditor, ANewFftSizeReachesThePad)
{
    OpenEditor e;
    auto& fx = *e.effect;
    fx.setPlayConfigDetails (1, 1, 48000.0, 512);
    fx.prepareToPlay (48000.0, 512);
    auto& v = e.view();
    // The two ends of the parameter's range, run on the same editor, so that the second pass
    // changes the size while the pad is already showing a spectrum.
    for (float bands : { 0.0f, 1.0f })
    {
        fx.setParameterNotifyingHost (P::pBands, bands);
        // 65536 samples are 128 blocks of 512, about 1.37 s at 48 kHz, which gives the new size
        // time to fill with the tone.
        sstest::process (fx, sstest::sine (65536, 6000.0, 48000.0, 0.25), 1, 512);
        e.tick();
        // A tone's bin is its frequency times the FFT size over the sample rate. If the pad went
        // on using the old size, the peak would stand at a wrong frequency; 6000 Hz must stay
        // within three columns of its place for both sizes.
        EXPECT_NEAR (paneltest::loudestColumn (v.getCurve()), paneltest::columnOf (6000.0, v, 48000.0), 3) << bands;
    }
}
