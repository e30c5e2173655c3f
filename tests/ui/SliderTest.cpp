// The slider and the two-axis pad: drags, wheel gestures, Alt-click defaults, elastic glides,
// and the gestures they open and close in the processor (host and undo).

#include "UiTestSupport.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
/** A horizontal slider 200 x 14 (or vertical 16 x 144) that has painted once, so that its track
    geometry is known, with a clock the test moves. */
struct SliderFixture
{
    // The range has no step, so positions give exact values. The clock lambda holds this fixture's
    // address, so the fixture must stay where it was built.
    explicit SliderFixture (bool vertical = false)
    {
        slider.setRange (0.0, 1.0, 0.0);
        slider.setSliderStyle (vertical ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
        slider.setBounds (0, 0, vertical ? 16 : 200, vertical ? 144 : 14);
        slider.setVisible (true);
        slider.millisecondCounter = [this]
        { return now; };
        slider.addListener (&recorder);
        slider.createComponentSnapshot (slider.getLocalBounds());
    }

    MyJuceSlider slider { "new slider" };
    Recorder recorder;
    juce::uint32 now = 1000;
};
} // namespace

// The track spans the full 200 pixels, so x 50 is 0.25. A click that changes nothing still opens
// and closes a gesture, but tells no value.
TEST (Slider, AClickMovesToThePointerInsideOneGesture)
{
    SliderFixture f;
    click (f.slider, 50, 7);
    EXPECT_DOUBLE_EQ (f.slider.getValue(), 0.25);
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value", "end" }));

    f.recorder.events.clear();
    click (f.slider, 50, 7); // already there
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "end" }));

    f.recorder.events.clear();
    press (f.slider, 50, 7);
    // Past either end the value is held at the limit. The press at 50 told nothing because the
    // slider was already at 0.25, so the two values come from the two drags.
    drag (f.slider, 300, 7);
    EXPECT_DOUBLE_EQ (f.slider.getValue(), 1.0);
    drag (f.slider, -40, 7);
    EXPECT_DOUBLE_EQ (f.slider.getValue(), 0.0);
    release (f.slider, -40, 7);
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value", "value", "end" }));
}

TEST (Slider, VerticalSlidersGrowUpwards)
{
    SliderFixture f (true);
    // Measured from the bottom, y 36 of 144 is 1 - 36 / 144 = 0.75.
    click (f.slider, 8, 36);
    EXPECT_DOUBLE_EQ (f.slider.getValue(), 0.75);
}

TEST (Slider, AltClickRestoresTheDefaultAndAltDragsDoNothing)
{
    SliderFixture f;
    f.slider.defaultValue = 0.5f;
    // This call is silent, so the list of events starts with the press.
    f.slider.setValue (0.9, false);

    const auto alt = leftButton (juce::ModifierKeys::altModifier);
    press (f.slider, 10, 7, alt);
    // A plain drag to 150 would give 0.75; with Alt held the default must stay.
    drag (f.slider, 150, 7, alt);
    release (f.slider, 150, 7, alt);
    EXPECT_DOUBLE_EQ (f.slider.getValue(), 0.5);
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "end" }));
    // The value message is asynchronous here and arrives after the gesture's end, once messages
    // are pumped.
    pump();
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "end", "value" }));

    f.recorder.events.clear();
    click (f.slider, 10, 7, alt);
    pump();
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "end" })) << "at the default already";
}

