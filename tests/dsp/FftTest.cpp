// The public transforms: known signals, rows, results, tables; against the DFT in
// FftLevelsTest.cpp, with every instruction set's.
#include "dsp/Fft.h"
#include "FftReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace fftref;
using Transform = int (*) (float*, long long, long long);

// Largest exponent the transform tests run, 2^13 = 8192 points. The Fft fixture builds its tables
// for this size, so a loop going past it would find no tables and get fftNoTables.
constexpr int maxTestM = 13;

// Float FFTs of 2^13 points land around 1e-7; the bound leaves room, not slack for a bug.
constexpr double spectrumTolerance = 1.0e-6;
// Bound on the error of one forward and inverse pair, relative to the RMS of the input. The thread
// test runs 20 pairs on the same data and scales the bound by 20.
constexpr double roundTripTolerance = 1.0e-6;

// Holds one FftTables for the length of each test, so the transforms find their tables for sizes
// up to 2^maxTestM. The holder is gone again before the next test starts, which the FftTableState
// tests rely on: they begin by requiring a holder count of zero.
class Fft : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Built here and not in a constructor because ASSERT_TRUE returns from the function on
        // failure, which a constructor cannot do. A fatal failure in SetUp also keeps the test
        // body from running without tables.
        tables = std::make_unique<qor::FftTables> (maxTestM);
        ASSERT_TRUE (tables->ok());
    }
    void TearDown() override { tables.reset(); }

    std::unique_ptr<qor::FftTables> tables;
};

// Tests that watch the tables being built start from none and hold none.
class FftTableState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tables are shared by the whole process, so a holder left over from another test
        // would keep them alive here. With the count at zero, fftFree clears whatever earlier
        // plain fftInit calls built, and the test starts from null slots.
        ASSERT_EQ (qor::FftTables::holders(), 0);
        qor::fftFree();
    }
    // Tables built by a direct fftInit belong to no holder, so nothing else would release them at
    // the end of the test.
    void TearDown() override { qor::fftFree(); }
};

// One public transform with what the shared loops need to know about it. The real flag picks both
// the row length, through rowFloats, and the exponent from which tables are required.
struct TransformCase
{
    const char* name;
    Transform transform;
    bool real;
};

const TransformCase allTransforms[] = {
    { "rffts", qor::rffts, true },
    { "riffts", qor::riffts, true },
    { "ffts", qor::ffts, false },
    { "iffts", qor::iffts, false },
};

// Floats in one row of 2^M points. A real row is packed in place into N floats and a complex row
// is N pairs, so M = 6 gives 64 or 128.
size_t rowFloats (const TransformCase& c, int M) { return c.real ? pow2 (M) : 2 * pow2 (M); }

//==================================================================================================
// Known signals

struct KnownCase
{
    const char* name;
    // Smallest exponent at which the expected spectrum holds. A bin strictly between DC and
    // Nyquist needs N >= 4, so the sinusoids start at 2, and bin N/8 needs N >= 8 to be at least
    // 1.
    int minM;
    double (*signal) (size_t n, size_t N);
    double (*entry) (size_t i, size_t N); // the expected packed spectrum
};

// A bin just above a quarter of the sampling rate, kept below the Nyquist bin N/2. N = 16 gives 5
// and N = 8 gives 3; at N = 4 the candidate 2 is the Nyquist bin itself, so the result falls back
// to 1.
size_t testBin (size_t N) { return N / 4 + 1 < N / 2 ? N / 4 + 1 : 1; }

