// The shift's batch-kernel path against the per-bin code it replaced (ReferenceShift), for every
// factory preset: the same frames through both must give the same sound within the kernels'
// error, measured on the waveform and on the spectrum's partials and largest spur.
#include "ReferenceShift.h"
#include "SlidespecTestSupport.h"

#include "tests/support/SoundEquivalence.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr double sampleRate = 44100.0;
constexpr int blockSize = 441;
constexpr int secondsCompared = 2;

// The effect's own window: a Hann window sampled at half-sample offsets.
double halfSampleHann (int k, int n)
{
    return 0.5 * (1.0 - std::cos ((double (k) + 0.5) * 6.283185307179586 / double (float (n))));
}

/** The effect's framing around a shift of the test's choosing, with the frame settings fixed;
    neutral settings restart the output phases at the first frame of every block, as the effect
    does. */
template <typename Shift>
class ShiftRun : private qor::SpectralEngine::FrameWork
{
public:
    ShiftRun (const SlidespecShift::Frame& f, int order, bool neutralSettings)
        : frame (f), neutral (neutralSettings), engine (*this, Slidespec::minFftOrder, Slidespec::maxFftOrder, halfSampleHann, 1024)
    {
        engine.configure (order, (1 << order) / 4);
        engine.reset();
        // The dry share as the effect hands it to the engine, for both shifts.
        frame.overlapGain = engine.getOverlapGain();
        engine.setDryLevel (SlidespecShift::dryLevel (frame));
    }

    qortest::Stereo process (const qortest::Stereo& input)
    {
        const auto oneBlock = [this] (float* const* io)
        {
            if (neutral)
                phaseResetPending = true;
            engine.process (io, 2, blockSize);
        };
        return qortest::overWholeBlocks (input, blockSize, oneBlock);
    }

private:
    void processFrame (float* const* in, float* const* out, int numChannels) noexcept override
    {
        frame.phaseReset = phaseResetPending;
        phaseResetPending = false;
        for (int c = 0; c < numChannels; ++c)
            shift->Traitement (in[c], out[c], c, frame, display.data());
    }

    void framingRestarted (bool) noexcept override
    {
        shift->reset();
        phaseResetPending = true;
    }

    SlidespecShift::Frame frame;
    const bool neutral;
    bool phaseResetPending = true;
    std::unique_ptr<Shift> shift = std::make_unique<Shift>();
    std::vector<float> display = std::vector<float> (SlidespecShift::maxFftSize);
    qor::SpectralEngine engine;
};

class SlidespecSound : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (SlidespecSound, EveryFactoryPresetSoundsAsBeforeTheBatchKernels)
{
    const int preset = GetParam();
    auto effect = sstest::makeEffect (qor::deliverables::vst3Shift, 2, blockSize, sampleRate);

    // The factory record's settings, applied as they are (slots 14 and 15 would be randomised by
    // a recall).
    const auto record = effect->getWorkingPreset (preset);
    effect->setIndexedParameter (Slidespec::pBands, record.bands);
    effect->setIndexedParameter (Slidespec::pFreqScale, record.scale);
    effect->setIndexedParameter (Slidespec::pFreqShift, record.shift);
    effect->setIndexedParameter (Slidespec::pMix, record.mix);
    effect->interpolTask();

    // The frames' settings as the effect holds them.
    const int fftSize = effect->getFftSize();
    const int order = juce::findHighestSetBit (uint32_t (fftSize));
    const SlidespecShift::Frame frame { fftSize, sampleRate, effect->getRatio(), effect->getShiftHz(),
                                        effect->getIndexedParameter (Slidespec::pMix), false, false, 0.0 };
    const bool neutral = std::abs (double (effect->getIndexedParameter (Slidespec::pFreqScale)) - 0.5) < 0.0001
                         && std::abs (double (effect->getIndexedParameter (Slidespec::pFreqShift)) - 0.5) < 0.0001;

    // With the product's shift the harness gives the effect's output exactly; the reference runs
    // on the effect's own frames.
    qortest::expectTheSoundOfTheOldPath (
        *effect, fftSize, blockSize, sampleRate, secondsCompared, preset, [&] (const qortest::Stereo& input)
        { return ShiftRun<ReferenceShift> (frame, order, neutral).process (input); },
        [&] (const qortest::Stereo& input)
        { return ShiftRun<SlidespecShift> (frame, order, neutral).process (input); });
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, SlidespecSound, ::testing::Range (0, Slidespec::numPresets));
