/*
 * Implements a two-axis pad whose ball shows an x and a y value from 0 to 1, with y growing
 * upwards. The values live in the pad's own fields, not in the juce::Slider value, and pass
 * through storeAxis, which tells the caller whether anything changed and so whether to notify.
 * Ball size and pad size give the offset and travel that painting, dragging and the elastic band
 * share, so a change of either must go through fitToSize. Painting stacks a cached ground, the
 * ball, the band and the highlight frame. A timer drives the elastic glide and ends wheel
 * gestures.
 */
#include "ui/MyJuceSlider2D.h"

#include "ui/Artwork.h"
#include "ui/StretchedPicture.h"
#include "ui/UiServices.h"

#include <cmath>

#if QOR_UI_OPENGL
#include <juce_opengl/juce_opengl.h>

namespace qor::ui
{
bool displayOffersOpenGL();
}
#endif

MySlider2DLookAndFeel::MySlider2DLookAndFeel()
    : ballImage (qor::ui::artwork::makeBallImage()), ballSize (qor::ui::artwork::defaultBallSize)
{
}

// The ball stays wholly inside the pad, so its centre travels the pad's size less one ball. A
// width of 200 and a ball of 20 give an offset of 10 and a travel of 180. The travel is at least 1
// because the drag code divides by it.
void MySlider2DLookAndFeel::setGeometry (int width, int height)
{
    ballOffsetX = ballSize / 2;
    travelWidth = juce::jmax (width - ballSize, 1);
    ballOffsetY = ballSize / 2;
    travelHeight = juce::jmax (height - ballSize, 1);
}

void MySlider2DLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                              juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The background is the pad's cached ground (MyJuceSlider2D::paint).
    auto* pad = dynamic_cast<MyJuceSlider2D*> (&slider);
    if (pad != nullptr)
        pad->paintUnderBall (g);
    // A slider that is not a pad gets the ball at the bottom left.
    const double X = pad != nullptr ? pad->xValue : 0.0, Y = pad != nullptr ? pad->yValue : 0.0;
    // The top left corner of the ball, not its centre: with a travel of 180, X = 0.5 puts the left
    // edge at 90. Y is turned over because pixels grow downwards.
    const int left = (int) (X * travelWidth), top = (int) ((1.0 - Y) * travelHeight);
    // The default ball is drawn from a finer picture; a smooth reduction keeps it round.
    g.setImageResamplingQuality (ballImage.getWidth() > ballSize ? juce::Graphics::highResamplingQuality
                                                                 : juce::Graphics::lowResamplingQuality);
    g.drawImage (ballImage, juce::Rectangle<float> ((float) left, (float) top, (float) ballSize, (float) ballSize));
}

//==============================================================================
struct MyJuceSlider2D::GLAttachment
#if QOR_UI_OPENGL
    : private juce::Timer
{
    explicit GLAttachment (juce::Component& c) : pad (c)
    {
        context.setComponentPaintingEnabled (true);
        context.attachTo (c);
        // Attaching does not tell whether a context can be made, so the timer looks for it every
        // 250 ms until it appears or the pad gives up.
        startTimer (250);
    }

    ~GLAttachment() override
    {
        stopTimer();
        context.detach();
    }

    bool isActive() const noexcept { return ! failed; }

    // Message thread: a pad on screen whose context could not be made paints in software.
    void timerCallback() override
    {
        if (! pad.isShowing())
        {
            // Time off screen does not count, and hiding the pad starts the count again.
            showingTicks = 0;
            return;
        }
        if (context.getRawContext() != nullptr)
        {
            stopTimer();
            return;
        }
        // Eight ticks on screen in a row, about two seconds, without a context count as failure.
        if (++showingTicks >= 8)
        {
            stopTimer();
            context.detach();
            // The object stays alive after a failure; this flag is what makes isUsingOpenGL answer
            // false from here on.
            failed = true;
            pad.repaint();
        }
    }

    juce::Component& pad;
    juce::OpenGLContext context;
    int showingTicks = 0;
    bool failed = false;
};
#else
{
    explicit GLAttachment (juce::Component&) {}
    bool isActive() const noexcept { return false; }
};
#endif

