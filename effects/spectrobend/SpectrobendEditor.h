#pragma once

#include "effects/spectrobend/SpectrobendControl.h"
#include "effects/spectrobend/SpectrobendView.h"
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
#include <vector>

class Spectrobend;

/** Spectrobend's panel: every control of the effect on a 540 x 380 design, laid out by formulas
    of the current width and height so that the curve and the parameter column grow with the
    window while the controls keep their size.

    Controls report only to the panel; the panel turns their reports into parameter changes
    inside host gestures (setParameterNotifyingHost), and writes values back into the controls,
    without notification, only from updateParametersFromFilter(). The curve's points are copied
    out of the processor under its control lock and handed back through SetPointsGraph.

    Threads: message thread. */
class SpectrobendComponent : public juce::Component,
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

    explicit SpectrobendComponent (MyEditor* editor);
    ~SpectrobendComponent() override;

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

    /** Message thread: copies every changed value into its control, and the curve, presets,
        super-preset slots and undo state always. */
    void updateParametersFromFilter();
    /** Message thread, every editor tick: the newest spectra into the strips; once the audio has
        stopped handing spectra over, the strips fade out. */
    void updateSpectrobendView();
    void initDefaultValues();
    void SetControlHighliteInfo (long parameter, short on, short colourIndex);
    int getControlParameterIndex (juce::Component& c);

    /** Ticks without new spectra before the strips start fading. */
    static constexpr int staleTicks = 3;

    std::unique_ptr<juce::Component> cadreValeurs;
    std::unique_ptr<juce::Component> cadreLabels;
    std::unique_ptr<juce::Component> cadreDisplay;
    std::unique_ptr<MyJuceSlider> gainSlider;
    std::unique_ptr<MyJuceSlider> mixSlider;
    std::unique_ptr<MyJuceSlider> smoothSlider;
    std::unique_ptr<MyJucePopup> bandsPopup;
    std::unique_ptr<MyJucePopup> scalePopup;
    std::unique_ptr<MyJucePopup> interpolationPopup;
    std::unique_ptr<MyJucePopup> qualityPopup;
    std::unique_ptr<MyJuceLabel> freqInLabel;
    std::unique_ptr<MyJuceLabel> freqOutLabel;
    std::unique_ptr<MyJuceLabel> gainLabel;
    std::unique_ptr<MyJuceLabel> mixLabel;
    std::unique_ptr<MyJuceLabel> smoothLabel;
    std::unique_ptr<SpectrobendView> outputView;
    std::unique_ptr<SpectrobendControl> curveControl;
    std::unique_ptr<juce::Label> gainCaption;
    std::unique_ptr<juce::Label> mixCaption;
    std::unique_ptr<juce::Label> smoothCaption;
    std::unique_ptr<juce::Label> bandsCaption;
    std::unique_ptr<juce::Label> scaleCaption;
    std::unique_ptr<juce::Label> interpolationCaption;
    std::unique_ptr<juce::Label> qualityCaption;
    std::unique_ptr<juce::Label> freqInCaption;
    std::unique_ptr<juce::Label> freqOutCaption;
    std::unique_ptr<MySelectAgitButton> gainAgitButton;
    std::unique_ptr<MySelectAgitButton> mixAgitButton;
    std::unique_ptr<MySelectAgitButton> smoothAgitButton;
    std::unique_ptr<MySelectAgitButton> curveAgitButton;
    std::unique_ptr<SpectrobendView> inputView;

private:
    Spectrobend& effect() const;
    /** The parameter a value label edits, -1 for other labels. */
    int labelParameter (const juce::Label* label) const;
    /** The parameter a slider or knob sets, -1 for none. */
    int sliderParameter (const juce::Slider* slider) const;
    void labelStep (MyJuceLabel& label, int parameter);
    /** The agitation selectors and the parameters they set. */
    std::array<std::pair<MySelectAgitButton*, int>, 4> agitSelectors() const;
    /** The curve editor's points into the processor, and the current point's positions as the
        two frequency parameters. */
    void curveEdited();
    void refreshCurve();

    juce::Image curveBackground;
    MyEditor* editor;
    juce::Image qortoolsNewImage, spectrobendImage, logoImage, byoxtImage;
    qor::ui::RefreshPacing pacing { 0, staleTicks, 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrobendComponent)
};

/** Spectrobend's editor window: the panel filling it, the resize corner, the size kept by the
    processor, and the framework's calls forwarded to the panel.

    Threads: message thread. */
class SpectrobendEditor : public PanelEditor<SpectrobendComponent>
{
public:
    explicit SpectrobendEditor (MyEffect* effectToEdit);
    ~SpectrobendEditor() override;

    /** Message thread, every processor tick: the spectra, and a size a state brought. */
    void timerCallback() override;

private:
    /** A tempo-synced parameter steps its note instead. */
    void stepParameter (long parameter, bool up) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrobendEditor)
};
