#include "ReferenceVocoder.h"

#include "tests/support/ReferenceFrames.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr int binsHeld = ZizuVocoder::maxBins;

template <typename T>
void zero (std::vector<T>& v)
{
    std::fill (v.begin(), v.end(), T (0));
}
} // namespace

ReferenceVocoder::ReferenceVocoder()
{
    for (auto* v : { &level, &hz, &wonLevel, &wonHz, &wonPhase })
        v->resize (binsHeld);
    for (auto& c : history)
    {
        for (auto* v : { &c.heardPhase, &c.heldLevel, &c.heldHz })
            v->resize (binsHeld);
        c.outputPhase.resize (binsHeld);
    }
}

void ReferenceVocoder::reset() noexcept
{
    for (auto& c : history)
    {
        for (auto* v : { &c.heardPhase, &c.heldLevel, &c.heldHz })
            zero (*v);
        zero (c.outputPhase);
    }
    zero (wonPhase);
}

void ReferenceVocoder::requestPhaseReset() noexcept
{
    for (auto& c : history)
        c.restart = true;
}

void ReferenceVocoder::process (float* in, float* out, int channel, const ZizuVocoder::Frame& frame,
                                float* inputDisplay, float* outputDisplay) noexcept
{
    History& past = history[(size_t) std::min (std::max (channel, 0), ZizuVocoder::maxChannels - 1)];
    const bool secondChannel = channel != 0; // its displays show the mean of both channels
    const int bins = std::min (std::max (frame.fftSize / 2, 1), binsHeld);
    const int frames = frame.overlap == 2 ? 2 : 8; // frames over one frame's length
    double rate = frame.sampleRate;
    if (! (rate > 0.0) || ! std::isfinite (rate))
        rate = 44100.0;
    const auto hzPerBin = float (rate / frame.fftSize);
    // The phase a bin-centred tone gains per bin index over one hop.
    const auto hopTurn = float (2.0 * pi / frames);

    double mix = 0.0;
    if (! frame.bypassed)
        mix = std::min (std::max (double (frame.mix), 0.0), 1.0);
    const double wetScale = mix * std::sqrt (2.0) / (frames == 2 ? 2.0 : 4.0);
    // The dry share the engine adds, as a factor on this frame's bins: the display shows it.
    double dryScale = 0.0;
    if (frame.overlapGain > 0.0 && std::isfinite (frame.overlapGain))
        dryScale = frame.bypassed ? 1.0 / frame.overlapGain : (1.0 - mix) / (frames == 2 ? 1.0 : 2.0);

    // The DC and Nyquist parts are no bins of the warp.
    in[0] = 0.0f;
    in[1] = 0.0f;

    // Analysis: each bin's level and phase, its power for the display, and the frequency its
    // phase advance since the last frame it was heard in stands for.
    for (int j = 0; j < bins; ++j)
    {
        const float re = in[2 * j], im = in[2 * j + 1];
        const float power = re * re + im * im;
        inputDisplay[j] = secondChannel ? (inputDisplay[j] + power) * 0.5f : power;
        level[(size_t) j] = std::sqrt (power);

        float advance = 0.0f; // a silent bin's phase means nothing: it keeps the one heard last
        if (double (level[(size_t) j]) >= 1e-9)
        {
            const float phase = std::atan2 (im, re);
            advance = phase - past.heardPhase[(size_t) j];
            past.heardPhase[(size_t) j] = phase;
        }
        // The advance beyond a bin-centred tone's, in units of π and folded to within one: the
        // tone's offset from the bin's centre, up to half the frames' overlap in bins.
        const auto beyond = referenceframe::folded (float ((advance - j * double (hopTurn)) / pi));
        hz[(size_t) j] = (float (j) + beyond * float (frames / 2)) * hzPerBin;
    }

    // Smoothing over time when asked for: each held value moves a share of the way to the new.
    const double smooth = frame.smooth;
    const bool smoothing = smooth > 0.1;
    const auto share = float ((1.0 - smooth) * (1.0 - smooth));
    for (int j = 0; j < bins; ++j)
    {
        auto& heldLevel = past.heldLevel[(size_t) j];
        auto& heldHz = past.heldHz[(size_t) j];
        heldLevel = smoothing ? heldLevel + share * (level[(size_t) j] - heldLevel) : level[(size_t) j];
        heldHz = smoothing ? heldHz + share * (hz[(size_t) j] - heldHz) : hz[(size_t) j];
    }

    // The warp: every source bin goes to the bin its new place falls in. The curve gives each
    // bin a relative change of frequency; the new place follows either the bin's index or the
    // frequency it measured. A target keeps its loudest source (the lowest on a tie), the
    // source's level before the gain compared with what the target holds after it.
    std::fill (wonLevel.begin(), wonLevel.begin() + bins, 0.0f);
    std::fill (wonHz.begin(), wonHz.begin() + bins, 0.0f);
    const bool byIndex = frame.curveTable[0] != 0.0f;
    for (int j = 1; j < bins; ++j)
    {
        const float change = frame.transferTable[j];
        if (change == -1.0f) // no curve over this bin
            continue;
        const float movedBy = past.heldHz[(size_t) j] * change; // in Hz
        const float offset = byIndex ? change * float (j) : movedBy / hzPerBin;
        const double place = double (float (j) + offset) + 0.5;
        if (! (place >= 1.0 && place < bins)) // beyond the spectrum (or not a number at all)
            continue;
        const auto k = (size_t) place;
        const double candidate = 1.44 * double (past.heldLevel[(size_t) j]);
        if (candidate > double (wonLevel[k]))
        {
            wonLevel[k] = float (candidate * double (frame.linearGain));
            wonHz[k] = past.heldHz[(size_t) j] + movedBy;
            wonPhase[k] = past.heardPhase[(size_t) j];
        }
    }

    // Synthesis: each target's phase turns at its frequency from frame to frame (after a
    // restart it starts where its source's phase is). The output is the wet share alone; the
    // display shows it with the engine's dry share.
    const auto radiansPerHz = float (hopTurn / hzPerBin);
    for (int k = 0; k < bins; ++k)
    {
        auto& phase = past.outputPhase[(size_t) k];
        if (past.restart)
            phase = wonPhase[(size_t) k];
        else
            phase = std::remainder (phase + double (wonHz[(size_t) k]) * radiansPerHz, 2.0 * pi);

        const double amplitude = k == 0 ? 0.0 : wetScale * wonLevel[(size_t) k];
        const double wetRe = amplitude * std::cos (phase), wetIm = amplitude * std::sin (phase);
        out[2 * k] = float (wetRe);
        out[2 * k + 1] = float (wetIm);

        const double shownRe = dryScale * in[2 * k] + wetRe, shownIm = dryScale * in[2 * k + 1] + wetIm;
        const double shown = shownRe * shownRe + shownIm * shownIm;
        outputDisplay[k] = secondChannel ? float ((outputDisplay[k] + shown) / 2.0) : float (shown);
    }
    past.restart = false;
}
