#pragma once

#include "core/IndexedParameters.h"
#include "core/MidiBinding.h"

#include <atomic>
#include <optional>
#include <vector>

namespace qor
{
/** What MIDI learn asks of the effect besides its values. hostKind comes on the audio thread
    too; the rest on the message thread. */
class MidiLearnParameters : public IndexedParameters
{
public:
    virtual bool isDiscrete (int index) = 0;
    virtual int numSteps (int index) = 0;
    /** The value a note sets on a continuous parameter bound to referenceNote. */
    virtual float noteValue (int index, int note, int referenceNote) = 0;
    /** Any thread: the host hears of the new value on its own thread. */
    virtual void notifyHost (int index) noexcept = 0;
    /** The host's kind (core/HostType.h), fixed for the effect's life. */
    virtual int hostKind() const noexcept = 0;
};

/** MIDI learn: the table that binds MIDI controls to parameters, the bind mode, the current
    parameter (the one a bind takes) and the controls the audio thread queues for the message
    thread.

    A bound control moves its parameter through the effect's getters and setter; a note on a
    continuous parameter asks the effect for its value (noteValue), and the host hears of every
    move on its own thread (notifyHost).

    Threads: queue() on the audio thread (no allocation, no lock); the rest on the message thread
    or the host's state threads (the table holds its own lock). The current parameter and the
    mode are atomics.
*/
class MidiLearn
{
public:
    explicit MidiLearn (MidiLearnParameters& parameters) noexcept : params (parameters) {}

    /** Message thread: creates the table when missing and unbinds every parameter. */
    void reset();
    bool isBindMode() const noexcept { return bindMode.load(); }
    /** Bind mode on or off; the next parameter touched is the one bound. */
    void setBindMode (bool on);
    void unbindCurrent();
    void unbindAll();

    /** The whole table, one record a parameter also when none was built yet (default records). */
    std::vector<MidiBinding> fullTable() const;
    /** A state's MIDI block over the table; false, table unchanged, when the block is not whole
        records. */
    bool setFromBlock (const void* data, size_t size);
    /** Stores a table a state reader decoded (nothing for an empty one). */
    void setTable (std::vector<MidiBinding> records);

    std::optional<MidiBinding> get (int index) const { return table.get (index); }
    /** The binding panel's edits (fields held to their ranges); false outside the table. */
    bool set (int index, const MidiBinding& binding) { return table.set (index, binding); }
    MidiBindingTable::LastControl getLastControl() const { return table.getLastControl(); }
    /** The text of the current parameter's binding, as the binding panel shows it. */
    juce::String currentControlText() const;
    /** The parameter becomes the current one; its binding becomes the last control seen. */
    void makeCurrent (int index);

    /** Audio thread: queues the host block's bindable messages. */
    void queue (const juce::MidiBuffer& midi) noexcept;
    /** Message thread (the 50 ms timer): binds and applies the controls queued since the last
        call. */
    void processQueued();
    /** Controls dropped because the queue was full. */
    int getNumDropped() const noexcept { return input.getNumDropped(); }

    std::atomic<int> currentParameter { -1 };

private:
    bool hostPassesForeignMidi() const noexcept;
    void applyControl (const MidiControl& control);

    MidiLearnParameters& params;
    MidiBindingTable table;
    MidiInputQueue input;
    std::atomic<bool> bindMode { false };
};
} // namespace qor
