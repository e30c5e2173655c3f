#include "ui/CurveBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
namespace blocks = qor::ui::curve_blocks;

/** A curve of width points, noisy in a band of the height, as a spectrum's is. */
std::vector<float> curveOf (int width, int height, unsigned seed, float jump)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::vector<float> c ((size_t) width);
    float y = (float) height * 0.5f;
    for (auto& v : c)
    {
        y = juce::jlimit (0.0f, (float) height, y + jump * (unit (random) - 0.5f));
        v = y;
    }
    c.back() = (float) height;
    return c;
}

/** The body and the line of curve, as one path each over the whole width (the line only when
    withLine). */
void paintWhole (juce::Graphics& g, const std::vector<float>& c, int height, bool withLine = true)
{
    const int W = (int) c.size();
    juce::Path body, line;
    body.startNewSubPath (0.0f, (float) height);
    line.startNewSubPath (0.0f, c[0]);
    for (int i = 0; i < W; ++i)
    {
        body.lineTo ((float) i, c[(size_t) i]);
        if (i > 0)
            line.lineTo ((float) i, c[(size_t) i]);
    }
    body.lineTo ((float) (W - 1), (float) height);
    body.closeSubPath();
    g.setColour (juce::Colours::cyan.withAlpha (0.2f));
    g.fillPath (body);
    if (! withLine)
        return;
    g.setColour (juce::Colours::yellow);
    g.strokePath (line, juce::PathStrokeType (1.0f));
}

/** The same, block by block. */
void paintBlocks (juce::Graphics& g, const std::vector<float>& c, int height, bool withLine)
{
    const int W = (int) c.size();
    g.setColour (juce::Colours::cyan.withAlpha (0.2f));
    blocks::forEachBlock (g, W, height, 1, [&] (int first, int end)
                          { g.fillPath (blocks::body (c.data(), W, first, end, (float) height)); });
    if (! withLine)
        return;
    g.setColour (juce::Colours::yellow);
    blocks::forEachBlock (g, W, height, 0, [&] (int first, int end)
                          { g.strokePath (blocks::line (c.data(), W, first, end), juce::PathStrokeType (1.0f)); });
}

/** The body and the line of curve on a canvas: as one path each over the whole width, or block by
    block as the spectrum views paint them. */
void paintOn (qor::ui::CurveCanvas& canvas, const std::vector<float>& c, int height, bool inBlocks)
{
    const int W = (int) c.size();
    const juce::Rectangle<int> all (0, 0, W, height);
    canvas.setColour (juce::Colours::cyan.withAlpha (0.2f));
    if (inBlocks)
        blocks::fillBody (canvas, c.data(), W, height);
    else
        canvas.fill (blocks::body (c.data(), W, 0, W - 1, (float) height), all);
    canvas.setColour (juce::Colours::yellow);
    if (inBlocks)
        blocks::forEachBlock (canvas, W, height, 0, [&] (int first, int end, juce::Rectangle<int> clip)
                              { canvas.stroke (blocks::line (c.data(), W, first, end), juce::PathStrokeType (1.0f), clip); });
    else
        canvas.stroke (blocks::line (c.data(), W, 0, W), juce::PathStrokeType (1.0f), all);
}

juce::Image render (int width, int height, int scale, const juce::RectangleList<int>& clip,
                    const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff102040));
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    g.reduceClipRegion (clip);
    paint (g);
    return image;
}

/** The largest difference of a channel between a and b. */
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int most = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            most = juce::jmax (most, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                               std::abs (p.getBlue() - q.getBlue()));
            most = juce::jmax (most, std::abs (p.getAlpha() - q.getAlpha()));
        }
    return most;
}

struct BlockCase
{
    const char* name;
    int width, height, scale;
    float jump;
    /** Clip: the whole view, or a few scattered rectangles, as a refresh's. */
    bool scattered;
};

class CurveBlocksTable : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P (CurveBlocksTable, BodyByBlocksIsOnePolygonLineWithinTwoLevels)
{
    const auto& p = GetParam();
    for (unsigned seed = 1; seed <= 4; ++seed)
    {
        const auto c = curveOf (p.width, p.height, seed, p.jump);
        juce::RectangleList<int> clip (juce::Rectangle<int> (0, 0, p.width, p.height));
        if (p.scattered)
        {
            clip.clear();
            clip.add ({ 5, 10, 40, 30 });
            clip.add ({ 70, 0, 13, p.height });
            clip.add ({ p.width - 50, p.height / 3, 50, p.height / 2 });
        }
        for (const bool withLine : { false, true })
        {
            const auto whole = render (p.width, p.height, p.scale, clip, [&] (juce::Graphics& g)
                                       { paintWhole (g, c, p.height, withLine); });
            const auto inBlocks = render (p.width, p.height, p.scale, clip, [&] (juce::Graphics& g)
                                          { paintBlocks (g, c, p.height, withLine); });
            // Where a clip's edge cuts a path, JUCE moves the edges beyond it into its last
            // column: a level of difference there, whichever way the path was cut.
            const int allowed = withLine ? 2 : p.scattered ? 1
                                                           : 0;
            EXPECT_LE (largestDifference (whole, inBlocks), allowed) << "seed " << seed << " line " << withLine;
        }
    }
}

