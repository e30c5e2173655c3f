/*
 * Draws an input and an output spectrum as curves over a stretched background, with two horizontal
 * threshold lines and two vertical range lines that the mouse can move. setSpectrum and decay
 * change the held powers, computeCurves turns these into one height per pixel column, and
 * repaintCurves asks for the parts that moved. paint then brings a cached picture up to date and
 * draws the lines over it. Lines are held as fractions of the view measured from the top and the
 * left, so a threshold is one minus its line. Mouse changes go out as the action messages
 * BeginDrag, Drag and EndDrag, and the new values are read back through getSeuils and
 * getFrequences.
 */
#include "effects/contrast/ContrastView.h"

#include "ui/CurveBlocks.h"
#include "ui/StretchedPicture.h"

#include <cmath>

const ContrastView::Palette ContrastView::palette {};

namespace
{
// NaN needs its own test because it compares false with both limits and would pass through jlimit
// unchanged.
float unit (double v, float otherwise)
{
    return std::isnan (v) ? otherwise : (float) juce::jlimit (0.0, 1.0, v);
}
} // namespace

ContrastView::ContrastView()
    : picture ([this] (juce::Graphics& g)
               { paintGround (g); },
               [this] (qor::ui::CurveCanvas& canvas)
               { paintCurves (canvas, inputCurve, outputCurve); })
{
    setName ("ContrastView");
    setOpaque (true);
    rebuildGradient();
}

ContrastView::~ContrastView()
{
    stopTimer();
}

// Starts a hold of holdMs in which spectra are still taken in but no curve repaint is asked for.
// Each further call restarts it, so a continuous resize holds until the size has settled.
void ContrastView::setBounds (int x, int y, int width, int height)
{
    juce::Component::setBounds (x, y, width, height);
    columns = juce::jmax (0, width);
    const float H = (float) juce::jmax (0, height);
    // A height of H is the bottom edge, so the columns start as silence; computeCurves then
    // refills them from the powers already held.
    inputCurve.assign ((size_t) columns, H);
    outputCurve.assign ((size_t) columns, H);
    computeCurves();
    rebuildGradient();
    // The background is stretched to the new size with the ground (paintGround).
    if (scaledBackground.getWidth() != width || scaledBackground.getHeight() != height)
        scaledBackground = {};
    picture.invalidateGround();
    holding = true;
    holdStart = millisecondCounter();
    startTimer ((int) holdMs);
    // The window paints the new size whole; what the hold takes meanwhile is not on screen.
    shownValid = false;
}

void ContrastView::rebuildGradient()
{
    const float H = (float) getHeight();
    // Position 0 of the gradient is the bottom and 1 the top, while the lines count from the top;
    // hence the one minus below. Lines at 0.7 and 0.4 put the middle colour at 1 - 0.55 = 0.45.
    // The limits keep that stop strictly between the two end colours.
    gradient = juce::ColourGradient (palette.gradientBottom, 0.0f, H, palette.gradientTop, 0.0f, 0.0f, false);
    // Halfway between the two threshold lines, seen from the bottom.
    const double middle = juce::jlimit (0.01, 0.99, 1.0 - ((double) line1 + (double) line2) / 2.0);
    gradient.addColour (middle, palette.gradientMiddle);
    faintGradient = gradient;
    faintGradient.multiplyOpacity (0.22f);
    // The gradient's colours are part of the cached curves, so these have to be drawn again.
    picture.invalidateCurves();
}

// Compares with the curves of the last request, not with those last painted: several requests can
// come before one paint, and paint makes its own comparison with what the picture holds.
void ContrastView::repaintCurves()
{
    // Where the lines moved since they were last asked for; all of the view when that is not known.
    if (! shownValid || shownInput.size() != inputCurve.size() || shownOutput.size() != outputCurve.size())
    {
        repaint();
    }
    else
    {
        std::vector<juce::Range<int>> rows;
        findMoved (rows, shownInput, shownOutput);
        qor::ui::curve_blocks::repaintRuns (*this, rows);
    }
    shownInput = inputCurve;
    shownOutput = outputCurve;
    shownValid = true;
}

// Takes the older curves as arguments because repaintCurves and paint compare against different
// ones. Strays are gathered for the old curves as well as the new: pixels a line has left must be
// renewed as much as those it now covers.
void ContrastView::findMoved (std::vector<juce::Range<int>>& rows, const std::vector<float>& input, const std::vector<float>& output)
{
    picture.movedColumns (rows, { &input, &output }, { &inputCurve, &outputCurve }, getHeight());
    picture.addStrays (rows, { &input, &output }, [&] (qor::ui::CurveCanvas& canvas)
                       { paintCurves (canvas, input, output); });
    picture.addStrays (rows, { &inputCurve, &outputCurve }, [this] (qor::ui::CurveCanvas& canvas)
                       { paintCurves (canvas, inputCurve, outputCurve); });
}

