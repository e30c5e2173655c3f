// The transforms of every instruction set against a naive DFT, with guard bands around the rows.
#include "dsp/Fft.h"
#include "dsp/FftDrivers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using cd = std::complex<double>;
using qor::SimdLevel;

constexpr int maxM = 13;
constexpr double pi = 3.141592653589793238;
constexpr size_t guard = 64;
constexpr float canary = -7.25e11f;

size_t pow2 (int e) { return size_t (1) << e; }

// The DFT in double with exact twiddle indices; sign -1 forward.
std::vector<cd> dft (const std::vector<cd>& z, int sign)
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

// A row in the middle of a buffer whose guard bands hold a canary.
struct GuardedRow
{
    std::vector<float> buffer;
    size_t size;

    explicit GuardedRow (const std::vector<float>& values) : buffer (values.size() + 2 * guard, canary), size (values.size())
    {
        std::copy (values.begin(), values.end(), buffer.begin() + guard);
    }

    float* data() { return buffer.data() + guard; }
    std::vector<float> row() const { return { buffer.begin() + guard, buffer.begin() + long (guard + size) }; }

    bool guardsIntact() const
    {
        for (size_t i = 0; i < guard; ++i)
            if (buffer[i] != canary || buffer[guard + size + i] != canary)
                return false;
        return true;
    }
};

std::vector<float> randomRow (size_t n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = dist (rng);
    return v;
}

// RMS error relative to the RMS of the reference.
double relativeError (const std::vector<float>& got, const std::vector<double>& ref)
{
    double err = 0.0, norm = 0.0;
    for (size_t i = 0; i < ref.size(); ++i)
    {
        err += (double (got[i]) - ref[i]) * (double (got[i]) - ref[i]);
        norm += ref[i] * ref[i];
    }
    return norm > 0.0 ? std::sqrt (err / norm) : std::sqrt (err);
}

std::vector<double> packed (const std::vector<cd>& X)
{
    const size_t N = X.size();
    std::vector<double> p (N);
    p[0] = X[0].real();
    if (N > 1)
        p[1] = X[N / 2].real();
    for (size_t k = 1; k < N / 2; ++k)
    {
        p[2 * k] = X[k].real();
        p[2 * k + 1] = X[k].imag();
    }
    return p;
}

std::vector<double> interleaved (const std::vector<cd>& z, double scale)
{
    std::vector<double> v (2 * z.size());
    for (size_t k = 0; k < z.size(); ++k)
    {
        v[2 * k] = z[k].real() * scale;
        v[2 * k + 1] = z[k].imag() * scale;
    }
    return v;
}

constexpr double tolerance = 1.0e-6;

class FftLevels : public ::testing::TestWithParam<SimdLevel>
{
protected:
    void SetUp() override
    {
        transforms = qor::fftTransforms (GetParam());
        if (transforms == nullptr)
            GTEST_SKIP() << "this processor cannot run the " << qor::simdLevelName (GetParam()) << " transforms";
        tables = std::make_unique<qor::FftTables> (maxM + 1);
        ASSERT_TRUE (tables->ok());
    }

    const qor::FftTransforms* transforms = nullptr;
    std::unique_ptr<qor::FftTables> tables;
};

std::string levelName (const ::testing::TestParamInfo<SimdLevel>& info) { return qor::simdLevelName (info.param); }

INSTANTIATE_TEST_SUITE_P (Levels, FftLevels, ::testing::Values (SimdLevel::sse2, SimdLevel::avx2), levelName);

