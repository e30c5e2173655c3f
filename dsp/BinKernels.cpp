/*
 * Forwards each public bin kernel to the table of function pointers built for one instruction set.
 * The first kernel call asks for the best level of the processor and keeps that table's address in
 * one atomic pointer; later calls load it and make an indirect call. Overloads differing in
 * element type or layout map to separately named table entries, as function pointer members cannot
 * be overloaded.
 */
#include "dsp/BinKernels.h"

#include <atomic>

namespace qor::bins
{

namespace sse2
{
extern const BinKernelTable table;
}
namespace avx2
{
extern const BinKernelTable table;
}

const BinKernelTable* binKernelTable (SimdLevel level) noexcept
{
    switch (level)
    {
        case SimdLevel::sse2:
            return &sse2::table;
        case SimdLevel::avx2:
            // The AVX2 kernels would hit illegal instructions on a processor without them, so
            // support is checked before the table is handed out.
            return simdLevelSupported (level) ? &avx2::table : nullptr;
    }
    return nullptr;
}

namespace
{
// Chosen on first use; racing first calls store the same pointer, and the tables are constants.
std::atomic<const BinKernelTable*> chosen { nullptr };

const BinKernelTable& kernels() noexcept
{
    // Relaxed order is enough: the pointer leads to constant-initialised data, so no run-time
    // writes have to become visible with it.
    const BinKernelTable* t = chosen.load (std::memory_order_relaxed);
    if (t == nullptr)
    {
        t = binKernelTable (bestSimdLevel());
        chosen.store (t, std::memory_order_relaxed);
    }
    // Relies on bestSimdLevel() naming a level this processor supports, since binKernelTable gives
    // null otherwise.
    return *t;
}
} // namespace

void magnitude (float* mag, const float* spectrum, int bins) noexcept { kernels().magnitude (mag, spectrum, bins); }

void power (float* pw, const float* spectrum, int bins) noexcept { kernels().power (pw, spectrum, bins); }

void magnitudePhase (float* mag, float* phase, const float* spectrum, int bins) noexcept
{
    kernels().magnitudePhase (mag, phase, spectrum, bins);
}

void magnitudePhase (float* mag, float* phase, const float* re, const float* im, int n) noexcept
{
    // mag or phase may overwrite re or im because the kernel loads a block of both inputs before
    // storing either result.
    kernels().magnitudePhaseSplit (mag, phase, re, im, n);
}

void atan2 (float* phase, const float* y, const float* x, int n) noexcept { kernels().atan2 (phase, y, x, n); }

void sincos (float* sin, float* cos, const float* phase, int n) noexcept { kernels().sincos (sin, cos, phase, n); }

void sincos (float* sin, float* cos, const double* phase, int n) noexcept
{
    kernels().sincosDouble (sin, cos, phase, n);
}

void polarToRect (float* spectrum, const float* mag, const float* phase, int bins) noexcept
{
    kernels().polarToRect (spectrum, mag, phase, bins);
}

void polarToRect (float* spectrum, const float* mag, const double* phase, int bins) noexcept
{
    kernels().polarToRectDouble (spectrum, mag, phase, bins);
}

void mixPolar (float* spectrum, float dry, const float* mag, const float* phase, float wet, int bins) noexcept
{
    kernels().mixPolar (spectrum, dry, mag, phase, wet, bins);
}

void mixPolar (float* spectrum, float dry, const float* mag, const double* phase, float wet, int bins) noexcept
{
    kernels().mixPolarDouble (spectrum, dry, mag, phase, wet, bins);
}

void wrapPhase (float* dst, const float* src, int n) noexcept { kernels().wrapPhase (dst, src, n); }

void wrapPhase (double* dst, const double* src, int n) noexcept { kernels().wrapPhaseDouble (dst, src, n); }

void phaseDeviation (float* dst, const float* phase, const float* previous, double binAdvance, int firstBin,
                     int n) noexcept
{
    // firstBin only numbers the bins and does not offset the arrays: with firstBin 4, element 0
    // has 4 * binAdvance subtracted.
    kernels().phaseDeviation (dst, phase, previous, binAdvance, firstBin, n);
}

void advancePhase (double* acc, const float* increment, double scale, int n) noexcept
{
    kernels().advancePhase (acc, increment, scale, n);
}

void binFrequency (float* freq, float* previous, const float* phase, const float* mag, const FrequencyEstimate& estimate,
                   int firstBin, int n) noexcept
{
    // An excess advance of 2.5 pi gives v = 2.5, t = 2 and a wrapped 0.5; 3 pi gives t = 3, so 3 -
    // 4 = -1.
    kernels().binFrequency (freq, previous, phase, mag, estimate, firstBin, n);
}

void complexGain (float* dst, const float* spectrum, const float* gain, int bins) noexcept
{
    kernels().complexGain (dst, spectrum, gain, bins);
}

} // namespace qor::bins
