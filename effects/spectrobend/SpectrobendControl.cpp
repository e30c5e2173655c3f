/*
 * Edits and paints a curve stored as points in 0..1, ordered by x, with y growing upwards, while
 * the mouse works in pixels with y growing downwards. Input handlers change the points, rebuild
 * the spline samples and then notify listeners synchronously; paint only reads the stored result.
 * Moving the mouse sets hoverPoint and currentPoint, and a press relies on both instead of
 * searching again. A press on a point, or one that adds a point, stores its index per input source
 * in dragIndex; the drag follows that index and the release clears it.
 */
#include "effects/spectrobend/SpectrobendControl.h"

#include "effects/spectrobend/Spline.h"
#include "ui/UiServices.h"

#include <algorithm>
#include <cmath>

namespace
{
// Truncates towards zero, so 99.7 gives 99 and -0.7 gives 0. A caller that wants the nearest pixel
// adds 0.5 first.
int16_t pixel (double v) noexcept
{
    return int16_t (int (v));
}

// NaN fails every comparison and would pass through jlimit unchanged, so non-finite values are
// caught first. Both infinities become 0 as well, not the nearer limit.
float unit (float v) noexcept
{
    return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
}

// Folds the key code to upper case, so "s" and "S" both match; the letter passed in must already
// be upper case.
bool isKey (const juce::KeyPress& key, int upperCaseLetter)
{
    return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == (juce::juce_wchar) upperCaseLetter;
}

bool opensMenu (const juce::MouseEvent& e)
{
#if JUCE_MAC
    return e.mods.isCtrlDown() || e.mods.isRightButtonDown();
#else
    // Control is the Command key here: it starts a group move, so only the right button opens
    // the menu.
    return e.mods.isRightButtonDown();
#endif
}
} // namespace

SpectrobendControl::SpectrobendControl()
{
    setName ("SpectrobendControl");
    // -1 means that the source holds no point. The zeros from the member's initialiser would mean
    // that every source is holding point 0.
    dragIndex.fill (-1);
    setWantsKeyboardFocus (true);
}

SpectrobendControl::~SpectrobendControl() = default;

void SpectrobendControl::setBackground (const juce::Image& image)
{
    // A juce::Image shares its pixels when assigned, so a real copy keeps later drawing into the
    // caller's image from showing here.
    background = image.createCopy();
    scaledBackground = background;
    if (getWidth() > 0 && getHeight() > 0)
        resized();
}

// The base call comes first because PlacePoint divides by the component's current size. With y
// pointing down, pixel (0, h) becomes point (0, 0) and pixel (w, 0) becomes (1, 1), which together
// make the identity line.
void SpectrobendControl::setBounds (int x, int y, int w, int h)
{
    juce::Component::setBounds (x, y, w, h);
    if (! pointsPlaced)
    {
        pointsPlaced = true;
        if (pointCount == 0)
        {
            PlacePoint ({ 0.0f, (float) h }, false);
            PlacePoint ({ (float) w, 0.0f }, false);
        }
    }
    Interpolation();
}

void SpectrobendControl::resized()
{
    boundsWidth = getWidth();
    boundsHeight = getHeight();
    Interpolation();
    // Scaling starts from the untouched original each time, so repeated resizing does not add blur
    // upon blur.
    if (background.isValid() && getWidth() > 0 && getHeight() > 0)
        scaledBackground = background.rescaled (getWidth() + 1, getHeight() + 1, juce::Graphics::mediumResamplingQuality);
}

void SpectrobendControl::SetGrid (float a, float b, float c)
{
    gridPositions = { a, b, c };
}

// A null source changes nothing. The spline samples are not rebuilt here, so in curve mode
// Interpolation has to follow before the new points are painted. currentPoint is pulled back when
// the list becomes shorter, so that it still names a used point.
void SpectrobendControl::SetPoints (int n, const PointF* src)
{
    if (src == nullptr)
        return;
    pointCount = juce::jlimit (0, maxPoints, n);
    std::copy (src, src + pointCount, points.begin());
    if (currentPoint >= pointCount)
        currentPoint = juce::jmax (0, pointCount - 1);
}

