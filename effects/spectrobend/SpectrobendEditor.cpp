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
    curveBackground = art::makeCurveBackground();
    curveControl->setBackground (curveBackground);
    listenTo (*curveControl);
    finishBuild();
}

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
    const auto y = [H] (float f)
    { return rowOf (H, f) + 1; };
    const auto c = [H] (float f)
    { return rowOf (H, f) - 10; };
    constexpr float f1 = 0.0563f, f2 = 0.1796f, f3 = 0.2993f, f4 = 0.4049f, f5 = 0.5035f, f6 = 0.5986f, f7 = 0.7007f,
                    f8 = 0.7922f, f9 = 0.8909f;

    cadreValeurs->setBounds (W - 266, 1, 180, H - 96);
    cadreLabels->setBounds (W - 148, 8, 58, H - 110);
    cadreDisplay->setBounds (1, 1, W - 267, H - 96);
    gainSlider->setBounds (W - 258, y (f1), 104, 14);
    mixSlider->setBounds (W - 259, y (f2), 104, 14);
    smoothSlider->setBounds (W - 260, y (f3), 104, 14);
    bandsPopup->setBounds (W - 147, y (f4), 56, 14);
    scalePopup->setBounds (W - 147, y (f5), 56, 14);
    interpolationPopup->setBounds (W - 147, y (f6), 56, 14);
    qualityPopup->setBounds (W - 147, y (f7), 56, 14);
    freqInLabel->setBounds (W - 147, y (f8), 56, 14);
    freqOutLabel->setBounds (W - 147, y (f9), 56, 14);
    gainLabel->setBounds (W - 147, y (f1), 48, 14);
    mixLabel->setBounds (W - 147, y (f2), 48, 14);
    smoothLabel->setBounds (W - 147, y (f3), 48, 14);
    outputView->setBounds (6, 5, 12, H - 119);
    curveControl->setBounds (20, 5, W - 292, H - 119);
    gainCaption->setBounds (W - 251, c (f1), 47, 14);
    mixCaption->setBounds (W - 251, c (f2), 47, 14);
    smoothCaption->setBounds (W - 251, c (f3), 47, 14);
    bandsCaption->setBounds (W - 215, y (f4), 59, 14);
    scaleCaption->setBounds (W - 215, y (f5), 59, 14);
    interpolationCaption->setBounds (W - 226, y (f6), 70, 14);
    qualityCaption->setBounds (W - 215, y (f7), 59, 14);
    freqInCaption->setBounds (W - 215, y (f8), 59, 14);
    freqOutCaption->setBounds (W - 215, y (f9), 59, 14);
    gainAgitButton->setBounds (W - 99, y (f1), 8, 14);
    mixAgitButton->setBounds (W - 99, y (f2), 8, 14);
    smoothAgitButton->setBounds (W - 99, y (f3), 8, 14);
    curveAgitButton->setBounds (6, H - 112, 12, 12);
    inputView->setBounds (20, H - 112, W - 292, 12);
}

//==============================================================================
void SpectrobendComponent::curveEdited()
{
    auto& fx = effect();
    const auto& c = *curveControl;
    const int count = juce::jlimit (0, ZizuCurve::maxPoints, c.getPointCount());
    fx.SetPointsGraph (c.getPoints(), count, c.getCurrentPoint());
    fx.setParameterNotifyingHost (P::pInputFrequency, (float) c.getXValue());
    fx.setParameterNotifyingHost (P::pOutputFrequency, (float) c.getYValue());
}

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
    PointF copy[ZizuCurve::maxPoints];
    int count = 0;
    {
        // The points belong to the control side: copied out under its lock.
        const MyEffect::ScopedControl control (fx);
        count = juce::jlimit (0, ZizuCurve::maxPoints, fx.getNumPoints());
        std::copy (fx.getPoints(), fx.getPoints() + count, copy);
    }
    curveControl->SetPoints (count, copy);
    curveControl->Interpolation();
    curveControl->repaint();
}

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
    refreshCurve();
}

void SpectrobendComponent::showSpectra()
{
    auto& fx = effect();
    long count = 0;
    const float* in = fx.GetInputSpectrum (&count);
    inputView->setSpectrum (in, count);
    const float* out = fx.GetOutputSpectrum (&count);
    outputView->setSpectrum (out, count);
}

bool SpectrobendComponent::fadeSpectra()
{
    constexpr float fadePerTick = 32.0f;
    const bool inputLit = inputView->decay (fadePerTick);
    return outputView->decay (fadePerTick) || inputLit;
}
