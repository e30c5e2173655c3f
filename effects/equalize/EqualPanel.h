#pragma once

#include "effects/equalize/EqualControl.h"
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

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class EqualBase;

/** What the stereo and the mono equaliser panels share: the presets, recall time and super
    slider, the agitation knobs and group, the undo, logo, documentation, configuration and remote
    buttons, and for each curve its curve editor, selected-band read-outs, output level and
    agitation switches. The derived panel adds its own controls, lays everything out and paints
    its frames.

    Controls report only to the panel; the panel turns their reports into parameter changes
    inside host gestures (setParameterNotifyingHost) and writes values back into the controls,
    without notification, only from updateParametersFromFilter(). A gesture still open when the
    panel goes (a wheel's, a press on a curve) is ended then, so that the host never waits for it.

    Threads: message thread. */
class EqualPanel : public juce::Component,
                   public PanelCommon,
                   public juce::ChangeListener,
                   public juce::ActionListener,
                   public juce::Slider::Listener,
                   public juce::Label::Listener,
                   public juce::Button::Listener
{
public:
    static constexpr int numBands = EqualControl::numBands;
    /** Refreshes of the curve's levels fall silent after this long without a new frame (at
        least; slow sample rates wait for more than two frames), and fall by this much a refresh. */
    static constexpr juce::uint32 staleMs = 250;
    static constexpr float fallPerRefresh = 12.0f / 64.0f; // 12 dB in the levels' unit

    /** The parameters of the shared controls that differ between the equalisers. */
    struct Indices
    {
        std::array<int, 4> amplitude, speed;
        int agitationSwitch;
    };

    /** One curve's controls and the parameters they stand for. */
    struct Curve
    {
        std::unique_ptr<MyJuceLabel> bandLabel, gainLabel, levelLabel;
        std::unique_ptr<MyJuceSlider> levelSlider;
        std::unique_ptr<EqualControl> editor;
        std::unique_ptr<MySelectAgitButton> gainsAgitButton, levelAgitButton;
        std::unique_ptr<juce::Label> bandCaption, gainCaption, levelCaption;
        int firstBand = 0, gainIndex = 0, levelIndex = 0, bandIndex = 0, gainsAgitIndex = 0, levelAgitIndex = 0;
        /** A -1 report writes the selected band last, so that it stays selected. */
        bool selectedBandLast = false;
        std::array<float, numBands> shownLevels {};
        bool pressOpen = false;
    };

    ~EqualPanel() override;

    // Message thread: painting and keys (every key goes on to the window and host).
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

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
    /** Message thread: the newest band levels into the curve editors; once the audio has stopped
        handing frames over, the bars fall to silence. Levels measured before the panel opened
        are never shown. */
    void updateEqualView();
    void updateView() { updateEqualView(); }
    void SetControlHighliteInfo (long parameter, short on, short colourIndex);
    int getControlParameterIndex (juce::Component& c);

    int getNumCurves() const noexcept { return numCurves; }
    Curve& getCurve (int c) noexcept { return curves[(size_t) juce::jlimit (0, numCurves - 1, c)]; }
    /** Gestures begun by the panel and not yet ended, per parameter. */
    int openGestures (int parameter) const;

    /** The clock of the level display (tests give their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

protected:
    EqualPanel (MyEditor* editor, const Indices& indices, int numCurves);

    EqualBase& effect() const;
    MyEditor& getEditor() const noexcept { return *editor; }

    /** The derived panel's construction: the curve controls (first band, then the other
        parameters of curve c), created in the order they stack. */
    void makeCurveReadouts (Curve& curve);
    void makeCurveEditor (Curve& curve);
    void makeCurveAgitButtons (Curve& curve);
    /** A caption in the panel's style (regular Arial 11, black, not editable). */
    juce::Label* makeCaption (std::unique_ptr<juce::Label>& field, const char* text, bool centred);
    void makeCommonBottom();
    /** Ends the construction: defaults, the first refresh, the images. */
    void finishConstruction();

    /** The curve's levels as the processor measured them last. */
    virtual const float* signalOf (int curve) = 0;
    /** The selected band of a curve, 0..30. */
    virtual int selectedBandOf (int curve) = 0;
    /** The refresh of the derived panel's own controls (the control lock held). */
    virtual void refreshOwnControls() {}
    /** A click on a derived panel's own button; true when it was one. */
    virtual bool ownButtonClicked (juce::Button*) { return false; }
    /** The highlight of a derived panel's own control; true when the parameter has one. */
    virtual bool highlightOwnControl (long, bool, short) { return false; }
    /** The parameter of a derived panel's own control, -1 for none. */
    virtual int ownControlParameter (const juce::Component&) const { return -1; }

    void paintGround (juce::Graphics& g);
    void beginGesture (int parameter);
    void endGesture (int parameter);
    void beginButtonGesture (int parameter) override { beginGesture (parameter); }
    void endButtonGesture (int parameter) override { endGesture (parameter); }

    std::array<Curve, 2> curves;
    juce::Image qortoolsNewImage, equalImage, logoImage, byoxtImage;
    juce::Image curveBackground;

private:
    int labelParameter (const juce::Label* label) const;
    int sliderParameter (const juce::Slider* slider) const;
    void labelStep (MyJuceLabel& label, int parameter);
    void curveReport (Curve& curve, int curveNumber);
    void refreshCurve (Curve& curve);
    juce::uint32 staleAfterMs() const;

    MyEditor* editor;
    const Indices indices;
    const int numCurves;
    std::map<int, int> gestures;                    // parameter: gestures open
    std::map<const juce::Slider*, int> sliderTouch; // the parameter a slider's drag began
    int64_t lastFrames = 0;
    juce::uint32 lastFrameTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualPanel)
};
