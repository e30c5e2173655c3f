#pragma once

// The editor columns of the effects' table: how to open each effect's editor, its design size,
// and the controls a shared case drives.
#include "EffectTraits.h"

#include "tests/effects/contrast/EditorTestSupport.h"
#include "tests/effects/slidespec/EditorTestSupport.h"
#include "tests/effects/spectrobend/EditorTestSupport.h"

#include <functional>
#include <utility>
#include <vector>

namespace effecttest
{
/** A parameter and the control of the open panel that sets it. */
template <typename Open>
using ControlOf = std::pair<int, std::function<juce::Component&(Open&)>>;

struct SpectrobendEditorTraits : SpectrobendTraits
{
    using Open = sbeditortest::OpenEditor;
    using Recording = sbeditortest::RecordingSpectrobend;
    using Editor = SpectrobendEditor;
    static constexpr int designWidth = 540, designHeight = 380;
    static std::vector<std::pair<int, int>> oversizedStoredSizes() { return { { 8000, 300 } }; }
    static constexpr bool ticksWhileTheSizeComes = false; // the message thread alone applies it
    static std::vector<ControlOf<Open>> wheeledControls()
    {
        return { { Effect::pMix, [] (Open& e) -> juce::Component&
                   { return *e.panel().mixSlider; } },
                 { Effect::pSuperSlider, [] (Open& e) -> juce::Component&
                   { return *e.panel().superSlider; } },
                 { Effect::pSmooth, [] (Open& e) -> juce::Component&
                   { return *e.panel().smoothSlider; } } };
    }
    static constexpr float wheelDeltaX = 0.0f;
};

struct SlidespecEditorTraits : SlidespecTraits
{
    using Open = sseditortest::OpenEditor;
    using Recording = sseditortest::RecordingSlidespec;
    using Editor = SlidespecEditor;
    static constexpr int designWidth = 520, designHeight = 380;
    static std::vector<std::pair<int, int>> oversizedStoredSizes() { return { { 8000, 300 }, { 300, 200 } }; }
    static constexpr bool ticksWhileTheSizeComes = true;
    static std::vector<ControlOf<Open>> wheeledControls()
    {
        return { { Effect::pMix, [] (Open& e) -> juce::Component&
                   { return *e.panel().mixSlider; } },
                 { Effect::pInterSpeed, [] (Open& e) -> juce::Component&
                   { return *e.panel().interSpeedSlider; } },
                 { Effect::pFreqShift, [] (Open& e) -> juce::Component&
                   { return *e.panel().view; } } };
    }
    static constexpr float wheelDeltaX = 0.1f;
};

struct ContrastEditorTraits : ContrastTraits
{
    using Open = cteditortest::OpenEditor;
    using Recording = cteditortest::RecordingContrast;
    using Editor = ContrastEditor;
    static constexpr int designWidth = 540, designHeight = 380;
    static std::vector<std::pair<int, int>> oversizedStoredSizes() { return { { 8000, 300 }, { 0, 500 }, { 300, 200 } }; }
    static constexpr bool ticksWhileTheSizeComes = true;
    static std::vector<ControlOf<Open>> wheeledControls()
    {
        return { { Effect::pMix, [] (Open& e) -> juce::Component&
                   { return *e.panel().mixSlider; } },
                 { Effect::pWeak, [] (Open& e) -> juce::Component&
                   { return *e.panel().weakSlider; } },
                 { Effect::pSmooth, [] (Open& e) -> juce::Component&
                   { return *e.panel().smoothSlider; } } };
    }
    static constexpr float wheelDeltaX = 0.1f;
};

using SpectralEditors = ::testing::Types<SpectrobendEditorTraits, SlidespecEditorTraits, ContrastEditorTraits>;
} // namespace effecttest
