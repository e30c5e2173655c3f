// The 27 parameters as hosts see them: names, steps, texts, parsing, defaults, and what setting
// each one stores.
#include "SpectrobendTestSupport.h"

#include "tests/support/ParameterShape.h"

#include <gtest/gtest.h>

#include <functional>

using namespace sbtest;
using P = Spectrobend;

namespace
{
const ParameterShape shapes[] = {
    { P::pPreset, "Preset", true, 16, 0.0f },
    { P::pSuperSlider, "SuperSlider", false, 1024, 0.0f },
    { P::pInterSpeed, "InterSpeed", false, 1024, 0.06666667f },
    { P::pLoadSpeed, "LoadSpeed", true, 2, 0.0f },
    { P::pBands, "Bands", true, 6, 0.1f },
    { P::pMix, "Mix", false, 1024, 1.0f },
    { P::pGain, "Gain", false, 1024, 96.0f / 108.0f },
    { P::pSmooth, "Smooth", false, 1024, 0.0f },
    { P::pScale, "Scale", true, 3, 0.0f },
    { P::pQuality, "Quality", true, 2, 1.0f },
    { P::pInterpolation, "Interpolation", true, 2, 0.0f },
    { P::pInputFrequency, "Input Frequency", false, 1024, 0.0f },   // its current value
    { P::pOutputFrequency, "Output Frequency", false, 1024, 0.0f }, // its current value
    { P::pNotUsed, "Not Used", false, 1024, 0.0f },
    { P::pAgitation1Ampl, "Agitation 1 Ampl", false, 1024, 0.0f },
    { P::pAgitation1Speed, "Agitation 1 Speed", false, 1024, 0.0f },
    { P::pAgitation, "Agitation", true, 2, 0.0f },
    { P::pGainAgit, "Gain Agit", true, 8, 0.0f },
    { P::pMixAgit, "Mix Agit", true, 8, 0.0f },
    { P::pSmoothAgit, "Smooth Agit", true, 8, 0.0f },
    { P::pCurveAgit, "Curve Agit", true, 8, 0.0f },
    { P::pAgitation2Ampl, "Agitation 2 Ampl", false, 1024, 0.0f },
    { P::pAgitation3Ampl, "Agitation 3 Ampl", false, 1024, 0.0f },
    { P::pAgitation4Ampl, "Agitation 4 Ampl", false, 1024, 0.0f },
    { P::pAgitation2Speed, "Agitation 2 Speed", false, 1024, 0.0f },
    { P::pAgitation3Speed, "Agitation 3 Speed", false, 1024, 0.0f },
    { P::pAgitation4Speed, "Agitation 4 Speed", false, 1024, 0.0f },
};
} // namespace

TEST (SpectrobendParameters, NamesStepsAndDefaults)
{
    Spectrobend effect (qor::deliverables::vst3Warp);
    ASSERT_EQ (effect.getParameters().size(), P::numParameters);
    static_assert (std::size (shapes) == P::numParameters, "one row per parameter");

    for (const auto& s : shapes)
    {
        auto* parameter = effect.getParameters()[s.index];
        EXPECT_EQ (parameter->getName (64), juce::String (s.name)) << s.index;
        EXPECT_EQ (parameter->isDiscrete(), s.discrete) << s.name;
        EXPECT_EQ (parameter->getNumSteps(), s.steps) << s.name;
        if (s.index == P::pInputFrequency || s.index == P::pOutputFrequency)
            EXPECT_EQ (parameter->getDefaultValue(), effect.getIndexedParameter (s.index)) << s.name;
        else
            EXPECT_NEAR (parameter->getDefaultValue(), s.defaultValue, 1e-6f) << s.name;
        EXPECT_EQ (parameter->isMetaParameter(), s.index <= P::pSuperSlider) << s.name;
    }
}

