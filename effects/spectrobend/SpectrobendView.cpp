/*
 * Turns a magnitude spectrum into a strip of coloured lines. setBounds fixes the number of lines
 * and their direction, setSpectrum stores one whole-number level per line on a decibel scale, and
 * paint uses each level as an index into the palette chosen by clicks. Between spectra, decay lets
 * the lines sink. setBounds has to come first: until then there are no lines, and each later call
 * sets the levels back to 0.
 */
#include "effects/spectrobend/SpectrobendView.h"

#include "ui/MyArialFont.h"

#include <cmath>

namespace
{
// Blends each channel linearly and drops the fraction: black to red (248) at t = 0.5 gives 124. t
// has to stay within 0..1, as a result outside 0..255 would not fit the byte.
juce::Colour mix (juce::Colour a, juce::Colour b, float t) noexcept
{
    const auto component = [t] (juce::uint8 x, juce::uint8 y)
    { return (juce::uint8) int ((float) x * (1.0f - t) + (float) y * t); };
    return juce::Colour (component (a.getRed(), b.getRed()), component (a.getGreen(), b.getGreen()),
                         component (a.getBlue(), b.getBlue()));
}

using Palettes = std::array<SpectrobendView::Palette, SpectrobendView::numPalettes>;

Palettes makePalettes()
{
    // Single-precision steps: 1/180, 1/76 (offset 180/76) and 1/60.
    constexpr float by180 = 0.0055555557f, by76 = 0.013157895f, offset76 = 2.368421f, by60 = 0.016666668f;
    const juce::Colour black (0, 0, 0), red (248, 0, 0), orange (248, 194, 0), blue (0, 0, 194), green (0, 194, 0),
        olive (194, 194, 0), deepBlue (0, 0, 248), sky (0, 194, 248);

    Palettes p;
    for (int i = 0; i < SpectrobendView::paletteSize; ++i)
    {
        const float f = (float) i;
        const auto s = (size_t) i;
        p[0][s] = juce::Colour ((juce::uint8) i, (juce::uint8) i, (juce::uint8) i);
        // Runs from about 0 at entry 180 to 0.987 at entry 255, so the end colour is not quite
        // reached.
        const float tail = f * by76 - offset76;
        p[1][s] = i < 180 ? mix (black, red, f * by180) : mix (red, orange, tail);
        if (i < 60)
            p[2][s] = mix (black, blue, f * by60);
        else if (i < 120)
            p[2][s] = mix (blue, green, f * by60 - 1.0f);
        else if (i < 180)
            p[2][s] = mix (green, olive, f * by60 - 2.0f);
        else
            p[2][s] = mix (olive, red, tail);
        p[3][s] = i < 180 ? mix (black, deepBlue, f * by180) : mix (deepBlue, sky, tail);
    }
    return p;
}
} // namespace

const SpectrobendView::Palette& SpectrobendView::getPalette (int index)
{
    static const Palettes palettes = makePalettes();
    return palettes[(size_t) juce::jlimit (0, numPalettes - 1, index)];
}

SpectrobendView::SpectrobendView()
{
    setName ("noName");
    setOpaque (true);
}

SpectrobendView::~SpectrobendView() = default;

// JUCE's own setBounds is not virtual, so a call through a juce::Component reference would skip
// this and leave the levels at their old count. A square strip counts as horizontal.
void SpectrobendView::setBounds (int x, int y, int w, int h)
{
    juce::Component::setBounds (x, y, w, h);
    vertical = h > w;
    stripLength = juce::jmax (0, juce::jmax (w, h));
    levels.assign ((size_t) stripLength, 0.0f);
}

void SpectrobendView::setSpectrum (const float* spectrum, long count)
{
    const int L = stripLength;
    if (L == 0)
        return;
    if (spectrum == nullptr || count <= 0)
    {
        clear();
        return;
    }

    const float n = (float) count;
    const float scale = (float) (1.0 / ((double) n * 60.0));
    for (int i = 0; i < L - 1; ++i)
    {
        const int lo = (int) ((float) i * n / (float) L);
        const int hi = juce::jmin ((int) count - 1, (int) ((float) (i + 1) * n / (float) L));
        float peak = 0.0f;
        for (int j = lo; j <= hi; ++j)
        {
            const float a = std::abs (spectrum[j] * scale);
            if (a > peak) // NaN is never louder
                peak = a;
        }
        float level = 0.0f;
        // Maps 96 dB to 0..1; the next step stretches levels 0.1..0.9 over the whole palette. A
        // peak at -48 dB gives 0.5 and about entry 128, while silence gives -32, which is clamped
        // to 0.
        if (lo <= hi && peak > 0.0f)
            level = (float) (1.0 - 10.0 * std::log10 (1.0 / (double) peak) / 96.0);
        const float v = (level * 1.2500001f - 0.12500001f) * 256.0f;
        levels[(size_t) i] = (float) (int16_t) (int) juce::jlimit (0.0f, 255.0f, v);
    }
    levels[(size_t) L - 1] = 0.0f;
    repaint();
}

bool SpectrobendView::decay (float amount)
{
    bool lit = false, still = false;
    for (auto& l : levels)
    {
        // Noted before the fall, so the pass that takes the last line to 0 still repaints although
        // it returns false.
        lit = lit || l > 0.0f;
        // floor keeps levels whole, so a fraction costs a full entry: 10 less 0.5 becomes 9.
        l = juce::jmax (0.0f, std::floor (l - amount));
        still = still || l > 0.0f;
    }
    if (lit)
        repaint();
    return still;
}

void SpectrobendView::clear()
{
    std::fill (levels.begin(), levels.end(), 0.0f);
    repaint();
}

void SpectrobendView::mouseDown (const juce::MouseEvent&)
{
    paletteIndex = (paletteIndex + 1) % numPalettes;
}

void SpectrobendView::paint (juce::Graphics& g)
{
    const auto& palette = getPalette (paletteIndex);
    const int w = getWidth(), h = getHeight();
    for (int i = 0; i < stripLength; ++i)
    {
        g.setColour (palette[(size_t) juce::jlimit (0, paletteSize - 1, (int) levels[(size_t) i])]);
        if (vertical)
            g.fillRect (0, h - 1 - i, w, 1);
        else
            g.fillRect (i, 0, 1, h);
    }

    g.setColour (juce::Colours::white);
    g.setFont (MyArialFont::sShared.getArialFont (9.0f, true));
    if (vertical)
        g.drawFittedText ("o u t p u t", 0, 2, w - 2, h - 2, juce::Justification::centredTop, 12, 1.0f);
    else
        g.drawText ("input ", 0, 2, w, h - 4, juce::Justification::centredRight, false);
}