// The destination needs room for every used point, which can be up to maxPoints records; its size
// is not checked.
int SpectrobendControl::GetPoint (PointF* dst) const
{
    std::copy (points.begin(), points.begin() + pointCount, dst);
    return pointCount;
}

void SpectrobendControl::MoveX (int i, float v)
{
    if (! juce::isPositiveAndBelow (i, pointCount))
        return;
    points[(size_t) i].x = v;
    currentPoint = i;
}

void SpectrobendControl::MoveY (int i, float v)
{
    if (! juce::isPositiveAndBelow (i, pointCount))
        return;
    points[(size_t) i].y = v;
    currentPoint = i;
}

double SpectrobendControl::getXValue() const
{
    return pointCount > 0 ? (double) points[(size_t) juce::jlimit (0, pointCount - 1, currentPoint)].x : 0.0;
}

double SpectrobendControl::getYValue() const
{
    return pointCount > 0 ? (double) points[(size_t) juce::jlimit (0, pointCount - 1, currentPoint)].y : 0.0;
}

// Straight mode and curves of up to two points need no spline, so the old samples stay as they
// are. Otherwise the points must already be in rising x order, because the first and last are
// taken as the ends of the range.
void SpectrobendControl::Interpolation()
{
    const int n = pointCount;
    if (interMode < 0.5f || n <= 2)
        return;

    double xs[maxPoints], ys[maxPoints];
    for (int i = 0; i < n; ++i)
    {
        xs[i] = points[(size_t) i].x;
        ys[i] = points[(size_t) i].y;
    }
    spline = std::make_unique<enl_interp> (xs, ys, n);

    // Samples span the whole axis, each at the pixel of its own input position, so that the
    // drawn curve passes through the points.
    const double W = (double) boundsWidth, H = (double) boundsHeight;
    const float first = points[0].x, last = points[(size_t) n - 1].x;
    int hint = 0;
    for (int i = 0; i < numCurveSamples; ++i)
    {
        // Dividing by 99 for 100 samples puts the first exactly at 0 and the last exactly at 1.
        const float u = float (i) / float (numCurveSamples - 1);
        // -1 marks a sample outside the range of the points, and paint skips it. Inside the range
        // v is held to 0..H - 1, so on a control with a height a real sample cannot be mistaken
        // for the marker.
        float py = -1.0f;
        if (u >= first && u <= last)
        {
            const double y = spline->cspline ((double) u, &hint);
            double v = (1.0 - y) * H;
            // Written as a negated test so that NaN from the spline also ends up at 0; a plain v <
            // 0.0 would let it through.
            if (! (v >= 0.0))
                v = 0.0;
            else if (v >= H)
                v = H - 1.0;
            py = (float) v;
        }
        displayCurve[(size_t) i] = { (float) (W * (double) u), py };
    }
}

//==============================================================================
juce::Point<float> SpectrobendControl::pixelOf (const PointF& p, bool rounded) const
{
    // On a 200 by 100 control, point (0.333, 0.25) lies at x 66.6 and y 75, giving (67, 75) when
    // rounded and (66, 75) when not. Painting uses the rounded form, hit testing the other.
    const double W = (double) boundsWidth, H = (double) boundsHeight, r = rounded ? 0.5 : 0.0;
    return { (float) pixel (W * (double) p.x + r), (float) pixel ((1.0 - (double) p.y) * H + r) };
}

// The tolerance is a square around the pointer, and within it the smallest dx + dy wins. On a tie
// the later point is taken, because the comparison is <=. When nothing is in reach, currentPoint
// keeps its old value.
bool SpectrobendControl::ComparePosition (juce::Point<float> p, int tolerance)
{
    int best = 1000;
    bool found = false;
    for (int i = 0; i < pointCount; ++i)
    {
        const auto q = pixelOf (points[(size_t) i], false);
        const int dx = std::abs ((int) q.x - (int) p.x), dy = std::abs ((int) q.y - (int) p.y);
        if (dx <= tolerance && dy <= tolerance)
        {
            found = true;
            if (dx + dy <= best)
            {
                currentPoint = i;
                best = dx + dy;
            }
        }
    }
    return found;
}

