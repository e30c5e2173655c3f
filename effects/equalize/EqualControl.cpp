/*
 * Turns mouse gestures on a row of band columns into values between 0 and 1, and paints those
 * values as knobs over the signal bars. mouseDown picks a drag mode, and dragTo then applies it
 * for both mouse events and the repeating timer. Changes go out through report, whose listeners
 * run before it returns, so the state they read must be set beforehand. layout has to succeed once
 * before paint draws anything, because it fixes the knob size and the travel that convert between
 * pixels and values. SetSignal moves the bars separately and also drives the blinking of selected
 * knobs.
 */
#include "effects/equalize/EqualControl.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int holdMs = 200;
constexpr int stepMs = 50;
constexpr juce::uint32 blinkMs = 250;
/** Time a spin step may account for at most: a stalled message loop does not make the curve
    race round when it wakes up. */
constexpr juce::uint32 longestSpinStepMs = 200;

/** A groove n pixels deep: light from the top left, shade to the bottom right. */
void drawBevel (juce::Graphics& g, int x, int y, int w, int h, int n, juce::Colour topLeft, juce::Colour bottomRight)
{
    const juce::Graphics::ScopedSaveState state (g);
    // Rings are drawn from the innermost outwards. With n = 2 the inner ring (i = 1) has alpha 0.5
    // and the outer ring (i = 0) has alpha 1, so the edge fades inwards.
    for (int i = n - 1; i >= 0; --i)
    {
        const float a = float (n - i) / float (n);
        g.setColour (topLeft.withMultipliedAlpha (a));
        g.fillRect (x + i, y + i, w - 2 * i, 1);
        g.setColour (topLeft.withMultipliedAlpha (0.75f * a));
        g.fillRect (x + i, y + i + 1, 1, h - 2 * i - 2);
        g.setColour (bottomRight.withMultipliedAlpha (a));
        g.fillRect (x + i, y + h - i - 1, w - 2 * i, 1);
        g.setColour (bottomRight.withMultipliedAlpha (0.75f * a));
        g.fillRect (x + w - i - 1, y + i + 1, 1, h - 2 * i - 2);
    }
}

/** A picture reduced by halves first, so that a large one does not alias when it is shrunk. */
juce::Image shrink (juce::Image source, int width, int height)
{
    if (! source.isValid() || width <= 0 || height <= 0)
        return {};
    // Both sides must be at least twice the target, so halving never goes below it. For example
    // 200 x 200 to 40 x 40 goes through 100 and 50, and the last step rescales 50 to 40.
    while (source.getWidth() >= 2 * width && source.getHeight() >= 2 * height)
        source = source.rescaled (source.getWidth() / 2, source.getHeight() / 2, juce::Graphics::mediumResamplingQuality);
    return source.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
} // namespace

EqualControl::EqualControl()
{
    setName ("noName");
    // Every pixel is painted (the ground colour under the background): the panel behind is not.
    setOpaque (true);
    // -1 means no host highlight. The zeros the array starts with would make ownImage choose
    // highlight picture 0.
    highlightType.fill (-1);
    // No bar until the first levels arrive.
    bars.fill (std::numeric_limits<float>::max());
}

EqualControl::~EqualControl()
{
    stopTimer();
}

//==============================================================================
void EqualControl::setBackground (const juce::Image& image)
{
    background = image;
    // paintGround checks this copy by its size alone, so a copy of the previous picture would be
    // kept if it were not dropped here.
    scaledBackground = {};
    ground.invalidate();
}

void EqualControl::SetImage (const juce::Image& knob)
{
    normalKnobImage = knob;
    knobImages.fill (knob);
    // paint empties the scaled knob cache when it sees this flag, so pictures that are no longer
    // shown do not keep occupying entries.
    needsRescale = true;
}

