/*
 * Shows which MIDI message drives a parameter and lets the user change it, through a small panel
 * and a table window that the panel opens. The panel displays the processor's current parameter
 * while binding mode is on, and its View button hands over to the window. In the table a click
 * goes through cellMenu, which numbers the items, and later applyMenuResult, which turns the
 * chosen number back into a field of the binding, so both must agree on the numbering. The table
 * keeps no bindings itself: painting, menus and edits ask the processor for the row's record
 * again.
 */
#include "ui/MidiBindComponent.h"

#include "core/MyEffect.h"
#include "ui/MyEditor.h"
#include "ui/UiServices.h"

namespace
{
// JUCE needs column ids above 0, so they start at 1. The cell methods receive these ids, not
// positions, and so still work after the user drags a column elsewhere.
enum Column
{
    parameterColumn = 1,
    channelColumn,
    kindColumn,
    numberColumn
};

// Serves both the table cells and the kind menu. midiNone has no case and shows as a dash.
const char* kindText (int kind)
{
    switch (kind)
    {
        case qor::midiController: return "Control Change";
        case qor::midiNote: return "Keyboard";
        case qor::midiPitchWheel: return "Pitch Wheel";
        case qor::midiProgramChange: return "Program Change";
        default: return "-";
    }
}

// Menu id that stands for midiNone. The other kinds use their own value as the id, so those values
// must stay above 0, which means dismissed, and must differ from 5.
constexpr int noControllerItem = 5;
} // namespace

//==============================================================================
MidiViewComponent::MidiViewComponent (MyEffect* e)
    : effect (e), rowCount (e != nullptr ? e->getMyNumParameters() : 0)
{
    addAndMakeVisible (table);
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
    table.setOutlineThickness (1);
    header = &table.getHeader();
    const auto columnFlags = juce::TableHeaderComponent::defaultFlags;
    // The columns start at 380 pixels in total; each can shrink to 30 and has no maximum (-1).
    header->addColumn ("Parameter", parameterColumn, 150, 30, -1, columnFlags);
    header->addColumn ("Channel", channelColumn, 60, 30, -1, columnFlags);
    header->addColumn ("Controler", kindColumn, 100, 30, -1, columnFlags);
    header->addColumn ("Parameter", numberColumn, 70, 30, -1, columnFlags);
}

MidiViewComponent::~MidiViewComponent() = default;

void MidiViewComponent::resized()
{
    table.setBounds (getLocalBounds().reduced (8));
}

void MidiViewComponent::paintRowBackground (juce::Graphics& g, int, int, int, bool selected)
{
    if (selected)
        g.fillAll (juce::Colours::lightgrey);
}

juce::String MidiViewComponent::cellText (int row, int column) const
{
    // Finding a record also proves that effect is not null, so the name lookup below needs no test
    // of its own.
    const auto b = effect != nullptr ? effect->getMidiBinding (row) : std::optional<MidiBinding>();
    if (! b)
        return {};
    switch (column)
    {
        case parameterColumn: return effect->getIndexedParameterName (row);
        case channelColumn: return b->kind == qor::midiNone ? juce::String ("-") : juce::String (b->channel);
        case kindColumn: return kindText (b->kind);
        // Controllers and notes keep their value in separate fields and the kind decides which one
        // counts; the other kinds show a dash.
        case numberColumn:
            if (b->kind == qor::midiController)
                return juce::String (b->number);
            if (b->kind == qor::midiNote)
                return juce::String (b->note);
            return "-";
        default: return "-";
    }
}