const BlockCase blockCases[] = {
    { "Smooth", 300, 120, 1, 3.0f, false },
    { "Jagged", 300, 120, 1, 60.0f, false },
    { "JaggedScattered", 300, 120, 1, 60.0f, true },
    { "JaggedTwice", 200, 90, 2, 40.0f, false },
    { "JaggedTwiceScattered", 200, 90, 2, 40.0f, true },
    { "NarrowerThanABlock", 20, 50, 1, 30.0f, false },
};

INSTANTIATE_TEST_SUITE_P (Curves, CurveBlocksTable, ::testing::ValuesIn (blockCases),
                          [] (const ::testing::TestParamInfo<BlockCase>& row)
                          { return std::string (row.param.name); });

struct MovedCase
{
    const char* name;
    /** Column moved, by how much (none: -1). */
    int column;
    float by;
    bool anyArea;
    /** Every column moved at once as well (a spectrum's noise floor), by up to this much. */
    float everyColumn = 0.0f;
    /** The display's scale. */
    int scale = 1;
    /** Each value held over this many columns, as a view wider than the spectrum's bins draws
        it, then moved by up to wobble: level runs, or runs of nearly level segments. */
    int hold = 1;
    float wobble = 0.0f;
};

class CurveBlocksMoved : public ::testing::TestWithParam<MovedCase>
{
};

