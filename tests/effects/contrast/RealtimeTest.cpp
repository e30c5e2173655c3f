// The block path neither allocates nor locks while an open editor takes the spectra (what every
// effect's blocks share is checked in tests/effects/common).
#include "RealtimeChecks.h"
#include "effects/contrast/Contrast.h"
#include "effects/contrast/ContrastEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
