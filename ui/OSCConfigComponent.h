#pragma once

#include "ui/MyJuceButtons.h"
#include "ui/MyJucePopup.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MyEditor;

/** The instance's OSC settings: the local address and port it listens on, the remote
    controller's address and port, and On/Off. Port and remote edits reach the endpoint at once;
    OK applies everything, switches the endpoint and announces the instance; Cancel restores the
    settings the panel had when it was opened. Both hide the panel.

    Threads: message thread. */
class OSCConfigComponent : public juce::Component,
                           public juce::ActionBroadcaster,
                           public juce::ChangeListener,
                           public juce::Label::Listener,
                           public juce::Button::Listener
{
public:
    static constexpr int panelWidth = 274;
    static constexpr int panelHeight = 50;

    explicit OSCConfigComponent (MyEditor* editor);
    ~OSCConfigComponent() override;

    /** Loads the panel from the endpoint, takes the snapshot Cancel restores, and shows it. */
    void open();
    /** Loads the panel from the endpoint. */
    void updateParametersFromFilter();

    /** Message thread: the local address popup (a choice applies at OK). */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** Message thread: an edited port or address. */
    void labelTextChanged (juce::Label* label) override;
    /** Message thread: On/Off, OK, Cancel. */
    void buttonClicked (juce::Button* button) override;

    // Message thread: painting and layout.
    void paint (juce::Graphics&) override;
    void resized() override;

    bool isOscOn() const noexcept { return oscOn; }
    const juce::StringArray& getLocalAddresses() const noexcept { return localAddresses; }

    juce::Label& getLocalPortLabel() noexcept { return localPortLabel; }
    juce::Label& getRemoteIPLabel() noexcept { return remoteIPLabel; }
    juce::Label& getRemotePortLabel() noexcept { return remotePortLabel; }
    MyJucePopup& getLocalIPPopup() noexcept { return localIPPopup; }
    MyJuceSimpleTextButton& getOnButton() noexcept { return onButton; }
    MyJuceSimpleTextButton& getOkButton() noexcept { return okButton; }
    MyJuceSimpleTextButton& getCancelButton() noexcept { return cancelButton; }

private:
    void enableFields (bool on);
    void fillLocalAddresses();

    MyEditor* editor;
    juce::StringArray localAddresses;
    const juce::StringArray* localAddressList = &localAddresses;
    bool oscOn = false;
    int savedLocalPort = 0, savedTargetPort = 0;
    juce::String savedLocalIP, savedTargetIP;
    bool savedOn = false;
    bool savedBound = false;

    juce::Label localTitle, localIPCaption, localPortCaption, localPortLabel;
    MyJucePopup localIPPopup;
    juce::Label remoteTitle, remoteIPLabel, remoteIPCaption, remotePortCaption, remotePortLabel;
    MyJuceSimpleTextButton okButton, cancelButton, onButton;
    MyArialFont::User fontUser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OSCConfigComponent)
};
