/*
 * Turns presses, drags, wheel steps and timer ticks into one value and reports it to the class's
 * own listener list. A press opens a gesture and hands on to the drag code, which maps the pointer
 * to a value with the track start and length stored by the last painting. Changes are stored
 * silently in juce::Slider, then announced through handleAsyncUpdate. One timer repeats the drag
 * at the last pointer position during an elastic glide and closes a wheel gesture after a pause. A
 * listener may delete the slider, hence the bail-out checks after calls that reach listeners.
 */
#include "ui/MyJuceSlider.h"

#include "ui/UiServices.h"

#include <cmath>

void MySliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto dark = slider.isEnabled() ? trackDarkColour : trackDarkDisabled;
    const auto light = slider.isEnabled() ? trackLightColour : trackLightDisabled;
    const int p = (int) sliderPos;
    const bool highlighted = highlightColour != juce::Colours::transparentBlack;

    if (slider.isHorizontal())
    {
        // mouseDrag divides by these, so a drag follows the track as last drawn; before the first
        // painting it works with the defaults 0 and 100.
        trackStart = x;
        trackLength = width;
        const float m = (float) height * 0.5f;
        g.setColour (dark);
        g.drawLine (0.0f, m, (float) p, m, 2.0f);
        g.setColour (light);
        g.drawLine ((float) p, m, (float) width, m, 2.0f);
        if (highlighted)
        {
            // Keeps the whole dash on the track. With width 100, a value at pixel 99 gives q = 98
            // and a dash from 96 to 100; a value at pixel 0 gives q = 2 and a dash from 0 to 4.
            const int q = juce::jmax (p + 2 > width ? width - 2 : p, 2);
            g.setColour (highlightColour);
            g.drawLine ((float) (q - 2), m, (float) (q + 2), m, 2.0f);
        }
    }
    else
    {
        trackStart = y;
        trackLength = height;
        const float m = (float) width * 0.5f;
        g.setColour (dark);
        // The minimum is at the bottom, so the dark part runs from the full height up to the
        // value.
        g.drawLine (m, (float) height, m, (float) p, 2.0f);
        g.setColour (light);
        g.drawLine (m, (float) p, m, 0.0f, 2.0f);
        if (highlighted)
        {
            const int q = juce::jmax (p + 2 > height ? height - 2 : p, 2);
            g.setColour (highlightColour);
            g.drawLine (m, (float) (q - 2), m, (float) (q + 2), 2.0f);
        }
    }
}

//==============================================================================
void MyReportingSlider::addListener (juce::Slider::Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void MyReportingSlider::removeListener (juce::Slider::Listener* listener)
{
    listeners.remove (listener);
}

void MyReportingSlider::handleAsyncUpdate()
{
    // A direct call also covers an update still waiting in the message queue; without this the
    // listeners would hear of the same value twice.
    cancelPendingUpdate();
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (juce::Slider::Listener& l)
                           { l.sliderValueChanged (this); });
}

void MyReportingSlider::sendDragStart()
{
    // The flag lets a press and a wheel run share one gesture: the second start does nothing, and
    // so does a second end in sendDragEnd.
    if (dragging)
        return;
    startedDragging();
    // Set before the listeners run, so isDragging() is already true inside sliderDragStarted;
    // sendDragEnd clears it before sliderDragEnded in the same way.
    dragging = true;
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (juce::Slider::Listener& l)
                           { l.sliderDragStarted (this); });
}

void MyReportingSlider::sendDragEnd()
{
    if (! dragging)
        return;
    stoppedDragging();
    dragging = false;
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (juce::Slider::Listener& l)
                           { l.sliderDragEnded (this); });
}

//==============================================================================
MyJuceSlider::MyJuceSlider (const juce::String& name)
    : MyReportingSlider (name)
{
    setWantsKeyboardFocus (false);
    setLookAndFeel (&lookAndFeel);
}

MyJuceSlider::~MyJuceSlider()
{
    // The look-and-feel is a member and is destroyed before the juce::Slider base, which must no
    // longer refer to it by then.
    setLookAndFeel (nullptr);
}