// The packed spectrum has DC in entry 0, Nyquist in entry 1, and the real and imaginary parts of
// bin k in entries 2k and 2k + 1. The forward transform is unscaled, so a cosine gives N/2 in the
// real slot, and its negative exponent puts a sine at -N/2 in the imaginary slot. Where the bin is
// not 1, the product of n and the bin is reduced modulo N first, which keeps the angle within one
// turn and its rounding small.
const KnownCase knownCases[] = {
    { "impulse gives a flat spectrum", 0,
      [] (size_t n, size_t)
      { return n == 0 ? 1.0 : 0.0; },
      [] (size_t i, size_t)
      { return i < 2 || i % 2 == 0 ? 1.0 : 0.0; } },
    { "constant goes to DC", 0,
      [] (size_t, size_t)
      { return 1.0; },
      [] (size_t i, size_t N)
      { return i == 0 ? double (N) : 0.0; } },
    { "alternating signs go to the Nyquist slot", 1,
      [] (size_t n, size_t)
      { return n % 2 == 0 ? 1.0 : -1.0; },
      [] (size_t i, size_t N)
      { return i == 1 ? double (N) : 0.0; } },
    { "cosine at bin 1", 2,
      [] (size_t n, size_t N)
      { return std::cos (2.0 * pi * double (n) / double (N)); },
      [] (size_t i, size_t N)
      { return i == 2 ? double (N) / 2 : 0.0; } },
    { "cosine at bin N/4 + 1", 2,
      [] (size_t n, size_t N)
      { return std::cos (2.0 * pi * double (n * testBin (N) % N) / double (N)); },
      [] (size_t i, size_t N)
      { return i == 2 * testBin (N) ? double (N) / 2 : 0.0; } },
    { "cosine at bin N/2 - 1", 2,
      [] (size_t n, size_t N)
      { return std::cos (2.0 * pi * double (n * (N / 2 - 1) % N) / double (N)); },
      [] (size_t i, size_t N)
      { return i == 2 * (N / 2 - 1) ? double (N) / 2 : 0.0; } },
    { "sine at bin N/4 + 1", 2,
      [] (size_t n, size_t N)
      { return std::sin (2.0 * pi * double (n * testBin (N) % N) / double (N)); },
      [] (size_t i, size_t N)
      { return i == 2 * testBin (N) + 1 ? -double (N) / 2 : 0.0; } },
    { "sine at bin N/8", 3,
      [] (size_t n, size_t N)
      { return std::sin (2.0 * pi * double (n * (N / 8) % N) / double (N)); },
      [] (size_t i, size_t N)
      { return i == 2 * (N / 8) + 1 ? -double (N) / 2 : 0.0; } },
};

TEST_F (Fft, KnownSignalsLandInTheirBins)
{
    for (const auto& c : knownCases)
        for (int M = c.minM; M <= maxTestM; ++M)
        {
            SCOPED_TRACE (std::string (c.name) + ", M = " + std::to_string (M));
            const size_t N = pow2 (M);
            std::vector<float> x (N);
            for (size_t n = 0; n < N; ++n)
                x[n] = float (c.signal (n, N));
            ASSERT_EQ (qor::rffts (x.data(), M, 1), qor::fftOk);
            // The bound is absolute because nearly every expected entry is zero, and it grows with
            // N because the peaks do. For N = 8192 it is about 0.0082 against a peak of 8192 or
            // 4096.
            const double tolerance = 1.0e-6 * double (N) + 1.0e-6;
            for (size_t i = 0; i < N; ++i)
                ASSERT_NEAR (x[i], c.entry (i, N), tolerance) << "entry " << i;
        }
}

TEST_F (Fft, ComplexExponentialLandsInBinOne)
{
    // Starts at M = 1 because a single point has no bin 1. The signal is exp(2 pi i n / N), whose
    // energy lands in the real part of bin 1: entry 2 holds N and the rest are zero.
    for (int M = 1; M <= maxTestM; ++M)
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        const size_t N = pow2 (M);
        std::vector<float> z (2 * N);
        for (size_t n = 0; n < N; ++n)
        {
            z[2 * n] = float (std::cos (2.0 * pi * double (n) / double (N)));
            z[2 * n + 1] = float (std::sin (2.0 * pi * double (n) / double (N)));
        }
        // The transforms work in place, so the input has to be kept for the comparison after the
        // inverse. That comparison applies no factor of its own, which means iffts must contain
        // the 1/N.
        const auto original = z;

        ASSERT_EQ (qor::ffts (z.data(), M, 1), qor::fftOk);
        const double tolerance = 1.0e-6 * double (N);
        for (size_t i = 0; i < 2 * N; ++i)
            ASSERT_NEAR (z[i], i == 2 ? double (N) : 0.0, tolerance) << "entry " << i;

        ASSERT_EQ (qor::iffts (z.data(), M, 1), qor::fftOk);
        EXPECT_LT (relativeError (z, original), roundTripTolerance);
    }
}

