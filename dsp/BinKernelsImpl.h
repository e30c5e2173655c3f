// The bin kernels for one instruction set. Included once by BinKernelsSse2.cpp and once by
// BinKernelsAvx2.cpp (compiled with -mavx2 -mfma), which name the set in QOR_BIN_ISA.
//
// Everything lives in a per-set namespace and calls no inline library function: an inline
// function emitted by the AVX2 unit could otherwise be picked by the linker for the SSE2 one.

#include "dsp/BinKernels.h"

#include <immintrin.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#ifndef QOR_BIN_ISA
#error "QOR_BIN_ISA names the instruction set of this unit"
#endif

#define QOR_INLINE inline __attribute__ ((always_inline))

namespace qor::bins::QOR_BIN_ISA
{
namespace
{

//==================================================================================================
// Lanes

#if defined(__AVX2__)
constexpr int lanes = 8;
#else
constexpr int lanes = 4;
#endif

typedef float VF __attribute__ ((vector_size (4 * lanes)));
typedef int32_t VI __attribute__ ((vector_size (4 * lanes)));
typedef uint32_t VU __attribute__ ((vector_size (4 * lanes)));
typedef double VD __attribute__ ((vector_size (4 * lanes))); // lanes / 2 doubles
typedef int64_t VL __attribute__ ((vector_size (4 * lanes)));

constexpr int halfLanes = lanes / 2;

inline VF splat (float v) noexcept
{
    VF r {};
    for (int i = 0; i < lanes; ++i)
        r[i] = v;
    return r;
}

inline VD splat (double v) noexcept
{
    VD r {};
    for (int i = 0; i < halfLanes; ++i)
        r[i] = v;
    return r;
}

inline VI splat (int32_t v) noexcept
{
    VI r {};
    for (int i = 0; i < lanes; ++i)
        r[i] = v;
    return r;
}

inline VF select (VI mask, VF a, VF b) noexcept { return (VF) (((VI) a & mask) | ((VI) b & ~mask)); }
inline VD select (VL mask, VD a, VD b) noexcept { return (VD) (((VL) a & mask) | ((VL) b & ~mask)); }

constexpr int32_t signBit = INT32_MIN;

inline VF absV (VF v) noexcept { return (VF) ((VI) v & ~splat (signBit)); }
inline VD absV (VD v) noexcept { return (VD) ((VL) v & ~(VL) splat (-0.0)); }
inline VI signOf (VF v) noexcept { return (VI) v & splat (signBit); }

#if defined(__AVX2__)
inline VD lowHalf (VF v) noexcept
{
    return _mm256_cvtps_pd (_mm256_castps256_ps128 (v));
}
inline VD highHalf (VF v) noexcept { return _mm256_cvtps_pd (_mm256_extractf128_ps (v, 1)); }
inline VF joinHalves (VD lo, VD hi) noexcept
{
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm256_cvtpd_ps (lo)), _mm256_cvtpd_ps (hi), 1);
}
inline VD sqrtV (VD v) noexcept { return _mm256_sqrt_pd (v); }
inline bool anyLane (VI mask) noexcept { return _mm256_movemask_ps ((VF) mask) != 0; }
inline bool anyLane (VL mask) noexcept { return _mm256_movemask_pd ((VD) mask) != 0; }

// (re, im) pairs of two vectors into their parts, and back.
inline void deinterleave (VF a, VF b, VF& re, VF& im) noexcept
{
    re = __builtin_shufflevector (a, b, 0, 2, 4, 6, 8, 10, 12, 14);
    im = __builtin_shufflevector (a, b, 1, 3, 5, 7, 9, 11, 13, 15);
}
inline void interleave (VF re, VF im, VF& a, VF& b) noexcept
{
    a = __builtin_shufflevector (re, im, 0, 8, 1, 9, 2, 10, 3, 11);
    b = __builtin_shufflevector (re, im, 4, 12, 5, 13, 6, 14, 7, 15);
}
inline void duplicate (VF g, VF& a, VF& b) noexcept
{
    a = __builtin_shufflevector (g, g, 0, 0, 1, 1, 2, 2, 3, 3);
    b = __builtin_shufflevector (g, g, 4, 4, 5, 5, 6, 6, 7, 7);
}
#else
inline VD lowHalf (VF v) noexcept
{
    return _mm_cvtps_pd (v);
}
inline VD highHalf (VF v) noexcept { return _mm_cvtps_pd (_mm_movehl_ps (v, v)); }
inline VF joinHalves (VD lo, VD hi) noexcept { return _mm_movelh_ps (_mm_cvtpd_ps (lo), _mm_cvtpd_ps (hi)); }
inline VD sqrtV (VD v) noexcept { return _mm_sqrt_pd (v); }
inline bool anyLane (VI mask) noexcept { return _mm_movemask_ps ((VF) mask) != 0; }
inline bool anyLane (VL mask) noexcept { return _mm_movemask_pd ((VD) mask) != 0; }

