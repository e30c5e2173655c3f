#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace qor
{
/** How one morph value travels between two records: a glide step at a (float) and a
    super-slider position at f (double, the share of the lower slot). */
enum class MorphMix
{
    inDouble,          // glide: from (1 - a) + to a in double
    inDoubleFloatStep, // glide: as inDouble, with the product to a taken in float
    inFloat,           // glide: in float; the super slider mixes it in double
    switchAtHalf,      // the target from a = 0.5 on (the lower slot from f = 0.5 on)
    switchPastHalf     // the target only past a = 0.5 (the lower slot only past f = 0.5)
};

/** A table of N mixes: `mix` from each start in `starts` up to the next start. */
template <size_t N, size_t R>
constexpr std::array<MorphMix, N> morphMixes (const std::array<std::pair<size_t, MorphMix>, R>& starts) noexcept
{
    std::array<MorphMix, N> mixes {};
    for (size_t r = 0; r < R; ++r)
        for (size_t i = starts[r].first; i < (r + 1 < R ? starts[r + 1].first : N); ++i)
            mixes[i] = starts[r].second;
    return mixes;
}

/** An effect's morph values: the parameter of each, in the order a set applies them, and how
    each travels. */
template <size_t N>
struct MorphOrder
{
    std::array<int, N> parameters {};
    std::array<MorphMix, N> mixes {};
};
} // namespace qor
