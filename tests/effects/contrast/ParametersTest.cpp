// The 30 parameters as hosts see them: names, identifiers, steps, texts, parsing, defaults,
// what setting each one stores, the threshold and range rules, the hidden FFT-size value, values
// from outside the range, and what a host's value changes at once.
#include "ContrastTestSupport.h"

#include "core/Utilities.h"

#include "tests/support/ParameterShape.h"

#include <gtest/gtest.h>

#include <limits>

using namespace cttest;
using P = Contrast;

namespace
{
const ParameterShape shapes[] = {
    { P::pPreset, "Preset", true, 16, 0.0f },
    { P::pSuperSlider, "SuperSlider", false, 1024, 0.0f },
    { P::pInterSpeed, "InterSpeed", false, 1024, 1.0f / 15.0f },
    { P::pLoadSpeed, "LoadSpeed", true, 2, 0.0f },
    { P::pWeak, "Weak", false, 1024, 0.1f },
    { P::pMedium, "Medium", false, 1024, 0.5f },
    { P::pStrong, "Strong", false, 1024, 0.9f },
    { P::pThreshold1, "Threshold1", false, 1024, 0.33f },
    { P::pThreshold2, "Threshold2", false, 1024, 0.66f },
    { P::pSmooth, "Smooth", false, 1024, 0.0f },
    { P::pGain, "Gain", false, 1024, 96.0f / 108.0f },
    { P::pMix, "Mix", false, 1024, 1.0f },
    { P::pBands, "Bands", false, 1024, 0.5f },
    { P::pBegin, "Begin", false, 1024, 0.0f },
    { P::pEnd, "End", false, 1024, 1.0f },
    { P::pAgitation1Ampl, "Agitation 1 Ampl", false, 1024, 0.0f },
    { P::pAgitation1Speed, "Agitation 1 Speed", false, 1024, 0.0f },
    { P::pAgitation, "Agitation", true, 2, 0.0f },
    { P::pWeakAgit, "Weak Agit", true, 8, 0.0f },
    { P::pMediumAgit, "Medium Agit", true, 8, 0.0f },
    { P::pStrongAgit, "Strong Agit", true, 8, 0.0f },
    { P::pSmoothAgit, "Smooth Agit", true, 8, 0.0f },
    { P::pMixAgit, "Mix Agit", true, 8, 0.0f },
    { P::pGainAgit, "Gain Agit", true, 8, 0.0f },
    { P::pAgitation2Ampl, "Agitation 2 Ampl", false, 1024, 0.0f },
    { P::pAgitation3Ampl, "Agitation 3 Ampl", false, 1024, 0.0f },
    { P::pAgitation4Ampl, "Agitation 4 Ampl", false, 1024, 0.0f },
    { P::pAgitation2Speed, "Agitation 2 Speed", false, 1024, 0.0f },
    { P::pAgitation3Speed, "Agitation 3 Speed", false, 1024, 0.0f },
    { P::pAgitation4Speed, "Agitation 4 Speed", false, 1024, 0.0f },
};
} // namespace

TEST (ContrastParameters, NamesIdentifiersStepsAndDefaults)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    ASSERT_EQ (effect.getParameters().size(), P::numParameters);
    static_assert (std::size (shapes) == P::numParameters, "one row per parameter");

    for (int i = 0; i < P::numParameters; ++i)
    {
        const auto& s = shapes[i];
        ASSERT_EQ (s.index, i);
        auto* parameter = effect.getParameters()[i];
        EXPECT_EQ (parameter->getName (64), juce::String (s.name)) << i;
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter)->paramID, juce::String (i));
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_EQ (parameter->isDiscrete(), s.discrete) << s.name;
        EXPECT_EQ (parameter->getNumSteps(), s.steps) << s.name;
        EXPECT_NEAR (parameter->getDefaultValue(), s.defaultValue, 1e-6f) << s.name;
        EXPECT_EQ (parameter->isMetaParameter(), i <= P::pSuperSlider) << s.name;
        EXPECT_TRUE (parameter->isAutomatable()) << s.name;
        // A new instance stands at the defaults; End applies as 0.999.
        EXPECT_NEAR (effect.getIndexedParameter (i), i == P::pEnd ? 0.999f : s.defaultValue, 1e-6f) << s.name;
        EXPECT_EQ (effect.getIndexedParameterStat (i), (i >= P::pWeak && i <= P::pSmooth) || i == P::pBegin || i == P::pEnd) << s.name;
    }
    EXPECT_EQ (effect.getIndexedParameter (P::pGain), contrast::zeroDecibelGain());
    EXPECT_TRUE (effect.isPreset (P::pPreset));
    EXPECT_TRUE (effect.isSuperSlider (P::pSuperSlider));
    EXPECT_TRUE (effect.isAgitatorParam (P::pAgitation1Ampl) && effect.isAgitatorParam (P::pAgitation1Speed));
    EXPECT_FALSE (effect.isAgitatorParam (P::pAgitation2Ampl));
}

