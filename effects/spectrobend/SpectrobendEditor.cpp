#include "effects/spectrobend/SpectrobendEditor.h"

#include "core/Utilities.h"
#include "effects/spectrobend/Spectrobend.h"
#include "effects/spectrobend/SpectrobendArtwork.h"
#include "ui/UiServices.h"

#include <cmath>
#include <cstdio>

namespace
{
using P = Spectrobend::Parameter;
/** The shared controls' parameters. */
const PanelCommon::SharedParameters commonParameters { P::pPreset, P::pSuperSlider, P::pInterSpeed, P::pLoadSpeed, P::pAgitation, { P::pAgitation1Ampl, P::pAgitation2Ampl, P::pAgitation3Ampl, P::pAgitation4Ampl }, { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed } };

const juce::Colour amber (qor::ui::normalColour);
constexpr const char* storeAddress = "https://oxt-qor.com/store";

/** A row of the parameter column: round ((H - 96) f), ties to even, in single precision. */
int rowOf (int height, float fraction)
{
    const float v = (float) (height - 96) * fraction;
    return (int) std::nearbyint (v);
}

juce::Font arial (float height, bool bold)
{
    return MyArialFont::sShared.getArialFont (height, bold);
}

template <typename T>
T* make (juce::Component& owner, std::unique_ptr<T>& field, std::unique_ptr<T> child)
{
    field = std::move (child);
    owner.addAndMakeVisible (*field);
    return field.get();
}

/** One text step of parameter i (large: Command held) and the value it parses to; false for a
    parameter without text steps. */
bool stepText (Spectrobend& fx, int i, bool up, char* text, bool large, float& value)
{
    if (qor::ui::stepSharedText (commonParameters, i, up, text, large, value))
        return true;
    // A frequency above half the sample rate parses to a position beyond the curve.
    switch (i)
    {
        case P::pMix:
        case P::pSmooth:
            (up ? IncPerCent : DecPerCent) (text, large);
            PerCentStrToFloat (text, &value);
            return true;
        case P::pGain:
            (up ? IncGainAC : DecGainAC) (text, large);
            GainACStrToFloat (text, &value);
            return true;
        case P::pInputFrequency:
        case P::pOutputFrequency:
            (up ? IncFreq : DecFreq) (text, large);
            fx.FreqStrToFloat (text, &value);
            return true;
        default:
            return false;
    }
}
} // namespace

