#include "effects/equalize/EqualPanel.h"

#include "effects/equalize/EqualArtwork.h"
#include "effects/equalize/EqualBase.h"
#include "effects/equalize/EqualConverters.h"
#include "ui/UiServices.h"

#include <cmath>
#include <cstdio>

namespace
{
const juce::Colour amber (qor::ui::normalColour);
constexpr const char* storeAddress = "https://oxt-qor.com/store";
constexpr int presetParameter = 0, superSliderParameter = 1, interSpeedParameter = 2, loadSpeedParameter = 3;

PanelCommon::SharedParameters sharedOf (const EqualPanel::Indices& indices)
{
    return { presetParameter, superSliderParameter, interSpeedParameter, loadSpeedParameter, indices.agitationSwitch, indices.amplitude, indices.speed };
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

void tip (juce::SettableTooltipClient& c, const char* text)
{
    c.setTooltip (juce::translate (text));
}

/** The value style; the agitation style is centred with a grey editor. */
void valueStyle (juce::Label& l, bool agitation)
{
    l.setFont (arial (11.0f, true));
    l.setJustificationType (agitation ? juce::Justification::centred : juce::Justification::centredBottom);
    l.setEditable (false, true, false);
    l.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    l.setColour (juce::Label::textColourId, amber);
    l.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    l.setColour (juce::TextEditor::backgroundColourId, juce::Colour (agitation ? 0xff5c5c5c : 0x00999999));
    l.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc8c8c8));
}

MyJuceLabel* valueLabel (juce::Component& owner, std::unique_ptr<MyJuceLabel>& field, const char* tooltip, bool agitation)
{
    auto* l = make (owner, field, std::make_unique<MyJuceLabel> ("new label", juce::translate ("123")));
    if (tooltip != nullptr)
        tip (*l, tooltip);
    valueStyle (*l, agitation);
    return l;
}

MyJuceSlider* linearSlider (juce::Component& owner, std::unique_ptr<MyJuceSlider>& field, const char* tooltip, bool horizontal)
{
    auto* s = make (owner, field, std::make_unique<MyJuceSlider> ("new slider"));
    tip (*s, tooltip);
    s->setRange (0.0, 1.0, 0.0);
    s->setSliderStyle (horizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
    s->setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    s->setColour (juce::Slider::thumbColourId, juce::Colour (0xffdcfdfd));
    return s;
}

MyJuceSimpleTextButton* textButton (juce::Component& owner, std::unique_ptr<MyJuceSimpleTextButton>& field, const char* tooltip)
{
    auto* b = make (owner, field, std::make_unique<MyJuceSimpleTextButton> ("new button"));
    if (tooltip != nullptr)
        tip (*b, tooltip);
    return b;
}

/** The band value of a gain in decibels, as the processor reads a typed gain. */
float bandValueOf (const char* dB)
{
    char text[32] {};
    std::snprintf (text, sizeof (text), "%s", dB);
    float x = 0.0f;
    GainStrToFloat (text, &x);
    return x;
}
} // namespace

//==============================================================================
EqualPanel::EqualPanel (MyEditor* ownerEditor, const Indices& parameterIndices, int curveCount)
    : PanelCommon (*this, *ownerEditor, sharedOf (parameterIndices)),
      editor (ownerEditor),
      indices (parameterIndices),
      numCurves (juce::jlimit (1, 2, curveCount))
{
    make (*this, presets, std::make_unique<MyJucePresets> ("preset"));
    presets->setName ("new preset");
    linearSlider (*this, interSpeedSlider, "interpolation time", false);
    valueLabel (*this, interSpeedLabel, "interpolation time", false);
    textButton (*this, loadSpeedButton, "interpolation time memory recall");
    linearSlider (*this, superSlider, "interpolation between presets", true);
    make (*this, superPreset, std::make_unique<MyJuceSuperPreset> ("superpreset"));
    superPreset->setName ("new superpreset");

    for (auto& c : curves)
        c.shownLevels.fill (EqualControl::silentLevel);
}

