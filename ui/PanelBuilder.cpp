/*
 * Builds a panel's controls and carries values between them and the effect. The factory methods
 * create a control, style it, listen to it and enter it in the controls table through declare;
 * that table then drives refreshing, highlighting, defaults and the lookup from control to
 * parameter. User input arrives in the listener callbacks and goes to the host inside begin and
 * end gestures, with the longer ones tracked in openGestures, and updateParametersFromFilter
 * brings changed values back. The factories must run before finishBuild and the first layout,
 * which use the shared controls unchecked. Several callbacks offer an event to the derived panel's
 * own hook first.
 */
#include "ui/PanelBuilder.h"

#include "ui/Artwork.h"
#include "ui/MyArialFont.h"
#include "ui/PanelEditor.h"
#include "ui/UiServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
const juce::Colour amber (qor::ui::normalColour);
constexpr const char* storeAddress = "https://oxt-qor.com/store";

juce::Font arial (float height, bool bold)
{
    return MyArialFont::sShared.getArialFont (height, bold);
}

void tip (juce::SettableTooltipClient& c, const char* text)
{
    c.setTooltip (juce::translate (text));
}

/** Stands for the selected agitation group's amplitude or speed. */
constexpr int agitAmplitudeParameter = -2, agitSpeedParameter = -3;
} // namespace

//==============================================================================
PanelBuilder::PanelBuilder (MyEditor* ownerEditor, const SharedParameters& parameters, const Artwork& art, int parameterCount,
                            const FooterPlaces& footer)
    : PanelCommon (*this, *ownerEditor, parameters),
      editor (ownerEditor),
      effectRef (ownerEditor->getEffect()),
      artwork (art),
      numParameters (parameterCount),
      footerLayout (footer)
{
}

PanelBuilder::~PanelBuilder()
{
    // A panel already closed has empty lists, so this second call ends no gesture and detaches
    // nothing twice.
    closePanel();
}

void PanelBuilder::closePanel()
{
    fileChooser.reset();
    // A gesture still open ends with the panel (a wheel's lasts half a second after its last
    // step, a drag's end may still be on its way): the host would otherwise wait for it for good.
    for (const auto& [control, index] : openGestures)
        effectRef.endParameterChangeGesture (index);
    openGestures.clear();
    // A control already gone took its listeners with it.
    for (auto& [control, detach] : detachments)
        if (control != nullptr)
            detach();
    detachments.clear();
}

// The detach functions hold a plain reference to the control, so they may run only while it
// exists; the control is stored beside each for closePanel to test that.
void PanelBuilder::detachOnClose (juce::Component* control, std::function<void()> detach)
{
    jassert (control != nullptr);
    detachments.push_back ({ control, std::move (detach) });
}

void PanelBuilder::listenTo (juce::ChangeBroadcaster& control)
{
    control.addChangeListener (this);
    // The broadcaster has to be a component as well. If it is not, the cast gives null, which the
    // assertion reports in a debug build and which makes closePanel skip the detach.
    detachOnClose (dynamic_cast<juce::Component*> (&control), [this, &control]
                   { control.removeChangeListener (this); });
}

void PanelBuilder::listenTo (juce::ActionBroadcaster& control)
{
    control.addActionListener (this);
    detachOnClose (dynamic_cast<juce::Component*> (&control), [this, &control]
                   { control.removeActionListener (this); });
}

void PanelBuilder::listenTo (MyReportingSlider& control)
{
    control.addListener (this);
    detachOnClose (&control, [this, &control]
                   { control.removeListener (this); });
}

void PanelBuilder::lightFrames (std::initializer_list<const juce::Component*> frames)
{
    // Only the pointers are kept, here and in wells(): paint() reads the components' bounds
    // through them, so they have to live as long as the panel paints.
    litFrames.insert (litFrames.end(), frames);
}

void PanelBuilder::wells (juce::Colour colour, std::initializer_list<const juce::Component*> components)
{
    for (const auto* c : components)
        wellGrounds.emplace_back (colour, c);
}

