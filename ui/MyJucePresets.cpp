/*
 * Draws and operates a strip of numbered preset cells in two columns, with a caption row below and
 * a vertical bar between them. mouseDown fixes the action from the modifier keys, moving or
 * dragging changes the lit cell, and mouseUp records the cell and action before sending a change
 * message. pressedIndex serves both hover and press, so a release acts on whichever cell is lit. A
 * right-click instead opens a copy and paste menu that talks to the effect directly, and menuShown
 * makes the other mouse handlers stand aside. The owner feeds states, caption and bar position
 * back in.
 */
#include "ui/MyJucePresets.h"

#include "core/MyEffect.h"
#include "ui/UiServices.h"

#include <cmath>
#include <cstdio>
#include <cstring>

MyJucePresets::MyJucePresets (const juce::String& name)
    : juce::Component (name)
{
    setTooltip ("16 presets for storage and interpolation");
    setWantsKeyboardFocus (false);
}

MyJucePresets::~MyJucePresets() = default;

// Divides the height into nine rows, eight for cells and one for the caption; indices 0 to 7 run
// down the left column and 8 to 15 down the right. At 100 x 90 the left cells span x 1 to 47, the
// right ones 53 to 99, and the bar runs from y = 79 up to y = 2. The layout is computed only here,
// and JUCE's setBounds is not virtual, so call it on this type.
void MyJucePresets::setBounds (int x, int y, int w, int h)
{
    juce::Component::setBounds (x, y, w, h);
    const float W = (float) w, H = (float) h;
    const float rowH = H / 9.0f, c = 0.5f * W - 2.0f;
    // Held at zero so that a very small strip gets empty cells, not negative ones.
    const float cellW = (float) juce::jmax ((int) c - 2, 0), cellH = (float) juce::jmax ((int) rowH - 2, 0);
    const float rightX = (float) ((int) (c + 4.0f) + 1);
    for (int r = 0; r < 8; ++r)
    {
        const float rowY = (float) ((int) ((float) r * rowH) + 1);
        cellRects[(size_t) r] = { 1.0f, rowY, cellW, cellH };
        cellRects[(size_t) r + 8] = { rightX, rowY, cellW, cellH };
    }
    captionRect = { 0.0f, (float) (int) (8.0f * rowH + 1.0f), W, (float) (int) rowH };
    barX = 0.5f * W;
    barLength = 8.0f * rowH - 3.0f;
    barBottom = 8.0f * rowH - 1.0f;
    repaint();
}

void MyJucePresets::SetValue (float newAlpha)
{
    // NaN differs from everything, so it needs its own test to be kept out.
    if (newAlpha != alpha && ! std::isnan (newAlpha))
    {
        alpha = newAlpha;
        repaint();
    }
}

// Maps 0..1 to presets 1 to 16: 0 gives 1, 0.5 gives 8 and 1 gives 16. Written as a negated range
// test, the guard refuses NaN as well.
void MyJucePresets::setText (float x, bool show)
{
    if (! show || ! (x >= 0.0f && x <= 1.0f))
        return;
    char text[20];
    std::snprintf (text, sizeof (text), "Load %d", (int) (x * 15.0f + 1.0f));
    if (std::strcmp (text, caption) != 0)
    {
        // Copies as many bytes as caption holds, so text must be at least that large.
        std::memcpy (caption, text, sizeof (caption));
        repaint();
    }
}

// Expects numCells values. They replace the provisional state mouseUp gave a cell, and a repaint
// follows only if one differs.
void MyJucePresets::setStates (const int* newStates)
{
    if (newStates == nullptr)
        return;
    bool changed = false;
    for (size_t i = 0; i < (size_t) numCells; ++i)
    {
        changed = changed || states[i] != newStates[i];
        states[i] = newStates[i];
    }
    if (changed)
        repaint();
}

void MyJucePresets::SetControlHighliteInfo (bool on, short colourIndex)
{
    highlightColour = qor::ui::highlightColourFor (on, colourIndex, highlightColour);
    repaint();
}