//==============================================================================
SpectrobendComponent::SpectrobendComponent (MyEditor* ownerEditor)
    : PanelCommon (*this, *ownerEditor, commonParameters), editor (ownerEditor)
{
    setName ("SpectrobendComponent");
    auto& fx = effect();

    const auto tip = [] (juce::SettableTooltipClient& c, const char* text)
    { c.setTooltip (juce::translate (text)); };
    const auto slider = [this, &tip] (std::unique_ptr<MyJuceSlider>& field, const char* tooltip)
    {
        auto* s = make (*this, field, std::make_unique<MyJuceSlider> ("new slider"));
        tip (*s, tooltip);
        return s;
    };
    const auto valueLabel = [this, &tip] (std::unique_ptr<MyJuceLabel>& field, const char* tooltip)
    {
        auto* l = make (*this, field, std::make_unique<MyJuceLabel> ("new label", juce::translate ("123")));
        tip (*l, tooltip);
        return l;
    };
    const auto popup = [this, &tip] (std::unique_ptr<MyJucePopup>& field, const char* tooltip)
    {
        auto* p = make (*this, field, std::make_unique<MyJucePopup> ("new label", juce::translate ("123")));
        tip (*p, tooltip);
        return p;
    };
    const auto button = [this, &tip] (std::unique_ptr<MyJuceSimpleTextButton>& field, const char* tooltip)
    {
        auto* b = make (*this, field, std::make_unique<MyJuceSimpleTextButton> ("new button"));
        if (tooltip != nullptr)
            tip (*b, tooltip);
        return b;
    };
    const auto caption = [this] (std::unique_ptr<juce::Label>& field, const char* text)
    { return make (*this, field, std::make_unique<juce::Label> ("new label", juce::translate (text))); };
    const auto agitButton = [this] (std::unique_ptr<MySelectAgitButton>& field)
    { return make (*this, field, std::make_unique<MySelectAgitButton> ("new button")); };

    // The children, in the order they stack.
    make (*this, cadreValeurs, std::make_unique<juce::Component> ("cadreValeurs"));
    make (*this, cadreLabels, std::make_unique<juce::Component> ("cadreLabels"));
    make (*this, cadreDisplay, std::make_unique<juce::Component> ("cadreDisplay"));
    for (auto* frame : { cadreValeurs.get(), cadreLabels.get(), cadreDisplay.get() })
        frame->setInterceptsMouseClicks (false, false);
    make (*this, presets, std::make_unique<MyJucePresets> ("preset"));
    presets->setName ("new preset");
    slider (interSpeedSlider, "interpolation time");
    valueLabel (interSpeedLabel, "interpolation time");
    button (loadSpeedButton, "interpolation time memory recall");
    make (*this, superPreset, std::make_unique<MyJuceSuperPreset> ("superpreset"));
    superPreset->setName ("new superpreset");
    slider (superSlider, "interpolation between presets");
    slider (gainSlider, "output gain");
    slider (mixSlider, "dry/wet");
    slider (smoothSlider, "sound variation smoothness ");
    popup (bandsPopup, "frequency resolution");
    popup (scalePopup, "display scale (linear or log)");
    popup (interpolationPopup, "type of interpolation curve");
    popup (qualityPopup, "quality of processing");
    valueLabel (freqInLabel, "input frequency of selected point");
    valueLabel (freqOutLabel, "output frequency of selected point");
    valueLabel (gainLabel, "output gain");
    valueLabel (mixLabel, "dry/wet");
    valueLabel (smoothLabel, "sound variation smoothness ");
    button (saveButton, "save configuration");
    button (loadButton, "load configuration");
    make (*this, outputView, std::make_unique<SpectrobendView>());
    outputView->setName ("spectrobendViewV");
    make (*this, curveControl, std::make_unique<SpectrobendControl>());
    curveControl->setName ("spectrobendControl");
    caption (gainCaption, "gain");
    caption (mixCaption, "mix");
    caption (smoothCaption, "smooth");
    caption (bandsCaption, "bands");
    caption (scaleCaption, "scale");
    caption (interpolationCaption, "interpolation");
    caption (qualityCaption, "quality");
    caption (freqInCaption, "freq in");
    caption (freqOutCaption, "freq out");
    make (*this, agitAmplKnob, std::make_unique<juce::Slider> ("new slider"));
    tip (*agitAmplKnob, "agitation depth");
    button (agitationButton, "agitation on/off");
    valueLabel (agitAmplLabel, "agitation depth");
    make (*this, agitSpeedKnob, std::make_unique<juce::Slider> ("new slider"));
    tip (*agitSpeedKnob, "agitation speed");
    valueLabel (agitSpeedLabel, "agitation speed");
    agitButton (gainAgitButton);
    agitButton (mixAgitButton);
    agitButton (smoothAgitButton);
    agitButton (curveAgitButton);
    make (*this, inputView, std::make_unique<SpectrobendView>());
    inputView->setName ("spectrobendViewH");
    make (*this, logoButton, std::make_unique<juce::ImageButton> ("new button"));
    make (*this, newVersionLink, std::make_unique<juce::HyperlinkButton> (juce::translate ("new version"), juce::URL (storeAddress)));
    tip (*newVersionLink, storeAddress);
    make (*this, midiPanel, std::make_unique<MidiBindComponent> (editor));
    midiPanel->setName ("new component");
    // The knobs show the group chosen here.
    popup (agitGroupPopup, "agitation group of the knobs");
    button (midiButton, "midi configuration");
    button (oscButton, "OSC configuration");
    make (*this, oscPanel, std::make_unique<OSCConfigComponent> (editor));
    oscPanel->setName ("new component");
    button (undoButton, nullptr)->setButtonText (juce::translate ("undo"));
    button (redoButton, nullptr)->setButtonText (juce::translate ("redo"));
    make (*this, docButton, std::make_unique<juce::ImageButton> ("new button"));
    tip (*docButton, "open documentation");

    namespace art = spectrobend::artwork;
    qortoolsNewImage = art::makeFamilyLogo();
    spectrobendImage = art::makeEffectName();
    logoImage = art::makeMakerLogo();
    byoxtImage = art::makeSignature();
    setSize (designWidth, designHeight);

    curveBackground = art::makeCurveBackground();
    curveControl->setBackground (curveBackground);

    // Linear sliders.
    const std::pair<MyJuceSlider*, int> sliders[] = { { interSpeedSlider.get(), P::pInterSpeed }, { superSlider.get(), P::pSuperSlider }, { gainSlider.get(), P::pGain }, { mixSlider.get(), P::pMix }, { smoothSlider.get(), P::pSmooth } };
    for (auto [s, index] : sliders)
    {
        s->setRange (0.0, 1.0, 0.0);
        s->setSliderStyle (s == interSpeedSlider.get() ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
        s->setColour (juce::Slider::thumbColourId, juce::Colour (0xffdcfdfd));
        s->addListener (this);
        s->defaultValue = fx.getIndexedDefaultValue (index);
    }

    // The agitation knobs.
    for (auto* k : { agitAmplKnob.get(), agitSpeedKnob.get() })
    {
        k->setRange (0.0, 1.0, 0.0);
        k->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        k->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        k->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x91202020));
        k->addListener (this);
    }
    agitSpeedKnob->setColour (juce::Slider::thumbColourId, juce::Colour (0xfff2f2f2));

    // Value labels.
    for (auto* l : { gainLabel.get(), mixLabel.get(), smoothLabel.get(), freqInLabel.get(), freqOutLabel.get(), interSpeedLabel.get(), agitAmplLabel.get(), agitSpeedLabel.get() })
    {
        const bool knobLabel = l == agitAmplLabel.get() || l == agitSpeedLabel.get();
        l->setFont (arial (11.0f, true));
        l->setJustificationType (knobLabel ? juce::Justification::centred : juce::Justification::centredBottom);
        l->setEditable (false, true, false);
        l->setColour (juce::Label::backgroundColourId, juce::Colours::black);
        l->setColour (juce::Label::textColourId, amber);
        l->setColour (juce::TextEditor::textColourId, juce::Colours::white);
        l->setColour (juce::TextEditor::backgroundColourId, juce::Colour (knobLabel ? 0xff5c5c5c : 0x00999999));
        l->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc8c8c8));
        l->addListener (this);
        l->addChangeListener (this);
    }
    agitSpeedLabel->syncEnabled = true;
    interSpeedLabel->syncEnabled = true;

    // Choices of a parameter.
    const std::pair<MyJucePopup*, std::vector<const char*>> choices[] = {
        { bandsPopup.get(), { "128", "256", "512", "1024", "2048", "4096" } },
        { scalePopup.get(), { "linear", "log A", "log B" } },
        { interpolationPopup.get(), { "linear", "curve" } },
        { qualityPopup.get(), { "low res", "hi res" } },
    };
    for (const auto& [p, items] : choices)
    {
        p->setFont (arial (11.0f, true));
        p->setJustificationType (juce::Justification::centredBottom);
        p->setEditable (false, false, false);
        p->setColour (juce::Label::backgroundColourId, juce::Colours::black);
        p->setColour (juce::Label::textColourId, amber);
        p->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        p->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
        p->setColour (juce::TextEditor::highlightColourId, juce::Colours::aqua);
        for (auto* item : items)
            p->addItemText (item);
        p->addChangeListener (this);
    }

    // The agitation group.
    agitGroupPopup->setFont (arial (11.0f, true));
    agitGroupPopup->setJustificationType (juce::Justification::centredBottom);
    agitGroupPopup->setEditable (false, true, false);
    agitGroupPopup->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    agitGroupPopup->setColour (juce::Label::textColourId, amber);
    agitGroupPopup->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    agitGroupPopup->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff5c5c5c));
    agitGroupPopup->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc8c8c8));
    agitGroupPopup->addListener (this);
    agitGroupPopup->addChangeListener (this);
    const std::pair<const char*, juce::Colour> groups[] = { { "Agitation 1", juce::Colours::red }, { "Agitation 2", juce::Colours::yellow }, { "Agitation 3", juce::Colours::green }, { "Agitation 4", juce::Colours::cornflowerblue } };
    for (const auto& [text, colour] : groups)
    {
        auto icon = std::make_unique<juce::Image> (juce::Image::RGB, 20, 20, false);
        icon->clear (icon->getBounds(), colour);
        agitGroupPopup->addItem (text, icon.release());
    }

    // Captions.
    for (auto* c : { gainCaption.get(), mixCaption.get(), smoothCaption.get(), bandsCaption.get(), scaleCaption.get(), interpolationCaption.get(), qualityCaption.get(), freqInCaption.get(), freqOutCaption.get() })
    {
        const bool left = c == gainCaption.get() || c == mixCaption.get() || c == smoothCaption.get();
        c->setFont (arial (11.0f, false));
        c->setJustificationType (left ? juce::Justification::centredLeft : juce::Justification::centredRight);
        c->setEditable (false, false, false);
        c->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        c->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        c->setInterceptsMouseClicks (false, false);
    }

    // Buttons.
    const std::tuple<MyJuceSimpleTextButton*, const char*, bool> textButtons[] = {
        { loadSpeedButton.get(), "M", true },
        { saveButton.get(), "Save", false },
        { loadButton.get(), "Load", false },
        { agitationButton.get(), nullptr, true },
        { midiButton.get(), "Midi", false },
        { oscButton.get(), "OSC", false },
    };
    for (const auto& [b, text, toggle] : textButtons)
    {
        if (text != nullptr)
            b->setParams (text, text, toggle, true);
        else
            b->setParams ("Off", "On", toggle, true);
        b->textOnColour = juce::Colours::white;
        b->textOffColour = juce::Colours::black;
        b->addListener (this);
    }
    undoButton->addListener (this);
    redoButton->addListener (this);

    const std::pair<MySelectAgitButton*, int> agitButtons[] = { { gainAgitButton.get(), P::pGainAgit }, { mixAgitButton.get(), P::pMixAgit }, { smoothAgitButton.get(), P::pSmoothAgit }, { curveAgitButton.get(), P::pCurveAgit } };
    for (auto [b, index] : agitButtons)
    {
        b->setParams ("", "", true, true);
        b->textOnColour = juce::Colours::white;
        b->textOffColour = juce::Colours::black;
        b->cornerSize = 0.0f;
        b->parameterIndex = index;
        b->addActionListener (this);
        b->addListener (this);
    }

    logoButton->setImages (false, true, true, logoImage, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    logoButton->addListener (this);
    docButton->setImages (false, true, true, {}, 0.0f, {}, {}, 0.0f, {}, {}, 0.0f, {});
    docButton->addListener (this);

    presets->effect = &fx;
    presets->addChangeListener (this);
    superPreset->addChangeListener (this);
    curveControl->addChangeListener (this);
    midiPanel->setVisible (false);
    oscPanel->setVisible (false);

    initDefaultValues();
    updateParametersFromFilter();

    newVersionLink->setFont (arial (11.0f, false), false, juce::Justification::centred);
    newVersionLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightgrey);
    newVersionLink->setVisible (false);
}