// Range and bar style make juce::Slider::paint call drawLinearSlider, where the ball is drawn. The
// OpenGL attachment is made only with a primary display that offers it and with QOR_NO_OPENGL
// unset or empty; otherwise openGL stays null.
MyJuceSlider2D::MyJuceSlider2D (const juce::String& name)
    : MyReportingSlider (name), lookAndFeel (std::make_unique<MySlider2DLookAndFeel>())
{
    // Black under the background: every pixel is the pad's own.
    setOpaque (true);
    setLookAndFeel (lookAndFeel.get());
    setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    setSliderStyle (juce::Slider::LinearBar);
    setRange (0.0, 1.0, 0.0);
    setWantsKeyboardFocus (false);
#if QOR_UI_OPENGL
    // Only where a display can give a context; elsewhere the pad paints in software.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr && qor::ui::displayOffersOpenGL()
        && juce::SystemStats::getEnvironmentVariable ("QOR_NO_OPENGL", {}).isEmpty())
        openGL = std::make_unique<GLAttachment> (*this);
#endif
}

MyJuceSlider2D::~MyJuceSlider2D()
{
    // The context is detached first, while the component it is attached to is still whole. The
    // look-and-feel is then released before its owning member is destroyed.
    openGL.reset();
    setLookAndFeel (nullptr);
}

bool MyJuceSlider2D::isUsingOpenGL() const noexcept
{
    // True from construction on, even while the context is still awaited, until the attachment
    // reports failure.
    return openGL != nullptr && openGL->isActive();
}

// Brings all that depends on the pad or ball size up to date. It does not repaint, so the callers
// do.
void MyJuceSlider2D::fitToSize()
{
    scaledFor = { getWidth(), getHeight() };
    ground.invalidate();
    lookAndFeel->setGeometry (getWidth(), getHeight());
    // The background is stretched to the new size with the ground (paintGround).
    auto& copy = lookAndFeel->scaledBackground;
    // A copy of the right size is kept, since a new ball leaves the background unchanged.
    if (copy.getWidth() != getWidth() || copy.getHeight() != getHeight())
        copy = {};
}

void MyJuceSlider2D::setBounds (int x, int y, int w, int h)
{
    juce::Component::setBounds (x, y, w, h);
    // A layout that keeps the size (a move, a second layout pass) keeps the cached ground: painting
    // it is a pass over every pixel of the pad.
    if (scaledFor == juce::Point<int> (w, h))
        return;
    fitToSize();
    repaint();
}

void MyJuceSlider2D::SetImage (const juce::Image& ball)
{
    SetImage (ball, ball.getWidth());
}

// The size is the side of the square in which the ball is drawn and may differ from the picture's
// own width. An invalid picture or a size of 0 or less keeps the present ball.
void MyJuceSlider2D::SetImage (const juce::Image& ball, int size)
{
    if (! ball.isValid() || size <= 0)
        return;
    lookAndFeel->ballImage = ball;
    lookAndFeel->ballSize = size;
    // The travel depends on the ball: a pad laid out before its ball came must follow.
    fitToSize();
    repaint();
}

void MyJuceSlider2D::setBackground (const juce::Image& background)
{
    lookAndFeel->backgroundImage = background;
    // Dropped here because fitToSize keeps a copy whose size still fits, and that copy would show
    // the former background.
    lookAndFeel->scaledBackground = {};
    fitToSize();
    repaint();
}

// Returns true only for a real change and repaints then. It neither limits the value nor tells the
// listeners: drag and wheel code clamp before the call and notify after it, while setXValue and
// setYValue stay silent.
bool MyJuceSlider2D::storeAxis (double& axis, double value)
{
    if (value == axis || std::isnan (value))
        return false;
    axis = value;
    repaint();
    return true;
}

void MyJuceSlider2D::setXValue (float value)
{
    storeAxis (xValue, (double) value);
}

void MyJuceSlider2D::setYValue (float value)
{
    storeAxis (yValue, (double) value);
}

void MyJuceSlider2D::mouseDown (const juce::MouseEvent& e)
{
    hostClick = false;
    juce::Component::BailOutChecker checker (this);

    if (e.mods.isCommandDown())
    {
        elasticOn = true;
        elasticTime = millisecondCounter();
        elasticFactor = 0.0f;
        startTimer (50);
    }
    else if (e.mods.isAltDown())
    {
        // Both defaults inside one gesture: the value changes are told before its end.
        sendDragStart();
        if (checker.shouldBailOut())
            return;
        // Two separate calls, because an || between them would skip the y axis whenever x had
        // changed. One notification then covers both.
        const bool changedX = storeAxis (xValue, (double) defaultX);
        const bool changedY = storeAxis (yValue, (double) defaultY);
        if (changedX || changedY)
        {
            handleAsyncUpdate();
            if (checker.shouldBailOut())
                return;
        }
        // The gesture is complete at the press, so the sendDragEnd of the later release finds
        // nothing to end.
        sendDragEnd();
        return;
    }

    pointerX = (float) e.getPosition().x;
    pointerY = (float) e.getPosition().y;
    // 0 leaves both axes free, 1 holds y while x moves, and 2 holds x while y moves.
    axisLock = 0;
    buttonHeld = true;
    sendDragStart();
    if (checker.shouldBailOut())
        return;
    mouseDrag (e);
}

