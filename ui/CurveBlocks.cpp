#include "ui/CurveBlocks.h"

#include "ui/LayerCache.h"
#include "ui/PixelSpans.h"
#include "ui/RendererState.h"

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

void forEachBlock (CurveCanvas& canvas, int count, int height, int extra,
                   const std::function<void (int first, int end, juce::Rectangle<int> clip)>& paintBlock)
{
    for (int first = 0; first < count; first += blockWidth)
    {
        const int end = juce::jmin (count, first + blockWidth);
        const juce::Rectangle<int> clip (first, 0, juce::jmin (count, end + extra) - first, height);
        if (canvas.reaches (clip))
            paintBlock (first, end, clip);
    }
}

void fillBody (CurveCanvas& canvas, const float* curve, int count, int height)
{
    forEachBlock (canvas, count, height, 1, [&] (int first, int end, juce::Rectangle<int> clip)
                  { canvas.fill (body (curve, count, first, end, (float) height), clip); });
}

void drawSegments (CurveCanvas& canvas, const float* curve, int count, int height)
{
    // Block by block, so that each segment's clip is cut from the block's share of the clip; a
    // block's segments' boxes reach a column beyond it on either side.
    juce::Path p; // one path's storage for every segment
    for (int first = 0; first < count - 1; first += blockWidth)
    {
        const int end = juce::jmin (count - 1, first + blockWidth);
        const juce::Rectangle<int> reach (first - 1, 0, end - first + 2, height);
        if (! canvas.reaches (reach))
            continue;
        for (int i = first; i < end; ++i)
        {
            const float y0 = curve[i], y1 = curve[i + 1];
            // Each segment clipped to a box around it: its edge table spans the box, not the
            // view, and no edge of it lies beyond the clip.
            const int top = (int) std::floor (juce::jmin (y0, y1)) - 2, bottom = (int) std::ceil (juce::jmax (y0, y1)) + 2;
            const auto box = juce::Rectangle<int> (i - 1, top, 3, bottom - top).getIntersection (reach);
            if (box.isEmpty() || ! canvas.reaches (box))
                continue;
            p.clear();
            p.addLineSegment ({ (float) i, y0, (float) (i + 1), y1 }, 1.0f);
            canvas.fill (p, box);
        }
    }
}

