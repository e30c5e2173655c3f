// Preset recall of every effect, as a table over them, with the housekeeping step and
// the clock driven by the test: an immediate recall, LoadSpeed taking the preset's own time,
// what the user sets during a glide, and a glide from the current to the stored values.
#include "EffectTraits.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace effecttest;

template <typename T>
using Recall = EffectCase<T>;
TYPED_TEST_SUITE (Recall, AllEffects, EffectName);

TYPED_TEST (Recall, ImmediateWithoutInterpolationTimeAndLoadSpeedUsesThePresetsTime)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    const auto stored = T::immediatePreset();
    const auto [probe, value] = stored.front();

    typename T::Clocked effect;
    effect.setIndexedParameter (Effect::pInterSpeed, 0.0f);
    storePreset (effect, 8, stored);
    effect.setIndexedParameter (Effect::pPreset, 8.0f / 15.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    EXPECT_EQ (effect.getIndexedParameter (probe), value);
    T::checkImmediate (effect, 8);

    // The preset's own time (0, stored above) replaces the current one when LoadSpeed is on.
    effect.setIndexedParameter (Effect::pInterSpeed, 0.5f);
    effect.setIndexedParameter (probe, 1.0f);
    effect.setIndexedParameter (Effect::pLoadSpeed, 1.0f);
    effect.setIndexedParameter (Effect::pPreset, 8.0f / 15.0f);
    EXPECT_EQ (effect.getIndexedParameter (Effect::pInterSpeed), 0.0f);
    effect.step (3.0);
    EXPECT_EQ (effect.getIndexedParameter (probe), value);

    // Without LoadSpeed the time stays.
    effect.setIndexedParameter (Effect::pLoadSpeed, 0.0f);
    effect.setIndexedParameter (Effect::pInterSpeed, 0.5f);
    effect.setIndexedParameter (Effect::pPreset, 8.0f / 15.0f);
    EXPECT_EQ (effect.getIndexedParameter (Effect::pInterSpeed), 0.5f);
}

TYPED_TEST (Recall, WhatTheUserSetsDuringTheGlideStays)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    typename T::Clocked effect;
    effect.setIndexedParameter (Effect::pInterSpeed, 0.3f);
    storePreset (effect, 2, T::interruptedPreset());
    effect.setIndexedParameter (Effect::pPreset, 2.0f / 15.0f);
    effect.step (30.0);

    // A parameter set from outside leaves the glide; the others go on.
    effect.setIndexedParameter (T::userSetParameter, 0.7f);
    const float gliding = effect.getIndexedParameter (T::glidingParameter);
    effect.step (30.0);
    EXPECT_EQ (effect.getIndexedParameter (T::userSetParameter), 0.7f);
    EXPECT_GT (effect.getIndexedParameter (T::glidingParameter), gliding);
    EXPECT_LT (effect.getAlfa(), 1.0f);

    if constexpr (T::glideEnd == GlideEnd::superSlider)
    {
        // Moving the super slider ends the glide, and its morph stays.
        effect.setIndexedParameter (Effect::pSuperSlider, 3.0f / 7.0f);
        const auto morphed = T::parameterValues (effect);
        EXPECT_EQ (effect.getIndexedParameter (T::glidingParameter), T::glidingValueOf (effect.getWorkingPreset (3)));
        effect.step (30.0);
        EXPECT_EQ (effect.getAlfa(), 1.0f);
        EXPECT_EQ (T::parameterValues (effect), morphed);
    }
    else
    {
        T::endGlide (effect);
    }
}

template <typename T>
using SuperSlider = EffectCase<T>;
TYPED_TEST_SUITE (SuperSlider, AllEffects, EffectName);

TYPED_TEST (SuperSlider, MixesThePresetsOnTheSlotsAroundItsPosition)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    for (const auto& c : T::sliderCases())
    {
        SCOPED_TRACE (c.name);
        typename T::Clocked effect;
        for (int slot = 0; slot < 8; ++slot)
        {
            T::beforeStoringSlot (effect, slot);
            storePreset (effect, slot, T::slotPreset (slot));
        }
        T::afterStoringSlots (effect);
        for (int slot : c.emptySlots)
            effect.setSuperState (slot, -1);

        effect.setIndexedParameter (Effect::pSuperSlider, c.position);
        const auto& upper = effect.getWorkingPreset (c.upperPreset);
        const auto& lower = effect.getWorkingPreset (c.lowerPreset);
        const float h = c.lowerWeight;
        for (const auto& [index, field] : T::mixedFields())
            EXPECT_NEAR (effect.getIndexedParameter (index), field (lower) * h + field (upper) * (1.0f - h), T::mixTolerance) << index;
        T::checkSwitched (effect, lower, upper, h);
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (Effect::pSuperSlider), c.position);
        EXPECT_EQ (effect.getAlfa(), 1.0f);
    }
}

namespace
{
/** Each effect's glide: its time, the preset it recalls and what moves on the way. */
template <typename T>
struct GlideRows;

template <>
struct GlideRows<SpectrobendTraits>
{
    using P = Spectrobend;
    static constexpr float interSpeed = 0.2f;
    static double lengthInSeconds() { return 4.61875; }
    static constexpr int slot = 6;
    static constexpr double tick = 20.0;

