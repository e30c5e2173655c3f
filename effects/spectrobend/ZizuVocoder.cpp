#include "effects/spectrobend/ZizuVocoder.h"

#include "dsp/BinKernels.h"
#include "dsp/VectorOps.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double silence = 1e-9;
constexpr double smoothingThreshold = 0.1;
constexpr double levelFactor = 1.44;
} // namespace

ZizuVocoder::ZizuVocoder()
{
    for (auto* v : { &mag, &power, &freq, &phase, &newMag, &newFreq, &newPhase, &shift })
        v->assign (maxBins, 0.0f);
    mixed.assign (2 * maxBins, 0.0f);
    target.assign (maxBins, -1);
    for (auto& c : channels)
    {
        c.smoothMag.assign (maxBins, 0.0f);
        c.smoothFreq.assign (maxBins, 0.0f);
        c.lastPhase.assign (maxBins, 0.0f);
        c.phaseAcc.assign (maxBins, 0.0);
    }
}

void ZizuVocoder::reset() noexcept
{
    for (auto& c : channels)
    {
        std::fill (c.smoothMag.begin(), c.smoothMag.end(), 0.0f);
        std::fill (c.smoothFreq.begin(), c.smoothFreq.end(), 0.0f);
        std::fill (c.lastPhase.begin(), c.lastPhase.end(), 0.0f);
        std::fill (c.phaseAcc.begin(), c.phaseAcc.end(), 0.0);
    }
    for (auto* v : { &mag, &freq, &newMag, &newFreq, &newPhase })
        std::fill (v->begin(), v->end(), 0.0f);
}

void ZizuVocoder::requestPhaseReset() noexcept
{
    // One flag per channel: both channels of a frame restart from their source phases, so
    // identical inputs stay identical.
    for (auto& c : channels)
        c.phaseReset = true;
}

float ZizuVocoder::dryLevel (const Frame& f) noexcept
{
    if (f.bypassed)
        return 1.0f;
    const double m = std::clamp (double (f.mix), 0.0, 1.0);
    const double gain = f.overlapGain > 0.0 && std::isfinite (f.overlapGain) ? f.overlapGain : 0.0;
    return float ((1.0 - m) / (f.overlap == 2 ? 1.0 : 2.0) * gain);
}

void ZizuVocoder::process (float* in, float* out, int channel, const Frame& f,
                           float* inputDisplay, float* outputDisplay) noexcept
{
    auto& ch = channels[(size_t) std::clamp (channel, 0, maxChannels - 1)];
    const bool firstChannel = channel == 0;
    const int h = std::clamp (f.fftSize / 2, 1, maxBins);
    const int R = f.overlap == 2 ? 2 : 8;
    // A sample rate of 0 (not prepared) must not turn every frequency into NaN.
    const double fs = f.sampleRate > 0.0 && std::isfinite (f.sampleRate) ? f.sampleRate : 44100.0;
    const float binWidth = float (fs / double (f.fftSize));

    // The wet factor; the dry share is the engine's, shown here as the factor on every bin it
    // amounts to.
    const float m = f.bypassed ? 0.0f : std::clamp (f.mix, 0.0f, 1.0f);
    const float wet = float (double (m) * std::sqrt (2.0) * (R == 2 ? 0.5 : 0.25));
    const float dryShown = f.overlapGain > 0.0 ? float (double (dryLevel (f)) / f.overlapGain) : 0.0f;

    // DC and Nyquist are left out.
    in[0] = 0.0f;
    in[1] = 0.0f;
    qor::bins::magnitudePhase (mag.data(), phase.data(), in, h);
    showPower (inputDisplay, in, h, firstChannel);

    // Frequency of each bin from its phase advance over one hop.
    const float hopAdvance = float (twoPi / R);
    qor::bins::binFrequency (freq.data(), ch.lastPhase.data(), phase.data(), mag.data(),
                             { silence, hopAdvance, false, float (R) * 0.5f, binWidth }, 0, h);

    const double s = f.smooth;
    if (s > smoothingThreshold)
    {
        const float a = float ((1.0 - s) * (1.0 - s));
        for (int j = 0; j < h; ++j)
        {
            ch.smoothMag[(size_t) j] += (mag[(size_t) j] - ch.smoothMag[(size_t) j]) * a;
            ch.smoothFreq[(size_t) j] += (freq[(size_t) j] - ch.smoothFreq[(size_t) j]) * a;
        }
    }
    else
    {
        std::copy (mag.begin(), mag.begin() + h, ch.smoothMag.begin());
        std::copy (freq.begin(), freq.begin() + h, ch.smoothFreq.begin());
    }

    qor::vec::mul (ch.smoothFreq.data(), f.transferTable, shift.data(), h);
    moveBins (ch, f, h, binWidth);

    // Output phases, accumulated in double and wrapped every frame so that they keep their
    // precision however long the instance runs.
    if (ch.phaseReset)
    {
        std::copy (newPhase.begin(), newPhase.begin() + h, ch.phaseAcc.begin());
        ch.phaseReset = false;
    }
    else
    {
        qor::bins::advancePhase (ch.phaseAcc.data(), newFreq.data(), double (hopAdvance / binWidth), h);
    }

    std::copy (in, in + 2 * h, out);
    out[0] = 0.0f;
    out[1] = 0.0f;
    qor::bins::mixPolar (out + 2, 0.0f, newMag.data() + 1, ch.phaseAcc.data() + 1, wet, h - 1);

    // The display shows the mixed output.
    qor::vec::scalarMulAdd (in, dryShown, out, mixed.data(), 2 * h);
    mixed[0] = 0.0f;
    mixed[1] = 0.0f;
    showPower (outputDisplay, mixed.data(), h, firstChannel);
}