void columnsFromPowers (const std::vector<float>& powers, double fullScale, double rangeDb, float* curve, int count, float height)
{
    if (count < 1)
        return;
    const long n = (long) powers.size();
    const float k = n > 0 ? (float) (1.0 / ((double) n * fullScale)) : 0.0f;
    const float nf = (float) n, wf = (float) count;
    for (int i = 0; i < count; ++i)
    {
        float y = height;
        const long first = (long) ((float) i * nf / wf);
        const long last = juce::jmin (n - 1, (long) ((float) (i + 1) * nf / wf));
        float m = 0.0f;
        for (long j = first; j <= last; ++j)
        {
            const float a = std::abs (powers[(size_t) j] * k);
            if (a > m) // a value that is not a number is never the loudest
                m = a;
        }
        if (m > 0.0f)
            y = (float) (std::log10 (1.0 / (double) m) * 10.0 * (double) height / rangeDb);
        curve[i] = juce::jlimit (0.0f, height, y);
    }
    curve[count - 1] = height;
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

namespace
{
/** How far from its point a 1-unit stroke's mitred join reaches (view units), with a little to
    spare: half the width where the line runs straight on, the mitre's tip where it turns, and at
    most 3.5 (JUCE blunts a mitre reaching more than three widths beyond its edge's end). */
float joinReach (const std::vector<float>& c, int j)
{
    const int n = (int) c.size();
    if (j <= 0 || j >= n - 1)
        return 1.0f;
    const double ay = (double) c[(size_t) j - 1] - (double) c[(size_t) j], by = (double) c[(size_t) j + 1] - (double) c[(size_t) j];
    // The angle between the two segments at the point (each one column long).
    const double cosine = (ay * by - 1.0) / (std::sqrt (1.0 + ay * ay) * std::sqrt (1.0 + by * by));
    const double halfSine = std::sqrt (juce::jmax (0.0, (1.0 - cosine) / 2.0));
    const double tip = halfSine > 0.5 / 3.5 ? 0.5 / halfSine : 3.5;
    return (float) juce::jmin (3.5, tip) + 0.5f;
}

/** rows[x] widened to hold r. */
void widen (std::vector<juce::Range<int>>& rows, int from, int to, juce::Range<int> r)
{
    from = juce::jmax (0, from);
    to = juce::jmin ((int) rows.size(), to);
    for (int x = from; x < to; ++x)
        rows[(size_t) x] = rows[(size_t) x].isEmpty() ? r : rows[(size_t) x].getUnionWith (r);
}
} // namespace

void movedColumns (std::vector<juce::Range<int>>& rows, const std::vector<const std::vector<float>*>& before,
                   const std::vector<const std::vector<float>*>& after, int height, int reach)
{
    rows.clear();
    if (before.size() != after.size() || before.empty())
        return;
    const int count = (int) before.front()->size();
    for (size_t c = 0; c < before.size(); ++c)
        if ((int) before[c]->size() != count || (int) after[c]->size() != count)
            return;

    // Each column's rows: what the features of each curve, before and after, that reach into it
    // cover. A segment from point i to i + 1 (and the body's edge along it) lies in columns i - 1
    // to i + 1 (a stroke reaches half a pixel either side, a separate segment's box a column);
    // a stroked line's join at a point reaches as far as joinReach() around it.
    const bool joins = reach >= lineReach;
    const juce::Range<int> all (0, height);
    const auto span = [&all] (float top, float bottom, float margin)
    {
        return juce::Range<int> ((int) std::floor (top - margin) - 1, (int) std::ceil (bottom + margin) + 1).getIntersectionWith (all);
    };
    rows.assign ((size_t) count, {});
    for (const auto* curves : { &before, &after })
        for (const auto* curve : *curves)
        {
            const auto& y = *curve;
            for (int i = 0; i + 1 < count; ++i)
                widen (rows, i - 1, i + 2, span (juce::jmin (y[(size_t) i], y[(size_t) i + 1]), juce::jmax (y[(size_t) i], y[(size_t) i + 1]), 1.0f));
            if (! joins)
                continue;
            for (int j = 1; j + 1 < count; ++j)
            {
                const float r = joinReach (y, j);
                const int columns = (int) std::ceil (r);
                widen (rows, j - columns - 1, j + columns + 1, span (y[(size_t) j], y[(size_t) j], r));
            }
        }

    // Only the columns some of whose features moved: a join's shape depends on its neighbours.
    const int before1 = joins ? 6 : 1, after1 = joins ? 7 : 3;
    const auto changed = [&] (int i)
    {
        if (i < 0 || i >= count)
            return 0;
        for (size_t c = 0; c < before.size(); ++c)
            if ((*before[c])[(size_t) i] != (*after[c])[(size_t) i])
                return 1;
        return 0;
    };
    int inWindow = 0;
    for (int i = -before1; i < after1 - 1; ++i)
        inWindow += changed (i);
    for (int x = 0; x < count; ++x)
    {
        // The window holds the points x - before1 .. x + after1 - 1.
        inWindow += changed (x + after1 - 1);
        if (inWindow == 0)
            rows[(size_t) x] = {};
        inWindow -= changed (x - before1);
    }
}

void addMoved (juce::RectangleList<int>& area, const std::vector<const std::vector<float>*>& before,
               const std::vector<const std::vector<float>*>& after, int height, int reach)
{
    std::vector<juce::Range<int>> columns;
    movedColumns (columns, before, after, height, reach);
    addRuns (area, columns);
}

void repaintRuns (juce::Component& c, const std::vector<juce::Range<int>>& rows)
{
    juce::RectangleList<int> moved;
    addRuns (moved, rows);
    for (const auto& r : moved)
        c.repaint (r);
}

void addRuns (juce::RectangleList<int>& area, const std::vector<juce::Range<int>>& columns)
{
    const int count = (int) columns.size();
    // Runs of a few columns, each as high as its highest column reaches, joined with the next
    // while the joined rectangle stays little larger than its runs: a window blits each
    // rectangle with a request of its own and waits for it, which costs more than painting a few
    // thousand pixels more.
    juce::Rectangle<int> joined;
    long runsArea = 0;
    const auto areaOf = [] (juce::Rectangle<int> r)
    { return (long) r.getWidth() * (long) r.getHeight(); };
    for (int first = 0; first < count; first += repaintWidth)
    {
        const int end = juce::jmin (count, first + repaintWidth);
        juce::Range<int> rows;
        for (int x = first; x < end; ++x)
        {
            const auto r = columns[(size_t) x];
            if (! r.isEmpty())
                rows = rows.isEmpty() ? r : rows.getUnionWith (r);
        }
        if (rows.isEmpty())
            continue;
        const juce::Rectangle<int> run (first, rows.getStart(), end - first, rows.getLength());
        if (! joined.isEmpty())
        {
            const auto both = joined.getUnion (run);
            if (areaOf (both) * joinRatio.den <= (runsArea + areaOf (run)) * joinRatio.num + joinArea * joinRatio.den)
            {
                joined = both;
                runsArea += areaOf (run);
                continue;
            }
            area.add (joined);
        }
        joined = run;
        runsArea = areaOf (run);
    }
    if (! joined.isEmpty())
        area.add (joined);
}

} // namespace qor::ui::curve_blocks

