// Every editor in a host's window that the host makes smaller than the editor's design size:
// through JUCE's VST2 hosting the plug-in's own window follows the host's (its X window is
// resized), through JUCE's VST3 hosting the view is asked. Either way the plug-in keeps its
// editor at or above the design size, and a VST2 plug-in asks the host for a window that fits.
// One row per editor and format, each in a process of its own (tests/host/CMakeLists.txt);
// pictures go to build/tests/host/snapshots/.
#include "HostWindow.h"

#include <ostream>
#include <string>

namespace
{
using namespace qorhost;

struct EditorRow
{
    const char* name;
    Format format;
    const char* path;
    int designWidth, designHeight;
};

void PrintTo (const EditorRow& row, std::ostream* os)
{
    *os << row.name;
}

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
                      juce::String (row.name) + "-asked-" + juce::String (r.x) + "x" + juce::String (r.y));
    }
}

INSTANTIATE_TEST_SUITE_P (EveryEditor, HostAskedEditorSize, ::testing::ValuesIn (rows),
                          [] (const ::testing::TestParamInfo<EditorRow>& row)
                          { return std::string (row.param.name); });
} // namespace