void ZizuVocoder::moveBins (const Channel& ch, const Frame& f, int h, float binWidth) noexcept
{
    // Each source's target bin, or -1 for none (a cut bin, or beyond the spectrum): no
    // dependence between bins, so the compiler vectorises it. Only positions inside the
    // spectrum reach the integer conversion: a wild curve must not.
    const bool followIndex = f.curveTable[0] != 0.0f;
    const float* __restrict transfer = f.transferTable;
    const float* __restrict shifts = shift.data();
    int* __restrict targets = target.data();
    const double end = double (h);
    for (int j = 1; j < h; ++j)
    {
        const float tr = transfer[j];
        const float o = followIndex ? tr * float (j) : shifts[j] / binWidth;
        const double position = double (float (j) + o) + 0.5;
        const bool inside = (tr != -1.0f) & (position >= 1.0) & (position < end);
        const int k = int (inside ? position : 0.0);
        targets[j] = inside ? k : -1;
    }

    // The loudest source wins a target, the lowest on a tie: serial, each decision depends on
    // the ones before it.
    std::fill (newMag.begin(), newMag.begin() + h, 0.0f);
    std::fill (newFreq.begin(), newFreq.begin() + h, 0.0f);
    const double gain = f.linearGain;
    const float* __restrict level = ch.smoothMag.data();
    const float* __restrict frequency = ch.smoothFreq.data();
    const float* __restrict sourcePhase = ch.lastPhase.data();
    float* __restrict outMag = newMag.data();
    float* __restrict outFreq = newFreq.data();
    float* __restrict outPhase = newPhase.data();
    for (int j = 1; j < h; ++j)
    {
        const int k = targets[j];
        if (k < 0)
            continue;
        const double l = levelFactor * double (level[j]);
        if (l > double (outMag[k]))
        {
            outMag[k] = float (l * gain);
            outFreq[k] = frequency[j] + shifts[j];
            outPhase[k] = sourcePhase[j];
        }
    }
}

void ZizuVocoder::showPower (float* display, const float* spectrum, int h, bool firstChannel) noexcept
{
    // Channel 1 averages with channel 0's.
    if (firstChannel)
    {
        qor::bins::power (display, spectrum, h);
        return;
    }
    qor::bins::power (power.data(), spectrum, h);
    qor::vec::addThenScale (display, power.data(), 0.5f, display, h);
}
