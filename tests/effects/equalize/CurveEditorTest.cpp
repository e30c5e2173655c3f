// The equalisers' 31-band curve editor on its own: its geometry, the codes it reports for each
// way of editing (bands set across columns, Alt reset, rotation, spin, selection and group
// move, the elastic pull), the band levels as bars, the highlights and the blinking selection.
#include "UiTestSupport.h"

#include "effects/equalize/EqualControl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace uitest;

namespace
{
/** The codes a curve editor reported, in order. */
struct Codes : juce::ChangeListener
{
    explicit Codes (EqualControl& c) : control (c) { control.addChangeListener (this); }
    ~Codes() override { control.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { codes.push_back (control.changeCode); }

    EqualControl& control;
    std::vector<int> codes;
};

/** A curve editor on a clock of the test's, with pictures for its knobs. */
struct Curve
{
    explicit Curve (int w = 310, int h = 200)
    {
        control.millisecondCounter = [this]
        { return now; };
        parent.setSize (w + 40, h + 40);
        parent.addAndMakeVisible (control);
        for (int i = 0; i < 6; ++i)
        {
            knobs[(size_t) i] = juce::Image (juce::Image::ARGB, 8, 10, true);
            knobs[(size_t) i].clear (knobs[(size_t) i].getBounds(), juce::Colour ((juce::uint32) (0xffd03020u + 0x000010u * (juce::uint32) i)));
        }
        control.SetImage (knobs[0]);
        control.SetImages (knobs[1], knobs[2], knobs[3], knobs[4], knobs[5]);
        control.setBounds (20, 20, w, h);
    }

    float x (int band) const { return (float) control.getColumn (band).getCentreX(); }
    /** The pixel row of a value (the knob's centre). */
    float y (float value) const { return (float) (control.getKnobSize() / 2) + (float) control.getTravel() * (1.0f - value); }

    juce::Component parent;
    EqualControl control;
    std::array<juce::Image, 6> knobs;
    juce::uint32 now = 50000;
};

juce::ModifierKeys right (int extra = 0)
{
    return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier | extra);
}

void setAll (EqualControl& c, float v)
{
    for (int k = 0; k < EqualControl::numBands; ++k)
        c.setValue (k, v);
}
} // namespace

//==============================================================================
TEST (EqualCurveEditor, ColumnsKnobAndTravelFollowTheSize)
{
    Curve c (310, 200);
    auto& e = c.control;
    EXPECT_EQ (e.getColumn (0), juce::Rectangle<int> (0, 0, 10, 200));
    EXPECT_EQ (e.getColumn (30), juce::Rectangle<int> (300, 0, 10, 200));
    EXPECT_EQ (e.getKnobSize(), 6);
    EXPECT_EQ (e.getTravel(), 192);
    // A press at x = 10 hits band 0, at 11 band 1; right of the last column band 30.
    EXPECT_EQ (e.bandAt (10), 0);
    EXPECT_EQ (e.bandAt (11), 1);
    EXPECT_EQ (e.bandAt (500), 30);
    EXPECT_EQ (e.bandAt (-20), 0);
    EXPECT_EQ (e.ChooseControl (11, 15), 16);
    EXPECT_FLOAT_EQ (e.valueAt (3), 1.0f);
    EXPECT_FLOAT_EQ (e.valueAt (195), 0.0f);
    EXPECT_FLOAT_EQ (e.valueAt (99), 0.5f);
    EXPECT_FLOAT_EQ (e.valueAt (-50), 1.0f);
    EXPECT_FLOAT_EQ (e.valueAt (400), 0.0f);

    // The knob is fixed at the first layout; the travel follows the height, never below 1.
    e.setBounds (20, 20, 620, 9);
    EXPECT_EQ (e.getKnobSize(), 6);
    EXPECT_EQ (e.getTravel(), 1);
    EXPECT_EQ (e.getColumn (1), juce::Rectangle<int> (20, 0, 20, 9));
    EXPECT_TRUE (e.isHoldingRepaint());
    e.timerCallback();
    EXPECT_FALSE (e.isHoldingRepaint());
}

