#pragma once

/*  Contrast's Begin and End as frequencies: the normalised value 0..1 is a fraction of the band
    from 0 Hz to half the utility module's sample rate (SetUtilSampleRate, 44100 until an
    instance is prepared). The framework's converter rules hold (core/Utilities.h): locale-proof
    texts in caller buffers of utilTextBufferSize bytes, values held to 0..1 (NaN as 0) before
    they are shown, parsed values always finite and within 0..1. Any thread; no state.

    Text: below 10 kHz the hertz with "%4.0f"; from 10 kHz up the kilohertz with "%4.2f"; no unit.
    Reading: a number in hertz; it is read as kilohertz when followed by a 'k', or when it has a
    decimal point and lies within the kilohertz texts' range (10 up to half the rate), so that
    every text written reads back to its value. A text without a number reads as 0 Hz.
*/

void FloatToFreqStr (float value, char* text);
void FreqStrToFloat (char* text, float* value);