    /** Factory preset 6: Smooth 20 %, "log B", spline, four points, from the identity. */
    struct Glide
    {
        const SpectrobendPreset& target;
        explicit Glide (sbtest::ClockedSpectrobend& effect) : target (effect.getWorkingPreset (6)) {}

        void during (sbtest::ClockedSpectrobend& effect, float a) const
        {
            EXPECT_NEAR (effect.getIndexedParameter (P::pSmooth), 0.2f * a, 1e-5f);
            EXPECT_NEAR (effect.getIndexedParameter (P::pScale), a, 1e-5f);
            ASSERT_EQ (effect.getNumPoints(), 4);
            EXPECT_NEAR (effect.getPoints()[1].y, 1.0f - a + 0.85f * a, 1e-5f); // from slot 1 of the identity, (1, 1)
        }

        void atEnd (sbtest::ClockedSpectrobend& effect) const
        {
            EXPECT_FLOAT_EQ (effect.getIndexedParameter (P::pSmooth), target.smooth);
            EXPECT_EQ (effect.getScaleIndex(), 2);
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_FLOAT_EQ (effect.getPoints()[j].x, target.points[j].x);
                EXPECT_FLOAT_EQ (effect.getPoints()[j].y, target.points[j].y);
            }
        }
    };
};

template <>
struct GlideRows<SlidespecTraits>
{
    using P = Slidespec;
    static constexpr float interSpeed = 1.0f / 15.0f; // the default: 1.3 s
    static double lengthInSeconds() { return 9.391058 * (std::exp (2.0 / 15.0) - 1.0); }
    static constexpr int slot = 4;
    static constexpr double tick = 6.0;

    struct Glide
    {
        float startScale = 0.0f;
        explicit Glide (sstest::ClockedSlidespec& effect)
        {
            effect.setIndexedParameter (P::pMix, 0.2f);
            effect.setIndexedParameter (P::pBands, 0.0f);
            effect.setIndexedParameter (P::pMixAgit, 3.0f / 7.0f);
            storePreset (effect, 4, { { P::pMix, 0.8f }, { P::pFreqScale, 0.9f }, { P::pFreqShift, 0.1f } });
            // The preset holds Bands 0 and group 3 for Mix, as stored; the glide goes from 1 and none.
            effect.setIndexedParameter (P::pBands, 1.0f);
            effect.setIndexedParameter (P::pMixAgit, 0.0f);
            startScale = effect.getIndexedParameter (P::pFreqScale);
        }

        void during (sstest::ClockedSlidespec& effect, float a) const
        {
            EXPECT_NEAR (effect.getIndexedParameter (P::pMix), 0.2f + (0.8f - 0.2f) * a, 1e-5f);
            EXPECT_NEAR (effect.getIndexedParameter (P::pFreqScale), startScale + (0.9f - startScale) * a, 1e-5f);
            EXPECT_NEAR (effect.getIndexedParameter (P::pFreqShift), 0.5f + (0.1f - 0.5f) * a, 1e-5f);
            // Bands switches once, past the middle; the agitation choices at the middle.
            EXPECT_EQ (effect.getFftSize(), a > 0.5f ? 256 : 8192) << a;
            EXPECT_EQ (effect.getIndexedParameter (P::pMixAgit), a >= 0.5f ? 3.0f / 7.0f : 0.0f) << a;
        }

        void atEnd (sstest::ClockedSlidespec& effect) const
        {
            EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.8f);
            EXPECT_EQ (effect.getIndexedParameter (P::pFreqScale), 0.9f);
            EXPECT_EQ (effect.getIndexedParameter (P::pFreqShift), 0.1f);
        }
    };
};

template <>
struct GlideRows<ContrastTraits>
{
    using P = Contrast;
    static constexpr float interSpeed = 1.0f / 15.0f; // the default: 1.3 s
    static double lengthInSeconds() { return GlideRows<SlidespecTraits>::lengthInSeconds(); }
    static constexpr int slot = 4;
    static constexpr double tick = 6.0;

    struct Glide
    {
        explicit Glide (cttest::ClockedContrast& effect)
        {
            effect.setIndexedParameter (P::pStrongAgit, 3.0f / 7.0f);
            storePreset (effect, 4, { { P::pWeak, 0.8f }, { P::pThreshold2, 0.9f }, { P::pMix, 0.3f }, { P::pEnd, 0.5f }, { P::pBands, 1.0f } });
            // The preset holds group 3 for Strong, as stored; the glide goes from none.
            effect.setIndexedParameter (P::pStrongAgit, 0.0f);
        }

