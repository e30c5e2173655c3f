#pragma once

#include "core/PresetActions.h"
#include "ui/MyArialFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class MyEffect;

/** The 16 numbered preset cells of every panel (1..8 on the left, 9..16 on the right), a
    caption box under them and, between the columns, the progress bar of a preset interpolation.

    A click on a cell records the cell and the action (Command: store, Alt: reset, Shift: repeat,
    else recall; in that order of precedence) and broadcasts; a click on the caption asks to stop
    the interpolation (lastAction stop). The owner carries the actions out. A right click copies
    a preset to the clipboard as text, or pastes the clipboard's preset text, through the effect.

    Threads: message thread; the context menu answers later, and only while the strip exists. */
class MyJucePresets : public juce::Component,
                      public juce::SettableTooltipClient,
                      public juce::ChangeBroadcaster
{
public:
    static constexpr int numCells = 16;

    explicit MyJucePresets (const juce::String& name);
    ~MyJucePresets() override;

    /** Places the strip and lays out its cells, caption and bar. */
    void setBounds (int x, int y, int w, int h);
    /** The interpolation position shown by the bar. */
    void SetValue (float alpha);
    /** While show: "Load n" for a preset-selector value x in 0..1. */
    void setText (float x, bool show);
    void setStates (const int* states);
    void SetControlHighliteInfo (bool on, short colourIndex);

    juce::String getCaption() const { return juce::String (caption); }
    int getState (int cell) const noexcept { return juce::isPositiveAndBelow (cell, numCells) ? states[(size_t) cell] : 0; }
    bool isCellLit (int cell) const noexcept { return juce::isPositiveAndBelow (cell, numCells) && cellLit[(size_t) cell]; }
    juce::Rectangle<float> getCellBounds (int cell) const noexcept { return cellRects[(size_t) juce::jlimit (0, numCells - 1, cell)]; }
    juce::Rectangle<float> getCaptionBounds() const noexcept { return captionRect; }
    float getBarX() const noexcept { return barX; }
    float getBarBottom() const noexcept { return barBottom; }
    float getBarLength() const noexcept { return barLength; }
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }

    /** The cell at a point, -1 for none. */
    int cellAt (juce::Point<int> p) const noexcept;

    /** The context menu of a cell: 1 copy, 2 paste (only for a clipboard text the effect accepts). */
    juce::PopupMenu buildContextMenu (int cell, const juce::String& clipboardText) const;

    // Message thread: mouse events, painting and keys.
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    /** Cell and action of the last completed click, read by the owner. */
    int lastIndex = 0;
    qor::PresetAction lastAction = qor::PresetAction::recall;
    /** Written by the owner; the context menu's copy and paste go through it. */
    MyEffect* effect = nullptr;

private:
    void lightCell (int cell);
    void contextMenu (juce::Point<int> position);

    std::array<juce::Rectangle<float>, numCells> cellRects {};
    juce::Rectangle<float> captionRect;
    std::array<int, numCells> states {};
    std::array<bool, numCells> cellLit {};
    float alpha = 0.0f;
    float barX = 0.0f, barLength = 0.0f, barBottom = 0.0f;
    char caption[20] = "     ";
    int pressedIndex = -1;
    qor::PresetAction pressedAction = qor::PresetAction::recall;
    bool menuShown = false;
    juce::Colour cellColour { 0xff808080 };
    juce::Colour savedColour { 0xff555555 };
    juce::Colour litColour { 0xffd3d3d3 };
    juce::Colour highlightColour { juce::Colours::transparentBlack };
    MyArialFont::User fontUser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJucePresets)
};
