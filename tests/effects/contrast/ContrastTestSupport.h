#pragma once

// What the Contrast tests share: signals, block-by-block processing, level measurement, a
// prepared instance, an instance whose clock the test drives, and records of the previous format.
#include "core/StateFrame.h"
#include "effects/contrast/Contrast.h"
#include "tests/support/BlockProcessing.h"
#include "tests/support/ClockedEffect.h"
#include "tests/support/OldRecordWords.h"
#include "tests/support/ParameterShape.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace cttest
{
using namespace blocktest;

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
    /** Each preset slot's own fields, told apart by the slot. */
    const auto presetFields = [] (auto& p, int k)
    {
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
    };
    oldrecord::fillCommonFields (old, presetFields);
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
    std::memset (old.unused2, 'n', sizeof (old.unused2));
    return old;
}

/** Every parameter value, for comparing instances. */
inline std::vector<float> parameterValues (Contrast& effect)
{
    auto v = allParameterValues (effect);
    v.push_back (effect.getIndexedParameter (Contrast::pFftSize));
    return v;
}
} // namespace cttest
