#include "ui/LayerCache.h"

#include <cmath>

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
        image = juce::Image (juce::Image::ARGB, area.getWidth() * (int) whole, area.getHeight() * (int) whole, true,
                             juce::SoftwareImageType());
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
