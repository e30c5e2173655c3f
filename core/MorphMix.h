#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>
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

/** How an effect's morph values travel: its own values, the agitation settings (the groups'
    amplitudes and speeds, the agitation switch) and the agitation selectors. */
struct MorphTravel
{
    MorphMix own, agitation, selectors;
};

/** An own morph value that travels otherwise than the others. */
struct MorphException
{
    int parameter;
    MorphMix mix;
};

/** An effect's morph values: the parameter of each, in the order a set applies them, and how
    each travels. */
template <size_t N>
struct MorphOrder
{
    std::array<int, N> parameters {};
    std::array<MorphMix, N> mixes {};
};

/** An effect's morph values (Indices, a qor::EffectParameters, numbers the shared ones): its own
    values, then the agitation settings every effect's set ends with, the amplitudes of groups 1
    to 4, their speeds and the agitation switch, then the selectors in their order. */
template <typename Indices, size_t ownCount>
constexpr auto morphOrder (const int (&own)[ownCount], MorphTravel travel, std::initializer_list<MorphException> exceptions = {}) noexcept
{
    constexpr int agitation[] = { Indices::pAgitation1Ampl, Indices::pAgitation2Ampl, Indices::pAgitation3Ampl,
                                  Indices::pAgitation4Ampl, Indices::pAgitation1Speed, Indices::pAgitation2Speed,
                                  Indices::pAgitation3Speed, Indices::pAgitation4Speed, Indices::pAgitation };
    constexpr size_t selectorCount = size_t (Indices::pAgitation2Ampl - Indices::firstSelector);
    MorphOrder<ownCount + std::size (agitation) + selectorCount> order {};
    size_t next = 0;
    const auto add = [&order, &next] (int parameter, MorphMix mix)
    {
        order.parameters[next] = parameter;
        order.mixes[next] = mix;
        ++next;
    };
    for (int parameter : own)
    {
        MorphMix mix = travel.own;
        for (const auto& e : exceptions)
            if (e.parameter == parameter)
                mix = e.mix;
        add (parameter, mix);
    }
    for (int parameter : agitation)
        add (parameter, travel.agitation);
    for (int parameter = Indices::firstSelector; parameter < Indices::pAgitation2Ampl; ++parameter)
        add (parameter, travel.selectors);
    return order;
}
} // namespace qor
