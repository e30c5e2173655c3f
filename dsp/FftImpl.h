// The FFT's transforms for one instruction set. Included once by FftSse2.cpp and once by
// FftAvx2.cpp (compiled with -mavx2 -mfma), which name the set in QOR_FFT_ISA.
//
// Everything lives in a per-set namespace and calls no inline library function: an inline
// function emitted by the AVX2 unit could otherwise be picked by the linker for the SSE2 one.

#include "dsp/FftDrivers.h"

#include <atomic>

#include <math.h>
#include <stdint.h>
#include <string.h>

#ifndef QOR_FFT_ISA
#error "QOR_FFT_ISA names the instruction set of this unit"
#endif

namespace qor::fft::QOR_FFT_ISA
{
namespace
{

using i64 = long long;

constexpr float sqrtHalf = 0.70710677f;
constexpr float cosPi8 = 0.9238795f;
constexpr float sinPi8 = 0.38268343f;

constexpr i64 pow2 (i64 e) noexcept { return i64 (1) << e; }

//==================================================================================================
// Complex arithmetic on interleaved floats

struct Cpx
{
    float r, i;
};

inline Cpx operator+ (Cpx a, Cpx b) noexcept { return { a.r + b.r, a.i + b.i }; }
inline Cpx operator- (Cpx a, Cpx b) noexcept { return { a.r - b.r, a.i - b.i }; }
inline Cpx operator* (Cpx a, float s) noexcept { return { a.r * s, a.i * s }; }
inline Cpx mul (Cpx a, Cpx w) noexcept { return { a.r * w.r - a.i * w.i, a.r * w.i + a.i * w.r }; }

// Multiplication by W_4 = -i in the forward direction, by +i in the inverse.
template <bool inverse>
inline Cpx rot (Cpx a) noexcept
{
    if constexpr (inverse)
        return { -a.i, a.r };
    else
        return { a.i, -a.r };
}

// W_8 = e^(-i pi/4), conjugated in the inverse.
template <bool inverse>
constexpr Cpx w8() noexcept
{
    return { sqrtHalf, inverse ? sqrtHalf : -sqrtHalf };
}

inline Cpx load (const float* p) noexcept { return { p[0], p[1] }; }
inline void store (float* p, Cpx v) noexcept
{
    p[0] = v.r;
    p[1] = v.i;
}

// (a, b) becomes (a + b, a - b).
inline void butterfly (Cpx& a, Cpx& b) noexcept
{
    const Cpx t = b;
    b = a - t;
    a = a + t;
}

//==================================================================================================
// Straight-line complex kernels, natural order in and out

template <bool inverse>
inline void dft4 (Cpx& x0, Cpx& x1, Cpx& x2, Cpx& x3) noexcept
{
    const Cpx s02 = x0 + x2, d02 = x0 - x2;
    const Cpx s13 = x1 + x3, d13 = rot<inverse> (x1 - x3);
    x0 = s02 + s13;
    x2 = s02 - s13;
    x1 = d02 + d13;
    x3 = d02 - d13;
}

template <bool inverse>
inline void dft8 (Cpx* x) noexcept
{
    Cpx e0 = x[0], e1 = x[2], e2 = x[4], e3 = x[6];
    Cpx o0 = x[1], o1 = x[3], o2 = x[5], o3 = x[7];
    dft4<inverse> (e0, e1, e2, e3);
    dft4<inverse> (o0, o1, o2, o3);
    o1 = mul (o1, w8<inverse>());
    o2 = rot<inverse> (o2);
    o3 = rot<inverse> (mul (o3, w8<inverse>()));
    x[0] = e0 + o0;
    x[4] = e0 - o0;
    x[1] = e1 + o1;
    x[5] = e1 - o1;
    x[2] = e2 + o2;
    x[6] = e2 - o2;
    x[3] = e3 + o3;
    x[7] = e3 - o3;
}

template <int n>
inline void loadAll (const float* d, Cpx* x) noexcept
{
    for (int k = 0; k < n; ++k)
        x[k] = load (d + 2 * k);
}

template <int n>
inline void storeAll (float* d, const Cpx* x, float scale) noexcept
{
    for (int k = 0; k < n; ++k)
        store (d + 2 * k, x[k] * scale);
}

void fft2pt (float* d)
{
    Cpx a = load (d), b = load (d + 2);
    butterfly (a, b);
    store (d, a);
    store (d + 2, b);
}

void fft4pt (float* d)
{
    Cpx x[4];
    loadAll<4> (d, x);
    dft4<false> (x[0], x[1], x[2], x[3]);
    storeAll<4> (d, x, 1.0f);
}

void fft8pt (float* d)
{
    Cpx x[8];
    loadAll<8> (d, x);
    dft8<false> (x);
    storeAll<8> (d, x, 1.0f);
}

void ifft2pt (float* d, float scale)
{
    Cpx a = load (d), b = load (d + 2);
    butterfly (a, b);
    store (d, a * scale);
    store (d + 2, b * scale);
}

void ifft4pt (float* d, float scale)
{
    Cpx x[4];
    loadAll<4> (d, x);
    dft4<true> (x[0], x[1], x[2], x[3]);
    storeAll<4> (d, x, scale);
}

void ifft8pt (float* d, float scale)
{
    Cpx x[8];
    loadAll<8> (d, x);
    dft8<true> (x);
    storeAll<8> (d, x, scale);
}

//==================================================================================================
// Two complex values in one 128-bit vector (re0, im0, re1, im1), through the GCC/Clang vector
// extension: SSE on x86-64, NEON on ARM. The butterflies of every stage from the first on work
// on such pairs, which needs no de-interleaving since both values take the same operations.

typedef float V4 __attribute__ ((vector_size (16)));

inline V4 loadV (const float* p) noexcept
{
    V4 v;
    memcpy (&v, p, sizeof (v));
    return v;
}

inline void storeV (float* p, V4 v) noexcept { memcpy (p, &v, sizeof (v)); }

inline V4 swapReIm (V4 v) noexcept { return __builtin_shufflevector (v, v, 1, 0, 3, 2); }
inline V4 firstOfEach (V4 a, V4 b) noexcept { return __builtin_shufflevector (a, b, 0, 1, 4, 5); }
inline V4 secondOfEach (V4 a, V4 b) noexcept { return __builtin_shufflevector (a, b, 2, 3, 6, 7); }

// Two twiddles w0, w1 as (w0.r, w0.r, w1.r, w1.r) and (-w0.i, w0.i, -w1.i, w1.i), so that a
// complex product is one swap, two multiplications and an addition.
struct TwiddlePair
{
    V4 r, iAlt;
};

inline TwiddlePair twiddlePair (Cpx w0, Cpx w1) noexcept
{
    return { V4 { w0.r, w0.r, w1.r, w1.r }, V4 { -w0.i, w0.i, -w1.i, w1.i } };
}

inline V4 mulV (V4 v, const TwiddlePair& w) noexcept { return v * w.r + swapReIm (v) * w.iAlt; }

// Both values times W_4 (-i forward, +i inverse).
template <bool inverse>
inline V4 rotV (V4 v) noexcept
{
    return swapReIm (v) * (inverse ? V4 { -1.0f, 1.0f, -1.0f, 1.0f } : V4 { 1.0f, -1.0f, 1.0f, -1.0f });
}

// The first value as is, the second times W_4.
template <bool inverse>
inline V4 rotSecondV (V4 v) noexcept
{
    return __builtin_shufflevector (v, rotV<inverse> (v), 0, 1, 6, 7);
}

// (a, b) becomes (a + t, a - t) for t the already twiddled b. The lower output is a - t rather
// than 2a - (a + t): as cheap, and one rounding fewer.
inline void butterflyV (V4& a, V4& b, V4 t) noexcept
{
    b = a - t;
    a = a + t;
}

//==================================================================================================
// Fused first stage: bit-reversed reordering plus the first radix-2 level.
//
// With an index of m bits written as (2 top bits, m-4 middle bits, 2 low bits), reversal maps
// the 16 positions sharing middle bits Mid onto the 16 positions with middle bits rev(Mid).
// Those are four runs of four consecutive values, one per quarter of the row, so each pair
// (Mid, rev(Mid)) is loaded whole and stored swapped after the butterflies: every value is
// read and written once, and the stores land in runs of four.
//
// Output run q of a set holds, for column c = rev2(q) of the source runs S0..S3:
// (S0 + S2, S0 - S2, S1 + S3, S1 - S3)[c], a 4x4 transpose of the sums and differences.

struct FirstStageSet
{
    V4 run[4][2]; // output runs 0..3, values (0, 1) and (2, 3)
};

template <bool scaled>
inline FirstStageSet firstStageSet (const float* d, i64 quarter, i64 mid, float scale) noexcept
{
    V4 s[4][2];
    for (i64 q = 0; q < 4; ++q)
    {
        const float* p = d + 2 * (q * quarter + 4 * mid);
        s[q][0] = loadV (p);
        s[q][1] = loadV (p + 4);
    }

    FirstStageSet out;
    for (int h = 0; h < 2; ++h)
    {
        V4 sum02 = s[0][h] + s[2][h], dif02 = s[0][h] - s[2][h];
        V4 sum13 = s[1][h] + s[3][h], dif13 = s[1][h] - s[3][h];
        if constexpr (scaled)
        {
            sum02 *= scale;
            dif02 *= scale;
            sum13 *= scale;
            dif13 *= scale;
        }
        // half h holds columns 2h and 2h + 1, which go to runs rev2(2h) = h and rev2(2h+1) = h + 2
        out.run[h][0] = firstOfEach (sum02, dif02);
        out.run[h][1] = firstOfEach (sum13, dif13);
        out.run[h + 2][0] = secondOfEach (sum02, dif02);
        out.run[h + 2][1] = secondOfEach (sum13, dif13);
    }
    return out;
}

inline void storeFirstStageSet (float* d, i64 quarter, i64 mid, const FirstStageSet& set) noexcept
{
    for (i64 q = 0; q < 4; ++q)
    {
        float* p = d + 2 * (q * quarter + 4 * mid);
        storeV (p, set.run[q][0]);
        storeV (p + 4, set.run[q][1]);
    }
}

template <bool scaled>
void bitrevFirstStage (float* d, i64 m, const short* br, float scale)
{
    // The middle bits split as (a, centre, b) with a and b of `half` bits and a centre of 0 or 1
    // bit; the reverse of (a, c, b) is (rev b, c, rev a). Walking a, and rev b from a up, visits
    // every set once, a set that is its own reverse first, with no data-dependent branch.
    const i64 quarter = pow2 (m) / 4;
    const i64 middle = m - 4;
    const i64 half = middle / 2, centreBits = middle - 2 * half;
    const i64 tableBits = m / 2 - 1; // the table reverses this many bits, never fewer than half
    const auto reverse = [br, tableBits, half] (i64 x)
    { return i64 (br[x]) >> (tableBits - half); };

    for (i64 c = 0; c < pow2 (centreBits); ++c)
    {
        for (i64 a = 0; a < pow2 (half); ++a)
        {
            const i64 revA = reverse (a);
            const i64 top = (a << (half + centreBits)) | (c << half);
            const i64 self = top | revA;
            storeFirstStageSet (d, quarter, self, firstStageSet<scaled> (d, quarter, self, scale));

            for (i64 revB = a + 1; revB < pow2 (half); ++revB)
            {
                const i64 mid = top | reverse (revB);
                const i64 revMid = (revB << (half + centreBits)) | (c << half) | revA;
                // Both sets are loaded before either is stored.
                const FirstStageSet x = firstStageSet<scaled> (d, quarter, mid, scale);
                const FirstStageSet y = firstStageSet<scaled> (d, quarter, revMid, scale);
                storeFirstStageSet (d, quarter, revMid, x);
                storeFirstStageSet (d, quarter, mid, y);
            }
        }
    }
}

void bitrevR2 (float* d, i64 m, const short* br) { bitrevFirstStage<false> (d, m, br, 1.0f); }
void scbitrevR2 (float* d, i64 m, const short* br, float scale) { bitrevFirstStage<true> (d, m, br, scale); }

//==================================================================================================
// At most one radix-2 level (span 2) or radix-4 stage (spans 2 and 4) before the radix-8 stages

template <bool inverse>
void radix2Stage (float* d, i64 m)
{
    // Groups of four: pairs (0, 2) with twiddle 1 and (1, 3) with W_4.
    for (i64 g = 0; g < pow2 (m) / 4; ++g, d += 8)
    {
        V4 a = loadV (d), b = loadV (d + 4);
        butterflyV (a, b, rotSecondV<inverse> (b));
        storeV (d, a);
        storeV (d + 4, b);
    }
}

template <bool inverse>
void radix4Stage (float* d, i64 m)
{
    // Groups of eight: span 2 with twiddles 1 and W_4, then span 4 with 1, W_8, W_8^2, W_8^3.
    const TwiddlePair oneAndW8 = twiddlePair ({ 1.0f, 0.0f }, w8<inverse>());
    for (i64 g = 0; g < pow2 (m) / 8; ++g, d += 16)
    {
        V4 x01 = loadV (d), x23 = loadV (d + 4), x45 = loadV (d + 8), x67 = loadV (d + 12);
        butterflyV (x01, x23, rotSecondV<inverse> (x23));
        butterflyV (x45, x67, rotSecondV<inverse> (x67));
        butterflyV (x01, x45, mulV (x45, oneAndW8));
        butterflyV (x23, x67, rotV<inverse> (mulV (x67, oneAndW8)));
        storeV (d, x01);
        storeV (d + 4, x23);
        storeV (d + 8, x45);
        storeV (d + 12, x67);
    }
}

void bfR2 (float* d, i64 m) { radix2Stage<false> (d, m); }
void ibfR2 (float* d, i64 m) { radix2Stage<true> (d, m); }
void bfR4 (float* d, i64 m) { radix4Stage<false> (d, m); }
void ibfR4 (float* d, i64 m) { radix4Stage<true> (d, m); }

//==================================================================================================
// Radix-8 stages: three radix-2 levels of spans d, 2d and 4d on every group of 8d values.
//
// Column j of a stage needs w0 = W_2d^j, w1 = W_4d^j, w2 = W_8d^j, w3 = W_8d^(j+d); the other
// four twiddles are w1, w2, w3 times W_4. They depend on the span alone, so fftInit lays them
// out once per span (spanTwiddles) in the form the butterflies read; a span without such a table
// has them gathered from the cosine table a block of columns at a time, to the same values.
// Columns are the outer loop, groups the inner one, two columns per 128-bit vector (d is even)
// or, with AVX2 and d >= 4, four per 256-bit vector.

// e^(-2 pi i p / Ntab) from the table of Ntab points (quarter = Ntab / 4): cos = t[p] and
// sin = t[quarter - p] up to a quarter turn, and past it cos = -t[2 quarter - p],
// sin = t[p - quarter] (p < Ntab / 2).
inline Cpx twiddleAt (const float* t, i64 quarter, i64 p) noexcept
{
    const float c = p <= quarter ? t[p] : -t[2 * quarter - p];
    const float s = p <= quarter ? t[quarter - p] : t[p - quarter];
    return { c, -s };
}

inline void putTwiddle (float* lanes, i64 column, Cpx w) noexcept
{
    lanes[2 * column] = w.r;
    lanes[2 * column + 1] = w.r;
    lanes[8 + 2 * column] = -w.i;
    lanes[8 + 2 * column + 1] = w.i;
}

// Forward twiddles of `columns` columns from j0 (a multiple of 4) of span d into the layout of
// spanTwiddleFloats; a last, partial quad leaves its other lanes alone. For column j, W_8d^j sits
// at p = j * Ntab / (8d); w2 is at p, w1 = W_4d^j at 2p, w0 = W_2d^j at 4p (the only one that can
// pass a quarter turn) and w3 = W_8d^(j+d) at p + Ntab / 8.
void fillTwiddles (float* out, const float* t, i64 tableSize, i64 d, i64 j0, i64 columns) noexcept
{
    const i64 quarter = tableSize / 4, eighth = tableSize / 8;
    const i64 step = tableSize / (8 * d);
    const auto within = [t, quarter] (i64 p) -> Cpx // p <= quarter
    { return { t[p], -t[quarter - p] }; };
    for (i64 c = 0; c < columns; ++c)
    {
        const i64 p = (j0 + c) * step;
        float* quad = out + quadFloats * (c / 4);
        putTwiddle (quad, c % 4, twiddleAt (t, quarter, 4 * p));
        putTwiddle (quad + 16, c % 4, within (2 * p));
        putTwiddle (quad + 32, c % 4, within (p));
        putTwiddle (quad + 48, c % 4, within (p + eighth));
    }
}

// The four twiddles of two columns (half 0 or 1 of a quad); the inverse conjugates them.
template <bool inverse>
inline void loadTwiddlePairs (const float* quad, int half, TwiddlePair* w) noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        const float* lanes = quad + 16 * i + 4 * half;
        w[i].r = loadV (lanes);
        w[i].iAlt = inverse ? -loadV (lanes + 8) : loadV (lanes + 8);
    }
}

