/*
 * Ties the controls that effect panels have in common to the effect's parameters, in both
 * directions. The deriving panel passes its parameter numbers and must have created the controls
 * before it hands over a refresh, highlight or click. Clicks go into the effect as gestures or
 * direct calls such as undo, while the refresh methods copy values from the effect back to the
 * controls. The effect's last agitation group decides which amplitude and speed parameters the two
 * knobs stand for. A false result leaves the event to the panel.
 */
#include "ui/PanelCommon.h"

#include "ui/AboutComponent.h"
#include "ui/MyEditor.h"
#include "ui/UiServices.h"

#include <algorithm>

PanelCommon::PanelCommon (juce::Component& ownerPanel, MyEditor& editor, const SharedParameters& parameters)
    : documentationFolder (qor::ui::documentationFolder()),
      sharedParameters (parameters),
      panel (ownerPanel),
      effectRef (editor.getEffect())
{
    // The default chooser captures this and works on the fileChooser member, so the chooser
    // belongs to the panel and not to the call that opened it.
    chooseFile = [this] (bool save, std::function<void (const juce::File&)> done)
    { qor::ui::chooseConfigurationFile (fileChooser, save, panel, std::move (done)); };
}

PanelCommon::~PanelCommon() = default;

int PanelCommon::getAgitAmplIndex() const
{
    // Clamping keeps the subscript inside the four entries: a group of -1 reads entry 0 and a
    // group of 7 reads entry 3.
    return sharedParameters.amplitude[(size_t) juce::jlimit (0, 3, effectRef.getLastAgitationGroup())];
}

int PanelCommon::getAgitSpeedIndex() const
{
    return sharedParameters.speed[(size_t) juce::jlimit (0, 3, effectRef.getLastAgitationGroup())];
}

// Amplitude and speed match for all four groups, not just the selected one. With amplitude {10,
// 11, 12, 13}, parameter 12 lights agitAmplLabel even while group 0 is selected.
bool PanelCommon::highlightSharedControl (long parameter, bool lit, short colourIndex)
{
    const auto& s = sharedParameters;
    const auto among = [parameter] (const std::array<int, 4>& indices)
    { return std::find (indices.begin(), indices.end(), (int) parameter) != indices.end(); };

    if (parameter == s.preset)
        presets->SetControlHighliteInfo (lit, colourIndex);
    else if (parameter == s.superSlider)
        superSlider->SetControlHighliteInfo (lit, colourIndex);
    else if (parameter == s.loadSpeed)
        loadSpeedButton->SetControlHighliteInfo (lit, colourIndex);
    else if (parameter == s.agitation)
        agitationButton->SetControlHighliteInfo (lit, colourIndex);
    else if (among (s.amplitude))
        agitAmplLabel->SetControlHighliteInfo (lit, colourIndex);
    else if (among (s.speed))
        agitSpeedLabel->SetControlHighliteInfo (lit, colourIndex);
    else
        return false;
    return true;
}

// Reverse of the highlight lookup, but narrower: an agitation knob or label gives only the
// selected group's parameter, so the answer for the same component changes with the group.
int PanelCommon::sharedControlParameter (const juce::Component& c) const
{
    const auto& s = sharedParameters;
    // A control not created yet gives a null pointer here, which can't equal the address of c, so
    // it simply never matches.
    const std::pair<const juce::Component*, int> fixed[] = {
        { superSlider.get(), s.superSlider },
        { loadSpeedButton.get(), s.loadSpeed },
        { agitationButton.get(), s.agitation },
        { presets.get(), s.preset },
    };
    for (const auto& [component, index] : fixed)
        if (&c == component)
            return index;
    if (&c == agitAmplKnob.get() || &c == agitAmplLabel.get())
        return getAgitAmplIndex();
    if (&c == agitSpeedKnob.get() || &c == agitSpeedLabel.get())
        return getAgitSpeedIndex();
    return -1;
}

void PanelCommon::refreshRecallControls()
{
    auto& fx = effectRef;
    const auto& s = sharedParameters;
    if (fx.isParameterChanged (s.superSlider))
        superSlider->setValue (fx.getIndexedParameter (s.superSlider), false);
    // Slider, text and sync mode all depend on this one parameter and are renewed together, so the
    // label can't disagree with the slider.
    if (fx.isParameterChanged (s.interSpeed))
    {
        interSpeedSlider->setValue (fx.getIndexedParameter (s.interSpeed), false);
        interSpeedLabel->setText (fx.getIndexedParameterText (s.interSpeed), false);
        interSpeedLabel->setSyncMode (fx.GetSyncMode (s.interSpeed));
    }
    // Only values above 0.5 count as on; exactly 0.5 is off. Without dontSendNotification the
    // button's listeners would take this refresh for a user's click.
    if (fx.isParameterChanged (s.agitation))
        agitationButton->setToggleState (fx.getIndexedParameter (s.agitation) > 0.5f, juce::dontSendNotification);
}