inline void deinterleave (VF a, VF b, VF& re, VF& im) noexcept
{
    re = __builtin_shufflevector (a, b, 0, 2, 4, 6);
    im = __builtin_shufflevector (a, b, 1, 3, 5, 7);
}
inline void interleave (VF re, VF im, VF& a, VF& b) noexcept
{
    a = __builtin_shufflevector (re, im, 0, 4, 1, 5);
    b = __builtin_shufflevector (re, im, 2, 6, 3, 7);
}
inline void duplicate (VF g, VF& a, VF& b) noexcept
{
    a = __builtin_shufflevector (g, g, 0, 0, 1, 1);
    b = __builtin_shufflevector (g, g, 2, 2, 3, 3);
}
#endif

// Nearest integer (ties to even) for |v| < 2^51, through the rounding of the addition.
inline VD roundV (VD v) noexcept
{
    const VD magic = splat (6755399441055744.0); // 1.5 * 2^52
    return (v + magic) - magic;
}

//==================================================================================================
// Loads and stores of a block: `lanes` elements, or `count` < lanes at the end of an array.
// Short blocks go through zeroed local copies, so they read and write nothing past the count.

template <bool full, typename T, typename V>
inline V loadBlock (const T* p, int count) noexcept
{
    V v;
    if constexpr (full)
    {
        memcpy (&v, p, sizeof (v));
    }
    else
    {
        T tmp[sizeof (V) / sizeof (T)] = {};
        memcpy (tmp, p, size_t (count) * sizeof (T));
        memcpy (&v, tmp, sizeof (v));
    }
    return v;
}

template <bool full, typename T, typename V>
inline void storeBlock (T* p, V v, int count) noexcept
{
    if constexpr (full)
        memcpy (p, &v, sizeof (v));
    else
        memcpy (p, &v, size_t (count) * sizeof (T));
}

template <bool full>
inline VF loadF (const float* p, int count) noexcept
{
    return loadBlock<full, float, VF> (p, count);
}

template <bool full>
inline void storeF (float* p, VF v, int count) noexcept
{
    storeBlock<full, float, VF> (p, v, count);
}

// `count` floats from p into two lane vectors.
template <bool full>
inline void loadF2 (const float* p, int count, VF& a, VF& b) noexcept
{
    if constexpr (full)
    {
        a = loadF<true> (p, lanes);
        b = loadF<true> (p + lanes, lanes);
    }
    else
    {
        a = count >= lanes ? loadF<true> (p, lanes) : loadF<false> (p, count);
        b = count > lanes ? loadF<false> (p + lanes, count - lanes) : VF {};
    }
}

template <bool full>
inline void storeF2 (float* p, VF a, VF b, int count) noexcept
{
    if constexpr (full)
    {
        storeF<true> (p, a, lanes);
        storeF<true> (p + lanes, b, lanes);
    }
    else if (count >= lanes)
    {
        storeF<true> (p, a, lanes);
        if (count > lanes)
            storeF<false> (p + lanes, b, count - lanes);
    }
    else
    {
        storeF<false> (p, a, count);
    }
}

// `count` bins of a spectrum as their parts.
template <bool full>
inline void loadBins (const float* spectrum, int count, VF& re, VF& im) noexcept
{
    VF a, b;
    loadF2<full> (spectrum, 2 * count, a, b);
    deinterleave (a, b, re, im);
}

