/*
 * Converts Begin and End between their normalised values and frequency texts, both ways over 0 Hz
 * to half of utilSampleRate. A text therefore stands for a different value once that rate changes.
 */
#include "effects/contrast/ContrastConverters.h"

#include "core/Utilities.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kilohertzFrom = 10000.0f;

float clampedValue (float v) noexcept
{
    return std::isnan (v) ? 0.0f : std::clamp (v, 0.0f, 1.0f);
}
} // namespace

void FloatToFreqStr (float value, char* text)
{
    const float hz = float (ConvertRange (clampedValue (value), 0.0, double (utilSampleRate / 2.0f)));
    // At 44100 Hz, 0.2 shows as 4410 and 0.8 as 17.64.
    if (hz < kilohertzFrom)
        mySprintf (text, "%4.0f", hz);
    else
        mySprintf (text, "%4.2f", hz / 1000.0f);
}

void FreqStrToFloat (char* text, float* value)
{
    // The result is set to 0 before the text is examined, so a null text still yields a defined
    // value.
    if (value == nullptr)
        return;
    *value = 0.0f;
    if (text == nullptr)
        return;
    const float nyquist = utilSampleRate / 2.0f;

    float hz = 0.0f;
    if (mySscanf (text, "%f", &hz) != 1 || std::isnan (hz))
        hz = 0.0f;

    const bool kilo = std::strpbrk (text, "kK") != nullptr;
    // "17.64" becomes 17640 Hz, while "12" and "440.5" stay in hertz.
    const bool kiloForm = std::strchr (text, '.') != nullptr && hz >= kilohertzFrom / 1000.0f && hz <= nyquist / 1000.0f;
    if (kilo || kiloForm)
        hz *= 1000.0f;

    *value = clampedValue (ConvertToFloat (double (hz), 0.0, double (nyquist)));
}
