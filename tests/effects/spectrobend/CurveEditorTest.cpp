// The curve editor on its own: adding, picking, dragging and deleting points, group moves,
// flips, the diagonal snap, the wheel and the keys, and the curve it draws.
#include "EditorTestSupport.h"

#include "effects/spectrobend/Spline.h"

#include <cmath>

using namespace uitest;

namespace
{
// At 1000 pixels each way, pixel and axis values convert by eye: pixel (500, 497) is input 0.5 and
// output 0.503, because pixel rows count downwards. The one-pixel distance kept between neighbours
// appears as 0.001 in the expectations.
constexpr int side = 1000; // one pixel is a thousandth of the axis

// Input comes first here, whereas PointF's initialiser takes the output first; makeControl and
// pointsOf convert between the two.
struct Pt
{
    float x, y; // input, output
};

/** A control of side x side pixels holding the given points (input, output). */
std::unique_ptr<SpectrobendControl> makeControl (std::initializer_list<Pt> pts, float interMode = 0.0f, int w = side, int h = side)
{
    // An empty list skips SetPoints, so the control keeps the two identity points that its first
    // setBounds put there. Otherwise the given points replace that pair.
    auto c = std::make_unique<SpectrobendControl>();
    c->setBounds (0, 0, w, h);
    c->InterMode (interMode);
    if (pts.size() > 0)
    {
        std::vector<PointF> points;
        // The swap is intended: PointF is filled in the order output, input, then the selection
        // flag.
        for (auto p : pts)
            points.push_back ({ p.y, p.x, 0, {} });
        c->SetPoints ((int) points.size(), points.data());
    }
    // Runs last, when size, mode and points are all in place, since the drawn curve depends on all
    // three.
    c->Interpolation();
    return c;
}

// Returns a copy, so a test can keep the result and go on editing the control.
std::vector<Pt> pointsOf (const SpectrobendControl& c)
{
    std::vector<Pt> v;
    for (int i = 0; i < c.getPointCount(); ++i)
        v.push_back ({ c.getPoints()[i].x, c.getPoints()[i].y });
    return v;
}

/** The pixel of a point of c. */
juce::Point<float> at (const SpectrobendControl& c, Pt p)
{
    // The inverse of the control's own mapping: output 1 is the top row, so (0.4, 0.3) on the
    // 1000-pixel control gives pixel (400, 700).
    return { p.x * (float) c.getWidth(), (1.0f - p.y) * (float) c.getHeight() };
}

/** A pointer move onto (x, y), as the mouse delivers it before a press. */
void hover (SpectrobendControl& c, float x, float y)
{
    // Picking happens on the move, not on the press: this is what sets the current point and
    // isHoverPoint. A test that wants to grab a point must hover over it first, or the press
    // counts as one on empty ground.
    c.mouseMove (mouseEvent (c, x, y, {}));
}

/** Counts the control's change messages. */
struct Messages : juce::ChangeListener
{
    // Registers for its own lifetime and holds a reference, so it must be declared after the
    // control and thus destroyed before it.
    explicit Messages (SpectrobendControl& c) : control (c) { control.addChangeListener (this); }
    ~Messages() override { control.removeChangeListener (this); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    SpectrobendControl& control;
    int count = 0;
};

bool strictlyIncreasingInputs (const SpectrobendControl& c)
{
    // The negated comparison makes equal inputs fail, and NaN too, which a plain "less or equal"
    // test would let through. With fewer than two points the result is true.
    for (int i = 1; i < c.getPointCount(); ++i)
        if (! (c.getPoints()[i].x > c.getPoints()[i - 1].x))
            return false;
    return true;
}
} // namespace

TEST (CurveEditor, TheFirstPlacementPutsTheIdentityOnce)
{
    SpectrobendControl c;
    c.setBounds (0, 0, 200, 100);
    ASSERT_EQ (c.getPointCount(), 2);
    EXPECT_EQ (c.getPoints()[0].x, 0.0f);
    EXPECT_EQ (c.getPoints()[0].y, 0.0f);
    EXPECT_EQ (c.getPoints()[1].x, 1.0f);
    EXPECT_EQ (c.getPoints()[1].y, 1.0f);
    c.setBounds (0, 0, 400, 300);
    EXPECT_EQ (c.getPointCount(), 2) << "only the first placement adds points";

    // Points the owner gave before the first placement are kept.
    SpectrobendControl d;
    // Output first: these are the inputs 0, 0.5 and 0.9 or 1 read from the second number of each
    // entry, so the last point is input 1, output 0.9.
    const PointF three[] = { { 0.1f, 0.0f, 0, {} }, { 0.5f, 0.5f, 0, {} }, { 0.9f, 1.0f, 0, {} } };
    d.SetPoints (3, three);
    d.setBounds (0, 0, 200, 100);
    EXPECT_EQ (d.getPointCount(), 3);
}

TEST (CurveEditor, AClickNearAStraightSegmentLandsOnIt)
{
    struct Case
    {
        const char* what;
        std::initializer_list<Pt> points;
        float interMode;
        juce::Point<float> click; // in pixels
        bool onSegment;
    };
    // In axis units the clicks are 0.003 above the diagonal, the same again in curve mode, 0.010
    // above it, and 0.002 below a horizontal line at 0.5. The last is nearer than the first and
    // still must not snap.
    const Case cases[] = {
        { "linear, 0.003 above the diagonal", { { 0, 0 }, { 1, 1 } }, 0.0f, { 500, 497 }, true },
        { "curve mode keeps the click", { { 0, 0 }, { 1, 1 } }, 1.0f, { 500, 497 }, false },
        { "too far", { { 0, 0 }, { 1, 1 } }, 0.0f, { 500, 490 }, false },
        { "a horizontal segment never snaps", { { 0, 0.5f }, { 1, 0.5f } }, 0.0f, { 500, 502 }, false },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto c = makeControl (k.points, k.interMode);
        hover (*c, k.click.x, k.click.y);
        click (*c, k.click.x, k.click.y);
        ASSERT_EQ (c->getPointCount(), 3);
        const auto& p = c->getPoints()[c->getCurrentPoint()];
        EXPECT_EQ (c->getCurrentPoint(), 1) << "the new point is the current one";
        if (k.onSegment)
        {
            // The new point has index 1, so its neighbours 0 and 2 are the ends of the segment it
            // was dropped on. The check is that it satisfies their line equation.
            const auto& a = c->getPoints()[0];
            const auto& b = c->getPoints()[2];
            EXPECT_NEAR (p.y, a.y + (p.x - a.x) * (b.y - a.y) / (b.x - a.x), 1.0e-6f);
            // The snap moves the input as well as the output, so the point does not stay at the
            // click's 0.5.
            EXPECT_NE (p.x, k.click.x / side);
        }
        else
        {
            EXPECT_FLOAT_EQ (p.x, k.click.x / side);
            EXPECT_FLOAT_EQ (p.y, 1.0f - k.click.y / side);
        }
    }
}

TEST (CurveEditor, ASecondClickWithoutMovingAddsASecondPoint)
{
    auto c = makeControl ({ { 0, 0 }, { 1, 1 } }, 1.0f);
    hover (*c, 300, 200);
    click (*c, 300, 200);
    // The new point lies right under the pointer, but it does not count as hovered until the mouse
    // moves. That is why the second click adds a point instead of grabbing the first: 2 + 1 + 1 =
    // 4.
    EXPECT_FALSE (c->isHoverPoint());
    click (*c, 300, 200);
    EXPECT_EQ (c->getPointCount(), 4);
}

TEST (CurveEditor, ThirtyOnePointsAreTheMostAClickMakes)
{
    std::vector<PointF> many;
    for (int i = 0; i < 31; ++i)
        many.push_back ({ (float) i / 30.0f, (float) i / 30.0f, 0, {} });
    auto c = makeControl ({});
    // Takes 30 of the 31 prepared points, one short of the limit. They lie 1/30 apart, about 33
    // pixels, so pixel 15 falls in the gap between the first two.
    c->SetPoints (30, many.data());
    EXPECT_TRUE (c->PlacePoint ({ 15.0f, 500.0f }, false));
    EXPECT_EQ (c->getPointCount(), 31);
    Messages m (*c);
    hover (*c, 16, 400);
    click (*c, 16, 400);
    EXPECT_EQ (c->getPointCount(), 31);
    // PlacePoint reports a refusal by returning false, and the count stays at 31.
    EXPECT_FALSE (c->PlacePoint ({ 17.0f, 400.0f }, false));
}

TEST (CurveEditor, DragsStopShortOfTheNeighboursAndAtTheSquare)
{
    auto c = makeControl ({ { 0, 0 }, { 0.4f, 0.3f }, { 0.6f, 0.7f }, { 1, 1 } });
    Messages m (*c);
    const auto p = at (*c, { 0.4f, 0.3f });
    hover (*c, p.x, p.y);
    ASSERT_EQ (c->getCurrentPoint(), 1);
    press (*c, p.x, p.y);
    // The pointer goes past the neighbour at pixel 600. The input stops one pixel before it, at
    // 0.599, while the output follows freely to 1 - 100/1000 = 0.9.
    drag (*c, 800, 100);
    EXPECT_FLOAT_EQ (c->getPoints()[1].x, 0.6f - 0.001f);
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.9f);
    // Both coordinates are far enough out to delete the point if the button were released here.
    // During the drag it is merely clamped, and it survives because the pointer returns before the
    // release.
    drag (*c, -50, 1300);
    EXPECT_FLOAT_EQ (c->getPoints()[1].x, 0.001f);
    EXPECT_EQ (c->getPoints()[1].y, 0.0f) << "below the square: the bottom";
    drag (*c, 20, -5);
    EXPECT_EQ (c->getPoints()[1].y, 1.0f);
    const int messages = m.count;
    drag (*c, 20, -5);
    EXPECT_EQ (m.count, messages) << "no move, no message";
    release (*c, 20, -5);
    EXPECT_EQ (pointsOf (*c).size(), 4u);