EqualPanel::~EqualPanel()
{
    fileChooser.reset();
    for (int c = 0; c < numCurves; ++c)
        curves[(size_t) c].editor->removeChangeListener (this);
    // Every gesture still open ends with the panel (a wheel's lasts half a second after its
    // last step, a press on a curve until its release): the host would wait for its end.
    auto& fx = effect();
    for (const auto& [parameter, open] : gestures)
        for (int n = 0; n < open; ++n)
            fx.endParameterChangeGesture (parameter);
}

EqualBase& EqualPanel::effect() const
{
    return static_cast<EqualBase&> (editor->getEffect());
}

void EqualPanel::beginGesture (int parameter)
{
    ++gestures[parameter];
    effect().beginParameterChangeGesture (parameter);
}

void EqualPanel::endGesture (int parameter)
{
    auto it = gestures.find (parameter);
    if (it == gestures.end() || it->second <= 0)
        return; // never begun here: the host would see an end without its beginning
    if (--it->second == 0)
        gestures.erase (it);
    effect().endParameterChangeGesture (parameter);
}

int EqualPanel::openGestures (int parameter) const
{
    const auto it = gestures.find (parameter);
    return it == gestures.end() ? 0 : it->second;
}

//==============================================================================
void EqualPanel::makeCurveReadouts (Curve& c)
{
    valueLabel (*this, c.bandLabel, "selected band (number:frequency)", false);
    valueLabel (*this, c.gainLabel, "gain of selected band", false);
    valueLabel (*this, c.levelLabel, numCurves > 1 ? "output gain" : nullptr, false);
    linearSlider (*this, c.levelSlider, "output gain", false);
    for (auto* l : { c.bandLabel.get(), c.gainLabel.get(), c.levelLabel.get() })
    {
        l->addListener (this);
        l->addChangeListener (this);
    }
    c.levelSlider->addListener (this);
    c.levelSlider->defaultValue = effect().getIndexedDefaultValue (c.levelIndex);
}

void EqualPanel::makeCurveEditor (Curve& c)
{
    make (*this, c.editor, std::make_unique<EqualControl>());
    c.editor->setName ("equalControl");
    c.editor->addChangeListener (this);
    c.editor->resetValue = effect().getIndexedDefaultValue (c.firstBand);
    c.editor->leaveCtrlAltToHost = effect().getDeliverable().format == qor::PluginFormat::aax;
}

juce::Label* EqualPanel::makeCaption (std::unique_ptr<juce::Label>& field, const char* text, bool centred)
{
    auto* c = make (*this, field, std::make_unique<juce::Label> ("new label", juce::translate (text)));
    c->setFont (arial (11.0f, false));
    c->setJustificationType (centred ? juce::Justification::centred : juce::Justification::centredLeft);
    c->setEditable (false, false, false);
    c->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    c->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    c->setInterceptsMouseClicks (false, false);
    return c;
}

void EqualPanel::makeCurveAgitButtons (Curve& c)
{
    for (auto [field, index] : { std::pair { &c.gainsAgitButton, c.gainsAgitIndex }, std::pair { &c.levelAgitButton, c.levelAgitIndex } })
    {
        auto* b = make (*this, *field, std::make_unique<MySelectAgitButton> ("new button"));
        b->setParams ("", "", true, true);
        b->textOnColour = juce::Colours::white;
        b->textOffColour = juce::Colours::black;
        b->cornerSize = 0.0f;
        b->parameterIndex = index;
        b->addActionListener (this);
        b->addListener (this);
    }
}