TEST (Slider, CommandDragGlidesTowardsThePointer)
{
    SliderFixture f;
    f.slider.setValue (0.0, false);
    const auto cmd = leftButton (juce::ModifierKeys::commandModifier);
    // Unlike a plain press, this does not jump to 0.75. The slider moves only as the clock and the
    // timer advance.
    press (f.slider, 150, 7, cmd);
    EXPECT_DOUBLE_EQ (f.slider.getValue(), 0.0) << "the factor starts at 0";
    EXPECT_TRUE (f.slider.isElastic());

    double last = 0.0;
    // The loop covers two seconds in steps of 50 ms. The value may never fall back, and never pass
    // the pointer at 150 / 200 = 0.75.
    for (int tick = 0; tick < 40; ++tick)
    {
        f.now += 50;
        f.slider.timerCallback();
        EXPECT_GE (f.slider.getValue(), last);
        last = f.slider.getValue();
    }
    EXPECT_GT (last, 0.2);
    EXPECT_LE (last, 0.75);

    juce::Component owner;
    owner.setBounds (0, 0, 220, 40);
    juce::Image band (juce::Image::ARGB, 220, 40, true);
    {
        juce::Graphics g (band);
        f.slider.DrawElas (g);
    }
    EXPECT_GT (pixel (band, 149, 7).getAlpha(), 0) << "the rubber band reaches the pointer";

    // The release comes without Command and must still end the glide and close the gesture.
    release (f.slider, 150, 7);
    EXPECT_FALSE (f.slider.isElastic());
    // How many values are told in between depends on the glide, so only the first and last events
    // are fixed.
    EXPECT_EQ (f.recorder.events[0], "start");
    EXPECT_EQ (f.recorder.events[f.recorder.events.size() - 1], "end");
}

TEST (Slider, ElasticStepsAtTheMaximumEndArePutBackOnePixel)
{
    SliderFixture f;
    f.slider.setValue (0.99, false);
    const auto cmd = leftButton (juce::ModifierKeys::commandModifier);
    press (f.slider, 199, 7, cmd);
    // A long time passes before the one drag, so that it carries the slider all the way to the
    // end. One pixel short of 200 is 199 / 200 = 0.995.
    f.now += 100000;
    drag (f.slider, 400, 7, cmd);
    EXPECT_NEAR (f.slider.getValue(), 199.0 / 200.0, 1.0e-6);
    release (f.slider, 400, 7);
}

TEST (Slider, AWheelGestureEndsHalfASecondAfterTheLastStep)
{
    SliderFixture f;
    f.slider.setValue (0.5, false);
    // A wheel delta counts half, so each 0.1 moves the value by 0.05. The clock stands still
    // between steps, which keeps them all in one gesture with a single start.
    wheel (f.slider, 0.1f);
    wheel (f.slider, 0.1f);
    EXPECT_NEAR (f.slider.getValue(), 0.6, 1.0e-6);
    {
        // Command is held only within this block, so the next wheel step is a full one again.
        HeldModifiers cmd (juce::ModifierKeys::commandModifier);
        wheel (f.slider, 0.1f);
    }
    EXPECT_NEAR (f.slider.getValue(), 0.605, 1.0e-6) << "Command: a tenth of the step";
    wheel (f.slider, 0.1f, 0.0f, true);
    EXPECT_NEAR (f.slider.getValue(), 0.555, 1.0e-6) << "reversed";
    wheel (f.slider, 0.0f, 0.3f); // horizontal only: nothing
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value", "value", "value", "value" }));

    // At exactly 500 ms the gesture is still open; it takes one more millisecond to end it.
    f.now += 500;
    f.slider.timerCallback();
    EXPECT_TRUE (f.slider.isDragging());
    f.now += 1;
    f.slider.timerCallback();
    EXPECT_FALSE (f.slider.isDragging());
    EXPECT_EQ (f.recorder.events[f.recorder.events.size() - 1], "end");

    // At the limit a step changes nothing but the gesture stays open until its end.
    f.recorder.events.clear();
    // The first step is held at 1.0 and told once. The second finds the value there already and
    // tells nothing.
    wheel (f.slider, 10.0f);
    wheel (f.slider, 10.0f);
    EXPECT_DOUBLE_EQ (f.slider.getValue(), 1.0);
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value" }));
}

