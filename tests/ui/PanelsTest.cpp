// The OSC settings panel and the MIDI binding panel with its table, headless: what they show,
// what their buttons and menus change in the processor.

#include "UiTestSupport.h"

#include <gtest/gtest.h>

using namespace uitest;

namespace
{
// The processor is declared before the editor, so the editor is destroyed first. A JUCE editor
// still refers to its processor in its destructor, and the reverse order would leave it with a
// dead one.
struct EditorFixture
{
    // The loopback address is set before the editor exists, so whatever the editor does while it
    // is built already sees it.
    EditorFixture()
    {
        effect.setBindAddress ("127.0.0.1");
        // createEditorIfNeeded hands over a raw pointer that the caller must own, and the cast is
        // unchecked: it relies on UiEffect creating a TestEditor.
        editor.reset (static_cast<TestEditor*> (effect.createEditorIfNeeded()));
    }

    TestPanel& panel() { return editor->panel; }

    UiEffect effect;
    std::unique_ptr<TestEditor> editor;
};

// The synchronous notification makes the label's listeners run before the call returns, so tests
// can check the processor on the next line without pumping messages.
void typeInto (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::sendNotificationSync);
}
} // namespace

TEST (OscPanel, TheOscButtonOpensItLoadedFromTheEndpoint)
{
    EditorFixture f;
    f.effect.setTargetIP ("127.0.0.1");
    f.effect.setTargetPort (9001);
    auto& osc = f.panel().oscPanel;
    EXPECT_FALSE (osc.isVisible());

    // The panel has to load the endpoint at this click, because the address and port were set
    // after the editor had been built.
    click (f.panel().oscButton, 5, 5);
    EXPECT_TRUE (osc.isVisible());
    EXPECT_EQ (osc.getRemotePortLabel().getText(), "9001");
    EXPECT_EQ (osc.getRemoteIPLabel().getText(), "127.0.0.1");
    EXPECT_EQ (osc.getLocalPortLabel().getText(), "0");
    EXPECT_FALSE (osc.isOscOn());
    EXPECT_FALSE (osc.getLocalPortLabel().isEnabled());
    EXPECT_FALSE (osc.getOnButton().getToggleState());
    EXPECT_EQ (osc.getOnButton().getButtonText(), "Off");
    // A machine without a network may report no local address at all, so an empty one passes too.
    EXPECT_TRUE (osc.getLocalAddresses().contains (f.effect.getLocalIP()) || f.effect.getLocalIP().isEmpty());
}

TEST (OscPanel, OnBindsOffKeepsTheSocketAndPortsTypedWhileOffChangeNothing)
{
    EditorFixture f;
    auto& osc = f.panel().oscPanel;
    osc.open();

    typeInto (osc.getLocalPortLabel(), "1999");
    EXPECT_FALSE (f.effect.isBound()) << "off: the endpoint is not touched";
    // Port 0 is put back before OSC goes on, so the later check compares with whatever port the
    // processor reports instead of a fixed one that another process may hold.
    typeInto (osc.getLocalPortLabel(), "0");

    click (osc.getOnButton(), 5, 5);
    EXPECT_TRUE (f.effect.isOSCOn());
    EXPECT_TRUE (f.effect.isBound());
    EXPECT_TRUE (osc.getLocalPortLabel().isEnabled());
    // The label has to change from the typed 0 to the port really in use.
    EXPECT_EQ (osc.getLocalPortLabel().getText(), juce::String (f.effect.getLocalPort()));

    click (osc.getOnButton(), 5, 5);
    EXPECT_FALSE (f.effect.isOSCOn());
    EXPECT_TRUE (f.effect.isBound()) << "off does not unbind";
    EXPECT_FALSE (osc.getRemoteIPLabel().isEnabled());

    // OSC is off here, yet the remote port still reaches the processor, unlike the local port,
    // which binds nothing while off. Of "90x" only the leading digits count, giving 90.
    typeInto (osc.getRemotePortLabel(), "90x");
    EXPECT_EQ (f.effect.getTargetPort(), 90);
}

