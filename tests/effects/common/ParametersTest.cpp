// The parameters every spectral effect shares, as a table over the effects: indices outside the
// table, and the texts of the shared parameters read back.
#include "EffectTraits.h"

#include <gtest/gtest.h>

using namespace effecttest;

template <typename T>
class Parameters : public ::testing::Test
{
};
TYPED_TEST_SUITE (Parameters, SpectralEffects, EffectName);

TYPED_TEST (Parameters, IndicesOutsideTheTableAreIgnored)
{
    using T = TypeParam;
    typename T::Effect effect (T::deliverable());
    for (int outside : T::outsideIndices())
    {
        SCOPED_TRACE (outside);
        EXPECT_EQ (effect.getIndexedParameterName (outside), "");
        EXPECT_EQ (effect.getIndexedParameterText (outside), " ");
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (outside, 0.5f, 64), " ");
        EXPECT_EQ (effect.getIndexedParameterValueFromText (outside, "12"), 0.0f);
        EXPECT_EQ (effect.getIndexedParameter (outside), 0.0f);
        EXPECT_EQ (effect.getIndexedParameterNumSteps (outside), 1024);
        EXPECT_FALSE (effect.getIndexedParameterDiscrete (outside));
        EXPECT_EQ (effect.getIndexedDefaultValue (outside), 0.0f);
        const auto before = T::parameterValues (effect);
        effect.setIndexedParameter (outside, 0.7f);
        EXPECT_EQ (T::parameterValues (effect), before);
    }
}

TYPED_TEST (Parameters, SharedTextsAndParsingBack)
{
    using T = TypeParam;
    using Effect = typename T::Effect;
    Effect effect (T::deliverable());
    struct Case
    {
        int index;
        float value;
        const char* text;
    };
    std::vector<Case> cases = {
        { Effect::pPreset, 0.0f, " 1" },
        { Effect::pPreset, 14.0f / 15.0f, "15" },
        { Effect::pPreset, 1.0f, "16" },
        { Effect::pSuperSlider, 0.0f, " 1.00" },
        { Effect::pSuperSlider, 0.5f, " 4.50" },
        { Effect::pSuperSlider, 1.0f, " 8.00" },
        { Effect::pInterSpeed, 0.0f, "0.0 s" },
        { Effect::pInterSpeed, 1.0f / 15.0f, "1.3 s" },
        { Effect::pInterSpeed, 1.0f, "60.0 s" },
        { Effect::pLoadSpeed, 0.49f, "off" },
        { Effect::pLoadSpeed, 0.5f, "on" },
        { Effect::pMix, 0.25f, " 25 %" },
        { Effect::pMix, 1.0f, "100 %" },
        { Effect::pAgitation1Ampl, 0.5f, "11.9 %" },
        { Effect::pAgitation4Ampl, 1.0f, "100.0 %" },
        { Effect::pAgitation1Speed, 0.5f, "2.85 s" },
        { Effect::pAgitation3Speed, 1.0f, "60.00 s" },
    };
    // Where each effect's agitation switch acts, its text says.
    for (const auto& row : T::agitationSwitchTexts())
        cases.push_back ({ Effect::pAgitation, row.value, row.text });

    for (const auto& c : cases)
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, c.value, 64), juce::String (c.text)) << c.index << " at " << c.value;

    // A text read back gives a value that shows the same text (the super slider shows a preset
    // number but reads a position: below).
    for (const auto& c : cases)
    {
        if (c.index == Effect::pSuperSlider)
            continue;
        const float parsed = effect.getIndexedParameterValueFromText (c.index, c.text);
        const bool isSwitch = c.index == Effect::pLoadSpeed || c.index == Effect::pAgitation;
        if (isSwitch && ! T::switchTextsParse)
        {
            EXPECT_EQ (parsed, 0.0f) << c.index;
            continue;
        }
        EXPECT_GE (parsed, 0.0f);
        EXPECT_LE (parsed, 1.0f);
        EXPECT_EQ (effect.getIndexedParameterTextFromValue (c.index, parsed, 64), juce::String (c.text)) << c.index << " " << c.text;
    }

    // Positions outside the travel are held to it before they index anything.
    EXPECT_EQ (effect.getIndexedParameterValueFromText (Effect::pPreset, "40"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (Effect::pPreset, "-3"), 0.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (Effect::pSuperSlider, "3"), 1.0f);
    EXPECT_EQ (effect.getIndexedParameterValueFromText (Effect::pSuperSlider, "0.25"), 0.25f);
}