TEST_P (FftLevels, RealTransformsMatchTheDft)
{
    for (int M = 0; M <= maxM; ++M)
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        const size_t N = pow2 (M);
        const auto x = randomRow (N, unsigned (M + 1));
        const auto expected = packed (dft (std::vector<cd> (x.begin(), x.end()), -1));

        GuardedRow row (x);
        ASSERT_EQ (transforms->rffts (row.data(), M, 1), qor::fftOk);
        EXPECT_LT (relativeError (row.row(), expected), tolerance);
        EXPECT_TRUE (row.guardsIntact());

        // The inverse of a spectrum built from random bins, against the inverse DFT.
        const auto spectrum = randomRow (N, unsigned (M + 100));
        std::vector<cd> X (N);
        X[0] = spectrum[0];
        if (N > 1)
            X[N / 2] = spectrum[1];
        for (size_t k = 1; k < N / 2; ++k)
        {
            X[k] = cd (spectrum[2 * k], spectrum[2 * k + 1]);
            X[N - k] = std::conj (X[k]);
        }
        const auto z = dft (X, +1);
        std::vector<double> signal (N);
        for (size_t i = 0; i < N; ++i)
            signal[i] = z[i].real() / double (N);
        GuardedRow inverse (spectrum);
        ASSERT_EQ (transforms->riffts (inverse.data(), M, 1), qor::fftOk);
        EXPECT_LT (relativeError (inverse.row(), signal), tolerance);
        EXPECT_TRUE (inverse.guardsIntact());

        // And back.
        ASSERT_EQ (transforms->riffts (row.data(), M, 1), qor::fftOk);
        std::vector<double> original (x.begin(), x.end());
        EXPECT_LT (relativeError (row.row(), original), tolerance);
        EXPECT_TRUE (row.guardsIntact());
    }
}

TEST_P (FftLevels, ComplexTransformsMatchTheDft)
{
    for (int M = 0; M <= maxM; ++M)
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        const size_t n = pow2 (M);
        const auto values = randomRow (2 * n, unsigned (M + 200));
        std::vector<cd> z (n);
        for (size_t k = 0; k < n; ++k)
            z[k] = cd (values[2 * k], values[2 * k + 1]);

        GuardedRow forward (values);
        ASSERT_EQ (transforms->ffts (forward.data(), M, 1), qor::fftOk);
        EXPECT_LT (relativeError (forward.row(), interleaved (dft (z, -1), 1.0)), tolerance);
        EXPECT_TRUE (forward.guardsIntact());

        GuardedRow inverse (values);
        ASSERT_EQ (transforms->iffts (inverse.data(), M, 1), qor::fftOk);
        EXPECT_LT (relativeError (inverse.row(), interleaved (dft (z, +1), 1.0 / double (n))), tolerance);
        EXPECT_TRUE (inverse.guardsIntact());
    }
}

// Rows are independent, and each row gives what it gives alone.
TEST_P (FftLevels, RowsAreTransformedAsIfAlone)
{
    for (int M : { 5, 8, 11, 13 })
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        const size_t N = pow2 (M);
        const auto rows = randomRow (3 * N, unsigned (M + 300));
        GuardedRow all (rows);
        ASSERT_EQ (transforms->rffts (all.data(), M, 3), qor::fftOk);
        EXPECT_TRUE (all.guardsIntact());
        for (size_t r = 0; r < 3; ++r)
        {
            std::vector<float> one (rows.begin() + long (r * N), rows.begin() + long ((r + 1) * N));
            ASSERT_EQ (transforms->rffts (one.data(), M, 1), qor::fftOk);
            EXPECT_EQ (0, std::memcmp (one.data(), all.data() + r * N, N * sizeof (float))) << "row " << r;
        }
    }
}

// The radix-8 twiddles laid out by fftInit and those gathered from the cosine table where a
// span has none give the same transforms, bit for bit.
TEST_P (FftLevels, GatheredTwiddlesEqualLaidOutOnes)
{
    for (int M = 4; M <= maxM; ++M)
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        const auto x = randomRow (2 * pow2 (M), unsigned (M + 600));
        std::vector<float> laidOut[4] = { x, x, x, x }, gathered[4] = { x, x, x, x };
        const auto runAll = [this, M] (std::vector<float>* rows)
        {
            transforms->rffts (rows[0].data(), M, 1);
            transforms->riffts (rows[1].data(), M, 1);
            transforms->ffts (rows[2].data(), M, 1);
            transforms->iffts (rows[3].data(), M, 1);
        };
        runAll (laidOut);

        float* taken[qor::fft::maxSpanExp + 1];
        for (int e = 0; e <= qor::fft::maxSpanExp; ++e)
            taken[e] = qor::fft::spanTwiddles[e].exchange (nullptr);
        runAll (gathered);
        for (int e = 0; e <= qor::fft::maxSpanExp; ++e)
            qor::fft::spanTwiddles[e].store (taken[e]);

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (laidOut[i], gathered[i]) << "transform " << i;
    }
}

