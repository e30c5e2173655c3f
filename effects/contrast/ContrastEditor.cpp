#include "effects/contrast/ContrastEditor.h"

#include "core/Utilities.h"
#include "effects/contrast/Contrast.h"
#include "effects/contrast/ContrastArtwork.h"
#include "ui/UiServices.h"

#include <cmath>
#include <cstdio>

namespace
{
using P = Contrast::Parameter;
/** The shared controls' parameters. */
const PanelCommon::SharedParameters commonParameters { P::pPreset, P::pSuperSlider, P::pInterSpeed, P::pLoadSpeed, P::pAgitation, { P::pAgitation1Ampl, P::pAgitation2Ampl, P::pAgitation3Ampl, P::pAgitation4Ampl }, { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed } };

const juce::Colour amber (qor::ui::normalColour);
constexpr const char* storeAddress = "https://oxt-qor.com/store";
/** The four parameters the view's lines drive. */
constexpr int viewParameters[] = { P::pThreshold1, P::pThreshold2, P::pBegin, P::pEnd };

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

int roundedInt (float x)
{
    return (int) std::lround (x);
}

/** One text step of parameter i (large: Command held) and the value it parses to; false for a
    parameter without text steps. */
bool stepText (int i, bool up, char* text, bool large, float& value)
{
    if (qor::ui::stepSharedText (commonParameters, i, up, text, large, value))
        return true;
    switch (i)
    {
        case P::pWeak:
        case P::pMedium:
        case P::pStrong:
        case P::pThreshold1:
        case P::pThreshold2:
        case P::pSmooth:
        case P::pMix:
            (up ? IncPerCent : DecPerCent) (text, large);
            PerCentStrToFloat (text, &value);
            return true;
        case P::pGain:
            (up ? IncGainAC : DecGainAC) (text, large);
            GainACStrToFloat (text, &value);
            return true;
        default:
            return false;
    }
}
} // namespace