void MyJuceSlider2D::mouseDrag (const juce::MouseEvent& e)
{
    if (hostClick || e.mods.isAltDown())
        return;

    int x = e.getPosition().x, y = e.getPosition().y;
    if (! e.mods.isShiftDown())
    {
        axisLock = 0;
    }
    else if (axisLock == 2)
    {
        x = (int) pointerX;
    }
    else if (axisLock == 1)
    {
        y = (int) pointerY;
    }
    else
    {
        // Shift picks the axis that leads by more than 2 pixels. From (50, 50) to (56, 52) the
        // distances are 6 and 2, so y is held at 50. The distances count from the previous drag
        // event, as the pointer fields are renewed at the end of each drag.
        const float dx = std::abs (pointerX - (float) x), dy = std::abs (pointerY - (float) y);
        if (dx > dy + 2.0f)
        {
            axisLock = 1;
            y = (int) pointerY;
        }
        else if (dy > dx + 2.0f)
        {
            axisLock = 2;
            x = (int) pointerX;
        }
    }

    if (! isEnabled())
        return;

    const auto& look = *lookAndFeel;
    // The ball's centre in pixels, the inverse of the mapping from pointer to value further down.
    ballX = (float) (xValue * look.travelWidth + look.ballOffsetX);
    ballY = (float) ((1.0 - yValue) * look.travelHeight + look.ballOffsetY);

    if (elasticOn)
    {
        const auto now = millisecondCounter();
        const auto elapsed = now - elasticTime;
        // Skips a zero step and a clock that went back; the unsigned subtraction also copes with
        // the counter's wrap.
        if (elapsed > 0 && elapsed < 0x80000000u)
        {
            const float d = std::hypot ((float) x - ballX, (float) y - ballY);
            // The share of the way covered per millisecond. At 16 pixels it is 16 / 2400, about
            // 0.0067, which over 50 ms compounds to a factor of about 0.28; close to the ball it
            // reaches 1 and the ball arrives.
            const float r = 16.0f / juce::jmax (150.0f * d, 16.0f);
            elasticTime = now;
            elasticFactor = juce::jmin (1.0f, 1.0f - std::pow (1.0f - r, (float) elapsed));
        }
    }

    // Limits the pointer to the pad and, in an elastic drag, goes only elasticFactor of the way
    // from the ball's centre to it. The result is a position for the centre, so the callers take
    // off the ball offset.
    const auto target = [this] (float t, float ball, float size)
    {
        float p = juce::jlimit (0.0f, size, t);
        if (elasticOn)
        {
            p = ball + (p - ball) * elasticFactor;
            if (p < 0.0f)
                p = 0.0f;
            else if (p >= size)
                p = size - 1.0f;
        }
        return p;
    };

    juce::Component::BailOutChecker checker (this);
    // Each axis is stored and reported by itself, so a diagonal move can notify twice, the first
    // time with the new x and the old y.
    if ((float) x != ballX)
    {
        const float p = target ((float) x, ballX, (float) getWidth());
        // With width 200 and a ball of 20, a pointer at 100 gives (100 - 10) / 180 = 0.5. Within
        // half a ball of the edge, x = 5 falls below 0 and is clamped.
        const double v = juce::jlimit (0.0, 1.0, (double) ((p - (float) look.ballOffsetX) / (float) look.travelWidth));
        if (storeAxis (xValue, v))
        {
            handleAsyncUpdate();
            if (checker.shouldBailOut())
                return;
        }
    }
    if ((float) y != ballY)
    {
        const float p = target ((float) y, ballY, (float) getHeight());
        const double v = juce::jlimit (0.0, 1.0, 1.0 - (double) ((p - (float) look.ballOffsetY) / (float) look.travelHeight));
        if (storeAxis (yValue, v))
        {
            handleAsyncUpdate();
            if (checker.shouldBailOut())
                return;
        }
    }

    // On a held axis this stores the held coordinate again, so the lock does not drift. The timer
    // and the band use this point too.
    pointerX = (float) x;
    pointerY = (float) y;
    // The band ends at the pointer, which can move without a change of value, so the repaint in
    // storeAxis is not enough.
    if (elasticOn)
        if (auto* parent = getParentComponent())
            parent->repaint();
}