void MidiViewComponent::paintCell (juce::Graphics& g, int row, int column, int width, int height, bool)
{
    const auto text = cellText (row, column);
    if (text.isEmpty())
        return;
    g.setColour (juce::Colours::black);
    g.setFont (MyArialFont::sShared.getArialFont (13.0f, false));
    // Keeps 2 pixels free on either side: a column 70 wide leaves 66 for the text, and longer text
    // ends in an ellipsis.
    g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::PopupMenu MidiViewComponent::cellMenu (int row, int column) const
{
    juce::PopupMenu menu;
    const auto b = effect != nullptr ? effect->getMidiBinding (row) : std::optional<MidiBinding>();
    if (! b)
        return menu;

    if (column == channelColumn)
    {
        // The id is the channel itself. With no kind bound nothing is ticked, yet a channel can
        // still be picked.
        for (int c = 1; c <= 16; ++c)
            menu.addItem (c, juce::String (c), true, b->kind != qor::midiNone && b->channel == c);
    }
    else if (column == kindColumn)
    {
        menu.addItem (noControllerItem, "No Controler", true, b->kind == qor::midiNone);
        for (int k = qor::midiController; k <= qor::midiProgramChange; ++k)
            menu.addItem (k, kindText (k), true, b->kind == k);
    }
    else if (column == numberColumn && b->kind != qor::midiNone && b->kind != qor::midiPitchWheel && b->kind != qor::midiProgramChange)
    {
        const int current = b->kind == qor::midiNote ? b->note : b->number;
        // Ids are shifted by one because a result of 0 means dismissed: value 0 becomes item 1 and
        // value 127 item 128.
        for (int v = 0; v < 128; ++v)
            menu.addItem (v + 1, juce::String (v), true, v == current && (b->kind == qor::midiNote || b->kind == qor::midiController));
    }
    return menu;
}

void MidiViewComponent::applyMenuResult (int row, int column, int result)
{
    // Read afresh, as the binding may have changed while the menu was open. This is a copy;
    // nothing reaches the processor before setMidiBinding.
    auto b = effect != nullptr ? effect->getMidiBinding (row) : std::optional<MidiBinding>();
    if (! b || result <= 0)
        return;

    // Each branch checks the upper end of its own id range, and an answer that fits none leaves
    // without writing. In the number column of a note row, 61 stores note 60; in the kind column,
    // 5 stores midiNone. A new kind leaves the record's channel, note and number as they were.
    if (column == channelColumn && result <= 16)
        b->channel = result;
    else if (column == kindColumn && result <= noControllerItem)
        b->kind = result == noControllerItem ? qor::midiNone : result;
    else if (column == numberColumn && result <= 128)
        (b->kind == qor::midiNote ? b->note : b->number) = result - 1;
    else
        return;

    effect->setMidiBinding (row, *b);
    table.repaint();
}

void MidiViewComponent::cellClicked (int row, int column, const juce::MouseEvent&)
{
    auto menu = cellMenu (row, column);
    if (menu.getNumItems() == 0)
        return;

    // A menu with items means the row had a record, hence effect is not null here. The record
    // gives the item to scroll to: controller 64 is item 65, while the channel of an unbound row
    // gives 0, which is no item's id.
    const auto b = effect->getMidiBinding (row);
    int visible = 1;
    if (column == channelColumn)
        visible = b->kind != qor::midiNone ? b->channel : 0;
    else if (column == numberColumn)
        visible = (b->kind == qor::midiNote ? b->note : b->number) + 1;

    auto options = juce::PopupMenu::Options().withMousePosition().withItemThatMustBeVisible (visible);
    // Message thread: the menu's answer, only while the table exists.
    qor::ui::showMenu (menu, options, *this, [this, row, column] (int result)
                       { applyMenuResult (row, column, result); });
}

//==============================================================================
MidiView::MidiView (MyEffect* e, juce::Component*)
    : juce::DocumentWindow ("MIDI Binding", juce::Colours::lightgrey, juce::DocumentWindow::closeButton, false), effect (e)
{
    // The window deletes the content through setContentOwned; the pointer kept here is only for
    // access.
    content = new MidiViewComponent (effect);
    setContentOwned (content, true);
    setResizable (true, true);
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreWithSize (418, 600);
    else
        setSize (418, 600);
    setUsingNativeTitleBar (true);
    setAlwaysOnTop (true);
    setVisible (true);
    // Without a display (headless hosts, tests) the window exists unseen.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
    {
        addToDesktop();
        toFront (false);
        // The last false keeps JUCE from deleting the window when its modal state ends, because
        // the panel's unique_ptr owns it.
        enterModalState (false, nullptr, false);
    }
}

MidiView::~MidiView() = default;

// onClose comes last because it is the owner's cue to delete the window; nothing here should touch
// the window after it.
void MidiView::closeButtonPressed()
{
    exitModalState (0);
    setVisible (false);
    if (onClose)
        onClose();
}

//==============================================================================
MidiBindComponent::MidiBindComponent (MyEditor* e)
    : editor (e),
      parameterCaption ("new label"), messageCaption ("new label"), parameterLabel ("new label"), messageLabel ("new label"),
      closeButton ("new button"), unbindButton ("new button"), resetAllButton ("new button"), viewButton ("new button")
{
    const auto font = MyArialFont::sShared.getArialFont (12.0f, false);
    parameterCaption.setText (juce::translate ("Parameter :"), juce::dontSendNotification);
    messageCaption.setText (juce::translate ("Message :"), juce::dontSendNotification);
    // A starting text only, replaced once updateParametersFromFilter runs in binding mode.
    messageLabel.setText (juce::translate ("Gain"), juce::dontSendNotification);
    for (auto* caption : { &parameterCaption, &messageCaption })
    {
        caption->setJustificationType (juce::Justification::centredLeft);
        caption->setEditable (false, false, false);
        caption->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        caption->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        caption->setFont (font);
    }
    for (auto* value : { &parameterLabel, &messageLabel })
    {
        value->setJustificationType (juce::Justification::centredLeft);
        value->setEditable (false, false, false);
        // Black at alpha 0x1c, 28 of 255 or about 11 percent, so the values stand on a slightly
        // darker grey than the panel.
        value->setColour (juce::Label::backgroundColourId, juce::Colour (0x1c000000));
        value->setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
        value->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        value->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        value->setFont (font);
    }

    closeButton.setButtonText (juce::translate ("Close"));
    const std::pair<MyJuceSimpleTextButton*, const char*> pressButtons[] = { { &unbindButton, "UnBind" }, { &resetAllButton, "Reset All" }, { &viewButton, "View" } };
    for (auto& [button, text] : pressButtons)
    {
        button->setParams (juce::translate (text), juce::translate (text), false, true);
        button->textOnColour = juce::Colours::white;
        button->textOffColour = juce::Colours::black;
    }
    for (auto* b : { &closeButton, &unbindButton, &resetAllButton, &viewButton })
        b->addListener (this);

    for (auto* c : std::initializer_list<juce::Component*> { &parameterCaption, &messageCaption, &parameterLabel, &messageLabel,
                                                             &closeButton, &unbindButton, &resetAllButton, &viewButton })
        addAndMakeVisible (c);
    // Calls resized() at once, which places the children.
    setSize (panelWidth, panelHeight);
}

MidiBindComponent::~MidiBindComponent()
{
    // Members die in reverse order, which would end fontUser before view. Resetting here destroys
    // the window while the panel still counts as a font user.
    view.reset();
}

void MidiBindComponent::open()
{
    // Must come before the update below, which returns early outside binding mode.
    editor->getEffect().setMidiBind (true);
    setVisible (true);
    toFront (false);
    updateParametersFromFilter();
}

void MidiBindComponent::updateParametersFromFilter()
{
    auto& fx = editor->getEffect();
    // Outside binding mode the labels keep their last texts.
    if (! fx.isMidiBind())
        return;
    parameterLabel.setText (fx.getCurrentParameterName(), juce::dontSendNotification);
    messageLabel.setText (fx.getCurrentControlMessage(), juce::dontSendNotification);
}

void MidiBindComponent::openView()
{
    // Replaces a window that is still there; the new one is built before the old one is deleted.
    view = std::make_unique<MidiView> (&editor->getEffect(), this);
    juce::Component::SafePointer<MidiBindComponent> safe (this);
    // Message thread: the window's close button; the window goes after its own callback.
    view->onClose = [safe]
    {
        // Resetting view directly would destroy the window and this very function object while
        // both are still running. The panel may be gone by the time the message arrives, hence the
        // safe pointer.
        juce::MessageManager::callAsync ([safe]
                                         {
                                             if (safe != nullptr)
                                                 safe->view.reset(); });
    };
}

void MidiBindComponent::buttonClicked (juce::Button* button)
{
    auto& fx = editor->getEffect();
    // Handled ahead of the isDown() test, so Close works whatever state the button reports.
    if (button == &closeButton)
    {
        setVisible (false);
        fx.setMidiBind (false);
        return;
    }

    // The other three report their press and their release: they act once, at the press.
    if (! button->isDown())
        return;

    if (button == &unbindButton)
    {
        fx.unBindCurrentParameter();
    }
    else if (button == &resetAllButton)
    {
        qor::ui::askOkCancel ("Reset All MIDI Bindings", "Press 'OK' to reset all MIDI Bindings", *this,
                              [this] (bool ok)
                              {
                                  if (ok)
                                      editor->getEffect().ResetAllMidiBinding();
                              });
    }
    else if (button == &viewButton)
    {
        // The panel and binding mode both end before the table opens, and closing the table brings
        // neither back.
        setVisible (false);
        fx.setMidiBind (false);
        openView();
    }
}

void MidiBindComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffa5a5a5));
}

void MidiBindComponent::resized()
{
    // Fixed positions for a panel of 274 by 50: the right column ends at 269, the lower row at 43.
    // The captions reach 10 pixels into the value labels, which lie on top because they were added
    // later.
    parameterCaption.setBounds (0, 9, 72, 16);
    messageCaption.setBounds (0, 27, 72, 13);
    parameterLabel.setBounds (62, 9, 94, 16);
    messageLabel.setBounds (62, 27, 94, 16);
    unbindButton.setBounds (158, 9, 48, 16);
    viewButton.setBounds (158, 27, 48, 16);
    closeButton.setBounds (208, 9, 61, 16);
    resetAllButton.setBounds (208, 27, 61, 16);
}
