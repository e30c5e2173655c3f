/*
 * Paints and drives a rounded text button and a coloured switch built on it. The simple button
 * decides in mouseUp whether a release is reported as a second click, and both classes draw
 * through paintFace, which picks the face, draws the caption and adds the highlight frame. The
 * switch holds an agitation number from 1 to 4 beside JUCE's toggle state. setValue and
 * getAgitationID convert that pair from and to one float, while menuResult changes the number
 * alone and tells the owner. The conversion helpers count agitations from 0, so each call to them
 * shifts the number by one.
 */
#include "ui/MyJuceButtons.h"

#include "core/Utilities.h"
#include "ui/UiServices.h"

#include <cmath>

namespace
{
// The size follows the button's height up to a cap: a height of 16 gives 12.8, and from 19 upwards
// it stays at 15.
juce::Font captionFont (int height)
{
    return MyArialFont::sShared.getArialFont (juce::jmin (0.8f * (float) height, 15.0f), false);
}

/** The caption box and text of both buttons. */
void drawCaption (juce::Graphics& g, juce::Button& b, const juce::Font& font, const juce::String& text, bool clampBox)
{
    // The side margins grow with the rounded corner, halve their share of it on a connected side,
    // and never exceed 0.6 of the font height. A free-standing 60 x 20 button with a font height
    // of 15 gets margins of 7 and an indent of 4, which leaves a 46 x 12 box.
    const int w = b.getWidth(), h = b.getHeight();
    const int yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) h));
    const int corner = juce::jmin (w, h) / 2;
    const int fh = juce::roundToInt (font.getHeight() * 0.6f);
    const int left = juce::jmin (fh, 2 + corner / (b.isConnectedOnLeft() ? 4 : 2));
    const int right = juce::jmin (fh, 2 + corner / (b.isConnectedOnRight() ? 4 : 2));
    int boxW = w - left - right, boxH = h - 2 * yIndent;
    if (clampBox)
    {
        // On a button 4 wide and 20 high both margins are 3, so the width would be -2 without
        // this.
        boxW = juce::jmax (0, boxW);
        boxH = juce::jmax (0, boxH);
    }
    g.setFont (font);
    g.drawFittedText (text, left, yIndent, boxW, boxH, juce::Justification::centred, 2);
}
} // namespace

//==============================================================================
MyJuceSimpleTextButton::MyJuceSimpleTextButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (false);
}

MyJuceSimpleTextButton::~MyJuceSimpleTextButton() = default;

// The button starts in the off state, and setting that state here notifies nobody.
void MyJuceSimpleTextButton::setParams (const juce::String& offText, const juce::String& newOnText, bool toggle, bool triggerOnPress)
{
    isToggle = toggle;
    if (isToggle)
        setClickingTogglesState (true);
    if (triggerOnPress)
        setTriggeredOnMouseDown (true);
    setToggleState (false, juce::dontSendNotification);
    onText = newOnText;
    setButtonText (offText);
}

juce::Font MyJuceSimpleTextButton::getFont()
{
    return captionFont (getHeight());
}

void MyJuceSimpleTextButton::SetControlHighliteInfo (bool on, short colourIndex)
{
    highlightColour = qor::ui::highlightColourFor (on, colourIndex, highlightColour);
    repaint();
}

// Handles the release of a momentary button before the base class sees it; a toggling one goes
// straight to juce::Button.
void MyJuceSimpleTextButton::mouseUp (const juce::MouseEvent& e)
{
    // A momentary button reports its release too, even outside it; only a press it took does.
    if (! isToggle && getState() == buttonDown)
    {
        // The state must be normal before the callback: listeners tell release from press by
        // isDown(), and the base mouseUp below then finds no press to report again.
        setState (buttonNormal);
        juce::Component::BailOutChecker checker (this);
        internalClickCallback (e.mods);
        // A click listener may delete this button, so no member may be touched after the callback
        // until this check has passed.
        if (checker.shouldBailOut())
            return;
    }
    juce::Button::mouseUp (e);
}

void MyJuceSimpleTextButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    const auto caption = ! isEnabled() ? juce::Colours::lightgrey.darker (0.25f) : (getToggleState() ? textOnColour : textOffColour);
    paintFace (g, isButtonDown, juce::Colours::grey, caption, false);
}

