/*
 * Turns raw MIDI messages into controls, carries them through a queue, and holds the records that
 * bind parameters to them. MidiInputQueue::push decodes each event and stores the usable ones, and
 * pop hands them out in order of arrival. boundParameterValue then turns a control and a binding
 * into a parameter value between 0 and 1, or into nothing. MidiBindingTable guards its records and
 * the last control with one lock and returns copies. Records restored from stored bytes go through
 * decodeMidiBlock, which corrects each one before it enters the table.
 */
#include "core/MidiBinding.h"

#include <cmath>
#include <cstring>

namespace qor
{
namespace
{
// The part of a stored record that a state restores; the reserved word stays as it is.
constexpr size_t storedFields = 4;

// Clamps to the nearest limit: channel 20 becomes 16 and number 200 becomes 127. An unknown kind
// unbinds the record but leaves its other fields in place.
MidiBinding limitedBinding (MidiBinding b) noexcept
{
    if (b.kind < midiNone || b.kind > midiAftertouch)
        b.kind = midiNone;
    b.channel = juce::jlimit (1, 16, b.channel);
    b.number = juce::jlimit (0, 127, b.number);
    b.note = juce::jlimit (0, 127, b.note);
    return b;
}
} // namespace

// Reads one message. On false, decoded is left untouched, since it is assigned only after a
// message was accepted.
bool decodeMidiControl (const uint8_t* data, int size, MidiControl& decoded) noexcept
{
    // A status byte has its top bit set. Data that starts without one, as under running status, is
    // refused.
    if (data == nullptr || size < 2 || (data[0] & 0x80) == 0)
        return false;

    const int type = data[0] & 0xf0;
    const int d1 = data[1] & 0x7f;
    // -1 marks a missing third byte, which 0 could not do because 0 is a valid data value.
    const int d2 = size >= 3 ? data[2] & 0x7f : -1;

    MidiControl c;
    // The low four bits hold 0..15 while bindings count from 1: status 0xb2 is channel 3.
    c.channel = (data[0] & 0x0f) + 1;

    switch (type)
    {
        case 0xb0:
            if (d2 < 0)
                return false;
            c.kind = midiController;
            c.number = d1;
            // Dividing by 128 puts the middle position 64 at exactly 0.5. The top position would
            // then stop at 0.992, so 127 is set to 1 by itself.
            c.value = d2 == 127 ? 1.0f : float (d2) / 128.0f;
            c.step = d2;
            break;

        case 0xe0:
        {
            if (d2 < 0)
                return false;
            // The low seven bits come first. A centred wheel sends 0 and 64, which gives 8192 and
            // a value just above 0.5.
            const int pitch = d1 | (d2 << 7);
            c.kind = midiPitchWheel;
            c.value = float (pitch) / 16383.0f;
            c.step = d2;
            break;
        }

        case 0x90:
            // A note-on with velocity 0 means note-off, so it is refused along with a message that
            // lacks its velocity.
            if (d2 <= 0)
                return false;
            c.kind = midiNote;
            c.note = d1;
            // The value comes from the key and not from the velocity: key 60 gives about 0.47.
            c.value = float (d1) / 127.0f;
            c.step = d1;
            break;

        case 0xc0:
            c.kind = midiProgramChange;
            c.value = float (d1) / 127.0f;
            c.step = d1;
            break;

        default:
            return false;
    }
    decoded = c;
    return true;
}

// Chooses by the binding's kind and compares neither the channel nor the controller number, so the
// control has to be matched to the binding beforehand. An empty result means the parameter stays
// as it is.
std::optional<float> boundParameterValue (const MidiBinding& binding, const MidiControl& control, bool discrete,
                                          int numSteps, float current, float keyboardValue) noexcept
{
    switch (binding.kind)
    {
        case midiController:
        case midiPitchWheel:
            return control.value;

        case midiNote:
            if (! discrete)
                return keyboardValue;
            if (numSteps < 3)
            {
                if (control.step != binding.note)
                    return std::nullopt;
                // The bound key flips a switch: 0 becomes 1 and 1 becomes 0. An unknown (NaN)
                // current value counts as off, so the first press turns it on.
                return 1.0f - juce::jlimit (0.0f, 1.0f, std::isnan (current) ? 0.0f : current);
            }
            else
            {
                // The bound key is the first step and the keys above it choose the next ones. With
                // 5 steps and key 60 bound, key 62 gives 2 / 4 = 0.5 and 64 gives 1; 59 and 65
                // fall outside and change nothing.
                const float v = float (control.step - binding.note) / float (numSteps - 1);
                if (v < 0.0f || v > 1.0f)
                    return std::nullopt;
                return v;
            }

        case midiProgramChange:
            // A discrete parameter with fewer than two steps has no step to choose: it follows
            // the program number like a continuous one.
            if (discrete && numSteps >= 2)
                return juce::jmin (1.0f, float (control.step) / float (numSteps - 1));
            return control.value;

        default:
            return std::nullopt;
    }
}

juce::String bindingText (const MidiBinding& b)
{
    if (b.kind == midiNone)
        return {};

    juce::String text (b.channel);
    switch (b.kind)
    {
        case midiController:
            switch (b.number)
            {
                case 0: return text + " : Bank Select";
                case 1: return text + " : Modulation";
                case 2: return text + " : Breath Controller";
                case 4: return text + " : Foot Controller";
                case 5: return text + " : Portamento Time";
                case 7: return text + " : Main Volume";
                case 10: return text + " : Pan";
                case 11: return text + " : Expression";
                case 12: return text + " : Effect 1";
                case 13: return text + " : Effect 2";
                default: return text + " : CC " + juce::String (b.number);
            }
        case midiNote: return text + " : Keyboard " + juce::String (b.note);
        case midiPitchWheel: return text + " : Pitch Wheel";
        case midiProgramChange: return text + " : Program Change";
        case midiChannelAftertouch: return text + " : Channel Aftertouch";
        case midiAftertouch: return text + " : Aftertouch " + juce::String (b.number);
        default: return text;
    }
}

// Stricter than limitedBinding about the channel: one out of range goes back to 1, not to the
// nearest limit.
MidiBinding sanitizedBinding (MidiBinding b) noexcept
{
    // Kinds that incoming MIDI never produces (and garbage) unbind the record. An unbound
    // record keeps its fields, as InitMIDI and the panel left them, so a state reloads to itself.
    if (b.kind < midiNone || b.kind > midiProgramChange)
    {
        b.kind = midiNone;
        b.channel = 1;
        b.number = 0;
        b.note = 0;
        return b;
    }
    if (b.channel < 1 || b.channel > 16)
        b.channel = 1;
    b.number = juce::jlimit (0, 127, b.number);
    b.note = juce::jlimit (0, 127, b.note);
    return b;
}

bool decodeMidiBlock (const void* data, size_t size, std::vector<MidiBinding>& table)
{
    // A size that is no whole number of records is refused before the table is touched. An empty
    // block is accepted and changes nothing.
    if (size % sizeof (MidiBinding) != 0 || (data == nullptr && size > 0))
        return false;

    // Surplus stored records are ignored, and table entries beyond the stored ones keep their
    // present values.
    const auto count = juce::jmin (size / sizeof (MidiBinding), table.size());
    const auto* bytes = static_cast<const uint8_t*> (data);
    for (size_t i = 0; i < count; ++i)
    {
        int32_t stored[storedFields];
        // Copied because the bytes may not be aligned for int32_t. The order kind, channel,
        // number, note is part of the stored format.
        std::memcpy (stored, bytes + i * sizeof (MidiBinding), sizeof (stored));
        MidiBinding b = table[i];
        b.kind = stored[0];
        b.channel = stored[1];
        b.number = stored[2];
        b.note = stored[3];
        table[i] = sanitizedBinding (b);
    }
    return true;
}

//==============================================================================
void MidiInputQueue::push (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        MidiControl control;
        if (! decodeMidiControl (event.data, event.numBytes, control))
            continue;

        // The scope publishes its slot when it ends with this pass of the loop, after the control
        // has been written, so the reader never sees an unfilled slot. When the queue is full both
        // blocks are empty and the control is counted as dropped.
        const auto scope = fifo.write (1);
        if (scope.blockSize1 > 0)
            items[(size_t) scope.startIndex1] = control;
        else if (scope.blockSize2 > 0)
            items[(size_t) scope.startIndex2] = control;
        else
            dropped.fetch_add (1);
    }
}

