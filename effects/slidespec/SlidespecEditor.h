#pragma once

#include "effects/slidespec/SlidespecView.h"
#include "ui/EffectEditor.h"
#include "ui/PanelBuilder.h"

#include <memory>

class Slidespec;

/** Slidespec's panel: the pad over the output spectrum (shift across, scale up), the mix and
    the frequency resolution beside it, the presets, recall time and agitation on the right, the
    super slider along the bottom. A 520 x 380 design laid out by formulas of the current width
    and height, so that the pad grows with the window while the controls keep their size. The
    controls are declared to PanelBuilder, which wires, refreshes and lights them; the panel
    keeps the pad and its layout.

    Threads: message thread. */
class SlidespecComponent : public EffectPanel<Slidespec, 520, 380>
{
public:
    explicit SlidespecComponent (MyEditor* editor);

    std::unique_ptr<juce::Component> cadreDisplay;
    std::unique_ptr<MyJuceSlider> mixSlider;
    std::unique_ptr<MyJuceLabel> mixLabel, scaleLabel, shiftLabel;
    std::unique_ptr<MyJucePopup> bandsPopup;
    std::unique_ptr<SlidespecView> view;
    std::unique_ptr<MyJuceSimpleTextButton> scaleLockButton, shiftLockButton;
    std::unique_ptr<juce::Label> scaleCaption, shiftCaption, bandsCaption, mixCaption;
    std::unique_ptr<MySelectAgitButton> scaleAgitButton, shiftAgitButton, mixAgitButton;

private:
    void placeOwnControls (int W, int H) override;
    /** The newest output spectrum into the pad; once the audio has stopped handing spectra over,
        the line falls to silence. */
    void showSpectra() override;
    bool fadeSpectra() override;
    void paintOwnOverChildren (juce::Graphics&) override;
    void refreshOwnControls() override;
    void initOwnDefaults() override;
    /** The pad sets two parameters, inside one gesture each. */
    bool ownSliderChanged (juce::Slider*) override;
    bool ownSliderDragStarted (juce::Slider*) override;
    bool ownSliderDragEnded (juce::Slider*) override;
    void padMoved();

    juce::Image padBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidespecComponent)
};

/** Slidespec's editor window: the pad's spectrum about ten times a second. */
using SlidespecEditor = EffectEditor<SlidespecComponent, 81>;
