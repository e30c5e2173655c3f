// Cost of the framework's block path (sub-block split, clock, stop test) around a trivial effect.
#include "TestEffect.h"

#include <benchmark/benchmark.h>

static void BM_HostBlock (benchmark::State& state)
{
    const int blockSize = int (state.range (0));
    TestEffect effect (testDeliverables::vst2, 0);
    effect.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.clear();
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        effect.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_HostBlock)->Arg (64)->Arg (512)->Arg (4096);
