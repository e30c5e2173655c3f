#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

/** A thin strip showing a magnitude spectrum as a row of coloured lines, one per pixel of its
    length: horizontal (the input spectrum under the curve) or vertical (the output spectrum
    beside it, lowest frequency at the bottom). A click cycles through four palettes.

    Threads: message thread. */
class SpectrobendView : public juce::Component
{
public:
    static constexpr int numPalettes = 4;
    static constexpr int paletteSize = 256;
    using Palette = std::array<juce::Colour, paletteSize>;

    SpectrobendView();
    ~SpectrobendView() override;

    /** Places the strip; the longer side gives the number of lines, whose levels start at 0. */
    virtual void setBounds (int x, int y, int w, int h);
    /** count power values spread over the lines (the loudest value of each line's share), as
        palette entries 0..255; repaints. */
    virtual void setSpectrum (const float* spectrum, long count);
    /** Every level falls by amount palette entries (not below 0); repaints when any was lit.
        Returns true while some level is still above 0. */
    bool decay (float amount);
    /** Every level back to 0. */
    void clear();

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int getStripLength() const noexcept { return stripLength; }
    bool isVertical() const noexcept { return vertical; }
    int getPaletteIndex() const noexcept { return paletteIndex; }
    float getLevel (int line) const noexcept { return juce::isPositiveAndBelow (line, stripLength) ? levels[(size_t) line] : 0.0f; }
    const std::vector<float>& getLevels() const noexcept { return levels; }
    static const Palette& getPalette (int index);

private:
    int stripLength = 0;
    std::vector<float> levels;
    int paletteIndex = 1;
    bool vertical = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrobendView)
};
