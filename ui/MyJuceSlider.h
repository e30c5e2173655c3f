#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The slider's track: dark from the minimum end to the value, light beyond, a 4-pixel dash in
    the highlight colour on the value. It records the track geometry it drew, which the slider's
    drag mapping uses. */
class MySliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    ~MySliderLookAndFeel() override = default;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override { return 0; }

    juce::Colour trackLightColour { 0xffc8c8c8 };
    juce::Colour trackDarkColour { 0xff555555 };
    juce::Colour trackLightDisabled { trackLightColour.brighter (0.8f) };
    juce::Colour trackDarkDisabled { trackDarkColour.brighter (0.8f) };
    int32_t trackStart = 0;
    int32_t trackLength = 100;
    juce::Colour highlightColour { juce::Colours::transparentBlack };
};

/** A slider that reports to its own listener list rather than JUCE's, which its mouse handling
    leaves alone: value changes (at once, or later on the message thread), drag start and drag
    end, every start with its end. The linear slider and the pad are both this.

    Threads: message thread. */
class MyReportingSlider : public juce::Slider,
                          public juce::AsyncUpdater
{
public:
    explicit MyReportingSlider (const juce::String& name) : juce::Slider (name) {}

    void addListener (juce::Slider::Listener* listener);
    void removeListener (juce::Slider::Listener* listener);

    void sendDragStart();
    void sendDragEnd();
    bool isDragging() const noexcept { return dragging; }

    /** Message thread: tells the listeners of a value change. */
    void handleAsyncUpdate() override;

private:
    bool dragging = false;
    juce::ListenerList<juce::Slider::Listener> listeners;
};

/** The linear value control of every panel: a thin track showing a value 0..1. Drag, wheel
    (Command: a tenth of the step), Alt-click (back to defaultValue) and Command-drag (elastic: the
    value glides towards the pointer, the owner draws a rubber band with DrawElas). It reports to
    its own listener list: value changes, drag start and drag end, every start with its end.

    Threads: message thread (mouse, timer, notifications). */
class MyJuceSlider : public MyReportingSlider,
                     public juce::Timer
{
public:
    explicit MyJuceSlider (const juce::String& name);
    ~MyJuceSlider() override;

    void setSliderStyle (juce::Slider::SliderStyle style) { juce::Slider::setSliderStyle (style); }
    /** Does nothing for the current value; otherwise sets it and, with notify, tells the listeners
        at once (synchronous) or later on the message thread. */
    void setValue (double value, bool notify, bool synchronous = true);
    void SetControlHighliteInfo (bool on, short colourIndex);
    juce::Colour getHighlightColour() const noexcept { return lookAndFeel.highlightColour; }

    bool isElastic() const noexcept { return elasticOn; }
    bool isWheelGestureOpen() const noexcept { return wheelOn; }

    /** The elastic rubber band, in the owner's coordinates (the owner's paintOverChildren). */
    void DrawElas (juce::Graphics& g);

    // Message thread: mouse events, painting and keys.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    /** Message thread, every 50 ms while a wheel gesture or an elastic drag runs. */
    void timerCallback() override;

    /** Restored by Alt-click; written by the owner. */
    float defaultValue = 0.0f;
    /** Millisecond counter of the elastic glide and the wheel gesture (tests use their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

private:
    void setValueAndNotify (double value);

    bool elasticOn = false;
    juce::uint32 elasticTime = 0;
    float elasticFactor = 0.0f;
    bool wheelOn = false;
    juce::uint32 wheelTime = 0;
    float thumbPosX = 0.0f, thumbPosY = 0.0f;
    bool hostClick = false;
    bool buttonHeld = false; // a press on this slider, until its release
    MySliderLookAndFeel lookAndFeel;
    float pointerX = 0.0f, pointerY = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJuceSlider)
};