template <bool full>
inline void storeBins (float* spectrum, VF re, VF im, int count) noexcept
{
    VF a, b;
    interleave (re, im, a, b);
    storeF2<full> (spectrum, a, b, 2 * count);
}

// `count` doubles as two half vectors of doubles.
template <bool full>
inline void loadD2 (const double* p, int count, VD& lo, VD& hi) noexcept
{
    if constexpr (full)
    {
        lo = loadBlock<true, double, VD> (p, halfLanes);
        hi = loadBlock<true, double, VD> (p + halfLanes, halfLanes);
    }
    else
    {
        lo = count >= halfLanes ? loadBlock<true, double, VD> (p, halfLanes) : loadBlock<false, double, VD> (p, count);
        hi = count > halfLanes ? loadBlock<false, double, VD> (p + halfLanes, count - halfLanes) : VD {};
    }
}

template <bool full>
inline void storeD2 (double* p, VD lo, VD hi, int count) noexcept
{
    if constexpr (full)
    {
        storeBlock<true, double, VD> (p, lo, halfLanes);
        storeBlock<true, double, VD> (p + halfLanes, hi, halfLanes);
    }
    else if (count >= halfLanes)
    {
        storeBlock<true, double, VD> (p, lo, halfLanes);
        if (count > halfLanes)
            storeBlock<false, double, VD> (p + halfLanes, hi, count - halfLanes);
    }
    else
    {
        storeBlock<false, double, VD> (p, lo, count);
    }
}

template <bool value>
struct Full
{
    static constexpr bool full = value;
};

// Runs block (Full<bool>, offset, count) over n elements, `lanes` at a time, the last block short.
template <typename Block>
inline void forBlocks (int n, Block&& block) noexcept
{
    int i = 0;
    for (; i + lanes <= n; i += lanes)
        block (Full<true> {}, i, lanes);
    if (i < n)
        block (Full<false> {}, i, n - i);
}

//==================================================================================================
// Magnitude and power in float; for the magnitude, lanes whose squares would overflow or lose
// bits to underflow take double, where nothing can.

#if defined(__AVX2__)
inline VF sqrtV (VF v) noexcept
{
    return _mm256_sqrt_ps (v);
}
inline VF maxV (VF a, VF b) noexcept { return _mm256_max_ps (a, b); }
inline VD minV (VD a, VD b) noexcept { return _mm256_min_pd (a, b); }
inline VD maxV (VD a, VD b) noexcept { return _mm256_max_pd (a, b); }
#else
inline VF sqrtV (VF v) noexcept
{
    return _mm_sqrt_ps (v);
}
inline VF maxV (VF a, VF b) noexcept { return _mm_max_ps (a, b); }
inline VD minV (VD a, VD b) noexcept { return _mm_min_pd (a, b); }
inline VD maxV (VD a, VD b) noexcept { return _mm_max_pd (a, b); }
#endif

inline VI outsideSquareRange (VF re, VF im) noexcept
{
    const VF m = maxV (absV (re), absV (im));
    return (m > splat (0x1p55f)) | ((m < splat (0x1p-55f)) & (m != splat (0.0f)));
}

__attribute__ ((noinline, cold)) VF magnitudeWide (VF re, VF im) noexcept
{
    const VD rl = lowHalf (re), rh = highHalf (re), il = lowHalf (im), ih = highHalf (im);
    return joinHalves (sqrtV (rl * rl + il * il), sqrtV (rh * rh + ih * ih));
}

QOR_INLINE VF magnitudeV (VF re, VF im) noexcept
{
    const VF m = sqrtV (re * re + im * im);
    const VI wide = outsideSquareRange (re, im);
    return anyLane (wide) ? select (wide, magnitudeWide (re, im), m) : m;
}

// Overflow gives +Inf only when the exact result is beyond the float range; underflow costs at
// most 2^-150 per square, within the stated floor.
QOR_INLINE VF powerV (VF re, VF im) noexcept { return re * re + im * im; }

