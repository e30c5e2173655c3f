// The shift and scale converters: texts of chosen values, parsing, steps, units, and what
// texts from outside give.
#include "effects/slidespec/SlidespecConverters.h"

#include "core/Utilities.h"
#include "tests/support/ConverterText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
using convertertest::stepped;
using convertertest::textOf;

/** What a parser reads; -1 where it sets nothing. */
float value (void (*f) (char*, float*), const char* text)
{
    // A knob value lies between 0 and 1, so -1 cannot be mistaken for something the parser wrote.
    return convertertest::valueOf (f, text, -1.0f);
}
} // namespace

TEST (SlidespecConverters, TextsOfChosenValues)
{
    // The shift is not linear: halfway from the centre to the top gives 476.8, not 2000. The scale
    // in semitones is 24 * x - 12, so 0.79248 gives 7.02, and the ratio is 2 to the power 2 * x -
    // 1. The leading spaces belong to the expected texts. Not-a-number falls to the lower end.
    const convertertest::TextCase cases[] = {
        { FloatToShiftStr, 0.5f, "  -0.0" },
        { FloatToShiftStr, 1.0f, "4000.0" },
        { FloatToShiftStr, 0.0f, "-4000.0" },
        { FloatToShiftStr, 0.75f, " 476.8" },
        { FloatToShiftStr, 0.25f, "-476.8" },
        { FloatToScaleTStr, 0.5f, "0.00" },
        { FloatToScaleTStr, 0.0f, "-12.00" },
        { FloatToScaleTStr, 1.0f, "12.00" },
        { FloatToScaleTStr, 0.79248f, "7.02" },
        { FloatToScaleStr, 0.5f, "  1.00" },
        { FloatToScaleStr, 1.0f, "  2.00" },
        { FloatToScaleStr, 0.0f, "  0.50" },
        // Knob values from outside the travel are held to it.
        { FloatToShiftStr, std::numeric_limits<float>::quiet_NaN(), "-4000.0" },
        { FloatToScaleTStr, 7.0f, "12.00" },
    };
    convertertest::expectTexts (cases);
}

TEST (SlidespecConverters, ParsingTexts)
{
    // Results stay within 0 to 1 however large the number is. A text without a usable number gives
    // the centre for the shift and for the semitones, whereas a ratio of zero or less goes to the
    // bottom.
    const convertertest::ValueCase cases[] = {
        { ShiftStrToFloat, "-0.0", 0.5f },
        { ShiftStrToFloat, "0", 0.5f },
        { ShiftStrToFloat, "5000", 1.0f },
        { ShiftStrToFloat, "-5000", 0.0f },
        { ShiftStrToFloat, "4000", 1.0f },
        { ShiftStrToFloat, "inf", 1.0f },
        { ShiftStrToFloat, "Hz", 0.5f }, // no number: no shift
        { ScaleStrToFloat, "1", 0.5f },
        { ScaleStrToFloat, "2", 1.0f },
        { ScaleStrToFloat, "0.5", 0.0f },
        { ScaleStrToFloat, "  1", 0.5f },
        { ScaleStrToFloat, "0", 0.0f }, // no logarithm: the lowest ratio
        { ScaleStrToFloat, "-3", 0.0f },
        { ScaleStrToFloat, "9", 1.0f },
        { ScaleTStrToFloat, "12", 1.0f },
        { ScaleTStrToFloat, "0", 0.5f },
        { ScaleTStrToFloat, "-12", 0.0f },
        { ScaleTStrToFloat, "-40", 0.0f },
        { ScaleTStrToFloat, "nan", 0.5f },
        { ScaleTStrToFloat, "", 0.5f },
    };
    convertertest::expectValues (cases, value);

    // The inverse of the ratio's curve: (log2 (1.5) + 1) / 2 = (0.58496 + 1) / 2 = 0.79248.
    EXPECT_NEAR (value (ScaleStrToFloat, "1.5"), 0.79248f, 1e-5f);
    EXPECT_NEAR (value (ShiftStrToFloat, "476.8"), 0.75f, 1e-5f);
    EXPECT_NEAR (value (ShiftStrToFloat, "-476.8"), 0.25f, 1e-5f);
}

