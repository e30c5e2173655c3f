#pragma once

#include "effects/spectrobend/SpectrobendControl.h"
#include "effects/spectrobend/SpectrobendView.h"
#include "ui/PanelBuilder.h"
#include "ui/PanelEditor.h"
#include "ui/RefreshPacing.h"

#include <memory>

class Spectrobend;

/** Spectrobend's panel: every control of the effect on a 540 x 380 design, laid out by formulas
    of the current width and height so that the curve and the parameter column grow with the
    window while the controls keep their size. The controls are declared to PanelBuilder, which
    wires, refreshes and lights them; the panel keeps the curve editor, the two spectrum strips
    and its layout. The curve's points are copied out of the processor under its control lock
    and handed back through SetPointsGraph.

    Threads: message thread. */
class SpectrobendComponent : public PanelBuilder
{
public:
    static constexpr int designWidth = 540;
    static constexpr int designHeight = 380;
    /** Ticks without new spectra before the strips start fading. */
    static constexpr int staleTicks = 3;

    explicit SpectrobendComponent (MyEditor* editor);
    ~SpectrobendComponent() override;

    void resized() override;
    /** Message thread, every editor tick: the newest spectra into the strips; once the audio has
        stopped handing spectra over, the strips fade out. */
    void updateView() override;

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
    bool stepOwnText (int i, bool up, char* text, bool large, float& value) override;
    void paintOwnGround (juce::Graphics&) override;
    void refreshOwnControls() override;
    bool ownChange (juce::ChangeBroadcaster*) override;
    /** The curve editor's points into the processor, and the current point's positions as the
        two frequency parameters. */
    void curveEdited();
    void refreshCurve();

    juce::Image curveBackground;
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

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrobendEditor)
};