TEST_P (CurveBlocksMoved, AreaCoversEveryChangedPixel)
{
    const auto& p = GetParam();
    constexpr int W = 256, H = 100;
    auto before = curveOf (W, H, 7, 20.0f);
    auto after = before;
    if (p.everyColumn > 0.0f)
    {
        const auto noise = curveOf (W, H, 8, p.everyColumn);
        for (int x = 0; x < W; ++x)
            after[(size_t) x] = juce::jlimit (0.0f, (float) H, after[(size_t) x] + noise[(size_t) x] - (float) H * 0.5f);
        after.back() = (float) H;
    }
    if (p.column >= 0)
        after[(size_t) p.column] = juce::jlimit (0.0f, (float) H, after[(size_t) p.column] + p.by);
    if (p.hold > 1)
    {
        std::mt19937 random (3);
        std::uniform_real_distribution<float> wobble (-p.wobble, p.wobble);
        for (auto* c : { &before, &after })
        {
            for (int x = 0; x < W; ++x)
                (*c)[(size_t) x] = juce::jlimit (0.0f, (float) H, (*c)[(size_t) (x - x % p.hold)] + wobble (random));
            c->back() = (float) H;
        }
    }

    // The paths whole, as a direct paint draws them, and block by block, as a view's picture.
    for (const bool inBlocks : { false, true })
    {
        std::vector<juce::Range<int>> columns;
        blocks::movedColumns (columns, { &before }, { &after }, H);
        ASSERT_EQ ((int) columns.size(), W);
        const std::vector<float>* both[] = { &before, &after };
        for (const auto* c : both)
            blocks::addStrays (
                columns, [&] (qor::ui::CurveCanvas& canvas)
                { paintOn (canvas, *c, H, inBlocks); },
                {}, p.scale, W, H);
        juce::RectangleList<int> area;
        blocks::addRuns (area, columns);
        EXPECT_EQ (! area.isEmpty(), p.anyArea);
        // The repaint's rectangles (runs joined with their neighbours) lie side by side: no pixel
        // is blitted twice.
        for (int i = 0; i < area.getNumRectangles(); ++i)
            for (int j = i + 1; j < area.getNumRectangles(); ++j)
                EXPECT_FALSE (area.getRectangle (i).getHorizontalRange().intersects (area.getRectangle (j).getHorizontalRange()))
                    << area.getRectangle (i).toString() << " and " << area.getRectangle (j).toString();

        const juce::RectangleList<int> all (juce::Rectangle<int> (0, 0, W, H));
        const auto paint = [&] (const std::vector<float>& c)
        {
            return render (W, H, p.scale, all, [&] (juce::Graphics& g)
                           {
                               qor::ui::GraphicsCurveCanvas canvas (g);
                               paintOn (canvas, c, H, inBlocks); });
        };
        const auto a = paint (before), b = paint (after);
        int outside = 0, outsideColumns = 0;
        for (int y = 0; y < H * p.scale; ++y)
            for (int x = 0; x < W * p.scale; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                {
                    const juce::Point<int> at (x / p.scale, y / p.scale);
                    outside += area.containsPoint (at) ? 0 : 1;
                    outsideColumns += columns[(size_t) at.x].contains (at.y) ? 0 : 1;
                }
        EXPECT_EQ (outside, 0) << "in blocks " << inBlocks;
        EXPECT_EQ (outsideColumns, 0) << "in blocks " << inBlocks;
    }
}

const MovedCase movedCases[] = {
    { "Unchanged", -1, 0.0f, false },
    { "FirstColumnUp", 0, -30.0f, true },
    { "MiddleColumnDown", 100, 25.0f, true },
    { "AtABlockBorder", blocks::blockWidth, -40.0f, true },
    { "JustBeforeABlockBorder", blocks::blockWidth - 1, 40.0f, true },
    { "LastButOne", 254, -50.0f, true },
    // A sharp spike: the mitres of its joins reach furthest.
    { "SpikeUp", 150, -90.0f, true },
    { "SpikeDownAfterABlockBorder", 2 * blocks::blockWidth + 1, 90.0f, true },
    // Every column moving: the runs are joined where little is added.
    { "EveryColumnALittle", -1, 0.0f, true, 4.0f },
    { "EveryColumnJagged", -1, 0.0f, true, 20.0f },
    { "EveryColumnAndASpike", 120, -90.0f, true, 10.0f },
    // Sharp spikes everywhere: where a spike's two sides rise alike, the blunt end of its mitre
    // is nearly level, and the edge table's sample of it lands columns away.
    { "EveryColumnVeryJagged", -1, 0.0f, true, 50.0f },
    { "EveryColumnVeryJaggedTwice", -1, 0.0f, true, 50.0f, 2 },
    { "EveryColumnSpikes", -1, 0.0f, true, 90.0f },
    { "EveryColumnSpikesTwice", -1, 0.0f, true, 90.0f, 2 },
    { "EveryColumnSpikesThrice", -1, 0.0f, true, 70.0f, 3 },
    // Level runs (a view wider than the spectrum's bins): the joins into a run meet its level
    // edges at points computed off them, a hair from level.
    { "LevelRuns", -1, 0.0f, true, 30.0f, 1, 4 },
    { "LevelRunsTwice", -1, 0.0f, true, 30.0f, 2, 3 },
    // Runs of nearly level segments: their own edges are a hair from level.
    { "NearlyLevelRuns", -1, 0.0f, true, 30.0f, 1, 5, 0.002f },
    { "NearlyLevelRunsTwice", -1, 0.0f, true, 30.0f, 2, 5, 0.002f },
};

INSTANTIATE_TEST_SUITE_P (Curves, CurveBlocksMoved, ::testing::ValuesIn (movedCases),
                          [] (const ::testing::TestParamInfo<MovedCase>& row)
                          { return std::string (row.param.name); });
} // namespace

namespace
{
/** A spectrum view in small: a ground, a body in blocks and a line (Slidespec's segments, each in
    its box, or Contrast's strokes in blocks), painted from its picture or directly. */
class PicturedView : public juce::Component
{
public:
    /** A ground that lets what is under the view show through: nowhere, everywhere, or in a few
        columns (its edges and one inside, as a background scaled to the view may). */
    enum class Ground
    {
        opaque,
        translucent,
        translucentColumns
    };

    PicturedView (bool strokedLine, Ground groundToUse)
        : stroked (strokedLine), ground (groundToUse), translucent (ground != Ground::opaque),
          picture ([this] (juce::Graphics& g)
                   { paintGround (g); },
                   [this] (qor::ui::CurveCanvas& canvas)
                   { paintCurve (canvas, curve); })
    {
        setOpaque (! translucent);
    }

    void paint (juce::Graphics& g) override
    {
        if (fromPicture && picture.prepare (g, *this))
        {
            if (pictured.size() != curve.size())
                picture.invalidateCurves();
            std::vector<juce::Range<int>> moved;
            if (! picture.needsWhole())
                movedRows (moved, pictured);
            picture.render (moved);
            pictured = curve;
            picture.draw (g);
            return;
        }
        paintGround (g);
        qor::ui::GraphicsCurveCanvas canvas (g);
        paintCurve (canvas, curve);
    }