//==============================================================================
ContrastComponent::ContrastComponent (MyEditor* ownerEditor)
    : PanelCommon (*this, *ownerEditor, commonParameters), editor (ownerEditor)
{
    setName ("ContrastComponent");
    auto& fx = effect();

    const auto tip = [] (juce::SettableTooltipClient& c, const char* text)
    { c.setTooltip (juce::translate (text)); };
    const auto frame = [this] (std::unique_ptr<juce::Component>& field, const char* name)
    {
        auto* c = make (*this, field, std::make_unique<juce::Component> (name));
        c->setInterceptsMouseClicks (false, false);
        return c;
    };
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
    const auto scale = [this] (std::unique_ptr<MyJuceVuMeter>& field, const char* name)
    {
        auto* m = make (*this, field, std::make_unique<MyJuceVuMeter> (name));
        m->setInterceptsMouseClicks (false, false);
        return m;
    };

    // The children, in the order they stack.
    frame (cadreDisplay, "cadreDisplay");
    make (*this, view, std::make_unique<ContrastView>());
    view->setName ("contrastDisplay");
    scale (bandH, "bandH");
    frame (cadreValeurs, "cadreValeurs");
    caption (levelsLetters, "   w         m         s");
    frame (cadreMix, "cadreMix");
    frame (cadreGain, "cadreGain");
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
    valueLabel (gainLabel, "output gain");
    valueLabel (mixLabel, "dry/wet");
    make (*this, bandsPopup, std::make_unique<MyJucePopup> ("new label", juce::translate ("123")));
    tip (*bandsPopup, "frequency resolution");
    slider (weakSlider, "amplitude of weak components");
    slider (mediumSlider, "amplitude of medium components");
    slider (strongSlider, "amplitude of strong components");
    slider (smoothSlider, "smoothness");
    valueLabel (weakLabel, "amplitude of weak components");
    valueLabel (mediumLabel, "amplitude of medium components");
    valueLabel (strongLabel, "amplitude of strong components");
    valueLabel (smoothLabel, "smoothness");
    button (saveButton, "save configuration");
    button (loadButton, "load configuration");
    make (*this, agitAmplKnob, std::make_unique<juce::Slider> ("new slider"));
    tip (*agitAmplKnob, "agitation depth");
    button (agitationButton, "agitation on/off");
    valueLabel (agitAmplLabel, "agitation depth");
    make (*this, agitSpeedKnob, std::make_unique<juce::Slider> ("new slider"));
    tip (*agitSpeedKnob, "agitation speed");
    valueLabel (agitSpeedLabel, "agitation speed");
    caption (gainCaption, "gain");
    caption (mixCaption, "mix");
    caption (bandsCaption, "bands");
    caption (levelsCaption, "levels");
    caption (smoothCaption, "sm");
    scale (bandV, "bandV");
    agitButton (weakAgitButton);
    agitButton (mediumAgitButton);
    agitButton (strongAgitButton);
    agitButton (smoothAgitButton);
    agitButton (mixAgitButton);
    agitButton (gainAgitButton);
    make (*this, logoButton, std::make_unique<juce::ImageButton> ("new button"));
    make (*this, newVersionLink, std::make_unique<juce::HyperlinkButton> (juce::translate ("new version"), juce::URL (storeAddress)));
    tip (*newVersionLink, storeAddress);
    make (*this, midiPanel, std::make_unique<MidiBindComponent> (editor));
    midiPanel->setName ("new component");
    // The knobs show the group chosen here.
    make (*this, agitGroupPopup, std::make_unique<MyJucePopup> ("new label", juce::translate ("123")));
    tip (*agitGroupPopup, "agitation group of the knobs");
    button (midiButton, "midi configuration");
    button (oscButton, "OSC configuration");
    button (undoButton, nullptr)->setButtonText (juce::translate ("undo"));
    button (redoButton, nullptr)->setButtonText (juce::translate ("redo"));
    make (*this, docButton, std::make_unique<juce::ImageButton> ("new button"));
    tip (*docButton, "open documentation");
    make (*this, oscPanel, std::make_unique<OSCConfigComponent> (editor));
    oscPanel->setName ("new component");

    namespace art = contrast::artwork;
    qortoolsNewImage = art::makeFamilyLogo();
    contrastImage = art::makeEffectName();
    logoImage = art::makeMakerLogo();
    byoxtImage = art::makeSignature();
    // The scales' faces go in before their first placement, which fits them.
    bandH->setImage (art::makeScaleFace (false));
    bandV->setImage (art::makeScaleFace (true));
    setSize (designWidth, designHeight);
    viewBackground = art::makeViewBackground();
    view->setBackground (viewBackground);
    bandH->setValues (1.0f, -1.0f);
    bandV->setValues (1.0f, -1.0f);

    // Linear sliders: the super slider, gain and mix across, the others upright.
    for (auto* s : { interSpeedSlider.get(), superSlider.get(), gainSlider.get(), mixSlider.get(), weakSlider.get(),
                     mediumSlider.get(), strongSlider.get(), smoothSlider.get() })
    {
        const bool across = s == superSlider.get() || s == gainSlider.get() || s == mixSlider.get();
        s->setRange (0.0, 1.0, 0.0);
        s->setSliderStyle (across ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
        s->setColour (juce::Slider::thumbColourId, juce::Colour (0xffdcfdfd));
        s->addListener (this);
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

    // Value labels.
    for (auto* l : { interSpeedLabel.get(), gainLabel.get(), mixLabel.get(), weakLabel.get(), mediumLabel.get(),
                     strongLabel.get(), smoothLabel.get(), agitAmplLabel.get(), agitSpeedLabel.get() })
    {
        const bool knobLabel = l == agitAmplLabel.get() || l == agitSpeedLabel.get();
        l->setFont (arial (11.0f, true));
        l->setJustificationType (knobLabel ? juce::Justification::centred : juce::Justification::centredBottom);
        l->setEditable (false, true, false);
        l->setColour (juce::Label::backgroundColourId, juce::Colours::black);
        l->setColour (juce::Label::textColourId, amber);
        l->setColour (juce::TextEditor::textColourId, juce::Colours::white);
        l->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
        l->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc8c8c8));
        l->addListener (this);
        l->addChangeListener (this);
    }
    interSpeedLabel->syncEnabled = true;
    agitSpeedLabel->syncEnabled = true;

    // The frequency resolution: the number of bands at the 2048-point FFT.
    bandsPopup->setFont (arial (11.0f, true));
    bandsPopup->setJustificationType (juce::Justification::centredBottom);
    bandsPopup->setEditable (false, false, false);
    bandsPopup->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    bandsPopup->setColour (juce::Label::textColourId, amber);
    bandsPopup->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    bandsPopup->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
    bandsPopup->setColour (juce::TextEditor::highlightColourId, juce::Colours::aqua);
    for (auto* item : { "1", "2", "4", "8", "16", "32", "64", "128", "256", "512", "1024" })
        bandsPopup->addItemText (item);
    bandsPopup->addChangeListener (this);

    // The agitation group.
    agitGroupPopup->setFont (arial (11.0f, true));
    agitGroupPopup->setJustificationType (juce::Justification::centredBottom);
    agitGroupPopup->setEditable (false, true, false);
    agitGroupPopup->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    agitGroupPopup->setColour (juce::Label::textColourId, amber);
    agitGroupPopup->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    agitGroupPopup->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff5c5c5c));
    agitGroupPopup->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc8c8c8));
    agitGroupPopup->addChangeListener (this);
    const std::pair<const char*, juce::Colour> groups[] = { { "Agitation 1", juce::Colours::red }, { "Agitation 2", juce::Colours::yellow }, { "Agitation 3", juce::Colours::green }, { "Agitation 4", juce::Colours::cornflowerblue } };
    for (const auto& [text, colour] : groups)
    {
        auto icon = std::make_unique<juce::Image> (juce::Image::RGB, 20, 20, false);
        icon->clear (icon->getBounds(), colour);
        agitGroupPopup->addItem (text, icon.release());
    }

    // Captions.
    for (auto* c : { levelsLetters.get(), gainCaption.get(), mixCaption.get(), bandsCaption.get(), levelsCaption.get(), smoothCaption.get() })
    {
        c->setFont (arial (11.0f, false));
        c->setJustificationType (juce::Justification::centredLeft);
        c->setEditable (false, false, false);
        c->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        c->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        c->setInterceptsMouseClicks (false, false);
    }
    levelsLetters->setColour (juce::TextEditor::highlightColourId, juce::Colour (0x40cbcbcb));

    // Buttons.
    const std::tuple<MyJuceSimpleTextButton*, const char*, const char*, bool> textButtons[] = {
        { saveButton.get(), "Save", "Save", false },
        { loadButton.get(), "Load", "Load", false },
        { midiButton.get(), "Midi", "Midi", false },
        { oscButton.get(), "OSC", "OSC", false },
        { agitationButton.get(), "Off", "On", true },
        { loadSpeedButton.get(), "M", "M", true },
    };
    for (const auto& [b, off, on, toggle] : textButtons)
    {
        b->setParams (off, on, toggle, true);
        b->textOnColour = juce::Colours::white;
        b->textOffColour = juce::Colours::black;
        b->addListener (this);
    }
    undoButton->addListener (this);
    redoButton->addListener (this);

    const std::pair<MySelectAgitButton*, int> agitButtons[] = {
        { weakAgitButton.get(), P::pWeakAgit },
        { mediumAgitButton.get(), P::pMediumAgit },
        { strongAgitButton.get(), P::pStrongAgit },
        { smoothAgitButton.get(), P::pSmoothAgit },
        { mixAgitButton.get(), P::pMixAgit },
        { gainAgitButton.get(), P::pGainAgit },
    };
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

    view->addActionListener (this);
    presets->effect = &fx;
    presets->addChangeListener (this);
    superPreset->addChangeListener (this);
    agitGroupPopup->setValue ((float) fx.getLastAgitationGroup(), true);
    midiPanel->setVisible (false);
    oscPanel->setVisible (false);

    initDefaultValues();
    updateParametersFromFilter();

    newVersionLink->setFont (arial (11.0f, false), false, juce::Justification::centred);
    newVersionLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightgrey);
    newVersionLink->setVisible (false);
}

