// The editor in a real window (run under Xvfb by run-under-xvfb.sh): free and Shift-locked
// resizing from the corner, the size through a state round trip, the OSC panel announcing itself
// to oscdump, the MIDI table window's edits through a state, and the about box closing on a
// click outside it.

#include "OscDump.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
/** UiEffect whose state carries the editor size, as every effect's state does. */
class WindowEffect : public UiEffect
{
public:
    // The size is taken from the live editor at the moment of saving, so a resize needs no other
    // bookkeeping to reach the state.
    void getStateInformation (juce::MemoryBlock& dest) override
    {
        // The size is stored per program, so it goes into the entry of the current one. This has
        // to precede the base call, which writes the state out.
        auto& current = programs[(size_t) currentProgram.load()];
        current.editorWidth = getEditorWidth();
        current.editorHeight = getEditorHeight();
        UiEffect::getStateInformation (dest);
    }
};

// Tests that open a window declare the effect before the editor: locals are destroyed in reverse
// order, so the editor goes while its processor still exists.
class Windowed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so the tests can assume a
        // display.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty()
            || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display (run through run-under-xvfb.sh)";
    }

    /** Opens the effect's editor in a window of its own, as a host would. */
    std::unique_ptr<TestEditor> openWindow (WindowEffect& effect)
    {
        // The processor hands out a raw pointer that the caller must delete, hence the unique_ptr.
        // The cast is unchecked and relies on the effect creating a TestEditor.
        std::unique_ptr<TestEditor> editor (static_cast<TestEditor*> (effect.createEditorIfNeeded()));
        editor->setTopLeftPosition (40, 40);
        // Creates the native peer, without which isShowing() stays false for the editor and its
        // panels.
        editor->addToDesktop (juce::ComponentPeer::windowIsResizable);
        editor->setVisible (true);
        pump();
        return editor;
    }

    /** A drag of the resize corner by (dx, dy), delivered to the corner as the mouse would. */
    static void dragCorner (TestEditor& editor, int dx, int dy, juce::ModifierKeys mods = leftButton())
    {
        juce::Component* corner = editor.getCorner();
        // A failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_NE (corner, nullptr);
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        // Positions are relative to the corner. A drag by (300, 40) runs from (6, 6) to (306, 46),
        // so the offset from the press is exactly (dx, dy).
        const juce::Point<float> start (6.0f, 6.0f), end (6.0f + (float) dx, 6.0f + (float) dy);
        // Set globally as well as in the events, for code that asks JUCE for the current
        // modifiers; cleared after the release so they can't leak into later steps.
        juce::ModifierKeys::currentModifiers = mods;
        corner->mouseDown (juce::MouseEvent (source, start, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, corner, corner, now, start, now, 1, false));
        corner->mouseDrag (juce::MouseEvent (source, end, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, corner, corner, now, start, now, 1, true));
        // At release the button is no longer down, but Shift, if given, still is.
        corner->mouseUp (juce::MouseEvent (source, end, mods.withoutMouseButtons(), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, corner, corner, now, start, now, 1, true));
        juce::ModifierKeys::currentModifiers = {};
        pump();
    }
};
} // namespace