SpectrobendComponent::~SpectrobendComponent()
{
    fileChooser.reset();
    // A gesture still open ends with the panel (a wheel's lasts half a second after its last
    // step): the host would otherwise wait for its end for good.
    for (auto* s : { superSlider.get(), interSpeedSlider.get(), gainSlider.get(), mixSlider.get(), smoothSlider.get() })
        if (s->isDragging())
            sliderDragEnded (s);
    curveControl->removeChangeListener (this);
}

Spectrobend& SpectrobendComponent::effect() const
{
    return static_cast<Spectrobend&> (editor->getEffect());
}

void SpectrobendComponent::initDefaultValues()
{
    auto& fx = effect();
    superSlider->defaultValue = fx.getIndexedDefaultValue (P::pSuperSlider);
    interSpeedSlider->defaultValue = fx.getIndexedDefaultValue (P::pInterSpeed);
    gainSlider->defaultValue = fx.getIndexedDefaultValue (P::pGain);
    mixSlider->defaultValue = fx.getIndexedDefaultValue (P::pMix);
    smoothSlider->defaultValue = fx.getIndexedDefaultValue (P::pSmooth);
}

//==============================================================================
void SpectrobendComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    const auto y = [H] (float f)
    { return rowOf (H, f) + 1; };
    const auto c = [H] (float f)
    { return rowOf (H, f) - 10; };
    constexpr float f1 = 0.0563f, f2 = 0.1796f, f3 = 0.2993f, f4 = 0.4049f, f5 = 0.5035f, f6 = 0.5986f, f7 = 0.7007f,
                    f8 = 0.7922f, f9 = 0.8909f;

    cadreValeurs->setBounds (W - 266, 1, 180, H - 96);
    cadreLabels->setBounds (W - 148, 8, 58, H - 110);
    cadreDisplay->setBounds (1, 1, W - 267, H - 96);
    presets->setBounds (W - 81, 6, 50, 144);
    interSpeedSlider->setBounds (W - 23, 6, 16, 144);
    interSpeedLabel->setBounds (W - 81, 157, 50, 14);
    loadSpeedButton->setBounds (W - 26, 157, 20, 14);
    superPreset->setBounds (8, H - 88, W - 15, 13);
    superSlider->setBounds (10, H - 73, W - 19, 16);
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
    saveButton->setBounds (W - 120, H - 48, 64, 14);
    loadButton->setBounds (W - 120, H - 32, 64, 14);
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
    agitAmplKnob->setBounds (W - 82, 198, 32, 32);
    agitationButton->setBounds (W - 81, 248, 75, 14);
    agitAmplLabel->setBounds (W - 83, 230, 37, 14);
    agitSpeedKnob->setBounds (W - 38, 198, 32, 32);
    agitSpeedLabel->setBounds (W - 42, 230, 38, 14);
    gainAgitButton->setBounds (W - 99, y (f1), 8, 14);
    mixAgitButton->setBounds (W - 99, y (f2), 8, 14);
    smoothAgitButton->setBounds (W - 99, y (f3), 8, 14);
    curveAgitButton->setBounds (6, H - 112, 12, 12);
    inputView->setBounds (20, H - 112, W - 292, 12);
    logoButton->setBounds (W - 49, H - 48, 47, 46);
    newVersionLink->setBounds ((int) std::nearbyint ((float) W * 0.5f) - 100, H - 14, 200, 17);
    midiPanel->setBounds (W / 2 - 127, H - 52, 274, 52);
    agitGroupPopup->setBounds (W - 81, 181, 75, 14);
    // Midi and OSC share the width of Save and Load above them.
    midiButton->setBounds (W - 120, H - 16, 31, 14);
    oscButton->setBounds (W - 87, H - 16, 31, 14);
    oscPanel->setBounds (W / 2 - 127, H - 52, 274, 52);
    undoButton->setBounds (W - 80, H - 115, 36, 14);
    redoButton->setBounds (W - 42, H - 115, 36, 14);
    docButton->setBounds (0, H - 46, 158, 46);
}

void SpectrobendComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    paintSharedGround (g, W, H, qortoolsNewImage, spectrobendImage, { W / 2 - 46, H - 38, 92, 25 }, logoImage, byoxtImage);

    g.setColour (juce::Colour (0xffededed));
    for (const auto* frame : { cadreValeurs.get(), cadreDisplay.get() })
        fillFrame (g, *frame);
    g.setColour (juce::Colours::black);
    for (auto* frame : { cadreLabels.get(), static_cast<juce::Component*> (outputView.get()), static_cast<juce::Component*> (inputView.get()) })
        g.fillRect (frame->getBounds());
}

void SpectrobendComponent::paintOverChildren (juce::Graphics& g)
{
    for (auto* s : { superSlider.get(), interSpeedSlider.get(), gainSlider.get(), mixSlider.get(), smoothSlider.get() })
        s->DrawElas (g);
}

//==============================================================================
int SpectrobendComponent::sliderParameter (const juce::Slider* s) const
{
    if (s == superSlider.get())
        return P::pSuperSlider;
    if (s == interSpeedSlider.get())
        return P::pInterSpeed;
    if (s == gainSlider.get())
        return P::pGain;
    if (s == mixSlider.get())
        return P::pMix;
    if (s == smoothSlider.get())
        return P::pSmooth;
    const int g = effect().getLastAgitationGroup();
    if (g < 0 || g > 3)
        return -1;
    if (s == agitAmplKnob.get())
        return getAgitAmplIndex();
    if (s == agitSpeedKnob.get())
        return getAgitSpeedIndex();
    return -1;
}

