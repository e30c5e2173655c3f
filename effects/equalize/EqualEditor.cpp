/*
 * Builds the two curves of the stereo panel, left in curves[0] and right in curves[1], and lays
 * them out one above the other. The constructor creates the controls in their stacking order and
 * ties each to its parameters; finishEqualPanel comes last because it hands pictures and guide
 * lines to curve editors that must exist by then. The layout works from the current width and
 * height alone, so it can run again at any size.
 */
#include "effects/equalize/EqualEditor.h"

//==============================================================================
EqualComponent::EqualComponent (MyEditor* ownerEditor)
    : EqualPanelOf (ownerEditor, { 127, 80, 113 }) // the remote panels, undo and redo
{
    setName ("EqualComponent");
    auto& fx = equal();

    // The frames lie under every control.
    for (auto [field, name] : { std::pair { &cadreRight, "cadreRight" }, std::pair { &cadre, "cadre" }, std::pair { &cadreLeft, "cadreLeft" } })
        frame (*field, name)->toBack();
    lightFrames ({ cadreLeft.get(), cadreRight.get() });

    // The parameters must be set before the curve functions below run, since those take their
    // parameter numbers from them. The closing true makes a report of several bands write the
    // selected band last.
    auto& left = curves[0];
    auto& right = curves[1];
    left.parameters = { P::pLeftBand1, P::pLeftGain, P::pLeftLevel, P::pLeftBand, P::pLeftGainsAgit, P::pLeftLevelAgit, true };
    right.parameters = { P::pRightBand1, P::pRightGain, P::pRightLevel, P::pRightBand, P::pRightGainsAgit, P::pRightLevelAgit, true };
    curveReadouts (left);
    curveReadouts (right);

    // Copy and Flip carry the bands they change in their press's gesture (undo brings them back).
    pushButton (copyLeftToRightButton, "copy left channel configuration to right channel", P::pCopyLeftToRight, "L->R", P::pRightBand1, numBands);
    // The range named is that of the side written to: the left bands here, the right ones for
    // L->R.
    pushButton (copyRightToLeftButton, "copy right channel configuration to left channel", P::pCopyRightToLeft, "R->L", P::pLeftBand1, numBands);
    // Flip changes both sides. Its range of 62 parameters starts at the left curve's first band,
    // so it relies on the right curve's bands following the left's directly in the parameter
    // table.
    pushButton (flipButton, "exchange left and right channel configuration", P::pFlip, "Flip", P::pLeftBand1, 2 * numBands);
    // Link shows what the processor does.
    switchButton (linkButton, "link left and right channels", P::pLink, "Link", "Link", [&fx]
                  { return fx.isLinked(); });

    curveEditor (left);
    curveEditor (right);
    caption (left.bandCaption, "band");
    caption (left.gainCaption, "gain");
    caption (right.bandCaption, "band");
    caption (right.gainCaption, "gain");
    caption (leftName, "L\nE\nF\nT\n", juce::Justification::centred);
    caption (rightName, "R\nI\nG\nH\nT", juce::Justification::centred);
    caption (left.levelCaption, "level");
    caption (right.levelCaption, "level");
    curveAgitSelectors (left);
    curveAgitSelectors (right);
    finishEqualPanel (designWidth, designHeight);
}

// EqualPanel asks this when an edit touches several bands, to learn which band to write last.
int EqualComponent::selectedBandOf (int curve)
{
    return equal().getSelectedBand (curve);
}

//==============================================================================
void EqualComponent::placeOwnControls (int W, int H)
{
    // The bottom 96 pixels stay free for the shared rows and each curve gets half of the rest: at
    // the design height of 458, (458 - 96) / 2 = 181. A right-curve control sits H2 below its left
    // counterpart; only rightName is 3 pixels lower still.
    const int H2 = juce::roundToInt ((H - 96) / 2.0);
    auto& left = curves[0];
    auto& right = curves[1];

    cadreRight->setBounds (2, H2 + 1, W - 88, H2);
    cadre->setBounds (2, 1, W - 88, H - 96);
    cadreLeft->setBounds (2, 1, W - 88, H2);
    left.bandLabel->setBounds (129, 7, 42, 14);
    right.bandLabel->setBounds (129, H2 + 7, 42, 14);
    left.gainLabel->setBounds (W - 255, 7, 40, 14);
    right.gainLabel->setBounds (W - 255, H2 + 7, 40, 14);
    left.levelLabel->setBounds (W - 127, H2 - 18, 31, 14);
    right.levelLabel->setBounds (W - 127, 2 * H2 - 18, 31, 14);
    left.levelSlider->setBounds (W - 116, 26, 12, H2 - 49);
    right.levelSlider->setBounds (W - 116, H2 + 26, 12, H2 - 49);
    // These four keep their distance from the top and from the right edge, so a growing window
    // moves them sideways only. They start at W - 70, clear of the frames, which end at W - 86.
    copyLeftToRightButton->setBounds (W - 70, 272, 52, 14);
    copyRightToLeftButton->setBounds (W - 70, 290, 52, 14);
    flipButton->setBounds (W - 70, 307, 52, 14);
    linkButton->setBounds (W - 70, 325, 52, 14);
    // Each curve editor takes all the extra width but only half of the extra height: 405 x 151 at
    // the design size.
    left.editor->setBounds (23, 26, W - 155, H2 - 30);
    right.editor->setBounds (23, H2 + 26, W - 155, H2 - 30);
    left.bandCaption->setBounds (88, 7, 33, 14);
    left.gainCaption->setBounds (W - 294, 7, 33, 14);
    right.bandCaption->setBounds (88, H2 + 7, 33, 14);
    right.gainCaption->setBounds (W - 294, H2 + 7, 33, 14);
    leftName->setBounds (7, 70, 13, H2 - 116);
    rightName->setBounds (7, H2 + 73, 13, H2 - 116);
    left.levelCaption->setBounds (W - 122, 7, 30, 14);
    right.levelCaption->setBounds (W - 122, H2 + 7, 30, 14);
    left.gainsAgitButton->setBounds (W - 215, 7, 8, 14);
    right.gainsAgitButton->setBounds (W - 215, H2 + 7, 8, 14);
    left.levelAgitButton->setBounds (W - 96, H2 - 18, 8, 14);
    right.levelAgitButton->setBounds (W - 96, 2 * H2 - 18, 8, 14);
    // The OSC button sits a pixel further right than on the other panels.
    oscButton->setBounds (W - 86, H - 16, 31, 14);
}