namespace qor::ui
{
void CurveCanvas::stroke (const juce::Path& path, const juce::PathStrokeType& type, juce::Rectangle<int> clip)
{
    if (reaches (clip))
        fill (outline (path, type, clip), clip);
}

const juce::Path& CurveCanvas::outline (const juce::Path& path, const juce::PathStrokeType& type, juce::Rectangle<int>)
{
    type.createStrokedPath (built, path, {}, getPhysicalPixelScaleFactor());
    return built;
}

const juce::Path& OutlineCache::get (const juce::Path& path, const juce::PathStrokeType& type, float scale, juce::Rectangle<int> clip)
{
    if (clip.getX() < 0 || clip.getX() % curve_blocks::blockWidth != 0)
    {
        type.createStrokedPath (scratch, path, {}, scale);
        return scratch;
    }
    const auto block = (size_t) (clip.getX() / curve_blocks::blockWidth);
    if (next.size() <= block)
    {
        next.resize (block + 1, 0);
        entries.resize ((block + 1) * perBlock);
    }
    auto* first = entries.data() + block * perBlock;
    for (int i = 0; i < perBlock; ++i)
    {
        const auto& e = first[i];
        if (e.valid && e.clipWidth == clip.getWidth() && e.scale == scale && e.type == type && e.source == path)
            return e.outline;
    }
    auto& e = first[next[block]];
    next[block] = (next[block] + 1) % perBlock;
    e.source = path;
    e.type = type;
    e.scale = scale;
    e.clipWidth = clip.getWidth();
    e.valid = true;
    type.createStrokedPath (e.outline, path, {}, scale);
    return e.outline;
}

void GraphicsCurveCanvas::fill (const juce::Path& path, juce::Rectangle<int> clip)
{
    if (! graphics.clipRegionIntersects (clip))
        return;
    const juce::Graphics::ScopedSaveState state (graphics);
    graphics.reduceClipRegion (clip);
    graphics.fillPath (path);
}
} // namespace qor::ui

namespace qor::ui
{
LiveImage::LiveImage (Painter paintGroundToUse, CurvePainter paintCurvesToUse)
    : paintGround (std::move (paintGroundToUse)), paintCurves (std::move (paintCurvesToUse))
{
}

LiveImage::~LiveImage() = default;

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
        ground = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true, LayerImageType());
        picture = juce::Image (juce::Image::ARGB, imageWidth, imageHeight, true, LayerImageType());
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

/** An edge table iterated into the pixels of an area only (one row range per image column from
    firstColumn on), within the image columns band: every other pixel is left alone, and those
    of the area get what iterating the whole table gives them. */
struct AreaTable
{
    const juce::EdgeTable& table;
    const juce::Range<int>* rows;
    int firstColumn;
    juce::Range<int> band;

    template <class Filler>
    struct Masked
    {
        Filler& filler;
        const juce::Range<int>* rows;
        int firstColumn;
        juce::Range<int> band;
        int y = 0;

        bool inside (int x) const noexcept { return band.contains (x) && rows[x - firstColumn].contains (y); }

        void setEdgeTableYPos (int newY) noexcept
        {
            y = newY;
            filler.setEdgeTableYPos (newY);
        }
        void handleEdgeTablePixel (int x, int level) const noexcept
        {
            if (inside (x))
                filler.handleEdgeTablePixel (x, level);
        }
        void handleEdgeTablePixelFull (int x) const noexcept
        {
            if (inside (x))
                filler.handleEdgeTablePixelFull (x);
        }
        // A run's pixels are blended one by one alike, so a run may be cut into the area's.
        void handleEdgeTableLine (int x, int width, int level) const noexcept
        {
            forRuns (x, width, [this, level] (int from, int count)
                     { filler.handleEdgeTableLine (from, count, level); });
        }
        void handleEdgeTableLineFull (int x, int width) const noexcept
        {
            forRuns (x, width, [this] (int from, int count)
                     { filler.handleEdgeTableLineFull (from, count); });
        }

        template <class Fn>
        void forRuns (int x, int width, Fn&& fn) const
        {
            const int end = juce::jmin (x + width, band.getEnd());
            x = juce::jmax (x, band.getStart());
            while (x < end)
            {
                while (x < end && ! inside (x))
                    ++x;
                const int from = x;
                while (x < end && inside (x))
                    ++x;
                if (x > from)
                    fn (from, x - from);
            }
        }
    };

    template <class Filler>
    void iterate (Filler& filler) const
    {
        Masked<Filler> masked { filler, rows, firstColumn, band };
        table.iterate (masked);
    }
};

/** The picture's row an edge table is at, and which of its pixels belong to an area (one row
    range per image column from firstColumn on, within the image columns band): what the fused
    fillers below share. */
struct AreaRow
{
    AreaRow (const juce::Image::BitmapData& pixelsToUse, const juce::Range<int>* rowsToUse, int firstColumnToUse,
             juce::Range<int> bandToUse) noexcept
        : pixels (pixelsToUse), rows (rowsToUse), firstColumn (firstColumnToUse), band (bandToUse)
    {
    }

    void setRow (int newY) noexcept
    {
        y = newY;
        line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
    }
    /** fn on the pixel x, when it belongs to the area. */
    template <class Fn>
    void onPixel (int x, Fn&& fn) const noexcept
    {
        if (band.contains (x) && rows[x - firstColumn].contains (y))
            fn (line[x]);
    }
    /** The pixels of the run that belong to the area blended with c, in one pass. */
    void onRun (int x, int width, juce::PixelARGB c) const noexcept
    {
        const int from = juce::jmax (x, band.getStart()), to = juce::jmin (x + width, band.getEnd());
        if (from < to)
            pixel_spans::blend (line + from, rows + (from - firstColumn), to - from, y, c);
    }

