#pragma once

// What the Slidespec tests share: signals, block-by-block processing, frequency and level
// measurement, a prepared instance, and an instance whose clock the test drives.
#include "core/StateFrame.h"
#include "effects/slidespec/Slidespec.h"
#include "tests/support/BlockProcessing.h"
#include "tests/support/ClockedEffect.h"
#include "tests/support/OldRecordWords.h"
#include "tests/support/ParameterShape.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace sstest
{
using namespace blocktest;

/** The dry path's gain: the Hann window twice at a hop of N/4 overlap-adds to 1.5, and each bin
    leaves at √2/2 of its level. */
constexpr double dryGain = 1.5 * 0.7071067811865476;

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

/** Prepares an instance the way a host does. */
template <typename Effect = Slidespec>
std::unique_ptr<Effect> makeEffect (const qor::Deliverable& d, int channels, int blockSize, double sampleRate = 44100.0)
{
    return blocktest::prepared<Effect> (channels, blockSize, sampleRate, d);
}

/** Sets the shift in Hz and the scale in semitones through their texts, as a user types them. */
inline void setShiftAndScale (Slidespec& effect, double hz, double semitones)
{
    effect.setIndexedParameter (Slidespec::pFreqShift, effect.getIndexedParameterValueFromText (Slidespec::pFreqShift, juce::String (hz)));
    effect.setIndexedParameter (Slidespec::pFreqScale, effect.getIndexedParameterValueFromText (Slidespec::pFreqScale, juce::String (semitones)));
}

/** A Slidespec on a clock of the test's; its housekeeping steps run on the control side. */
struct ClockedSlidespec : ClockedEffect<Slidespec, true>
{
    explicit ClockedSlidespec (const qor::Deliverable& d = qor::deliverables::vst3Shift) : ClockedEffect (d) {}
};

/** A previous-format record as older builds wrote it (big-endian), with recognisable values. */
inline SlidespecOldProgram oldRecord (float mix)
{
    SlidespecOldProgram old {};
    // Bands, shift, scale, mix and the two locks; each preset slot's told apart by the slot.
    oldrecord::fillCommonFields (old, [] (auto& p, int k)
                                 { oldrecord::setOwnFields (p, slidespec::ownFields, { 0.4f, 0.5f, 0.05f * float (k), 1.0f, 0.0f, 0.0f }); });
    oldrecord::setOwnFields (old, slidespec::ownFields, { 0.2f, 0.6f, 0.75f, mix, 1.0f, 0.0f });
    std::memcpy (old.name, "Old name", 9);
    return old;
}
} // namespace sstest
