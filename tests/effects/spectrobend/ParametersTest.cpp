// Spectrobend's own parameters: the edge cases of their effects. Names, steps, defaults, texts,
// parsing, the switches' current texts, what setting stores and synced times are tested for every
// effect in tests/effects/common/ParametersTest.cpp.
#include "SpectrobendTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sbtest;
using P = Spectrobend;

TEST (SpectrobendParameters, EdgeCasesOfTheirEffects)
{
    ClockedSpectrobend effect;

    // The preset parameter picks the slot a glide heads for; a value past the travel is held to it.
    const struct
    {
        float value;
        int slot;
    } presets[] = { { 1.0f, 15 }, { 14.0f / 15.0f, 14 }, { 9.0f, 15 } };
    for (const auto& p : presets)
    {
        effect.setIndexedParameter (P::pPreset, p.value);
        EXPECT_EQ (effect.getInterpolationTarget(), p.slot) << p.value;
    }
    effect.StopInterpolation();

    effect.setIndexedParameter (P::pScale, 0.75f);
    EXPECT_EQ (effect.getScaleIndex(), 2);

    // The selected point stays between its neighbours; the output is stored as given.
    const PointF curve[] = { { 0.0f, 0.0f, 0, {} }, { 0.5f, 0.4f, 0, {} }, { 1.0f, 1.0f, 0, {} } };
    effect.SetPointsGraph (curve, 3, 0);
    effect.setIndexedParameter (P::pInputFrequency, 0.9f);
    EXPECT_FLOAT_EQ (effect.getPoints()[0].x, 0.399f);
    EXPECT_FLOAT_EQ (effect.getProgram (0).points[0].x, 0.399f);
    effect.SetPointsGraph (effect.getPoints(), 3, 2);
    effect.setIndexedParameter (P::pInputFrequency, 0.1f);
    EXPECT_FLOAT_EQ (effect.getPoints()[2].x, 0.401f);
    effect.setIndexedParameter (P::pOutputFrequency, 1.0f);
    EXPECT_EQ (effect.getPoints()[2].y, 1.0f);

    // NaN is refused; values outside 0..1 are held to it.
    effect.setIndexedParameter (P::pMix, 0.3f);
    effect.setIndexedParameter (P::pMix, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.3f);
    effect.setIndexedParameter (P::pMix, 4.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 1.0f);

    // Bands and Quality take effect on the control side at once; a host's value waits there for
    // the next holder of the control lock (here the housekeeping step).
    effect.setIndexedParameter (P::pBands, 0.1f);
    effect.setIndexedParameter (P::pQuality, 0.0f);
    EXPECT_EQ (effect.getFftSize(), 512);
    EXPECT_EQ (effect.getOverlapCount(), 2);
    effect.getParameters()[P::pBands]->setValue (1.0f);
    EXPECT_EQ (effect.getFftSize(), 512);
    {
        const MyEffect::ScopedControl control (effect);
        EXPECT_EQ (effect.getFftSize(), 8192);
    }
}
