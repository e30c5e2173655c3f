// Once running, no effect's block path allocates or locks: every host block size, mono and
// stereo, each effect's own settings, bypassed or not, with MIDI in the buffer, while the host
// changes the tempo, and while it automates every parameter.
#include "EffectTraits.h"
#include "RealtimeChecks.h"
#include "tests/support/BlockProcessing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace effecttest;

namespace
{
// Adds round to the sample index, so each round starts the sine one sample later and successive
// blocks differ. With scaledByChannel the peak is 0.1 on the first channel and 0.2 on the second;
// otherwise all channels are identical.
void fill (juce::AudioBuffer<float>& block, int round, bool scaledByChannel)
{
    for (int c = 0; c < block.getNumChannels(); ++c)
        for (int s = 0; s < block.getNumSamples(); ++s)
            block.setSample (c, s, 0.1f * std::sin (0.01f * float (s + round)) * (scaledByChannel ? float (c + 1) : 1.0f));
}

/** A host transport whose tempo changes on every read. */
class ChangingPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        // The first read gives 97, then the tempo climbs by 7 to 181, and the read after that
        // drops to 60. No two successive reads agree.
        bpm = bpm > 180.0 ? 60.0 : bpm + 7.0;
        info.setBpm (bpm);
        // The numerator moves with the tempo within 3 to 6: 97 gives 4/4, 104 gives 3/4.
        info.setTimeSignature (TimeSignature { 3 + int (bpm) % 4, 4 });
        info.setIsPlaying (true);
        return info;
    }

private:
    // Mutable because getPosition is const in the base class, yet each read must advance the
    // tempo.
    mutable double bpm = 90.0;
};
} // namespace

template <typename T>
using Realtime = EffectCase<T>;
TYPED_TEST_SUITE (Realtime, AllEffects, EffectName);

// A suite of its own, because its test names pInterSpeed and pAgitation1Speed, which every effect
// in the list must have for it to compile.
template <typename T>
using RealtimeTempo = EffectCase<T>;
TYPED_TEST_SUITE (RealtimeTempo, SpectralEffects, EffectName);

TYPED_TEST (Realtime, BlocksNeitherAllocateNorLock)
{
    using T = TypeParam;
    for (const auto& [d, channels] : T::realtimeLayouts())
        for (float setting : T::realtimeSettings())
        {
            auto effect = T::make (*d);
            effect->setPlayConfigDetails (channels, channels, 48000.0, 4096);
            effect->prepareToPlay (48000.0, 4096);
            // Applied before any RealtimeScope exists, so what the setting itself allocates is not
            // counted.
            T::realtimeSetting (*effect, setting);

            const auto sizes = T::realtimeBlockSizes();
            // Sized once for the largest block; the smaller blocks below are views of its first
            // samples.
            juce::AudioBuffer<float> buffer (channels, *std::max_element (sizes.begin(), sizes.end()));
            juce::MidiBuffer midi;
            midi.ensureSize (256);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 10);

            for (int blockSize : sizes)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, blockSize);
                for (int i = 0; i < 40; ++i)
                {
                    fill (block, i, T::realtimeSignalScaledByChannel);
                    // Opened after the block is filled, so the counts cover the processing call
                    // alone.
                    const RealtimeScope scope;
                    // Rounds 3, 10, 17, 24, 31 and 38 are bypassed, so the effect enters and
                    // leaves bypass six times at each block size.
                    if (i % 7 == 3)
                        effect->processBlockBypassed (block, midi);
                    else
                        effect->processBlock (block, midi);
                    ASSERT_EQ (scope.allocations(), 0) << d->identifier << " " << channels << " channels, setting " << setting << ", block " << blockSize;
                    ASSERT_EQ (scope.locks(), 0) << d->identifier << " " << channels << " channels, setting " << setting << ", block " << blockSize;
                }
            }
        }
}

TYPED_TEST (Realtime, HostAutomationOfEveryParameterNeitherAllocatesNorLocks)
{
    // As hosts automate: each parameter set through the host's parameter between blocks on the
    // audio thread, with the housekeeping thread applying the values meanwhile (table rebuilds,
    // recalls, the super slider, FFT sizes, agitation).
    using T = TypeParam;
    for (const auto* d : T::automationDeliverables())
    {
        auto effect = T::make (*d);
        const int channels = T::automationChannels;
        effect->setPlayConfigDetails (channels, channels, 48000.0, 256);
        effect->prepareToPlay (48000.0, 256);
        effect->timerCallback(); // the housekeeping thread runs

        juce::AudioBuffer<float> buffer (channels, 256);
        juce::MidiBuffer midi;
        float v = 0.0f;
        for (int round = 0; round < T::automationRounds; ++round)
            for (auto* p : effect->getParameters())
            {
                fill (buffer, round, T::realtimeSignalScaledByChannel);
                // Runs 0.137, 0.274 and so on to 1.096, then 0: a cycle of nine values. It is not
                // reset between rounds, so a parameter meets different values unless the parameter
                // count is a multiple of nine.
                v = v > 1.0f ? 0.0f : v + 0.137f;

                const RealtimeScope scope;
                // Inside the scope, since a host may set parameters on the audio thread: setting
                // and reading the value must be as free of allocations and locks as the block.
                p->setValue (v);
                (void) p->getValue();
                effect->processBlock (buffer, midi);
                // The streamed text is evaluated only when the assertion fails, so building the
                // parameter's name does not disturb a passing run.
                ASSERT_EQ (scope.allocations(), 0) << d->identifier << " " << p->getName (64);
                ASSERT_EQ (scope.locks(), 0) << d->identifier << " " << p->getName (64);
            }
    }
}

TYPED_TEST (RealtimeTempo, HostTempoChangesNeitherAllocateNorLock)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    Effect effect (T::deliverable());
    ChangingPlayHead head;
    blocktest::prepareWithPlayHead (effect, head);
    // Tempo-synced values make a tempo change matter to the effect.
    effect.SetSyncMode (Effect::pInterSpeed, true);
    effect.SetSyncMode (Effect::pAgitation1Speed, true);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // One block runs uncounted first, so the loop measures tempo changes in an effect already
    // running.
    effect.processBlock (buffer, midi);
    for (int i = 0; i < 20; ++i)
    {
        const RealtimeScope scope;
        effect.processBlock (buffer, midi);
        ASSERT_EQ (scope.allocations(), 0) << i;
        ASSERT_EQ (scope.locks(), 0) << i;
    }
}

// Checks the counters themselves: if they missed real allocations or locks, the zero counts
// expected above would prove nothing.
TEST (RealtimeChecks, SeeAllocationsAndLocks)
{
    const RealtimeScope scope;
    // Calls the allocation function directly, because a compiler may remove a matching new and
    // delete expression and leave nothing to count.
    void* p = ::operator new (16);
    ::operator delete (p);
    std::mutex m;
    m.lock();
    m.unlock();
    // Exactly one of each: the release of the memory and the unlock must not add to the counts.
    EXPECT_EQ (scope.allocations(), 1);
    EXPECT_EQ (scope.locks(), 1);
}