//==============================================================================
void PanelBuilder::declare (juce::Component& c, Kind kind, int parameter, void (*highlight) (juce::Component&, bool, short),
                            std::function<bool()> shows)
{
    // Each call adds a row, so one component may have several, for instance under different
    // parameters. The row says which parameter it shows, how to highlight it and whether the
    // general loop of updateParametersFromFilter refreshes it; knobs, named controls and negative
    // parameters are left out of that loop.
    const auto& s = sharedParameters;
    // The recall controls are refreshed with the shared ones.
    const bool refreshed = kind != Kind::knob && kind != Kind::named && parameter >= 0 && parameter != s.superSlider
                           && parameter != s.interSpeed && parameter != s.agitation;
    controls.push_back ({ &c, kind, parameter, highlight, refreshed, std::move (shows) });
    // Keeps the two flag arrays long enough for every declared index: with 10 entries, declaring
    // parameter 40 grows both to 41. The size is cast to int so that a negative parameter compares
    // as smaller and grows nothing.
    if (parameter >= (int) changedNow.size())
    {
        changedNow.resize ((size_t) parameter + 1);
        readNow.resize ((size_t) parameter + 1);
    }
}

// Resolved at each call and not at declaration, so the same knob or label leads to another
// parameter once another agitation group is selected.
int PanelBuilder::parameterOf (const Control& c) const
{
    if (c.parameter == agitAmplitudeParameter)
        return getAgitAmplIndex();
    if (c.parameter == agitSpeedParameter)
        return getAgitSpeedIndex();
    return c.parameter;
}

// Takes the first row with this component and one of these kinds; -1 tells the caller that the
// event has no parameter here. The kinds keep a row added by names() from being taken for the
// control's own.
int PanelBuilder::parameterOf (const juce::Component* c, std::initializer_list<Kind> kinds) const
{
    for (const auto& control : controls)
        if (control.component == c && std::find (kinds.begin(), kinds.end(), control.kind) != kinds.end())
            return parameterOf (control);
    return -1;
}

juce::Component* PanelBuilder::frame (std::unique_ptr<juce::Component>& field, const char* name)
{
    auto* c = add (field, std::make_unique<juce::Component> (name));
    c->setInterceptsMouseClicks (false, false);
    return c;
}

MyJuceSlider* PanelBuilder::slider (std::unique_ptr<MyJuceSlider>& field, const char* tooltip, int parameter, bool upright)
{
    auto* s = add (field, std::make_unique<MyJuceSlider> ("new slider"));
    tip (*s, tooltip);
    // An interval of 0 leaves the value continuous; 0..1 is the range in which parameters are
    // exchanged with the host.
    s->setRange (0.0, 1.0, 0.0);
    s->setSliderStyle (upright ? juce::Slider::LinearVertical : juce::Slider::LinearHorizontal);
    s->setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    s->setColour (juce::Slider::thumbColourId, juce::Colour (0xffdcfdfd));
    s->addListener (this);
    declare (*s, Kind::slider, parameter, &highlightOf<MyJuceSlider>);
    return s;
}

MyJuceLabel* PanelBuilder::styleValueLabel (MyJuceLabel& l, bool knobValue)
{
    l.setFont (arial (11.0f, true));
    l.setJustificationType (knobValue ? juce::Justification::centred : juce::Justification::centredBottom);
    l.setEditable (false, true, false);
    l.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    l.setColour (juce::Label::textColourId, amber);
    l.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    l.setColour (juce::TextEditor::backgroundColourId, juce::Colour (knobValue ? 0xff5c5c5c : 0x00999999));
    l.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffc8c8c8));
    // Two listeners for two kinds of input: typed text goes to labelTextChanged, while steps go
    // through changeListenerCallback to labelStep.
    l.addListener (this);
    l.addChangeListener (this);
    return &l;
}

MyJuceLabel* PanelBuilder::valueLabel (std::unique_ptr<MyJuceLabel>& field, const char* tooltip, int parameter)
{
    auto* l = add (field, std::make_unique<MyJuceLabel> ("new label", juce::translate ("123")));
    if (tooltip != nullptr)
        tip (*l, tooltip);
    styleValueLabel (*l, false);
    declare (*l, Kind::valueLabel, parameter, &highlightOf<MyJuceLabel>);
    return l;
}

MyJucePopup* PanelBuilder::choice (std::unique_ptr<MyJucePopup>& field, const char* tooltip, int parameter,
                                   std::initializer_list<const char*> items)
{
    auto* p = add (field, std::make_unique<MyJucePopup> ("new label", juce::translate ("123")));
    tip (*p, tooltip);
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
    declare (*p, Kind::choice, parameter, &highlightOf<MyJucePopup>);
    return p;
}

juce::Label* PanelBuilder::caption (std::unique_ptr<juce::Label>& field, const char* text, juce::Justification justification)
{
    auto* c = add (field, std::make_unique<juce::Label> ("new label", juce::translate (text)));
    c->setFont (arial (11.0f, false));
    c->setJustificationType (justification);
    c->setEditable (false, false, false);
    c->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    c->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    c->setInterceptsMouseClicks (false, false);
    return c;
}

