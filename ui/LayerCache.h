#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qor::ui
{
/** Software images, pixel for pixel what juce::SoftwareImageType makes, whose large pixel blocks
    the system may back with large pages. A fresh block of a window 4000 wide (47 MB) costs one
    page fault per 4 KiB at its first touch, which on a virtual machine took longer than painting
    it; with large pages it is a few dozen. Pictures rescaled from one of these (juce::Image::
    rescaled keeps the source's type) and their copies are of this type as well. */
class LayerImageType : public juce::ImageType
{
public:
    juce::ImagePixelData::Ptr create (juce::Image::PixelFormat, int width, int height, bool clearImage) const override;
    int getTypeID() const override;
};

/** A layer of a component that changes only with its size, its display scale, or when its owner
    says so (invalidate()): painted once into an image at the physical scale of the Graphics it is
    drawn with, and composed from that image afterwards.

    The composed pixels are those painting the layer directly gives, provided the layer is the
    bottom of what the component paints and opaque over its whole area: the image then lands on
    the same pixel grid and replaces whatever was under it. That grid is only whole where the
    display scale is a whole number (1, 2 ...), as a component's position is a whole number of
    logical pixels; at other scales the layer is painted directly.

    Threads: message thread (painting). */
class LayerCache
{
public:
    /** Draws the layer covering area (the component's coordinates) with paintLayer, which paints
        it in those coordinates. */
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paintLayer);
    /** The next draw paints the layer again. */
    void invalidate() noexcept { image = {}; }
    bool isValid() const noexcept { return image.isValid(); }

private:
    juce::Image image;
    juce::Rectangle<int> imageArea;
    float imageScale = 0.0f;
};
} // namespace qor::ui
