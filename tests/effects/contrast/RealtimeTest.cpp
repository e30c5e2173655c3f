// Once running, the block path neither allocates nor locks: every host block size, mono and
// stereo, every FFT size, bypassed or not, with MIDI in the buffer, while the host changes the
// tempo, while it automates every parameter, and while an open editor takes the spectra.
#include "RealtimeChecks.h"
#include "effects/contrast/Contrast.h"
#include "effects/contrast/ContrastEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

namespace
{
void fill (juce::AudioBuffer<float>& block, int channels, int blockSize, int round)
{
    for (int c = 0; c < channels; ++c)
        for (int s = 0; s < blockSize; ++s)
            block.setSample (c, s, 0.1f * std::sin (0.01f * float (s + round)) * float (c + 1));
}
} // namespace

TEST (ContrastRealtime, BlocksNeitherAllocateNorLock)
{
    const std::pair<const qor::Deliverable*, int> layouts[] = { { &qor::deliverables::vstContrastStereo, 1 },
                                                                { &qor::deliverables::vstContrastStereo, 2 },
                                                                { &qor::deliverables::aaxContrast, 2 } };
    for (const auto& [d, channels] : layouts)
        for (float size : { 1.0f / 7.0f, 0.5f, 1.0f })
        {
            Contrast effect (*d);
            effect.setPlayConfigDetails (channels, channels, 48000.0, 4096);
            effect.prepareToPlay (48000.0, 4096);
            effect.setIndexedParameter (Contrast::pFftSize, size);
            effect.setIndexedParameter (Contrast::pSmooth, 0.5f);
            effect.setIndexedParameter (Contrast::pMix, 0.7f);
            effect.setIndexedParameter (Contrast::pBands, 0.0f);

            juce::AudioBuffer<float> buffer (channels, 4096);
            juce::MidiBuffer midi;
            midi.ensureSize (256);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 10);

            // The first block takes the new FFT size over: it is measured too.
            for (int blockSize : { 4096, 1024, 333, 32 })
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, blockSize);
                for (int i = 0; i < 40; ++i)
                {
                    fill (block, channels, blockSize, i);
                    const RealtimeScope scope;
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

TEST (ContrastRealtime, TheChecksSeeAllocationsAndLocks)
{
    const RealtimeScope scope;
    void* p = ::operator new (16);
    ::operator delete (p);
    std::mutex m;
    m.lock();
    m.unlock();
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
        bpm = bpm > 180.0 ? 60.0 : bpm + 7.0;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 3 + int (bpm) % 4, 4 });
        info.setIsPlaying (true);
        return info;
    }

private:
    mutable double bpm = 90.0;
};
} // namespace

TEST (ContrastRealtime, HostTempoChangesNeitherAllocateNorLock)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    ChangingPlayHead head;
    effect.setPlayHead (&head);
    effect.setPlayConfigDetails (2, 2, 48000.0, 512);
    effect.prepareToPlay (48000.0, 512);
    effect.SetSyncMode (Contrast::pInterSpeed, true);
    effect.SetSyncMode (Contrast::pAgitation1Speed, true);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi);
    for (int i = 0; i < 20; ++i)
    {
        const RealtimeScope scope;
        effect.processBlock (buffer, midi);
        ASSERT_EQ (scope.allocations(), 0) << i;
        ASSERT_EQ (scope.locks(), 0) << i;
    }
}

TEST (ContrastRealtime, HostAutomationOfEveryParameterNeitherAllocatesNorLocks)
{
    // As hosts automate: each parameter set through the host's parameter between blocks on the
    // audio thread, with the housekeeping thread applying the values meanwhile (table rebuilds,
    // recalls, the super slider, agitation).
    for (const auto* d : { &qor::deliverables::vstContrastStereo, &qor::deliverables::aaxContrast })
    {
        Contrast effect (*d);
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
                fill (buffer, 2, 256, round);
                v = v > 1.0f ? 0.0f : v + 0.137f;

                const RealtimeScope scope;
                p->setValue (v);
                (void) p->getValue();
                effect.processBlock (buffer, midi);
                ASSERT_EQ (scope.allocations(), 0) << p->getName (64);
                ASSERT_EQ (scope.locks(), 0) << p->getName (64);
            }
    }
}

TEST (ContrastRealtime, BlocksNeitherAllocateNorLockWhileTheEditorTakesTheSpectra)
{
    // The spectra go to the editor through a handover the audio thread only writes and
    // publishes: with the view refreshing as fast as it can, no block allocates or locks.
    const juce::ScopedJuceInitialiser_GUI gui;
    Contrast effect (qor::deliverables::vstContrastStereo);
    effect.setPlayConfigDetails (2, 2, 44100.0, 512);
    effect.prepareToPlay (44100.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (effect.createEditorIfNeeded());
    auto* contrastEditor = dynamic_cast<ContrastEditor*> (editor.get());
    ASSERT_NE (contrastEditor, nullptr);
    juce::uint32 now = 1000;
    contrastEditor->millisecondCounter = [&now]
    { return now; };

    std::atomic<int> allocations { 0 }, locks { 0 }, blocks { 0 };
    std::atomic<bool> running { true };
    std::thread audio ([&]
                       {
                           juce::AudioBuffer<float> block (2, 512);
                           juce::MidiBuffer midi;
                           for (int i = 0; i < 400 && running; ++i)
                           {
                               fill (block, 2, 512, i);
                               const RealtimeScope scope;
                               effect.processBlock (block, midi);
                               allocations += scope.allocations();
                               locks += scope.locks();
                               ++blocks;
                           } });
    int refreshes = 0;
    while (blocks.load() < 400)
    {
        now += 100;
        contrastEditor->timerCallback();
        ++refreshes;
        std::this_thread::yield();
    }
    running = false;
    audio.join();
    now += 100;
    contrastEditor->timerCallback();
    EXPECT_GT (refreshes, 0);
    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (locks.load(), 0);
    const auto& curve = contrastEditor->getPanel().view->getOutputCurve();
    EXPECT_LT (*std::min_element (curve.begin(), curve.end()), (float) contrastEditor->getPanel().view->getHeight())
        << "the spectra reached the view";
    editor.reset();
}