template <bool inverse>
inline void radix8Pairs (float* __restrict x0, float* __restrict x1, float* __restrict x2, float* __restrict x3,
                         float* __restrict x4, float* __restrict x5, float* __restrict x6, float* __restrict x7,
                         const float* __restrict twiddles, i64 pairs) noexcept
{
    for (i64 k = 0; k < pairs; ++k)
    {
        const i64 o = 4 * k;
        V4 a0 = loadV (x0 + o), a1 = loadV (x1 + o), a2 = loadV (x2 + o), a3 = loadV (x3 + o);
        V4 a4 = loadV (x4 + o), a5 = loadV (x5 + o), a6 = loadV (x6 + o), a7 = loadV (x7 + o);
        TwiddlePair w[4];
        loadTwiddlePairs<inverse> (twiddles + quadFloats * (k / 2), int (k % 2), w);

        butterflyV (a0, a1, mulV (a1, w[0]));
        butterflyV (a2, a3, mulV (a3, w[0]));
        butterflyV (a4, a5, mulV (a5, w[0]));
        butterflyV (a6, a7, mulV (a7, w[0]));

        butterflyV (a0, a2, mulV (a2, w[1]));
        butterflyV (a1, a3, rotV<inverse> (mulV (a3, w[1])));
        butterflyV (a4, a6, mulV (a6, w[1]));
        butterflyV (a5, a7, rotV<inverse> (mulV (a7, w[1])));

        butterflyV (a0, a4, mulV (a4, w[2]));
        butterflyV (a1, a5, mulV (a5, w[3]));
        butterflyV (a2, a6, rotV<inverse> (mulV (a6, w[2])));
        butterflyV (a3, a7, rotV<inverse> (mulV (a7, w[3])));

        storeV (x0 + o, a0);
        storeV (x1 + o, a1);
        storeV (x2 + o, a2);
        storeV (x3 + o, a3);
        storeV (x4 + o, a4);
        storeV (x5 + o, a5);
        storeV (x6 + o, a6);
        storeV (x7 + o, a7);
    }
}

