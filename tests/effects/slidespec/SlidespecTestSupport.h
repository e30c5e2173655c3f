#pragma once

// What the Slidespec tests share: signals, block-by-block processing, frequency and level
// measurement, a prepared instance, and an instance whose clock the test drives.
#include "core/StateFrame.h"
#include "effects/slidespec/Slidespec.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

namespace sstest
{
constexpr double twoPi = 6.283185307179586;
/** The dry path's gain: the Hann window twice at a hop of N/4 overlap-adds to 1.5, and each bin
    leaves at √2/2 of its level. */
constexpr double dryGain = 1.5 * 0.7071067811865476;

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

/** Processes the signal (the same on every channel) in host blocks of blockSize. */
inline Run process (MyEffect& effect, const std::vector<float>& signal, int channels, int blockSize, bool bypassed = false)
{
    // Only whole blocks are processed: the output ends with the last of them.
    const size_t processed = signal.size() - signal.size() % (size_t) blockSize;
    Run run { std::vector<std::vector<float>> ((size_t) channels, std::vector<float> (processed)), effect.getLatencySamples() };
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;
    for (size_t pos = 0; pos < processed; pos += (size_t) blockSize)
    {
        for (int c = 0; c < channels; ++c)
            std::copy (signal.begin() + (long) pos, signal.begin() + (long) pos + blockSize, buffer.getWritePointer (c));
        if (bypassed)
            effect.processBlockBypassed (buffer, midi);
        else
            effect.processBlock (buffer, midi);
        for (int c = 0; c < channels; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize, run.out[(size_t) c].begin() + (long) pos);
    }
    return run;
}

/** Magnitude of the Hann-windowed DTFT of x[from, from + length) at hz. */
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
    // The window's sum, and the two halves of a real sine's spectrum.
    return 4.0 * std::abs (acc) / double (length);
}

/** The frequency of the strongest sine in x[from, from + length): the peak of the windowed DTFT,
    found on a coarse grid and then narrowed down by golden-section search. */
inline double dominantFrequency (const std::vector<float>& x, size_t from, size_t length, double sampleRate,
                                 double lowHz = 20.0, double highHz = 20000.0)
{
    const double coarse = sampleRate / double (length);
    double best = lowHz, bestLevel = -1.0;
    for (double f = lowHz; f <= highHz; f += coarse / 2.0)
        if (const double l = level (x, from, length, f, sampleRate); l > bestLevel)
        {
            bestLevel = l;
            best = f;
        }

    double a = best - coarse, b = best + coarse;
    const double g = 0.6180339887498949;
    for (int i = 0; i < 40; ++i)
    {
        const double c = b - g * (b - a), d = a + g * (b - a);
        if (level (x, from, length, c, sampleRate) > level (x, from, length, d, sampleRate))
            b = d;
        else
            a = c;
    }
    return 0.5 * (a + b);
}

/** Root mean square of x[from, from + length). */
inline double rms (const std::vector<float>& x, size_t from, size_t length)
{
    double sum = 0.0;
    for (size_t i = from; i < from + length; ++i)
        sum += double (x[i]) * double (x[i]);
    return std::sqrt (sum / double (length));
}

/** Prepares an instance the way a host does. */
template <typename Effect = Slidespec>
std::unique_ptr<Effect> makeEffect (const qor::Deliverable& d, int channels, int blockSize, double sampleRate = 44100.0)
{
    auto effect = std::make_unique<Effect> (d);
    effect->setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    effect->prepareToPlay (sampleRate, blockSize);
    return effect;
}

/** A Slidespec on a clock of the test's, with the base's interpolation state in view. */
class ClockedSlidespec : public Slidespec
{
public:
    explicit ClockedSlidespec (const qor::Deliverable& d = qor::deliverables::vst3Shift) : Slidespec (d) {}

    double TickCount() override { return ticks; }

    /** Advances the clock and runs one housekeeping step (interpolation, agitation), on the
        control side as the housekeeping thread does. */
    void step (double elapsedTicks)
    {
        ticks += elapsedTicks;
        const ScopedControl control (*this);
        threadCallback();
    }

    float getAlfaStep() const { return alfaStep; }
    int getInterpolationTarget() const { return interpolationTarget; }
    bool isSuperSliderActive() const { return superSliderActive; }

    double ticks = 1000.0;
};

/** A previous-format record as older builds wrote it (big-endian), with recognisable values. */
inline SlidespecOldProgram oldRecord (float mix)
{
    SlidespecOldProgram old {};
    auto big = [] (float v)
    { return qor::SwapFloatToBig (v); };
    auto bigInt = [] (int32_t v)
    { return int32_t (qor::SwapLongToBig (uint32_t (v))); };
    old.superSlider = big (0.25f);
    old.interSpeed = big (0.4f);
    old.bands = big (0.2f);
    old.mix = big (mix);
    old.loadSpeed = 1;
    old.scale = big (0.75f);
    old.shift = big (0.6f);
    old.lockScale = big (1.0f);
    old.lockShift = big (0.0f);
    for (int s = 0; s < 8; ++s)
        old.superState[s] = bigInt (7 - s);
    for (auto& s : old.sync)
        s = SyncControl { 0, 0, { 0, 0 }, bigInt (1), bigInt (4) };
    old.sync[2] = SyncControl { 1, 0, { 0, 0 }, bigInt (2), bigInt (8) };
    for (int k = 0; k < 16; ++k)
    {
        auto& p = old.presets[k];
        p.state = bigInt (k == 5 ? 1 : 2);
        p.bands = big (0.4f);
        p.mix = big (1.0f);
        p.scale = big (0.05f * float (k));
        p.shift = big (0.5f);
        p.interSpeed = big (0.1f);
        for (auto& s : p.sync)
            s = SyncControl { 0, 0, { 0, 0 }, bigInt (1), bigInt (4) };
    }
    std::memcpy (old.name, "Old name", 9);
    return old;
}

/** Every parameter value, for comparing instances. */
inline std::vector<float> parameterValues (Slidespec& effect)
{
    std::vector<float> v;
    for (int i = 0; i < Slidespec::numParameters; ++i)
        v.push_back (effect.getIndexedParameter (i));
    return v;
}
} // namespace sstest