TEST (SlidespecConverters, TextsReadBackToTheirValues)
{
    for (int i = 0; i <= 200; ++i)
    {
        const float x = float (i) / 200.0f;
        float unit = 0.0f;

        // The shift is compared in its unit rather than as a knob value, because its curve is
        // flatter near the centre and one rounded decimal there moves the knob much further than
        // at the ends.
        const float shift = value (ShiftStrToFloat, textOf (FloatToShiftStr, x).c_str());
        FloatToShift (shift, &unit);
        float expected = 0.0f;
        FloatToShift (x, &expected);
        EXPECT_NEAR (unit, expected, 0.051f) << x; // one printed decimal
        EXPECT_EQ (textOf (FloatToShiftStr, shift), textOf (FloatToShiftStr, x)) << x;
        // Values up to the centre must not come back above it. Small negative shifts print as
        // "-0.0", and reading that has to give no more than 0.5.
        if (x <= 0.5f)
        {
            EXPECT_LE (shift, 0.5f) << x;
        }

        const float scaleT = value (ScaleTStrToFloat, textOf (FloatToScaleTStr, x).c_str());
        // Two decimals round by at most 0.005, and the travel covers 24 semitones, so the knob may
        // be off by about 0.00021; the rest allows for float error.
        EXPECT_NEAR (scaleT, x, 0.005f / 24.0f + 1e-6f) << x;
        EXPECT_EQ (textOf (FloatToScaleTStr, scaleT), textOf (FloatToScaleTStr, x)) << x;

        // Only the texts are compared here. Near 0.50 a step of 0.01 in the ratio spans about
        // 0.014 of the knob, so neighbouring values of this loop share one text and cannot be told
        // apart again.
        const float scale = value (ScaleStrToFloat, textOf (FloatToScaleStr, x).c_str());
        EXPECT_EQ (textOf (FloatToScaleStr, scale), textOf (FloatToScaleStr, x)) << x;
    }
}

TEST (SlidespecConverters, StepsClampOnlyTowardsTheirBound)
{
    // The flag chooses the large step: 10 instead of 1 for the shift, 1 instead of 0.01 for
    // semitones, 0.1 instead of 0.01 for the ratio. So "0.55" less 0.1 would be 0.45 and is held
    // at 0.5. A text that is no number counts as 0, which is why "junk" steps up to 1.
    const convertertest::StepCase cases[] = {
        { IncShift, "3999.5", true, "4000.000000" },
        { IncShift, "100", false, "101.000000" },
        { IncShift, "100", true, "110.000000" },
        { DecShift, "-3995", true, "-4000.000000" },
        { DecShift, "  -0.0", false, "-1.000000" },
        { DecShift, "9000", false, "8999.000000" }, // only the bound stepped towards holds
        { DecScaleT, "-11.995", false, "-12.000000" },
        { IncScaleT, "11.5", true, "12.000000" },
        { IncScaleT, "0.00", false, "0.010000" },
        { DecScale, "0.55", true, "0.500000" },
        { IncScale, "1.00", false, "1.010000" },
        { IncScale, "1.95", true, "2.000000" },
        { IncScaleT, "junk", true, "1.000000" },
    };
    convertertest::expectSteps (cases);
}

TEST (SlidespecConverters, Units)
{
    float hz = 1.0f, ratio = 0.0f;
    FloatToShift (0.5f, &hz);
    EXPECT_EQ (hz, 0.0f);
    // The comparison above cannot see the sign, since -0.0 equals 0.0. The sign is what makes the
    // centre print as "-0.0".
    EXPECT_TRUE (std::signbit (hz));
    FloatToShift (1.0f, &hz);
    EXPECT_NEAR (hz, 4000.0f, 0.01f);
    FloatToShift (0.0f, &hz);
    EXPECT_NEAR (hz, -4000.0f, 0.01f);

    // The 25 positions fall on whole semitones: i = 12 gives the ratio 1, i = 24 gives 2 and i = 0
    // gives 0.5.
    for (int i = 0; i <= 24; ++i)
    {
        const float x = float (i) / 24.0f;
        FloatToScaleT (x, &ratio);
        EXPECT_NEAR (ratio, std::pow (2.0, double (i - 12) / 12.0), 1e-5) << i;
        float scale = 0.0f;
        FloatToScale (x, &scale);
        EXPECT_NEAR (scale, ratio, 1e-5f) << i; // the same ratio in both families
    }
}

TEST (SlidespecConverters, ADecimalCommaLocaleStillWritesPoints)
{
    // Copied into a string because a later setlocale call may overwrite the text its pointer
    // refers to.
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    if (std::setlocale (LC_NUMERIC, "fr_FR.UTF-8") == nullptr && std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // Plain C formatting would write "476,8" here, and plain C parsing would stop at the point and
    // read "1.5" as 1, giving 0.5 instead of 0.79248.
    EXPECT_EQ (textOf (FloatToShiftStr, 0.75f), " 476.8");
    EXPECT_EQ (stepped (IncScaleT, "1.5", false), "1.510000");
    EXPECT_NEAR (value (ScaleStrToFloat, "1.5"), 0.79248f, 1e-5f);
    // The locale belongs to the whole process, so it has to be put back for the tests that follow.
    std::setlocale (LC_NUMERIC, previous.c_str());
}
