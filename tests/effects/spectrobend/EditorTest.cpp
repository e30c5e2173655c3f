// Spectrobend's editor driven headless: its window and layout, every control setting its
// parameter inside host gestures with undo, the refresh that follows the processor, the curve
// editor's edits reaching the sound, and the spectrum strips.
#include "EditorTestSupport.h"

#include "core/Utilities.h"
#include "ui/UiServices.h"

#include <atomic>
#include <cmath>
#include <complex>
#include <thread>

using namespace uitest;
using namespace sbeditortest;
using P = Spectrobend::Parameter;

namespace
{
/** Magnitude of x's component at hz (one Hann-windowed DFT bin). */
double level (const std::vector<float>& x, size_t from, size_t length, double hz)
{
    std::complex<double> acc;
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (sbtest::twoPi * double (i) / double (length));
        acc += w * double (x[from + i]) * std::polar (1.0, -sbtest::twoPi * hz * double (i) / sbtest::sampleRate);
    }
    return std::abs (acc);
}

/** Prepares the effect as a host would, fully wet. */
void prepare (RecordingSpectrobend& fx, int channels = 1)
{
    fx.setPlayConfigDetails (channels, channels, sbtest::sampleRate, 512);
    fx.prepareToPlay (sbtest::sampleRate, 512);
    fx.setParameterNotifyingHost (P::pMix, 1.0f);
}

juce::Point<float> centreOf (const juce::Component& c)
{
    return c.getLocalBounds().toFloat().getCentre();
}

/** A press, a drag of dy pixels (up for negative) and a release, as the mouse delivers them. */
void dragBy (juce::Component& c, float dy, juce::ModifierKeys extra = {})
{
    const auto p = centreOf (c);
    const auto mods = leftButton (extra.getRawFlags());
    press (c, p.x, p.y, mods);
    drag (c, p.x, p.y + dy * 0.5f, mods);
    drag (c, p.x, p.y + dy, mods);
    release (c, p.x, p.y + dy, mods);
}
} // namespace