ContrastComponent::~ContrastComponent()
{
    fileChooser.reset();
    view->removeActionListener (this);
    // A gesture still open ends with the panel (a wheel's lasts half a second after its last
    // step, a drag's end may still be on its way): the host would otherwise wait for it for good.
    auto& fx = effect();
    for (const auto& [control, index] : openGestures)
        fx.endParameterChangeGesture (index);
    openGestures.clear();
}

Contrast& ContrastComponent::effect() const
{
    return static_cast<Contrast&> (editor->getEffect());
}

void ContrastComponent::beginGesture (const void* control, int parameter)
{
    for (const auto& [c, index] : openGestures)
        if (c == control && index == parameter)
            return; // already open: a second begin would need a second end
    openGestures.emplace_back (control, parameter);
    effect().beginParameterChangeGesture (parameter);
}

void ContrastComponent::endGestures (const void* control)
{
    auto& fx = effect();
    for (auto it = openGestures.begin(); it != openGestures.end();)
    {
        if (it->first == control)
        {
            const int index = it->second;
            it = openGestures.erase (it);
            fx.endParameterChangeGesture (index);
        }
        else
        {
            ++it;
        }
    }
}

std::vector<int> ContrastComponent::openGestureParameters() const
{
    std::vector<int> open;
    for (const auto& [control, index] : openGestures)
        open.push_back (index);
    return open;
}

