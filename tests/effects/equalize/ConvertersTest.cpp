// The band-gain and band-number converters, and the level texts the equalisers show.
#include "EqualizeTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
using convertertest::stepped;
using convertertest::textOf;
using convertertest::valueOf;
} // namespace

// A gain position runs from 0 to 1 and covers -96 to 12 dB along a curve: 0.5 reads -15, where a
// straight line would give -96 + 0.5 * 108 = -42. Positions outside the range are held to its
// ends, and not-a-number counts as the bottom. Texts are padded to three characters.
TEST (EqualConverters, BandGainTexts)
{
    const struct
    {
        float x;
        const char* text;
    } cases[] = {
        { 0.0f, "-96" },
        { 1.0f, " 12" },
        { 0.5f, "-15" },
        { 0.7102459f, "  0" },
        { 0.8324153f, "  6" },
        { -1.0f, "-96" },
        { std::nanf (""), "-96" },
        { 3.0f, " 12" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (textOf (FloatToGainStr, c.x), c.text) << c.x;
}

TEST (EqualConverters, BandGainParsing)
{
    const struct
    {
        const char* text;
        float x;
    } cases[] = {
        { "0", 0.7102459f },
        { "6", 0.8324153f },
        { "12", 1.0f },
        { "-96", 0.0f },
        { "-200", 0.0f },
        // Above about +25.5 dB the curve's logarithm has no value: the top of the range.
        { "30", 1.0f },
        { "25.5", 1.0f },
        { "1e9", 1.0f },
        { "inf", 1.0f },
        { "nan", 0.0f },
        { "", 0.0f },
        { "abc", 0.0f },
    };
    for (const auto& c : cases)
    {
        const float x = valueOf (GainStrToFloat, c.text);
        EXPECT_FLOAT_EQ (x, c.x) << "\"" << c.text << "\"";
        // EXPECT_FLOAT_EQ takes -0.0 and 0.0 as equal, so a negative zero needs this check of its
        // own.
        EXPECT_FALSE (std::signbit (x)) << "\"" << c.text << "\"";
    }

    // Every whole decibel of the range reads back as itself.
    for (int dB = -96; dB <= 12; ++dB)
    {
        const float x = valueOf (GainStrToFloat, std::to_string (dB).c_str());
        // The position is compared in unrounded decibels, because the text below shows whole ones
        // and would hide a small error.
        EXPECT_NEAR (GainDecibels (x), double (dB), 1.0e-4) << dB;
        EXPECT_EQ (textOf (FloatToGainStr, x), juce::String (dB).paddedLeft (' ', 3).toStdString()) << dB;
    }
}

TEST (EqualConverters, BandGainFactors)
{
    float g = 0.0f;
    FloatToGain (0.0f, &g);
    // The factor is 10^(dB / 20): -96 dB gives 1.585e-5 and 12 dB gives 3.981.
    EXPECT_NEAR (g, 1.585e-5f, 0.001e-5f);
    FloatToGain (1.0f, &g);
    EXPECT_NEAR (g, 3.981f, 0.001f);
    FloatToGain (0.7102459f, &g);
    EXPECT_NEAR (g, 1.0f, 2.0e-6f);
    float level = 0.0f;
    FloatToACGain (0.0f, &level);
    EXPECT_NEAR (level, 1.585e-5f, 0.001e-5f);
    FloatToACGain (1.0f, &level);
    EXPECT_NEAR (level, 3.981f, 0.001f);
}

TEST (EqualConverters, BandGainSteps)
{
    // Each case holds the stepper, the text it starts from, whether the step is the large one (3
    // dB instead of 1) and the resulting text. The start is held to the range before the step and
    // the result after it: "500" counts as 12, and 12 - 3 gives 9. Unreadable text starts at -96,
    // so one small step up gives -95.
    const convertertest::StepCase cases[] = {
        { IncGain, "-1", true, "2.000000" },
        { DecGain, "-95", true, "-96.000000" },
        { IncGain, "  0", false, "1.000000" },
        { DecGain, "  0", false, "-1.000000" },
        { IncGain, " 11", true, "12.000000" },
        { IncGain, " 12", false, "12.000000" },
        { DecGain, "-96", false, "-96.000000" },
        { IncGain, "30", false, "12.000000" },
        { DecGain, "500", true, "9.000000" },
        { DecGain, "nan", false, "-96.000000" },
        { IncGain, "", false, "-95.000000" },
    };
    convertertest::expectSteps (cases);
}

TEST (EqualConverters, BandNumbers)
{
    // The position is the band number divided by 31, so 0 is a valid position although the
    // steppers below stop at band 1.
    EXPECT_EQ (valueOf (BandeStrToFloat, "31"), 1.0f);
    EXPECT_EQ (valueOf (BandeStrToFloat, "0"), 0.0f);
    EXPECT_FLOAT_EQ (valueOf (BandeStrToFloat, "5"), 5.0f / 31.0f);
    EXPECT_EQ (valueOf (BandeStrToFloat, "99"), 1.0f);
    EXPECT_EQ (valueOf (BandeStrToFloat, "-4"), 0.0f);
    EXPECT_EQ (valueOf (BandeStrToFloat, "nan"), 0.0f);

    // Steps are 1 or 3 bands, and the result is held to 1..31: 3 - 3 = 0 becomes 1. Text without a
    // number counts as band 1, so "x" steps up to 2, while "-5" is read as it stands and -5 + 1 =
    // -4 ends at 1.
    const convertertest::StepCase cases[] = {
        { DecBande, "1", false, "1" },
        { DecBande, "3", true, "1" },
        { IncBande, "30", true, "31" },
        { IncBande, "31", false, "31" },
        { IncBande, " 5:   63", false, "6" }, // the selected band's text
        { DecBande, "18: 1250", true, "15" },
        { IncBande, "x", false, "2" },
        { DecBande, "1e9", false, "1" }, // an integer, as "%d" reads it
        { IncBande, "-5", false, "1" },
        { IncBande, "99999999999", false, "31" },
    };
    convertertest::expectSteps (cases);
}

TEST (EqualConverters, LevelTextsHaveNoUnit)
{
    // Exactly 0 gives a three-character text; the other positions are padded to four, even 0.001,
    // whose -95.892 dB also rounds to -96.
    EXPECT_EQ (textOf (FloatToGainACNoUnitStr, 0.0f), "-96");
    EXPECT_EQ (textOf (FloatToGainACNoUnitStr, 1.0f), "  12");
    EXPECT_EQ (textOf (FloatToGainACNoUnitStr, 0.5f), " -42");
    EXPECT_EQ (textOf (FloatToGainACNoUnitStr, 0.001f), " -96");
    // Levels lie on a straight line over the 108 dB range, so 0 dB sits at (0 + 96) / 108.
    EXPECT_FLOAT_EQ (valueOf (GainACStrToFloat, "0"), 96.0f / 108.0f);
    EXPECT_EQ (valueOf (GainACStrToFloat, "-96"), 0.0f);
    EXPECT_EQ (valueOf (GainACStrToFloat, "-96.5"), 0.0f);
    EXPECT_EQ (valueOf (GainACStrToFloat, "20"), 1.0f);
    // -93 - 6 = -99 is held to the bottom, which has the shorter text.
    EXPECT_EQ (stepped (DecGainACNoUnit, "-93", true), "-96");
    EXPECT_EQ (stepped (IncGainACNoUnit, "11", false), "  12");
    EXPECT_EQ (stepped (IncGainACNoUnit, "12", false), "  12");
    // The large step up moves as far as the large step down (6 dB), not 0.1 dB that the
    // text's whole decibels would round away.
    EXPECT_EQ (stepped (IncGainACNoUnit, "  -6", true), "   0");
    EXPECT_EQ (stepped (DecGainACNoUnit, "   0", true), "  -6");
}
