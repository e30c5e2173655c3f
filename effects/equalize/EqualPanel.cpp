/*
 * Connects one or two curve editors with the effect's parameters, in both directions. An edit
 * arrives as a change message in ownChange and goes to curveReport, which writes the bands to the
 * host; parameter changes come back through refreshCurve, which updates the editors and read-outs.
 * Measured levels take a separate path: updateView copies them into each curve's shownLevels and
 * hands those to its editor. A derived panel sets a curve's parameters, creates its controls with
 * the three curve functions and then calls finishEqualPanel, which needs the editors to exist.
 */
#include "effects/equalize/EqualPanel.h"

#include "effects/equalize/EqualArtwork.h"
#include "effects/equalize/EqualBase.h"
#include "effects/equalize/EqualConverters.h"

#include <cstdio>
#include <vector>

namespace
{
namespace art = equalize::artwork;
const PanelBuilder::Artwork ground { art::drawEffectName, art::effectNameWidth, art::effectNameHeight, 38 };

/** The band value of a gain in decibels, as the processor reads a typed gain. */
float bandValueOf (const char* dB)
{
    // GainStrToFloat takes a writable text, so the constant is copied first. "0" gives about 0.710
    // and "-12" about 0.535.
    char text[32] {};
    std::snprintf (text, sizeof (text), "%s", dB);
    float x = 0.0f;
    GainStrToFloat (text, &x);
    return x;
}
} // namespace

//==============================================================================
EqualPanel::EqualPanel (MyEditor* ownerEditor, const SharedParameters& parameters, int effectParameters, int curveCount,
                        const FooterPlaces& footerPlaces)
    : PanelBuilder (ownerEditor, parameters, ground, effectParameters, footerPlaces),
      numCurves (juce::jlimit (1, 2, curveCount))
{
    // The mono panel's recall switch shows no letter.
    presetColumn ({}, numCurves > 1 ? "M" : "");
    superSliderRow();
    // The host's menus reach the recall time through its value; no highlight shows it.
    unnamed (*interSpeedSlider);
    unlit (*interSpeedSlider);
    unlit (*interSpeedLabel);
    for (auto& c : curves)
        c.shownLevels.fill (EqualControl::silentLevel);
}

EqualBase& EqualPanel::effect() const
{
    // The cast is unchecked: the panel may only be opened on an effect derived from EqualBase.
    return static_cast<EqualBase&> (fx());
}

//==============================================================================
void EqualPanel::curveReadouts (Curve& c)
{
    valueLabel (c.bandLabel, "selected band (number:frequency)", c.parameters.band);
    valueLabel (c.gainLabel, "gain of selected band", c.parameters.gain);
    valueLabel (c.levelLabel, numCurves > 1 ? "output gain" : nullptr, c.parameters.level);
    slider (c.levelSlider, "output gain", c.parameters.level, true);
    // Any band's change shows in the read-outs.
    refreshedByPanel (*c.bandLabel);
    refreshedByPanel (*c.gainLabel);
}

void EqualPanel::curveEditor (Curve& c)
{
    add (c.editor, std::make_unique<EqualControl>())->setName ("equalControl");
    // The editor's change messages come back through ownChange.
    listenTo (*c.editor);
    wells (juce::Colour (113, 113, 113), { c.editor.get() });
    // One reset value serves the whole curve; it is the default of the curve's first band.
    c.editor->resetValue = effect().getIndexedDefaultValue (c.parameters.firstBand);
    c.editor->leaveCtrlAltToHost = effect().getDeliverable().format == qor::PluginFormat::aax;
}

void EqualPanel::curveAgitSelectors (Curve& c)
{
    agitSelector (c.gainsAgitButton, c.parameters.gainsAgit);
    agitSelector (c.levelAgitButton, c.parameters.levelAgit);
}

void EqualPanel::finishEqualPanel (int designWidth, int designHeight)
{
    agitationControls();
    footer (true);
    configurationButtons();

    // The pictures are made once here and shared by the curves.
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
    placeAtDesignSize (designWidth, designHeight);

    // Levels measured before the panel opened are not shown.
    lastFrames = effect().getMeasuredFrameCount();
    // The silence timeout counts from the opening, as if a frame had just arrived.
    lastFrameTime = millisecondCounter();
    finishBuild();
}

