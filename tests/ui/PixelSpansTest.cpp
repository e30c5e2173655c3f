// The area pixel loops leave each pixel as JUCE's own pixel operations would: a pixel of the
// area blended (or copied) bit for bit as PixelARGB does it one by one, every other pixel left
// alone, whatever the run's length and position against the four-pixel steps.

#include "ui/PixelSpans.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
namespace spans = qor::ui::pixel_spans;

juce::PixelARGB pixel (juce::uint32 argb)
{
    return juce::PixelARGB ((juce::uint8) (argb >> 24), (juce::uint8) (argb >> 16), (juce::uint8) (argb >> 8), (juce::uint8) argb);
}

/** A premultiplied pixel, as images hold them; or any four bytes. */
juce::PixelARGB randomPixel (std::mt19937& random, bool premultiplied)
{
    auto p = pixel ((juce::uint32) random());
    if (premultiplied)
        p.premultiply();
    return p;
}

struct Row
{
    std::vector<juce::PixelARGB> pixels;
    std::vector<juce::Range<int>> rows;
};

/** count pixels and, per column, a range that holds y or not in all the ways it can: empty,
    ending at y, starting after it, holding it, starting at it. */
Row randomRow (std::mt19937& random, int count, int y, bool premultiplied)
{
    Row r;
    for (int i = 0; i < count; ++i)
    {
        r.pixels.push_back (randomPixel (random, premultiplied));
        const juce::Range<int> kinds[] = { {}, { y - 5, y }, { y + 1, y + 9 }, { y - 3, y + 4 }, { y, y + 1 }, { 0, 1 << 20 } };
        r.rows.push_back (kinds[random() % std::size (kinds)]);
    }
    return r;
}

bool same (const juce::PixelARGB& a, const juce::PixelARGB& b)
{
    return a.getNativeARGB() == b.getNativeARGB();
}

TEST (PixelSpans, BlendLeavesEachPixelAsPixelARGBDoes)
{
    std::mt19937 random (7);
    const int y = 40;
    for (int round = 0; round < 4000; ++round)
    {
        const bool premultiplied = round % 4 != 3;
        const int count = (int) (random() % 23);
        const auto row = randomRow (random, count + 3, y, premultiplied);
        // Colours of every kind: transparent, opaque, in between, and scaled by a level.
        auto colour = randomPixel (random, true);
        if (round % 5 == 0)
            colour.setAlpha (0xff);
        if (round % 7 == 0)
            colour = pixel (0);
        if (round % 3 == 0)
            colour = spans::scaled (colour, random() % 256);
        const int offset = (int) (random() % 3);

        auto expected = row.pixels;
        for (int i = 0; i < count; ++i)
            if (row.rows[(size_t) (offset + i)].contains (y))
                expected[(size_t) (offset + i)].blend (colour);
        auto actual = row.pixels;
        spans::blend (actual.data() + offset, row.rows.data() + offset, count, y, colour);

        for (size_t i = 0; i < actual.size(); ++i)
            ASSERT_TRUE (same (actual[i], expected[i])) << "round " << round << ", pixel " << i << ": " << std::hex
                                                        << actual[i].getNativeARGB() << " against " << expected[i].getNativeARGB();
    }
}

TEST (PixelSpans, ScaledColourBlendsAsABlendWithALevel)
{
    std::mt19937 random (11);
    for (int round = 0; round < 20000; ++round)
    {
        const auto colour = randomPixel (random, true);
        const auto level = (juce::uint32) (random() % 256);
        auto byLevel = randomPixel (random, true);
        auto byScaled = byLevel;
        byLevel.blend (colour, level);
        byScaled.blend (spans::scaled (colour, level));
        ASSERT_TRUE (same (byLevel, byScaled)) << std::hex << colour.getNativeARGB() << " at level " << std::dec << level;
    }
}

TEST (PixelSpans, CopyTakesTheAreasPixelsOnly)
{
    std::mt19937 random (13);
    const int y = 12;
    for (int round = 0; round < 2000; ++round)
    {
        const int count = (int) (random() % 23);
        const auto to = randomRow (random, count, y, false);
        std::vector<juce::uint32> line, from;
        for (int i = 0; i < count; ++i)
        {
            line.push_back (to.pixels[(size_t) i].getNativeARGB());
            from.push_back ((juce::uint32) random());
        }
        auto expected = line;
        for (int i = 0; i < count; ++i)
            if (to.rows[(size_t) i].contains (y))
                expected[(size_t) i] = from[(size_t) i];
        spans::copy (line.data(), from.data(), to.rows.data(), count, y);
        ASSERT_EQ (line, expected) << "round " << round;
    }
}
} // namespace