//==================================================================================================
// Rows and guard bands

TEST_F (Fft, NoRowsLeavesTheDataAlone)
{
    for (const auto& c : allTransforms)
        for (long long rows : { 0LL, -1LL, LLONG_MIN })
        {
            SCOPED_TRACE (std::string (c.name) + ", rows = " + std::to_string (rows));
            // Zero and negative row counts are a successful no-op and not an error. The row is a
            // full 2^6 points, so the exact comparison below would show a transform that ran once
            // anyway.
            const auto input = randomRow (rowFloats (c, 6), 600);
            auto x = input;
            EXPECT_EQ (c.transform (x.data(), 6, rows), qor::fftOk);
            EXPECT_EQ (x, input);
        }
}

TEST_F (Fft, TransformsWriteOnlyTheirRows)
{
    constexpr size_t guard = 64;
    constexpr float canary = -12345.5f;
    for (const auto& c : allTransforms)
        for (long long rows : { 1LL, 2LL })
            for (int M = 0; M <= maxTestM; ++M)
            {
                SCOPED_TRACE (std::string (c.name) + ", M = " + std::to_string (M) + ", rows = "
                              + std::to_string (rows));
                const size_t len = size_t (rows) * rowFloats (c, M);
                // Layout is 64 canaries, the rows, then 64 canaries. With two rows of 2^13 complex
                // points the middle part is 2 * 16384 = 32768 floats. A write just before the
                // first row or just after the last one changes a canary.
                std::vector<float> buffer (guard + len + guard, canary);
                const auto data = randomRow (len, unsigned (700 + M));
                std::copy (data.begin(), data.end(), buffer.begin() + long (guard));

                ASSERT_EQ (c.transform (buffer.data() + guard, M, rows), qor::fftOk);
                for (size_t i = 0; i < guard; ++i)
                {
                    ASSERT_EQ (buffer[i], canary) << "before the row at " << i;
                    ASSERT_EQ (buffer[guard + len + i], canary) << "after the row at " << i;
                }
            }
}

//==================================================================================================
// Sizes, result codes and tables

TEST (FftResults, SizesOutsideTheRangeAreRejected)
{
    // Both ends around the accepted exponents 0 to 63, plus the extremes of the type. Size 63 is
    // not listed because it counts as valid but too large to build, which gives fftOutOfMemory
    // instead.
    for (long long M : { -1LL, 64LL, 65LL, LLONG_MIN, LLONG_MAX })
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        EXPECT_EQ (qor::fftInit (M), qor::fftBadSize);
        for (const auto& c : allTransforms)
        {
            // Sixteen floats are far fewer than such a size would ask for, so the exponent has to
            // be rejected before the row is read or written. No tables are set up either:
            // fftBadSize must win over fftNoTables.
            std::vector<float> x (16, 1.0f);
            EXPECT_EQ (c.transform (x.data(), M, 1), qor::fftBadSize) << c.name;
            EXPECT_EQ (x, std::vector<float> (16, 1.0f)) << c.name;
        }
    }
}

TEST_F (FftTableState, MissingTablesFailWithoutTouchingTheData)
{
    // Real transforms need tables from 2^5 points on, complex ones from 2^4.
    for (const auto& c : allTransforms)
        for (int M = 0; M <= maxTestM; ++M)
        {
            SCOPED_TRACE (std::string (c.name) + ", M = " + std::to_string (M));
            // At M = 4 this is false for rffts and true for ffts, so the same size succeeds for
            // one and fails for the other.
            const bool needsTables = M >= (c.real ? 5 : 4);
            const auto input = randomRow (rowFloats (c, M), unsigned (800 + M));
            auto x = input;
            EXPECT_EQ (c.transform (x.data(), M, 1), needsTables ? qor::fftNoTables : qor::fftOk);
            if (needsTables)
            {
                // Exact equality means the missing table has to be noticed before the first write,
                // not halfway through the transform.
                EXPECT_EQ (x, input);
            }
        }
}