void EqualPanel::makeCommonBottom()
{
    make (*this, agitAmplKnob, std::make_unique<juce::Slider> ("new slider"));
    tip (*agitAmplKnob, "agitation depth");
    textButton (*this, agitationButton, "agitation on/off");
    valueLabel (*this, agitAmplLabel, "agitation depth", true);
    make (*this, agitSpeedKnob, std::make_unique<juce::Slider> ("new slider"));
    tip (*agitSpeedKnob, "agitation speed");
    valueLabel (*this, agitSpeedLabel, "agitation speed", true);
    make (*this, logoButton, std::make_unique<juce::ImageButton> ("new button"));
    make (*this, newVersionLink, std::make_unique<juce::HyperlinkButton> (juce::translate ("new version"), juce::URL (storeAddress)));
    tip (*newVersionLink, storeAddress);
    make (*this, midiPanel, std::make_unique<MidiBindComponent> (editor));
    midiPanel->setName ("new component");
    make (*this, agitGroupPopup, std::make_unique<MyJucePopup> ("new label", juce::translate ("123")));
    tip (*agitGroupPopup, "agitation group of the knobs");
    textButton (*this, oscButton, "OSC configuration");
    textButton (*this, undoButton, nullptr)->setButtonText (juce::translate ("undo"));
    textButton (*this, redoButton, nullptr)->setButtonText (juce::translate ("redo"));
    make (*this, docButton, std::make_unique<juce::ImageButton> ("new button"));
    tip (*docButton, "open documentation");
    make (*this, oscPanel, std::make_unique<OSCConfigComponent> (editor));
    oscPanel->setName ("new component");
    textButton (*this, saveButton, "save configuration");
    textButton (*this, loadButton, "load configuration");
    textButton (*this, midiButton, "midi configuration");
}

void EqualPanel::finishConstruction()
{
    auto& fx = effect();

    namespace art = equalize::artwork;
    qortoolsNewImage = art::makeFamilyLogo();
    equalImage = art::makeEffectName();
    logoImage = art::makeMakerLogo();
    byoxtImage = art::makeSignature();
    curveBackground = art::makeCurveBackground();
    const auto knob = art::makeKnob (art::KnobFace::normal);
    const auto red = art::makeKnob (art::KnobFace::red), blue = art::makeKnob (art::KnobFace::blue);
    const auto green = art::makeKnob (art::KnobFace::green), orange = art::makeKnob (art::KnobFace::orange);
    const auto yellow = art::makeKnob (art::KnobFace::yellow);
    // 0 dB stands out; the other lines mark -12, -24 and -48 dB.
    const std::vector<EqualControl::Guide> guides { { bandValueOf ("0"), true }, { bandValueOf ("-12"), false }, { bandValueOf ("-24"), false }, { bandValueOf ("-48"), false } };
    for (int c = 0; c < numCurves; ++c)
    {
        auto& e = *curves[(size_t) c].editor;
        e.setBackground (curveBackground);
        e.SetImage (knob);
        e.SetImages (red, blue, green, orange, yellow);
        e.setGuides (guides);
    }

    for (auto* s : { interSpeedSlider.get(), superSlider.get() })
        s->addListener (this);
    interSpeedSlider->defaultValue = fx.getIndexedDefaultValue (interSpeedParameter);
    superSlider->defaultValue = fx.getIndexedDefaultValue (superSliderParameter);

    for (auto* k : { agitAmplKnob.get(), agitSpeedKnob.get() })
    {
        k->setRange (0.0, 1.0, 0.0);
        k->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        k->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
        k->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x91202020));
        k->addListener (this);
    }
    agitSpeedKnob->setColour (juce::Slider::thumbColourId, juce::Colour (0xfff2f2f2));

    for (auto* l : { interSpeedLabel.get(), agitAmplLabel.get(), agitSpeedLabel.get() })
    {
        l->addListener (this);
        l->addChangeListener (this);
    }
    interSpeedLabel->syncEnabled = true;
    agitSpeedLabel->syncEnabled = true;

    // The agitation group the knobs show.
    valueStyle (*agitGroupPopup, true);
    agitGroupPopup->setJustificationType (juce::Justification::centredBottom);
    agitGroupPopup->addChangeListener (this);
    const std::pair<const char*, juce::Colour> groups[] = { { "Agitation 1", juce::Colours::red }, { "Agitation 2", juce::Colours::yellow }, { "Agitation 3", juce::Colours::green }, { "Agitation 4", juce::Colours::cornflowerblue } };
    for (const auto& [text, colour] : groups)
    {
        auto icon = std::make_unique<juce::Image> (juce::Image::RGB, 20, 20, false);
        icon->clear (icon->getBounds(), colour);
        agitGroupPopup->addItem (text, icon.release());
    }

    const std::tuple<MyJuceSimpleTextButton*, const char*, const char*, bool> buttons[] = {
        { loadSpeedButton.get(), numCurves > 1 ? "M" : "", numCurves > 1 ? "M" : "", true },
        { agitationButton.get(), "Off", "On", true },
        { oscButton.get(), "OSC", "OSC", false },
        { saveButton.get(), "Save", "Save", false },
        { loadButton.get(), "Load", "Load", false },
        { midiButton.get(), "Midi", "Midi", false },
    };
    for (const auto& [b, off, on, toggle] : buttons)
    {
        b->setParams (off, on, toggle, true);
        b->textOnColour = juce::Colours::white;
        b->textOffColour = juce::Colours::black;
        b->addListener (this);
    }
    undoButton->addListener (this);
    redoButton->addListener (this);

    logoButton->setImages (false, true, true, logoImage, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    logoButton->addListener (this);
    docButton->setImages (false, true, true, {}, 0.0f, {}, {}, 0.0f, {}, {}, 0.0f, {});
    docButton->addListener (this);

    presets->effect = &fx;
    presets->addChangeListener (this);
    superPreset->addChangeListener (this);
    midiPanel->setVisible (false);
    oscPanel->setVisible (false);

    // Levels measured before the panel opened are not shown.
    lastFrames = fx.getMeasuredFrameCount();
    lastFrameTime = millisecondCounter();

    updateParametersFromFilter();

    newVersionLink->setFont (arial (11.0f, false), false, juce::Justification::centred);
    newVersionLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightgrey);
    newVersionLink->setVisible (false);
}

