// Contrast's own parameters as hosts see them: texts, parsing, the threshold and range rules, the
// hidden FFT-size value, values from outside the range, and what a host's value changes at once.
// Names, identifiers, steps, defaults, what setting stores and synced times are tested for every
// effect in tests/effects/common/ParametersTest.cpp.
#include "ContrastTestSupport.h"

#include "core/Utilities.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cttest;
using P = Contrast;

// The FFT size is moved to its top value before the band texts are read, so a text worked out from
// the size in use would show a number other than 32.
TEST (ContrastParameters, TheGainsCurrentTextAndTheBandsAtAnyFftSize)
{
    // The utility module keeps its rate outside any effect instance, so the test sets it instead
    // of relying on what an earlier test left there.
    SetUtilSampleRate (44100);
    Contrast effect (qor::deliverables::vstContrastStereo);
    // The current value's text follows what the processor does.
    effect.setIndexedParameter (P::pGain, 0.75f);
    // Gain runs linearly in decibels over 108 dB from -96, so 0.75 gives 81 - 96 = -15. The text
    // is padded on the left.
    EXPECT_EQ (effect.getIndexedParameterText (P::pGain), " -15");

    // The number of bands at 2048 points, whatever the size in use.
    effect.setIndexedParameter (P::pFftSize, 1.0f);
    EXPECT_EQ (effect.getIndexedParameterText (P::pBands), "32");
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "32"), 0.5f);
    // A count between two steps falls to a step the parameter has: 40 lies between 32 and 64 and
    // reads as 32 does. Counts above the top are held to 1, and a text without a number gives 0.
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "40"), 0.5f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "5000"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "none"), 0.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pAgitation, "ON"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pLoadSpeed, "off"), 0.0f);
}

// The value being set gives way and its partner stays put. The pairs keep a gap of 0.01, and End
// also stops at 0.999.
TEST (ContrastParameters, ThresholdsAndRangeKeepTheirOrder)
{
    struct Case
    {
        const char* name;
        // Applied in this order, since each limit depends on what the partner holds at that
        // moment.
        std::vector<std::pair<int, float>> sets;
        int index;
        float expected;
    };
    // With Threshold2 at 0.66, setting Threshold1 to 0.8 yields 0.66 - 0.01 = 0.65. In the third
    // case Threshold1 first stops at 0.99 under a Threshold2 of 1, so Threshold2 can then go no
    // lower than 0.99 + 0.01 = 1. Begin at 1 stops 0.01 under the default End of 0.999, at 0.989.
    const Case cases[] = {
        { "Threshold1 above Threshold2", { { P::pThreshold1, 0.8f } }, P::pThreshold1, 0.65f },
        { "Threshold2 below Threshold1", { { P::pThreshold2, 0.1f } }, P::pThreshold2, 0.34f },
        { "Threshold2 below a high Threshold1", { { P::pThreshold2, 1.0f }, { P::pThreshold1, 1.0f }, { P::pThreshold2, 0.0f } }, P::pThreshold2, 1.0f },
        { "Threshold1 below nothing", { { P::pThreshold1, 0.0f }, { P::pThreshold2, 0.0f }, { P::pThreshold1, 0.5f } }, P::pThreshold1, 0.0f },
        { "Begin at 1", { { P::pBegin, 1.0f } }, P::pBegin, 0.989f },
        { "End at 1", { { P::pEnd, 1.0f } }, P::pEnd, 0.999f },
        { "End below Begin", { { P::pBegin, 0.5f }, { P::pEnd, 0.2f } }, P::pEnd, 0.51f },
        { "Begin below nothing", { { P::pEnd, 0.0f }, { P::pBegin, 0.5f } }, P::pBegin, 0.0f },
    };
    for (const auto& c : cases)
    {
        Contrast effect (qor::deliverables::vstContrastStereo);
        for (const auto& [index, value] : c.sets)
            effect.setIndexedParameter (index, value);
        EXPECT_NEAR (effect.getIndexedParameter (c.index), c.expected, 1e-6f) << c.name;
        // The limits must not push a neighbour out of range either. Written as two comparisons
        // that must hold, the check also fails on NaN.
        for (int i = 0; i < P::numParameters; ++i)
            EXPECT_TRUE (effect.getIndexedParameter (i) >= 0.0f && effect.getIndexedParameter (i) <= 1.0f) << c.name << " " << i;
    }
}

TEST (ContrastParameters, ValuesFromOutsideAreHeldAndNaNIsRefused)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    effect.setIndexedParameter (P::pMix, 7.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 1.0f);
    effect.setIndexedParameter (P::pSmooth, -3.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pSmooth), 0.0f);
    effect.setIndexedParameter (P::pPreset, 40.0f); // preset 15 at most
    EXPECT_EQ (effect.getIndexedParameter (P::pPreset), 1.0f);

    // Both the stored values and the table derived from them are kept, so a NaN that reached only
    // one of them would still be noticed.
    const auto before = parameterValues (effect);
    const auto table = effect.getTransferTable();
    for (int i = 0; i < P::numParameters; ++i)
        effect.setIndexedParameter (i, std::numeric_limits<float>::quiet_NaN());
    // The FFT size is set apart from the loop because it lies outside the host parameters that
    // numParameters counts.
    effect.setIndexedParameter (P::pFftSize, std::numeric_limits<float>::quiet_NaN());
    // NaN compares unequal even to itself, so a single one stored anywhere makes this fail.
    EXPECT_EQ (parameterValues (effect), before);
    EXPECT_EQ (effect.getTransferTable(), table);
}