        void during (cttest::ClockedContrast& effect, float a) const
        {
            EXPECT_NEAR (effect.getIndexedParameter (P::pWeak), 0.1f + (0.8f - 0.1f) * a, 1e-5f);
            EXPECT_NEAR (effect.getIndexedParameter (P::pThreshold2), 0.66f + (0.9f - 0.66f) * a, 1e-5f);
            EXPECT_NEAR (effect.getIndexedParameter (P::pMix), 1.0f + (0.3f - 1.0f) * a, 1e-5f);
            EXPECT_NEAR (effect.getIndexedParameter (P::pEnd), 0.999f + (0.5f - 0.999f) * a, 1e-5f);
            // Bands glides too; the agitation choices switch at the middle.
            EXPECT_NEAR (effect.getIndexedParameter (P::pBands), 0.5f + 0.5f * a, 1e-5f);
            EXPECT_EQ (effect.getIndexedParameter (P::pStrongAgit), a >= 0.5f ? 3.0f / 7.0f : 0.0f) << a;
            // The table follows every step.
            const auto table = effect.getTransferTable();
            std::array<float, contrast::tableSize> raw {}, expected {};
            contrast::buildTransferTable (effect.getIndexedParameter (P::pWeak), effect.getIndexedParameter (P::pMedium),
                                          effect.getIndexedParameter (P::pStrong), effect.getIndexedParameter (P::pThreshold1),
                                          effect.getIndexedParameter (P::pThreshold2), raw.data(), expected.data());
            ASSERT_EQ (table, expected);
        }

        void atEnd (cttest::ClockedContrast& effect) const
        {
            EXPECT_EQ (effect.getIndexedParameter (P::pWeak), 0.8f);
            EXPECT_EQ (effect.getIndexedParameter (P::pEnd), 0.5f);
            EXPECT_EQ (effect.getBinsPerBand(), 1);
        }
    };
};

/** Factory preset 3 from the flat curves, at the default time: every band glides, and the gains
    the frames apply follow. */
template <bool stereo>
struct GlideRows<EqualizeTraits<stereo>>
{
    using T = EqualizeTraits<stereo>;
    using Records = typename T::Records;
    using Clocked = typename T::Clocked;
    static constexpr float interSpeed = 1.0f / 15.0f;
    static double lengthInSeconds() { return GlideRows<SlidespecTraits>::lengthInSeconds(); }
    static constexpr int slot = 3;
    static constexpr double tick = 3.0;

    struct Glide
    {
        const typename T::Preset& target;
        explicit Glide (Clocked& effect) : target (effect.getWorkingPreset (3)) {}

        void during (Clocked& effect, float a) const
        {
            const float flat = equalize::zeroDecibelBand();
            const int lastCurvesFirst = (T::curves - 1) * T::Effect::numBands;
            EXPECT_NEAR (effect.getIndexedParameter (T::firstBand + 30), flat + (Records::bandField (target, 30) - flat) * a, 1e-5f);
            EXPECT_NEAR (effect.getIndexedParameter (T::lastBand), flat + (Records::bandField (target, lastCurvesFirst) - flat) * a, 1e-5f);
            EXPECT_NEAR (effect.getBandGain (0, 30), eqtest::bandFactor (effect.getIndexedParameter (T::firstBand + 30)), 1e-6f);
        }

        /** Every band at the target, in the program too; the super slider stays armed. */
        void atEnd (Clocked& effect) const
        {
            for (int c = 0; c < T::curves * T::Effect::numBands; ++c)
                EXPECT_EQ (effect.getIndexedParameter (T::firstBand + c), Records::bandField (target, c)) << c;
            EXPECT_EQ (Records::bandField (effect.getProgram (0), 30), Records::bandField (target, 30));
            EXPECT_TRUE (effect.isSuperSliderArmed());
        }
    };
};
} // namespace

TYPED_TEST (Recall, GlidesFromTheCurrentToTheStoredValuesOverTheSetTime)
{
    using T = TypeParam;
    using R = GlideRows<T>;
    using Effect = typename T::Effect;
    typename T::Clocked effect;
    if (R::interSpeed != 1.0f / 15.0f)
        effect.setIndexedParameter (Effect::pInterSpeed, R::interSpeed);
    const float step = presettest::interSpeedStep (R::interSpeed); // per tick; the glide lasts 1 / step ticks
    ASSERT_EQ (effect.getAlfaStep(), step);
    const double length = 1.0 / double (step);
    ASSERT_NEAR (length / 60.0, R::lengthInSeconds(), 0.001); // 60 ticks a second

    const typename R::Glide glide (effect);
    effect.setIndexedParameter (Effect::pPreset, float (R::slot) / 15.0f);
    EXPECT_EQ (effect.getAlfa(), 0.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), R::slot);

    double elapsed = 0.0;
    while (elapsed + R::tick < length)
    {
        effect.step (R::tick);
        elapsed += R::tick;
        const float a = float (elapsed) * step;
        ASSERT_NEAR (effect.getAlfa(), a, 1e-4f);
        glide.during (effect, a);
    }

    effect.step (R::tick);
    EXPECT_EQ (effect.getAlfa(), 1.0f);
    glide.atEnd (effect);
    // At its end the super slider moves to the slot of the recalled preset.
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (Effect::pSuperSlider), float (R::slot) / 7.0f);

    // Within two ticks of the last step nothing moves.
    effect.setIndexedParameter (Effect::pPreset, 0.0f);
    effect.step (2.0);
    EXPECT_EQ (effect.getAlfa(), 0.0f);
}
