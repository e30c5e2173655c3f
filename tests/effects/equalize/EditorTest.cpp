// Both equalisers' editors driven headless: their windows and layouts, the curve editors and
// every control setting their parameters inside host gestures with undo, Copy, Flip and Link,
// the refresh that follows the processor (host automation included), the band levels following
// the output and falling silent when the audio stops, and the editors' lifetime.
#include "EditorTestSupport.h"

#include "core/Utilities.h"
#include "effects/equalize/EqualBands.h"

#include <array>
#include <atomic>
#include <cmath>
#include <thread>

using namespace uitest;
using paneltest::centreOf;
using paneltest::dragBy;
using namespace eqeditortest;

namespace
{
/** What the tests need to know of each equaliser's editor: its size and its first curve's
    parameters. */
template <bool stereoKind>
struct Kind
{
    static constexpr bool stereo = stereoKind;
    using Open = std::conditional_t<stereo, OpenStereo, OpenMono>;
    // The smallest window as well as the size at first opening: 560 by 458 for the stereo editor,
    // 550 by 380 for the mono one.
    static constexpr int designWidth = stereo ? 560 : 550, designHeight = stereo ? 458 : 380;
    // The casts to int give both branches of each conditional one type, since the two effects
    // declare their parameter indices separately. A curve's 31 bands lie in a row from here, so
    // band k, counted from 0, is parameter firstBand + k.
    static constexpr int firstBand = stereo ? (int) Equal::pLeftBand1 : (int) EqualMono::pBand1;
    static constexpr int gain = stereo ? (int) Equal::pLeftGain : (int) EqualMono::pGain;
    static constexpr int level = stereo ? (int) Equal::pLeftLevel : (int) EqualMono::pLevel;
    static constexpr int band = stereo ? (int) Equal::pLeftBand : (int) EqualMono::pBand;
    static constexpr int gainsAgit = stereo ? (int) Equal::pLeftGainsAgit : (int) EqualMono::pGainsAgit;
    static constexpr int levelAgit = stereo ? (int) Equal::pLeftLevelAgit : (int) EqualMono::pLevelAgit;
    static constexpr int agitation = stereo ? (int) Equal::pAgitation : (int) EqualMono::pAgitation;
    // One parameter index per agitation group, with the array position as the zero-based group
    // number. They are listed one by one because the first does not adjoin the rest: the stereo
    // depths are 77 and then 84 to 86.
    static constexpr std::array<int, 4> amplitude = stereo ? std::array<int, 4> { 77, 84, 85, 86 } : std::array<int, 4> { 39, 44, 45, 46 };
    static constexpr std::array<int, 4> speed = stereo ? std::array<int, 4> { 78, 87, 88, 89 } : std::array<int, 4> { 40, 47, 48, 49 };
    static constexpr int numParameters = stereo ? (int) Equal::numParameters : (int) EqualMono::numParameters;
    // A template, so that the call in the branch not taken still depends on Effect and is dropped
    // without being checked. The stereo effect wants a curve number here and the mono one takes no
    // argument, so a plain function could not hold both calls.
    template <typename Effect>
    static int selectedBand (Effect& fx)
    {
        if constexpr (stereo)
            return fx.getSelectedBand (0);
        else
            return fx.getSelectedBand();
    }
};

// An empty fixture that carries only the type: each TYPED_TEST body below runs twice, once with
// the stereo Kind and once with the mono one. Whatever differs between them has to come from Kind.
template <typename Kind>
class EqualEditors : public ::testing::Test
{
};
using Kinds = ::testing::Types<Kind<true>, Kind<false>>;
// The empty last argument fills the macro's variadic part; without it some compilers warn in
// pedantic mode.
TYPED_TEST_SUITE (EqualEditors, Kinds, );

/** The curve editor's pixel of band b at value v. */
juce::Point<float> at (EqualControl& e, int b, float v)
{
    // Values run upwards while y runs downwards, hence 1 - v. Value 1 puts the knob's centre half
    // a knob below the top edge, and value 0 lies the full travel below that; 0.5 is half a knob
    // plus half the travel. The knob size is halved as an integer before the cast.
    return { (float) e.getColumn (b).getCentreX(), (float) (e.getKnobSize() / 2) + (float) e.getTravel() * (1.0f - v) };
}

/** The band whose bar stands highest (the smallest top), and that top. */
std::pair<int, float> highestBar (const EqualControl& e)
{
    // Bars are measured by their top edge, so a smaller number is a taller bar. The comparison is
    // strict: on a tie the lower band wins, and with every bar level the answer is band 0.
    int best = 0;
    for (int b = 1; b < EqualControl::numBands; ++b)
        if (e.getBar (b) < e.getBar (best))
            best = b;
    return { best, e.getBar (best) };
}

bool silent (const EqualControl& e)
{
    // A bar counts as fallen once its top is within a quarter of a knob of the bottom edge, so it
    // need not reach the edge exactly. A single bar above this line makes the whole curve not
    // silent.
    const float hi = (float) (e.getHeight() - e.getKnobSize() / 4);
    for (int b = 0; b < EqualControl::numBands; ++b)
        if (e.getBar (b) < hi)
            return false;
    return true;
}
} // namespace