    // The end points: the last one goes to 1 beyond the right edge.
    const auto last = at (*c, { 1, 1 });
    // The point (1, 1) maps to pixel (1000, 0), on the control's edge, so the pointer is placed
    // one pixel inside, which is still close enough to pick it.
    hover (*c, last.x - 1, last.y + 1);
    press (*c, last.x - 1, last.y + 1);
    drag (*c, 1010, 500);
    EXPECT_EQ (c->getPoints()[3].x, 1.0f);
    EXPECT_FLOAT_EQ (c->getPoints()[3].y, 0.5f);
    release (*c, 1010, 500);
}

TEST (CurveEditor, ReleasingFarOutsideDeletesThePointWithThreeOrMore)
{
    struct Case
    {
        float releaseX, releaseY;
        int points; // before
        bool deleted;
    };
    // The limits are 40 pixels beyond the left edge and 20 below the bottom, both exclusive: -40
    // and 1020 keep the point, -41 and 1021 delete it.
    const Case cases[] = {
        { -41, 500, 3, true }, { -40, 500, 3, false }, { 500, side + 21, 3, true }, { 500, side + 20, 3, false }, { -41, 500, 2, false }, // two points: clamped into the square
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (juce::String (k.releaseX) + ", " + juce::String (k.releaseY) + ", " + juce::String (k.points) + " points");
        auto c = k.points == 3 ? makeControl ({ { 0, 0 }, { 0.5f, 0.5f }, { 1, 1 } }) : makeControl ({ { 0, 0 }, { 1, 1 } });
        // With three points the middle one is dragged; with two there is no inner point, so the
        // first end is used.
        const int k0 = k.points == 3 ? 1 : 0;
        const auto p = at (*c, { c->getPoints()[k0].x, c->getPoints()[k0].y });
        hover (*c, p.x + 1, p.y - 1);
        press (*c, p.x + 1, p.y - 1);
        drag (*c, k.releaseX, k.releaseY);
        release (*c, k.releaseX, k.releaseY);
        EXPECT_EQ (c->getPointCount(), k.deleted ? k.points - 1 : k.points);
        // Where the point is kept, the release outside must still leave it clamped into the
        // square.
        for (const auto& q : pointsOf (*c))
        {
            EXPECT_GE (q.x, 0.0f);
            EXPECT_LE (q.x, 1.0f);
            EXPECT_GE (q.y, 0.0f);
            EXPECT_LE (q.y, 1.0f);
        }
    }
}