// Takes pixels and stores curve units. The point is first appended and then sorted into place, so
// the indices of points to its right grow by one; a caller that holds indices has to adjust them.
bool SpectrobendControl::PlacePoint (juce::Point<float> p, bool snap)
{
    const int n = pointCount;
    if (n >= addLimit || getWidth() <= 0 || getHeight() <= 0)
        return false;

    PointF q {};
    q.x = p.x / (float) getWidth();
    q.y = 1.0f - p.y / (float) getHeight();

    // On a straight segment, a click close to it lands exactly on it.
    if (snap && interMode < 0.5f && n >= 2 && points[0].x < q.x && q.x < points[(size_t) n - 1].x)
    {
        // Finds the last point left of q, the left end of the segment under the click. The
        // condition above puts q strictly between the outer points, so i + 1 is a used point too.
        int i = 0;
        for (int j = 0; j < n - 1; ++j)
            if (points[(size_t) j].x < q.x)
                i = j;
        const auto& a0 = points[(size_t) i];
        const auto& a1 = points[(size_t) i + 1];
        const float dx = a1.x - a0.x;
        if (dx > 0.0f)
        {
            const float a = (a1.y - a0.y) / dx;
            // A slope of 0 is left out because the formula below divides by it.
            if (a != 0.0f)
            {
                const float b = a0.y - a * a0.x;
                // The foot of the perpendicular from q to the line y = a * x + b. For the segment
                // (0, 0) to (1, 1) and a click at (0.5, 0.504), it is (0.502, 0.502), about 0.0028
                // away and so under the 0.005 limit: the point moves there.
                const float xf = (q.y + q.x / a - b) / (a + 1.0f / a);
                const float yf = a * xf + b;
                if (std::sqrt ((q.y - yf) * (q.y - yf) + (q.x - xf) * (q.x - xf)) < 0.005f)
                {
                    q.x = xf;
                    q.y = yf;
                }
            }
        }
    }

    points[(size_t) n] = q;
    int added = n;
    // Bubble passes over n + 1 points, with "added" following the new one through the swaps. With
    // x values 0, 0.5, 1 and a new 0.3, its index goes from 3 to 2 to 1. Equal x values are not
    // swapped, so the new point ends up after an existing one at the same position.
    for (int pass = 0; pass < n; ++pass)
        for (int j = 0; j < n; ++j)
            if (points[(size_t) j].x > points[(size_t) j + 1].x)
            {
                std::swap (points[(size_t) j], points[(size_t) j + 1]);
                if (added == j + 1)
                    added = j;
                else if (added == j)
                    added = j + 1;
            }
    pointCount = n + 1;
    currentPoint = added;

    if (pointCount > 2)
        Interpolation();
    return true;
}

// Closes the gap by shifting the later points down. currentPoint keeps its number and so names the
// following point, or the new last one if the end was removed. There is no lower limit here: the
// callers make sure that two points remain. Samples and dragIndex are also left to them.
void SpectrobendControl::RemovePoint (int k)
{
    if (! juce::isPositiveAndBelow (k, pointCount))
        return;
    std::move (points.begin() + k + 1, points.begin() + pointCount, points.begin() + k);
    --pointCount;
    if (currentPoint >= pointCount)
        currentPoint = juce::jmax (0, pointCount - 1);
}

