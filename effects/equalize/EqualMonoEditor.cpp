#include "effects/equalize/EqualMonoEditor.h"

#include "effects/equalize/EqualMono.h"

namespace
{
using P = EqualMono::Parameter;

const EqualPanel::Indices monoIndices { { P::pAgitation1Ampl, P::pAgitation2Ampl, P::pAgitation3Ampl, P::pAgitation4Ampl },
                                        { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed },
                                        P::pAgitation };

} // namespace

//==============================================================================
EqualMonoComponent::EqualMonoComponent (MyEditor* ownerEditor)
    : EqualPanel (ownerEditor, monoIndices, 1)
{
    setName ("EqualMonoComponent");

    cadreLeft = std::make_unique<juce::Component> ("cadreLeft");
    addAndMakeVisible (*cadreLeft);
    cadreLeft->setInterceptsMouseClicks (false, false);
    cadreLeft->toBack();

    auto& c = curves[0];
    c.firstBand = P::pBand1;
    c.gainIndex = P::pGain;
    c.levelIndex = P::pLevel;
    c.bandIndex = P::pBand;
    c.gainsAgitIndex = P::pGainsAgit;
    c.levelAgitIndex = P::pLevelAgit;
    c.selectedBandLast = false;

    makeCurveReadouts (c);
    makeCurveEditor (c);
    makeCaption (c.bandCaption, "band", false);
    makeCaption (c.gainCaption, "gain", false);
    makeCaption (c.levelCaption, "level", false);
    makeCurveAgitButtons (c);
    makeCommonBottom();

    setSize (designWidth, designHeight);
    finishConstruction();
}

EqualMonoComponent::~EqualMonoComponent() = default;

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

//==============================================================================
void EqualMonoComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    auto& c = curves[0];

    cadreLeft->setBounds (0, 0, W - 86, H - 95);
    presets->setBounds (W - 81, 6, 50, 144);
    interSpeedSlider->setBounds (W - 23, 6, 16, 144);
    interSpeedLabel->setBounds (W - 81, 157, 50, 14);
    loadSpeedButton->setBounds (W - 26, 157, 20, 14);
    superSlider->setBounds (0, H - 68, W - 4, 12);
    superPreset->setBounds (4, H - 86, W - 8, 13);
    c.bandLabel->setBounds (96, 6, 42, 14);
    c.gainLabel->setBounds (W - 208, 6, 40, 14);
    c.levelLabel->setBounds (W - 127, H - 114, 31, 14);
    c.levelSlider->setBounds (W - 116, 25, 16, H - 144);
    c.editor->setBounds (8, 25, W - 144, H - 125);
    agitAmplKnob->setBounds (W - 82, 198, 32, 32);
    agitSpeedKnob->setBounds (W - 38, 198, 32, 32);
    agitationButton->setBounds (W - 81, 248, 75, 14);
    agitAmplLabel->setBounds (W - 83, 230, 33, 14);
    agitSpeedLabel->setBounds (W - 42, 230, 38, 14);
    c.bandCaption->setBounds (50, 6, 33, 14);
    c.gainCaption->setBounds (W - 249, 6, 33, 14);
    c.levelCaption->setBounds (W - 122, 6, 30, 14);
    c.gainsAgitButton->setBounds (W - 168, 6, 8, 14);
    c.levelAgitButton->setBounds (W - 96, H - 114, 8, 14);
    logoButton->setBounds (W - 49, H - 48, 47, 46);
    newVersionLink->setBounds (juce::roundToInt (W * 0.5) - 100, H - 14, 200, 17);
    midiPanel->setBounds (W / 2 - 126, H - 52, 274, 52);
    oscPanel->setBounds (W / 2 - 126, H - 52, 274, 52);
    agitGroupPopup->setBounds (W - 81, 181, 75, 14);
    oscButton->setBounds (W - 87, H - 16, 31, 14);
    undoButton->setBounds (W - 80, H - 114, 36, 14);
    redoButton->setBounds (W - 42, H - 114, 36, 14);
    // The click area over the family logo, kept inside the window.
    docButton->setBounds (0, H - 46, 158, 46);
    saveButton->setBounds (W - 120, H - 48, 64, 14);
    loadButton->setBounds (W - 120, H - 32, 64, 14);
    // Midi shares its row with the OSC button, which opens the remote-control settings.
    midiButton->setBounds (W - 120, H - 16, 31, 14);
}

void EqualMonoComponent::paint (juce::Graphics& g)
{
    paintGround (g);

    g.setColour (juce::Colour (0xffededed));
    fillFrame (g, *cadreLeft);
    g.setColour (juce::Colour (113, 113, 113));
    g.fillRect (curves[0].editor->getBounds());
}

//==============================================================================
EqualMonoEditor::EqualMonoEditor (MyEffect* effectToEdit)
    : PanelEditor (effectToEdit)
{
}

EqualMonoEditor::~EqualMonoEditor() = default;

void EqualMonoEditor::stepParameter (long parameter, bool up)
{
    if (juce::isPositiveAndBelow (parameter, (long) EqualMono::numParameters))
        static_cast<EqualMono&> (getEffect()).stepParameterText ((int) parameter, up, juce::ModifierKeys::currentModifiers.isCommandDown());
}