void EqualControl::SetImages (const juce::Image& h0, const juce::Image& h1, const juce::Image& h2, const juce::Image& h3,
                              const juce::Image& h4)
{
    highlightImages = { h0, h1, h2, h3, h4 };
    needsRescale = true;
}

void EqualControl::setGuides (std::vector<Guide> newGuides)
{
    guides = std::move (newGuides);
    ground.invalidate();
    repaint();
}

void EqualControl::setBounds (int x, int y, int w, int h)
{
    const bool sameSize = getWidth() == w && getHeight() == h;
    juce::Component::setBounds (x, y, w, h);
    // Component::setBounds calls resized, and so layout, only when the size changes. Calling
    // layout here for an unchanged size makes it run in both cases.
    if (sameSize)
        layout();
}

void EqualControl::resized()
{
    layout();
}

void EqualControl::layout()
{
    const int w = getWidth(), h = getHeight();
    // An empty control leaves boundsSet false on a first call, so the knob size is not fixed from
    // a meaningless width.
    if (w <= 0 || h <= 0)
        return;

    const float colW = (float) w / (float) numBands;
    // Fixed at the first real size and kept afterwards. A width of 620 gives columns of 20, a knob
    // of 16 and a reference width of 20; paint enlarges the drawn knob from these.
    if (! boundsSet)
    {
        knobSize = juce::jmax (2, (int) (colW - 4.0f));
        drawnKnobSize = knobSize;
        referenceColumnWidth = juce::jmax (1, (int) colW);
    }
    // The pixels a knob's top can move through: a height of 200 with a knob of 16 gives 182. The
    // inner limit of 3 keeps the result at 1 or more, so it can be divided by.
    travel = juce::jmax (h - knobSize, 3) - 2;
    // Positions and widths are truncated separately, so columns may leave a pixel between them: at
    // width 640 column 1 covers 20 to 39 and column 2 starts at 41. bandAt assigns such pixels to
    // the column on their left.
    for (int i = 0; i < numBands; ++i)
        columns[(size_t) i] = { (int) ((float) i * colW), 0, (int) colW, h };

    // The gradient runs from the bottom edge up, so its proportions are heights: the middle colour
    // lies 40 % of the way up, and from 70 % upwards the high colour is constant.
    barGradient = juce::ColourGradient (barLow, 0.0f, (float) h, barHigh, 0.0f, 0.0f, false);
    barGradient.addColour (0.4, barMiddle);
    barGradient.addColour (0.7, barHigh);
    gradientHeight = h;
    // The background is drawn to the new size with the ground (paintGround).
    if (scaledBackground.getWidth() != w || scaledBackground.getHeight() != h)
        scaledBackground = {};
    ground.invalidate();

    boundsSet = true;
    // A window being resized repaints anyway: new levels wait for 200 ms.
    holdRepaint = true;
    holdStart = millisecondCounter();
    // During an elastic or spin drag the timer is already running at the step interval and must
    // keep it. timerCallback ends the hold itself in that case.
    if (dragMode != elastic && dragMode != spin)
        startTimer (holdMs);
}

//==============================================================================
void EqualControl::setValue (int band, float value)
{
    // NaN has to be refused here because jlimit would let it through. During a spin the values
    // change places between bands, so one written back from outside could land in a band it no
    // longer belongs to.
    if (! juce::isPositiveAndBelow (band, numBands) || std::isnan (value) || dragMode == elastic || dragMode == spin)
        return;
    values[(size_t) band] = juce::jlimit (0.0f, 1.0f, value);
}

int EqualControl::bandAt (int x) const noexcept
{
    // getRight is one past the column's last pixel and still counts as this band. The last band is
    // left out of the search and takes whatever remains, so an x left of the control gives band 0
    // and one right of it gives band 30.
    for (int i = 0; i < numBands - 1; ++i)
        if (x <= columns[(size_t) i].getRight())
            return i;
    return numBands - 1;
}

