#pragma once

// The checks every fuzz target makes: a failed one aborts and names its line, so that libFuzzer
// keeps the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qorfuzz
{
inline void require (bool condition, int line = __builtin_LINE())
{
    if (! condition)
    {
        std::fprintf (stderr, "check failed at line %d\n", line);
        std::abort();
    }
}

inline bool inUnitRange (float v)
{
    return v >= 0.0f && v <= 1.0f;
}

/** A little-endian word of the input, whatever the machine. */
inline uint32_t readWord (const uint8_t* p)
{
    return uint32_t (p[0]) | (uint32_t (p[1]) << 8) | (uint32_t (p[2]) << 16) | (uint32_t (p[3]) << 24);
}
} // namespace qorfuzz
