#include "UiTestSupport.h"

#include "OscTestSupport.h"
#include "core/Utilities.h"
#include "tests/support/PngFile.h"
#include "ui/Artwork.h"

#include <cmath>

namespace uitest
{
//==============================================================================
UiEffect::UiEffect (const qor::Deliverable& d) : ProgramEffect (d)
{
    // The position in this list is the parameter index used throughout the panel: 0 for the
    // slider, 1 for the label, 2 for the popup and 3 for the agitation button.
    names = { "Gain", "Interpolation Time", "Scale", "Gain Agit" };
}

// The interpolation time has its own text form. Other indices keep the text of the base class.
juce::String UiEffect::getIndexedParameterText (int index)
{
    if (index != interpolationTime)
        return ProgramEffect::getIndexedParameterText (index);
    char text[utilTextBufferSize] = {};
    FloatToInterSpeedStr (getIndexedParameter (index), text);
    return juce::String (text).trim();
}

// The way back from text to value, which has to accept what getIndexedParameterText produces for
// the same index.
float UiEffect::getIndexedParameterValueFromText (int index, juce::String text)
{
    if (index != interpolationTime)
        return ProgramEffect::getIndexedParameterValueFromText (index, text);
    char buffer[utilTextBufferSize] = {};
    // At most the size of the buffer is written, terminator included, so longer text is cut.
    text.copyToUTF8 (buffer, sizeof (buffer));
    // The result is 0 if the parser stores nothing.
    float value = 0.0f;
    InterSpeedStrToFloat (buffer, &value);
    return value;
}

// With no editor open the pointer is null and the delete does nothing.
UiEffect::~UiEffect()
{
    // The editor goes before its processor, as hosts do it.
    delete getActiveEditor();
}

// The entry is logged before the base class is called, so it stands ahead of anything that call
// sets off. The form "begin 2" matters: balanced takes the index from the text after the space.
void UiEffect::beginParameterChangeGesture (int index)
{
    gestures.add ("begin " + juce::String (index));
    ProgramEffect::beginParameterChangeGesture (index);
}

void UiEffect::endParameterChangeGesture (int index)
{
    gestures.add ("end " + juce::String (index));
    ProgramEffect::endParameterChangeGesture (index);
}

// createEditorIfNeeded gets its editor from here. Tests cast the result to TestEditor, so the type
// must stay the same.
juce::AudioProcessorEditor* UiEffect::createEditor()
{
    return new TestEditor (this);
}

bool UiEffect::gesturesBalanced() const
{
    return balanced (gestures);
}

// With a label attached the entry carries its step, so a step of -2 is logged as "code -2".
// Without one each notification is logged as "change".
void Recorder::changeListenerCallback (juce::ChangeBroadcaster*)
{
    events.add (label != nullptr ? "code " + juce::String ((int) label->step) : juce::String ("change"));
}

//==============================================================================
TestPanel::TestPanel (TestEditor& e)
    : editor (e), oscPanel (&e), midiPanel (&e)
{
    setName ("TestPanel");
    // The panel is built as a member of TestEditor, when the MyEditor base that was given the
    // effect is already complete.
    auto& fx = editor.getEffect();
    auto& fonts = MyArialFont::sShared;

    addAndMakeVisible (slider);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    slider.addListener (this);
    slider.defaultValue = fx.getIndexedDefaultValue (0);

    addAndMakeVisible (label);
    label.setFont (fonts.getArialFont (11.0f, true));
    label.setJustificationType (juce::Justification::centredBottom);
    // Editing starts on a double click, not on a single one, and losing the focus keeps the typed
    // text.
    label.setEditable (false, true, false);
    label.syncEnabled = true;
    label.addListener (this);
    // The label reports in two ways: typed text arrives in labelTextChanged, while steps and sync
    // changes arrive in changeListenerCallback.
    label.addChangeListener (this);

    addAndMakeVisible (popup);
    popup.setFont (fonts.getArialFont (11.0f, true));
    popup.setJustificationType (juce::Justification::centredBottom);
    popup.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    popup.setColour (juce::Label::textColourId, juce::Colour (qor::ui::normalColour));
    for (auto* item : { "linear", "log A", "log B" })
        popup.addItemText (item);
    popup.addChangeListener (this);

    addAndMakeVisible (agitButton);
    agitButton.setParams ("", "", true, true);
    agitButton.textOnColour = juce::Colours::white;
    agitButton.textOffColour = juce::Colours::black;
    agitButton.cornerSize = 0.0f;
    agitButton.parameterIndex = 3;
    // The button is heard twice as well: its action messages are parsed in actionListenerCallback,
    // its clicks are handled in buttonClicked.
    agitButton.addActionListener (this);
    agitButton.addListener (this);

    for (auto [button, text] : { std::pair { &oscButton, "OSC" }, std::pair { &midiButton, "Midi" } })
    {
        addAndMakeVisible (button);
        button->setParams (text, text, false, true);
        button->textOnColour = juce::Colours::white;
        button->textOffColour = juce::Colours::black;
        button->addListener (this);
    }

    addAndMakeVisible (presets);
    // A plain pointer, so the effect has to outlive the panel.
    presets.effect = &fx;
    presets.addChangeListener (this);
    addAndMakeVisible (superPreset);
    superPreset.addChangeListener (this);
    addAndMakeVisible (pad);
    pad.addListener (this);
    pad.setBackground (qor::ui::artwork::render (216, 116, 1.0f, [] (juce::Graphics& g, juce::Rectangle<float> r)
                                                 {
                                                     g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1e2b30), r.getTopLeft(), juce::Colour (0xff0b0f10), r.getBottomRight(), false));
                                                     g.fillRect (r);
                                                     g.setColour (juce::Colours::white.withAlpha (0.12f));
                                                     for (int i = 1; i < 8; ++i)
                                                         g.drawVerticalLine (i * 27, 0.0f, r.getBottom()); }));
    addAndMakeVisible (meter);
    meter.setImage (qor::ui::artwork::makeMeterFace (12, 140));

    // The two panels are added hidden and appear only through open. Being the last children, they
    // lie in front of the other controls.
    addChildComponent (oscPanel);
    addChildComponent (midiPanel);
    // Setting the size runs resized, which places the controls added above. The refresh then gives
    // them their first values.
    setSize (designWidth, designHeight);
    refresh();
}

