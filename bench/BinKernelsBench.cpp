// The bin kernels on one frame's bins (1024, an FFT of 2048 points), on each instruction set,
// against the scalar libm loop a phase vocoder would otherwise run on the same layout (which the
// compiler vectorises where it can: power, complexGain).
#include "dsp/BinKernels.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int bins = 1024;
constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;

// Inputs shaped like a phase vocoder's: a spectrum of mixed levels, principal phases, phase
// accumulators and per-bin phase increments of up to a few hundred radians.
struct Frame
{
    std::vector<float> spectrum, re, im, mag, phase, previous, increment, gain;
    std::vector<double> acc;
    std::vector<float> out1, out2, outSpectrum;
    std::vector<double> outD;

    Frame()
    {
        std::mt19937 rng (5);
        std::normal_distribution<float> part (0.0f, 1.0f);
        std::uniform_real_distribution<float> angle (-3.14159f, 3.14159f), unit (0.0f, 1.0f);
        for (int k = 0; k < bins; ++k)
        {
            // The exponent runs from 0 to -3, so levels lie between 1 and 0.001, a spread of 60
            // dB: a draw of 0.5 gives about 0.032.
            const float level = std::pow (10.0f, -3.0f * unit (rng));
            re.push_back (level * part (rng));
            im.push_back (level * part (rng));
            spectrum.push_back (re.back());
            spectrum.push_back (im.back());
            // mag holds the drawn level, not the magnitude of re and im, which are random parts
            // scaled by it.
            mag.push_back (level);
            phase.push_back (angle (rng));
            previous.push_back (angle (rng));
            // Grows with the bin: at k = 1023 it is about 803 radians, some 128 turns, so
            // wrapPhase has real reduction to do.
            increment.push_back (float (k) * 0.785f + angle (rng));
            gain.push_back (unit (rng));
            acc.push_back (double (angle (rng)));
        }
        out1.resize (bins);
        out2.resize (bins);
        // outSpectrum and outD start from real values because mixPolarDouble and advancePhase read
        // them before writing.
        outSpectrum = spectrum;
        outD = acc;
    }
};

// One frame serves all the benches, so outputs left by one are still there for the next. It is
// built on the first call, which the benchmarks make before their timed loop.
Frame& frame()
{
    static Frame f;
    return f;
}

// One operation in two forms that work on the same arrays. Both go through std::function, so the
// call overhead is alike on either side and is paid once per 1024 bins.
struct KernelBench
{
    const char* name;
    std::function<void (Frame&)> libm;
    std::function<void (const qor::bins::BinKernelTable&, Frame&)> kernel;
};

