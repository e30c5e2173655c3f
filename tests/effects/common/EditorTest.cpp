// What the effects' editors share, as a table over the effects, driven headless: the window and
// its size, the files and panels the buttons open, and an editor opened and closed while the
// audio runs; and over the spectral effects, the controls setting their parameters inside host
// gestures with undo, the refresh that follows the processor and the preset strip.
#include "EditorTraits.h"

#include "core/Utilities.h"
#include "ui/UiServices.h"

#include <atomic>
#include <cmath>
#include <thread>

using namespace effecttest;
using namespace uitest;
using paneltest::centreOf;
using paneltest::dragBy;

/** One empty fixture under two tables: the spectral effects' editors (Editor), and every
    effect's editor (EditorWindow). */
template <typename T>
class EditorTable : public ::testing::Test
{
};
// The alias gives the shared fixture template a second name. GoogleTest forms a typed suite's name
// and type list from the name given to TYPED_TEST_SUITE, so one class can serve two suites over
// different lists of effects.
template <typename T>
using Editor = EditorTable<T>;
template <typename T>
using EditorWindow = EditorTable<T>;
// Each TYPED_TEST body is compiled for every type in its suite's list. A test under Editor may
// therefore use panel members that only the spectral panels have, while one under EditorWindow
// must compile for all the effects, with differences moved into the traits.
TYPED_TEST_SUITE (Editor, SpectralEditors, EffectName);
TYPED_TEST_SUITE (EditorWindow, AllEditors, EffectName);

TYPED_TEST (EditorWindow, AudioSuiteHasNoCorner)
{
    using T = TypeParam;
    typename T::Recording fx;
    // Set before the editor is created, since the test looks at what creation alone made of it.
    // Without this call an editor of the spectral effects is expected to have a corner.
    fx.setAs (true);
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    // Guards the static_cast below: a null editor or one of another class ends the test here.
    ASSERT_NE (dynamic_cast<typename T::Editor*> (editor.get()), nullptr);
    EXPECT_EQ (static_cast<typename T::Editor&> (*editor).getCorner(), nullptr);
}

TYPED_TEST (EditorWindow, ASizeFromAStateIsBoundedAndAppliedOnTheMessageThread)
{
    using T = TypeParam;
    typename T::Open e;
    auto& fx = *e.effect;
    // The state taken next carries this size, which makes 700 x 500 the answer to look for after
    // the window has been moved to 900 x 600.
    e.editor->setSize (700, 500);
    juce::MemoryBlock state;
    fx.getStateInformation (state);

    e.editor->setSize (900, 600);
    // Called on the message thread, the restore has resized the window by the time it returns, so
    // no messages are pumped before the checks.
    fx.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (e.editor->getWidth(), 700);
    EXPECT_EQ (e.editor->getHeight(), 500);

    // From the host's state thread: the window changes later, on this thread.
    e.editor->setSize (900, 600);
    std::thread restore ([&]
                         { fx.setStateInformation (state.getData(), (int) state.getSize()); });
    // Joining first means the state is fully handed over before the width is read. It must still
    // be 900, because the resize has to run on this thread and this thread has not pumped any
    // messages yet.
    restore.join();
    EXPECT_EQ (e.editor->getWidth(), 900);
    EXPECT_TRUE (pumpUntil ([&]
                            {
                                // Some effects need the editor's tick as well as the message loop
                                // before the new size arrives, and their traits ask for it here.
                                if (T::ticksWhileTheSizeComes)
                                    e.tick();
                                return e.editor->getWidth() == 700; }));
    EXPECT_EQ (e.editor->getHeight(), 500);

    // Stored sizes beyond what a window may open at give the design size, not a window wider
    // than any screen.
    for (auto [w, h] : T::oversizedStoredSizes())
    {
        SCOPED_TRACE (juce::String (w) + " x " + juce::String (h));
        // Starting from a size that is neither the stored one nor the design one shows that the
        // restore did the resizing.
        e.editor->setSize (900, 600);
        // Written after the window's own resize, which records its size in the processor and would
        // replace the oversized one. The state is then taken and restored to carry these numbers
        // through the normal path.
        fx.setEditorSize (w, h);
        fx.getStateInformation (state);
        fx.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (e.editor->getWidth(), T::designWidth);
        EXPECT_EQ (e.editor->getHeight(), T::designHeight);
    }
}

TYPED_TEST (EditorWindow, ClosingTheEditorEndsAWheelGestureStillOpen)
{
    // A wheel's gesture ends half a second after its last step: a window closed meanwhile must
    // not leave the host waiting for that end.
    using T = TypeParam;
    for (const auto& [index, control] : T::wheeledControls())
    {
        SCOPED_TRACE (index);
        // A fresh editor and effect for each control, with the host's counters attached once it is
        // open, so the counts hold this wheel step alone.
        typename T::Open e;
        HostView host (*e.effect);
        wheel (control (e), 0.1f, T::wheelDeltaX);
        ASSERT_EQ (host.begins[index], 1);
        // The gesture must still be open here. Had it already ended, the count after closing would
        // say nothing about what closing does.
        ASSERT_EQ (host.ends[index], 0);
        e.closeEditor();
        // Exactly one end: closing has to finish the gesture, and whatever would have ended it
        // later must not end it a second time.
        EXPECT_EQ (host.ends[index], 1);
        EXPECT_TRUE (balanced (e.effect->gestures)) << e.effect->gestures.joinIntoString (", ");
    }
}

TYPED_TEST (EditorWindow, ClosingTheEditorMidDragEndsItsGestures)
{
    using T = TypeParam;
    for (const auto& row : T::midDrags())
    {
        typename T::Open e;
        HostView host (*e.effect);
        auto& c = row.control (e);
        // The start point comes from the control's own geometry, while the end point is a fixed
        // position in the row. No release follows, so the drag is still in progress when the
        // editor closes.
        const auto from = row.from (c);
        press (c, from.x, from.y);
        drag (c, row.to.x, row.to.y);
        // For rows marked as posted, the control's gesture reaches the host through a message, so
        // the begin is counted after the queue has run.
        if (row.posted)
            pump();
        ASSERT_EQ (host.begins[row.begun], 1);
        EXPECT_EQ (host.ends[row.begun], 0);
        e.closeEditor();
        // The press marked a mouse button as held in JUCE's process-wide modifier state, and no
        // release came to clear it. Left there, the held button would carry over into the next
        // row.
        juce::ModifierKeys::currentModifiers = {};
        if (row.posted)
            pump(); // a release's message posted meanwhile finds no panel
        // The list may name more parameters than the one whose begin was checked, for a control
        // whose drag opens several gestures. Each of them must end exactly once.
        for (int i : row.ended)
            EXPECT_EQ (host.ends[i], 1) << i;
        EXPECT_TRUE (balanced (e.effect->gestures)) << e.effect->gestures.joinIntoString (", ");
    }
}