// Right and bottom edges are excluded, and the gaps between cells, including the bar's, give -1.
int MyJucePresets::cellAt (juce::Point<int> p) const noexcept
{
    const auto pf = p.toFloat();
    for (int i = 0; i < numCells; ++i)
    {
        const auto& r = cellRects[(size_t) i];
        if (pf.x >= r.getX() && pf.y >= r.getY() && pf.x < r.getRight() && pf.y < r.getBottom())
            return i;
    }
    return -1;
}

// Keeps at most one cell lit by clearing the previous one first; -1 just clears.
void MyJucePresets::lightCell (int cell)
{
    if (juce::isPositiveAndBelow (pressedIndex, numCells))
        cellLit[(size_t) pressedIndex] = false;
    pressedIndex = cell;
    if (juce::isPositiveAndBelow (pressedIndex, numCells))
        cellLit[(size_t) pressedIndex] = true;
    repaint();
}

// Paste is offered only when the effect accepts the clipboard text as a preset. Cells count from
// 0, the shown numbers from 1.
juce::PopupMenu MyJucePresets::buildContextMenu (int cell, const juce::String& clipboardText) const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Copy preset " + juce::String (cell + 1));
    if (effect != nullptr && effect->isPresetStringValid (clipboardText))
    {
        menu.addSeparator();
        menu.addItem (2, "Paste " + effect->getPresetStringTitle (clipboardText));
    }
    return menu;
}

void MyJucePresets::contextMenu (juce::Point<int> position)
{
    // Set before the effect is checked, so the rest of this press is ignored even when no menu
    // opens. The next mouseDown clears it.
    menuShown = true;
    if (effect == nullptr)
        return;

    // A right-click outside the cells, for example on the caption, applies to the first preset.
    const int cell = juce::jmax (0, cellAt (position));
    // The text offered is the text pasted: the clipboard is read once, here.
    const auto clipboard = qor::ui::getClipboardText();
    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (this)
                       .withMousePosition()
                       .withItemThatMustBeVisible (1)
                       .withMaximumNumColumns (4)
                       .withStandardItemHeight (15);
    // Message thread: the menu's answer, only while the strip exists.
    qor::ui::showMenu (buildContextMenu (cell, clipboard), options, *this, [this, cell, clipboard] (int result)
                       {
                           // The answer comes after this method has returned, so the effect is
                           // checked again, and cell and clipboard text are captured by value.
                           if (effect == nullptr)
                               return;
                           if (result == 1)
                               qor::ui::setClipboardText (effect->getPresetString (cell));
                           else if (result == 2 && effect->isPresetStringValid (clipboard))
                               effect->setPresetString (cell, clipboard); });
}

// Clears what the last gesture left, then takes one of three paths: the menu, the caption or a
// cell. A cell press only prepares; the action is carried out at the release.
void MyJucePresets::mouseDown (const juce::MouseEvent& e)
{
    lightCell (-1);
    pressedAction = qor::PresetAction::recall;
    menuShown = false;

    if (e.mods.isRightButtonDown())
    {
        contextMenu (e.getPosition());
        return;
    }

    const auto p = e.getPosition().toFloat();
    if (p.x >= captionRect.getX() && p.y >= captionRect.getY() && p.x < captionRect.getRight() && p.y < captionRect.getBottom())
    {
        // Stop is reported at the press. No cell is pressed at this point, so a release on the
        // caption sends nothing more.
        lastAction = qor::PresetAction::stop;
        sendChangeMessage();
        return;
    }

    const auto mods = e.mods;
    using qor::PresetAction;
    // The first modifier that matches wins: Command with Shift stores, Alt with Shift resets.
    // isCommandDown() means Ctrl on platforms other than macOS.
    pressedAction = mods.isCommandDown() ? PresetAction::store : mods.isAltDown() ? PresetAction::reset
                                                             : mods.isShiftDown() ? PresetAction::repeat
                                                                                  : PresetAction::recall;
    const int cell = cellAt (e.getPosition());
    if (cell >= 0)
        lightCell (cell);
}

// Leaving the strip cancels the press unless the pointer returns to a cell. Over a gap the last
// cell stays lit, and a release there still acts on it.
void MyJucePresets::mouseDrag (const juce::MouseEvent& e)
{
    if (menuShown)
        return;
    if (! getLocalBounds().contains (e.getPosition()))
    {
        lightCell (-1);
        return;
    }
    const int cell = cellAt (e.getPosition());
    if (cell >= 0 && cell != pressedIndex)
        lightCell (cell);
}