//==================================================================================================
// atan2 in double from the float parts, rounded once to float: the ratio of the smaller to the
// larger part, brought under tan(pi/8) by the angle addition formula, an odd polynomial (a
// Chebyshev fit within 3.4e-11 of atan there), then the octant's reflections. Float parts are
// exact in double, so neither the ratio nor the differences below overflow or lose subnormals.

constexpr double piD = 3.141592653589793;
constexpr double halfPiD = 1.5707963267948966;
constexpr double quarterPiD = 0.78539816339744831;
constexpr double tanEighthPiD = 0.41421356237309503;

QOR_INLINE VD atan2Half (VD y, VD x) noexcept
{
    const VD ax = absV (x), ay = absV (y);
    const VL swap = (VL) (ay > ax);
    // Held to the double range, two infinities give the diagonal (a ratio of 1) and one gives a
    // ratio far below what the float result resolves; 0 over 0 gives the angle 0, before the
    // reflections. NaN lanes are set at the end.
    const VD num = minV (minV (ax, ay), splat (__DBL_MAX__));
    const VD den = maxV (minV (maxV (ax, ay), splat (__DBL_MAX__)), splat (__DBL_MIN__));

    // atan (a) = pi/4 + atan ((a - 1) / (a + 1)) for a = num / den above tan(pi/8); the sum and
    // difference of two floats within a factor of 2.5 are exact in double (and two DBL_MAX give
    // 0 over infinity).
    const VL above = (VL) (num > den * splat (tanEighthPiD));
    const VD t = select (above, num - den, num) / select (above, num + den, den);
    const VD z = t * t;
    // Estrin's scheme: a shorter dependency chain than Horner's for lanes without FMA.
    const VD z2 = z * z;
    const VD poly = (splat (-0.33333333279254801) + splat (0.19999977258688387) * z)
                    + z2 * ((splat (-0.14284151193628614) + splat (0.11071365021884794) * z) + z2 * (splat (-0.086246761452494936) + splat (0.050481385120797445) * z));
    VD r = poly * z * t + t;
    r += select (above, splat (quarterPiD), splat (0.0));

    r = select (swap, splat (halfPiD) - r, r);
    // x's sign as a lane mask through a double comparison (SSE2 has no 64-bit integer compare).
    const VL signBitD = (VL) splat (-0.0);
    const VL negativeX = (VL) ((VD) (((VL) x & signBitD) | (VL) splat (1.0)) < splat (0.0));
    r = select (negativeX, splat (piD) - r, r);
    r = (VD) ((VL) r ^ ((VL) y & signBitD));

    const VL nan = (VL) (x != x) | (VL) (y != y);
    return (VD) ((VL) r | nan);
}

QOR_INLINE VF atan2V (VF y, VF x) noexcept
{
    return joinHalves (atan2Half (lowHalf (y), lowHalf (x)), atan2Half (highHalf (y), highHalf (x)));
}

//==================================================================================================
// sin and cos: reduction by multiples of pi/2 in double (Cody and Waite, three-part constant),
// float polynomials on [-pi/4, pi/4] (Cephes' sinf and cosf), then the quadrant.

constexpr double twoOverPi = 0.63661977236758138;
constexpr double halfPi1 = 0x1.921fb54800000p+0; // 30 bits: k * halfPi1 is exact for |k| < 2^23
constexpr double halfPi2 = -0x1.de973dc800000p-31;
constexpr double halfPi3 = -0x1.9d9cceba3f91fp-62;
constexpr double sincosLimit = 0x1p23;

struct SinCos
{
    VF s, c;
};

inline void reduceHalfPi (VD x, VD& r, VD& k) noexcept
{
    k = roundV (x * splat (twoOverPi));
    r = ((x - k * splat (halfPi1)) - k * splat (halfPi2)) - k * splat (halfPi3);
}

// Lanes beyond the reduction's range, NaN and infinities take libm's double functions.
__attribute__ ((noinline, cold)) void sincosOutliers (SinCos& out, VD lo, VD hi) noexcept
{
    for (int i = 0; i < lanes; ++i)
    {
        const double v = i < halfLanes ? lo[i] : hi[i - halfLanes];
        if (! (fabs (v) <= sincosLimit))
        {
            out.s[i] = float (sin (v));
            out.c[i] = float (cos (v));
        }
    }
}

