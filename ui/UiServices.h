#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What every control of the framework shares: the colours, the host highlight mark, the look of
    the pop-up menus, and the few services that leave the component (menus, confirmations, the
    clipboard). The services go through replaceable presenters so that a program without a
    display (the tests) can answer them.

    Threads: message thread only. */
namespace qor::ui
{
/** Value text outside tempo sync, and the text of the pop-up menus. */
constexpr juce::uint32 normalColour = 0xffffd79d;
/** Value text of a parameter that follows the host tempo. */
constexpr juce::uint32 synchroColour = 0xff9dd1ff;
constexpr juce::uint32 menuBackgroundColour = 0xff000000;
constexpr juce::uint32 menuHighlightColour = 0xff8b0000;

/** The mark for host highlight index 0..3 (red, cornflower blue, light green, yellow); any other
    index keeps current. Off is transparent black. */
juce::Colour highlightColourFor (bool on, int colourIndex, juce::Colour current) noexcept;

/** The 1-pixel outline around the whole component, unless colour is transparent black. */
void drawHighlightFrame (juce::Graphics& g, const juce::Component& c, juce::Colour colour);

/** A drag of the main mouse at a point of c, for a control that keeps following a pointer
    standing still (its elastic mode ticks on a timer between mouse events). */
juce::MouseEvent heldPointerDrag (juce::Component& c, juce::Point<float> at);

/** The look of every control's pop-up menu: black, amber text, dark red highlight. */
std::shared_ptr<juce::LookAndFeel_V2> makeMenuLookAndFeel();

//==============================================================================
/** Shows menu for owner and calls done with the chosen item id (0: dismissed) on the message
    thread, only while owner still exists. The menu look is kept alive until the menu is gone. */
void showMenu (juce::PopupMenu menu, juce::PopupMenu::Options options, juce::Component& owner,
               std::function<void (int)> done);

/** An OK/Cancel question; done(true) for OK, only while owner still exists. */
void askOkCancel (const juce::String& title, const juce::String& message, juce::Component& owner,
                  std::function<void (bool)> done);

/** The folder of the suite's manuals: "Documentation/Qor Tools" in the system's common
    application-data folder. */
juce::File documentationFolder();
/** The manual to open for a user language, from folder: the French one for French ("fr", "fra",
    "fre", any case) when it exists, else the English one when it exists, else none. */
juce::File documentationFile (const juce::File& folder, const juce::String& userLanguage);

/** Asks the user for a configuration file (*.qor, starting in the documents folder) to write
    (save) or to read, without a modal loop; done gets it on the message thread, an empty file
    when cancelled, and only while owner exists. holder keeps the chooser alive meanwhile. */
void chooseConfigurationFile (std::unique_ptr<juce::FileChooser>& holder, bool save, juce::Component& owner,
                              std::function<void (const juce::File&)> done);

juce::String getClipboardText();
void setClipboardText (const juce::String& text);

/** Replacements for the services above (tests). A presenter answers through the callback it is
    given, at once or later; an empty function restores JUCE's own. */
using MenuPresenter = std::function<void (juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>)>;
using QuestionPresenter = std::function<void (const juce::String& title, const juce::String& message, std::function<void (bool)>)>;
struct ClipboardPresenter
{
    std::function<juce::String()> read;
    std::function<void (const juce::String&)> write;
};
void setMenuPresenter (MenuPresenter presenter);
void setQuestionPresenter (QuestionPresenter presenter);
void setClipboardPresenter (ClipboardPresenter presenter);
} // namespace qor::ui
