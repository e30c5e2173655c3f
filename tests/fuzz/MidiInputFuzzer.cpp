// The MIDI a binding table meets: a state's MIDI block (first byte even), or the raw messages of
// a host block (first byte odd), with bind mode on or off by the first byte's second bit.
#include "StateFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& e = qorfuzz::effect();
    const uint8_t mode = data[0];
    ++data;
    --size;

    if ((mode & 1) == 0)
    {
        const auto before = e.getMidiBinding (0);
        const auto b3 = e.getMidiBinding (3);
        if (! e.setMidiInformation (data, size))
            qorfuzz::require (e.getMidiBinding (0)->kind == before->kind && e.getMidiBinding (3)->note == b3->note);
    }
    else
    {
        e.steps = { 2, 11, int (mode >> 4), 0 };
        e.setMidiBind ((mode & 2) != 0);
        if (size > 0)
            e.setParameterNotifyingHost (mode % ProgramEffect::numParams, 0.5f);

        juce::MidiBuffer midi;
        for (size_t at = 0; at < size;)
        {
            const int length = juce::jmin (int (size - at), 1 + (data[at] >> 6));
            midi.addEvent (data + at, length, int (at));
            at += size_t (length);
        }
        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();
        e.processBlock (buffer, midi);
        e.processMidiMessages();
        qorfuzz::require (e.getNumDroppedMidiControls() >= 0);
        e.getCurrentControlMessage();
    }
    qorfuzz::requireSane (e);
    return 0;
}
