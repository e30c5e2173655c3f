// A picture stretched straight onto a ground gives the pixels of the same picture rescaled first
// and then laid on it: the controls that fill their ground with a stretched background draw it
// straight, without a second picture the size of the control.

#include "ui/LayerCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/** A background as the artwork renders them: gradients, a translucent shape, edges. */
juce::Image makeBackground (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true, qor::ui::LayerImageType());
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff111b28), 0.0f, 0.0f, juce::Colour (0xff070b11), 0.0f, (float) h, false));
    g.fillAll();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x30426aa8), 0.0f, (float) h, juce::Colour (0x00426aa8), (float) w,
                                             0.0f, true));
    g.fillAll();
    g.setColour (juce::Colour (0x80ffd79d));
    g.fillEllipse (juce::Rectangle<float> (0.2f * (float) w, 0.1f * (float) h, 0.5f * (float) w, 0.6f * (float) h));
    g.setColour (juce::Colours::white);
    g.drawLine (0.0f, (float) h, (float) w, 0.0f, 1.0f);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getFormat() != b.getFormat() || a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (da.pixelStride * a.getWidth());
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), rowBytes) != 0)
            return false;
    return true;
}

struct StretchCase
{
    const char* name;
    int sourceWidth, sourceHeight;
    int width, height; // the ground's
    juce::Graphics::ResamplingQuality quality;
    juce::uint32 ground;
};

// The ground is an image of the control's size and the picture is stretched to all of it, as in
// a layer: each row is one span from the first pixel to the last, as in the rescaled copy.
const StretchCase stretchCases[] = {
    { "enlarged, nearest pixel", 200, 120, 1001, 683, juce::Graphics::lowResamplingQuality, 0xff717171 },
    { "enlarged far, nearest pixel", 64, 48, 3700, 2590, juce::Graphics::lowResamplingQuality, 0xff717171 },
    { "reduced, nearest pixel", 640, 480, 301, 211, juce::Graphics::lowResamplingQuality, 0xff000000 },
    { "enlarged, smooth", 300, 300, 977, 733, juce::Graphics::mediumResamplingQuality, 0xff4e564e },
    { "enlarged far, smooth", 300, 300, 3708, 2696, juce::Graphics::mediumResamplingQuality, 0xff4e564e },
};

class StretchedPicture : public ::testing::TestWithParam<StretchCase>
{
};

TEST_P (StretchedPicture, StraightOntoTheGroundEqualsRescaledThenLaid)
{
    const auto& c = GetParam();
    const auto background = makeBackground (c.sourceWidth, c.sourceHeight);
    const auto ground = [&c]
    {
        juce::Image image (juce::Image::ARGB, c.width, c.height, true, qor::ui::LayerImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (c.ground));
        return image;
    };

    auto rescaledThenLaid = ground();
    {
        const auto scaled = background.rescaled (c.width, c.height, c.quality);
        juce::Graphics g (rescaledThenLaid);
        g.setColour (juce::Colour (c.ground));
        g.drawImageAt (scaled, 0, 0);
    }

    auto straight = ground();
    {
        juce::Graphics g (straight);
        g.setColour (juce::Colour (c.ground));
        g.setImageResamplingQuality (c.quality);
        g.drawImageTransformed (background, juce::AffineTransform::scale ((float) c.width / (float) c.sourceWidth,
                                                                          (float) c.height / (float) c.sourceHeight));
    }
    EXPECT_TRUE (samePixels (rescaledThenLaid, straight)) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Cases, StretchedPicture, ::testing::ValuesIn (stretchCases));
} // namespace
