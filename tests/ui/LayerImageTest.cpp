// The layers' image type: the same pixels as JUCE's software images, small and large, through
// drawing, rescaling and copying. And a picture stretched straight into a layer gives the pixels
// of the same picture rescaled first and then laid in it: a control whose ground is a stretched
// background draws it straight, without a second picture the size of the control, also where its
// ground lies within a larger picture (qor::ui::drawStretched).

#include "ui/Artwork.h"
#include "ui/LayerCache.h"
#include "ui/MyJuceSlider2D.h"
#include "ui/StretchedPicture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
/** A picture that touches every pixel with blends, edges and text. */
void drawPicture (juce::Graphics& g, int w, int h)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff203040), 0.0f, 0.0f, juce::Colour (0x80c0a060), (float) w,
                                             (float) h, false));
    g.fillAll();
    g.setColour (juce::Colour (0xc0ffd79d));
    g.fillEllipse (juce::Rectangle<float> (0.1f * (float) w, 0.2f * (float) h, 0.7f * (float) w, 0.5f * (float) h));
    g.setColour (juce::Colours::black);
    g.drawLine (0.0f, (float) h, (float) w, 0.0f, 1.5f);
    g.setFont (14.0f);
    g.drawText ("Layer", 3, 3, 60, 18, juce::Justification::centredLeft);
}

juce::Image painted (juce::Image image)
{
    juce::Graphics g (image);
    drawPicture (g, image.getWidth(), image.getHeight());
    return image;
}

/** Whether two images have the same format, size and bytes. */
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

bool allZero (const juce::Image& image)
{
    const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
    const auto rowBytes = (size_t) (d.pixelStride * image.getWidth());
    for (int y = 0; y < image.getHeight(); ++y)
        for (size_t i = 0; i < rowBytes; ++i)
            if (d.getLinePointer (y)[i] != 0)
                return false;
    return true;
}

bool isLayerType (const juce::Image& image)
{
    return image.getPixelData()->createType()->getTypeID() == qor::ui::LayerImageType().getTypeID();
}

struct ImageCase
{
    const char* name;
    juce::Image::PixelFormat format;
    int width, height;
};

// Heap-backed (small) and separately mapped (large) pixel blocks, odd widths included.
const ImageCase imageCases[] = {
    { "small ARGB", juce::Image::ARGB, 37, 21 },
    { "small RGB", juce::Image::RGB, 37, 21 },
    { "small single channel", juce::Image::SingleChannel, 37, 21 },
    { "large ARGB", juce::Image::ARGB, 1501, 1003 },
    { "large RGB", juce::Image::RGB, 1501, 1003 },
    { "large single channel", juce::Image::SingleChannel, 2999, 2003 },
};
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

} // namespace

//==============================================================================
TEST (LayerImage, PaintsRescalesAndCopiesAsASoftwareImage)
{
    for (const auto& c : imageCases)
    {
        SCOPED_TRACE (c.name);
        const juce::Image layer (c.format, c.width, c.height, true, qor::ui::LayerImageType());
        EXPECT_TRUE (allZero (layer));
        EXPECT_TRUE (allZero (juce::Image (c.format, c.width, c.height, false, qor::ui::LayerImageType())));

        const auto fromLayer = painted (layer);
        const auto fromSoftware = painted (juce::Image (c.format, c.width, c.height, true, juce::SoftwareImageType()));
        EXPECT_TRUE (samePixels (fromLayer, fromSoftware));

        const auto rescaledLayer = fromLayer.rescaled (c.width * 2 + 1, c.height + 7, juce::Graphics::mediumResamplingQuality);
        const auto rescaledSoftware = fromSoftware.rescaled (c.width * 2 + 1, c.height + 7, juce::Graphics::mediumResamplingQuality);
        EXPECT_TRUE (isLayerType (rescaledLayer));
        // A software image without alpha is not cleared before a rescale paints it.
        if (layer.hasAlphaChannel())
        {
            EXPECT_TRUE (samePixels (rescaledLayer, rescaledSoftware));
        }

        auto copy = fromLayer.createCopy();
        EXPECT_TRUE (isLayerType (copy));
        EXPECT_TRUE (samePixels (copy, fromLayer));
        copy.clear (copy.getBounds());
        EXPECT_TRUE (allZero (copy));
        EXPECT_TRUE (samePixels (fromLayer, fromSoftware));
    }
}

TEST (LayerImage, TheArtworkIsRenderedIntoLayerImages)
{
    const auto face = qor::ui::artwork::makeMeterFace (40, 12);
    EXPECT_TRUE (isLayerType (face));
    EXPECT_TRUE (isLayerType (face.rescaled (400, 120)));
}

