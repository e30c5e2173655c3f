#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A level 0..1 as a bar: the owner's face picture, covered in black beyond the level, with an
    optional red peak line. Vertical (growing upwards) when higher than wide, else horizontal.

    Threads: message thread (the owner feeds levels from its periodic update). */
class MyJuceVuMeter : public juce::Component
{
public:
    explicit MyJuceVuMeter (const juce::String& name);
    ~MyJuceVuMeter() override;

    /** Call before setBounds: the face is fitted to the meter there. */
    void setImage (const juce::Image& face);
    void setBounds (int x, int y, int width, int height);
    /** Repaints only when either value changed (a NaN always counts as a change). */
    void setValues (float level, float peak);

    bool isVertical() const noexcept { return vertical; }
    float getLevel() const noexcept { return level; }
    float getPeak() const noexcept { return peak; }

    // Message thread: painting and keys.
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

private:
    juce::Image faceImage;
    juce::Image scaledFace;
    // The size scaledFace was fitted to (none until setBounds after setImage).
    juce::Point<int> fittedFor { -1, -1 };
    bool vertical = false;
    float level = 0.0f;
    float peak = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJuceVuMeter)
};
