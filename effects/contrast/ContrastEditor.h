#pragma once

#include "effects/contrast/ContrastView.h"
#include "ui/MyJuceVuMeter.h"
#include "ui/PanelBuilder.h"
#include "ui/PanelEditor.h"
#include "ui/RefreshPacing.h"

#include <memory>

class Contrast;

/** Contrast's panel: the spectrum view with its thresholds and range on the left, gain and mix
    above it; the three levels, the smoothing and their colour scales in the middle column;
    presets, recall time and agitation on the right; the super slider along the bottom. A
    540 x 380 design laid out by formulas of the current width and height, so that the view
    grows with the window while the controls keep their size. The controls are declared to
    PanelBuilder, which wires, refreshes and lights them; the panel keeps the view, its scales
    and its layout.

    Threads: message thread. */
class ContrastComponent : public PanelBuilder
{
public:
    static constexpr int designWidth = 540;
    static constexpr int designHeight = 380;
    /** Refreshes without new spectra before the lines start to fall, and their fall per refresh. */
    static constexpr int staleTicks = 3;
    static constexpr double fallPerTickDb = 12.0;

    explicit ContrastComponent (MyEditor* editor);
    ~ContrastComponent() override;

    void resized() override;
    /** Message thread: the newest spectra into the view; once the audio has stopped handing
        spectra over, the lines fall to silence. */
    void updateView() override;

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
    void paintOwnGround (juce::Graphics&) override;
    void refreshOwnControls() override;
    void initOwnDefaults() override;
    /** The view's drags of its four lines. */
    bool ownAction (const juce::String& message) override;
    MyJuceVuMeter* scale (std::unique_ptr<MyJuceVuMeter>& field, const char* name);

    juce::Image viewBackground;
    qor::ui::RefreshPacing pacing { 0, staleTicks };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContrastComponent)
};

/** Contrast's editor window: the panel filling it, the resize corner, the size kept by the
    processor, the view's spectra about ten times a second, and the value labels' steps.

    Threads: message thread. */
class ContrastEditor : public PanelEditor<ContrastComponent>
{
public:
    /** Least time between two refreshes of the view's spectra. */
    static constexpr juce::uint32 viewIntervalMs = 81;

    explicit ContrastEditor (MyEffect* effectToEdit);
    ~ContrastEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContrastEditor)
};
