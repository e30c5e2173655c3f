// The transforms, the public ones and those of every instruction set, against a naive DFT, with
// guard bands around the rows.
#include "FftReference.h"
#include "dsp/Fft.h"
#include "dsp/FftDrivers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{

using namespace fftref;
using qor::SimdLevel;

constexpr int maxM = 13;
constexpr size_t guard = 64;
constexpr float canary = -7.25e11f;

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

std::vector<cd> complexPoints (const std::vector<float>& interleaved)
{
    std::vector<cd> z (interleaved.size() / 2);
    for (size_t k = 0; k < z.size(); ++k)
        z[k] = cd (interleaved[2 * k], interleaved[2 * k + 1]);
    return z;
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

// Float FFTs of 2^13 points land around 1e-7; the bound leaves room, not slack for a bug.
constexpr double tolerance = 1.0e-6;

//==================================================================================================
// What each transform must give, for every way of running it and every size

using Transform = int (*) (float*, long long, long long);

/** The four transforms one way: the public functions, or one instruction set's. */
struct Transforms
{
    Transform rffts, riffts, ffts, iffts;
};

struct Way
{
    const char* name;
    bool publicFunctions;
    SimdLevel level; // when not the public functions
};

const Way ways[] {
    { "Public", true, SimdLevel::sse2 },
    { "sse2", false, SimdLevel::sse2 },
    { "avx2", false, SimdLevel::avx2 },
};

/** The row of 2^M floats (real) or 2^M points (complex) a check starts from, and what the row
    must hold after it ran its transforms on it in place. */
struct Reference
{
    const char* name;
    bool real;
    unsigned seed; // of the row of 2^0 points; each size adds its M
    int (*run) (const Transforms& t, float* row, int M);
    std::vector<double> (*expected) (const std::vector<float>& input);
};

/** The packed layout of the spectrum of a real row. */
std::vector<double> realSpectrum (const std::vector<float>& x)
{
    const size_t N = x.size();
    const auto X = dft (std::vector<cd> (x.begin(), x.end()), -1);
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

/** The real row a packed spectrum of random bins stands for, through the inverse DFT. */
std::vector<double> realSignal (const std::vector<float>& packed)
{
    const size_t N = packed.size();
    std::vector<cd> X (N);
    X[0] = packed[0];
    if (N > 1)
        X[N / 2] = packed[1];
    for (size_t k = 1; k < N / 2; ++k)
    {
        X[k] = cd (packed[2 * k], packed[2 * k + 1]);
        X[N - k] = std::conj (X[k]);
    }
    const auto z = dft (X, +1);
    std::vector<double> signal (N);
    for (size_t i = 0; i < N; ++i)
        signal[i] = z[i].real() / double (N);
    return signal;
}

std::vector<double> complexSpectrum (const std::vector<float>& values) { return interleaved (dft (complexPoints (values), -1), 1.0); }

std::vector<double> complexSignal (const std::vector<float>& values)
{
    return interleaved (dft (complexPoints (values), +1), 2.0 / double (values.size()));
}

std::vector<double> unchanged (const std::vector<float>& values) { return { values.begin(), values.end() }; }

const Reference references[] {
    { "RealForward", true, 100, [] (const Transforms& t, float* x, int M)
      { return t.rffts (x, M, 1); },
      realSpectrum },
    { "RealInverse", true, 200, [] (const Transforms& t, float* x, int M)
      { return t.riffts (x, M, 1); },
      realSignal },
    { "ComplexForward", false, 300, [] (const Transforms& t, float* x, int M)
      { return t.ffts (x, M, 1); },
      complexSpectrum },
    { "ComplexInverse", false, 310, [] (const Transforms& t, float* x, int M)
      { return t.iffts (x, M, 1); },
      complexSignal },
    { "RealRoundTrip", true, 400, [] (const Transforms& t, float* x, int M)
      { return t.rffts (x, M, 1) == qor::fftOk ? t.riffts (x, M, 1) : qor::fftBadSize; },
      unchanged },
    { "ComplexRoundTrip", false, 410, [] (const Transforms& t, float* x, int M)
      { return t.ffts (x, M, 1) == qor::fftOk ? t.iffts (x, M, 1) : qor::fftBadSize; },
      unchanged },
};

/** Tests over ways of running the transforms, with the tables of every size the tests use. */
template <typename Param>
class TransformsTest : public ::testing::TestWithParam<Param>
{
protected:
    void setUp (const Way& way)
    {
        if (way.publicFunctions)
            transforms = { qor::rffts, qor::riffts, qor::ffts, qor::iffts };
        else if (const auto* level = qor::fftTransforms (way.level))
            transforms = { level->rffts, level->riffts, level->ffts, level->iffts };
        else
            GTEST_SKIP() << "this processor cannot run the " << way.name << " transforms";
        tables = std::make_unique<qor::FftTables> (maxM + 1);
        ASSERT_TRUE (tables->ok());
    }

    Transforms transforms {};
    std::unique_ptr<qor::FftTables> tables;
};

class FftReference : public TransformsTest<std::tuple<Way, Reference>>
{
protected:
    void SetUp() override { setUp (std::get<0> (GetParam())); }
};

std::string referenceName (const ::testing::TestParamInfo<std::tuple<Way, Reference>>& info)
{
    return std::string (std::get<0> (info.param).name) + "_" + std::get<1> (info.param).name;
}

INSTANTIATE_TEST_SUITE_P (Sizes0To13, FftReference, ::testing::Combine (::testing::ValuesIn (ways), ::testing::ValuesIn (references)),
                          referenceName);

TEST_P (FftReference, MatchesTheDftAndWritesOnlyItsRow)
{
    const auto& reference = std::get<1> (GetParam());
    for (int M = 0; M <= maxM; ++M)
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        const auto input = randomRow ((reference.real ? 1 : 2) * pow2 (M), reference.seed + unsigned (M));
        GuardedRow row (input);
        ASSERT_EQ (reference.run (transforms, row.data(), M), qor::fftOk);
        EXPECT_LT (relativeError (row.row(), reference.expected (input)), tolerance);
        EXPECT_TRUE (row.guardsIntact());
    }
}

// Rows are independent, and each row gives what it gives alone.
class FftRows : public TransformsTest<Way>
{
protected:
    void SetUp() override { setUp (GetParam()); }
};

std::string wayName (const ::testing::TestParamInfo<Way>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P (Ways, FftRows, ::testing::ValuesIn (ways), wayName);

TEST_P (FftRows, RowsAreTransformedAsIfAlone)
{
    constexpr size_t rows = 3;
    const std::pair<const char*, Transform> each[] {
        { "rffts", transforms.rffts }, { "riffts", transforms.riffts }, { "ffts", transforms.ffts }, { "iffts", transforms.iffts }
    };
    for (const auto& [name, transform] : each)
        for (int M = 0; M <= maxM; ++M)
        {
            SCOPED_TRACE (std::string (name) + ", M = " + std::to_string (M));
            const bool real = name[0] == 'r';
            const size_t len = (real ? 1 : 2) * pow2 (M);
            const auto values = randomRow (rows * len, unsigned (500 + M));
            GuardedRow all (values);
            ASSERT_EQ (transform (all.data(), M, (long long) rows), qor::fftOk);
            EXPECT_TRUE (all.guardsIntact());
            for (size_t r = 0; r < rows; ++r)
            {
                std::vector<float> one (values.begin() + long (r * len), values.begin() + long ((r + 1) * len));
                ASSERT_EQ (transform (one.data(), M, 1), qor::fftOk);
                ASSERT_EQ (0, std::memcmp (one.data(), all.data() + r * len, len * sizeof (float))) << "row " << r;
            }
        }
}

//==================================================================================================
// What only the instruction sets' own transforms show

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
