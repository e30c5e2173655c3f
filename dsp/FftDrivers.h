#pragma once

// The transform drivers of one instruction set, behind the public FFT functions (dsp/Fft.h).
// Each runs `rows` rows of 2^M points with the size's cosine and bit-reversal tables, which the
// caller has looked up (null for sizes that need none).

#include <atomic>

namespace qor::fft
{

/** Floats per four columns of a radix-8 stage's twiddles: for each of w0 .. w3, the real parts
    doubled (r, r) and then the imaginary parts as (-i, i), column after column. */
constexpr long long quadFloats = 64;

/** Largest span exponent with laid-out twiddles (spans 2^1 .. 2^12: rows up to 2^15 points). */
constexpr int maxSpanExp = 12;

/** Floats of the laid-out twiddles of span d. */
constexpr long long spanTwiddleFloats (long long d) { return quadFloats * (d < 4 ? 1 : d / 4); }

/** Laid-out forward twiddles by span exponent, built with the cosine tables (fftInit), freed with
    them (fftFree), published with release; null where not built, and then gathered per stage. */
extern std::atomic<float*> spanTwiddles[maxSpanExp + 1];

struct Drivers
{
    void (*ffts1) (float* data, long long m, long long rows, const float* cosines, const short* bitReversal);
    void (*iffts1) (float* data, long long m, long long rows, const float* cosines, const short* bitReversal);
    void (*rffts1) (float* data, long long M, long long rows, const float* cosines, const short* bitReversal);
    void (*riffts1) (float* data, long long M, long long rows, const float* cosines, const short* bitReversal);
};

namespace sse2
{
extern const Drivers drivers;

/** Fills the spanTwiddleFloats (d) floats of span d from a cosine table of tableSize >= 8d
    points; the unused lanes of a span of 2 are left alone. */
void fillSpanTwiddles (float* out, const float* cosines, long long tableSize, long long d) noexcept;
} // namespace sse2
namespace avx2
{
extern const Drivers drivers;
void fillSpanTwiddles (float* out, const float* cosines, long long tableSize, long long d) noexcept;
} // namespace avx2

} // namespace qor::fft