TEST (CurveEditor, DoubleClickOnAPointDeletesItButNeverBelowTwo)
{
    auto c = makeControl ({ { 0, 0 }, { 0.5f, 0.2f }, { 1, 1 } });
    const auto p = at (*c, { 0.5f, 0.2f });
    hover (*c, p.x, p.y);
    c->mouseDoubleClick (mouseEvent (*c, p.x, p.y, leftButton(), false, 2));
    EXPECT_EQ (c->getPointCount(), 2);
    // Pixel (0, 1000) is the point (0, 0) itself, so the refusal comes from the count of two and
    // not from missing the point.
    hover (*c, 0, side);
    c->mouseDoubleClick (mouseEvent (*c, 0, side, leftButton(), false, 2));
    EXPECT_EQ (c->getPointCount(), 2);
}

TEST (CurveEditor, CommandDragMovesTheSelectedRunAndStopsOnePixelShort)
{
    auto c = makeControl ({ { 0, 0 }, { 0.3f, 0.3f }, { 0.4f, 0.4f }, { 0.6f, 0.6f }, { 1, 1 } });
    // Shift-click the two inner points of the run.
    for (Pt p : { Pt { 0.3f, 0.3f }, Pt { 0.4f, 0.4f } })
    {
        // A shift-click over a point toggles that point's selection alone, so two clicks build the
        // run.
        const auto q = at (*c, p);
        hover (*c, q.x, q.y);
        click (*c, q.x, q.y, leftButton (juce::ModifierKeys::shiftModifier));
    }
    ASSERT_EQ (c->getPoints()[1].selected, 1);
    ASSERT_EQ (c->getPoints()[2].selected, 1);

    const auto cmd = leftButton (juce::ModifierKeys::commandModifier);
    // The press may land anywhere, as the move follows the pointer's travel. Here that is +0.4
    // input and +0.02 output. Unlimited, the point at 0.4 would reach 0.8; the neighbour at 0.6
    // stops it at 0.599, so the whole run moves by 0.199 and its other point lands on 0.499.
    press (*c, 500, 500, cmd);
    drag (*c, 900, 480, cmd);
    release (*c, 900, 480, cmd);
    EXPECT_NEAR (c->getPoints()[2].x, 0.6f - 0.001f, 1.0e-6f) << "one pixel short of the unselected neighbour";
    EXPECT_NEAR (c->getPoints()[1].x, 0.5f - 0.001f, 1.0e-6f) << "the run keeps its spacing";
    EXPECT_NEAR (c->getPoints()[1].y, 0.32f, 1.0e-6f);
    EXPECT_EQ (c->getPoints()[3].x, 0.6f);
    EXPECT_TRUE (strictlyIncreasingInputs (*c));

    // Upwards: the run stops at the top.
    press (*c, 500, 500, cmd);
    // A travel of 2500 pixels asks for +2.5, far more than the run has room for.
    drag (*c, 500, -2000, cmd);
    release (*c, 500, -2000, cmd);
    EXPECT_EQ (c->getPoints()[2].y, 1.0f);
}