//==============================================================================
TYPED_TEST (EqualEditors, OpenAtTheStoredSizeBoundedAndRecordTheirSize)
{
    using K = TypeParam;
    // The first pair is what the processor remembers, the second what the window must open at.
    struct Case
    {
        int storedWidth, storedHeight, width, height;
    };
    // A dimension that is merely too small is raised on its own: 1120 x 300 keeps its width and
    // gets the design height. A width of 5000 or of -10 discards the pair, so the heights 600 and
    // 500, though large enough for either editor, fall back to the design height too.
    const Case cases[] = {
        { 0, 0, K::designWidth, K::designHeight },
        { 400, 300, K::designWidth, K::designHeight },
        { 1120, 300, 1120, K::designHeight },
        { 5000, 600, K::designWidth, K::designHeight },
        { -10, 500, K::designWidth, K::designHeight },
        { 900, 700, 900, 700 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        // A fresh processor for each case, so that no size written back by the previous editor
        // carries over. The size has to be stored before the editor is created, as it decides how
        // the window opens.
        typename K::Open::Effect fx;
        fx.setEditorSize (c.storedWidth, c.storedHeight);
        // Declared after the processor, so it is destroyed first and the editor does not outlive
        // the processor it belongs to.
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        auto* e = dynamic_cast<MyEditor*> (editor.get());
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (fx.getEditorWidth(), c.width) << "the corrected size goes back to the processor";
        EXPECT_EQ (fx.getEditorHeight(), c.height);
        ASSERT_NE (e->getCorner(), nullptr);
        EXPECT_EQ (e->getBoundsConstrainer().getMinimumWidth(), K::designWidth) << "neither window shrinks below its design";
        EXPECT_EQ (e->getBoundsConstrainer().getMinimumHeight(), K::designHeight);
    }

    typename K::Open e;
    // The qualified name calls the base component's setSize directly, so 1041 x 761 are real
    // window pixels. The processor is expected to hold the size divided by the editor's scale and
    // cut to whole numbers, while the corner grip stays 12 pixels square against the bottom right,
    // at 1029, 749.
    e.editor->juce::Component::setSize (1041, 761);
    EXPECT_EQ (e.editor->getCorner()->getBounds(), juce::Rectangle<int> (1041 - 12, 761 - 12, 12, 12));
    EXPECT_EQ (e.effect->getEditorWidth(), (int) (1041.0f / e.editor->getScale()));
    EXPECT_EQ (e.effect->getEditorHeight(), (int) (761.0f / e.editor->getScale()));
    EXPECT_EQ (e.panel().getBounds(), e.editor->getLocalBounds());
    EXPECT_FALSE (e.panel().keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (e.curve().getName(), "equalControl");
}

TEST (EqualEditorLayout, TheCurvesFollowTheWindow)
{
    OpenStereo s;
    EXPECT_EQ (s.panel().getName(), "EqualComponent");
    EXPECT_EQ (s.curve (0).getBounds(), juce::Rectangle<int> (23, 26, 405, 151));
    EXPECT_EQ (s.curve (1).getBounds(), juce::Rectangle<int> (23, 207, 405, 151));
    // Twice the design size adds 560 in width and 458 in height. Each curve takes the whole extra
    // width, 405 + 560 = 965, but the two share the extra height: 151 + 229 = 380. The second
    // curve also moves down by the first one's growth, 207 + 229 = 436.
    s.editor->setSize (1120, 916);
    EXPECT_EQ (s.curve (0).getBounds(), juce::Rectangle<int> (23, 26, 965, 380));
    EXPECT_EQ (s.curve (1).getBounds(), juce::Rectangle<int> (23, 436, 965, 380));
    EXPECT_EQ (s.panel().linkButton->getBounds(), juce::Rectangle<int> (1050, 325, 52, 14));
    // 410 is the distance from the top of one curve to the next, 436 - 26. The label's top is then
    // 802, and with its height of 14 it ends at 816, level with the bottom of the second curve at
    // 436 + 380.
    EXPECT_EQ (s.panel().getCurve (1).levelLabel->getBounds(), juce::Rectangle<int> (993, 2 * 410 - 18, 31, 14));
    EXPECT_EQ (s.panel().superSlider->getBounds(), juce::Rectangle<int> (10, 916 - 73, 1101, 16));

    OpenMono m;
    EXPECT_EQ (m.panel().getName(), "EqualMonoComponent");
    EXPECT_EQ (m.curve().getBounds(), juce::Rectangle<int> (8, 25, 406, 255));
    // With a single curve nothing is shared: it takes all 550 extra pixels of width, 406 + 550 =
    // 956, and all 380 of height, 255 + 380 = 635.
    m.editor->setSize (1100, 760);
    EXPECT_EQ (m.curve().getBounds(), juce::Rectangle<int> (8, 25, 956, 635));
    EXPECT_EQ (m.panel().getCurve (0).levelSlider->getBounds(), juce::Rectangle<int> (984, 25, 16, 616));
    // 714 + 46 = 760, so the button ends exactly on the window's lower edge.
    EXPECT_EQ (m.panel().docButton->getBounds(), juce::Rectangle<int> (0, 714, 158, 46)) << "inside the window";
}

//==============================================================================
TYPED_TEST (EqualEditors, ADragOnTheCurveSetsItsBandsInsideOneGestureAndUndoes)
{
    using K = TypeParam;
    typename K::Open e;
    auto& fx = *e.effect;
    HostView host (fx);
    auto& curve = e.curve();
    // A copy of every parameter value, indexed by parameter number, taken before the mouse moves
    // so that both the untouched band and the undo can be compared with it.
    const auto before = eqtest::parameterValues (fx);

    // Across bands 3 to 6, from near the top down to the middle.
    const auto a = at (curve, 3, 0.9f), b = at (curve, 4, 0.8f), c = at (curve, 6, 0.5f);
    // The pointer jumps from column 4 to column 6 without an event over column 5. Only the columns
    // where an event lands are written; nothing is interpolated between them.
    press (curve, a.x, a.y);
    drag (curve, b.x, b.y);
    drag (curve, c.x, c.y);
    release (curve, c.x, c.y);

    // The values come back from pixel positions, hence the tolerance. Band 5 below is compared
    // exactly, since nothing may write it.
    EXPECT_NEAR (fx.getIndexedParameter (K::firstBand + 3), 0.9f, 0.01f);
    EXPECT_NEAR (fx.getIndexedParameter (K::firstBand + 4), 0.8f, 0.01f);
    EXPECT_NEAR (fx.getIndexedParameter (K::firstBand + 6), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (K::firstBand + 5), before[(size_t) K::firstBand + 5]) << "a skipped column stays";
    EXPECT_EQ (K::selectedBand (fx), 6) << "the last band set is selected";
    for (int k : { 3, 4, 6 })
        EXPECT_FLOAT_EQ (host.last (K::firstBand + k), fx.getIndexedParameter (K::firstBand + k)) << "the host follows";

    // One gesture per band of the curve, every value inside them.
    ASSERT_EQ (fx.gestures.size(), 62);
    for (int k = 0; k < 31; ++k)
    {
        EXPECT_EQ (fx.gestures[k], "begin " + juce::String (K::firstBand + k));
        EXPECT_EQ (fx.gestures[31 + k], "end " + juce::String (K::firstBand + k));
        EXPECT_EQ (host.begins[K::firstBand + k], 1);
        EXPECT_EQ (host.ends[K::firstBand + k], 1);
    }

    // The read-outs follow at the next refresh; one undo takes the whole drag back.
    e.editor->updateParametersFromFilter();
    auto& readouts = e.panel().getCurve (0);
    EXPECT_EQ (readouts.bandLabel->getText(), fx.getIndexedParameterText (K::band));
    // The read-out counts bands from 1 and pads to two characters, so the selected band 6 reads "
    // 7:".
    EXPECT_TRUE (readouts.bandLabel->getText().startsWith (" 7:")) << readouts.bandLabel->getText();
    EXPECT_EQ (readouts.gainLabel->getText(), fx.getIndexedParameterText (K::gain));
    // Taken before the undo, as the state that redo must bring back.
    const auto after = eqtest::parameterValues (fx);
    ASSERT_TRUE (e.panel().undoButton->isEnabled());
    click (*e.panel().undoButton, 5, 5);
    for (int k = 0; k < 31; ++k)
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (K::firstBand + k), before[(size_t) (K::firstBand + k)]) << k;
    // Undo has to reach the host as well as the processor, or the host would keep showing the
    // dragged value.
    EXPECT_FLOAT_EQ (host.last (K::firstBand + 4), before[(size_t) (K::firstBand + 4)]);
    e.editor->updateParametersFromFilter();
    EXPECT_FLOAT_EQ (curve.getValue (4), before[(size_t) (K::firstBand + 4)]) << "the refresh moves the knob back";
    click (*e.panel().redoButton, 5, 5);
    for (int k : { 3, 4, 6 })
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (K::firstBand + k), after[(size_t) (K::firstBand + k)]);
    EXPECT_TRUE (balanced (fx.gestures));
}

