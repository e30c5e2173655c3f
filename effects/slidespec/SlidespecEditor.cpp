#include "effects/slidespec/SlidespecEditor.h"

#include "core/Utilities.h"
#include "effects/slidespec/Slidespec.h"
#include "effects/slidespec/SlidespecArtwork.h"
#include "effects/slidespec/SlidespecConverters.h"
#include "ui/UiServices.h"

#include <cmath>
#include <cstdio>

namespace
{
using P = Slidespec::Parameter;
/** The shared controls' parameters. */
const PanelCommon::SharedParameters commonParameters { P::pPreset, P::pSuperSlider, P::pInterSpeed, P::pLoadSpeed, P::pAgitation, { P::pAgitation1Ampl, P::pAgitation2Ampl, P::pAgitation3Ampl, P::pAgitation4Ampl }, { P::pAgitation1Speed, P::pAgitation2Speed, P::pAgitation3Speed, P::pAgitation4Speed } };

const juce::Colour amber (qor::ui::normalColour);
constexpr const char* storeAddress = "https://oxt-qor.com/store";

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
bool stepText (int i, bool up, char* text, bool large, float& value)
{
    if (qor::ui::stepSharedText (commonParameters, i, up, text, large, value))
        return true;
    switch (i)
    {
        case P::pFreqShift:
            (up ? IncShift : DecShift) (text, large);
            ShiftStrToFloat (text, &value);
            return true;
        case P::pFreqScale:
            (up ? IncScaleT : DecScaleT) (text, large);
            ScaleTStrToFloat (text, &value);
            return true;
        case P::pMix:
            (up ? IncPerCent : DecPerCent) (text, large);
            PerCentStrToFloat (text, &value);
            return true;
        default:
            return false;
    }
}
} // namespace