void MyJucePresets::mouseUp (const juce::MouseEvent&)
{
    if (menuShown || pressedIndex < 0)
        return;

    const int cell = pressedIndex;
    cellLit[(size_t) cell] = false;
    // Indexed by action, recall to repeat: the caption, and the state the cell shows until the
    // effect reports its own.
    using qor::SlotState;
    static const char* const formats[] = { "Load %d", "Save %d", "Reset %d", "Load %d" };
    static const SlotState cellStates[] = { SlotState::repeatEnded, SlotState::storedByUser, SlotState::repeatEnded, SlotState::repeating };
    // Keeps the index inside the two tables, which rely on recall to repeat being 0 to 3 in the
    // order store, reset between them. Storing into cell 4 gives the caption "Save 5" and the
    // state storedByUser.
    const int action = juce::jlimit (int (qor::PresetAction::recall), int (qor::PresetAction::repeat), int (pressedAction));
    std::snprintf (caption, sizeof (caption), formats[action], cell + 1);
    states[(size_t) cell] = int (cellStates[action]);

    // The outcome is recorded before the message goes out, and the press is cleared so that a
    // stray second release does nothing.
    lastIndex = cell;
    lastAction = qor::PresetAction (action);
    pressedIndex = -1;
    pressedAction = qor::PresetAction::recall;
    sendChangeMessage();
    repaint();
}

// Hovering lights cells through the same index as a press; a gap leaves the last one lit until
// mouseExit.
void MyJucePresets::mouseMove (const juce::MouseEvent& e)
{
    if (menuShown)
        return;
    const int cell = cellAt (e.getPosition());
    if (cell >= 0 && cell != pressedIndex)
        lightCell (cell);
}

void MyJucePresets::mouseExit (const juce::MouseEvent&)
{
    if (menuShown)
        return;
    lightCell (-1);
}

void MyJucePresets::paint (juce::Graphics& g)
{
    g.setFont (MyArialFont::sShared.getArialFont (11.0f, false));
    for (int i = 0; i < numCells; ++i)
    {
        const auto& r = cellRects[(size_t) i];
        // A state the strip does not know is not drawn.
        const auto state = qor::slotStateOf (states[(size_t) i]);
        if (! state.has_value())
            continue;
        const bool lit = cellLit[(size_t) i];
        juce::Colour text;
        // Being lit changes only the fill; the number's colour still tells a saved cell from the
        // others.
        if (*state == qor::SlotState::storedByUser)
        {
            g.setColour (lit ? litColour : savedColour);
            text = juce::Colours::white;
        }
        else
        {
            g.setColour (lit ? litColour : cellColour);
            // Cells 15 and 16 hold random settings until the user saves them.
            text = i >= 14 ? juce::Colour (0xfffaea9c) : juce::Colours::black;
        }
        g.fillRoundedRectangle (r, 2.0f);
        g.setColour (text);
        char number[8];
        std::snprintf (number, sizeof (number), "%2d", i + 1);
        g.drawFittedText (number, (int) r.getX(), (int) (r.getY() + 2.0f), (int) r.getWidth(), (int) (r.getHeight() - 2.0f),
                          juce::Justification::centred, 1);
    }

    g.setColour (savedColour);
    g.fillRoundedRectangle (captionRect, 2.0f);
    g.setColour (juce::Colours::white);
    g.drawFittedText (juce::String (caption), (int) captionRect.getX() + 4, (int) captionRect.getY(), (int) captionRect.getWidth() - 8,
                      (int) captionRect.getHeight(), juce::Justification::centred, 1);

    // The red part grows upwards with alpha and the line after it covers the rest. At 100 x 90 an
    // alpha of 0.5 puts the boundary at 79 - 38.5 = 40.5. An alpha of exactly 1 is drawn like 0,
    // with no red.
    const float p = alpha == 1.0f ? barBottom : barBottom - barLength * alpha;
    g.setColour (juce::Colour (0xffff0000));
    g.drawLine (barX, barBottom, barX, p, 2.0f);
    g.setColour (cellColour);
    g.drawLine (barX, p, barX, barBottom - barLength, 2.0f);

    qor::ui::drawHighlightFrame (g, *this, highlightColour);
}