TEST (CurveEditor, ShiftClicksSelectAndClearTheGroup)
{
    auto c = makeControl ({ { 0, 0 }, { 0.3f, 0.2f }, { 0.6f, 0.7f }, { 1, 1 } });
    const auto shift = leftButton (juce::ModifierKeys::shiftModifier);
    hover (*c, 100, 100);
    // Away from the points, a shift-click selects the inner points and leaves both ends alone;
    // with a selection in place, the next one clears it.
    click (*c, 100, 100, shift);
    EXPECT_EQ (pointsOf (*c).size(), 4u) << "a modifier click adds nothing";
    EXPECT_EQ (c->getPoints()[0].selected, 0);
    EXPECT_EQ (c->getPoints()[1].selected, 1);
    EXPECT_EQ (c->getPoints()[2].selected, 1);
    EXPECT_EQ (c->getPoints()[3].selected, 0);
    click (*c, 100, 100, shift);
    for (const auto& p : std::vector<PointF> (c->getPoints(), c->getPoints() + 4))
        EXPECT_EQ (p.selected, 0);

    const auto q = at (*c, { 1, 1 });
    // Two pixels off the end point still counts as over it. An end can therefore be selected on
    // its own, though the group click passes it by.
    hover (*c, q.x - 2, q.y + 2);
    click (*c, q.x - 2, q.y + 2, shift);
    EXPECT_EQ (c->getPoints()[3].selected, 1) << "over a point: that point toggles";
}