// dest needs room for maxCount items. Waiting controls may wrap around the end of the storage:
// with two at the end and one at the start, dest[0] and dest[1] come from the first block and
// dest[2] from the second.
int MidiInputQueue::pop (MidiControl* dest, int maxCount) noexcept
{
    const auto scope = fifo.read (maxCount);
    for (int i = 0; i < scope.blockSize1; ++i)
        dest[i] = items[(size_t) (scope.startIndex1 + i)];
    for (int i = 0; i < scope.blockSize2; ++i)
        dest[scope.blockSize1 + i] = items[(size_t) (scope.startIndex2 + i)];
    return scope.blockSize1 + scope.blockSize2;
}

//==============================================================================
bool MidiBindingTable::exists() const
{
    const juce::ScopedLock sl (lock);
    return ! records.empty();
}

int MidiBindingTable::size() const
{
    const juce::ScopedLock sl (lock);
    return (int) records.size();
}

// Does nothing once records exist, so a repeated call cannot wipe bindings.
void MidiBindingTable::create (int n)
{
    const juce::ScopedLock sl (lock);
    if (records.empty() && n > 0)
        records.assign ((size_t) n, MidiBinding {});
}

// n counts only while the table is empty; an existing table keeps its size and gets default
// records.
void MidiBindingTable::reset (int n)
{
    const juce::ScopedLock sl (lock);
    if (records.empty() && n > 0)
        records.resize ((size_t) n);
    std::fill (records.begin(), records.end(), MidiBinding {});
}

