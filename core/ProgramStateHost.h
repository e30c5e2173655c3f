#pragma once

#include "core/MidiBinding.h"
#include "core/ScopedControl.h"
#include "core/StateFrame.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace qor
{
struct EditorSize
{
    int width = 0, height = 0;
};

/** What the state chunks of an effect whose state is its programs (core/ProgramState.h) reach
    of the effect: the control lock, the current program, the super slider's slots, the editor
    size, the state frame with its MIDI block, and what follows an accepted state.

    Threads: the host's state thread (normally the message thread), under the control lock.
*/
class ProgramStateHost
{
public:
    virtual ~ProgramStateHost() = default;

    /** The effect's control lock (recursive). */
    virtual void acquireControl() = 0;
    virtual void releaseControl() = 0;

    /** Holds the control lock for the scope. */
    using ScopedControl = ScopedControlOf<ProgramStateHost>;

    /** 0 .. MyEffect::programsPerEffect - 1. */
    virtual int currentProgram() = 0;
    /** The preset on a super-slider slot. */
    virtual int32_t superState (int slot) = 0;
    /** The editor size last used. */
    virtual EditorSize editorSize() = 0;
    /** The open editor's size when called on the message thread with an editor open, else the
        size last used. */
    virtual EditorSize openEditorSize() = 0;

    /** The state frame around the effect's program data (already big-endian) and the MIDI table. */
    virtual void writeStateBlocks (juce::MemoryBlock& dest, const void* programData, size_t programSize) = 0;
    /** Splits a state into its blocks and decodes its MIDI table, changing nothing; false for a
        cut-short or malformed state. */
    virtual bool readStateBlocks (const void* data, int size, StateBlocks& blocks, std::vector<MidiBinding>& midi) = 0;

    // An accepted state, in this order: the running recall ends, the programs are stored, the
    // editor size and the MIDI table it brought are taken, the current program is applied, and
    // the host is asked to read every value again.
    virtual void stopInterpolation() = 0;
    virtual void restoreEditorSize (int width, int height) = 0;
    virtual void applyMidiBindings (std::vector<MidiBinding> table) = 0;
    virtual void valuesReplacedByState() = 0;
};
} // namespace qor
