#pragma once

/*  The equalisers' own converter families (see core/Utilities.h for the shape and the rules every
    family follows: clamped values, locale-proof texts, no text longer than utilTextBufferSize).

    Gain: a band's gain, -96..+12 dB on an exponential curve,
        dB(x) = 25.45792009535704 - 121.45792009535704 * e^(-2.2 x)   (0 dB at x = 0.7102459),
        text "%3.0f" without unit, steps 1 dB and 3 dB (written "%f"); FloatToGain gives the
        linear factor 10^(dB / 20).
    Bande: the selected band's number 1..31 as n / 31; steps 1 and 3 (written "%d").

    The level controls use the core's GainAC family (FloatToGainACNoUnitStr, GainACStrToFloat,
    DecGainACNoUnit, IncGainACNoUnit, FloatToACGain).
*/

/** The decibels of a band-gain knob value (x held to 0..1, NaN counting as 0). */
double GainDecibels (float x) noexcept;

void FloatToGainStr (float x, char* text);
/** A number above +12 dB reads as the top of the range, below -96 dB as the bottom. */
void GainStrToFloat (char* text, float* x);
void DecGain (char* text, bool large);
void IncGain (char* text, bool large);
void FloatToGain (float x, float* factor);

void BandeStrToFloat (char* text, float* x);
void DecBande (char* text, bool large);
void IncBande (char* text, bool large);