//==============================================================================
void EqualPanel::paintGround (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    paintSharedGround (g, W, H, qortoolsNewImage, equalImage, { W / 2 - 65, H - 38, 130, 25 }, logoImage, byoxtImage);
}

void EqualPanel::paint (juce::Graphics& g)
{
    paintGround (g);
}

void EqualPanel::paintOverChildren (juce::Graphics& g)
{
    for (auto* s : { superSlider.get(), interSpeedSlider.get() })
        s->DrawElas (g);
    for (int c = 0; c < numCurves; ++c)
        curves[(size_t) c].levelSlider->DrawElas (g);
    for (int c = 0; c < numCurves; ++c)
        curves[(size_t) c].editor->DrawElas (g, 0, 0);
}

//==============================================================================
int EqualPanel::sliderParameter (const juce::Slider* s) const
{
    if (s == superSlider.get())
        return superSliderParameter;
    if (s == interSpeedSlider.get())
        return interSpeedParameter;
    if (s == agitAmplKnob.get())
        return getAgitAmplIndex();
    if (s == agitSpeedKnob.get())
        return getAgitSpeedIndex();
    for (int c = 0; c < numCurves; ++c)
        if (s == curves[(size_t) c].levelSlider.get())
            return curves[(size_t) c].levelIndex;
    return -1;
}

