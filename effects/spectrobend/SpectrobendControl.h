#pragma once

#include "effects/spectrobend/ZizuCurve.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

class enl_interp;

/** The square on which the user draws the warp curve: input position left to right, output
    position bottom to top, both 0..1 on the effect's frequency scale.

    It keeps its own copy of the points and edits them with the mouse (add, pick, drag, drag out
    to delete, double-click to delete, Alt: onto the diagonal or back to the identity, Shift:
    group selection, Command-drag: move the group, right button: snap and flip menu), the wheel
    (the current point; Command for finer steps) and the keys (Delete, S for the diagonal snap,
    Command+Z to restore the last deleted point). It never talks to the processor: every edit
    ends in a change message, delivered at once so that a refresh cannot overwrite an edit the
    owner has not yet copied; the owner hands the points over and pushes the processor's points,
    grid and interpolation mode back at each refresh.

    Threads: message thread. */
class SpectrobendControl : public juce::Component,
                           public juce::ChangeBroadcaster,
                           public juce::Timer
{
public:
    static constexpr int maxPoints = 96;
    static constexpr int numCurveSamples = 100;
    static constexpr int numDragSources = 10;
    /** Points are added only while fewer than this many exist. */
    static constexpr int addLimit = ZizuCurve::maxPoints - 1;
    /** How far a drag, the wheel or a flip keeps neighbouring input positions apart. */
    static constexpr float neighbourGap = 0.001f;

    SpectrobendControl();
    ~SpectrobendControl() override;

    /** The picture behind the grid, scaled to the control at each resize. */
    void setBackground (const juce::Image& image);
    /** Places the control; the first time, the identity's two corner points too (unless points
        were already given). */
    void setBounds (int x, int y, int w, int h);

    void InterMode (float v) { interMode = v; }
    void SetGrid (float a, float b, float c);
    /** n records, held to 0..maxPoints. */
    void SetPoints (int n, const PointF* src);
    int GetPoint (PointF* dst) const;
    /** The point's input (output) position; the point becomes the current one. Nothing is
        redrawn or broadcast. Indices outside the used points are ignored. */
    void MoveX (int i, float v);
    void MoveY (int i, float v);
    double getXValue() const;
    double getYValue() const;
    /** Rebuilds the sampled spline that "curve" mode draws. */
    void Interpolation();

    const PointF* getPoints() const noexcept { return points.data(); }
    int getPointCount() const noexcept { return pointCount; }
    int getCurrentPoint() const noexcept { return currentPoint; }
    bool isSnapToDiagonal() const noexcept { return snapToDiagonal; }
    bool isHoverPoint() const noexcept { return hoverPoint; }
    bool isWheelGestureOpen() const noexcept { return wheelGesture; }
    float getInterMode() const noexcept { return interMode; }
    const std::array<float, 3>& getGridPositions() const noexcept { return gridPositions; }
    const std::array<juce::Point<float>, numCurveSamples>& getDisplayCurve() const noexcept { return displayCurve; }
    bool hasRestorablePoint() const noexcept { return lastDeleted.x >= 0.0f; }

    /** Adds a point at pixel p (snapped onto a straight segment when snap); false when the
        curve is full. The new point becomes the current one. */
    bool PlacePoint (juce::Point<float> p, bool snap);
    /** The nearest point within tolerance pixels becomes the current one; false when none. */
    bool ComparePosition (juce::Point<float> p, int tolerance);
    void RemovePoint (int k);
    /** Moves the group selection by whole pixels, keeping it inside the square and one pixel
        clear of unselected neighbours. */
    void DecalCurve (juce::Point<float> delta);
    static void ClipPoint (PointF* p) noexcept;
    bool isOutFrame (juce::Point<float> p, int margin) const;
    bool isOutFrame (const PointF* q, int margin) const;

    // The menu's flips; each ends with a change message.
    void flipHorizontal();
    void flipVertical();
    void flipDiagonal();

    /** The right button's menu: 1 snap to the diagonal (ticked while on), 2 to 4 the flips. */
    juce::PopupMenu buildMenu() const;
    void menuResult (int result);

    // Message thread: mouse, wheel, keys, painting.
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    /** Message thread, every 50 ms once the wheel was used: ends a wheel burst. */
    void timerCallback() override;

    /** Millisecond counter of the wheel bursts (tests use their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

    juce::Colour gridColour { 32, 60, 128 };
    juce::Colour curveColour { 207, 223, 255 };
    juce::Colour groupColour { 0, 255, 0 };

private:
    void edited();
    void keepApart (int k);
    /** After a flip: points sharing an input position are nudged apart (the spline needs
        distinct abscissae). */
    void separateInputs();
    juce::Point<float> pixelOf (const PointF& p, bool rounded) const;
    int sourceIndex (const juce::MouseEvent& e) const;

    int64_t boundsHeight = 0, boundsWidth = 0;
    float interMode = 0.0f;
    bool pointsPlaced = false;
    int pointCount = 0;
    int currentPoint = 0;
    std::array<PointF, maxPoints> points {};
    std::array<juce::Point<float>, numCurveSamples> displayCurve {};
    bool gridVisible = true;
    bool hoverPoint = false;
    std::unique_ptr<enl_interp> spline;
    std::array<float, 3> gridPositions { { 0.1f, 0.2f, 0.5f } };
    bool cmdDrag = false, altClick = false, shiftClick = false;
    juce::Point<float> mousePos, prevMousePos, dragDelta;
    juce::Point<float> lastDeleted { -1.0f, 0.0f }; // input, output; input -1: none
    bool wheelBurst = false;
    juce::uint32 lastWheelTime = 0;
    bool wheelGesture = false;
    bool snapToDiagonal = false;
    juce::Image background, scaledBackground;
    std::array<int, numDragSources> dragIndex {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrobendControl)
};