MyJuceSimpleTextButton* PanelBuilder::textButton (std::unique_ptr<MyJuceSimpleTextButton>& field, const char* tooltip,
                                                  const char* offText, const char* onText, bool toggle)
{
    auto* b = add (field, std::make_unique<MyJuceSimpleTextButton> ("new button"));
    if (tooltip != nullptr)
        tip (*b, tooltip);
    // Without texts the button keeps its own look, and the caller sets its caption, as footer()
    // does for undo and redo.
    if (offText != nullptr)
    {
        b->setParams (offText, onText, toggle, true);
        b->textOnColour = juce::Colours::white;
        b->textOffColour = juce::Colours::black;
    }
    b->addListener (this);
    return b;
}

// shows, if given, decides whether the button looks on, in place of the parameter being non-zero;
// it is asked by updateParametersFromFilter when the parameter has changed.
MyJuceSimpleTextButton* PanelBuilder::switchButton (std::unique_ptr<MyJuceSimpleTextButton>& field, const char* tooltip, int parameter,
                                                    const char* offText, const char* onText, std::function<bool()> shows)
{
    auto* b = textButton (field, tooltip, offText, onText, true);
    declare (*b, Kind::switchButton, parameter, &highlightOf<MyJuceSimpleTextButton>, std::move (shows));
    return b;
}

MyJuceSimpleTextButton* PanelBuilder::pushButton (std::unique_ptr<MyJuceSimpleTextButton>& field, const char* tooltip, int parameter,
                                                  const char* text, int firstChanged, int numChanged)
{
    auto* b = textButton (field, tooltip, text, text, false);
    declare (*b, Kind::pushButton, parameter, &highlightOf<MyJuceSimpleTextButton>);
    // declare has just appended this button's row, so back() is that row; nothing may be declared
    // in between. The two numbers name the run of parameters that pushed() brackets: 20 and 3
    // stand for 20, 21 and 22.
    controls.back().firstChanged = firstChanged;
    controls.back().numChanged = numChanged;
    return b;
}

MySelectAgitButton* PanelBuilder::agitSelector (std::unique_ptr<MySelectAgitButton>& field, int parameter)
{
    auto* b = add (field, std::make_unique<MySelectAgitButton> ("new button"));
    b->setParams ("", "", true, true);
    b->textOnColour = juce::Colours::white;
    b->textOffColour = juce::Colours::black;
    b->cornerSize = 0.0f;
    b->parameterIndex = parameter;
    // A selector reports in two ways: values arrive as text messages in actionListenerCallback,
    // clicks arrive in buttonClicked.
    b->addActionListener (this);
    b->addListener (this);
    declare (*b, Kind::agitSelector, parameter, &highlightOf<MySelectAgitButton>);
    return b;
}

void PanelBuilder::agitSelectors (std::initializer_list<AgitSelectorRow> rows)
{
    for (const auto& row : rows)
        agitSelector (row.field, row.parameter);
}

// Adds a row that serves getControlParameterIndex: it has no highlight function, and the refresh
// loop leaves this kind out.
void PanelBuilder::names (juce::Component& control, int parameter)
{
    declare (control, Kind::named, parameter, nullptr);
}

// This and the next two methods switch off one use of a control in all its rows. They must come
// after the control was declared, since a control with no row is passed over silently.
void PanelBuilder::unnamed (juce::Component& control)
{
    for (auto& c : controls)
        if (c.component == &control)
            c.named = false;
}

void PanelBuilder::unlit (juce::Component& control)
{
    for (auto& c : controls)
        if (c.component == &control)
            c.highlight = nullptr;
}

void PanelBuilder::refreshedByPanel (juce::Component& control)
{
    for (auto& c : controls)
        if (c.component == &control)
            c.refreshed = false;
}

void PanelBuilder::textSteps (std::initializer_list<int> parameters, const TextSteps& textSteps)
{
    for (int i : parameters)
        steps.emplace_back (i, textSteps);
}

void PanelBuilder::knob (std::unique_ptr<juce::Slider>& field, const char* tooltip, int parameter)
{
    auto* k = add (field, std::make_unique<juce::Slider> ("new slider"));
    tip (*k, tooltip);
    k->setRange (0.0, 1.0, 0.0);
    k->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    k->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    k->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x91202020));
    k->addListener (this);
    declare (*k, Kind::knob, parameter, nullptr);
}