void ContrastView::computeCurves()
{
    const float H = (float) juce::jmax (0, getHeight());
    namespace blocks = qor::ui::curve_blocks;
    // A power of 60 n reaches the top edge.
    if (columns >= 1 && inputCurve.size() >= (size_t) columns && outputCurve.size() >= (size_t) columns)
    {
        blocks::columnsFromPowers (inputPowers, 60.0, rangeDb, inputCurve.data(), columns, H);
        blocks::columnsFromPowers (outputPowers, 60.0, rangeDb, outputCurve.data(), columns, H);
    }
}

// Called from the timer, setSpectrum and decay, so whichever comes first after the time is up ends
// the hold. It asks for no repaint itself; the next spectrum does, and as setBounds cleared
// shownValid, that one covers the whole view.
void ContrastView::endHoldIfDue()
{
    if (holding && millisecondCounter() - holdStart >= holdMs)
    {
        holding = false;
        stopTimer();
    }
}

void ContrastView::timerCallback()
{
    endHoldIfDue();
}

void ContrastView::setSpectrum (const float* input, const float* output, long n)
{
    // Before the first frame, or with no FFT size known yet: silence.
    const long bins = juce::jlimit (0L, 1L << 20, n);
    // Reads every second float: for 1000 bins the indices 0 to 1998, which the caller's array must
    // hold. A null pointer empties the powers, as a count of zero or less does.
    const auto copy = [bins] (const float* from, std::vector<float>& to)
    {
        const long count = from != nullptr ? bins : 0L;
        to.resize ((size_t) count);
        for (long k = 0; k < count; ++k)
            to[(size_t) k] = from[2 * k];
    };
    copy (input, inputPowers);
    copy (output, outputPowers);
    computeCurves();
    endHoldIfDue();
    if (! holding)
        repaintCurves();
}

// Lets both curves fall by dB and tells whether a column still stands above the bottom edge, so a
// caller can stop once it answers false.
bool ContrastView::decay (double dB)
{
    const float H = (float) getHeight();
    const auto lit = [this, H]
    {
        for (const auto* curve : { &inputCurve, &outputCurve })
            for (float y : *curve)
                if (y < H)
                    return true;
        return false;
    };
    // Taken before the fall, so that the step which brings the last column down to the bottom is
    // still repainted, while later calls on an empty view ask for nothing.
    const bool wasLit = lit();

    // The values are powers, hence the division by 10: a fall of 10 dB multiplies them by 0.1, one
    // of 3 dB by about 0.5.
    const float factor = (float) std::pow (10.0, -dB / 10.0);
    for (auto* powers : { &inputPowers, &outputPowers })
        for (auto& p : *powers)
            p *= factor;
    computeCurves();

    const bool still = lit();
    // Nothing is visible any more, so the rest becomes exact zero instead of shrinking on through
    // ever smaller numbers.
    if (! still)
        for (auto* powers : { &inputPowers, &outputPowers })
            std::fill (powers->begin(), powers->end(), 0.0f);
    endHoldIfDue();
    if (wasLit && ! holding)
        repaintCurves();
    return still;
}

//==============================================================================
void ContrastView::setSeuils (float threshold1, float threshold2)
{
    // A threshold of 0.33 puts its line at 0.67 of the height. NaN leaves that line where it is.
    const float l1 = unit (1.0 - (double) threshold1, line1), l2 = unit (1.0 - (double) threshold2, line2);
    // Unchanged values end here, which spares a new gradient and a repaint of the whole view.
    if (l1 == line1 && l2 == line2)
        return;
    line1 = l1;
    line2 = l2;
    rebuildGradient();
    repaint();
}

void ContrastView::setFrequences (float newBegin, float newEnd)
{
    const double W = (double) getWidth();
    const float b = unit ((double) newBegin, begin);
    // The end line is kept on the last pixel column: at a width of 500, an end of 1.0 becomes 499
    // / 500 = 0.998. NaN is tested first, because jmin would turn it into W - 1. Without a width
    // there is no column to hold to, and the value is just limited to 0..1.
    const float e = std::isnan (newEnd) ? end : W > 0.0 ? unit (juce::jmin (W - 1.0, (double) newEnd * W) / W, end)
                                                        : unit ((double) newEnd, end);
    if (b == begin && e == end)
        return;
    begin = b;
    end = e;
    repaint();
}

void ContrastView::getSeuils (float* threshold1, float* threshold2)
{
    if (threshold1 != nullptr)
        *threshold1 = 1.0f - line1;
    if (threshold2 != nullptr)
        *threshold2 = 1.0f - line2;
}