void PanelCommon::openDocumentation()
{
    const auto file = qor::ui::documentationFile (documentationFolder, userLanguage());
    // An empty File means no manual was found. openFile is replaceable and may be empty, and
    // calling an empty std::function throws.
    if (file != juce::File() && openFile)
        openFile (file);
}

void PanelCommon::saveConfiguration()
{
    if (! chooseFile)
        return;
    // The chooser may answer after the panel has gone: the effect is reached only through it.
    juce::Component::SafePointer<juce::Component> safe (&panel);
    // The callback holds a plain pointer to the effect instead of capturing this, and must test
    // the SafePointer before using it.
    auto* fx = &effectRef;
    chooseFile (true, [safe, fx] (const juce::File& file)
                {
                    if (safe == nullptr || file == juce::File())
                        return;
                    juce::FileOutputStream out (file);
                    if (out.openedOk())
                        fx->saveSelf (&out); });
}

void PanelCommon::loadConfiguration()
{
    if (! chooseFile)
        return;
    juce::Component::SafePointer<juce::Component> safe (&panel);
    auto* fx = &effectRef;
    chooseFile (false, [safe, fx] (const juce::File& file)
                {
                    // The existence test also covers cancelling, since an empty File doesn't
                    // exist, and it turns away folders. A stream that fails to open leaves the
                    // effect as it was.
                    if (safe == nullptr || ! file.existsAsFile())
                        return;
                    juce::FileInputStream in (file);
                    if (in.openedOk())
                        fx->loadSelf (&in); });
}

// The state tests are part of the matching: a save button that isn't down fails its own branch,
// matches no later one and ends in false. Undo and redo ask for enabled instead of down.
bool PanelCommon::sharedButtonClicked (juce::Button* b)
{
    auto& fx = effectRef;
    if (b == saveButton.get() && b->isDown())
        saveConfiguration();
    else if (b == loadButton.get() && b->isDown())
        loadConfiguration();
    else if (b == midiButton.get() && b->isDown())
    {
        // The other remote panel is hidden first, here and in the OSC branch, so that opening one
        // doesn't leave both showing.
        oscPanel->setVisible (false);
        midiPanel->open();
    }
    else if (b == oscButton.get() && b->isDown() && oscButton->isVisible())
    {
        midiPanel->setVisible (false);
        oscPanel->open();
    }
    else if (b == undoButton.get() && b->isEnabled())
        fx.undo();
    else if (b == redoButton.get() && b->isEnabled())
        fx.redo();
    else if (b == logoButton.get())
        (new AboutComponent())->show (&fx);
    else if (b == docButton.get())
        openDocumentation();
    else
        return false;
    return true;
}

void PanelCommon::refreshAgitationControls()
{
    auto& fx = effectRef;
    // Both indices are taken once, so values, texts and sync mode in this pass belong to the same
    // group.
    const int a = getAgitAmplIndex(), s = getAgitSpeedIndex();
    const auto v = [&fx] (int i)
    { return fx.getIndexedParameter (i); };
    const auto t = [&fx] (int i)
    { return fx.getIndexedParameterText (i); };

    // A new group points the knobs at other parameters, whose values may not have changed
    // themselves, so everything is reloaded. With amplitude {20, 21, 22, 23}, going from group 1
    // to 2 moves the knob from 21 to 22.
    if (fx.isAgitationControlsChanged())
    {
        agitGroupPopup->setValue ((float) fx.getLastAgitationGroup(), true);
        agitAmplKnob->setValue (v (a), juce::dontSendNotification);
        agitAmplLabel->setText (t (a), false);
        agitSpeedKnob->setValue (v (s), juce::dontSendNotification);
        agitSpeedLabel->setText (t (s), false);
        agitSpeedLabel->setSyncMode (fx.GetSyncMode (s));
    }
    // Handles a value that moves while the group stays the same.
    if (fx.isParameterChanged (a))
    {
        agitAmplKnob->setValue (v (a), juce::dontSendNotification);
        agitAmplLabel->setText (t (a), false);
    }
    if (fx.isParameterChanged (s))
    {
        agitSpeedKnob->setValue (v (s), juce::dontSendNotification);
        agitSpeedLabel->setText (t (s), false);
        agitSpeedLabel->setSyncMode (fx.GetSyncMode (s));
    }
}