//==============================================================================
void PanelBuilder::presetColumn (std::function<bool()> loadSpeedShows, const char* loadSpeedText)
{
    const auto& s = sharedParameters;
    add (presets, std::make_unique<MyJucePresets> ("preset"));
    presets->setName ("new preset");
    slider (interSpeedSlider, "interpolation time", s.interSpeed, true);
    // syncEnabled lets the label's remaining step codes through to SetSyncMode; without it
    // labelStep drops them.
    valueLabel (interSpeedLabel, "interpolation time", s.interSpeed)->syncEnabled = true;
    switchButton (loadSpeedButton, "interpolation time memory recall", s.loadSpeed, loadSpeedText, loadSpeedText, std::move (loadSpeedShows));
    add (superPreset, std::make_unique<MyJuceSuperPreset> ("superpreset"));
    superPreset->setName ("new superpreset");
}

void PanelBuilder::superSliderRow()
{
    slider (superSlider, "interpolation between presets", sharedParameters.superSlider, false);
}

void PanelBuilder::configurationButtons()
{
    textButton (saveButton, "save configuration", "Save", "Save", false);
    textButton (loadButton, "load configuration", "Load", "Load", false);
}

void PanelBuilder::agitationControls()
{
    // Both knobs and both labels are declared with the negative codes, so parameterOf finds their
    // parameter at the moment they are used and they follow the selected agitation group.
    knob (agitAmplKnob, "agitation depth", agitAmplitudeParameter);
    switchButton (agitationButton, "agitation on/off", sharedParameters.agitation, "Off", "On");
    add (agitAmplLabel, std::make_unique<MyJuceLabel> ("new label", juce::translate ("123")));
    tip (*agitAmplLabel, "agitation depth");
    styleValueLabel (*agitAmplLabel, true);
    declare (*agitAmplLabel, Kind::valueLabel, agitAmplitudeParameter, nullptr);
    knob (agitSpeedKnob, "agitation speed", agitSpeedParameter);
    agitSpeedKnob->setColour (juce::Slider::thumbColourId, juce::Colour (0xfff2f2f2));
    add (agitSpeedLabel, std::make_unique<MyJuceLabel> ("new label", juce::translate ("123")));
    tip (*agitSpeedLabel, "agitation speed");
    styleValueLabel (*agitSpeedLabel, true)->syncEnabled = true;
    declare (*agitSpeedLabel, Kind::valueLabel, agitSpeedParameter, nullptr);
}

// JUCE stacks children in the order they are added, the latest on top. With remotePanelOnTop the
// OSC panel is added after undo, redo and the documentation button, so it covers them where they
// overlap; otherwise it lies beneath them.
void PanelBuilder::footer (bool remotePanelOnTop)
{
    add (logoButton, std::make_unique<juce::ImageButton> ("new button"));
    logoButton->addListener (this);
    add (newVersionLink, std::make_unique<juce::HyperlinkButton> (juce::translate ("new version"), juce::URL (storeAddress)));
    tip (*newVersionLink, storeAddress);
    add (midiPanel, std::make_unique<MidiBindComponent> (editor));
    midiPanel->setName ("new component");

    // The knobs show the group chosen here.
    add (agitGroupPopup, std::make_unique<MyJucePopup> ("new label", juce::translate ("123")));
    tip (*agitGroupPopup, "agitation group of the knobs");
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
        // release() ends the ownership here: the popup receives the only pointer to the icon.
        agitGroupPopup->addItem (text, icon.release());
    }

    textButton (midiButton, "midi configuration", "Midi", "Midi", false);
    textButton (oscButton, "OSC configuration", "OSC", "OSC", false);
    const auto remotePanel = [this]
    {
        add (oscPanel, std::make_unique<OSCConfigComponent> (editor));
        oscPanel->setName ("new component");
    };
    if (! remotePanelOnTop)
        remotePanel();
    textButton (undoButton, nullptr, nullptr, nullptr, false)->setButtonText (juce::translate ("undo"));
    textButton (redoButton, nullptr, nullptr, nullptr, false)->setButtonText (juce::translate ("redo"));
    add (docButton, std::make_unique<juce::ImageButton> ("new button"));
    tip (*docButton, "open documentation");
    // No pictures at all: the button is a bare click area over whatever is painted beneath it.
    docButton->setImages (false, true, true, {}, 0.0f, {}, {}, 0.0f, {}, {}, 0.0f, {});
    docButton->addListener (this);
    if (remotePanelOnTop)
        remotePanel();
}