TEST (Slider, AButtonHeldElsewhereDoesNotKeepTheWheelGestureOpen)
{
    SliderFixture f;
    wheel (f.slider, 0.1f);
    {
        // Another control holds the button: the wheel's gesture still ends.
        HeldModifiers held (juce::ModifierKeys::leftButtonModifier);
        f.now += 600;
        f.slider.timerCallback();
    }
    EXPECT_FALSE (f.slider.isDragging());
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value", "end" }));

    // A press on this slider shares the wheel's gesture; its release ends it.
    f.recorder.events.clear();
    // The wheel opens the gesture and the press joins it, moving the value to 40 / 200 = 0.2.
    // Although 600 ms go by, the timer must not end it while this slider is pressed, so there is
    // one start and one end.
    wheel (f.slider, 0.1f);
    press (f.slider, 40, 7);
    f.now += 600;
    f.slider.timerCallback();
    EXPECT_TRUE (f.slider.isDragging());
    release (f.slider, 40, 7);
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value", "value", "end" }));
}

TEST (Slider, TheTrackShowsTheValueAndTheHighlightDash)
{
    SliderFixture f;
    f.slider.setValue (0.5, false);
    auto image = f.slider.createComponentSnapshot (f.slider.getLocalBounds());
    EXPECT_TRUE (near (pixel (image, 40, 7), juce::Colour (0xff555555))) << "dark below the value";
    EXPECT_TRUE (near (pixel (image, 160, 7), juce::Colour (0xffc8c8c8))) << "light above it";

    // At 0.5 the dash is centred on x 100 and narrow enough to leave x 110 in the track's colour.
    f.slider.SetControlHighliteInfo (true, 1);
    image = f.slider.createComponentSnapshot (f.slider.getLocalBounds());
    EXPECT_TRUE (near (pixel (image, 100, 7), juce::Colour (0xff6495ed), 40)) << "the dash sits on the value";
    EXPECT_TRUE (near (pixel (image, 110, 7), juce::Colour (0xffc8c8c8)));

    // Centred on x 200 half the dash would be cut off, so it is moved inwards and x 197 still
    // shows it.
    f.slider.setValue (1.0, false);
    image = f.slider.createComponentSnapshot (f.slider.getLocalBounds());
    EXPECT_TRUE (near (pixel (image, 197, 7), juce::Colour (0xff6495ed), 40)) << "at the end the dash stays inside";

    f.slider.setEnabled (false);
    f.slider.setValue (0.0, false);
    image = f.slider.createComponentSnapshot (f.slider.getLocalBounds());
    EXPECT_TRUE (near (pixel (image, 160, 7), juce::Colour (0xffc8c8c8).brighter (0.8f)));
}

TEST (Slider, DrivesTheProcessorsGesturesHostAndUndo)
{
    UiEffect effect;
    HostGestures host (effect);
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect.createEditorIfNeeded());
    auto& slider = static_cast<TestEditor*> (editor.get())->panel.slider;
    // The track's geometry comes from painting, so the slider has to be drawn once before a click
    // can be placed.
    slider.createComponentSnapshot (slider.getLocalBounds());

    click (slider, (float) slider.getWidth() / 4.0f, 5);
    wheel (slider, 0.1f);
    // The clock jumps ten seconds ahead, so the timer call below ends the wheel gesture at once
    // without a real wait.
    slider.millisecondCounter = []
    { return juce::Time::getMillisecondCounter() + 10000; };
    slider.timerCallback();

    EXPECT_TRUE (effect.gesturesBalanced()) << effect.gestures.joinIntoString (", ");
    EXPECT_EQ (effect.gestures, juce::StringArray ({ "begin 0", "end 0", "begin 0", "end 0" }));
    EXPECT_EQ (host.begins[0], 2);
    EXPECT_EQ (host.ends[0], 2);
    EXPECT_TRUE (effect.canUndo());
    // The click gives about 0.25 and the wheel adds 0.05. The limit of 0.28 lies between, so it
    // fails if the wheel step was lost.
    const float moved = effect.getIndexedParameter (0);
    EXPECT_GT (moved, 0.28f);
    // Undo takes back the wheel gesture alone and leaves the click's value, so each gesture is its
    // own undo step.
    ASSERT_TRUE (effect.undo());
    EXPECT_NEAR (effect.getIndexedParameter (0), 0.25f, 0.01f);
}