    // A pixel is blended alike by both fillers.
    void handleEdgeTablePixel (int x, int level) noexcept
    {
        onPixel (x, [this, level] (juce::PixelARGB& d)
                 { d.blend (colour, (juce::uint32) level); });
    }
    void handleEdgeTablePixelFull (int x) noexcept
    {
        onPixel (x, [this] (juce::PixelARGB& d)
                 { d.blend (colour); });
    }

    const juce::Image::BitmapData& pixels;
    const juce::Range<int>* rows;
    int firstColumn;
    juce::Range<int> band;
    juce::PixelARGB* line = nullptr;
    int y = 0;
    /** The fill's colour in this row. */
    juce::PixelARGB colour;
};

/** What JUCE's solid colour filler does (blending, not replacing), iterated into an area's
    pixels only (as AreaTable) with the area's mask taken in the same pass over a run. */
struct SolidArea : AreaRow
{
    SolidArea (const juce::Image::BitmapData& p, juce::PixelARGB colourToUse, const juce::Range<int>* r, int first, juce::Range<int> b) noexcept
        : AreaRow (p, r, first, b)
    {
        colour = colourToUse;
    }

    void setEdgeTableYPos (int newY) noexcept { setRow (newY); }
    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        auto c = colour;
        c.multiplyAlpha (level);
        run (x, width, c);
    }
    void handleEdgeTableLineFull (int x, int width) noexcept { run (x, width, colour); }

    /** A run of one colour: set where it is opaque, else blended, as the filler's lines are. */
    void run (int x, int width, juce::PixelARGB c) noexcept { onRun (x, width, c); }
};

/** What JUCE's gradient filler does with a vertical linear gradient (one colour a row, each
    pixel blended as it blends them), iterated into an area's pixels only (as AreaTable) with the
    area's mask taken in the same pass over a run. */
struct VerticalGradientArea : AreaRow
{
    using Linear = juce::RenderingHelpers::GradientPixelIterators::Linear;

    VerticalGradientArea (const juce::Image::BitmapData& p, Linear& gradientToUse, const juce::Range<int>* r, int first, juce::Range<int> b) noexcept
        : AreaRow (p, r, first, b), gradient (gradientToUse)
    {
    }

    void setEdgeTableYPos (int newY) noexcept
    {
        setRow (newY);
        gradient.setY (y);
        colour = gradient.getPixel (0);
    }
    void handleEdgeTableLine (int x, int width, int level) noexcept
    {
        if (level < 0xff)
            onRun (x, width, pixel_spans::scaled (colour, (juce::uint32) level));
        else
            handleEdgeTableLineFull (x, width);
    }
    void handleEdgeTableLineFull (int x, int width) noexcept { onRun (x, width, colour); }

    Linear& gradient;
};
} // namespace

namespace
{
/** For each row of image (empty outside area), its longest run of opaque pixels within area. */
void findOpaqueRuns (std::vector<juce::Range<int>>& runs, juce::Image image, juce::Rectangle<int> area)
{
    runs.assign ((size_t) image.getHeight(), {});
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto* line = reinterpret_cast<const juce::PixelARGB*> (pixels.getLinePointer (y));
        auto& longest = runs[(size_t) y];
        for (int x = area.getX(); x < area.getRight();)
        {
            while (x < area.getRight() && line[x].getAlpha() != 0xff)
                ++x;
            const int from = x;
            while (x < area.getRight() && line[x].getAlpha() == 0xff)
                ++x;
            if (x - from > longest.getLength())
                longest = { from, x };
        }
    }
}
} // namespace

/** The pixels of the picture's moved area, filled as the whole paint's software renderer fills
    them (see LiveImage). */
class LiveImage::AreaCanvas final : public CurveCanvas
{
public:
    AreaCanvas (LiveImage& owner, const std::vector<juce::Range<int>>& rowsToUse)
        : live (owner), rows (rowsToUse), pixels (owner.picture, juce::Image::BitmapData::readWrite),
          firstColumn (owner.offset.x * owner.scale),
          band (firstColumn, (owner.offset.x + owner.width) * owner.scale),
          // The picture's Graphics: its place, then the scale (placedOn()).
          transform (juce::AffineTransform::translation ((float) owner.offset.x, (float) owner.offset.y).scaled ((float) owner.scale))
    {
    }

    /** From now on only the pixels of these image columns are brought up to date. */
    void setBand (juce::Range<int> columns) noexcept { band = columns; }

    bool reaches (juce::Rectangle<int> area) const override { return ! rowsWithin (area).isEmpty(); }

    void setColour (juce::Colour c) override
    {
        isGradient = false;
        colour = c;
    }

