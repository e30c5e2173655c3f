/*
 * Turns normalised parameter values into display text and processing numbers, and typed text back
 * into values. Writing goes through mySprintf, which builds the text in a bounded TextWriter, and
 * reading goes through mySscanf and parseFloat; both rest on to_chars and from_chars, so the
 * host's locale plays no part. The three exponential families differ only in a constant table
 * entry and share the conversion and step code, while gain, percent and frequency have their own
 * ranges. Step functions keep no state: they read the shown text, change the number and write it
 * back into the same buffer.
 */
#include "core/Utilities.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

float utilSampleRate = 44100.0f;

namespace
{

// The ranges folded into one factor each: 60 / (e^2 - 1), 60 / (e^6 - 1), 100 / (e^4 - 1).
constexpr float interSpeedFactor = 9.391058f;
constexpr float agitationSpeedFactor = 0.1490947f;
// Each factor depends on the rate in its family's table entry below and on the top of its range,
// so the three must change together.
constexpr float agitationAmplFactor = 1.8657361f;

// Processing runs on a clock of 60 ticks per second; an increment is the share of a move per tick.
constexpr float ticksPerSecond = 60.0f;

constexpr float gainFloorDb = -96.0f;
constexpr float gainCeilingDb = 12.0f;
constexpr float freqCeiling = 22050.0f;

// First byte of the UTF-8 encoding of "∞": the editors show "-∞" for the bottom of the gain range.
constexpr unsigned char infinityLeadByte = 0xE2;

// 17 characters, which leaves the last of the 18 bytes for the terminator.
constexpr std::size_t maxTextLength = static_cast<std::size_t> (utilTextBufferSize - 1);

bool isBlank (char c) noexcept
{
    // The "C" locale's white space; std::isspace would follow the host's locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDecimalDigit (char c) noexcept { return c >= '0' && c <= '9'; }

bool isHexDigit (char c) noexcept
{
    return isDecimalDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// NaN counts as 0: every normalised value handed on from here is a usable one.
float clamp01 (float x) noexcept
{
    if (x > 1.0f)
        x = 1.0f;

    // The negated test is also true for NaN, which a plain x < 0.0f would let through.
    if (! (x >= 0.0f))
        x = 0.0f;

    return x;
}

// Saturates rather than relying on the undefined narrowing of out-of-range doubles.
float toFloat (double d) noexcept
{
    constexpr double top = static_cast<double> (std::numeric_limits<float>::max());

    // NaN fails both comparisons and reaches the cast, so it stays NaN; callers that cannot use it
    // must test for it.
    if (d > top)
        return std::numeric_limits<float>::infinity();

    if (d < -top)
        return -std::numeric_limits<float>::infinity();

    return static_cast<float> (d);
}

// Keeps a written number (and thus the text) bounded whatever was typed or computed.
float holdForText (float v) noexcept
{
    // NaN has to be caught first: std::max keeps its first argument when the comparison fails, so
    // NaN would come out as -10000000.
    if (std::isnan (v))
        return 0.0f;

    return std::min (utilTextValueLimit, std::max (-utilTextValueLimit, v));
}

bool startsWithMinusInfinity (const char* text) noexcept
{
    // Reading text[1] is in bounds because text[0] is then '-' and not the terminator. Only the
    // lead byte is compared, so another character that starts with the same byte counts too.
    return text[0] == '-' && static_cast<unsigned char> (text[1]) == infinityLeadByte;
}

// Copies the terminator as well, and does not pass through TextWriter's length limit: a literal
// given here must fit the caller's buffer by itself.
void writeLiteral (char* text, const char* literal) noexcept
{
    std::memcpy (text, literal, std::strlen (literal) + 1);
}

//==============================================================================
// Rough order of magnitude of a number text that did not fit a float; only its sign is used, and
// such a number is far above or far below 1, so the estimate cannot get the sign wrong.
long long orderOfMagnitude (const char* begin, const char* end, bool hex) noexcept
{
    // Caps the exponent while its digits are read, so that multiplying by 10 cannot overflow
    // however many digits were typed.
    constexpr long long saturation = 1000000000000LL;
    const long long digitScale = hex ? 4 : 1; // a hex digit is four binary orders
    const auto isDigit = [hex] (char c)
    { return hex ? isHexDigit (c) : isDecimalDigit (c); };

    long long integerDigits = 0;
    long long leadingFractionZeros = 0;
    bool nonZeroSeen = false;
    const char* p = begin;

    for (; p < end && isDigit (*p); ++p)
    {
        // Leading zeros carry no magnitude: "007" counts one digit, not three.
        if (nonZeroSeen || *p != '0')
        {
            nonZeroSeen = true;
            ++integerDigits;
        }
    }

    if (p < end && *p == '.')
    {
        for (++p; p < end && isDigit (*p); ++p)
        {
            // Zeros after the point matter only while no other digit has been seen: "0.001" has
            // two, "1.001" none.
            if (! nonZeroSeen)
            {
                if (*p == '0')
                    ++leadingFractionZeros;
                else
                    nonZeroSeen = true;
            }
        }
    }

    long long exponent = 0;

    if (p < end && (*p == (hex ? 'p' : 'e') || *p == (hex ? 'P' : 'E')))
    {
        ++p;
        bool negativeExponent = false;

        if (p < end && (*p == '+' || *p == '-'))
            negativeExponent = *p++ == '-';

        for (; p < end && isDecimalDigit (*p); ++p)
            exponent = std::min (saturation, exponent * 10 + (*p - '0'));

        if (negativeExponent)
            exponent = -exponent;
    }

    // For "1e400" this is 1 + 400 = 401, so the number was too large. For "0.001e-60" it is -3 -
    // 60 = -63, so it was too small.
    const long long mantissa = integerDigits > 0 ? integerDigits * digitScale
                                                 : -(leadingFractionZeros + 1) * digitScale;
    return mantissa + exponent;
}

// One float as "%f" reads it, from the start of [begin, end); false when no number starts there.
bool parseFloat (const char* begin, const char* end, float& result) noexcept
{
    const char* p = begin;
    bool negative = false;

    // The sign is taken off by hand because from_chars accepts no '+', and because the hex prefix
    // comes after the sign.
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';

    // from_chars would take a second '-' as the sign: "--5" is no number.
    if (p == end || *p == '+' || *p == '-')
        return false;

    const char* digits = p;
    bool hex = false;

    // from_chars expects hex digits without the "0x" and would read "0x1p3" in decimal mode as a
    // plain 0, so the prefix is skipped and the mode switched here.
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        const char* h = p + 2;
        const bool hasDigits = h < end && (isHexDigit (*h) || (*h == '.' && h + 1 < end && isHexDigit (h[1])));

        // "%f" takes "0x" without hex digits for no number at all.
        if (! hasDigits)
            return false;

        digits = h;
        hex = true;
    }

    float value = 0.0f;
    const auto parsed = std::from_chars (digits, end, value, hex ? std::chars_format::hex : std::chars_format::general);

    // Returns before result is touched, so the caller's value survives a text without a number.
    if (parsed.ec == std::errc::invalid_argument)
        return false;

    // from_chars leaves value unchanged when the number does not fit, so the outcome is chosen
    // here: "1e400" becomes infinity and "1e-60" becomes 0. parsed.ptr marks the end of the
    // number, which keeps any text behind it out of the estimate.
    if (parsed.ec == std::errc::result_out_of_range)
        value = orderOfMagnitude (digits, parsed.ptr, hex) > 0 ? std::numeric_limits<float>::infinity() : 0.0f;

    result = negative ? -value : value;
    return true;
}

// The number at the start of a text, the family's floor when there is none (or it is NaN).
float readNumber (char* text, float floorValue) noexcept
{
    float v = floorValue;

    if (mySscanf (text, "%f", &v) != 1 || std::isnan (v))
        return floorValue;

    // An infinity or a huge number ends at the text limit: "1e30" is read as 10000000, which the
    // step functions can add to and write.
    return holdForText (v);
}

//==============================================================================
class TextWriter
{
public:
    // Characters past the limit are dropped silently, so a text that is too long is cut at its end
    // and length never exceeds 17.
    void put (char c) noexcept
    {
        if (length < maxTextLength)
            buffer[length++] = c;
    }

    void put (const char* s, std::size_t n) noexcept
    {
        for (std::size_t i = 0; i < n; ++i)
            put (s[i]);
    }

    // Stops as soon as the buffer is full, so a large width in a format costs no more than a full
    // text.
    void repeat (char c, std::size_t n) noexcept
    {
        for (std::size_t i = 0; i < n && length < maxTextLength; ++i)
            put (c);
    }

    // Written through a local buffer so that a format aliasing the text still reads correctly.
    void copyTo (char* text) noexcept
    {
        buffer[length] = '\0';
        std::memcpy (text, buffer, length + 1);
    }

    char* begin() noexcept { return buffer; }
    char* end() noexcept { return buffer + length; }

private:
    char buffer[utilTextBufferSize] {};
    std::size_t length = 0;
};

// One parsed conversion of a format. mySprintf starts a new one at each '%', so flags do not carry
// over; the defaults are what printf assumes when nothing is given.
struct FloatConversion
{
    bool leftAlign = false;
    bool plusSign = false;
    bool blankSign = false;
    bool zeroPad = false;
    bool alternate = false;
    std::size_t width = 0;
    int precision = 6;
};

// Lays a number out as printf does: blanks, sign, zeros, digits, forced point, then blanks when
// left-aligned. At most one of the three paddings is written, and left alignment overrides zero
// padding.
void writeFixed (TextWriter& out, const FloatConversion& conv, float v) noexcept
{
    // Nothing longer than the text buffer survives anyway; the caps keep the scratch small.
    constexpr int maxPrecision = 20;
    // Ample room: the held value has at most 8 integer digits, so sign, digits, point and 20
    // decimals come to 30 characters.
    char digits[64];

    // to_chars with a precision writes the digits printf writes in the "C" locale.
    const auto written = std::to_chars (digits, digits + sizeof (digits), static_cast<double> (holdForText (v)),
                                        std::chars_format::fixed, std::min (conv.precision, maxPrecision));
    const char* numberEnd = written.ptr;

    // Should the conversion fail, a single 0 is written instead of whatever the scratch holds.
    if (written.ec != std::errc())
    {
        digits[0] = '0';
        numberEnd = digits + 1;
    }

    // The sign is split from the digits so that zeros can go between them: "%06.1f" writes -2.5 as
    // "-002.5".
    const bool negative = digits[0] == '-';
    const char* body = negative ? digits + 1 : digits;
    const auto bodyLength = static_cast<std::size_t> (numberEnd - body);
    const char sign = negative ? '-' : conv.plusSign ? '+'
                                   : conv.blankSign  ? ' '
                                                     : '\0';
    // With '#' and precision 0 the point is kept, so 5 is written "5."; it counts towards the
    // width below.
    const bool forcedPoint = conv.alternate && conv.precision == 0;

    const std::size_t length = (sign != '\0' ? 1u : 0u) + bodyLength + (forcedPoint ? 1u : 0u);
    // Compared before subtracting, since the unsigned difference would wrap for a number wider
    // than its field. "%4.0f" with -6 has length 2 and gets 2 blanks.
    const std::size_t padding = conv.width > length ? conv.width - length : 0;

    if (! conv.leftAlign && ! conv.zeroPad)
        out.repeat (' ', padding);

    if (sign != '\0')
        out.put (sign);

    if (! conv.leftAlign && conv.zeroPad)
        out.repeat ('0', padding);

    out.put (body, bodyLength);

    if (forcedPoint)
        out.put ('.');

    if (conv.leftAlign)
        out.repeat (' ', padding);
}

//==============================================================================
// The exponential families share one shape: unit = factor * (e^(rate * x) - 1).
struct ExponentialFamily
{
    float factor;
    float rate;
    const char* format;
    float smallStep;
    float largeStep;
    float ceiling;
};

constexpr ExponentialFamily interSpeed { interSpeedFactor, 2.0f, "%3.1f s", 0.1f, 1.0f, 60.0f };
constexpr ExponentialFamily agitationSpeed { agitationSpeedFactor, 6.0f, "%4.2f s", 0.1f, 1.0f, 60.0f };
constexpr ExponentialFamily agitationAmpl { agitationAmplFactor, 4.0f, "%3.1f %%", 0.1f, 1.0f, 100.0f };

float toUnit (const ExponentialFamily& family, float x) noexcept
{
    // At x = 0 the exponential is exactly 1 and the result exactly 0, which is the case
    // perTickIncrement tests for.
    return std::exp (family.rate * clamp01 (x)) * family.factor - family.factor;
}

float fromUnitText (const ExponentialFamily& family, char* text) noexcept
{
    // Below the floor (a typed "-10") the log would take a negative number: held to 0 first.
    const float v = std::max (readNumber (text, 0.0f), 0.0f);
    // Solves toUnit for x. "16.1 s" gives ln(25.491 / 9.391) / 2, about 0.4993 rather than 0.5,
    // because the text was rounded; anything above the ceiling clamps to 1.
    return clamp01 (std::log ((v + family.factor) / family.factor) / family.rate);
}

float perTickIncrement (float seconds) noexcept
{
    // A zero duration completes at once; the callers treat x = 0 before asking.
    if (seconds <= 0.0f)
        return std::numeric_limits<float>::infinity();

    // The share of the whole move made in one tick: 1 s gives 1/60, 60 s gives 1/3600.
    return 1.0f / (seconds * ticksPerSecond);
}

// Steps from the number as shown, not from the parameter behind it, so digits lost to rounding
// stay lost. Only the limit in the direction of the step applies: "200 %" stepped down by 1
// becomes "199 %", not 100.
void stepText (char* text, bool up, float step, float floorValue, float ceiling, const char* format) noexcept
{
    float v = readNumber (text, floorValue);
    v = up ? std::min (ceiling, v + step) : std::max (floorValue, v - step);
    mySprintf (text, format, v);
}

void stepText (char* text, bool up, bool large, const ExponentialFamily& family) noexcept
{
    stepText (text, up, large ? family.largeStep : family.smallStep, 0.0f, family.ceiling, family.format);
}

// The exact comparison is met at the bottom because std::max in stepGainAC returns the floor
// constant itself.
void writeGainDb (char* text, float dB, bool withUnit) noexcept
{
    // The bottom of the range is written without padding, as the editors show it.
    if (dB == gainFloorDb)
        writeLiteral (text, withUnit ? "-96 dB" : "-96");
    else
        mySprintf (text, withUnit ? "%4.0f dB" : "%4.0f", dB);
}

void stepGainAC (char* text, bool up, float step, bool withUnit) noexcept
{
    const float dB = startsWithMinusInfinity (text) ? gainFloorDb : readNumber (text, gainFloorDb);
    // "10 dB" with a step of 6 goes up to 12 dB, not 16; "-93 dB" goes down to -96 dB.
    writeGainDb (text, up ? std::min (gainCeilingDb, dB + step) : std::max (gainFloorDb, dB - step), withUnit);
}

void writeGainAC (float x, char* text, bool withUnit) noexcept
{
    // Clamped before the test, so negative values and NaN take the same branch as 0. x = 0.5 gives
    // -96 + 54 = -42, written " -42 dB" with the padding of "%4.0f".
    const float clamped = clamp01 (x);

    if (clamped <= 0.0f)
        writeLiteral (text, withUnit ? "-96 dB" : "-96");
    else
        mySprintf (text, withUnit ? "%4.0f dB" : "%4.0f", toFloat (ConvertRange (clamped, gainFloorDb, gainCeilingDb)));
}

} // namespace

//==============================================================================
void SetUtilSampleRate (long rate)
{
    utilSampleRate = static_cast<float> (rate);
}

float Rand()
{
    return static_cast<float> (std::rand()) * 0x1p-31f;
}

float RandC()
{
    return Rand() - 0.5f;
}

float Clip (float lo, float hi, float v)
{
    if (v < lo)
        return lo;

    return v < hi ? v : hi;
}

double ConvertRange (double x, double lo, double hi)
{
    return lo + x * (hi - lo);
}

float ConvertToFloat (double v, double lo, double hi)
{
    // -42 between -96 and 12 gives 54 / 108 = 0.5. Values outside the range give results outside
    // 0..1, so callers clamp.
    return toFloat ((v - lo) / (hi - lo));
}

// Walks the format once from left to right, copying plain characters and expanding conversions
// into a TextWriter. "%3.1f s" with 16.1365 parses width 3 and precision 1, writes "16.1", then
// copies " s". The same v serves every conversion in the format.
void mySprintf (char* text, const char* format, float v)
{
    TextWriter out;
    const char* f = format;

    while (*f != '\0')
    {
        if (*f != '%')
        {
            out.put (*f++);
            continue;
        }

        if (f[1] == '%')
        {
            out.put ('%');
            f += 2;
            continue;
        }

        // Kept so that a conversion that turns out not to be supported can be copied whole, flags
        // and width included.
        const char* conversionStart = f++;
        FloatConversion conv;

        // Flags may come in any order and repeat. They must be read before the width, because a
        // leading '0' is a flag and not a digit of it.
        for (;; ++f)
        {
            if (*f == '-')
                conv.leftAlign = true;
            else if (*f == '+')
                conv.plusSign = true;
            else if (*f == ' ')
                conv.blankSign = true;
            else if (*f == '0')
                conv.zeroPad = true;
            else if (*f == '#')
                conv.alternate = true;
            else
                break;
        }

        // The cap keeps a long run of digits from overflowing; 1000 is already far wider than the
        // text can be.
        for (; isDecimalDigit (*f); ++f)
            conv.width = std::min (conv.width * 10 + static_cast<std::size_t> (*f - '0'), std::size_t { 1000 });

        if (*f == '.')
        {
            // A point without digits means precision 0, not the default of 6.
            conv.precision = 0;

            for (++f; isDecimalDigit (*f); ++f)
                conv.precision = std::min (conv.precision * 10 + (*f - '0'), 1000);
        }

        // A length letter changes nothing here, as the value is a float in either case.
        if (*f == 'l' || *f == 'L')
            ++f;

        if (*f == 'f' || *f == 'F')
        {
            writeFixed (out, conv, v);
            ++f;
            continue;
        }

        // Not a conversion this module writes: keep it as it stands.
        if (*f != '\0')
            ++f;

        // Copies "%d" as "%d". For a '%' that ends the format, f stays on the terminator, so the
        // loop ends instead of running past it.
        out.put (conversionStart, static_cast<std::size_t> (f - conversionStart));
    }

    // Callers rely on texts without ',': the number never has one, so only a comma of the format
    // itself can be turned here.
    if (char* comma = std::find (out.begin(), out.end(), ','); comma != out.end())
        *comma = '.';

    out.copyTo (text);
}

// Matches text and format side by side until the first conversion, whose outcome ends the call.
// Whatever follows in the format is not checked, so a missing or different unit does not make the
// read fail.
int mySscanf (char* text, const char* format, float* v)
{
    const char* t = text;
    const char* f = format;

    while (*f != '\0')
    {
        if (isBlank (*f))
        {
            // A run of blanks in the format matches any number of blanks in the text, including
            // none.
            while (isBlank (*f))
                ++f;

            while (isBlank (*t))
                ++t;

            continue;
        }

        if (*f != '%')
        {
            // The end of the text is a mismatch too, since *f is not the terminator here; t
            // therefore cannot step past the end.
            if (*t != *f)
                return 0;

            ++t;
            ++f;
            continue;
        }

        ++f;

        if (*f == '%')
        {
            // As in sscanf, blanks before a literal percent sign are skipped, though blanks before
            // other literal characters are not.
            while (isBlank (*t))
                ++t;

            if (*t != '%')
                return 0;

            ++t;
            ++f;
            continue;
        }

        std::size_t width = 0; // 0: as many characters as the number takes

        for (; isDecimalDigit (*f); ++f)
            width = std::min (width * 10 + static_cast<std::size_t> (*f - '0'), static_cast<std::size_t> (1) << 20);

        // The terminator needs its own test: strchr finds it at the end of the list and would
        // accept it as a conversion. A length letter is not accepted, so "%lf" reads nothing.
        if (*f == '\0' || std::strchr ("fFeEgGaA", *f) == nullptr)
            return 0;

        while (isBlank (*t))
            ++t;

        const char* end = t + std::strlen (t);

        // Lengths are compared before end is moved, so a width larger than the rest of the text
        // cannot point beyond it.
        if (width > 0 && width < static_cast<std::size_t> (end - t))
            end = t + width;

        // Parsed into a local so that *v changes only on success; readNumber relies on this for
        // its default.
        float value = 0.0f;

        if (! parseFloat (t, end, value))
            return 0;

        *v = value;
        return 1;
    }

    return 0;
}

int FloatToIndexPopup (float x, int n)
{
    if (std::isnan (x))
        return 0;

    // The product in single precision, the rounding half in double, as the menus always did.
    const double index = static_cast<double> (static_cast<float> (n - 1) * x) + 0.5;

    // Converting an out-of-range double to int is undefined, so both ends saturate first. The
    // index is not held to the menu: with n = 4, x = 0.5 gives 2, but x = 2 gives 6.
    if (index >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();

    if (index <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();

    return static_cast<int> (index);
}

float IndexPopupToFloat (int i, int n)
{
    // A single item would divide by zero. With n = 4, item 2 gives 2/3, which FloatToIndexPopup
    // turns back into 2.
    if (n < 2)
        return 0.0f;

    return static_cast<float> (i) / static_cast<float> (n - 1);
}

//==============================================================================
float AgitationIDValueFromStateAndID (bool on, int id)
{
    // The on states mirror the off states, so that off ends at 3/7 and on begins at 4/7, with 0.5
    // between them.
    return static_cast<float> (on ? 7 - id : id) / 7.0f;
}

bool StateFromAgitationIDValue (float v)
{
    return v > 0.5f;
}

int AgitationIDFromAgitationIDValue (float v)
{
    // Rounds to the nearest seventh, so a value slightly off still finds its group: 0.85 gives
    // 6.45, k = 6 and id 1. Around the middle, k = 3 and k = 4 both give id 3.
    const int k = static_cast<int> (7.0 * static_cast<double> (clamp01 (v)) + 0.5);
    return k <= 3 ? k : 7 - k;
}

//==============================================================================
void FloatToInterSpeedStr (float x, char* text) { mySprintf (text, interSpeed.format, toUnit (interSpeed, x)); }
void InterSpeedStrToFloat (char* text, float* x) { *x = fromUnitText (interSpeed, text); }
void DecInterSpeed (char* text, bool large) { stepText (text, false, large, interSpeed); }
void IncInterSpeed (char* text, bool large) { stepText (text, true, large, interSpeed); }
void FloatToInterSpeed (float x, float* increment) { *increment = perTickIncrement (toUnit (interSpeed, x)); }

// x = 0.5 gives 0.1490947 * (e^3 - 1), about 2.846, shown as "2.85 s".
void FloatToAgitationSpeedStr (float x, char* text) { mySprintf (text, agitationSpeed.format, toUnit (agitationSpeed, x)); }
void AgitationSpeedStrToFloat (char* text, float* x) { *x = fromUnitText (agitationSpeed, text); }
void DecAgitationSpeed (char* text, bool large) { stepText (text, false, large, agitationSpeed); }
void IncAgitationSpeed (char* text, bool large) { stepText (text, true, large, agitationSpeed); }
void FloatToAgitationSpeed (float x, float* increment) { *increment = perTickIncrement (toUnit (agitationSpeed, x)); }

void FloatToAgitationAmplStr (float x, char* text) { mySprintf (text, agitationAmpl.format, toUnit (agitationAmpl, x)); }
void AgitationAmplStrToFloat (char* text, float* x) { *x = fromUnitText (agitationAmpl, text); }
void DecAgitationAmpl (char* text, bool large) { stepText (text, false, large, agitationAmpl); }
void IncAgitationAmpl (char* text, bool large) { stepText (text, true, large, agitationAmpl); }
// The unit is a percentage, so it is divided down to a factor: x = 0.5 gives about 11.92 %, or
// 0.119.
void FloatToAgitationAmpl (float x, float* amplitude) { *amplitude = toUnit (agitationAmpl, x) / 100.0f; }

//==============================================================================
void FloatToPerCentStr (float x, char* text) { mySprintf (text, "%3.0f %%", 100.0f * clamp01 (x)); }
void FloatToPerCentNoUnitStr (float x, char* text) { mySprintf (text, "%3.0f", 100.0f * clamp01 (x)); }
// Clamped after the division: "250" gives 2.5 and ends at 1, "-5" ends at 0.
void PerCentStrToFloat (char* text, float* x) { *x = clamp01 (readNumber (text, 0.0f) / 100.0f); }
void DecPerCent (char* text, bool large) { stepText (text, false, large ? 5.0f : 1.0f, 0.0f, 100.0f, "%3.0f %%"); }
void IncPerCent (char* text, bool large) { stepText (text, true, large ? 5.0f : 1.0f, 0.0f, 100.0f, "%3.0f %%"); }

//==============================================================================
void FloatToGainACStr (float x, char* text) { writeGainAC (x, text, true); }

void GainACStrToFloat (char* text, float* x)
{
    // "-42 dB" gives 0.5. "20 dB" gives 116 / 108, which the clamp below brings to 1.
    float value = ConvertToFloat (readNumber (text, gainFloorDb), gainFloorDb, gainCeilingDb);

    if (startsWithMinusInfinity (text))
        value = 0.0f;

    *x = clamp01 (value);
}

void DecGainAC (char* text, bool large) { stepGainAC (text, false, large ? 6.0f : 1.0f, true); }
void IncGainAC (char* text, bool large) { stepGainAC (text, true, large ? 6.0f : 1.0f, true); }

void FloatToGainACNoUnitStr (float x, char* text) { writeGainAC (x, text, false); }
void DecGainACNoUnit (char* text, bool large) { stepGainAC (text, false, large ? 6.0f : 1.0f, false); }
void IncGainACNoUnit (char* text, bool large) { stepGainAC (text, true, large ? 6.0f : 1.0f, false); }

// The exponent bounds are the gain limits divided by 20, -96 / 20 and 12 / 20, and must follow if
// those limits change. x = 1 gives 10^0.6, about 3.98.
void FloatToACGain (float x, float* gain)
{
    *gain = toFloat (std::pow (10.0, ConvertRange (clamp01 (x), -4.8, 0.6)));
}

//==============================================================================
void DecFreq (char* text, bool large) { stepText (text, false, large ? 100.0f : 1.0f, 0.0f, freqCeiling, "%f"); }
// The unit is not written back: "440 Hz" with a large step becomes "540.000000". "22000" stops at
// 22050.
void IncFreq (char* text, bool large) { stepText (text, true, large ? 100.0f : 1.0f, 0.0f, freqCeiling, "%f"); }
