#include "effects/equalize/EqualEditor.h"

#include "effects/equalize/Equal.h"

namespace
{
using P = Equal::Parameter;

const EqualPanel::Indices stereoIndices { { P::pAgitation1Ampl, P::pAgitation2Ampl, P::pAgitation3Ampl, P::pAgitation4Ampl },
                                          { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed },
                                          P::pAgitation };

template <typename T>
T* make (juce::Component& owner, std::unique_ptr<T>& field, std::unique_ptr<T> child)
{
    field = std::move (child);
    owner.addAndMakeVisible (*field);
    return field.get();
}

} // namespace

//==============================================================================
EqualComponent::EqualComponent (MyEditor* ownerEditor)
    : EqualPanel (ownerEditor, stereoIndices, 2)
{
    setName ("EqualComponent");

    // The frames lie under every control.
    for (auto [field, name] : { std::pair { &cadreRight, "cadreRight" }, std::pair { &cadre, "cadre" }, std::pair { &cadreLeft, "cadreLeft" } })
    {
        make (*this, *field, std::make_unique<juce::Component> (name));
        (*field)->setInterceptsMouseClicks (false, false);
        (*field)->toBack();
    }

    auto& left = curves[0];
    auto& right = curves[1];
    left.firstBand = P::pLeftBand1;
    left.gainIndex = P::pLeftGain;
    left.levelIndex = P::pLeftLevel;
    left.bandIndex = P::pLeftBand;
    left.gainsAgitIndex = P::pLeftGainsAgit;
    left.levelAgitIndex = P::pLeftLevelAgit;
    right.firstBand = P::pRightBand1;
    right.gainIndex = P::pRightGain;
    right.levelIndex = P::pRightLevel;
    right.bandIndex = P::pRightBand;
    right.gainsAgitIndex = P::pRightGainsAgit;
    right.levelAgitIndex = P::pRightLevelAgit;
    left.selectedBandLast = right.selectedBandLast = true;

    makeCurveReadouts (left);
    makeCurveReadouts (right);

    const std::tuple<std::unique_ptr<MyJuceSimpleTextButton>*, const char*, const char*, bool> buttons[] = {
        { &copyLeftToRightButton, "copy left channel configuration to right channel", "L->R", false },
        { &copyRightToLeftButton, "copy right channel configuration to left channel", "R->L", false },
        { &flipButton, "exchange left and right channel configuration", "Flip", false },
        { &linkButton, "link left and right channels", "Link", true },
    };
    for (const auto& [field, tooltip, text, toggle] : buttons)
    {
        auto* b = make (*this, *field, std::make_unique<MyJuceSimpleTextButton> ("new button"));
        b->setTooltip (juce::translate (tooltip));
        b->setParams (text, text, toggle, true);
        b->textOnColour = juce::Colours::white;
        b->textOffColour = juce::Colours::black;
        b->addListener (this);
    }

    makeCurveEditor (left);
    makeCurveEditor (right);

    makeCaption (left.bandCaption, "band", false);
    makeCaption (left.gainCaption, "gain", false);
    makeCaption (right.bandCaption, "band", false);
    makeCaption (right.gainCaption, "gain", false);
    makeCaption (leftName, "L\nE\nF\nT\n", true);
    makeCaption (rightName, "R\nI\nG\nH\nT", true);
    makeCaption (left.levelCaption, "level", false);
    makeCaption (right.levelCaption, "level", false);

    makeCurveAgitButtons (left);
    makeCurveAgitButtons (right);
    makeCommonBottom();

    setSize (designWidth, designHeight);
    finishConstruction();
}

EqualComponent::~EqualComponent() = default;

Equal& EqualComponent::equal() const
{
    return static_cast<Equal&> (effect());
}

const float* EqualComponent::signalOf (int curve)
{
    return curve == 0 ? equal().GetSignal0() : equal().GetSignal1();
}

int EqualComponent::selectedBandOf (int curve)
{
    return equal().getSelectedBand (curve);
}

//==============================================================================
void EqualComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    const int H2 = juce::roundToInt ((H - 96) / 2.0);
    auto& left = curves[0];
    auto& right = curves[1];

    cadreRight->setBounds (2, H2 + 1, W - 88, H2);
    cadre->setBounds (2, 1, W - 88, H - 96);
    cadreLeft->setBounds (2, 1, W - 88, H2);
    presets->setBounds (W - 81, 6, 50, 144);
    interSpeedSlider->setBounds (W - 23, 6, 16, 144);
    interSpeedLabel->setBounds (W - 81, 157, 50, 14);
    loadSpeedButton->setBounds (W - 26, 157, 20, 14);
    superSlider->setBounds (10, H - 73, W - 19, 16);
    superPreset->setBounds (8, H - 88, W - 15, 13);
    left.bandLabel->setBounds (129, 7, 42, 14);
    right.bandLabel->setBounds (129, H2 + 7, 42, 14);
    left.gainLabel->setBounds (W - 255, 7, 40, 14);
    right.gainLabel->setBounds (W - 255, H2 + 7, 40, 14);
    left.levelLabel->setBounds (W - 127, H2 - 18, 31, 14);
    right.levelLabel->setBounds (W - 127, 2 * H2 - 18, 31, 14);
    left.levelSlider->setBounds (W - 116, 26, 12, H2 - 49);
    right.levelSlider->setBounds (W - 116, H2 + 26, 12, H2 - 49);
    copyLeftToRightButton->setBounds (W - 70, 272, 52, 14);
    copyRightToLeftButton->setBounds (W - 70, 290, 52, 14);
    flipButton->setBounds (W - 70, 307, 52, 14);
    linkButton->setBounds (W - 70, 325, 52, 14);
    left.editor->setBounds (23, 26, W - 155, H2 - 30);
    right.editor->setBounds (23, H2 + 26, W - 155, H2 - 30);
    agitAmplKnob->setBounds (W - 82, 198, 32, 32);
    agitSpeedKnob->setBounds (W - 38, 198, 32, 32);
    agitationButton->setBounds (W - 81, 248, 75, 14);
    agitAmplLabel->setBounds (W - 83, 230, 37, 14);
    agitSpeedLabel->setBounds (W - 42, 230, 38, 14);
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
    logoButton->setBounds (W - 49, H - 48, 47, 46);
    newVersionLink->setBounds (juce::roundToInt (W * 0.5) - 100, H - 14, 200, 17);
    midiPanel->setBounds (W / 2 - 127, H - 52, 274, 52);
    oscPanel->setBounds (W / 2 - 127, H - 52, 274, 52);
    agitGroupPopup->setBounds (W - 81, 181, 75, 14);
    oscButton->setBounds (W - 86, H - 16, 31, 14);
    undoButton->setBounds (W - 80, H - 113, 36, 14);
    redoButton->setBounds (W - 42, H - 113, 36, 14);
    docButton->setBounds (0, H - 46, 158, 46);
    saveButton->setBounds (W - 120, H - 48, 64, 14);
    loadButton->setBounds (W - 120, H - 32, 64, 14);
    // Midi shares its row with the OSC button, which opens the remote-control settings.
    midiButton->setBounds (W - 120, H - 16, 31, 14);
}