//==============================================================================
namespace
{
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

//==============================================================================
struct PlacedStretchCase
{
    const char* name;
    int sourceWidth, sourceHeight;
    int x, y;          // where the control lies in the picture
    int width, height; // the control's
    int scale;
    juce::Graphics::ResamplingQuality quality;
    juce::uint32 ground;
    bool clipInside; // painting only a part of the control
    bool straight;   // no rescaled copy made
};

// The control's ground inside a picture of the whole window, placed as in a window's paint: the
// stretch goes through an image of the control's own area, so its rows step as the copy's do.
const PlacedStretchCase placedCases[] = {
    { "placed, smooth, on nothing", 538, 302, 97, 150, 1333, 741, 1, juce::Graphics::mediumResamplingQuality, 0x00000000, false, true },
    { "placed far, smooth, on nothing", 538, 302, 211, 333, 3521, 1961, 1, juce::Graphics::mediumResamplingQuality, 0x00000000, false, true },
    { "placed, smooth, reduced", 538, 302, 13, 7, 301, 170, 1, juce::Graphics::mediumResamplingQuality, 0x00000000, false, true },
    { "placed, nearest pixel, on black", 512, 352, 300, 64, 2717, 1867, 1, juce::Graphics::lowResamplingQuality, 0xff000000, false, true },
    { "at the origin, nearest pixel, on black", 512, 352, 0, 0, 700, 481, 1, juce::Graphics::lowResamplingQuality, 0xff000000, false, true },
    { "the source's own size", 512, 352, 40, 29, 512, 352, 1, juce::Graphics::lowResamplingQuality, 0xff000000, false, true },
    { "a denser screen: the copy", 538, 302, 40, 29, 700, 393, 2, juce::Graphics::mediumResamplingQuality, 0x00000000, false, false },
    { "a part of the control: the copy", 538, 302, 97, 150, 1333, 741, 1, juce::Graphics::mediumResamplingQuality, 0x00000000, true, false },
};

class PlacedStretch : public ::testing::TestWithParam<PlacedStretchCase>
{
};

TEST_P (PlacedStretch, DrawStretchedEqualsRescaledThenLaid)
{
    const auto& c = GetParam();
    const auto background = makeBackground (c.sourceWidth, c.sourceHeight);
    const auto ground = [&c]
    {
        juce::Image image (juce::Image::ARGB, (c.x + c.width) * c.scale, (c.y + c.height) * c.scale, true, qor::ui::LayerImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colour (c.ground));
        return image;
    };
    const auto placed = [&c] (juce::Image& image)
    {
        auto g = std::make_unique<juce::Graphics> (image);
        g->addTransform (juce::AffineTransform::translation ((float) c.x, (float) c.y).scaled ((float) c.scale));
        g->reduceClipRegion (c.clipInside ? juce::Rectangle<int> (c.width / 4, c.height / 3, c.width / 2, c.height / 3)
                                          : juce::Rectangle<int> (c.width, c.height));
        return g;
    };

    auto rescaledThenLaid = ground();
    placed (rescaledThenLaid)->drawImageAt (background.rescaled (c.width, c.height, c.quality), 0, 0);

    auto stretched = ground();
    juce::Image copy;
    qor::ui::drawStretched (*placed (stretched), background, c.width, c.height, c.quality, copy);
    EXPECT_TRUE (samePixels (rescaledThenLaid, stretched)) << c.name;
    EXPECT_EQ (! copy.isValid(), c.straight) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Cases, PlacedStretch, ::testing::ValuesIn (placedCases));

//==============================================================================
struct PadGroundCase
{
    const char* name;
    float scale;
    bool copyMade; // the background rescaled to the pad's size
};

// The pad's ground layer at a scale of 1 takes the background stretched straight; on a denser
// screen it enlarges the rescaled copy, as before.
const PadGroundCase padGroundCases[] = {
    { "scale 1: straight", 1.0f, false },
    { "scale 2: the copy", 2.0f, true },
};

class PadGround : public ::testing::TestWithParam<PadGroundCase>
{
};

TEST_P (PadGround, TheBackgroundIsStretchedOverThePad)
{
    const auto& c = GetParam();
    constexpr int w = 301, h = 211;
    const auto background = makeBackground (64, 48);
    MyJuceSlider2D pad ("pad");
    pad.setBackground (background);
    pad.setBounds (0, 0, w, h);
    const auto* look = dynamic_cast<MySlider2DLookAndFeel*> (&pad.getLookAndFeel());
    ASSERT_NE (look, nullptr);
    const auto shot = pad.createComponentSnapshot (pad.getLocalBounds(), true, c.scale);
    EXPECT_EQ (look->scaledBackground.isValid(), c.copyMade) << c.name;

    // Away from the ball (bottom left at the values 0, 0) and the frame round the edge: black,
    // the background rescaled and laid.
    const int s = juce::roundToInt (c.scale);
    juce::Image expected (juce::Image::ARGB, w * s, h * s, true);
    {
        juce::Graphics g (expected);
        g.addTransform (juce::AffineTransform::scale (c.scale));
        g.fillAll (juce::Colours::black);
        g.drawImageAt (background.rescaled (w, h, juce::Graphics::lowResamplingQuality), 0, 0);
    }
    for (int y = s; y < h * s / 2; y += 7)
        for (int x = w * s / 2; x < (w - 1) * s; x += 5)
            EXPECT_EQ (shot.getPixelAt (x, y).getARGB(), expected.getPixelAt (x, y).getARGB()) << c.name << " at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (Cases, PadGround, ::testing::ValuesIn (padGroundCases));
} // namespace