// Uses the shared controls without a null check, so presetColumn, superSliderRow,
// configurationButtons, agitationControls and footer must all have run. Many places are measured
// from the right and bottom edges, which keeps the groups together when the panel grows: at W =
// 800 the presets start at 719 and the speed slider at 777.
void PanelBuilder::placeSharedControls()
{
    const int W = getWidth(), H = getHeight();
    presets->setBounds (W - 81, 6, 50, 144);
    interSpeedSlider->setBounds (W - 23, 6, 16, 144);
    interSpeedLabel->setBounds (W - 81, 157, 50, 14);
    loadSpeedButton->setBounds (W - 26, 157, 20, 14);
    superPreset->setBounds (8, H - 88, W - 15, 13);
    superSlider->setBounds (10, H - 73, W - 19, 16);
    saveButton->setBounds (W - 120, H - 48, 64, 14);
    loadButton->setBounds (W - 120, H - 32, 64, 14);
    agitAmplKnob->setBounds (W - 82, 198, 32, 32);
    agitationButton->setBounds (W - 81, 248, 75, 14);
    agitAmplLabel->setBounds (W - 83, 230, 37, 14);
    agitSpeedKnob->setBounds (W - 38, 198, 32, 32);
    agitSpeedLabel->setBounds (W - 42, 230, 38, 14);
    logoButton->setBounds (W - 49, H - 48, 47, 46);
    agitGroupPopup->setBounds (W - 81, 181, 75, 14);
    // Midi and OSC share the width of Save and Load above them.
    midiButton->setBounds (W - 120, H - 16, 31, 14);
    oscButton->setBounds (W - 87, H - 16, 31, 14);
    docButton->setBounds (0, H - 46, 158, 46);
    newVersionLink->setBounds (juce::roundToInt ((float) W * 0.5f) - 100, H - 14, 200, 17);
    // The MIDI and OSC panels take the same place. With W = 800 and remotePanelsLeft = 137, half
    // their width of 274, they run from 263 to 537 and are centred.
    const int remoteX = W / 2 - footerLayout.remotePanelsLeft;
    midiPanel->setBounds (remoteX, H - 52, 274, 52);
    oscPanel->setBounds (remoteX, H - 52, 274, 52);
    const int undoX = W - footerLayout.undoLeft, undoY = H - footerLayout.undoTop;
    undoButton->setBounds (undoX, undoY, 36, 14);
    redoButton->setBounds (undoX + 38, undoY, 36, 14);
}

void PanelBuilder::resized()
{
    placeSharedControls();
    placeOwnControls (getWidth(), getHeight());
}

// setSize comes last because it triggers resized(), which places the controls; the pictures are
// ready by then for the first paint.
void PanelBuilder::placeAtDesignSize (int width, int height)
{
    namespace art = qor::ui::artwork;
    familyNameImage = art::makeFamilyLogo();
    effectNameImage = art::renderAt (artwork.width, artwork.height, art::panelDensity, artwork.drawEffectName);
    makerLogoImage = art::makeMakerLogo();
    signatureImage = art::makeSignature();
    logoButton->setImages (false, true, true, makerLogoImage, 1.0f, {}, {}, 1.0f, {}, {}, 1.0f, {});
    setSize (width, height);
}

// To be called when everything is built. Defaults are loaded first and the current values after
// them; the MIDI and OSC panels and the new version link start hidden.
void PanelBuilder::finishBuild()
{
    presets->effect = &effectRef;
    presets->addChangeListener (this);
    superPreset->addChangeListener (this);
    midiPanel->setVisible (false);
    oscPanel->setVisible (false);

    initDefaultValues();
    updateParametersFromFilter();

    newVersionLink->setFont (arial (11.0f, false), false, juce::Justification::centred);
    newVersionLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::lightgrey);
    newVersionLink->setVisible (false);
}

void PanelBuilder::initDefaultValues()
{
    // The cast relies on Kind::slider being declared for MyJuceSlider objects only; knobs are
    // plain juce::Slider objects and have a kind of their own.
    for (const auto& c : controls)
        if (c.kind == Kind::slider)
            static_cast<MyJuceSlider*> (c.component)->defaultValue = effectRef.getIndexedDefaultValue (c.parameter);
    initOwnDefaults();
}

//==============================================================================
void PanelBuilder::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const juce::Rectangle<int> nameArea (W / 2 - artwork.width / 2, H - artwork.top, artwork.width, artwork.height);
    paintSharedGround (g, W, H, familyNameImage, effectNameImage, nameArea, makerLogoImage, signatureImage);
    g.setColour (juce::Colour (0xffededed));
    for (const auto* frame : litFrames)
        fillFrame (g, *frame);
    for (const auto& [colour, well] : wellGrounds)
    {
        g.setColour (colour);
        g.fillRect (well->getBounds());
    }
}

