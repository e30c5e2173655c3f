#pragma once

#include "core/MyEffect.h"
#include "ui/MidiBindComponent.h"
#include "ui/MyJuceButtons.h"
#include "ui/MyJuceLabel.h"
#include "ui/MyJucePopup.h"
#include "ui/MyJucePresets.h"
#include "ui/MyJuceSlider.h"
#include "ui/MyJuceSuperPreset.h"
#include "ui/OSCConfigComponent.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class MyEditor;

/** What every effect panel has and does alike: the presets strip and super preset, the recall
    time, the agitation group and its knobs, the undo, logo, documentation, configuration and
    remote buttons with their panels, and the hooks tests replace (the file chooser, the opening
    of a file, the user's language, the manuals' folder). A panel derives from juce::Component and
    from this; it creates the controls, lays them out and handles its own, and hands the shared
    work here.

    Threads: message thread. */
class PanelCommon
{
public:
    /** The parameters of the shared controls, which each effect numbers its own way. */
    struct SharedParameters
    {
        int preset, superSlider, interSpeed, loadSpeed, agitation;
        /** Per agitation group 0..3. */
        std::array<int, 4> amplitude, speed;
    };

    /** The parameters the agitation knobs address for the selected group. */
    int getAgitAmplIndex() const;
    int getAgitSpeedIndex() const;

    /** Asks the user for a configuration file (save: a file to write) and calls back with it on
        the message thread; an empty file when cancelled. Replaceable (tests). */
    std::function<void (bool save, std::function<void (const juce::File&)>)> chooseFile;
    /** Opens a file with the system's default application. Replaceable (tests). */
    std::function<void (const juce::File&)> openFile = [] (const juce::File& f)
    { f.startAsProcess(); };
    /** The user's language (tests give their own). */
    std::function<juce::String()> userLanguage = []
    { return juce::SystemStats::getUserLanguage(); };
    /** Where the manuals are looked for (tests give their own). */
    juce::File documentationFolder;

    std::unique_ptr<MyJucePresets> presets;
    std::unique_ptr<MyJuceSuperPreset> superPreset;
    std::unique_ptr<MyJuceSlider> superSlider, interSpeedSlider;
    std::unique_ptr<MyJuceLabel> interSpeedLabel, agitAmplLabel, agitSpeedLabel;
    std::unique_ptr<MyJuceSimpleTextButton> loadSpeedButton, agitationButton, saveButton, loadButton, midiButton, oscButton, undoButton, redoButton;
    std::unique_ptr<MyJucePopup> agitGroupPopup;
    std::unique_ptr<juce::Slider> agitAmplKnob, agitSpeedKnob;
    std::unique_ptr<juce::ImageButton> logoButton, docButton;
    std::unique_ptr<juce::HyperlinkButton> newVersionLink;
    std::unique_ptr<MidiBindComponent> midiPanel;
    std::unique_ptr<OSCConfigComponent> oscPanel;

protected:
    /** An agitation selector and the parameter it sets. */
    using AgitSelector = std::pair<MySelectAgitButton*, int>;

    /** panel: the component deriving from this (the chooser's owner, the target of the
        callbacks' safety checks). */
    PanelCommon (juce::Component& panel, MyEditor& editor, const SharedParameters& parameters);
    virtual ~PanelCommon();

    /** Opens the manual in the user's language, when there is one. */
    void openDocumentation();
    /** Writes the configuration to a file the user chooses; reads one in. Nothing happens when
        the panel is gone by the time the file is chosen. */
    void saveConfiguration();
    void loadConfiguration();

    /** A click on one of the shared buttons (configuration, remote, undo, logo, documentation);
        false when the button is none of them, or not in a state that acts (not down, disabled).
        The OSC button opens its panel only when the panel shows it. */
    bool sharedButtonClicked (juce::Button* b);

    /** The host's highlight of a shared control; false when the parameter has none here. The
        recall time's controls are the panel's to light and to name, as each panel has them. */
    bool highlightSharedControl (long parameter, bool lit, short colourIndex);
    /** The parameter of a shared control, -1 for any other component. */
    int sharedControlParameter (const juce::Component& c) const;

    /** The super slider, the recall time and the agitation switch, when their parameters
        changed; the control lock is held. */
    void refreshRecallControls();
    /** The selected agitation group's knobs and labels, when the group changed or their
        parameters did; the control lock is held. */
    void refreshAgitationControls();
    /** The presets strip (its text when the preset changed), the super-preset slots, undo and
        redo, the MIDI panel when open, and the OSC button's two-second flash on a message; the
        control lock is held. */
    void refreshSharedControls();

    /** A click on one of the switches: its parameter set to its toggle state (1 or 0) inside a
        gesture; false when b is none of them. */
    bool switchClicked (juce::Button* b, std::initializer_list<std::pair<juce::Button*, int>> switches);
    /** A click on one of the agitation selectors: its parameter set to the selector's agitation
        inside a gesture; false when b is none of them. */
    template <typename Selectors>
    bool agitButtonClicked (juce::Button* b, const Selectors& buttons)
    {
        for (auto [button, i] : buttons)
            if (b == button)
            {
                setFromAgitButton (*button, i);
                return true;
            }
        return false;
    }
    bool agitButtonClicked (juce::Button* b, std::initializer_list<AgitSelector> buttons)
    {
        return agitButtonClicked<std::initializer_list<AgitSelector>> (b, buttons);
    }
    /** Each agitation selector whose parameter changed shows the new value; the lock is held. */
    template <typename Selectors>
    void refreshAgitButtons (const Selectors& buttons)
    {
        for (auto [button, i] : buttons)
            refreshAgitButton (*button, i);
    }
    void refreshAgitButtons (std::initializer_list<AgitSelector> buttons)
    {
        refreshAgitButtons<std::initializer_list<AgitSelector>> (buttons);
    }

    /** The ground every panel shares, in a panel of W x H: the family name, the effect's name in
        nameArea, the maker's logo and signature, the light boxes of the presets, agitation and
        super-slider columns and the footer's rule. */
    static void paintSharedGround (juce::Graphics& g, int W, int H, const juce::Image& familyName, const juce::Image& effectName,
                                   juce::Rectangle<int> nameArea, const juce::Image& logo, const juce::Image& signature);
    /** The light inside of a value frame, one pixel in from its bounds. */
    static void fillFrame (juce::Graphics& g, const juce::Component& frame);

    /** The gesture around a button's change; a panel that keeps count of its gestures adds it. */
    virtual void beginButtonGesture (int parameter) { effectRef.beginParameterChangeGesture (parameter); }
    virtual void endButtonGesture (int parameter) { effectRef.endParameterChangeGesture (parameter); }

    std::unique_ptr<juce::FileChooser> fileChooser;
    const SharedParameters sharedParameters;

private:
    void setFromAgitButton (MySelectAgitButton& button, int parameter);
    void refreshAgitButton (MySelectAgitButton& button, int parameter);

    juce::Component& panel;
    MyEffect& effectRef;
};
