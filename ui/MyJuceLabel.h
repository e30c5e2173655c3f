#pragma once

#include "ui/MyArialFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A parameter's value as text. A vertical drag steps the value (one step per 5 pixels), a
    double-click opens a numeric text editor, and on sync-capable labels a Shift-click switches
    tempo sync. The label publishes what happened as a code in `step` and a change message:
    2 press, +1 step up, -1 step down, -2 release, 0 sync toggle. Every code reaches the owner:
    the message is delivered at once, so a quick press and release never merge into one message
    and every begin has its end.

    Threads: message thread. */
class MyJuceLabel : public juce::Label,
                    public juce::ChangeBroadcaster
{
public:
    MyJuceLabel (const juce::String& name, const juce::String& initialText);
    ~MyJuceLabel() override;

    /** Sets the text only when it differs (no repaint otherwise). */
    void setText (const juce::String& text, bool notify);
    /** As juce::Label's, but the label itself never takes the keyboard focus (its text editor
        does while open). */
    void setEditable (bool editOnSingleClick, bool editOnDoubleClick = false, bool lossOfFocusDiscards = false);
    void setSyncMode (bool on);
    bool getSyncMode() const noexcept { return syncMode; }
    void SetControlHighliteInfo (bool on, short colourIndex);
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }

    // Message thread: mouse events, painting and keys.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    /** Code of the last message, read by the owner in its change callback. */
    float step = 0.0f;
    /** Set by the owner for labels whose parameter can follow the host tempo. */
    bool syncEnabled = false;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    void publish (float code);

    float lastY = 0.0f;
    juce::Colour highlightColour { juce::Colours::transparentBlack };
    bool syncMode = false;
    juce::LookAndFeel_V2 editorLookAndFeel;
    MyArialFont::User fontUser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJuceLabel)
};