//==============================================================================
TEST (SpectrobendEditor, OpensAtTheStoredSizeBoundedAndRecordsItsSize)
{
    struct Case
    {
        int storedWidth, storedHeight, width, height;
    };
    const Case cases[] = {
        { 0, 0, 540, 380 },
        { -10, 500, 540, 380 },
        { 4001, 500, 540, 380 },
        { 400, 300, 540, 380 },
        { 800, 600, 800, 600 },
        { 800, 5000, 800, 5000 },
        { 700, 100, 700, 380 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        RecordingSpectrobend fx;
        fx.setEditorSize (c.storedWidth, c.storedHeight);
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<SpectrobendEditor*> (editor.get()), nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (fx.getEditorWidth(), c.width);
        EXPECT_EQ (fx.getEditorHeight(), c.height);
        auto& panel = static_cast<SpectrobendEditor&> (*editor).getPanel();
        EXPECT_EQ (panel.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (panel.curveControl->getBounds(), juce::Rectangle<int> (20, 5, c.width - 292, c.height - 119));
    }

    RecordingSpectrobend fx;
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    auto& e = static_cast<SpectrobendEditor&> (*editor);
    ASSERT_NE (e.getCorner(), nullptr);
    editor->juce::Component::setSize (1081, 761);
    EXPECT_EQ (e.getCorner()->getBounds(), juce::Rectangle<int> (1081 - 12, 761 - 12, 12, 12));
    EXPECT_EQ (fx.getEditorWidth(), (int) (1081.0f / e.getScale()));
    EXPECT_EQ (fx.getEditorHeight(), (int) (761.0f / e.getScale()));
    EXPECT_FALSE (e.getPanel().keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (e.getPanel().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
}

TEST (SpectrobendEditor, TheParameterColumnFollowsTheHeight)
{
    OpenEditor e;
    auto& p = e.panel();
    const std::pair<juce::Component*, int> rows[] = {
        { p.gainLabel.get(), 17 },
        { p.mixLabel.get(), 52 },
        { p.smoothLabel.get(), 86 },
        { p.bandsPopup.get(), 116 },
        { p.scalePopup.get(), 144 },
        { p.interpolationPopup.get(), 171 },
        { p.qualityPopup.get(), 200 },
        { p.freqInLabel.get(), 226 },
        { p.freqOutLabel.get(), 254 },
        { p.gainCaption.get(), 6 },
        { p.mixCaption.get(), 41 },
        { p.smoothCaption.get(), 75 },
        { p.gainSlider.get(), 17 },
        { p.gainAgitButton.get(), 17 },
    };
    for (const auto& [c, y] : rows)
        EXPECT_EQ (c->getY(), y) << c->getName() << " " << c->getBounds().toString();

    e.editor->setSize (800, 600);
    const std::pair<juce::Component*, juce::Rectangle<int>> bounds[] = {
        { p.curveControl.get(), { 20, 5, 508, 481 } },
        { p.inputView.get(), { 20, 488, 508, 12 } },
        { p.outputView.get(), { 6, 5, 12, 481 } },
        { p.presets.get(), { 719, 6, 50, 144 } },
        { p.superSlider.get(), { 10, 527, 781, 16 } },
        { p.superPreset.get(), { 8, 512, 785, 13 } },
        { p.logoButton.get(), { 751, 552, 47, 46 } },
        { p.docButton.get(), { 0, 554, 158, 46 } },
        { p.undoButton.get(), { 720, 485, 36, 14 } },
        { p.midiPanel.get(), { 273, 548, 274, 52 } },
    };
    for (const auto& [c, r] : bounds)
        EXPECT_EQ (c->getBounds(), r) << c->getName();
    EXPECT_EQ (p.curveControl->getPointCount(), 2) << "a resize keeps the curve";
}

TEST (SpectrobendEditor, NoTwoVisibleControlsOverlapAtAnySize)
{
    OpenEditor e;
    auto& p = e.panel();
    // The frames lie under the controls on purpose; the documentation's click area lies over the
    // family logo, which is painted, not a control.
    const juce::Component* under[] = { p.cadreValeurs.get(), p.cadreLabels.get(), p.cadreDisplay.get(), p.docButton.get() };
    // A slider's caption reaches a few pixels into the slider's box, above its track.
    const std::pair<const juce::Component*, const juce::Component*> sharing[] = {
        { p.gainCaption.get(), p.gainSlider.get() }, { p.mixCaption.get(), p.mixSlider.get() }, { p.smoothCaption.get(), p.smoothSlider.get() }
    };
    const auto mayShare = [&sharing] (const juce::Component* a, const juce::Component* b)
    {
        for (const auto& [x, y] : sharing)
            if ((a == x && b == y) || (a == y && b == x))
                return true;
        return false;
    };
    for (auto [w, h] : { std::pair { 540, 380 }, std::pair { 1080, 760 }, std::pair { 900, 420 }, std::pair { 560, 1200 } })
    {
        e.editor->setSize (w, h);
        std::vector<juce::Component*> shown;
        for (auto* c : p.getChildren())
            if (c->isVisible() && std::find (std::begin (under), std::end (under), c) == std::end (under))
                shown.push_back (c);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            EXPECT_TRUE (p.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getName() << " at " << w << " x " << h;
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_TRUE (mayShare (shown[i], shown[j]) || ! shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << shown[i]->getName() << " " << shown[i]->getBounds().toString() << " and " << shown[j]->getName() << " "
                    << shown[j]->getBounds().toString() << " at " << w << " x " << h;
        }
    }
}

//==============================================================================
TEST (SpectrobendEditor, SlidersAndKnobsSetTheirParameterInsideGesturesWithUndo)
{
    struct Case
    {
        const char* name;
        juce::Slider* (*control) (SpectrobendComponent&);
        int index;
        bool undoable; // gestures on the super slider clear the history
    };
    const Case cases[] = {
        { "gain", [] (SpectrobendComponent& p) -> juce::Slider*
          { return p.gainSlider.get(); },
          P::pGain, true },
        { "mix", [] (SpectrobendComponent& p) -> juce::Slider*
          { return p.mixSlider.get(); },
          P::pMix, true },
        { "smooth", [] (SpectrobendComponent& p) -> juce::Slider*
          { return p.smoothSlider.get(); },
          P::pSmooth, true },
        { "interpolation time", [] (SpectrobendComponent& p) -> juce::Slider*
          { return p.interSpeedSlider.get(); },
          P::pInterSpeed, true },
        { "super slider", [] (SpectrobendComponent& p) -> juce::Slider*
          { return p.superSlider.get(); },
          P::pSuperSlider, false },
        { "agitation depth", [] (SpectrobendComponent& p) -> juce::Slider*
          { return p.agitAmplKnob.get(); },
          P::pAgitation1Ampl, true },
        { "agitation speed", [] (SpectrobendComponent& p) -> juce::Slider*
          { return p.agitSpeedKnob.get(); },
          P::pAgitation1Speed, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        HostView host (*e.effect);
        auto& fx = *e.effect;
        auto* s = c.control (e.panel());
        const float before = fx.getIndexedParameter (c.index);

        // Horizontal sliders move right, the vertical ones and the knobs up.
        const auto centre = centreOf (*s);
        const bool horizontal = s->getSliderStyle() == juce::Slider::LinearHorizontal;
        press (*s, centre.x, centre.y);
        drag (*s, horizontal ? centre.x + 20.0f : centre.x, horizontal ? centre.y : centre.y - 30.0f);
        release (*s, horizontal ? centre.x + 20.0f : centre.x, horizontal ? centre.y : centre.y - 30.0f);
        pump();

        const float after = fx.getIndexedParameter (c.index);
        EXPECT_NE (after, before);
        EXPECT_FLOAT_EQ ((float) s->getValue(), after);
        EXPECT_EQ (count (fx.gestures, "begin " + juce::String (c.index)), 1) << fx.gestures.joinIntoString (", ");
        EXPECT_EQ (count (fx.gestures, "end " + juce::String (c.index)), 1);
        EXPECT_EQ (host.begins[c.index], 1);
        EXPECT_EQ (host.ends[c.index], 1);
        EXPECT_FLOAT_EQ (host.last (c.index), after) << "the host's view follows";

        if (! c.undoable)
            continue;
        e.editor->updateParametersFromFilter();
        ASSERT_TRUE (e.panel().undoButton->isEnabled());
        click (*e.panel().undoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), before);
        EXPECT_FLOAT_EQ (host.last (c.index), before);
        e.editor->updateParametersFromFilter();
        EXPECT_FLOAT_EQ ((float) s->getValue(), before) << "the refresh moves the control back";
        ASSERT_TRUE (e.panel().redoButton->isEnabled());
        click (*e.panel().redoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), after);
    }
}

TEST (SpectrobendEditor, ChoicesAndSwitchesSetTheirParameterInsideGesturesWithUndo)
{
    MenuAnswers answers;
    struct Case
    {
        const char* name;
        juce::Component* (*control) (SpectrobendComponent&);
        int index;
        int menuAnswer; // 0: a plain click
        float expected;
    };
    const Case cases[] = {
        { "bands", [] (SpectrobendComponent& p) -> juce::Component*
          { return p.bandsPopup.get(); },
          P::pBands, 6, 1.0f },
        { "scale", [] (SpectrobendComponent& p) -> juce::Component*
          { return p.scalePopup.get(); },
          P::pScale, 3, 1.0f },
        { "interpolation", [] (SpectrobendComponent& p) -> juce::Component*
          { return p.interpolationPopup.get(); },
          P::pInterpolation, 2, 1.0f },
        { "quality", [] (SpectrobendComponent& p) -> juce::Component*
          { return p.qualityPopup.get(); },
          P::pQuality, 1, 0.0f },
        { "recall time memory", [] (SpectrobendComponent& p) -> juce::Component*
          { return p.loadSpeedButton.get(); },
          P::pLoadSpeed, 0, 1.0f },
        { "agitation", [] (SpectrobendComponent& p) -> juce::Component*
          { return p.agitationButton.get(); },
          P::pAgitation, 0, 1.0f },
        { "gain agitation", [] (SpectrobendComponent& p) -> juce::Component*
          { return p.gainAgitButton.get(); },
          P::pGainAgit, 0, 1.0f },
        { "curve agitation", [] (SpectrobendComponent& p) -> juce::Component*
          { return p.curveAgitButton.get(); },
          P::pCurveAgit, 0, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenEditor e;
        HostView host (*e.effect);
        auto& fx = *e.effect;
        auto* control = c.control (e.panel());
        const float before = fx.getIndexedParameter (c.index);
        if (c.menuAnswer != 0)
            answers.results = { c.menuAnswer };
        click (*control, 4, 4);
        pump();

        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), c.expected);
        EXPECT_EQ (count (fx.gestures, "begin " + juce::String (c.index)), 1) << fx.gestures.joinIntoString (", ");
        EXPECT_EQ (count (fx.gestures, "end " + juce::String (c.index)), 1);
        EXPECT_EQ (host.begins[c.index], 1);
        EXPECT_FLOAT_EQ (host.last (c.index), c.expected);

        e.editor->updateParametersFromFilter();
        click (*e.panel().undoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), before);
    }
}

TEST (SpectrobendEditor, TheAgitationMenuOfASwitchSetsItsParameterWithoutAGesture)
{
    MenuAnswers answers;
    OpenEditor e;
    HostView host (*e.effect);
    auto& b = *e.panel().mixAgitButton;
    answers.results = { 3 };
    press (b, 4, 4, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    release (b, 4, 4);
    pump();
    EXPECT_EQ (b.getAgitationNumber(), 3);
    // The message carries the value as text, to six decimals.
    EXPECT_NEAR (e.effect->getIndexedParameter (P::pMixAgit), b.getAgitationID(), 1.0e-6f);
    EXPECT_EQ (AgitationIDFromAgitationIDValue (e.effect->getIndexedParameter (P::pMixAgit)), 2);
    EXPECT_EQ (StateFromAgitationIDValue (e.effect->getIndexedParameter (P::pMixAgit)), b.getToggleState());
    EXPECT_EQ (e.effect->gestures.size(), 0);
    EXPECT_NEAR (host.last (P::pMixAgit), b.getAgitationID(), 1.0e-6f);

    // Messages that are not the agitation's are ignored; a malformed one sets nothing.
    const float now = e.effect->getIndexedParameter (P::pMix);
    e.panel().actionListenerCallback ("Something 5 0.2");
    e.panel().actionListenerCallback ("ChangeAgitation x y");
    EXPECT_EQ (e.effect->getIndexedParameter (P::pMix), now);
}

TEST (SpectrobendEditor, ValueLabelsStepTypeAndSwitchTempoSync)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    HostView host (fx);

    // A drag up by 6 pixels is one step; Command gives the large one.
    ASSERT_EQ (p.gainLabel->getText().trim(), "0 dB");
    dragBy (*p.gainLabel, -6.0f);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.gainLabel->getText().trim(), "1 dB");
    EXPECT_EQ (count (fx.gestures, "begin 6"), 1);
    EXPECT_EQ (count (fx.gestures, "end 6"), 1);
    EXPECT_EQ (host.ends[P::pGain], 1);
    e.editor->updateParametersFromFilter();
    click (*p.undoButton, 5, 5);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.gainLabel->getText().trim(), "0 dB") << "undo restores a step";
    click (*p.redoButton, 5, 5);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.gainLabel->getText().trim(), "1 dB");
    dragBy (*p.gainLabel, -6.0f, juce::ModifierKeys::commandModifier);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.gainLabel->getText().trim(), "7 dB");
    dragBy (*p.mixLabel, 6.0f);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.mixLabel->getText().trim(), "99 %");

    // Typed text, parsed by the processor.
    p.smoothLabel->juce::Label::setText ("40", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pSmooth), 0.4f);
    p.freqOutLabel->juce::Label::setText ("11025", juce::sendNotificationSync);
    EXPECT_NEAR (fx.getIndexedParameter (P::pOutputFrequency), 0.5f, 1.0e-6f);

    // Shift-click switches tempo sync on the time labels; a step then steps the note.
    const auto shift = leftButton (juce::ModifierKeys::shiftModifier);
    click (*p.interSpeedLabel, 5, 5, shift);
    EXPECT_TRUE (fx.GetSyncMode (P::pInterSpeed));
    const int note = fx.GetSyncNote (P::pInterSpeed), count = fx.GetSyncNombre (P::pInterSpeed);
    e.editor->IncrParametre (P::pInterSpeed);
    EXPECT_TRUE (fx.GetSyncNote (P::pInterSpeed) != note || fx.GetSyncNombre (P::pInterSpeed) != count);

    // On a label that cannot sync, Shift-click is an ordinary press and release.
    fx.gestures.clear();
    click (*p.gainLabel, 5, 5, shift);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 6", "end 6" }));
    EXPECT_TRUE (balanced (fx.gestures));
}