    std::vector<float> curve;
    bool fromPicture = true;
    int reach() const noexcept { return stroked ? blocks::lineReach : blocks::segmentReach; }

    /** Where the picture changes from the curve before to the current one, as the views find it:
        the curves' features and the fills' stray samples. */
    void movedRows (std::vector<juce::Range<int>>& rows, const std::vector<float>& before)
    {
        blocks::movedColumns (rows, { &before }, { &curve }, getHeight(), reach());
        const std::vector<float>* both[] = { &before, &curve };
        for (const auto* c : both)
            picture.addStrays (rows, { c }, [this, c] (qor::ui::CurveCanvas& canvas)
                               { paintCurve (canvas, *c); });
    }

private:
    void paintGround (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (ground == Ground::translucent ? 0x90102040 : 0xff102040));
        if (ground == Ground::translucentColumns)
        {
            g.setColour (juce::Colour (0x60102040));
            for (const int x : { 0, getWidth() / 3, getWidth() - 2 })
                g.getInternalContext().fillRect ({ x, 0, 2, getHeight() }, true);
        }
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        for (int y = 7; y < getHeight(); y += 19)
            g.fillRect (0.0f, (float) y + 0.5f, (float) getWidth(), 1.0f);
    }

    void paintCurve (qor::ui::CurveCanvas& canvas, const std::vector<float>& points) const
    {
        const int W = (int) points.size(), H = getHeight();
        canvas.setColour (juce::Colours::cyan.withAlpha (0.2f));
        blocks::fillBody (canvas, points.data(), W, H);
        if (! stroked)
        {
            canvas.setColour (juce::Colours::yellow);
            blocks::drawSegments (canvas, points.data(), W, H);
            return;
        }
        // A gradient over the stroke, as Contrast's output line.
        canvas.setGradient (juce::ColourGradient (juce::Colours::yellow, 0.0f, (float) H, juce::Colours::red, 0.0f, 0.0f, false));
        blocks::forEachBlock (canvas, W, H, 0, [&] (int first, int end, juce::Rectangle<int> clip)
                              { canvas.stroke (blocks::line (points.data(), W, first, end), juce::PathStrokeType (1.0f), clip); });
    }

    const bool stroked;
    const Ground ground;
    const bool translucent;
    qor::ui::LiveImage picture;
    std::vector<float> pictured;
};

struct PictureCase
{
    const char* name;
    int width, height;
    /** The display's scale: a fractional one puts the view at a fractional pixel. */
    float scale;
    juce::Point<int> place;
    bool stroked;
    float jump;
    /** What of the ground lets what is under the view show through (the window's cleared pixels). */
    PicturedView::Ground ground = PicturedView::Ground::opaque;
};

class LiveImageTable : public ::testing::TestWithParam<PictureCase>
{
};

/** An image for c at scale, cleared. */
juce::Image imageFor (const juce::Component& c, float scale)
{
    return juce::Image (juce::Image::ARGB, (int) std::ceil ((float) c.getWidth() * scale), (int) std::ceil ((float) c.getHeight() * scale), true,
                        juce::SoftwareImageType());
}

/** The parent painted into image at scale, clipped to area (the parent's coordinates). */
void paintParent (juce::Component& parent, juce::Image& image, float scale, const juce::RectangleList<int>& area)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (area);
    parent.paintEntireComponent (g, true);
}

