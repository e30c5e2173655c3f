/*
 * Drives and observes plug-in editor windows through a separate X connection, so a test sees what
 * is really on the screen and acts with the real pointer. The fixture loads a plug-in, opens its
 * editor at a fixed origin and waits until the plug-in has painted it; grabs and pointer actions
 * then take window coordinates and shift them by that origin. The windows are served on the test's
 * own thread, so waiting means dispatching messages through pollUntil, and a plain sleep would
 * leave the editor unpainted. The editor must be closed before its plug-in is released.
 */
#include "HostWindow.h"

#include "tests/support/PngFile.h"

#include <cmath>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qorhost
{
// A null name makes Xlib take the server from DISPLAY; the result is null when no connection can
// be made, which isOpen() reports.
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
    // Screen -1 means the one the pointer is on. XSync returns only once the server has processed
    // the motion, so later requests see the pointer in its new place.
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
    // Cleared to black at the start, so a grab that yields no X image still returns a picture of
    // the size asked for.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    auto* x = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned) area.getWidth(),
                         (unsigned) area.getHeight(), AllPlanes, ZPixmap);
    if (x == nullptr)
        return image;
    for (int j = 0; j < area.getHeight(); ++j)
        for (int i = 0; i < area.getWidth(); ++i)
        {
            // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xff00fe
            // becomes 255, 0, 254. overpaint() packs its colour in the same layout, which lets a
            // grabbed pixel compare equal to the marker.
            const auto v = XGetPixel (x, i, j);
            image.setPixelAt (i, j, juce::Colour ((juce::uint8) ((v >> 16) & 0xff), (juce::uint8) ((v >> 8) & 0xff), (juce::uint8) (v & 0xff)));
        }
    XDestroyImage (x);
    return image;
}

namespace
{
// Visits the window first, then its descendants depth first. The child list is allocated by Xlib
// and has to be freed here; it is null for a window without children.
template <typename Visit>
void forEachWindowIn (Display* display, ::Window window, Visit&& visit)
{
    visit (window);
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;
    for (unsigned int i = 0; i < count; ++i)
        forEachWindowIn (display, children[i], visit);
    if (children != nullptr)
        XFree (children);
}

// Not a colour any panel paints.
const juce::Colour marker (0xffff00fe);
} // namespace

bool Screen::fills (unsigned long window, juce::Rectangle<int> wanted)
{
    bool filled = true;
    forEachWindowIn (display, (::Window) window, [&] (::Window w)
                     {
                         XWindowAttributes a;
                         if (XGetWindowAttributes (display, w, &a) == 0 || a.c_class != InputOutput)
                             return;
                         const bool top = w == (::Window) window;
                         // The top window must be viewable and have the wanted size. A descendant
                         // counts only when it is viewable and sits at its parent's top left: with
                         // 540x380 wanted, a child at (0, 0) still 500x350 gives false, while one
                         // at (10, 10) is ignored.
                         if (top || (a.map_state == IsViewable && a.x == 0 && a.y == 0))
                             filled = filled && a.width == wanted.getWidth() && a.height == wanted.getHeight()
                                      && (! top || a.map_state == IsViewable); });
    return filled;
}

void Screen::overpaint (unsigned long window, juce::Colour colour)
{
    XGCValues values;
    values.foreground = ((unsigned long) colour.getRed() << 16) | ((unsigned long) colour.getGreen() << 8) | colour.getBlue();
    // Without IncludeInferiors the fill would be clipped by the child windows, and the plug-in's
    // own window would keep its old pixels.
    values.subwindow_mode = IncludeInferiors;
    auto gc = XCreateGC (display, (::Window) window, GCForeground | GCSubwindowMode, &values);
    XWindowAttributes a;
    if (XGetWindowAttributes (display, (::Window) window, &a) != 0)
        XFillRectangle (display, (::Window) window, gc, 0, 0, (unsigned) a.width, (unsigned) a.height);
    XFreeGC (display, gc);
    // Every window of the tree, as each may belong to another toolkit instance (the plug-in's);
    // only windows with pixels can be cleared.
    forEachWindowIn (display, (::Window) window, [&] (::Window w)
                     {
                         XWindowAttributes inner;
                         // Zero width and height extend the area to the window's edges, and True
                         // requests the Expose events that make the owner repaint. This follows
                         // the fill, so that the repaint lands on top of the marker.
                         if (XGetWindowAttributes (display, w, &inner) != 0 && inner.c_class == InputOutput)
                             XClearArea (display, w, 0, 0, 0, 0, True); });
    XSync (display, False);
}

void keepDispatching (int ms)
{
    // The condition never holds, so pollUntil dispatches until the time is up.
    pollUntil ([]
               { return false; },
               ms);
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return pollUntil (condition, timeoutMs);
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

bool isNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // The bound is strict: with a tolerance of 12, a difference of 11 passes and 12 fails. Alpha
    // is not compared.
    return std::abs (a.getRed() - b.getRed()) < tolerance && std::abs (a.getGreen() - b.getGreen()) < tolerance
           && std::abs (a.getBlue() - b.getBlue()) < tolerance;
}

