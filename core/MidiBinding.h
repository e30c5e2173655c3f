#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

/** The binding of one parameter to one MIDI control, stored as 20 bytes in host byte order in
    the last block of every state. */
struct MidiBinding
{
    int32_t kind = 0;    // qor::MidiKind
    int32_t channel = 1; // 1..16
    int32_t number = 1;  // controller number (kind 1), aftertouch key (kind 6), else 0
    int32_t note = 60;   // reference note (kind 2)
    int32_t reserved = 0;
};
static_assert (sizeof (MidiBinding) == 20, "a binding is stored as 20 bytes");

namespace qor
{
enum MidiKind : int32_t
{
    midiNone = 0,
    midiController = 1,
    midiNote = 2,
    midiPitchWheel = 3,
    midiProgramChange = 4,
    midiChannelAftertouch = 5,
    midiAftertouch = 6
};

/** The control an incoming message stands for, with the value it carries. */
struct MidiControl
{
    int32_t kind = midiNone;
    int32_t channel = 1;
    int32_t number = 0;
    int32_t note = 60;
    float value = 0.0f; // 0..1
    int32_t step = 0;   // the message's own 0..127 number: note, program, controller value
};

/** Decodes a controller, pitch wheel, note-on (velocity above 0) or program change; false for
    any other message or a message too short for its kind. No allocation, no lock. */
bool decodeMidiControl (const uint8_t* data, int size, MidiControl& control) noexcept;

/** What a parameter does when a matching control arrives.
    discrete/numSteps/current: the parameter's; keyboardValue: the effect's value for a note on
    a continuous parameter. Nothing (nullopt) when the control leaves the parameter alone. */
std::optional<float> boundParameterValue (const MidiBinding& binding, const MidiControl& control, bool discrete,
                                          int numSteps, float current, float keyboardValue) noexcept;

/** "<channel> : <control>", the panel's text for a binding; empty for kind 0. */
juce::String bindingText (const MidiBinding& binding);

/** A record read from a state with its fields limited: kinds other than 0..4 become
    {0, 1, 0, 0}; a channel outside 1..16 becomes 1, numbers and notes are held to 0..127. */
MidiBinding sanitizedBinding (MidiBinding binding) noexcept;

/** Applies a state's MIDI block to `table`: record i of the block replaces the kind, channel,
    number and note of entry i, for the records the block holds (at most table.size()).
    False, with `table` untouched, when the block is not a whole number of records. */
bool decodeMidiBlock (const void* data, size_t size, std::vector<MidiBinding>& table);

//==============================================================================
/** Single producer (audio thread), single consumer (message thread) queue of the controls that
    arrive with the host's blocks. Fixed storage: pushing never allocates or locks; when full,
    further messages of the block are dropped. */
class MidiInputQueue
{
public:
    static constexpr int capacity = 512;

    /** Audio thread: queues the bindable messages of one host block. */
    void push (const juce::MidiBuffer& midi) noexcept;

    /** Message thread: moves up to maxCount queued controls into dest; returns the count. */
    int pop (MidiControl* dest, int maxCount) noexcept;

    /** Message thread, while no block runs: forgets everything queued. */
    void clear() noexcept { fifo.reset(); }

    int getNumDropped() const noexcept { return dropped.load(); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<MidiControl, capacity> items {};
    std::atomic<int> dropped { 0 };
};

//==============================================================================
/** The binding table of one instance and the last control seen. Message thread and the host's
    state threads; never the audio thread. Every access holds the table's lock. */
class MidiBindingTable
{
public:
    struct LastControl
    {
        int32_t kind = 0, channel = 0, number = 0, note = 0;
        float value = 0.0f;
    };

    bool exists() const;
    int size() const;

    /** Creates n default records when there are none. */
    void create (int n);
    /** Creates the table when missing and sets every record to its default. */
    void reset (int n);

    std::optional<MidiBinding> get (int index) const;
    /** Stores a record (limited as a stored one); false outside the table. */
    bool set (int index, const MidiBinding& binding);
    /** Kind 0 for one record; false outside the table. */
    bool unbind (int index);
    /** Kind 0 for every record; false when there is no table. */
    bool unbindAll();

    /** A copy of every record (empty when there is none). */
    std::vector<MidiBinding> getAll() const;
    /** Replaces every record; the size must match the table's (or create it). */
    void setAll (std::vector<MidiBinding> records);

    LastControl getLastControl() const;
    void setLastControl (const LastControl& control);
    /** Copies the record's kind, channel and number into the last control when it is bound. */
    void touch (int index);

private:
    mutable juce::CriticalSection lock;
    std::vector<MidiBinding> records;
    LastControl last;
};

} // namespace qor
