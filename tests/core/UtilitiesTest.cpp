/*
 * Pins down the text and value conversions behind the parameter editors, along with the small
 * numeric helpers they share. Values go through the writers into a fixed-size text, the parsers
 * read texts back into 0..1, and the step functions do both in place on one buffer. Local helpers
 * wrap these calls so that writers and steppers run on a guarded buffer and report any byte
 * written past its end. Tables of expected results cover the exact texts, while lists of hostile
 * inputs are run against whole families of functions. The sample rate and the C locale are
 * process-wide state, so the tests that change them put them back.
 */
#include "core/Utilities.h"
#include "tests/support/ConverterText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace
{

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// Read before any test runs: utilSampleRate is constant-initialised, so this sees its start value.
const float sampleRateAtStart = utilSampleRate;

// "-∞" as the editors write it, in UTF-8.
const char* const minusInfinity = "-\xE2\x88\x9E";

// Texts are written into an editor-sized buffer inside a larger one whose tail must stay intact.
constexpr char canary = '#';
// Must stay larger than utilTextBufferSize, or no canary bytes would be left to check.
constexpr size_t guardedSize = 40;

struct GuardedText
{
    char bytes[guardedSize];

    // The canaries fill the whole array first, not just the tail. A writer that forgets its
    // terminator then leaves '#' behind its text instead of a zero that happened to be there, and
    // intact() notices.
    explicit GuardedText (const char* initial = "")
    {
        // An editor's text never holds more than its buffer: longer inputs are cut as the editor would.
        std::memset (bytes, canary, sizeof (bytes));
        const size_t length = std::min (std::strlen (initial), static_cast<size_t> (utilTextBufferSize - 1));
        std::memcpy (bytes, initial, length);
        bytes[length] = '\0';
    }

    // True when nothing beyond the editor's buffer was touched.
    bool intact() const
    {
        for (size_t i = utilTextBufferSize; i < guardedSize; ++i)
            if (bytes[i] != canary)
                return false;

        // A missing terminator counts as damage too, as str() and the parsers read up to the first
        // zero byte.
        return std::memchr (bytes, '\0', utilTextBufferSize) != nullptr;
    }

    std::string str() const { return bytes; }
};

using ValueToText = void (*) (float, char*);
using TextToValue = void (*) (char*, float*);
using StepText = void (*) (char*, bool);
using ValueToUnit = void (*) (float, float*);

// Runs a writer on a guarded buffer and returns its text. The check is an EXPECT because gtest's
// ASSERT macros can only be used in functions that return void.
std::string write (ValueToText fn, float x)
{
    GuardedText text;
    fn (x, text.bytes);
    EXPECT_TRUE (text.intact());
    return text.str();
}

// Parsers only read, so a typed text may be longer than the editor's buffer.
float parse (TextToValue fn, const char* input)
{
    std::string text (input);
    // Outside 0..1, so a parser that never writes its result fails both the range checks and the
    // comparisons.
    float x = -123.0f;
    fn (text.data(), &x);
    return x;
}

// The input is first cut to the editor's size; the step function then reads it and overwrites it
// in the same buffer.
std::string step (StepText fn, const char* input, bool large)
{
    GuardedText text (input);
    fn (text.bytes, large);
    EXPECT_TRUE (text.intact());
    return text.str();
}

std::string sprintfText (const char* format, float v)
{
    GuardedText text;
    mySprintf (text.bytes, format, v);
    EXPECT_TRUE (text.intact());
    return text.str();
}

// Rejects just three things: "nan", "inf" and a comma. Any other text passes, so it complements
// the exact tables and does not prove that a text is a number.
bool looksNumeric (const std::string& s)
{
    return s.find ("nan") == std::string::npos && s.find ("inf") == std::string::npos
           && s.find (',') == std::string::npos;
}

//==============================================================================
struct NamedWriter
{
    const char* name;
    ValueToText fn;
};
// The name goes into the failure messages, since a function pointer would not tell which parser
// went wrong.
struct NamedParser
{
    const char* name;
    TextToValue fn;
};
struct NamedStep
{
    const char* name;
    StepText fn;
};

// Only functions listed in these three tables get the hostile inputs, so a new writer, parser or
// stepper has to be added here to be covered.
const NamedWriter allWriters[] = {
    { "InterSpeed", FloatToInterSpeedStr },
    { "AgitationSpeed", FloatToAgitationSpeedStr },
    { "AgitationAmpl", FloatToAgitationAmplStr },
    { "PerCent", FloatToPerCentStr },
    { "PerCentNoUnit", FloatToPerCentNoUnitStr },
    { "GainAC", FloatToGainACStr },
    { "GainACNoUnit", FloatToGainACNoUnitStr },
};

// Shorter than the writers' table because texts without a unit are read by the same parser as
// those with one.
const NamedParser allParsers[] = {
    { "InterSpeed", InterSpeedStrToFloat },
    { "AgitationSpeed", AgitationSpeedStrToFloat },
    { "AgitationAmpl", AgitationAmplStrToFloat },
    { "PerCent", PerCentStrToFloat },
    { "GainAC", GainACStrToFloat },
};

const NamedStep allSteps[] = {
    { "DecInterSpeed", DecInterSpeed },
    { "IncInterSpeed", IncInterSpeed },
    { "DecAgitationSpeed", DecAgitationSpeed },
    { "IncAgitationSpeed", IncAgitationSpeed },
    { "DecAgitationAmpl", DecAgitationAmpl },
    { "IncAgitationAmpl", IncAgitationAmpl },
    { "DecPerCent", DecPerCent },
    { "IncPerCent", IncPerCent },
    { "DecGainAC", DecGainAC },
    { "IncGainAC", IncGainAC },
    { "DecGainACNoUnit", DecGainACNoUnit },
    { "IncGainACNoUnit", IncGainACNoUnit },
    { "DecFreq", DecFreq },
    { "IncFreq", IncFreq },
};

// Texts a user can type that hold no usable number, or an absurd one.
const char* const hostileTexts[] = {
    "",
    "   ",
    "abc",
    "dB",
    "-",
    "--5",
    "+-1",
    ".",
    "0x",
    "nan",
    "-nan",
    "NAN(123)",
    "inf",
    "-inf",
    "Infinity",
    "1e38",
    "-1e38",
    "1e39",
    "-1e39",
    "1e-50",
    "99999999999999999999999",
    "-99999999999",
    "0x1p200",
    "-0x1p200",
    "\xE2\x88\x9E",
    "-\xE2",
    "1,5",
};

// Both signs of NaN are here because a C library may print the second as "-nan". The finite values
// lie outside 0..1, except for 1e-30, which is just above the floor and not equal to it.
const float hostileValues[] = { nan, -nan, inf, -inf, 1.0e30f, -1.0e30f, 2.0f, -1.0f, 1.0e-30f };

//==============================================================================
TEST (Utilities, SampleRateStartsAt44100AndFollowsTheSetter)
{
    EXPECT_EQ (sampleRateAtStart, 44100.0f);

    // The rate is a global shared with the rest of the process. The loop uses EXPECT, which does
    // not return early, so the restore below is reached even after a mismatch.
    const float saved = utilSampleRate;

    for (long rate : { 48000L, 96000L, 22050L, 192000L })
    {
        SetUtilSampleRate (rate);
        EXPECT_EQ (utilSampleRate, static_cast<float> (rate));
    }

    utilSampleRate = saved;
}

TEST (Utilities, RandomNumbersStayInTheirRanges)
{
    // A fixed seed makes the C library's random sequence the same on each run.
    std::srand (12345);
    // Each starts at the opposite end of the range, so the first draw already replaces them or
    // equals them.
    float lowest = 1.0f, highest = 0.0f;

    for (int i = 0; i < 20000; ++i)
    {
        const float r = Rand();
        // ASSERT ends the test at the first bad draw; EXPECT could report thousands of them.
        ASSERT_GE (r, 0.0f);
        ASSERT_LE (r, 1.0f);
        lowest = std::min (lowest, r);
        highest = std::max (highest, r);

        const float c = RandC();
        ASSERT_GE (c, -0.5f);
        ASSERT_LE (c, 0.5f);
    }

    // Uniform over the whole range, not a corner of it.
    EXPECT_LT (lowest, 0.01f);
    // With 20000 uniform draws, the chance that none falls into the top hundredth is 0.99^20000,
    // about 1e-87, so a failure here points to the generator and not to bad luck.
    EXPECT_GT (highest, 0.99f);
}

TEST (Utilities, ClipTakesBoundsFirst)
{
    struct Case
    {
        float lo, hi, v, expected;
    };
    // The argument order is lo, hi, v, unlike std::clamp, which takes the value first. Swapped
    // arguments would still compile, as all three are floats.
    const Case cases[] = {
        { 0.0f, 1.0f, 1.5f, 1.0f },
        { 0.0f, 1.0f, -0.2f, 0.0f },
        { 0.0f, 1.0f, 0.3f, 0.3f },
        { 0.0f, 1.0f, 0.0f, 0.0f },
        { 0.0f, 1.0f, 1.0f, 1.0f },
        { 0.5f, 0.999f, 0.2f, 0.5f },
        { 0.5f, 0.999f, 1.0f, 0.999f },
        { -1.0f, 1.0f, -inf, -1.0f },
        { -1.0f, 1.0f, inf, 1.0f },
        { 0.0f, 1.0f, nan, 1.0f }, // documented: NaN gives hi
    };

    for (const auto& c : cases)
        EXPECT_EQ (Clip (c.lo, c.hi, c.v), c.expected) << c.lo << " " << c.hi << " " << c.v;
}

TEST (Utilities, ConvertRangeAndItsInverse)
{
    struct Case
    {
        double x, lo, hi, value;
    };
    // The value is lo + x * (hi - lo). For 0.25 between -4.8 and 0.6 that is -4.8 + 0.25 * 5.4 =
    // -3.45, and 96/108 is the point where the -96..12 dB scale crosses 0 dB.
    const Case cases[] = {
        { 0.0, -96.0, 12.0, -96.0 },
        { 1.0, -96.0, 12.0, 12.0 },
        { 96.0 / 108.0, -96.0, 12.0, 0.0 },
        { 0.5, 0.0, 22050.0, 11025.0 },
        { 0.25, -4.8, 0.6, -3.45 },
        { 2.0, 0.0, 1.0, 2.0 }, // no clamping here
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (ConvertRange (c.x, c.lo, c.hi), c.value, 1e-12);
        // The way back is held to 1e-6 instead of 1e-12, which leaves room for a result in single
        // precision.
        EXPECT_NEAR (ConvertToFloat (c.value, c.lo, c.hi), c.x, 1e-6);
    }
}

TEST (Utilities, MenuIndexAndValue)
{
    struct ToIndex
    {
        float x;
        int n;
        int expected;
    };
    // The index is x * (n - 1) + 0.5, truncated, so entries change halfway between grid points:
    // with n = 6, 0.09 gives 0.95 and index 0, while 0.1 gives 1.0 and index 1. NaN and 1e30 need
    // their own rule, since converting them straight to int is undefined in C++.
    const ToIndex toIndex[] = {
        { 0.5f, 6, 3 }, // 2.5 + 0.5, truncated
        { 1.0f, 6, 5 },
        { 0.0f, 6, 0 },
        { 0.09f, 6, 0 },
        { 0.1f, 6, 1 },
        { 0.7f, 11, 7 },
        { 1.0f, 8, 7 },
        { -0.15f, 6, 0 }, // -0.25 truncates toward zero
        { -0.3f, 6, -1 }, // no clamping: callers check the range
        { nan, 6, 0 },
        { 1.0e30f, 6, std::numeric_limits<int>::max() },
    };

    for (const auto& c : toIndex)
        EXPECT_EQ (FloatToIndexPopup (c.x, c.n), c.expected) << c.x << " of " << c.n;

    struct ToValue
    {
        int i;
        int n;
        float expected;
    };
    // The value is i / (n - 1), so 3 of 7 gives 3/6 = 0.5. A menu with a single entry would divide
    // 0 by 0 and has to give 0 instead.
    const ToValue toValue[] = {
        { 2, 3, 1.0f },
        { 1, 3, 0.5f },
        { 0, 6, 0.0f },
        { 5, 6, 1.0f },
        { 3, 7, 0.5f },
        { 0, 1, 0.0f },
    };

    for (const auto& c : toValue)
        EXPECT_FLOAT_EQ (IndexPopupToFloat (c.i, c.n), c.expected) << c.i << " of " << c.n;

    // Each index must survive the trip through float. Truncating without the added 0.5 could lose
    // one whenever i / (n - 1) rounds down.
    for (int n = 2; n <= 12; ++n)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (FloatToIndexPopup (IndexPopupToFloat (i, n), n), i) << i << " of " << n;
}

TEST (Utilities, AgitationSelectorEncoding)
{
    struct Case
    {
        bool on;
        int id;
        float value;
    };
    // Eight states share one parameter in steps of 1/7. Off counts up from 0 (id / 7) and on
    // counts down from 1 ((7 - id) / 7), so id 0 sits at both ends and id 3 on both sides of the
    // middle.
    const Case cases[] = {
        { false, 0, 0.0f },
        { false, 1, 1.0f / 7.0f },
        { false, 2, 2.0f / 7.0f },
        { false, 3, 3.0f / 7.0f },
        { true, 0, 1.0f },
        { true, 1, 6.0f / 7.0f },
        { true, 2, 5.0f / 7.0f },
        { true, 3, 4.0f / 7.0f },
    };

    for (const auto& c : cases)
    {
        const float v = AgitationIDValueFromStateAndID (c.on, c.id);
        EXPECT_FLOAT_EQ (v, c.value) << c.on << " " << c.id;
        // Decoding starts from the table's value and not from v, so an encoder and a decoder that
        // are wrong in the same way cannot hide each other.
        EXPECT_EQ (StateFromAgitationIDValue (c.value), c.on) << c.value;
        EXPECT_EQ (AgitationIDFromAgitationIDValue (c.value), c.id) << c.value;
    }

    // Values a host may hand back slightly off the grid still decode to the nearest entry.
    EXPECT_EQ (AgitationIDFromAgitationIDValue (5.0f / 7.0f + 0.05f), 2);
    // 3/7 - 0.05 is about 2.65 sevenths, which rounds to 3; plain truncation would give 2.
    EXPECT_EQ (AgitationIDFromAgitationIDValue (3.0f / 7.0f - 0.05f), 3);
    // 0.5 lies exactly between off 3 (3/7) and on 3 (4/7), and the tie counts as off.
    EXPECT_FALSE (StateFromAgitationIDValue (0.5f));
    EXPECT_FALSE (StateFromAgitationIDValue (nan));
    EXPECT_EQ (AgitationIDFromAgitationIDValue (nan), 0);
    // Beyond 1 the value counts as the upper end, which is id 0 again.
    EXPECT_EQ (AgitationIDFromAgitationIDValue (7.0f), 0);
}

//==============================================================================
TEST (Utilities, SprintfFormatsLikePrintfInTheCLocale)
{
    struct Case
    {
        const char* format;
        float v;
        const char* expected;
    };
    // The texts must match printf, with three deliberate differences: the first comma becomes a
    // point, NaN is written as 0, and magnitudes stop at 1e7. That cap keeps the widest "%f" text,
    // -10000000.000000, at 16 characters, so it fits the 17 the buffer holds before its
    // terminator.
    const Case cases[] = {
        // The formats the code base uses.
        { "%3.1f s", 0.0f, "0.0 s" },
        { "%3.1f s", 60.0f, "60.0 s" },
        { "%4.2f s", 2.845f, "2.85 s" },
        { "%3.1f %%", 100.0f, "100.0 %" },
        { "%3.0f %%", 7.0f, "  7 %" },
        { "%3.0f", 50.0f, " 50" },
        { "%4.0f dB", -95.6f, " -96 dB" },
        { "%4.0f dB", 12.0f, "  12 dB" },
        { "%4.0f dB", -0.3f, "  -0 dB" }, // printf keeps the sign of a value rounding to zero
        { "%f", 22050.0f, "22050.000000" },
        { "%f", -1.5f, "-1.500000" },
        { "%9.4f", 0.5f, "   0.5000" },
        { "%2.0f", 16.0f, "16" },
        // printf rounds the binary value half to even.
        { "%3.1f", 0.25f, "0.2" },
        { "%3.1f", 0.35f, "0.3" }, // 0.3499999940...
        { "%3.1f", 0.375f, "0.4" },
        { "%3.0f", 2.5f, "  2" },
        { "%3.0f", 3.5f, "  4" },
        { "%4.2f", 0.125f, "0.12" },
        // Flags and literal text.
        { "%-6.1f|", 1.0f, "1.0   |" },
        { "%+06.1f", 1.0f, "+001.0" },
        { "%06.1f", -1.0f, "-001.0" },
        { "% .1f", 1.0f, " 1.0" },
        { "%#.0f", 3.0f, "3." },
        { "%lf", 0.5f, "0.500000" },
        { "%%%.0f%%", 5.0f, "%5%" },
        { "value", 1.0f, "value" },
        { "%d", 1.0f, "%d" }, // not a conversion this module writes
        // The first ',' of the text becomes '.', a decimal comma never reaches a text.
        { "%1.0f,5", 1.0f, "1.5" },
        { "%1.0f,5,6", 1.0f, "1.5,6" },
        { ",%.0f", 2.0f, ".2" },
        // Values a text cannot carry.
        { "%f", nan, "0.000000" },
        { "%3.1f s", -nan, "0.0 s" },
        { "%f", inf, "10000000.000000" },
        { "%f", -inf, "-10000000.000000" },
        { "%4.0f dB", 1.0e30f, "10000000 dB" },
        // Never more than the editors' buffer holds.
        { "%f", -3.0e38f, "-10000000.000000" },
        { "%.30f", 0.5f, "0.500000000000000" },
        { "%40f", 1.0f, "                 " }, // cut like snprintf into 18 bytes
        { "a very long literal text", 0.0f, "a very long liter" },
    };

    for (const auto& c : cases)
    {
        const auto text = sprintfText (c.format, c.v);
        EXPECT_EQ (text, c.expected) << "format \"" << c.format << "\" value " << c.v;
        // Checks the length apart from the text, so an expected string that is itself too long for
        // the editor is caught as well.
        EXPECT_LE (text.size(), static_cast<size_t> (utilTextBufferSize - 1));
    }
}

TEST (Utilities, SprintfMatchesTheCLibraryOverManyValues)
{
    // In this test process the C locale is in force, so snprintf is a valid reference.
    const char* const formats[] = { "%3.1f s", "%4.2f s", "%3.1f %%", "%3.0f %%", "%3.0f", "%4.0f dB", "%f", "%9.4f" };
    std::srand (7);

    for (const char* format : formats)
    {
        for (int i = 0; i < 2000; ++i)
        {
            // Spreads the values over several magnitudes: the first factor runs from -6000 to
            // 14000 and the divisor from 1 to 97. The longest "%f" result, such as 14000.000000,
            // stays below both the 1e7 cap and the buffer's length, where the two functions would
            // rightly differ.
            const float v = (Rand() - 0.3f) * 2.0e4f / static_cast<float> (1 + i % 97);
            // Much larger than the editor's buffer, so the reference text is not cut.
            char expected[64];
            std::snprintf (expected, sizeof (expected), format, static_cast<double> (v));
            ASSERT_EQ (sprintfText (format, v), expected) << format << " " << v;
        }
    }
}

TEST (Utilities, SscanfReadsALeadingFloat)
{
    // Stands for a variable the call must leave alone: when no field is read, the old value has to
    // be still there.
    constexpr float untouched = -777.0f;

    struct Case
    {
        const char* text;
        const char* format;
        int fields;
        float expected;
    };
    // As with sscanf, reading stops at the first character that cannot continue the number, so
    // units and stray text after it do no harm. An incomplete exponent is dropped ("1e" reads as
    // 1), hex is accepted ("-0X.8" is -8/16 = -0.5), and a width counts characters ("%3f" takes
    // 123 from 12345). Numbers too large for float become infinite, and those too small become 0.
    const Case cases[] = {
        { "0.5", "%f", 1, 0.5f },
        { "  -12.5e1 dB", "%f", 1, -125.0f },
        { "\t+.5", "%f", 1, 0.5f },
        { "7.", "%f", 1, 7.0f },
        { "60.0 s", "%f", 1, 60.0f },
        { "100ergs", "%f", 1, 100.0f },
        { "1e", "%f", 1, 1.0f },
        { "2e+", "%f", 1, 2.0f },
        { "1,5", "%f", 1, 1.0f }, // ',' is never a decimal separator here
        { "0x1p3", "%f", 1, 8.0f },
        { "-0X.8", "%f", 1, -0.5f },
        { "inf", "%f", 1, inf },
        { "-Infinity", "%f", 1, -inf },
        { "1e39", "%f", 1, inf },
        { "-1e400", "%f", 1, -inf },
        { "123456789012345678901234567890123456789012", "%f", 1, inf },
        { "1e-50", "%f", 1, 0.0f },
        { "0.000000000000000000000000000000000000000000000000001", "%f", 1, 0.0f },
        { "12345", "%3f", 1, 123.0f },
        { "x= 2", "x=%f", 1, 2.0f },
        { "50 %", "%f %%", 1, 50.0f },
        { "", "%f", 0, untouched },
        { "   ", "%f", 0, untouched },
        { "abc", "%f", 0, untouched },
        { "-", "%f", 0, untouched },
        { "--5", "%f", 0, untouched },
        { "+-5", "%f", 0, untouched },
        { ".", "%f", 0, untouched },
        { "0x", "%f", 0, untouched },
        { "\xE2\x88\x9E", "%f", 0, untouched },
        { minusInfinity, "%f", 0, untouched },
        { "y= 2", "x=%f", 0, untouched },
        { "2", "%d", 0, untouched },
        { "2", "", 0, untouched },
    };

    for (const auto& c : cases)
    {
        std::string text (c.text);
        float v = untouched;
        EXPECT_EQ (mySscanf (text.data(), c.format, &v), c.fields) << "\"" << c.text << "\" with " << c.format;
        // Exact equality also works for the infinities, where the difference EXPECT_NEAR takes
        // would be NaN.
        EXPECT_EQ (v, c.expected) << "\"" << c.text << "\" with " << c.format;
    }

    // NaN is unequal to itself, so it cannot go into the table above and is checked with isnan.
    GuardedText nanText ("nan(123) dB");
    float v = 0.0f;
    EXPECT_EQ (mySscanf (nanText.bytes, "%f", &v), 1);
    EXPECT_TRUE (std::isnan (v));
}

TEST (Utilities, DecimalPointSurvivesWithoutAnyLocaleInstalled)
{
    // A decimal comma produced by the format itself is turned into the point the parsers expect.
    GuardedText text;
    // The format yields "3,25 s" in any locale, so the comma handling is tested even on machines
    // where the locale test at the end is skipped.
    mySprintf (text.bytes, "%.0f,25 s", 3.0f);
    EXPECT_EQ (text.str(), "3.25 s");

    float v = 0.0f;
    ASSERT_EQ (mySscanf (text.bytes, "%f", &v), 1);
    EXPECT_EQ (v, 3.25f);
}

//==============================================================================
TEST (Utilities, ValueToText)
{
    // The times and the amplitude follow exponential curves, the gain a straight line. The table
    // fits 60 * (e^2x - 1) / (e^2 - 1) for the first family: x = 0.5 gives 60 * 1.718 / 6.389 =
    // 16.1 s. Gain is -96 + 108x, so 0.885 gives -0.42 and prints as "-0". Gain at exactly 0 has
    // its own text without padding, which is why 0 and 1e-7 differ by a leading space.
    const convertertest::TextCase cases[] = {
        { FloatToInterSpeedStr, 0.0f, "0.0 s" },
        { FloatToInterSpeedStr, 0.5f, "16.1 s" },
        { FloatToInterSpeedStr, 1.0f, "60.0 s" },
        { FloatToAgitationSpeedStr, 0.0f, "0.00 s" },
        { FloatToAgitationSpeedStr, 0.5f, "2.85 s" },
        { FloatToAgitationSpeedStr, 1.0f, "60.00 s" },
        { FloatToAgitationAmplStr, 0.0f, "0.0 %" },
        { FloatToAgitationAmplStr, 0.5f, "11.9 %" },
        { FloatToAgitationAmplStr, 1.0f, "100.0 %" },
        { FloatToPerCentStr, 0.0f, "  0 %" },
        { FloatToPerCentStr, 0.07f, "  7 %" },
        { FloatToPerCentStr, 0.5f, " 50 %" },
        { FloatToPerCentStr, 1.0f, "100 %" },
        { FloatToPerCentNoUnitStr, 0.07f, "  7" },
        { FloatToPerCentNoUnitStr, 1.0f, "100" },
        { FloatToGainACStr, 0.0f, "-96 dB" },
        { FloatToGainACStr, 1.0e-7f, " -96 dB" }, // just above 0: padded
        { FloatToGainACStr, 0.5f, " -42 dB" },
        { FloatToGainACStr, 96.0f / 108.0f, "   0 dB" },
        { FloatToGainACStr, 1.0f, "  12 dB" },
        { FloatToGainACStr, 0.885f, "  -0 dB" }, // printf's sign of a value rounding to zero
        { FloatToGainACNoUnitStr, 0.0f, "-96" },
        { FloatToGainACNoUnitStr, 0.001f, " -96" }, // the number, not the floor text
        { FloatToGainACNoUnitStr, 0.5f, " -42" },
        { FloatToGainACNoUnitStr, 96.0f / 108.0f, "   0" },
        { FloatToGainACNoUnitStr, 1.0f, "  12" },
        // Out of range and NaN: the text of the nearest end, NaN counting as 0.
        { FloatToInterSpeedStr, nan, "0.0 s" },
        { FloatToInterSpeedStr, 2.0f, "60.0 s" },
        { FloatToAgitationSpeedStr, -1.0f, "0.00 s" },
        { FloatToAgitationAmplStr, inf, "100.0 %" },
        { FloatToPerCentStr, nan, "  0 %" },
        { FloatToPerCentNoUnitStr, -inf, "  0" },
        { FloatToGainACStr, nan, "-96 dB" },
        { FloatToGainACStr, -0.5f, "-96 dB" },
        { FloatToGainACStr, 5.0f, "  12 dB" },
        { FloatToGainACNoUnitStr, nan, "-96" },
        { FloatToGainACNoUnitStr, 5.0f, "  12" },
    };

    convertertest::expectTexts (cases, write);
}

TEST (Utilities, TextToValue)
{
    // Parsers clamp to 0..1 after the inverse curve, so "100" seconds and "60" both give 1. The
    // long inputs such as 16.136484 are there because the displayed 16.1 would miss 0.5 by more
    // than the tolerance.
    const convertertest::ValueCase cases[] = {
        { InterSpeedStrToFloat, "60", 1.0f },
        { InterSpeedStrToFloat, "60.0 s", 1.0f },
        { InterSpeedStrToFloat, "100", 1.0f },
        { InterSpeedStrToFloat, "-5", 0.0f },
        { InterSpeedStrToFloat, "-20", 0.0f }, // below -9.39 the log has no real value
        { InterSpeedStrToFloat, "0.0 s", 0.0f },
        { InterSpeedStrToFloat, "16.136484", 0.5f },
        { AgitationSpeedStrToFloat, "60.00 s", 1.0f },
        { AgitationSpeedStrToFloat, "2.8455524", 0.5f },
        { AgitationSpeedStrToFloat, "0.00 s", 0.0f },
        { AgitationAmplStrToFloat, "100.0 %", 1.0f },
        { AgitationAmplStrToFloat, "11.920293", 0.5f },
        { AgitationAmplStrToFloat, "250", 1.0f },
        { PerCentStrToFloat, " 50 %", 0.5f },
        { PerCentStrToFloat, "7", 0.07f },
        { PerCentStrToFloat, "150 %", 1.0f },
        { PerCentStrToFloat, "-3", 0.0f },
        { GainACStrToFloat, minusInfinity, 0.0f },
        { GainACStrToFloat, "-\xE2\x88\x9E dB", 0.0f },
        { GainACStrToFloat, "0", 96.0f / 108.0f },
        { GainACStrToFloat, "12 dB", 1.0f },
        { GainACStrToFloat, "-96 dB", 0.0f },
        { GainACStrToFloat, " -42 dB", 0.5f },
        { GainACStrToFloat, "20", 1.0f },
        { GainACStrToFloat, "-200", 0.0f },
        { GainACStrToFloat, "-96.5", 0.0f },
        { GainACStrToFloat, "  12", 1.0f },
        // No number, NaN and infinities: the floor, or the clamped end.
        { InterSpeedStrToFloat, "abc", 0.0f },
        { AgitationSpeedStrToFloat, "nan", 0.0f },
        { AgitationAmplStrToFloat, "inf", 1.0f },
        { PerCentStrToFloat, "-inf", 0.0f },
        { GainACStrToFloat, "", 0.0f },
        { GainACStrToFloat, "nan dB", 0.0f },
        { GainACStrToFloat, "inf", 1.0f },
    };

    // The tolerance of 2e-6 covers float rounding through the logarithms; it is far finer than a
    // step of the displayed text.
    convertertest::expectValues (cases, parse, 2e-6f);

    EXPECT_FLOAT_EQ (parse (GainACStrToFloat, "0"), 0.8888889f);
}

TEST (Utilities, EveryParserGivesAFiniteValueInRange)
{
    for (const auto& parser : allParsers)
    {
        for (const char* input : hostileTexts)
        {
            const float x = parse (parser.fn, input);
            // Written as two comparisons joined by &&, so NaN fails as well: every ordered
            // comparison with it is false.
            EXPECT_TRUE (x >= 0.0f && x <= 1.0f) << parser.name << " \"" << input << "\" gave " << x;
        }

        // A text with no number reads as the floor of the family.
        EXPECT_EQ (parse (parser.fn, "no number"), 0.0f) << parser.name;
    }
}

TEST (Utilities, TextRoundTripIsStable)
{
    struct Family
    {
        const char* name;
        ValueToText write;
        TextToValue parse;
    };
    // Both texts without a unit are paired with the parser of the family that has one, so the
    // parsers must not rely on the unit being there.
    const Family families[] = {
        { "InterSpeed", FloatToInterSpeedStr, InterSpeedStrToFloat },
        { "AgitationSpeed", FloatToAgitationSpeedStr, AgitationSpeedStrToFloat },
        { "AgitationAmpl", FloatToAgitationAmplStr, AgitationAmplStrToFloat },
        { "PerCent", FloatToPerCentStr, PerCentStrToFloat },
        { "PerCentNoUnit", FloatToPerCentNoUnitStr, PerCentStrToFloat },
        { "GainAC", FloatToGainACStr, GainACStrToFloat },
        { "GainACNoUnit", FloatToGainACNoUnitStr, GainACStrToFloat },
    };

    // The text shows the value to its resolution: once read back, a value is a fixed point of
    // writing and reading. (The first text may differ in one way: printf's "-0" for a value that
    // rounds to zero from below reads back as 0.)
    for (const auto& family : families)
    {
        for (int i = 0; i <= 200; ++i)
        {
            const float x = static_cast<float> (i) / 200.0f;
            // The first trip may lose precision, since the text has few digits. From here on
            // nothing more may change.
            const float once = parse (family.parse, write (family.write, x).c_str());
            // Taken from the value read back, not from x, so a "-0" in the first text does not
            // count as a difference.
            const auto text = write (family.write, once);
            EXPECT_EQ (parse (family.parse, text.c_str()), once) << family.name << " x = " << x;
            EXPECT_EQ (write (family.write, parse (family.parse, text.c_str())), text) << family.name << " x = " << x;
            // Whole percents can be off by 0.005, and whole decibels by 0.5 / 108 = 0.0046, so
            // 0.006 allows one rounding but not a whole step.
            EXPECT_NEAR (once, x, 0.006f) << family.name << " x = " << x;
        }
    }
}

//==============================================================================
TEST (Utilities, StepsAtFloorCeilingAndBetween)
{
    // A step reads the number, adds or subtracts, clamps and writes the text again. The small and
    // large steps are 0.1 and 1 for times and amplitude, 1 and 5 for percent, 1 and 6 for
    // decibels. So "3" less a large percent step is -2 and becomes 0, and "99.95" plus 0.1 stops
    // at 100.0. The minus infinity text counts as the -96 dB floor, so one small step up gives
    // -95.
    const convertertest::StepCase cases[] = {
        { IncInterSpeed, "1.0 s", false, "1.1 s" },
        { IncInterSpeed, "1.0 s", true, "2.0 s" },
        { IncInterSpeed, "59.5 s", true, "60.0 s" },
        { IncInterSpeed, "60.0 s", false, "60.0 s" },
        { DecInterSpeed, "1.0 s", false, "0.9 s" },
        { DecInterSpeed, "0.5 s", true, "0.0 s" },
        { DecInterSpeed, "0.0 s", false, "0.0 s" },
        { DecInterSpeed, "70", false, "69.9 s" }, // only the side stepped toward is clamped
        { IncInterSpeed, "-5", false, "-4.9 s" },

        { IncAgitationSpeed, "0.00 s", false, "0.10 s" },
        { IncAgitationSpeed, "59.50 s", true, "60.00 s" },
        { DecAgitationSpeed, "0.05 s", false, "0.00 s" },
        { DecAgitationSpeed, "2.85 s", true, "1.85 s" },

        { IncAgitationAmpl, "99.95", false, "100.0 %" },
        { IncAgitationAmpl, "50.0 %", true, "51.0 %" },
        { DecAgitationAmpl, "0.5 %", true, "0.0 %" },
        { DecAgitationAmpl, "0.0 %", false, "0.0 %" },

        { DecPerCent, "3", true, "  0 %" },
        { IncPerCent, "98", true, "100 %" },
        { IncPerCent, " 50 %", false, " 51 %" },
        { DecPerCent, "100 %", false, " 99 %" },
        { IncPerCent, "100 %", false, "100 %" },

        { DecGainAC, "-95", false, "-96 dB" },
        { DecGainAC, minusInfinity, true, "-96 dB" },
        { DecGainAC, "-93 dB", true, "-96 dB" },
        { DecGainAC, "0", true, "  -6 dB" },
        { DecGainAC, "  12 dB", false, "  11 dB" },
        { IncGainAC, "12", false, "  12 dB" },
        { IncGainAC, "9 dB", true, "  12 dB" },
        { IncGainAC, "0 dB", true, "   6 dB" },
        { IncGainAC, minusInfinity, false, " -95 dB" },
        { IncGainAC, "-102", true, "-96 dB" }, // lands exactly on the floor from below
        { IncGainAC, "-200", false, "-199 dB" },
        // Without the unit; the large step is 6 dB upwards as well as downwards.
        { DecGainACNoUnit, "-93", true, "-96" },
        { DecGainACNoUnit, "0", true, "  -6" },
        { IncGainACNoUnit, "11", false, "  12" },
        { IncGainACNoUnit, "  12", false, "  12" },
        { IncGainACNoUnit, "   0", true, "   6" },
        { IncGainACNoUnit, "-96", true, " -90" },
        { DecGainACNoUnit, "nan", false, "-96" },

        { IncFreq, "22049.5", true, "22050.000000" },
        { IncFreq, "440", false, "441.000000" },
        { IncFreq, "22050.000000", false, "22050.000000" },
        { DecFreq, "50", true, "0.000000" },
        { DecFreq, "440.5", false, "439.500000" },
        { DecFreq, "0.000000", false, "0.000000" },

        // No number, NaN: stepped from the floor of the family.
        { DecInterSpeed, "abc", false, "0.0 s" },
        { IncInterSpeed, "nan", false, "0.1 s" },
        { IncAgitationSpeed, "", true, "1.00 s" },
        { IncAgitationAmpl, "-nan", false, "0.1 %" },
        { DecPerCent, "n/a", false, "  0 %" },
        { IncPerCent, "nan %", true, "  5 %" },
        { DecGainAC, "dB", false, "-96 dB" },
        { IncGainAC, "nan", true, " -90 dB" },
        { IncFreq, "Hz", false, "1.000000" },
        { DecFreq, "nan", true, "0.000000" },
        // Infinities: the ceiling when stepping toward it.
        { IncInterSpeed, "inf", false, "60.0 s" },
        { IncGainAC, "inf", true, "  12 dB" },
        { IncFreq, "1e39", false, "22050.000000" },
        { DecFreq, "-inf", false, "0.000000" },
    };

    convertertest::expectSteps (cases, step); // through the guarded buffer
}

TEST (Utilities, WritersStayInsideTheEditorBuffer)
{
    const size_t longest = static_cast<size_t> (utilTextBufferSize - 1);

    for (const auto& writer : allWriters)
    {
        for (float x : hostileValues)
        {
            const auto text = write (writer.fn, x);
            EXPECT_LE (text.size(), longest) << writer.name << " " << x;
            // The text is printed with the failure because the length check alone would not show
            // what was written.
            EXPECT_TRUE (looksNumeric (text)) << writer.name << " " << x << " wrote " << text;
        }
    }

    for (const auto& stepper : allSteps)
    {
        for (const char* input : hostileTexts)
        {
            // Both step sizes have to run, as they can end on different sides of a limit.
            for (bool large : { false, true })
            {
                const auto text = step (stepper.fn, input, large);
                EXPECT_LE (text.size(), longest) << stepper.name << " \"" << input << "\"";
                EXPECT_TRUE (looksNumeric (text)) << stepper.name << " \"" << input << "\" wrote " << text;
            }
        }
    }
}

//==============================================================================
TEST (Utilities, ValueToProcessingUnit)
{
    struct Case
    {
        ValueToUnit fn;
        float x;
        float expected;
    };
    // The speeds come out as 1 / (60 * seconds), so a duration of 60 s gives 1/3600. The gain is
    // 10^(dB / 20): x = 0 is -96 dB, or 10^-4.8, and x = 1 is 12 dB, or 10^0.6 = 3.98.
    const Case cases[] = {
        { FloatToInterSpeed, 1.0f, 1.0f / 3600.0f },
        { FloatToInterSpeed, 0.5f, 1.0f / (60.0f * 16.136484f) },
        { FloatToAgitationSpeed, 1.0f, 1.0f / 3600.0f },
        { FloatToAgitationSpeed, 0.5f, 1.0f / (60.0f * 2.8455524f) },
        { FloatToAgitationAmpl, 0.0f, 0.0f },
        { FloatToAgitationAmpl, 0.5f, 0.11920293f },
        { FloatToAgitationAmpl, 1.0f, 1.0f },
        { FloatToACGain, 0.0f, 1.5848932e-5f }, // 10^-4.8, not silence
        { FloatToACGain, 96.0f / 108.0f, 1.0f },
        { FloatToACGain, 1.0f, 3.9810717f },
        // NaN and out-of-range values count as the nearest end.
        { FloatToAgitationAmpl, nan, 0.0f },
        { FloatToAgitationAmpl, 3.0f, 1.0f },
        { FloatToACGain, nan, 1.5848932e-5f },
        { FloatToACGain, 2.0f, 3.9810717f },
        { FloatToInterSpeed, 5.0f, 1.0f / 3600.0f },
    };

    for (const auto& c : cases)
    {
        // No expected result is negative, so -1 shows an output that was not written.
        float out = -1.0f;
        c.fn (c.x, &out);
        // The tolerance is relative, as the results range from about 1e-5 to 4. For an expected 0
        // it is 0 too, so those cases must match exactly.
        EXPECT_NEAR (out, c.expected, std::abs (c.expected) * 1e-5f) << "x = " << c.x;
    }

    // A zero duration is an infinite increment; callers handle x = 0 before asking.
    for (ValueToUnit fn : { FloatToInterSpeed, FloatToAgitationSpeed })
    {
        // NaN and -1 count as x = 0, whose duration is 0 s, so all three end up as 1 / 0, which is
        // infinity in floating point.
        for (float x : { 0.0f, nan, -1.0f })
        {
            float increment = 0.0f;
            fn (x, &increment);
            EXPECT_EQ (increment, inf) << x;
        }
    }
}

//==============================================================================
class CommaLocale
{
public:
    // Switches the whole process to the first installed locale that writes a decimal comma. The
    // list has several spellings and countries because locale names and the installed set differ
    // between systems.
    CommaLocale()
    {
        // Passing a null pointer only asks for the current locale. The answer is copied because
        // later setlocale calls may overwrite the string it points to.
        if (const char* current = std::setlocale (LC_ALL, nullptr))
            saved = current;

        for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR",
                                  "it_IT.UTF-8", "es_ES.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8" })
        {
            // The decimal point is read only after the switch has worked, as localeconv describes
            // the locale in force. A name alone proves nothing about the separator.
            if (std::setlocale (LC_ALL, name) != nullptr && std::strcmp (std::localeconv()->decimal_point, ",") == 0)
            {
                active = name;
                return;
            }
        }

        // A candidate may have been set and then turned down for its separator, so the old locale
        // has to be put back here as well.
        std::setlocale (LC_ALL, saved.c_str());
    }

    ~CommaLocale() { std::setlocale (LC_ALL, saved.c_str()); }

    // A copy would restore the locale a second time when destroyed, possibly in the middle of a
    // test.
    CommaLocale (const CommaLocale&) = delete;
    CommaLocale& operator= (const CommaLocale&) = delete;

    // Stays empty when no candidate fits, which is how the test knows to skip.
    std::string active;

