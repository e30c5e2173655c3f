#pragma once

#include "effects/contrast/ContrastView.h"
#include "ui/EffectEditor.h"
#include "ui/MyJuceVuMeter.h"
#include "ui/PanelBuilder.h"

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
class ContrastComponent : public EffectPanel<Contrast, 540, 380>
{
public:
    explicit ContrastComponent (MyEditor* editor);

    std::unique_ptr<juce::Component> cadreDisplay, cadreValeurs, cadreMix, cadreGain;
    std::unique_ptr<ContrastView> view;
    std::unique_ptr<MyJuceVuMeter> bandH, bandV;
    std::unique_ptr<juce::Label> levelsLetters, gainCaption, mixCaption, bandsCaption, levelsCaption, smoothCaption;
    std::unique_ptr<MyJuceSlider> gainSlider, mixSlider, weakSlider, mediumSlider, strongSlider, smoothSlider;
    std::unique_ptr<MyJuceLabel> gainLabel, mixLabel, weakLabel, mediumLabel, strongLabel, smoothLabel;
    std::unique_ptr<MyJucePopup> bandsPopup;
    std::unique_ptr<MySelectAgitButton> weakAgitButton, mediumAgitButton, strongAgitButton, smoothAgitButton, mixAgitButton, gainAgitButton;

private:
    void placeOwnControls (int W, int H) override;
    /** The newest spectra into the view; once the audio has stopped handing spectra over, the
        lines fall to silence. */
    void showSpectra() override;
    bool fadeSpectra() override;
    void refreshOwnControls() override;
    void initOwnDefaults() override;
    /** The view's drags of its four lines. */
    bool ownAction (const juce::String& message) override;
    MyJuceVuMeter* scale (std::unique_ptr<MyJuceVuMeter>& field, const char* name);

    juce::Image viewBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContrastComponent)
};

/** Contrast's editor window: its spectra about ten times a second. */
using ContrastEditor = EffectEditor<ContrastComponent, 81>;
