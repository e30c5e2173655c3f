#pragma once

// What the equaliser tests share: signals, block-by-block processing, tone measurement, prepared
// instances, and instances whose clock the test drives.
#include "core/StateFrame.h"
#include "core/Utilities.h"
#include "effects/equalize/EqualConverters.h"
#include "effects/equalize/Equalize.h"

#include <cmath>
#include <memory>
#include <vector>

namespace eqtest
{
constexpr double twoPi = 6.283185307179586;
constexpr int latency = 4096;

inline std::vector<float> sine (int length, double hz, double sampleRate, double amplitude = 0.5)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = float (amplitude * std::sin (twoPi * hz * double (i) / sampleRate));
    return x;
}

/** Processes the signal (the same on every channel) in host blocks of blockSize; the last
    partial block is processed too. */
inline std::vector<std::vector<float>> process (MyEffect& effect, const std::vector<float>& signal, int channels, int blockSize,
                                                bool bypassed = false)
{
    std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> (signal.size()));
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    for (size_t pos = 0; pos < signal.size(); pos += (size_t) blockSize)
    {
        const int n = (int) std::min ((size_t) blockSize, signal.size() - pos);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, n);
        for (int c = 0; c < channels; ++c)
            std::copy (signal.begin() + (long) pos, signal.begin() + (long) pos + n, block.getWritePointer (c));
        if (bypassed)
            effect.processBlockBypassed (block, midi);
        else
            effect.processBlock (block, midi);
        for (int c = 0; c < channels; ++c)
            std::copy (block.getReadPointer (c), block.getReadPointer (c) + n, out[(size_t) c].begin() + (long) pos);
    }
    return out;
}

/** Amplitude of the component at hz in x[start, start + length), by projection on a sine and a
    cosine (length a whole number of periods, or long enough for the error not to matter). */
inline double toneAmplitude (const std::vector<float>& x, int start, int length, double hz, double sampleRate)
{
    double s = 0.0, c = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double phase = twoPi * hz * double (start + i) / sampleRate;
        s += double (x[(size_t) (start + i)]) * std::sin (phase);
        c += double (x[(size_t) (start + i)]) * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / double (length);
}

inline double decibels (double gain) { return 20.0 * std::log10 (gain); }

/** Error of y against gain × x delayed by delay, in dB relative to the reference, over the
    samples from delay on. */
inline double delayedCopyErrorDb (const std::vector<float>& y, const std::vector<float>& x, int delay, float gain)
{
    double error = 0.0, reference = 0.0;
    for (size_t i = (size_t) delay; i < y.size(); ++i)
    {
        const double r = double (gain) * double (x[i - (size_t) delay]);
        error += (double (y[i]) - r) * (double (y[i]) - r);
        reference += r * r;
    }
    return 10.0 * std::log10 (error / reference);
}

inline float knob (void (*parser) (char*, float*), const char* text)
{
    char buffer[32] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = 0.0f;
    parser (buffer, &v);
    return v;
}

inline float bandKnob (const char* dB) { return knob (GainStrToFloat, dB); }
inline float levelKnob (const char* dB) { return knob (GainACStrToFloat, dB); }

inline float bandFactor (float value)
{
    float g = 0.0f;
    FloatToGain (value, &g);
    return g;
}

inline float levelFactor (float value)
{
    float g = 0.0f;
    FloatToACGain (value, &g);
    return g;
}

/** Prepares an instance the way a host does. */
template <typename Effect>
void prepare (Effect& effect, double sampleRate, int blockSize)
{
    const int channels = effect.getNumCurves();
    effect.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    effect.prepareToPlay (sampleRate, blockSize);
}

/** An equaliser on a clock of the test's. */
template <typename Effect>
class Clocked : public Effect
{
public:
    using Effect::Effect;

    double TickCount() override { return ticks; }

    /** Advances the clock and runs one housekeeping step. */
    void step (double elapsedTicks)
    {
        ticks += elapsedTicks;
        this->threadCallback();
    }

    float getAlfaStep() const { return this->alfaStep; }

    double ticks = 1000.0;
};

struct ClockedEqual : Clocked<Equal>
{
    explicit ClockedEqual (const qor::Deliverable& d = qor::deliverables::vstEqualizeStereo) : Clocked<Equal> (d, false) {}
};

struct ClockedEqualMono : Clocked<EqualMono>
{
    explicit ClockedEqualMono (const qor::Deliverable& d = qor::deliverables::vstEqualize) : Clocked<EqualMono> (d) {}
};

/** Every parameter value, for comparing instances. */
inline std::vector<float> parameterValues (MyEffect& effect)
{
    std::vector<float> v;
    for (int i = 0; i < effect.getMyNumParameters(); ++i)
        v.push_back (effect.getIndexedParameter (i));
    return v;
}
} // namespace eqtest