#if defined(__AVX2__)
typedef float V8 __attribute__ ((vector_size (32)));

inline V8 loadV8 (const float* p) noexcept
{
    V8 v;
    memcpy (&v, p, sizeof (v));
    return v;
}

inline void storeV8 (float* p, V8 v) noexcept { memcpy (p, &v, sizeof (v)); }

inline V8 swapReIm8 (V8 v) noexcept { return __builtin_shufflevector (v, v, 1, 0, 3, 2, 5, 4, 7, 6); }

struct TwiddleQuad
{
    V8 r, iAlt;
};

inline V8 mulV8 (V8 v, const TwiddleQuad& w) noexcept { return v * w.r + swapReIm8 (v) * w.iAlt; }

template <bool inverse>
inline V8 rotV8 (V8 v) noexcept
{
    return swapReIm8 (v) * (inverse ? V8 { -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f } : V8 { 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f });
}

inline void butterflyV8 (V8& a, V8& b, V8 t) noexcept
{
    b = a - t;
    a = a + t;
}

template <bool inverse>
inline void radix8Quads (float* __restrict x0, float* __restrict x1, float* __restrict x2, float* __restrict x3,
                         float* __restrict x4, float* __restrict x5, float* __restrict x6, float* __restrict x7,
                         const float* __restrict twiddles, i64 quads) noexcept
{
    for (i64 k = 0; k < quads; ++k)
    {
        const i64 o = 8 * k;
        V8 a0 = loadV8 (x0 + o), a1 = loadV8 (x1 + o), a2 = loadV8 (x2 + o), a3 = loadV8 (x3 + o);
        V8 a4 = loadV8 (x4 + o), a5 = loadV8 (x5 + o), a6 = loadV8 (x6 + o), a7 = loadV8 (x7 + o);
        TwiddleQuad w[4];
        for (int i = 0; i < 4; ++i)
        {
            const float* lanes = twiddles + quadFloats * k + 16 * i;
            w[i].r = loadV8 (lanes);
            w[i].iAlt = inverse ? -loadV8 (lanes + 8) : loadV8 (lanes + 8);
        }

        butterflyV8 (a0, a1, mulV8 (a1, w[0]));
        butterflyV8 (a2, a3, mulV8 (a3, w[0]));
        butterflyV8 (a4, a5, mulV8 (a5, w[0]));
        butterflyV8 (a6, a7, mulV8 (a7, w[0]));

        butterflyV8 (a0, a2, mulV8 (a2, w[1]));
        butterflyV8 (a1, a3, rotV8<inverse> (mulV8 (a3, w[1])));
        butterflyV8 (a4, a6, mulV8 (a6, w[1]));
        butterflyV8 (a5, a7, rotV8<inverse> (mulV8 (a7, w[1])));

        butterflyV8 (a0, a4, mulV8 (a4, w[2]));
        butterflyV8 (a1, a5, mulV8 (a5, w[3]));
        butterflyV8 (a2, a6, rotV8<inverse> (mulV8 (a6, w[2])));
        butterflyV8 (a3, a7, rotV8<inverse> (mulV8 (a7, w[3])));

        storeV8 (x0 + o, a0);
        storeV8 (x1 + o, a1);
        storeV8 (x2 + o, a2);
        storeV8 (x3 + o, a3);
        storeV8 (x4 + o, a4);
        storeV8 (x5 + o, a5);
        storeV8 (x6 + o, a6);
        storeV8 (x7 + o, a7);
    }
}
#endif