QOR_INLINE SinCos sincosV (VD lo, VD hi) noexcept
{
    VD rl, rh, kl, kh;
    reduceHalfPi (lo, rl, kl);
    reduceHalfPi (hi, rh, kh);
    const VF r = joinHalves (rl, rh);
    const VI q = __builtin_convertvector(joinHalves (kl, kh), VI); // exact: |k| < 2^23

    const VF z = r * r;
    const VF sinR = ((splat (-1.9515295891e-4f) * z + splat (8.3321608736e-3f)) * z - splat (1.6666654611e-1f)) * z * r + r;
    const VF cosR = ((splat (2.443315711809948e-5f) * z - splat (1.388731625493765e-3f)) * z + splat (4.166664568298827e-2f)) * z * z
                    - splat (0.5f) * z + splat (1.0f);

    const VI odd = (q & splat (1)) != splat (0);
    SinCos out { select (odd, cosR, sinR), select (odd, sinR, cosR) };
    // Bit 1 of the quadrant moved to the sign bit (unsigned: no signed overflow).
    out.s = (VF) ((VU) out.s ^ ((VU) (q & splat (2)) << 30));
    out.c = (VF) ((VU) out.c ^ ((VU) ((q + splat (1)) & splat (2)) << 30));

    const VD limit = splat (sincosLimit);
    if (anyLane (~((VL) (absV (lo) <= limit) & (VL) (absV (hi) <= limit))))
        sincosOutliers (out, lo, hi);
    return out;
}

//==================================================================================================
// Wrapping to (-pi, pi] in double: k = round (x / 2 pi), x - 2 pi k with a three-part constant.

constexpr double invTwoPi = 0.15915494309189535;
constexpr double twoPi1 = 0x1.921fb54800000p+2; // 30 bits: k * twoPi1 is exact for |k| < 2^23
constexpr double twoPi2 = -0x1.de973dc800000p-29;
constexpr double twoPi3 = -0x1.9d9cceba3f91fp-60;
constexpr double piBelow = 3.141592653589793116; // the double below pi
constexpr double wrapLimit = 0x1p25;

QOR_INLINE VD reduceTwoPi (VD x, VD k) noexcept { return ((x - k * splat (twoPi1)) - k * splat (twoPi2)) - k * splat (twoPi3); }

// Finite lanes with |x| <= wrapLimit; the result lies in [-piBelow, piBelow].
QOR_INLINE VD wrapInRange (VD x) noexcept
{
    VD r = reduceTwoPi (x, roundV (x * splat (invTwoPi)));
    // The rounded quotient can be one off next to an odd multiple of pi.
    r = select ((VL) (r > splat (piBelow)), reduceTwoPi (r, splat (1.0)), r);
    r = select ((VL) (r < splat (-piBelow)), reduceTwoPi (r, splat (-1.0)), r);
    // Rounding can leave a correction a hair outside; the range is a promise.
    r = select ((VL) (r > splat (piBelow)), splat (piBelow), r);
    return select ((VL) (r < splat (-piBelow)), splat (-piBelow), r);
}

inline double wrapScalar (double x) noexcept
{
    double r = remainder (x, 6.283185307179586);
    if (r > piBelow)
        r -= 6.283185307179586;
    else if (r < -piBelow)
        r += 6.283185307179586;
    return r;
}

__attribute__ ((noinline, cold)) VD wrapOutliers (VD r, VD x, VL outside) noexcept
{
    for (int i = 0; i < halfLanes; ++i)
        if (outside[i] != 0)
            r[i] = wrapScalar (x[i]);
    return r;
}

QOR_INLINE VD wrapV (VD x) noexcept
{
    const VD r = wrapInRange (x);
    const VL outside = ~(VL) (absV (x) <= splat (wrapLimit));
    return anyLane (outside) ? wrapOutliers (r, x, outside) : r;
}

//==================================================================================================
// Kernels

void magnitudeK (float* mag, const float* spectrum, int bins) noexcept
{
    forBlocks (bins, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   VF re, im;
                   loadBins<full> (spectrum + 2 * i, count, re, im);
                   storeF<full> (mag + i, magnitudeV (re, im), count); });
}