TestPanel::~TestPanel() = default;

void TestPanel::resized()
{
    // Positions are written in design units and scaled separately in x and y. In an editor of
    // twice the design size the slider's 20, 20, 200, 14 becomes 40, 40, 400, 28.
    const float sx = (float) getWidth() / designWidth, sy = (float) getHeight() / designHeight;
    const auto place = [&] (int x, int y, int w, int h)
    {
        return juce::Rectangle<int> (juce::roundToInt ((float) x * sx), juce::roundToInt ((float) y * sy),
                                     juce::roundToInt ((float) w * sx), juce::roundToInt ((float) h * sy));
    };
    slider.setBounds (place (20, 20, 200, 14));
    label.setBounds (place (232, 20, 56, 14));
    popup.setBounds (place (296, 20, 64, 14));
    agitButton.setBounds (place (368, 20, 32, 14));
    const auto p = place (20, 50, 60, 162);
    presets.setBounds (p.getX(), p.getY(), p.getWidth(), p.getHeight());
    const auto s = place (100, 50, 216, 13);
    superPreset.setBounds (s.getX(), s.getY(), s.getWidth(), s.getHeight());
    const auto pd = place (100, 72, 216, 116);
    pad.setBounds (pd.getX(), pd.getY(), pd.getWidth(), pd.getHeight());
    const auto m = place (340, 50, 12, 140);
    meter.setBounds (m.getX(), m.getY(), m.getWidth(), m.getHeight());
    midiButton.setBounds (place (300, 200, 40, 14));
    oscButton.setBounds (place (348, 200, 40, 14));
    // Both panels keep a fixed size and are only moved: 137 is half of the width of 274, and 52
    // leaves 2 pixels under the height of 50. At 420x300 the corner is at (73, 248), just under
    // the dividing line.
    oscPanel.setBounds (getWidth() / 2 - 137, getHeight() - 52, OSCConfigComponent::panelWidth, OSCConfigComponent::panelHeight);
    midiPanel.setBounds (getWidth() / 2 - 137, getHeight() - 52, MidiBindComponent::panelWidth, MidiBindComponent::panelHeight);
}

