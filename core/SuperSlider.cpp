/*
 * Turns a slider position into the chosen slots on either side of it and a blend weight, then
 * turns that pair into a fractional preset number, both steps working on the same states array.
 */
#include "core/SuperSlider.h"

#include <cmath>

namespace qor
{

SuperSlots findSuperSlots (const std::array<int64_t, numSuperSlots>& states,
                           const std::array<float, numSuperSlots>& positions,
                           float x) noexcept
{
    // Written as a negation because NaN fails the comparison and so lands on 0 too.
    if (! (x >= 0.0f))
        x = 0.0f;
    if (x > 1.0f)
        x = 1.0f;

    constexpr int last = numSuperSlots - 1;
    const float s = float (last) * x;

    int hi = int (1.0f + s);
    if (hi > last)
        hi = last;
    int lo = int (s);
    if (lo > last)
        lo = last;

    while (hi <= last && states[(size_t) hi] < 0)
        ++hi;
    while (lo >= 0 && states[(size_t) lo] < 0)
        --lo;

    SuperSlots r;
    const bool hasHi = hi <= last;
    const bool hasLo = lo >= 0;
    if (! hasHi && ! hasLo)
        return r;

    r.upper = hasHi ? hi : lo;
    r.lower = hasLo ? lo : hi;

    if (x == 1.0f || r.upper == r.lower)
        return r;

    const double span = double (positions[(size_t) r.upper]) - double (positions[(size_t) r.lower]);
    if (span == 0.0 || ! std::isfinite (span))
        return r;

    // With slots at 0.25 and 0.75 and x at 0.375, d is 0.375 / 0.5 = 0.75 for the lower slot. The
    // search assumes even spacing while positions may differ, so x can lie outside the pair; the
    // clamp covers that.
    const double d = (double (positions[(size_t) r.upper]) - double (x)) / span;
    r.weight = d < 0.0 ? 0.0 : (d > 1.0 ? 1.0 : d);
    return r;
}

float superPresetNumber (const std::array<int64_t, numSuperSlots>& states, const SuperSlots& slots) noexcept
{
    if (! slots.isValid())
        return 0.0f;

    const double d = slots.weight;
    return float ((1.0 - d) * double (states[(size_t) slots.upper] + 1) + d * double (states[(size_t) slots.lower] + 1));
}

} // namespace qor
