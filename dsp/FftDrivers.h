#pragma once

// The transform drivers of one instruction set, behind the public FFT functions (dsp/Fft.h).
// Each runs `rows` rows of 2^M points with the size's cosine and bit-reversal tables, which the
// caller has looked up (null for sizes that need none).

namespace qor::fft
{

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
}
namespace avx2
{
extern const Drivers drivers;
}

} // namespace qor::fft