TEST (CurveEditor, AltClickPutsAPointOnTheDiagonalOrResetsToTheIdentity)
{
    auto c = makeControl ({ { 0, 0.1f }, { 0.2f, 0.5f }, { 0.3f, 0.1f }, { 0.4f, 0.9f }, { 0.6f, 0.2f }, { 0.8f, 0.3f }, { 1, 0.9f } });
    const auto alt = leftButton (juce::ModifierKeys::altModifier);
    const auto p = at (*c, { 0.4f, 0.9f });
    hover (*c, p.x, p.y);
    // Over a point, the output is set to the input (0.9 becomes 0.4) and the count stays at 7. The
    // click further down hits empty ground and replaces the whole curve.
    click (*c, p.x, p.y, alt);
    EXPECT_EQ (c->getPoints()[3].y, 0.4f);
    EXPECT_EQ (c->getPointCount(), 7);

    hover (*c, 500, 20);
    click (*c, 500, 20, alt);
    ASSERT_EQ (c->getPointCount(), 2);
    EXPECT_EQ (c->getPoints()[0].x, 0.0f);
    EXPECT_EQ (c->getPoints()[0].y, 0.0f);
    EXPECT_EQ (c->getPoints()[1].x, 1.0f);
    EXPECT_EQ (c->getPoints()[1].y, 1.0f);
    EXPECT_EQ (c->getCurrentPoint(), 1);
}

TEST (CurveEditor, FlipsMirrorTheCurve)
{
    auto c = makeControl ({ { 0, 0 }, { 0.3f, 0.8f }, { 1, 1 } });
    // Each input x becomes 1 - x, and the order is reversed so that inputs still increase: (0, 0),
    // (0.3, 0.8), (1, 1) turn into (0, 1), (0.7, 0.8), (1, 0).
    c->flipHorizontal();
    const auto h = pointsOf (*c);
    ASSERT_EQ (h.size(), 3u);
    EXPECT_EQ (h[0].x, 0.0f);
    EXPECT_EQ (h[0].y, 1.0f);
    EXPECT_FLOAT_EQ (h[1].x, 0.7f);
    EXPECT_FLOAT_EQ (h[1].y, 0.8f);
    EXPECT_EQ (h[2].x, 1.0f);
    EXPECT_EQ (h[2].y, 0.0f);

    // Works on the result of the first flip and mirrors outputs only: 0.8 becomes 0.2, and the
    // first point's 1 becomes 0.
    c->flipVertical();
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.2f);
    EXPECT_EQ (c->getPoints()[0].y, 0.0f);
}

