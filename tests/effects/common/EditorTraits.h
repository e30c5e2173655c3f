#pragma once

// The editor columns of the effects' table: how to open each effect's editor, its design size,
// and the controls a shared case drives.
#include "EffectTraits.h"

#include "effects/contrast/ContrastEditor.h"
#include "effects/slidespec/SlidespecEditor.h"
#include "tests/effects/contrast/ContrastTestSupport.h"
#include "tests/effects/equalize/EditorTestSupport.h"
#include "tests/effects/slidespec/SlidespecTestSupport.h"
#include "tests/effects/spectrobend/EditorTestSupport.h"
#include "tests/support/EditorOnTestClock.h"
#include "tests/support/PanelGestures.h"
#include "tests/support/SnapshotSizes.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace effecttest
{
/** A parameter and the control of the open panel that sets it. */
template <typename Open>
using ControlOf = std::pair<int, std::function<juce::Component&(Open&)>>;

/** The control a member of a panel holds: what a row of a table names its control by. */
template <typename Control, auto member, typename Panel>
Control* held (Panel& p)
{
    return (p.*member).get();
}

/** The colour a member of a panel shows its highlight in. */
template <auto member, typename Panel>
juce::Colour highlightOf (Panel& p)
{
    return (p.*member)->getHighlightColour();
}

namespace highlight
{
const juce::Colour red (0xffff0000), blue (0xff6495ed), green (0xff90ee90), yellow (0xffffff00), off = juce::Colours::transparentBlack;
}

/** A highlight a host asks for, by the colour's number or, where asked is not transparent,
    by the colour itself, and the colours the panel's controls show then. */
template <typename Panel>
struct HighlightRow
{
    long index;
    short on, colour;
    juce::Colour asked;
    std::vector<std::pair<juce::Colour (*) (Panel&), juce::Colour>> shown;
};

/** A control and the parameter the editor reports for it (-1: none). */
template <typename Panel>
using ReportedIndexRow = std::pair<juce::Component* (*) (Panel&), int>;

/** No value of its own: the control starts from what the program holds. */
constexpr float asTheProgramHasIt = std::numeric_limits<float>::quiet_NaN();

/** A slider or knob dragged by a user, the parameter it sets, the value set before the drag, and
    whether the drag can be undone (gestures on the super slider clear the history). */
template <typename Panel>
struct SliderRow
{
    const char* name;
    juce::Slider* (*control) (Panel&);
    int index;
    float start;
    bool undoable;
};

/** A choice or switch clicked, the item its menu answers (0: a plain click), and the value the
    parameter takes. */
template <typename Panel>
struct ChoiceRow
{
    const char* name;
    juce::Component* (*control) (Panel&);
    int index;
    int menuAnswer;
    float expected;
};

/** A value a host's automation sets, and how the panel shows it once refreshed. */
template <typename Panel, typename Effect>
struct AutomationRow
{
    int index;
    float value;
    std::function<bool (Panel&, Effect&)> shows;
};

/** A size stored in the state, and the size the editor opens at. */
struct StoredSizeRow
{
    int storedWidth, storedHeight, width, height;
};

/** A spectrum of fewer bins than the view has columns, and how many columns it may light. */
struct FewBinsRow
{
    int width, bins, leastLit, mostLit;
};

/** How the value set before a slider's or a label's drag reaches the effect. */
enum class StartValue
{
    notifyingTheHost, // as a host's automation would
    quietly           // straight into the effect (a slider's panel then refreshed and painted once)
};

/** A value label stepped once from start (asTheProgramHasIt: no value of its own), up where dy is
    negative, by the large step with Command; where label is null, the editor steps the parameter
    itself. Afterwards the label shows text, or, where text is null, what one step of the effect's
    converter gives from the same start. Where undone is given, one undo shows it again and one
    redo shows text. */
template <typename Panel>
struct LabelStepRow
{
    const char* name;
    MyJuceLabel* (*label) (Panel&);
    int index;
    float start;
    float dy;
    bool command;
    const char* text;
    int group = -1; // the agitation group the knobs address, where the row sets one
    const char* undone = nullptr;
};

/** A press and a drag on a control left open when the editor closes: the parameter the press
    began a gesture on, and those whose gestures the close must end. */
template <typename Open>
struct MidDragRow
{
    juce::Component& (*control) (Open&);
    juce::Point<float> (*from) (juce::Component&);
    juce::Point<float> to;
    int begun;
    std::vector<int> ended;
    bool posted; // the control reaches the effect through posted messages: pumped before looking
};

/** A value set with no flag raised, and whether the panel, refreshed, still shows what it showed
    before: a refresh reloads the flagged values only. */
template <typename Panel>
struct UnflaggedRow
{
    int index;
    float value;
    bool (*unchanged) (Panel&);
};

/** A control and its bounds at each of the sizes a layout is checked at. */
template <typename Panel>
using PlaceRow = std::pair<juce::Component* (*) (Panel&), std::vector<juce::Rectangle<int>>>;

/** The editor columns where the spectral effects agree; each effect's editor record derives
    from it and gives its own value where it differs. */
template <typename EffectTraits, typename OpenEditor, typename PanelType>
struct SpectralEditorColumns : EffectTraits
{
    using Effect = typename EffectTraits::Effect;
    using Open = OpenEditor;
    using Recording = typename Open::Effect;
    using Editor = typename Open::Editor;
    using Panel = PanelType;

    /** A control the panel holds, as a row of controls names it. */
    template <auto member>
    static juce::Component& control (Open& e)
    {
        return *(e.panel().*member);
    }

    // The window.
    static std::vector<std::pair<int, int>> oversizedStoredSizes() { return { { 8000, 300 }, { 300, 200 } }; }
    static constexpr bool ticksWhileTheSizeComes = true;
    static constexpr float wheelDeltaX = 0.1f;
    static std::vector<std::pair<const juce::Component*, const juce::Component*>> sharingTheirBox (Panel&) { return {}; }
    /** The value a configuration file saves and loads back. */
    static constexpr int savedParameter = Effect::pMix;

    // The controls.
    static constexpr StartValue sliderStart = StartValue::notifyingTheHost, labelStart = StartValue::notifyingTheHost;
    static constexpr bool dragsRaiseTheValue = false; // some of their controls run downwards
    static constexpr int switchClickX = 4;
    /** The sliders and knobs every spectral panel has, after the effect's own sliders(): the time
        and the super slider started from start, the agitation knobs from what the program holds. */
    static constexpr float commonSliderStart = asTheProgramHasIt;
    static std::vector<SliderRow<Panel>> commonSliders (float start)
    {
        return {
            { "interpolation time", held<juce::Slider, &Panel::interSpeedSlider>, Effect::pInterSpeed, start, true },
            { "super slider", held<juce::Slider, &Panel::superSlider>, Effect::pSuperSlider, start, false },
            { "agitation depth", held<juce::Slider, &Panel::agitAmplKnob>, Effect::pAgitation1Ampl, asTheProgramHasIt, true },
            { "agitation speed", held<juce::Slider, &Panel::agitSpeedKnob>, Effect::pAgitation1Speed, asTheProgramHasIt, true },
        };
    }

    // The refresh and the agitation.
    static constexpr const char* bandsTextAtTheTop = "4096";
    static void withTheFirstKnobGroup (Open&) {}
    static void withKnobGroupThree (Open&) {}

    // The editor closed in the middle of a press on its display.
    static std::vector<MidDragRow<Open>> midDrags() { return {}; }

    // A refresh with no flag raised.
    static void withoutAFlag (Open&) {}
    static void afterARefreshWithoutAFlag (Open&) {}

    // Opening and closing while the audio runs, and the pictures.
    /** Stereo sines through the effect, prepared for blocks of 256 at 44.1 kHz. */
    static void prepareForTheAudio (Recording& fx)
    {
        fx.setPlayConfigDetails (2, 2, 44100.0, 256);
        fx.prepareToPlay (44100.0, 256);
    }
    static std::unique_ptr<uitest::AudioRunning> runTheAudio (Recording& fx) { return std::make_unique<uitest::AudioRunning> (fx, 2); }
    static void beforeTheAudio (Recording&) {}
    static void checkPicture (Open&, const juce::Image&, const SnapshotSize&) {}
    /** Values set as a host sets them, then a chord through the effect in stereo at 44.1 kHz, its
        tones the quieter the higher, with noise of the given depth where it is not 0, and three
        refreshes, so that the view shows spectra. */
    template <typename Tone, typename Process>
    static void dressWithAChord (Open& e, std::initializer_list<std::pair<int, float>> values, std::initializer_list<double> tones, float noise, Tone tone, Process process)
    {
        auto& fx = *e.effect;
        for (auto [index, value] : values)
            fx.setParameterNotifyingHost (index, value);
        fx.setPlayConfigDetails (2, 2, 44100.0, 512);
        fx.prepareToPlay (44100.0, 512);
        auto chord = snapshotChord (tones, tone, [] (double hz)
                                    { return 0.12 * 440.0 / (hz + 220.0); });
        if (noise != 0.0f)
        {
            juce::Random random (7);
            for (auto& x : chord)
                x += noise * (random.nextFloat() - 0.5f);
        }
        process (fx, chord);
        e.editor->updateParametersFromFilter();
        e.tick();
        e.tick();
        e.tick();
    }
};

struct SpectrobendEditorTraits : SpectralEditorColumns<SpectrobendTraits, sbeditortest::OpenEditor, SpectrobendComponent>
{
    static constexpr int designWidth = 540, designHeight = 380;
    static std::vector<std::pair<int, int>> oversizedStoredSizes() { return { { 8000, 300 } }; }
    static constexpr bool ticksWhileTheSizeComes = false; // the message thread alone applies it
    static std::vector<ControlOf<Open>> wheeledControls()
    {
        return { { Effect::pMix, control<&Panel::mixSlider> },
                 { Effect::pSuperSlider, control<&Panel::superSlider> },
                 { Effect::pSmooth, control<&Panel::smoothSlider> } };
    }
    static constexpr float wheelDeltaX = 0.0f;

    // The window.
    static std::vector<StoredSizeRow> storedSizes()
    {
        return { { 0, 0, 540, 380 }, { -10, 500, 540, 380 }, { 4001, 500, 540, 380 }, { 400, 300, 540, 380 }, { 800, 600, 800, 600 }, { 800, 5000, 800, 5000 }, { 700, 100, 700, 380 } };
    }
    /** The panel's main display, and its bounds in a window of w x h. */
    static juce::Component& display (Panel& p) { return *p.curveControl; }
    static juce::Rectangle<int> displayBounds (int w, int h) { return { 20, 5, w - 292, h - 119 }; }
    static constexpr int displayColumnsLess = -1; // the curve shows no spectrum columns
    static constexpr int cornerTestWidth = 1081;
    static constexpr const char* panelName = nullptr;
    static constexpr const char* displayName = nullptr;
    /** Frames lie under the controls on purpose; the documentation's click area lies over the
        family logo, which is painted, not a control. */
    static std::vector<const juce::Component*> lyingUnder (Panel& p)
    {
        return { p.cadreValeurs.get(), p.cadreLabels.get(), p.cadreDisplay.get(), p.docButton.get() };
    }
    /** A slider's caption reaches a few pixels into the slider's box, above its track. */
    static std::vector<std::pair<const juce::Component*, const juce::Component*>> sharingTheirBox (Panel& p)
    {
        return { { p.gainCaption.get(), p.gainSlider.get() }, { p.mixCaption.get(), p.mixSlider.get() }, { p.smoothCaption.get(), p.smoothSlider.get() } };
    }
    static std::vector<std::pair<int, int>> overlapSizes() { return { { 540, 380 }, { 1080, 760 }, { 900, 420 }, { 560, 1200 } }; }
    /** The curve, the strips and the right column at a free size. */
    static std::vector<std::pair<int, int>> layoutSizes() { return { { 800, 600 } }; }
    static std::vector<PlaceRow<Panel>> layout()
    {
        return {
            { held<juce::Component, &Panel::curveControl>, { { 20, 5, 508, 481 } } },
            { held<juce::Component, &Panel::inputView>, { { 20, 488, 508, 12 } } },
            { held<juce::Component, &Panel::outputView>, { { 6, 5, 12, 481 } } },
            { held<juce::Component, &Panel::presets>, { { 719, 6, 50, 144 } } },
            { held<juce::Component, &Panel::superSlider>, { { 10, 527, 781, 16 } } },
            { held<juce::Component, &Panel::superPreset>, { { 8, 512, 785, 13 } } },
            { held<juce::Component, &Panel::logoButton>, { { 751, 552, 47, 46 } } },
            { held<juce::Component, &Panel::docButton>, { { 0, 554, 158, 46 } } },
            { held<juce::Component, &Panel::undoButton>, { { 720, 485, 36, 14 } } },
            { held<juce::Component, &Panel::midiPanel>, { { 273, 548, 274, 52 } } },
        };
    }

    // The controls.
    static std::vector<SliderRow<Panel>> sliders()
    {
        return {
            { "gain", held<juce::Slider, &Panel::gainSlider>, Effect::pGain, asTheProgramHasIt, true },
            { "mix", held<juce::Slider, &Panel::mixSlider>, Effect::pMix, asTheProgramHasIt, true },
            { "smooth", held<juce::Slider, &Panel::smoothSlider>, Effect::pSmooth, asTheProgramHasIt, true },
        };
    }
    static juce::StringArray bandsMenu() { return {}; } // not checked
    static constexpr int fftSizeAfterTheMenu = 0;       // not checked
    static std::vector<ChoiceRow<Panel>> choices()
    {
        return {
            { "bands", held<juce::Component, &Panel::bandsPopup>, Effect::pBands, 6, 1.0f },
            { "scale", held<juce::Component, &Panel::scalePopup>, Effect::pScale, 3, 1.0f },
            { "interpolation", held<juce::Component, &Panel::interpolationPopup>, Effect::pInterpolation, 2, 1.0f },
            { "quality", held<juce::Component, &Panel::qualityPopup>, Effect::pQuality, 1, 0.0f },
            { "gain agitation", held<juce::Component, &Panel::gainAgitButton>, Effect::pGainAgit, 0, 1.0f },
            { "curve agitation", held<juce::Component, &Panel::curveAgitButton>, Effect::pCurveAgit, 0, 1.0f },
        };
    }

    // The refresh.
    static std::vector<AutomationRow<Panel, Effect>> automations()
    {
        return {
            { Effect::pGainAgit, 1.0f, [] (Panel& p, Effect& fx)
              { return p.gainAgitButton->getAgitationID() == fx.getIndexedParameter (Effect::pGainAgit) && p.gainAgitButton->getToggleState(); } },
            { Effect::pOutputFrequency, 0.25f, [] (Panel& p, Effect&)
              { return p.curveControl->getPoints()[0].y == 0.25f; } },
            { Effect::pScale, 1.0f, [] (Panel& p, Effect&)
              { return p.scalePopup->getText() == "log B"; } },
        };
    }

    // The preset strip: the cell a click recalls, the cell a command-click stores into.
    static constexpr int recalledCell = 7, storedCell = 4;

    // A refresh with no flag raised reloads the curve too, and the grid of the selected point.
    static constexpr UnflaggedRow<Panel> unflagged { Effect::pScale, 1.0f, [] (Panel& p)
                                                     { return p.scalePopup->getCurrentIndex() == 0; } };
    static void withoutAFlag (Open& e)
    {
        auto& fx = *e.effect;
        for (int i = 0; i < Effect::numParameters; ++i)
            fx.isParameterChanged (i);
        const PointF three[] = { { 0.0f, 0.0f, 0, {} }, { 0.8f, 0.5f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
        fx.SetPointsGraph (three, 3, 1);
    }
    static void afterARefreshWithoutAFlag (Open& e)
    {
        auto& p = e.panel();
        EXPECT_EQ (p.curveControl->getPointCount(), 3);
        EXPECT_FLOAT_EQ (p.curveControl->getPoints()[1].y, 0.8f);
        EXPECT_FLOAT_EQ (p.curveControl->getGridPositions()[1], e.effect->getGrid (2));
    }

    // A value host-side applies on another thread while the panel keeps refreshing, and whether
    // the panel shows the value of an odd round (1) or of an even one (0).
    static constexpr int raceParameter = Effect::pScale;
    static bool showsTheRaceValue (Panel& p, bool odd) { return p.scalePopup->getCurrentIndex() == (odd ? 2 : 0); }

    // The agitation: the group the knobs first address, the switch whose menu is driven, and
    // messages the panel must ignore.
    static constexpr int firstKnobGroup = 3;
    static MySelectAgitButton& menuSwitch (Panel& p) { return *p.mixAgitButton; }
    static constexpr int menuSwitchParameter = Effect::pMixAgit;
    static std::vector<const char*> ignoredMessages() { return { "Something 5 0.2", "ChangeAgitation x y" }; }

    // The value labels: typed text, parsed by the processor, and a label that cannot sync.
    static void typeValues (Open& e)
    {
        auto& fx = *e.effect;
        auto& p = e.panel();
        p.smoothLabel->juce::Label::setText ("40", juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Effect::pSmooth), 0.4f);
        p.freqOutLabel->juce::Label::setText ("11025", juce::sendNotificationSync);
        EXPECT_NEAR (fx.getIndexedParameter (Effect::pOutputFrequency), 0.5f, 1.0e-6f);
    }
    static juce::Component& plainLabel (Panel& p) { return *p.gainLabel; }
    static constexpr int plainLabelParameter = Effect::pGain;
    /** The gain's step, undone and redone, its large step, and the mix's. */
    static std::vector<LabelStepRow<Panel>> labelSteps()
    {
        return {
            { "gain up 1 dB", held<MyJuceLabel, &Panel::gainLabel>, Effect::pGain, asTheProgramHasIt, -6.0f, false, "1 dB", -1, "0 dB" },
            { "gain up 6 dB with Command", held<MyJuceLabel, &Panel::gainLabel>, Effect::pGain, asTheProgramHasIt, -6.0f, true, "6 dB" },
            { "mix down 1 %", held<MyJuceLabel, &Panel::mixLabel>, Effect::pMix, asTheProgramHasIt, 6.0f, false, "99 %" },
        };
    }
    static std::vector<int> notStepped() { return {}; }

    // Highlights.
    static std::vector<HighlightRow<Panel>> highlights()
    {
        using namespace highlight;
        return {
            { Effect::pSmoothAgit, 1, 0, {}, { { highlightOf<&Panel::smoothAgitButton>, red }, { highlightOf<&Panel::mixAgitButton>, off } } },
            { Effect::pAgitation2Ampl, 1, 0, {}, { { highlightOf<&Panel::agitAmplLabel>, red } } },
            { Effect::pGain, 1, 2, {}, { { highlightOf<&Panel::gainSlider>, green }, { highlightOf<&Panel::gainLabel>, green } } },
            { Effect::pGain, 0, 2, {}, { { highlightOf<&Panel::gainSlider>, off } } },
            { Effect::pBands, 1, 0, juce::Colours::yellow, { { highlightOf<&Panel::bandsPopup>, yellow } } },
            { Effect::pNotUsed, 1, 0, {}, {} },
        };
    }
    static std::vector<ReportedIndexRow<Panel>> reportedIndices()
    {
        return { { held<juce::Component, &Panel::superSlider>, 1 }, { held<juce::Component, &Panel::interSpeedSlider>, 2 }, { held<juce::Component, &Panel::interSpeedLabel>, -1 }, { held<juce::Component, &Panel::gainLabel>, 6 }, { held<juce::Component, &Panel::freqInLabel>, 11 }, { held<juce::Component, &Panel::loadSpeedButton>, 3 }, { held<juce::Component, &Panel::qualityPopup>, 9 }, { held<juce::Component, &Panel::curveAgitButton>, 20 }, { held<juce::Component, &Panel::presets>, 0 }, { held<juce::Component, &Panel::superPreset>, -1 }, { held<juce::Component, &Panel::curveControl>, -1 }, { held<juce::Component, &Panel::agitAmplKnob>, 14 } };
    }

    // Opening and closing while the audio runs.
    static void beforeTheAudio (Recording& fx) { fx.setParameterNotifyingHost (Effect::pMix, 1.0f); }
    static void everyTenthOpening (Editor& e, int)
    {
        auto& p = e.getPanel();
        paneltest::dragBy (*p.mixSlider, 0.0f);
        p.curveControl->mouseWheelMove (uitest::mouseEvent (*p.curveControl, 10, 10, {}), {});
    }
    /** Closed in the middle of a drag of the mix: its gesture is still open. */
    static juce::Component* draggedWhenClosed (Editor& e) { return e.getPanel().mixSlider.get(); }
    static constexpr float closedDragDx = 0.0f, closedDragDy = -10.0f;
    static constexpr bool closedDragLeavesAGestureOpen = true;

    // Pictures, under build/tests/effects/spectrobend/snapshots/.
    static std::vector<SnapshotSize> pictureSizes()
    {
        return { { 540, 380, 1.0f, "editor-540x380" },
                 { 540, 380, 2.0f, "editor-540x380@2x" },
                 { 1080, 760, 1.0f, "editor-1080x760" },
                 { 900, 420, 1.0f, "editor-900x420" } };
    }
    static juce::Image snapshot (juce::Component& c, const juce::String& name, float scale) { return sbeditortest::snapshot (c, name, scale); }
    /** A curve with a few points, in "curve" mode, and a tone through the effect. */
    static void dressForPictures (Open& e)
    {
        auto& fx = *e.effect;
        const PointF curve[] = { { 0.0f, 0.0f, 0, {} }, { 0.42f, 0.3f, 0, {} }, { 0.5f, 0.55f, 1, {} }, { 0.9f, 0.8f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
        fx.SetPointsGraph (curve, 5, 2);
        // As the panel follows an edit: the selected point's frequencies.
        fx.setParameterNotifyingHost (Effect::pInputFrequency, 0.5f);
        fx.setParameterNotifyingHost (Effect::pOutputFrequency, 0.55f);
        fx.setIndexedParameter (Effect::pInterpolation, 1.0f);
        fx.setIndexedParameter (Effect::pScale, 0.5f);
        fx.setIndexedParameter (Effect::pMix, 1.0f);
        fx.setPlayConfigDetails (1, 1, sbtest::sampleRate, 512);
        fx.prepareToPlay (sbtest::sampleRate, 512);
        fx.step (10.0);
        sbtest::process (fx, sbtest::sine (32768, 1000.0), 1, 512);
        e.editor->updateParametersFromFilter();
        e.editor->timerCallback();
    }
};

struct SlidespecEditorTraits : SpectralEditorColumns<SlidespecTraits, paneltest::RecordingEditorOnTestClock<sstest::ClockedSlidespec, SlidespecEditor>, SlidespecComponent>
{
    static constexpr int designWidth = 520, designHeight = 380;
    static std::vector<ControlOf<Open>> wheeledControls()
    {
        return { { Effect::pMix, control<&Panel::mixSlider> },
                 { Effect::pInterSpeed, control<&Panel::interSpeedSlider> },
                 { Effect::pFreqShift, control<&Panel::view> } };
    }

    // The window.
    static std::vector<StoredSizeRow> storedSizes()
    {
        return { { 0, 0, 520, 380 }, { 5000, 600, 520, 380 }, { 600, 300, 600, 380 }, { 400, 500, 520, 500 }, { 800, 600, 800, 600 }, { -10, 500, 520, 380 } };
    }
    static juce::Component& display (Panel& p) { return *p.view; }
    static juce::Rectangle<int> displayBounds (int w, int h) { return { 8, 26, w - 148, h - 128 }; }
    static constexpr int displayColumnsLess = 148; // a column a pixel of the pad
    static constexpr int cornerTestWidth = 1041;
    static constexpr const char* panelName = "SlidespecComponent";
    static constexpr const char* displayName = "slidespecView";
    /** The frame lies under the controls on purpose; the documentation's click area lies over
        the family logo, which is painted, not a control. */
    static std::vector<const juce::Component*> lyingUnder (Panel& p) { return { p.cadreDisplay.get(), p.docButton.get() }; }
    static std::vector<std::pair<int, int>> overlapSizes() { return { { 520, 380 }, { 1040, 760 }, { 900, 420 }, { 540, 1200 } }; }
    /** The pad, the right column and the bottom row at twice the design size. */
    static std::vector<std::pair<int, int>> layoutSizes() { return { { 1040, 760 } }; }
    static std::vector<PlaceRow<Panel>> layout()
    {
        return {
            { held<juce::Component, &Panel::view>, { { 8, 26, 892, 632 } } },
            { held<juce::Component, &Panel::presets>, { { 959, 6, 50, 144 } } },
            { held<juce::Component, &Panel::cadreDisplay>, { { 1, 1, 953, 664 } } },
            { held<juce::Component, &Panel::mixSlider>, { { 917, 26, 14, 612 } } },
            { held<juce::Component, &Panel::mixLabel>, { { 908, 644, 31, 14 } } },
            { held<juce::Component, &Panel::bandsPopup>, { { 859, 7, 40, 14 } } },
            { held<juce::Component, &Panel::superPreset>, { { 8, 672, 1025, 13 } } },
            { held<juce::Component, &Panel::superSlider>, { { 10, 687, 1021, 16 } } },
            { held<juce::Component, &Panel::agitGroupPopup>, { { 959, 181, 75, 14 } } },
            { held<juce::Component, &Panel::undoButton>, { { 961, 646, 36, 14 } } },
            { held<juce::Component, &Panel::logoButton>, { { 991, 712, 47, 46 } } },
            { held<juce::Component, &Panel::midiPanel>, { { 384, 708, 274, 52 } } },
            { held<juce::Component, &Panel::docButton>, { { 0, 714, 158, 46 } } },
            { held<juce::Component, &Panel::scaleLabel>, { { 46, 7, 39, 14 } } },
            { held<juce::Component, &Panel::shiftLockButton>, { { 215, 7, 22, 14 } } },
        };
    }

    // The controls.
    static std::vector<SliderRow<Panel>> sliders()
    {
        return { { "mix", held<juce::Slider, &Panel::mixSlider>, Effect::pMix, 0.5f, true } };
    }
    /** The numbers of bands of the six FFT sizes. */
    static juce::StringArray bandsMenu() { return { "128", "256", "512", "*1024", "2048", "4096" }; }
    static constexpr int fftSizeAfterTheMenu = 2048;
    static std::vector<ChoiceRow<Panel>> choices()
    {
        return {
            { "bands", held<juce::Component, &Panel::bandsPopup>, Effect::pBands, 6, 1.0f },
            { "bands 256", held<juce::Component, &Panel::bandsPopup>, Effect::pBands, 2, 0.2f },
            { "transposition lock", held<juce::Component, &Panel::scaleLockButton>, Effect::pLockScale, 0, 1.0f },
            { "shift lock", held<juce::Component, &Panel::shiftLockButton>, Effect::pLockShift, 0, 1.0f },
            { "scale agitation", held<juce::Component, &Panel::scaleAgitButton>, Effect::pScaleAgit, 0, 1.0f },
            { "shift agitation", held<juce::Component, &Panel::shiftAgitButton>, Effect::pShiftAgit, 0, 1.0f },
            { "mix agitation", held<juce::Component, &Panel::mixAgitButton>, Effect::pMixAgit, 0, 1.0f },
        };
    }

    // The refresh.
    static std::vector<AutomationRow<Panel, Effect>> automations()
    {
        return {
            { Effect::pFreqShift, 0.75f, [] (Panel& p, Effect&)
              { return p.view->xValue == 0.75 && p.shiftLabel->getText().trim() == "476.8"; } },
            { Effect::pFreqScale, 0.0f, [] (Panel& p, Effect&)
              { return p.view->yValue == 0.0 && p.scaleLabel->getText().trim() == "-12.00"; } },
            { Effect::pShiftAgit, 1.0f, [] (Panel& p, Effect& fx)
              { return p.shiftAgitButton->getAgitationID() == fx.getIndexedParameter (Effect::pShiftAgit) && p.shiftAgitButton->getToggleState(); } },
        };
    }

    // The preset strip.
    static constexpr int recalledCell = 7, storedCell = 4;
    static constexpr UnflaggedRow<Panel> unflagged { Effect::pMix, 0.2f, [] (Panel& p)
                                                     { return p.mixSlider->getValue() == 1.0; } };

    // The refresh racing a value applied meanwhile.
    static constexpr int raceParameter = Effect::pFreqScale;
    static bool showsTheRaceValue (Panel& p, bool odd) { return p.view->yValue == (odd ? 1.0 : 0.0); }

    // The agitation.
    static constexpr int firstKnobGroup = 2;
    static MySelectAgitButton& menuSwitch (Panel& p) { return *p.shiftAgitButton; }
    static constexpr int menuSwitchParameter = Effect::pShiftAgit;
    static std::vector<const char*> ignoredMessages() { return { "Something 7 0.2", "ChangeAgitation x y", "ChangeAgitation 7 nan" }; }

    // The value labels.
    static void typeValues (Open& e)
    {
        auto& fx = *e.effect;
        auto& p = e.panel();
        p.shiftLabel->juce::Label::setText ("100", juce::sendNotificationSync);
        EXPECT_NEAR (fx.getShiftHz(), 100.0f, 0.1f);
        p.scaleLabel->juce::Label::setText ("-7", juce::sendNotificationSync);
        EXPECT_NEAR (fx.getRatio(), std::pow (2.0f, -7.0f / 12.0f), 1.0e-4f);
    }
    static juce::Component& plainLabel (Panel& p) { return *p.mixLabel; }
    static constexpr int plainLabelParameter = Effect::pMix;
    /** Steps to fixed texts; the depths of groups 1 and 2 step by the amplitude's step. */
    static std::vector<LabelStepRow<Panel>> labelSteps()
    {
        const auto shift = held<MyJuceLabel, &Panel::shiftLabel, Panel>;
        const auto scale = held<MyJuceLabel, &Panel::scaleLabel, Panel>;
        return {
            { "shift up 1 Hz", shift, Effect::pFreqShift, 0.5f, -6.0f, false, "1.0" },
            { "shift down 10 Hz", shift, Effect::pFreqShift, 0.5f, 6.0f, true, "-10.0" },
            { "scale up a hundredth", scale, Effect::pFreqScale, 0.5f, -6.0f, false, "0.01" },
            { "scale down a semitone", scale, Effect::pFreqScale, 0.5f, 6.0f, true, "-1.00" },
            { "scale at its top", scale, Effect::pFreqScale, 1.0f, -6.0f, true, "12.00" },
            { "mix down 1 %", held<MyJuceLabel, &Panel::mixLabel>, Effect::pMix, 1.0f, 6.0f, false, "99 %" },
            { "interpolation time up 1 s", held<MyJuceLabel, &Panel::interSpeedLabel>, Effect::pInterSpeed, 0.0f, -6.0f, true, "1.0 s" },
            { "agitation depth 1 up", nullptr, Effect::pAgitation1Ampl, 0.0f, -6.0f, false, "0.1 %" },
            { "agitation depth 2 up", nullptr, Effect::pAgitation2Ampl, 0.0f, -6.0f, false, "0.1 %" },
        };
    }
    /** Parameters without a converter step, and indices out of range. */
    static std::vector<int> notStepped() { return { Effect::pBands, -3, 99 }; }

    // The pad's spectrum: one line, the output's.
    using View = SlidespecView;
    /** The line of the output spectrum, a height a column. */
    static const std::vector<float>& outputCurve (SlidespecView& v) { return v.getCurve(); }
    static std::vector<const std::vector<float>*> curves (SlidespecView& v) { return { &v.getCurve() }; }
    static void showSpectrum (SlidespecView& v, const float* spectrum, long bins) { v.setSpectrum (spectrum, bins); }
    static constexpr double topEdgePower = 20.0; // a bin's power on the top edge, per bin of the spectrum
    static constexpr int largestBins = 4096;
    static std::vector<int> widthsAroundTheLargest() { return { 5000, 4096, 700, 3 }; }
    static constexpr FewBinsRow fewBins { 256, 32, 8, 17 };
    static void checkResized (SlidespecView&) {}

    // The pad following a tone shifted by +1000 Hz, then unshifted.
    static constexpr int followTolerance = 3;
    static constexpr float loudBelow = 0.3f;
    static double firstTone (Recording& fx)
    {
        fx.setParameterNotifyingHost (Effect::pFreqShift, 0.833f);
        EXPECT_NEAR (fx.getShiftHz(), 1000.0f, 30.0f);
        return 3000.0;
    }
    static double firstHeard (Recording& fx) { return 3000.0 + fx.getShiftHz(); }
    static constexpr const char* firstPicture = "editor-tone-3000Hz-shifted-1000Hz";
    /** Next to nothing left where the tone came in, and the line's colour at the peak. */
    static void checkFirstTone (Open& e, const juce::Image& image, int peak)
    {
        auto& v = e.view();
        const float H = (float) v.getHeight();
        EXPECT_GT (v.getCurve()[(size_t) paneltest::columnOf (3000.0, v, 44100.0)], H * 0.75f) << "next to nothing left where the tone came in";
        int blue = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = 0; dy <= 3; ++dy)
                blue = juce::jmax (blue, (int) image.getPixelAt (v.getX() + peak + dx, v.getY() + (int) v.getCurve()[(size_t) peak] + dy).getBlue());
        EXPECT_GT (blue, 200);
    }
    static double secondTone (Recording& fx)
    {
        fx.setParameterNotifyingHost (Effect::pFreqShift, 0.5f);
        return 3000.0;
    }
    static void checkSecondTone (Open&, int) {}
    static void checkSilentPicture (Open& e, const juce::Image& image, int peak)
    {
        auto& v = e.view();
        EXPECT_LT (image.getPixelAt (v.getX() + peak, v.getY() + (int) ((float) v.getHeight() * 0.2f)).getBlue(), 150);
    }

    // Highlights.
    static std::vector<HighlightRow<Panel>> highlights()
    {
        using namespace highlight;
        return {
            { Effect::pFreqShift, 1, 0, juce::Colours::blue, { { highlightOf<&Panel::shiftLabel>, blue }, { highlightOf<&Panel::scaleLabel>, off } } },
            { Effect::pFreqScale, 1, 0, {}, { { highlightOf<&Panel::scaleLabel>, red } } },
            { Effect::pAgitation3Ampl, 1, 2, {}, { { highlightOf<&Panel::agitAmplLabel>, green } } },
            { Effect::pAgitation4Speed, 1, 3, {}, { { highlightOf<&Panel::agitSpeedLabel>, yellow } } },
            { Effect::pMix, 1, 0, {}, { { highlightOf<&Panel::mixSlider>, red }, { highlightOf<&Panel::mixLabel>, red } } },
            { Effect::pMix, 0, 0, {}, { { highlightOf<&Panel::mixSlider>, off } } },
            { Effect::pLockShift, 1, 0, {}, { { highlightOf<&Panel::shiftLockButton>, red } } },
            { Effect::pMixAgit, 1, 0, {}, { { highlightOf<&Panel::mixAgitButton>, red } } },
            { Effect::pBands, 1, 1, {}, { { highlightOf<&Panel::bandsPopup>, blue } } },
            { Effect::pPreset, 1, 0, {}, { { highlightOf<&Panel::presets>, red } } },
            { 40, 1, 0, {}, {} }, // beyond the table: nothing but a repaint
        };
    }
    static std::vector<ReportedIndexRow<Panel>> reportedIndices()
    {
        return { { held<juce::Component, &Panel::superSlider>, 1 }, { held<juce::Component, &Panel::interSpeedSlider>, 2 }, { held<juce::Component, &Panel::interSpeedLabel>, -1 }, { held<juce::Component, &Panel::loadSpeedButton>, 3 }, { held<juce::Component, &Panel::bandsPopup>, 4 }, { held<juce::Component, &Panel::view>, 5 }, { held<juce::Component, &Panel::shiftLabel>, 5 }, { held<juce::Component, &Panel::scaleLabel>, 6 }, { held<juce::Component, &Panel::mixSlider>, 7 }, { held<juce::Component, &Panel::mixLabel>, 7 }, { held<juce::Component, &Panel::scaleLockButton>, 8 }, { held<juce::Component, &Panel::shiftLockButton>, 9 }, { held<juce::Component, &Panel::agitAmplKnob>, 10 }, { held<juce::Component, &Panel::agitSpeedLabel>, 11 }, { held<juce::Component, &Panel::agitationButton>, 12 }, { held<juce::Component, &Panel::scaleAgitButton>, 13 }, { held<juce::Component, &Panel::shiftAgitButton>, 14 }, { held<juce::Component, &Panel::mixAgitButton>, 15 }, { held<juce::Component, &Panel::presets>, 0 }, { held<juce::Component, &Panel::superPreset>, -1 }, { held<juce::Component, &Panel::logoButton>, -1 } };
    }

    // Opening and closing while the audio runs.
    static void everyTenthOpening (Editor& e, int)
    {
        auto& p = e.getPanel();
        paneltest::dragBy (*p.mixSlider, -10.0f);
        paneltest::dragBy (*p.view, 10.0f);
        p.view->mouseWheelMove (uitest::mouseEvent (*p.view, 10, 10, {}), {});
    }
    static juce::Component* draggedWhenClosed (Editor&) { return nullptr; }
    static constexpr float closedDragDx = 0.0f, closedDragDy = 0.0f;
    static constexpr bool closedDragLeavesAGestureOpen = false;

    // Pictures, under build/tests/effects/slidespec/snapshots/.
    static std::vector<SnapshotSize> pictureSizes()
    {
        return { { 520, 380, 1.0f, "editor-520x380" },
                 { 520, 380, 2.0f, "editor-520x380@2x" },
                 { 1040, 760, 1.0f, "editor-1040x760" },
                 { 900, 420, 1.0f, "editor-900x420" } };
    }
    static juce::Image snapshot (juce::Component& c, const juce::String& name, float scale) { return paneltest::SnapshotFolder { juce::File (SLIDESPEC_SNAPSHOT_DIR) }(c, name, scale); }
    /** A shift up and a scale up, some mix, the agitation of the shift on, and a chord through
        the effect so that the pad shows a spectrum. */
    static void dressForPictures (Open& e)
    {
        dressWithAChord (e, { { Effect::pFreqShift, 0.62f }, { Effect::pFreqScale, 0.7f }, { Effect::pMix, 0.8f }, { Effect::pLockScale, 1.0f }, { Effect::pShiftAgit, 1.0f } }, { 220.0, 440.0, 660.0, 1320.0, 2500.0, 5000.0 }, 0.0f, chordTone, [] (Recording& fx, const std::vector<float>& x)
                         { sstest::process (fx, x, 2, 512); });
    }
    static std::vector<float> chordTone (int length, double hz, double amplitude) { return sstest::sine (length, hz, 44100.0, amplitude); }
};

struct ContrastEditorTraits : SpectralEditorColumns<ContrastTraits, paneltest::RecordingEditorOnTestClock<cttest::ClockedContrast, ContrastEditor>, ContrastComponent>
{
    static constexpr int designWidth = 540, designHeight = 380;
    static std::vector<std::pair<int, int>> oversizedStoredSizes() { return { { 8000, 300 }, { 0, 500 }, { 300, 200 } }; }
    static std::vector<ControlOf<Open>> wheeledControls()
    {
        return { { Effect::pMix, control<&Panel::mixSlider> },
                 { Effect::pWeak, control<&Panel::weakSlider> },
                 { Effect::pSmooth, control<&Panel::smoothSlider> } };
    }

    // The window.
    static std::vector<StoredSizeRow> storedSizes()
    {
        return { { 0, 0, 540, 380 }, { 5000, 600, 540, 380 }, { 4001, 400, 540, 380 }, { 4000, 400, 4000, 400 }, { -10, 500, 540, 380 }, { 600, 300, 600, 380 }, { 400, 500, 540, 500 }, { 800, 600, 800, 600 } };
    }
    static juce::Component& display (Panel& p) { return *p.view; }
    static juce::Rectangle<int> displayBounds (int w, int h) { return { 6, 33, w - 236, h - 132 }; }
    static constexpr int displayColumnsLess = 236; // a column a pixel of the view
    static constexpr int cornerTestWidth = 1041;
    static constexpr const char* panelName = "ContrastComponent";
    static constexpr const char* displayName = "contrastDisplay";
    /** Frames lie under the controls, the documentation's click area over the painted family
        logo, and the scales' letters beneath the horizontal scale: all on purpose. */
    static std::vector<const juce::Component*> lyingUnder (Panel& p)
    {
        return { p.cadreDisplay.get(), p.cadreValeurs.get(), p.cadreMix.get(), p.cadreGain.get(),
                 p.docButton.get(), p.levelsLetters.get(), p.gainCaption.get(), p.mixCaption.get() };
    }
    static std::vector<std::pair<int, int>> overlapSizes() { return { { 540, 380 }, { 1080, 760 }, { 900, 420 }, { 600, 1200 } }; }
    /** Every control at the design size and at twice it. */
    static std::vector<std::pair<int, int>> layoutSizes() { return { { 540, 380 }, { 1080, 760 } }; }
    static std::vector<PlaceRow<Panel>> layout()
    {
        return {
            { held<juce::Component, &Panel::cadreDisplay>, { { 1, 1, 313, 284 }, { 1, 1, 853, 664 } } },
            { held<juce::Component, &Panel::view>, { { 6, 33, 304, 248 }, { 6, 33, 844, 628 } } },
            { held<juce::Component, &Panel::bandH>, { { 323, 256, 92, 2 }, { 863, 636, 92, 2 } } },
            { held<juce::Component, &Panel::cadreValeurs>, { { 314, 1, 140, 284 }, { 854, 1, 140, 664 } } },
            { held<juce::Component, &Panel::cadreMix>, { { 156, 3, 159, 29 }, { 420, 3, 433, 29 } } },
            { held<juce::Component, &Panel::cadreGain>, { { 3, 3, 153, 29 }, { 3, 3, 417, 29 } } },
            { held<juce::Component, &Panel::presets>, { { 459, 6, 50, 144 }, { 999, 6, 50, 144 } } },
            { held<juce::Component, &Panel::interSpeedSlider>, { { 517, 6, 16, 144 }, { 1057, 6, 16, 144 } } },
            { held<juce::Component, &Panel::superPreset>, { { 8, 292, 525, 13 }, { 8, 672, 1065, 13 } } },
            { held<juce::Component, &Panel::superSlider>, { { 10, 307, 521, 16 }, { 10, 687, 1061, 16 } } },
            { held<juce::Component, &Panel::gainSlider>, { { 8, 15, 99, 12 }, { 8, 15, 363, 12 } } },
            { held<juce::Component, &Panel::mixSlider>, { { 164, 15, 105, 12 }, { 428, 15, 379, 12 } } },
            { held<juce::Component, &Panel::gainLabel>, { { 111, 14, 32, 14 }, { 375, 14, 32, 14 } } },
            { held<juce::Component, &Panel::mixLabel>, { { 273, 14, 31, 14 }, { 811, 14, 31, 14 } } },
            { held<juce::Component, &Panel::bandsPopup>, { { 388, 8, 32, 14 }, { 928, 8, 32, 14 } } },
            { held<juce::Component, &Panel::weakSlider>, { { 332, 41, 12, 212 }, { 872, 41, 12, 592 } } },
            { held<juce::Component, &Panel::smoothSlider>, { { 429, 40, 12, 212 }, { 969, 40, 12, 592 } } },
            { held<juce::Component, &Panel::weakLabel>, { { 323, 267, 27, 14 }, { 863, 647, 27, 14 } } },
            { held<juce::Component, &Panel::smoothLabel>, { { 420, 267, 27, 14 }, { 960, 647, 27, 14 } } },
            { held<juce::Component, &Panel::agitAmplKnob>, { { 458, 198, 32, 32 }, { 998, 198, 32, 32 } } },
            { held<juce::Component, &Panel::agitSpeedLabel>, { { 498, 230, 38, 14 }, { 1038, 230, 38, 14 } } },
            { held<juce::Component, &Panel::gainCaption>, { { 57, 4, 25, 14 }, { 150, 4, 25, 14 } } },
            { held<juce::Component, &Panel::mixCaption>, { { 213, 4, 37, 14 }, { 575, 4, 37, 14 } } },
            { held<juce::Component, &Panel::bandV>, { { 418, 41, 4, 212 }, { 958, 41, 4, 592 } } },
            { held<juce::Component, &Panel::weakAgitButton>, { { 350, 267, 4, 14 }, { 890, 647, 4, 14 } } },
            { held<juce::Component, &Panel::mixAgitButton>, { { 304, 14, 8, 14 }, { 842, 14, 8, 14 } } },
            { held<juce::Component, &Panel::gainAgitButton>, { { 143, 14, 8, 14 }, { 407, 14, 8, 14 } } },
            { held<juce::Component, &Panel::logoButton>, { { 491, 332, 47, 46 }, { 1031, 712, 47, 46 } } },
            { held<juce::Component, &Panel::newVersionLink>, { { 172, 366, 200, 17 }, { 444, 746, 200, 17 } } },
            { held<juce::Component, &Panel::midiPanel>, { { 143, 328, 274, 52 }, { 413, 708, 274, 52 } } },
            { held<juce::Component, &Panel::agitGroupPopup>, { { 459, 181, 75, 14 }, { 999, 181, 75, 14 } } },
            { held<juce::Component, &Panel::undoButton>, { { 461, 267, 36, 14 }, { 1001, 647, 36, 14 } } },
            { held<juce::Component, &Panel::redoButton>, { { 499, 267, 36, 14 }, { 1039, 647, 36, 14 } } },
            { held<juce::Component, &Panel::docButton>, { { 0, 334, 158, 46 }, { 0, 714, 158, 46 } } },
            { held<juce::Component, &Panel::oscPanel>, { { 143, 328, 274, 52 }, { 413, 708, 274, 52 } } },
        };
    }

    // The controls.
    static constexpr StartValue sliderStart = StartValue::quietly, labelStart = StartValue::quietly;
    static constexpr bool dragsRaiseTheValue = true;
    static constexpr float commonSliderStart = 0.5f;
    static std::vector<SliderRow<Panel>> sliders()
    {
        return {
            { "gain", held<juce::Slider, &Panel::gainSlider>, Effect::pGain, 0.5f, true },
            { "mix", held<juce::Slider, &Panel::mixSlider>, Effect::pMix, 0.5f, true },
            { "weak", held<juce::Slider, &Panel::weakSlider>, Effect::pWeak, 0.5f, true },
            { "medium", held<juce::Slider, &Panel::mediumSlider>, Effect::pMedium, 0.5f, true },
            { "strong", held<juce::Slider, &Panel::strongSlider>, Effect::pStrong, 0.5f, true },
            { "smoothness", held<juce::Slider, &Panel::smoothSlider>, Effect::pSmooth, 0.5f, true },
        };
    }
    static constexpr int switchClickX = 2; // the switches are narrow
    /** The numbers of bands at the 2048-point FFT. */
    static juce::StringArray bandsMenu() { return { "1", "2", "4", "8", "16", "*32", "64", "128", "256", "512", "1024" }; }
    static constexpr int fftSizeAfterTheMenu = 0; // not checked
    static std::vector<ChoiceRow<Panel>> choices()
    {
        return {
            { "bands 1024", held<juce::Component, &Panel::bandsPopup>, Effect::pBands, 11, 1.0f },
            { "bands 4", held<juce::Component, &Panel::bandsPopup>, Effect::pBands, 3, 0.2f },
            { "weak agitation", held<juce::Component, &Panel::weakAgitButton>, Effect::pWeakAgit, 0, 1.0f },
            { "medium agitation", held<juce::Component, &Panel::mediumAgitButton>, Effect::pMediumAgit, 0, 1.0f },
            { "strong agitation", held<juce::Component, &Panel::strongAgitButton>, Effect::pStrongAgit, 0, 1.0f },
            { "smoothness agitation", held<juce::Component, &Panel::smoothAgitButton>, Effect::pSmoothAgit, 0, 1.0f },
            { "mix agitation", held<juce::Component, &Panel::mixAgitButton>, Effect::pMixAgit, 0, 1.0f },
            { "gain agitation", held<juce::Component, &Panel::gainAgitButton>, Effect::pGainAgit, 0, 1.0f },
        };
    }

    // The refresh.
    static constexpr const char* bandsTextAtTheTop = "1024";
    /** Whether the view's threshold lines stand at t1 and t2. */
    static bool thresholdsShow (Panel& p, float t1, float t2)
    {
        float a = 0, b = 0;
        p.view->getSeuils (&a, &b);
        return std::abs (a - t1) < 1e-6f && std::abs (b - t2) < 1e-6f;
    }
    static std::vector<AutomationRow<Panel, Effect>> automations()
    {
        return {
            { Effect::pWeak, 0.2f, [] (Panel& p, Effect&)
              { return std::abs (p.weakSlider->getValue() - 0.2) < 1e-6 && p.weakLabel->getText().trim() == "20"; } },
            { Effect::pGain, 1.0f, [] (Panel& p, Effect& fx)
              { return p.gainSlider->getValue() == 1.0 && p.gainLabel->getText() == fx.getIndexedParameterText (Effect::pGain); } },
            { Effect::pThreshold1, 0.2f, [] (Panel& p, Effect&)
              { return thresholdsShow (p, 0.2f, 0.66f); } },
            { Effect::pThreshold2, 0.9f, [] (Panel& p, Effect&)
              { return thresholdsShow (p, 0.33f, 0.9f); } },
            { Effect::pBegin, 0.25f, [] (Panel& p, Effect&)
              {
                  float b = 0, e = 0;
                  p.view->getFrequences (&b, &e);
                  return b == 0.25f;
              } },
            { Effect::pSmoothAgit, 1.0f, [] (Panel& p, Effect& fx)
              { return p.smoothAgitButton->getAgitationID() == fx.getIndexedParameter (Effect::pSmoothAgit) && p.smoothAgitButton->getToggleState(); } },
        };
    }

    // The preset strip.
    static constexpr int recalledCell = 4, storedCell = 6;
    static constexpr UnflaggedRow<Panel> unflagged { Effect::pWeak, 0.2f, [] (Panel& p)
                                                     { return p.weakSlider->getValue() != 0.2; } };
    /** A drag of threshold 2 opens the gestures of the view's four parameters; the release's
        message would be posted to a panel that no longer exists. */
    static std::vector<MidDragRow<Open>> midDrags()
    {
        return { { control<&Panel::view>, [] (juce::Component& v)
                   { return juce::Point<float> (150.0f, (1.0f - 0.66f) * (float) v.getHeight()); },
                   { 150.0f, 40.0f },
                   Effect::pThreshold2,
                   { Effect::pThreshold1, Effect::pThreshold2, Effect::pBegin, Effect::pEnd },
                   true } };
    }

    // The refresh racing a value applied meanwhile.
    static constexpr int raceParameter = Effect::pMix;
    static bool showsTheRaceValue (Panel& p, bool odd) { return p.mixSlider->getValue() == (odd ? 1.0 : 0.0); }

    // The agitation: messages not the agitation's, malformed ones and other parameters.
    static constexpr int firstKnobGroup = 2;
    static MySelectAgitButton& menuSwitch (Panel& p) { return *p.strongAgitButton; }
    static constexpr int menuSwitchParameter = Effect::pStrongAgit;
    static std::vector<const char*> ignoredMessages()
    {
        return { "Something 7 0.2", "ChangeAgitation x y", "ChangeAgitation 22 nan", "ChangeAgitation 11 0.1", "ChangeAgitation 66 0.1", "ChangeAgitation -1 0.5" };
    }
    /** A drag down on the depth label steps the group's depth down. */
    static void withTheFirstKnobGroup (Open& e)
    {
        auto& fx = *e.effect;
        fx.gestures.clear();
        const float before = fx.getIndexedParameter (Effect::pAgitation2Ampl);
        paneltest::dragBy (*e.panel().agitAmplLabel, 6.0f);
        EXPECT_LT (fx.getIndexedParameter (Effect::pAgitation2Ampl), before);
        EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 24", "end 24" }));
    }
    /** Typed text reaches the group's depth; the group changing in the middle of a knob's drag
        leaves the drag going on with, and ending, the parameter it began with. */
    static void withKnobGroupThree (Open& e)
    {
        auto& fx = *e.effect;
        auto& p = e.panel();
        p.agitAmplLabel->juce::Label::setText ("10", juce::sendNotificationSync);
        EXPECT_NE (fx.getIndexedParameter (Effect::pAgitation3Ampl), 0.0f);

        fx.gestures.clear();
        const auto c = paneltest::centreOf (*p.agitSpeedKnob);
        uitest::press (*p.agitSpeedKnob, c.x, c.y);
        uitest::drag (*p.agitSpeedKnob, c.x, c.y - 10.0f);
        fx.setLastAgitationGroup (0);
        uitest::drag (*p.agitSpeedKnob, c.x, c.y - 20.0f);
        uitest::release (*p.agitSpeedKnob, c.x, c.y - 20.0f);
        EXPECT_EQ (fx.gestures, juce::StringArray ({ "begin 28", "end 28" }));
        EXPECT_EQ (fx.getIndexedParameter (Effect::pAgitation1Speed), 0.0f);
        EXPECT_GT (fx.getIndexedParameter (Effect::pAgitation3Speed), 0.0f);
    }

    // The value labels.
    static void typeValues (Open& e)
    {
        auto& fx = *e.effect;
        auto& p = e.panel();
        p.weakLabel->juce::Label::setText ("25", juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Effect::pWeak), 0.25f);
        p.gainLabel->juce::Label::setText ("-12", juce::sendNotificationSync);
        EXPECT_EQ (fx.getIndexedParameterText (Effect::pGain).trim(), "-12");
        p.smoothLabel->juce::Label::setText ("900", juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Effect::pSmooth), 1.0f) << "held to 0..1";
    }
    static juce::Component& plainLabel (Panel& p) { return *p.weakLabel; }
    static constexpr int plainLabelParameter = Effect::pWeak;
    /** Steps checked against what one step of the converter family gives. */
    static std::vector<LabelStepRow<Panel>> labelSteps()
    {
        const auto gain = held<MyJuceLabel, &Panel::gainLabel, Panel>;
        return {
            { "weak up", held<MyJuceLabel, &Panel::weakLabel>, Effect::pWeak, 0.5f, -6.0f, false, nullptr },
            { "medium down, large", held<MyJuceLabel, &Panel::mediumLabel>, Effect::pMedium, 0.5f, 6.0f, true, nullptr },
            { "strong down", held<MyJuceLabel, &Panel::strongLabel>, Effect::pStrong, 0.5f, 6.0f, false, nullptr },
            { "smoothness up", held<MyJuceLabel, &Panel::smoothLabel>, Effect::pSmooth, 0.5f, -6.0f, false, nullptr },
            { "mix down", held<MyJuceLabel, &Panel::mixLabel>, Effect::pMix, 1.0f, 6.0f, false, nullptr },
            { "gain up", gain, Effect::pGain, 0.5f, -6.0f, false, nullptr },
            { "gain down, large", gain, Effect::pGain, 0.5f, 6.0f, true, nullptr },
            { "interpolation time up", held<MyJuceLabel, &Panel::interSpeedLabel>, Effect::pInterSpeed, 0.2f, -6.0f, false, nullptr },
            { "agitation depth up", held<MyJuceLabel, &Panel::agitAmplLabel>, Effect::pAgitation1Ampl, 0.0f, -6.0f, false, nullptr },
            { "agitation speed up", held<MyJuceLabel, &Panel::agitSpeedLabel>, Effect::pAgitation1Speed, 0.0f, -6.0f, false, nullptr },
        };
    }
    /** Parameters without a converter step, the hidden FFT size, and indices out of range. */
    static std::vector<int> notStepped() { return { Effect::pBands, Effect::pBegin, -3, 99, Contrast::pFftSize }; }

    // The view's spectra: the input's line and the output's, here fed the same spectrum.
    using View = ContrastView;
    /** The line of the output spectrum, a height a column. */
    static const std::vector<float>& outputCurve (ContrastView& v) { return v.getOutputCurve(); }
    static std::vector<const std::vector<float>*> curves (ContrastView& v) { return { &v.getInputCurve(), &v.getOutputCurve() }; }
    static void showSpectrum (ContrastView& v, const float* spectrum, long bins) { v.setSpectrum (spectrum, spectrum, bins); }
    static constexpr double topEdgePower = 60.0;
    static constexpr int largestBins = 8192;
    static std::vector<int> widthsAroundTheLargest() { return { 9000, 8192, 700, 3, 1 }; }
    static constexpr FewBinsRow fewBins { 304, 128, 2, 5 };
    /** The gradient follows the height. */
    static void checkResized (ContrastView& v) { EXPECT_EQ (v.getGradient().point1, juce::Point<float> (0.0f, (float) v.getHeight())); }

    // The view following a 5 kHz tone, then a 1 kHz one.
    static constexpr int followTolerance = 2;
    static constexpr float loudBelow = 0.4f;
    static double firstTone (Recording&) { return 5000.0; }
    static double firstHeard (Recording&) { return 5000.0; }
    static constexpr const char* firstPicture = "editor-tone-5000Hz";
    static void checkFirstTone (Open&, const juce::Image&, int) {}
    static double secondTone (Recording&) { return 1000.0; }
    /** The old tone is gone. */
    static void checkSecondTone (Open& e, int firstColumn)
    {
        auto& v = e.view();
        EXPECT_GT (v.getOutputCurve()[(size_t) firstColumn], (float) v.getHeight() * 0.6f) << "the old tone is gone";
    }
    static void checkSilentPicture (Open&, const juce::Image&, int) {}

    // Highlights.
    static std::vector<HighlightRow<Panel>> highlights()
    {
        using namespace highlight;
        return {
            { Effect::pWeak, 1, 0, juce::Colours::blue, { { highlightOf<&Panel::weakSlider>, blue }, { highlightOf<&Panel::weakLabel>, blue }, { highlightOf<&Panel::mediumLabel>, off } } },
            { Effect::pGain, 1, 0, {}, { { highlightOf<&Panel::gainSlider>, red }, { highlightOf<&Panel::gainLabel>, red } } },
            { Effect::pGain, 0, 0, {}, { { highlightOf<&Panel::gainSlider>, off } } },
            { Effect::pAgitation3Ampl, 1, 2, {}, { { highlightOf<&Panel::agitAmplLabel>, green } } },
            { Effect::pAgitation4Speed, 1, 3, {}, { { highlightOf<&Panel::agitSpeedLabel>, yellow } } },
            { Effect::pGainAgit, 1, 0, {}, { { highlightOf<&Panel::gainAgitButton>, red } } },
            { Effect::pBands, 1, 1, {}, { { highlightOf<&Panel::bandsPopup>, blue } } },
            { Effect::pPreset, 1, 0, {}, { { highlightOf<&Panel::presets>, red } } },
            // Parameters without a control of their own, and indices beyond the table: nothing
            // but a repaint.
            { Effect::pThreshold1, 1, 0, {}, {} },
            { Effect::pBegin, 1, 0, {}, {} },
            { 66, 1, 0, {}, {} },
            { -1, 1, 0, {}, {} },
        };
    }
    static std::vector<ReportedIndexRow<Panel>> reportedIndices()
    {
        return { { held<juce::Component, &Panel::interSpeedLabel>, 2 }, { held<juce::Component, &Panel::view>, -1 }, { held<juce::Component, &Panel::superPreset>, -1 }, { held<juce::Component, &Panel::logoButton>, -1 }, { held<juce::Component, &Panel::bandH>, -1 }, { held<juce::Component, &Panel::presets>, 0 }, { held<juce::Component, &Panel::agitSpeedLabel>, 16 } };
    }

    // Opening and closing while the audio runs.
    static void everyTenthOpening (Editor& e, int)
    {
        auto& p = e.getPanel();
        paneltest::dragBy (*p.mixSlider, -10.0f);
        paneltest::dragBy (*p.view, 10.0f);
    }
    /** Closed in the middle of a drag of the view. */
    static juce::Component* draggedWhenClosed (Editor& e) { return e.getPanel().view.get(); }
    static constexpr float closedDragDx = 5.0f, closedDragDy = 0.0f;
    static constexpr bool closedDragLeavesAGestureOpen = false;

    // Pictures, under build/tests/effects/contrast/snapshots/.
    static std::vector<SnapshotSize> pictureSizes()
    {
        return { { 540, 380, 1.0f, "editor-540x380" },
                 { 540, 380, 2.0f, "editor-540x380@2x" },
                 { 1080, 760, 1.0f, "editor-1080x760" },
                 { 900, 420, 1.0f, "editor-900x420" },
                 { 600, 700, 1.0f, "editor-600x700" } };
    }
    static juce::Image snapshot (juce::Component& c, const juce::String& name, float scale) { return paneltest::SnapshotFolder { juce::File (CONTRAST_SNAPSHOT_DIR) }(c, name, scale); }
    /** Weak lowered, strong raised, a narrower range, some agitation, and a chord through the
        effect so that the view shows both spectra. */
    static void dressForPictures (Open& e)
    {
        // A little noise, so that the weak bands have something to lower.
        dressWithAChord (e, { { Effect::pWeak, 0.05f }, { Effect::pStrong, 1.0f }, { Effect::pThreshold1, 0.4f }, { Effect::pThreshold2, 0.75f }, { Effect::pBegin, 0.02f }, { Effect::pEnd, 0.6f }, { Effect::pMix, 0.8f }, { Effect::pGainAgit, 1.0f }, { Effect::pAgitation, 1.0f } }, { 220.0, 440.0, 660.0, 1320.0, 2500.0, 5000.0, 9000.0 }, 0.002f, chordTone, [] (Recording& fx, const std::vector<float>& x)
                         { cttest::process (fx, x, 2, 512); });
    }
    static std::vector<float> chordTone (int length, double hz, double amplitude) { return cttest::sine (length, hz, 44100.0, amplitude); }
    /** The view's lines where the values put them, in their colours, and the panel's background
        around it. */
    static void checkPicture (Open& e, const juce::Image& image, const SnapshotSize& s)
    {
        auto& v = e.view();
        const auto at = [&] (int x, int y)
        { return image.getPixelAt (juce::roundToInt ((float) (v.getX() + x) * s.scale), juce::roundToInt ((float) (v.getY() + y) * s.scale)); };
        const int line2 = (int) std::floor (v.getThresholdLine2() * (float) v.getHeight());
        const int end = (int) std::floor (0.6f * (float) v.getWidth());
        EXPECT_TRUE (uitest::near (at (end + 5, line2), ContrastView::palette.threshold2, 40)) << at (end + 5, line2).toDisplayString (true);
        EXPECT_TRUE (uitest::near (at (end, 3), ContrastView::palette.range, 40)) << at (end, 3).toDisplayString (true);
        EXPECT_TRUE (uitest::near (image.getPixelAt (juce::roundToInt (2.0f * s.scale), juce::roundToInt ((float) (s.h - 30) * s.scale)),
                                   juce::Colour (0xff4e564e), 8));
    }
};

using SpectralEditors = ::testing::Types<SpectrobendEditorTraits, SlidespecEditorTraits, ContrastEditorTraits>;
/** The equalisers' editors: the columns their window's cases need. */
template <bool stereo>
struct EqualizeEditorTraits : EqualizeTraits<stereo>
{
    using Open = std::conditional_t<stereo, eqeditortest::OpenStereo, eqeditortest::OpenMono>;
    using Recording = typename Open::Effect;
    using Editor = typename Open::Editor;
    static constexpr int designWidth = stereo ? 560 : 550, designHeight = stereo ? 458 : 380;
    static std::vector<std::pair<int, int>> oversizedStoredSizes() { return { { 8000, 300 }, { 300, 200 } }; }
    static constexpr bool ticksWhileTheSizeComes = true;
    /** The wheel over the first curve's level. */
    static std::vector<ControlOf<Open>> wheeledControls()
    {
        return { { stereo ? (int) Equal::pLeftLevel : (int) EqualMono::pLevel, [] (Open& e) -> juce::Component&
                   { return *e.panel().getCurve (0).levelSlider; } } };
    }
    static constexpr float wheelDeltaX = 0.1f;
    /** The value a configuration file saves and loads back: the first curve's level. */
    static constexpr int savedParameter = stereo ? (int) Equal::pLeftLevel : (int) EqualMono::pLevel;

    using Panel = EqualPanel;
    /** The frames lie under the controls; the documentation's click area lies over the painted
        family logo. */
    static std::vector<const juce::Component*> lyingUnder (Panel& p)
    {
        std::vector<const juce::Component*> under { p.docButton.get() };
        for (auto* c : p.getChildren())
            if (c->getName().startsWith ("cadre"))
                under.push_back (c);
        return under;
    }
    static std::vector<std::pair<const juce::Component*, const juce::Component*>> sharingTheirBox (Panel&) { return {}; }
    static std::vector<std::pair<int, int>> overlapSizes() { return { { designWidth, designHeight }, { 1120, 916 }, { 1000, 520 }, { 600, 1200 } }; }

    // A refresh with no flag raised: a band of the first curve.
    static constexpr UnflaggedRow<Panel> unflagged { (stereo ? (int) Equal::pLeftBand1 : (int) EqualMono::pBand1) + 4, 0.2f, [] (Panel& p)
                                                     { return p.getCurve (0).editor->getValue (4) != 0.2f; } };
    /** A press on the curve lasts until its release, its gestures open on every band. */
    static std::vector<MidDragRow<Open>> midDrags()
    {
        constexpr int firstBand = stereo ? (int) Equal::pLeftBand1 : (int) EqualMono::pBand1;
        return { { [] (Open& e) -> juce::Component&
                   { return e.curve (0); },
                   [] (juce::Component&)
                   { return juce::Point<float> (50.0f, 30.0f); },
                   { 80.0f, 40.0f },
                   firstBand + 30,
                   { firstBand + 30, firstBand },
                   false } };
    }
    // Opening and closing while the audio runs: a sine a curve, every tenth editor's curve and
    // level dragged.
    static void prepareForTheAudio (Recording& fx) { eqtest::prepare (fx, 44100.0, 256); }
    static std::unique_ptr<uitest::AudioRunning> runTheAudio (Recording& fx)
    {
        return std::make_unique<uitest::AudioRunning> (fx, fx.getNumCurves(), [] (int c, double phase)
                                                       { return 0.3f * (float) std::sin (phase * (1.0 + 0.3 * c)); });
    }
    static void beforeTheAudio (Recording&) {}
    static void everyTenthOpening (Editor& e, int cycle)
    {
        auto& curve = *e.getPanel().getCurve (0).editor;
        const juce::Point<float> a { (float) curve.getColumn (cycle % 31).getCentreX(), (float) (curve.getKnobSize() / 2) + (float) curve.getTravel() * (1.0f - 0.8f) };
        uitest::press (curve, a.x, a.y);
        uitest::drag (curve, a.x + 30.0f, a.y + 10.0f);
        uitest::release (curve, a.x + 30.0f, a.y + 10.0f);
        paneltest::dragBy (*e.getPanel().getCurve (0).levelSlider, -10.0f);
        e.updateParametersFromFilter();
    }
    static juce::Component* draggedWhenClosed (Editor&) { return nullptr; }
    static constexpr float closedDragDx = 0.0f, closedDragDy = 0.0f;
    static constexpr bool closedDragLeavesAGestureOpen = false;

    static void withoutAFlag (typename EqualizeEditorTraits::Open&) {}
    static void afterARefreshWithoutAFlag (typename EqualizeEditorTraits::Open&) {}

    // The value labels: the first curve's, and the depth of the knobs' third group.
    static constexpr StartValue labelStart = StartValue::notifyingTheHost;
    static std::vector<LabelStepRow<Panel>> labelSteps()
    {
        constexpr int gain = stereo ? (int) Equal::pLeftGain : (int) EqualMono::pGain;
        constexpr int band = stereo ? (int) Equal::pLeftBand : (int) EqualMono::pBand;
        constexpr int level = stereo ? (int) Equal::pLeftLevel : (int) EqualMono::pLevel;
        constexpr int depth3 = stereo ? 85 : 45;
        const auto gainLabel = +[] (Panel& p)
        { return p.getCurve (0).gainLabel.get(); };
        const auto bandLabel = +[] (Panel& p)
        { return p.getCurve (0).bandLabel.get(); };
        const auto levelLabel = +[] (Panel& p)
        { return p.getCurve (0).levelLabel.get(); };
        const float minus1dB = eqtest::bandKnob ("-1.00");
        return {
            { "gain up 3 dB with Command", gainLabel, gain, minus1dB, -6.0f, true, "2", 0 },
            { "gain down 1 dB", gainLabel, gain, minus1dB, 6.0f, false, "-2", 0 },
            { "gain at the top", gainLabel, gain, 1.0f, -6.0f, true, "12", 0 },
            { "band up", bandLabel, band, 5.0f / 31.0f, -6.0f, false, "6:   63", 0 },
            { "band down 3 with Command", bandLabel, band, 5.0f / 31.0f, 6.0f, true, "2:   25", 0 },
            { "level down 6 dB with Command", levelLabel, level, 96.0f / 108.0f, 6.0f, true, "-6", 0 },
            { "depth of group 3", held<MyJuceLabel, &Panel::agitAmplLabel, Panel>, depth3, 0.0f, -6.0f, false, "0.1 %", 2 },
        };
    }
    /** Indices the editor does not know, and the preset, which no label steps. */
    static std::vector<int> notStepped() { return { -1, stereo ? (int) Equal::numParameters : (int) EqualMono::numParameters, 0 }; }
    static std::vector<float> parameterValues (MyEffect& e) { return eqtest::parameterValues (e); }

    // Pictures, under build/tests/effects/equalize/snapshots/.
    static std::vector<SnapshotSize> pictureSizes()
    {
        if constexpr (stereo)
            return { { 560, 458, 1.0f, "stereo-560x458" },
                     { 560, 458, 2.0f, "stereo-560x458@2x" },
                     { 1120, 916, 1.0f, "stereo-1120x916" },
                     { 1000, 520, 1.0f, "stereo-1000x520" } };
        else
            return { { 550, 380, 1.0f, "mono-550x380" },
                     { 550, 380, 2.0f, "mono-550x380@2x" },
                     { 1100, 760, 1.0f, "mono-1100x760" },
                     { 980, 430, 1.0f, "mono-980x430" } };
    }
    static juce::Image snapshot (juce::Component& c, const juce::String& name, float scale) { return eqeditortest::snapshot (c, name, scale); }
    /** Every curve shaped (a low shelf, a dip in the middle, a lift or a fall of the highs), a
        chord through the effect so that the curves show their bands' levels, a band selected with
        Shift (it blinks) and one the host highlights. */
    static void dressForPictures (Open& e)
    {
        auto& fx = *e.effect;
        const int firstBand = stereo ? (int) Equal::pLeftBand1 : (int) EqualMono::pBand1;
        if constexpr (stereo)
        {
            fx.setParameterNotifyingHost (Equal::pLink, 1.0f);
            fx.setParameterNotifyingHost (Equal::pLink, 0.0f);
        }
        for (int c = 0; c < fx.getNumCurves(); ++c)
            for (int k = 0; k < 31; ++k)
                fx.setParameterNotifyingHost (firstBand + 31 * c + k, curveShape (k, c == 0 ? 1.0f : -0.6f));
        eqtest::prepare (fx, 44100.0, 512);
        const auto chord = snapshotChord ({ 100.0, 250.0, 630.0, 1600.0, 4000.0, 10000.0 }, chordTone, [] (double)
                                          { return 0.12; });
        eqtest::process (fx, chord, fx.getNumCurves(), 512);
        e.editor->updateParametersFromFilter();
        auto& curve = e.curve (0);
        const int x = curve.getColumn (5).getCentreX();
        uitest::click (curve, (float) x, 10.0f, uitest::leftButton (juce::ModifierKeys::shiftModifier));
        e.editor->SetControlHighliteInfo (firstBand + 20, 1, 1);
        for (int i = 0; i < 4; ++i)
            e.tick();
    }
    static std::vector<float> chordTone (int length, double hz, double amplitude) { return eqtest::sine (length, hz, 44100.0, amplitude); }
    /** A band's value on the pictures' curve, as typed to a tenth of a decibel. */
    static float curveShape (int band, float tilt)
    {
        const float t = (float) band / 30.0f;
        const float dB = 6.0f * std::exp (-t * 8.0f) - 9.0f * std::exp (-std::pow ((t - 0.5f) / 0.12f, 2.0f)) + tilt * 8.0f * t * t;
        char text[32] {};
        std::snprintf (text, sizeof (text), "%.1f", (double) dB);
        return eqtest::bandKnob (text);
    }
    static void checkPicture (Open&, const juce::Image&, const SnapshotSize&) {}
};

/** Every effect's editor, for the cases of the window they all share. */
using AllEditors = ::testing::Types<SpectrobendEditorTraits, SlidespecEditorTraits, ContrastEditorTraits, EqualizeEditorTraits<true>, EqualizeEditorTraits<false>>;

/** The editors with a spectrum view of their own. */
using SpectrumViewEditors = ::testing::Types<SlidespecEditorTraits, ContrastEditorTraits>;
} // namespace effecttest