// On the test's clock no interpolation advances between a set and the read after it, so the
// targets and steps seen are those the set itself produced.
TEST (ContrastParameters, PresetValuesLoadTheirSlotAndInterSpeedZeroIsImmediate)
{
    ClockedContrast effect;
    effect.setIndexedParameter (P::pPreset, 1.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), 15);
    // The slot is found by rounding down: 0.943 times 15 is 14.15 and gives 14, while the value
    // below, 0.932 times 15, is 13.99 and gives 13.
    effect.setIndexedParameter (P::pPreset, 14.0f / 15.0f + 0.01f);
    EXPECT_EQ (effect.getInterpolationTarget(), 14);
    effect.setIndexedParameter (P::pPreset, 14.0f / 15.0f - 0.001f);
    EXPECT_EQ (effect.getInterpolationTarget(), 13);
    EXPECT_TRUE (effect.getUpdatePresetStatus());

    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    // A step of 1 covers the whole way from the old values to the target at once.
    EXPECT_EQ (effect.getAlfaStep(), 1.0f);
    float step = 0.0f;
    // The expected step comes from the same conversion the effect should use, so the two can be
    // compared exactly.
    FloatToInterSpeed (0.5f, &step);
    effect.setIndexedParameter (P::pInterSpeed, 0.5f);
    EXPECT_EQ (effect.getAlfaStep(), step);
}

TEST (ContrastParameters, TheHiddenFftSizeValue)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    EXPECT_EQ (effect.getIndexedParameterName (P::pFftSize), "reserved");
    EXPECT_EQ (effect.getIndexedParameterText (P::pFftSize), " ");
    EXPECT_EQ (effect.getIndexedParameterTextFromValue (P::pFftSize, 0.5f, 64), " ");
    // Parsing gives 0 for any number typed here, which is not the default of 0.5, so a text cannot
    // be used to restore the size.
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pFftSize, "2048"), 0.0f);
    EXPECT_EQ (effect.getIndexedDefaultValue (P::pFftSize), 0.5f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFftSize), 0.5f);
    EXPECT_EQ (effect.getFftSize(), 2048);
    // Not a host parameter: hosts see the thirty.
    EXPECT_EQ (effect.getParameters().size(), 30);
    // The host's path ignores this index; only setIndexedParameter below changes the size.
    effect.setParameterFromHost (P::pFftSize, 1.0f);
    EXPECT_EQ (effect.getFftSize(), 2048);

    const int sizes[] = { 2048, 256, 512, 1024, 2048, 4096, 8192, 16384 };
    // Counting down matters: index 0 leaves the size alone, so at the end the 256 set by index 1
    // must still be there. The stored value follows even when the size does not.
    for (int h = 7; h >= 0; --h)
    {
        effect.setIndexedParameter (P::pFftSize, float (h) / 7.0f);
        EXPECT_EQ (effect.getFftSize(), h == 0 ? 256 : sizes[h]) << h; // 0 keeps the size
        EXPECT_EQ (effect.getProgram (0).fftSize, float (h) / 7.0f);
    }
    // A value of the same index changes nothing, not even the stored value.
    effect.setIndexedParameter (P::pFftSize, 0.02f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFftSize), 0.0f);

    // Every program change goes back to 2048 points.
    effect.setIndexedParameter (P::pFftSize, 1.0f);
    effect.setCurrentProgram (2);
    EXPECT_EQ (effect.getFftSize(), 2048);
    EXPECT_EQ (effect.getIndexedParameter (P::pFftSize), 0.5f);
}

// A host's write takes effect in two stages: what processing reads changes inside setValue, while
// the program record and the transfer table wait for the control side.
TEST (ContrastParameters, AHostsValueReachesTheFramesAtOnceAndTheRecordsOnTheControlSide)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    auto& parameters = effect.getParameters();
    const auto table = effect.getTransferTable();

    parameters[P::pGain]->setValue (0.5f);
    parameters[P::pBands]->setValue (1.0f);
    parameters[P::pMix]->setValue (0.25f);
    parameters[P::pEnd]->setValue (0.4f);
    parameters[P::pWeak]->setValue (0.8f);
    // What the frames read, before any control-side step.
    EXPECT_NEAR (effect.getLinearGain(), std::pow (10.0, -4.8 + 2.7), 1e-6);
    // Bands at 1 is the finest split, with a single bin in each band.
    EXPECT_EQ (effect.getBinsPerBand(), 1);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.25f);
    EXPECT_EQ (effect.getIndexedParameter (P::pEnd), 0.4f);
    // Weak is read from the host's parameter object here; its record side and its effect on the
    // table are checked after the control step.
    EXPECT_EQ (parameters[P::pWeak]->getValue(), 0.8f);

    // The next holder of the control lock applies the rest: records and the table.
    EXPECT_EQ (effect.getProgramName (0), "Init Contrast");
    EXPECT_EQ (effect.getProgram (0).gain, 0.5f);
    EXPECT_EQ (effect.getProgram (0).end, 0.4f);
    EXPECT_EQ (effect.getIndexedParameter (P::pWeak), 0.8f);
    // Weak shapes the table, so a table equal to the first copy would mean the new value never got
    // there.
    EXPECT_NE (effect.getTransferTable(), table);
}
