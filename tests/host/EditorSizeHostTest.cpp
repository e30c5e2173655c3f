// The sizes of the editors in a host's window, as tables over the editors. Each editor opens at its
// design size, takes the sizes its host or its resize corner gives it, and another instance
// given its state opens at the size it stored (each effect's editor file gives its rows). And a
// host's window that the host makes smaller than the editor's design size: through JUCE's VST2
// hosting the plug-in's own window follows the host's (its X window is resized), through JUCE's
// VST3 hosting the view is asked. Either way the plug-in keeps its editor at or above the design
// size, and a VST2 plug-in asks the host for a window that fits. One row per editor and format,
// each in a process of its own (tests/host/CMakeLists.txt); pictures go to
// build/tests/host/snapshots/.
#include "HostWindow.h"

#include <string>
#include <vector>

namespace qorhost
{
TEST_P (EditorWindow, OpensAtItsDesignSizeAndAtTheSizeItsStateStored)
{
    const auto& row = GetParam();
    ASSERT_FALSE (row.sizes.empty());
    const auto name = [&] (int w, int h)
    { return juce::String (row.snapshotPrefix) + juce::String (w) + "x" + juce::String (h); };
    struct Shot
    {
        juce::Image image;
        int width, height;
    };

    auto* first = openWindow (*plugin);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getWidth(), row.designWidth);
    EXPECT_EQ (first->getHeight(), row.designHeight);
    std::vector<Shot> shots { { grabWindow(), row.designWidth, row.designHeight } };
    saveSnapshot (shots.back().image, name (row.designWidth, row.designHeight));

    for (const auto& size : row.sizes)
    {
        if (row.resizedByCorner)
        {
            dragWithPointer ({ first->getWidth() - 5, first->getHeight() - 5 }, { size.x - 5, size.y - 5 });
            ASSERT_TRUE (pollUntil ([&]
                                    { return first->getWidth() == size.x && first->getHeight() == size.y; },
                                    patienceMs))
                << first->getWidth() << " x " << first->getHeight();
        }
        else
        {
            // As a host resizes it: the view grows, the controls keep their size.
            first->setSize (size.x, size.y);
            EXPECT_EQ (first->getWidth(), size.x);
        }
        shots.push_back ({ paintedWindow(), size.x, size.y });
        saveSnapshot (shots.back().image, name (size.x, size.y));
    }

    // Another instance restores the last size and opens at it.
    auto* second = reopenWithState();
    ASSERT_NE (second, nullptr);
    const auto stored = row.sizes.back();
    EXPECT_EQ (second->getWidth(), stored.x);
    EXPECT_EQ (second->getHeight(), stored.y);
    shots.push_back ({ paintedWindow(), stored.x, stored.y });

    // The screen shows the panel at each size, the restored instance's included.
    for (const auto& shot : shots)
    {
        SCOPED_TRACE (juce::String (shot.width) + " x " + juce::String (shot.height));
        ASSERT_EQ (shot.image.getWidth(), shot.width);
        ASSERT_EQ (shot.image.getHeight(), shot.height);
        for (const auto& pixel : row.pixels)
        {
            const juce::Point<int> at { pixel.at.x < 0 ? shot.width + pixel.at.x : pixel.at.x, pixel.at.y < 0 ? shot.height + pixel.at.y : pixel.at.y };
            EXPECT_TRUE (pixelIsNear (shot.image, at, pixel.colour));
        }
        row.expectPanel (shot.image, shot.width, shot.height);
    }
}
} // namespace qorhost

namespace
{
using namespace qorhost;

const EditorRow rows[] = {
    { "Spectrobend_VST2", Format::vst2, QOR_SPECTROBEND_VST2_STEREO_PATH, 540, 380 },
    { "Slidespec_VST2", Format::vst2, QOR_SLIDESPEC_VST2_STEREO_PATH, 520, 380 },
    { "Contrast_VST2", Format::vst2, QOR_CONTRAST_VST2_STEREO_PATH, 540, 380 },
    { "ZoravevuStereo_VST2", Format::vst2, QOR_EQUALIZE_VST2_STEREO_PATH, 560, 458 },
    { "ZoravevuMono_VST2", Format::vst2, QOR_EQUALIZE_VST2_PATH, 550, 380 },
    { "Spectrobend_VST3", Format::vst3, QOR_SPECTROBEND_VST3_PATH, 540, 380 },
    { "Slidespec_VST3", Format::vst3, QOR_SLIDESPEC_VST3_PATH, 520, 380 },
};

class HostAskedEditorSize : public WindowedPluginTest,
                            public ::testing::WithParamInterface<EditorRow>
{
protected:
    HostAskedEditorSize() : WindowedPluginTest (GetParam().format, GetParam().path) {}

    /** The editor's size as the plug-in gives it to the host: a VST2 plug-in's effEditGetRect,
        a VST3 view's getSize (which JUCE's host gives the component embedding the view). */
    juce::Rectangle<int> pluginEditorSize()
    {
        if (GetParam().format == Format::vst2)
            return rawVst2EditorRect (*plugin).withZeroOrigin();
        auto* embedded = window->getNumChildComponents() > 0 ? window->getChildComponent (0) : nullptr;
        return embedded != nullptr ? embedded->getLocalBounds() : juce::Rectangle<int>();
    }
};

TEST_P (HostAskedEditorSize, StaysAtOrAboveTheDesignSize)
{
    const auto& row = GetParam();
    ASSERT_NE (openWindow (*plugin), nullptr);
    ASSERT_EQ (pluginEditorSize(), juce::Rectangle<int> (row.designWidth, row.designHeight));

    const juce::Point<int> requests[] = { { 400, 300 }, { 900, 300 }, { 1000, 600 } };
    for (const auto& r : requests)
    {
        SCOPED_TRACE (juce::String (r.x) + " x " + juce::String (r.y) + " asked");
        const auto expected = juce::Rectangle<int> (juce::jmax (r.x, row.designWidth), juce::jmax (r.y, row.designHeight));
        window->setSize (r.x, r.y);
        // Time for a wrongly taken size to show before the checks below.
        keepDispatching (400);

        // A VST3 editor refuses the host's sizes altogether (it is resized from its corner);
        // a VST2 one takes them, raised to the design size, and its host's window follows.
        const auto atOrAboveDesign = [&]
        {
            const auto size = pluginEditorSize();
            return size.getWidth() >= row.designWidth && size.getHeight() >= row.designHeight
                   && (row.format == Format::vst3 || size == expected);
        };
        EXPECT_TRUE (waitUntil (atOrAboveDesign)) << "the plug-in's editor is " << pluginEditorSize().toString();
        if (row.format == Format::vst2)
        {
            EXPECT_TRUE (waitUntil ([&]
                                    { return window->getLocalBounds() == expected; }))
                << "the host's window is " << window->getLocalBounds().toString();
        }
        paintedWindow();
        saveSnapshot (grab (pluginEditorSize().getUnion (window->getLocalBounds())),
                      juce::String (row.label) + "-asked-" + juce::String (r.x) + "x" + juce::String (r.y));
    }
}

INSTANTIATE_TEST_SUITE_P (EveryEditor, HostAskedEditorSize, ::testing::ValuesIn (rows), editorLabel<EditorRow>);
} // namespace
