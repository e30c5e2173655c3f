#pragma once

#include "effects/slidespec/SlidespecView.h"
#include "ui/MidiBindComponent.h"
#include "ui/MyEditor.h"
#include "ui/MyJuceButtons.h"
#include "ui/MyJuceLabel.h"
#include "ui/MyJucePopup.h"
#include "ui/MyJucePresets.h"
#include "ui/MyJuceSlider.h"
#include "ui/MyJuceSuperPreset.h"
#include "ui/OSCConfigComponent.h"

#include <functional>
#include <memory>

class Slidespec;

/** Slidespec's panel: the pad over the output spectrum (shift across, scale up), the mix and
    the frequency resolution beside it, the presets, recall time and agitation on the right, the
    super slider along the bottom. A 520 x 380 design laid out by formulas of the current width
    and height, so that the pad grows with the window while the controls keep their size.

    Controls report only to the panel; the panel turns their reports into parameter changes
    inside host gestures (setParameterNotifyingHost), and writes values back into the controls,
    without notification, only from updateParametersFromFilter().

    Threads: message thread. */
class SlidespecComponent : public juce::Component,
                           public juce::ChangeListener,
                           public juce::ActionListener,
                           public juce::Slider::Listener,
                           public juce::Label::Listener,
                           public juce::Button::Listener
{
public:
    static constexpr int designWidth = 520;
    static constexpr int designHeight = 380;
    /** Refreshes without new spectra before the line starts to fall, and its fall per refresh. */
    static constexpr int staleTicks = 3;
    static constexpr double fallPerTickDb = 12.0;

    explicit SlidespecComponent (MyEditor* editor);
    ~SlidespecComponent() override;

    // Message thread: painting, layout and keys (every key goes on to the window and host).
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    // Message thread: the controls' reports.
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String& message) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;
    void buttonClicked (juce::Button*) override;

    /** Message thread: copies every changed value into its control, and the presets,
        super-preset slots and undo state always. */
    void updateParametersFromFilter();
    /** Message thread: the newest output spectrum into the pad; once the audio has stopped
        handing spectra over, the line falls to silence. */
    void updateSlidespecView();
    void SetControlHighliteInfo (long parameter, short on, short colourIndex);
    int getControlParameterIndex (juce::Component& c);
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

    std::unique_ptr<juce::Component> cadreDisplay;
    std::unique_ptr<MyJucePresets> presets;
    std::unique_ptr<MyJuceSlider> interSpeedSlider;
    std::unique_ptr<MyJuceLabel> interSpeedLabel;
    std::unique_ptr<MyJuceSimpleTextButton> loadSpeedButton;
    std::unique_ptr<MyJuceSuperPreset> superPreset;
    std::unique_ptr<MyJuceSlider> mixSlider;
    std::unique_ptr<MyJuceLabel> mixLabel;
    std::unique_ptr<MyJuceLabel> scaleLabel;
    std::unique_ptr<MyJuceLabel> shiftLabel;
    std::unique_ptr<MyJucePopup> bandsPopup;
    std::unique_ptr<SlidespecView> view;
    std::unique_ptr<MyJuceSimpleTextButton> scaleLockButton;
    std::unique_ptr<MyJuceSimpleTextButton> shiftLockButton;
    std::unique_ptr<MyJuceSimpleTextButton> saveButton;
    std::unique_ptr<MyJuceSimpleTextButton> loadButton;
    std::unique_ptr<juce::Slider> agitAmplKnob;
    std::unique_ptr<MyJuceSimpleTextButton> agitationButton;
    std::unique_ptr<MyJuceLabel> agitAmplLabel;
    std::unique_ptr<juce::Slider> agitSpeedKnob;
    std::unique_ptr<MyJuceLabel> agitSpeedLabel;
    std::unique_ptr<juce::Label> scaleCaption;
    std::unique_ptr<juce::Label> shiftCaption;
    std::unique_ptr<juce::Label> bandsCaption;
    std::unique_ptr<juce::Label> mixCaption;
    std::unique_ptr<MySelectAgitButton> scaleAgitButton;
    std::unique_ptr<MySelectAgitButton> shiftAgitButton;
    std::unique_ptr<MySelectAgitButton> mixAgitButton;
    std::unique_ptr<MyJuceSlider> superSlider;
    std::unique_ptr<juce::ImageButton> logoButton;
    std::unique_ptr<juce::HyperlinkButton> newVersionLink;
    std::unique_ptr<MidiBindComponent> midiPanel;
    std::unique_ptr<MyJucePopup> agitGroupPopup;
    std::unique_ptr<MyJuceSimpleTextButton> midiButton;
    std::unique_ptr<MyJuceSimpleTextButton> oscButton;
    std::unique_ptr<OSCConfigComponent> oscPanel;
    std::unique_ptr<MyJuceSimpleTextButton> undoButton;
    std::unique_ptr<MyJuceSimpleTextButton> redoButton;
    std::unique_ptr<juce::ImageButton> docButton;

private:
    Slidespec& effect() const;
    /** The parameter a value label edits, -1 for other labels. */
    int labelParameter (const juce::Label* label) const;
    /** The parameter a slider or knob sets, -1 for none (the pad sets two). */
    int sliderParameter (const juce::Slider* slider) const;
    void labelStep (MyJuceLabel& label, int parameter);
    void padMoved();
    void openDocumentation();
    void saveConfiguration();
    void loadConfiguration();

    MyEditor* editor;
    juce::Image qortoolsNewImage, slidespecImage, logoImage, byoxtImage;
    juce::Image padBackground;
    int64_t lastSpectrumFrames = 0;
    int ticksWithoutSpectra = 0;
    std::unique_ptr<juce::FileChooser> fileChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidespecComponent)
};

/** Slidespec's editor window: the panel filling it, the resize corner, the size kept by the
    processor, the pad's spectrum about ten times a second, and the value labels' steps.

    Threads: message thread. */
class SlidespecEditor : public MyEditor
{
public:
    /** Least time between two refreshes of the pad's spectrum. */
    static constexpr juce::uint32 viewIntervalMs = 80;

    explicit SlidespecEditor (MyEffect* effectToEdit);
    ~SlidespecEditor() override;

    /** Message thread, every processor tick: the spectrum (at most every viewIntervalMs), and a
        size a state brought. */
    void timerCallback() override;
    void updateParametersFromFilter() override;
    void SetControlHighliteInfo (long parameter, short on, short colourIndex) override;
    int getControlParameterIndex (juce::Component& c) override;
    /** One text step of a parameter up or down (Command: the large step); a tempo-synced one
        steps its note instead. */
    void IncrParametre (long parameter) override;
    void DecrParametre (long parameter) override;

    SlidespecComponent& getPanel() noexcept { return panel; }

    /** The clock of the spectrum's refresh (tests give their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

private:
    void stepParameter (long parameter, bool up);

    SlidespecComponent panel;
    juce::uint32 lastViewRefresh = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidespecEditor)
};
