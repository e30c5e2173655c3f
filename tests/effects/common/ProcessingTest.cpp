// What the spectral effects' processing shares, as a table over them: an unprepared instance
// makes no NaN, one block of bad samples leaves no lasting trace, an instance's destruction
// waits for the housekeeping step it races with, and a tone shows on the display spectrum.
#include "EffectTraits.h"

#include "tests/support/HousekeepingProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace effecttest;

namespace
{
/** A setting a case runs under, named for the failure message. */
template <typename Effect>
struct Setting
{
    std::string name;
    std::function<void (Effect&)> apply;
};

/** Each spectral effect's columns of the processing cases below. */
template <typename T>
struct ProcessingRows;

/** What an unprepared instance's run shows beyond finite samples: nothing, unless an effect says. */
template <typename Effect>
struct NothingMoreUnprepared
{
    using P = Effect;
    static void checkUnprepared (P&, const blocktest::Run&) {}
};

template <>
struct ProcessingRows<SpectrobendTraits> : NothingMoreUnprepared<Spectrobend>
{
    static void unprepared (P& e) { e.setIndexedParameter (P::pMix, 1.0f); }

    // One block of NaN, infinity or a huge value must not leave state (the smoothing) that keeps
    // the output silent or non-finite: within the delay and two frames it is back to its level.
    static std::vector<Setting<P>> recoverySettings()
    {
        std::vector<Setting<P>> settings;
        for (float smooth : { 0.0f, 0.5f })
            settings.push_back ({ "smooth " + std::to_string (smooth), [smooth] (P& e)
                                  {
                                      e.setIndexedParameter (P::pMix, 1.0f);
                                      e.setIndexedParameter (P::pSmooth, smooth);
                                  } });
        return settings;
    }
    static constexpr int recoveryBlocks = 64;
    static constexpr size_t recoveryTail = 2048 + 2 * 2048;
    static constexpr bool finiteOnlyOnceRecovered = true;
    static constexpr double recoveryToleranceDb = 1.0;

    static std::vector<int> agitatedSelectors() { return { P::pGainAgit, P::pMixAgit }; }
};

template <>
struct ProcessingRows<SlidespecTraits> : NothingMoreUnprepared<Slidespec>
{
    static void unprepared (P& e) { e.setIndexedParameter (P::pFreqShift, 0.9f); }

    static std::vector<Setting<P>> recoverySettings()
    {
        return { { "shifted by -120 Hz and scaled by 3 semitones", [] (P& e)
                   { sstest::setShiftAndScale (e, -120.0, 3.0); } } };
    }
    static constexpr int recoveryBlocks = 64;
    static constexpr size_t recoveryTail = 3 * 2048;
    static constexpr bool finiteOnlyOnceRecovered = false;
    static constexpr double recoveryToleranceDb = 1.0;

    static std::vector<int> agitatedSelectors() { return { P::pShiftAgit, P::pMixAgit }; }

    // The display spectrum shows the output: 1000 Hz shifted by 500 Hz.
    static const float* displayed (P& e, long* bins) { return e.GetSpectrum (bins); }
    static void beforeDisplayedTone (P& e) { sstest::setShiftAndScale (e, 500.0, 0.0); }
    static std::vector<std::vector<float>> displayedTone() { return { blocktest::sine (16384, 1000.0, 44100.0) }; }
    static void checkDisplayed (P&, int peak, const float*) { EXPECT_NEAR (peak, 1500.0 * 2048.0 / 44100.0, 1.0); }
};

template <>
struct ProcessingRows<ContrastTraits>
{
    using P = Contrast;
    static void unprepared (P& e)
    {
        e.setIndexedParameter (P::pWeak, 1.0f);
        e.setIndexedParameter (P::pMedium, 0.0f);
        e.setIndexedParameter (P::pStrong, 1.0f);
    }
    static void checkUnprepared (P&, const blocktest::Run& run) { EXPECT_EQ (run.latency, 2048); }

