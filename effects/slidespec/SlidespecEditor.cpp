/*
 * Ties a two-axis pad to the frequency shift (x) and frequency scale (y), beside controls bound by
 * parameter index. The constructor creates and wires every child, then sets a size and finishes
 * the build. Afterwards control runs both ways: a drag on the pad opens gestures, writes the
 * parameters and closes the gestures, while refreshes carry changed parameters back to the pad and
 * its two labels. Spectra come from the processor and go straight to the pad, which lowers its
 * line itself when asked to fade.
 */
#include "effects/slidespec/SlidespecEditor.h"

#include "core/Utilities.h"
#include "effects/slidespec/Slidespec.h"
#include "effects/slidespec/SlidespecArtwork.h"
#include "effects/slidespec/SlidespecConverters.h"

namespace
{
using P = Slidespec::Parameter;

namespace art = slidespec::artwork;
/** The line's fall per refresh once the audio has stopped. */
constexpr double fallPerTickDb = 12.0;
const PanelBuilder::Artwork ground { art::drawEffectName, art::effectNameWidth, art::effectNameHeight, 38 };
constexpr PanelBuilder::FooterPlaces footerPlaces { 136, 79, 114 };
} // namespace

//==============================================================================
SlidespecComponent::SlidespecComponent (MyEditor* ownerEditor)
    : EffectPanel (ownerEditor, ground, 0, footerPlaces)
{
    setName ("SlidespecComponent");
    // The callables made from this reference outlive the constructor: they stay valid as long as
    // the processor does, and the member pointer is copied into each.
    auto& fx = effect();
    // The switches show what the processor does with their values.
    const auto shows = [&fx] (bool (Slidespec::*state)() const noexcept)
    { return [&fx, state]
      { return (fx.*state)(); }; };

    // The children, in the order they stack.
    frame (cadreDisplay, "cadreDisplay");
    presetColumn (shows (&Slidespec::isLoadSpeedOn));
    slider (mixSlider, "dry/wet", P::pMix, true);
    valueLabel (mixLabel, "dry/wet", P::pMix);
    valueLabel (scaleLabel, "transposition", P::pFreqScale);
    valueLabel (shiftLabel, "amount of spectral shift", P::pFreqShift);
    // The frequency resolution: the number of bands of each FFT size.
    choice (bandsPopup, "frequency resolution", P::pBands, { "128", "256", "512", "1024", "2048", "4096" });
    add (view, std::make_unique<SlidespecView>())->setName ("slidespecView");
    names (*view, P::pFreqShift);
    switchButton (scaleLockButton, "transposition lock", P::pLockScale, "U", "L", shows (&Slidespec::isScaleLocked));
    switchButton (shiftLockButton, "shift lock", P::pLockShift, "U", "L", shows (&Slidespec::isShiftLocked));
    configurationButtons();
    agitationControls();
    caption (scaleCaption, "scale");
    caption (shiftCaption, "shift");
    caption (bandsCaption, "bands");
    caption (mixCaption, "mix");
    agitSelectors ({ { scaleAgitButton, P::pScaleAgit }, { shiftAgitButton, P::pShiftAgit }, { mixAgitButton, P::pMixAgit } });
    superSliderRow();
    footer (false);
    // The two step functions share one signature, so swapping them would still compile and would
    // reverse the stepping.
    textSteps ({ P::pFreqShift }, { IncShift, DecShift, ShiftStrToFloat });
    // Steps and parsing must come from the same family, here semitones: "3.00" gives 3 / 24 + 0.5
    // = 0.625. The ratio parser would take "0.00" for the lowest ratio, knob 0, instead of no
    // transposition, knob 0.5.
    textSteps ({ P::pFreqScale }, { IncScaleT, DecScaleT, ScaleTStrToFloat });
    textSteps ({ P::pMix }, percentSteps);
    // The host's menus reach the recall time through its slider.
    unnamed (*interSpeedLabel);
    // Shift and scale move the pad together.
    refreshedByPanel (*scaleLabel);
    refreshedByPanel (*shiftLabel);
    lightFrames ({ cadreDisplay.get() });
    wells (juce::Colour (17, 31, 66), { view.get() });

    // placeOwnControls dereferences every child, so a size may be set only once all of them exist.
    placeAtDesignSize (designWidth, designHeight);
    padBackground = art::makePadBackground();
    view->setBackground (padBackground);
    view->SetImage (art::makeBall(), art::ballSize);
    listenTo (*view);
    finishBuild();
}

