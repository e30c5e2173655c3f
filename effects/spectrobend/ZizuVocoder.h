#pragma once

#include <array>
#include <memory>
#include <vector>

/** The phase vocoder of the warp: moves each bin's energy to the bin the curve assigns to it,
    with the frequency measured from the phase advance between frames. Its output spectrum is the
    wet share; the dry share is the spectral engine's, at dryLevel().

    prepare() allocates (every array for the largest size); reset() and process() do not.
    Audio thread: process(). Any thread while processing is stopped: reset(), requestPhaseReset().
*/
class ZizuVocoder
{
public:
    static constexpr int maxBins = 4096; // h = N/2 for N = 8192
    static constexpr int maxChannels = 2;

    struct Frame
    {
        int fftSize;       // N
        int overlap;       // R, 2 or 8
        double sampleRate; // fs as the host set it
        float mix;         // 0 dry .. 1 wet
        float smooth;      // 0..1
        float linearGain;
        bool bypassed; // dry path only, at unity
        const float* curveTable;
        const float* transferTable;
        double overlapGain; // what the engine's windows overlap-add to at the hop
    };

    /** The dry share's level at the output (SpectralEngine::setDryLevel): (1 - mix) on every bin,
        divided by 2 at eight frames, under the windows' overlap-add; 1 when bypassed. */
    static float dryLevel (const Frame& frame) noexcept;

    ZizuVocoder();

    /** Zeroes the per-channel state (magnitudes, frequencies, phases). */
    void reset() noexcept;

    /** The next frame of each channel starts its output phases from the source phases. */
    void requestPhaseReset() noexcept;

    /** One channel's frame: in holds the packed spectrum (DC, Nyquist, then re/im of bins 1..h-1)
        and may be modified; out receives the packed wet spectrum. display receives the power
        spectra for the editor, the output's with the dry share in it (channel 1 averages with
        channel 0). */
    void process (float* in, float* out, int channel, const Frame& frame,
                  float* inputDisplay, float* outputDisplay) noexcept;

private:
    struct Channel
    {
        std::vector<float> smoothMag, smoothFreq, lastPhase;
        std::vector<double> phaseAcc;
        bool phaseReset = false;
    };

    /** The winner-takes-all move of every bin to its target (into newMag, newFreq, newPhase). */
    void moveBins (const Channel& ch, const Frame& f, int h, float binWidth) noexcept;
    /** The power spectrum for the editor: channel 0's as it is, channel 1's averaged with it. */
    void showPower (float* display, const float* spectrum, int h, bool firstChannel) noexcept;

    std::array<Channel, maxChannels> channels;
    std::vector<float> mag, power, freq, phase, newMag, newFreq, newPhase, shift;
    std::vector<float> mixed; // the output spectrum with the dry share, for the display
    std::vector<int> target;
};