//==============================================================================
SlidespecComponent::SlidespecComponent (MyEditor* ownerEditor)
    : PanelCommon (*this, *ownerEditor, commonParameters), editor (ownerEditor)
{
    setName ("SlidespecComponent");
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
    make (*this, cadreDisplay, std::make_unique<juce::Component> ("cadreDisplay"));
    cadreDisplay->setInterceptsMouseClicks (false, false);
    make (*this, presets, std::make_unique<MyJucePresets> ("preset"));
    presets->setName ("new preset");
    slider (interSpeedSlider, "interpolation time");
    valueLabel (interSpeedLabel, "interpolation time");
    button (loadSpeedButton, "interpolation time memory recall");
    make (*this, superPreset, std::make_unique<MyJuceSuperPreset> ("superpreset"));
    superPreset->setName ("new superpreset");
    slider (mixSlider, "dry/wet");
    valueLabel (mixLabel, "dry/wet");
    valueLabel (scaleLabel, "transposition");
    valueLabel (shiftLabel, "amount of spectral shift");
    make (*this, bandsPopup, std::make_unique<MyJucePopup> ("new label", juce::translate ("123")));
    tip (*bandsPopup, "frequency resolution");
    make (*this, view, std::make_unique<SlidespecView>());
    view->setName ("slidespecView");
    button (scaleLockButton, "transposition lock");
    button (shiftLockButton, "shift lock");
    button (saveButton, "save configuration");
    button (loadButton, "load configuration");
    make (*this, agitAmplKnob, std::make_unique<juce::Slider> ("new slider"));
    tip (*agitAmplKnob, "agitation depth");
    button (agitationButton, "agitation on/off");
    valueLabel (agitAmplLabel, "agitation depth");
    make (*this, agitSpeedKnob, std::make_unique<juce::Slider> ("new slider"));
    tip (*agitSpeedKnob, "agitation speed");
    valueLabel (agitSpeedLabel, "agitation speed");
    caption (scaleCaption, "scale");
    caption (shiftCaption, "shift");
    caption (bandsCaption, "bands");
    caption (mixCaption, "mix");
    agitButton (scaleAgitButton);
    agitButton (shiftAgitButton);
    agitButton (mixAgitButton);
    slider (superSlider, "interpolation between presets");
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
    make (*this, oscPanel, std::make_unique<OSCConfigComponent> (editor));
    oscPanel->setName ("new component");
    button (undoButton, nullptr)->setButtonText (juce::translate ("undo"));
    button (redoButton, nullptr)->setButtonText (juce::translate ("redo"));
    make (*this, docButton, std::make_unique<juce::ImageButton> ("new button"));
    tip (*docButton, "open documentation");

    namespace art = slidespec::artwork;
    qortoolsNewImage = art::makeFamilyLogo();
    slidespecImage = art::makeEffectName();
    logoImage = art::makeMakerLogo();
    byoxtImage = art::makeSignature();
    setSize (designWidth, designHeight);
    padBackground = art::makePadBackground();
    view->setBackground (padBackground);
    view->SetImage (art::makeBall(), art::ballSize);

    // Linear sliders: interpolation time and mix upright, the super slider across.
    const std::pair<MyJuceSlider*, int> sliders[] = { { interSpeedSlider.get(), P::pInterSpeed }, { mixSlider.get(), P::pMix }, { superSlider.get(), P::pSuperSlider } };
    for (auto [s, index] : sliders)
    {
        s->setRange (0.0, 1.0, 0.0);
        s->setSliderStyle (s == superSlider.get() ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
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
    for (auto* l : { interSpeedLabel.get(), mixLabel.get(), scaleLabel.get(), shiftLabel.get(), agitAmplLabel.get(), agitSpeedLabel.get() })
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
    interSpeedLabel->syncEnabled = true;
    agitSpeedLabel->syncEnabled = true;

    // The frequency resolution: the number of bands of each FFT size.
    bandsPopup->setFont (arial (11.0f, true));
    bandsPopup->setJustificationType (juce::Justification::centredBottom);
    bandsPopup->setEditable (false, false, false);
    bandsPopup->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    bandsPopup->setColour (juce::Label::textColourId, amber);
    bandsPopup->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    bandsPopup->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
    bandsPopup->setColour (juce::TextEditor::highlightColourId, juce::Colours::aqua);
    for (auto* item : { "128", "256", "512", "1024", "2048", "4096" })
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
    for (auto* c : { scaleCaption.get(), shiftCaption.get(), bandsCaption.get(), mixCaption.get() })
    {
        c->setFont (arial (11.0f, false));
        c->setJustificationType (juce::Justification::centredLeft);
        c->setEditable (false, false, false);
        c->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        c->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        c->setInterceptsMouseClicks (false, false);
    }

    // Buttons.
    const std::tuple<MyJuceSimpleTextButton*, const char*, const char*, bool> textButtons[] = {
        { loadSpeedButton.get(), "M", "M", true },
        { scaleLockButton.get(), "U", "L", true },
        { shiftLockButton.get(), "U", "L", true },
        { saveButton.get(), "Save", "Save", false },
        { loadButton.get(), "Load", "Load", false },
        { agitationButton.get(), "Off", "On", true },
        { midiButton.get(), "Midi", "Midi", false },
        { oscButton.get(), "OSC", "OSC", false },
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

    const std::pair<MySelectAgitButton*, int> agitButtons[] = { { scaleAgitButton.get(), P::pScaleAgit }, { shiftAgitButton.get(), P::pShiftAgit }, { mixAgitButton.get(), P::pMixAgit } };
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

    view->addListener (this);
    view->defaultX = fx.getIndexedDefaultValue (P::pFreqShift);
    view->defaultY = fx.getIndexedDefaultValue (P::pFreqScale);
    presets->effect = &fx;
    presets->addChangeListener (this);
    superPreset->addChangeListener (this);
    midiPanel->setVisible (false);
    oscPanel->setVisible (false);

    updateParametersFromFilter();

    newVersionLink->setFont (arial (11.0f, false), false, juce::Justification::centred);
    newVersionLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightgrey);
    newVersionLink->setVisible (false);
}

SlidespecComponent::~SlidespecComponent()
{
    fileChooser.reset();
    // A gesture still open ends with the panel (a wheel's lasts half a second after its last
    // step): the host would otherwise wait for its end for good.
    for (auto* s : { superSlider.get(), interSpeedSlider.get(), mixSlider.get() })
        if (s->isDragging())
            sliderDragEnded (s);
    if (view->isDragging())
        sliderDragEnded (view.get());
    view->removeListener (this);
}

Slidespec& SlidespecComponent::effect() const
{
    return static_cast<Slidespec&> (editor->getEffect());
}

//==============================================================================
void SlidespecComponent::resized()
{
    const int W = getWidth(), H = getHeight();

    cadreDisplay->setBounds (1, 1, W - 87, H - 96);
    presets->setBounds (W - 81, 6, 50, 144);
    interSpeedSlider->setBounds (W - 23, 6, 16, 144);
    interSpeedLabel->setBounds (W - 81, 157, 50, 14);
    loadSpeedButton->setBounds (W - 26, 157, 20, 14);
    superPreset->setBounds (8, H - 88, W - 15, 13);
    mixSlider->setBounds (W - 123, 26, 14, H - 148);
    mixLabel->setBounds (W - 132, H - 116, 31, 14);
    scaleLabel->setBounds (46, 7, 39, 14);
    shiftLabel->setBounds (166, 7, 39, 14);
    bandsPopup->setBounds (W - 181, 7, 40, 14);
    view->setBounds (8, 26, W - 148, H - 128);
    scaleLockButton->setBounds (94, 7, 22, 14);
    shiftLockButton->setBounds (215, 7, 22, 14);
    saveButton->setBounds (W - 120, H - 48, 64, 14);
    loadButton->setBounds (W - 120, H - 32, 64, 14);
    agitAmplKnob->setBounds (W - 82, 198, 32, 32);
    agitationButton->setBounds (W - 81, 248, 75, 14);
    agitAmplLabel->setBounds (W - 83, 230, 37, 14);
    agitSpeedKnob->setBounds (W - 38, 198, 32, 32);
    agitSpeedLabel->setBounds (W - 42, 230, 38, 14);
    scaleCaption->setBounds (10, 7, 30, 14);
    shiftCaption->setBounds (133, 7, 31, 14);
    bandsCaption->setBounds (W - 219, 7, 36, 14);
    mixCaption->setBounds (W - 128, 7, 28, 14);
    scaleAgitButton->setBounds (85, 7, 8, 14);
    shiftAgitButton->setBounds (205, 7, 8, 14);
    mixAgitButton->setBounds (W - 101, H - 116, 8, 14);
    superSlider->setBounds (10, H - 73, W - 19, 16);
    logoButton->setBounds (W - 49, H - 48, 47, 46);
    newVersionLink->setBounds (proportionOfWidth (0.5f) - 100, H - 14, 200, 17);
    midiPanel->setBounds (W / 2 - 136, H - 52, 274, 52);
    agitGroupPopup->setBounds (W - 81, 181, 75, 14);
    // Midi and OSC share the width of Save and Load above them.
    midiButton->setBounds (W - 120, H - 16, 31, 14);
    oscButton->setBounds (W - 87, H - 16, 31, 14);
    oscPanel->setBounds (W / 2 - 136, H - 52, 274, 52);
    undoButton->setBounds (W - 79, H - 114, 36, 14);
    redoButton->setBounds (W - 41, H - 114, 36, 14);
    docButton->setBounds (0, H - 46, 158, 46);
}

void SlidespecComponent::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    paintSharedGround (g, W, H, qortoolsNewImage, slidespecImage, { W / 2 - 43, H - 38, 86, 25 }, logoImage, byoxtImage);

    g.setColour (juce::Colour (0xffededed));
    fillFrame (g, *cadreDisplay);
    g.setColour (juce::Colour (17, 31, 66));
    g.fillRect (view->getBounds());
}

void SlidespecComponent::paintOverChildren (juce::Graphics& g)
{
    for (auto* s : { superSlider.get(), interSpeedSlider.get(), mixSlider.get() })
        s->DrawElas (g);
    view->DrawElas (g, 0, 0);
}

//==============================================================================
int SlidespecComponent::sliderParameter (const juce::Slider* s) const
{
    if (s == superSlider.get())
        return P::pSuperSlider;
    if (s == interSpeedSlider.get())
        return P::pInterSpeed;
    if (s == mixSlider.get())
        return P::pMix;
    if (s == agitAmplKnob.get())
        return getAgitAmplIndex();
    if (s == agitSpeedKnob.get())
        return getAgitSpeedIndex();
    return -1;
}

int SlidespecComponent::labelParameter (const juce::Label* l) const
{
    if (l == interSpeedLabel.get())
        return P::pInterSpeed;
    if (l == mixLabel.get())
        return P::pMix;
    if (l == scaleLabel.get())
        return P::pFreqScale;
    if (l == shiftLabel.get())
        return P::pFreqShift;
    if (l == agitAmplLabel.get())
        return getAgitAmplIndex();
    if (l == agitSpeedLabel.get())
        return getAgitSpeedIndex();
    return -1;
}

void SlidespecComponent::padMoved()
{
    auto& fx = effect();
    // Only the axis that moved: setting the shift again restarts the output phases, which a
    // vertical drag would otherwise do at every step.
    const float x = (float) view->xValue, y = (float) view->yValue;
    if (x != fx.getIndexedParameter (P::pFreqShift))
        fx.setParameterNotifyingHost (P::pFreqShift, x);
    if (y != fx.getIndexedParameter (P::pFreqScale))
        fx.setParameterNotifyingHost (P::pFreqScale, y);
}

void SlidespecComponent::sliderValueChanged (juce::Slider* s)
{
    if (s == view.get())
    {
        padMoved();
        return;
    }
    const int i = sliderParameter (s);
    if (i >= 0)
        effect().setParameterNotifyingHost (i, (float) s->getValue());
}

void SlidespecComponent::sliderDragStarted (juce::Slider* s)
{
    auto& fx = effect();
    if (s == view.get())
    {
        fx.beginParameterChangeGesture (P::pFreqScale);
        fx.beginParameterChangeGesture (P::pFreqShift);
        return;
    }
    const int i = sliderParameter (s);
    if (i >= 0)
        fx.beginParameterChangeGesture (i);
}

void SlidespecComponent::sliderDragEnded (juce::Slider* s)
{
    auto& fx = effect();
    if (s == view.get())
    {
        fx.endParameterChangeGesture (P::pFreqScale);
        fx.endParameterChangeGesture (P::pFreqShift);
        return;
    }
    const int i = sliderParameter (s);
    if (i >= 0)
        fx.endParameterChangeGesture (i);
}

void SlidespecComponent::labelTextChanged (juce::Label* l)
{
    const int i = labelParameter (l);
    if (i >= 0)
        editor->setParameter (i, l->getText());
}

void SlidespecComponent::labelStep (MyJuceLabel& label, int i)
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

void SlidespecComponent::changeListenerCallback (juce::ChangeBroadcaster* b)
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
    if (b == bandsPopup.get())
    {
        fx.beginParameterChangeGesture (P::pBands);
        fx.setParameterNotifyingHost (P::pBands, bandsPopup->getValue (false));
        fx.endParameterChangeGesture (P::pBands);
        return;
    }

    for (auto* l : { mixLabel.get(), interSpeedLabel.get(), scaleLabel.get(), shiftLabel.get(), agitAmplLabel.get(), agitSpeedLabel.get() })
        if (b == l)
        {
            labelStep (*l, labelParameter (l));
            return;
        }
}

