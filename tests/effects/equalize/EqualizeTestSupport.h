#pragma once

// What the equaliser tests share: signals, block-by-block processing, tone measurement, prepared
// instances, and instances whose clock the test drives.
#include "core/StateFrame.h"
#include "core/Utilities.h"
#include "effects/equalize/EqualConverters.h"
#include "effects/equalize/Equalize.h"
#include "tests/support/BlockProcessing.h"
#include "tests/support/ClockedEffect.h"
#include "tests/support/ConverterText.h"

#include <cmath>
#include <memory>
#include <vector>

namespace eqtest
{
using blocktest::sine;
using blocktest::twoPi;
constexpr int latency = 4096;

/** Processes the signal (the same on every channel) in host blocks of blockSize; the last
    partial block is processed too. */
inline std::vector<std::vector<float>> process (MyEffect& effect, const std::vector<float>& signal, int channels, int blockSize,
                                                bool bypassed = false)
{
    return blocktest::process (effect, signal, channels, blockSize, bypassed, blocktest::Tail::processed).out;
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
    return convertertest::valueOf (parser, text);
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
using Clocked = ClockedEffect<Effect>;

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