// Reduces one shared dx and dy until every selected point fits, and only then moves anything, so
// the group keeps its shape instead of being squashed against an edge.
void SpectrobendControl::DecalCurve (juce::Point<float> delta)
{
    const int n = pointCount;
    if (n <= 0 || boundsWidth <= 0 || boundsHeight <= 0)
        return;
    const float W = (float) boundsWidth, H = (float) boundsHeight;
    const float px = (float) (int) delta.x, py = (float) (int) delta.y;
    auto& P = points;

    // Pixels grow downwards, hence the minus sign. With a height of 100, dragging up by 10 gives
    // dy = 0.1; a selected point at 0.95 cuts that to 0.05 for the whole group.
    float dy = -py / H;
    for (int i = 0; i < n; ++i)
    {
        if (P[(size_t) i].selected == 0)
            continue;
        if (P[(size_t) i].y + dy > 1.0f)
            dy = 1.0f - P[(size_t) i].y;
        if (P[(size_t) i].y + dy < 0.0f)
            dy = -P[(size_t) i].y;
    }

    // Only a selected point beside an unselected one can collide, as two selected neighbours move
    // together. With a width of 200, a selected point at 0.5, its neighbour at 0.55 and a drag of
    // 20 pixels, dx drops from 0.1 to 0.045 and the point stops at 0.545, one pixel short.
    float dx = px / W;
    for (int i = 0; i < n - 1; ++i)
        if (P[(size_t) i].selected != 0 && P[(size_t) i + 1].selected == 0 && P[(size_t) i].x + dx >= P[(size_t) i + 1].x)
            dx = (P[(size_t) i + 1].x - P[(size_t) i].x) - 1.0f / W;
    if (P[(size_t) n - 1].selected != 0 && P[(size_t) n - 1].x + dx > 1.0f)
        dx = 1.0f - P[(size_t) n - 1].x;
    for (int i = 1; i < n; ++i)
        if (P[(size_t) i].selected != 0 && P[(size_t) i - 1].selected == 0 && P[(size_t) i - 1].x >= P[(size_t) i].x + dx)
            dx = (P[(size_t) i - 1].x - P[(size_t) i].x) + 1.0f / W;
    if (P[0].selected != 0 && P[0].x + dx < 0.0f)
        dx = -P[0].x;

    for (int i = 0; i < n; ++i)
    {
        auto& p = P[(size_t) i];
        if (p.selected == 0)
            continue;
        p.y = juce::jlimit (0.0f, 1.0f, p.y + dy);
        p.x = juce::jlimit (0.0f, 1.0f, p.x + dx);
    }
}

void SpectrobendControl::ClipPoint (PointF* p) noexcept
{
    p->x = unit (p->x);
    p->y = unit (p->y);
}

bool SpectrobendControl::isOutFrame (juce::Point<float> p, int m) const
{
    // The margin counts double sideways: with m = 10 the pointer may be 20 pixels beside the
    // control but only 10 above or below it.
    return p.x < (float) (-2 * m) || p.x > (float) (getWidth() + 2 * m) || p.y < (float) -m || p.y > (float) (getHeight() + m);
}

bool SpectrobendControl::isOutFrame (const PointF* q, int m) const
{
    const float t = boundsHeight > 0 ? (float) m / (float) boundsHeight : 0.0f;
    return q->x < -t || q->x > 1.0f + t || q->y < -t || q->y > 1.0f + t;
}

//==============================================================================
void SpectrobendControl::separateInputs()
{
    // Expects points in rising x order and pushes each one right until the gap is kept. If that
    // drives the last beyond 1, it is pinned there and the others are pulled back: 0.9995 twice
    // becomes 0.999 and 1. With at most 96 points the pull reaches less than 0.1 to the left, so
    // no check against 0 is needed.
    const int n = pointCount;
    for (int i = 1; i < n; ++i)
        if (points[(size_t) i].x < points[(size_t) i - 1].x + neighbourGap)
            points[(size_t) i].x = points[(size_t) i - 1].x + neighbourGap;
    if (n > 0 && points[(size_t) n - 1].x > 1.0f)
    {
        points[(size_t) n - 1].x = 1.0f;
        for (int i = n - 2; i >= 0; --i)
            if (points[(size_t) i].x > points[(size_t) i + 1].x - neighbourGap)
                points[(size_t) i].x = points[(size_t) i + 1].x - neighbourGap;
    }
}

