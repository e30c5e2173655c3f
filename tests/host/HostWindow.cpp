#include "HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qorhost
{
Screen::Screen() : display (XOpenDisplay (nullptr)) {}

Screen::~Screen()
{
    if (display != nullptr)
        XCloseDisplay (display);
}

bool Screen::hasTestExtension() const
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display != nullptr && XTestQueryExtension (display, &event, &error, &major, &minor);
}

void Screen::moveTo (juce::Point<int> p)
{
    XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
    XSync (display, False);
}

void Screen::button (bool down)
{
    XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
    XSync (display, False);
}

juce::Image Screen::grab (juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    auto* x = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                         (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (x == nullptr)
        return image;
    for (int j = 0; j < area.getHeight(); ++j)
        for (int i = 0; i < area.getWidth(); ++i)
        {
            const auto v = XGetPixel (x, i, j);
            image.setPixelAt (i, j, juce::Colour ((juce::uint8) ((v >> 16) & 0xff), (juce::uint8) ((v >> 8) & 0xff), (juce::uint8) (v & 0xff)));
        }
    XDestroyImage (x);
    return image;
}

void keepDispatching (int ms)
{
    pollUntil ([]
               { return false; },
               ms);
}

void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (QOR_HOST_SNAPSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream (image, out);
}

//==============================================================================
WindowedPluginTest::WindowedPluginTest (Format f, juce::String p) : format (f), path (std::move (p)) {}

void WindowedPluginTest::SetUp()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() || ! screen.isOpen()
        || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display (run through run-under-xvfb.sh)";
    ASSERT_TRUE (screen.hasTestExtension());
    plugin = load();
    ASSERT_NE (plugin, nullptr);
}

void WindowedPluginTest::TearDown()
{
    closeWindow();
    releasePlugin (plugin);
}

std::unique_ptr<juce::AudioPluginInstance> WindowedPluginTest::load()
{
    juce::String error;
    auto p = loadPlugin (format, path, error);
    EXPECT_NE (p, nullptr) << error;
    return p;
}

juce::AudioProcessorEditor* WindowedPluginTest::reopenWithState()
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    closeWindow();
    releasePlugin (plugin);

    plugin = load();
    if (plugin == nullptr)
    {
        ADD_FAILURE() << "the plug-in did not load again";
        return nullptr;
    }
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    dispatchPendingMessages();
    return openWindow (*plugin);
}

juce::AudioProcessorEditor* WindowedPluginTest::openWindow (juce::AudioPluginInstance& p)
{
    window.reset (p.createEditorIfNeeded());
    if (window == nullptr)
        return nullptr;
    window->setTopLeftPosition (origin.x, origin.y);
    window->addToDesktop (0);
    window->setVisible (true);
    // The plug-in paints on this thread once its window is attached.
    keepDispatching (600);
    return window.get();
}

void WindowedPluginTest::closeWindow()
{
    window.reset();
    dispatchPendingMessages();
}

juce::Image WindowedPluginTest::grabWindow()
{
    return screen.grab ({ origin.x, origin.y, window->getWidth(), window->getHeight() });
}

juce::Image WindowedPluginTest::grab (juce::Rectangle<int> area)
{
    return screen.grab (area + origin);
}

void WindowedPluginTest::dragWithPointer (juce::Point<int> from, juce::Point<int> to)
{
    screen.moveTo (onScreen (from) + juce::Point<int> (1, 1));
    keepDispatching (60);
    screen.moveTo (onScreen (from));
    keepDispatching (60);
    screen.button (true);
    keepDispatching (60);
    screen.moveTo (onScreen ((from + to) / 2));
    keepDispatching (60);
    screen.moveTo (onScreen (to));
    keepDispatching (60);
    screen.button (false);
    keepDispatching (200);
}

void WindowedPluginTest::clickWithPointer (juce::Point<int> at)
{
    screen.moveTo (onScreen (at) + juce::Point<int> (1, 1));
    keepDispatching (60);
    screen.moveTo (onScreen (at));
    keepDispatching (60);
    screen.button (true);
    keepDispatching (60);
    screen.button (false);
    keepDispatching (200);
}
} // namespace qorhost