void EqualComponent::paint (juce::Graphics& g)
{
    paintGround (g);

    g.setColour (juce::Colour (0xffededed));
    for (const auto* frame : { cadreLeft.get(), cadreRight.get() })
        fillFrame (g, *frame);
    g.setColour (juce::Colour (113, 113, 113));
    for (int c = 0; c < 2; ++c)
        g.fillRect (curves[(size_t) c].editor->getBounds());
}

//==============================================================================
void EqualComponent::refreshOwnControls()
{
    auto& fx = equal();
    const auto changed = [&fx] (int i)
    { return fx.isParameterChanged (i); };
    const auto on = [&fx] (int i)
    { return fx.getIndexedParameter (i) != 0.0f; };

    // The momentary buttons show their parameter; Link shows what the processor does.
    if (changed (P::pCopyLeftToRight))
        copyLeftToRightButton->setToggleState (on (P::pCopyLeftToRight), juce::dontSendNotification);
    if (changed (P::pCopyRightToLeft))
        copyRightToLeftButton->setToggleState (on (P::pCopyRightToLeft), juce::dontSendNotification);
    if (changed (P::pLink))
        linkButton->setToggleState (fx.isLinked(), juce::dontSendNotification);
    if (changed (P::pFlip))
        flipButton->setToggleState (on (P::pFlip), juce::dontSendNotification);
}

void EqualComponent::trigger (MyJuceSimpleTextButton& button, int parameter, int firstBand, int numBandsChanged)
{
    auto& fx = equal();
    const bool down = button.isDown();
    beginGesture (parameter);
    if (down)
        for (int k = 0; k < numBandsChanged; ++k)
            beginGesture (firstBand + k);
    fx.setParameterNotifyingHost (parameter, down ? 1.0f : 0.0f);
    if (down)
        for (int k = 0; k < numBandsChanged; ++k)
            endGesture (firstBand + k);
    endGesture (parameter);
}

bool EqualComponent::ownButtonClicked (juce::Button* b)
{
    if (b == copyLeftToRightButton.get())
        trigger (*copyLeftToRightButton, P::pCopyLeftToRight, P::pRightBand1, numBands);
    else if (b == copyRightToLeftButton.get())
        trigger (*copyRightToLeftButton, P::pCopyRightToLeft, P::pLeftBand1, numBands);
    else if (b == flipButton.get())
        trigger (*flipButton, P::pFlip, P::pLeftBand1, 2 * numBands);
    else if (b == linkButton.get())
    {
        beginGesture (P::pLink);
        equal().setParameterNotifyingHost (P::pLink, b->getToggleState() ? 1.0f : 0.0f);
        endGesture (P::pLink);
    }
    else
        return false;
    return true;
}

bool EqualComponent::highlightOwnControl (long parameter, bool on, short colourIndex)
{
    switch (parameter)
    {
        case P::pCopyLeftToRight: copyLeftToRightButton->SetControlHighliteInfo (on, colourIndex); return true;
        case P::pCopyRightToLeft: copyRightToLeftButton->SetControlHighliteInfo (on, colourIndex); return true;
        case P::pFlip: flipButton->SetControlHighliteInfo (on, colourIndex); return true;
        case P::pLink: linkButton->SetControlHighliteInfo (on, colourIndex); return true;
        default: return false;
    }
}

int EqualComponent::ownControlParameter (const juce::Component& c) const
{
    if (&c == copyLeftToRightButton.get())
        return P::pCopyLeftToRight;
    if (&c == copyRightToLeftButton.get())
        return P::pCopyRightToLeft;
    if (&c == linkButton.get())
        return P::pLink;
    if (&c == flipButton.get())
        return P::pFlip;
    return -1;
}

//==============================================================================
EqualEditor::EqualEditor (MyEffect* effectToEdit)
    : PanelEditor (effectToEdit, viewIntervalMs)
{
}

EqualEditor::~EqualEditor() = default;

void EqualEditor::stepParameter (long parameter, bool up)
{
    if (juce::isPositiveAndBelow (parameter, (long) Equal::numParameters))
        static_cast<Equal&> (getEffect()).stepParameterText ((int) parameter, up, juce::ModifierKeys::currentModifiers.isCommandDown());
}
