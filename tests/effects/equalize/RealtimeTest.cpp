// Once running, the equalisers' block path neither allocates nor locks: every host block size,
// bypassed or not, with MIDI in the buffer, and under a host's automation of every parameter
// from the audio thread while the housekeeping thread applies the values.
#include "RealtimeChecks.h"
#include "effects/equalize/Equalize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Both effects come back as the base type, so one test body can run stereo and mono. Callers must
// match the channel count to the flag themselves: 2 for stereo, 1 for mono.
std::unique_ptr<MyEffect> make (bool stereo)
{
    if (stereo)
        return std::make_unique<Equal> (qor::deliverables::vstEqualizeStereo, false);
    return std::make_unique<EqualMono> (qor::deliverables::vstEqualize);
}

// Shifts the sine by one sample per round, so successive blocks differ. Call it before opening a
// RealtimeScope, to keep its work out of the counts.
void fill (juce::AudioBuffer<float>& block, int round)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int s = 0; s < block.getNumSamples(); ++s)
            block.setSample (c, s, 0.1f * std::sin (0.01f * float (s + round)));
}
} // namespace

TEST (EqualRealtime, BlocksNeitherAllocateNorLock)
{
    for (bool stereo : { true, false })
    {
        auto effect = make (stereo);
        const int channels = stereo ? 2 : 1;
        effect->setPlayConfigDetails (channels, channels, 48000.0, 4096);
        effect->prepareToPlay (48000.0, 4096);

        // 5000 samples exceed the 4096 announced to prepareToPlay, so the first block size tests a
        // host that oversteps its own maximum.
        juce::AudioBuffer<float> buffer (channels, 5000);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 10);

        for (int blockSize : { 5000, 4096, 1024, 333, 32, 1 })
        {
            // A view of the first blockSize samples of buffer, built before the scope opens.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, blockSize);
            for (int i = 0; i < 40; ++i)
            {
                fill (block, i);
                const RealtimeScope scope;
                // Rounds 3, 10, 17, 24, 31 and 38 are bypassed, each between normal blocks, so
                // switching is checked in both directions.
                if (i % 7 == 3)
                    effect->processBlockBypassed (block, midi);
                else
                    effect->processBlock (block, midi);
                ASSERT_EQ (scope.allocations(), 0) << (stereo ? "stereo" : "mono") << " block " << blockSize;
                ASSERT_EQ (scope.locks(), 0) << (stereo ? "stereo" : "mono") << " block " << blockSize;
            }
        }
    }
}

TEST (EqualRealtime, HostAutomationOfEveryParameterNeitherAllocatesNorLocks)
{
    for (bool stereo : { true, false })
    {
        auto effect = make (stereo);
        const int channels = stereo ? 2 : 1;
        effect->setPlayConfigDetails (channels, channels, 48000.0, 256);
        effect->prepareToPlay (48000.0, 256);
        effect->timerCallback(); // the housekeeping thread runs

        juce::AudioBuffer<float> buffer (channels, 256);
        juce::MidiBuffer midi;
        float v = 0.0f;
        for (int round = 0; round < 10; ++round)
            for (auto* p : effect->getParameters())
            {
                fill (buffer, round);
                // Runs 0.137, 0.274 and so on to 0.959, then 1.096, then 0. The step past 1 also
                // hands the parameter a value above its range.
                v = v > 1.0f ? 0.0f : v + 0.137f;

                const RealtimeScope scope;
                // Setting and reading the value count along with the block that follows.
                p->setValue (v);
                (void) p->getValue();
                effect->processBlock (buffer, midi);
                ASSERT_EQ (scope.allocations(), 0) << p->getName (64);
                ASSERT_EQ (scope.locks(), 0) << p->getName (64);
            }
    }
}

TEST (EqualRealtime, TheChecksSeeAllocationsAndLocks)
{
    const RealtimeScope scope;
    // Calling the operator directly keeps the compiler from eliding the pair, as it may with a new
    // expression.
    void* p = ::operator new (16);
    ::operator delete (p);
    std::mutex m;
    m.lock();
    m.unlock();
    // Exactly one each: the delete and the unlock must not count. Without this test, the zeros
    // expected above could come from counters that never move.
    EXPECT_EQ (scope.allocations(), 1);
    EXPECT_EQ (scope.locks(), 1);
}
