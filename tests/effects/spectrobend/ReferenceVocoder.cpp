#include "ReferenceVocoder.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double smoothingThreshold = 0.1;
constexpr double levelFactor = 1.44;
} // namespace

ReferenceVocoder::ReferenceVocoder()
{
    for (auto* v : { &freq, &newMag, &newFreq, &newPhase, &shift })
        v->assign (maxBins, 0.0f);
    for (auto& c : channels)
        for (auto* v : { &c.smoothMag, &c.smoothFreq })
            v->assign (maxBins, 0.0f);
}

void ReferenceVocoder::reset() noexcept
{
    for (auto& c : channels)
    {
        c.phases.clear();
        for (auto* v : { &c.smoothMag, &c.smoothFreq })
            std::fill (v->begin(), v->end(), 0.0f);
    }
    bins.clear();
    for (auto* v : { &freq, &newMag, &newFreq, &newPhase })
        std::fill (v->begin(), v->end(), 0.0f);
}

void ReferenceVocoder::requestPhaseReset() noexcept
{
    for (auto& c : channels)
        c.phaseReset = true;
}

void ReferenceVocoder::process (float* in, float* out, int channel, const ZizuVocoder::Frame& f,
                                float* inputDisplay, float* outputDisplay) noexcept
{
    auto& ch = channelState (channel);
    const bool firstChannel = channel == 0;
    const int h = binCount (f.fftSize);
    const int R = f.overlap == 2 ? 2 : 8;
    const double fs = f.sampleRate > 0.0 && std::isfinite (f.sampleRate) ? f.sampleRate : 44100.0;
    const float binWidth = float (fs / double (f.fftSize));

    const float m = f.bypassed ? 0.0f : std::clamp (f.mix, 0.0f, 1.0f);
    const float dry = f.bypassed ? float (2.0 / R) : float ((1.0 - double (m)) / (R == 2 ? 1.0 : 2.0));
    const float wet = float (double (m) * std::sqrt (2.0) * (R == 2 ? 0.5 : 0.25));

    bins.read (in, h);
    const auto& mag = bins.magnitude;
    const auto& power = bins.power;
    auto& re = bins.re;
    auto& im = bins.im;

    if (firstChannel)
        std::copy (power.begin(), power.begin() + h, inputDisplay);
    else
        for (int k = 0; k < h; ++k)
            inputDisplay[k] = (inputDisplay[k] + power[(size_t) k]) * 0.5f;

    const float hopAdvance = float (twoPi / R);
    for (int j = 0; j < h; ++j)
    {
        const float d = ch.phases.advance (j, bins.phase[(size_t) j], mag[(size_t) j]);
        const float v = referenceframe::folded (float ((double (d) - double (j) * double (hopAdvance)) / pi));
        freq[(size_t) j] = (float (j) + v * float (R) * 0.5f) * binWidth;
    }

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

    for (int j = 0; j < h; ++j)
        shift[(size_t) j] = ch.smoothFreq[(size_t) j] * f.transferTable[j];
    std::fill (newMag.begin(), newMag.begin() + h, 0.0f);
    std::fill (newFreq.begin(), newFreq.begin() + h, 0.0f);

    const bool followIndex = f.curveTable[0] != 0.0f;
    for (int j = 1; j < h; ++j)
    {
        const float tr = f.transferTable[j];
        if (tr == -1.0f)
            continue;
        const float o = followIndex ? tr * float (j) : shift[(size_t) j] / binWidth;
        const double target = double (float (j) + o) + 0.5;
        if (! (target >= 1.0 && target < double (h)))
            continue;
        const auto k = (size_t) target;
        const double level = levelFactor * double (ch.smoothMag[(size_t) j]);
        if (level > double (newMag[k]))
        {
            newMag[k] = float (level * double (f.linearGain));
            newFreq[k] = ch.smoothFreq[(size_t) j] + shift[(size_t) j];
            newPhase[k] = ch.phases.last[(size_t) j];
        }
    }

    if (ch.phaseReset)
    {
        ch.phases.restart (h, newPhase);
        ch.phaseReset = false;
    }
    else
    {
        const double g = double (hopAdvance / binWidth);
        ch.phases.turn (h, [&] (int k)
                        { return double (newFreq[(size_t) k]) * g; });
    }

    // The output is the wet share (the engine adds the dry one); the display shows both.
    for (int k = 0; k < h; ++k)
    {
        const double p = ch.phases.output[(size_t) k];
        const float a = newMag[(size_t) k] * wet;
        out[2 * k] = a * float (std::cos (p));
        out[2 * k + 1] = a * float (std::sin (p));
        re[(size_t) k] = dry * re[(size_t) k] + out[2 * k];
        im[(size_t) k] = dry * im[(size_t) k] + out[2 * k + 1];
    }
    out[0] = 0.0f;
    out[1] = 0.0f;

    for (int k = 0; k < h; ++k)
    {
        const float pw = re[(size_t) k] * re[(size_t) k] + im[(size_t) k] * im[(size_t) k];
        outputDisplay[k] = firstChannel ? pw : (pw + outputDisplay[k]) * 0.5f;
    }
}