const KernelBench benches[] = {
    { "magnitude",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
              f.out1[k] = std::sqrt (f.spectrum[2 * k] * f.spectrum[2 * k] + f.spectrum[2 * k + 1] * f.spectrum[2 * k + 1]);
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.magnitude (f.out1.data(), f.spectrum.data(), bins); } },
    { "power",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
              f.out1[k] = f.spectrum[2 * k] * f.spectrum[2 * k] + f.spectrum[2 * k + 1] * f.spectrum[2 * k + 1];
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.power (f.out1.data(), f.spectrum.data(), bins); } },
    { "magnitudePhase",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
          {
              f.out1[k] = std::sqrt (f.spectrum[2 * k] * f.spectrum[2 * k] + f.spectrum[2 * k + 1] * f.spectrum[2 * k + 1]);
              f.out2[k] = std::atan2 (f.spectrum[2 * k + 1], f.spectrum[2 * k]);
          }
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.magnitudePhase (f.out1.data(), f.out2.data(), f.spectrum.data(), bins); } },
    { "atan2",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
              f.out1[k] = std::atan2 (f.im[k], f.re[k]);
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.atan2 (f.out1.data(), f.im.data(), f.re.data(), bins); } },
    { "sincos",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
          {
              f.out1[k] = std::sin (f.phase[k]);
              f.out2[k] = std::cos (f.phase[k]);
          }
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.sincos (f.out1.data(), f.out2.data(), f.phase.data(), bins); } },
    { "sincosDouble",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
          {
              f.out1[k] = float (std::sin (f.acc[k]));
              f.out2[k] = float (std::cos (f.acc[k]));
          }
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.sincosDouble (f.out1.data(), f.out2.data(), f.acc.data(), bins); } },
    { "polarToRect",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
          {
              f.outSpectrum[2 * k] = f.mag[k] * std::cos (f.phase[k]);
              f.outSpectrum[2 * k + 1] = f.mag[k] * std::sin (f.phase[k]);
          }
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.polarToRect (f.outSpectrum.data(), f.mag.data(), f.phase.data(), bins); } },
    { "mixPolarDouble",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
          {
              const float a = f.mag[k] * 0.35f;
              // The output feeds back into itself over the iterations. As mag and acc stay fixed,
              // each part settles instead of growing, at 0.35 / (1 - 0.375) = 0.56 times the polar
              // value.
              f.outSpectrum[2 * k] = 0.375f * f.outSpectrum[2 * k] + a * float (std::cos (f.acc[k]));
              f.outSpectrum[2 * k + 1] = 0.375f * f.outSpectrum[2 * k + 1] + a * float (std::sin (f.acc[k]));
          }
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.mixPolarDouble (f.outSpectrum.data(), 0.375f, f.mag.data(), f.acc.data(), 0.35f, bins); } },
    { "wrapPhase",
      [] (Frame& f)
      {
          // remainder rounds the number of turns to the nearest, so results lie within -pi..pi: 7
          // gives about 0.717 and 4 gives about -2.283.
          for (size_t k = 0; k < bins; ++k)
              f.out1[k] = float (std::remainder (double (f.increment[k]), twoPi));
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.wrapPhase (f.out1.data(), f.increment.data(), bins); } },
    { "phaseDeviation",
      [] (Frame& f)
      {
          // Takes the expected advance of k * pi / 4 from the measured phase step, then wraps. For
          // bin 2 with a step of 2.0 that is 2.0 - 1.571 = 0.429.
          for (size_t k = 0; k < bins; ++k)
              f.out1[k] = float (std::remainder (double (f.phase[k] - f.previous[k]) - double (k) * (pi / 4.0), twoPi));
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.phaseDeviation (f.out1.data(), f.phase.data(), f.previous.data(), pi / 4.0, 0, bins); } },
    { "advancePhase",
      [] (Frame& f)
      {
          // Wrapping the stored phase at each step keeps it within -pi..pi however many iterations
          // run, so it does not lose precision by growing.
          for (size_t k = 0; k < bins; ++k)
              f.outD[k] = std::remainder (f.outD[k] + double (f.increment[k]) * 0.0335, twoPi);
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.advancePhase (f.outD.data(), f.increment.data(), 0.0335, bins); } },
    { "complexGain",
      [] (Frame& f)
      {
          for (size_t k = 0; k < bins; ++k)
          {
              f.outSpectrum[2 * k] = f.spectrum[2 * k] * f.gain[k];
              f.outSpectrum[2 * k + 1] = f.spectrum[2 * k + 1] * f.gain[k];
          }
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.complexGain (f.outSpectrum.data(), f.spectrum.data(), f.gain.data(), bins); } },
    // The "libm" loop here is the vocoders' own scalar loop (it calls no libm function).
    { "binFrequency",
      [] (Frame& f)
      {
          const float advance = float (twoPi / 8.0);
          for (size_t k = 0; k < bins; ++k)
          {
              float d = 0.0f;
              // A bin below the threshold would keep its stored phase and count as having no step.
              // Here every bin passes, since the levels are about 0.001 or more.
              if (double (f.mag[k]) >= 1e-9)
              {
                  // out2 serves as the previous phase. phase is the same at each iteration, so
                  // from the second one on d is 0.
                  d = f.phase[k] - f.out2[k];
                  f.out2[k] = f.phase[k];
              }
              float v = float ((double (d) - double (k) * double (advance)) / pi);
              const auto t = (int64_t) v;
              // Removes whole turns, that is an even number of half turns. t % 2 has the sign of
              // t, so an odd t moves away from zero to the next even number: 3.4 gives t = 3 and
              // 3.4 - 4 = -0.6, while -255.75 gives t = -255 and 0.25.
              v = v - float (t + t % 2);
              // One bin's expected step is a quarter of a half turn, so v * 4 is the offset in
              // bins. Bin 1 advancing by exactly pi / 4 has v = 0 and gives 5.38; with d = 0 its v
              // is -0.25 and the result is about 0.
              f.out1[k] = (float (k) + v * 4.0f) * 5.38f;
          }
      },
      [] (const qor::bins::BinKernelTable& t, Frame& f)
      { t.binFrequency (f.out1.data(), f.out2.data(), f.phase.data(), f.mag.data(), { 1e-9, float (twoPi / 8.0), false, 4.0f, 5.38f }, 0, bins); } },
};

// Makes the compiler treat the output arrays as read; without it the scalar loops, whose results
// nothing else uses, could be optimised away.
void keep (Frame& f)
{
    benchmark::DoNotOptimize (f.out1.data());
    benchmark::DoNotOptimize (f.out2.data());
    benchmark::DoNotOptimize (f.outSpectrum.data());
    benchmark::DoNotOptimize (f.outD.data());
    benchmark::ClobberMemory();
}

// On a shared machine the least time of the repetitions (--benchmark_repetitions) is the
// measure least disturbed by other work.
double leastOf (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); }

// Registered before main: libm first, then every level this processor runs.
const bool registered = []
{
    // benches is defined earlier in this file, so it is initialised before this runs. It also
    // lives for the whole program, which the lambdas need: they hold b by reference and run later,
    // from main.
    for (const auto& b : benches)
    {
        auto* libm = benchmark::RegisterBenchmark ((std::string ("bins/") + b.name + "/libm").c_str(),
                                                   [&b] (benchmark::State& state)
                                                   {
                                                       Frame& f = frame();
                                                       for (auto _ : state)
                                                       {
                                                           b.libm (f);
                                                           keep (f);
                                                       }
                                                       // The count is bins over all iterations, so the
                                                       // report shows bins per second.
                                                       state.SetItemsProcessed (state.iterations() * bins);
                                                   });
        libm->ComputeStatistics ("min", leastOf);
        for (auto level : { qor::SimdLevel::sse2, qor::SimdLevel::avx2 })
        {
            const auto* table = qor::bins::binKernelTable (level);
            if (table == nullptr)
                continue;
            // table is captured by value because the loop variable is gone by the time the
            // benchmark runs.
            auto* kernel = benchmark::RegisterBenchmark ((std::string ("bins/") + b.name + "/" + qor::simdLevelName (level)).c_str(),
                                                         [&b, table] (benchmark::State& state)
                                                         {
                                                             Frame& f = frame();
                                                             for (auto _ : state)
                                                             {
                                                                 b.kernel (*table, f);
                                                                 keep (f);
                                                             }
                                                             state.SetItemsProcessed (state.iterations() * bins);
                                                         });
            kernel->ComputeStatistics ("min", leastOf);
        }
    }
    return true;
}();

} // namespace