void EqualPanel::stepParameter (long parameter, bool up)
{
    // The index is checked as a long, before the cast to int could cut it down to a valid number.
    // The Command test means the Ctrl key on Windows and Linux.
    if (juce::isPositiveAndBelow (parameter, (long) parameterCount()))
        stepText ((int) parameter, up, juce::ModifierKeys::currentModifiers.isCommandDown());
}

//==============================================================================
void EqualPanel::paintOwnOverChildren (juce::Graphics& g)
{
    for (int c = 0; c < numCurves; ++c)
        curves[(size_t) c].editor->DrawElas (g, 0, 0);
}

//==============================================================================
void EqualPanel::curveReport (Curve& curve, int curveNumber)
{
    auto& fx = effect();
    auto& e = *curve.editor;
    // A change message names only its sender, so the kind of change is read from the editor: 0..30
    // means that one band, and the other cases are the control's named codes.
    const int code = e.changeCode;
    const auto set = [&] (int k)
    { fx.setParameterNotifyingHost (curve.parameters.firstBand + k, e.getValue (k)); };

    if (code >= 0 && code < numBands)
    {
        // During a drag this write falls inside the gesture that the press opened for the band.
        set (code);
    }
    else if (code == EqualControl::codePress)
    {
        // A second press before the release opens nothing more.
        for (int k = 0; k < numBands; ++k)
            beginGesture (&e, curve.parameters.firstBand + k);
    }
    else if (code == EqualControl::codeRelease)
    {
        // The editor's address is the key under which the press opened its gestures, so this ends
        // exactly those.
        endGestures (&e);
    }
    else if (code == EqualControl::codeReset)
    {
        // Gestures of the reset's own, apart from a press's.
        for (int k = 0; k < numBands; ++k)
            beginGesture (&curve, curve.parameters.firstBand + k);
        // The gestures are open by now under the curve's address instead of the editor's. Ending
        // them therefore leaves the gestures of a press still held untouched.
        for (int k = 0; k < numBands; ++k)
            set (k);
        endGestures (&curve);
    }
    else if (code == EqualControl::codeSeveral)
    {
        // Every write selects its band: the one selected before is written last.
        const int s = curve.parameters.selectedBandLast ? juce::jlimit (0, numBands - 1, selectedBandOf (curveNumber)) : numBands - 1;
        // With band index 9 selected, this writes 10..30 and the next loop 0..9, so 9 comes last
        // and stays selected. When the order does not matter, s is 30, this loop is empty and the
        // next one writes all bands in order.
        for (int k = s + 1; k < numBands; ++k)
            set (k);
        for (int k = 0; k <= s; ++k)
            set (k);
    }
}

bool EqualPanel::ownChange (juce::ChangeBroadcaster* b)
{
    // Returns true only for a message from one of the curve editors, and the code has then been
    // dealt with.
    for (int c = 0; c < numCurves; ++c)
        if (b == curves[(size_t) c].editor.get())
        {
            curveReport (curves[(size_t) c], c);
            return true;
        }
    return false;
}