TEST (EqualCurveEditor, APressSetsABandAndADragCarriesOnAcrossColumns)
{
    Curve c;
    Codes codes (c.control);
    press (c.control, c.x (3), c.y (0.25f));
    drag (c.control, c.x (4), c.y (0.5f));
    drag (c.control, c.x (6), c.y (1.0f));
    release (c.control, c.x (6), c.y (1.0f));
    EXPECT_EQ (codes.codes, (std::vector<int> { -3, 3, 4, 6, -4 })) << "every report at once, in order";
    EXPECT_NEAR (c.control.getValue (3), 0.25f, 0.01f);
    EXPECT_NEAR (c.control.getValue (4), 0.5f, 0.01f);
    EXPECT_FLOAT_EQ (c.control.getValue (6), 1.0f);
    EXPECT_FLOAT_EQ (c.control.getValue (5), 0.0f) << "a skipped column stays";

    // The wheel changes nothing.
    codes.codes.clear();
    wheel (c.control, 0.5f);
    EXPECT_TRUE (codes.codes.empty());
    EXPECT_FLOAT_EQ (c.control.getValue (3), c.control.getValue (3));
}

TEST (EqualCurveEditor, AltClickResetsEveryBandAndTheRestOfThePressSendsNothing)
{
    Curve c;
    Codes codes (c.control);
    setAll (c.control, 0.9f);
    c.control.resetValue = 0.71f;
    press (c.control, c.x (10), c.y (0.2f), leftButton (juce::ModifierKeys::altModifier));
    drag (c.control, c.x (12), c.y (0.4f), leftButton (juce::ModifierKeys::altModifier));
    release (c.control, c.x (12), c.y (0.4f));
    EXPECT_EQ (codes.codes, std::vector<int> { -2 });
    for (float v : c.control.getValues())
        EXPECT_FLOAT_EQ (v, 0.71f);

    // Control and Alt: a reset here, nothing at all where that press belongs to the host.
    codes.codes.clear();
    setAll (c.control, 0.2f);
    const auto ctrlAlt = leftButton (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
    click (c.control, c.x (1), c.y (0.5f), ctrlAlt);
    EXPECT_EQ (codes.codes, std::vector<int> { -2 });
    codes.codes.clear();
    setAll (c.control, 0.2f);
    c.control.leaveCtrlAltToHost = true;
    press (c.control, c.x (1), c.y (0.5f), ctrlAlt);
    drag (c.control, c.x (4), c.y (0.9f), ctrlAlt);
    release (c.control, c.x (4), c.y (0.9f));
    EXPECT_TRUE (codes.codes.empty());
    EXPECT_FLOAT_EQ (c.control.getValue (1), 0.2f);
}

TEST (EqualCurveEditor, TheSecondaryButtonRotatesTheCurveOneBandPerFivePixels)
{
    Curve c;
    Codes codes (c.control);
    for (int k = 0; k < 31; ++k)
        c.control.setValue (k, (float) k / 30.0f);
    const auto before = c.control.getValues();

    // 12 pixels left in one event: one rotation, band 0's value to band 30.
    press (c.control, 150.0f, 50.0f, right());
    drag (c.control, 138.0f, 50.0f, right());
    EXPECT_EQ (c.control.getDragMode(), EqualControl::rotate);
    EXPECT_FLOAT_EQ (c.control.getValue (30), before[0]);
    EXPECT_FLOAT_EQ (c.control.getValue (0), before[1]);
    // Four pixels more: nothing; one more (5 from the new anchor): another.
    drag (c.control, 134.0f, 50.0f, right());
    EXPECT_FLOAT_EQ (c.control.getValue (0), before[1]);
    drag (c.control, 133.0f, 50.0f, right());
    EXPECT_FLOAT_EQ (c.control.getValue (0), before[2]);
    // Back to the right: the other way.
    drag (c.control, 140.0f, 50.0f, right());
    EXPECT_FLOAT_EQ (c.control.getValue (0), before[1]);
    release (c.control, 140.0f, 50.0f);
    // Each rotation is reported at once, inside the press (the owner's gesture).
    EXPECT_EQ (codes.codes, (std::vector<int> { -3, -1, -1, -1, -4 }));
}

TEST (EqualCurveEditor, ASpinRotatesAtASpeedThatFollowsThePointer)
{
    Curve c;
    Codes codes (c.control);
    for (int k = 0; k < 31; ++k)
        c.control.setValue (k, (float) k / 30.0f);
    const auto spinMods = right (juce::ModifierKeys::commandModifier);
    press (c.control, 100.0f, 50.0f, spinMods);
    EXPECT_EQ (c.control.getDragMode(), EqualControl::spin);
    // 80 pixels right of the press: about 10 bands a second, whether the pointer moves or rests.
    drag (c.control, 180.0f, 50.0f, spinMods);
    for (int step = 0; step < 20; ++step)
    {
        c.now += 50;
        c.control.timerCallback();
    }
    // setValue waits for the spin to end.
    c.control.setValue (0, 0.77f);
    EXPECT_NE (c.control.getValue (0), 0.77f);
    release (c.control, 180.0f, 50.0f);
    EXPECT_EQ (c.control.getDragMode(), EqualControl::setBands);
    const int rotations = (int) std::count (codes.codes.begin(), codes.codes.end(), -1);
    EXPECT_GE (rotations, 9);
    EXPECT_LE (rotations, 11);
    // Rotated up by that many bands.
    EXPECT_NEAR (c.control.getValue (rotations), 0.0f, 1e-6f);
    EXPECT_EQ (codes.codes.front(), -3);
    EXPECT_EQ (codes.codes.back(), -4);
}

TEST (EqualCurveEditor, ShiftSelectsBandsThatThenMoveAsAGroup)
{
    Curve c;
    Codes codes (c.control);
    setAll (c.control, 0.5f);
    c.control.setValue (8, 0.9f);
    const auto shift = leftButton (juce::ModifierKeys::shiftModifier);

    click (c.control, c.x (5), c.y (0.1f), shift);
    EXPECT_TRUE (c.control.isSelected (5));
    EXPECT_FLOAT_EQ (c.control.getValue (5), 0.5f) << "selecting changes no value";
    EXPECT_EQ (codes.codes, (std::vector<int> { -3, -4 }));
    click (c.control, c.x (8), c.y (0.1f), shift);
    click (c.control, c.x (6), c.y (0.1f), shift);
    click (c.control, c.x (6), c.y (0.1f), shift);
    EXPECT_FALSE (c.control.isSelected (6)) << "a second Shift-click unselects";
    EXPECT_TRUE (c.control.isSelected (8));

    // A press on a selected band moves the group by the pointer's change; band 8 stops at the
    // top while band 5 keeps moving.
    codes.codes.clear();
    press (c.control, c.x (5), c.y (0.5f));
    drag (c.control, c.x (5), c.y (0.7f));
    EXPECT_NEAR (c.control.getValue (5), 0.7f, 0.01f);
    EXPECT_FLOAT_EQ (c.control.getValue (8), 1.0f);
    EXPECT_FLOAT_EQ (c.control.getValue (7), 0.5f) << "unselected bands stay";
    release (c.control, c.x (5), c.y (0.7f));
    EXPECT_EQ (codes.codes, (std::vector<int> { -3, -1, -4 }));

    // The next move starts from where the last one ended: the pressed band follows the
    // pointer, the others keep their distance to it.
    press (c.control, c.x (8), c.y (0.5f));
    drag (c.control, c.x (8), c.y (0.4f));
    release (c.control, c.x (8), c.y (0.4f));
    EXPECT_NEAR (c.control.getValue (8), 0.4f, 0.01f);
    EXPECT_NEAR (c.control.getValue (5), 0.1f, 0.01f);

    // A plain press on an unselected band clears the selection and sets that band.
    codes.codes.clear();
    click (c.control, c.x (20), c.y (0.25f));
    EXPECT_FALSE (c.control.hasSelection());
    EXPECT_FALSE (c.control.isSelected (5));
    EXPECT_NEAR (c.control.getValue (20), 0.25f, 0.01f);
    EXPECT_EQ (codes.codes, (std::vector<int> { -3, 20, -4 }));
}

TEST (EqualCurveEditor, TheElasticPullSpreadsToTheNeighboursWithThePointersDistance)
{
    struct Case
    {
        int dx; // pointer's distance from the band's column, in knob sizes
        float neighbourWeight;
    };
    // Within two knob sizes only the band moves; twenty away the neighbours follow by
    // (1 - sqrt(0.1))^k.
    const Case cases[] = { { 0, 0.0f }, { 2, 0.0f }, { 20, 1.0f - std::sqrt (0.1f) } };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.dx);
        Curve c (620, 200);
        Codes codes (c.control);
        setAll (c.control, 0.5f);
        const int band = 15, knob = c.control.getKnobSize();
        const auto command = leftButton (juce::ModifierKeys::commandModifier);
        const float px = c.x (band) + (float) (k.dx * knob);
        press (c.control, c.x (band), c.y (0.5f), command);
        EXPECT_EQ (c.control.getDragMode(), EqualControl::elastic);
        drag (c.control, px, c.y (0.9f), command);
        // The knob glides towards the pointer while it rests, a step every 50 ms.
        for (int step = 0; step < 100; ++step)
        {
            c.now += 50;
            c.control.timerCallback();
        }
        c.control.setValue (band, 0.0f);
        const float v = c.control.getValue (band);
        EXPECT_NEAR (v, 0.9f, 0.02f) << "the band reached the pointer";
        for (int n = 1; n <= 3; ++n)
        {
            const float w = std::pow (k.neighbourWeight, (float) n);
            EXPECT_NEAR (c.control.getValue (band - n), w * v + (1.0f - w) * 0.5f, 0.01f) << n;
            EXPECT_NEAR (c.control.getValue (band + n), w * v + (1.0f - w) * 0.5f, 0.01f) << n;
        }
        release (c.control, px, c.y (0.9f));
        EXPECT_EQ (c.control.getDragMode(), EqualControl::setBands);
        EXPECT_EQ (codes.codes.front(), -3);
        EXPECT_EQ (codes.codes.back(), -4);
        EXPECT_GT (codes.codes.size(), 50u) << "a -1 at every step";
        c.control.setValue (band, 0.3f);
        EXPECT_FLOAT_EQ (c.control.getValue (band), 0.3f) << "setValue works again after the release";
    }
}

