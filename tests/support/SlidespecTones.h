#pragma once

// The tones Slidespec is checked on, in process (tests/effects/slidespec) and through a host
// (tests/host): one list, so that both see the same cases.
namespace slidespectones
{
/** A sine of hz at a sample rate, shifted by shift Hz and scaled by semitones. */
struct ToneCase
{
    double sampleRate;
    double hz;
    double shift;     // Hz
    double semitones; // scale
};

/** Tones that come out at hz·2^(semitones/12) + shift. */
inline constexpr ToneCase shiftedTones[] = {
    { 44100.0, 1000.0, 100.0, 0.0 },
    { 44100.0, 1000.0, -300.0, 0.0 },
    { 44100.0, 440.0, 0.0, 12.0 },
    { 44100.0, 2000.0, 0.0, -12.0 },
    { 44100.0, 1000.0, 0.0, 7.0 },
    { 44100.0, 500.0, 250.0, 5.0 },
    { 44100.0, 3000.0, -1000.0, -5.0 },
    { 44100.0, 6000.0, 4000.0, 0.0 },
    { 48000.0, 1000.0, 100.0, 0.0 },
    { 48000.0, 5000.0, -2500.0, 0.0 },
    { 48000.0, 440.0, 0.0, 12.0 },
    { 48000.0, 3520.0, 0.0, -7.0 },
    { 48000.0, 750.0, 1.0, 3.0 },
    { 48000.0, 1200.0, -500.0, -12.0 },
};

/** Tones moved out of the spectrum: silence. */
inline constexpr ToneCase tonesBeyondTheSpectrum[] = {
    { 44100.0, 1000.0, -4000.0, 0.0 },   // below DC: nothing wraps round
    { 44100.0, 3000.0, -3500.0, 0.0 },   // just below
    { 44100.0, 20000.0, 4000.0, 0.0 },   // above Nyquist
    { 48000.0, 15000.0, 0.0, 12.0 },     // scaled beyond Nyquist
    { 48000.0, 2000.0, -2500.0, -12.0 }, // scaled down, then below DC
};
} // namespace slidespectones
