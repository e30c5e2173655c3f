#include "ui/LayerCache.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if JUCE_LINUX
#include <sys/mman.h>
#endif

namespace qor::ui
{
void LayerCache::draw (juce::Graphics& g, juce::Rectangle<int> area, const std::function<void (juce::Graphics&)>& paintLayer)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const float whole = std::round (scale);
    if (area.isEmpty() || whole < 1.0f || std::abs (scale - whole) > 0.001f)
    {
        paintLayer (g);
        return;
    }

    if (! image.isValid() || imageArea != area || imageScale != whole)
    {
        image = juce::Image (juce::Image::ARGB, area.getWidth() * (int) whole, area.getHeight() * (int) whole, true, LayerImageType());
        imageArea = area;
        imageScale = whole;
        juce::Graphics layer (image);
        layer.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (whole));
        paintLayer (layer);
    }
    // Back to logical pixels: under the display's scale a blit on whole physical pixels, whole
    // whatever the opacity the last colour left.
    constexpr int tileWidth = 64;
    // In columns, each only where the clip reaches it: a clip of many small rectangles (a
    // refresh's) costs a blit in proportion to the rows it spans times its rectangles.
    const auto placement = juce::AffineTransform::scale (1.0f / whole).translated ((float) area.getX(), (float) area.getY());
    for (int x = area.getX(); x < area.getRight(); x += tileWidth)
    {
        const auto tile = juce::Rectangle<int> (x, area.getY(), juce::jmin (tileWidth, area.getRight() - x), area.getHeight());
        if (! g.clipRegionIntersects (tile))
            continue;
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (tile);
        g.setOpacity (1.0f);
        g.drawImageTransformed (image, placement);
    }
}
} // namespace qor::ui

//==============================================================================
namespace
{
/** The pixels of a LayerImageType image: laid out as JUCE's software images are, always clear
    when made. A block of
    largeBlock bytes or more is mapped on its own, aligned to the large page size and advised to
    take large pages; smaller ones come from the heap. */
class LayerPixelData : public juce::ImagePixelData
{
public:
    LayerPixelData (juce::Image::PixelFormat format, int w, int h)
        : juce::ImagePixelData (format, w, h),
          pixelStride (format == juce::Image::RGB ? 3 : (format == juce::Image::ARGB ? 4 : 1)),
          lineStride ((pixelStride * juce::jmax (1, w) + 3) & ~3),
          bytes ((size_t) lineStride * (size_t) juce::jmax (1, h))
    {
#if JUCE_LINUX
        if (bytes >= largeBlock)
        {
            // Fresh anonymous pages read as zero: nothing to clear.
            mappedBytes = bytes + largePage;
            void* block = mmap (nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block != MAP_FAILED)
            {
                mapping = static_cast<juce::uint8*> (block);
                const auto start = (reinterpret_cast<std::uintptr_t> (mapping) + largePage - 1) & ~(std::uintptr_t) (largePage - 1);
                pixels = mapping + (start - reinterpret_cast<std::uintptr_t> (mapping));
                madvise (pixels, bytes, MADV_HUGEPAGE);
                return;
            }
            mappedBytes = 0;
        }
#endif
        // Cleared even when not asked: an image without alpha rescaled into one may leave its
        // edge unpainted, and then it reads as black rather than as what the heap held.
        heap.allocate (bytes, true);
        pixels = heap.get();
    }

    ~LayerPixelData() override
    {
#if JUCE_LINUX
        if (mapping != nullptr)
            munmap (mapping, mappedBytes);
#endif
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
    }

    void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y, juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const auto offset = (size_t) x * (size_t) pixelStride + (size_t) y * (size_t) lineStride;
        bitmap.data = pixels + offset;
        bitmap.size = bytes - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride;
        bitmap.pixelStride = pixelStride;
        if (mode != juce::Image::BitmapData::readOnly)
            sendDataChangeMessage();
    }

    Ptr clone() override
    {
        auto* copy = new LayerPixelData (pixelFormat, width, height);
        std::memcpy (copy->pixels, pixels, bytes);
        return *copy;
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<qor::ui::LayerImageType>(); }

private:
    static constexpr size_t largePage = 2u << 20;
    static constexpr size_t largeBlock = 2 * largePage;

    const int pixelStride, lineStride;
    const size_t bytes;
    juce::HeapBlock<juce::uint8> heap;
    juce::uint8* mapping = nullptr;
    size_t mappedBytes = 0;
    juce::uint8* pixels = nullptr;
};
} // namespace

namespace qor::ui
{
juce::ImagePixelData::Ptr LayerImageType::create (juce::Image::PixelFormat format, int width, int height, bool) const
{
    return *new LayerPixelData (format, width, height);
}

int LayerImageType::getTypeID() const
{
    // Any number but JUCE's own types' (1 native, 2 software, 3 OpenGL).
    return 0x716f72;
}
} // namespace qor::ui
