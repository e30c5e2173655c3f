// The vocoder's batch-kernel path against the per-bin code it replaced (ReferenceVocoder), for
// every factory preset: the same frames through both must give the same sound within the
// kernels' error, measured on the waveform and on the spectrum's partials and largest spur.
#include "ReferenceVocoder.h"
#include "SpectrobendTestSupport.h"
#include "core/Utilities.h"

#include "tests/support/SoundEquivalence.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sbtest;

namespace
{
constexpr int blockSize = 441;
constexpr int secondsCompared = 2;

// The effect's own window: the square root of a Hann window shifted by one sample.
double sqrtHann (int k, int n)
{
    return std::sqrt (0.5 * (1.0 - std::cos (2.0 * 3.141592653589793 * double (k + 1) / double (n))));
}

/** The effect's framing around a vocoder of the test's choosing, with the frame settings fixed. */
template <typename Vocoder>
class VocoderRun : private qor::SpectralEngine::FrameWork
{
public:
    VocoderRun (const ZizuVocoder::Frame& f, int order)
        : frame (f), engine (*this, Spectrobend::minFftOrder, Spectrobend::maxFftOrder, sqrtHann, 1024)
    {
        engine.configure (order, (1 << order) / f.overlap);
        engine.reset();
        vocoder->requestPhaseReset();
        // The dry share as the effect hands it to the engine, for both vocoders.
        frame.overlapGain = engine.getOverlapGain();
        engine.setDryLevel (ZizuVocoder::dryLevel (frame));
    }

    qortest::Stereo process (const qortest::Stereo& input)
    {
        return qortest::overWholeBlocks (input, blockSize, [this] (float* const* io)
                                         { engine.process (io, 2, blockSize); });
    }

private:
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override
    {
        for (int c = 0; c < numChannels; ++c)
            vocoder->process (in[c], out[c], c, frame, inputDisplay.data(), outputDisplay.data());
    }

    void framingRestarted (bool sizeChanged) noexcept override
    {
        vocoder->reset();
        if (sizeChanged)
            vocoder->requestPhaseReset();
    }

    ZizuVocoder::Frame frame;
    std::unique_ptr<Vocoder> vocoder = std::make_unique<Vocoder>();
    std::vector<float> inputDisplay = std::vector<float> (ZizuVocoder::maxBins), outputDisplay = std::vector<float> (ZizuVocoder::maxBins);
    qor::SpectralEngine engine;
};

class SpectrobendSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SpectrobendSound, EveryFactoryPresetSoundsAsBeforeTheBatchKernels)
{
    const int preset = GetParam();
    auto effect = blocktest::prepared<Spectrobend> (2, blockSize, sampleRate, qor::deliverables::vst3Warp);

    // The factory record's settings, applied as they are (slots 14 and 15 would be randomised by
    // a recall).
    const auto record = effect->getWorkingPreset (preset);
    effect->setIndexedParameter (Spectrobend::pBands, record.bands);
    effect->setIndexedParameter (Spectrobend::pQuality, record.quality);
    effect->setIndexedParameter (Spectrobend::pSmooth, record.smooth);
    effect->setIndexedParameter (Spectrobend::pGain, record.gain);
    effect->setIndexedParameter (Spectrobend::pMix, record.mix);
    effect->setIndexedParameter (Spectrobend::pScale, record.scale);
    effect->setIndexedParameter (Spectrobend::pInterpolation, record.interpolation);
    effect->SetPointsGraph (record.points, record.numPoints, 0);
    effect->interpolTask();

    // The frames' settings as the effect holds them, and curve tables built the same way.
    const int fftSize = effect->getFftSize();
    const int order = juce::findHighestSetBit (uint32_t (fftSize));
    ZizuCurve curve;
    curve.build (effect->getPoints(), effect->getNumPoints(), effect->getIndexedParameter (Spectrobend::pInterpolation) >= 0.5f,
                 effect->getScaleIndex(), fftSize);
    float gain = 1.0f;
    FloatToACGain (effect->getIndexedParameter (Spectrobend::pGain), &gain);
    const ZizuVocoder::Frame frame { fftSize, effect->getOverlapCount(), sampleRate, effect->getIndexedParameter (Spectrobend::pMix),
                                     effect->getIndexedParameter (Spectrobend::pSmooth), gain, false,
                                     curve.view().curve, curve.view().transfer, 0.0 };

    // With the product's vocoder the harness gives the effect's output exactly; the reference runs
    // on the effect's own frames.
    qortest::expectTheSoundOfTheOldPath (
        *effect, fftSize, blockSize, sampleRate, secondsCompared, preset, [&] (const qortest::Stereo& input)
        { return VocoderRun<ReferenceVocoder> (frame, order).process (input); },
        [&] (const qortest::Stereo& input)
        { return VocoderRun<ZizuVocoder> (frame, order).process (input); });
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, SpectrobendSound, ::testing::Range (0, Spectrobend::numPresets));