// Gives the values as held, so an end set to 1.0 can read back slightly lower after the cap in
// setFrequences. Either pointer may be null.
void ContrastView::getFrequences (float* b, float* e)
{
    if (b != nullptr)
        *b = begin;
    if (e != nullptr)
        *e = end;
}

// Kept for an Alt press in mouseDown; the lines on show do not move. The thresholds stay
// thresholds here and are turned into lines when they are applied.
void ContrastView::setDefaultValues (float threshold1, float threshold2, float b, float e)
{
    defaultThreshold1 = unit ((double) threshold1, defaultThreshold1);
    defaultThreshold2 = unit ((double) threshold2, defaultThreshold2);
    defaultBegin = unit ((double) b, defaultBegin);
    defaultEnd = unit ((double) e, defaultEnd);
}

void ContrastView::setBackground (const juce::Image& image)
{
    background = image;
    // The scaled copy belongs to the old image; setBounds drops it only when the size changes, so
    // it has to go here too.
    scaledBackground = {};
    picture.invalidateGround();
    repaint();
}

//==============================================================================
void ContrastView::paintGround (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (background.isValid())
        qor::ui::drawStretched (g, background, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()),
                                juce::Graphics::mediumResamplingQuality, scaledBackground);
    else
        g.fillAll (juce::Colour (17, 31, 66));

    // Level lines every 24 dB.
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    // Lines at 24, 48 and 72 of 96, that is at each quarter of the height: 100, 200 and 300 in a
    // view 400 high.
    for (int dB = 24; dB < 96; dB += 24)
        g.fillRect (0.0f, std::floor (h * (float) dB / 96.0f), w, 1.0f);
}

void ContrastView::paintCurves (qor::ui::CurveCanvas& canvas, const std::vector<float>& input, const std::vector<float>& output) const
{
    // The curves may come from an earlier size, so the shortest length counts; with fewer than two
    // points there is no line to draw.
    const int count = juce::jmin (columns, (int) input.size(), (int) output.size());
    if (count < 2)
        return;
    namespace blocks = qor::ui::curve_blocks;
    const int H = getHeight();
    const float* in = input.data();
    const float* out = output.data();
    const juce::PathStrokeType stroke (1.0f);
    // A faint body under the output line, so that it reads as a surface.
    canvas.setGradient (faintGradient);
    blocks::fillBody (canvas, out, count, H);
    blocks::forEachBlock (canvas, count, H, 0, [&] (int first, int last, juce::Rectangle<int> clip)
                          {
                              // Input first, so that the output line lies on top where the two
                              // meet.
                              canvas.setColour (palette.input);
                              canvas.stroke (blocks::line (in, count, first, last), stroke, clip);
                              canvas.setGradient (gradient);
                              canvas.stroke (blocks::line (out, count, first, last), stroke, clip); });
}

// Drawn on each paint and kept out of the cached picture, so moving a range line costs no new
// rendering of the curves.
void ContrastView::paintLines (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    // Outside the processed range the spectrum passes untouched: dimmed.
    const float xb = std::floor (begin * w), xe = std::floor (end * w);
    g.setColour (juce::Colours::black.withAlpha (0.3f));
    g.fillRect (0.0f, 0.0f, xb, h);
    // Starts one pixel past the end line. With the end at 1.0 the width would come out as -1,
    // which jmax turns into nothing.
    g.fillRect (xe + 1.0f, 0.0f, juce::jmax (0.0f, w - xe - 1.0f), h);

    g.setColour (palette.threshold1);
    g.fillRect (0.0f, std::floor (line1 * h), w, 1.0f);
    g.setColour (palette.threshold2);
    g.fillRect (0.0f, std::floor (line2 * h), w, 1.0f);

    g.setColour (palette.range);
    g.fillRect (xb, 0.0f, 1.0f, h);
    g.fillRect (xe, 0.0f, 1.0f, h);
}

void ContrastView::paint (juce::Graphics& g)
{
    const int H = getHeight();
    // Catches a height that changed without going through setBounds above; the gradient's first
    // point records the height it was built for.
    if (gradient.point1 != juce::Point<float> (0.0f, (float) H))
        rebuildGradient();

    if (picture.prepare (g, *this))
    {
        // Curves of different lengths cannot be compared column by column, so the picture is
        // rendered whole.
        if (picturedInput.size() != inputCurve.size() || picturedOutput.size() != outputCurve.size())
            picture.invalidateCurves();
        movedRows.clear();
        if (! picture.needsWhole())
            findMoved (movedRows, picturedInput, picturedOutput);
        picture.render (movedRows);
        // Must follow render: these copies stand for what the picture now holds, and the next
        // paint finds its changes against them.
        picturedInput = inputCurve;
        picturedOutput = outputCurve;
        picture.draw (g);
    }
    else
    {
        paintGround (g);
        qor::ui::GraphicsCurveCanvas canvas (g);
        paintCurves (canvas, inputCurve, outputCurve);
    }
    paintLines (g);
}

