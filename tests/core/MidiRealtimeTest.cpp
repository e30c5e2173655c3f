// The audio thread's share of MIDI binding must not allocate. This program replaces the global
// allocation functions to count the calls made while a flag is up, so it is a binary of its own.
#include "ProgramEffect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };

void* allocate (std::size_t size)
{
    if (counting.load())
        allocations.fetch_add (1);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

struct CountAllocations
{
    CountAllocations() { allocations = 0; counting = true; }
    ~CountAllocations() { counting = false; }
};
} // namespace

// Under AddressSanitizer, memory from these replacements (malloc) meets its own sized and
// aligned forms of delete: that pairing is intended here.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
#ifndef __cpp_sized_deallocation
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
#endif
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

TEST (MidiRealtime, BlocksWithMidiAllocateNothing)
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

    int counted = 0;
    for (int round = 0; round < 3; ++round)
    {
        {
            const CountAllocations scope;
            e.processBlock (buffer, midi);
            counted += allocations.load();
        }
        e.processMidiMessages();
    }
    EXPECT_EQ (counted, 0);
    EXPECT_EQ (e.getNumDroppedMidiControls(), 0);
    EXPECT_FLOAT_EQ (e.getIndexedParameter (0), float (199 % 128) / 128.0f);
}

TEST (MidiRealtime, CountingSeesAnAllocation)
{
    const CountAllocations scope;
    // A direct call: a new-expression may be elided.
    void* p = ::operator new (sizeof (int));
    EXPECT_GE (allocations.load(), 1);
    ::operator delete (p);
}
