#include "ui/CurveBlocks.h"

#include <cmath>
#include <cstring>

namespace qor::ui::curve_blocks
{
void forEachBlock (juce::Graphics& g, int count, int height, int extra, const std::function<void (int first, int end)>& paintBlock)
{
    const int from = juce::jmax (0, g.getClipBounds().getX()) / blockWidth * blockWidth;
    for (int first = from; first < count; first += blockWidth)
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
               const std::vector<const std::vector<float>*>& after, int height, int reach)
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
        const int from = juce::jmax (0, x - reach), to = juce::jmin (count, x + reach + 1);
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
        return juce::Range<int> (juce::jmax (0, (int) std::floor (top) - reach), juce::jmin (height, (int) std::ceil (bottom) + reach));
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

namespace qor::ui
{
LiveImage::LiveImage (Painter paintGroundToUse, Painter paintCurvesToUse)
    : paintGround (std::move (paintGroundToUse)), paintCurves (std::move (paintCurvesToUse))
{
}

bool LiveImage::prepare (juce::Graphics& g, const juce::Component& c)
{
    auto& context = g.getInternalContext();
    if (dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&context) == nullptr)
        return false;
    const float s = context.getPhysicalPixelScaleFactor();
    const float whole = std::round (s);
    if (whole < 1.0f || std::abs (s - whole) > 0.001f)
        return false;
    const auto* top = c.getTopLevelComponent();
    const auto place = top == &c ? juce::Point<int>() : top->getLocalPoint (&c, juce::Point<int>());
    const int w = c.getWidth(), h = c.getHeight();
    if (place.x < 0 || place.y < 0 || w <= 0 || h <= 0)
        return false;

    if (! picture.isValid() || place != offset || w != width || h != height || (int) whole != scale)
    {
        offset = place;
        width = w;
        height = h;
        scale = (int) whole;
        // The offset's pixels are never painted; pages never touched cost no memory.
        const int imageWidth = (offset.x + width) * scale, imageHeight = (offset.y + height) * scale;
        ground = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
        picture = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true, juce::SoftwareImageType());
        groundValid = curvesValid = false;
    }
    return true;
}

std::unique_ptr<juce::Graphics> LiveImage::placedOn (juce::Image& image) const
{
    auto g = std::make_unique<juce::Graphics> (image);
    // The transform a whole paint gives the component: its place first, then the scale.
    g->addTransform (juce::AffineTransform::translation ((float) offset.x, (float) offset.y).scaled ((float) scale));
    g->reduceClipRegion ({ 0, 0, width, height });
    return g;
}

namespace
{
juce::Rectangle<int> onImage (juce::Rectangle<int> area, juce::Point<int> offset, int scale)
{
    return (area + offset) * scale;
}
} // namespace

void LiveImage::copyGround (juce::Rectangle<int> area)
{
    const auto d = onImage (area, offset, scale);
    const juce::Image::BitmapData from (ground, d.getX(), d.getY(), d.getWidth(), d.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (picture, d.getX(), d.getY(), d.getWidth(), d.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < d.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) d.getWidth() * (size_t) from.pixelStride);
}

void LiveImage::render (const juce::RectangleList<int>& moved)
{
    const juce::Rectangle<int> all (0, 0, width, height);
    if (! groundValid)
    {
        auto g = placedOn (ground);
        paintGround (*g);
        groundValid = true;
        curvesValid = false;
    }
    if (! curvesValid)
    {
        copyGround (all);
        auto g = placedOn (picture);
        paintCurves (*g);
        curvesValid = true;
        return;
    }

    // Painted in one clip, every moved pixel with the columns either side of it; those outside
    // the moved area are put back as they were.
    juce::RectangleList<int> inside, wider;
    for (const auto& m : moved)
    {
        const auto r = m.getIntersection (all);
        inside.addWithoutMerging (r);
        wider.add (r.withX (r.getX() - 1).withRight (r.getRight() + 1).getIntersection (all));
    }
    if (inside.isEmpty())
        return;
    auto sides = wider;
    sides.subtract (inside);
    keep (sides, false);
    for (const auto& r : wider)
        copyGround (r);
    auto g = placedOn (picture);
    g->reduceClipRegion (wider);
    paintCurves (*g);
    keep (sides, true);
}

void LiveImage::keep (const juce::RectangleList<int>& sides, bool back)
{
    size_t at = 0;
    for (const auto& side : sides)
    {
        const auto d = onImage (side, offset, scale);
        if (d.isEmpty())
            continue;
        const auto pixels = (size_t) d.getWidth() * (size_t) d.getHeight();
        if (kept.size() < at + pixels)
            kept.resize (at + pixels);
        juce::Image::BitmapData column (picture, d.getX(), d.getY(), d.getWidth(), d.getHeight(),
                                        back ? juce::Image::BitmapData::writeOnly : juce::Image::BitmapData::readOnly);
        const auto bytes = (size_t) d.getWidth() * sizeof (juce::PixelARGB);
        for (int y = 0; y < d.getHeight(); ++y, at += (size_t) d.getWidth())
        {
            auto* line = column.getLinePointer (y);
            if (back)
                std::memcpy (line, kept.data() + at, bytes);
            else
                std::memcpy (kept.data() + at, line, bytes);
        }
    }
}

void LiveImage::draw (juce::Graphics& g) const
{
    const auto clip = g.getClipBounds().getIntersection ({ 0, 0, width, height });
    if (clip.isEmpty())
        return;
    constexpr int step = curve_blocks::repaintWidth;
    // Column by column, each blit only as high as the clip reaches there: a blit's clip of many
    // rectangles costs in proportion to its rows times its rectangles.
    for (int x = clip.getX() - clip.getX() % step; x < clip.getRight(); x += step)
    {
        const juce::Rectangle<int> column (x, 0, juce::jmin (step, width - x), height);
        if (! g.clipRegionIntersects (column))
            continue;
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (column);
        const auto area = g.getClipBounds().getIntersection (column);
        if (area.isEmpty())
            continue;
        g.setOpacity (1.0f);
        g.drawImageTransformed (picture.getClippedImage (onImage (area, offset, scale)),
                                juce::AffineTransform::scale (1.0f / (float) scale).translated ((float) area.getX(), (float) area.getY()));
    }
}
} // namespace qor::ui