float EqualControl::valueAt (int y) const noexcept
{
    // The pointer stands for the knob's centre, hence the half knob. With a knob of 16 and a
    // travel of 182, y = 8 gives 1, y = 99 gives 0.5 and y = 190 gives 0. knobTop is the inverse,
    // less that half knob.
    const float v = 1.0f - (float) (y - knobSize / 2) / (float) juce::jmax (1, travel);
    return juce::jlimit (0.0f, 1.0f, v);
}

int EqualControl::knobTop (int band) const noexcept
{
    return (int) ((float) travel * (1.0f - getValue (band)));
}

void EqualControl::report (int code)
{
    // Stored before sending, since listeners read the code inside the synchronous call.
    changeCode = code;
    sendSynchronousChangeMessage();
}

//==============================================================================
void EqualControl::rotateDown()
{
    // The curve moves one band to the left and the first value wraps round to the last band.
    const float first = values[0];
    for (int i = 0; i < numBands - 1; ++i)
        values[(size_t) i] = values[(size_t) i + 1];
    values[numBands - 1] = first;
}

void EqualControl::rotateUp()
{
    const float last = values[numBands - 1];
    // Runs from the top down so that a value is copied on before its place is overwritten. The
    // curve moves one band to the right.
    for (int i = numBands - 2; i >= 0; --i)
        values[(size_t) i + 1] = values[(size_t) i];
    values[0] = last;
}

const juce::Image& EqualControl::ownImage (int band) const
{
    // Highlight 3 uses picture slot 4, which is also the blink picture; slot 3 is never chosen
    // here.
    switch (highlightType[(size_t) band])
    {
        case 0:
        case 1:
        case 2: return highlightImages[(size_t) highlightType[(size_t) band]];
        case 3: return highlightImages[4];
        default: return normalKnobImage;
    }
}

void EqualControl::clearSelection()
{
    for (int b = 0; b < numBands; ++b)
    {
        selected[(size_t) b] = false;
        // The blink may have left its own picture on the knob, so the band's normal or highlighted
        // one is put back.
        knobImages[(size_t) b] = ownImage (b);
    }
    selectionActive = false;
}

void EqualControl::startSteps()
{
    // A first elastic step within 10 ms of the press finds no measured time yet, and a rate of 0
    // keeps the knob where it is.
    elasticRate = 0.0f;
    lastStepTime = millisecondCounter();
    // Replaces the interval of a layout hold that may still be running. timerCallback then looks
    // after that hold during the drag.
    startTimer (stepMs);
}

//==============================================================================
void EqualControl::mouseDown (const juce::MouseEvent& e)
{
    ignoreGesture = false;
    const auto& m = e.mods;
    if (leaveCtrlAltToHost && m.isCtrlDown() && m.isAltDown())
    {
        // Remembered for the whole gesture, so the following drag and release are dropped as well.
        ignoreGesture = true;
        return;
    }

    const auto p = e.getPosition();
    downX = p.x;
    downY = p.y;
    resetDone = false;

    if (m.isAltDown())
    {
        values.fill (juce::jlimit (0.0f, 1.0f, resetValue));
        // A reset is complete with the press: mouseDrag and mouseUp return early on this flag, so
        // listeners get the reset code without a press or release code around it.
        resetDone = true;
        report (codeReset);
        repaint();
        return;
    }

    report (codePress);

    // The secondary button plays the part of a Mac's Control key (Control is Command here).
    const bool control = m.isPopupMenu(), command = m.isCommandDown();
    if (control && command)
    {
        // DrawElas anchors its line at this band's knob, although a spin turns the whole curve.
        currentBand = bandAt (p.x);
        dragMode = spin;
        anchorX = p.x;
        pointerX = p.x;
        pointerY = p.y;
        spinPosition = (float) p.x;
        startSteps();
        return;
    }
    if (control)
    {
        dragMode = rotate;
        anchorX = p.x;
        return;
    }

    const int b = bandAt (p.x);
    currentBand = b;
    if (command)
    {
        // The knob's centre in pixels, as a float, so that elasticStep can move it by fractions of
        // a pixel.
        knobY = (float) (knobSize / 2) + (float) travel * (1.0f - values[(size_t) b]);
        // Elastic steps blend the neighbours from this snapshot instead of from their own last
        // result, so repeated steps do not add up.
        savedValues = values;
        dragMode = elastic;
        pointerX = p.x;
        pointerY = p.y;
        startSteps();
        return;
    }
    if (m.isShiftDown())
    {
        const bool was = selected[(size_t) b];
        selected[(size_t) b] = ! was;
        if (was)
        {
            knobImages[(size_t) b] = ownImage (b);
            // A band taken out of the selection keeps its value on the press, but dragging on from
            // here draws values as a plain press would.
            dragMode = setBands;
        }
        else
        {
            // The knob's picture is not changed here; the next lit phase of the blink in SetSignal
            // does that.
            selectionActive = true;
            savedValues = values;
            dragMode = moveGroup;
        }
        repaint();
        return;
    }

    // A plain press outside the selection drops it and then sets the band. A press on a selected
    // band leaves the values alone until the pointer moves.
    if (! selected[(size_t) b] && selectionActive)
        clearSelection();
    if (selected[(size_t) b])
    {
        dragMode = moveGroup;
        return;
    }
    dragMode = setBands;
    values[(size_t) b] = valueAt (p.y);
    report (b);
    repaint();
}