void SlidespecComponent::actionListenerCallback (const juce::String& message)
{
    if (! message.startsWith ("ChangeAgitation"))
        return;
    char text[100] {};
    message.copyToUTF8 (text, sizeof (text));
    int index = -1;
    float value = 0.0f;
    // The format the agitation buttons write; anything else sets nothing.
    if (std::sscanf (text, "ChangeAgitation %d %f", &index, &value) == 2 && std::isfinite (value))
        effect().setParameterNotifyingHost (index, value);
}

void SlidespecComponent::buttonClicked (juce::Button* b)
{
    if (switchClicked (b, { { loadSpeedButton.get(), P::pLoadSpeed }, { scaleLockButton.get(), P::pLockScale }, { shiftLockButton.get(), P::pLockShift }, { agitationButton.get(), P::pAgitation } })
        || sharedButtonClicked (b))
        return;
    agitButtonClicked (b, agitSelectors());
}

std::array<std::pair<MySelectAgitButton*, int>, 3> SlidespecComponent::agitSelectors() const
{
    return { { { scaleAgitButton.get(), P::pScaleAgit }, { shiftAgitButton.get(), P::pShiftAgit }, { mixAgitButton.get(), P::pMixAgit } } };
}

//==============================================================================
void SlidespecComponent::updateParametersFromFilter()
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
    if (changed (P::pMix))
    {
        mixSlider->setValue (v (P::pMix), false);
        mixLabel->setText (t (P::pMix), false);
    }
    // Both flags are read (and cleared) whichever is set.
    const bool shiftChanged = changed (P::pFreqShift), scaleChanged = changed (P::pFreqScale);
    if (shiftChanged || scaleChanged)
    {
        scaleLabel->setText (t (P::pFreqScale), false);
        shiftLabel->setText (t (P::pFreqShift), false);
        view->setXValue (v (P::pFreqShift));
        view->setYValue (v (P::pFreqScale));
    }

    refreshAgitationControls();

    // The switches show what the processor does with their values.
    if (changed (P::pLockScale))
        scaleLockButton->setToggleState (fx.isScaleLocked(), juce::dontSendNotification);
    if (changed (P::pLockShift))
        shiftLockButton->setToggleState (fx.isShiftLocked(), juce::dontSendNotification);
    if (changed (P::pLoadSpeed))
        loadSpeedButton->setToggleState (fx.isLoadSpeedOn(), juce::dontSendNotification);
    refreshAgitButtons (agitSelectors());

    if (changed (P::pBands))
        bandsPopup->setValue (v (P::pBands), false);

    refreshSharedControls();
}