TEST (SpectrobendParameters, TextsForChosenValuesAndParsingBack)
{
    Spectrobend effect (qor::deliverables::vst3Warp); // not prepared: frequencies at 44100 Hz
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { P::pBands, 0.0f, "128" },
        { P::pBands, 0.1f, "256" },
        { P::pBands, 0.5f, "1024" },
        { P::pBands, 1.0f, "4096" },
        { P::pGain, 0.0f, "-96 dB" },
        { P::pGain, 0.5f, " -42 dB" },
        { P::pGain, 96.0f / 108.0f, "   0 dB" },
        { P::pGain, 1.0f, "  12 dB" },
        { P::pSmooth, 0.1f, " 10 %" },
        { P::pScale, 0.0f, "linear" },
        { P::pScale, 0.5f, "log A" },
        { P::pScale, 0.75f, "log B" },
        { P::pQuality, 0.0f, "low res" },
        { P::pQuality, 1.0f, "hi res" },
        { P::pInterpolation, 0.0f, "linear" },
        { P::pInterpolation, 1.0f, "curve" },
        { P::pInputFrequency, 0.5f, "11025" },
        { P::pOutputFrequency, 0.1f, " 2205" },
        { P::pNotUsed, 0.3f, " " },
        { P::pGainAgit, 0.5f, "off" },
        { P::pCurveAgit, 0.51f, "on" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, c.value, 64), juce::String (c.text)) << c.index << " at " << c.value;

    // A text read back gives a value that shows the same text.
    for (const auto& c : cases)
    {
        const float parsed = effect.getIndexedParameterValueFromText (c.index, c.text);
        const bool hasParser = c.index != P::pLoadSpeed && c.index != P::pBands && c.index != P::pScale && c.index != P::pQuality
                               && c.index != P::pInterpolation && c.index != P::pNotUsed && c.index != P::pAgitation
                               && c.index != P::pGainAgit && c.index != P::pCurveAgit;
        if (hasParser)
            EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, parsed, 64), juce::String (c.text)) << c.index << " " << c.text;
        else
            EXPECT_EQ (parsed, 0.0f) << c.index;
    }
}

TEST (SpectrobendParameters, CurrentTextsReadTheSwitchesAndTheTempo)
{
    Spectrobend effect (qor::deliverables::vst3Warp);
    effect.setIndexedParameter (P::pAgitation, 0.7f);
    effect.setIndexedParameter (P::pLoadSpeed, 0.9f);
    EXPECT_EQ (effect.getIndexedParameterText (P::pAgitation), "on");
    EXPECT_EQ (effect.getIndexedParameterText (P::pLoadSpeed), "on");
    EXPECT_EQ (effect.getIndexedParameter (P::pLoadSpeed), 1.0f);
    EXPECT_EQ (effect.getIndexedParameter (P::pAgitation), 0.7f);

    // Synced without a host tempo (a whole note of 4 s): the 1.3 s shown snap to a quarter note.
    EXPECT_EQ (effect.getIndexedParameterText (P::pInterSpeed), "1.3 s");
    ASSERT_TRUE (effect.SetSyncMode (P::pInterSpeed, true));
    EXPECT_EQ (effect.getIndexedParameterText (P::pInterSpeed), "1/4");
    EXPECT_EQ (effect.getIndexedParameterTextFromValue (P::pInterSpeed, 0.5f, 64), "1/4");
    EXPECT_EQ (effect.getProgram (0).sync[P::pInterSpeed].on, 1);
    EXPECT_EQ (effect.getProgram (0).sync[P::pInterSpeed].note, 8);

    effect.setIndexedParameter (P::pAgitation2Speed, 0.5f);
    ASSERT_TRUE (effect.SetSyncMode (P::pAgitation2Speed, true));
    EXPECT_EQ (effect.getIndexedParameterText (P::pAgitation2Speed), "T/1");
    EXPECT_EQ (effect.getIndexedParameterTextFromValue (P::pAgitation2Speed, 0.5f, 64), "2.85 s"); // always the time
    EXPECT_EQ (effect.getProgram (0).sync[P::pAgitation2Speed].on, 1);

    // Not sync-able: the request is refused, the text stays the time.
    EXPECT_TRUE (effect.SetSyncMode (P::pMix, true));
    EXPECT_FALSE (effect.GetSyncMode (P::pMix));
}