TEST (SpectrobendEditor, TheAgitationGroupDecidesWhatTheKnobsAddress)
{
    MenuAnswers answers;
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    fx.setIndexedParameter (P::pAgitation3Ampl, 0.6f);
    fx.setIndexedParameter (P::pAgitation3Speed, 0.3f);

    answers.results = { 3 }; // "Agitation 3"
    click (*p.agitGroupPopup, 5, 5);
    pump();
    EXPECT_EQ (fx.getLastAgitationGroup(), 2);
    EXPECT_EQ (p.getAgitAmplIndex(), P::pAgitation3Ampl);
    EXPECT_EQ (p.getAgitSpeedIndex(), P::pAgitation3Speed);
    ASSERT_TRUE (pumpUntil ([&]
                            { return p.agitAmplKnob->getValue() == (double) fx.getIndexedParameter (P::pAgitation3Ampl); }));
    EXPECT_EQ (p.agitAmplLabel->getText(), fx.getIndexedParameterText (P::pAgitation3Ampl));
    EXPECT_EQ (p.agitSpeedLabel->getText(), fx.getIndexedParameterText (P::pAgitation3Speed));

    fx.gestures.clear();
    dragBy (*p.agitAmplKnob, -20.0f);
    EXPECT_EQ (count (fx.gestures, "begin 22"), 1) << fx.gestures.joinIntoString (", ");
    EXPECT_NE (fx.getIndexedParameter (P::pAgitation3Ampl), 0.6f);

    // A step of the speed label uses the agitation-speed converter on the group's parameter.
    const auto before = fx.getIndexedParameterText (P::pAgitation3Speed);
    e.editor->IncrParametre (p.getAgitSpeedIndex());
    EXPECT_NE (fx.getIndexedParameterText (P::pAgitation3Speed), before);

    EXPECT_EQ (p.getControlParameterIndex (*p.agitAmplKnob), P::pAgitation3Ampl);
    EXPECT_EQ (p.getControlParameterIndex (*p.agitSpeedLabel), P::pAgitation3Speed);
}

