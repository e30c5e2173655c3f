#pragma once

#include "ui/LayerCache.h"
#include "ui/MyJuceSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The pad's look: its background picture and the ball at the value position. */
class MySlider2DLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MySlider2DLookAndFeel();
    ~MySlider2DLookAndFeel() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override { return ballSize / 2; }

    /** The ball area and travel for a pad of width x height. */
    void setGeometry (int width, int height);

    juce::Image ballImage;
    juce::Image backgroundImage;
    /** The background rescaled to the pad's size, made only where a ground lays it rather than
        stretching it straight (qor::ui::drawStretched). */
    juce::Image scaledBackground;
    int32_t ballSize = 16;
    int32_t ballOffsetX = 8;
    int32_t travelWidth = 1;
    int32_t ballOffsetY = 8;
    int32_t travelHeight = 1;
};

/** A rectangular pad whose ball marks two values, X (left to right) and Y (bottom to top), 0..1.
    Drag (Shift locks to the first dominant axis), wheel (both axes; Command: a tenth of the
    step), Alt-click (back to both defaults) and Command-drag (elastic glide with a rubber band).
    Reports to its own listener list like MyJuceSlider: value changes, drag start and end, every
    start with its end.

    Threads: message thread. Painting is software unless an OpenGL context could be attached
    (builds with QOR_UI_OPENGL on a display that offers one); both look the same. */
class MyJuceSlider2D : public MyReportingSlider,
                       public juce::Timer
{
public:
    explicit MyJuceSlider2D (const juce::String& name);
    ~MyJuceSlider2D() override;

    /** Places the pad and fits the ball travel and the background to its size. */
    void setBounds (int x, int y, int w, int h);
    /** The ball picture; its width is the ball size. */
    void SetImage (const juce::Image& ball);
    /** The ball picture drawn size pixels wide (a finer picture stays sharp on dense screens). */
    void SetImage (const juce::Image& ball, int size);
    void setBackground (const juce::Image& background);
    void setXValue (float value);
    void setYValue (float value);
    /** The host highlight: a 1-pixel frame around the pad. */
    void SetControlHighliteInfo (bool on, short colourIndex);
    juce::Colour getHighlightColour() const noexcept { return highlightColour; }

    bool isElastic() const noexcept { return elasticOn; }
    int getAxisLock() const noexcept { return axisLock; }
    bool isUsingOpenGL() const noexcept;

    /** Message thread, while painting: what a derived pad draws over the background and under
        the ball (its own coordinates). */
    virtual void paintUnderBall (juce::Graphics&) {}
    /** Message thread, while painting: what a derived pad draws over the background that changes
        only with the size (a grid); painted once per size and scale, before paintUnderBall. */
    virtual void paintOverBackground (juce::Graphics&) {}
    /** The next paint draws the pad's ground (background and paintOverBackground) again. */
    void groundChanged() noexcept { ground.invalidate(); }
    /** Message thread, while painting: the pad's ground, black, the background stretched over
        the pad, then paintOverBackground. */
    void paintGround (juce::Graphics&);

    /** The rubber band shifted by (dx, dy) from the pad's position in its parent. */
    void DrawElas (juce::Graphics& g, int dx, int dy);

    // Message thread: mouse events, painting and keys.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    /** Message thread, every 50 ms while a wheel gesture or an elastic drag runs. */
    void timerCallback() override;

    float defaultX = 0.5f, defaultY = 0.5f;
    double yValue = 0.0, xValue = 0.0;
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

private:
    /** Fits the ball travel to the size and lets the ground follow it. */
    void fitToSize();
    bool storeAxis (double& axis, double value);

    bool elasticOn = false;
    juce::uint32 elasticTime = 0;
    float elasticFactor = 0.0f;
    bool wheelOn = false;
    juce::uint32 wheelTime = 0;
    float ballX = 0.0f, ballY = 0.0f;
    bool buttonHeld = false;
    int32_t axisLock = 0;
    std::unique_ptr<MySlider2DLookAndFeel> lookAndFeel;
    qor::ui::LayerCache ground;
    // The size the ball travel and the ground were fitted to.
    juce::Point<int> scaledFor { -1, -1 };
    float pointerX = 0.0f, pointerY = 0.0f;
    bool hostClick = false;
    juce::Colour highlightColour { juce::Colours::transparentBlack };
    struct GLAttachment;
    std::unique_ptr<GLAttachment> openGL;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJuceSlider2D)
};
