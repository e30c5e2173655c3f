// The shared parameter indices around an effect's own: where its lists go, the check that an
// index list fills the places its counts give it, and the morph order built around the own values.
#include "core/EffectParameters.h"
#include "core/MorphMix.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace
{
/** Indices whose base counts own parameters and selectors, and whose lists name listedOwn and
    listedSelectors of them (an effect's lists end where its last name does). */
template <int own, int selectors, int listedOwn, int listedSelectors>
struct Listing : qor::EffectParameters<own, selectors>
{
    using Base = qor::EffectParameters<own, selectors>;
    static constexpr int endOfOwn = Base::firstOwn + listedOwn;
    static constexpr int endOfSelectors = Base::firstSelector + listedSelectors;
};

using Fitting = Listing<2, 1, 2, 1>;
} // namespace

TEST (EffectParameters, SharedIndicesSurroundTheOwnAndTheSelectors)
{
    EXPECT_EQ (Fitting::pPreset, 0);
    EXPECT_EQ (Fitting::pLoadSpeed, 3);
    EXPECT_EQ (Fitting::firstOwn, 4);
    EXPECT_EQ (Fitting::pAgitation1Ampl, 6);
    EXPECT_EQ (Fitting::pAgitation, 8);
    EXPECT_EQ (Fitting::firstSelector, 9);
    EXPECT_EQ (Fitting::pAgitation2Ampl, 10);
    EXPECT_EQ (Fitting::pAgitation4Speed, 15);
    EXPECT_EQ (Fitting::numParameters, 16);
}

TEST (EffectParameters, ListFillsOnlyWhenListsAndCountsAgree)
{
    static_assert (qor::listFills<Fitting> (16), "usable where the indices are declared");
    EXPECT_TRUE (qor::listFills<Fitting> (16));

    // Each one off: the whole count, an own list or a selector list.
    const std::pair<const char*, bool> misfits[] = {
        { "fitting lists, another count", qor::listFills<Fitting> (17) },
        { "an own parameter missing", qor::listFills<Listing<3, 1, 2, 1>> (17) },
        { "an own parameter too many", qor::listFills<Listing<2, 1, 3, 1>> (16) },
        { "a selector missing", qor::listFills<Listing<2, 2, 2, 1>> (17) },
        { "a selector too many", qor::listFills<Listing<2, 1, 2, 2>> (16) },
    };
    for (const auto& [name, fills] : misfits)
        EXPECT_FALSE (fills) << name;
}
