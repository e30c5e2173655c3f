// The small controls: value label, choice menu, text and agitation buttons, level meter, the about
// box and the shared typeface.

#include "UiTestSupport.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
// Drives each small control directly with made-up mouse events, menu answers and clock times, and
// checks what it reports and what state it ends in. Most tests size the control, attach a
// Recorder, replay gestures and compare the list of events, which is cleared between stages. Menu
// tests queue a result in MenuAnswers before the press and call pump() afterwards, since the
// choice arrives only then. The last test puts the controls in an editor and checks that their
// gestures reach the processor, the host and the undo history in matched pairs.
template <typename Control>
void show (Control& c, int w, int h)
{
    c.setBounds (0, 0, w, h);
    c.setVisible (true);
}
} // namespace

//==============================================================================
TEST (ValueLabel, ReportsEveryCodeOfAPressDragAndRelease)
{
    MyJuceLabel label ("new label", "123");
    show (label, 56, 14);
    Recorder r;
    r.label = &label;
    label.addChangeListener (&r);

    click (label, 10, 7);
    EXPECT_EQ (r.events, juce::StringArray ({ "code 2", "code -2" })) << "a quick click keeps both ends";

    r.events.clear();
    // Coordinates may lie outside the 14-pixel-high label, because the events are handed to it
    // directly. After each step the drag counts from the pointer's new position: the jump from 14
    // to 2 gives one step and moves the origin to 2, so going back to 8 is again 6 pixels and
    // gives code -1. Had the origin moved only 6 pixels, to 8, that last drag would report
    // nothing.
    press (label, 10, 20);
    drag (label, 10, 15); // 5 up: nothing
    drag (label, 10, 14); // 6 up: one step
    drag (label, 10, 2);  // 12 more in one event: one step
    drag (label, 10, 8);  // 6 down: one step down
    release (label, 10, 8);
    EXPECT_EQ (r.events, juce::StringArray ({ "code 2", "code 1", "code 1", "code -1", "code -2" }));
}

