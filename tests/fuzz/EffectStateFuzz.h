#pragma once

// The harness of the effects' chunk-reader fuzz targets. Each target feeds one input to
// runStateInput with its instance, its snapshot of what a chunk may change, its range checks and
// its templates; the modes are the same for every effect:
//   modes 0, 1, 2 (full reader, program reader, comparison): the chunk itself;
//   modes 3 and up (a valid full state, a valid program state, then the effect's own templates):
//   a 32-bit offset, a 32-bit length (the chunk is cut or zero-padded to it, up to the
//   template's size plus 64), then bytes written over the template at the offset.
// A refused chunk, and any comparison, must leave the instance as it was; an accepted chunk must
// pass the effect's range checks and leave a state that reads back to itself.
#include "FuzzChecks.h"

#include "core/MyEffect.h"
#include "core/StateFrame.h"

#include <juce_events/juce_events.h>

#include <limits>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace qorfuzz
{
/** One instance kept across inputs. Never destroyed: JUCE's own shutdown objects go before any
    static of ours at exit. */
template <typename Effect, typename... Args>
Effect& keptInstance (Args&&... args)
{
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* instance = new Effect (std::forward<Args> (args)...);
    juce::ignoreUnused (juce);
    return *instance;
}

/** The sync settings of one record within the ranges the readers promise. */
template <typename Sync>
void requireSaneSync (const Sync* sync, int count)
{
    for (int i = 0; i < count; ++i)
        require (sync[i].able <= 1 && sync[i].on <= 1 && sync[i].count >= 0 && sync[i].count <= maxStoredSyncCount
                 && sync[i].note >= 0 && sync[i].note <= maxSyncNote);
}

/** What every effect's chunk may change; an effect's snapshot adds its own live state. */
template <typename Effect>
struct StateSnapshot
{
    juce::MemoryBlock state, working;
    std::vector<float> values;
    int program = 0, width = 0, height = 0;

    explicit StateSnapshot (Effect& e) : program (e.getCurrentProgram()), width (e.getEditorWidth()), height (e.getEditorHeight())
    {
        e.getStateInformation (state);
        for (int i = 0; i < e.getMyNumParameters(); ++i)
            values.push_back (e.getIndexedParameter (i));
        for (int k = 0; k < e.numPresets; ++k)
            working.append (&e.getWorkingPreset (k), sizeof (typename Effect::Preset));
    }

    bool operator== (const StateSnapshot& o) const
    {
        return state == o.state && working == o.working && values == o.values && program == o.program && width == o.width
               && height == o.height;
    }
};

/** What an accepted chunk must leave in every spectral effect's tables: each program's load
    switch, terminated name and super slider slots, each stored preset's state, every parameter
    in range and shown; checkProgram and checkPreset add an effect's own fields (checkPreset sees
    the stored presets and the working ones). */
template <typename Effect, typename CheckProgram, typename CheckPreset>
void requireSaneTables (Effect& e, const CheckProgram& checkProgram, const CheckPreset& checkPreset)
{
    for (int k = 0; k < MyEffect::programsPerEffect; ++k)
    {
        const auto& p = e.getProgram (k);
        require (p.loadSpeed <= 1 && p.name[23] == 0);
        for (auto s : p.superState)
            require (s >= -1 && s < Effect::numPresets);
        checkProgram (p);
        for (const auto& preset : p.presets)
        {
            require (qor::slotStateOf (preset.state).has_value()); // a negative state too is out
            checkPreset (preset);
        }
        e.getProgramName (k);
    }
    for (int i = 0; i < Effect::numPresets; ++i)
        checkPreset (e.getWorkingPreset (i));
    for (int i = 0; i < Effect::numParameters; ++i)
    {
        require (inUnitRange (e.getIndexedParameter (i)));
        e.getIndexedParameterText (i);
    }
}

/** A stored editor size: 0 x 0 (the design size) or up to the largest a build ever wrote. */
template <typename Program>
void requireSaneEditorSize (const Program& p, int maxWidth, int maxHeight)
{
    require (p.editorWidth >= 0 && p.editorWidth <= maxWidth && p.editorHeight >= 0 && p.editorHeight <= maxHeight);
}

/** Modes 3 and 4: the instance's own full state and program state. */
template <typename Effect>
juce::MemoryBlock ownStateTemplate (Effect& e, int mode)
{
    juce::MemoryBlock m;
    if (mode == 3)
        e.getStateInformation (m);
    else
        e.getCurrentProgramStateInformation (m);
    return m;
}

/** Patches the template of a mode as the input says. False when the input is too short. */
template <typename MakeTemplate>
bool patchedChunk (const MakeTemplate& makeTemplate, int mode, const uint8_t* data, size_t size, juce::MemoryBlock& chunk)
{
    if (size < 8)
        return false;
    chunk = makeTemplate (mode);
    const size_t full = chunk.getSize();
    const size_t length = readWord (data + 4) % (full + 65);
    const size_t offset = readWord (data) % (full + 1);
    chunk.setSize (juce::jmax (length, offset + (size - 8)), true);
    chunk.copyFrom (data + 8, (int) offset, size - 8);
    chunk.setSize (length, true);
    return true;
}

/** One input (after its mode byte) against one instance. */
template <typename Snapshot, typename Effect, typename RequireSane, typename MakeTemplate>
int runStateInput (Effect& e, int mode, const uint8_t* data, size_t size, const RequireSane& requireSane, const MakeTemplate& makeTemplate)
{
    juce::MemoryBlock chunk;
    if (mode <= 2)
        chunk.append (data, size);
    else if (! patchedChunk (makeTemplate, mode, data, size, chunk))
        return 0;
    const bool allPrograms = mode == 0 || mode == 3 || mode == 5;
    const int chunkSize = (int) juce::jmin (chunk.getSize(), size_t (std::numeric_limits<int>::max()));

    const Snapshot before (e);
    if (mode == 2)
    {
        e.compareStateInformation (chunk.getData(), chunkSize);
        require (Snapshot (e) == before);
        return 0;
    }

    if (allPrograms)
        e.setStateInformation (chunk.getData(), chunkSize);
    else
        e.setCurrentProgramStateInformation (chunk.getData(), chunkSize);

    if (! e.wasLastStateAccepted())
    {
        require (Snapshot (e) == before);
        return 0;
    }
    requireSane (e);
    juce::MemoryBlock written, again;
    e.getStateInformation (written);
    e.setStateInformation (written.getData(), (int) written.getSize());
    require (e.wasLastStateAccepted());
    e.getStateInformation (again);
    require (again == written);
    return 0;
}

/** Modes 5 and 6 of the spectral effects: five records of the previous format, and one. */
template <typename OldRecord>
juce::MemoryBlock oldRecordsTemplate (int mode, OldRecord (*oldRecord) (float))
{
    juce::MemoryBlock m;
    if (mode == 5)
    {
        for (int k = 0; k < MyEffect::programsPerEffect; ++k)
        {
            const auto old = oldRecord (0.2f * float (k));
            m.append (&old, sizeof (old));
        }
    }
    else
    {
        const auto old = oldRecord (0.5f);
        m.append (&old, sizeof (old));
    }
    return m;
}

/** The entry of a spectral effect's target: seven modes, the last two its previous-format
    records. */
template <typename Snapshot, typename Effect, typename RequireSane, typename OldRecord>
int runSpectralStateInput (Effect& e, const uint8_t* data, size_t size, const RequireSane& requireSane, OldRecord (*oldRecord) (float))
{
    if (size < 1)
        return 0;
    const int mode = data[0] % 7;
    return runStateInput<Snapshot> (e, mode, data + 1, size - 1, requireSane, [&] (int m)
                                    { return m <= 4 ? ownStateTemplate (e, m) : oldRecordsTemplate (m, oldRecord); });
}
} // namespace qorfuzz
