/*
 * Builds the mono panel around a single curve in curves[0] and lays it out. The curve's parameters
 * are set first, then its controls are created from them, and finishEqualPanel completes the panel
 * once the curve editor exists. The layout also places a few of the shared controls, where this
 * panel differs from the usual arrangement.
 */
#include "effects/equalize/EqualMonoEditor.h"

//==============================================================================
EqualMonoComponent::EqualMonoComponent (MyEditor* ownerEditor)
    : EqualPanelOf (ownerEditor, { 126, 80, 114 }) // the remote panels, undo and redo
{
    setName ("EqualMonoComponent");
    frame (cadreLeft, "cadreLeft")->toBack();
    lightFrames ({ cadreLeft.get() });

    auto& c = curves[0];
    // The closing false makes a report of several bands write them in plain order, 0 to 30,
    // whichever band is selected.
    c.parameters = { P::pBand1, P::pGain, P::pLevel, P::pBand, P::pGainsAgit, P::pLevelAgit, false };
    curveReadouts (c);
    curveEditor (c);
    caption (c.bandCaption, "band");
    caption (c.gainCaption, "gain");
    caption (c.levelCaption, "level");
    curveAgitSelectors (c);
    finishEqualPanel (designWidth, designHeight);
}

int EqualMonoComponent::selectedBandOf (int)
{
    // The curve number is ignored, as there is only one curve.
    return equal().getSelectedBand();
}

//==============================================================================
void EqualMonoComponent::placeOwnControls (int W, int H)
{
    auto& c = curves[0];

    cadreLeft->setBounds (0, 0, W - 86, H - 95);
    // The super slider and its slots span the whole width; the amplitude's value is narrower.
    superSlider->setBounds (0, H - 68, W - 4, 12);
    // The slots start 4 pixels in but end at the same right edge as the slider above, W - 4.
    superPreset->setBounds (4, H - 86, W - 8, 13);
    c.bandLabel->setBounds (96, 6, 42, 14);
    c.gainLabel->setBounds (W - 208, 6, 40, 14);
    c.levelLabel->setBounds (W - 127, H - 114, 31, 14);
    // The slider ends at H - 119, which leaves 5 pixels above the level's value at H - 114.
    c.levelSlider->setBounds (W - 116, 25, 16, H - 144);
    // The editor takes all extra width and height, 406 x 255 at the design size, and ends 5 pixels
    // above the frame's lower edge.
    c.editor->setBounds (8, 25, W - 144, H - 125);
    agitAmplLabel->setBounds (W - 83, 230, 33, 14);
    c.bandCaption->setBounds (50, 6, 33, 14);
    c.gainCaption->setBounds (W - 249, 6, 33, 14);
    c.levelCaption->setBounds (W - 122, 6, 30, 14);
    c.gainsAgitButton->setBounds (W - 168, 6, 8, 14);
    c.levelAgitButton->setBounds (W - 96, H - 114, 8, 14);
}