TYPED_TEST (EqualEditors, RotationsAndResetsOfTheCurveBecomeBandWrites)
{
    using K = TypeParam;
    typename K::Open e;
    auto& fx = *e.effect;
    // A ramp from 0 to 1 gives each band a value of its own, so a shift by one band shows at every
    // position.
    for (int k = 0; k < 31; ++k)
        fx.setParameterNotifyingHost (K::firstBand + k, (float) k / 30.0f);
    // This repeats the value the ramp already gave the band. It is the write that matters: the
    // band written last becomes the selected one, and the loop alone would leave band 31 selected.
    fx.setParameterNotifyingHost (K::firstBand + 10, 10.0f / 30.0f); // band 11 selected
    // The rotation works on the values the curve editor holds, so it must take over the ramp
    // before the press.
    e.editor->updateParametersFromFilter();
    // Attached only after the ramp is written, so that the order checked below contains the
    // rotation's writes and not the set-up's.
    HostView host (fx);
    auto& curve = e.curve();

    // A rotation by one band to the left: every band written, inside the press's gestures.
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // Six pixels to the left with the right button are enough for one step. Each band takes the
    // value of its right-hand neighbour and the last wraps round to the first: band 0 goes from 0
    // to 1/30, and band 30 from 1 to 0.
    press (curve, 200.0f, 50.0f, right);
    drag (curve, 194.0f, 50.0f, right);
    release (curve, 194.0f, 50.0f);
    for (int k = 0; k < 31; ++k)
        EXPECT_NEAR (fx.getIndexedParameter (K::firstBand + k), (float) ((k + 1) % 31) / 30.0f, 1e-6f) << k;
    // Exactly one write for each band: a second pass, or a separate write to restore the
    // selection, would show up here.
    ASSERT_EQ (host.order.size(), 31u);
    std::vector<int> expected;
    // The stereo order starts just after the selected band 10 and wraps: 11 to 30, then 0 to 10.
    // The mono editor writes 0 to 30 whatever was selected.
    if constexpr (K::stereo)
    {
        // The band selected before is written last, so that it stays selected.
        for (int k = 11; k < 31; ++k)
            expected.push_back (K::firstBand + k);
        for (int k = 0; k <= 10; ++k)
            expected.push_back (K::firstBand + k);
    }
    else
    {
        for (int k = 0; k < 31; ++k)
            expected.push_back (K::firstBand + k);
    }
    EXPECT_EQ (host.order, expected);
    EXPECT_EQ (fx.gestures.size(), 62) << "the press's gestures and nothing more";
    EXPECT_TRUE (balanced (fx.gestures));

    // Alt-click: every band to its default, in ascending order, inside one gesture each.
    fx.gestures.clear();
    // Both logs only grow, so they are emptied to leave the reset's entries alone in them.
    host.order.clear();
    click (curve, 100.0f, 40.0f, leftButton (juce::ModifierKeys::altModifier));
    // The first band's default stands for the whole curve: the check below relies on the 31 bands
    // sharing it.
    const float flat = fx.getIndexedDefaultValue (K::firstBand);
    for (int k = 0; k < 31; ++k)
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (K::firstBand + k), flat);
    expected.clear();
    for (int k = 0; k < 31; ++k)
        expected.push_back (K::firstBand + k);
    EXPECT_EQ (host.order, expected);
    ASSERT_EQ (fx.gestures.size(), 62);
    // The seam between the two halves of the log: the last band's begin is followed by the first
    // band's end, so the gestures of the curve are all open while the defaults are written.
    EXPECT_EQ (fx.gestures[30], "begin " + juce::String (K::firstBand + 30));
    EXPECT_EQ (fx.gestures[31], "end " + juce::String (K::firstBand));
    e.editor->updateParametersFromFilter();
    click (*e.panel().undoButton, 5, 5);
    // The undo takes back the reset only, not the rotation before it, so band 3 returns to its
    // rotated value (3 + 1) / 30 and not to the 3 / 30 of the ramp.
    EXPECT_NEAR (fx.getIndexedParameter (K::firstBand + 3), 4.0f / 30.0f, 1e-6f) << "undo brings the curve back";
}

