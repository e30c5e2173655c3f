/*
 * Keeps eight preset numbers, draws them as a row of boxes and lets a vertical drag change one of
 * them. setBounds lays out the rectangles that mouseDown tests and paint fills; mouseDown picks
 * the box, mouseDrag steps it against dragY, and mouseUp lets it go. Drags broadcast a change,
 * while SetState only repaints, so loading stored states does not echo back to the listeners.
 */
#include "ui/MyJuceSuperPreset.h"

#include <cstdio>

MyJuceSuperPreset::MyJuceSuperPreset (const juce::String& name)
    : juce::Component (name)
{
    setTooltip ("presets selection for interpolation");
    setWantsKeyboardFocus (false);
}

MyJuceSuperPreset::~MyJuceSuperPreset() = default;

void MyJuceSuperPreset::setBounds (int x, int y, int w, int h)
{
    juce::Component::setBounds (x, y, w, h);
    // Boxes are at least 16 pixels wide and spread so that the last one ends at the right edge:
    // for w = 300 and h = 13, s is 16, box 1 starts at 284 / 7 = 40 and box 7 at 284.
    const int s = juce::jmax (h, 16);
    for (int k = 0; k < numSlots; ++k)
        slotRects[(size_t) k] = { (float) (k * (w - s) / 7), 0.0f, (float) s, (float) h };
    repaint();
}

void MyJuceSuperPreset::SetState (long slot, long value)
{
    if (slot < 0 || slot >= numSlots)
        return;
    // Values come from stored states and remote peers too.
    const long lowest = (slot == 0 || slot == numSlots - 1) ? 0 : -1;
    slots[(size_t) slot] = (int16_t) juce::jlimit (lowest, 15L, value);
    repaint();
}

long MyJuceSuperPreset::GetState (long slot) const noexcept
{
    return (slot >= 0 && slot < numSlots) ? (long) slots[(size_t) slot] : -1L;
}

void MyJuceSuperPreset::mouseDown (const juce::MouseEvent& e)
{
    dragY = e.getPosition().y;
    activeSlot = -1;
    const auto p = e.getPosition().toFloat();
    for (int k = 0; k < numSlots; ++k)
    {
        const auto& r = slotRects[(size_t) k];
        if (p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom())
            activeSlot = (int16_t) k;
    }
    repaint();
}

void MyJuceSuperPreset::mouseDrag (const juce::MouseEvent& e)
{
    if (activeSlot < 0)
        return;

    auto& value = slots[(size_t) activeSlot];
    const int y = e.getPosition().y;
    // One event makes at most one step, however far the mouse moved, and dragY then follows the
    // pointer; a smaller move leaves dragY alone, so slow drags add up.
    if (y < dragY - 4)
    {
        if (value < 15)
            ++value;
        dragY = y;
    }
    else if (y > dragY + 4)
    {
        if (value >= 0)
            --value;
        if ((activeSlot == 0 || activeSlot == numSlots - 1) && value == -1)
            value = 0;
        dragY = y;
    }
    sendChangeMessage();
    repaint();
}

void MyJuceSuperPreset::mouseUp (const juce::MouseEvent&)
{
    activeSlot = -1;
    repaint();
}

void MyJuceSuperPreset::paint (juce::Graphics& g)
{
    g.setFont (MyArialFont::sShared.getArialFont (11.5f, false));
    for (int k = 0; k < numSlots; ++k)
    {
        const auto& r = slotRects[(size_t) k];
        const bool active = k == activeSlot;
        char text[8];
        if (slots[(size_t) k] == -1)
            std::snprintf (text, sizeof (text), "off");
        else
            std::snprintf (text, sizeof (text), "%2d", slots[(size_t) k] + 1);
        g.setColour (active ? activeColour : slotColour);
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (active ? juce::Colours::white : juce::Colours::black);
        g.drawFittedText (text, (int) r.getX(), (int) (r.getY() + 1.0f), (int) r.getWidth(), (int) (r.getHeight() - 2.0f),
                          juce::Justification::centred, 1);
    }
}