    static std::vector<Setting<P>> recoverySettings()
    {
        return { { "smooth 0.6", [] (P& e)
                   { e.setIndexedParameter (P::pSmooth, 0.6f); } } };
    }
    static constexpr int recoveryBlocks = 200;
    static constexpr size_t recoveryTail = 20 * 2048;
    static constexpr bool finiteOnlyOnceRecovered = false;
    static constexpr double recoveryToleranceDb = 0.5;

    static std::vector<int> agitatedSelectors() { return { P::pWeakAgit, P::pMixAgit }; }

    // The display shows the input, the channels' mean, and the output: a tone on bin 200 of the
    // left channel, with the output silenced.
    static constexpr int displayedBin = 200;
    static const float* displayed (P& e, long* bins) { return e.GetInputSpectrum (bins); }
    static void beforeDisplayedTone (P& e)
    {
        e.setIndexedParameter (P::pWeak, 0.0f);
        e.setIndexedParameter (P::pMedium, 0.0f);
        e.setIndexedParameter (P::pStrong, 0.0f);
    }
    static std::vector<std::vector<float>> displayedTone()
    {
        const auto tone = blocktest::sine (16384, displayedBin * 44100.0 / 2048.0, 44100.0);
        return { tone, std::vector<float> (tone.size(), 0.0f) };
    }
    static void checkDisplayed (P& e, int peak, const float* shown)
    {
        EXPECT_EQ (peak, displayedBin);
        // The right channel is silent. A sine of 0.5 at a bin centre: (0.5 N/π)^2.
        const double expected = std::pow (0.5 * 2048.0 / 3.141592653589793, 2.0) / 2.0;
        EXPECT_NEAR (shown[2 * displayedBin], expected, expected * 0.01);
        long bins = 0;
        const float* out = e.GetOutputSpectrum (&bins);
        EXPECT_EQ (bins, 1024);
        // Up to End (0.999): the last two bins pass dry.
        for (int k = 0; k < 1022; ++k)
            ASSERT_EQ (out[2 * k], 0.0f) << k;

        // A new FFT size shows at its own count.
        e.setIndexedParameter (P::pFftSize, 1.0f);
        blocktest::process (e, displayedTone()[0], 2, 512);
        e.GetOutputSpectrum (&bins);
        EXPECT_EQ (bins, 8192);
    }
};
} // namespace

template <typename T>
using Processing = EffectCase<T>;
TYPED_TEST_SUITE (Processing, SpectralEffects, EffectName);

TYPED_TEST (Processing, AnUnpreparedInstanceProducesNoNaN)
{
    using T = TypeParam;
    using R = ProcessingRows<T>;
    typename T::Effect effect (T::deliverable());
    R::unprepared (effect);
    const auto run = T::process (effect, blocktest::sine (16384, 1000.0, 44100.0), 512);
    for (float v : run.out[0])
        ASSERT_TRUE (std::isfinite (v));
    R::checkUnprepared (effect, run);
}

TYPED_TEST (Processing, RecoversFromABlockOfBadSamples)
{
    using T = TypeParam;
    using R = ProcessingRows<T>;
    using Effect = typename T::Effect;
    constexpr int blockSize = 512, badBlock = 16;
    for (const auto& setting : R::recoverySettings())
        for (float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e25f })
        {
            SCOPED_TRACE (setting.name + ", bad value " + std::to_string (bad));
            std::vector<std::vector<float>> outputs;
            for (bool withBadBlock : { false, true })
            {
                auto effect = T::template prepared<Effect> (T::deliverable(), 2, blockSize);
                setting.apply (*effect);
                std::mt19937 rng (5);
                std::uniform_real_distribution<float> u (-0.3f, 0.3f);
                std::vector<float> out;
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                for (int b = 0; b < R::recoveryBlocks; ++b)
                {
                    for (int c = 0; c < 2; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (c, i, withBadBlock && b == badBlock ? bad : u (rng));
                    effect->processBlock (buffer, midi);
                    out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
                }
                outputs.push_back (std::move (out));
            }

            const size_t recovered = size_t ((badBlock + 1) * blockSize) + R::recoveryTail;
            for (size_t i = R::finiteOnlyOnceRecovered ? recovered : 0; i < outputs[1].size(); ++i)
                ASSERT_TRUE (std::isfinite (outputs[1][i])) << i;
            const size_t length = outputs[1].size() - recovered;
            const double level = blocktest::rms (outputs[1], recovered, length), reference = blocktest::rms (outputs[0], recovered, length);
            ASSERT_GT (reference, 0.01);
            EXPECT_NEAR (20.0 * std::log10 (level / reference), 0.0, R::recoveryToleranceDb);
        }
}