void powerK (float* power, const float* spectrum, int bins) noexcept
{
    forBlocks (bins, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   VF re, im;
                   loadBins<full> (spectrum + 2 * i, count, re, im);
                   storeF<full> (power + i, powerV (re, im), count); });
}

void magnitudePhaseK (float* mag, float* phase, const float* spectrum, int bins) noexcept
{
    forBlocks (bins, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   VF re, im;
                   loadBins<full> (spectrum + 2 * i, count, re, im);
                   storeF<full> (mag + i, magnitudeV (re, im), count);
                   storeF<full> (phase + i, atan2V (im, re), count); });
}

void magnitudePhaseSplitK (float* mag, float* phase, const float* re, const float* im, int n) noexcept
{
    forBlocks (n, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   const VF r = loadF<full> (re + i, count), m = loadF<full> (im + i, count);
                   const VF a = magnitudeV (r, m), p = atan2V (m, r);
                   storeF<full> (mag + i, a, count);
                   storeF<full> (phase + i, p, count); });
}

void atan2K (float* phase, const float* y, const float* x, int n) noexcept
{
    forBlocks (n, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   storeF<full> (phase + i, atan2V (loadF<full> (y + i, count), loadF<full> (x + i, count)), count); });
}

template <bool full>
inline SinCos sincosBlock (const float* phase, int count) noexcept
{
    const VF p = loadF<full> (phase, count);
    return sincosV (lowHalf (p), highHalf (p));
}

template <bool full>
inline SinCos sincosBlock (const double* phase, int count) noexcept
{
    VD lo, hi;
    loadD2<full> (phase, count, lo, hi);
    return sincosV (lo, hi);
}

template <typename Phase>
void sincosK (float* sinOut, float* cosOut, const Phase* phase, int n) noexcept
{
    forBlocks (n, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   const SinCos sc = sincosBlock<full> (phase + i, count);
                   storeF<full> (sinOut + i, sc.s, count);
                   storeF<full> (cosOut + i, sc.c, count); });
}

template <typename Phase>
void polarToRectK (float* spectrum, const float* mag, const Phase* phase, int bins) noexcept
{
    forBlocks (bins, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   const SinCos sc = sincosBlock<full> (phase + i, count);
                   const VF m = loadF<full> (mag + i, count);
                   storeBins<full> (spectrum + 2 * i, m * sc.c, m * sc.s, count); });
}

template <typename Phase>
void mixPolarK (float* spectrum, float dry, const float* mag, const Phase* phase, float wet, int bins) noexcept
{
    forBlocks (bins, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   const SinCos sc = sincosBlock<full> (phase + i, count);
                   const VF a = loadF<full> (mag + i, count) * splat (wet);
                   VF re, im;
                   loadBins<full> (spectrum + 2 * i, count, re, im);
                   storeBins<full> (spectrum + 2 * i, splat (dry) * re + a * sc.c, splat (dry) * im + a * sc.s, count); });
}

void wrapPhaseK (float* dst, const float* src, int n) noexcept
{
    forBlocks (n, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   const VF x = loadF<full> (src + i, count);
                   storeF<full> (dst + i, joinHalves (wrapV (lowHalf (x)), wrapV (highHalf (x))), count); });
}

void wrapPhaseDoubleK (double* dst, const double* src, int n) noexcept
{
    forBlocks (n, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   VD lo, hi;
                   loadD2<full> (src + i, count, lo, hi);
                   storeD2<full> (dst + i, wrapV (lo), wrapV (hi), count); });
}

inline VD iota (double first) noexcept
{
    VD r {};
    for (int i = 0; i < halfLanes; ++i)
        r[i] = first + double (i);
    return r;
}

void phaseDeviationK (float* dst, const float* phase, const float* previous, double binAdvance, int firstBin,
                      int n) noexcept
{
    const VD step = splat (binAdvance);
    forBlocks (n, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   const VF p = loadF<full> (phase + i, count), q = loadF<full> (previous + i, count);
                   const double first = double (firstBin) + double (i);
                   const VD lo = (lowHalf (p) - lowHalf (q)) - iota (first) * step;
                   const VD hi = (highHalf (p) - highHalf (q)) - iota (first + halfLanes) * step;
                   storeF<full> (dst + i, joinHalves (wrapV (lo), wrapV (hi)), count); });
}

