/*
 * Builds and runs Contrast's panel, passing values between the effect's parameters and the
 * spectrum view. The constructor declares the controls, places them and then starts listening to
 * the view. Parameter changes reach the view's lines through refreshOwnControls, and drags of
 * those lines come back as messages to ownAction, which writes them to the effect and so to the
 * host. Spectra take a separate path: showSpectra passes on new ones and fadeSpectra lowers the
 * lines when none arrive.
 */
#include "effects/contrast/ContrastEditor.h"

#include "core/Utilities.h"
#include "effects/contrast/Contrast.h"
#include "effects/contrast/ContrastArtwork.h"

#include <cmath>

namespace
{
using P = Contrast::Parameter;

namespace art = contrast::artwork;
const PanelBuilder::Artwork ground { art::drawEffectName, art::effectNameWidth, art::effectNameHeight, 37 };
constexpr PanelBuilder::FooterPlaces footerPlaces { 127, 79, 113 };
/** The lines' fall per refresh once the audio has stopped. */
constexpr double fallPerTickDb = 12.0;
/** The four parameters the view's lines drive. */
constexpr int viewParameters[] = { P::pThreshold1, P::pThreshold2, P::pBegin, P::pEnd };

// Rounds to the nearest pixel, where a plain cast would cut the fraction off.
int roundedInt (float x)
{
    return (int) std::lround (x);
}
} // namespace

//==============================================================================
ContrastComponent::ContrastComponent (MyEditor* ownerEditor)
    : EffectPanel (ownerEditor, ground, -1, footerPlaces)
{
    setName ("ContrastComponent");
    auto& fx = effect();

    // The children, in the order they stack.
    frame (cadreDisplay, "cadreDisplay");
    add (view, std::make_unique<ContrastView>())->setName ("contrastDisplay");
    scale (bandH, "bandH");
    frame (cadreValeurs, "cadreValeurs");
    // One label holds all three letters, spaced with blanks to match the columns of the weak,
    // medium and strong sliders. Moving those columns means adjusting this text too.
    caption (levelsLetters, "   w         m         s")->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40cbcbcb));
    frame (cadreMix, "cadreMix");
    frame (cadreGain, "cadreGain");
    // The lambda refers to the effect itself, so it can be called after the constructor has
    // returned, for as long as the effect lives.
    presetColumn ([&fx]
                  { return fx.isLoadSpeedOn(); });
    superSliderRow();
    slider (gainSlider, "output gain", P::pGain, false);
    slider (mixSlider, "dry/wet", P::pMix, false);
    valueLabel (gainLabel, "output gain", P::pGain);
    valueLabel (mixLabel, "dry/wet", P::pMix);
    // The frequency resolution: the number of bands at the 2048-point FFT.
    choice (bandsPopup, "frequency resolution", P::pBands, { "1", "2", "4", "8", "16", "32", "64", "128", "256", "512", "1024" });
    slider (weakSlider, "amplitude of weak components", P::pWeak, true);
    slider (mediumSlider, "amplitude of medium components", P::pMedium, true);
    slider (strongSlider, "amplitude of strong components", P::pStrong, true);
    slider (smoothSlider, "smoothness", P::pSmooth, true);
    valueLabel (weakLabel, "amplitude of weak components", P::pWeak);
    valueLabel (mediumLabel, "amplitude of medium components", P::pMedium);
    valueLabel (strongLabel, "amplitude of strong components", P::pStrong);
    valueLabel (smoothLabel, "smoothness", P::pSmooth);
    configurationButtons();
    // Has to come before the colour changes below, which dereference the agitation labels and the
    // speed knob.
    agitationControls();
    // This panel's agitation values edit on its own ground, and its speed knob keeps the
    // look-and-feel's thumb.
    for (auto* l : { agitAmplLabel.get(), agitSpeedLabel.get() })
        l->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
    agitSpeedKnob->removeColour (juce::Slider::thumbColourId);
    caption (gainCaption, "gain");
    caption (mixCaption, "mix");
    caption (bandsCaption, "bands");
    caption (levelsCaption, "levels");
    caption (smoothCaption, "sm");
    scale (bandV, "bandV");
    agitSelectors ({ { weakAgitButton, P::pWeakAgit }, { mediumAgitButton, P::pMediumAgit }, { strongAgitButton, P::pStrongAgit }, { smoothAgitButton, P::pSmoothAgit }, { mixAgitButton, P::pMixAgit }, { gainAgitButton, P::pGainAgit } });
    footer (true);
    textSteps ({ P::pWeak, P::pMedium, P::pStrong, P::pThreshold1, P::pThreshold2, P::pSmooth, P::pMix }, percentSteps);
    textSteps ({ P::pGain }, gainSteps);
    // These calls take plain pointers out of the owning fields, so the frames and the view must
    // already exist.
    lightFrames ({ cadreValeurs.get(), cadreDisplay.get() });
    wells (juce::Colour (17, 31, 66), { view.get() });

    // The scales' faces go in before their first placement, which fits them.
    bandH->setImage (art::makeScaleFace (false));
    bandV->setImage (art::makeScaleFace (true));
    // Comes after the controls are declared, because placeOwnControls dereferences their pointers
    // without checking them.
    placeAtDesignSize (designWidth, designHeight);
    viewBackground = art::makeViewBackground();
    view->setBackground (viewBackground);
    bandH->setValues (1.0f, -1.0f);
    bandV->setValues (1.0f, -1.0f);
    // From here on the view's drag messages arrive in ownAction.
    listenTo (*view);
    agitGroupPopup->setValue ((float) fx.getLastAgitationGroup(), true);
    finishBuild();
}

