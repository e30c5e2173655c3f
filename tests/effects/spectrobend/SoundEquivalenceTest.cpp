// The vocoder's batch-kernel path against the per-bin code it replaced (ReferenceVocoder), for
// every factory preset: the same frames through both must give the same sound within the
// kernels' error, measured on the waveform and on the spectrum's partials and largest spur.
#include "ReferenceVocoder.h"
#include "SpectrobendTestSupport.h"
#include "core/Utilities.h"
#include "tests/support/SoundComparison.h"

#include <gtest/gtest.h>

#include <cstdio>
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

    std::vector<std::vector<float>> process (const std::vector<std::vector<float>>& input)
    {
        auto out = input;
        const size_t length = input[0].size() - input[0].size() % blockSize;
        for (size_t pos = 0; pos < length; pos += blockSize)
        {
            float* io[2] = { out[0].data() + pos, out[1].data() + pos };
            engine.process (io, 2, blockSize);
        }
        return out;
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

/** The effect's output for the input, in host blocks. */
std::vector<std::vector<float>> processEffect (Spectrobend& effect, const std::vector<std::vector<float>>& input)
{
    auto out = input;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const size_t length = input[0].size() - input[0].size() % blockSize;
    for (size_t pos = 0; pos < length; pos += blockSize)
    {
        for (int c = 0; c < 2; ++c)
            std::copy (input[(size_t) c].begin() + (long) pos, input[(size_t) c].begin() + (long) (pos + blockSize), buffer.getWritePointer (c));
        effect.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize, out[(size_t) c].begin() + (long) pos);
    }
    return out;
}

class SpectrobendSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SpectrobendSound, EveryFactoryPresetSoundsAsBeforeTheBatchKernels)
{
    const int preset = GetParam();
    auto effect = std::make_unique<Spectrobend> (qor::deliverables::vst3Warp);
    effect->setPlayConfigDetails (2, 2, sampleRate, blockSize);
    effect->prepareToPlay (sampleRate, blockSize);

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

    const size_t compared = size_t (secondsCompared * sampleRate);
    const auto input = qortest::partialsOverNoise (int (compared) + fftSize + 2 * blockSize, sampleRate);
    const auto after = processEffect (*effect, input);
    const auto before = VocoderRun<ReferenceVocoder> (frame, order).process (input);

    // The harness is the effect's framing: with the product's vocoder it gives the effect's
    // output exactly, so the reference below runs on the effect's own frames.
    const auto harness = VocoderRun<ZizuVocoder> (frame, order).process (input);
    ASSERT_EQ (harness, after) << "the test's framing differs from the effect's";

    // The engine's delay is the frame size (the host hears of a new one later).
    const auto from = (size_t) fftSize;
    constexpr int spectrumOrder = 16;
    const auto spectrumFrom = from + size_t (sampleRate / 4);
    for (int c = 0; c < 2; ++c)
    {
        SCOPED_TRACE ("preset " + std::to_string (preset) + ", channel " + std::to_string (c));
        const auto& b = before[(size_t) c];
        const auto& a = after[(size_t) c];
        const double difference = qortest::differenceDecibels (b, a, from, compared);
        EXPECT_LT (difference, -60.0);

        const auto spectrumBefore = qortest::spectrumDecibels (b, spectrumFrom, spectrumOrder);
        const auto spectrumAfter = qortest::spectrumDecibels (a, spectrumFrom, spectrumOrder);
        const auto summary = qortest::summarise (spectrumBefore, 8, 8, 60.0, 8);
        ASSERT_FALSE (summary.partials.empty());
        EXPECT_GT (summary.partials.front().level, 40.0) << "the output is nearly silent";
        double worstLevel = 0.0, worstCentre = 0.0;
        for (const auto& p : summary.partials)
        {
            const auto q = qortest::peakNear (spectrumAfter, p.bin);
            EXPECT_EQ (q.bin, p.bin);
            EXPECT_NEAR (q.centre, p.centre, 0.01);
            EXPECT_NEAR (q.level, p.level, 0.1);
            worstLevel = std::max (worstLevel, std::abs (q.level - p.level));
            worstCentre = std::max (worstCentre, std::abs (q.centre - p.centre));
        }
        const auto spur = qortest::peakNear (spectrumAfter, summary.spur.bin);
        EXPECT_NEAR (spur.level, summary.spur.level, 0.1);
        std::printf ("preset %2d channel %d: difference %7.1f dB, %zu partials within %.2g dB and %.2g bins, "
                     "spur %.1f dB below the strongest partial within %.2g dB\n",
                     preset, c, difference, summary.partials.size(), worstLevel, worstCentre,
                     summary.partials.front().level - summary.spur.level, std::abs (spur.level - summary.spur.level));
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, SpectrobendSound, ::testing::Range (0, Spectrobend::numPresets));
