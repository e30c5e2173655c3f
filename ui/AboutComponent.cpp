/*
 * Builds a fixed-size box and runs its short life from a timer. The constructor prepares the
 * labels and links; show() writes the version, opens the window and starts the timer. A click
 * outside merely sets closeRequested, which timerCallback() checks together with closeTime before
 * it deletes the object. The box must therefore come from new, and nothing may touch it after the
 * tick that closes it.
 */
#include "ui/AboutComponent.h"

#include "ui/Artwork.h"

namespace
{
constexpr const char* versionNumber = "3.10.0";
constexpr const char* buildNumber = "260";

void setUpLabel (juce::Label& label, juce::Justification justification, juce::Colour text)
{
    label.setFont (MyArialFont::sShared.getArialFont (11.0f, false));
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, text);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

void setUpLink (juce::HyperlinkButton& link)
{
    // The address is given at construction: JUCE 7.0.5's URL assignment copies an empty block
    // through memcpy with a null pointer.
    link.setTooltip (link.getURL().toString (false));
    link.setFont (MyArialFont::sShared.getArialFont (11.0f, false), false, juce::Justification::horizontallyCentred);
}
} // namespace

AboutComponent::AboutComponent()
    : frameworkLink ("Powered by JUCE", juce::URL ("https://juce.com")),
      siteLink ("oxt-qor.com", juce::URL ("https://www.oxt-qor.com")),
      storeLink ("Oxt-Qor store", juce::URL ("https://store.oxt-qor.com"))
{
    setUpLabel (creditsLabel1, juce::Justification::topLeft, juce::Colours::white);
    creditsLabel1.setText ("Signal processing\nOxt-Qor laboratories\n\nUser interface and artwork\nOxt-Qor studio",
                           juce::dontSendNotification);
    setUpLabel (creditsLabel2, juce::Justification::topLeft, juce::Colours::white);
    creditsLabel2.setText ("Spectrobend, Slidespec, Zoravevu and Contrast:\nspectral audio effects for your host.\n\n"
                           "Text set in Liberation Sans,\ncopyright Red Hat, Inc.",
                           juce::dontSendNotification);
    setUpLabel (versionLabel, juce::Justification::centredLeft, juce::Colour (0xfffcfcfc));
    versionLabel.setText ("version", juce::dontSendNotification);

    for (auto* link : { &frameworkLink, &siteLink, &storeLink })
        setUpLink (*link);

    // The element type is spelled out because labels and links give the braces no single pointer
    // type to deduce.
    for (auto* c : std::initializer_list<juce::Component*> { &creditsLabel1, &creditsLabel2, &versionLabel, &frameworkLink, &siteLink, &storeLink })
        addAndMakeVisible (c);
    setSize (width, height);
}

AboutComponent::~AboutComponent() = default;

juce::String AboutComponent::versionText()
{
    // A build of "1:260" would give 260. The colon is tested first because fromFirstOccurrenceOf()
    // returns an empty string when it finds none, which would lose a plain "260".
    juce::String build (buildNumber);
    if (build.containsChar (':'))
        build = build.fromFirstOccurrenceOf (":", false, false);
    build = build.retainCharacters ("0123456789");
    return juce::String (versionNumber) + "   (Build " + build + ")";
}

void AboutComponent::show (MyEffect*)
{
    versionLabel.setText (versionText(), juce::dontSendNotification);
    for (auto* link : { &frameworkLink, &siteLink, &storeLink })
        link->setColour (juce::HyperlinkButton::textColourId, juce::Colours::white);

    setAlwaysOnTop (true);
    setVisible (true);
    // Without a display (headless hosts, tests) the box lives and closes the same way, unseen.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
    {
        centreWithSize (getWidth(), getHeight());
        addToDesktop (juce::ComponentPeer::windowHasDropShadow);
        toFront (false);
        // Being modal is what sends clicks elsewhere to inputAttemptWhenModal(). The last false
        // leaves deletion to the timer.
        enterModalState (true, nullptr, false);
    }

    // Taken from the same clock the timer reads, so a replacement clock has to be in place before
    // show().
    closeTime = clock() + juce::RelativeTime::milliseconds (lifetimeMs);
    closeRequested = false;
    startTimer (50);
}

void AboutComponent::inputAttemptWhenModal()
{
    // Just a flag: deleting here would destroy the box inside a call JUCE is making on it.
    closeRequested = true;
}

void AboutComponent::timerCallback()
{
    if (clock() > closeTime || closeRequested)
    {
        stopTimer();
        delete this;
    }
}

void AboutComponent::resized()
{
    const int H = getHeight();
    creditsLabel1.setBounds (328, 225, 192, 79);
    // Reaches down to y 366, behind the site and store links at 347 to 364. They are added after
    // it, so they lie in front and get the clicks.
    creditsLabel2.setBounds (15, 192, 264, 174);
    // Fits the gap the picture leaves between its title, ending at y 48, and its tag line,
    // starting at 72.
    versionLabel.setBounds (161, 52, 150, 16);
    siteLink.setBounds (16, H - 23, 96, 17);
    storeLink.setBounds (112, H - 23, 104, 17);
    frameworkLink.setBounds (416, H - 23, 106, 17);
}

void AboutComponent::paint (juce::Graphics& g)
{
    // The picture ends at y 300 in black, so this fill continues it without a seam to the bottom
    // at 370.
    g.fillAll (juce::Colours::black);
    qor::ui::artwork::drawAboutPicture (g, { -1.0f, 0.0f, 530.0f, 300.0f });
    qor::ui::artwork::drawMakerLogo (g, { (float) (juce::roundToInt (getWidth() * 0.5) - 23), (float) (getHeight() - 56), 46.0f, 46.0f });
}