void EqualControl::mouseDrag (const juce::MouseEvent& e)
{
    if (ignoreGesture || resetDone)
        return;
    const auto p = e.getPosition();
    dragTo (p.x, p.y);
}

void EqualControl::dragTo (int x, int y)
{
    switch (dragMode)
    {
        case setBands:
        {
            // Sets the band under the pointer at this event. Bands that a fast drag passes over
            // between two events keep their values.
            const int b = bandAt (x);
            values[(size_t) b] = valueAt (y);
            report (b);
            break;
        }
        case rotate:
        {
            const int d = anchorX - x;
            // The anchor jumps to the pointer, so one event turns the curve by one band at most:
            // from 100 to 94 and from 100 to 80 both rotate once to the left.
            if (d >= 5 || d <= -5)
            {
                anchorX = x;
                if (d >= 5)
                    rotateDown();
                else
                    rotateUp();
                report (codeSeveral);
            }
            break;
        }
        case moveGroup:
        {
            // The move is measured from the snapshot, so the shape survives the limits. With 0.5
            // grabbed and 0.9 beside it, a pull to 0.8 gives 0.8 and 1, and going back to 0.5
            // restores 0.9.
            const float delta = valueAt (y) - savedValues[(size_t) currentBand];
            for (int i = 0; i < numBands; ++i)
                if (selected[(size_t) i])
                    values[(size_t) i] = juce::jlimit (0.0f, 1.0f, savedValues[(size_t) i] + delta);
            report (codeSeveral);
            break;
        }
        case elastic:
            elasticStep (x, y);
            report (codeSeveral);
            break;
        case spin:
            // spinStep reports for each band it turns, so a step too short to turn one sends
            // nothing.
            spinStep (x);
            break;
        default:
            break;
    }
    // Kept for timerCallback, which repeats the drag from here while the pointer rests, and for
    // the end of the rubber band.
    pointerX = x;
    pointerY = y;
    repaint();
    if (dragMode == elastic || dragMode == spin)
        if (auto* parent = getParentComponent())
            parent->repaint(); // the rubber band is drawn over the siblings too
}