void MyJuceSlider2D::mouseUp (const juce::MouseEvent&)
{
    if (hostClick)
        return;
    buttonHeld = false;
    juce::Component::BailOutChecker checker (this);
    sendDragEnd();
    if (checker.shouldBailOut() || ! elasticOn)
        return;
    if (auto* parent = getParentComponent())
        parent->repaint();
    stopTimer();
    elasticOn = false;
}

void MyJuceSlider2D::timerCallback()
{
    // The pause is checked during an elastic drag as well; buttonHeld then leaves the end of the
    // gesture to the release.
    if (wheelOn && millisecondCounter() - wheelTime >= 501)
    {
        // Only a press on this pad keeps the wheel's gesture open (its release ends it).
        wheelOn = false;
        if (! buttonHeld)
        {
            juce::Component::BailOutChecker checker (this);
            sendDragEnd();
            if (checker.shouldBailOut())
                return;
        }
    }

    if (! elasticOn)
    {
        // Nothing left to follow once the wheel's gesture has ended: no tick until the next one.
        if (! wheelOn)
            stopTimer();
        return;
    }
    // Repeats the drag at the stored point, so the ball goes on gliding while the mouse rests.
    mouseDrag (qor::ui::heldPointerDrag (*this, { pointerX, pointerY }));
}

void MyJuceSlider2D::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    juce::Component::BailOutChecker checker (this);
    if (! wheelOn)
    {
        sendDragStart();
        if (checker.shouldBailOut())
            return;
    }

    const float f = juce::ModifierKeys::currentModifiers.isCommandDown() ? 0.05f : 0.5f;
    // At the edge the clamp returns the present value, storeAxis answers false and no notification
    // goes out. From 0.98 a step of 0.05 ends at 1, and the next one is silent.
    if (wheel.deltaX != 0.0f && storeAxis (xValue, juce::jlimit (0.0, 1.0, xValue + (double) (wheel.deltaX * f))))
    {
        handleAsyncUpdate();
        if (checker.shouldBailOut())
            return;
    }
    if (wheel.deltaY != 0.0f)
    {
        float step = wheel.deltaY * f;
        if (wheel.isReversed)
            step = -step;
        if (storeAxis (yValue, juce::jlimit (0.0, 1.0, yValue + (double) step)))
        {
            handleAsyncUpdate();
            if (checker.shouldBailOut())
                return;
        }
    }

    wheelOn = true;
    // Renewed by each step, so the gesture lasts until about half a second after the last one.
    wheelTime = millisecondCounter();
    startTimer (50);
}

void MyJuceSlider2D::paint (juce::Graphics& g)
{
    ground.draw (g, getLocalBounds(), [this] (juce::Graphics& layer)
                 { paintGround (layer); });
    // Reaches drawLinearSlider, which draws the ball over the ground; the band and the frame must
    // follow to lie on top.
    juce::Slider::paint (g);
    // DrawElas adds the pad's position for use by a parent; the negative shift cancels it, as this
    // painting is in the pad's own coordinates.
    DrawElas (g, -getX(), -getY());
    qor::ui::drawHighlightFrame (g, *this, highlightColour);
}

// Runs only when the cached ground has to be made anew. Whatever changes with the values therefore
// belongs in paintUnderBall, which is called each time the ball is drawn.
void MyJuceSlider2D::paintGround (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
    qor::ui::drawStretched (g, lookAndFeel->backgroundImage, getWidth(), getHeight(), juce::Graphics::lowResamplingQuality,
                            lookAndFeel->scaledBackground);
    paintOverBackground (g);
}

void MyJuceSlider2D::SetControlHighliteInfo (bool on, short colourIndex)
{
    highlightColour = qor::ui::highlightColourFor (on, colourIndex, highlightColour);
    repaint();
}

void MyJuceSlider2D::DrawElas (juce::Graphics& g, int dx, int dy)
{
    if (! elasticOn)
        return;
    const auto& look = *lookAndFeel;
    // The ball's centre by the same formula as in mouseDrag, moved to parent coordinates and then
    // by dx and dy.
    const juce::Point<float> start ((float) getX() + (float) (xValue * look.travelWidth) + (float) look.ballOffsetX + (float) dx,
                                    (float) getY() + (float) ((1.0 - yValue) * look.travelHeight) + (float) look.ballOffsetY + (float) dy);
    const juce::Point<float> end ((float) getX() + pointerX + (float) dx, (float) getY() + pointerY + (float) dy);
    g.setColour (juce::Colour (0xff000000));
    g.drawLine ({ start.translated (1.0f, 1.0f), end.translated (1.0f, 1.0f) }, 1.0f);
    g.setColour (juce::Colour (0xffffffff));
    g.drawLine ({ start, end }, 1.0f);
}