// Mirroring x reverses the order, so the array is reversed as well to keep x rising. currentPoint
// is mirrored to stay on the same point: of four points, index 1 becomes 2.
void SpectrobendControl::flipHorizontal()
{
    const int n = pointCount;
    for (int i = 0; i < n; ++i)
        points[(size_t) i].x = 1.0f - points[(size_t) i].x;
    for (int i = 0; i < n / 2; ++i)
        std::swap (points[(size_t) i], points[(size_t) (n - 1 - i)]);
    currentPoint = juce::jlimit (0, juce::jmax (0, n - 1), n - 1 - currentPoint);
    Interpolation();
    edited();
}

// Only y changes, so the order and currentPoint remain valid.
void SpectrobendControl::flipVertical()
{
    for (int i = 0; i < pointCount; ++i)
        points[(size_t) i].y = 1.0f - points[(size_t) i].y;
    Interpolation();
    edited();
}

// Swapping x and y mirrors the curve about the diagonal, which gives its inverse. Where the curve
// was falling, the new x values come out in the wrong order, so they are sorted before
// separateInputs, which relies on that order.
void SpectrobendControl::flipDiagonal()
{
    const int n = pointCount;
    for (int i = 0; i < n; ++i)
        std::swap (points[(size_t) i].x, points[(size_t) i].y);
    for (int pass = 0; pass < n - 1; ++pass)
        for (int j = 0; j < n - 1; ++j)
            if (points[(size_t) j].x > points[(size_t) j + 1].x)
                std::swap (points[(size_t) j], points[(size_t) j + 1]);
    // A horizontal segment becomes a vertical one: two points on one input position, which the
    // curve cannot take.
    separateInputs();
    Interpolation();
    edited();
}

juce::PopupMenu SpectrobendControl::buildMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, "Snap to diagonal", true, snapToDiagonal);
    menu.addSeparator();
    menu.addItem (2, "Flip horizontal");
    menu.addItem (3, "Flip vertical");
    menu.addItem (4, "Flip diagonal");
    return menu;
}

void SpectrobendControl::menuResult (int result)
{
    switch (result)
    {
        case 1: snapToDiagonal = ! snapToDiagonal; break;
        case 2: flipHorizontal(); break;
        case 3: flipVertical(); break;
        case 4: flipDiagonal(); break;
        // Covers 0, which JUCE menus give when they are dismissed without a choice.
        default: break;
    }
    repaint();
}

//==============================================================================
void SpectrobendControl::edited()
{
    // Listeners run before this returns and may call SetPoints, so callers complete their change
    // to the points and samples first.
    sendSynchronousChangeMessage();
}

int SpectrobendControl::sourceIndex (const juce::MouseEvent& e) const
{
    // A source numbered 10 or higher has no slot in dragIndex. It gets -1, and callers test for
    // that before indexing.
    const int s = e.source.getIndex();
    return juce::isPositiveAndBelow (s, numDragSources) ? s : -1;
}

void SpectrobendControl::mouseMove (const juce::MouseEvent& e)
{
    mousePos = e.position;
    const int before = currentPoint;
    hoverPoint = ComparePosition (mousePos, 8);
    // A change of current point is broadcast although no point has moved, since getXValue and
    // getYValue now answer for another one. Focus is taken so that the keys act on it, and only
    // while showing, as JUCE expects of a component that grabs focus.
    if (currentPoint != before)
    {
        edited();
        if (isShowing())
            grabKeyboardFocus();
    }
}