TEST (CurveEditor, AFlipAcrossTheDiagonalKeepsInputsApartAndTheCurveFinite)
{
    // A horizontal segment turns vertical: two points on one input position, which would make
    // the spline divide by zero.
    auto c = makeControl ({ { 0, 0 }, { 0.3f, 0.5f }, { 0.7f, 0.5f }, { 1, 1 } }, 1.0f);
    // Input and output change places, so (0.3, 0.5) and (0.7, 0.5) become (0.5, 0.3) and (0.5,
    // 0.7). The first keeps input 0.5 and the second is moved up by neighbourGap.
    c->flipDiagonal();
    ASSERT_EQ (c->getPointCount(), 4);
    EXPECT_TRUE (strictlyIncreasingInputs (*c));
    EXPECT_FLOAT_EQ (c->getPoints()[1].x, 0.5f);
    EXPECT_FLOAT_EQ (c->getPoints()[2].x, 0.5f + SpectrobendControl::neighbourGap);
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.3f);
    EXPECT_FLOAT_EQ (c->getPoints()[2].y, 0.7f);

    // An output of -1 marks a sample outside the points' span. These points still reach from 0 to
    // 1, so no sample may carry the mark.
    int drawn = 0;
    for (const auto& s : c->getDisplayCurve())
    {
        ASSERT_TRUE (std::isfinite (s.x) && std::isfinite (s.y));
        drawn += s.y != -1.0f ? 1 : 0;
    }
    EXPECT_EQ (drawn, SpectrobendControl::numCurveSamples);

    // Several equal inputs at the top end still fit below 1.
    auto d = makeControl ({ { 0, 0 }, { 0.2f, 1 }, { 0.5f, 1 }, { 0.9f, 1 }, { 1, 1 } }, 1.0f);
    // The swapped inputs are 0, 1, 1, 1, 1. Spreading them upwards would leave the square, so the
    // equal ones have to move down while the last stays at 1.
    d->flipDiagonal();
    EXPECT_TRUE (strictlyIncreasingInputs (*d));
    EXPECT_EQ (d->getPoints()[4].x, 1.0f);

    // The processor gets a curve it can build: every table entry finite.
    Spectrobend effect (qor::deliverables::vst3Warp);
    effect.setIndexedParameter (Spectrobend::pInterpolation, 1.0f);
    // Hands over the flipped points in the same curve mode, so the processor builds its own table
    // from inputs that lie just neighbourGap apart.
    effect.SetPointsGraph (c->getPoints(), c->getPointCount(), 1);
    float x = 0.0f, y = 0.0f;
    for (int i = 0; i < 1024; ++i)
    {
        effect.ComputeTransfertXY (&x, &y, (float) i);
        ASSERT_TRUE (std::isfinite (x) && std::isfinite (y)) << i;
    }
}

TEST (CurveEditor, TheMenuSnapsAndFlipsOnTheRightButton)
{
    MenuAnswers answers;
    auto c = makeControl ({ { 0, 0 }, { 0.3f, 0.8f }, { 1, 1 } });
    Messages m (*c);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // The answer must be set before the press, as it is the menu item that gets picked when pump
    // lets the menu run: 1 is the snap, 2 the horizontal flip.
    answers.results = { 1 };
    press (*c, 500, 500, right);
    pump();
    EXPECT_EQ (answers.lastItems(), juce::StringArray ({ "Snap to diagonal", "---", "Flip horizontal", "Flip vertical", "Flip diagonal" }));
    EXPECT_TRUE (c->isSnapToDiagonal());
    EXPECT_EQ (m.count, 0) << "the snap alone changes no point";
    EXPECT_EQ (c->getPointCount(), 3) << "a menu click adds nothing";

    answers.results = { 2 };
    press (*c, 500, 500, right);
    pump();
    // The asterisk is the tick mark: the item shows the state that the first pick left on.
    EXPECT_EQ (answers.lastItems()[0], "*Snap to diagonal");
    EXPECT_FLOAT_EQ (c->getPoints()[1].x, 0.7f);
    EXPECT_EQ (m.count, 1);

    // Control is Command here: a Control-click starts a group move, it opens no menu.
    const auto before = answers.menus.size();
    press (*c, 500, 500, leftButton (juce::ModifierKeys::ctrlModifier));
    pump();
    EXPECT_EQ (answers.menus.size(), before);
    EXPECT_EQ (c->getPointCount(), 3);
}

