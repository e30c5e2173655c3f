#pragma once

// What the state, preset-text and MIDI fuzz targets share: one effect with programs, presets and
// a binding table, kept across inputs, and the checks that every input must pass.
#include "FuzzChecks.h"
#include "ProgramEffect.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace qorfuzz
{
inline ProgramEffect& effect()
{
    // Never destroyed: JUCE's own shutdown objects go before any static of ours at exit.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new ProgramEffect();
    juce::ignoreUnused (juce);
    return *instance;
}

/** Everything a state load may change. */
struct Snapshot
{
    juce::MemoryBlock state;
    int program = 0, width = 0, height = 0;
    std::array<ProgramEffect::Preset, MyEffect::presetsPerProgram> presetsAP {};

    explicit Snapshot (ProgramEffect& e)
        : program (e.getCurrentProgram()), width (e.getEditorWidth()), height (e.getEditorHeight()), presetsAP (e.presetsAP)
    {
        e.getStateInformation (state);
    }

    bool operator== (const Snapshot& o) const
    {
        return state == o.state && program == o.program && width == o.width && height == o.height
               && std::memcmp (presetsAP.data(), o.presetsAP.data(), sizeof (presetsAP)) == 0;
    }
};

/** Every stored field within the range its readers promise. */
inline void requireSane (ProgramEffect& e)
{
    for (const auto& p : e.programs)
    {
        require (p.name[sizeof (p.name) - 1] == 0);
        for (auto v : p.values)
            require (inUnitRange (v));
        for (auto s : p.superConfig)
            require (s >= -1 && s < MyEffect::presetsPerProgram);
        require (p.editorWidth >= 0 && p.editorWidth <= 8192 && p.editorHeight >= 0 && p.editorHeight <= 8192);
        for (const auto& sc : p.sync)
            require (sc.able <= 1 && sc.on <= 1 && sc.count >= 0 && sc.count <= maxStoredSyncCount && sc.note >= 0 && sc.note <= maxSyncNote);
        for (const auto& preset : p.presets)
        {
            require (qor::slotStateOf (preset.state).has_value());
            for (auto v : preset.values)
                require (inUnitRange (v));
        }
    }
    for (const auto& preset : e.presetsAP)
        for (auto v : preset.values)
            require (inUnitRange (v));
    for (int i = 0; i < ProgramEffect::numParams; ++i)
    {
        const auto b = e.getMidiBinding (i);
        require (b.has_value());
        require (b->kind >= 0 && b->kind <= 4 && b->channel >= 1 && b->channel <= 16);
        require (b->number >= 0 && b->number <= 127 && b->note >= 0 && b->note <= 127);
        require (inUnitRange (e.getIndexedParameter (i)));
    }
}

/** A state load either changes nothing or leaves a state that reloads to itself. */
inline void checkStateLoad (const uint8_t* data, size_t size, bool full)
{
    auto& e = effect();
    const Snapshot before (e);
    const bool accepted = e.loadState (data, (int) juce::jmin (size, size_t (std::numeric_limits<int>::max())), full);
    if (! accepted)
    {
        require (Snapshot (e) == before);
        return;
    }

    requireSane (e);
    juce::MemoryBlock written;
    if (full)
        e.getStateInformation (written);
    else
        e.getCurrentProgramStateInformation (written);
    require (e.loadState (written.getData(), (int) written.getSize(), full));
    juce::MemoryBlock again;
    if (full)
        e.getStateInformation (again);
    else
        e.getCurrentProgramStateInformation (again);
    require (again == written);
}
} // namespace qorfuzz