void ContrastComponent::initDefaultValues()
{
    auto& fx = effect();
    const std::pair<MyJuceSlider*, int> sliders[] = {
        { superSlider.get(), P::pSuperSlider },
        { interSpeedSlider.get(), P::pInterSpeed },
        { mixSlider.get(), P::pMix },
        { gainSlider.get(), P::pGain },
        { weakSlider.get(), P::pWeak },
        { mediumSlider.get(), P::pMedium },
        { strongSlider.get(), P::pStrong },
        { smoothSlider.get(), P::pSmooth },
    };
    for (auto [s, index] : sliders)
        s->defaultValue = fx.getIndexedDefaultValue (index);
    view->setDefaultValues (fx.getIndexedDefaultValue (P::pThreshold1), fx.getIndexedDefaultValue (P::pThreshold2),
                            fx.getIndexedDefaultValue (P::pBegin), fx.getIndexedDefaultValue (P::pEnd));
}

//==============================================================================
void ContrastComponent::resized()
{
    const int W = getWidth(), H = getHeight();
    const int A = roundedInt ((float) (W - 227) * 0.4888f), B = roundedInt ((float) (W - 227) * 0.508f);

    cadreDisplay->setBounds (1, 1, W - 227, H - 96);
    view->setBounds (6, 33, W - 236, H - 132);
    bandH->setBounds (W - 217, H - 124, 92, 2);
    cadreValeurs->setBounds (W - 226, 1, 140, H - 96);
    levelsLetters->setBounds (W - 210, H - 125, 87, 14);
    cadreMix->setBounds (A + 3, 3, B, 29);
    cadreGain->setBounds (3, 3, A, 29);
    presets->setBounds (W - 81, 6, 50, 144);
    interSpeedSlider->setBounds (W - 23, 6, 16, 144);
    interSpeedLabel->setBounds (W - 81, 157, 50, 14);
    loadSpeedButton->setBounds (W - 26, 157, 20, 14);
    superPreset->setBounds (8, H - 88, W - 15, 13);
    superSlider->setBounds (10, H - 73, W - 19, 16);
    gainSlider->setBounds (8, 15, A - 54, 12);
    mixSlider->setBounds (A + 11, 15, B - 54, 12);
    gainLabel->setBounds (A - 42, 14, 32, 14);
    mixLabel->setBounds (A + B - 39, 14, 31, 14);
    bandsPopup->setBounds (W - 152, 8, 32, 14);
    weakSlider->setBounds (W - 208, 41, 12, H - 168);
    mediumSlider->setBounds (W - 177, 41, 12, H - 168);
    strongSlider->setBounds (W - 148, 41, 12, H - 168);
    smoothSlider->setBounds (W - 111, 40, 12, H - 168);
    weakLabel->setBounds (W - 217, H - 113, 27, 14);
    mediumLabel->setBounds (W - 186, H - 113, 27, 14);
    strongLabel->setBounds (W - 155, H - 113, 27, 14);
    smoothLabel->setBounds (W - 120, H - 113, 27, 14);
    saveButton->setBounds (W - 120, H - 48, 64, 14);
    loadButton->setBounds (W - 120, H - 32, 64, 14);
    agitAmplKnob->setBounds (W - 82, 198, 32, 32);
    agitationButton->setBounds (W - 81, 248, 75, 14);
    agitAmplLabel->setBounds (W - 83, 230, 37, 14);
    agitSpeedKnob->setBounds (W - 38, 198, 32, 32);
    agitSpeedLabel->setBounds (W - 42, 230, 38, 14);
    gainCaption->setBounds (roundedInt ((float) A * 0.3529f) + 3, 4, 25, 14);
    mixCaption->setBounds (A + roundedInt ((float) B * 0.3585f) + 3, 4, 37, 14);
    bandsCaption->setBounds (W - 192, 8, 35, 14);
    levelsCaption->setBounds (W - 186, 24, 35, 14);
    smoothCaption->setBounds (W - 116, 24, 23, 14);
    bandV->setBounds (W - 122, 41, 4, H - 168);
    weakAgitButton->setBounds (W - 190, H - 113, 4, 14);
    mediumAgitButton->setBounds (W - 159, H - 113, 4, 14);
    strongAgitButton->setBounds (W - 128, H - 113, 4, 14);
    smoothAgitButton->setBounds (W - 93, H - 113, 4, 14);
    mixAgitButton->setBounds (A + B - 8, 14, 8, 14);
    gainAgitButton->setBounds (A - 10, 14, 8, 14);
    logoButton->setBounds (W - 49, H - 48, 47, 46);
    newVersionLink->setBounds (roundedInt ((float) W * 0.5037f) - 100, H - 14, 200, 17);
    midiPanel->setBounds (W / 2 - 127, H - 52, 274, 52);
    agitGroupPopup->setBounds (W - 81, 181, 75, 14);
    // Midi and OSC share the width of Save and Load above them.
    midiButton->setBounds (W - 120, H - 16, 31, 14);
    oscButton->setBounds (W - 87, H - 16, 31, 14);
    undoButton->setBounds (W - 79, H - 113, 36, 14);
    redoButton->setBounds (W - 41, H - 113, 36, 14);
    docButton->setBounds (0, H - 46, 158, 46);
    oscPanel->setBounds (W / 2 - 127, H - 52, 274, 52);
}

void ContrastComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    paintSharedGround (g, W, H, qortoolsNewImage, contrastImage, { W / 2 - 72, H - 37, 144, 24 }, logoImage, byoxtImage);

    g.setColour (juce::Colour (0xffededed));
    for (const auto* frame : { cadreValeurs.get(), cadreDisplay.get() })
        fillFrame (g, *frame);
    g.setColour (juce::Colour (17, 31, 66));
    g.fillRect (view->getBounds());
}

void ContrastComponent::paintOverChildren (juce::Graphics& g)
{
    for (auto* s : { superSlider.get(), interSpeedSlider.get(), mixSlider.get(), gainSlider.get(), weakSlider.get(),
                     mediumSlider.get(), strongSlider.get(), smoothSlider.get() })
        s->DrawElas (g);
}

//==============================================================================
int ContrastComponent::sliderParameter (const juce::Slider* s) const
{
    const std::pair<const juce::Slider*, int> fixed[] = {
        { interSpeedSlider.get(), P::pInterSpeed },
        { superSlider.get(), P::pSuperSlider },
        { gainSlider.get(), P::pGain },
        { mixSlider.get(), P::pMix },
        { weakSlider.get(), P::pWeak },
        { mediumSlider.get(), P::pMedium },
        { strongSlider.get(), P::pStrong },
        { smoothSlider.get(), P::pSmooth },
    };
    for (const auto& [slider, index] : fixed)
        if (s == slider)
            return index;
    if (s == agitAmplKnob.get())
        return getAgitAmplIndex();
    if (s == agitSpeedKnob.get())
        return getAgitSpeedIndex();
    return -1;
}