    void setGradient (const juce::ColourGradient& g) override
    {
        isGradient = true;
        // A view alternates between a few gradients block by block: each keeps its table.
        for (auto& f : fills)
            if (f.entries > 0 && g == f.source)
            {
                fillNow = &f;
                return;
            }
        fillNow = &fills[nextFill];
        nextFill = (nextFill + 1) % std::size (fills);
        auto& f = *fillNow;
        // What the renderer does with a gradient fill of opacity 1 and no transform of its own.
        f.source = g;
        f.gradient = g;
        f.gradient.multiplyOpacity (1.0f);
        f.transform = transform.translated (-0.5f, -0.5f);
        f.isIdentity = f.transform.isOnlyTranslation();
        if (f.isIdentity)
        {
            f.gradient.point1.applyTransform (f.transform);
            f.gradient.point2.applyTransform (f.transform);
            f.transform = {};
        }
        f.entries = f.gradient.createLookupTable (f.transform, f.lookup);
    }

    void fill (const juce::Path& path, juce::Rectangle<int> clip) override
    {
        const auto inView = clip.getIntersection ({ 0, 0, live.width, live.height });
        const auto needed = rowsWithin (inView);
        if (needed.isEmpty() || path.isEmpty())
            return;
        // The whole paint's edge table spans the clip's bounds; its rows do not depend on one
        // another, so only the rows the area needs are built.
        const auto bounds = onImage (inView, live.offset, live.scale);
        const auto inBand = bounds.getIntersection (bounds.withLeft (band.getStart()).withRight (band.getEnd()));
        const auto reach = path.getBoundsTransformed (transform).getSmallestIntegerContainer();
        if (! reach.intersects (inBand))
            return;
        // Rows beyond the path's own have no edges: a stroke's table spans its rows, not the
        // band's whole moved height.
        const auto tableRows = needed.getIntersectionWith (reach.getVerticalRange());
        if (tableRows.isEmpty())
            return;
        const juce::EdgeTable table (bounds.withTop (tableRows.getStart()).withBottom (tableRows.getEnd()), path, transform);
        const AreaTable area { table, rows.data(), firstColumn, band };
        namespace fillers = juce::RenderingHelpers::EdgeTableFillers;
        if (isGradient && ! fillNow->gradient.isRadial)
        {
            auto& f = *fillNow;
            // As renderGradient() makes its linear iterator; a vertical one takes the fused pass.
            VerticalGradientArea::Linear linear (f.gradient, f.transform, f.lookup, f.entries - 1);
            if (linear.vertical)
            {
                VerticalGradientArea vertical (pixels, linear, rows.data(), firstColumn, band);
                table.iterate (vertical);
            }
            else
            {
                fillers::renderGradient (area, pixels, f.gradient, f.transform, f.lookup, f.entries, f.isIdentity, (juce::PixelARGB*) nullptr);
            }
        }
        else if (isGradient)
            fillers::renderGradient (area, pixels, fillNow->gradient, fillNow->transform, fillNow->lookup, fillNow->entries, fillNow->isIdentity,
                                     (juce::PixelARGB*) nullptr);
        else
        {
            SolidArea solid (pixels, colour.getPixelARGB(), rows.data(), firstColumn, band);
            table.iterate (solid);
        }
    }

    float getPhysicalPixelScaleFactor() const override
    {
        return live.scale == 1 ? 1.0f : std::sqrt (std::abs (transform.getDeterminant()));
    }

protected:
    const juce::Path& outline (const juce::Path& path, const juce::PathStrokeType& type, juce::Rectangle<int> clip) override
    {
        return live.outlines.get (path, type, getPhysicalPixelScaleFactor(), clip);
    }

private:
    /** The image rows of the area within area (the view's coordinates). */
    juce::Range<int> rowsWithin (juce::Rectangle<int> area) const
    {
        const auto d = onImage (area.getIntersection ({ 0, 0, live.width, live.height }), live.offset, live.scale);
        const auto columns = band.getIntersectionWith ({ d.getX(), d.getRight() });
        juce::Range<int> within;
        for (int x = columns.getStart(); x < columns.getEnd(); ++x)
        {
            const auto r = rows[(size_t) (x - firstColumn)].getIntersectionWith ({ d.getY(), d.getBottom() });
            if (! r.isEmpty())
                within = within.isEmpty() ? r : within.getUnionWith (r);
        }
        return within;
    }

    LiveImage& live;
    const std::vector<juce::Range<int>>& rows;
    juce::Image::BitmapData pixels;
    const int firstColumn;
    /** The image columns brought up to date now. */
    juce::Range<int> band;
    const juce::AffineTransform transform;
    juce::Colour colour;
    bool isGradient = false;
    struct GradientFill
    {
        /** The gradient as set, and as the renderer fills with it. */
        juce::ColourGradient source, gradient;
        juce::AffineTransform transform;
        bool isIdentity = false;
        juce::HeapBlock<juce::PixelARGB> lookup;
        int entries = 0;
    };
    GradientFill fills[2];
    GradientFill* fillNow = &fills[0];
    size_t nextFill = 0;
};

