// The spectrum strips: orientation, how spectrum values spread over the lines, the level scale,
// the palettes, and fading.
#include "EditorTestSupport.h"

#include <cmath>
#include <limits>

using namespace uitest;

namespace
{
/** A spectrum value whose line shows level (0..1: -96..0 dB of power) on a spectrum of n values. */
float valueForLevel (double level, int n)
{
    // Level 1 stands for a power of n * 60, and each 0.1 below it takes off 9.6 dB. For 512
    // values, level 1 is 30720 and level 0.9 about 3368.
    return (float) (std::pow (10.0, (level - 1.0) * 9.6) * n * 60.0);
}
} // namespace

// A strip without bounds has no lines, and a square one counts as horizontal.
TEST (SpectrumStrip, TheLongerSideGivesTheLinesAndTheOrientation)
{
    struct Case
    {
        int w, h, lines;
        bool vertical;
    };
    const Case cases[] = { { 300, 20, 300, false }, { 20, 300, 300, true }, { 100, 100, 100, false } };
    for (const auto& c : cases)
    {
        SpectrobendView v;
        EXPECT_EQ (v.getStripLength(), 0);
        v.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (v.getStripLength(), c.lines);
        EXPECT_EQ (v.isVertical(), c.vertical);
        EXPECT_EQ (v.getName(), "noName");
    }
}

TEST (SpectrumStrip, EachLineShowsTheLoudestValueOfItsShare)
{
    SpectrobendView v;
    v.setBounds (0, 0, 256, 12);

    // 512 values on 256 lines: line i covers values 2i .. 2i + 2, neighbours share one.
    std::vector<float> spectrum (512, 0.0f);
    spectrum[4] = valueForLevel (0.9, 512);
    v.setSpectrum (spectrum.data(), 512);
    EXPECT_EQ (v.getLevel (0), 0.0f);
    EXPECT_EQ (v.getLevel (1), 255.0f);
    EXPECT_EQ (v.getLevel (2), 255.0f);
    EXPECT_EQ (v.getLevel (3), 0.0f);

    // Fewer values than lines: several lines read the same value.
    std::vector<float> few (64, 0.0f);
    few[10] = valueForLevel (0.5, 64);
    v.setSpectrum (few.data(), 64);
    // Four lines fall to each of the 64 values, and a share that touches its neighbour's value can
    // add a fifth. The exact count depends on rounding at the borders, hence the range.
    int lit = 0;
    for (int i = 0; i < 256; ++i)
        if (v.getLevel (i) > 0.0f)
        {
            ++lit;
            EXPECT_NEAR (v.getLevel (i), 128.0f, 1.0f) << "level 0.5 is the middle of the palette";
        }
    EXPECT_GE (lit, 4);
    EXPECT_LE (lit, 5);
}

TEST (SpectrumStrip, LevelsMapTheDecibelRangeOntoThePalette)
{
    struct Case
    {
        double level;
        float entry;
    };
    // Levels 0.1 .. 0.9 (-86.4 .. -9.6 dB) span the palette; the rest is clamped.
    const Case cases[] = { { 1.0, 255.0f }, { 0.9, 255.0f }, { 0.5, 128.0f }, { 0.3, 64.0f }, { 0.1, 0.0f }, { 0.05, 0.0f } };
    for (const auto& c : cases)
    {
        SpectrobendView v;
        // The height is the longer side here, so the strip has 20 lines and 19 is the last index.
        v.setBounds (0, 0, 4, 20);
        const float spectrum[] = { valueForLevel (c.level, 4), valueForLevel (c.level, 4), valueForLevel (c.level, 4), valueForLevel (c.level, 4) };
        v.setSpectrum (spectrum, 4);
        EXPECT_NEAR (v.getLevel (0), c.entry, 1.0f) << c.level;
        EXPECT_EQ (v.getLevel (19), 0.0f) << "the last line always shows entry 0";
    }

    // Silence, and values that are not numbers, show nothing.
    SpectrobendView v;
    v.setBounds (0, 0, 8, 20);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zeros and NaNs alternate so that a line's search for its loudest value meets both, and a NaN
    // must neither win nor spread.
    const float bad[] = { 0.0f, nan, 0.0f, nan };
    v.setSpectrum (bad, 4);
    for (float l : v.getLevels())
        EXPECT_EQ (l, 0.0f);
}

TEST (SpectrumStrip, FourPalettesAndFourClicksComeBack)
{
    const auto& grey = SpectrobendView::getPalette (0);
    EXPECT_EQ (grey[77], juce::Colour (77, 77, 77));
    const auto& fire = SpectrobendView::getPalette (1);
    EXPECT_EQ (fire[0], juce::Colour (0, 0, 0));
    // Entries 179 and 180 lie on either side of the join between two ramps: red climbs up to 180,
    // then holds at 248 while green rises.
    EXPECT_EQ (fire[179], juce::Colour (246, 0, 0));
    EXPECT_EQ (fire[180], juce::Colour (248, 0, 0));
    EXPECT_EQ (fire[255], juce::Colour (248, 191, 0)) << "one step short of the end colour";
    const auto& rainbow = SpectrobendView::getPalette (2);
    EXPECT_EQ (rainbow[60], juce::Colour (0, 0, 194));
    EXPECT_EQ (rainbow[120], juce::Colour (0, 194, 0));
    EXPECT_EQ (rainbow[180], juce::Colour (194, 194, 0));
    const auto& ice = SpectrobendView::getPalette (3);
    EXPECT_EQ (ice[180], juce::Colour (0, 0, 248));

    SpectrobendView v;
    v.setBounds (0, 0, 100, 12);
    EXPECT_EQ (v.getPaletteIndex(), 1);
    // A new strip starts on palette 1, so four clicks pass through 2 and 3, wrap round to 0 and
    // end where they began.
    for (int expected : { 2, 3, 0, 1 })
    {
        click (v, 5, 5);
        EXPECT_EQ (v.getPaletteIndex(), expected);
    }
}

TEST (SpectrumStrip, FadesAndClears)
{
    SpectrobendView v;
    v.setBounds (0, 0, 64, 12);
    std::vector<float> loud (64, valueForLevel (0.9, 64));
    v.setSpectrum (loud.data(), 64);
    EXPECT_EQ (v.getLevel (10), 255.0f);
    // The level falls 255, 155, 55 and then stops at 0 instead of going negative. decay returns
    // true while something is still lit, so the third call, which darkens the strip, returns
    // false.
    EXPECT_TRUE (v.decay (100.0f));
    EXPECT_EQ (v.getLevel (10), 155.0f);
    EXPECT_TRUE (v.decay (100.0f));
    EXPECT_FALSE (v.decay (100.0f));
    EXPECT_EQ (v.getLevel (10), 0.0f);

    v.setSpectrum (loud.data(), 64);
    v.clear();
    EXPECT_EQ (v.getLevel (10), 0.0f);

    // A resize starts from nothing too.
    v.setSpectrum (loud.data(), 64);
    // The strip is loud again just before the resize, so a level carried over to the 80 new lines
    // would show.
    v.setBounds (0, 0, 80, 12);
    EXPECT_EQ (v.getLevel (10), 0.0f);
}
