#include "dsp/SurroundGains.h"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <limits>

// The draw scales rand() by -2^-31: that maps glibc's range onto (-1, 0].
static_assert (RAND_MAX == 2147483647, "the position draw expects rand() to give 31 bits");

namespace
{
using qor::surround::floorGain;
using qor::surround::maxPan;

/** One fade of a law: for x below `upTo` (or up to and including it when `included`), the
    gain fadeIn gets f = (x + offset) slope and the gain fadeOut 1 - f; indices from 0. */
struct Row
{
    float upTo;
    bool included;
    int fadeIn, fadeOut;
    float offset, slope;
};

constexpr float unbounded = std::numeric_limits<float>::infinity();

// x = 4 pan; nothing is written beyond the last row.
constexpr Row quadRows[] = {
    { -3.0f, false, 2, 3, 5.0f, 0.5f },
    { -1.0f, false, 0, 2, 3.0f, 0.5f },
    { 1.0f, false, 1, 0, 1.0f, 0.5f },
    { 3.0f, false, 3, 1, -1.0f, 0.5f },
    { 4.0f, true, 2, 3, -3.0f, 0.5f },
};

// x = 4 pan; nothing is written beyond the last row.
constexpr Row fiveRows[] = {
    { -3.0f, false, 3, 4, 5.0f, 0.5f },
    { -1.0f, false, 0, 3, 3.0f, 0.5f },
    { 0.0f, false, 1, 0, 1.0f, 1.0f },
    { 1.0f, false, 2, 1, 0.0f, 1.0f },
    { 3.0f, false, 4, 2, -1.0f, 0.5f },
    { 4.0f, true, 3, 4, -3.0f, 0.5f },
};

// x = 8 pan; the last row has no end.
constexpr Row octoRows[] = {
    { -7.0f, false, 3, 4, 9.0f, 0.5f },
    { -5.0f, false, 1, 3, 7.0f, 0.5f },
    { -3.0f, false, 6, 1, 5.0f, 0.5f },
    { -1.0f, false, 0, 6, 3.0f, 0.5f },
    { 1.0f, false, 2, 0, 1.0f, 0.5f },
    { 3.0f, false, 7, 2, -1.0f, 0.5f },
    { 5.0f, false, 5, 7, -3.0f, 0.5f },
    { 7.0f, false, 4, 5, -5.0f, 0.5f },
    { unbounded, true, 3, 4, -7.0f, 0.5f },
};

float position (float pan) noexcept
{
    if (std::isnan (pan))
        return 0.0f;
    return pan < -maxPan ? -maxPan : (pan > maxPan ? maxPan : pan);
}

template <std::size_t numRows>
const Row* rowFor (const Row (&rows)[numRows], float x) noexcept
{
    for (const auto& r : rows)
        if (x < r.upTo || (r.included && x == r.upTo))
            return &r;
    return nullptr;
}

void set (float* g, float value) noexcept
{
    if (g != nullptr)
        *g = value;
}

/** Floor gain to every gain but the row's two, then the fade; f already computed. */
template <std::size_t numGains>
void writeFade (float* const (&g)[numGains], const Row& r, float f) noexcept
{
    for (std::size_t i = 0; i < numGains; ++i)
        if (int (i) != r.fadeIn && int (i) != r.fadeOut)
            set (g[i], floorGain);
    set (g[r.fadeIn], f);
    set (g[r.fadeOut], 1.0f - f);
}

/** The float fade of the four- and five-channel laws (an offset of 0 leaves x as it is). */
float fade (const Row& r, float x) noexcept
{
    return (r.offset == 0.0f ? x : x + r.offset) * r.slope;
}

template <std::size_t numRows, std::size_t numGains>
void applyFloatLaw (const Row (&rows)[numRows], float x, float* const (&g)[numGains]) noexcept
{
    if (const auto* r = rowFor (rows, x))
        writeFade (g, *r, fade (*r, x));
}

void applyLaw (float p, int numChannels, AmplSurround& s) noexcept
{
    if (numChannels >= 8)
        GetAmplOcto (p, &s.g0, &s.g1, &s.g2, &s.g3, &s.g4, &s.g5, &s.g6, &s.g7);
    else if (numChannels >= 5)
        GetAmpl50 (p, &s.g0, &s.g1, &s.g2, &s.g3, &s.g4);
    else if (numChannels == 4)
        GetAmplQuad (p, &s.g0, &s.g2, &s.g3, &s.g4);
    else
        GetAmplStereo (p, &s.g0, &s.g2);
}

void correct (AmplSurround* s) noexcept
{
    if (s == nullptr)
        return;
    for (float* g : { &s->g0, &s->g1, &s->g2, &s->g3, &s->g4, &s->g5, &s->g6, &s->g7 })
        *g /= 1.414f;
}
} // namespace

void GetAmplStereo (float pan, float* g1, float* g2) noexcept
{
    const float f = (position (pan) + 1.0f) * 0.5f;
    set (g2, f);
    set (g1, 1.0f - f);
}

void GetAmplQuad (float pan, float* g1, float* g2, float* g3, float* g4) noexcept
{
    float* const g[] = { g1, g2, g3, g4 };
    applyFloatLaw (quadRows, 4.0f * position (pan), g);
}

void GetAmpl50 (float pan, float* g1, float* g2, float* g3, float* g4, float* g5) noexcept
{
    float* const g[] = { g1, g2, g3, g4, g5 };
    applyFloatLaw (fiveRows, 4.0f * position (pan), g);
}

void GetAmplOcto (float pan, float* g1, float* g2, float* g3, float* g4,
                  float* g5, float* g6, float* g7, float* g8) noexcept
{
    float* const g[] = { g1, g2, g3, g4, g5, g6, g7, g8 };
    const float x = 8.0f * position (pan);
    // The last row has no end, so a row is always found (x is never NaN here).
    if (const auto* r = rowFor (octoRows, x))
        writeFade (g, *r, float ((double (x) + double (r->offset)) * double (r->slope)));
}

void GetAmplSurround (float width, int numChannels, AmplSurround* out) noexcept
{
    const float r = float (std::rand());
    const float p = width * (1.0f + 2.0f * (r * -4.656613e-10f));
    if (out != nullptr)
        applyLaw (p, numChannels, *out);
}

void GetAmplSSurround (float width, int numChannels, AmplSurround* a, AmplSurround* b) noexcept
{
    GetAmplSurround (width, numChannels, a);
    GetAmplSurround (width, numChannels, b);
}

void CorrectAmplSurround (AmplSurround* a, AmplSurround* b) noexcept
{
    correct (a);
    correct (b);
}
