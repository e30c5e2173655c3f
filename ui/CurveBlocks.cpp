#include "ui/CurveBlocks.h"

#include <cmath>

namespace qor::ui::curve_blocks
{
void forEachBlock (juce::Graphics& g, int count, int height, int extra, const std::function<void (int first, int end)>& paintBlock)
{
    for (int first = 0; first < count; first += blockWidth)
    {
        const int end = juce::jmin (count, first + blockWidth);
        const juce::Rectangle<int> block (first, 0, end - first, height);
        if (! g.clipRegionIntersects (block))
            continue;
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (block.withWidth (juce::jmin (count, end + extra) - first));
        paintBlock (first, end);
    }
}

namespace
{
juce::Range<int> reach (int count, int first, int end)
{
    return { juce::jmax (0, first - pathReach), juce::jmin (count, end + pathReach) };
}
} // namespace

juce::Path line (const float* curve, int count, int first, int end)
{
    const auto r = reach (count, first, end);
    juce::Path p;
    p.preallocateSpace (3 * r.getLength() + 3);
    p.startNewSubPath ((float) r.getStart(), curve[r.getStart()]);
    for (int i = r.getStart() + 1; i < r.getEnd(); ++i)
        p.lineTo ((float) i, curve[i]);
    return p;
}

juce::Path body (const float* curve, int count, int first, int end, float bottom)
{
    const int last = juce::jmin (end, count - 1);
    juce::Path p;
    p.preallocateSpace (3 * (last - first) + 12);
    p.startNewSubPath ((float) first, bottom);
    for (int i = first; i <= last; ++i)
        p.lineTo ((float) i, curve[i]);
    p.lineTo ((float) last, bottom);
    p.closeSubPath();
    return p;
}

void addMoved (juce::RectangleList<int>& area, const std::vector<const std::vector<float>*>& before,
               const std::vector<const std::vector<float>*>& after, int height)
{
    if (before.size() != after.size() || before.empty())
        return;
    const int count = (int) before.front()->size();
    for (size_t c = 0; c < before.size(); ++c)
        if ((int) before[c]->size() != count || (int) after[c]->size() != count)
            return;

    // Each column's rows: from the highest to the lowest point, before and after, of the points
    // whose segments or joins reach into it, when one of them moved.
    const auto columnSpan = [&] (int x)
    {
        const int from = juce::jmax (0, x - lineReach), to = juce::jmin (count, x + lineReach + 1);
        bool moved = false;
        float top = (float) height, bottom = 0.0f;
        for (size_t c = 0; c < before.size(); ++c)
        {
            const auto& b = *before[c];
            const auto& a = *after[c];
            for (int i = from; i < to; ++i)
            {
                moved = moved || b[(size_t) i] != a[(size_t) i];
                top = juce::jmin (top, b[(size_t) i], a[(size_t) i]);
                bottom = juce::jmax (bottom, b[(size_t) i], a[(size_t) i]);
            }
        }
        if (! moved)
            return juce::Range<int>();
        return juce::Range<int> (juce::jmax (0, (int) std::floor (top) - lineReach), juce::jmin (height, (int) std::ceil (bottom) + lineReach));
    };

    // Runs of a few columns, each as high as its highest column reaches: few enough rectangles
    // for the window's repaint list, little more area than the columns themselves.
    for (int first = 0; first < count; first += repaintWidth)
    {
        const int end = juce::jmin (count, first + repaintWidth);
        juce::Range<int> rows;
        for (int x = first; x < end; ++x)
        {
            const auto r = columnSpan (x);
            if (! r.isEmpty())
                rows = rows.isEmpty() ? r : rows.getUnionWith (r);
        }
        if (! rows.isEmpty())
            area.add ({ first, rows.getStart(), end - first, rows.getLength() });
    }
}

} // namespace qor::ui::curve_blocks