TEST (ContrastParameters, TextsForChosenValuesAndParsingBack)
{
    SetUtilSampleRate (44100);
    Contrast effect (qor::deliverables::vstContrastStereo);
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { P::pWeak, 0.1f, " 10" },
        { P::pMedium, 0.5f, " 50" },
        { P::pStrong, 1.0f, "100" },
        { P::pThreshold1, 0.33f, " 33" },
        { P::pThreshold2, 0.66f, " 66" },
        { P::pSmooth, 0.0f, "  0" },
        { P::pGain, 96.0f / 108.0f, "   0" },
        { P::pGain, 0.0f, "-96" },
        { P::pGain, 0.001f, " -96" },
        { P::pGain, 0.5f, " -42" },
        { P::pGain, 1.0f, "  12" },
        { P::pBands, 0.0f, "1" },
        { P::pBands, 0.3f, "8" },
        { P::pBands, 0.5f, "32" },
        { P::pBands, 1.0f, "1024" },
        { P::pBegin, 0.0f, "   0" },
        { P::pBegin, 0.2f, "4410" },
        { P::pEnd, 0.5f, "11.02" },
        { P::pEnd, 0.999f, "22.03" },
        { P::pWeakAgit, 6.0f / 7.0f, "on" },
        { P::pGainAgit, 3.0f / 7.0f, "off" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, c.value, 64), juce::String (c.text)) << c.index << " at " << c.value;
        // Every text a host shows reads back to a value with that text (the gain's floor has two
        // spellings).
        const float parsed = effect.getIndexedParameterValueFromText (c.index, c.text);
        EXPECT_GE (parsed, 0.0f);
        EXPECT_LE (parsed, 1.0f);
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, parsed, 64).trim(), juce::String (c.text).trim()) << c.index << " " << c.text;
    }

    // The current value's text follows what the processor does.
    effect.setIndexedParameter (P::pAgitation, 0.3f);
    EXPECT_EQ (effect.getIndexedParameterText (P::pAgitation), "off");
    effect.setIndexedParameter (P::pLoadSpeed, 0.7f);
    EXPECT_EQ (effect.getIndexedParameterText (P::pLoadSpeed), "on");
    EXPECT_EQ (effect.getIndexedParameter (P::pLoadSpeed), 1.0f);
    effect.setIndexedParameter (P::pGain, 0.75f);
    EXPECT_EQ (effect.getIndexedParameterText (P::pGain), " -15");

    // The number of bands at 2048 points, whatever the size in use.
    effect.setIndexedParameter (P::pFftSize, 1.0f);
    EXPECT_EQ (effect.getIndexedParameterText (P::pBands), "32");
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "32"), 0.5f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "40"), 0.5f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "5000"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pBands, "none"), 0.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pAgitation, "ON"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pLoadSpeed, "off"), 0.0f);
}