TEST_F (Windowed, ResizesFreelyKeepsTheRatioWithShiftAndRemembersItsSize)
{
    WindowEffect effect;
    auto editor = openWindow (effect);
    ASSERT_NE (editor->getPeer(), nullptr);
    EXPECT_EQ (editor->getWidth(), TestPanel::designWidth);

    // From 420 x 300 this gives 720 x 340.
    dragCorner (*editor, 300, 40);
    EXPECT_EQ (editor->getWidth(), TestPanel::designWidth + 300);
    EXPECT_EQ (editor->getHeight(), TestPanel::designHeight + 40);
    EXPECT_EQ (editor->panel.getWidth(), editor->getWidth());

    // Unclamped, 720 - 1000 and 340 - 1000 would both be negative, so both sides must stop at the
    // design size.
    dragCorner (*editor, -1000, -1000);
    EXPECT_EQ (editor->getWidth(), TestPanel::designWidth) << "never below the design size";
    EXPECT_EQ (editor->getHeight(), TestPanel::designHeight);

    // 720 / 340 is about 2.12, unlike the design's 1.4, which shows that Shift locks the current
    // ratio and not the design's.
    dragCorner (*editor, 300, 40);
    const double ratio = (double) editor->getWidth() / editor->getHeight();
    // The drag is purely horizontal: had the height stayed at 340, the ratio would have changed
    // well beyond the 0.01 allowed.
    dragCorner (*editor, 280, 0, leftButton (juce::ModifierKeys::shiftModifier));
    EXPECT_GT (editor->getWidth(), TestPanel::designWidth + 300);
    EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), ratio, 0.01);

    const int w = editor->getWidth();
    // The effect holds the size with the editor's scale divided out, truncated to whole units.
    EXPECT_EQ (effect.getEditorWidth(), (int) ((float) w / editor->getScale()));
    juce::MemoryBlock state;
    effect.getStateInformation (state);
    // The state is already taken, and the effect keeps its size values after the editor is gone,
    // so they can still be compared below.
    editor.reset();

    WindowEffect restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (restored.lastLoadAccepted);
    auto reopened = openWindow (restored);
    EXPECT_EQ (reopened->getWidth(), effect.getEditorWidth());
    EXPECT_EQ (reopened->getHeight(), effect.getEditorHeight());
}

TEST_F (Windowed, TheOscPanelBindsAnnouncesItselfAndCancelRestores)
{
    const auto oscdump = osctest::findProgram ("oscdump");
    if (oscdump.isEmpty())
        GTEST_SKIP() << "oscdump (liblo-tools) is not installed";
    // Started before the effect's OSC is switched on, so the listener is there for the
    // announcement and its port can be typed into the panel.
    osctest::OscDump dump;
    ASSERT_TRUE (dump.start (oscdump));

    WindowEffect effect;
    // Loopback addresses keep the exchange on this machine, independent of its network setup.
    effect.setBindAddress ("127.0.0.1");
    effect.setLocalIP ("127.0.0.1");
    auto editor = openWindow (effect);
    auto& osc = editor->panel.oscPanel;

    click (editor->panel.oscButton, 5, 5);
    ASSERT_TRUE (osc.isShowing());
    // Synchronous notification runs the label's listeners before the next click, so the On button
    // acts on the new address and port.
    osc.getRemoteIPLabel().setText ("127.0.0.1", juce::sendNotificationSync);
    osc.getRemotePortLabel().setText (juce::String (dump.getPort()), juce::sendNotificationSync);
    click (osc.getOnButton(), 5, 5);
    ASSERT_TRUE (effect.isBound());
    // Kept to check both the announced port and the one in use after Cancel.
    const int boundPort = effect.getLocalPort();
    click (osc.getOkButton(), 5, 5);
    EXPECT_FALSE (osc.isVisible());

    const auto lines = dump.waitForLines (1);
    ASSERT_EQ (lines.size(), 1u);
    EXPECT_EQ (lines[0].address, "/QorTools/alive");
    ASSERT_GE (lines[0].arguments.size(), 3);
    EXPECT_EQ (lines[0].arguments[0], "127.0.0.1");
    // The argument is text and is compared as a float; port numbers are small enough for a float
    // to hold exactly.
    EXPECT_EQ (lines[0].arguments[1].getFloatValue(), (float) boundPort);
    EXPECT_EQ (lines[0].arguments[2], effect.getUUID());

    // Opened again and changed, Cancel puts everything back.
    click (editor->panel.oscButton, 5, 5);
    osc.getRemotePortLabel().setText ("9", juce::sendNotificationSync);
    // OSC is on at this point, so the same button now switches it off.
    click (osc.getOnButton(), 5, 5);
    EXPECT_FALSE (effect.isOSCOn());
    click (osc.getCancelButton(), 5, 5);
    EXPECT_TRUE (effect.isOSCOn());
    EXPECT_EQ (effect.getTargetPort(), dump.getPort());
    EXPECT_EQ (effect.getLocalPort(), boundPort);
    EXPECT_TRUE (effect.isBound());
}