//==============================================================================
TYPED_TEST (Editor, OpensAtTheStoredSizeBoundedAndRecordsItsSize)
{
    using T = TypeParam;
    // Each row pairs a stored size with the size the editor should open at, so a row in range has
    // the two equal and one out of range shows the correction.
    for (const auto& c : T::storedSizes())
    {
        SCOPED_TRACE (juce::String (c.storedWidth) + " x " + juce::String (c.storedHeight));
        typename T::Recording fx;
        // Stored before the editor exists, because the editor reads it while it is being created.
        fx.setEditorSize (c.storedWidth, c.storedHeight);
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<typename T::Editor*> (editor.get()), nullptr);
        EXPECT_EQ (editor->getWidth(), c.width);
        EXPECT_EQ (editor->getHeight(), c.height);
        EXPECT_EQ (fx.getEditorWidth(), c.width) << "the corrected size goes back to the processor";
        EXPECT_EQ (fx.getEditorHeight(), c.height);
        auto& panel = static_cast<typename T::Editor&> (*editor).getPanel();
        EXPECT_EQ (panel.getBounds(), editor->getLocalBounds());
        EXPECT_EQ (T::display (panel).getBounds(), T::displayBounds (c.width, c.height));
        // A negative displayColumnsLess drops the branch at compile time, so such an effect's
        // panel needs no view with getColumnCount. Otherwise the display has one column per pixel
        // of width, less that fixed number.
        if constexpr (T::displayColumnsLess >= 0)
        {
            EXPECT_EQ (panel.view->getColumnCount(), c.width - T::displayColumnsLess);
        }
    }

    // A new effect with nothing stored, for what does not depend on the table: the corner, the
    // size limits, the keys and the names.
    typename T::Recording fx;
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    auto& e = static_cast<typename T::Editor&> (*editor);
    ASSERT_NE (e.getCorner(), nullptr);
    EXPECT_EQ (e.getBoundsConstrainer().getMinimumWidth(), T::designWidth);
    EXPECT_EQ (e.getBoundsConstrainer().getMinimumHeight(), T::designHeight);
    // Naming the base class calls juce::Component's own setSize, whatever an editor class may
    // declare under that name. The size is therefore in window pixels, with the editor's scale
    // included.
    editor->juce::Component::setSize (T::cornerTestWidth, 761);
    // The corner is a 12-pixel square held against the bottom right: with a height of 761 it runs
    // from y = 749 to 761.
    EXPECT_EQ (e.getCorner()->getBounds(), juce::Rectangle<int> (T::cornerTestWidth - 12, 761 - 12, 12, 12));
    // The processor keeps the size with the scale divided out and the fraction dropped: at a scale
    // of 2, a height of 761 is recorded as 380.
    EXPECT_EQ (fx.getEditorWidth(), (int) ((float) T::cornerTestWidth / e.getScale()));
    EXPECT_EQ (fx.getEditorHeight(), (int) (761.0f / e.getScale()));
    // False tells JUCE that the key was not used, so it can travel on to the parents and the host.
    // An editor that swallowed keys would take the host's shortcuts.
    EXPECT_FALSE (e.getPanel().keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (e.getPanel().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    // A null name in the traits means that the effect sets no expectation, and the check is left
    // out.
    if (T::panelName != nullptr)
    {
        EXPECT_EQ (e.getPanel().getName(), T::panelName);
    }
    if (T::displayName != nullptr)
    {
        EXPECT_EQ (T::display (e.getPanel()).getName(), T::displayName);
    }
}

TYPED_TEST (EditorWindow, NoTwoVisibleControlsOverlapAtAnySize)
{
    using T = TypeParam;
    typename T::Open e;
    auto& p = e.panel();
    // These components lie beneath others by design, so they are left out of both the overlap
    // check and the check that a control stays inside the panel.
    const auto under = T::lyingUnder (p);
    const auto sharing = T::sharingTheirBox (p);
    // The pairs are listed in one order but met in either, hence the test both ways round. Sharing
    // is granted to the pair, so each of the two must still keep clear of the other controls.
    const auto mayShare = [&sharing] (const juce::Component* a, const juce::Component* b)
    {
        for (const auto& [x, y] : sharing)
            if ((a == x && b == y) || (a == y && b == x))
                return true;
        return false;
    };
    for (auto [w, h] : T::overlapSizes())
    {
        e.editor->setSize (w, h);
        // Collected again at each size, so that a control the resize has shown or hidden counts as
        // it now stands.
        std::vector<juce::Component*> shown;
        for (auto* c : p.getChildren())
            if (c->isVisible() && std::find (under.begin(), under.end(), c) == under.end())
                shown.push_back (c);
        for (size_t i = 0; i < shown.size(); ++i)
        {
            // Containment is checked as well, since a control pushed outside the panel would
            // overlap nothing and still be out of reach.
            EXPECT_TRUE (p.getLocalBounds().contains (shown[i]->getBounds())) << shown[i]->getName() << " at " << w << " x " << h;
            // Starting at i + 1 compares each pair once and no control with itself. Boxes that
            // touch are allowed: one covering x from 0 to 50 does not intersect one that begins at
            // x = 50.
            for (size_t j = i + 1; j < shown.size(); ++j)
                EXPECT_TRUE (mayShare (shown[i], shown[j]) || ! shown[i]->getBounds().intersects (shown[j]->getBounds()))
                    << shown[i]->getName() << " " << shown[i]->getBounds().toString() << " and " << shown[j]->getName() << " "
                    << shown[j]->getBounds().toString() << " at " << w << " x " << h;
        }
    }
}

TYPED_TEST (Editor, TheLayoutFollowsTheWindow)
{
    using T = TypeParam;
    typename T::Open e;
    auto& p = e.panel();
    // Each row of the layout table holds one rectangle per size, in the order of this list,
    // because the index i reads both. A size added here needs a rectangle at the same place in
    // every row.
    const auto sizes = T::layoutSizes();
    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const auto [w, h] = sizes[i];
        // One editor goes through the sizes in turn, so a position left over from the previous
        // size shows up as a mismatch.
        e.editor->setSize (w, h);
        for (const auto& [control, bounds] : T::layout())
            EXPECT_EQ (control (p)->getBounds(), bounds[i]) << control (p)->getName() << " " << control (p)->getBounds().toString() << " at " << w << " x " << h;
        if constexpr (T::displayColumnsLess >= 0)
        {
            EXPECT_EQ (p.view->getColumnCount(), w - T::displayColumnsLess);
        }
    }
}

