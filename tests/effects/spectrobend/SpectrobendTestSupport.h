#pragma once

// What the Spectrobend tests share: signals, block-by-block processing, a prepared instance, and
// an instance whose clock the test drives.
#include "core/StateFrame.h"
#include "effects/spectrobend/Spectrobend.h"
#include "tests/support/BlockProcessing.h"
#include "tests/support/ClockedEffect.h"
#include "tests/support/OldRecordWords.h"
#include "tests/support/ParameterShape.h"

#include <cmath>
#include <memory>
#include <vector>

namespace sbtest
{
constexpr double sampleRate = 44100.0;
using blocktest::errorDecibels;
using blocktest::Run;
using blocktest::twoPi;

inline std::vector<float> sine (int length, double hz, double amplitude = 0.5) { return blocktest::sine (length, hz, sampleRate, amplitude); }

/** Processes the signal (the same on every channel) in host blocks of blockSize; what is left
    after the last whole block stays silent. */
inline Run process (Spectrobend& effect, const std::vector<float>& signal, int channels, int blockSize)
{
    return blocktest::process (effect, signal, channels, blockSize, false, blocktest::Tail::silent);
}

/** Prepares an instance the way a host does and lets it settle on the block size. */
template <typename Effect = Spectrobend>
std::unique_ptr<Effect> makeEffect (const qor::Deliverable& d, int channels, int blockSize, float quality)
{
    auto effect = blocktest::prepared<Effect> (channels, blockSize, sampleRate, d);
    effect->setIndexedParameter (Spectrobend::pQuality, quality);
    effect->setIndexedParameter (Spectrobend::pMix, 0.0f);
    effect->interpolTask();
    return effect;
}

/** A Spectrobend on a clock of the test's. */
struct ClockedSpectrobend : ClockedEffect<Spectrobend>
{
    explicit ClockedSpectrobend (const qor::Deliverable& d = qor::deliverables::vst3Warp) : ClockedEffect (d) {}
};

/** A previous-format record as older builds wrote it (big-endian), with recognisable values. */
inline SpectrobendOldProgram oldRecord (float mix)
{
    SpectrobendOldProgram old {};
    using oldrecord::big;
    using oldrecord::bigInt;
    // Bands, mix, gain, smooth, scale, quality and interpolation, and a curve; each preset
    // slot's told apart by the slot.
    const auto presetFields = [] (auto& p, int k)
    {
        oldrecord::setOwnFields (p, spectrobend::ownFields, { 0.4f, 1.0f, 0.5f, 0.05f * float (k), 0.0f, 0.0f, 0.0f });
        p.numPoints = bigInt (2);
        for (int j = 0; j < 32; ++j)
            p.points[j].x = p.points[j].y = big (j == 0 ? 0.0f : 1.0f);
    };
    oldrecord::fillCommonFields (old, presetFields);
    oldrecord::setOwnFields (old, spectrobend::ownFields, { 0.2f, mix, 0.5f, 0.1f, 1.0f, 0.0f, 1.0f });
    old.numPoints = bigInt (3);
    const float xs[] = { 0.0f, 0.4f, 1.0f }, ys[] = { 0.2f, 0.6f, 0.9f };
    for (int j = 0; j < 32; ++j)
    {
        old.points[j].x = big (j < 3 ? xs[j] : 1.0f);
        old.points[j].y = big (j < 3 ? ys[j] : 1.0f);
    }
    return old;
}
} // namespace sbtest