void LiveImage::copyGround (juce::Rectangle<int> r)
{
    const auto d = onImage (r, offset, scale);
    const juce::Image::BitmapData from (ground, d.getX(), d.getY(), d.getWidth(), d.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (picture, d.getX(), d.getY(), d.getWidth(), d.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < d.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) d.getWidth() * (size_t) from.pixelStride);
}

void LiveImage::restoreGround (const std::vector<juce::Range<int>>& rows, int firstColumn, juce::Range<int> columns)
{
    const juce::Image::BitmapData from (ground, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (picture, juce::Image::BitmapData::readWrite);
    // Row by row within the repaint's runs of columns: a column at a time would touch a page per
    // pixel.
    const int band = curve_blocks::repaintWidth * scale;
    for (int first = columns.getStart(); first < columns.getEnd(); first += band)
    {
        const int end = juce::jmin (columns.getEnd(), first + band);
        juce::Range<int> span;
        for (int x = first; x < end; ++x)
            if (! rows[(size_t) x].isEmpty())
                span = span.isEmpty() ? rows[(size_t) x] : span.getUnionWith (rows[(size_t) x]);
        for (int y = span.getStart(); y < span.getEnd(); ++y)
        {
            const auto* source = reinterpret_cast<const juce::uint32*> (from.getLinePointer (y)) + firstColumn;
            auto* dest = reinterpret_cast<juce::uint32*> (to.getLinePointer (y)) + firstColumn;
            pixel_spans::copy (dest + first, source + first, rows.data() + first, end - first, y);
        }
    }
}

void LiveImage::render (const juce::RectangleList<int>& moved)
{
    // Each column's rows: from the highest to the lowest of the rectangles over it.
    columnsMoved.assign ((size_t) width, {});
    for (const auto& m : moved)
    {
        const auto r = m.getIntersection ({ 0, 0, width, height });
        for (int x = r.getX(); x < r.getRight(); ++x)
        {
            auto& c = columnsMoved[(size_t) x];
            c = c.isEmpty() ? r.getVerticalRange() : c.getUnionWith (r.getVerticalRange());
        }
    }
    render (columnsMoved);
}

void LiveImage::render (const std::vector<juce::Range<int>>& moved)
{
    if (! groundValid)
    {
        auto g = placedOn (ground);
        paintGround (*g);
        groundValid = true;
        findOpaqueRuns (opaqueRuns, ground, onImage ({ 0, 0, width, height }, offset, scale));
        curvesValid = false;
    }
    if (! curvesValid)
    {
        copyGround ({ 0, 0, width, height });
        auto g = placedOn (picture);
        GraphicsCurveCanvas canvas (*g);
        paintCurves (canvas);
        curvesValid = true;
        return;
    }

    // The moved rows in each of the picture's columns.
    movedRows.assign ((size_t) (width * scale), {});
    bool any = false;
    for (int x = 0; x < juce::jmin (width, (int) moved.size()); ++x)
    {
        const auto r = moved[(size_t) x].getIntersectionWith ({ 0, height });
        if (r.isEmpty())
            continue;
        any = true;
        const juce::Range<int> rows ((offset.y + r.getStart()) * scale, (offset.y + r.getEnd()) * scale);
        for (int i = 0; i < scale; ++i)
            movedRows[(size_t) (x * scale + i)] = rows;
    }
    if (! any)
        return;
    // Band by band, the ground back and then every fill over it: a pass of each over the whole
    // moved area would find little of it in the cache any more.
    AreaCanvas canvas (*this, movedRows);
    const int columns = (int) movedRows.size(), band = bandWidth * scale;
    for (int first = 0; first < columns; first += band)
    {
        const int end = juce::jmin (columns, first + band);
        bool moves = false;
        for (int x = first; x < end && ! moves; ++x)
            moves = ! movedRows[(size_t) x].isEmpty();
        if (! moves)
            continue;
        restoreGround (movedRows, offset.x * scale, { first, end });
        canvas.setBand ({ offset.x * scale + first, offset.x * scale + end });
        paintCurves (canvas);
    }
}

bool LiveImage::copyInto (juce::Graphics& g) const
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return false;
    // Blending straight into the renderer's image spares the edge table JUCE builds for each
    // blit's clip.
    const auto& state = RendererState::of (*renderer);
    using Regions = RendererState::Regions;
    const auto* region = dynamic_cast<const Regions::RectangleListRegion*> (state.clip.get());
    if (region == nullptr || state.image.getFormat() != juce::Image::ARGB)
        return false;
    // Where the component's origin lies in the image: a whole pixel, at the picture's scale.
    const auto t = state.transform.getTransform();
    const auto s = (float) scale;
    if (t.mat00 != s || t.mat11 != s || t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat02 != std::floor (t.mat02)
        || t.mat12 != std::floor (t.mat12))
        return false;
    const juce::Point<int> origin ((int) t.mat02, (int) t.mat12);
    const auto view = juce::Rectangle<int> (origin.x, origin.y, width * scale, height * scale).getIntersection (state.image.getBounds());
    const auto shift = offset * scale - origin;

    juce::Image::BitmapData to (state.image, juce::Image::BitmapData::readWrite);
    const juce::Image::BitmapData from (picture, juce::Image::BitmapData::readOnly);
    for (const auto& r : region->clip)
    {
        const auto d = r.getIntersection (view);
        for (int y = d.getY(); y < d.getBottom(); ++y)
        {
            auto* dest = reinterpret_cast<juce::PixelARGB*> (to.getPixelPointer (d.getX(), y));
            const auto* source = reinterpret_cast<const juce::PixelARGB*> (from.getPixelPointer (d.getX() + shift.x, y + shift.y));
            // A blit blends each pixel as this does; an opaque one replaces what is there, so the
            // row's opaque run is copied.
            const auto opaque = opaqueRuns[(size_t) (y + shift.y)].getIntersectionWith ({ d.getX() + shift.x, d.getRight() + shift.x }) - (d.getX() + shift.x);
            const int copyFrom = opaque.isEmpty() ? d.getWidth() : opaque.getStart(), copyTo = opaque.isEmpty() ? d.getWidth() : opaque.getEnd();
            for (int x = 0; x < copyFrom; ++x)
                dest[x].blend (source[x]);
            std::memcpy (dest + copyFrom, source + copyFrom, (size_t) (copyTo - copyFrom) * sizeof (juce::PixelARGB));
            for (int x = copyTo; x < d.getWidth(); ++x)
                dest[x].blend (source[x]);
        }
    }
    return true;
}