TEST_F (FftTableState, SizesTooLargeToBuildReportOutOfMemory)
{
    for (long long M : { qor::fftMaxTableM + 1, 40LL, 63LL })
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        EXPECT_EQ (qor::fftInit (M), qor::fftOutOfMemory);
        EXPECT_EQ (qor::UtblArray[M].load(), nullptr);
        // Four floats stand in for a row of 2^M points. That works because both calls have to stop
        // at the missing table before they touch the data.
        float x[4] = {};
        EXPECT_EQ (qor::rffts (x, M, 1), qor::fftNoTables);
        EXPECT_EQ (qor::ffts (x, M, 1), qor::fftNoTables);
    }
}

TEST_F (FftTableState, SmallTablesHoldTheirFewEntries)
{
    for (long long M : { 0LL, 1LL })
    {
        ASSERT_EQ (qor::fftInit (M), qor::fftOk);
        ASSERT_NE (qor::UtblArray[M].load(), nullptr);
        EXPECT_EQ (qor::UtblArray[M].load()[0], 0.0f) << "M = " << M;
    }
    // Sizes 1 and 2 must not create a bit-reversal table. This check has to stay ahead of fftInit
    // (2) below, which brings table 1 into being with the single entry 0.
    for (const auto& br : qor::BRLowArray)
        EXPECT_EQ (br.load(), nullptr);

    ASSERT_EQ (qor::fftInit (2), qor::fftOk);
    ASSERT_NE (qor::BRLowArray[1].load(), nullptr);
    EXPECT_EQ (qor::BRLowArray[1].load()[0], 0);

    ASSERT_EQ (qor::fftInit (3), qor::fftOk);
    const float* t3 = qor::UtblArray[3].load();
    ASSERT_NE (t3, nullptr);
    // The table for 8 points covers a quarter turn: cos 0, cos (pi/4) rounded to float, and cos
    // (pi/2). The last one is stored as an exact zero, not as the tiny remainder a computed cosine
    // would leave.
    EXPECT_EQ (t3[0], 1.0f);
    EXPECT_EQ (t3[1], 0.70710677f);
    EXPECT_EQ (t3[2], 0.0f);
}

TEST_F (FftTableState, TablesHoldRoundedCosinesAndReversedIndices)
{
    // Goes one size past maxTestM, to 2^14, so that bit-reversal table 7 exists as well as the
    // cosine table for 14. The loops below read up to exactly these two.
    for (int M = 0; M <= maxTestM + 1; ++M)
        ASSERT_EQ (qor::fftInit (M), qor::fftOk);

    for (int M = 2; M <= maxTestM + 1; ++M)
    {
        const float* t = qor::UtblArray[M].load();
        ASSERT_NE (t, nullptr);
        const size_t quarter = pow2 (M) / 4;
        EXPECT_EQ (t[0], 1.0f);
        EXPECT_EQ (t[quarter], 0.0f);
        // The comparison is exact, so the expected value multiplies by 2 pi before it divides by
        // the size, in double, and rounds to float once at the end. Another order of operations
        // could round differently in the last bit. The two ends are checked above as exact 1 and
        // 0.
        for (size_t i = 1; i < quarter; ++i)
            ASSERT_EQ (t[i], float (std::cos ((double (i) * 6.283185307179586) / double (pow2 (M)))))
                << "M = " << M << ", i = " << i;
    }

    for (int k = 1; k <= (maxTestM + 1) / 2; ++k)
    {
        const short* br = qor::BRLowArray[k].load();
        ASSERT_NE (br, nullptr) << "k = " << k;
        // Table k reverses k - 1 bits and so has 2^(k-1) entries. For k = 4 there are 3 bits and 8
        // entries, and entry 3 (binary 011) holds 6 (binary 110).
        const int bits = k - 1;
        for (int i = 0; i < (1 << bits); ++i)
        {
            int reversed = 0;
            for (int b = 0; b < bits; ++b)
                reversed |= ((i >> b) & 1) << (bits - 1 - b);
            ASSERT_EQ (br[i], reversed) << "k = " << k << ", i = " << i;
        }
    }
}

