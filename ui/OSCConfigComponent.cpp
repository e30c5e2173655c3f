/*
 * Edits the OSC endpoint of the editor's effect and can take those edits back. open() copies the
 * endpoint's settings into the saved fields, then updateParametersFromFilter fills the labels and
 * the On/Off button without notifying, so loading does not come back as an edit. Edited labels and
 * the On/Off button act on the endpoint straight away; OK writes the fields again together with
 * the chosen local address, and Cancel writes the saved values back. oscOn is what the panel
 * shows, and it decides whether the fields are enabled and whether the local port is applied.
 */
#include "ui/OSCConfigComponent.h"

#include "ui/MyEditor.h"

namespace
{
constexpr juce::uint32 fieldBackground = 0x1c000000;

void setUpCaption (juce::Label& label, const juce::String& text)
{
    label.setText (juce::translate (text), juce::dontSendNotification);
    label.setFont (MyArialFont::sShared.getArialFont (12.0f, false));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

void setUpField (juce::Label& label)
{
    label.setFont (MyArialFont::sShared.getArialFont (12.0f, false));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (fieldBackground));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0x00000000));
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

void setUpButton (MyJuceSimpleTextButton& b, const juce::String& off, const juce::String& on, bool toggle)
{
    b.setParams (off, on, toggle, true);
    b.textOnColour = juce::Colours::white;
    b.textOffColour = juce::Colours::black;
}
} // namespace

OSCConfigComponent::OSCConfigComponent (MyEditor* e)
    : editor (e),
      localTitle ("new label"), localIPCaption ("new label"), localPortCaption ("new label"), localPortLabel ("new label"),
      localIPPopup ("new label", {}),
      remoteTitle ("new label"), remoteIPLabel ("new label"), remoteIPCaption ("new label"), remotePortCaption ("new label"),
      remotePortLabel ("new label"),
      okButton ("new button"), cancelButton ("new button"), onButton ("new button")
{
    setUpCaption (localTitle, "Local");
    setUpCaption (localIPCaption, "IP :");
    setUpCaption (localPortCaption, "Port :");
    setUpCaption (remoteTitle, "Remote");
    setUpCaption (remoteIPCaption, "IP :");
    setUpCaption (remotePortCaption, "Port :");

    for (auto* field : { &localPortLabel, &remoteIPLabel, &remotePortLabel })
    {
        setUpField (*field);
        // A single or a double click opens the text editor, and leaving the field keeps the text
        // typed so far.
        field->setEditable (true, true, false);
        field->addListener (this);
    }
    setUpField (localIPPopup);
    localIPPopup.setEditable (false, false, false);

    setUpButton (okButton, "OK", "OK", false);
    setUpButton (cancelButton, "Cancel", "Cancel", false);
    setUpButton (onButton, "Off", "On", true);
    for (auto* b : { &okButton, &cancelButton, &onButton })
        b->addListener (this);

    for (auto* c : std::initializer_list<juce::Component*> { &localTitle, &localIPPopup, &localIPCaption, &localPortCaption, &localPortLabel,
                                                             &remoteTitle, &remoteIPLabel, &remoteIPCaption, &remotePortCaption, &remotePortLabel,
                                                             &okButton, &cancelButton, &onButton })
        addAndMakeVisible (c);

    setSize (panelWidth, panelHeight);
}

OSCConfigComponent::~OSCConfigComponent() = default;

void OSCConfigComponent::fillLocalAddresses()
{
    auto& endpoint = editor->getEffect();
    juce::StringArray addresses;
    // IPv4 only. The 169.254 addresses are link-local ones, which a system gives itself when it
    // was assigned none, and they are not offered.
    for (const auto& a : juce::IPAddress::getAllAddresses (false))
        if (! a.isNull() && ! a.toString().startsWith ("169.254"))
            addresses.addIfNotAlreadyThere (a.toString());
    // The endpoint's own address is added even when no interface has it now, so that
    // updateParametersFromFilter finds its index and the popup can show it.
    const auto current = endpoint.getLocalIP();
    if (current.isNotEmpty())
        addresses.addIfNotAlreadyThere (current);

    // An unchanged list, order included, keeps its popup items instead of building them again.
    if (addresses == localAddresses)
        return;
    localAddresses = addresses;
    localIPPopup.clearItems();
    for (const auto& a : localAddresses)
        localIPPopup.addItemText (a.toRawUTF8());
}

void OSCConfigComponent::enableFields (bool on)
{
    for (auto* c : std::initializer_list<juce::Component*> { &localPortLabel, &remotePortLabel, &remoteIPLabel, &localIPPopup })
        c->setEnabled (on);
}

void OSCConfigComponent::updateParametersFromFilter()
{
    auto& endpoint = editor->getEffect();
    fillLocalAddresses();
    localPortLabel.setText (juce::String (endpoint.getLocalPort()), juce::dontSendNotification);
    remotePortLabel.setText (juce::String (endpoint.getTargetPort()), juce::dontSendNotification);
    remoteIPLabel.setText (endpoint.getTargetIP(), juce::dontSendNotification);

    // -1 when the endpoint has no local address; otherwise fillLocalAddresses, called just above,
    // has put it in the list.
    const int index = localAddressList != nullptr ? localAddressList->indexOf (endpoint.getLocalIP()) : -1;
    localIPPopup.setValue ((float) index, true);

    // A dormant endpoint (never bound) listens to nothing: the panel shows it off.
    oscOn = endpoint.isOSCOn() && endpoint.isBound();
    enableFields (oscOn);
    onButton.setToggleState (oscOn, juce::dontSendNotification);
}