void TestPanel::paint (juce::Graphics& g)
{
    // The frames of an effect panel: dark ground, light value column, grey control areas.
    g.fillAll (juce::Colour (0xff4e564e));
    const float sx = (float) getWidth() / designWidth, sy = (float) getHeight() / designHeight;
    const auto area = [&] (float x, float y, float w, float h)
    { return juce::Rectangle<float> (x * sx, y * sy, w * sx, h * sy); };
    g.setColour (juce::Colour (0xffededed));
    g.fillRoundedRectangle (area (12, 12, 396, 30), 2.0f);
    g.setColour (juce::Colour (0xffbcc0bc));
    g.fillRoundedRectangle (area (12, 46, 76, 170), 2.0f);
    g.fillRoundedRectangle (area (292, 194, 104, 26), 2.0f);
    g.setColour (juce::Colour (0xff8996a0));
    g.fillRect (area (0, 246, 420, 2));
}

// The slider draws this part from here, after the children have been painted, so that it lies on
// top of them.
void TestPanel::paintOverChildren (juce::Graphics& g)
{
    slider.DrawElas (g);
}

// Parameter values are copied only where the effect reports a change. Preset states, the alfa
// value and the super states are copied on each call.
void TestPanel::refresh()
{
    auto& fx = editor.getEffect();
    if (fx.isParameterChanged (0))
        slider.setValue (fx.getIndexedParameter (0), false);
    if (fx.isParameterChanged (1))
    {
        // This parameter is shown as text, so it passes through the conversion in
        // getIndexedParameterText, and its sync mode is updated along with it.
        label.setText (fx.getIndexedParameterText (1), false);
        label.setSyncMode (fx.GetSyncMode (1));
    }
    if (fx.isParameterChanged (2))
        popup.setValue (fx.getIndexedParameter (2), false);
    if (fx.isParameterChanged (3))
        agitButton.setValue (fx.getIndexedParameter (3));
    int states[16] = {};
    fx.getPresetStates (states);
    presets.setStates (states);
    presets.SetValue (fx.getAlfa());
    for (int i = 0; i < 8; ++i)
        superPreset.SetState (i, fx.getSuperState (i));
    // A hidden MIDI panel is left alone, so it has to be visible before a refresh can reach it.
    if (midiPanel.isVisible())
        midiPanel.updateParametersFromFilter();
}

void TestPanel::highlight (long parameter, bool on, short colourIndex)
{
    switch (parameter)
    {
        // The slider and the preset strip both stand for parameter 0, since recalling a preset
        // sets that parameter. They are highlighted together.
        case 0:
            slider.SetControlHighliteInfo (on, colourIndex);
            presets.SetControlHighliteInfo (on, colourIndex);
            break;
        case 1: label.SetControlHighliteInfo (on, colourIndex); break;
        case 2: popup.SetControlHighliteInfo (on, colourIndex); break;
        case 3: agitButton.SetControlHighliteInfo (on, colourIndex); break;
        default: break;
    }
    // This also runs for a number without a control, where nothing else happens.
    repaint();
}

