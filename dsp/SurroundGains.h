#pragma once

/*  Gains that place one signal at a position between -1 and 1 on a closed ring of 2, 4, 5 or 8
    output channels: a linear cross-fade between the two channels next to the position, every
    other channel at floorGain rather than 0.

    Ring order (x = 4 pan for four and five channels, x = 8 pan for eight; the first and last
    channel of a ring share the gain at x = +-4, +-8):
    - four:  g3, g1, g2, g4 at x = -3, -1, 1, 3
    - five:  g4, g1, g2, g3, g5 at x = -3, -1, 0, 1, 3
    - eight: g4, g2, g7, g1, g3, g8, g6, g5 at x = -7, -5, -3, -1, 1, 3, 5, 7

    Out of range: with pan > 1 the four- and five-channel laws write nothing and the eight-channel
    law goes on with its last fade; with pan < -1 every law goes on with its first fade (gains
    below 0 and above 1). The stereo law goes on both ways.

    Defensive rules (not part of the laws): a NaN position is taken as the centre (0); positions
    beyond +-maxPan, where the arithmetic would overflow, are held there, so every gain written is
    finite. A null gain or record pointer is skipped; the others are written as usual.

    Threads: the GetAmpl* laws and CorrectAmplSurround allocate nothing and take no lock.
    GetAmplSurround and GetAmplSSurround draw from the C library's rand(), which locks inside
    glibc: not for the audio thread.
*/

/** Eight gains, in this order. Five to seven channels use g0 .. g4, four use g0, g2, g3 and g4,
    fewer use g0 and g2; the other gains keep their values. */
struct AmplSurround
{
    float g0, g1, g2, g3, g4, g5, g6, g7;
};

namespace qor::surround
{
/** Written in place of 0 to every channel that is not one of the two faded ones. */
constexpr float floorGain = 1e-13f;
/** Positions are held within +-maxPan (2^122): 8 maxPan + 9 is still a finite float. */
constexpr float maxPan = 0x1p122f;
} // namespace qor::surround

/** g2 = (pan + 1) / 2, g1 = 1 - g2 (no floor gain). */
void GetAmplStereo (float pan, float* g1, float* g2) noexcept;

/** Four channels on the ring g3, g1, g2, g4 (x = 4 pan); nothing is written for pan > 1. */
void GetAmplQuad (float pan, float* g1, float* g2, float* g3, float* g4) noexcept;

/** Five channels on the ring g4, g1, g2, g3, g5 (x = 4 pan); nothing is written for pan > 1. */
void GetAmpl50 (float pan, float* g1, float* g2, float* g3, float* g4, float* g5) noexcept;

/** Eight channels on the ring g4, g2, g7, g1, g3, g8, g6, g5 (x = 8 pan); every gain is written.
    The fade is computed in double and rounded to float. */
void GetAmplOcto (float pan, float* g1, float* g2, float* g3, float* g4,
                  float* g5, float* g6, float* g7, float* g8) noexcept;

/** Draws a position p = width (1 - 2 r / 2^31) from the next rand() value r (so p lies between
    -width and width) and applies the law of the channel count to out: 8 or more GetAmplOcto on
    g0 .. g7; 5 to 7 GetAmpl50 on g0 .. g4; 4 GetAmplQuad on g0, g2, g3, g4; else GetAmplStereo
    on g0 and g2. The draw is taken even when out is null. */
void GetAmplSurround (float width, int numChannels, AmplSurround* out) noexcept;

/** GetAmplSurround for a, then for b with a second draw: b's gains always come from the second
    draw, whether or not a is null. */
void GetAmplSSurround (float width, int numChannels, AmplSurround* a, AmplSurround* b) noexcept;

/** Divides each of the eight gains of a and of b by 1.414. */
void CorrectAmplSurround (AmplSurround* a, AmplSurround* b) noexcept;
