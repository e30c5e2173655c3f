// What a second of stereo audio (48 kHz, host blocks of 512) costs each spectral effect at its
// defaults and at its heaviest settings, beside references built here on the same framing (N, hop,
// window): a plain phase vocoder on FFTW with scalar libm per-bin maths (an equaliser's per-bin
// gains for Zoravevu and Contrast), and the bare framing on FFTW and on the project's engine.
//
// Each iteration runs a second through every contender in turn, and each keeps its least time:
// the machine is shared, and the least of interleaved runs is what load disturbs least. The
// counters are those least times in milliseconds and their ratios:
//   effect_ms / reference_ms = ratio, qor_stft_ms / fftw_stft_ms = stft_ratio.
#include "FftwStft.h"
#include "dsp/SpectralEngine.h"
#include "effects/contrast/Contrast.h"
#include "effects/equalize/Equal.h"
#include "effects/slidespec/Slidespec.h"
#include "effects/spectrobend/Spectrobend.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int secondLength = 48000;

// The effects' windows.
double sqrtHann (int k, int n)
{
    return std::sqrt (0.5 * (1.0 - std::cos (2.0 * 3.141592653589793 * double (k + 1) / double (n))));
}

double halfSampleHann (int k, int n)
{
    return 0.5 * (1.0 - std::cos ((double (k) + 0.5) * 6.283185307179586 / double (float (n))));
}

/** A second of two channels of music-like content: a few partials and a little noise. */
const juce::AudioBuffer<float>& second()
{
    static const auto audio = []
    {
        juce::AudioBuffer<float> a (2, secondLength);
        std::mt19937 random (7);
        std::uniform_real_distribution<double> noise (-0.01, 0.01);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < secondLength; ++i)
            {
                const double t = double (i) / sampleRate;
                a.setSample (c, i, float (0.3 * std::sin (6.283185307179586 * (220.0 + 110.0 * c) * t) + 0.1 * std::sin (6.283185307179586 * 1830.0 * t) + noise (random)));
            }
        return a;
    }();
    return audio;
}

/** Runs a second through process (float* const* io, int numSamples) in host blocks. */
template <typename Process>
double secondsFor (juce::AudioBuffer<float>& block, Process&& process)
{
    const auto start = std::chrono::steady_clock::now();
    for (int pos = 0; pos < secondLength; pos += blockSize)
    {
        const int n = std::min (blockSize, secondLength - pos);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, second(), c, pos, n);
        process (block.getArrayOfWritePointers(), n);
    }
    benchmark::DoNotOptimize (block.getReadPointer (0));
    benchmark::ClobberMemory();
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** The project's engine with nothing done to the spectra: the bare framing. */
class BareEngine : private qor::SpectralEngine::FrameWork
{
public:
    BareEngine (int order, int hop, qor::SpectralEngine::WindowFunction window)
        : engine (*this, order, order, window, blockSize)
    {
        engine.configure (order, hop);
        engine.reset();
    }
    void process (float* const* io, int n) noexcept { engine.process (io, 2, n); }

private:
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override
    {
        for (int c = 0; c < numChannels; ++c)
            std::copy (in[c], in[c] + engine.getFftSize(), out[c]);
    }
    void framingRestarted (bool) noexcept override {}

    qor::SpectralEngine engine;
};

struct Setting
{
    int index;
    float value;
};

