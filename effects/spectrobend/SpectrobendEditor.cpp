/*
 * Builds the panel once in the constructor, then carries the curve and the spectra between the
 * processor and the controls. An edit in the curve editor arrives as a change message: ownChange
 * hands it to curveEdited, which sends the points and then the current point's two frequencies to
 * the processor. In the other direction, refreshOwnControls writes changed frequencies and
 * interpolation into the controls and ends with refreshCurve, which reloads the points.
 * showSpectra and fadeSpectra feed and dim the two strips, and placeOwnControls computes the
 * layout from the window's width and height.
 */
#include "effects/spectrobend/SpectrobendEditor.h"

#include "core/Utilities.h"
#include "effects/spectrobend/Spectrobend.h"
#include "effects/spectrobend/SpectrobendArtwork.h"

#include <cmath>

namespace
{
using P = Spectrobend::Parameter;

namespace art = spectrobend::artwork;
const PanelBuilder::Artwork ground { art::drawEffectName, art::effectNameWidth, art::effectNameHeight, 38 };
constexpr PanelBuilder::FooterPlaces footerPlaces { 127, 80, 115 };

/** A row of the parameter column: round ((H - 96) f), ties to even, in single precision. */
int rowOf (int height, float fraction)
{
    // At the design height of 380 the column is 284 high, so a fraction of 0.0563 gives 15.99 and
    // therefore row 16.
    const float v = (float) (height - 96) * fraction;
    return (int) std::nearbyint (v);
}
} // namespace

//==============================================================================
SpectrobendComponent::SpectrobendComponent (MyEditor* ownerEditor)
    : EffectPanel (ownerEditor, ground, 0, footerPlaces)
{
    setName ("SpectrobendComponent");
    constexpr auto right = juce::Justification::centredRight;

    // The children, in the order they stack.
    frame (cadreValeurs, "cadreValeurs");
    frame (cadreLabels, "cadreLabels");
    frame (cadreDisplay, "cadreDisplay");
    presetColumn();
    superSliderRow();
    slider (gainSlider, "output gain", P::pGain, false);
    slider (mixSlider, "dry/wet", P::pMix, false);
    slider (smoothSlider, "sound variation smoothness ", P::pSmooth, false);
    // The lengths of these lists are part of the stored values' meaning: factoryValue converts
    // with 6 bands, 3 scales and 2 interpolations. Adding an item here without changing those
    // counts would shift which item a value selects.
    choice (bandsPopup, "frequency resolution", P::pBands, { "128", "256", "512", "1024", "2048", "4096" });
    choice (scalePopup, "display scale (linear or log)", P::pScale, { "linear", "log A", "log B" });
    choice (interpolationPopup, "type of interpolation curve", P::pInterpolation, { "linear", "curve" });
    choice (qualityPopup, "quality of processing", P::pQuality, { "low res", "hi res" });
    valueLabel (freqInLabel, "input frequency of selected point", P::pInputFrequency);
    valueLabel (freqOutLabel, "output frequency of selected point", P::pOutputFrequency);
    valueLabel (gainLabel, "output gain", P::pGain);
    valueLabel (mixLabel, "dry/wet", P::pMix);
    valueLabel (smoothLabel, "sound variation smoothness ", P::pSmooth);
    configurationButtons();
    add (outputView, std::make_unique<SpectrobendView>())->setName ("spectrobendViewV");
    add (curveControl, std::make_unique<SpectrobendControl>())->setName ("spectrobendControl");
    caption (gainCaption, "gain");
    caption (mixCaption, "mix");
    caption (smoothCaption, "smooth");
    caption (bandsCaption, "bands", right);
    caption (scaleCaption, "scale", right);
    caption (interpolationCaption, "interpolation", right);
    caption (qualityCaption, "quality", right);
    caption (freqInCaption, "freq in", right);
    caption (freqOutCaption, "freq out", right);
    agitationControls();
    agitSelectors ({ { gainAgitButton, P::pGainAgit }, { mixAgitButton, P::pMixAgit }, { smoothAgitButton, P::pSmoothAgit }, { curveAgitButton, P::pCurveAgit } });
    add (inputView, std::make_unique<SpectrobendView>())->setName ("spectrobendViewH");
    footer (false);
    textSteps ({ P::pMix, P::pSmooth }, percentSteps);
    textSteps ({ P::pGain }, gainSteps);
    // The host's menus reach the recall time through its slider.
    unnamed (*interSpeedLabel);
    // The curve follows the selected point's frequencies and the interpolation.
    for (juce::Component* c : std::initializer_list<juce::Component*> { freqInLabel.get(), freqOutLabel.get(), interpolationPopup.get() })
        refreshedByPanel (*c);
    lightFrames ({ cadreValeurs.get(), cadreDisplay.get() });
    wells (juce::Colours::black, { cadreLabels.get(), outputView.get(), inputView.get() });

    placeAtDesignSize (designWidth, designHeight);
    // Held in a member, so the image outlives the constructor.
    curveBackground = art::makeCurveBackground();
    curveControl->setBackground (curveBackground);
    listenTo (*curveControl);
    finishBuild();
}