// A toggling button's face follows its toggle state, a momentary one's follows the press. The
// caption follows the toggle state in both cases.
void MyJuceSimpleTextButton::paintFace (juce::Graphics& g, bool isButtonDown, juce::Colour disabledFace, juce::Colour captionColour, bool clampBox)
{
    const bool on = getToggleState();
    juce::Colour face;
    if (! isEnabled())
        face = disabledFace;
    else if (isToggle)
        face = on ? fillOnColour : fillOffColour;
    else
        face = isButtonDown ? fillOnColour : fillOffColour;

    g.setColour (face);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    g.setColour (captionColour);
    drawCaption (g, *this, getFont(), on ? onText : getButtonText(), clampBox);
    qor::ui::drawHighlightFrame (g, *this, highlightColour);
}

//==============================================================================
MySelectAgitButton::MySelectAgitButton (const juce::String& name)
    : MyJuceSimpleTextButton (name)
{
}

MySelectAgitButton::~MySelectAgitButton() = default;

// Numbers outside 1..4 give black; this class keeps its own number inside that range.
juce::Colour MySelectAgitButton::agitationColour (int number) noexcept
{
    switch (number)
    {
        case 1: return juce::Colour (0xffff0000);
        case 2: return juce::Colour (0xffffff00);
        case 3: return juce::Colour (0xff008000);
        case 4: return juce::Colour (0xff6495ed);
        default: return juce::Colour (0xff000000);
    }
}

// NaN leaves both the state and the number as they were. An ID of 2 becomes number 3, and IDs
// outside 0..3 are held to the nearest end, so 5 becomes number 4.
void MySelectAgitButton::setValue (float agitationValue)
{
    if (std::isnan (agitationValue))
        return;
    setToggleState (StateFromAgitationIDValue (agitationValue), juce::dontSendNotification);
    agitationNumber = juce::jlimit (1, 4, AgitationIDFromAgitationIDValue (agitationValue) + 1);
    repaint();
}

float MySelectAgitButton::getAgitationID() const
{
    return AgitationIDValueFromStateAndID (getToggleState(), agitationNumber - 1);
}

juce::PopupMenu MySelectAgitButton::buildMenu() const
{
    juce::PopupMenu menu;
    for (int n = 1; n <= 4; ++n)
    {
        juce::PopupMenu::Item item ("Agitation " + juce::String (n));
        item.itemID = n;
        item.isTicked = n == agitationNumber;
        if (n != agitationNumber)
        {
            // JUCE's stock looks draw an item's image in place of its tick, so the current item
            // goes without a swatch. The image is not cleared on creation because the next line
            // fills all of it.
            juce::Image swatch (juce::Image::RGB, 20, 20, false);
            swatch.clear (swatch.getBounds(), agitationColour (n));
            item.image = std::make_unique<juce::DrawableImage> (swatch);
        }
        menu.addItem (std::move (item));
    }
    return menu;
}

// A dismissed menu answers 0 and changes nothing. The on/off state is kept: choosing 3 for
// parameter 7 sends "ChangeAgitation 7" followed by the value for the present state and ID 2.
void MySelectAgitButton::menuResult (int result)
{
    if (result < 1 || result > 4)
        return;
    agitationNumber = result;
    if (parameterIndex >= 0)
        sendActionMessage (juce::String::formatted ("ChangeAgitation %d %f", parameterIndex,
                                                    (double) AgitationIDValueFromStateAndID (getToggleState(), result - 1)));
}

// A menu press never reaches juce::Button, so it neither shows the button as down nor toggles it.
// menuPress is decided afresh at each press and read by the matching mouseUp.
void MySelectAgitButton::mouseDown (const juce::MouseEvent& e)
{
    menuPress = e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    if (! menuPress)
    {
        juce::Button::mouseDown (e);
        return;
    }

    auto options = juce::PopupMenu::Options()
                       .withTargetComponent (this)
                       .withMousePosition()
                       .withItemThatMustBeVisible (1)
                       .withMaximumNumColumns (4)
                       .withStandardItemHeight (16);
    // Message thread: the menu's answer, only while this button exists.
    qor::ui::showMenu (buildMenu(), options, *this, [this] (int result)
                       { menuResult (result); });
}

void MySelectAgitButton::mouseUp (const juce::MouseEvent& e)
{
    if (menuPress)
    {
        // The press that opened the menu was never the button's.
        menuPress = false;
        return;
    }
    MyJuceSimpleTextButton::mouseUp (e);
}

void MySelectAgitButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    // The fills are derived from the number at every paint, before paintFace reads them, so a new
    // number needs only a repaint to show.
    fillOnColour = agitationColour (agitationNumber);
    fillOffColour = fillOnColour.darker (0.8f);
    paintFace (g, isButtonDown, fillOffColour.brighter (0.8f), getToggleState() ? textOnColour : textOffColour, true);
}