TEST (SpectrobendEditor, ThePresetStripRecallsStopsAndTheSelectorSetsTheSlots)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    const auto cell = p.presets->getCellBounds (7).getCentre();
    click (*p.presets, cell.x, cell.y);
    pump();
    EXPECT_NEAR (fx.getIndexedParameter (P::pPreset), 7.0f / 15.0f, 1.0e-6f);
    EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 0", "end 0" }));

    fx.gestures.clear();
    const auto caption = p.presets->getCaptionBounds().getCentre();
    click (*p.presets, caption.x, caption.y);
    pump();
    EXPECT_EQ (fx.gestures.size(), 0) << "a caption click only stops the recall";
    EXPECT_EQ (fx.getAlfa(), 1.0f);

    // Command-click stores into a cell: the strip shows the stored cell at the next refresh, though
    // no parameter changed.
    int states[16] {};
    fx.getPresetStates (states);
    const int stateBefore = states[4];
    const auto cell4 = p.presets->getCellBounds (4).getCentre();
    click (*p.presets, cell4.x, cell4.y, leftButton (juce::ModifierKeys::commandModifier));
    pump();
    fx.getPresetStates (states);
    EXPECT_NE (states[4], stateBefore);
    fx.isParameterChanged (P::pPreset);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.presets->getState (4), states[4]);

    // Dragging a super-preset box steps the slot's preset.
    const auto slot = p.superPreset->getSlotBounds (3).getCentre();
    press (*p.superPreset, slot.x, slot.y);
    drag (*p.superPreset, slot.x, slot.y - 12.0f);
    release (*p.superPreset, slot.x, slot.y - 12.0f);
    pump();
    EXPECT_EQ (fx.getSuperState (3), p.superPreset->GetState (3));
    EXPECT_NE (fx.getSuperState (3), 3);
}

