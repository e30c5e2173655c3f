// Begin and End as frequencies: the texts at 44.1 and 48 kHz, the kilohertz form and its reading
// back, texts without a number, and values from outside the range.
#include "core/Utilities.h"
#include "effects/contrast/ContrastConverters.h"
#include "tests/support/ConverterText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
std::string textOf (float value)
{
    return convertertest::textOf (FloatToFreqStr, value);
}

/** What the frequency parser reads; -1 where it sets nothing. */
float valueOf (const char* text)
{
    return convertertest::valueOf (FreqStrToFloat, text, -1.0f);
}

/** Sets the utility module's rate for a test and puts 44100 back after it. */
struct Rate
{
    explicit Rate (long r) { SetUtilSampleRate (r); }
    ~Rate() { SetUtilSampleRate (44100); }
};
} // namespace

TEST (ContrastFrequency, TextsOfValues)
{
    {
        const Rate rate (44100);
        EXPECT_EQ (textOf (0.5f), "11.02"); // 11025 / 1000 in float is 11.0249996
        EXPECT_EQ (textOf (0.2f), "4410");
        EXPECT_EQ (textOf (0.0f), "   0");
        EXPECT_EQ (textOf (0.01f), " 220");
        EXPECT_EQ (textOf (0.45f), "9922");
        EXPECT_EQ (textOf (0.46f), "10.14");
        EXPECT_EQ (textOf (1.0f), "22.05");
        // Held to the range first.
        EXPECT_EQ (textOf (3.0f), "22.05");
        EXPECT_EQ (textOf (-1.0f), "   0");
        EXPECT_EQ (textOf (std::numeric_limits<float>::quiet_NaN()), "   0");
    }
    {
        const Rate rate (48000);
        EXPECT_EQ (textOf (0.999f), "23.98");
        EXPECT_EQ (textOf (0.0f), "   0");
        EXPECT_EQ (textOf (0.25f), "6000");
    }
}

TEST (ContrastFrequency, TextsReadBack)
{
    const Rate rate (44100);
    EXPECT_EQ (valueOf ("4410"), 0.2f);
    EXPECT_EQ (valueOf ("0"), 0.0f);
    EXPECT_EQ (valueOf ("22050"), 1.0f);
    EXPECT_EQ (valueOf ("30000"), 1.0f);
    EXPECT_EQ (valueOf ("-50"), 0.0f);
    // Kilohertz: with a 'k', or the shown form (a decimal point, from 10 up to half the rate).
    EXPECT_FLOAT_EQ (valueOf ("12.50"), 12500.0f / 22050.0f);
    EXPECT_FLOAT_EQ (valueOf ("2k"), 2000.0f / 22050.0f);
    EXPECT_FLOAT_EQ (valueOf ("2.5 kHz"), 2500.0f / 22050.0f);
    EXPECT_FLOAT_EQ (valueOf ("440.5"), 440.5f / 22050.0f);
    EXPECT_FLOAT_EQ (valueOf ("9.5"), 9.5f / 22050.0f);
    // No number: 0 Hz.
    EXPECT_EQ (valueOf (""), 0.0f);
    EXPECT_EQ (valueOf ("high"), 0.0f);
    EXPECT_EQ (valueOf ("nan"), 0.0f);
    EXPECT_EQ (valueOf ("inf"), 1.0f);

    float v = 0.3f;
    FreqStrToFloat (nullptr, &v);
    EXPECT_EQ (v, 0.0f);
    FreqStrToFloat (nullptr, nullptr);
}

TEST (ContrastFrequency, EveryTextReadsBackToItsValue)
{
    for (long r : { 44100L, 48000L, 96000L })
    {
        const Rate rate (r);
        const double step = double (r) / 2.0 / 2048.0;
        for (int i = 0; i <= 2048; ++i)
        {
            const float value = float (i) / 2048.0f;
            const auto text = textOf (value);
            const float back = valueOf (text.c_str());
            // Within the text's own rounding: 1 Hz, or 10 Hz in kilohertz.
            const double hz = double (value) * double (r) / 2.0;
            const double resolution = hz < 10000.0 ? 0.5 : 5.0;
            EXPECT_NEAR (double (back) * double (r) / 2.0, hz, resolution + 0.01) << r << " " << text;
            EXPECT_EQ (textOf (back), text) << r << " " << step;
        }
    }
}