void SlidespecComponent::updateSlidespecView()
{
    auto& fx = effect();
    const auto step = pacing.next (fx.getSpectrumFrameCount(), juce::Time::getMillisecondCounter());
    if (step == qor::ui::RefreshPacing::Step::frame)
    {
        long count = 0;
        const float* spectrum = fx.GetSpectrum (&count);
        view->setSpectrum (spectrum, count);
    }
    // The audio has stopped: the line falls to silence instead of standing still.
    if (step == qor::ui::RefreshPacing::Step::fade)
        pacing.fadeDone (view->decay (fallPerTickDb));
}

void SlidespecComponent::SetControlHighliteInfo (long parameter, short on, short colourIndex)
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
            case P::pFreqShift: shiftLabel->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pFreqScale: scaleLabel->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pMix:
                mixSlider->SetControlHighliteInfo (lit, colourIndex);
                mixLabel->SetControlHighliteInfo (lit, colourIndex);
                break;
            case P::pLockScale: scaleLockButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pLockShift: shiftLockButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pScaleAgit: scaleAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pShiftAgit: shiftAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            case P::pMixAgit: mixAgitButton->SetControlHighliteInfo (lit, colourIndex); break;
            default: break;
        }
    repaint();
}

int SlidespecComponent::getControlParameterIndex (juce::Component& c)
{
    if (const int shared = sharedControlParameter (c); shared >= 0)
        return shared;
    const auto* p = &c;
    const std::pair<const juce::Component*, int> fixed[] = {
        { interSpeedSlider.get(), P::pInterSpeed },
        { mixSlider.get(), P::pMix },
        { view.get(), P::pFreqShift },
        { scaleLockButton.get(), P::pLockScale },
        { shiftLockButton.get(), P::pLockShift },
        { scaleAgitButton.get(), P::pScaleAgit },
        { shiftAgitButton.get(), P::pShiftAgit },
        { mixAgitButton.get(), P::pMixAgit },
        { mixLabel.get(), P::pMix },
        { scaleLabel.get(), P::pFreqScale },
        { shiftLabel.get(), P::pFreqShift },
        { bandsPopup.get(), P::pBands },
    };
    for (const auto& [component, index] : fixed)
        if (p == component)
            return index;
    return -1;
}

//==============================================================================
SlidespecEditor::SlidespecEditor (MyEffect* effectToEdit)
    : PanelEditor (effectToEdit)
{
    // The window opens at the stored size: a size a state brought before is taken already.
    static_cast<Slidespec&> (getEffect()).takeEditorSizeFromState();
    setPanel (panel);
}

SlidespecEditor::~SlidespecEditor() = default;

void SlidespecEditor::timerCallback()
{
    const auto now = millisecondCounter();
    if (now - lastViewRefresh > viewIntervalMs)
    {
        panel.updateSlidespecView();
        lastViewRefresh = now;
    }
    // A state restored off the message thread carried a size: applied here, bounded.
    auto& fx = static_cast<Slidespec&> (getEffect());
    if (fx.takeEditorSizeFromState())
        setSize (fx.getEditorWidth(), fx.getEditorHeight());
}

void SlidespecEditor::stepParameter (long parameter, bool up)
{
    auto& fx = static_cast<Slidespec&> (getEffect());
    const int i = (int) parameter;
    if (i < 0 || i >= Slidespec::numParameters)
        return;
    qor::ui::stepParameterText (fx, i, up, [i, up] (char* text, bool large, float& value)
                                { return stepText (i, up, text, large, value); });
}
