#include "effects/slidespec/SlidespecView.h"

#include "effects/slidespec/SlidespecArtwork.h"
#include "ui/UiServices.h"

#include <cmath>

SlidespecView::SlidespecView()
    : MyJuceSlider2D ("noName"),
      picture ([this] (juce::Graphics& g)
               { paintGround (g); },
               [this] (qor::ui::CurveCanvas& canvas)
               { paintCurve (canvas, curve); })
{
}

SlidespecView::~SlidespecView() = default;

void SlidespecView::setBounds (int x, int y, int width, int height)
{
    MyJuceSlider2D::setBounds (x, y, width, height);
    columns = juce::jmax (0, width);
    curve.assign ((size_t) columns, (float) juce::jmax (0, height));
    computeCurve();
    holding = true;
    holdStart = millisecondCounter();
    // The window paints the new size whole; what the hold takes meanwhile is not on screen.
    shownValid = false;
}

void SlidespecView::repaintCurve()
{
    // Where the line moved since it was last asked for; all of the pad when that is not known.
    if (! shownValid || shown.size() != curve.size())
    {
        repaint();
    }
    else
    {
        std::vector<juce::Range<int>> rows;
        findMoved (rows, shown);
        qor::ui::curve_blocks::repaintRuns (*this, rows);
    }
    shown = curve;
    shownValid = true;
}

void SlidespecView::findMoved (std::vector<juce::Range<int>>& rows, const std::vector<float>& before)
{
    picture.movedColumns (rows, { &before }, { &curve }, getHeight(), qor::ui::curve_blocks::segmentReach);
    const std::vector<float>* both[] = { &before, &curve };
    for (const auto* c : both)
        picture.addStrays (rows, { c }, [this, c] (qor::ui::CurveCanvas& canvas)
                           { paintCurve (canvas, *c); });
}

void SlidespecView::endHoldIfDue()
{
    if (holding && millisecondCounter() - holdStart >= holdMs)
        holding = false;
}

void SlidespecView::timerCallback()
{
    endHoldIfDue();
    MyJuceSlider2D::timerCallback();
}

void SlidespecView::setSpectrum (const float* spectrum, long numBins)
{
    // A fresh instance has handed nothing over yet, or its FFT size is not known: silence.
    const long n = spectrum != nullptr ? juce::jlimit (0L, 1L << 20, numBins) : 0L;
    spectrumCopy.resize ((size_t) n);
    for (long j = 0; j < n; ++j)
        spectrumCopy[(size_t) j] = spectrum[2 * j];
    computeCurve();
    endHoldIfDue();
    if (! holding)
        repaintCurve();
}

void SlidespecView::computeCurve()
{
    if (columns < 1)
        return;
    qor::ui::curve_blocks::columnsFromPowers (spectrumCopy, 20.0, rangeDb, curve.data(), columns, (float) juce::jmax (0, getHeight()));
}

bool SlidespecView::decay (double dB)
{
    const float H = (float) getHeight();
    bool lit = false;
    for (float y : curve)
        lit = lit || y < H;

    const float factor = (float) std::pow (10.0, -dB / 10.0);
    for (auto& v : spectrumCopy)
        v *= factor;
    computeCurve();

    bool still = false;
    for (float y : curve)
        still = still || y < H;
    if (! still)
        std::fill (spectrumCopy.begin(), spectrumCopy.end(), 0.0f);
    endHoldIfDue();
    if (lit && ! holding)
        repaintCurve();
    return still;
}

void SlidespecView::clear()
{
    std::fill (spectrumCopy.begin(), spectrumCopy.end(), 0.0f);
    std::fill (curve.begin(), curve.end(), (float) getHeight());
    repaintCurve();
}

void SlidespecView::paintOverBackground (juce::Graphics& g)
{
    const auto* look = dynamic_cast<MySlider2DLookAndFeel*> (&getLookAndFeel());
    const float ball = look != nullptr ? (float) look->ballSize : (float) slidespec::artwork::ballSize;
    slidespec::artwork::drawPadGrid (g, getLocalBounds().toFloat(), ball);
}

void SlidespecView::paint (juce::Graphics& g)
{
    const auto* look = dynamic_cast<MySlider2DLookAndFeel*> (&getLookAndFeel());
    if (look == nullptr || ! picture.prepare (g, *this))
    {
        MyJuceSlider2D::paint (g);
        return;
    }

    const void* background = look->backgroundImage.getPixelData();
    if (background != picturedBackground || look->ballSize != picturedBall)
    {
        picturedBackground = background;
        picturedBall = look->ballSize;
        picture.invalidateGround();
    }
    if (pictured.size() != curve.size())
        picture.invalidateCurves();
    movedRows.clear();
    if (! picture.needsWhole())
        findMoved (movedRows, pictured);
    picture.render (movedRows);
    pictured = curve;
    picture.draw (g);

    // The ball as the pad draws it (the line is in the picture), clipped to the ball: the ball is
    // drawn scaled, and a scaled image's clip is built over the whole clip's bounds.
    {
        const juce::Graphics::ScopedSaveState state (g);
        const int left = (int) (xValue * look->travelWidth), top = (int) ((1.0 - yValue) * look->travelHeight);
        g.reduceClipRegion (juce::Rectangle<int> (left, top, look->ballSize, look->ballSize).expanded (2));
        lineInPicture = true;
        juce::Slider::paint (g);
        lineInPicture = false;
    }
    DrawElas (g, -getX(), -getY());
    // The highlight side by side, for the same reason; the sides do not overlap, as drawRect's.
    const int W = getWidth(), H = getHeight();
    for (const auto side : { juce::Rectangle<int> (0, 0, W, 1), juce::Rectangle<int> (0, H - 1, W, 1),
                             juce::Rectangle<int> (0, 1, 1, H - 2), juce::Rectangle<int> (W - 1, 1, 1, H - 2) })
    {
        if (side.isEmpty() || ! g.clipRegionIntersects (side))
            continue;
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (side);
        qor::ui::drawHighlightFrame (g, *this, getHighlightColour());
    }
}

void SlidespecView::paintUnderBall (juce::Graphics& g)
{
    if (lineInPicture)
        return;
    qor::ui::GraphicsCurveCanvas canvas (g);
    paintCurve (canvas, curve);
}

void SlidespecView::paintCurve (qor::ui::CurveCanvas& canvas, const std::vector<float>& points) const
{
    const int W = juce::jmin (columns, (int) points.size());
    if (W < 2)
        return;
    namespace blocks = qor::ui::curve_blocks;
    // A faint body under the line, so that the spectrum reads as a surface.
    canvas.setColour (juce::Colour (lineColour).withAlpha (0.16f));
    blocks::fillBody (canvas, points.data(), W, getHeight());
    canvas.setColour (juce::Colour (lineColour));
    blocks::drawSegments (canvas, points.data(), W, getHeight());
}