TEST (CurveEditor, TheSKeySnapsDraggedPointsOntoTheDiagonal)
{
    auto c = makeControl ({ { 0, 0 }, { 0.5f, 0.2f }, { 1, 1 } });
    // The key toggles the snap, with or without Shift, as the second press at the end shows. While
    // it is on, a dragged point whose output comes within 0.02 of its input gets the input as its
    // output.
    EXPECT_TRUE (c->keyPressed (juce::KeyPress ('s')));
    EXPECT_TRUE (c->isSnapToDiagonal());
    const auto p = at (*c, { 0.5f, 0.2f });
    hover (*c, p.x, p.y);
    press (*c, p.x, p.y);
    drag (*c, 400, 615); // output 0.385, within 0.02 of the input 0.4
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.4f);
    drag (*c, 400, 650); // 0.35: too far
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.35f);
    release (*c, 400, 650);
    EXPECT_TRUE (c->keyPressed (juce::KeyPress ('S', juce::ModifierKeys::shiftModifier, 'S')));
    EXPECT_FALSE (c->isSnapToDiagonal());
}

TEST (CurveEditor, DeleteAndCommandZRestoreOnePointOnce)
{
    auto c = makeControl ({ { 0, 0 }, { 0.5f, 0.2f }, { 1, 1 } });
    const auto p = at (*c, { 0.5f, 0.2f });
    // Makes the point current; the delete key acts on the current point.
    hover (*c, p.x, p.y);
    const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 'z');
    EXPECT_FALSE (c->keyPressed (undoKey)) << "nothing to restore yet";

    EXPECT_TRUE (c->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (c->getPointCount(), 2);
    // A refused deletion must also leave the remembered point alone: the undo below still brings
    // back (0.5, 0.2).
    EXPECT_FALSE (c->keyPressed (juce::KeyPress (juce::KeyPress::backspaceKey))) << "never below two points";
    EXPECT_EQ (c->getPointCount(), 2);

    EXPECT_TRUE (c->keyPressed (undoKey));
    ASSERT_EQ (c->getPointCount(), 3);
    EXPECT_FLOAT_EQ (c->getPoints()[1].x, 0.5f);
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.2f) << "restored where it was, not snapped";
    // One point is remembered, and restoring it uses it up. Returning false tells JUCE the key was
    // not used, so it can go on to other components.
    EXPECT_FALSE (c->keyPressed (undoKey));
    EXPECT_FALSE (c->keyPressed (juce::KeyPress ('q')));
}

TEST (CurveEditor, TheWheelMovesTheCurrentPointWithinItsNeighbours)
{
    auto c = makeControl ({ { 0, 0 }, { 0.5f, 0.5f }, { 0.6f, 0.6f }, { 1, 1 } });
    const auto p = at (*c, { 0.5f, 0.5f });
    hover (*c, p.x, p.y);
    ASSERT_EQ (c->getCurrentPoint(), 1);

    // The output moves by half the wheel's delta: 0.2 gives +0.1.
    wheel (*c, 0.2f);
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.6f);
    EXPECT_TRUE (c->isWheelGestureOpen());
    {
        // The modifier is held for this scope, so the wheel event has to stay inside the braces.
        // The step shrinks from 0.1 to 0.01.
        HeldModifiers cmd (juce::ModifierKeys::commandModifier);
        wheel (*c, 0.2f);
    }
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.61f) << "Command: ten times finer";
    wheel (*c, 0.2f, 0.0f, true);
    EXPECT_FLOAT_EQ (c->getPoints()[1].y, 0.51f) << "a reversed wheel goes the other way";
    wheel (*c, 5.0f);
    EXPECT_EQ (c->getPoints()[1].y, 1.0f);

    // The horizontal delta moves the input at the same rate: 0.5 + 0.5 would pass the neighbour at
    // 0.6, so it stops one pixel before.
    wheel (*c, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (c->getPoints()[1].x, 0.6f - 0.001f) << "inputs stay ordered";
    wheel (*c, 0.0f, -5.0f);
    EXPECT_FLOAT_EQ (c->getPoints()[1].x, 0.001f);
    EXPECT_TRUE (strictlyIncreasingInputs (*c));

    // The burst ends 500 ms after the last wheel event.
    juce::uint32 now = 1000;
    // The control now reads its time from now, which the test advances by hand. The wheel event
    // that follows restarts the burst on this clock at 1000; the checks then come 400 and 600 ms
    // after it, on either side of the limit.
    c->millisecondCounter = [&now]
    { return now; };
    wheel (*c, 0.1f);
    now += 400;
    c->timerCallback();
    EXPECT_TRUE (c->isWheelGestureOpen());
    now += 200;
    c->timerCallback();
    EXPECT_FALSE (c->isWheelGestureOpen());
}