MyJuceVuMeter* ContrastComponent::scale (std::unique_ptr<MyJuceVuMeter>& field, const char* name)
{
    // The field owns the meter; the returned pointer is only for further set-up by the caller.
    auto* m = add (field, std::make_unique<MyJuceVuMeter> (name));
    // The scales are only pictures, so clicks on them go to whatever lies beneath.
    m->setInterceptsMouseClicks (false, false);
    return m;
}

void ContrastComponent::initOwnDefaults()
{
    auto& fx = effect();
    // The order is that of the view's lines: both thresholds, then Begin and End.
    view->setDefaultValues (fx.getIndexedDefaultValue (P::pThreshold1), fx.getIndexedDefaultValue (P::pThreshold2),
                            fx.getIndexedDefaultValue (P::pBegin), fx.getIndexedDefaultValue (P::pEnd));
}

//==============================================================================
void ContrastComponent::placeOwnControls (int W, int H)
{
    // A and B are the widths of the gain and mix frames, which share the space left of the fixed
    // 227 pixels. At the design width of 540 they are 153 and 159, so the gain frame ends at 156,
    // exactly where the mix frame starts.
    const int A = roundedInt ((float) (W - 227) * 0.4888f), B = roundedInt ((float) (W - 227) * 0.508f);

    cadreDisplay->setBounds (1, 1, W - 227, H - 96);
    // The view takes up all the growth of the window in both directions: 304 x 248 at the design
    // size.
    view->setBounds (6, 33, W - 236, H - 132);
    bandH->setBounds (W - 217, H - 124, 92, 2);
    // The middle column hangs from the right edge and keeps its width. Its left side, W - 226, is
    // also the right side of cadreDisplay, so the two must move together.
    cadreValeurs->setBounds (W - 226, 1, 140, H - 96);
    levelsLetters->setBounds (W - 210, H - 125, 87, 14);
    cadreMix->setBounds (A + 3, 3, B, 29);
    cadreGain->setBounds (3, 3, A, 29);
    gainSlider->setBounds (8, 15, A - 54, 12);
    mixSlider->setBounds (A + 11, 15, B - 54, 12);
    gainLabel->setBounds (A - 42, 14, 32, 14);
    mixLabel->setBounds (A + B - 39, 14, 31, 14);
    bandsPopup->setBounds (W - 152, 8, 32, 14);
    // Only the height of the level sliders follows the window. They end at H - 127, just above the
    // letters at H - 125 and the values at H - 113.
    weakSlider->setBounds (W - 208, 41, 12, H - 168);
    mediumSlider->setBounds (W - 177, 41, 12, H - 168);
    strongSlider->setBounds (W - 148, 41, 12, H - 168);
    smoothSlider->setBounds (W - 111, 40, 12, H - 168);
    weakLabel->setBounds (W - 217, H - 113, 27, 14);
    mediumLabel->setBounds (W - 186, H - 113, 27, 14);
    strongLabel->setBounds (W - 155, H - 113, 27, 14);
    smoothLabel->setBounds (W - 120, H - 113, 27, 14);
    gainCaption->setBounds (roundedInt ((float) A * 0.3529f) + 3, 4, 25, 14);
    mixCaption->setBounds (A + roundedInt ((float) B * 0.3585f) + 3, 4, 37, 14);
    bandsCaption->setBounds (W - 192, 8, 35, 14);
    levelsCaption->setBounds (W - 186, 24, 35, 14);
    smoothCaption->setBounds (W - 116, 24, 23, 14);
    // Shares its top and height with the level sliders, so that its colours line up with their
    // travel.
    bandV->setBounds (W - 122, 41, 4, H - 168);
    // Each agitation button starts where its value label ends: here W - 217 + 27 = W - 190. Moving
    // or widening a label means moving its button as well.
    weakAgitButton->setBounds (W - 190, H - 113, 4, 14);
    mediumAgitButton->setBounds (W - 159, H - 113, 4, 14);
    strongAgitButton->setBounds (W - 128, H - 113, 4, 14);
    smoothAgitButton->setBounds (W - 93, H - 113, 4, 14);
    mixAgitButton->setBounds (A + B - 8, 14, 8, 14);
    gainAgitButton->setBounds (A - 10, 14, 8, 14);
    // The link stands a little right of the centre, under the name.
    newVersionLink->setBounds (roundedInt ((float) W * 0.5037f) - 100, H - 14, 200, 17);
}