template <typename Effect>
void compare (benchmark::State& state, std::unique_ptr<Effect> effect, std::initializer_list<Setting> settings,
              int order, int hop, qor::SpectralEngine::WindowFunction window, qorbench::BinWork referenceWork)
{
    effect->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    effect->prepareToPlay (sampleRate, blockSize);
    for (const auto& s : settings)
        effect->setIndexedParameter (s.index, s.value);
    effect->interpolTask();

    const int n = 1 << order;
    qorbench::FftwStft reference (n, hop, window, referenceWork), bareFftw (n, hop, window, qorbench::BinWork::none);
    BareEngine bareQor (order, hop, window);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    auto runEffect = [&] (float* const* io, int length)
    {
        juce::AudioBuffer<float> view (io, 2, length);
        effect->processBlock (view, midi);
    };
    auto runReference = [&] (float* const* io, int length)
    { reference.process (io, 2, length); };
    auto runFftw = [&] (float* const* io, int length)
    { bareFftw.process (io, 2, length); };
    auto runQor = [&] (float* const* io, int length)
    { bareQor.process (io, length); };

    // A first second each settles the settings, the tables and the caches.
    secondsFor (block, runEffect);
    secondsFor (block, runReference);
    secondsFor (block, runFftw);
    secondsFor (block, runQor);
    if (effect->getFftSize() != n)
    {
        state.SkipWithError ("the effect does not run at the benchmark's FFT size");
        return;
    }

    constexpr double never = std::numeric_limits<double>::infinity();
    double effectTime = never, referenceTime = never, fftwTime = never, qorTime = never;
    for (auto _ : state)
    {
        const double t = secondsFor (block, runEffect);
        effectTime = std::min (effectTime, t);
        referenceTime = std::min (referenceTime, secondsFor (block, runReference));
        fftwTime = std::min (fftwTime, secondsFor (block, runFftw));
        qorTime = std::min (qorTime, secondsFor (block, runQor));
        state.SetIterationTime (t);
    }
    state.counters["N"] = double (n);
    state.counters["hop"] = double (hop);
    state.counters["effect_ms"] = 1000.0 * effectTime;
    state.counters["reference_ms"] = 1000.0 * referenceTime;
    state.counters["ratio"] = effectTime / referenceTime;
    state.counters["fftw_stft_ms"] = 1000.0 * fftwTime;
    state.counters["qor_stft_ms"] = 1000.0 * qorTime;
    state.counters["stft_ratio"] = qorTime / fftwTime;
}

constexpr auto phaseVocoder = qorbench::BinWork::phaseVocoder;
} // namespace

// Defaults: N = 2048 at 8 overlaps. Heaviest: N = 8192 at 8 overlaps.
static void BM_SpectrobendDefaults (benchmark::State& state)
{
    compare (state, std::make_unique<Spectrobend> (qor::deliverables::vst3Warp), {}, 11, 256, sqrtHann, phaseVocoder);
}

static void BM_SpectrobendHeaviest (benchmark::State& state)
{
    compare (state, std::make_unique<Spectrobend> (qor::deliverables::vst3Warp),
             { { Spectrobend::pBands, 1.0f }, { Spectrobend::pQuality, 1.0f } }, 13, 1024, sqrtHann, phaseVocoder);
}

// Defaults: N = 2048 at a hop of N/4. Heaviest: N = 8192.
static void BM_SlidespecDefaults (benchmark::State& state)
{
    compare (state, std::make_unique<Slidespec> (qor::deliverables::vst3Shift), {}, 11, 512, halfSampleHann, phaseVocoder);
}

static void BM_SlidespecHeaviest (benchmark::State& state)
{
    compare (state, std::make_unique<Slidespec> (qor::deliverables::vst3Shift), { { Slidespec::pBands, 1.0f } }, 13, 2048,
             halfSampleHann, phaseVocoder);
}

// One setting: N = 4096 at a hop of N/2; its reference applies band gains, not a vocoder.
static void BM_ZoravevuStereo (benchmark::State& state)
{
    compare (state, std::make_unique<Equal> (qor::deliverables::vstEqualizeStereo, false), {}, 12, 2048, sqrtHann,
             qorbench::BinWork::bandGains);
}

// Defaults: N = 2048 at a hop of N/2, bands of 32 bins; its reference applies band gains.
static void BM_ContrastDefaults (benchmark::State& state)
{
    compare (state, std::make_unique<Contrast> (qor::deliverables::vstContrastStereo), {}, 11, 1024, sqrtHann,
             qorbench::BinWork::bandGains);
}

BENCHMARK (BM_SpectrobendDefaults)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
BENCHMARK (BM_SpectrobendHeaviest)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
BENCHMARK (BM_SlidespecDefaults)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
BENCHMARK (BM_SlidespecHeaviest)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
BENCHMARK (BM_ZoravevuStereo)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
BENCHMARK (BM_ContrastDefaults)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (30);