// Shift is x and scale is y here, in padMoved and in refreshOwnControls; the three must agree.
void SlidespecComponent::initOwnDefaults()
{
    auto& fx = effect();
    view->defaultX = fx.getIndexedDefaultValue (P::pFreqShift);
    view->defaultY = fx.getIndexedDefaultValue (P::pFreqScale);
}

//==============================================================================
void SlidespecComponent::placeOwnControls (int W, int H)
{
    // Offsets from W and H pin a control to the right or bottom edge. At 520 x 380 the pad spans x
    // 8..380 and the mix slider starts at 397; both gaps stay the same at any size.
    cadreDisplay->setBounds (1, 1, W - 87, H - 96);
    mixSlider->setBounds (W - 123, 26, 14, H - 148);
    mixLabel->setBounds (W - 132, H - 116, 31, 14);
    scaleLabel->setBounds (46, 7, 39, 14);
    shiftLabel->setBounds (166, 7, 39, 14);
    bandsPopup->setBounds (W - 181, 7, 40, 14);
    view->setBounds (8, 26, W - 148, H - 128);
    scaleLockButton->setBounds (94, 7, 22, 14);
    shiftLockButton->setBounds (215, 7, 22, 14);
    scaleCaption->setBounds (10, 7, 30, 14);
    shiftCaption->setBounds (133, 7, 31, 14);
    // This caption moves with the right edge while the shift lock ends at 237, so they meet at a
    // width of 456.
    bandsCaption->setBounds (W - 219, 7, 36, 14);
    mixCaption->setBounds (W - 128, 7, 28, 14);
    scaleAgitButton->setBounds (85, 7, 8, 14);
    shiftAgitButton->setBounds (205, 7, 8, 14);
    mixAgitButton->setBounds (W - 101, H - 116, 8, 14);
}

void SlidespecComponent::paintOwnOverChildren (juce::Graphics& g)
{
    view->DrawElas (g, 0, 0);
}

//==============================================================================
void SlidespecComponent::padMoved()
{
    auto& fx = effect();
    // Only the axis that moved: setting the shift again restarts the output phases, which a
    // vertical drag would otherwise do at every step.
    const float x = (float) view->xValue, y = (float) view->yValue;
    // An exact comparison works because refreshOwnControls gives the pad the parameter's own
    // value, so an axis left alone still matches. A diagonal move sends both.
    if (x != fx.getIndexedParameter (P::pFreqShift))
        fx.setParameterNotifyingHost (P::pFreqShift, x);
    if (y != fx.getIndexedParameter (P::pFreqScale))
        fx.setParameterNotifyingHost (P::pFreqScale, y);
}

// False tells the caller that the slider is not the pad, as for the mix slider, which is bound to
// its parameter in the constructor.
bool SlidespecComponent::ownSliderChanged (juce::Slider* s)
{
    if (s != view.get())
        return false;
    padMoved();
    return true;
}

bool SlidespecComponent::ownSliderDragStarted (juce::Slider* s)
{
    if (s != view.get())
        return false;
    // Both gestures open at the start, since the direction of the drag is not known yet.
    beginGesture (s, P::pFreqScale);
    beginGesture (s, P::pFreqShift);
    return true;
}

bool SlidespecComponent::ownSliderDragEnded (juce::Slider* s)
{
    if (s != view.get())
        return false;
    // Closes both gestures through the slider they were opened with.
    endGestures (s);
    return true;
}

//==============================================================================
void SlidespecComponent::refreshOwnControls()
{
    auto& fx = effect();
    // Both flags are read (and cleared) whichever is set.
    const bool shiftChanged = changed (P::pFreqShift), scaleChanged = changed (P::pFreqScale);
    // One changed axis refreshes both, as the pad's point needs the pair. The flags are already
    // cleared, so an update skipped here would wait for the next change.
    if (shiftChanged || scaleChanged)
    {
        scaleLabel->setText (fx.getIndexedParameterText (P::pFreqScale), false);
        shiftLabel->setText (fx.getIndexedParameterText (P::pFreqShift), false);
        view->setXValue (fx.getIndexedParameter (P::pFreqShift));
        view->setYValue (fx.getIndexedParameter (P::pFreqScale));
    }
}

void SlidespecComponent::showSpectra()
{
    // Starts at 0 so that the pad is told of no values unless the call reports some.
    long count = 0;
    const float* spectrum = effect().GetSpectrum (&count);
    view->setSpectrum (spectrum, count);
}

bool SlidespecComponent::fadeSpectra()
{
    // At about ten refreshes a second, 12 dB each makes a fall of roughly 120 dB a second.
    return view->decay (fallPerTickDb);
}