int EqualPanel::labelParameter (const juce::Label* l) const
{
    if (l == interSpeedLabel.get())
        return interSpeedParameter;
    if (l == agitAmplLabel.get())
        return getAgitAmplIndex();
    if (l == agitSpeedLabel.get())
        return getAgitSpeedIndex();
    for (int c = 0; c < numCurves; ++c)
    {
        const auto& curve = curves[(size_t) c];
        if (l == curve.bandLabel.get())
            return curve.bandIndex;
        if (l == curve.gainLabel.get())
            return curve.gainIndex;
        if (l == curve.levelLabel.get())
            return curve.levelIndex;
    }
    return -1;
}

void EqualPanel::sliderValueChanged (juce::Slider* s)
{
    const int i = sliderParameter (s);
    if (i >= 0)
        effect().setParameterNotifyingHost (i, (float) s->getValue());
}

void EqualPanel::sliderDragStarted (juce::Slider* s)
{
    const int i = sliderParameter (s);
    if (i < 0)
        return;
    sliderTouch[s] = i;
    beginGesture (i);
}

void EqualPanel::sliderDragEnded (juce::Slider* s)
{
    // The parameter the drag began on: the agitation group may have changed meanwhile.
    const auto it = sliderTouch.find (s);
    if (it == sliderTouch.end())
        return;
    const int i = it->second;
    sliderTouch.erase (it);
    endGesture (i);
}

void EqualPanel::labelTextChanged (juce::Label* l)
{
    const int i = labelParameter (l);
    if (i >= 0)
        editor->setParameter (i, l->getText());
}

void EqualPanel::labelStep (MyJuceLabel& label, int i)
{
    const float code = label.step;
    if (code == 2.0f)
        beginGesture (i);
    else if (code == 1.0f)
        editor->IncrParametre (i);
    else if (code == -1.0f)
        editor->DecrParametre (i);
    else if (code == -2.0f)
        endGesture (i);
    else if (&label == interSpeedLabel.get() || &label == agitSpeedLabel.get())
        effect().SetSyncMode (i, label.getSyncMode());
}

void EqualPanel::curveReport (Curve& curve, int curveNumber)
{
    auto& fx = effect();
    auto& e = *curve.editor;
    const int code = e.changeCode;
    const auto set = [&] (int k)
    { fx.setParameterNotifyingHost (curve.firstBand + k, e.getValue (k)); };

    if (code >= 0 && code < numBands)
    {
        set (code);
    }
    else if (code == EqualControl::codePress)
    {
        if (curve.pressOpen)
            return;
        curve.pressOpen = true;
        for (int k = 0; k < numBands; ++k)
            beginGesture (curve.firstBand + k);
    }
    else if (code == EqualControl::codeRelease)
    {
        if (! curve.pressOpen)
            return;
        curve.pressOpen = false;
        for (int k = 0; k < numBands; ++k)
            endGesture (curve.firstBand + k);
    }
    else if (code == EqualControl::codeReset)
    {
        for (int k = 0; k < numBands; ++k)
            beginGesture (curve.firstBand + k);
        for (int k = 0; k < numBands; ++k)
            set (k);
        for (int k = 0; k < numBands; ++k)
            endGesture (curve.firstBand + k);
    }
    else if (code == EqualControl::codeSeveral)
    {
        // Every write selects its band: the one selected before is written last.
        const int s = curve.selectedBandLast ? juce::jlimit (0, numBands - 1, selectedBandOf (curveNumber)) : numBands - 1;
        for (int k = s + 1; k < numBands; ++k)
            set (k);
        for (int k = 0; k <= s; ++k)
            set (k);
    }
}

void EqualPanel::changeListenerCallback (juce::ChangeBroadcaster* b)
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
        else if (action == 1 || action == 2 || action == 3)
        {
            fx.SetPreset (index, action);
        }
        else if (action == 0)
        {
            beginGesture (presetParameter);
            fx.setParameterNotifyingHost (presetParameter, (float) ((double) juce::jlimit (0, 15, index) / 15.0));
            endGesture (presetParameter);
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
    for (int c = 0; c < numCurves; ++c)
        if (b == curves[(size_t) c].editor.get())
        {
            curveReport (curves[(size_t) c], c);
            return;
        }

    std::vector<MyJuceLabel*> labels { interSpeedLabel.get(), agitAmplLabel.get(), agitSpeedLabel.get() };
    for (int c = 0; c < numCurves; ++c)
        for (auto* l : { curves[(size_t) c].bandLabel.get(), curves[(size_t) c].gainLabel.get(), curves[(size_t) c].levelLabel.get() })
            labels.push_back (l);
    for (auto* l : labels)
        if (b == l)
        {
            labelStep (*l, labelParameter (l));
            return;
        }
}