void LiveImage::draw (juce::Graphics& g) const
{
    if (copyInto (g))
        return;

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

namespace qor::ui::curve_blocks
{
namespace
{
/** Follows each fill as JUCE's edge table would build it for a whole paint of the picture (see
    addStrays()), and widens rows where an edge's topmost sample lands away from the edge. */
class StrayCanvas final : public CurveCanvas
{
public:
    StrayCanvas (std::vector<juce::Range<int>>& rowsToWiden, juce::Point<int> offsetToUse, int scaleToUse, int w, int h, OutlineCache* cache)
        : rows (rowsToWiden), offset (offsetToUse), scale (scaleToUse), width (w), height (h),
          transform (juce::AffineTransform::translation ((float) offset.x, (float) offset.y).scaled ((float) scale)), outlines (cache)
    {
    }

    bool reaches (juce::Rectangle<int> area) const override { return area.intersects (juce::Rectangle<int> (0, 0, width, height)); }
    void setColour (juce::Colour) override {}
    void setGradient (const juce::ColourGradient&) override {}
    float getPhysicalPixelScaleFactor() const override
    {
        return scale == 1 ? 1.0f : std::sqrt (std::abs (transform.getDeterminant()));
    }

    void fill (const juce::Path& path, juce::Rectangle<int> clip) override
    {
        // The renderer's edge table spans the clip's bounds on the image.
        const auto bounds = (clip.getIntersection ({ 0, 0, width, height }) + offset) * scale;
        if (bounds.isEmpty() || path.isEmpty() || ! path.getBoundsTransformed (transform).getSmallestIntegerContainer().intersects (bounds))
            return;
        constexpr int sub = 256; // juce::EdgeTable's sub-pixel steps
        const int leftLimit = sub * bounds.getX(), rightLimit = sub * bounds.getRight();
        const int topLimit = sub * bounds.getY(), heightLimit = sub * bounds.getHeight();
        juce::PathFlatteningIterator iter (path, transform);
        while (iter.next())
        {
            // As the edge table's constructor takes each edge, up to its first sample.
            int y1 = juce::roundToInt (iter.y1 * 256.0f), y2 = juce::roundToInt (iter.y2 * 256.0f);
            if (y1 <= y2)
                continue; // level, or running downwards: its samples stay within its ends
            y1 -= topLimit;
            y2 -= topLimit;
            const int startY = y1;
            std::swap (y1, y2);
            y1 = juce::jmax (0, y1);
            y2 = juce::jmin (heightLimit, y2);
            if (y1 >= y2)
                continue;
            const double startX = 256.0f * iter.x1;
            const double multiplier = (iter.x2 - iter.x1) / (iter.y2 - iter.y1);
            const int stepSize = juce::jlimit (1, 256, 256 / (1 + (int) std::abs (multiplier)));
            const int step = juce::jmin (stepSize, y2 - y1, 256 - (y1 & 255));
            // The table moves a sample beyond the clip to its edge; one that stays on the edge's
            // side of it changes nothing within.
            const double x = startX + multiplier * ((y1 + (step >> 1)) - startY);
            // The pixels from the edge's columns to the sample's, when the sample left them.
            const double low = 256.0 * juce::jmin (iter.x1, iter.x2), high = 256.0 * juce::jmax (iter.x1, iter.x2);
            double from = 0.0, to = 0.0;
            if (x < low - sub)
            {
                from = x;
                to = low;
            }
            else if (x > high + sub)
            {
                from = high;
                to = x;
            }
            else
                continue;
            const int first = juce::jmax (bounds.getX(), (int) std::floor (juce::jmax ((double) leftLimit, from) / sub));
            const int last = juce::jmin (bounds.getRight() - 1, (int) std::floor (juce::jmin ((double) rightLimit - 1, to) / sub));
            if (first > last)
                continue;
            const int row = (bounds.getY() + y1 / sub) / scale - offset.y;
            const juce::Range<int> r (row, row + 1);
            for (int c = first / scale - offset.x; c <= last / scale - offset.x; ++c)
                if (c >= 0 && c < width)
                    rows[(size_t) c] = rows[(size_t) c].isEmpty() ? r : rows[(size_t) c].getUnionWith (r);
        }
    }

protected:
    const juce::Path& outline (const juce::Path& path, const juce::PathStrokeType& type, juce::Rectangle<int> clip) override
    {
        return outlines != nullptr ? outlines->get (path, type, getPhysicalPixelScaleFactor(), clip) : CurveCanvas::outline (path, type, clip);
    }

private:
    std::vector<juce::Range<int>>& rows;
    const juce::Point<int> offset;
    const int scale, width, height;
    const juce::AffineTransform transform;
    OutlineCache* outlines;
};
} // namespace

void addStrays (std::vector<juce::Range<int>>& rows, const std::function<void (CurveCanvas&)>& paint, juce::Point<int> offset,
                int scale, int width, int height, OutlineCache* outlines)
{
    if (scale < 1 || width <= 0 || height <= 0 || (int) rows.size() != width || offset.x < 0 || offset.y < 0)
        return;
    StrayCanvas canvas (rows, offset, scale, width, height, outlines);
    paint (canvas);
}
} // namespace qor::ui::curve_blocks

namespace qor::ui
{
void LiveImage::movedColumns (std::vector<juce::Range<int>>& rows, const std::vector<const std::vector<float>*>& before,
                              const std::vector<const std::vector<float>*>& after, int viewHeight, int reach)
{
    const auto same = [] (const std::vector<std::vector<float>>& kept, const std::vector<const std::vector<float>*>& curves)
    {
        if (kept.size() != curves.size())
            return false;
        for (size_t i = 0; i < curves.size(); ++i)
            if (kept[i] != *curves[i])
                return false;
        return true;
    };
    auto& m = lastMoved;
    if (m.height != viewHeight || m.reach != reach || ! same (m.before, before) || ! same (m.after, after))
    {
        curve_blocks::movedColumns (m.rows, before, after, viewHeight, reach);
        const auto keep = [] (std::vector<std::vector<float>>& kept, const std::vector<const std::vector<float>*>& curves)
        {
            kept.resize (curves.size());
            for (size_t i = 0; i < curves.size(); ++i)
                kept[i] = *curves[i];
        };
        keep (m.before, before);
        keep (m.after, after);
        m.height = viewHeight;
        m.reach = reach;
    }
    rows = m.rows;
}

void LiveImage::addStrays (std::vector<juce::Range<int>>& rows, const std::vector<const std::vector<float>*>& curves, const CurvePainter& paint)
{
    if (! picture.isValid() || (int) rows.size() != width)
        return;
    const auto same = [&] (const Strays& s)
    {
        if (s.offset != offset || s.scale != scale || s.width != width || s.height != height || s.curves.size() != curves.size())
            return false;
        for (size_t i = 0; i < curves.size(); ++i)
            if (s.curves[i] != *curves[i])
                return false;
        return true;
    };
    auto* found = same (strays[0]) ? &strays[0] : same (strays[1]) ? &strays[1]
                                                                   : nullptr;
    if (found == nullptr)
    {
        found = &strays[nextStrays];
        nextStrays = 1 - nextStrays;
        found->curves.resize (curves.size());
        for (size_t i = 0; i < curves.size(); ++i)
            found->curves[i] = *curves[i];
        found->offset = offset;
        found->scale = scale;
        found->width = width;
        found->height = height;
        found->rows.assign ((size_t) width, {});
        curve_blocks::addStrays (found->rows, paint, offset, scale, width, height, &outlines);
    }
    // Only the fills that changed: a stray pixel lies in its fill's clip (a block and a column),
    // whose path reaches pathReach columns further, and a changed point's own column has rows.
    constexpr int near = curve_blocks::blockWidth + 1 + curve_blocks::pathReach;
    movedBefore.assign (rows.size() + 1, 0);
    for (size_t x = 0; x < rows.size(); ++x)
        movedBefore[x + 1] = movedBefore[x] + (rows[x].isEmpty() ? 0 : 1);
    for (int x = 0; x < width; ++x)
        if (const auto r = found->rows[(size_t) x]; ! r.isEmpty()
                                                    && movedBefore[(size_t) juce::jmin (width, x + near + 1)] > movedBefore[(size_t) juce::jmax (0, x - near)])
            rows[(size_t) x] = rows[(size_t) x].isEmpty() ? r : rows[(size_t) x].getUnionWith (r);
}
} // namespace qor::ui
