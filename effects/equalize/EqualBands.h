#pragma once

#include <array>
#include <cstddef>

/*  The 31 third-octave bands of the equalisers and the FFT bins each one covers.

    Band b covers the bins j with start(b) <= j < end(b): start(0) = 0, start(b) = E[b - 1],
    end(b) = E[b], where E[b], the first bin above band b, is the geometric mean of the centres of
    bands b and b + 1 converted to a bin (band 0 is the DC bin, whose pair also carries the
    Nyquist value; band 1 is bin 1; band 30 ends at N/2). The edges never decrease, so a band
    whose centres crowd into one bin at high sample rates is empty rather than overlapping its
    neighbours, and every bin below N/2 belongs to exactly one band.
*/
namespace equalize
{
constexpr int numBands = 31;
constexpr int fftOrder = 12;
constexpr int fftSize = 1 << fftOrder;
constexpr int numBins = fftSize / 2;

/** Centre frequencies in Hz, 20 Hz .. 20 kHz. */
extern const std::array<float, numBands> isoTiers;

using BandEdges = std::array<int, numBands>;

/** The edges for a sample rate; rates up to 22000 Hz (and anything not a rate) count as 44100. */
BandEdges computeBandEdges (double sampleRate) noexcept;

inline int bandStart (const BandEdges& e, int band) noexcept { return band == 0 ? 0 : e[(std::size_t) band - 1]; }
inline int bandEnd (const BandEdges& e, int band) noexcept { return e[(std::size_t) band]; }
} // namespace equalize