// Sizes beyond the DFT's reach: round trips, and a cosine that lands in its bin alone. Complex
// rows of 2^16 points have a span (2^13) without laid-out twiddles.
TEST_P (FftLevels, LargeSizesRoundTripAndFindTheirTone)
{
    qor::FftTables large (17);
    ASSERT_TRUE (large.ok());
    for (int M = 14; M <= 17; ++M)
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        const size_t N = pow2 (M), bin = N / 3 + 1;
        std::vector<float> tone (N);
        for (size_t i = 0; i < N; ++i)
            tone[i] = float (std::cos (2.0 * pi * double ((i * bin) % N) / double (N)));
        auto x = tone;
        ASSERT_EQ (transforms->rffts (x.data(), M, 1), qor::fftOk);
        std::vector<double> expected (N, 0.0);
        expected[2 * bin] = double (N) / 2.0;
        EXPECT_LT (relativeError (x, expected), tolerance);
        ASSERT_EQ (transforms->riffts (x.data(), M, 1), qor::fftOk);
        EXPECT_LT (relativeError (x, std::vector<double> (tone.begin(), tone.end())), tolerance);

        // The complex transform of 2^M points on the tone as real parts.
        std::vector<float> z (2 * N, 0.0f);
        for (size_t i = 0; i < N; ++i)
            z[2 * i] = tone[i];
        ASSERT_EQ (transforms->ffts (z.data(), M, 1), qor::fftOk);
        std::vector<double> spectrum (2 * N, 0.0);
        spectrum[2 * bin] = double (N) / 2.0;
        spectrum[2 * (N - bin)] = double (N) / 2.0;
        EXPECT_LT (relativeError (z, spectrum), tolerance);
        ASSERT_EQ (transforms->iffts (z.data(), M, 1), qor::fftOk);
        for (size_t i = 0; i < N; ++i)
            ASSERT_NEAR (z[2 * i], tone[i], 1.0e-5) << i;
    }
}

// The levels agree with each other within float rounding.
TEST (FftLevelAgreement, LevelsGiveTheSameSpectraWithinRounding)
{
    const auto* wide = qor::fftTransforms (SimdLevel::avx2);
    if (wide == nullptr)
        GTEST_SKIP() << "one level only on this processor";
    const auto* base = qor::fftTransforms (SimdLevel::sse2);
    qor::FftTables tables (maxM);
    ASSERT_TRUE (tables.ok());
    for (int M = 0; M <= maxM; ++M)
    {
        const auto x = randomRow (pow2 (M), unsigned (M + 400));
        auto a = x, b = x;
        base->rffts (a.data(), M, 1);
        wide->rffts (b.data(), M, 1);
        EXPECT_LT (relativeError (a, std::vector<double> (b.begin(), b.end())), 1.0e-6) << "M = " << M;
    }
}

// The public functions run the best level.
TEST (FftLevelAgreement, PublicTransformsRunTheBestLevel)
{
    const auto* best = qor::fftTransforms (qor::bestSimdLevel());
    ASSERT_NE (best, nullptr);
    EXPECT_NE (qor::fftTransforms (SimdLevel::sse2), nullptr);
    qor::FftTables tables (maxM);
    for (int M = 0; M <= maxM; ++M)
    {
        const auto x = randomRow (2 * pow2 (M), unsigned (M + 500));
        auto a = x, b = x;
        qor::rffts (a.data(), M, 2);
        best->rffts (b.data(), M, 2);
        EXPECT_EQ (a, b) << "rffts, M = " << M;
        qor::riffts (a.data(), M, 2);
        best->riffts (b.data(), M, 2);
        EXPECT_EQ (a, b) << "riffts, M = " << M;
        a = x, b = x;
        qor::ffts (a.data(), M, 1);
        best->ffts (b.data(), M, 1);
        EXPECT_EQ (a, b) << "ffts, M = " << M;
        qor::iffts (a.data(), M, 1);
        best->iffts (b.data(), M, 1);
        EXPECT_EQ (a, b) << "iffts, M = " << M;
    }
}

} // namespace