TEST (ContrastParameters, SettingStoresLiveAndInTheCurrentProgram)
{
    Contrast effect (qor::deliverables::vstContrastStereo);
    effect.setCurrentProgram (3);
    struct Case
    {
        int index;
        float value;
        float ContrastProgram::*field;
    };
    const Case cases[] = {
        { P::pInterSpeed, 0.25f, &ContrastProgram::interSpeed },
        { P::pWeak, 0.2f, &ContrastProgram::weak },
        { P::pMedium, 0.3f, &ContrastProgram::medium },
        { P::pStrong, 0.4f, &ContrastProgram::strong },
        { P::pThreshold1, 0.1f, &ContrastProgram::threshold1 },
        { P::pThreshold2, 0.8f, &ContrastProgram::threshold2 },
        { P::pSmooth, 0.6f, &ContrastProgram::smooth },
        { P::pGain, 0.7f, &ContrastProgram::gain },
        { P::pMix, 0.8f, &ContrastProgram::mix },
        { P::pBands, 0.9f, &ContrastProgram::bands },
        { P::pBegin, 0.05f, &ContrastProgram::begin },
        { P::pEnd, 0.6f, &ContrastProgram::end },
        { P::pAgitation1Ampl, 0.15f, &ContrastProgram::agitAmpl1 },
        { P::pAgitation3Ampl, 0.35f, &ContrastProgram::agitAmpl3 },
        { P::pAgitation1Speed, 0.45f, &ContrastProgram::agitSpeed1 },
        { P::pAgitation4Speed, 0.55f, &ContrastProgram::agitSpeed4 },
        { P::pAgitation, 0.65f, &ContrastProgram::agitation },
    };
    for (const auto& c : cases)
    {
        effect.setIndexedParameter (c.index, c.value);
        EXPECT_EQ (effect.getIndexedParameter (c.index), c.value) << c.index;
        EXPECT_EQ (effect.getProgram (3).*c.field, c.value) << c.index;
        EXPECT_NE (effect.getProgram (0).*c.field, c.value) << c.index;
    }
    for (int k = 0; k < 6; ++k)
    {
        const float v = float (7 - k) / 7.0f; // on, groups 0..3, then off
        effect.setIndexedParameter (P::pWeakAgit + k, v);
        EXPECT_EQ (effect.getProgram (3).agitChoice[k], v);
        EXPECT_EQ (effect.getIndexedParameter (P::pWeakAgit + k), v);
    }
    effect.setIndexedParameter (P::pLoadSpeed, 1.0f);
    EXPECT_EQ (effect.getProgram (3).loadSpeed, 1);

    // The derived values the frames read.
    EXPECT_NEAR (effect.getLinearGain(), std::pow (10.0, -4.8 + 5.4 * 0.7), 1e-6);
    EXPECT_EQ (effect.getBinsPerBand(), 2);
    effect.setIndexedParameter (P::pBands, 0.0f);
    EXPECT_EQ (effect.getBinsPerBand(), 1024);

    effect.setIndexedParameter (P::pSuperSlider, 0.5f);
    EXPECT_EQ (effect.getProgram (3).superSlider, 0.5f);
}

TEST (ContrastParameters, ThresholdsAndRangeKeepTheirOrder)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, float>> sets;
        int index;
        float expected;
    };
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

    const auto before = parameterValues (effect);
    const auto table = effect.getTransferTable();
    for (int i = 0; i < P::numParameters; ++i)
        effect.setIndexedParameter (i, std::numeric_limits<float>::quiet_NaN());
    effect.setIndexedParameter (P::pFftSize, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (parameterValues (effect), before);
    EXPECT_EQ (effect.getTransferTable(), table);
}

TEST (ContrastParameters, PresetValuesLoadTheirSlotAndInterSpeedZeroIsImmediate)
{
    ClockedContrast effect;
    effect.setIndexedParameter (P::pPreset, 1.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), 15);
    effect.setIndexedParameter (P::pPreset, 14.0f / 15.0f + 0.01f);
    EXPECT_EQ (effect.getInterpolationTarget(), 14);
    effect.setIndexedParameter (P::pPreset, 14.0f / 15.0f - 0.001f);
    EXPECT_EQ (effect.getInterpolationTarget(), 13);
    EXPECT_TRUE (effect.getUpdatePresetStatus());

    effect.setIndexedParameter (P::pInterSpeed, 0.0f);
    EXPECT_EQ (effect.getAlfaStep(), 1.0f);
    float step = 0.0f;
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
    EXPECT_EQ (effect.getIndexedParameterValueFromText (P::pFftSize, "2048"), 0.0f);
    EXPECT_EQ (effect.getIndexedDefaultValue (P::pFftSize), 0.5f);
    EXPECT_EQ (effect.getIndexedParameter (P::pFftSize), 0.5f);
    EXPECT_EQ (effect.getFftSize(), 2048);
    // Not a host parameter: hosts see the thirty.
    EXPECT_EQ (effect.getParameters().size(), 30);
    effect.setParameterFromHost (P::pFftSize, 1.0f);
    EXPECT_EQ (effect.getFftSize(), 2048);

    const int sizes[] = { 2048, 256, 512, 1024, 2048, 4096, 8192, 16384 };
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
    EXPECT_EQ (effect.getBinsPerBand(), 1);
    EXPECT_EQ (effect.getIndexedParameter (P::pMix), 0.25f);
    EXPECT_EQ (effect.getIndexedParameter (P::pEnd), 0.4f);
    EXPECT_EQ (parameters[P::pWeak]->getValue(), 0.8f);

    // The next holder of the control lock applies the rest: records and the table.
    EXPECT_EQ (effect.getProgramName (0), "Init Contrast");
    EXPECT_EQ (effect.getProgram (0).gain, 0.5f);
    EXPECT_EQ (effect.getProgram (0).end, 0.4f);
    EXPECT_EQ (effect.getIndexedParameter (P::pWeak), 0.8f);
    EXPECT_NE (effect.getTransferTable(), table);
}
