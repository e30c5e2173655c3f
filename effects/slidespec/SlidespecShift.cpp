#include "effects/slidespec/SlidespecShift.h"

#include "dsp/BinKernels.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double sqrt2 = 1.4142135623730951;
constexpr double silence = 1e-9;
// The expected phase advance of bin j over a hop of N/4 is j·π/2.
constexpr float halfPi = float (pi / 2.0);
} // namespace

SlidespecShift::SlidespecShift()
{
    for (auto* v : { &magnitude, &phase, &frequency, &targetMagnitude, &targetFrequency, &resetPhase, &increment, &power })
        v->assign (maxBins, 0.0f);
    mixed.assign (2 * maxBins, 0.0f);
    target.assign (maxBins, -1);
    for (auto& c : channels)
    {
        c.previousPhase.assign (maxBins, 0.0f);
        c.outputPhase.assign (maxBins, 0.0);
    }
}

void SlidespecShift::reset() noexcept
{
    for (auto& c : channels)
    {
        std::fill (c.previousPhase.begin(), c.previousPhase.end(), 0.0f);
        std::fill (c.outputPhase.begin(), c.outputPhase.end(), 0.0);
    }
    for (auto* v : { &magnitude, &frequency, &targetMagnitude, &targetFrequency, &resetPhase })
        std::fill (v->begin(), v->end(), 0.0f);
}

float SlidespecShift::dryLevel (const Frame& f) noexcept
{
    if (f.bypassed)
        return 1.0f;
    const double m = f.mix >= 0.0f ? std::min (double (f.mix), 1.0) : 0.0;
    const double gain = f.overlapGain > 0.0 && std::isfinite (f.overlapGain) ? f.overlapGain : 0.0;
    return float (double (0.5f * float ((1.0 - m) * sqrt2)) * gain);
}

void SlidespecShift::Traitement (float* in, float* out, int channel, const Frame& f, float* display) noexcept
{
    const int c = std::clamp (channel, 0, maxChannels - 1);
    auto& ch = channels[(size_t) c];
    const int h = std::clamp (f.fftSize / 2, 1, maxBins);
    // An instance not prepared yet has no rate: its frequencies must not become NaN.
    const double fs = f.sampleRate > 0.0 && std::isfinite (f.sampleRate) ? f.sampleRate : 44100.0;
    const auto binWidth = float (fs / double (2 * h));
    const float ratio = std::isfinite (f.ratio) ? std::clamp (f.ratio, 0.5f, 2.0f) : 1.0f;
    const float shift = std::isfinite (f.shift) ? std::clamp (f.shift, -4000.0f, 4000.0f) : 0.0f;
    const float m = f.bypassed || ! (f.mix >= 0.0f) ? 0.0f : std::min (f.mix, 1.0f);

    // DC and Nyquist are dropped.
    in[0] = 0.0f;
    in[1] = 0.0f;
    qor::bins::magnitudePhase (magnitude.data(), phase.data(), in, h);

    // Frequency of each bin from its phase advance over one hop; a silent bin keeps its phase.
    // The excess advance is rounded to float before its division by pi, as it always was.
    qor::bins::binFrequency (frequency.data(), ch.previousPhase.data(), phase.data(), magnitude.data(),
                             { silence, halfPi, true, 2.0f, binWidth }, 0, h);

    moveBins (ch, h, ratio, shift, binWidth);

    // Output phases in double, wrapped at every frame, so that they keep their precision however
    // long the instance runs. The increment is a float product, as it always was.
    if (f.phaseReset)
    {
        std::copy (resetPhase.begin(), resetPhase.begin() + h, ch.outputPhase.begin());
    }
    else
    {
        qor::vec::scale (targetFrequency.data(), halfPi / binWidth, increment.data(), h);
        qor::bins::advancePhase (ch.outputPhase.data(), increment.data(), 1.0, h);
    }

    // Half of the resynthesis at its weight; the dry share is the engine's, shown here as the
    // factor on every bin it amounts to.
    const auto wet = float (double (m) * sqrt2);
    std::copy (in, in + 2 * h, out);
    out[0] = 0.0f;
    out[1] = 0.0f;
    qor::bins::mixPolar (out + 2, 0.0f, targetMagnitude.data() + 1, ch.outputPhase.data() + 1, 0.5f * wet, h - 1);

    if (display == nullptr)
        return;
    const float dryShown = f.overlapGain > 0.0 ? float (double (dryLevel (f)) / f.overlapGain) : 0.0f;
    qor::vec::scalarMulAdd (in, dryShown, out, mixed.data(), 2 * h);
    mixed[0] = 0.0f;
    mixed[1] = 0.0f;
    qor::bins::power (power.data(), mixed.data(), h);
    display[0] = c == 0 ? 0.0f : 0.5f * display[0];
    for (int k = 1; k < h; ++k)
        display[2 * k] = c == 0 ? power[(size_t) k] : 0.5f * (power[(size_t) k] + display[2 * k]);
}

void SlidespecShift::moveBins (const Channel& ch, int h, float ratio, float shift, float binWidth) noexcept
{
    // Each source's target, the bin nearest its new frequency, or -1 beyond the spectrum: no
    // dependence between bins, so the compiler vectorises it. Positions from -1.5 up to 0.5
    // land on bin 0, which the output drops.
    const float shiftInBins = shift / binWidth;
    int* __restrict targets = target.data();
    const double end = double (h);
    for (int j = 1; j < h; ++j)
    {
        const double position = double (float (j) * ratio + shiftInBins) + 0.5;
        const bool inside = (position > -1.0) & (position < end);
        const int k = int (inside ? position : 0.0);
        targets[j] = inside ? k : -1;
    }

    // The loudest source wins a target, the lower source on a tie: serial, each decision
    // depends on the ones before it.
    std::fill (targetMagnitude.begin(), targetMagnitude.begin() + h, 0.0f);
    std::fill (targetFrequency.begin(), targetFrequency.begin() + h, 0.0f);
    const float* __restrict level = magnitude.data();
    const float* __restrict sourceFrequency = frequency.data();
    const float* __restrict sourcePhase = ch.previousPhase.data();
    float* __restrict outMag = targetMagnitude.data();
    float* __restrict outFreq = targetFrequency.data();
    float* __restrict outPhase = resetPhase.data();
    for (int j = 1; j < h; ++j)
    {
        const int k = targets[j];
        if (k >= 0 && level[j] > outMag[k])
        {
            outMag[k] = level[j];
            outFreq[k] = sourceFrequency[j] * ratio + shift;
            outPhase[k] = sourcePhase[j];
        }
    }
}