int ContrastComponent::labelParameter (const juce::Label* l) const
{
    const std::pair<const juce::Label*, int> fixed[] = {
        { interSpeedLabel.get(), P::pInterSpeed },
        { gainLabel.get(), P::pGain },
        { mixLabel.get(), P::pMix },
        { weakLabel.get(), P::pWeak },
        { mediumLabel.get(), P::pMedium },
        { strongLabel.get(), P::pStrong },
        { smoothLabel.get(), P::pSmooth },
    };
    for (const auto& [label, index] : fixed)
        if (l == label)
            return index;
    if (l == agitAmplLabel.get())
        return getAgitAmplIndex();
    if (l == agitSpeedLabel.get())
        return getAgitSpeedIndex();
    return -1;
}

void ContrastComponent::sliderValueChanged (juce::Slider* s)
{
    int i = -1;
    // A knob keeps writing the parameter it began with.
    for (const auto& [control, index] : openGestures)
        if (control == s)
            i = index;
    if (i < 0)
        i = sliderParameter (s);
    if (i >= 0)
        effect().setParameterNotifyingHost (i, juce::jlimit (0.0f, 1.0f, (float) s->getValue()));
}

void ContrastComponent::sliderDragStarted (juce::Slider* s)
{
    const int i = sliderParameter (s);
    if (i >= 0)
        beginGesture (s, i);
}

void ContrastComponent::sliderDragEnded (juce::Slider* s)
{
    endGestures (s);
}

void ContrastComponent::labelTextChanged (juce::Label* l)
{
    const int i = labelParameter (l);
    if (i >= 0)
        editor->setParameter (i, l->getText());
}

void ContrastComponent::labelStep (MyJuceLabel& label, int i)
{
    auto& fx = effect();
    const float code = label.step;
    // The recall time's steps are bracketed too: a host records them as one change.
    if (code == 2.0f)
        beginGesture (&label, i);
    else if (code == 1.0f)
        editor->IncrParametre (i);
    else if (code == -1.0f)
        editor->DecrParametre (i);
    else if (code == -2.0f)
        endGestures (&label);
    else if (&label == interSpeedLabel.get() || &label == agitSpeedLabel.get())
        fx.SetSyncMode (i, label.getSyncMode());
}

void ContrastComponent::changeListenerCallback (juce::ChangeBroadcaster* b)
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
        const int index = juce::jlimit (0, MyJucePresets::numCells - 1, presets->lastIndex), action = presets->lastAction;
        if (action == 4)
        {
            fx.StopInterpolation();
        }
        else if (action == 1 || action == 2 || action == 3)
        {
            fx.SetPreset (index, action);
        }
        else if (action == 0)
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
    if (b == bandsPopup.get())
    {
        fx.beginParameterChangeGesture (P::pBands);
        fx.setParameterNotifyingHost (P::pBands, bandsPopup->getValue (false));
        fx.endParameterChangeGesture (P::pBands);
        return;
    }

    for (auto* l : { interSpeedLabel.get(), gainLabel.get(), mixLabel.get(), weakLabel.get(), mediumLabel.get(),
                     strongLabel.get(), smoothLabel.get(), agitAmplLabel.get(), agitSpeedLabel.get() })
        if (b == l)
        {
            int i = labelParameter (l);
            // A label drag keeps stepping the parameter it began with.
            for (const auto& [control, index] : openGestures)
                if (control == l)
                    i = index;
            labelStep (*l, i);
            return;
        }
}