//==============================================================================
TYPED_TEST (Editor, SlidersAndKnobsSetTheirParameterInsideGesturesWithUndo)
{
    using T = TypeParam;
    // The effect's own rows come first, then those the spectral effects share, built from the
    // start value that the traits give.
    auto rows = T::sliders();
    for (const auto& row : T::commonSliders (T::commonSliderStart))
        rows.push_back (row);
    for (const auto& c : rows)
    {
        SCOPED_TRACE (c.name);
        typename T::Open e;
        auto& fx = *e.effect;
        auto* s = c.control (e.panel());
        // NaN stands for no start value, and the effect's default is then left as it is. It has to
        // be tested with isnan because NaN compares unequal even to itself.
        if (! std::isnan (c.start))
        {
            if (T::sliderStart == StartValue::notifyingTheHost)
                fx.setParameterNotifyingHost (c.index, c.start);
            else
                fx.setIndexedParameter (c.index, c.start);
        }
        // What the host hears from here on: the drag alone.
        HostView host (fx);
        // A value set quietly is not on the control yet. Without this refresh the drag would begin
        // from the old position, not from the start value.
        if (T::sliderStart == StartValue::quietly)
            e.editor->updateParametersFromFilter();
        const float before = fx.getIndexedParameter (c.index);
        // Painted once, as on screen: some sliders take their track's geometry from painting.
        if (T::sliderStart == StartValue::quietly)
            e.editor->createComponentSnapshot (e.editor->getLocalBounds());

        paneltest::dragForward (*s);

        const float after = fx.getIndexedParameter (c.index);
        EXPECT_NE (after, before);
        if (T::dragsRaiseTheValue)
        {
            EXPECT_GT (after, before);
        }
        // The helper compares the recorded gestures, the host's view and the control with the
        // value reached. The lines after it add the end count and the index the editor reports for
        // the control.
        paneltest::expectOneGestureTo (fx, host, *s, c.index, after);
        EXPECT_EQ (host.ends[c.index], 1);
        EXPECT_EQ (e.editor->getControlParameterIndex (*s), c.index);

        // Rows marked as not undoable stop here, as they have no step back to compare.
        if (! c.undoable)
            continue;
        paneltest::undoBackTo (e, *s, c.index, before);
        // Undo has to tell the host too, or its copy of the parameter would stay at the dragged
        // value.
        EXPECT_FLOAT_EQ (host.last (c.index), before);
        // The assertion comes before the click because a disabled button would ignore it, and the
        // failure would then look like a wrong value.
        ASSERT_TRUE (e.panel().redoButton->isEnabled());
        click (*e.panel().redoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), after);
    }
}

TYPED_TEST (Editor, ChoicesAndSwitchesSetTheirParameterInsideGesturesWithUndo)
{
    using T = TypeParam;
    using Panel = typename T::Panel;
    using Effect = typename T::Effect;
    // Supplies the choices for the menus that the clicks below open, so that the test runs without
    // anyone at the screen.
    MenuAnswers answers;
    // Every spectral panel has these; the rest are the effect's own.
    std::vector<ChoiceRow<Panel>> rows = {
        { "recall time memory", held<juce::Component, &Panel::loadSpeedButton>, Effect::pLoadSpeed, 0, 1.0f },
        { "agitation", held<juce::Component, &Panel::agitationButton>, Effect::pAgitation, 0, 1.0f },
    };
    // In each row the fourth value is the menu item to answer with, where 0 marks a control that
    // opens no menu, and the last is the parameter value expected after the click.
    for (const auto& row : T::choices())
        rows.push_back (row);
    for (const auto& c : rows)
    {
        SCOPED_TRACE (c.name);
        typename T::Open e;
        HostView host (*e.effect);
        auto& fx = *e.effect;
        auto* control = c.control (e.panel());
        const float before = fx.getIndexedParameter (c.index);
        if (c.menuAnswer != 0)
            answers.results = { c.menuAnswer };
        click (*control, (float) T::switchClickX, 4);
        // A control may pass its choice on through a posted message, so the parameter is read
        // after the queue has run.
        pump();

        EXPECT_NEAR (fx.getIndexedParameter (c.index), c.expected, 1.0e-6f);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), c.expected);
        EXPECT_EQ (count (fx.gestures, "begin " + juce::String (c.index)), 1) << fx.gestures.joinIntoString (", ");
        EXPECT_EQ (count (fx.gestures, "end " + juce::String (c.index)), 1);
        EXPECT_EQ (host.begins[c.index], 1);
        EXPECT_NEAR (host.last (c.index), c.expected, 1.0e-6f);
        EXPECT_FLOAT_EQ (host.last (c.index), c.expected);
        EXPECT_EQ (e.editor->getControlParameterIndex (*control), c.index);

        // The undo button follows the history at a refresh, so it is brought up to date before the
        // click that depends on it.
        e.editor->updateParametersFromFilter();
        click (*e.panel().undoButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (c.index), before);
    }

    // The bands menu's items.
    if (T::bandsMenu().isEmpty())
        return;
    typename T::Open e;
    // A JUCE menu gives 0 when it is dismissed without a choice. The items can thus be read while
    // the bands stay as they were.
    answers.results = { 0 };
    click (*e.panel().bandsPopup, 4, 4);
    EXPECT_EQ (answers.lastItems(), T::bandsMenu());
    // Zero in the traits removes the check at compile time, so an effect without getFftSize still
    // builds.
    if constexpr (T::fftSizeAfterTheMenu != 0)
    {
        EXPECT_EQ (e.effect->getFftSize(), T::fftSizeAfterTheMenu);
    }
}

