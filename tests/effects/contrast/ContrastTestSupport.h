#pragma once

// What the Contrast tests share: signals, block-by-block processing, level measurement, a
// prepared instance, an instance whose clock the test drives, and records of the previous format.
#include "core/StateFrame.h"
#include "effects/contrast/Contrast.h"
#include "tests/support/BlockProcessing.h"
#include "tests/support/ClockedEffect.h"
#include "tests/support/OldRecordWords.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace cttest
{
using blocktest::errorDecibels;
using blocktest::level;
using blocktest::process;
using blocktest::rms;
using blocktest::Run;
using blocktest::sine;
using blocktest::twoPi;

/** Prepares an instance the way a host does. */
template <typename Effect = Contrast>
std::unique_ptr<Effect> makeEffect (const qor::Deliverable& d, int channels, int blockSize, double sampleRate = 44100.0)
{
    return blocktest::prepared<Effect> (channels, blockSize, sampleRate, d);
}

/** A Contrast on a clock of the test's. */
struct ClockedContrast : ClockedEffect<Contrast>
{
    explicit ClockedContrast (const qor::Deliverable& d = qor::deliverables::vstContrastStereo) : ClockedEffect (d) {}
};

/** A previous-format record as older builds wrote it (big-endian), with recognisable values. */
inline ContrastOldProgram oldRecord (float weak)
{
    ContrastOldProgram old {};
    using oldrecord::big;
    using oldrecord::bigInt;
    old.superSlider = big (0.25f);
    old.interSpeed = big (0.4f);
    old.weak = big (weak);
    old.medium = big (0.45f);
    old.strong = big (0.8f);
    old.threshold1 = big (0.2f);
    old.threshold2 = big (0.7f);
    old.smooth = big (0.3f);
    old.gain = big (0.75f);
    old.mix = big (0.6f);
    old.bands = big (0.3f);
    old.begin = big (0.05f);
    old.end = big (0.9f);
    old.fftSize = big (0.5f);
    old.loadSpeed = 1;
    for (int s = 0; s < 8; ++s)
        old.superState[s] = bigInt (7 - s);
    for (auto& s : old.sync)
        s = SyncControl { 0, 0, { 0, 0 }, bigInt (1), bigInt (4) };
    old.sync[2] = SyncControl { 1, 0, { 0, 0 }, bigInt (2), bigInt (8) };
    for (int k = 0; k < 16; ++k)
    {
        auto& p = old.presets[k];
        p.state = qor::SwapLongToBig (k == 5 ? 1u : 2u);
        p.weak = big (0.05f * float (k));
        p.medium = big (0.5f);
        p.strong = big (0.9f);
        p.threshold1 = big (0.3f);
        p.threshold2 = big (0.6f);
        p.smooth = big (0.1f);
        p.gain = big (0.8f);
        p.mix = big (1.0f);
        p.bands = big (0.4f);
        p.begin = big (0.0f);
        p.end = big (1.0f);
        p.interSpeed = big (0.1f);
        for (auto& s : p.sync)
            s = SyncControl { 0, 0, { 0, 0 }, bigInt (1), bigInt (4) };
    }
    std::memset (old.unused2, 'n', sizeof (old.unused2));
    return old;
}

/** Every parameter value, for comparing instances. */
inline std::vector<float> parameterValues (Contrast& effect)
{
    std::vector<float> v;
    for (int i = 0; i < Contrast::numParameters; ++i)
        v.push_back (effect.getIndexedParameter (i));
    v.push_back (effect.getIndexedParameter (Contrast::pFftSize));
    return v;
}
} // namespace cttest
