// Cost of one second of audio through each equaliser at its defaults (48 kHz, host blocks of
// 480 samples): the time of one iteration is that cost.
#include "effects/equalize/Equalize.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
// Both benchmarks hand a newly built effect and its channel count to one shared loop, which feeds
// it a continuous sine block by block. Setup stays outside the timed loop, and the effect keeps
// its state from one iteration to the next.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
// 48000 / 480 = 100 exactly; a block size that does not divide the rate would truncate here and
// process less than a second.
constexpr int blocksPerSecond = int (sampleRate) / blockSize;

void secondOfAudio (benchmark::State& state, std::unique_ptr<MyEffect> effect, int channels)
{
    effect->setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    effect->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    int phase = 0;

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            // The effect overwrites the buffer in place, so each block is refilled, within the
            // timed region.
            for (int c = 0; c < channels; ++c)
                for (int s = 0; s < blockSize; ++s)
                    buffer.setSample (c, s, 0.25f * std::sin (0.0523f * float (phase + s)));
            // Carries the sine, about 400 Hz, across block boundaries without a jump.
            phase += blockSize;
            effect->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
    // Counts sample frames, not samples times channels, so mono and stereo rates compare directly.
    state.SetItemsProcessed (state.iterations() * int64_t (sampleRate));
}
} // namespace

static void BM_EqualStereoSecond (benchmark::State& state)
{
    secondOfAudio (state, std::make_unique<Equal> (qor::deliverables::vstEqualizeStereo, false), 2);
}
BENCHMARK (BM_EqualStereoSecond)->Unit (benchmark::kMillisecond);

static void BM_EqualMonoSecond (benchmark::State& state)
{
    secondOfAudio (state, std::make_unique<EqualMono> (qor::deliverables::vstEqualize), 1);
}
BENCHMARK (BM_EqualMonoSecond)->Unit (benchmark::kMillisecond);