void ContrastComponent::actionListenerCallback (const juce::String& message)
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
        const float w = (float) juce::jmax (1, view->getWidth());
        const float endNow = fx.getIndexedParameter (P::pEnd);
        const float endAsShown = juce::jlimit (0.0f, 1.0f, juce::jmin (w - 1.0f, endNow * w) / w);
        const auto write = [&fx] (int index, float value)
        { fx.setParameterNotifyingHost (index, juce::jlimit (0.0f, 1.0f, value)); };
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
        pair (P::pBegin, b, moved (b, fx.getIndexedParameter (P::pBegin)), P::pEnd, e, moved (e, endAsShown));
        return;
    }
    if (message == "BeginDrag")
    {
        for (int index : viewParameters)
            beginGesture (view.get(), index);
        return;
    }
    if (message == "EndDrag")
    {
        endGestures (view.get());
        return;
    }
    if (! message.startsWith ("ChangeAgitation"))
        return;
    char text[100] {};
    message.copyToUTF8 (text, sizeof (text));
    int index = -1;
    float value = 0.0f;
    // The format the agitation buttons write, for their own parameters; anything else sets nothing.
    if (std::sscanf (text, "ChangeAgitation %d %f", &index, &value) == 2 && std::isfinite (value)
        && index >= P::pWeakAgit && index <= P::pGainAgit)
        fx.setParameterNotifyingHost (index, juce::jlimit (0.0f, 1.0f, value));
}

void ContrastComponent::buttonClicked (juce::Button* b)
{
    if (switchClicked (b, { { loadSpeedButton.get(), P::pLoadSpeed }, { agitationButton.get(), P::pAgitation } })
        || sharedButtonClicked (b))
        return;
    agitButtonClicked (b, agitSelectors());
}

std::array<std::pair<MySelectAgitButton*, int>, 6> ContrastComponent::agitSelectors() const
{
    return { {
        { weakAgitButton.get(), P::pWeakAgit },
        { mediumAgitButton.get(), P::pMediumAgit },
        { strongAgitButton.get(), P::pStrongAgit },
        { smoothAgitButton.get(), P::pSmoothAgit },
        { mixAgitButton.get(), P::pMixAgit },
        { gainAgitButton.get(), P::pGainAgit },
    } };
}

//==============================================================================
void ContrastComponent::updateParametersFromFilter()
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
    const std::tuple<int, MyJuceSlider*, MyJuceLabel*> levels[] = {
        { P::pMix, mixSlider.get(), mixLabel.get() },
        { P::pGain, gainSlider.get(), gainLabel.get() },
        { P::pWeak, weakSlider.get(), weakLabel.get() },
        { P::pMedium, mediumSlider.get(), mediumLabel.get() },
        { P::pStrong, strongSlider.get(), strongLabel.get() },
        { P::pSmooth, smoothSlider.get(), smoothLabel.get() },
    };
    for (const auto& [i, s, l] : levels)
        if (changed (i))
        {
            s->setValue (v (i), false);
            l->setText (t (i), false);
        }

    refreshAgitationControls();

    // Both flags of each pair are read (and cleared) whichever is set.
    const bool t1Changed = changed (P::pThreshold1), t2Changed = changed (P::pThreshold2);
    if (t1Changed || t2Changed)
        view->setSeuils (v (P::pThreshold1), v (P::pThreshold2));
    const bool beginChanged = changed (P::pBegin), endChanged = changed (P::pEnd);
    if (beginChanged || endChanged)
        view->setFrequences (v (P::pBegin), v (P::pEnd));

    if (changed (P::pLoadSpeed))
        loadSpeedButton->setToggleState (fx.isLoadSpeedOn(), juce::dontSendNotification);
    refreshAgitButtons (agitSelectors());

    if (changed (P::pBands))
        bandsPopup->setValue (v (P::pBands), false);

    refreshSharedControls();
}

void ContrastComponent::updateContrastView()
{
    auto& fx = effect();
    const auto step = pacing.next (fx.getSpectrumFrameCount(), juce::Time::getMillisecondCounter());
    if (step == qor::ui::RefreshPacing::Step::frame)
    {
        long n = 0;
        const float* in = fx.GetInputSpectrum (&n);
        const float* out = fx.GetOutputSpectrum (&n);
        view->setSpectrum (in, out, n);
        return;
    }

    // The audio has stopped: the lines fall to silence instead of standing still.
    if (step == qor::ui::RefreshPacing::Step::fade)
        pacing.fadeDone (view->decay (fallPerTickDb));
}

