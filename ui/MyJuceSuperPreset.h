#pragma once

#include "ui/MyArialFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The 8 boxes that choose the presets the super slider morphs through. Each holds a preset
    1..16 or "off"; pressing a box and dragging up or down steps it (one step per more than
    4 pixels); every drag event broadcasts. The first and the last box are never off.

    Threads: message thread. */
class MyJuceSuperPreset : public juce::Component,
                          public juce::SettableTooltipClient,
                          public juce::ChangeBroadcaster
{
public:
    static constexpr int numSlots = 8;

    explicit MyJuceSuperPreset (const juce::String& name);
    ~MyJuceSuperPreset() override;

    void setBounds (int x, int y, int w, int h);
    /** A preset 0..15 or -1 (off) into slot 0..7; values are held to -1..15 (slots 0 and 7 to
        0..15) and other slots are ignored. */
    void SetState (long slot, long value);
    /** -1 (off) or 0..15; -1 for a slot outside 0..7. */
    long GetState (long slot) const noexcept;

    int getActiveSlot() const noexcept { return activeSlot; }
    juce::Rectangle<float> getSlotBounds (int slot) const noexcept { return slotRects[(size_t) juce::jlimit (0, numSlots - 1, slot)]; }

    // Message thread: mouse events, painting and keys.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

private:
    std::array<juce::Rectangle<float>, numSlots> slotRects {};
    std::array<int16_t, numSlots> slots { { 0, 1, 2, 3, 4, 5, 6, 7 } };
    int16_t activeSlot = -1;
    int32_t dragY = 0;
    juce::Colour slotColour { 0xff808080 };
    juce::Colour activeColour { 0xff555555 };
    MyArialFont::User fontUser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJuceSuperPreset)
};