void TestPanel::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto& fx = editor.getEffect();
    if (source == &label)
    {
        // The step is read when the callback runs, so two steps sent before it would be seen as
        // the last one only. The codes 2, 1, -2 in turn open a gesture, raise the value by 0.01
        // and close the gesture. A code outside these four passes on the sync mode.
        const int code = (int) label.step;
        if (code == 2)
            fx.beginParameterChangeGesture (1);
        else if (code == 1)
            editor.IncrParametre (1);
        else if (code == -1)
            editor.DecrParametre (1);
        else if (code == -2)
            fx.endParameterChangeGesture (1);
        else
            fx.SetSyncMode (1, label.getSyncMode());
    }
    else if (source == &popup)
    {
        // A choice is a single change, so the gesture is opened and closed around it at once.
        fx.beginParameterChangeGesture (2);
        fx.setParameterNotifyingHost (2, popup.getValue (false));
        fx.endParameterChangeGesture (2);
    }
    else if (source == &presets)
    {
        // Stop needs no preset index. A recall becomes a change of parameter 0, and other actions
        // go to SetPreset with the index.
        if (presets.lastAction == qor::PresetAction::stop)
            fx.StopInterpolation();
        else if (presets.lastAction != qor::PresetAction::recall)
            fx.SetPreset (presets.lastIndex, presets.lastAction);
        else
        {
            fx.beginParameterChangeGesture (0);
            // Indices 0 to 15 are spread over 0 to 1, so index 3 gives 0.2 and index 15 gives 1.
            // The divisor is a double because integer division would give 0 for every index below
            // 15.
            fx.setParameterNotifyingHost (0, (float) (presets.lastIndex / 15.0));
            fx.endParameterChangeGesture (0);
        }
    }
    else if (source == &superPreset)
    {
        // The notification does not say which slot changed, so all eight are written back.
        for (int i = 0; i < 8; ++i)
            fx.setSuperState (i, superPreset.GetState (i));
    }
}

void TestPanel::actionListenerCallback (const juce::String& message)
{
    if (! message.startsWith ("ChangeAgitation"))
        return;
    // The expected form is a word, an index and a value: "ChangeAgitation 3 0.5" sets parameter 3
    // to 0.5. A message with more or fewer parts is ignored.
    const auto parts = juce::StringArray::fromTokens (message, " ", {});
    if (parts.size() == 3)
        editor.getEffect().setParameterNotifyingHost (parts[1].getIntValue(), parts[2].getFloatValue());
}

void TestPanel::sliderValueChanged (juce::Slider* s)
{
    // The gesture is opened and closed by the drag callbacks below, so this one only passes the
    // value on.
    if (s == &slider)
        editor.getEffect().setParameterNotifyingHost (0, (float) slider.getValue());
}

void TestPanel::sliderDragStarted (juce::Slider* s)
{
    if (s == &slider)
        editor.getEffect().beginParameterChangeGesture (0);
}

void TestPanel::sliderDragEnded (juce::Slider* s)
{
    if (s == &slider)
        editor.getEffect().endParameterChangeGesture (0);
}

void TestPanel::labelTextChanged (juce::Label* l)
{
    // The typed text is handed over as text and is not converted here.
    if (l == &label)
        editor.setParameter (1, label.getText());
}

void TestPanel::buttonClicked (juce::Button* b)
{
    auto& fx = editor.getEffect();
    // The agitation button acts on each click reported. The other two open their panel only if
    // they are still down during the callback, so a click reported after the release does nothing.
    if (b == &agitButton)
    {
        fx.beginParameterChangeGesture (3);
        fx.setParameterNotifyingHost (3, agitButton.getAgitationID());
        fx.endParameterChangeGesture (3);
    }
    else if (b == &oscButton && b->isDown())
    {
        oscPanel.open();
    }
    else if (b == &midiButton && b->isDown())
    {
        midiPanel.open();
    }
}

//==============================================================================
TestEditor::TestEditor (UiEffect* e)
    : MyEditor (e)
{
    // Members are built before this body runs, so the panel is already laid out and filled when it
    // is handed over.
    setPanel (panel);
}

TestEditor::~TestEditor() = default;

void TestEditor::updateParametersFromFilter()
{
    // Counts the calls, so a test can tell whether a refresh took place.
    ++refreshCount;
    panel.refresh();
}

void TestEditor::IncrParametre (long index)
{
    // One step is a hundredth, from 0.35 to 0.36 for example. The sum is passed on without a limit
    // being applied here.
    getEffect().setParameterNotifyingHost ((int) index, getEffect().getIndexedParameter ((int) index) + 0.01f);
}

void TestEditor::DecrParametre (long index)
{
    getEffect().setParameterNotifyingHost ((int) index, getEffect().getIndexedParameter ((int) index) - 0.01f);
}

void TestEditor::SetControlHighliteInfo (long index, short on, short colour)
{
    // The panel is shown first, so a highlight also brings back a hidden panel.
    panel.setVisible (true);
    panel.highlight (index, on != 0, colour);
}