TEST (EqualCurveEditor, TheLevelsOfAReleasedDragStillRepaintAfterALayout)
{
    // A layout holds repaints for 200 ms; an elastic drag begun meanwhile takes the timer that
    // ends the hold. Its release must not leave the bars frozen.
    Curve c;
    EXPECT_TRUE (c.control.isHoldingRepaint());
    const auto command = leftButton (juce::ModifierKeys::commandModifier);
    press (c.control, c.x (3), c.y (0.5f), command);
    drag (c.control, c.x (3), c.y (0.8f), command);
    release (c.control, c.x (3), c.y (0.8f));
    EXPECT_FALSE (c.control.isHoldingRepaint());
}

TEST (EqualCurveEditor, SetValueHoldsValuesToTheirRangeAndIgnoresBadBands)
{
    Curve c;
    c.control.setValue (2, 1.5f);
    c.control.setValue (3, -0.5f);
    c.control.setValue (4, 0.25f);
    c.control.setValue (4, std::nanf (""));
    c.control.setValue (-1, 0.7f);
    c.control.setValue (31, 0.7f);
    EXPECT_FLOAT_EQ (c.control.getValue (2), 1.0f);
    EXPECT_FLOAT_EQ (c.control.getValue (3), 0.0f);
    EXPECT_FLOAT_EQ (c.control.getValue (4), 0.25f);
    EXPECT_FLOAT_EQ (c.control.getValue (0), 0.0f);
    EXPECT_FLOAT_EQ (c.control.getValue (30), 0.0f);
}

