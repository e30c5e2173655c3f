#pragma once

// Signals, host-block processing and level measurement that the effects' tests share.
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <complex>
#include <vector>

namespace blocktest
{
constexpr double twoPi = 6.283185307179586;

inline std::vector<float> sine (int length, double hz, double sampleRate, double amplitude = 0.5)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = float (amplitude * std::sin (twoPi * hz * double (i) / sampleRate));
    return x;
}

struct Run
{
    std::vector<std::vector<float>> out;
    int latency;
};

/** What becomes of the samples after the last whole host block. */
enum class Tail
{
    dropped,  // the output ends with the last whole block
    silent,   // the output is as long as the input, the tail left at zero
    processed // a last, shorter block is processed too
};

/** The effect prepared for stereo host blocks of blockSize frames, reading the host's time from head. */
inline void prepareWithPlayHead (juce::AudioProcessor& effect, juce::AudioPlayHead& head, double sampleRate = 48000.0, int blockSize = 512)
{
    effect.setPlayHead (&head);
    effect.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    effect.prepareToPlay (sampleRate, blockSize);
}

/** One host block of silence through the effect, processed or bypassed. */
inline void processSilentBlock (juce::AudioProcessor& effect, int numSamples, bool bypassed = false, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    if (bypassed)
        effect.processBlockBypassed (buffer, midi);
    else
        effect.processBlock (buffer, midi);
}

/** Processes the signals (one per channel, or the last one on the remaining channels) in host
    blocks of blockSize. */
inline Run process (juce::AudioProcessor& effect, const std::vector<std::vector<float>>& signals, int channels, int blockSize,
                    bool bypassed = false, Tail tail = Tail::dropped)
{
    const size_t length = signals.front().size();
    const size_t whole = length - length % (size_t) blockSize;
    const size_t processed = tail == Tail::processed ? length : whole;
    Run run { std::vector<std::vector<float>> ((size_t) channels, std::vector<float> (tail == Tail::dropped ? whole : length)),
              effect.getLatencySamples() };
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    for (size_t pos = 0; pos < processed; pos += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, processed - pos);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, n);
        for (int c = 0; c < channels; ++c)
        {
            const auto& s = signals[std::min ((size_t) c, signals.size() - 1)];
            std::copy (s.begin() + (long) pos, s.begin() + (long) pos + n, block.getWritePointer (c));
        }
        if (bypassed)
            effect.processBlockBypassed (block, midi);
        else
            effect.processBlock (block, midi);
        for (int c = 0; c < channels; ++c)
            std::copy (block.getReadPointer (c), block.getReadPointer (c) + n, run.out[(size_t) c].begin() + (long) pos);
    }
    return run;
}

inline Run process (juce::AudioProcessor& effect, const std::vector<float>& signal, int channels, int blockSize, bool bypassed = false,
                    Tail tail = Tail::dropped)
{
    return process (effect, std::vector<std::vector<float>> { signal }, channels, blockSize, bypassed, tail);
}

/** Amplitude of the sine at hz in x[from, from + length), from its Hann-windowed DTFT (the
    window's sum, and the two halves of a real sine's spectrum). */
inline double level (const std::vector<float>& x, size_t from, size_t length, double hz, double sampleRate)
{
    std::complex<double> acc;
    const auto rotation = std::polar (1.0, -twoPi * hz / sampleRate);
    std::complex<double> turn (1.0, 0.0);
    for (size_t i = 0; i < length; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (twoPi * double (i) / double (length));
        acc += w * double (x[from + i]) * turn;
        turn *= rotation;
    }
    return 4.0 * std::abs (acc) / double (length);
}

/** Error of out against gain × in delayed by latency, from sample `from` on, in dB. */
inline double errorDecibels (const std::vector<float>& out, const std::vector<float>& in, int latency, double gain, size_t from)
{
    double err = 0.0, ref = 0.0;
    for (size_t i = from + (size_t) latency; i < out.size(); ++i)
    {
        const double expected = gain * double (in[i - (size_t) latency]);
        err += (double (out[i]) - expected) * (double (out[i]) - expected);
        ref += expected * expected;
    }
    return 10.0 * std::log10 (err / ref + 1e-30);
}

/** Root mean square of x[from, from + length). */
inline double rms (const std::vector<float>& x, size_t from, size_t length)
{
    double sum = 0.0;
    for (size_t i = from; i < from + length; ++i)
        sum += double (x[i]) * double (x[i]);
    return std::sqrt (sum / double (length));
}

/** The loudest bin but DC of a display spectrum (bin k's power at entry 2k). */
inline int loudestBin (const float* spectrum, long bins)
{
    int peak = 1;
    for (int k = 1; k < bins; ++k)
        if (spectrum[2 * k] > spectrum[2 * peak])
            peak = k;
    return peak;
}

/** Energy left in x after removing the best-fitting sine at hz, relative to x's, in dB. */
inline double residualDecibels (const std::vector<float>& x, double hz, double sampleRate)
{
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0, xx = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double c = std::cos (twoPi * hz * double (i) / sampleRate), s = std::sin (twoPi * hz * double (i) / sampleRate);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += x[i] * c;
        xs += x[i] * s;
        xx += double (x[i]) * x[i];
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det, b = (xs * cc - xc * cs) / det;
    double residual = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const double e = x[i] - a * std::cos (twoPi * hz * double (i) / sampleRate) - b * std::sin (twoPi * hz * double (i) / sampleRate);
        residual += e * e;
    }
    return 10.0 * std::log10 (residual / xx);
}

/** A mono effect's output for a long sine (amplitude 0.5) in blocks of 1024: a window early on,
    from sample 65536, and the last window. */
struct EarlyAndLate
{
    std::vector<float> early, late;
};

inline EarlyAndLate longSine (juce::AudioProcessor& effect, double hz, double sampleRate, size_t total, size_t window)
{
    juce::AudioBuffer<float> buffer (1, 1024);
    juce::MidiBuffer midi;
    EarlyAndLate run;
    for (size_t pos = 0; pos < total; pos += 1024)
    {
        for (int i = 0; i < 1024; ++i)
            buffer.setSample (0, i, float (0.5 * std::sin (twoPi * hz * double (pos + (size_t) i) / sampleRate)));
        effect.processBlock (buffer, midi);
        const float* out = buffer.getReadPointer (0);
        if (pos >= 65536 && pos < 65536 + window)
            run.early.insert (run.early.end(), out, out + 1024);
        else if (pos >= total - window)
            run.late.insert (run.late.end(), out, out + 1024);
    }
    return run;
}

/** Prepares an instance the way a host does. */
template <typename Effect, typename... Args>
std::unique_ptr<Effect> prepared (int channels, int blockSize, double sampleRate, Args&&... args)
{
    auto effect = std::make_unique<Effect> (std::forward<Args> (args)...);
    effect->setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    effect->prepareToPlay (sampleRate, blockSize);
    return effect;
}
} // namespace blocktest
