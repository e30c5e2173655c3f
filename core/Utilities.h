#pragma once

/*  Value converters and shared numeric helpers.

    Every parameter is a normalised value x in 0..1. The converter families below turn x into the
    text the user reads, typed text back into x, step a shown text by one unit, and turn x into
    the number that processing uses. Each family has the same five-member shape:

        FloatTo<F>Str (x, text)      value to text
        <F>StrToFloat (text, &x)     text to value, always finite and clamped to 0..1
        Dec<F> / Inc<F> (text, big)  read, step, clamp to the family's floor (Dec) or ceiling
                                     (Inc) only, write back in the family's format
        FloatTo<F> (x, &out)         value to the processing unit

    Pure C++17 and locale-proof: numbers are always written with '.' and read with '.', whatever
    C locale the host process runs with.

    Texts live in caller-owned buffers. The longest text written for a valid input is 12
    characters plus the terminator ("22050.000000"); whatever the input (NaN, infinities, absurd
    numbers typed by the user), no writer here ever writes more than utilTextBufferSize bytes
    including the terminator, so the editors' 18-byte buffers are always safe.

    Robustness rules shared by every family:
    - A text with no number (or "nan") counts as the family's floor value: the parsers give x = 0,
      the step functions step from the floor (0 s, 0 %, -96 dB, 0 Hz).
    - Value-to-text functions clamp x to 0..1 first (NaN gives 0), so they never write "nan",
      "inf" or a number that overflows the buffer.
    - Step functions hold the number they read to +-utilTextValueLimit before stepping, so they
      never write "nan" or "inf" either.
*/

/** Size of the editors' text buffers; no function here writes more bytes than this. */
constexpr int utilTextBufferSize = 18;

/** Largest magnitude that mySprintf and the step functions write; bigger values (and infinities)
    are held to it so that every text fits utilTextBufferSize. */
constexpr float utilTextValueLimit = 1.0e7f;

//==============================================================================
/** Sample rate last given to SetUtilSampleRate (initially 44100). Written without a lock by
    whichever instance is prepared last; other effects read it. */
extern float utilSampleRate;

void SetUtilSampleRate (long rate);

/** rand() scaled by 2^-31: uniform over 0..1 (the float conversion rounds the largest values of
    rand() up to 1). Uses the C library's process-wide generator. */
float Rand();

/** Rand() - 0.5: uniform over -0.5..0.5. */
float RandC();

/** lo when v < lo, else the smaller of hi and v. Note the argument order (bounds first).
    A NaN v gives hi. */
float Clip (float lo, float hi, float v);

/** lo + x * (hi - lo). */
double ConvertRange (double x, double lo, double hi);

/** (v - lo) / (hi - lo), the inverse of ConvertRange; hi must differ from lo. */
float ConvertToFloat (double v, double lo, double hi);

/** Formats one float printf-style, then replaces the first ',' of the text by '.'.

    Supported format: literal text, "%%" for a literal percent, and one conversion
    %[flags][width][.precision]f with the flags '-', '+', ' ', '0', '#' (precision 6 when not
    given), exactly as printf writes it in the "C" locale. Any other conversion is copied as it
    stands. Those are the only formats the code base uses ("%3.1f s", "%4.0f dB", "%f", ...).

    text must hold utilTextBufferSize bytes: at most utilTextBufferSize - 1 characters are
    written. NaN is written as 0, and values beyond +-utilTextValueLimit (infinities included)
    as that limit. */
void mySprintf (char* text, const char* format, float v);

/** Reads one float like sscanf: literal text and whitespace in the format are matched, then
    one conversion %[width]f (or e, g, a, upper case alike) reads a float as "%f" does: leading
    whitespace skipped, optional sign, digits with optional fraction and exponent, hexadecimal
    "0x..." floats, "inf", "infinity" and "nan". Anything after the number is ignored.

    Returns the number of fields read, 0 or 1 (an empty text gives 0 rather than EOF). *v is left
    as it was when nothing is read. Locale-proof: the decimal point is always '.'. */
int mySscanf (char* text, const char* format, float* v);

/** Menu item index of x among n items: (int) ((n - 1) * x + 0.5), truncated toward zero.
    A NaN x gives 0. */
int FloatToIndexPopup (float x, int n);

