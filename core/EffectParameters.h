#pragma once

namespace qor
{
/** The parameter indices every effect shares, around its own, in the order every effect keeps
    (core/EffectRows.h builds their rows in it): Preset, SuperSlider, InterSpeed and LoadSpeed;
    the effect's ownCount own parameters from firstOwn; agitation group 1's amplitude and speed and
    the agitation switch; the effect's selectorCount agitation selectors from firstSelector; then
    the amplitudes and the speeds of groups 2 to 4. An effect's index list derives from this one
    and numbers its own parameters and selectors from those two starts. */
template <int ownCount, int selectorCount>
struct EffectParameters
{
    static constexpr int pPreset = 0;
    static constexpr int pSuperSlider = 1;
    static constexpr int pInterSpeed = 2;
    static constexpr int pLoadSpeed = 3;
    static constexpr int firstOwn = 4;

    static constexpr int pAgitation1Ampl = firstOwn + ownCount;
    static constexpr int pAgitation1Speed = pAgitation1Ampl + 1;
    static constexpr int pAgitation = pAgitation1Ampl + 2;
    static constexpr int firstSelector = pAgitation + 1;

    static constexpr int pAgitation2Ampl = firstSelector + selectorCount;
    static constexpr int pAgitation3Ampl = pAgitation2Ampl + 1;
    static constexpr int pAgitation4Ampl = pAgitation2Ampl + 2;
    static constexpr int pAgitation2Speed = pAgitation2Ampl + 3;
    static constexpr int pAgitation3Speed = pAgitation2Ampl + 4;
    static constexpr int pAgitation4Speed = pAgitation2Ampl + 5;
    static constexpr int numParameters = pAgitation2Ampl + 6;

    static constexpr bool isOwnParameter (int index) noexcept { return index >= firstOwn && index < pAgitation1Ampl; }
};

/** An effect's index list ends its own parameters with endOfOwn and its selectors with
    endOfSelectors: true when both lists fill the places the counts of its EffectParameters give
    them and the whole list holds count parameters. */
template <typename Indices>
constexpr bool listFills (int count) noexcept
{
    return Indices::endOfOwn == Indices::pAgitation1Ampl && Indices::endOfSelectors == Indices::pAgitation2Ampl
           && Indices::numParameters == count;
}
} // namespace qor