//==============================================================================
namespace
{
// Nothing is painted first here, unlike for the slider: the pad's travel has to follow from its
// bounds alone.
struct PadFixture
{
    PadFixture()
    {
        pad.setBounds (0, 0, 216, 116);
        pad.setVisible (true);
        pad.millisecondCounter = [this]
        { return now; };
        pad.addListener (&recorder);
    }

    MyJuceSlider2D pad { "pad" };
    Recorder recorder;
    juce::uint32 now = 1000;
};
} // namespace

TEST (Pad, AClickPlacesTheBallAtThePointer)
{
    PadFixture f;
    EXPECT_EQ (f.pad.xValue, 0.0);
    EXPECT_EQ (f.pad.yValue, 0.0);
    // The middle of the pad is 0.5 on both axes whatever the ball's size. Each axis that changes
    // tells its own value, hence two between start and end.
    click (f.pad, 108, 58);
    EXPECT_DOUBLE_EQ (f.pad.xValue, 0.5);
    EXPECT_DOUBLE_EQ (f.pad.yValue, 0.5);
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value", "value", "end" }));
    EXPECT_FALSE (f.pad.isUsingOpenGL());
}

TEST (Pad, AltClickRestoresBothDefaultsInsideItsGesture)
{
    PadFixture f;
    const auto alt = leftButton (juce::ModifierKeys::altModifier);
    // Both defaults are told in one message, at once, and the gesture is over before the button is
    // released. The release and the pump afterwards must add nothing.
    press (f.pad, 10, 10, alt);
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value", "end" })) << "the value is told before the end";
    EXPECT_DOUBLE_EQ (f.pad.xValue, 0.5);
    EXPECT_DOUBLE_EQ (f.pad.yValue, 0.5);
    release (f.pad, 10, 10, alt);
    pump();
    EXPECT_EQ (f.recorder.events.size(), 3);
}

TEST (Pad, ShiftLocksTheFirstDominantAxis)
{
    PadFixture f;
    const auto shift = leftButton (juce::ModifierKeys::shiftModifier);
    press (f.pad, 58, 58, shift);
    drag (f.pad, 61, 60, shift); // 3 right, 2 down: still free
    EXPECT_EQ (f.pad.getAxisLock(), 0);
    drag (f.pad, 71, 61, shift); // 10 right, 1 down from the press: X only
    EXPECT_EQ (f.pad.getAxisLock(), 1);
    // The locked height is kept here to compare with: the next drag moves 39 pixels down and must
    // leave it unchanged.
    const double y = f.pad.yValue;
    drag (f.pad, 90, 100, shift);
    EXPECT_EQ (f.pad.yValue, y);
    // Letting go of Shift during the drag frees both axes at once, and Y then catches up with the
    // pointer.
    drag (f.pad, 90, 100); // without Shift: free again
    EXPECT_EQ (f.pad.getAxisLock(), 0);
    EXPECT_NE (f.pad.yValue, y);
    release (f.pad, 90, 100);
}

TEST (Pad, WheelMovesBothAxesAndReversalAppliesToYOnly)
{
    PadFixture f;
    // Setting the axes directly tells the listeners nothing, so the events below belong to the
    // wheel alone.
    f.pad.setXValue (0.5f);
    f.pad.setYValue (0.5f);
    // Both axes move by half the delta, 0.05: X goes up to 0.55 and the reversed Y down to 0.45.
    wheel (f.pad, 0.1f, 0.1f, true);
    EXPECT_NEAR (f.pad.xValue, 0.55, 1.0e-6);
    EXPECT_NEAR (f.pad.yValue, 0.45, 1.0e-6);
    f.now += 501;
    f.pad.timerCallback();
    EXPECT_EQ (f.recorder.events, juce::StringArray ({ "start", "value", "value", "end" }));
}