void EqualControl::elasticStep (int x, int y)
{
    const int b = currentBand;
    const auto& column = columns[(size_t) b];
    const int dx = x - (column.getX() + column.getWidth() / 2);
    const float k = (float) knobSize;
    // Stays 1 while the pointer is within two knob sizes of the column's centre, then falls. With
    // a knob of 16, a distance of 128 gives the root of 16 / 64, which is 0.5.
    const float spread = std::sqrt (k / juce::jmax (0.5f * (float) std::abs (dx), k));

    const auto now = millisecondCounter();
    // The difference is unsigned, so it stays right when the millisecond counter wraps round.
    if (now - lastStepTime > 10u)
    {
        // The share of the distance covered per millisecond, compounded over the elapsed time.
        // With a knob of 16 and 40 pixels to go it is 0.002, and 50 ms cover about 9.5 %, or 3.8
        // pixels. The share shrinks as the distance grows, so the speed stays near a 200th of the
        // knob size per millisecond.
        const float r0 = k / juce::jmax (200.0f * std::abs ((float) y - knobY), k);
        elasticRate = juce::jmin (1.0f, 1.0f - std::pow (1.0f - r0, (float) (now - lastStepTime)));
        lastStepTime = now;
    }
    knobY += ((float) y - knobY) * elasticRate;

    const float v = juce::jlimit (0.0f, 1.0f, 1.0f - (float) (int) (knobY - (float) (knobSize / 2)) / (float) juce::jmax (1, travel));
    values[(size_t) b] = v;

    // Near the column only the band moves; far from it the neighbours follow.
    const float w = 1.0f - spread;
    float wk = w;
    // The weight is multiplied by w for every band further out: with w = 0.5 the neighbours go 50
    // %, 25 % and 12.5 % of the way from their saved values to v. With w = 0 they return to the
    // saved values. The loop runs until both ends of the curve are passed.
    for (int n = 1; b - n >= 0 || b + n < numBands; ++n, wk *= w)
    {
        if (b - n >= 0)
            values[(size_t) (b - n)] = wk * v + (1.0f - wk) * savedValues[(size_t) (b - n)];
        if (b + n < numBands)
            values[(size_t) (b + n)] = wk * v + (1.0f - wk) * savedValues[(size_t) (b + n)];
    }
}

void EqualControl::spinStep (int x)
{
    const auto now = millisecondCounter();
    // lastStepTime is left alone here, so the time of a skipped call counts towards the next one.
    if (now - lastStepTime <= 20u)
        return;
    const auto elapsed = juce::jmin (now - lastStepTime, longestSpinStepMs);
    // The speed follows the distance from where the press began. 100 pixels to the right over 50
    // ms gives 250, which moves the position by 1.25; a band turns once the position leads the
    // anchor by more than 2.
    const float speed = (float) (x - downX) * ((float) elapsed / 20.0f);
    lastStepTime = now;
    spinPosition += speed / 200.0f;

    // A long step can cross several bands, and each one is rotated and reported separately. The
    // remainder stays in spinPosition for the next step.
    while ((float) anchorX - spinPosition > 2.0f)
    {
        anchorX -= 2;
        rotateDown();
        report (codeSeveral);
    }
    while ((float) anchorX - spinPosition < -2.0f)
    {
        anchorX += 2;
        rotateUp();
        report (codeSeveral);
    }
}

void EqualControl::mouseUp (const juce::MouseEvent&)
{
    if (resetDone || ignoreGesture)
        return;
    if (dragMode == elastic || dragMode == spin)
    {
        if (auto* parent = getParentComponent())
            parent->repaint();
        stopTimer();
        // The layout's hold would otherwise outlive the timer that ends it.
        holdRepaint = false;
        // Must come before the release report: setValue ignores writes in the elastic and spin
        // modes, so values written back by a listener would be lost.
        dragMode = setBands;
    }
    // mouseDown takes no snapshot when it grabs a band that is already selected, so the base for
    // that move is kept here.
    if (selectionActive)
        savedValues = values;
    report (codeRelease);
}