void EqualPanel::actionListenerCallback (const juce::String& message)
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

void EqualPanel::buttonClicked (juce::Button* b)
{
    if (ownButtonClicked (b))
        return;
    if (switchClicked (b, { { loadSpeedButton.get(), loadSpeedParameter }, { agitationButton.get(), indices.agitationSwitch } })
        || sharedButtonClicked (b))
        return;
    for (int c = 0; c < numCurves; ++c)
    {
        auto& curve = curves[(size_t) c];
        if (agitButtonClicked (b, { { curve.gainsAgitButton.get(), curve.gainsAgitIndex }, { curve.levelAgitButton.get(), curve.levelAgitIndex } }))
            return;
    }
}

//==============================================================================
void EqualPanel::refreshCurve (Curve& c)
{
    auto& fx = effect();
    const auto v = [&fx] (int i)
    { return fx.getIndexedParameter (i); };
    const auto t = [&fx] (int i)
    { return fx.getIndexedParameterText (i); };
    const auto changed = [&fx] (int i)
    { return fx.isParameterChanged (i); };

    if (changed (c.levelIndex))
    {
        c.levelSlider->setValue (v (c.levelIndex), false);
        c.levelLabel->setText (t (c.levelIndex), false);
    }

    bool anyBand = false;
    for (int k = 0; k < numBands; ++k)
        if (changed (c.firstBand + k))
        {
            c.editor->setValue (k, v (c.firstBand + k));
            anyBand = true;
        }
    if (anyBand)
    {
        c.bandLabel->setText (t (c.bandIndex), false);
        c.gainLabel->setText (t (c.gainIndex), false);
    }

    if (changed (c.bandIndex))
    {
        c.bandLabel->setText (t (c.bandIndex), false);
        c.gainLabel->setText (t (c.gainIndex), false);
    }
    if (changed (c.gainIndex))
    {
        c.gainLabel->setText (t (c.gainIndex), false);
        const int b = juce::jlimit (0, numBands - 1, (int) (31.0f * v (c.bandIndex) + 0.5f - 1.0f));
        c.editor->setValue (b, v (c.firstBand + b));
        anyBand = true;
    }
    if (anyBand)
        c.editor->repaint();

    refreshAgitButtons ({ { c.gainsAgitButton.get(), c.gainsAgitIndex }, { c.levelAgitButton.get(), c.levelAgitIndex } });
}

void EqualPanel::updateParametersFromFilter()
{
    auto& fx = effect();
    // A setter flags its parameter before it stores the value: under the control lock no flag is
    // read, and cleared, between the two.
    const MyEffect::ScopedControl control (fx);
    const auto v = [&fx] (int i)
    { return fx.getIndexedParameter (i); };
    const auto changed = [&fx] (int i)
    { return fx.isParameterChanged (i); };

    refreshRecallControls();

    for (int c = 0; c < numCurves; ++c)
        refreshCurve (curves[(size_t) c]);

    refreshAgitationControls();

    if (changed (loadSpeedParameter))
        loadSpeedButton->setToggleState (v (loadSpeedParameter) != 0.0f, juce::dontSendNotification);
    refreshOwnControls();

    refreshSharedControls();
}