TEST_F (FftTableState, InitIsIdempotent)
{
    ASSERT_EQ (qor::fftInit (13), qor::fftOk);
    // 2^13 points use bit-reversal table 6 for both their complex and their real transforms.
    const float* t = qor::UtblArray[13].load();
    const short* br = qor::BRLowArray[6].load();
    ASSERT_NE (t, nullptr);
    ASSERT_NE (br, nullptr);

    EXPECT_EQ (qor::fftInit (13), qor::fftOk);
    // Same pointer, not just same contents: another instance may be reading the table, so a
    // repeated init must not replace it.
    EXPECT_EQ (qor::UtblArray[13].load(), t);
    EXPECT_EQ (qor::BRLowArray[6].load(), br);
}

TEST_F (FftTableState, FreeReleasesEverySizeAndInitBuildsAgain)
{
    for (int M = 0; M <= maxTestM; ++M)
        ASSERT_EQ (qor::fftInit (M), qor::fftOk);
    qor::fftFree();
    // Freeing has to set the slots back to null, since a null slot is how a size counts as not
    // built. The init that follows must then produce tables good enough for a full round trip.
    for (const auto& t : qor::UtblArray)
        EXPECT_EQ (t.load(), nullptr);
    for (const auto& br : qor::BRLowArray)
        EXPECT_EQ (br.load(), nullptr);

    ASSERT_EQ (qor::fftInit (10), qor::fftOk);
    auto x = randomRow (1024, 900);
    const auto input = x;
    EXPECT_EQ (qor::rffts (x.data(), 10, 1), qor::fftOk);
    EXPECT_EQ (qor::riffts (x.data(), 10, 1), qor::fftOk);
    EXPECT_LT (relativeError (x, input), roundTripTolerance);
}

//==================================================================================================
// Shared tables

TEST_F (FftTableState, TablesLiveUntilTheLastHolderGoes)
{
    auto first = std::make_unique<qor::FftTables> (13);
    auto second = std::make_unique<qor::FftTables> (10);
    EXPECT_TRUE (first->ok());
    EXPECT_TRUE (second->ok());
    EXPECT_EQ (qor::FftTables::holders(), 2);

    // The remaining holder asked only for sizes up to 2^10, yet table 13 must survive. Release
    // depends on the holder count reaching zero and not on which sizes a holder requested.
    first.reset();
    EXPECT_EQ (qor::FftTables::holders(), 1);
    EXPECT_NE (qor::UtblArray[13].load(), nullptr) << "a live holder keeps every size";

    second.reset();
    EXPECT_EQ (qor::FftTables::holders(), 0);
    for (const auto& t : qor::UtblArray)
        EXPECT_EQ (t.load(), nullptr);
}

TEST_F (FftTableState, HoldersOfSizesThatCannotBeBuiltAreNotOk)
{
    // Covers a negative size, one past the valid range, and the first valid size that cannot be
    // built. A holder that failed still counts until it is destroyed, so its destructor has to
    // take it off the count like that of a good one.
    for (int maxM : { -1, 64, int (qor::fftMaxTableM) + 1 })
    {
        const qor::FftTables tables (maxM);
        EXPECT_FALSE (tables.ok()) << "maxM = " << maxM;
        EXPECT_EQ (qor::FftTables::holders(), 1);
    }
    EXPECT_EQ (qor::FftTables::holders(), 0);
}