TEST (EqualEditorLayout, ADragToTheTopRaisesItsBandByTwelveDecibels)
{
    // The sound follows the curve: a sine at band 18's centre (1000 Hz) comes out 12 dB
    // louder once its knob is dragged to the top.
    OpenStereo e;
    auto& fx = *e.effect;
    eqtest::prepare (fx, 44100.0, 512);
    // One second of tone at a low level: 12 dB is a factor of about 3.98, so 0.1 rises to about
    // 0.4 and stays below full scale.
    const auto tone = eqtest::sine (44100, 1000.0, 44100.0, 0.1);
    const auto measure = [&]
    {
        // Measuring starts at sample 16384 so that the beginning of the output, where the filters
        // are still settling, does not count. The pair holds the left channel first and the right
        // one second.
        const auto out = eqtest::process (fx, tone, 2, 512);
        return std::pair { eqtest::toneAmplitude (out[0], 16384, 22050, 1000.0, 44100.0), eqtest::toneAmplitude (out[1], 16384, 22050, 1000.0, 44100.0) };
    };
    const auto flat = measure();
    auto& curve = e.curve (0);
    // The drag starts on the knob where it stands now and keeps to column 17, which is band 18
    // counted from 1, so that no other band is written.
    const auto from = at (curve, 17, curve.getValue (17)), to = at (curve, 17, 1.0f);
    press (curve, from.x, from.y);
    // The pointer goes 20 pixels past the top position. The value stops at the end of its range,
    // which is why the parameter can be compared with 1 exactly.
    drag (curve, to.x, to.y - 20.0f);
    release (curve, to.x, to.y - 20.0f);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pLeftBand1 + 17), 1.0f);
    EXPECT_EQ (fx.getIndexedParameterText (Equal::pLeftGain).trim(), "12");
    const auto raised = measure();
    EXPECT_NEAR (eqtest::decibels (raised.first / flat.first), 12.0, 0.3);
    // The curves are not linked here, so only the left channel may change.
    EXPECT_NEAR (eqtest::decibels (raised.second / flat.second), 0.0, 0.1) << "the right channel keeps its curve";
}

//==============================================================================
TEST (EqualEditorLayout, CopyFlipAndLinkActOnTheCurvesInsideGesturesThatUndo)
{
    OpenStereo e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    for (int k = 0; k < 31; ++k)
    {
        // The left curve rises from 0.2 to 0.8 and the right one falls from 0.9 to 0.6. They would
        // meet at k = 23.3, between two bands, so the curves differ at every band and an exchange
        // or copy can't pass unnoticed.
        fx.setParameterNotifyingHost (Equal::pLeftBand1 + k, 0.2f + 0.02f * (float) k);
        fx.setParameterNotifyingHost (Equal::pRightBand1 + k, 0.9f - 0.01f * (float) k);
    }
    e.editor->updateParametersFromFilter();
    // Attached after the curves are set, so its counts of begins and ends belong to the clicks
    // below.
    HostView host (fx);
    const auto before = eqtest::parameterValues (fx);

    // Copy L->R: 1 at the press and 0 at the release, each in a gesture; the right curve
    // takes the left one, and the host hears of its bands.
    click (*p.copyLeftToRightButton, 5, 5);
    for (int k = 0; k < 31; ++k)
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pRightBand1 + k), before[(size_t) (Equal::pLeftBand1 + k)]);
    EXPECT_EQ (host.values[Equal::pCopyLeftToRight], (std::vector<float> { 1.0f, 0.0f }));
    EXPECT_EQ (host.begins[Equal::pCopyLeftToRight], 2);
    EXPECT_EQ (host.ends[Equal::pCopyLeftToRight], 2);
    // Although the user presses a single button, the right curve's bands change with it, so the
    // host needs a gesture around them too.
    EXPECT_EQ (host.begins[Equal::pRightBand1 + 7], 1) << "the bands it changes are in the press's gesture";
    // The processor's own timer is run by hand here, before asking what the host last heard of the
    // copied band.
    fx.timerCallback();
    EXPECT_FLOAT_EQ (host.last (Equal::pRightBand1 + 7), before[(size_t) (Equal::pLeftBand1 + 7)]);
    e.editor->updateParametersFromFilter();
    EXPECT_FLOAT_EQ (e.curve (1).getValue (7), before[(size_t) (Equal::pLeftBand1 + 7)]) << "the right curve shows it";
    EXPECT_FALSE (p.copyLeftToRightButton->getToggleState());

    // Undo brings the right curve back (the trigger itself is no step).
    ASSERT_TRUE (p.undoButton->isEnabled());
    click (*p.undoButton, 5, 5);
    for (int k = 0; k < 31; ++k)
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pRightBand1 + k), before[(size_t) (Equal::pRightBand1 + k)]) << k;
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pCopyLeftToRight), 0.0f);

    // Copy R->L the other way.
    click (*p.copyRightToLeftButton, 5, 5);
    // The undo above restored the right curve, so the copy must bring over its original values:
    // band 3 of the left curve goes from 0.26 to 0.87.
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pLeftBand1 + 3), before[(size_t) (Equal::pRightBand1 + 3)]);
    click (*p.undoButton, 5, 5);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pLeftBand1 + 3), before[(size_t) (Equal::pLeftBand1 + 3)]);

    // Flip exchanges the curves; undo exchanges them back.
    click (*p.flipButton, 5, 5);
    // Both ends and the middle of the curves. At band 15 the left value 0.5 and the right value
    // 0.75 change places.
    for (int k : { 0, 15, 30 })
    {
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pLeftBand1 + k), before[(size_t) (Equal::pRightBand1 + k)]);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pRightBand1 + k), before[(size_t) (Equal::pLeftBand1 + k)]);
    }
    click (*p.undoButton, 5, 5);
    for (int k : { 0, 15, 30 })
    {
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pLeftBand1 + k), before[(size_t) (Equal::pLeftBand1 + k)]);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Equal::pRightBand1 + k), before[(size_t) (Equal::pRightBand1 + k)]);
    }

    // Link: on inside a gesture; then a drag on the left curve moves the right one too, and the
    // right curve editor shows it at the next refresh.
    fx.gestures.clear();
    // The click sets the parameter at once, but the button's own lit state is checked only after
    // the refresh, which copies it from the processor.
    click (*p.linkButton, 5, 5);
    EXPECT_TRUE (fx.isLinked());
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 8", "end 8" }));
    e.editor->updateParametersFromFilter();
    EXPECT_TRUE (p.linkButton->getToggleState());
    auto& left = e.curve (0);
    const auto a = at (left, 12, 0.95f);
    // The right curve's band 12 stood at 0.9 - 0.12 = 0.78, so finding 0.95 there can only come
    // from the link.
    click (left, a.x, a.y);
    EXPECT_NEAR (fx.getIndexedParameter (Equal::pRightBand1 + 12), 0.95f, 0.01f);
    e.editor->updateParametersFromFilter();
    EXPECT_NEAR (e.curve (1).getValue (12), 0.95f, 0.01f);
    click (*p.linkButton, 5, 5);
    EXPECT_FALSE (fx.isLinked());
    // The latest step is switching Link off, so undoing it switches Link on again; the band change
    // made while linked lies one step further back.
    click (*p.undoButton, 5, 5);
    EXPECT_TRUE (fx.isLinked()) << "undo of Link";
    EXPECT_TRUE (balanced (fx.gestures));
}

