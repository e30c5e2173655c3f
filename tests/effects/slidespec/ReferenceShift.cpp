/*
 * Moves the tones of one spectrum frame to scaled and shifted frequencies with a phase vocoder. A
 * frame is split into magnitudes and phases, a bin's real frequency follows from its phase advance
 * since the channel's previous frame, and the loudest source wins each target bin. The target's
 * running phase then turns at the new frequency, or restarts from the source's phase. Phases are
 * kept per channel but the work arrays are shared, so calls must not overlap and a channel's
 * frames must come in order.
 */
#include "ReferenceShift.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double sqrt2 = 1.4142135623730951;
constexpr float halfPi = float (pi / 2.0);
} // namespace

ReferenceShift::ReferenceShift()
{
    for (auto* v : { &frequency, &targetMagnitude, &targetFrequency, &resetPhase, &cosine, &sine })
        v->assign (maxBins, 0.0f);
}

void ReferenceShift::reset() noexcept
{
    for (auto& c : channels)
        c.clear();
    bins.clear();
    for (auto* v : { &frequency, &targetMagnitude, &targetFrequency, &resetPhase })
        std::fill (v->begin(), v->end(), 0.0f);
}

void ReferenceShift::Traitement (float* in, float* out, int channel, const SlidespecShift::Frame& f, float* display) noexcept
{
    const int c = std::clamp (channel, 0, maxChannels - 1);
    auto& ch = channelState (c);
    const int h = binCount (f.fftSize);
    const double fs = f.sampleRate > 0.0 && std::isfinite (f.sampleRate) ? f.sampleRate : 44100.0;
    const auto binWidth = float (fs / double (2 * h));
    const float ratio = std::isfinite (f.ratio) ? std::clamp (f.ratio, 0.5f, 2.0f) : 1.0f;
    const float shift = std::isfinite (f.shift) ? std::clamp (f.shift, -4000.0f, 4000.0f) : 0.0f;
    // The negated comparison also catches a NaN mix, which then counts as 0, fully dry.
    const float m = f.bypassed || ! (f.mix >= 0.0f) ? 0.0f : std::min (f.mix, 1.0f);

    bins.read (in, h);
    const auto& magnitude = bins.magnitude;
    auto& re = bins.re;
    auto& im = bins.im;

    for (int j = 0; j < h; ++j)
    {
        const float d = ch.advance (j, bins.phase[(size_t) j], magnitude[(size_t) j]);
        const auto deviation = float (double (d) - double (j) * double (halfPi));
        // The expected advance is a quarter turn per bin number, so a deviation of pi / 4 gives v
        // = 0.25 and puts bin 10 at 10.5 bin widths.
        const float v = referenceframe::folded (float (double (deviation) / pi));
        frequency[(size_t) j] = (float (j) + 2.0f * v) * binWidth;
    }

    std::fill (targetMagnitude.begin(), targetMagnitude.begin() + h, 0.0f);
    std::fill (targetFrequency.begin(), targetFrequency.begin() + h, 0.0f);
    const float shiftInBins = shift / binWidth;
    for (int j = 1; j < h; ++j)
    {
        // Adding 0.5 makes the cast below pick the nearest bin: j = 10 at ratio 1.5 with a shift
        // of 0.3 bins gives 15.8, so bin 15.
        const double position = double (float (j) * ratio + shiftInBins) + 0.5;
        if (! (position > -1.0 && position < double (h)))
            continue;
        const auto k = (size_t) (int) position;
        // Sources sharing a target are not summed: at ratio 0.5 bins 3 and 4 both reach bin 2, the
        // louder one takes it, and a tie keeps the lower.
        if (magnitude[(size_t) j] > targetMagnitude[k])
        {
            targetMagnitude[k] = magnitude[(size_t) j];
            targetFrequency[k] = frequency[(size_t) j] * ratio + shift;
            resetPhase[k] = ch.last[(size_t) j];
        }
    }

    if (f.phaseReset)
    {
        ch.restart (h, resetPhase);
    }
    else
    {
        const float advance = halfPi / binWidth;
        ch.turn (h, [&] (int k)
                 { return double (targetFrequency[(size_t) k] * advance); });
    }

    const auto wet = float (double (m) * sqrt2);
    const auto dry = float ((1.0 - double (m)) * sqrt2);
    for (int k = 0; k < h; ++k)
    {
        const double p = ch.output[(size_t) k];
        cosine[(size_t) k] = float (std::cos (p)) * targetMagnitude[(size_t) k] * wet;
        sine[(size_t) k] = float (std::sin (p)) * targetMagnitude[(size_t) k] * wet;
    }
    // The output is the wet share (the engine adds the dry one); the display shows both.
    for (int k = 0; k < h; ++k)
    {
        out[2 * k] = 0.5f * cosine[(size_t) k];
        out[2 * k + 1] = 0.5f * sine[(size_t) k];
        re[(size_t) k] = 0.5f * (re[(size_t) k] * dry + cosine[(size_t) k]);
        im[(size_t) k] = 0.5f * (im[(size_t) k] * dry + sine[(size_t) k]);
    }
    out[0] = 0.0f;
    out[1] = 0.0f;

    if (display == nullptr)
        return;
    display[0] = c == 0 ? 0.0f : 0.5f * display[0];
    for (int k = 1; k < h; ++k)
    {
        const float power = re[(size_t) k] * re[(size_t) k] + im[(size_t) k] * im[(size_t) k];
        // Channel 0 overwrites the display and channel 1 averages into it: powers of 4 and 2 leave
        // 3.
        display[2 * k] = c == 0 ? power : 0.5f * (power + display[2 * k]);
    }
}