void MyJuceSlider::setValue (double value, bool notify, bool synchronous)
{
    // NaN compares unequal to everything, itself included, so it needs its own test to be kept out
    // of the slider.
    if (value == getValue() || std::isnan (value))
        return;
    juce::Slider::setValue (value, juce::dontSendNotification);
    if (! notify)
        return;
    if (synchronous)
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

void MyJuceSlider::SetControlHighliteInfo (bool on, short colourIndex)
{
    lookAndFeel.highlightColour = qor::ui::highlightColourFor (on, colourIndex, lookAndFeel.highlightColour);
    repaint();
}

void MyJuceSlider::setValueAndNotify (double value)
{
    if (value == getValue())
        return;
    juce::Slider::setValue (value, juce::dontSendNotification);
    handleAsyncUpdate();
}

void MyJuceSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::BailOutChecker checker (this);
    // Set before the gesture starts, so that a wheel pause running out during this press leaves
    // the gesture to mouseUp.
    buttonHeld = true;
    sendDragStart();
    if (checker.shouldBailOut())
        return;
    hostClick = false;

    if (e.mods.isAltDown())
    {
        // Compared as float, the type of defaultValue, so a stored double such as 0.1 counts as
        // equal to a default of 0.1f.
        if (defaultValue != (float) getValue())
        {
            juce::Slider::setValue (defaultValue, juce::dontSendNotification);
            triggerAsyncUpdate();
        }
        // The gesture stays open until the release. mouseDrag also returns while Alt is held, so a
        // small movement does not undo the reset.
        return;
    }

    if (e.mods.isCommandDown())
    {
        elasticOn = true;
        elasticTime = millisecondCounter();
        // With factor 0 the thumb stays where it is until at least a millisecond has passed; the
        // timer then moves it even if the mouse rests.
        elasticFactor = 0.0f;
        startTimer (50);
    }

    pointerX = (float) e.getPosition().x;
    pointerY = (float) e.getPosition().y;
    thumbPosX = thumbPosY = getPositionOfValue (getValue());
    // A plain press acts as a drag to the same point, so the value jumps to the pointer at once.
    mouseDrag (e);
}

void MyJuceSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (hostClick || e.mods.isAltDown() || ! isEnabled())
        return;

    const float pos = getPositionOfValue (getValue());
    thumbPosX = thumbPosY = pos;
    const float W = (float) getWidth(), H = (float) getHeight();
    const int x = e.getPosition().x, y = e.getPosition().y;
    const bool horizontal = isHorizontal();

    if (elasticOn)
    {
        const auto now = millisecondCounter();
        const auto elapsed = now - elasticTime;
        // The unsigned difference survives the counter's wrap: from 0xfffffffb to 5 is 10 ms. A
        // clock that steps back gives a huge difference, which is ignored, as is zero.
        if (elapsed > 0 && elapsed < 0x80000000u)
        {
            const float d = horizontal ? std::sqrt (((float) x - pos) * ((float) x - pos) + (float) (y * y))
                                       : std::sqrt ((float) (x * x) + ((float) y - pos) * ((float) y - pos));
            const float cross = horizontal ? H : W;
            // The share of the remaining way covered per millisecond, smaller the farther the
            // pointer is. With cross 20 and d 10 it is 20 / 1500, about 0.013; very near the thumb
            // it reaches 1.
            const float r = cross / juce::jmax (150.0f * d, cross);
            elasticTime = now;
            // Compounds that share over the elapsed time, so the glide depends little on the tick
            // length. A share of 0.013 over 50 ms gives a factor of about 0.48.
            elasticFactor = juce::jmin (1.0f, 1.0f - std::pow (1.0f - r, (float) elapsed));
        }
    }

    const auto& track = lookAndFeel;
    // At least 1, because the value is a quotient by this length.
    const float length = (float) juce::jmax (1, (int) track.trackLength);
    bool moved = false;
    double v = getValue();
    if (horizontal && (float) x != pos)
    {
        const float t = juce::jlimit (0.0f, W, (float) x);
        float p = t;
        if (elasticOn)
        {
            p = pos + (t - pos) * elasticFactor;
            if (p < 0.0f)
                p = 0.0f;
            else if (p >= W)
                p = W - 1.0f;
        }
        // With a track start of 0 and a length of 200, x = 50 gives 0.25. The clamp covers
        // pointers outside the track.
        v = juce::jlimit (0.0, 1.0, (double) ((p - (float) track.trackStart) / length));
        moved = true;
    }
    else if (! horizontal && (float) y != pos)
    {
        const float t = juce::jlimit (0.0f, H, (float) y);
        float p = t;
        if (elasticOn)
        {
            p = pos + (t - pos) * elasticFactor;
            if (p <= 0.0f)
                p = 1.0f;
            else if (p > H)
                p = H;
        }
        // Pixels grow downwards and the value upwards, so y = 50 on the same track gives 0.75.
        v = juce::jlimit (0.0, 1.0, (double) (1.0f - (p - (float) track.trackStart) / length));
        moved = true;
    }

    if (moved)
    {
        juce::Component::BailOutChecker checker (this);
        setValueAndNotify (v);
        if (checker.shouldBailOut())
            return;
    }

    pointerX = (float) x;
    pointerY = (float) y;
    // The rubber band reaches outside this component and is drawn by the owner, so the owner has
    // to repaint.
    if (elasticOn)
        if (auto* parent = getParentComponent())
            parent->repaint();
}

