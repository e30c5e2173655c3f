/*
 * Tells which instruction set the processor can run; bestSimdLevel() falls back to sse2, which
 * needs no check.
 */
#include "dsp/Simd.h"

namespace qor
{

bool simdLevelSupported (SimdLevel level) noexcept
{
    switch (level)
    {
        case SimdLevel::sse2:
            return true;
        case SimdLevel::avx2:
            // The runtime's check includes the operating system's saving of the wide registers.
            __builtin_cpu_init();
            // Both are required, since the avx2 level includes FMA.
            return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }
    // Reached only by values outside the enumerators.
    return false;
}

SimdLevel bestSimdLevel() noexcept
{
    return simdLevelSupported (SimdLevel::avx2) ? SimdLevel::avx2 : SimdLevel::sse2;
}

const char* simdLevelName (SimdLevel level) noexcept
{
    switch (level)
    {
        case SimdLevel::sse2:
            return "sse2";
        case SimdLevel::avx2:
            return "avx2";
    }
    return "?";
}

} // namespace qor
