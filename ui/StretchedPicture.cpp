/*
 * Stretches a picture either straight into the pixels of the image being painted or through a
 * rescaled copy. straightArea inspects the renderer's state and gives the target area only when
 * every condition for the direct way holds. drawStretched then wraps that area in an AreaPixelData
 * and paints into it, and otherwise falls back to the caller's copy.
 */
#include "ui/StretchedPicture.h"

#include "ui/RendererState.h"

namespace qor::ui
{
namespace
{
/** An area of another software image, as an image of its own whose origin is the area's corner:
    painting it writes the other image's pixels. */
class AreaPixelData final : public juce::ImagePixelData
{
public:
    AreaPixelData (const juce::Image& imageToUse, juce::Rectangle<int> areaToUse)
        : juce::ImagePixelData (imageToUse.getFormat(), areaToUse.getWidth(), areaToUse.getHeight()),
          image (imageToUse), area (areaToUse)
    {
    }

    // The juce::Image made from *this takes a counted reference, so the object must live on the
    // heap and be owned by an Image, as in drawStretched.
    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        // Coordinates are moved into the other image: with the area at (10, 20), a request at (3,
        // 4) starts at (13, 24) and runs to the area's far corner.
        const juce::Image::BitmapData whole (image, area.getX() + x, area.getY() + y, area.getWidth() - x, area.getHeight() - y, mode);
        bitmap.data = whole.data;
        bitmap.size = whole.size;
        bitmap.pixelFormat = whole.pixelFormat;
        bitmap.lineStride = whole.lineStride;
        bitmap.pixelStride = whole.pixelStride;
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    // A copy holds pixels of its own.
    Ptr clone() override { return image.getClippedImage (area).createCopy().getPixelData(); }
    std::unique_ptr<juce::ImageType> createType() const override { return image.getPixelData()->createType(); }

private:
    // A counted handle: it keeps alive the pixels that the bitmaps point into.
    juce::Image image;
    juce::Rectangle<int> area;
};

/** The area of the image g paints on that (0, 0, width, height) of g covers, when a straight
    stretch there gives the pixels of the rescaled copy laid; empty otherwise. */
juce::Rectangle<int> straightArea (juce::Graphics& g, const juce::Image& picture, int width, int height, juce::Image& target)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr || picture.getFormat() != juce::Image::ARGB)
        return {};
    const auto& state = RendererState::of (*renderer);
    using Regions = RendererState::Regions;
    // Null for a clip that is not a plain list of rectangles, which sends the drawing to the copy.
    const auto* region = dynamic_cast<const Regions::RectangleListRegion*> (state.clip.get());
    // Images are drawn with the fill colour's alpha, so anything below 0xff would need blending
    // that the straight way leaves out.
    if (region == nullptr || ! state.transform.isOnlyTranslated || ! state.fillType.isColour()
        || state.fillType.colour.getAlpha() != 0xff || state.image.getFormat() != juce::Image::ARGB)
        return {};
    const juce::Rectangle<int> area (state.transform.offset.x, state.transform.offset.y, width, height);
    // The new context knows only the area's own bounds, so a clip that cut into the area would be
    // painted over.
    if (! state.image.getBounds().contains (area) || ! region->clip.containsRectangle (area))
        return {};
    target = state.image;
    return area;
}
} // namespace

void drawStretched (juce::Graphics& g, const juce::Image& picture, int width, int height,
                    juce::Graphics::ResamplingQuality quality, juce::Image& copy)
{
    if (! picture.isValid() || width <= 0 || height <= 0)
        return;
    juce::Image target;
    const auto area = straightArea (g, picture, width, height, target);
    if (! area.isEmpty())
    {
        // The Image owns the new pixel data and frees it with its last reference.
        juce::Image window (*new AreaPixelData (target, area));
        juce::Graphics straight (window);
        straight.setImageResamplingQuality (quality);
        straight.drawImageTransformed (picture, juce::AffineTransform::scale ((float) width / (float) picture.getWidth(),
                                                                              (float) height / (float) picture.getHeight()));
        return;
    }
    // Only the size is compared: the caller must clear copy when picture or quality changes at the
    // same size.
    if (copy.getWidth() != width || copy.getHeight() != height)
        copy = picture.rescaled (width, height, quality);
    g.drawImageAt (copy, 0, 0);
}
} // namespace qor::ui
