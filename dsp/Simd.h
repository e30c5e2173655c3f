#pragma once

/*  Instruction sets the signal-processing kernels are compiled for. Every binary runs on
    baseline x86-64 (SSE2); kernels that have a wider build pick it at run time when the
    processor and the operating system support it.
*/

namespace qor
{

enum class SimdLevel
{
    sse2, // baseline x86-64, always available
    avx2  // AVX2 with FMA
};

/** True when this processor can run kernels built for the level. Any thread. */
bool simdLevelSupported (SimdLevel level) noexcept;

/** The widest supported level, the one the dispatching kernels use. Any thread. */
SimdLevel bestSimdLevel() noexcept;

/** Short name of a level ("sse2", "avx2") for test and benchmark labels. */
const char* simdLevelName (SimdLevel level) noexcept;

} // namespace qor