constexpr i64 blockColumns = 32; // columns per block of gathered twiddles

// One radix-8 stage of span d over a row of n points; the table holds tableSize points.
template <bool inverse>
void radix8Stage (float* data, i64 n, const float* t, i64 tableSize, i64 d) noexcept
{
    const int spanExp = __builtin_ctzll ((unsigned long long) d);
    const float* laidOut = spanExp <= maxSpanExp ? spanTwiddles[spanExp].load (std::memory_order_acquire) : nullptr;
    float gathered[blockColumns / 4 * quadFloats];

    for (i64 j0 = 0; j0 < d; j0 += blockColumns)
    {
        const i64 columns = d - j0 < blockColumns ? d - j0 : blockColumns;
        const float* twiddles = laidOut != nullptr ? laidOut + quadFloats * (j0 / 4) : gathered;
        if (laidOut == nullptr)
            fillTwiddles (gathered, t, tableSize, d, j0, columns);

        for (i64 group = 0; group < n; group += 8 * d)
        {
            float* g = data + 2 * (group + j0);
#if defined(__AVX2__)
            if (d >= 4)
            {
                radix8Quads<inverse> (g, g + 2 * d, g + 4 * d, g + 6 * d, g + 8 * d, g + 10 * d, g + 12 * d, g + 14 * d,
                                      twiddles, columns / 4);
                continue;
            }
#endif
            radix8Pairs<inverse> (g, g + 2 * d, g + 4 * d, g + 6 * d, g + 8 * d, g + 10 * d, g + 12 * d, g + 14 * d,
                                  twiddles, columns / 2);
        }
    }
}

