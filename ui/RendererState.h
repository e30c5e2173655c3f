#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qor::ui
{
/** The software renderer's current state (its image, transform, clip and fill), which JUCE keeps
    protected: code that writes a renderer's pixels directly reads where they are from it.

    Threads: message thread (painting). */
struct RendererState final : juce::LowLevelGraphicsSoftwareRenderer
{
    using State = juce::RenderingHelpers::SoftwareRendererSavedState;
    using Regions = juce::RenderingHelpers::ClipRegions<State>;

    static State& of (juce::LowLevelGraphicsSoftwareRenderer& r) { return *(r.*(&RendererState::stack)); }
};
} // namespace qor::ui