//==============================================================================
void EqualPanel::refreshCurve (Curve& c)
{
    auto& fx = effect();
    const auto v = [&fx] (int i)
    { return fx.getIndexedParameter (i); };
    const auto t = [&fx] (int i)
    { return fx.getIndexedParameterText (i); };

    // Asking changed() also clears the flag, so each band's new value must be copied in the same
    // pass; a second query would miss it. The repaint is gathered in anyBand and done once at the
    // end.
    bool anyBand = false;
    for (int k = 0; k < numBands; ++k)
        if (changed (c.parameters.firstBand + k))
        {
            c.editor->setValue (k, v (c.parameters.firstBand + k));
            anyBand = true;
        }
    // Both flags are read (and cleared) whichever is set.
    const bool bandChanged = changed (c.parameters.band);
    if (anyBand || bandChanged)
    {
        // The gain shown is that of the selected band, so it can change with the selection as well
        // as with a band's value. Both texts are therefore renewed in either case.
        c.bandLabel->setText (t (c.parameters.band), false);
        c.gainLabel->setText (t (c.parameters.gain), false);
    }
    if (changed (c.parameters.gain))
    {
        c.gainLabel->setText (t (c.parameters.gain), false);
        // Turns the band parameter n / 31 back into an index from 0. For band 10, 31 * 10/31 + 0.5
        // - 1 = 9.5 is cut to 9; a value of 0 gives -0.5, which is cut to 0.
        const int b = juce::jlimit (0, numBands - 1, (int) (31.0f * v (c.parameters.band) + 0.5f - 1.0f));
        // The gain parameter stands for the selected band, so the curve takes that band's value
        // here even if the band's own flag was not set.
        c.editor->setValue (b, v (c.parameters.firstBand + b));
        anyBand = true;
    }
    if (anyBand)
        c.editor->repaint();
}

void EqualPanel::refreshOwnControls()
{
    for (int c = 0; c < numCurves; ++c)
        refreshCurve (curves[(size_t) c]);
}

//==============================================================================
juce::uint32 EqualPanel::staleAfterMs() const
{
    // Frames come every 2048 samples: a slow sample rate waits for more than two of them.
    const double rate = effect().getSampleRate();
    // At 44100 Hz a frame takes about 46 ms, and 2.5 of them stay below the 250 ms minimum. At
    // 8000 Hz it takes 256 ms, so the wait becomes 640 ms. An unknown rate of 0 gives 0 here and
    // leaves the minimum.
    const double hopMs = rate > 0.0 ? 2048.0 * 1000.0 / rate : 0.0;
    return juce::jmax (staleMs, (juce::uint32) (2.5 * hopMs));
}

// Takes new levels when the frame count has moved, and otherwise lets the old ones fall once they
// are stale. In the levels' unit a larger number is quieter, so falling adds 12/64 = 0.1875 per
// refresh and jmin stops the sum at silentLevel. Between a frame and the stale time the bars stay
// as they are.
void EqualPanel::updateView()
{
    auto& fx = effect();
    // Unsigned milliseconds: the difference to lastFrameTime stays right when the counter wraps
    // round to 0.
    const auto now = millisecondCounter();
    const auto frames = fx.getMeasuredFrameCount();
    // Any difference counts as a new frame, so a count that starts again from a lower number is
    // noticed too.
    if (frames != lastFrames)
    {
        lastFrames = frames;
        lastFrameTime = now;
        for (int c = 0; c < numCurves; ++c)
        {
            // The effect may have no levels to give for a curve; a null pointer then shows as
            // silence.
            const float* levels = fx.bandLevels (c);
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
bool EqualPanel::highlightOwnControl (long parameter, bool on, short colourIndex)
{
    // The loop must stop at numCurves: an unused second curve has a firstBand of 0 and would claim
    // parameters 0..30 as its own.
    for (int c = 0; c < numCurves; ++c)
    {
        auto& curve = curves[(size_t) c];
        if (parameter >= curve.parameters.firstBand && parameter < curve.parameters.firstBand + numBands)
        {
            // The editor counts its bands from 0, hence the offset from firstBand.
            curve.editor->SetControlHighliteInfo (parameter - curve.parameters.firstBand, on, colourIndex);
            return true;
        }
    }
    return false;
}

int EqualPanel::ownControlParameter (juce::Component& component)
{
    // A curve editor stands for 31 parameters, so the component alone does not settle which one is
    // meant. The mouse's x position within the editor picks the band, and the answer therefore
    // holds only for where the mouse is at the time of the call. Other components give -1.
    for (int c = 0; c < numCurves; ++c)
    {
        auto& curve = curves[(size_t) c];
        if (&component == curve.editor.get())
            return curve.editor->ChooseControl (curve.editor->getMouseXYRelative().x, curve.parameters.firstBand);
    }
    return -1;
}
