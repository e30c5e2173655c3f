#pragma once

#include "ui/LayerCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

/** The 31-band curve editor of the equalisers: one knob column per third-octave band over a
    background picture, with each band's output level as a bar in its groove.

    It holds the band values (0 bottom, 1 top) while the user edits them and reports every
    change through its change broadcaster with a code in changeCode: 0..30 one band set, -1
    several bands changed, -2 every band reset to resetValue, -3 a press starts, -4 it ends.
    Every report is delivered at once, so that a press's reports arrive in order, between its
    -3 and -4. The owner turns the codes into parameter changes and writes the values back from
    the processor.

    Mouse: a press sets the band under the pointer and a drag carries on across columns; Shift
    adds a band to (or takes it from) the selection, a press on a selected band moves the whole
    selection; Command-drag pulls one band elastically, its neighbours following the further the
    pointer is from its column; the secondary button (Control on a Mac) rotates the curve
    sideways, one band per 5 pixels, and with Command it spins continuously at a speed that
    follows the pointer; Alt resets every band. The wheel does nothing. Selected bands blink.

    Threads: message thread. */
class EqualControl : public juce::Component,
                     public juce::ChangeBroadcaster,
                     public juce::Timer
{
public:
    static constexpr int numBands = 31;
    static constexpr int codeSeveral = -1, codeReset = -2, codePress = -3, codeRelease = -4;
    enum DragMode
    {
        setBands = 0,
        rotate = 1,
        moveGroup = 2,
        elastic = 3,
        spin = 4
    };
    /** Silence, as the band levels give it: the bar disappears. */
    static constexpr float silentLevel = 1.40625f;

    EqualControl();
    ~EqualControl() override;

    void setBackground (const juce::Image& image);
    /** The normal knob; every band shows it. */
    void SetImage (const juce::Image& knob);
    /** The knobs of host highlights 0, 1, 2, a spare, and of highlight 3 and the selection. */
    void SetImages (const juce::Image& h0, const juce::Image& h1, const juce::Image& h2, const juce::Image& h3,
                    const juce::Image& h4);
    /** Places the control and lays out its columns (the knob size is fixed at the first). */
    void setBounds (int x, int y, int w, int h);

    /** Band 0..30 (others ignored), held to 0..1 (NaN ignored); ignored during an elastic or spin
        drag. No repaint. */
    void setValue (int band, float value);
    float getValue (int band) const noexcept { return values[(size_t) juce::jlimit (0, numBands - 1, band)]; }
    const std::array<float, numBands>& getValues() const noexcept { return values; }

    /** 31 band levels (0 loud, larger quieter; NaN counts as silence); null is ignored. Updates
        the bars, blinks the selection and repaints (unless a layout happened less than 200 ms
        ago). */
    void SetSignal (const float* levels);
    /** The host highlight of one band: colour 0..3, or off. */
    void SetControlHighliteInfo (long band, bool on, short colourIndex);
    /** base plus the band under x. */
    int ChooseControl (int x, long base) const noexcept { return (int) base + bandAt (x); }
    /** The elastic or spin drag's rubber band, shifted by (dx, dy) from the control's position
        in its parent. */
    void DrawElas (juce::Graphics& g, int dx, int dy);

    /** Level lines across the bands at these values (the owner knows what they mean). */
    struct Guide
    {
        float value;
        bool emphasised;
    };
    void setGuides (std::vector<Guide> newGuides);

    int bandAt (int x) const noexcept;
    float valueAt (int y) const noexcept;
    /** The top of band b's knob for its value. */
    int knobTop (int band) const noexcept;

    int getDragMode() const noexcept { return dragMode; }
    int getCurrentBand() const noexcept { return currentBand; }
    bool isSelected (int band) const noexcept { return juce::isPositiveAndBelow (band, numBands) && selected[(size_t) band]; }
    bool hasSelection() const noexcept { return selectionActive; }
    int getKnobSize() const noexcept { return knobSize; }
    int getDrawnKnobSize() const noexcept { return drawnKnobSize; }
    int getTravel() const noexcept { return travel; }
    float getBar (int band) const noexcept { return bars[(size_t) juce::jlimit (0, numBands - 1, band)]; }
    juce::Rectangle<int> getColumn (int band) const noexcept { return columns[(size_t) juce::jlimit (0, numBands - 1, band)]; }
    int getHighlightType (int band) const noexcept { return highlightType[(size_t) juce::jlimit (0, numBands - 1, band)]; }
    /** The picture band b's knob shows now. */
    const juce::Image& getKnobImage (int band) const noexcept { return knobImages[(size_t) juce::jlimit (0, numBands - 1, band)]; }
    bool isHoldingRepaint() const noexcept { return holdRepaint; }

    // Message thread: mouse events, painting and keys.
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    /** Message thread: every 50 ms during an elastic or spin drag (the pull goes on while the
        pointer rests); once, 200 ms after a layout. */
    void timerCallback() override;

    /** What Alt-click gives every band; written by the owner. */
    float resetValue = 0.0f;
    /** The code of the last report, read by the owner in its change callback. */
    int changeCode = 0;
    /** A press with Control and Alt held is left to the host (the AAX convention). */
    bool leaveCtrlAltToHost = false;
    /** The clock of the elastic and spin steps and of the blink (tests give their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

private:
    void layout();
    /** What changes only with the size, the background and the guides: the background, the
        level lines and the grooves. */
    void paintGround (juce::Graphics& g);
    /** The columns a bar covers, with a pixel of margin, between rows top and bottom. */
    juce::Rectangle<int> barArea (int band, float top, float bottom) const;
    void report (int code);
    void dragTo (int x, int y);
    void rotateDown();
    void rotateUp();
    void elasticStep (int x, int y);
    void spinStep (int x);
    void startSteps();
    void clearSelection();
    /** The picture a band shows when neither selected nor blinking. */
    const juce::Image& ownImage (int band) const;
    const juce::Image& blinkImage() const { return highlightImages[4]; }
    /** The knob picture at the size it is drawn, for the screen's pixel density. */
    const juce::Image& scaledKnob (const juce::Image& source, int width, int height);

    std::array<float, numBands> values {};
    std::array<float, numBands> savedValues {};
    int currentBand = 0;
    int dragMode = setBands;
    std::array<bool, numBands> selected {};
    bool selectionActive = false;
    std::array<int, numBands> highlightType {};
    std::array<juce::Image, numBands> knobImages;
    struct ScaledKnob
    {
        juce::Image source, scaled;
    };
    std::array<ScaledKnob, 8> scaledKnobs; // one per picture in use
    juce::Image normalKnobImage;
    std::array<juce::Image, 5> highlightImages;
    juce::Image background, scaledBackground;
    /** What the panel paints behind the control, under the background's edges. */
    const juce::Colour groundColour { 113, 113, 113 };
    qor::ui::LayerCache ground;
    std::array<juce::Rectangle<int>, numBands> columns {};
    int knobSize = 0;
    int drawnKnobSize = 0;
    int referenceColumnWidth = 0;
    int travel = 1;
    std::array<float, numBands> bars {};
    int anchorX = 0;
    int downX = 0, downY = 0;
    int pointerX = 0, pointerY = 0;
    float knobY = 0.0f;
    float spinPosition = 0.0f;
    float elasticRate = 0.0f;
    juce::uint32 lastStepTime = 0;
    juce::uint32 lastBlinkTime = 0;
    bool blinkPhase = false;
    juce::Colour grooveDark { juce::Colours::black };
    juce::Colour grooveLight { 200, 200, 200 };
    juce::Colour barLow { 0, 156, 250 }, barMiddle { 250, 195, 0 }, barHigh { 255, 0, 0 };
    juce::ColourGradient barGradient;
    int gradientHeight = -1;
    std::vector<Guide> guides;
    bool boundsSet = false;
    bool holdRepaint = false;
    juce::uint32 holdStart = 0;
    bool needsRescale = false;
    bool resetDone = false;
    bool ignoreGesture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqualControl)
};