TYPED_TEST (Editor, TheAgitationMenuOfASwitchSetsItsParameterWithoutAGesture)
{
    using T = TypeParam;
    MenuAnswers answers;
    typename T::Open e;
    HostView host (*e.effect);
    auto& b = T::menuSwitch (e.panel());
    const int index = T::menuSwitchParameter;
    answers.results = { 3 };
    // The right button opens the agitation menu where the left one would toggle the switch. The
    // release is sent as well, so the button is not left held.
    press (b, (float) T::switchClickX, 4, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    release (b, (float) T::switchClickX, 4);
    pump();
    EXPECT_EQ (b.getAgitationNumber(), 3);
    // The message carries the value as text, to six decimals.
    EXPECT_NEAR (e.effect->getIndexedParameter (index), b.getAgitationID(), 1.0e-6f);
    // The two numberings differ by one: the menu's third item is number 3 on the button, while the
    // agitation decoded from the parameter counts from zero and gives 2.
    EXPECT_EQ (AgitationIDFromAgitationIDValue (e.effect->getIndexedParameter (index)), 2);
    // One parameter value holds both the agitation and the on/off state, so choosing an agitation
    // must keep the state that the button shows.
    EXPECT_EQ (StateFromAgitationIDValue (e.effect->getIndexedParameter (index)), b.getToggleState());
    // The menu's value reaches the host without a begin or an end around it, unlike a click on the
    // same switch.
    EXPECT_EQ (e.effect->gestures.size(), 0);
    EXPECT_NEAR (host.last (index), b.getAgitationID(), 1.0e-6f);

    // Messages that are not the agitation's, malformed ones and other parameters set nothing.
    const auto values = T::parameterValues (*e.effect);
    for (auto* message : T::ignoredMessages())
        e.panel().actionListenerCallback (message);
    EXPECT_EQ (T::parameterValues (*e.effect), values);
    // This message is well formed, with the name, the parameter's index and the value, but 7.5
    // lies outside a parameter's range. It is therefore accepted and bounded, where the ones above
    // are ignored.
    e.panel().actionListenerCallback ("ChangeAgitation " + juce::String ((int) T::Effect::pMixAgit) + " 7.5");
    EXPECT_LE (e.effect->getIndexedParameter (T::Effect::pMixAgit), 1.0f) << "held to 0..1";
}

TYPED_TEST (Editor, TheAgitationGroupDecidesWhatTheKnobsAddress)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    // Both tables are indexed by the group counted from zero, as getLastAgitationGroup gives it.
    const int amplitude[] = { Effect::pAgitation1Ampl, Effect::pAgitation2Ampl, Effect::pAgitation3Ampl, Effect::pAgitation4Ampl };
    const int speed[] = { Effect::pAgitation1Speed, Effect::pAgitation2Speed, Effect::pAgitation3Speed, Effect::pAgitation4Speed };
    // The traits count groups from one, as the menu does. With firstKnobGroup at 2, g is 1, the
    // menu is answered with 2 and the effect must report group 1.
    constexpr int g = T::firstKnobGroup - 1;
    MenuAnswers answers;
    typename T::Open e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    // Depth and speed get different values, set before the group is chosen, so a knob or label
    // that addressed the wrong one of the two would show it.
    fx.setIndexedParameter (amplitude[g], 0.6f);
    fx.setIndexedParameter (speed[g], 0.3f);

    answers.results = { g + 1 }; // "Agitation <g + 1>"
    click (*p.agitGroupPopup, 5, 5);
    pump();
    EXPECT_EQ (fx.getLastAgitationGroup(), g);
    EXPECT_EQ (p.getAgitAmplIndex(), amplitude[g]);
    EXPECT_EQ (p.getAgitSpeedIndex(), speed[g]);
    // The knob takes the group's value at a later refresh, hence the wait. The comparison can be
    // exact because a float converts to double without loss.
    ASSERT_TRUE (pumpUntil ([&]
                            { return p.agitAmplKnob->getValue() == (double) fx.getIndexedParameter (amplitude[g]); }));
    EXPECT_EQ (p.agitAmplLabel->getText(), fx.getIndexedParameterText (amplitude[g]));
    EXPECT_EQ (p.agitSpeedLabel->getText(), fx.getIndexedParameterText (speed[g]));
    EXPECT_EQ (p.agitAmplLabel->getTooltip(), "agitation depth");
    EXPECT_EQ (p.agitSpeedLabel->getTooltip(), "agitation speed");
    EXPECT_EQ (p.getControlParameterIndex (*p.agitSpeedLabel), speed[g]);
    T::withTheFirstKnobGroup (e);

    // With g at 2 the third group is already selected, and choosing it again would test nothing
    // new.
    if (g != 2)
    {
        answers.results = { 3 }; // "Agitation 3"
        click (*p.agitGroupPopup, 5, 5);
        pump();
    }
    // Discards what the menus and the steps above recorded, so the comparison below sees the drag
    // alone.
    fx.gestures.clear();
    const float depth = fx.getIndexedParameter (amplitude[2]);
    dragBy (*p.agitAmplKnob, -20.0f);
    const juce::String depthIndex (amplitude[2]);
    juce::StringArray depthGesture;
    depthGesture.add ("begin " + depthIndex);
    depthGesture.add ("end " + depthIndex);
    // Comparing the whole list also shows that no other group's parameter was touched, which a
    // count of this one would miss.
    EXPECT_EQ (fx.gestures, depthGesture);
    EXPECT_NE (fx.getIndexedParameter (amplitude[2]), depth);
    // The value must have moved without falling to the bottom of its range, which would also count
    // as a change.
    EXPECT_GT (fx.getIndexedParameter (amplitude[2]), 0.0f);
    EXPECT_EQ (p.getControlParameterIndex (*p.agitAmplKnob), amplitude[2]);

    // A step of the speed label uses the agitation-speed converter on the group's parameter.
    const auto before = fx.getIndexedParameterText (speed[2]);
    e.editor->IncrParametre (p.getAgitSpeedIndex());
    EXPECT_NE (fx.getIndexedParameterText (speed[2]), before);
    // Stepping the speed must not change what the knobs address: both controls still belong to the
    // third group.
    EXPECT_EQ (p.getControlParameterIndex (*p.agitAmplKnob), amplitude[2]);
    EXPECT_EQ (p.getControlParameterIndex (*p.agitSpeedLabel), speed[2]);
    T::withKnobGroupThree (e);
}

