#pragma once

// What the FFT tests measure the transforms against: random rows, the DFT worked out the slow
// way in double, and the error of a float row relative to such a reference.
#include <cmath>
#include <complex>
#include <cstddef>
#include <random>
#include <vector>

namespace fftref
{
using cd = std::complex<double>;

constexpr double pi = 3.141592653589793238;

inline size_t pow2 (int e) { return size_t (1) << e; }

/** count floats uniform in [-1, 1), the same for the same seed. */
inline std::vector<float> randomRow (size_t count, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (count);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

/** The DFT in double with exact twiddle indices (j k mod n); sign -1 forward, unscaled. */
inline std::vector<cd> dft (const std::vector<cd>& z, int sign)
{
    const size_t n = z.size();
    std::vector<cd> w (n), out (n);
    for (size_t k = 0; k < n; ++k)
        w[k] = std::polar (1.0, sign * 2.0 * pi * double (k) / double (n));
    for (size_t k = 0; k < n; ++k)
    {
        cd sum = 0.0;
        for (size_t j = 0; j < n; ++j)
            sum += z[j] * w[(j * k) % n];
        out[k] = sum;
    }
    return out;
}

/** RMS of the error relative to the RMS of the reference (the plain RMS for a silent one). */
template <typename Ref>
double relativeError (const std::vector<float>& got, const std::vector<Ref>& ref)
{
    double err = 0.0, norm = 0.0;
    for (size_t i = 0; i < ref.size(); ++i)
    {
        err += (double (got[i]) - double (ref[i])) * (double (got[i]) - double (ref[i]));
        norm += double (ref[i]) * double (ref[i]);
    }
    return norm > 0.0 ? std::sqrt (err / norm) : std::sqrt (err);
}
} // namespace fftref
