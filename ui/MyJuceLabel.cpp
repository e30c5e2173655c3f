/*
 * Turns presses, drags and releases on a text label into codes that listeners receive while the
 * mouse event is still being handled. The last code also serves as the gesture's state: after a
 * sync toggle it is 0, which silences the drag and release that follow. The sync flag, set by the
 * owner or by a Shift-click, selects the text colour at the next paint.
 */
#include "ui/MyJuceLabel.h"

#include "ui/UiServices.h"

MyJuceLabel::MyJuceLabel (const juce::String& name, const juce::String& initialText)
    : juce::Label (name, initialText)
{
    // JUCE's label passes the colours set on it to the text editor it opens. The editor's
    // background has zero alpha, so the label's black shows through.
    setColour (juce::Label::backgroundColourId, juce::Colour (0xff000000));
    setColour (juce::Label::textColourId, juce::Colour (qor::ui::normalColour));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc8c8c8));
    setBorderSize (juce::BorderSize<int> (1, 1, 1, 1));
    setWantsKeyboardFocus (false);
}

// Members are destroyed before the juce::Label base that owns the editor, so it is closed here and
// any unfinished typing is dropped.
MyJuceLabel::~MyJuceLabel()
{
    // The text editor may still use editorLookAndFeel.
    hideEditor (true);
}

// Equal text sends nothing even when notify is true, and leaves an open editor alone;
// juce::Label's setText would close it.
void MyJuceLabel::setText (const juce::String& text, bool notify)
{
    if (text != getText())
        juce::Label::setText (text, notify ? juce::sendNotification : juce::dontSendNotification);
}

void MyJuceLabel::setEditable (bool editOnSingleClick, bool editOnDoubleClick, bool lossOfFocusDiscards)
{
    juce::Label::setEditable (editOnSingleClick, editOnDoubleClick, lossOfFocusDiscards);
    // Must follow the base call, which turns keyboard focus on for an editable label.
    setWantsKeyboardFocus (false);
}

void MyJuceLabel::setSyncMode (bool on)
{
    if (syncMode != on)
    {
        syncMode = on;
        repaint();
    }
}

void MyJuceLabel::SetControlHighliteInfo (bool on, short colourIndex)
{
    highlightColour = qor::ui::highlightColourFor (on, colourIndex, highlightColour);
    repaint();
}

void MyJuceLabel::publish (float code)
{
    // Stored first, because the listeners run and read it before the next call returns.
    step = code;
    sendSynchronousChangeMessage();
}

void MyJuceLabel::mouseDown (const juce::MouseEvent& e)
{
    lastY = e.position.y;
    if (e.mods.isShiftDown() && syncEnabled)
    {
        const bool previous = syncMode;
        syncMode = ! syncMode;
        // Double-click editing is available only while sync is off, so it takes the value sync had
        // before the flip.
        setEditable (false, previous, false);
        repaint();
        publish (0.0f);
        return;
    }
    publish (2.0f);
}

void MyJuceLabel::mouseDrag (const juce::MouseEvent& e)
{
    if (step == 0.0f)
        return;

    const float y = e.position.y;
    // The reference moves to the pointer, so one event gives at most one step. From 100, y = 95
    // does nothing, y = 94 steps up, and a jump to 70 is also a single step.
    if (lastY - 5.0f > y)
    {
        lastY = y;
        publish (1.0f);
    }
    else if (y > lastY + 5.0f)
    {
        lastY = y;
        publish (-1.0f);
    }
}

void MyJuceLabel::mouseUp (const juce::MouseEvent&)
{
    if (step != 0.0f)
        publish (-2.0f);
}

void MyJuceLabel::paint (juce::Graphics& g)
{
    const auto synchro = juce::Colour (qor::ui::synchroColour), normal = juce::Colour (qor::ui::normalColour);
    if (syncEnabled && syncMode)
    {
        if (findColour (juce::Label::textColourId) != synchro)
            setColour (juce::Label::textColourId, synchro);
    }
    else if (! syncMode && findColour (juce::Label::textColourId) != normal)
    {
        setColour (juce::Label::textColourId, normal);
    }

    juce::Label::paint (g);
    qor::ui::drawHighlightFrame (g, *this, highlightColour);
}

juce::TextEditor* MyJuceLabel::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    // This filters characters, not the form of a number; 0 means no length limit.
    textEditor->setInputRestrictions (0, "-0123456789.");
    textEditor->setScrollToShowCursor (false);
    textEditor->setIndents (2, 0);
    editorLookAndFeel.setColour (juce::CaretComponent::caretColourId, juce::Colours::grey);
    textEditor->setLookAndFeel (&editorLookAndFeel);
    return textEditor;
}