// Claims the two frequencies and returns false for any other parameter, leaving its text and value
// untouched. The text is stepped first and parsed afterwards, so value describes the new text and
// not the old one.
bool SpectrobendComponent::stepOwnText (int i, bool up, char* text, bool large, float& value)
{
    // The frequencies parse at the sample rate: one above half of it lands beyond the curve.
    if (i != P::pInputFrequency && i != P::pOutputFrequency)
        return false;
    (up ? IncFreq : DecFreq) (text, large);
    effect().FreqStrToFloat (text, &value);
    return true;
}

//==============================================================================
void SpectrobendComponent::placeOwnControls (int W, int H)
{
    // The column's frame starts at y = 1, so its rows are shifted down by that pixel: row 16 is
    // placed at 17.
    const auto y = [H] (float f)
    { return rowOf (H, f) + 1; };

    // The value frame starts at W - 266, exactly where the display frame below ends (1 + W - 267).
    // At a width of 540 both edges are at 274.
    cadreValeurs->setBounds (W - 266, 1, 180, H - 96);
    // One pixel wider than the values on either side: it spans W - 148 to W - 90, they span W -
    // 147 to W - 91.
    cadreLabels->setBounds (W - 148, 8, 58, H - 110);
    cadreDisplay->setBounds (1, 1, W - 267, H - 96);
    // The output strip shares the curve's top and height and the input strip its left edge and
    // width, so both stay aligned with the curve at any size. Change one of these rectangles and
    // its partner must follow. At 540 x 380 the curve is 248 x 261.
    outputView->setBounds (6, 5, 12, H - 119);
    curveControl->setBounds (20, 5, W - 292, H - 119);
    // Fills the 12 x 12 corner left between the two strips.
    curveAgitButton->setBounds (6, H - 112, 12, 12);
    inputView->setBounds (20, H - 112, W - 292, 12);

    // The parameter column, a row at each fraction of its height. The upper rows: a slider
    // (each a pixel left of the one above) under its caption, its value and its agitation switch.
    struct SliderRow
    {
        juce::Component *slider, *value, *caption, *agitation;
        int sliderLeft;
        float f;
    };
    const SliderRow sliderRows[] = { { gainSlider.get(), gainLabel.get(), gainCaption.get(), gainAgitButton.get(), 258, 0.0563f },
                                     { mixSlider.get(), mixLabel.get(), mixCaption.get(), mixAgitButton.get(), 259, 0.1796f },
                                     { smoothSlider.get(), smoothLabel.get(), smoothCaption.get(), smoothAgitButton.get(), 260, 0.2993f } };
    for (const auto& r : sliderRows)
    {
        r.slider->setBounds (W - r.sliderLeft, y (r.f), 104, 14);
        r.value->setBounds (W - 147, y (r.f), 48, 14);
        // Placed from the bare row, without the added pixel. It starts 10 above the row and is 14
        // high, so its last three pixels overlap the top of the slider.
        r.caption->setBounds (W - 251, rowOf (H, r.f) - 10, 47, 14);
        // Starts where the value ends (W - 147 + 48), so value and switch together take the same
        // 56 pixels as a value in the lower rows.
        r.agitation->setBounds (W - 99, y (r.f), 8, 14);
    }

    // The lower rows: a value, its caption ending just before it.
    struct ValueRow
    {
        juce::Component *value, *caption;
        int captionWidth;
        float f;
    };
    const ValueRow valueRows[] = { { bandsPopup.get(), bandsCaption.get(), 59, 0.4049f },
                                   { scalePopup.get(), scaleCaption.get(), 59, 0.5035f },
                                   { interpolationPopup.get(), interpolationCaption.get(), 70, 0.5986f },
                                   { qualityPopup.get(), qualityCaption.get(), 59, 0.7007f },
                                   { freqInLabel.get(), freqInCaption.get(), 59, 0.7922f },
                                   { freqOutLabel.get(), freqOutCaption.get(), 59, 0.8909f } };
    for (const auto& r : valueRows)
    {
        r.value->setBounds (W - 147, y (r.f), 56, 14);
        // Subtracting the width fixes the right edge at W - 156, nine pixels before the value; the
        // wider interpolation caption therefore grows to the left.
        r.caption->setBounds (W - 156 - r.captionWidth, y (r.f), r.captionWidth, 14);
    }
}

