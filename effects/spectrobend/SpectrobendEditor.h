#pragma once

#include "effects/spectrobend/SpectrobendControl.h"
#include "effects/spectrobend/SpectrobendView.h"
#include "ui/EffectEditor.h"
#include "ui/PanelBuilder.h"

#include <memory>

class Spectrobend;

/** Spectrobend's panel: every control of the effect on a 540 x 380 design, laid out by formulas
    of the current width and height so that the curve and the parameter column grow with the
    window while the controls keep their size. The controls are declared to PanelBuilder, which
    wires, refreshes and lights them; the panel keeps the curve editor, the two spectrum strips
    and its layout. The curve's points are copied out of the processor under its control lock
    and handed back through SetPointsGraph.

    Threads: message thread. */
class SpectrobendComponent : public EffectPanel<Spectrobend, 540, 380>
{
public:
    explicit SpectrobendComponent (MyEditor* editor);

    std::unique_ptr<juce::Component> cadreValeurs, cadreLabels, cadreDisplay;
    std::unique_ptr<MyJuceSlider> gainSlider, mixSlider, smoothSlider;
    std::unique_ptr<MyJucePopup> bandsPopup, scalePopup, interpolationPopup, qualityPopup;
    std::unique_ptr<MyJuceLabel> freqInLabel, freqOutLabel, gainLabel, mixLabel, smoothLabel;
    std::unique_ptr<SpectrobendView> outputView, inputView;
    std::unique_ptr<SpectrobendControl> curveControl;
    std::unique_ptr<juce::Label> gainCaption, mixCaption, smoothCaption, bandsCaption, scaleCaption, interpolationCaption, qualityCaption, freqInCaption, freqOutCaption;
    std::unique_ptr<MySelectAgitButton> gainAgitButton, mixAgitButton, smoothAgitButton, curveAgitButton;

private:
    void placeOwnControls (int W, int H) override;
    /** The newest spectra into the strips; once the audio has stopped handing spectra over, the
        strips fade out. */
    void showSpectra() override;
    bool fadeSpectra() override;
    bool stepOwnText (int i, bool up, char* text, bool large, float& value) override;
    void refreshOwnControls() override;
    bool ownChange (juce::ChangeBroadcaster*) override;
    /** The curve editor's points into the processor, and the current point's positions as the
        two frequency parameters. */
    void curveEdited();
    void refreshCurve();

    juce::Image curveBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrobendComponent)
};

/** Spectrobend's editor window: its spectrum strips at every processor tick. */
using SpectrobendEditor = EffectEditor<SpectrobendComponent>;
