#pragma once

// The texts each effect shows for chosen values of its parameters, one list per effect: the
// in-process parameter tests read them straight from the effect, the host tests through the
// built deliverables. The lists are built in ParameterTexts.cpp, the one place that includes the
// effects' index lists, so that a host program needs none of the effects' names.
#include "tests/support/ParameterShape.h"

#include <initializer_list>
#include <vector>

namespace parametertexts
{
using Rows = std::vector<ParameterTextRow>;

/** The lists one after the other. */
inline Rows joined (std::initializer_list<Rows> lists)
{
    Rows all;
    for (const auto& list : lists)
        all.insert (all.end(), list.begin(), list.end());
    return all;
}

/** What every effect shows alike, at its own indices (the equaliser as well). The super slider
    shows the number of the preset it stands on. */
template <typename P>
Rows shared()
{
    return {
        { P::pPreset, 0.0f, " 1" },
        { P::pPreset, 14.0f / 15.0f, "15" },
        { P::pPreset, 1.0f, "16" },
        { P::pSuperSlider, 0.0f, " 1.00" },
        { P::pSuperSlider, 0.5f, " 4.50" },
        { P::pSuperSlider, 1.0f, " 8.00" },
        { P::pInterSpeed, 0.0f, "0.0 s" },
        { P::pInterSpeed, 1.0f / 15.0f, "1.3 s" },
        { P::pInterSpeed, 1.0f, "60.0 s" },
        { P::pLoadSpeed, 0.49f, "off" },
        { P::pLoadSpeed, 0.5f, "on" },
        { P::pAgitation1Ampl, 0.5f, "11.9 %" },
        { P::pAgitation4Ampl, 1.0f, "100.0 %" },
        { P::pAgitation1Speed, 0.5f, "2.85 s" },
        { P::pAgitation3Speed, 1.0f, "60.00 s" },
    };
}

/** Each spectral effect's texts: the shared ones, its mix, its agitation switch, then its own
    parameters and agitation selectors. */
Rows spectrobend();
Rows slidespec();
Rows contrast();

/** Spectrobend's parameters whose texts read back as no value: its switches, its choices and
    the unused slot. */
std::vector<int> spectrobendUnparsed();
} // namespace parametertexts