TEST (SpectrobendEditor, SaveAndLoadGoThroughAPresetFile)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    const auto file = juce::File::createTempFile (".qor");
    p.chooseFile = [&file] (bool, std::function<void (const juce::File&)> done)
    { juce::MessageManager::callAsync ([done, file]
                                       { done (file); }); };

    fx.setParameterNotifyingHost (P::pMix, 0.25f);
    click (*p.saveButton, 5, 5);
    pump();
    EXPECT_GT (file.getSize(), 8);

    fx.setParameterNotifyingHost (P::pMix, 0.75f);
    click (*p.loadButton, 5, 5);
    pump();
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pMix), 0.25f);

    // A cancelled choice does nothing.
    p.chooseFile = [] (bool, std::function<void (const juce::File&)> done)
    { done ({}); };
    click (*p.loadButton, 5, 5);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (P::pMix), 0.25f);
    file.deleteFile();
}

TEST (SpectrobendEditor, TheManualIsFrenchForFrenchUsersWhenItExists)
{
    const juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    folder.createDirectory();
    const auto english = folder.getChildFile ("Qor Tools Zt_Eng.pdf");
    const auto french = folder.getChildFile ("Qor Tools Zt_Fr.pdf");

    EXPECT_EQ (qor::ui::documentationFile (folder, "fr"), juce::File()) << "no manual: nothing";
    english.create();
    for (auto* language : { "FRA", "fr", "de", "en" })
        EXPECT_EQ (qor::ui::documentationFile (folder, language), english) << language;
    french.create();
    for (auto* language : { "FRA", "fre", "fr" })
        EXPECT_EQ (qor::ui::documentationFile (folder, language), french) << language;
    EXPECT_EQ (qor::ui::documentationFile (folder, "en"), english);
    folder.deleteRecursively();

    // The invisible area over the family's logo opens it.
    OpenEditor e;
    juce::File opened;
    e.panel().openFile = [&opened] (const juce::File& f)
    { opened = f; };
    click (*e.panel().docButton, 5, 5);
    EXPECT_EQ (opened, qor::ui::documentationFile (qor::ui::documentationFolder(), juce::SystemStats::getUserLanguage()));
}

TEST (SpectrobendEditor, TheMidiAndOscButtonsOpenTheirPanels)
{
    OpenEditor e;
    auto& p = e.panel();
    EXPECT_FALSE (p.midiPanel->isVisible());
    EXPECT_FALSE (p.oscPanel->isVisible());
    EXPECT_TRUE (p.oscButton->isVisible());
    click (*p.midiButton, 5, 5);
    EXPECT_TRUE (p.midiPanel->isVisible());
    EXPECT_TRUE (e.effect->isMidiBind());
    click (*p.oscButton, 5, 5);
    EXPECT_TRUE (p.oscPanel->isVisible());
    EXPECT_FALSE (p.midiPanel->isVisible()) << "one panel at a time in their shared place";
    EXPECT_FALSE (p.newVersionLink->isVisible());
}