//==============================================================================
juce::uint32 EqualPanel::staleAfterMs() const
{
    // Frames come every 2048 samples: a slow sample rate waits for more than two of them.
    const double rate = effect().getSampleRate();
    const double hopMs = rate > 0.0 ? 2048.0 * 1000.0 / rate : 0.0;
    return juce::jmax (staleMs, (juce::uint32) (2.5 * hopMs));
}

void EqualPanel::updateEqualView()
{
    auto& fx = effect();
    const auto now = millisecondCounter();
    const auto frames = fx.getMeasuredFrameCount();
    if (frames != lastFrames)
    {
        lastFrames = frames;
        lastFrameTime = now;
        for (int c = 0; c < numCurves; ++c)
        {
            const float* levels = signalOf (c);
            auto& shown = curves[(size_t) c].shownLevels;
            for (int b = 0; b < numBands; ++b)
                shown[(size_t) b] = levels != nullptr ? levels[b] : EqualControl::silentLevel;
        }
    }
    else if (now - lastFrameTime > staleAfterMs())
    {
        // The audio has stopped: the bars fall to silence instead of standing still.
        for (int c = 0; c < numCurves; ++c)
            for (auto& level : curves[(size_t) c].shownLevels)
                level = juce::jmin (EqualControl::silentLevel, level + fallPerRefresh);
    }
    for (int c = 0; c < numCurves; ++c)
        curves[(size_t) c].editor->SetSignal (curves[(size_t) c].shownLevels.data());
}

//==============================================================================
void EqualPanel::SetControlHighliteInfo (long parameter, short on, short colourIndex)
{
    const bool lit = on != 0;
    bool known = true;
    if (highlightOwnControl (parameter, lit, colourIndex))
    {
    }
    else if (highlightSharedControl (parameter, lit, colourIndex))
    {
    }
    else
    {
        known = false;
        for (int c = 0; c < numCurves && ! known; ++c)
        {
            auto& curve = curves[(size_t) c];
            known = true;
            if (parameter == curve.gainIndex)
                curve.gainLabel->SetControlHighliteInfo (lit, colourIndex);
            else if (parameter == curve.bandIndex)
                curve.bandLabel->SetControlHighliteInfo (lit, colourIndex);
            else if (parameter == curve.levelIndex)
            {
                curve.levelSlider->SetControlHighliteInfo (lit, colourIndex);
                curve.levelLabel->SetControlHighliteInfo (lit, colourIndex);
            }
            else if (parameter >= curve.firstBand && parameter < curve.firstBand + numBands)
                curve.editor->SetControlHighliteInfo (parameter - curve.firstBand, lit, colourIndex);
            else if (parameter == curve.gainsAgitIndex)
                curve.gainsAgitButton->SetControlHighliteInfo (lit, colourIndex);
            else if (parameter == curve.levelAgitIndex)
                curve.levelAgitButton->SetControlHighliteInfo (lit, colourIndex);
            else
                known = false;
        }
    }
    if (known)
        repaint();
}

int EqualPanel::getControlParameterIndex (juce::Component& c)
{
    const auto* p = &c;
    if (const int own = ownControlParameter (c); own >= 0)
        return own;
    if (const int shared = sharedControlParameter (c); shared >= 0)
        return shared;
    if (p == interSpeedLabel.get())
        return interSpeedParameter;
    for (int n = 0; n < numCurves; ++n)
    {
        auto& curve = curves[(size_t) n];
        if (p == curve.levelSlider.get() || p == curve.levelLabel.get())
            return curve.levelIndex;
        if (p == curve.bandLabel.get())
            return curve.bandIndex;
        if (p == curve.gainLabel.get())
            return curve.gainIndex;
        if (p == curve.gainsAgitButton.get())
            return curve.gainsAgitIndex;
        if (p == curve.levelAgitButton.get())
            return curve.levelAgitIndex;
        if (p == curve.editor.get())
            return curve.editor->ChooseControl (curve.editor->getMouseXYRelative().x, curve.firstBand);
    }
    return -1;
}
