/*
 * Shared helpers for the controls: highlight colours, menu look, manuals, and the services that
 * ask the user or reach the clipboard. Menus, questions and the clipboard first look for a
 * presenter held in a function-local static, and use JUCE when it is empty. Menu, question and
 * file answers arrive by callback, possibly after the asking component is gone, so each goes
 * through a SafePointer to the owner before done is called.
 */
#include "ui/UiServices.h"

namespace qor::ui
{
namespace
{
// Built empty at first use, and returned by reference so that setMenuPresenter can replace it in
// place.
MenuPresenter& menuPresenter()
{
    static MenuPresenter presenter;
    return presenter;
}

QuestionPresenter& questionPresenter()
{
    static QuestionPresenter presenter;
    return presenter;
}

ClipboardPresenter& clipboardPresenter()
{
    static ClipboardPresenter presenter;
    return presenter;
}
} // namespace

juce::Colour highlightColourFor (bool on, int colourIndex, juce::Colour current) noexcept
{
    if (! on)
        return juce::Colours::transparentBlack;

    // An index outside 0..3, such as 7, keeps the colour already shown.
    switch (colourIndex)
    {
        case 0: return juce::Colour (0xffff0000);
        case 1: return juce::Colour (0xff6495ed);
        case 2: return juce::Colour (0xff90ee90);
        case 3: return juce::Colour (0xffffff00);
        default: return current;
    }
}

void drawHighlightFrame (juce::Graphics& g, const juce::Component& c, juce::Colour colour)
{
    // Returns before setColour, so a control without a highlight leaves g's colour as it was.
    if (colour == juce::Colours::transparentBlack)
        return;
    g.setColour (colour);
    g.drawRect (c.getLocalBounds(), 1);
}

// The press is given the same place and time as the drag, so the distance from the drag's start
// reads 0; a control must measure movement from its own stored position. The final true marks the
// event as a drag rather than a click.
juce::MouseEvent heldPointerDrag (juce::Component& c, juce::Point<float> at)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::currentModifiers, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, at, now, 1, true };
}

std::shared_ptr<juce::LookAndFeel_V2> makeMenuLookAndFeel()
{
    auto laf = std::make_shared<juce::LookAndFeel_V2>();
    laf->setColour (juce::PopupMenu::backgroundColourId, juce::Colour (menuBackgroundColour));
    laf->setColour (juce::PopupMenu::textColourId, juce::Colour (normalColour));
    laf->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (menuHighlightColour));
    laf->setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (normalColour));
    return laf;
}

void showMenu (juce::PopupMenu menu, juce::PopupMenu::Options options, juce::Component& owner,
               std::function<void (int)> done)
{
    // The menu does not own its look, so the shared pointer is captured by the answer to keep it
    // alive while the menu is open.
    auto laf = makeMenuLookAndFeel();
    menu.setLookAndFeel (laf.get());
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);

    // Message thread: the menu's answer. The look outlives the menu window by one message.
    auto answer = [safeOwner, laf, done = std::move (done)] (int result) mutable
    {
        // The owner may be deleted while the menu is open; done often refers to it, so it is then
        // skipped.
        if (safeOwner != nullptr && done)
            done (result);
        // Moving laf into a posted message delays its release until the current callback has
        // returned. The lambda is mutable because of this move.
        juce::MessageManager::callAsync ([keep = std::move (laf)] {});
    };

    // The presenter gets a reference to this function's own menu, which ends when showMenu
    // returns: one that answers later must copy what it needs.
    if (auto& presenter = menuPresenter())
        presenter (menu, options, std::move (answer));
    else
        menu.showMenuAsync (options, std::move (answer));
}

void askOkCancel (const juce::String& title, const juce::String& message, juce::Component& owner,
                  std::function<void (bool)> done)
{
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    // Message thread: the dialog's answer.
    auto answer = [safeOwner, done = std::move (done)] (bool ok)
    {
        if (safeOwner != nullptr && done)
            done (ok);
    };

    if (auto& presenter = questionPresenter())
    {
        // The replacement takes over the whole question, so no dialog is opened as well.
        presenter (title, message, std::move (answer));
        return;
    }

    // With a callback given, the box returns at once and its result comes later: 1 for OK, 0 for
    // Cancel, turned into a bool here.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon, title, message, {}, {}, &owner,
                                        juce::ModalCallbackFunction::create ([answer] (int result)
                                                                             { answer (result != 0); }));
}

juce::File documentationFolder()
{
    // Builds a path only; whether the folder exists is not checked.
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory).getChildFile ("Documentation").getChildFile ("Qor Tools");
}

juce::File documentationFile (const juce::File& folder, const juce::String& language)
{
    const auto french = folder.getChildFile ("Qor Tools Zt_Fr.pdf");
    const auto english = folder.getChildFile ("Qor Tools Zt_Eng.pdf");
    // Whole codes are compared: "FR" counts as French, while "fr-CA" does not and gets the English
    // manual.
    const bool isFrench = language.equalsIgnoreCase ("fr") || language.equalsIgnoreCase ("fra") || language.equalsIgnoreCase ("fre");
    if (isFrench && french.existsAsFile())
        return french;
    if (english.existsAsFile())
        return english;
    // An empty File means that no manual was found, so callers must test for it before opening.
    return {};
}

void chooseConfigurationFile (std::unique_ptr<juce::FileChooser>& holder, bool save, juce::Component& owner,
                              std::function<void (const juce::File&)> done)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    // Assigning holder destroys the chooser of an earlier call, so one holder serves one request
    // at a time.
    holder = std::make_unique<juce::FileChooser> (juce::translate (save ? "Save configuration" : "Load configuration"), folder, "*.qor");
    // Saving asks before it replaces an existing file.
    const int flags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    juce::Component::SafePointer<juce::Component> safe (&owner);
    // Message thread: the chooser's answer, only while its owner exists.
    holder->launchAsync (flags, [safe, done = std::move (done)] (const juce::FileChooser& chooser)
                         {
                             if (safe != nullptr && done)
                                 done (chooser.getResult()); });
}

juce::String getClipboardText()
{
    // read and write are tested separately, so a presenter may replace just one of them.
    if (auto& p = clipboardPresenter(); p.read)
        return p.read();
    return juce::SystemClipboard::getTextFromClipboard();
}

void setClipboardText (const juce::String& text)
{
    if (auto& p = clipboardPresenter(); p.write)
        p.write (text);
    else
        juce::SystemClipboard::copyTextToClipboard (text);
}

// The setters take no lock; a new presenter serves the next call, not a menu already open.
void setMenuPresenter (MenuPresenter presenter) { menuPresenter() = std::move (presenter); }
void setQuestionPresenter (QuestionPresenter presenter) { questionPresenter() = std::move (presenter); }
void setClipboardPresenter (ClipboardPresenter presenter) { clipboardPresenter() = std::move (presenter); }
} // namespace qor::ui
