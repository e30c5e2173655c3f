// The band table: the bins of every band at the usual sample rates, and at the high rates where
// the low bands crowd into one bin.
#include "effects/equalize/EqualBands.h"

#include <gtest/gtest.h>

#include <vector>

using namespace equalize;

namespace
{
std::vector<int> edgesOf (double rate)
{
    const auto e = computeBandEdges (rate);
    return std::vector<int> (e.begin(), e.end());
}

/** Every bin below N/2 in exactly one band, bands in order. */
void expectPartition (double rate)
{
    SCOPED_TRACE (rate);
    const auto e = computeBandEdges (rate);
    std::vector<int> owner (numBins, -1);
    for (int b = 0; b < numBands; ++b)
    {
        ASSERT_LE (bandStart (e, b), bandEnd (e, b)) << "band " << b;
        for (int j = bandStart (e, b); j < bandEnd (e, b); ++j)
        {
            ASSERT_EQ (owner[(size_t) j], -1) << "bin " << j << " in bands " << owner[(size_t) j] << " and " << b;
            owner[(size_t) j] = b;
        }
    }
    for (int j = 0; j < numBins; ++j)
        ASSERT_NE (owner[(size_t) j], -1) << "bin " << j << " in no band";
}
} // namespace

TEST (EqualBands, At44100)
{
    const std::vector<int> expected { 1, 2, 3, 4, 5, 7, 8, 10, 13, 17, 21, 26, 33, 42, 52, 66, 83, 104, 131, 166, 208, 261,
                                      330, 415, 521, 659, 831, 1038, 1314, 1661, 2048 };
    EXPECT_EQ (edgesOf (44100.0), expected);
    const std::vector<int> widths { 1, 1, 1, 1, 1, 2, 1, 2, 3, 4, 4, 5, 7, 9, 10, 14, 17, 21, 27, 35, 42, 53, 69, 85, 106,
                                    138, 172, 207, 276, 347, 387 };
    const auto e = computeBandEdges (44100.0);
    for (int b = 0; b < numBands; ++b)
        EXPECT_EQ (bandEnd (e, b) - bandStart (e, b), widths[(size_t) b]) << b;
}

TEST (EqualBands, At96000TheLowBandsAreEmpty)
{
    const auto e = computeBandEdges (96000.0);
    const std::vector<int> first { 1, 2, 2, 2, 2, 3 };
    EXPECT_EQ (std::vector<int> (e.begin(), e.begin() + 6), first);
    for (int b : { 2, 3, 4 })
        EXPECT_EQ (bandStart (e, b), bandEnd (e, b)) << b;
}

TEST (EqualBands, At32000TheTopBandIsEmpty)
{
    const auto e = computeBandEdges (32000.0);
    EXPECT_EQ (bandEnd (e, 29), numBins);
    EXPECT_EQ (bandStart (e, 30), bandEnd (e, 30));
}

TEST (EqualBands, LowRatesCountAs44100)
{
    EXPECT_EQ (edgesOf (22000.0), edgesOf (44100.0));
    EXPECT_EQ (edgesOf (8000.0), edgesOf (44100.0));
    EXPECT_EQ (edgesOf (0.0), edgesOf (44100.0));
    EXPECT_NE (edgesOf (22050.0), edgesOf (44100.0));
}

TEST (EqualBands, NoBandOverlapsAnotherAtAnyRate)
{
    for (double rate : { 22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0, 384000.0 })
        expectPartition (rate);

    // At 176.4 and 192 kHz band 2 (31.5 Hz) reaches only bin 1, which band 1 holds: it is empty,
    // and band 3 starts after band 1 instead of reaching back over it.
    for (double rate : { 176400.0, 192000.0 })
    {
        const auto e = computeBandEdges (rate);
        EXPECT_EQ (bandStart (e, 2), bandEnd (e, 2)) << rate;
        EXPECT_GE (bandStart (e, 3), 2) << rate;
    }
}