//==============================================================================
bool ContrastComponent::ownAction (const juce::String& message)
{
    auto& fx = effect();
    if (message == "Drag")
    {
        float t1 = 0.0f, t2 = 0.0f, b = 0.0f, e = 0.0f;
        view->getSeuils (&t1, &t2);
        view->getFrequences (&b, &e);
        // Only what the drag moved: the view keeps End inside its last column, which would
        // otherwise pull an End of 0.999 down at every drag of another line.
        const auto moved = [] (float shown, float asShown)
        { return std::abs (shown - asShown) > 1.0e-5f; };
        // At least 1, so that a view without a width does not cause a division by zero.
        const float w = (float) juce::jmax (1, view->getWidth());
        const float endNow = fx.getIndexedParameter (P::pEnd);
        // End as the view can show it: 0.999 in a view 304 wide is column 303.7, held to 303,
        // which reads back as about 0.9967. Comparing the dragged value with this, not with the
        // parameter, keeps an untouched End from being written.
        const float endAsShown = juce::jlimit (0.0f, 1.0f, juce::jmin (w - 1.0f, endNow * w) / w);
        const auto write = [&fx] (int index, float value)
        { fx.setParameterNotifyingHost (index, juce::jlimit (0.0f, 1.0f, value)); };
        // Writes a low and a high value in an order that the processor's minimum distance does not
        // disturb. Moving 0.3 and 0.5 up to 0.6 and 0.8 finds 0.6 above 0.49 and writes the high
        // one first; moving them down to 0.1 and 0.2 writes the low one first.
        const auto pair = [&] (int low, float lowValue, bool lowMoved, int high, float highValue, bool highMoved)
        {
            // The processor keeps the lower value 0.01 under the higher one: when both move up,
            // the higher goes first, else the lower would be held under the old higher one.
            const bool highFirst = lowValue > fx.getIndexedParameter (high) - 0.01f;
            if (highFirst && highMoved)
                write (high, highValue);
            if (lowMoved)
                write (low, lowValue);
            if (! highFirst && highMoved)
                write (high, highValue);
        };
        pair (P::pThreshold1, t1, moved (t1, fx.getIndexedParameter (P::pThreshold1)),
              P::pThreshold2, t2, moved (t2, fx.getIndexedParameter (P::pThreshold2)));
        // Only End is compared with its displayed form; the other three are compared with their
        // parameters directly.
        pair (P::pBegin, b, moved (b, fx.getIndexedParameter (P::pBegin)), P::pEnd, e, moved (e, endAsShown));
        return true;
    }
    if (message == "BeginDrag")
    {
        // The message does not tell which line was grabbed, so a gesture is opened for all four
        // parameters. They are registered under the view, and EndDrag closes them by that same
        // key.
        for (int index : viewParameters)
            beginGesture (view.get(), index);
        return true;
    }
    if (message == "EndDrag")
    {
        endGestures (view.get());
        return true;
    }
    // False tells the caller that the message was not one of the view's three.
    return false;
}

void ContrastComponent::refreshOwnControls()
{
    auto& fx = effect();
    const auto v = [&fx] (int i)
    { return fx.getIndexedParameter (i); };
    // Both flags of each pair are read (and cleared) whichever is set.
    const bool t1Changed = changed (P::pThreshold1), t2Changed = changed (P::pThreshold2);
    // The view takes both thresholds in one call, so a change of either sends both.
    if (t1Changed || t2Changed)
        view->setSeuils (v (P::pThreshold1), v (P::pThreshold2));
    const bool beginChanged = changed (P::pBegin), endChanged = changed (P::pEnd);
    if (beginChanged || endChanged)
        view->setFrequences (v (P::pBegin), v (P::pEnd));
}

void ContrastComponent::showSpectra()
{
    auto& fx = effect();
    long n = 0;
    const float* in = fx.GetInputSpectrum (&n);
    // This call overwrites the count from the one before, so the view receives a single length for
    // both spectra and they have to be equally long.
    const float* out = fx.GetOutputSpectrum (&n);
    view->setSpectrum (in, out, n);
}

bool ContrastComponent::fadeSpectra()
{
    // At 12 dB a call, a line falls through 96 dB in eight calls. The view's own answer is passed
    // back to the caller.
    return view->decay (fallPerTickDb);
}
