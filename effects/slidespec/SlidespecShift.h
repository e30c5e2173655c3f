#pragma once

#include <array>
#include <vector>

/** The phase vocoder of the frequency shift: every analysed bin's energy moves to the bin
    nearest to f·ratio + shift, with f its frequency measured from the phase advance over one hop
    of N/4, and the target bin's output phase advances at the new frequency. Its output spectrum
    is the wet share; the dry share is the spectral engine's, at dryLevel().

    The constructor allocates (every array for the largest size); reset() and Traitement() do not.
    Audio thread: Traitement(). Any thread while no frame runs: reset().
*/
class SlidespecShift
{
public:
    static constexpr int maxFftSize = 8192;
    static constexpr int maxBins = maxFftSize / 2;
    static constexpr int maxChannels = 2;

    struct Frame
    {
        int fftSize;        // N; the hop is N/4
        double sampleRate;  // fs as the host set it
        float ratio;        // 0.5 .. 2
        float shift;        // Hz, -4000 .. 4000
        float mix;          // 0 dry .. 1 wet
        bool bypassed;      // the dry path alone, at unity
        bool phaseReset;    // output phases restart from the analysed phases at this frame
        double overlapGain; // what the engine's windows overlap-add to at the hop
    };

    /** The dry share's level at the output (SpectralEngine::setDryLevel): (1 - mix)·√2/2 on
        every bin under the windows' overlap-add; 1 when bypassed. */
    static float dryLevel (const Frame& frame) noexcept;

    SlidespecShift();

    /** Zeroes the per-channel phases and the shared per-bin state. */
    void reset() noexcept;

    /** One channel's frame: in holds the packed spectrum (DC, Nyquist, then re/im of bins 1..h-1)
        and is changed; out receives the packed wet spectrum. display (N floats) receives the
        output power of bin k, the dry share included, at entry 2k (entry 0 holds 0); channel 1
        averages with channel 0. */
    void Traitement (float* in, float* out, int channel, const Frame& frame, float* display) noexcept;

private:
    struct Channel
    {
        std::vector<float> previousPhase;
        std::vector<double> outputPhase;
    };

    /** The winner-takes-all move of every bin to its target (into targetMagnitude,
        targetFrequency, resetPhase). */
    void moveBins (const Channel& ch, int h, float ratio, float shift, float binWidth) noexcept;

    std::array<Channel, maxChannels> channels;
    std::vector<float> magnitude, phase, frequency, targetMagnitude, targetFrequency, resetPhase, increment, power;
    std::vector<float> mixed; // the output spectrum with the dry share, for the display
    std::vector<int> target;
};