private:
    // "C" is what gets restored if the current locale could not be read.
    std::string saved = "C";
};

TEST (Utilities, HostWithCommaLocaleStillGetsDecimalPoints)
{
    // Lives until the end of the test, so the locale is restored on each way out, including the
    // skip and a failed ASSERT.
    CommaLocale locale;

    if (locale.active.empty())
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    // Show that the locale is in force: the C library itself now writes a comma.
    char reference[32];
    std::snprintf (reference, sizeof (reference), "%.1f", 0.5);
    // If this fails the rest would prove nothing, as points would appear in the texts anyway, so
    // the test stops here.
    ASSERT_STREQ (reference, "0,5") << locale.active;

    EXPECT_EQ (sprintfText ("%f", 0.5f), "0.500000");
    EXPECT_EQ (sprintfText ("%3.1f s", 1.5f), "1.5 s");
    EXPECT_EQ (write (FloatToInterSpeedStr, 0.5f), "16.1 s");
    EXPECT_EQ (write (FloatToAgitationSpeedStr, 0.5f), "2.85 s");
    EXPECT_EQ (write (FloatToAgitationAmplStr, 1.0f), "100.0 %");
    // A step reads and writes, so a parser that stopped at the point would give 441.000000 here
    // instead of 441.500000.
    EXPECT_EQ (step (IncFreq, "440.5", false), "441.500000");
    EXPECT_EQ (step (IncAgitationSpeed, "0.50 s", false), "0.60 s");

    // Under a comma locale the C library's own scanf would stop at the point and read 0, so 0.5
    // shows that this one does not follow the locale.
    GuardedText text ("0.5");
    float v = 0.0f;
    ASSERT_EQ (mySscanf (text.bytes, "%f", &v), 1);
    EXPECT_EQ (v, 0.5f);

    EXPECT_NEAR (parse (InterSpeedStrToFloat, "16.136484 s"), 0.5f, 1e-6f);
    // The fractions in these inputs matter: cut at the point, 12.5 % would read as 0.12.
    EXPECT_FLOAT_EQ (parse (PerCentStrToFloat, "12.5 %"), 0.125f);
    EXPECT_FLOAT_EQ (parse (GainACStrToFloat, "-42.0 dB"), 0.5f);
}

} // namespace
