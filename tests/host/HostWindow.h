#pragma once

// What the windowed host tests share: the X server the plug-ins' windows live on (the pointer
// and the screen's pixels), the host's view of one parameter, and a fixture that loads a plug-in
// and shows its editor in a window of its own, as a host does. Pictures go to
// build/tests/host/snapshots/.
#include "HostSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

typedef struct _XDisplay Display;

namespace qorhost
{
/** The X server of DISPLAY: the pointer, through the test extension, and the screen. */
class Screen
{
public:
    Screen();
    ~Screen();

    bool isOpen() const noexcept { return display != nullptr; }
    bool hasTestExtension() const;
    void moveTo (juce::Point<int> p);
    void button (bool down);
    /** The screen's pixels in area. */
    juce::Image grab (juce::Rectangle<int> area);
    /** Whether window and each window inside it that fills its parent from the top left have the
        size wanted (a plug-in's window inside a host's follows the host's a little later). */
    bool fills (unsigned long window, juce::Rectangle<int> wanted);
    /** Paints window, with all windows inside it, in marker, and has each of them told that it
        was uncovered, so that its owner repaints all of it. */
    void overpaint (unsigned long window, juce::Colour marker);

private:
    Display* display;
};

/** Gestures and values the host's view of a parameter receives. */
struct ParameterWatch : juce::AudioProcessorParameter::Listener
{
    explicit ParameterWatch (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~ParameterWatch() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float v) override
    {
        ++changes;
        last = v;
    }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int changes = 0, begins = 0, ends = 0;
    float last = -1.0f;
};

/** Dispatches the host's messages for ms milliseconds. */
void keepDispatching (int ms);

/** How long a windowed test waits for what the plug-in does in its own time (a paint, a resize,
    the effect of a pointer action) before it fails: long, as the suite runs beside heavy load;
    scaled by timeScale() as every bound is. */
constexpr int patienceMs = 10000;

/** Dispatches the host's messages until condition holds (true), or false after timeoutMs. Wait
    for the effect a test needs with this, never for a fixed time. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = patienceMs);

/** Whether two pictures have the same size and pixels. */
bool sameImage (const juce::Image& a, const juce::Image& b);

/** Writes image as <name>.png into build/tests/host/snapshots/. */
void saveSnapshot (const juce::Image& image, const juce::String& name);

/** A plug-in loaded through JUCE's hosting, its editor shown in a window of its own at
    (40, 40); skipped without a display. */
class WindowedPluginTest : public ::testing::Test
{
protected:
    WindowedPluginTest (Format format, juce::String path);

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<juce::AudioPluginInstance> load();
    /** The plug-in's editor in its window, painted (see paintedWindow()). */
    juce::AudioProcessorEditor* openWindow (juce::AudioPluginInstance& p);
    void closeWindow();
    /** Takes the plug-in's state, closes its window and releases it; then another instance,
        given that state, opens its window: nullptr (a failure reported) when it cannot. */
    juce::AudioProcessorEditor* reopenWithState();
    juce::Point<int> onScreen (juce::Point<int> p) const { return origin + p; }
    /** The window's pixels now, painted or not. */
    juce::Image grabWindow();
    /** The window's pixels once the plug-in has painted all of it at the editor's current size:
        the windows have that size, and every pixel, painted over in a marker colour with a
        repaint asked for, has been painted again. A failure is reported (and the last grab
        returned) when that does not happen within patienceMs. Content that moves (spectra while
        audio runs) is taken as painted, not as still. */
    juce::Image paintedWindow();
    /** The window's pixels in area (window coordinates). */
    juce::Image grab (juce::Rectangle<int> area);
    /** A press at from, a drag through the middle to to and a release, with the pointer. */
    void dragWithPointer (juce::Point<int> from, juce::Point<int> to);
    void clickWithPointer (juce::Point<int> at);

    const Format format;
    const juce::String path;
    Screen screen;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    const juce::Point<int> origin { 40, 40 };
};
} // namespace qorhost
