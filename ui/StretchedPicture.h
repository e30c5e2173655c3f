#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qor::ui
{
/** Paints picture stretched over (0, 0, width, height) of g with quality: the pixels of
    picture.rescaled (width, height, quality) laid at g's origin.

    Where g paints a software image at a display scale of 1, at full opacity, clipped to
    rectangles that hold the whole area, the picture is stretched straight into the image's
    pixels there, through an image of that area's own: JUCE's resampler then steps along each row
    from the same ends as in the rescaled copy (through g's own placement the steps start from a
    translated position and land 1/256 of a pixel apart here and there). Elsewhere (a denser
    screen, a clip inside the area, another renderer) the rescaled copy is laid, made into copy
    when its size differs; copy is left alone on the straight path.

    Threads: message thread (painting). */
void drawStretched (juce::Graphics& g, const juce::Image& picture, int width, int height,
                    juce::Graphics::ResamplingQuality quality, juce::Image& copy);
} // namespace qor::ui
