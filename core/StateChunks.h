#pragma once

#include <juce_core/juce_core.h>

namespace qor
{
/** The state entry points as the processor base runs them: an effect whose state is its programs
    hands the base one of these (core/ProgramState.h). Host's state thread, normally the message
    thread. */
class StateChunks
{
public:
    virtual ~StateChunks() = default;

    /** Every program, or the current one only. */
    virtual void write (juce::MemoryBlock& dest, bool allPrograms) = 0;
    /** Replaces every program, or the current one; false, nothing changed, for a refused state. */
    virtual bool read (const void* data, int size, bool allPrograms) = 0;
    /** Whether a program state sounds as the current program does. */
    virtual bool compare (const void* data, int size) = 0;
};
} // namespace qor
