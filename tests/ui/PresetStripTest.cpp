// The preset strip and the super-preset selector: layout, clicks and their actions, the
// clipboard menu, the interpolation bar and the eight slots.

#include "UiTestSupport.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
// A strip of 200 x 180 with no processor attached; a test that needs one sets strip.effect itself.
struct StripFixture
{
    StripFixture()
    {
        strip.setBounds (0, 0, 200, 180);
        strip.setVisible (true);
        // JUCE delivers change messages later from the message loop and merges those still
        // waiting, so tests call pump() before they count events.
        strip.addChangeListener (&recorder);
    }

    juce::Point<float> centreOf (int cell) const { return strip.getCellBounds (cell).getCentre(); }

    MyJucePresets strip { "preset" };
    Recorder recorder;
};
} // namespace

// The cells form two columns of eight, numbered downwards, so cell 8 heads the right column. Rows
// are 20 pixels high with the cell one pixel inside, which puts cell 7 at 7 * 20 + 1 = 141. The
// columns leave a gap from 97 to 103, and the bar stands in its middle at 100, from 2 down to 159.
TEST (PresetStrip, LaysOutSixteenCellsACaptionAndTheBar)
{
    StripFixture f;
    EXPECT_EQ (f.strip.getCellBounds (0), juce::Rectangle<float> (1, 1, 96, 18));
    EXPECT_EQ (f.strip.getCellBounds (8), juce::Rectangle<float> (103, 1, 96, 18));
    EXPECT_EQ (f.strip.getCellBounds (7).getY(), 141.0f);
    EXPECT_EQ (f.strip.getCaptionBounds(), juce::Rectangle<float> (0, 161, 200, 20));
    EXPECT_EQ (f.strip.getBarX(), 100.0f);
    EXPECT_EQ (f.strip.getBarBottom(), 159.0f);
    EXPECT_EQ (f.strip.getBarBottom() - f.strip.getBarLength(), 2.0f);
    EXPECT_EQ (f.strip.getTooltip(), "16 presets for storage and interpolation");
}

TEST (PresetStrip, AClickRecordsTheCellAndTheActionOfItsModifiers)
{
    StripFixture f;
    using qor::PresetAction;
    using qor::SlotState;
    // With several modifiers held, Command wins over Alt and Alt over Shift, as the last two rows
    // show. Captions count from 1, so cell 4 reads 5.
    const struct
    {
        int flags;
        PresetAction action;
        const char* caption;
        SlotState state;
    } cases[] = {
        { 0, PresetAction::recall, "Load 5", SlotState::repeatEnded },
        { juce::ModifierKeys::commandModifier, PresetAction::store, "Save 5", SlotState::storedByUser },
        { juce::ModifierKeys::altModifier, PresetAction::reset, "Reset 5", SlotState::repeatEnded },
        { juce::ModifierKeys::shiftModifier, PresetAction::repeat, "Load 5", SlotState::repeating },
        { juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier, PresetAction::store, "Save 5", SlotState::storedByUser },
        { juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier, PresetAction::reset, "Reset 5", SlotState::repeatEnded },
    };
    // The cases share one strip, so states carry over: the reset row starts from the cell that the
    // store row before it marked as stored, and has to clear that mark.
    for (const auto& c : cases)
    {
        // Without this the count of one message per click would include the earlier cases.
        f.recorder.events.clear();
        const auto p = f.centreOf (4);
        click (f.strip, p.x, p.y, leftButton (c.flags));
        pump();
        EXPECT_EQ (f.strip.lastIndex, 4);
        EXPECT_EQ (f.strip.lastAction, c.action);
        EXPECT_EQ (f.strip.getCaption(), c.caption);
        EXPECT_EQ (qor::slotStateOf (f.strip.getState (4)), c.state);
        EXPECT_EQ (f.recorder.events.size(), 1);
    }
}

TEST (PresetStrip, DraggingMovesThePressAndLeavingCancelsIt)
{
    StripFixture f;
    const auto p3 = f.centreOf (2), p7 = f.centreOf (6);
    press (f.strip, p3.x, p3.y, leftButton (juce::ModifierKeys::commandModifier));
    EXPECT_TRUE (f.strip.isCellLit (2));
    drag (f.strip, p7.x, p7.y, leftButton (juce::ModifierKeys::commandModifier));
    EXPECT_FALSE (f.strip.isCellLit (2));
    EXPECT_TRUE (f.strip.isCellLit (6));
    // The release carries no modifier, yet the action is still a store: it was settled while the
    // button was down, so letting go of Command early does not turn a save into a load.
    release (f.strip, p7.x, p7.y);
    pump();
    EXPECT_EQ (f.strip.lastIndex, 6);
    EXPECT_EQ (f.strip.lastAction, qor::PresetAction::store);

    f.recorder.events.clear();
    press (f.strip, p3.x, p3.y);
    // The pointer ends far outside the 200 x 180 strip, so the release there must send no message.
    drag (f.strip, 500, 500);
    release (f.strip, 500, 500);
    pump();
    EXPECT_TRUE (f.recorder.events.isEmpty());

    // The caption stops an interpolation at the press, keeping the last cell.
    click (f.strip, 100, 170);
    pump();
    EXPECT_EQ (f.strip.lastAction, qor::PresetAction::stop);
    EXPECT_EQ (f.strip.lastIndex, 6);
}

