// The audio thread's share of MIDI binding neither allocates nor locks. RealtimeChecks replaces
// the allocation functions and pthread_mutex_lock, so this is a binary of its own.
#include "ProgramEffect.h"
#include "RealtimeChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>

TEST (MidiRealtime, BlocksWithMidiNeitherAllocateNorLock)
{
    ProgramEffect e;
    e.setMidiBinding (0, MidiBinding { 1, 1, 7, 60, 0 });
    e.prepareToPlay (48000.0, 4096);

    juce::AudioBuffer<float> buffer (2, 4096);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    for (int i = 0; i < 200; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, i % 128), i);
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, uint8_t (90)), 300);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 100), 301);
    midi.addEvent (juce::MidiMessage::programChange (1, 3), 302);
    const uint8_t sysex[] { 0xf0, 0x7e, 0x7f, 0x06, 0x01, 0xf7 };
    midi.addEvent (sysex, sizeof (sysex), 303);

    e.processBlock (buffer, midi); // first call settles anything lazily made
    e.processMidiMessages();

    int allocations = 0, locks = 0;
    for (int round = 0; round < 3; ++round)
    {
        {
            const RealtimeScope scope;
            e.processBlock (buffer, midi);
            allocations += scope.allocations();
            locks += scope.locks();
        }
        e.processMidiMessages();
    }
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    EXPECT_EQ (e.getNumDroppedMidiControls(), 0);
    EXPECT_FLOAT_EQ (e.getIndexedParameter (0), float (199 % 128) / 128.0f);
}

TEST (MidiRealtime, TheChecksWorkInThisProgram)
{
    const RealtimeScope scope;
    ::operator delete (::operator new (16));
    std::mutex mutex;
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    // glibc's shared generator locks inside: counted as the locks they are.
    [[maybe_unused]] const auto r = std::rand() + random();
    EXPECT_EQ (scope.allocations(), 1);
    EXPECT_EQ (scope.locks(), 3);
}
