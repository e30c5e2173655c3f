// Once running, the block path neither allocates nor locks: every host block size, mono and
// stereo, both resolutions, bypassed or not, with MIDI in the buffer.
#include "RealtimeChecks.h"
#include "effects/spectrobend/Spectrobend.h"

#include <gtest/gtest.h>

// Every combination of deliverable and quality gets a fresh effect, prepared once for 4096 samples
// and then run through all four block sizes, 40 blocks each. Each block is measured on its own, so
// a failure names the size at which it happened.
TEST (SpectrobendRealtime, BlocksNeitherAllocateNorLock)
{
    for (const auto* d : { &qor::deliverables::vst3Warp, &qor::deliverables::vstSpectrobend })
        for (float quality : { 0.0f, 1.0f })
        {
            Spectrobend effect (*d);
            const int channels = d->maxInputChannels;
            effect.setPlayConfigDetails (channels, channels, 48000.0, 4096);
            effect.prepareToPlay (48000.0, 4096);
            effect.setIndexedParameter (Spectrobend::pQuality, quality);
            // Called outside any RealtimeScope, so whatever this work allocates or locks is not
            // counted against the block path.
            effect.interpolTask();

            juce::AudioBuffer<float> buffer (channels, 4096);
            juce::MidiBuffer midi;
            // Space is reserved and the event added before measuring, which keeps the buffer's own
            // allocation out of the counts.
            midi.ensureSize (256);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 10);

            for (int blockSize : { 4096, 1024, 333, 32 })
            {
                // A view of the first blockSize samples of buffer; no sample memory is allocated
                // per size.
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, blockSize);
                for (int i = 0; i < 40; ++i)
                {
                    // Processing overwrites the block in place, so the input is written afresh
                    // each time, before the scope opens.
                    for (int c = 0; c < channels; ++c)
                        for (int s = 0; s < blockSize; ++s)
                            block.setSample (c, s, 0.1f * std::sin (0.01f * float (s + i)));

                    const RealtimeScope scope;
                    // Bypasses blocks 3, 10, 17, 24, 31 and 38, so switching in both directions is
                    // measured too.
                    if (i % 7 == 3)
                        effect.processBlockBypassed (block, midi);
                    else
                        effect.processBlock (block, midi);
                    ASSERT_EQ (scope.allocations(), 0) << d->identifier << " block " << blockSize;
                    ASSERT_EQ (scope.locks(), 0) << d->identifier << " block " << blockSize;
                }
            }
        }
}

// Guards the other tests: if the counters missed real allocations or locks, their zeros would mean
// nothing.
TEST (SpectrobendRealtime, TheChecksSeeAllocationsAndLocks)
{
    const RealtimeScope scope;
    // Calls the operator directly, because a compiler may remove a matching new and delete
    // expression but not these calls.
    void* p = ::operator new (16);
    ::operator delete (p);
    std::mutex m;
    m.lock();
    m.unlock();
    // Exactly one of each: releasing memory or unlocking must not add to the counts.
    EXPECT_EQ (scope.allocations(), 1);
    EXPECT_EQ (scope.locks(), 1);
}

namespace
{
/** A host transport whose tempo changes on every read. */
class ChangingPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        // From 90 the reads give 97, 104 and so on up to 181, then 60, and climb again.
        bpm = bpm > 180.0 ? 60.0 : bpm + 7.0;
        info.setBpm (bpm);
        // The numerator moves between 3 and 6 with the tempo: 97 gives 4/4, 104 gives 3/4.
        info.setTimeSignature (TimeSignature { 3 + int (bpm) % 4, 4 });
        info.setIsPlaying (true);
        return info;
    }

private:
    // Mutable because getPosition is const yet has to advance the tempo.
    mutable double bpm = 90.0;
};
} // namespace

TEST (SpectrobendRealtime, HostTempoChangesNeitherAllocateNorLock)
{
    Spectrobend effect (qor::deliverables::vst3Warp);
    ChangingPlayHead head;
    effect.setPlayHead (&head);
    effect.setPlayConfigDetails (2, 2, 48000.0, 512);
    effect.prepareToPlay (48000.0, 512);
    // Tempo-synced values make a tempo change matter to the effect.
    effect.SetSyncMode (Spectrobend::pInterSpeed, true);
    effect.SetSyncMode (Spectrobend::pAgitation1Speed, true);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // The first block runs unmeasured, so one-time work at the start is left out and the loop sees
    // the running state.
    effect.processBlock (buffer, midi);
    for (int i = 0; i < 20; ++i)
    {
        const RealtimeScope scope;
        effect.processBlock (buffer, midi);
        ASSERT_EQ (scope.allocations(), 0) << i;
        ASSERT_EQ (scope.locks(), 0) << i;
    }
}

TEST (SpectrobendRealtime, HostAutomationOfEveryParameterNeitherAllocatesNorLocks)
{
    // As hosts automate: each parameter set through the host's parameter between blocks on the
    // audio thread, with the housekeeping thread applying the values meanwhile.
    Spectrobend effect (qor::deliverables::vst3Warp);
    effect.setPlayConfigDetails (2, 2, 48000.0, 256);
    effect.prepareToPlay (48000.0, 256);
    effect.timerCallback(); // the housekeeping thread runs

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const auto& parameters = effect.getParameters();
    float v = 0.0f;
    for (int round = 0; round < 20; ++round)
        for (auto* p : parameters)
        {
            for (int c = 0; c < 2; ++c)
                for (int s = 0; s < 256; ++s)
                    buffer.setSample (c, s, 0.1f * std::sin (0.01f * float (s + round)));
            // Runs on across parameters and rounds: 0.137, 0.274, up to 0.959, then 1.096, then 0.
            // The host path therefore also gets a value above 1.
            v = v > 1.0f ? 0.0f : v + 0.137f;

            // Covers setting and reading the parameter as well as the block, as a host may do all
            // three on the audio thread.
            const RealtimeScope scope;
            p->setValue (v);
            (void) p->getValue();
            effect.processBlock (buffer, midi);
            ASSERT_EQ (scope.allocations(), 0) << p->getName (64);
            ASSERT_EQ (scope.locks(), 0) << p->getName (64);
        }
}