TEST (CurveEditor, HoveringPicksTheNearestPointAndReportsAChange)
{
    auto c = makeControl ({ { 0, 0 }, { 0.5f, 0.5f }, { 0.505f, 0.5f }, { 1, 1 } });
    Messages m (*c);
    // The two points are at pixels 500 and 505, so 503 is three pixels from one and two from the
    // other.
    hover (*c, 503, 500);
    EXPECT_TRUE (c->isHoverPoint());
    EXPECT_EQ (c->getCurrentPoint(), 2) << "the nearer of two";
    EXPECT_EQ (m.count, 1);
    hover (*c, 504, 500);
    EXPECT_EQ (m.count, 1) << "the same point: no message";
    hover (*c, 300, 300);
    EXPECT_FALSE (c->isHoverPoint());
    // Leaving the points ends the hover but keeps the current point, so the wheel and the keys
    // still have one to act on.
    EXPECT_EQ (c->getCurrentPoint(), 2);
}

TEST (CurveEditor, TheDrawnSplinePassesThroughThePoints)
{
    // Exactly on samples (multiples of 1/99) so the comparison needs no interpolation.
    const float xs[] = { 0.0f, 33.0f / 99.0f, 66.0f / 99.0f, 1.0f };
    const float ys[] = { 0.1f, 0.7f, 0.4f, 0.9f };
    for (float mode : { 0.5f, 1.0f })
    {
        // At 990 pixels wide, samples are 10 pixels apart. Input 33/99 is sample 33 at x = 330,
        // and its output 0.7 is drawn at 0.3 * 500 = 150.
        auto c = makeControl ({ { xs[0], ys[0] }, { xs[1], ys[1] }, { xs[2], ys[2] }, { xs[3], ys[3] } }, mode, 990, 500);
        const auto& curve = c->getDisplayCurve();
        for (int k = 0; k < 4; ++k)
        {
            const auto& s = curve[(size_t) std::lround (xs[k] * 99.0f)];
            EXPECT_NEAR (s.x, xs[k] * 990.0f, 1.0e-3f);
            EXPECT_NEAR (s.y, juce::jmin (499.0f, (1.0f - ys[k]) * 500.0f), 1.0e-3f) << "mode " << mode << ", point " << k;
        }
    }

    // Samples outside the points' span are marked as such.
    auto c = makeControl ({ { 0.25f, 0.1f }, { 0.5f, 0.7f }, { 0.75f, 0.4f } }, 1.0f);
    // Samples 10, 50 and 90 stand for inputs of about 0.10, 0.51 and 0.91; the points span 0.25 to
    // 0.75, so just the middle one is drawn.
    EXPECT_EQ (c->getDisplayCurve()[10].y, -1.0f);
    EXPECT_NE (c->getDisplayCurve()[50].y, -1.0f);
    EXPECT_EQ (c->getDisplayCurve()[90].y, -1.0f);
}

TEST (CurveEditor, EveryEditReportsOnceAtOnce)
{
    auto c = makeControl ({ { 0, 0 }, { 1, 1 } });
    // Counts are read with no message loop run in between, so a change message that was merely
    // posted would not be counted and the test would fail.
    Messages m (*c);
    hover (*c, 300, 500);
    click (*c, 300, 500);
    // Delivered before the click returns: a refresh queued meanwhile cannot undo the edit.
    EXPECT_EQ (m.count, 2) << "the press adds, the release confirms";
    // Wheel and delete key both act on the point just added, which the click left as the current
    // one. It is the third point, so deleting it is allowed.
    wheel (*c, 0.1f);
    EXPECT_EQ (m.count, 3);
    c->keyPressed (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (m.count, 4);
    c->flipVertical();
    EXPECT_EQ (m.count, 5);
}
