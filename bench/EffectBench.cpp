// What a second of stereo audio costs each spectral effect at its defaults (a new instance, as a
// host first loads it), processed in host blocks of 441 frames at 44.1 kHz. The time per
// iteration is the cost of one second of audio; "realtime" is how many seconds of audio one
// second of processing gets through.
#include "effects/slidespec/Slidespec.h"
#include "effects/spectrobend/Spectrobend.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 441;
constexpr int blocksPerSecond = 100;

template <typename Effect>
void secondOfStereoAudio (benchmark::State& state, const qor::Deliverable& deliverable)
{
    auto effect = std::make_unique<Effect> (deliverable);
    effect->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    effect->prepareToPlay (sampleRate, blockSize);

    // A second of two channels of music-like content: a few partials and a little noise.
    juce::AudioBuffer<float> second (2, blockSize * blocksPerSecond);
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < second.getNumSamples(); ++i)
        {
            const double t = double (i) / sampleRate;
            second.setSample (c, i, float (0.3 * std::sin (6.283185307179586 * (220.0 + 110.0 * c) * t) + 0.1 * std::sin (6.283185307179586 * 1830.0 * t) + 0.02 * (random.nextDouble() - 0.5)));
        }
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, second, c, b * blockSize, blockSize);
            effect->processBlock (block, midi);
        }
        benchmark::DoNotOptimize (block.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    state.counters["realtime"] = benchmark::Counter (double (state.iterations()), benchmark::Counter::kIsRate);
    state.counters["latency"] = double (effect->getLatencySamples());
}
} // namespace

static void BM_SpectrobendSecondOfStereo (benchmark::State& state)
{
    secondOfStereoAudio<Spectrobend> (state, qor::deliverables::vst3Warp);
}
BENCHMARK (BM_SpectrobendSecondOfStereo)->Unit (benchmark::kMillisecond);

static void BM_SlidespecSecondOfStereo (benchmark::State& state)
{
    secondOfStereoAudio<Slidespec> (state, qor::deliverables::vst3Shift);
}
BENCHMARK (BM_SlidespecSecondOfStereo)->Unit (benchmark::kMillisecond);