TEST (EqualCurveEditor, LevelsBecomeBarsHeldToTheirRange)
{
    Curve c (310, 200);
    const int h = 200, lo = 40, hi = h - c.control.getKnobSize() / 4;
    std::array<float, 31> levels {};
    levels.fill (0.0f);
    levels[1] = 1.13f;
    levels[2] = 5.0f;
    levels[3] = -3.0f;
    levels[4] = std::numeric_limits<float>::infinity();
    levels[5] = -std::numeric_limits<float>::infinity();
    levels[6] = std::nanf ("");
    levels[7] = 0.5f;
    levels[8] = 3.0e38f;
    c.control.SetSignal (levels.data());
    EXPECT_EQ (c.control.getBar (0), (float) (int) (0.21f * h)) << "loud: from 0.21 h down";
    EXPECT_GE (c.control.getBar (1), (float) hi - 1.0f) << "about 1.13: (almost) no bar";
    EXPECT_EQ (c.control.getBar (2), (float) hi);
    EXPECT_EQ (c.control.getBar (3), (float) lo);
    EXPECT_EQ (c.control.getBar (4), (float) hi);
    EXPECT_EQ (c.control.getBar (5), (float) lo);
    EXPECT_EQ (c.control.getBar (6), (float) hi) << "not a number: silence";
    EXPECT_EQ (c.control.getBar (7), (float) (int) (0.8f * h * 0.7f));
    EXPECT_EQ (c.control.getBar (8), (float) hi);
    c.control.SetSignal (nullptr);
    EXPECT_EQ (c.control.getBar (0), (float) (int) (0.21f * h));
}

/** Counts the repaints a component asks for, in place of a window. */
struct RepaintLog : juce::CachedComponentImage
{
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++asked > 0; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++asked > 0; }
    void releaseResources() override {}
    int asked = 0;
};