void EqualControl::timerCallback()
{
    if (dragMode == elastic || dragMode == spin)
    {
        // Repeats the step at the last pointer position, so the pull or spin continues without
        // mouse events.
        dragTo (pointerX, pointerY);
        if (holdRepaint && millisecondCounter() - holdStart >= (juce::uint32) holdMs)
            holdRepaint = false;
        return;
    }
    // Levels that arrived during the hold were taken without a repaint; a steady signal would
    // not move the bars again, so they are shown now.
    if (holdRepaint)
        repaint();
    holdRepaint = false;
    stopTimer();
}

//==============================================================================
void EqualControl::SetSignal (const float* levels)
{
    if (levels == nullptr)
        return;

    const int h = getHeight();
    // The bar's top is held between a fifth of the height and the bottom of the groove. At height
    // 200 with a knob of 16 that is 40 to 196: a level of 0.2 gives 70, while silence comes out at
    // 238 and is held to 196, where paint draws no bar.
    const int lo = (int) (0.2f * (float) h);
    const int hi = juce::jmax (lo, h - knobSize / 4);
    // Only the part of a bar that moved is painted again: below both tops it is the same.
    juce::RectangleList<int> moved;
    for (int i = 0; i < numBands; ++i)
    {
        // NaN would pass through jlimit, and converting it to int is undefined.
        const float level = std::isnan (levels[i]) ? silentLevel : levels[i];
        // Held to the bar's range as a float first: a huge level must not overflow the int.
        const float top = (float) (int) juce::jlimit ((float) lo, (float) hi, (level + 0.3f) * (float) h * 0.7f);
        const float was = bars[(size_t) i];
        if (top != was)
            moved.add (barArea (i, juce::jmin (top, was), juce::jmax (top, was)));
        bars[(size_t) i] = top;
    }
    bool knobsChanged = false;

    const auto now = millisecondCounter();
    // The blink has no timer of its own: its phase changes when levels arrive, at most once per
    // blinkMs.
    if (now - lastBlinkTime > blinkMs)
    {
        lastBlinkTime = now;
        if (blinkPhase)
        {
            for (int b = 0; b < numBands; ++b)
                if (selected[(size_t) b] && knobImages[(size_t) b] != blinkImage())
                {
                    knobImages[(size_t) b] = blinkImage();
                    knobsChanged = true;
                }
            blinkPhase = false;
        }
        else
        {
            for (int b = 0; b < numBands; ++b)
                if (knobImages[(size_t) b] == blinkImage() && blinkImage().isValid())
                {
                    knobImages[(size_t) b] = ownImage (b);
                    knobsChanged = true;
                }
            blinkPhase = true;
        }
    }

    // The bars and the blink have already been updated, so nothing is lost; timerCallback repaints
    // when the hold ends.
    if (holdRepaint)
        return;
    if (knobsChanged)
        repaint();
    else
        for (const auto& r : moved)
            repaint (r);
}

juce::Rectangle<int> EqualControl::barArea (int band, float top, float bottom) const
{
    const int w = getWidth(), h = getHeight();
    // This geometry has to match the bar in paint, or moved bars leave traces. At width 620 band 3
    // has its centre at 70 and a bar 2 wide from 70, so the area spans 69 to 73 with the margin.
    const float colW = (float) w / (float) numBands;
    const float cx = (float) (int) ((float) band * colW) + colW / 2.0f;
    const float barWidth = juce::jmax (2.0f, std::round (colW / 9.0f));
    const float left = (float) (int) cx + 1.0f - barWidth / 2.0f;
    const int x0 = (int) std::floor (left) - 1, x1 = (int) std::ceil (left + barWidth) + 1;
    // Capped at the height before the conversion, because a bar that has had no level yet holds
    // the largest float, which does not fit an int.
    const int y0 = (int) std::floor (juce::jmin (top, (float) h)) - 1, y1 = (int) std::ceil (juce::jmin (bottom, (float) h)) + 1;
    return juce::Rectangle<int> (x0, y0, x1 - x0, y1 - y0).getIntersection (getLocalBounds());
}