TEST (SpectrobendParameters, SettingStoresIntoTheCurrentProgram)
{
    Spectrobend effect (qor::deliverables::vst3Warp);
    effect.setCurrentProgram (3);
    using Field = std::function<float (const SpectrobendProgram&)>;
    struct Case
    {
        int index;
        float value;
        Field field;
    };
    const Case cases[] = {
        { P::pSuperSlider, 0.3f, [] (auto& p)
          { return p.superSlider; } },
        { P::pInterSpeed, 0.4f, [] (auto& p)
          { return p.interSpeed; } },
        { P::pLoadSpeed, 1.0f, [] (auto& p)
          { return float (p.loadSpeed); } },
        { P::pBands, 0.2f, [] (auto& p)
          { return p.bands; } },
        { P::pMix, 0.35f, [] (auto& p)
          { return p.mix; } },
        { P::pGain, 0.6f, [] (auto& p)
          { return p.gain; } },
        { P::pSmooth, 0.45f, [] (auto& p)
          { return p.smooth; } },
        { P::pScale, 0.5f, [] (auto& p)
          { return p.scale; } },
        { P::pQuality, 0.0f, [] (auto& p)
          { return p.quality; } },
        { P::pInterpolation, 1.0f, [] (auto& p)
          { return p.interpolation; } },
        { P::pOutputFrequency, 0.25f, [] (auto& p)
          { return p.points[0].y; } },
        { P::pAgitation1Ampl, 0.15f, [] (auto& p)
          { return p.agitAmpl1; } },
        { P::pAgitation1Speed, 0.25f, [] (auto& p)
          { return p.agitSpeed1; } },
        { P::pAgitation2Ampl, 0.35f, [] (auto& p)
          { return p.agitAmpl2; } },
        { P::pAgitation3Ampl, 0.45f, [] (auto& p)
          { return p.agitAmpl3; } },
        { P::pAgitation4Ampl, 0.55f, [] (auto& p)
          { return p.agitAmpl4; } },
        { P::pAgitation2Speed, 0.65f, [] (auto& p)
          { return p.agitSpeed2; } },
        { P::pAgitation3Speed, 0.75f, [] (auto& p)
          { return p.agitSpeed3; } },
        { P::pAgitation4Speed, 0.85f, [] (auto& p)
          { return p.agitSpeed4; } },
        { P::pAgitation, 1.0f, [] (auto& p)
          { return p.agitation; } },
        { P::pGainAgit, 1.0f, [] (auto& p)
          { return p.agitSelect[0]; } },
        { P::pMixAgit, 6.0f / 7.0f, [] (auto& p)
          { return p.agitSelect[1]; } },
        { P::pSmoothAgit, 5.0f / 7.0f, [] (auto& p)
          { return p.agitSelect[2]; } },
        { P::pCurveAgit, 4.0f / 7.0f, [] (auto& p)
          { return p.agitSelect[3]; } },
    };
    for (const auto& c : cases)
    {
        effect.setIndexedParameter (c.index, c.value);
        EXPECT_FLOAT_EQ (c.field (effect.getProgram (3)), c.value) << c.index;
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (c.index), c.value) << c.index;
        EXPECT_NE (c.field (effect.getProgram (0)), c.value) << "program 0 untouched, " << c.index;
    }
}

TEST (SpectrobendParameters, EdgeCasesOfTheirEffects)
{
    ClockedSpectrobend effect;

    effect.setIndexedParameter (P::pPreset, 1.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), 15);
    effect.setIndexedParameter (P::pPreset, 14.0f / 15.0f);
    EXPECT_EQ (effect.getInterpolationTarget(), 14);
    effect.setIndexedParameter (P::pPreset, 9.0f); // held to the travel
    EXPECT_EQ (effect.getInterpolationTarget(), 15);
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