TEST_F (Windowed, BindingsEditedInTheTableWindowSurviveAState)
{
    // In place before any cell is clicked, so the table's menus are answered without a user.
    MenuAnswers answers;
    WindowEffect effect;
    auto editor = openWindow (effect);
    auto& midi = editor->panel.midiPanel;

    click (editor->panel.midiButton, 5, 5);
    ASSERT_TRUE (midi.isShowing());
    // Opening the table replaces the panel: it hides, MIDI binding mode ends, and the table takes
    // over as a modal window.
    click (midi.getViewButton(), 5, 5);
    EXPECT_FALSE (midi.isVisible());
    EXPECT_FALSE (effect.isMidiBind());
    auto* view = midi.getView();
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->isOnDesktop());
    EXPECT_TRUE (view->isCurrentlyModal());

    auto& table = view->getContent();
    // One event serves all three clicks, because the row and column are passed to cellClicked
    // separately.
    const auto event = mouseEvent (table, 10, 10, leftButton());
    answers.results = { 1 }; // Control Change
    table.cellClicked (2, 3, event);
    // The answer arrives later on the message thread, so it must be delivered before the next one
    // is queued.
    pump();
    // Result 0 means a dismissed menu, so controller numbers are shifted by one: 74 comes back as
    // 75.
    answers.results = { 75 }; // controller 74
    table.cellClicked (2, 4, event);
    pump();
    answers.results = { 5 }; // channel 5
    table.cellClicked (2, 2, event);
    pump();
    EXPECT_EQ (table.cellText (2, 3), "Control Change");

    // The window deletes itself, so view must not be used after this; the panel is asked instead.
    view->closeButtonPressed();
    pump();
    EXPECT_EQ (midi.getView(), nullptr) << "closing deletes the window";

    juce::MemoryBlock state;
    effect.getStateInformation (state);
    editor.reset();
    WindowEffect restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    // Row 2 of the table is parameter 2, so the three answers come back as one binding.
    const auto b = restored.getMidiBinding (2);
    ASSERT_TRUE (b.has_value());
    EXPECT_EQ (b->kind, qor::midiController);
    EXPECT_EQ (b->number, 74);
    EXPECT_EQ (b->channel, 5);
}

TEST_F (Windowed, TheAboutBoxOpensOnTopAndClosesOnAClickOutside)
{
    WindowEffect effect;
    auto editor = openWindow (effect);
    auto* box = new AboutComponent();
    // The box is deleted by its own closing, not by the test; this pointer turns null when that
    // happens.
    juce::Component::SafePointer<juce::Component> alive (box);
    box->show (&effect);
    ASSERT_TRUE (box->isOnDesktop());
    EXPECT_TRUE (box->isAlwaysOnTop());
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_EQ (box->getVersionLabelText(), "3.10.0   (Build 260)");

    // A click on the editor, which the modal box blocks.
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    const auto t = juce::Time::currentTimeMillis();
    // Sent through the peer so that JUCE's own modal handling sees the click; calling the editor's
    // mouseDown directly would bypass it.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 20.0f, 20.0f }, leftButton(),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t);
    // No buttons held, 10 ms later: the release that completes the click.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { 20.0f, 20.0f }, {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, t + 10);
    EXPECT_TRUE (pumpUntil ([&]
                            { return alive == nullptr; },
                            2000));
}

TEST_F (Windowed, ThePadLooksTheSameWhetherOpenGLRendersItOrNot)
{
    // Stands alone in its own window, with no effect or editor behind it.
    MyJuceSlider2D pad ("pad");
    pad.setBounds (60, 60, 216, 116);
    pad.setXValue (0.5f);
    pad.setYValue (0.5f);
    pad.addToDesktop (0);
    pad.setVisible (true);
    // Long enough for a context to be made, or given up for software painting.
    pumpUntil ([]
               { return false; },
               2500);
    // Only reported, since either renderer is acceptable; the pixel checks below are the same for
    // both.
    std::cout << "pad rendering: " << (pad.isUsingOpenGL() ? "OpenGL" : "software") << std::endl;

    const auto image = pad.createComponentSnapshot (pad.getLocalBounds());
    // The centre of 216 x 116 is (108, 58), so this pixel lies just beside it, where values of 0.5
    // put the ball.
    EXPECT_GT (pixel (image, 106, 56).getBrightness(), 0.5f) << "the ball in the middle";
    EXPECT_TRUE (near (pixel (image, 10, 10), juce::Colours::black));
    pad.removeFromDesktop();
}
