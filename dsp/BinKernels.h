#pragma once

#include "dsp/Simd.h"

/*  Batch kernels for the per-bin work of spectral effects: rectangular <-> polar, sincos,
    phase wrapping and accumulation, per-bin gains.

    Conventions
    - Outputs first, then inputs, then the count: (dst, src, count). A count <= 0 does nothing.
    - A spectrum is interleaved: re[k] at 2k, im[k] at 2k + 1, for `bins` bins. A packed real
      spectrum keeps DC and Nyquist as the two floats of bin 0; callers handle that bin apart.
    - Aliasing: a kernel whose output has the shape of an input (same element type and index)
      may write over that input exactly (dst == src); this is said per kernel. Other overlaps
      are not supported.
    - noexcept, no allocation, no lock, any thread. Each call runs the widest instruction set
      the processor supports (bestSimdLevel); binKernelTable gives a chosen one.
    - Error bounds are against the exact result of the float (or double) inputs and hold on
      every supported instruction set; results of different sets may differ within them.
      Relative bounds hold for results in the normal float range; below it add 2^-150 (half
      the smallest subnormal). Phases are in radians and their errors are angles (modulo 2 pi).
*/

namespace qor::bins
{

//==================================================================================================
// Rectangular to polar

/** mag[k] = |spectrum bin k|: relative error below 1.2e-7 (two float roundings), for every
    finite input (bins whose squares would overflow or underflow in float are computed in
    double); results below the normal range are within 2^-150. A NaN part gives NaN (unlike
    hypot, also beside an infinite part); an infinite part otherwise gives +Inf. */
void magnitude (float* mag, const float* spectrum, int bins) noexcept;

/** power[k] = re[k]^2 + im[k]^2 in float: relative error below 1.2e-7 plus 2^-148 absolute (the
    squares' underflow); +Inf exactly when the result exceeds the float range, NaN for a NaN
    part. */
void power (float* power, const float* spectrum, int bins) noexcept;

/** mag[k] as magnitude, phase[k] = atan2 (im[k], re[k]) in [-pi, pi]: computed in double within
    3.5e-11 rad of the exact angle and rounded once to float, so the error is below half the
    float spacing there (1.2e-7 rad at most) plus 3.5e-11, and the result is the float nearest
    the exact angle unless that lies within 3.5e-11 of a midpoint between floats (the phase
    vocoders' sound depends on phase differences rounded in float). atan2's conventions for
    zeros and infinities hold: (+0, +0) gives +0, (+-0, -0) gives +-pi, (+-0, x < 0) gives +-pi,
    (+-y, +-0) gives +-pi/2, (+-Inf, +Inf) gives +-pi/4, (+-Inf, -Inf) gives +-3pi/4; a NaN
    part gives NaN. mag and phase must not overlap each other or the spectrum. */
void magnitudePhase (float* mag, float* phase, const float* spectrum, int bins) noexcept;

/** The same from split arrays: mag[k] = |re[k] + i im[k]|, phase[k] = atan2 (im[k], re[k]).
    mag may be re or im; phase may be re or im; mag and phase must differ. */
void magnitudePhase (float* mag, float* phase, const float* re, const float* im, int n) noexcept;

/** phase[k] = atan2 (y[k], x[k]), bounds and conventions as magnitudePhase. phase may be y or x. */
void atan2 (float* phase, const float* y, const float* x, int n) noexcept;

//==================================================================================================
// Polar to rectangular

/** sin[k] = sin (phase[k]), cos[k] = cos (phase[k]). For |phase| <= 2^23 the error is below
    1.2e-7 (absolute); larger finite phases take libm's double sin and cos, rounded to float.
    NaN and +-Inf give NaN. sin or cos may be phase; sin and cos must differ. */
void sincos (float* sin, float* cos, const float* phase, int n) noexcept;

/** The same from double phases (such as phase accumulators), read in full precision: bounds as
    the float version. Neither output overlaps phase. */
void sincos (float* sin, float* cos, const double* phase, int n) noexcept;

/** spectrum bin k = mag[k] * (cos (phase[k]), sin (phase[k])): each part within
    |mag[k]| * 1.8e-7 of the exact value. The spectrum must not overlap mag or phase. */
void polarToRect (float* spectrum, const float* mag, const float* phase, int bins) noexcept;

/** The same from double phases. */
void polarToRect (float* spectrum, const float* mag, const double* phase, int bins) noexcept;

/** spectrum bin k = dry * (spectrum bin k) + (wet * mag[k]) * (cos (phase[k]), sin (phase[k])):
    the dry/wet mix of a resynthesis into the input spectrum, in place. Each part within
    2.4e-7 |wet * mag[k]| + 1.2e-7 |dry * part| + 6.0e-8 |result|. */
void mixPolar (float* spectrum, float dry, const float* mag, const float* phase, float wet, int bins) noexcept;

/** The same from double phases. */
void mixPolar (float* spectrum, float dry, const float* mag, const double* phase, float wet, int bins) noexcept;

//==================================================================================================
// Phases

/** dst[k] = src[k] wrapped to (-pi, pi], then rounded to float (so the result lies in
    [-pif, pif], pif = 3.14159274 the float nearest pi): error below 1.2e-7 rad for
    |src| <= 2^25. Larger finite values are reduced by libm's remainder (modulo the double
    nearest 2 pi). NaN and +-Inf give NaN. dst may be src. */
void wrapPhase (float* dst, const float* src, int n) noexcept;

/** dst[k] = src[k] wrapped to (-pi, pi]: every result lies in [-pid, pid] (pid the double below
    pi), error below 1.0e-15 rad for |src| <= 2^25; beyond, as the float version. dst may be src. */
void wrapPhase (double* dst, const double* src, int n) noexcept;

/** Deviation of each bin's phase advance from the advance of its bin's centre frequency:
    dst[k] = wrap (phase[k] - previous[k] - (firstBin + k) * binAdvance), computed in double and
    rounded to float, bounds as wrapPhase (float). dst may be phase or previous. */
void phaseDeviation (float* dst, const float* phase, const float* previous, double binAdvance, int firstBin,
                     int n) noexcept;

/** Phase accumulation: acc[k] = wrap (acc[k] + increment[k] * scale). The sum is formed in double
    (its rounding, within one ulp of the product plus one of the sum, comes first), then wrapped
    as wrapPhase (double). A NaN or infinite sum leaves NaN. */
void advancePhase (double* acc, const float* increment, double scale, int n) noexcept;

//==================================================================================================
// The effects' frequency estimate

/** Settings of binFrequency. */
struct FrequencyEstimate
{
    double floor;        // a bin whose magnitude is below it reads no advance and keeps its previous phase
    float binAdvance;    // the phase advance of bin 1's centre frequency over one hop, radians
    bool roundDeviation; // the excess advance is rounded to float before its division by pi
    float spread;        // bins per pi radians of excess advance, a power of two (half the overlap)
    float binWidth;      // Hz per bin
};

/** The frequency of each bin from its phase advance over one hop, in the float arithmetic the
    suite's phase vocoders have always used (their output phases accumulate these values, so the
    sound depends on every rounding: this reproduces them, it does not improve them). For bin
    j = firstBin + k, with pi the double nearest pi:

        d = mag[k] >= floor ? phase[k] - previous[k] (in float) : 0; previous[k] = phase[k] if so
        x = double (d) - double (j) * double (binAdvance)     [then float (x) if roundDeviation]
        v = float (x / pi);  t = trunc (v);  v = v - float (t + t % 2)
        freq[k] = (float (j) + v * spread) * binWidth

    v is the excess advance in units of pi within [-1, 1] (an odd multiple of pi lands on -1 from
    above and on 1 from below). Every result equals that code's, bit for bit, for |x| / pi below
    2^31 (phases within [-pi, pi] and j below 2^20 stay far below); NaN gives NaN. previous is read
    and written; freq must not overlap any input. */
void binFrequency (float* freq, float* previous, const float* phase, const float* mag, const FrequencyEstimate& estimate,
                   int firstBin, int n) noexcept;

//==================================================================================================
// Gains

/** dst bin k = (spectrum bin k) * gain[k], both parts; exact float products. dst may be the
    spectrum. For a packed real spectrum gain[0] scales DC and Nyquist alike. */
void complexGain (float* dst, const float* spectrum, const float* gain, int bins) noexcept;

//==================================================================================================

/** Every kernel of one instruction set, for tests and benchmarks that compare them. */
struct BinKernelTable
{
    void (*magnitude) (float*, const float*, int) noexcept;
    void (*power) (float*, const float*, int) noexcept;
    void (*magnitudePhase) (float*, float*, const float*, int) noexcept;
    void (*magnitudePhaseSplit) (float*, float*, const float*, const float*, int) noexcept;
    void (*atan2) (float*, const float*, const float*, int) noexcept;
    void (*sincos) (float*, float*, const float*, int) noexcept;
    void (*sincosDouble) (float*, float*, const double*, int) noexcept;
    void (*polarToRect) (float*, const float*, const float*, int) noexcept;
    void (*polarToRectDouble) (float*, const float*, const double*, int) noexcept;
    void (*mixPolar) (float*, float, const float*, const float*, float, int) noexcept;
    void (*mixPolarDouble) (float*, float, const float*, const double*, float, int) noexcept;
    void (*wrapPhase) (float*, const float*, int) noexcept;
    void (*wrapPhaseDouble) (double*, const double*, int) noexcept;
    void (*phaseDeviation) (float*, const float*, const float*, double, int, int) noexcept;
    void (*advancePhase) (double*, const float*, double, int) noexcept;
    void (*complexGain) (float*, const float*, const float*, int) noexcept;
    void (*binFrequency) (float*, float*, const float*, const float*, const FrequencyEstimate&, int, int) noexcept;
};

/** The kernels built for a level; null when this processor cannot run them. */
const BinKernelTable* binKernelTable (SimdLevel level) noexcept;

} // namespace qor::bins