int SpectrobendComponent::labelParameter (const juce::Label* l) const
{
    if (l == gainLabel.get())
        return P::pGain;
    if (l == mixLabel.get())
        return P::pMix;
    if (l == interSpeedLabel.get())
        return P::pInterSpeed;
    if (l == smoothLabel.get())
        return P::pSmooth;
    if (l == freqInLabel.get())
        return P::pInputFrequency;
    if (l == freqOutLabel.get())
        return P::pOutputFrequency;
    const int g = effect().getLastAgitationGroup();
    if (g < 0 || g > 3)
        return -1;
    if (l == agitAmplLabel.get())
        return getAgitAmplIndex();
    if (l == agitSpeedLabel.get())
        return getAgitSpeedIndex();
    return -1;
}

void SpectrobendComponent::sliderValueChanged (juce::Slider* s)
{
    const int i = sliderParameter (s);
    if (i >= 0)
        effect().setParameterNotifyingHost (i, (float) s->getValue());
}

void SpectrobendComponent::sliderDragStarted (juce::Slider* s)
{
    const int i = sliderParameter (s);
    if (i >= 0)
        effect().beginParameterChangeGesture (i);
}

void SpectrobendComponent::sliderDragEnded (juce::Slider* s)
{
    const int i = sliderParameter (s);
    if (i >= 0)
        effect().endParameterChangeGesture (i);
}