// Controls are recognised by address. A component not listed here gives -1, and that includes the
// preset strip although it is highlighted with parameter 0.
int TestEditor::getControlParameterIndex (juce::Component& c)
{
    if (&c == &panel.slider)
        return 0;
    if (&c == &panel.label)
        return 1;
    if (&c == &panel.popup)
        return 2;
    if (&c == &panel.agitButton)
        return 3;
    return -1;
}

//==============================================================================
juce::ModifierKeys leftButton (int extraFlags)
{
    return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extraFlags);
}

// The position is relative to c. The press position and time are set to those of the event itself,
// so a drag distance taken from the event is 0, and a control has to remember where it was
// pressed.
juce::MouseEvent mouseEvent (juce::Component& c, float x, float y, juce::ModifierKeys mods, bool dragged, int clicks)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, { x, y }, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { x, y }, now, clicks, dragged);
}

void press (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    // Code may ask for the current modifiers instead of those in the event, so both are set alike.
    // They stay set until release clears them.
    juce::ModifierKeys::currentModifiers = mods;
    c.mouseDown (mouseEvent (c, x, y, mods));
}

void drag (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    juce::ModifierKeys::currentModifiers = mods;
    c.mouseDrag (mouseEvent (c, x, y, mods, true));
}

void release (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    // Buttons are taken out of the modifiers because they are up by now, while keys such as shift
    // are still seen by mouseUp. Afterwards everything is cleared so that the next action starts
    // without modifiers.
    juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
    c.mouseUp (mouseEvent (c, x, y, mods.withoutMouseButtons()));
    juce::ModifierKeys::currentModifiers = {};
}

void click (juce::Component& c, float x, float y, juce::ModifierKeys mods)
{
    press (c, x, y, mods);
    release (c, x, y, mods);
}

void wheel (juce::Component& c, float deltaY, float deltaX, bool reversed)
{
    // Fields not set here stay zero or false. The event takes the current modifiers, so a test
    // that wants a key held has to set them before the call.
    juce::MouseWheelDetails details {};
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    c.mouseWheelMove (mouseEvent (c, 1.0f, 1.0f, juce::ModifierKeys::currentModifiers), details);
}

void pump()
{
    osctest::dispatchPendingMessages();
}

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return osctest::runMessageLoopUntil (condition, timeoutMs);
}

//==============================================================================
juce::File snapshotFolder()
{
    return juce::File (QOR_UI_SNAPSHOT_DIR);
}

juce::Image snapshot (juce::Component& c, const juce::String& name, float scale)
{
    return snapshotInto (snapshotFolder(), c, name, scale);
}

juce::Image snapshotInto (const juce::File& folder, juce::Component& c, const juce::String& name, float scale)
{
    // The picture covers the component's own bounds times the scale. It is also returned, so the
    // checks work on the image in memory and do not read the file back.
    auto image = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
    testpng::write (image, folder, name);
    return image;
}

// Keeps a running count for each index, so gestures of different parameters may overlap: begin 1,
// begin 2, end 1, end 2 is balanced. An empty log is balanced too.
bool balanced (const juce::StringArray& gestures)
{
    std::map<juce::String, int> open;
    for (const auto& g : gestures)
    {
        auto& n = open[g.fromFirstOccurrenceOf (" ", false, false)];
        // Entries that do not start with "begin" count as an end. A count below 0 means an end
        // came before its begin, which the totals alone would not show.
        n += g.startsWith ("begin") ? 1 : -1;
        if (n < 0)
            return false;
    }
    for (const auto& [index, n] : open)
        if (n != 0)
            return false;
    return true;
}

int count (const juce::StringArray& gestures, const juce::String& what)
{
    int n = 0;
    // Whole entries are compared, so "begin 1" does not also count "begin 10".
    for (const auto& g : gestures)
        n += g == what ? 1 : 0;
    return n;
}

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

// Each channel may differ by up to the tolerance, the limit included. Alpha is not compared.
bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
           && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance;
}