TYPED_TEST (Editor, TypedValuesAndTempoSyncOfTheTimeLabels)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    typename T::Open e;
    auto& fx = *e.effect;
    auto& p = e.panel();

    T::typeValues (e);
    // The synchronous notification runs the label's listeners before setText returns, so the
    // parameter can be read on the next line. The text is a percentage: "40" gives 0.4.
    p.mixLabel->juce::Label::setText ("40", juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Effect::pMix), 0.4f);

    // Shift-press toggles tempo sync on the time labels; a step then steps the note.
    const auto shiftKey = leftButton (juce::ModifierKeys::shiftModifier);
    fx.gestures.clear();
    click (*p.interSpeedLabel, 5, 5, shiftKey);
    // The sync mode is not the parameter's value, so turning it on opens no gesture for the host.
    EXPECT_TRUE (fx.GetSyncMode (Effect::pInterSpeed));
    EXPECT_EQ (fx.gestures.size(), 0);
    // Both parts of the synced time are read before the step, since a step may change the note,
    // the number or both, and either change is accepted.
    const int note = fx.GetSyncNote (Effect::pInterSpeed), number = fx.GetSyncNombre (Effect::pInterSpeed);
    e.editor->IncrParametre (Effect::pInterSpeed);
    EXPECT_TRUE (fx.GetSyncNote (Effect::pInterSpeed) != note || fx.GetSyncNombre (Effect::pInterSpeed) != number);

    click (*p.agitSpeedLabel, 5, 5, shiftKey);
    // No group was chosen in this test, so the speed label still addresses the first group.
    EXPECT_TRUE (fx.GetSyncMode (Effect::pAgitation1Speed));

    // On a label that cannot sync, Shift-press is an ordinary press and release.
    fx.gestures.clear();
    click (T::plainLabel (p), 5, 5, shiftKey);
    juce::StringArray pressAndRelease;
    pressAndRelease.add ("begin " + juce::String (T::plainLabelParameter));
    pressAndRelease.add ("end " + juce::String (T::plainLabelParameter));
    EXPECT_EQ (fx.gestures, pressAndRelease);
    EXPECT_TRUE (balanced (fx.gestures));
    EXPECT_FALSE (fx.GetSyncMode (T::plainLabelParameter));
}

/** Sets a parameter before a drag, as the effect's table says the value arrives. */
template <typename Effect>
void startFrom (Effect& fx, int index, float start, StartValue how)
{
    // NaN leaves the effect's own default in place, which is how a row says that it has no start
    // value.
    if (std::isnan (start))
        return;
    if (how == StartValue::notifyingTheHost)
        fx.setParameterNotifyingHost (index, start);
    else
        fx.setIndexedParameter (index, start);
}

/** One step of a parameter by the editor itself, up or down, the large one with Command. */
template <typename Open>
void stepOnce (Open& e, int index, bool up, bool command)
{
    // The step functions take just an index, so the size of the step comes from the modifiers held
    // at the time. The object needs a name: a temporary would let go of Command before the step
    // ran.
    const HeldModifiers held (command ? juce::ModifierKeys (juce::ModifierKeys::commandModifier) : juce::ModifierKeys());
    if (up)
        e.editor->IncrParametre (index);
    else
        e.editor->DecrParametre (index);
}

TYPED_TEST (EditorWindow, ValueLabelsStepWithTheEffectsConverters)
{
    using T = TypeParam;
    for (const auto& c : T::labelSteps())
    {
        SCOPED_TRACE (c.name);
        typename T::Open e;
        auto& fx = *e.effect;
        // The group is chosen and flagged before the refresh, so that the knob labels already
        // address it when the step comes. A negative group means that the row does not depend on
        // one.
        if (c.group >= 0)
        {
            fx.setLastAgitationGroup (c.group);
            fx.setAgitationControlsChanged (true);
        }
        startFrom (fx, c.index, c.start, T::labelStart);
        // What the host hears from here on: the step alone.
        HostView host (fx);
        e.editor->updateParametersFromFilter();
        const float before = fx.getIndexedParameter (c.index);
        // The y axis points down, so a negative dy is an upward drag and raises the value.
        const bool up = c.dy < 0.0f;
        auto* label = c.label != nullptr ? c.label (e.panel()) : nullptr;
        // A row without a label steps the parameter through the editor itself, which reaches the
        // same converter without the mouse.
        if (label != nullptr)
            paneltest::dragValueLabel (e, host, *label, c.index, c.dy, c.command);
        else
            stepOnce (e, c.index, up, c.command);
        // Reads the result where the user would see it when there is a label, and otherwise from
        // the effect's own text for the parameter.
        const auto shown = [&]
        { return label != nullptr ? label->getText() : fx.getIndexedParameterText (c.index); };

        if (c.text != nullptr)
        {
            EXPECT_EQ (shown().trim(), c.text);
        }
        else
        {
            // What one step of the converter family gives, from the text shown.
            typename T::Open reference;
            // The reference needs the same start and the same modifier, because the step is worked
            // out from the value it begins at. It shows that the label's drag and a direct step
            // end on the same value.
            startFrom (*reference.effect, c.index, c.start, T::labelStart);
            stepOnce (reference, c.index, up, c.command);
            const float after = fx.getIndexedParameter (c.index);
            EXPECT_FLOAT_EQ (after, reference.effect->getIndexedParameter (c.index));
            // The direction is checked apart from the comparison, which would also hold if neither
            // effect had moved.
            EXPECT_TRUE (up ? after > before : after < before) << before << " -> " << after;
            EXPECT_EQ (shown(), fx.getIndexedParameterText (c.index));
        }

        // A row with an undone text must give a text as well, since the redo is compared with it.
        // The refreshes around the clicks bring the buttons and the label up to date with the
        // history.
        if (c.undone != nullptr)
        {
            e.editor->updateParametersFromFilter();
            click (*e.panel().undoButton, 5, 5);
            e.editor->updateParametersFromFilter();
            EXPECT_EQ (shown().trim(), c.undone) << "undo restores a step";
            click (*e.panel().redoButton, 5, 5);
            e.editor->updateParametersFromFilter();
            EXPECT_EQ (shown().trim(), c.text);
        }
    }

    // Parameters without a converter step, and indices the editor does not know, are left alone.
    typename T::Open e;
    auto& fx = *e.effect;
    // All the values are kept, not just those of the listed indices, so an unknown index that
    // landed on another parameter would be noticed.
    const auto values = T::parameterValues (fx);
    for (int index : T::notStepped())
    {
        e.editor->IncrParametre (index);
        e.editor->DecrParametre (index);
    }
    EXPECT_EQ (T::parameterValues (fx), values);
}