void SpectrobendComponent::labelTextChanged (juce::Label* l)
{
    const int i = labelParameter (l);
    if (i >= 0)
        editor->setParameter (i, l->getText());
}

void SpectrobendComponent::labelStep (MyJuceLabel& label, int i)
{
    auto& fx = effect();
    const float code = label.step;
    if (code == 2.0f)
        fx.beginParameterChangeGesture (i);
    else if (code == 1.0f)
        editor->IncrParametre (i);
    else if (code == -1.0f)
        editor->DecrParametre (i);
    else if (code == -2.0f)
        fx.endParameterChangeGesture (i);
    else if (&label == interSpeedLabel.get() || &label == agitSpeedLabel.get())
        fx.SetSyncMode (i, label.getSyncMode());
}

void SpectrobendComponent::curveEdited()
{
    auto& fx = effect();
    const auto& c = *curveControl;
    const int count = juce::jlimit (0, ZizuCurve::maxPoints, c.getPointCount());
    fx.SetPointsGraph (c.getPoints(), count, c.getCurrentPoint());
    fx.setParameterNotifyingHost (P::pInputFrequency, (float) c.getXValue());
    fx.setParameterNotifyingHost (P::pOutputFrequency, (float) c.getYValue());
}

void SpectrobendComponent::changeListenerCallback (juce::ChangeBroadcaster* b)
{
    auto& fx = effect();
    if (b == superPreset.get())
    {
        for (int i = 0; i < MyJuceSuperPreset::numSlots; ++i)
            fx.setSuperState (i, superPreset->GetState (i));
        return;
    }
    if (b == presets.get())
    {
        const int index = presets->lastIndex, action = presets->lastAction;
        if (action == 4)
        {
            fx.StopInterpolation();
        }
        else if (action != 0)
        {
            fx.SetPreset (index, action);
        }
        else
        {
            fx.beginParameterChangeGesture (P::pPreset);
            fx.setParameterNotifyingHost (P::pPreset, (float) ((double) index / 15.0));
            fx.endParameterChangeGesture (P::pPreset);
        }
        return;
    }
    if (b == agitGroupPopup.get())
    {
        fx.setLastAgitationGroup ((int) agitGroupPopup->getValue (true));
        fx.setAgitationControlsChanged (true);
        fx.updateEditor();
        return;
    }

    const std::pair<MyJucePopup*, int> choices[] = { { bandsPopup.get(), P::pBands }, { scalePopup.get(), P::pScale }, { interpolationPopup.get(), P::pInterpolation }, { qualityPopup.get(), P::pQuality } };
    for (auto [p, i] : choices)
        if (b == p)
        {
            fx.beginParameterChangeGesture (i);
            fx.setParameterNotifyingHost (i, p->getValue (false));
            fx.endParameterChangeGesture (i);
            return;
        }

    if (b == curveControl.get())
    {
        curveEdited();
        return;
    }

    for (auto* l : { gainLabel.get(), mixLabel.get(), interSpeedLabel.get(), smoothLabel.get(), freqInLabel.get(), freqOutLabel.get(), agitAmplLabel.get(), agitSpeedLabel.get() })
        if (b == l)
        {
            const int i = l == agitAmplLabel.get() ? getAgitAmplIndex() : l == agitSpeedLabel.get() ? getAgitSpeedIndex()
                                                                                                    : labelParameter (l);
            labelStep (*l, i);
            return;
        }
}

