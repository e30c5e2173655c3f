// MyEffect: the MIDI binding table and incoming MIDI.
#include "core/MyEffect.h"

#include <cmath>

namespace
{
// Final Cut Pro hands effects MIDI that is not the user's.
constexpr int hostIgnoringMidi = 15;
} // namespace

void MyEffect::InitMIDI()
{
    midiBindings.reset (numParameters);
}

void MyEffect::setMidiBind (bool on)
{
    midiBindMode = on;
    currentParameter = -1;
}

void MyEffect::unBindCurrentParameter()
{
    if (midiBindMode && midiBindings.unbind (currentParameter))
        updateEditor();
}

void MyEffect::ResetAllMidiBinding()
{
    if (midiBindings.unbindAll())
        updateEditor();
}

bool MyEffect::setMidiInformation (const void* data, size_t size)
{
    auto table = midiBindings.getAll();
    if (table.empty())
        table.assign ((size_t) numParameters, MidiBinding {});
    if (! qor::decodeMidiBlock (data, size, table))
        return false;
    midiBindings.setAll (std::move (table));
    return true;
}

void MyEffect::applyMidiBindings (std::vector<MidiBinding> records)
{
    if (records.empty())
        return;
    midiBindings.setAll (std::move (records));
    updateEditor();
}

juce::String MyEffect::getCurrentParameterName()
{
    const int index = currentParameter;
    return isValidIndex (index) ? getIndexedParameterName (index) : juce::String();
}

juce::String MyEffect::getCurrentControlMessage()
{
    const auto binding = midiBindings.get (currentParameter);
    return binding ? qor::bindingText (*binding) : juce::String();
}

std::optional<MidiBinding> MyEffect::getMidiBinding (int index)
{
    return midiBindings.get (index);
}

bool MyEffect::setMidiBinding (int index, const MidiBinding& binding)
{
    return midiBindings.set (index, binding);
}

void MyEffect::makeParameterCurrent (int index)
{
    currentParameter = index;
    midiBindings.touch (index);
}

void MyEffect::queueMidiForBinding (const juce::MidiBuffer& midi) noexcept
{
    if (hostKind != hostIgnoringMidi)
        midiInput.push (midi);
}

void MyEffect::processMidiMessages()
{
    if (hostKind == hostIgnoringMidi)
        return;

    midiBindings.create (numParameters);

    std::array<qor::MidiControl, 64> batch;
    for (int count; (count = midiInput.pop (batch.data(), (int) batch.size())) > 0;)
        for (int i = 0; i < count; ++i)
            applyMidiControl (batch[(size_t) i]);
}

void MyEffect::applyMidiControl (const qor::MidiControl& control)
{
    midiBindings.setLastControl ({ control.kind, control.channel, control.number, control.note, 0.0f });

    if (midiBindMode)
    {
        const int index = currentParameter;
        if (auto binding = midiBindings.get (index))
        {
            binding->kind = control.kind;
            binding->channel = control.channel;
            binding->number = control.number;
            binding->note = control.note;
            midiBindings.set (index, *binding);
        }
        updateEditor();
    }

    const auto table = midiBindings.getAll();
    for (int j = 0; j < (int) table.size() && j < numParameters; ++j)
    {
        const auto& binding = table[(size_t) j];
        if (binding.kind != control.kind || binding.channel != control.channel || binding.number != control.number)
            continue;

        const bool discrete = getIndexedParameterDiscrete (j);
        const float keyboard = binding.kind == qor::midiNote && ! discrete ? convertKeyBoardValue (j, control.step, binding.note) : 0.0f;
        const auto value = qor::boundParameterValue (binding, control, discrete, getIndexedParameterNumSteps (j),
                                                     getIndexedParameter (j), keyboard);
        if (! value || std::isnan (*value))
            continue;

        makeParameterCurrent (j);
        setIndexedParameter (j, juce::jlimit (0.0f, 1.0f, *value));
        // The host cannot know of a control it only passed on.
        notifyHostLater (j);
    }
}
