#pragma once

#include "effects/contrast/ContrastView.h"
#include "ui/MidiBindComponent.h"
#include "ui/MyEditor.h"
#include "ui/MyJuceButtons.h"
#include "ui/MyJuceLabel.h"
#include "ui/MyJucePopup.h"
#include "ui/MyJucePresets.h"
#include "ui/MyJuceSlider.h"
#include "ui/MyJuceSuperPreset.h"
#include "ui/MyJuceVuMeter.h"
#include "ui/OSCConfigComponent.h"
#include "ui/PanelCommon.h"
#include "ui/PanelEditor.h"
#include "ui/RefreshPacing.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Contrast;

/** Contrast's panel: the spectrum view with its thresholds and range on the left, gain and mix
    above it; the three levels, the smoothing and their colour scales in the middle column;
    presets, recall time and agitation on the right; the super slider along the bottom. A
    540 x 380 design laid out by formulas of the current width and height, so that the view
    grows with the window while the controls keep their size.

    Controls report only to the panel; the panel turns their reports into parameter changes
    inside host gestures (setParameterNotifyingHost), and writes values back into the controls,
    without notification, only from updateParametersFromFilter(). Every gesture it opens it
    closes, at the latest when it is deleted.

    Threads: message thread. */
class ContrastComponent : public juce::Component,
                          public PanelCommon,
                          public juce::ChangeListener,
                          public juce::ActionListener,
                          public juce::Slider::Listener,
                          public juce::Label::Listener,
                          public juce::Button::Listener
{
public:
    static constexpr int designWidth = 540;
    static constexpr int designHeight = 380;
    /** Refreshes without new spectra before the lines start to fall, and their fall per refresh. */
    static constexpr int staleTicks = 3;
    static constexpr double fallPerTickDb = 12.0;

    explicit ContrastComponent (MyEditor* editor);
    ~ContrastComponent() override;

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

    /** Message thread: the Alt-click values of the sliders and of the view. */
    void initDefaultValues();
    /** Message thread: copies every changed value into its control, and the presets,
        super-preset slots and undo state always. */
    void updateParametersFromFilter();
    /** Message thread: the newest spectra into the view; once the audio has stopped handing
        spectra over, the lines fall to silence. */
    void updateContrastView();
    int SetControlHighliteInfo (long parameter, short on, short colourIndex);
    int getControlParameterIndex (juce::Component& c);
    /** Parameters whose gesture the panel opened and has not ended yet. */
    std::vector<int> openGestureParameters() const;

    std::unique_ptr<juce::Component> cadreDisplay;
    std::unique_ptr<ContrastView> view;
    std::unique_ptr<MyJuceVuMeter> bandH;
    std::unique_ptr<juce::Component> cadreValeurs;
    std::unique_ptr<juce::Label> levelsLetters;
    std::unique_ptr<juce::Component> cadreMix;
    std::unique_ptr<juce::Component> cadreGain;
    std::unique_ptr<MyJuceSlider> gainSlider;
    std::unique_ptr<MyJuceSlider> mixSlider;
    std::unique_ptr<MyJuceLabel> gainLabel;
    std::unique_ptr<MyJuceLabel> mixLabel;
    std::unique_ptr<MyJucePopup> bandsPopup;
    std::unique_ptr<MyJuceSlider> weakSlider;
    std::unique_ptr<MyJuceSlider> mediumSlider;
    std::unique_ptr<MyJuceSlider> strongSlider;
    std::unique_ptr<MyJuceSlider> smoothSlider;
    std::unique_ptr<MyJuceLabel> weakLabel;
    std::unique_ptr<MyJuceLabel> mediumLabel;
    std::unique_ptr<MyJuceLabel> strongLabel;
    std::unique_ptr<MyJuceLabel> smoothLabel;
    std::unique_ptr<juce::Label> gainCaption;
    std::unique_ptr<juce::Label> mixCaption;
    std::unique_ptr<juce::Label> bandsCaption;
    std::unique_ptr<juce::Label> levelsCaption;
    std::unique_ptr<juce::Label> smoothCaption;
    std::unique_ptr<MyJuceVuMeter> bandV;
    std::unique_ptr<MySelectAgitButton> weakAgitButton;
    std::unique_ptr<MySelectAgitButton> mediumAgitButton;
    std::unique_ptr<MySelectAgitButton> strongAgitButton;
    std::unique_ptr<MySelectAgitButton> smoothAgitButton;
    std::unique_ptr<MySelectAgitButton> mixAgitButton;
    std::unique_ptr<MySelectAgitButton> gainAgitButton;

private:
    Contrast& effect() const;
    /** The parameter a value label edits, -1 for other labels. */
    int labelParameter (const juce::Label* label) const;
    /** The parameter a slider or knob sets, -1 for none. */
    int sliderParameter (const juce::Slider* slider) const;
    void labelStep (MyJuceLabel& label, int parameter);
    /** The agitation selectors and the parameters they set. */
    std::array<std::pair<MySelectAgitButton*, int>, 6> agitSelectors() const;

    /** Gestures are keyed by the control that opened them: a knob ends the parameter it began
        even when the agitation group changed meanwhile. */
    void beginGesture (const void* control, int parameter);
    void endGestures (const void* control);

    MyEditor* editor;
    juce::Image qortoolsNewImage, contrastImage, logoImage, byoxtImage;
    juce::Image viewBackground;
    qor::ui::RefreshPacing pacing { 0, staleTicks };
    std::vector<std::pair<const void*, int>> openGestures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContrastComponent)
};

/** Contrast's editor window: the panel filling it, the resize corner, the size kept by the
    processor, the view's spectra about ten times a second, and the value labels' steps.

    Threads: message thread. */
class ContrastEditor : public PanelEditor<ContrastComponent>
{
public:
    /** Least time between two refreshes of the view's spectra. */
    static constexpr juce::uint32 viewIntervalMs = 80;

    explicit ContrastEditor (MyEffect* effectToEdit);
    ~ContrastEditor() override;

    /** Message thread, every processor tick: the spectra (at most every viewIntervalMs), and a
        size a state brought. */
    void timerCallback() override;

private:
    /** A tempo-synced parameter steps its note instead. */
    void stepParameter (long parameter, bool up) override;

    juce::uint32 lastViewRefresh = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContrastEditor)
};