void SpectrobendComponent::actionListenerCallback (const juce::String& message)
{
    if (! message.startsWith ("ChangeAgitation"))
        return;
    char text[100] {};
    message.copyToUTF8 (text, sizeof (text));
    int index = -1;
    float value = 0.0f;
    // The format the agitation buttons write; anything else leaves the index at -1.
    if (std::sscanf (text, "ChangeAgitation %d %f", &index, &value) == 2 && std::isfinite (value))
        effect().setParameterNotifyingHost (index, value);
}

void SpectrobendComponent::buttonClicked (juce::Button* b)
{
    if (switchClicked (b, { { loadSpeedButton.get(), P::pLoadSpeed }, { agitationButton.get(), P::pAgitation } })
        || sharedButtonClicked (b))
        return;
    agitButtonClicked (b, agitSelectors());
}

std::array<std::pair<MySelectAgitButton*, int>, 4> SpectrobendComponent::agitSelectors() const
{
    return { { { gainAgitButton.get(), P::pGainAgit }, { mixAgitButton.get(), P::pMixAgit }, { smoothAgitButton.get(), P::pSmoothAgit }, { curveAgitButton.get(), P::pCurveAgit } } };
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

void SpectrobendComponent::updateParametersFromFilter()
{
    auto& fx = effect();
    // A setter flags its parameter before it stores the value: under the control lock no flag is
    // read, and cleared, between the two.
    const MyEffect::ScopedControl control (fx);
    const auto v = [&fx] (int i)
    { return fx.getIndexedParameter (i); };
    const auto t = [&fx] (int i)
    { return fx.getIndexedParameterText (i); };
    const auto changed = [&fx] (int i)
    { return fx.isParameterChanged (i); };

    refreshRecallControls();
    const std::tuple<int, MyJuceSlider*, MyJuceLabel*> pairs[] = { { P::pGain, gainSlider.get(), gainLabel.get() }, { P::pMix, mixSlider.get(), mixLabel.get() }, { P::pSmooth, smoothSlider.get(), smoothLabel.get() } };
    for (auto [i, s, l] : pairs)
        if (changed (i))
        {
            s->setValue (v (i), false);
            l->setText (t (i), false);
        }

    refreshAgitationControls();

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
    if (changed (P::pBands))
        bandsPopup->setValue (v (P::pBands), false);
    if (changed (P::pScale))
        scalePopup->setValue (v (P::pScale), false);
    if (changed (P::pQuality))
        qualityPopup->setValue (v (P::pQuality), false);

    if (changed (P::pLoadSpeed))
        loadSpeedButton->setToggleState (v (P::pLoadSpeed) != 0.0f, juce::dontSendNotification);
    refreshAgitButtons (agitSelectors());

    refreshCurve();

    refreshSharedControls();
}

void SpectrobendComponent::updateSpectrobendView()
{
    auto& fx = effect();
    const auto step = pacing.next (fx.getSpectrumFrameCount(), juce::Time::getMillisecondCounter());
    if (step == qor::ui::RefreshPacing::Step::frame)
    {
        long count = 0;
        const float* in = fx.GetInputSpectrum (&count);
        inputView->setSpectrum (in, count);
        const float* out = fx.GetOutputSpectrum (&count);
        outputView->setSpectrum (out, count);
        return;
    }

    // The audio has stopped: what the strips show fades out instead of standing still.
    if (step == qor::ui::RefreshPacing::Step::fade)
    {
        constexpr float fadePerTick = 32.0f;
        const bool inputLit = inputView->decay (fadePerTick);
        pacing.fadeDone (outputView->decay (fadePerTick) || inputLit);
    }
}

void SpectrobendComponent::SetControlHighliteInfo (long parameter, short on, short colourIndex)
{
    const bool lit = on != 0;
    if (! highlightSharedControl (parameter, lit, colourIndex))
        switch (parameter)
        {
            case P::pInterSpeed:
                interSpeedSlider->SetControlHighliteInfo (lit, colourIndex);
                interSpeedLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pBands: bandsPopup->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pMix:
                mixSlider->SetControlHighliteInfo (lit, colourIndex);
                mixLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pGain:
                gainSlider->SetControlHighliteInfo (lit, colourIndex);
                gainLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pSmooth:
                smoothSlider->SetControlHighliteInfo (lit, colourIndex);
                smoothLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pScale: scalePopup->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pQuality: qualityPopup->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pInterpolation: interpolationPopup->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pInputFrequency: freqInLabel->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pOutputFrequency: freqOutLabel->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pGainAgit: gainAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pMixAgit: mixAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pSmoothAgit: smoothAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pCurveAgit: curveAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            default: break;
        }
    repaint();
}

int SpectrobendComponent::getControlParameterIndex (juce::Component& c)
{
    if (const int shared = sharedControlParameter (c); shared >= 0)
        return shared;
    const auto* p = &c;
    const std::pair<const juce::Component*, int> fixed[] = {
        { interSpeedSlider.get(), P::pInterSpeed },
        { gainSlider.get(), P::pGain },
        { mixSlider.get(), P::pMix },
        { smoothSlider.get(), P::pSmooth },
        { gainLabel.get(), P::pGain },
        { mixLabel.get(), P::pMix },
        { smoothLabel.get(), P::pSmooth },
        { freqInLabel.get(), P::pInputFrequency },
        { freqOutLabel.get(), P::pOutputFrequency },
        { bandsPopup.get(), P::pBands },
        { scalePopup.get(), P::pScale },
        { interpolationPopup.get(), P::pInterpolation },
        { qualityPopup.get(), P::pQuality },
        { gainAgitButton.get(), P::pGainAgit },
        { mixAgitButton.get(), P::pMixAgit },
        { smoothAgitButton.get(), P::pSmoothAgit },
        { curveAgitButton.get(), P::pCurveAgit },
    };
    for (const auto& [component, index] : fixed)
        if (p == component)
            return index;
    return -1;
}

//==============================================================================
SpectrobendEditor::SpectrobendEditor (MyEffect* effectToEdit)
    : PanelEditor (effectToEdit)
{
    // The window opens at the stored size: a size a state brought before is taken already.
    static_cast<Spectrobend&> (getEffect()).takeEditorSizeFromState();
    setPanel (panel);
}

SpectrobendEditor::~SpectrobendEditor() = default;

void SpectrobendEditor::timerCallback()
{
    panel.updateSpectrobendView();
    // A state restored off the message thread carried a size: applied here, bounded.
    auto& fx = static_cast<Spectrobend&> (getEffect());
    if (fx.takeEditorSizeFromState())
        setSize (fx.getEditorWidth(), fx.getEditorHeight());
}

void SpectrobendEditor::stepParameter (long parameter, bool up)
{
    auto& fx = static_cast<Spectrobend&> (getEffect());
    const int i = (int) parameter;
    if (i < 0 || i >= Spectrobend::numParameters)
        return;
    qor::ui::stepParameterText (fx, i, up, [&fx, i, up] (char* text, bool large, float& value)
                                { return stepText (fx, i, up, text, large, value); });
}
