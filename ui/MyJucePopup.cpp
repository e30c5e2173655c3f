/*
 * Keeps a list of item texts, a parallel list of icons and the index of the current item, and
 * shows that item as a label. A press builds a menu whose later answer arrives in menuResult,
 * which notifies listeners; setValue moves the same index silently. The index may be -1 or lie
 * past the end, and then the text is empty and no icon is drawn.
 */
#include "ui/MyJucePopup.h"

#include "ui/UiServices.h"

#include <cmath>

MyJucePopup::MyJucePopup (const juce::String& name, const juce::String& initialText)
    : juce::Label (name, initialText)
{
    setWantsKeyboardFocus (false);
}

MyJucePopup::~MyJucePopup() = default;

// A null text becomes an empty one and so a separator. The icon list is not extended here, so it
// may be shorter than the items and its readers check its size.
void MyJucePopup::addItemText (const char* text)
{
    items.add (juce::String::fromUTF8 (text != nullptr ? text : ""));
}

void MyJucePopup::addItem (const char* text, juce::Image* icon)
{
    items.add (juce::String::fromUTF8 (text != nullptr ? text : ""));
    // Pads with null icons for items added without one. After two plain items, a third with an
    // icon finds two empty slots before its own and lands at index 2.
    icons.resize ((size_t) items.size() - 1);
    icons.emplace_back (icon);
}

void MyJucePopup::clearItems()
{
    items.clear();
    icons.clear();
    currentIndex = -1;
    juce::Label::setText ({}, juce::dontSendNotification);
}

juce::String MyJucePopup::getCurrentText() const
{
    // juce::StringArray returns an empty string for an index out of range, -1 included.
    return items[currentIndex];
}

float MyJucePopup::getValue (bool raw) const
{
    if (raw)
        return (float) currentIndex;
    // A single item would divide by zero; owners give at least two.
    return items.size() > 1 ? (float) currentIndex / (float) (items.size() - 1) : 0.0f;
}

// With five items, a normalised 0.6 gives 2.4 + 0.5 and truncates to item 2; a raw 2.9 also gives
// 2. NaN is ignored.
void MyJucePopup::setValue (float value, bool raw)
{
    if (std::isnan (value))
        return;
    const int n = items.size();
    const double index = raw ? (double) value : (double) ((float) (n - 1) * value) + 0.5;
    // Limited before the cast, since converting a double too large for an int is undefined. The
    // limit is not the list's length.
    currentIndex = (int) juce::jlimit (-1.0, 65536.0, index);
    juce::Label::setText (items[currentIndex], juce::dontSendNotification);
    repaint();
}

void MyJucePopup::SetControlHighliteInfo (bool on, short colourIndex)
{
    highlightColour = qor::ui::highlightColourFor (on, colourIndex, highlightColour);
    repaint();
}

// Separators use up an index but get no id, so ids still map straight back to items. Ids start at
// 1 because JUCE reports a dismissed menu as 0.
juce::PopupMenu MyJucePopup::buildMenu() const
{
    juce::PopupMenu menu;
    for (int i = 0; i < items.size(); ++i)
    {
        if (items[i].isEmpty())
        {
            menu.addSeparator();
            continue;
        }
        juce::PopupMenu::Item item (items[i]);
        item.itemID = i + 1;
        item.isTicked = i == currentIndex;
        if ((size_t) i < icons.size() && icons[(size_t) i] != nullptr)
            item.image = std::make_unique<juce::DrawableImage> (*icons[(size_t) i]);
        menu.addItem (std::move (item));
    }
    return menu;
}

void MyJucePopup::menuResult (int result)
{
    // The upper bound matters because the list may have shrunk while the menu was open.
    if (result <= 0 || result > items.size())
        return;
    currentIndex = result - 1;
    juce::Label::setText (items[currentIndex], juce::dontSendNotification);
    repaint();
    sendChangeMessage();
}

// With no current item the id that must be visible becomes 0, which matches no item.
void MyJucePopup::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
    {
        // The owner reads the unchanged value.
        sendChangeMessage();
        return;
    }

    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (this)
                       .withMousePosition()
                       .withItemThatMustBeVisible (currentIndex + 1)
                       .withMaximumNumColumns (4)
                       .withStandardItemHeight (16);
    // Message thread: the menu's answer, only while this control exists.
    qor::ui::showMenu (buildMenu(), options, *this, [this] (int result)
                       { menuResult (result); });
}

void MyJucePopup::paint (juce::Graphics& g)
{
    const bool hasIcon = juce::isPositiveAndBelow (currentIndex, (int) icons.size()) && icons[(size_t) currentIndex] != nullptr;
    if (hasIcon)
    {
        g.fillAll (juce::Colours::black);
        g.setFont (getFont());
        g.setColour (menuText);
        const juce::DrawableImage icon (*icons[(size_t) currentIndex]);
        // The look and feel draws the item as an active menu row, neither highlighted nor ticked.
        // The row starts one pixel above the control, and the black fill supplies the background.
        getLookAndFeel().drawPopupMenuItem (g, juce::Rectangle<int> (0, -1, getWidth(), getHeight() + 1), false, true, false, false,
                                            false, items[currentIndex], {}, &icon, &menuText);
    }
    else
    {
        juce::Label::paint (g);
    }
    qor::ui::drawHighlightFrame (g, *this, highlightColour);
}