TEST (PresetStrip, TheCaptionFollowsThePresetSelector)
{
    StripFixture f;
    f.strip.setText (1.0f, true);
    EXPECT_EQ (f.strip.getCaption(), "Load 16");
    // Half of the 15 steps is 7.5, and the caption expected is that of index 7, shown as 8: a
    // value between two presets goes to the lower one.
    f.strip.setText (0.5f, true);
    EXPECT_EQ (f.strip.getCaption(), "Load 8");
    // Neither call may change the caption: 1.2 is out of range, and the second passes false.
    f.strip.setText (1.2f, true);
    f.strip.setText (0.0f, false);
    EXPECT_EQ (f.strip.getCaption(), "Load 8");
}

TEST (PresetStrip, TheBarShowsTheInterpolationAndCellsTheirStates)
{
    StripFixture f;
    // Cell 0 is saved, cell 1 ordinary, and cell 4 has the unknown state 7. Rows are 20 pixels
    // high, so these cells are probed at y 5, 25 and 85.
    const int states[16] = { 1, 0, 2, 3, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    f.strip.setStates (states);
    // The bar runs from 159 up to 2, so at one half the red ends near 80: y 149 is red and y 20 is
    // still grey.
    f.strip.SetValue (0.5f);
    auto image = snapshot (f.strip, "preset-strip-interpolating");
    const int bx = 100, bottom = 159;
    EXPECT_TRUE (near (pixel (image, bx, bottom - 10), juce::Colour (0xffff0000), 40)) << "red from the bottom";
    EXPECT_TRUE (near (pixel (image, bx, 20), juce::Colour (0xff808080), 40)) << "grey above";
    EXPECT_TRUE (near (pixel (image, 10, 5), juce::Colour (0xff555555))) << "a saved cell";
    EXPECT_TRUE (near (pixel (image, 10, 25), juce::Colour (0xff808080))) << "an ordinary cell";
    EXPECT_EQ (pixel (image, 10, 85).getAlpha(), 0) << "an unknown state is not drawn";

    // At both ends no interpolation is under way, so even a value of 1 shows no red.
    for (float done : { 0.0f, 1.0f })
    {
        f.strip.SetValue (done);
        image = f.strip.createComponentSnapshot (f.strip.getLocalBounds());
        EXPECT_TRUE (near (pixel (image, bx, bottom - 10), juce::Colour (0xff808080), 40)) << "all grey at " << done;
    }

    f.strip.SetControlHighliteInfo (true, 3);
    image = f.strip.createComponentSnapshot (f.strip.getLocalBounds());
    // Column 0 lies left of the cells, which start at x 1, so this probes the highlight's edge and
    // not a cell.
    EXPECT_TRUE (near (pixel (image, 0, 90), juce::Colour (0xffffff00)));
}

TEST (PresetStrip, CopiesAndPastesPresetTextsThroughTheClipboard)
{
    MenuAnswers answers;
    FakeClipboard clipboard;
    UiEffect effect;
    // A value unlike the others marks preset index 2, so its arrival at index 5 proves the paste.
    effect.programs[0].presets[2].values[0] = 0.3f;
    StripFixture f;
    f.strip.effect = &effect;

    const auto p3 = f.centreOf (2);
    answers.results = { 1 };
    click (f.strip, p3.x, p3.y, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    pump();
    EXPECT_EQ (answers.lastItems(), juce::StringArray ({ "Copy preset 3" })) << "nothing to paste yet";
    EXPECT_TRUE (effect.isPresetStringValid (clipboard.text));

    // The text pasted is the text the menu offered, even if the clipboard changes meanwhile.
    const auto copied = clipboard.text;
    // The hook swaps the clipboard's text right after it is read, so a second read at paste time
    // would find no valid preset.
    clipboard.afterRead = [&]
    { clipboard.text = "not a preset"; };
    const auto p6 = f.centreOf (5);
    // The paste entry is third in the list but answers to id 2, since ids and positions differ.
    answers.results = { 2 };
    click (f.strip, p6.x, p6.y, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    pump();
    EXPECT_EQ (answers.lastItems().size(), 3);
    EXPECT_TRUE (answers.lastItems()[2].startsWith ("Paste "));
    // One read for each of the two menus opened so far, and none for the paste itself.
    EXPECT_EQ (clipboard.reads, 2);
    EXPECT_FLOAT_EQ (effect.programs[0].presets[5].values[0], 0.3f);

    // Between cells: cell 1. Hover is off until the next press.
    answers.results = { 0 };
    // x 99 falls in the gap between the columns, which end at 97 and start again at 103.
    click (f.strip, 99, 5, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    pump();
    EXPECT_EQ (answers.lastItems()[0], "Copy preset 1");
    f.strip.mouseMove (mouseEvent (f.strip, p3.x, p3.y, {}));
    EXPECT_FALSE (f.strip.isCellLit (2));
    juce::ignoreUnused (copied);
}

TEST (PresetStrip, ALoadGoesThroughTheSelectorParameterInsideAGesture)
{
    UiEffect effect;
    HostGestures host (effect);
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect.createEditorIfNeeded());
    auto& strip = static_cast<TestEditor*> (editor.get())->panel.presets;
    const auto p = strip.getCellBounds (7).getCentre();
    click (strip, p.x, p.y);
    pump();
    // The selector spreads 16 presets over 0 to 1 in 15 steps, so cell 7 becomes 7 / 15. The host
    // and the processor must each see exactly one begin and one end around it.
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (0), 7.0f / 15.0f);
    EXPECT_EQ (effect.gestures, juce::StringArray ({ "begin 0", "end 0" }));
    EXPECT_EQ (host.begins[0], 1);
    EXPECT_EQ (host.ends[0], 1);

    // A store does not travel as a parameter value: the processor receives the cell index together
    // with the action.
    click (strip, p.x, p.y, leftButton (juce::ModifierKeys::commandModifier));
    pump();
    EXPECT_EQ (effect.lastSetPreset, std::make_pair (7, qor::PresetAction::store));
}

//==============================================================================
TEST (SuperPreset, BoxesStepByDragsAndTheEndsAreNeverOff)
{
    MyJuceSuperPreset selector ("superpreset");
    selector.setBounds (0, 0, 200, 20);
    Recorder r;
    selector.addChangeListener (&r);
    EXPECT_EQ (selector.getTooltip(), "presets selection for interpolation");

    // Eight boxes of 20 pixels share 200, so they start (200 - 20) / 7 = 25.71 pixels apart, cut
    // to whole pixels: box 1 at 25, box 2 at 51, box 4 at 102.
    const float xs[] = { 0, 25, 51, 77, 102, 128, 154, 180 };
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (selector.getSlotBounds (k), juce::Rectangle<float> (xs[k], 0, 20, 20));
        EXPECT_EQ (selector.GetState (k), k);
    }

    // x 80 is inside box 3. Each drag of 5 pixels upwards is one step, so 14 becomes 15 at the
    // first and the other two are held at the top.
    selector.SetState (3, 14);
    press (selector, 80, 10);
    drag (selector, 80, 5);
    drag (selector, 80, 0);
    drag (selector, 80, -5);
    release (selector, 80, -5);
    pump();
    EXPECT_EQ (selector.GetState (3), 15);

    // Downwards the first step goes from 0 to -1, which is off for an inner box, and the second is
    // held there.
    selector.SetState (3, 0);
    press (selector, 80, 10);
    drag (selector, 80, 15);
    drag (selector, 80, 20);
    drag (selector, 80, 22); // within 4 pixels: nothing, but still a message
    release (selector, 80, 22);
    EXPECT_EQ (selector.GetState (3), -1);

    press (selector, 5, 10);
    drag (selector, 5, 15);
    release (selector, 5, 15);
    EXPECT_EQ (selector.GetState (0), 0) << "the first box stops at 1";

    r.events.clear();
    // The new width moves the boxes apart. At 200 pixels x 30 would have hit box 1, which covers
    // 25 to 45; now it hits none, so the drag takes hold of nothing.
    selector.setBounds (0, 0, 400, 20);
    press (selector, 30, 10); // between boxes
    drag (selector, 30, 0);
    release (selector, 30, 0);
    EXPECT_EQ (selector.getActiveSlot(), -1);
}

TEST (SuperPreset, ValuesFromOutsideAreHeldToTheirRange)
{
    MyJuceSuperPreset selector ("superpreset");
    // Each row is slot, value given, value kept. Inner slots accept -1 to 15, while slots 0 and 7
    // stop at 0.
    const std::tuple<long, long, long> cases[] = { { 2, 40, 15 }, { 2, -9, -1 }, { 0, -1, 0 }, { 7, -1, 0 }, { 5, 9, 9 } };
    for (const auto& [slot, value, held] : cases)
    {
        selector.SetState (slot, value);
        EXPECT_EQ (selector.GetState (slot), held) << slot << " " << value;
    }
    // Slots outside 0 to 7 are ignored when written and read as -1.
    selector.SetState (8, 3);
    selector.SetState (-1, 3);
    EXPECT_EQ (selector.GetState (8), -1);
    EXPECT_EQ (selector.GetState (-1), -1);
}
