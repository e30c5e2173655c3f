#pragma once

// What the reference oracles of the phase-vocoder effects share: a frame's bins read one at a
// time into Cartesian and polar form, and each channel's phase memory. Written the plain, slow
// way on purpose and apart from the effects' batch kernels, beside which the oracles run.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace referenceframe
{
constexpr double twoPi = 6.283185307179586;

/** Below this magnitude a bin is silent: its phase says nothing. */
constexpr double silence = 1e-9;

/** One frame's bins, maxBins of each: real and imaginary parts, power, magnitude and phase. */
template <int maxBins>
struct Bins
{
    std::vector<float> re, im, power, magnitude, phase;

    Bins() { clear(); }

    void clear()
    {
        for (auto* v : { &re, &im, &power, &magnitude, &phase })
            v->assign ((size_t) maxBins, 0.0f);
    }

    /** Reads the first h bins of a packed spectrum, its DC and Nyquist parts cleared first, and
        measures each with libm's float sqrt and atan2. */
    void read (float* in, int h)
    {
        in[0] = 0.0f;
        in[1] = 0.0f;
        for (int k = 0; k < h; ++k)
        {
            re[(size_t) k] = in[2 * k];
            im[(size_t) k] = in[2 * k + 1];
        }
        for (int k = 0; k < h; ++k)
        {
            const float r2 = re[(size_t) k] * re[(size_t) k];
            const float i2 = im[(size_t) k] * im[(size_t) k];
            power[(size_t) k] = r2 + i2;
            magnitude[(size_t) k] = std::sqrt (power[(size_t) k]);
            phase[(size_t) k] = std::atan2 (im[(size_t) k], re[(size_t) k]);
        }
    }
};

/** A channel's phase memory: each bin's phase in the last frame it was heard in, and the phase
    each output bin has reached. */
template <int maxBins>
struct PhaseMemory
{
    std::vector<float> last;
    std::vector<double> output;

    PhaseMemory() { clear(); }

    void clear()
    {
        last.assign ((size_t) maxBins, 0.0f);
        output.assign ((size_t) maxBins, 0.0);
    }

    /** How far bin j's phase moved since the last frame it was heard in; a silent bin moves by
        nothing and keeps its last phase. */
    float advance (int j, float phase, float magnitude)
    {
        if (! (double (magnitude) >= silence))
            return 0.0f;
        const float d = phase - last[(size_t) j];
        last[(size_t) j] = phase;
        return d;
    }

    /** Moves each of the first h output phases on by step (k), wrapped to within π. */
    template <typename Step>
    void turn (int h, Step&& step)
    {
        for (int k = 0; k < h; ++k)
            output[(size_t) k] = std::remainder (output[(size_t) k] + step (k), twoPi);
    }

    /** Sets the first h output phases to the given ones. */
    void restart (int h, const std::vector<float>& phases)
    {
        for (int k = 0; k < h; ++k)
            output[(size_t) k] = phases[(size_t) k];
    }
};

/** What an oracle keeps between frames, sized as the effect it is run beside: one frame's bins
    and each channel's Channel. */
template <typename Checked, typename Channel>
class Oracle
{
public:
    static constexpr int maxBins = Checked::maxBins;
    static constexpr int maxChannels = Checked::maxChannels;

protected:
    /** The bins of a frame of fftSize, held to what the effect holds. */
    static int binCount (int fftSize) { return std::clamp (fftSize / 2, 1, maxBins); }

    /** A channel's state; a channel out of range takes the nearest one's. */
    Channel& channelState (int channel) { return channels[(size_t) std::clamp (channel, 0, maxChannels - 1)]; }

    std::array<Channel, (size_t) maxChannels> channels;
    Bins<maxBins> bins;
};

/** v less an even whole number, which leaves it within one of zero: a phase deviation in units
    of π folded the way the effects have always folded it. */
inline float folded (float v)
{
    const auto k = (int64_t) v;
    return v - float (k + k % 2);
}
} // namespace referenceframe