void EqualControl::SetControlHighliteInfo (long band, bool on, short colourIndex)
{
    if (! juce::isPositiveAndBelow (band, (long) numBands))
        return;
    const auto b = (size_t) band;
    // Colours outside 0 to 3 fall through the branches below and leave the band as it was.
    if (! on)
    {
        knobImages[b] = normalKnobImage;
        highlightType[b] = -1;
    }
    else if (colourIndex >= 0 && colourIndex <= 2)
    {
        knobImages[b] = highlightImages[(size_t) colourIndex];
        highlightType[b] = colourIndex;
    }
    else if (colourIndex == 3)
    {
        knobImages[b] = highlightImages[4];
        highlightType[b] = 3;
    }
    repaint();
}

//==============================================================================
const juce::Image& EqualControl::scaledKnob (const juce::Image& source, int width, int height)
{
    for (auto& k : scaledKnobs)
        if (k.source == source && k.scaled.getWidth() == width && k.scaled.getHeight() == height)
            return k.scaled;
    // A free entry, or the first one: eight entries hold every picture the control shows.
    auto* entry = &scaledKnobs[0];
    // An entry of another size counts as free, so pictures scaled for an earlier size or pixel
    // density are replaced first.
    for (auto& k : scaledKnobs)
        if (! k.source.isValid() || k.scaled.getWidth() != width || k.scaled.getHeight() != height)
        {
            entry = &k;
            break;
        }
    entry->source = source;
    entry->scaled = shrink (source, width, height);
    return entry->scaled;
}

void EqualControl::paint (juce::Graphics& g)
{
    if (! boundsSet)
        return;

    const int w = getWidth(), h = getHeight();
    const float colW = (float) w / (float) numBands;
    // Worked out before the ground is drawn, because paintGround takes the groove's ends from it.
    // The knob grows much more slowly than its column: a knob of 16 in columns twice the reference
    // width becomes 17.
    drawnKnobSize = knobSize;
    if (colW > (float) referenceColumnWidth)
        drawnKnobSize = (int) ((float) knobSize * std::pow (colW / (float) referenceColumnWidth, 0.15f));

    ground.draw (g, getLocalBounds(), [this] (juce::Graphics& layer)
                 { paintGround (layer); });
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

    if (gradientHeight != h)
    {
        barGradient = juce::ColourGradient (barLow, 0.0f, (float) h, barHigh, 0.0f, 0.0f, false);
        barGradient.addColour (0.4, barMiddle);
        barGradient.addColour (0.7, barHigh);
        gradientHeight = h;
    }

    const float density = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int knobW = drawnKnobSize, knobH = drawnKnobSize + 2;
    // The cached pictures are made in physical pixels: a 16 x 18 knob at density 2 is scaled to 32
    // x 36 and then drawn into the 16 x 18 area, so it stays sharp.
    const int pixelW = juce::jmax (1, juce::roundToInt ((float) knobW * density));
    const int pixelH = juce::jmax (1, juce::roundToInt ((float) knobH * density));
    if (needsRescale)
        for (auto& k : scaledKnobs)
            k = {};

    const int bottom = h - drawnKnobSize / 4;
    // The groove's width at the design size; wider columns get wider bars, to stay readable.
    const float barWidth = juce::jmax (2.0f, std::round (colW / 9.0f));
    for (int i = 0; i < numBands; ++i)
    {
        const float x = (float) i * colW;
        const float cx = (float) (int) x + colW / 2.0f;

        // A refresh repaints a few bars: the others are left alone.
        if (! g.clipRegionIntersects (columns[(size_t) i].withWidth (juce::jmax (columns[(size_t) i].getWidth(), (int) std::ceil (colW) + 1))))
            continue;

        // The band's output level: blue while low, orange in the middle, red near the top.
        const float barTop = bars[(size_t) i];
        if ((float) bottom > barTop)
        {
            g.setGradientFill (barGradient);
            g.fillRect ((float) (int) cx + 1.0f - barWidth / 2.0f, barTop, barWidth, (float) bottom - barTop);
        }

        const auto& picture = knobImages[(size_t) i];
        if (picture.isValid())
        {
            // Images take the opacity of the current fill: the knob's is whole.
            g.setOpacity (1.0f);
            const auto& scaled = scaledKnob (picture, pixelW, pixelH);
            const auto area = juce::Rectangle<float> ((float) (int) (x + colW / 2.0f - (float) drawnKnobSize / 2.0f), (float) knobTop (i),
                                                      (float) knobW, (float) knobH);
            g.drawImage (scaled, area);
        }
    }
    needsRescale = false;
    // DrawElas adds the control's position in its parent; the negative offset cancels it, since g
    // has its origin at the control here.
    DrawElas (g, -getX(), -getY());
}

