#pragma once

#include "ui/MyArialFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A grey rounded button with an off and an on caption, momentary or toggling.

    A momentary button triggered on mouse down reports a click at the press (isDown() true) and
    again at the release (isDown() false), even when the pointer left it; owners act on one of
    the two. A toggling one flips at the press and reports once.

    Threads: message thread. */
class MyJuceSimpleTextButton : public juce::Button
{
public:
    explicit MyJuceSimpleTextButton (const juce::String& name);
    ~MyJuceSimpleTextButton() override;

    void setParams (const juce::String& offText, const juce::String& onText, bool isToggle, bool triggerOnMouseDown);
    virtual juce::Font getFont();
    void SetControlHighliteInfo (bool on, short colourIndex);
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }

    // Message thread: mouse events, painting and keys.
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    juce::Colour textOnColour { 0xff000000 };
    juce::Colour textOffColour { 0xff000000 };
    float cornerSize = 2.0f;

protected:
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;
    /** The rounded face (disabledFace while disabled), the caption in captionColour, the
        highlight frame. clampBox keeps the caption's box from going negative on tiny buttons. */
    void paintFace (juce::Graphics&, bool isButtonDown, juce::Colour disabledFace, juce::Colour captionColour, bool clampBox);

    juce::String onText;
    bool isToggle = false;
    juce::Colour fillOffColour { 0xff808080 };
    juce::Colour fillOnColour { 0xff555555 };
    juce::Colour highlightColour { juce::Colours::transparentBlack };

private:
    MyArialFont::User fontUser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJuceSimpleTextButton)
};

/** The switch of one agitation group: its face takes the colour of its agitation (1 red,
    2 yellow, 3 green, 4 cornflower blue). A right-click or Control-click opens the menu
    "Agitation 1" .. "Agitation 4"; a choice re-assigns the switch and sends the owner the action
    message "ChangeAgitation <parameterIndex> <value>" (none while parameterIndex is negative).

    Threads: message thread; the menu answers later, and only while the button exists. */
class MySelectAgitButton : public MyJuceSimpleTextButton,
                           public juce::ActionBroadcaster
{
public:
    explicit MySelectAgitButton (const juce::String& name);
    ~MySelectAgitButton() override;

    /** On/off and agitation number from one agitation value (no notification). */
    void setValue (float agitationValue);
    /** The value of the current on/off state and agitation number. */
    float getAgitationID() const;
    int getAgitationNumber() const noexcept { return agitationNumber; }

    static juce::Colour agitationColour (int agitationNumber) noexcept;

    /** The menu the right button opens (ids 1..4, the current one ticked). */
    juce::PopupMenu buildMenu() const;
    /** The menu's answer: r in 1..4 re-assigns the switch and sends the owner the message. */
    void menuResult (int result);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int parameterIndex = -1;

protected:
    void paintButton (juce::Graphics&, bool isMouseOverButton, bool isButtonDown) override;

private:
    int agitationNumber = 1;
    bool menuPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MySelectAgitButton)
};