void MyJuceSlider::mouseUp (const juce::MouseEvent&)
{
    juce::Component::BailOutChecker checker (this);
    buttonHeld = false;
    sendDragEnd();
    if (checker.shouldBailOut() || hostClick || ! elasticOn)
        return;
    if (auto* parent = getParentComponent())
        parent->repaint();
    stopTimer();
    elasticOn = false;
}

void MyJuceSlider::timerCallback()
{
    // Each wheel step renews wheelTime, so a run of steps is one gesture that ends at the first
    // tick at least 501 ms after the last step. An elastic drag postpones this.
    if (wheelOn && ! elasticOn && millisecondCounter() - wheelTime >= 501)
    {
        // A press on this slider shares the wheel's gesture and its release ends it; any other
        // button held elsewhere must not keep the host gesture open.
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
    mouseDrag (qor::ui::heldPointerDrag (*this, { pointerX, pointerY }));
}

void MyJuceSlider::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY == 0.0f)
        return;

    juce::Component::BailOutChecker checker (this);
    // Only the first step of a run opens the gesture; if a press already has it open,
    // sendDragStart changes nothing.
    if (! wheelOn)
    {
        sendDragStart();
        if (checker.shouldBailOut())
            return;
    }

    // A deltaY of 0.1 moves the value by 0.05, or by 0.005 with Command.
    float step = wheel.deltaY * (juce::ModifierKeys::currentModifiers.isCommandDown() ? 0.05f : 0.5f);
    if (wheel.isReversed)
        step = -step;
    setValueAndNotify (juce::jlimit (0.0, 1.0, getValue() + (double) step));
    if (checker.shouldBailOut())
        return;

    wheelOn = true;
    wheelTime = millisecondCounter();
    startTimer (50);
}

void MyJuceSlider::DrawElas (juce::Graphics& g)
{
    if (! elasticOn)
        return;
    // Adding the slider's own position gives parent coordinates, in which the owner paints.
    const float X = (float) getX(), Y = (float) getY();
    const float pos = getPositionOfValue (getValue());
    const juce::Point<float> start = isHorizontal() ? juce::Point<float> (X + pos, Y + (float) getHeight() * 0.5f)
                                                    : juce::Point<float> (X + (float) getWidth() * 0.5f, Y + pos);
    const juce::Point<float> end (X + pointerX, Y + pointerY);
    g.setColour (juce::Colour (0xff000000));
    // A black line one pixel down and right, under the white one, keeps the band visible on light
    // and dark grounds.
    g.drawLine ({ start.translated (1.0f, 1.0f), end.translated (1.0f, 1.0f) }, 1.0f);
    g.setColour (juce::Colour (0xffffffff));
    g.drawLine ({ start, end }, 1.0f);
}
