#pragma once

#include <array>

/*  Contrast's per-frame arithmetic: the level-to-gain transfer table, a band's level index, the
    smoothing of the gains over time, and one channel's frame (band levels, smoothed gains, the
    processed range and the dry/wet mix).

    Levels are on a scale of 96 dB mapped to 0..1 (index 0..2047 of the table): a band whose mean
    power per float of the packed spectrum, relative to (N/2)·60, is 10^-9.6 sits at index 0 and
    one at 1 (0 dB) at 2048.

    Everything here is noexcept and allocation-free; the table is built on the control side, the
    frame runs on the audio thread.
*/
namespace contrast
{
constexpr int tableSize = 2048;

/** The linear gain for each input level index; entry 0 (silence) is 0. */
struct TransferTable
{
    std::array<float, tableSize> gain {};
};

/** Builds the table from the five knob values (0..1; anything else is held to it, NaN as 0):
    the output level rises linearly from 0 to Weak at the middle of [0, threshold1], to Medium
    at the middle of [threshold1, threshold2], to Strong at the middle of [threshold2, 1] and
    stays at Strong above; each entry becomes the gain 10^((out - in) · 96/20) that moves a band
    from its level to that output level (0 where the output level is 0), and the table is divided
    by the 0.6th power of its mean gain. raw receives the output levels turned into gains
    (entry 0 keeps its level), table the normalised gains. Both hold tableSize floats. */
void buildTransferTable (float weak, float medium, float strong, float threshold1, float threshold2, float* raw,
                         float* table) noexcept;

/** The table entry of a band: meanPower is the sum of its bins' powers, each divided by
    (N/2)·60, divided by the band's width counted in floats (twice its bins). 0 for silence, a
    power that is not a number, or anything below -96 dB; 2047 from 0 dB up. */
int levelIndex (double meanPower) noexcept;

/** The per-frame update rate of the gains for Smooth (0..1) at FFT order M (8..14, held to it):
    (1 - Smooth)^e, e = ln ((M - 8) · 0.1 + 0.2) / -ln 2: 1 at 2048 points, larger at the smaller
    sizes, whose frames come more often, and smaller at the larger ones. */
float smoothingCoefficient (float smooth, int order) noexcept;

/** The band-width index 0..10 of a Bands value, or -1 for a value that selects none. */
int bandsIndex (float bands) noexcept;
/** Bins per band of band-width index 0..10 (1024 down to 1); 1024 for any other index. */
int binsPerBand (int index) noexcept;

/** The first bin of Begin (or the bin after End) for a value at FFT size n: trunc (value · n)
    rounded toward zero to an even float position, as a bin, within 0..n/2. */
int rangeBin (float value, int fftSize) noexcept;

/** What one frame of one channel works with. */
struct FrameSettings
{
    int fftSize = 2048;
    int binsPerBand = 32;
    float mix = 1.0f;        // wet share; 0 while bypassed
    float gainFactor = 1.0f; // the output gain divided by √2
    float smoothing = 1.0f;  // smoothingCoefficient
    int firstBin = 0;        // the bins first .. end - 1 are processed, the others pass dry
    int endBin = 1024;
    const float* table = nullptr; // tableSize gains
};

/** One channel's frame. x: the packed input spectrum (fftSize floats); y receives the output
    spectrum (x and y must not overlap). inPower and outPower receive the power of bin k at k
    (fftSize/2 floats); gains holds each bin's smoothed gain and is updated for every bin;
    factors is scratch of fftSize/2 floats. Bin 0 stands for DC and Nyquist together. */
void treatChannel (const FrameSettings& settings, const float* x, float* y, float* inPower, float* outPower, float* gains,
                   float* factors) noexcept;
} // namespace contrast