TEST (OscPanel, CancelRestoresWhatThePanelHadWhenOpened)
{
    EditorFixture f;
    f.effect.setTargetIP ("127.0.0.1");
    f.effect.setTargetPort (7000);
    auto& osc = f.panel().oscPanel;
    osc.open();

    typeInto (osc.getRemoteIPLabel(), "127.0.0.2");
    typeInto (osc.getRemotePortLabel(), "7100");
    // Turning OSC on binds the socket, which gives Cancel a third thing to take back besides the
    // address and the port.
    click (osc.getOnButton(), 5, 5);
    EXPECT_EQ (f.effect.getTargetPort(), 7100);
    EXPECT_TRUE (f.effect.isOSCOn());

    // Cancel closes the panel at the press. The release then reaches a button that is already
    // hidden, and the endpoint is checked only after it, so neither half of the click may spoil
    // the restored values.
    press (osc.getCancelButton(), 5, 5);
    EXPECT_FALSE (osc.isVisible());
    release (osc.getCancelButton(), 5, 5);
    EXPECT_EQ (f.effect.getTargetIP(), "127.0.0.1");
    EXPECT_EQ (f.effect.getTargetPort(), 7000);
    EXPECT_FALSE (f.effect.isBound()) << "unbound when opened, unbound again";
    // Opening again reloads the panel from the processor, which shows that the on state was
    // restored there and not just hidden.
    osc.open();
    EXPECT_FALSE (osc.isOscOn());
}

TEST (OscPanel, OkWithOscOffSendsNothingAndKeepsTheLocalAddress)
{
    EditorFixture f;
    f.effect.setLocalIP ("127.0.0.1");
    auto& osc = f.panel().oscPanel;
    osc.open();
    typeInto (osc.getRemotePortLabel(), "7200");
    // OK keeps the remote port typed while OSC was off, without turning OSC on and without
    // replacing the local address set before the panel opened.
    click (osc.getOkButton(), 5, 5);
    EXPECT_FALSE (osc.isVisible());
    EXPECT_FALSE (f.effect.isOSCOn());
    EXPECT_EQ (f.effect.getTargetPort(), 7200);
    EXPECT_EQ (f.effect.getLocalIP(), "127.0.0.1");
}

//==============================================================================
TEST (MidiPanel, TheMidiButtonStartsBindingAndThePanelShowsTheCurrentParameter)
{
    EditorFixture f;
    auto& midi = f.panel().midiPanel;
    click (f.panel().midiButton, 5, 5);
    EXPECT_TRUE (midi.isVisible());
    EXPECT_TRUE (f.effect.isMidiBind());

    MidiBinding cc;
    cc.kind = qor::midiController;
    cc.channel = 3;
    cc.number = 74;
    f.effect.setMidiBinding (2, cc);
    // Changing parameter 2 through the host path makes it the current one, and the panel's labels
    // describe that parameter.
    f.effect.setParameterNotifyingHost (2, 0.5f);
    // Refreshing by hand brings the labels up to date at once, so the checks need not wait for a
    // timer.
    f.panel().refresh();
    EXPECT_EQ (midi.getParameterLabel().getText(), "Scale");
    EXPECT_EQ (midi.getMessageLabel().getText(), f.effect.getCurrentControlMessage());
    EXPECT_TRUE (midi.getMessageLabel().getText().isNotEmpty());

    // UnBind acts once per press, not again at the release.
    press (midi.getUnbindButton(), 5, 5);
    EXPECT_EQ (f.effect.getMidiBinding (2)->kind, qor::midiNone);
    // The binding is put back between press and release. If the release unbound as well, the kind
    // would be midiNone again at the last check.
    f.effect.setMidiBinding (2, cc);
    release (midi.getUnbindButton(), 5, 5);
    EXPECT_EQ (f.effect.getMidiBinding (2)->kind, qor::midiController);

    // Closing the panel also ends the bind mode that the MIDI button started.
    click (midi.getCloseButton(), 5, 5);
    EXPECT_FALSE (midi.isVisible());
    EXPECT_FALSE (f.effect.isMidiBind());
}

TEST (MidiPanel, ResetAllAsksFirst)
{
    QuestionAnswers questions;
    EditorFixture f;
    auto& midi = f.panel().midiPanel;
    midi.open();
    MidiBinding cc;
    cc.kind = qor::midiController;
    f.effect.setMidiBinding (1, cc);

    // The answer is queued before the click and takes effect during pump(), so the binding is
    // checked only after that. A refusal must leave it in place.
    questions.answers = { false };
    click (midi.getResetAllButton(), 5, 5);
    pump();
    EXPECT_EQ (questions.titles, juce::StringArray ({ "Reset All MIDI Bindings" }));
    EXPECT_EQ (questions.messages[0], "Press 'OK' to reset all MIDI Bindings");
    EXPECT_EQ (f.effect.getMidiBinding (1)->kind, qor::midiController);

    questions.answers = { true };
    click (midi.getResetAllButton(), 5, 5);
    pump();
    EXPECT_EQ (f.effect.getMidiBinding (1)->kind, qor::midiNone);

    // An answer that arrives after the panel is gone reaches nothing.
    questions.answers = { true };
    f.effect.setMidiBinding (1, cc);
    click (midi.getResetAllButton(), 5, 5);
    // From here on midi refers to a destroyed panel, so only the processor may be asked.
    f.editor.reset();
    pump();
    EXPECT_EQ (f.effect.getMidiBinding (1)->kind, qor::midiController);
}