TEST (Pad, CommandDragGlides)
{
    PadFixture f;
    const auto cmd = leftButton (juce::ModifierKeys::commandModifier);
    // The target is near the top right corner, so both axes have to climb. The press itself moves
    // neither.
    press (f.pad, 200, 10, cmd);
    EXPECT_EQ (f.pad.xValue, 0.0);
    for (int tick = 0; tick < 20; ++tick)
    {
        f.now += 50;
        f.pad.timerCallback();
    }
    EXPECT_GT (f.pad.xValue, 0.1);
    EXPECT_GT (f.pad.yValue, 0.1);
    release (f.pad, 200, 10);
    EXPECT_EQ (f.recorder.events[f.recorder.events.size() - 1], "end");
}

TEST (Pad, TheBallIsDrawnAtTheValue)
{
    PadFixture f;
    // Y grows upwards, so 1 on both axes is the top right corner, and the lower left stays
    // background.
    f.pad.setXValue (1.0f);
    f.pad.setYValue (1.0f);
    const auto image = f.pad.createComponentSnapshot (f.pad.getLocalBounds());
    EXPECT_TRUE (near (pixel (image, 20, 100), juce::Colours::black)) << "the background is black";
    EXPECT_GT (pixel (image, 208, 8).getBrightness(), 0.5f) << "the ball in the top-right corner";
}

TEST (Pad, ABallOfItsOwnSizeSetsTheTravelEvenAfterTheLayout)
{
    // A fine 64-pixel picture drawn as a 24-pixel ball, given after the pad was placed.
    PadFixture f;
    juce::Image ball (juce::Image::ARGB, 64, 64, true);
    ball.clear (ball.getBounds(), juce::Colours::red);
    // The travel is the pad's width less the ball's, 216 - 24 = 192, so x 204 gives (204 - 12) /
    // 192 = 1. The new size must apply at once, without another setBounds.
    f.pad.SetImage (ball, 24);
    click (f.pad, 216 - 12, 12);
    EXPECT_DOUBLE_EQ (f.pad.xValue, 1.0) << "the ball's centre reaches the right end 12 pixels in";
    EXPECT_DOUBLE_EQ (f.pad.yValue, 1.0);
    const auto image = f.pad.createComponentSnapshot (f.pad.getLocalBounds());
    // At the right end the ball covers x 192 to 216, so 214 is inside it and 190 outside. A ball
    // of 64 pixels would have covered both.
    EXPECT_TRUE (near (pixel (image, 216 - 2, 22), juce::Colours::red));
    EXPECT_TRUE (near (pixel (image, 216 - 26, 22), juce::Colours::black)) << "24 pixels wide, not 64";

    // A picture's own width is its size otherwise; a bad size or picture changes nothing.
    f.pad.SetImage (ball);
    // At 64 pixels the centre stops 32 from the edge, and x 184 gives (184 - 32) / 152 = 1.
    click (f.pad, 216 - 32, 32);
    EXPECT_DOUBLE_EQ (f.pad.xValue, 1.0);
    f.pad.SetImage (ball, 0);
    f.pad.SetImage (juce::Image(), 10);
    click (f.pad, 108, 58);
    EXPECT_NEAR (f.pad.xValue, 0.5, 0.01);
}

TEST (Pad, ADerivedPadDrawsBetweenTheBackgroundAndTheBall)
{
    // The stripe covers y 50 to 66 across the whole width and passes behind the centred ball, so
    // one row shows both the hook's drawing and the ball over it.
    struct Striped : MyJuceSlider2D
    {
        Striped() : MyJuceSlider2D ("striped") {}
        void paintUnderBall (juce::Graphics& g) override
        {
            g.setColour (juce::Colours::green);
            g.fillRect (0, 50, getWidth(), 16);
        }
    };
    Striped pad;
    pad.setBounds (0, 0, 216, 116);
    pad.setXValue (0.5f);
    pad.setYValue (0.5f);
    const auto image = pad.createComponentSnapshot (pad.getLocalBounds());
    EXPECT_TRUE (near (pixel (image, 20, 58), juce::Colours::green));
    EXPECT_FALSE (near (pixel (image, 108, 58), juce::Colours::green)) << "the ball lies over it";
    // Above the stripe the black background must remain, so the hook adds to it instead of
    // replacing it.
    EXPECT_TRUE (near (pixel (image, 20, 20), juce::Colours::black));
}