// Runs after the children are painted, so what DrawElas draws for a slider can reach outside that
// slider's bounds and lie over its neighbours.
void PanelBuilder::paintOverChildren (juce::Graphics& g)
{
    for (const auto& c : controls)
        if (c.kind == Kind::slider)
            static_cast<MyJuceSlider*> (c.component)->DrawElas (g);
    paintOwnOverChildren (g);
}

//==============================================================================
void PanelBuilder::beginGesture (const void* control, int parameter)
{
    for (const auto& [c, index] : openGestures)
        if (c == control && index == parameter)
            return; // already open: a second begin would need a second end
    // Entered before the host is told, so a call that comes back from the host already finds the
    // gesture open.
    openGestures.emplace_back (control, parameter);
    effectRef.beginParameterChangeGesture (parameter);
}

void PanelBuilder::endGestures (const void* control)
{
    for (auto it = openGestures.begin(); it != openGestures.end();)
    {
        if (it->first == control)
        {
            // The index is copied because erase ends the entry, and the entry goes before the host
            // hears of the end: a nested call cannot end the same gesture twice.
            const int index = it->second;
            it = openGestures.erase (it);
            effectRef.endParameterChangeGesture (index);
        }
        else
        {
            ++it;
        }
    }
}

void PanelBuilder::endGesture (const void* control, int parameter)
{
    // A pair that is not open is ignored, so the host gets no end without a begin. The loop has to
    // stop after erase, which invalidates the iterator.
    for (auto it = openGestures.begin(); it != openGestures.end(); ++it)
        if (it->first == control && it->second == parameter)
        {
            openGestures.erase (it);
            effectRef.endParameterChangeGesture (parameter);
            return;
        }
}

std::vector<int> PanelBuilder::openGestureParameters() const
{
    std::vector<int> open;
    for (const auto& [control, index] : openGestures)
        open.push_back (index);
    return open;
}

void PanelBuilder::sliderValueChanged (juce::Slider* s)
{
    if (ownSliderChanged (s))
        return;
    // The open gesture outranks the table: if a drag began on parameter 12 and another group is
    // selected meanwhile, the knob still writes 12, for which the host has a begin. Only a change
    // outside a gesture is looked up.
    int i = -1;
    // A knob keeps writing the parameter it began with.
    for (const auto& [control, index] : openGestures)
        if (control == s)
            i = index;
    if (i < 0)
        i = parameterOf (s, { Kind::slider, Kind::knob });
    if (i >= 0)
        effectRef.setParameterNotifyingHost (i, juce::jlimit (0.0f, 1.0f, (float) s->getValue()));
}

void PanelBuilder::sliderDragStarted (juce::Slider* s)
{
    if (ownSliderDragStarted (s))
        return;
    const int i = parameterOf (s, { Kind::slider, Kind::knob });
    if (i >= 0)
        beginGesture (s, i);
}

// Ends by control and not by parameter: the knob's current parameter may no longer be the one its
// drag began with.
void PanelBuilder::sliderDragEnded (juce::Slider* s)
{
    if (! ownSliderDragEnded (s))
        endGestures (s);
}

void PanelBuilder::labelTextChanged (juce::Label* l)
{
    const int i = parameterOf (l, { Kind::valueLabel });
    if (i >= 0)
        editor->setParameter (i, l->getText());
}

void PanelBuilder::labelStep (MyJuceLabel& label, int i)
{
    // A run of 2, 1, 1, -2 opens the gesture, raises the parameter twice and closes it. Any other
    // code counts as a change of sync mode, and only on a label with syncEnabled.
    const float code = label.step;
    // Steps are bracketed: a host records them as one change.
    if (code == 2.0f)
        beginGesture (&label, i);
    else if (code == 1.0f)
        editor->IncrParametre (i);
    else if (code == -1.0f)
        editor->DecrParametre (i);
    else if (code == -2.0f)
        endGestures (&label);
    else if (label.syncEnabled)
        effectRef.SetSyncMode (i, label.getSyncMode());
}

void PanelBuilder::presetsChanged()
{
    auto& fx = effectRef;
    using qor::PresetAction;
    const int index = juce::jlimit (0, MyJucePresets::numCells - 1, presets->lastIndex);
    const auto action = presets->lastAction;
    if (action == PresetAction::stop)
    {
        fx.StopInterpolation();
    }
    else if (action == PresetAction::store || action == PresetAction::reset || action == PresetAction::repeat)
    {
        fx.SetPreset (index, action);
    }
    else if (action == PresetAction::recall)
    {
        // A recall goes through the preset parameter, so the host can record it; the other actions
        // go straight to the effect. Index 5 is sent as 5 / 15 = 0.333, index 15 as 1.
        const int p = sharedParameters.preset;
        fx.beginParameterChangeGesture (p);
        fx.setParameterNotifyingHost (p, (float) ((double) index / 15.0));
        fx.endParameterChangeGesture (p);
    }
}

