/*
 * Turns queued MIDI controls into bindings and parameter moves. The audio thread only fills the
 * queue; processQueued later empties it and hands each control to applyControl, which in bind mode
 * first rebinds the current parameter, then moves the parameters whose records match. State blocks
 * replace records in the same table.
 */
#include "core/MidiLearn.h"

#include <array>
#include <cmath>

namespace qor
{
namespace
{
// Final Cut Pro hands effects MIDI that is not the user's.
constexpr int hostIgnoringMidi = 15;
} // namespace

bool MidiLearn::hostPassesForeignMidi() const noexcept
{
    return params.hostKind() == hostIgnoringMidi;
}

void MidiLearn::reset()
{
    table.reset (params.count());
}

void MidiLearn::setBindMode (bool on)
{
    bindMode = on;
    currentParameter = -1;
}

void MidiLearn::unbindCurrent()
{
    if (bindMode && table.unbind (currentParameter))
        params.refreshEditor();
}

void MidiLearn::unbindAll()
{
    if (table.unbindAll())
        params.refreshEditor();
}

std::vector<MidiBinding> MidiLearn::fullTable() const
{
    auto records = table.getAll();
    if (records.empty())
        records.assign ((size_t) params.count(), MidiBinding {});
    return records;
}

bool MidiLearn::setFromBlock (const void* data, size_t size)
{
    // Decoding into a copy leaves the live table alone on failure. Starting from the full table
    // lets a short block work: 40 bytes replace records 0 and 1, the others stay.
    auto records = fullTable();
    if (! decodeMidiBlock (data, size, records))
        return false;
    table.setAll (std::move (records));
    return true;
}

void MidiLearn::setTable (std::vector<MidiBinding> records)
{
    if (records.empty())
        return;
    table.setAll (std::move (records));
    params.refreshEditor();
}

juce::String MidiLearn::currentControlText() const
{
    const auto binding = table.get (currentParameter);
    return binding ? bindingText (*binding) : juce::String();
}

void MidiLearn::makeCurrent (int index)
{
    currentParameter = index;
    table.touch (index);
}

void MidiLearn::queue (const juce::MidiBuffer& midi) noexcept
{
    if (! hostPassesForeignMidi())
        input.push (midi);
}

void MidiLearn::processQueued()
{
    if (hostPassesForeignMidi())
        return;

    table.create (params.count());

    std::array<MidiControl, 64> batch;
    for (int count; (count = input.pop (batch.data(), (int) batch.size())) > 0;)
        for (int i = 0; i < count; ++i)
            applyControl (batch[(size_t) i]);
}

void MidiLearn::applyControl (const MidiControl& control)
{
    table.setLastControl ({ control.kind, control.channel, control.number, control.note, 0.0f });

    if (bindMode)
    {
        const int index = currentParameter;
        if (auto binding = table.get (index))
        {
            binding->kind = control.kind;
            binding->channel = control.channel;
            binding->number = control.number;
            binding->note = control.note;
            table.set (index, *binding);
        }
        params.refreshEditor();
    }

    // Read after the bind above, so the control just learned also moves its parameter with this
    // same message.
    const auto records = table.getAll();
    for (int j = 0; j < (int) records.size() && j < params.count(); ++j)
    {
        const auto& binding = records[(size_t) j];
        // The note is not compared: a binding learned from note 60 also answers note 64 on its
        // channel, and noteValue then gets 64 with 60 as reference.
        if (binding.kind != control.kind || binding.channel != control.channel || binding.number != control.number)
            continue;

        const bool discrete = params.isDiscrete (j);
        const float keyboard = binding.kind == midiNote && ! discrete ? params.noteValue (j, control.step, binding.note) : 0.0f;
        const auto value = boundParameterValue (binding, control, discrete, params.numSteps (j),
                                                params.get (j), keyboard);
        // A NaN must stop here, because jlimit only compares and would let it through.
        if (! value || std::isnan (*value))
            continue;

        // With parameters 2 and 5 bound to one controller, both can move and 5 ends up current, so
        // in bind mode the next control goes to 5.
        makeCurrent (j);
        params.set (j, juce::jlimit (0.0f, 1.0f, *value));
        // The host cannot know of a control it only passed on.
        params.notifyHost (j);
    }
}
} // namespace qor