//==============================================================================
TEST (SpectrobendEditor, HostAutomationMovesTheControlsAtTheNextRefresh)
{
    struct Case
    {
        int index;
        float value;
        std::function<bool (SpectrobendComponent&, Spectrobend&)> shows;
    };
    const Case cases[] = {
        { P::pMix, 0.3f, [] (SpectrobendComponent& p, Spectrobend&)
          { return std::abs (p.mixSlider->getValue() - 0.3) < 1e-6 && p.mixLabel->getText().trim() == "30 %"; } },
        { P::pBands, 1.0f, [] (SpectrobendComponent& p, Spectrobend&)
          { return p.bandsPopup->getText() == "4096"; } },
        { P::pAgitation, 1.0f, [] (SpectrobendComponent& p, Spectrobend&)
          { return p.agitationButton->getToggleState(); } },
        { P::pGainAgit, 1.0f, [] (SpectrobendComponent& p, Spectrobend& fx)
          { return p.gainAgitButton->getAgitationID() == fx.getIndexedParameter (P::pGainAgit) && p.gainAgitButton->getToggleState(); } },
        { P::pInterSpeed, 0.5f, [] (SpectrobendComponent& p, Spectrobend& fx)
          { return p.interSpeedLabel->getText() == fx.getIndexedParameterText (P::pInterSpeed) && p.interSpeedSlider->getValue() > 0.4; } },
        { P::pAgitation1Ampl, 0.8f, [] (SpectrobendComponent& p, Spectrobend&)
          { return std::abs (p.agitAmplKnob->getValue() - 0.8) < 1e-6; } },
        { P::pOutputFrequency, 0.25f, [] (SpectrobendComponent& p, Spectrobend&)
          { return p.curveControl->getPoints()[0].y == 0.25f; } },
        { P::pScale, 1.0f, [] (SpectrobendComponent& p, Spectrobend&)
          { return p.scalePopup->getText() == "log B"; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        OpenEditor e;
        pump();
        // As a host's automation does it, from its own thread.
        std::thread automation ([&]
                                { e.effect->getParameters()[c.index]->setValue (c.value); });
        automation.join();
        EXPECT_TRUE (pumpUntil ([&]
                                { return c.shows (e.panel(), *e.effect); }));
        EXPECT_EQ (e.effect->gestures.size(), 0) << "a refresh never loops back";
    }
}

TEST (SpectrobendEditor, ARefreshNeverLosesAValueTheHousekeepingAppliesMeanwhile)
{
    // A value applied on another thread flags its parameter and then stores it: a refresh
    // reading between the two would take the flag with the old value, and the new value would
    // never reach the control. The host side applies values one by one while the editor keeps
    // refreshing; after each, two more refreshes must show it.
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    constexpr int rounds = 4000;
    std::atomic<int> applied { 0 }, checked { 0 };
    std::thread host ([&]
                      {
                          for (int i = 1; i <= rounds; ++i)
                          {
                              fx.getParameters()[P::pScale]->setValue ((i % 2) == 0 ? 0.0f : 1.0f);
                              {
                                  const MyEffect::ScopedControl apply (fx);
                              }
                              applied = i;
                              while (checked.load() < i)
                                  std::this_thread::yield();
                          } });
    int lost = 0;
    while (checked.load() < rounds)
    {
        e.editor->updateParametersFromFilter();
        const int a = applied.load();
        if (a > checked.load())
        {
            e.editor->updateParametersFromFilter();
            e.editor->updateParametersFromFilter();
            lost += p.scalePopup->getCurrentIndex() != ((a % 2) == 0 ? 0 : 2) ? 1 : 0;
            checked = a;
        }
    }
    host.join();
    EXPECT_EQ (lost, 0);
}

TEST (SpectrobendEditor, ARefreshWithNoFlagStillReloadsTheCurvePresetsSlotsAndUndo)
{
    OpenEditor e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    for (int i = 0; i < Spectrobend::numParameters; ++i)
        fx.isParameterChanged (i);

    const PointF three[] = { { 0.0f, 0.0f, 0, {} }, { 0.8f, 0.5f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
    fx.SetPointsGraph (three, 3, 1);
    fx.setSuperState (2, 9);
    fx.setIndexedParameter (P::pScale, 1.0f);
    for (int i = 0; i < Spectrobend::numParameters; ++i)
        fx.isParameterChanged (i);

    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.curveControl->getPointCount(), 3);
    EXPECT_FLOAT_EQ (p.curveControl->getPoints()[1].y, 0.8f);
    EXPECT_EQ (p.superPreset->GetState (2), 9);
    EXPECT_FLOAT_EQ (p.curveControl->getGridPositions()[1], fx.getGrid (2));
    EXPECT_FALSE (p.undoButton->isEnabled());
    EXPECT_EQ (p.scalePopup->getCurrentIndex(), 0) << "flagged values only";
}

TEST (SpectrobendEditor, HighlightsMarkTheControlsOfAParameter)
{
    OpenEditor e;
    auto& p = e.panel();
    const auto red = juce::Colour (0xffff0000), off = juce::Colours::transparentBlack;

    e.editor->SetControlHighliteInfo (P::pSmoothAgit, 1, 0);
    EXPECT_EQ (p.smoothAgitButton->getHighlightColour(), red);
    EXPECT_EQ (p.mixAgitButton->getHighlightColour(), off);
    e.editor->SetControlHighliteInfo (P::pAgitation2Ampl, 1, 0);
    EXPECT_EQ (p.agitAmplLabel->getHighlightColour(), red);
    e.editor->SetControlHighliteInfo (P::pGain, 1, 2);
    EXPECT_EQ (p.gainSlider->getHighlightColour(), juce::Colour (0xff90ee90));
    EXPECT_EQ (p.gainLabel->getHighlightColour(), juce::Colour (0xff90ee90));
    e.editor->SetControlHighliteInfo (P::pGain, 0, 2);
    EXPECT_EQ (p.gainSlider->getHighlightColour(), off);
    e.editor->setControlHighlight ({ P::pBands, true, juce::Colours::yellow });
    EXPECT_EQ (p.bandsPopup->getHighlightColour(), juce::Colour (0xffffff00));
    e.editor->SetControlHighliteInfo (P::pNotUsed, 1, 0);

    const std::pair<juce::Component*, int> indices[] = {
        { p.superSlider.get(), 1 },
        { p.interSpeedSlider.get(), 2 },
        { p.interSpeedLabel.get(), -1 },
        { p.gainLabel.get(), 6 },
        { p.freqInLabel.get(), 11 },
        { p.loadSpeedButton.get(), 3 },
        { p.qualityPopup.get(), 9 },
        { p.curveAgitButton.get(), 20 },
        { p.presets.get(), 0 },
        { p.superPreset.get(), -1 },
        { p.curveControl.get(), -1 },
        { p.agitAmplKnob.get(), 14 },
    };
    for (const auto& [c, index] : indices)
        EXPECT_EQ (e.editor->getControlParameterIndex (*c), index) << c->getName();
}

TEST (SpectrobendEditor, AnOscIdentifyRequestLightsTheOscButtonForAWhile)
{
    OpenEditor e;
    auto& p = e.panel();
    e.effect->setHighlightOSC (true);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.oscButton->getHighlightColour(), juce::Colour (0xffff0000));
    EXPECT_FALSE (e.effect->getHighlightOSC());
    EXPECT_TRUE (pumpUntil ([&]
                            { return p.oscButton->getHighlightColour() == juce::Colours::transparentBlack; },
                            5000));

    // The delayed call reaches nothing once the editor is gone.
    e.effect->setHighlightOSC (true);
    e.editor->updateParametersFromFilter();
    e.closeEditor();
    pumpUntil ([]
               { return false; },
               2200);
    SUCCEED();
}

//==============================================================================
TEST (SpectrobendEditor, CurveEditsReachTheProcessorAndTheSound)
{
    OpenEditor e;
    auto& fx = *e.effect;
    prepare (fx);
    HostView host (fx);
    // A curve of even height, so that its middle is a whole pixel.
    e.editor->setSize (540, 381);
    auto& curve = e.curve();
    ASSERT_EQ (curve.getHeight() % 2, 0);
    const float W = (float) curve.getWidth(), H = (float) curve.getHeight();

    // The upper end of the identity dragged down to half: 3000 Hz goes to 1500 Hz.
    curve.mouseMove (mouseEvent (curve, W - 1.0f, 1.0f, {}));
    press (curve, W - 1.0f, 1.0f);
    drag (curve, W, H * 0.5f);
    release (curve, W, H * 0.5f);
    pump();
    auto points = e.processorPoints();
    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[1].x, 1.0f);
    EXPECT_FLOAT_EQ (points[1].y, 0.5f);
    EXPECT_EQ (fx.getSelectedPoint(), 1);
    EXPECT_FLOAT_EQ (host.last (P::pOutputFrequency), 0.5f) << "the host hears of the selected point";
    EXPECT_FLOAT_EQ (host.last (P::pInputFrequency), 1.0f);

    const auto in = sbtest::sine (65536, 3000.0);
    const auto out = sbtest::process (fx, in, 1, 512).out[0];
    const double at1500 = level (out, 32768, 16384, 1500.0), at3000 = level (out, 32768, 16384, 3000.0);
    EXPECT_GT (at1500, 0.01 * level (in, 32768, 16384, 3000.0));
    EXPECT_LT (20.0 * std::log10 (at3000 / at1500), -50.0);

    // Adding and removing points, and the wheel.
    curve.mouseMove (mouseEvent (curve, W * 0.5f, H * 0.5f, {}));
    click (curve, W * 0.5f, H * 0.6f);
    EXPECT_EQ (e.processorPoints().size(), 3u);
    EXPECT_EQ (fx.getSelectedPoint(), 1);
    wheel (curve, 0.1f);
    EXPECT_FLOAT_EQ (e.processorPoints()[1].y, curve.getPoints()[1].y);
    EXPECT_TRUE (curve.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (e.processorPoints().size(), 2u);

    // A refresh queued before an edit cannot undo it: the edit reached the processor first.
    fx.updateEditor();
    e.effect->timerCallback(); // posts the refresh
    curve.mouseMove (mouseEvent (curve, W * 0.25f, H * 0.2f, {}));
    click (curve, W * 0.25f, H * 0.2f);
    pump();
    EXPECT_EQ (curve.getPointCount(), 3);
    EXPECT_EQ (e.processorPoints().size(), 3u);
}

TEST (SpectrobendEditor, TheCurveFollowsTheProcessorsPointAtTheNextRefresh)
{
    OpenEditor e;
    auto& fx = *e.effect;
    const PointF three[] = { { 0.0f, 0.0f, 0, {} }, { 0.5f, 0.5f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
    fx.SetPointsGraph (three, 3, 1);
    fx.setParameterNotifyingHost (P::pOutputFrequency, 0.9f);
    fx.setParameterNotifyingHost (P::pInputFrequency, 0.3f);
    e.editor->updateParametersFromFilter();
    auto& curve = e.curve();
    EXPECT_EQ (curve.getCurrentPoint(), 1);
    EXPECT_FLOAT_EQ (curve.getPoints()[1].y, 0.9f);
    EXPECT_FLOAT_EQ (curve.getPoints()[1].x, 0.3f);
    EXPECT_EQ (e.panel().freqOutLabel->getText(), fx.getIndexedParameterText (P::pOutputFrequency));

    fx.setParameterNotifyingHost (P::pInterpolation, 1.0f);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (curve.getInterMode(), 1.0f);
    EXPECT_NE (curve.getDisplayCurve()[50].y, -1.0f);
}

//==============================================================================
TEST (SpectrobendEditor, TheStripsFollowTheSpectraAndFadeWhenTheAudioStops)
{
    OpenEditor e;
    auto& fx = *e.effect;
    prepare (fx);
    auto& strip = *e.panel().inputView;
    auto& outStrip = *e.panel().outputView;
    const int L = strip.getStripLength();

    e.editor->timerCallback();
    for (float l : strip.getLevels())
        ASSERT_EQ (l, 0.0f) << "nothing before any audio";

    // A 5 kHz tone on the linear scale: the peak sits at 5000 / 22050 of the strip.
    sbtest::process (fx, sbtest::sine (16384, 5000.0), 1, 512);
    e.editor->timerCallback();
    const auto& levels = strip.getLevels();
    const int peak = (int) (std::max_element (levels.begin(), levels.end()) - levels.begin());
    EXPECT_NEAR (peak, 5000.0 / 22050.0 * L, 2.0);
    EXPECT_GT (levels[(size_t) peak], 150.0f);
    const auto& outLevels = outStrip.getLevels();
    const int outPeak = (int) (std::max_element (outLevels.begin(), outLevels.end()) - outLevels.begin());
    EXPECT_NEAR (outPeak, 5000.0 / 22050.0 * outStrip.getStripLength(), 3.0) << "the identity curve: out where it came in";

    const auto image = sbeditortest::snapshot (*e.editor, "editor-tone-5000Hz");
    const int y = strip.getY() + strip.getHeight() / 2;
    const auto lit = image.getPixelAt (strip.getX() + peak, y);
    const auto dark = image.getPixelAt (strip.getX() + peak + L / 4, y);
    EXPECT_GT (lit.getBrightness(), 0.6f);
    EXPECT_LT (dark.getBrightness(), 0.2f);

    // The audio stops: within a second of ticks the strips show nothing.
    for (int tick = 0; tick < 20; ++tick)
        e.editor->timerCallback();
    for (float l : strip.getLevels())
        ASSERT_EQ (l, 0.0f);
    for (float l : outStrip.getLevels())
        ASSERT_EQ (l, 0.0f);
    const auto after = sbeditortest::snapshot (*e.editor, "editor-after-audio-stopped");
    EXPECT_LT (after.getPixelAt (strip.getX() + peak, y).getBrightness(), 0.05f);
}

//==============================================================================

TEST (SpectrobendEditor, OpeningAndClosingWhileAudioRunsLeavesNothingBehind)
{
    RecordingSpectrobend fx;
    fx.setPlayConfigDetails (2, 2, sbtest::sampleRate, 256);
    fx.prepareToPlay (sbtest::sampleRate, 256);
    fx.setParameterNotifyingHost (P::pMix, 1.0f);

    uitest::AudioRunning audio (fx, 2);

    const int usersBefore = MyArialFont::sShared.getUserCount();
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto& e = static_cast<SpectrobendEditor&> (*editor);
        e.timerCallback();
        if (cycle % 10 == 0)
        {
            e.juce::Component::setSize (540 + cycle, 380 + cycle / 2);
            dragBy (*e.getPanel().mixSlider, 0.0f);
            e.getPanel().curveControl->mouseWheelMove (mouseEvent (*e.getPanel().curveControl, 10, 10, {}), {});
        }
        if (cycle % 10 == 5)
        {
            // Closed in the middle of a drag of the mix: its gesture is still open.
            const auto c = centreOf (*e.getPanel().mixSlider);
            press (*e.getPanel().mixSlider, c.x, c.y);
            drag (*e.getPanel().mixSlider, c.x, c.y - 10.0f);
            ASSERT_FALSE (balanced (fx.gestures));
        }
        pump();
        editor.reset();
        pump();
        ASSERT_EQ (fx.getActiveEditor(), nullptr);
        // Nothing of the closed editor is left: not its share of the font, not a gesture the
        // host still waits to see end.
        ASSERT_EQ (MyArialFont::sShared.getUserCount(), usersBefore);
        ASSERT_TRUE (balanced (fx.gestures)) << fx.gestures.joinIntoString (", ");
        // The processor's next tick and change message find no editor, and the audio goes on.
        const int blocksAtClose = audio.blocks();
        fx.updateEditor();
        fx.timerCallback();
        pump();
        for (int waited = 0; waited < 5000 && audio.blocks() == blocksAtClose; ++waited)
            juce::Thread::sleep (1);
        ASSERT_GT (audio.blocks(), blocksAtClose) << "the audio stopped when the editor closed";
    }
    audio.stop();
    EXPECT_GT (audio.blocks(), 0);
    EXPECT_EQ (MyArialFont::sShared.getUserCount(), usersBefore);
    EXPECT_TRUE (balanced (fx.gestures));
}