void PanelBuilder::changeListenerCallback (juce::ChangeBroadcaster* b)
{
    auto& fx = effectRef;
    if (b == superPreset.get())
    {
        // The broadcast does not say which box moved, and JUCE merges several pending ones, so all
        // slots are written each time.
        for (int i = 0; i < MyJuceSuperPreset::numSlots; ++i)
            fx.setSuperState (i, superPreset->GetState (i));
        return;
    }
    if (b == presets.get())
    {
        presetsChanged();
        return;
    }
    if (b == agitGroupPopup.get())
    {
        fx.setLastAgitationGroup ((int) agitGroupPopup->getValue (true));
        fx.setAgitationControlsChanged (true);
        fx.updateEditor();
        return;
    }
    if (ownChange (b))
        return;

    for (const auto& c : controls)
    {
        // The ChangeBroadcaster base can have another address than the Component base, so each row
        // is cast to its real type and then up to ChangeBroadcaster before comparing; checking the
        // kind first is what makes the downcast valid.
        if (c.kind == Kind::choice && static_cast<juce::ChangeBroadcaster*> (static_cast<MyJucePopup*> (c.component)) == b)
        {
            auto& popup = *static_cast<MyJucePopup*> (c.component);
            fx.beginParameterChangeGesture (c.parameter);
            fx.setParameterNotifyingHost (c.parameter, popup.getValue (false));
            fx.endParameterChangeGesture (c.parameter);
            return;
        }
        if (c.kind == Kind::valueLabel && static_cast<juce::ChangeBroadcaster*> (static_cast<MyJuceLabel*> (c.component)) == b)
        {
            int i = parameterOf (c);
            // A label drag keeps stepping the parameter it began with.
            for (const auto& [control, index] : openGestures)
                if (control == c.component)
                    i = index;
            labelStep (*static_cast<MyJuceLabel*> (c.component), i);
            return;
        }
    }
}

// True means the message was of this sort, even when it was malformed or named an unknown
// parameter and set nothing.
bool PanelBuilder::agitationMessage (const juce::String& message)
{
    if (! message.startsWith ("ChangeAgitation"))
        return false;
    char text[100] {};
    message.copyToUTF8 (text, sizeof (text));
    // "ChangeAgitation 42 0.75" gives 42 and 0.75. A NaN has to be refused here because jlimit
    // would let it through.
    int index = -1;
    float value = 0.0f;
    // The format the agitation selectors write, for their own parameters; anything else sets nothing.
    if (std::sscanf (text, "ChangeAgitation %d %f", &index, &value) != 2 || ! std::isfinite (value))
        return true;
    // Only an index that belongs to an agitation selector is accepted, so a message cannot move
    // another parameter.
    for (const auto& c : controls)
        if (c.kind == Kind::agitSelector && c.parameter == index)
        {
            effectRef.setParameterNotifyingHost (index, juce::jlimit (0.0f, 1.0f, value));
            break;
        }
    return true;
}

void PanelBuilder::actionListenerCallback (const juce::String& message)
{
    if (! ownAction (message))
        agitationMessage (message);
}

void PanelBuilder::pushed (juce::Button& b, const Control& c)
{
    // Serves the press and the release. The press opens gestures for the button's parameter and
    // its run of changed ones before sending 1, then closes them all; the release sends 0 and
    // brackets the button's parameter alone.
    const bool down = b.isDown();
    beginGesture (&b, c.parameter);
    const int changedCount = down ? c.numChanged : 0;
    for (int k = 0; k < changedCount; ++k)
        beginGesture (&b, c.firstChanged + k);
    effectRef.setParameterNotifyingHost (c.parameter, down ? 1.0f : 0.0f);
    for (int k = 0; k < changedCount; ++k)
        endGesture (&b, c.firstChanged + k);
    endGesture (&b, c.parameter);
}

void PanelBuilder::buttonClicked (juce::Button* b)
{
    // Declared switches and pushes come first, then the shared buttons, then the agitation
    // selectors; the first that takes the click ends the search.
    for (const auto& c : controls)
        if (c.component == b && (c.kind == Kind::switchButton || c.kind == Kind::pushButton))
        {
            if (c.kind == Kind::pushButton)
                pushed (*b, c);
            else
                switchClicked (b, { { b, c.parameter } });
            return;
        }
    if (sharedButtonClicked (b))
        return;
    for (const auto& c : controls)
        if (c.component == b && c.kind == Kind::agitSelector)
        {
            agitButtonClicked (b, { { static_cast<MySelectAgitButton*> (b), c.parameter } });
            return;
        }
}

