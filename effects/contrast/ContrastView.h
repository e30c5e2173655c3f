#pragma once

#include "ui/CurveBlocks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Contrast's spectrum display: the input spectrum as a thin line, the output spectrum as a line
    coloured from blue (quiet) through salmon to yellow (loud), 96 dB from the top edge to the
    bottom one and the frequency linear from 0 to half the sample rate; over them the two level
    thresholds as horizontal lines and the processed range (Begin, End) as vertical ones.

    The user drags the nearest line (Shift: Begin and End together; Alt-click: the defaults).
    The view keeps its own copy of the four values, holds them apart while dragging (End at
    least one pixel right of Begin, threshold 2 at least one pixel above threshold 1, all inside
    the view) and tells its owner through the posted messages "BeginDrag", "Drag" and "EndDrag";
    the owner reads the values back with getSeuils() and getFrequences().

    The view keeps the last spectra it was given, so that a new size draws them again and so
    that they can fall to silence once the audio stops; for 200 ms after a size change new
    spectra are taken without repainting (a window being resized repaints anyway). In software
    the ground and the spectra are kept in a picture (qor::ui::LiveImage) that a refresh paints
    only where the spectra moved; the range and the thresholds are drawn over it.

    Threads: message thread only. */
class ContrastView : public juce::Component,
                     public juce::ActionBroadcaster,
                     public juce::Timer
{
public:
    /** The span of the level axis, top edge to bottom edge. */
    static constexpr double rangeDb = 96.0;
    static constexpr juce::uint32 holdMs = 200;

    /** The line a press picked. */
    enum class Line
    {
        none,
        begin,
        end,
        threshold1,
        threshold2
    };

    struct Palette
    {
        juce::Colour gradientBottom { 82, 173, 214 };
        juce::Colour gradientMiddle { 239, 173, 148 };
        juce::Colour gradientTop { 247, 239, 115 };
        juce::Colour input { 138, 138, 116 };
        juce::Colour threshold1 { 165, 173, 181 };
        juce::Colour threshold2 { 247, 193, 132 };
        juce::Colour range { 165, 220, 173 };
    };
    static const Palette palette;

    ContrastView();
    ~ContrastView() override;

    /** Places the view; the curves get one value per pixel column and are drawn again from the
        last spectra; starts the hold. The owner places the view through this one. */
    virtual void setBounds (int x, int y, int width, int height);
    /** n power values at the even entries of input and output (entry 2k: bin k), the loudest of
        each column's share drawn; a power of 60 n reaches the top edge. A null array or n <= 0
        draws silence. Repaints unless the hold runs. */
    virtual void setSpectrum (const float* input, const float* output, long n);
    /** Threshold1 and Threshold2 as parameter values (each held to 0..1). */
    virtual void setSeuils (float threshold1, float threshold2);
    /** Begin and End as parameter values; End stays inside the view's last column. */
    virtual void setFrequences (float begin, float end);
    virtual void getSeuils (float* threshold1, float* threshold2);
    virtual void getFrequences (float* begin, float* end);
    virtual void setBackground (const juce::Image& image);
    /** The parameter values an Alt-click restores. */
    virtual void setDefaultValues (float threshold1, float threshold2, float begin, float end);

    /** Both spectra fall by dB towards silence (the audio has stopped); repaints when some column
        was still above the bottom edge. Returns true while one still is. */
    bool decay (double dB);

    // Message thread: painting, the drag protocol and the end of the hold.
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void timerCallback() override;

    int getColumnCount() const noexcept { return columns; }
    const std::vector<float>& getInputCurve() const noexcept { return inputCurve; }
    const std::vector<float>& getOutputCurve() const noexcept { return outputCurve; }
    /** Line positions as fractions of the height from the top (1 - threshold). */
    float getThresholdLine1() const noexcept { return line1; }
    float getThresholdLine2() const noexcept { return line2; }
    Line getSelectedLine() const noexcept { return selected; }
    bool isDragging() const noexcept { return dragging; }
    bool isHolding() const noexcept { return holding; }
    const juce::ColourGradient& getGradient() const noexcept { return gradient; }

    /** The clock of the hold (tests give their own). */
    std::function<juce::uint32()> millisecondCounter = []
    { return juce::Time::getMillisecondCounter(); };

private:
    void rebuildGradient();
    /** Repaints where the curves moved since the last call. */
    void repaintCurves();
    /** Where the picture changes from the curves before to the current ones (rows per column):
        the curves' moved features and their fills' stray samples. */
    void findMoved (std::vector<juce::Range<int>>& rows, const std::vector<float>& input, const std::vector<float>& output);
    void computeCurves();
    void endHoldIfDue();
    void clampValues();
    /** The background and the level lines. */
    void paintGround (juce::Graphics&);
    /** The bodies and lines of the spectra (one point per column each). */
    void paintCurves (qor::ui::CurveCanvas&, const std::vector<float>& input, const std::vector<float>& output) const;
    /** The dimmed sides, the thresholds and the range. */
    void paintLines (juce::Graphics&);

    int columns = 0;
    std::vector<float> inputCurve, outputCurve;
    std::vector<float> inputPowers, outputPowers; // the last spectra, one power per bin
    float line1 = 0.7f, line2 = 0.4f;
    float begin = 0.0f, end = 1.0f;
    float defaultThreshold1 = 0.3f, defaultThreshold2 = 0.6f, defaultBegin = 0.0f, defaultEnd = 1.0f;
    bool dragging = false;
    bool rangeDrag = false;
    float rangeWidth = 0.0f;
    float grabOffset = 0.0f;
    juce::ColourGradient gradient, faintGradient;
    /** The curves the last repaint asked for; not valid after a size change. */
    std::vector<float> shownInput, shownOutput;
    bool shownValid = false;
    juce::Image background;
    /** The background rescaled to the view's size, made only where the ground lays it rather than
        stretching it straight (qor::ui::drawStretched). */
    juce::Image scaledBackground;
    qor::ui::LiveImage picture;
    /** The curves the picture holds. */
    std::vector<float> picturedInput, picturedOutput;
    /** The rows where the curves moved since, column by column. */
    std::vector<juce::Range<int>> movedRows;
    Line selected = Line::none;
    bool holding = false;
    juce::uint32 holdStart = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContrastView)
};
