#pragma once

#include "dsp/Simd.h"

#include <atomic>

/*  Real and complex FFTs of 2^M points on rows of floats, in place.

    Layouts
    - Real row: 2^M floats x[0] .. x[N-1]. After rffts the row holds the packed spectrum of
      X[k] = sum x[n] e^(-2 pi i n k / N), unscaled: entry 0 is X[0] (real), entry 1 is X[N/2]
      (real), entries 2k and 2k+1 are Re and Im of X[k] for 1 <= k < N/2. N = 2 gives
      (X[0], X[1]); N = 1 leaves x[0]. riffts undoes it and scales by 1/N.
    - Complex row: 2^M complex values as 2^(M+1) floats, real part first. ffts is the unscaled
      forward transform, iffts the inverse scaled by 1/N.
    - rows: rows stored back to back (2^M floats apart for real rows, 2^(M+1) for complex rows),
      each transformed on its own; rows <= 0 does nothing.

    Tables
    The transforms read process-wide tables (cosines per size, bit-reversal indices) that only
    fftInit builds. Build every size you may use before audio starts, preferably by holding an
    FftTables; a transform never allocates, locks or builds anything. Sizes that need no table
    (real M <= 4, complex M <= 3) work without fftInit. fftInit (M) also lays out the radix-8
    twiddles of the spans up to 2^(M-3) (at most 2^12; 128 KiB for M up to 13), which only
    spares the transforms gathering them from the cosine table; results are the same without.

    Instruction sets
    The transforms run the widest set the processor supports (SSE2 or AVX2 with FMA, see
    dsp/Simd.h); the sets' results agree within float rounding.

    Threading
    - fftInit, fftFree and FftTables serialise on one mutex; they are not for the audio thread.
    - Transforms of a size whose tables are built may run on any number of threads at once.
    - A transform of a size whose tables are missing returns fftNoTables and leaves the data
      untouched; it is safe even while another thread builds that size.
    - Freeing must not race a running transform: fftFree frees every size for everyone, so call
      it only when nothing uses the tables. FftTables frees only when its last holder goes.
*/

namespace qor
{

/** Results of fftInit and of the transforms. */
enum FftResult : int
{
    fftOk = 0,
    fftBadSize = 1,     // M outside 0..63
    fftOutOfMemory = 2, // a table could not be allocated (fftInit only)
    fftNoTables = 3     // the size's tables are not built (transforms only); nothing was done
};

/** Largest M whose tables fftInit builds. Larger sizes in 0..63 return fftOutOfMemory without
    trying: their cosine tables alone would need more than a gigabyte. */
constexpr long long fftMaxTableM = 30;

/** Builds the tables of size M (2^M points): fftOk, fftBadSize for M outside 0..63,
    fftOutOfMemory when an allocation failed (what was built stays). A size already built
    returns fftOk at once and allocates nothing; a size left incomplete by an earlier failure
    is completed. Thread-safe; not for the audio thread. */
int fftInit (long long M);

/** Frees every table of every size. Only when no transform can run and no FftTables is alive:
    it pulls the tables from under every user. fftInit builds again afterwards. */
void fftFree();

/** Real forward transform of each row, packed output (see the layouts above).
    fftOk, fftBadSize (M outside 0..63) or fftNoTables; on an error the rows are untouched. */
int rffts (float* data, long long M, long long rows);

/** Real inverse transform from the packed spectrum, scaled by 1/2^M. Results as rffts. */
int riffts (float* data, long long M, long long rows);

/** Complex forward transform, unscaled. Results as rffts. */
int ffts (float* data, long long M, long long rows);

/** Complex inverse transform, scaled by 1/2^M. Results as rffts. */
int iffts (float* data, long long M, long long rows);

/** The four transforms built for one instruction set, with the checks and results of the
    functions above; those run the widest set the processor supports (bestSimdLevel). */
struct FftTransforms
{
    int (*rffts) (float* data, long long M, long long rows) noexcept;
    int (*riffts) (float* data, long long M, long long rows) noexcept;
    int (*ffts) (float* data, long long M, long long rows) noexcept;
    int (*iffts) (float* data, long long M, long long rows) noexcept;
};

/** The transforms of a level, for tests and benchmarks that compare them; null when this
    processor cannot run them. */
const FftTransforms* fftTransforms (SimdLevel level) noexcept;

/** Product of two packed spectra of N real points (N a power of two); out may be a or b. */
void rspectprod (const float* a, const float* b, float* out, long long N);

/** out[k] = a[k] * b[k] for n complex values (interleaved); out may be a or b. */
void cvprod (const float* a, const float* b, float* out, long long n);

/** out[c * outRowStride + r] = in[r * inRowStride + c] for r < nRows, c < nCols.
    in and out must not overlap. */
void xpose (const float* in, long long inRowStride, float* out, long long outRowStride,
            long long nRows, long long nCols);

/** xpose on complex elements; the strides count complex elements. */
void cxpose (const float* in, long long inRowStride, float* out, long long outRowStride,
             long long nRows, long long nCols);

/** Cosine tables by M: 2^M/4 + 1 floats, t[i] = cos(2 pi i / 2^M) computed in double, with
    t[0] = 1 and t[2^M/4] = 0 (written last, so M <= 1 holds the single entry 0). Null until
    built. Read-only outside this module. */
extern std::atomic<float*> UtblArray[64];

/** Bit-reversal tables by k: 2^(k-1) entries, entry i is i with its k-1 low bits reversed.
    Table k serves the complex transforms of 2^(2k) and 2^(2k+1) points. Read-only outside
    this module. */
extern std::atomic<short*> BRLowArray[32];

/** Keeps the tables of sizes 0..maxM alive while an instance exists. Each holder builds what
    is missing (fftInit); the last holder to go frees everything (fftFree). Construct it where
    the processor is created, never on the audio thread. Tables built by a bare fftInit outside
    any holder are freed with the last holder too. */
class FftTables
{
public:
    explicit FftTables (int maxM);
    ~FftTables();

    FftTables (const FftTables&) = delete;
    FftTables& operator= (const FftTables&) = delete;

    /** True when every size 0..maxM was built. */
    bool ok() const noexcept { return built; }

    /** Live holders in this process (compteurFFT). */
    static int holders();

private:
    bool built = false;
};

} // namespace qor
