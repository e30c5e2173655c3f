#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace qor::ui
{
/** What a spectrum view's curves are painted on: fills of paths, each clipped to a rectangle of
    the view, in order. A Graphics serves a direct or whole paint (GraphicsCurveCanvas); a
    LiveImage being brought up to date serves the pixels of its moved area only, each given the
    value the same fills give it in a whole paint.

    Threads: message thread (painting). */
class CurveCanvas
{
public:
    virtual ~CurveCanvas() = default;

    /** False when no fill clipped to area can change anything: the caller may skip building it. */
    virtual bool reaches (juce::Rectangle<int> area) const = 0;
    virtual void setColour (juce::Colour) = 0;
    virtual void setGradient (const juce::ColourGradient&) = 0;
    /** Fills path (the view's coordinates) with the colour or gradient set last, clipped to clip
        as Graphics::reduceClipRegion (clip) then fillPath (path) would. */
    virtual void fill (const juce::Path& path, juce::Rectangle<int> clip) = 0;
    /** The physical pixels per unit, as a stroke's outline is made for. */
    virtual float getPhysicalPixelScaleFactor() const = 0;

    /** Strokes path as Graphics::strokePath does, clipped to clip. */
    void stroke (const juce::Path& path, const juce::PathStrokeType& type, juce::Rectangle<int> clip);

protected:
    /** The outline stroke() fills: built anew, unless the canvas keeps outlines. */
    virtual const juce::Path& outline (const juce::Path& path, const juce::PathStrokeType& type, juce::Rectangle<int> clip);

private:
    juce::Path built;
};

/** The stroke outlines of a view's blocks, kept from one paint to the next: the refresh's search
    for stray pixels and its paint stroke the same paths. An outline is kept for each of a few
    paths per block (the clips of curve_blocks::forEachBlock()) and given again while the path,
    the stroke and the scale are the same.

    Threads: message thread (painting). */
class OutlineCache
{
public:
    const juce::Path& get (const juce::Path& path, const juce::PathStrokeType& type, float scale, juce::Rectangle<int> clip);

private:
    struct Entry
    {
        juce::Path source, outline;
        juce::PathStrokeType type { 1.0f };
        float scale = 0.0f;
        int clipWidth = 0;
        bool valid = false;
    };
    /** Paths a block keeps outlines of: a view's strokes, before and after. */
    static constexpr int perBlock = 4;
    std::vector<Entry> entries;
    std::vector<int> next;
    juce::Path scratch;
};

/** A Graphics as a CurveCanvas. */
class GraphicsCurveCanvas final : public CurveCanvas
{
public:
    explicit GraphicsCurveCanvas (juce::Graphics& g) : graphics (g) {}

    bool reaches (juce::Rectangle<int> area) const override { return graphics.clipRegionIntersects (area); }
    void setColour (juce::Colour c) override { graphics.setColour (c); }
    void setGradient (const juce::ColourGradient& gradient) override { graphics.setGradientFill (gradient); }
    void fill (const juce::Path& path, juce::Rectangle<int> clip) override;
    float getPhysicalPixelScaleFactor() const override { return graphics.getInternalContext().getPhysicalPixelScaleFactor(); }

private:
    juce::Graphics& graphics;
};

/** A spectrum view's curves (one y per pixel column, top down) painted and repainted in blocks
    of columns, so that a refresh costs what moved rather than the view's area.

    The area under a curve is filled block by block, each block a polygon of its own columns
    closed straight down to the bottom: a polygon's coverage of a pixel depends only on the edges
    that cross that pixel and on how often the edges to its left cross its row in all, and the
    part of the curve left of a block crosses each row as often as the block's left side does, so
    the blocks give the pixels of one polygon of the whole curve. Each block is clipped one column
    beyond its right side, where its polygon covers nothing: JUCE's renderer moves the edges
    beyond a clip into the clip's last column, which would change that column by a level.

    A stroked line cannot be cut into blocks that way (its joins reach into the next block): a
    line painted block by block can differ from one painted whole by a level or two in each
    block's last column, as any repaint whose clip cuts through a line does in JUCE.

    Threads: message thread (painting and repaints). */
namespace curve_blocks
{
/** Columns per block. */
constexpr int blockWidth = 32;
/** Columns a block's paths reach beyond it on either side: enough for a stroke's mitred joins
    (at most three thicknesses out) and its end caps to stay outside the block. */
constexpr int pathReach = 8;
/** Columns per rectangle of a repaint. */
constexpr int repaintWidth = 8;
/** Neighbouring runs of a repaint join while the joined rectangle's area is at most
    joinRatio (num / den) times their own plus joinArea (pixels of the view). */
constexpr struct
{
    long num, den;
} joinRatio { 5, 4 };
constexpr long joinArea = 2048;
/** Pixels around the curve's points that a 1-pixel line and its joins may touch. */
constexpr int lineReach = 4;
/** The same for a line of separate 1-pixel segments (no joins): a segment reaches half a pixel
    beyond its ends, and its antialiasing a pixel. */
constexpr int segmentReach = 2;

/** For each block of the columns [0, count) that the clip of g reaches: clipped to the block's
    columns and extra columns beyond them (full height), paintBlock (first, end) with the block's
    columns [first, end). */
void forEachBlock (juce::Graphics& g, int count, int height, int extra, const std::function<void (int first, int end)>& paintBlock);

/** The same on a canvas: paintBlock (first, end, clip) with the block's clip (its columns and
    extra columns beyond them, full height), for the blocks the canvas reaches. */
void forEachBlock (CurveCanvas& canvas, int count, int height, int extra,
                   const std::function<void (int first, int end, juce::Rectangle<int> clip)>& paintBlock);

/** The area under the curve's count points, block by block (see body()). */
void fillBody (CurveCanvas& canvas, const float* curve, int count, int height);
/** The curve as separate 1-pixel segments from each point to the next, each clipped to a box
    around it (so that its edge table spans the box, not the view), block by block. */
void drawSegments (CurveCanvas& canvas, const float* curve, int count, int height);

/** count columns of a spectrum view from powers (one per bin): each column the loudest of its
    share of the bins (neighbouring columns share their border bin), fullScale x the number of
    bins reaching the top edge, rangeDb from the top edge to the bottom one (height); silence,
    values that are not numbers and the last column lie on the bottom edge. */
void columnsFromPowers (const std::vector<float>& powers, double fullScale, double rangeDb, float* curve, int count, float height);

/** The curve's points [first, end) widened by pathReach on either side (within [0, count)), as
    an open line from left to right. */
juce::Path line (const float* curve, int count, int first, int end);
/** The points [first, end] (the last within the curve) closed straight down to bottom: the block's
    share of the area under the curve; paint it with one extra column. */
juce::Path body (const float* curve, int count, int first, int end, float bottom);

/** Where curves went from before to after (same sizes, one per curve), column by column: each
    column's rows that the curves' features reaching into it cover, before and after, when one of
    the points those depend on moved; empty where none did. reach says what the line is:
    lineReach a stroke with mitred joins (a join reaches as far as its mitre's tip), segmentReach
    separate segments each in its box (drawSegments()). rows gets one range per column (none when
    the sizes differ). */
void movedColumns (std::vector<juce::Range<int>>& rows, const std::vector<const std::vector<float>*>& before,
                   const std::vector<const std::vector<float>*>& after, int height, int reach = lineReach);

/** The areas where curves went from before to after (same sizes, one per curve): runs of
    repaintWidth columns, each as high as movedColumns() says its columns are, neighbours joined
    as joinRatio says. Adds them to area. */
void addMoved (juce::RectangleList<int>& area, const std::vector<const std::vector<float>*>& before,
               const std::vector<const std::vector<float>*>& after, int height, int reach = lineReach);
/** The same from rows per column (movedColumns(), addStrays()). */
void addRuns (juce::RectangleList<int>& area, const std::vector<juce::Range<int>>& rows);
/** Repaints c where addRuns() says, from rows per column of c. */
void repaintRuns (juce::Component& c, const std::vector<juce::Range<int>>& rows);

/** Adds to rows (one range per column of a view width x height) the pixels that the fills paint
    paints, when placed at offset and scale as LiveImage places them, give a level of coverage
    away from their edges.

    A JUCE edge table samples an edge once per sub-row (1/256 of a pixel) at the sub-row's top,
    from the edge's first end rounded to a sub-row: the rounding moves each sample of an edge that
    rises (its path runs upwards) along the edge by up to a sub-row's width of it, which for an
    edge that is nearly level is many pixels. Only its topmost sample can leave the edge's own
    columns: it lands up to |dx / dy| / 256 pixels beyond the edge's upper end (within the fill's
    clip), and the pixels between get a level of coverage in that row. Such edges come of nearly
    level segments and of the outlines' joins and ends, in no way the curves' points foretell, so
    the fills themselves are followed as the edge table builds them. */
void addStrays (std::vector<juce::Range<int>>& rows, const std::function<void (CurveCanvas&)>& paint, juce::Point<int> offset,
                int scale, int width, int height, OutlineCache* outlines = nullptr);
} // namespace curve_blocks

/** A spectrum view's picture (its ground with the curves over it) kept in an image, so that a
    refresh paints the curves only where they moved, once, and a window's repaint is a blit.

    The picture is painted as a whole paint of the window or of an editor's snapshot paints the
    component: at the display's scale and at the component's place in its top-level component
    (a path's points are rounded after that offset is added, so the offset is part of the
    pixels). Only whole scales are served, where that grid is whole.

    A moved area is brought up to date pixel by pixel: its pixels get the ground back, then each
    fill of the curves is rasterised by JUCE's own edge table and fillers, built as the whole
    paint builds them (the same path, transform and clip columns; only the rows the area needs,
    which does not change a row) and applied to the area's pixels only. Each pixel then gets the
    value the whole paint gives it: which of JUCE's per-pixel and per-run blends reaches a pixel
    depends on the fill's whole row, which the area's edges would otherwise cut.

    Threads: message thread (painting). */
class LiveImage
{
public:
    using Painter = std::function<void (juce::Graphics&)>;
    using CurvePainter = std::function<void (CurveCanvas&)>;

    /** paintGround paints what changes only with the size or on invalidateGround(), paintCurves
        what lies over it; both the component's whole area in its own coordinates. */
    LiveImage (Painter paintGround, CurvePainter paintCurves);
    ~LiveImage();

    /** In paint: readies the picture for painting c with g (its size, scale and place). False
        when the picture cannot stand in for painting directly: not the software renderer, a
        scale that is not whole, or a component left of or above its top-level one. */
    bool prepare (juce::Graphics& g, const juce::Component& c);
    /** True when the next render paints the curves whole (first use, a new size, scale, place or
        ground, invalidateCurves()); moved areas are then not needed. */
    bool needsWhole() const noexcept { return ! curvesValid; }
    /** Brings the picture up to date after prepare(): whole where needed, else the area moved
        (the component's coordinates; what changed between the curves last painted and now). */
    void render (const juce::RectangleList<int>& moved);
    /** The same with the area moved as rows per column (movedColumns()). */
    void render (const std::vector<juce::Range<int>>& moved);
    /** Blits the picture where the clip of g reaches: into the software renderer's image pixel
        by pixel, as JUCE's blit blends them, where the picture lands on whole pixels of it and
        the clip is a list of rectangles; else through g in columns of a repaint's width. */
    void draw (juce::Graphics& g) const;

    /** Adds to rows (one range per column) where the fills paint paints, drawing curves, give
        coverage away from their edges, the picture placed as prepare() placed it last
        (curve_blocks::addStrays()), where a fill may have changed (near a column rows holds);
        nothing before the first prepare() or for rows of another width. Those of the last two
        sets of curves are kept: a refresh's curves before are the last refresh's after, and a
        paint's those of the refreshes before it. */
    void addStrays (std::vector<juce::Range<int>>& rows, const std::vector<const std::vector<float>*>& curves, const CurvePainter& paint);

    /** curve_blocks::movedColumns(), the last answer kept: a refresh asks it for the view's
        repaint and again for its paint, of the same curves. */
    void movedColumns (std::vector<juce::Range<int>>& rows, const std::vector<const std::vector<float>*>& before,
                       const std::vector<const std::vector<float>*>& after, int viewHeight, int reach = curve_blocks::lineReach);

    void invalidateGround() noexcept { groundValid = curvesValid = false; }
    void invalidateCurves() noexcept { curvesValid = false; }

private:
    class AreaCanvas;

    /** A Graphics on image placed as the component is in its top-level one. */
    std::unique_ptr<juce::Graphics> placedOn (juce::Image& image) const;
    void copyGround (juce::Rectangle<int> area);
    /** The picture copied into the image g paints on, where g's clip reaches; false when g is
        not a software renderer clipped to rectangles at whole pixels. */
    bool copyInto (juce::Graphics& g) const;
    /** The ground back in the pixels of rows (one row range per column, the image's pixels from
        firstColumn on) within columns (of rows). */
    void restoreGround (const std::vector<juce::Range<int>>& rows, int firstColumn, juce::Range<int> columns);
    /** Columns (at the view's scale) brought up to date at a time, ground and fills: what a band
        of a tall view's moved pixels takes stays in the processor's cache between them. */
    static constexpr int bandWidth = 2 * curve_blocks::blockWidth;

    Painter paintGround;
    CurvePainter paintCurves;
    /** Both images hold the component at offset (scaled), as it lies in its top-level one. */
    juce::Image ground, picture;
    juce::Point<int> offset;
    int width = 0, height = 0, scale = 0;
    bool groundValid = false, curvesValid = false;
    /** Each image row's longest run of opaque ground pixels: the picture's pixels there are
        opaque too (fills only add to them), so they are copied, not blended. */
    std::vector<juce::Range<int>> opaqueRuns;
    /** The moved area's rows in each of the picture's columns (kept to spare allocations). */
    std::vector<juce::Range<int>> movedRows;
    /** The moved rectangles as rows per column. */
    std::vector<juce::Range<int>> columnsMoved;
    /** Curves, where they were placed, and their fills' stray pixels (addStrays()). */
    struct Strays
    {
        std::vector<std::vector<float>> curves;
        juce::Point<int> offset;
        int width = 0, height = 0, scale = 0;
        std::vector<juce::Range<int>> rows;
    };
    Strays strays[2];
    /** The last movedColumns() asked and its answer. */
    struct Moved
    {
        std::vector<std::vector<float>> before, after;
        int height = -1, reach = 0;
        std::vector<juce::Range<int>> rows;
    };
    Moved lastMoved;
    int nextStrays = 0;
    OutlineCache outlines;
    /** Columns with moved rows up to each column (kept to spare allocations). */
    std::vector<int> movedBefore;
};
} // namespace qor::ui