TEST_F (FftTableState, InstancesOnSeveralThreadsShareTheTables)
{
    constexpr int threadCount = 8;
    constexpr int M = 13;
    const auto input = randomRow (pow2 (M), 1000);
    // Starts at 1.0, far above the bound, and the flags below start at 0, so a slot its thread did
    // not fill fails the checks. Each thread writes one element of its own, and the main thread
    // reads them after the joins.
    std::vector<double> errors (threadCount, 1.0);
    std::vector<int> okFlags (threadCount, 0);

    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back ([&, i]
                              {
            // Constructed inside the thread so that building, sharing and releasing the tables
            // overlap between threads. The row is a private copy; the tables are what the threads
            // have in common.
            const qor::FftTables tables (M);
            okFlags[size_t (i)] = tables.ok() ? 1 : 0;
            auto x = input;
            for (int pass = 0; pass < 20; ++pass)
            {
                qor::rffts (x.data(), M, 1);
                qor::riffts (x.data(), M, 1);
            }
            errors[size_t (i)] = relativeError (x, input); });
    for (auto& t : threads)
        t.join();

    for (int i = 0; i < threadCount; ++i)
    {
        EXPECT_EQ (okFlags[size_t (i)], 1) << "thread " << i;
        EXPECT_LT (errors[size_t (i)], 20 * roundTripTolerance) << "thread " << i;
    }
    // The holders died with their threads, so the last one out must have released the tables.
    EXPECT_EQ (qor::FftTables::holders(), 0);
    EXPECT_EQ (qor::UtblArray[M].load(), nullptr);
}

TEST_F (FftTableState, HoldersComingAndGoingLeaveALiveHolderItsTables)
{
    // One instance keeps transforming (its audio thread) while others are created and
    // destroyed; the sanitizer build would catch a table freed under it.
    constexpr int M = 12;
    // Has to exist before the second thread starts. While it lives the count cannot fall to zero,
    // however often the other holder comes and goes.
    const qor::FftTables mine (M);
    ASSERT_TRUE (mine.ok());
    const auto input = randomRow (pow2 (M), 1500);

    std::atomic<bool> stop { false };
    std::thread churn ([&stop]
                       {
        while (! stop.load())
        {
            const qor::FftTables other (13);
            (void) other.ok();
        } });

    double worst = 0.0;
    for (int pass = 0; pass < 200; ++pass)
    {
        // Each pass starts from the original row, so errors do not pile up and the bound for a
        // single round trip applies to the worst of the 200.
        auto x = input;
        ASSERT_EQ (qor::rffts (x.data(), M, 1), qor::fftOk);
        ASSERT_EQ (qor::riffts (x.data(), M, 1), qor::fftOk);
        worst = std::max (worst, relativeError (x, input));
    }
    stop = true;
    churn.join();

    EXPECT_LT (worst, roundTripTolerance);
    EXPECT_EQ (qor::FftTables::holders(), 1);
    EXPECT_NE (qor::UtblArray[M].load(), nullptr);
}

//==================================================================================================
// Vector and matrix functions

TEST_F (Fft, SpectrumProductIsCircularConvolution)
{
    // Multiplying two spectra must equal circular convolution of the signals. In the packed layout
    // the first two floats are the separate real values for DC and Nyquist, so the product there
    // cannot be a complex one. The sizes stop at 2^10 because the reference takes N * N steps.
    for (int M = 0; M <= 10; ++M)
    {
        SCOPED_TRACE ("M = " + std::to_string (M));
        const size_t N = pow2 (M);
        const auto x = randomRow (N, unsigned (1100 + M));
        const auto y = randomRow (N, unsigned (1200 + M));
        std::vector<double> expected (N, 0.0);
        // The index adds N before subtracting j, so the unsigned value cannot wrap below zero.
        // With N = 4, n = 1 and j = 3 it is (1 + 4 - 3) % 4 = 2.
        for (size_t n = 0; n < N; ++n)
            for (size_t j = 0; j < N; ++j)
                expected[n] += double (x[j]) * double (y[(n + N - j) % N]);

        auto a = x, b = y;
        qor::rffts (a.data(), M, 1);
        qor::rffts (b.data(), M, 1);
        std::vector<float> out (N);
        qor::rspectprod (a.data(), b.data(), out.data(), (long long) N);
        qor::riffts (out.data(), M, 1);
        EXPECT_LT (relativeError (out, expected), 4 * spectrumTolerance);

        // In place into either operand gives the same product.
        qor::rspectprod (a.data(), b.data(), a.data(), (long long) N);
        qor::riffts (a.data(), M, 1);
        EXPECT_EQ (a, out);
    }
}

