#pragma once

#include "dsp/Fft.h"
#include "dsp/RingBuffers.h"

#include <array>
#include <memory>
#include <vector>

namespace qor
{
/** The short-time Fourier framing every spectral effect runs on: an input ring that cuts the
    signal into frames of N samples a hop of H apart, a window, the real FFT, the effect's own
    work on each frame's spectrum, the inverse FFT, the window again, and an output ring that
    overlap-adds the frames.

    The delay from input to output is exactly N samples (getLatency()) whatever the block sizes,
    in any sequence and including empty blocks: the output ring starts with N samples of
    silence, and every frame completes the H samples it is the last to touch just before they
    are due. Changing N or H restarts the framing (rings emptied, the frame work told).

    A dry share (setDryLevel) adds the input itself, delayed by the same N samples, beside what
    the frame work gives: the frame work's spectrum is then the wet share alone.

    Samples that are not finite, or beyond ±maxInputMagnitude (not audio: +80 dBFS), enter as
    silence, so that one bad block cannot poison state that the frame work carries over.

    Allocation: the constructor only (windows for every size, rings and frames for the largest).
    configure(), reset() and process() are noexcept and allocate nothing.
    Threads: process() runs on the audio thread; configure() and reset() on the audio thread,
    or on any one thread while process() cannot run (construction, preparation).
*/
class SpectralEngine
{
public:
    static constexpr int maxChannels = 2;
    static constexpr float maxInputMagnitude = 10000.0f;

    /** What an effect does with each frame (audio thread). */
    class FrameWork
    {
    public:
        virtual ~FrameWork() = default;

        /** One frame of numChannels channels: in[c] holds the packed spectrum of channel c
            (entry 0 DC, entry 1 Nyquist, then re and im of bins 1 .. N/2 - 1; the work may
            change it); out[c] receives the packed spectrum to resynthesise. */
        virtual void processFrame (float* const* in, float* const* out, int numChannels) noexcept = 0;

        /** The framing restarted: nothing from earlier frames continues. sizeChanged tells a
            new N from a new hop or a plain reset. */
        virtual void framingRestarted (bool sizeChanged) noexcept = 0;
    };

    /** w(k, N) for k = 0 .. N - 1; applied before the transform and after the inverse. */
    using WindowFunction = double (*) (int k, int n);

    /** Sizes 2^minOrder .. 2^maxOrder; host blocks of any size, cut into sub-blocks of at most
        maxBlock. Starts at the smallest size with a hop of half the size. Allocates. */
    SpectralEngine (FrameWork& work, int minOrder, int maxOrder, WindowFunction window, int maxBlock = 1024);

    /** FFT size 2^order (held to the engine's sizes) and hop (held to 1 .. N); restarts only
        when either changes. True when it restarted. */
    bool configure (int order, int hop) noexcept;

    /** Rings emptied (the output ring holding the N samples of silence of the delay), frames
        cleared, the frame work told. */
    void reset() noexcept;

    /** The dry share, from the next frame on: each frame adds level / getOverlapGain() times its
        own input samples under both windows to what the frame work resynthesised, so that a
        steady level gives exactly level × the input delayed by getLatency(), every frequency
        included, and a new level crossfades over a frame as a factor on every bin would.
        0 (the start) adds nothing. Called on the thread that calls process(). */
    void setDryLevel (float level) noexcept;
    float getDryLevel() const noexcept { return dryLevel; }

    /** What the analysis and synthesis windows overlap-add to at the current hop: a factor g on
        every bin of each frame's spectrum reaches the output as g × getOverlapGain(). */
    double getOverlapGain() const noexcept { return overlapGain; }

    /** In place: io[c] for c < numChannels (held to 1 .. maxChannels; null channels are
        skipped) gets the input delayed by getLatency() and processed. A change of the channel
        count restarts the framing. */
    void process (float* const* io, int numChannels, int numSamples) noexcept;

    int getFftSize() const noexcept { return fftSize; }
    int getOrder() const noexcept { return order; }
    int getHop() const noexcept { return hop; }
    int getLatency() const noexcept { return fftSize; }
    /** The current size's window (N values). */
    const float* getWindow() const noexcept { return window; }

    SpectralEngine (const SpectralEngine&) = delete;
    SpectralEngine& operator= (const SpectralEngine&) = delete;

private:
    /** Rings to the state of a new stream (the delay's silence in the output ring), frames
        cleared. */
    void clear() noexcept;
    void processSubBlock (float* const* io, int numSamples) noexcept;
    void processFrame() noexcept;

    FrameWork& work;
    const int minOrder, maxOrder, maxBlock;
    FftTables fftTables;
    std::vector<std::vector<float>> windows; // by order - minOrder
    std::vector<double> windowEnergies;      // sum of the squared window, by order - minOrder
    MyRingBuffers inRing, outRing;
    std::array<std::vector<float>, maxChannels> frameIn, frameOut;
    std::array<std::vector<float>, maxChannels> dryFrame; // the windowed input of the frame

    int order = 0, fftSize = 0, hop = 0, channels = maxChannels;
    const float* window = nullptr;
    double overlapGain = 1.0;
    float dryLevel = 0.0f;
};
} // namespace qor
