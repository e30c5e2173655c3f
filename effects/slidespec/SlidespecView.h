#pragma once

#include "ui/CurveBlocks.h"
#include "ui/MyJuceSlider2D.h"

#include <vector>

/** Slidespec's pad: the ball's x is the frequency shift and its y the frequency scale, drawn
    over the output spectrum as a line, 96 dB from the top edge to the bottom one, the frequency
    linear from 0 at the left to half the sample rate at the right.

    The pad keeps the last spectrum it was given, so that a new size draws it again at once;
    for 200 ms after a size change new spectra are taken without repainting (a window being
    resized repaints anyway). It paints through the pad's one OpenGL context when the pad has
    one, in software otherwise: both look the same. In software its ground and line are kept in
    a picture (qor::ui::LiveImage) that a refresh paints only where the line moved.

    Threads: message thread. */
class SlidespecView : public MyJuceSlider2D
{
public:
    static constexpr juce::uint32 lineColour = 0xff7fafff;
    /** The span of the level axis, top edge to bottom edge. */
    static constexpr double rangeDb = 96.0;
    static constexpr juce::uint32 holdMs = 200;

    SlidespecView();
    ~SlidespecView() override;

    /** Places the pad; the curve gets one value per pixel column and is drawn again from the
        last spectrum; starts the hold. */
    virtual void setBounds (int x, int y, int width, int height);
    /** numBins power values at the even entries of spectrum (entry 2j: bin j), the loudest of
        each column's share drawn; a value of 20 × numBins reaches the top edge. Null or empty
        draws silence. Repaints unless the hold runs. */
    virtual void setSpectrum (const float* spectrum, long numBins);
    /** Every column falls by dB towards silence (the audio has stopped); repaints when some
        column was still above the bottom edge. Returns true while one still is. */
    bool decay (double dB);
    /** Silence on every column. */
    void clear();

    /** Message thread, while painting: the grid and the neutral cross (the pad's cached ground),
        then the spectrum line. */
    void paintOverBackground (juce::Graphics&) override;
    void paintUnderBall (juce::Graphics&) override;
    /** Message thread: the picture of the ground and the line, then the ball, the rubber band and
        the highlight as the pad draws them; the pad's own painting where no picture serves. */
    void paint (juce::Graphics&) override;
    /** The elastic drag; ends the hold once it has run out. */
    void timerCallback() override;

    int getColumnCount() const noexcept { return columns; }
    const std::vector<float>& getCurve() const noexcept { return curve; }
    bool isHolding() const noexcept { return holding; }

private:
    /** The curve from the kept spectrum at the current size. */
    void computeCurve();
    void endHoldIfDue();
    void repaintCurve();
    /** Where the picture changes from the curve before to the current one (rows per column):
        the curve's moved features and its fills' stray samples. */
    void findMoved (std::vector<juce::Range<int>>& rows, const std::vector<float>& before);
    /** The body under the line and the line, of points (one per column). */
    void paintCurve (qor::ui::CurveCanvas&, const std::vector<float>& points) const;

    int columns = 0;
    std::vector<float> curve;
    std::vector<float> spectrumCopy; // one power per bin
    /** The curve the last repaint asked for; not valid after a size change. */
    std::vector<float> shown;
    bool shownValid = false;
    bool holding = false;
    juce::uint32 holdStart = 0;
    qor::ui::LiveImage picture;
    /** The curve the picture holds. */
    std::vector<float> pictured;
    /** The rows where the line moved since, column by column. */
    std::vector<juce::Range<int>> movedRows;
    /** What the picture's ground was painted from: the background picture and the ball size (a
        new size makes a new picture anyway). */
    const void* picturedBackground = nullptr;
    int picturedBall = 0;
    /** While the picture stands for the line, the pad's painting of the ball draws no line. */
    bool lineInPicture = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlidespecView)
};