// stageCount radix-8 stages from span d on a row of 2^m points; the table holds
// 2^m * tableStride points.
template <bool inverse>
void radix8Stages (float* data, i64 m, const float* t, i64 tableStride, i64 d, i64 stageCount)
{
    const i64 n = pow2 (m);
    for (; stageCount > 0; --stageCount, d *= 8)
        radix8Stage<inverse> (data, n, t, n * tableStride, d);
}

void bfstages (float* d, i64 m, const float* t, i64 tableStride, i64 span, i64 stageCount)
{
    radix8Stages<false> (d, m, t, tableStride, span, stageCount);
}

void ibfstages (float* d, i64 m, const float* t, i64 tableStride, i64 span, i64 stageCount)
{
    radix8Stages<true> (d, m, t, tableStride, span, stageCount);
}

template <bool inverse>
void radix8 (float* d, i64 m, const float* t, i64 tableStride, i64 span, i64 stageCount)
{
    if constexpr (inverse)
        ibfstages (d, m, t, tableStride, span, stageCount);
    else
        bfstages (d, m, t, tableStride, span, stageCount);
}

// Rows beyond 2^11 points leave the cache between stages, so their eighths (independent
// after the bit reversal) are finished one at a time before the last stage joins them.
template <bool inverse>
void recursiveStages (float* d, i64 m, const float* t, i64 tableStride, i64 span, i64 stageCount)
{
    if (m > 11)
    {
        const i64 eighth = pow2 (m - 3);
        for (i64 e = 0; e < 8; ++e)
            recursiveStages<inverse> (d + 2 * e * eighth, m - 3, t, tableStride * 8, span, stageCount - 1);
        radix8<inverse> (d, m, t, tableStride, eighth, 1);
    }
    else
    {
        radix8<inverse> (d, m, t, tableStride, span, stageCount);
    }
}