void advancePhaseK (double* acc, const float* increment, double scale, int n) noexcept
{
    const VD s = splat (scale);
    forBlocks (n, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   VD lo, hi;
                   loadD2<full> (acc + i, count, lo, hi);
                   const VF inc = loadF<full> (increment + i, count);
                   storeD2<full> (acc + i, wrapV (lo + lowHalf (inc) * s), wrapV (hi + highHalf (inc) * s), count); });
}

inline VF iotaF (float first) noexcept
{
    VF r {};
    for (int i = 0; i < lanes; ++i)
        r[i] = first + float (i);
    return r;
}

// The smallest float f with double (f) >= floor, so that comparisons in float decide as the
// scalar code's comparison in double does.
inline float floatAtLeast (double floor) noexcept
{
    float f = float (floor);
    if (double (f) < floor)
        f = nextafterf (f, __builtin_inff());
    return f;
}

template <bool roundDeviation>
void binFrequencyK (float* freq, float* previous, const float* phase, const float* mag, const FrequencyEstimate& e,
                    int firstBin, int n) noexcept
{
    const VF floor = splat (floatAtLeast (e.floor)), spread = splat (e.spread), width = splat (e.binWidth);
    const VD advance = splat (double (e.binAdvance)), pi = splat (3.141592653589793);
    forBlocks (n, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   const VF p = loadF<full> (phase + i, count), q = loadF<full> (previous + i, count);
                   const VI live = loadF<full> (mag + i, count) >= floor;
                   const VF d = select (live, p - q, splat (0.0f));
                   storeF<full> (previous + i, select (live, p, q), count);

                   // Exact products (j < 2^29), then one rounding each, as the scalar code.
                   const double first = double (firstBin) + double (i);
                   VD lo = lowHalf (d) - iota (first) * advance;
                   VD hi = highHalf (d) - iota (first + halfLanes) * advance;
                   if constexpr (roundDeviation)
                   {
                       const VF x = joinHalves (lo, hi);
                       lo = lowHalf (x);
                       hi = highHalf (x);
                   }
                   VF v = joinHalves (lo / pi, hi / pi);
                   const VI t = __builtin_convertvector (v, VI);
                   v = v - __builtin_convertvector (t + t % splat (2), VF);
                   storeF<full> (freq + i, (iotaF (float (firstBin + i)) + v * spread) * width, count); });
}

void binFrequencyDispatch (float* freq, float* previous, const float* phase, const float* mag, const FrequencyEstimate& e,
                           int firstBin, int n) noexcept
{
    if (e.roundDeviation)
        binFrequencyK<true> (freq, previous, phase, mag, e, firstBin, n);
    else
        binFrequencyK<false> (freq, previous, phase, mag, e, firstBin, n);
}

void complexGainK (float* dst, const float* spectrum, const float* gain, int bins) noexcept
{
    forBlocks (bins, [=] (auto f, int i, int count)
               {
                   constexpr bool full = decltype (f)::full;
                   VF a, b, ga, gb;
                   loadF2<full> (spectrum + 2 * i, 2 * count, a, b);
                   duplicate (loadF<full> (gain + i, count), ga, gb);
                   storeF2<full> (dst + 2 * i, a * ga, b * gb, 2 * count); });
}

} // namespace

extern const BinKernelTable table;

const BinKernelTable table {
    magnitudeK,
    powerK,
    magnitudePhaseK,
    magnitudePhaseSplitK,
    atan2K,
    sincosK<float>,
    sincosK<double>,
    polarToRectK<float>,
    polarToRectK<double>,
    mixPolarK<float>,
    mixPolarK<double>,
    wrapPhaseK,
    wrapPhaseDoubleK,
    phaseDeviationK,
    advancePhaseK,
    complexGainK,
    binFrequencyDispatch,
};

} // namespace qor::bins::QOR_BIN_ISA