TYPED_TEST (Editor, HighlightsMarkTheControlsOfAParameter)
{
    using T = TypeParam;
    typename T::Open e;
    auto& p = e.panel();
    // The rows run in order on one editor, so a highlight set by one row stays until a later row
    // changes it. Moving a row can change what the next ones should show.
    for (const auto& row : T::highlights())
    {
        SCOPED_TRACE (juce::String (row.index) + (row.on != 0 ? " on" : " off"));
        // A colour in the row goes through setControlHighlight. A row that leaves it at the
        // default colour uses the older form of the call, with a colour number instead.
        if (row.asked != juce::Colour())
            e.editor->setControlHighlight ({ (int) row.index, row.on != 0, row.asked });
        else
            e.editor->SetControlHighliteInfo (row.index, row.on, row.colour);
        for (const auto& [colourOf, colour] : row.shown)
            EXPECT_EQ (colourOf (p), colour);
    }
    for (const auto& [control, index] : T::reportedIndices())
        EXPECT_EQ (e.editor->getControlParameterIndex (*control (p)), index) << control (p)->getName();
}

//==============================================================================
TYPED_TEST (Editor, HostAutomationMovesTheControlsAtTheNextRefresh)
{
    using T = TypeParam;
    using Panel = typename T::Panel;
    using Effect = typename T::Effect;
    // Every spectral panel has these; the rest are the effect's own.
    std::vector<AutomationRow<Panel, Effect>> rows = {
        { Effect::pMix, 0.3f, [] (Panel& p, Effect&)
          { return std::abs (p.mixSlider->getValue() - 0.3) < 1e-6 && p.mixLabel->getText().trim() == "30 %"; } },
        { Effect::pBands, 1.0f, [] (Panel& p, Effect&)
          { return p.bandsPopup->getText() == T::bandsTextAtTheTop; } },
        { Effect::pAgitation, 1.0f, [] (Panel& p, Effect&)
          { return p.agitationButton->getToggleState(); } },
        { Effect::pLoadSpeed, 1.0f, [] (Panel& p, Effect&)
          { return p.loadSpeedButton->getToggleState(); } },
        { Effect::pInterSpeed, 0.5f, [] (Panel& p, Effect& fx)
          { return p.interSpeedLabel->getText() == fx.getIndexedParameterText (Effect::pInterSpeed) && p.interSpeedSlider->getValue() > 0.4; } },
        { Effect::pAgitation1Ampl, 0.8f, [] (Panel& p, Effect&)
          { return std::abs (p.agitAmplKnob->getValue() - 0.8) < 1e-6; } },
        { Effect::pSuperSlider, 1.0f, [] (Panel& p, Effect&)
          { return p.superSlider->getValue() == 1.0; } },
    };
    // The effect's own rows follow. Each holds a parameter, the value the host gives it and a test
    // of what the controls show once that value has arrived.
    for (const auto& row : T::automations())
        rows.push_back (row);
    for (const auto& c : rows)
    {
        SCOPED_TRACE (c.index);
        typename T::Open e;
        // Messages left from opening run first, so what is seen later comes from the automation.
        pump();
        // As a host's automation does it, from its own thread.
        std::thread automation ([&]
                                { e.effect->getParameters()[c.index]->setValue (c.value); });
        // Joined before the wait, so the value is already in the effect and only the refresh on
        // this thread remains.
        automation.join();
        // The tests of 0.3 and 0.8 allow a small difference because the control holds a float
        // widened to double: 0.3f becomes about 0.30000001, not 0.3.
        EXPECT_TRUE (pumpUntil ([&]
                                { return c.shows (e.panel(), *e.effect); }));
        EXPECT_EQ (e.effect->gestures.size(), 0) << "a refresh never loops back";
    }
}

TYPED_TEST (Editor, ARefreshNeverLosesAValueAppliedMeanwhile)
{
    // A value applied on another thread flags its parameter and then stores it: a refresh
    // reading between the two would take the flag with the old value, and the new value would
    // never reach the control. The host side applies values one by one while the editor keeps
    // refreshing; after each, two more refreshes must show it.
    using T = TypeParam;
    typename T::Open e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    constexpr int rounds = 4000;
    // The two counters make the threads take turns: the host raises applied once a value is in,
    // then waits until the editor has raised checked to the same round. No value is overwritten
    // before it has been looked at.
    std::atomic<int> applied { 0 }, checked { 0 };
    std::thread host ([&]
                      {
                          for (int i = 1; i <= rounds; ++i)
                          {
                              // Odd rounds give 1 and even rounds 0, so consecutive rounds always
                              // differ and a lost value leaves the control visibly on the old one.
                              fx.getParameters()[T::raceParameter]->setValue ((i % 2) == 0 ? 0.0f : 1.0f);
                              {
                                  // The scope is empty because taking and releasing the control is
                                  // the whole step. It ends before applied is raised, so the
                                  // editor never checks a round whose value is still on its way.
                                  const MyEffect::ScopedControl apply (fx);
                              }
                              applied = i;
                              while (checked.load() < i)
                                  std::this_thread::yield();
                          } });
    int lost = 0;
    while (checked.load() < rounds)
    {
        // Runs on every pass, even with nothing new to check, so that refreshes keep falling in
        // the middle of the host's work. This is the one that can meet a flag whose value is not
        // stored yet.
        e.editor->updateParametersFromFilter();
        const int a = applied.load();
        if (a > checked.load())
        {
            e.editor->updateParametersFromFilter();
            e.editor->updateParametersFromFilter();
            // Losses are counted and judged after the join. An assertion here would leave the
            // function with the thread still joinable, which ends the whole program, and the host
            // would still be waiting for its round.
            lost += T::showsTheRaceValue (p, (a % 2) != 0) ? 0 : 1;
            // Lets the host thread go on, so it has to come after the control has been read.
            checked = a;
        }
    }
    host.join();
    EXPECT_EQ (lost, 0);
}

TYPED_TEST (EditorWindow, ARefreshWithNoFlagStillReloadsThePresetsSlotsAndUndo)
{
    using T = TypeParam;
    typename T::Open e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    T::withoutAFlag (e);
    fx.setSuperState (2, 9);
    fx.setIndexedParameter (T::unflagged.index, T::unflagged.value);
    // Reading a flag also takes it, so going through all the parameters leaves none for the
    // refresh to act on. The results are not needed.
    for (int i = 0; i < fx.getMyNumParameters(); ++i)
        fx.isParameterChanged (i);

    e.editor->updateParametersFromFilter();
    // The slot was changed in the effect without any flag, so the selector can have it only
    // because the refresh reloads the slots every time.
    EXPECT_EQ (p.superPreset->GetState (2), 9);
    EXPECT_FALSE (p.undoButton->isEnabled());
    // The counterpart: this parameter's value did change, but its flag was taken above, so its
    // control must keep showing the old one.
    EXPECT_TRUE (T::unflagged.unchanged (p)) << "flagged values only";
    T::afterARefreshWithoutAFlag (e);
}