void EqualControl::paintGround (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    if (background.isValid())
    {
        // The rescaled picture's last column is not quite opaque: the panel's grey shows there.
        g.fillAll (groundColour);
        const auto stretch = juce::AffineTransform::scale ((float) w / (float) background.getWidth(),
                                                           (float) h / (float) background.getHeight());
        if (g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f)
        {
            // Straight into the ground: the same pixels as a rescaled copy laid on it (the same
            // resampling and blends), without a second picture the size of the control.
            const juce::Graphics::ScopedSaveState state (g);
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (background, stretch);
        }
        else
        {
            // On a denser screen the ground enlarges the picture rescaled to the control's size.
            if (scaledBackground.getWidth() != w || scaledBackground.getHeight() != h)
                scaledBackground = background.rescaled (w, h, juce::Graphics::lowResamplingQuality);
            g.drawImageAt (scaledBackground, 0, 0);
        }
    }
    else
        g.fillAll (juce::Colour (0xff10161d));

    // The owner's level lines, at the knobs' centres for their values.
    for (const auto& guide : guides)
    {
        // The same conversion as a knob's centre: with a knob of 16 and a travel of 182, a value
        // of 0.5 lies at y = 99, where valueAt returns 0.5 again.
        const float y = (float) (knobSize / 2) + (float) travel * (1.0f - juce::jlimit (0.0f, 1.0f, guide.value));
        g.setColour (guide.emphasised ? juce::Colour (0x66ffd79d) : juce::Colour (0x1cffffff));
        g.fillRect (0.0f, std::floor (y), (float) w, 1.0f);
    }

    const float colW = (float) w / (float) numBands;
    const int grooveTop = drawnKnobSize / 4;
    for (int i = 0; i < numBands; ++i)
    {
        const float cx = (float) (int) ((float) i * colW) + colW / 2.0f;
        // The groove leaves a quarter of the drawn knob free at both ends, so its lower end meets
        // the bottom of the bars in paint.
        drawBevel (g, (int) cx, grooveTop, 2, (int) ((float) h - (float) drawnKnobSize / 2.0f), 2, grooveDark, grooveLight);
    }
}

void EqualControl::DrawElas (juce::Graphics& g, int dx, int dy)
{
    if (dragMode != elastic && dragMode != spin)
        return;
    const auto& column = columns[(size_t) currentBand];
    const float x0 = (float) (getX() + dx) + (float) column.getX() + (float) column.getWidth() * 0.5f;
    const float y0 = (float) (getY() + dy) + (float) travel * (1.0f - getValue (currentBand)) + (float) knobSize * 0.5f;
    const float x1 = (float) (getX() + pointerX + dx), y1 = (float) (getY() + pointerY + dy);
    // A black line one pixel down and to the right goes first, so the white one stays visible on
    // light backgrounds.
    g.setColour (juce::Colours::black);
    g.drawLine (x0 + 1.0f, y0 + 1.0f, x1 + 1.0f, y1 + 1.0f, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawLine (x0, y0, x1, y1, 1.0f);
}