int ContrastComponent::SetControlHighliteInfo (long parameter, short on, short colourIndex)
{
    const bool lit = on != 0;
    if (! highlightSharedControl (parameter, lit, colourIndex))
        switch (parameter)
        {
            case P::pInterSpeed:
                interSpeedSlider->SetControlHighliteInfo (lit, colourIndex);
                interSpeedLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pWeak:
                weakSlider->SetControlHighliteInfo (lit, colourIndex);
                weakLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pMedium:
                mediumSlider->SetControlHighliteInfo (lit, colourIndex);
                mediumLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pStrong:
                strongSlider->SetControlHighliteInfo (lit, colourIndex);
                strongLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pSmooth:
                smoothSlider->SetControlHighliteInfo (lit, colourIndex);
                smoothLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pGain:
                gainSlider->SetControlHighliteInfo (lit, colourIndex);
                gainLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pMix:
                mixSlider->SetControlHighliteInfo (lit, colourIndex);
                mixLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pBands: bandsPopup->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pWeakAgit: weakAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pMediumAgit: mediumAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pStrongAgit: strongAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pSmoothAgit: smoothAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pMixAgit: mixAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pGainAgit: gainAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            default: break;
        }
    repaint();
    return 0;
}

int ContrastComponent::getControlParameterIndex (juce::Component& c)
{
    if (const int shared = sharedControlParameter (c); shared >= 0)
        return shared;
    const auto* p = &c;
    const std::pair<const juce::Component*, int> fixed[] = {
        { interSpeedSlider.get(), P::pInterSpeed },
        { interSpeedLabel.get(), P::pInterSpeed },
        { gainSlider.get(), P::pGain },
        { gainLabel.get(), P::pGain },
        { mixSlider.get(), P::pMix },
        { mixLabel.get(), P::pMix },
        { weakSlider.get(), P::pWeak },
        { weakLabel.get(), P::pWeak },
        { mediumSlider.get(), P::pMedium },
        { mediumLabel.get(), P::pMedium },
        { strongSlider.get(), P::pStrong },
        { strongLabel.get(), P::pStrong },
        { smoothSlider.get(), P::pSmooth },
        { smoothLabel.get(), P::pSmooth },
        { bandsPopup.get(), P::pBands },
        { weakAgitButton.get(), P::pWeakAgit },
        { mediumAgitButton.get(), P::pMediumAgit },
        { strongAgitButton.get(), P::pStrongAgit },
        { smoothAgitButton.get(), P::pSmoothAgit },
        { mixAgitButton.get(), P::pMixAgit },
        { gainAgitButton.get(), P::pGainAgit },
    };
    for (const auto& [component, index] : fixed)
        if (p == component)
            return index;
    return -1;
}

//==============================================================================
ContrastEditor::ContrastEditor (MyEffect* effectToEdit)
    : PanelEditor (effectToEdit)
{
    // The window opens at the stored size: a size a state brought before is taken already.
    static_cast<Contrast&> (getEffect()).takeEditorSizeFromState();
    setPanel (panel);
}

ContrastEditor::~ContrastEditor() = default;

void ContrastEditor::timerCallback()
{
    const auto now = millisecondCounter();
    if (now - lastViewRefresh > viewIntervalMs)
    {
        panel.updateContrastView();
        lastViewRefresh = now;
    }
    // A state restored off the message thread carried a size: applied here, bounded.
    auto& fx = static_cast<Contrast&> (getEffect());
    if (fx.takeEditorSizeFromState())
    {
        const auto size = fx.getEditorOpeningSize();
        setSize (size.x, size.y);
    }
}

void ContrastEditor::stepParameter (long parameter, bool up)
{
    auto& fx = static_cast<Contrast&> (getEffect());
    const int i = (int) parameter;
    if (i < 0 || i >= Contrast::numParameters)
        return;
    qor::ui::stepParameterText (fx, i, up, [i, up] (char* text, bool large, float& value)
                                { return stepText (i, up, text, large, value); });
}
