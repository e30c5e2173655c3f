#include "ReferenceVocoder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double silence = 1e-9;
constexpr double smoothingThreshold = 0.1;
constexpr double levelFactor = 1.44;
} // namespace

ReferenceVocoder::ReferenceVocoder()
{
    for (auto* v : { &re, &im, &mag, &power, &freq, &phase, &newMag, &newFreq, &newPhase, &shift })
        v->assign (maxBins, 0.0f);
    for (auto& c : channels)
    {
        c.smoothMag.assign (maxBins, 0.0f);
        c.smoothFreq.assign (maxBins, 0.0f);
        c.lastPhase.assign (maxBins, 0.0f);
        c.phaseAcc.assign (maxBins, 0.0);
    }
}

void ReferenceVocoder::reset() noexcept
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

void ReferenceVocoder::requestPhaseReset() noexcept
{
    for (auto& c : channels)
        c.phaseReset = true;
}

void ReferenceVocoder::process (float* in, float* out, int channel, const ZizuVocoder::Frame& f,
                                float* inputDisplay, float* outputDisplay) noexcept
{
    auto& ch = channels[(size_t) std::clamp (channel, 0, maxChannels - 1)];
    const bool firstChannel = channel == 0;
    const int h = std::clamp (f.fftSize / 2, 1, maxBins);
    const int R = f.overlap == 2 ? 2 : 8;
    const double fs = f.sampleRate > 0.0 && std::isfinite (f.sampleRate) ? f.sampleRate : 44100.0;
    const float binWidth = float (fs / double (f.fftSize));

    const float m = f.bypassed ? 0.0f : std::clamp (f.mix, 0.0f, 1.0f);
    const float dry = f.bypassed ? float (2.0 / R) : float ((1.0 - double (m)) / (R == 2 ? 1.0 : 2.0));
    const float wet = float (double (m) * std::sqrt (2.0) * (R == 2 ? 0.5 : 0.25));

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
        mag[(size_t) k] = std::sqrt (power[(size_t) k]);
        phase[(size_t) k] = std::atan2 (im[(size_t) k], re[(size_t) k]);
    }

    if (firstChannel)
        std::copy (power.begin(), power.begin() + h, inputDisplay);
    else
        for (int k = 0; k < h; ++k)
            inputDisplay[k] = (inputDisplay[k] + power[(size_t) k]) * 0.5f;

    const float hopAdvance = float (twoPi / R);
    for (int j = 0; j < h; ++j)
    {
        float d = 0.0f;
        if (double (mag[(size_t) j]) >= silence)
        {
            d = phase[(size_t) j] - ch.lastPhase[(size_t) j];
            ch.lastPhase[(size_t) j] = phase[(size_t) j];
        }
        float v = float ((double (d) - double (j) * double (hopAdvance)) / pi);
        const auto t = (int64_t) v;
        v = v - float (t + t % 2);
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
            newPhase[k] = ch.lastPhase[(size_t) j];
        }
    }

    if (ch.phaseReset)
    {
        for (int k = 0; k < h; ++k)
            ch.phaseAcc[(size_t) k] = newPhase[(size_t) k];
        ch.phaseReset = false;
    }
    else
    {
        const double g = double (hopAdvance / binWidth);
        for (int k = 0; k < h; ++k)
            ch.phaseAcc[(size_t) k] = std::remainder (ch.phaseAcc[(size_t) k] + double (newFreq[(size_t) k]) * g, twoPi);
    }

    // The output is the wet share (the engine adds the dry one); the display shows both.
    for (int k = 0; k < h; ++k)
    {
        const double p = ch.phaseAcc[(size_t) k];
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