//==============================================================================
TYPED_TEST (EqualEditors, SlidersAndKnobsSetTheirParameterInsideGesturesWithUndo)
{
    using K = TypeParam;
    struct Case
    {
        const char* name;
        // A function and not a pointer, because each case opens an editor of its own and the
        // control does not exist until then. The lambdas spell out their return type since they
        // hand back different slider classes.
        std::function<juce::Slider*(EqualPanel&)> control;
        int index;
        // The zero-based agitation group chosen before the drag. The same two knobs serve all four
        // groups, so it has to match the array position used for the index: group 2 goes with
        // amplitude[2].
        int group;
        bool undoable; // gestures on the super slider clear the history
    };
    const Case cases[] = {
        { "level", [] (EqualPanel& p) -> juce::Slider*
          { return p.getCurve (0).levelSlider.get(); },
          K::level, 0, true },
        { "interpolation time", [] (EqualPanel& p) -> juce::Slider*
          { return p.interSpeedSlider.get(); },
          2, 0, true },
        { "super slider", [] (EqualPanel& p) -> juce::Slider*
          { return p.superSlider.get(); },
          1, 0, false },
        { "agitation depth", [] (EqualPanel& p) -> juce::Slider*
          { return p.agitAmplKnob.get(); },
          K::amplitude[0], 0, true },
        { "agitation depth of group 3", [] (EqualPanel& p) -> juce::Slider*
          { return p.agitAmplKnob.get(); },
          K::amplitude[2], 2, true },
        { "agitation speed of group 4", [] (EqualPanel& p) -> juce::Slider*
          { return p.agitSpeedKnob.get(); },
          K::speed[3], 3, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new effect and editor for each case, so that the gesture log and the undo history hold
        // nothing from the case before.
        typename K::Open e;
        auto& fx = *e.effect;
        // Chosen before the drag, because it decides which group's parameter the knob writes.
        fx.setLastAgitationGroup (c.group);
        if (c.index == K::level)
            fx.setParameterNotifyingHost (K::level, 0.5f);
        // What the host hears from here on: the drag alone.
        HostView host (fx);
        auto* s = c.control (e.panel());
        const float before = fx.getIndexedParameter (c.index);

        paneltest::dragForward (*s);

        // Read back instead of computed, as the distance a drag covers depends on the control. The
        // inequality below makes sure that the drag did something before the gestures are compared
        // with this value.
        const float after = fx.getIndexedParameter (c.index);
        EXPECT_NE (after, before);
        paneltest::expectOneGestureTo (fx, host, *s, c.index, after);
        if (c.undoable)
            paneltest::undoBackTo (e, *s, c.index, before);
    }
}

TYPED_TEST (EqualEditors, SwitchesAndChoicesSetTheirParameterInsideGesturesWithUndo)
{
    using K = TypeParam;
    // Supplies the results of popup menus in place of a user. It is declared at the top, so it
    // outlives the editors opened further down.
    MenuAnswers answers;
    const std::pair<std::function<juce::Button*(EqualPanel&)>, int> cases[] = {
        { [] (EqualPanel& p) -> juce::Button*
          { return p.agitationButton.get(); },
          K::agitation },
        { [] (EqualPanel& p) -> juce::Button*
          { return p.loadSpeedButton.get(); },
          3 },
        { [] (EqualPanel& p) -> juce::Button*
          { return p.getCurve (0).gainsAgitButton.get(); },
          K::gainsAgit },
        { [] (EqualPanel& p) -> juce::Button*
          { return p.getCurve (0).levelAgitButton.get(); },
          K::levelAgit },
    };
    for (const auto& [control, index] : cases)
    {
        SCOPED_TRACE (index);
        typename K::Open e;
        HostView host (*e.effect);
        auto& fx = *e.effect;
        const float before = fx.getIndexedParameter (index);
        click (*control (e.panel()), 4, 4);
        EXPECT_NE (fx.getIndexedParameter (index), before);
        // One begin and one end and nothing else: a click must not open gestures for other
        // parameters.
        const juce::StringArray expected { "begin " + juce::String (index), "end " + juce::String (index) };
        EXPECT_EQ (fx.gestures, expected);
        EXPECT_EQ (host.ends[index], 1);
        e.editor->updateParametersFromFilter();
        // The switches start out off, so one click must leave them lit once the refresh has run.
        EXPECT_TRUE (control (e.panel())->getToggleState());
        click (*e.panel().undoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (index), before);
    }

    // An agitation switch's menu sets its parameter without a gesture; malformed messages set
    // nothing.
    typename K::Open e;
    HostView host (*e.effect);
    auto& b = *e.panel().getCurve (0).gainsAgitButton;
    // The result the next menu will return, so it must be in place before the right-button press
    // that opens the menu.
    answers.results = { 3 };
    press (b, 4, 4, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    release (b, 4, 4);
    // The menu's answer arrives through the message loop, so the button and parameter are looked
    // at only after it has run.
    pump();
    EXPECT_EQ (b.getAgitationNumber(), 3);
    EXPECT_NEAR (e.effect->getIndexedParameter (K::gainsAgit), b.getAgitationID(), 1.0e-6f);
    EXPECT_EQ (e.effect->gestures.size(), 0);
    // Comparing the whole table also catches a write to the wrong parameter. A stored NaN would
    // fail too, since NaN does not equal itself.
    const auto values = eqtest::parameterValues (*e.effect);
    // Four ways to be malformed: an unknown command, words in place of both numbers, a value that
    // is not a number, and an index past the end of the table.
    e.panel().actionListenerCallback ("Something 7 0.2");
    e.panel().actionListenerCallback ("ChangeAgitation x y");
    e.panel().actionListenerCallback ("ChangeAgitation 7 nan");
    e.panel().actionListenerCallback ("ChangeAgitation 700 0.5");
    EXPECT_EQ (eqtest::parameterValues (*e.effect), values);
}

TYPED_TEST (EqualEditors, ATempoSyncedRecallTimeStepsItsNote)
{
    using K = TypeParam;
    typename K::Open e;
    auto& fx = *e.effect;
    ASSERT_TRUE (fx.SetSyncMode (2, true));
    // The text shows the note while synced. It must change after one step, and the mode must stay
    // on: a step that fell back to free time would change the text as well.
    const auto synced = fx.getIndexedParameterText (2);
    e.editor->IncrParametre (2);
    EXPECT_NE (fx.getIndexedParameterText (2), synced);
    EXPECT_TRUE (fx.GetSyncMode (2));
}

TYPED_TEST (EqualEditors, ThePresetStripTheSlotsAndTheAgitationGroup)
{
    using K = TypeParam;
    typename K::Open e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    HostView host (fx);

    // A load click on cell 6 sets the preset parameter to 5 / 15 inside a gesture, which the
    // host hears; a caption click only stops the recall.
    paneltest::recallAndStopOnTheStrip (e, 5);
    // Sixteen cells spread evenly over 0 to 1, so the cell at position n, counted from 0, is n /
    // 15.
    EXPECT_NEAR (host.last (0), 5.0f / 15.0f, 1e-6f);

    // Command-click stores into a cell: the strip shows it at the next refresh.
    const auto cell4 = p.presets->getCellBounds (4).getCentre();
    click (*p.presets, cell4.x, cell4.y, leftButton (juce::ModifierKeys::commandModifier));
    pump();
    // One entry for each of the 16 cells. The processor is asked first, and the strip only after
    // the refresh, because it shows its own copy of the states.
    int states[16] {};
    fx.getPresetStates (states);
    EXPECT_EQ (qor::slotStateOf (states[4]), qor::SlotState::storedByUser);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (qor::slotStateOf (p.presets->getState (4)), qor::SlotState::storedByUser);

    // The group selector decides what the knobs address.
    p.agitGroupPopup->menuResult (3);
    pump();
    EXPECT_EQ (fx.getLastAgitationGroup(), 2);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (e.editor->getControlParameterIndex (*p.agitAmplKnob), K::amplitude[2]);
    EXPECT_EQ (e.editor->getControlParameterIndex (*p.agitSpeedLabel), K::speed[2]);
    // Set from the processor's side to check the other direction: the knob must read the chosen
    // group's parameter, not the first group's.
    fx.setParameterNotifyingHost (K::amplitude[2], 0.6f);
    e.editor->updateParametersFromFilter();
    EXPECT_FLOAT_EQ ((float) p.agitAmplKnob->getValue(), 0.6f);
    EXPECT_EQ (p.agitAmplLabel->getText(), fx.getIndexedParameterText (K::amplitude[2]));

    // The slots of the super slider follow the selector and the processor.
    fx.setSuperState (3, 12);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.superPreset->GetState (3), 12);
}

TYPED_TEST (EqualEditors, HighlightsMarkTheControlsOfAParameter)
{
    using K = TypeParam;
    typename K::Open e;
    auto& p = e.panel();
    auto& curve = p.getCurve (0);
    // The third argument below picks the colour: 0 for this red, 1 for this blue. The second
    // switches the highlight on or off.
    const auto red = juce::Colour (0xffff0000), blue = juce::Colour (0xff6495ed);
    e.editor->SetControlHighliteInfo (K::gain, 1, 0);
    EXPECT_EQ (curve.gainLabel->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (K::level, 1, 1);
    EXPECT_EQ (curve.levelSlider->getHighlightColour(), blue);
    EXPECT_EQ (curve.levelLabel->getHighlightColour(), blue);
    e.editor->SetControlHighliteInfo (K::band, 1, 0);
    EXPECT_EQ (curve.bandLabel->getHighlightColour(), red);
    // A band has no component of its own, so the curve editor keeps the colour number per band,
    // with -1 for none.
    e.editor->SetControlHighliteInfo (K::firstBand + 9, 1, 2);
    EXPECT_EQ (curve.editor->getHighlightType (9), 2);
    e.editor->SetControlHighliteInfo (K::firstBand + 9, 0, 2);
    EXPECT_EQ (curve.editor->getHighlightType (9), -1);
    // Group 4 is not the one selected, since the knobs address the first group here, yet its
    // highlight lands on the shared label all the same.
    e.editor->SetControlHighliteInfo (K::amplitude[3], 1, 0);
    EXPECT_EQ (p.agitAmplLabel->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (K::speed[1], 1, 0);
    EXPECT_EQ (p.agitSpeedLabel->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (K::agitation, 1, 0);
    EXPECT_EQ (p.agitationButton->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (K::gainsAgit, 1, 0);
    EXPECT_EQ (curve.gainsAgitButton->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (0, 1, 0);
    EXPECT_EQ (p.presets->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (1, 1, 0);
    EXPECT_EQ (p.superSlider->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (3, 1, 0);
    EXPECT_EQ (p.loadSpeedButton->getHighlightColour(), red);
    // Parameters without a control of their own, and indices beyond the table, do nothing.
    for (long index : { 2L, 4L, (long) K::numParameters, 500L, -3L })
        e.editor->SetControlHighliteInfo (index, 1, 0);
    // Parameter 2 does have a label that names it, but a highlight leaves that label unmarked. Of
    // the other indices tried, numParameters is the first one past the end.
    EXPECT_EQ (p.interSpeedLabel->getHighlightColour(), juce::Colours::transparentBlack);

    // Host highlights by colour: red, blue, green, yellow; any other colour is red.
    juce::AudioProcessorEditor::ParameterControlHighlightInfo info { K::gain, true, juce::Colours::orange };
    e.editor->setControlHighlight (info);
    EXPECT_EQ (curve.gainLabel->getHighlightColour(), red);
    // Only the colour changes; the structure still names the gain parameter and still asks for the
    // highlight to be on.
    info.suggestedColour = juce::Colours::blue;
    e.editor->setControlHighlight (info);
    EXPECT_EQ (curve.gainLabel->getHighlightColour(), blue);

    // What a host is told about the control under the mouse, with -1 for no parameter. A slider
    // and its label need not agree: the interpolation time's label answers 2 while its slider
    // answers -1.
    const std::pair<juce::Component*, int> indices[] = {
        { p.superSlider.get(), 1 },
        { p.interSpeedSlider.get(), -1 },
        { p.interSpeedLabel.get(), 2 },
        { p.loadSpeedButton.get(), 3 },
        { curve.levelSlider.get(), K::level },
        { curve.levelLabel.get(), K::level },
        { curve.bandLabel.get(), K::band },
        { curve.gainLabel.get(), K::gain },
        { curve.gainsAgitButton.get(), K::gainsAgit },
        { p.agitAmplKnob.get(), K::amplitude[0] },
        { p.agitSpeedLabel.get(), K::speed[0] },
        { p.agitationButton.get(), K::agitation },
        { p.presets.get(), 0 },
        { p.superPreset.get(), -1 },
        { p.logoButton.get(), -1 },
    };
    for (const auto& [c, index] : indices)
        EXPECT_EQ (e.editor->getControlParameterIndex (*c), index) << c->getName();
}

TEST (EqualEditorLayout, TheStereoPanelsOwnControlsHighlightAndName)
{
    OpenStereo e;
    auto& p = e.panel();
    const auto red = juce::Colour (0xffff0000);
    // Parameters 5 to 8 exist as buttons only on the stereo panel, so they are tested here and not
    // in the typed tests. The same index has to work in both directions, from parameter to control
    // and back.
    for (auto [index, button] : { std::pair { 5, p.copyLeftToRightButton.get() }, std::pair { 6, p.copyRightToLeftButton.get() }, std::pair { 7, p.flipButton.get() }, std::pair { 8, p.linkButton.get() } })
    {
        e.editor->SetControlHighliteInfo (index, 1, 0);
        EXPECT_EQ (button->getHighlightColour(), red) << index;
        EXPECT_EQ (e.editor->getControlParameterIndex (*button), index);
    }
    // The last band of the right curve, which must reach the second curve editor at its own
    // position 30 and not at an offset into the table.
    e.editor->SetControlHighliteInfo (Equal::pRightBand1 + 30, 1, 3);
    EXPECT_EQ (e.curve (1).getHighlightType (30), 3);
    EXPECT_EQ (e.editor->getControlParameterIndex (*p.getCurve (1).levelSlider), Equal::pRightLevel);
    EXPECT_EQ (e.editor->getControlParameterIndex (*p.getCurve (1).levelAgitButton), Equal::pRightLevelAgit);
}

//==============================================================================
TYPED_TEST (EqualEditors, HostAutomationOfABandMovesTheCurveAtTheNextRefresh)
{
    using K = TypeParam;
    struct Case
    {
        int index;
        float value;
        // Tells whether the panel already shows the value. It is asked again and again while
        // messages run, so it must only read.
        std::function<bool (EqualPanel&)> shows;
    };
    // Controls are compared exactly because the value is passed on without rounding. The texts
    // follow from a scale of -96 to 12 dB: 0 reads -96, and 0.5 reads -96 + 54 = -42.
    const Case cases[] = {
        { K::firstBand + 12, 0.95f, [] (EqualPanel& p)
          { return p.getCurve (0).editor->getValue (12) == 0.95f && p.getCurve (0).bandLabel->getText().startsWith ("13:"); } },
        { K::firstBand, 0.0f, [] (EqualPanel& p)
          { return p.getCurve (0).editor->getValue (0) == 0.0f && p.getCurve (0).gainLabel->getText().trim() == "-96"; } },
        { K::level, 0.5f, [] (EqualPanel& p)
          { return p.getCurve (0).levelSlider->getValue() == 0.5 && p.getCurve (0).levelLabel->getText().trim() == "-42"; } },
        { K::agitation, 1.0f, [] (EqualPanel& p)
          { return p.agitationButton->getToggleState(); } },
        { 1, 1.0f, [] (EqualPanel& p)
          { return p.superSlider->getValue() == 1.0; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        typename K::Open e;
        // Lets whatever opening the editor has queued run out first, so that it does not appear in
        // the host's log.
        pump();
        HostView host (*e.effect);
        // As a host's automation does it, from its own thread.
        std::thread automation ([&]
                                { e.effect->getParameters()[c.index]->setValue (c.value); });
        // Joined before the messages are pumped: the write is complete by then, and the two
        // threads do not touch the effect at the same time.
        automation.join();
        EXPECT_TRUE (pumpUntil ([&]
                                { return c.shows (e.panel()); }));
        // The refresh moves controls, and a control that treated this as a user's action would
        // open a gesture and send the value out again.
        EXPECT_EQ (e.effect->gestures.size(), 0) << "a refresh never loops back";
        EXPECT_TRUE (host.values[c.index].empty()) << "nor tells the host its own value back";
    }
}

//==============================================================================
TYPED_TEST (EqualEditors, TheLevelsFollowTheOutputAndFallSilentWhenTheAudioStops)
{
    using K = TypeParam;
    typename K::Open e;
    auto& fx = *e.effect;
    // One channel for each curve, so the stereo effect is fed two and the mono one a single
    // channel.
    const int channels = fx.getNumCurves();
    eqtest::prepare (fx, 44100.0, 512);
    auto& curve = e.curve();
    e.tick();
    EXPECT_TRUE (silent (curve)) << "nothing before any audio";

    // A 1000 Hz tone: band 18's bar stands highest.
    eqtest::process (fx, eqtest::sine (16384, 1000.0, 44100.0, 0.3), channels, 512);
    e.tick();
    auto [band, top] = highestBar (curve);
    EXPECT_EQ (band, 17);
    // Tops count downwards, so less than 0.4 of the height means that the bar reaches into the
    // upper two fifths.
    EXPECT_LT (top, (float) curve.getHeight() * 0.4f) << "loud";
    EXPECT_TRUE (silent (curve) == false);

    // While audio runs the bars follow: the tone moves to 4000 Hz.
    eqtest::process (fx, eqtest::sine (16384, 4000.0, 44100.0, 0.3), channels, 512);
    e.tick();
    // The bands lie a third of an octave apart. 4000 Hz is two octaves above 1000 Hz, so the peak
    // moves six bands, from 17 to 23.
    EXPECT_EQ (highestBar (curve).first, 23);

    // The audio stops: within a second and a half the bars have fallen to nothing.
    for (int tick = 0; tick < 15; ++tick)
        e.tick();
    // No audio is processed between these ticks. The bars have to fall on the editor's own clock,
    // as the processor has no new block to report.
    EXPECT_TRUE (silent (curve));

    // A new editor never shows what was measured before it opened.
    eqtest::process (fx, eqtest::sine (16384, 1000.0, 44100.0, 0.3), channels, 512);
    // The order matters: the tone is processed while the old editor is still open, so a
    // measurement is waiting when the new one appears and must be ignored.
    e.closeEditor();
    e.editor = static_cast<decltype (e.editor)> (fx.createEditorIfNeeded());
    // The clocks belong to the editor, so the new one has to be given the test's clock again
    // before its first tick.
    e.useTestClocks();
    e.tick();
    EXPECT_TRUE (silent (e.curve()));
}

TEST (EqualEditorLayout, TheStereoLevelsRefreshAtMostEvery81MsTheMonoOnesAtEveryTick)
{
    OpenStereo s;
    eqtest::prepare (*s.effect, 44100.0, 512);
    // The first refresh happens before any audio and starts the 81 ms interval that the next steps
    // count from.
    s.tick();
    eqtest::process (*s.effect, eqtest::sine (16384, 1000.0, 44100.0, 0.3), 2, 512);
    // The timer is called directly with the clock moved by hand, to place the limit to the
    // millisecond: at 80 ms the waiting levels are held back, and at 81 ms they appear in both
    // curves.
    s.now += 80;
    s.editor->timerCallback();
    EXPECT_TRUE (silent (s.curve (0)));
    s.now += 1;
    s.editor->timerCallback();
    EXPECT_FALSE (silent (s.curve (0)));
    EXPECT_FALSE (silent (s.curve (1)));

    OpenMono m;
    eqtest::prepare (*m.effect, 44100.0, 512);
    m.editor->timerCallback();
    eqtest::process (*m.effect, eqtest::sine (16384, 1000.0, 44100.0, 0.3), 1, 512);
    // A single millisecond is enough here, since the mono editor has no interval to wait out.
    m.now += 1;
    m.editor->timerCallback();
    EXPECT_FALSE (silent (m.curve()));
}
