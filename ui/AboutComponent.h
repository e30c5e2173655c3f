#pragma once

#include "ui/MyArialFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MyEffect;

/** The about box: a borderless, always-on-top, modal window of 528 x 370 with the family's
    picture, the maker's logo, credits, the version and three links. It deletes itself 10 s after
    it opened or at the first timer tick after a click outside it. Owners create it with new and
    call show(); they keep no pointer to it.

    Threads: message thread. */
class AboutComponent : public juce::Component,
                       public juce::Timer,
                       public juce::DeletedAtShutdown
{
public:
    static constexpr int width = 528;
    static constexpr int height = 370;
    static constexpr int lifetimeMs = 10000;

    AboutComponent();
    ~AboutComponent() override;

    /** Fills the version text and opens the box (on the desktop when there is a display). */
    void show (MyEffect* processor);

    /** "3.10.0   (Build 260)" */
    static juce::String versionText();
    juce::String getVersionLabelText() const { return versionLabel.getText(); }

    // Message thread: mouse events, painting and keys.
    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Message thread: a click outside the modal box. */
    void inputAttemptWhenModal() override;
    /** Message thread, every 50 ms: the box deletes itself when its time is up or it was asked to. */
    void timerCallback() override;

    /** The clock that decides when the box closes (tests use their own). */
    std::function<juce::Time()> clock = []
    { return juce::Time::getCurrentTime(); };

private:
    juce::Time closeTime;
    bool closeRequested = false;
    juce::Label creditsLabel1, creditsLabel2, versionLabel;
    juce::HyperlinkButton frameworkLink, siteLink, storeLink;
    MyArialFont::User fontUser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
