#pragma once

/*  The frequency shift and the frequency scale: knob value (0..1) to text, text to knob value,
    one step up or down of a shown text, and knob value to the unit processing uses. The same
    five-member shape as the framework's converter families (core/Utilities.h), with its rules:
    locale-proof texts in caller buffers of utilTextBufferSize bytes, knob values clamped to
    0..1 (NaN as 0) before they are shown, parsed values always finite and within 0..1.

    Shift: signed Hz, -4000..+4000, exponential in the distance from the centre:
           |Hz| = K (e^(4 |2x - 1|) - 1), K = 4000 / (e^4 - 1); above 0.5 positive, else negative.
           Text "%6.1f", steps 1 Hz / 10 Hz.
    Scale: ratio 0.5..2 = 2^(2x - 1). Text "%6.2f", steps 0.01 / 0.1.
    ScaleT: semitones -12..+12 = (x - 0.5) * 24, ratio 2^(semitones / 12). Text "%4.2f", steps
           0.01 / 1 semitone.

    A text holding no number (or NaN) reads as no shift, no transposition, or (for the ratio)
    the lowest ratio. The step functions clamp only at the bound they step towards and write
    the result with "%f". Any thread; no state.
*/

void FloatToShiftStr (float x, char* text);
void ShiftStrToFloat (char* text, float* x);
void DecShift (char* text, bool large);
void IncShift (char* text, bool large);
void FloatToShift (float x, float* hz);

void FloatToScaleStr (float x, char* text);
void ScaleStrToFloat (char* text, float* x);
void DecScale (char* text, bool large);
void IncScale (char* text, bool large);
void FloatToScale (float x, float* ratio);

void FloatToScaleTStr (float x, char* text);
void ScaleTStrToFloat (char* text, float* x);
void DecScaleT (char* text, bool large);
void IncScaleT (char* text, bool large);
void FloatToScaleT (float x, float* ratio);
