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
#include "ui/PanelCommon.h"
#include "ui/PanelEditor.h"
#include "ui/RefreshPacing.h"

#include <array>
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
                           public PanelCommon,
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

    std::unique_ptr<juce::Component> cadreDisplay;
    std::unique_ptr<MyJuceSlider> mixSlider;
    std::unique_ptr<MyJuceLabel> mixLabel;
    std::unique_ptr<MyJuceLabel> scaleLabel;
    std::unique_ptr<MyJuceLabel> shiftLabel;
    std::unique_ptr<MyJucePopup> bandsPopup;
    std::unique_ptr<SlidespecView> view;
    std::unique_ptr<MyJuceSimpleTextButton> scaleLockButton;
    std::unique_ptr<MyJuceSimpleTextButton> shiftLockButton;
    std::unique_ptr<juce::Label> scaleCaption;
    std::unique_ptr<juce::Label> shiftCaption;
    std::unique_ptr<juce::Label> bandsCaption;
    std::unique_ptr<juce::Label> mixCaption;
    std::unique_ptr<MySelectAgitButton> scaleAgitButton;
    std::unique_ptr<MySelectAgitButton> shiftAgitButton;
    std::unique_ptr<MySelectAgitButton> mixAgitButton;

private:
    Slidespec& effect() const;
    /** The parameter a value label edits, -1 for other labels. */
    int labelParameter (const juce::Label* label) const;
    /** The parameter a slider or knob sets, -1 for none (the pad sets two). */
    int sliderParameter (const juce::Slider* slider) const;
    void labelStep (MyJuceLabel& label, int parameter);
    /** The agitation selectors and the parameters they set. */
    std::array<std::pair<MySelectAgitButton*, int>, 3> agitSelectors() const;
    void padMoved();

    MyEditor* editor;
    juce::Image qortoolsNewImage, slidespecImage, logoImage, byoxtImage;
    juce::Image padBackground;
    qor::ui::RefreshPacing pacing { 0, staleTicks, 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidespecComponent)
};

/** Slidespec's editor window: the panel filling it, the resize corner, the size kept by the
    processor, the pad's spectrum about ten times a second, and the value labels' steps.

    Threads: message thread. */
class SlidespecEditor : public PanelEditor<SlidespecComponent>
{
public:
    /** Least time between two refreshes of the pad's spectrum. */
    static constexpr juce::uint32 viewIntervalMs = 80;

    explicit SlidespecEditor (MyEffect* effectToEdit);
    ~SlidespecEditor() override;

    /** Message thread, every processor tick: the spectrum (at most every viewIntervalMs), and a
        size a state brought. */
    void timerCallback() override;

private:
    /** A tempo-synced parameter steps its note instead. */
    void stepParameter (long parameter, bool up) override;

    juce::uint32 lastViewRefresh = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidespecEditor)
};