//==============================================================================
void ContrastView::clampValues()
{
    line1 = unit ((double) line1, 0.7f);
    line2 = unit ((double) line2, 0.4f);
    begin = unit ((double) begin, 0.0f);
    end = unit ((double) end, 1.0f);
}

void ContrastView::mouseDown (const juce::MouseEvent& e)
{
    const int W = getWidth(), H = getHeight();
    rangeDrag = false;
    if (W <= 0 || H <= 0)
        return;
    const float x = (float) e.getPosition().x, y = (float) e.getPosition().y;

    if (e.mods.isAltDown())
    {
        // A whole drag of its own: the defaults, then nothing until the next press.
        sendActionMessage ("BeginDrag");
        line1 = unit (1.0 - (double) defaultThreshold1, line1);
        line2 = unit (1.0 - (double) defaultThreshold2, line2);
        begin = defaultBegin;
        end = defaultEnd;
        rebuildGradient();
        sendActionMessage ("Drag");
        sendActionMessage ("EndDrag");
        // With dragging off, mouseDrag ignores the rest of this press and mouseUp sends no second
        // EndDrag.
        dragging = false;
        repaint();
        return;
    }

    if (e.mods.isShiftDown())
    {
        // Width and grab point are kept in pixels, so the range follows the mouse from where it
        // was gripped and keeps its width.
        rangeWidth = (end - begin) * (float) W;
        grabOffset = x - begin * (float) W;
        rangeDrag = true;
    }
    else
    {
        const float u = x / (float) W, v = y / (float) H;
        // Distances are fractions of the width or the height, not pixels: in a view of 800 by 200,
        // 40 pixels sideways count as much as 10 up or down.
        const std::pair<float, Line> distances[] = {
            { std::abs (begin - u), Line::begin },
            { std::abs (end - u), Line::end },
            { std::abs (line1 - v), Line::threshold1 },
            { std::abs (line2 - v), Line::threshold2 },
        };
        // The nearest line; on equal distances the first of the list.
        auto best = distances[0];
        for (const auto& d : distances)
            if (d.first < best.first)
                best = d;
        selected = best.second;
    }
    dragging = true;
    sendActionMessage ("BeginDrag");
}

void ContrastView::mouseDrag (const juce::MouseEvent& e)
{
    const int W = getWidth(), H = getHeight();
    if (! dragging || W <= 0 || H <= 0)
        return;
    const float w = (float) W, h = (float) H;
    const float x = (float) e.getPosition().x, y = (float) e.getPosition().y;

    if (rangeDrag)
    {
        float p = juce::jmax (0.0f, x - grabOffset);
        // The left edge goes at most to one pixel before the end now in force; a longer pull
        // carries on from there with the next event.
        p = juce::jmin (p, end * w - 1.0f);
        float q = p + rangeWidth;
        if (q >= w)
            q = w - 1.0f;
        end = juce::jmax (p + 1.0f, q) / w;
        // Begin is worked back from the end, so the width survives a stop at the right edge: at a
        // width of 500, a range of 100 pulled to 420 gives q = 520, cut to 499, and begin lands on
        // 399.
        begin = end - rangeWidth / w;
    }

    // During a range drag selected is none and the switch does nothing. Otherwise a line stays at
    // least one pixel from its partner: with line2 at pixel 80, line1 goes no higher than 81.
    // Threshold1, the lower value, is thus the lower line on screen.
    switch (selected)
    {
        case Line::begin: begin = juce::jmin (end * w - 1.0f, juce::jmax (0.0f, x)) / w; break;
        case Line::end: end = juce::jmax (begin * w + 1.0f, x >= w ? w - 1.0f : x) / w; break;
        case Line::threshold1: line1 = juce::jmax (line2 * h + 1.0f, y >= h ? h - 1.0f : y) / h; break;
        case Line::threshold2: line2 = juce::jmin (line1 * h - 1.0f, juce::jmax (0.0f, y)) / h; break;
        case Line::none: break;
    }
    // Values from outside (a range wider than the view, a line on an edge) stay inside it.
    clampValues();
    if (selected == Line::threshold1 || selected == Line::threshold2)
        rebuildGradient();
    // Sent after the clamping, so that a receiver asking for the values gets the final ones.
    sendActionMessage ("Drag");
    repaint();
}

void ContrastView::mouseUp (const juce::MouseEvent&)
{
    selected = Line::none;
    // Closes just a drag that mouseDown left open, which keeps BeginDrag and EndDrag in pairs.
    if (dragging)
        sendActionMessage ("EndDrag");
    dragging = false;
    rangeDrag = false;
}