TYPED_TEST (Processing, DestructionWaitsForTheHousekeepingStep)
{
    // The housekeeping thread glides and agitates while the instance goes: nothing it touches may
    // go first. Two rounds in four the instance goes while a step is held open, and its
    // destruction must wait for that step to end (the sanitizer tree also sees any use after
    // release).
    using T = TypeParam;
    using R = ProcessingRows<T>;
    using Effect = typename T::Effect;
    const auto plain = T::template prepared<Effect> (T::deliverable(), 2, 256);
    for (int round = 0; round < 24; ++round)
    {
        SCOPED_TRACE ("round " + std::to_string (round));
        const bool holdAStep = round % 4 < 2;
        qortest::HousekeepingRecord record;
        auto effect = T::template prepared<qortest::HousekeepingProbe<Effect>> (T::deliverable(), 2, 256);
        effect->watch (record, holdAStep ? 40 : 0, *plain);
        effect->timerCallback(); // the housekeeping thread runs
        effect->setIndexedParameter (Effect::pAgitation1Ampl, 1.0f);
        effect->setIndexedParameter (Effect::pAgitation, 1.0f);
        for (int selector : R::agitatedSelectors())
            effect->setIndexedParameter (selector, 1.0f);
        // Agitation waits while a recall glides: every other round has one.
        effect->setIndexedParameter (Effect::pInterSpeed, 1.0f);
        if (round % 2 == 1)
            effect->setIndexedParameter (Effect::pPreset, float (round % 16) / 15.0f);
        T::process (*effect, blocktest::sine (256 * (round % 5 + 1), 440.0, 44100.0), 256);
        if (holdAStep)
        {
            for (int waited = 0; waited < 5000 && ! record.inStep; ++waited)
                juce::Thread::sleep (1);
            ASSERT_TRUE (record.inStep) << "no housekeeping step ran";
        }
        else
        {
            juce::Thread::sleep (round % 3 * 12);
        }
        effect.reset();
        EXPECT_EQ (record.endedAfterTheEffect.load(), 0) << "a housekeeping step outlived the effect's own destructor";
        EXPECT_EQ (record.started.load(), record.finished.load());
    }
}

// The effects whose display spectrum interleaves each bin's level with its phase.
template <typename T>
using DisplaySpectrum = EffectCase<T>;
using InterleavedSpectrumEffects = ::testing::Types<SlidespecTraits, ContrastTraits>;
TYPED_TEST_SUITE (DisplaySpectrum, InterleavedSpectrumEffects, EffectName);

TYPED_TEST (DisplaySpectrum, ShowsATonesBinOnceItsFramesArrive)
{
    using T = TypeParam;
    using R = ProcessingRows<T>;
    auto effect = T::template prepared<typename T::Effect> (T::deliverable(), 2, 512);
    long bins = 0;
    const float* shown = R::displayed (*effect, &bins);
    EXPECT_EQ (bins, 1024);
    EXPECT_EQ (shown[0], 0.0f);

    R::beforeDisplayedTone (*effect);
    const auto before = effect->getSpectrumFrameCount();
    blocktest::process (*effect, R::displayedTone(), 2, 512);
    EXPECT_GT (effect->getSpectrumFrameCount(), before);
    shown = R::displayed (*effect, &bins);
    ASSERT_EQ (bins, 1024);
    R::checkDisplayed (*effect, blocktest::loudestBin (shown, bins), shown);
}