void OSCConfigComponent::open()
{
    auto& endpoint = editor->getEffect();
    // The snapshot comes from the endpoint, not from the controls. On and bound are kept apart
    // because an endpoint can be on without being bound, which the panel shows as off; Cancel
    // needs both to get back there.
    savedLocalPort = endpoint.getLocalPort();
    savedTargetPort = endpoint.getTargetPort();
    savedLocalIP = endpoint.getLocalIP();
    savedTargetIP = endpoint.getTargetIP();
    savedOn = endpoint.isOSCOn();
    savedBound = endpoint.isBound();
    updateParametersFromFilter();
    setVisible (true);
    toFront (false);
}

void OSCConfigComponent::labelTextChanged (juce::Label* label)
{
    auto& endpoint = editor->getEffect();
    if (label == &localPortLabel)
    {
        // A rebind, only while remote control is on.
        if (oscOn)
            endpoint.setLocalPort (juce::jlimit (0, 65535, localPortLabel.getText().getIntValue()));
    }
    else if (label == &remoteIPLabel)
    {
        endpoint.setTargetIP (remoteIPLabel.getText().trim());
    }
    else if (label == &remotePortLabel)
    {
        // Text that is no number reads as 0 and a number too large is cut: "abc" gives 0, "70000"
        // gives 65535.
        endpoint.setTargetPort (juce::jlimit (0, 65535, remotePortLabel.getText().getIntValue()));
    }
}

void OSCConfigComponent::buttonClicked (juce::Button* button)
{
    auto& endpoint = editor->getEffect();
    if (button == &onButton)
    {
        oscOn = onButton.getToggleState();
        enableFields (oscOn);
        endpoint.setOSCOn (oscOn);
        // Reading back shows what came of the switch: if the endpoint is not bound after setOSCOn,
        // the button drops back to Off and the fields are disabled again.
        updateParametersFromFilter();
        return;
    }

    // OK and Cancel report their press and their release: they act once, at the press.
    if (! button->isDown())
        return;

    if (button == &okButton)
    {
        setVisible (false);
        // With no address to choose from the endpoint keeps the one it has.
        const auto chosen = localIPPopup.getCurrentText();
        if (localAddressList != nullptr && ! localAddressList->isEmpty() && chosen.isNotEmpty())
            endpoint.setLocalIP (chosen);
        endpoint.setTargetIP (remoteIPLabel.getText().trim());
        // The state goes first, then the local port, which is applied only when on; sendAlive
        // comes last so that it follows all the settings made here.
        endpoint.setOSCOn (oscOn);
        if (oscOn)
            endpoint.setLocalPort (juce::jlimit (0, 65535, localPortLabel.getText().getIntValue()));
        endpoint.setTargetPort (juce::jlimit (0, 65535, remotePortLabel.getText().getIntValue()));
        endpoint.sendAlive();
    }
    else if (button == &cancelButton)
    {
        setVisible (false);
        endpoint.setLocalIP (savedLocalIP);
        endpoint.setTargetIP (savedTargetIP);
        endpoint.setTargetPort (savedTargetPort);
        endpoint.setOSCOn (savedOn);
        // An endpoint that was not bound when the panel opened is closed again, whatever On/Off
        // did in between. A bound one gets its port back only when it was on and the port differs,
        // so an unchanged port is not set again.
        if (! savedBound)
            endpoint.closeOSC();
        else if (savedOn && endpoint.getLocalPort() != savedLocalPort)
            endpoint.setLocalPort (savedLocalPort);
    }
}

void OSCConfigComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &localIPPopup && localIPPopup.getCurrentText().isNotEmpty())
        editor->getEffect().setLocalIP (localIPPopup.getCurrentText());
}

void OSCConfigComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xffa5a5a5));
}

void OSCConfigComponent::resized()
{
    // Fixed places for a panel of 274 x 50: local settings on the first row, remote ones on the
    // second, and the buttons at y = 36 to 49.
    localTitle.setBounds (0, 5, 40, 8);
    localIPCaption.setBounds (40, 5, 24, 8);
    localIPPopup.setBounds (64, 3, 94, 12);
    localPortCaption.setBounds (168, 5, 40, 8);
    localPortLabel.setBounds (208, 3, 56, 12);
    remoteTitle.setBounds (0, 21, 46, 8);
    remoteIPCaption.setBounds (40, 21, 24, 8);
    remoteIPLabel.setBounds (64, 19, 94, 12);
    remotePortCaption.setBounds (168, 21, 40, 8);
    remotePortLabel.setBounds (208, 19, 56, 12);
    onButton.setBounds (7, 36, 48, 13);
    okButton.setBounds (64, 36, 94, 13);
    cancelButton.setBounds (171, 36, 94, 13);
}