TYPED_TEST (Editor, ThePresetStripRecallsStopsStoresAndTheSelectorSetsTheSlots)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    typename T::Open e;
    auto& fx = *e.effect;
    auto& p = e.panel();
    paneltest::recallAndStopOnTheStrip (e, T::recalledCell);

    // Command-click stores into a cell: the strip shows the stored cell at the next refresh, though
    // no parameter changed.
    int states[16] {};
    fx.getPresetStates (states);
    const int stateBefore = states[T::storedCell];
    // The position comes from the strip's own geometry, so the click stays in the cell if the
    // layout changes.
    const auto stored = p.presets->getCellBounds (T::storedCell).getCentre();
    click (*p.presets, stored.x, stored.y, leftButton (juce::ModifierKeys::commandModifier));
    pump();
    fx.getPresetStates (states);
    EXPECT_NE (states[T::storedCell], stateBefore);
    EXPECT_EQ (qor::slotStateOf (states[T::storedCell]), qor::SlotState::storedByUser);
    // Takes the preset parameter's flag in case it is still up, so that the strip's update below
    // cannot be put down to it.
    fx.isParameterChanged (Effect::pPreset);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.presets->getState (T::storedCell), states[T::storedCell]);

    // Dragging a super-preset box steps the slot's preset.
    const auto slot = p.superPreset->getSlotBounds (3).getCentre();
    // The drag goes 12 pixels up inside the fourth box, as slots count from zero. After the queue
    // has run, effect and selector must agree on a preset other than number 3.
    press (*p.superPreset, slot.x, slot.y);
    drag (*p.superPreset, slot.x, slot.y - 12.0f);
    release (*p.superPreset, slot.x, slot.y - 12.0f);
    pump();
    EXPECT_EQ (fx.getSuperState (3), p.superPreset->GetState (3));
    EXPECT_NE (fx.getSuperState (3), 3);
}

//==============================================================================
TYPED_TEST (EditorWindow, SaveAndLoadGoThroughAConfigurationFileOnThePressOnly)
{
    using T = TypeParam;
    constexpr int saved = T::savedParameter;
    // A chooser that answers at once, and one that answers later, as a native dialog does.
    for (const bool later : { false, true })
    {
        SCOPED_TRACE (later ? "answered later" : "answered at once");
        typename T::Open e;
        auto& fx = *e.effect;
        auto& p = e.panel();
        // This gives an unused name without creating the file, so the first save is what creates
        // it.
        const auto file = juce::File::createTempFile (".qor");
        int asked = 0;
        // Replaces the native dialog. The later answer copies both the callback and the file,
        // because by the time it runs the chooser has long returned.
        p.chooseFile = [&file, &asked, later] (bool, std::function<void (const juce::File&)> done)
        {
            ++asked;
            if (later)
                juce::MessageManager::callAsync ([done, file]
                                                 { done (file); });
            else
                done (file);
        };

        fx.setParameterNotifyingHost (saved, 0.25f);
        click (*p.saveButton, 5, 5);
        pump();
        EXPECT_EQ (asked, 1) << "once, on the press";
        const auto firstSize = file.getSize();
        EXPECT_GT (firstSize, 8);
        // Moves the parameter away from the saved value, so that reading 0.25 after the load can
        // come only from the file.
        fx.setParameterNotifyingHost (saved, 0.75f);
        click (*p.loadButton, 5, 5);
        pump();
        EXPECT_EQ (asked, 2);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (saved), 0.25f);

        // Saving again over the file replaces it: loading gives the last save.
        fx.setParameterNotifyingHost (saved, 0.5f);
        click (*p.saveButton, 5, 5);
        pump();
        // The same size as after the first save shows that the file was replaced, since appending
        // would have made it longer.
        EXPECT_EQ (file.getSize(), firstSize);
        fx.setParameterNotifyingHost (saved, 0.75f);
        click (*p.loadButton, 5, 5);
        pump();
        EXPECT_EQ (asked, 4);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (saved), 0.5f);

        // A cancelled choice does nothing.
        p.chooseFile = [] (bool, std::function<void (const juce::File&)> done)
        { done ({}); };
        click (*p.loadButton, 5, 5);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (saved), 0.5f);

        // An answer that arrives after the panel has gone touches nothing.
        std::function<void (const juce::File&)> late;
        // Keeps the panel's callback without calling it, which is the state of a dialog still open
        // when the window closes.
        p.chooseFile = [&late] (bool, std::function<void (const juce::File&)> done)
        { late = std::move (done); };
        click (*p.loadButton, 5, 5);
        e.closeEditor();
        ASSERT_TRUE (late != nullptr);
        // The callback runs with the panel already destroyed, so it has to find that out for
        // itself before using it. The file exists and could be loaded, so nothing else would stop
        // it.
        late (file);
        file.deleteFile();
    }
}

TYPED_TEST (EditorWindow, TheManualIsFrenchForFrenchUsersWhenItExists)
{
    using T = TypeParam;
    // Used for its unique name and its clean-up: the name becomes a folder, so the test does not
    // depend on what is installed.
    const juce::TemporaryFile folderFile;
    const auto folder = folderFile.getFile();
    folder.createDirectory();
    typename T::Open e;
    auto& p = e.panel();
    p.documentationFolder = folder;
    juce::File opened;
    // Records the file instead of handing it to the system, so no viewer opens during the test.
    p.openFile = [&opened] (const juce::File& f)
    { opened = f; };
    // The file for a language, as the services find it and as the documentation's click opens it.
    const auto expectOpens = [&] (const char* language, const juce::File& expected)
    {
        EXPECT_EQ (qor::ui::documentationFile (folder, language), expected) << language;
        // Cleared before every click, so that a button that opens nothing cannot pass on the
        // previous file.
        opened = juce::File();
        p.userLanguage = [language]
        { return juce::String (language); };
        click (*p.docButton, 5, 5);
        EXPECT_EQ (opened, expected) << language;
    };

    for (auto* language : { "fr", "FR" })
        expectOpens (language, juce::File()); // no manual: nothing
    const auto english = folder.getChildFile ("Qor Tools Zt_Eng.pdf");
    const auto french = folder.getChildFile ("Qor Tools Zt_Fr.pdf");
    // An empty file will do, as the choice between the manuals depends on whether they exist.
    english.create();
    for (auto* language : { "FRA", "fr", "FR", "de", "en" })
        expectOpens (language, english); // no French manual: the English one
    french.create();
    // French is recognised from its two-letter code and both three-letter ones, in capitals or
    // not.
    for (auto* language : { "FRA", "fre", "fr", "FR", "fra", "Fre" })
        expectOpens (language, french);
    for (auto* language : { "en", "de" })
        expectOpens (language, english);
    folder.deleteRecursively();

    // Left to itself, the invisible area over the family's logo opens the installed manual in the
    // user's language.
    typename T::Open installed;
    // Here the folder and the language are left at their defaults and only the opening is
    // replaced. Without an installed manual both sides of the comparison are an empty File, so the
    // test holds on any machine.
    installed.panel().openFile = [&opened] (const juce::File& f)
    { opened = f; };
    opened = juce::File();
    click (*installed.panel().docButton, 5, 5);
    EXPECT_EQ (opened, qor::ui::documentationFile (qor::ui::documentationFolder(), juce::SystemStats::getUserLanguage()));
}

