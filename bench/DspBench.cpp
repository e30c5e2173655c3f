// Cost of the real FFT round trip the phase vocoder runs per frame (rffts then riffts), and of the
// forward transform alone, on each instruction set, against FFTW's r2c and c2r plans of the same
// size (FFTW_MEASURE) for reference.
#include "dsp/Fft.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

constexpr int minM = 8, maxM = 13;

std::vector<float> testSignal (size_t n)
{
    std::vector<float> x (n);
    for (size_t i = 0; i < n; ++i)
        x[i] = float (std::sin (0.01 * double (i)) + 0.25 * std::cos (0.37 * double (i)));
    return x;
}

const qor::FftTables& tables()
{
    static const qor::FftTables t (maxM);
    return t;
}

void setCounters (benchmark::State& state, size_t n)
{
    state.SetItemsProcessed (state.iterations() * int64_t (n));
    state.counters["N"] = double (n);
}

// range (0) is M, range (1) the instruction set (0 baseline, 1 AVX2).
const qor::FftTransforms* transformsFor (benchmark::State& state)
{
    const auto* t = qor::fftTransforms (state.range (1) == 0 ? qor::SimdLevel::sse2 : qor::SimdLevel::avx2);
    if (t == nullptr)
        state.SkipWithError ("this processor cannot run the level");
    else if (! tables().ok())
        state.SkipWithError ("FFT tables could not be built");
    return tables().ok() ? t : nullptr; // null after either error
}

} // namespace

static void BM_QorRealRoundTrip (benchmark::State& state)
{
    const auto* fft = transformsFor (state);
    if (fft == nullptr)
        return;
    const auto M = state.range (0);
    const size_t n = size_t (1) << M;
    auto x = testSignal (n);
    for (auto _ : state)
    {
        fft->rffts (x.data(), M, 1);
        fft->riffts (x.data(), M, 1);
        benchmark::DoNotOptimize (x.data());
        benchmark::ClobberMemory();
    }
    setCounters (state, n);
}

static void BM_QorRealForward (benchmark::State& state)
{
    const auto* fft = transformsFor (state);
    if (fft == nullptr)
        return;
    const auto M = state.range (0);
    const size_t n = size_t (1) << M;
    const auto input = testSignal (n);
    auto x = input;
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), x.begin()); // rffts works in place
        fft->rffts (x.data(), M, 1);
        benchmark::DoNotOptimize (x.data());
        benchmark::ClobberMemory();
    }
    setCounters (state, n);
}

// FFTW out of place (its usual use), with the 1/N scaling that riffts includes.
static void BM_FftwRealRoundTrip (benchmark::State& state)
{
    const size_t n = size_t (1) << state.range (0);
    auto* x = static_cast<float*> (fftwf_malloc (n * sizeof (float)));
    auto* spectrum = static_cast<fftwf_complex*> (fftwf_malloc ((n / 2 + 1) * sizeof (fftwf_complex)));
    fftwf_plan forward = fftwf_plan_dft_r2c_1d (int (n), x, spectrum, FFTW_MEASURE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_1d (int (n), spectrum, x, FFTW_MEASURE);
    const auto input = testSignal (n);
    std::copy (input.begin(), input.end(), x);
    const float scale = 1.0f / float (n);

    for (auto _ : state)
    {
        fftwf_execute (forward);
        fftwf_execute (inverse);
        for (size_t i = 0; i < n; ++i)
            x[i] *= scale;
        benchmark::DoNotOptimize (x);
        benchmark::ClobberMemory();
    }
    setCounters (state, n);

    fftwf_destroy_plan (forward);
    fftwf_destroy_plan (inverse);
    fftwf_free (spectrum);
    fftwf_free (x);
}

static void BM_FftwRealForward (benchmark::State& state)
{
    const size_t n = size_t (1) << state.range (0);
    auto* x = static_cast<float*> (fftwf_malloc (n * sizeof (float)));
    auto* spectrum = static_cast<fftwf_complex*> (fftwf_malloc ((n / 2 + 1) * sizeof (fftwf_complex)));
    fftwf_plan forward = fftwf_plan_dft_r2c_1d (int (n), x, spectrum, FFTW_MEASURE);
    const auto input = testSignal (n);
    std::copy (input.begin(), input.end(), x);

    std::vector<float> copy (n);
    for (auto _ : state)
    {
        std::copy (input.begin(), input.end(), copy.begin()); // the same copy as the in-place case
        benchmark::DoNotOptimize (copy.data());
        fftwf_execute (forward);
        benchmark::DoNotOptimize (spectrum);
        benchmark::ClobberMemory();
    }
    setCounters (state, n);

    fftwf_destroy_plan (forward);
    fftwf_free (spectrum);
    fftwf_free (x);
}

// On a shared machine the least time of the repetitions (--benchmark_repetitions) is the
// measure least disturbed by other work.
static double leastOf (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }

BENCHMARK (BM_QorRealRoundTrip)->ArgsProduct ({ benchmark::CreateDenseRange (minM, maxM, 1), { 0, 1 } })->ComputeStatistics ("min", leastOf);
BENCHMARK (BM_FftwRealRoundTrip)->DenseRange (minM, maxM)->ComputeStatistics ("min", leastOf);
BENCHMARK (BM_QorRealForward)->ArgsProduct ({ benchmark::CreateDenseRange (minM, maxM, 1), { 0, 1 } })->ComputeStatistics ("min", leastOf);
BENCHMARK (BM_FftwRealForward)->DenseRange (minM, maxM)->ComputeStatistics ("min", leastOf);
