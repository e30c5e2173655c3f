/*
 * Runs in-place FFTs over rows of floats by checking the size, looking up shared tables and
 * handing the data to a driver for the chosen instruction set. The tables are process-wide and
 * built under one mutex, either by a direct init call or by a counted holder object. Each is
 * filled completely before its pointer is published, so transforms read them without locking and
 * report an error when a required one is absent. Tables must therefore be built before the
 * transforms that need them, and freed only when none is running. Spectrum products and
 * out-of-place transposes sit alongside and use no tables.
 */
#include "dsp/Fft.h"

#include "dsp/FftDrivers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace qor
{

std::atomic<float*> UtblArray[64] {};
std::atomic<short*> BRLowArray[32] {};

namespace fft
{
std::atomic<float*> spanTwiddles[maxSpanExp + 1] {};
}

namespace
{

using i64 = long long;

// Guards building, freeing and the holder count. Transforms never take it: they only load the
// table pointers, which are published with release after the table is filled.
std::mutex tableLock;
int32_t compteurFFT = 0; // live FftTables, guarded by tableLock

constexpr i64 pow2 (i64 e) noexcept { return i64 (1) << e; }

//==================================================================================================
// Tables

void fftCosInit (i64 M, float* t)
{
    // Integer division makes this 0 for M of 0 or 1. For M = 4 it is 4, and the five entries are
    // about 1, 0.924, 0.707, 0.383 and 0.
    const i64 quarter = pow2 (M) / 4;
    const double size = std::ldexp (1.0, int (M));
    t[0] = 1.0f;
    for (i64 i = 1; i < quarter; ++i)
        t[i] = float (std::cos ((double (i) * 6.283185307179586) / size));
    t[quarter] = 0.0f; // last, so that the one-entry tables of M <= 1 hold 0
}

// Fills table k = M / 2: 2^(k-1) entries, each index with its k-1 bits reversed.
void fftBRInit (i64 M, short* t)
{
    // M = 8 gives 3 bits and 8 entries, where index 3 (011) maps to 6 (110). M = 2 gives 0 bits
    // and the single entry 0. At the largest M that is built, 30, indices stay below 2^14 and so
    // fit a short.
    const i64 bits = M / 2 - 1;
    for (i64 i = 0; i < pow2 (bits); ++i)
    {
        i64 r = 0;
        for (i64 b = 0; b < bits; ++b)
            if ((i >> b) & 1)
                r |= pow2 (bits - 1 - b);
        t[i] = short (r);
    }
}

// The laid-out twiddles of the spans a transform of 2^M points runs (up to 2^(M-3)), from the
// size's cosine table. They only save the stages' gathering, so a failed allocation is no error.
void buildSpanTwiddles (i64 M)
{
    // Relaxed loads are enough here because the caller holds tableLock, and tables are stored only
    // under it.
    const float* t = UtblArray[M].load (std::memory_order_relaxed);
    if (t == nullptr)
        return;
    // M = 6 covers spans 2, 4 and 8; below M = 4 the loop does nothing.
    for (i64 e = 1; e <= M - 3 && e <= fft::maxSpanExp; ++e)
    {
        auto& slot = fft::spanTwiddles[e];
        // Spans are shared between sizes, so whichever size comes first fills the slot and later
        // ones keep it.
        if (slot.load (std::memory_order_relaxed) != nullptr)
            continue;
        const i64 d = pow2 (e);
        auto* w = static_cast<float*> (std::calloc (size_t (fft::spanTwiddleFloats (d)), sizeof (float)));
        // The slot stays null, so a later init that reaches this span tries again.
        if (w == nullptr)
            return;
        fft::sse2::fillSpanTwiddles (w, t, pow2 (M), d);
        slot.store (w, std::memory_order_release);
    }
}

// Builds what is missing for size M; the caller holds tableLock and has checked M.
int initLocked (i64 M)
{
    // A failed table sets the result but does not stop the others from being tried, so a repeated
    // call only has to build what is still null.
    int result = fftOk;

    if (UtblArray[M].load (std::memory_order_relaxed) == nullptr)
    {
        auto* t = static_cast<float*> (std::malloc (size_t (pow2 (M) / 4 + 1) * sizeof (float)));
        if (t != nullptr)
        {
            fftCosInit (M, t);
            UtblArray[M].store (t, std::memory_order_release);
        }
        else
        {
            result = fftOutOfMemory;
        }
    }

    // k picks the slot and forM the contents; forM / 2 must equal k, or fftBRInit would write a
    // different number of entries than were allocated.
    const auto buildBitReversal = [&result] (i64 k, i64 forM)
    {
        if (BRLowArray[k].load (std::memory_order_relaxed) != nullptr)
            return;
        auto* t = static_cast<short*> (std::malloc (size_t (pow2 (k - 1)) * sizeof (short)));
        if (t == nullptr)
        {
            result = fftOutOfMemory;
            return;
        }
        fftBRInit (forM, t);
        BRLowArray[k].store (t, std::memory_order_release);
    };

    // Complex transforms of size M use table M / 2, real ones the table of the complex size one
    // below. M = 10 needs tables 5 and 4; M = 9 needs table 4 for both, and the second call finds
    // it built.
    if (M >= 2)
        buildBitReversal (M / 2, M);
    if (M >= 3)
        buildBitReversal ((M - 1) / 2, M - 1);

    buildSpanTwiddles (M);
    return result;
}

// The caller holds tableLock. Exchanging in null before freeing means a later lookup reports
// missing tables instead of finding a stale pointer, and a later init builds again.
void freeLocked()
{
    for (int e = fft::maxSpanExp; e >= 0; --e)
        std::free (fft::spanTwiddles[e].exchange (nullptr, std::memory_order_acq_rel));
    for (int k = 31; k >= 0; --k)
        std::free (BRLowArray[k].exchange (nullptr, std::memory_order_acq_rel));
    for (int M = 63; M >= 0; --M)
        std::free (UtblArray[M].exchange (nullptr, std::memory_order_acq_rel));
}

// The cast turns negative values into huge ones, so one comparison checks both ends.
bool validSize (i64 M) noexcept { return static_cast<unsigned long long> (M) <= 63; }

// Looks up the tables a transform of 2^M points needs (none below minM). False when missing.
bool findTables (i64 M, i64 minM, i64 brIndex, const float*& t, const short*& br) noexcept
{
    // Small sizes succeed with t and br left null, so the driver gets null tables for them.
    if (M < minM)
        return true;
    t = UtblArray[M].load (std::memory_order_acquire);
    br = BRLowArray[brIndex].load (std::memory_order_acquire);
    return t != nullptr && br != nullptr;
}

using Driver = void (*) (float*, i64, i64, const float*, const short*);

// The size check comes first because M indexes the table arrays. Missing tables are reported even
// when rows is zero or negative; only the driver call is skipped then.
int runTransform (Driver driver, float* data, i64 M, i64 rows, bool real) noexcept
{
    if (! validSize (M))
        return fftBadSize;
    const float* t = nullptr;
    const short* br = nullptr;
    if (! findTables (M, real ? 5 : 4, real ? (M - 1) / 2 : M / 2, t, br))
        return fftNoTables;
    if (rows > 0)
        driver (data, M, rows, t, br);
    return fftOk;
}

const fft::Drivers& driversOf (SimdLevel level) noexcept
{
    // Every level other than avx2 gets the SSE2 drivers.
    return level == SimdLevel::avx2 ? fft::avx2::drivers : fft::sse2::drivers;
}

// Chosen on first use; racing first calls store the same pointer, and the drivers are constants.
std::atomic<const fft::Drivers*> chosenDrivers { nullptr };

const fft::Drivers& drivers() noexcept
{
    const fft::Drivers* d = chosenDrivers.load (std::memory_order_relaxed);
    if (d == nullptr)
    {
        d = &driversOf (bestSimdLevel());
        chosenDrivers.store (d, std::memory_order_relaxed);
    }
    return *d;
}

// The level is a template argument because FftTransforms holds plain function pointers, which
// leave no room to pass it at run time.
template <SimdLevel level>
int rfftsOn (float* data, long long M, long long rows) noexcept
{
    return runTransform (driversOf (level).rffts1, data, M, rows, true);
}

template <SimdLevel level>
int rifftsOn (float* data, long long M, long long rows) noexcept
{
    return runTransform (driversOf (level).riffts1, data, M, rows, true);
}

template <SimdLevel level>
int fftsOn (float* data, long long M, long long rows) noexcept
{
    return runTransform (driversOf (level).ffts1, data, M, rows, false);
}

template <SimdLevel level>
int ifftsOn (float* data, long long M, long long rows) noexcept
{
    return runTransform (driversOf (level).iffts1, data, M, rows, false);
}

// The order must follow the members of FftTransforms. All four have the same type, so a swapped
// pair would still compile.
template <SimdLevel level>
constexpr FftTransforms transformsOn { rfftsOn<level>, rifftsOn<level>, fftsOn<level>, ifftsOn<level> };

} // namespace

//==================================================================================================

int fftInit (long long M)
{
    if (! validSize (M))
        return fftBadSize;
    // This also keeps pow2 within range, since 2^63 does not fit i64.
    if (M > fftMaxTableM)
        return fftOutOfMemory;
    const std::lock_guard<std::mutex> lock (tableLock);
    return initLocked (M);
}

void fftFree()
{
    const std::lock_guard<std::mutex> lock (tableLock);
    freeLocked();
}

// The last argument must match the driver, as it selects the real or complex table index and the
// smallest size that needs tables.
int rffts (float* data, long long M, long long rows) { return runTransform (drivers().rffts1, data, M, rows, true); }
int riffts (float* data, long long M, long long rows) { return runTransform (drivers().riffts1, data, M, rows, true); }
int ffts (float* data, long long M, long long rows) { return runTransform (drivers().ffts1, data, M, rows, false); }
int iffts (float* data, long long M, long long rows) { return runTransform (drivers().iffts1, data, M, rows, false); }

const FftTransforms* fftTransforms (SimdLevel level) noexcept
{
    if (! simdLevelSupported (level))
        return nullptr;
    return level == SimdLevel::avx2 ? &transformsOn<SimdLevel::avx2> : &transformsOn<SimdLevel::sse2>;
}

void cvprod (const float* a, const float* b, float* out, long long n)
{
    // Blocks of four read all their inputs before writing, so out may be a or b.
    long long k = 0;
    // With n = 10, two blocks cover values 0 to 7 and the loop below handles 8 and 9. Only exact
    // aliasing works: an out shifted against a or b could overwrite inputs that later blocks still
    // need.
    for (; k + 4 <= n; k += 4)
    {
        float ar[4], ai[4], br[4], bi[4];
        for (int i = 0; i < 4; ++i)
        {
            ar[i] = a[2 * (k + i)];
            ai[i] = a[2 * (k + i) + 1];
            br[i] = b[2 * (k + i)];
            bi[i] = b[2 * (k + i) + 1];
        }
        for (int i = 0; i < 4; ++i)
        {
            out[2 * (k + i)] = ar[i] * br[i] - ai[i] * bi[i];
            out[2 * (k + i) + 1] = ar[i] * bi[i] + ai[i] * br[i];
        }
    }
    for (; k < n; ++k)
    {
        // All four inputs are copied before the writes, for the same aliasing reason as in the
        // blocks.
        const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        out[2 * k] = ar * br - ai * bi;
        out[2 * k + 1] = ar * bi + ai * br;
    }
}

void rspectprod (const float* a, const float* b, float* out, long long N)
{
    if (N <= 0)
        return;
    // The first two floats are separate real bins, not one complex value. Pairs (2, 3) and (5, 7)
    // must give (10, 21), where a complex product would give (-11, 29).
    out[0] = a[0] * b[0];
    if (N > 1)
    {
        out[1] = a[1] * b[1];
        // N = 8 leaves 3 complex bins in floats 2 to 7; N = 2 leaves none.
        cvprod (a + 2, b + 2, out + 2, N / 2 - 1);
    }
}

namespace
{
// Transposes elements of `width` floats; blocks of `block` rows keep each column's writes
// contiguous.
template <int width, int block>
void transpose (const float* in, i64 is, float* out, i64 os, i64 nRows, i64 nCols)
{
    // Strides count elements, so width scales the whole index. With blocks of 8, 20 rows run as
    // two blocks, and the last 4 rows go one at a time.
    i64 r = 0;
    for (; r + block <= nRows; r += block)
        for (i64 c = 0; c < nCols; ++c)
            for (i64 i = 0; i < block; ++i)
                for (i64 w = 0; w < width; ++w)
                    out[width * (c * os + r + i) + w] = in[width * ((r + i) * is + c) + w];
    for (; r < nRows; ++r)
        for (i64 c = 0; c < nCols; ++c)
            for (i64 w = 0; w < width; ++w)
                out[width * (c * os + r) + w] = in[width * (r * is + c) + w];
}
} // namespace

void xpose (const float* in, long long inRowStride, float* out, long long outRowStride, long long nRows,
            long long nCols)
{
    transpose<1, 8> (in, inRowStride, out, outRowStride, nRows, nCols);
}

void cxpose (const float* in, long long inRowStride, float* out, long long outRowStride, long long nRows,
             long long nCols)
{
    // Four rows of two floats write runs of 8 floats per column, as xpose does with eight rows of
    // one.
    transpose<2, 4> (in, inRowStride, out, outRowStride, nRows, nCols);
}

//==================================================================================================

FftTables::FftTables (int maxM)
{
    // The lock is held across the whole build, so the loop calls initLocked; fftInit would lock
    // the same non-recursive mutex again.
    const std::lock_guard<std::mutex> lock (tableLock);
    // Counted even if building fails, because the destructor always subtracts one.
    ++compteurFFT;
    built = maxM >= 0 && maxM <= fftMaxTableM;
    // Stops at the first size that fails; tables built so far remain until they are freed.
    for (i64 M = 0; built && M <= maxM; ++M)
        built = initLocked (M) == fftOk;
}

FftTables::~FftTables()
{
    const std::lock_guard<std::mutex> lock (tableLock);
    // Decrement and free happen under one lock, so a new holder cannot register in between and
    // lose its tables.
    if (--compteurFFT == 0)
        freeLocked();
}

int FftTables::holders()
{
    // The count is a plain integer, so reading it needs the lock too.
    const std::lock_guard<std::mutex> lock (tableLock);
    return compteurFFT;
}

} // namespace qor