//==============================================================================
MenuAnswers::MenuAnswers()
{
    // Records each menu and takes the prepared results in order, one per menu. When none are left
    // the answer is 0, which is what JUCE reports for a menu closed without a choice.
    qor::ui::setMenuPresenter ([this] (juce::PopupMenu& menu, const juce::PopupMenu::Options& o, std::function<void (int)> done)
                               {
                                   menus.push_back (menu);
                                   options.push_back (o);
                                   int result = 0;
                                   if (! results.empty())
                                   {
                                       result = results.front();
                                       results.erase (results.begin());
                                   }
                                   // As JUCE does: the answer comes later, on the message thread.
                                   juce::MessageManager::callAsync ([done, result, count = deliveries]
                                                                    {
                                                                        done (result);
                                                                        // Counted after done has returned, so a higher count
                                                                        // means the answer has been handled. The posted call
                                                                        // holds copies and not this object.
                                                                        ++*count; }); });
}

MenuAnswers::~MenuAnswers()
{
    // The presenter holds a pointer to this object, so it must be taken out before the object
    // goes.
    qor::ui::setMenuPresenter ({});
}

// Describes the last menu shown, one string per entry: a ticked item gets a leading asterisk and a
// separator becomes three dashes. Submenus are not entered, and the list is empty if no menu was
// shown.
juce::StringArray MenuAnswers::lastItems() const
{
    juce::StringArray items;
    if (menus.empty())
        return items;
    for (juce::PopupMenu::MenuItemIterator it (menus.back()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.add ("---");
        else
            items.add ((item.isTicked ? "*" : "") + item.text);
    }
    return items;
}

// Works like MenuAnswers with yes or no: answers are used in order, and a question without a
// prepared answer gets false.
QuestionAnswers::QuestionAnswers()
{
    qor::ui::setQuestionPresenter ([this] (const juce::String& title, const juce::String& message, std::function<void (bool)> done)
                                   {
                                       titles.add (title);
                                       messages.add (message);
                                       bool answer = false;
                                       if (! answers.empty())
                                       {
                                           answer = answers.front();
                                           answers.erase (answers.begin());
                                       }
                                       juce::MessageManager::callAsync ([done, answer]
                                                                        { done (answer); }); });
}

QuestionAnswers::~QuestionAnswers()
{
    qor::ui::setQuestionPresenter ({});
}

FakeClipboard::FakeClipboard()
{
    qor::ui::setClipboardPresenter ({ [this]
                                      {
                                          ++reads;
                                          // The text is copied before the hook runs, so a hook
                                          // that changes the clipboard does not alter what this
                                          // read returns.
                                          const auto t = text;
                                          if (afterRead)
                                              afterRead();
                                          return t;
                                      },
                                      [this] (const juce::String& t)
                                      { text = t; } });
}

FakeClipboard::~FakeClipboard()
{
    qor::ui::setClipboardPresenter ({});
}

//==============================================================================
AudioRunning::AudioRunning (juce::AudioProcessor& p, int channels, Signal signal)
    : thread ([this, &p, channels, signal]
              {
                  // The thread starts while the members are still being initialised, so those it
                  // uses have to be declared before it. The processor is held by reference and
                  // must live until the thread has stopped.
                  juce::AudioBuffer<float> buffer (channels, 256);
                  juce::MidiBuffer midi;
                  // The phase carries on from block to block, so the signal has no jump at the
                  // block borders.
                  double phase = 0.0;
                  while (running)
                  {
                      // The buffer is refilled for each block because processBlock writes its
                      // output over the input.
                      for (int i = 0; i < 256; ++i, phase += 0.07)
                          for (int c = 0; c < channels; ++c)
                              buffer.setSample (c, i, signal (c, phase));
                      p.processBlock (buffer, midi);
                      ++count;
                      std::this_thread::yield();
                  } })
{
}

AudioRunning::~AudioRunning()
{
    stop();
}

// The flag has to fall before the join, or the loop would not end. The thread finishes its current
// block first. A second call, such as the one from the destructor, finds nothing to join.
void AudioRunning::stop()
{
    running = false;
    if (thread.joinable())
        thread.join();
}

// The channels differ in level and pitch, so a mix-up of left and right changes the result.
// Channels other than 0 get the second sine.
float AudioRunning::stereoSines (int channel, double phase)
{
    return channel == 0 ? 0.3f * (float) std::sin (phase) : 0.2f * (float) std::sin (phase * 1.3);
}
} // namespace uitest