TEST_P (LiveImageTable, RefreshAndWholePaintGiveTheDirectPaintsPixels)
{
    const auto& p = GetParam();
    juce::Component parent;
    parent.setBounds (0, 0, p.place.x + p.width + 5, p.place.y + p.height + 3);
    PicturedView view (p.stroked, p.ground);
    parent.addAndMakeVisible (view);
    view.setBounds (p.place.x, p.place.y, p.width, p.height);
    const juce::RectangleList<int> whole (parent.getLocalBounds());
    const auto direct = [&]
    {
        view.fromPicture = false;
        auto image = imageFor (parent, p.scale);
        paintParent (parent, image, p.scale, whole);
        view.fromPicture = true;
        return image;
    };

    std::mt19937 random (5);
    view.curve = curveOf (p.width, p.height, 1, p.jump);
    auto screen = imageFor (parent, p.scale);
    paintParent (parent, screen, p.scale, whole);
    EXPECT_EQ (largestDifference (screen, direct()), 0) << "first paint";
    // At a fractional scale a refresh is what JUCE's own repaint of the same area gives (its
    // clips' edges change a path's pixels beside them, which a whole paint does not have).
    const bool wholeScale = p.scale == std::round (p.scale);
    auto screenDirect = screen.createCopy();

    for (int step = 1; step <= 6; ++step)
    {
        // Some runs of columns move (a spectrum's peaks), the rest stays.
        const auto before = view.curve;
        const auto fresh = curveOf (p.width, p.height, (unsigned) (step + 10), p.jump);
        std::uniform_int_distribution<int> at (0, p.width - 1), length (1, p.width / 3);
        for (int run = 0; run < 3; ++run)
        {
            const int first = at (random), end = juce::jmin (p.width, first + length (random));
            for (int i = first; i < end; ++i)
                view.curve[(size_t) i] = fresh[(size_t) i];
        }
        view.curve.back() = (float) p.height;

        // A refresh: the window keeps its pixels and paints only where the curve moved.
        std::vector<juce::Range<int>> rows;
        view.movedRows (rows, before);
        juce::RectangleList<int> moved;
        blocks::addRuns (moved, rows);
        moved.offsetAll (p.place.x, p.place.y);
        const auto refresh = [&] (juce::Image& image)
        {
            if (p.ground != PicturedView::Ground::opaque)
            {
                // The window clears what it repaints (its pixels at the scale, whole ones around
                // a fractional rectangle), as JUCE's Linux peer does.
                for (const auto& r : moved)
                    image.clear (r.toFloat().transformedBy (juce::AffineTransform::scale (p.scale)).getSmallestIntegerContainer());
            }
            paintParent (parent, image, p.scale, moved);
        };
        refresh (screen);
        const auto expected = direct();
        if (wholeScale)
        {
            EXPECT_EQ (largestDifference (screen, expected), 0) << "refresh " << step;
        }
        else
        {
            view.fromPicture = false;
            refresh (screenDirect);
            view.fromPicture = true;
            EXPECT_EQ (largestDifference (screen, screenDirect), 0) << "refresh " << step;
        }

        auto again = imageFor (parent, p.scale);
        paintParent (parent, again, p.scale, whole);
        EXPECT_EQ (largestDifference (again, expected), 0) << "whole paint " << step;
    }
}

const PictureCase pictureCases[] = {
    { "Segments", 300, 120, 1, { 0, 0 }, false, 60.0f },
    { "SegmentsPlaced", 300, 120, 1, { 37, 91 }, false, 60.0f },
    { "SegmentsPlacedTwice", 200, 90, 2, { 13, 29 }, false, 40.0f },
    { "Strokes", 300, 120, 1, { 0, 0 }, true, 60.0f },
    { "StrokesPlaced", 300, 120, 1, { 41, 130 }, true, 60.0f },
    { "StrokesPlacedTwice", 200, 90, 2, { 13, 29 }, true, 40.0f },
    { "StrokesSmooth", 300, 120, 1, { 3, 77 }, true, 3.0f },
    { "StrokesPlacedThrice", 150, 70, 3, { 7, 11 }, true, 30.0f },
    { "SegmentsTranslucentGround", 300, 120, 1, { 21, 8 }, false, 60.0f, PicturedView::Ground::translucent },
    { "StrokesTranslucentGroundTwice", 200, 90, 2, { 13, 29 }, true, 40.0f, PicturedView::Ground::translucent },
    { "StrokesTranslucentColumns", 300, 120, 1, { 21, 8 }, true, 60.0f, PicturedView::Ground::translucentColumns },
    { "SegmentsTranslucentColumnsTwice", 200, 90, 2, { 13, 29 }, false, 40.0f, PicturedView::Ground::translucentColumns },
    // Wider than a band of the picture's update, a noisy curve whose joins turn sharply.
    { "StrokesWide", 700, 150, 1, { 5, 9 }, true, 120.0f },
    { "SegmentsWideTwice", 400, 100, 2, { 5, 9 }, false, 80.0f },
    // Fractional scales: the view lies at fractional pixels, so the picture stands aside.
    { "SegmentsAtOneAndAHalf", 200, 90, 1.5f, { 13, 29 }, false, 40.0f },
    { "StrokesAtOneAndAHalf", 200, 90, 1.5f, { 13, 29 }, true, 40.0f },
    { "StrokesAtOneAndAQuarterOrigin", 200, 90, 1.25f, { 0, 0 }, true, 40.0f },
};

INSTANTIATE_TEST_SUITE_P (Curves, LiveImageTable, ::testing::ValuesIn (pictureCases),
                          [] (const ::testing::TestParamInfo<PictureCase>& row)
                          { return std::string (row.param.name); });
} // namespace
