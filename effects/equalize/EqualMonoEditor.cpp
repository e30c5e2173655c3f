#include "effects/equalize/EqualMonoEditor.h"

#include "effects/equalize/EqualMono.h"

namespace
{
using P = EqualMono::Parameter;
} // namespace

//==============================================================================
EqualMonoComponent::EqualMonoComponent (MyEditor* ownerEditor)
    : EqualPanel (ownerEditor, sharedParametersOfLayout<EqualMonoLayout>(), EqualMono::numParameters, 1)
{
    setName ("EqualMonoComponent");
    frame (cadreLeft, "cadreLeft")->toBack();

    auto& c = curves[0];
    c.parameters = { P::pBand1, P::pGain, P::pLevel, P::pBand, P::pGainsAgit, P::pLevelAgit, false };
    curveReadouts (c);
    curveEditor (c);
    caption (c.bandCaption, "band");
    caption (c.gainCaption, "gain");
    caption (c.levelCaption, "level");
    curveAgitSelectors (c);
    finishEqualPanel (designWidth, designHeight);
}

EqualMono& EqualMonoComponent::equal() const
{
    return static_cast<EqualMono&> (effect());
}

const float* EqualMonoComponent::signalOf (int)
{
    return equal().GetSignal();
}

int EqualMonoComponent::selectedBandOf (int)
{
    return equal().getSelectedBand();
}

void EqualMonoComponent::stepText (int i, bool up, bool large)
{
    equal().stepParameterText (i, up, large);
}

//==============================================================================
void EqualMonoComponent::resized()
{
    placeSharedControls();
    const int W = getWidth(), H = getHeight();
    auto& c = curves[0];

    cadreLeft->setBounds (0, 0, W - 86, H - 95);
    // The super slider and its slots span the whole width; the amplitude's value is narrower.
    superSlider->setBounds (0, H - 68, W - 4, 12);
    superPreset->setBounds (4, H - 86, W - 8, 13);
    c.bandLabel->setBounds (96, 6, 42, 14);
    c.gainLabel->setBounds (W - 208, 6, 40, 14);
    c.levelLabel->setBounds (W - 127, H - 114, 31, 14);
    c.levelSlider->setBounds (W - 116, 25, 16, H - 144);
    c.editor->setBounds (8, 25, W - 144, H - 125);
    agitAmplLabel->setBounds (W - 83, 230, 33, 14);
    c.bandCaption->setBounds (50, 6, 33, 14);
    c.gainCaption->setBounds (W - 249, 6, 33, 14);
    c.levelCaption->setBounds (W - 122, 6, 30, 14);
    c.gainsAgitButton->setBounds (W - 168, 6, 8, 14);
    c.levelAgitButton->setBounds (W - 96, H - 114, 8, 14);
    newVersionLink->setBounds (juce::roundToInt (W * 0.5) - 100, H - 14, 200, 17);
    midiPanel->setBounds (W / 2 - 126, H - 52, 274, 52);
    oscPanel->setBounds (W / 2 - 126, H - 52, 274, 52);
    undoButton->setBounds (W - 80, H - 114, 36, 14);
    redoButton->setBounds (W - 42, H - 114, 36, 14);
}

void EqualMonoComponent::paintOwnGround (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xffededed));
    fillFrame (g, *cadreLeft);
    g.setColour (juce::Colour (113, 113, 113));
    g.fillRect (curves[0].editor->getBounds());
}