TEST (MidiTable, ShowsEachBindingAndEditsItFromMenus)
{
    MenuAnswers answers;
    UiEffect effect;
    MidiViewComponent table (&effect);
    table.setBounds (0, 0, 418, 600);
    EXPECT_EQ (table.getNumRows(), 4);

    EXPECT_EQ (table.cellText (0, 1), "Gain");
    // Columns 2, 3 and 4 are channel, kind and number. A record without a kind shows a dash in
    // each of them.
    for (int column : { 2, 3, 4 })
        EXPECT_EQ (table.cellText (0, column), "-");
    EXPECT_EQ (table.cellMenu (0, 4).getNumItems(), 0) << "no number to choose without a kind";
    // Row 9 lies past the four rows, and asking for it must give an empty text.
    EXPECT_EQ (table.cellText (9, 1), "") << "no record";

    MidiBinding note;
    note.kind = qor::midiNote;
    note.channel = 2;
    note.note = 60;
    effect.setMidiBinding (1, note);
    EXPECT_EQ (table.cellText (1, 2), "2");
    EXPECT_EQ (table.cellText (1, 3), "Keyboard");
    EXPECT_EQ (table.cellText (1, 4), "60");

    // Result 0 is how a JUCE menu reports that it was dismissed, so this opens the menu just to
    // read its entries. The star marks the current value.
    answers.results = { 0 };
    table.cellClicked (1, 4, mouseEvent (table, 10, 10, leftButton()));
    pump();
    const auto numbers = answers.lastItems();
    EXPECT_EQ (numbers.size(), 128);
    EXPECT_EQ (numbers[60], "*60");

    // Note numbers start at 0 but a menu result of 0 means dismissed, so the ids are one higher:
    // result 73 picks note 72.
    answers.results = { 73 };
    table.cellClicked (1, 4, mouseEvent (table, 10, 10, leftButton()));
    pump();
    EXPECT_EQ (effect.getMidiBinding (1)->note, 72);

    // Channels already start at 1, so here the result is the channel itself, with no shift.
    answers.results = { 9 };
    table.cellClicked (1, 2, mouseEvent (table, 10, 10, leftButton()));
    pump();
    EXPECT_EQ (effect.getMidiBinding (1)->channel, 9);

    // "No Controler" hides channel and number but keeps them in the record.
    answers.results = { 5 };
    table.cellClicked (1, 3, mouseEvent (table, 10, 10, leftButton()));
    pump();
    // Ids do not follow positions in this menu: "No Controler" stands first but has id 5, while
    // "Control Change" stands second and has id 1.
    EXPECT_EQ (answers.lastItems(), juce::StringArray ({ "No Controler", "Control Change", "*Keyboard", "Pitch Wheel", "Program Change" }));
    EXPECT_EQ (table.cellText (1, 2), "-");
    EXPECT_EQ (table.cellText (1, 4), "-");
    EXPECT_EQ (effect.getMidiBinding (1)->channel, 9);
    EXPECT_EQ (effect.getMidiBinding (1)->note, 72);

    answers.results = { 1 };
    table.cellClicked (1, 3, mouseEvent (table, 10, 10, leftButton()));
    pump();
    EXPECT_EQ (table.cellText (1, 3), "Control Change");

    answers.results = { 0 };
    table.cellClicked (1, 3, mouseEvent (table, 10, 10, leftButton()));
    pump();
    EXPECT_EQ (table.cellText (1, 3), "Control Change") << "dismissing changes nothing";
}

TEST (MidiTable, AWindowTitledMidiBindingHoldsTheTable)
{
    UiEffect effect;
    MidiView view (&effect, nullptr);
    EXPECT_EQ (view.getName(), "MIDI Binding");
    EXPECT_EQ (view.getContent().getNumRows(), 4);
    bool closed = false;
    // The window only reports the close through this callback. The test calls the button's handler
    // directly, so no desktop window has to be clicked.
    view.onClose = [&]
    { closed = true; };
    view.closeButtonPressed();
    EXPECT_TRUE (closed);
}
