#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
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
constexpr int repaintWidth = 16;
/** Pixels around the curve's points that a 1-pixel line and its joins may touch. */
constexpr int lineReach = 4;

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
    repaintWidth columns: each column's rows from the highest to the lowest point near it when
    one of those moved, widened by lineReach. Adds them to area. */
void addMoved (juce::RectangleList<int>& area, const std::vector<const std::vector<float>*>& before,
               const std::vector<const std::vector<float>*>& after, int height);
} // namespace curve_blocks
} // namespace qor::ui