TEST (FftVectorFunctions, ComplexProductMatchesScalarReference)
{
    // Here n counts complex pairs, so the arrays hold 2n floats. The lengths include zero and
    // values on both sides of a multiple of four, where a vector loop hands over to its remainder.
    for (long long n : { 0LL, 1LL, 3LL, 4LL, 5LL, 17LL, 1023LL })
    {
        SCOPED_TRACE ("n = " + std::to_string (n));
        const auto a = randomRow (size_t (2 * n), 1300);
        const auto b = randomRow (size_t (2 * n), 1301);
        std::vector<float> expected (size_t (2 * n));
        for (size_t k = 0; k < size_t (n); ++k)
        {
            const std::complex<float> p = std::complex<float> (a[2 * k], a[2 * k + 1])
                                          * std::complex<float> (b[2 * k], b[2 * k + 1]);
            expected[2 * k] = p.real();
            expected[2 * k + 1] = p.imag();
        }

        // One extra float of 7 sits behind the output, and it must still be 7 afterwards. It is
        // left out when the in-place results are compared below.
        std::vector<float> out (size_t (2 * n) + 1, 7.0f);
        qor::cvprod (a.data(), b.data(), out.data(), n);
        for (size_t i = 0; i < size_t (2 * n); ++i)
            ASSERT_NEAR (out[i], expected[i], 1.0e-6f) << i;
        EXPECT_EQ (out.back(), 7.0f);

        auto inPlaceA = a, inPlaceB = b;
        qor::cvprod (inPlaceA.data(), b.data(), inPlaceA.data(), n);
        qor::cvprod (a.data(), inPlaceB.data(), inPlaceB.data(), n);
        EXPECT_EQ (inPlaceA, std::vector<float> (out.begin(), out.end() - 1));
        EXPECT_EQ (inPlaceB, std::vector<float> (out.begin(), out.end() - 1));
    }
}

struct TransposeCase
{
    // Strides count elements, not floats: an element is one float for xpose and a pair for cxpose.
    // In the cases below inStride is at least cols and outStride at least rows, so rows do not
    // overlap.
    long long rows, cols, inStride, outStride;
};

const TransposeCase transposeCases[] = {
    { 0, 5, 5, 1 },
    { 1, 1, 1, 1 },
    { 3, 5, 5, 3 },
    { 8, 8, 8, 8 },
    { 9, 4, 6, 11 },
    { 17, 13, 13, 20 },
};

TEST (FftVectorFunctions, TransposesMoveEveryElement)
{
    for (const auto& c : transposeCases)
        for (int width : { 1, 2 })
        {
            SCOPED_TRACE ("rows " + std::to_string (c.rows) + ", cols " + std::to_string (c.cols) + ", width "
                          + std::to_string (width));
            const size_t w = size_t (width);
            const size_t inSize = w * size_t (c.rows * c.inStride);
            const size_t outSize = w * size_t (c.cols * c.outStride);
            const auto in = randomRow (inSize, 1400);
            // Both arrays start at -1, so the gaps left by a stride wider than its row are
            // compared too. The 9 by 4 case with outStride 11 has 44 output elements, of which 36
            // are written and 8 must stay as they were.
            std::vector<float> out (outSize, -1.0f), expected (outSize, -1.0f);
            for (size_t r = 0; r < size_t (c.rows); ++r)
            {
                // Element (r, col) moves to (col, r). With strides 6 and 11, row 3 column 1 goes
                // from index 3 * 6 + 1 = 19 to 1 * 11 + 3 = 14; for pairs both indices double.
                for (size_t col = 0; col < size_t (c.cols); ++col)
                    for (size_t k = 0; k < w; ++k)
                        expected[w * (col * size_t (c.outStride) + r) + k] = in[w * (r * size_t (c.inStride) + col) + k];
            }

            if (width == 1)
                qor::xpose (in.data(), c.inStride, out.data(), c.outStride, c.rows, c.cols);
            else
                qor::cxpose (in.data(), c.inStride, out.data(), c.outStride, c.rows, c.cols);
            EXPECT_EQ (out, expected);
        }
}

} // namespace