void SpectrobendControl::mouseDown (const juce::MouseEvent& e)
{
    mousePos = e.position;
    if (opensMenu (e))
    {
        const auto options = juce::PopupMenu::Options()
                                 .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 1, 1 })
                                 .withItemThatMustBeVisible (1)
                                 .withMinimumWidth (0)
                                 .withMaximumNumColumns (4)
                                 .withStandardItemHeight (15);
        // Message thread: the menu's answer, only while this control exists.
        qor::ui::showMenu (buildMenu(), options, *this, [this] (int result)
                           { menuResult (result); });
        return;
    }

    cmdDrag = altClick = shiftClick = false;
    const auto mods = juce::ModifierKeys::currentModifiers;
    const int source = sourceIndex (e);
    const int n = pointCount;

    if (mods.isAltDown())
    {
        altClick = true;
        if (hoverPoint && n > 0)
        {
            auto& p = points[(size_t) juce::jlimit (0, n - 1, currentPoint)];
            p.y = p.x;
        }
        else
        {
            // Removes inner points from the left until only the two ends remain, then resets those
            // to the identity. Setting the count explicitly also covers a curve that had fewer
            // than two points.
            while (pointCount > 2)
                RemovePoint (1);
            pointCount = 2;
            points[0].x = 0.0f;
            points[0].y = 0.0f;
            points[1].x = 1.0f;
            points[1].y = 1.0f;
            currentPoint = 1;
        }
        Interpolation();
        edited();
    }
    else if (mods.isShiftDown())
    {
        shiftClick = true;
        if (hoverPoint && n > 0)
        {
            auto& p = points[(size_t) juce::jlimit (0, n - 1, currentPoint)];
            p.selected = p.selected != 0 ? 0 : 1;
        }
        else if (n >= 3)
        {
            // A Shift-click on empty ground toggles: if no inner point is selected, all of them
            // become selected, otherwise the whole selection is cleared. The end points are
            // deselected either way and join a group only when clicked themselves.
            bool anyInner = false;
            for (int i = 1; i < n - 1; ++i)
                anyInner = anyInner || points[(size_t) i].selected != 0;
            for (int i = 0; i < n; ++i)
                points[(size_t) i].selected = (! anyInner && i > 0 && i < n - 1) ? 1 : 0;
        }
        edited();
    }
    else if (mods.isCommandDown())
    {
        // The press only marks the gesture; mouseDrag moves the group.
        cmdDrag = true;
    }
    else if (hoverPoint)
    {
        if (source >= 0)
            dragIndex[(size_t) source] = currentPoint;
    }
    else if (PlacePoint (mousePos, true))
    {
        // The insertion moved later points up by one, so indices held by other sources follow: a
        // source holding 2 holds 3 after a new point lands at 1. Free slots hold -1 and are never
        // reached by this test.
        for (int s = 0; s < numDragSources; ++s)
            if (s != source && dragIndex[(size_t) s] >= currentPoint)
                ++dragIndex[(size_t) s];
        if (source >= 0)
            dragIndex[(size_t) source] = currentPoint;
        edited();
    }
}

// Expects a valid k. The right neighbour is checked last, so it has the final word if both are too
// close.
void SpectrobendControl::keepApart (int k)
{
    const int n = pointCount;
    auto& p = points[(size_t) k];
    if (k > 0 && p.x <= points[(size_t) k - 1].x)
        p.x = points[(size_t) k - 1].x + neighbourGap;
    if (k < n - 1 && p.x >= points[(size_t) k + 1].x)
        p.x = points[(size_t) k + 1].x - neighbourGap;
}

void SpectrobendControl::mouseDrag (const juce::MouseEvent& e)
{
    // Alt and Shift clicks did all their work on the press.
    if (altClick || shiftClick)
        return;

    if (cmdDrag)
    {
        // The delta is measured from the previous event, so it has to be taken before mousePos is
        // overwritten.
        dragDelta = e.position - mousePos;
        mousePos = e.position;
        if (dragDelta.isOrigin())
            return;
        DecalCurve (dragDelta);
        Interpolation();
        edited();
        return;
    }

    const int source = sourceIndex (e);
    if (source < 0)
        return;
    const int k = dragIndex[(size_t) source];
    const int n = pointCount;
    // SetPoints can shorten the list between two drag events, so the held index is checked again
    // each time.
    if (! juce::isPositiveAndBelow (k, n) || boundsWidth <= 0 || boundsHeight <= 0)
        return;

    const juce::Point<float> at ((float) e.x, (float) e.y);
    prevMousePos = mousePos;
    mousePos = at;
    if (mousePos == prevMousePos)
        return;

    auto& p = points[(size_t) k];
    p.x = at.x / (float) boundsWidth;
    p.y = 1.0f - at.y / (float) boundsHeight;

    // A point cannot be dragged past its neighbours: with the left one at 0.4, a drag to 0.38
    // gives 0.401. The end points are held to 0 and 1 when the pointer leaves sideways, and y is
    // held when it leaves above or below.
    if (k > 0 && p.x <= points[(size_t) k - 1].x)
        p.x = points[(size_t) k - 1].x + neighbourGap;
    if (k == 0 && at.x < 0.0f)
        p.x = 0.0f;
    if (k < n - 1 && p.x >= points[(size_t) k + 1].x)
        p.x = points[(size_t) k + 1].x - neighbourGap;
    if (k == n - 1 && k > 0 && at.x > (float) getWidth())
        p.x = 1.0f;
    if (at.y < 0.0f)
        p.y = 1.0f;
    if (at.y > (float) getHeight())
        p.y = 0.0f;

    // Comes after the limits so that y follows the final x: (0.5, 0.515) becomes (0.5, 0.5).
    if (snapToDiagonal && std::abs (p.y - p.x) < 0.02f)
        p.y = p.x;

    Interpolation();
    edited();
}

