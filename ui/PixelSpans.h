#pragma once

#include <juce_graphics/juce_graphics.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/** Pixel loops over the part of a row that an area given as one row range per column covers: of
    count pixels from line, those whose column's range (rows, one per pixel) holds the row y. The
    moved area of a spectrum view is such an area; its pixels are brought up to date four at a
    time where the processor can, each as JUCE's own pixel operations would leave it. */
namespace qor::ui::pixel_spans
{
static_assert (sizeof (juce::Range<int>) == 2 * sizeof (int), "a column's rows are read as two ints");

#if defined(__SSE2__)
/** The lanes of the four columns from rows whose rows hold y: all ones, else zero. */
inline __m128i holding (const juce::Range<int>* rows, __m128i y) noexcept
{
    const auto first = _mm_castsi128_ps (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (rows)));
    const auto second = _mm_castsi128_ps (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (rows + 2)));
    const auto starts = _mm_castps_si128 (_mm_shuffle_ps (first, second, _MM_SHUFFLE (2, 0, 2, 0)));
    const auto ends = _mm_castps_si128 (_mm_shuffle_ps (first, second, _MM_SHUFFLE (3, 1, 3, 1)));
    return _mm_andnot_si128 (_mm_cmpgt_epi32 (starts, y), _mm_cmpgt_epi32 (ends, y));
}

inline __m128i select (__m128i mask, __m128i yes, __m128i no) noexcept
{
    return _mm_or_si128 (_mm_and_si128 (mask, yes), _mm_andnot_si128 (mask, no));
}
#endif

/** d.blend (src) on the pixels of the area, bit for bit as PixelARGB does it: its component
    arithmetic fits 16-bit lanes (a component times 0x100 at most, sums below 0x200 clamped to
    0xff). An opaque src replaces d, which is what its blend comes to. */
inline void blend (juce::PixelARGB* line, const juce::Range<int>* rows, int count, int y, juce::PixelARGB src) noexcept
{
    const bool opaque = src.getAlpha() >= 0xff;
    int i = 0;
#if defined(__SSE2__)
    const auto s = src.getNativeARGB();
    const auto yv = _mm_set1_epi32 (y);
    const auto low = _mm_set1_epi32 (0x00ff00ff);
    const auto evenS = _mm_set1_epi32 ((int) (s & 0x00ff00ffu)), oddS = _mm_set1_epi32 ((int) ((s >> 8) & 0x00ff00ffu));
    const auto alpha = _mm_set1_epi16 ((short) (0x100 - (s >> 24)));
    const auto top = _mm_set1_epi16 (0xff);
    const auto whole = _mm_set1_epi32 ((int) s);
    for (; i + 4 <= count; i += 4)
    {
        const auto mask = holding (rows + i, yv);
        if (_mm_movemask_epi8 (mask) == 0)
            continue;
        auto* p = reinterpret_cast<__m128i*> (line + i);
        const auto d = _mm_loadu_si128 (p);
        auto out = whole;
        if (! opaque)
        {
            const auto even = _mm_and_si128 (d, low), odd = _mm_and_si128 (_mm_srli_epi32 (d, 8), low);
            const auto rb = _mm_min_epi16 (_mm_add_epi16 (evenS, _mm_srli_epi16 (_mm_mullo_epi16 (even, alpha), 8)), top);
            const auto ag = _mm_min_epi16 (_mm_add_epi16 (oddS, _mm_srli_epi16 (_mm_mullo_epi16 (odd, alpha), 8)), top);
            out = _mm_or_si128 (rb, _mm_slli_epi32 (ag, 8));
        }
        _mm_storeu_si128 (p, select (mask, out, d));
    }
#endif
    for (; i < count; ++i)
        if (rows[i].contains (y))
        {
            if (opaque)
                line[i].set (src);
            else
                line[i].blend (src);
        }
}

/** src as PixelARGB::blend (src, level) blends it: blend (scaled (src, level)) is the same. */
inline juce::PixelARGB scaled (juce::PixelARGB src, juce::uint32 level) noexcept
{
    const auto rb = juce::maskPixelComponents (level * src.getEvenBytes());
    const auto ag = juce::maskPixelComponents (level * src.getOddBytes());
    return juce::PixelARGB ((juce::uint8) (ag >> 16), (juce::uint8) (rb >> 16), (juce::uint8) ag, (juce::uint8) rb);
}

/** d = from on the pixels of the area. */
inline void copy (juce::uint32* line, const juce::uint32* from, const juce::Range<int>* rows, int count, int y) noexcept
{
    int i = 0;
#if defined(__SSE2__)
    const auto yv = _mm_set1_epi32 (y);
    for (; i + 4 <= count; i += 4)
    {
        const auto mask = holding (rows + i, yv);
        const int bits = _mm_movemask_epi8 (mask);
        if (bits == 0)
            continue;
        auto* p = reinterpret_cast<__m128i*> (line + i);
        const auto source = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (from + i));
        _mm_storeu_si128 (p, bits == 0xffff ? source : select (mask, source, _mm_loadu_si128 (p)));
    }
#endif
    for (; i < count; ++i)
        if (rows[i].contains (y))
            line[i] = from[i];
}
} // namespace qor::ui::pixel_spans
