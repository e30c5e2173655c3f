#pragma once

#include "ui/MyArialFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A choice among a few named items, shown like a label. A press opens a menu of the items with
    the current one ticked; a choice makes it current and sends a change message. Items may carry
    an icon, which is then also drawn in place of the plain text. An empty item text is a
    separator (it still takes an index).

    Threads: message thread; the menu answers later, and only while the control exists. */
class MyJucePopup : public juce::Label,
                    public juce::ChangeBroadcaster
{
public:
    MyJucePopup (const juce::String& name, const juce::String& initialText);
    ~MyJucePopup() override;

    void addItemText (const char* text);
    /** Takes ownership of icon (may be null). */
    void addItem (const char* text, juce::Image* icon);
    int getNumItems() const noexcept { return items.size(); }
    /** Removes every item; nothing is current until setValue. */
    void clearItems();

    juce::String getCurrentText() const;
    /** raw: the index; else index / (items - 1) (0 with fewer than two items). */
    float getValue (bool raw) const;
    /** raw: index = value truncated; else the nearest item of a normalised value. No message. */
    void setValue (float value, bool raw);
    int getCurrentIndex() const noexcept { return currentIndex; }

    void SetControlHighliteInfo (bool on, short colourIndex);
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }

    /** The menu a press opens: item i has the id i + 1, the current one ticked. */
    juce::PopupMenu buildMenu() const;
    /** The menu's answer: r > 0 chooses item r - 1 and sends a change message; 0 does nothing. */
    void menuResult (int result);

    // Message thread: mouse events, painting and keys.
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

private:
    juce::StringArray items;
    std::vector<std::unique_ptr<juce::Image>> icons;
    int currentIndex = 0;
    juce::Colour highlightColour { juce::Colours::transparentBlack };
    juce::Colour menuBackground { 0xff000000 };
    juce::Colour menuText { 0xffffd79d };
    MyArialFont::User fontUser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJucePopup)
};