void PanelCommon::refreshSharedControls()
{
    auto& fx = effectRef;
    const int preset = sharedParameters.preset;
    if (fx.isParameterChanged (preset))
        presets->setText (fx.getIndexedParameter (preset), fx.getUpdatePresetStatus());
    // Zeroed first and sized by numCells, the count the strip uses. Cell states, the alfa value
    // and super-preset slots are passed on at every call, unlike the preset text.
    int states[MyJucePresets::numCells] {};
    fx.getPresetStates (states);
    presets->setStates (states);

    presets->SetValue (fx.getAlfa());
    for (int i = 0; i < MyJuceSuperPreset::numSlots; ++i)
        superPreset->SetState (i, fx.getSuperState (i));

    if (undoButton->isEnabled() != fx.canUndo())
        undoButton->setEnabled (fx.canUndo());
    if (redoButton->isEnabled() != fx.canRedo())
        redoButton->setEnabled (fx.canRedo());

    if (midiPanel->isVisible())
        midiPanel->updateParametersFromFilter();

    if (fx.getHighlightOSC())
    {
        oscButton->SetControlHighliteInfo (true, 0);
        // Cleared at once so that one message starts one flash, not a new timer at each refresh.
        fx.setHighlightOSC (false);
        // The button may be deleted within the two seconds, so the delayed call checks a
        // SafePointer.
        juce::Component::SafePointer<MyJuceSimpleTextButton> safe (oscButton.get());
        juce::Timer::callAfterDelay (2000, [safe]
                                     {
                                         if (safe != nullptr)
                                             safe->SetControlHighliteInfo (false, 0); });
    }
}

bool PanelCommon::switchClicked (juce::Button* b, std::initializer_list<std::pair<juce::Button*, int>> switches)
{
    for (auto [button, i] : switches)
        if (b == button)
        {
            // The set must lie between begin and end so the host sees one complete gesture. Both
            // go through the virtual hooks, which lets a panel count them. The toggle state is
            // read as it stands, so the button must have flipped already.
            beginButtonGesture (i);
            effectRef.setParameterNotifyingHost (i, button->getToggleState() ? 1.0f : 0.0f);
            endButtonGesture (i);
            return true;
        }
    return false;
}

void PanelCommon::setFromAgitButton (MySelectAgitButton& button, int parameter)
{
    beginButtonGesture (parameter);
    // The agitation ID is sent unscaled, and refreshAgitButton hands the parameter's value back to
    // the button in the same way.
    effectRef.setParameterNotifyingHost (parameter, button.getAgitationID());
    endButtonGesture (parameter);
}

void PanelCommon::refreshAgitButton (MySelectAgitButton& button, int parameter)
{
    if (effectRef.isParameterChanged (parameter))
        button.setValue (effectRef.getIndexedParameter (parameter));
}

//==============================================================================
void PanelCommon::paintSharedGround (juce::Graphics& g, int W, int H, const juce::Image& familyName, const juce::Image& effectName,
                                     juce::Rectangle<int> nameArea, const juce::Image& logo, const juce::Image& signature)
{
    // Covers the whole area, so it has to come before everything else.
    g.fillAll (juce::Colour (0xff4e564e));

    g.setColour (juce::Colours::black);
    // The two names are only ever shrunk to fit their boxes; the logo below, without
    // onlyReduceInSize, is also enlarged to fill its own.
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;
    g.drawImageWithin (familyName, 13, H - 40, 128, 27, placement);
    g.drawImageWithin (effectName, nameArea.getX(), nameArea.getY(), nameArea.getWidth(), nameArea.getHeight(), placement);
    g.drawImageWithin (logo, W - 49, H - 48, 47, 46, juce::RectanglePlacement::centred);

    g.setColour (juce::Colour (0xffbcc0bc));
    // With W = 600 and H = 400, the right column's boxes span y 2 to 175 and 177 to 304, and the
    // footer strip begins at 306, leaving two-pixel gaps. The lower box needs H above 273 to have
    // any height.
    g.fillRoundedRectangle ((float) (W - 85), 2.0f, 83.0f, 173.0f, 1.0f);
    g.fillRoundedRectangle (2.0f, (float) (H - 94), (float) (W - 4), 40.0f, 1.0f);
    g.fillRoundedRectangle ((float) (W - 85), 177.0f, 83.0f, (float) (H - 273), 1.0f);
    // These two tabs, in the boxes' colour, bridge the gaps: for H = 400 they cover y 172 to 190
    // and 290 to 308.
    g.fillRect (W - 62, 172, 35, 18);
    g.fillRect (W - 62, H - 110, 35, 18);

    g.setColour (juce::Colour (0xff8996a0));
    g.fillRect (0, H - 52, W, 2);
    g.setColour (juce::Colour (0xff4e564e));
    // Drawn after the rule, in the ground colour, to cut a 35-pixel break in its middle.
    g.fillRect (W / 2 - 17, H - 54, 35, 9);

    g.setColour (juce::Colours::black);
    g.drawImage (signature, 130, H - 18, 31, 14, 0, 0, signature.getWidth(), signature.getHeight());
}

void PanelCommon::fillFrame (juce::Graphics& g, const juce::Component& frame)
{
    // Bounds are relative to the frame's parent, so g must be painting that parent, with the
    // colour already set. A 60 x 20 frame at (5, 5) fills 58 x 18 from (6, 6); jmax stops tiny
    // frames giving negative sizes.
    const auto r = frame.getBounds();
    g.fillRect (r.getX() + 1, r.getY() + 1, juce::jmax (0, r.getWidth() - 2), juce::jmax (0, r.getHeight() - 2));
}
