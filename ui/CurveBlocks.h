#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace qor::ui
{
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
/** Pixels around the curve's points that a 1-pixel line and its joins may touch. */
constexpr int lineReach = 4;
/** The same for a line of separate 1-pixel segments (no joins): a segment reaches half a pixel
    beyond its ends, and its antialiasing a pixel. */
constexpr int segmentReach = 2;

/** For each block of the columns [0, count) that the clip of g reaches: clipped to the block's
    columns and extra columns beyond them (full height), paintBlock (first, end) with the block's
    columns [first, end). */
void forEachBlock (juce::Graphics& g, int count, int height, int extra, const std::function<void (int first, int end)>& paintBlock);

/** The curve's points [first, end) widened by pathReach on either side (within [0, count)), as
    an open line from left to right. */
juce::Path line (const float* curve, int count, int first, int end);
/** The points [first, end] (the last within the curve) closed straight down to bottom: the block's
    share of the area under the curve; paint it with one extra column. */
juce::Path body (const float* curve, int count, int first, int end, float bottom);

/** The areas where curves went from before to after (same sizes, one per curve), in runs of
    repaintWidth columns: each column's rows from the highest to the lowest point within reach
    of it when one of those moved, widened by reach (lineReach, or segmentReach for a line of
    segments). Adds them to area. */
void addMoved (juce::RectangleList<int>& area, const std::vector<const std::vector<float>*>& before,
               const std::vector<const std::vector<float>*>& after, int height, int reach = lineReach);
} // namespace curve_blocks

/** A spectrum view's picture (its ground with the curves over it) kept in an image, so that a
    refresh paints the curves only where they moved, once, and a window's repaint is a blit.

    The picture is painted as a whole paint of the window or of an editor's snapshot paints the
    component: at the display's scale and at the component's place in its top-level component
    (a path's points are rounded after that offset is added, so the offset is part of the
    pixels). Only whole scales are served, where that grid is whole. A moved area is painted
    again in a clip one column wider on either side of each of its rectangles, and the pixels
    outside the area are then put back as they were: JUCE's renderer moves the edges beyond a clip into the
    clip's last column, and fills a clip's first column pixel by pixel where a whole paint
    fills it as part of a run, which rounds a translucent colour differently. Every other pixel
    then gets the value the whole picture gives it, provided the painters give a pixel the same
    value under any clip that holds it, its row and a column either side (curve_blocks' blocks
    and boxes do).

    Threads: message thread (painting). */
class LiveImage
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    /** paintGround paints what changes only with the size or on invalidateGround(), paintCurves
        what lies over it; both the component's whole area in its own coordinates. */
    LiveImage (Painter paintGround, Painter paintCurves);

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
    /** Blits the picture where the clip of g reaches, in columns of a repaint's width. */
    void draw (juce::Graphics& g) const;

    void invalidateGround() noexcept { groundValid = curvesValid = false; }
    void invalidateCurves() noexcept { curvesValid = false; }

private:
    /** A Graphics on image placed as the component is in its top-level one. */
    std::unique_ptr<juce::Graphics> placedOn (juce::Image& image) const;
    void copyGround (juce::Rectangle<int> area);
    /** Keeps the pixels of sides (the component's coordinates), or puts them back. */
    void keep (const juce::RectangleList<int>& sides, bool back);

    Painter paintGround, paintCurves;
    /** Both images hold the component at offset (scaled), as it lies in its top-level one. */
    juce::Image ground, picture;
    juce::Point<int> offset;
    int width = 0, height = 0, scale = 0;
    bool groundValid = false, curvesValid = false;
    std::vector<juce::PixelARGB> kept;
};
} // namespace qor::ui