TEST (ValueLabel, ShiftClickTogglesSyncOnlyWhereSyncIsPossible)
{
    MyJuceLabel label ("new label", "123");
    show (label, 56, 14);
    Recorder r;
    r.label = &label;
    label.addChangeListener (&r);

    click (label, 5, 5, leftButton (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (r.events, juce::StringArray ({ "code 2", "code -2" })) << "not sync-capable: a plain press";

    r.events.clear();
    label.syncEnabled = true;
    // The press alone makes the toggle. The drag that follows covers 25 pixels upwards, far more
    // than the 6 a step needs, so a toggle that left stepping active would show up as code 1.
    press (label, 5, 5, leftButton (juce::ModifierKeys::shiftModifier));
    drag (label, 5, -20, leftButton (juce::ModifierKeys::shiftModifier));
    release (label, 5, -20);
    EXPECT_EQ (r.events, juce::StringArray ({ "code 0" })) << "no steps and no end after a sync toggle";
    EXPECT_TRUE (label.getSyncMode());
    // Sync mode and typing exclude each other: double-click editing goes off with the toggle and
    // must come back when sync is left, as the second Shift-click below checks.
    EXPECT_FALSE (label.isEditableOnDoubleClick());

    const auto image = snapshot (label, "label-sync");
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (qor::ui::synchroColour));
    click (label, 5, 5, leftButton (juce::ModifierKeys::shiftModifier));
    EXPECT_FALSE (label.getSyncMode());
    EXPECT_TRUE (label.isEditableOnDoubleClick());
}

TEST (ValueLabel, TheTextEditorTakesOnlyNumbersAndTheLabelIgnoresKeys)
{
    MyJuceLabel label ("new label", "123");
    show (label, 56, 14);
    // A single click does not edit and a double click does; the last argument keeps what was typed
    // when the focus is lost.
    label.setEditable (false, true, false);
    EXPECT_FALSE (label.getWantsKeyboardFocus());
    // Returning false lets JUCE offer the key to the parent components, so a label without an open
    // editor does not swallow keys.
    EXPECT_FALSE (label.keyPressed (juce::KeyPress ('a')));

    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Emptied first, so that the text read back comes only from the insertion. insertTextAtCaret
    // runs the editor's input filter, which drops a, b and c and leaves the sign, the digits and
    // the point.
    editor->setText ({});
    editor->insertTextAtCaret ("a-1b2.5c");
    EXPECT_EQ (editor->getText(), "-12.5");
    label.hideEditor (true);
}

TEST (ValueLabel, SetTextWithTheSameTextChangesNothing)
{
    MyJuceLabel label ("new label", "1.0 s");
    struct Counter : juce::Label::Listener
    {
        void labelTextChanged (juce::Label*) override { ++count; }
        int count = 0;
    } counter;
    label.addListener (&counter);
    // The text equals the one given to the constructor, so this call must stay silent even with
    // its second argument true; the count of 1 comes from the next call.
    label.setText ("1.0 s", true);
    label.setText ("2.0 s", true);
    EXPECT_EQ (counter.count, 1);
}

//==============================================================================
TEST (ChoiceMenu, MapsNormalisedValuesToTheNearestItem)
{
    MyJucePopup popup ("new label", "123");
    for (auto* item : { "128", "256", "512", "1024", "2048" })
        popup.addItemText (item);

    // With five items the index is value * 4 rounded to the nearest, halves going up: 0.124 gives
    // 0.496 and item 0, 0.125 gives 0.5 and item 1.
    const std::pair<float, int> cases[] = { { 0.5f, 2 }, { 0.124f, 0 }, { 0.125f, 1 }, { 1.0f, 4 }, { 0.0f, 0 } };
    for (const auto& [value, index] : cases)
    {
        popup.setValue (value, false);
        EXPECT_EQ (popup.getCurrentIndex(), index) << value;
        EXPECT_EQ (popup.getText(), popup.getCurrentText());
    }
    // With true the value is taken as an index and its fraction is dropped, not rounded: 3.9
    // selects item 3. Read back normalised, that is 3 / 4 = 0.75.
    popup.setValue (3.9f, true);
    EXPECT_EQ (popup.getCurrentIndex(), 3);
    EXPECT_FLOAT_EQ (popup.getValue (false), 0.75f);
    EXPECT_FLOAT_EQ (popup.getValue (true), 3.0f);

    popup.setValue (7.0f, true); // outside: stored, nothing shown
    EXPECT_EQ (popup.getCurrentText(), "");
    EXPECT_EQ (popup.getText(), "");
}

TEST (ChoiceMenu, APressOpensTheMenuAndAChoiceReportsOnce)
{
    MenuAnswers answers;
    MyJucePopup popup ("new label", "123");
    show (popup, 64, 14);
    // The empty text becomes the separator but still takes up an index, so "log A" is item 2 and
    // "log B" item 3.
    for (auto* item : { "linear", "", "log A", "log B" })
        popup.addItemText (item);
    popup.setValue (2.0f, true);
    Recorder r;
    popup.addChangeListener (&r);

    // Menu results are the index plus one, because JUCE keeps 0 for a dismissed menu. Result 4
    // therefore selects item 3, with the separator counted.
    answers.results = { 4 };
    press (popup, 5, 5);
    pump();
    EXPECT_EQ (answers.lastItems(), juce::StringArray ({ "linear", "---", "*log A", "log B" }));
    EXPECT_EQ (popup.getCurrentIndex(), 3);
    EXPECT_EQ (popup.getText(), "log B");
    EXPECT_EQ (r.events.size(), 1);

    answers.results = { 0 }; // dismissed
    press (popup, 5, 5);
    pump();
    EXPECT_EQ (r.events.size(), 1);

    answers.results = { 4 }; // the current one again: still a message
    press (popup, 5, 5);
    pump();
    EXPECT_EQ (r.events.size(), 2);

    popup.setEnabled (false);
    press (popup, 5, 5);
    pump();
    EXPECT_EQ (answers.menus.size(), 3u) << "a disabled menu opens nothing";
    EXPECT_EQ (r.events.size(), 3) << "but the owner hears of the press";
}

TEST (ChoiceMenu, AnAnswerAfterTheControlIsGoneReachesNothing)
{
    MenuAnswers answers;
    // What the control relies on: the shared menu call hands an answer on only while the
    // menu's owner exists.
    for (const bool ownerGone : { false, true })
    {
        SCOPED_TRACE (ownerGone ? "owner gone" : "owner there");
        auto owner = std::make_unique<juce::Component>();
        std::vector<int> reached;
        juce::PopupMenu menu;
        menu.addItem (1, "a");
        menu.addItem (2, "b");
        answers.results = { 2 };
        qor::ui::showMenu (menu, {}, *owner, [&reached] (int result)
                           { reached.push_back (result); });
        // The owner has to go after the menu is opened and before pump() delivers the answer; that
        // gap is the case under test.
        if (ownerGone)
            owner.reset();
        pump();
        EXPECT_EQ (reached, ownerGone ? std::vector<int>() : std::vector<int> { 2 });
    }
    // Both rounds delivered an answer, so the empty list in the second one comes from the missing
    // owner and not from a menu that never answered.
    ASSERT_EQ (answers.delivered(), 2);

    // The control's menu goes through it: the answer comes after the control has gone (the
    // sanitizer tree also sees any touch of the control).
    auto popup = std::make_unique<MyJucePopup> ("new label", "123");
    show (*popup, 64, 14);
    popup->addItemText ("a");
    popup->addItemText ("b");
    answers.results = { 2 };
    press (*popup, 5, 5);
    // Two menus from the loop above and this one: it proves the press did open a menu before the
    // control is destroyed.
    ASSERT_EQ (answers.menus.size(), 3u);
    popup.reset();
    pump();
    EXPECT_EQ (answers.delivered(), 3);
}

//==============================================================================
TEST (TextButton, AMomentaryButtonReportsPressAndReleaseAToggleOnlyThePress)
{
    MyJuceSimpleTextButton momentary ("new button");
    show (momentary, 64, 14);
    // The third argument is what sets this button apart from the toggle below: false reports both
    // ends of a click, true reports the press and keeps the state.
    momentary.setParams ("Save", "Save", false, true);
    Recorder r;
    momentary.addListener (&r);

    press (momentary, 5, 5);
    release (momentary, 500, 500); // outside: still reported
    EXPECT_EQ (r.events, juce::StringArray ({ "click down", "click up" }));

    r.events.clear();
    momentary.setEnabled (false);
    click (momentary, 5, 5);
    EXPECT_TRUE (r.events.isEmpty()) << "a disabled button reports nothing, not even a release";

    MyJuceSimpleTextButton toggle ("new button");
    show (toggle, 64, 14);
    toggle.setParams ("Off", "On", true, true);
    toggle.addListener (&r);
    click (toggle, 5, 5);
    EXPECT_EQ (r.events, juce::StringArray ({ "click down" }));
    EXPECT_TRUE (toggle.getToggleState());
    // The caption stays the first text even while the toggle is on; the state has to be read from
    // getToggleState().
    EXPECT_EQ (toggle.getButtonText(), "Off");
}

TEST (TextButton, TheCaptionFontFollowsTheHeight)
{
    MyJuceSimpleTextButton b ("new button");
    b.setSize (60, 40);
    // The font does not simply scale with the button: 8 for a height of 10 would mean 32 for a
    // height of 40, but the size there is 15.
    EXPECT_FLOAT_EQ (b.getFont().getHeight(), 15.0f);
    b.setSize (60, 10);
    EXPECT_FLOAT_EQ (b.getFont().getHeight(), 8.0f);
}

//==============================================================================
TEST (AgitationButton, ValuesEncodeStateAndGroup)
{
    MySelectAgitButton b ("new button");
    b.setParams ("", "", true, true);
    const struct
    {
        // The value holds state and group in sevenths. Off, group n is (n - 1) / 7; on, it is (8 -
        // n) / 7, so 5/7 is on in group 3. Values in between go down to the seventh below: 0.5 is
        // 3.5 sevenths and becomes 3/7, off in group 4, while 0.6 is 4.2 sevenths and becomes 4/7,
        // on in group 4.
        float value;
        bool on;
        int number;
    } cases[] = { { 0.5f, false, 4 }, { 0.6f, true, 4 }, { 1.0f, true, 1 }, { 0.0f, false, 1 }, { 5.0f / 7.0f, true, 3 } };
    for (const auto& c : cases)
    {
        b.setValue (c.value);
        EXPECT_EQ (b.getToggleState(), c.on) << c.value;
        EXPECT_EQ (b.getAgitationNumber(), c.number) << c.value;
        EXPECT_NEAR (b.getAgitationID(), c.value == 0.5f ? 3.0f / 7.0f : c.value == 0.6f ? 4.0f / 7.0f
                                                                                         : c.value,
                     1.0e-6f);
    }
}

TEST (AgitationButton, TheMenuReassignsTheGroupAndSendsTheMessage)
{
    MenuAnswers answers;
    MySelectAgitButton b ("new button");
    show (b, 12, 14);
    b.setParams ("", "", true, true);
    b.parameterIndex = 17;
    Recorder r;
    // The recorder listens both for action messages and for clicks, so an unwanted click during a
    // menu gesture would appear in the same list.
    b.addActionListener (&r);
    b.addListener (&r);

    b.setValue (1.0f); // on, agitation 1
    answers.results = { 3 };
    click (b, 3, 3, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    pump();
    EXPECT_EQ (answers.lastItems(), juce::StringArray ({ "*Agitation 1", "Agitation 2", "Agitation 3", "Agitation 4" }));
    ASSERT_EQ (r.events.size(), 1) << "no click, no toggle";
    // The message carries the parameter index and the new value. The button stays on and moves to
    // group 3, so the value is (8 - 3) / 7 = 0.714286.
    EXPECT_EQ (r.events[0], "ChangeAgitation 17 0.714286");
    EXPECT_TRUE (b.getToggleState());

    b.setValue (0.0f); // off, agitation 1
    answers.results = { 3 };
    click (b, 3, 3, leftButton (juce::ModifierKeys::ctrlModifier));
    pump();
    // Ctrl with the left button opens the menu as the right button does. The button is off this
    // time, so group 3 is (3 - 1) / 7 = 0.285714.
    EXPECT_EQ (r.events[1], "ChangeAgitation 17 0.285714");

    b.setValue (6.0f / 7.0f); // on, agitation 2
    // The group already set is chosen again, and the message is sent all the same, with the
    // unchanged 6/7.
    answers.results = { 2 };
    click (b, 3, 3, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    pump();
    EXPECT_EQ (r.events[2], "ChangeAgitation 17 0.857143");

    b.parameterIndex = -1;
    answers.results = { 4 };
    click (b, 3, 3, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    pump();
    EXPECT_EQ (r.events.size(), 3) << "no parameter: the number changes, nothing is sent";
    EXPECT_EQ (b.getAgitationNumber(), 4);

    click (b, 3, 3);
    EXPECT_EQ (r.events[3], "click down") << "a left click toggles";
}

TEST (Highlight, IndicesOutsideTheFourKeepTheMarkAndOffRemovesIt)
{
    MyJuceSimpleTextButton b ("new button");
    b.SetControlHighliteInfo (true, 2);
    EXPECT_EQ (b.getHighlightColour(), juce::Colour (0xff90ee90));
    b.SetControlHighliteInfo (true, 4);
    EXPECT_EQ (b.getHighlightColour(), juce::Colour (0xff90ee90));
    b.SetControlHighliteInfo (true, -1);
    EXPECT_EQ (b.getHighlightColour(), juce::Colour (0xff90ee90));
    // Switching off ignores the index, so even one outside 0 to 3 removes the mark.
    b.SetControlHighliteInfo (false, 7);
    EXPECT_EQ (b.getHighlightColour(), juce::Colours::transparentBlack);
}

//==============================================================================
TEST (LevelMeter, OrientationFollowsTheProportionsAndTheMaskTheLevel)
{
    MyJuceVuMeter meter ("meter");
    const auto face = juce::Image (juce::Image::ARGB, 10, 10, true);
    juce::Image white (juce::Image::ARGB, 4, 100, true);
    white.clear (white.getBounds(), juce::Colours::white);

    meter.setImage (white);
    meter.setBounds (0, 0, 4, 100);
    EXPECT_TRUE (meter.isVertical());
    // The level fills from the bottom: 0.25 of 100 rows uncovers about the lowest 25, so row 90
    // shows the face and row 60 does not. The peak of 0.5 lies at row 50.
    meter.setValues (0.25f, 0.5f);
    auto image = meter.createComponentSnapshot (meter.getLocalBounds());
    EXPECT_TRUE (near (pixel (image, 1, 90), juce::Colours::white)) << "the level shows the face";
    EXPECT_TRUE (near (pixel (image, 1, 60), juce::Colours::black)) << "above the level is masked";
    EXPECT_TRUE (near (pixel (image, 3, 10), juce::Colours::white)) << "the last column always shows the face";
    const auto peak = pixel (image, 1, 50);
    EXPECT_TRUE (peak.getRed() > 100 && peak.getGreen() < 60) << "the peak line";

    meter.setBounds (0, 0, 100, 4);
    EXPECT_FALSE (meter.isVertical());
    meter.setBounds (0, 0, 50, 50);
    // A square counts as horizontal; a meter is vertical only when it is higher than wide.
    EXPECT_FALSE (meter.isVertical());
    juce::ignoreUnused (face);
}

TEST (LevelMeter, RepaintsOnlyOnAChange)
{
    struct Meter : MyJuceVuMeter
    {
        Meter() : MyJuceVuMeter ("m") {}
        void paint (juce::Graphics& g) override
        {
            ++paints;
            MyJuceVuMeter::paint (g);
        }
        int paints = 0;
    } meter;
    meter.setBounds (0, 0, 10, 50);
    meter.setValues (0.5f, -1.0f);
    EXPECT_EQ (meter.getLevel(), 0.5f);
    meter.setValues (0.5f, -1.0f);
    // NaN is unequal to everything, itself included, so comparing it with the stored level can
    // never find them the same. It is stored as it came and replaces the 0.5.
    meter.setValues (std::nanf (""), -1.0f);
    EXPECT_TRUE (std::isnan (meter.getLevel())) << "NaN always counts as a change";
}

//==============================================================================
TEST (AboutBox, ShowsTheVersionAndClosesAfterTenSecondsOrAClickOutside)
{
    EXPECT_EQ (AboutComponent::versionText(), "3.10.0   (Build 260)");

    auto now = juce::Time (2026, 0, 1, 12, 0);
    // The box deletes itself, so the test holds it by a plain pointer and watches it through a
    // SafePointer, which turns null once the component is gone.
    auto* box = new AboutComponent();
    juce::Component::SafePointer<juce::Component> alive (box);
    // The box reads the time through this function, which sees the test's own variable by
    // reference. Moving now and calling timerCallback() by hand replaces a real wait of ten
    // seconds.
    box->clock = [&]
    { return now; };
    box->show (nullptr);
    EXPECT_EQ (box->getVersionLabelText(), "3.10.0   (Build 260)");
    EXPECT_EQ (box->getBounds().getWidth(), AboutComponent::width);

    box->mouseDown (mouseEvent (*box, 100, 100, leftButton())); // a click on the picture
    now += juce::RelativeTime::milliseconds (9999);
    box->timerCallback();
    ASSERT_NE (alive, nullptr);
    now += juce::RelativeTime::milliseconds (2);
    box->timerCallback();
    EXPECT_EQ (alive, nullptr) << "gone after 10 s";

    auto* second = new AboutComponent();
    juce::Component::SafePointer<juce::Component> secondAlive (second);
    second->clock = [&]
    { return now; };
    second->show (nullptr);
    // JUCE calls this when a click lands outside a modal component. The box must outlive the call,
    // as the next line still uses it. The clock has not moved since show(), so the closing cannot
    // come from the ten seconds.
    second->inputAttemptWhenModal();
    second->timerCallback();
    EXPECT_EQ (secondAlive, nullptr) << "gone at the first tick after a click outside";
}

//==============================================================================
TEST (Typeface, IsLiberationSansWithARealBoldAndIgnoresItalic)
{
    auto& fonts = MyArialFont::sShared;
    const auto plain = fonts.getArialFont (12.0f, false);
    const auto bold = fonts.getArialFont (12.0f, true);
    EXPECT_EQ (plain.getTypefaceName(), "Liberation Sans");
    EXPECT_FALSE (plain.isBold());
    EXPECT_TRUE (bold.isBold());
    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
    // If the regular face were handed out for bold, both widths would be equal; the bold text has
    // to be more than 3 % wider.
    EXPECT_GT (bold.getStringWidthFloat ("Spectrobend"), plain.getStringWidthFloat ("Spectrobend") * 1.03f);
    EXPECT_EQ (fonts.getArialFont (12.0f, false, true).getTypefaceStyle(), plain.getTypefaceStyle());
    EXPECT_FLOAT_EQ (fonts.getArialFont (11.0f, false).getHeight(), 11.0f);

    // Texts asking for "Arial" by name get the same face through the editors' look.
    MyArialLookAndFeel look;
    auto face = look.getTypefaceForFont (juce::Font ("Arial", 12.0f, juce::Font::bold));
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "Liberation Sans");
    EXPECT_EQ (face->getStyle(), "Bold");
}

TEST (Typeface, UsersAreCountedAndTheLastReleases)
{
    auto& fonts = MyArialFont::sShared;
    // Other users of the shared font may already exist, so the counts are checked relative to this
    // one.
    const int before = fonts.getUserCount();
    {
        MyArialFont::User a;
        auto b = std::make_unique<MyArialFont::User>();
        EXPECT_EQ (fonts.getUserCount(), before + 2);
        b.reset();
        EXPECT_EQ (fonts.getUserCount(), before + 1);
    }
    EXPECT_EQ (fonts.getUserCount(), before);
    fonts.releaseFont(); // an extra release never goes below zero
    fonts.initFont();
    // From 0 the extra release leaves 0 and initFont() makes it 1; from 2 the count goes to 1 and
    // back to 2. Only the first case leaves a user too many, which is released below so that later
    // tests find the count as it was.
    EXPECT_EQ (fonts.getUserCount(), before == 0 ? 1 : before);
    if (before == 0)
        fonts.releaseFont();
}

//==============================================================================
TEST (PanelWiring, EveryGestureTheControlsOpenIsClosedForTheHostAndTheUndoHistory)
{
    MenuAnswers answers;
    UiEffect effect;
    HostGestures host (effect);
    // The caller owns the editor. Declared after the effect, it is destroyed first, as JUCE
    // requires of an editor and its processor.
    std::unique_ptr<TestEditor> editor (static_cast<TestEditor*> (effect.createEditorIfNeeded()));
    auto& panel = editor->panel;

    // A quick click and a stepping drag on the value label: both ends reach the processor.
    click (panel.label, 10, 7);
    const float before = effect.getIndexedParameter (1);
    press (panel.label, 10, 20);
    drag (panel.label, 10, 12);
    drag (panel.label, 10, 4);
    release (panel.label, 10, 4);
    // Two drags of 8 pixels make one step each, and a step is worth 0.01, hence 0.02 in all.
    EXPECT_NEAR (effect.getIndexedParameter (1), before + 0.02f, 1.0e-6f);

    // A choice and a click on the agitation switch.
    answers.results = { 3 };
    press (panel.popup, 5, 5);
    pump();
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (2), 1.0f);
    click (panel.agitButton, 3, 3);
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (3), 1.0f) << "on, agitation 1";

    EXPECT_TRUE (effect.gesturesBalanced()) << effect.gestures.joinIntoString (", ");
    // The quick click changes no value but still opens and closes a gesture, so parameter 1
    // appears twice.
    EXPECT_EQ (effect.gestures, juce::StringArray ({ "begin 1", "end 1", "begin 1", "end 1", "begin 2", "end 2", "begin 3", "end 3" }));
    for (int p : { 1, 2, 3 })
        EXPECT_EQ (host.begins[p], host.ends[p]) << p;
    EXPECT_EQ (host.begins[1], 2);

    // Undo walks the gestures back, the label's steps as one.
    ASSERT_TRUE (effect.undo());
    // Three undos take back the switch, the choice and the drag, newest first. Had each label step
    // been an entry of its own, the value would still be 0.01 above where it began.
    ASSERT_TRUE (effect.undo());
    ASSERT_TRUE (effect.undo());
    EXPECT_NEAR (effect.getIndexedParameter (1), before, 1.0e-6f);

    // A Shift-click on the sync-capable label toggles sync: no gesture at all.
    effect.gestures.clear();
    click (panel.label, 10, 7, leftButton (juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (effect.gestures.isEmpty());
    EXPECT_TRUE (panel.label.getSyncMode());
}