/** Normalised value of menu item i among n: i / (n - 1). n below 2 gives 0. */
float IndexPopupToFloat (int i, int n);

//==============================================================================
/*  Agitation selector: one normalised value holds whether agitation is on and which of the four
    groups (id 0..3) drives the parameter. Off with id 0..3 is 0, 1/7, 2/7, 3/7; on with id 0..3
    is 1, 6/7, 5/7, 4/7.
*/
float AgitationIDValueFromStateAndID (bool on, int id);

/** On when v > 0.5. */
bool StateFromAgitationIDValue (float v);

/** The group id 0..3 (v is clamped to 0..1 first, NaN counting as 0). */
int AgitationIDFromAgitationIDValue (float v);

//==============================================================================
/*  InterSpeed: interpolation time, s = 9.391058 * (e^(2x) - 1), 0..60 s, text "%3.1f s",
    steps 0.1 s / 1 s.
    FloatToInterSpeed gives the per-tick increment 1 / (60 * s) (60 ticks per second). x = 0 is a
    zero duration and gives an infinite increment: callers handle 0 before calling.
*/
void FloatToInterSpeedStr (float x, char* text);
void InterSpeedStrToFloat (char* text, float* x);
void DecInterSpeed (char* text, bool large);
void IncInterSpeed (char* text, bool large);
void FloatToInterSpeed (float x, float* increment);

/*  AgitationSpeed: s = 0.1490947 * (e^(6x) - 1), 0..60 s, text "%4.2f s", steps 0.1 s / 1 s.
    FloatToAgitationSpeed gives the per-tick increment 1 / (60 * s); infinite at x = 0 as above.
*/
void FloatToAgitationSpeedStr (float x, char* text);
void AgitationSpeedStrToFloat (char* text, float* x);
void DecAgitationSpeed (char* text, bool large);
void IncAgitationSpeed (char* text, bool large);
void FloatToAgitationSpeed (float x, float* increment);

/*  AgitationAmpl: p = 1.8657361 * (e^(4x) - 1), 0..100 %, text "%3.1f %", steps 0.1 / 1.
    FloatToAgitationAmpl gives the amplitude p / 100.
*/
void FloatToAgitationAmplStr (float x, char* text);
void AgitationAmplStrToFloat (char* text, float* x);
void DecAgitationAmpl (char* text, bool large);
void IncAgitationAmpl (char* text, bool large);
void FloatToAgitationAmpl (float x, float* amplitude);

/*  PerCent: p = 100 * x, text "%3.0f %" (FloatToPerCentNoUnitStr: "%3.0f"), steps 1 / 5.
    There is no processing unit: processing uses x itself.
*/
void FloatToPerCentStr (float x, char* text);
void FloatToPerCentNoUnitStr (float x, char* text);
void PerCentStrToFloat (char* text, float* x);
void DecPerCent (char* text, bool large);
void IncPerCent (char* text, bool large);

/*  GainAC: dB = -96 + 108 * x, -96..+12 dB, text "%4.0f dB" with x = 0 written "-96 dB".
    A text starting "-∞" (UTF-8) counts as -96 dB, i.e. x = 0.
    Steps: 1 dB, or 6 dB with large in both directions (the text carries whole decibels, so a
    larger increment below 1 dB would not survive the re-parse; 6 dB mirrors the decrement).
    FloatToACGain gives the linear gain 10^(dB / 20); x = 0 gives 10^-4.8, not 0.
*/
void FloatToGainACStr (float x, char* text);
void GainACStrToFloat (char* text, float* x);
void DecGainAC (char* text, bool large);
void IncGainAC (char* text, bool large);
void FloatToACGain (float x, float* gain);

/*  GainAC without the unit, as the level controls of the equalisers and Contrast show it:
    "%4.0f", x = 0 written "-96". GainACStrToFloat reads these texts too.
*/
void FloatToGainACNoUnitStr (float x, char* text);
void DecGainACNoUnit (char* text, bool large);
void IncGainACNoUnit (char* text, bool large);

/*  Frequency steps (the effects parse frequencies themselves): 1 Hz / 100 Hz, 0..22050 Hz,
    written with "%f" (six decimals).
*/
void DecFreq (char* text, bool large);
void IncFreq (char* text, bool large);