void fftrecurs (float* d, i64 m, const float* t, i64 tableStride, i64 span, i64 stageCount)
{
    recursiveStages<false> (d, m, t, tableStride, span, stageCount);
}

void ifftrecurs (float* d, i64 m, const float* t, i64 tableStride, i64 span, i64 stageCount)
{
    recursiveStages<true> (d, m, t, tableStride, span, stageCount);
}

// Complex transform of 2^m points, m >= 4, after the fused first stage.
template <bool inverse>
void stagesAfterFirst (float* d, i64 m, const float* t, i64 tableStride)
{
    const i64 levels = m - 1;
    i64 span = 2;
    if (levels % 3 == 1)
    {
        if constexpr (inverse)
            ibfR2 (d, m);
        else
            bfR2 (d, m);
        span = 4;
    }
    else if (levels % 3 == 2)
    {
        if constexpr (inverse)
            ibfR4 (d, m);
        else
            bfR4 (d, m);
        span = 8;
    }
    if constexpr (inverse)
        ifftrecurs (d, m, t, tableStride, span, levels / 3);
    else
        fftrecurs (d, m, t, tableStride, span, levels / 3);
}

//==================================================================================================
// Real split stages between the half-size complex spectrum and the packed real spectrum.
//
// Forward, with Z the complex spectrum of z[k] = x[2k] + i x[2k+1] and W = e^(-2 pi i / N):
//   X[k] = (Z[k] + conj Z[N/2-k]) - i W^k (Z[k] - conj Z[N/2-k])
// Inverse, the same with +i W^-k, which gives twice the spectrum of z.
// Each step forms the bins k and N/2-k from the same two values, with cos and sin of
// 2 pi k / N read as t[k] and t[N/4-k]. Bins 0, N/2 and N/4 are done apart.

template <bool inverse, typename T>
inline void splitMath (T ar, T ai, T br, T bi, T c, T s, T& xr, T& xi, T& yr, T& yi) noexcept
{
    // sign +1 forward, -1 inverse
    const float sign = inverse ? -1.0f : 1.0f;
    const T sr = ar + br, si = ai - bi;
    const T dr = ar - br, di = ai + bi;
    const T t1 = sign * (c * di - sign * s * dr);
    const T t2 = sign * (c * dr + sign * s * di);
    xr = sr + t1;
    xi = si - t2;
    yr = sr - t1;
    yi = -si - t2;
}

template <bool inverse>
inline void splitPair (float* d, i64 k, i64 mirror, float c, float s, float scale) noexcept
{
    const Cpx a = load (d + 2 * k), b = load (d + 2 * mirror);
    float xr, xi, yr, yi;
    splitMath<inverse> (a.r, a.i, b.r, b.i, c, s, xr, xi, yr, yi);
    store (d + 2 * k, Cpx { xr, xi } * scale);
    store (d + 2 * mirror, Cpx { yr, yi } * scale);
}