::testing::AssertionResult pixelIsNear (const juce::Image& image, juce::Point<int> p, juce::Colour colour, int tolerance)
{
    const auto found = image.getPixelAt (p.x, p.y);
    if (isNear (found, colour, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << found.toDisplayString (false) << " at " << p.toString();
}

::testing::AssertionResult isDeepBlue (juce::Colour c)
{
    // Brightness is the largest component over 255: red 40, green 50, blue 80 passes, as 80
    // exceeds 70 and 80 / 255 is about 0.31.
    if (c.getBlue() > c.getRed() + 30 && c.getBrightness() < 0.45f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << c.toDisplayString (false);
}

juce::AudioBuffer<float> sine (int channels, int length, double hz, float amplitude, int from)
{
    juce::AudioBuffer<float> t (channels, length);
    // The phase comes from the absolute sample i + from, so a 512-sample block with from = 512
    // continues where the block from 0 ended.
    for (int i = 0; i < length; ++i)
        for (int c = 0; c < channels; ++c)
            t.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * (i + from) / hostRate));
    return t;
}

void saveSnapshot (const juce::Image& image, const juce::String& name)
{
    testpng::write (image, juce::File (QOR_HOST_SNAPSHOT_DIR), name);
}

//==============================================================================
WindowedPluginTest::WindowedPluginTest (Format f, juce::String p) : format (f), path (std::move (p)) {}

void WindowedPluginTest::SetUp()
{
    // The skip returns before anything is loaded, but TearDown() still runs, then with no window
    // and no plug-in.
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
    // The state has to be read before the release, and is given to the new instance before its
    // editor is created, so that the editor opens from it.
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
    // The fixture owns the editor from here, and the returned pointer is valid until
    // closeWindow(). While an editor is open JUCE hands back that same one, so close it before
    // opening the same plug-in's again.
    window.reset (p.createEditorIfNeeded());
    if (window == nullptr)
        return nullptr;
    window->setTopLeftPosition (origin.x, origin.y);
    // No style flags means no title bar or border, so the editor's own top left lies at origin.
    window->addToDesktop (0);
    window->setVisible (true);
    paintedWindow();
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

// Works in two waits: first until the windows exist at the editor's size, then, after
// overpainting, until no marker pixel is left. Size and handle are read anew at each poll, because
// the editor may resize itself while messages are dispatched.
juce::Image WindowedPluginTest::paintedWindow()
{
    // The plug-in paints on this thread, from the host's timers, once its window is attached.
    const auto size = [&]
    { return window->getLocalBounds(); };
    const auto handle = [&]
    {
        auto* peer = window->getPeer();
        return peer == nullptr ? 0ul : (unsigned long) peer->getNativeHandle();
    };
    if (! waitUntil ([&]
                     { return handle() != 0 && screen.fills (handle(), size()); }))
    {
        ADD_FAILURE() << "the plug-in's window did not take the editor's size " << size().toString().toStdString() << " in time";
        return grabWindow();
    }
    screen.overpaint (handle(), marker);
    juce::Image shot;
    int left = 0;
    const bool painted = waitUntil ([&]
                                    {
                                        shot = grabWindow();
                                        left = 0;
                                        for (int y = 0; y < shot.getHeight(); ++y)
                                            for (int x = 0; x < shot.getWidth(); ++x)
                                                left += shot.getPixelAt (x, y) == marker ? 1 : 0;
                                        // The size is checked again, as the windows may have
                                        // changed since the overpaint.
                                        return left == 0 && shot.getBounds() == size() && screen.fills (handle(), size()); });
    if (! painted)
        ADD_FAILURE() << "the plug-in did not paint its window at " << size().toString().toStdString() << " in time: "
                      << left << " pixels unpainted";
    return shot;
}

juce::Image WindowedPluginTest::grab (juce::Rectangle<int> area)
{
    return screen.grab (area + origin);
}

void WindowedPluginTest::pressAt (juce::Point<int> at)
{
    // Starting one pixel off guarantees a real motion onto the target even if the pointer already
    // rests there: for (10, 20) it goes to (51, 61), then (50, 60). The button stays down, so the
    // caller must release it.
    screen.moveTo (onScreen (at) + juce::Point<int> (1, 1));
    keepDispatching (60);
    screen.moveTo (onScreen (at));
    keepDispatching (60);
    screen.button (true);
    keepDispatching (60);
}

void WindowedPluginTest::dragWithPointer (juce::Point<int> from, juce::Point<int> to)
{
    pressAt (from);
    // The stop halfway gives the control a motion inside the drag: from (10, 10) to (50, 30) it
    // passes (30, 20).
    screen.moveTo (onScreen ((from + to) / 2));
    keepDispatching (60);
    screen.moveTo (onScreen (to));
    keepDispatching (60);
    screen.button (false);
    keepDispatching (200);
}

void WindowedPluginTest::clickWithPointer (juce::Point<int> at)
{
    pressAt (at);
    screen.button (false);
    keepDispatching (200);
}

void WindowedPluginTest::clickUndoOnceEnabled (juce::Rectangle<int> area, const juce::Image& disabled)
{
    // The picture must have been grabbed from the same area while the button was disabled, since
    // one differing pixel counts as enabled. On a timeout the failure is recorded and the click
    // still made.
    EXPECT_TRUE (waitUntil ([&]
                            { return ! sameImage (grab (area), disabled); }))
        << "the refresh enables the button";
    clickWithPointer (area.getCentre());
}

void WindowedPluginTest::prepare (juce::AudioPluginInstance& p, int channels)
{
    p.setPlayConfigDetails (channels, channels, hostRate, blockSize);
    p.prepareToPlay (hostRate, blockSize);
}
} // namespace qorhost