void SpectrobendControl::mouseUp (const juce::MouseEvent& e)
{
    const int source = sourceIndex (e);
    if (cmdDrag || altClick || shiftClick)
    {
        if (source >= 0)
            dragIndex[(size_t) source] = -1;
        return;
    }

    const int n = pointCount;
    if (n > 0)
    {
        const auto at = e.position;
        // The release zone reaches 40 pixels beyond the sides and 20 beyond top and bottom.
        // Outside it the point is deleted, unless fewer than three exist; then it is clipped into
        // the square instead.
        const bool inside = at.x >= -40.0f && at.x <= (float) getWidth() + 40.0f && at.y >= -20.0f && at.y <= (float) getHeight() + 20.0f;
        const int k = juce::jlimit (0, n - 1, currentPoint);
        auto& p = points[(size_t) k];
        if (inside || n < 3)
        {
            if (p.x < 0.0f || p.x > 1.0f || p.y < 0.0f || p.y > 1.0f)
                ClipPoint (&p);
        }
        else
        {
            RemovePoint (k);
            // The mirror image of the shift in mouseDown: after point 1 is removed, a source
            // holding 3 holds 2.
            for (int s = 0; s < numDragSources; ++s)
                if (s != source && dragIndex[(size_t) s] >= k)
                    --dragIndex[(size_t) s];
        }
        Interpolation();
        edited();
    }
    if (source >= 0)
        dragIndex[(size_t) source] = -1;
}

void SpectrobendControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    mousePos = e.position;
    // Needing three points means that two are left afterwards.
    if (hoverPoint && pointCount >= 3)
    {
        RemovePoint (currentPoint);
        Interpolation();
        edited();
    }
}

void SpectrobendControl::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    const int n = pointCount;
    if (n <= 0)
        return;
    // A wheel delta of 0.1 moves the point by 0.05, or by 0.005 with Command held.
    const float step = juce::ModifierKeys::currentModifiers.isCommandDown() ? 0.05f : 0.5f;
    const int k = juce::jlimit (0, n - 1, currentPoint);
    auto& p = points[(size_t) k];
    if (wheel.deltaX != 0.0f)
    {
        p.x = juce::jlimit (0.0f, 1.0f, p.x + wheel.deltaX * step);
        // The points stay ordered by input position.
        keepApart (k);
    }
    if (wheel.deltaY != 0.0f)
    {
        float d = wheel.deltaY * step;
        if (wheel.isReversed)
            d = -d;
        p.y = juce::jlimit (0.0f, 1.0f, p.y + d);
    }

    // Only the first event of a burst opens the gesture; later ones just renew the time stamp and
    // restart the timer.
    if (! wheelBurst)
        wheelGesture = true;
    wheelBurst = true;
    lastWheelTime = millisecondCounter();
    startTimer (50);

    Interpolation();
    edited();
}