// Bins k .. k+3 and their mirrors N/2-k .. N/2-k-3 at once, real and imaginary parts apart.
template <bool inverse>
inline void splitFour (float* d, i64 k, i64 mirror, const float* cosines, const float* sines, float scale) noexcept
{
    const V4 a0 = loadV (d + 2 * k), a1 = loadV (d + 2 * k + 4);
    const V4 b0 = loadV (d + 2 * (mirror - 3)), b1 = loadV (d + 2 * (mirror - 1));
    const V4 ar = __builtin_shufflevector (a0, a1, 0, 2, 4, 6), ai = __builtin_shufflevector (a0, a1, 1, 3, 5, 7);
    const V4 br = __builtin_shufflevector (b0, b1, 6, 4, 2, 0), bi = __builtin_shufflevector (b0, b1, 7, 5, 3, 1);
    const V4 c = loadV (cosines), sDown = loadV (sines - 3);
    const V4 s = __builtin_shufflevector (sDown, sDown, 3, 2, 1, 0);

    V4 xr, xi, yr, yi;
    splitMath<inverse> (ar, ai, br, bi, c, s, xr, xi, yr, yi);
    xr *= scale;
    xi *= scale;
    yr *= scale;
    yi *= scale;

    storeV (d + 2 * k, __builtin_shufflevector (xr, xi, 0, 4, 1, 5));
    storeV (d + 2 * k + 4, __builtin_shufflevector (xr, xi, 2, 6, 3, 7));
    storeV (d + 2 * (mirror - 3), __builtin_shufflevector (yr, yi, 3, 7, 2, 6));
    storeV (d + 2 * (mirror - 1), __builtin_shufflevector (yr, yi, 1, 5, 0, 4));
}

#if defined(__AVX2__)
// Bins k .. k+7 and their mirrors N/2-k .. N/2-k-7 at once.
template <bool inverse>
inline void splitEight (float* d, i64 k, i64 mirror, const float* cosines, const float* sines, float scale) noexcept
{
    const V8 a0 = loadV8 (d + 2 * k), a1 = loadV8 (d + 2 * k + 8);
    const V8 b0 = loadV8 (d + 2 * (mirror - 7)), b1 = loadV8 (d + 2 * (mirror - 3));
    const V8 ar = __builtin_shufflevector (a0, a1, 0, 2, 4, 6, 8, 10, 12, 14);
    const V8 ai = __builtin_shufflevector (a0, a1, 1, 3, 5, 7, 9, 11, 13, 15);
    const V8 br = __builtin_shufflevector (b0, b1, 14, 12, 10, 8, 6, 4, 2, 0);
    const V8 bi = __builtin_shufflevector (b0, b1, 15, 13, 11, 9, 7, 5, 3, 1);
    const V8 c = loadV8 (cosines), sDown = loadV8 (sines - 7);
    const V8 s = __builtin_shufflevector (sDown, sDown, 7, 6, 5, 4, 3, 2, 1, 0);

    V8 xr, xi, yr, yi;
    splitMath<inverse> (ar, ai, br, bi, c, s, xr, xi, yr, yi);
    xr *= scale;
    xi *= scale;
    yr *= scale;
    yi *= scale;

    storeV8 (d + 2 * k, __builtin_shufflevector (xr, xi, 0, 8, 1, 9, 2, 10, 3, 11));
    storeV8 (d + 2 * k + 8, __builtin_shufflevector (xr, xi, 4, 12, 5, 13, 6, 14, 7, 15));
    storeV8 (d + 2 * (mirror - 7), __builtin_shufflevector (yr, yi, 7, 15, 6, 14, 5, 13, 4, 12));
    storeV8 (d + 2 * (mirror - 3), __builtin_shufflevector (yr, yi, 3, 11, 2, 10, 1, 9, 0, 8));
}
#endif

// One split over a row of N real points (N >= 8) with the cosine table of N points.
// dcScale applies to DC and Nyquist, scale to the other bins.
template <bool inverse>
void splitStage (float* d, i64 N, const float* t, float dcScale, float scale)
{
    const i64 n = N / 2, quarter = N / 4; // n complex values, bin N/4 in the middle

    const float z0r = d[0], z0i = d[1];
    d[0] = dcScale * (z0r + z0i);
    d[1] = dcScale * (z0r - z0i);

    // bin N/4 becomes twice its conjugate
    float* middle = d + 2 * quarter;
    middle[0] = 2.0f * scale * middle[0];
    middle[1] = -2.0f * scale * middle[1];

    i64 k = 1;
#if defined(__AVX2__)
    for (; k + 7 < quarter; k += 8)
        splitEight<inverse> (d, k, n - k, t + k, t + quarter - k, scale);
#endif
    for (; k + 3 < quarter; k += 4)
        splitFour<inverse> (d, k, n - k, t + k, t + quarter - k, scale);
    for (; k < quarter; ++k)
        splitPair<inverse> (d, k, n - k, t[k], t[quarter - k], scale);
}

// Z holds half the spectrum of z, hence DC and Nyquist at twice its sums.
void frstage (float* d, i64 M, const float* t) { splitStage<false> (d, pow2 (M), t, 2.0f, 1.0f); }

void ifrstage (float* d, i64 M, const float* t) { splitStage<true> (d, pow2 (M), t, 1.0f, 1.0f); }

//==================================================================================================
// Straight-line real kernels; the number counts complex points (rfft4pt: 8 real points)

