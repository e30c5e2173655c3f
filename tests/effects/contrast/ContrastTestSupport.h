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
    // Weak, medium, strong, the two thresholds, smooth, gain, mix, bands, begin and end; each
    // preset slot's told apart by the slot.
    oldrecord::fillCommonFields (old, [] (auto& p, int k)
                                 { oldrecord::setOwnFields (p, contrast::ownFields, { 0.05f * float (k), 0.5f, 0.9f, 0.3f, 0.6f, 0.1f, 0.8f, 1.0f, 0.4f, 0.0f, 1.0f }); });
    oldrecord::setOwnFields (old, contrast::ownFields, { weak, 0.45f, 0.8f, 0.2f, 0.7f, 0.3f, 0.75f, 0.6f, 0.3f, 0.05f, 0.9f });
    old.fftSize = oldrecord::big (0.5f);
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