std::optional<MidiBinding> MidiBindingTable::get (int index) const
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (index, records.size()))
        return std::nullopt;
    return records[(size_t) index];
}

bool MidiBindingTable::set (int index, const MidiBinding& binding)
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (index, records.size()))
        return false;
    records[(size_t) index] = limitedBinding (binding);
    return true;
}

bool MidiBindingTable::unbind (int index)
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (index, records.size()))
        return false;
    // Only the kind is cleared; channel, number and note stay in the record.
    records[(size_t) index].kind = midiNone;
    return true;
}

bool MidiBindingTable::unbindAll()
{
    const juce::ScopedLock sl (lock);
    for (auto& r : records)
        r.kind = midiNone;
    // Tells whether there is a table, not whether anything was bound.
    return ! records.empty();
}

std::vector<MidiBinding> MidiBindingTable::getAll() const
{
    const juce::ScopedLock sl (lock);
    return records;
}

void MidiBindingTable::setAll (std::vector<MidiBinding> newRecords)
{
    const juce::ScopedLock sl (lock);
    jassert (records.empty() || newRecords.size() == records.size());
    records = std::move (newRecords);
}

MidiBindingTable::LastControl MidiBindingTable::getLastControl() const
{
    const juce::ScopedLock sl (lock);
    return last;
}

void MidiBindingTable::setLastControl (const LastControl& control)
{
    const juce::ScopedLock sl (lock);
    last = control;
}

// Makes a parameter's binding the last control. An unbound parameter or a bad index leaves the
// previous one standing.
void MidiBindingTable::touch (int index)
{
    const juce::ScopedLock sl (lock);
    if (! juce::isPositiveAndBelow (index, records.size()))
        return;
    const auto& r = records[(size_t) index];
    if (r.kind == midiNone)
        return;
    last.kind = r.kind;
    last.channel = r.channel;
    last.number = r.number;
}

} // namespace qor