//==============================================================================
bool PanelBuilder::changed (int parameter)
{
    // Reading a flag clears it, so the first answer is kept until the next update: a slider and a
    // label on the same parameter both see the change. An index past the arrays is not remembered,
    // and only its first reader sees the flag.
    if (parameter < 0)
        return false;
    const auto i = (size_t) parameter;
    if (i >= readNow.size())
        return effectRef.isParameterChanged (parameter);
    if (readNow[i] == 0)
    {
        readNow[i] = 1;
        changedNow[i] = effectRef.isParameterChanged (parameter) ? 1 : 0;
    }
    return changedNow[i] != 0;
}

void PanelBuilder::updateParametersFromFilter()
{
    auto& fx = effectRef;
    // A setter flags its parameter before it stores the value: under the control lock no flag is
    // read, and cleared, between the two.
    const MyEffect::ScopedControl control (fx);
    std::fill (readNow.begin(), readNow.end(), 0);

    refreshRecallControls();
    for (const auto& c : controls)
    {
        if (! c.refreshed || ! changed (c.parameter))
            continue;
        const int i = c.parameter;
        switch (c.kind)
        {
            case Kind::slider: static_cast<MyJuceSlider*> (c.component)->setValue (fx.getIndexedParameter (i), false); break;
            case Kind::valueLabel: static_cast<MyJuceLabel*> (c.component)->setText (fx.getIndexedParameterText (i), false); break;
            case Kind::choice: static_cast<MyJucePopup*> (c.component)->setValue (fx.getIndexedParameter (i), false); break;
            case Kind::pushButton:
            case Kind::switchButton:
                // Without notification, or the refresh would come back as a click and write the
                // parameter.
                static_cast<juce::Button*> (c.component)->setToggleState (c.shows ? c.shows() : fx.getIndexedParameter (i) != 0.0f, juce::dontSendNotification);
                break;
            case Kind::agitSelector: static_cast<MySelectAgitButton*> (c.component)->setValue (fx.getIndexedParameter (i)); break;
            case Kind::knob:
            case Kind::named:
            default: break;
        }
    }
    refreshAgitationControls();
    refreshOwnControls();
    refreshSharedControls();
}

void PanelBuilder::SetControlHighliteInfo (long parameter, short on, short colourIndex)
{
    const bool lit = on != 0;
    // The derived panel and the shared controls come first; only if neither takes the parameter
    // does the table light every row that has it, such as a slider and its label.
    if (! highlightOwnControl (parameter, lit, colourIndex) && ! highlightSharedControl (parameter, lit, colourIndex))
        for (const auto& c : controls)
            if (c.parameter == parameter && c.highlight != nullptr)
                c.highlight (*c.component, lit, colourIndex);
    repaint();
}

int PanelBuilder::getControlParameterIndex (juce::Component& c)
{
    if (const int own = ownControlParameter (c); own >= 0)
        return own;
    if (const int shared = sharedControlParameter (c); shared >= 0)
        return shared;
    // Negative codes are not returned, so an agitation knob gets an index only from the two
    // lookups above.
    for (const auto& control : controls)
        if (control.component == &c && control.parameter >= 0 && control.named)
            return control.parameter;
    return -1;
}

void PanelBuilder::stepParameter (long parameter, bool up)
{
    if (! juce::isPositiveAndBelow (parameter, (long) numParameters))
        return;
    const int i = (int) parameter;
    // Three sources are asked in turn: the shared texts, the steps given to textSteps(), then the
    // panel's own. The first that returns true wins, and the rest are not called.
    qor::ui::stepParameterText (effectRef, i, up, [this, i, up] (char* text, bool large, float& value)
                                { return qor::ui::stepSharedText (sharedParameters, i, up, text, large, value)
                                         || declaredStep (i, up, text, large, value)
                                         || stepOwnText (i, up, text, large, value); });
}

bool PanelBuilder::declaredStep (int i, bool up, char* text, bool large, float& value) const
{
    // The step function rewrites the text in place, and parse then reads the value back from the
    // new text, so the two agree.
    for (const auto& [parameter, s] : steps)
        if (parameter == i)
        {
            (up ? s.up : s.down) (text, large);
            s.parse (text, &value);
            return true;
        }
    return false;
}