void SpectrobendControl::timerCallback()
{
    // The unsigned difference stays correct when the millisecond counter wraps around to 0.
    if (wheelBurst && millisecondCounter() - lastWheelTime > 500)
    {
        if (! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
            wheelGesture = false;
        wheelBurst = false;
    }
}

bool SpectrobendControl::keyPressed (const juce::KeyPress& key)
{
    const int n = pointCount;
    if ((key.getKeyCode() == juce::KeyPress::deleteKey || key.getKeyCode() == juce::KeyPress::backspaceKey) && n >= 3)
    {
        const auto& p = points[(size_t) juce::jlimit (0, n - 1, currentPoint)];
        // Saved before RemovePoint shifts the next point into the slot that p refers to. Curve
        // units are kept rather than pixels, so restoring still fits after a resize.
        lastDeleted = { p.x, p.y };
        RemovePoint (currentPoint);
        Interpolation();
        edited();
        return true;
    }
    if (isKey (key, 'S'))
    {
        snapToDiagonal = ! snapToDiagonal;
        edited();
        return true;
    }
    if (isKey (key, 'Z') && key.getModifiers().isCommandDown() && lastDeleted.x >= 0.0f)
    {
        const auto restored = lastDeleted;
        // Cleared first, so each deletion can be restored only once. PlacePoint takes pixels,
        // hence the conversion, and snapping is off so that the point is not drawn onto a segment
        // nearby.
        lastDeleted.x = -1.0f;
        if (PlacePoint ({ restored.x * (float) getWidth(), (1.0f - restored.y) * (float) getHeight() }, false))
            edited();
        return true;
    }
    return false;
}

//==============================================================================
void SpectrobendControl::paint (juce::Graphics& g)
{
    const float W = (float) boundsWidth, H = (float) boundsHeight;
    if (scaledBackground.isValid())
        g.drawImageAt (scaledBackground, 0, 0);
    else
        g.fillAll (juce::Colours::black);

    // Set outside the grid test because the diagonal below uses this colour too, even with the
    // grid hidden.
    g.setColour (gridColour);
    if (gridVisible)
        for (float p : gridPositions)
        {
            g.fillRect (juce::Rectangle<float> (0.0f, std::floor (H * (1.0f - p)), W, 1.0f));
            g.fillRect (juce::Rectangle<float> (std::floor (W * p), 0.0f, 1.0f, H));
        }
    if (snapToDiagonal)
        g.drawLine (0.0f, (float) getHeight(), (float) getWidth(), 0.0f, 1.0f);

    const int n = pointCount;
    juce::Path path;
    if (n > 0)
    {
        // Without a spline the samples are still all zero, so straight lines are drawn until
        // Interpolation has built one.
        if (interMode < 0.5f || n == 2 || spline == nullptr)
        {
            path.startNewSubPath (pixelOf (points[0], true));
            for (int i = 1; i < n; ++i)
                path.lineTo (pixelOf (points[(size_t) i], true));
        }
        else
        {
            // Samples lie 1/99 of the width apart and seldom fall on an end point. The path
            // therefore starts and ends at the real points and takes only the samples strictly
            // between them.
            const float first = points[0].x * W, last = points[(size_t) n - 1].x * W;
            path.startNewSubPath (pixelOf (points[0], true));
            for (const auto& s : displayCurve)
                if (s.y != -1.0f && s.x > first && s.x < last)
                    path.lineTo (s);
            path.lineTo (pixelOf (points[(size_t) n - 1], true));
        }
    }
    g.setColour (curveColour);
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    for (int i = 0; i < n; ++i)
    {
        const auto& p = points[(size_t) i];
        // The group fill is painted before the outline, which would otherwise be covered.
        if (p.selected != 0)
        {
            g.setColour (groupColour);
            g.fillRect (juce::Rectangle<float> (W * p.x - 2.0f, (1.0f - p.y) * H - 2.0f, 4.0f, 4.0f));
        }
        const auto c = pixelOf (p, true);
        g.setColour (i == currentPoint ? juce::Colours::red : curveColour);
        g.drawRect (juce::Rectangle<float> (c.x - 2.0f, c.y - 2.0f, 4.0f, 4.0f), 1.0f);
    }
}