//==============================================================================
void SpectrobendComponent::curveEdited()
{
    auto& fx = effect();
    const auto& c = *curveControl;
    // Bounds the count by the number of slots a curve has before it goes to the processor.
    const int count = juce::jlimit (0, ZizuCurve::maxPoints, c.getPointCount());
    // The points and the current index go first because the two frequencies below describe that
    // point; sent earlier, they would refer to the previous selection.
    fx.SetPointsGraph (c.getPoints(), count, c.getCurrentPoint());
    fx.setParameterNotifyingHost (P::pInputFrequency, (float) c.getXValue());
    fx.setParameterNotifyingHost (P::pOutputFrequency, (float) c.getYValue());
}

// True tells the caller that the message was the curve editor's and has been dealt with; messages
// from other broadcasters are left to it.
bool SpectrobendComponent::ownChange (juce::ChangeBroadcaster* b)
{
    if (b != curveControl.get())
        return false;
    curveEdited();
    return true;
}

//==============================================================================
void SpectrobendComponent::refreshCurve()
{
    auto& fx = effect();
    curveControl->SetGrid (fx.getGrid (1), fx.getGrid (2), fx.getGrid (3));
    // A local copy lets the lock go before the curve editor recalculates and repaints.
    PointF copy[ZizuCurve::maxPoints];
    int count = 0;
    {
        // The points belong to the control side: copied out under its lock.
        const MyEffect::ScopedControl control (fx);
        // The limit also protects the copy below, whose target has exactly maxPoints slots.
        count = juce::jlimit (0, ZizuCurve::maxPoints, fx.getNumPoints());
        std::copy (fx.getPoints(), fx.getPoints() + count, copy);
    }
    curveControl->SetPoints (count, copy);
    curveControl->Interpolation();
    curveControl->repaint();
}

// The texts and the interpolation are touched when their parameter has changed, but the curve is
// reloaded on every call.
void SpectrobendComponent::refreshOwnControls()
{
    auto& fx = effect();
    const auto v = [&fx] (int i)
    { return fx.getIndexedParameter (i); };
    const auto t = [&fx] (int i)
    { return fx.getIndexedParameterText (i); };

    if (changed (P::pInputFrequency))
    {
        freqInLabel->setText (t (P::pInputFrequency), false);
        curveControl->MoveX (fx.getSelectedPoint(), v (P::pInputFrequency));
    }
    if (changed (P::pOutputFrequency))
    {
        freqOutLabel->setText (t (P::pOutputFrequency), false);
        curveControl->MoveY (fx.getSelectedPoint(), v (P::pOutputFrequency));
    }
    if (changed (P::pInterpolation))
    {
        interpolationPopup->setValue (v (P::pInterpolation), false);
        curveControl->InterMode (v (P::pInterpolation));
    }
    // Runs last, so the processor's own points have the final word over the moves made above.
    refreshCurve();
}

void SpectrobendComponent::showSpectra()
{
    auto& fx = effect();
    // Shared by both fetches: each overwrites it, so a strip must take its spectrum before the
    // next one is fetched.
    long count = 0;
    const float* in = fx.GetInputSpectrum (&count);
    inputView->setSpectrum (in, count);
    const float* out = fx.GetOutputSpectrum (&count);
    outputView->setSpectrum (out, count);
}

bool SpectrobendComponent::fadeSpectra()
{
    constexpr float fadePerTick = 32.0f;
    // Stored before the return because || skips its right side once the left is true; calling
    // decay there would stop the input strip from fading while the output is still lit.
    const bool inputLit = inputView->decay (fadePerTick);
    return outputView->decay (fadePerTick) || inputLit;
}