TEST (EqualCurveEditor, LevelsTakenWhileALayoutHoldsRepaintsShowWhenTheHoldEnds)
{
    Curve c;
    auto* log = new RepaintLog();
    c.control.setCachedComponentImage (log); // the control owns it
    c.control.setBounds (20, 20, 300, 180);
    log->asked = 0;
    // A steady tone: its levels arrive once during the hold and then stay the same.
    std::array<float, 31> levels {};
    levels.fill (-0.3f);
    levels[17] = 0.0f;
    c.control.SetSignal (levels.data());
    EXPECT_EQ (log->asked, 0) << "a layout holds the repaints for a while";
    c.control.timerCallback();
    EXPECT_GT (log->asked, 0) << "the bars taken during the hold are shown when it ends";
}

TEST (EqualCurveEditor, HighlightsAndTheSelectionShowOnTheKnobs)
{
    Curve c;
    auto& e = c.control;
    const auto& k = c.knobs;
    e.SetControlHighliteInfo (1, true, 0);
    e.SetControlHighliteInfo (2, true, 1);
    e.SetControlHighliteInfo (3, true, 2);
    e.SetControlHighliteInfo (4, true, 3);
    e.SetControlHighliteInfo (5, true, 7);
    e.SetControlHighliteInfo (40, true, 0);
    e.SetControlHighliteInfo (-1, true, 0);
    EXPECT_TRUE (e.getKnobImage (1) == k[1]);
    EXPECT_TRUE (e.getKnobImage (2) == k[2]);
    EXPECT_TRUE (e.getKnobImage (3) == k[3]);
    EXPECT_TRUE (e.getKnobImage (4) == k[5]) << "yellow is the fifth picture";
    EXPECT_TRUE (e.getKnobImage (5) == k[0]) << "another colour changes nothing";
    EXPECT_EQ (e.getHighlightType (2), 1);
    e.SetControlHighliteInfo (2, false, 1);
    EXPECT_TRUE (e.getKnobImage (2) == k[0]);
    EXPECT_EQ (e.getHighlightType (2), -1);

    // A selected band blinks with the fifth picture every 250 ms of levels; leaving the
    // selection gives its own picture back.
    click (e, c.x (3), 10.0f, leftButton (juce::ModifierKeys::shiftModifier));
    const std::array<float, 31> levels {};
    std::vector<bool> blink;
    for (int i = 0; i < 4; ++i)
    {
        c.now += 260;
        e.SetSignal (levels.data());
        blink.push_back (e.getKnobImage (3) == k[5]);
    }
    EXPECT_EQ (blink, (std::vector<bool> { false, true, false, true }));
    click (e, c.x (20), 10.0f);
    EXPECT_TRUE (e.getKnobImage (3) == k[3]) << "green again: its highlight";
}

TEST (EqualCurveEditor, PaintsItsKnobsAtEveryDensity)
{
    Curve c (405, 151);
    c.control.setValue (0, 1.0f);
    // Faint level lines are drawn before the knobs: the knobs stay opaque all the same, with
    // levels and without.
    c.control.setGuides ({ { 0.5f, false } });
    const std::array<float, 31> loud {};
    const float scales[] = { 1.0f, 2.0f, 1.5f, 1.0f };
    for (int i = 0; i < 4; ++i)
    {
        const float scale = scales[i];
        const bool levels = i >= 2;
        if (i == 2)
            c.control.SetSignal (loud.data());
        const auto image = c.control.createComponentSnapshot (c.control.getLocalBounds(), true, scale);
        EXPECT_EQ (image.getWidth(), juce::roundToInt (405.0f * scale));
        // Band 0's knob at the top, drawn in its picture's colour.
        const auto column = c.control.getColumn (0);
        const auto p = image.getPixelAt (juce::roundToInt ((float) column.getCentreX() * scale), juce::roundToInt (3.0f * scale));
        EXPECT_TRUE (near (p, juce::Colour (0xffd03020), 8)) << p.toDisplayString (false) << " at " << scale;
        // No bar before any levels; a loud one reaches up to 0.21 of the height after them.
        const auto bar = image.getPixelAt (juce::roundToInt (((float) column.getCentreX() + 0.5f) * scale), juce::roundToInt (100.0f * scale));
        EXPECT_EQ (bar.getSaturation() > 0.5f, levels) << bar.toDisplayString (false) << " at " << scale;
    }
}