constexpr float cosTable8[3] = { 1.0f, sqrtHalf, 0.0f };
constexpr float cosTable16[5] = { 1.0f, cosPi8, sqrtHalf, sinPi8, 0.0f };

void rfft1pt (float* d)
{
    const float x0 = d[0], x1 = d[1];
    d[0] = x0 + x1;
    d[1] = x0 - x1;
}

void rfft2pt (float* d)
{
    const float s02 = d[0] + d[2], s13 = d[1] + d[3];
    const float d02 = d[0] - d[2], d31 = d[3] - d[1];
    d[0] = s02 + s13;
    d[1] = s02 - s13;
    d[2] = d02;
    d[3] = d31;
}

// The unscaled complex spectrum gives the bins at twice their value; they are halved.
void rfft4pt (float* d)
{
    fft4pt (d);
    splitStage<false> (d, 8, cosTable8, 1.0f, 0.5f);
}

void rfft8pt (float* d)
{
    fft8pt (d);
    splitStage<false> (d, 16, cosTable16, 1.0f, 0.5f);
}

void rifft1pt (float* d, float scale)
{
    const float x0 = d[0], x1 = d[1];
    d[0] = scale * (x0 + x1);
    d[1] = scale * (x0 - x1);
}

void rifft2pt (float* d, float scale)
{
    const float s = d[0] + d[1], df = d[0] - d[1];
    const float re = 2.0f * d[2], im = 2.0f * d[3];
    d[0] = scale * (s + re);
    d[1] = scale * (df - im);
    d[2] = scale * (s - re);
    d[3] = scale * (df + im);
}

void rifft4pt (float* d, float scale)
{
    splitStage<true> (d, 8, cosTable8, 1.0f, 1.0f);
    ifft4pt (d, scale);
}

void rifft8pt (float* d, float scale)
{
    splitStage<true> (d, 16, cosTable16, 1.0f, 1.0f);
    ifft8pt (d, scale);
}

//==================================================================================================
// Drivers

float inverseScale (i64 m) { return float (1.0 / ldexp (1.0, int (m))); }

void ffts1 (float* d, i64 m, i64 rows, const float* t, const short* br)
{
    const i64 rowFloats = 2 * pow2 (m);
    for (i64 r = 0; r < rows; ++r, d += rowFloats)
    {
        if (m == 1)
            fft2pt (d);
        else if (m == 2)
            fft4pt (d);
        else if (m == 3)
            fft8pt (d);
        else if (m >= 4)
        {
            bitrevR2 (d, m, br);
            stagesAfterFirst<false> (d, m, t, 1);
        }
    }
}

void iffts1 (float* d, i64 m, i64 rows, const float* t, const short* br)
{
    const i64 rowFloats = 2 * pow2 (m);
    const float scale = inverseScale (m);
    for (i64 r = 0; r < rows; ++r, d += rowFloats)
    {
        if (m == 1)
            ifft2pt (d, scale);
        else if (m == 2)
            ifft4pt (d, scale);
        else if (m == 3)
            ifft8pt (d, scale);
        else if (m >= 4)
        {
            scbitrevR2 (d, m, br, scale);
            stagesAfterFirst<true> (d, m, t, 1);
        }
    }
}

void rffts1 (float* d, i64 M, i64 rows, const float* t, const short* br)
{
    const i64 rowFloats = pow2 (M);
    for (i64 r = 0; r < rows; ++r, d += rowFloats)
    {
        if (M == 1)
            rfft1pt (d);
        else if (M == 2)
            rfft2pt (d);
        else if (M == 3)
            rfft4pt (d);
        else if (M == 4)
            rfft8pt (d);
        else if (M >= 5)
        {
            // Half the complex spectrum of the even/odd pairs, then the split.
            scbitrevR2 (d, M - 1, br, 0.5f);
            stagesAfterFirst<false> (d, M - 1, t, 2);
            frstage (d, M, t);
        }
    }
}

void riffts1 (float* d, i64 M, i64 rows, const float* t, const short* br)
{
    const i64 rowFloats = pow2 (M);
    const float scale = inverseScale (M);
    for (i64 r = 0; r < rows; ++r, d += rowFloats)
    {
        if (M == 1)
            rifft1pt (d, scale);
        else if (M == 2)
            rifft2pt (d, scale);
        else if (M == 3)
            rifft4pt (d, scale);
        else if (M == 4)
            rifft8pt (d, scale);
        else if (M >= 5)
        {
            ifrstage (d, M, t);
            scbitrevR2 (d, M - 1, br, scale);
            stagesAfterFirst<true> (d, M - 1, t, 2);
        }
    }
}

} // namespace

void fillSpanTwiddles (float* out, const float* cosines, long long tableSize, long long d) noexcept
{
    fillTwiddles (out, cosines, tableSize, d, 0, d);
}

extern const Drivers drivers;
const Drivers drivers { ffts1, iffts1, rffts1, riffts1 };

} // namespace qor::fft::QOR_FFT_ISA