TYPED_TEST (EditorWindow, TheMidiAndOscButtonsOpenTheirPanels)
{
    using T = TypeParam;
    typename T::Open e;
    auto& p = e.panel();
    EXPECT_FALSE (p.midiPanel->isVisible());
    EXPECT_FALSE (p.oscPanel->isVisible());
    // Without the OSC button a user could never switch remote control on.
    ASSERT_TRUE (p.oscButton->isVisible());
    EXPECT_FALSE (p.oscButton->getBounds().intersects (p.midiButton->getBounds()));
    click (*p.midiButton, 5, 5);
    EXPECT_TRUE (p.midiPanel->isVisible());
    // Opening the panel also turns MIDI binding on in the effect, so the button does more than
    // show a component.
    EXPECT_TRUE (e.effect->isMidiBind());
    click (*p.oscButton, 5, 5);
    EXPECT_TRUE (p.oscPanel->isVisible());
    EXPECT_FALSE (p.midiPanel->isVisible()) << "one panel at a time in their shared place";
    EXPECT_FALSE (p.newVersionLink->isVisible());
    EXPECT_EQ (p.oscButton->getTooltip(), "OSC configuration");
    EXPECT_EQ (p.agitGroupPopup->getTooltip(), "agitation group of the knobs");
}

TYPED_TEST (EditorWindow, AnOscIdentifyRequestLightsTheOscButtonForAWhile)
{
    using T = TypeParam;
    typename T::Open e;
    auto& p = e.panel();
    e.effect->setHighlightOSC (true);
    e.editor->updateParametersFromFilter();
    EXPECT_EQ (p.oscButton->getHighlightColour(), juce::Colour (0xffff0000));
    // The refresh takes the request as it lights the button, so the refreshes that follow do not
    // light it again once it has gone out.
    EXPECT_FALSE (e.effect->getHighlightOSC());
    EXPECT_TRUE (pumpUntil ([&]
                            { return p.oscButton->getHighlightColour() == juce::Colours::transparentBlack; },
                            5000));

    // The delayed call reaches nothing once the editor is gone.
    e.effect->setHighlightOSC (true);
    e.editor->updateParametersFromFilter();
    e.closeEditor();
    // The condition never holds, so this simply runs messages for the whole time limit. The limit
    // must outlast the button's delay, or the call would not come due within the test.
    pumpUntil ([]
               { return false; },
               2200);
    SUCCEED();
}

//==============================================================================
TYPED_TEST (EditorWindow, OpeningAndClosingWhileAudioRunsLeavesNothingBehind)
{
    using T = TypeParam;
    typename T::Recording fx;
    T::prepareForTheAudio (fx);
    T::beforeTheAudio (fx);
    // Declared after the effect, so it is destroyed first, even when an assertion leaves the test
    // early with the audio still running.
    const auto running = T::runTheAudio (fx);
    auto& audio = *running;

    // Other objects may hold the shared font too, so the count is compared with this starting
    // value and not with zero.
    const int usersBefore = MyArialFont::sShared.getUserCount();
    for (int cycle = 0; cycle < 200; ++cycle)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto& e = static_cast<typename T::Editor&> (*editor);
        // Calls the editor's tick directly, since the loop is too quick to count on the timer
        // firing by itself.
        e.timerCallback();
        // Cycles 0, 10 and so on up to 190 also resize the window, to at most 190 pixels wider and
        // 95 higher than the design, while the audio is running.
        if (cycle % 10 == 0)
        {
            e.juce::Component::setSize (T::designWidth + cycle, T::designHeight + cycle / 2);
            T::everyTenthOpening (e, cycle);
        }
        // Cycles ending in 5 close during a drag, so they never coincide with the resized ones.
        // Effects whose traits give no control skip this.
        if (auto* dragged = T::draggedWhenClosed (e); dragged != nullptr && cycle % 10 == 5)
        {
            // Closed in the middle of a drag.
            const auto c = centreOf (*dragged);
            press (*dragged, c.x, c.y);
            drag (*dragged, c.x + T::closedDragDx, c.y + T::closedDragDy);
            if (T::closedDragLeavesAGestureOpen)
            {
                // Confirms that the drag really left a gesture open, without which the balance
                // check after closing would prove nothing.
                ASSERT_FALSE (balanced (fx.gestures));
            }
        }
        // Pumped on both sides of the closing: first for messages that find the editor alive, then
        // for any that were posted while it was being destroyed.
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
        // Waits for one more block, up to about five seconds in steps of a millisecond. The count
        // was taken after closing, so a further block can only come from audio that is still
        // going.
        for (int waited = 0; waited < 5000 && audio.blocks() == blocksAtClose; ++waited)
            juce::Thread::sleep (1);
        ASSERT_GT (audio.blocks(), blocksAtClose) << "the audio stopped when the editor closed";
    }
    audio.stop();
    EXPECT_GT (audio.blocks(), 0);
    EXPECT_EQ (MyArialFont::sShared.getUserCount(), usersBefore);
    EXPECT_TRUE (balanced (fx.gestures)) << fx.gestures.joinIntoString (", ");
}

//==============================================================================
// Pictures of the whole editor at its design size, at twice it and at free sizes, written to the
// effect's own folder under build/tests/effects/, with the pixels that carry meaning checked.
TYPED_TEST (EditorWindow, PicturesAtTheDesignSizeTwiceAndFreeSizes)
{
    using T = TypeParam;
    // Each size goes in as a list of one, so every picture is dressed, taken and checked in a call
    // of its own.
    for (const auto& size : T::pictureSizes())
        snapshotAtSizes<typename T::Open> ({ size }, T::dressForPictures, T::snapshot, T::checkPicture);
}
